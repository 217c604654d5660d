#pragma once
// Money and quantities: the one rounding (DRound), exact kopecks for sums, and
// the fixed display forms of numbers. The forms do not follow the machine's
// locale: amounts read "1 234,56" (no-break space between thousands, decimal
// comma) everywhere the program shows them.

#include <QString>
#include <compare>
#include <optional>

namespace common {

// The number of decimals DRound keeps. A type of its own, constructed
// explicitly, so that DRound(x, 2) written the other way round fails to
// compile instead of rounding 2 to x decimals.
struct Decimals {
    constexpr explicit Decimals(int count) : n(count) {}
    int n;
};

// Rounds x to n decimals, halves away from zero, deciding on x's decimal text
// at 15 significant digits, so that 2.675 (stored as 2.67499999...) rounds to
// 2.68. n <= 0 rounds to a whole number. Every money amount goes through it.
double DRound(Decimals n, double x);

// An exact amount in whole kopecks, for sums of many amounts.
struct Kopecks {
    qint64 value = 0;

    // The amount rounded with DRound to two decimals.
    static Kopecks of(double amount);
    double amount() const { return double(value) / 100.0; }

    Kopecks& operator+=(Kopecks o) { value += o.value; return *this; }
    Kopecks& operator-=(Kopecks o) { value -= o.value; return *this; }
    friend Kopecks operator+(Kopecks a, Kopecks b) { return a += b; }
    friend Kopecks operator-(Kopecks a, Kopecks b) { return a -= b; }
    friend Kopecks operator-(Kopecks a) { return Kopecks{-a.value}; }
    friend auto operator<=>(const Kopecks&, const Kopecks&) = default;
};

// a × b / den rounded to a whole number, halves away from zero, exact for
// every product that fits in 64 bits (amounts of kopecks times hundredths of
// hours or pieces stay far below that). A product that does not fit, or a zero
// den, throws std::range_error instead of giving a wrong amount.
qint64 MulDivRound(qint64 a, qint64 b, qint64 den);

// The separators of the program's number forms.
inline constexpr QChar kGroupSeparator = QChar(0x00A0); // no-break space
inline constexpr QChar kDecimalSeparator = QChar(u',');

// An amount as shown in lists and reports: thousands separated, two decimals
// ("1 234,56", "-0,50", "0,00").
QString FormatMoney(double amount);
// A whole number with thousands separators ("1 234"); x is truncated.
QString FormatWhole(double x);
// The edit-field form "0.##": up to two decimals, none when whole ("2,5", "3").
QString FormatEdit(double x);
// A number typed by the user: "," and "." both mark the decimals, blanks
// between thousands are ignored, an empty text is 0. nullopt when it is not a
// number.
std::optional<double> ParseNumber(const QString& text);

// "Zero" for money: an amount that rounds to 0.00.
bool IsZeroAmount(double amount);

} // namespace common
