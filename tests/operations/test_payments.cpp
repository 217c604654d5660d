// Payment records: the journal's figures for a period, the paid status of an
// operation from the sum of its records, and the editor's checks.

#include "core/mainwin/shared.h"
#include "op_fixture.h"
#include "warehouse/operations/models.h"
#include "warehouse/operations/payments.h"

#include <QTest>

using namespace testing;
using namespace operations;
using common::Kopecks;

namespace {
// Keys of two payment kinds that the tests expect to find in the directory: 1946 must come back as
// "Касса" and 1947 as "Расчетный счет".
const double kCash = 1946, kBank = 1947;

// Writes the row straight into oboplata instead of going through AddPayment and SavePayment. That
// is how paidStatus gets a record with kind 0, which SavePayment refuses. Nothing is committed
// here, so a caller that rolls back later has to call PCommit first. Returns the new record's id.
double record(OpShop& f, const QDate& d, int ttype, double summa, double idpost, double kind = kCash, double idoper = 0)
{
    const double id = f.s.GenId(QStringLiteral("deti"));
    // The values follow the column list, where idoper stands before idpost, the reverse of the
    // parameter order above. The id goes through qint64 because a large double could be printed in
    // exponent form.
    f.s.exec(QStringLiteral("insert into oboplata (id, dat, ttype, summa, idoper, idpost, oplata, numdoc) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, d, ttype, summa, idoper, idpost, kind, QStringLiteral("%1").arg(qint64(id))});
    return id;
}

// A receipt (or, with a negative total, a return) whose total is stored.
double operWithTotal(OpShop& f, double total)
{
    const double op = f.oper();
    f.s.exec(QStringLiteral("update oper set summa = ?, idpost = ? where id = ?"), {total, f.sup, op});
    // Committed so that the rollbacks in the tests can't take the stored total away.
    f.s.PCommit();
    return op;
}
} // namespace

// Qt Test runs the private slots as tests and calls a slot once for each row its _data partner
// adds. A slot sets up its own OpShop and stops at QVERIFY(f.ok) if that failed, so it doesn't
// rely on records made by another slot.
class TestPayments : public QObject {
    Q_OBJECT
private slots:
    void figures_data();
    void figures();
    void paidStatus_data();
    void paidStatus();
    void journalChangesFollowTheOperation();
    void editorChecks_data();
    void editorChecks();
    void operationPaymentTakesWhatIsLeft_data();
    void operationPaymentTakesWhatIsLeft();
    void journalList();
};

// The expected figures come from the cash records inserted in figures(). Opening is incoming minus
// outgoing before the first day, and closing is opening plus incoming minus outgoing. For
// February: 1000 - 300 = 700 opening, 500.50 + 100 = 600.50 in, 200.25 out, so 1100.25 closing.
void TestPayments::figures_data()
{
    QTest::addColumn<bool>("dateOn");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("party"); // 0 all, 1 the first counterparty
    QTest::addColumn<double>("incoming");
    QTest::addColumn<double>("outgoing");
    QTest::addColumn<double>("opening");
    QTest::addColumn<double>("closing");
    QTest::addColumn<int>("rows");
    QTest::newRow("February") << true << QDate(2024, 2, 1) << QDate(2024, 2, 29) << 0 << 600.50 << 200.25 << 700.0 << 1100.25 << 3;
    // With dateOn false the two dates are ignored: outgoing is 300 + 200.25 + 50 = 550.25 over the
    // whole journal, and the balance starts from 0.
    QTest::newRow("no period: no opening balance") << false << QDate(2024, 2, 1) << QDate(2024, 2, 29) << 0 << 1600.50 << 550.25 << 0.0 << 1050.25 << 6;
    QTest::newRow("February, one counterparty") << true << QDate(2024, 2, 1) << QDate(2024, 2, 29) << 1 << 500.50 << 200.25 << 1000.0 << 1300.25 << 2;
    // The 300 lies exactly on the first day and the 500.50 exactly on the last. If either end were
    // exclusive, one of them would drop out or move into the opening balance.
    QTest::newRow("both ends inclusive") << true << QDate(2024, 1, 15) << QDate(2024, 2, 1) << 0 << 500.50 << 300.0 << 1000.0 << 1200.50 << 2;
    // An empty period still carries the balance: 1600.50 - 550.25 = 1050.25 at both ends.
    QTest::newRow("nothing in the period") << true << QDate(2025, 1, 1) << QDate(2025, 1, 31) << 0 << 0.0 << 0.0 << 1050.25 << 1050.25 << 0;
}

void TestPayments::figures()
{
    QFETCH(bool, dateOn);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, party);
    QFETCH(double, incoming);
    QFETCH(double, outgoing);
    QFETCH(double, opening);
    QFETCH(double, closing);
    QFETCH(int, rows);
    OpShop f;
    QVERIFY(f.ok);
    const double p2 = Shop(f.s).post(QStringLiteral("ИП Васильков"));
    record(f, QDate(2024, 1, 10), Incoming, 1000, f.sup);
    record(f, QDate(2024, 1, 15), Outgoing, 300, p2);
    record(f, QDate(2024, 2, 1), Incoming, 500.50, f.sup);
    record(f, QDate(2024, 2, 10), Outgoing, 200.25, f.sup);
    record(f, QDate(2024, 2, 20), Incoming, 100, p2);
    // It lies in February and belongs to the first counterparty, so only the filter on kind keeps
    // the 9999 out of the figures.
    record(f, QDate(2024, 2, 5), Incoming, 9999, f.sup, kBank); // another kind
    record(f, QDate(2024, 3, 1), Outgoing, 50, p2);
    f.s.PCommit();
    PaymentFilter flt;
    flt.oplata = kCash;
    // An idpost of 0 means no restriction by counterparty.
    flt.idpost = party == 1 ? f.sup : 0;
    flt.dateOn = dateOn;
    flt.from = from;
    flt.to = to;
    const PaymentFigures fig = PaymentTotals(f.s, flt);
    QCOMPARE(fig.incoming, Kopecks::of(incoming));
    QCOMPARE(fig.outgoing, Kopecks::of(outgoing));
    QCOMPARE(fig.opening, Kopecks::of(opening));
    QCOMPARE(fig.closing, Kopecks::of(closing));
    PaymentsModel m(f.s);
    // The list is built from the same filter as the totals, so the rows shown and the sums above
    // them must cover the same records.
    const warehouse::Query q = PaymentsQuery(flt);
    m.run(q.sql, q.params);
    m.fetchAll();
    QCOMPARE(m.rowCount(), rows);
    // Neighbouring rows are compared, and equal dates are allowed. With no rows or a single one
    // the loop does nothing.
    for (int r = 1; r < m.rowCount(); ++r) // newest first
        QVERIFY(m.field(r - 1, QStringLiteral("dat")).toDate() >= m.field(r, QStringLiteral("dat")).toDate());
}

// Records without a kind don't count towards the sum, and the operation is paid once the rest
// reaches its total. The expected kind is that of the last record that has one, or 0 if there is
// none: cash then bank gives bank, cash then 0 stays cash.
void TestPayments::paidStatus_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QList<double>>("sums");
    QTest::addColumn<QList<double>>("kinds");
    QTest::addColumn<bool>("paid");
    QTest::addColumn<double>("kind");
    QTest::newRow("99.99 of 100.00") << 100.0 << QList<double>{99.99} << QList<double>{kBank} << false << kBank;
    QTest::newRow("100.00") << 100.0 << QList<double>{100} << QList<double>{kBank} << true << kBank;
    QTest::newRow("150.00") << 100.0 << QList<double>{150} << QList<double>{kCash} << true << kCash;
    QTest::newRow("kind 0 pays nothing") << 100.0 << QList<double>{100} << QList<double>{0} << false << 0.0;
    QTest::newRow("two part payments") << 100.0 << QList<double>{60, 40} << QList<double>{kCash, kBank} << true << kBank;
    // 60 + 39.99 = 99.99, one kopeck under the total, is still unpaid: there is no tolerance.
    QTest::newRow("two parts a kopeck short") << 100.0 << QList<double>{60, 39.99} << QList<double>{kCash, kCash} << false << kCash;
    // The 40 has no kind, so only 60 of 100 counts.
    QTest::newRow("a part without a kind") << 100.0 << QList<double>{60, 40} << QList<double>{kCash, 0} << false << kCash;
    QTest::newRow("no records") << 100.0 << QList<double>{} << QList<double>{} << false << 0.0;
    // The record keeps a positive amount although the return's total is negative.
    QTest::newRow("a return's negative total") << -80.0 << QList<double>{80} << QList<double>{kCash} << true << kCash;
}

void TestPayments::paidStatus()
{
    QFETCH(double, total);
    QFETCH(QList<double>, sums);
    QFETCH(QList<double>, kinds);
    QFETCH(bool, paid);
    QFETCH(double, kind);
    OpShop f;
    QVERIFY(f.ok);
    const double op = operWithTotal(f, total);
    // The two lists run in parallel, so a row needs as many kinds as sums. The records share one
    // date, so the date can't decide which of them is last.
    for (int i = 0; i < sums.size(); ++i) record(f, QDate::currentDate(), Outgoing, sums[i], f.sup, kinds[i], op);
    QCOMPARE(PaidStateOf(f.s, op, total).paid, paid);
    // Passing true doesn't force the flag. The stored oplaceno still follows the records, so with
    // 99.99 of 100.00 it ends up 0.
    SetOperPaid(f.s, op, true);
    f.s.PCommit();
    QCOMPARE(f.num(QStringLiteral("select oplaceno from oper where id = ?"), {op}), paid ? 1.0 : 0.0);
    QCOMPARE(f.num(QStringLiteral("select oplata from oper where id = ?"), {op}), kind);
}

// Editing or deleting a record in the journal brings its operation along.
void TestPayments::journalChangesFollowTheOperation()
{
    OpShop f;
    QVERIFY(f.ok);
    const double op = operWithTotal(f, 100);
    const double r1 = record(f, QDate::currentDate(), Outgoing, 100, f.sup, kBank, op);
    SetOperPaid(f.s, op, true);
    f.s.PCommit();
    // Reads the flag from the database at each call, so it shows what is stored after the latest
    // change.
    auto paidFlag = [&] { return f.num(QStringLiteral("select oplaceno from oper where id = ?"), {op}); };
    QCOMPARE(paidFlag(), 1.0);
    std::optional<PaymentRecord> rec = ReadPayment(f.s, r1);
    QVERIFY(rec);
    QCOMPARE(rec->oplataName, QStringLiteral("Расчетный счет"));
    QCOMPARE(rec->postName, QStringLiteral("ООО Ромашка"));
    // Halving the only record leaves 50 of 100, so saving it has to clear the paid flag.
    rec->summa = 50;
    QVERIFY(SavePayment(f.s, *rec).ok);
    f.s.Rollback(); // it was committed
    QCOMPARE(paidFlag(), 0.0);
    // Inserted with 10 and raised to 50 through SavePayment below, because it is the save that
    // must recalculate the operation.
    const double r2 = record(f, QDate::currentDate(), Outgoing, 10, f.sup, kCash, op);
    f.s.PCommit();
    std::optional<PaymentRecord> second = ReadPayment(f.s, r2);
    second->summa = 50;
    QVERIFY(SavePayment(f.s, *second).ok);
    QCOMPARE(paidFlag(), 1.0); // 50 + 50
    // Only the second record's 50 of 100 remains, so the operation is unpaid again. The rollback
    // after it shows that DeletePayment commits by itself.
    QVERIFY(DeletePayment(f.s, r1).ok);
    f.s.Rollback();
    QCOMPARE(paidFlag(), 0.0);
    QCOMPARE(f.num(QStringLiteral("select count(*) from oboplata where idoper = ?"), {op}), 1.0);
    QVERIFY(DeletePayment(f.s, r2).ok);
    // With its last record gone the operation has no payment kind either.
    QCOMPARE(f.num(QStringLiteral("select oplata from oper where id = ?"), {op}), 0.0);
}

// The last column names the field the check must point at. An empty name means the record is
// accepted.
void TestPayments::editorChecks_data()
{
    QTest::addColumn<QDate>("dat");
    QTest::addColumn<double>("summa");
    QTest::addColumn<double>("kind");
    QTest::addColumn<QString>("field");
    QTest::newRow("fine") << QDate(2024, 5, 1) << 10.0 << kCash << QString();
    QTest::newRow("date before 1990") << QDate(1989, 12, 31) << 10.0 << kCash << QStringLiteral("dat");
    // The limit is inclusive: 01.01.1990 passes and the day before is refused.
    QTest::newRow("1990 itself") << QDate(1990, 1, 1) << 10.0 << kCash << QString();
    QTest::newRow("zero amount") << QDate(2024, 5, 1) << 0.0 << kCash << QStringLiteral("summa");
    // 0.004 is 0.4 of a kopeck and rounds to 0, so it is refused like a zero amount.
    QTest::newRow("half a kopeck rounds to zero") << QDate(2024, 5, 1) << 0.004 << kCash << QStringLiteral("summa");
    QTest::newRow("negative amount") << QDate(2024, 5, 1) << -5.0 << kCash << QStringLiteral("summa");
    QTest::newRow("no kind") << QDate(2024, 5, 1) << 10.0 << 0.0 << QStringLiteral("oplata");
}

void TestPayments::editorChecks()
{
    QFETCH(QDate, dat);
    QFETCH(double, summa);
    QFETCH(double, kind);
    QFETCH(QString, field);
    OpShop f;
    QVERIFY(f.ok);
    double id = 0;
    QVERIFY(AddPayment(f.s, Incoming, f.sup, 0, &id).ok);
    // The new record is committed first, so the rollback below undoes at most the edit and the row
    // is still there to be read.
    f.s.PCommit();
    PaymentRecord r = *ReadPayment(f.s, id);
    QCOMPARE(r.dat, QDate::currentDate());
    QCOMPARE(r.idoper, 0.0);
    r.dat = dat;
    r.summa = summa;
    r.oplata = kind;
    const Outcome check = CheckPayment(r);
    QCOMPARE(check.ok, field.isEmpty());
    QCOMPARE(check.field, field);
    // SavePayment must reach the same verdict as CheckPayment, whether or not the caller asked for
    // the check beforehand.
    QCOMPARE(SavePayment(f.s, r).ok, field.isEmpty());
    f.s.Rollback();
    // An accepted amount survives the rollback because the save committed it. After a refusal the
    // row still holds the 0 it was created with.
    QCOMPARE(f.num(QStringLiteral("select summa from oboplata where id = ?"), {id}), field.isEmpty() ? summa : 0.0);
}

// A new payment takes the total less what is already recorded: 100 - 60 = 40. When nothing is left
// it takes the whole total again, not 0.
void TestPayments::operationPaymentTakesWhatIsLeft_data()
{
    QTest::addColumn<QList<double>>("before");
    QTest::addColumn<double>("expected");
    QTest::newRow("nothing paid") << QList<double>{} << 100.0;
    QTest::newRow("60 paid") << QList<double>{60} << 40.0;
    QTest::newRow("all paid") << QList<double>{100} << 100.0;
}

void TestPayments::operationPaymentTakesWhatIsLeft()
{
    QFETCH(QList<double>, before);
    QFETCH(double, expected);
    OpShop f;
    QVERIFY(f.ok);
    const double op = operWithTotal(f, 100);
    // The counterparty is cleared so that the check further down can show CreateOperationPayment
    // writing p.idpost into the operation.
    f.s.exec(QStringLiteral("update oper set idpost = 0 where id = ?"), {op});
    for (double s : before) record(f, QDate::currentDate(), Outgoing, s, f.sup, kBank, op);
    OperationPayment p;
    p.idoper = op;
    p.ttype = Outgoing;
    p.total = 100;
    p.idpost = f.sup;
    p.oplata = kBank;
    double id = 0;
    QVERIFY(CreateOperationPayment(f.s, p, &id).ok);
    const PaymentRecord r = *ReadPayment(f.s, id);
    QCOMPARE(r.summa, expected);
    QCOMPARE(r.ttype, int(Outgoing));
    QCOMPARE(r.idoper, op);
    QCOMPARE(r.dat, QDate::currentDate());
    QCOMPARE(f.num(QStringLiteral("select idpost from oper where id = ?"), {op}), f.sup);
    QCOMPARE(PaymentCount(f.s, op), int(before.size()) + 1);
    // SinglePayment gives an id only while the operation has exactly one record. With an earlier
    // record beside the new one it returns 0.
    QCOMPARE(SinglePayment(f.s, op), before.isEmpty() ? id : 0.0);
}

void TestPayments::journalList()
{
    OpShop f;
    QVERIFY(f.ok);
    const double in = record(f, QDate(2024, 4, 2), Incoming, 1234.5, f.sup);
    // Dated a day later than the receipt of money, so it comes first in the list: row 0 is the
    // outgoing record and row 1 the incoming one.
    record(f, QDate(2024, 4, 3), Outgoing, 7, 0);
    // record() leaves datdoc unset, so only this record gets a document date and a second line in
    // the document column.
    f.s.exec(QStringLiteral("update oboplata set datdoc = ? where id = ?"), {QDate(2024, 4, 1), in});
    f.s.PCommit();
    PaymentFilter flt;
    flt.oplata = FirstPayKind(f.s);
    QCOMPARE(flt.oplata, kCash);
    PaymentsModel m(f.s);
    const warehouse::Query q = PaymentsQuery(flt);
    m.run(q.sql, q.params);
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.index(0, PaymentsModel::ColOut).data().toString(), QStringLiteral("7,00"));
    // An amount appears only in the column of its own direction, and the opposite cell is empty
    // rather than "0,00".
    QCOMPARE(m.index(0, PaymentsModel::ColIn).data().toString(), QString());
    // Thousands are separated by a no-break space (U+00A0). An ordinary space in the expected text
    // would not match.
    QCOMPARE(m.index(1, PaymentsModel::ColIn).data().toString(), QStringLiteral("1\u00a0234,50"));
    QCOMPARE(m.index(1, PaymentsModel::ColOut).data().toString(), QString());
    QCOMPARE(m.index(1, PaymentsModel::ColKind).data().toString(), QStringLiteral("Касса"));
    QCOMPARE(m.index(1, PaymentsModel::ColParty).data().toString(), QStringLiteral("ООО Ромашка"));
    QCOMPARE(m.index(1, PaymentsModel::ColDate).data().toString(), QStringLiteral("02.04.2024"));
    QCOMPARE(m.index(1, PaymentsModel::ColDoc).data(mainwin::SecondLineRole).toString(), QStringLiteral("от 01.04.2024"));
    QCOMPARE(m.index(0, PaymentsModel::ColDoc).data(mainwin::SecondLineRole).toString(), QString());
    // The name is matched without regard to case or surrounding spaces.
    QVERIFY(IsCashDesk(QStringLiteral(" касса ")));
    QVERIFY(!IsCashDesk(QStringLiteral("Расчетный счет")));
}

// Runs on a QCoreApplication, so the tests need no display and can't create widgets.
QTEST_GUILESS_MAIN(TestPayments)
#include "test_payments.moc"
