#include "money.h"

#include <QRegularExpression>
#include <array>
#include <limits>
#include <stdexcept>
#include <charconv>
#include <cmath>
#include <string_view>

namespace common {

namespace {

// Powers of ten are exact in a double up to 10^22; one multiplication or
// division by an exact power gives the nearest double, where repeated steps
// of ten could drift by a unit in the last place.
double pow10(int n)
{
    double p = 1.0;
    for (int i = 0; i < n; ++i) p *= 10.0;
    return p;
}

// x as fixed-point text with `decimals` digits after the point, independent
// of the locale.
std::string_view fixed(double x, int decimals, std::array<char, 400>& buf)
{
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
    return std::string_view(buf.data(), r.ptr - buf.data());
}

QString groupDigits(std::string_view digits)
{
    QString out;
    const int len = int(digits.size());
    out.reserve(len + len / 3);
    for (int i = 0; i < len; ++i) {
        if (i > 0 && (len - i) % 3 == 0) out += kGroupSeparator;
        out += QLatin1Char(digits[i]);
    }
    return out;
}

// "-1234.56" -> "-1 234,56" (grouped) or "-1234,56"
QString present(std::string_view text, bool grouped)
{
    QString sign;
    if (!text.empty() && text.front() == '-') {
        sign = QStringLiteral("-");
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    QString out = sign + (grouped ? groupDigits(whole) : QString::fromLatin1(whole.data(), int(whole.size())));
    if (point != std::string_view::npos) {
        out += kDecimalSeparator;
        const std::string_view frac = text.substr(point + 1);
        out += QString::fromLatin1(frac.data(), int(frac.size()));
    }
    return out;
}

} // namespace

double DRound(Decimals n, double x)
{
    if (!std::isfinite(x)) return x;
    const int places = n.n > 0 ? n.n : 0;
    if (places > 22) return x; // beyond what a double holds anyway
    if (places > 0) x *= pow10(places);

    std::array<char, 400> buf;
    // Keep about 15 significant digits: the number of decimals is 16 minus
    // the 1-based position of the point in x written with 15 decimals.
    const std::string_view wide = fixed(x, 15, buf);
    const int point = int(wide.find('.')) + 1;
    const int keep = std::max(1, 16 - point);
    const std::string_view text = fixed(x, keep, buf);

    const auto dot = text.find('.');
    double i = 0;
    std::from_chars(text.data(), text.data() + dot, i);
    if (text.front() == '-') i = -std::fabs(i); // "-0" keeps its sign for the step below
    // The fraction is at least one half exactly when its first digit is 5..9.
    const char first = dot + 1 < text.size() ? text[dot + 1] : '0';
    if (first >= '5') i = x >= 0 ? i + 1 : i - 1;

    if (places > 0) i /= pow10(places);
    return i + 0.0; // no negative zero
}

Kopecks Kopecks::of(double amount)
{
    return Kopecks{qint64(std::llround(DRound(Decimals(2), amount) * 100.0))};
}

QString FormatMoney(double amount)
{
    std::array<char, 400> buf;
    return present(fixed(DRound(Decimals(2), amount), 2, buf), true);
}

QString FormatWhole(double x)
{
    std::array<char, 400> buf;
    return present(fixed(std::trunc(x) + 0.0, 0, buf), true);
}

QString FormatEdit(double x)
{
    std::array<char, 400> buf;
    std::string_view t = fixed(DRound(Decimals(2), x), 2, buf);
    while (t.back() == '0') t.remove_suffix(1);
    if (t.back() == '.') t.remove_suffix(1);
    return present(t, false);
}

std::optional<double> ParseNumber(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    t.remove(kGroupSeparator);
    t.remove(QChar(0x202F)); // narrow no-break space, another thousands mark
    if (t.isEmpty()) return 0.0;
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    if (!number.match(t).hasMatch()) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v + 0.0;
}

bool IsZeroAmount(double amount)
{
    return DRound(Decimals(2), amount) == 0.0;
}

qint64 MulDivRound(qint64 a, qint64 b, qint64 den)
{
    static const char* const kOutOfRange = "Сумма вне допустимого диапазона";
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // operands are kept within ±kMax, so negating them is safe
    if (den == 0 || a < -kMax || b < -kMax || den < -kMax) throw std::range_error(kOutOfRange);
    const qint64 absA = a < 0 ? -a : a, absB = b < 0 ? -b : b;
    if (absA != 0 && absB > kMax / absA) throw std::range_error(kOutOfRange);
    qint64 num = a * b;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const qint64 q = num / den, r = num % den;
    const qint64 absR = r < 0 ? -r : r;
    // 2·|r| ≥ den without doubling r, which could overflow
    return absR >= den - absR ? q + (num < 0 ? -1 : 1) : q;
}

} // namespace common
