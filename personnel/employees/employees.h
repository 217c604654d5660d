#pragma once
// The employee directory: the list of the employees page with its filters,
// the picker's list, the short card (names and position), adding, the
// reference tests before a delete, and the list's export.

#include "core/db/paged_model.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace db { class Session; }

namespace personnel {

struct Query {
    QString sql;
    QVariantList params;
};

// The filters of the employees page and of its extra filter window.
struct EmployeeFilter {
    QString fio;          // substring of fio2
    int kontur = 0;       // 0 all, 1 kontur = 1, 2 kontur <> 1
    int vysluga = 0;      // the same on vysluga
    int uvoln = 0;        // 0 all, 1 dismissed (tuvoln = 1), 2 working
    int ig = 0;           // the same on ig
    QString doljnost;     // substring of the position
    bool tarifOn = false; // sum5 between the two values
    double tarifFrom = 0, tarifTo = 1000000;
    double idtt = 0;      // trade point; 0 = none
    double idpod = 0;     // division of that trade point; 0 = none
};

// Employees (id > 0) with namepod and namett, working ones first, by fio2.
Query ZaprosKart(const EmployeeFilter& f);
// The picker's list: id >= 0, filtered on fio2, by fio2.
Query ZaprosVybKart(const QString& fio);

// "Фамилия Имя Отчество": the three names trimmed, joined by blanks.
QString FullName(const QString& fam, const QString& im, const QString& ot);
// "N лет, M мес" of service from `from` to `on`; empty without a start date.
QString StajText(const QDate& from, const QDate& on);

// A new employee: id from generator kart, nday = 28. Not committed.
double AddEmployee(db::Session& s);

struct ShortCard {
    QString fam, im, ot, doljnost;
};
ShortCard ReadShortCard(db::Session& s, double id);
// The employee's fio2 (the full name in upper case), "" when there is none.
QString EmployeeFio2(db::Session& s, double id);
// Writes the four fields trimmed and fio2 (the names in upper case joined by
// blanks). Not committed.
void WriteShortCard(db::Session& s, double id, const ShortCard& c);

// Where a delete is asked for: each place keeps its own wording and order,
// and both run every test.
enum class DeletePlace { EmployeesPage, Picker };
// The first reason that keeps the employee ("" when it may go): stock
// cards, movements and inventories naming the person, sales naming the
// seller, timesheet and accrual rows, contracts, and then every other record
// of the employee (personnel/org/references.h). Row 0 is never deleted.
QString CheckDeleteEmployee(db::Session& s, double id, DeletePlace place);
// Deletes the kart row (never row 0). Not committed.
void DeleteEmployee(db::Session& s, double id);

// The export of the list ("сотрудники", rows from 5, columns A..L). Opens it.
struct ExportResult {
    bool ok = true;
    QString message;
    QString workFile;
    int rows = 0;
};
ExportResult ExportEmployees(db::Session& s, const EmployeeFilter& f, const QDate& stajOn);

// Levels 4 and 5 read only.
bool ReadOnlyLevel();

// The page's grid.
class KartModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColFio, ColBirthday, ColDoljnost, ColPod, ColPrinyat, ColUvolen, ColStaj, ColVysluga, ColKontur,
                  ColIg, ColSum5, ColSum6, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    void setStajDate(const QDate& d) { staj_ = d; }
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
    // The text of a cell as the grid and the export show it.
    QString text(int row, int column) const;

private:
    QDate staj_ = QDate::currentDate();
};

// The picker's grid: "ФИО", "Должность".
class VybKartModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
};

} // namespace personnel
