// The stock reports on a small shop: each report's rows (transfers on both
// sides, returns, the price of the first line, rounding of money, balances
// up to a date, a warehouse chosen by id), each workbook's key cells read
// back, and the workbooks opened by LibreOffice.

#include "core/common/money.h"
#include "core/login/login.h"
#include "reporting/stock/stock.h"
#include "reporting/xlsx/workbook.h"
#include "tests/reporting/package_check.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/shop_fixture.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/ledger/ledger.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace reporting;
using namespace reporting::stock;
using namespace testing;

namespace {

// The shop of every case: two warehouses (and a third whose name contains
// the first's), tea bought at two prices, cups with an amount that rounds,
// a service, write-offs and sales over a year.
struct StockShop {
    // Declared before the session, so it is destroyed after it and the database file's directory
    // outlives the connection.
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("stock")};
    // Set by the last statement of the constructor. An early return leaves it false, and each test
    // checks it first.
    bool ok = false;
    double a = 0, b = 0, a2 = 0, sup = 0, sup2 = 0, group = 0, tea = 0, cups = 0, spoon = 0, repair = 0;
    // The two persons who answer for the goods: molA on the lines of А and А-2, molB on those of
    // Б.
    double molA = 0, molB = 0;
    // Batch ids are kept because the tests tell apart two batches of the same item bought at
    // different prices.
    double teaFirst = 0, teaSecond = 0, cupsBatch = 0, spoonBatch = 0;

    StockShop()
    {
        // The same shop runs against a database server when one is there and against the embedded
        // engine otherwise.
        const QString t = serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded");
        if (!openTarget(s, wd.dbFile(), t).ok) return;
        QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        QDir(wd.path()).mkpath(QStringLiteral("TMP_XLS"));
        const QDir forms(QStringLiteral(TSK_FORMS_DIR));
        for (const QString& f : forms.entryList({QStringLiteral("*.xlsx")}, QDir::Files))
            QFile::copy(forms.filePath(f), QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/") + f));
        Shop shop(s);
        a = shop.sklad(QStringLiteral("Склад А"));
        b = shop.sklad(QStringLiteral("Склад Б"));
        a2 = shop.sklad(QStringLiteral("Склад А-2"));
        sup = shop.post(QStringLiteral("ООО Ромашка"));
        sup2 = shop.post(QStringLiteral("АО Василек"));
        const double section = shop.razdel(QStringLiteral("Продукты"));
        group = shop.gruppa(QStringLiteral("Посуда"), section);
        const double drinks = shop.gruppa(QStringLiteral("Напитки"), section);
        tea = shop.tovar(QStringLiteral("Чай зеленый"), 0, drinks, QStringLiteral("4600000000060"), QStringLiteral("P-7"), 150);
        // The VAT rate of the tea. With the price of 150 it gives the 180 expected in the
        // balances.
        s.exec(QStringLiteral("update tovar set stnds = 20 where id = ?"), {tea});
        cups = shop.tovar(QStringLiteral("Чашка"), 0, group, QStringLiteral("2000000000015"), QString(), 80);
        spoon = shop.tovar(QStringLiteral("Ложка"), 0, group);
        // The 1 marks a service where the goods have 0. It belongs to no group, which puts it
        // before the tea in the monthly workbook.
        repair = shop.tovar(QStringLiteral("Ремонт"), 1, 0);
        molA = person("Петров", "Иван", "Сергеевич", QDate(1980, 3, 7));
        molB = person("Сидорова", "Анна", "Павловна", QDate());

        const double r1 = shop.oper(warehouse::Receipt, QDate(2024, 1, 5), 0, sup);
        const double r2 = shop.oper(warehouse::Receipt, QDate(2024, 2, 10), 0, sup2);
        // tea: 10 at 10.00 into A before the period, 5 at 12.00 into A in it
        teaFirst = shop.batch(tea, r1, 10, 10, QDate(2024, 1, 5), sup);
        teaSecond = shop.batch(tea, r2, 5, 12, QDate(2024, 2, 10), sup2);
        // In these calls the warehouse that receives comes before the one that gives, with 0 for
        // none, and the two persons at the end follow the same order.
        shop.line(teaFirst, 1, a, 0, 10, r1, QDate(2024, 1, 5), molA);
        shop.line(teaSecond, 1, a, 0, 5, r2, QDate(2024, 2, 10), molA);
        // 4 moved from A to B, 3 sold from B, 1 of them returned, 1 written off from A after the period
        shop.line(teaFirst, 3, b, a, 4, 0, QDate(2024, 2, 15), molB, molA);
        const double sold = shop.line(teaFirst, 4, 0, b, 3, 0, QDate(2024, 2, 20), 0, molB);
        s.exec(QStringLiteral("update obrt2 set cenap = 33.33, ndsp = 20 where id = ?"), {sold});
        // A return is a sale line with a negative quantity that names Б on both sides. It has to
        // count once: the statement of Б shows 4 in and 3 - 1 = 2 out, not 5 in.
        const double back = shop.line(teaFirst, 4, b, b, -1, 0, QDate(2024, 2, 21), molB, molB);
        s.exec(QStringLiteral("update obrt2 set cenap = 33.33, ndsp = 20 where id = ?"), {back});
        shop.line(teaFirst, 2, 0, a, 1, 0, QDate(2024, 3, 5), 0, molA);
        // cups: 1.5 at 0.33 = 0.495, which is 0.50 as money
        cupsBatch = shop.batch(cups, r2, 1.5, 0.33, QDate(2024, 2, 10), sup2);
        shop.line(cupsBatch, 1, a, 0, 1.5, r2, QDate(2024, 2, 10), molA);
        // and written off in December: 0.495 again, rounded on the server
        shop.line(cupsBatch, 2, 0, a, 1.5, 0, QDate(2024, 12, 3), 0, molA);
        // spoons: +5 in A2, -5 from B: no balance in total
        spoonBatch = shop.batch(spoon, r2, 5, 1, QDate(2024, 2, 10), sup2);
        shop.line(spoonBatch, 1, a2, 0, 5, r2, QDate(2024, 2, 10), molA);
        shop.line(spoonBatch, 2, 0, b, 5, 0, QDate(2024, 2, 11), 0, molB);
        // a service sold: not in the goods reports
        const double service = shop.batch(repair, 0, 0, 0, QDate(1999, 12, 31));
        // Its price of 500 appears in the yearly sales, where services count, while the goods
        // reports must leave it out.
        const double done = shop.line(service, 4, 0, a, 1, 0, QDate(2024, 2, 12));
        s.exec(QStringLiteral("update obrt2 set cenap = 500, ndsp = 0 where id = ?"), {done});
        // tea is received in full, cups not at all, spoons partly
        s.exec(QStringLiteral("update obrt set plus = kolvo where id = ? or id = ?"), {teaFirst, teaSecond});
        s.exec(QStringLiteral("update obrt set plus = 2 where id = ?"), {spoonBatch});
        s.PCommit();
        // The login state and the goods filter live for the whole process, so both are reset for
        // each shop.
        login::state() = login::LoginState();
        login::state().level = 1;
        warehouse::SbrosFilter();
        ok = true;
    }
    // Adds a person and returns the new id. The upper-case twin is made of surname and first name,
    // without the patronymic, and an invalid date is stored as NULL.
    double person(const char* fam, const char* im, const char* ot, const QDate& birthday)
    {
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2, birthday) values (?, ?, ?, ?, ?, ?)"),
               {id, QString::fromUtf8(fam), QString::fromUtf8(im), QString::fromUtf8(ot),
                db::UpperTwin(QString::fromUtf8(fam) + QLatin1Char(' ') + QString::fromUtf8(im)),
                birthday.isValid() ? QVariant(birthday) : QVariant()});
        return id;
    }
};

// The shown rows of a work table as maps of their fields.
QList<QVariantMap> Shown(WorkTable& t)
{
    QList<QVariantMap> rows;
    QSqlQuery q = t.shown();
    while (q.next()) {
        QVariantMap m;
        // The query has one leading column before the fields, so field i is found at position i +
        // 1.
        for (int i = 0; i < t.fields().size(); ++i) m.insert(t.fields()[i].name, q.value(i + 1));
        rows << m;
    }
    return rows;
}

// Returns the first row whose field equals the value, or an empty map, which callers test with
// isEmpty(). Where a value occurs in several rows, the order of the table decides which one is
// returned.
QVariantMap RowOf(const QList<QVariantMap>& rows, const QString& field, const QVariant& value)
{
    for (const QVariantMap& r : rows)
        if (r.value(field) == value) return r;
    return {};
}

// Opens a produced workbook and reads cells of its first sheet. The sheet pointer belongs to the
// workbook beside it and is valid as long as this object lives. If the file can't be opened the
// pointer stays null and the readers return fallback values instead of using it.
struct Book {
    xlsx::Workbook wb;
    xlsx::Sheet* sh = nullptr;
    explicit Book(const QString& path)
    {
        if (wb.open(path)) sh = wb.sheet(1);
    }
    QString text(const QString& at) const { return sh ? sh->text(at) : QString(); }
    // The fallback is far from the figures expected here, so an unopened file can't be taken for a
    // cell holding 0.
    double num(const QString& at) const { return sh ? sh->number(at) : -999999; }
};

} // namespace

// Each test builds its own StockShop, but the kept workbooks are gathered across tests. Qt Test
// runs the slots in the order of their declaration, so the LibreOffice test has to stay last,
// after those that fill the list.
class TestStockReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void movementStatement_data();
    void movementStatement();
    void movementStatementWorkbook();
    void balancesOnDate();
    void balancesWorkbook_data();
    void balancesWorkbook();
    void tooManyWarehouses();
    void warehousePerson();
    void warehousePersonWorkbook_data();
    void warehousePersonWorkbook();
    void monthly_data();
    void monthly();
    void monthlyWorkbook();
    void unreceived();
    void journalExport();
    void libreOfficeOpensThem();

private:
    // Lives as long as the test object, so the copies remain after the shop of the test that made
    // them is gone.
    QTemporaryDir keep_;
    // Paths of the kept copies, one per kind. The last test expects six.
    QStringList produced_;
    // keeps a produced workbook for the LibreOffice pass under a name of its kind
    void keep(const QString& file, const QString& kind)
    {
        const QString to = keep_.filePath(kind + QStringLiteral(".xlsx"));
        // QFile::copy refuses to overwrite, so an earlier copy of the same kind is removed first.
        // If the copy fails, the path is not added to the list.
        QFile::remove(to);
        QVERIFY(QFile::copy(file, to));
        produced_ << to;
    }
};

void TestStockReports::initTestCase()
{
    // A failure here makes Qt Test skip the other tests, which is right because they copy their
    // workbooks into this directory.
    QVERIFY(keep_.isValid());
}

// One row per item, counted for the chosen warehouse by the direction rule.
void TestStockReports::movementStatement_data()
{
    QTest::addColumn<bool>("receiving"); // the statement of B (true) or of A
    QTest::addColumn<double>("ow");
    QTest::addColumn<double>("plus");
    QTest::addColumn<double>("minus");
    QTest::addColumn<double>("oi");
    // A: 10 before, +5 received, -4 moved to B; the write-off after the period does not count
    QTest::newRow("sending warehouse") << false << 10.0 << 5.0 << 4.0 << 11.0;
    // B: +4 moved in; 3 sold, 1 returned: issued 2
    QTest::newRow("receiving warehouse") << true << 0.0 << 4.0 << 2.0 << 2.0;
}

// Builds the same period for a warehouse that sends and for one that receives, and compares
// quantities, values and totals. The last part builds again into the same table with a filter.
void TestStockReports::movementStatement()
{
    QFETCH(bool, receiving);
    QFETCH(double, ow);
    QFETCH(double, plus);
    QFETCH(double, minus);
    QFETCH(double, oi);
    StockShop f;
    QVERIFY(f.ok);
    // The period starts after the first receipt, which therefore is the opening balance, and ends
    // before the write-off of 05.03, which must not count.
    VedomInput in{receiving ? f.b : f.a, QString(), QDate(2024, 2, 1), QDate(2024, 2, 28), {}};
    WorkTable t(QStringLiteral("tmpr66"));
    const VedomTotals tot = BuildVedomOS(f.s, in, t);
    const QList<QVariantMap> rows = Shown(t);
    const QVariantMap tea = RowOf(rows, QStringLiteral("IDT"), f.tea);
    QVERIFY(!tea.isEmpty());
    QCOMPARE(tea.value(QStringLiteral("OW")).toDouble(), ow);
    QCOMPARE(tea.value(QStringLiteral("PLUS")).toDouble(), plus);
    QCOMPARE(tea.value(QStringLiteral("MINUS")).toDouble(), minus);
    QCOMPARE(tea.value(QStringLiteral("OI")).toDouble(), oi);
    // valued at the price of the batch of the item's first line (10.00, not 12.00)
    QCOMPARE(tea.value(QStringLiteral("CENA")).toDouble(), 10.0);
    QCOMPARE(tea.value(QStringLiteral("IDOS")).toDouble(), f.teaFirst);
    QCOMPARE(tea.value(QStringLiteral("SOI")).toDouble(), oi * 10);
    QCOMPARE(tea.value(QStringLiteral("NAMEG")).toString(), QStringLiteral("Напитки"));
    // services never; items without movement in the warehouse are not shown
    QVERIFY(RowOf(rows, QStringLiteral("IDT"), f.repair).isEmpty());
    if (receiving) {
        QCOMPARE(rows.size(), 2); // tea and the spoons written off from B
        // For Б, 4 teas moved in at 10 make 40; 2 teas at 10 and 5 spoons at 1 went out, which
        // makes 25.
        QCOMPARE(tot.plus.amount(), 40.0);
        QCOMPARE(tot.minus.amount(), 20.0 + 5.0);
    } else {
        // the cups: 1.5 × 0.33 = 0.495 is 0.50 as money, in the row and in the total
        const QVariantMap cups = RowOf(rows, QStringLiteral("IDT"), f.cups);
        QCOMPARE(cups.value(QStringLiteral("SPLUS")).toDouble(), 0.5);
        // For А, 5 teas at 10 and the cups at 0.50 came in. The totals agree with each other: 100
        // + 50.5 - 40 = 110.5.
        QCOMPARE(tot.plus.amount(), 50.5);
        QCOMPARE(tot.ow.amount(), 100.0);
        QCOMPARE(tot.oi.amount(), 110.5);
        QCOMPARE(rows.size(), 2);
    }
    // the goods filter narrows the items
    warehouse::GoodsFilter only;
    // Part of the name in lower case has to find "Чашка". The cups were received in А alone, so
    // the statement of Б becomes empty.
    only.name = QStringLiteral("чаш");
    in.filter = only;
    BuildVedomOS(f.s, in, t);
    // The second build replaces the rows of the first, otherwise the tea would still be counted.
    QCOMPARE(Shown(t).size(), receiving ? 0 : 1);
}

// Writes the statement of А and reads it back cell by cell. Rows start at 6, one for each item,
// with the totals directly under the last one.
void TestStockReports::movementStatementWorkbook()
{
    StockShop f;
    QVERIFY(f.ok);
    VedomInput in{f.a, QStringLiteral("Склад А"), QDate(2024, 2, 1), QDate(2024, 2, 28), {}};
    WorkTable t(QStringLiteral("tmpr66"));
    const VedomTotals tot = BuildVedomOS(f.s, in, t);
    QString file;
    const Result r = ExcelVedomOS(t, in, tot, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(file.endsWith(QStringLiteral(".xlsx")));
    QVERIFY(QFileInfo(file).fileName().startsWith(QLatin1Char('J')));
    // An empty result means that the check of the file's package found nothing to report.
    QVERIFY(CheckPackage(file).isEmpty());
    Book b(file);
    QVERIFY(b.sh);
    QCOMPARE(b.text(QStringLiteral("A2")), QStringLiteral("за период 01.02.2024 - 28.02.2024"));
    QCOMPARE(b.text(QStringLiteral("A3")).trimmed(), QStringLiteral("Склад: Склад А"));
    // rows in group order: Напитки (tea) before Посуда (cups)
    QCOMPARE(b.text(QStringLiteral("A6")), QStringLiteral("Напитки"));
    QCOMPARE(b.text(QStringLiteral("B6")), QStringLiteral("Чай зеленый\n4600000000060 P-7"));
    QCOMPARE(b.num(QStringLiteral("E6")), 10.0);
    QCOMPARE(b.num(QStringLiteral("F6")), 10.0);
    QCOMPARE(b.num(QStringLiteral("K6")), 40.0);
    QCOMPARE(b.num(QStringLiteral("M6")), 110.0);
    QCOMPARE(b.text(QStringLiteral("A7")), QStringLiteral("Посуда"));
    // An item without an article ends at its barcode, with no space left behind.
    QCOMPARE(b.text(QStringLiteral("B7")), QStringLiteral("Чашка\n2000000000015"));
    QCOMPARE(b.num(QStringLiteral("I7")), 0.5);
    // A zero is written as an empty cell, so the text is checked here; reading it as a number
    // would not show the difference.
    QCOMPARE(b.text(QStringLiteral("J7")), QString()); // nothing issued: left empty
    // totals under the rows
    QCOMPARE(b.num(QStringLiteral("G8")), 100.0);
    QCOMPARE(b.num(QStringLiteral("I8")), 50.5);
    QCOMPARE(b.num(QStringLiteral("K8")), 40.0);
    QCOMPARE(b.num(QStringLiteral("M8")), 110.5);
    // Row 7, column 13 is M7, the right edge of the last item row.
    QVERIFY(b.sh->format(7, 13).borders & xlsx::BorderRight);
    keep(file, QStringLiteral("vedomos"));
}

// Builds the balances for three dates into the same table. The date is inclusive: the write-off of
// 05.03 is missing on 28.02 and counted on 05.03 itself.
void TestStockReports::balancesOnDate()
{
    StockShop f;
    QVERIFY(f.ok);
    const QList<Warehouse> ws = JurnalWarehouses(f.s);
    QCOMPARE(ws.size(), 3);
    // by upper-case name
    QCOMPARE(ws[0].name, QStringLiteral("Склад А"));
    QCOMPARE(ws[1].name, QStringLiteral("Склад А-2"));
    QCOMPARE(ws[2].name, QStringLiteral("Склад Б"));
    WorkTable t(QStringLiteral("tmpr71"));
    QVERIFY(BuildJurnalOS(f.s, QDate(2024, 2, 28), {}, ws, t).ok);
    // The position in the warehouse list decides the column, and numbering starts at 3. А is at
    // position 0 and uses IDS_3, Б is at position 2 and uses IDS_5.
    QCOMPARE(JurnalSlot(0), QStringLiteral("IDS_3"));
    QList<QVariantMap> rows = Shown(t);
    // tea and cups; the spoons (+5 in A-2, -5 in B) add up to nothing
    QCOMPARE(rows.size(), 2);
    QVERIFY(RowOf(rows, QStringLiteral("IDTOVAR"), f.spoon).isEmpty());
    const QVariantMap tea = RowOf(rows, QStringLiteral("IDTOVAR"), f.tea);
    // 10 and 5 received, less 4 moved to Б.
    QCOMPARE(tea.value(QStringLiteral("IDS_3")).toDouble(), 11.0); // A
    QCOMPARE(tea.value(QStringLiteral("IDS_5")).toDouble(), 2.0);  // B: +4 -3 +1
    // A column that belongs to none of the three warehouses holds zero.
    QCOMPARE(tea.value(QStringLiteral("IDS_1")).toDouble(), 0.0);
    QCOMPARE(tea.value(QStringLiteral("ITOGO")).toDouble(), 13.0);
    QCOMPARE(tea.value(QStringLiteral("CENAR")).toDouble(), 180.0); // 150 + 20%
    // the write-off of 05.03 counts from that date on
    QVERIFY(BuildJurnalOS(f.s, QDate(2024, 3, 5), {}, ws, t).ok);
    rows = Shown(t);
    QCOMPARE(RowOf(rows, QStringLiteral("IDTOVAR"), f.tea).value(QStringLiteral("IDS_3")).toDouble(), 10.0);
    // before everything: nothing
    QVERIFY(BuildJurnalOS(f.s, QDate(2023, 12, 31), {}, ws, t).ok);
    QCOMPARE(Shown(t).size(), 0);
}

// The total is titled over its own column; the columns between the last
// warehouse and the total are hidden; more warehouses than the template's
// columns widen the sheet.
void TestStockReports::balancesWorkbook_data()
{
    // Warehouse columns start at the fourth. Three warehouses fill 4 to 6 and hide 7 to 53;
    // forty-nine fill 4 to 52 and hide 53; sixty fill 4 to 63 and push the total from 54 to 64.
    QTest::addColumn<int>("extra");    // warehouses added to the shop's three
    QTest::addColumn<int>("totalCol");
    QTest::newRow("three warehouses") << 0 << 54;
    QTest::newRow("forty-nine") << 46 << 54;
    QTest::newRow("sixty") << 57 << 64;
}

// Checks the layout for a growing number of warehouses. The two item rows stay the same apart from
// the one cup put into the last added warehouse.
void TestStockReports::balancesWorkbook()
{
    QFETCH(int, extra);
    QFETCH(int, totalCol);
    StockShop f;
    QVERIFY(f.ok);
    Shop shop(f.s);
    double last = 0;
    // The padded number keeps the names in numeric order when they are sorted as text, and the
    // prefix places them after the shop's own. The id left in the variable is thus that of the
    // last column.
    for (int i = 0; i < extra; ++i) last = shop.sklad(QStringLiteral("Яя склад %1").arg(i, 3, 10, QLatin1Char('0')));
    if (extra > 0) {
        // the last warehouse in name order gets one cup
        const double batch = shop.batch(f.cups, 0, 1, 1);
        shop.line(batch, 1, last, 0, 1, 0, QDate(2024, 2, 1));
    }
    f.s.PCommit();
    // Read again after the additions, since both the table and the workbook take their columns
    // from this list.
    const QList<Warehouse> ws = JurnalWarehouses(f.s);
    QCOMPARE(ws.size(), 3 + extra);
    WorkTable t(QStringLiteral("tmpr71"));
    QVERIFY(BuildJurnalOS(f.s, QDate(2024, 2, 28), {}, ws, t).ok);
    QString file;
    const Result r = ExcelJurnalOS(t, QDate(2024, 2, 28), QStringLiteral(" Наименование: %ч%"), ws, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(CheckPackage(file).isEmpty());
    Book b(file);
    QVERIFY(b.sh);
    QCOMPARE(b.text(QStringLiteral("A3")), QStringLiteral("Остатки на 28.02.2024"));
    QCOMPARE(b.text(QStringLiteral("A5")), QStringLiteral(" Наименование: %ч%"));
    QCOMPARE(b.sh->text(10, totalCol), QStringLiteral("Итого"));
    QCOMPARE(b.sh->text(10, 4), QStringLiteral("Склад А"));
    // Three columns precede the warehouses, so the last one stands in column 3 plus their number.
    const int lastW = 3 + int(ws.size());
    QCOMPARE(b.sh->text(10, lastW), ws.last().name);
    for (int c = lastW + 1; c < totalCol; ++c) QVERIFY2(b.sh->isColumnHidden(c), qPrintable(xlsx::ColumnName(c)));
    QVERIFY(!b.sh->isColumnHidden(totalCol));
    QVERIFY(!b.sh->isColumnHidden(lastW));
    // rows: tea (Напитки), then cups (Посуда)
    QCOMPARE(b.text(QStringLiteral("A12")), QStringLiteral("Чай зеленый, шт.\nНапитки"));
    QCOMPARE(b.text(QStringLiteral("B12")), QStringLiteral("4600000000060\nP-7"));
    QCOMPARE(b.num(QStringLiteral("C12")), 180.0);
    QCOMPARE(b.num(QStringLiteral("D12")), 11.0);
    QCOMPARE(b.text(QStringLiteral("E12")), QString()); // A-2 holds no tea: left empty
    QCOMPARE(b.sh->number(12, totalCol), 13.0);
    QCOMPARE(b.text(QStringLiteral("A13")), QStringLiteral("Чашка, шт.\nПосуда"));
    // The shop's 1.5 cups, and one more when warehouses were added.
    QCOMPARE(b.sh->number(13, totalCol), extra > 0 ? 2.5 : 1.5);
    if (extra > 0) QCOMPARE(b.sh->number(13, lastW), 1.0);
    QVERIFY(b.sh->format(13, totalCol).borders & xlsx::BorderBottom);
    // One variant is enough for the LibreOffice pass, which looks for the total in BB, the 54th
    // column.
    if (extra == 0) keep(file, QStringLiteral("jurnalos"));
}

void TestStockReports::tooManyWarehouses()
{
    StockShop f;
    QVERIFY(f.ok);
    QList<Warehouse> ws;
    // The bound is inclusive, so the list is one longer than the limit. The ids belong to no real
    // warehouse: the build is expected to refuse on the length of the list, with the limit named
    // in its message.
    for (int i = 0; i <= kJurnalMaxWarehouses; ++i) ws.append({double(1000000 + i), QStringLiteral("С%1").arg(i)});
    WorkTable t(QStringLiteral("tmpr71"));
    const Result r = BuildJurnalOS(f.s, QDate(2024, 2, 28), {}, ws, t);
    QVERIFY(!r.ok);
    QVERIFY(r.message.contains(QString::number(kJurnalMaxWarehouses)));
}

// Checks balances by batch, warehouse and person, first for the whole shop and then with one
// filter after another. The input is reused throughout, so each step clears or sets what the
// previous one left in it.
void TestStockReports::warehousePerson()
{
    StockShop f;
    QVERIFY(f.ok);
    // The name is put in upper case, the stray space after the surname is dropped, and the
    // birthday follows with a two-digit year.
    QCOMPARE(MolName(QStringLiteral("Петров "), QStringLiteral("Иван"), QStringLiteral("Сергеевич"), QDate(1980, 3, 7)),
             QStringLiteral("ПЕТРОВ ИВАН СЕРГЕЕВИЧ (07.03.80)"));
    // 01.01.1900 counts as no birthday, and a missing patronymic leaves no trailing space.
    QCOMPARE(MolName(QStringLiteral("Сидорова"), QStringLiteral("Анна"), QString(), QDate(1900, 1, 1)),
             QStringLiteral("СИДОРОВА АННА"));
    WorkTable t(QStringLiteral("tmpr75"));
    SkladMolInput in;
    in.date = QDate(2024, 2, 28);
    Kopecks total = BuildSkladMol(f.s, in, t);
    QList<QVariantMap> rows = Shown(t);
    // tea: A/Петров 10 (first) + 5 (second batch) - 4 moved; B/Сидорова 4 - 3 + 1;
    // cups A/Петров 1.5; spoons A-2/Петров 5, B/Сидорова -5
    auto find = [&](double idobrt, double idsklad) {
        for (const QVariantMap& r : rows)
            if (r.value(QStringLiteral("IDOBRT")).toDouble() == idobrt && r.value(QStringLiteral("IDSKLAD")).toDouble() == idsklad)
                return r;
        return QVariantMap();
    };
    QCOMPARE(find(f.teaFirst, f.a).value(QStringLiteral("KOLVO")).toDouble(), 6.0);
    QCOMPARE(find(f.teaFirst, f.a).value(QStringLiteral("NAMEM")).toString(), QStringLiteral("ПЕТРОВ ИВАН СЕРГЕЕВИЧ (07.03.80)"));
    // Here each batch keeps its own price, 5 × 12, while the movement statement values the whole
    // item at the price of one batch.
    QCOMPARE(find(f.teaSecond, f.a).value(QStringLiteral("SUMMA")).toDouble(), 60.0);
    QCOMPARE(find(f.teaFirst, f.b).value(QStringLiteral("KOLVO")).toDouble(), 2.0);
    QCOMPARE(find(f.cupsBatch, f.a).value(QStringLiteral("SUMMA")).toDouble(), 0.5);
    // A negative balance is shown and not dropped, and it isn't offset against the +5 in А-2 as it
    // is in the balances by date.
    QCOMPARE(find(f.spoonBatch, f.b).value(QStringLiteral("KOLVO")).toDouble(), -5.0);
    QCOMPARE(rows.size(), 6);
    // 60 + 20 + 60 + 0.5 + 5 - 5
    QCOMPARE(total.amount(), 140.5);
    // ordered by warehouse id, then person
    QCOMPARE(rows.first().value(QStringLiteral("IDSKLAD")).toDouble(), f.a);
    QCOMPARE(rows.last().value(QStringLiteral("IDSKLAD")).toDouble(), f.a2);

    // up to its own date: the write-off of 05.03 counts only from then on
    in.date = QDate(2024, 3, 5);
    BuildSkladMol(f.s, in, t);
    // 10 received, 4 moved and 1 written off. The first row with this batch is the one of А,
    // because rows are ordered by warehouse.
    QCOMPARE(RowOf(Shown(t), QStringLiteral("IDOBRT"), f.teaFirst).value(QStringLiteral("KOLVO")).toDouble(), 5.0);

    // the chosen warehouse by id: "Склад А" does not bring in "Склад А-2"
    in.idsklad = f.a;
    total = BuildSkladMol(f.s, in, t);
    rows = Shown(t);
    QCOMPARE(rows.size(), 3);
    for (const QVariantMap& r : rows) QCOMPARE(r.value(QStringLiteral("IDSKLAD")).toDouble(), f.a);
    QCOMPARE(total.amount(), 50.0 + 60.0 + 0.5);

    // the person filter and the other order
    in.idsklad = 0;
    in.date = QDate(2024, 2, 28);
    in.mol = QStringLiteral("сидор");
    in.molFirst = true;
    total = BuildSkladMol(f.s, in, t);
    rows = Shown(t);
    // The person of Б has two rows, 2 teas worth 20 and the -5 spoons.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(total.amount(), 20.0 - 5.0);
    // the item texts
    in.mol.clear();
    in.name = QStringLiteral("лож");
    BuildSkladMol(f.s, in, t);
    QCOMPARE(Shown(t).size(), 2);
    // a pattern character in the person filter is a character, not a pattern
    in.name.clear();
    // If the character worked as a pattern it would match every person and all six rows would come
    // back.
    in.mol = QStringLiteral("%");
    BuildSkladMol(f.s, in, t);
    QCOMPARE(Shown(t).size(), 0);
}

void TestStockReports::warehousePersonWorkbook_data()
{
    QTest::addColumn<bool>("molFirst");
    QTest::newRow("Склад/МОЛ") << false;
    QTest::newRow("МОЛ/Склад") << true;
}

// Checks the nested subtotals in both orders. The item filter leaves the tea, so there are three
// detail rows, two subtotals for each warehouse and person, and the grand total in row 12.
void TestStockReports::warehousePersonWorkbook()
{
    QFETCH(bool, molFirst);
    StockShop f;
    QVERIFY(f.ok);
    WorkTable t(QStringLiteral("tmpr75"));
    SkladMolInput in;
    in.date = QDate(2024, 2, 28);
    in.name = QStringLiteral("чай");
    in.molFirst = molFirst;
    BuildSkladMol(f.s, in, t);
    QString file;
    const Result r = ExcelSkladMol(t, in, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(CheckPackage(file).isEmpty());
    Book b(file);
    QVERIFY(b.sh);
    QCOMPARE(b.text(QStringLiteral("A1")), QStringLiteral("Остатки на 28.02.2024"));
    const QString petrov = QStringLiteral("ПЕТРОВ ИВАН СЕРГЕЕВИЧ (07.03.80)");
    const QString sidorova = QStringLiteral("СИДОРОВА АННА ПАВЛОВНА");
    if (!molFirst) {
        // A/Петров: two batches (6 × 10, 5 × 12), its subtotals; B/Сидорова: 2 × 10
        QCOMPARE(b.text(QStringLiteral("A5")), QStringLiteral("Склад А"));
        QCOMPARE(b.text(QStringLiteral("B5")), petrov);
        QCOMPARE(b.text(QStringLiteral("C5")), QStringLiteral("Чай зеленый\nНапитки 4600000000060 P-7"));
        // The unit is part of what the cell shows as text, while the number read from the same
        // column in the other order is the bare quantity.
        QVERIFY(b.text(QStringLiteral("D5")).endsWith(QStringLiteral(" шт.")));
        QCOMPARE(b.text(QStringLiteral("B7")), QStringLiteral("Итого по ") + petrov);
        // The two batches in rows 5 and 6 are worth 60 each. With one person in the warehouse, the
        // subtotals of both levels are equal.
        QCOMPARE(b.num(QStringLiteral("F7")), 120.0);
        QVERIFY(b.sh->format(7, 2).italic);
        QCOMPARE(b.text(QStringLiteral("A8")), QStringLiteral("Итого по Склад А"));
        QCOMPARE(b.num(QStringLiteral("F8")), 120.0);
        QVERIFY(b.sh->format(8, 1).bold);
        QCOMPARE(b.text(QStringLiteral("A9")), QStringLiteral("Склад Б"));
        QCOMPARE(b.num(QStringLiteral("F9")), 20.0);
        QCOMPARE(b.text(QStringLiteral("B10")), QStringLiteral("Итого по ") + sidorova);
        QCOMPARE(b.text(QStringLiteral("A11")), QStringLiteral("Итого по Склад Б"));
        QCOMPARE(b.num(QStringLiteral("F12")), 140.0);
        QVERIFY(b.sh->format(12, 6).bold);
        keep(file, QStringLiteral("skladmol"));
    } else {
        QCOMPARE(b.text(QStringLiteral("A3")), QStringLiteral("МОЛ"));
        QCOMPARE(b.text(QStringLiteral("B3")), QStringLiteral("Склад"));
        QCOMPARE(b.text(QStringLiteral("A5")), petrov);
        // The two batches of 6 and 5 are added, so this check doesn't depend on which of them
        // comes first.
        QCOMPARE(b.num(QStringLiteral("D5")) + b.num(QStringLiteral("D6")), 11.0);
        // With the order swapped the warehouse becomes the inner level, so its subtotal moves to
        // column B and the person's to column A.
        QCOMPARE(b.text(QStringLiteral("B7")), QStringLiteral("Итого по Склад А"));
        QCOMPARE(b.text(QStringLiteral("A8")), QStringLiteral("Итого по ") + petrov);
        QCOMPARE(b.num(QStringLiteral("F12")), 140.0);
    }
}

// Write-offs valued at the batch price, sales at the selling price with VAT,
// each line rounded as money before the sums.
void TestStockReports::monthly_data()
{
    // Line type 2 is a write-off and 4 a sale, the same numbers that the shop uses for its lines.
    QTest::addColumn<int>("ttype");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("rows");     // shown rows with the totals row
    QTest::addColumn<double>("feb");   // totals row
    QTest::addColumn<double>("mar");
    QTest::addColumn<double>("itog");
    // spoons 5 × 1.00 in February, tea 1 × 10.00 in March, cups 1.5 × 0.33 in December
    QTest::newRow("write-offs") << 2 << 2024 << 4 << 5.0 << 10.0 << 15.5;
    // tea 3 × 33.33 = 99.99 + 20.00 VAT; returned 1: -33.33 - 6.67; the repair 500 (a service)
    QTest::newRow("sales") << 4 << 2024 << 3 << 119.99 - 40.0 + 500.0 << 0.0 << 579.99;
    QTest::newRow("a year without sales") << 4 << 2023 << 1 << 0.0 << 0.0 << 0.0;
}

// Checks one year of one line type. The totals row comes first and is present even when the year
// has no lines, so taking the first row works in every case.
void TestStockReports::monthly()
{
    QFETCH(int, ttype);
    QFETCH(int, year);
    QFETCH(int, rows);
    QFETCH(double, feb);
    QFETCH(double, mar);
    QFETCH(double, itog);
    StockShop f;
    QVERIFY(f.ok);
    WorkTable t(QStringLiteral("tmpr821"));
    BuildVedVyb(f.s, {ttype, year, {}}, t);
    const QList<QVariantMap> shown = Shown(t);
    QCOMPARE(shown.size(), rows);
    const QVariantMap totals = shown.first();
    // The totals row carries -1 in place of an item id.
    QCOMPARE(totals.value(QStringLiteral("IDTOVAR")).toDouble(), -1.0);
    QCOMPARE(totals.value(QStringLiteral("NAMET")).toString(), QStringLiteral("ИТОГО"));
    QCOMPARE(totals.value(QStringLiteral("MES2")).toDouble(), feb);
    QCOMPARE(totals.value(QStringLiteral("MES3")).toDouble(), mar);
    QCOMPARE(totals.value(QStringLiteral("ITOG")).toDouble(), itog);
    if (ttype == 2) {
        // 1.5 × 0.33 = 0.495 has to be rounded to 0.50 on the line itself, so that month, item and
        // totals agree.
        QCOMPARE(totals.value(QStringLiteral("MES12")).toDouble(), 0.5);
        QCOMPARE(RowOf(shown, QStringLiteral("IDTOVAR"), f.cups).value(QStringLiteral("ITOG")).toDouble(), 0.5);
    }
        if (ttype == 4 && year == 2024) {
        const QVariantMap tea = RowOf(shown, QStringLiteral("IDTOVAR"), f.tea);
        // 119.99 for the three sold less 40.00 for the one returned; both amounts include VAT that
        // was rounded line by line.
        QCOMPARE(tea.value(QStringLiteral("MES2")).toDouble(), 79.99);
        QCOMPARE(tea.value(QStringLiteral("ITOG")).toDouble(), 79.99);
    }
}

// Months take the columns from B on, so February is C and March is D, with the year's total in N.
// The totals stand in row 12, above the items.
void TestStockReports::monthlyWorkbook()
{
    StockShop f;
    QVERIFY(f.ok);
    WorkTable t(QStringLiteral("tmpr821"));
    const VedVybInput in{4, 2024, {}};
    BuildVedVyb(f.s, in, t);
    QString file;
    const Result r = ExcelVedVyb(t, in, QStringLiteral(" Группа: %нап%"), &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(CheckPackage(file).isEmpty());
    Book b(file);
    QVERIFY(b.sh);
    QCOMPARE(b.text(QStringLiteral("A3")), QStringLiteral("Ведомость по продажам за 2024 год"));
    // The filter description goes into the sheet exactly as passed, with its leading space.
    QCOMPARE(b.text(QStringLiteral("A7")), QStringLiteral(" Группа: %нап%"));
    QCOMPARE(b.text(QStringLiteral("A12")), QStringLiteral("ИТОГО"));
    QCOMPARE(b.num(QStringLiteral("C12")), 579.99);
    QCOMPARE(b.text(QStringLiteral("D12")), QString()); // no sales in March: left empty
    QCOMPARE(b.num(QStringLiteral("N12")), 579.99);
    // the service without a group first, then tea
    QCOMPARE(b.text(QStringLiteral("A13")), QStringLiteral("Ремонт"));
    QCOMPARE(b.num(QStringLiteral("C13")), 500.0);
    QCOMPARE(b.text(QStringLiteral("A14")), QStringLiteral("Чай зеленый\nНапитки 4600000000060 P-7"));
    QCOMPARE(b.num(QStringLiteral("C14")), 79.99);
    // N14 is the last cell of the last row, where the table's frame has to close.
    QVERIFY(b.sh->format(14, 14).borders & xlsx::BorderBottom);
    keep(file, QStringLiteral("vedvyb"));
}

// Checks the table and its workbook together. The rows keep their order, so row n of the table,
// counted from 0, appears in sheet row n + 5.
void TestStockReports::unreceived()
{
    StockShop f;
    QVERIFY(f.ok);
    WorkTable t(QStringLiteral("tmpr857"));
    BuildRepOprix(f.s, t);
    const QList<QVariantMap> rows = Shown(t);
    // totals; АО Василек with cups (1.5 / 0) and spoons (5 / 2); tea received in full is absent
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].value(QStringLiteral("NAMEP")).toString(), QStringLiteral("Итого"));
    // 1.5 cups and 5 spoons were ordered and 2 spoons have arrived. The supplier's row shows the
    // same 6.5 because no other supplier has anything open.
    QCOMPARE(rows[0].value(QStringLiteral("KOLVO")).toDouble(), 6.5);
    QCOMPARE(rows[0].value(QStringLiteral("PLUS")).toDouble(), 2.0);
    QCOMPARE(rows[1].value(QStringLiteral("UROVEN")).toDouble(), 1.0);
    QCOMPARE(rows[1].value(QStringLiteral("NAMEP")).toString(), QStringLiteral("АО Василек"));
    QCOMPARE(rows[1].value(QStringLiteral("KOLVO")).toDouble(), 6.5);
    // Level 1 is the supplier and level 3 an item under it; the totals row comes before both.
    QCOMPARE(rows[2].value(QStringLiteral("UROVEN")).toDouble(), 3.0);
    QVERIFY(RowOf(rows, QStringLiteral("NAMET"), QStringLiteral("Чай зеленый")).isEmpty());
    QString file;
    const Result r = ExcelRepOprix(t, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(QFileInfo(file).fileName().startsWith(QLatin1Char('P')));
    QVERIFY(CheckPackage(file).isEmpty());
    Book b(file);
    QVERIFY(b.sh);
    QCOMPARE(b.text(QStringLiteral("A5")), QStringLiteral("Итого"));
    QVERIFY(b.sh->format(5, 1).bold && b.sh->format(5, 1).italic);
    QCOMPARE(b.num(QStringLiteral("D5")), 6.5);
    QCOMPARE(b.text(QStringLiteral("A6")), QStringLiteral("АО Василек"));
    QCOMPARE(b.sh->format(6, 1).fill, QColor(240, 236, 255));
    QCOMPARE(b.text(QStringLiteral("B7")), QStringLiteral("Чашка, код: 2000000000015\nПосуда"));
    QCOMPARE(b.text(QStringLiteral("C7")), QStringLiteral("10.02.2024"));
    // Row 8 holds the spoons, of which 2 have been received.
    QCOMPARE(b.num(QStringLiteral("E8")), 2.0);
    keep(file, QStringLiteral("repoprix"));
}

// Exports the journal for sales, receipts, returns and write-offs in turn. The same filter object
// is used with a different type position, and the type decides the title, the heading of the
// counterparty column and whether that column is visible.
void TestStockReports::journalExport()
{
    StockShop f;
    QVERIFY(f.ok);
    Shop shop(f.s);
    const double sale = shop.oper(warehouse::Sale, QDate(2024, 2, 20), 1234.56, f.sup, 0, QStringLiteral("к оплате"));
    // Fills in the invoice, the tax invoice and the seller, and leaves the sale unpaid with no
    // payment kind, which the export shows as "[-]".
    f.s.exec(QStringLiteral("update oper set psc = 1, nsc = '17', dsc = ?, pscf = 1, nscf = '18', dscf = ?, oplata = 0, "
                            "prodavec = ?, oplaceno = 0 where id = ?"),
             {QDate(2024, 2, 20), QDate(2024, 2, 21), f.molA, sale});
    shop.oper(warehouse::Sale, QDate(2024, 2, 25), 10, f.sup2);
    // The date selects the second receipt. The first one keeps its sum of 0, so the total of the
    // receipts is 100.
    f.s.exec(QStringLiteral("update oper set summa = 100, numdok = 'Н-5', datdok = ? where ttype = 1 and dat = ?"),
             {QDate(2024, 2, 9), QDate(2024, 2, 10)});
    f.s.PCommit();

    warehouse::JournalFilter jf;
    jf.typePosition = 3; // sales
    QString file;
    Result r = ExportJournal(f.s, jf, {}, QStringLiteral("Продажа"), &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(CheckPackage(file).isEmpty());
    {
        Book b(file);
        QVERIFY(b.sh);
        QCOMPARE(b.text(QStringLiteral("A1")), QStringLiteral("Список операций Продажа"));
        QCOMPARE(b.text(QStringLiteral("D3")), QStringLiteral("Покупатель"));
        // newest first
        QCOMPARE(b.text(QStringLiteral("A5")), QStringLiteral("25.02.2024"));
        QCOMPARE(b.text(QStringLiteral("A6")), QStringLiteral("20.02.2024"));
        QCOMPARE(b.text(QStringLiteral("B6")), QStringLiteral("Продажа\n [-]"));
        QCOMPARE(b.num(QStringLiteral("C6")), 1234.56);
        // The seller's name stands on a second line under the buyer and comes out in lower case,
        // whatever case it was entered in.
        QCOMPARE(b.text(QStringLiteral("D6")), QStringLiteral("ООО Ромашка\nпетров иван"));
        QCOMPARE(b.text(QStringLiteral("E6")), QStringLiteral("Сч.№ 17 от 20.02.2024\nСч-ф.№ 18 от 21.02.2024"));
        QCOMPARE(b.text(QStringLiteral("F6")), QStringLiteral("к оплате"));
        // Both sales, 1234.56 and 10.00.
        QCOMPARE(b.num(QStringLiteral("C7")), 1244.56);
        QVERIFY(!b.sh->isColumnHidden(4));
    }
    // Has to be kept now, because the exports below put another path into the same variable.
    keep(file, QStringLiteral("journal"));

    // receipts with the goods filter: only those with a line of a matching item
    jf.typePosition = 0;
    warehouse::GoodsFilter gf;
    gf.name = QStringLiteral("чай");
    r = ExportJournal(f.s, jf, gf, QStringLiteral("Поступление"), &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    {
        Book b(file);
        QVERIFY(b.sh);
        QCOMPARE(b.text(QStringLiteral("D3")), QStringLiteral("Поставщик"));
        // Both receipts brought tea and pass the filter, the newer one first. Document number and
        // date go into one cell on two lines.
        QCOMPARE(b.text(QStringLiteral("A5")), QStringLiteral("10.02.2024"));
        QCOMPARE(b.text(QStringLiteral("E5")), QStringLiteral("Н-5\n09.02.2024"));
        QCOMPARE(b.text(QStringLiteral("A6")), QStringLiteral("05.01.2024"));
        QCOMPARE(b.text(QStringLiteral("A7")), QString()); // the totals row
        QCOMPARE(b.num(QStringLiteral("C7")), 100.0);
    }
    // returns: "Возврат", the payment kind, paid; the seller under the buyer
    const double back = shop.oper(warehouse::Sale, QDate(2024, 2, 22), 40, f.sup, 1);
    // Takes the first payment kind of the database by the same rule as the update below, so the
    // test doesn't depend on how the kinds are named.
    const QString kind = db::Text(f.s.scalar(QStringLiteral("select first 1 name from oplata where id <> 0 order by id")));
    f.s.exec(QStringLiteral("update oper set oplaceno = 1, prodavec = ?, "
                            "oplata = (select first 1 id from oplata where id <> 0 order by id) where id = ?"),
             {f.molB, back});
    f.s.PCommit();
    // Without this check an empty name would reduce the expected cell to the word before it.
    QVERIFY(!kind.isEmpty());
    jf.typePosition = 4;
    r = ExportJournal(f.s, jf, {}, QStringLiteral("Возврат от Покупателя"), &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    {
        Book b(file);
        QVERIFY(b.sh);
        QCOMPARE(b.text(QStringLiteral("A1")), QStringLiteral("Список операций Возврат от Покупателя"));
        QCOMPARE(b.text(QStringLiteral("B5")), QStringLiteral("Возврат\n") + kind);
        QCOMPARE(b.text(QStringLiteral("D5")), QStringLiteral("ООО Ромашка\nсидорова анна"));
        // 40 is the return alone: the two sales share its operation type but must not be listed at
        // this position.
        QCOMPARE(b.num(QStringLiteral("C6")), 40.0);
    }
    // write-offs: no counterparty column
    jf.typePosition = 1;
    r = ExportJournal(f.s, jf, {}, QStringLiteral("Списание"), &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    Book b(file);
    QVERIFY(b.sh);
    // The fourth column holds the counterparty, which a write-off doesn't have.
    QVERIFY(b.sh->isColumnHidden(4));
}

// Every workbook opens in LibreOffice and shows what was written.
void TestStockReports::libreOfficeOpensThem()
{
    QString error;
    bool missing = false;
    const QMap<QString, QList<QStringList>> csv = ConvertToCsv(produced_, keep_.path(), &error, &missing);
    // Without LibreOffice the test is skipped and not failed; the test comes before the count, so
    // the count doesn't matter in that case.
    if (missing) QSKIP("LibreOffice (soffice) is not installed");
    // Six tests each keep one workbook. If one of them stops before keeping its file, or this test
    // runs alone, the count differs.
    QCOMPARE(produced_.size(), 6);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // An unknown kind gives an empty table, so a missing conversion shows up as a failed
    // comparison.
    auto rows = [&](const char* kind) { return csv.value(QString::fromLatin1(kind)); };
    const auto ved = rows("vedomos");
    QCOMPARE(CsvAt(ved, QStringLiteral("A2")), QStringLiteral("за период 01.02.2024 - 28.02.2024"));
    QCOMPARE(CsvAt(ved, QStringLiteral("I7")), QStringLiteral("0.50"));
    QCOMPARE(CsvAt(ved, QStringLiteral("M8")), QStringLiteral("110.50"));
    const auto jur = rows("jurnalos");
    // BB is column 54, the place of the total when the shop has three warehouses.
    QCOMPARE(CsvAt(jur, QStringLiteral("BB10")), QStringLiteral("Итого"));
    QCOMPARE(CsvAt(jur, QStringLiteral("D12")), QStringLiteral("11"));
    QCOMPARE(CsvAt(jur, QStringLiteral("C12")), QStringLiteral("180.00"));
    const auto mol = rows("skladmol");
    QCOMPARE(CsvAt(mol, QStringLiteral("F7")), QStringLiteral("120.00"));
    QCOMPARE(CsvAt(mol, QStringLiteral("F12")), QStringLiteral("140.00"));
    const auto vyb = rows("vedvyb");
    QCOMPARE(CsvAt(vyb, QStringLiteral("A3")), QStringLiteral("Ведомость по продажам за 2024 год"));
    QCOMPARE(CsvAt(vyb, QStringLiteral("N12")), QStringLiteral("579.99"));
    const auto opr = rows("repoprix");
    QCOMPARE(CsvAt(opr, QStringLiteral("C7")), QStringLiteral("10.02.2024"));
    QCOMPARE(CsvAt(opr, QStringLiteral("D5")), QStringLiteral("6.50"));
    const auto jrn = rows("journal");
    QCOMPARE(CsvAt(jrn, QStringLiteral("A6")), QStringLiteral("20.02.2024"));
    QCOMPARE(CsvAt(jrn, QStringLiteral("C7")), QStringLiteral("1,244.56"));
}

// These tests create no windows, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestStockReports)
#include "test_stock_reports.moc"
