#pragma once
// The two patent reports: the payment control (patents unpaid at a date, or
// all) and the patent table with the payments of a period month by month.

#include "reporting/report.h"
#include "reporting/worktable.h"

#include <QDate>
#include <QList>

namespace db { class Session; }

namespace personnel::reports {

struct PatentControlFilter {
    QDate onDate = QDate::currentDate();
    bool unpaidOnly = true; // "Патент есть, на дату отсутствует оплата"; false: "Все патенты"
    int archive = 0;        // 0 without the archived, 1 all, 2 only the archived
    QString search;
};

// Fields: FIO, SERNUM, DAT, DATEND, STATUS.
reporting::Result BuildPatentControl(db::Session& s, const PatentControlFilter& f, reporting::WorkTable& t);
// "патент.xls": A name, B series and number, C issue, D paid until, E status.
reporting::Result ExcelPatentControl(reporting::WorkTable& t, QString* workFile = nullptr);

struct PatentTableFilter {
    int month1 = QDate::currentDate().month();
    int month2 = QDate::currentDate().month();
    int year = QDate::currentDate().year();
    int archive = 0;
    QString search;
};

// The first day of the first month to the last day of the second one.
QDate PatentTableFrom(const PatentTableFilter& f);
QDate PatentTableTo(const PatentTableFilter& f);
// The months of the period as the table's columns: from the last back to the first.
QList<int> PatentTableMonths(const PatentTableFilter& f);

// The work table "pattmp": FIO, PHONE, BIRTHDAY, PATENT, GRAJD, SROK, ADRES,
// TCLOSE and, for each month m, A_m (payment date), B_m (first paid day),
// C_m (last paid day). `progress` is called with k for the k-th patent (k from 0)
// of `total`.
reporting::Result BuildPatentTable(db::Session& s, const PatentTableFilter& f, reporting::WorkTable& t,
                                   const std::function<void(int k, int total)>& progress = {});
// The registration end date is near (within 30 days of today) or not given.
bool RegistrationEnds(const QDate& srok, const QDate& today);
// "патент2.xls": A..D the employee and patent, E (December) .. P (January)
// the payments; the month columns outside the period are deleted.
reporting::Result ExcelPatentTable(reporting::WorkTable& t, const PatentTableFilter& f, QString* workFile = nullptr);

} // namespace personnel::reports
