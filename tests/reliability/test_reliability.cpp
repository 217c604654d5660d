// Several workstations on one Firebird server working on the same receipts,
// payments and directory rows at once, and a workstation killed in the
// middle of its saves. Afterwards the stored balances must equal what the
// movement lines give, every receipt's header must agree with its rows, and
// no receipt line may be lost or doubled.
//
// The workers are separate processes (reliability_worker), each with its own
// connection, so that locks, lock waits and a dying client are real.
// TSK_RELIABILITY_SECONDS sets how long the workstations work (default 15),
// TSK_RELIABILITY_WORKERS how many there are (default 4), TSK_RELIABILITY_SEED
// the random seed (default: from the clock, printed).

#include "core/db/access.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "payroll/orders/orders.h"
#include "payroll/timesheet/timesheet.h"
#include "personnel/candidates/candidates.h"
#include "personnel/patents/patents.h"
#include "personnel/contracts/contracts.h"
#include "core/service/filearchiv.h"
#include "tests/support/dbfixture.h"
#include "payroll/sync/sync.h"
#include "sync_fixture.h"
#include "tests/warehouse/shop_fixture.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/batch.h"
#include "warehouse/operations/moves.h"
#include "warehouse/operations/payments.h"
#include "warehouse/operations/receipt.h"
#include "warehouse/sales/sale.h"
#include "reporting/xlsx/workbook.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QThread>
#include <memory>

using namespace operations;

namespace {

// Handed to the workers as --lock-timeout by workerArgs, and the base of the time limits on their
// slowest action. In workstations and salesAtOnce the limit is 3 * 1000 + 3000 = 6000 ms, in
// orgTreeAtOnce (3 + 5) * 1000 = 8000 ms. Raising it here moves both the workers' waiting and
// those limits together.
constexpr int kLockTimeoutSec = 3;
// What an action may take on top of one lock wait: its own statements and commit.
// payrollTablesAtOnce counts it three times, because its actions also wait for the payroll
// program's tables.
constexpr int kWaitMarginMs = 3000;

// An unset variable, one that is not a number, and a value of zero or less all give the fallback,
// so TSK_RELIABILITY_SECONDS=0 still runs for 15 seconds and the worker count cannot drop to none.
int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

// The ids the seeding has made so far. seedDirectory fills the directory lists and payKind,
// seedReceipts and seedMoves append the operations, and writeConfig hands the whole to the worker
// processes, which have no other way to learn them. Ids are doubles here as in the database calls.
struct Seed {
    QList<double> warehouses, items, posts, receipts, writeoffs, transfers;
    double payKind = 0;
};

// Throws instead of using QFAIL, which only returns from the function it stands in: from a nested
// seeding helper the test would simply go on with half a seed. The slots catch std::exception
// around the seeding and turn it into QFAIL there. Being noreturn, it also lets callers use a
// checked value right after the check.
[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

// For steps that have to succeed before the next one makes sense. A refused outcome becomes an
// exception naming the step, the routine's message and the field it objects to.
void need(const Outcome& o, const char* what)
{
    if (!o.ok) fail(QStringLiteral("%1 refused: %2 %3").arg(QLatin1String(what), o.message, o.field));
}

// Warehouses, suppliers and goods, committed.
Seed seedDirectory(db::Session& s)
{
    testing::Shop shop(s);
    Seed seed;
    for (const char* n : {"Склад Центральный", "Склад Северный", "Склад Южный"})
        seed.warehouses << shop.sklad(QString::fromUtf8(n));
    for (const char* n : {"ООО Ромашка", "АО Василек", "ИП Лютиков"}) seed.posts << shop.post(QString::fromUtf8(n));
    const double group = shop.gruppa(QStringLiteral("Напитки"), shop.razdel(QStringLiteral("Продукты")));
    // Numbers the goods from 1: the first gets the code K1 and 101 as the last argument, the
    // fourth K4 and 104.
    int k = 0;
    for (const char* n : {"Чай зеленый", "Кофе молотый", "Сок яблочный", "Вода минеральная"}) {
        ++k;
        const double id = shop.tovar(QString::fromUtf8(n), 0, group, QStringLiteral("K%1").arg(k), QString(), 100 + k);
        // The same 20 that seedReceipts puts into stnds of each batch, so item and batch agree
        // from the start.
        s.exec(QStringLiteral("update tovar set stnds = 20 where id = ?"), {id});
        seed.items << id;
    }
    // The workers are other processes with their own connections, so they see the directory only
    // once it is committed.
    s.PCommit();
    seed.payKind = FirstPayKind(s);
    return seed;
}

// Receipts made the way their windows make them: the journal's bare
// receipt, its header saved, batches with their quantity and price, and
// lines receiving part of each batch into warehouses.
void seedReceipts(db::Session& s, Seed& seed, int count)
{
    // Warehouse, supplier and goods go round by index, so neighbouring receipts differ: with three
    // warehouses, receipts 0 to 3 name warehouses 0, 1, 2 and 0 again.
    for (int i = 0; i < count; ++i) {
        // The kind passed is 0 for a receipt, and seedMoves passes 1 and 2 for its operations,
        // while the stored ttype by which ledgerProblems selects receipts is 1. The two numberings
        // must not be mixed.
        const double id = warehouse::CreateOperation(s, 0, seed.payKind, seed.payKind);
        ReceiptSave r;
        r.id = id;
        r.dat = QDate::currentDate();
        r.numdok = QStringLiteral("П-%1").arg(i + 1);
        r.datdok = r.dat;
        r.idsklad = seed.warehouses.at(i % seed.warehouses.size());
        r.idpost = seed.posts.at(i % seed.posts.size());
        r.oplata = seed.payKind;
        // The header goes first because the batches below repeat its date, document number and
        // supplier.
        need(SaveReceipt(s, r), "receipt");
        for (int j = 0; j < 3; ++j) {
            NewBatch nb;
            nb.idoper = id;
            // The item index is shifted by the receipt, so the three batches of one receipt are of
            // three different goods: with four goods, receipt 3 takes items 3, 0 and 1.
            nb.idtovar = seed.items.at((i + j) % seed.items.size());
            nb.stnds = 20;
            nb.dat = r.dat;
            nb.dokum = r.numdok;
            nb.idpost = r.idpost;
            // Filled in by AddReceiptBatch. The batch card and both lines below refer to the batch
            // by this id, so the order of the calls is fixed.
            double idobrt = 0;
            need(AddReceiptBatch(s, nb, &idobrt), "batch");
            BatchSave b;
            b.id = idobrt;
            b.idtovar = nb.idtovar;
            b.dat = nb.dat;
            b.kolvo = 10;
            // Receipt 2, batch 1 costs 40 + 5 + 2 = 47. As long as there are at most five
            // receipts, no two batches share a price, so a sum taken from the wrong batch shows up
            // in the totals.
            b.cena = 40 + 5 * j + i;
            b.stnds = nb.stnds;
            b.dokum = nb.dokum;
            b.idpost = nb.idpost;
            need(SaveBatch(s, b), "batch card");
            // Lines of 3 and 4 go into two different warehouses, so 7 of the batch's 10 are
            // received and the batch stays partly open.
            for (int n = 0; n < 2; ++n) {
                double idline = 0;
                need(AddReceiptLine(s, idobrt, seed.warehouses.at((i + j + n) % seed.warehouses.size()), 3 + n, r.dat,
                                     &idline),
                     "line");
                // The new line is read back and saved unchanged through its card, the same two
                // steps a user's line window takes. A line that cannot be read stops the seeding,
                // since there would be nothing to save.
                std::optional<LineCard> l = ReadLine(s, idline);
                if (!l) fail(QStringLiteral("line %1 not readable").arg(idline));
                need(SaveLine(s, *l), "line card");
            }
        }
        // The same header again, now that its batches and lines exist. ledgerProblems compares the
        // header's summa and oprix with those rows, and the first save was made while there were
        // none.
        need(SaveReceipt(s, r), "receipt");
        seed.receipts << id;
    }
}

// Write-offs and transfers the workstations add lines to, as the journal's
// "Добавить операцию" makes them.
void seedMoves(db::Session& s, Seed& seed)
{
    // Two of each kind, without lines. With the default four workers there are fewer operations
    // than workstations, so they have to share them.
    for (int i = 0; i < 2; ++i) {
        seed.writeoffs << warehouse::CreateOperation(s, 1, 0, 0);
        seed.transfers << warehouse::CreateOperation(s, 2, 0, 0);
    }
}

// Writes a worker's setting file; its path, or empty when it cannot be written.
QString writeJson(const QString& path, const QJsonObject& o)
{
    // The file closes as f goes out of scope, so its content is written out before the caller can
    // start a worker with the returned path.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(QJsonDocument(o).toJson());
    return path;
}

// The keys are the names under which the worker looks the lists up, so renaming one here means
// renaming it there too. JSON numbers are doubles, the type the ids already have, and pass through
// unchanged.
QString writeConfig(const QString& path, const Seed& seed)
{
    auto arr = [](const QList<double>& l) {
        QJsonArray a;
        for (double v : l) a << v;
        return a;
    };
    const QJsonObject o{{QStringLiteral("warehouses"), arr(seed.warehouses)},
                        {QStringLiteral("items"), arr(seed.items)},
                        {QStringLiteral("posts"), arr(seed.posts)},
                        {QStringLiteral("receipts"), arr(seed.receipts)},
                        {QStringLiteral("writeoffs"), arr(seed.writeoffs)},
                        {QStringLiteral("transfers"), arr(seed.transfers)},
                        {QStringLiteral("payKind"), seed.payKind}};
    return writeJson(path, o);
}

// Taken once before the workers start and once after they end, so that the lines they report
// adding and deleting can be weighed against what is stored. In crashes it shows whether the
// reported lines are still there.
QSet<double> lineIds(db::Session& s)
{
    QSet<double> out;
    db::Query q = s.exec(QStringLiteral("select id from obrt2"), {}, db::Tx::Read);
    while (q.next()) out.insert(db::Num(q.value(0)));
    return out;
}

// What must hold of committed data whatever happened to the workstations:
// the balances equal a recomputation from the movement lines, and each
// receipt's header agrees with its rows and names what its window showed.
QStringList ledgerProblems(db::Session& s)
{
    // Every check below appends to this list and goes on, so one failure shows all the
    // disagreements at once. An empty list means the data agrees. The function only reads, and can
    // be called before, during or after other work in the session.
    QStringList problems;
    // Per batch and warehouse, from the lines: the [+] warehouse gains
    // receipts (1) and transfers in (3); the [-] warehouse loses write-offs
    // (2), transfers out (3) and sales (4). A missing row stands for zeros.
    db::Query f = s.exec(
        QStringLiteral(
            "with mv as ("
            " select l.idobrt as b, l.idsklad as w,"
            "  iif(l.ttype = 1, l.kolvo, 0) as p, 0 as mi, 0 as pr, iif(l.ttype = 3, l.kolvo, 0) as t1, 0 as t2"
            " from obrt2 l"
            " union all"
            " select l.idobrt, l.idsklad2, 0, iif(l.ttype = 2, l.kolvo, 0), iif(l.ttype = 4, l.kolvo, 0), 0,"
            "  iif(l.ttype = 3, l.kolvo, 0)"
            " from obrt2 l),"
            " want as (select b, w, sum(p) as p, sum(mi) as mi, sum(pr) as pr, sum(t1) as t1, sum(t2) as t2"
            "  from mv where w in (select id from sklad) group by b, w)"
            "select coalesce(f.idobrt, x.b), coalesce(f.idsklad, x.w),"
            " f.plus, f.minus, f.prod, f.perem1, f.perem2, f.oi,"
            " coalesce(x.p, 0), coalesce(x.mi, 0), coalesce(x.pr, 0), coalesce(x.t1, 0), coalesce(x.t2, 0),"
            " coalesce(x.p + x.t1 - x.mi - x.pr - x.t2, 0) "
            "from foi f full join want x on x.b = f.idobrt and x.w = f.idsklad "
            "where coalesce(f.plus, 0) <> coalesce(x.p, 0) or coalesce(f.minus, 0) <> coalesce(x.mi, 0)"
            " or coalesce(f.prod, 0) <> coalesce(x.pr, 0) or coalesce(f.perem1, 0) <> coalesce(x.t1, 0)"
            " or coalesce(f.perem2, 0) <> coalesce(x.t2, 0)"
            " or coalesce(f.oi, 0) <> coalesce(x.p + x.t1 - x.mi - x.pr - x.t2, 0)"),
        {}, db::Tx::Read);
    // The query returns only rows that disagree. The full join keeps both a stored foi row without
    // lines and lines without a foi row, and the key is then taken from whichever side has it.
    // Receiving 4 and transferring 1 out should give the source p 4, t2 1 and oi 3, and the target
    // t1 1 and oi 1; any other stored figure makes a problem.
    while (f.next())
        problems << QStringLiteral("foi batch %1 warehouse %2: stored plus/minus/prod/perem1/perem2/oi %3/%4/%5/%6/%7/%8,"
                                   " lines give %9/%10/%11/%12/%13/%14")
                        .arg(db::Num(f.value(0)))
                        .arg(db::Num(f.value(1)))
                        .arg(db::Text(f.value(2)), db::Text(f.value(3)), db::Text(f.value(4)), db::Text(f.value(5)),
                             db::Text(f.value(6)), db::Text(f.value(7)), db::Text(f.value(8)), db::Text(f.value(9)),
                             db::Text(f.value(10)))
                        .arg(db::Text(f.value(11)), db::Text(f.value(12)), db::Text(f.value(13)));

    // Per batch: the totals by type, the remainder, and the warehouse and
    // person of its first receipt line by date (-1 without one).
    db::Query b = s.exec(
        QStringLiteral(
            "select b.id, b.plus, b.minus, b.perem1, b.oi, b.idsklad2, b.idmol2,"
            " (select coalesce(sum(kolvo), 0) from obrt2 where idobrt = b.id and ttype = 1),"
            " (select coalesce(sum(kolvo), 0) from obrt2 where idobrt = b.id and ttype = 2),"
            " (select coalesce(sum(kolvo), 0) from obrt2 where idobrt = b.id and ttype = 3),"
            " (select coalesce(sum(iif(ttype = 1, kolvo, 0)) - sum(iif(ttype in (2, 4), kolvo, 0)), 0)"
            "  from obrt2 where idobrt = b.id),"
            " coalesce((select first 1 idsklad from obrt2 where idobrt = b.id and ttype = 1 order by dat, id), -1),"
            " coalesce((select first 1 idmol from obrt2 where idobrt = b.id and ttype = 1 order by dat, id), -1) "
            "from obrt b where b.idoper in (select id from oper where ttype = 1)"),
        {}, db::Tx::Read);
    // Transfers are left out of the recomputed remainder because they move goods inside the batch:
    // receiving 7, transferring 3 and selling 2 leaves oi at 5 for the whole batch. Only batches
    // belonging to receipts are compared.
    while (b.next()) {
        bool same = true;
        // Columns 1 to 6 are stored and 7 to 12 recomputed, in the same order, so stored plus (1)
        // meets column 7 and idmol2 (6) meets column 12. A column added to one half of the select
        // needs its partner in the other half and a new offset here.
        for (int i = 1; i <= 6; ++i) same = same && db::Num(b.value(i)) == db::Num(b.value(i + 6));
        if (!same)
            problems << QStringLiteral("obrt %1: stored plus/minus/perem1/oi/idsklad2/idmol2 %2/%3/%4/%5/%6/%7,"
                                       " lines give %8/%9/%10/%11/%12/%13")
                            .arg(db::Num(b.value(0)))
                            .arg(db::Num(b.value(1)))
                            .arg(db::Num(b.value(2)))
                            .arg(db::Num(b.value(3)))
                            .arg(db::Num(b.value(4)))
                            .arg(db::Num(b.value(5)))
                            .arg(db::Num(b.value(6)))
                            .arg(db::Num(b.value(7)))
                            .arg(db::Num(b.value(8)))
                            .arg(db::Num(b.value(9)))
                            .arg(db::Num(b.value(10)))
                            .arg(db::Num(b.value(11)))
                            .arg(db::Num(b.value(12)));
    }

    // Per receipt: total, received status and paid status from its rows; one
    // that holds batches names its supplier, warehouse and document number.
    struct Head {
        double id, summa;
        // Flags stored as 1 or 0: oprix says the receipt is received, oplaceno that it is paid.
        // Both are compared below with what the rows give.
        int oprix, oplaceno;
        double idpost, idsklad;
        // True when the id is not zero and the directory has a row for it. An id of 0 counts as
        // naming nobody, even if a row with id 0 exists.
        bool postKnown, skladKnown;
        QString numdok;
        // A bare receipt from the journal may still lack supplier, warehouse and number; only one
        // that holds batches must name all three.
        bool hasBatches;
    };
    // The headers are copied out completely first, because the loop below runs more queries on the
    // same session for each receipt.
    QList<Head> heads;
    db::Query h = s.exec(QStringLiteral("select o.id, o.summa, o.oprix, o.oplaceno, o.idpost, o.idsklad, "
                                        "(select count(*) from post p where p.id = o.idpost and o.idpost <> 0), "
                                        "(select count(*) from sklad k where k.id = o.idsklad and o.idsklad <> 0), "
                                        "o.numdok, (select count(*) from obrt b where b.idoper = o.id) "
                                        "from oper o where o.ttype = 1 order by o.id"),
                         {}, db::Tx::Read);
    while (h.next())
        heads << Head{db::Num(h.value(0)), db::Num(h.value(1)), int(db::Num(h.value(2))), int(db::Num(h.value(3))),
                      db::Num(h.value(4)), db::Num(h.value(5)), db::Num(h.value(6)) > 0, db::Num(h.value(7)) > 0,
                      db::Text(h.value(8)), db::Num(h.value(9)) > 0};
    for (const Head& x : heads) {
        // Computed from the batches and lines by the program's own routine, so the check follows
        // the program's rule for what a receipt comes to and when it counts as received.
        const ReceiptTotals t = ComputeReceiptTotals(s, x.id);
        // The payments are weighed against the recomputed total and not the stored summa, so a
        // wrong header sum cannot hide a wrong paid status.
        const PaidState paid = PaidStateOf(s, x.id, t.total.amount());
        // The sums are compared as whole kopecks, so the way a double stores 0.1 does not count as
        // a difference.
        if (common::Kopecks::of(x.summa) != t.total || x.oprix != (t.received ? 1 : 0))
            problems << QStringLiteral("receipt %1: header summa %2 oprix %3, its batches and lines give %4 and %5")
                            .arg(x.id)
                            .arg(x.summa)
                            .arg(x.oprix)
                            .arg(t.total.amount())
                            .arg(t.received ? 1 : 0);
        if (x.oplaceno != (paid.paid ? 1 : 0))
            problems << QStringLiteral("receipt %1: header oplaceno %2, its %3 payment records give %4")
                            .arg(x.id)
                            .arg(x.oplaceno)
                            .arg(paid.records)
                            .arg(paid.paid ? 1 : 0);
        if (x.hasBatches && (!x.postKnown || !x.skladKnown || x.numdok.isEmpty()))
            problems << QStringLiteral("receipt %1 holds batches but names no supplier/warehouse/number (%2/%3/\"%4\")")
                            .arg(x.id)
                            .arg(x.idpost)
                            .arg(x.idsklad)
                            .arg(x.numdok);
    }
    // No batch, warehouse and person ever gave more than it held: write-offs
    // and transfers read the remainder under the batch's lock.
    db::Query neg = s.exec(QStringLiteral(
                               "select x.b, x.w, x.m, sum(x.q) from ("
                               " select idobrt as b, idsklad as w, idmol as m, iif(ttype in (1, 3), kolvo, 0) as q from obrt2"
                               " union all"
                               " select idobrt, idsklad2, idmol2, iif(ttype in (2, 3, 4), -kolvo, 0) from obrt2"
                               ") x where x.w <> 0 group by x.b, x.w, x.m having sum(x.q) < 0"),
                           {}, db::Tx::Read);
    // Each row is a holder below zero. A transfer counts twice, added at its target warehouse and
    // person and taken from its source. Warehouse 0 is the empty side of a line, as with the
    // source of a receipt, and is left out. Receiving 4 and writing off 3 and then 2 would give -1
    // and be reported.
    while (neg.next())
        problems << QStringLiteral("batch %1 warehouse %2 person %3 holds %4")
                        .arg(db::Num(neg.value(0)))
                        .arg(db::Num(neg.value(1)))
                        .arg(db::Num(neg.value(2)))
                        .arg(db::Num(neg.value(3)));
    // Each write-off and transfer's sum is that of its stored lines at receipt prices.
    db::Query mv = s.exec(QStringLiteral("select id, summa from oper where ttype in (2, 3)"), {}, db::Tx::Read);
    // Read out in full before MoveSum runs its own queries on the session.
    QList<QPair<double, double>> moves;
    while (mv.next()) moves.append({db::Num(mv.value(0)), db::Num(mv.value(1))});
    for (const auto& [id, summa] : moves) {
        // MoveSum values the stored lines; the header's sum has to match it to the kopeck. An
        // operation that has no lines is checked in the same way.
        const common::Kopecks lines = MoveSum(s, id);
        if (common::Kopecks::of(summa) != lines)
            problems << QStringLiteral("operation %1: header summa %2, its lines give %3").arg(id).arg(summa).arg(lines.amount());
    }
    return problems;
}

// The options shared by all modes. An empty server means the embedded engine, as crashes passes
// it; the other tests pass the local address. Callers append the options of their mode after
// these.
QStringList workerArgs(const QString& mode, const QString& config, const QString& dbFile, const QString& server, quint32 seed)
{
    return {QStringLiteral("--mode=") + mode,
            QStringLiteral("--config=") + config,
            QStringLiteral("--db=") + dbFile,
            QStringLiteral("--server=") + server,
            QStringLiteral("--password=") + testing::serverPassword(),
            QStringLiteral("--lock-timeout=%1").arg(kLockTimeoutSec),
            QStringLiteral("--seed=%1").arg(seed)};
}

// The workers write one JSON object per line. Blank lines and anything that does not parse to an
// object are dropped without a word, so a caller that needs a certain number of records has to
// count them itself.
QList<QJsonObject> jsonLines(const QByteArray& out)
{
    QList<QJsonObject> l;
    for (const QByteArray& line : out.split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        const QJsonDocument d = QJsonDocument::fromJson(line);
        // a killed worker may leave half a line
        if (d.isObject()) l << d.object();
    }
    return l;
}

// Worked out once per run and kept, so the seed printed by initTestCase is the one all workers and
// kill delays derive from. Reading the clock on each call would make a failing run impossible to
// repeat.
quint32 testSeed()
{
    static const quint32 seed = [] {
        bool ok = false;
        const uint v = qEnvironmentVariableIntValue("TSK_RELIABILITY_SEED", &ok);
        // The clock value is cut to 31 bits because the variable is read back as an int: a larger
        // seed could be printed but not given again.
        return ok ? quint32(v) : quint32(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff);
    }();
    return seed;
}

// Starts one workstation of the given mode on the server, its output read by
// the test (its errors go to the test's own); true once it runs.
bool startWorker(QProcess& p, const QString& mode, const QString& config, const QString& dbFile,
                 const QStringList& extra = {})
{
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // RELIABILITY_WORKER is the path of the worker program, set by the build. Workers started here
    // get the plain test seed, while runWorkers gives each of its own a different one.
    p.start(QStringLiteral(RELIABILITY_WORKER),
            workerArgs(mode, config, dbFile, QStringLiteral("127.0.0.1"), testSeed()) + extra);
    return p.waitForStarted(10000);
}

// What the worker writes until a line holds `mark` (or a minute passes).
QByteArray outputUntil(QProcess& p, const char* mark)
{
    // The search runs over everything collected so far, so a mark that arrives split between two
    // reads is still found.
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains(mark) && t.elapsed() < 60000) {
        p.waitForReadyRead(200);
        out += p.readAllStandardOutput();
    }
    // Returned whether or not the mark came. Callers check the content themselves and show it when
    // the check fails.
    return out;
}

} // namespace

namespace {
// Workers of one mode, run to their end; their action records, or the reason
// the run failed.
struct WorkerRun {
    // The objects the workers wrote, except their closing summaries. The records of worker 0 come
    // first, then those of worker 1, so their order here says nothing about the order in time.
    QList<QJsonObject> records;
    // Empty only when each worker ended normally with code 0 and printed its summary. Tests check
    // it before looking at the records, which may be incomplete otherwise.
    QString failure;
};
// First starts all workers, so that they overlap, and then collects them one after another. Each
// must end by itself after the given seconds; the records of one that does not are dropped.
WorkerRun runWorkers(const QString& mode, const QString& config, const QString& dbFile, int workers, int seconds)
{
    WorkerRun run;
    // Held by pointer because a QProcess can be neither copied nor moved, which a vector of plain
    // values would need when it grows.
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < workers; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Worker i gets the test seed plus i * 7919, so worker 2 is 15838 ahead. The workers thus
        // act differently from each other, while the whole set repeats with the same
        // TSK_RELIABILITY_SEED. The sum is unsigned and wraps round at the top.
        QStringList args = workerArgs(mode, config, dbFile, QStringLiteral("127.0.0.1"), testSeed() + quint32(i) * 7919u);
        args << QStringLiteral("--seconds=%1").arg(seconds);
        p->start(QStringLiteral(RELIABILITY_WORKER), args);
        if (!p->waitForStarted(10000)) {
            run.failure = p->errorString();
            // The workers already started are ended by the QProcess destructors as procs goes out
            // of scope.
            return run;
        }
        procs.push_back(std::move(p));
    }
    for (int i = 0; i < workers; ++i) {
        QProcess& p = *procs[size_t(i)];
        QByteArray out;
        QElapsedTimer t;
        t.start();
        // The time counts from the moment this worker's turn comes: with 15 seconds of work it has
        // 75 seconds to end. The 60 on top cover connecting, the last lock waits and the closing.
        while (p.state() != QProcess::NotRunning && t.elapsed() < (seconds + 60) * 1000) {
            // Reading while it runs keeps this worker from blocking on a full pipe, which would
            // look like a worker that does not end.
            p.waitForReadyRead(200);
            out += p.readAllStandardOutput();
        }
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
            run.failure = QStringLiteral("worker %1 did not end within %2 s").arg(i).arg(seconds + 60);
            // Goes on to the next worker instead of returning, so the remaining ones are still
            // waited for.
            continue;
        }
        // Takes what the worker wrote between the last read in the loop and its end, which is
        // where the summary stands.
        out += p.readAllStandardOutput();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            run.failure = QStringLiteral("worker %1 ended with status %2 code %3").arg(i).arg(int(p.exitStatus())).arg(p.exitCode());
        // The summary is the worker's last word that it came to its planned end. A worker without
        // one is a failure even with exit code 0, but it does not replace a reason noted earlier.
        bool summary = false;
        for (const QJsonObject& o : jsonLines(out)) {
            if (o.contains(QStringLiteral("summary")))
                summary = true;
            else
                run.records << o;
        }
        if (!summary && run.failure.isEmpty()) run.failure = QStringLiteral("worker %1 printed no summary").arg(i);
    }
    return run;
}

// What sales and returns must leave behind: no (batch, warehouse, person)
// below zero (every sale here went through the allocation), no sold line
// returned beyond what was sold, every sale's total equal to its lines.
QStringList salesProblems(db::Session& s)
{
    QStringList problems;
    // A return is a sale line with a negative quantity, so -kolvo gives it back to its holder:
    // receiving 5, selling 5 and returning 2 sums to 5 - 5 + 2 = 2. Only sums below zero are
    // reported.
    db::Query h = s.exec(QStringLiteral(
                             "select b, w, m, sum(q) from ("
                             " select idobrt as b, idsklad as w, idmol as m, kolvo as q from obrt2 where ttype in (1, 3)"
                             " union all"
                             " select idobrt, idsklad2, idmol2, -kolvo from obrt2 where ttype in (2, 3, 4))"
                             " where w <> 0 group by b, w, m having sum(q) < 0"),
                         {}, db::Tx::Read);
    while (h.next())
        problems << QStringLiteral("batch %1 warehouse %2 person %3 holds %4")
                        .arg(db::Num(h.value(0))).arg(db::Num(h.value(1))).arg(db::Num(h.value(2))).arg(db::Num(h.value(3)));
    h.finish();
    // A return points to the line it reverses through idprodaj. For a line that sold 5, returns of
    // -2 and -4 make 6 returned, which is more than 5 and a problem. A line without returns gives
    // null, and the comparison then leaves it out.
    db::Query r = s.exec(QStringLiteral("select l.id, l.kolvo, (select -sum(x.kolvo) from obrt2 x where x.idprodaj = l.id) "
                                        "from obrt2 l where l.ttype = 4 and l.kolvo > 0 "
                                        "and (select -sum(x.kolvo) from obrt2 x where x.idprodaj = l.id) > l.kolvo"),
                         {}, db::Tx::Read);
    while (r.next())
        problems << QStringLiteral("sale line %1: sold %2, returned %3").arg(db::Num(r.value(0))).arg(db::Num(r.value(1))).arg(db::Num(r.value(2)));
    r.finish();
    // Copied out and the query finished before ComputeSaleTotals runs its own queries for each
    // sale.
    QList<std::pair<double, double>> sales;
    db::Query o = s.exec(QStringLiteral("select id, summa from oper where ttype = 4"), {}, db::Tx::Read);
    while (o.next()) sales.append({db::Num(o.value(0)), db::Num(o.value(1))});
    o.finish();
    for (const auto& [id, summa] : sales) {
        const double lines = sales::ComputeSaleTotals(s, id).total.amount();
        if (lines != summa) problems << QStringLiteral("sale %1: header %2, lines %3").arg(id).arg(summa).arg(lines);
    }
    return problems;
}
} // namespace

// Each slot makes its own work folder and database, so the slots can run alone and in any order.
// The common pattern is to seed and commit, run worker processes against the same database, sort
// their records into successes, expected conflicts and the rest, and then check the stored data
// itself.
class TestReliability : public QObject {
    Q_OBJECT
private slots:
    // Qt runs this before the other slots and skips them all when it fails, so a missing worker
    // program gives one clear message instead of a failed start in each test.
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral(RELIABILITY_WORKER)), RELIABILITY_WORKER);
        qInfo("random seed %u (TSK_RELIABILITY_SEED repeats it)", testSeed());
    }
    void workstations();
    void salesAtOnce();
    void lineDeletedWhileWaiting();
    void readerIsRefusedWithoutWaiting();
    // One row per database target; crashes reads the target column of each. It is the one test
    // here that can also run on the embedded engine, because it has a single process at the
    // database at a time.
    void crashes_data() { testing::addTargetRows(); }
    void crashes();
    void goodsImportsAtOnce();
    void attachmentsAtOnce();
    void personnelRecordsAtOnce();
    void tariffsAtOnce();
    void orgTreeAtOnce();
    void timesheetAtOnce();
    void cardsAtOnce();
    void accrualsAtOnce();
    void payrollTablesAtOnce();
};

// Runs the mixed mode, where workers change lines, payments, directory rows, write-offs and
// transfers together. Two independent checks follow: ledgerProblems on the stored sums, and an
// account of line ids from what the workers said they added and deleted.
void TestReliability::workstations()
{
    if (!testing::serverRunning()) QSKIP("no Firebird server answers on 127.0.0.1:3050");
    testing::WorkDir wd;
    QVERIFY(wd.ok());
    login::state().level = 1;
    db::Session s(QStringLiteral("rel"));
    QVERIFY(testing::openTarget(s, wd.dbFile(), QStringLiteral("server")).ok);
    Seed seed;
    try {
        seed = seedDirectory(s);
        seedReceipts(s, seed, 4);
        seedMoves(s, seed);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    // Zero would mean that no kind of payment was found, and the payments the workers have to make
    // below need one.
    QVERIFY(seed.payKind != 0);
    {
        // The ledger must agree before any worker starts; otherwise a fault of the seeding would
        // later be blamed on the workstations.
        const QStringList before = ledgerProblems(s);
        QVERIFY2(before.isEmpty(), qPrintable(before.join(QLatin1Char('\n'))));
    }
    // Four receipts of three batches with two lines each give 24 ids. The write-offs and transfers
    // are still without lines.
    const QSet<double> seededLines = lineIds(s);
    QVERIFY(!seededLines.isEmpty());
    const QString config = writeConfig(wd.file(QStringLiteral("reliability.json")), seed);
    QVERIFY(!config.isEmpty());

    const int workers = envInt("TSK_RELIABILITY_WORKERS", 4);
    const int seconds = envInt("TSK_RELIABILITY_SECONDS", 15);
    QElapsedTimer wall;
    wall.start();
    // Blocks until all workers have ended, so everything below looks at a database nobody is
    // changing.
    const WorkerRun run = runWorkers(QStringLiteral("mixed"), config, wd.dbFile(), workers, seconds);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));

    int actions = 0, conflicts = 0, failedOther = 0;
    qint64 maxMs = 0;
    QString maxKind;
    // Counted by kind of action. A kind that did not succeed once has no entry in okByKind, and
    // value() gives 0 for it in the check further down.
    QMap<QString, int> okByKind, busyByKind, refusedByKind;
    // Gathered over all workers, because a line one of them adds may be deleted by another: only
    // the joint sets can be compared with the table.
    QSet<double> added, deleted;
    QStringList odd;
    for (const QJsonObject& o : run.records) {
        ++actions;
        const QString kind = o.value(QStringLiteral("a")).toString();
        const qint64 ms = qint64(o.value(QStringLiteral("ms")).toDouble());
        // The slowest action counts whatever its outcome, since a refused or busy one has waited
        // for its lock too.
        if (ms > maxMs) {
            maxMs = ms;
            maxKind = kind;
        }
        if (o.value(QStringLiteral("ok")).toBool()) {
            ++okByKind[kind];
        } else if (o.value(QStringLiteral("busy")).toBool()) {
            // Busy is an expected outcome: the lock wait ran out and the worker says so. It is
            // counted and shown, not failed.
            ++conflicts;
            ++busyByKind[kind];
        } else if (o.value(QStringLiteral("refused")).toBool()) {
            // more than the batch row still held, taken meanwhile by another workstation
            ++refusedByKind[kind];
        } else {
            ++failedOther;
            // Neither done, busy nor refused: the text is kept, and a single such entry fails the
            // test.
            odd << QStringLiteral("%1: %2").arg(kind, o.value(QStringLiteral("msg")).toString());
        }
        // Looked for in each record apart from its outcome, so a new kind of action that adds or
        // deletes lines is accounted for as soon as the worker writes these keys.
        if (o.contains(QStringLiteral("added"))) added.insert(o.value(QStringLiteral("added")).toDouble());
        if (o.contains(QStringLiteral("deleted"))) deleted.insert(o.value(QStringLiteral("deleted")).toDouble());
    }
    const qint64 duration = wall.elapsed();

    qInfo("workstations: %d processes, %d actions, %d busy conflicts, %d other failures, max action %lld ms (%s), "
          "%lld ms",
          workers, actions, conflicts, failedOther, maxMs, qPrintable(maxKind), duration);
    // The table goes by the kinds that succeeded, so one that was busy or refused each time has no
    // row in it; the check of the listed kinds below names it.
    for (auto it = okByKind.cbegin(); it != okByKind.cend(); ++it)
        qInfo("  %-12s ok %5d  busy %5d  refused %5d", qPrintable(it.key()), it.value(), busyByKind.value(it.key()),
              refusedByKind.value(it.key()));
    qInfo("  receipt lines: %lld seeded, %lld added, %lld deleted", qint64(seededLines.size()), qint64(added.size()),
          qint64(deleted.size()));

    // every conflict reaches the user as the one busy message, nothing else
    QVERIFY2(odd.isEmpty(), qPrintable(odd.mid(0, 20).join(QLatin1Char('\n'))));
    // The limit is 6000 ms. An action above it has waited more than once for a lock, or without
    // the timeout the worker was given.
    QVERIFY2(maxMs <= kLockTimeoutSec * 1000 + kWaitMarginMs,
             qPrintable(QStringLiteral("an action (%1) took %2 ms with a lock timeout of %3 s").arg(maxKind).arg(maxMs).arg(kLockTimeoutSec)));
    // each kind of action got through at least once, so the checks below see its work
    for (const char* kind : {"line_add", "line_edit", "line_delete", "pay_add", "pay_delete", "item_edit", "post_edit",
                             "receipt_ok", "wo_add", "tr_add", "move_delete", "move_ok"})
        QVERIFY2(okByKind.value(QLatin1String(kind)) > 0, kind);

    // A new connection, so the checks read what was committed and not what the seeding session
    // might still hold in view.
    db::Session check(QStringLiteral("check"));
    QVERIFY(testing::openTarget(check, wd.dbFile(), QStringLiteral("server")).ok);
    const QStringList problems = ledgerProblems(check);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 30).join(QLatin1Char('\n'))));

    // What should be stored is the seeded lines plus the added ones less the deleted ones. With 1
    // and 2 seeded, 3 added and 2 deleted that is 1 and 3; if the table holds 1 and 4, then 3 is
    // lost and 4 is extra.
    QSet<double> expected = seededLines;
    expected.unite(added);
    // Taken while expected still holds the deleted lines. After the subtraction below, each
    // deleted line would look unknown.
    QSet<double> unknown = deleted;
    unknown.subtract(expected);
    QVERIFY2(unknown.isEmpty(), "a worker deleted a line nobody made");
    expected.subtract(deleted);
    const QSet<double> stored = lineIds(check);
    QSet<double> lost = expected, extra = stored;
    lost.subtract(stored);
    extra.subtract(expected);
    auto list = [](const QSet<double>& ids) {
        QStringList l;
        // Fixed notation without decimals, because the default format turns an id such as 1234567
        // into 1.23457e+06, which cannot be looked up.
        for (double id : ids) l << QString::number(id, 'f', 0);
        return l.join(QLatin1Char(' '));
    };
    QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("committed lines missing: ") + list(lost)));
    QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("lines stored that no worker committed: ") + list(extra)));
}


// Several workstations selling the same batches by allocation, returning
// sold lines, deleting lines and drawing invoice numbers at once, while
// write-offs and transfers take from the same batches.
void TestReliability::salesAtOnce()
{
    if (!testing::serverRunning()) QSKIP("no Firebird server answers on 127.0.0.1:3050");
    testing::WorkDir wd;
    QVERIFY(wd.ok());
    login::state().level = 1;
    db::Session s(QStringLiteral("rel"));
    QVERIFY(testing::openTarget(s, wd.dbFile(), QStringLiteral("server")).ok);
    Seed seed;
    try {
        seed = seedDirectory(s);
        // Three receipts make nine batches with 7 received in each, 63 units in all. That is
        // little enough for the workers to run into batches that are sold out.
        seedReceipts(s, seed, 3);
        seedMoves(s, seed);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    const QString config = writeConfig(wd.file(QStringLiteral("reliability.json")), seed);
    QVERIFY(!config.isEmpty());
    const int seconds = envInt("TSK_RELIABILITY_SECONDS", 15);
    const WorkerRun run = runWorkers(QStringLiteral("sales"), config, wd.dbFile(), envInt("TSK_RELIABILITY_WORKERS", 4), seconds);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));

    QMap<QString, int> okByKind, busyByKind;
    QStringList odd;
    // A list, so that repeated numbers stay in it: its size is later compared with that of a set
    // made from it, and one invoice number given twice makes the set smaller.
    QList<double> numbers;
    qint64 maxMs = 0;
    for (const QJsonObject& o : run.records) {
        const QString kind = o.value(QStringLiteral("a")).toString();
        maxMs = std::max(maxMs, qint64(o.value(QStringLiteral("ms")).toDouble()));
        if (o.value(QStringLiteral("ok")).toBool())
            ++okByKind[kind];
        else if (o.value(QStringLiteral("busy")).toBool())
            ++busyByKind[kind];
        else if (!o.value(QStringLiteral("refused")).toBool()) // a write-off or transfer above what is left
            odd << QStringLiteral("%1: %2").arg(kind, o.value(QStringLiteral("msg")).toString());
        if (o.contains(QStringLiteral("number"))) numbers << o.value(QStringLiteral("number")).toDouble();
    }
    for (auto it = okByKind.cbegin(); it != okByKind.cend(); ++it)
        qInfo("  %-16s ok %5d  busy %5d", qPrintable(it.key()), it.value(), busyByKind.value(it.key()));
    // a batch sold out, a line returned in full or deleted meanwhile are the
    // routines' refusals, which the window shows; nothing else may fail
    QStringList unexpected;
    // The refusals are recognised by a piece of their text, since the figures in them differ each
    // time. Rewording one of these messages in the sales routines makes this test fail until the
    // piece here is changed as well.
    for (const QString& l : odd)
        if (!l.contains(QStringLiteral("Остаток партии")) && !l.contains(QStringLiteral("вернуть можно"))
            && !l.contains(QStringLiteral("Строка продажи не найдена")))
            unexpected << l;
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.mid(0, 20).join(QLatin1Char('\n'))));
    QVERIFY2(maxMs <= kLockTimeoutSec * 1000 + kWaitMarginMs, qPrintable(QStringLiteral("an action took %1 ms").arg(maxMs)));
    // Each listed kind must have succeeded at least once. Without that, the stock and return
    // checks could pass just because nobody sold or returned anything.
    for (const char* kind : {"sale_new", "sale_auto", "return", "number", "sale_ok", "wo_add", "tr_add"})
        QVERIFY2(okByKind.value(QLatin1String(kind)) > 0, kind);
    // no invoice number was given twice
    QCOMPARE(QSet<double>(numbers.cbegin(), numbers.cend()).size(), numbers.size());

    db::Session check(QStringLiteral("check"));
    QVERIFY(testing::openTarget(check, wd.dbFile(), QStringLiteral("server")).ok);
    // The ledger check covers the balances of batches and warehouses and the sums of the moves;
    // salesProblems below adds returned quantities and the totals of the sales.
    const QStringList ledger = ledgerProblems(check);
    QVERIFY2(ledger.isEmpty(), qPrintable(ledger.mid(0, 30).join(QLatin1Char('\n'))));
    const QStringList sold = salesProblems(check);
    QVERIFY2(sold.isEmpty(), qPrintable(sold.mid(0, 30).join(QLatin1Char('\n'))));
}

// One workstation deletes a line and keeps it locked while another saves
// the same line in its line card and waits; the deletion commits. The
// waiting save is a conflict like any other and must say so.
void TestReliability::lineDeletedWhileWaiting()
{
    if (!testing::serverRunning()) QSKIP("no Firebird server answers on 127.0.0.1:3050");
    testing::WorkDir wd;
    QVERIFY(wd.ok());
    login::state().level = 1;
    db::Session s(QStringLiteral("rel"));
    QVERIFY(testing::openTarget(s, wd.dbFile(), QStringLiteral("server")).ok);
    Seed seed;
    try {
        seed = seedDirectory(s);
        seedReceipts(s, seed, 1);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    const QString config = writeConfig(wd.file(QStringLiteral("reliability.json")), seed);
    QVERIFY(!config.isEmpty());
    // Any line would do; the lowest id makes the choice repeatable. Its batch is read along with
    // it because CommitBatch needs it after the line is gone.
    db::Query q = s.exec(QStringLiteral("select first 1 id, idobrt from obrt2 order by id"), {}, db::Tx::Read);
    QVERIFY(q.next());
    const double idline = db::Num(q.value(0));
    const double idobrt = db::Num(q.value(1));
    q.finish();

    // Left uncommitted on purpose: the open transaction keeps the row locked, and the worker
    // started below runs into that lock.
    s.exec(QStringLiteral("delete from obrt2 where id = ?"), {idline});
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args = workerArgs(QStringLiteral("edit-line"), config, wd.dbFile(), QStringLiteral("127.0.0.1"), testSeed());
    // long enough to be still waiting when the deletion commits
    args << QStringLiteral("--line=%1").arg(idline, 0, 'f', 0) << QStringLiteral("--lock-timeout=20");
    p.start(QStringLiteral(RELIABILITY_WORKER), args);
    QVERIFY2(p.waitForStarted(10000), qPrintable(p.errorString()));
    // The worker must still be running after two seconds. If it had ended, its save would not have
    // met the lock, and the rest of the test would prove nothing.
    QVERIFY2(!p.waitForFinished(2000), "the line card's save did not wait for the deleted line");
    // Ends the deletion the way the program does for a batch, and with it the worker's wait. The
    // check of the ledger at the end shows that the balances followed the deleted line.
    operations::CommitBatch(s, idobrt);
    QVERIFY(p.waitForFinished(20000));
    // A conflict is a normal result for the worker, reported in its record; an exit code other
    // than 0 would mean that it failed in some other way.
    QCOMPARE(p.exitCode(), 0);
    const QList<QJsonObject> out = jsonLines(p.readAllStandardOutput());
    QCOMPARE(out.size(), 1);
    QCOMPARE(out.first().value(QStringLiteral("ok")).toBool(), false);
    // Exactly the busy message: a text such as \"line not found\" or a raw database error would be
    // a conflict shown as something else.
    QCOMPARE(out.first().value(QStringLiteral("msg")).toString(), db::BusyMessage());
    const QStringList problems = ledgerProblems(s);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// A read-only workstation that reaches a write while another workstation
// holds the rows is refused at once, before any lock wait, and goes on
// reading the committed data; the writer's work is untouched.
void TestReliability::readerIsRefusedWithoutWaiting()
{
    if (!testing::serverRunning()) QSKIP("no Firebird server answers on 127.0.0.1:3050");
    testing::WorkDir wd;
    QVERIFY(wd.ok());
    login::state().level = 1;
    db::Session writer(QStringLiteral("rel"));
    QVERIFY(testing::openTarget(writer, wd.dbFile(), QStringLiteral("server")).ok);
    Seed seed;
    try {
        seed = seedDirectory(writer);
        seedReceipts(writer, seed, 1);
    } catch (const std::exception& e) {
        QFAIL(e.what());
    }
    const double idoper = seed.receipts.first();
    // The committed note, read before the writer touches it, to compare with what the reader gets
    // while the change is still open.
    const QString noteBefore =
        db::Text(writer.scalar(QStringLiteral("select note from oper where id = ?"), {idoper}, db::Tx::Read));
    // the writer holds the receipt's header and batches, uncommitted
    writer.exec(QStringLiteral("update oper set note = 'пишет' where id = ?"), {idoper});
    // Together with the header above, this locks the rows that a save of the receipt would reach.
    // Nothing is committed until the reader has been tested.
    writer.exec(QStringLiteral("update obrt set dokum = 'пишет' where idoper = ?"), {idoper});

    db::Session reader(QStringLiteral("reader"));
    QVERIFY(testing::openTarget(reader, wd.dbFile(), QStringLiteral("server")).ok);
    // From here on the session must refuse each write by itself, without asking the server for the
    // row.
    db::SetReadOnly(reader, true);
    ReceiptSave r;
    r.id = idoper;
    r.dat = QDate::currentDate();
    r.note = QStringLiteral("читатель");
    QElapsedTimer t;
    t.start();
    // The program's own save routine is called, so the refusal has to come from the session at the
    // point of writing. The text must be that of a refused write and not the busy message, which
    // would mean that the reader had reached the lock.
    const QString failure = db::RunAction([&] { need(SaveReceipt(reader, r), "save"); });
    const qint64 ms = t.elapsed();
    QCOMPARE(failure, db::WriteRefusedText());
    // One second tells an immediate refusal from one that came after waiting for the writer's
    // lock.
    QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
    // The refused save must not leave a transaction open in the reader.
    QVERIFY(!reader.inTransaction());
    // and reads what is committed, without waiting for the writer either
    QCOMPARE(db::Text(reader.scalar(QStringLiteral("select note from oper where id = ?"), {idoper})), noteBefore);

    // After the commit the reader must get the new note on its next read, which shows that it is
    // not held to an old view of the data.
    writer.PCommit();
    QCOMPARE(db::Text(reader.scalar(QStringLiteral("select note from oper where id = ?"), {idoper})), QStringLiteral("пишет"));
    const QStringList problems = ledgerProblems(writer);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// One worker saves receipts and is killed at a random moment, six times over on the same database.
// Each new worker opens what the last one left behind. At the end the ledger must agree, and each
// line that a worker reported must still be there.
void TestReliability::crashes()
{
    QFETCH(QString, target);
    const bool embedded = target == QLatin1String("embedded");
    testing::WorkDir wd;
    QVERIFY(wd.ok());
    login::state().level = 1;
    Seed seed;
    {
        db::Session s(QStringLiteral("rel"));
        QVERIFY(testing::openTarget(s, wd.dbFile(), target).ok);
        try {
            // No receipts are seeded, so the receipt lines found at the end all come from the
            // killed workers.
            seed = seedDirectory(s);
            seedMoves(s, seed);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        // the embedded engine holds the file for one process: the session
        // ends before the worker starts
    }
    const QString config = writeConfig(wd.file(QStringLiteral("reliability.json")), seed);
    QVERIFY(!config.isEmpty());

    // The target is mixed in, so the two engines get different kill moments, while each still
    // repeats with the same test seed.
    QRandomGenerator rng(testSeed() ^ (embedded ? 0x5eedu : 0xfeedu));
    constexpr int kKills = 6;
    // Collected over all six workers and compared once at the end, so a later crash that destroys
    // the work of an earlier worker is noticed too.
    QSet<double> reported;
    int saves = 0;
    QElapsedTimer wall;
    wall.start();
    QList<int> delays;
    for (int k = 0; k < kKills; ++k) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(RELIABILITY_WORKER),
                workerArgs(QStringLiteral("crash"), config, wd.dbFile(), embedded ? QString() : QStringLiteral("127.0.0.1"),
                           testSeed() + quint32(k)));
        QVERIFY2(p.waitForStarted(10000), qPrintable(p.errorString()));
        // kill it while it saves, not while it connects
        QByteArray out;
        QElapsedTimer t;
        t.start();
        // The first complete line is the report of the first save, so the worker is connected and
        // working by then. Twenty seconds without one fails below.
        while (!out.contains('\n') && p.state() == QProcess::Running && t.elapsed() < 20000) {
            p.waitForReadyRead(100);
            out += p.readAllStandardOutput();
        }
        // In this mode the worker goes on until it is killed. One that has stopped by itself met
        // an error, and its exit code is shown.
        QVERIFY2(p.state() == QProcess::Running,
                 qPrintable(QStringLiteral("crash worker %1 stopped by itself, code %2").arg(k).arg(p.exitCode())));
        QVERIFY2(out.contains('\n'), "crash worker saved nothing within 20 s");
        // bounded(651) gives 0 to 650, so the kill comes 50 to 700 ms after the first report and
        // falls on a different part of a save each time.
        const int delay = 50 + int(rng.bounded(651));
        delays << delay;
        QElapsedTimer d;
        d.start();
        while (d.elapsed() < delay) {
            // At least 1 ms is asked for, because the remaining time may have run down to zero or
            // below since the loop's test, and Qt takes -1 as a wait without end.
            p.waitForReadyRead(int(qMax<qint64>(1, delay - d.elapsed())));
            out += p.readAllStandardOutput();
        }
        p.kill(); // SIGKILL
        QVERIFY(p.waitForFinished(10000));
        // Lines that reached the pipe before the kill are still readable. They are reports of
        // committed saves and have to count.
        out += p.readAllStandardOutput();
        // Shows that the kill ended the process, and not a normal exit that came just before it.
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        for (const QJsonObject& o : jsonLines(out)) {
            // No other workstation is running here, so there is nobody to conflict with, and even
            // a busy answer is an error.
            QVERIFY2(o.value(QStringLiteral("ok")).toBool(), qPrintable(o.value(QStringLiteral("msg")).toString()));
            ++saves;
            reported.insert(o.value(QStringLiteral("added")).toDouble());
        }
    }

    db::Session fresh(QStringLiteral("fresh"));
    QVERIFY(testing::openTarget(fresh, wd.dbFile(), target).ok);
    // For the printed line only; the checks below do not depend on how many receipts there are.
    const int receipts = fresh.scalar(QStringLiteral("select count(*) from oper o where o.ttype = 1 and exists "
                                                     "(select 1 from obrt b where b.idoper = o.id)"),
                                      {}, db::Tx::Read)
                             .toInt();
    QStringList d;
    for (int v : delays) d << QString::number(v);
    qInfo("crashes (%s): %d kills after %s ms of saving, %d saves reported, %d receipts with batches, %lld ms",
          qPrintable(target), kKills, qPrintable(d.join(QLatin1Char('/'))), saves, receipts, wall.elapsed());
    QVERIFY(saves > 0);
    const QStringList problems = ledgerProblems(fresh);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 30).join(QLatin1Char('\n'))));
    // what a worker saw committed survived its death
    QSet<double> lost = reported;
    // Only this direction is checked. A stored line that was not reported is allowed, because the
    // kill may fall between the commit and the writing of the report.
    lost.subtract(lineIds(fresh));
    QVERIFY2(lost.isEmpty(), "lines reported committed are missing after the kill");
}

// Several workstations transfer the same supplier's workbook into the
// catalogue at once, again and again, and one is killed in the middle of a
// large transfer. Each item of the workbook must exist once (no duplicates
// from two transfers that both found it missing), the transfers that
// committed must account for exactly the items made, and the killed
// transfer must have left nothing of its own behind.
void TestReliability::goodsImportsAtOnce()
{
    if (!testing::serverRunning()) QSKIP("no Firebird server answers on 127.0.0.1:3050");
    testing::WorkDir wd;
    QVERIFY(wd.ok());
    login::state().level = 1;
    db::Session s(QStringLiteral("rel"));
    QVERIFY(testing::openTarget(s, wd.dbFile(), QStringLiteral("server")).ok);
    // one of the workbook's items is in the catalogue already
    s.exec(QStringLiteral("insert into tovar (id, name, name2, kod, kod2, kod5, kod52, edizm, usl, idgruppa) values "
                          "(gen_id(deti, 1), 'Товар 7', 'ТОВАР 7', 'K7', 'K7', 'Завод', 'ЗАВОД', 'шт.', 0, 0)"));
    // Committed so that the workers find this item present and do not make it again.
    s.PCommit();
    auto book = [&](const QString& name, int rows, const QString& prefix) {
        xlsx::Workbook wb;
        wb.create();
        for (int i = 0; i < rows; ++i) {
            // Data starts in row 4, with the name in column 4, a number in column 7, the code in
            // column 8 and the maker in column 10, where the transfer looks for them. Item 7 thus
            // stands in row 11 as \"Товар 7\", K7, \"Завод\", the same three values as the row
            // already in the catalogue.
            wb.sheet(1)->setValue(4 + i, 4, QStringLiteral("%1 %2").arg(prefix).arg(i));
            wb.sheet(1)->setValue(4 + i, 7, 10.0 + i);
            wb.sheet(1)->setValue(4 + i, 8, QStringLiteral("K%1").arg(i));
            wb.sheet(1)->setValue(4 + i, 10, QStringLiteral("Завод"));
        }
        const QString path = wd.file(name);
        return wb.saveAs(path) ? path : QString();
    };
    const int kRows = 300;
    const QString shared = book(QStringLiteral("shared.xlsx"), kRows, QStringLiteral("Товар"));
    // Twenty times the size of the shared workbook, so that there is a middle to be killed in. Its
    // other prefix keeps its items apart from the shared ones in the counts at the end.
    const QString large = book(QStringLiteral("large.xlsx"), 6000, QStringLiteral("Крупный"));
    QVERIFY(!shared.isEmpty() && !large.isEmpty());
    auto config = [&](const QString& name, const QString& path) {
        return writeJson(wd.file(name), {{QStringLiteral("book"), path}});
    };

    // a workstation killed in the middle of its transfer of the large workbook
    QProcess killed;
    // Sixty seconds is far more than it will be left alive, so it cannot end by itself before the
    // kill.
    QVERIFY(startWorker(killed, QStringLiteral("import"), config(QStringLiteral("large.json"), large), wd.dbFile(),
                        {QStringLiteral("--seconds=60")}));
    // until its inserts are under way
    db::Session watch(QStringLiteral("watch"));
    QVERIFY(testing::openTarget(watch, wd.dbFile(), QStringLiteral("server")).ok);
    QElapsedTimer t;
    t.start();
    // In Firebird a generator moves outside transactions, so it shows the progress of inserts that
    // are not committed yet; counting rows from another connection would give 0 until the end.
    // Asking for a step of 0 reads the value without using up an id.
    auto generator = [&] {
        return qint64(db::Num(watch.scalar(QStringLiteral("select gen_id(deti, 0) from rdb$database"), {}, db::Tx::Read)));
    };
    // Read after the worker has started: wherever it stands by then, 500 more ids must be drawn
    // before the kill.
    const qint64 base = generator();
    while (t.elapsed() < 30000 && generator() < base + 500) QThread::msleep(20);
    QVERIFY(generator() >= base + 500);
    killed.kill();
    // Waits until the process is gone, so that its connection does not overlap with the run that
    // follows.
    killed.waitForFinished(10000);

    // Ten seconds at most, whatever is set; a smaller setting is respected. The default of 15
    // becomes 10.
    const int seconds = std::min(envInt("TSK_RELIABILITY_SECONDS", 15), 10);
    const WorkerRun run = runWorkers(QStringLiteral("import"), config(QStringLiteral("shared.json"), shared), wd.dbFile(),
                                     envInt("TSK_RELIABILITY_WORKERS", 4), seconds);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    int ok = 0, busy = 0, transferred = 0;
    QStringList odd;
    for (const QJsonObject& o : run.records) {
        if (o.value(QStringLiteral("ok")).toBool()) {
            ++ok;
            // Added up over all transfers of all workers, because the 299 missing items may be
            // made by one of them or shared between several.
            transferred += o.value(QStringLiteral("transferred")).toInt();
            // every transfer accounts for every row
            if (o.value(QStringLiteral("transferred")).toInt() + o.value(QStringLiteral("not")).toInt() != kRows)
                odd << QStringLiteral("a transfer counted %1 + %2 rows")
                           .arg(o.value(QStringLiteral("transferred")).toInt())
                           .arg(o.value(QStringLiteral("not")).toInt());
        } else if (o.value(QStringLiteral("busy")).toBool()) {
            ++busy;
        } else {
            odd << o.value(QStringLiteral("msg")).toString();
        }
    }
    qInfo("  import           ok %5d  busy %5d", ok, busy);
    QVERIFY2(odd.isEmpty(), qPrintable(odd.mid(0, 10).join(QLatin1Char('\n'))));
    // One transfer alone would show nothing about repeating: at least one more has to go over a
    // workbook that was already transferred.
    QVERIFY(ok >= 2);

    db::Session check(QStringLiteral("check"));
    QVERIFY(testing::openTarget(check, wd.dbFile(), QStringLiteral("server")).ok);
    // Two rows with the same upper-case name, code and maker are the same item entered twice,
    // which is what two transfers that both missed it would leave. The row with id 0 is left out.
    QCOMPARE(check.scalar(QStringLiteral("select count(*) from (select name2, kod2, kod52 from tovar where id <> 0 "
                                         "group by name2, kod2, kod52 having count(*) > 1)"),
                          {}, db::Tx::Read)
                 .toInt(),
             0);
    // the workbook's items, each once: the one that was there and those the transfers made
    QCOMPARE(check.scalar(QStringLiteral("select count(*) from tovar where name2 starting with 'ТОВАР '"), {}, db::Tx::Read).toInt(),
             kRows);
    // 300 rows less item 7, which was there before, make 299. A higher sum means that an item was
    // counted by two transfers, a lower one that a committed transfer did not report what it made.
    QCOMPARE(transferred, kRows - 1);
    // the killed transfer: all of it or nothing of it
    const int big =
        check.scalar(QStringLiteral("select count(*) from tovar where name2 starting with 'КРУПНЫЙ '"), {}, db::Tx::Read).toInt();
    // 6000 is the case where the transfer had already committed when the kill came. Any number in
    // between would be a part of a transfer.
    QVERIFY2(big == 0 || big == 6000, qPrintable(QString::number(big)));
}

// Workstations attaching files to employee cards at once, one of them killed
// in the middle of storing a 15 Mb file: every row that exists holds its
// whole file, every id once, and nothing stored that nobody was told of.
void TestReliability::attachmentsAtOnce()
{
    if (!testing::serverRunning()) QSKIP("no Firebird server answers on 127.0.0.1:3050");
    testing::WorkDir wd;
    QVERIFY(wd.ok());
    login::state().level = 1;
    db::Session s(QStringLiteral("rel"));
    QVERIFY(testing::openTarget(s, wd.dbFile(), QStringLiteral("server")).ok);
    // What was written to each file, by path. The stored contents are compared with this and not
    // with the files read again.
    QMap<QString, QByteArray> contents;
    QRandomGenerator rnd(testSeed());
    auto file = [&](const QString& name, qint64 size) {
        // Zeros with a random byte at each seventh place: enough to tell files apart and to show a
        // shifted or cut piece, without drawing 15 million random numbers for the large one.
        QByteArray b(size, '\0');
        for (qint64 i = 0; i < size; i += 7) b[i] = char(rnd.bounded(256));
        const QString path = wd.file(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(b) != size) return QString();
        contents.insert(path, b);
        return path;
    };
    QJsonArray small;
    // Sizes run from 1 to 60000 bytes, so an empty file is not among them.
    for (int i = 0; i < 6; ++i) small.append(file(QStringLiteral("f%1.bin").arg(i), 1 + rnd.bounded(60000)));
    const QString big = file(QStringLiteral("big.bin"), 15 * 1048576);
    QVERIFY(!big.isEmpty());
    // The card number keeps the two parts of the test apart: the killed workstation stores on card
    // 2, the others on card 1, and the checks below tell the rows by it.
    auto config = [&](const QString& name, const QJsonArray& files, double idkart) {
        return writeJson(wd.file(name), {{QStringLiteral("files"), files}, {QStringLiteral("idkart"), idkart}});
    };

    QProcess killed;
    QVERIFY(startWorker(killed, QStringLiteral("attach"), config(QStringLiteral("big.json"), QJsonArray{big}, 2),
                        wd.dbFile(), {QStringLiteral("--seconds=60")}));
    db::Session watch(QStringLiteral("watch"));
    QVERIFY(testing::openTarget(watch, wd.dbFile(), QStringLiteral("server")).ok);
    QElapsedTimer t;
    t.start();
    // Counted through a connection of its own, so it sees only rows the worker has committed.
    auto stored = [&](double idkart) {
        return watch.scalar(QStringLiteral("select count(*) from filearchiv where idkart = ?"), {idkart}, db::Tx::Read).toInt();
    };
    while (t.elapsed() < 30000 && stored(2) < 2) QThread::msleep(20);
    // Two files must be stored before the kill, so that there are finished rows to check and the
    // worker is surely at work on another.
    QVERIFY(stored(2) >= 2);
    // somewhere inside the next one
    QThread::msleep(50 + rnd.bounded(200));
    killed.kill();
    killed.waitForFinished(10000);

    const int seconds = std::min(envInt("TSK_RELIABILITY_SECONDS", 15), 8);
    const WorkerRun run = runWorkers(QStringLiteral("attach"), config(QStringLiteral("small.json"), small, 1), wd.dbFile(),
                                     envInt("TSK_RELIABILITY_WORKERS", 4), seconds);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    // Ids the workers reported, with the file each stood for. Below, each stored row of card 1
    // must be found here, and the row count shows that none of these is missing.
    QMap<qint64, QString> told; // id -> file
    QStringList odd;
    for (const QJsonObject& o : run.records) {
        if (o.contains(QStringLiteral("summary"))) continue;
        // A busy answer counts as odd here as well: the workers only add rows of their own and
        // have no reason to wait for each other.
        if (!o.value(QStringLiteral("ok")).toBool()) {
            odd << o.value(QStringLiteral("msg")).toString();
            continue;
        }
        const qint64 id = qint64(o.value(QStringLiteral("id")).toDouble());
        if (told.contains(id)) odd << QStringLiteral("id %1 given twice").arg(id);
        told.insert(id, o.value(QStringLiteral("file")).toString());
    }
    qInfo("  attachments      ok %5lld", qint64(told.size()));
    QVERIFY2(odd.isEmpty(), qPrintable(odd.mid(0, 10).join(QLatin1Char('\n'))));
    QVERIFY(told.size() >= 8);

    // every stored row is whole: its content is its file's, its size text follows
    db::Query q = watch.browse(QStringLiteral("select id, idkart, filename, fsize, poletext from filearchiv order by id"));
    int rows = 0;
    while (q.next()) {
        ++rows;
        const qint64 id = qint64(db::Num(q.value(0)));
        const QByteArray data = q.value(4).toByteArray();
        // Rows of the killed workstation are checked for content only. Its output was not read, so
        // which ids it was told is not known.
        if (db::Num(q.value(1)) == 2) {
            QVERIFY2(data == contents.value(big), qPrintable(QStringLiteral("row %1 of the killed workstation").arg(id)));
            continue;
        }
        QVERIFY2(told.contains(id), qPrintable(QStringLiteral("row %1 nobody was told of").arg(id)));
        QCOMPARE(db::Text(q.value(2)), QFileInfo(told.value(id)).fileName());
        QVERIFY2(data == contents.value(told.value(id)), qPrintable(QStringLiteral("row %1").arg(id)));
        // The size text has to follow from the length of what is stored, so a row whose size was
        // written for a different content fails here.
        QCOMPARE(db::Text(q.value(3)), tools::SizeText(tools::SizeMb(data.size())) + QStringLiteral(" Мб"));
    }
    // With each row of card 1 already matched to a reported id, equal counts mean that no reported
    // file is missing from the table.
    QCOMPARE(rows, int(told.size()) + stored(2));
}

// Two runs share one configuration: in the first the workers pay the same patent, in the second
// they turn the same five candidates into employees. Both make several workstations go for one
// record, where just one may win. A worker killed while paying comes first, and what it left is
// checked together with the rest.
void TestReliability::personnelRecordsAtOnce()
{
    if (!testing::serverRunning()) QSKIP("no Firebird server answers on 127.0.0.1:3050");
    testing::WorkDir wd;
    QVERIFY(wd.ok());
    login::state().level = 1;
    db::Session s(QStringLiteral("rel"));
    QVERIFY(testing::openTarget(s, wd.dbFile(), QStringLiteral("server")).ok);
    const double idpat = s.GenId(QStringLiteral("patent"));
    s.exec(QStringLiteral("insert into patent (id, idkart) values (?, 0)"), {idpat});
    QJsonArray candidates;
    for (int i = 0; i < 5; ++i) {
        const double id = personnel::candidates::AddCandidate(s);
        personnel::candidates::Candidate c;
        c.fam = QStringLiteral("Кандидат%1").arg(i);
        c.dat = QDate(2024, 3, 1);
        // Fills the row AddCandidate has just made; its id goes to the workers, all of whom get
        // the same five.
        personnel::candidates::WriteCandidate(s, id, c);
        candidates.append(id);
    }
    s.PCommit();
    // Taken after the candidates exist, so only cards made by turning them into employees add to
    // it.
    const double cardsBefore = db::Num(s.scalar(QStringLiteral("select count(*) from kart")));
    const QString cf = writeJson(wd.file(QStringLiteral("personnel.json")),
                                 {{QStringLiteral("patent"), idpat}, {QStringLiteral("candidates"), candidates}});
    QVERIFY(!cf.isEmpty());

    // a workstation killed while it stores payments leaves no payment without its period
    QProcess killed;
    QVERIFY(startWorker(killed, QStringLiteral("patent"), cf, wd.dbFile(), {QStringLiteral("--seconds=60")}));
    QElapsedTimer t;
    t.start();
    auto stored = [&] {
        return db::Num(s.scalar(QStringLiteral("select count(*) from patobrt where idpat = ?"), {idpat}, db::Tx::Read));
    };
    while (t.elapsed() < 30000 && stored() < 5) QThread::msleep(10);
    // Five payments are surely there before the kill, so the checks of the periods further down
    // have something to work on.
    QVERIFY(stored() >= 5);
    killed.kill();
    killed.waitForFinished(10000);

    const int seconds = std::min(envInt("TSK_RELIABILITY_SECONDS", 15), 6);
    const int workers = envInt("TSK_RELIABILITY_WORKERS", 4);
    for (const QString& mode : {QStringLiteral("patent"), QStringLiteral("candidates")}) {
        const WorkerRun run = runWorkers(mode, cf, wd.dbFile(), workers, seconds);
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        int ok = 0, busy = 0, refused = 0;
        double slowest = 0;
        QStringList odd;
        for (const QJsonObject& o : run.records) {
            if (o.contains(QStringLiteral("summary"))) continue;
            // Refused and busy actions count too, since they may have waited as long as the
            // successful ones.
            slowest = std::max(slowest, o.value(QStringLiteral("ms")).toDouble());
            const QString msg = o.value(QStringLiteral("msg")).toString();
            // With one patent and five candidates for all workers, losing is normal: a period
            // already paid or a candidate already linked is counted as refused. Any other text
            // fails the run.
            if (o.value(QStringLiteral("ok")).toBool()) ++ok;
            else if (o.value(QStringLiteral("busy")).toBool()) ++busy;
            else if (msg.contains(QStringLiteral("уже оплачен")) || msg.contains(QStringLiteral("уже связан"))) ++refused;
            else odd << msg;
        }
        qInfo("  %-10s ok %5d  busy %5d  refused %5d  slowest %.0f ms", qPrintable(mode), ok, busy, refused, slowest);
        QVERIFY2(odd.isEmpty(), qPrintable(odd.mid(0, 10).join(QLatin1Char('\n'))));
        QVERIFY(ok >= 2);
        // a lock wait is bounded by the workstation's setting (3 s in the workers)
        QVERIFY2(slowest < 15000, qPrintable(QString::number(slowest)));
    }
    // the periods paid never overlap and each payment has its period
    const QList<personnel::patents::Payment> pays = personnel::patents::ZaprosPatObrt(s, idpat);
    QVERIFY(pays.size() >= 5);
    // -1 says that there is no incomplete payment in the list; otherwise it would be the place of
    // the first one.
    QCOMPARE(personnel::patents::FirstIncomplete(pays), -1);
    // Only overlaps fail. A gap between two periods is a break as well, but it is not what two
    // workstations paying at once would cause.
    for (const personnel::patents::Break& b : personnel::patents::CheckPeriods(pays))
        QVERIFY2(!b.overlap, qPrintable(b.start.toString()));
    // every candidate became one employee: one card each, none made for nobody
    QSet<double> cards;
    for (const QJsonValue& v : candidates) {
        // Must be above zero, which means that the candidate was linked to an employee card before
        // the run was over.
        const double card = personnel::candidates::EmployeeOf(s, v.toDouble());
        QVERIFY(card > 0);
        cards.insert(card);
    }
    // Five candidates have to lead to five different cards; two that share one would make the set
    // smaller.
    QCOMPARE(cards.size(), int(candidates.size()));
    // The table must have grown by exactly five. A card made by a workstation that then lost the
    // candidate to another would make it six.
    QCOMPARE(db::Num(s.scalar(QStringLiteral("select count(*) from kart"))), cardsBefore + candidates.size());
}

// Every workstation saves the tariffs of the same few contracts, some cards
// cancelled after the save, one workstation killed midway: each contract's
// history is one unbroken chain from its first tariffs to its stored ones,
// one row for each change kept and none for a cancelled card.
void TestReliability::tariffsAtOnce()
{
    if (!testing::serverRunning()) QSKIP("no Firebird server answers on 127.0.0.1:3050");
    namespace dc = personnel::contracts;
    testing::WorkDir wd;
    QVERIFY(wd.ok());
    login::state().level = 1;
    db::Session s(QStringLiteral("rel"));
    QVERIFY(testing::openTarget(s, wd.dbFile(), QStringLiteral("server")).ok);
    const double pod = s.GenId(QStringLiteral("pod"));
    s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, 0, 'Касса', 'КАССА')"), {pod});
    QJsonArray contracts;
    // The point each chain starts from, as there is no history row for it.
    QMap<double, dc::Tariffs> first;
    for (int i = 0; i < 3; ++i) {
        const double id = dc::AddDog(s, 0, pod);
        s.exec(QStringLiteral("update dog set dat = '2024-01-01', tarif = 500, tarif2 = 8, norma4 = 4 where id = ?"), {id});
        contracts.append(id);
        // Repeats the values of the update above, 500, 8 and 4, with 0 for the one it does not
        // set. When one is changed, the other has to follow, or the first link of the chain will
        // not fit.
        first[id] = {500, 8, 0, 4};
    }
    s.PCommit();
    QFile cf(wd.file(QStringLiteral("tariffs.json")));
    QVERIFY(cf.open(QIODevice::WriteOnly));
    cf.write(QJsonDocument(QJsonObject{{QStringLiteral("contracts"), contracts}}).toJson());
    // Closed by hand because cf stays in scope to the end of the test: without it the content
    // could still be in the buffer when the worker opens the file.
    cf.close();

    // a workstation killed in the middle of its savings
    QProcess killed;
    QVERIFY(startWorker(killed, QStringLiteral("tariffs"), cf.fileName(), wd.dbFile(), {QStringLiteral("--seconds=60")}));
    QElapsedTimer t;
    t.start();
    // Rows over all three contracts; the wait below and the final count both use it.
    auto logged = [&] { return db::Num(s.scalar(QStringLiteral("select count(*) from history"), {}, db::Tx::Read)); };
    while (t.elapsed() < 30000 && logged() < 5) QThread::msleep(10);
    QVERIFY(logged() >= 5);
    killed.kill();
    killed.waitForFinished(10000);
    // The killed worker's output is not read, so how many changes it kept is unknown. Counting
    // after its death makes its rows part of the starting value.
    const double beforeRun = logged();

    const int seconds = std::min(envInt("TSK_RELIABILITY_SECONDS", 15), 6);
    const int workers = envInt("TSK_RELIABILITY_WORKERS", 4);
    const WorkerRun run = runWorkers(QStringLiteral("tariffs"), cf.fileName(), wd.dbFile(), workers, seconds);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    int ok = 0, busy = 0, kept = 0;
    double slowest = 0;
    QStringList odd;
    for (const QJsonObject& o : run.records) {
        if (o.contains(QStringLiteral("summary"))) continue;
        slowest = std::max(slowest, o.value(QStringLiteral("ms")).toDouble());
        if (o.value(QStringLiteral("ok")).toBool()) {
            ++ok;
            // A save can succeed and still leave no history row, as when the card is cancelled
            // afterwards. Only those marked as logged are expected in the table.
            if (o.value(QStringLiteral("logged")).toBool()) ++kept;
        } else if (o.value(QStringLiteral("busy")).toBool()) {
            ++busy;
        } else {
            odd << o.value(QStringLiteral("msg")).toString();
        }
    }
    qInfo("  tariffs    ok %5d  busy %5d  kept changes %5d  slowest %.0f ms", ok, busy, kept, slowest);
    QVERIFY2(odd.isEmpty(), qPrintable(odd.mid(0, 10).join(QLatin1Char('\n'))));
    QVERIFY(ok >= 2);
    QVERIFY2(slowest < 15000, qPrintable(QString::number(slowest)));
    // one row for each change the workstations kept
    QCOMPARE(logged(), beforeRun + kept);
    // and each contract's rows one chain, ending at what is stored
    for (const QJsonValue& v : contracts) {
        const double id = v.toDouble();
        dc::Tariffs at = first[id];
        // Follows the rows in the order ZaprosHistory gives them. If the first goes from 500 to
        // 520, the next must start at 520. Two workstations that both started from 500 would break
        // the chain at the second row, because the earlier change was overwritten unseen.
        for (const dc::HistoryRow& r : dc::ZaprosHistory(s, id)) {
            QVERIFY2(r.before == at, qPrintable(QStringLiteral("contract %1, row %2").arg(id).arg(r.id)));
            // A row that changes nothing would fit into the chain unnoticed, so it is refused
            // separately.
            QVERIFY(!(r.after == r.before));
            at = r.after;
        }
        // The last row must lead to what the contract holds now; a tariff stored without its row
        // shows up here.
        QVERIFY(dc::ReadDog(s, id).tariffs == at);
    }
}

// Every workstation adds, names and deletes trade points and divisions of one
// employer: each action ends in bounded time, refusals are the known ones,
// and no division is left under a trade point that is gone.
void TestReliability::orgTreeAtOnce()
{
    if (!testing::serverRunning()) QSKIP("no Firebird server answers on 127.0.0.1:3050");
    testing::WorkDir wd;
    QVERIFY(wd.ok());
    login::state().level = 1;
    db::Session s(QStringLiteral("rel"));
    QVERIFY(testing::openTarget(s, wd.dbFile(), QStringLiteral("server")).ok);
    // One employer for all, so that the workers meet on the same trade points.
    const double idorg = s.GenId(QStringLiteral("org"));
    s.exec(QStringLiteral("insert into org (id, name) values (?, 'ООО Ромашка')"), {idorg});
    s.PCommit();
    const QString cf = writeJson(wd.file(QStringLiteral("org.json")), {{QStringLiteral("org"), idorg}});
    QVERIFY(!cf.isEmpty());

    const int seconds = std::min(envInt("TSK_RELIABILITY_SECONDS", 15), 8);
    const WorkerRun run = runWorkers(QStringLiteral("orgtree"), cf, wd.dbFile(),
                                     envInt("TSK_RELIABILITY_WORKERS", 4), seconds);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    // Compared as whole texts, unlike the refusals of the other tests. The first stops the
    // deletion of a trade point that still has divisions, the second comes when another
    // workstation has deleted it in the meantime.
    const QStringList known{QStringLiteral("В данной Торговой точке имеются Подразделения"),
                            QStringLiteral("Торговая точка (филиал) не найдена: ее удалили на другом рабочем месте")};
    int ok = 0, busy = 0;
    double slowest = 0;
    QStringList odd;
    for (const QJsonObject& o : run.records) {
        slowest = std::max(slowest, o.value(QStringLiteral("ms")).toDouble());
        if (o.value(QStringLiteral("ok")).toBool())
            ++ok;
        else if (o.value(QStringLiteral("busy")).toBool())
            ++busy;
        else if (!known.contains(o.value(QStringLiteral("msg")).toString()))
            odd << o.value(QStringLiteral("msg")).toString();
    }
    qInfo("  orgtree          ok %5d  busy %5d  slowest %.0f ms", ok, busy, slowest);
    QVERIFY2(odd.isEmpty(), qPrintable(odd.mid(0, 10).join(QLatin1Char('\n'))));
    QVERIFY(ok > 0);
    // One lock wait of 3 seconds and 5 more for the work: 8000 ms.
    QVERIFY2(slowest < (kLockTimeoutSec + 5) * 1000.0, qPrintable(QString::number(slowest)));
    // no division under a trade point that is gone, every name written with its row
    QCOMPARE(db::Num(s.scalar(QStringLiteral("select count(*) from pod p where not exists "
                                             "(select 1 from tt t where t.id = p.idtt)"),
                              {}, db::Tx::Read)),
             0.0);
    // A row committed before its name was written would be left with an empty one; the divisions
    // are checked in the same way below.
    QCOMPARE(db::Num(s.scalar(QStringLiteral("select count(*) from tt where name = '' or name2 = ''"), {}, db::Tx::Read)), 0.0);
    QCOMPARE(db::Num(s.scalar(QStringLiteral("select count(*) from pod where name = '' or name2 = ''"), {}, db::Tx::Read)), 0.0);
}

// Four workstations fill, add to and save cards of the same timesheet month
// at once: every employee and division has one row, every stored row agrees
// with its own days. A fill killed before its commit leaves nothing, and once
// the month is closed no workstation changes anything in it.
void TestReliability::timesheetAtOnce()
{
    if (!testing::serverRunning()) QSKIP("no Firebird server answers on 127.0.0.1:3050");
    testing::WorkDir wd;
    QVERIFY(wd.ok());
    login::state().level = 1;
    db::Session s(QStringLiteral("rel"));
    QVERIFY(testing::openTarget(s, wd.dbFile(), QStringLiteral("server")).ok);
    QJsonArray karts, pods;
    QList<double> podIds;
    for (int i = 0; i < 4; ++i) {
        const double pod = s.GenId(QStringLiteral("pod"));
        s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, 0, ?, ?)"),
               {pod, QStringLiteral("Отдел %1").arg(i), QStringLiteral("ОТДЕЛ %1").arg(i)});
        pods << pod;
        podIds << pod;
    }
    // 600 employees, each with a contract in one division and a third of them in a second one
    for (int i = 0; i < 600; ++i) {
        const double k = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, fio2) values (?, ?, ?)"),
               {k, QStringLiteral("Работник %1").arg(i), QStringLiteral("РАБОТНИК %1").arg(i)});
        // The workers get just the first 40 of the 600 employees for adding and saving cards, so
        // they often meet on the same rows, while a fill still covers all of them.
        if (i < 40) karts << k;
        s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat, tvyvod) values (?, ?, ?, '2022-01-01', 1)"),
               {s.GenId(QStringLiteral("dog")), k, podIds.at(i % 4)});
        // Employees 0, 3, 6 up to 597 are 200, so there are 800 contracts in all. The second one
        // is in the next division, so no employee has two in one division, and its dates lie
        // within March 2023, the month under test.
        if (i % 3 == 0)
            s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat, datend, tvyvod) values (?, ?, ?, '2023-03-05', "
                                  "'2023-03-20', 0)"),
                   {s.GenId(QStringLiteral("dog")), k, podIds.at((i + 1) % 4)});
    }
    s.PCommit();
    const QString cf = writeJson(wd.file(QStringLiteral("tabel.json")),
                                 {{QStringLiteral("month"), 3}, {QStringLiteral("year"), 2023},
                                  {QStringLiteral("karts"), karts}, {QStringLiteral("pods"), pods}});
    QVERIFY(!cf.isEmpty());
    // Opens a connection for each count, so it sees all that is committed at that moment. It
    // returns -1 if it cannot connect, which none of the comparisons accepts as a valid count.
    auto count = [&](const QString& sql) {
        db::Session c(QStringLiteral("count"));
        if (!testing::openTarget(c, wd.dbFile(), QStringLiteral("server")).ok) return -1;
        return c.scalar(sql, {}, db::Tx::Read).toInt();
    };

    // a fill killed after its statement and before its commit leaves nothing
    {
        QProcess killed;
        QVERIFY(startWorker(killed, QStringLiteral("tabel-hold"), cf, wd.dbFile()));
        // The worker says \"filled\" after its statement and then holds the transaction open, so
        // the kill is certain to come before the commit.
        const QByteArray out = outputUntil(killed, "filled");
        // One row for each of the 800 contracts; a lower count would mean that the kill below
        // tested a smaller fill than intended.
        QVERIFY2(out.contains("\"inserted\":800"), out.constData());
        killed.kill();
        killed.waitForFinished(10000);
        QCOMPARE(count(QStringLiteral("select count(*) from tabel")), 0);
    }

    const int seconds = std::min(envInt("TSK_RELIABILITY_SECONDS", 15), 10);
    const WorkerRun run = runWorkers(QStringLiteral("tabel"), cf, wd.dbFile(), envInt("TSK_RELIABILITY_WORKERS", 4), seconds);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    int ok = 0, busy = 0, fills = 0;
    QStringList odd;
    for (const QJsonObject& o : run.records) {
        if (o.value(QStringLiteral("summary")).toBool()) continue;
        if (o.value(QStringLiteral("ok")).toBool()) {
            ++ok;
            // Needed below: only after a committed fill are all 800 rows certain to be there.
            if (o.value(QStringLiteral("a")).toString() == QLatin1String("fill")) ++fills;
        } else if (o.value(QStringLiteral("busy")).toBool()) {
            ++busy;
        } else {
            odd << o.value(QStringLiteral("msg")).toString();
        }
    }
    qInfo("  timesheet        ok %5d  busy %5d  fills %d", ok, busy, fills);
    QVERIFY2(odd.isEmpty(), qPrintable(odd.mid(0, 10).join(QLatin1Char('\n'))));
    QVERIFY(ok >= 10);
    // one row per employee and division, at least the contracts' 800
    QCOMPARE(count(QStringLiteral("select count(*) from (select idkart, idpod from tabel group by idkart, idpod, mes, god "
                                  "having count(*) > 1)")),
             0);
    // More than 800 is allowed, because the workers also add employees to divisions where they
    // have no contract. Without a fill the limit is 0, which still refuses the -1 of a failed
    // connection.
    QVERIFY(count(QStringLiteral("select count(*) from tabel")) >= (fills > 0 ? 800 : 0));
    // every row's totals and pay agree with its days
    QStringList sum;
    // Builds n1 + m1+n2 + m2 and so on up to day 31, so the total of each row is compared with
    // both figures of all its days.
    for (int d = 1; d <= 31; ++d) sum << QStringLiteral("n%1 + m%1").arg(d);
    QCOMPARE(count(QStringLiteral("select count(*) from tabel where itogo <> ") + sum.join(u'+')), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tabel where tarif2 <> 0 and summa <> round(tarif * itogo / tarif2, 2)")),
             0);

    // the month closed: every workstation is refused, nothing changes
    s.exec(QStringLiteral("update or insert into zakrgod (god, zakr) values (202303, 1) matching (god)"));
    // The workers see the closing only once it is committed. The key 202303 is the year times 100
    // plus the month.
    s.PCommit();
    const int rowsBefore = count(QStringLiteral("select count(*) from tabel"));
    // Hours are counted in hundredths, because count() returns an int: 7.25 hours become 725 and a
    // change of a quarter of an hour is still seen.
    const int hoursBefore = count(QStringLiteral("select cast(sum(itogo) * 100 as integer) from tabel"));
    const WorkerRun closed = runWorkers(QStringLiteral("tabel"), cf, wd.dbFile(), 2, 3);
    QVERIFY2(closed.failure.isEmpty(), qPrintable(closed.failure));
    int refused = 0;
    for (const QJsonObject& o : closed.records) {
        if (o.value(QStringLiteral("summary")).toBool()) continue;
        // Not one action may succeed in the closed month, and the kind of action that did is
        // named.
        QVERIFY2(!o.value(QStringLiteral("ok")).toBool(), qPrintable(o.value(QStringLiteral("a")).toString()));
        if (o.value(QStringLiteral("closed")).toBool()) ++refused;
    }
    // At least one action must have been refused for the closed month itself; otherwise busy
    // answers alone could make the test pass.
    QVERIFY(refused > 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tabel")), rowsBefore);
    QCOMPARE(count(QStringLiteral("select cast(sum(itogo) * 100 as integer) from tabel")), hoursBefore);
}

// Workstations save employee cards at once, several on the same cards, each
// save a child, a medical book (sometimes a contract) and the card's row in
// one unit; one workstation is killed again and again in the middle of its
// saves. Every save is all there or not at all: a child without its book, or
// a card row naming a save that left no child, is a half-written card.
void TestReliability::cardsAtOnce()
{
    if (!testing::serverRunning()) QSKIP("no Firebird server answers on 127.0.0.1:3050");
    testing::WorkDir wd;
    QVERIFY(wd.ok());
    login::state().level = 1;
    QJsonArray employees;
    double pod = 0;
    {
        db::Session s(QStringLiteral("rel"));
        QVERIFY(testing::openTarget(s, wd.dbFile(), QStringLiteral("server")).ok);
        for (int i = 0; i < 3; ++i) {
            const double id = s.GenId(QStringLiteral("kart"));
            s.exec(QStringLiteral("insert into kart (id, fam, fio2, birthday, nday) values (?, ?, ?, '1980-01-01', 28)"),
                   {id, QStringLiteral("Сотрудник %1").arg(i), QStringLiteral("СОТРУДНИК %1").arg(i)});
            employees.append(id);
        }
        pod = s.GenId(QStringLiteral("pod"));
        s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, 0, 'Касса', 'КАССА')"), {pod});
        s.PCommit();
    }
    const QString cf = writeJson(wd.file(QStringLiteral("cards.json")),
                                 {{QStringLiteral("employees"), employees}, {QStringLiteral("pod"), pod}});
    QVERIFY(!cf.isEmpty());

    // Each save has a tag of its own, which it writes into the child, the book and the card. These
    // sets say what the workers claimed about each tag, and the tables are compared with them.
    QSet<QString> committed, refused, killedSeeds;
    // Sorts the records of killed and of normal workers alike. Refused tags are kept too, because
    // a refused save must leave nothing behind; a refusal other than busy is an error as well.
    auto take = [&](const QList<QJsonObject>& records, QStringList* odd) {
        for (const QJsonObject& o : records) {
            const QString tag = o.value(QStringLiteral("tag")).toString();
            if (o.value(QStringLiteral("ok")).toBool()) committed.insert(tag);
            else {
                refused.insert(tag);
                if (!o.value(QStringLiteral("busy")).toBool()) *odd << o.value(QStringLiteral("msg")).toString();
            }
        }
    };
    QStringList odd;
    // a workstation killed in the middle of its saves, again and again
    QRandomGenerator rng(testSeed() ^ 0xca7du);
    for (int k = 0; k < 4; ++k) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Set well apart from the seeds runWorkers gives out, which with four workers are 0, 7919,
        // 15838 and 23757 above the test seed. The seed is part of the tag, so the same one twice
        // would mix the saves of two workers.
        const quint32 seed = testSeed() + 100000u + quint32(k);
        QStringList args = workerArgs(QStringLiteral("cards"), cf, wd.dbFile(), QStringLiteral("127.0.0.1"), seed);
        args << QStringLiteral("--seconds=60");
        p.start(QStringLiteral(RELIABILITY_WORKER), args);
        QVERIFY(p.waitForStarted(10000));
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains('\n') && p.state() == QProcess::Running && t.elapsed() < 20000) {
            p.waitForReadyRead(100);
            out += p.readAllStandardOutput();
        }
        QVERIFY2(out.contains('\n'), "the card worker saved nothing within 20 s");
        // Between 20 and 319 ms after the first report, so the kill falls into different steps of
        // a save.
        QThread::msleep(20 + rng.bounded(300));
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        out += p.readAllStandardOutput();
        take(jsonLines(out), &odd);
        // The start of this worker's tags. The closing dash matters: without it W12 would also
        // match the tags of W123.
        killedSeeds.insert(QStringLiteral("W%1-").arg(seed));
    }
    const int seconds = std::min(envInt("TSK_RELIABILITY_SECONDS", 15), 8);
    const WorkerRun run = runWorkers(QStringLiteral("cards"), cf, wd.dbFile(), envInt("TSK_RELIABILITY_WORKERS", 4), seconds);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    take(run.records, &odd);
    QVERIFY2(odd.isEmpty(), qPrintable(odd.mid(0, 10).join(QLatin1Char('\n'))));
    int busy = 0;
    for (const QJsonObject& o : run.records) busy += o.value(QStringLiteral("busy")).toBool();
    qInfo("  cards            ok %5lld  busy %5d  (4 workstations on 3 cards, one killed 4 times)",
          qint64(committed.size()), busy);
    // Includes the saves that the killed workers reported before they ended.
    QVERIFY(committed.size() > 20);

    db::Session check(QStringLiteral("check"));
    QVERIFY(testing::openTarget(check, wd.dbFile(), QStringLiteral("server")).ok);
    // Gives tag and employee for each row. A multimap keeps a tag that was stored twice, so
    // count() shows it instead of the second row replacing the first.
    auto tags = [&](const char* sql) {
        QMultiMap<QString, double> m;
        db::Query q = check.exec(QString::fromLatin1(sql), {}, db::Tx::Read);
        while (q.next()) m.insert(db::Text(q.value(0)), db::Num(q.value(1)));
        return m;
    };
    const QMultiMap<QString, double> children = tags("select name, idkart from deti");
    const QMultiMap<QString, double> books = tags("select ser, idkart from med");
    QStringList broken;
    // Both lists of keys together, so a child without a book and a book without a child are both
    // visited. A tag present in both comes up twice, which does no more than repeat its message.
    for (const QString& tag : children.keys() + books.keys()) {
        // One child, one book, and both of the same employee. Anything else is a save that was
        // stored in part, twice or on two cards.
        if (children.count(tag) != 1 || books.count(tag) != 1 || children.value(tag) != books.value(tag))
            broken << tag + QStringLiteral(": ") + QString::number(children.count(tag)) + QStringLiteral(" children, ") +
                          QString::number(books.count(tag)) + QStringLiteral(" books");
        else if (!committed.contains(tag)) {
            // committed but not reported: only a killed workstation's last save, killed before it could say so
            bool killed = false;
            for (const QString& k : killedSeeds) killed |= tag.startsWith(k);
            if (!killed) broken << tag + QStringLiteral(": stored but never reported");
        }
    }
    // The other direction: the loop above sees only stored tags and would miss a save that was
    // reported and then lost completely.
    for (const QString& tag : committed)
        if (!children.contains(tag)) broken << tag + QStringLiteral(": reported saved, missing");
    for (const QString& tag : refused)
        if (children.contains(tag) || books.contains(tag)) broken << tag + QStringLiteral(": refused, yet stored");
    // each card's row was written by a save whose records are all there
    for (const QJsonValue& e : employees) {
        // A save writes its tag into the phone, so this names the last one to write the card. Its
        // child must belong to the same employee. For an unknown tag value() gives 0, which is no
        // employee's id; an empty phone means that nobody has saved this card.
        const QString phone = db::Text(check.scalar(QStringLiteral("select phone from kart where id = ?"), {e.toDouble()}, db::Tx::Read));
        if (!phone.isEmpty() && children.value(phone) != e.toDouble())
            broken << QStringLiteral("card %1 names the save %2, which left no child of it").arg(e.toDouble()).arg(phone);
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.mid(0, 20).join(QLatin1Char('\n'))));
}

// Four workstations enter daily orders, save accrual cards, add accrual rows
// and carry the month's orders into the accruals at once: one row per
// employee and division, every row's piece-work and total agreeing with its
// parts, and a last carry giving each row its month's orders. A carry killed
// before its commit leaves nothing, and a closed month refuses every change
// of its accruals.
void TestReliability::accrualsAtOnce()
{
    if (!testing::serverRunning()) QSKIP("no Firebird server answers on 127.0.0.1:3050");
    testing::WorkDir wd;
    QVERIFY(wd.ok());
    login::state().level = 1;
    db::Session s(QStringLiteral("rel"));
    QVERIFY(testing::openTarget(s, wd.dbFile(), QStringLiteral("server")).ok);
    QJsonArray karts, pods;
    for (int i = 0; i < 3; ++i) {
        const double pod = s.GenId(QStringLiteral("pod"));
        s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, 0, ?, ?)"),
               {pod, QStringLiteral("Отдел %1").arg(i), QStringLiteral("ОТДЕЛ %1").arg(i)});
        pods << pod;
    }
    for (int i = 0; i < 12; ++i) {
        const double k = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, fio2) values (?, ?, ?)"),
               {k, QStringLiteral("Сдельщик %1").arg(i), QStringLiteral("СДЕЛЬЩИК %1").arg(i)});
        karts << k;
        // Only the first six of the twelve employees get an accrual row, so a carry has both rows
        // to update and rows to make.
        if (i < 6) payroll::AddAccrual(s, k, pods.at(i % 3).toDouble(), 3, 2023);
        // One order of 2.5 for each employee, on the days from 1 to 12 March, in the same division
        // as the accrual row.
        payroll::AddOrder(s, k, pods.at(i % 3).toDouble(), QDate(2023, 3, 1 + i), payroll::Quantity::of(2.5));
    }
    s.exec(QStringLiteral("update tabel set sdelt = 10"));
    s.PCommit();
    QFile cf(wd.file(QStringLiteral("nach.json")));
    QVERIFY(cf.open(QIODevice::WriteOnly));
    cf.write(QJsonDocument(QJsonObject{{QStringLiteral("month"), 3}, {QStringLiteral("year"), 2023},
                                       {QStringLiteral("karts"), karts}, {QStringLiteral("pods"), pods}})
                 .toJson());
    // Writes the buffered content out before the first worker reads the file; cf itself lives
    // until the end of the test.
    cf.close();
    // A new connection each time, so only committed rows count, and -1 when it cannot be opened.
    auto count = [&](const QString& sql) {
        db::Session c(QStringLiteral("count"));
        if (!testing::openTarget(c, wd.dbFile(), QStringLiteral("server")).ok) return -1;
        return c.scalar(sql, {}, db::Tx::Read).toInt();
    };
    // Draws the quantity, the piece-work and the total of all rows into one number to see whether
    // anything has changed. The weights differ, so an amount moved from one column to another
    // changes it too. A row with 2.5, 25 and 25 adds 250 + 175 + 75 = 500.
    const QString digest = QStringLiteral("select cast(coalesce(sum(sdelk * 100 + sdeln * 7 + plus * 3), 0) as bigint) from tabel");

    // a carry killed after its statements and before its commit leaves nothing
    {
        const int before = count(digest);
        QProcess killed;
        QVERIFY(startWorker(killed, QStringLiteral("nach-hold"), cf.fileName(), wd.dbFile()));
        const QByteArray out = outputUntil(killed, "carried");
        // All twelve employees have orders and are part of the carry, although only six had a row.
        // After the kill the count must be back at six, so the rows made for the others are gone
        // as well.
        QVERIFY2(out.contains("\"updated\":12"), out.constData());
        killed.kill();
        killed.waitForFinished(10000);
        QCOMPARE(count(QStringLiteral("select count(*) from tabel")), 6);
        QCOMPARE(count(digest), before);
    }

    const int seconds = std::min(envInt("TSK_RELIABILITY_SECONDS", 15), 10);
    const WorkerRun run = runWorkers(QStringLiteral("nach"), cf.fileName(), wd.dbFile(), envInt("TSK_RELIABILITY_WORKERS", 4), seconds);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    int ok = 0, busy = 0, carries = 0;
    QStringList odd;
    for (const QJsonObject& o : run.records) {
        if (o.value(QStringLiteral("summary")).toBool()) continue;
        if (o.value(QStringLiteral("ok")).toBool()) {
            ++ok;
            if (o.value(QStringLiteral("a")).toString() == QLatin1String("carry")) ++carries;
        } else if (o.value(QStringLiteral("busy")).toBool()) {
            ++busy;
        } else {
            odd << o.value(QStringLiteral("msg")).toString();
        }
    }
    qInfo("  accruals         ok %5d  busy %5d  carries %d", ok, busy, carries);
    QVERIFY2(odd.isEmpty(), qPrintable(odd.mid(0, 10).join(QLatin1Char('\n'))));
    QVERIFY(ok >= 10);
    QCOMPARE(count(QStringLiteral("select count(*) from (select idkart from tabel group by idkart, idpod, mes, god "
                                  "having count(*) > 1)")),
             0);
    // every row's piece-work and total agree with their parts, whoever wrote last
    QCOMPARE(count(QStringLiteral("select count(*) from tabel where sdeln <> round(sdelt * sdelk, 2)")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tabel where plus <> summa + summa2 + sdeln + procee + boln + otpusk")), 0);
    // a last carry gives every employee and division its month's orders
    payroll::CarryIntoAccruals(s, 3, 2023, {});
    // Committed because count() looks from another connection. The comparison below holds only
    // now: while the workers were running, orders could be entered after the last of their
    // carries.
    s.PCommit();
    QCOMPARE(count(QStringLiteral("select count(*) from (select d.idkart, d.idpod, sum(d.kolvo) as q from daysdeln d "
                                  "group by d.idkart, d.idpod) x where not exists (select 1 from tabel t where "
                                  "t.idkart = x.idkart and t.idpod = x.idpod and t.mes = 3 and t.god = 2023 and t.sdelk = x.q)")),
             0);
    // Twelve orders were seeded, so more than twelve shows that the workers entered some of their
    // own and that the last carry had new ones to bring over.
    QVERIFY(count(QStringLiteral("select count(*) from daysdeln")) > 12);

    // the month closed: its accruals refuse every workstation
    s.exec(QStringLiteral("update or insert into zakrgod (god, zakr) values (202303, 1) matching (god)"));
    s.PCommit();
    const int rowsBefore = count(QStringLiteral("select count(*) from tabel"));
    const int before = count(digest);
    const WorkerRun closed = runWorkers(QStringLiteral("nach"), cf.fileName(), wd.dbFile(), 2, 3);
    QVERIFY2(closed.failure.isEmpty(), qPrintable(closed.failure));
    int refused = 0;
    for (const QJsonObject& o : closed.records) {
        // Entering daily orders is left out, because the closed month guards the accruals and not
        // the orders. For the same reason only tabel is compared below.
        if (o.value(QStringLiteral("summary")).toBool() || o.value(QStringLiteral("a")).toString() == QLatin1String("order"))
            continue;
        QVERIFY2(!o.value(QStringLiteral("ok")).toBool(), qPrintable(o.value(QStringLiteral("a")).toString()));
        if (o.value(QStringLiteral("closed")).toBool()) ++refused;
    }
    // Some action must have been turned away because of the closing, and not just because a row
    // was busy.
    QVERIFY(refused > 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tabel")), rowsBefore);
    // The row count alone would not notice a changed amount; the digest does.
    QCOMPARE(count(digest), before);
}

// Works on two stores at once: the main database, with its transactions, and a folder of dbf
// tables, which do not roll back with them. First a transfer is killed between the two, then the
// workers run, and finally the keys of both sides are matched against each other.
void TestReliability::payrollTablesAtOnce()
{
    // workstations creating payroll cards, writing contract histories and
    // transferring the month into the payroll program's tables at once: no
    // key is used twice, every link of the main database names its record,
    // and the month's ledger holds one record per employee and kind
    if (!testing::serverRunning()) QSKIP("no Firebird server answers on 127.0.0.1:3050");
    testing::WorkDir wd;
    QVERIFY(wd.ok());
    login::state().level = 1;
    db::Session s(QStringLiteral("rel"));
    QVERIFY(testing::openTarget(s, wd.dbFile(), QStringLiteral("server")).ok);
    const QString folder = QDir(wd.path()).filePath(QStringLiteral("orvek"));
    QList<testing::orvek::Row> cards;
    QJsonArray karts;
    const double pod = s.GenId(QStringLiteral("pod"));
    s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, 0, 'Касса', 'КАССА')"), {pod});
    for (int i = 0; i < 6; ++i) {
        const QString fam = QStringLiteral("ШТАТНЫЙ%1").arg(i);
        // Card numbers 1 to 6 with the same surnames as the employees made below, whose nls
        // already points to them. The workers have to create the further cards themselves.
        cards << testing::orvek::Row{{"NLS", i + 1}, {"FAM", fam}};
        const double k = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, fio2, nls) values (?, ?, ?, ?)"), {k, fam, fam, i + 1});
        karts << k;
        // Two contracts per employee, starting in 2020 and 2021, twelve in all.
        for (int c = 0; c < 2; ++c)
            s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat, doljn) values (?, ?, ?, ?, 'Продавец')"),
                   {s.GenId(QStringLiteral("dog")), k, pod, QDate(2020 + c, 1, 1)});
        // Each employee has one row for the month, so six rows have to be transferred.
        s.exec(QStringLiteral("insert into tabel (id, idkart, idpod, mes, god, summa, boln) values (?, ?, ?, 3, 2023, ?, 5)"),
               {s.GenId(QStringLiteral("tabel")), k, pod, 100 * (i + 1)});
    }
    // Six codes, one for each kind of accrual. Six employees with six kinds give the 36 ledger
    // records expected further down.
    s.exec(QStringLiteral("update config set kod1 = 101, kod2 = 102, kod3 = 103, kod4 = 104, kod5 = 105, kod6 = 106"));
    s.PCommit();
    QVERIFY(testing::orvek::makeFolder(folder, cards));
    QFile cf(wd.file(QStringLiteral("orvek.json")));
    QVERIFY(cf.open(QIODevice::WriteOnly));
    cf.write(QJsonDocument(QJsonObject{{QStringLiteral("folder"), folder}, {QStringLiteral("month"), 3},
                                       {QStringLiteral("year"), 2023}, {QStringLiteral("karts"), karts}})
                 .toJson());
    cf.close();
    // a transfer killed after writing the ledger and before its commit: the
    // next transfer puts the ledger back before writing its own records
    {
        QProcess killed;
        // With --hold the worker stops after writing the ledger and keeps its database transaction
        // open, which puts the kill between the two stores.
        QVERIFY(startWorker(killed, QStringLiteral("orvek"), cf.fileName(), wd.dbFile(), {QStringLiteral("--hold=1")}));
        const QByteArray out = outputUntil(killed, "flushed");
        QVERIFY2(out.contains("flushed"), out.constData());
        killed.kill();
        killed.waitForFinished(10000);
        // The 36 records of the killed transfer are still in the file beside the one that was
        // there from the start: a dbf table knows nothing of the database's rollback.
        QCOMPARE(testing::orvek::readTable(QDir(folder).filePath(QStringLiteral("obrt1new.dbf"))).rows.size(), 1 + 36);
        db::Session w(QStringLiteral("after"));
        QVERIFY(testing::openTarget(w, wd.dbFile(), QStringLiteral("server")).ok);
        // On the database side nothing remains: no row of the month is linked to a ledger record,
        // although the records exist.
        QCOMPARE(db::Num(w.scalar(QStringLiteral("select count(*) from tabel where idn1 <> 0"), {}, db::Tx::Read)), 0.0);
        const payroll::sync::TransferResult r = payroll::sync::TransferAccruals(w, folder, 3, 2023);
        QVERIFY2(r.ok, qPrintable(r.message));
        // Still 37 and not 73: the records of the killed transfer were taken out before the new
        // ones were written.
        QCOMPARE(testing::orvek::readTable(QDir(folder).filePath(QStringLiteral("obrt1new.dbf"))).rows.size(), 1 + 36);
        // Now all six rows of the month are linked to the ledger.
        QCOMPARE(db::Num(w.scalar(QStringLiteral("select count(*) from tabel where idn1 <> 0"), {}, db::Tx::Read)), 6.0);
    }
    const int seconds = std::min(envInt("TSK_RELIABILITY_SECONDS", 15), 10);
    const WorkerRun run = runWorkers(QStringLiteral("orvek"), cf.fileName(), wd.dbFile(), envInt("TSK_RELIABILITY_WORKERS", 4), seconds);
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    int ok = 0, busy = 0, created = 0, transfers = 0;
    // Checked below against 8000 + 3 * 3000 = 17000 ms. The limit is wider than in the other tests
    // because the waits for the tables come on top of those for the database.
    double maxMs = 0;
    QStringList odd;
    // The card numbers handed to the workers. The same number in two reports would mean that two
    // workstations read the same last number and both used the next.
    QSet<qint64> createdNls;
    for (const QJsonObject& o : run.records) {
        if (o.value(QStringLiteral("summary")).toBool()) continue;
        maxMs = std::max(maxMs, o.value(QStringLiteral("ms")).toDouble());
        if (o.value(QStringLiteral("ok")).toBool()) {
            ++ok;
            if (o.value(QStringLiteral("a")).toString() == QLatin1String("create")) {
                ++created;
                const qint64 n = qint64(o.value(QStringLiteral("nls")).toDouble());
                QVERIFY2(!createdNls.contains(n), "a card number handed out twice");
                createdNls << n;
            }
            if (o.value(QStringLiteral("a")).toString() == QLatin1String("transfer")) ++transfers;
        } else if (o.value(QStringLiteral("busy")).toBool()) {
            ++busy;
        } else {
            odd << o.value(QStringLiteral("msg")).toString();
        }
    }
    qInfo("  payroll tables   ok %5d  busy %5d  cards %d  transfers %d  longest %.0f ms", ok, busy, created, transfers, maxMs);
    QVERIFY2(odd.isEmpty(), qPrintable(odd.mid(0, 10).join(QLatin1Char('\n'))));
    // At least one of each, so that the checks below look at cards and ledger records the workers
    // themselves made.
    QVERIFY(created >= 1 && transfers >= 1);
    // a bounded wait: the lock wait of the tables plus the work itself
    QVERIFY(maxMs < 8000 + kWaitMarginMs * 3);

    // Keeps repeated keys in the list, so comparing its size with that of a set made from it shows
    // whether a key was used twice.
    auto keysOf = [](const testing::orvek::Table& t, const char* field) {
        QList<qint64> keys;
        for (int r = 0; r < t.rows.size(); ++r) keys << qint64(t.num(r, field));
        return keys;
    };
    const testing::orvek::Table kart = testing::orvek::readTable(QDir(folder).filePath(QStringLiteral("kart.dbf")));
    const QList<qint64> nls = keysOf(kart, "NLS");
    QCOMPARE(qsizetype(QSet<qint64>(nls.begin(), nls.end()).size()), nls.size());
    // The six cards of the seed and one for each creation reported: no card was lost by two
    // workers writing the table at once, and none was left by a creation that failed.
    QCOMPARE(int(nls.size()), 6 + created);
    db::Session c(QStringLiteral("check"));
    QVERIFY(testing::openTarget(c, wd.dbFile(), QStringLiteral("server")).ok);
    db::Query linked = c.exec(QStringLiteral("select nls from kart where nls > 0"), {}, db::Tx::Read);
    QList<qint64> mainNls;
    while (linked.next()) mainNls << qint64(db::Num(linked.value(0)));
    // No two employees may point to the same card, even if that card exists.
    QCOMPARE(qsizetype(QSet<qint64>(mainNls.begin(), mainNls.end()).size()), mainNls.size());
    for (qint64 n : mainNls) QVERIFY2(nls.contains(n), "an employee linked to a card that is not there");
    const testing::orvek::Table staj = testing::orvek::readTable(QDir(folder).filePath(QStringLiteral("staj.dbf")));
    const QList<qint64> idpn3 = keysOf(staj, "IDPN3");
    QCOMPARE(qsizetype(QSet<qint64>(idpn3.begin(), idpn3.end()).size()), idpn3.size());
    db::Query dogs = c.exec(QStringLiteral("select nls from dog where nls > 0"), {}, db::Tx::Read);
    // Also gives the number of history records expected: one for each linked contract, besides the
    // one in the table from the start. More would be records that no contract knows of.
    int linkedDogs = 0;
    while (dogs.next()) {
        ++linkedDogs;
        QVERIFY2(idpn3.contains(qint64(db::Num(dogs.value(0)))), "a contract linked to a history record that is not there");
    }
    // one record per contract (the seeded one aside)
    QCOMPARE(int(idpn3.size()), 1 + linkedDogs);
    const testing::orvek::Table led = testing::orvek::readTable(QDir(folder).filePath(QStringLiteral("obrt1new.dbf")));
    const QList<qint64> ledIds = keysOf(led, "ID");
    QCOMPARE(qsizetype(QSet<qint64>(ledIds.begin(), ledIds.end()).size()), ledIds.size());
    // 37 records however many transfers ran, because each one replaces the records of the month
    // instead of adding to them.
    QCOMPARE(int(led.rows.size()), 1 + 6 * 6);
    QSet<QString> kinds;
    // Starts at 1 to pass over the record that was in the table before any transfer.
    for (int r = 1; r < led.rows.size(); ++r)
        kinds << QStringLiteral("%1/%2").arg(led.at(r, "NLS"), led.at(r, "KOD"));
    // 36 different pairs of card and code in 36 records leave no room for a pair that occurs twice
    // or is missing.
    QCOMPARE(int(kinds.size()), 36);
}

QTEST_GUILESS_MAIN(TestReliability)
#include "test_reliability.moc"
