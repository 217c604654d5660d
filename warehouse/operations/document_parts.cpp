/*
 * Writes header cells, line tables and the final save of printed documents. SpareRows inserts
 * missing rows before the data is written and deletes surplus ones in finish(). Footer cells are
 * then addressed as template row plus shift.
 */
#include "document_parts.h"

#include "core/common/dates.h"

namespace operations {

QString DocDateText(const QDate& d)
{
    return d.isValid() ? common::DateText(d) : QString();
}

QString DocLaterDateText(const QDate& d)
{
    return common::IsEmptyDate(d) ? QString() : common::DateText(d);
}

void PutCells(reporting::ExcelReport& r, const CellMap& cells)
{
    for (const Cell& c : cells) r.cell(c.at, c.value);
}

reporting::Result FinishReport(reporting::ExcelReport& r, QString* workFile)
{
    if (workFile) *workFile = r.workFile();
    return r.finish();
}

// For rows 11..30 (20 spare), 25 lines give shift 5 and insert five rows at 31; 12 lines give -8,
// and finish() deletes 23..30. A negative n counts as 0. n_ must stay declared before shift_,
// which is computed from it.
SpareRows::SpareRows(xlsx::Sheet& sh, int first, int lastSpare, int n)
    : sh_(sh), first_(first), lastSpare_(lastSpare), n_(std::max(n, 0)), shift_(n_ - (lastSpare - first + 1))
{
    if (shift_ > 0) sh_.insertRows(lastSpare_ + 1, shift_);
}

int SpareRows::finish()
{
    // done_ keeps a second call from deleting footer rows that have already moved up.
    if (!done_ && shift_ < 0) sh_.deleteRows(first_ + n_, lastSpare_);
    done_ = true;
    return shift_;
}

reporting::Result PrintMolNote(const QString& org, const QDate& dat, const QString& person,
                               const QList<NoteLine>& lines, QString* workFile)
{
    reporting::ExcelReport rep(QStringLiteral("расписка_ос"));
    const reporting::Result st = rep.start();
    if (!st.ok) return st;
    rep.cell(QStringLiteral("A1"), QStringLiteral("Организация: ") + org);
    rep.cell(QStringLiteral("C5"), dat);
    rep.cell(QStringLiteral("B7"), person);
    rep.beginRows(10, 11, 8);
    SpareRows spare(rep.sheet(), 11, 30, int(lines.size()));
    common::Kopecks total;
    int n = 0;
    for (const NoteLine& l : lines) {
        rep.clearBuffer();
        rep.set(1, double(++n));
        rep.set(2, l.description);
        rep.set(3, l.sklad);
        rep.set(4, l.kolvo);
        rep.set(5, l.edizm);
        rep.set(6, l.cena);
        rep.set(7, l.amount.amount());
        rep.set(8, l.kac);
        rep.writeRow();
        total += l.amount;
    }
    rep.drawBorders();
    // G31 holds the total; the spare rows above it go
    rep.cell(QStringLiteral("G%1").arg(31 + spare.finish()), total.amount());
    return FinishReport(rep, workFile);
}

} // namespace operations
