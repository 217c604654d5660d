#pragma once
// "Параметры запроса": which columns the employee export shows. The choice
// lives for the whole run; "Ok !" takes the check boxes' state, closing the
// window otherwise keeps the choice it had.

#include "personnel/reports/employee_export.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

class vyborka : public QDialog {
    Q_OBJECT
public:
    explicit vyborka(QWidget* parent = nullptr);
    const personnel::reports::ExportChoice& choice() const { return choice_; }
    QCheckBox* box(int index) const { return boxes_[size_t(index)]; }
    void ok();

private:
    personnel::reports::ExportChoice choice_{}; // all clear until the first "Ok !"
    std::array<QCheckBox*, personnel::reports::kExportColumns> boxes_{};
};
