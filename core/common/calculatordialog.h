#pragma once
// The calculator dialog "Кадькулятор": a pocket calculator for the sums a
// user works out while filling in an accrual. It writes nothing anywhere; it
// lives as long as its owner and keeps its display between showings.
//
// Keyboard: digits, "," or ".", + - * /, "%", Enter or "=" for the result,
// Backspace drops the last digit typed, Delete clears, F9 changes the sign,
// Esc closes. The keys work whichever of the dialog's controls has the focus;
// Space presses a focused button.

#include "calculator.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace common {

class CalculatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit CalculatorDialog(QWidget* parent = nullptr);

    const Calculator& calculator() const { return calc_; }
    QLineEdit* display() const { return display_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // true when the key is one of the calculator's
    bool handleKey(QKeyEvent* event);
    void refresh();

    Calculator calc_;
    QLineEdit* display_;
};

} // namespace common
