#pragma once
// Dates as the program names and counts them: month names (the one list the
// whole program uses), weekday abbreviations, month lengths, age and length
// of service.

#include <QDate>
#include <QString>
#include <QStringList>

namespace common {

// "январь".."декабрь": the items of every month list, index 0 = January.
const QStringList& MonthNames();
// "января".."декабря": dates written in words on documents, index 0 = January.
const QStringList& MonthNamesGenitive();
// Month m (1..12) in the nominative / genitive; empty outside 1..12.
QString MonthName(int m);
QString MonthNameGenitive(int m);

// Entry windows refuse dates before this one.
inline QDate MinEntryDate() { return QDate(1910, 1, 1); }
// Lists show a date not later than 01.01.2000 (or none) as empty.
bool IsEmptyDate(const QDate& d);
// "dd.mm.yyyy", the form dates are shown and written in.
QString DateText(const QDate& d);

// Weekday abbreviation: "пн".."вс"; empty for an invalid date.
QString NameDay(const QDate& d);
// Days in the month (1..12) of the year; 0 for a month outside 1..12.
int NDayMes(int month, int year);
// Full years from the birth date to the date of reckoning.
int CalculateAge(const QDate& birth, const QDate& on);

struct MonthsCount {
    int years = 0;
    int months = 0;
    int days = 0;
    friend bool operator==(const MonthsCount&, const MonthsCount&) = default;
};
// Years, months and days between two dates given in either order.
MonthsCount GetMonthsCount(const QDate& a, const QDate& b);

} // namespace common
