#pragma once
// The vacation reports: every employee's balance ("Отчет по отпускам") from
// the figures the card keeps, and the vacations taken over a period ("Отпуска").

#include "personnel/employees/employees.h"
#include "reporting/report.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db { class Session; }

namespace personnel::reports {

struct BalanceRow {
    double id = 0;
    QString fio;
    QDate datstaj;   // invalid when none
    double nday = 0; // days per year (a card holding 0 has the default, as in its vacation window)
    double nday2 = 0, nday3 = 0;
    double left = 0; // days not used, unrounded
};

// The one statement of each report's rows.
Query OtpuskQuery();
Query Otp2Query(const QDate& from, const QDate& to, const QString& fio = {});

// Every employee by name; the days not used reckoned on `today` (the
// dismissal day of a dismissed employee when earlier) by the vacation
// window's own computation.
QList<BalanceRow> ZaprosOtpusk(db::Session& s, const QDate& today = QDate::currentDate());

enum BalanceColumn { BalFio, BalDatstaj, BalNday, BalNday2, BalNday3, BalLeft, BalColumns };
QString OtpuskTitle(int column);
QString OtpuskCell(const BalanceRow& r, int column);
// Days with two decimals and digit grouping ("1 234,57").
QString DaysText(double days);

// "отпуск.xls": A name, B service start (date), C..E the card's days
// (numbers), F the days not used as the grid shows them.
reporting::Result ExcelOtpusk(const QList<BalanceRow>& rows, QString* workFile);

struct TakenRow {
    double id = 0;
    QString fio;
    QDate d1, d2;
    int days = 0;       // d2 - d1 + 1
    QString nprikaz;
    QDate dprikaz;      // invalid when none or not later than 01.01.1910
    double summa = 0;
};

// Vacations taken whose first day lies in from..to (both included), of the
// employees whose name contains `fio` (ignored when blank), by name and first day.
QList<TakenRow> ZaprosOtp2(db::Session& s, const QDate& from, const QDate& to, const QString& fio = {});

// "<number> от dd.mm.yyyy", or the number and a dotted placeholder without an
// order date: six dots in the grid, seven in the workbook.
QString TakenOrderText(const TakenRow& r, bool workbook = false);

enum TakenColumn { TakFio, TakD1, TakD2, TakDays, TakOrder, TakSumma, TakColumns };
QString Otp2Title(int column);
QString Otp2Cell(const TakenRow& r, int column);

// "отпуск2.xls": A name, B and C the days (dates), D the day count (number),
// E the order text, F the amount (number).
reporting::Result ExcelOtp2(const QList<TakenRow>& rows, QString* workFile);

} // namespace personnel::reports
