/*
 * Keeps the loaded vacations between the query and their display or export, beside the fields that
 * select them.
 */
#pragma once
// "Отпуска": the vacations taken over a period.

#include "personnel/reports/vacation_reports.h"
#include "report_window.h"

class QDateEdit;
class QLineEdit;

class RepOtp2 : public personnel::reports::RowsReportWindow {
    Q_OBJECT
public:
    explicit RepOtp2(db::Session& s, QWidget* parent = nullptr);
    const QList<personnel::reports::TakenRow>& rows() const { return rows_; }

protected:
    int query() override;
    reporting::Result excel(QString* workFile) override;

private:
    // Replaced as a whole by query(), so a reference taken from rows() shows the new content
    // afterwards.
    QList<personnel::reports::TakenRow> rows_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QLineEdit* fio_ = nullptr;
};
