#pragma once
// "Патент контроль оплаты": patents not paid at a date, or all of them.

#include "personnel/reports/patent_reports.h"
#include "report_window.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

class PatentRep : public personnel::reports::WorkTableReportWindow {
    Q_OBJECT
public:
    explicit PatentRep(db::Session& s, QWidget* parent = nullptr);
    personnel::reports::PatentControlFilter filter() const;

protected:
    reporting::Result build() override;
    reporting::Result excel(QString* workFile) override;
    QList<personnel::reports::GridColumn> columns() override;

private:
    QDateEdit* date_;
    QComboBox* document_;
    QComboBox* archive_;
    QLineEdit* search_;
};
