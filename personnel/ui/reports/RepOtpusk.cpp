#include "RepOtpusk.h"

using namespace personnel::reports;

RepOtpusk::RepOtpusk(db::Session& s, QWidget* parent)
    : RowsReportWindow(s, QStringLiteral("RepOtpusk"), QStringLiteral("Отчет по отпускам"), parent)
{
    QStringList titles;
    for (int c = 0; c < BalColumns; ++c) titles << OtpuskTitle(c);
    setColumns(titles, {280, 80, 70, 80, 80, 110}, [this](int r, int c) { return QStringList{OtpuskCell(rows_.at(r), c)}; },
               {BalNday, BalNday2, BalNday3, BalLeft});
}

void RepOtpusk::reset()
{
    // the report has no filters
}

int RepOtpusk::query()
{
    rows_ = ZaprosOtpusk(session(), QDate::currentDate());
    return int(rows_.size());
}

reporting::Result RepOtpusk::excel(QString* workFile)
{
    return ExcelOtpusk(rows_, workFile);
}
