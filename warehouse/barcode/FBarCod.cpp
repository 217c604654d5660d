/*
 * Checks, makes, formats and draws EAN-13 barcodes. CheckDigit is the common base: validation
 * compares its result with the last digit, and GetBarCode appends it to twelve digits.
 * Ean13Modules turns a code into 95 bars and spaces, and IsGuardModule uses the same positions to
 * pick out the guard bars.
 */
#include "FBarCod.h"

#include "core/common/textutil.h"

#include <QRandomGenerator>

namespace barcode {

namespace {
// Left-hand digits with odd parity (L), their mirror with even parity (G),
// and the right-hand digits (R), seven modules each, as the standard lists them.
const char* const kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                            "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* const kG[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                            "0111001", "0000101", "0010001", "0001001", "0010111"};
const char* const kR[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                            "1001110", "1010000", "1000100", "1001000", "1110100"};
// Parity of the six left digits chosen by the first digit.
const char* const kParity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                 "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

bool allDigits(const QString& s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}
} // namespace

// Digits at even indexes count once, those at odd indexes three times. For 460000000000 the sum is
// 4 + 3 × 6 = 22, so the digit is 10 - 2 = 8. The outer % 10 turns 10 into 0 when the sum ends in
// 0.
int CheckDigit(const QString& twelve)
{
    int sum = 0;
    for (int i = 0; i < 12 && i < twelve.size(); ++i) {
        const int d = twelve.at(i).unicode() - u'0';
        sum += (i % 2 == 0) ? d : 3 * d;
    }
    return (10 - sum % 10) % 10;
}

bool FValidBarCode(const QString& text)
{
    const QString d = common::FAc(text);
    if (d.size() != 13) return false;
    return CheckDigit(d.left(12)) == d.at(12).unicode() - u'0';
}

QString GetBarCode()
{
    QString s = QStringLiteral("46");
    QRandomGenerator* g = QRandomGenerator::global();
    for (int i = 0; i < 10; ++i) s += QChar(u'0' + int(g->bounded(9)));
    return s + QChar(u'0' + CheckDigit(s));
}

QString FormatBarCode(const QString& text)
{
    // Text that is not a valid code comes back unchanged.
    if (!FValidBarCode(text)) return text;
    const QString d = common::FAc(text);
    return d.left(1) + u' ' + d.mid(1, 6) + u' ' + d.mid(7, 6);
}

std::optional<std::array<bool, 95>> Ean13Modules(const QString& code)
{
    if (code.size() != 13 || !allDigits(code)) return std::nullopt;
    std::array<bool, 95> m{};
    int k = 0;
    auto put = [&](const char* bits) {
        for (const char* b = bits; *b; ++b) m[k++] = *b == '1';
    };
    // The first digit gets no bars of its own; it is carried by the L and G pattern of the next
    // six.
    const int first = code.at(0).unicode() - u'0';
    put("101");
    for (int i = 1; i <= 6; ++i) {
        const int d = code.at(i).unicode() - u'0';
        put(kParity[first][i - 1] == 'L' ? kL[d] : kG[d]);
    }
    put("01010");
    for (int i = 7; i <= 12; ++i) put(kR[code.at(i).unicode() - u'0']);
    put("101");
    return m;
}

bool IsGuardModule(int k)
{
    // Follows the layout 3 + 42 + 5 + 42 + 3 = 95, so the middle guard starts at 45 and the last
    // one at 92.
    return k < 3 || (k >= 45 && k < 50) || k >= 92;
}

} // namespace barcode
