// Contracts and their tariff history: each change of a contract's tariffs
// logged once (a save without a change logs nothing, two edits in one card
// log two rows, a cancelled card none), the contract window's refusals and
// its division chosen at once, the tariff change that logs nothing, the
// history window, the read-only contract list and the read-only levels.

#include "core/db/access.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/common/numberedit.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "personnel/contracts/contracts.h"
#include "personnel/ui/dog.h"
#include "personnel/ui/filter_kandid.h"
#include "personnel/ui/vyborPod.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/catalogue/modal_script.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

using namespace testing;
namespace dc = personnel::contracts;

namespace {

// Builds the world one test works in: a database in a working directory, level 1 in the global
// login state, and one employee with an employer, an outlet and two divisions. A constructor can't
// stop the test that creates it, so the result of opening goes into ok and a test checks it before
// touching the session. Members are destroyed in reverse order, so the session goes before the
// directory that holds its file.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    bool ok = false;
    double kart = 0, pod1 = 0, pod2 = 0;
    Fixture()
    {
        // Login state is global to the process. It is reset here and again in the destructor, so a
        // level set by one test, such as 4 or 5 in readOnlyLevels, does not reach the next.
        login::state() = login::LoginState();
        login::state().level = 1;
        ok = openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok;
        if (!ok) return;
        kart = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, fio2) values (?, 'Тарифов', 'ТАРИФОВ')"), {kart});
        const double org = s.GenId(QStringLiteral("org")), tt = s.GenId(QStringLiteral("tt"));
        s.exec(QStringLiteral("insert into org (id, name, name2) values (?, 'ООО Ромашка', 'ООО РОМАШКА')"), {org});
        s.exec(QStringLiteral("insert into tt (id, idorg, name, name2) values (?, ?, 'Магазин', 'МАГАЗИН')"), {tt, org});
        pod1 = s.GenId(QStringLiteral("pod"));
        pod2 = s.GenId(QStringLiteral("pod"));
        s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, ?, 'Касса', 'КАССА')"), {pod1, tt});
        s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, ?, 'Склад', 'СКЛАД')"), {pod2, tt});
        // The base rows are committed so that a Rollback in a test takes back the test's own work
        // and not the employee or the divisions.
        s.PCommit();
    }
    ~Fixture() { login::state() = login::LoginState(); }
    // Returns the id of a contract in the first division with the given tariffs. They are put in
    // by plain SQL and not through WriteDog, so the starting values leave no history row and the
    // counts in the tests start from zero. There is no commit here: a test that rolls back later
    // must commit first, or it may lose the contract itself.
    double contract(const dc::Tariffs& t, const QDate& dat = QDate(2023, 3, 1))
    {
        const double id = dc::AddDog(s, kart, pod1);
        s.exec(QStringLiteral("update dog set dat = ?, tarif = ?, tarif2 = ?, tarif3 = ?, norma4 = ?, num = 'Д-1', "
                              "doljn = 'Кассир' where id = ?"),
               {dat, t.tarif, t.tarif2, t.tarif3, t.norma4, id});
        return id;
    }
    int count(const QString& sql, const QVariantList& p = {}) { return int(db::Num(s.scalar(sql, p))); }
    int historyRows(double iddog)
    {
        return count(QStringLiteral("select count(*) from history where iddog = ?"), {iddog});
    }
};

// One press of "Ok !" in the contract window after setting the four tariffs.
void EditTariffs(dog& w, const dc::Tariffs& t)
{
    // The script must be filled before exec(), because exec() blocks until the window closes and
    // the steps run inside it. All four fields are set on each call, so the arguments are the full
    // new state and not a difference.
    ModalScript script;
    script.then<dog>([&](dog* win) {
        win->tarif()->setValue(t.tarif);
        win->tarif2()->setValue(t.tarif2);
        win->tarif3()->setValue(t.tarif3);
        win->norma4()->setValue(t.norma4);
        ModalScript::click(win, "ok");
    });
    w.exec();
    // A failed QVERIFY returns from this helper alone. The failure is recorded, but the calling
    // test goes on to its next line.
    QVERIFY(script.done());
    QVERIFY(w.saved());
}

using Row = QList<double>; // before (4), after (4)

// Flattens history rows into plain numbers so that a whole history can be compared with a literal
// in one QCOMPARE. The row's id and date are dropped, and tests that care about the date check it
// separately.
QList<Row> Rows(const QList<dc::HistoryRow>& rows)
{
    QList<Row> out;
    for (const dc::HistoryRow& r : rows)
        out << Row{r.before.tarif, r.before.tarif2, r.before.tarif3, r.before.norma4,
                   r.after.tarif, r.after.tarif2, r.after.tarif3, r.after.norma4};
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Tests share no members: each one that needs a database builds its own
// Fixture, so they don't depend on the order they run in.
class TestContracts : public QObject {
    Q_OBJECT
private slots:
    void editedThreeTimes();
    void changeDetection_data();
    void changeDetection();
    void cancelledCardLeavesNoHistory();
    void startDateAndDivisionRefusals();
    void divisionStaysAfterCancel();
    void tariffChangeLogsNothing();
    void historyWindow();
    void contractList();
    void readOnlyLevels_data();
    void readOnlyLevels();
};

void TestContracts::editedThreeTimes()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.contract({30000, 168, 0, 0});
    // Without this commit the Rollback further down could remove the contract along with whatever
    // the window had failed to commit.
    f.s.PCommit();
    dog w(f.s);
    w.setId(id);
    // three savings through the window, each committed on its own
    EditTariffs(w, {32000, 168, 0, 0});
    EditTariffs(w, {32000, 168, 2500.5, 40});
    // unchanged: no row
    EditTariffs(w, {32000, 168, 2500.5, 40});
    EditTariffs(w, {35000.255, 176, 2500.5, 40}); // kept to two decimals, as stored
    f.s.Rollback(); // nothing left pending: everything above was committed
    // Four presses of "Ok !" give three rows, oldest first, and the "after" half of one row is the
    // "before" half of the next. The typed 35000.255 must appear as 35000.26 both in the history
    // and in the contract.
    const QList<dc::HistoryRow> rows = dc::ZaprosHistory(f.s, id);
    QCOMPARE(Rows(rows), (QList<Row>{
                             {30000, 168, 0, 0, 32000, 168, 0, 0},
                             {32000, 168, 0, 0, 32000, 168, 2500.5, 40},
                             {32000, 168, 2500.5, 40, 35000.26, 176, 2500.5, 40},
                         }));
    // Savings made through the window carry today's date. The tests that call WriteDog directly
    // pass a date of their own.
    for (const dc::HistoryRow& r : rows) QCOMPARE(r.dat, QDate::currentDate());
    const dc::Contract c = dc::ReadDog(f.s, id);
    QCOMPARE(c.tariffs.tarif, 35000.26);
    QCOMPARE(c.tariffs.tarif2, 176.0);
    // the other fields survive the savings
    QCOMPARE(c.num, QStringLiteral("Д-1"));
    QCOMPARE(c.doljn, QStringLiteral("Кассир"));
    QCOMPARE(c.dat, QDate(2023, 3, 1));
}

void TestContracts::changeDetection_data()
{
    // The values in each row below are streamed in the order of these columns, so a new column has
    // to be added to all the rows at the same place.
    QTest::addColumn<double>("tarif");
    QTest::addColumn<double>("tarif2");
    QTest::addColumn<double>("tarif3");
    QTest::addColumn<double>("norma4");
    QTest::addColumn<bool>("logged");
    // stored: 100 for 8 hours, service 10 for 4 hours
    QTest::newRow("nothing") << 100.0 << 8.0 << 10.0 << 4.0 << false;
    // 100.001 becomes 100.00 at two decimals, equal to the stored tariff, so it must not count as
    // a change.
    QTest::newRow("below a kopeck") << 100.001 << 8.0 << 10.0 << 4.0 << false;
    QTest::newRow("tariff") << 101.0 << 8.0 << 10.0 << 4.0 << true;
    QTest::newRow("its hours") << 100.0 << 7.5 << 10.0 << 4.0 << true;
    QTest::newRow("service rate") << 100.0 << 8.0 << 0.0 << 4.0 << true;
    // The four numbers count separately: here the service rate stays 10 and just its hours go from
    // 4 to 5, which is enough for a row.
    QTest::newRow("service hours only") << 100.0 << 8.0 << 10.0 << 5.0 << true;
}

void TestContracts::changeDetection()
{
    QFETCH(double, tarif);
    QFETCH(double, tarif2);
    QFETCH(double, tarif3);
    QFETCH(double, norma4);
    QFETCH(bool, logged);
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.contract({100, 8, 10, 4});
    dc::Contract c = dc::ReadDog(f.s, id);
    c.tariffs = {tarif, tarif2, tarif3, norma4};
    // The number changes in all the cases, also where the tariffs don't. This shows that WriteDog
    // still saves the contract when it logs nothing, and that it trims the spaces around the
    // number.
    c.num = QStringLiteral(" Д-2 ");
    // WriteDog's return value tells whether a history row was added, and the count on the next
    // line checks that answer against the table.
    QCOMPARE(dc::WriteDog(f.s, c, QDate(2024, 5, 6)), logged);
    QCOMPARE(f.historyRows(id), logged ? 1 : 0);
    QCOMPARE(dc::ReadDog(f.s, id).num, QStringLiteral("Д-2"));
    // The date given to WriteDog becomes the date of the history row.
    if (logged) QCOMPARE(dc::ZaprosHistory(f.s, id).first().dat, QDate(2024, 5, 6));
}

void TestContracts::cancelledCardLeavesNoHistory()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.contract({30000, 168, 0, 0});
    f.s.PCommit();
    dog w(f.s);
    w.setId(id);
    // the card cancelled after a change and its undoing: no history, tariffs as before
    {
        // With a unit open around it, the window's saving joins the card's transaction. In
        // editedThreeTimes there is no such unit, and the same saving is committed at once.
        db::Unit card(f.s);
        EditTariffs(w, {31000, 168, 0, 0});
        EditTariffs(w, {30000, 168, 0, 0});
        // both changes are in the card's unit, each once
        QCOMPARE(f.historyRows(id), 2);
        // One rollback must take back both savings, the history rows together with the tariffs,
        // although the window itself reported them as saved.
        f.s.Rollback();
    }
    QCOMPARE(f.historyRows(id), 0);
    // The final tariff equals the starting one even without the rollback, since the second edit
    // restored 30000. The proof that the card was cancelled is the zero count above.
    QCOMPARE(dc::ReadDog(f.s, id).tariffs.tarif, 30000.0);
    // the same card kept: the two rows, in order, and nothing more
    {
        db::Unit card(f.s);
        EditTariffs(w, {31000, 168, 0, 0});
        EditTariffs(w, {30000, 168, 0, 0});
        f.s.PCommit();
    }
    // Going to 31000 and back to 30000 stays as two rows; they are not merged or dropped because
    // the end equals the start. Both are made on the same day, so the date alone could not put
    // them in this order.
    QCOMPARE(Rows(dc::ZaprosHistory(f.s, id)), (QList<Row>{{30000, 168, 0, 0, 31000, 168, 0, 0},
                                                          {31000, 168, 0, 0, 30000, 168, 0, 0}}));
    // the contract window cancelled inside a card: nothing logged
    {
        db::Unit card(f.s);
        ModalScript script;
        script.then<dog>([&](dog* win) {
            win->tarif()->setValue(99999);
            ModalScript::click(win, "cancel");
        });
        w.exec();
        QVERIFY(script.done());
        QVERIFY(!w.saved());
        f.s.PCommit();
    }
    // The count stays at the two rows of the kept card, although the card around the cancelled
    // window was committed.
    QCOMPARE(f.historyRows(id), 2);
    QCOMPARE(dc::ReadDog(f.s, id).tariffs.tarif, 30000.0);
}

void TestContracts::startDateAndDivisionRefusals()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.contract({100, 8, 0, 0}, QDate(2023, 3, 1));
    f.s.PCommit();
    dog w(f.s);
    w.setId(id);
    ModalScript script;
    script.then<dog>([&](dog* win) {
        QCOMPARE(win->place()->text(), QStringLiteral("ООО Ромашка/Магазин/Касса"));
        QCOMPARE(win->num()->text(), QStringLiteral("Д-1"));
        win->tarif()->setValue(200);
        // The earliest start date accepted is 1 January 2000. The day before keeps the window open
        // without a message, and the day itself lets it close.
        personnel::SetDate(win->dat(), QDate(1999, 12, 31));
        ModalScript::click(win, "ok");
        QVERIFY(win->isVisible());
        QVERIFY(f.ui.messages.isEmpty());
        personnel::SetDate(win->dat(), QDate(2000, 1, 1));
        ModalScript::click(win, "ok");
    });
    w.exec();
    QVERIFY(script.done());
    QCOMPARE(dc::ReadDog(f.s, id).dat, QDate(2000, 1, 1));
    // The tariff 200 typed before the refusal stays in the field and is saved by the second press.
    // One row in all means that the refused press logged nothing.
    QCOMPARE(f.historyRows(id), 1);
    // the logic refuses what the window refuses
    dc::Contract c = dc::ReadDog(f.s, id);
    c.dat = QDate(1999, 12, 31);
    // The limits hold in WriteDog too, so a caller that bypasses the window gets a db::Error. The
    // second case uses a valid date so that the zero division is the one reason left for refusing.
    QVERIFY_THROWS_EXCEPTION(db::Error, dc::WriteDog(f.s, c));
    c.dat = QDate(2001, 1, 1);
    c.idpod = 0;
    QVERIFY_THROWS_EXCEPTION(db::Error, dc::WriteDog(f.s, c));

    // no division: the warning, then the picker; cancelled, nothing is written
    f.s.exec(QStringLiteral("update dog set idpod = 0 where id = ?"), {id});
    f.s.PCommit();
    ModalScript again;
    again.then<dog>([&](dog* win) {
        win->tarif()->setValue(300);
        ModalScript::click(win, "ok");
        QVERIFY(win->isVisible());
        ModalScript::click(win, "cancel");
    });
    again.then<vyborPod>([](vyborPod* p) { p->reject(); });
    w.exec();
    QVERIFY(again.done());
    QCOMPARE(f.ui.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("Не выбран Работодатель/Торговая точка (филиал)/Подразделение")});
    // Anything uncommitted is dropped before reading, so the values below are the committed ones:
    // 200 from the first half of the test, not the 300 typed before the cancel.
    f.s.Rollback();
    QCOMPARE(dc::ReadDog(f.s, id).tariffs.tarif, 200.0);
    QCOMPARE(f.historyRows(id), 1);
}

void TestContracts::divisionStaysAfterCancel()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.contract({100, 8, 0, 0});
    f.s.PCommit();
    dog w(f.s);
    w.setId(id);
    ModalScript script;
    script.then<dog>([&](dog* win) {
        // The picker opens and closes inside this click. The second step of the script therefore
        // runs while this first one is still waiting, and the new place can be checked on the very
        // next line.
        ModalScript::click(win, "choosePlace");
        QCOMPARE(win->place()->text(), QStringLiteral("ООО Ромашка/Магазин/Склад"));
        win->tarif()->setValue(500);
        ModalScript::click(win, "cancel");
    });
    script.then<vyborPod>([](vyborPod* p) {
        p->searchField()->setText(QStringLiteral("склад"));
        // The search is run explicitly after the text is set. The lower-case text has to find
        // "Склад" and leave out "Касса", so that ok() takes the second division.
        p->Zapros();
        p->ok();
    });
    w.exec();
    QVERIFY(script.done());
    f.s.Rollback(); // the window committed the division by itself
    const dc::Contract c = dc::ReadDog(f.s, id);
    // Choosing a division and editing the card are saved apart: the division survives the window's
    // cancel, while the tariff 500 typed after it is lost. A new division is no tariff change, so
    // the history stays empty.
    QCOMPARE(c.idpod, f.pod2);
    QCOMPARE(c.tariffs.tarif, 100.0);
    QCOMPARE(f.historyRows(id), 0);
    // a division deleted meanwhile cannot be chosen
    QVERIFY_THROWS_EXCEPTION(db::Error, dc::SetDivision(f.s, id, 987654));
    // The refused id must leave the earlier choice in place and not clear it.
    QCOMPARE(dc::ReadDog(f.s, id).idpod, f.pod2);
}

void TestContracts::tariffChangeLogsNothing()
{
    Fixture f;
    QVERIFY(f.ok);
    const double first = f.contract({100, 8, 10, 4});
    // A tariff change is a new contract record made from an existing one. Employee, division,
    // number and position are carried over, ttype is 1, and the four tariffs start at zero to be
    // filled in later. Going from 100 to 0 is not logged, because no existing contract was edited.
    const double change = dc::AddTariffChange(f.s, first);
    QVERIFY(change > first);
    const dc::Contract c = dc::ReadDog(f.s, change);
    QCOMPARE(c.ttype, 1);
    QVERIFY(c.vyvod);
    QCOMPARE(c.idkart, f.kart);
    QCOMPARE(c.idpod, f.pod1);
    QCOMPARE(c.num, QStringLiteral("Д-1"));
    QCOMPARE(c.doljn, QStringLiteral("Кассир"));
    QCOMPARE(c.tariffs, (dc::Tariffs{0, 0, 0, 0}));
    QCOMPARE(f.count(QStringLiteral("select count(*) from history")), 0);
    // An unknown source contract gives 0 and no exception, unlike SetDivision, which throws for an
    // unknown division. Callers have to check the returned id.
    QCOMPARE(dc::AddTariffChange(f.s, 123456789), 0.0);
}

void TestContracts::historyWindow()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.contract({1234.5, 8, 0, 0});
    dc::Contract c = dc::ReadDog(f.s, id);
    c.tariffs = {2000, 7.5, 150, 40};
    // The same c is written twice, so the second row starts from 2000 and not from 1234.5. The two
    // dates differ, which lets the end of the test tell which row was deleted.
    dc::WriteDog(f.s, c, QDate(2024, 2, 29));
    c.tariffs = {2100, 7.5, 150, 40};
    dc::WriteDog(f.s, c, QDate(2024, 3, 1));
    f.s.PCommit();
    history w(f.s);
    w.setId(id);
    ModalScript script;
    script.then<history>([&](history* win) {
        QStandardItemModel* m = win->model();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Тариф руб"));
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("29.02.2024"));
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("было"));
        QCOMPARE(m->index(0, 1).data(grid::SecondLineRole).toString(), QStringLiteral("стало"));
        // Thousands are separated by a no-break space, which looks like an ordinary one in a
        // failure message but does not compare equal to it.
        const QString nb = QString(QChar(0x00A0));
        // A cell joins a rate with its hours, the old pair on the first line and the new pair on
        // the second: 1234.5 for 8 hours, then 2000 for 7.5. The next column does the same for the
        // service rate and its hours. Money has two decimals here, while hours drop trailing
        // zeros.
        QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("1") + nb + QStringLiteral("234,50/8ч."));
        QCOMPARE(m->index(0, 2).data(grid::SecondLineRole).toString(), QStringLiteral("2") + nb + QStringLiteral("000,00/7,5ч."));
        QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("0,00/0ч."));
        QCOMPARE(m->index(0, 3).data(grid::SecondLineRole).toString(), QStringLiteral("150,00/40ч."));
        // delete: No keeps the row, Yes deletes the current one
        f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), false);
        // The answer has to be queued before the click, since the question is asked while the
        // click is being handled.
        ModalScript::click(win, "delete");
        QCOMPARE(m->rowCount(), 2);
        f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
        ModalScript::click(win, "delete");
        QCOMPARE(m->rowCount(), 1);
        ModalScript::click(win, "ok");
    });
    w.exec();
    QVERIFY(script.done());
    QVERIFY(f.ui.scriptDone());
    // The window commits its deletion by itself. If it did not, this rollback would bring the
    // February row back and the count would be 2.
    f.s.Rollback();
    const QList<dc::HistoryRow> left = dc::ZaprosHistory(f.s, id);
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].dat, QDate(2024, 3, 1));
}

void TestContracts::contractList()
{
    Fixture f;
    QVERIFY(f.ok);
    const double older = f.contract({100, 8, 0, 0}, QDate(2021, 1, 1));
    const double newer = f.contract({120.5, 8, 15, 4}, QDate(2023, 6, 1));
    // An end date of 1 January 1999 stands for "no end": EffectiveEnd turns it into a null date,
    // and the list shows an empty second line in the dates column. A real date such as 31 May 2024
    // passes through unchanged.
    f.s.exec(QStringLiteral("update dog set tvyvod = 0, tclose = 1, datend = ? where id = ?"), {QDate(1999, 1, 1), older});
    f.s.exec(QStringLiteral("update dog set ttype = 1, datend = ? where id = ?"), {QDate(2024, 5, 31), newer});
    // another employee's contract stays out
    f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat) values (?, 0, ?, ?)"),
             {f.s.GenId(QStringLiteral("dog")), f.pod1, QDate(2024, 1, 1)});
    f.s.PCommit();
    // Both branches are checked directly here, before the same dates are read through the window's
    // cells.
    QCOMPARE(dc::EffectiveEnd(QDate(1999, 1, 1)), QDate());
    QCOMPARE(dc::EffectiveEnd(QDate(2024, 5, 31)), QDate(2024, 5, 31));

    dog_spis w(f.s);
    // This window takes the employee's id, unlike the contract and history windows, which take a
    // contract's id.
    w.setId(f.kart);
    ModalScript script;
    script.then<dog_spis>([&](dog_spis* win) {
        QStandardItemModel* m = win->model();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(win->windowTitle(), QStringLiteral("Список договоров с тарифами"));
        // newest first
        QCOMPARE(m->index(0, dc::ColDates).data().toString(), QStringLiteral("01.06.2023"));
        QCOMPARE(m->index(0, dc::ColDates).data(grid::SecondLineRole).toString(), QStringLiteral("31.05.2024"));
        QCOMPARE(m->index(0, dc::ColDoljn).data().toString(), QStringLiteral("Кассир"));
        // The mark after the number shows tvyvod. The fixture never sets that field, so [+] here
        // is what AddDog left, and the older contract shows [-] after the update above.
        QCOMPARE(m->index(0, dc::ColDoljn).data(grid::SecondLineRole).toString(), QStringLiteral("Д-1 [+]"));
        QCOMPARE(m->index(0, dc::ColPlace).data().toString(), QStringLiteral("ООО Ромашка"));
        QCOMPARE(m->index(0, dc::ColPlace).data(grid::SecondLineRole).toString(), QStringLiteral("Магазин/Касса"));
        // Rates in this list drop trailing zeros, so 120.5 is shown as 120,5, while the history
        // window would show 120,50.
        QCOMPARE(m->index(0, dc::ColTariff).data().toString(), QStringLiteral("120,5р./8ч."));
        QCOMPARE(m->index(0, dc::ColTariff).data(grid::SecondLineRole).toString(), QStringLiteral("15р./4ч."));
        QCOMPARE(m->index(0, dc::ColType).data().toString(), QStringLiteral("изм."));
        QCOMPARE(m->index(0, dc::ColClosed).data().toString(), QString());
        QCOMPARE(m->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
        // the older: open-ended, closed, not in the timesheet, no service line
        QCOMPARE(m->index(1, dc::ColDates).data(grid::SecondLineRole).toString(), QString());
        QCOMPARE(m->index(1, dc::ColDoljn).data(grid::SecondLineRole).toString(), QStringLiteral("Д-1 [-]"));
        // With both the service rate and its hours at zero the second line is empty, not a pair of
        // zeros.
        QCOMPARE(m->index(1, dc::ColTariff).data(grid::SecondLineRole).toString(), QString());
        QCOMPARE(m->index(1, dc::ColClosed).data().toString(), QStringLiteral("[+]"));
        QCOMPARE(m->index(1, dc::ColType).data().toString(), QStringLiteral("осн."));
        QCOMPARE(m->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::darkGreen));
        // it only shows: no button writes
        for (QPushButton* b : win->findChildren<QPushButton*>()) QFAIL(qPrintable(b->objectName()));
        // With no buttons to press, the step closes the window itself; otherwise exec() would not
        // return.
        win->reject();
    });
    w.exec();
    QVERIFY(script.done());
}

void TestContracts::readOnlyLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("4") << 4;
    QTest::newRow("5") << 5;
}

void TestContracts::readOnlyLevels()
{
    QFETCH(int, level);
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.contract({100, 8, 0, 0});
    dc::Contract c = dc::ReadDog(f.s, id);
    c.tariffs.tarif = 150;
    // The contract and its one history row are written while the level is still 1 and the session
    // can write. After the switch below this would be refused.
    dc::WriteDog(f.s, c, QDate(2024, 1, 1));
    f.s.PCommit();
    // Two separate settings are switched: the level in the login state and the read-only mode of
    // the session. The first half of the test looks at the windows, the second at the session's
    // own refusal.
    login::state().level = level;
    db::SetReadOnly(f.s, true);
    dog w(f.s);
    w.setId(id);
    ModalScript script;
    script.then<dog>([&](dog* win) {
        QVERIFY(!win->tarif()->isEnabled());
        QVERIFY(!win->num()->isEnabled());
        // isVisibleTo asks whether the button itself is hidden relative to its window, so the
        // answer does not depend on the window being on screen.
        QVERIFY(!ModalScript::button(win, "ok")->isVisibleTo(win));
        QVERIFY(!ModalScript::button(win, "choosePlace")->isVisibleTo(win));
        QVERIFY(!ModalScript::button(win, "choosePosition")->isVisibleTo(win));
        // every path tried all the same
        win->tarif()->setValue(999);
        // The slots are called directly because hidden buttons can't be pressed by a user.
        // Likewise setValue works from code on a disabled field, so 999 really is in the window
        // when ok() runs. The window must close and the stored tariff must stay 150, as checked at
        // the end.
        win->chooseDivision();
        win->choosePosition();
        ui::Guarded([&] { win->ok(); });
        QVERIFY(!win->isVisible());
    });
    w.exec();
    QVERIFY(script.done());
    ModalScript hist;
    hist.then<history>([&](history* win) {
        // Reading stays allowed: the history row is still listed and just the delete button is
        // gone.
        QCOMPARE(win->model()->rowCount(), 1);
        QVERIFY(!ModalScript::button(win, "delete")->isVisibleTo(win));
        // No answer is queued for a question here. The check of f.ui.unanswered at the end
        // confirms that none was left without one.
        win->deleteRow();
        win->ok();
    });
    w.historyWindow()->setId(id);
    w.historyWindow()->exec();
    QVERIFY(hist.done());
    // the routines are refused by the session itself
    c.tariffs.tarif = 777;
    // RunAction hands back the error as text, so comparing it with WriteRefusedText shows that the
    // call failed for being read-only and not for some other reason. The arguments are otherwise
    // valid, for example pod2 is an existing division.
    QCOMPARE(db::RunAction([&] { dc::WriteDog(f.s, c); }), db::WriteRefusedText());
    QCOMPARE(db::RunAction([&] { dc::SetDivision(f.s, id, f.pod2); }), db::WriteRefusedText());
    QCOMPARE(db::RunAction([&] { dc::AddDog(f.s, f.kart, f.pod1); }), db::WriteRefusedText());
    QCOMPARE(db::RunAction([&] { dc::DeleteHistory(f.s, dc::ZaprosHistory(f.s, id)[0].id); }), db::WriteRefusedText());
    f.s.Rollback();
    // The login state and the session are put back to writable before the final reading, which
    // must find 150 and neither 999 from the window nor 777 from the direct call.
    login::state().level = 1;
    db::SetReadOnly(f.s, false);
    const dc::Contract back = dc::ReadDog(f.s, id);
    QCOMPARE(back.tariffs.tarif, 150.0);
    QCOMPARE(back.idpod, f.pod1);
    QCOMPARE(f.historyRows(id), 1);
    QVERIFY(f.ui.unanswered.isEmpty());
}

// QTEST_MAIN supplies main() with an application object, which the widgets need. The class with
// Q_OBJECT is defined in this .cpp file, so its moc output has to be included at the end.
QTEST_MAIN(TestContracts)
#include "test_contracts.moc"
