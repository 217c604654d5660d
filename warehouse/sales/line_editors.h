#pragma once
// The editors of one sale line: "Продажа товара" (price and VAT rate of a
// goods line) and "Продажа Услуга" (the same and the quantity of a service).

#include "core/common/unitdialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
namespace common { class NumberEdit; }

namespace sales {

class SaleLineEditor : public ui::UnitDialog {
    Q_OBJECT
public:
    // Input: the line. Output: saved by "Ok !".
    void setLine(double id) { id_ = id; }
    double line() const { return id_; }
    bool saved() const { return saved_; }

    void load();
    void ok();
    // "Цена реализации с НДС)" from the two fields.
    void recompute();

    common::NumberEdit* price() const { return price_; }
    common::NumberEdit* rate() const { return rate_; }
    common::NumberEdit* quantity() const { return kolvo_; }
    QLineEdit* priceWithVat() const { return withVat_; }

protected:
    SaleLineEditor(db::Session& s, bool service, QWidget* parent);
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    bool service_;
    double id_ = 0;
    bool saved_ = false;
    QDateEdit* dat_;
    QLineEdit* sklad_;
    QLineEdit* mol_;
    common::NumberEdit* price_;
    common::NumberEdit* rate_;
    QLineEdit* withVat_;
    common::NumberEdit* kolvo_ = nullptr;
    QLabel* unit_ = nullptr;
};

} // namespace sales

class obrt2_prodaj : public sales::SaleLineEditor {
    Q_OBJECT
public:
    explicit obrt2_prodaj(db::Session& s, QWidget* parent = nullptr);
};

class obrt2_uslug : public sales::SaleLineEditor {
    Q_OBJECT
public:
    explicit obrt2_uslug(db::Session& s, QWidget* parent = nullptr);
};
