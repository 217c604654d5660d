#pragma once
// The batch card ("Карточка оприходования Товара") and the line card
// ("Карточка операции"): one batch with its movement lines, its summary per
// person and warehouse ("Свод", work table tmpr65), and one movement line.

#include "outcome.h"
#include "warehouse/ledger/queries.h"

#include <QDate>
#include <optional>

namespace db { class Session; }
namespace reporting { class WorkTable; }

namespace operations {

struct BatchCard {
    double id = 0;
    double idoper = 0;
    double idtovar = 0;
    QString itemName, groupName, sectionName, edizm;
    QDate dat;
    QString dokum;
    double kolvo = 0, cena = 0, stnds = 0;
    QString note, strana, stranakod, ntd;
    double idpost = 0;
    QString postName;
    double idsobstv = 0;
    QString sobstvName;
    int lineCount = 0;
};
std::optional<BatchCard> ReadBatch(db::Session& s, double idobrt);
// "Наименование Товара": the non-empty parts joined by " / ".
QString ItemCaption(const QString& name, const QString& group, const QString& section = {});

// The lines of a batch with both warehouses and both persons, by date.
warehouse::Query BatchLinesQuery(double idobrt);
int LineCount(db::Session& s, double idobrt);

// "Свод": one row per (person, warehouse) pair any line of the batch names,
// in the order of first use, with PLUS, MINUS, PEREM1, PEREM2, PROD, OI and
// the show flag G (1 something left, 0 nothing, 2 the unused placeholder
// pair). Returns the received quantity of the batch (Σ PLUS).
double FillSummary(db::Session& s, double idobrt, reporting::WorkTable& tmpr65);
// The rows the grid shows: G = 1 with "Только <>0", else G ≠ 2.
void ShowSummary(reporting::WorkTable& tmpr65, bool nonZeroOnly);

// Item changes only while the batch has no lines.
QString ItemLockedText();
// What the card shows of a chosen item: names, unit and VAT rate.
struct ItemInfo {
    double id = 0;
    QString name, groupName, sectionName, edizm;
    double stnds = 0;
};
std::optional<ItemInfo> ReadItem(db::Session& s, double idtovar);

// "Добавить запись оприходования товара на склад": a receipt line of the
// batch into `idsklad`, person 0, of `kolvo` (never below 0), dated `dat`,
// in the batch's operation. Not committed: the line card follows, and its
// "Ok !" refuses the line while it names no warehouse (`idsklad` 0 is the
// placeholder "none chosen yet").
Outcome AddReceiptLine(db::Session& s, double idobrt, double idsklad, double kolvo, const QDate& dat, double* id);
// The line card was cancelled on a line just added: it goes again. Not committed.
void DiscardLine(db::Session& s, double idline);

// The batch card's "Ok !", after its checks: the receipt lines join the
// batch's operation, the batch is written, its receipt follows, SetOi commits.
struct BatchSave {
    double id = 0;
    double idtovar = 0;
    QDate dat;
    double kolvo = 0, cena = 0, stnds = 0;
    QString note, strana, stranakod, ntd, dokum;
    double idpost = 0, idsobstv = 0;
};
Outcome SaveBatch(db::Session& s, const BatchSave& b);
// Quantity, price and VAT rate of a batch may not be negative: the refusal
// names the field ("kolvo", "cena", "stnds").
Outcome CheckBatchFigures(double kolvo, double cena, double stnds);
// The batch card's quantity, price and VAT rate written to the batch before
// any of its lines is committed (the line card's "Ok !" and the deletion of a
// line commit through SetOi), so that no committed line sits on a batch
// without them. Not committed.
Outcome WriteBatchFigures(db::Session& s, double idobrt, double kolvo, double cena, double stnds);
// Received quantity (Σ of receipt lines) as the summary counts it.
double ReceivedQuantity(db::Session& s, double idobrt);

// Locks the batch's row for the open transaction before its remainders are
// read and its lines changed: a second workstation changing lines of the same
// batch waits here (and then meets a conflict) instead of both checking the
// same remainder and both taking it.
// A line that is changed or deleted is locked first, its batch second, in
// every path, so that two workstations never wait for each other in turn.
void LockBatch(db::Session& s, double idobrt);
void LockLine(db::Session& s, double idline);

// --- one line ------------------------------------------------------------------

struct LineCard {
    double id = 0, idobrt = 0, idoper = 0;
    int ttype = 0;
    QDate dat;
    QString dokum, note;
    double kolvo = 0;
    double idsklad = 0, idmol = 0, idsklad2 = 0, idmol2 = 0;
    QString skladName, molName, sklad2Name, mol2Name;
};
std::optional<LineCard> ReadLine(db::Session& s, double id);
// A line of an operation may be edited or deleted here only when it is a
// receipt line; the refusal text, empty when allowed.
QString CheckLineEdit(db::Session& s, double idline);
// Deleting also refuses a line whose goods went on already (sold, written
// off, moved): the warehouse's remainder of the batch would go below zero.
QString CheckLineDelete(db::Session& s, double idline);
// Deleting a receipt line of a batch with other lines asks first.
bool LineDeleteNeedsWarning(db::Session& s, double idline);
QString LineDeleteWarningText();
// Deletes the line unless that would take the warehouse's remainder of the
// batch below zero (goods already sold, written off or moved); commits.
Outcome DeleteLine(db::Session& s, double idline);
// "Ok !" of the line card: a receipt line needs a warehouse (not 0) and a
// quantity above 0, and may not take the remainder of its warehouse below
// zero; commits.
Outcome SaveLine(db::Session& s, const LineCard& l);
QString ReceiptLineWithoutWarehouseText();

} // namespace operations
