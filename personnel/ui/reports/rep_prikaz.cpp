/*
 * Lists orders for a period; query() keeps the dates it used beside the rows, so the export can
 * name both.
 */
#include "rep_prikaz.h"

#include <QDateEdit>

using namespace personnel::reports;

rep_prikaz::rep_prikaz(db::Session& s, QWidget* parent)
    : RowsReportWindow(s, QStringLiteral("rep_prikaz"), QStringLiteral("Отчет по Приказам за период"), parent)
{
    addPeriod(from_, to_);
    setColumns(OrdColumns, PrikazTitle, {280, 80, 220, 220}, [this](int r, int c) { return QStringList{PrikazCell(rows_.at(r), c)}; });
}

int rep_prikaz::query()
{
    // Copied before the query, which then runs on exactly the dates that the export will name.
    shownFrom_ = from_->date();
    shownTo_ = to_->date();
    rows_ = ZaprosPrikaz(session(), shownFrom_, shownTo_);
    return int(rows_.size());
}

reporting::Result rep_prikaz::excel(QString* workFile)
{
    // the title names the period of the rows written, not dates typed since
    return ExcelPrikaz(rows_, shownFrom_, shownTo_, workFile);
}
