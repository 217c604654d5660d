/*
 * Declares a period report that keeps its fetched rows in one list, read by the grid and the
 * export alike.
 */
#pragma once
// "Уволенные сотрудники": the employees dismissed over a period.

#include "personnel/reports/dismissed.h"
#include "report_window.h"

class QDateEdit;
class QLineEdit;

class RepUvol : public personnel::reports::RowsReportWindow {
    Q_OBJECT
public:
    explicit RepUvol(db::Session& s, QWidget* parent = nullptr);
    // The reference follows the member, so the next query() changes what it shows.
    const QList<personnel::reports::DismissedRow>& rows() const { return rows_; }

protected:
    int query() override;
    reporting::Result excel(QString* workFile) override;

private:
    QList<personnel::reports::DismissedRow> rows_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
};
