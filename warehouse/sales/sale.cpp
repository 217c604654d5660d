/*
 * Keeps the database side of sales and returns: reads a sale, builds the line queries, allocates
 * quantity over batches, and adds, edits and deletes lines. Line routines share one path: refuse
 * in read-only mode or on bad input, open a db::Action, write the line, recount its batch with
 * RecountBatch, refresh the header through syncTotal, then mark the action done and commit.
 * Leaving before act.done() drops the whole change. A return is held as a sale line with negative
 * kolvo whose idprodaj is the id of the sold line, and the stock, total and returned-quantity sums
 * all depend on that sign.
 */
#include "sale.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "warehouse/catalogue/catalogue.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/payments.h"
#include "warehouse/operations/receipt.h"
#include "warehouse/operations/sale_documents.h"

#include <QSet>
#include <cmath>

namespace sales {

using common::Decimals;
using common::DRound;
using common::Kopecks;
using operations::ReadOnlyLevel;
using operations::ReadOnlyText;

namespace {

// Inclusive upper bound of CheckQuantity. The refusal text there spells the figure out, so both
// have to change together.
constexpr double kMaxQuantity = 1000000;

QString qty(double x)
{
    return common::FormatEdit(x);
}

// The tolerance absorbs binary noise: 0.1 + 0.2 differs from 0.3 by far less than 1e-9 and passes,
// while 1.005 is off by about 0.005 and is refused. NaN compares false here and would pass, so the
// callers rule it out first.
bool hasMoreThanTwoDecimals(double x)
{
    return std::fabs(DRound(Decimals(2), x) - x) > 1e-9;
}

// The batch row stays ours until the commit: a second workstation selling
// from the same batch waits here (or gets the busy message) and then sees
// what this one took.
void lockBatch(db::Session& s, double idobrt)
{
    // Setting the column to itself changes no data but takes the row's write lock. It has to run
    // inside the open action and before HeldQuantity is read, otherwise the figure read could be
    // stale by the time the line is inserted.
    s.exec(QStringLiteral("update obrt set idoper = idoper where id = ?"), {idobrt});
}

// Confirms that the operation still exists and has ttype 4, the type shared by sales and returns.
// It turns a document deleted elsewhere into a readable refusal instead of lines without a header.
Outcome saleExists(db::Session& s, double idoper)
{
    if (!s.scalar(QStringLiteral("select id from oper where id = ? and ttype = 4"), {idoper}).isValid())
        return Outcome::fail(QStringLiteral("Операция не найдена (удалена на другом рабочем месте)"));
    return {};
}

// summa of the operation from its lines, and the paid status that follows it;
// a line routine runs it before it commits, so that the header never
// disagrees with the lines it holds.
void syncTotal(db::Session& s, double idoper)
{
    s.exec(QStringLiteral("update oper set summa = ? where id = ?"),
           {ComputeSaleTotals(s, idoper).total.amount(), idoper});
    operations::SetOperPaid(s, idoper, false);
}

// Writes one outgoing line. The source warehouse and holder go into idsklad2 and idmol2, the
// columns HeldQuantity subtracts by for ttype 4, while idsklad and idmol stay 0. An idprodaj of 0
// marks a plain sale line; insertReturnLine has its own insert, which fills that column.
void insertLine(db::Session& s, double id, double idoper, const BatchSide& from, double kolvo, double cenap,
                double ndsp, const QDate& dat)
{
    s.exec(QStringLiteral("insert into obrt2 (id, idobrt, idoper, ttype, idsklad, idmol, idsklad2, idmol2, kolvo, "
                          "dat, cenap, ndsp, idprodaj, dokum, note) values (?, ?, ?, 4, 0, 0, ?, ?, ?, ?, ?, ?, 0, '', '')"),
           {id, from.idobrt, idoper, from.idsklad, from.idmol, kolvo, dat, cenap, ndsp});
}

QString heldText(double held)
{
    return QStringLiteral("Остаток партии на складе у МОЛ = %1. Количество не может его превышать.").arg(qty(held));
}

// The checks that goods, service and unreceived lines have in common. Quantity is left to the
// callers, since a service line has a fixed quantity of 1.
Outcome checkItem(const SaleItem& item)
{
    if (item.idtovar == 0) return Outcome::fail(QStringLiteral("Не выбран Товар"));
    return CheckPrice(item.cenar);
}

} // namespace

// Returns nullopt when no operation has this id. The directory tables are left-joined, so a sale
// without a buyer, seller, warehouse or payment kind is still read. Values are taken by position:
// a column added to the select anywhere but at its end shifts the indexes below.
std::optional<SaleHeader> ReadSale(db::Session& s, double idoper)
{
    db::Query q = s.exec(
        QStringLiteral("select o.ttype2, o.dat, o.idpost, p.name, o.prodavec, k.fio2, o.idsklad2, w.name, o.oplata, "
                       "pk.name, o.oplaceno, o.note, o.numdok, o.idprodaj, o.psc, o.nsc, o.dsc, o.pscf, o.nscf, o.dscf, "
                       "o.summa from oper o left join post p on p.id = o.idpost left join kart k on k.id = o.prodavec "
                       "left join sklad w on w.id = o.idsklad2 left join oplata pk on pk.id = o.oplata "
                       "where o.id = ?"),
        {idoper});
    if (!q.next()) return std::nullopt;
    SaleHeader h;
    h.id = idoper;
    h.ttype2 = int(db::Num(q.value(0)));
    h.dat = q.value(1).toDate();
    h.idpost = db::Num(q.value(2));
    h.postName = db::Text(q.value(3));
    h.prodavec = db::Num(q.value(4));
    h.prodavecName = db::Text(q.value(5)).toLower();
    h.idsklad2 = db::Num(q.value(6));
    h.skladName = db::Text(q.value(7));
    h.oplata = db::Num(q.value(8));
    h.oplataName = db::Text(q.value(9));
    h.oplaceno = int(db::Num(q.value(10)));
    h.note = db::Text(q.value(11));
    h.numdok = db::Text(q.value(12));
    h.idprodaj = db::Num(q.value(13));
    h.psc = int(db::Num(q.value(14)));
    h.nsc = db::Num(q.value(15));
    h.dsc = q.value(16).toDate();
    h.pscf = int(db::Num(q.value(17)));
    h.nscf = db::Num(q.value(18));
    h.dscf = q.value(19).toDate();
    h.summa = db::Num(q.value(20));
    return h;
}

double PriceWithVat(double cenap, double ndsp)
{
    return operations::SalePriceWithVat(cenap, ndsp);
}

// Adds up amounts worked out line by line. Lines of either kind count in lines, but goodsLines
// leaves out items with usl = 1, the services. The item table is left-joined, so a line whose item
// row is missing still counts, and counts as goods.
SaleTotals ComputeSaleTotals(db::Session& s, double idoper)
{
    SaleTotals t;
    db::Query q = s.exec(QStringLiteral("select l.kolvo, l.cenap, l.ndsp, coalesce(t.usl, 0) from obrt2 l "
                                        "join obrt b on b.id = l.idobrt left join tovar t on t.id = b.idtovar "
                                        "where l.idoper = ? and l.ttype = 4"),
                         {idoper});
    while (q.next()) {
        const operations::BatchAmounts a =
            operations::AmountsOf(db::Num(q.value(0)), db::Num(q.value(1)), db::Num(q.value(2)));
        t.cost += a.cost;
        t.vat += a.vat;
        t.total += a.total;
        ++t.lines;
        if (db::Num(q.value(3)) != 1) ++t.goodsLines;
    }
    return t;
}

// The id tie-breaker keeps a stable order, the order of entry, among lines that share a date,
// which is usual because saving the header gives its lines one date.
warehouse::Query SaleLinesQuery(double idoper)
{
    return {QStringLiteral(
                "select l.id, l.idobrt, l.kolvo, l.cenap, l.ndsp, l.idprodaj, l.dat, t.name, t.kod, t.kod5, t.edizm, "
                "coalesce(t.usl, 0) as usl, g.name as nameg, r.name as namer, b.cena, w.name as names, "
                "m.fam, m.im, m.ot, b.strana, b.ntd, l.idsklad2, l.idmol2 "
                "from obrt2 l join obrt b on b.id = l.idobrt left join tovar t on t.id = b.idtovar "
                "left join gruppat g on g.id = t.idgruppa left join razdel r on r.id = g.idrazdel "
                "left join sklad w on w.id = l.idsklad2 left join kart m on m.id = l.idmol2 "
                "where l.idoper = ? and l.ttype = 4 order by l.dat, l.id"),
            {idoper}};
}

// Works out what one holder has of a batch in one warehouse from the movements themselves. Types 1
// and 3 add through idsklad and idmol; types 2, 3 and 4 subtract through idsklad2 and idmol2, so a
// type 3 row takes from one side and gives to the other. Return lines are negative type 4 rows and
// put stock back: 10 in, 4 sold and 1 returned gives 10 - (4 - 1) = 7.
double HeldQuantity(db::Session& s, double idobrt, double idsklad, double idmol)
{
    return db::Num(s.scalar(
        QStringLiteral("select coalesce(sum(case when ttype in (1, 3) and idsklad = ? and idmol = ? then kolvo else 0 end), 0)"
                       " - coalesce(sum(case when ttype in (2, 3, 4) and idsklad2 = ? and idmol2 = ? then kolvo else 0 end), 0)"
                       " from obrt2 where idobrt = ?"),
        {idsklad, idmol, idsklad, idmol, idobrt}));
}

Outcome CheckQuantity(double kolvo)
{
    // Written as a negated comparison so that NaN is refused too; kolvo <= 0 would let it through.
    if (!(kolvo > 0)) return Outcome::fail(QStringLiteral("Количество должно быть больше 0"));
    if (kolvo > kMaxQuantity) return Outcome::fail(QStringLiteral("Количество не может превышать 1000000"));
    if (hasMoreThanTwoDecimals(kolvo))
        return Outcome::fail(QStringLiteral("В количестве допускается не более двух знаков после запятой"));
    return {};
}

// Zero is an accepted price. The finiteness test has to come before the decimals test, which
// cannot detect NaN.
Outcome CheckPrice(double cenap)
{
    if (!std::isfinite(cenap) || cenap < 0) return Outcome::fail(QStringLiteral("Цена не может быть отрицательной"));
    if (cenap >= 1e12) return Outcome::fail(QStringLiteral("Слишком большая цена"));
    if (hasMoreThanTwoDecimals(cenap))
        return Outcome::fail(QStringLiteral("В цене допускается не более двух знаков после запятой"));
    return {};
}

// Wraps a hand-picked batch into an allocation of one entry, so that it gets the same locking and
// stock check as an automatic one. The enough flag is set by hand because AddAllocatedLines
// refuses an allocation without it.
Outcome AddGoodsLine(db::Session& s, double idoper, const BatchSide& from, const SaleItem& item, double kolvo,
                     const QDate& dat, double* id)
{
    Allocation a;
    a.enough = true;
    a.lines.append({from, kolvo});
    QList<double> ids;
    const Outcome r = AddAllocatedLines(s, idoper, a, item, dat, &ids);
    if (r.ok && id && !ids.isEmpty()) *id = ids.first();
    return r;
}

// Takes greedily from the rows in the order given, so the caller's sorting decides which batches
// go first. Rows of 3, 0 and 5 with 4 asked for give lines of 3 and 1. It only plans: nothing is
// locked, and AddAllocatedLines checks the stock again before writing.
Allocation Allocate(const QList<RowStock>& rows, double kolvo)
{
    Allocation a;
    Kopecks available;
    // Negative rows are left out rather than netted off: rows of 5 and -2 make 5 available, which
    // matches what the second loop can really take.
    for (const RowStock& r : rows)
        if (Kopecks::of(r.oi).value > 0) available += Kopecks::of(r.oi);
    a.available = available.amount();
    Kopecks left = Kopecks::of(kolvo);
    // Too little stock, or a quantity of zero or less, returns with enough false and no lines. The
    // available figure is already filled in by then, ready for NotEnoughText.
    if (left > available || left.value <= 0) return a;
    a.enough = true;
    for (const RowStock& r : rows) {
        if (left.value <= 0) break;
        const Kopecks oi = Kopecks::of(r.oi);
        // a row that holds nothing (or owes) gives nothing
        if (oi.value <= 0) continue;
        const Kopecks take = oi >= left ? left : oi;
        a.lines.append({r.side, take.amount()});
        left -= take;
    }
    return a;
}

QString NotEnoughText(const QString& skladName, double available)
{
    return QStringLiteral("Количество для продажи превышает остатки на складе ") + skladName + QStringLiteral(" = ")
           + qty(available);
}

// Adds the allocated lines as a whole or not at all: one batch that falls short cancels the lines
// inserted before it. Input is checked before the action opens, and ids is filled only after the
// commit, so a refusal leaves the caller's list untouched.
Outcome AddAllocatedLines(db::Session& s, double idoper, const Allocation& a, const SaleItem& item, const QDate& dat,
                          QList<double>* ids)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (!a.enough || a.lines.isEmpty()) return Outcome::fail(QStringLiteral("Нечего добавить"));
    if (const Outcome c = checkItem(item); !c.ok) return c;
    for (const auto& [side, kolvo] : a.lines)
        if (const Outcome c = CheckQuantity(kolvo); !c.ok) return c;
    if (const Outcome c = saleExists(s, idoper); !c.ok) return c;
    db::Action act(s);
    QSet<double> batches;
    QList<double> made;
    for (const auto& [side, kolvo] : a.lines) {
        lockBatch(s, side.idobrt);
        // Read afresh for each entry, after the lock and after the earlier inserts. If two entries
        // draw 3 each from the same side holding 5, the second sees 2 and is refused.
        const double held = HeldQuantity(s, side.idobrt, side.idsklad, side.idmol);
        // Rounding the difference keeps floating-point noise from refusing a sale of the exact
        // remainder: 5 held and 5 asked gives 0 and passes.
        if (DRound(Decimals(2), held - kolvo) < 0) return Outcome::fail(heldText(held)); // act rolls back
        const double id = s.GenId(QStringLiteral("deti"));
        insertLine(s, id, idoper, side, kolvo, item.cenar, item.stnds, dat);
        made << id;
        batches.insert(side.idobrt);
    }
    // Collected in a set so that a batch used by several lines is recounted once, after the last
    // of its lines is in.
    for (double b : batches) warehouse::RecountBatch(s, b);
    syncTotal(s, idoper);
    act.done();
    s.CommitDocument();
    if (ids) *ids = made;
    return {};
}

// A service has no stock, yet each line must point to a batch row, because the line queries join
// obrt. It therefore hangs on a service card, with quantity 1, warehouse and holder 0, and no
// held-quantity check.
Outcome AddServiceLine(db::Session& s, double idoper, const SaleItem& service, const QDate& dat, double* id)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (const Outcome c = checkItem(service); !c.ok) return c;
    if (const Outcome c = saleExists(s, idoper); !c.ok) return c;
    db::Action act(s);
    // The card is an obrt row of the item with idoper = -1, and the lowest id wins if there are
    // several. One is created on first use, inside this action, so it disappears again if the line
    // fails.
    double card = db::Num(s.scalar(
        QStringLiteral("select first 1 id from obrt where idtovar = ? and idoper = -1 order by id"), {service.idtovar}));
    if (card == 0) card = catalogue::CreateServiceCard(s, service.idtovar);
    const double n = s.GenId(QStringLiteral("deti"));
    insertLine(s, n, idoper, BatchSide{card, 0, 0}, 1, service.cenar, service.stnds, dat);
    warehouse::RecountBatch(s, card);
    syncTotal(s, idoper);
    act.done();
    s.CommitDocument();
    if (id) *id = n;
    return {};
}

// Sells goods that have no receipt yet by making one on the spot: a receipt operation, a batch for
// exactly the quantity sold at cost 0, and the sale line drawn from that batch. All of it is one
// action, so no receipt is left behind without its sale line.
Outcome AddUnreceivedLine(db::Session& s, double idoper, const SaleItem& item, double kolvo, double idsklad,
                          const QDate& dat, double* id)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (const Outcome c = checkItem(item); !c.ok) return c;
    if (const Outcome c = CheckQuantity(kolvo); !c.ok) return c;
    if (const Outcome c = saleExists(s, idoper); !c.ok) return c;
    // Warehouse 0 means none and is accepted; any other id must still exist, since it is written
    // to the receipt, the batch and the line.
    if (idsklad != 0 && !s.scalar(QStringLiteral("select id from sklad where id = ?"), {idsklad}).isValid())
        return Outcome::fail(QStringLiteral("Склад не найден (удален на другом рабочем месте)"));
    db::Action act(s);
    const double receipt = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into oper (id, ttype, ttype2, oplata, idpost, prodavec, oplaceno, dat, idsklad, "
                          "idsklad2, oprix, summa) values (?, 1, 0, 0, 0, 0, 0, current_date, ?, 0, 0, 0)"),
           {receipt, idsklad});
    const double batch = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into obrt (id, ttype, idtovar, idoper, idpost, idsobstv, dat, dokum, kolvo, cena, "
                          "stnds, idsklad, idmol) values (?, 1, ?, ?, 0, 0, current_date, '', ?, 0, ?, ?, 0)"),
           {batch, item.idtovar, receipt, kolvo, item.stnds, idsklad});
    const double n = s.GenId(QStringLiteral("deti"));
    insertLine(s, n, idoper, BatchSide{batch, idsklad, 0}, kolvo, item.cenar, item.stnds, dat);
    warehouse::RecountBatch(s, batch);
    // Runs after the batch is inserted, because the receipt header was created with summa 0 before
    // it had any contents.
    operations::SyncReceiptHeader(s, receipt);
    syncTotal(s, idoper);
    act.done();
    s.CommitDocument();
    if (id) *id = n;
    return {};
}

// Lists lines that can be offered for return: kolvo > 0 keeps return lines out, and services are
// excluded. Filters left at 0, blank or off add no condition. The fixed text has no placeholders
// of its own, so c.params matches the question marks in order; a new placeholder in the fixed part
// would need its value placed ahead of them.
warehouse::Query SoldLinesQuery(const SoldFilter& f, const warehouse::GoodsFilter& goods)
{
    warehouse::Conditions c;
    warehouse::AddItemConditions(c, goods);
    if (f.periodOn) c.add(QStringLiteral("l.dat between ? and ?"), {f.from, f.to});
    if (f.prodavec != 0) c.add(QStringLiteral("o.prodavec = ?"), {f.prodavec});
    if (f.idoper != 0) c.add(QStringLiteral("l.idoper = ?"), {f.idoper});
    if (!f.code.trimmed().isEmpty()) c.add(QStringLiteral("t.kod2 like ?"), {db::LikeAnywhere(f.code)});
    return {QStringLiteral("select l.id, l.idoper, l.dat, l.kolvo, l.cenap, l.ndsp, t.name, t.kod, g.name as nameg, "
                           "p.name as namep, k.fio2, w.name as names from obrt2 l join oper o on o.id = l.idoper "
                           "join obrt b on b.id = l.idobrt join tovar t on t.id = b.idtovar "
                           "join gruppat g on g.id = t.idgruppa left join razdel r on r.id = g.idrazdel "
                           "left join post p on p.id = o.idpost left join kart k on k.id = o.prodavec "
                           "left join sklad w on w.id = l.idsklad2 "
                           "where l.ttype = 4 and l.kolvo > 0 and coalesce(t.usl, 0) <> 1")
                + c.sql() + QStringLiteral(" order by t.name2, t.id, g.name2, g.id, l.dat"),
            c.params};
}

// The returned quantity is the negated sum of the lines pointing at this one: returns of -2 and -1
// give 3. A return line itself yields nullopt because of kolvo > 0, so a return cannot be
// returned.
std::optional<SoldLine> ReadSoldLine(db::Session& s, double idline)
{
    db::Query q = s.exec(QStringLiteral("select l.id, l.idoper, o.idpost, o.prodavec, l.kolvo, "
                                        "(select coalesce(-sum(r.kolvo), 0) from obrt2 r where r.idprodaj = l.id "
                                        "and r.ttype = 4) from obrt2 l join oper o on o.id = l.idoper "
                                        "where l.id = ? and l.ttype = 4 and l.kolvo > 0"),
                         {idline});
    if (!q.next()) return std::nullopt;
    SoldLine l;
    l.id = db::Num(q.value(0));
    l.idoper = db::Num(q.value(1));
    l.idpost = db::Num(q.value(2));
    l.prodavec = db::Num(q.value(3));
    l.kolvo = db::Num(q.value(4));
    l.returned = db::Num(q.value(5));
    return l;
}

bool ReturnHasLine(db::Session& s, double idreturn, double idsaleLine)
{
    return s.scalar(QStringLiteral("select first 1 id from obrt2 where idoper = ? and idprodaj = ?"),
                    {idreturn, idsaleLine})
        .isValid();
}

namespace {
// The return line itself, inside the caller's action; the sold line is locked
// first, so two returns of it on two workstations never both pass the check.
Outcome insertReturnLine(db::Session& s, double idreturn, double idsaleLine, double kolvo, double* id)
{
    if (const Outcome c = CheckQuantity(kolvo); !c.ok) return c;
    s.exec(QStringLiteral("update obrt2 set idprodaj = idprodaj where id = ?"), {idsaleLine});
    const std::optional<SoldLine> sold = ReadSoldLine(s, idsaleLine);
    if (!sold) return Outcome::fail(QStringLiteral("Строка продажи не найдена (удалена на другом рабочем месте)"));
    if (ReturnHasLine(s, idreturn, idsaleLine))
        return Outcome::fail(QStringLiteral("Возврат данного товара уже есть в данной операции"));
    // With 5 sold and 3 returned, left is 2: returning 2 leaves 0 and passes, 2.01 gives -0.01 and
    // is refused. The clamp to 0 below affects the message alone.
    const double left = DRound(Decimals(2), sold->kolvo - sold->returned);
    if (DRound(Decimals(2), left - kolvo) < 0)
        return Outcome::fail(QStringLiteral("Продано %1, уже возвращено %2: вернуть можно не более %3")
                                 .arg(qty(sold->kolvo), qty(sold->returned), qty(std::max(0.0, left))));
    const double n = s.GenId(QStringLiteral("deti"));
    // Copies batch, warehouse, holder, price and VAT rate from the sold line, so the goods go back
    // where they came from at the price they were sold for. Only the quantity is negated, and
    // idprodaj receives the sold line's id, which is what ReadSoldLine sums by.
    s.exec(QStringLiteral("insert into obrt2 (id, idobrt, idoper, ttype, idsklad, idmol, idsklad2, idmol2, kolvo, "
                          "cenap, ndsp, idprodaj, dokum, note) select ?, idobrt, ?, 4, idsklad, idmol, idsklad2, idmol2, "
                          "?, cenap, ndsp, id, '', '' from obrt2 where id = ?"),
           {n, idreturn, -kolvo, idsaleLine});
    warehouse::RecountBatch(s, db::Num(s.scalar(QStringLiteral("select idobrt from obrt2 where id = ?"), {n})));
    if (id) *id = n;
    return {};
}
} // namespace

// Adds a sold line to an existing return. One return holds a given sold line at most once, so a
// second part of it has to go into another return.
Outcome AddReturnLine(db::Session& s, double idreturn, double idsaleLine, double kolvo, double* id)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (const Outcome c = saleExists(s, idreturn); !c.ok) return c;
    db::Action act(s);
    if (const Outcome r = insertReturnLine(s, idreturn, idsaleLine, kolvo, id); !r.ok) return r;
    syncTotal(s, idreturn);
    act.done();
    s.CommitDocument();
    return {};
}

// Creates a return together with its first line, so a refused line leaves no empty return behind.
// Buyer and seller come from the original sale. Note the two meanings of idprodaj: in oper it is
// the id of the sale operation, in obrt2 the id of the sold line.
Outcome CreateReturn(db::Session& s, double idsaleLine, double kolvo, double payKind, double* id)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    // This first read supplies the header fields. insertReturnLine reads the line again under its
    // lock, and that second reading decides how much may be returned.
    const std::optional<SoldLine> sold = ReadSoldLine(s, idsaleLine);
    if (!sold) return Outcome::fail(QStringLiteral("Строка продажи не найдена (удалена на другом рабочем месте)"));
    db::Action act(s);
    const double n = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into oper (id, ttype, ttype2, oplata, idpost, prodavec, oplaceno, dat, idsklad, "
                          "idsklad2, oprix, summa, idprodaj) values (?, 4, 1, ?, ?, ?, 0, current_date, 0, 0, 0, 0, ?)"),
           {n, payKind, sold->idpost, sold->prodavec, sold->idoper});
    if (const Outcome r = insertReturnLine(s, n, idsaleLine, kolvo, nullptr); !r.ok) return r;
    // Set only now because the warehouse is derived from the operation's lines, and before the
    // insert above there were none.
    s.exec(QStringLiteral("update oper set idsklad2 = ? where id = ?"), {PrevailingWarehouse(s, n), n});
    syncTotal(s, n);
    act.done();
    s.CommitDocument();
    if (id) *id = n;
    return {};
}

Outcome DeleteSaleLine(db::Session& s, double idline)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    db::Action act(s);
    db::Query q = s.exec(QStringLiteral("select idobrt, idoper from obrt2 where id = ?"), {idline});
    if (!q.next()) return {}; // gone already
    const double idobrt = db::Num(q.value(0)), idoper = db::Num(q.value(1));
    q.finish();
    // Takes the same row lock as insertReturnLine, so a return being made elsewhere either is
    // counted just below or finds the line gone.
    s.exec(QStringLiteral("update obrt2 set idprodaj = idprodaj where id = ?"), {idline});
    const double returned =
        db::Num(s.scalar(QStringLiteral("select coalesce(-sum(kolvo), 0) from obrt2 where idprodaj = ? and ttype = 4"),
                         {idline}));
    if (returned != 0)
        return Outcome::fail(QStringLiteral("По этой строке оформлен возврат (%1), удаление невозможно").arg(qty(returned)));
    s.exec(QStringLiteral("delete from obrt2 where id = ?"), {idline});
    warehouse::RecountBatch(s, idobrt);
    syncTotal(s, idoper);
    act.done();
    s.CommitDocument();
    return {};
}

// Changes price and VAT rate, and the quantity only when one is given; nullopt leaves kolvo as it
// is. The rate is a percentage from 0 to 100, both ends allowed, with at most two decimals.
Outcome EditSaleLine(db::Session& s, double idline, double cenap, double ndsp, std::optional<double> kolvo)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (const Outcome c = CheckPrice(cenap); !c.ok) return c;
    if (!std::isfinite(ndsp) || ndsp < 0 || ndsp > 100 || hasMoreThanTwoDecimals(ndsp))
        return Outcome::fail(QStringLiteral("Неверная ставка НДС"));
    if (kolvo)
        if (const Outcome c = CheckQuantity(*kolvo); !c.ok) return c;
    db::Action act(s);
    db::Query q = s.exec(QStringLiteral("select idobrt, idoper, kolvo from obrt2 where id = ?"), {idline});
    if (!q.next()) return Outcome::fail(QStringLiteral("Запись не найдена (удалена на другом рабочем месте)"));
    const double idobrt = db::Num(q.value(0)), idoper = db::Num(q.value(1));
    q.finish();
    if (kolvo) {
        const double returned = db::Num(s.scalar(
            QStringLiteral("select coalesce(-sum(kolvo), 0) from obrt2 where idprodaj = ? and ttype = 4"), {idline}));
        if (DRound(Decimals(2), *kolvo - returned) < 0)
            return Outcome::fail(
                QStringLiteral("По этой строке возвращено %1: количество не может быть меньше").arg(qty(returned)));
        s.exec(QStringLiteral("update obrt2 set cenap = ?, ndsp = ?, kolvo = ? where id = ?"),
               {cenap, ndsp, *kolvo, idline});
    } else {
        s.exec(QStringLiteral("update obrt2 set cenap = ?, ndsp = ? where id = ?"), {cenap, ndsp, idline});
    }
    warehouse::RecountBatch(s, idobrt);
    syncTotal(s, idoper);
    act.done();
    s.CommitDocument();
    return {};
}

// True when a goods line was taken from a warehouse other than idsklad. Services are skipped
// because their lines carry warehouse 0 and would always look foreign.
bool HasForeignWarehouse(db::Session& s, double idoper, double idsklad)
{
    return s.scalar(QStringLiteral("select first 1 l.id from obrt2 l join obrt b on b.id = l.idobrt "
                                   "join tovar t on t.id = b.idtovar where l.idoper = ? and coalesce(t.usl, 0) <> 1 "
                                   "and l.idsklad2 <> ?"),
                    {idoper, idsklad})
        .isValid();
}

double PrevailingWarehouse(db::Session& s, double idoper)
{
    return warehouse::FGetIdSklad2(s, 2, idoper);
}

// Draws the next invoice or VAT-invoice number and stamps it on the operation with today's date.
// Counter and header change in one action, so a failed draw does not use up a number. An operation
// that already has a number is given a new one, so callers decide whether drawing is due.
Outcome DrawNumber(db::Session& s, double idoper, Numbered which, double* number)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    const bool invoice = which == Numbered::Invoice;
    const QString counter = invoice ? QStringLiteral("numscet") : QStringLiteral("numscf");
    const QString flag = invoice ? QStringLiteral("psc") : QStringLiteral("pscf");
    const QString num = invoice ? QStringLiteral("nsc") : QStringLiteral("nscf");
    const QString date = invoice ? QStringLiteral("dsc") : QStringLiteral("dscf");
    // Two workstations drawing at once: the second waits for the first's
    // short commit below, is told of the conflict and draws again.
    for (int attempt = 0;; ++attempt) {
        try {
            db::Action act(s);
            if (const Outcome c = saleExists(s, idoper); !c.ok) return c;
            // The counter holds the next number to give out: 57 becomes 58 and the expression
            // returns 57. An empty counter is read as 1, so it becomes 2 and the first number is
            // 1.
            db::Query q = s.exec(QStringLiteral("update config2 set %1 = coalesce(%1, 1) + 1 returning %1 - 1")
                                     .arg(counter));
            const double n = q.next() ? std::floor(db::Num(q.value(0))) : 1;
            q.finish();
            s.exec(QStringLiteral("update oper set %1 = 1, %2 = ?, %3 = current_date where id = ?").arg(flag, num, date),
                   {n, idoper});
            act.done();
            s.CommitDocument();
            if (number) *number = n;
            return {};
        } catch (const db::Error& e) {
            // A conflict comes once the other draw committed: drawing again
            // then succeeds. A lock timeout means the counter is held for long
            // (the settings open on another workstation): that is said at once.
            if (!e.busy() || e.lockTimedOut() || attempt >= 4) throw;
        }
    }
}

// Writes inside the caller's action and does not commit. The total is recomputed from the lines
// rather than taken from the window, and the paid status is set after it. Note and document number
// are trimmed, then cut to 250 and 50 characters, and note2 is built from the note already cut.
// Invalid invoice dates are stored as null.
void WriteSaleHeader(db::Session& s, const SaleSave& h, bool dateLines)
{
    db::CheckStorable(QStringLiteral("Примечание"), h.note);
    db::CheckStorable(QStringLiteral("Документ"), h.numdok);
    const QString note = h.note.trimmed().left(250);
    s.exec(QStringLiteral("update oper set dat = ?, note = ?, note2 = ?, numdok = ?, idpost = ?, prodavec = ?, "
                          "idsklad2 = ?, oplata = ?, psc = ?, nsc = ?, dsc = ?, pscf = ?, nscf = ?, dscf = ?, summa = ? "
                          "where id = ?"),
           {h.dat, note, db::UpperTwin(note), h.numdok.trimmed().left(50), h.idpost, h.prodavec, h.idsklad2, h.oplata,
            h.psc, h.nsc, h.dsc.isValid() ? QVariant(h.dsc) : QVariant(), h.pscf, h.nscf,
            h.dscf.isValid() ? QVariant(h.dscf) : QVariant(), ComputeSaleTotals(s, h.id).total.amount(), h.id});
    operations::SetOperPaid(s, h.id, false);
    if (dateLines) s.exec(QStringLiteral("update obrt2 set dat = ? where idoper = ? and ttype = 4"), {h.dat, h.id});
}

// Saves the header and gives the operation's lines its date. A bad date is refused with the field
// name and no message text. Buyer 0 means none chosen and is accepted, while a buyer deleted
// meanwhile is refused before anything is written.
Outcome SaveSale(db::Session& s, const SaleSave& h)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (!h.dat.isValid() || h.dat < common::MinEntryDate()) return Outcome::fail({}, QStringLiteral("dat"));
    if (const Outcome c = saleExists(s, h.id); !c.ok) return c;
    if (h.idpost != 0 && !s.scalar(QStringLiteral("select id from post where id = ?"), {h.idpost}).isValid())
        return Outcome::fail(QStringLiteral("Покупатель не найден (удален на другом рабочем месте). Выберите другого."),
                             QStringLiteral("post"));
    db::Action act(s);
    WriteSaleHeader(s, h, true);
    act.done();
    s.PCommit();
    return {};
}

QString ReadWording(db::Session& s)
{
    return db::Text(s.scalar(QStringLiteral("select first 1 svyvod from config2")));
}

Outcome SaveWording(db::Session& s, const QString& text)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    db::CheckStorable(QStringLiteral("Формулировка"), text);
    s.exec(QStringLiteral("update config2 set svyvod = ?"), {text.trimmed()});
    s.PCommit();
    return {};
}

} // namespace sales
