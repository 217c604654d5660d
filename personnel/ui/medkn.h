#pragma once
// "Медицинская книжка" / "Медицинский полис": one med row, written inside the
// card's unit of work. The book's own fields are hidden for a policy but
// their values are kept and written back as they are.

#include "windowparts.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QGroupBox;
namespace common { class NumberEdit; }

namespace personnel {

class medkn : public RecordDialog {
    Q_OBJECT
public:
    enum Mode { Book = 0, Policy = 1 };
    explicit medkn(db::Session& s, QWidget* parent = nullptr);
    void setRecord(double id, Mode mode)
    {
        id_ = id;
        mode_ = mode;
    }
    void ok() override;

    QLineEdit* ser() const { return ser_; }
    QLineEdit* num() const { return num_; }
    QDateEdit* dat() const { return dat_; }
    QDateEdit* datend() const { return datend_; }
    QDateEdit* dkomis() const { return dkomis_; }
    QCheckBox* archived() const { return tclose_; }
    common::NumberEdit* summa() const { return summa_; }
    QComboBox* month() const { return mes_; }
    QRadioButton* proc(int percent) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Mode mode_ = Book;
    QLineEdit* ser_;
    QLineEdit* num_;
    QDateEdit* dat_;
    QDateEdit* datend_;
    QDateEdit* dkomis_;
    QCheckBox* tclose_;
    common::NumberEdit* summa_;
    QComboBox* mes_;
    QGroupBox* procBox_;
    QRadioButton* p0_;
    QRadioButton* p50_;
    QRadioButton* p100_;
    QList<QWidget*> bookOnly_;
};

} // namespace personnel
