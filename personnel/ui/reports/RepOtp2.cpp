/*
 * Lists the vacations found for a period and a search text; query() loads them into rows_, from
 * which both the grid cells and the Excel export are served.
 */
#include "RepOtp2.h"

#include <QDateEdit>
#include <QLineEdit>

using namespace personnel::reports;

RepOtp2::RepOtp2(db::Session& s, QWidget* parent)
    : RowsReportWindow(s, QStringLiteral("RepOtp2"), QStringLiteral("Отпуска"), parent)
{
    addPeriod(from_, to_);
    fio_ = addSearch(QStringLiteral("fio"));
    setColumns(TakColumns, Otp2Title, {280, 80, 80, 80, 200, 110}, [this](int r, int c) { return QStringList{Otp2Cell(rows_.at(r), c)}; },
               {TakDays, TakSumma});
}

// The count returned must match rows_, as cells are fetched with rows_.at(r).
int RepOtp2::query()
{
    rows_ = ZaprosOtp2(session(), from_->date(), to_->date(), fio_->text());
    return int(rows_.size());
}

reporting::Result RepOtp2::excel(QString* workFile)
{
    return ExcelOtp2(rows_, workFile);
}
