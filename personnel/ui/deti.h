#pragma once
// "Дети": one child of the employee, written inside the card's unit of work.

#include "windowparts.h"

class QDateEdit;
class QLineEdit;

namespace personnel {

class deti : public RecordDialog {
    Q_OBJECT
public:
    explicit deti(db::Session& s, QWidget* parent = nullptr);
    void ok() override;
    QLineEdit* name() const { return name_; }
    QDateEdit* birthday() const { return birthday_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* name_;
    QDateEdit* birthday_;
};

} // namespace personnel
