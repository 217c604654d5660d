#pragma once
// Payment records (oboplata): incoming ("Приход", ttype 1) and outgoing
// ("Расход", ttype 2) money per payment kind, made in the payments journal or
// from a receipt or sale, and the paid status they give an operation.

#include "core/common/money.h"
#include "outcome.h"
#include "warehouse/ledger/queries.h"

#include <QDate>
#include <QList>
#include <optional>

namespace db { class Session; }

namespace operations {

enum PaymentType { Incoming = 1, Outgoing = 2 };
QString PaymentTypeName(int ttype); // "Приход" / "Расход"

// --- the payments journal ----------------------------------------------------

struct PaymentFilter {
    double oplata = 0;  // payment kind
    double idpost = 0;  // counterparty; 0 = all
    bool dateOn = false;
    QDate from, to;
};

// Records of the kind with counterparty and kind names, newest first:
// nameop, namep, summa1 (incoming), summa2 (outgoing).
warehouse::Query PaymentsQuery(const PaymentFilter& f);

// Incoming and outgoing under the filter; the opening balance (only with the
// date filter) of the same kind and counterparty before the first date; the
// closing balance = opening + incoming − outgoing. Exact in kopecks.
struct PaymentFigures {
    common::Kopecks incoming, outgoing, opening, closing;
};
PaymentFigures PaymentTotals(db::Session& s, const PaymentFilter& f);
// The figures of the period from..to per counterparty, from the records of
// one kind (`oplata`; nullopt: every kind) and one counterparty (0: all):
// the opening balance (incoming − outgoing before `from`), the incoming and
// the outgoing of the period, the closing balance. The journal's totals and
// the settlements with counterparties both come from here.
struct CounterpartyPayments {
    double idpost = 0;
    PaymentFigures figures;
};
QList<CounterpartyPayments> PaymentBalances(db::Session& s, std::optional<double> oplata, double idpost,
                                            const QDate& from, const QDate& to);

// The first payment kind the journal opens on (id ≠ 0); 0 when there is none.
double FirstPayKind(db::Session& s);

// --- one record ------------------------------------------------------------

struct PaymentRecord {
    double id = 0;
    QDate dat;
    int ttype = Incoming;
    double summa = 0;
    double idoper = 0;
    double idpost = 0;
    QString postName;
    double oplata = 0;
    QString oplataName;
    QString numdoc;
    QDate datdoc; // invalid: none
    QString note;
};
std::optional<PaymentRecord> ReadPayment(db::Session& s, double id);

// "Добавить операцию Приход/Расход": today, no operation. Not committed.
Outcome AddPayment(db::Session& s, int ttype, double idpost, double oplata, double* id);

// The editor's checks, in order: a date on or after 01.01.1990 (field "dat"),
// an amount above 0 (field "summa"), a payment kind (field "oplata": the
// window opens the kind chooser instead of saving).
Outcome CheckPayment(const PaymentRecord& r);
// Writes the record, brings its operation's paid status in line, commits.
Outcome SavePayment(db::Session& s, const PaymentRecord& r);
// Deletes the record, brings its operation's paid status in line, commits.
Outcome DeletePayment(db::Session& s, double id);

// Is this the cash desk (the kind whose cash orders can be printed)?
bool IsCashDesk(const QString& kindName);

// --- payments of an operation -------------------------------------------------

int PaymentCount(db::Session& s, double idoper);
// The id of the operation's one record; 0 unless there is exactly one.
double SinglePayment(db::Session& s, double idoper);

// A record for an operation: outgoing for a receipt or a return, incoming
// for a sale; the amount still unpaid of the total (the whole total when
// nothing is paid yet). The operation takes the counterparty the record names.
// Not committed.
struct OperationPayment {
    double idoper = 0;
    int ttype = Outgoing;
    double total = 0; // the operation's total with VAT
    double idpost = 0;
    double oplata = 0;
};
Outcome CreateOperationPayment(db::Session& s, const OperationPayment& p, double* id);

// An operation is paid when its payment records of a real kind (≠ 0) add up
// to at least the absolute value of its total (DRound(sum − |total|, 2) ≥ 0);
// part payments count together. The kind is that of the latest such record.
struct PaidState {
    bool paid = false;
    double kind = 0;
    int records = 0;
    common::Kopecks sum;
};
PaidState PaidStateOf(db::Session& s, double idoper, double total);
// Writes the operation's oplaceno from its records and its stored summa, and
// with `alsoKind` its oplata (0 without records). Not committed.
void SetOperPaid(db::Session& s, double idoper, bool alsoKind);
// After the operation's payment record was opened from its window: its kind
// and paid status follow the records at once, committed with the document.
Outcome WriteOperPaid(db::Session& s, double idoper);

} // namespace operations
