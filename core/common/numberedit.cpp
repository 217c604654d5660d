/*
 * Lets the user type only what can become a number with two decimals, and converts between text
 * and value through the money functions.
 */
#include "numberedit.h"

#include "money.h"

#include <QRegularExpression>
#include <QValidator>

namespace common {

namespace {

class NumberValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        // Complete forms include "12", "-12,5", "12," and ",5"; a third decimal or a blank is
        // refused.
        static const QRegularExpression complete(QStringLiteral("^-?(\\d+([.,]\\d{0,2})?|[.,]\\d{1,2})$"));
        // Beginnings such as "-" or "-," must be let through, or a negative number could not be
        // typed.
        static const QRegularExpression partial(QStringLiteral("^-?[.,]?$"));
        if (complete.match(input).hasMatch()) return Acceptable;
        if (input.isEmpty() || partial.match(input).hasMatch()) return Intermediate;
        return Invalid;
    }
};

} // namespace

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new NumberValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(0);
}

void NumberEdit::setValue(double v)
{
    setText(FormatEdit(v));
}

double NumberEdit::value() const
{
    // An unfinished text such as "-" also gives 0; hasValue() tells it from a typed zero.
    return ParseNumber(text()).value_or(0.0);
}

bool NumberEdit::hasValue() const
{
    return text().isEmpty() || ParseNumber(text()).has_value();
}

} // namespace common
