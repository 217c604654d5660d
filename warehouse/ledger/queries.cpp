#include "queries.h"

#include "core/db/session.h"
#include "ledger.h"

#include <cmath>

namespace warehouse {

namespace {
Conditions journalConditions(const JournalFilter& jf, const GoodsFilter& gf)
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
    AddOperationItemConditions(c, gf);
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
const char* const kJournalFrom = " from oper o"
                                 " left join post p on p.id = o.idpost"
                                 " left join kart k on k.id = o.prodavec"
                                 " left join sklad s1 on s1.id = o.idsklad"
                                 " left join sklad s2 on s2.id = o.idsklad2"
                                 " where 1 = 1";
} // namespace

Query ZaprosOper(const JournalFilter& jf, const GoodsFilter& gf)
{
    const Conditions c = journalConditions(jf, gf);
    Query q;
    q.sql = QStringLiteral("select o.*, o.id as idoper, p.name as namep, k.fio2, "
                           "(select first 1 op.name from oplata op where op.id = o.oplata) as opname, "
                           "s1.name as names, s2.name as names2")
            + QLatin1String(kJournalFrom) + c.sql() + QStringLiteral(" order by o.dat desc, o.id desc");
    q.params = c.params;
    return q;
}

Query ZaprosOperTotal(const JournalFilter& jf, const GoodsFilter& gf)
{
    const Conditions c = journalConditions(jf, gf);
    return {QStringLiteral("select coalesce(sum(o.summa), 0)") + QLatin1String(kJournalFrom) + c.sql(), c.params};
}

Query ZaprosObrt(const CardsFilter& cf, const GoodsFilter& gf)
{
    Conditions c;
    AddItemConditions(c, gf);
    if (gf.idpost != 0) c.add(QStringLiteral("b.idpost = ?"), {gf.idpost});
    if (!gf.counterparty.trimmed().isEmpty())
        c.add(QStringLiteral("p.name2 like ?"), {db::LikeAnywhere(gf.counterparty)});
    if (!gf.ownership.trimmed().isEmpty())
        c.add(QStringLiteral("so.name2 like ?"), {db::LikeAnywhere(gf.ownership)});
    if (gf.dateOn) {
        switch (gf.dateKind) {
        case DateRangeKind::Receipt: c.add(QStringLiteral("b.dat between ? and ?"), {gf.dateFrom, gf.dateTo}); break;
        case DateRangeKind::WriteOff:
            c.add(QStringLiteral("exists (select 1 from obrt2 x where x.idobrt = b.id and x.ttype = 2 "
                                 "and x.dat between ? and ?)"),
                  {gf.dateFrom, gf.dateTo});
            break;
        case DateRangeKind::Transfer:
            c.add(QStringLiteral("exists (select 1 from obrt2 x where x.idobrt = b.id and x.ttype = 3 "
                                 "and x.dat between ? and ?)"),
                  {gf.dateFrom, gf.dateTo});
            break;
        }
    }
    if (cf.nonZeroOnly) c.add(QStringLiteral("b.oi <> 0"));
    if (cf.idmol >= 0)
        c.add(QStringLiteral("exists (select 1 from obrt2 x where x.idobrt = b.id and (x.idmol2 = ? or x.idmol = ?))"),
              {cf.idmol, cf.idmol});
    if (cf.idsklad >= 0)
        c.add(QStringLiteral("exists (select 1 from obrt2 x where x.idobrt = b.id "
                             "and (x.idsklad2 = ? or x.idsklad = ?))"),
              {cf.idsklad, cf.idsklad});
    QString order;
    switch (cf.order) {
    case CardsOrder::ByDate: order = QStringLiteral("b.dat, b.id"); break;
    case CardsOrder::ByName: order = QStringLiteral("t.name2, b.id"); break;
    case CardsOrder::ByGroupName: order = QStringLiteral("g.name2, t.name2, b.id"); break;
    case CardsOrder::ByDateDesc: order = QStringLiteral("b.dat desc, b.id desc"); break;
    }
    Query q;
    q.sql = QStringLiteral("select b.*, p.name as namep, g.name as nameg, t.name as namet, t.cenar as cenareal,"
                           " t.kod as kodt, t.kod5 as kodt5, r.name as namer, so.name as nameso,"
                           " s1.name as names, s2.name as names2,"
                           " trim(m.fam) || ' ' || trim(m.im) || ' ' || trim(m.ot) as namem2"
                           " from obrt b"
                           " join tovar t on t.id = b.idtovar"
                           " left join post p on p.id = b.idpost"
                           " left join gruppat g on g.id = t.idgruppa"
                           " left join razdel r on r.id = g.idrazdel"
                           " left join sobstv so on so.id = b.idsobstv"
                           " left join sklad s1 on s1.id = b.idsklad1"
                           " left join sklad s2 on s2.id = b.idsklad2"
                           " left join kart m on m.id = b.idmol2"
                           " where coalesce(t.usl, 0) <> 1")
            + c.sql() + QStringLiteral(" order by ") + order;
    q.params = c.params;
    return q;
}

Query ZaorosFOi(double idobrt)
{
    return {QStringLiteral("select f.*, s.name as names from foi f join sklad s on s.id = f.idsklad "
                           "where f.idobrt = ? order by f.plus desc, f.oi desc"),
            {idobrt}};
}

} // namespace warehouse
