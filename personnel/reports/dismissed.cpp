/*
 * Lists the employees whose dismissal date lies in a period and offers the rows to a grid and to a
 * workbook. ZaprosUvol runs the statement of UvolQuery and turns each record into a DismissedRow
 * with its texts ready and its doubtful dates already emptied. UvolTitle and UvolCell serve the
 * grid column by column, and ExcelUvol writes the same rows without touching the database.
 */
#include "dismissed.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "personnel/employees/employees.h"

namespace personnel::reports {

namespace {

QDate Shown(const QVariant& v)
{
    // A date before MinEntryDate is treated as no date at all, which keeps it out of the grid, the
    // workbook and the length of service.
    const QDate d = v.isNull() ? QDate() : v.toDate();
    return d.isValid() && d >= common::MinEntryDate() ? d : QDate();
}

QString Place(const QString& tt, const QString& pod)
{
    // The slash stays when just one name is there, so "/" in front shows that the trade point is
    // the missing one.
    if (tt.isEmpty() && pod.isEmpty()) return {};
    return tt + QLatin1Char('/') + pod;
}

} // namespace

QString DismissedStaj(const QDate& datstaj, const QDate& datuvoln)
{
    // Both days are needed. Parts equal to zero are still written: 3 months and 5 days give "0лет
    // 3мес 5дн".
    if (!datstaj.isValid() || !datuvoln.isValid()) return {};
    const common::MonthsCount c = common::GetMonthsCount(datstaj, datuvoln);
    return QString::number(c.years) + QStringLiteral("лет ") + QString::number(c.months) + QStringLiteral("мес ") +
           QString::number(c.days) + QStringLiteral("дн");
}

// The dismissal date alone decides, and the flag tuvoln is not consulted; a card with a null date
// does not match. ZaprosUvol reads the ten columns by position, so a new one belongs at the end or
// the numbers there must move too.
Query UvolQuery(const QDate& from, const QDate& to)
{
    // a card without a division still lists, with an empty place
    return {QStringLiteral("select k.id, k.fam, k.im, k.ot, k.doljnost, t.name, p.name, k.datuvoln, "
                                          "k.datstaj, k.pricina "
                                          "from kart k left join pod p on p.id = k.idpod "
                                          "left join tt t on t.id = p.idtt "
                                          "where k.id > 0 and k.datuvoln between ? and ? "
                                          "order by k.fam, k.im, k.ot, k.id"),
                           {from, to}};
}

QList<DismissedRow> ZaprosUvol(db::Session& s, const QDate& from, const QDate& to)
{
    const Query query = UvolQuery(from, to);
    db::Query q = s.browse(query.sql, query.params);
    QList<DismissedRow> rows;
    while (q.next()) {
        DismissedRow r;
        r.id = db::Num(q.value(0));
        r.fio = FullName(db::Text(q.value(1)), db::Text(q.value(2)), db::Text(q.value(3)));
        r.doljnost = db::Text(q.value(4));
        r.place = Place(db::Text(q.value(5)), db::Text(q.value(6)));
        r.datuvoln = Shown(q.value(7));
        r.datstaj = Shown(q.value(8));
        // Works on the dates already filtered by Shown, so it must follow both assignments; a
        // hiring date that was emptied gives an empty length of service.
        r.staj = DismissedStaj(r.datstaj, r.datuvoln);
        r.pricina = db::Text(q.value(9));
        rows << r;
    }
    return rows;
}

QString UvolTitle(int column)
{
    // The titles follow the order of DismissedColumn, because the column number is the index.
    static const char* const titles[UvolColumns] = {"ФИО Сотрудника", "Должность", "Подразделение", "Уволен",
                                                    "Принят",         "Стаж",      "Причина"};
    return column >= 0 && column < UvolColumns ? QString::fromUtf8(titles[column]) : QString();
}

QString UvolCell(const DismissedRow& r, int column)
{
    auto date = [](const QDate& d) { return d.isValid() ? common::DateText(d) : QString(); };
    switch (column) {
    case UvolFio: return r.fio;
    case UvolDoljnost: return r.doljnost;
    case UvolPlace: return r.place;
    case UvolDatuvoln: return date(r.datuvoln);
    case UvolDatstaj: return date(r.datstaj);
    case UvolStaj: return r.staj;
    case UvolPricina: return r.pricina;
    }
    return {};
}

reporting::Result ExcelUvol(const QList<DismissedRow>& rows, QString* workFile)
{
    reporting::ExcelReport rep(QStringLiteral("текучка.xls"), QStringLiteral("J"));
    const reporting::Result started = rep.start();
    if (!started.ok) return started;
    // The path is handed over before the rows are written, so the caller has it even if finish
    // fails.
    if (workFile) *workFile = rep.workFile();
    rep.beginRows(4, 5, 7);
    for (const DismissedRow& r : rows) {
        rep.clearBuffer();
        rep.set(1, r.fio);
        rep.set(2, r.doljnost);
        rep.set(3, r.place);
        // A missing date leaves its cell unset, which relies on the clearBuffer call at the start
        // of each row.
        if (r.datuvoln.isValid()) rep.set(4, r.datuvoln);
        if (r.datstaj.isValid()) rep.set(5, r.datstaj);
        rep.set(6, r.staj);
        rep.set(7, r.pricina);
        rep.writeRow();
    }
    rep.drawBorders();
    return rep.finish();
}

} // namespace personnel::reports
