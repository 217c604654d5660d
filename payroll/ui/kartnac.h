#pragma once
// The accrual card "Начисления сотрудник": one employee's month in one
// division, its timesheet pay read-only, the piece-work, other payments, sick
// pay and holiday pay edited, the totals recomputed on every change.

#include "core/common/unitdialog.h"
#include "payroll/accruals/accruals.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace common {
class CalculatorDialog;
class NumberEdit;
}

class kartnac : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit kartnac(db::Session& s, QWidget* parent = nullptr);

    // Inputs, read on each showing: the row, the employee's name and the
    // trade point "/" division text.
    void setInput(double id, const QString& fio, const QString& place)
    {
        id_ = id;
        fio_ = fio;
        place_ = place;
    }
    void load();
    // false (focus on the field) when an edited field does not hold a number
    bool recompute();
    void ok();
    const payroll::AccrualCard& card() const { return card_; }
    common::CalculatorDialog* calculator() const { return calc_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool readEdits(payroll::Accrual& a);

    db::Session& s_;
    double id_ = 0;
    QString fio_, place_;
    payroll::AccrualCard card_;
    bool loading_ = false;
    QLineEdit *fioField_, *placeField_, *period_, *dayotr_, *itogo_, *tarif_, *tarif2_, *tarif3_, *norma4_, *summa_, *summa2_,
        *sdeln_, *plus_, *contract_, *contractPlace_;
    QLabel* contractLabel_;
    common::NumberEdit *procee_, *boln_, *otpusk_, *sdelt_, *sdelk_;
    QPushButton *okBtn_, *cancelBtn_, *calcBtn_;
    common::CalculatorDialog* calc_;
};
