/*
 * Shows vacation balances as of the current day; query() fills rows_, which the grid cells and the
 * Excel export share.
 */
#include "RepOtpusk.h"

using namespace personnel::reports;

RepOtpusk::RepOtpusk(db::Session& s, QWidget* parent)
    : RowsReportWindow(s, QStringLiteral("RepOtpusk"), QStringLiteral("Отчет по отпускам"), parent)
{
    setColumns(BalColumns, OtpuskTitle, {280, 80, 70, 80, 80, 110}, [this](int r, int c) { return QStringList{OtpuskCell(rows_.at(r), c)}; },
               {BalNday, BalNday2, BalNday3, BalLeft});
}

int RepOtpusk::query()
{
    // The day is taken anew for each query, so a window left open overnight moves on when run
    // again.
    rows_ = ZaprosOtpusk(session(), QDate::currentDate());
    return int(rows_.size());
}

reporting::Result RepOtpusk::excel(QString* workFile)
{
    return ExcelOtpusk(rows_, workFile);
}
