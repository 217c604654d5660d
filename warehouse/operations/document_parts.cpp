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

SpareRows::SpareRows(xlsx::Sheet& sh, int first, int lastSpare, int n)
    : sh_(sh), first_(first), lastSpare_(lastSpare), n_(std::max(n, 0)), shift_(n_ - (lastSpare - first + 1))
{
    if (shift_ > 0) sh_.insertRows(lastSpare_ + 1, shift_);
}

int SpareRows::finish()
{
    if (!done_ && shift_ < 0) sh_.deleteRows(first_ + n_, lastSpare_);
    done_ = true;
    return shift_;
}

} // namespace operations
