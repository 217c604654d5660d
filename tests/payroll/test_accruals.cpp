// Accruals and daily orders: the derived amounts and their set-based twin,
// seniority, adding and saving an accrual row, the closed month and the
// read-only levels on every path, the list's filters and totals, the day list,
// the month summary and the carry of the orders into the piece-work.

#include "core/db/access.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "package_check.h"
#include "reporting/xlsx/workbook.h"
#include "payroll/accruals/accruals.h"
#include "payroll/orders/orders.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace payroll;
using namespace testing;
using common::Kopecks;

namespace {

// Every test that needs a database builds one of these: its own working folder, a scripted
// platform, a session and a small tree of one employer, two trade points and three divisions. pod1
// and pod3 hang under tt1, pod2 under tt2, and the expected orders and totals below rest on that
// layout. Members are destroyed in reverse order, so the session goes before the folder that holds
// its file.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    // Turns true on the constructor's last line, so it also tells that all reference ids are
    // filled. Tests check it before they use them.
    bool ok = false;
    double org1 = 0, tt1 = 0, tt2 = 0, pod1 = 0, pod2 = 0, pod3 = 0;
    Fixture()
    {
        // The login state outlives a fixture. Resetting it here keeps a level of 4 or 5, left
        // behind by a test that stopped halfway, from reaching the next one.
        login::state() = login::LoginState();
        login::state().level = 1;
        QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        QDir(wd.path()).mkpath(QStringLiteral("TMP_XLS"));
        // The file names hold Cyrillic letters in narrow literals, so they go through fromUtf8 for
        // both the source and the destination path.
        for (const char* t : {"ведомость.xlsx", "датасдельно.xlsx"})
            QFile::copy(QDir(QStringLiteral(TSK_FORMS_DIR)).filePath(QString::fromUtf8(t)),
                        QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/") + QString::fromUtf8(t)));
        // The same tests run against a server when one is up and against the embedded engine
        // otherwise. If opening fails, the constructor leaves ok false and the ids at 0.
        if (!openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok) return;
        org1 = ins(QStringLiteral("org"), {}, QStringLiteral("ООО Ромашка"));
        tt1 = ins(QStringLiteral("tt"), org1, QStringLiteral("Магазин 1"));
        tt2 = ins(QStringLiteral("tt"), org1, QStringLiteral("Магазин 2"));
        pod1 = ins(QStringLiteral("pod"), tt1, QStringLiteral("Касса"));
        pod2 = ins(QStringLiteral("pod"), tt2, QStringLiteral("Склад"));
        pod3 = ins(QStringLiteral("pod"), tt1, QStringLiteral("Зал"));
        s.PCommit();
        ok = true;
    }
    // Adds one reference row and returns its generated id. The parent is ignored for org, while
    // the two lower levels store it in a column that depends on the table. Nothing is committed
    // here; the constructor commits once for the whole tree.
    double ins(const QString& table, const QVariant& parent, const QString& name)
    {
        const double id = s.GenId(table);
        if (table == QStringLiteral("org"))
            s.exec(QStringLiteral("insert into org (id, name, name2) values (?, ?, ?)"), {id, name, db::UpperTwin(name)});
        else
            s.exec(QStringLiteral("insert into %1 (id, %2, name, name2) values (?, ?, ?, ?)")
                       .arg(table, table == QStringLiteral("tt") ? QStringLiteral("idorg") : QStringLiteral("idtt")),
                   {id, parent, name, db::UpperTwin(name)});
        return id;
    }
    // Adds an employee card. Everyone gets the same first name, patronymic and post, so the
    // surname alone decides the order of people in lists. kontur and vysluga are 0/1 flags for the
    // list filters. The caller commits.
    double kart(const QString& fam, int kontur = 0, int vysluga = 0)
    {
        const double id = s.GenId(QStringLiteral("kart"));
        const QString im = QStringLiteral("Иван"), ot = QStringLiteral("Петрович");
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2, kontur, vysluga, doljnost) values (?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, fam, im, ot, db::UpperTwin(fam + u' ' + im + u' ' + ot), kontur, vysluga, QStringLiteral("Курьер")});
        return id;
    }
    // Creates an accrual row the way the program does, then writes the rate and the timesheet pay
    // past the save path. For a key that already has a row, AddAccrual returns that row's id, so a
    // second call would overwrite it instead of adding another; a deliberate duplicate needs a
    // direct insert.
    double row(double idkart, double idpod, int month, int year, double sdelt = 0, double summa = 0)
    {
        const double id = AddAccrual(s, idkart, idpod, month, year).id;
        // summa is bound twice because plus starts out equal to it. The piece-work amount is not
        // worked out here, so a later change of sdeln or plus comes from the code under test.
        s.exec(QStringLiteral("update tabel set sdelt = ?, summa = ?, plus = ? where id = ?"), {sdelt, summa, summa, id});
        return id;
    }
    double num(const QString& sql, const QVariantList& p = {}) { return db::Num(s.scalar(sql, p)); }
    // Flattens accruals and orders into one string, so that "nothing was written" becomes a single
    // comparison. The order by clauses end in id, which keeps the text stable between two calls
    // over unchanged rows. A column has to be listed here for its change to be noticed.
    QString digest()
    {
        QStringList out;
        for (const char* t : {"select idkart, idpod, mes, god, sdelt, sdelk, sdeln, procee, plus, minus from tabel "
                              "order by idkart, idpod, mes, god, id",
                              "select idkart, idpod, dat, kolvo from daysdeln order by id"}) {
            db::Query q = s.exec(QString::fromUtf8(t));
            while (q.next()) {
                QStringList r;
                for (int i = 0; i < q.columnCount(); ++i) r << q.value(i).toString();
                out << r.join(u',');
            }
        }
        return out.join(u';');
    }
};

Kopecks Rub(double x)
{
    return Kopecks::of(x);
}

} // namespace

// QTest runs the private slots in declaration order and pairs each _data slot with the test of the
// same name. shared_ serves the data-driven piece-work test alone, which would otherwise open a
// new database for each row; the other database tests build their own Fixture, since they write.
class TestAccruals : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> shared_;
private slots:
    // QTest calls this slot once after the last test, which closes the shared session and drops
    // its folder.
    void cleanupTestCase() { shared_.reset(); }
    void pieceWork_data();
    void pieceWork();
    void derivedAmounts();
    void seniority_data();
    void seniority();
    void addAndSaveAccrual();
    void closedMonthAndReadOnlyRefuseEveryPath();
    void contractTariff();
    void listFiltersOrderAndTotals();
    void dayListAndEntries();
    void monthSummary();
    void ordersCarriedIntoAccruals();
    void paySheets();
    void ordersWorkbooks();
};

// Each row gives a rate, a quantity and the pay expected after rounding to whole kopecks, with
// halves going away from zero.
void TestAccruals::pieceWork_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("pay");
    QTest::newRow("whole") << 12.5 << 12.0 << 150.0;
    QTest::newRow("half kopeck up") << 0.05 << 0.1 << 0.01;  // 0.005
    QTest::newRow("below half") << 0.01 << 0.49 << 0.0;      // 0.0049
    QTest::newRow("hundredths") << 33.33 << 2.5 << 83.33;   // 83.325 -> 83.33
    // The negative half tells the rounding rules apart: away from zero gives -5.03, while rounding
    // halves upwards would give -5.02.
    QTest::newRow("negative correction") << 10.05 << -0.5 << -5.03; // -5.025
    QTest::newRow("zero rate") << 0.0 << 17.0 << 0.0;
    // Counted in kopecks and hundredths, this product is 9999999 * 9999999, about 10^14, far
    // beyond 32 bits, and the last 0.0001 has to be dropped.
    QTest::newRow("large") << 99999.99 << 99999.99 << 9999998000.0; // 9999998000.0001
}

// Runs once per data row and holds the C++ formula and its SQL twin to the same expected pay. A
// change in the rounding of one has to be made in the other as well.
void TestAccruals::pieceWork()
{
    QFETCH(double, rate);
    QFETCH(double, qty);
    QFETCH(double, pay);
    QCOMPARE(PieceWork(Rub(rate), Quantity::of(qty)), Rub(pay));
    // the set-based writes compute the same amount
    if (!shared_) shared_ = std::make_unique<Fixture>();
    QVERIFY(shared_->ok);
    // rdb$database is Firebird's one-row system table, so selecting an expression from it yields
    // one value. The two placeholders are bound by position: the SQL must use the rate first and
    // the quantity second, each once.
    const double sql = shared_->num(QStringLiteral("select ") + PieceWorkSql(QStringLiteral("?"), QStringLiteral("?"))
                                  + QStringLiteral(" from rdb$database"),
                              {rate, qty});
    // The database result is turned into Kopecks first, so money is compared, not the bits of two
    // doubles.
    QCOMPARE(Rub(sql), Rub(pay));
}

// Checks the amounts without a database. Fractions such as 0.1, 0.2 and 0.3 are there because they
// have no exact binary form, yet the sums must come out exact to the kopeck.
void TestAccruals::derivedAmounts()
{
    Accrual a;
    a.summa = Rub(16800);
    a.summa2 = Rub(1000.5);
    a.sdelt = Rub(12.5);
    a.sdelk = Quantity::of(12.5);
    a.procee = Rub(0.1);
    a.boln = Rub(0.2);
    a.otpusk = Rub(3000);
    a.avans = Rub(5000);
    a.gsm = Rub(0.3);
    a.tekvyp = Rub(100);
    a.nalog = Rub(2400.7);
    // 12.50 a piece times 12.5 pieces.
    QCOMPARE(PieceWorkOf(a), Rub(156.25));
    QCOMPARE(AccruedOf(a), Rub(20957.05)); // 16800 + 1000.5 + 156.25 + 0.1 + 0.2 + 3000
    // 5000 + 0.3 + 100 + 2400.7: advance, gsm, tekvyp and tax all count as deductions.
    QCOMPARE(DeductionsOf(a), Rub(7501.0));
    // Accrued less deducted: 20957.05 - 7501.00.
    QCOMPARE(ToPayOf(a), Rub(13456.05));
}

void TestAccruals::seniority_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("on");
    QTest::addColumn<QString>("text");
    // One day short of ten years, so the last month is not complete and counts as 11 months of the
    // tenth year.
    QTest::newRow("day before the anniversary") << QDate(2010, 3, 15) << QDate(2020, 3, 14) << QStringLiteral("9 лет, 11 мес");
    QTest::newRow("on the anniversary") << QDate(2010, 3, 15) << QDate(2020, 3, 15) << QStringLiteral("10 лет, 0 мес");
    // From 30 November two full months end on 30 January. The third would need a 30 February, and
    // the 29th does not complete it.
    QTest::newRow("across a year end") << QDate(2019, 11, 30) << QDate(2020, 2, 29) << QStringLiteral("0 лет, 2 мес");
    QTest::newRow("no start date") << QDate() << QDate(2020, 1, 1) << QString();
    // 1 January 2000 stands for "no date" in the stored data, so it gives an empty text just as an
    // invalid date does, not 20 years.
    QTest::newRow("empty-date marker") << QDate(2000, 1, 1) << QDate(2020, 1, 1) << QString();
    // A start in the future is held at zero instead of giving negative years or months.
    QTest::newRow("start later than the date") << QDate(2021, 1, 1) << QDate(2020, 1, 1) << QStringLiteral("0 лет, 0 мес");
}

void TestAccruals::seniority()
{
    QFETCH(QDate, start);
    QFETCH(QDate, on);
    QFETCH(QString, text);
    QCOMPARE(Seniority(start, on), text);
}

// Follows one accrual from creation through a repeated add to a save, then reads the columns back
// with plain SQL so that the check does not lean on ReadAccrual.
void TestAccruals::addAndSaveAccrual()
{
    Fixture f;
    QVERIFY(f.ok);
    const double k = f.kart(QStringLiteral("Иванов"));
    const AddAccrualResult first = AddAccrual(f.s, k, f.pod1, 3, 2023);
    QVERIFY(first.id > 0);
    QVERIFY(!first.existed);
    f.s.PCommit();
    QCOMPARE(f.num(QStringLiteral("select tvyvod from tabel where id = ?"), {first.id}), 1.0);
    // One employee has one row per division and month: adding the same key again reports existed
    // and hands back the first id, and the count below proves no second row appeared.
    const AddAccrualResult again = AddAccrual(f.s, k, f.pod1, 3, 2023);
    QVERIFY(again.existed);
    QCOMPARE(again.id, first.id);
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel")), 1.0);
    // RunAction returns the refusal's text, or an empty string when the action went through. A
    // division id of 0 means none was chosen.
    QCOMPARE(db::RunAction([&] { AddAccrual(f.s, k, 0, 3, 2023); }), NoDivisionText());

    // the timesheet's pay is kept; the card's edits and the derived amounts are written
    f.s.exec(QStringLiteral("update tabel set summa = 16800, summa2 = 1000.50 where id = ?"), {first.id});
    f.s.PCommit();
    AccrualCard c = ReadAccrual(f.s, first.id);
    QCOMPARE(c.a.summa, Rub(16800));
    c.a.summa = Rub(1); // a stale or tampered value is not trusted
    c.a.sdelt = Rub(12.5);
    c.a.sdelk = Quantity::of(12.5);
    c.a.procee = Rub(0.1);
    c.a.boln = Rub(0.2);
    c.a.otpusk = Rub(3000);
    c.a.avans = Rub(5000);
    c.a.nalog = Rub(2400.7);
    SaveAccrual(f.s, c);
    f.s.PCommit();
    db::Query q = f.s.exec(QStringLiteral("select summa, summa2, sdeln, plus, minus, sdelk, procee from tabel where id = ?"),
                           {first.id});
    QVERIFY(q.next());
    QCOMPARE(db::Num(q.value(0)), 16800.0);
    QCOMPARE(db::Num(q.value(1)), 1000.5);
    QCOMPARE(db::Num(q.value(2)), 156.25);
    // 16800 + 1000.50 + 156.25 + 0.10 + 0.20 + 3000. The pay comes from the stored row; with the
    // card's summa of 1 the result would be 4158.05.
    QCOMPARE(db::Num(q.value(3)), 20957.05);
    // The advance of 5000 and the tax of 2400.70; the other deductions were left at zero.
    QCOMPARE(db::Num(q.value(4)), 7400.7);
    QCOMPARE(db::Num(q.value(5)), 12.5);
    QCOMPARE(db::Num(q.value(6)), 0.1);
}

// Runs the same three writes under a closed month, under both read-only levels and finally in the
// open state. The last round matters: it proves that the earlier refusals came from the lock and
// not from unusable input.
void TestAccruals::closedMonthAndReadOnlyRefuseEveryPath()
{
    Fixture f;
    QVERIFY(f.ok);
    const double k = f.kart(QStringLiteral("Иванов"));
    const double id = f.row(k, f.pod1, 3, 2023, 10);
    AddOrder(f.s, k, f.pod1, QDate(2023, 3, 5), Quantity::of(4));
    f.s.PCommit();
    AccrualCard c = ReadAccrual(f.s, id);
    // Gives the save something to change, so a write that slipped through would alter the digest.
    c.a.procee = Rub(500);
    // A second employee without a row, because adding for the first would merely find the existing
    // one and write nothing.
    const double k2 = f.kart(QStringLiteral("Петров"));
    // The lambdas hold references to the locals above, so each round works on the same card and
    // the same employees. A new way of writing accruals belongs in this list to be covered by all
    // three rounds.
    const std::vector<std::pair<const char*, std::function<void()>>> paths{
        {"add", [&] { AddAccrual(f.s, k2, f.pod1, 3, 2023); }},
        {"save", [&] { SaveAccrual(f.s, c); }},
        {"carry", [&] { CarryIntoAccruals(f.s, 3, 2023, {}); }},
    };
    // closed month
    QCOMPARE(TogglePeriod(f.s, 3, 2023), PeriodChange::Closed);
    f.s.PCommit();
    const QString before = f.digest();
    // The name is passed as the message, so a failure tells which path was not refused.
    for (const auto& [name, run] : paths) QVERIFY2(db::RunAction(run) == ClosedText(), name);
    // Committing after the refusals makes anything a refused path had already written permanent,
    // and so visible to the digest.
    f.s.PCommit();
    QCOMPARE(f.digest(), before);
    // The same call toggles: closed a moment ago, the month is now open again, so the refusals
    // below can come from the read-only state alone.
    QCOMPARE(TogglePeriod(f.s, 3, 2023), PeriodChange::Opened);
    f.s.PCommit();
    // read-only levels, also for the orders themselves
    for (int level : {4, 5}) {
        login::state().level = level;
        // The session is switched to read-only along with the login level, and switched back
        // before the digest is taken and the next level begins.
        db::SetReadOnly(f.s, true);
        for (const auto& [name, run] : paths) QVERIFY2(db::RunAction(run) == db::WriteRefusedText(), name);
        QCOMPARE(db::RunAction([&] { AddOrder(f.s, k, f.pod1, QDate(2023, 3, 6), Quantity::of(1)); }), db::WriteRefusedText());
        QCOMPARE(db::RunAction([&] { DeleteOrder(f.s, 1); }), db::WriteRefusedText());
        db::SetReadOnly(f.s, false);
        QCOMPARE(f.digest(), before);
    }
    login::state().level = 1;
    // open again, every path writes
    for (const auto& [name, run] : paths) QVERIFY2(db::RunAction(run).isEmpty(), name);
    f.s.PCommit();
    // The add brings a row for the second employee, and the carry writes 4 orders at a rate of 10,
    // that is 40.00.
    QVERIFY(f.digest() != before);
}

// Builds contracts around 1 March 2023 and checks which one supplies the rates for that month. The
// deciding day is the first of the month, not any day in it.
void TestAccruals::contractTariff()
{
    Fixture f;
    QVERIFY(f.ok);
    const double k = f.kart(QStringLiteral("Иванов"));
    auto dog = [&](const QDate& dat, const QDate& end, double tarif, double tarif2) {
        // An absent end date is bound as a typed null, so the column becomes null instead of
        // holding an invalid date.
        f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat, datend, tarif, tarif2) values (?, ?, ?, ?, ?, ?, ?)"),
                 {f.s.GenId(QStringLiteral("dog")), k, f.pod1, dat, end.isValid() ? QVariant(end) : QVariant(QMetaType(QMetaType::QDate)),
                  tarif, tarif2});
    };
    dog(QDate(2022, 1, 1), QDate(2023, 2, 28), 100, 1);  // ended before the month
    dog(QDate(2023, 3, 2), QDate(), 200, 2);             // starts after its first day
    // Neither contract covers 1 March, so the rates stay zero and the place empty, while the date
    // that was looked up is still reported.
    ContractTariff t = FindContractTariff(f.s, k, f.pod1, 3, 2023);
    QCOMPARE(t.rates.tarif, Rub(0));
    QVERIFY(t.place.isEmpty());
    QCOMPARE(t.on, QDate(2023, 3, 1));
    dog(QDate(2022, 6, 1), QDate(2000, 1, 1), 300, 3);  // end date empty by the marker
    dog(QDate(2023, 1, 1), QDate(2023, 3, 1), 400, 4);  // started later, ends on the first day
    t = FindContractTariff(f.s, k, f.pod1, 3, 2023);
    // The contracts at 300 and 400 both apply on 1 March; the one with the later start wins, and
    // its end date still counts as covered.
    QCOMPARE(t.rates.tarif, Rub(400));
    QCOMPARE(t.rates.tarif2, Hours::of(4));
    QCOMPARE(t.place, QStringLiteral("Магазин 1/Касса"));
}

// Five rows for three employees, with surnames, flags and places chosen so that each filter picks
// a different set. Ids are compared as ordered lists, so every case checks the sorting together
// with the selection.
void TestAccruals::listFiltersOrderAndTotals()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Яковлев"), 1, 1);
    const double b = f.kart(QStringLiteral("Алексеев"), 0, 1);
    const double c = f.kart(QStringLiteral("Борисов"), 1, 0);
    const double ra = f.row(a, f.pod1, 3, 2023, 0, 100.10);
    const double rb = f.row(b, f.pod2, 3, 2023, 0, 200.20);
    const double rc = f.row(c, f.pod1, 3, 2023, 0, 300.30);
    const double rb2 = f.row(b, f.pod3, 3, 2023, 0, 0.01);
    f.row(a, f.pod1, 4, 2023, 0, 999); // another month
    // There is no where clause, so the April row gets these values too. A total that forgot the
    // month would come to 5.55 for sdeln, not 4.44.
    f.s.exec(QStringLiteral("update tabel set itogo = 7.25, sdeln = 1.11, procee = 2.22, boln = 3.33, otpusk = 4.44"));
    f.s.PCommit();
    auto ids = [&](const AccrualFilter& fl) {
        const Query q = ZaprosNach(fl);
        db::Query r = f.s.exec(q.sql, q.params);
        QList<double> out;
        while (r.next()) out << db::Num(r.value(QStringLiteral("id")));
        return out;
    };
    AccrualFilter fl;
    fl.month = 3;
    fl.year = 2023;
    // employer, trade point, division, name: pod1 and pod3 lie in tt1, pod2 in tt2
    const bool pod1First = f.pod1 < f.pod3;
    QCOMPARE(ids(fl), pod1First ? QList<double>({rc, ra, rb2, rb}) : QList<double>({rb2, rc, ra, rb}));
    AccrualFilter byEmp = fl;
    byEmp.byEmployee = true;
    QCOMPARE(ids(byEmp), QList<double>({rb2, rb, rc, ra})); // one employee's rows together, by trade point
    // Each case copies the March filter and changes a field or two. For kontur and vysluga, 1
    // picks employees with the flag set, 2 those without it, and the default does not filter. Name
    // parts match inside a word, as "клад" does in Склад. The text with the quote is looked for
    // literally and finds nobody.
    const QList<std::pair<AccrualFilter, QList<double>>> cases{
        {[&] { auto x = fl; x.kontur = 1; return x; }(), {rc, ra}},
        {[&] { auto x = fl; x.kontur = 2; x.byEmployee = true; return x; }(), {rb2, rb}},
        {[&] { auto x = fl; x.vysluga = 2; return x; }(), {rc}},
        {[&] { auto x = fl; x.idtt = f.tt2; return x; }(), {rb}},
        {[&] { auto x = fl; x.idpod = f.pod3; return x; }(), {rb2}},
        {[&] { auto x = fl; x.fio = QStringLiteral("лексе"); x.byEmployee = true; return x; }(), {rb2, rb}},
        {[&] { auto x = fl; x.podName = QStringLiteral("клад"); return x; }(), {rb}},
        {[&] { auto x = fl; x.fio = QStringLiteral("' or 1=1 --"); return x; }(), {}},
    };
    for (const auto& [filter, expect] : cases) QCOMPARE(ids(filter), expect);
    // The totals use the same filter as the list: 100.10 + 200.20 + 300.30 + 0.01 gives 600.61,
    // and itogo is 4 * 7.25 = 29.
    const AccrualTotals t = SumAccruals(f.s, fl);
    QCOMPARE(t.summa, Rub(600.61));
    QCOMPARE(t.sdeln, Rub(4.44));
    QCOMPARE(t.otpusk, Rub(17.76));
    QCOMPARE(t.itogo, Hours::of(29));
    // Pay plus the four other accruals on four rows: 600.61 + 4 * 11.10 = 645.01.
    QCOMPARE(t.all(), Rub(600.61 + 4 * (1.11 + 2.22 + 3.33 + 4.44)));
    AccrualFilter one = fl;
    one.idpod = f.pod2;
    QCOMPARE(SumAccruals(f.s, one).summa, Rub(200.20));
}

// Covers refused entries, the order and filters of one day's list, and the day's total, which has
// to agree with the list under the same filter.
void TestAccruals::dayListAndEntries()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Яковлев"));
    const double b = f.kart(QStringLiteral("Алексеев"));
    const QDate d(2023, 3, 5);
    QCOMPARE(db::RunAction([&] { AddOrder(f.s, a, 0, d, Quantity::of(3)); }), NoDivisionText());
    // A negative quantity is refused; just the presence of a message is checked, not its wording.
    QVERIFY(!db::RunAction([&] { AddOrder(f.s, a, f.pod1, d, Quantity::of(-1)); }).isEmpty());
    const double e1 = AddOrder(f.s, a, f.pod1, d, Quantity::of(3));
    const double e2 = AddOrder(f.s, b, f.pod1, d, Quantity::of(2.5));
    const double e3 = AddOrder(f.s, b, f.pod2, d, Quantity::of(1));
    // An entry on the next day, with a quantity large enough to stand out at once if the day
    // filter let it in.
    AddOrder(f.s, b, f.pod2, d.addDays(1), Quantity::of(100));
    f.s.PCommit();
    auto ids = [&](const OrdersFilter& fl) {
        const Query q = ZaprosDaySdeln(d, fl);
        db::Query r = f.s.exec(q.sql, q.params);
        QList<double> out;
        while (r.next()) out << db::Num(r.value(0));
        return out;
    };
    // The list goes by place first and surname second, so Алексеев appears twice, once in each
    // division.
    QCOMPARE(ids({}), QList<double>({e2, e1, e3}));
    QCOMPARE(DayTotal(f.s, d, {}), Quantity::of(6.5));
    // The filter's fields are, in order, trade point, division and part of the name; 0 or an empty
    // text leaves that field unrestricted.
    QCOMPARE(ids({0, f.pod1, {}}), QList<double>({e2, e1}));
    QCOMPARE(ids({f.tt2, 0, {}}), QList<double>({e3}));
    QCOMPARE(ids({0, 0, QStringLiteral("яков")}), QList<double>({e1}));
    // Both of his divisions count: 2.5 + 1. The lower-case text still finds the capitalised
    // surname.
    QCOMPARE(DayTotal(f.s, d, {0, 0, QStringLiteral("алекс")}), Quantity::of(3.5));
    // A day without entries gives a zero quantity, not an error.
    QCOMPARE(DayTotal(f.s, d.addDays(2), {}), Quantity());
    DeleteOrder(f.s, e2);
    f.s.PCommit();
    QCOMPARE(ids({}), QList<double>({e1, e3}));
}

// Checks the grid of employees by days: one row per employee and division, several entries of a
// day summed into one cell. Entries on 31 January and 1 March guard both ends of the month.
void TestAccruals::monthSummary()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Яковлев"));
    const double b = f.kart(QStringLiteral("Алексеев"));
    AddOrder(f.s, a, f.pod1, QDate(2023, 2, 3), Quantity::of(3));
    AddOrder(f.s, a, f.pod1, QDate(2023, 2, 3), Quantity::of(4.5)); // same day adds up
    AddOrder(f.s, a, f.pod1, QDate(2023, 2, 28), Quantity::of(1));
    AddOrder(f.s, a, f.pod2, QDate(2023, 2, 3), Quantity::of(2));   // second division, second row
    AddOrder(f.s, b, f.pod1, QDate(2023, 2, 10), Quantity::of(5));
    AddOrder(f.s, b, f.pod1, QDate(2023, 3, 1), Quantity::of(50));  // outside the month
    AddOrder(f.s, b, f.pod1, QDate(2023, 1, 31), Quantity::of(50));
    f.s.PCommit();
    const MonthSummary m = BuildMonthSummary(f.s, 2, 2023, {});
    // QCOMPARE leaves the function on a mismatch, so checking the size first keeps the indexes
    // below within the list.
    QCOMPARE(m.rows.size(), 3);
    QCOMPARE(m.rows[0].idkart, b);
    QCOMPARE(m.rows[0].total, Quantity::of(5));
    QCOMPARE(m.rows[0].doljnost, QStringLiteral("Курьер"));
    // Rows go by surname, but this test does not fix the order of one employee's divisions, so it
    // looks up which row is which.
    const bool pod1First = m.rows[1].idpod == f.pod1;
    const SummaryRow& a1 = m.rows[pod1First ? 1 : 2];
    const SummaryRow& a2 = m.rows[pod1First ? 2 : 1];
    QCOMPARE(a1.idpod, f.pod1);
    // days is indexed from zero, so index 2 is the 3rd and index 27 the 28th. The two entries of
    // the 3rd give 3 + 4.5.
    QCOMPARE(a1.days[2], Quantity::of(7.5));
    QCOMPARE(a1.days[27], Quantity::of(1));
    QCOMPARE(a1.total, Quantity::of(8.5));
    QCOMPARE(a1.namett, QStringLiteral("Магазин 1"));
    QCOMPARE(a1.namep, QStringLiteral("Касса"));
    QCOMPARE(a1.nameorg, QStringLiteral("ООО Ромашка"));
    QCOMPARE(a2.idpod, f.pod2);
    QCOMPARE(a2.total, Quantity::of(2));
    QCOMPARE(m.dayTotals[2], Quantity::of(9.5));
    // 5 + 8.5 + 2; had the neighbouring months leaked in, each would have added 50.
    QCOMPARE(m.total, Quantity::of(15.5));
    QList<int> days;
    for (int d = 1; d <= 31; ++d)
        if (m.hasEntry[d - 1]) days << d;
    QCOMPARE(days, QList<int>({3, 10, 28})); // nothing past the 28th of a non-leap February
    // Restricted to pod1, the row for pod2 drops out and takes its 2 with it: 15.5 - 2 = 13.5.
    const MonthSummary kassa = BuildMonthSummary(f.s, 2, 2023, {0, f.pod1, {}});
    QCOMPARE(kassa.rows.size(), 2);
    QCOMPARE(kassa.total, Quantity::of(13.5));
    QVERIFY(!db::RunAction([&] { BuildMonthSummary(f.s, 13, 2023, {}); }).isEmpty());
}

// Sets up one employee per case: several rates, no accrual row yet, a duplicated row, and a row
// without orders. The carry is then run twice, and once more with a filter, to show that it sets
// the quantities afresh and does not add to them.
void TestAccruals::ordersCarriedIntoAccruals()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Яковлев"));
    const double b = f.kart(QStringLiteral("Алексеев"));
    const double c = f.kart(QStringLiteral("Борисов"));
    const double d = f.kart(QStringLiteral("Денисов"));
    // a: a rate of 12.50 and the timesheet's 16 800 in pod1, 33.33 in pod2
    const double ra = f.row(a, f.pod1, 3, 2023, 12.5, 16800);
    // These are written without touching plus, so the carry has to work out the whole accrued sum
    // again and cannot just add the piece-work to the old value.
    f.s.exec(QStringLiteral("update tabel set procee = 0.10, otpusk = 3000 where id = ?"), {ra});
    const double ra2 = f.row(a, f.pod2, 3, 2023, 33.33);
    // c: two rows of one division and month: the rate counts as 0
    const double rc1 = f.row(c, f.pod1, 3, 2023, 10);
    // Inserted by hand, because AddAccrual would return the existing row instead of making a
    // duplicate.
    const double rc2 = f.s.GenId(QStringLiteral("tabel"));
    f.s.exec(QStringLiteral("insert into tabel (id, idkart, idpod, mes, god, tvyvod, sdelt) values (?, ?, ?, 3, 2023, 1, 10)"),
             {rc2, c, f.pod1});
    // d: a row but no orders: untouched
    const double rd = f.row(d, f.pod1, 3, 2023, 7);
    // plus stays 0 although sdeln is 63. Any recalculation of this row would set plus, so the 0
    // checked later proves it was left alone.
    f.s.exec(QStringLiteral("update tabel set sdelk = 9, sdeln = 63 where id = ?"), {rd});
    AddOrder(f.s, a, f.pod1, QDate(2023, 3, 1), Quantity::of(3));
    AddOrder(f.s, a, f.pod1, QDate(2023, 3, 1), Quantity::of(4));
    AddOrder(f.s, a, f.pod1, QDate(2023, 3, 31), Quantity::of(5.5));
    AddOrder(f.s, a, f.pod2, QDate(2023, 3, 15), Quantity::of(2.5));
    AddOrder(f.s, a, f.pod1, QDate(2023, 4, 1), Quantity::of(1000)); // next month
    AddOrder(f.s, b, f.pod3, QDate(2023, 3, 2), Quantity::of(8));    // no accrual row yet
    AddOrder(f.s, c, f.pod1, QDate(2023, 3, 2), Quantity::of(6));
    f.s.PCommit();
    const QString march = QStringLiteral("select sdelk, sdeln, plus from tabel where id = ?");
    // A failed check returns from this lambda, not from the test function; the failure is recorded
    // and the remaining rows are still compared.
    auto check = [&](double id, double sdelk, double sdeln, double plus) {
        db::Query q = f.s.exec(march, {id});
        QVERIFY(q.next());
        QCOMPARE(db::Num(q.value(0)), sdelk);
        QCOMPARE(db::Num(q.value(1)), sdeln);
        QCOMPARE(db::Num(q.value(2)), plus);
    };
    for (int pass = 0; pass < 2; ++pass) { // carrying again gives the same rows
        const CarryResult r = CarryIntoAccruals(f.s, 3, 2023, {});
        f.s.PCommit();
        QCOMPARE(r.added, pass == 0 ? 1 : 0);
        // Both rows of employee c, both of a, and b's. The row added in the first pass counts as
        // updated too, so the number is the same in both passes.
        QCOMPARE(r.updated, 5);
        // 3 + 4 + 5.5 orders make 12.5, at 12.50 each 156.25. The timesheet's 16800 and the other
        // accruals are kept in the sum.
        check(ra, 12.5, 156.25, 16800 + 156.25 + 0.10 + 3000);
        check(ra2, 2.5, 83.33, 83.33); // 83.325 rounds away from zero
        // Each duplicate receives the full quantity of 6. With the rate counted as 0 the pay is 0,
        // so the same orders are not paid twice.
        check(rc1, 6, 0, 0);
        check(rc2, 6, 0, 0);
        check(rd, 9, 63, 0);
        const double rb = FindRow(f.s, b, f.pod3, 3, 2023);
        QVERIFY(rb > 0);
        // The new row has no rate yet: the 8 orders are recorded and their pay stays 0 until a
        // rate is set.
        check(rb, 8, 0, 0);
        QCOMPARE(f.num(QStringLiteral("select tvyvod from tabel where id = ?"), {rb}), 1.0);
        // The order of 1 April must not have created an April row.
        QCOMPARE(f.num(QStringLiteral("select count(*) from tabel where mes = 4")), 0.0);
    }
    // the grid's totals give the month's piece-work sum
    AccrualFilter fl;
    fl.month = 3;
    fl.year = 2023;
    QCOMPARE(SumAccruals(f.s, fl).sdeln, Rub(63 + 156.25 + 83.33));
    // after a new entry, a carry restricted to one division changes that division only
    AddOrder(f.s, a, f.pod1, QDate(2023, 3, 2), Quantity::of(1));
    AddOrder(f.s, a, f.pod2, QDate(2023, 3, 2), Quantity::of(1));
    // The filter limits what is written, not just what is counted: pod2 now has 3.5 orders, yet
    // its row keeps 2.5 and 83.33. In pod1 it is 13.5 * 12.50 = 168.75.
    CarryIntoAccruals(f.s, 3, 2023, {0, f.pod1, QStringLiteral("яков")});
    f.s.PCommit();
    check(ra, 13.5, 168.75, 16800 + 168.75 + 0.10 + 3000);
    check(ra2, 2.5, 83.33, 83.33);
    // the accrual card then agrees with what the carry wrote
    AccrualCard card = ReadAccrual(f.s, ra);
    QCOMPARE(PieceWorkOf(card.a), Rub(168.75));
    QCOMPARE(AccruedOf(card.a), Rub(16800 + 168.75 + 0.10 + 3000));
}

// Exports the pay sheet grouped by place and then by employee, reopens the files and checks cells
// by position. Data starts in row 6 and each group is followed by its total, so an extra row in
// the setup shifts every row number below.
void TestAccruals::paySheets()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Яковлев"));
    const double b = f.kart(QStringLiteral("Алексеев"));
    const double c = f.kart(QStringLiteral("Борисов"));
    f.s.exec(QStringLiteral("update kart set datstaj = ? where id = ?"), {QDate(2010, 3, 15), c});
    const double rc = f.row(c, f.pod1, 3, 2023, 0, 1000);
    const double ra1 = f.row(a, f.pod1, 3, 2023, 0, 0.10);
    f.row(b, f.pod3, 3, 2023);
    const double ra2 = f.row(a, f.pod2, 3, 2023);
    f.s.exec(QStringLiteral("update tabel set itogo = 8, dayotr = 1, tarif = 17600, tarif2 = 176, doljn = 'Кассир' where id = ?"), {rc});
    // The derived columns are set by hand, as the export prints what is stored: 0.10 + 156.25 =
    // 156.35.
    f.s.exec(QStringLiteral("update tabel set itogo = 0.5, dayotr = 1, sdeln = 156.25, plus = 156.35 where id = ?"), {ra1});
    f.s.exec(QStringLiteral("update tabel set otpusk = 3000, plus = 3000 where id = ?"), {ra2});
    f.s.PCommit();
    AccrualFilter fl;
    fl.month = 3;
    fl.year = 2023;
    // The texts in the options go into the heading and do not filter: it says Магазин 1 while rows
    // of Магазин 2 are still exported.
    PaySheetOptions o;
    o.stajOn = QDate(2020, 3, 14);
    o.ttText = QStringLiteral("Магазин 1");
    o.konturText = QStringLiteral("Выводить всех");
    o.vyslugaText = QStringLiteral("Выводить всех");

    const ExportResult r = ExportVedomost(f.s, fl, o);
    QVERIFY2(r.ok, qPrintable(r.message));
    // Counts accrual rows, not the total lines between them.
    QCOMPARE(r.rows, 4);
    QVERIFY2(CheckPackage(r.workFile).isEmpty(), qPrintable(CheckPackage(r.workFile).join(u'\n')));
    xlsx::Workbook wb;
    QVERIFY(wb.open(r.workFile));
    xlsx::Sheet* sh = wb.sheet(1);
    QCOMPARE(sh->text(QStringLiteral("A2")), QStringLiteral("за март 2023 г."));
    QCOMPARE(sh->text(QStringLiteral("A3")), QStringLiteral("Магазин 1 "));
    // Касса: two employees, its total; Зал: one employee, its total, then Магазин 1's; Склад under Магазин 2
    QCOMPARE(sh->text(6, 1), QStringLiteral("БОРИСОВ ИВАН ПЕТРОВИЧ\nКассир"));
    QCOMPARE(sh->text(6, 2), QStringLiteral("ООО Ромашка\nМагазин 1/Касса"));
    QCOMPARE(sh->text(6, 3), QStringLiteral("9 лет, 11 мес"));
    // Thousands are split by a no-break space, so an ordinary space in the expected text would not
    // match.
    QCOMPARE(sh->text(6, 4), QStringLiteral("17\u00a0600,00 руб.\n/176 ч."));
    QCOMPARE(sh->number(6, 5), 1.0);
    QCOMPARE(sh->number(6, 7), 1000.0);
    QCOMPARE(sh->text(6, 9), QString()); // no piece-work: empty
    QCOMPARE(sh->number(7, 9), 156.25);
    QCOMPARE(sh->text(8, 1), QStringLiteral("Итого по Подразделению: "));
    QCOMPARE(sh->text(8, 2), QStringLiteral("ООО Ромашка / Магазин 1\nКасса"));
    QVERIFY(sh->format(8, 1).bold && sh->format(8, 1).italic);
    // Days are not totalled, although both rows above have one; the hours beside them are, as 8 +
    // 0.5.
    QCOMPARE(sh->text(8, 5), QString());
    QCOMPARE(sh->number(8, 6), 8.5);
    QCOMPARE(sh->number(8, 7), 1000.1);
    QCOMPARE(sh->number(8, 13), 1156.35);
    QCOMPARE(sh->text(9, 1), QStringLiteral("АЛЕКСЕЕВ ИВАН ПЕТРОВИЧ\n"));
    QCOMPARE(sh->text(9, 7), QString());
    QCOMPARE(sh->number(9, 13), 0.0); // the total accrued is written also when 0
    // Together with the number this shows that a 0 was really written and the cell not left blank
    // like the other zero amounts.
    QVERIFY(!sh->text(9, 13).isEmpty());
    QCOMPARE(sh->text(10, 1), QStringLiteral("Итого по Подразделению: "));
    QCOMPARE(sh->text(11, 1), QStringLiteral("Итого по Торговой точке: "));
    QCOMPARE(sh->text(11, 2), QStringLiteral("ООО Ромашка / Магазин 1"));
    // The trade point adds up its divisions: 1156.35 from Касса and 0 from Зал.
    QCOMPARE(sh->number(11, 13), 1156.35);
    QCOMPARE(sh->text(12, 2), QStringLiteral("ООО Ромашка\nМагазин 2/Склад"));
    QCOMPARE(sh->text(13, 1), QStringLiteral("Итого по Подразделению: "));
    QCOMPARE(sh->text(14, 1), QStringLiteral("Итого по Торговой точке: "));
    QCOMPARE(sh->number(14, 12), 3000.0);
    QCOMPARE(sh->text(15, 1), QString()); // grand totals
    QCOMPARE(sh->number(15, 13), 4156.35);
    QCOMPARE(sh->number(15, 6), 8.5);
    QCOMPARE(sh->text(16, 13), QString());

    // No employee here has the kontur flag, so filter value 2 keeps all four rows and changes just
    // the heading.
    fl.byEmployee = true;
    fl.kontur = 2;
    o.konturText = QStringLiteral("Контур нет");
    const ExportResult e = ExportVedomost(f.s, fl, o);
    QVERIFY2(e.ok, qPrintable(e.message));
    xlsx::Workbook we;
    QVERIFY(we.open(e.workFile));
    xlsx::Sheet* se = we.sheet(1);
    QCOMPARE(se->text(QStringLiteral("A3")), QStringLiteral("Магазин 1  Контур: Контур нет"));
    QCOMPARE(se->text(7, 1), QStringLiteral("Итого по сотруднику: "));
    QCOMPARE(se->text(7, 2), QStringLiteral("АЛЕКСЕЕВ ИВАН ПЕТРОВИЧ"));
    QCOMPARE(se->text(9, 2), QStringLiteral("БОРИСОВ ИВАН ПЕТРОВИЧ"));
    QCOMPARE(se->text(10, 2), QStringLiteral("ООО Ромашка\nМагазин 1/Касса")); // one employee's rows stand together
    QCOMPARE(se->text(11, 2), QStringLiteral("ООО Ромашка\nМагазин 2/Склад"));
    // The total after the last employee is spelled with a capital letter, unlike the one in row 7,
    // and each is compared exactly as the sheet has it.
    QCOMPARE(se->text(12, 1), QStringLiteral("Итого по Сотруднику: "));
    QCOMPARE(se->number(12, 13), 3156.35);
    QCOMPARE(se->number(13, 13), 4156.35);

    // May has no rows, so the export reports a message instead of producing a sheet, and the list
    // of opened files below still holds the first two.
    AccrualFilter none = fl;
    none.month = 5;
    const ExportResult empty = ExportVedomost(f.s, none, o);
    QVERIFY(!empty.ok);
    QCOMPARE(empty.message, QStringLiteral("Данные отсутствуют"));
    QCOMPARE(f.ui.opened, QStringList({r.workFile, e.workFile}));

    QString error;
    bool missing = false;
    // Reads the files through a second program as a cross-check of the workbook reader. It comes
    // last so that a machine without it has already run all the checks above before the skip.
    const auto csv = ConvertToCsv({r.workFile, e.workFile}, f.wd.path(), &error, &missing);
    if (missing) QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(csv.size(), 2);
    const QList<QStringList> rows = csv.value(QFileInfo(r.workFile).completeBaseName());
    QCOMPARE(CsvAt(rows, QStringLiteral("A8")), QStringLiteral("Итого по Подразделению: "));
    QCOMPARE(CsvAt(rows, QStringLiteral("C6")), QStringLiteral("9 лет, 11 мес"));
    QCOMPARE(CsvAt(rows, QStringLiteral("B11")), QStringLiteral("ООО Ромашка / Магазин 1"));
    int widest = 0;
    for (const QStringList& row : rows) widest = std::max(widest, int(row.size()));
    QCOMPARE(widest, 13); // the sheet ends with "Итого начислено"
}

// Checks two workbooks built from the same orders: the list of one day, read from the database,
// and the month grid, made from a summary that was built beforehand.
void TestAccruals::ordersWorkbooks()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Яковлев"));
    const double b = f.kart(QStringLiteral("Алексеев"));
    AddOrder(f.s, a, f.pod1, QDate(2023, 2, 3), Quantity::of(3));
    AddOrder(f.s, a, f.pod1, QDate(2023, 2, 3), Quantity::of(4.5));
    AddOrder(f.s, a, f.pod1, QDate(2023, 2, 28), Quantity::of(1));
    AddOrder(f.s, a, f.pod2, QDate(2023, 2, 3), Quantity::of(2));
    AddOrder(f.s, b, f.pod1, QDate(2023, 2, 10), Quantity::of(5));
    f.s.PCommit();
    // Heading texts only; the selection itself comes from the filter passed beside them.
    const OrdersExport texts{QStringLiteral("Магазин 1"), QStringLiteral("Касса"), QStringLiteral("яков")};

    const ExportResult day = ExportDaySdeln(f.s, QDate(2023, 2, 3), {0, 0, QStringLiteral("яков")}, texts);
    QVERIFY2(day.ok, qPrintable(day.message));
    QCOMPARE(day.rows, 3);
    QVERIFY2(CheckPackage(day.workFile).isEmpty(), qPrintable(CheckPackage(day.workFile).join(u'\n')));
    xlsx::Workbook wd;
    QVERIFY(wd.open(day.workFile));
    xlsx::Sheet* d = wd.sheet(1);
    QCOMPARE(d->text(QStringLiteral("A2")), QStringLiteral("за 03.02.2023"));
    QCOMPARE(d->text(QStringLiteral("A3")), QStringLiteral("Магазин 1/Касса\n%яков%"));
    QCOMPARE(d->text(5, 1), QStringLiteral("Яковлев Иван Петрович\nКурьер"));
    QCOMPARE(d->text(5, 2), QStringLiteral("ООО Ромашка\nМагазин 1/Касса"));
    // The order of two entries by the same person in the same division is not fixed, so their sum
    // is checked: 3 + 4.5.
    QCOMPARE(d->number(5, 3) + d->number(6, 3), 7.5);
    QCOMPARE(d->number(7, 3), 2.0);
    // The closing total of the day: 7.5 + 2.
    QCOMPARE(d->number(8, 3), 9.5);

    const MonthSummary m = BuildMonthSummary(f.s, 2, 2023, {});
    const ExportResult sum = ExportMonthSummary(m, {QString(), QString(), QString()});
    QVERIFY2(sum.ok, qPrintable(sum.message));
    QCOMPARE(sum.rows, 3);
    QVERIFY2(CheckPackage(sum.workFile).isEmpty(), qPrintable(CheckPackage(sum.workFile).join(u'\n')));
    xlsx::Workbook ws;
    QVERIFY(ws.open(sum.workFile));
    xlsx::Sheet* s = ws.sheet(1);
    QCOMPARE(s->text(QStringLiteral("A2")), QStringLiteral("за февраль 2023"));
    // only the days with entries keep a column: the 3rd, the 10th, the 28th, then the total
    QCOMPARE(s->text(4, 3), QStringLiteral("03.02.23"));
    QCOMPARE(s->text(4, 4), QStringLiteral("10.02.23"));
    QCOMPARE(s->text(4, 5), QStringLiteral("28.02.23"));
    QCOMPARE(s->text(4, 6), QStringLiteral("Итого"));
    QCOMPARE(s->text(4, 7), QString());
    QCOMPARE(s->text(5, 1), QStringLiteral("АЛЕКСЕЕВ ИВАН ПЕТРОВИЧ\nКурьер"));
    // A day on which this employee has no entry stays blank, though the column exists because of
    // the others.
    QCOMPARE(s->text(5, 3), QString());
    QCOMPARE(s->number(5, 4), 5.0);
    QCOMPARE(s->number(6, 3), 7.5); // two entries of one day add up
    QCOMPARE(s->number(6, 5), 1.0);
    QCOMPARE(s->number(6, 6), 8.5);
    QCOMPARE(s->text(7, 2), QStringLiteral("ООО Ромашка\nМагазин 2/Склад"));
    // The totals row follows the three data rows: 7.5 + 2 for the 3rd, and 15.5 for the whole
    // month.
    QCOMPARE(s->number(8, 3), 9.5);
    QCOMPARE(s->number(8, 6), 15.5);

    QString error;
    bool missing = false;
    const auto csv = ConvertToCsv({day.workFile, sum.workFile}, f.wd.path(), &error, &missing);
    if (missing) QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QList<QStringList> rows = csv.value(QFileInfo(sum.workFile).completeBaseName());
    QCOMPARE(CsvAt(rows, QStringLiteral("C4")), QStringLiteral("03.02.23"));
    const QString total = CsvAt(rows, QStringLiteral("F6"));
    // The decimal sign in the CSV depends on the locale of the converting program, so both forms
    // are accepted.
    QVERIFY2(total == QStringLiteral("8.5") || total == QStringLiteral("8,5"), qPrintable(total));
    int widest = 0;
    for (const QStringList& row : rows) widest = std::max(widest, int(row.size()));
    // Two columns for the employee and the place, three days with entries and the total; an unused
    // day column left behind would make it wider.
    QCOMPARE(widest, 6);
}

// Supplies main(). The .moc include after it is needed because a class with Q_OBJECT is defined in
// a source file, not in a header.
QTEST_MAIN(TestAccruals)
#include "test_accruals.moc"
