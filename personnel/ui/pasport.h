#pragma once
// "Паспортные данные": the employee's identity document, written inside the
// card's unit of work ("Ok !" keeps it there, the card commits or rolls back).

#include "windowparts.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace personnel {

// setId takes the employee card's id.
class pasport : public RecordDialog {
    Q_OBJECT
public:
    explicit pasport(db::Session& s, QWidget* parent = nullptr);
    void ok() override;

    QComboBox* kind() const { return kind_; }
    QLineEdit* ser() const { return ser_; }
    QLineEdit* num() const { return num_; }
    QLineEdit* vydan() const { return vydan_; }
    QDateEdit* datvyd() const { return datvyd_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QComboBox* kind_;
    QLineEdit* ser_;
    QLineEdit* num_;
    QLineEdit* vydan_;
    QDateEdit* datvyd_;
};

} // namespace personnel
