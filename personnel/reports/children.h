#pragma once
// The children list ("Дети"): children with their parent employee, their
// birth date and age, into a work table and the workbook "дети.xls".

#include "reporting/report.h"
#include "reporting/worktable.h"

#include <QDate>

namespace db { class Session; }

namespace personnel::reports {

// The employee name as the reports show it: surname, first name and
// patronymic, each trimmed, joined by single blanks.
QString ReportName(const QString& fam, const QString& im, const QString& ot);

// The day that lies `years` years before `today`. When that day would be a
// 29 February of a common year, it is 28 February: a child born on 28
// February has then had that birthday today, so the list keeps exactly the
// children whose age (CalculateAge) is less than the number.
QDate ChildrenAgeLimitDate(const QDate& today, int years);

struct ChildrenFilter {
    int state = 0;            // "Сотрудник": 0 "НЕ уволен", 1 "УВОЛЕН", 2 "ВСЕ"
    bool onlyYounger = false; // "Только не старше"
    int years = 14;
    QDate today = QDate::currentDate();
};

// Fields of the work table: FIO, NAME, BIRTHDAY, AGE (text, empty without a birth date).
reporting::Result BuildChildren(db::Session& s, const ChildrenFilter& f, reporting::WorkTable& t);
// "дети.xls": from row 5, A parent, B child, C birth date, D age.
reporting::Result ExcelChildren(reporting::WorkTable& t, QString* workFile = nullptr);

} // namespace personnel::reports
