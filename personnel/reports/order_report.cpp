/*
 * Finds the employees with a hiring or dismissal order in a period and lays them out for a grid
 * and a workbook. ZaprosPrikaz runs the statement of PrikazQuery and turns each card into one row
 * with ready order texts. PrikazCell and ExcelPrikaz only place these values, so the period given
 * to ExcelPrikaz affects its heading but not the rows, and must be the one the rows were read
 * with.
 */
#include "order_report.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "personnel/employees/employees.h"

namespace personnel::reports {

namespace {

QDate DateIn(const QVariant& v)
{
    return v.isNull() ? QDate() : v.toDate();
}

} // namespace

// Both ends count: for 1 to 31 March an order of 31 March gives a text, one of 1 April gives an
// empty string.
QString PrikazText(const QString& number, const QDate& day, const QDate& from, const QDate& to)
{
    if (!day.isValid() || day < from || day > to) return {};
    return QStringLiteral("№ ") + number + QStringLiteral(" от ") + common::DateText(day);
}

// One card gives one row even when both orders lie in the period. The two dates are passed twice,
// once for each between.
Query PrikazQuery(const QDate& from, const QDate& to)
{
    return {QStringLiteral("select id, fam, im, ot, fio2, birthday, nprikaz, dprikaz, nprikaz2, dprikaz2 "
                                          "from kart where id > 0 and (dprikaz between ? and ? or dprikaz2 between ? and ?) "
                                          "order by dprikaz, fam, im, ot, id"),
                           {from, to, from, to}};
}

QList<OrderRow> ZaprosPrikaz(db::Session& s, const QDate& from, const QDate& to)
{
    const Query query = PrikazQuery(from, to);
    db::Query q = s.browse(query.sql, query.params);
    QList<OrderRow> rows;
    while (q.next()) {
        OrderRow r;
        r.id = db::Num(q.value(0));
        r.fio = FullName(db::Text(q.value(1)), db::Text(q.value(2)), db::Text(q.value(3)));
        r.fio2 = db::Text(q.value(4));
        const QDate b = DateIn(q.value(5));
        // A birthday before the earliest entry date is treated as none, so later code needs to
        // test only isValid().
        r.birthday = b.isValid() && b >= common::MinEntryDate() ? b : QDate();
        r.hiring = PrikazText(db::Text(q.value(6)), DateIn(q.value(7)), from, to);
        // A card is selected when either order fits, so the other one may lie outside the period;
        // PrikazText then leaves its text empty.
        r.dismissal = PrikazText(db::Text(q.value(8)), DateIn(q.value(9)), from, to);
        rows << r;
    }
    return rows;
}

QString PrikazTitle(int column)
{
    // The titles stand in the order of OrderColumn, whose last entry sizes the array.
    static const char* const titles[OrdColumns] = {"ФИО Сотрудника", "Дата рожд.", "Приказ о приеме",
                                                   "Приказ об увольнении"};
    return column >= 0 && column < OrdColumns ? QString::fromUtf8(titles[column]) : QString();
}

QString PrikazCell(const OrderRow& r, int column)
{
    switch (column) {
    case OrdFio: return r.fio;
    case OrdBirthday: return r.birthday.isValid() ? common::DateText(r.birthday) : QString();
    case OrdHiring: return r.hiring;
    case OrdDismissal: return r.dismissal;
    }
    return {};
}

reporting::Result ExcelPrikaz(const QList<OrderRow>& rows, const QDate& from, const QDate& to, QString* workFile)
{
    reporting::ExcelReport rep(QStringLiteral("приказы.xls"), QStringLiteral("J"));
    const reporting::Result started = rep.start();
    if (!started.ok) return started;
    // Set before the rows are written, so the caller has the name even if finish() reports a
    // failure.
    if (workFile) *workFile = rep.workFile();
    rep.cell(QStringLiteral("A2"), QStringLiteral("по Приказам за период ") + common::DateText(from) +
                                       QStringLiteral(" - ") + common::DateText(to));
    rep.beginRows(4, 5, 4);
    for (const OrderRow& r : rows) {
        rep.clearBuffer();
        rep.set(1, r.fio2);
        if (r.birthday.isValid()) rep.set(2, r.birthday);
        rep.set(3, r.hiring);
        rep.set(4, r.dismissal);
        rep.writeRow();
    }
    rep.drawBorders();
    return rep.finish();
}

} // namespace personnel::reports
