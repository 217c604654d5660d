// The children, medical documents and patent reports: which rows each filter
// keeps, the cells as the grids and workbooks carry them, the age limit on a
// 29 February, the patent table's months, and the workbooks opened in
// LibreOffice (the policies' and the patent table's deleted columns).

#include "core/common/dates.h"
#include "core/db/session.h"
#include "personnel/reports/children.h"
#include "personnel/reports/medical_report.h"
#include "personnel/reports/patent_reports.h"
#include "reporting/xlsx/workbook.h"
#include "tests/reporting/package_check.h"
#include "tests/support/staff_fixture.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace testing;
using namespace personnel::reports;
using reporting::WorkTable;

namespace {

// Takes day, month, year, in the order dates are written in the expected texts; QDate itself takes
// them the other way round.
QDate D(int d, int m, int y) { return QDate(y, m, d); }
// A date parameter; NULL for no date.
QVariant Dt(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// Same start as for the window tests: copy the templates, open the database, leave the result in
// ok. The helpers here take more fields, because the reports are checked cell by cell against
// fixed dates.
struct Fixture : StaffFixture {
    bool ok = false;
    Fixture()
    {
        for (const char* form : {"дети.xlsx", "медкнижки.xlsx", "патент.xlsx", "патент2.xlsx"})
            copyForm(QString::fromUtf8(form));
        ok = open();
    }
    // An empty ot still adds a separator, so the joined text ends in a space, yet the reports must
    // show the name without one. Dates left out are stored as NULL.
    double kart(const QString& fam, const QString& im, const QString& ot, int tuvoln = 0, int ig = 0,
                const QDate& datstaj = {}, const QDate& birthday = {})
    {
        const double id = s.GenId(QStringLiteral("kart"));
        const QString fio = QStringList{fam, im, ot}.join(QLatin1Char(' '));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2, tuvoln, ig, datstaj, birthday) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, fam, im, ot, db::UpperTwin(fio), tuvoln, ig, Dt(datstaj), Dt(birthday)});
        return id;
    }
    void child(double idkart, const QString& name, const QDate& birthday)
    {
        s.exec(QStringLiteral("insert into deti (id, idkart, name, birthday) values (?, ?, ?, ?)"),
               {s.GenId(QStringLiteral("deti")), idkart, name, birthday});
    }
    // One row of med with usable defaults: an open book with no dates and no sums. typemed 1 makes
    // it a policy and tclose 1 puts it in the archive.
    struct Med {
        int typemed = 0;
        QString ser = QStringLiteral("МК"), num = QStringLiteral("1");
        QDate dat, datend, dkomis;
        double summa = 0, proc = 0;
        int mes = 0, tclose = 0;
    };
    // Dates left invalid in the structure go in as NULL.
    void med(double idkart, const Med& m)
    {
        s.exec(QStringLiteral("insert into med (id, idkart, typemed, ser, num, dat, datend, dkomis, summa, proc, mes, tclose) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {s.GenId(QStringLiteral("med")), idkart, m.typemed, m.ser, m.num, Dt(m.dat), Dt(m.datend), Dt(m.dkomis), m.summa, m.proc,
                m.mes, m.tclose});
    }
    // Returns the id that payment() needs. tclose 1 stores the patent as archived, and an invalid
    // end date as NULL.
    double patent(double idkart, const QString& ser, const QString& num, const QDate& dat, const QDate& datend, int tclose = 0)
    {
        const double id = s.GenId(QStringLiteral("patent"));
        s.exec(QStringLiteral("insert into patent (id, idkart, ser, num, dat, datend, tclose) values (?, ?, ?, ?, ?, ?, ?)"),
               {id, idkart, ser, num, Dt(dat), Dt(datend), tclose});
        return id;
    }
    // The payment date is separate from the period, so a test can pay in one month for the next
    // and see which of the two picks the column.
    void payment(double idpat, const QDate& dat, const QDate& from, const QDate& to)
    {
        s.exec(QStringLiteral("insert into patobrt (id, idpat, dat, datstart, datend) values (?, ?, ?, ?, ?)"),
               {s.GenId(QStringLiteral("patobrt")), idpat, Dt(dat), Dt(from), Dt(to)});
    }
};

// The shown rows of a work table: the named fields of each as text (dates dd.mm.yyyy).
QList<QStringList> Rows(WorkTable& t, const QStringList& fields)
{
    QList<QStringList> rows;
    QSqlQuery q = t.shown();
    while (q.next()) {
        QStringList row;
        for (const QString& f : fields) {
            const int i = t.fieldIndex(f);
            // The query puts one column ahead of the work table's fields, so field i is read at
            // position i + 1.
            const QVariant v = q.value(i + 1);
            // Dates arrive as ISO text and are turned into dd.mm.yyyy; an empty one stays empty.
            // Numbers are printed with QString's default six significant digits: 1234.25 just
            // fits, a longer sum would be rounded in the comparison.
            if (t.fields()[i].type == reporting::WorkField::Date)
                row << common::DateText(QDate::fromString(v.toString(), Qt::ISODate));
            else if (t.fields()[i].type == reporting::WorkField::Number)
                row << QString::number(v.toDouble());
            else
                row << v.toString();
        }
        rows << row;
    }
    return rows;
}

// Converts one workbook through LibreOffice and returns its cells as text. skip is set only when
// the program is not installed; another error is printed as a warning and the test goes on to
// compare what came back. The temporary folder can go at return because the rows are already in
// memory.
QList<QStringList> Csv(const QString& file, bool* skip)
{
    QTemporaryDir tmp;
    QString error;
    bool missing = false;
    const auto csv = ConvertToCsv({file}, tmp.path(), &error, &missing);
    *skip = missing;
    if (!missing && !error.isEmpty()) qWarning("%s", qPrintable(error));
    return csv.value(QFileInfo(file).completeBaseName());
}

} // namespace

// The first slots need no database, nor does deleteColumns, which works on a workbook of its own.
// Where LibreOffice is used, it comes last, so a missing installation skips a test only after its
// other checks have run.
class TestRecordsReports : public QObject {
    Q_OBJECT
private slots:
    void ageLimit_data();
    void ageLimit();
    void ageLimitAgreesWithAge();
    void children();
    void medicalRows_data();
    void medicalRows();
    void medicalCells();
    void medicalSort();
    void medicalWorkbooks();
    void patentControl();
    void patentTableMonths();
    void patentTable();
    void deleteColumns();
};

// The limit is the same day the given number of years back. Only 29 February needs care: fourteen
// years before 2024 is 2010, which has no such day, so 28.02.2010 is expected, while four years
// back 29.02.2020 exists and is kept.
void TestRecordsReports::ageLimit_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("years");
    QTest::addColumn<QDate>("limit");
    QTest::newRow("ordinary day") << D(15, 6, 2024) << 14 << D(15, 6, 2010);
    QTest::newRow("29.02, common year back") << D(29, 2, 2024) << 14 << D(28, 2, 2010);
    QTest::newRow("29.02, leap year back") << D(29, 2, 2024) << 4 << D(29, 2, 2020);
    // The 28th must not move to the 29th when the target year is a leap year.
    QTest::newRow("28.02 stays") << D(28, 2, 2023) << 3 << D(28, 2, 2020);
    QTest::newRow("no years") << D(29, 2, 2024) << 0 << D(29, 2, 2024);
}

void TestRecordsReports::ageLimit()
{
    QFETCH(QDate, today);
    QFETCH(int, years);
    QFETCH(QDate, limit);
    QCOMPARE(ChildrenAgeLimitDate(today, years), limit);
}

// The list filters by a date while the age column is calculated, and the two must never disagree.
// A child born on 28.02.2010 is 14 on 29.02.2024 and is dropped with a limit of 14; one born on
// 01.03.2010 is 13 and stays.
void TestRecordsReports::ageLimitAgreesWithAge()
{
    // on 29 February the list keeps exactly the children younger than the limit
    const QDate today = D(29, 2, 2024);
    // Four years back lands on the leap year 2020, the other values on common years, so both forms
    // of the limit are tried.
    for (int years : {1, 2, 3, 4, 14}) {
        const QDate limit = ChildrenAgeLimitDate(today, years);
        // The birthdays run from 20 February to 10 March, which covers the days on both sides of
        // the limit, leap day included. The comparison is strict: being born on the limit date
        // means the age is already reached.
        for (QDate b = D(20, 2, today.year() - years); b <= D(10, 3, today.year() - years); b = b.addDays(1))
            QVERIFY2((b > limit) == (common::CalculateAge(b, today) < years),
                     qPrintable(QStringLiteral("%1 years, born %2").arg(years).arg(common::DateText(b))));
    }
}

void TestRecordsReports::children()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    const double a = f.kart(QStringLiteral("Яковлев"), QStringLiteral("Илья"), QStringLiteral("Ильич"));
    // Dismissed and without a patronymic, so she checks both the state filter and the name without
    // a trailing space.
    const double b = f.kart(QStringLiteral("Антонова"), QStringLiteral("Анна"), QStringLiteral(""), 1);
    // The two birthdays are neighbouring days of 2010, one on each side of the age limit, and are
    // inserted in the opposite order to the one expected.
    f.child(a, QStringLiteral("Яковлева Мария Ильинична"), D(1, 3, 2010));
    f.child(a, QStringLiteral("Яковлев Пётр Ильич"), D(28, 2, 2010));
    f.child(b, QStringLiteral("Антонов Олег"), D(5, 5, 1995));
    f.s.PCommit();

    WorkTable t(QStringLiteral("tmpdeti"));
    ChildrenFilter flt;
    // A fixed day makes the ages repeatable, and 29 February is the hardest one for the limit.
    flt.today = D(29, 2, 2024);
    const QStringList fields{QStringLiteral("FIO"), QStringLiteral("NAME"), QStringLiteral("BIRTHDAY"), QStringLiteral("AGE")};
    QVERIFY(BuildChildren(f.s, flt, t).ok);
    QCOMPARE(Rows(t, fields), (QList<QStringList>{{"Яковлев Илья Ильич", "Яковлев Пётр Ильич", "28.02.2010", "14"},
                                                  {"Яковлев Илья Ильич", "Яковлева Мария Ильинична", "01.03.2010", "13"}}));
    flt.state = 1;
    QVERIFY(BuildChildren(f.s, flt, t).ok);
    // His birthday in May has not come yet on 29 February, so 2024 - 1995 = 29 gives an age of 28.
    QCOMPARE(Rows(t, fields), (QList<QStringList>{{"Антонова Анна", "Антонов Олег", "05.05.1995", "28"}}));
    flt.state = 2;
    flt.onlyYounger = true;
    QVERIFY(BuildChildren(f.s, flt, t).ok);
    // The number of years is left at its default. Dropping the child of 14 while keeping the one
    // of 13 holds only if that default is 14.
    QCOMPARE(Rows(t, fields), (QList<QStringList>{{"Яковлев Илья Ильич", "Яковлева Мария Ильинична", "01.03.2010", "13"}}));

    flt.onlyYounger = false;
    // The same table is built for the fourth time. Each build must replace the earlier rows,
    // otherwise the sheet would run past row 7.
    QVERIFY(BuildChildren(f.s, flt, t).ok);
    QString file;
    const reporting::Result r = ExcelChildren(t, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    xlsx::Workbook wb;
    QVERIFY(wb.open(file));
    xlsx::Sheet* sh = wb.sheet(1);
    QCOMPARE(sh->text(5, 1), QStringLiteral("Антонова Анна"));
    QCOMPARE(sh->date(5, 3), D(5, 5, 1995));
    // The age is written as text, while the birthday is a real date cell.
    QCOMPARE(sh->type(5, 4), xlsx::CellType::Text);
    QCOMPARE(sh->text(7, 2), QStringLiteral("Яковлева Мария Ильинична"));
    // Three children starting at row 5 end at row 7; nothing of the template may be left below
    // them.
    QCOMPARE(sh->lastRow(), 7);
    QVERIFY(CheckPackage(file).isEmpty());
    bool skip = false;
    const auto rows = Csv(file, &skip);
    if (skip) QSKIP("LibreOffice (soffice) is not installed");
    QCOMPARE(CsvAt(rows, QStringLiteral("A5")), QStringLiteral("Антонова Анна"));
    // The converted file shows the cell as displayed, so this checks the date format as well as
    // the value.
    QCOMPARE(CsvAt(rows, QStringLiteral("C6")), QStringLiteral("28.02.2010"));
    QCOMPARE(CsvAt(rows, QStringLiteral("D7")), QStringLiteral("13"));
}

namespace {
// Employees and documents of the medical cases, on a fixed "на дату" of 10.06.2024.
struct MedData {
    double ivanov = 0, petrov = 0, sidorov = 0, dismissed = 0;
    // One Med structure is changed and stored again and again, so each document inherits what the
    // previous one set. Moving a line or leaving out a reset changes the later documents. Nothing
    // is committed here; the callers do that.
    void fill(Fixture& f)
    {
        ivanov = f.kart(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"), 0, 1, D(10, 1, 2020));
        petrov = f.kart(QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"), 0, 0, D(31, 1, 2023));
        // The name ends in the two wildcards of SQL LIKE on purpose, for the search cases. He has
        // a policy but no book.
        sidorov = f.kart(QStringLiteral("Сидоров_%"), QStringLiteral("Сидор"), QStringLiteral(""), 0, 0, D(1, 6, 2024));
        dismissed = f.kart(QStringLiteral("Уволенный"), QStringLiteral("Ушёл"), QStringLiteral(""), 1);
        Fixture::Med m;
        m.ser = QStringLiteral("АБ");
        m.num = QStringLiteral("100");
        m.dat = D(1, 2, 2023);
        m.datend = D(10, 6, 2024); // ends on the date itself: missing at that date
        m.summa = 1234.25;
        m.proc = 50;
        m.mes = 3;
        m.dkomis = D(5, 3, 2023);
        f.med(ivanov, m);
        m.num = QStringLiteral("101");
        m.datend = D(11, 6, 2024); // still valid
        f.med(petrov, m);
        m.num = QStringLiteral("102");
        m.datend = D(1, 1, 2024);
        m.tclose = 1;
        f.med(petrov, m);           // archived
        // Without this reset the remaining documents would be archived as well and drop out of the
        // ordinary lists.
        m.tclose = 0;
        m.num = QStringLiteral("103");
        m.datend = D(1, 5, 2024);
        f.med(dismissed, m);
        m.typemed = 1;              // a policy: not a book
        m.num = QStringLiteral("П1");
        m.datend = D(1, 1, 2024);
        f.med(sidorov, m);
    }
};
} // namespace

// Codes used in the rows: document 0 is missing on the date, 1 is every document, 2 is employees
// with none; archive 0 leaves archived ones out, 1 adds them, 2 shows only them; state 0 is
// working, 1 dismissed, 2 both; ig 0 is no condition, 1 yes, 2 no.
void TestRecordsReports::medicalRows_data()
{
    QTest::addColumn<bool>("policies");
    QTest::addColumn<int>("document");
    QTest::addColumn<int>("archive");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("ig");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected"); // FIO | SERNUM
    // Book 100 ends on 10.06.2024, the date asked for, and already counts as missing. Book 101
    // ends a day later and does not, and 102 has expired but is archived.
    QTest::newRow("missing on the date") << false << 0 << 0 << 0 << 0 << QString() << QStringList{"Иванов Иван Иванович|АБ № 100"};
    QTest::newRow("all books") << false << 1 << 0 << 0 << 0 << QString()
                               << QStringList{"Иванов Иван Иванович|АБ № 100", "Петров Пётр Петрович|АБ № 101"};
    QTest::newRow("archive too") << false << 1 << 1 << 0 << 0 << QString()
                                 << QStringList{"Иванов Иван Иванович|АБ № 100", "Петров Пётр Петрович|АБ № 101",
                                                "Петров Пётр Петрович|АБ № 102"};
    QTest::newRow("archive only") << false << 1 << 2 << 0 << 0 << QString() << QStringList{"Петров Пётр Петрович|АБ № 102"};
    QTest::newRow("dismissed") << false << 0 << 0 << 1 << 0 << QString() << QStringList{"Уволенный Ушёл|АБ № 103"};
    QTest::newRow("everybody") << false << 0 << 0 << 2 << 0 << QString()
                               << QStringList{"Иванов Иван Иванович|АБ № 100", "Уволенный Ушёл|АБ № 103"};
    QTest::newRow("ig yes") << false << 1 << 1 << 0 << 1 << QString() << QStringList{"Иванов Иван Иванович|АБ № 100"};
    QTest::newRow("ig no") << false << 1 << 0 << 0 << 2 << QString() << QStringList{"Петров Пётр Петрович|АБ № 101"};
    // Surrounding spaces are dropped and the case of letters does not matter, so " петр " finds
    // the surname.
    QTest::newRow("search") << false << 1 << 0 << 0 << 0 << QStringLiteral(" петр ") << QStringList{"Петров Пётр Петрович|АБ № 101"};
    QTest::newRow("policies") << true << 0 << 0 << 0 << 0 << QString() << QStringList{"Сидоров_% Сидор|АБ № П1"};
    QTest::newRow("typed wildcards are letters") << true << 1 << 0 << 2 << 0 << QStringLiteral("в_%") << QStringList{"Сидоров_% Сидор|АБ № П1"};
    // Taken as a wildcard, "%" would return every book. As a plain character it occurs only in a
    // name whose owner has no book, so the list is empty.
    QTest::newRow("typed wildcard, no match") << false << 1 << 1 << 2 << 0 << QStringLiteral("%") << QStringList{};
    // With no document to show, the second half of the row is empty, and a policy does not count
    // as a book.
    QTest::newRow("no book at all") << false << 2 << 0 << 0 << 0 << QString() << QStringList{"Сидоров_% Сидор|"};
    // The employee with a policy is left out; the others appear, the dismissed one because state
    // is 2.
    QTest::newRow("no policy at all") << true << 2 << 0 << 2 << 0 << QString()
                                      << QStringList{"Иванов Иван Иванович|", "Петров Пётр Петрович|", "Уволенный Ушёл|"};
}

void TestRecordsReports::medicalRows()
{
    QFETCH(bool, policies);
    QFETCH(int, document);
    QFETCH(int, archive);
    QFETCH(int, state);
    QFETCH(int, ig);
    QFETCH(QString, search);
    QFETCH(QStringList, expected);
    Fixture f;
    if (!f.ok) QSKIP("no database");
    // The data is filled anew for each table row, so no case depends on the one before it.
    MedData d;
    d.fill(f);
    f.s.PCommit();
    MedicalFilter flt;
    flt.policies = policies;
    flt.onDate = D(10, 6, 2024);
    flt.document = document;
    flt.archive = archive;
    flt.state = state;
    flt.ig = ig;
    flt.search = search;
    WorkTable t(QStringLiteral("tmpmed"));
    QVERIFY(BuildMedical(f.s, flt, t).ok);
    QStringList got;
    // Name and number are joined into one string per row, and the lists are compared in order, so
    // the default sorting is checked along with the filter.
    for (const QStringList& r : Rows(t, {QStringLiteral("FIO"), QStringLiteral("SERNUM")})) got << r.join(QLatin1Char('|'));
    QCOMPARE(got, expected);
}

void TestRecordsReports::medicalCells()
{
    // Only completed months count. From 10.01.2020 one year ends on 10.01.2021 and one month on
    // 10.02.2021; the next would end on 10.03.2021, a day after the date given.
    QCOMPARE(ServiceText(D(10, 1, 2020), D(9, 3, 2021)), QStringLiteral("1 лет, 1 мес"));
    // A start on the 31st across a shorter month: by 1 March one month has passed. Without a start
    // date the text is empty.
    QCOMPARE(ServiceText(D(31, 1, 2020), D(1, 3, 2020)), QStringLiteral("0 лет, 1 мес"));
    QCOMPARE(ServiceText(QDate(), D(1, 3, 2020)), QString());
    QCOMPARE(ActMonthText(3), QStringLiteral("мар"));
    QCOMPARE(ActMonthText(5), QStringLiteral("май"));
    // Month numbers outside 1 to 12 give an empty text, so a document without a month leaves its
    // cell blank.
    QCOMPARE(ActMonthText(0), QString());
    QCOMPARE(ActMonthText(13), QString());

    Fixture f;
    if (!f.ok) QSKIP("no database");
    MedData d;
    d.fill(f);
    f.s.PCommit();
    MedicalFilter flt;
    flt.onDate = D(10, 6, 2024);
    // One day before the filter date, on purpose. Service from 10.01.2020 is 4 years 4 months on 9
    // June and would be 5 months on the 10th, so the result shows that it is counted to today and
    // not to onDate.
    flt.today = D(9, 6, 2024);
    WorkTable t(QStringLiteral("tmpmed"));
    QVERIFY(BuildMedical(f.s, flt, t).ok);
    const QList<QStringList> rows = Rows(t, {"FIO", "SERNUM", "DAT", "DATEND", "STATUS", "STAJ", "SUMMA", "PROC", "SUMVOZM",
                                             "MES", "DKOMIS"});
    // 1234.25 × 50 / 100 = 617.125, a half rounded away from zero
    QCOMPARE(rows, (QList<QStringList>{{"Иванов Иван Иванович", "АБ № 100", "01.02.2023", "10.06.2024", "", "4 лет, 4 мес",
                                        "1234.25", "50", "617.13", "мар", "05.03.2023"}}));
}

void TestRecordsReports::medicalSort()
{
    // The end-date button goes from the name order to ascending and then alternates between the
    // two directions; it never returns to the name order.
    QCOMPARE(NextEndDateSort(MedicalFilter::ByName), int(MedicalFilter::ByEndAscending));
    QCOMPARE(NextEndDateSort(MedicalFilter::ByEndAscending), int(MedicalFilter::ByEndDescending));
    QCOMPARE(NextEndDateSort(MedicalFilter::ByEndDescending), int(MedicalFilter::ByEndAscending));
    Fixture f;
    if (!f.ok) QSKIP("no database");
    MedData d;
    d.fill(f);
    f.s.PCommit();
    MedicalFilter flt;
    flt.document = MedicalFilter::AllDocuments;
    // Archived documents and dismissed employees are both taken in, so that four different end
    // dates take part in the sorting.
    flt.archive = 1;
    flt.state = 2;
    WorkTable t(QStringLiteral("tmpmed"));
    auto order = [&](int sort) {
        flt.sort = sort;
        // QVERIFY returns without a value when it fails, which would not compile in a lambda that
        // returns a list. The inner void lambda takes that return; the failure is recorded and the
        // outer one goes on.
        [&] { QVERIFY(BuildMedical(f.s, flt, t).ok); }();
        QStringList nums;
        for (const QStringList& r : Rows(t, {QStringLiteral("SERNUM")})) nums << r[0].section(QStringLiteral(" № "), 1);
        return nums;
    };
    // By name the order follows the surnames, and one employee owns both 101 and 102.
    QCOMPARE(order(MedicalFilter::ByName), (QStringList{"100", "101", "102", "103"}));
    // The end dates are 01.01, 01.05, 10.06 and 11.06.2024 for 102, 103, 100 and 101.
    QCOMPARE(order(MedicalFilter::ByEndAscending), (QStringList{"102", "103", "100", "101"}));
    QCOMPARE(order(MedicalFilter::ByEndDescending), (QStringList{"101", "100", "103", "102"}));
}

// Three workbooks come from one work table, so each must be written before the next build replaces
// the rows. The filter passed to ExcelMedical has to be the one the table was built with, as it
// decides the heading and the columns.
void TestRecordsReports::medicalWorkbooks()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    MedData d;
    d.fill(f);
    f.s.PCommit();
    MedicalFilter flt;
    flt.onDate = D(10, 6, 2024);
    flt.today = D(9, 6, 2024);
    flt.document = MedicalFilter::AllDocuments;
    WorkTable t(QStringLiteral("tmpmed"));
    QVERIFY(BuildMedical(f.s, flt, t).ok);
    QString books;
    QVERIFY(ExcelMedical(t, flt, &books).ok);

    flt.policies = true;
    // State stays 2 for the third workbook too, but that one still has a single row: only one
    // employee has no book.
    flt.state = 2;
    QVERIFY(BuildMedical(f.s, flt, t).ok);
    QString policies;
    QVERIFY(ExcelMedical(t, flt, &policies).ok);

    flt.policies = false;
    flt.document = MedicalFilter::NoDocumentAtAll;
    QVERIFY(BuildMedical(f.s, flt, t).ok);
    QString none;
    QVERIFY(ExcelMedical(t, flt, &none).ok);

    xlsx::Workbook wb;
    QVERIFY(wb.open(books));
    xlsx::Sheet* sh = wb.sheet(1);
    QCOMPARE(sh->text(QStringLiteral("A2")), QStringLiteral("по медицинским книжкам"));
    QCOMPARE(sh->text(5, 1), QStringLiteral("Иванов Иван Иванович"));
    QCOMPARE(sh->date(5, 4), D(10, 6, 2024));
    QCOMPARE(sh->number(5, 7), 1234.25);
    // The percent is a text with its sign, whereas the sums on both sides of it are numbers.
    QCOMPARE(sh->text(5, 8), QStringLiteral("50%"));
    QCOMPARE(sh->number(5, 9), 617.13);
    QCOMPARE(sh->text(5, 10), QStringLiteral("мар"));
    QCOMPARE(sh->date(5, 11), D(5, 3, 2023));
    QCOMPARE(sh->text(4, 11), QStringLiteral("Комиссия дата"));
    // Two working employees with open books fill rows 5 and 6; the archived and the dismissed ones
    // are not in this filter.
    QCOMPARE(sh->lastRow(), 6);
    // Borders must reach the last column of the last row, even beyond the cells checked by value.
    QVERIFY(sh->format(6, 11).borders != 0);
    for (const QString& file : {books, policies, none}) QVERIFY2(CheckPackage(file).isEmpty(), qPrintable(file));

    bool skip = false;
    const auto p = Csv(policies, &skip);
    if (skip) QSKIP("LibreOffice (soffice) is not installed");
    QCOMPARE(CsvAt(p, QStringLiteral("A2")), QStringLiteral("по медицинским полисам"));
    QCOMPARE(CsvAt(p, QStringLiteral("A5")), QStringLiteral("Сидоров_% Сидор"));
    QCOMPARE(CsvAt(p, QStringLiteral("B5")), QStringLiteral("АБ № П1"));
    QCOMPARE(CsvAt(p, QStringLiteral("E4")), QStringLiteral("Статус"));
    // the book-only columns F to K are gone
    QCOMPARE(CsvAt(p, QStringLiteral("F4")), QString());
    QCOMPARE(CsvAt(p, QStringLiteral("F5")), QString());
    const auto n = Csv(none, &skip);
    QCOMPARE(CsvAt(n, QStringLiteral("A5")), QStringLiteral("Сидоров_% Сидор"));
    // Service from 01.06.2024 to 09.06.2024 is less than a month. The value still stands in column
    // F, so a books workbook keeps its layout even when nobody in it has a document.
    QCOMPARE(CsvAt(n, QStringLiteral("F5")), QStringLiteral("0 лет, 0 мес"));
    QCOMPARE(CsvAt(n, QStringLiteral("B5")), QString());
    const auto b = Csv(books, &skip);
    QCOMPARE(CsvAt(b, QStringLiteral("D5")), QStringLiteral("10.06.2024"));
    QCOMPARE(CsvAt(b, QStringLiteral("K5")), QStringLiteral("05.03.2023"));
    QCOMPARE(CsvAt(b, QStringLiteral("B6")), QStringLiteral("АБ № 101"));
}

void TestRecordsReports::patentControl()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    const double a = f.kart(QStringLiteral("Алиев"), QStringLiteral("Али"), QStringLiteral(""));
    const double b = f.kart(QStringLiteral("Бобоев"), QStringLiteral("Бобо"), QStringLiteral(""));
    // The two patents end on the date asked for and one day later. The first counts as unpaid, the
    // second does not, the same boundary as for the medical books.
    f.patent(a, QStringLiteral("77"), QStringLiteral("1001"), D(1, 2, 2024), D(10, 6, 2024));
    f.patent(a, QStringLiteral("77"), QStringLiteral("1002"), D(1, 2, 2024), D(11, 6, 2024));
    f.patent(b, QStringLiteral("50"), QStringLiteral("2001"), D(1, 3, 2024), QDate()); // never paid
    // Archived, with the zero date 30.12.1899 in place of an end date. It takes no part in the
    // first list because archived patents are left out by default.
    f.patent(b, QStringLiteral("50"), QStringLiteral("2002"), D(1, 3, 2023), D(30, 12, 1899), 1);
    f.s.PCommit();
    WorkTable t(QStringLiteral("tmppat"));
    PatentControlFilter flt;
    flt.onDate = D(10, 6, 2024);
    const QStringList fields{"FIO", "SERNUM", "DAT", "DATEND", "STATUS"};
    QVERIFY(BuildPatentControl(f.s, flt, t).ok);
    QCOMPARE(Rows(t, fields), (QList<QStringList>{{"Алиев Али", "77 № 1001", "01.02.2024", "10.06.2024", ""},
                                                  {"Бобоев Бобо", "50 № 2001", "01.03.2024", "", ""}}));
    flt.unpaidOnly = false;
    flt.archive = 2;
    QVERIFY(BuildPatentControl(f.s, flt, t).ok);
    // The work table keeps the zero date as it is stored; it is left out only when the sheet is
    // written.
    QCOMPARE(Rows(t, fields), (QList<QStringList>{{"Бобоев Бобо", "50 № 2002", "01.03.2023", "30.12.1899", "архив"}}));
    flt.archive = 1;
    flt.search = QStringLiteral("али");
    QVERIFY(BuildPatentControl(f.s, flt, t).ok);
    // The search is in lower case and must match the capitalised surname. The second patent, still
    // paid, is back because the unpaid condition is off.
    QCOMPARE(Rows(t, {QStringLiteral("SERNUM")}), (QList<QStringList>{{"77 № 1001"}, {"77 № 1002"}}));

    // Without the search the four patents take rows 5 to 8, and the archived one comes last.
    flt.search.clear();
    QVERIFY(BuildPatentControl(f.s, flt, t).ok);
    QString file;
    QVERIFY(ExcelPatentControl(t, &file).ok);
    xlsx::Workbook wb;
    QVERIFY(wb.open(file));
    xlsx::Sheet* sh = wb.sheet(1);
    QCOMPARE(sh->text(5, 2), QStringLiteral("77 № 1001"));
    QCOMPARE(sh->date(5, 4), D(10, 6, 2024));
    // the zero date of a patent saved without payments is no date in the sheet
    QCOMPARE(sh->type(8, 4), xlsx::CellType::Empty);
    QCOMPARE(sh->text(8, 5), QStringLiteral("архив"));
    bool skip = false;
    const auto rows = Csv(file, &skip);
    if (skip) QSKIP("LibreOffice (soffice) is not installed");
    QCOMPARE(CsvAt(rows, QStringLiteral("A7")), QStringLiteral("Бобоев Бобо"));
    QCOMPARE(CsvAt(rows, QStringLiteral("C7")), QStringLiteral("01.03.2024"));
    QCOMPARE(CsvAt(rows, QStringLiteral("D8")), QString());
}

void TestRecordsReports::patentTableMonths()
{
    PatentTableFilter f;
    f.month1 = 3;
    f.month2 = 5;
    f.year = 2024;
    // The latest month comes first, and this order is also the order of the month columns.
    QCOMPARE(PatentTableMonths(f), (QList<int>{5, 4, 3}));
    QCOMPARE(PatentTableFrom(f), D(1, 3, 2024));
    QCOMPARE(PatentTableTo(f), D(31, 5, 2024));
    f.month1 = f.month2 = 2;
    // The end of the period is the last day of month2, so February 2024 gives the 29th. December,
    // checked next, must stay within its year.
    QCOMPARE(PatentTableTo(f), D(29, 2, 2024));
    f.month2 = 12;
    QCOMPARE(PatentTableTo(f), D(31, 12, 2024));
    f.month1 = 6;
    f.month2 = 4;
    // A period whose first month is later than its last has no months at all.
    QCOMPARE(PatentTableMonths(f), QList<int>{});

    const QDate today = D(10, 6, 2024);
    QVERIFY(RegistrationEnds(QDate(), today));
    // From 10.06.2024 thirty days lead to 10.07.2024, and that day is included; the 11th is not. A
    // date already past and a missing date both count as ending.
    QVERIFY(RegistrationEnds(D(10, 7, 2024), today));
    QVERIFY(!RegistrationEnds(D(11, 7, 2024), today));
    QVERIFY(RegistrationEnds(D(1, 1, 2024), today));
}

void TestRecordsReports::patentTable()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    const double a = f.kart(QStringLiteral("Алиев"), QStringLiteral("Али"), QStringLiteral(""), 0, 0, {}, D(3, 4, 1990));
    // One phone is filled and the other empty, the reverse of the second employee, so the cell
    // must show whichever exists. The digits before the country name must not appear in the table.
    f.s.exec(QStringLiteral("update kart set phone = '+7 900', phone2 = '', strana = '860 УЗБЕКИСТАН', adres = 'Москва, ул. Мира, 1', "
                            "datreg = ? where id = ?"),
             {D(1, 9, 2024), a});
    const double b = f.kart(QStringLiteral("Бобоев"), QStringLiteral("Бобо"), QStringLiteral(""), 0, 0, {}, D(5, 6, 1985));
    f.s.exec(QStringLiteral("update kart set phone = '', phone2 = '8 495', strana = '762 ТАДЖИКИСТАН' where id = ?"), {b});
    const double pa = f.patent(a, QStringLiteral("77"), QStringLiteral("1001"), D(1, 2, 2024), D(31, 5, 2024));
    // Archived, and its owner has neither a registration date nor an address; the row must still
    // appear with those cells empty.
    const double pb = f.patent(b, QStringLiteral("50"), QStringLiteral("2001"), D(1, 3, 2024), D(30, 4, 2024), 1);
    // Paid in February for March. It has to land in the March fields, because the start of the
    // period chooses the month and not the day of payment.
    f.payment(pa, D(25, 2, 2024), D(1, 3, 2024), D(31, 3, 2024));
    f.payment(pa, D(28, 3, 2024), D(1, 4, 2024), D(30, 4, 2024));
    f.payment(pa, D(29, 4, 2024), D(1, 5, 2024), D(15, 5, 2024));
    f.payment(pa, D(14, 5, 2024), D(16, 5, 2024), D(31, 5, 2024)); // the later of two in May stays
    f.payment(pa, D(30, 5, 2024), D(1, 6, 2024), D(30, 6, 2024));  // after the period
    f.payment(pb, D(20, 1, 2024), D(1, 2, 2024), D(29, 2, 2024));  // before it
    // No end date: the third line stays empty while the other two are filled.
    f.payment(pb, D(1, 4, 2024), D(1, 4, 2024), QDate());
    f.s.PCommit();

    PatentTableFilter flt;
    flt.month1 = 3;
    flt.month2 = 5;
    flt.year = 2024;
    flt.archive = 1;
    WorkTable t(QStringLiteral("pattmp"));
    QList<int> steps;
    QVERIFY(BuildPatentTable(f.s, flt, t, [&](int k, int total) { steps << k * 100 / total; }).ok);
    // The callback is called once per patent, with a number counted from 0: 0 * 100 / 2 = 0 and 1
    // * 100 / 2 = 50. The value 100 does not come from here.
    QCOMPARE(steps, (QList<int>{0, 50}));
    QCOMPARE(Rows(t, {"FIO", "PHONE", "BIRTHDAY", "PATENT", "GRAJD", "SROK", "ADRES", "TCLOSE"}),
             (QList<QStringList>{{"АЛИЕВ АЛИ", "+7 900", "03.04.1990", "77 № 1001 выдан 01.02.2024", "УЗБЕКИСТАН", "01.09.2024",
                                  "Москва, ул. Мира, 1", "0"},
                                 {"БОБОЕВ БОБО", "8 495", "05.06.1985", "50 № 2001 выдан 01.03.2024", "ТАДЖИКИСТАН", "", "", "1"}}));
    // A, B and C are the payment date, the start and the end of the period, followed by the month
    // number. Fields for months outside the period, such as A_6 and B_2, exist but stay empty
    // although payments for those months are stored.
    QCOMPARE(Rows(t, {"A_3", "B_3", "C_3", "A_4", "B_4", "C_4", "A_5", "B_5", "C_5", "A_6", "B_2"}),
             (QList<QStringList>{{"25.02.2024", "01.03.2024", "31.03.2024", "28.03.2024", "01.04.2024", "30.04.2024", "14.05.2024",
                                  "16.05.2024", "31.05.2024", "", ""},
                                 {"", "", "", "01.04.2024", "01.04.2024", "", "", "", "", "", ""}}));
    flt.archive = 0;
    QVERIFY(BuildPatentTable(f.s, flt, t).ok);
    // Without the archive only the open patent remains. The table is then built again with both,
    // for the workbook.
    QCOMPARE(t.count(), 1);
    flt.archive = 1;
    QVERIFY(BuildPatentTable(f.s, flt, t).ok);

    QString file;
    QVERIFY(ExcelPatentTable(t, flt, &file).ok);
    xlsx::Workbook wb;
    QVERIFY(wb.open(file));
    xlsx::Sheet* sh = wb.sheet(1);
    // E, F, G: May, April, March; the other nine month columns are gone
    QCOMPARE(sh->text(4, 5), QStringLiteral("май"));
    QCOMPARE(sh->text(4, 6), QStringLiteral("апрель"));
    QCOMPARE(sh->text(4, 7), QStringLiteral("март"));
    QCOMPARE(sh->text(4, 8), QString());
    // Four fixed columns and three months make seven.
    QCOMPARE(sh->lastColumn(), 7);
    QCOMPARE(sh->text(5, 1), QStringLiteral("АЛИЕВ АЛИ\n03.04.1990"));
    // The middle line is reserved for the archive mark and stays blank for an open patent, so the
    // citizenship is always on the third line.
    QCOMPARE(sh->text(5, 3), QStringLiteral("77 № 1001 выдан 01.02.2024\n\nУЗБЕКИСТАН"));
    QCOMPARE(sh->text(6, 3), QStringLiteral("50 № 2001 выдан 01.03.2024\nАрхив\nТАДЖИКИСТАН"));
    QCOMPARE(sh->text(5, 4), QStringLiteral("01.09.2024\nМосква, ул. Мира, 1"));
    QCOMPARE(sh->text(5, 5), QStringLiteral("14.05.2024\n16.05.2024\n31.05.2024"));
    // The closing line break remains when the end date is missing, which keeps the three-line
    // shape of the cell.
    QCOMPARE(sh->text(6, 6), QStringLiteral("01.04.2024\n01.04.2024\n"));
    // This is the March cell of the second patent, which has no payment; empty month cells are
    // framed too.
    QVERIFY(sh->format(6, 7).borders != 0);
    QVERIFY(CheckPackage(file).isEmpty());
    bool skip = false;
    const auto rows = Csv(file, &skip);
    if (skip) QSKIP("LibreOffice (soffice) is not installed");
    QCOMPARE(CsvAt(rows, QStringLiteral("E4")), QStringLiteral("май"));
    QCOMPARE(CsvAt(rows, QStringLiteral("G4")), QStringLiteral("март"));
    QCOMPARE(CsvAt(rows, QStringLiteral("H4")), QString());
    QCOMPARE(CsvAt(rows, QStringLiteral("G5")), QStringLiteral("25.02.2024\n01.03.2024\n31.03.2024"));
    QCOMPARE(CsvAt(rows, QStringLiteral("B6")), QStringLiteral("8 495"));
}

// Deleting columns must move values, widths and merged ranges together, since the policies and the
// patent table workbooks lose template columns in this way.
void TestRecordsReports::deleteColumns()
{
    xlsx::Workbook wb;
    wb.create();
    xlsx::Sheet* sh = wb.sheet(1);
    for (int c = 1; c <= 8; ++c) {
        // Text and width both carry the old column number, so after the deletion each shows which
        // column it came from.
        sh->setValue(1, c, QStringLiteral("c%1").arg(c));
        sh->setColumnWidth(c, 10 + c);
    }
    sh->mergeCells({2, 1, 2, 3});  // A2:C2 loses C
    sh->mergeCells({3, 4, 3, 5});  // D3:E3 goes with D and E... partly
    sh->mergeCells({4, 7, 4, 8});  // G4:H4 moves left
    sh->deleteColumns(3, 5);       // C, D, E
    QCOMPARE(sh->text(1, 1), QStringLiteral("c1"));
    QCOMPARE(sh->text(1, 2), QStringLiteral("c2"));
    QCOMPARE(sh->text(1, 3), QStringLiteral("c6"));
    QCOMPARE(sh->text(1, 5), QStringLiteral("c8"));
    QCOMPARE(sh->text(1, 6), QString());
    // Eight columns less three leave five: old columns 6, 7 and 8 become 3, 4 and 5, with widths
    // 16, 17 and 18.
    QCOMPARE(sh->lastColumn(), 5);
    QCOMPARE(sh->columnWidth(3), 16.0);
    QCOMPARE(sh->columnWidth(5), 18.0);
    QStringList merges;
    for (const xlsx::Range& m : sh->mergedRanges()) merges << xlsx::RangeName(m);
    // The first range shrinks to the columns that remain. The second lay wholly between C and E,
    // so it disappears, and the third moves three columns to the left.
    QCOMPARE(merges, (QStringList{"A2:B2", "D4:E4"}));
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("cols.xlsx"));
    QVERIFY(wb.saveAs(path));
    QVERIFY(CheckPackage(path).isEmpty());
    // Reading the saved file back shows that the shift reached the stored sheet and not only the
    // object in memory.
    xlsx::Workbook back;
    QVERIFY(back.open(path));
    QCOMPARE(back.sheet(1)->text(1, 4), QStringLiteral("c7"));
    QCOMPARE(back.sheet(1)->columnWidth(4), 17.0);
}

QTEST_MAIN(TestRecordsReports)
#include "test_records_reports.moc"
