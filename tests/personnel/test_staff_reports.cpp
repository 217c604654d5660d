// The dismissed, vacation, tariff and order reports: the rows each reads
// (periods counted with both ends, the filters by name and by place), their
// cells as the grid shows them, the days not used agreeing with the vacation
// window's own computation, and the workbooks as LibreOffice opens them.

#include "core/common/dates.h"
#include "core/db/session.h"
#include "personnel/reports/dismissed.h"
#include "personnel/reports/order_report.h"
#include "personnel/reports/tariff_journal.h"
#include "personnel/reports/vacation_reports.h"
#include "personnel/vacations/vacations.h"
#include "reporting/xlsx/workbook.h"
#include "tests/reporting/package_check.h"
#include "tests/support/staff_fixture.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace testing;
namespace pr = personnel::reports;
namespace vac = personnel::vacations;

namespace {

// Takes the arguments as day, month, year, the reverse of QDate's own order: D(9, 3, 2021) is 9
// March 2021. An impossible day gives an invalid QDate instead of failing.
QDate D(int d, int m, int y)
{
    return QDate(y, m, d);
}

// "1 234,50" as the program groups digits
QString M(const char* text)
{
    // Plain spaces become U+00A0, because QCOMPARE matches strings character by character and the
    // cells hold the no-break space between thousands.
    return QString::fromUtf8(text).replace(QLatin1Char(' '), QChar(0x00A0));
}

// An invalid date becomes a null variant that still carries the QDate type, so a card left without
// a date is stored with null in that column.
QVariant Day(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// A constructor cannot fail a test, so the result of open() is kept in ok and each database test
// checks it before doing anything else. The kart, dog and history helpers insert without
// committing; the tests call PCommit once their data is complete.
struct Fixture : StaffFixture {
    bool ok = false;
    Fixture() { ok = open(); }

    // An aggregate with the three name parts first, so a test can write C{surname, name,
    // patronymic} and leave the rest at the defaults. A field placed before ot would shift those
    // initialisers. Dates left unset are invalid and reach the table as null.
    struct Card {
        QString fam, im, ot;
        double idpod = 0;
        QString doljnost;
        QDate datstaj, datuvoln;
        int tuvoln = 0;
        QString pricina;
        // Vacation days per year, then the card's stored totals: nday2 holds the excluded days and
        // nday3 the days taken, the order in which WriteKartDays receives them.
        double nday = 28, nday2 = 0, nday3 = 0;
        QString nprikaz;
        QDate dprikaz;
        QString nprikaz2;
        QDate dprikaz2;
        QDate birthday;
    };
    // Inserts one card and returns its id. The values are bound by position, so the list below has
    // to follow the column list exactly. The upper-case full name goes into fio2 next to the three
    // separate parts.
    double kart(const Card& c)
    {
        const double id = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2, idpod, doljnost, datstaj, datuvoln, tuvoln, "
                              "pricina, nday, nday2, nday3, nprikaz, dprikaz, nprikaz2, dprikaz2, birthday) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, c.fam, c.im, c.ot, db::UpperTwin(c.fam + u' ' + c.im + u' ' + c.ot), c.idpod, c.doljnost,
                Day(c.datstaj), Day(c.datuvoln), c.tuvoln, c.pricina, c.nday, c.nday2, c.nday3, c.nprikaz,
                Day(c.dprikaz), c.nprikaz2, Day(c.dprikaz2), Day(c.birthday)});
        return id;
    }
    // Goes through the vacation logic instead of a plain insert, so the rows are made the way that
    // logic makes them and pass the checks in WritePeriod, which throws db::Error when the last
    // day precedes the first.
    double period(double idkart, int typer, const QDate& d1, const QDate& d2, const QString& order = {},
                  const QDate& dorder = {}, double summa = 0)
    {
        const double id = vac::AddPeriod(s, idkart, typer);
        // The row is read back first so that p already carries its id and kind; WritePeriod gets
        // no id of its own and relies on the one in the structure.
        vac::Period p = vac::ReadPeriod(s, id);
        p.d1 = d1;
        p.d2 = d2;
        p.nprikaz = order;
        p.dprikaz = dorder;
        p.summa = summa;
        vac::WritePeriod(s, p);
        return id;
    }
    // Ties a card to a division and a position. One card may have several such rows, and the
    // tariff history hangs on them, not on the card. The fixed date lies before the journal
    // periods used here.
    double dog(double idkart, double idpod, const QString& doljn)
    {
        const double id = s.GenId(QStringLiteral("dog"));
        s.exec(QStringLiteral("insert into dog (id, idkart, idpod, doljn, dat) values (?, ?, ?, ?, ?)"),
               {id, idkart, idpod, doljn, D(1, 1, 2023)});
        return id;
    }
    // The numbers are pairs of amount and hours: t/t2 and t3/t4 are the tariff and service pairs
    // of the first line in the journal, n/n2 and n3/n4 those of the second line.
    void history(double iddog, const QDate& dat, double t, double t2, double t3, double t4, double n, double n2,
                 double n3, double n4)
    {
        // History ids are drawn from the same generator as the dog rows, so numbers are not
        // repeated between the two tables.
        s.exec(QStringLiteral("insert into history (id, iddog, dat, tarif, tarif2, tarif3, tarif4, ntarif, ntarif2, "
                              "ntarif3, ntarif4) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {s.GenId(QStringLiteral("dog")), iddog, dat, t, t2, t3, t4, n, n2, n3, n4});
    }
};

// The rows of a workbook as LibreOffice reads it; skips when it is missing.
#define CONVERT(rows, file)                                                                   \
    QList<QStringList> rows;                                                                  \
    {                                                                                         \
        QTemporaryDir tmp_;                                                                   \
        QString error_;                                                                       \
        bool missing_ = false;                                                                \
        const auto csv_ = ConvertToCsv({file}, tmp_.path(), &error_, &missing_);              \
        if (missing_) QSKIP("LibreOffice (soffice) is not installed");                        \
        QVERIFY2(error_.isEmpty(), qPrintable(error_));                                       \
        rows = csv_.value(QFileInfo(file).completeBaseName());                                \
    }

} // namespace

// Each database test builds its own Fixture and shares no rows with the others, so they can run
// singly or in another order. serviceText needs no database.
class TestStaffReports : public QObject {
    Q_OBJECT
private slots:
    void serviceText_data();
    void serviceText();
    void dismissed();
    void balancesFollowTheVacationWindow();
    void vacationsTaken();
    void tariffJournal();
    void orders();
};

// Qt Test runs serviceText() once for each row added here. The rows also fix that the end day is
// not added to the service text, unlike the vacation days, which count both ends.
void TestStaffReports::serviceText_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("text");
    // The days are 9 − 10 = −1, so a month is borrowed; the expected 30 is −1 + 31. Fourteen
    // months less the borrowed one leave 1 year and 1 month.
    QTest::newRow("a year, a month and 30 days") << D(10, 1, 2020) << D(9, 3, 2021) << QStringLiteral("1лет 1мес 30дн");
    QTest::newRow("same day") << D(5, 5, 2022) << D(5, 5, 2022) << QStringLiteral("0лет 0мес 0дн");
    // Here too the borrowed month counts 31 days: 1 − 31 + 31 = 1, and two months less one leave
    // 1. Adding a calendar month to 31 January would give another way of counting, so changes to
    // the borrowing show up in this row.
    QTest::newRow("end of January to March") << D(31, 1, 2020) << D(1, 3, 2020) << QStringLiteral("0лет 1мес 1дн");
    QTest::newRow("three whole years") << D(1, 2, 2019) << D(1, 2, 2022) << QStringLiteral("3лет 0мес 0дн");
    // Without a start there is nothing to count, and the text is empty instead of zeros.
    QTest::newRow("no hiring day") << QDate() << D(1, 2, 2022) << QString();
}

void TestStaffReports::serviceText()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, text);
    QCOMPARE(pr::DismissedStaj(from, to), text);
}

// Puts two dismissals on the edges of the period and two just outside it, then checks the same
// rows as grid cells, as text from LibreOffice and as stored cell values.
void TestStaffReports::dismissed()
{
    Fixture f;
    QVERIFY(f.ok);
    const double org = f.org(QStringLiteral("ООО Ромашка"));
    const double tt = f.tt(org, QStringLiteral("Магазин 1"));
    const double pod = f.pod(tt, QStringLiteral("Касса"));
    using C = Fixture::Card;
    C a{QStringLiteral("Борисов"), QStringLiteral("Иван"), QStringLiteral("Петрович")};
    a.idpod = pod;
    a.doljnost = QStringLiteral("Кассир");
    a.datstaj = D(10, 1, 2020);
    a.datuvoln = D(9, 3, 2021); // the period's last day
    a.tuvoln = 1;
    a.pricina = QStringLiteral("По собственному желанию");
    f.kart(a);
    // This card keeps idpod at 0, so it matches no division. It still has to appear in the report,
    // with an empty place.
    C b{QStringLiteral("Антонова"), QStringLiteral("Анна"), QString()};
    b.datstaj = D(1, 6, 2020);
    b.datuvoln = D(1, 3, 2021); // the period's first day; no division
    b.tuvoln = 1;
    f.kart(b);
    // This card and the next miss the period of 01.03.2021 to 09.03.2021 by one day, one at each
    // end. A filter shifted by a day would change the count of two.
    C before{QStringLiteral("Вчерашний"), QStringLiteral("Олег"), QString()};
    before.datstaj = D(1, 6, 2020);
    before.datuvoln = D(28, 2, 2021);
    before.tuvoln = 1;
    f.kart(before);
    C after{QStringLiteral("Завтрашний"), QStringLiteral("Олег"), QString()};
    after.datstaj = D(1, 6, 2020);
    after.datuvoln = D(10, 3, 2021);
    after.tuvoln = 1;
    f.kart(after);
    f.s.PCommit();

    const QList<pr::DismissedRow> rows = pr::ZaprosUvol(f.s, D(1, 3, 2021), D(9, 3, 2021));
    // QCOMPARE leaves the function on a mismatch, so this check also guards the indexing of rows
    // below.
    QCOMPARE(rows.size(), 2);
    QStringList cells;
    // Walks through all the columns, so the comparison covers their number and order as well as
    // their text. The card inserted first is rows[1], because the report sorts by name.
    for (int c = 0; c < pr::UvolColumns; ++c) cells << pr::UvolCell(rows[1], c);
    QCOMPARE(cells, (QStringList{QStringLiteral("Борисов Иван Петрович"), QStringLiteral("Кассир"),
                                 QStringLiteral("Магазин 1/Касса"), QStringLiteral("09.03.2021"),
                                 QStringLiteral("10.01.2020"), QStringLiteral("1лет 1мес 30дн"),
                                 QStringLiteral("По собственному желанию")}));
    QCOMPARE(pr::UvolCell(rows[0], pr::UvolFio), QStringLiteral("Антонова Анна"));
    QCOMPARE(pr::UvolCell(rows[0], pr::UvolPlace), QString());
    // From 01.06.2020 to 01.03.2021 the day numbers are equal, so nothing is borrowed and nine
    // whole months remain.
    QCOMPARE(pr::UvolCell(rows[0], pr::UvolStaj), QStringLiteral("0лет 9мес 0дн"));

    // The form is put in place before the export that is to fill it. Its data rows start at row 5,
    // so rows[0] lands there and rows[1] in row 6.
    f.copyForm(QStringLiteral("текучка.xlsx"));
    QString file;
    const reporting::Result r = pr::ExcelUvol(rows, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    // The export is expected to open its result as well as write it; the fixture's ui keeps the
    // names of the files opened.
    QVERIFY(f.ui.opened.contains(file));
    QCOMPARE(CheckPackage(file), QStringList());
    // A macro and not a function, because QSKIP and QVERIFY2 must return from the test itself.
    // Without LibreOffice the test ends here as skipped, so the checks below do not run on such a
    // machine.
    CONVERT(csv, file);
    QCOMPARE(CsvAt(csv, QStringLiteral("A5")), QStringLiteral("Антонова Анна"));
    QCOMPARE(CsvAt(csv, QStringLiteral("A6")), QStringLiteral("Борисов Иван Петрович"));
    QCOMPARE(CsvAt(csv, QStringLiteral("C6")), QStringLiteral("Магазин 1/Касса"));
    QCOMPARE(CsvAt(csv, QStringLiteral("D6")), QStringLiteral("09.03.2021"));
    QCOMPARE(CsvAt(csv, QStringLiteral("E6")), QStringLiteral("10.01.2020"));
    QCOMPARE(CsvAt(csv, QStringLiteral("F6")), QStringLiteral("1лет 1мес 30дн"));
    QCOMPARE(CsvAt(csv, QStringLiteral("G6")), QStringLiteral("По собственному желанию"));
    // Two rows fill 5 and 6; the next one must be blank, with no sample text of the form or extra
    // row left in it.
    QCOMPARE(CsvAt(csv, QStringLiteral("A7")), QString());
    // dates are dates, not texts
    xlsx::Workbook wb;
    QVERIFY(wb.open(file));
    // value() takes row and column counted from 1, so this is D6, the dismissal day. A double
    // shows that the date is kept as a serial number; the CSV above shows just its formatted text
    // and could not tell the two apart.
    QCOMPARE(wb.sheet(1)->value(6, 4).typeId(), int(QMetaType::Double));
}

// Compares the report with vac::FTotals on the same data. The day of reckoning is passed in and
// fixed, so the expected figures do not drift with the calendar.
void TestStaffReports::balancesFollowTheVacationWindow()
{
    Fixture f;
    QVERIFY(f.ok);
    const QDate today = D(15, 6, 2024);
    using C = Fixture::Card;
    // a year of service counted with both ends: 28 days exactly
    C year{QStringLiteral("Годов"), QStringLiteral("Год"), QString()};
    // Going back 364 days and counting both ends gives 365 days of service, and 28 × 365 / 365 is
    // 28.
    year.datstaj = today.addDays(-364);
    const double idYear = f.kart(year);
    // periods entered through the vacation logic, the card's totals written as its window does
    C busy{QStringLiteral("Делов"), QStringLiteral("Дел"), QString()};
    busy.datstaj = D(1, 3, 2022);
    busy.nday = 0; // stands for the default, as in the vacation window
    const double idBusy = f.kart(busy);
    // The three periods are 14 days excluded and 14 + 28 = 42 days taken, all inside the service.
    f.period(idBusy, vac::Excluded, D(1, 4, 2023), D(14, 4, 2023));
    f.period(idBusy, vac::Taken, D(1, 7, 2022), D(14, 7, 2022));
    f.period(idBusy, vac::Taken, D(1, 7, 2023), D(28, 7, 2023));
    // This ZaprosOtpusk belongs to the vacation logic and lists one kind of period for one card;
    // the report function of the same name is called further down. FTotals sorts out the kinds
    // itself, so both lists are joined.
    QList<vac::Period> periods = vac::ZaprosOtpusk(f.s, idBusy, vac::Excluded) + vac::ZaprosOtpusk(f.s, idBusy, vac::Taken);
    const vac::Totals window = vac::FTotals(28, busy.datstaj, today, periods);
    vac::WriteKartDays(f.s, idBusy, 28, window.excluded, window.taken);
    // WriteKartDays has just stored 28 days a year. Putting the 0 back makes the report supply the
    // default on its own, which the cell check for BalNday confirms.
    f.s.exec(QStringLiteral("update kart set nday = 0 where id = ?"), {idBusy});
    // dismissed: the service ends on the dismissal day
    C gone{QStringLiteral("Ушедший"), QStringLiteral("Уш"), QString()};
    gone.datstaj = D(1, 1, 2023);
    gone.datuvoln = D(31, 12, 2023);
    gone.tuvoln = 1;
    // No period rows are entered for this card, yet the report must show 10 days taken: it relies
    // on the totals stored on the card and does not add up the periods.
    gone.nday3 = 10;
    f.kart(gone);
    // never hired: nothing earned
    C none{QStringLiteral("Апрелев"), QStringLiteral("Без"), QStringLiteral("Стажа")};
    f.kart(none);
    f.s.PCommit();

    // The cards come back sorted by name, not in the order of insertion: the one added last is
    // first here.
    const QList<pr::BalanceRow> rows = pr::ZaprosOtpusk(f.s, today);
    QCOMPARE(rows.size(), 4);
    QStringList names;
    for (const pr::BalanceRow& r : rows) names << r.fio;
    QCOMPARE(names, (QStringList{QStringLiteral("Апрелев Без Стажа"), QStringLiteral("Годов Год"),
                                 QStringLiteral("Делов Дел"), QStringLiteral("Ушедший Уш")}));
    // With no start of service the balance is zero and the date cell stays empty, but the card is
    // still listed.
    QCOMPARE(rows[0].left, 0.0);
    QCOMPARE(pr::OtpuskCell(rows[0], pr::BalDatstaj), QString());
    QCOMPARE(rows[1].id, idYear);
    QCOMPARE(pr::OtpuskCell(rows[1], pr::BalLeft), QStringLiteral("28,00"));
    // the same figure as the vacation window, to the last bit
    QCOMPARE(rows[2].left, window.left);
    QCOMPARE(rows[2].nday2, 14.0);
    QCOMPARE(rows[2].nday3, 42.0);
    QCOMPARE(pr::OtpuskCell(rows[2], pr::BalNday), QStringLiteral("28"));
    // 838 days counted from 01.03.2022 to 15.06.2024 (29.02.2024 among them): 28 × (838 − 14) / 365 − 42 = 21.21…
    QCOMPARE(pr::OtpuskCell(rows[2], pr::BalLeft), QStringLiteral("21,21"));
    // 365 days to the dismissal: 28 − 10
    QCOMPARE(pr::OtpuskCell(rows[3], pr::BalLeft), QStringLiteral("18,00"));
    QCOMPARE(pr::OtpuskCell(rows[3], pr::BalNday3), QStringLiteral("10"));

    f.copyForm(QStringLiteral("отпуск.xlsx"));
    QString file;
    const reporting::Result r = pr::ExcelOtpusk(rows, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(CheckPackage(file), QStringList());
    xlsx::Workbook wb;
    QVERIFY(wb.open(file));
    // Rows start at 5, so row 7 is rows[2]. Column 3 holds the 28 days a year and column 5 the 42
    // days taken.
    QCOMPARE(wb.sheet(1)->value(7, 3).toDouble(), 28.0); // numbers stay numbers
    QCOMPARE(wb.sheet(1)->value(7, 5).toDouble(), 42.0);
    // The conversion comes after the checks on stored numbers, so those still run where
    // LibreOffice is not installed.
    CONVERT(csv, file);
    QCOMPARE(CsvAt(csv, QStringLiteral("A7")), QStringLiteral("Делов Дел"));
    QCOMPARE(CsvAt(csv, QStringLiteral("B7")), QStringLiteral("01.03.2022"));
    QCOMPARE(CsvAt(csv, QStringLiteral("D7")), QStringLiteral("14"));
    // The cell is read here with the number format applied: the long fraction shows as two
    // decimals with a comma.
    QCOMPARE(CsvAt(csv, QStringLiteral("F7")), QStringLiteral("21,21"));
    QCOMPARE(CsvAt(csv, QStringLiteral("F8")), QStringLiteral("18,00"));
}

// A vacation belongs to the period in which it starts. The rows below sit on both edges of March
// 2024 to fix this rule.
void TestStaffReports::vacationsTaken()
{
    Fixture f;
    QVERIFY(f.ok);
    using C = Fixture::Card;
    const double ivanov = f.kart(C{QStringLiteral("Иванов"), QStringLiteral("Иван"), QString()});
    const double petrova = f.kart(C{QStringLiteral("Петрова"), QStringLiteral("Мария"), QString()});
    f.period(petrova, vac::Taken, D(1, 3, 2024), D(14, 3, 2024), QStringLiteral("12-о"), D(20, 2, 2024), 1234.5);
    // Starts on the last day of the period and runs into April. It is listed whole, with all 14
    // days and the full sum, and is not cut at 31 March. The order has no date on purpose.
    f.period(ivanov, vac::Taken, D(31, 3, 2024), D(13, 4, 2024), QStringLiteral("15-о"), QDate(), 800);
    f.period(ivanov, vac::Taken, D(10, 3, 2024), D(11, 3, 2024), QStringLiteral("13-о"), D(1, 3, 2024), 100);
    // Overlaps the period by five days but starts before it, so it must not appear.
    f.period(ivanov, vac::Taken, D(29, 2, 2024), D(5, 3, 2024)); // a day before the period
    f.period(ivanov, vac::Taken, D(1, 4, 2024), D(5, 4, 2024));  // a day after it
    f.period(ivanov, vac::Excluded, D(5, 3, 2024), D(6, 3, 2024)); // not a vacation taken
    f.s.PCommit();

    const QList<pr::TakenRow> rows = pr::ZaprosOtp2(f.s, D(1, 3, 2024), D(31, 3, 2024));
    QCOMPARE(rows.size(), 3);
    // Turns a row into the texts of all its columns, so that one comparison covers the whole grid
    // line.
    auto line = [](const pr::TakenRow& r) {
        QStringList cells;
        for (int c = 0; c < pr::TakColumns; ++c) cells << pr::Otp2Cell(r, c);
        return cells;
    };
    // Sorted by name and then by first day: this vacation was entered after the one starting on 31
    // March but precedes it. From the 10th to the 11th with both ends counted is 2 days.
    QCOMPARE(line(rows[0]), (QStringList{QStringLiteral("Иванов Иван"), QStringLiteral("10.03.2024"),
                                         QStringLiteral("11.03.2024"), QStringLiteral("2"),
                                         QStringLiteral("13-о от 01.03.2024"), QStringLiteral("100,00")}));
    // An order without a date still shows its number, followed by six dots where the date would
    // be.
    QCOMPARE(line(rows[1]), (QStringList{QStringLiteral("Иванов Иван"), QStringLiteral("31.03.2024"),
                                         QStringLiteral("13.04.2024"), QStringLiteral("14"),
                                         QStringLiteral("15-о от ......"), QStringLiteral("800,00")}));
    QCOMPARE(pr::Otp2Cell(rows[2], pr::TakFio), QStringLiteral("Петрова Мария"));
    QCOMPARE(pr::Otp2Cell(rows[2], pr::TakSumma), M("1 234,50"));

    // the name filter: typed in lower case, matched anywhere
    const QList<pr::TakenRow> petr = pr::ZaprosOtp2(f.s, D(1, 3, 2024), D(31, 3, 2024), QStringLiteral(" етро "));
    QCOMPARE(petr.size(), 1);
    QCOMPARE(petr[0].fio, QStringLiteral("Петрова Мария"));
    // text that looks like a pattern matches only itself
    QCOMPARE(pr::ZaprosOtp2(f.s, D(1, 3, 2024), D(31, 3, 2024), QStringLiteral("%")).size(), 0);
    QCOMPARE(pr::ZaprosOtp2(f.s, D(1, 3, 2024), D(31, 3, 2024), QStringLiteral("ив_н")).size(), 0);

    f.copyForm(QStringLiteral("отпуск2.xlsx"));
    QString file;
    const reporting::Result r = pr::ExcelOtp2(rows, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(CheckPackage(file), QStringList());
    xlsx::Workbook wb;
    QVERIFY(wb.open(file));
    // The sum is stored as the number 1234.5, without the grouping and two decimals that the grid
    // cell shows.
    QCOMPARE(wb.sheet(1)->value(7, 6).toDouble(), 1234.5);
    QCOMPARE(wb.sheet(1)->value(6, 4).toDouble(), 14.0);
    CONVERT(csv, file);
    QCOMPARE(CsvAt(csv, QStringLiteral("A5")), QStringLiteral("Иванов Иван"));
    QCOMPARE(CsvAt(csv, QStringLiteral("B6")), QStringLiteral("31.03.2024"));
    QCOMPARE(CsvAt(csv, QStringLiteral("E5")), QStringLiteral("13-о от 01.03.2024"));
    // The workbook prints seven dots for the missing date where the grid prints six, so the two
    // texts are compared separately.
    QCOMPARE(CsvAt(csv, QStringLiteral("E6")), QStringLiteral("15-о от ......."));
    QCOMPARE(CsvAt(csv, QStringLiteral("A7")), QStringLiteral("Петрова Мария"));
}

// Follows a history row through contract, division, trade point and organisation, then narrows the
// same query step by step.
void TestStaffReports::tariffJournal()
{
    Fixture f;
    QVERIFY(f.ok);
    const double org = f.org(QStringLiteral("ООО Ромашка"));
    const double tt1 = f.tt(org, QStringLiteral("Магазин 1"));
    const double tt2 = f.tt(org, QStringLiteral("Магазин 2"));
    // Two divisions share the first trade point and the third belongs to the other, so filtering
    // by trade point and by division gives different counts.
    const double kassa = f.pod(tt1, QStringLiteral("Касса"));
    const double sklad = f.pod(tt1, QStringLiteral("Склад"));
    const double zal = f.pod(tt2, QStringLiteral("Зал"));
    using C = Fixture::Card;
    const double a = f.kart(C{QStringLiteral("Абрамов"), QStringLiteral("Петр"), QString()});
    const double b = f.kart(C{QStringLiteral("Белов"), QStringLiteral("Иван"), QString()});
    // The same person holds two positions in two divisions, which shows that the journal lists
    // history rows by contract and not one per person.
    const double aKassa = f.dog(a, kassa, QStringLiteral("Кассир"));
    const double aSklad = f.dog(a, sklad, QStringLiteral("Грузчик"));
    const double bZal = f.dog(b, zal, QStringLiteral("Продавец"));
    // Entered ahead of the row for 1 May, so the order by day below cannot come from the order of
    // insertion.
    f.history(aKassa, D(10, 5, 2024), 30000, 176, 0, 0, 32500.5, 176, 1000, 88);
    f.history(aKassa, D(1, 5, 2024), 28000, 176, 0, 0, 30000, 176, 0, 0); // the first day
    f.history(aSklad, D(31, 5, 2024), 1200, 8, 0, 0, 1300, 8, 0, 0);      // the last day
    f.history(bZal, D(15, 5, 2024), 25000, 176, 0, 0, 26000, 176, 0, 0);
    f.history(bZal, D(1, 6, 2024), 26000, 176, 0, 0, 27000, 176, 0, 0);   // after the period
    f.s.PCommit();

    // Just the dates are set here. Left at their defaults, the trade point, division and name do
    // not narrow the result.
    pr::TariffFilter flt;
    flt.from = D(1, 5, 2024);
    flt.to = D(31, 5, 2024);
    const QList<pr::TariffRow> rows = pr::ZaprosHistTarif(f.s, flt);
    QCOMPARE(rows.size(), 4);
    // by name, then position ("Грузчик" before "Кассир"), then day
    QCOMPARE(rows[0].doljn, QStringLiteral("Грузчик"));
    QCOMPARE(rows[1].dat, D(1, 5, 2024));
    QCOMPARE(rows[2].dat, D(10, 5, 2024));
    QCOMPARE(rows[3].fio2, QStringLiteral("БЕЛОВ ИВАН"));
    // The first line comes from tarif and tarif2, the second from ntarif and ntarif2, each as
    // amount/hours. HisVysluga does the same with the third and fourth columns, and zeros print as
    // "0,00/0ч.".
    const pr::TwoLines tarif = pr::HistCell(rows[2], pr::HisTarif);
    QCOMPARE(tarif.first, M("30 000,00/176ч."));
    QCOMPARE(tarif.second, M("32 500,50/176ч."));
    const pr::TwoLines service = pr::HistCell(rows[2], pr::HisVysluga);
    QCOMPARE(service.first, QStringLiteral("0,00/0ч."));
    QCOMPARE(service.second, M("1 000,00/88ч."));
    // The organisation takes the first line; trade point and division share the second, joined by
    // a slash.
    const pr::TwoLines place = pr::HistCell(rows[2], pr::HisPlace);
    QCOMPARE(place.first, QStringLiteral("ООО Ромашка"));
    QCOMPARE(place.second, QStringLiteral("Магазин 1/Касса"));
    QCOMPARE(pr::HistCell(rows[2], pr::HisDat).first, QStringLiteral("10.05.2024"));
    QCOMPARE(pr::HistCell(rows[2], pr::HisFio).first, QStringLiteral("АБРАМОВ ПЕТР"));

    // narrowed to a trade point, to one of its divisions, by name
    flt.idtt = tt1;
    // The filter object is reused and keeps what was set before, so each step below builds on or
    // clears the previous one. The first trade point has three of the four rows.
    QCOMPARE(pr::ZaprosHistTarif(f.s, flt).size(), 3);
    flt.idpod = sklad;
    const QList<pr::TariffRow> one = pr::ZaprosHistTarif(f.s, flt);
    QCOMPARE(one.size(), 1);
    QCOMPARE(one[0].pod, QStringLiteral("Склад"));
    flt.idtt = tt2;
    // The division is reset together with the change of trade point; the one chosen above belongs
    // to the first trade point and has no rows in the second. Zero means no restriction.
    flt.idpod = 0;
    QCOMPARE(pr::ZaprosHistTarif(f.s, flt).size(), 1);
    flt.idtt = 0;
    // Lower-case text finds names held in upper case; with the trade point cleared it gives the
    // person's rows from both divisions.
    flt.fio = QStringLiteral("абрам");
    QCOMPARE(pr::ZaprosHistTarif(f.s, flt).size(), 3);

    f.copyForm(QStringLiteral("история.xlsx"));
    QString file;
    const reporting::Result r = pr::ExcelHistTarif(rows, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(CheckPackage(file), QStringList());
    CONVERT(csv, file);
    // The export got the four rows of the first, wider query, so they fill 5 to 8 and row 7 is
    // rows[2].
    QCOMPARE(CsvAt(csv, QStringLiteral("A7")), QStringLiteral("10.05.2024"));
    QCOMPARE(CsvAt(csv, QStringLiteral("B7")), QStringLiteral("АБРАМОВ ПЕТР"));
    QCOMPARE(CsvAt(csv, QStringLiteral("C7")), QStringLiteral("Кассир"));
    // The two lines of a grid cell become one workbook cell with a line break between them.
    QCOMPARE(CsvAt(csv, QStringLiteral("D7")), M("30 000,00/176ч.\n32 500,50/176ч."));
    QCOMPARE(CsvAt(csv, QStringLiteral("E7")), M("0,00/0ч.\n1 000,00/88ч."));
    QCOMPARE(CsvAt(csv, QStringLiteral("F7")), QStringLiteral("ООО Ромашка\nМагазин 1/Касса"));
    QCOMPARE(CsvAt(csv, QStringLiteral("A9")), QString());
    QCOMPARE(CsvAt(csv, QStringLiteral("B8")), QStringLiteral("БЕЛОВ ИВАН"));
}

// A card is listed when its hiring order or its dismissal order falls within the period. An order
// outside it is left blank even though the card holds it.
void TestStaffReports::orders()
{
    Fixture f;
    QVERIFY(f.ok);
    using C = Fixture::Card;
    C hired{QStringLiteral("Новиков"), QStringLiteral("Ник"), QString()};
    hired.birthday = D(3, 4, 1990);
    hired.nprikaz = QStringLiteral("17-к");
    hired.dprikaz = D(1, 2, 2024); // the first day
    hired.nprikaz2 = QStringLiteral("99-у");
    hired.dprikaz2 = D(1, 3, 2024); // after the period
    f.kart(hired);
    // Listed for its dismissal alone. The hiring order of 2020 lies outside, and its text must not
    // appear in the row.
    C left{QStringLiteral("Старов"), QStringLiteral("Стас"), QString()};
    left.nprikaz = QStringLiteral("3-к");
    left.dprikaz = D(1, 1, 2020);
    left.nprikaz2 = QStringLiteral("21-у");
    left.dprikaz2 = D(29, 2, 2024); // the last day
    f.kart(left);
    C both{QStringLiteral("Краткий"), QStringLiteral("Кир"), QString()};
    both.nprikaz = QStringLiteral("18-к");
    both.dprikaz = D(5, 2, 2024);
    both.nprikaz2 = QStringLiteral("22-у");
    both.dprikaz2 = D(20, 2, 2024);
    f.kart(both);
    // Its one order is dated the day before the period begins, so the card must be missing from
    // the result.
    C outside{QStringLiteral("Вне"), QStringLiteral("Периода"), QString()};
    outside.nprikaz = QStringLiteral("1-к");
    outside.dprikaz = D(31, 1, 2024);
    f.kart(outside);
    f.s.PCommit();

    const QDate from = D(1, 2, 2024), to = D(29, 2, 2024);
    const QList<pr::OrderRow> rows = pr::ZaprosPrikaz(f.s, from, to);
    QCOMPARE(rows.size(), 3);
    // by the hiring order's day
    QCOMPARE(rows[0].fio, QStringLiteral("Старов Стас"));
    QCOMPARE(pr::PrikazCell(rows[0], pr::OrdHiring), QString());
    QCOMPARE(pr::PrikazCell(rows[0], pr::OrdDismissal), QStringLiteral("№ 21-у от 29.02.2024"));
    QCOMPARE(pr::PrikazCell(rows[1], pr::OrdFio), QStringLiteral("Новиков Ник"));
    QCOMPARE(pr::PrikazCell(rows[1], pr::OrdBirthday), QStringLiteral("03.04.1990"));
    QCOMPARE(pr::PrikazCell(rows[1], pr::OrdHiring), QStringLiteral("№ 17-к от 01.02.2024"));
    // The card does hold a dismissal order, dated 1 March; it is blank here because the period
    // ends on 29 February.
    QCOMPARE(pr::PrikazCell(rows[1], pr::OrdDismissal), QString());
    QCOMPARE(pr::PrikazCell(rows[2], pr::OrdHiring), QStringLiteral("№ 18-к от 05.02.2024"));
    QCOMPARE(pr::PrikazCell(rows[2], pr::OrdDismissal), QStringLiteral("№ 22-у от 20.02.2024"));

    f.copyForm(QStringLiteral("приказы.xlsx"));
    QString file;
    // The period is passed along with the rows because the heading in A2 prints both dates.
    const reporting::Result r = pr::ExcelPrikaz(rows, from, to, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(CheckPackage(file), QStringList());
    CONVERT(csv, file);
    QCOMPARE(CsvAt(csv, QStringLiteral("A2")), QStringLiteral("по Приказам за период 01.02.2024 - 29.02.2024"));
    // The workbook writes names in capitals, while the grid keeps them as entered. The empty B5
    // beside it is a birthday that was never set.
    QCOMPARE(CsvAt(csv, QStringLiteral("A5")), QStringLiteral("СТАРОВ СТАС"));
    QCOMPARE(CsvAt(csv, QStringLiteral("B5")), QString());
    QCOMPARE(CsvAt(csv, QStringLiteral("D5")), QStringLiteral("№ 21-у от 29.02.2024"));
    QCOMPARE(CsvAt(csv, QStringLiteral("A6")), QStringLiteral("НОВИКОВ НИК"));
    QCOMPARE(CsvAt(csv, QStringLiteral("B6")), QStringLiteral("03.04.1990"));
    QCOMPARE(CsvAt(csv, QStringLiteral("C6")), QStringLiteral("№ 17-к от 01.02.2024"));
    QCOMPARE(CsvAt(csv, QStringLiteral("C7")), QStringLiteral("№ 18-к от 05.02.2024"));
}

// The class with Q_OBJECT is declared in this source, so the code moc generates for it has to be
// included here after the declaration; without it the program would not link.
QTEST_MAIN(TestStaffReports)
#include "test_staff_reports.moc"
