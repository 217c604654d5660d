#pragma once
// Small text helpers: a full name split into its parts, the digits of a text.

#include <QString>

namespace common {

struct Fio {
    QString surname;
    QString name;
    QString patronymic;
    friend bool operator==(const Fio&, const Fio&) = default;
};
// Splits "Фамилия Имя Отчество": runs of blanks and line breaks count as one
// blank; words after the third belong to the patronymic, joined by a blank
// ("Алиев Рустам Гасан оглы" -> patronymic "Гасан оглы").
Fio GetFIO(const QString& text);

// The digits "0".."9" of the trimmed text, in their order (may be empty).
QString FAc(const QString& text);
// As FAc, but "0" when the text has no digits.
QString FAc0(const QString& text);

} // namespace common
