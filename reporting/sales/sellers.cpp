// Sales by seller: one amount per seller, summed on the server.

#include "core/common/dates.h"
#include "core/db/session.h"
#include "sales.h"

#include <QSqlQuery>

namespace reporting::sales {

using common::Kopecks;

// Rounds the net amount first, then the tax on that rounded net. With kolvo 3, cenap 33.335 and
// ndsp 20, the net 100.005 becomes 100.01, the tax 20.002 becomes 20.00, and the line adds 120.01.
// Both dates are inclusive and bound in the order of the question marks. The inner join to kart
// leaves out operations whose prodavec matches no card.
warehouse::Query ProdavecQuery(const ProdavecInput& in)
{
    QString status;
    // A status that is neither Paid nor Unpaid adds no condition. The text has no placeholder, so
    // the parameter list stays the same.
    if (in.status == PaidStatus::Paid) status = QStringLiteral(" and o.oplaceno = 1");
    // A null oplaceno counts as unpaid. Without coalesce the comparison with null would be null,
    // and the row would drop out of both the paid and the unpaid report.
    if (in.status == PaidStatus::Unpaid) status = QStringLiteral(" and coalesce(o.oplaceno, 0) <> 1");
    // each line rounded as money before it is added: the numeric columns keep
    // the products exact and round() halves away from zero
    return {QStringLiteral("select k.id, max(k.fio2), "
                           "sum(round(l.kolvo * l.cenap, 2) + round(l.ndsp * round(l.kolvo * l.cenap, 2) / 100, 2)) "
                           "from obrt2 l join oper o on o.id = l.idoper join kart k on k.id = o.prodavec "
                           "where l.ttype = 4 and l.dat >= ? and l.dat <= ?")
                + status + QStringLiteral(" group by k.fio2, k.id order by k.fio2, k.id"),
            {in.from, in.to}};
}

// Fills the work table that ExcelRepProdavec later reads: the totals row first, then one row per
// seller in the query's name order.
void BuildRepProdavec(db::Session& s, const ProdavecInput& in, WorkTable& t)
{
    t.create({WorkField::num(QStringLiteral("IDKART")), WorkField::text(QStringLiteral("FIO2"), 100),
              WorkField::num(QStringLiteral("S2"))});
    const warehouse::Query query = ProdavecQuery(in);
    db::Query q = s.browse(query.sql, query.params);
    t.begin();
    // Reserves the totals row ahead of the sellers while its sum is still unknown, and keeps its
    // row id for the update after the loop. The IDKART of -1 marks it as no real seller.
    const qint64 totalsRow = t.append({{QStringLiteral("IDKART"), -1}, {QStringLiteral("FIO2"), QStringLiteral("Итого")}});
    Kopecks all;
    while (q.next()) {
        // The grand total adds the same Kopecks value that goes into the seller's row, so the
        // column adds up to the total shown.
        const Kopecks sum = Kopecks::of(db::Num(q.value(2)));
        all += sum;
        t.append({{QStringLiteral("IDKART"), db::Num(q.value(0))}, {QStringLiteral("FIO2"), db::Text(q.value(1))},
                  {QStringLiteral("S2"), sum.amount()}});
    }
    // Completes the reserved row before the commit, so the total is stored together with the rows
    // it sums.
    t.set(totalsRow, {{QStringLiteral("S2"), all.amount()}});
    t.commit();
    t.setView(QString());
}

Result ExcelRepProdavec(WorkTable& t, const ProdavecInput& in, QString* workFile)
{
    if (!t.isCreated()) return {};
    ExcelReport rep(QStringLiteral("продавец"), QStringLiteral("P"));
    if (Result r = rep.start(); !r.ok) return r;
    rep.cell(QStringLiteral("A1"), QStringLiteral("Отчет по Продавцам за ") + common::DateText(in.from) + QStringLiteral(" - ")
                                       + common::DateText(in.to));
    rep.cell(QStringLiteral("A2"), QStringLiteral("Статус оплаты: ") + PaidStatusText(in.status));
    rep.beginRows(5, 5, 2);
    // The +1 in the reads below skips the column that shown() places before the table's own
    // fields.
    QSqlQuery q = t.shown();
    while (q.next()) {
        rep.clearBuffer();
        rep.set(1, q.value(t.fieldIndex(QStringLiteral("FIO2")) + 1).toString().trimmed());
        rep.set(2, q.value(t.fieldIndex(QStringLiteral("S2")) + 1).toDouble());
        rep.writeRow();
    }
    rep.drawBorders();
    // The path is handed over before finish(), so it is set even if finish() fails.
    if (workFile) *workFile = rep.workFile();
    return rep.finish();
}

} // namespace reporting::sales
