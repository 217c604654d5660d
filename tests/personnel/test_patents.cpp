// Work patents and material values: the payments' periods (breaks, overlaps
// and periods paid twice refused), the start of a new payment, the patent and
// payment windows as the employee card opens them, the material values'
// directory, picker and issue window, and the read-only levels.

#include "core/db/access.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/ui/listwindow.h"
#include "personnel/matcen/matcen.h"
#include "personnel/org/org.h"
#include "personnel/patents/patents.h"
#include "personnel/ui/filter_kandid.h"
#include "personnel/ui/matcen.h"
#include "personnel/ui/patent.h"
#include "tests/access/access_fixture.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/staff_fixture.h"
#include "tests/warehouse/catalogue/modal_script.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

using namespace testing;
namespace pat = personnel::patents;
namespace mc = personnel::matcen;

namespace {

// Opens the test database through StaffFixture and adds one employee, kart, whom the patents and
// issues of the tests belong to. A constructor cannot stop a test, so a failed open only leaves ok
// false, and a test has to check ok before it touches the session. The employee is committed at
// once, so a later rollback does not take the row away.
struct Fixture : StaffFixture {
    bool ok = false;
    double kart = 0;
    Fixture()
    {
        ok = open();
        if (!ok) return;
        kart = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam) values (?, 'Рахимов')"), {kart});
        s.PCommit();
    }
    // The login state is shared by the whole process and the read-only tests change its level.
    // Resetting it here, not at the end of those tests, covers an early return from a failed check
    // too, so the next test does not inherit level 4 or 5.
    ~Fixture() { login::state() = login::LoginState(); }
    // The card's insert of a patent: its id and employee only.
    double patent()
    {
        const double id = s.GenId(QStringLiteral("patent"));
        s.exec(QStringLiteral("insert into patent (id, idkart) values (?, ?)"), {id, kart});
        return id;
    }
    // Inserts the row directly, without the period check that WritePayment makes, so a test can
    // lay down gaps and overlaps at will. The payment date is set equal to the start of the
    // period.
    double payment(double idpat, const QDate& from, const QDate& to)
    {
        const double id = s.GenId(QStringLiteral("patobrt"));
        s.exec(QStringLiteral("insert into patobrt (id, idpat, dat, datstart, datend) values (?, ?, ?, ?, ?)"),
               {id, idpat, from, from, to});
        return id;
    }
    double num(const QString& sql, const QVariantList& p = {}) { return db::Num(s.scalar(sql, p)); }
};

// Builds expected message texts with the system locale's short date format, so the comparisons
// follow the machine's settings. The patent window's paid-until field and grid are compared with
// fixed dd.MM.yyyy texts instead.
QString Short(const QDate& d)
{
    return QLocale::system().toString(d, QLocale::ShortFormat);
}

// The order is day, month, year, and the year defaults to 2024, a leap year: D(28, 2) is followed
// by 29.02, not by D(1, 3).
QDate D(int d, int m, int y = 2024)
{
    return QDate(y, m, d);
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot ending in _data
// first, to supply the rows of the test it is named after. Apart from checkPeriods, which needs no
// database, each test builds its own Fixture, so no test relies on rows left by another.
class TestPatents : public QObject {
    Q_OBJECT
private slots:
    void checkPeriods_data();
    void checkPeriods();
    void periodRefusal_data();
    void periodRefusal();
    void newPaymentStart();
    void patentWithoutPayments();
    void patentWindowBreaksAndOverlaps();
    void paymentWindow();
    void cancelledNewPaymentLeavesNoRow();
    void patentReadOnly_data();
    void patentReadOnly();
    void materialValuesDirectory();
    void pickerAndIssue();
    void issueReadOnly();
};

void TestPatents::checkPeriods_data()
{
    QTest::addColumn<QList<QDate>>("periods"); // start, end, start, end ...
    QTest::addColumn<int>("breaks");
    QTest::addColumn<int>("overlaps");
    QTest::newRow("one") << QList<QDate>{D(1, 1), D(31, 3)} << 0 << 0;
    QTest::newRow("back to back") << QList<QDate>{D(1, 1), D(31, 3), D(1, 4), D(30, 6)} << 0 << 0;
    QTest::newRow("a day's gap") << QList<QDate>{D(1, 1), D(31, 3), D(2, 4), D(30, 6)} << 1 << 0;
    QTest::newRow("over the year") << QList<QDate>{D(1, 11, 2023), D(31, 12, 2023), D(1, 1), D(31, 1)} << 0 << 0;
    QTest::newRow("overlap") << QList<QDate>{D(1, 1), D(31, 3), D(31, 3), D(30, 6)} << 1 << 1;
    QTest::newRow("paid twice") << QList<QDate>{D(1, 1), D(31, 3), D(1, 1), D(31, 3)} << 1 << 1;
    // Needs the latest end so far, not just the end of the preceding payment. Measured against
    // 28.02 alone, the start on 01.03 would be a gap, as 2024 has a 29.02; measured against 31.12
    // it is an overlap, which gives two of them.
    QTest::newRow("inside a long one") << QList<QDate>{D(1, 1), D(31, 12), D(1, 2), D(28, 2), D(1, 3), D(31, 3)} << 2 << 2;
}

void TestPatents::checkPeriods()
{
    QFETCH(QList<QDate>, periods);
    QFETCH(int, breaks);
    QFETCH(int, overlaps);
    QList<pat::Payment> list;
    // Turns the flat list into payments two dates at a time, with the index as id and the start
    // doubling as payment date. The condition i + 1 < size leaves out a last start that has no
    // end.
    for (int i = 0; i + 1 < periods.size(); i += 2) list.append({double(i), periods[i], periods[i], periods[i + 1]});
    // CheckPeriods is handed its payments in order of start. The sort is stable, so payments with
    // the same start, as in "paid twice", keep their given order.
    std::stable_sort(list.begin(), list.end(), [](const pat::Payment& a, const pat::Payment& b) { return a.datstart < b.datstart; });
    const QList<pat::Break> found = pat::CheckPeriods(list);
    QCOMPARE(found.size(), breaks);
    int o = 0;
    for (const pat::Break& b : found) o += b.overlap ? 1 : 0;
    // "inside a long one": the third follows on from the second but still
    // lies inside the first
    QCOMPARE(o, overlaps);
    // Only this row checks what a break holds: the last paid day and the next start, not the
    // unpaid days between them. The question built from it separates its lines with a carriage
    // return.
    if (QByteArray(QTest::currentDataTag()) == "a day's gap") {
        QCOMPARE(found[0].previousEnd, D(31, 3));
        QCOMPARE(found[0].start, D(2, 4));
        QCOMPARE(pat::GapQuestion(found[0]),
                 QStringLiteral("Ошибка перехода дат в оплате:\r") + Short(D(31, 3)) + u'\r' + Short(D(2, 4)) +
                     QStringLiteral("\rПродолжить ?"));
    }
}

// "end before start" lies wholly in the free gap, so only the reversed order can be the reason for
// its refusal. "around" has both its ends outside the paid periods, so checking whether an end
// falls inside one would miss it; the two ranges have to be compared as a whole.
void TestPatents::periodRefusal_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<bool>("refused");
    // the patent has 01.01–31.03 and 01.07–30.09 paid
    QTest::newRow("the gap between") << D(1, 4) << D(30, 6) << false;
    QTest::newRow("after all") << D(1, 10) << D(31, 12) << false;
    QTest::newRow("the same period again") << D(1, 1) << D(31, 3) << true;
    QTest::newRow("one day shared") << D(31, 3) << D(30, 6) << true;
    QTest::newRow("inside") << D(1, 2) << D(28, 2) << true;
    QTest::newRow("around") << D(1, 12, 2023) << D(31, 12) << true;
    QTest::newRow("end before start") << D(30, 6) << D(1, 4) << true;
    QTest::newRow("a single day") << D(1, 10) << D(1, 10) << false;
}

// Checks one rule at two levels: PeriodRefusal returns the reason as text, empty when the period
// may be used, and WritePayment throws a db::Error with that same text and leaves the row as it
// was. The other patent's payment covers exactly 01.04–30.06, so "the gap between" would be
// refused if payments were not limited to their own patent.
void TestPatents::periodRefusal()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(bool, refused);
    Fixture f;
    QVERIFY(f.ok);
    const double p = f.patent();
    f.payment(p, D(1, 1), D(31, 3));
    f.payment(p, D(1, 7), D(30, 9));
    // another patent's payments are no concern of this one
    f.payment(f.patent(), D(1, 4), D(30, 6));
    // The payment's row exists before its period is checked, so its id is passed along with the
    // dates. Its own row must not count against it: "a single day" on 01.10 has to be accepted.
    const double id = pat::AddPayment(f.s, p, D(1, 10));
    const QString text = pat::PeriodRefusal(f.s, p, id, start, end);
    QCOMPARE(!text.isEmpty(), refused);
    bool threw = false;
    try {
        pat::WritePayment(f.s, id, {id, D(1, 10), start, end});
    } catch (const db::Error& e) {
        threw = true;
        QCOMPARE(e.text, text);
    }
    QCOMPARE(threw, refused);
    const pat::Payment back = pat::ReadPayment(f.s, id);
    // A refused write must not change the stored end, so the end read back equals the requested
    // one exactly when the period was accepted.
    QCOMPARE(back.datend == end, !refused);
    if (QByteArray(QTest::currentDataTag()) == "the same period again")
        QVERIFY2(text.contains(Short(D(1, 1))) && text.contains(Short(D(31, 3))), qPrintable(text));
}

// Today is passed in as a fixed date, so the result does not hang on the clock. With no earlier
// payment the new one starts today and has no end. Once the first is paid to 14.09, the next
// starts on 15.09, the day after, although today is still 15.06.
void TestPatents::newPaymentStart()
{
    Fixture f;
    QVERIFY(f.ok);
    const double p = f.patent();
    const QDate today(2024, 6, 15);
    const double first = pat::AddPayment(f.s, p, today);
    pat::Payment a = pat::ReadPayment(f.s, first);
    QCOMPARE(a.datstart, today);
    QCOMPARE(a.dat, today);
    QVERIFY(a.datend.isNull());
    a.datend = D(14, 9);
    pat::WritePayment(f.s, first, a);
    const double second = pat::AddPayment(f.s, p, today);
    QCOMPARE(pat::ReadPayment(f.s, second).datstart, D(15, 9));
    // The second payment is already in the table but has no end yet. PaidUntil passes over it and
    // still gives 14.09.
    QCOMPARE(pat::PaidUntil(pat::ZaprosPatObrt(f.s, p)), D(14, 9));
    QCOMPARE(f.num(QStringLiteral("select idpat from patobrt where id = ?"), {second}), p);
}

// Windows are driven by a ModalScript: its steps are set up first, then exec() opens the window
// and the step for that window type acts on it. A failed check inside a step returns from that
// lambda only, not from the test, so script.done() is checked after exec() as well.
void TestPatents::patentWithoutPayments()
{
    Fixture f;
    QVERIFY(f.ok);
    const double p = f.patent();
    f.s.PCommit();
    patent w(f.s);
    w.setId(p);
    ModalScript script;
    script.then<patent>([&](patent* win) {
        QCOMPARE(win->paidUntil()->text(), QString());
        QCOMPARE(win->model()->rowCount(), 0);
        // The blanks around the series and after the number are there to be trimmed: 77 and
        // 1234567 are what must reach the table.
        win->ser()->setText(QStringLiteral(" 77 "));
        win->num()->setText(QStringLiteral("1234567 "));
        // no issue date: the focus goes there and nothing is written
        ModalScript::click(win, "ok");
        QVERIFY(win->isVisible());
        personnel::SetDate(win->dat(), D(10, 1));
        win->archive()->setChecked(true);
        ModalScript::click(win, "ok");
    });
    w.exec();
    QVERIFY(script.done());
    QVERIFY(w.saved());
    db::Query q = f.s.exec(QStringLiteral("select ser, num, dat, datend, tclose from patent where id = ?"), {p});
    QVERIFY(q.next());
    QCOMPARE(db::Text(q.value(0)), QStringLiteral("77"));
    QCOMPARE(db::Text(q.value(1)), QStringLiteral("1234567"));
    QCOMPARE(q.value(2).toDate(), D(10, 1));
    // With no payments there is no paid-until date. The window shows an empty text, while the
    // column reads back as 30.12.1899, the day zero of OLE dates, and not as null.
    QCOMPARE(q.value(3).toDate(), QDate(1899, 12, 30));
    QCOMPARE(q.value(4).toInt(), 1);
}

// A gap and an overlap are treated differently when the patent is saved: a gap is a question the
// user may answer with Yes, an overlap is a warning that leaves no way on. Here 31.03 is followed
// by 02.04, so 01.04 is unpaid.
void TestPatents::patentWindowBreaksAndOverlaps()
{
    Fixture f;
    QVERIFY(f.ok);
    const double p = f.patent();
    f.s.exec(QStringLiteral("update patent set dat = ? where id = ?"), {D(1, 1), p});
    f.payment(p, D(1, 1), D(31, 3));
    const double second = f.payment(p, D(2, 4), D(30, 6));
    f.s.PCommit();
    patent w(f.s);
    w.setId(p);
    // the gap: No keeps the window open and writes nothing, Yes saves
    ModalScript script;
    script.then<patent>([&](patent* win) {
        QCOMPARE(win->model()->rowCount(), 2);
        QCOMPARE(win->paidUntil()->text(), QStringLiteral("30.06.2024"));
        QCOMPARE(win->model()->index(1, 1).data().toString(), QStringLiteral("02.04.2024"));
        // The answer has to be scripted before the click, because the question comes up while the
        // click is being handled. scriptDone() afterwards proves that it was really asked.
        f.ui.expectQuestion(QStringLiteral("Ошибка перехода дат в оплате:\r") + Short(D(31, 3)) + u'\r' + Short(D(2, 4)), false);
        ModalScript::click(win, "ok");
        QVERIFY(win->isVisible());
        QVERIFY(f.ui.scriptDone());
        f.ui.expectQuestion(QStringLiteral("Ошибка перехода дат в оплате:"), true);
        ModalScript::click(win, "ok");
    });
    w.exec();
    QVERIFY(script.done());
    QVERIFY(w.saved());
    // Saving copies the end of the last payment into the patent's own datend.
    QCOMPARE(f.s.scalar(QStringLiteral("select datend from patent where id = ?"), {p}).toDate(), D(30, 6));

    // an overlap written past the payment window is refused at the patent's "Ok !", no choice given
    f.s.exec(QStringLiteral("update patobrt set datstart = ? where id = ?"), {D(15, 3), second});
    // Sets datend to a date that no payment ends on, so a save that went through by mistake would
    // show in the last check.
    f.s.exec(QStringLiteral("update patent set datend = ? where id = ?"), {D(1, 1), p});
    f.s.PCommit();
    ModalScript again;
    again.then<patent>([&](patent* win) {
        ModalScript::click(win, "ok");
        QVERIFY(win->isVisible());
        ModalScript::click(win, "cancel");
    });
    // Cleared so that the count of warnings below covers the second run alone. The same window
    // object is opened again, so saved() must also fall back to false after the first run had set
    // it.
    f.ui.messages.clear();
    w.exec();
    QVERIFY(again.done());
    QVERIFY(!w.saved());
    QCOMPARE(f.ui.texts(QStringLiteral("warning")).size(), 1);
    QVERIFY(f.ui.texts(QStringLiteral("warning"))[0].startsWith(QStringLiteral("Периоды оплаты пересекаются")));
    QCOMPARE(f.s.scalar(QStringLiteral("select datend from patent where id = ?"), {p}).toDate(), D(1, 1));
}

// Three tries in one window: no end date, which only keeps the window open without a message;
// 01.03–31.05, which shares March with the paid 01.01–31.03 and brings a warning; and 01.04–30.06,
// which is saved.
void TestPatents::paymentWindow()
{
    Fixture f;
    QVERIFY(f.ok);
    const double p = f.patent();
    f.payment(p, D(1, 1), D(31, 3));
    const double id = pat::AddPayment(f.s, p, D(20, 3));
    f.s.PCommit();
    patobrt w(f.s);
    w.setId(id);
    ModalScript script;
    script.then<patobrt>([&](patobrt* win) {
        // The proposed start is the day after the last paid one, while the payment date is the day
        // handed to AddPayment.
        QCOMPARE(personnel::DateOf(win->start()), D(1, 4));
        QCOMPARE(personnel::DateOf(win->dat()), D(20, 3));
        // no end date: focus, nothing written
        ModalScript::click(win, "ok");
        QVERIFY(win->isVisible());
        QVERIFY(f.ui.messages.isEmpty());
        // a period already paid: refused with a message
        personnel::SetDate(win->start(), D(1, 3));
        personnel::SetDate(win->end(), D(31, 5));
        ModalScript::click(win, "ok");
        QVERIFY(win->isVisible());
        QCOMPARE(f.ui.texts(QStringLiteral("warning")).size(), 1);
        personnel::SetDate(win->start(), D(1, 4));
        personnel::SetDate(win->end(), D(30, 6));
        ModalScript::click(win, "ok");
    });
    w.exec();
    QVERIFY(script.done());
    QVERIFY(w.saved());
    const pat::Payment back = pat::ReadPayment(f.s, id);
    QCOMPARE(back.datstart, D(1, 4));
    QCOMPARE(back.datend, D(30, 6));
}

// The payment's row is inserted before its window opens, so Cancel has to remove it again. The
// window steps are nested: clicking "add" inside the patent's step opens the payment window and
// returns once that is closed. The two patobrt steps are used in the order they are added, the
// first cancelling and the second saving.
void TestPatents::cancelledNewPaymentLeavesNoRow()
{
    Fixture f;
    QVERIFY(f.ok);
    const double p = f.patent();
    f.s.exec(QStringLiteral("update patent set dat = ? where id = ?"), {D(1, 1), p});
    f.payment(p, D(1, 1), D(31, 3));
    f.s.PCommit();
    patent w(f.s);
    w.setId(p);
    ModalScript script;
    script.then<patent>([&](patent* win) {
        ModalScript::click(win, "add"); // cancelled below
        QCOMPARE(win->model()->rowCount(), 1);
        ModalScript::click(win, "add"); // saved below
        QCOMPARE(win->model()->rowCount(), 2);
        QCOMPARE(win->paidUntil()->text(), QStringLiteral("30.06.2024"));
        f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
        // Row 0 is the payment for 01.01–31.03. With it gone only 01.04–30.06 is left, so "ok" has
        // no gap to ask about and the patent ends on 30.06.
        ui::PositionOn(win->view(), 0);
        ModalScript::click(win, "delete");
        QCOMPARE(win->model()->rowCount(), 1);
        ModalScript::click(win, "ok");
    });
    script.then<patobrt>([&](patobrt* pay) { ModalScript::click(pay, "cancel"); });
    script.then<patobrt>([&](patobrt* pay) {
        QCOMPARE(personnel::DateOf(pay->start()), D(1, 4));
        personnel::SetDate(pay->end(), D(30, 6));
        ModalScript::click(pay, "ok");
    });
    w.exec();
    QVERIFY(script.done());
    QVERIFY(w.saved());
    QCOMPARE(f.num(QStringLiteral("select count(*) from patobrt where idpat = ?"), {p}), 1.0);
    // A row left behind by the cancelled window would have no end date, so this would find it.
    QCOMPARE(f.num(QStringLiteral("select count(*) from patobrt where idpat = ? and datend is null"), {p}), 0.0);
    QCOMPARE(f.s.scalar(QStringLiteral("select datend from patent where id = ?"), {p}).toDate(), D(30, 6));
}

void TestPatents::patentReadOnly_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("level 4") << 4;
    QTest::newRow("level 5") << 5;
}

// Tries each way of writing at a read-only level, from the windows down to the routines, and then
// compares the whole database with its state before. The rows must be created and committed before
// the session is made read-only, since it refuses writes from then on.
void TestPatents::patentReadOnly()
{
    QFETCH(int, level);
    Fixture f;
    QVERIFY(f.ok);
    const double p = f.patent();
    f.s.exec(QStringLiteral("update patent set ser = '11', dat = ? where id = ?"), {D(1, 1), p});
    const double pay = f.payment(p, D(1, 1), D(31, 3));
    const double cen = mc::AddCen(f.s);
    const double issue = mc::AddIssue(f.s, f.kart, cen);
    f.s.PCommit();
    login::state().level = level;
    db::SetReadOnly(f.s, true);
    const auto before = DatabaseState(f.s);
    patent w(f.s);
    w.setId(p);
    ModalScript script;
    script.then<patent>([&](patent* win) {
        for (const char* b : {"add", "edit", "delete", "cancel"}) QVERIFY(ModalScript::button(win, b)->isHidden());
        QVERIFY(!win->ser()->isEnabled());
        QVERIFY(!win->archive()->isEnabled());
        // Qt lets code change a disabled field, so the window really does hold altered values when
        // "ok" is clicked. It must close without saving them.
        win->ser()->setText(QStringLiteral("99"));
        win->archive()->setChecked(true);
        // hidden buttons pressed all the same, then a double click
        ModalScript::button(win, "add")->click();
        ModalScript::button(win, "delete")->click();
        win->editPayment();
        ModalScript::click(win, "ok");
    });
    w.exec();
    QVERIFY(script.done());
    QVERIFY(!w.saved());
    // the payment window and the issue window reached directly
    patobrt pw(f.s);
    pw.setId(pay);
    ModalScript pscript;
    pscript.then<patobrt>([&](patobrt* win) {
        QVERIFY(ModalScript::button(win, "ok")->isHidden());
        personnel::SetDate(win->end(), D(30, 4));
        // Calls the slot directly because the button is hidden. Whether anything was written is
        // settled by the comparison of database states at the end.
        win->ok();
    });
    pw.exec();
    QVERIFY(pscript.done());
    cenob iw(f.s);
    iw.setId(issue);
    ModalScript iscript;
    iscript.then<cenob>([&](cenob* win) {
        QVERIFY(ModalScript::button(win, "ok")->isHidden());
        win->returned()->setChecked(true);
        personnel::SetDate(win->returnedOn(), D(2, 2));
        win->ok();
    });
    iw.exec();
    QVERIFY(iscript.done());
    // the routines themselves are refused by the session
    QVERIFY(!db::RunAction([&] { pat::DeletePayment(f.s, pay); }).isEmpty());
    QVERIFY(!db::RunAction([&] { mc::DeleteCen(f.s, cen); }).isEmpty());
    // A refused action must not leave its transaction open.
    QVERIFY(!f.s.inTransaction());
    const QStringList changed = Changed(before, DatabaseState(f.s));
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(", ")));
    db::SetReadOnly(f.s, false);
}

// The question answered with No opens no name window, so the two cened steps are still there for
// the two adds that follow. They enter Форма first and Ключи second, yet the list shows Ключи in
// row 0, as it is ordered by name.
void TestPatents::materialValuesDirectory()
{
    Fixture f;
    QVERIFY(f.ok);
    matcen w(f.s);
    ModalScript script;
    script.then<matcen>([&](matcen* win) {
        QCOMPARE(win->model()->rowCount(), 0);
        // nothing on an empty list
        ModalScript::click(win, "edit");
        ModalScript::click(win, "delete");
        f.ui.expectQuestion(QStringLiteral("Добавить новую материальную ценность"), false);
        ModalScript::click(win, "add");
        QCOMPARE(win->model()->rowCount(), 0);
        f.ui.expectQuestion(QStringLiteral("Добавить новую материальную ценность"), true);
        ModalScript::click(win, "add");
        f.ui.expectQuestion(QStringLiteral("Добавить новую материальную ценность"), true);
        ModalScript::click(win, "add");
        QCOMPARE(win->model()->rowCount(), 2);
        QCOMPARE(win->model()->text(0, 0), QStringLiteral("Ключи"));
        QCOMPARE(win->model()->text(1, 0), QStringLiteral("Форма"));
        // issued and since returned: still not deletable
        ui::PositionOn(win->view(), 0);
        const double keys = win->currentId();
        const double issue = mc::AddIssue(f.s, f.kart, keys);
        // Closes the issue with a return date and the returned flag. The value still counts as in
        // use, because any issue, open or closed, blocks its deletion; Форма was never issued and
        // can go.
        mc::WriteIssue(f.s, issue, {f.kart, keys, D(1, 1), D(1, 2), true, {}});
        ModalScript::click(win, "delete");
        QCOMPARE(f.ui.texts(QStringLiteral("error")), QStringList{mc::InUseText()});
        ui::PositionOn(win->view(), 1);
        f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
        ModalScript::click(win, "delete");
        QCOMPARE(win->model()->rowCount(), 1);
        ModalScript::click(win, "exit");
    });
    script.then<cened>([&](cened* e) {
        e->name()->setText(QStringLiteral(" Форма "));
        ModalScript::click(e, "ok");
    });
    script.then<cened>([&](cened* e) {
        e->name()->setText(QStringLiteral("Ключи"));
        ModalScript::click(e, "ok");
    });
    w.exec();
    QVERIFY(script.done());
    QVERIFY(f.ui.scriptDone());
    f.s.PCommit(); // as the menu's handler does
    QCOMPARE(f.num(QStringLiteral("select count(*) from cen")), 1.0);
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select name from cen"))), QStringLiteral("Ключи"));
}

// Covers the choice of a material value and then its issue to the employee. The same picker is
// opened twice, first on an empty directory and then on two values.
void TestPatents::pickerAndIssue()
{
    Fixture f;
    QVERIFY(f.ok);
    vybcen picker(f.s);
    // an empty directory: "Ok !" keeps the window open
    ModalScript empty;
    empty.then<vybcen>([&](vybcen* w) {
        ModalScript::click(w, "ok");
        QVERIFY(w->isVisible());
        ModalScript::click(w, "cancel");
    });
    picker.exec();
    QVERIFY(empty.done());
    QVERIFY(!picker.accepted());
    // Бейдж is added before Аптечка on purpose for the check below: order of insertion would offer
    // Бейдж first, order by name offers Аптечка.
    const double b = mc::AddCen(f.s);
    mc::WriteCenName(f.s, b, QStringLiteral("Бейдж"));
    const double a = mc::AddCen(f.s);
    mc::WriteCenName(f.s, a, QStringLiteral("Аптечка"));
    f.s.PCommit();
    // "Ok !" without moving takes the first row by name
    ModalScript first;
    first.then<vybcen>([&](vybcen* w) { ModalScript::click(w, "ok"); });
    picker.exec();
    QVERIFY(first.done());
    QVERIFY(picker.accepted());
    QCOMPARE(picker.chosenId(), a);

    const double issue = mc::AddIssue(f.s, f.kart, a);
    f.s.PCommit();
    cenob w(f.s);
    w.setId(issue);
    ModalScript script;
    script.then<cenob>([&](cenob* win) {
        personnel::SetDate(win->issued(), D(5, 2));
        // returned without a return date: the focus goes there, nothing is written
        win->returned()->setChecked(true);
        ModalScript::click(win, "ok");
        QVERIFY(win->isVisible());
        // Read from the table while the window is still open, to show that the refused "ok" had
        // not stored the returned flag.
        QCOMPARE(db::Num(f.s.scalar(QStringLiteral("select tclose from cenob where id = ?"), {issue})), 0.0);
        personnel::SetDate(win->returnedOn(), D(6, 3));
        ModalScript::click(win, "ok");
    });
    w.exec();
    QVERIFY(script.done());
    QVERIFY(w.saved());
    const mc::Issue back = mc::ReadIssue(f.s, issue);
    QVERIFY(back.returned);
    QCOMPARE(back.datvyd, D(5, 2));
    QCOMPARE(back.datsdal, D(6, 3));
    QCOMPARE(back.name, QStringLiteral("Аптечка"));
    // The issue has just been returned, yet its value stays in use; the value that was never
    // issued does not.
    QVERIFY(mc::CenInUse(f.s, a));
    QVERIFY(!mc::CenInUse(f.s, b));
}

void TestPatents::issueReadOnly()
{
    // the directory at a read-only level: no writing buttons, and the hidden ones do nothing
    Fixture f;
    QVERIFY(f.ok);
    const double a = mc::AddCen(f.s);
    mc::WriteCenName(f.s, a, QStringLiteral("Ключи"));
    f.s.PCommit();
    login::state().level = 4;
    db::SetReadOnly(f.s, true);
    const auto before = DatabaseState(f.s);
    matcen w(f.s);
    ModalScript script;
    script.then<matcen>([&](matcen* win) {
        for (const char* b : {"add", "edit", "delete"}) {
            QVERIFY(ModalScript::button(win, b)->isHidden());
            ModalScript::button(win, b)->click();
        }
        // Calls the slots themselves as well, so the check does not rest on the buttons' state. No
        // message may appear either: the handlers have to stop before they ask or report anything.
        win->add();
        win->remove();
        ModalScript::click(win, "exit");
    });
    w.exec();
    QVERIFY(script.done());
    QVERIFY(f.ui.messages.isEmpty());
    QVERIFY(Changed(before, DatabaseState(f.s)).isEmpty());
    db::SetReadOnly(f.s, false);
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included here,
// after the class, or the program does not link.
QTEST_MAIN(TestPatents)
#include "test_patents.moc"
