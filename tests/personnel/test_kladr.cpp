// Addresses: the nine parts of the stored text, the codes found from the
// typed names, the classifier's lists, and the address window with its
// picker, against a small classifier built for the test and without one.

#include "core/db/access.h"
#include "core/login/login.h"
#include "core/ui/grid.h"
#include "personnel/kladr/kladr.h"
#include "core/ui/tskfb.h"
#include "personnel/ui/kladr_install.h"
#include "personnel/ui/kladr_vvod.h"
#include "tests/common/typing.h"
#include "tests/personnel/kladr_fixture.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

using namespace testing;
namespace kladr = personnel::kladr;
using kladr::Part;

namespace {

// Names the engine for openTarget and ClassifierParams, so the same cases run against a live
// server when serverRunning() reports one and against the embedded engine otherwise.
QString target()
{
    return serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded");
}

// Each test builds its own. Members are destroyed in reverse order, so the classifier and the
// session go before the work directory that holds their files. On an early return ok stays false,
// and built keeps the text of a failed classifier build; tests that need the classifier check ok,
// the others only check built.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    kladr::Classifier k;
    QString file;
    QString built;
    bool ok = false;
    Fixture()
    {
        // The login state is global to the process, so it is reset here; otherwise a level left by
        // an earlier test would decide what this one may do.
        login::state() = login::LoginState();
        login::state().level = 1;
        if (!openTarget(s, wd.dbFile(), target()).ok) return;
        built = BuildClassifier(wd.path(), &file);
        if (!built.isEmpty()) return;
        const db::ConnectParams p = ClassifierParams(file, target());
        // The lambda holds its own copy of the parameters, because p ends with the constructor
        // while the source is kept for opening. The source has to be set before open().
        k.setSource([p] { return p; });
        ok = k.open();
    }
};

// Clicks the button the way a user would, so a hidden or disabled one fails the test. When the
// click opens a modal window, the call returns only after that window closes. A failed check
// leaves this helper only, and the calling test goes on.
void press(QWidget* w, const char* name)
{
    QPushButton* b = nullptr;
    for (QPushButton* c : w->findChildren<QPushButton*>(QString::fromLatin1(name)))
        if (c->window() == w) b = c;
    QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Runs one level's query on the classifier's own session and returns each row as "name|index" in
// the order of the query, so the tests check sorting too. A name without an index ends in a bare
// bar, as in "Москва|".
QStringList names(kladr::Classifier& k, int level, const kladr::Codes& c, const QString& search = {})
{
    const kladr::Query q = kladr::ZaprosLevel(level, c, search);
    db::Query r = k.session().browse(q.sql, q.params);
    QStringList out;
    while (r.next()) out << db::Text(r.value(0)) + u'|' + db::Text(r.value(1));
    return out;
}

// Runs `act` once `d` shows modally; a failing check inside still closes it,
// so that the test fails instead of waiting.
void onShow(QDialog* d, std::function<void()> act)
{
    // A zero timer fires in the next event loop, which is the dialog's own once the caller presses
    // the button. That is why onShow has to come before the press. With d as context the call is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(0, d, [d, act] {
        // The check macros return from the function they stand in. Inside this inner lambda a
        // failure ends only the lambda, so the reject below still runs.
        [&] { QTRY_VERIFY(d->isVisible()); act(); }();
        if (d->isVisible()) d->reject();
    });
}

QStringList column(QStandardItemModel* m, int c = 0)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->item(r, c)->text();
    return out;
}

} // namespace

Q_DECLARE_METATYPE(kladr::Codes)

class TestKladr : public QObject {
    Q_OBJECT
private slots:
    void integerCodesAsParameters();
    void splitAddress_data();
    void splitAddress();
    void buildAddress_data();
    void buildAddress();
    void codesFromTypedNames_data();
    void codesFromTypedNames();
    void levelLists();
    void classifierIsReadOnly();
    void windowPicksFromTheClassifier();
    void windowWithoutClassifier();
    void windowRefusesWhatCannotBeStored();
    void programClassifierFollowsTheLogin();
};

// The classifier's codes are INTEGER columns, unlike the main database's
// NUMERIC ones: several of them bound in one statement each keep their value.
void TestKladr::integerCodesAsParameters()
{
    Fixture f;
    QVERIFY2(f.ok, qPrintable(f.built + f.k.error()));
    db::Session& k = f.k.session();
    const QString sql = QStringLiteral("select count(*) from gorod where region = ? and rayon = ? and gorod = ?");
    // The same kind of lookup is done with doubles here and with integers below, since codes are
    // held as doubles while the columns are INTEGER. 69, 2, 1 is a city of a district; 69, 0, 1 is
    // one directly under the region.
    QCOMPARE(db::Num(k.scalar(sql, {69.0, 2.0, 1.0}, db::Tx::Read)), 1.0);
    QCOMPARE(db::Num(k.scalar(sql, {69, 2, 2}, db::Tx::Read)), 1.0);
    QCOMPARE(db::Num(k.scalar(sql, {69, 0, 1}, db::Tx::Read)), 1.0);
    // Region and district exchanged must find nothing, which shows that each value reaches its own
    // placeholder.
    QCOMPARE(db::Num(k.scalar(sql, {2, 69, 1}, db::Tx::Read)), 0.0);
}

void TestKladr::splitAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    // Without a comma there is nothing to split on, so the whole text lands in the first part and
    // the other eight are empty.
    QTest::newRow("hand-typed, no commas") << "г. Тверь ул. Советская 5"
                                           << QStringList{"г. Тверь ул. Советская 5", "", "", "", "", "", "", "", ""};
    // Blanks around a part are dropped: " Тверская " comes back as "Тверская".
    QTest::newRow("nine parts") << "170100, Тверская ,,Тверь,,Советская,5,2,17"
                                << QStringList{"170100", "Тверская", "", "Тверь", "", "Советская", "5", "2", "17"};
    QTest::newRow("fewer parts") << "170100,Тверская" << QStringList{"170100", "Тверская", "", "", "", "", "", "", ""};
    // Only the first eight commas separate; the ninth part keeps the later ones, giving "9,10,11",
    // so no text is lost.
    QTest::newRow("more than nine: the rest stays in the flat")
        << "1,2,3,4,5,6,7,8,9,10,11" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9,10,11"};
    // Empty text still gives nine empty entries, so a caller can index the list by part without
    // checking its length.
    QTest::newRow("empty") << "" << QStringList{"", "", "", "", "", "", "", "", ""};
}

void TestKladr::splitAddress()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QCOMPARE(kladr::SplitAddress(text), parts);
}

void TestKladr::buildAddress_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("text");
    // Names get a capital first letter and small letters after it, while house and building are
    // only trimmed: " 5а " becomes "5а" and "Б" stays as it is.
    QTest::newRow("names capitalised, house as typed")
        << QStringList{" 170100", "ТВЕРСКАЯ", "", "тверь", "", "советская", " 5а ", "Б", "17"}
        << "170100,Тверская,,Тверь,,Советская,5а,Б,17";
    // Parts made of blanks count as empty, and nine empty parts give an empty text instead of
    // eight commas. The read-back check therefore skips this row.
    QTest::newRow("all empty") << QStringList{"", " ", "", "", "", "", "", "", " "} << "";
    // Empty parts before a filled one keep their commas: eight of them place "3" in the ninth
    // position.
    QTest::newRow("only the flat") << QStringList{"", "", "", "", "", "", "", "", "3"} << ",,,,,,,,3";
    // Of the 250 letters the capital and the next 200 stay and 49 are dropped. One comma stands
    // before the name for the empty index and seven follow it.
    QTest::newRow("a long name is cut after 201 characters")
        << QStringList{"", QString(250, u'я'), "", "", "", "", "", "", ""}
        << (QStringLiteral(",Я") + QString(200, u'я') + QStringLiteral(",,,,,,,"));
}

void TestKladr::buildAddress()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, text);
    QCOMPARE(kladr::BuildAddress(parts), text);
    // what is built reads back as the same parts
    if (!text.isEmpty()) QCOMPARE(kladr::BuildAddress(kladr::SplitAddress(text)), text);
}

// A code of 0 means that the name was left empty, was not found, or fits more than one entry. The
// lists may be shorter than nine parts.
void TestKladr::codesFromTypedNames_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<double>("region");
    QTest::addColumn<double>("district");
    QTest::addColumn<double>("city");
    QTest::addColumn<double>("settlement");
    QTest::newRow("one region by its beginning, any case") << QStringList{"", "твер"} << 69.0 << 0.0 << 0.0 << 0.0;
    // "Моск" begins both Москва and Московская, so no region is chosen; the next row's "Москва"
    // fits only one of them and gives 77.
    QTest::newRow("two regions begin alike") << QStringList{"", "Моск"} << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("the full name of one of them") << QStringList{"", "Москва"} << 77.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("district of the region") << QStringList{"", "Тверская", "Конак"} << 69.0 << 2.0 << 0.0 << 0.0;
    // "К" fits both Калининский and Конаковский: the district stays 0, but the region already
    // found is kept.
    QTest::newRow("two districts begin alike") << QStringList{"", "Тверская", "К"} << 69.0 << 0.0 << 0.0 << 0.0;
    // With no district typed, the city is looked for directly under the region, where Тверь has
    // code 1.
    QTest::newRow("city without a district") << QStringList{"", "Тверская", "", "Тверь"} << 69.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("city of a district") << QStringList{"", "Тверская", "Конаковский", "Редкино"} << 69.0 << 2.0 << 2.0 << 0.0;
    // The city is skipped here, so the settlement is found by its beginning within district 1
    // alone.
    QTest::newRow("settlement") << QStringList{"", "Тверская", "Калининский", "", "эмма"} << 69.0 << 1.0 << 0.0 << 1.0;
    QTest::newRow("a district of another region") << QStringList{"", "Тверская", "Клинский"} << 69.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("nothing typed") << QStringList{} << 0.0 << 0.0 << 0.0 << 0.0;
    // The quote has to be compared as text: it matches no name and must not cause a database
    // error.
    QTest::newRow("a quote is a name") << QStringList{"", "'"} << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestKladr::codesFromTypedNames()
{
    QFETCH(QStringList, parts);
    QFETCH(double, region);
    QFETCH(double, district);
    QFETCH(double, city);
    QFETCH(double, settlement);
    Fixture f;
    QVERIFY2(f.ok, qPrintable(f.built + f.k.error()));
    kladr::Codes c;
    // ComputeCodes reads the database and may throw; catching the error here puts its text into
    // the test's failure message.
    try {
        c = f.k.ComputeCodes(parts);
    } catch (const db::Error& e) {
        QFAIL(qPrintable(e.text));
    }
    QCOMPARE(c.region, region);
    QCOMPARE(c.district, district);
    QCOMPARE(c.city, city);
    QCOMPARE(c.settlement, settlement);
}

void TestKladr::levelLists()
{
    Fixture f;
    QVERIFY2(f.ok, qPrintable(f.built + f.k.error()));
    QCOMPARE(names(f.k, kladr::LevelRegion, {}), (QStringList{"Москва|", "Московская|", "Тверская|"}));
    QCOMPARE(names(f.k, kladr::LevelRegion, {}, QStringLiteral("моск")), (QStringList{"Москва|", "Московская|"}));
    // A list search also matches inside a name and ignores case: "ВСК" occurs in Московская but
    // not in Москва or Тверская. The codes, by contrast, are found by the beginning of a name.
    QCOMPARE(names(f.k, kladr::LevelRegion, {}, QStringLiteral("ВСК")), (QStringList{"Московская|"}));
    QCOMPARE(names(f.k, kladr::LevelDistrict, {69, 0, 0, 0}), (QStringList{"Калининский|", "Конаковский|"}));
    // Without a region the district list is empty, not the districts of every region.
    QCOMPARE(names(f.k, kladr::LevelDistrict, {0, 0, 0, 0}), QStringList());
    QCOMPARE(names(f.k, kladr::LevelCity, {69, 2, 0, 0}), (QStringList{"Конаково|171250", "Редкино|171260"}));
    // District 0 stands for cities directly under the region, so Конаково and Редкино from the
    // line above are absent.
    QCOMPARE(names(f.k, kladr::LevelCity, {69, 0, 0, 0}), (QStringList{"Тверь|170000"}));
    QCOMPARE(names(f.k, kladr::LevelSettlement, {69, 1, 0, 0}), (QStringList{"Рязаново|170531", "Эммаус|170530"}));
    QCOMPARE(names(f.k, kladr::LevelStreet, {69, 0, 1, 0}),
             (QStringList{"Садовый пер|", "Советская|170100", "Трехсвятская|170000"}));
    QCOMPARE(names(f.k, kladr::LevelStreet, {69, 0, 1, 0}, QStringLiteral("со")), (QStringList{"Советская|170100"}));
    // A street may hang on a settlement as well: district 1, city 0 and settlement 1 select it.
    QCOMPARE(names(f.k, kladr::LevelStreet, {69, 1, 0, 1}), (QStringList{"Центральная|170532"}));
    // None of the three streets has a percent sign in its name, yet all are returned, so the sign
    // is not searched for as an ordinary character.
    QCOMPARE(names(f.k, kladr::LevelStreet, {69, 0, 1, 0}, QStringLiteral("%")).size(), 3);
    QCOMPARE(names(f.k, kladr::LevelStreet, {69, 0, 1, 0}, QStringLiteral("' or ''='")), QStringList());
}

void TestKladr::classifierIsReadOnly()
{
    Fixture f;
    QVERIFY2(f.ok, qPrintable(f.built + f.k.error()));
    QVERIFY(db::IsReadOnly(f.k.session()));
    // The insert has to fail with db::Error; the flag tells a refusal from a statement that
    // quietly went through.
    bool refused = false;
    try {
        f.k.session().exec(QStringLiteral("insert into region values (1, 'X')"));
    } catch (const db::Error&) {
        refused = true;
    }
    QVERIFY(refused);
    // The classifier's connection is closed before a separate session opens the same file to count
    // what is stored.
    f.k.close();
    db::Session look(QStringLiteral("look"));
    QVERIFY(openTarget(look, f.file, target()).ok);
    // The three are Москва, Московская and Тверская; a fourth would mean that the insert had been
    // written.
    QCOMPARE(db::Num(look.scalar(QStringLiteral("select count(*) from region"))), 3.0);
}

// Through the window: region, city and street from the classifier; the
// index follows the city, then the street.
void TestKladr::windowPicksFromTheClassifier()
{
    Fixture f;
    QVERIFY2(f.ok, qPrintable(f.built + f.k.error()));
    kladr_vvod w(f.s);
    w.setClassifier(&f.k);
    // The starting text holds an index, a region name that fits two regions, and house 1. The
    // house is never touched below and has to come back in the final text.
    w.setText(QStringLiteral("111111,Моск,,,,,1,,"));
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.classifierState()->isVisible());
    QCOMPARE(w.field(kladr::Region)->text(), QStringLiteral("Моск"));
    // The same picker object serves every level, so this pointer is used for all the picks below.
    Kladr222* p = w.picker();

    // the regions, the field's beginning matching two of them
    onShow(p, [&] {
        QCOMPARE(p->windowTitle(), QStringLiteral("Выбор значения из КЛАДР"));
        QCOMPARE(column(p->model()), (QStringList{"Москва", "Московская", "Тверская"}));
        QCOMPARE(p->focusWidget(), static_cast<QWidget*>(p->searchField()));
        press(p, "cancel");
    });
    // The click runs the picker, and the checks queued by onShow happen inside this call. The
    // lines after it see the result of the closed picker.
    press(&w, "pick_region");
    QVERIFY(!p->chosen());
    QCOMPARE(w.field(kladr::Region)->text(), QStringLiteral("Моск"));
    // so the region code is 0, and the district list is empty with the reason shown
    onShow(p, [&] {
        QCOMPARE(p->model()->rowCount(), 0);
        QVERIFY(p->reason()->isVisible());
        QVERIFY(p->reason()->text().contains(QStringLiteral("Регион не найден")));
        // With no row to take, "ok" leaves the picker open, so it has to be cancelled for the test
        // to go on.
        press(p, "ok"); // nothing to take
        QVERIFY(p->isVisible());
        press(p, "cancel");
    });
    press(&w, "pick_rayon");
    // choosing the region: typing filters at each key
    onShow(p, [&] {
        typeText(p->searchField(), QStringLiteral("тве"));
        QCOMPARE(column(p->model()), QStringList{"Тверская"});
        QVERIFY(!p->reason()->isVisible());
        p->view()->setFocus();
        QTest::keyClick(p->view(), Qt::Key_Return);
    });
    press(&w, "pick_region");
    QCOMPARE(w.field(kladr::Region)->text(), QStringLiteral("Тверская"));
    QCOMPARE(w.field(kladr::Index)->text(), QStringLiteral("111111")); // regions carry no index

    // the city straight in the region; its index replaces the typed one
    onShow(p, [&] {
        // The district field is still empty, so the list holds only the cities directly under the
        // chosen region.
        QCOMPARE(column(p->model()), QStringList{"Тверь"});
        QCOMPARE(column(p->model(), 1), QStringList{"170000"});
        emit p->view()->doubleClicked(p->model()->index(0, 0));
    });
    press(&w, "pick_gorod");
    QCOMPARE(w.field(kladr::City)->text(), QStringLiteral("Тверь"));
    QCOMPARE(w.field(kladr::Index)->text(), QStringLiteral("170000"));

    // the street: positioned on the field's name, its own index replaces the city's
    w.field(kladr::Street)->setText(QStringLiteral("СОВЕТСКАЯ"));
    onShow(p, [&] {
        QCOMPARE(p->model()->rowCount(), 3);
        // The rows are Садовый пер, Советская and Трехсвятская, so row 1 is the street typed in
        // capitals: the position is found regardless of case.
        QCOMPARE(p->view()->currentIndex().row(), 1);
        press(p, "ok");
    });
    press(&w, "pick_ulica");
    QCOMPARE(w.field(kladr::Street)->text(), QStringLiteral("Советская"));
    QCOMPARE(w.field(kladr::Index)->text(), QStringLiteral("170100"));
    // a street without an index keeps the index there is
    onShow(p, [&] {
        // Row 0 is Садовый пер, which has no index; 170100 from the street picked before must
        // survive.
        p->view()->setCurrentIndex(p->model()->index(0, 0));
        press(p, "ok");
    });
    press(&w, "pick_ulica");
    QCOMPARE(w.field(kladr::Street)->text(), QStringLiteral("Садовый пер"));
    QCOMPARE(w.field(kladr::Index)->text(), QStringLiteral("170100"));

    typeText(w.field(kladr::Flat), QStringLiteral(" 17 "));
    press(&w, "ok");
    QVERIFY(w.chosen());
    // The result joins picked names, the house from the starting text and the flat with its blanks
    // trimmed; the unused parts keep their commas.
    QCOMPARE(w.text(), QStringLiteral("170100,Тверская,,Тверь,,Садовый пер,1,,17"));
    QVERIFY(f.ui.messages.isEmpty());
    // the main database was not touched
    QVERIFY(!f.s.inTransaction());

    // "Отмена" hands nothing back
    w.setText(QStringLiteral("1,2"));
    w.open();
    w.field(kladr::House)->setText(QStringLiteral("9"));
    press(&w, "cancel");
    // chosen() was true after the earlier "ok", so this also shows that the old answer does not
    // outlast a new showing.
    QVERIFY(!w.chosen());
}

// No classifier: every part is typed, and both windows say why the lists are empty.
void TestKladr::windowWithoutClassifier()
{
    Fixture f;
    QVERIFY(f.built.isEmpty());
    kladr::Classifier none;
    // The path names a file that does not exist, and the embedded engine is asked for even when a
    // server is running, so opening fails in both setups.
    db::ConnectParams p = ClassifierParams(f.wd.file(QStringLiteral("missing.fdb")), QStringLiteral("embedded"));
    none.setSource([p] { return p; });
    kladr_vvod w(f.s);
    w.setClassifier(&none);
    w.setText(QString());
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.classifierState()->isVisible());
    QVERIFY(w.classifierState()->text().startsWith(QStringLiteral("Классификатор адресов КЛАДР недоступен: ")));
    onShow(w.picker(), [&] {
        QCOMPARE(w.picker()->model()->rowCount(), 0);
        QVERIFY(w.picker()->reason()->isVisible());
        // The picker repeats the address window's own text, so the user reads one and the same
        // reason in both places.
        QCOMPARE(w.picker()->reason()->text(), w.classifierState()->text());
        press(w.picker(), "cancel");
    });
    press(&w, "pick_region");
    QVERIFY(f.ui.messages.isEmpty());
    // The object names stand in the order of the stored parts, so position i here matches
    // typed.at(i) below.
    const char* keys[] = {"index", "region", "rayon", "gorod", "npunkt", "ulica", "dom", "korpus", "kv"};
    const QStringList typed{"170100", "тверская", "", "тверь", "", "советская", "5", "", "3"};
    for (int i = 0; i < 9; ++i) typeText(w.findChild<QLineEdit*>(QString::fromLatin1(keys[i])), typed.at(i));
    press(&w, "ok");
    QVERIFY(w.chosen());
    QCOMPARE(w.text(), QStringLiteral("170100,Тверская,,Тверь,,Советская,5,,3"));
    // all empty: an empty address
    w.setText(QStringLiteral(",,,,,,,,"));
    w.open();
    press(&w, "ok");
    QVERIFY(w.chosen());
    QCOMPARE(w.text(), QString());
}

void TestKladr::windowRefusesWhatCannotBeStored()
{
    Fixture f;
    QVERIFY(f.built.isEmpty());
    kladr_vvod w(f.s);
    kladr::Classifier none;
    w.setClassifier(&none);
    w.setText(QStringLiteral("old"));
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Three names of 90 letters and eight commas make 278 characters, over the limit of 250.
    // Clearing the city later leaves 188, which is accepted.
    for (Part part : {kladr::Region, kladr::District, kladr::City})
        w.field(part)->setText(QString(90, u'а'));
    press(&w, "ok");
    QVERIFY(w.isVisible());
    QVERIFY(!w.chosen());
    QCOMPARE(f.ui.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Адрес длиннее 250 символов, сократите его")});
    // A refused "ok" leaves the text as it was set, so the caller cannot receive an address that
    // does not fit.
    QCOMPARE(w.text(), QStringLiteral("old"));
    w.field(kladr::City)->clear();
    press(&w, "ok");
    QVERIFY(w.chosen());
}

// The program's classifier is on the server the login connected to, by the
// alias; before a login there is none to reach, and it goes with the main window.
void TestKladr::programClassifierFollowsTheLogin()
{
    Fixture f;
    QVERIFY(f.built.isEmpty());
    {
        // The main window lives in an inner block, so the check after the block sees the state
        // once it is destroyed. The address window is declared later and therefore goes first.
        tskfb main(f.s);
        kladr::Classifier* k = personnel::InstallKladr(main, f.s);
        QCOMPARE(kladr::programClassifier(), k);
        // The fixture reset the login state and no login followed, so no server is known and
        // opening fails with a message of its own.
        QVERIFY(!k->open());
        QCOMPARE(k->error(), QStringLiteral("не указан сервер классификатора"));
        // the address window uses it unless given another
        kladr_vvod w(f.s);
        w.open();
        QVERIFY(w.classifierState()->text().contains(QStringLiteral("не указан сервер классификатора")));
        w.reject();
    }
    // The pointer has to be cleared together with the main window; otherwise a later address
    // window would use a destroyed classifier.
    QCOMPARE(kladr::programClassifier(), nullptr);
}

// Supplies main() with an application object. The generated include after it is needed because the
// class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestKladr)
#include "test_kladr.moc"
