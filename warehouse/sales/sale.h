#pragma once
// The sale ("Продажа") and the return from a buyer ("Возврат от Покупателя"):
// an oper row of type 4 (a return has ttype2 1) whose obrt2 lines of type 4
// take goods out of batches, sell services through their service cards, or
// (with a negative quantity) bring sold goods back.
//
// Every routine that adds or removes lines checks the stock it needs after
// locking the batch, recomputes the balances of every batch it touched and
// commits the whole change at once, so another workstation never sees half of
// it and never sells what this one just took. Read-only levels write nothing.

#include "core/common/money.h"
#include "warehouse/ledger/queries.h"
#include "warehouse/operations/outcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace db { class Session; }

namespace sales {

using operations::Outcome;

// The sale as its window shows it.
struct SaleHeader {
    double id = 0;
    int ttype2 = 0; // 1: a return
    QDate dat;
    double idpost = 0;
    QString postName;
    double prodavec = 0;
    QString prodavecName; // fio2 in lower case
    double idsklad2 = 0;
    QString skladName;
    double oplata = 0;
    QString oplataName;
    int oplaceno = 0;
    QString note;
    QString numdok;
    double idprodaj = 0; // a return: the sale it was made from
    int psc = 0;
    double nsc = 0;
    QDate dsc;
    int pscf = 0;
    double nscf = 0;
    QDate dscf;
    double summa = 0;
};
std::optional<SaleHeader> ReadSale(db::Session& s, double idoper);

// Price with VAT: cenap + DRound(cenap × ndsp / 100, 2).
double PriceWithVat(double cenap, double ndsp);

// "Сумма без НДС", "НДС", "Сумма c НДС": sums of the per-line rounded amounts
// (amount = DRound(kolvo × cenap, 2), VAT = DRound(amount × ndsp / 100, 2));
// return lines make them negative.
struct SaleTotals {
    common::Kopecks cost, vat, total;
    int lines = 0;
    int goodsLines = 0;
};
SaleTotals ComputeSaleTotals(db::Session& s, double idoper);

// The lines grid: lines with batch, item, group, section, warehouse and
// person of the [-] side, by date.
warehouse::Query SaleLinesQuery(double idoper);

// What one (batch, warehouse, person) holds by its movement lines: types 1
// and 3 add on their [+] side, types 2, 3 and 4 take on their [-] side.
double HeldQuantity(db::Session& s, double idobrt, double idsklad, double idmol);

// A quantity typed for a line: above 0, at most 1000000, two decimals at most.
Outcome CheckQuantity(double kolvo);
// A selling price: not negative, two decimals at most.
Outcome CheckPrice(double cenap);

// The item a goods or service line sells: its id, name, sale price and VAT
// rate as the catalogue holds them now.
struct SaleItem {
    double idtovar = 0;
    QString name;
    QString edizm;
    double cenar = 0;
    double stnds = 0;
};

// One batch row the sale takes from: the batch, and its warehouse and person
// (the line's [-] side).
struct BatchSide {
    double idobrt = 0;
    double idsklad = 0;
    double idmol = 0;
};

// "Товар" (manual batch choice): a line of `kolvo` from the chosen batch row
// at the item's price and rate, dated `dat`. Refused when the row no longer
// holds that much (another workstation sold it meanwhile): the message names
// what it holds. Commits; `id` is the new line.
Outcome AddGoodsLine(db::Session& s, double idoper, const BatchSide& from, const SaleItem& item, double kolvo,
                     const QDate& dat, double* id = nullptr);

// The automatic allocation: the rows are walked in their order, each giving
// what it holds (rows holding nothing or less are skipped) until the
// quantity, rounded to 2 places, is covered.
struct RowStock {
    BatchSide side;
    double oi = 0;
};
struct Allocation {
    bool enough = false;
    double available = 0; // the sum of the positive remainders
    QList<std::pair<BatchSide, double>> lines;
};
Allocation Allocate(const QList<RowStock>& rows, double kolvo);
// "Количество для продажи превышает остатки на складе " + warehouse + " = " + available.
QString NotEnoughText(const QString& skladName, double available);
// Inserts the allocated lines, all or none: every row is checked again under
// lock (another workstation may have sold from it meanwhile). Commits.
Outcome AddAllocatedLines(db::Session& s, double idoper, const Allocation& a, const SaleItem& item,
                          const QDate& dat, QList<double>* ids = nullptr);

// "Услуга": a line of 1 on the service card of the service (made when the
// service has none), both sides 0. Commits.
Outcome AddServiceLine(db::Session& s, double idoper, const SaleItem& service, const QDate& dat,
                       double* id = nullptr);

// "Товар " (goods not received yet): a receipt without the received flag, a
// batch of `kolvo` of the item in it, and the sale line on that batch in
// `idsklad` (person 0), whose remainder there goes negative until the
// receipt is distributed. Commits; `id` is the sale line.
Outcome AddUnreceivedLine(db::Session& s, double idoper, const SaleItem& item, double kolvo, double idsklad,
                          const QDate& dat, double* id = nullptr);

// A sold line as the return picker gives it.
struct SoldLine {
    double id = 0;       // the sale line
    double idoper = 0;   // its sale
    double idpost = 0;   // buyer
    double prodavec = 0; // seller
    double kolvo = 0;    // sold
    double returned = 0; // already brought back by every return
};
// The return picker's list: goods sale lines with a positive quantity,
// with item, group, buyer, seller and warehouse, by item name, item, group
// name, group, date.
struct SoldFilter {
    bool periodOn = false;
    QDate from, to;
    double prodavec = 0; // 0: every seller
    double idoper = 0;   // 0: every sale (a return with lines keeps to its sale)
    QString code;        // a substring of the item's code
};
warehouse::Query SoldLinesQuery(const SoldFilter& f, const warehouse::GoodsFilter& goods);

std::optional<SoldLine> ReadSoldLine(db::Session& s, double idline);
// Does this return already hold a line of that sale line?
bool ReturnHasLine(db::Session& s, double idreturn, double idsaleLine);
// A return line of `kolvo` (> 0) of the sold line: its batch, sides, price
// and rate, kolvo negative, no date until the return is saved. Refused beyond
// what was sold minus what every return already took back. Commits.
Outcome AddReturnLine(db::Session& s, double idreturn, double idsaleLine, double kolvo, double* id = nullptr);
// "Возврат от Покупателя" from the journal: the return of the picked sale
// line with its first line, the sale's seller and buyer, the [-] warehouse of
// its lines. Commits; `id` is the new return.
Outcome CreateReturn(db::Session& s, double idsaleLine, double kolvo, double payKind, double* id);

// "Удалить запись": the line goes and its batch's balances follow. A sale line
// that a return refers to stays. Commits.
Outcome DeleteSaleLine(db::Session& s, double idline);
// The line editors: price and rate (and the quantity of a service line).
Outcome EditSaleLine(db::Session& s, double idline, double cenap, double ndsp, std::optional<double> kolvo = {});

// Does any goods line leave from another warehouse than the sale's?
bool HasForeignWarehouse(db::Session& s, double idoper, double idsklad);
// The prevailing [-] warehouse of the sale's goods lines (0: none).
double PrevailingWarehouse(db::Session& s, double idoper);

// "Создать счет на оплату (заказ-наряд)" / "Создать счет-фактуру": the next
// number of the shared counter, the flag and today's date on the sale, all
// committed at once, so two workstations never get the same number and none
// waits for another's window. A number once drawn is not given back.
enum class Numbered { Invoice, VatInvoice };
Outcome DrawNumber(db::Session& s, double idoper, Numbered which, double* number);

// "Ok !" and every commit while the window is open: the header as shown;
// with `dateLines` every line takes the operation date. Not committed.
struct SaleSave {
    double id = 0;
    QDate dat;
    QString note;
    QString numdok;
    double idpost = 0;
    double prodavec = 0;
    double idsklad2 = 0;
    double oplata = 0;
    int psc = 0;
    double nsc = 0;
    QDate dsc;
    int pscf = 0;
    double nscf = 0;
    QDate dscf;
};
void WriteSaleHeader(db::Session& s, const SaleSave& h, bool dateLines);
// "Ok !": the header, the lines' date, commit.
Outcome SaveSale(db::Session& s, const SaleSave& h);

// The wording before the item name in the sales report (config2.svyvod).
QString ReadWording(db::Session& s);
Outcome SaveWording(db::Session& s, const QString& text);

} // namespace sales
