#pragma once
// "Дети": one child of the employee, written inside the card's unit of work.

#include "core/common/unitdialog.h"

class QDateEdit;
class QLineEdit;

namespace personnel {

class deti : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit deti(db::Session& s, QWidget* parent = nullptr);
    void setId(double id) { id_ = id; }
    bool confirmed() const { return confirmed_; }
    void ok();
    void reject() override;
    QLineEdit* name() const { return name_; }
    QDateEdit* birthday() const { return birthday_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    double id_ = 0;
    bool confirmed_ = false;
    QLineEdit* name_;
    QDateEdit* birthday_;
};

} // namespace personnel
