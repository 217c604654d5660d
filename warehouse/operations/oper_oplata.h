/*
 * Declares a dialog that narrows a list of payments by kind, counterparty and period, and shows
 * four money figures for it. The choose and reset methods and the date fields set the conditions,
 * filter() hands them out as a PaymentFilter, and Zapros() reruns the list and the totals.
 */
#pragma once
// "Оплата": the payment records of one payment kind, with incoming and
// outgoing totals, the balances and the cash report.

#include "payments.h"
#include "pickers.h"

#include "core/common/unitdialog.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class obrt_oplata;
namespace db { class Session; }
namespace grid { class GridView; }
namespace operations { class PaymentsModel; }

class oper_oplata : public ui::UnitDialog {
    Q_OBJECT
public:
    oper_oplata(db::Session& s, const operations::Pickers& pickers, obrt_oplata& editor, QWidget* parent = nullptr);

    // Runs the list and the totals positioned on `id` (0: first row).
    void Zapros(double id = 0);
    void chooseKind();
    void chooseCounterparty();
    void resetCounterparty();
    // The payment queries count ttype 1 as incoming and 2 as outgoing.
    void addRecord(int ttype);
    void editRecord();
    void deleteRecord();
    void report();

    operations::PaymentFilter filter() const;
    operations::PaymentsModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    double currentId() const;
    QString kindName() const;
    QCheckBox* dateOn() const { return dateOn_; }
    QDateEdit* dateFrom() const { return from_; }
    QDateEdit* dateTo() const { return to_; }
    QString figure(const char* name) const; // "in", "out", "opening", "closing"

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The session, the pickers and the editor are held by reference, so they must outlive this
    // window.
    db::Session& s_;
    const operations::Pickers& pickers_;
    obrt_oplata& editor_;
    double oplata_ = 0;
    // In a PaymentFilter an idpost of 0 drops the counterparty condition, while oplata is compared
    // even when it is 0.
    double idpost_ = 0;
    bool loading_ = false;
    operations::PaymentsModel* model_;
    grid::GridView* view_;
    QLineEdit* kind_;
    QLineEdit* post_;
    QCheckBox* dateOn_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLineEdit* in_;
    QLineEdit* out_;
    QLineEdit* opening_;
    QLineEdit* closing_;
    QList<QWidget*> balances_;
    QPushButton* add_;
    QPushButton* delete_;
};
