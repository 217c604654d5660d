// One workstation for the reliability test: its own connection, doing what
// the windows do (each action inside the window's unit and inside
// db::RunAction), reporting each action as a JSON line on stdout.
//
//   reliability_worker --mode=mixed --config=<json> --db=<file> [--server=127.0.0.1]
//                      [--password=...] [--lock-timeout=3] [--seconds=15] [--seed=N]
//   reliability_worker --mode=crash ...   (saves receipts until killed)
//   reliability_worker --mode=edit-line --line=ID ...   (one line card's "Ok !")
//   reliability_worker --mode=sales ...   (sales by allocation, returns, numbers)
//   reliability_worker --mode=orgtree ... (trade points and divisions of one employer added, named, deleted)
//   reliability_worker --mode=tabel ...   (fills, card saves and added rows of one timesheet month)
//   reliability_worker --mode=nach ...    (daily orders, accrual cards, added rows and carries of one month)
//   reliability_worker --mode=tabel-hold ...   (fills the month, says so, and waits to be killed before the commit)
//
// Exit code 0 when the work ran to its end; anything escaping an action's
// guard is a failure (2), as is a connection that cannot be opened (3).

#include "core/common/nametable.h"
#include "core/db/session.h"
#include "personnel/org/org.h"
#include "personnel/org/references.h"
#include "exchange/import/goods_import.h"
#include "payroll/orders/orders.h"
#include "payroll/sync/dbf_table.h"
#include "payroll/sync/sync.h"
#include "payroll/timesheet/timesheet.h"
#include "reporting/worktable.h"
#include "core/login/login.h"
#include "core/service/filearchiv.h"
#include "personnel/card/card.h"
#include "personnel/card/documents.h"
#include "personnel/candidates/candidates.h"
#include "personnel/patents/patents.h"
#include "personnel/contracts/contracts.h"
#include "warehouse/catalogue/catalogue.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/batch.h"
#include "warehouse/operations/moves.h"
#include "warehouse/pickers/batches.h"
#include "warehouse/operations/payments.h"
#include "warehouse/operations/receipt.h"
#include "warehouse/partners/partners.h"
#include "warehouse/pickers/batches.h"
#include "warehouse/sales/sale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <functional>
#include <stdexcept>

using namespace operations;

namespace {

// Turns the command line into a map of names to values, leaving out the program's own name.
// "--seed=7" has its '=' at 6, so mid(2, 4) gives "seed" and mid(7) gives "7". A bare "--hold"
// becomes "1". Words without the two dashes are skipped, and a name given twice keeps its last
// value.
QMap<QString, QString> parseArgs(const QStringList& args)
{
    QMap<QString, QString> m;
    for (const QString& a : args.mid(1)) {
        if (!a.startsWith(QLatin1String("--"))) continue;
        // Splits at the first '=', so a path or password may itself hold one.
        const int eq = int(a.indexOf(QLatin1Char('=')));
        if (eq < 0)
            m.insert(a.mid(2), QStringLiteral("1"));
        else
            m.insert(a.mid(2, eq - 2), a.mid(eq + 1));
    }
    return m;
}

// Writes one record as one line. Compact JSON escapes line breaks inside strings, so a multi-line
// database message cannot break a record in two.
void emitLine(const QJsonObject& o)
{
    const QByteArray b = QJsonDocument(o).toJson(QJsonDocument::Compact);
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is buffered, and several modes end with the process being killed. Without
    // the flush, records of finished work would be lost with it and the reader would see nothing
    // until the buffer filled.
    std::fflush(stdout);
}

// A refusal of the logic ends the action like any failure: its writes go.
// An action the database refused: its work undone, the record saying why.
void Refused(db::Session& s, QJsonObject& rec, const db::Error& e)
{
    // Rolled back first, so that the next pass of the loop starts without this action's writes.
    // This serves the modes that catch db::Error themselves; those that go through db::RunAction
    // roll back when it returns a message.
    s.Rollback();
    rec[QStringLiteral("ok")] = false;
    rec[QStringLiteral("busy")] = e.busy();
    rec[QStringLiteral("msg")] = e.text;
}

// Repeats `action` as a user would until `budgetMs` is spent (once at least):
// each action one record line with how long it took, `pause()` ms between two
// actions, and the summary line at the end.
void RepeatFor(qint64 budgetMs, const std::function<QJsonObject()>& action, const std::function<unsigned long()>& pause)
{
    QElapsedTimer total;
    total.start();
    int actions = 0;
    // The budget is looked at after an action, so a budget of zero still gives one record. A long
    // action is not cut short, and the total may run past the budget by that action and its pause.
    do {
        QElapsedTimer t;
        t.start();
        QJsonObject rec = action();
        // Taken before the pause, so a record's "ms" is the action alone, while the summary's "ms"
        // covers the pauses as well.
        rec[QStringLiteral("ms")] = double(t.elapsed());
        emitLine(rec);
        ++actions;
        QThread::msleep(pause());
    } while (total.elapsed() < budgetMs);
    emitLine({{QStringLiteral("summary"), true}, {QStringLiteral("actions"), actions},
              {QStringLiteral("ms"), double(total.elapsed())}});
}

// Turns a refused Outcome into an exception, so that the steps after it are skipped and the
// enclosing db::RunAction ends with the text. A refusal without a message is named by its field,
// so the text is not empty and cannot be taken for success.
void need(const Outcome& o)
{
    if (!o.ok) throw std::runtime_error((o.message.isEmpty() ? QStringLiteral("refused: ") + o.field : o.message).toStdString());
}

// Reads keys from the config. Keys are kept as double throughout, which holds whole numbers
// exactly up to 2^53. A config key that is absent arrives as an empty array and gives an empty
// list; an element that is not a number gives 0.
QList<double> ids(const QJsonArray& a)
{
    QList<double> out;
    for (const QJsonValue& v : a) out << v.toDouble();
    return out;
}

// First column of every row the query returns, as numbers; no rows give an empty list, which
// callers test before picking. A database error leaves as an exception, so a call made outside
// db::RunAction ends the whole run, not one action.
QList<double> column(db::Session& s, const QString& sql, const QVariantList& params)
{
    QList<double> out;
    db::Query q = s.exec(sql, params);
    while (q.next()) out << db::Num(q.value(0));
    return out;
}

// Carries the header as read into the form the window saves. The header writer hands this copy
// back at each commit, so a field added to ReceiptSave has to be copied here too, or its default
// would be handed over in place of the stored value.
ReceiptSave shownOf(const ReceiptHeader& h)
{
    ReceiptSave r;
    r.id = h.id;
    r.dat = h.dat;
    r.numdok = h.numdok;
    r.datdok = h.datdok;
    r.note = h.note;
    r.idsklad = h.idsklad;
    r.idpost = h.idpost;
    r.oplata = h.oplata;
    return r;
}

// The state of one simulated user and the actions such a user takes. mixedAction, salesAction and
// crashLoop each choose an action by random draw, open the matching in...Window helper and do the
// work in its callback. The helpers return an empty string on success and the failure's text
// otherwise, and the action turns that into its JSON record.
struct Worker {
    Worker(db::Session& session, quint32 seed) : s(session), rng(seed) {}
    // Borrowed from main, which has to keep the session alive longer than the Worker.
    db::Session& s;
    // Seeded from --seed, so workstations with different seeds take different paths. One seed does
    // not replay a run exactly, because what is drawn next also depends on rows that other
    // workstations have changed.
    QRandomGenerator rng;
    // Keys the actions pick from. main refuses to start with no warehouses, items or posts.
    // Receipts may be empty in the sales and crash modes, and an empty writeoffs or transfers list
    // switches the move actions off.
    QList<double> receipts, warehouses, items, posts, writeoffs, transfers;
    // Payment kind given to every operation and payment the worker creates. It stays 0 if the
    // config has no "payKind".
    double payKind = 0;

    // One element, each equally likely. The list must not be empty, since at() would then have no
    // element to return; lists that come from a query are therefore tested before the pick.
    template <typename T>
    T pick(const QList<T>& l) { return l.at(int(rng.bounded(int(l.size())))); }

    // The receipt window on `idoper`: its unit writes the header it shows
    // before every commit; what the action leaves uncommitted goes with
    // "Отмена" when the window closes.
    QString inReceiptWindow(double idoper, const std::function<void(ReceiptSave&)>& work)
    {
        // The outermost unit of the action. The cards that the work opens create their own units
        // inside it, in the order a user would open them.
        db::Unit window(s);
        ReceiptSave shown;
        // Guards the header writer: a commit that came before the header was read would otherwise
        // write the empty defaults of `shown` over the stored receipt.
        bool loaded = false;
        window.setHeaderWriter([&] {
            if (loaded) WriteReceiptHeader(s, shown);
        });
        // The writer and the work share `shown` by reference, so a field the work changes goes out
        // with the next commit without being passed on. A receipt that is gone becomes the
        // returned message like any other failure, and the run goes on.
        const QString msg = db::RunAction([&] {
            const std::optional<ReceiptHeader> h = ReadReceipt(s, idoper);
            if (!h) throw std::runtime_error("receipt gone");
            shown = shownOf(*h);
            loaded = true;
            work(shown);
        });
        // Done after success as well as after failure: whatever the work did not commit would
        // otherwise stay open in the session and be committed with the next action.
        if (s.inTransaction()) s.Rollback();
        return msg;
    }

    // A directory or journal window: its own unit, committed by its Ok.
    QString inWindow(const std::function<void()>& work)
    {
        db::Unit window(s);
        const QString msg = db::RunAction([&] {
            work();
            // Reached when the work returns, also when it returned early with nothing to do. An
            // exception skips it, and the rollback below then undoes the whole action, so work run
            // here is all or nothing.
            s.PCommit();
        });
        if (s.inTransaction()) s.Rollback();
        return msg;
    }

    double batchOf(double idoper)
    {
        // Ordered by id so that the same rows and the same draw give the same batch, whatever
        // order the server would return them in.
        const QList<double> b = column(s, QStringLiteral("select id from obrt where idoper = ? order by id"), {idoper});
        // A receipt may exist without a batch, as the bare ones made by crashLoop do until their
        // first save. Such a receipt cannot take a line, so the action fails here with a message.
        if (b.isEmpty()) throw std::runtime_error("receipt without batches");
        return pick(b);
    }

    // The batch card's "Добавить запись": the line card proposes what is
    // still to be received, so that the receipt's status keeps flipping.
    double addLine(double idobrt)
    {
        db::Unit card(s);
        const std::optional<BatchCard> b = ReadBatch(s, idobrt);
        if (!b) throw std::runtime_error("batch gone");
        // What is still to come in. A batch of 10 with 7 received leaves 3: two draws in three
        // take exactly 3 and complete the batch, the third takes 1 to 4 and may leave it short or
        // go over. With nothing left, or less than nothing, the quantity is 1 to 4.
        const double left = b->kolvo - ReceivedQuantity(s, idobrt);
        const double kolvo = left > 0 && rng.bounded(3) != 0 ? left : double(1 + rng.bounded(4));
        double idline = 0;
        need(AddReceiptLine(s, idobrt, pick(warehouses), kolvo, QDate::currentDate(), &idline));
        // The line exists from here on and is now opened as a card of its own: read back, given
        // its quantity and saved. Adding and saving are two steps in the window, so both are run,
        // each with its own chance to be refused.
        db::Unit lineCard(s);
        std::optional<LineCard> l = ReadLine(s, idline);
        if (!l) throw std::runtime_error("line gone");
        l->kolvo = kolvo;
        need(SaveLine(s, *l));
        return idline;
    }

    // The line card's "Ok !" on a line the batch card lists.
    // Goods written off or moved on from the line's warehouse keep what
    // brought them there: such a change is refused (true), nothing written.
    bool editLine(double idline)
    {
        // Returns true for one case, a change refused because the goods have moved on. False
        // covers both a saved line and one that has vanished; any other refusal throws through
        // need().
        db::Unit lineCard(s);
        std::optional<LineCard> l = ReadLine(s, idline);
        // Another workstation may have deleted the line after it was picked. That is no failure of
        // this action, so nothing is written and it counts as done.
        if (!l) return false;
        l->kolvo = double(1 + rng.bounded(6));
        // One save in three also draws a warehouse, which may be the one the line already has.
        // Together with the new quantity this tests both sides of the rule on goods already
        // written off or moved.
        if (rng.bounded(3) == 0) l->idsklad = pick(warehouses);
        const Outcome o = SaveLine(s, *l);
        // Recognised by how the message begins. If that wording changes, these refusals go on to
        // need() and are reported as failures instead.
        if (!o.ok && o.message.startsWith(QStringLiteral("Изменение невозможно"))) return true;
        need(o);
        return false;
    }

    // The write-off/transfer window on `idoper`: its unit writes the header
    // it shows (with the sum of the stored lines) before every commit.
    QString inMoveWindow(double idoper, const std::function<void(MoveSave&)>& work)
    {
        db::Unit window(s);
        MoveSave shown;
        // As in the receipt window, the writer stays silent until the stored header has been read.
        bool loaded = false;
        window.setHeaderWriter([&] {
            if (loaded) WriteMoveHeader(s, shown);
        });
        const QString msg = db::RunAction([&] {
            const std::optional<MoveHeader> h = ReadMove(s, idoper);
            if (!h) throw std::runtime_error("operation gone");
            shown.id = h->id;
            shown.ttype = h->ttype;
            // An operation without a valid date is shown with today's, and because the writer
            // saves what is shown, the first commit stores that date.
            shown.dat = h->dat.isValid() ? h->dat : QDate::currentDate();
            shown.numdok = h->numdok;
            shown.note = h->note;
            shown.idsklad = h->idsklad;
            shown.idsklad2 = h->idsklad2;
            loaded = true;
            work(shown);
        });
        if (s.inTransaction()) s.Rollback();
        return msg;
    }

    // "Добавить запись" of the write-off/transfer window: an item, a row of
    // the batch picker that holds something, a quantity up to what the row
    // showed, the line card's "Ok !". Another workstation may have taken the
    // row's goods meanwhile: then the line is refused and `refused` is set.
    double addMoveLine(MoveSave& shown, int quantityCap, bool* refused)
    {
        // Returns the new line's id, or 0 if nothing was added: no batch row of the drawn item
        // holds goods, or the stock ran out. The second case alone sets `refused`, which is not
        // cleared here, so the caller starts it as false.
        const double item = pick(items);
        QList<pickers::BatchRow> rows;
        for (const pickers::BatchRow& r : pickers::BatchRows(s, item, -1))
            if (r.oi > 0) rows << r;
        if (rows.isEmpty()) return 0;
        const pickers::BatchRow row = pick(rows);
        NewMoveLine l;
        l.idoper = shown.id;
        l.ttype = shown.ttype;
        l.idobrt = row.idobrt;
        // In a move line idsklad2 is the warehouse the goods leave, taken from the picked row, and
        // idsklad the one they go to. The destination is filled in for transfers alone.
        l.idsklad2 = row.idsklad;
        l.idmol2 = row.idmol;
        if (shown.ttype == warehouse::Transfer) {
            QList<double> others = warehouses;
            // Taken out so that a transfer cannot lead back into the warehouse the goods come
            // from.
            others.removeAll(row.idsklad);
            l.idsklad = pick(others);
            // The header as shown follows the line just chosen. Otherwise the header writer would
            // go on storing the warehouses read when the window opened, and header and line would
            // disagree.
            shown.idsklad = l.idsklad;
        }
        shown.idsklad2 = row.idsklad;
        // a few, or all the row showed (two workstations then race for the
        // same goods), now and then more than is left
        const int how = int(rng.bounded(6));
        // With 5 in the row and a cap of 3: one draw in six asks for 6 and should be refused, two
        // in six ask for all 5, and the other three ask for 1 to 3. qMin keeps the small draws
        // within the row, so with 2 in it a drawn 3 becomes 2.
        l.kolvo = how == 0 ? row.oi + 1 : how <= 2 ? row.oi : qMin(row.oi, double(1 + rng.bounded(quantityCap)));
        l.dat = shown.dat;
        double idline = 0;
        const Outcome r = AddMoveLine(s, l, &idline);
        if (!r.ok) {
            // Running out of stock is an expected result of the race and is known by its text. For
            // any other refusal need() throws, since r.ok is false here, and the line below is not
            // reached.
            if (!r.message.contains(QStringLiteral("превышает остаток"))) need(r);
            *refused = true;
            return 0;
        }
        // the user reads the line card before its "Ok !"
        QThread::msleep(5 + rng.bounded(40));
        db::Unit lineCard(s);
        // Read again after the pause, because the card has to show the line as stored. Only the
        // note is changed, so the quantity and warehouses stay those the stock check accepted.
        std::optional<LineCard> card = ReadLine(s, idline);
        if (!card) throw std::runtime_error("line gone");
        card->note = QStringLiteral("Причина %1").arg(rng.bounded(100));
        need(SaveLine(s, *card));
        return idline;
    }

    // One action on a write-off or transfer, chosen by r from 0 to 29: 10 in 30 add a write-off
    // line, 10 add a transfer line, 6 delete a line and 4 save the header. Both lists must hold
    // something, which the callers test first.
    QJsonObject moveAction(int r)
    {
        QJsonObject rec;
        QString msg;
        bool refused = false;
        if (r < 10) {
            rec[QStringLiteral("a")] = QStringLiteral("wo_add");
            double added = 0;
            msg = inMoveWindow(pick(writeoffs), [&](MoveSave& shown) { added = addMoveLine(shown, 3, &refused); });
            // The id is reported when the window ended without a message and a line was really
            // made, so each "added" stands for a line that whoever reads the records can look for
            // in the database.
            if (msg.isEmpty() && added != 0) rec[QStringLiteral("added")] = added;
        } else if (r < 20) {
            rec[QStringLiteral("a")] = QStringLiteral("tr_add");
            double added = 0;
            msg = inMoveWindow(pick(transfers), [&](MoveSave& shown) { added = addMoveLine(shown, 4, &refused); });
            if (msg.isEmpty() && added != 0) rec[QStringLiteral("added")] = added;
        } else if (r < 26) {
            rec[QStringLiteral("a")] = QStringLiteral("move_delete");
            double deleted = 0;
            // Drawn before the window opens, because the callback's query needs the same operation
            // as the window.
            const double idoper = rng.bounded(2) == 0 ? pick(writeoffs) : pick(transfers);
            msg = inMoveWindow(idoper, [&](MoveSave&) {
                const QList<double> lines = column(s, QStringLiteral("select id from obrt2 where idoper = ?"), {idoper});
                // An operation without lines ends the action quietly: the record says ok and
                // carries no "deleted".
                if (lines.isEmpty()) return;
                const double idline = pick(lines);
                const Outcome o = DeleteMoveLine(s, idline);
                // goods moved in and gone on from there keep their transfer
                if (!o.ok && o.message.startsWith(QStringLiteral("Удаление невозможно"))) {
                    refused = true;
                    return;
                }
                need(o);
                // Set after need(), so a refused deletion leaves it at 0 and no id is reported.
                deleted = idline;
            });
            if (msg.isEmpty() && deleted != 0) rec[QStringLiteral("deleted")] = deleted;
        } else {
            rec[QStringLiteral("a")] = QStringLiteral("move_ok");
            msg = inMoveWindow(rng.bounded(2) == 0 ? pick(writeoffs) : pick(transfers), [&](MoveSave& shown) {
                shown.numdok = QStringLiteral("Д-%1").arg(rng.bounded(1000));
                need(SaveMove(s, shown));
            });
        }
        // Sorts the result three ways: ok when there was neither message nor refusal, refused when
        // a business rule stopped it as expected, and neither of them when there is a message,
        // which is then in "msg". "busy" marks the messages that come from a lock held elsewhere.
        rec[QStringLiteral("ok")] = msg.isEmpty() && !refused;
        rec[QStringLiteral("refused")] = msg.isEmpty() && refused;
        rec[QStringLiteral("busy")] = msg == db::BusyMessage();
        if (!msg.isEmpty()) rec[QStringLiteral("msg")] = msg;
        return rec;
    }

    QJsonObject mixedAction()
    {
        // write-offs and transfers on the receipts' batches, when there are such operations
        if (!writeoffs.isEmpty() && !transfers.isEmpty()) {
            // 100 to 129 out of 130 go to moveAction as 0 to 29, about 23 actions in a hundred. A
            // value below 100 is dropped and the receipt action draws anew, so its shares hold
            // with or without moves.
            const int m = int(rng.bounded(130));
            if (m >= 100) return moveAction(m - 100);
        }
        QJsonObject rec;
        // Of 100 draws 30 add a line, 18 edit one, 15 delete one, 10 add a payment, 8 delete one,
        // 8 edit an item, 6 a counterparty and 5 save the receipt. The bounds below are running
        // totals, so changing one share also changes the next.
        const int r = int(rng.bounded(100));
        const double idoper = pick(receipts);
        QString msg;
        bool refused = false;
        if (r < 30) {
            rec[QStringLiteral("a")] = QStringLiteral("line_add");
            double added = 0;
            msg = inReceiptWindow(idoper, [&](ReceiptSave&) { added = addLine(batchOf(idoper)); });
            // Needs no test for 0, unlike the move actions: addLine either returns the new line's
            // id or throws.
            if (msg.isEmpty()) rec[QStringLiteral("added")] = added;
        } else if (r < 48) {
            rec[QStringLiteral("a")] = QStringLiteral("line_edit");
            msg = inReceiptWindow(idoper, [&](ReceiptSave&) {
                const double idobrt = batchOf(idoper);
                // The batch card sits between the receipt window and the line card that editLine
                // opens, which gives three nested units, as on a user's screen.
                db::Unit card(s);
                const QList<double> lines =
                    column(s, QStringLiteral("select id from obrt2 where idobrt = ? and ttype = 1"), {idobrt});
                if (!lines.isEmpty()) refused = editLine(pick(lines));
            });
        } else if (r < 63) {
            rec[QStringLiteral("a")] = QStringLiteral("line_delete");
            double deleted = 0;
            msg = inReceiptWindow(idoper, [&](ReceiptSave&) {
                const double idobrt = batchOf(idoper);
                db::Unit card(s);
                const QList<double> lines =
                    column(s, QStringLiteral("select id from obrt2 where idobrt = ? and ttype = 1"), {idobrt});
                if (lines.isEmpty()) return;
                const double idline = pick(lines);
                const Outcome o = DeleteLine(s, idline);
                // An expected answer when goods from this line have been used: it is recorded as
                // refused, and the window's rollback leaves nothing behind. Other refusals throw.
                if (!o.ok && o.message.startsWith(QStringLiteral("Удаление невозможно"))) {
                    refused = true;
                    return;
                }
                need(o);
                deleted = idline;
            });
            if (msg.isEmpty() && deleted != 0) rec[QStringLiteral("deleted")] = deleted;
        } else if (r < 73) {
            rec[QStringLiteral("a")] = QStringLiteral("pay_add");
            msg = inWindow([&] {
                const std::optional<ReceiptHeader> h = ReadReceipt(s, idoper);
                if (!h) throw std::runtime_error("receipt gone");
                OperationPayment p;
                p.idoper = idoper;
                p.ttype = Outgoing;
                // The amount comes from the lines stored at this moment, not from a figure kept by
                // the worker, since other workstations change the same receipt all the time.
                p.total = ComputeReceiptTotals(s, idoper).total.amount();
                p.idpost = h->idpost;
                p.oplata = payKind;
                double idpay = 0;
                need(CreateOperationPayment(s, p, &idpay));
                // The payment has been created for the full total and is now opened as a card.
                // Half of the draws then cut the sum in two, rounded to two decimals and not below
                // 0.01, so that a total of 0 or 0.01 still saves a positive sum.
                db::Unit card(s);
                std::optional<PaymentRecord> pay = ReadPayment(s, idpay);
                if (!pay) throw std::runtime_error("payment gone");
                // part payments and whole ones, so that the paid status flips
                if (rng.bounded(2) == 0) pay->summa = qMax(0.01, common::DRound(common::Decimals(2), pay->summa / 2));
                need(SavePayment(s, *pay));
            });
        } else if (r < 81) {
            rec[QStringLiteral("a")] = QStringLiteral("pay_delete");
            msg = inWindow([&] {
                const QList<double> pays = column(s, QStringLiteral("select id from oboplata where idoper = ?"), {idoper});
                // No payments means nothing to delete; the window still commits, and the record
                // says ok.
                if (pays.isEmpty()) return;
                need(DeletePayment(s, pick(pays)));
            });
        } else if (r < 89) {
            rec[QStringLiteral("a")] = QStringLiteral("item_edit");
            msg = inWindow([&] {
                const double id = pick(items);
                const catalogue::Item it = catalogue::ReadItem(s, id);
                if (!it.found) throw std::runtime_error("item gone");
                // The input is filled from the item as read, so fields this action does not touch
                // are saved unchanged. The baseline passed to SaveItem is made from the same
                // reading, and a save that comes back without `saved` is raised as a failure.
                catalogue::ItemInput in;
                in.name = it.name;
                in.kod = it.kod;
                in.kod5 = it.kod5;
                in.edizm = it.edizm;
                in.atolkod = it.atolkod;
                // One save in four changes the rate: 20 becomes 10, and anything else becomes 20,
                // so repeated edits swing between the two.
                in.stnds = rng.bounded(4) == 0 ? (it.stnds == 20 ? 10 : 20) : it.stnds;
                in.cenar = double(100 + rng.bounded(100));
                in.price = it.price;
                in.idgruppa = it.idgruppa;
                db::Unit editor(s);
                if (!catalogue::SaveItem(s, id, in, catalogue::BaselineOf(it)).saved) throw std::runtime_error("item not saved");
            });
        } else if (r < 95) {
            rec[QStringLiteral("a")] = QStringLiteral("post_edit");
            msg = inWindow([&] {
                const double id = pick(posts);
                partners::Texts t = partners::ReadCounterparty(s, id);
                if (t.isEmpty()) throw std::runtime_error("counterparty gone");
                // Replaces one field in the map as read and leaves the others alone. The number is
                // padded to seven digits, so 42 is stored as 0000042 and the texts keep one
                // length.
                t[QStringLiteral("phone")] = QStringLiteral("+7 495 %1").arg(rng.bounded(1000000), 7, 10, QLatin1Char('0'));
                db::Unit card(s);
                if (!partners::WriteCounterparty(s, id, t)) throw std::runtime_error("counterparty not saved");
            });
        } else {
            rec[QStringLiteral("a")] = QStringLiteral("receipt_ok");
            msg = inReceiptWindow(idoper, [&](ReceiptSave& shown) {
                shown.note = QStringLiteral("Принято %1").arg(rng.bounded(1000));
                need(SaveReceipt(s, shown));
            });
        }
        rec[QStringLiteral("ok")] = msg.isEmpty() && !refused;
        rec[QStringLiteral("refused")] = msg.isEmpty() && refused;
        rec[QStringLiteral("busy")] = msg == db::BusyMessage();
        if (!msg.isEmpty()) rec[QStringLiteral("msg")] = msg;
        return rec;
    }

    // The sale window on `idoper`: its header as shown goes with every commit.
    QString inSaleWindow(double idoper, const std::function<void(sales::SaleSave&)>& work)
    {
        db::Unit window(s);
        sales::SaleSave shown;
        // Same guard as in the other windows. It matters here for the document numbers too: a
        // commit before the header was read would pass on empty ones.
        bool loaded = false;
        window.setHeaderWriter([&] {
            if (loaded) sales::WriteSaleHeader(s, shown, false);
        });
        const QString msg = db::RunAction([&] {
            const std::optional<sales::SaleHeader> h = sales::ReadSale(s, idoper);
            if (!h) throw std::runtime_error("sale gone");
            shown.id = idoper;
            shown.dat = h->dat;
            shown.note = h->note;
            shown.numdok = h->numdok;
            shown.idpost = h->idpost;
            shown.prodavec = h->prodavec;
            shown.idsklad2 = h->idsklad2;
            shown.oplata = h->oplata;
            // Numbers and dates already drawn are carried along, because the header writer hands
            // over the whole header and would otherwise replace them with defaults.
            shown.psc = h->psc;
            shown.nsc = h->nsc;
            shown.dsc = h->dsc;
            shown.pscf = h->pscf;
            shown.nscf = h->nscf;
            shown.dscf = h->dscf;
            loaded = true;
            work(shown);
        });
        if (s.inTransaction()) s.Rollback();
        return msg;
    }

    // Sales this worker has created in this run. Other workstations keep lists of their own, so
    // they meet on the batches and on returns, not inside one sale window.
    QList<double> saleIds;

    // Sales by allocation over the batches of an item, returns of sold
    // lines, deleted lines, drawn numbers and saved sales, all at once on
    // the same batches as the other workstations.
    QJsonObject salesAction()
    {
        // write-offs and transfers take from the batches being sold
        if (!writeoffs.isEmpty() && !transfers.isEmpty() && rng.bounded(4) == 0)
            return moveAction(int(rng.bounded(30)));
        QJsonObject rec;
        // Of 100 draws 8 open a sale, 42 sell by allocation, 18 make a return, 12 delete a line,
        // 10 draw a number and 10 save the sale. Until a first sale exists each draw opens one,
        // since the other sale actions have nothing to pick.
        const int r = int(rng.bounded(100));
        QString msg;
        if (saleIds.isEmpty() || r < 8) {
            rec[QStringLiteral("a")] = QStringLiteral("sale_new");
            msg = inWindow([&] { saleIds << warehouse::CreateOperation(s, 3, payKind, payKind); });
        } else if (r < 50) {
            rec[QStringLiteral("a")] = QStringLiteral("sale_auto");
            const double idoper = pick(saleIds);
            msg = inSaleWindow(idoper, [&](sales::SaleSave&) {
                const double item = pick(items);
                // Each batch row gives one source, its batch, warehouse and idmol together with
                // what it holds. Allocate spreads the wanted 1 to 4 over these rows, so one sale
                // can take from several batches and meet other workstations on each of them.
                QList<sales::RowStock> rows;
                for (const pickers::BatchRow& b : pickers::BatchRows(s, item, -1))
                    rows.append({{b.idobrt, b.idsklad, b.idmol}, b.oi});
                const sales::Allocation a = sales::Allocate(rows, double(1 + rng.bounded(4)));
                if (!a.enough) return; // the window warns and adds nothing
                const catalogue::Item it = catalogue::ReadItem(s, item);
                need(sales::AddAllocatedLines(s, idoper, a, {item, it.name, it.edizm, it.cenar, it.stnds},
                                              QDate::currentDate()));
            });
        } else if (r < 68) {
            rec[QStringLiteral("a")] = QStringLiteral("return");
            // Looks at the newest 50 sold lines of all sales, including those made elsewhere, so
            // several workstations often return the same line at the same time. The query runs
            // outside the window, so an error in it is not recorded but ends the run.
            const QList<double> sold = column(s, QStringLiteral("select first 50 id from obrt2 where ttype = 4 and kolvo > 0 "
                                                                "order by id desc"), {});
            if (sold.isEmpty()) return {{QStringLiteral("a"), QStringLiteral("return")}, {QStringLiteral("ok"), true}};
            const double line = pick(sold);
            // The line was picked before the window opened and may have been returned or deleted
            // since. need() then turns the refusal into this action's message.
            msg = inWindow([&] {
                double ret = 0;
                need(sales::CreateReturn(s, line, 1, payKind, &ret));
            });
        } else if (r < 80) {
            rec[QStringLiteral("a")] = QStringLiteral("sale_line_delete");
            const double idoper = pick(saleIds);
            msg = inSaleWindow(idoper, [&](sales::SaleSave&) {
                const QList<double> lines = column(s, QStringLiteral("select id from obrt2 where idoper = ?"), {idoper});
                if (lines.isEmpty()) return;
                // A refusal that speaks of a return is accepted and the record stays ok, as sales
                // records have no "refused" field. Any other refusal throws.
                const sales::Outcome o = sales::DeleteSaleLine(s, pick(lines));
                // a line a return refers to stays: the window says so
                if (!o.ok && !o.message.contains(QStringLiteral("возврат"))) need(o);
            });
        } else if (r < 90) {
            rec[QStringLiteral("a")] = QStringLiteral("number");
            const double idoper = pick(saleIds);
            double n = 0;
            msg = inSaleWindow(idoper, [&](sales::SaleSave& shown) {
                // The header was read before the number was drawn, so the number, its flag and its
                // date have to be put into `shown`. Left out, the next header write would pass on
                // the old values and the drawn number would be lost from the sale.
                need(sales::DrawNumber(s, idoper, sales::Numbered::Invoice, &n));
                shown.psc = 1;
                shown.nsc = n;
                shown.dsc = QDate::currentDate();
            });
            // Reported after a clean end of the window, so that numbers from several workstations
            // can be compared for repeats without counting failed draws.
            if (msg.isEmpty()) rec[QStringLiteral("number")] = n;
        } else {
            rec[QStringLiteral("a")] = QStringLiteral("sale_ok");
            const double idoper = pick(saleIds);
            msg = inSaleWindow(idoper, [&](sales::SaleSave& shown) {
                shown.note = QStringLiteral("Продано %1").arg(rng.bounded(1000));
                need(sales::SaveSale(s, shown));
            });
        }
        rec[QStringLiteral("ok")] = msg.isEmpty();
        rec[QStringLiteral("busy")] = msg == db::BusyMessage();
        if (!msg.isEmpty()) rec[QStringLiteral("msg")] = msg;
        return rec;
    }

    // Saving documents without end, as the receipt window does: a new
    // receipt gets its first batch with a line, an older one another line.
    void crashLoop(int n)
    {
        // Every fourth pass is a move when both lists hold something: passes 8, 16 and 24 take a
        // write-off, passes 4, 12 and 20 a transfer. The other passes save receipts.
        if (n % 4 == 0 && !writeoffs.isEmpty() && !transfers.isEmpty()) {
            double added = 0;
            bool refused = false;
            const QString msg = inMoveWindow(n % 8 == 0 ? pick(writeoffs) : pick(transfers),
                                             [&](MoveSave& shown) { added = addMoveLine(shown, 1, &refused); });
            // A pass that found no goods, or lost the race for them, prints nothing: it added no
            // line and there is no failure to report.
            if (added != 0 || !msg.isEmpty()) {
                QJsonObject rec{{QStringLiteral("a"), QStringLiteral("crash_move")}, {QStringLiteral("ok"), msg.isEmpty()}};
                if (msg.isEmpty()) rec[QStringLiteral("added")] = added;
                else rec[QStringLiteral("msg")] = msg;
                emitLine(rec);
            }
            return;
        }
        // One pass in three starts a new receipt, and so does each pass while there is none to
        // extend.
        const bool fresh = receipts.isEmpty() || rng.bounded(3) == 0;
        double idoper = 0;
        if (fresh) {
            // the journal's "Добавить" commits the bare receipt before its window opens
            idoper = warehouse::CreateOperation(s, 0, payKind, payKind);
        } else {
            idoper = pick(receipts);
        }
        double added = 0;
        const QString msg = inReceiptWindow(idoper, [&](ReceiptSave& shown) {
            if (fresh) {
                // The header fields go into `shown`, not straight to the database: the window's
                // writer stores them with the commit that also stores the batch and its line.
                shown.idpost = pick(posts);
                shown.idsklad = pick(warehouses);
                shown.numdok = QStringLiteral("К-%1").arg(n);
                shown.dat = QDate::currentDate();
                NewBatch nb;
                nb.idoper = idoper;
                nb.idtovar = pick(items);
                nb.stnds = 20;
                nb.dat = shown.dat;
                nb.dokum = shown.numdok;
                nb.idpost = shown.idpost;
                double idobrt = 0;
                need(AddReceiptBatch(s, nb, &idobrt));
                db::Unit card(s);
                // Used for the line and for the batch below, so the new batch is saved as fully
                // received, for example 4 ordered and 4 in the line.
                const double kolvo = double(1 + rng.bounded(9));
                need(AddReceiptLine(s, idobrt, shown.idsklad, kolvo, shown.dat, &added));
                BatchSave b;
                b.id = idobrt;
                b.idtovar = nb.idtovar;
                b.dat = nb.dat;
                b.kolvo = kolvo;
                b.cena = double(10 + rng.bounded(90));
                b.stnds = nb.stnds;
                b.dokum = nb.dokum;
                b.idpost = nb.idpost;
                need(SaveBatch(s, b));
            } else {
                const double idobrt = batchOf(idoper);
                db::Unit card(s);
                need(AddReceiptLine(s, idobrt, pick(warehouses), double(1 + rng.bounded(3)), QDate::currentDate(), &added));
                CommitBatch(s, idobrt);
            }
        });
        // A receipt joins the list once its first save has gone through. A failed one may still
        // exist without a batch, and batchOf would throw on it in later passes.
        if (fresh && msg.isEmpty()) receipts << idoper;
        QJsonObject rec{{QStringLiteral("a"), QStringLiteral("crash_save")}, {QStringLiteral("ok"), msg.isEmpty()}};
        if (msg.isEmpty()) rec[QStringLiteral("added")] = added;
        else rec[QStringLiteral("msg")] = msg;
        // Printed after the window has closed and rolled back anything left open, so an "added" id
        // that was printed stands for finished work. A kill between the save and this line leaves
        // saved work without a record, so the database may hold more than the output says, not
        // less.
        emitLine(rec);
    }
};

} // namespace

// Reads the arguments and the config, opens the one connection and then branches on the mode. Most
// modes are self-contained blocks that return from here; mixed, sales, crash and edit-line share
// the Worker built further down. A mode no branch knows runs as mixed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QMap<QString, QString> a = parseArgs(app.arguments());
    const QString mode = a.value(QStringLiteral("mode"), QStringLiteral("mixed"));

    QFile cf(a.value(QStringLiteral("config")));
    if (!cf.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no config\n");
        return 3;
    }
    // Text that is not a JSON object gives an empty one, and a missing key then reads as 0, an
    // empty string or an empty list. The Worker modes check for that before they start.
    const QJsonObject cfg = QJsonDocument::fromJson(cf.readAll()).object();

    // There is no login window here, so the shared login state is reset and given its level by
    // hand, before any of the program's code runs on it.
    login::state() = login::LoginState();
    login::state().level = 1;
    db::Session s(QStringLiteral("worker"));
    db::ConnectParams p;
    p.server = a.value(QStringLiteral("server"));
    p.database = a.value(QStringLiteral("db"));
    p.password = a.value(QStringLiteral("password"), QStringLiteral("masterkey"));
    // Seconds to wait for a lock held by another workstation before an action fails as busy. Text
    // that is not a number gives 0.
    p.lockTimeoutSec = a.value(QStringLiteral("lock-timeout"), QStringLiteral("3")).toInt();
    const db::ConnectResult c = s.open(p);
    if (!c.ok) {
        std::fprintf(stderr, "connect failed: %s\n", qPrintable(c.error));
        return 3;
    }

    if (mode == QLatin1String("import")) {
        // "2) Перенос" of one workbook again and again, as a user at every
        // workstation imports the same supplier's list
        const qint64 budgetMs = qint64(a.value(QStringLiteral("seconds"), QStringLiteral("15")).toDouble() * 1000);
        const QString book = cfg.value(QStringLiteral("book")).toString();
        RepeatFor(budgetMs, [&] {
            QJsonObject rec{{QStringLiteral("a"), QStringLiteral("import")}};
            try {
                // A new work table for each pass, so rows read from the workbook last time cannot
                // be transferred twice.
                reporting::WorkTable table(QStringLiteral("k_1_19"));
                if (!exchange::CreateWorkTable(table).ok) throw std::runtime_error("no work table");
                const exchange::ReadResult r = exchange::ReadWorkbook(book, {}, table);
                if (!r.ok) throw std::runtime_error(r.message.toStdString());
                const exchange::TransferResult tr = exchange::Transfer(s, table);
                // Transfer reports a refusal in its result instead of throwing, so both ends of
                // the transaction are handled here. The counts go into the record in either case.
                if (tr.ok) s.PCommit();
                else s.Rollback();
                rec[QStringLiteral("ok")] = tr.ok;
                rec[QStringLiteral("transferred")] = tr.transferred;
                rec[QStringLiteral("not")] = tr.notTransferred;
                rec[QStringLiteral("msg")] = tr.ok ? QString() : tr.message;
            } catch (const db::Error& e) {
                Refused(s, rec, e);
            }
            return rec;
        }, [&] { return 5; });
        return 0;
    }

    if (mode == QLatin1String("attach")) {
        // attachments added to one employee card again and again, each as
        // the attachments window adds it: one insert with its content, committed
        const qint64 budgetMs = qint64(a.value(QStringLiteral("seconds"), QStringLiteral("15")).toDouble() * 1000);
        const QJsonArray files = cfg.value(QStringLiteral("files")).toArray();
        const tools::AttachmentOwner owner{1, cfg.value(QStringLiteral("idkart")).toDouble(), 0};
        QRandomGenerator rnd(a.value(QStringLiteral("seed"), QStringLiteral("1")).toUInt());
        QElapsedTimer total;
        total.start();
        int actions = 0;
        // Has its own loop instead of RepeatFor, without a pause and without "ms" in the records:
        // the inserts follow each other as fast as the database takes them.
        do {
            const QString file = files.at(int(rnd.bounded(quint32(files.size())))).toString();
            QJsonObject rec{{QStringLiteral("a"), QStringLiteral("attach")}, {QStringLiteral("file"), file}};
            try {
                const double id = tools::AddAttachment(s, owner, file, QStringLiteral("вложение"));
                // Each attachment is committed alone, so a failure costs one file and the ids
                // printed earlier stay valid.
                s.PCommit();
                rec[QStringLiteral("ok")] = true;
                rec[QStringLiteral("id")] = id;
            } catch (const db::Error& e) {
                Refused(s, rec, e);
            }
            emitLine(rec);
            ++actions;
        } while (total.elapsed() < budgetMs);
        emitLine({{QStringLiteral("summary"), true}, {QStringLiteral("actions"), actions},
                  {QStringLiteral("ms"), double(total.elapsed())}});
        return 0;
    }

    if (mode == QLatin1String("patent") || mode == QLatin1String("candidates")) {
        // payments of one patent stored from every workstation, some of them
        // for days another has just paid; or the same candidates made
        // employees from every workstation at once
        const qint64 budgetMs = qint64(a.value(QStringLiteral("seconds"), QStringLiteral("15")).toDouble() * 1000);
        QRandomGenerator rng(a.value(QStringLiteral("seed"), QStringLiteral("1")).toUInt());
        const double idpat = cfg.value(QStringLiteral("patent")).toDouble();
        const QList<double> candidates = ids(cfg.value(QStringLiteral("candidates")).toArray());
        RepeatFor(budgetMs, [&] {
            QJsonObject rec{{QStringLiteral("a"), mode}};
            try {
                if (mode == QLatin1String("patent")) {
                    namespace pat = personnel::patents;
                    // The last paid day according to the payments stored now. If it is 10 March,
                    // the new payment starts on 11, 10 or 9 March; the last two overlap a paid day
                    // on purpose. With no payments yet, counting begins from 1 January 2024.
                    const QDate paid = pat::PaidUntil(pat::ZaprosPatObrt(s, idpat));
                    // the day after the last one, or a day or two into it
                    const QDate start = (paid.isValid() ? paid.addDays(1) : QDate(2024, 1, 1)).addDays(-int(rng.bounded(3)));
                    const double id = pat::AddPayment(s, idpat, start);
                    // The payment has been added but not yet given its final dates. The pause
                    // holds the transaction open in that state, so that other workstations run
                    // into it.
                    QThread::msleep(rng.bounded(5));
                    // Ends 5 to 29 days after the start, as the upper bound of bounded(5, 30) is
                    // left out.
                    pat::WritePayment(s, id, {id, start, start, start.addDays(int(rng.bounded(5, 30)))});
                    rec[QStringLiteral("ok")] = true;
                } else {
                    const double id = candidates.value(int(rng.bounded(qsizetype(candidates.size()))));
                    const personnel::candidates::LinkResult r = personnel::candidates::MakeEmployee(s, id);
                    rec[QStringLiteral("ok")] = r.ok;
                    rec[QStringLiteral("kart")] = r.idkart;
                    // The refusal is rethrown as db::Error to take the same way out as a database
                    // failure: Refused rolls back and writes the text. "kart" stays in the record.
                    if (!r.ok) throw db::Error(r.message);
                }
                s.PCommit();
            } catch (const db::Error& e) {
                Refused(s, rec, e);
            }
            return rec;
        }, [&] { return rng.bounded(5); });
        return 0;
    }

    if (mode == QLatin1String("tariffs")) {
        // the contract window on every workstation at once over a few
        // contracts: each loads a contract, changes its tariffs (or leaves
        // them) and saves; some cards are cancelled after the save
        namespace dc = personnel::contracts;
        const qint64 budgetMs = qint64(a.value(QStringLiteral("seconds"), QStringLiteral("15")).toDouble() * 1000);
        QRandomGenerator rng(a.value(QStringLiteral("seed"), QStringLiteral("1")).toUInt());
        const QList<double> contracts = ids(cfg.value(QStringLiteral("contracts")).toArray());
        QElapsedTimer total;
        total.start();
        int actions = 0;
        do {
            QElapsedTimer t;
            t.start();
            const double id = contracts.value(int(rng.bounded(qsizetype(contracts.size()))));
            // Drawn before the save, so a cancelled card has gone through the same reading and
            // writing as a saved one.
            const bool cancel = rng.bounded(4) == 0;
            QJsonObject rec{{QStringLiteral("a"), QStringLiteral("tariffs")}, {QStringLiteral("dog"), id},
                            {QStringLiteral("cancelled"), cancel}};
            try {
                dc::Contract c = dc::ReadDog(s, id);
                // Time for another workstation to save the same contract between this reading and
                // this writing.
                QThread::msleep(rng.bounded(5));
                // A third of the cards get a new tarif of 1000 to 1999, a third a norma4 of 1 to
                // 199, and a third are saved as read, to see whether an unchanged card is logged.
                switch (rng.bounded(3)) {
                case 0: c.tariffs.tarif = 1000 + int(rng.bounded(1000)); break;
                case 1: c.tariffs.norma4 = int(rng.bounded(1, 200)); break;
                default: break; // saved unchanged
                }
                const bool logged = dc::WriteDog(s, c);
                if (cancel) s.Rollback();
                else s.PCommit();
                rec[QStringLiteral("ok")] = true;
                // WriteDog's answer counts only with a commit: the rollback of a cancelled card
                // also takes back what was logged, so it is reported as not logged.
                rec[QStringLiteral("logged")] = logged && !cancel;
            } catch (const db::Error& e) {
                s.Rollback();
                rec[QStringLiteral("ok")] = false;
                rec[QStringLiteral("busy")] = e.busy();
                rec[QStringLiteral("msg")] = e.text;
            }
            rec[QStringLiteral("ms")] = double(t.elapsed());
            emitLine(rec);
            ++actions;
        } while (total.elapsed() < budgetMs);
        emitLine({{QStringLiteral("summary"), true}, {QStringLiteral("actions"), actions},
                  {QStringLiteral("ms"), double(total.elapsed())}});
        return 0;
    }

    if (mode == QLatin1String("orgtree")) {
        // the employer window on every workstation at once: trade points and
        // divisions added and named, and deleted where nothing refers to them,
        // each step committed as the window does
        namespace orgtree = personnel::orgtree;
        const double idorg = cfg.value(QStringLiteral("org")).toDouble();
        const qint64 budgetMs = qint64(a.value(QStringLiteral("seconds"), QStringLiteral("15")).toDouble() * 1000);
        QRandomGenerator rnd(a.value(QStringLiteral("seed"), QStringLiteral("1")).toUInt());
        // Random key from a query, or 0 when there are no rows; callers take 0 as nothing to do.
        // It reads through db::Tx::Read, so the row may already be gone when the action comes to
        // use it.
        auto pick = [&](const QString& sql, const QVariantList& params) {
            QList<double> v;
            db::Query q = s.exec(sql, params, db::Tx::Read);
            while (q.next()) v << db::Num(q.value(0));
            return v.isEmpty() ? 0.0 : v.at(int(rnd.bounded(qsizetype(v.size()))));
        };
        RepeatFor(budgetMs, [&] {
            // One of four steps, equally likely: add a trade point, add a division, delete a
            // division, delete a trade point.
            const int what = int(rnd.bounded(4));
            QJsonObject rec{{QStringLiteral("a"), QStringLiteral("orgtree")}, {QStringLiteral("what"), what}};
            const QString msg = db::RunAction([&] {
                if (what == 0) {
                    const double id = orgtree::AddTt(s, idorg);
                    // Added and named before the one commit, so other workstations do not get to
                    // see a committed row without its name. The name carries the id, which makes
                    // it different for each row.
                    common::WriteNamedRow(s, common::NameTable::tt, id, QStringLiteral("Точка %1").arg(qint64(id)));
                } else if (what == 1) {
                    const double idtt = pick(QStringLiteral("select id from tt where idorg = ?"), {idorg});
                    if (idtt == 0) return;
                    const double id = orgtree::AddPod(s, idtt);
                    common::WriteNamedRow(s, common::NameTable::pod, id, QStringLiteral("Отдел %1").arg(qint64(id)));
                } else if (what == 2) {
                    const double idpod = pick(QStringLiteral("select p.id from pod p join tt t on t.id = p.idtt "
                                                             "where t.idorg = ?"),
                                              {idorg});
                    // Asks first whether something refers to the division; a non-empty answer is
                    // the reason against deleting. The early return skips the commit, and the
                    // record still says ok, since leaving the row alone is the right result.
                    if (idpod == 0 || !personnel::DeleteRefusal(s, personnel::Referenced::Division, idpod).isEmpty())
                        return;
                    orgtree::DeletePod(s, idpod);
                } else {
                    const double idtt = pick(QStringLiteral("select id from tt where idorg = ?"), {idorg});
                    if (idtt == 0 || !personnel::DeleteRefusal(s, personnel::Referenced::TradePoint, idtt).isEmpty())
                        return;
                    orgtree::DeleteTt(s, idtt);
                }
                s.PCommit();
            });
            if (!msg.isEmpty()) s.Rollback();
            rec[QStringLiteral("ok")] = msg.isEmpty();
            rec[QStringLiteral("busy")] = msg == db::BusyMessage();
            rec[QStringLiteral("msg")] = msg;
            return rec;
        }, [&] { return 2; });
        return 0;
    }

    if (mode == QLatin1String("orvek")) {
        // the payroll program's tables from several workstations: new
        // employees' cards, contract histories and the month's transfer
        const QString folder = cfg.value(QStringLiteral("folder")).toString();
        const int month = cfg.value(QStringLiteral("month")).toInt(), year = cfg.value(QStringLiteral("year")).toInt();
        const QList<double> karts = ids(cfg.value(QStringLiteral("karts")).toArray());
        // Set through the returned reference, so it holds for all table work in this process: up
        // to 8000 ms for a table that another workstation keeps locked.
        payroll::sync::LockWaitMs() = 8000;
        if (a.value(QStringLiteral("hold")) == QLatin1String("1")) {
            // killed after writing the ledger, before the commit
            payroll::sync::SetAfterFlush([] {
                // Tells the test that the moment to kill has come; the sleep then keeps the
                // process in exactly that state for up to two minutes.
                emitLine({{QStringLiteral("a"), QStringLiteral("flushed")}});
                QThread::sleep(120);
                return false;
            });
            payroll::sync::TransferAccruals(s, folder, month, year);
            return 0;
        }
        QRandomGenerator rng(a.value(QStringLiteral("seed"), QStringLiteral("1")).toUInt());
        const qint64 budgetMs = qint64(a.value(QStringLiteral("seconds"), QStringLiteral("15")).toDouble() * 1000);
        QElapsedTimer total;
        total.start();
        int actions = 0;
        do {
            QElapsedTimer t;
            t.start();
            QJsonObject rec;
            // 0 to 3 create a card, 4 to 6 transfer the month and 7 to 9 update a contract
            // history, so 40, 30 and 30 in a hundred.
            const int pick = int(rng.bounded(10));
            db::Unit unit(s);
            QString note;
            const QString msg = db::RunAction([&] {
                if (pick <= 3) {
                    rec[QStringLiteral("a")] = QStringLiteral("create");
                    // The employee's row comes first because CreateCard is given its key. Both
                    // belong to one action, so a failure on the table side is followed by the
                    // rollback below.
                    const double k = s.GenId(QStringLiteral("kart"));
                    s.exec(QStringLiteral("insert into kart (id, fam, fio2) values (?, 'Новый', 'НОВЫЙ')"), {k});
                    rec[QStringLiteral("kart")] = k;
                    rec[QStringLiteral("nls")] =
                        payroll::sync::CreateCard(s, folder, QStringLiteral("НОВЫЙ"), {}, {}, {}, k, true);
                } else if (pick <= 6) {
                    rec[QStringLiteral("a")] = QStringLiteral("transfer");
                    const payroll::sync::TransferResult r = payroll::sync::TransferAccruals(s, folder, month, year);
                    if (!r.ok) throw db::Error(r.message);
                } else {
                    rec[QStringLiteral("a")] = QStringLiteral("contracts");
                    note = payroll::sync::UpdateContracts(s, folder, karts.at(int(rng.bounded(qsizetype(karts.size())))));
                    // UpdateContracts reports trouble as text, not by throwing. Raising it here
                    // brings the text into "msg" and leads to the rollback.
                    if (!note.isEmpty()) throw db::Error(note);
                }
            });
            if (!msg.isEmpty()) s.Rollback();
            rec[QStringLiteral("ok")] = msg.isEmpty();
            // Two kinds of lock can be in the way, the database's and that of the payroll tables,
            // and the second is known by its wording alone. Both count as busy, so the test can
            // tell waiting from real failures.
            rec[QStringLiteral("busy")] = msg == db::BusyMessage() || msg.contains(QStringLiteral("занят другим рабочим местом"));
            if (!msg.isEmpty()) rec[QStringLiteral("msg")] = msg;
            rec[QStringLiteral("ms")] = double(t.elapsed());
            emitLine(rec);
            ++actions;
            QThread::msleep(rng.bounded(10));
        } while (total.elapsed() < budgetMs);
        emitLine({{QStringLiteral("summary"), true}, {QStringLiteral("actions"), actions},
                  {QStringLiteral("ms"), double(total.elapsed())}});
        return 0;
    }

    if (mode == QLatin1String("nach") || mode == QLatin1String("nach-hold")) {
        // the accruals of one month and its daily orders, as several accruals pages at once
        const int month = cfg.value(QStringLiteral("month")).toInt(), year = cfg.value(QStringLiteral("year")).toInt();
        const QList<double> karts = ids(cfg.value(QStringLiteral("karts")).toArray());
        const QList<double> pods = ids(cfg.value(QStringLiteral("pods")).toArray());
        if (mode == QLatin1String("nach-hold")) {
            // The carry is written but not committed when the record goes out, so a kill during
            // the sleep shows whether the month comes back untouched. A process nobody kills
            // commits after two minutes.
            const payroll::CarryResult r = payroll::CarryIntoAccruals(s, month, year, {});
            emitLine({{QStringLiteral("a"), QStringLiteral("carried")}, {QStringLiteral("updated"), r.updated}});
            QThread::sleep(120); // killed here, before the commit
            s.PCommit();
            return 0;
        }
        QRandomGenerator rng(a.value(QStringLiteral("seed"), QStringLiteral("1")).toUInt());
        const qint64 budgetMs = qint64(a.value(QStringLiteral("seconds"), QStringLiteral("15")).toDouble() * 1000);
        QElapsedTimer total;
        total.start();
        int actions = 0;
        do {
            QElapsedTimer t;
            t.start();
            QJsonObject rec;
            const int pick = int(rng.bounded(10));
            db::Unit unit(s);
            const QString msg = db::RunAction([&] {
                // Card and division are drawn for each action, also for the carry and the card
                // save, which use neither.
                const double k = karts.at(int(rng.bounded(qsizetype(karts.size()))));
                const double p = pods.at(int(rng.bounded(qsizetype(pods.size()))));
                if (pick <= 3) {
                    rec[QStringLiteral("a")] = QStringLiteral("order");
                    // Days 1 to 28 exist in every month. The quantity runs from 0.25 to 9.75 in
                    // quarters: a drawn 7 gives 1.75.
                    payroll::AddOrder(s, k, p, QDate(year, month, 1 + int(rng.bounded(28))),
                                      payroll::Quantity::of(double(rng.bounded(1, 40)) / 4.0));
                } else if (pick == 4) {
                    rec[QStringLiteral("a")] = QStringLiteral("carry");
                    payroll::CarryIntoAccruals(s, month, year, {});
                } else if (pick == 5) {
                    rec[QStringLiteral("a")] = QStringLiteral("add");
                    payroll::AddAccrual(s, k, p, month, year);
                } else {
                    rec[QStringLiteral("a")] = QStringLiteral("card");
                    // All accrual rows of the month, whoever added them, so that workstations meet
                    // on the same cards. The row can change between this query and the save.
                    const QList<double> rows = column(s, QStringLiteral("select id from tabel where mes = ? and god = ?"),
                                                      {month, year});
                    if (rows.isEmpty()) throw db::Error(QStringLiteral("no rows"));
                    payroll::AccrualCard c = payroll::ReadAccrual(s, rows.at(int(rng.bounded(qsizetype(rows.size())))));
                    c.a.sdelt = common::Kopecks{qint64(rng.bounded(1, 5000))};
                    c.a.procee = common::Kopecks{qint64(rng.bounded(0, 100000))};
                    payroll::SaveAccrual(s, c);
                }
                s.PCommit();
            });
            if (!msg.isEmpty()) s.Rollback();
            rec[QStringLiteral("ok")] = msg.isEmpty();
            rec[QStringLiteral("busy")] = msg == db::BusyMessage();
            // A closed month and a month without rows get flags of their own, read off the message
            // text, because both are expected answers in this test and not breakdowns.
            rec[QStringLiteral("closed")] = msg == payroll::ClosedText();
            rec[QStringLiteral("empty")] = msg == QLatin1String("no rows");
            if (!msg.isEmpty()) rec[QStringLiteral("msg")] = msg;
            rec[QStringLiteral("ms")] = double(t.elapsed());
            emitLine(rec);
            ++actions;
            QThread::msleep(rng.bounded(10));
        } while (total.elapsed() < budgetMs);
        emitLine({{QStringLiteral("summary"), true}, {QStringLiteral("actions"), actions},
                  {QStringLiteral("ms"), double(total.elapsed())}});
        return 0;
    }

    if (mode == QLatin1String("tabel") || mode == QLatin1String("tabel-hold")) {
        // the timesheet of one month, as several timesheet pages at once
        const int month = cfg.value(QStringLiteral("month")).toInt(), year = cfg.value(QStringLiteral("year")).toInt();
        const QList<double> karts = ids(cfg.value(QStringLiteral("karts")).toArray());
        const QList<double> pods = ids(cfg.value(QStringLiteral("pods")).toArray());
        if (mode == QLatin1String("tabel-hold")) {
            // The same arrangement as for the accruals: the rows are inserted, the count is
            // printed and the transaction stays open until the kill, or until the commit two
            // minutes later.
            const payroll::FillResult r = payroll::FillFromContracts(s, month, year);
            emitLine({{QStringLiteral("a"), QStringLiteral("filled")}, {QStringLiteral("inserted"), r.inserted}});
            QThread::sleep(120); // killed here, before the commit
            s.PCommit();
            return 0;
        }
        QRandomGenerator rng(a.value(QStringLiteral("seed"), QStringLiteral("1")).toUInt());
        const qint64 budgetMs = qint64(a.value(QStringLiteral("seconds"), QStringLiteral("15")).toDouble() * 1000);
        RepeatFor(budgetMs, [&] {
            QJsonObject rec;
            const int pick = int(rng.bounded(10));
            db::Unit unit(s);
            const QString msg = db::RunAction([&] {
                if (pick == 0) {
                    rec[QStringLiteral("a")] = QStringLiteral("fill");
                    // Noted before the commit, so the number counts only in a record whose "ok" is
                    // true; after a failure the rollback has removed those rows.
                    rec[QStringLiteral("inserted")] = payroll::FillFromContracts(s, month, year).inserted;
                } else if (pick <= 2) {
                    rec[QStringLiteral("a")] = QStringLiteral("add");
                    const double k = karts.at(int(rng.bounded(qsizetype(karts.size()))));
                    const double p = pods.at(int(rng.bounded(qsizetype(pods.size()))));
                    payroll::AddRow(s, k, p, month, year);
                } else {
                    rec[QStringLiteral("a")] = QStringLiteral("card");
                    const QList<double> rows = column(s, QStringLiteral("select id from tabel where mes = ? and god = ?"),
                                                      {month, year});
                    // Unlike the accruals mode, an empty month is no error here: the action ends
                    // without a commit and is recorded as ok.
                    if (rows.isEmpty()) return;
                    payroll::Card c = payroll::ReadCard(s, rows.at(int(rng.bounded(qsizetype(rows.size())))));
                    const int day = 1 + int(rng.bounded(28));
                    // Days are numbered from 1 and stored from 0, so day 28 is days[27]. The first
                    // figure is 0.5 to 6 hours in half-hour steps, the second 0 to 4 whole hours.
                    c.days[day - 1].n = payroll::Hours::of(double(rng.bounded(1, 13)) / 2.0);
                    c.days[day - 1].m = payroll::Hours::of(double(rng.bounded(0, 5)));
                    c.tarif = common::Kopecks::of(17600);
                    c.tarif2 = payroll::Hours::of(176);
                    payroll::SaveCard(s, c);
                }
                s.PCommit();
            });
            // the page's "Отмена" after a refused save
            if (!msg.isEmpty()) s.Rollback();
            rec[QStringLiteral("ok")] = msg.isEmpty();
            rec[QStringLiteral("busy")] = msg == db::BusyMessage();
            rec[QStringLiteral("closed")] = msg == payroll::ClosedText();
            if (!msg.isEmpty()) rec[QStringLiteral("msg")] = msg;
            return rec;
        }, [&] { return rng.bounded(10); });
        return 0;
    }

    if (mode == QLatin1String("cards")) {
        // the employee card's "Ok !" after a child and a medical book were
        // added in its lists, all of it one unit, on cards other workstations
        // edit at the same time; each record tagged so the test can find its parts
        const quint32 seed = a.value(QStringLiteral("seed"), QStringLiteral("1")).toUInt();
        QRandomGenerator rng(seed);
        const QList<double> cards = ids(cfg.value(QStringLiteral("employees")).toArray());
        const double pod = cfg.value(QStringLiteral("pod")).toDouble();
        const qint64 budgetMs = qint64(a.value(QStringLiteral("seconds"), QStringLiteral("15")).toDouble() * 1000);
        QElapsedTimer total;
        total.start();
        int n = 0;
        do {
            const double id = cards.at(int(rng.bounded(quint32(cards.size()))));
            // With seed 7 the third card gets "W7-3". Tags differ between workstations as long as
            // their seeds differ. The counter also serves as the number of actions in the summary.
            const QString tag = QStringLiteral("W%1-%2").arg(seed).arg(++n);
            QJsonObject rec{{QStringLiteral("a"), QStringLiteral("card")}, {QStringLiteral("tag"), tag},
                            {QStringLiteral("card"), id}};
            QElapsedTimer t;
            t.start();
            {
                db::Unit card(s);
                const QString failure = db::RunAction([&] {
                    const double child = personnel::card::AddChild(s, id);
                    personnel::card::WriteChild(s, child, {tag, QDate(2015, 1, 1)});
                    // The two pauses stretch the time between the first insert and the commit, so
                    // that edits of the same card from several workstations really overlap.
                    QThread::msleep(rng.bounded(15));
                    personnel::card::Med m;
                    m.ser = tag;
                    m.dat = QDate(2020, 1, 1);
                    m.datend = QDate(2030, 1, 1);
                    personnel::card::WriteMed(s, personnel::card::AddMed(s, id, 0), m);
                    if (rng.bounded(4) == 0) personnel::card::AddContract(s, id, pod);
                    QThread::msleep(rng.bounded(15));
                    personnel::card::KartData k = *personnel::card::ReadKart(s, id);
                    k.phone = tag;
                    // Read after the contract may have been added, so the service start and the
                    // latest contract written to the card take the new one into account.
                    const QList<personnel::card::Contract> contracts = personnel::card::Contracts(s, id);
                    k.datstaj = personnel::card::ServiceStart(contracts);
                    personnel::card::WriteKart(s, k, personnel::card::Latest(contracts));
                    // One commit for child, medical book, contract and card. The tag stands in the
                    // first two and in the phone, so a check can tell that either all parts of a
                    // save are there or none.
                    s.PCommit();
                });
                if (!failure.isEmpty()) s.Rollback();
                rec[QStringLiteral("ok")] = failure.isEmpty();
                rec[QStringLiteral("busy")] = failure == db::BusyMessage();
                rec[QStringLiteral("msg")] = failure;
            }
            rec[QStringLiteral("ms")] = double(t.elapsed());
            emitLine(rec);
        } while (total.elapsed() < budgetMs);
        emitLine({{QStringLiteral("summary"), true}, {QStringLiteral("actions"), n},
                  {QStringLiteral("ms"), double(total.elapsed())}});
        return 0;
    }

    Worker w(s, a.value(QStringLiteral("seed"), QStringLiteral("1")).toUInt());
    w.receipts = ids(cfg.value(QStringLiteral("receipts")).toArray());
    w.warehouses = ids(cfg.value(QStringLiteral("warehouses")).toArray());
    w.items = ids(cfg.value(QStringLiteral("items")).toArray());
    w.posts = ids(cfg.value(QStringLiteral("posts")).toArray());
    w.payKind = cfg.value(QStringLiteral("payKind")).toDouble();
    w.writeoffs = ids(cfg.value(QStringLiteral("writeoffs")).toArray());
    w.transfers = ids(cfg.value(QStringLiteral("transfers")).toArray());
    // Receipts are not required at this point: crash mode finds its own in the database and sales
    // mode works without them. Mixed mode checks for them further down.
    if (w.warehouses.isEmpty() || w.items.isEmpty() || w.posts.isEmpty()) {
        std::fprintf(stderr, "config lacks directory rows\n");
        return 3;
    }

    try {
        // Does not return: the loop in this branch runs until the process is killed, so this mode
        // prints no summary.
        if (mode == QLatin1String("crash")) {
            // the receipts saved before the last kill go on getting lines
            w.receipts = column(s, QStringLiteral("select o.id from oper o where o.ttype = 1 and exists "
                                                  "(select 1 from obrt b where b.idoper = o.id)"),
                                {});
            // until the test kills it
            for (int n = 1;; ++n) w.crashLoop(n);
        }
        if (mode == QLatin1String("edit-line")) {
            // one line card's "Ok !" in its receipt's window, for a test that
            // holds the line from another workstation meanwhile
            const double idline = a.value(QStringLiteral("line")).toDouble();
            // The receipt is looked up from the line, because the line card can only be opened
            // inside its receipt's window.
            const double idoper = db::Num(s.scalar(QStringLiteral("select idoper from obrt2 where id = ?"), {idline}));
            const QString msg = w.inReceiptWindow(idoper, [&](ReceiptSave&) { w.editLine(idline); });
            emitLine({{QStringLiteral("a"), QStringLiteral("line_edit")},
                      {QStringLiteral("ok"), msg.isEmpty()},
                      {QStringLiteral("busy"), msg == db::BusyMessage()},
                      {QStringLiteral("msg"), msg}});
            return 0;
        }
        const bool selling = mode == QLatin1String("sales");
        if (!selling && w.receipts.isEmpty()) {
            std::fprintf(stderr, "config lacks receipts\n");
            return 3;
        }
        const qint64 budgetMs = qint64(a.value(QStringLiteral("seconds"), QStringLiteral("15")).toDouble() * 1000);
        QElapsedTimer total;
        total.start();
        int actions = 0;
        // Tested before the action, so a budget of zero gives a summary with no actions, unlike
        // RepeatFor, which runs one at least.
        while (total.elapsed() < budgetMs) {
            QElapsedTimer t;
            t.start();
            QJsonObject rec = selling ? w.salesAction() : w.mixedAction();
            rec[QStringLiteral("ms")] = double(t.elapsed());
            emitLine(rec);
            ++actions;
            // a user's pause between two clicks
            QThread::msleep(w.rng.bounded(15));
        }
        emitLine({{QStringLiteral("summary"), true}, {QStringLiteral("actions"), actions},
                  {QStringLiteral("ms"), double(total.elapsed())}});
    } catch (const std::exception& e) {
        // Failures inside a window have become records by now, so what arrives here came from
        // outside db::RunAction, such as a query made before a window was opened. The run stops
        // without a summary.
        std::fprintf(stderr, "unexpected exception outside an action: %s\n", e.what());
        return 2;
    } catch (...) {
        std::fprintf(stderr, "unexpected exception outside an action\n");
        return 2;
    }
    return 0;
}
