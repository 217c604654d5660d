/*
 * Reads a receipt, totals it from its stored batches and writes the results back to its oper row.
 * ComputeReceiptTotals prices each batch through AmountsOf and compares its quantity with its
 * receipt lines; both header writers pass that total to PaidStateOf, so the sum, the received flag
 * and the paid flag rest on the same stored rows. Nothing is kept between calls: the work passes
 * through the session's open transaction. When a batch or its lines change, the header has to be
 * brought in line before SetOi, because SetOi commits.
 */
#include "receipt.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "payments.h"
#include "warehouse/ledger/ledger.h"


namespace operations {

using common::Decimals;
using common::DRound;
using common::Kopecks;

// VAT is taken from the cost already rounded, and the total is the sum of the two rounded parts,
// so the three figures agree to the kopeck. For 3 × 33.33 at 20 the cost is 99.99, the VAT of
// 19.998 becomes 20.00 and the total is 119.99.
BatchAmounts AmountsOf(double kolvo, double cena, double stnds)
{
    BatchAmounts a;
    const double cost = DRound(Decimals(2), kolvo * cena);
    a.cost = Kopecks::of(cost);
    a.vat = Kopecks::of(DRound(Decimals(2), cost * stnds / 100.0));
    a.total = a.cost + a.vat;
    return a;
}

std::optional<ReceiptHeader> ReadReceipt(db::Session& s, double idoper)
{
    db::Query q = s.exec(QStringLiteral("select o.id, o.dat, o.numdok, o.datdok, o.note, o.idsklad, o.idpost, "
                                        "o.oplata, o.oplaceno, o.oprix, o.summa, p.name "
                                        "from oper o left join post p on p.id = o.idpost where o.id = ?"),
                         {idoper});
    if (!q.next()) return std::nullopt;
    ReceiptHeader h;
    h.id = db::Num(q.value(0));
    h.dat = q.value(1).toDate();
    h.numdok = db::Text(q.value(2));
    h.datdok = q.value(3).toDate();
    h.note = db::Text(q.value(4));
    h.idsklad = db::Num(q.value(5));
    h.idpost = db::Num(q.value(6));
    // a payment kind that cannot be read counts as 0
    h.oplata = q.value(7).isNull() ? 0 : db::Num(q.value(7));
    h.oplaceno = int(db::Num(q.value(8)));
    h.oprix = int(db::Num(q.value(9)));
    h.summa = db::Num(q.value(10));
    h.postName = db::Text(q.value(11));
    h.skladName = warehouse::FGetNameSklad(s, h.idsklad);
    // no kind chosen shows as nothing chosen
    h.oplataName = h.oplata != 0 ? warehouse::FGetNameOplata(s, h.oplata) : QString();
    return h;
}

namespace {
// The quantity of a batch received into warehouses: its receipt lines into
// warehouses of the directory, as SetOi counts them into the balance rows.
const char* const kReceived = "(select coalesce(sum(l.kolvo), 0) from obrt2 l join sklad k on k.id = l.idsklad "
                              "where l.idobrt = b.id and l.ttype = 1)";
} // namespace

// Adds amounts already rounded per batch, so the header equals the batch rows summed. Two batches
// of 1 × 10.03 at 20 carry VAT of 2.01 each, together 4.02, while 20 percent of 20.06 would give
// 4.01.
ReceiptTotals ComputeReceiptTotals(db::Session& s, double idoper)
{
    ReceiptTotals t;
    db::Query q = s.exec(QStringLiteral("select b.kolvo, b.cena, b.stnds, %1 from obrt b where b.idoper = ?")
                             .arg(QLatin1String(kReceived)),
                         {idoper});
    bool all = true;
    while (q.next()) {
        const double kolvo = db::Num(q.value(0));
        const BatchAmounts a = AmountsOf(kolvo, db::Num(q.value(1)), db::Num(q.value(2)));
        t.cost += a.cost;
        t.vat += a.vat;
        t.total += a.total;
        ++t.batches;
        // Rounding to four decimals keeps binary noise, such as 0.1 + 0.2 against 0.3, from
        // counting as a difference. A batch of 10 with lines of 4 and 5 leaves 1 and clears the
        // flag, as does a batch with more received than it holds.
        if (DRound(Decimals(4), kolvo - db::Num(q.value(3))) != 0) all = false;
    }
    t.received = t.batches > 0 && all;
    return t;
}

QString ReceivedText(bool received)
{
    return received ? QStringLiteral("Оприходовано") : QStringLiteral("Не оприходовано");
}

// The inner joins list a batch only when its supplier, item, group and section rows exist.
// Warehouse and person are left joins because idsklad2 and idmol2 are -1 while a batch has no
// receipt line.
warehouse::Query ReceiptBatchesQuery(double idoper)
{
    return {QStringLiteral("select b.*, p.name as namep, t.name as namet, t.kod as kodt, t.kod5 as kodt5, "
                           "t.edizm as edizm, g.name as nameg, r.name as namer, w.name as names, "
                           "m.fam as mfam, m.im as mim, m.ot as mot, %1 as kolvo2 "
                           "from obrt b join post p on p.id = b.idpost join tovar t on t.id = b.idtovar "
                           "join gruppat g on g.id = t.idgruppa join razdel r on r.id = g.idrazdel "
                           "left join sklad w on w.id = b.idsklad2 left join kart m on m.id = b.idmol2 "
                           "where b.idoper = ? order by b.id")
                .arg(QLatin1String(kReceived)),
            {idoper}};
}

int BatchCount(db::Session& s, double idoper)
{
    return s.scalar(QStringLiteral("select count(*) from obrt where idoper = ?"), {idoper}).toInt();
}

Outcome AddReceiptBatch(db::Session& s, const NewBatch& b, double* idobrt)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    const double id = s.GenId(QStringLiteral("deti"));
    // Quantity and price start at 0. An invalid date is bound as a null that still has the date
    // type, and the document text is cut to 50 characters like the header's number.
    s.exec(QStringLiteral("insert into obrt (id, dat, dokum, idtovar, ttype, idsklad, idmol, idoper, idpost, "
                          "idsobstv, stnds, kolvo, cena) values (?, ?, ?, ?, 1, 0, 0, ?, ?, 0, ?, 0, 0)"),
           {id, b.dat.isValid() ? QVariant(b.dat) : QVariant(QMetaType(QMetaType::QDate)), b.dokum.left(50), b.idtovar,
            b.idoper, b.idpost, b.stnds});
    if (idobrt) *idobrt = id;
    return {};
}

QString BatchHasLinesText()
{
    return QStringLiteral("Удаление невозможно, имеются операции внутри карточки по данному товару\r"
                          "Если имеется только оприходование, откройте для редактирования и удалите данную "
                          "запись внутри карточки товара\rУдалять в таблице ДВИЖЕНИЕ\rОткрыть карточку товара ?");
}

Outcome DeleteReceiptBatch(db::Session& s, double idobrt)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (s.scalar(QStringLiteral("select count(*) from (select first 1 1 as x from obrt2 where idobrt = ?)"), {idobrt})
            .toInt()
        > 0)
        return Outcome::fail(BatchHasLinesText());
    // Read before the delete, since the batch row is what links to the receipt.
    const double idoper =
        db::Num(s.scalar(QStringLiteral("select coalesce(idoper, 0) from obrt where id = ?"), {idobrt}));
    s.exec(QStringLiteral("delete from foi where idobrt = ?"), {idobrt});
    s.exec(QStringLiteral("delete from obrt where id = ?"), {idobrt});
    // The totals are recomputed without the deleted batch. This must come before SetOi, whose
    // commit would otherwise store the deletion with the header still showing the old sum.
    if (idoper > 0) SyncReceiptHeader(s, idoper);
    warehouse::SetOi(s, idobrt);
    return {};
}

bool HasPaymentRecords(db::Session& s, double idoper)
{
    return PaymentCount(s, idoper) > 0;
}

QString SupplierLockedText()
{
    return QStringLiteral("По данной операции имеются проводки по оплате\rИзменение Контрагента невозможно.");
}

bool HasForeignWarehouse(db::Session& s, double idoper, double idsklad)
{
    // a batch without receipt lines goes nowhere yet
    return s.scalar(QStringLiteral("select count(*) from (select first 1 1 as x from obrt b where b.idoper = ? "
                                   "and b.idsklad2 <> ? and exists (select 1 from obrt2 l where l.idobrt = b.id "
                                   "and l.ttype = 1))"),
                    {idoper, idsklad})
               .toInt()
        > 0;
}

namespace {
QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

QList<double> batchesOf(db::Session& s, double idoper)
{
    QList<double> ids;
    db::Query q = s.exec(QStringLiteral("select id from obrt where idoper = ? order by id"), {idoper});
    while (q.next()) ids << db::Num(q.value(0));
    return ids;
}
} // namespace

namespace {
void checkReceiptText(const ReceiptSave& r)
{
    db::CheckStorable(QStringLiteral("Документ №"), r.numdok);
    db::CheckStorable(QStringLiteral("Примечание (основание)"), r.note);
}
} // namespace

// Unlike SyncReceiptHeader this also writes the typed fields, payment kind included. The paid
// status is measured against the total just computed, not against the summa still stored, which
// may be out of date.
void WriteReceiptHeader(db::Session& s, const ReceiptSave& r)
{
    checkReceiptText(r);
    const ReceiptTotals t = ComputeReceiptTotals(s, r.id);
    const PaidState paid = PaidStateOf(s, r.id, t.total.amount());
    // Trimmed before it is cut, so outer blanks do not use up the 250 characters. note2 is derived
    // from the cut text and therefore matches what note stores.
    const QString note = r.note.trimmed().left(250);
    const QDate dat = r.dat.isValid() ? r.dat : QDate::currentDate();
    s.exec(QStringLiteral("update oper set note = ?, note2 = ?, numdok = ?, datdok = ?, idsklad = ?, oprix = ?, "
                          "dat = ?, summa = ?, oplaceno = ?, oplata = ?, idpost = ? where id = ?"),
           {note, db::UpperTwin(note), r.numdok.trimmed().left(50), dateOrNull(r.datdok), r.idsklad, t.received ? 1 : 0,
            dat, t.total.amount(), paid.paid ? 1 : 0, r.oplata, r.idpost, r.id});
}

Outcome SaveReceipt(db::Session& s, const ReceiptSave& r)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (!r.dat.isValid() || r.dat < common::MinEntryDate()) return Outcome::fail(QString(), QStringLiteral("dat"));
    // nothing is written when any of it cannot be stored
    checkReceiptText(r);
    const QString numdok = r.numdok.trimmed().left(50);
    // dokum gets the same trimmed and cut text that WriteReceiptHeader stores as numdok, so
    // batches and header carry an identical number.
    s.exec(QStringLiteral("update obrt set dokum = ?, dat = ?, idpost = ? where idoper = ?"),
           {numdok, r.dat, r.idpost, r.id});
    // the receipt lines carry the receipt's date, as its batches do
    s.exec(QStringLiteral("update obrt2 set dat = ? where ttype = 1 and idobrt in (select id from obrt where idoper = ?)"),
           {r.dat, r.id});
    WriteReceiptHeader(s, r);
    const QList<double> batches = batchesOf(s, r.id);
    // Header, batches and lines are committed together here, before the first SetOi commits its
    // own work.
    s.PCommit();
    // the lines changed (their date): their balances are recomputed like any change of lines
    for (double b : batches) warehouse::SetOi(s, b);
    return {};
}

// Refreshes the three derived fields and leaves the typed ones and the payment kind alone. With
// payments of 1000 against a total of 1000 the receipt is paid; a further batch worth 200 makes
// 1000 − 1200 negative, and oplaceno returns to 0.
void SyncReceiptHeader(db::Session& s, double idoper)
{
    if (idoper <= 0) return;
    const QVariant ttype = s.scalar(QStringLiteral("select ttype from oper where id = ?"), {idoper});
    // An id without an oper row and an operation of another type both stop here, so a caller can
    // pass the idoper of a batch without checking it first.
    if (!ttype.isValid() || int(db::Num(ttype)) != warehouse::Receipt) return;
    const ReceiptTotals t = ComputeReceiptTotals(s, idoper);
    const PaidState paid = PaidStateOf(s, idoper, t.total.amount());
    s.exec(QStringLiteral("update oper set summa = ?, oprix = ?, oplaceno = ? where id = ?"),
           {t.total.amount(), t.received ? 1 : 0, paid.paid ? 1 : 0, idoper});
}

void CommitBatch(db::Session& s, double idobrt)
{
    // the first receipt line in date order names the batch's warehouse and person
    db::Query q = s.exec(QStringLiteral("select first 1 idsklad, idmol from obrt2 where idobrt = ? and ttype = 1 "
                                        "order by dat, id"),
                         {idobrt});
    // -1 stands for a batch without receipt lines, and it also overwrites the values left behind
    // when the last such line is deleted.
    double idsklad2 = -1, idmol2 = -1;
    if (q.next()) {
        idsklad2 = db::Num(q.value(0));
        idmol2 = db::Num(q.value(1));
    }
    q.finish();
    s.exec(QStringLiteral("update obrt set idsklad2 = ?, idmol2 = ? where id = ?"), {idsklad2, idmol2, idobrt});
    const QVariant idoper = s.scalar(QStringLiteral("select idoper from obrt where id = ?"), {idobrt});
    if (idoper.isValid()) SyncReceiptHeader(s, db::Num(idoper));
    // Has to stay last: its commit stores idsklad2, idmol2 and the header together with the
    // balances.
    warehouse::SetOi(s, idobrt);
}

} // namespace operations
