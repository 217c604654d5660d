// The rules of sales and returns, through the routines the sale window calls:
// amounts, the allocation over batches, stock checks, returns, numbers, and
// what a read-only level or bad input leaves behind (nothing).

#include "tests/operations/op_fixture.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/payments.h"
#include "warehouse/sales/sale.h"

#include <QTest>

using namespace testing;
using namespace sales;

namespace {

// A shop with one batch of tea: 5 in warehouse A (person 0) and 4 with the
// person `mol` in warehouse B; and an empty sale.
struct SaleShop : OpShop {
    // Ids of the rows the constructor makes. They stay 0 when the base fixture did not come up, so
    // a test checks `ok` before using them.
    double batch = 0, sale = 0, service = 0;
    // Fills the database in dependency order: receipt, batch, the batch's two lines, then the
    // service card and the sale. `ok` is dropped at the start and set again after the last step,
    // so true means that the whole shop is there.
    SaleShop()
    {
        if (!ok) return;
        ok = false;
        Shop shop(s);
        const double r = shop.oper(warehouse::Receipt, QDate(2024, 1, 10), 0, sup);
        // The batch quantity of 9 matches the two receipt lines below, 5 and 4.
        batch = shop.batch(tea, r, 9, 100, QDate(2024, 1, 10), sup);
        shop.line(batch, warehouse::Receipt, a, 0, 5, r, QDate(2024, 1, 10));
        shop.line(batch, warehouse::Receipt, b, 0, 4, r, QDate(2024, 1, 11), mol);
        service = shop.tovar(QStringLiteral("Доставка"), 1, 0, QStringLiteral("D1"), {}, 500);
        sale = shop.oper(warehouse::Sale, QDate::currentDate());
        // The lines above were inserted by the fixture's helper, so the remainder kept in `foi`
        // has to be brought in step before a test reads it.
        warehouse::SetOi(s, batch);
        ok = true;
    }
    // The default item costs 150 plus 20 % VAT, that is 180 a unit. The totals in the tests follow
    // from it: 6 units make 1080 and 2 returned units make -360.
    SaleItem teaItem(double cenar = 150, double stnds = 20)
    {
        return SaleItem{tea, QStringLiteral("Чай зеленый"), QStringLiteral("шт."), cenar, stnds};
    }
    // Stock of the batch for one warehouse and one person. The person defaults to 0, so the 4
    // units in B show up only when `mol` is passed as well.
    double held(double idsklad, double idmol = 0) { return HeldQuantity(s, batch, idsklad, idmol); }
    int count(const QString& sql, const QVariantList& p = {}) { return s.scalar(sql, p).toInt(); }
    // The remainder as stored, looked up by batch and warehouse with no person. Tests compare it
    // with `held` to see that the stored figure follows the lines.
    double foi(double idsklad)
    {
        return num(QStringLiteral("select oi from foi where idobrt = ? and idsklad = ?"), {batch, idsklad});
    }
};

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in `_data` supplies the rows for
// the slot of the same name. Tests that need the database build their own `SaleShop`, so lines and
// counters are not handed on from one to the next.
class TestSale : public QObject {
    Q_OBJECT
private slots:
    void amountsRoundPerLine();
    void allocationWalksRowsInOrder_data();
    void allocationWalksRowsInOrder();
    void linesNeverTakeMoreThanHeld();
    void allocatedLinesGoInWholeOrNotAtAll();
    void returnsAreBoundedBySoldMinusReturned();
    void returnedSaleLineStays();
    void servicesKeepWarehouseZero();
    void unreceivedGoodsGoNegativeUntilReceived();
    void numbersAreDrawnOnceAndKept();
    void readOnlyLevelWritesNothing();
    void badInputIsRefused_data();
    void badInputIsRefused();
    void buyerDeletedMeanwhileIsRefused();
};

// Pins where rounding happens. VAT is taken on the line's cost, 1.05 × 10 % = 0.105, and rounded
// half up to 0.11; the total is the sum of the two rounded amounts.
void TestSale::amountsRoundPerLine()
{
    SaleShop f;
    QVERIFY(f.ok);
    // 3 × 0.35 at 10 %: 1.05 without VAT, 0.11 VAT, 1.16 in all
    QVERIFY(AddGoodsLine(f.s, f.sale, {f.batch, f.a, 0}, f.teaItem(0.35, 10), 3, QDate::currentDate()).ok);
    SaleTotals t = ComputeSaleTotals(f.s, f.sale);
    QCOMPARE(t.cost.amount(), 1.05);
    QCOMPARE(t.vat.amount(), 0.11);
    QCOMPARE(t.total.amount(), 1.16);
    // The unit price rounds by itself: 0.385 becomes 0.39. Three times that is 1.17, so a line
    // total must not be built from this price; it would miss the 1.16 above by a kopeck.
    QCOMPARE(PriceWithVat(0.35, 10), 0.39);
    // the header follows its lines at once
    QCOMPARE(f.num(QStringLiteral("select summa from oper where id = ?"), {f.sale}), 1.16);
    // 5 received less 3 sold, both counted from the lines and as stored in `foi`.
    QCOMPARE(f.held(f.a), 2.0);
    QCOMPARE(f.foi(f.a), 2.0);
}

// `available` is the sum of the positive remainders and is expected even when they fall short.
// `taken` is empty on a shortage, because a partial allocation is never handed out.
void TestSale::allocationWalksRowsInOrder_data()
{
    QTest::addColumn<QList<double>>("remainders");
    QTest::addColumn<double>("kolvo");
    QTest::addColumn<bool>("enough");
    QTest::addColumn<double>("available");
    QTest::addColumn<QList<double>>("taken"); // per row with a line, in order

    // The first row is emptied before the second is touched: 5, then the missing 2 out of 4.
    QTest::newRow("7 over 5, 4") << QList<double>{5, 4} << 7.0 << true << 9.0 << QList<double>{5, 2};
    QTest::newRow("7 over 5, 1") << QList<double>{5, 1} << 7.0 << false << 6.0 << QList<double>{};
    QTest::newRow("exactly all") << QList<double>{5, 4} << 9.0 << true << 9.0 << QList<double>{5, 4};
    // A row that is not needed gets no line at all, rather than a line of 0.
    QTest::newRow("first row enough") << QList<double>{5, 4} << 3.0 << true << 9.0 << QList<double>{3};
    // a row that owes (more issued than received) gives nothing and adds nothing
    QTest::newRow("owing row skipped") << QList<double>{-2, 5, 4} << 7.0 << true << 9.0 << QList<double>{5, 2};
    // Adding up all three rows would give 3, but the debt of one row does not reduce what the
    // others can give: available is 5 + 1 = 6, still less than 6.5.
    QTest::newRow("owing rows do not hide a shortage") << QList<double>{-3, 5, 1} << 6.5 << false << 6.0 << QList<double>{};
    // 2.004 is rounded to 2.00 before the walk, so the second row gives 0.5 and not 0.504.
    QTest::newRow("rounded to kopecks") << QList<double>{1.5, 4} << 2.004 << true << 5.5 << QList<double>{1.5, 0.5};
    QTest::newRow("nothing to take") << QList<double>{} << 1.0 << false << 0.0 << QList<double>{};
}

void TestSale::allocationWalksRowsInOrder()
{
    QFETCH(QList<double>, remainders);
    QFETCH(double, kolvo);
    QFETCH(bool, enough);
    QFETCH(double, available);
    QFETCH(QList<double>, taken);
    QList<RowStock> rows;
    // `Allocate` works on the list alone, without a database, so the batch ids 100, 101 and so on
    // are made up here and need not exist.
    for (int i = 0; i < remainders.size(); ++i) rows.append({{double(100 + i), 1, 0}, remainders[i]});
    const Allocation a = Allocate(rows, kolvo);
    QCOMPARE(a.enough, enough);
    QCOMPARE(a.available, available);
    QList<double> got;
    for (const auto& [side, q] : a.lines) got << q;
    QCOMPARE(got, taken);
    // The warehouse name and the available amount go into the message. The expected text uses
    // `FormatEdit` too, so the test does not depend on how a number is written.
    if (!enough) QCOMPARE(NotEnoughText(QStringLiteral("Склад А"), available),
                          QStringLiteral("Количество для продажи превышает остатки на складе Склад А = ")
                              + common::FormatEdit(available));
}

// The stock limit is checked when the line is written, against the database as it is then and not
// against what the caller saw earlier.
void TestSale::linesNeverTakeMoreThanHeld()
{
    SaleShop f;
    QVERIFY(f.ok);
    // the person's 4 in B are not the 5 of person 0 in A
    const Outcome more = AddGoodsLine(f.s, f.sale, {f.batch, f.b, f.mol}, f.teaItem(), 5, QDate::currentDate());
    QVERIFY(!more.ok);
    // The message names the 4 of this person in this warehouse, not the batch's 9.
    QVERIFY2(more.message.contains(QStringLiteral("= 4")), qPrintable(more.message));
    QCOMPARE(f.count(QStringLiteral("select count(*) from obrt2 where idoper = ?"), {f.sale}), 0);
    // another workstation sold 3 of A meanwhile: 3 of the 5 this one saw are gone
    {
        // A second session on the same database file stands in for the other workstation. It opens
        // through the server or embedded, whichever this run uses, so that both sessions can work
        // at once.
        db::Session other(QStringLiteral("other"));
        QVERIFY(openTarget(other, f.wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok);
        Shop shop(other);
        const double sale2 = shop.oper(warehouse::Sale, QDate::currentDate());
        // The new sale is committed before a line is added to it. The test does not commit after
        // the line, yet the first session must see the 3 units gone.
        other.PCommit();
        QVERIFY(AddGoodsLine(other, sale2, {f.batch, f.a, 0}, f.teaItem(), 3, QDate::currentDate()).ok);
    }
    const Outcome late = AddGoodsLine(f.s, f.sale, {f.batch, f.a, 0}, f.teaItem(), 5, QDate::currentDate());
    QVERIFY(!late.ok);
    QVERIFY2(late.message.contains(QStringLiteral("= 2")), qPrintable(late.message));
    // Taking exactly what is left is allowed: the limit includes the 2 themselves.
    QVERIFY(AddGoodsLine(f.s, f.sale, {f.batch, f.a, 0}, f.teaItem(), 2, QDate::currentDate()).ok);
    QCOMPARE(f.held(f.a), 0.0);
    QCOMPARE(f.foi(f.a), 0.0);
}

// An allocation is a plan made from remainders read earlier. `AddAllocatedLines` has to check it
// again and treat its lines as one unit.
void TestSale::allocatedLinesGoInWholeOrNotAtAll()
{
    SaleShop f;
    QVERIFY(f.ok);
    const QList<RowStock> rows{{{f.batch, f.a, 0}, 5}, {{f.batch, f.b, f.mol}, 4}};
    // The plan is 5 from A and 2 from the person in B.
    Allocation a = Allocate(rows, 7);
    QVERIFY(a.enough);
    // the second row lost its stock meanwhile: no line at all, not the first alone
    f.s.exec(QStringLiteral("insert into obrt2 (id, idobrt, idoper, ttype, idsklad2, idmol2, kolvo, dat) "
                            "values (?, ?, 0, 2, ?, ?, 3, current_date)"),
             {f.s.GenId(QStringLiteral("deti")), f.batch, f.b, f.mol});
    // Three units have now left B and 1 remains, so the planned 2 no longer fit, while the 5 from
    // A still would.
    f.s.PCommit();
    const Outcome r = AddAllocatedLines(f.s, f.sale, a, f.teaItem(), QDate::currentDate());
    QVERIFY(!r.ok);
    // The line for A would have passed by itself, so a count of 0 shows that the refusal of the
    // second row takes the first with it.
    QCOMPARE(f.count(QStringLiteral("select count(*) from obrt2 where idoper = ?"), {f.sale}), 0);
    QCOMPARE(f.held(f.a), 5.0);
    // with the rows as they are now it works out: 5 from A, 1 from B
    a = Allocate({{{f.batch, f.a, 0}, 5}, {{f.batch, f.b, f.mol}, 1}}, 6);
    QList<double> ids;
    QVERIFY(AddAllocatedLines(f.s, f.sale, a, f.teaItem(), QDate::currentDate(), &ids).ok);
    // One id comes back per line written, here one for A and one for B.
    QCOMPARE(ids.size(), 2);
    QCOMPARE(f.held(f.a), 0.0);
    QCOMPARE(f.held(f.b, f.mol), 0.0);
    QCOMPARE(f.num(QStringLiteral("select summa from oper where id = ?"), {f.sale}), 1080.0); // 6 × 150 + 20 %
}

// Returns are lines of negative quantity tied to the sale line they take back. The limit is what
// was sold less what all returns of that line have taken: 3 - 2 = 1 for the second return here.
void TestSale::returnsAreBoundedBySoldMinusReturned()
{
    SaleShop f;
    QVERIFY(f.ok);
    double line = 0;
    QVERIFY(AddGoodsLine(f.s, f.sale, {f.batch, f.a, 0}, f.teaItem(), 3, QDate::currentDate(), &line).ok);
    // a return of 2 of the sold 3: a line of -2 at the sale's price, totals negative
    double ret = 0;
    QVERIFY(CreateReturn(f.s, line, 2, 0, &ret).ok);
    db::Query q = f.s.exec(QStringLiteral("select kolvo, cenap, ndsp, idprodaj, idobrt, idsklad2, dat from obrt2 where idoper = ?"),
                           {ret});
    QVERIFY(q.next());
    QCOMPARE(db::Num(q.value(0)), -2.0);
    QCOMPARE(db::Num(q.value(1)), 150.0);
    QCOMPARE(db::Num(q.value(2)), 20.0);
    // `idprodaj` has two levels: on a return line it holds the id of the sale line, on the
    // return's header, checked below, the id of the sale.
    QCOMPARE(db::Num(q.value(3)), line);
    QCOMPARE(db::Num(q.value(5)), f.a);
    QVERIFY(q.value(6).isNull()); // dated when the return is saved
    QVERIFY(!q.next());
    q.finish();
    const SaleTotals t = ComputeSaleTotals(f.s, ret);
    // -2 × 150 = -300, and 20 % VAT adds -60.
    QCOMPARE(t.total.amount(), -360.0);
    QCOMPARE(f.num(QStringLiteral("select idprodaj from oper where id = ?"), {ret}), f.sale);
    QCOMPARE(f.num(QStringLiteral("select idsklad2 from oper where id = ?"), {ret}), f.a);
    // Negative quantity on an issue puts goods back: 5 - 3 + 2 = 4.
    QCOMPARE(f.held(f.a), 4.0);
    // its payment record: positive, outgoing
    operations::OperationPayment p;
    p.idoper = ret;
    p.ttype = operations::Outgoing;
    // The total goes in with its minus sign, -360. `CreateOperationPayment` stores the amount as
    // 360, and the direction is carried by `ttype`.
    p.total = t.total.amount();
    p.idpost = f.sup;
    p.oplata = 1946;
    double pay = 0;
    QVERIFY(operations::CreateOperationPayment(f.s, p, &pay).ok);
    QCOMPARE(f.num(QStringLiteral("select summa from oboplata where id = ?"), {pay}), 360.0);
    QCOMPARE(f.num(QStringLiteral("select ttype from oboplata where id = ?"), {pay}), 2.0);
    f.s.PCommit();

    // the same line twice in one return
    const Outcome twice = AddReturnLine(f.s, ret, line, 1);
    // One unit could still be returned, so this refusal comes from the duplicate line and not from
    // the quantity.
    QVERIFY(!twice.ok);
    QCOMPARE(twice.message, QStringLiteral("Возврат данного товара уже есть в данной операции"));
    // a second return may take back only the 1 left
    const double ret2 = Shop(f.s).oper(warehouse::Sale, QDate::currentDate(), 0, 0, 1);
    f.s.PCommit();
    const Outcome over = AddReturnLine(f.s, ret2, line, 2);
    QVERIFY(!over.ok);
    // The message gives all three figures: sold 3, returned 2, at most 1 more.
    QVERIFY2(over.message.contains(QStringLiteral("Продано 3")) && over.message.contains(QStringLiteral("возвращено 2"))
                 && over.message.contains(QStringLiteral("не более 1")),
             qPrintable(over.message));
    QCOMPARE(f.count(QStringLiteral("select count(*) from obrt2 where idoper = ?"), {ret2}), 0);
    // The bound includes the last unit, and after it the whole batch is back in A.
    QVERIFY(AddReturnLine(f.s, ret2, line, 1).ok);
    QCOMPARE(f.held(f.a), 5.0);
}

// A sale line with returns against it must stay, and its quantity may not drop below what was
// returned; otherwise the return would refer to nothing or exceed the sale.
void TestSale::returnedSaleLineStays()
{
    SaleShop f;
    QVERIFY(f.ok);
    double line = 0, ret = 0;
    QVERIFY(AddGoodsLine(f.s, f.sale, {f.batch, f.a, 0}, f.teaItem(), 3, QDate::currentDate(), &line).ok);
    QVERIFY(CreateReturn(f.s, line, 1, 0, &ret).ok);
    const Outcome del = DeleteSaleLine(f.s, line);
    QVERIFY(!del.ok);
    QCOMPARE(f.count(QStringLiteral("select count(*) from obrt2 where id = ?"), {line}), 1);
    // 0.5 is less than the 1 already returned. Price and VAT are passed unchanged, so the quantity
    // is what gets refused.
    const Outcome lower = EditSaleLine(f.s, line, 150, 20, 0.5);
    QVERIFY(!lower.ok);
    QCOMPARE(f.num(QStringLiteral("select kolvo from obrt2 where id = ?"), {line}), 3.0);
    // once the return line is gone, the sale line may go
    const double retLine = f.num(QStringLiteral("select id from obrt2 where idoper = ?"), {ret});
    // `DeleteSaleLine` serves return lines as well. The order matters: the return line has to go
    // first to release the sale line.
    QVERIFY(DeleteSaleLine(f.s, retLine).ok);
    QVERIFY(DeleteSaleLine(f.s, line).ok);
    QCOMPARE(f.held(f.a), 5.0);
    // With its last line gone the header falls back to 0 instead of keeping the old sum.
    QCOMPARE(f.num(QStringLiteral("select summa from oper where id = ?"), {f.sale}), 0.0);
}

// A service has no stock, so its line carries warehouse 0 and must not influence which warehouse a
// sale is taken to belong to.
void TestSale::servicesKeepWarehouseZero()
{
    SaleShop f;
    QVERIFY(f.ok);
    double line = 0;
    QVERIFY(AddServiceLine(f.s, f.sale, {f.service, QStringLiteral("Доставка"), QStringLiteral("шт."), 500, 0},
                           QDate::currentDate(), &line).ok);
    QCOMPARE(PrevailingWarehouse(f.s, f.sale), 0.0);
    QVERIFY(!HasForeignWarehouse(f.s, f.sale, 0));
    // the line sits on the service card, both sides 0
    db::Query q = f.s.exec(QStringLiteral("select b.idoper, b.idtovar, l.idsklad2, l.kolvo from obrt2 l "
                                          "join obrt b on b.id = l.idobrt where l.id = ?"),
                           {line});
    QVERIFY(q.next());
    // The card is an `obrt` row like a batch, but with `idoper` -1 in place of a receipt's id.
    QCOMPARE(db::Num(q.value(0)), -1.0);
    QCOMPARE(db::Num(q.value(1)), f.service);
    QCOMPARE(db::Num(q.value(2)), 0.0);
    // `AddServiceLine` is given no quantity and starts the line at 1.
    QCOMPARE(db::Num(q.value(3)), 1.0);
    q.finish();
    // the service editor sets its quantity and price
    QVERIFY(EditSaleLine(f.s, line, 450, 0, 2).ok);
    // 2 × 450 without VAT. The line counts in the total but not in `goodsLines`.
    QCOMPARE(ComputeSaleTotals(f.s, f.sale).total.amount(), 900.0);
    QCOMPARE(ComputeSaleTotals(f.s, f.sale).goodsLines, 0);
}

// Selling goods that have not arrived creates a receipt and a batch for them. The batch has a
// quantity but no receipt line yet, so its stored remainder goes below zero until one is added.
void TestSale::unreceivedGoodsGoNegativeUntilReceived()
{
    SaleShop f;
    QVERIFY(f.ok);
    double line = 0;
    QVERIFY(AddUnreceivedLine(f.s, f.sale, f.teaItem(), 2, f.b, QDate::currentDate(), &line).ok);
    // The new batch is reached through the sale line, and its receipt through the batch; neither
    // is the fixture's own.
    const double batch = f.num(QStringLiteral("select idobrt from obrt2 where id = ?"), {line});
    const double receipt = f.num(QStringLiteral("select idoper from obrt where id = ?"), {batch});
    QCOMPARE(f.num(QStringLiteral("select ttype from oper where id = ?"), {receipt}), 1.0);
    QCOMPARE(f.num(QStringLiteral("select oprix from oper where id = ?"), {receipt}), 0.0);
    QCOMPARE(f.num(QStringLiteral("select kolvo from obrt where id = ?"), {batch}), 2.0);
    // Only the sale's issue of 2 exists so far, hence 0 - 2.
    QCOMPARE(f.num(QStringLiteral("select oi from foi where idobrt = ? and idsklad = ?"), {batch, f.b}), -2.0);
    // received into B, the remainder comes back to 0 and the receipt is whole
    Shop(f.s).line(batch, warehouse::Receipt, f.b, 0, 2, receipt);
    f.s.PCommit();
    // Has to come after the receipt line, since the stored remainder is worked out again from the
    // lines: 2 - 2 = 0.
    warehouse::SetOi(f.s, batch);
    QCOMPARE(f.num(QStringLiteral("select oi from foi where idobrt = ? and idsklad = ?"), {batch, f.b}), 0.0);
}

// A counter in `config2` holds the next number to hand out. Drawing returns it, writes it to the
// sale and moves the counter on by one.
void TestSale::numbersAreDrawnOnceAndKept()
{
    SaleShop f;
    QVERIFY(f.ok);
    f.s.exec(QStringLiteral("update config2 set numscet = 41, numscf = 7"));
    f.s.PCommit();
    double n = 0;
    QVERIFY(DrawNumber(f.s, f.sale, Numbered::Invoice, &n).ok);
    QCOMPARE(n, 41.0);
    // the window's "Отмена" rolls back what is pending: the number stays drawn
    f.s.Rollback();
    // Both the counter and the sale's number outlive the rollback, so `DrawNumber` has to commit
    // them itself. If it left that to the window, a cancel would free a number that was already
    // shown.
    QCOMPARE(f.num(QStringLiteral("select numscet from config2")), 42.0);
    QCOMPARE(f.num(QStringLiteral("select nsc from oper where id = ?"), {f.sale}), 41.0);
    // `psc` is set along with the number; it is 0 while none has been drawn.
    QCOMPARE(f.num(QStringLiteral("select psc from oper where id = ?"), {f.sale}), 1.0);
    // another workstation with its own sale draws the next one, not the same
    {
        db::Session other(QStringLiteral("other"));
        QVERIFY(openTarget(other, f.wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok);
        const double sale2 = Shop(other).oper(warehouse::Sale, QDate::currentDate());
        other.PCommit();
        double m = 0;
        QVERIFY(DrawNumber(other, sale2, Numbered::Invoice, &m).ok);
        QCOMPARE(m, 42.0);
        // VAT invoices have a counter of their own: this draw gives 7 and leaves the invoice
        // counter at 43.
        QVERIFY(DrawNumber(other, sale2, Numbered::VatInvoice, &m).ok);
        QCOMPARE(m, 7.0);
    }
    QCOMPARE(f.num(QStringLiteral("select numscet from config2")), 43.0);
    QCOMPARE(f.num(QStringLiteral("select numscf from config2")), 8.0);
}

// Calls the writing routines at levels 4 and 5 with input that would otherwise pass, so the level
// alone is the reason for refusal.
void TestSale::readOnlyLevelWritesNothing()
{
    SaleShop f;
    QVERIFY(f.ok);
    double line = 0;
    QVERIFY(AddGoodsLine(f.s, f.sale, {f.batch, f.a, 0}, f.teaItem(), 1, QDate::currentDate(), &line).ok);
    // Counts the whole table and not just this sale's lines, so a line written under a new return
    // would show too.
    const int lines = f.count(QStringLiteral("select count(*) from obrt2"));
    for (int level : {4, 5}) {
        // The level is shared state outside the fixture, which is why it is put back to 1 after
        // the loop.
        login::state().level = level;
        QVERIFY(!AddGoodsLine(f.s, f.sale, {f.batch, f.a, 0}, f.teaItem(), 1, QDate::currentDate()).ok);
        QVERIFY(!AddServiceLine(f.s, f.sale, {f.service, {}, {}, 500, 0}, QDate::currentDate()).ok);
        QVERIFY(!AddUnreceivedLine(f.s, f.sale, f.teaItem(), 1, f.a, QDate::currentDate()).ok);
        QVERIFY(!CreateReturn(f.s, line, 1, 0, nullptr).ok);
        QVERIFY(!DeleteSaleLine(f.s, line).ok);
        QVERIFY(!EditSaleLine(f.s, line, 1, 0).ok);
        QVERIFY(!DrawNumber(f.s, f.sale, Numbered::Invoice, nullptr).ok);
        SaleSave h;
        h.id = f.sale;
        h.dat = QDate::currentDate();
        // A note that differs from the stored one, so a save that got through would be visible in
        // the check at the end.
        h.note = QStringLiteral("изменено");
        QVERIFY(!SaveSale(f.s, h).ok);
        QVERIFY(!SaveWording(f.s, QStringLiteral("x")).ok);
    }
    login::state().level = 1;
    // Pending changes are dropped first; what the checks below read is what was really committed.
    f.s.Rollback();
    QCOMPARE(f.count(QStringLiteral("select count(*) from obrt2")), lines);
    QCOMPARE(f.num(QStringLiteral("select cenap from obrt2 where id = ?"), {line}), 150.0);
    QCOMPARE(f.num(QStringLiteral("select psc from oper where id = ?"), {f.sale}), 0.0);
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select note from oper where id = ?"), {f.sale})), QString());
}

void TestSale::badInputIsRefused_data()
{
    QTest::addColumn<double>("kolvo");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("zero") << 0.0 << 10.0 << QStringLiteral("больше 0");
    QTest::newRow("negative") << -1.0 << 10.0 << QStringLiteral("больше 0");
    // Every ordered comparison with NaN is false, so a plain `kolvo <= 0` would let it through. It
    // must end in the same message as zero.
    QTest::newRow("not a number") << qQNaN() << 10.0 << QStringLiteral("больше 0");
    QTest::newRow("three decimals") << 1.005 << 10.0 << QStringLiteral("двух знаков");
    // The quantity has an upper limit as well, and the message quotes it.
    QTest::newRow("too many") << 2e6 << 10.0 << QStringLiteral("1000000");
    QTest::newRow("negative price") << 1.0 << -5.0 << QStringLiteral("отрицательной");
    QTest::newRow("price with 3 decimals") << 1.0 << 10.125 << QStringLiteral("двух знаков");
}

// Goods lines and lines for unreceived goods must refuse the same values. The text is compared for
// the first; for the second the refusal is enough.
void TestSale::badInputIsRefused()
{
    QFETCH(double, kolvo);
    QFETCH(double, price);
    QFETCH(QString, fragment);
    SaleShop f;
    QVERIFY(f.ok);
    const Outcome r = AddGoodsLine(f.s, f.sale, {f.batch, f.a, 0}, f.teaItem(price), kolvo, QDate::currentDate());
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(fragment), qPrintable(r.message));
    const Outcome u = AddUnreceivedLine(f.s, f.sale, f.teaItem(price), kolvo, f.a, QDate::currentDate());
    QVERIFY(!u.ok);
    f.s.Rollback();
    QCOMPARE(f.count(QStringLiteral("select count(*) from obrt2 where idoper = ?"), {f.sale}), 0);
    // `AddUnreceivedLine` creates a receipt when it succeeds, so the fixture's single one shows
    // that the refusal came without leaving an empty receipt behind.
    QCOMPARE(f.count(QStringLiteral("select count(*) from oper where ttype = 1")), 1);
    QCOMPARE(f.held(f.a), 5.0);
}

// Ids held by a window can outlive their rows, so the save and the line routines look them up
// again before writing.
void TestSale::buyerDeletedMeanwhileIsRefused()
{
    SaleShop f;
    QVERIFY(f.ok);
    const double buyer = Shop(f.s).post(QStringLiteral("ИП Козлов"));
    f.s.PCommit();
    f.s.exec(QStringLiteral("delete from post where id = ?"), {buyer});
    // From here on `buyer` is an id without a row, as it would be after a deletion elsewhere.
    f.s.PCommit();
    SaleSave h;
    h.id = f.sale;
    h.dat = QDate::currentDate();
    h.idpost = buyer;
    const Outcome r = SaveSale(f.s, h);
    QVERIFY(!r.ok);
    // `field` tells the caller which input was refused, so that the window can point to it.
    QCOMPARE(r.field, QStringLiteral("post"));
    QCOMPARE(f.num(QStringLiteral("select idpost from oper where id = ?"), {f.sale}), 0.0);
    // a date before 01.01.1910 is refused on the date field
    h.idpost = 0;
    // The last day before the limit. The buyer was reset to 0 first, leaving the date as the one
    // thing to refuse.
    h.dat = QDate(1909, 12, 31);
    QCOMPARE(SaveSale(f.s, h).field, QStringLiteral("dat"));
    // the sale deleted meanwhile: no line goes into nothing
    f.s.exec(QStringLiteral("delete from oper where id = ?"), {f.sale});
    f.s.PCommit();
    // The batch still has its 5 units, so the missing sale is what stops the line.
    QVERIFY(!AddGoodsLine(f.s, f.sale, {f.batch, f.a, 0}, f.teaItem(), 1, QDate::currentDate()).ok);
    QCOMPARE(f.count(QStringLiteral("select count(*) from obrt2 where idoper = ?"), {f.sale}), 0);
}

// Runs the tests under a core application, with no GUI. The moc include after it is needed because
// the `Q_OBJECT` class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSale)
#include "test_sale.moc"
