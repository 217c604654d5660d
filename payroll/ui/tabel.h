#pragma once
// The timesheet card "Табель": one employee's month in one division, day by
// day, with the totals and the pay by tariff and by length of service.

#include "core/common/unitdialog.h"
#include "payroll/timesheet/timesheet.h"

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace common { class NumberEdit; }

class tabel : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit tabel(db::Session& s, QWidget* parent = nullptr);

    // Input: the row to edit, read on each showing.
    void setId(double id) { id_ = id; }
    double id() const { return id_; }
    // The contract list of the employee ("Договор"), when that window is there.
    std::function<void(double idkart)> showContracts;

    // Recomputes the totals from the cells; false (focus on the cell) when a
    // cell does not hold a number.
    bool recompute();
    void checkTariff();
    void ok();
    void reject() override;
    void load();

    QLineEdit* codeCell(int day) const { return kod_[day - 1]; }
    QLineEdit* hoursCell(int day) const { return n_[day - 1]; }
    QLineEdit* code2Cell(int day) const { return dkod_[day - 1]; }
    QLineEdit* hours2Cell(int day) const { return m_[day - 1]; }
    const payroll::Card& card() const { return card_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool readCells(payroll::Days& days, payroll::Rates& rates);
    void setReadOnly(bool ro);

    db::Session& s_;
    double id_ = 0;
    payroll::Card card_;
    bool loading_ = false;
    QLineEdit *fio_, *pod_, *period_, *doljn_;
    common::NumberEdit *tarif_, *tarif2_, *tarif3_, *norma4_;
    QLineEdit *dayotr_, *itogo_, *dayotr1_, *casotr1_, *summa_, *summa2_;
    QLabel* staj_;
    QCheckBox* vyvod_;
    QPushButton *tariffBtn_, *contractsBtn_, *okBtn_, *cancelBtn_;
    std::array<QLabel*, payroll::kDays> dayLabel_{};
    std::array<QLineEdit*, payroll::kDays> kod_{}, n_{}, dkod_{}, m_{};
};
