#pragma once
// The stock reports: each builds its work table from the movement lines with
// one set-based statement (the ledger is grouped on the server, never read
// item by item), and writes its workbook from the shown rows of that table.
//
// Direction rule of the movement reports: a line of type 1 or 3 adds its
// quantity to its [+] warehouse and person, a line of type 2, 3 or 4 takes it
// from its [-] warehouse and person; a transfer counts on both sides.

#include "core/common/money.h"
#include "reporting/report.h"
#include "reporting/worktable.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/ledger/queries.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db { class Session; }

namespace reporting::stock {

using common::Kopecks;

// --- VedomOS: movement of one warehouse over a period ("tmpr66") ------------

struct VedomInput {
    double idsklad = 0;
    QString skladName;
    QDate from, to;
    warehouse::GoodsFilter filter;
};
struct VedomTotals {
    Kopecks ow, plus, minus, oi;
};
// One row per item (goods only) that moved in the warehouse up to the end of
// the period, unless all its quantities are 0: the opening quantity OW,
// received PLUS, issued MINUS, closing OI, each with its value (SOW, SPLUS,
// SMINUS, SOI = DRound(quantity × CENA, 2)), CENA being the price of the batch
// of the item's first movement line in any warehouse (by date, then line id).
// The statement of its rows: one row per item, grouped on the server.
warehouse::Query VedomQuery(const VedomInput& in);
VedomTotals BuildVedomOS(db::Session& s, const VedomInput& in, WorkTable& t);
Result ExcelVedomOS(WorkTable& t, const VedomInput& in, const VedomTotals& totals, QString* workFile = nullptr);

// --- JurnalOS: balances on a date, a column per warehouse ("tmpr71") --------

struct Warehouse {
    double id = 0;
    QString name;
};
// The warehouses of the columns, in the order of their upper-case names.
QList<Warehouse> JurnalWarehouses(db::Session& s);
// The field of the column of warehouse number k (0-based) of that list:
// slots 1 and 2 stay empty, the warehouses fill slots 3 upwards.
QString JurnalSlot(int k);
// More warehouses than this and the work table cannot hold a column each.
inline constexpr int kJurnalMaxWarehouses = 1900;
// One row per item (goods only) with a balance in some warehouse on the date;
// ITOGO the sum of the columns, shown (G = 1) when it is not 0.00. Fails with
// a message naming the limit when there are more warehouses than the table
// can hold.
// The statement of its rows: the balance per item and warehouse, in item order.
warehouse::Query JurnalQuery(const QDate& date, const warehouse::GoodsFilter& f);
Result BuildJurnalOS(db::Session& s, const QDate& date, const warehouse::GoodsFilter& f,
                     const QList<Warehouse>& warehouses, WorkTable& t);
// The workbook: a column per warehouse from D on (49 fit the template's
// columns; more warehouses widen the sheet), the total after them under the
// title "Итого".
Result ExcelJurnalOS(WorkTable& t, const QDate& date, const QString& filterText, const QList<Warehouse>& warehouses,
                     QString* workFile = nullptr);

// --- inv_sklad_mol: balances by warehouse and person ("tmpr75") -------------

struct SkladMolInput {
    QDate date;                     // lines dated after it do not count
    QString name, code, producer;   // item texts
    QString mol;                    // person name filter (of the shown rows)
    double idsklad = 0;             // 0: every warehouse
    bool molFirst = false;          // "МОЛ/Склад" instead of "Склад/МОЛ"
};
// The person's name as the report shows it: upper-case full name and, when
// the birthday is after 01.01.1910, the birthday "(dd.mm.yy)".
QString MolName(const QString& fam, const QString& im, const QString& ot, const QDate& birthday);
// One row per batch, warehouse and person whose lines up to the date leave a
// quantity other than 0; SUMMA = DRound(quantity × price, 2). Sets the table's
// view (shown rows and their order) and returns the total of the shown rows.
// The statement of its rows: the balance per batch, warehouse and person.
warehouse::Query SkladMolQuery(const SkladMolInput& in);
Kopecks BuildSkladMol(db::Session& s, const SkladMolInput& in, WorkTable& t);
// The shown rows' order and person filter again (after the order or the filter changed).
Kopecks ShowSkladMol(const SkladMolInput& in, WorkTable& t);
Result ExcelSkladMol(WorkTable& t, const SkladMolInput& in, QString* workFile = nullptr);

// --- VedVyb: write-offs or sales of a year by month ("tmpr821") -------------

struct VedVybInput {
    int ttype = 2; // 2 write-offs, 4 sales
    int year = 0;
    warehouse::GoodsFilter filter;
};
// The totals row ("ИТОГО", IDTOVAR -1) first, then a row per item with an
// amount in some month of the year: MES1..MES12 the amounts of the months
// (write-offs DRound(batch price × quantity, 2) per line; sales the line's
// DRound(quantity × cenap, 2) plus DRound(ndsp × that / 100, 2)), ITOG their sum.
// The statement of its rows: the amount per item and month, in item order.
warehouse::Query VedVybQuery(const VedVybInput& in);
void BuildVedVyb(db::Session& s, const VedVybInput& in, WorkTable& t);
Result ExcelVedVyb(WorkTable& t, const VedVybInput& in, const QString& filterText, QString* workFile = nullptr);

// --- RepOprix: goods not fully received into warehouses ("tmpr857") ---------

// The totals row first; then per supplier a supplier row (UROVEN 1) and a
// detail row (UROVEN 3) per batch of a receipt whose received quantity differs
// from the quantity put into warehouses.
// The statement of its rows: the batches not received in full, by supplier.
warehouse::Query RepOprixQuery();
void BuildRepOprix(db::Session& s, WorkTable& t);
Result ExcelRepOprix(WorkTable& t, QString* workFile = nullptr);

// --- the journal's "Excel" ---------------------------------------------------

// The operations as the journal lists them with these filters, newest first;
// `typeText` is the text of the journal's type list.
Result ExportJournal(db::Session& s, const warehouse::JournalFilter& jf, const warehouse::GoodsFilter& gf,
                     const QString& typeText, QString* workFile = nullptr);

} // namespace reporting::stock
