/*
 * Builds a window with a read-only display and a grid of buttons, and feeds clicks and key presses
 * into one Calculator. A click runs the function stored with its button; a key press is caught by
 * the event filter on the display and the buttons, or by the dialog itself, and goes to
 * handleKey(). The calculator sends no signals, so code that changes it must call refresh()
 * afterwards.
 */
#include "calculatordialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <functional>

namespace common {

CalculatorDialog::CalculatorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("calculator"));
    setWindowTitle(QStringLiteral("Кадькулятор"));
    setModal(true);

    display_ = new QLineEdit(this);
    display_->setObjectName(QStringLiteral("display"));
    display_->setReadOnly(true);
    display_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display_->setAccessibleName(QStringLiteral("Результат"));
    QFont big = display_->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    display_->setFont(big);
    // Measured after setFont(), so the width suits the enlarged digits; the 3 extra characters
    // leave room for the sign and the comma.
    display_->setMinimumWidth(display_->fontMetrics().horizontalAdvance(QString(Calculator::kDigits + 3, u'8')));
    display_->installEventFilter(this);

    auto* keys = new QGridLayout;
    // caption, object name, the name a screen reader says (for the signs),
    // and what the button does
    struct Key {
        const char* caption;
        const char* name;
        const char* spoken;
        std::function<void(Calculator&)> press;
        int row, col;
    };
    using Op = Calculator::Op;
    std::vector<Key> all = {
        {"C", "clear", "Сброс", [](Calculator& c) { c.clear(); }, 0, 0},
        {"←", "backspace", "Удалить цифру", [](Calculator& c) { c.backspace(); }, 0, 1},
        {"%", "percent", "Процент", [](Calculator& c) { c.percent(); }, 0, 2},
        {"÷", "div", "Разделить", [](Calculator& c) { c.op(Op::Div); }, 0, 3},
        {"×", "mul", "Умножить", [](Calculator& c) { c.op(Op::Mul); }, 1, 3},
        {"−", "sub", "Минус", [](Calculator& c) { c.op(Op::Sub); }, 2, 3},
        {"+", "add", "Плюс", [](Calculator& c) { c.op(Op::Add); }, 3, 3},
        {"±", "sign", "Сменить знак", [](Calculator& c) { c.changeSign(); }, 4, 0},
        {",", "point", "Запятая", [](Calculator& c) { c.point(); }, 4, 2},
        {"=", "equals", "Равно", [](Calculator& c) { c.equals(); }, 4, 3},
    };
    static const char* const digitNames[] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7", "key8", "key9"};
    for (int d = 0; d <= 9; ++d) {
        // Puts 7 8 9 in the top digit row: 7 gives row 3 - 6 / 3 = 1, column 0, and 3 gives row 3,
        // column 2. 0 goes between the sign and the comma in row 4.
        const int row = d == 0 ? 4 : 3 - (d - 1) / 3, col = d == 0 ? 1 : (d - 1) % 3;
        all.push_back({nullptr, digitNames[d], nullptr, [d](Calculator& c) { c.digit(d); }, row, col});
    }
    for (const Key& k : all) {
        // A null caption marks a digit, which is read from the fourth character of its name, so
        // names like "key7" must keep that form.
        const QString caption = k.caption ? QString::fromUtf8(k.caption) : QString(QChar(u'0' + (k.name[3] - '0')));
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(k.name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would be
        // tied to one of them; here it means "=".
        b->setAutoDefault(false);
        // the signs are read out by their names, the digits by themselves
        const QString spoken = k.spoken ? QString::fromUtf8(k.spoken) : caption;
        b->setAccessibleName(spoken);
        if (k.spoken) b->setToolTip(spoken);
        b->setMinimumSize(44, 36);
        b->installEventFilter(this);
        // press is copied into the handler because the table is local to the constructor and gone
        // by the time of a click.
        connect(b, &QPushButton::clicked, this, [this, press = k.press] {
            press(calc_);
            refresh();
        });
        keys->addWidget(b, k.row, k.col);
    }

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(display_);
    lay->addLayout(keys);
    refresh();
}

void CalculatorDialog::refresh()
{
    display_->setText(calc_.display());
}

void CalculatorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored; the focus then stays where the user left it.
    if (!event->spontaneous()) display_->setFocus(Qt::OtherFocusReason);
}

bool CalculatorDialog::handleKey(QKeyEvent* e)
{
    // Number pad keys carry a modifier of their own, and signs such as + or * may need Shift, so
    // neither makes a key foreign to the calculator.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier & ~Qt::ShiftModifier;
    if (mods != Qt::NoModifier) return false; // Ctrl+C and the like stay the field's
    switch (e->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return: calc_.equals(); break;
    case Qt::Key_Backspace: calc_.backspace(); break;
    case Qt::Key_Delete: calc_.clear(); break;
    case Qt::Key_F9: calc_.changeSign(); break;
    // Closes without touching calc_, so the number is still there at the next showing.
    case Qt::Key_Escape: reject(); return true;
    default: {
        // The typed text is used, not the key code, so the signs follow the keyboard layout.
        const QString t = e->text();
        if (t == u"c" || t == u"C") calc_.clear();
        else if (!calc_.key(t)) return false;
    }
    }
    refresh();
    return true;
}

bool CalculatorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the press from the focused control; keys such as Tab and Space go on to
    // it.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

void CalculatorDialog::keyPressEvent(QKeyEvent* event)
{
    // A press the filter let through arrives here if the focused control ignores it, and is tried
    // again. Nothing counts twice, because handleKey() leaves the calculator unchanged when it
    // returns false.
    if (!handleKey(event)) QDialog::keyPressEvent(event);
}

} // namespace common
