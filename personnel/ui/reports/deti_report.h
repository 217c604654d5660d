#pragma once
// "Отчет по детям": the employees' children with their ages.

#include "personnel/reports/children.h"
#include "report_base.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class deti_report : public personnel::reports::ReportBase {
    Q_OBJECT
public:
    explicit deti_report(db::Session& s, QWidget* parent = nullptr);
    personnel::reports::ChildrenFilter filter() const;

protected:
    reporting::Result build() override;
    reporting::Result excel(QString* workFile) override;
    reporting::WorkTable& table() override { return table_; }
    QList<personnel::reports::GridColumn> columns() override;
    void reset() override;

private:
    QComboBox* state_;
    QCheckBox* only_;
    QSpinBox* years_;
    reporting::WorkTable table_{QStringLiteral("tmpdeti")};
};

namespace personnel::reports {
// Registers the window on the "Отчеты" menu, created once for the run.
void InstallDetiReport(db::Session& s, QWidget* main);
}
