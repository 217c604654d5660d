#pragma once
// The monthly timesheet: one tabel row per employee, division and month with
// two codes and their hours for each day, the totals and the tariff pay
// derived from them, filling a month from the contracts, closing a month, the
// list of the timesheet page, its workbook, and the check for employees who
// have hours in two divisions on one day.
//
// Hours are kept exact as whole hundredths (the columns are NUMERIC(15,2)),
// money as whole kopecks. A closed month is refused here, in the logic, on
// every write: the windows only say so earlier.

#include "core/common/money.h"
#include "core/db/paged_model.h"
#include "reporting/report.h"
#include "reporting/worktable.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace db { class Session; }

namespace payroll {

// An exact number of hours, in hundredths of an hour.
struct Hours {
    qint64 value = 0;
    static Hours of(double hours); // rounded to hundredths, halves away from zero
    double hours() const { return double(value) / 100.0; }
    bool isZero() const { return value == 0; }
    Hours& operator+=(Hours o) { value += o.value; return *this; }
    friend Hours operator+(Hours a, Hours b) { return a += b; }
    friend auto operator<=>(const Hours&, const Hours&) = default;
};

// A numeric column read as hours or as kopecks (NULL is 0), rounded as `of`.
Hours HoursAt(const QVariant& column);
common::Kopecks KopecksAt(const QVariant& column);

inline constexpr int kDays = 31;

struct Day {
    QString kod;   // first code, trimmed and upper case
    Hours n;       // its hours
    QString dkod;  // second code
    Hours m;       // its hours
};
using Days = std::array<Day, kDays>;

struct Totals {
    int dayotr = 0;  // days with any hours
    Hours itogo;     // all hours
    int dayotr1 = 0; // of them on days 1..15
    Hours casotr1;
    friend bool operator==(const Totals&, const Totals&) = default;
};

// The month's totals over its first `daysInMonth` days. A day with first
// hours and no first code gets the code "Я" (in `days`).
Totals ComputeTotals(Days& days, int daysInMonth);

// Pay at a rate: `rate` roubles for `rateHours` hours, for `worked` hours,
// rounded to kopecks halves away from zero; 0 when the rate's hours are 0.
// The one routine for the tariff pay (summa) and the service pay (summa2).
common::Kopecks PayByRate(common::Kopecks rate, Hours rateHours, Hours worked);
// The month's total accrued (plus).
common::Kopecks TotalAccrued(common::Kopecks summa, common::Kopecks summa2, common::Kopecks otherAccruals);

// A day's cell texts as the grid and the workbook show them: codes "KOD DKOD"
// trimmed, hours "8", "8+4", "+4" or "".
QString CodesText(const Day& d);
QString HoursText(const Day& d);
// Hours as the program writes them: "8", "7,5".
QString HoursNumber(Hours h);

// --- periods ------------------------------------------------------------------------

QString ClosedText(); // "Период закрыт для редактирования"
int PeriodKey(int month, int year);
// A month is closed when its zakrgod row has zakr = 1. Reads committed data.
bool IsClosed(db::Session& s, int month, int year);
// Every write of a month's rows goes through here first, inside the write
// transaction: it holds the month's zakrgod row (made open when missing)
// until the transaction ends, so a month cannot be closed under a writer and
// two fills of one month run one after the other; a closed month throws
// db::Error with ClosedText().
void LockOpenMonth(db::Session& s, int month, int year);

enum class PeriodChange { Opened, Closed, ClosedNew };
// The period button's change after the user said yes: open a closed month,
// close an open one. Not committed.
PeriodChange TogglePeriod(db::Session& s, int month, int year);
// The question the period button asks for the month as it is stored now.
QString TogglePeriodQuestion(db::Session& s, int month, int year);

// --- rows ---------------------------------------------------------------------------

// The tabel row of that employee, division and month; 0 when none.
double FindRow(db::Session& s, double idkart, double idpod, int month, int year);
// A new row (tvyvod 1); refuses a closed month. Not committed.
double AddRow(db::Session& s, double idkart, double idpod, int month, int year);
// Refuses a closed month. Not committed.
void DeleteRow(db::Session& s, double id);

struct Card {
    double id = 0, idkart = 0, idpod = 0;
    int month = 0, year = 0;
    QString fam, im, ot, orgName, ttName, podName;
    QDate datstaj;
    bool tvyvod = false;
    QString doljn;
    common::Kopecks tarif, tarif3, summa, summa2;
    Hours tarif2, norma4;
    common::Kopecks others; // sdeln + procee + boln + otpusk
    Days days;
    Totals totals;
};
Card ReadCard(db::Session& s, double id);
// Stores what the card edits, the totals and the amounts recomputed from the
// days and rates given (so the stored row always agrees with its days);
// refuses a closed month. Not committed.
void SaveCard(db::Session& s, Card& c);

// --- contracts ----------------------------------------------------------------------

struct Rates {
    common::Kopecks tarif, tarif3;
    Hours tarif2, norma4;
    friend bool operator==(const Rates&, const Rates&) = default;
};
// The rates of the last contract (in start-date order) of the employee in the
// division that runs on the first day of the month; zeros when none.
Rates ContractRates(db::Session& s, double idkart, double idpod, int month, int year);

struct RateCheck {
    std::optional<Rates> fill;   // the card's empty rates take these
    QStringList warnings;        // "Тариф не совпадает, должно быть\r..." and the service one
};
RateCheck CheckRates(const Rates& card, const Rates& contract);

struct FillResult {
    int active = 0;   // active contracts of working employees in the month
    int inserted = 0; // rows added
};
// Adds the month's rows from the contracts: one row per employee and division
// with an active contract, the employee not dismissed, where none exists yet;
// existing rows stay as they are, so a second fill adds nothing. Set-based:
// one statement counts, one inserts. `progress` gets 0..100. Refuses a closed
// month. Not committed.
FillResult FillFromContracts(db::Session& s, int month, int year, const std::function<void(int)>& progress = {});
// The fill's one inserting statement (for the benchmarks and the plans).
struct Query;
Query FillQuery(int month, int year);
// The question before the fill.
QString FillQuestion(int month, int year);

// --- the list -----------------------------------------------------------------------

struct Filter {
    int month = 1, year = 2019;
    double idtt = 0, idpod = 0;
    QString fio, podName;
    int vyvod = 0;  // 0 all, 1 tvyvod = 1, 2 tvyvod <> 1
    int sort = 0;   // 0 employer/trade point/division/fio2, 1 fio2
    bool unfiltered = false; // the month's rows without any filter
};
struct Query {
    QString sql;
    QVariantList params;
};
Query ZaprosTab(const Filter& f);

class TabelModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColFio, ColPod, ColDays, ColHours, ColHalf, ColDay1, ColumnCount = ColDay1 + kDays };
    using PagedQueryModel::PagedQueryModel;
    void setMonth(int month, int year) { month_ = month; year_ = year; }
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
    Day dayAt(int row, int day) const; // day 1..31

private:
    int month_ = 1, year_ = 2019;
};

// "ФИО, должность" first line: "Иванов.И.П".
QString ShortName(const QString& fam, const QString& im, const QString& ot);
// A day column's title: "3 [пн]".
QString DayTitle(int day, int month, int year);

// --- workbook -----------------------------------------------------------------------

struct ExportOptions {
    int month = 1, year = 2019;
    bool firstHalf = false;
    QString ttText, podText; // the texts of the two place filters
};
struct ExportResult {
    bool ok = true;
    QString message;
    QString workFile;
    int rows = 0;
};
// The timesheet workbook of the list's rows (those printed), opened when done.
ExportResult ExportTabel(db::Session& s, const Query& list, const ExportOptions& o);

// --- the check of two divisions on one day ------------------------------------------------

// The check's work table: a name of its own for each check, so two windows
// never share one.
class ControlTable {
public:
    ControlTable();
    reporting::WorkTable& table() { return *table_; }
    // Builds the rows from the list's rows (first-code hours only) and marks
    // the employees with a day in two or more divisions; shows only those.
    // Returns the number of employees marked.
    int build(db::Session& s, const Query& list);
    // The shown rows: summary rows (UROVEN 1) each before its division rows.
    QList<QVariantMap> shownRows();

private:
    std::unique_ptr<reporting::WorkTable> table_;
};

bool ReadOnlyLevel();

} // namespace payroll
