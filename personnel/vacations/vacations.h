#pragma once
// Vacation entitlement of an employee: the periods excluded from it and the
// vacations taken (otpusk), the three day counts kept on the card (kart.nday,
// nday2, nday3) and the days not yet used.

#include <QDate>
#include <QList>
#include <QString>

namespace db { class Session; }

namespace personnel::vacations {

enum Kind { Excluded = 1, Taken = 2 };

// Days per year of a card that holds none.
inline constexpr double kDefaultDays = 28;

struct Period {
    double id = 0;
    double idkart = 0;
    int typer = 0;
    QDate d1, d2;
    QString note, nprikaz;
    QDate dprikaz;
    double summa = 0;
};
// d2 - d1 + 1 (negative when the last day precedes the first); 0 without both days.
int DaysOf(const Period& p);
// "<order number> от dd.mm.yyyy" ("" without a number and a date).
QString OrderText(const Period& p);

// The employee's periods of one kind: excluded ones by their first day,
// vacations taken newest first day first.
QList<Period> ZaprosOtpusk(db::Session& s, double idkart, int typer);

// The figures of the vacation window.
struct Totals {
    int excluded = 0; // sum of the days of the excluded periods ("Итого")
    int taken = 0;    // sum of the days of the vacations taken ("Итого")
    double left = 0;  // days not used
};
// The one computation of the days not used: nday x (service days - excluded
// days) / 365 - days taken. Service runs from `serviceStart` to `until`, both
// counted; an excluded period counts only the days it shares with that
// service (a period before the hiring or after `until` earns nothing back).
// No service (no start, or a start after `until`) entitles to nothing.
Totals FTotals(double nday, const QDate& serviceStart, const QDate& until, const QList<Period>& periods);
// The same computation from the totals a card keeps (kart.nday2, kart.nday3)
// instead of the periods themselves, for lists over many employees: the
// stored excluded total is taken as it is (the card's window stored it from
// the same periods).
double FTotals(double nday, const QDate& serviceStart, const QDate& until, double excluded, double taken);

// Until when a service counts: today, or the dismissal day of a dismissed
// employee when it is earlier (a dismissed employee earns no more days).
QDate ReckoningDay(const QDate& today, const QDate& dismissal);

struct KartDays {
    double nday = kDefaultDays; // a card holding 0 gets the default
    double nday2 = 0, nday3 = 0;
    QDate dismissal;            // invalid unless the employee is dismissed
};
KartDays ReadKartDays(db::Session& s, double idkart);
// Writes nday, nday2 and nday3 rounded to two decimals. Not committed.
void WriteKartDays(db::Session& s, double idkart, double nday, double nday2, double nday3);

// A new period of the kind: its id, employee and kind only. Not committed.
double AddPeriod(db::Session& s, double idkart, int typer);
Period ReadPeriod(db::Session& s, double id);
// Why the period cannot be stored ("" when it can): a day before 01.01.1910
// or the last day before the first.
QString PeriodRefusal(const Period& p);
// Writes note, d1, d2, dprikaz, nprikaz (trimmed) and summa (two decimals)
// after PeriodRefusal passed; throws db::Error with its text otherwise. Not committed.
void WritePeriod(db::Session& s, const Period& p);
void DeletePeriod(db::Session& s, double id);

} // namespace personnel::vacations
