#pragma once
// The sales reports: the sale lines of a period read with one statement
// (joined with their batch, item, group, operation, buyer, seller and
// warehouse), arranged into the report's tree in memory and written to the
// work table in tree order: the totals row, each group followed by its items,
// each item by its lines.
//
// Money: a cost is DRound(price × quantity, 2), its VAT DRound(rate × cost /
// 100, 2); every sum adds these rounded amounts.

#include "core/common/money.h"
#include "reporting/report.h"
#include "reporting/worktable.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/ledger/queries.h"

#include <QDate>
#include <QString>

namespace db { class Session; }

namespace reporting::sales {

// --- RepProdaj: sales (or returns) by group and item ("tmpr326") ------------

enum class PaidStatus { All = 0, Paid = 1, Unpaid = 2 };
enum class SalesOrder { GoodsFirst = 0, ServicesFirst = 1, ByName = 2 };
enum class PurchasePrice { Select = 0, Skip = 1, ServicesAtSalePrice = 2 };

struct ProdajInput {
    bool returns = false;  // only the lines with a negative quantity
    QDate from, to;        // both inclusive
    bool detailed = true;  // "Подробно": a row per line under each item
    double oplata = 0;     // payment kind, 0: any
    PaidStatus status = PaidStatus::All;
    double prodavec = 0;   // seller, 0: any
    double idsklad = -1;   // warehouse, -1: any
    SalesOrder order = SalesOrder::GoodsFirst;
    PurchasePrice purchase = PurchasePrice::Select;
    warehouse::GoodsFilter filter;
};

// The statement of the report's lines, in the report's order.
warehouse::Query ProdajQuery(const ProdajInput& in);
// Level 0 totals, 1 group, 2 item (grouped: item and price pair), 3 line.
void BuildRepProdaj(db::Session& s, const ProdajInput& in, WorkTable& t);
// The status list's texts ("Все", "Оплачено", "Не оплачено").
QString PaidStatusText(PaidStatus st);
// The workbook's A2: the goods filter description and the window's choices.
QString ProdajFilterText(const QString& goods, const QString& oplataName, PaidStatus status,
                         const QString& sellerName, const QString& skladName);
// Grouped export ("продажа"): the rows of the work table as the grid shows them.
Result ExcelRepProdaj(WorkTable& t, const ProdajInput& in, const QString& filterText, QString* workFile = nullptr);
// Flat list ("продажа2"): the line rows by date and item, `wording` before
// each item name (empty: the name alone), the sums under the last row.
Result ExcelRepProdajList(WorkTable& t, const ProdajInput& in, const QString& filterText, const QString& wording,
                          QString* workFile = nullptr);

// --- RepProdavec: sales by seller ("tmpr836") --------------------------------

struct ProdavecInput {
    QDate from, to;
    PaidStatus status = PaidStatus::All;
};
// The statement of its rows: the amount with VAT per seller, by name.
warehouse::Query ProdavecQuery(const ProdavecInput& in);
// The totals row ("Итого", IDKART −1) first, then a row per seller with
// sales in the period; each line's amount DRound(quantity × price, 2) plus
// its rounded VAT, added per seller on the server.
void BuildRepProdavec(db::Session& s, const ProdavecInput& in, WorkTable& t);
Result ExcelRepProdavec(WorkTable& t, const ProdavecInput& in, QString* workFile = nullptr);

// --- RepOplata: settlements with counterparties ("tmpr145") ------------------

struct OplataInput {
    QDate from, to;
    double idpost = 0;     // 0: every counterparty
    bool detailed = true;  // "Подробно": the operations and payments under each counterparty
};
// Level 0 totals, 1 counterparty, 3 an operation or payment of the period.
// The payments' part of the balances is the payments journal's computation
// (operations::PaymentBalances over every kind). Counterparty 0 (none) is
// never a counterparty of the report.
void BuildRepOplata(db::Session& s, const OplataInput& in, WorkTable& t);
// The shown rows: those with an amount, the totals row first, then each
// counterparty followed by its rows by date.
void ShowRepOplata(const OplataInput& in, WorkTable& t);
// "Примечание": the note column is shown (and written) with "Подробно" only.
Result ExcelRepOplata(WorkTable& t, const OplataInput& in, bool notes, QString* workFile = nullptr);
// The ten titles of the grid's and the workbook's columns.
QStringList OplataTitles();

// --- RepPost / RepPokup: receipts by supplier, sales by buyer ---------------
// ("tmpr857", "tmpr695")

struct PartyGoodsInput {
    bool buyers = false;  // sale lines of sales, else batches of receipts
    QDate from, to;       // the operation's date, both inclusive
    bool items = true;    // "Список товаров": a row per line under each operation
    bool notes = true;    // "Примечание": the operation's note in its row
    warehouse::GoodsFilter filter;
};
// The statement of the lines, by counterparty, operation and item name.
warehouse::Query PartyGoodsQuery(const PartyGoodsInput& in);
// Level 0 totals ("Итого"), 1 counterparty, 2 operation, 3 line. Operations
// without a counterparty (0) are not listed.
void BuildPartyGoods(db::Session& s, const PartyGoodsInput& in, WorkTable& t);
// The title of the first column, of the workbook's A1 and the workbook's name.
QString PartyGoodsFirstTitle(const PartyGoodsInput& in);
Result ExcelPartyGoods(WorkTable& t, const PartyGoodsInput& in, const QString& filterText, QString* workFile = nullptr);

// --- prais: the price list ("tmpr856") ----------------------------------------

struct PraisInput {
    int price = 0;  // 0 price ≠ 0.00 only, 1 (and 3) every item, 2 price = 0.00 only
    int listed = 0; // 0 with the price-list mark only, 1 every item, 2 without it only
    int kind = 0;   // 0 all, 1 goods, 2 services (the item's own mark)
    warehouse::GoodsFilter filter;
};
warehouse::Query PraisQuery(const PraisInput& in);
// A group row (level 1) for every group with items under the filter, also
// when the price choice leaves none of them; an item row (level 2) with its
// price without VAT, VAT rate and price with VAT.
void BuildPrais(db::Session& s, const PraisInput& in, WorkTable& t);
Result ExcelPrais(WorkTable& t, const QString& filterText, QString* workFile = nullptr);

} // namespace reporting::sales
