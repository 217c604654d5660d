// The sales report on a small shop: a kettle sold 2 × 100.00 paid, 1 × 110.00
// unpaid and 1 returned, and a service kept in an ordinary group; the rows of
// each mode and filter, the workbooks' cells, and the workbooks opened by
// LibreOffice.

#include "core/login/login.h"
#include "reporting/sales/sales.h"
#include "reporting/xlsx/workbook.h"
#include "tests/reporting/package_check.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/shop_fixture.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/payments.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace reporting;
using namespace reporting::sales;
using namespace testing;

namespace {

// Builds the whole shop in its constructor, on a new database in its own working folder. A
// constructor cannot stop a test, so a failure to open the database leaves ok false and each test
// checks it before doing anything else.
struct SalesShop {
    WorkDir wd;
    ScriptedPlatform ui;
    // Declared after wd, so the session is closed before the working folder with the database file
    // is removed.
    db::Session s{QStringLiteral("sales")};
    bool ok = false;
    double a = 0, b = 0, buyer = 0, seller = 0, kettle = 0, delivery = 0;

    SalesShop()
    {
        // The same tests run against a database server when one is up, and against the embedded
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
        buyer = shop.post(QStringLiteral("ООО Ромашка"));
        const double dishes = shop.gruppa(QStringLiteral("Посуда"));
        // the group is an ordinary one: the item's own mark makes the service
        const double other = shop.gruppa(QStringLiteral("Прочее"));
        // The second argument tells goods (0) from a service (1). It is stored with the item, so
        // the service below stays a service even though its group is an ordinary one.
        kettle = shop.tovar(QStringLiteral("Чайник"), 0, dishes, QStringLiteral("4600000000011"), QStringLiteral("K-1"));
        delivery = shop.tovar(QStringLiteral("Доставка"), 1, other);
        seller = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, fio2) values (?, ?, ?, ?)"),
               {seller, QStringLiteral("Петров"), QStringLiteral("Иван"), QStringLiteral("ПЕТРОВ ИВАН")});

        // Ten kettles at 60 make the receipt's 600. Later purchase sums come from this price: 2 +
        // 1 − 1 = 2 kettles sold, 2 × 60 = 120.
        const double r = shop.oper(warehouse::Receipt, QDate(2024, 3, 1), 600, 0);
        const double batch = shop.batch(kettle, r, 10, 60, QDate(2024, 3, 1));
        // The document number goes on the batch; the list workbook shows it in D5 beside the sale.
        // The VAT rate of 20 is what turns 600 into 720 in the supplier report.
        s.exec(QStringLiteral("update obrt set stnds = 20, dokum = 'ПН-7' where id = ?"), {batch});
        shop.line(batch, 1, a, 0, 10, r, QDate(2024, 3, 1));
        // A service has a batch without a receipt, quantity or purchase price. It therefore adds
        // nothing to the purchase total unless the report is told to count services at their sale
        // price.
        const double service = shop.batch(delivery, 0, 0, 0, QDate(1999, 12, 31));

        // The operation is given warehouse A whatever its lines say. The service line leaves from
        // B, so the two can disagree, and the warehouse filter rows in sales_data() rely on that.
        auto sale = [&](const QDate& d, bool paid, int ttype2) {
            const double id = shop.oper(warehouse::Sale, d, 0, buyer, ttype2);
            s.exec(QStringLiteral("update oper set oplaceno = ?, prodavec = ?, idsklad2 = ? where id = ?"),
                   {paid ? 1 : 0, seller, a, id});
            return id;
        };
        // The sale price and its VAT rate are kept on the line, not on the batch, so one batch can
        // be sold at 100 and at 110.
        auto sold = [&](double batchId, double op, double to, double from, double kolvo, double cenap, const QDate& d) {
            const double l = shop.line(batchId, 4, to, from, kolvo, op, d);
            s.exec(QStringLiteral("update obrt2 set cenap = ?, ndsp = 20 where id = ?"), {cenap, l});
        };
        const double paid = sale(QDate(2024, 3, 5), true, 0);
        sold(batch, paid, 0, a, 2, 100, QDate(2024, 3, 5));
        const double unpaid = sale(QDate(2024, 3, 6), false, 0);
        sold(batch, unpaid, 0, a, 1, 110, QDate(2024, 3, 6));
        // the service leaves from B on its line, but the operation is A's
        const double l = shop.line(service, 4, 0, b, 1, unpaid, QDate(2024, 3, 6));
        s.exec(QStringLiteral("update obrt2 set cenap = 50, ndsp = 0 where id = ?"), {l});
        // A return is a sale operation with ttype2 of 1 and a negative quantity on its line. It
        // therefore lowers the sums by itself: −1 × 100, and −120 with VAT.
        const double back = sale(QDate(2024, 3, 7), true, 1);
        sold(batch, back, a, a, -1, 100, QDate(2024, 3, 7));
        // outside the period
        const double later = sale(QDate(2024, 4, 1), true, 0);
        sold(batch, later, 0, a, 1, 999, QDate(2024, 4, 1));
        s.PCommit();
        // The login state and the warehouse filter belong to the process, not to the fixture. They
        // are reset here so that a test does not inherit what another one set.
        login::state() = login::LoginState();
        login::state().level = 1;
        warehouse::SbrosFilter();
        ok = true;
    }
    // Gives the period alone and leaves the other fields at their defaults; the tests then change
    // just the filter they are about.
    ProdajInput input() const
    {
        ProdajInput in;
        in.from = QDate(2024, 3, 1);
        in.to = QDate(2024, 3, 31);
        return in;
    }
};

QList<QVariantMap> Shown(WorkTable& t)
{
    QList<QVariantMap> rows;
    QSqlQuery q = t.shown();
    while (q.next()) {
        QVariantMap m;
        // The value index is shifted by one because the query returns one column ahead of the
        // table's own fields. Without the shift each field would get its neighbour's value.
        for (int i = 0; i < t.fields().size(); ++i) m.insert(t.fields()[i].name, q.value(i + 1));
        rows << m;
    }
    return rows;
}

// Opens a produced workbook for reading cells by address. When it cannot be opened sh stays null,
// and num() returns a value that no expected sum equals. text() returns an empty string, which an
// expected empty cell would match, so the tests verify sh first.
struct Book {
    xlsx::Workbook wb;
    xlsx::Sheet* sh = nullptr;
    explicit Book(const QString& path)
    {
        if (wb.open(path)) sh = wb.sheet(1);
    }
    QString text(const QString& at) const { return sh ? sh->text(at) : QString(); }
    double num(const QString& at) const { return sh ? sh->number(at) : -999999; }
};

} // namespace

// The slots run in the order they are declared, and libreOfficeOpensThem() must stay last: it
// converts the workbooks that the earlier tests handed to keep().
class TestSalesReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(keep_.isValid()); }
    void sales_data();
    void sales();
    void filterText_data();
    void filterText();
    void salesWorkbook();
    void sellers_data();
    void sellers();
    void partyGoods_data();
    void partyGoods();
    void priceList_data();
    void priceList();
    void settlements_data();
    void settlements();
    void settlementsWorkbook();
    void libreOfficeOpensThem();

private:
    // Belongs to the test object and so outlives the working folder of each fixture, which is
    // deleted with the workbooks in it when its test returns.
    QTemporaryDir keep_;
    QStringList produced_;
    void keep(const QString& file, const QString& kind)
    {
        const QString to = keep_.filePath(kind + QStringLiteral(".xlsx"));
        // QFile::copy() does not overwrite, so an older file of the same kind has to go first. The
        // list still grows with each call, which is why the data-driven tests call keep() for one
        // data row only.
        QFile::remove(to);
        QVERIFY(QFile::copy(file, to));
        produced_ << to;
    }
};

// The data rows are made before a database exists, so they name a warehouse by this choice and
// sales() turns it into the real id.
enum Sklad { AnySklad, SkladA, SkladB };

void TestSalesReports::sales_data()
{
    QTest::addColumn<bool>("returns");
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("purchase");
    QTest::addColumn<int>("sklad");
    QTest::addColumn<QStringList>("kettleRows"); // quantity/purchase price/sale price of its level-2 rows
    QTest::addColumn<int>("lines");              // level-3 rows
    QTest::addColumn<double>("s1");              // totals
    QTest::addColumn<double>("sp1");
    QTest::addColumn<double>("sp2");
    QTest::addColumn<double>("dishesSp2");       // the kettle's group
    // Two kettles net for 2 × 100 + 110 − 100 = 210 give an average sale price of 105. The
    // detailed mode shows that one row per item.
    const QStringList avg{QStringLiteral("2/60/105")};
    // 2 × 100 + 110 − 100 = 210 for the kettle, 50 the service; VAT 20 % on the kettle only
    QTest::newRow("detailed, all") << false << true << 0 << 0 << int(AnySklad) << avg << 4 << 120.0 << 260.0 << 302.0 << 252.0;
    // Paid operations are the sale of two and the return of one: 2 − 1 = 1 kettle at 100, so 60 at
    // purchase price, 100 at sale price and 120 with VAT.
    QTest::newRow("paid") << false << true << 1 << 0 << int(AnySklad) << QStringList{QStringLiteral("1/60/100")} << 2
                          << 60.0 << 100.0 << 120.0 << 120.0;
    // The unpaid operation holds a kettle at 110 and the service at 50: 160 in all, and 132 + 50 =
    // 182 with VAT. The group of the kettle keeps the 132.
    QTest::newRow("unpaid") << false << true << 2 << 0 << int(AnySklad) << QStringList{QStringLiteral("1/60/110")} << 2
                            << 60.0 << 160.0 << 182.0 << 132.0;
    QTest::newRow("returns") << true << true << 0 << 0 << int(AnySklad) << QStringList{QStringLiteral("-1/60/100")} << 1
                             << -60.0 << -100.0 << -120.0 << -120.0;
    // The service has no purchase price, so in this mode its sale price stands in: 120 + 50 = 170.
    // The sale sums do not change.
    QTest::newRow("service at sale price") << false << true << 0 << 2 << int(AnySklad) << avg << 4 << 170.0 << 260.0
                                           << 302.0 << 252.0;
    // Without details the rows split by purchase and sale price. The pair 60/100 holds two sold
    // and one returned, which leaves 1, and the pair 60/110 holds 1. There are no level-3 rows.
    QTest::newRow("grouped: a row per price pair")
        << false << false << 0 << 0 << int(AnySklad) << QStringList{QStringLiteral("1/60/100"), QStringLiteral("1/60/110")}
        << 0 << 120.0 << 260.0 << 302.0 << 252.0;
    // Skipping the purchase price blanks it in the item rows, but the purchase total stays 120.
    QTest::newRow("grouped without purchase price")
        << false << false << 0 << 1 << int(AnySklad) << QStringList{QStringLiteral("1/0/100"), QStringLiteral("1/0/110")}
        << 0 << 120.0 << 260.0 << 302.0 << 252.0;
    QTest::newRow("warehouse A: goods by line, service by operation")
        << false << true << 0 << 0 << int(SkladA) << avg << 4 << 120.0 << 260.0 << 302.0 << 252.0;
    // The kettles left from A and the service's operation is A's, so nothing is selected. The
    // totals row remains with zeros, and −1 means that no row for the kettle's group was found.
    QTest::newRow("warehouse B: the service's own line does not count")
        << false << true << 0 << 0 << int(SkladB) << QStringList{} << 0 << 0.0 << 0.0 << 0.0 << -1.0;
}

void TestSalesReports::sales()
{
    QFETCH(bool, returns);
    QFETCH(bool, detailed);
    QFETCH(int, status);
    QFETCH(int, purchase);
    QFETCH(int, sklad);
    QFETCH(QStringList, kettleRows);
    QFETCH(int, lines);
    QFETCH(double, s1);
    QFETCH(double, sp1);
    QFETCH(double, sp2);
    QFETCH(double, dishesSp2);
    SalesShop f;
    QVERIFY(f.ok);
    ProdajInput in = f.input();
    in.returns = returns;
    in.detailed = detailed;
    in.status = PaidStatus(status);
    in.purchase = PurchasePrice(purchase);
    // An id of −1 turns the warehouse filter off.
    in.idsklad = sklad == SkladA ? f.a : sklad == SkladB ? f.b : -1;
    WorkTable t(QStringLiteral("tmpr326"));
    BuildRepProdaj(f.s, in, t);
    const QList<QVariantMap> rows = Shown(t);
    QVERIFY(!rows.isEmpty());
    // the tree order: the totals row first, each row at most one level below the one before
    QCOMPARE(rows[0].value(QStringLiteral("UROVEN")).toInt(), 0);
    // A level may drop by any number of steps but rise by one at most, so a detail row cannot
    // appear without its item, nor an item without its group. A second totals row would fail too,
    // because the level must be at least 1.
    for (int i = 1; i < rows.size(); ++i) {
        const int level = rows[i].value(QStringLiteral("UROVEN")).toInt();
        QVERIFY(level >= 1 && level <= rows[i - 1].value(QStringLiteral("UROVEN")).toInt() + 1);
    }
    QCOMPARE(rows[0].value(QStringLiteral("S1")).toDouble(), s1);
    QCOMPARE(rows[0].value(QStringLiteral("SP1")).toDouble(), sp1);
    QCOMPARE(rows[0].value(QStringLiteral("SP2")).toDouble(), sp2);
    // Checks that the VAT column is the difference between the two purchase sums, for instance 0 +
    // 0 = 0 when the filter selects nothing.
    QCOMPARE(rows[0].value(QStringLiteral("S2")).toDouble(),
             rows[0].value(QStringLiteral("S1")).toDouble() + rows[0].value(QStringLiteral("NDS")).toDouble());
    QStringList kettle;
    int detail = 0;
    // Starts below zero so that a missing group differs from a group whose sum is 0.
    double dishes = -1;
    for (const QVariantMap& r : rows) {
        const int level = r.value(QStringLiteral("UROVEN")).toInt();
        if (level == 3) ++detail;
        if (level == 1 && r.value(QStringLiteral("NAMEG")).toString().trimmed() == QStringLiteral("Посуда"))
            dishes = r.value(QStringLiteral("SP2")).toDouble();
        if (level == 2 && r.value(QStringLiteral("IDTOVAR")).toDouble() == f.kettle)
            kettle << QStringLiteral("%1/%2/%3").arg(r.value(QStringLiteral("KOLVO")).toDouble())
                          .arg(r.value(QStringLiteral("CENA")).toDouble())
                          .arg(r.value(QStringLiteral("CENAP")).toDouble());
    }
    QCOMPARE(kettle, kettleRows);
    QCOMPARE(detail, lines);
    QCOMPARE(dishes, dishesSp2);
}

void TestSalesReports::filterText_data()
{
    QTest::addColumn<QString>("goods");
    QTest::addColumn<QString>("oplata");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("seller");
    QTest::addColumn<QString>("sklad");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing") << "" << "" << 0 << "" << "" << "";
    // Dropping the comma leaves the space that followed it, so the text begins with a space.
    // Callers that put it into a cell get it as it is.
    QTest::newRow("only a payment kind: the comma dropped") << "" << "Наличные" << 0 << "" << "" << " опл: Наличные";
    QTest::newRow("all of them") << "Группа: Посуда" << "Карта" << 2 << "петров иван" << "Склад А"
                                 << "Группа: Посуда, опл: Карта, Не оплачено, петров иван, Склад А";
    QTest::newRow("status alone") << "" << "" << 1 << "" << "" << " Оплачено";
}

void TestSalesReports::filterText()
{
    QFETCH(QString, goods);
    QFETCH(QString, oplata);
    QFETCH(int, status);
    QFETCH(QString, seller);
    QFETCH(QString, sklad);
    QFETCH(QString, expected);
    QCOMPARE(ProdajFilterText(goods, oplata, PaidStatus(status), seller, sklad), expected);
}

// Builds one table and writes it as two workbooks, the tree and the flat list, then builds it
// again in grouped mode. The expected rows follow the tree: totals in 5, a group in 6, the kettle
// in 7 with its operations in 8 to 10, then the other group from 11.
void TestSalesReports::salesWorkbook()
{
    SalesShop f;
    QVERIFY(f.ok);
    ProdajInput in = f.input();
    WorkTable t(QStringLiteral("tmpr326"));
    BuildRepProdaj(f.s, in, t);
    QString file;
    Result r = ExcelRepProdaj(t, in, QStringLiteral("Группа: Посуда"), &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    {
        Book b(file);
        QVERIFY(b.sh);
        QCOMPARE(b.text(QStringLiteral("A1")), QStringLiteral("Отчет по продажам за 01.03.2024 - 31.03.2024"));
        QCOMPARE(b.text(QStringLiteral("A2")), QStringLiteral("Группа: Посуда"));
        QCOMPARE(b.text(QStringLiteral("A3")), QStringLiteral("Группа / Покупатель / Продавец"));
        QCOMPARE(b.num(QStringLiteral("K5")), 260.0); // totals
        QCOMPARE(b.num(QStringLiteral("M5")), 302.0);
        QCOMPARE(b.text(QStringLiteral("A6")), QStringLiteral("Посуда"));
        QCOMPARE(b.text(QStringLiteral("B7")), QStringLiteral("Чайник\n 4600000000011 K-1"));
        QCOMPARE(b.text(QStringLiteral("E7")), QStringLiteral("2"));
        QCOMPARE(b.num(QStringLiteral("F7")), 60.0);
        QCOMPARE(b.num(QStringLiteral("J7")), 105.0); // the average sale price
        QCOMPARE(b.num(QStringLiteral("K7")), 210.0);
        // VAT on the kettle's net sales: 20 % of 210 is 42.
        QCOMPARE(b.num(QStringLiteral("L7")), 42.0);
        QCOMPARE(b.text(QStringLiteral("A8")), QStringLiteral("ООО Ромашка\nпетров иван"));
        QCOMPARE(b.text(QStringLiteral("B8")), QStringLiteral("Склад А"));
        QCOMPARE(b.num(QStringLiteral("M8")), 240.0);
        QCOMPARE(b.num(QStringLiteral("M9")), 132.0);
        QCOMPARE(b.text(QStringLiteral("E10")), QStringLiteral("-1"));
        QCOMPARE(b.num(QStringLiteral("K10")), -100.0);
        QCOMPARE(b.text(QStringLiteral("A11")), QStringLiteral("Прочее"));
        QCOMPARE(b.num(QStringLiteral("K13")), 50.0);
        QVERIFY(!b.sh->isColumnHidden(3));
        QVERIFY(!b.sh->isColumnHidden(6));
    }
    keep(file, QStringLiteral("prodaj"));

    QString list;
    // The list has no tree: its lines run by date and then by name from row 5, and the sums follow
    // in row 9, below the four lines.
    r = ExcelRepProdajList(t, in, QString(), QStringLiteral("Продажа"), &list);
    QVERIFY2(r.ok, qPrintable(r.message));
    {
        Book b(list);
        QVERIFY(b.sh);
        QCOMPARE(b.text(QStringLiteral("A3")), QStringLiteral("Склад"));
        QCOMPARE(b.text(QStringLiteral("B5")), QStringLiteral("Продажа Чайник"));
        QCOMPARE(b.text(QStringLiteral("D5")), QStringLiteral("ПН-7"));
        QCOMPARE(b.text(QStringLiteral("B6")), QStringLiteral("Продажа Доставка")); // same day, by name
        // The list shows the warehouse of the line itself, B for the service, although the
        // warehouse filter goes by the operation, which is A's.
        QCOMPARE(b.text(QStringLiteral("A6")), QStringLiteral("Склад Б"));
        QCOMPARE(b.num(QStringLiteral("O7")), 132.0);
        QCOMPARE(b.num(QStringLiteral("M8")), -100.0);
        QCOMPARE(b.num(QStringLiteral("M9")), 260.0); // sums under the list
        QCOMPARE(b.num(QStringLiteral("O9")), 302.0);
        QCOMPARE(b.num(QStringLiteral("I9")), 120.0);
    }
    keep(list, QStringLiteral("prodaj2"));

    // grouped, without purchase prices: the date and purchase columns hidden
    in.detailed = false;
    in.purchase = PurchasePrice::Skip;
    // The same table object is built a second time, so the new rows must replace the old ones. The
    // first kettle row then shows 100 in J7 and the second 110 in J8, where the average 105 stood
    // before.
    BuildRepProdaj(f.s, in, t);
    r = ExcelRepProdaj(t, in, QString(), &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    Book b(file);
    QVERIFY(b.sh);
    QVERIFY(b.sh->isColumnHidden(3));
    for (int c = 6; c <= 9; ++c) QVERIFY(b.sh->isColumnHidden(c));
    QCOMPARE(b.num(QStringLiteral("J7")), 100.0);
    QCOMPARE(b.num(QStringLiteral("J8")), 110.0);
    QCOMPARE(b.text(QStringLiteral("A3")), QStringLiteral("Группа товаров / услуг"));

    // Excel before the table is built: nothing written
    WorkTable none(QStringLiteral("tmpr326"));
    QString nothing;
    QVERIFY(ExcelRepProdaj(none, in, QString(), &nothing).ok);
    QVERIFY(nothing.isEmpty());
}

// The amounts include VAT. The first seller has 2 × 120 − 120 = 120, the second 132 for the kettle
// and 50 for the service without VAT, which together make 302.
void TestSalesReports::sellers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("expected"); // name: amount, the totals row first
    // Петров: 240 paid − 120 returned; Сидорова: 132 + the service 50, unpaid
    QTest::newRow("all") << 0 << QStringList{"Итого: 302", "ПЕТРОВ ИВАН: 120", "СИДОРОВА АННА: 182"};
    QTest::newRow("paid") << 1 << QStringList{"Итого: 120", "ПЕТРОВ ИВАН: 120"};
    QTest::newRow("unpaid") << 2 << QStringList{"Итого: 182", "СИДОРОВА АННА: 182"};
}

void TestSalesReports::sellers()
{
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    SalesShop f;
    QVERIFY(f.ok);
    const double second = f.s.GenId(QStringLiteral("deti"));
    f.s.exec(QStringLiteral("insert into kart (id, fam, im, fio2) values (?, ?, ?, ?)"),
             {second, QStringLiteral("Сидорова"), QStringLiteral("Анна"), QStringLiteral("СИДОРОВА АННА")});
    // The price of 110 identifies the unpaid operation. The seller is stored on the operation, so
    // the service sold in it moves to the second seller as well.
    f.s.exec(QStringLiteral("update oper set prodavec = ? where id in (select idoper from obrt2 where cenap = 110)"), {second});
    f.s.PCommit();
    ProdavecInput in;
    in.from = QDate(2024, 3, 1);
    in.to = QDate(2024, 3, 31);
    in.status = PaidStatus(status);
    WorkTable t(QStringLiteral("tmpr836"));
    BuildRepProdavec(f.s, in, t);
    QStringList seen;
    for (const QVariantMap& r : Shown(t))
        seen << r.value(QStringLiteral("FIO2")).toString().trimmed() + QStringLiteral(": ")
                    + QString::number(r.value(QStringLiteral("S2")).toDouble());
    QCOMPARE(seen, expected);
    QString file;
    const Result r = ExcelRepProdavec(t, in, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    Book b(file);
    QVERIFY(b.sh);
    QCOMPARE(b.text(QStringLiteral("A1")), QStringLiteral("Отчет по Продавцам за 01.03.2024 - 31.03.2024"));
    QCOMPARE(b.text(QStringLiteral("A2")), QStringLiteral("Статус оплаты: ") + PaidStatusText(PaidStatus(status)));
    QCOMPARE(b.text(QStringLiteral("A5")), QStringLiteral("Итого"));
    QCOMPARE(b.num(QStringLiteral("B5")), expected.first().section(QStringLiteral(": "), 1).toDouble());
    // The totals stand in row 5, so the last of n rows is in row 4 + n. With the three rows of the
    // first case that is A7.
    QCOMPARE(b.text(QStringLiteral("A%1").arg(4 + expected.size())), expected.last().section(QStringLiteral(": "), 0, 0));
    // One status is enough for the LibreOffice test, and the unfiltered one is kept because that
    // test looks for 182.00 in B7.
    if (status == 0) keep(file, QStringLiteral("prodavec"));
}

// Level 0 is the totals row, 1 a counterparty, 2 an operation and 3 an item. The first case reads
// 2, 3 for the paid sale, 2, 3, 3 for the unpaid one with its kettle and service, and 2, 3 for the
// return.
void TestSalesReports::partyGoods_data()
{
    QTest::addColumn<bool>("buyers");
    QTest::addColumn<bool>("items");
    QTest::addColumn<bool>("supplierSet"); // the receipt names its supplier
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<double>("s1");
    QTest::addColumn<double>("s2");
    // three sales to one buyer: 2 × 100 (+20 %), 1 × 110 (+20 %) and the service 50, a return of 1 × 100
    QTest::newRow("buyers with items") << true << true << false << QList<int>{0, 1, 2, 3, 2, 3, 3, 2, 3} << 260.0 << 302.0;
    QTest::newRow("buyers without items") << true << false << false << QList<int>{0, 1, 2, 2, 2} << 260.0 << 302.0;
    // The supplier side counts receipts at purchase price: 10 × 60 = 600, and 720 with 20 % VAT.
    QTest::newRow("suppliers") << false << true << true << QList<int>{0, 1, 2, 3} << 600.0 << 720.0;
    QTest::newRow("a receipt without a supplier is nobody's") << false << true << false << QList<int>{0} << 0.0 << 0.0;
}

void TestSalesReports::partyGoods()
{
    QFETCH(bool, buyers);
    QFETCH(bool, items);
    QFETCH(bool, supplierSet);
    QFETCH(QList<int>, levels);
    QFETCH(double, s1);
    QFETCH(double, s2);
    SalesShop f;
    QVERIFY(f.ok);
    if (supplierSet) {
        // The fixture's receipt has no supplier. Here the buyer takes that part too, so one
        // counterparty serves both directions, and the number and note get values that can be
        // found in the workbook.
        f.s.exec(QStringLiteral("update oper set idpost = ?, numdok = 'ПН-7', note = 'первая партия' where ttype = 1"), {f.buyer});
        f.s.PCommit();
    }
    PartyGoodsInput in;
    in.buyers = buyers;
    in.items = items;
    in.from = QDate(2024, 3, 1);
    in.to = QDate(2024, 3, 31);
    WorkTable t(buyers ? QStringLiteral("tmpr695") : QStringLiteral("tmpr857"));
    BuildPartyGoods(f.s, in, t);
    const QList<QVariantMap> rows = Shown(t);
    QList<int> seen;
    for (const QVariantMap& r : rows) seen << r.value(QStringLiteral("UROVEN")).toInt();
    QCOMPARE(seen, levels);
    QCOMPARE(rows[0].value(QStringLiteral("S1")).toDouble(), s1);
    QCOMPARE(rows[0].value(QStringLiteral("S2")).toDouble(), s2);
    // With a single counterparty its row must carry the whole total. The check is skipped when the
    // totals row stands alone.
    if (rows.size() > 1) QCOMPARE(rows[1].value(QStringLiteral("S2")).toDouble(), s2); // one counterparty
    QString file;
    const Result r = ExcelPartyGoods(t, in, QStringLiteral("Группа: Посуда"), &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    Book b(file);
    QVERIFY(b.sh);
    QCOMPARE(b.text(QStringLiteral("A1")), (buyers ? QStringLiteral("Отчет по Покупателям за ") : QStringLiteral("Отчет по Поставщикам за "))
                                               + QStringLiteral("01.03.2024 - 31.03.2024"));
    QCOMPARE(b.text(QStringLiteral("A3")), buyers ? QStringLiteral("Покупатель / Примечание к операции")
                                                  : QStringLiteral("Поставщик / Примечание к операции"));
    QCOMPARE(b.num(QStringLiteral("I5")), s2);
    if (supplierSet) {
        QCOMPARE(b.text(QStringLiteral("A6")), QStringLiteral("ООО Ромашка"));
        QCOMPARE(b.text(QStringLiteral("A7")), QStringLiteral("первая партия"));
        QCOMPARE(b.text(QStringLiteral("C7")), QStringLiteral("ПН-7"));
        QCOMPARE(b.text(QStringLiteral("D8")), QStringLiteral("Чайник\nПосуда 4600000000011 K-1"));
        QCOMPARE(b.num(QStringLiteral("E8")), 60.0);
        QCOMPARE(b.text(QStringLiteral("F8")), QStringLiteral("10 шт."));
        // VAT on the whole line and not on one piece: 20 % of 600.
        QCOMPARE(b.num(QStringLiteral("H8")), 120.0);
        keep(file, QStringLiteral("post"));
    }
}

// A group row goes by the item kind and the listed mark but not by the price filter. In the first
// case the second group is shown with no items under it, because its service costs 0.00; when only
// unlisted items are asked for, it is gone.
void TestSalesReports::priceList_data()
{
    QTest::addColumn<int>("price");
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("priced, listed") << 0 << 0 << 0
                                    << QStringList{"Посуда", "Кружка 33.33 20 40", "Чайник 150 20 180", "Прочее"};
    QTest::newRow("price 0.00 only") << 2 << 0 << 0 << QStringList{"Посуда", "Прочее", "Доставка 0 0 0"};
    QTest::newRow("services") << 1 << 0 << 2 << QStringList{"Прочее", "Доставка 0 0 0"};
    QTest::newRow("everything") << 1 << 1 << 0
                                << QStringList{"Посуда", "Кружка 33.33 20 40", "Скрытый 10 0 10", "Чайник 150 20 180",
                                               "Прочее", "Доставка 0 0 0"};
    QTest::newRow("not listed only") << 3 << 2 << 0 << QStringList{"Посуда", "Скрытый 10 0 10"};
}

void TestSalesReports::priceList()
{
    QFETCH(int, price);
    QFETCH(int, listed);
    QFETCH(int, kind);
    QFETCH(QStringList, expected);
    SalesShop f;
    QVERIFY(f.ok);
    Shop shop(f.s);
    // The fixture does not keep the group's id, so it is read back from the kettle. The new items
    // then fall under the same group and show the order by name.
    const double dishes = db::Num(f.s.scalar(QStringLiteral("select idgruppa from tovar where id = ?"), {f.kettle}));
    f.s.exec(QStringLiteral("update tovar set cenar = 150, stnds = 20 where id = ?"), {f.kettle});
    const double mug = shop.tovar(QStringLiteral("Кружка"), 0, dishes);
    f.s.exec(QStringLiteral("update tovar set cenar = 33.33, stnds = 20 where id = ?"), {mug}); // VAT 6.666 → 6.67
    const double hidden = shop.tovar(QStringLiteral("Скрытый"), 0, dishes);
    // The mark price = 1 takes the item off the list. It appears in the cases that ask for
    // everything or for unlisted items, and is missing from the others.
    f.s.exec(QStringLiteral("update tovar set cenar = 10, stnds = 0, price = 1 where id = ?"), {hidden});
    f.s.PCommit();
    PraisInput in;
    in.price = price;
    in.listed = listed;
    in.kind = kind;
    WorkTable t(QStringLiteral("tmpr856"));
    BuildPrais(f.s, in, t);
    QStringList seen;
    for (const QVariantMap& r : Shown(t)) {
        if (r.value(QStringLiteral("UROVEN")).toInt() == 1) {
            seen << r.value(QStringLiteral("NAMEG")).toString().trimmed();
            // Group rows carry a name but no prices, so they are compared by the name alone.
            continue;
        }
        seen << QStringLiteral("%1 %2 %3 %4").arg(r.value(QStringLiteral("NAMET")).toString().trimmed())
                    .arg(r.value(QStringLiteral("CENAP")).toDouble())
                    .arg(r.value(QStringLiteral("NDSP")).toDouble())
                    .arg(r.value(QStringLiteral("SP2")).toDouble());
    }
    QCOMPARE(seen, expected);
    // The cells below are those of the priced and listed case. Returning here also makes keep()
    // run once, which the count of produced workbooks depends on.
    if (price != 0 || listed != 0) return;
    QString file;
    const Result r = ExcelPrais(t, QStringLiteral("Группа: Посуда"), &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    Book b(file);
    QVERIFY(b.sh);
    QCOMPARE(b.text(QStringLiteral("A1")), QStringLiteral("Прайс-лист"));
    QCOMPARE(b.text(QStringLiteral("A5")), QStringLiteral("Посуда"));
    QCOMPARE(b.text(QStringLiteral("E6")), QStringLiteral("20%"));
    // The price with rounded VAT: 33.33 + 6.67 = 40.00. The mug is in row 6, ahead of the kettle,
    // by name.
    QCOMPARE(b.num(QStringLiteral("F6")), 40.0);
    QCOMPARE(b.text(QStringLiteral("B7")), QStringLiteral("Чайник\n4600000000011 K-1"));
    QCOMPARE(b.text(QStringLiteral("A8")), QStringLiteral("Прочее"));
    keep(file, QStringLiteral("prais"));
}

namespace {

// Settlements: a counterparty whose name sorts before the totals text, with
// receipts, sales, a return and payments of two kinds before, in and after
// March 2024; one with no movement in March and a zero opening balance; and
// documents and payments without a counterparty.
struct SettlementShop {
    // The members follow the same order as in SalesShop: the session is declared after the working
    // folder and so closes before the folder is deleted.
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("settle")};
    bool ok = false;
    double p = 0, q = 0, cash = 0, card = 0;

    SettlementShop()
    {
        const QString t = serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded");
        if (!openTarget(s, wd.dbFile(), t).ok) return;
        QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        QDir(wd.path()).mkpath(QStringLiteral("TMP_XLS"));
        const QDir forms(QStringLiteral(TSK_FORMS_DIR));
        for (const QString& f : forms.entryList({QStringLiteral("*.xlsx")}, QDir::Files))
            QFile::copy(forms.filePath(f), QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/") + f));
        Shop shop(s);
        p = shop.post(QStringLiteral("\"Ромашка\" ООО"));
        q = shop.post(QStringLiteral("АО Василек"));
        cash = kind(QStringLiteral("Наличные"));
        card = kind(QStringLiteral("Карта"));
        // before the period: goods 1000 − 300, payments −500 (cash) + 100 (card)
        shop.oper(warehouse::Receipt, QDate(2024, 2, 10), 1000, p);
        shop.oper(warehouse::Sale, QDate(2024, 2, 15), 300, p);
        // The type 2 is money paid out and 1 money received. With goods of 700 received on
        // balance, these two leave 700 − 500 + 100 = 300 owed by us when March begins.
        pay(QDate(2024, 2, 20), 2, 500, p, cash);
        pay(QDate(2024, 2, 25), 1, 100, p, card);
        // in the period
        shop.oper(warehouse::Receipt, QDate(2024, 3, 5), 200, p, 0, QStringLiteral("счет 12"));
        shop.oper(warehouse::Sale, QDate(2024, 3, 10), 900, p);
        // A return from the buyer is a sale with a negative sum, so the period's sales come to 900
        // − 100 = 800 without special handling.
        shop.oper(warehouse::Sale, QDate(2024, 3, 12), -100, p, 1);
        pay(QDate(2024, 3, 15), 2, 250, p, cash);
        // The last day of the period, to check that the end date itself is included. The records
        // of 1 April test the other side of that border.
        pay(QDate(2024, 3, 31), 1, 300, p, cash);
        // after it
        shop.oper(warehouse::Receipt, QDate(2024, 4, 1), 999, p);
        pay(QDate(2024, 4, 1), 1, 999, p, cash);
        // settled before the period, nothing in it
        shop.oper(warehouse::Receipt, QDate(2024, 2, 1), 100, q);
        pay(QDate(2024, 2, 2), 2, 100, q, cash);
        // no counterparty
        shop.oper(warehouse::Receipt, QDate(2024, 3, 3), 50, 0);
        pay(QDate(2024, 3, 3), 1, 70, 0, cash);
        s.PCommit();
        login::state() = login::LoginState();
        login::state().level = 1;
        ok = true;
    }
    double kind(const QString& name)
    {
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into oplata (id, name, name2) values (?, ?, ?)"), {id, name, db::UpperTwin(name)});
        return id;
    }
    // The sum is passed as a positive number in both directions; the type alone decides its sign
    // in the balances.
    void pay(const QDate& d, int ttype, double summa, double idpost, double oplata)
    {
        s.exec(QStringLiteral("insert into oboplata (id, dat, ttype, summa, idpost, oplata) values (?, ?, ?, ?, ?, ?)"),
               {s.GenId(QStringLiteral("deti")), d, ttype, summa, idpost, oplata});
    }
    OplataInput input() const
    {
        OplataInput in;
        in.from = QDate(2024, 3, 1);
        in.to = QDate(2024, 3, 31);
        return in;
    }
};

} // namespace

void TestSalesReports::settlements_data()
{
    QTest::addColumn<int>("who"); // 0 every counterparty, 1 the first, 2 the settled one
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<int>("rows");
    QTest::newRow("all, detailed") << 0 << true << 7;  // totals, the counterparty, 3 documents, 2 payments
    QTest::newRow("all, grouped") << 0 << false << 2;
    QTest::newRow("one counterparty") << 1 << true << 7;
    QTest::newRow("settled before the period") << 2 << true << 1; // the totals row alone
}

void TestSalesReports::settlements()
{
    QFETCH(int, who);
    QFETCH(bool, detailed);
    QFETCH(int, rows);
    SettlementShop f;
    QVERIFY(f.ok);
    OplataInput in = f.input();
    // An id of 0 asks for all counterparties.
    in.idpost = who == 1 ? f.p : who == 2 ? f.q : 0;
    in.detailed = detailed;
    WorkTable t(QStringLiteral("tmpr145"));
    BuildRepOplata(f.s, in, t);
    const QList<QVariantMap> shown = Shown(t);
    QCOMPARE(shown.size(), rows);
    // the totals row first by its level, though the name sorts before its text
    QCOMPARE(shown[0].value(QStringLiteral("UROVEN")).toInt(), 0);
    // Covers the totals row too, which must carry a nonzero id of its own. A zero would mean that
    // records without a counterparty came through.
    for (const QVariantMap& r : shown) QVERIFY(r.value(QStringLiteral("IDPOST")).toDouble() != 0);
    // The settled counterparty leaves the totals row alone, so there is no shown[1] to read below.
    if (who == 2) return;
    const QVariantMap p = shown[1];
    QCOMPARE(p.value(QStringLiteral("IDPOST")).toDouble(), f.p);
    auto v = [&p](const char* field) { return p.value(QString::fromLatin1(field)).toDouble(); };
    // our debt at the start: goods 700, payments −400; its debt at the end: 250
    QCOMPARE(v("OW1"), 300.0);
    QCOMPARE(v("OW2"), 0.0);
    QCOMPARE(v("PLUS"), 200.0);
    QCOMPARE(v("MINUS"), 800.0); // a sale of 900 and a return of 100
    QCOMPARE(v("OPLATA1"), 300.0);
    QCOMPARE(v("OPLATA2"), 250.0);
    QCOMPARE(v("OI1"), 0.0);
    // Traced from the opening debt: 300 + 200 received − 800 sold + 300 paid to us − 250 paid by
    // us = −250. A negative balance goes to the counterparty's debt column, and the other column
    // of the pair stays 0.
    QCOMPARE(v("OI2"), 250.0);
    // the payments' part of the balances is what the payments journal shows, kind by kind
    common::Kopecks opening, closing;
    // The journal is asked for each payment kind separately and the answers are added up. Cash
    // opens at −500 and card at 100, which gives −400; at the end they are −450 and 100.
    for (double kind : {f.cash, f.card}) {
        operations::PaymentFilter pf;
        pf.oplata = kind;
        pf.idpost = f.p;
        pf.dateOn = true;
        pf.from = in.from;
        pf.to = in.to;
        const operations::PaymentFigures j = operations::PaymentTotals(f.s, pf);
        opening += j.opening;
        closing += j.closing;
    }
    QCOMPARE(opening.amount(), -400.0);
    QCOMPARE((v("OW1") - v("OW2")) - 700.0, opening.amount());
    // Taking the goods part, 700 + 200 − 800 = 100, out of the closing balance of −250 leaves
    // −350, the same as the journal's −450 + 100.
    QCOMPARE((v("OI1") - v("OI2")) - (700.0 + 200.0 - 800.0), closing.amount());
    QCOMPARE(shown[0].value(QStringLiteral("OI2")).toDouble(), 250.0);
    if (detailed) {
        QStringList names;
        // The first two rows are the totals and the counterparty, so the details start at index 2.
        for (int i = 2; i < shown.size(); ++i) names << shown[i].value(QStringLiteral("NAMEP")).toString().trimmed();
        QCOMPARE(names, (QStringList{QStringLiteral("Поступление товара, 05.03.2024"), QStringLiteral("Продажа, 10.03.2024"),
                                     QStringLiteral("Возврат от покупателя, 12.03.2024"),
                                     QStringLiteral("Оплата расход Наличные, 15.03.2024"),
                                     QStringLiteral("Оплата приход Наличные, 31.03.2024")}));
        // Index 4 is the return, the third document. Its row keeps the minus sign, which is how
        // the 800 above comes about.
        QCOMPARE(shown[4].value(QStringLiteral("MINUS")).toDouble(), -100.0);
    }
}

// Covers the detailed workbook and then the grouped one from the same built table. The rows are
// the totals in 5, the counterparty in 6, three documents in 7 to 9 and the payments from 10.
void TestSalesReports::settlementsWorkbook()
{
    SettlementShop f;
    QVERIFY(f.ok);
    OplataInput in = f.input();
    WorkTable t(QStringLiteral("tmpr145"));
    BuildRepOplata(f.s, in, t);
    QString file;
    Result r = ExcelRepOplata(t, in, true, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    {
        Book b(file);
        QVERIFY(b.sh);
        QCOMPARE(b.text(QStringLiteral("A1")), QStringLiteral("Расчеты с Контрагентами за период 01.03.2024 - 31.03.2024"));
        QCOMPARE(b.text(QStringLiteral("C3")), QStringLiteral("Задолженность Контрагента на начало периода"));
        QCOMPARE(b.text(QStringLiteral("A5")), QStringLiteral(". Итого"));
        QCOMPARE(b.text(QStringLiteral("A6")), QStringLiteral("\"Ромашка\" ООО"));
        QCOMPARE(b.num(QStringLiteral("D6")), 300.0);
        QCOMPARE(b.text(QStringLiteral("C6")), QString()); // 0.00: left empty
        QCOMPARE(b.num(QStringLiteral("I6")), 250.0);
        QCOMPARE(b.text(QStringLiteral("B7")), QStringLiteral("счет 12"));
        QCOMPARE(b.num(QStringLiteral("E7")), 200.0);
        QCOMPARE(b.num(QStringLiteral("H10")), 250.0);
        QVERIFY(!b.sh->isColumnHidden(2));
    }
    keep(file, QStringLiteral("oplata"));
    in.detailed = false;
    // Switches the built table to the grouped view without building it again. The flag has to be
    // changed in the input first, since both this call and the export read it.
    ShowRepOplata(in, t);
    r = ExcelRepOplata(t, in, true, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    Book b(file);
    QVERIFY(b.sh);
    QVERIFY(b.sh->isColumnHidden(2));
    QCOMPARE(b.text(QStringLiteral("A7")), QString()); // no detail rows
}

// Reads the workbooks with a program that shares no code with the writer, by converting them to
// CSV. It is skipped where LibreOffice is not installed.
void TestSalesReports::libreOfficeOpensThem()
{
    QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty()) QSKIP("LibreOffice (soffice) is not installed");
    // One workbook for each keep() call that the earlier tests reach. When this test is run by
    // itself, or after one of them failed early, the count is lower and the test stops here.
    QCOMPARE(produced_.size(), 6);
    const QString out = keep_.filePath(QStringLiteral("csv"));
    // A separate home and profile keep the run away from the user's settings and from a
    // LibreOffice that is already open, which could otherwise take over the request.
    const QString home = keep_.filePath(QStringLiteral("home"));
    QDir().mkpath(out);
    QDir().mkpath(home);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    p.setProcessEnvironment(env);
    const QStringList args{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                           QStringLiteral("-env:UserInstallation=file://") + home + QStringLiteral("/profile"),
                           QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false"),
                           QStringLiteral("--outdir"), out};
    // One process converts all the files. The wait is limited to five minutes, so a converter that
    // hangs makes the test fail instead of blocking the whole run.
    p.start(office, args + produced_);
    QVERIFY(p.waitForFinished(300000));
    auto rows = [&](const char* kind) {
        QFile csv(QDir(out).filePath(QString::fromLatin1(kind) + QStringLiteral(".csv")));
        // A file that was not converted gives an empty table. Each lookup in it then returns an
        // empty string, and the comparison fails with the expected text in its message.
        if (!csv.open(QIODevice::ReadOnly)) return QList<QStringList>();
        return ParseCsv(QString::fromUtf8(csv.readAll()));
    };
    auto at = [](const QList<QStringList>& t, const QString& cell) {
        xlsx::CellRef ref;
        // Cell addresses count from 1 and the lists from 0. The row is checked here, while value()
        // covers a column beyond the end of a short line.
        if (!xlsx::ParseCell(cell, &ref) || ref.row > t.size()) return QString();
        return t[ref.row - 1].value(ref.col - 1);
    };
    const auto sales = rows("prodaj");
    // The CSV holds the cells as they are displayed, so the two decimals and the day.month.year
    // dates also show that the number formats reached the file.
    QCOMPARE(at(sales, QStringLiteral("M5")), QStringLiteral("302.00"));
    QCOMPARE(at(sales, QStringLiteral("C8")), QStringLiteral("05.03.2024"));
    QCOMPARE(at(sales, QStringLiteral("K10")), QStringLiteral("-100.00"));
    const auto list = rows("prodaj2");
    QCOMPARE(at(list, QStringLiteral("B5")), QStringLiteral("Продажа Чайник"));
    QCOMPARE(at(list, QStringLiteral("O9")), QStringLiteral("302.00"));
    const auto sellers = rows("prodavec");
    QCOMPARE(at(sellers, QStringLiteral("B7")), QStringLiteral("182.00"));
    const auto post = rows("post");
    QCOMPARE(at(post, QStringLiteral("I8")), QStringLiteral("720.00"));
    const auto prais = rows("prais");
    QCOMPARE(at(prais, QStringLiteral("F7")), QStringLiteral("180.00"));
    const auto oplata = rows("oplata");
    QCOMPARE(at(oplata, QStringLiteral("D6")), QStringLiteral("300.00"));
    QCOMPARE(at(oplata, QStringLiteral("I6")), QStringLiteral("250.00"));
}

QTEST_GUILESS_MAIN(TestSalesReports)
#include "test_sales_reports.moc"
