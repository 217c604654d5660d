// Vacation entitlement: the days not used from one computation (service
// days counted inclusively, leap days included, excluded periods counted
// only inside the service, a dismissed employee's service ending on the
// dismissal), an employee's known history with exact figures, the vacation
// and period windows, and the read-only levels.

#include "core/common/numberedit.h"
#include "core/db/access.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/ui/controls.h"
#include "personnel/ui/filter_kandid.h"
#include "personnel/ui/otpusk.h"
#include "personnel/vacations/vacations.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/catalogue/modal_script.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

using namespace testing;
namespace vac = personnel::vacations;

namespace {

// One card in a fresh working directory. The members are destroyed in reverse order, so the
// session goes before the directory that holds its database. The login state is global and is
// reset at both ends, so a level set by one test does not reach the next even when a check fails
// midway.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    bool ok = false;
    double kart = 0;
    Fixture()
    {
        login::state() = login::LoginState();
        login::state().level = 1;
        // The same tests run against a server when one is running and against the embedded engine
        // otherwise.
        ok = openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok;
        // Leaves kart at 0 when the database does not open; the tests check ok before they use it.
        if (!ok) return;
        kart = s.GenId(QStringLiteral("kart"));
        // The card gets no yearly days and no start of service; the windows receive the start
        // through setInput.
        s.exec(QStringLiteral("insert into kart (id, fam, fio2) values (?, 'Отпускова', 'ОТПУСКОВА')"), {kart});
        s.PCommit();
    }
    ~Fixture() { login::state() = login::LoginState(); }
    // Adds an empty period of the given kind, then fills it through ReadPeriod and WritePeriod, so
    // the row passes the logic's own checks. The commit is left to the caller.
    double period(int typer, const QDate& d1, const QDate& d2, const QString& note = {}, const QString& order = {},
                  const QDate& dorder = {}, double summa = 0)
    {
        const double id = vac::AddPeriod(s, kart, typer);
        vac::Period p = vac::ReadPeriod(s, id);
        p.d1 = d1;
        p.d2 = d2;
        p.note = note;
        p.nprikaz = order;
        p.dprikaz = dorder;
        p.summa = summa;
        vac::WritePeriod(s, p);
        return id;
    }
    // Counts the card's periods of both kinds together.
    int periods() { return int(db::Num(s.scalar(QStringLiteral("select count(*) from otpusk where idkart = ?"), {kart}))); }
};

QDate D(int d, int m, int y)
{
    return QDate(y, m, d);
}

// A period in memory alone, for calculations that need no database. It never passes WritePeriod,
// so a reversed range is possible here.
vac::Period P(int typer, const QDate& d1, const QDate& d2)
{
    vac::Period p;
    p.typer = typer;
    p.d1 = d1;
    p.d2 = d2;
    return p;
}

} // namespace

class TestVacations : public QObject {
    Q_OBJECT
private slots:
    void daysLeft_data();
    void daysLeft();
    void reckoningDay();
    void knownHistory();
    void periodWindow();
    void listsAddEditDelete();
    void readOnlyLevels_data();
    void readOnlyLevels();
};

// The rows pin down one formula: days per year × (service days − excluded days inside the service)
// / 365 − days taken. The excluded column is the full length of the periods, which may be more
// than the part that lowers the result.
void TestVacations::daysLeft_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("until");
    QTest::addColumn<QList<vac::Period>>("periods");
    QTest::addColumn<int>("excluded");
    QTest::addColumn<int>("taken");
    QTest::addColumn<double>("left");
    const QDate today = QDate::currentDate();
    QTest::newRow("365 days counted inclusively") << today.addDays(-364) << today << QList<vac::Period>{} << 0 << 0 << 28.0;
    QTest::newRow("a 14-day excluded period") << today.addDays(-364) << today
        << QList<vac::Period>{P(vac::Excluded, today.addDays(-100), today.addDays(-87))} << 14 << 0 << 28.0 - 28.0 * 14 / 365;
    // The service is 366 days but the divisor stays 365, so the result is about 28,08, slightly
    // more than a year's entitlement.
    QTest::newRow("a leap year of service") << D(1, 3, 2023) << D(29, 2, 2024) << QList<vac::Period>{} << 0 << 0
                                            << 28.0 * 366 / 365;
    QTest::newRow("a common year of service") << D(1, 3, 2022) << D(28, 2, 2023) << QList<vac::Period>{} << 0 << 0 << 28.0;
    // 28 and 29 February and 1 March make 3 days, leaving 366 − 3 = 363.
    QTest::newRow("excluded over the leap day") << D(1, 1, 2024) << D(31, 12, 2024)
        << QList<vac::Period>{P(vac::Excluded, D(28, 2, 2024), D(1, 3, 2024))} << 3 << 0 << 28.0 * 363 / 365;
    // From 15 February to 14 August 2024 is 15 + 31 + 30 + 31 + 30 + 31 + 14 = 182 days.
    QTest::newRow("hired in the middle of a month") << D(15, 2, 2024) << D(14, 8, 2024)
        << QList<vac::Period>{P(vac::Taken, D(1, 7, 2024), D(7, 7, 2024))} << 0 << 7 << 28.0 * 182 / 365 - 7;
    // The total shows all 31 days of January, but just the 17 from the 15th onwards fall in the
    // service, so 14 days remain to be counted.
    QTest::newRow("excluded partly before the hiring") << D(15, 1, 2024) << D(14, 2, 2024)
        << QList<vac::Period>{P(vac::Excluded, D(1, 1, 2024), D(31, 1, 2024))} << 31 << 0 << 28.0 * (31 - 17) / 365;
    // The period lies wholly after the service: its 30 days appear in the total and none is
    // deducted from the 91.
    QTest::newRow("excluded after the reckoning day") << D(1, 1, 2024) << D(31, 3, 2024)
        << QList<vac::Period>{P(vac::Excluded, D(1, 6, 2024), D(30, 6, 2024))} << 30 << 0 << 28.0 * 91 / 365;
    // The length is 1 − 10 + 1 = −8, and subtracting it adds 8 days. The calculation does not
    // refuse such a range; that is left to WritePeriod.
    QTest::newRow("reversed vacation counts negative") << D(1, 1, 2024) << D(31, 3, 2024)
        << QList<vac::Period>{P(vac::Taken, D(10, 3, 2024), D(1, 3, 2024))} << 0 << -8 << 28.0 * 91 / 365 + 8;
    // Without a start nothing is earned, yet the vacation is still subtracted, so the balance may
    // go below zero.
    QTest::newRow("no service start") << QDate() << D(31, 3, 2024)
        << QList<vac::Period>{P(vac::Taken, D(1, 3, 2024), D(10, 3, 2024))} << 0 << 10 << -10.0;
    // A start later than the last day gives zero service, not a negative number of days.
    QTest::newRow("start after the reckoning day") << D(1, 4, 2024) << D(31, 3, 2024) << QList<vac::Period>{} << 0 << 0 << 0.0;
}

void TestVacations::daysLeft()
{
    QFETCH(QDate, start);
    QFETCH(QDate, until);
    QFETCH(QList<vac::Period>, periods);
    QFETCH(int, excluded);
    QFETCH(int, taken);
    QFETCH(double, left);
    const vac::Totals t = vac::FTotals(28, start, until, periods);
    QCOMPARE(t.excluded, excluded);
    QCOMPARE(t.taken, taken);
    // The small tolerance allows for a different order of floating-point operations; the message
    // prints 17 digits so that such a difference can be seen.
    QVERIFY2(qAbs(t.left - left) < 1e-9, qPrintable(QString::number(t.left, 'g', 17) + " != " + QString::number(left, 'g', 17)));
}

// The count stops at the dismissal when that day has come, and otherwise at today, which is the
// first argument.
void TestVacations::reckoningDay()
{
    QCOMPARE(vac::ReckoningDay(D(1, 3, 2025), D(15, 7, 2024)), D(15, 7, 2024));
    QCOMPARE(vac::ReckoningDay(D(1, 3, 2025), QDate()), D(1, 3, 2025));
    // a dismissal to come does not cut today's count
    QCOMPARE(vac::ReckoningDay(D(1, 3, 2025), D(31, 3, 2025)), D(1, 3, 2025));
    // This date is treated as no dismissal at all, the same as an invalid QDate; otherwise it
    // would be the earlier day and would win.
    QCOMPARE(vac::ReckoningDay(D(1, 3, 2025), QDate(1899, 12, 30)), D(1, 3, 2025));
}

void TestVacations::knownHistory()
{
    // hired 16.01.2023, dismissed 15.07.2024: 547 days of service; excluded
    // a leap February (29 days) and 01-20.01.2023, of which 5 days fall in
    // the service; vacations of 14 and 7 days
    Fixture f;
    QVERIFY(f.ok);
    // With 0 days a year stored, the window has to fall back on 28. The dismissal is set on the
    // card because the window is given just the start of service.
    f.s.exec(QStringLiteral("update kart set nday = 0, tuvoln = 1, datuvoln = ? where id = ?"), {D(15, 7, 2024), f.kart});
    f.period(vac::Excluded, D(1, 2, 2024), D(29, 2, 2024), QStringLiteral("Больничный"));
    f.period(vac::Excluded, D(1, 1, 2023), D(20, 1, 2023), QStringLiteral("До приёма"));
    const double summer = f.period(vac::Taken, D(1, 8, 2023), D(14, 8, 2023), QStringLiteral("Летний"), QStringLiteral("12-к"),
                                   D(25, 7, 2023), 15000.5);
    f.period(vac::Taken, D(10, 6, 2024), D(16, 6, 2024), QStringLiteral("Июньский"));
    f.s.PCommit();

    otpusk w(f.s);
    w.setInput(f.kart, D(16, 1, 2023));
    // Later than the dismissal, so the expected 547 days come out only if the dismissal cuts the
    // count.
    w.setToday(D(1, 3, 2025));
    ModalScript script;
    // exec() blocks until the window closes, so the checks are queued beforehand and run while it
    // is open. script.done() afterwards proves that the step was reached.
    script.then<otpusk>([&](otpusk* win) {
        // a card holding 0 days a year counts 28
        QCOMPARE(win->nday()->value(), 28.0);
        // The full length of both periods, 29 + 20, although just 34 of these days reduce the
        // balance.
        QCOMPARE(win->excludedTotal()->text(), QStringLiteral("49"));
        QCOMPARE(win->takenTotal()->text(), QStringLiteral("21"));
        // 28 x (547 - 34) / 365 - 21
        QCOMPARE(win->left()->text(), QStringLiteral("18,3534246575342"));
        QVERIFY(qAbs(win->totals().left - (28.0 * 513 / 365 - 21)) < 1e-12);
        QStandardItemModel* ex = win->model(vac::Excluded);
        QCOMPARE(ex->rowCount(), 2);
        // The excluded list runs oldest first: this period was entered second. The list of
        // vacations runs the other way.
        QCOMPARE(ex->index(0, 0).data().toString(), QStringLiteral("01.01.2023"));
        QCOMPARE(ex->index(0, 2).data().toString(), QStringLiteral("20"));
        QCOMPARE(ex->index(1, 2).data().toString(), QStringLiteral("29"));
        QStandardItemModel* tk = win->model(vac::Taken);
        QCOMPARE(tk->rowCount(), 2);
        // newest first
        QCOMPARE(tk->index(0, 0).data().toString(), QStringLiteral("10.06.2024"));
        QCOMPARE(tk->index(1, 4).data().toString(), QStringLiteral("12-к от 25.07.2023"));
        QCOMPARE(tk->index(1, 5).data().toString(), QStringLiteral("15") + QChar(0x00A0) + QStringLiteral("000,50"));
        QCOMPARE(tk->index(1, 3).data().toString(), QStringLiteral("Летний"));
        // more days a year: the count follows as typed
        win->nday()->setText(QStringLiteral("31"));
        // The text is set from code, so the new total is asked for explicitly before it is read.
        win->recompute();
        QVERIFY(qAbs(win->totals().left - (31.0 * 513 / 365 - 21)) < 1e-12);
        ModalScript::click(win, "ok");
    });
    w.exec();
    QVERIFY(script.done());
    // Discards whatever was not committed, so the values read next are those that the OK button
    // saved for good.
    f.s.Rollback();
    db::Query q = f.s.exec(QStringLiteral("select nday, nday2, nday3 from kart where id = ?"), {f.kart});
    QVERIFY(q.next());
    QCOMPARE(db::Num(q.value(0)), 31.0);
    // The card stores the full 49 excluded days, not the 34 used in the calculation.
    QCOMPARE(db::Num(q.value(1)), 49.0);
    QCOMPARE(db::Num(q.value(2)), 21.0);
    QCOMPARE(vac::ReadPeriod(f.s, summer).summa, 15000.5);
}

// Takes one window through an empty, a reversed and a valid range, then reuses it for the other
// kind of period. Both rows exist beforehand, because the window edits a row by its id.
void TestVacations::periodWindow()
{
    Fixture f;
    QVERIFY(f.ok);
    const double taken = vac::AddPeriod(f.s, f.kart, vac::Taken);
    const double excluded = vac::AddPeriod(f.s, f.kart, vac::Excluded);
    f.s.PCommit();
    otped w(f.s);
    w.setId(taken);
    ModalScript script;
    script.then<otped>([&](otped* win) {
        QVERIFY(win->nprikaz()->isVisibleTo(win));
        // no days: the focus goes to the first day, nothing written, no message
        ModalScript::click(win, "ok");
        QVERIFY(win->isVisible());
        personnel::SetDate(win->d1(), D(28, 2, 2024));
        personnel::SetDate(win->d2(), D(2, 3, 2024));
        // 28 and 29 February, 1 and 2 March: both ends and the leap day are counted.
        QCOMPARE(win->days()->text(), QStringLiteral("4"));
        QVERIFY(f.ui.messages.isEmpty());
        // the last day before the first: refused with a message
        personnel::SetDate(win->d2(), D(27, 2, 2024));
        // For a reversed range the window shows 0, where the totals of the list would count a
        // negative length.
        QCOMPARE(win->days()->text(), QStringLiteral("0"));
        ModalScript::click(win, "ok");
        QVERIFY(win->isVisible());
        QCOMPARE(f.ui.texts(QStringLiteral("warning")).size(), 1);
        personnel::SetDate(win->d2(), D(8, 3, 2024));
        // The spaces around the note and the order number are there to be trimmed on saving.
        win->note()->setText(QStringLiteral("  Весенний  "));
        win->nprikaz()->setText(QStringLiteral(" 7 "));
        personnel::SetDate(win->dprikaz(), D(20, 2, 2024));
        // Typed with a decimal comma and three places; the saved sum is rounded to 1234.57.
        win->summa()->setText(QStringLiteral("1234,567"));
        ModalScript::click(win, "ok");
    });
    w.exec();
    QVERIFY(script.done());
    QVERIFY(w.saved());
    f.s.Rollback();
    const vac::Period p = vac::ReadPeriod(f.s, taken);
    QCOMPARE(p.d1, D(28, 2, 2024));
    QCOMPARE(p.d2, D(8, 3, 2024));
    // Two days of February and eight of March.
    QCOMPARE(vac::DaysOf(p), 10);
    QCOMPARE(p.note, QStringLiteral("Весенний"));
    QCOMPARE(p.nprikaz, QStringLiteral("7"));
    QCOMPARE(p.dprikaz, D(20, 2, 2024));
    QCOMPARE(p.summa, 1234.57);
    // an excluded period has no order
    w.setId(excluded);
    ModalScript again;
    again.then<otped>([&](otped* win) {
        QVERIFY(!win->nprikaz()->isVisibleTo(win));
        QVERIFY(!win->summa()->isVisibleTo(win));
        ModalScript::click(win, "cancel");
    });
    w.exec();
    QVERIFY(again.done());
    // The same window saved a period before, so its flag has to be cleared when it is opened again
    // and cancelled.
    QVERIFY(!w.saved());
    // the logic refuses what the window refuses
    vac::Period bad = p;
    // The first day stays 28.02.2024, so both dates tried here precede it and the write has to
    // throw.
    bad.d2 = D(1, 1, 2024);
    QVERIFY_THROWS_EXCEPTION(db::Error, vac::WritePeriod(f.s, bad));
    bad.d2 = D(1, 1, 1909);
    QVERIFY_THROWS_EXCEPTION(db::Error, vac::WritePeriod(f.s, bad));
}

// Drives the vacation window and the period windows it opens. The step for the outer window is
// still running when its clicks open the inner ones, which take the later steps in turn: cancel,
// fill in, edit.
void TestVacations::listsAddEditDelete()
{
    Fixture f;
    QVERIFY(f.ok);
    const QDate today = QDate::currentDate();
    otpusk w(f.s);
    w.setInput(f.kart, today.addDays(-364));
    ModalScript script;
    script.then<otpusk>([&](otpusk* win) {
        QCOMPARE(win->left()->text(), QStringLiteral("28"));
        // edit and delete on an empty list do nothing
        ModalScript::click(win, "editTaken");
        ModalScript::click(win, "deleteTaken");
        // a new period cancelled leaves no row
        ModalScript::click(win, "addExcluded");
        QCOMPARE(f.periods(), 0);
        ModalScript::click(win, "addExcluded");
        QCOMPARE(win->model(vac::Excluded)->rowCount(), 1);
        // From 30 to 17 days ago with both ends counted is 14 days.
        QCOMPARE(win->excludedTotal()->text(), QStringLiteral("14"));
        QVERIFY(qAbs(win->totals().left - (28.0 - 28.0 * 14 / 365)) < 1e-12);
        ModalScript::click(win, "editExcluded");
        // The edit moves the last day to 24 days ago, which leaves 7.
        QCOMPARE(win->excludedTotal()->text(), QStringLiteral("7"));
        // The answer is set before the click because the question is asked during it. A refusal
        // must keep the row; the second time the answer is yes.
        f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), false);
        ModalScript::click(win, "deleteExcluded");
        QCOMPARE(win->model(vac::Excluded)->rowCount(), 1);
        f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
        ModalScript::click(win, "deleteExcluded");
        QCOMPARE(win->model(vac::Excluded)->rowCount(), 0);
        QCOMPARE(win->left()->text(), QStringLiteral("28"));
        ModalScript::click(win, "ok");
    });
    // Queued after the outer window's step but used within it, by the first click on addExcluded.
    script.press<otped>("cancel");
    script.then<otped>([&](otped* p) {
        personnel::SetDate(p->d1(), today.addDays(-30));
        personnel::SetDate(p->d2(), today.addDays(-17));
        ModalScript::click(p, "ok");
    });
    script.then<otped>([&](otped* p) {
        QCOMPARE(p->days()->text(), QStringLiteral("14"));
        personnel::SetDate(p->d2(), today.addDays(-24));
        ModalScript::click(p, "ok");
    });
    w.exec();
    QVERIFY(script.done());
    // Shows that no other window opened, in particular none for the clicks on the empty vacation
    // list. The next check shows that both expected questions were asked.
    QVERIFY(script.unexpected.isEmpty());
    QVERIFY(f.ui.scriptDone());
    f.s.Rollback();
    QCOMPARE(f.periods(), 0);
    QCOMPARE(db::Num(f.s.scalar(QStringLiteral("select nday2 from kart where id = ?"), {f.kart})), 0.0);
}

void TestVacations::readOnlyLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("4") << 4;
    QTest::newRow("5") << 5;
}

// Tries to write from the windows, from their methods and from the logic itself, then checks that
// the stored data has not changed.
void TestVacations::readOnlyLevels()
{
    QFETCH(int, level);
    Fixture f;
    QVERIFY(f.ok);
    // Entered before the session becomes read-only, since the fixture writes through the same
    // functions that are refused later.
    const double id = f.period(vac::Taken, D(1, 3, 2024), D(14, 3, 2024), QStringLiteral("Март"));
    // The card holds 0 days taken although there is a vacation of 14, so a write by the window's
    // ok() would show as a changed nday3 at the end.
    f.s.exec(QStringLiteral("update kart set nday = 28, nday2 = 0, nday3 = 0 where id = ?"), {f.kart});
    f.s.PCommit();
    login::state().level = level;
    db::SetReadOnly(f.s, true);
    otpusk w(f.s);
    w.setInput(f.kart, D(1, 1, 2024));
    ModalScript script;
    script.then<otpusk>([&](otpusk* win) {
        QVERIFY(!win->nday()->isEnabled());
        for (const char* name : {"addExcluded", "editExcluded", "deleteExcluded", "addTaken", "editTaken", "deleteTaken"})
            QVERIFY2(!ModalScript::button(win, name)->isVisibleTo(win), name);
        // every path tried all the same
        win->add(vac::Excluded);
        win->remove(vac::Taken);
        ui::Guarded([&] { win->ok(); });
    });
    w.exec();
    QVERIFY(script.done());
    otped p(f.s);
    p.setId(id);
    ModalScript period;
    period.then<otped>([&](otped* win) {
        QVERIFY(!win->d1()->isEnabled());
        QVERIFY(!ModalScript::button(win, "ok")->isVisibleTo(win));
        // A disabled field can still be set from code. ok() then has to close the window without
        // storing the new day.
        personnel::SetDate(win->d2(), D(31, 3, 2024));
        ui::Guarded([&] { win->ok(); });
        QVERIFY(!win->isVisible());
    });
    p.exec();
    QVERIFY(period.done());
    vac::Period changed = vac::ReadPeriod(f.s, id);
    changed.d2 = D(31, 3, 2024);
    // The same refusal without any window: RunAction returns the text of the error, and it must be
    // the one meant for refused writes in all four calls.
    QCOMPARE(db::RunAction([&] { vac::WritePeriod(f.s, changed); }), db::WriteRefusedText());
    QCOMPARE(db::RunAction([&] { vac::WriteKartDays(f.s, f.kart, 40, 1, 1); }), db::WriteRefusedText());
    QCOMPARE(db::RunAction([&] { vac::AddPeriod(f.s, f.kart, vac::Excluded); }), db::WriteRefusedText());
    QCOMPARE(db::RunAction([&] { vac::DeletePeriod(f.s, id); }), db::WriteRefusedText());
    login::state().level = 1;
    // Lifts the restriction and rolls back before the final reads, which then show what is really
    // stored: one period, neither added to nor deleted, with its old last day.
    db::SetReadOnly(f.s, false);
    f.s.Rollback();
    QCOMPARE(f.periods(), 1);
    QCOMPARE(vac::ReadPeriod(f.s, id).d2, D(14, 3, 2024));
    db::Query q = f.s.exec(QStringLiteral("select nday, nday3 from kart where id = ?"), {f.kart});
    QVERIFY(q.next());
    QCOMPARE(db::Num(q.value(0)), 28.0);
    QCOMPARE(db::Num(q.value(1)), 0.0);
    QVERIFY(f.ui.texts(QStringLiteral("error")).isEmpty());
}

QTEST_MAIN(TestVacations)
#include "test_vacations.moc"
