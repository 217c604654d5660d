#pragma once
// The employees dismissed over a period ("Уволенные сотрудники"): their
// position, place, hiring and dismissal days, length of service and reason.

#include "personnel/employees/employees.h"
#include "reporting/report.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db { class Session; }

namespace personnel::reports {

struct DismissedRow {
    double id = 0;
    QString fio;      // fam, im, ot joined by single blanks
    QString doljnost;
    QString place;    // trade point "/" division; empty without either
    QDate datuvoln, datstaj; // invalid when none (or before 01.01.1910)
    QString staj;     // "1лет 1мес 30дн"; empty without a hiring day
    QString pricina;
};

// "<years>лет <months>мес <days>дн" from the hiring day to the dismissal day.
QString DismissedStaj(const QDate& datstaj, const QDate& datuvoln);

// The one statement of the report's rows.
Query UvolQuery(const QDate& from, const QDate& to);
// Employees whose dismissal day lies in from..to (both included), by name.
QList<DismissedRow> ZaprosUvol(db::Session& s, const QDate& from, const QDate& to);

enum DismissedColumn { UvolFio, UvolDoljnost, UvolPlace, UvolDatuvoln, UvolDatstaj, UvolStaj, UvolPricina, UvolColumns };
QString UvolTitle(int column);
QString UvolCell(const DismissedRow& r, int column);

// "текучка.xls": one row per employee from row 5, dates as dates.
reporting::Result ExcelUvol(const QList<DismissedRow>& rows, QString* workFile);

} // namespace personnel::reports
