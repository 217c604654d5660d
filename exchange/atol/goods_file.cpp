/*
 * Turns the bytes of an exchange file into item lines, and text into Windows-1251 bytes.
 * ParseGoodsFile decodes the bytes, unifies the line ends, checks the header, then cuts the lines
 * with SplitFields and reads the price with ParsePrice. The conversions try Qt's codec first and
 * fall back on a small table. No state is kept between calls.
 */
#include "goods_file.h"

#include "core/common/money.h"
#include "exchange/import/clean.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace exchange::atol {

namespace {

// Where Qt lacks the code page (built without ICU) the letters the program
// writes are mapped here: ASCII, the Russian alphabet and a few signs.
struct Extra {
    uchar byte;
    char16_t ch;
};
// Searched by character when writing and by byte when reading, so a byte or a character may stand
// here once.
constexpr Extra kExtra[] = {{0xA8, u'Ё'}, {0xB8, u'ё'}, {0xB9, u'№'}, {0xA0, u'\u00A0'}, {0xAB, u'«'},
                            {0xBB, u'»'}, {0x96, u'–'}, {0x97, u'—'}, {0x84, u'„'},      {0x93, u'“'},
                            {0x94, u'”'}, {0xB0, u'°'}, {0xB1, u'±'}};

char TableByte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80) return char(u);
    // The 64 letters from U+0410 to U+044F lie in the same order as the bytes from 0xC0: U+0430
    // gives 0xC0 + 0x20 = 0xE0.
    if (u >= 0x0410 && u <= 0x044F) return char(0xC0 + (u - 0x0410));
    for (const Extra& e : kExtra)
        if (e.ch == u) return char(e.byte);
    return '?';
}

QChar TableChar(uchar b)
{
    if (b < 0x80) return QChar(b);
    if (b >= 0xC0) return QChar(char16_t(0x0410 + (b - 0xC0)));
    for (const Extra& e : kExtra)
        if (e.byte == b) return QChar(e.ch);
    return QChar(0xFFFD);
}

} // namespace

QByteArray ToCp1251(const QString& text)
{
    QStringEncoder enc("windows-1251");
    if (enc.isValid()) {
        QByteArray out = enc.encode(text);
        // After an encoding error the whole text is written again through the table, which puts
        // "?" for what it lacks.
        if (!enc.hasError()) return out;
    }
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) out.append(TableByte(c));
    return out;
}

QString FromCp1251(const QByteArray& bytes)
{
    QStringDecoder dec("windows-1251");
    if (dec.isValid()) return dec.decode(bytes);
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) out.append(TableChar(uchar(b)));
    return out;
}

QStringList SplitFields(const QString& line)
{
    QStringList parts = line.split(QLatin1Char(';'));
    // split() returns at least one piece, so there is one to remove: "a;b;" gives a and b, "a;b"
    // gives a, and a line without ";" gives no fields.
    parts.removeLast(); // what follows the last ";" is no field
    return parts;
}

std::optional<double> ParsePrice(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    int sep = -1;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            // A second separator is refused, so "1.234,50" is no price; signs, inner spaces and
            // exponents fail the digit test below.
            if (sep >= 0) return std::nullopt;
            sep = i;
        } else if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    const QString roubles = sep < 0 ? t : t.left(sep);
    const QString kopecks = sep < 0 ? QString() : t.mid(sep + 1);
    // a price column holds NUMERIC(15,2): 13 digits of roubles
    if (roubles.size() > 13 || kopecks.size() > 6) return std::nullopt;
    const QString decimal = (roubles.isEmpty() ? QStringLiteral("0") : roubles) + QLatin1Char('.') +
                            (kopecks.isEmpty() ? QStringLiteral("0") : kopecks);
    // Up to six decimals are accepted and then rounded to two, so "1.239" gives 1.24.
    return common::DRound(common::Decimals(2), decimal.toDouble());
}

namespace {

QString Field(const QStringList& fields, int n)
{
    // n counts from 1. A line too short for the field gives an empty text, which as a price means
    // 0.
    return n <= fields.size() ? fields.at(n - 1) : QString();
}

} // namespace

GoodsFile ParseGoodsFile(const QByteArray& bytes)
{
    GoodsFile r;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) text = QString::fromUtf8(bytes.mid(3));
    else text = FromCp1251(bytes);
    // CR LF as the registers write it, and LF or a lone CR from elsewhere
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Has to follow the CR LF replacement; otherwise one line end would become two and the
    // reported line numbers would be off.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    int first = 0;
    while (first < lines.size() && lines.at(first).trimmed().isEmpty()) ++first;
    if (first >= lines.size()) return {false, QStringLiteral("Файл обмена пуст"), {}};
    if (lines.at(first).trimmed() != QStringLiteral("##@@&&"))
        return {false,
                QStringLiteral("Файл не является файлом обмена с кассами АТОЛ: первая строка должна быть «##@@&&», "
                               "а в файле «%1»")
                    .arg(lines.at(first).trimmed().left(40)),
                {}};
    for (int i = first + 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.trimmed().isEmpty()) continue;
        // the head's own lines: "#" and the commands "$$$…"
        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QStringLiteral("$$$"))) continue;
        const QStringList fields = SplitFields(line);
        GoodsLine g;
        // i counts from 0 over all lines, skipped ones included, so this is the number a text
        // editor shows.
        g.line = i + 1;
        const std::optional<double> price = ParsePrice(Field(fields, 7));
        if (!price) {
            r.ok = false;
            r.message = QStringLiteral("Ошибка чтения поля ЦЕНА\rстрока %1 файла, поле 7: «%2»")
                            .arg(g.line)
                            .arg(Field(fields, 7).left(40));
            return r;
        }
        g.cena = *price;
        // Trimmed but not passed through CleanText, so apostrophes stay in this code.
        g.atol = Field(fields, 2).trimmed();
        g.kod = CleanText(Field(fields, 4));
        g.name = CleanText(Field(fields, 5));
        g.kod5 = CleanText(Field(fields, 6));
        r.lines << g;
    }
    return r;
}

} // namespace exchange::atol
