#pragma once
// "Форма ввод ежедневных заказов": the daily orders of one date with their
// filters, adding and deleting entries, the day list's workbook, and the
// month summary that can carry the month's totals into the accruals.

#include "TabelTab.h"
#include "payroll/orders/orders.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
namespace grid { class GridView; }

class VvodDaySdeln : public QDialog, public payroll::Choosers {
    Q_OBJECT
public:
    explicit VvodDaySdeln(db::Session& s, QWidget* parent = nullptr);

    // The pickers and the number entry (the program's own by default; tests
    // put scripted ones). askNumber gets the employee's name and the place.
    std::function<std::optional<double>(const QString& fio, const QString& place)> askNumber;

    payroll::OrdersFilter filter() const;
    void ZaprosDay(double id = 0);
    void resetOnShow();
    void add();
    void remove();
    void exportDay();
    void report();
    void setLevel(int level);
    double currentId() const;

    payroll::DaySdelnModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void pickTradePoint();
    void pickDivision();
    payroll::OrdersExport exportTexts() const;

    db::Session& s_;
    payroll::DaySdelnModel* model_;
    grid::GridView* view_;
    QLineEdit *tt_, *pod_, *fio_, *total_, *year_;
    QDateEdit* dat_;
    QComboBox* month_;
    QCheckBox* carry_;
    QPushButton *add_, *delete_, *excel_, *report_;
    double idtt_ = 0, idpod_ = 0;
    int level_ = 1;
};
