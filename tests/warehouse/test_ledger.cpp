// The stock ledger: balances from the lines, the prevailing warehouse,
// deletion rules, and the journal and goods-card statements with their filters.

#include "core/db/session.h"
#include "shop_fixture.h"
#include "tests/support/dbfixture.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/ledger/queries.h"

#include <QTest>

using namespace testing;
using namespace warehouse;

namespace {
// One foi row, the balance of a batch in one warehouse: oi = plus + perem1 - minus - prod -
// perem2. The fields are filled by position, so their order must stay that of the select in foi().
struct Foi {
    double plus, minus, prod, perem1, perem2, oi;
};

Foi foi(db::Session& s, double b, double w)
{
    db::Query q = s.exec(QStringLiteral("select plus, minus, prod, perem1, perem2, oi from foi "
                                        "where idobrt = ? and idsklad = ?"),
                         {b, w});
    // A missing row gives -99 everywhere, so it can't be mistaken for a row that exists and holds
    // zeros.
    if (!q.next()) return {-99, -99, -99, -99, -99, -99};
    return {db::Num(q.value(0)), db::Num(q.value(1)), db::Num(q.value(2)),
            db::Num(q.value(3)), db::Num(q.value(4)), db::Num(q.value(5))};
}

// The batch's own totals by position: 0 received, 1 written off, 2 moved, 3 remainder, 4 best
// warehouse, 5 the remainder there. Tests pick them with at(3) and mid(4), so the column order
// matters. An unknown batch gives an empty list.
QList<double> obrtTotals(db::Session& s, double b)
{
    db::Query q = s.exec(QStringLiteral("select plus, minus, perem1, oi, idsklad1, oi1 from obrt where id = ?"), {b});
    if (!q.next()) return {};
    QList<double> out;
    for (int i = 0; i < 6; ++i) out << db::Num(q.value(i));
    return out;
}

// Runs a built statement with its parameters and keeps one column in row order, so comparing the
// list checks sorting and repeated rows as well as membership.
QList<double> ids(db::Session& s, const Query& q, const char* column = "id")
{
    db::Query r = s.exec(q.sql, q.params);
    QList<double> out;
    while (r.next()) out << r.value(QString::fromLatin1(column)).toDouble();
    return out;
}
} // namespace

// Slots with a _data twin run once for each database target that addTargetRows supplies; the other
// ledger tests open only the embedded one, and the last two need no database. Each database test
// builds its own shop, so the order of slots doesn't matter to them.
class TestLedger : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the _data slot first; the rows it adds are what QFETCH reads as `target` in
    // the test itself.
    void balancesFollowTheLines_data() { addTargetRows(); }
    void balancesFollowTheLines();
    void wholeLedgerAgreesWithOneBatch();
    void tiesAndEmptyBatches_data() { addTargetRows(); }
    void tiesAndEmptyBatches();
    void everyWarehouseCounts();
    void prevailingWarehouse_data() { addTargetRows(); }
    void prevailingWarehouse();
    void namesOrNotFound();
    void deletionRules();
    void journalFilters_data() { addTargetRows(); }
    void journalFilters();
    void goodsCardFilters();
    void typeSelector();
    void filterDescription();
};

// Follows one batch through the four line types, then adds a return, and finally checks fractions
// on a second batch. Lines are written directly, so SetOi must run after each change before the
// balances are read.
void TestLedger::balancesFollowTheLines()
{
    QFETCH(QString, target);
    // Declared before the session, so it is destroyed after it: the database is closed before its
    // working directory object goes.
    WorkDir wd;
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);
    Shop shop(s);
    const double a = shop.sklad(QStringLiteral("A")), b = shop.sklad(QStringLiteral("B"));
    const double item = shop.tovar(QStringLiteral("Чайник"));
    const double batch = shop.batch(item, 0, 10, 100);
    // received 10 into A, moved 4 from A to B, sold 3 from B, wrote 1 off from A
    shop.line(batch, Receipt, a, 0, 10);
    shop.line(batch, Transfer, b, a, 4);
    const double sold = shop.line(batch, Sale, 0, b, 3);
    shop.line(batch, WriteOff, 0, a, 1);
    SetOi(s, batch);
    QVERIFY(!s.inTransaction()); // committed

    // A: 10 received - 4 moved out - 1 written off = 5. B: 4 moved in - 3 sold = 1.
    Foi fa = foi(s, batch, a), fb = foi(s, batch, b);
    QCOMPARE(fa.plus, 10.0);
    QCOMPARE(fa.perem2, 4.0);
    QCOMPARE(fa.minus, 1.0);
    QCOMPARE(fa.oi, 5.0);
    QCOMPARE(fb.perem1, 4.0);
    QCOMPARE(fb.prod, 3.0);
    QCOMPARE(fb.oi, 1.0);
    // Total remainder is 10 - 1 - 3 = 6: the 4 moved are reported but leave the sum alone, since
    // they only change warehouse. A is the best warehouse, its 5 against 1 in B.
    QCOMPARE(obrtTotals(s, batch), (QList<double>{10, 1, 4, 6, a, 5}));

    // a return of 2 of that sale: a type-4 line of -2 on B's side
    const double ret = shop.line(batch, Sale, 0, b, -2);
    // idprodaj points the return line at the sale line it takes back.
    s.exec(QStringLiteral("update obrt2 set idprodaj = ? where id = ?"), {sold, ret});
    SetOi(s, batch);
    // The negative line reduces the sales instead of adding a receipt: prod is 3 - 2 = 1, so B
    // holds 4 - 1 = 3 and the batch 6 + 2 = 8.
    fb = foi(s, batch, b);
    QCOMPARE(fb.prod, 1.0);
    QCOMPARE(fb.oi, 3.0);
    QCOMPARE(obrtTotals(s, batch).at(3), 8.0);

    // fractional quantities stay exact to the hundredth
    const double c = shop.sklad(QStringLiteral("C"));
    const double batch2 = shop.batch(item);
    // Ten binary additions of 0.1 give slightly less than 1, so this catches sums that are not
    // rounded: 1 received - 0.3 sold must read 0.7.
    for (int i = 0; i < 10; ++i) shop.line(batch2, Receipt, c, 0, 0.1);
    shop.line(batch2, Sale, 0, c, 0.3);
    SetOi(s, batch2);
    QCOMPARE(foi(s, batch2, c).oi, 0.7);
    QCOMPARE(obrtTotals(s, batch2), (QList<double>{1, 0, 0, 0.7, c, 0.7}));
}

// SetOiAll and SetOi must give the same rows. The whole ledger is computed first and photographed,
// then each batch is recomputed alone over the same lines and the picture is compared.
void TestLedger::wholeLedgerAgreesWithOneBatch()
{
    WorkDir wd;
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), QStringLiteral("embedded")).ok);
    Shop shop(s);
    QList<double> sklads, batches;
    for (int i = 0; i < 4; ++i) sklads << shop.sklad(QStringLiteral("W%1").arg(i));
    const double item = shop.tovar(QStringLiteral("Q"));
    // a deterministic tangle of lines over a few batches and warehouses
    quint32 r = 12345;
    // Fixed seed and unsigned wraparound make the sequence repeatable, so a failure can be
    // reproduced. The upper 16 bits are used because the low bits of such a generator repeat
    // quickly; the result is 0 to n - 1.
    auto rnd = [&](int n) {
        r = r * 1103515245u + 12345u;
        return int((r >> 16) % quint32(n));
    };
    for (int b = 0; b < 6; ++b) batches << shop.batch(item);
    for (int i = 0; i < 80; ++i) {
        const double b = batches.at(rnd(6));
        const int type = 1 + rnd(4);
        const double to = sklads.at(rnd(4)), from = sklads.at(rnd(4));
        // Quantities run from 0.01 to 3.00. About one sale in five turns negative, which is how a
        // return is stored.
        const double q = (1 + rnd(300)) / 100.0 * (type == 4 && rnd(5) == 0 ? -1 : 1);
        // Receipts (1) fill only the `to` side, transfers (3) both, write-offs (2) and sales (4)
        // only `from`. A transfer may draw the same warehouse twice, and remainders may go below
        // zero.
        shop.line(b, type, type == 1 || type == 3 ? to : 0, type == 1 ? 0 : from, q);
    }
    SetOiAll(s);
    // Text with two decimals hides floating noise below a hundredth, and sorting by key makes two
    // snapshots comparable line by line. The foi rows come first, then the batch totals.
    auto snapshot = [&] {
        QStringList out;
        db::Query q = s.exec(QStringLiteral("select idobrt, idsklad, plus, minus, prod, perem1, perem2, oi from foi "
                                            "order by idobrt, idsklad"));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 8; ++i) row << QString::number(db::Num(q.value(i)), 'f', 2);
            out << row.join(',');
        }
        db::Query o = s.exec(QStringLiteral("select id, plus, minus, perem1, oi, idsklad1, oi1 from obrt order by id"));
        while (o.next()) {
            QStringList row;
            for (int i = 0; i < 7; ++i) row << QString::number(db::Num(o.value(i)), 'f', 2);
            out << row.join(',');
        }
        return out;
    };
    const QStringList bulk = snapshot();
    // The six batches alone give six rows, so more than six proves that foi rows were written too.
    QVERIFY(bulk.size() > 6);
    for (double b : batches) SetOi(s, b);
    QCOMPARE(snapshot(), bulk);
}

// Covers the choice of best warehouse at its edges: equal remainders, none at all, and only
// negative ones.
void TestLedger::tiesAndEmptyBatches()
{
    QFETCH(QString, target);
    WorkDir wd;
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);
    Shop shop(s);
    const double a = shop.sklad(QStringLiteral("A")), b = shop.sklad(QStringLiteral("B"));
    const double batch = shop.batch(shop.tovar(QStringLiteral("X")));
    // the larger id first in the lines; equal remainders: the smaller id wins
    shop.line(batch, Receipt, b, 0, 5);
    shop.line(batch, Receipt, a, 0, 5);
    SetOi(s, batch);
    // Positions 4 and 5 are the best warehouse and its remainder. qMin keeps the check independent
    // of the order in which ids are handed out.
    QCOMPARE(obrtTotals(s, batch).mid(4), (QList<double>{qMin(a, b), 5}));

    // every line removed: the rows stay with zeros, the batch has no best warehouse
    s.exec(QStringLiteral("delete from obrt2 where idobrt = ?"), {batch});
    SetOi(s, batch);
    const Foi fa = foi(s, batch, a);
    QCOMPARE(fa.plus, 0.0);
    QCOMPARE(fa.oi, 0.0);
    // Both foi rows, for A and for B, survive the removal of their lines; SetOi brings them to
    // zero and does not delete them.
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from foi where idobrt = ?"), {batch}).toInt(), 2);
    // -1 in both last places means no best warehouse. A remainder of zero does not qualify, so
    // code that reads idsklad1 must expect -1.
    QCOMPARE(obrtTotals(s, batch), (QList<double>{0, 0, 0, 0, -1, -1}));

    // only negative remainders: no best warehouse either
    shop.line(batch, WriteOff, 0, a, 2);
    SetOi(s, batch);
    QCOMPARE(foi(s, batch, a).oi, -2.0);
    // Nothing received and 2 written off give -2. The negative remainder is kept as it is, in the
    // row and in the total, and is not cut to zero.
    QCOMPARE(obrtTotals(s, batch), (QList<double>{0, 2, 0, -2, -1, -1}));
}

void TestLedger::everyWarehouseCounts()
{
    // more warehouses than the hundred an older list held: the last one still gets its row
    WorkDir wd;
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), QStringLiteral("embedded")).ok);
    Shop shop(s);
    double last = 0;
    for (int i = 0; i < 130; ++i) last = shop.sklad(QStringLiteral("S%1").arg(i));
    // All stock goes to the last of the 130 warehouses, so any fixed limit below that number would
    // lose its row.
    const double batch = shop.batch(shop.tovar(QStringLiteral("Y")));
    shop.line(batch, Receipt, last, 0, 7);
    // a warehouse that is not in the directory counts in the totals only
    shop.line(batch, Receipt, 987654, 0, 3);
    SetOi(s, batch);
    QCOMPARE(foi(s, batch, last).oi, 7.0);
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from foi where idobrt = ? and idsklad = 987654"), {batch}).toInt(),
             0);
    // The total takes both receipts, 7 + 3 = 10, while the best warehouse is chosen among those in
    // the directory: `last` with 7.
    QCOMPARE(obrtTotals(s, batch), (QList<double>{10, 0, 0, 10, last, 7}));
}

// FGetIdSklad2 names the warehouse found on most goods lines of an operation: side 1 looks at
// `to`, side 2 at `from`. BindWarehouses then stores both answers in the operation.
void TestLedger::prevailingWarehouse()
{
    QFETCH(QString, target);
    WorkDir wd;
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);
    Shop shop(s);
    const double a = shop.sklad(QStringLiteral("A")), b = shop.sklad(QStringLiteral("B"));
    const double goods = shop.tovar(QStringLiteral("Товар")), service = shop.tovar(QStringLiteral("Услуга"), 1);
    const double op = shop.oper(Transfer, QDate(2024, 2, 1));
    const double g1 = shop.batch(goods, op), g2 = shop.batch(goods, op), sv = shop.batch(service, op);
    QCOMPARE(FGetIdSklad2(s, 1, op), 0.0); // no lines at all
    shop.line(sv, Transfer, a, b, 1, op);
    shop.line(sv, Transfer, a, b, 1, op);
    // Two service lines name A and B, yet the answer is still 0, the same as for an operation
    // without lines.
    QCOMPARE(FGetIdSklad2(s, 1, op), 0.0); // services do not count
    shop.line(g1, Transfer, a, b, 1, op);
    shop.line(g2, Transfer, b, a, 1, op);
    // one line each: the larger id wins the tie
    QCOMPARE(FGetIdSklad2(s, 1, op), qMax(a, b));
    QCOMPARE(FGetIdSklad2(s, 2, op), qMax(a, b));
    shop.line(g1, Transfer, a, b, 1, op);
    // The third goods line breaks the tie: `to` is now A twice and B once, `from` is B twice and A
    // once.
    QCOMPARE(FGetIdSklad2(s, 1, op), a);
    QCOMPARE(FGetIdSklad2(s, 2, op), b);

    // the binding writes both sides of every listed operation, and commits
    QList<int> progress;
    BindWarehouses(s, {op}, [&](int p) { progress << p; });
    QVERIFY(!s.inTransaction());
    // Progress is a percentage; with a single operation in the list the callback comes once, with
    // 100.
    QCOMPARE(progress, QList<int>{100});
    db::Query q = s.exec(QStringLiteral("select idsklad, idsklad2 from oper where id = ?"), {op});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), a);
    QCOMPARE(q.value(1).toDouble(), b);
}

// Lookups return the trimmed name, or a fixed placeholder when the id is unknown, so a caller gets
// a text to show in either case.
void TestLedger::namesOrNotFound()
{
    WorkDir wd;
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), QStringLiteral("embedded")).ok);
    Shop shop(s);
    const double a = shop.sklad(QStringLiteral("  Центральный  "));
    QCOMPARE(FGetNameSklad(s, a), QStringLiteral("Центральный"));
    QCOMPARE(FGetNameSklad(s, 424242), QStringLiteral("*не найдено*"));
    QCOMPARE(FGetNameOplata(s, 1946), QStringLiteral("Касса"));
    QCOMPARE(FGetNameOplata(s, 0), QStringLiteral("*не найдено*"));
}

// The Check functions return the reason for refusal, and an empty string means the deletion may go
// ahead. Each obstacle is added, checked and removed again, so every refusal is seen together with
// its end.
void TestLedger::deletionRules()
{
    WorkDir wd;
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), QStringLiteral("embedded")).ok);
    Shop shop(s);
    const double a = shop.sklad(QStringLiteral("A"));
    const double item = shop.tovar(QStringLiteral("Z"));
    const double op = shop.oper(WriteOff, QDate(2024, 3, 1));
    QCOMPARE(CheckDeleteOperation(s, op), QString());
    const double batch = shop.batch(item);
    const double l = shop.line(batch, WriteOff, 0, a, 1, op);
    QCOMPARE(CheckDeleteOperation(s, op), QStringLiteral("Удаление невозможно, имеются записи внутри операции"));
    s.exec(QStringLiteral("delete from obrt2 where id = ?"), {l});
    QCOMPARE(CheckDeleteOperation(s, op), QString());
    // DeleteOperation answers in the same way: empty when the row is gone, otherwise the refusal.
    QCOMPARE(DeleteOperation(s, op), QString());
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from oper where id = ?"), {op}).toInt(), 0);

    // an operation whose payment records name it stays, the records listed
    const double paid = shop.oper(Receipt, QDate(2024, 3, 2));
    // Each record names `paid` through idoper, and that link is what blocks the deletion. `kind`
    // is the payment kind, where 0 stands for none given.
    auto pay = [&](const QDate& d, double summa, double kind) {
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into oboplata (id, dat, ttype, summa, idoper, idpost, oplata) "
                              "values (?, ?, 2, ?, ?, 0, ?)"),
               {id, d, summa, paid, kind});
        return id;
    };
    // The later payment is inserted first, so the refusal below shows that the list is sorted by
    // date and not by entry.
    const double p1 = pay(QDate(2024, 3, 5), 1200, 1946);
    const double p2 = pay(QDate(2024, 3, 4), 300.5, 0);
    // Commits the test's own rows, so that the inTransaction check after the refused deletion
    // speaks of DeleteOperation alone.
    s.PCommit();
    const QString refusal = CheckDeleteOperation(s, paid);
    // Lines are separated by \r. Sums have a decimal comma, two places and a no-break space
    // between thousands: 300.5 becomes 300,50. Kind 1946 is shown by its name, kind 0 by a phrase
    // of its own and not by the lookup's placeholder.
    QCOMPARE(refusal, QStringLiteral("Удаление невозможно, по операции имеются проводки по оплате:\r"
                                     "04.03.2024  300,50  вид оплаты не указан\r"
                                     "05.03.2024  1\u00a0200,00  Касса\r"
                                     "Сначала удалите их в журнале оплат (кнопка \"Оплата\")."));
    // A refused deletion returns the same text as the check, leaves no transaction open and keeps
    // the row.
    QCOMPARE(DeleteOperation(s, paid), refusal);
    QVERIFY(!s.inTransaction());
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from oper where id = ?"), {paid}).toInt(), 1);
    // lines and payments: both refusals
    const double wl = shop.line(batch, Receipt, a, 0, 1, paid);
    // Reasons add up in a fixed order, lines before payments, joined by \r.
    QVERIFY(CheckDeleteOperation(s, paid).startsWith(QStringLiteral("Удаление невозможно, имеются записи внутри операции\r"
                                                                    "Удаление невозможно, по операции имеются проводки")));
    s.exec(QStringLiteral("delete from obrt2 where id = ?"), {wl});
    s.exec(QStringLiteral("delete from oboplata where id in (?, ?)"), {p1, p2});
    QCOMPARE(DeleteOperation(s, paid), QString());
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from oper where id = ?"), {paid}).toInt(), 0);

    // batches: one from a receipt, one with lines, one bare
    const double rop = shop.oper(Receipt, QDate(2024, 3, 1));
    const double fromReceipt = shop.batch(item, rop);
    // The link to the receipt is enough for a refusal: this batch has no lines.
    QCOMPARE(CheckDeleteBatch(s, fromReceipt), QStringLiteral("Удаление невозможно, Товар введен через Журнал поступления"));
    const double withLines = shop.batch(item);
    shop.line(withLines, Receipt, a, 0, 1);
    QCOMPARE(CheckDeleteBatch(s, withLines), QStringLiteral("Удаление невозможно, имеются операции с данным товаром"));
    // AddBatch makes a batch with neither a receipt nor lines, the one case of the three that may
    // be deleted.
    const double bare = AddBatch(s);
    QCOMPARE(CheckDeleteBatch(s, bare), QString());
    DeleteBatch(s, bare);
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from obrt where id = ?"), {bare}).toInt(), 0);
}

// A table of filters and the operations each must list. Every case goes through both ZaprosOper
// and ZaprosOperTotal, so the two statements can't drift apart unnoticed.
void TestLedger::journalFilters()
{
    QFETCH(QString, target);
    WorkDir wd;
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);
    Shop shop(s);
    const double a = shop.sklad(QStringLiteral("A")), b = shop.sklad(QStringLiteral("B"));
    const double sup = shop.post(QStringLiteral("ООО Ромашка"));
    const double razdel = shop.razdel(QStringLiteral("Кухня"));
    const double grp = shop.gruppa(QStringLiteral("Посуда"), razdel);
    const double pot = shop.tovar(QStringLiteral("Кастрюля"), 0, grp, QStringLiteral("4600000000017"), QStringLiteral("Zepter"));
    const double cup = shop.tovar(QStringLiteral("Чашка"));
    const double r1 = shop.oper(Receipt, QDate(2024, 1, 5), 1000, sup, 0, QStringLiteral("по счёту 12"));
    const double r2 = shop.oper(Receipt, QDate(2024, 2, 5), 250.5);
    const double sale = shop.oper(Sale, QDate(2024, 2, 6), 300);
    const double ret = shop.oper(Sale, QDate(2024, 2, 7), 100, 0, 1);
    const double tr = shop.oper(Transfer, QDate(2024, 2, 8));
    // r1 is paid, received and bound to A, while r2 keeps zeros in all three, so each of these
    // filters separates the two receipts.
    s.exec(QStringLiteral("update oper set idsklad = ?, oprix = 1, oplaceno = 1 where id = ?"), {a, r1});
    s.exec(QStringLiteral("update oper set idsklad = ?, idsklad2 = ? where id = ?"), {b, a, tr});
    // The goods filters reach an operation through its lines: the pot, with group, section, code
    // and producer, belongs to r1, the bare cup to r2.
    shop.line(shop.batch(pot, r1), Receipt, a, 0, 1, r1);
    shop.line(shop.batch(cup, r2), Receipt, b, 0, 1, r2);
    s.PCommit();

    GoodsFilter none;
    struct Case {
        const char* name;
        JournalFilter jf;
        GoodsFilter gf;
        QList<double> want;
    };
    QList<Case> cases;
    // typePosition is the place in the type selector and not the ttype: 0 receipts, 2 transfers, 3
    // sales, 4 returns.
    auto jf = [](int pos) {
        JournalFilter f;
        f.typePosition = pos;
        return f;
    };
    cases.append({"receipts, newest first", jf(0), none, {r2, r1}});
    cases.append({"sales leave out returns", jf(3), none, {sale}});
    cases.append({"returns", jf(4), none, {ret}});
    {
        JournalFilter f = jf(0);
        f.id = r1;
        cases.append({"by id", f, none, {r1}});
    }
    {
        JournalFilter f = jf(0);
        f.note = QStringLiteral(" СЧЁТУ ");
        cases.append({"note, any case", f, none, {r1}});
    }
    {
        JournalFilter f = jf(0);
        // paid 1 selects the paid, 2 the unpaid. append takes a copy of the filter, so changing f
        // afterwards leaves the earlier case alone.
        f.paid = 2;
        cases.append({"not paid", f, none, {r2}});
        f.paid = 1;
        cases.append({"paid", f, none, {r1}});
    }
    {
        JournalFilter f = jf(0);
        // Numbered the other way round from paid: here 1 selects operations not yet received.
        f.received = 1;
        cases.append({"not received", f, none, {r2}});
    }
    {
        JournalFilter f = jf(0);
        f.dateOn = true;
        // Both ends fall on r2's own date, so an exclusive bound at either end would empty the
        // list.
        f.dateFrom = QDate(2024, 2, 5);
        f.dateTo = QDate(2024, 2, 5);
        cases.append({"dates inclusive", f, none, {r2}});
    }
    {
        JournalFilter f = jf(0);
        f.sumOn = true;
        // The lower bound equals r2's sum exactly, and 999 keeps out r1 with its 1000.
        f.sumFrom = 250.5;
        f.sumTo = 999;
        cases.append({"sums inclusive", f, none, {r2}});
    }
    {
        JournalFilter f = jf(0);
        f.idsklad = a;
        cases.append({"receipt warehouse", f, none, {r1}});
        // For transfers one warehouse filter matches either side: tr goes from A to B and is found
        // by both ids.
        JournalFilter t = jf(2);
        t.idsklad = a;
        cases.append({"transfer from the warehouse", t, none, {tr}});
        t.idsklad = b;
        cases.append({"transfer into the warehouse", t, none, {tr}});
    }
    // Starts from a default filter and sets one field, so each case tests that field alone.
    auto gfWith = [](auto set) {
        GoodsFilter g;
        set(g);
        return g;
    };
    cases.append({"counterparty text", jf(0), gfWith([](GoodsFilter& g) { g.counterparty = QStringLiteral("ромаш"); }), {r1}});
    cases.append({"counterparty picked", jf(0), gfWith([&](GoodsFilter& g) { g.idpost = sup; }), {r1}});
    cases.append({"item name", jf(0), gfWith([](GoodsFilter& g) { g.name = QStringLiteral("чаш"); }), {r2}});
    cases.append({"item picked", jf(0), gfWith([&](GoodsFilter& g) { g.idtovar = pot; }), {r1}});
    cases.append({"group text", jf(0), gfWith([](GoodsFilter& g) { g.group = QStringLiteral("посуд"); }), {r1}});
    // The section is not stored on the item: it is reached from the item through its group.
    cases.append({"section picked", jf(0), gfWith([&](GoodsFilter& g) { g.idrazdel = razdel; }), {r1}});
    cases.append({"section text", jf(0), gfWith([](GoodsFilter& g) { g.section = QStringLiteral("кух"); }), {r1}});
    // The tail of 4600000000017 is enough, so a code is matched anywhere in the text and not only
    // from its start.
    cases.append({"code", jf(0), gfWith([](GoodsFilter& g) { g.code = QStringLiteral("000017"); }), {r1}});
    cases.append({"producer", jf(0), gfWith([](GoodsFilter& g) { g.producer = QStringLiteral("zept"); }), {r1}});
    // No item has such a name, so the list is empty. Were the quote to end the literal, 1=1 would
    // let rows through.
    cases.append({"quotes are only text", jf(0), gfWith([](GoodsFilter& g) { g.name = QStringLiteral("' or 1=1 --"); }), {}});

    for (const Case& c : cases) {
        QCOMPARE_EQ(ids(s, ZaprosOper(c.jf, c.gf), "idoper"), c.want);
        // the total covers exactly the listed operations
        double sum = 0;
        db::Query q = s.exec(ZaprosOper(c.jf, c.gf).sql, ZaprosOper(c.jf, c.gf).params);
        while (q.next()) sum += q.value(QStringLiteral("summa")).toDouble();
        const Query t = ZaprosOperTotal(c.jf, c.gf);
        // qFuzzyCompare is relative and unfit for zero, so 1 is added to both sides; the empty
        // list then compares 1 with 1. The case name tells which filter failed.
        QVERIFY2(qFuzzyCompare(1 + s.scalar(t.sql, t.params).toDouble(), 1 + sum), c.name);
    }
    // the journal row carries the names its grid shows
    db::Query row = s.exec(ZaprosOper(jf(0), none).sql, ZaprosOper(jf(0), none).params);
    // Moves to the second row, which is r1 in newest-first order; only r1 has both a counterparty
    // and a warehouse.
    QVERIFY(row.next() && row.next());
    QCOMPARE(db::Text(row.value(QStringLiteral("namep"))), QStringLiteral("ООО Ромашка"));
    QCOMPARE(db::Text(row.value(QStringLiteral("names"))), QStringLiteral("A"));
}

// Two goods batches and one service batch under the goods-card filters. b1 stays whole in A; b2
// passes through a receipt, a transfer, a write-off and a sale until nothing is left.
void TestLedger::goodsCardFilters()
{
    WorkDir wd;
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), QStringLiteral("embedded")).ok);
    Shop shop(s);
    const double a = shop.sklad(QStringLiteral("A")), b = shop.sklad(QStringLiteral("B"));
    const double grp = shop.gruppa(QStringLiteral("Бытовая"));
    const double kettle = shop.tovar(QStringLiteral("Чайник"), 0, grp);
    const double apple = shop.tovar(QStringLiteral("Апельсин"));
    const double service = shop.tovar(QStringLiteral("Доставка"), 1);
    const double b1 = shop.batch(kettle, 0, 5, 10, QDate(2024, 1, 1));
    const double b2 = shop.batch(apple, 0, 5, 10, QDate(2024, 3, 1));
    shop.batch(service, -1, 0, 0, QDate(1999, 12, 31));
    shop.line(b1, Receipt, a, 0, 5, 0, QDate(2024, 1, 1), 0);
    shop.line(b2, Receipt, b, 0, 5, 0, QDate(2024, 3, 1));
    // Only this line carries idmol 77, which the idmol filter below must find.
    shop.line(b2, Transfer, a, b, 2, 0, QDate(2024, 3, 5), 77, 0);
    shop.line(b2, WriteOff, 0, a, 2, 0, QDate(2024, 3, 9));
    // b2 is now used up: B has 5 - 2 - 3 = 0 and A has 2 - 2 = 0.
    shop.line(b2, Sale, 0, b, 3, 0, QDate(2024, 3, 10));
    SetOi(s, b1);
    SetOi(s, b2);

    CardsFilter cf;
    GoodsFilter none;
    // The default order is by item name, so Апельсин (b2) comes before Чайник (b1).
    QCOMPARE(ids(s, ZaprosObrt(cf, none)), (QList<double>{b2, b1})); // by name, services left out
    cf.order = CardsOrder::ByDate;
    QCOMPARE(ids(s, ZaprosObrt(cf, none)), (QList<double>{b1, b2}));
    cf.order = CardsOrder::ByDateDesc;
    QCOMPARE(ids(s, ZaprosObrt(cf, none)), (QList<double>{b2, b1}));
    cf.order = CardsOrder::ByGroupName;
    // Only the count is checked: the item without a group must not drop out when sorting by group.
    QCOMPARE(ids(s, ZaprosObrt(cf, none)).size(), 2);
    cf = CardsFilter();
    cf.nonZeroOnly = true;
    QCOMPARE(ids(s, ZaprosObrt(cf, none)), (QList<double>{b1})); // the oranges are all gone
    cf = CardsFilter();
    cf.idsklad = b;
    // b2 is listed although nothing of it remains in B, so this filter alone doesn't ask for stock
    // there. b1 never was in B.
    QCOMPARE(ids(s, ZaprosObrt(cf, none)), (QList<double>{b2}));
    cf = CardsFilter();
    cf.idmol = 77;
    QCOMPARE(ids(s, ZaprosObrt(cf, none)), (QList<double>{b2}));
    GoodsFilter gf;
    gf.dateOn = true;
    // The date kind chooses which movement the range applies to: b2 was received on 1 March but is
    // found by its write-off on 9 March.
    gf.dateKind = DateRangeKind::WriteOff;
    gf.dateFrom = gf.dateTo = QDate(2024, 3, 9);
    QCOMPARE(ids(s, ZaprosObrt(CardsFilter(), gf)), (QList<double>{b2}));
    gf.dateKind = DateRangeKind::Receipt;
    gf.dateFrom = QDate(2023, 12, 1);
    // The upper bound is b1's own receipt date, so the range includes its end.
    gf.dateTo = QDate(2024, 1, 1);
    QCOMPARE(ids(s, ZaprosObrt(CardsFilter(), gf)), (QList<double>{b1}));
    gf = GoodsFilter();
    gf.idgruppa = grp;
    QCOMPARE(ids(s, ZaprosObrt(CardsFilter(), gf)), (QList<double>{b1}));

    // the balance rows of a batch: most received first
    db::Query f = s.exec(ZaorosFOi(b2).sql, ZaorosFOi(b2).params);
    QStringList order;
    while (f.next()) order << db::Text(f.value(QStringLiteral("names")));
    // B received 5, while A got its 2 only by transfer. Both remainders are 0, so the order can't
    // come from them.
    QCOMPARE(order, (QStringList{"B", "A"}));
}

// Positions count from 0 and types from 1. Sales and returns share type 4 and differ only in
// ttype2, so a statement that tests ttype alone would mix them.
void TestLedger::typeSelector()
{
    QCOMPARE(TypeOfPosition(0).ttype, 1);
    QCOMPARE(TypeOfPosition(3).ttype, 4);
    QCOMPARE(TypeOfPosition(3).ttype2, 0);
    QCOMPARE(TypeOfPosition(4).ttype, 4);
    QCOMPARE(TypeOfPosition(4).ttype2, 1);
    QCOMPARE(TypeSelectorCaption(4), QStringLiteral("Возврат от Покупателя"));
}

// Description starts each part with a space and puts typed text, trimmed, between percent signs,
// while a picked id is shown by the name stored beside it.
void TestLedger::filterDescription()
{
    GoodsFilter f;
    QVERIFY(!f.isSet());
    QCOMPARE(f.Description(), QString());
    f.name = QStringLiteral(" чай ");
    f.code = QStringLiteral("46");
    f.idgruppa = 5;
    f.gruppaName = QStringLiteral("Напитки");
    f.idpost = 9;
    f.postName = QStringLiteral("ООО Чай");
    QVERIFY(f.isSet());
    QCOMPARE(f.Description(),
             QStringLiteral(" Наименование: %чай% Код: %46% Группа: Напитки Поставщик: ООО Чай"));
    // goodsFilter() hands out one filter that outlives this test, so it is filled here and then
    // emptied by SbrosFilter.
    goodsFilter() = f;
    goodsFilter().dateOn = true;
    SbrosFilter();
    QVERIFY(!goodsFilter().isSet());
    // dateOn is checked on its own as well, so that a reset covers the date switch and not just
    // the texts and ids.
    QVERIFY(!goodsFilter().dateOn);
    QCOMPARE(goodsFilter().Description(), QString());
}

QTEST_GUILESS_MAIN(TestLedger)
#include "test_ledger.moc"
