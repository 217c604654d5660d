#pragma once
// Hiring and dismissal orders over a period ("Отчет по Приказам за период").

#include "personnel/employees/employees.h"
#include "reporting/report.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db { class Session; }

namespace personnel::reports {

struct OrderRow {
    double id = 0;
    QString fio;      // fam, im, ot joined by single blanks
    QString fio2;     // the search twin, as the workbook writes it
    QDate birthday;   // invalid when none
    QString hiring;   // "№ <number> от dd.mm.yyyy" when the hiring order lies in the period
    QString dismissal; // the same for the dismissal order
};

// "№ <number> от dd.mm.yyyy"; empty unless the order day lies in from..to.
QString PrikazText(const QString& number, const QDate& day, const QDate& from, const QDate& to);

// The one statement of the report's rows.
Query PrikazQuery(const QDate& from, const QDate& to);
// Employees whose hiring or dismissal order day lies in from..to (both
// included), by the hiring order day.
QList<OrderRow> ZaprosPrikaz(db::Session& s, const QDate& from, const QDate& to);

enum OrderColumn { OrdFio, OrdBirthday, OrdHiring, OrdDismissal, OrdColumns };
QString PrikazTitle(int column);
QString PrikazCell(const OrderRow& r, int column);

// "приказы.xls": A2 the period; rows A fio2, B birthday (date), C and D the order texts.
reporting::Result ExcelPrikaz(const QList<OrderRow>& rows, const QDate& from, const QDate& to, QString* workFile);

} // namespace personnel::reports
