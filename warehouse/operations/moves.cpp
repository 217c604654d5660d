/*
 * Stores write-offs and transfers as obrt2 lines under an oper header, and works out each
 * remainder by summing those lines: idsklad and idmol name the side that gains, idsklad2 and
 * idmol2 the side that loses. Lines come from AddMoveLine, one at a time, or from ChangeMol, in
 * bulk, and SaveMove then stamps them with the number and date and lets WriteMoveHeader total
 * them. The functions returning an Outcome test the read-only level before they write;
 * WriteMoveHeader does not and relies on its caller. Deleting, changing the person and saving end
 * by recomputing balances through the ledger, while AddMoveLine leaves that to a later step.
 */
#include "moves.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "batch.h"
#include "warehouse/ledger/ledger.h"

namespace operations {

using common::Decimals;
using common::DRound;
using common::Kopecks;

// An unknown id gives nullopt. The partner is left joined, so an operation without one is still
// found and only its postName stays empty.
std::optional<MoveHeader> ReadMove(db::Session& s, double idoper)
{
    db::Query q = s.exec(QStringLiteral("select o.id, o.ttype, o.dat, o.numdok, o.note, o.idsklad, o.idsklad2, o.idpost, "
                                        "o.summa, p.name from oper o left join post p on p.id = o.idpost where o.id = ?"),
                         {idoper});
    if (!q.next()) return std::nullopt;
    MoveHeader h;
    h.id = db::Num(q.value(0));
    h.ttype = int(db::Num(q.value(1)));
    h.dat = q.value(2).toDate();
    h.numdok = db::Text(q.value(3));
    h.note = db::Text(q.value(4));
    h.idsklad = db::Num(q.value(5));
    h.idsklad2 = db::Num(q.value(6));
    h.idpost = db::Num(q.value(7));
    h.summa = db::Num(q.value(8));
    h.postName = db::Text(q.value(9));
    // The row is fully copied by now, so the query is closed before the name lookups use the same
    // session.
    q.finish();
    // no warehouse chosen shows as nothing chosen
    h.skladName = h.idsklad != 0 ? warehouse::FGetNameSklad(s, h.idsklad) : QString();
    h.sklad2Name = h.idsklad2 != 0 ? warehouse::FGetNameSklad(s, h.idsklad2) : QString();
    return h;
}

QString MoveTypeCaption(int ttype)
{
    if (ttype == warehouse::WriteOff) return QStringLiteral("Списание");
    if (ttype == warehouse::Transfer) return QStringLiteral("Перемещение");
    return QStringLiteral("???");
}

// Only returns the text and its parameter for the grid to run. A line needs its batch and item to
// appear; the remaining directories are left joined, so a deleted group, warehouse or person
// leaves blanks instead of hiding the line. The id in the ordering settles lines of the same date.
warehouse::Query MoveLinesQuery(double idoper)
{
    return {QStringLiteral("select l.id, l.idobrt, l.ttype, l.dat, l.kolvo, l.note, l.idsklad, l.idsklad2, l.idmol, "
                           "l.idmol2, b.cena, b.stnds, t.name as namet, t.kod as kodt, t.kod5 as kodt5, t.edizm, "
                           "t.usl, g.name as nameg, r.name as namer, so.name as namesobstv, "
                           "k1.name as names, k2.name as names2, m1.fam as fam1, m1.im as im1, m1.ot as ot1, "
                           "m2.fam as fam2, m2.im as im2, m2.ot as ot2 "
                           "from obrt2 l join obrt b on b.id = l.idobrt join tovar t on t.id = b.idtovar "
                           "left join gruppat g on g.id = t.idgruppa left join razdel r on r.id = g.idrazdel "
                           "left join sobstv so on so.id = b.idsobstv "
                           "left join sklad k1 on k1.id = l.idsklad left join sklad k2 on k2.id = l.idsklad2 "
                           "left join kart m1 on m1.id = l.idmol left join kart m2 on m2.id = l.idmol2 "
                           "where l.idoper = ? order by l.dat, l.id"),
            {idoper}};
}

// Counts obrt2 alone, without the joins of MoveLinesQuery, so a line whose batch or item is
// missing is counted here though the grid does not list it.
int MoveLineCount(db::Session& s, double idoper)
{
    return s.scalar(QStringLiteral("select count(*) from obrt2 where idoper = ?"), {idoper}).toInt();
}

// Summing whole kopecks as bigint keeps binary fractions out of the total. Two lines of 1.2 at
// 1.12 are 1.344 each, so 134 + 134 = 268 kopecks, whereas rounding their sum of 2.688 would give
// 269. An operation without lines gives 0.
Kopecks MoveSum(db::Session& s, double idoper)
{
    // each line rounded to kopecks, then added exactly
    return Kopecks{s.scalar(QStringLiteral("select coalesce(sum(cast(round(l.kolvo * b.cena * 100, 0) as bigint)), 0) "
                                           "from obrt2 l join obrt b on b.id = l.idobrt where l.idoper = ?"),
                            {idoper})
                       .toLongLong()};
}

// Type 3 stands in both sums because a transfer adds on its idsklad side and subtracts on its
// idsklad2 side. With 10 received, 4 transferred out and 1 sold, the pair holds 5. Lines of every
// date count, and a batch without lines gives 0. The result is current only while the batch is
// locked, so lock before calling when a decision depends on it.
double PairRemainder(db::Session& s, double idobrt, double idsklad, double idmol)
{
    return db::Num(s.scalar(
        QStringLiteral("select coalesce(sum(case when ttype in (1, 3) and idsklad = ? and idmol = ? then kolvo else 0 end)"
                       " - sum(case when ttype in (2, 3, 4) and idsklad2 = ? and idmol2 = ? then kolvo else 0 end), 0) "
                       "from obrt2 where idobrt = ?"),
        {idsklad, idmol, idsklad, idmol, idobrt}));
}

namespace {

// An invalid date becomes a null that still carries the date type, so the parameter is bound as a
// date.
QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// A table name cannot be a bound parameter, so it is put into the text itself; pass only names
// fixed in the code, as the callers here do.
bool exists(db::Session& s, const char* table, double id)
{
    return s.scalar(QStringLiteral("select count(*) from %1 where id = ?").arg(QLatin1String(table)), {id}).toInt() > 0;
}

// What the batch holds in a warehouse over every person.
double warehouseRemainder(db::Session& s, double idobrt, double idsklad, double skipLine = 0)
{
    return db::Num(s.scalar(QStringLiteral("select coalesce(sum(case when ttype in (1, 3) and idsklad = ? then kolvo "
                                           "else 0 end) - sum(case when ttype in (2, 3, 4) and idsklad2 = ? then kolvo "
                                           "else 0 end), 0) from obrt2 where idobrt = ? and id <> ?"),
                            {idsklad, idsklad, idobrt, skipLine}));
}


QString deletedText(const QString& what)
{
    return what + QStringLiteral(" не найден в справочнике (удален на другом рабочем месте)");
}

// Empty when the person is not found, and the refusal in AddMoveLine then leaves the person out of
// its text.
QString personName(db::Session& s, double idmol)
{
    db::Query q = s.exec(QStringLiteral("select fam, im, ot from kart where id = ?"), {idmol});
    return q.next() ? ShortFio(db::Text(q.value(0)), db::Text(q.value(1)), db::Text(q.value(2))) : QString();
}

} // namespace

QString SameWarehouseText()
{
    return QStringLiteral("Склад прихода совпадает со складом выбытия\rПеремещение внутри склада возможно только "
                          "кнопкой «Смена МОЛ»");
}

QString NoReceivingWarehouseText()
{
    return QStringLiteral("Не выбран «Склад [+]»\rВыберите склад прихода перемещения");
}

// The checks that need no lock come first, so that the batch is held only for reading the
// remainder and inserting. On success the new id goes to the optional pointer; on refusal the
// pointer is untouched.
Outcome AddMoveLine(db::Session& s, const NewMoveLine& l, double* id)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (l.ttype != warehouse::WriteOff && l.ttype != warehouse::Transfer)
        return Outcome::fail(QStringLiteral("НЕИЗВЕСТНЫЙ КОД ОПЕРАЦИИ "));
    if (!l.dat.isValid() || l.dat < common::MinEntryDate()) return Outcome::fail(QString(), QStringLiteral("dat"));
    // Rounding comes before the test, so 0.004 becomes 0 and is refused, and the quantity compared
    // below is exactly the one stored.
    const double kolvo = DRound(Decimals(2), l.kolvo);
    if (!(kolvo > 0)) return Outcome::fail(QStringLiteral("Количество должно быть больше 0"), QStringLiteral("kolvo"));
    if (l.ttype == warehouse::Transfer) {
        if (l.idsklad == 0) return Outcome::fail(NoReceivingWarehouseText(), QStringLiteral("skladChoose"));
        if (l.idsklad == l.idsklad2) return Outcome::fail(SameWarehouseText(), QStringLiteral("skladChoose"));
        if (!exists(s, "sklad", l.idsklad)) return Outcome::fail(deletedText(QStringLiteral("Склад [+]")));
    }
    if (l.idsklad2 == 0 || !exists(s, "sklad", l.idsklad2))
        return Outcome::fail(deletedText(QStringLiteral("Склад, с которого списывается товар,")));
    if (!exists(s, "kart", l.idmol2)) return Outcome::fail(deletedText(QStringLiteral("МОЛ")));
    // a refusal lets go of the lock at once
    db::Action lock(s);
    // The lock has to precede both remainder reads; taken later, another workstation could use up
    // the same goods between the reading and the insert.
    LockBatch(s, l.idobrt);
    const double pair = DRound(Decimals(2), PairRemainder(s, l.idobrt, l.idsklad2, l.idmol2));
    const double house = DRound(Decimals(2), warehouseRemainder(s, l.idobrt, l.idsklad2));
    // The smaller figure decides. If the person's lines show 5 but the warehouse as a whole holds
    // only 3, because other persons' rows are negative, 4 is refused and the message names 3. Both
    // are rounded to 2 decimals first so that summing noise cannot refuse an exact remainder.
    const double held = qMin(pair, house);
    if (kolvo > held) {
        const QString who = personName(s, l.idmol2);
        return Outcome::fail(QStringLiteral("Количество %1 превышает остаток партии на складе %2%3: остаток = %4")
                                 .arg(common::FormatEdit(kolvo), warehouse::FGetNameSklad(s, l.idsklad2),
                                      who.isEmpty() ? QString() : QStringLiteral(", МОЛ ") + who,
                                      common::FormatEdit(qMax(held, 0.0))),
                             QStringLiteral("kolvo"));
    }
    const double n = s.GenId(QStringLiteral("deti"));
    // The receiving person is stored as 0, so until one is set a transferred quantity belongs to
    // the warehouse but to no person. A write-off gets warehouse 0 on the receiving side whatever
    // the caller passed.
    s.exec(QStringLiteral("insert into obrt2 (id, idobrt, idoper, ttype, idsklad, idmol, idsklad2, idmol2, kolvo, dat, "
                          "dokum) values (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
           {n, l.idobrt, l.idoper, l.ttype, l.ttype == warehouse::Transfer ? l.idsklad : 0.0, l.idsklad2, l.idmol2, kolvo,
            dateOrNull(l.dat), l.dokum.trimmed().left(50)});
    lock.done();
    if (id) *id = n;
    return {};
}

// A line that is already gone counts as deleted and gives success. Only a transfer needs the
// remainder check, since removing a write-off gives goods back.
Outcome DeleteMoveLine(db::Session& s, double idline)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    db::Query q = s.exec(QStringLiteral("select idobrt, ttype, idsklad, kolvo from obrt2 where id = ?"), {idline});
    if (!q.next()) return {};
    const double idobrt = db::Num(q.value(0));
    const int ttype = int(db::Num(q.value(1)));
    const double idsklad = db::Num(q.value(2));
    q.finish();
    // a refusal lets go of the locks at once
    db::Action locks(s);
    LockLine(s, idline);
    LockBatch(s, idobrt);
    if (ttype == warehouse::Transfer) {
        // what it brought into its warehouse must still be there
        const double after = warehouseRemainder(s, idobrt, idsklad, idline);
        // Both conditions are needed. If 5 came in by transfer and 3 were sold, removing the
        // transfer leaves -3 and is refused. A line made by ChangeMol has the same warehouse on
        // both sides, so removing it changes nothing there and it may go even if the remainder is
        // already negative.
        if (DRound(Decimals(2), after) < 0 && after < warehouseRemainder(s, idobrt, idsklad))
            return Outcome::fail(QStringLiteral("Удаление невозможно: перемещенный товар уже ушел со склада %1 "
                                                "(продажа, перемещение, списание),\rостаток товара на складе стал бы "
                                                "отрицательным.")
                                     .arg(warehouse::FGetNameSklad(s, idsklad)));
    }
    s.exec(QStringLiteral("delete from obrt2 where id = ?"), {idline});
    locks.done();
    warehouse::SetOi(s, idobrt);
    return {};
}

// Works on everything the first person holds, in all batches and warehouses, not just on the lines
// of this operation. The counter is zeroed first so that each refusal reports 0 lines.
Outcome ChangeMol(db::Session& s, double idoper, double from, double to, const QDate& dat, int* lines)
{
    if (lines) *lines = 0;
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (!dat.isValid() || dat < common::MinEntryDate()) return Outcome::fail(QString(), QStringLiteral("dat"));
    if (from == to) return {};
    if (!exists(s, "kart", from) || !exists(s, "kart", to)) return Outcome::fail(deletedText(QStringLiteral("МОЛ")));
    // every batch the first person ever touched is locked before its
    // quantities are read, so that nothing is taken from them meanwhile
    s.exec(QStringLiteral("update obrt b set b.oi = b.oi where exists (select 1 from obrt2 l where l.idobrt = b.id "
                          "and (l.idmol = ? or l.idmol2 = ?))"),
           {from, from});
    const QString numdok = db::Text(s.scalar(QStringLiteral("select numdok from oper where id = ?"), {idoper}));
    // The union lists gains as positive and losses as negative, and grouping nets them per batch
    // and warehouse: +10 and -4 make one line of 6. Nets of zero or less are skipped, as are
    // warehouse 0 and warehouses missing from the directory. Both sides of the new line get the
    // same warehouse, so only the person changes. The parameters follow the question marks: the
    // new person precedes the old one, and the old one is repeated for the two halves of the
    // union.
    db::Query ins = s.exec(
        QStringLiteral("insert into obrt2 (id, idobrt, idoper, ttype, idsklad, idmol, idsklad2, idmol2, kolvo, dat, dokum) "
                       "select gen_id(deti, 1), h.idobrt, ?, 3, h.idsklad, ?, h.idsklad, ?, h.q, ?, ? "
                       "from (select x.idobrt, x.idsklad, sum(x.q) as q from ("
                       " select l.idobrt, l.idsklad, l.kolvo as q from obrt2 l where l.idmol = ? and l.ttype in (1, 3)"
                       " union all"
                       " select l.idobrt, l.idsklad2, -l.kolvo from obrt2 l where l.idmol2 = ? and l.ttype in (2, 3, 4)"
                       ") x join sklad k on k.id = x.idsklad where x.idsklad <> 0 "
                       "group by x.idobrt, x.idsklad having sum(x.q) > 0) h"),
        {idoper, to, from, dat, numdok.left(50), from, from});
    // The count is taken before finish() releases the statement.
    const int made = ins.numRowsAffected();
    ins.finish();
    if (lines) *lines = made;
    warehouse::SetOiOfOperation(s, idoper);
    return {};
}

// The inner select stops at the first differing line, so the outer count is 0 or 1. A null
// warehouse does not compare as different, and an item whose usl is null is treated as goods.
bool HasForeignMoveWarehouse(db::Session& s, double idoper, int ttype, double idsklad, double idsklad2)
{
    // services have no warehouse
    QString sql = QStringLiteral("select count(*) from (select first 1 1 as x from obrt2 l join obrt b on b.id = l.idobrt "
                                 "join tovar t on t.id = b.idtovar where l.idoper = ? and coalesce(t.usl, 0) <> 1 "
                                 "and (l.idsklad2 <> ?");
    // The second parameter is added only together with its condition, which keeps values and
    // question marks in step. The two brackets appended last close the condition group and the
    // inner select.
    QVariantList p{idoper, idsklad2};
    if (ttype == warehouse::Transfer) {
        sql += QStringLiteral(" or l.idsklad <> ?");
        p << idsklad;
    }
    sql += QStringLiteral("))");
    return s.scalar(sql, p).toInt() > 0;
}

// Must run after the lines have their final quantities, because the total is read from them here.
// A write-off gets receiving warehouse 0 even if one was passed in.
void WriteMoveHeader(db::Session& s, const MoveSave& m)
{
    db::CheckStorable(QStringLiteral("Документ"), m.numdok);
    db::CheckStorable(QStringLiteral("Примечание"), m.note);
    const QString note = m.note.trimmed().left(250);
    // SaveMove has already refused an invalid date, so today's date serves only callers that come
    // here directly.
    const QDate dat = m.dat.isValid() ? m.dat : QDate::currentDate();
    // the sum is taken from the lines by the statement that writes it, so
    // that lines another workstation committed meanwhile are in it
    s.exec(QStringLiteral("update oper o set note = ?, note2 = ?, numdok = ?, dat = ?, idsklad = ?, idsklad2 = ?, "
                          "summa = (select coalesce(sum(round(l.kolvo * b.cena, 2)), 0) from obrt2 l "
                          "join obrt b on b.id = l.idobrt where l.idoper = o.id), idpost = ? where o.id = ?"),
           {note, db::UpperTwin(note), m.numdok.trimmed().left(50), dat,
            m.ttype == warehouse::Transfer ? m.idsklad : 0.0, m.idsklad2, m.idpost, m.id});
}

// A transfer may be saved with no receiving warehouse chosen; only the same warehouse on both
// sides is refused.
Outcome SaveMove(db::Session& s, const MoveSave& m)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (!m.dat.isValid() || m.dat < common::MinEntryDate()) return Outcome::fail(QString(), QStringLiteral("dat"));
    if (m.ttype == warehouse::Transfer && m.idsklad != 0 && m.idsklad == m.idsklad2)
        return Outcome::fail(SameWarehouseText(), QStringLiteral("skladChoose"));
    // nothing is written when any of it cannot be stored
    db::CheckStorable(QStringLiteral("Документ"), m.numdok);
    db::CheckStorable(QStringLiteral("Примечание"), m.note);
    s.exec(QStringLiteral("update obrt2 set dokum = ?, dat = ? where idoper = ?"),
           {m.numdok.trimmed().left(50), m.dat, m.id});
    WriteMoveHeader(s, m);
    // the lines changed (their date): their balances follow, in the same commit
    warehouse::SetOiOfOperation(s, m.id);
    return {};
}

} // namespace operations
