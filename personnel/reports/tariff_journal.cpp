/*
 * Lists the tariff changes of a period, with person, job and place, for a grid and a workbook.
 * ZaprosHistTarif runs the statement of HistTarifQuery and copies its columns by position into
 * rows. HistCell turns a row into cells of up to two lines, and ExcelHistTarif takes its two-line
 * cells from there, so that a change to their wording reaches both outputs.
 */
#include "tariff_journal.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "personnel/contracts/contracts.h"

namespace personnel::reports {

namespace {

// The slash stays when just one part is given: an empty tt with pod "A" gives "/A". Only when both
// are empty is the result empty.
QString Place(const QString& tt, const QString& pod)
{
    if (tt.isEmpty() && pod.isEmpty()) return {};
    return tt + QLatin1Char('/') + pod;
}

} // namespace

// Conditions and parameters are added in the same order, as the placeholders are matched by
// position. An id of zero or less means no narrowing, and a trade point and a division given
// together must both match.
Query HistTarifQuery(const TariffFilter& f)
{
    // left joins from the contract on: a change whose division or trade point
    // is gone still lists (unless the report is narrowed to a place)
    QString sql = QStringLiteral(
        "select h.id, h.dat, k.fio2, d.doljn, h.tarif, h.tarif2, h.tarif3, h.tarif4, "
        "h.ntarif, h.ntarif2, h.ntarif3, h.ntarif4, o.name, t.name, p.name "
        "from history h join dog d on d.id = h.iddog join kart k on k.id = d.idkart "
        "left join pod p on p.id = d.idpod left join tt t on t.id = p.idtt left join org o on o.id = t.idorg "
        "where h.dat between ? and ?");
    QVariantList params{f.from, f.to};
    if (f.idtt > 0) {
        sql += QStringLiteral(" and p.idtt = ?");
        params << f.idtt;
    }
    if (f.idpod > 0) {
        sql += QStringLiteral(" and d.idpod = ?");
        params << f.idpod;
    }
    if (!f.fio.trimmed().isEmpty()) {
        // contains the typed text as it is: % and _ are letters here, not patterns
        sql += QStringLiteral(" and position(? in k.fio2) > 0");
        params << db::UpperTwin(f.fio);
    }
    // Keeps the changes of one person in one job together, oldest first; the id settles changes of
    // the same day.
    sql += QStringLiteral(" order by k.fio2, d.doljn, h.dat, h.id");
    return {sql, params};
}

QList<TariffRow> ZaprosHistTarif(db::Session& s, const TariffFilter& f)
{
    const Query query = HistTarifQuery(f);
    db::Query q = s.browse(query.sql, query.params);
    QList<TariffRow> rows;
    while (q.next()) {
        TariffRow r;
        // The indexes follow the select list of HistTarifQuery, so a column inserted there shifts
        // every later one here.
        r.id = db::Num(q.value(0));
        r.dat = q.value(1).isNull() ? QDate() : q.value(1).toDate();
        r.fio2 = db::Text(q.value(2));
        r.doljn = db::Text(q.value(3));
        r.tarif = db::Num(q.value(4));
        r.tarif2 = db::Num(q.value(5));
        r.tarif3 = db::Num(q.value(6));
        r.tarif4 = db::Num(q.value(7));
        r.ntarif = db::Num(q.value(8));
        r.ntarif2 = db::Num(q.value(9));
        r.ntarif3 = db::Num(q.value(10));
        r.ntarif4 = db::Num(q.value(11));
        r.org = db::Text(q.value(12));
        r.tt = db::Text(q.value(13));
        r.pod = db::Text(q.value(14));
        rows << r;
    }
    return rows;
}

QString HistTitle(int column)
{
    // The titles must stand in the order of the His column constants, since the column number is
    // the index.
    static const char* const titles[HisColumns] = {"Дата", "ФИО", "Должность", "Тариф", "Выслуга", "Подразделение"};
    return column >= 0 && column < HisColumns ? QString::fromUtf8(titles[column]) : QString();
}

TwoLines HistCell(const TariffRow& r, int column)
{
    using personnel::contracts::RateText;
    switch (column) {
    case HisDat: return {r.dat.isValid() ? common::DateText(r.dat) : QString(), {}};
    case HisFio: return {r.fio2, {}};
    case HisDoljn: return {r.doljn, {}};
    // The first line shows the pair tarif and tarif2, the second the pair ntarif and ntarif2; the
    // next case does the same with the third and fourth values.
    case HisTarif: return {RateText(r.tarif, r.tarif2), RateText(r.ntarif, r.ntarif2)};
    case HisVysluga: return {RateText(r.tarif3, r.tarif4), RateText(r.ntarif3, r.ntarif4)};
    // The place names are joined one through the other, so a change whose division is gone has no
    // trade point or organisation either.
    case HisPlace: return {r.org, Place(r.tt, r.pod)};
    }
    return {};
}

reporting::Result ExcelHistTarif(const QList<TariffRow>& rows, QString* workFile)
{
    reporting::ExcelReport rep(QStringLiteral("история.xls"), QStringLiteral("J"));
    const reporting::Result started = rep.start();
    if (!started.ok) return started;
    if (workFile) *workFile = rep.workFile();
    rep.beginRows(4, 5, 6);
    // The line break is added even when one of the lines is empty, so the second value never moves
    // up to the first line.
    auto both = [](const TwoLines& c) { return c.first + QLatin1Char('\n') + c.second; };
    for (const TariffRow& r : rows) {
        rep.clearBuffer();
        // Passed as a date, not as text like in the grid; a row without a date sets nothing here.
        if (r.dat.isValid()) rep.set(1, r.dat);
        rep.set(2, r.fio2);
        rep.set(3, r.doljn);
        rep.set(4, both(HistCell(r, HisTarif)));
        rep.set(5, both(HistCell(r, HisVysluga)));
        rep.set(6, both(HistCell(r, HisPlace)));
        rep.writeRow();
    }
    rep.drawBorders();
    return rep.finish();
}

} // namespace personnel::reports
