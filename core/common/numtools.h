#pragma once
// Numbers and amounts written out in Russian: the words of a whole number,
// the fitting plural of a noun, and an amount in words and in figures for
// printed documents.

#include <QString>

namespace common {

// A whole number given as its decimal digits, in words, first letter upper
// case: "1001" -> "Одна тысяча один", "" or "0" -> "Ноль". Characters other
// than digits count as 0.
QString NumberInWords(const QString& digits);

// The noun form that fits the number given as text: `one` for 1, 21, 101...,
// `twoToFour` for 2..4, 22..24..., `many` for 0, 5..20, 25..30...
QString PluralForm(const QString& number, const QString& one, const QString& twoToFour, const QString& many);

// An amount in words with roubles and two-digit kopecks:
// 21.01 -> "Двадцать один рубль 01 копейка". A negative amount starts with
// "Минус".
QString SumPropis(double amount);

// An amount in figures: 1234.5 -> "1 234 руб. 50 коп." (thousands separated
// by a no-break space).
QString SumRubKop(double amount);

} // namespace common
