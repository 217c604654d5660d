#pragma once
// "Ввод числа": a number with three lines of explanation above it, e.g. the
// counted quantity of an item next to the quantity on the books.

#include "entrydialog.h"

class QLabel;
namespace common { class NumberEdit; }

class VvodCislo2 : public common::EntryDialog {
    Q_OBJECT
public:
    explicit VvodCislo2(QWidget* parent = nullptr);

    // Lines 1..3 (defaults "Введите количество по учету", "числится",
    // "Введите количество по учету"); line 3 is the caption of the field.
    void setLine(int line, const QString& text);
    QString line(int line) const;
    void setValue(double v);
    double value() const;

    common::NumberEdit* field() const { return edit_; }

protected:
    QWidget* firstField() const override;
    bool commit() override;

private:
    QLabel* lines_[3];
    common::NumberEdit* edit_;
};
