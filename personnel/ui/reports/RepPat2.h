#pragma once
// "Патент таблица": each patent with its employee and, month by month from
// the last month of the period back to the first, its payments.

#include "personnel/reports/patent_reports.h"
#include "report_window.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

class RepPat2 : public personnel::reports::WorkTableReportWindow {
    Q_OBJECT
public:
    explicit RepPat2(db::Session& s, QWidget* parent = nullptr);
    personnel::reports::PatentTableFilter filter() const;

protected:
    reporting::Result build() override;
    reporting::Result excel(QString* workFile) override;
    QList<personnel::reports::GridColumn> columns() override;
    void reset() override;

private:
    QComboBox* month1_;
    QComboBox* month2_;
    QSpinBox* year_;
    QComboBox* archive_;
    QLineEdit* search_;
    personnel::reports::PatentTableFilter built_;
};
