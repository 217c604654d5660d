#pragma once
// Inventories (stocktakes): the book stock of one warehouse, optionally of
// one materially responsible person, on a date, per item and receipt price,
// against the quantities counted; and their statements.
//
// The book quantities come from the movement lines up to and including the
// inventory's own date, by warehouse id. They are computed once, when the
// inventory has no lines; from then on its warehouse, person and date stay
// as they were counted.

#include "core/common/money.h"
#include "reporting/report.h"
#include "warehouse/ledger/queries.h"
#include "warehouse/operations/outcome.h"

#include <QDate>
#include <optional>

namespace db { class Session; }

namespace inventory {

using operations::Outcome;

struct Header {
    double id = 0;
    double idsklad = 0;
    double idmol = 0; // 0: every person of the warehouse
    QDate dat;
    QString dokum, note;
    double summa = 0, summa2 = 0;
    QString skladName, molName; // molName: fio2
};
std::optional<Header> ReadInvent(db::Session& s, double id);

// The list of tab 10: inventories with the warehouse name and the person's
// fio2, by date descending; the date range and the warehouse filter when set.
struct ListFilter {
    bool byDate = false;
    QDate from, to;
    bool bySklad = false;
    double idsklad = 0;
};
warehouse::Query ZaprosInvent(const ListFilter& f);

// A new inventory of a warehouse (and person; 0 = all) on a date. Refuses a
// read-only level, a date before 01.01.1910, a warehouse or person not in the
// directory. Not committed: the inventory window's "Ok !" commits it.
Outcome CreateInvent(db::Session& s, double idsklad, double idmol, const QDate& dat, double* id);

int LineCount(db::Session& s, double idinvent);
// "Сформировать": one line per (item, receipt price) of goods whose book
// quantity on the date is not 0, computed and inserted by one statement.
// Refused while the inventory has lines. Returns the number of lines. Not committed.
Outcome Sformirovat(db::Session& s, double idinvent, int* lines = nullptr);
// The book quantities as Sformirovat counts them, without writing: (item,
// price) -> quantity. Used to check the statement against the bare aggregate.
struct BookRow {
    double idt = 0, cena = 0, kolvo = 0;
};
QList<BookRow> BookStock(db::Session& s, double idsklad, double idmol, const QDate& dat);
// Its statement: idt, cena, q (and ids, the first batch).
warehouse::Query BookStockQuery(double idsklad, double idmol, const QDate& dat);

// The lines grid: lines with item, group, section and batch, by item name then price.
warehouse::Query LinesQuery(double idinvent);

struct Totals {
    common::Kopecks book, actual;
};
Totals ComputeTotals(db::Session& s, double idinvent);

// "Редактировать запись": the counted quantity of a line (not below 0) and
// its sum. Not committed.
Outcome SetCounted(db::Session& s, double idline, double kolvo2);

// "Ok !": the document, note and sums are written; the warehouse, person and
// date only while the inventory has no lines (they are locked once counted).
// Commits.
struct Save {
    double id = 0;
    double idsklad = 0;
    QDate dat;
    QString dokum, note;
};
Outcome SaveInvent(db::Session& s, const Save& v);
QString HeaderLockedText();

// Deletes the inventory with its lines; commits.
Outcome DeleteInvent(db::Session& s, double id);

// "Ведомость" ("инвентаризация_ос") and "Сличительная" ("сличительная_ос"),
// from the stored lines.
reporting::Result PrintStatement(db::Session& s, double idinvent, QString* workFile = nullptr);
reporting::Result PrintComparison(db::Session& s, double idinvent, QString* workFile = nullptr);

} // namespace inventory
