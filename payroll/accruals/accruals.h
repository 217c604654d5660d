#pragma once
// Accruals: the pay columns of the month's tabel rows beyond the tariff pay
// (piece-work, other payments, sick pay, holiday pay), the amounts derived
// from them, the accruals list with its filters and totals, adding a row and
// saving the accrual card.
//
// Every derived amount has one routine here (PieceWork, AccruedOf,
// DeductionsOf); the list, the card, the daily orders' carry and the payroll
// transfer all use them. Money is whole kopecks, quantities whole hundredths.
// A closed month refuses every write, here in the logic.

#include "payroll/timesheet/timesheet.h"

#include <QDate>
#include <QString>

namespace db { class Session; }

namespace payroll {

// An exact quantity (piece count, orders) in hundredths; the columns are
// NUMERIC(15,2).
struct Quantity {
    qint64 value = 0;
    static Quantity of(double q); // rounded to hundredths, halves away from zero
    double number() const { return double(value) / 100.0; }
    bool isZero() const { return value == 0; }
    Quantity& operator+=(Quantity o) { value += o.value; return *this; }
    friend Quantity operator+(Quantity a, Quantity b) { return a += b; }
    friend auto operator<=>(const Quantity&, const Quantity&) = default;
};

// Piece-work pay: the piece rate times the quantity, rounded to kopecks
// halves away from zero.
common::Kopecks PieceWork(common::Kopecks rate, Quantity quantity);
// The same product as a SQL expression over two NUMERIC(15,2) expressions,
// for the set-based writes; tests hold it to PieceWork.
QString PieceWorkSql(const QString& rate, const QString& quantity);

// The accrual columns of one tabel row.
struct Accrual {
    common::Kopecks summa, summa2;          // from the timesheet, never edited here
    common::Kopecks sdelt;                  // piece rate
    Quantity sdelk;                         // piece quantity
    common::Kopecks procee, boln, otpusk;   // other, sick pay, holiday pay
    common::Kopecks avans, gsm, tekvyp, nalog; // deductions kept in the row
};
common::Kopecks PieceWorkOf(const Accrual& a);  // sdeln
common::Kopecks AccruedOf(const Accrual& a);    // plus
common::Kopecks DeductionsOf(const Accrual& a); // minus
common::Kopecks ToPayOf(const Accrual& a);      // plus - minus

// Seniority from the start date to the date of reckoning: "9 лет, 11 мес";
// empty when the start date is empty (not later than 01.01.2000 counts as
// empty, as everywhere in the lists).
QString Seniority(const QDate& datstaj, const QDate& on);

QString DuplicateAccrualText(); // "Для данного сотрудника ... уже есть запись в Начислении"

struct AddAccrualResult {
    double id = 0;
    bool existed = false; // the row was there already: the list moves to it
};
// A new accrual row for the employee, division and month (tvyvod 1), or the
// existing one. Refuses a closed month and a division that is not positive.
// Not committed.
AddAccrualResult AddAccrual(db::Session& s, double idkart, double idpod, int month, int year);

struct AccrualCard {
    double id = 0, idkart = 0, idpod = 0;
    int month = 0, year = 0;
    int dayotr = 0;
    Hours itogo, tarif2, norma4;
    common::Kopecks tarif, tarif3;
    Accrual a;
};
AccrualCard ReadAccrual(db::Session& s, double id);
// Writes the edited amounts and the derived ones (sdeln, plus, minus) with
// summa and summa2 as stored now; refuses a closed month. Not committed.
void SaveAccrual(db::Session& s, AccrualCard& c);

// The contract tariff the card shows: the last contract of the employee in
// the division running on the month's first day.
struct ContractTariff {
    QDate on;
    Rates rates;
    QString place; // trade point "/" division of that contract
};
ContractTariff FindContractTariff(db::Session& s, double idkart, double idpod, int month, int year);

// --- the list ---------------------------------------------------------------------

struct AccrualFilter {
    int month = 1, year = 2019;
    double idtt = 0, idpod = 0;
    QString fio, podName;
    int kontur = 0;  // 0 all, 1 kontur = 1, 2 kontur <> 1
    int vysluga = 0; // 0 all, 1 vysluga = 1, 2 vysluga <> 1
    bool byEmployee = false; // fio2, birthday, employer, trade point, division
};
Query ZaprosNach(const AccrualFilter& f);

struct AccrualTotals {
    common::Kopecks summa, summa2, sdeln, procee, boln, otpusk;
    Hours itogo;
    common::Kopecks all() const { return summa + summa2 + sdeln + procee + boln + otpusk; }
};
// The totals under the grid over every listed row: one grouped statement.
AccrualTotals SumAccruals(db::Session& s, const AccrualFilter& f);

// --- the pay sheets ---------------------------------------------------------------

struct PaySheetOptions {
    QDate stajOn;             // date of the seniority column
    QString ttText, podText;  // the place filters' texts
    QString konturText, vyslugaText; // the choices' texts, "Выводить всех" for none
};
// The pay sheet "ведомость" of the filter's rows: totals per division and
// trade point (f.byEmployee false) or per employee (true), the grand total
// below; the workbook is opened when done. "Данные отсутствуют" on no rows.
ExportResult ExportVedomost(db::Session& s, const AccrualFilter& f, const PaySheetOptions& o);

} // namespace payroll
