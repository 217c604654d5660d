/*
 * Shows a list of rows for a period: query() fills rows_, and both the grid's cell callback and
 * excel() read that same list.
 */
#include "RepUvol.h"

#include <QDateEdit>

using namespace personnel::reports;

RepUvol::RepUvol(db::Session& s, QWidget* parent)
    : RowsReportWindow(s, QStringLiteral("RepUvol"), QStringLiteral("Уволенные сотрудники"), parent)
{
    addPeriod(from_, to_);
    setColumns(UvolColumns, UvolTitle, {250, 160, 220, 80, 80, 120, 250}, [this](int r, int c) { return QStringList{UvolCell(rows_.at(r), c)}; });
}

int RepUvol::query()
{
    rows_ = ZaprosUvol(session(), from_->date(), to_->date());
    return int(rows_.size());
}

reporting::Result RepUvol::excel(QString* workFile)
{
    // Writes the rows last fetched, even if the dates were edited since.
    return ExcelUvol(rows_, workFile);
}
