#include "batches.h"

#include "core/common/money.h"
#include "core/db/session.h"

namespace pickers {

QList<BatchRow> BatchRows(db::Session& s, double idtovar, double idsklad)
{
    // Each line names two pairs: its [+] side counts for types 1 and 3, its
    // [-] side for types 2, 3 and 4. A pair's place in the list is the first
    // line naming it (the [+] side first), numbered over all lines of the
    // item in line-date order.
    // The lines are reached from the item's batches ("+ 0" keeps the engine
    // from walking every line and looking its batch up instead: seconds on
    // a large ledger against milliseconds).
    const bool filtered = idsklad >= 0;
    const QString sides = QStringLiteral(
        "select l.idobrt, l.idmol as idmol, l.idsklad as idsklad, "
        "case when l.ttype in (1, 3) then l.kolvo else 0 end as plus, 0 as minus, l.dat, l.id, 0 as side "
        "from obrt b join obrt2 l on l.idobrt = b.id + 0 where b.idtovar = ? "
        "union all "
        "select l.idobrt, l.idmol2, l.idsklad2, 0, case when l.ttype in (2, 3, 4) then l.kolvo else 0 end, "
        "l.dat, l.id, 1 from obrt b join obrt2 l on l.idobrt = b.id + 0 where b.idtovar = ?");
    QString sql = QStringLiteral(
                      "select a.idobrt, a.idmol, a.idsklad, a.plus, a.minus, a.plus - a.minus as oi, "
                      "b.cena, b.stnds, k.name, m.fam, m.im, m.ot, p.name "
                      "from (select x.idobrt, x.idmol, x.idsklad, sum(x.plus) as plus, sum(x.minus) as minus, "
                      "min(x.seq) as seq from (select u.*, row_number() over (order by u.dat, u.id, u.side) as seq "
                      "from (%1) u) x %2 group by x.idobrt, x.idmol, x.idsklad) a "
                      "join obrt b on b.id = a.idobrt left join sklad k on k.id = a.idsklad "
                      "left join kart m on m.id = a.idmol left join post p on p.id = b.idpost "
                      "where a.plus - a.minus <> 0 order by a.seq")
                      .arg(sides, filtered ? QStringLiteral("where x.idsklad = ?") : QString());
    QVariantList params{idtovar, idtovar};
    if (filtered) params << idsklad;
    db::Query q = s.exec(sql, params);
    QList<BatchRow> rows;
    while (q.next()) {
        BatchRow r;
        r.idobrt = db::Num(q.value(0));
        r.idmol = db::Num(q.value(1));
        r.idsklad = db::Num(q.value(2));
        r.plus = db::Num(q.value(3));
        r.minus = db::Num(q.value(4));
        r.oi = db::Num(q.value(5));
        r.cenap = db::Num(q.value(6));
        r.stnds = db::Num(q.value(7));
        r.names = db::Text(q.value(8));
        QStringList fio;
        for (int c : {9, 10, 11})
            if (const QString part = db::Text(q.value(c)); !part.isEmpty()) fio << part;
        r.namem = fio.join(QLatin1Char(' '));
        r.namep = db::Text(q.value(12));
        rows << r;
    }
    return rows;
}

double BatchRowsTotal(const QList<BatchRow>& rows)
{
    common::Kopecks sum;
    for (const BatchRow& r : rows) sum += common::Kopecks::of(r.oi);
    return sum.amount();
}

QString BatchPriceText(double cenap, double stnds)
{
    const QString price = common::FormatMoney(cenap);
    if (stnds == 0) return price;
    const double withVat = cenap + common::DRound(common::Decimals(2), cenap * stnds / 100.0);
    return price + QStringLiteral(" + НДС ") + common::FormatEdit(stnds) + QStringLiteral("% = ")
        + common::FormatMoney(withVat);
}

} // namespace pickers
