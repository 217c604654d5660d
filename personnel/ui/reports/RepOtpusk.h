/*
 * Keeps the balances loaded by the last query for display and export; the report has no filter
 * fields of its own.
 */
#pragma once
// "Отчет по отпускам": every employee's vacation days, used and not.

#include "personnel/reports/vacation_reports.h"
#include "report_window.h"

class QDateEdit;
class QLineEdit;

class RepOtpusk : public personnel::reports::RowsReportWindow {
    Q_OBJECT
public:
    explicit RepOtpusk(db::Session& s, QWidget* parent = nullptr);
    const QList<personnel::reports::BalanceRow>& rows() const { return rows_; }

protected:
    int query() override;
    reporting::Result excel(QString* workFile) override;

private:
    // Filled by query(); the grid's cell callback indexes it by row.
    QList<personnel::reports::BalanceRow> rows_;
};
