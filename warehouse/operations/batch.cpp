/*
 * Reads, checks and writes a batch of goods (obrt) and its movement lines (obrt2), and sums the
 * lines up per person and warehouse in a work table. On a line, idsklad and idmol are the incoming
 * side, idsklad2 and idmol2 the outgoing one; a transfer uses both. SaveLine and DeleteLine lock
 * the line and its batch, check that the warehouse remainder stays covered, write, and finish with
 * CommitBatch. Refusals are returned as an Outcome or, from the Check functions for lines, as a
 * text that is empty when the action is allowed.
 */
#include "batch.h"

#include <QSqlQuery>

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"
#include "receipt.h"
#include "reporting/worktable.h"
#include "warehouse/ledger/ledger.h"


namespace operations {

using common::Decimals;
using common::DRound;

namespace {
// An invalid date becomes a null that still carries the date type, so the column is set to null.
QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}
} // namespace

// Returns nullopt when the batch doesn't exist. The left joins keep a batch readable even if its
// item, supplier or ownership row is absent; the names are then null in the result.
std::optional<BatchCard> ReadBatch(db::Session& s, double idobrt)
{
    db::Query q = s.exec(QStringLiteral(
                             "select b.id, b.idoper, b.idtovar, t.name, g.name, r.name, t.edizm, b.dat, b.dokum, "
                             "b.kolvo, b.cena, b.stnds, b.note, b.strana, b.stranakod, b.ntd, b.idpost, p.name, "
                             "b.idsobstv, so.name, (select count(*) from obrt2 l where l.idobrt = b.id) "
                             "from obrt b left join tovar t on t.id = b.idtovar left join gruppat g on g.id = t.idgruppa "
                             "left join razdel r on r.id = g.idrazdel left join post p on p.id = b.idpost "
                             "left join sobstv so on so.id = b.idsobstv where b.id = ?"),
                         {idobrt});
    if (!q.next()) return std::nullopt;
    BatchCard c;
    // Values are read by position, as several columns are called name. A column inserted into the
    // select shifts all indexes after it, up to the line count at 20.
    c.id = db::Num(q.value(0));
    c.idoper = db::Num(q.value(1));
    c.idtovar = db::Num(q.value(2));
    c.itemName = db::Text(q.value(3));
    c.groupName = db::Text(q.value(4));
    c.sectionName = db::Text(q.value(5));
    c.edizm = db::Text(q.value(6));
    c.dat = q.value(7).toDate();
    c.dokum = db::Text(q.value(8));
    c.kolvo = db::Num(q.value(9));
    c.cena = db::Num(q.value(10));
    c.stnds = db::Num(q.value(11));
    c.note = db::Text(q.value(12));
    c.strana = db::Text(q.value(13));
    c.stranakod = db::Text(q.value(14));
    c.ntd = db::Text(q.value(15));
    c.idpost = db::Num(q.value(16));
    c.postName = db::Text(q.value(17));
    c.idsobstv = db::Num(q.value(18));
    c.sobstvName = db::Text(q.value(19));
    // Counts the lines of all types, receipts included.
    c.lineCount = q.value(20).toInt();
    return c;
}

// Blank parts are skipped along with their separator: "Болт", "" and "Крепеж" give "Болт /
// Крепеж".
QString ItemCaption(const QString& name, const QString& group, const QString& section)
{
    QStringList parts;
    for (const QString& p : {name, group, section})
        if (!p.trimmed().isEmpty()) parts << p.trimmed();
    return parts.join(QStringLiteral(" / "));
}

// Only builds the statement; the caller runs it. Suffix 1 on the person's names means the incoming
// side and 2 the outgoing, while the warehouses are names and names2. Ordering by id after the
// date keeps lines of one day in a fixed order.
warehouse::Query BatchLinesQuery(double idobrt)
{
    return {QStringLiteral("select l.*, k1.name as names, k2.name as names2, m1.fam as fam1, m1.im as im1, "
                           "m1.ot as ot1, m2.fam as fam2, m2.im as im2, m2.ot as ot2 "
                           "from obrt2 l left join sklad k1 on k1.id = l.idsklad left join sklad k2 on k2.id = l.idsklad2 "
                           "left join kart m1 on m1.id = l.idmol left join kart m2 on m2.id = l.idmol2 "
                           "where l.idobrt = ? order by l.dat, l.id"),
            {idobrt}};
}

int LineCount(db::Session& s, double idobrt)
{
    return s.scalar(QStringLiteral("select count(*) from obrt2 where idobrt = ?"), {idobrt}).toInt();
}

// Fills the table in two passes: the lines are added up per pair of person and warehouse, then SQL
// updates derive the remainder OI and the show flag G. The result is the total quantity received
// (the sum of PLUS), not what remains.
double FillSummary(db::Session& s, double idobrt, reporting::WorkTable& t)
{
    using reporting::WorkField;
    // The last list is the key that find() searches by; rowOf must pass its values in the same
    // order, person first.
    t.create({WorkField::num(QStringLiteral("IDMOL")), WorkField::num(QStringLiteral("IDSKLAD")),
              WorkField::text(QStringLiteral("NAMEM")), WorkField::text(QStringLiteral("NAMES")),
              WorkField::num(QStringLiteral("PLUS")), WorkField::num(QStringLiteral("MINUS")),
              WorkField::num(QStringLiteral("PEREM1")), WorkField::num(QStringLiteral("PEREM2")),
              WorkField::num(QStringLiteral("PROD")), WorkField::num(QStringLiteral("OI")),
              WorkField::num(QStringLiteral("G"))},
             {QStringLiteral("IDMOL"), QStringLiteral("IDSKLAD")});
    db::Query q = s.exec(QStringLiteral("select l.ttype, l.kolvo, l.idmol, l.idsklad, l.idmol2, l.idsklad2, "
                                        "m1.fam, m1.im, m1.ot, k1.name, m2.fam, m2.im, m2.ot, k2.name "
                                        "from obrt2 l left join sklad k1 on k1.id = l.idsklad "
                                        "left join sklad k2 on k2.id = l.idsklad2 left join kart m1 on m1.id = l.idmol "
                                        "left join kart m2 on m2.id = l.idmol2 where l.idobrt = ? order by l.dat, l.id"),
                         {idobrt});
    t.begin();
    // the pair's row, created at its first use
    auto rowOf = [&](double idmol, double idsklad, const QString& namem, const QString& names) {
        qint64 r = t.find({idmol, idsklad});
        if (r < 0)
            r = t.append({{QStringLiteral("IDMOL"), idmol},
                          {QStringLiteral("IDSKLAD"), idsklad},
                          {QStringLiteral("NAMEM"), namem},
                          {QStringLiteral("NAMES"), names}});
        return r;
    };
    while (q.next()) {
        const int ttype = int(db::Num(q.value(0)));
        const double kolvo = db::Num(q.value(1));
        // Both sides get a row whatever the type. A receipt written by AddReceiptLine has 0 for
        // the outgoing person and warehouse and so creates the pair (0, 0), which the G = 2 update
        // below takes out of view.
        const qint64 plus = rowOf(db::Num(q.value(2)), db::Num(q.value(3)),
                                  ShortFio(db::Text(q.value(6)), db::Text(q.value(7)), db::Text(q.value(8))),
                                  db::Text(q.value(9)));
        const qint64 minus = rowOf(db::Num(q.value(4)), db::Num(q.value(5)),
                                   ShortFio(db::Text(q.value(10)), db::Text(q.value(11)), db::Text(q.value(12))),
                                   db::Text(q.value(13)));
        switch (ttype) {
        case warehouse::Receipt: t.add(plus, {{QStringLiteral("PLUS"), kolvo}}); break;
        case warehouse::WriteOff: t.add(minus, {{QStringLiteral("MINUS"), kolvo}}); break;
        case warehouse::Transfer:
            // A transfer is counted once in and once out, so it moves quantity between pairs
            // without changing the total of the batch.
            t.add(plus, {{QStringLiteral("PEREM1"), kolvo}});
            t.add(minus, {{QStringLiteral("PEREM2"), kolvo}});
            break;
        case warehouse::Sale: t.add(minus, {{QStringLiteral("PROD"), kolvo}}); break;
        // A line of another type has its rows created but adds no quantity.
        default: break;
        }
    }
    // second pass: remainders (rounded, as stored quantities are) and the show flag
    t.exec(QStringLiteral("update %1 set OI = round(PLUS + PEREM1 - MINUS - PEREM2 - PROD, 2)").arg(t.name()));
    t.exec(QStringLiteral("update %1 set G = case when OI <> 0 then 1 else 0 end").arg(t.name()));
    // Must run after the previous update, which sets G on every row and would overwrite the 2.
    t.exec(QStringLiteral("update %1 set G = 2 where IDMOL = 0 and IDSKLAD = 0 and PLUS = 0 and MINUS = 0").arg(t.name()));
    t.commit();
    QSqlQuery sum(t.database());
    sum.exec(QStringLiteral("select coalesce(sum(PLUS), 0) from %1").arg(t.name()));
    return sum.next() ? DRound(Decimals(2), sum.value(0).toDouble()) : 0;
}

// Changes only the filter, so switching needs no new FillSummary. G = 1 shows pairs with a
// remainder, G <> 2 adds those at zero; the (0, 0) row marked 2 is left out either way.
void ShowSummary(reporting::WorkTable& t, bool nonZeroOnly)
{
    t.setView(nonZeroOnly ? QStringLiteral("G = 1") : QStringLiteral("G <> 2"));
}

QString ItemLockedText()
{
    return QStringLiteral("Имеются записи по данной карточке товара (оприходование, продажа, перемещение, списание)\r"
                          "Изменение невозможно");
}

// The joins are inner here, unlike in ReadBatch: an item whose group or section row is absent
// gives nullopt, just like an unknown id.
std::optional<ItemInfo> ReadItem(db::Session& s, double idtovar)
{
    db::Query q = s.exec(QStringLiteral("select t.name, g.name, r.name, t.edizm, t.stnds from tovar t "
                                        "join gruppat g on g.id = t.idgruppa join razdel r on r.id = g.idrazdel "
                                        "where t.id = ?"),
                         {idtovar});
    if (!q.next()) return std::nullopt;
    return ItemInfo{idtovar, db::Text(q.value(0)), db::Text(q.value(1)), db::Text(q.value(2)), db::Text(q.value(3)),
                    db::Num(q.value(4))};
}

// Adds a receipt line to an existing batch, taking over the batch's operation id, or 0 where that
// is null. The new line's id is handed back through the pointer, which may be null.
Outcome AddReceiptLine(db::Session& s, double idobrt, double idsklad, double kolvo, const QDate& dat, double* id)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    const double idoper = db::Num(s.scalar(QStringLiteral("select coalesce(idoper, 0) from obrt where id = ?"), {idobrt}));
    const double n = s.GenId(QStringLiteral("deti"));
    // The literal 1 is the receipt type, and the zeros leave both persons and the outgoing
    // warehouse unset. A negative quantity is stored as 0, and 2.346 as 2.35.
    s.exec(QStringLiteral("insert into obrt2 (id, idobrt, ttype, idsklad, idmol, idsklad2, idmol2, kolvo, dat, idoper) "
                          "values (?, ?, 1, ?, 0, 0, 0, ?, ?, ?)"),
           {n, idobrt, idsklad, DRound(Decimals(2), qMax(kolvo, 0.0)), dateOrNull(dat), idoper});
    if (id) *id = n;
    return {};
}

// Deletes by id alone, with none of the checks, locks or the CommitBatch call of DeleteLine. An
// unknown id deletes nothing.
void DiscardLine(db::Session& s, double idline)
{
    s.exec(QStringLiteral("delete from obrt2 where id = ?"), {idline});
}

// The inner join leaves out receipt lines whose idsklad has no row in sklad; with no line left the
// sum is 0.
double ReceivedQuantity(db::Session& s, double idobrt)
{
    return db::Num(s.scalar(QStringLiteral("select coalesce(sum(l.kolvo), 0) from obrt2 l join sklad k on k.id = l.idsklad "
                                           "where l.idobrt = ? and l.ttype = 1"),
                            {idobrt}));
}

// Tests the figures as they will be stored, after rounding: -0.004 becomes 0 and passes, -0.01 is
// refused. Zero is allowed. The second argument of fail names the input concerned.
Outcome CheckBatchFigures(double kolvo, double cena, double stnds)
{
    if (DRound(Decimals(2), kolvo) < 0)
        return Outcome::fail(QStringLiteral("«Количество оприх.» не может быть отрицательным"), QStringLiteral("kolvo"));
    if (DRound(Decimals(2), cena) < 0)
        return Outcome::fail(QStringLiteral("«Цена оприх. (без НДС)» не может быть отрицательной"), QStringLiteral("cena"));
    if (DRound(Decimals(2), stnds) < 0)
        return Outcome::fail(QStringLiteral("«НДС, %» не может быть отрицательным"), QStringLiteral("stnds"));
    return {};
}

// Updates just the three figures and leaves the batch's other columns and its lines alone.
Outcome WriteBatchFigures(db::Session& s, double idobrt, double kolvo, double cena, double stnds)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    const Outcome figures = CheckBatchFigures(kolvo, cena, stnds);
    if (!figures.ok) return figures;
    s.exec(QStringLiteral("update obrt set kolvo = ?, cena = ?, stnds = ? where id = ?"),
           {DRound(Decimals(2), kolvo), DRound(Decimals(2), cena), DRound(Decimals(2), stnds), idobrt});
    return {};
}

// All checks come before the first update, so a refusal leaves the batch and its lines as they
// were. The batch must exist already, since the statements only update.
Outcome SaveBatch(db::Session& s, const BatchSave& b)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (b.idtovar == 0) return Outcome::fail(QStringLiteral("Не выбран Товар"));
    const Outcome figures = CheckBatchFigures(b.kolvo, b.cena, b.stnds);
    if (!figures.ok) return figures;
    // The refusal carries no text, only the field name "dat"; the caller has to handle an empty
    // message.
    if (!b.dat.isValid() || b.dat < common::MinEntryDate()) return Outcome::fail(QString(), QStringLiteral("dat"));
    db::CheckStorable(QStringLiteral("Примечание"), b.note);
    db::CheckStorable(QStringLiteral("Страна происхождения"), b.strana);
    db::CheckStorable(QStringLiteral("Код страны"), b.stranakod);
    db::CheckStorable(QStringLiteral("Номер Таможенной декларации"), b.ntd);
    db::CheckStorable(QStringLiteral("Документ"), b.dokum);
    // the receipt lines belong to the batch's operation
    s.exec(QStringLiteral("update obrt2 set idoper = (select coalesce(idoper, 0) from obrt where id = ?) "
                          "where idobrt = ? and ttype = 1"),
           {b.id, b.id});
    // Texts are trimmed first and then cut to a fixed length, so leading blanks don't use up room:
    // a country code of 12 characters keeps its first 10.
    s.exec(QStringLiteral("update obrt set note = ?, strana = ?, stranakod = ?, ntd = ?, dokum = ?, dat = ?, stnds = ?, "
                          "cena = ?, kolvo = ?, idpost = ?, idtovar = ?, idsobstv = ? where id = ?"),
           {b.note.trimmed().left(250), b.strana.trimmed().left(100), b.stranakod.trimmed().left(10),
            b.ntd.trimmed().left(50), b.dokum.trimmed().left(50), b.dat, DRound(Decimals(2), b.stnds),
            DRound(Decimals(2), b.cena), DRound(Decimals(2), b.kolvo), b.idpost, b.idtovar, b.idsobstv, b.id});
    // Comes last so that it works on the batch with both updates already made.
    CommitBatch(s, b.id);
    return {};
}

// Assigning the column to itself changes no value but makes the database lock the row for writing
// until the transaction ends, so another session can't change it meanwhile.
void LockBatch(db::Session& s, double idobrt)
{
    s.exec(QStringLiteral("update obrt set oi = oi where id = ?"), {idobrt});
}

// The same self-assignment for a line; an id that doesn't exist locks nothing.
void LockLine(db::Session& s, double idline)
{
    s.exec(QStringLiteral("update obrt2 set kolvo = kolvo where id = ?"), {idline});
}

// --- one line ----------------------------------------------------------------------

std::optional<LineCard> ReadLine(db::Session& s, double id)
{
    // The left joins keep a line whose warehouse or person is 0 or has gone. As in ReadBatch the
    // columns are read by position: 12 to 15 name the incoming side, 16 to 19 the outgoing.
    db::Query q = s.exec(QStringLiteral("select l.id, l.idobrt, l.idoper, l.ttype, l.dat, l.dokum, l.note, l.kolvo, "
                                        "l.idsklad, l.idmol, l.idsklad2, l.idmol2, k1.name, m1.fam, m1.im, m1.ot, "
                                        "k2.name, m2.fam, m2.im, m2.ot from obrt2 l "
                                        "left join sklad k1 on k1.id = l.idsklad left join sklad k2 on k2.id = l.idsklad2 "
                                        "left join kart m1 on m1.id = l.idmol left join kart m2 on m2.id = l.idmol2 "
                                        "where l.id = ?"),
                         {id});
    if (!q.next()) return std::nullopt;
    LineCard l;
    l.id = db::Num(q.value(0));
    l.idobrt = db::Num(q.value(1));
    l.idoper = db::Num(q.value(2));
    l.ttype = int(db::Num(q.value(3)));
    l.dat = q.value(4).toDate();
    l.dokum = db::Text(q.value(5));
    l.note = db::Text(q.value(6));
    l.kolvo = db::Num(q.value(7));
    l.idsklad = db::Num(q.value(8));
    l.idmol = db::Num(q.value(9));
    l.idsklad2 = db::Num(q.value(10));
    l.idmol2 = db::Num(q.value(11));
    l.skladName = db::Text(q.value(12));
    l.molName = ShortFio(db::Text(q.value(13)), db::Text(q.value(14)), db::Text(q.value(15)));
    l.sklad2Name = db::Text(q.value(16));
    l.mol2Name = ShortFio(db::Text(q.value(17)), db::Text(q.value(18)), db::Text(q.value(19)));
    return l;
}

namespace {
// An idoper of 0 means that the line belongs to no operation; found tells such a line from one
// that doesn't exist.
struct LineKind {
    double idoper = 0;
    int ttype = 0;
    bool found = false;
};
// For a missing line the type stays 0, which equals none of the types tested by the callers, so
// their checks let it pass.
LineKind kindOf(db::Session& s, double idline)
{
    db::Query q = s.exec(QStringLiteral("select coalesce(idoper, 0), ttype from obrt2 where id = ?"), {idline});
    LineKind k;
    if (q.next()) {
        k.idoper = db::Num(q.value(0));
        k.ttype = int(db::Num(q.value(1)));
        k.found = true;
    }
    return k;
}

// What remains of the batch in the warehouse from its lines, leaving out one
// line (0: none).
double remainder(db::Session& s, double idobrt, double idsklad, double skipLine)
{
    // A transfer counts in its target and against its source. Take 10 received into warehouse 5, 4
    // moved on to 7 and 3 sold from 5: warehouse 5 has 10 - 4 - 3 = 3, warehouse 7 has 4. Leaving
    // out the receipt gives -7 for warehouse 5. Persons play no part in the sum.
    return db::Num(s.scalar(QStringLiteral("select coalesce(sum(case when ttype in (1, 3) and idsklad = ? then kolvo "
                                           "else 0 end) - sum(case when ttype in (2, 3, 4) and idsklad2 = ? then kolvo "
                                           "else 0 end), 0) from obrt2 where idobrt = ? and id <> ?"),
                            {idsklad, idsklad, idobrt, skipLine}));
}

QString negativeText(bool deleting)
{
    return (deleting ? QStringLiteral("Удаление невозможно") : QStringLiteral("Изменение невозможно"))
        + QStringLiteral(": по данному товару после оприходования имеются другие операции "
                         "(продажа,перемещение,списание),\rостаток товара на складе стал бы отрицательным.");
}
} // namespace

// An empty result allows the edit. Refused are lines other than receipts that belong to an
// operation; a line with idoper 0 can be edited whatever its type.
QString CheckLineEdit(db::Session& s, double idline)
{
    const LineKind k = kindOf(s, idline);
    if (k.found && k.idoper != 0 && k.ttype != warehouse::Receipt)
        return QStringLiteral("Редактирование возможно только записи оприходования товара, иначе это нарушит "
                              "целостность исходной операции (несоответствие итоговой суммы операции и сумм оборотов "
                              "по позициям операции).\rИзменение данной записи возможно только через Журнал операций");
    return {};
}

// Applies the ownership rule of CheckLineEdit first, then looks at the stock. DeleteLine calls it
// with the locks held, so the sums it reads still hold when the row is deleted.
QString CheckLineDelete(db::Session& s, double idline)
{
    const LineKind k = kindOf(s, idline);
    if (k.found && k.idoper != 0 && k.ttype != warehouse::Receipt)
        return QStringLiteral("Удаление возможно только записи оприходования товара, иначе это нарушит целостность "
                              "исходной операции (несоответствие итоговой суммы операции и сумм оборотов по позициям "
                              "операции).\rУдаление данной записи возможно только через Журнал операций");
    // Only these two types bring goods in. Deleting a write-off or a sale raises the remainder and
    // needs no such test.
    if (k.ttype == warehouse::Receipt || k.ttype == warehouse::Transfer) {
        const std::optional<LineCard> l = ReadLine(s, idline);
        // the quantity it brought into its warehouse must not have gone on already
        if (l) {
            const double before = remainder(s, l->idobrt, l->idsklad, 0);
            const double after = remainder(s, l->idobrt, l->idsklad, l->id);
            // With 10 received and 7 sold, before is 3 and after is -7: refused. With another
            // receipt of 8, after is 1: allowed. The second condition lets a line go that doesn't
            // lower the remainder, such as a transfer within one warehouse, even if the stock is
            // already negative.
            if (DRound(Decimals(2), after) < 0 && after < before) return negativeText(true);
        }
    }
    return {};
}

// The count includes the line itself, so more than 1 means that the batch has other lines. They
// can be of any type, further receipts included.
bool LineDeleteNeedsWarning(db::Session& s, double idline)
{
    const LineKind k = kindOf(s, idline);
    if (!k.found || k.ttype != warehouse::Receipt) return false;
    return s.scalar(QStringLiteral("select count(*) from obrt2 where idobrt = (select idobrt from obrt2 where id = ?)"),
                    {idline})
               .toInt()
        > 1;
}

QString LineDeleteWarningText()
{
    return QStringLiteral("По данному товару после оприходования имеются другие операции (продажа,перемещение,списание) "
                          "и это может нарушить целостность учета.\rВсе равно удалить ?");
}

// Locks first and checks afterwards: a check made before the locks could be outdated by another
// session's sale before the delete runs.
Outcome DeleteLine(db::Session& s, double idline)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    // a refusal lets go of the locks at once
    db::Action locks(s);
    // This first read serves to find the batch to lock. The line is read again below, because it
    // may have changed or gone while the locks were awaited.
    if (const std::optional<LineCard> l = ReadLine(s, idline)) {
        LockLine(s, idline);
        LockBatch(s, l->idobrt);
    }
    const QString refusal = CheckLineDelete(s, idline);
    if (!refusal.isEmpty()) return Outcome::fail(refusal);
    const std::optional<LineCard> l = ReadLine(s, idline);
    // A line that has already gone counts as deleted: the result is success and nothing is
    // written.
    if (!l) return {};
    s.exec(QStringLiteral("delete from obrt2 where id = ?"), {idline});
    // Reached only after the delete; the refusals above leave without it. CommitBatch takes the
    // batch id from the copy read earlier, as the row no longer exists.
    locks.done();
    CommitBatch(s, l->idobrt);
    return {};
}

QString ReceiptLineWithoutWarehouseText()
{
    return QStringLiteral("Не выбран «Склад куда пришло [+]»\rЗапись оприходования без склада не может быть "
                          "сохранена: выберите склад, на который поступил товар.");
}

// Updates an existing line from the card. Date and text are checked before any lock is taken; the
// checks that depend on the stored data follow under the locks.
Outcome SaveLine(db::Session& s, const LineCard& l)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (!l.dat.isValid() || l.dat < common::MinEntryDate()) return Outcome::fail(QString(), QStringLiteral("dat"));
    db::CheckStorable(QStringLiteral("Примечание"), l.note);
    // a refusal lets go of the locks at once
    db::Action locks(s);
    // Line before batch, as in DeleteLine. Keeping one order prevents two sessions from each
    // holding the row the other waits for.
    LockLine(s, l.id);
    LockBatch(s, l.idobrt);
    // Rounded once, so that the checks and the update use the same number: 0.004 becomes 0 and is
    // refused for a receipt.
    const double kolvo = DRound(Decimals(2), l.kolvo);
    if (l.ttype == warehouse::Receipt) {
        // a receipt into no warehouse (the placeholder 0) would count as stock nowhere to be found
        if (l.idsklad == 0
            || s.scalar(QStringLiteral("select count(*) from sklad where id = ?"), {l.idsklad}).toInt() == 0)
            return Outcome::fail(ReceiptLineWithoutWarehouseText(), QStringLiteral("plusSkladChoose"));
        if (kolvo <= 0) return Outcome::fail(QStringLiteral("Количество должно быть больше 0"), QStringLiteral("kolvo"));
    }
    if (l.ttype == warehouse::Transfer) {
        // a transfer into no warehouse, or one that moves nothing anywhere
        if (l.idsklad == 0
            || s.scalar(QStringLiteral("select count(*) from sklad where id = ?"), {l.idsklad}).toInt() == 0)
            return Outcome::fail(QStringLiteral("Не выбран «Склад куда пришло [+]»"), QStringLiteral("plusSkladChoose"));
        // Only a full match of warehouse and person is refused. A transfer within one warehouse
        // from one person to another is valid.
        if (l.idsklad == l.idsklad2 && l.idmol == l.idmol2)
            return Outcome::fail(QStringLiteral("Склад и МОЛ прихода совпадают со складом и МОЛ выбытия"),
                                 QStringLiteral("plusSkladChoose"));
        // The person must have a row in kart; it may have been removed at another workplace since
        // the card was opened.
        if (s.scalar(QStringLiteral("select count(*) from kart where id = ?"), {l.idmol}).toInt() == 0)
            return Outcome::fail(QStringLiteral("МОЛ не найден в справочнике (удален на другом рабочем месте)"),
                                 QStringLiteral("plusMolChoose"));
    }
    if (l.ttype == warehouse::Receipt || l.ttype == warehouse::Transfer) {
        // what left the old warehouse must still have been there
        const std::optional<LineCard> old = ReadLine(s, l.id);
        if (old) {
            const double before = remainder(s, l.idobrt, old->idsklad, 0);
            // The line is taken out with its old quantity and put back with the new one if it
            // stays in its warehouse. With 10 received and 7 sold, a change to 8 gives -7 + 8 = 1
            // and passes; a change to 6 gives -1, and a move to another warehouse -7, both
            // refused.
            const double after =
                remainder(s, l.idobrt, old->idsklad, l.id) + (l.idsklad == old->idsklad ? kolvo : 0);
            // An edit that eases an existing shortage passes: at a remainder of -5, raising the
            // line from 2 to 4 gives -3, still negative but not lower.
            if (DRound(Decimals(2), after) < 0 && after < before) return Outcome::fail(negativeText(false));
        }
    }
    // The batch, the type and the operation of the line aren't written, so an edit can't turn a
    // receipt into another type or move it to another batch.
    s.exec(QStringLiteral("update obrt2 set note = ?, dokum = ?, dat = ?, kolvo = ?, idmol = ?, idsklad = ?, idmol2 = ?, "
                          "idsklad2 = ? where id = ?"),
           {l.note.trimmed().left(250), l.dokum.trimmed().left(50), l.dat, kolvo, l.idmol, l.idsklad, l.idmol2,
            l.idsklad2, l.id});
    locks.done();
    CommitBatch(s, l.idobrt);
    return {};
}

} // namespace operations
