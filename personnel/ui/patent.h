#pragma once
// "Патент" and its payment window "Оплата Патента". Both write into the unit
// of the window that opens them (the employee card), which commits or rolls
// back; opened on their own they keep their work in their own unit until the
// caller ends it.

#include "personnel/patents/patents.h"

#include "windowparts.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
namespace grid { class GridView; }

class patobrt : public personnel::RecordDialog {
    Q_OBJECT
public:
    explicit patobrt(db::Session& s, QWidget* parent = nullptr);
    bool saved() const { return confirmed(); }
    void ok() override;

    QDateEdit* dat() const { return dat_; }
    QDateEdit* start() const { return start_; }
    QDateEdit* end() const { return end_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QDateEdit* dat_;
    QDateEdit* start_;
    QDateEdit* end_;
};

class patent : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit patent(db::Session& s, QWidget* parent = nullptr);
    void setId(double id) { id_ = id; }
    double id() const { return id_; }
    bool saved() const { return saved_; }

    void ok();
    void addPayment();
    void editPayment();
    void deletePayment();
    // Reloads the payments positioned on `id` and "Оплачен до".
    void ZaprosPatObrt(double id = 0);
    double currentPayment() const;

    QLineEdit* ser() const { return ser_; }
    QLineEdit* num() const { return num_; }
    QDateEdit* dat() const { return dat_; }
    QLineEdit* paidUntil() const { return datend_; }
    QCheckBox* archive() const { return archive_; }
    grid::GridView* view() const { return view_; }
    QStandardItemModel* model() const { return model_; }
    patobrt* payment() const { return payment_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    double id_ = 0;
    bool saved_ = false;
    QDate paidUntil_;
    QList<personnel::patents::Payment> payments_;
    QLineEdit* ser_;
    QLineEdit* num_;
    QDateEdit* dat_;
    QLineEdit* datend_;
    QCheckBox* archive_;
    grid::GridView* view_;
    QStandardItemModel* model_;
    patobrt* payment_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
    QPushButton* cancel_;
};
