#pragma once
// The page "Начисления": the month's accrual rows with their filters and
// totals, adding a row, the accrual card and the daily orders window.

#include "TabelTab.h"
#include "payroll/accruals/accruals.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class kartnac;
class VvodDaySdeln;
namespace common { class CalculatorDialog; }
namespace grid { class GridView; }

namespace payroll {

class NachModel;

class NachTab : public QWidget, public Choosers {
    Q_OBJECT
public:
    // `timesheet`: the page whose month and year the list takes on showing.
    NachTab(db::Session& s, TabelTab* timesheet, QWidget* parent = nullptr);

    // The pickers (the program's own by default; tests put scripted ones).

    AccrualFilter filter() const;
    int month() const;
    int year() const;
    void ZaprosNach(double id = 0);
    void resetOnShow();
    void add();
    void edit();
    void orders();
    // The month's accruals into the payroll program's ledger. The button is
    // hidden in this edition; it stays built and working.
    void transferToPayroll();
    // The pay sheet by trade point and division, or by employee.
    void exportSheet(bool byEmployee);
    void setLevel(int level);
    double currentId() const;
    AccrualTotals totals() const { return totals_; }

    NachModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    kartnac* card() const { return card_; }
    VvodDaySdeln* ordersWindow() const { return orders_; }
    common::CalculatorDialog* calculator() const { return calc_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void pickTradePoint();
    void pickDivision();
    bool closedNow();

    db::Session& s_;
    TabelTab* timesheet_;
    NachModel* model_;
    grid::GridView* view_;
    kartnac* card_;
    VvodDaySdeln* orders_;
    common::CalculatorDialog* calc_;
    QComboBox *month_, *year_, *kontur_, *vysluga_;
    QLineEdit *tt_, *pod_, *fio_, *podName_;
    QDateEdit* stajOn_;
    QLineEdit *sumSumma_, *sumSumma2_, *sumSdeln_, *sumProcee_, *sumBoln_, *sumOtpusk_, *sumAll_, *sumItogo_;
    QPushButton *add_, *edit_, *ordersBtn_, *excel1_, *excel2_, *calcBtn_, *transfer_;
    int level_ = 1;
    double idtt_ = 0, idpod_ = 0;
    AccrualTotals totals_;
};

} // namespace payroll
