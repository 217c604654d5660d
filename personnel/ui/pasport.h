#pragma once
// "Паспортные данные": the employee's identity document, written inside the
// card's unit of work ("Ok !" keeps it there, the card commits or rolls back).

#include "core/common/unitdialog.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace personnel {

class pasport : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit pasport(db::Session& s, QWidget* parent = nullptr);
    void setId(double idkart) { id_ = idkart; }
    bool confirmed() const { return confirmed_; }
    void ok();
    void reject() override;

    QComboBox* kind() const { return kind_; }
    QLineEdit* ser() const { return ser_; }
    QLineEdit* num() const { return num_; }
    QLineEdit* vydan() const { return vydan_; }
    QDateEdit* datvyd() const { return datvyd_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    double id_ = 0;
    bool confirmed_ = false;
    QComboBox* kind_;
    QLineEdit* ser_;
    QLineEdit* num_;
    QLineEdit* vydan_;
    QDateEdit* datvyd_;
};

} // namespace personnel
