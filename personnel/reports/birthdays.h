#pragma once
// The birthday list ("Дни рождения сотрудников"): the contracts of the
// employees whose birthday falls in a period of the current year, into the
// work table tmpr54 that the window's grid shows.
//
// Someone born on 29 February has a birthday on 28 February in a year
// without that day, the last day of the month (as a term that ends on a day
// the month lacks ends on its last day).

#include "reporting/worktable.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

namespace db { class Session; }

namespace personnel::reports {

struct BirthdayInput {
    QDate from, to;           // "С даты", "По дату", both ends included
    bool dismissed = false;   // list dismissed employees too
    bool activeOnly = true;   // "Только действующие договоры": contracts with tclose <> 1
};

inline const char* const kBirthdayOutsideYear = "Выборка возможна в пределах текущего года";

enum class PeriodCheck { Ok, FromOutside, ToOutside };
// The period must lie within the year of `today`; "С даты" is tested first.
PeriodCheck CheckBirthdayPeriod(const BirthdayInput& in, const QDate& today);

// The day of year `year` on which someone born on `birth` has a birthday.
QDate BirthdayIn(const QDate& birth, int year);

struct BirthdayQuery {
    QString sql;
    QVariantList params;
};
// The rows of the list for a period of year `year`, ordered by fio2: the
// employee's names, birth date, dismissal flag, the contract's position and
// the trade point and division names.
BirthdayQuery BirthdaySql(const BirthdayInput& in, int year);

// The work table's fields and the grid's columns (field, title).
QList<reporting::WorkField> BirthdayFields();
QList<QPair<QString, QString>> BirthdayColumns();

// Rebuilds tmpr54 from the contracts; the number of rows.
int BuildBirthdays(db::Session& s, const BirthdayInput& in, int year, reporting::WorkTable& table);

} // namespace personnel::reports
