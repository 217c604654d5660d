#pragma once
// An edit field for an amount or a quantity in the form "0.##": shows up to
// two decimals (none when whole) with a decimal comma, and takes both "," and
// "." as the decimal separator whatever the machine's locale.

#include <QLineEdit>

namespace common {

class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);

    void setValue(double v);
    // The typed number; an empty field is 0.
    double value() const;
    // Is the text a complete number (not "-" or ",")?
    bool hasValue() const;
};

} // namespace common
