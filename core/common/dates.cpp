/*
 * Supplies month and weekday names and does calendar arithmetic for the rest of the program. The
 * month functions look names up in two fixed lists by month number minus one, and out-of-range
 * months or invalid dates give an empty text. The counting functions work on year, month and day
 * fields instead of day totals, so their results follow the calendar. Nothing here changes state
 * after the lists are first built.
 */
#include "dates.h"

namespace common {

const QStringList& MonthNames()
{
    static const QStringList names = {
        QStringLiteral("январь"), QStringLiteral("февраль"), QStringLiteral("март"),    QStringLiteral("апрель"),
        QStringLiteral("май"),    QStringLiteral("июнь"),    QStringLiteral("июль"),    QStringLiteral("август"),
        QStringLiteral("сентябрь"), QStringLiteral("октябрь"), QStringLiteral("ноябрь"), QStringLiteral("декабрь")};
    return names;
}

const QStringList& MonthNamesGenitive()
{
    static const QStringList names = {
        QStringLiteral("января"), QStringLiteral("февраля"), QStringLiteral("марта"),    QStringLiteral("апреля"),
        QStringLiteral("мая"),    QStringLiteral("июня"),    QStringLiteral("июля"),     QStringLiteral("августа"),
        QStringLiteral("сентября"), QStringLiteral("октября"), QStringLiteral("ноября"), QStringLiteral("декабря")};
    return names;
}

QString MonthName(int m)
{
    return m >= 1 && m <= 12 ? MonthNames().at(m - 1) : QString();
}

QString MonthNameGenitive(int m)
{
    return m >= 1 && m <= 12 ? MonthNamesGenitive().at(m - 1) : QString();
}

// The limit itself is empty: 01.01.2000 counts as no date, 02.01.2000 is a real one.
bool IsEmptyDate(const QDate& d)
{
    return !d.isValid() || d <= QDate(2000, 1, 1);
}

QString DateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString NameDay(const QDate& d)
{
    static const char16_t* const names[7] = {u"пн", u"вт", u"ср", u"чт", u"пт", u"сб", u"вс"};
    // dayOfWeek() runs from 1 for Monday to 7, but is 0 for an invalid date, so validity has to be
    // tested before indexing.
    return d.isValid() ? QString::fromUtf16(names[d.dayOfWeek() - 1]) : QString();
}

int NDayMes(int month, int year)
{
    if (month < 1 || month > 12) return 0;
    // the day before the first of the following month
    const QDate next = month == 12 ? QDate(year + 1, 1, 1) : QDate(year, month + 1, 1);
    return next.addDays(-1).day();
}

int CalculateAge(const QDate& birth, const QDate& on)
{
    if (birth == on) return 0;
    int age = on.year() - birth.year();
    // The birthday itself already counts. Born 15.06.1990, the age on 14.06.2020 is 30 - 1 = 29,
    // and on 15.06.2020 it is 30.
    if (on.month() < birth.month() || (on.month() == birth.month() && on.day() < birth.day())) --age;
    return age;
}

MonthsCount GetMonthsCount(const QDate& a, const QDate& b)
{
    const QDate& early = a <= b ? a : b;
    const QDate& late = a <= b ? b : a;
    int months = (late.year() - early.year()) * 12 + late.month() - early.month();
    int days = 0;
    if (late.day() >= early.day()) {
        days = late.day() - early.day();
    } else {
        // The last month is not complete, so it is given back and its days are counted by the
        // length of the earlier date's month. From 20.04.2023 to 05.06.2024: 14 months become 13,
        // days are 5 - 20 + 30 = 15, and the result is 1 year, 1 month, 15 days.
        --months;
        int length = 31;
        switch (early.month()) {
        case 2: length = QDate::isLeapYear(late.year()) ? 29 : 28; break;
        case 4: case 6: case 9: case 11: length = 30; break;
        default: break;
        }
        days = late.day() - early.day() + length;
    }
    return {months / 12, months % 12, days};
}

} // namespace common
