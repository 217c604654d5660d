#include "queries.h"

#include "core/db/session.h"
#include "ledger.h"

#include <cmath>

namespace warehouse {

namespace {
// `itemTest`: the test on the operation's items as an EXISTS over its lines
// (the list); without it the caller joins the matching operations itself.
Conditions journalConditions(const JournalFilter& jf, const GoodsFilter& gf, bool itemTest = true)
{
    Conditions c;
    const TypeSel t = TypeOfPosition(jf.typePosition);
    c.add(QStringLiteral("o.ttype = ?"), {t.ttype});
    c.add(QStringLiteral("coalesce(o.ttype2, 0) = ?"), {t.ttype2});
    if (jf.id != 0) c.add(QStringLiteral("o.id = ?"), {std::trunc(jf.id)});
    if (!gf.counterparty.trimmed().isEmpty())
        c.add(QStringLiteral("p.name2 like ?"), {db::LikeAnywhere(gf.counterparty)});
    if (gf.idpost != 0) c.add(QStringLiteral("o.idpost = ?"), {gf.idpost});
    if (!jf.note.trimmed().isEmpty()) c.add(QStringLiteral("o.note2 like ?"), {db::LikeAnywhere(jf.note)});
    if (jf.paid == 1) c.add(QStringLiteral("o.oplaceno = 1"));
    if (jf.paid == 2) c.add(QStringLiteral("coalesce(o.oplaceno, 0) <> 1"));
    if (t.ttype == Receipt && jf.received == 1) c.add(QStringLiteral("coalesce(o.oprix, 0) <> 1"));
    if (t.ttype == Receipt && jf.received == 2) c.add(QStringLiteral("o.oprix = 1"));
    if (itemTest) AddOperationItemConditions(c, gf);
    if (jf.dateOn) c.add(QStringLiteral("o.dat between ? and ?"), {jf.dateFrom, jf.dateTo});
    if (jf.sumOn) c.add(QStringLiteral("o.summa between ? and ?"), {jf.sumFrom, jf.sumTo});
    if (jf.idsklad >= 0) {
        if (t.ttype == Receipt)
            c.add(QStringLiteral("o.idsklad = ?"), {jf.idsklad});
        else if (t.ttype == Transfer)
            c.add(QStringLiteral("(o.idsklad = ? or o.idsklad2 = ?)"), {jf.idsklad, jf.idsklad});
        else
            c.add(QStringLiteral("o.idsklad2 = ?"), {jf.idsklad});
    }
    return c;
}

// Left joins: an operation whose counterparty or warehouse row has gone is
// still listed, with an empty name.
const char* const kJournalJoins = " left join post p on p.id = o.idpost"
                                  " left join kart k on k.id = o.prodavec"
                                  " left join sklad s1 on s1.id = o.idsklad"
                                  " left join sklad s2 on s2.id = o.idsklad2"
                                  " where 1 = 1";

// The operations whose lines name an item that passes the goods filter, as
// a select of distinct `idoper`, led by the items themselves: those that hold
// the name filter's trigrams, or the picked item or group. Empty when the
// filter has none of these, so that only a walk of the catalogue could start it.
Query itemOperations(const GoodsFilter& gf)
{
    const NameLead lead = NameCandidates(gf.name);
    if (!lead.ok() && gf.idtovar == 0 && gf.idgruppa == 0) return {};
    Conditions items;
    AddItemConditions(items, gf);
    const bool needR = !gf.section.trimmed().isEmpty();
    const bool needG = needR || !gf.group.trimmed().isEmpty() || gf.idrazdel != 0;
    QString sql = QStringLiteral("select distinct l.idoper from ");
    sql += lead.ok() ? QStringLiteral("(") + lead.sql + QStringLiteral(") xn join tovar t on t.id = xn.idtovar")
                     : QStringLiteral("tovar t");
    if (needG) sql += QStringLiteral(" left join gruppat g on g.id = t.idgruppa");
    if (needR) sql += QStringLiteral(" left join razdel r on r.id = g.idrazdel");
    sql += QStringLiteral(" join obrt b on b.idtovar = t.id join obrt2 l on l.idobrt = b.id where 1 = 1") + items.sql();
    return {sql, lead.params + items.params};
}

// The journal's statement for the given columns. With an item filter that
// can lead, the matching operations are found from their items' lines and
// sorted, and the total comes with them; a walk of the journal testing each
// operation's lines read half a second of lines before the first page of a
// name filter was full on the large shop, and "Итого сумма" had to find the
// same operations from their items all the same.
Query journalQuery(const QString& columns, const JournalFilter& jf, const GoodsFilter& gf, bool withTotal = false)
{
    const Query ops = gf.hasItemConditions() ? itemOperations(gf) : Query();
    const bool led = !ops.sql.isEmpty();
    const Conditions c = journalConditions(jf, gf, !led);
    Query q;
    // Led by the items, every row is read and sorted before the first one
    // comes, so the total of them all comes with it at no cost: the same
    // operations need not be found a second time for "Итого сумма".
    q.sql = QStringLiteral("select ") + columns + (led && withTotal ? QStringLiteral(", sum(o.summa) over () as itogo") : QString())
            + (led ? QStringLiteral(" from (") + ops.sql + QStringLiteral(") xi join oper o on o.id = xi.idoper")
                   : QStringLiteral(" from oper o"))
            + QLatin1String(kJournalJoins) + c.sql() + QStringLiteral(" order by o.dat desc, o.id desc");
    q.params = ops.params + c.params;
    return q;
}
} // namespace

Query ZaprosOper(const JournalFilter& jf, const GoodsFilter& gf)
{
    return journalQuery(QStringLiteral("o.*, o.id as idoper, p.name as namep, k.fio2, "
                                       "(select first 1 op.name from oplata op where op.id = o.oplata) as opname, "
                                       "s1.name as names, s2.name as names2"),
                        jf, gf, true);
}

bool JournalCarriesTotal(const GoodsFilter& gf)
{
    return gf.hasItemConditions() && !itemOperations(gf).sql.isEmpty();
}

Query ZaprosOperIds(const JournalFilter& jf, const GoodsFilter& gf)
{
    return journalQuery(QStringLiteral("o.id as idoper"), jf, gf);
}

Query ZaprosOperTotal(const JournalFilter& jf, const GoodsFilter& gf)
{
    // The sum needs no names: a left join on a key neither adds nor drops an
    // operation, so only the counterparty joins, and only for its text filter.
    // The other lookups would cost four index reads per operation of the type.
    QString from = QStringLiteral(" from oper o");
    QVariantList params;
    // The test on the items: the list reads it per operation and stops at
    // its first page, the sum would read it for every operation of the type
    // (seconds on a large journal). Here the matching items lead: their
    // batches, their lines, and the operations of those lines, once each.
    if (gf.hasItemConditions()) {
        Conditions items;
        AddItemConditions(items, gf);
        const bool needR = !gf.section.trimmed().isEmpty();
        const bool needG = needR || !gf.group.trimmed().isEmpty() || gf.idrazdel != 0;
        const NameLead lead = NameCandidates(gf.name);
        from += QStringLiteral(" join (select distinct l.idoper from ")
                + (lead.ok() ? QStringLiteral("(") + lead.sql + QStringLiteral(") xn join tovar t on t.id = xn.idtovar")
                             : QStringLiteral("tovar t"));
        params << lead.params;
        if (needG) from += QStringLiteral(" left join gruppat g on g.id = t.idgruppa");
        if (needR) from += QStringLiteral(" left join razdel r on r.id = g.idrazdel");
        // left joins fix that order: with inner ones the engine, not knowing
        // how much a bound LIKE lets through, starts from all the lines. An
        // item without batches or lines gives a null idoper, which joins nothing.
        from += QStringLiteral(" left join obrt b on b.idtovar = t.id left join obrt2 l on l.idobrt = b.id where 1 = 1")
                + items.sql() + QStringLiteral(") xi on xi.idoper = o.id");
        params << items.params;
    }
    if (!gf.counterparty.trimmed().isEmpty()) from += QStringLiteral(" left join post p on p.id = o.idpost");
    const Conditions c = journalConditions(jf, gf, false);
    return {QStringLiteral("select coalesce(sum(o.summa), 0)") + from + QStringLiteral(" where 1 = 1") + c.sql(),
            params + c.params};
}

Query ZaprosObrt(const CardsFilter& cf, const GoodsFilter& gf)
{
    // Two steps. The inner select picks and orders the batches, joining only
    // what its conditions and its order name; the outer one joins the names
    // for the rows the grid fetches. The engine sorts whole rows, so sorting
    // the batches with every name attached (and looking the names up for all
    // of them first) cost three times as much on a shop of 200,000 batches.
    // The outer joins are left joins so that the ordered batches stay the
    // leading stream and their order is the list's; each of them finds its
    // row, since the inner select joined the same keys.
    Conditions c;
    AddItemConditions(c, gf);
    if (gf.idpost != 0) c.add(QStringLiteral("b.idpost = ?"), {gf.idpost});
    if (!gf.counterparty.trimmed().isEmpty())
        c.add(QStringLiteral("p.name2 like ?"), {db::LikeAnywhere(gf.counterparty)});
    if (!gf.ownership.trimmed().isEmpty())
        c.add(QStringLiteral("so.name2 like ?"), {db::LikeAnywhere(gf.ownership)});

    // The line tests (a write-off or transfer in the period, the person, the
    // warehouse) are joins with the batches that have such lines, found once
    // through the index of the column. As EXISTS per batch the engine read,
    // for every batch, all lines of that warehouse or period beside the
    // batch's own: minutes on a large ledger.
    QString lineJoins;
    QVariantList lineParams;
    int lineTests = 0;
    auto linesOf = [&](const QString& where, const QVariantList& values) {
        const QString alias = QStringLiteral("x%1").arg(++lineTests);
        lineJoins += QStringLiteral(" join (select distinct l.idobrt from obrt2 l where %1) %2 on %2.idobrt = b.id")
                         .arg(where, alias);
        lineParams << values;
    };
    if (gf.dateOn) {
        switch (gf.dateKind) {
        case DateRangeKind::Receipt: c.add(QStringLiteral("b.dat between ? and ?"), {gf.dateFrom, gf.dateTo}); break;
        case DateRangeKind::WriteOff:
            linesOf(QStringLiteral("l.ttype = 2 and l.dat between ? and ?"), {gf.dateFrom, gf.dateTo});
            break;
        case DateRangeKind::Transfer:
            linesOf(QStringLiteral("l.ttype = 3 and l.dat between ? and ?"), {gf.dateFrom, gf.dateTo});
            break;
        }
    }
    if (cf.nonZeroOnly) c.add(QStringLiteral("b.oi <> 0"));
    if (cf.idmol >= 0) linesOf(QStringLiteral("l.idmol2 = ? or l.idmol = ?"), {cf.idmol, cf.idmol});
    if (cf.idsklad >= 0) linesOf(QStringLiteral("l.idsklad2 = ? or l.idsklad = ?"), {cf.idsklad, cf.idsklad});

    QString order;
    switch (cf.order) {
    case CardsOrder::ByDate: order = QStringLiteral("b.dat, b.id"); break;
    // the batch keeps its item's and group's name2 for these two (see the schema)
    case CardsOrder::ByName: order = QStringLiteral("b.tname2, b.id"); break;
    case CardsOrder::ByGroupName: order = QStringLiteral("b.gname2, b.tname2, b.id"); break;
    case CardsOrder::ByDateDesc: order = QStringLiteral("b.dat desc, b.id desc"); break;
    }

    // the inner select joins a directory only when a condition or the order
    // names it (the group g, its section r, the supplier p, the ownership so)
    const bool needR = !gf.section.trimmed().isEmpty();
    const bool needG = needR || !gf.group.trimmed().isEmpty() || gf.idrazdel != 0;
    // Without a filter on the lines the batches drive the list and the item
    // comes second (an outer join keeps that order): with real index
    // statistics the engine would otherwise start from the whole catalogue and
    // sort, where the date index gives the first page at once. Every batch
    // names an item (row 0 at least). With a filter on the lines, the matching
    // lines drive it.
    // With a name filter that has trigrams, the batches of the items holding
    // them lead and are sorted (a few thousand at most), instead of reading
    // every batch in order to test its item's name.
    const NameLead lead = NameCandidates(gf.name);
    QString inner = QStringLiteral("select b.id as idsel from ");
    if (lead.ok())
        inner += QStringLiteral("(") + lead.sql
                 + QStringLiteral(") xn join obrt b on b.idtovar = xn.idtovar join tovar t on t.id = b.idtovar");
    else
        inner += QStringLiteral("obrt b ") + (lineJoins.isEmpty() ? QStringLiteral("left join") : QStringLiteral("join"))
                 + QStringLiteral(" tovar t on t.id = b.idtovar");
    inner += lineJoins;
    if (needG) inner += QStringLiteral(" left join gruppat g on g.id = t.idgruppa");
    if (needR) inner += QStringLiteral(" left join razdel r on r.id = g.idrazdel");
    if (!gf.counterparty.trimmed().isEmpty()) inner += QStringLiteral(" left join post p on p.id = b.idpost");
    if (!gf.ownership.trimmed().isEmpty()) inner += QStringLiteral(" left join sobstv so on so.id = b.idsobstv");
    inner += QStringLiteral(" where coalesce(t.usl, 0) <> 1") + c.sql() + QStringLiteral(" order by ") + order;

    Query q;
    q.sql = QStringLiteral("select b.*, p.name as namep, g.name as nameg, t.name as namet, t.cenar as cenareal,"
                           " t.kod as kodt, t.kod5 as kodt5, r.name as namer, so.name as nameso,"
                           " s1.name as names, s2.name as names2,"
                           " trim(m.fam) || ' ' || trim(m.im) || ' ' || trim(m.ot) as namem2"
                           " from (")
            + inner
            + QStringLiteral(") sel"
                             " left join obrt b on b.id = sel.idsel"
                             " left join tovar t on t.id = b.idtovar"
                             " left join post p on p.id = b.idpost"
                             " left join gruppat g on g.id = t.idgruppa"
                             " left join razdel r on r.id = g.idrazdel"
                             " left join sobstv so on so.id = b.idsobstv"
                             " left join sklad s1 on s1.id = b.idsklad1"
                             " left join sklad s2 on s2.id = b.idsklad2"
                             " left join kart m on m.id = b.idmol2");
    q.params = lead.params + lineParams + c.params;
    return q;
}

Query ZaorosFOi(double idobrt)
{
    return {QStringLiteral("select f.*, s.name as names from foi f join sklad s on s.id = f.idsklad "
                           "where f.idobrt = ? order by f.plus desc, f.oi desc"),
            {idobrt}};
}

} // namespace warehouse
