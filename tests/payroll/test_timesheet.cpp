// The monthly timesheet: totals and pay, the months a contract is active in,
// filling a month from contracts (twice), the closed month on every path, the
// list's filters, the check of two divisions on one day and the workbook.

#include "core/common/dates.h"
#include "core/db/access.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "package_check.h"
#include "payroll/timesheet/timesheet.h"
#include "reporting/xlsx/workbook.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/staff_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace payroll;
using namespace testing;
using common::Kopecks;

namespace {

struct Fixture : StaffFixture {
    bool ok = false;
    double org1 = 0, tt1 = 0, tt2 = 0, pod1 = 0, pod2 = 0, pod3 = 0;
    Fixture()
    {
        copyForm(QStringLiteral("табель.xlsx"));
        QDir(wd.path()).mkpath(QStringLiteral("TMP_XLS"));
        if (!open()) return;
        org1 = org(QStringLiteral("ООО Ромашка"));
        tt1 = tt(org1, QStringLiteral("Магазин 1"));
        tt2 = tt(org1, QStringLiteral("Магазин 2"));
        pod1 = pod(tt1, QStringLiteral("Касса"));
        pod2 = pod(tt2, QStringLiteral("Склад"));
        pod3 = pod(tt1, QStringLiteral("Зал"));
        s.PCommit();
        ok = true;
    }
    double kart(const QString& fam, const QString& im, const QString& ot, int tuvoln = 0)
    {
        const double id = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2, tuvoln) values (?, ?, ?, ?, ?, ?)"),
               {id, fam, im, ot, db::UpperTwin(fam + u' ' + im + u' ' + ot), tuvoln});
        return id;
    }
    double dog(double idkart, double idpod, const QDate& dat, const QDate& datend, const QString& doljn = QStringLiteral("Кассир"),
               double tarif = 0, double tarif2 = 0, double tarif3 = 0, double norma4 = 0, int tvyvod = 1)
    {
        const double id = s.GenId(QStringLiteral("dog"));
        s.exec(QStringLiteral("insert into dog (id, idkart, idpod, doljn, dat, datend, tarif, tarif2, tarif3, norma4, tvyvod) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, idkart, idpod, doljn, dat, datend.isValid() ? QVariant(datend) : QVariant(QMetaType(QMetaType::QDate)), tarif,
                tarif2, tarif3, norma4, tvyvod});
        return id;
    }
    // A row with first hours `n` and second hours `m` on the given days.
    double row(double idkart, double idpod, int month, int year, const QList<int>& days, double n, double m = 0)
    {
        const double id = AddRow(s, idkart, idpod, month, year);
        for (int d : days)
            s.exec(QStringLiteral("update tabel set n%1 = ?, m%1 = ?, kod%1 = ? where id = ?").arg(d),
                   {n, m, n != 0 ? QStringLiteral("Я") : QString(), id});
        return id;
    }
    double num(const QString& sql, const QVariantList& p = {}) { return db::Num(s.scalar(sql, p)); }
    QString tableDigest()
    {
        QStringList out;
        db::Query q = s.exec(QStringLiteral("select idkart, idpod, mes, god, tvyvod, trim(doljn), itogo, summa, n3 from tabel "
                                            "order by idkart, idpod, mes, god, id"));
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.columnCount(); ++i) r << q.value(i).toString();
            out << r.join(u',');
        }
        out << QString::number(num(QStringLiteral("select count(*) from zakrgod where zakr = 1")));
        return out.join(u';');
    }
};

Days DaysOf(const QList<std::tuple<int, QString, double, double>>& list)
{
    Days d;
    for (const auto& [day, kod, n, m] : list) {
        d[day - 1].kod = kod;
        d[day - 1].n = Hours::of(n);
        d[day - 1].m = Hours::of(m);
    }
    return d;
}

} // namespace

class TestTimesheet : public QObject {
    Q_OBJECT
private slots:
    void totals();
    void payByRate_data();
    void payByRate();
    void dayTexts();
    void activeContracts_data();
    void activeContracts();
    void twoContractsInTwoDivisions();
    void fillTwiceAddsNothing();
    void closedMonthRefusesEveryPath();
    void periodButton();
    void contractRatesAndCheck();
    void listFilters();
    void controlFindsTheDoubleBookingOnly();
    void controlTablesAreApart();
    void workbook();
    void workbookFirstHalfAndLeapFebruary();
    void readOnlyLevelWritesNothing();
};

void TestTimesheet::totals()
{
    Days d = DaysOf({{1, {}, 8, 0}, {2, QStringLiteral("Б"), 0, 0}, {3, {}, 0, 4}, {15, QStringLiteral("К"), 7.5, 0.25},
                     {16, {}, 8, 0}, {30, {}, 8, 0}});
    const Totals t = ComputeTotals(d, 29);
    QCOMPARE(d[0].kod, QStringLiteral("Я"));  // hours without a code: present
    QCOMPARE(d[2].kod, QString());            // second hours only: no code
    QCOMPARE(d[14].kod, QStringLiteral("К")); // a code given stays
    QCOMPARE(t.dayotr, 4);                    // day 30 lies beyond a 29-day month
    QCOMPARE(t.itogo, Hours::of(27.75));
    QCOMPARE(t.dayotr1, 3);
    QCOMPARE(t.casotr1, Hours::of(19.75));
    QCOMPARE(d[29].kod, QString());
}

void TestTimesheet::payByRate_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("rateHours");
    QTest::addColumn<double>("worked");
    QTest::addColumn<double>("pay");
    QTest::newRow("whole") << 17600.0 << 176.0 << 168.0 << 16800.0;
    QTest::newRow("rounded up") << 100000.0 << 176.0 << 168.0 << 95454.55; // 95454.5454..
    QTest::newRow("half away from zero") << 0.01 << 2.0 << 1.0 << 0.01;    // 0.005
    QTest::newRow("below half") << 0.01 << 3.0 << 1.0 << 0.0;              // 0.0033
    QTest::newRow("no rate hours") << 5000.0 << 0.0 << 100.0 << 0.0;
    QTest::newRow("quarter hours") << 333.33 << 7.5 << 0.25 << 11.11;     // 11.111
    QTest::newRow("large") << 9999999.99 << 0.01 << 744.0 << 743999999256.0; // no overflow
}

void TestTimesheet::payByRate()
{
    QFETCH(double, rate);
    QFETCH(double, rateHours);
    QFETCH(double, worked);
    QFETCH(double, pay);
    QCOMPARE(PayByRate(Kopecks::of(rate), Hours::of(rateHours), Hours::of(worked)), Kopecks::of(pay));
    QCOMPARE(TotalAccrued(Kopecks::of(1.10), Kopecks::of(2.20), Kopecks::of(0.70)), Kopecks::of(4.0));
}

void TestTimesheet::dayTexts()
{
    Day d;
    d.m = Hours::of(4);
    QCOMPARE(HoursText(d), QStringLiteral("+4"));
    d.n = Hours::of(7.5);
    QCOMPARE(HoursText(d), QStringLiteral("7,5+4"));
    d.kod = QStringLiteral("Я");
    QCOMPARE(CodesText(d), QStringLiteral("Я"));
    d.dkod = QStringLiteral("С");
    QCOMPARE(CodesText(d), QStringLiteral("Я С"));
    d.kod.clear();
    QCOMPARE(CodesText(d), QStringLiteral("С"));
    QCOMPARE(ShortName(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Петрович")), QStringLiteral("Иванов.И.П"));
    QCOMPARE(DayTitle(1, 3, 2023), QStringLiteral("1 [ср]"));
}

void TestTimesheet::activeContracts_data()
{
    QTest::addColumn<QDate>("dat");
    QTest::addColumn<QDate>("datend");
    QTest::addColumn<int>("tuvoln");
    QTest::addColumn<bool>("active");
    // the month is March 2023
    QTest::newRow("open-ended, started before") << QDate(2022, 5, 1) << QDate() << 0 << true;
    QTest::newRow("open-ended, started on the last day") << QDate(2023, 3, 31) << QDate() << 0 << true;
    QTest::newRow("open-ended, starts after") << QDate(2023, 4, 1) << QDate() << 0 << false;
    QTest::newRow("end before 2000 is no end") << QDate(2022, 5, 1) << QDate(1999, 12, 31) << 0 << true;
    QTest::newRow("ends on the first day") << QDate(2022, 5, 1) << QDate(2023, 3, 1) << 0 << true;
    QTest::newRow("ended the day before") << QDate(2022, 5, 1) << QDate(2023, 2, 28) << 0 << false;
    QTest::newRow("within the month") << QDate(2023, 3, 10) << QDate(2023, 3, 20) << 0 << true;
    QTest::newRow("starts in the month, ends later") << QDate(2023, 3, 31) << QDate(2023, 6, 30) << 0 << true;
    QTest::newRow("dismissed") << QDate(2022, 5, 1) << QDate() << 1 << false;
}

void TestTimesheet::activeContracts()
{
    QFETCH(QDate, dat);
    QFETCH(QDate, datend);
    QFETCH(int, tuvoln);
    QFETCH(bool, active);
    Fixture f;
    QVERIFY(f.ok);
    const double k = f.kart(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"), tuvoln);
    f.dog(k, f.pod1, dat, datend);
    const FillResult r = FillFromContracts(f.s, 3, 2023);
    f.s.PCommit();
    QCOMPARE(r.inserted, active ? 1 : 0);
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel where idkart = ? and mes = 3 and god = 2023"), {k}), active ? 1.0 : 0.0);
}

// One employee, a main contract in one division and a second one in another
// division from the 10th: the month gets a row in each, and the hours entered
// in each row give that row's totals and pay.
void TestTimesheet::twoContractsInTwoDivisions()
{
    Fixture f;
    QVERIFY(f.ok);
    const double k = f.kart(QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"));
    f.dog(k, f.pod1, QDate(2022, 1, 10), QDate(), QStringLiteral("Кассир"), 17600, 176, 1760, 176, 1);
    f.dog(k, f.pod2, QDate(2023, 3, 10), QDate(2023, 3, 31), QStringLiteral("Грузчик"), 300, 1, 0, 0, 0);
    f.s.PCommit();
    QList<QString> progress;
    const FillResult r = FillFromContracts(f.s, 3, 2023, [&](int p) { progress << QString::number(p); });
    f.s.PCommit();
    QCOMPARE(r.active, 2);
    QCOMPARE(r.inserted, 2);
    QCOMPARE(progress.first(), QStringLiteral("0"));
    QCOMPARE(progress.last(), QStringLiteral("100"));
    const double row1 = FindRow(f.s, k, f.pod1, 3, 2023), row2 = FindRow(f.s, k, f.pod2, 3, 2023);
    QVERIFY(row1 > 0 && row2 > 0);
    QCOMPARE(f.num(QStringLiteral("select tvyvod from tabel where id = ?"), {row1}), 1.0);
    QCOMPARE(f.num(QStringLiteral("select tvyvod from tabel where id = ?"), {row2}), 0.0);
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select doljn from tabel where id = ?"), {row2})), QStringLiteral("Грузчик"));
    QCOMPARE(f.num(QStringLiteral("select tarif + tarif2 + tarif3 + norma4 from tabel where id = ?"), {row1}), 0.0);

    // the first division: 8 hours on each weekday 1..9 and 4 more as second hours on the 1st
    Card c1 = ReadCard(f.s, row1);
    QCOMPARE(c1.podName, QStringLiteral("Касса"));
    QCOMPARE(c1.ttName, QStringLiteral("Магазин 1"));
    QCOMPARE(ContractRates(f.s, k, f.pod1, 3, 2023).tarif, Kopecks::of(17600));
    for (int d = 1; d <= 9; ++d)
        if (QDate(2023, 3, d).dayOfWeek() < 6) c1.days[d - 1].n = Hours::of(8);
    c1.days[0].m = Hours::of(4);
    c1.tarif = Kopecks::of(17600);
    c1.tarif2 = Hours::of(176);
    c1.tarif3 = Kopecks::of(1760);
    c1.norma4 = Hours::of(176);
    f.s.exec(QStringLiteral("update tabel set boln = 100.5 where id = ?"), {row1});
    SaveCard(f.s, c1);
    f.s.PCommit();
    // the second division: 7.5 hours from the 10th to the 17th, every day
    Card c2 = ReadCard(f.s, row2);
    for (int d = 10; d <= 17; ++d) c2.days[d - 1].n = Hours::of(7.5);
    c2.tarif = Kopecks::of(300);
    c2.tarif2 = Hours::of(1);
    SaveCard(f.s, c2);
    f.s.PCommit();

    auto stored = [&](double id, const char* col) {
        return f.num(QStringLiteral("select %1 from tabel where id = ?").arg(QString::fromLatin1(col)), {id});
    };
    // March 2023: 1-3 Wed-Fri, 6-9 Mon-Thu: 7 days, 56 + 4 hours
    QCOMPARE(stored(row1, "dayotr"), 7.0);
    QCOMPARE(stored(row1, "itogo"), 60.0);
    QCOMPARE(stored(row1, "dayotr1"), 7.0);
    QCOMPARE(stored(row1, "casotr1"), 60.0);
    QCOMPARE(stored(row1, "summa"), 6000.0);  // 17600 * 60 / 176
    QCOMPARE(stored(row1, "summa2"), 600.0);  // 1760 * 60 / 176
    QCOMPARE(stored(row1, "plus"), 6700.5);   // with the sick pay kept
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select kod1 from tabel where id = ?"), {row1})), QStringLiteral("Я"));
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select kod4 from tabel where id = ?"), {row1})), QString());
    QCOMPARE(stored(row2, "dayotr"), 8.0);
    QCOMPARE(stored(row2, "itogo"), 60.0);
    QCOMPARE(stored(row2, "dayotr1"), 6.0);
    QCOMPARE(stored(row2, "casotr1"), 45.0);
    QCOMPARE(stored(row2, "summa"), 18000.0);
    QCOMPARE(stored(row2, "plus"), 18000.0);
}

void TestTimesheet::fillTwiceAddsNothing()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Алексеев"), QStringLiteral("А"), QStringLiteral("А"));
    const double b = f.kart(QStringLiteral("Борисов"), QStringLiteral("Б"), QStringLiteral("Б"));
    // two active contracts of one employee in one division: one row, the later one's position
    f.dog(a, f.pod1, QDate(2022, 1, 1), QDate(2023, 3, 14), QStringLiteral("Ученик"));
    f.dog(a, f.pod1, QDate(2023, 3, 15), QDate(), QStringLiteral("Кассир"));
    f.dog(b, f.pod3, QDate(2021, 1, 1), QDate());
    f.s.PCommit();
    // a row made by hand before stays as it was
    const double hand = AddRow(f.s, b, f.pod3, 3, 2023);
    f.s.exec(QStringLiteral("update tabel set doljn = 'Старший', n3 = 8 where id = ?"), {hand});
    f.s.PCommit();
    QCOMPARE(FillFromContracts(f.s, 3, 2023).inserted, 1);
    f.s.PCommit();
    const QString once = f.tableDigest();
    QCOMPARE(FillFromContracts(f.s, 3, 2023).inserted, 0);
    f.s.PCommit();
    QCOMPARE(f.tableDigest(), once);
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel")), 2.0);
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select doljn from tabel where idkart = ?"), {a})), QStringLiteral("Кассир"));
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select doljn from tabel where id = ?"), {hand})), QStringLiteral("Старший"));
    QCOMPARE(f.num(QStringLiteral("select n3 from tabel where id = ?"), {hand}), 8.0);
    // adding by hand what the fill made finds the existing row
    QCOMPARE(AddRow(f.s, a, f.pod1, 3, 2023), FindRow(f.s, a, f.pod1, 3, 2023));
    f.s.PCommit();
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel")), 2.0);
}

void TestTimesheet::closedMonthRefusesEveryPath()
{
    Fixture f;
    QVERIFY(f.ok);
    const double k = f.kart(QStringLiteral("Иванов"), QStringLiteral("И"), QStringLiteral("И"));
    f.dog(k, f.pod2, QDate(2022, 1, 1), QDate());
    const double id = f.row(k, f.pod1, 3, 2023, {3}, 8);
    f.s.PCommit();
    QCOMPARE(TogglePeriod(f.s, 3, 2023), PeriodChange::Closed); // the row the writes hold was made open
    f.s.PCommit();
    QVERIFY(IsClosed(f.s, 3, 2023));
    QVERIFY(!IsClosed(f.s, 4, 2023));
    const QString before = f.tableDigest();
    Card c = ReadCard(f.s, id);
    c.days[4].n = Hours::of(8);
    const std::vector<std::pair<const char*, std::function<void()>>> paths{
        {"add", [&] { AddRow(f.s, k, f.pod2, 3, 2023); }},
        {"delete", [&] { DeleteRow(f.s, id); }},
        {"save", [&] { SaveCard(f.s, c); }},
        {"fill", [&] { FillFromContracts(f.s, 3, 2023); }},
    };
    for (const auto& [name, run] : paths) {
        const QString msg = db::RunAction(run);
        QVERIFY2(msg == ClosedText(), name);
    }
    f.s.PCommit();
    QCOMPARE(f.tableDigest(), before);
    // another month goes on
    QCOMPARE(FillFromContracts(f.s, 4, 2023).inserted, 1);
    f.s.PCommit();
    // opened again, the month takes the writes
    QCOMPARE(TogglePeriod(f.s, 3, 2023), PeriodChange::Opened);
    f.s.PCommit();
    SaveCard(f.s, c);
    f.s.PCommit();
    QCOMPARE(f.num(QStringLiteral("select itogo from tabel where id = ?"), {id}), 16.0);
}

void TestTimesheet::periodButton()
{
    Fixture f;
    QVERIFY(f.ok);
    QCOMPARE(PeriodKey(3, 2023), 202303);
    QCOMPARE(TogglePeriodQuestion(f.s, 5, 2023), QStringLiteral("Закрыть период ?"));
    QCOMPARE(TogglePeriod(f.s, 5, 2023), PeriodChange::ClosedNew);
    f.s.PCommit();
    QCOMPARE(f.num(QStringLiteral("select zakr from zakrgod where god = 202305")), 1.0);
    QCOMPARE(TogglePeriodQuestion(f.s, 5, 2023), QStringLiteral("Открыть период ?"));
    QCOMPARE(TogglePeriod(f.s, 5, 2023), PeriodChange::Opened);
    f.s.PCommit();
    QCOMPARE(f.num(QStringLiteral("select zakr from zakrgod where god = 202305")), 0.0);
    QVERIFY(!IsClosed(f.s, 5, 2023));
    // any other value than 1 is open
    f.s.exec(QStringLiteral("update zakrgod set zakr = 7 where god = 202305"));
    f.s.PCommit();
    QVERIFY(!IsClosed(f.s, 5, 2023));
    QCOMPARE(TogglePeriod(f.s, 5, 2023), PeriodChange::Closed);
    f.s.PCommit();
    QVERIFY(IsClosed(f.s, 5, 2023));
}

void TestTimesheet::contractRatesAndCheck()
{
    Fixture f;
    QVERIFY(f.ok);
    const double k = f.kart(QStringLiteral("Иванов"), QStringLiteral("И"), QStringLiteral("И"));
    f.dog(k, f.pod1, QDate(2022, 1, 1), QDate(), QStringLiteral("Кассир"), 100, 10, 5, 10);
    f.dog(k, f.pod1, QDate(2023, 3, 1), QDate(), QStringLiteral("Кассир"), 200, 20, 7, 14);   // from the first day: wins
    f.dog(k, f.pod1, QDate(2023, 3, 2), QDate(), QStringLiteral("Кассир"), 900, 90, 9, 9);    // after the first day
    f.dog(k, f.pod2, QDate(2023, 1, 1), QDate(), QStringLiteral("Кассир"), 555, 55, 0, 0);    // another division
    f.s.PCommit();
    const Rates r = ContractRates(f.s, k, f.pod1, 3, 2023);
    QCOMPARE(r.tarif, Kopecks::of(200));
    QCOMPARE(r.tarif2, Hours::of(20));
    QCOMPARE(r.tarif3, Kopecks::of(7));
    QCOMPARE(r.norma4, Hours::of(14));
    QCOMPARE(ContractRates(f.s, k, f.pod3, 3, 2023), Rates{});
    // empty card rates take the contract's; different ones warn; equal ones say nothing
    RateCheck c = CheckRates(Rates{}, r);
    QVERIFY(c.fill && *c.fill == r);
    QVERIFY(c.warnings.isEmpty());
    Rates other = r;
    other.tarif = Kopecks::of(150);
    c = CheckRates(other, r);
    QVERIFY(!c.fill);
    QCOMPARE(c.warnings, QStringList{QStringLiteral("Тариф не совпадает, должно быть\r200,00/20")});
    other = r;
    other.norma4 = Hours::of(1);
    c = CheckRates(other, r);
    QCOMPARE(c.warnings, QStringList{QStringLiteral("Выслуга не совпадает, должно быть\r7,00/14")});
    QVERIFY(CheckRates(r, r).warnings.isEmpty() && !CheckRates(r, r).fill);
}

void TestTimesheet::listFilters()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Яковлев"), QStringLiteral("Я"), QStringLiteral("Я"));
    const double b = f.kart(QStringLiteral("Антонов"), QStringLiteral("А"), QStringLiteral("А"));
    const double ra = AddRow(f.s, a, f.pod1, 3, 2023);
    const double rb = AddRow(f.s, b, f.pod2, 3, 2023);
    const double rb3 = AddRow(f.s, b, f.pod3, 3, 2023);
    AddRow(f.s, a, f.pod1, 4, 2023);
    f.s.exec(QStringLiteral("update tabel set tvyvod = 0 where id = ?"), {rb3});
    f.s.PCommit();
    auto ids = [&](Filter fl) {
        fl.month = 3;
        fl.year = 2023;
        const Query q = ZaprosTab(fl);
        QList<double> out;
        db::Query r = f.s.exec(q.sql, q.params);
        while (r.next()) out << db::Num(r.value(QStringLiteral("id")));
        return out;
    };
    QCOMPARE(ids({}), (QList<double>{rb3, ra, rb})); // Магазин 1 (Зал, Касса), then Магазин 2
    Filter fl;
    fl.sort = 1;
    QCOMPARE(ids(fl), (QList<double>{rb, rb3, ra}));
    fl = {};
    fl.idtt = f.tt1;
    QCOMPARE(ids(fl), (QList<double>{rb3, ra}));
    fl.idpod = f.pod1;
    QCOMPARE(ids(fl), (QList<double>{ra}));
    fl = {};
    fl.fio = QStringLiteral(" антон ");
    QCOMPARE(ids(fl), (QList<double>{rb3, rb}));
    fl = {};
    fl.podName = QStringLiteral("скл");
    QCOMPARE(ids(fl), (QList<double>{rb}));
    fl = {};
    fl.vyvod = 1;
    QCOMPARE(ids(fl), (QList<double>{ra, rb}));
    fl.vyvod = 2;
    QCOMPARE(ids(fl), (QList<double>{rb3}));
    fl.unfiltered = true;
    fl.idtt = f.tt2;
    QCOMPARE(ids(fl).size(), 3);
}

void TestTimesheet::controlFindsTheDoubleBookingOnly()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Двойнов"), QStringLiteral("Д"), QStringLiteral("Д"));
    const double b = f.kart(QStringLiteral("Разнов"), QStringLiteral("Р"), QStringLiteral("Р"));
    const double c = f.kart(QStringLiteral("Вторых"), QStringLiteral("В"), QStringLiteral("В"));
    const double d = f.kart(QStringLiteral("Одинов"), QStringLiteral("О"), QStringLiteral("О"));
    f.row(a, f.pod1, 3, 2023, {2, 3}, 8);
    f.row(a, f.pod2, 3, 2023, {3}, 8);          // the seeded double booking: the 3rd in two divisions
    f.row(b, f.pod1, 3, 2023, {1, 2}, 8);
    f.row(b, f.pod2, 3, 2023, {3, 4}, 8);       // two divisions, different days
    f.row(c, f.pod1, 3, 2023, {5}, 0, 4);
    f.row(c, f.pod2, 3, 2023, {5}, 0, 4);       // second hours only never conflict
    f.row(d, f.pod1, 3, 2023, {1, 2, 3}, 8);
    f.row(a, f.pod3, 4, 2023, {3}, 8);          // another month
    f.s.PCommit();

    Filter fl;
    fl.month = 3;
    fl.year = 2023;
    ControlTable t;
    QCOMPARE(t.build(f.s, ZaprosTab(fl)), 1);
    const QList<QVariantMap> rows = t.shownRows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].value(QStringLiteral("UROVEN")).toInt(), 1);
    QCOMPARE(rows[0].value(QStringLiteral("IDKART")).toDouble(), a);
    QCOMPARE(rows[0].value(QStringLiteral("FIO2")).toString(), QStringLiteral("ДВОЙНОВ Д Д"));
    QCOMPARE(rows[0].value(QStringLiteral("N3")).toDouble(), 2.0);
    QCOMPARE(rows[0].value(QStringLiteral("N2")).toDouble(), 1.0);
    QCOMPARE(rows[0].value(QStringLiteral("NERR")).toDouble(), 1.0);
    QStringList pods;
    for (int i = 1; i <= 2; ++i) {
        QCOMPARE(rows[i].value(QStringLiteral("UROVEN")).toInt(), 2);
        QCOMPARE(rows[i].value(QStringLiteral("IDKART")).toDouble(), a);
        QCOMPARE(rows[i].value(QStringLiteral("N3")).toDouble(), 8.0);
        QCOMPARE(rows[i].value(QStringLiteral("NERR")).toDouble(), 1.0);
        pods << rows[i].value(QStringLiteral("NAMEPOD")).toString();
    }
    pods.sort();
    QCOMPARE(pods, (QStringList{QStringLiteral("Магазин 1/Касса"), QStringLiteral("Магазин 2/Склад")}));

    // with the list filtered to one trade point the second division is not seen
    fl.idtt = f.tt1;
    ControlTable filtered;
    QCOMPARE(filtered.build(f.s, ZaprosTab(fl)), 0);
    QVERIFY(filtered.shownRows().isEmpty());
    // the whole month finds it again
    fl.unfiltered = true;
    ControlTable all;
    QCOMPARE(all.build(f.s, ZaprosTab(fl)), 1);
}

void TestTimesheet::controlTablesAreApart()
{
    ControlTable a, b;
    QVERIFY(a.table().name() != b.table().name());
    QVERIFY(a.table().name().startsWith(QStringLiteral("tmpr55")));
    Fixture f;
    QVERIFY(f.ok);
    const double k = f.kart(QStringLiteral("Иванов"), QStringLiteral("И"), QStringLiteral("И"));
    f.row(k, f.pod1, 3, 2023, {3}, 8);
    f.row(k, f.pod2, 3, 2023, {3}, 8);
    f.s.PCommit();
    Filter fl;
    fl.month = 3;
    fl.year = 2023;
    QCOMPARE(a.build(f.s, ZaprosTab(fl)), 1);
    fl.month = 4;
    QCOMPARE(b.build(f.s, ZaprosTab(fl)), 0);
    // building the second did not touch the first
    QCOMPARE(a.shownRows().size(), 3);
}

void TestTimesheet::workbook()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Петрович"));
    const double b = f.kart(QStringLiteral("Сидоров"), QStringLiteral("Сидор"), QStringLiteral("Сидорович"));
    const double r1 = f.row(a, f.pod1, 3, 2023, {1, 2}, 8);
    const double r2 = f.row(a, f.pod2, 3, 2023, {3}, 0, 4);
    const double r3 = f.row(b, f.pod1, 3, 2023, {31}, 7.5, 2);
    const double hidden = f.row(b, f.pod3, 3, 2023, {4}, 8);
    f.s.exec(QStringLiteral("update tabel set tvyvod = 0 where id = ?"), {hidden});
    for (double id : {r1, r2, r3}) {
        Card c = ReadCard(f.s, id);
        c.doljn = QStringLiteral("Кассир");
        c.tvyvod = true;
        SaveCard(f.s, c);
    }
    f.s.PCommit();
    Filter fl;
    fl.month = 3;
    fl.year = 2023;
    ExportOptions o;
    o.month = 3;
    o.year = 2023;
    o.ttText = QStringLiteral("Магазин 1");
    const ExportResult r = ExportTabel(f.s, ZaprosTab(fl), o);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.rows, 3);
    QCOMPARE(f.ui.opened, QStringList{r.workFile});
    QVERIFY2(CheckPackage(r.workFile).isEmpty(), qPrintable(CheckPackage(r.workFile).join(u'\n')));
    xlsx::Workbook wb;
    QVERIFY(wb.open(r.workFile));
    xlsx::Sheet* sh = wb.sheet(1);
    QCOMPARE(sh->text(QStringLiteral("A2")), QStringLiteral("за март 2023 г"));
    QCOMPARE(sh->text(QStringLiteral("A3")), QStringLiteral("Магазин 1 "));
    QCOMPARE(sh->text(5, 1), QStringLiteral("ФИО, должность"));
    QCOMPARE(sh->text(5, 5), QStringLiteral("1\nср"));
    QCOMPARE(sh->text(5, 35), QStringLiteral("31\nпт"));
    // Магазин 1: the trade point heading, the division heading, then both employees of Касса
    QCOMPARE(sh->text(6, 2), QStringLiteral("ООО Ромашка / Магазин 1"));
    QVERIFY(sh->format(6, 1).bold && sh->format(6, 1).italic);
    QCOMPARE(sh->text(7, 2), QStringLiteral("Касса"));
    QCOMPARE(sh->text(8, 1), QStringLiteral("Иванов.И.П\nКассир"));
    QCOMPARE(sh->text(8, 2), QStringLiteral("ООО Ромашка\nМагазин 1/Касса"));
    QCOMPARE(sh->number(8, 3), 2.0);
    QCOMPARE(sh->number(8, 4), 16.0);
    QCOMPARE(sh->text(8, 5), QStringLiteral("Я\n8"));
    QCOMPARE(sh->text(8, 7), QString());
    QCOMPARE(sh->text(9, 1), QStringLiteral("Сидоров.С.С\nКассир"));
    QCOMPARE(sh->text(9, 35), QStringLiteral("Я\n7,5+2"));
    // the same employee again under the other trade point and division
    QCOMPARE(sh->text(10, 2), QStringLiteral("ООО Ромашка / Магазин 2"));
    QCOMPARE(sh->text(11, 2), QStringLiteral("Склад"));
    QCOMPARE(sh->text(12, 1), QStringLiteral("Иванов.И.П\nКассир"));
    QCOMPARE(sh->text(12, 7), QStringLiteral("+4"));
    QCOMPARE(sh->lastRow(), 12);
    QCOMPARE(sh->format(12, 35).borders, xlsx::BorderLeft | xlsx::BorderTop | xlsx::BorderBottom | xlsx::BorderRight);

    QString error;
    bool missing = false;
    const auto csv = ConvertToCsv({r.workFile}, f.wd.path(), &error, &missing);
    if (missing) QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QList<QStringList> rows = csv.first();
    QCOMPARE(CsvAt(rows, QStringLiteral("A2")), QStringLiteral("за март 2023 г"));
    QCOMPARE(CsvAt(rows, QStringLiteral("B6")), QStringLiteral("ООО Ромашка / Магазин 1"));
    QCOMPARE(CsvAt(rows, QStringLiteral("D8")), QStringLiteral("16"));
    QCOMPARE(CsvAt(rows, QStringLiteral("AI9")), QStringLiteral("Я\n7,5+2"));
    QCOMPARE(CsvAt(rows, QStringLiteral("G12")), QStringLiteral("+4"));
    int widest = 0;
    for (const QStringList& row : rows) widest = std::max(widest, int(row.size()));
    QCOMPARE(widest, 35);
}

void TestTimesheet::workbookFirstHalfAndLeapFebruary()
{
    Fixture f;
    QVERIFY(f.ok);
    const double a = f.kart(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Петрович"));
    for (int year : {2024, 2023}) {
        const double id = f.row(a, f.pod1, 2, year, {}, 0);
        Card c = ReadCard(f.s, id);
        for (int d : {1, 15, 16, 28}) c.days[d - 1].n = Hours::of(8);
        SaveCard(f.s, c);
    }
    f.s.PCommit();
    struct Case {
        int year;
        bool half;
        int lastColumn;
        double days, hours;
    };
    QStringList files;
    for (const Case& k : {Case{2024, false, 4 + 29, 4, 32}, Case{2023, false, 4 + 28, 4, 32}, Case{2024, true, 4 + 15, 2, 16}}) {
        Filter fl;
        fl.month = 2;
        fl.year = k.year;
        ExportOptions o;
        o.month = 2;
        o.year = k.year;
        o.firstHalf = k.half;
        const ExportResult r = ExportTabel(f.s, ZaprosTab(fl), o);
        QVERIFY2(r.ok, qPrintable(r.message));
        files << r.workFile;
        xlsx::Workbook wb;
        QVERIFY(wb.open(r.workFile));
        xlsx::Sheet* sh = wb.sheet(1);
        QCOMPARE(sh->lastColumn(), k.lastColumn);
        QCOMPARE(sh->text(5, k.lastColumn).section(u'\n', 0, 0), QString::number(k.lastColumn - 4));
        QCOMPARE(sh->number(8, 3), k.days);
        QCOMPARE(sh->number(8, 4), k.hours);
    }
    QString error;
    bool missing = false;
    const auto csv = ConvertToCsv(files, f.wd.path(), &error, &missing);
    if (missing) QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(csv.size(), 3);
}

void TestTimesheet::readOnlyLevelWritesNothing()
{
    Fixture f;
    QVERIFY(f.ok);
    const double k = f.kart(QStringLiteral("Иванов"), QStringLiteral("И"), QStringLiteral("И"));
    f.dog(k, f.pod2, QDate(2022, 1, 1), QDate());
    const double id = f.row(k, f.pod1, 3, 2023, {3}, 8);
    f.s.PCommit();
    const QString before = f.tableDigest();
    for (int level : {4, 5}) {
        login::state().level = level;
        db::SetReadOnly(f.s, true);
        Card c = ReadCard(f.s, id);
        c.days[5].n = Hours::of(8);
        for (const std::function<void()>& w : std::vector<std::function<void()>>{
                 [&] { AddRow(f.s, k, f.pod2, 3, 2023); }, [&] { DeleteRow(f.s, id); }, [&] { SaveCard(f.s, c); },
                 [&] { FillFromContracts(f.s, 3, 2023); }, [&] { TogglePeriod(f.s, 3, 2023); }}) {
            QCOMPARE(db::RunAction(w), db::WriteRefusedText());
        }
        db::SetReadOnly(f.s, false);
        QCOMPARE(f.tableDigest(), before);
    }
    // reading still works
    Filter fl;
    fl.month = 3;
    fl.year = 2023;
    ControlTable t;
    QCOMPARE(t.build(f.s, ZaprosTab(fl)), 0);
}

QTEST_MAIN(TestTimesheet)
#include "test_timesheet.moc"
