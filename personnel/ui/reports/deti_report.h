/*
 * Declares a work-table report whose three filter fields are read together by filter() when
 * build() runs.
 */
#pragma once
// "Отчет по детям": the employees' children with their ages.

#include "personnel/reports/children.h"
#include "report_window.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class deti_report : public personnel::reports::WorkTableReportWindow {
    Q_OBJECT
public:
    explicit deti_report(db::Session& s, QWidget* parent = nullptr);
    personnel::reports::ChildrenFilter filter() const;

protected:
    reporting::Result build() override;
    reporting::Result excel(QString* workFile) override;
    QList<personnel::reports::GridColumn> columns() override;

private:
    // The three fields are made in the constructor and have no value before that, so filter() must
    // not run earlier.
    QComboBox* state_;
    QCheckBox* only_;
    QSpinBox* years_;
};
