#pragma once
// The printed documents of a sale: the invoice "Счет" (scet), the VAT invoice
// "Счет-фактура" (scf), the universal transfer document "УПД" (upd) and the
// work order "Заказ-наряд" (заказнаряд). Each reads the stored sale, its
// lines, the organisation (config2) and the buyer (post), copies its template
// to a work file, fills it and opens it.
//
// The window stores its header (numbers and dates of the documents, buyer,
// note) in its unit of work before printing: the documents read what the
// session sees, uncommitted work included.

#include "document_parts.h"
#include "receipt.h"

#include <QDate>
#include <QList>

#include <optional>

namespace db { class Session; }

namespace operations {

// What the documents print of the `oper` row.
struct SaleHeader {
    double id = 0;
    QDate dat;
    double idpost = 0;
    QString note;
    double nsc = 0, nscf = 0; // invoice / work order number, VAT invoice / UPD number
    QDate dsc, dscf;
};
std::optional<SaleHeader> ReadSaleHeader(db::Session& s, double idoper);

// One sale line with its item and batch.
struct SaleDocLine {
    QString name, kod, kod5, edizm, group;
    QString strana, stranakod, ntd; // country of origin, its code, customs declaration
    bool service = false;           // an item with usl = 1
    double kolvo = 0, cenap = 0, ndsp = 0;
    double priceWithVat = 0;        // cenap + DRound(cenap × ndsp / 100, 2)
    BatchAmounts amounts;           // DRound(kolvo × cenap, 2), its VAT, their sum
};
// The operation's type-4 lines, in the order the sale window lists them.
QList<SaleDocLine> ReadSaleDocLines(db::Session& s, double idoper);

// Sums of the rounded line amounts.
BatchAmounts SaleTotals(const QList<SaleDocLine>& lines);
// The selling price with VAT: cenap + DRound(cenap × ndsp / 100, 2).
double SalePriceWithVat(double cenap, double ndsp);

reporting::Result PrintInvoice(db::Session& s, double idoper, QString* workFile = nullptr);
reporting::Result PrintVatInvoice(db::Session& s, double idoper, QString* workFile = nullptr);
reporting::Result PrintUpd(db::Session& s, double idoper, QString* workFile = nullptr);
reporting::Result PrintWorkOrder(db::Session& s, double idoper, QString* workFile = nullptr);

// The printout a button of the sale window names: "Счет", "Счет-фактура",
// "УПД" or "Заказ-наряд".
reporting::Result PrintSaleDocument(db::Session& s, double idoper, const QString& which, QString* workFile = nullptr);

// The same from a header the caller holds.
reporting::Result PrintInvoice(db::Session& s, const SaleHeader& h, QString* workFile = nullptr);
reporting::Result PrintVatInvoice(db::Session& s, const SaleHeader& h, QString* workFile = nullptr);
reporting::Result PrintUpd(db::Session& s, const SaleHeader& h, QString* workFile = nullptr);
reporting::Result PrintWorkOrder(db::Session& s, const SaleHeader& h, QString* workFile = nullptr);

} // namespace operations
