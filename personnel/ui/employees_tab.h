#pragma once
// The page "Сотрудники": the employees with their filters, the extra filter
// window "Дополнительный фильтр Сотрудники", delete and the export.

#include "personnel/employees/employees.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
namespace common { class NumberEdit; }
namespace grid { class GridView; }

namespace personnel {

struct Place {
    double id = 0;
    QString name; // the path shown in the field
};
// The branch-or-division pickers of the organisation tree, registered by
// their windows: a trade point, and a division of a trade point.
std::function<std::optional<Place>()>& chooseTradePoint();
std::function<std::optional<Place>(double idtt)>& chooseDivision();

class filter_kart : public QDialog {
    Q_OBJECT
public:
    explicit filter_kart(QWidget* parent = nullptr);
    // The initial values of the page's showing.
    void reset();
    // Puts this window's part into the filter.
    void apply(EmployeeFilter& f) const;
    void chooseTradePointNow();
    void chooseDivisionNow();
    void clearTradePoint();
    void clearDivision();

    QLineEdit* doljnost() const { return doljnost_; }
    QCheckBox* tarifOn() const { return tarifOn_; }
    common::NumberEdit* tarifFrom() const { return from_; }
    common::NumberEdit* tarifTo() const { return to_; }
    double idtt() const { return idtt_; }
    double idpod() const { return idpod_; }
    void setTradePoint(const Place& p);
    void setDivision(const Place& p);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* doljnost_;
    QCheckBox* tarifOn_;
    common::NumberEdit* from_;
    common::NumberEdit* to_;
    QLineEdit* tt_;
    QLineEdit* pod_;
    QPushButton* ttBtn_;
    QPushButton* podBtn_;
    double idtt_ = 0, idpod_ = 0;
};

class EmployeesTab : public QWidget {
    Q_OBJECT
public:
    explicit EmployeesTab(db::Session& s, QWidget* parent = nullptr);

    EmployeeFilter filter() const;
    // Runs the list positioned on `id` (0: the first row).
    void ZaprosKart(double id = 0);
    void resetOnShow();
    // Add and edit open the employee card; afterwards the payroll program
    // follows what the card saved, and the list shows the employee.
    void addEmployee();
    void editEmployee();
    void removeEmployee();
    void exportExcel();
    void extraFilter();
    void setReadOnly(bool readOnly);

    KartModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    filter_kart* extra() const { return extra_; }
    QDateEdit* stajDate() const { return staj_; }
    double currentId() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void openCard(double id);
    db::Session& s_;
    KartModel* model_;
    grid::GridView* view_;
    QLineEdit* fio_;
    QComboBox* kontur_;
    QComboBox* vysluga_;
    QComboBox* uvoln_;
    QComboBox* ig_;
    QDateEdit* staj_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
    filter_kart* extra_;
};

} // namespace personnel
