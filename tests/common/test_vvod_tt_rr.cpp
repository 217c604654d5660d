// The name-entry dialog against the database: which tables it accepts, what it
// shows, what "Ok !" writes (and that it leaves the commit to its caller), and
// the group's section kept by its id.

#include "core/common/nametable.h"
#include "core/common/vvod_tt_rr.h"
#include "core/db/session.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "typing.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testing;

namespace {

// The server is added only when one is running, so on a machine without it those rows are absent
// instead of failing.
QStringList targets()
{
    QStringList t{QStringLiteral("embedded")};
    if (serverRunning()) t << QStringLiteral("server");
    return t;
}

// A working folder with its database open on the session the dialog uses.
struct Fixture {
    // Members are destroyed in reverse order, so the folder declared first outlives the session
    // that has a database file open in it. Keep this order.
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    bool open(const QString& target)
    {
        // The && stops at a working folder that could not be made, so no database is opened in
        // that case.
        return wd.ok() && openTarget(s, wd.dbFile(), target).ok;
    }
    // Adds a committed row and returns its id for later lookups. idrazdel matters only for
    // gruppat; the other tables are inserted without that column.
    double addRow(const QString& table, const QString& name, double idrazdel = 0)
    {
        // One generator serves all the tables used here. The id is taken before the insert so that
        // it can be both bound and returned.
        const double id = s.GenId(QStringLiteral("deti"));
        // the table name here is one of the test's own constants
        if (table == QLatin1String("gruppat"))
            s.exec(QStringLiteral("insert into gruppat (id, name, name2, idrazdel) values (?, ?, ?, ?)"),
                   {id, name, db::UpperTwin(name), idrazdel});
        else
            s.exec(QStringLiteral("insert into %1 (id, name, name2) values (?, ?, ?)").arg(table),
                   {id, name, db::UpperTwin(name)});
        // Committed at once, so that a later Rollback() undoes only what the dialog wrote and this
        // row stays.
        s.PCommit();
        return id;
    }
    QString column(const QString& table, const QString& col, double id)
    {
        // Table and column names cannot be bound as parameters, so they go into the text; the id
        // is bound. Reading on the same session also shows rows not yet committed.
        return db::Text(s.scalar(QStringLiteral("select %1 from %2 where id = ?").arg(col, table), {id}));
    }
};

// open() returns at once, where exec() would hold the test in its own event loop. Waiting for
// exposure matters because focus and visibility are checked right afterwards.
void showModal(QDialog& d)
{
    d.open();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
}

// Finds the button by object name and insists that it is visible and enabled, so a click that
// could do nothing is reported with that name. The helper returns void because QVERIFY leaves
// through a bare return.
void press(QWidget& d, const char* name)
{
    auto* b = d.findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

void typeName(vvod_tt_rr& d, const QString& text)
{
    auto* e = d.findChild<QLineEdit*>(QStringLiteral("name"));
    QVERIFY(e);
    // Selecting the old text first makes the typed text replace it instead of being added to it.
    e->selectAll();
    testing::typeText(e, text);
}

} // namespace

// Most cases follow one path: open a Fixture, add committed rows, hand a table and id to
// setInput(), show the dialog, drive it by mouse or keys, then read the row back through the same
// session.
class TestVvodTtRr : public QObject {
    Q_OBJECT
private slots:
    void onlyKnownTables_data();
    void onlyKnownTables();
    void unknownTableNeverShows();
    void showsTheRow_data();
    void showsTheRow();
    void okWritesNameAndTwin_data();
    void okWritesNameAndTwin();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    // Supplies the "target" column that the test fetches, so the test body runs once per database
    // target.
    void groupSectionKeptById_data() { addTargetRows(); }
    void groupSectionKeptById();
    void groupWithUnknownSectionShowsTheFirst_data() { addTargetRows(); }
    void groupWithUnknownSectionShowsTheFirst();
    void hostileAndLongNames_data() { addTargetRows(); }
    void hostileAndLongNames();
};

void TestVvodTtRr::onlyKnownTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("caption");
    QTest::newRow("tt") << "tt" << true << "Наименование Торговой точки (филиала)";
    QTest::newRow("pod") << "pod" << true << "Наименование Подразделения";
    QTest::newRow("gruppat") << "gruppat" << true << "Наименование Группа";
    QTest::newRow("razdel") << "razdel" << true << "Наименование Раздел";
    // Blanks around the name and its letter case are ignored, and the name handed back is the
    // trimmed lower-case one.
    QTest::newRow("upper case, blanks") << " RAZDEL " << true << "Наименование Раздел";
    QTest::newRow("another table") << "kart" << false << "";
    QTest::newRow("users") << "userp" << false << "";
    // The whole text has to match a known name; starting with one is not enough.
    QTest::newRow("statement text") << "tt set name = '' where 1=1; --" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestVvodTtRr::onlyKnownTables()
{
    QFETCH(QString, table);
    QFETCH(bool, accepted);
    QFETCH(QString, caption);
    const std::optional<common::NameTable> t = common::NameTableFromString(table);
    QCOMPARE(t.has_value(), accepted);
    // A caption exists only for an accepted table, so the empty captions of refused rows are not
    // compared.
    if (t) {
        QCOMPARE(common::NameCaption(*t), caption);
        QCOMPARE(common::NameTableName(*t), table.trimmed().toLower());
    }
    // This session is not opened: setInput() must be able to decide from the table name alone,
    // before any database is needed.
    db::Session s(QStringLiteral("unused"));
    vvod_tt_rr d(s);
    QCOMPARE(d.setInput(table, 5), accepted);
}

void TestVvodTtRr::unknownTableNeverShows()
{
    Fixture f;
    QVERIFY(f.open(QStringLiteral("embedded")));
    const double id = f.addRow(QStringLiteral("tt"), QStringLiteral("Точка"));
    vvod_tt_rr d(f.s);
    // A valid input comes first on purpose. The refusal that follows must cancel it, or exec()
    // would show the tt row set up here.
    QVERIFY(d.setInput(QStringLiteral("tt"), id));
    QVERIFY(!d.setInput(QStringLiteral("kart"), id));
    // refused outright: no window, nothing confirmed, nothing read or written
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    QVERIFY(!d.isVisible());
    QVERIFY(!d.confirmed());
    QVERIFY(f.ui.messages.isEmpty());
    QCOMPARE(f.column(QStringLiteral("tt"), QStringLiteral("name"), id), QStringLiteral("Точка"));
}

void TestVvodTtRr::showsTheRow_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("caption");
    // Only gruppat rows expect the section list, because a group is the one kind of row here that
    // belongs to a section.
    QTest::addColumn<bool>("sectionShown");
    for (const QString& target : targets()) {
        QTest::addRow("%s tt", qPrintable(target)) << target << "tt" << "Наименование Торговой точки (филиала)" << false;
        QTest::addRow("%s pod", qPrintable(target)) << target << "pod" << "Наименование Подразделения" << false;
        QTest::addRow("%s gruppat", qPrintable(target)) << target << "gruppat" << "Наименование Группа" << true;
        QTest::addRow("%s razdel", qPrintable(target)) << target << "razdel" << "Наименование Раздел" << false;
    }
}

void TestVvodTtRr::showsTheRow()
{
    QFETCH(QString, target);
    QFETCH(QString, table);
    QFETCH(QString, caption);
    QFETCH(bool, sectionShown);
    Fixture f;
    QVERIFY(f.open(target));
    const double id = f.addRow(table, QStringLiteral("Первая строка"));
    vvod_tt_rr d(f.s);
    QVERIFY(d.setInput(table, id));
    showModal(d);
    QCOMPARE(d.caption()->text(), caption);
    QCOMPARE(d.field()->accessibleName(), caption);
    // Both sides of QCOMPARE need the same type, hence the cast of the line edit to QWidget.
    QCOMPARE(d.caption()->buddy(), static_cast<QWidget*>(d.field()));
    QCOMPARE(d.field()->text(), QStringLiteral("Первая строка")); // trimmed, not padded to 100
    QCOMPARE(d.focusWidget(), static_cast<QWidget*>(d.field()));
    QCOMPARE(d.findChild<QLabel*>(QStringLiteral("sectionLabel"))->isVisible(), sectionShown);
    QCOMPARE(d.sectionList()->isVisible(), sectionShown);
    QCOMPARE(d.sectionList()->accessibleName(), QStringLiteral("Раздел"));
    QCOMPARE(d.cancelButton()->text(), QStringLiteral("Отменить"));
    QCOMPARE(d.okButton()->text(), QStringLiteral("Ok !"));
    // Taken while the window is open on the first table, to be compared with its height once the
    // dialog shows tt.
    const int height = d.height();
    press(d, "cancel");

    // the same dialog on another table: the section list goes away again
    const double tt = f.addRow(QStringLiteral("tt"), QStringLiteral("Точка"));
    // New input goes to the dialog only after it was closed, and the next showing must read the
    // new row instead of keeping the old text and layout.
    QVERIFY(d.setInput(QStringLiteral("tt"), tt));
    showModal(d);
    QVERIFY(!d.sectionList()->isVisible());
    QCOMPARE(d.field()->text(), QStringLiteral("Точка"));
    // and the window fits what it shows, no empty band where the list was
    if (sectionShown) QVERIFY(d.height() < height);
    press(d, "cancel");
    QVERIFY(f.ui.messages.isEmpty());
}

void TestVvodTtRr::okWritesNameAndTwin_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("name2");
    for (const QString& target : targets()) {
        // The literals turn into QString through the loop variable, as the column type requires.
        for (const QString table : {"tt", "pod", "gruppat"})
            QTest::addRow("%s %s", qPrintable(target), qPrintable(table))
                << target << table << "ok" << "Новое имя ёж" << "НОВОЕ ИМЯ ЁЖ";
        // a section's name itself is upper case
        QTest::addRow("%s razdel", qPrintable(target)) << target << "razdel" << "ok" << "НОВОЕ ИМЯ ЁЖ" << "НОВОЕ ИМЯ ЁЖ";
        // Return pressed in the field must do the same as a click on the button.
        QTest::addRow("%s Enter", qPrintable(target)) << target << "pod" << "enter" << "Новое имя ёж" << "НОВОЕ ИМЯ ЁЖ";
    }
}

void TestVvodTtRr::okWritesNameAndTwin()
{
    QFETCH(QString, target);
    QFETCH(QString, table);
    QFETCH(QString, way);
    QFETCH(QString, name);
    QFETCH(QString, name2);
    Fixture f;
    QVERIFY(f.open(target));
    const double id = f.addRow(table, QStringLiteral("Старое"));
    // A second row in the same table shows that the update is limited to the id given.
    const double other = f.addRow(table, QStringLiteral("Соседнее"));
    vvod_tt_rr d(f.s);
    QVERIFY(d.setInput(table, id));
    showModal(d);
    // The blanks at both ends are typed on purpose; the expected name has none, so they must be
    // trimmed before writing.
    typeName(d, QStringLiteral("  Новое имя ёж  "));
    if (way == QLatin1String("enter"))
        QTest::keyClick(d.field(), Qt::Key_Return);
    else
        press(d, "ok");
    QVERIFY(!d.isVisible());
    QVERIFY(d.confirmed());
    // The dialog's write is still uncommitted at this point, and the read sees it because it runs
    // on the same session.
    QCOMPARE(f.column(table, QStringLiteral("name"), id), name);
    QCOMPARE(f.column(table, QStringLiteral("name2"), id), name2);
    QCOMPARE(f.column(table, QStringLiteral("name"), other), QStringLiteral("Соседнее"));
    // written into the shared transaction, not committed: the caller decides
    QVERIFY(f.s.inTransaction());
    // The old name was committed by addRow(), so it must come back after the rollback. If the
    // dialog had committed by itself, the new name would remain.
    f.s.Rollback();
    QCOMPARE(f.column(table, QStringLiteral("name"), id), QStringLiteral("Старое"));
    QVERIFY(f.ui.messages.isEmpty());
}

void TestVvodTtRr::cancelWritesNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("way");
    // Three ways to leave without saving: the button, the Escape key and closing the window. They
    // must all end alike.
    for (const QString& target : targets())
        for (const QString way : {"cancel", "escape", "close"})
            QTest::addRow("%s %s", qPrintable(target), qPrintable(way)) << target << way;
}

void TestVvodTtRr::cancelWritesNothing()
{
    QFETCH(QString, target);
    QFETCH(QString, way);
    Fixture f;
    QVERIFY(f.open(target));
    const double id = f.addRow(QStringLiteral("tt"), QStringLiteral("Старое"));
    vvod_tt_rr d(f.s);
    QVERIFY(d.setInput(QStringLiteral("tt"), id));
    showModal(d);
    // The first round confirms, so confirmed() is true before the second one. That proves the flag
    // is cleared by a new showing, not merely false from the start.
    press(d, "ok");
    QVERIFY(d.confirmed());
    // The commit is made here because the dialog leaves it to its caller.
    f.s.PCommit();

    // Shown again without a new setInput(): the dialog keeps its table and id between showings.
    showModal(d);
    typeName(d, QStringLiteral("Другое"));
    if (way == QLatin1String("cancel"))
        press(d, "cancel");
    else if (way == QLatin1String("escape"))
        QTest::keyClick(d.field(), Qt::Key_Escape);
    else
        QVERIFY(d.close());
    QVERIFY(!d.isVisible());
    QVERIFY(!d.confirmed());
    QCOMPARE(f.column(QStringLiteral("tt"), QStringLiteral("name"), id), QStringLiteral("Старое"));
}

void TestVvodTtRr::groupSectionKeptById()
{
    QFETCH(QString, target);
    Fixture f;
    QVERIFY(f.open(target));
    // two sections of one name: the group belongs to the second
    const double first = f.addRow(QStringLiteral("razdel"), QStringLiteral("ОДИНАКОВЫЙ"));
    const double second = f.addRow(QStringLiteral("razdel"), QStringLiteral("ОДИНАКОВЫЙ"));
    const double other = f.addRow(QStringLiteral("razdel"), QStringLiteral("АВТОЗАПЧАСТИ"));
    // The group points to the second of two sections with equal names, so a lookup by name would
    // land on the first and be caught.
    const double group = f.addRow(QStringLiteral("gruppat"), QStringLiteral("Фильтры"), second);
    vvod_tt_rr d(f.s);
    QVERIFY(d.setInput(QStringLiteral("gruppat"), group));
    showModal(d);
    QComboBox* list = d.sectionList();
    // every section by name, row 0 included
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
    // The list is ordered by name, not by creation: the section added last comes right after the
    // empty one. The twins look the same here, so only the item data can tell them apart.
    QCOMPARE(names, QStringList({"", "АВТОЗАПЧАСТИ", "ОДИНАКОВЫЙ", "ОДИНАКОВЫЙ"}));
    // Each item carries the section's id as its data, and the current item must be found by that
    // id.
    QCOMPARE(list->currentData().toDouble(), second);
    press(d, "ok");
    // unchanged, it stays with the second, not the first of that name
    QCOMPARE(f.s.scalar(QStringLiteral("select idrazdel from gruppat where id = ?"), {group}).toDouble(), second);
    QVERIFY(first != second);

    // chosen by keyboard: the id of the item chosen is stored
    showModal(d);
    list->setFocus();
    // Home goes to the empty row 0 and Down to row 1, a position known from the list checked
    // above.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), QStringLiteral("АВТОЗАПЧАСТИ"));
    // Return is sent to the name field, not to the list, so it confirms the dialog with the
    // section already chosen.
    QTest::keyClick(d.field(), Qt::Key_Return);
    QVERIFY(d.confirmed());
    QCOMPARE(f.s.scalar(QStringLiteral("select idrazdel from gruppat where id = ?"), {group}).toDouble(), other);
    // Changing the section must leave the untouched name as it was.
    QCOMPARE(f.column(QStringLiteral("gruppat"), QStringLiteral("name"), group), QStringLiteral("Фильтры"));
}

void TestVvodTtRr::groupWithUnknownSectionShowsTheFirst()
{
    QFETCH(QString, target);
    Fixture f;
    QVERIFY(f.open(target));
    f.addRow(QStringLiteral("razdel"), QStringLiteral("Б"));
    // No section was created with the id 999999, so the group refers to a section that the list
    // cannot contain.
    const double group = f.addRow(QStringLiteral("gruppat"), QStringLiteral("Группа"), 999999);
    vvod_tt_rr d(f.s);
    QVERIFY(d.setInput(QStringLiteral("gruppat"), group));
    showModal(d);
    // With no match the list falls back to its first item instead of having no selection, which
    // would be index -1.
    QCOMPARE(d.sectionList()->currentIndex(), 0);
    press(d, "ok");
    // Confirming then stores the id of that first item, so pressing OK replaces the unknown
    // reference even if the user changed nothing.
    QCOMPARE(f.s.scalar(QStringLiteral("select idrazdel from gruppat where id = ?"), {group}).toDouble(),
             d.sectionList()->itemData(0).toDouble());
}

void TestVvodTtRr::hostileAndLongNames()
{
    QFETCH(QString, target);
    Fixture f;
    QVERIFY(f.open(target));
    const double id = f.addRow(QStringLiteral("pod"), QStringLiteral("Отдел"));
    const double other = f.addRow(QStringLiteral("pod"), QStringLiteral("Склад"));
    vvod_tt_rr d(f.s);
    QVERIFY(d.setInput(QStringLiteral("pod"), id));
    // The quotes and semicolons must reach the column as ordinary characters. If the name became
    // part of the statement text, this row or its neighbour would end up with another name.
    const QString hostile = QStringLiteral("x'; update pod set name = 'y'; --");
    showModal(d);
    typeName(d, hostile);
    press(d, "ok");
    QCOMPARE(f.column(QStringLiteral("pod"), QStringLiteral("name"), id), hostile);
    QCOMPARE(f.column(QStringLiteral("pod"), QStringLiteral("name"), other), QStringLiteral("Склад"));

    // the field holds what the column holds
    showModal(d);
    // The limit counts characters, not bytes: 100 of these Cyrillic letters take 200 bytes in
    // UTF-8. Of the 150 typed, the last 50 are not accepted.
    typeName(d, QString(150, QChar(0x0416)));
    QCOMPARE(d.field()->text().size(), 100);
    press(d, "ok");
    QVERIFY(d.confirmed());
    // A full 100 letters must come back whole, which shows that the column has room for as many as
    // the field allows.
    QCOMPARE(f.column(QStringLiteral("pod"), QStringLiteral("name"), id), QString(100, QChar(0x0416)));
    // and the logic cuts longer text to the column itself
    QVERIFY(common::WriteNamedRow(f.s, common::NameTable::pod, id, QString(120, QLatin1Char('a'))));
    QCOMPARE(f.column(QStringLiteral("pod"), QStringLiteral("name"), id), QString(100, QLatin1Char('a')));
    // An id that matches no row gives false, so a caller can tell that nothing was written.
    QVERIFY(!common::WriteNamedRow(f.s, common::NameTable::pod, 424242, QStringLiteral("нет такой")));
    QVERIFY(f.ui.messages.isEmpty());
}

// The dialog is made of widgets, which need a full QApplication, so the variant without a GUI will
// not do here.
QTEST_MAIN(TestVvodTtRr)
#include "test_vvod_tt_rr.moc"
