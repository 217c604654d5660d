// The receipt's rules without windows: amounts and totals, the received
// status, the header that always agrees with the stored lines, the line
// rules and the read-only levels.

#include "op_fixture.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/batch.h"
#include "warehouse/operations/payments.h"
#include "warehouse/operations/receipt.h"
#include "reporting/worktable.h"


#include <QSqlQuery>
#include <QTest>

using namespace testing;
using namespace operations;
using common::Kopecks;

namespace {
// A new batch of the receipt, as "Добавить запись" makes it.
double newBatch(OpShop& f, double op, double idtovar, double stnds)
{
    // Quantity and price are left unset here, and saveBatch fills them in later. A result of 0
    // means the batch was refused.
    NewBatch nb;
    nb.idoper = op;
    nb.idtovar = idtovar;
    nb.stnds = stnds;
    nb.dat = QDate::currentDate();
    nb.idpost = f.sup;
    double b = 0;
    return AddReceiptBatch(f.s, nb, &b).ok ? b : 0;
}

// A receipt line as the batch card adds it and the line card saves it.
bool receive(OpShop& f, double b, double sklad, double qty)
{
    // The line is added first and only then saved from what ReadLine returns, so the checks in
    // SaveLine see the stored values. SaveLine commits, and with it whatever else is pending in
    // the session. The result is false if any of the three steps fails.
    double l = 0;
    if (!AddReceiptLine(f.s, b, sklad, qty, QDate::currentDate(), &l).ok) return false;
    const std::optional<LineCard> lc = ReadLine(f.s, l);
    return lc && SaveLine(f.s, *lc).ok;
}

// Saves the figures as the batch card does, with today's date and the fixture's supplier.
// SaveBatch commits and brings the receipt's header up to date, so tests may roll back right after
// it.
bool saveBatch(OpShop& f, double b, double idtovar, double kolvo, double cena, double stnds)
{
    BatchSave bs;
    bs.id = b;
    bs.idtovar = idtovar;
    bs.dat = QDate::currentDate();
    bs.kolvo = kolvo;
    bs.cena = cena;
    bs.stnds = stnds;
    bs.idpost = f.sup;
    return SaveBatch(f.s, bs).ok;
}

double operField(OpShop& f, const char* column, double op)
{
    // A column name can't be bound as a parameter, so it is put into the text of the query.
    // Callers pass literals only.
    return f.num(QStringLiteral("select %1 from oper where id = ?").arg(QLatin1String(column)), {op});
}

// The received quantity stored for one batch in one warehouse.
double foiPlus(OpShop& f, double b, double sklad)
{
    return f.num(QStringLiteral("select plus from foi where idobrt = ? and idsklad = ?"), {b, sklad});
}
} // namespace

// Most tests build a receipt in the same steps: newBatch, then receive and saveBatch. They then
// read the header in oper and the stock in foi back from the database. A rollback before such a
// read proves that the operation under test had committed its work itself.
class TestReceipt : public QObject {
    Q_OBJECT
private slots:
    void amounts_data();
    void amounts();
    void distribution_data();
    void distribution();
    void vatRoundsPerBatch();
    void emptyReceiptIsNotReceived();
    void headerFollowsCommittedLines();
    void saveGivesLinesTheReceiptDate();
    void deletingReceivedGoodsThatWentOn_data();
    void deletingReceivedGoodsThatWentOn();
    void receiptLineNeedsAQuantity();
    void receiptLineNeedsAWarehouse();
    void negativeFiguresAreRefused_data();
    void negativeFiguresAreRefused();
    void firstLineCommitsTheBatchFigures();
    void readOnlyLevelsWriteNothing_data();
    void readOnlyLevelsWriteNothing();
    void foreignWarehouseAndSupplierLock();
    void summaryPerPersonAndWarehouse();
};

// Cost is quantity times price rounded to the kopeck, VAT is rounded separately, and the total is
// the sum of the two rounded amounts. For 2.5 x 1.15 at 18%: 2.875 becomes 2.88, the VAT becomes
// 0.52, and the total is 3.40.
void TestReceipt::amounts_data()
{
    QTest::addColumn<double>("kolvo");
    QTest::addColumn<double>("cena");
    QTest::addColumn<double>("stnds");
    QTest::addColumn<double>("cost");
    QTest::addColumn<double>("vat");
    QTest::addColumn<double>("total");
    QTest::newRow("10 x 100 at 20%") << 10.0 << 100.0 << 20.0 << 1000.0 << 200.0 << 1200.0;
    // 10% of 0.05 is 0.005, which goes up to 0.01.
    QTest::newRow("1 x 0.05 at 10%: VAT half a kopeck up") << 1.0 << 0.05 << 10.0 << 0.05 << 0.01 << 0.06;
    // The product is 1.005. Neither 0.335 nor 1.005 has an exact double, yet the result must still
    // round up to 1.01.
    QTest::newRow("3 x 0.335: cost half up") << 3.0 << 0.335 << 0.0 << 1.01 << 0.0 << 1.01;
    QTest::newRow("2.5 x 1.15 at 18%") << 2.5 << 1.15 << 18.0 << 2.88 << 0.52 << 3.40;
    QTest::newRow("nothing") << 0.0 << 12.34 << 20.0 << 0.0 << 0.0 << 0.0;
}

void TestReceipt::amounts()
{
    QFETCH(double, kolvo);
    QFETCH(double, cena);
    QFETCH(double, stnds);
    QFETCH(double, cost);
    QFETCH(double, vat);
    QFETCH(double, total);
    // AmountsOf needs no session, so this test runs without an OpShop.
    const BatchAmounts a = AmountsOf(kolvo, cena, stnds);
    QCOMPARE(a.cost, Kopecks::of(cost));
    QCOMPARE(a.vat, Kopecks::of(vat));
    QCOMPARE(a.total, Kopecks::of(total));
}

void TestReceipt::distribution_data()
{
    // The rows come from the fixture and fill the "target" column, so the test below runs once for
    // each target.
    addTargetRows();
}

// 10 × 100.00 at 20 %: 6 into A and 4 into B receives it; 9 does not.
void TestReceipt::distribution()
{
    QFETCH(QString, target);
    for (const bool whole : {true, false}) {
        // Created inside the loop, so the second pass starts from its own shop and not from the
        // first pass's batch and lines.
        OpShop f(target);
        QVERIFY(f.ok);
        const double op = f.oper();
        const double b = newBatch(f, op, f.tea, 20);
        QVERIFY(b != 0);
        QVERIFY(receive(f, b, f.a, 6));
        // 6 + 4 = 10 covers the batch, while 6 + 3 = 9 leaves one piece short and the receipt not
        // received.
        QVERIFY(receive(f, b, f.b, whole ? 4 : 3));
        // The lines are already stored when the batch gets its quantity, so saving the batch has
        // to work out the received status too, not only the amounts.
        QVERIFY(saveBatch(f, b, f.tea, 10, 100, 20));
        // what the window shows and what is stored agree
        const ReceiptTotals t = ComputeReceiptTotals(f.s, op);
        QCOMPARE(t.received, whole);
        // The amounts come from the batch's quantity and price, so they are the same whether 10 or
        // 9 pieces have arrived.
        QCOMPARE(t.total, Kopecks::of(1200));
        QCOMPARE(t.cost, Kopecks::of(1000));
        QCOMPARE(t.vat, Kopecks::of(200));
        QCOMPARE(operField(f, "summa", op), 1200.0);
        QCOMPARE(operField(f, "oprix", op), whole ? 1.0 : 0.0);
        QCOMPARE(foiPlus(f, b, f.a), 6.0);
        QCOMPARE(foiPlus(f, b, f.b), whole ? 4.0 : 3.0);
        // The batch row repeats the stock of its warehouses in numbered columns. Here the first
        // place holds A with its 6.
        QCOMPARE(f.num(QStringLiteral("select idsklad1 from obrt where id = ?"), {b}), f.a);
        QCOMPARE(f.num(QStringLiteral("select oi1 from obrt where id = ?"), {b}), 6.0);
        // the first receipt line names the batch's warehouse
        QCOMPARE(f.num(QStringLiteral("select idsklad2 from obrt where id = ?"), {b}), f.a);
        QCOMPARE(ReceivedText(t.received), whole ? QStringLiteral("Оприходовано") : QStringLiteral("Не оприходовано"));
    }
}

void TestReceipt::vatRoundsPerBatch()
{
    OpShop f;
    QVERIFY(f.ok);
    const double op = f.oper();
    for (int i = 0; i < 2; ++i) {
        const double b = newBatch(f, op, f.cups, 10);
        QVERIFY(receive(f, b, f.a, 1));
        QVERIFY(saveBatch(f, b, f.cups, 1, 0.05, 10));
    }
    const ReceiptTotals t = ComputeReceiptTotals(f.s, op);
    QCOMPARE(t.cost, Kopecks::of(0.10));
    QCOMPARE(t.vat, Kopecks::of(0.02)); // 0.005 rounds up in each batch, not 0.01 on the sum
    QCOMPARE(t.total, Kopecks::of(0.12));
    QCOMPARE(operField(f, "summa", op), 0.12);
    // Both batches have their single piece in A, so the receipt as a whole counts as received.
    QVERIFY(t.received);
}

void TestReceipt::emptyReceiptIsNotReceived()
{
    OpShop f;
    QVERIFY(f.ok);
    const double op = f.oper();
    const ReceiptTotals t = ComputeReceiptTotals(f.s, op);
    // With no batches there is nothing left to receive, yet that must not count as received.
    QCOMPARE(t.batches, 0);
    QVERIFY(!t.received);
    // a batch with nothing to receive yet, and one partly received
    const double b = newBatch(f, op, f.tea, 20);
    // A quantity of 5 and no lines at all, so the header keeps oprix at 0.
    QVERIFY(saveBatch(f, b, f.tea, 5, 10, 20));
    QVERIFY(!ComputeReceiptTotals(f.s, op).received);
    QCOMPARE(operField(f, "oprix", op), 0.0);
}

// Whatever is committed on the way (a saved line, then the batch card
// cancelled with a rollback), the header matches the stored rows.
void TestReceipt::headerFollowsCommittedLines()
{
    OpShop f;
    QVERIFY(f.ok);
    const double op = f.oper();
    const double b = newBatch(f, op, f.tea, 20);
    QVERIFY(saveBatch(f, b, f.tea, 2, 50, 20)); // 100 + 20
    QCOMPARE(operField(f, "summa", op), 120.0);
    QCOMPARE(operField(f, "oprix", op), 0.0);
    // the batch card reopened: a line saved (commits), then the price typed and the card cancelled
    QVERIFY(receive(f, b, f.a, 2));
    // Written past SaveBatch and left pending, like a price typed into a card that is then
    // cancelled. The rollback must bring back 50 and leave the line saved before it alone.
    f.s.exec(QStringLiteral("update obrt set cena = 999 where id = ?"), {b}); // never committed
    f.s.Rollback();
    QCOMPARE(f.num(QStringLiteral("select cena from obrt where id = ?"), {b}), 50.0);
    QCOMPARE(operField(f, "oprix", op), 1.0); // the line is stored, the status says so
    QCOMPARE(operField(f, "summa", op), 120.0);
    // a payment of the whole: paid; a second batch committed later makes it unpaid again
    double pay = 0;
    OperationPayment p;
    p.idoper = op;
    // The payment covers exactly the 100 + 20 of the first batch, so any further batch with a
    // price makes it too small.
    p.total = 120;
    p.idpost = f.sup;
    p.oplata = 1947;
    QVERIFY(CreateOperationPayment(f.s, p, &pay).ok);
    SetOperPaid(f.s, op, true);
    f.s.PCommit();
    QCOMPARE(operField(f, "oplaceno", op), 1.0);
    const double b2 = newBatch(f, op, f.cups, 0);
    // The total becomes 120 + 30 = 150 while 120 is paid, and the new batch has no lines, so both
    // the paid and the received flags must fall. The caller doesn't ask for this: saving the batch
    // does it.
    QVERIFY(saveBatch(f, b2, f.cups, 1, 30, 0));
    f.s.Rollback();
    QCOMPARE(operField(f, "summa", op), 150.0);
    QCOMPARE(operField(f, "oplaceno", op), 0.0);
    QCOMPARE(operField(f, "oprix", op), 0.0);
    // deleting the unreceived batch brings it all back
    QCOMPARE(DeleteReceiptBatch(f.s, b2).ok, true);
    f.s.Rollback();
    QCOMPARE(operField(f, "summa", op), 120.0);
    QCOMPARE(operField(f, "oplaceno", op), 1.0);
    QCOMPARE(operField(f, "oprix", op), 1.0);
}

void TestReceipt::saveGivesLinesTheReceiptDate()
{
    OpShop f;
    QVERIFY(f.ok);
    // The receipt starts on 1 March, while the batch and its line are made with today's date.
    // Saving with 5 March must move the line and the batch to that day.
    const double op = f.oper(QDate(2024, 3, 1));
    const double b = newBatch(f, op, f.tea, 20);
    QVERIFY(receive(f, b, f.a, 3));
    QVERIFY(saveBatch(f, b, f.tea, 3, 10, 20));
    ReceiptSave r;
    r.id = op;
    r.dat = QDate(2024, 3, 5);
    // Surrounding spaces are cut off, and the trimmed number is also copied to the batch's dokum.
    r.numdok = QStringLiteral("  Н-17 ");
    r.datdok = QDate(2024, 3, 4);
    r.note = QStringLiteral("по счёту");
    r.idsklad = f.a;
    r.idpost = f.sup;
    r.oplata = 1947;
    QVERIFY(SaveReceipt(f.s, r).ok);
    // SaveReceipt commits, so the values read below survive this rollback.
    f.s.Rollback();
    QCOMPARE(f.s.scalar(QStringLiteral("select dat from obrt2 where idobrt = ?"), {b}).toDate(), QDate(2024, 3, 5));
    QCOMPARE(f.s.scalar(QStringLiteral("select dat from obrt where id = ?"), {b}).toDate(), QDate(2024, 3, 5));
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select dokum from obrt where id = ?"), {b})), QStringLiteral("Н-17"));
    // note2 holds the note in capitals, whatever case it was typed in.
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select note2 from oper where id = ?"), {op})), QStringLiteral("ПО СЧЁТУ"));
    QCOMPARE(f.s.scalar(QStringLiteral("select datdok from oper where id = ?"), {op}).toDate(), QDate(2024, 3, 4));
    // 3 x 10 = 30 plus 6 VAT. Saving the header leaves the amount and the received status in step
    // with the lines.
    QCOMPARE(operField(f, "summa", op), 36.0);
    QCOMPARE(operField(f, "oprix", op), 1.0);
    QCOMPARE(operField(f, "idsklad", op), f.a);
    // a date before 01.01.1910 is refused on the date field
    r.dat = QDate(1909, 12, 31);
    const Outcome bad = SaveReceipt(f.s, r);
    QVERIFY(!bad.ok);
    QCOMPARE(bad.field, QStringLiteral("dat"));
}

// Ten pieces are received into A, and then part of them leaves. Deleting the receipt line would
// put A below zero: with 2 sold the stock is 8, and 8 - 10 = -2. For the transfer, the 3 pieces
// now in B don't make up for the shortage in A.
void TestReceipt::deletingReceivedGoodsThatWentOn_data()
{
    QTest::addColumn<int>("laterType");  // 0: none
    QTest::addColumn<double>("laterQty");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("nothing after it") << 0 << 0.0 << true;
    QTest::newRow("sold later") << int(warehouse::Sale) << 2.0 << false;
    QTest::newRow("written off later") << int(warehouse::WriteOff) << 1.0 << false;
    QTest::newRow("moved to B later") << int(warehouse::Transfer) << 3.0 << false;
}

void TestReceipt::deletingReceivedGoodsThatWentOn()
{
    QFETCH(int, laterType);
    QFETCH(double, laterQty);
    QFETCH(bool, allowed);
    OpShop f;
    QVERIFY(f.ok);
    const double op = f.oper();
    const double b = newBatch(f, op, f.tea, 20);
    QVERIFY(receive(f, b, f.a, 10));
    QVERIFY(saveBatch(f, b, f.tea, 10, 100, 20));
    if (laterType != 0) {
        Shop shop(f.s);
        // Only a transfer has a warehouse to arrive in. A sale or a write-off passes 0 and just
        // takes from A.
        const double to = laterType == warehouse::Transfer ? f.b : 0;
        shop.line(b, laterType, to, f.a, laterQty, f.s.GenId(QStringLiteral("deti")));
        // Recalculates the batch's stock once the later line is in, because the figures read from
        // foi below must include it.
        warehouse::SetOi(f.s, b);
    }
    // Filtered by ttype because the batch may by now have a second line, the sale, write-off or
    // transfer.
    const double line = f.num(QStringLiteral("select id from obrt2 where idobrt = ? and ttype = 1"), {b});
    // The warning depends on whether later lines exist. CheckLineDelete decides separately whether
    // deletion is possible, and an empty text from it means yes.
    QCOMPARE(LineDeleteNeedsWarning(f.s, line), laterType != 0);
    // the window asks nothing when the check already refuses
    QCOMPARE(CheckLineDelete(f.s, line).isEmpty(), allowed);
    const Outcome r = DeleteLine(f.s, line);
    QCOMPARE(r.ok, allowed);
    // After a successful delete this shows that it was committed. After a refusal it drops
    // anything left pending, so the checks below see stored rows only.
    f.s.Rollback();
    const double oiA = f.num(QStringLiteral("select oi from foi where idobrt = ? and idsklad = ?"), {b, f.a});
    if (allowed) {
        QCOMPARE(f.num(QStringLiteral("select count(*) from obrt2 where idobrt = ?"), {b}), 0.0);
        QCOMPARE(oiA, 0.0);
        QCOMPARE(operField(f, "oprix", op), 0.0);
    } else {
        QVERIFY(r.message.contains(QStringLiteral("отрицательным")));
        QCOMPARE(oiA, 10.0 - laterQty); // nothing moved, nothing negative
        QCOMPARE(operField(f, "oprix", op), 1.0);
        // lowering the received quantity below what went on is refused as well
        std::optional<LineCard> lc = ReadLine(f.s, line);
        QVERIFY(lc);
        // One less than what went on: with 2 sold, receiving 1 would leave A at -1. In the
        // write-off row this gives 0, which a receipt line may not have in any case.
        lc->kolvo = laterQty - 1;
        QVERIFY(!SaveLine(f.s, *lc).ok);
        // The limit is inclusive, so stock may fall to exactly 0 but not below.
        lc->kolvo = laterQty; // exactly what went on: the warehouse ends at 0
        QVERIFY(SaveLine(f.s, *lc).ok);
        QCOMPARE(f.num(QStringLiteral("select oi from foi where idobrt = ? and idsklad = ?"), {b, f.a}), 0.0);
    }
}

void TestReceipt::receiptLineNeedsAQuantity()
{
    OpShop f;
    QVERIFY(f.ok);
    const double op = f.oper();
    const double b = newBatch(f, op, f.tea, 20);
    QVERIFY(saveBatch(f, b, f.tea, 4, 10, 20));
    QVERIFY(receive(f, b, f.a, 5)); // received more than came
    // what the batch card proposes for another line: never below 0
    double l = 0;
    // The proposal is what is still to come, 4 - 5 = -1 after the surplus. AddReceiptLine stores 0
    // instead, so the card never opens with a negative quantity.
    QVERIFY(AddReceiptLine(f.s, b, f.b, 4 - 5, QDate::currentDate(), &l).ok);
    std::optional<LineCard> lc = ReadLine(f.s, l);
    QVERIFY(lc);
    QCOMPARE(lc->kolvo, 0.0);
    // A line may exist with quantity 0 while its card is open, but it can't be saved that way. The
    // refusal names the field to return to.
    const Outcome r = SaveLine(f.s, *lc);
    QVERIFY(!r.ok);
    QCOMPARE(r.field, QStringLiteral("kolvo"));
    DiscardLine(f.s, l); // the cancelled card takes its line away
    // Committed before counting, so the counts show what a cancelled card leaves behind for good:
    // only the line with 5.
    f.s.PCommit();
    QCOMPARE(f.num(QStringLiteral("select count(*) from obrt2 where idobrt = ? and kolvo = 0"), {b}), 0.0);
    QCOMPARE(f.num(QStringLiteral("select count(*) from obrt2 where idobrt = ?"), {b}), 1.0);
}

// A receipt line into warehouse 0 (none chosen) used to be saved and counted
// as received stock of the placeholder warehouse.
void TestReceipt::receiptLineNeedsAWarehouse()
{
    OpShop f;
    QVERIFY(f.ok);
    const double op = f.oper();
    const double b = newBatch(f, op, f.tea, 20);
    QVERIFY(saveBatch(f, b, f.tea, 4, 10, 20));
    // the batch card proposes the receipt's warehouse, which may be none yet
    double l = 0;
    // Adding accepts warehouse 0, and only SaveLine insists on a real one. The card can therefore
    // open before a warehouse has been chosen.
    QVERIFY(AddReceiptLine(f.s, b, 0, 4, QDate::currentDate(), &l).ok);
    std::optional<LineCard> lc = ReadLine(f.s, l);
    QVERIFY(lc);
    QCOMPARE(lc->idsklad, 0.0);
    Outcome r = SaveLine(f.s, *lc);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, ReceiptLineWithoutWarehouseText());
    QVERIFY(r.message.contains(QStringLiteral("Склад куда пришло [+]")));
    // The name given here is that of the control that chooses the warehouse, not of the idsklad
    // column.
    QCOMPARE(r.field, QStringLiteral("plusSkladChoose"));
    // a warehouse that is not in the directory is none either
    lc->idsklad = 424242;
    QVERIFY(!SaveLine(f.s, *lc).ok);
    // nothing was committed: the cancelled card takes the line away
    f.s.Rollback();
    QCOMPARE(f.num(QStringLiteral("select count(*) from obrt2 where idobrt = ?"), {b}), 0.0);
    QCOMPARE(ReceivedQuantity(f.s, b), 0.0);
    // Not even a stock row for warehouse 0 may remain, since it would show up as stock of the
    // placeholder.
    QCOMPARE(f.num(QStringLiteral("select count(*) from foi where idobrt = ?"), {b}), 0.0);
    QCOMPARE(operField(f, "oprix", op), 0.0);
    // with the warehouse chosen it goes through
    QVERIFY(AddReceiptLine(f.s, b, 0, 4, QDate::currentDate(), &l).ok);
    lc = ReadLine(f.s, l);
    // Chosen on the card that was read back, as a user would do it, and the same SaveLine now
    // accepts the line and marks the receipt received.
    lc->idsklad = f.a;
    QVERIFY(SaveLine(f.s, *lc).ok);
    QCOMPARE(foiPlus(f, b, f.a), 4.0);
    QCOMPARE(operField(f, "oprix", op), 1.0);
}

// Each row has one negative figure and two valid ones, so the refusal must name that field, and
// its message must contain the field's caption.
void TestReceipt::negativeFiguresAreRefused_data()
{
    QTest::addColumn<double>("kolvo");
    QTest::addColumn<double>("cena");
    QTest::addColumn<double>("stnds");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::newRow("quantity") << -1.0 << 10.0 << 20.0 << QStringLiteral("kolvo") << QStringLiteral("Количество оприх.");
    QTest::newRow("price") << 4.0 << -0.5 << 20.0 << QStringLiteral("cena") << QStringLiteral("Цена оприх. (без НДС)");
    QTest::newRow("VAT rate") << 4.0 << 10.0 << -20.0 << QStringLiteral("stnds") << QStringLiteral("НДС, %");
}

void TestReceipt::negativeFiguresAreRefused()
{
    QFETCH(double, kolvo);
    QFETCH(double, cena);
    QFETCH(double, stnds);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    OpShop f;
    QVERIFY(f.ok);
    const double op = f.oper();
    const double b = newBatch(f, op, f.tea, 20);
    // Valid figures are stored first, 4 x 10 at 20%, so that the end of the test can tell whether
    // a refused call changed anything.
    QVERIFY(saveBatch(f, b, f.tea, 4, 10, 20));
    // The bare check and the writing function must refuse in the same way. SaveBatch, the third
    // way in, is tried below.
    for (const Outcome& r : {CheckBatchFigures(kolvo, cena, stnds), WriteBatchFigures(f.s, b, kolvo, cena, stnds)}) {
        QVERIFY(!r.ok);
        QCOMPARE(r.field, field);
        QVERIFY2(r.message.contains(caption) && r.message.contains(QStringLiteral("отрицательн")), qPrintable(r.message));
    }
    BatchSave bs;
    bs.id = b;
    bs.idtovar = f.tea;
    bs.dat = QDate::currentDate();
    bs.kolvo = kolvo;
    bs.cena = cena;
    bs.stnds = stnds;
    bs.idpost = f.sup;
    const Outcome r = SaveBatch(f.s, bs);
    QVERIFY(!r.ok);
    QCOMPARE(r.field, field);
    // Commits instead of rolling back, so that anything a refused call had written would become
    // permanent and show in the checks that follow.
    f.s.PCommit();
    QCOMPARE(f.num(QStringLiteral("select kolvo from obrt where id = ?"), {b}), 4.0);
    QCOMPARE(f.num(QStringLiteral("select cena from obrt where id = ?"), {b}), 10.0);
    QCOMPARE(f.num(QStringLiteral("select stnds from obrt where id = ?"), {b}), 20.0);
    // 4 x 10 = 40 plus 8 VAT, still the total of the first save.
    QCOMPARE(operField(f, "summa", op), 48.0);
    // zero is no refusal
    QVERIFY(CheckBatchFigures(0, 0, 0).ok);
}

// The first line saved used to commit its batch with quantity 0 and price 0,
// the card's figures waiting for its "Ok !": a cancelled card then left a
// received line on a batch worth nothing.
void TestReceipt::firstLineCommitsTheBatchFigures()
{
    OpShop f;
    QVERIFY(f.ok);
    const double op = f.oper();
    const double b = newBatch(f, op, f.tea, 20);
    // The empty batch is committed first, so that only its figures and its line are at stake
    // afterwards.
    f.s.PCommit();
    // The order matters: the figures are written before the line is saved, so the line's commit
    // takes them along. Written after it, they could still be lost to the rollback.
    QVERIFY(WriteBatchFigures(f.s, b, 5, 10, 18).ok);
    QVERIFY(receive(f, b, f.a, 5)); // the line card's "Ok !" commits
    f.s.Rollback();                 // the batch card cancelled
    QCOMPARE(f.num(QStringLiteral("select kolvo from obrt where id = ?"), {b}), 5.0);
    QCOMPARE(f.num(QStringLiteral("select cena from obrt where id = ?"), {b}), 10.0);
    QCOMPARE(f.num(QStringLiteral("select stnds from obrt where id = ?"), {b}), 18.0);
    QCOMPARE(operField(f, "summa", op), 59.0); // 50 + 9 VAT
    QCOMPARE(operField(f, "oprix", op), 1.0);
}

void TestReceipt::readOnlyLevelsWriteNothing_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("level 4") << 4;
    QTest::newRow("level 5") << 5;
}

// The receipt is built while writing is still allowed. After that each writing function is called
// at the read-only level and must refuse, and at the end the stored rows are compared with what
// was there before.
void TestReceipt::readOnlyLevelsWriteNothing()
{
    QFETCH(int, level);
    OpShop f;
    QVERIFY(f.ok);
    const double op = f.oper();
    const double b = newBatch(f, op, f.tea, 20);
    QVERIFY(receive(f, b, f.a, 2));
    QVERIFY(saveBatch(f, b, f.tea, 2, 10, 20));
    const double line = f.num(QStringLiteral("select id from obrt2 where idobrt = ?"), {b});
    // The level is kept in the shared login state, not in the fixture. It therefore has to be set
    // back to 1 below, or the tests that follow would run read-only too.
    login::state().level = level;

    double id = 0;
    NewBatch nb;
    nb.idoper = op;
    nb.idtovar = f.cups;
    QVERIFY(!AddReceiptBatch(f.s, nb, &id).ok);
    QVERIFY(!AddReceiptLine(f.s, b, f.b, 1, QDate::currentDate(), &id).ok);
    QVERIFY(!DeleteLine(f.s, line).ok);
    std::optional<LineCard> lc = ReadLine(f.s, line);
    // Receiving 1 instead of 2 breaks no rule about stock or quantity, so a refusal here comes
    // from the level.
    lc->kolvo = 1;
    QVERIFY(!SaveLine(f.s, *lc).ok);
    QVERIFY(!saveBatch(f, b, f.tea, 20, 10, 20));
    QVERIFY(!WriteBatchFigures(f.s, b, 20, 10, 20).ok);
    QVERIFY(!DeleteReceiptBatch(f.s, b).ok);
    ReceiptSave r;
    r.id = op;
    r.dat = QDate::currentDate();
    r.note = QStringLiteral("чужое");
    QVERIFY(!SaveReceipt(f.s, r).ok);
    // Payments fall under the same rule and answer with the common read-only text.
    const Outcome pay = AddPayment(f.s, Incoming, 0, 1946, &id);
    QVERIFY(!pay.ok);
    QCOMPARE(pay.message, ReadOnlyText());
    // Makes any write that slipped through permanent, so the counts and values below would reveal
    // it.
    f.s.PCommit();

    login::state().level = 1;
    QCOMPARE(f.num(QStringLiteral("select count(*) from obrt where idoper = ?"), {op}), 1.0);
    QCOMPARE(f.num(QStringLiteral("select kolvo from obrt where id = ?"), {b}), 2.0);
    QCOMPARE(f.num(QStringLiteral("select kolvo from obrt2 where id = ?"), {line}), 2.0);
    QCOMPARE(f.num(QStringLiteral("select count(*) from oboplata")), 0.0);
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select note from oper where id = ?"), {op})), QString());
}

void TestReceipt::foreignWarehouseAndSupplierLock()
{
    OpShop f;
    QVERIFY(f.ok);
    const double op = f.oper();
    const double b = newBatch(f, op, f.tea, 20);
    QVERIFY(saveBatch(f, b, f.tea, 2, 10, 20));
    // A batch without lines has no destination yet, so it doesn't count as going to another
    // warehouse.
    QVERIFY(!HasForeignWarehouse(f.s, op, f.a)); // no lines yet: goes nowhere
    QVERIFY(receive(f, b, f.b, 2));
    // The answer depends on the warehouse asked about: the only line goes to B, which is foreign
    // to a receipt for A but not to one for B.
    QVERIFY(HasForeignWarehouse(f.s, op, f.a));
    QVERIFY(!HasForeignWarehouse(f.s, op, f.b));
    QCOMPARE(warehouse::FGetIdSklad2(f.s, 1, op), f.b);
    QVERIFY(!HasPaymentRecords(f.s, op));
    double pay = 0;
    OperationPayment p;
    p.idoper = op;
    p.total = 24;
    p.idpost = f.sup;
    // 24 is the whole receipt, 2 x 10 plus 4 VAT. One record of this kind is enough for
    // HasPaymentRecords, the condition under which the supplier may no longer be changed.
    QVERIFY(CreateOperationPayment(f.s, p, &pay).ok);
    QVERIFY(HasPaymentRecords(f.s, op));
    // The two sentences are separated by a carriage return, not a line feed, and the comparison is
    // exact.
    QCOMPARE(SupplierLockedText(),
             QStringLiteral("По данной операции имеются проводки по оплате\rИзменение Контрагента невозможно."));
}

// "Свод": pairs in the order of their first use, the placeholder pair hidden.
void TestReceipt::summaryPerPersonAndWarehouse()
{
    OpShop f;
    QVERIFY(f.ok);
    const double op = f.oper();
    const double b = newBatch(f, op, f.tea, 20);
    double l = 0;
    QVERIFY(AddReceiptLine(f.s, b, f.a, 10, QDate(2024, 1, 1), &l).ok);
    LineCard lc = *ReadLine(f.s, l);
    // The person is set on the card, not when the line is added. This makes A with this person the
    // first pair of the summary.
    lc.idmol = f.mol;
    QVERIFY(SaveLine(f.s, lc).ok);
    Shop shop(f.s);
    // The person is given on the side the goods leave, so the 4 pieces reach B with nobody named.
    // They form a pair of their own, and the write-off below empties it.
    shop.line(b, warehouse::Transfer, f.b, f.a, 4, 0, QDate(2024, 1, 2), 0, f.mol);
    shop.line(b, warehouse::Sale, 0, f.a, 5, 0, QDate(2024, 1, 3), 0, f.mol);
    shop.line(b, warehouse::WriteOff, 0, f.b, 4, 0, QDate(2024, 1, 4));
    reporting::WorkTable t(QStringLiteral("tmpr65"));
    // The returned 10 matches the quantity received, and it is not reduced by what was moved, sold
    // or written off afterwards.
    QCOMPARE(FillSummary(f.s, b, t), 10.0);
    // Three pairs are collected: A with the person, B without one, and the placeholder pair that
    // ShowSummary hides.
    QCOMPARE(t.count(), 3);
    // Rows are copied out of the table, so the first view can still be checked after ShowSummary
    // has changed what is shown.
    struct Row {
        QString names, namem;
        double plus, minus, perem1, perem2, prod, oi, g;
    };
    auto shown = [&] {
        QList<Row> rows;
        QSqlQuery q = t.shown();
        // In the query the fields stand one column further right than fieldIndex says, hence the +
        // 1.
        auto v = [&](const char* n) { return q.value(t.fieldIndex(QString::fromLatin1(n)) + 1); };
        while (q.next())
            rows.append({v("NAMES").toString(), v("NAMEM").toString(), v("PLUS").toDouble(), v("MINUS").toDouble(),
                         v("PEREM1").toDouble(), v("PEREM2").toDouble(), v("PROD").toDouble(), v("OI").toDouble(),
                         v("G").toDouble()});
        return rows;
    };
    ShowSummary(t, false);
    QList<Row> all = shown();
    QCOMPARE(all.size(), 2); // the unused placeholder pair is not shown
    QCOMPARE(all[0].names, QStringLiteral("Склад А"));
    QCOMPARE(all[0].namem, QStringLiteral("Петров И.С."));
    QCOMPARE(all[0].plus, 10.0);
    QCOMPARE(all[0].perem2, 4.0);
    QCOMPARE(all[0].prod, 5.0);
    // 10 received - 4 moved to B - 5 sold = 1 left.
    QCOMPARE(all[0].oi, 1.0);
    QCOMPARE(all[0].g, 1.0);
    QCOMPARE(all[1].names, QStringLiteral("Склад Б"));
    QCOMPARE(all[1].namem, QString());
    // For B the transfer counts as arrival, and 4 in less 4 written off leaves 0.
    QCOMPARE(all[1].perem1, 4.0);
    QCOMPARE(all[1].minus, 4.0);
    QCOMPARE(all[1].oi, 0.0);
    QCOMPARE(all[1].g, 0.0);
    // With true, pairs with no stock left are hidden as well, so B at 0 drops out and only A with
    // its 1 remains.
    ShowSummary(t, true);
    const QList<Row> nonZero = shown();
    QCOMPARE(nonZero.size(), 1);
    QCOMPARE(nonZero[0].names, QStringLiteral("Склад А"));
}

// The class with Q_OBJECT is declared in a .cpp, so its generated code has to be included here,
// after the class, or the program would not link.
QTEST_GUILESS_MAIN(TestReceipt)
#include "test_receipt.moc"
