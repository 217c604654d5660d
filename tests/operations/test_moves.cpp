// Write-offs and transfers: their lines against the batch rows they take
// from, the refusals of bad input, the change of person, the saving of the
// whole and their acts.

#include "core/db/session.h"
#include "op_fixture.h"
#include "reporting/xlsx/workbook.h"
#include "tests/reporting/package_check.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/batch.h"
#include "warehouse/operations/moves.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace testing;
using namespace operations;

namespace {

// The shop with a second person and a batch of tea: 10 received into A by
// Petrov (mol), 5 into A by Sidorov, 4 into B by Petrov.
struct Moves : OpShop {
    // Ids of the second person, the batch, the write-off and the transfer. They stay 0 if the shop
    // itself failed to set up.
    double q = 0, batch = 0, wo = 0, tr = 0;
    // ok is lowered while the rows are written and raised after the commit, so a true ok means the
    // full stock is there. Every test checks it before going on.
    Moves()
    {
        if (!ok) return;
        ok = false;
        Shop shop(s);
        q = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2) values (?, 'Сидоров', 'Олег', '', 'СИДОРОВ ОЛЕГ')"),
               {q});
        const double rc = shop.oper(warehouse::Receipt, QDate(2024, 3, 1));
        // 19 is the sum of the three receipt lines, 10 + 5 + 4. The price of 12.5 is the base of
        // every sum checked below.
        batch = shop.batch(tea, rc, 19, 12.5, QDate(2024, 3, 1), sup);
        shop.line(batch, warehouse::Receipt, a, 0, 10, rc, QDate(2024, 3, 1), mol, 0);
        shop.line(batch, warehouse::Receipt, a, 0, 5, rc, QDate(2024, 3, 1), q, 0);
        shop.line(batch, warehouse::Receipt, b, 0, 4, rc, QDate(2024, 3, 1), mol, 0);
        // After this A holds 15 and B holds 4, the starting balances of every test.
        warehouse::SetOi(s, batch);
        wo = shop.oper(warehouse::WriteOff, QDate(2024, 3, 5));
        tr = shop.oper(warehouse::Transfer, QDate(2024, 3, 5));
        // The transfer goes into B out of A: idsklad receives, idsklad2 issues.
        s.exec(QStringLiteral("update oper set idsklad = ?, idsklad2 = ? where id = ?"), {b, a, tr});
        // Committed so that a second session can see the rows and the rollbacks in the tests undo
        // only what the tests themselves did.
        s.PCommit();
        ok = true;
    }
    // A valid line unless the caller changes it: from A, held by Petrov, and for a transfer into
    // B. A from of 0 means A, but person uses -1 for its default, because 0 is a real value there,
    // goods held by nobody.
    NewMoveLine line(int ttype, double kolvo, double from = 0, double person = -1)
    {
        NewMoveLine l;
        l.idoper = ttype == warehouse::WriteOff ? wo : tr;
        l.ttype = ttype;
        l.idobrt = batch;
        l.idsklad2 = from != 0 ? from : a;
        l.idmol2 = person >= 0 ? person : mol;
        l.idsklad = ttype == warehouse::Transfer ? b : 0;
        l.kolvo = kolvo;
        l.dat = QDate(2024, 3, 5);
        l.dokum = QStringLiteral("А-1");
        return l;
    }
    // Reads a balance row that must already exist. The column name is pasted in, as it cannot be
    // bound, so only literals belong here.
    double foi(double sklad, const char* col)
    {
        return num(QStringLiteral("select %1 from foi where idobrt = ? and idsklad = ?").arg(QLatin1String(col)),
                   {batch, sklad});
    }
    // Counts the batch's lines whatever their operation, so the three receipts are included: 3
    // means that nothing was added.
    int lines() { return int(num(QStringLiteral("select count(*) from obrt2 where idobrt = ?"), {batch})); }
};

} // namespace

class TestMoves : public QObject {
    Q_OBJECT
private slots:
    void transferShowsInBothWarehouses();
    void writeOffTakesFromThePersonsShare();
    void badInput_data();
    void badInput();
    void aSecondWorkstationWaitsForTheBatch();
    void deletingATransferWhoseGoodsWentOn();
    void changeOfPerson();
    void changeOfPersonRefusals();
    void saveGivesLinesTheDocumentAndDate();
    void readOnlyLevelsWriteNothing();
    void acts();
};

void TestMoves::transferShowsInBothWarehouses()
{
    Moves f;
    QVERIFY(f.ok);
    double id = 0;
    // AddMoveLine checks and inserts but leaves the transaction open, so the caller decides
    // between keeping and undoing the line. SetOi follows before the balances are read.
    QVERIFY(AddMoveLine(f.s, f.line(warehouse::Transfer, 3), &id).ok);
    warehouse::SetOi(f.s, f.batch);
    QCOMPARE(f.foi(f.a, "perem2"), 3.0);
    // 15 - 3 = 12 in A and 4 + 3 = 7 in B.
    QCOMPARE(f.foi(f.a, "oi"), 12.0);
    QCOMPARE(f.foi(f.b, "perem1"), 3.0);
    QCOMPARE(f.foi(f.b, "oi"), 7.0);
    // the line: [+] B without a person, [-] A and Petrov
    const std::optional<LineCard> l = ReadLine(f.s, id);
    QVERIFY(l);
    QCOMPARE(l->ttype, int(warehouse::Transfer));
    QCOMPARE(l->idsklad, f.b);
    QCOMPARE(l->idmol, 0.0);
    QCOMPARE(l->idsklad2, f.a);
    QCOMPARE(l->idmol2, f.mol);
    QCOMPARE(l->kolvo, 3.0);
    // The remainder is kept by warehouse and person together. Petrov's 10 in A drop to 7, while
    // the 3 that arrived in B without a person form a share of their own beside his 4 there.
    QCOMPARE(PairRemainder(f.s, f.batch, f.a, f.mol), 7.0);
    QCOMPARE(PairRemainder(f.s, f.batch, f.b, 0), 3.0);
    // the sum at receipt prices
    QCOMPARE(MoveSum(f.s, f.tr).amount(), 37.5);
}

void TestMoves::writeOffTakesFromThePersonsShare()
{
    Moves f;
    QVERIFY(f.ok);
    // A holds 15, of which Sidorov 5: 6 from him is more than he holds
    const Outcome r = AddMoveLine(f.s, f.line(warehouse::WriteOff, 6, f.a, f.q), nullptr);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(QStringLiteral("остаток = 5")), qPrintable(r.message));
    QVERIFY(r.message.contains(QStringLiteral("Сидоров О.")));
    QCOMPARE(r.field, QStringLiteral("kolvo"));
    QCOMPARE(f.lines(), 3);
    // Taking exactly what he holds is allowed, so the limit itself still passes.
    QVERIFY(AddMoveLine(f.s, f.line(warehouse::WriteOff, 5, f.a, f.q), nullptr).ok);
    warehouse::SetOi(f.s, f.batch);
    QCOMPARE(f.foi(f.a, "minus"), 5.0);
    QCOMPARE(f.foi(f.a, "oi"), 10.0);
    // nothing left to him
    QVERIFY(!AddMoveLine(f.s, f.line(warehouse::WriteOff, 0.01, f.a, f.q), nullptr).ok);
}

// Each row spoils one thing in a valid line. In the first column 2 is a write-off and 3 a
// transfer; message is a fragment the refusal must contain, and field is the input it must blame.
void TestMoves::badInput_data()
{
    QTest::addColumn<int>("ttype");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    QTest::newRow("quantity 0") << 2 << "kolvo=0" << "больше 0" << "kolvo";
    QTest::newRow("negative quantity") << 2 << "kolvo=-1" << "больше 0" << "kolvo";
    // 0.004 is above 0 but less than a hundredth, and is refused in the same words as 0.
    QTest::newRow("below a kopeck") << 3 << "kolvo=0.004" << "больше 0" << "kolvo";
    // A holds 15, but the line names Petrov, whose share is 10, so 10.01 is just over the limit.
    QTest::newRow("more than the row holds") << 2 << "kolvo=10.01" << "остаток = 10" << "kolvo";
    QTest::newRow("date before 1910") << 2 << "date" << "" << "dat";
    QTest::newRow("issuing warehouse deleted") << 2 << "deleteA" << "удален" << "";
    QTest::newRow("person deleted") << 3 << "deleteMol" << "МОЛ" << "";
    QTest::newRow("receiving warehouse deleted") << 3 << "deleteB" << "удален" << "";
    // Both warehouse mistakes of a transfer are blamed on the button that chooses the receiving
    // side, not on a text field.
    QTest::newRow("same warehouse both sides") << 3 << "same" << "совпадает" << "skladChoose";
    QTest::newRow("transfer into no warehouse") << 3 << "noTarget" << "Склад [+]" << "skladChoose";
}

void TestMoves::badInput()
{
    QFETCH(int, ttype);
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(QString, field);
    Moves f;
    QVERIFY(f.ok);
    NewMoveLine l = f.line(ttype, 1);
    // The prefix "kolvo=" is six characters long, so "kolvo=10.01" gives 10.01.
    if (change.startsWith(u"kolvo=")) l.kolvo = change.mid(6).toDouble();
    // The last day before the accepted range begins on 01.01.1910.
    if (change == u"date") l.dat = QDate(1909, 12, 31);
    if (change == u"same") l.idsklad = f.a;
    if (change == u"noTarget") l.idsklad = 0;
    // another workstation deleted the row meanwhile
    db::Session other(QStringLiteral("other"));
    // The second session has to open the same database the same way as the shop does: through the
    // server if one runs, otherwise embedded.
    QVERIFY(openTarget(other, f.wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok);
    if (change == u"deleteA") other.exec(QStringLiteral("delete from sklad where id = ?"), {f.a});
    if (change == u"deleteB") other.exec(QStringLiteral("delete from sklad where id = ?"), {f.b});
    if (change == u"deleteMol") other.exec(QStringLiteral("delete from kart where id = ?"), {f.mol});
    // Until this commit the first session would still find the deleted warehouse or person and
    // accept the line. For the rows that delete nothing it changes nothing.
    other.PCommit();
    // Starts at 0 and must still be 0 afterwards: a refused line hands out no id.
    double id = 0;
    const Outcome r = AddMoveLine(f.s, l, &id);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(message), qPrintable(r.message));
    QCOMPARE(r.field, field);
    QCOMPARE(id, 0.0);
    // Ends whatever transaction the refused call left, so the count is taken from stored rows.
    f.s.Rollback();
    QCOMPARE(f.lines(), 3);
}

void TestMoves::aSecondWorkstationWaitsForTheBatch()
{
    Moves f;
    QVERIFY(f.ok);
    db::Session other(QStringLiteral("other"));
    db::ConnectParams p;
    p.database = f.wd.dbFile();
    p.password = serverPassword();
    p.server = serverRunning() ? QStringLiteral("127.0.0.1") : QString();
    // Limits the wait to a second: the blocked call below then ends with an error instead of
    // hanging the test.
    p.lockTimeoutSec = 1;
    QVERIFY(other.open(p).ok);
    // a refused line lets go of the batch at once: the other goes on without waiting
    QVERIFY(!AddMoveLine(f.s, f.line(warehouse::WriteOff, 11), nullptr).ok);
    // Passing here shows that the refusal of 11 kept no lock. The rollback then gives the piece
    // back, so Petrov has 10 again for the next steps.
    QVERIFY(AddMoveLine(other, f.line(warehouse::WriteOff, 1), nullptr).ok);
    other.Rollback();
    // the first takes 8 of Petrov's 10 and has not committed yet
    QVERIFY(AddMoveLine(f.s, f.line(warehouse::WriteOff, 8), nullptr).ok);
    // the second cannot read the batch's remainder meanwhile: it would find 10
    NewMoveLine l = f.line(warehouse::WriteOff, 8);
    bool busy = false;
    try {
        AddMoveLine(other, l, nullptr);
    } catch (const db::Error& e) {
        // busy() separates a lock held by another session from other database errors, which would
        // fail the test.
        busy = e.busy();
    }
    QVERIFY(busy);
    // The failed attempt must be rolled back so that the retry below starts a new transaction and
    // sees the newly committed remainder.
    other.Rollback();
    // Here the first session's line becomes final and its hold on the batch ends.
    warehouse::SetOi(f.s, f.batch);
    // once the first committed, the second finds what is left
    const Outcome r = AddMoveLine(other, l, nullptr);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(QStringLiteral("остаток = 2")), qPrintable(r.message));
    other.Rollback();
}

void TestMoves::deletingATransferWhoseGoodsWentOn()
{
    Moves f;
    QVERIFY(f.ok);
    double id = 0;
    QVERIFY(AddMoveLine(f.s, f.line(warehouse::Transfer, 3), &id).ok);
    warehouse::SetOi(f.s, f.batch);
    // B had 4 and got 3; 6 of its 7 are sold
    Shop(f.s).line(f.batch, warehouse::Sale, 0, f.b, 6, 0, QDate(2024, 3, 6));
    warehouse::SetOi(f.s, f.batch);
    const Outcome r = DeleteMoveLine(f.s, id);
    QVERIFY(!r.ok);
    QVERIFY(r.message.contains(QStringLiteral("Склад Б")));
    // The refused line must still be readable.
    QVERIFY(ReadLine(f.s, id));
    // a write-off line goes, and its batch follows
    double w = 0;
    QVERIFY(AddMoveLine(f.s, f.line(warehouse::WriteOff, 2), &w).ok);
    warehouse::SetOi(f.s, f.batch);
    QCOMPARE(f.foi(f.a, "minus"), 2.0);
    // No SetOi follows here: DeleteMoveLine brings the balance up to date itself and closes its
    // transaction, unlike AddMoveLine.
    QVERIFY(DeleteMoveLine(f.s, w).ok);
    QVERIFY(!ReadLine(f.s, w));
    QCOMPARE(f.foi(f.a, "minus"), 0.0);
    QVERIFY(!f.s.inTransaction());
}

void TestMoves::changeOfPerson()
{
    Moves f;
    QVERIFY(f.ok);
    // Petrov: 10 in A of which 4 sold, 4 in B; Sidorov keeps his 5 in A
    Shop(f.s).line(f.batch, warehouse::Sale, 0, f.a, 4, 0, QDate(2024, 3, 2), 0, f.mol);
    warehouse::SetOi(f.s, f.batch);
    // Taken after the sale: 15 - 4 = 11 in A and 4 in B. Handing goods from one person to another
    // must leave both as they are.
    const double oiA = f.foi(f.a, "oi"), oiB = f.foi(f.b, "oi");
    int made = 0;
    QVERIFY(ChangeMol(f.s, f.tr, f.mol, f.q, QDate(2024, 3, 5), &made).ok);
    // One line for each warehouse where Petrov still holds some of the batch, A and B.
    QCOMPARE(made, 2);
    QVERIFY(!f.s.inTransaction());
    db::Query q = f.s.exec(QStringLiteral("select idsklad, idmol, idsklad2, idmol2, kolvo, dat, ttype from obrt2 "
                                          "where idoper = ? order by idsklad"),
                           {f.tr});
    // Warehouse to quantity moved, so the two lines can be checked without relying on the order of
    // their ids.
    QMap<double, double> moved;
    while (q.next()) {
        QCOMPARE(db::Num(q.value(0)), db::Num(q.value(2))); // inside one warehouse
        QCOMPARE(db::Num(q.value(1)), f.q);
        QCOMPARE(db::Num(q.value(3)), f.mol);
        QCOMPARE(q.value(5).toDate(), QDate(2024, 3, 5));
        QCOMPARE(int(db::Num(q.value(6))), int(warehouse::Transfer));
        moved[db::Num(q.value(0))] = db::Num(q.value(4));
    }
    // 10 received less 4 sold are 6 in A; the 4 in B go over whole.
    QCOMPARE(moved.value(f.a), 6.0);
    QCOMPARE(moved.value(f.b), 4.0);
    // warehouse remainders stay; both transfer columns grow
    QCOMPARE(f.foi(f.a, "oi"), oiA);
    QCOMPARE(f.foi(f.b, "oi"), oiB);
    QCOMPARE(f.foi(f.a, "perem1"), 6.0);
    QCOMPARE(f.foi(f.a, "perem2"), 6.0);
    QCOMPARE(PairRemainder(f.s, f.batch, f.a, f.mol), 0.0);
    // Sidorov's own 5 and the 6 handed to him.
    QCOMPARE(PairRemainder(f.s, f.batch, f.a, f.q), 11.0);
    QCOMPARE(PairRemainder(f.s, f.batch, f.b, f.q), 4.0);
    // Petrov holds nothing more: a second change makes nothing
    QVERIFY(ChangeMol(f.s, f.tr, f.mol, f.q, QDate(2024, 3, 5), &made).ok);
    QCOMPARE(made, 0);
}

void TestMoves::changeOfPersonRefusals()
{
    Moves f;
    QVERIFY(f.ok);
    // Starts at a value no call would return, so the 0 below shows that made is written even when
    // nothing is done.
    int made = -1;
    // the same person twice does nothing
    QVERIFY(ChangeMol(f.s, f.tr, f.mol, f.mol, QDate(2024, 3, 5), &made).ok);
    QCOMPARE(made, 0);
    QVERIFY(!ChangeMol(f.s, f.tr, f.mol, f.q, QDate(1909, 1, 1), &made).ok);
    // Committed before the call, so the receiving person is really gone and the refusal rests on
    // looking him up, not on his id.
    f.s.exec(QStringLiteral("delete from kart where id = ?"), {f.q});
    f.s.PCommit();
    const Outcome r = ChangeMol(f.s, f.tr, f.mol, f.q, QDate(2024, 3, 5), &made);
    QVERIFY(!r.ok);
    QVERIFY(r.message.contains(QStringLiteral("МОЛ")));
    f.s.Rollback();
    QCOMPARE(f.lines(), 3);
}

void TestMoves::saveGivesLinesTheDocumentAndDate()
{
    Moves f;
    QVERIFY(f.ok);
    QVERIFY(AddMoveLine(f.s, f.line(warehouse::Transfer, 2), nullptr).ok);
    QVERIFY(AddMoveLine(f.s, f.line(warehouse::Transfer, 1.5, f.b), nullptr).ok == false); // B into B
    // Rolls back the accepted line of 2 along with the refused one, because both share the open
    // transaction. The line is therefore added again below, and the operation ends up with just
    // one.
    f.s.Rollback();
    QVERIFY(AddMoveLine(f.s, f.line(warehouse::Transfer, 2), nullptr).ok);
    MoveSave m;
    m.id = f.tr;
    m.ttype = warehouse::Transfer;
    m.dat = QDate(2024, 3, 7);
    m.numdok = QStringLiteral("П-7");
    // The spaces and small letters are deliberate input: the note is stored trimmed and in
    // capitals.
    m.note = QStringLiteral("  на витрину ");
    m.idsklad = f.b;
    m.idsklad2 = f.a;
    QVERIFY(SaveMove(f.s, m).ok);
    QVERIFY(!f.s.inTransaction());
    // The line was made with document "А-1" and 5 March. Saving the operation overwrites both with
    // its own number and date.
    QCOMPARE(f.num(QStringLiteral("select count(*) from obrt2 where idoper = ? and dokum = 'П-7' and dat = '2024-03-07'"),
                   {f.tr}),
             1.0);
    // 2 pieces at 12.5 make 25. The sum is worked out on saving, as MoveSave is given none here.
    QCOMPARE(f.num(QStringLiteral("select summa from oper where id = ?"), {f.tr}), 25.0);
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select note2 from oper where id = ?"), {f.tr})),
             QStringLiteral("НА ВИТРИНУ"));
    // 4 + 2 = 6, without a SetOi in the test: SaveMove stores the lines and brings the balances up
    // to date in one go.
    QCOMPARE(f.foi(f.b, "oi"), 6.0);
    // a date before 01.01.1910 and the same warehouse on both sides are refused
    m.dat = QDate(1900, 1, 1);
    QCOMPARE(SaveMove(f.s, m).field, QStringLiteral("dat"));
    // The good date is put back so that the next refusal can come only from the warehouses, now A
    // on both sides.
    m.dat = QDate(2024, 3, 7);
    m.idsklad = f.a;
    QVERIFY(!SaveMove(f.s, m).ok);
    QCOMPARE(f.num(QStringLiteral("select idsklad from oper where id = ?"), {f.tr}), f.b);
}

void TestMoves::readOnlyLevelsWriteNothing()
{
    for (int level : {4, 5}) {
        Moves f;
        QVERIFY(f.ok);
        // The level is global state. It is lowered after the shop has been filled and set back to
        // 1 at the end of the pass, before the next pass builds its own shop.
        login::state().level = level;
        QVERIFY(!AddMoveLine(f.s, f.line(warehouse::WriteOff, 1), nullptr).ok);
        QVERIFY(!ChangeMol(f.s, f.tr, f.mol, f.q, QDate(2024, 3, 5)).ok);
        MoveSave m;
        m.id = f.wo;
        m.ttype = warehouse::WriteOff;
        m.dat = QDate(2024, 3, 9);
        m.numdok = QStringLiteral("X");
        QVERIFY(!SaveMove(f.s, m).ok);
        // Written directly by the fixture, past the checks under test, so that DeleteMoveLine has
        // a real line to refuse.
        const double id = Shop(f.s).line(f.batch, warehouse::WriteOff, 0, f.a, 1, f.wo, QDate(2024, 3, 5), 0, f.mol);
        f.s.PCommit();
        QVERIFY(!DeleteMoveLine(f.s, id).ok);
        QVERIFY(!f.s.inTransaction());
        // The three receipts and the line just written: nothing was added and nothing deleted.
        QCOMPARE(f.lines(), 4);
        QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select numdok from oper where id = ?"), {f.wo})), QString());
        login::state().level = 1;
    }
}

void TestMoves::acts()
{
    Moves f;
    QVERIFY(f.ok);
    NewMoveLine w = f.line(warehouse::WriteOff, 2);
    QVERIFY(AddMoveLine(f.s, w, nullptr).ok);
    f.s.exec(QStringLiteral("update obrt2 set note = 'Бой' where idoper = ?"), {f.wo});
    f.s.exec(QStringLiteral("update oper set numdok = 'С-1' where id = ?"), {f.wo});
    QVERIFY(AddMoveLine(f.s, f.line(warehouse::Transfer, 3), nullptr).ok);
    // Has to run before the next line is added, since it gives every line of the transfer to
    // Sidorov. The line of 1 that follows stays without a person and must not appear in his note.
    f.s.exec(QStringLiteral("update obrt2 set idmol = ? where idoper = ?"), {f.q, f.tr});
    QVERIFY(AddMoveLine(f.s, f.line(warehouse::Transfer, 1), nullptr).ok); // to nobody
    warehouse::SetOi(f.s, f.batch);

    QString act, note;
    // ReadMove is dereferenced without a check because the fixture created both operations. The
    // last argument receives the path of the file written.
    reporting::Result r = PrintWriteOffAct(f.s, *ReadMove(f.s, f.wo), &act);
    QVERIFY2(r.ok, qPrintable(r.message));
    // The id selects the lines that go into the note; the name is the text printed in it.
    r = PrintTransferNote(f.s, *ReadMove(f.s, f.tr), f.q, QStringLiteral("СИДОРОВ ОЛЕГ"), &note);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(f.ui.opened.size(), 2);
    // The files are first checked as packages, because a cell could read correctly from a file
    // that a spreadsheet program would not accept.
    for (const QString& file : {act, note}) {
        const QStringList problems = CheckPackage(file);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
    {
        xlsx::Workbook book;
        QVERIFY(book.open(act));
        xlsx::Sheet& sh = *book.sheet(1);
        QCOMPARE(sh.text(QStringLiteral("A1")), QStringLiteral("Организация: ИП Смирнова"));
        QCOMPARE(sh.text(QStringLiteral("A5")), QStringLiteral("Дата: 05.03.2024"));
        QCOMPARE(sh.text(QStringLiteral("A7")), QStringLiteral("Документ: С-1"));
        // Row 10 is the first line of goods in the act, numbered from 1.
        QCOMPARE(sh.number(QStringLiteral("A10")), 1.0);
        QCOMPARE(sh.text(QStringLiteral("B10")), QStringLiteral("Чай зеленый\nНапитки\nПРОДУКТЫ 4600000000060 4601234567893"));
        QCOMPARE(sh.text(QStringLiteral("C10")), QStringLiteral("2 шт."));
        QCOMPARE(sh.text(QStringLiteral("D10")), QStringLiteral("Бой"));
        // the spare rows went: the signatures follow the one line
        QVERIFY(sh.text(QStringLiteral("A11")).isEmpty());
        // The commission's signatures have moved up to row 13; with the spare rows still in place
        // they would stand lower.
        QVERIFY2(sh.text(QStringLiteral("A13")).startsWith(QStringLiteral("Члены комиссии")),
                 qPrintable(sh.text(QStringLiteral("A13"))));
    }
    {
        xlsx::Workbook book;
        QVERIFY(book.open(note));
        xlsx::Sheet& sh = *book.sheet(1);
        QCOMPARE(sh.text(QStringLiteral("B7")), QStringLiteral("СИДОРОВ ОЛЕГ"));
        QCOMPARE(sh.text(QStringLiteral("C5")), QStringLiteral("05.03.2024"));
        QCOMPARE(sh.text(QStringLiteral("C11")), QStringLiteral("Склад Б"));
        QCOMPARE(sh.number(QStringLiteral("D11")), 3.0);
        QCOMPARE(sh.number(QStringLiteral("F11")), 12.5);
        // 3 pieces at 12.5.
        QCOMPARE(sh.number(QStringLiteral("G11")), 37.5);
        // only his line; the total follows it
        QVERIFY(sh.text(QStringLiteral("A12")).isEmpty());
        // The total of the printed line alone. With the piece given to nobody included, it would
        // be 4 x 12.5 = 50.
        QCOMPARE(sh.number(QStringLiteral("G12")), 37.5);
    }
    // opened by LibreOffice as a user's spreadsheet program would
    QTemporaryDir tmp;
    QString error;
    bool missing = false;
    const auto csv = ConvertToCsv({act, note}, tmp.path(), &error, &missing);
    // missing is tested before error, so a machine without the program skips the rest, while a
    // conversion that really failed is reported. The checks above have run in either case.
    if (missing) QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The results are keyed by file name without folder and extension.
    const auto a = csv.value(QFileInfo(act).completeBaseName());
    QCOMPARE(CsvAt(a, QStringLiteral("A7")), QStringLiteral("Документ: С-1"));
    QCOMPARE(CsvAt(a, QStringLiteral("C10")), QStringLiteral("2 шт."));
    const auto n = csv.value(QFileInfo(note).completeBaseName());
    QCOMPARE(CsvAt(n, QStringLiteral("C5")), QStringLiteral("05.03.2024"));
    // Here the cells are compared as displayed text, so the two decimals of the format count too:
    // 37.50 and not 37.5.
    QCOMPARE(CsvAt(n, QStringLiteral("G11")), QStringLiteral("37.50"));
    QCOMPARE(CsvAt(n, QStringLiteral("G12")), QStringLiteral("37.50"));
}

QTEST_MAIN(TestMoves)
#include "test_moves.moc"
