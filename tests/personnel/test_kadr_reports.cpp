// The employee export and the birthday list: every cell of the export for
// cards that exercise each column's rule, the column choice, the birthday
// period and its rows (both ends, closed contracts, dismissed employees, those
// born on 29 February in years with and without that day), and the shared
// grid export read back by our reader and by LibreOffice.

#include "core/db/session.h"
#include "personnel/reports/birthdays.h"
#include "personnel/reports/employee_export.h"
#include "reporting/xlsx/workbook.h"
#include "tests/reporting/package_check.h"
#include "tests/support/staff_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace testing;
using namespace personnel::reports;

// QTest::addColumn and QFETCH carry their values through QVariant, so the "input" column of
// birthdayList_data needs BirthdayInput known to the meta-type system. The macro has to stand at
// global scope, outside the anonymous namespace, and ahead of the first use.
Q_DECLARE_METATYPE(personnel::reports::BirthdayInput)

namespace {

// A staff database with one organisation, one shop and two divisions, committed before a test adds
// its cards. ok stays false when the database can't be opened; the ids are then still 0, so a test
// has to look at ok before it touches anything else.
struct Fixture : StaffFixture {
    bool ok = false;
    double shop = 0, till = 0, hall = 0;
    Fixture()
    {
        // ExportGrid needs this template: gridExportWithoutTemplateFails removes the copy and
        // expects the export to fail.
        copyForm(QStringLiteral("export.xlsx"));
        ok = open();
        if (!ok) return;
        const double o = org(QStringLiteral("ООО Ромашка"));
        const double t = tt(o, QStringLiteral("Магазин 1"));
        till = pod(t, QStringLiteral("Касса"));
        hall = pod(t, QStringLiteral("Зал"));
        s.PCommit();
    }
    // A card with its names, birth date and dismissal flag; other columns by update().
    double employee(const QString& fam, const QString& im, const QString& ot, const QDate& birthday, int tuvoln = 0)
    {
        // Ids are doubles throughout the fixture, and the new card's id goes back to the caller
        // for update() and contract().
        const double id = s.GenId(QStringLiteral("kart"));
        // fio2 is the key the reports sort by. Without a patronymic the joined name ends in a
        // space, "Алексеева Анна ", which trimmed() takes off.
        const QString fio2 = db::UpperTwin(fam + u' ' + im + u' ' + ot).trimmed();
        // An invalid birthday is bound as a null of type QDate, so the card has no birth date at
        // all; Борисов in the export and Нилов in the birthday list depend on it.
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2, birthday, tuvoln) values (?, ?, ?, ?, ?, ?, ?)"),
               {id, fam, im, ot, fio2, birthday.isValid() ? QVariant(birthday) : QVariant(QMetaType(QMetaType::QDate)),
                tuvoln});
        return id;
    }
    // An idpod of 0 means no division, a tclose of 1 a closed contract. Neither this method nor
    // employee() commits; the tests call PCommit() once all their cards are in.
    void contract(double idkart, double idpod, const QString& doljn, const QDate& dat, int tclose = 0)
    {
        s.exec(QStringLiteral("insert into dog (id, idkart, idpod, doljn, dat, tclose) values (?, ?, ?, ?, ?, ?)"),
               {s.GenId(QStringLiteral("dog")), idkart, idpod, doljn, dat, tclose});
    }
};

ExportChoice all()
{
    ExportChoice c;
    c.fill(true);
    return c;
}

// The braces start every flag at false, then each listed column sets the flag at its own enum
// value. The order of the list is therefore lost: {Nprikaz, Birthday} gives the same choice as
// {Birthday, Nprikaz}.
ExportChoice only(std::initializer_list<ExportColumn> cols)
{
    ExportChoice c{};
    for (ExportColumn x : cols) c[size_t(x)] = true;
    return c;
}

// Runs the birthday list and flattens what the work table shows into one string a row, so a whole
// list can be compared at once. The fields are put in the order name, birth date, position,
// division, dismissal flag, which is not their order in the table.
QStringList birthdayRows(Fixture& f, const BirthdayInput& in, int year)
{
    reporting::WorkTable t(QStringLiteral("tmpr54"));
    const int n = BuildBirthdays(f.s, in, year, t);
    QStringList out;
    QSqlQuery q = t.shown();
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(q.value(2).toString(), q.value(5).toString(), q.value(3).toString(), q.value(4).toString())
                   .arg(q.value(6).toInt());
    // The returned count has to agree with the rows shown. If BuildBirthdays returned 2 and the
    // table showed one row, the extra "count 2" would make the comparison fail and print the
    // number.
    if (n != out.size()) out << QStringLiteral("count %1").arg(n);
    return out;
}

// The defaults match the boxes of a freshly opened birthday window: the dismissed left out,
// working contracts only.
BirthdayInput period(const QDate& from, const QDate& to, bool dismissed = false, bool activeOnly = true)
{
    BirthdayInput in;
    in.from = from;
    in.to = to;
    in.dismissed = dismissed;
    in.activeOnly = activeOnly;
    return in;
}

} // namespace

// Each slot that needs the database builds its own Fixture and expects exact rows, so it counts on
// finding no cards but its own. A slot ending in _data supplies the rows for the slot of the same
// name, which runs once for each of them.
class TestKadrReports : public QObject {
    Q_OBJECT
private slots:
    void exportCellsOfEveryColumn();
    void exportColumnsFollowTheChoice();
    void gridExportWritesTitlesAndTexts();
    void gridExportWithoutTemplateFails();
    void birthdayPeriodStaysInTheYear();
    void birthdayOfTheYear_data();
    void birthdayOfTheYear();
    void birthdayList_data();
    void birthdayList();
    void birthdayListExported();
};

// Three cards share out the cases of the column rules, so that a cell filled on one card is empty
// or built differently on another. Dismissed employees are exported like the rest: Алексеева
// carries the flag and still has her row.
void TestKadrReports::exportCellsOfEveryColumn()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    const double a = f.employee(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"),
                                QDate(1980, 3, 15));
    // This card has kind code 21, printed as "ПасРФ", and an issue date of 1949, so its passport
    // cell goes straight from the number to the issuing office. The registration term of
    // 1999-06-01 is expected as an empty cell, while the start date of 2015-02-01 is printed. The
    // run of spaces in the citizenship has to come through unchanged.
    f.s.exec(QStringLiteral(
                 "update kart set pol = 'М', koddoc = '21', ser1 = '4510', pass = '123456', datvyd = '1949-05-10',"
                 " vydan = 'ОВД Центр', adres = 'Москва, ул. Ленина, 1', adres2 = 'Москва, ул. Мира, 2',"
                 " datreg = '1999-06-01', inn = '7707083893', npfr = '112-233-445 95', datstaj = '2015-02-01',"
                 " strana = '643   РОССИЯ', obraz = 'Высшее', phone = '+7 900 000-00-01', email = 'iv@example.ru',"
                 " note = 'Аккуратен', nprikaz = '12', dprikaz = '2015-02-01' where id = ?"),
             {a});
    const double b = f.employee(QStringLiteral("Алексеева"), QStringLiteral("Анна"), QString(), QDate(1990, 7, 1), 1);
    // Kind code 10 gives "ПасИНО", and the issue date of 2005 brings in ", выдан 01.03.2005"
    // before the office. The start date of 1999-12-31 is expected empty, but the registration term
    // of 2021-12-31 is shown. With no hiring order on the card the last cell is empty.
    f.s.exec(QStringLiteral(
                 "update kart set pol = 'Ж', koddoc = '10', ser1 = 'AB', pass = '998877', datvyd = '2005-03-01',"
                 " vydan = 'MVD', datreg = '2021-12-31', datstaj = '1999-12-31', datuvoln = '2020-05-31',"
                 " pricina = 'По собственному желанию', nprikaz2 = '7-у', dprikaz2 = '2020-05-31' where id = ?"),
             {b});
    // no kind code is the Russian passport too; a date not later than 1950 leaves out ", выдан"
    const double c = f.employee(QStringLiteral("Борисов"), QStringLiteral("Борис"), QString(), QDate());
    // The edges of several rules: the issue date is exactly 1 January 1950, still without ",
    // выдан"; the dismissal date is exactly 1 January 2000 and is printed, although the dismissal
    // flag is 0; the order number is only spaces, so the order cell stays empty in spite of its
    // date.
    f.s.exec(QStringLiteral("update kart set ser1 = '11', pass = '22', datvyd = '1950-01-01', vydan = 'ОВД',"
                            " datuvoln = '2000-01-01', nprikaz = '   ', dprikaz = '2020-01-01' where id = ?"),
             {c});
    f.s.PCommit();

    const EmployeeExport e = BuildEmployeeExport(f.s, all());
    // With all flags set the titles come in the fixed column order, and the cells of a row stand
    // at the same indexes. The hiring order is last, after the dismissal order.
    QCOMPARE(e.titles, (QStringList{"ФИО", "Дата рождения", "Пол", "Паспорт", "Адрес регистрации", "Адрес фактический",
                                    "Срок регистрации", "ИНН", "СНИЛС", "Дата приема", "Гражданство", "Образование",
                                    "Телефон", "EMAIL", "Характеристрика", "Дата увольнения", "Причина увольнения",
                                    "Приказ увольнение", "Приказ прием"}));
    // the placeholder card 0 is no employee; the others by fio2
    QCOMPARE(int(e.rows.size()), 3);
    // The cards were inserted as Иванов, Алексеева, Борисов, so this order can only come from the
    // sort.
    QCOMPARE(e.rows[0], (QStringList{"Алексеева Анна", "01.07.1990", "Ж", "ПасИНО, AB 998877, выдан 01.03.2005 MVD",
                                     "", "", "31.12.2021", "", "", "", "", "", "", "", "", "31.05.2020",
                                     "По собственному желанию", "7-у от 31.05.2020", ""}));
    QCOMPARE(e.rows[1], (QStringList{"Борисов Борис", "", "", "ПасРФ, 11 22 ОВД", "", "", "", "", "", "", "", "", "",
                                     "", "", "01.01.2000", "", "", ""}));
    QCOMPARE(e.rows[2], (QStringList{"Иванов Иван Иванович", "15.03.1980", "М", "ПасРФ, 4510 123456 ОВД Центр",
                                     "Москва, ул. Ленина, 1", "Москва, ул. Мира, 2", "", "7707083893",
                                     "112-233-445 95", "01.02.2015", "643   РОССИЯ", "Высшее", "+7 900 000-00-01",
                                     "iv@example.ru", "Аккуратен", "", "", "", "12 от 01.02.2015"}));
}

// Titles and cells must both shrink to the chosen columns and keep matching each other, while the
// number and order of the rows don't depend on the choice.
void TestKadrReports::exportColumnsFollowTheChoice()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    // Яковлев is inserted first but sorts second, so finding him in rows[1] shows that the sort by
    // fio2 holds even when the name column isn't chosen.
    const double a = f.employee(QStringLiteral("Яковлев"), QStringLiteral("Яков"), QString(), QDate(1970, 1, 2));
    // Different numbers and dates in the two orders make a mix-up visible: hiring must give "5 от
    // 05.04.2021", dismissal "9 от 07.06.2022".
    f.s.exec(QStringLiteral("update kart set nprikaz = '5', dprikaz = '2021-04-05', nprikaz2 = '9',"
                            " dprikaz2 = '2022-06-07' where id = ?"),
             {a});
    f.employee(QStringLiteral("Абрамов"), QStringLiteral("Абрам"), QString(), QDate(1971, 1, 2));
    f.s.PCommit();

    struct Case {
        // Printed when a check fails, as the loop would otherwise not tell which case it was in.
        const char* name;
        ExportChoice choice;
        QStringList titles;
        QStringList last; // the cells of Яковлев, the second card by fio2
    };
    // The third case names the hiring order before the birth date and still expects the birth date
    // first. In the last case nothing is chosen: there are no titles, but each of the two cards
    // still gives a row, with no cells in it.
    const Case cases[] = {
        {"hiring order", only({ExportColumn::Fio, ExportColumn::Nprikaz}), {"ФИО", "Приказ прием"},
         {"Яковлев Яков", "5 от 05.04.2021"}},
        {"dismissal order", only({ExportColumn::Nprikaz2}), {"Приказ увольнение"}, {"9 от 07.06.2022"}},
        {"list order, not ticking order", only({ExportColumn::Nprikaz, ExportColumn::Birthday}),
         {"Дата рождения", "Приказ прием"}, {"02.01.1970", "5 от 05.04.2021"}},
        {"nothing chosen", ExportChoice{}, {}, {}},
    };
    for (const Case& c : cases) {
        const EmployeeExport e = BuildEmployeeExport(f.s, c.choice);
        QVERIFY2(e.titles == c.titles, c.name);
        // A failed QVERIFY2 leaves the test, so this also guards the access to rows[1] below.
        QVERIFY2(e.rows.size() == 2, c.name);
        QVERIFY2(e.rows[1] == c.last, qPrintable(QString::fromLatin1(c.name) + ": " + e.rows[1].join(u'|')));
    }
}

// Follows the export from the model through ExportGrid to the finished workbook, which is then
// read twice: by our reader, which also knows cell types, formulas and widths, and by LibreOffice,
// which shows what another program makes of the same file.
void TestKadrReports::gridExportWritesTitlesAndTexts()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    const double a = f.employee(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"),
                                QDate(1980, 3, 15));
    // Values that a spreadsheet could easily change: digits with leading zeros and a phone that
    // reads like a formula. The long address is there to be hidden; none of it may reach the
    // sheet.
    f.s.exec(QStringLiteral("update kart set inn = '007707083893', adres = ?, phone = '=1+2' where id = ?"),
             {QStringLiteral("г. Москва, ул. Большая Полянка, д. 10, кв. 15, подъезд 3"), a});
    f.employee(QStringLiteral("Петрова"), QStringLiteral("Ольга"), QString(), QDate(1985, 11, 30));
    f.s.PCommit();

    EmployeeExportModel model;
    // The model lays the chosen columns out in list order: 0 name, 1 birth date, 2 address, 3 ИНН,
    // 4 phone. The list {0, 3, 1, 4} given to ExportGrid thus puts ИНН before the birth date and
    // leaves out the address, column 2.
    model.setExport(BuildEmployeeExport(
        f.s, only({ExportColumn::Fio, ExportColumn::Birthday, ExportColumn::Inn, ExportColumn::Adres, ExportColumn::Phone})));
    QString file;
    // the grid shows its columns in another order and hides the address
    const reporting::Result r = ExportGrid(model, {0, 3, 1, 4}, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    // A successful export also opens its workbook, exactly once; the fixture's ui records the path
    // instead of leaving the check to the eye.
    QCOMPARE(f.ui.opened, QStringList{file});
    QVERIFY(QFileInfo(file).fileName().startsWith(u'J'));
    QVERIFY(CheckPackage(file).isEmpty());

    xlsx::Workbook wb;
    QVERIFY(wb.open(file));
    xlsx::Sheet* sh = wb.sheet(1);
    // One title row and two employees make 3 rows; 4 columns mean that the hidden address left no
    // empty column behind.
    QCOMPARE(sh->lastRow(), 3);
    QCOMPARE(sh->lastColumn(), 4);
    const QStringList expected[] = {
        {"ФИО", "ИНН", "Дата рождения", "Телефон"},
        {"Иванов Иван Иванович", "007707083893", "15.03.1980", "=1+2"},
        {"Петрова Ольга", "", "30.11.1985", ""},
    };
    // Rows and columns of the sheet count from 1, those of the expected lists from 0.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) QCOMPARE(sh->text(r + 1, c + 1), expected[r].at(c));
    // texts stay texts: the taxpayer number keeps its leading zeros, the phone is no formula
    QCOMPARE(sh->type(2, 2), xlsx::CellType::Text);
    QVERIFY(!sh->hasFormula(2, 4));
    // the columns fit their contents
    QVERIFY(sh->columnWidth(1) > sh->columnWidth(3) * 1.3);

    QTemporaryDir tmp;
    QString error;
    bool missing = false;
    // A machine without LibreOffice skips from here on, after the checks with our own reader have
    // already run. missing is looked at before error, so that an absent program counts as a skip
    // and not as a failure.
    const auto csv = ConvertToCsv({file}, tmp.path(), &error, &missing);
    if (missing) QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The converted sheets are looked up by the workbook's file name without its extension.
    const auto rows = csv.value(QFileInfo(file).completeBaseName());
    QCOMPARE(CsvAt(rows, QStringLiteral("A1")), QStringLiteral("ФИО"));
    QCOMPARE(CsvAt(rows, QStringLiteral("D1")), QStringLiteral("Телефон"));
    QCOMPARE(CsvAt(rows, QStringLiteral("A2")), QStringLiteral("Иванов Иван Иванович"));
    QCOMPARE(CsvAt(rows, QStringLiteral("B2")), QStringLiteral("007707083893"));
    QCOMPARE(CsvAt(rows, QStringLiteral("C3")), QStringLiteral("30.11.1985"));
    QCOMPARE(CsvAt(rows, QStringLiteral("D2")), QStringLiteral("=1+2"));
    // Nothing stands to the right of the four exported columns.
    QCOMPARE(CsvAt(rows, QStringLiteral("E2")), QString());
}

// Without its template the export must return a failure with a message and open nothing. A plain
// QStandardItemModel is enough here, as ExportGrid isn't tied to the employee model.
void TestKadrReports::gridExportWithoutTemplateFails()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    // The removal itself is checked: if no template had been there to remove, the failure below
    // would say nothing about this case.
    QVERIFY(QFile::remove(QDir(f.wd.path()).filePath(QStringLiteral("FORM_EXCEL/export.xlsx"))));
    QStandardItemModel model(1, 1);
    model.setHorizontalHeaderLabels({QStringLiteral("ФИО")});
    const reporting::Result r = ExportGrid(model);
    QVERIFY(!r.ok);
    QVERIFY(!r.message.isEmpty());
    QVERIFY(f.ui.opened.isEmpty());
}

// Both dates have to lie in the year of today, and the start is judged first. Today is passed in
// as a fixed day, so the result doesn't change with the clock.
void TestKadrReports::birthdayPeriodStaysInTheYear()
{
    const QDate today(2027, 6, 10);
    struct Case {
        QDate from, to;
        PeriodCheck expected;
    };
    // Whole year and single month pass. 31 December 2026 is one day too early for 2027; 15 January
    // 2028 is too late even though the period starts inside the year. When both ends are outside,
    // the answer names the start.
    const Case cases[] = {
        {{2027, 1, 1}, {2027, 12, 31}, PeriodCheck::Ok},
        {{2027, 3, 1}, {2027, 3, 31}, PeriodCheck::Ok},
        {{2026, 12, 31}, {2027, 3, 31}, PeriodCheck::FromOutside},
        {{2027, 12, 15}, {2028, 1, 15}, PeriodCheck::ToOutside},
        {{2026, 12, 15}, {2028, 1, 15}, PeriodCheck::FromOutside}, // "С даты" first
    };
    for (const Case& c : cases) {
        BirthdayInput in;
        in.from = c.from;
        in.to = c.to;
        QCOMPARE(CheckBirthdayPeriod(in, today), c.expected);
    }
}

// Only 29 February needs a rule: in 2027, which lacks that day, the birthday moves back to 28
// February and not on to 1 March; in 2028 it stays where it is. An invalid birth date gives an
// invalid result.
void TestKadrReports::birthdayOfTheYear_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("plain") << QDate(1980, 3, 15) << 2027 << QDate(2027, 3, 15);
    QTest::newRow("29 February, common year") << QDate(1984, 2, 29) << 2027 << QDate(2027, 2, 28);
    QTest::newRow("29 February, leap year") << QDate(1984, 2, 29) << 2028 << QDate(2028, 2, 29);
    QTest::newRow("no birth date") << QDate() << 2027 << QDate();
}

void TestKadrReports::birthdayOfTheYear()
{
    QFETCH(QDate, birth);
    QFETCH(int, year);
    QFETCH(QDate, expected);
    QCOMPARE(BirthdayIn(birth, year), expected);
}

// The expected rows are written in the form birthdayRows() produces, for the cards birthdayList()
// inserts. The year is a column of its own because 29 February gives different rows in 2027 and
// 2028.
void TestKadrReports::birthdayList_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<BirthdayInput>("input");
    QTest::addColumn<QStringList>("rows");
    // p1 and p2 are one employee with two contracts: the list has a row for each contract, not for
    // each person. The one for p2 is closed.
    const QString p1 = QStringLiteral("Петров Пётр Петрович|15.03.1980|Кассир|Магазин 1/Касса|0");
    const QString p2 = QStringLiteral("Петров Пётр Петрович|15.03.1980|Продавец|Магазин 1/Зал|0");
    const QString d = QStringLiteral("Дмитриев Дмитрий|31.03.1975|Грузчик|Магазин 1/Зал|1");
    const QString l = QStringLiteral("Лисова Лиза|29.02.1984|Кассир|Магазин 1/Касса|0");
    // Shop and division are joined by a slash, so a contract without a division shows the slash
    // alone.
    const QString fe = QStringLiteral("Фёдоров Фёдор|28.02.1970|Охранник|/|0");
    QTest::newRow("March, working contracts") << 2027 << period({2027, 3, 1}, {2027, 3, 31}) << QStringList{p1};
    // With activeOnly off the closed contract joins in. The 2018 row comes before the 2020 one,
    // although its contract is inserted second.
    QTest::newRow("March, every contract")
        << 2027 << period({2027, 3, 1}, {2027, 3, 31}, false, false) << QStringList{p2, p1};
    // The flag adds the dismissed to the others, it doesn't select them alone: p1 stays in the
    // list.
    QTest::newRow("March with the dismissed")
        << 2027 << period({2027, 3, 1}, {2027, 3, 31}, true) << QStringList{d, p1};
    // The start is the birthday of p1 and the end that of d. The next case moves each end inwards
    // by one day, to 16 and 30 March, and loses both.
    QTest::newRow("both ends included")
        << 2027 << period({2027, 3, 15}, {2027, 3, 31}, true) << QStringList{d, p1};
    QTest::newRow("a day after the birthday") << 2027 << period({2027, 3, 16}, {2027, 3, 30}, true) << QStringList{};
    // Лисова is found by her moved birthday, 28 February, but her row still shows the real birth
    // date, 29.02.1984.
    QTest::newRow("29 February on the 28th of a common year")
        << 2027 << period({2027, 2, 28}, {2027, 2, 28}) << QStringList{l, fe};
    QTest::newRow("29 February not on 1 March of a common year")
        << 2027 << period({2027, 3, 1}, {2027, 3, 1}) << QStringList{};
    QTest::newRow("leap year: 28 February") << 2028 << period({2028, 2, 28}, {2028, 2, 28}) << QStringList{fe};
    QTest::newRow("leap year: 29 February") << 2028 << period({2028, 2, 29}, {2028, 2, 29}) << QStringList{l};
    // A reversed period is simply empty; it doesn't wrap round the end of the year.
    QTest::newRow("a period ending before it starts") << 2027 << period({2027, 3, 31}, {2027, 3, 1}) << QStringList{};
    // With both filters opened, every contract of an employee who has a birth date is listed, by
    // name. Орлов, born on 2 January, appears in this case alone.
    QTest::newRow("the whole year")
        << 2027 << period({2027, 1, 1}, {2027, 12, 31}, true, false)
        << QStringList{d, l, QStringLiteral("Орлов Олег|02.01.1991|Кассир|Магазин 1/Касса|0"), p2, p1, fe};
}

// The same cards are inserted anew for each data row; only the period, the flags and the year
// differ.
void TestKadrReports::birthdayList()
{
    QFETCH(int, year);
    QFETCH(BirthdayInput, input);
    QFETCH(QStringList, rows);
    Fixture f;
    if (!f.ok) QSKIP("no database");
    const double p = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"),
                                QDate(1980, 3, 15));
    f.contract(p, f.till, QStringLiteral("Кассир"), QDate(2020, 1, 10));
    f.contract(p, f.hall, QStringLiteral("Продавец"), QDate(2018, 5, 1), 1);
    const double l = f.employee(QStringLiteral("Лисова"), QStringLiteral("Лиза"), QString(), QDate(1984, 2, 29));
    f.contract(l, f.till, QStringLiteral("Кассир"), QDate(2021, 2, 1));
    // The contract of Дмитриев is open, so the flag on his card alone decides whether he is
    // listed.
    const double d = f.employee(QStringLiteral("Дмитриев"), QStringLiteral("Дмитрий"), QString(), QDate(1975, 3, 31), 1);
    f.contract(d, f.hall, QStringLiteral("Грузчик"), QDate(2019, 3, 1));
    // a contract without a division still lists its employee
    const double fe = f.employee(QStringLiteral("Фёдоров"), QStringLiteral("Фёдор"), QString(), QDate(1970, 2, 28));
    f.contract(fe, 0, QStringLiteral("Охранник"), QDate(2022, 1, 1));
    const double o = f.employee(QStringLiteral("Орлов"), QStringLiteral("Олег"), QString(), QDate(1991, 1, 2));
    f.contract(o, f.till, QStringLiteral("Кассир"), QDate(2022, 1, 1));
    // no contract, no birth date: never listed
    f.employee(QStringLiteral("Семёнов"), QStringLiteral("Семён"), QString(), QDate(1988, 3, 20));
    const double n = f.employee(QStringLiteral("Нилов"), QStringLiteral("Нил"), QString(), QDate());
    f.contract(n, f.till, QStringLiteral("Кассир"), QDate(2022, 1, 1));
    f.s.PCommit();

    QCOMPARE(birthdayRows(f, input, year), rows);
}

// Takes the birthday list along the whole way the window uses: work table, table model,
// ExportGrid, workbook.
void TestKadrReports::birthdayListExported()
{
    Fixture f;
    if (!f.ok) QSKIP("no database");
    const double p = f.employee(QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"),
                                QDate(1980, 3, 15));
    f.contract(p, f.till, QStringLiteral("Кассир"), QDate(2020, 1, 10));
    f.s.PCommit();
    reporting::WorkTable t(QStringLiteral("tmpr54"));
    QCOMPARE(BuildBirthdays(f.s, period({2027, 3, 1}, {2027, 3, 31}), 2027, t), 1);
    // The model is given a pointer to t. Declared after the table, it is also destroyed before it.
    reporting::WorkTableModel model;
    model.setTable(&t, BirthdayColumns());
    QString file;
    // An empty column list exports all the columns of the model in their own order.
    const reporting::Result r = ExportGrid(model, {}, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QTemporaryDir tmp;
    QString error;
    bool missing = false;
    const auto csv = ConvertToCsv({file}, tmp.path(), &error, &missing);
    if (missing) QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const auto rows = csv.value(QFileInfo(file).completeBaseName());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0), (QStringList{"ФИО", "Д.рожд.", "Должность", "Подразделение", "Уволен"}));
    // The dismissal flag reaches the sheet as the plain number 0, not as an empty cell.
    QCOMPARE(rows.at(1), (QStringList{"Петров Пётр Петрович", "15.03.1980", "Кассир", "Магазин 1/Касса", "0"}));
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestKadrReports)
#include "test_kadr_reports.moc"
