#pragma once
// Medical books and medical policies: the documents missing at a date, all
// documents, or the employees without any, into a work table and the
// workbook "медкнижки.xls".

#include "reporting/report.h"
#include "reporting/worktable.h"

#include <QDate>

namespace db { class Session; }

namespace personnel::reports {

struct MedicalFilter {
    enum Document { MissingOnDate = 0, AllDocuments = 1, NoDocumentAtAll = 2 };
    enum Sort { ByName = 1, ByEndAscending = 2, ByEndDescending = 3 };
    bool policies = false;        // false: books (typemed <> 1), true: policies (typemed = 1)
    QDate onDate = QDate::currentDate();
    int document = MissingOnDate;
    int archive = 0;              // 0 without the archived, 1 all, 2 only the archived
    int state = 0;                // "Сотрудник": 0 "НЕ уволен", 1 "УВОЛЕН", 2 "ВСЕ"
    int ig = 0;                   // "ИГ": 0 "Все", 1 "ИГ да", 2 "ИГ нет"
    QString search;               // "ФИО"
    int sort = ByName;
    QDate today = QDate::currentDate();
};

// The next sort state of the end-date button: descending after ascending,
// ascending otherwise.
int NextEndDateSort(int sort);

// "N лет, M мес" from the start of service to today; empty without a start date.
QString ServiceText(const QDate& datstaj, const QDate& today);
// The first three letters of the month's name; empty outside 1..12.
QString ActMonthText(int mes);

// Fields: FIO, SERNUM, DAT, DATEND, STATUS, STAJ, SUMMA, PROC, SUMVOZM, MES, DKOMIS.
reporting::Result BuildMedical(db::Session& s, const MedicalFilter& f, reporting::WorkTable& t);
// "медкнижки.xls" from the built table with the filter it was built with.
reporting::Result ExcelMedical(reporting::WorkTable& t, const MedicalFilter& f, QString* workFile = nullptr);

} // namespace personnel::reports
