#pragma once
// The printed documents of receipts and payments: each copies its template
// from FORM_EXCEL to a work file in TMP_XLS, fills the first sheet by its
// cell map, removes the template's spare rows and opens the workbook.

#include "document_parts.h"
#include "payments.h"
#include "receipt.h"
#include "reporting/report.h"

#include <QList>
#include <QVariant>

namespace db { class Session; }

namespace operations {

// The organisation as the documents name it: `org` of config on the stock
// documents, the requisites of config2 on the cash documents.
struct OrgInfo {
    QString org;
    QString name, inn, kpp, rukovod, doljnruk, glbuh, kassir;
    QString adres, phone, ogrn, bank, bik, ksc, rsc;
};
OrgInfo ReadOrg(db::Session& s);

struct PartyInfo {
    QString name, inn, kpp, adres, phone, rsc, bank, bik;
};
PartyInfo ReadParty(db::Session& s, double idpost);

// The cash orders: "PrKO" (incoming record, prefix "pko") and "ko2"
// (outgoing record, prefix "ko2"). The amount is rounded to 2 places first.
CellMap CashOrderCells(const OrgInfo& org, const PaymentRecord& r);
QString CashOrderTemplate(int ttype);
reporting::Result PrintCashOrder(db::Session& s, const PaymentRecord& r, QString* workFile = nullptr);

// The cash report "repkassa" (prefix "kn") of the journal's list.
reporting::Result PrintCashReport(db::Session& s, const PaymentFilter& f, const QString& kindName,
                                  QString* workFile = nullptr);

// The receipt's documents, from the header as the window holds it and the
// stored batches: "оприходывание_ос", "расписка_ос" (batches of one person),
// "накладная" (per batch the amount without VAT, the VAT rate, the VAT sum
// and the amount with VAT, each column with its total under it); and the
// batch card's "карточка_ос".
reporting::Result PrintReceiptAct(db::Session& s, const ReceiptHeader& h, QString* workFile = nullptr);
reporting::Result PrintReceiptNote(db::Session& s, const ReceiptHeader& h, double idmol, const QString& person,
                                   QString* workFile = nullptr);
reporting::Result PrintDeliveryNote(db::Session& s, const ReceiptHeader& h, QString* workFile = nullptr);
reporting::Result PrintBatchCard(db::Session& s, double idobrt, QString* workFile = nullptr);

// " р/сч " + account + " в " + bank + " БИК " + BIK, when there is an account.
QString BankLine(const PartyInfo& p);

} // namespace operations
