#pragma once
// "Отчет по Приказам за период": hiring and dismissal orders over a period.

#include "personnel/reports/order_report.h"
#include "report_window.h"

class QDateEdit;
class QLineEdit;

class rep_prikaz : public personnel::reports::RowsReportWindow {
    Q_OBJECT
public:
    explicit rep_prikaz(db::Session& s, QWidget* parent = nullptr);
    const QList<personnel::reports::OrderRow>& rows() const { return rows_; }

protected:
    int query() override;
    reporting::Result excel(QString* workFile) override;

private:
    QList<personnel::reports::OrderRow> rows_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QDate shownFrom_, shownTo_; // the period of the rows shown
};
