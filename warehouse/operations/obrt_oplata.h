#pragma once
// "Операция Оплата": one payment record, opened from the payments journal or
// from a receipt or sale, with the cash orders of the cash desk.

#include "payments.h"
#include "pickers.h"

#include "core/common/unitdialog.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;
namespace common { class NumberEdit; }
namespace db { class Session; }

class obrt_oplata : public ui::UnitDialog {
    Q_OBJECT
public:
    obrt_oplata(db::Session& s, const operations::Pickers& pickers, QWidget* parent = nullptr);

    // Inputs: the record, and whether an operation window opened it (its
    // counterparty then stays). Outputs: saved, deleted, the kind's name.
    void setRecord(double id, bool fromOperation);
    double record() const { return id_; }
    bool saved() const { return saved_; }
    bool deleted() const { return deleted_; }
    QString kindName() const { return kindName_; }

    void load();
    void chooseKind();
    void chooseCounterparty();
    void dateLeft();
    void ok();
    void remove();
    void cancel();
    void printDocument();
    // The record as the fields hold it.
    operations::PaymentRecord current() const;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showDocumentButton();

    db::Session& s_;
    const operations::Pickers& pickers_;
    double id_ = 0;
    bool fromOperation_ = false;
    bool saved_ = false;
    bool deleted_ = false;
    QString kindName_;
    operations::PaymentRecord rec_;

    QDateEdit* dat_;
    QLineEdit* type_;
    common::NumberEdit* summa_;
    QLineEdit* kind_;
    QPushButton* kindBtn_;
    QLineEdit* post_;
    QPushButton* postBtn_;
    QLineEdit* numdoc_;
    QDateEdit* datdoc_;
    QPushButton* delete_;
    QPushButton* document_;
};

namespace operations {
// "Подробная информация об оплате" of a receipt or sale window: the
// operation's one record opens in the card; without one, "Создать Оплату по
// данной операции ?" makes it (undone when its card is not saved). A
// read-only level only looks. Then the operation's kind and paid status
// follow its records. Returns whether they may have changed.
bool OpenOperationPayment(db::Session& s, obrt_oplata& card, const OperationPayment& p);
} // namespace operations
