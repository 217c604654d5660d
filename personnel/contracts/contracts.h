#pragma once
// Employees' contracts (dog) and the log of their tariff changes (history):
// one contract's record, its write with the change logged, the history's
// rows and the employee's contract list.

#include <QDate>
#include <QList>
#include <QString>

namespace db { class Session; }

namespace personnel::contracts {

// Start dates before this one are refused; an end date before it means the
// contract has no end.
inline QDate MinStartDate() { return QDate(2000, 1, 1); }
// The end date as it is meant: invalid (no end) when before MinStartDate().
QDate EffectiveEnd(const QDate& datend);

// The four values whose changes are logged: tarif roubles for tarif2 hours,
// the service rate tarif3 roubles for norma4 hours. Kept rounded to two
// decimals, the precision they are stored with.
struct Tariffs {
    double tarif = 0, tarif2 = 0, tarif3 = 0, norma4 = 0;
    Tariffs rounded() const;
    friend bool operator==(const Tariffs& a, const Tariffs& b);
};

struct Contract {
    double id = 0;
    double idkart = 0;
    double idpod = 0;
    QString num, doljn;
    QDate dat, datend;
    Tariffs tariffs;
    int ttype = 0;      // 0 main record, 1 change of tariffs or salaries
    bool vyvod = false; // shown in the timesheet
    bool closed = false;
    double nls = 0;
};

// The row, texts trimmed; id 0 when there is none.
Contract ReadDog(db::Session& s, double id);

// A new contract of the employee in the division, shown in the timesheet
// (the employee card's "Добавить новый договор"). The division is held until
// the commit. Not committed.
double AddDog(db::Session& s, double idkart, double idpod);
// A change of tariffs: a new contract in the division of `from` with its
// number and position, ttype 1. No history row: the new contract has no
// tariffs to change yet. 0 when `from` does not exist. Not committed.
double AddTariffChange(db::Session& s, double from);

// Puts the contract in another division at once, holding that division until
// the commit; a division that does not exist (or 0) is refused as db::Error.
// Not committed.
void SetDivision(db::Session& s, double id, double idpod);

// The position directory's row named `name` (compared trimmed, upper case); 0 when none.
double FindPosition(db::Session& s, const QString& name);

// Why the contract cannot be saved: "" when it can.
enum class Refusal { None, NoDivision, StartDate };
Refusal CheckDog(const Contract& c);

// Writes num, tvyvod, tclose, dat, datend, ttype, the tariffs and doljn
// (trimmed). The row is held first; when its stored tariffs differ from the
// new ones one history row records the stored values and the new ones, dated
// `today`. Comparing with what is stored (rather than what a window loaded)
// logs each change once: a contract edited twice in one card logs both
// edits, a save that changes nothing logs nothing, and a change another
// workstation committed meanwhile is not logged again. True when a history
// row was added. Refuses what CheckDog refuses (db::Error). Not committed.
bool WriteDog(db::Session& s, const Contract& c, const QDate& today = QDate::currentDate());

struct HistoryRow {
    double id = 0;
    QDate dat;
    Tariffs before, after;
};
// The contract's tariff changes in the order they were made.
QList<HistoryRow> ZaprosHistory(db::Session& s, double iddog);
void DeleteHistory(db::Session& s, double id);
// "1 234,50/8ч.": a rate with its hours as the history shows it.
QString RateText(double roubles, double hours);

// A contract as the lists show it, with the names of its place.
struct ListRow {
    Contract c;
    QString orgName, ttName, podName;
};
// The employee's contracts, newest start date first (then newest id).
QList<ListRow> ZaprosDogSpis(db::Session& s, double idkart);

// The cells of the contract lists: each a first line and a second one.
struct Cell {
    QString first, second;
};
enum Column { ColDoljn, ColDates, ColPlace, ColTariff, ColClosed, ColType, ColumnCount };
QString ColumnTitle(int column);
Cell CellOf(const ListRow& r, int column);

} // namespace personnel::contracts
