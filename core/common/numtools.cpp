/*
 * Writes numbers and rouble amounts as Russian text. NumberInWords() walks a digit string in
 * groups of three, taking words from the tables and the scale word's ending from PluralForm().
 * SumPropis() and SumRubKop() split an amount into whole roubles and kopecks, carry a rounded-up
 * 100 kopecks into the roubles, and add the sign last. The tables' trailing blanks join the words,
 * so the finished text has to be trimmed.
 */
#include "numtools.h"

#include "money.h"

#include <array>
#include <charconv>
#include <cmath>

namespace common {

namespace {

// Every word ends with one blank; index by digit, 0 stays empty.
const QString kHundreds[10] = {{},
                               QStringLiteral("сто "),
                               QStringLiteral("двести "),
                               QStringLiteral("триста "),
                               QStringLiteral("четыреста "),
                               QStringLiteral("пятьсот "),
                               QStringLiteral("шестьсот "),
                               QStringLiteral("семьсот "),
                               QStringLiteral("восемьсот "),
                               QStringLiteral("девятьсот ")};
// Index 1 is empty because ten to nineteen are single words, taken from kTeens.
const QString kTens[10] = {{},
                           {},
                           QStringLiteral("двадцать "),
                           QStringLiteral("тридцать "),
                           QStringLiteral("сорок "),
                           QStringLiteral("пятьдесят "),
                           QStringLiteral("шестьдесят "),
                           QStringLiteral("семьдесят "),
                           QStringLiteral("восемьдесят "),
                           QStringLiteral("девяносто ")};
// Indexed by the units digit: 0 is ten, 9 is nineteen.
const QString kTeens[10] = {QStringLiteral("десять "),
                            QStringLiteral("одиннадцать "),
                            QStringLiteral("двенадцать "),
                            QStringLiteral("тринадцать "),
                            QStringLiteral("четырнадцать "),
                            QStringLiteral("пятнадцать "),
                            QStringLiteral("шестнадцать "),
                            QStringLiteral("семнадцать "),
                            QStringLiteral("восемнадцать "),
                            QStringLiteral("девятнадцать ")};
// Only one and two differ by gender, so this table stops at 2; other digits must use kUnits.
const QString kUnitsMasculine[3] = {{}, QStringLiteral("один "), QStringLiteral("два ")};
// The feminine forms, as thousands need them.
const QString kUnits[10] = {{},
                            QStringLiteral("одна "),
                            QStringLiteral("две "),
                            QStringLiteral("три "),
                            QStringLiteral("четыре "),
                            QStringLiteral("пять "),
                            QStringLiteral("шесть "),
                            QStringLiteral("семь "),
                            QStringLiteral("восемь "),
                            QStringLiteral("девять ")};

struct Scale {
    QString one, twoToFour, many;
};
// By the number of digits that follow the group, divided by three (1..8).
const Scale kScales[9] = {
    {},
    {QStringLiteral("тысяча "), QStringLiteral("тысячи "), QStringLiteral("тысяч ")},
    {QStringLiteral("миллион "), QStringLiteral("миллиона "), QStringLiteral("миллионов ")},
    {QStringLiteral("миллиард "), QStringLiteral("миллиарда "), QStringLiteral("миллиардов ")},
    {QStringLiteral("триллион "), QStringLiteral("триллиона "), QStringLiteral("триллионов ")},
    {QStringLiteral("квадриллион "), QStringLiteral("квадриллиона "), QStringLiteral("квадриллионов ")},
    {QStringLiteral("квинтиллион "), QStringLiteral("квинтиллиона "), QStringLiteral("квинтиллионов ")},
    {QStringLiteral("секстиллион "), QStringLiteral("секстиллиона "), QStringLiteral("секстиллионов ")},
    {QStringLiteral("септиллион "), QStringLiteral("септиллиона "), QStringLiteral("септиллионов ")},
};

// Anything but 0..9 counts as zero, so a stray sign or letter takes up a place but adds no word.
int digitAt(const QString& s, int i)
{
    const QChar c = s.at(i);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

QString trimBelow33(const QString& s)
{
    int b = 0, e = int(s.size());
    while (b < e && s.at(b).unicode() < 33) ++b;
    while (e > b && s.at(e - 1).unicode() < 33) --e;
    return s.mid(b, e - b);
}

QString upperFirst(QString s)
{
    if (!s.isEmpty()) s[0] = s.at(0).toUpper();
    return s;
}

// The digits of a whole, non-negative double.
QString wholeDigits(double whole)
{
    // The largest double has 309 digits before the point, so 400 characters are enough for any
    // finite value.
    std::array<char, 400> buf;
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), whole, std::chars_format::fixed, 0);
    return QString::fromLatin1(buf.data(), int(r.ptr - buf.data()));
}

QString twoDigits(int k)
{
    return QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
}

} // namespace

// Only the last two digits decide, so a number of any length works. "21" gives one and "34" gives
// twoToFour, but "11" and "12" give many, as the teens are exceptions. Text that is not a number
// counts as 0 and gives many.
QString PluralForm(const QString& number, const QString& one, const QString& twoToFour, const QString& many)
{
    bool ok = false;
    int a = number.right(2).toInt(&ok);
    if (!ok) a = 0;
    a = std::abs(a);
    const int last = a % 10;
    if (last == 1 && a != 11) return one;
    if (last < 2 || last > 4 || (a >= 12 && a <= 14)) return many;
    return twoToFour;
}

QString NumberInWords(const QString& digits)
{
    // A copy, because the loop overwrites digits that a teen has already used up.
    QString work = digits.trimmed();
    const int len = int(work.size());
    QString out;
    // Remembers whether the current group of three has any digit but zero. Without it 1000000
    // would read as a million followed by a bare word for thousands.
    bool groupNonZero = false;
    for (int i = 0; i < len; ++i) {
        // rest % 3 gives the place within the group, so the first group may be shorter: in "11000"
        // the first digit has rest 5 and is a tens digit.
        const int rest = len - i; // digits from this one to the end, counting it
        const int d = digitAt(work, i);
        if (d != 0) groupNonZero = true;
        switch (rest % 3) {
        case 0: // hundreds
            out += kHundreds[d];
            break;
        case 2: // tens
            if (d == 1) {
                // A teen covers two digits. The next one is set to 0 so that the units step adds
                // no word of its own but still adds the scale: for "11000" it sees 0, and
                // PluralForm() picks the many form, "Одиннадцать тысяч".
                out += kTeens[i + 1 < len ? digitAt(work, i + 1) : 0];
                if (i + 1 < len) work[i + 1] = QLatin1Char('0');
            } else {
                out += kTens[d];
            }
            break;
        default: { // units, the end of a group of three
            // Digits after this group: 3 for thousands, 6 for millions, 0 for the last group. Only
            // thousands are feminine in Russian, hence "одна тысяча" but "один миллион".
            const int following = rest - 1;
            if (d == 1 || d == 2)
                out += following == 3 ? kUnits[d] : kUnitsMasculine[d];
            else
                out += kUnits[d];
            // The range keeps following / 3 within 1..8, the filled entries of kScales.
            if (groupNonZero && following >= 3 && following <= 24) {
                const Scale& s = kScales[following / 3];
                out += PluralForm(QString(QChar(u'0' + d)), s.one, s.twoToFour, s.many);
            }
            groupNonZero = false;
            break;
        }
        }
    }
    out = trimBelow33(out);
    // No words at all means that the text was empty or held only zeros.
    if (out.isEmpty()) out = QStringLiteral("ноль");
    return upperFirst(out);
}

// Roubles in words, kopecks in figures: 1234.56 gives "Одна тысяча двести тридцать четыре рубля 56
// копеек". An infinite or undefined amount gives an empty text.
QString SumPropis(double amount)
{
    if (!std::isfinite(amount)) return {};
    const bool negative = amount < 0;
    const double x = std::fabs(amount);
    double roubles = std::trunc(x);
    // kopecks: the fraction times 100, halves to even
    int kopecks = int(std::nearbyint((x - roubles) * 100.0));
    if (kopecks >= 100) { // 1.999 and the like: a whole rouble more, not "100 копеек"
        roubles += 1;
        kopecks -= 100;
    }
    // Taken after the carry, so that the words and the ending of "рубль" both follow the final
    // number.
    const QString r = wholeDigits(roubles);
    QString text = NumberInWords(r) + QLatin1Char(' ')
                   + PluralForm(r, QStringLiteral("рубль"), QStringLiteral("рубля"), QStringLiteral("рублей"))
                   + QLatin1Char(' ') + twoDigits(kopecks) + QLatin1Char(' ')
                   + PluralForm(QString::number(kopecks), QStringLiteral("копейка"), QStringLiteral("копейки"),
                                QStringLiteral("копеек"));
    // An amount that rounds to nothing, such as -0.001, gets no minus.
    if (negative && (roubles != 0 || kopecks != 0)) {
        // NumberInWords() starts with a capital, which now belongs to the word put in front.
        text[0] = text.at(0).toLower();
        text = QStringLiteral("Минус ") + text;
    }
    return text;
}

// The short form in figures: -1234.5 gives "-1 234 руб. 50 коп.".
QString SumRubKop(double amount)
{
    if (!std::isfinite(amount)) return {};
    const bool negative = amount < 0;
    const double x = std::fabs(amount);
    double roubles = std::trunc(x);
    // DRound() takes halves away from zero, unlike SumPropis(): 0.125 gives 13 kopecks here and 12
    // there.
    int kopecks = int(DRound(Decimals(0), (x - roubles) * 100.0));
    if (kopecks >= 100) {
        roubles += 1;
        kopecks -= 100;
    }
    // The sign is added by hand because the roubles are already positive, and for -0.50 they are 0
    // and could not carry it.
    const QString sign = negative && (roubles != 0 || kopecks != 0) ? QStringLiteral("-") : QString();
    return sign + FormatWhole(roubles) + QStringLiteral(" руб. ") + twoDigits(kopecks) + QStringLiteral(" коп.");
}

} // namespace common
