#pragma once
// The receipt ("Поступление"): its header in oper, its batches in obrt and
// the receipt lines that distribute each batch into warehouses.
//
// The header always agrees with what is stored: every routine that commits a
// change of batches or lines recomputes the receipt's total, received status
// and paid status from the stored rows in the same transaction, before the
// commit (SetOi commits). "Отмена" of a window therefore only discards what
// was never committed, and what was committed is whole.

#include "core/common/money.h"
#include "outcome.h"
#include "warehouse/ledger/queries.h"

#include <QDate>
#include <QList>
#include <optional>

namespace db { class Session; }

namespace operations {

// Amounts of one batch: cost without VAT = DRound(kolvo × cena, 2),
// VAT = DRound(cost × stnds / 100, 2), cost with VAT = their sum.
struct BatchAmounts {
    common::Kopecks cost, vat, total;
};
BatchAmounts AmountsOf(double kolvo, double cena, double stnds);

// The receipt as its window shows it.
struct ReceiptHeader {
    double id = 0;
    QDate dat;
    QString numdok;
    QDate datdok; // invalid: none
    QString note;
    double idsklad = 0;
    QString skladName;
    double idpost = 0;
    QString postName;
    double oplata = 0;
    QString oplataName;
    int oplaceno = 0;
    int oprix = 0;
    double summa = 0;
};
std::optional<ReceiptHeader> ReadReceipt(db::Session& s, double idoper);

// Totals and received status of a receipt from its stored batches: the sums
// of the per-batch rounded amounts, and "Оприходовано" when it has at least
// one batch and every batch is fully distributed into warehouses.
struct ReceiptTotals {
    common::Kopecks cost, vat, total;
    int batches = 0;
    bool received = false;
};
ReceiptTotals ComputeReceiptTotals(db::Session& s, double idoper);
// "Оприходовано" / "Не оприходовано".
QString ReceivedText(bool received);

// The batch list of the receipt window: batches with supplier, item, group,
// section, the warehouse and person of the first receipt line, and `kolvo2`,
// the quantity already received into warehouses.
warehouse::Query ReceiptBatchesQuery(double idoper);

int BatchCount(db::Session& s, double idoper);

// A new batch of an item in the receipt ("Добавить запись", "Штрих-код"),
// carrying the receipt's date, document and supplier and the item's VAT rate.
// Not committed: the batch card and SetOi follow.
struct NewBatch {
    double idoper = 0;
    double idtovar = 0;
    double stnds = 0;
    QDate dat;
    QString dokum;
    double idpost = 0;
};
Outcome AddReceiptBatch(db::Session& s, const NewBatch& b, double* idobrt);

// "Удалить запись": a batch without lines goes, with its balance rows; the
// header follows; commits.
Outcome DeleteReceiptBatch(db::Session& s, double idobrt);
QString BatchHasLinesText();

// While payment records exist the supplier stays.
bool HasPaymentRecords(db::Session& s, double idoper);
QString SupplierLockedText();

// Does any batch of the receipt go into another warehouse than `idsklad`
// (by its first receipt line)?
bool HasForeignWarehouse(db::Session& s, double idoper, double idsklad);

// "Ok !": the header as typed, written with the total, received and paid
// status computed from the stored rows; batches take the document, date and
// supplier, their receipt lines the date. Commits.
struct ReceiptSave {
    double id = 0;
    QDate dat;
    QString numdok;
    QDate datdok;
    QString note;
    double idsklad = 0;
    double idpost = 0;
    double oplata = 0;
};
Outcome SaveReceipt(db::Session& s, const ReceiptSave& r);
// Writes the receipt's header as its window shows it (supplier, warehouse,
// number, dates, note, payment kind) with the total and statuses of its stored
// batches; not committed. Text the database cannot hold is refused (db::Error)
// before anything is written.
void WriteReceiptHeader(db::Session& s, const ReceiptSave& r);

// Writes summa, oprix and oplaceno of a receipt from its stored rows; nothing
// for other operations. Not committed.
void SyncReceiptHeader(db::Session& s, double idoper);

// The one way the lines of a batch are committed: the batch's first receipt
// line gives its idsklad2/idmol2 (-1 when it has none), the receipt it
// belongs to is brought in line, then SetOi recomputes the balances and commits.
void CommitBatch(db::Session& s, double idobrt);

} // namespace operations
