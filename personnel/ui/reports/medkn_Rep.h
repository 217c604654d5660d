#pragma once
// "Медицинские книжки" / "Медицинские полисы": the medical documents missing
// at a date, all of them, or the employees without any.

#include "personnel/reports/medical_report.h"
#include "report_window.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class medkn_Rep : public personnel::reports::WorkTableReportWindow {
    Q_OBJECT
public:
    explicit medkn_Rep(db::Session& s, QWidget* parent = nullptr);
    // Books (false) or policies (true); set before the window is shown.
    void setPolicies(bool policies) { policies_ = policies; }
    bool policies() const { return policies_; }
    int sort() const { return sort_; }
    personnel::reports::MedicalFilter filter() const;
    QPushButton* sortNameButton() const { return sortName_; }
    QPushButton* sortEndButton() const { return sortEnd_; }

protected:
    reporting::Result build() override;
    reporting::Result excel(QString* workFile) override;
    QList<personnel::reports::GridColumn> columns() override;
    void reset() override;

private:
    bool policies_ = false;
    int sort_ = personnel::reports::MedicalFilter::ByName;
    personnel::reports::MedicalFilter built_; // the filter of the rows in the table
    QDateEdit* date_;
    QComboBox* document_;
    QComboBox* archive_;
    QComboBox* state_;
    QComboBox* ig_;
    QLineEdit* search_;
    QPushButton* sortName_;
    QPushButton* sortEnd_;
};
