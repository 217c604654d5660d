#pragma once
// Daily orders: the number of orders each piece-paid employee handled per
// division and day (table daysdeln), the day list, the month summary by day
// and the carry of the month's totals into the accruals' piece quantity.

#include "payroll/accruals/accruals.h"
#include "core/db/paged_model.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace db { class Session; }

namespace payroll {

struct OrdersFilter {
    double idtt = 0, idpod = 0;
    QString fio;
};

QString NoDivisionText(); // "Не выбрано Подразделение"

// The entries of one date, ordered by date, employer, trade point, division,
// full name.
Query ZaprosDaySdeln(const QDate& dat, const OrdersFilter& f);
// The sum of kolvo over the same rows.
Quantity DayTotal(db::Session& s, const QDate& dat, const OrdersFilter& f);

// A new entry; refuses a division that is not positive, an employee not
// chosen and a negative number. Not committed.
double AddOrder(db::Session& s, double idkart, double idpod, const QDate& dat, Quantity kolvo);
// Not committed.
void DeleteOrder(db::Session& s, double id);

struct SummaryRow {
    double idkart = 0, idpod = 0;
    QString fio2, doljnost, nameorg, namett, namep;
    std::array<Quantity, 31> days{}; // day 1..31 at 0..30
    Quantity total;
};
struct MonthSummary {
    int month = 1, year = 2019;
    QList<SummaryRow> rows; // by full name, position, trade point, division, employer
    std::array<Quantity, 31> dayTotals{};
    std::array<bool, 31> hasEntry{};
    Quantity total;
};
// The month's entries with the filters, one row per employee and division,
// read with one grouped statement.
MonthSummary BuildMonthSummary(db::Session& s, int month, int year, const OrdersFilter& f);

struct CarryResult {
    int added = 0;   // accrual rows made for employees who had none
    int updated = 0; // accrual rows given the month's quantity
};
// Sets sdelk to the month's orders and sdeln to the piece rate times them in
// the accrual rows of every employee and division with entries in the month
// (with the filters); makes the missing rows with rate 0; keeps plus equal to
// its parts. A row's rate counts only when it is the one row of its employee,
// division and month. Set-based, one unit; refuses a closed month. Not
// committed.
CarryResult CarryIntoAccruals(db::Session& s, int month, int year, const OrdersFilter& f);

// The carry's two statements (for the benchmarks and the plans).
struct CarryQueries {
    Query add, set;
};
CarryQueries CarryQuery(int month, int year, const OrdersFilter& f);

QString CarryQuestion(); // "Сформировано. Перенести в карточки начислений поле Количество ?"

struct OrdersExport {
    QString ttText, podText, fio; // the texts of the filters for A3
};
// The day list's workbook ("датасдельно"): one row per entry, the sum below.
ExportResult ExportDaySdeln(db::Session& s, const QDate& dat, const OrdersFilter& f, const OrdersExport& o);
// The month summary's workbook: one column per day that had any entry (the
// other days' columns are left out), a total per row and per day.
ExportResult ExportMonthSummary(const MonthSummary& m, const OrdersExport& o);

// The day list's grid: "Дата", "ФИО" (position below), "Кол-во",
// "Подразделение" (trade point "/" division below).
class DaySdelnModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColDat, ColFio, ColKolvo, ColPod, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
};

} // namespace payroll
