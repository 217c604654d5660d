// Counterparties, the reference tests of warehouses and ownership kinds, and
// the organisation settings: the logic against the database, and the windows
// driven through their controls.

#include "core/common/numberedit.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/ui/grid.h"
#include "core/ui/tskfb.h"
#include "tests/common/typing.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/shop_fixture.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/partners/install.h"
#include "warehouse/partners/org_edit.h"
#include "warehouse/partners/partners.h"
#include "warehouse/partners/vyb_kagent.h"
#include "warehouse/pickers/directory.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace partners;
using namespace testing;

namespace {

// Members are destroyed in reverse order, so the session s goes before the work directory wd whose
// database path it was opened with. The text and num helpers run one scalar query each and pass
// the result through db::Text or db::Num.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    // The login state, the small-directory hook and the goods filter are returned by reference and
    // outlive a single test, so they are reset before the database opens; otherwise level 4 or a
    // stub picker from one test would leak into the next. An empty target means the server when
    // one is running, else the embedded engine. False means that the work directory or the
    // connection failed, which is why callers wrap the call in QVERIFY.
    bool open(const QString& target = {})
    {
        login::state() = login::LoginState();
        login::state().level = 1;
        pickers::smallDirectory() = nullptr;
        warehouse::goodsFilter() = warehouse::GoodsFilter();
        const QString t = target.isEmpty() ? (serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")) : target;
        return wd.ok() && openTarget(s, wd.dbFile(), t).ok;
    }
    QString text(const QString& sql, const QVariantList& p = {}) { return db::Text(s.scalar(sql, p)); }
    double num(const QString& sql, const QVariantList& p = {}) { return db::Num(s.scalar(sql, p)); }
};

// QVERIFY2 returns from this helper only, so after a failed press the calling test runs on,
// already marked as failed. The null test comes first, which lets a missing button report its name
// instead of being dereferenced. The lookup is by object name through all descendants of w.
void press(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Reads the first column through the model, not the table, so the result shows the order and the
// filter that the window applies.
QStringList names(vyb_kagent& w)
{
    QStringList n;
    for (int r = 0; r < w.model()->rowCount(); ++r) n << w.model()->index(r, 0).data().toString();
    return n;
}

} // namespace

// Qt Test runs the private slots in the order declared, calling name_data first where it exists
// and then the test once per data row. Each test builds its own Fixture, so none depends on rows
// left by another.
class TestPartners : public QObject {
    Q_OBJECT
private slots:
    // The rows come from the shared helper, which supplies the "target" column that the test
    // fetches and hands to Fixture::open.
    void listLeavesOutThePlaceholder_data() { addTargetRows(); }
    void listLeavesOutThePlaceholder();
    void cardWritesTrimmedTextsAndTwins();
    void counterpartyReferences_data();
    void counterpartyReferences();
    void warehouseAndOwnershipReferences_data();
    void warehouseAndOwnershipReferences();
    void settingsStoreEveryField_data() { addTargetRows(); }
    void settingsStoreEveryField();
    void settingsOpenGroupsFlag_data();
    void settingsOpenGroupsFlag();

    void directoryPicksInSelectionMode();
    void directoryEmptyListKeepsItOpen();
    void directoryBrowseModeAndDoubleClick();
    void addEditAndCancelTheCard();
    void deleteAsksAndRefuses();
    void readOnlyLevelsChangeNothing_data();
    void readOnlyLevelsChangeNothing();
    void settingsWindowSavesOrDiscards();
    void defaultPayKindsReachNewOperations();
    void mainWindowEntries();
};

void TestPartners::listLeavesOutThePlaceholder()
{
    QFETCH(QString, target);
    Fixture f;
    QVERIFY(f.open(target));
    Shop shop(f.s);
    shop.post(QStringLiteral("ООО Ромашка"));
    shop.post(QStringLiteral("ИП Васильков"));
    shop.post(QStringLiteral("ао ромб"));
    f.s.PCommit();
    // Runs the query that ZaprosKagent builds and collects its second column, the name. The filter
    // " ром " is expected to match as РОМ: the spaces are dropped, and ООО РОМАШКА and АО РОМБ
    // contain it while ИП ВАСИЛЬКОВ does not. The mixed case of the three names makes both the
    // order and the search depend on how letters are compared.
    auto list = [&](const QString& filter) {
        const Query q = ZaprosKagent(filter);
        db::Query r = f.s.exec(q.sql, q.params);
        QStringList n;
        while (r.next()) n << db::Text(r.value(1));
        return n;
    };
    // ordered by name as the server orders the stored text (capitals first)
    QCOMPARE(list({}), (QStringList{QStringLiteral("ИП Васильков"), QStringLiteral("ООО Ромашка"), QStringLiteral("ао ромб")}));
    // typed in lower case, found through the upper-case twin, anywhere in the name
    QCOMPARE(list(QStringLiteral(" ром ")), (QStringList{QStringLiteral("ООО Ромашка"), QStringLiteral("ао ромб")}));
    QVERIFY(list(QStringLiteral("нет такого")).isEmpty());
}

void TestPartners::cardWritesTrimmedTextsAndTwins()
{
    Fixture f;
    QVERIFY(f.open());
    // A new counterparty starts as a row with an empty name; the texts arrive later through
    // WriteCounterparty.
    const double id = AddCounterparty(f.s);
    QVERIFY(ReadCounterparty(f.s, id).value(QStringLiteral("name")).isEmpty());
    Texts t;
    // Each field gets its own column name as text, padded with spaces, so a value written to a
    // neighbouring column would show. For vlicefio the input is "  vlicefio x " and "vlicefio x"
    // must come back.
    for (const TextField& fld : CounterpartyFields()) t.insert(fld.column, QStringLiteral("  ") + fld.column + QStringLiteral(" x "));
    t[QStringLiteral("name")] = QStringLiteral("  ооо ёлка  ");
    t[QStringLiteral("adres2")] = QStringLiteral(" г. тверь ");
    t[QStringLiteral("inn")] = QString(40, u'7'); // longer than the field
    QVERIFY(WriteCounterparty(f.s, id, t));
    f.s.PCommit();
    const Texts back = ReadCounterparty(f.s, id);
    QCOMPARE(back.value(QStringLiteral("name")), QStringLiteral("ооо ёлка"));
    QCOMPARE(back.value(QStringLiteral("inn")), QString(20, u'7'));
    QCOMPARE(back.value(QStringLiteral("vlicefio")), QStringLiteral("vlicefio x"));
    // name2 and adres3 are not among the values set by hand here: the write derives them as the
    // trimmed upper-case forms of name and adres2. The letter ё has to come out as Ё, not as Е and
    // not unchanged.
    QCOMPARE(f.text(QStringLiteral("select name2 from post where id = ?"), {id}), QStringLiteral("ООО ЁЛКА"));
    QCOMPARE(f.text(QStringLiteral("select adres3 from post where id = ?"), {id}), QStringLiteral("Г. ТВЕРЬ"));
    // Writing to an id that has no row must report false, so a caller can tell a vanished record
    // from a saved one.
    QVERIFY(!WriteCounterparty(f.s, 999999, t));
    // Pins the size of the field list: the loop above follows that list, so a dropped field would
    // otherwise go unnoticed.
    QCOMPARE(CounterpartyFields().size(), 17);
}

void TestPartners::counterpartyReferences_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("operation") << "oper";
    QTest::newRow("batch") << "obrt";
    QTest::newRow("payment record") << "oboplata";
    // An empty table name matches none of the branches in the test, so the counterparty stays
    // unreferenced and the check must return an empty text.
    QTest::newRow("none") << "";
}

// Each data row creates exactly one reference to the counterparty, so a refusal can only come from
// the table named in that row.
void TestPartners::counterpartyReferences()
{
    QFETCH(QString, table);
    Fixture f;
    QVERIFY(f.open());
    Shop shop(f.s);
    const double p = shop.post(QStringLiteral("Поставщик"));
    if (table == u"oper") shop.oper(1, QDate(2024, 1, 1), 0, p);
    if (table == u"obrt") shop.batch(shop.tovar(QStringLiteral("Чай")), 0, 1, 1, QDate(2024, 1, 1), p);
    if (table == u"oboplata")
        f.s.exec(QStringLiteral("insert into oboplata (id, idpost, summa) values (?, ?, 10)"), {f.s.GenId(QStringLiteral("deti")), p});
    f.s.PCommit();
    // The check only answers: an empty string permits the deletion, anything else is the message
    // for the user.
    const QString refusal = CheckDeleteCounterparty(f.s, p);
    QCOMPARE(refusal, table.isEmpty() ? QString() : QStringLiteral("Удаление невозможно, есть ссылки на данную запись"));
    // the placeholder is never deleted
    DeleteCounterparty(f.s, 0);
    // The call with id 0 must leave that row in place, so the count stays 1.
    QCOMPARE(f.num(QStringLiteral("select count(*) from post where id = 0")), 1.0);
}

void TestPartners::warehouseAndOwnershipReferences_data()
{
    QTest::addColumn<QString>("kind");
    // True means that the check must refuse, so the warehouse is kept.
    QTest::addColumn<bool>("kept");
    QTest::newRow("warehouse, line [+]") << "line+" << true;
    QTest::newRow("warehouse, line [-]") << "line-" << true;
    QTest::newRow("warehouse, operation") << "oper" << true;
    QTest::newRow("warehouse, inventory") << "invent" << true;
    QTest::newRow("warehouse, unused") << "" << false;
}

void TestPartners::warehouseAndOwnershipReferences()
{
    QFETCH(QString, kind);
    QFETCH(bool, kept);
    Fixture f;
    QVERIFY(f.open());
    Shop shop(f.s);
    const double sk = shop.sklad(QStringLiteral("Склад"));
    const double b = shop.batch(shop.tovar(QStringLiteral("Чай")));
    // The two line kinds put the warehouse in different arguments, third for line+ and fourth for
    // line-, with 0 on the other side. A check that looked at one side alone would fail one of the
    // rows.
    if (kind == u"line+") shop.line(b, 1, sk, 0, 1);
    if (kind == u"line-") shop.line(b, 2, 0, sk, 1);
    // The operation is created while the parameter list is being built, so its row exists by the
    // time the update runs.
    if (kind == u"oper") f.s.exec(QStringLiteral("update oper set idsklad2 = ? where id = ?"), {sk, shop.oper(4, QDate(2024, 1, 1))});
    if (kind == u"invent")
        f.s.exec(QStringLiteral("insert into invent (id, idsklad) values (?, ?)"), {f.s.GenId(QStringLiteral("deti")), sk});
    // Only the presence of a refusal text is compared with the expected flag.
    QCOMPARE(!CheckDeleteSklad(f.s, sk).isEmpty(), kept);

    // The ownership part does not depend on the data row. The same record is checked before and
    // after a batch points to it, so the batch is the one thing that turns permission into
    // refusal.
    const double own = f.s.GenId(QStringLiteral("deti"));
    f.s.exec(QStringLiteral("insert into sobstv (id, name, name2) values (?, 'Своё', 'СВОЁ')"), {own});
    QVERIFY(CheckDeleteSobstv(f.s, own).isEmpty());
    f.s.exec(QStringLiteral("update obrt set idsobstv = ? where id = ?"), {own, b});
    QCOMPARE(CheckDeleteSobstv(f.s, own), QStringLiteral("Удаление невозможно, есть ссылки на данную запись"));
}

void TestPartners::settingsStoreEveryField()
{
    QFETCH(QString, target);
    Fixture f;
    QVERIFY(f.open(target));
    OrgSettings o = ReadOrgSettings(f.s);
    QCOMPARE(o.oplata1, 1947.0); // the shipped defaults
    QCOMPARE(o.oplata2, 1946.0);
    QCOMPARE(o.numscet, 1.0);
    int i = 0;
    // The running number makes every value distinct, so two swapped columns cannot pass. The n-th
    // field holds its column name, the word and n, with a space on both ends that the store must
    // remove.
    for (const TextField& fld : OrgTextFields()) o.text[fld.column] = QStringLiteral(" %1 значение %2 ").arg(fld.column).arg(++i);
    o.numscet = 15;
    o.numakt = 7;
    // A fractional value shows that this counter is kept without rounding to a whole number.
    o.numscf = 101.57;
    o.openAll = false;
    o.oplata1 = 1946;
    // No payment kind has this id. The settings must still store and return 5000 unchanged; only
    // the defaults read at the end turn it into 0.
    o.oplata2 = 5000;
    WriteOrgSettings(f.s, o);
    f.s.PCommit();
    const OrgSettings back = ReadOrgSettings(f.s);
    for (const TextField& fld : OrgTextFields()) QCOMPARE(back.text.value(fld.column), o.text.value(fld.column).trimmed());
    QCOMPARE(back.numscet, 15.0);
    QCOMPARE(back.numakt, 7.0);
    QCOMPARE(back.numscf, 101.57);
    QCOMPARE(back.openAll, false);
    QCOMPARE(back.oplata1, 1946.0);
    QCOMPARE(back.oplata2, 5000.0);
    // one organisation name on stock and sale documents
    QCOMPARE(f.text(QStringLiteral("select org from config")), o.text.value(QStringLiteral("name")).trimmed());
    // Guards the loops above, which would silently cover less if the field list shrank.
    QCOMPARE(OrgTextFields().size(), 19);
    // the defaults the program proposes: one that names no payment kind counts as none
    const login::OrgDefaults d = login::ReadOrgDefaults(f.s);
    QCOMPARE(d.receiptPayKind, 1946.0);
    QCOMPARE(d.salePayKind, 0.0);
}

// Only a stored value of exactly 1 ticks the box; 2 counts as off.
void TestPartners::settingsOpenGroupsFlag_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("1") << 1.0 << true;
    QTest::newRow("0") << 0.0 << false;
    QTest::newRow("2") << 2.0 << false;
}

void TestPartners::settingsOpenGroupsFlag()
{
    QFETCH(double, stored);
    QFETCH(bool, ticked);
    Fixture f;
    QVERIFY(f.open());
    // Changed before the window opens, because the window loads its controls from the row when it
    // is shown.
    f.s.exec(QStringLiteral("update config2 set opengruppa = ?"), {stored});
    f.s.PCommit();
    org_edit w(f.s);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.openAll()->isChecked(), ticked);
    press(&w, "ok");
    // Saving writes the box back as 1 or 0, so a stored 2 shows as unticked and becomes 0 after
    // "ok".
    QCOMPARE(f.num(QStringLiteral("select opengruppa from config2")), ticked ? 1.0 : 0.0);
}

void TestPartners::directoryPicksInSelectionMode()
{
    Fixture f;
    QVERIFY(f.open());
    Shop shop(f.s);
    // The trailing spaces are deliberate test data: the list below must show the name without
    // them.
    const double a = shop.post(QStringLiteral("ООО Ромашка  "));
    const double b = shop.post(QStringLiteral("ИП Васильков"));
    f.s.PCommit();
    vyb_kagent w(f.s);
    // The id is set before open(), which uses it to place the current row. ООО Ромашка sorts
    // second, so finding it current proves the positioning; a list that just stayed on its first
    // row would fail.
    w.setId(a);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(names(w), (QStringList{QStringLiteral("ИП Васильков"), QStringLiteral("ООО Ромашка")}));
    QCOMPARE(w.currentId(), a); // positioned on the given id
    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.filterField()));
    // The list narrows as the text is typed, with no button pressed. The row that was current is
    // filtered out, so the id picked below has to be that of the remaining row, not the one set at
    // the start.
    typeText(w.filterField(), QStringLiteral("вас"));
    QCOMPARE(names(w), QStringList{QStringLiteral("ИП Васильков")});
    // Enter in the grid is "Ok !"
    w.view()->setFocus();
    QTest::keyClick(w.view(), Qt::Key_Return);
    QVERIFY(!w.isVisible());
    QVERIFY(w.selected());
    QCOMPARE(w.id(), b);
    QCOMPARE(w.name(), QStringLiteral("ИП Васильков"));
    // a new showing clears the filter and the flag; "Отмена" keeps it cleared
    w.setId(0);
    w.open();
    QVERIFY(w.filterField()->text().isEmpty());
    QVERIFY(!w.selected());
    // Both rows are back, so clearing the filter has reloaded the list and not just emptied the
    // field.
    QCOMPARE(w.model()->rowCount(), 2);
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.selected());
}

void TestPartners::directoryEmptyListKeepsItOpen()
{
    Fixture f;
    QVERIFY(f.open());
    vyb_kagent w(f.s);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.model()->rowCount(), 0); // only the placeholder exists
    // With no current row there is nothing to hand back, so "ok" neither closes the window nor
    // sets the selected flag.
    press(&w, "ok");
    QVERIFY(w.isVisible());
    QVERIFY(!w.selected());
    // edit and delete on an empty list do nothing
    press(&w, "edit");
    press(&w, "delete");
    QVERIFY(f.ui.messages.isEmpty());
    w.reject();
}

void TestPartners::directoryBrowseModeAndDoubleClick()
{
    Fixture f;
    QVERIFY(f.open());
    Shop shop(f.s);
    const double a = shop.post(QStringLiteral("Альфа"));
    f.s.PCommit();
    vyb_kagent w(f.s);
    w.setMode(vyb_kagent::Browse);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // a double click edits: the card opens on the row
    bool cardShown = false;
    // The card runs its own event loop, so the emit below does not return until the card closes.
    // The steps are therefore queued first, and the timer fires inside that loop. QTRY_VERIFY
    // waits because the timer may fire before the card is on screen. The lambda has to close the
    // card, or the test stays in the emit.
    QTimer::singleShot(0, &w, [&] {
        QTRY_VERIFY(w.card()->isVisible());
        // Set only when the card holds the id of the clicked row, so the check after the emit
        // proves both that the steps ran and that the right record was open.
        cardShown = w.card()->id() == a;
        w.card()->field(QStringLiteral("phone"))->setText(QStringLiteral(" 123 "));
        press(w.card(), "ok");
    });
    emit w.view()->doubleClicked(w.model()->index(0, 0));
    QVERIFY(cardShown);
    QCOMPARE(f.text(QStringLiteral("select phone from post where id = ?"), {a}), QStringLiteral("123"));
    // In browse mode "ok" closes the window but picks nothing, unlike in selection mode.
    press(&w, "ok");
    QVERIFY(!w.isVisible());
    QVERIFY(!w.selected());
}

void TestPartners::addEditAndCancelTheCard()
{
    Fixture f;
    QVERIFY(f.open());
    Shop shop(f.s);
    shop.post(QStringLiteral("Бета"));
    f.s.PCommit();
    vyb_kagent w(f.s);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Queued before "add" is pressed, since that press returns only once the card is closed.
    QTimer::singleShot(0, &w, [&] {
        QTRY_VERIFY(w.card()->isVisible());
        QLineEdit* name = w.card()->field(QStringLiteral("name"));
        // Typing can start at once: the card opens with the focus in the name field.
        QCOMPARE(w.card()->focusWidget(), static_cast<QWidget*>(name));
        typeText(name, QStringLiteral("  Гамма  "));
        typeText(w.card()->field(QStringLiteral("adres2")), QStringLiteral("москва"));
        press(w.card(), "ok");
    });
    press(&w, "add");
    // After the card is saved the list has reloaded and its current row is the new record, so its
    // id can be read from the window.
    const double added = w.currentId();
    QCOMPARE(w.model()->index(w.view()->currentIndex().row(), 0).data().toString(), QStringLiteral("Гамма"));
    QCOMPARE(f.text(QStringLiteral("select adres3 from post where id = ?"), {added}), QStringLiteral("МОСКВА"));
    // the commit is done: a rollback keeps it
    f.s.Rollback();
    QCOMPARE(f.text(QStringLiteral("select name from post where id = ?"), {added}), QStringLiteral("Гамма"));

    // the card of a new row cancelled: nothing stays
    QTimer::singleShot(0, &w, [&] {
        QTRY_VERIFY(w.card()->isVisible());
        w.card()->field(QStringLiteral("name"))->setText(QStringLiteral("Не сохранится"));
        // Each expected question is queued with its answer just before the action that raises it.
        // The cancel button and Escape must go through the same question: the first answer, No,
        // keeps the card, the second, Yes, closes it.
        f.ui.expectQuestion(QStringLiteral("Выйти без сохранения ?"), false);
        press(w.card(), "cancel");
        QVERIFY(w.card()->isVisible()); // No keeps it open
        f.ui.expectQuestion(QStringLiteral("Выйти без сохранения ?"), true);
        QTest::keyClick(w.card(), Qt::Key_Escape);
    });
    press(&w, "add");
    // Confirms that both scripted questions were really asked; a card that closed silently would
    // leave one behind.
    QVERIFY(f.ui.scriptDone());
    QVERIFY(!names(w).contains(QString()));
    // The two rows are Бета and the saved Гамма. Together with the check for empty names, this
    // shows that a cancelled addition leaves no blank record in the list or in the table.
    QCOMPARE(f.num(QStringLiteral("select count(*) from post where id > 0")), 2.0);
    QCOMPARE(f.num(QStringLiteral("select count(*) from post where name = ''")), 1.0); // the placeholder alone
    // Cancelling must also end the transaction, so that no later commit carries over something
    // from the abandoned card.
    QVERIFY(!f.s.inTransaction());
    w.reject();
}

void TestPartners::deleteAsksAndRefuses()
{
    Fixture f;
    QVERIFY(f.open());
    Shop shop(f.s);
    const double used = shop.post(QStringLiteral("Альфа"));
    const double free = shop.post(QStringLiteral("Бета"));
    // This operation is the only reference, so of the two counterparties just Альфа is protected
    // from deletion.
    shop.oper(1, QDate(2024, 1, 1), 0, used);
    f.s.PCommit();
    vyb_kagent w(f.s);
    w.setId(used);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // No question is scripted here: the reference check comes first and ends in a warning, without
    // asking for confirmation.
    press(&w, "delete");
    QCOMPARE(f.ui.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("Удаление невозможно, есть ссылки на данную запись")});
    // The row is looked up by id, not by position, so the test does not rely on the sort order to
    // reach Бета.
    w.view()->setCurrentIndex(w.model()->index(w.model()->findRow(QStringLiteral("id"), free), 0));
    f.ui.expectQuestion(QStringLiteral("Удалить запись"), false);
    press(&w, "delete");
    // Answering No leaves both rows in the list.
    QCOMPARE(w.model()->rowCount(), 2);
    f.ui.expectQuestion(QStringLiteral("Удалить запись"), true);
    press(&w, "delete");
    QCOMPARE(names(w), QStringList{QStringLiteral("Альфа")});
    // The rollback would bring the row back if the window had not committed the deletion itself.
    f.s.Rollback();
    QCOMPARE(f.num(QStringLiteral("select count(*) from post where id = ?"), {free}), 0.0);
    w.reject();
}

void TestPartners::readOnlyLevelsChangeNothing_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("4") << 4;
    QTest::newRow("5") << 5;
}

void TestPartners::readOnlyLevelsChangeNothing()
{
    QFETCH(int, level);
    Fixture f;
    QVERIFY(f.open());
    Shop shop(f.s);
    const double a = shop.post(QStringLiteral("Альфа"));
    f.s.PCommit();
    // Lowered only after the data is in place. The windows below are all built under this level.
    login::state().level = level;
    vyb_kagent w(f.s);
    w.setMode(vyb_kagent::Browse);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // isHidden() tells that the button was hidden explicitly, whatever the state of its parent
    // window.
    for (const char* b : {"add", "edit", "delete"}) QVERIFY(w.findChild<QPushButton*>(QString::fromLatin1(b))->isHidden());
    // the writes refuse themselves too, whoever calls them
    w.add();
    w.remove();
    w.edit();
    // The placeholder and Альфа make 2. No timer or scripted answer was needed, because the three
    // calls return without opening a card or asking.
    QCOMPARE(f.num(QStringLiteral("select count(*) from post")), 2.0);
    // a double click in browse mode opens nothing
    emit w.view()->doubleClicked(w.model()->index(0, 0));
    QVERIFY(!w.card()->isVisible());
    w.reject();
    // the card and the settings window save nothing
    kagent card(f.s);
    card.setId(a);
    card.open();
    card.field(QStringLiteral("name"))->setText(QStringLiteral("Изменено"));
    press(&card, "ok");
    // The card still opens, accepts typing and has an enabled "ok"; the refusal happens at the
    // write, so the table is what has to be checked.
    QCOMPARE(f.text(QStringLiteral("select name from post where id = ?"), {a}), QStringLiteral("Альфа"));
    org_edit org(f.s);
    org.open();
    org.field(QStringLiteral("name"))->setText(QStringLiteral("Изменено"));
    press(&org, "ok");
    QVERIFY(!org.saved());
    QCOMPARE(f.text(QStringLiteral("select name from config2")), QString());
    // selection still works
    w.setMode(vyb_kagent::Selection);
    // The window is used again in selection mode. Its only row is current, so "ok" returns that
    // row even at a read-only level.
    w.open();
    press(&w, "ok");
    QVERIFY(w.selected());
    QCOMPARE(w.id(), a);
}

void TestPartners::settingsWindowSavesOrDiscards()
{
    Fixture f;
    QVERIFY(f.open());
    // 777 matches no payment kind, so field 1 shows the not-found text, while oplata2 keeps its
    // shipped value and resolves to a name. The old name and the counter give the discard checks
    // something to compare with.
    f.s.exec(QStringLiteral("update config2 set name = 'Старое', oplata1 = 777, numscet = 5"));
    f.s.PCommit();
    org_edit w(f.s);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.field(QStringLiteral("name"))->text(), QStringLiteral("Старое"));
    QCOMPARE(w.payKindField(1)->text(), QStringLiteral("*не найдено*"));
    QCOMPARE(w.payKindField(2)->text(), QStringLiteral("Касса"));
    // The fixture has cleared the small-directory hook, and the button depends on that hook being
    // set.
    QVERIFY(!w.payKindButton(1)->isEnabled()); // no small-directory window yet
    // closed by the frame: nothing changes, not even the counters
    w.field(QStringLiteral("name"))->setText(QStringLiteral("Новое"));
    w.counter(QStringLiteral("numscet"))->setText(QStringLiteral("99"));
    w.close();
    QVERIFY(!w.saved());
    QCOMPARE(f.text(QStringLiteral("select name from config2")), QStringLiteral("Старое"));
    QCOMPARE(f.num(QStringLiteral("select numscet from config2")), 5.0);
    // a new showing reads the row again; "Ok !" stores and commits, the
    // unknown default payment kind kept as it was
    w.open();
    QCOMPARE(w.field(QStringLiteral("name"))->text(), QStringLiteral("Старое"));
    w.field(QStringLiteral("name"))->setText(QStringLiteral("  ООО Новое  "));
    w.field(QStringLiteral("kassir"))->setText(QStringLiteral("Петрова"));
    w.counter(QStringLiteral("numscf"))->setText(QStringLiteral("12"));
    w.openAll()->setChecked(true);
    press(&w, "ok");
    QVERIFY(w.saved());
    // Everything read below has to survive this rollback, which proves that "ok" committed.
    f.s.Rollback();
    QCOMPARE(f.text(QStringLiteral("select name from config2")), QStringLiteral("ООО Новое"));
    QCOMPARE(f.text(QStringLiteral("select org from config")), QStringLiteral("ООО Новое"));
    QCOMPARE(f.text(QStringLiteral("select kassir from config2")), QStringLiteral("Петрова"));
    QCOMPARE(f.num(QStringLiteral("select numscf from config2")), 12.0);
    QCOMPARE(f.num(QStringLiteral("select opengruppa from config2")), 1.0);
    // The not-found text is display only: saving without choosing a kind writes the original 777
    // back, not 0.
    QCOMPARE(f.num(QStringLiteral("select oplata1 from config2")), 777.0);
}

void TestPartners::defaultPayKindsReachNewOperations()
{
    Fixture f;
    QVERIFY(f.open());
    // The new kind takes a generated id, so it differs from both shipped defaults and its arrival
    // further on cannot be a coincidence.
    const double bank = f.s.GenId(QStringLiteral("deti"));
    f.s.exec(QStringLiteral("insert into oplata (id, name, name2) values (?, 'Карта', 'КАРТА')"), {bank});
    f.s.PCommit();
    QStringList asked;
    // A stub for the picker window: it records the table and the current id it was asked for, then
    // always chooses the new kind. It captures locals by reference, so the hook must not be called
    // after this test ends, and it is cleared on the last line. The name carries spaces because
    // the settings window has to trim it for display.
    pickers::smallDirectory() = [&](const QString& table, double current) -> std::optional<pickers::Choice> {
        asked << table + QStringLiteral(":") + QString::number(current);
        return pickers::Choice{bank, QStringLiteral(" Карта ")};
    };
    tskfb main(f.s);
    const warehouse::Pages pages = warehouse::InstallPages(main, f.s);
    // The pages come first: Install takes them as an argument to connect its windows to them.
    const Installed w = Install(main, f.s, pages);
    main.afterLogin(); // reads the shipped defaults
    QCOMPARE(main.orgDefaults().receiptPayKind, 1947.0);

    // The settings window blocks the trigger() call until it closes, so the clicks are queued
    // beforehand.
    QTimer::singleShot(0, &main, [&] {
        QTRY_VERIFY(w.org->isVisible());
        QVERIFY(w.org->payKindButton(1)->isEnabled());
        press(w.org, "oplata1Choose");
        press(w.org, "oplata2Choose");
        QCOMPARE(w.org->payKindField(1)->text(), QStringLiteral("Карта"));
        press(w.org, "ok");
    });
    main.findChild<QAction*>(QStringLiteral("mnuOrgEdit"))->trigger();
    // Each button passes the kind that its own field holds at that moment, 1947 for the first and
    // 1946 for the second, so the picker can start on the current choice.
    QCOMPARE(asked, (QStringList{QStringLiteral("oplata:1947"), QStringLiteral("oplata:1946")}));
    QCOMPARE(main.currentPage(), int(mainwin::PageSettings));
    // Saving refreshes the defaults held by the main window, with no second afterLogin() call.
    QCOMPARE(CurrentOrgDefaults(main).receiptPayKind, bank);
    QCOMPARE(CurrentOrgDefaults(main).salePayKind, bank);

    // a new receipt and a new sale take them
    main.showPage(mainwin::PageJournal);
    // the operation windows are not installed here: the journal only makes the rows
    pages.journal->handles = [](int, int) { return true; };
    pages.journal->openOperation = [](double, int, int) {};
    for (int position : {0, 3}) {
        pages.journal->selectType(position);
        // Scripted before addOperation(), which asks for confirmation before it creates the row.
        f.ui.expectQuestion(QStringLiteral("Создать новую операцию"), true);
        pages.journal->addOperation();
        const double id = pages.journal->currentId();
        // The row created for each type must carry the chosen kind, read from the table and not
        // from the window.
        QCOMPARE(f.num(QStringLiteral("select oplata from oper where id = ?"), {id}), bank);
    }
    // Drops the stub before bank and asked, which it refers to, go out of scope.
    pickers::smallDirectory() = nullptr;
}

void TestPartners::mainWindowEntries()
{
    Fixture f;
    QVERIFY(f.open());
    Shop shop(f.s);
    shop.post(QStringLiteral("Альфа"));
    f.s.PCommit();
    tskfb main(f.s);
    const warehouse::Pages pages = warehouse::InstallPages(main, f.s);
    const Installed w = Install(main, f.s, pages);
    for (const char* a : {"mnuKagent", "mnuOrgEdit"}) QVERIFY(main.findChild<QAction*>(QString::fromLatin1(a))->isEnabled());
    main.showPage(mainwin::PageJournal);
    int mode = 0;
    // The directory blocks the button click, and its mode is switched only for that showing. It is
    // therefore recorded while the window is visible; after the click it already reads Selection
    // again.
    QTimer::singleShot(0, &main, [&] {
        QTRY_VERIFY(w.kagent->isVisible());
        mode = w.kagent->mode();
        press(w.kagent, "ok"); // browse mode: just closes
    });
    QPushButton* btn = main.findChild<QPushButton*>(QStringLiteral("btnKagent"));
    QVERIFY(btn->isEnabled());
    btn->click();
    QCOMPARE(mode, int(vyb_kagent::Browse));
    QCOMPARE(w.kagent->mode(), int(vyb_kagent::Selection)); // set back
    // The journal was shown before the click, so the settings page being current is an effect of
    // the button.
    QCOMPARE(main.currentPage(), int(mainwin::PageSettings));
    // the pickers of other windows use the same directory in selection mode
    double id = 0;
    QString name;
    // PickCounterparty waits for the window, so the "ok" is queued first. Альфа is the only row
    // and therefore current, which makes it the result; id and name are filled through the
    // pointers.
    QTimer::singleShot(0, &main, [&] {
        QTRY_VERIFY(w.kagent->isVisible());
        press(w.kagent, "ok");
    });
    QVERIFY(PickCounterparty(f.s, 0, &id, &name));
    QCOMPARE(name, QStringLiteral("Альфа"));
}

// QTEST_MAIN supplies main() with the application object that widgets need. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPartners)
#include "test_partners.moc"
