/*
 * Does decimal arithmetic on vectors of digits and runs the key-by-key state built on it. The
 * helpers at the top know only magnitudes; CalcNumber adds sign and scale and ends its arithmetic
 * with trim(), so equal values have identical fields. Calculator keeps typed text in entry_ and a
 * finished number in shown_, with typing_ choosing between them. An operation key moves the
 * display into acc_; the results of operations pass through apply(), which rounds them to the
 * display or resets everything to an error. op_ and operandReady_ together tell whether an
 * operation can be done or still lacks its second operand.
 */
#include "calculator.h"

#include <algorithm>

namespace common {

namespace {

using Digits = std::vector<std::uint8_t>; // little-endian, no leading zeros

// The most significant digit is at the back, so leading zeros are popped there. Zero itself
// becomes the empty vector.
void Trim(Digits& d)
{
    while (!d.empty() && d.back() == 0) d.pop_back();
}

int Compare(const Digits& a, const Digits& b)
{
    // The longer number is the larger one only because neither has leading zeros; an untrimmed [5,
    // 0] would rank above [9].
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

Digits Add(const Digits& a, const Digits& b)
{
    // The sum is at most one digit longer than the longer operand: 95 + 7 is [5, 9] + [7], giving
    // 2 carry 1, 0 carry 1, then 1, so [2, 0, 1].
    Digits r(std::max(a.size(), b.size()) + 1, 0);
    int carry = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        int s = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
        r[i] = std::uint8_t(s % 10);
        carry = s / 10;
    }
    Trim(r);
    return r;
}

// a - b for a >= b.
Digits Sub(const Digits& a, const Digits& b)
{
    Digits r(a.size(), 0);
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // s runs from -10 to 9, so one borrowed ten makes it a digit again. 100 - 1 goes -1, -1, 0
        // and stores 9, 9, 0, which Trim cuts to 99.
        int s = a[i] - borrow - (i < b.size() ? b[i] : 0);
        borrow = s < 0;
        r[i] = std::uint8_t(s + (borrow ? 10 : 0));
    }
    Trim(r);
    return r;
}

Digits Mul(const Digits& a, const Digits& b)
{
    if (a.empty() || b.empty()) return {};
    // Columns are summed first and carried afterwards, so they need int, not a digit's byte. 12 ×
    // 34 gives the columns 8, 10, 3, and the carry pass turns them into 8, 0, 4, which is 408.
    std::vector<int> acc(a.size() + b.size() + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) acc[i + j] += a[i] * b[j];
    Digits r(acc.size(), 0);
    int carry = 0;
    for (std::size_t i = 0; i < acc.size(); ++i) {
        const int s = acc[i] + carry;
        r[i] = std::uint8_t(s % 10);
        carry = s / 10;
    }
    Trim(r);
    return r;
}

// d × 10^n.
Digits Shift(const Digits& d, int n)
{
    // Zero stays empty, since padding it would make a number of nothing but leading zeros. A count
    // of zero or less changes nothing, which divide() relies on when it passes e for one operand
    // and -e for the other.
    if (d.empty() || n <= 0) return d;
    Digits r(std::size_t(n), 0);
    r.insert(r.end(), d.begin(), d.end());
    return r;
}

// The whole quotient a / b (b not zero), by long division.
Digits Quotient(const Digits& a, const Digits& b)
{
    Digits q(a.size(), 0), rem;
    for (std::size_t i = a.size(); i-- > 0;) {
        // Putting the next digit of a at the front multiplies the remainder by ten and adds the
        // digit. Trim removes the 0 an empty remainder may gain here, so that Compare can go by
        // size.
        rem.insert(rem.begin(), a[i]);
        Trim(rem);
        std::uint8_t n = 0;
        // rem was below b before the new digit came down, so at most nine subtractions follow and
        // n is a single digit. With an empty b the loop would never end, so callers must rule out
        // zero.
        while (Compare(rem, b) >= 0) {
            rem = Sub(rem, b);
            ++n;
        }
        q[i] = n;
    }
    Trim(q);
    return q;
}

// Brings both to the larger count of decimals.
std::pair<Digits, Digits> Aligned(const Digits& a, int sa, const Digits& b, int sb)
{
    // For 5 and 0,25 the first becomes [0, 0, 5] beside [5, 2], so both count hundredths.
    const int s = std::max(sa, sb);
    return {Shift(a, s - sa), Shift(b, s - sb)};
}

} // namespace

// A bare "," or "-" is refused, while "12," and ",5" pass, so a half-typed entry still has a
// value. "007,50" is read at scale 2 and trimmed to the digits 75 at scale 1.
std::optional<CalcNumber> CalcNumber::parse(const QString& text)
{
    QString t = text.trimmed();
    CalcNumber n;
    if (t.startsWith(u'-')) {
        n.neg_ = true;
        t.remove(0, 1);
    }
    if (t.isEmpty()) return std::nullopt;
    bool point = false, digits = false;
    Digits big; // most significant first while reading
    for (const QChar c : t) {
        if (c == u',' || c == u'.') {
            if (point) return std::nullopt;
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            digits = true;
            big.push_back(std::uint8_t(c.unicode() - u'0'));
            if (point) ++n.scale_;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    n.mag_.assign(big.rbegin(), big.rend());
    n.trim();
    return n;
}

CalcNumber CalcNumber::whole(std::int64_t v)
{
    CalcNumber n;
    n.neg_ = v < 0;
    // no negation of v: the smallest int64 has no positive twin
    for (std::int64_t x = v; x != 0; x /= 10) n.mag_.push_back(std::uint8_t(x < 0 ? -(x % 10) : x % 10));
    n.trim();
    return n;
}

// Gives the single form that operator== and wholeDigits() depend on. Only decimals lose their
// zeros: 100 keeps its three digits, while 1,50 goes from [0, 5, 1] at scale 2 to [5, 1] at scale
// 1. Zero loses its scale and sign, so "-0,00" equals "0".
void CalcNumber::trim()
{
    Trim(mag_);
    // trailing zeros of the decimals say nothing
    std::size_t z = 0;
    while (z < mag_.size() && int(z) < scale_ && mag_[z] == 0) ++z;
    mag_.erase(mag_.begin(), mag_.begin() + std::ptrdiff_t(z));
    scale_ -= int(z);
    if (mag_.empty()) {
        scale_ = 0;
        neg_ = false;
    }
}

int CalcNumber::wholeDigits() const
{
    // 0,05 stores one digit at scale 2, which would give -1; the 0 written before the comma still
    // takes a place, hence the minimum of 1.
    return std::max(1, int(mag_.size()) - scale_);
}

CalcNumber CalcNumber::negated() const
{
    CalcNumber r = *this;
    if (!r.isZero()) r.neg_ = !r.neg_;
    return r;
}

QString CalcNumber::text() const
{
    QString s;
    if (negative()) s += u'-';
    const int n = int(mag_.size());
    // whole part
    if (n <= scale_) s += u'0';
    for (int i = n - 1; i >= scale_; --i) s += QChar(u'0' + mag_[std::size_t(i)]);
    if (scale_ > 0) {
        s += u',';
        // Places at or past n are zeros that mag_ does not store: 5 at scale 3 comes out as
        // "0,005".
        for (int i = scale_ - 1; i >= 0; --i) s += i < n ? QChar(u'0' + mag_[std::size_t(i)]) : QChar(u'0');
    }
    return s;
}

CalcNumber operator+(const CalcNumber& a, const CalcNumber& b)
{
    auto [x, y] = Aligned(a.mag_, a.scale_, b.mag_, b.scale_);
    CalcNumber r;
    r.scale_ = std::max(a.scale_, b.scale_);
    // With unlike signs the smaller magnitude is taken from the larger, as Sub requires, and the
    // larger one gives the sign: 5 + -7,5 becomes 75 - 50 at scale 1, so -2,5. Equal magnitudes
    // leave no digits, and trim() clears the sign.
    if (a.negative() == b.negative()) {
        r.mag_ = Add(x, y);
        r.neg_ = a.negative();
    } else if (Compare(x, y) >= 0) {
        r.mag_ = Sub(x, y);
        r.neg_ = a.negative();
    } else {
        r.mag_ = Sub(y, x);
        r.neg_ = b.negative();
    }
    r.trim();
    return r;
}

CalcNumber operator-(const CalcNumber& a, const CalcNumber& b)
{
    return a + b.negated();
}

CalcNumber operator*(const CalcNumber& a, const CalcNumber& b)
{
    CalcNumber r;
    r.mag_ = Mul(a.mag_, b.mag_);
    // The decimals add up: 0,5 × 0,2 is 10 at scale 2, which trim() reduces to 0,1.
    r.scale_ = a.scale_ + b.scale_;
    r.neg_ = a.negative() != b.negative();
    r.trim();
    return r;
}

CalcNumber CalcNumber::divide(const CalcNumber& a, const CalcNumber& b)
{
    // a / b = (ma / 10^sa) / (mb / 10^sb); the quotient with kQuotientDecimals
    // decimals is ma × 10^(k - sa + sb) / mb, cut toward zero
    const int e = kQuotientDecimals - a.scale_ + b.scale_;
    CalcNumber r;
    // At most one of the two shifts acts. 1 / 0,5 has e = 25, and 10^25 / 5 at scale 24 is 2. A
    // negative e, when a has over 24 decimals more than b, enlarges the divisor instead.
    r.mag_ = Quotient(Shift(a.mag_, e), Shift(b.mag_, -e));
    r.scale_ = kQuotientDecimals;
    r.neg_ = a.negative() != b.negative();
    r.trim();
    return r;
}

bool operator==(const CalcNumber& a, const CalcNumber& b)
{
    return a.negative() == b.negative() && a.scale_ == b.scale_ && a.mag_ == b.mag_;
}

std::optional<CalcNumber> CalcNumber::fit(int digits) const
{
    if (wholeDigits() > digits) return std::nullopt;
    const int keep = digits - wholeDigits(); // decimals the display has room for
    if (scale_ <= keep) return *this;
    CalcNumber r = *this;
    const int drop = scale_ - keep;
    // The most significant digit cut off decides the rounding alone. If drop exceeds the stored
    // digits, that place is an unstored zero and the value goes down to 0.
    const bool up = std::size_t(drop) <= r.mag_.size() && r.mag_[std::size_t(drop - 1)] >= 5;
    r.mag_.erase(r.mag_.begin(), r.mag_.begin() + std::min<std::ptrdiff_t>(drop, std::ptrdiff_t(r.mag_.size())));
    r.scale_ = keep;
    if (up) r.mag_ = Add(r.mag_, Digits{1});
    r.trim();
    // 9,99… rounded up may have grown a whole digit: fit once more
    if (r.wholeDigits() > digits) return std::nullopt;
    if (r.scale_ > digits - r.wholeDigits()) return r.fit(digits);
    return r;
}

// --- the calculator ---------------------------------------------------------------------

QString Calculator::divisionByZeroText()
{
    return QStringLiteral("Деление на ноль");
}

QString Calculator::overflowText()
{
    return QStringLiteral("Переполнение");
}

QString Calculator::display() const
{
    if (hasError()) return error_;
    return typing_ ? entry_ : shown_.text();
}

CalcNumber Calculator::value() const
{
    if (hasError()) return {};
    if (!typing_) return shown_;
    return CalcNumber::parse(entry_).value_or(CalcNumber());
}

void Calculator::show(const CalcNumber& v)
{
    shown_ = v;
    typing_ = false;
}

// clear() also empties error_, so the text must be set after it. The pending operation and the one
// kept for a repeated "=" are lost too.
void Calculator::fail(const QString& text)
{
    clear();
    error_ = text;
}

// Results are rounded to the display before they are used again, so 1 ÷ 3 × 3 gives
// 0,99999999999999999. nullopt means fail() has already reset the calculator, and callers must
// return without storing anything. a may refer to acc_, which that reset overwrites, so the
// operands must not be read after fail().
std::optional<CalcNumber> Calculator::apply(const CalcNumber& a, Op o, const CalcNumber& b)
{
    CalcNumber r;
    switch (o) {
    case Op::Add: r = a + b; break;
    case Op::Sub: r = a - b; break;
    case Op::Mul: r = a * b; break;
    case Op::Div:
        if (b.isZero()) {
            fail(divisionByZeroText());
            return std::nullopt;
        }
        r = CalcNumber::divide(a, b);
        break;
    case Op::None: r = b; break;
    }
    std::optional<CalcNumber> f = r.fit(kDigits);
    if (!f) fail(overflowText());
    return f;
}

void Calculator::digit(int d)
{
    if (d < 0 || d > 9) return;
    if (hasError()) clear();
    if (!typing_) {
        entry_ = QStringLiteral("0");
        typing_ = true;
    }
    operandReady_ = true;
    int count = 0;
    for (const QChar c : entry_) count += c.isDigit();
    // A lone zero is replaced, not extended: "0" then 5 gives "5", and "-0" then 5 gives "-5".
    // "0," does not count as one, so its zero stays.
    const bool zero = entry_ == u"0" || entry_ == u"-0";
    if (!zero && count >= kDigits) return; // the display is full
    if (zero) entry_.chop(1);
    entry_ += QChar(u'0' + d);
}

void Calculator::point()
{
    if (hasError()) clear();
    if (!typing_) {
        entry_ = QStringLiteral("0");
        typing_ = true;
    }
    operandReady_ = true;
    int count = 0;
    for (const QChar c : entry_) count += c.isDigit();
    // A second comma is ignored, and so is one on a full display, where no decimal could follow.
    if (!entry_.contains(u',') && count < kDigits) entry_ += u',';
}

void Calculator::op(Op o)
{
    if (hasError() || o == Op::None) return;
    // With both operands present the waiting operation is done first: in 2 + 3 × 4 the × key finds
    // 2 in acc_ and 3 on the display, stores 5 and waits for the 4.
    if (op_ != Op::None && operandReady_) {
        const std::optional<CalcNumber> r = apply(acc_, op_, value());
        if (!r) return;
        acc_ = *r;
        show(*r);
    } else if (op_ == Op::None) {
        acc_ = value();
        show(acc_);
    }
    // a second operation key in a row only replaces the first
    typing_ = false;
    op_ = o;
    operandReady_ = false;
}

void Calculator::equals()
{
    if (hasError()) return;
    if (op_ != Op::None) {
        // "2 + =" takes the first operand again, as a pocket calculator does
        const CalcNumber operand = operandReady_ ? value() : acc_;
        const Op o = op_;
        const std::optional<CalcNumber> r = apply(acc_, o, operand);
        if (!r) return;
        lastOp_ = o;
        lastOperand_ = operand;
        op_ = Op::None;
        acc_ = *r;
        show(*r);
    } else if (lastOp_ != Op::None) {
        // The repeat starts from the display: 2 + 3 = gives 5, another = gives 8, and typing 10
        // and then = gives 13.
        const Op o = lastOp_;
        const CalcNumber operand = lastOperand_;
        const std::optional<CalcNumber> r = apply(value(), o, operand);
        if (!r) return;
        lastOp_ = o;
        lastOperand_ = operand;
        acc_ = *r;
        show(*r);
    } else {
        // With no operation to do, the entry is only finished: "5,50" becomes "5,5".
        show(value());
    }
    operandReady_ = false;
}

void Calculator::percent()
{
    if (hasError()) return;
    const CalcNumber x = value();
    const CalcNumber hundred = CalcNumber::whole(100);
    // with + and − the percent is of the first operand (200 + 10 % = 220);
    // otherwise it is the number over a hundred (200 × 10 % = 20)
    const CalcNumber p = op_ == Op::Add || op_ == Op::Sub ? CalcNumber::divide(acc_ * x, hundred)
                                                          : CalcNumber::divide(x, hundred);
    // The percent does not pass through apply(), so it is rounded and checked for overflow here.
    const std::optional<CalcNumber> f = p.fit(kDigits);
    if (!f) {
        fail(overflowText());
        return;
    }
    show(*f);
    // With an operation pending the percent becomes its second operand: 200 + 10 % leaves 20 on
    // the display, and = adds it.
    operandReady_ = op_ != Op::None;
}

void Calculator::changeSign()
{
    if (hasError()) return;
    // An entry is changed as text, so "12," keeps its comma and typing goes on.
    if (typing_) {
        if (entry_.startsWith(u'-')) entry_.remove(0, 1);
        else entry_.prepend(u'-');
        return;
    }
    if (shown_.isZero()) {
        // on a blank display the sign comes before the digits
        entry_ = QStringLiteral("-0");
        typing_ = true;
        operandReady_ = true;
        return;
    }
    show(shown_.negated());
    // Right after an operation key the display still shows the first operand; its negation becomes
    // the second, so 5 + ± = gives 0.
    if (op_ != Op::None) operandReady_ = true;
}

void Calculator::backspace()
{
    if (hasError()) {
        clear();
        return;
    }
    if (!typing_) return; // a result is not edited digit by digit
    entry_.chop(1);
    // A sign left without digits goes too, so "-5" becomes "0" and the entry stays something
    // parse() accepts.
    if (entry_.isEmpty() || entry_ == u"-") entry_ = QStringLiteral("0");
}

void Calculator::clear()
{
    *this = Calculator();
}

// True means the key is one of the calculator's, even if it had no effect, such as a digit on a
// full display. False means nothing was changed.
bool Calculator::key(const QString& text)
{
    if (text.size() != 1) return false;
    const QChar c = text.at(0);
    if (c >= u'0' && c <= u'9') digit(c.unicode() - u'0');
    else if (c == u',' || c == u'.') point();
    else if (c == u'+') op(Op::Add);
    else if (c == u'-' || c == QChar(0x2212)) op(Op::Sub);
    else if (c == u'*' || c == QChar(0x00D7)) op(Op::Mul);
    else if (c == u'/' || c == QChar(0x00F7)) op(Op::Div);
    else if (c == u'%') percent();
    else if (c == u'=') equals();
    else return false;
    return true;
}

} // namespace common
