/*
 * Cuts free text by position or by character: GetFIO works on blank-separated words, while FAc0 is
 * FAc with a fallback, so both agree on what a digit is.
 */
#include "textutil.h"

#include <QStringList>

namespace common {

Fio GetFIO(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QStringList words = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Fio f;
    if (words.size() > 0) f.surname = words.at(0).trimmed();
    if (words.size() > 1) f.name = words.at(1).trimmed();
    // One or two words leave the later fields empty; mid(2) takes the third word and whatever
    // follows it.
    if (words.size() > 2) f.patronymic = words.mid(2).join(QLatin1Char(' ')).trimmed();
    return f;
}

QString FAc(const QString& text)
{
    QString out;
    for (const QChar c : text.trimmed())
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    return out;
}

QString FAc0(const QString& text)
{
    const QString d = FAc(text);
    return d.isEmpty() ? QStringLiteral("0") : d;
}

} // namespace common
