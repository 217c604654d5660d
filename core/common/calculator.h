#pragma once
// The pocket calculator behind the calculator dialog: exact decimal numbers
// and the key-by-key behaviour of a pocket calculator. Operations are done
// left to right as they are keyed (2 + 3 × 4 = 20), "=" repeats the last
// operation when pressed again, "%" turns the second operand into a percent
// of the first. Nothing here knows about widgets.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace common {

// An exact decimal: sign, digits and the count of decimals. Sums, differences
// and products are exact; a quotient is rounded, halves away from zero, to
// what the display holds.
class CalcNumber {
public:
    CalcNumber() = default;
    // "-12,5", "0.25", "7": digits with one "," or "." and an optional
    // leading "-". nullopt for anything else.
    static std::optional<CalcNumber> parse(const QString& text);
    static CalcNumber whole(std::int64_t n);

    bool isZero() const { return mag_.empty(); }
    bool negative() const { return neg_ && !isZero(); }
    CalcNumber negated() const;
    // "-1234,5": decimal comma, no thousands separators, no trailing zeros.
    QString text() const;

    friend CalcNumber operator+(const CalcNumber& a, const CalcNumber& b);
    friend CalcNumber operator-(const CalcNumber& a, const CalcNumber& b);
    friend CalcNumber operator*(const CalcNumber& a, const CalcNumber& b);
    // a / b cut (toward zero) after kQuotientDecimals decimals, which is
    // more than the display holds, so that fit() rounds it right; b must not
    // be zero.
    static CalcNumber divide(const CalcNumber& a, const CalcNumber& b);
    static constexpr int kQuotientDecimals = 24;
    friend bool operator==(const CalcNumber& a, const CalcNumber& b);

    // Rounds to at most `digits` digits in all (whole part and decimals),
    // halves away from zero; nullopt when the whole part alone is longer.
    std::optional<CalcNumber> fit(int digits) const;

private:
    void trim();
    int wholeDigits() const;

    bool neg_ = false;
    std::vector<std::uint8_t> mag_; // little-endian decimal digits, no leading zeros; empty is 0
    int scale_ = 0;                 // count of decimals
};

class Calculator {
public:
    enum class Op { None, Add, Sub, Mul, Div };
    // The digits the display holds, whole part and decimals together.
    static constexpr int kDigits = 18;

    // The keys. digit() takes 0..9.
    void digit(int d);
    void point();
    void op(Op o);
    void equals();
    void percent();
    void changeSign();
    void backspace();
    void clear();

    // A key as typed: "0".."9", "," or ".", "+", "-", "*", "/", "%", "=";
    // false for any other text.
    bool key(const QString& text);

    // What the display shows: the number being typed as typed ("12," while
    // the decimals are coming), a result, or an error text.
    QString display() const;
    bool hasError() const { return !error_.isEmpty(); }
    // The number on the display (0 while it shows an error).
    CalcNumber value() const;
    Op pending() const { return op_; }

    static QString divisionByZeroText();
    static QString overflowText();

private:
    std::optional<CalcNumber> apply(const CalcNumber& a, Op o, const CalcNumber& b);
    void show(const CalcNumber& v);
    void fail(const QString& text);

    CalcNumber acc_;            // the first operand
    Op op_ = Op::None;          // the operation waiting for its second operand
    CalcNumber shown_;          // the display when nothing is being typed
    QString entry_;             // the number being typed, as typed
    bool typing_ = false;
    bool operandReady_ = false; // the display holds the pending operation's second operand
    Op lastOp_ = Op::None;      // what a repeated "=" does again
    CalcNumber lastOperand_;
    QString error_;
};

} // namespace common
