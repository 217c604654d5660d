#pragma once
// Write-offs ("Списание", type 2) and transfers ("Перемещение", type 3): the
// operation's header, its lines taken from one batch's (warehouse, person)
// row, the change of the materially responsible person ("Смена МОЛ") and the
// saving of the whole.
//
// A line never takes more than its batch holds in that warehouse and person:
// the remainder is read with the batch's row locked, so that two workstations
// taking from one batch wait for each other instead of both taking it.

#include "core/common/money.h"
#include "outcome.h"
#include "reporting/report.h"
#include "warehouse/ledger/queries.h"

#include <QDate>
#include <QList>
#include <optional>

namespace db { class Session; }

namespace operations {

struct MoveHeader {
    double id = 0;
    int ttype = 0;
    QDate dat;
    QString numdok, note;
    double idsklad = 0;  // "Склад [+]" (transfers)
    double idsklad2 = 0; // "Склад [-]"
    double idpost = 0;
    QString skladName, sklad2Name, postName;
    double summa = 0;
};
std::optional<MoveHeader> ReadMove(db::Session& s, double idoper);
// "Списание" / "Перемещение"; "???" for any other type.
QString MoveTypeCaption(int ttype);

// The lines grid: lines with batch, item, group, section, ownership, both
// warehouses and persons, by date.
warehouse::Query MoveLinesQuery(double idoper);
int MoveLineCount(db::Session& s, double idoper);
// Σ DRound(kolvo × batch cena, 2) of the stored lines.
common::Kopecks MoveSum(db::Session& s, double idoper);

// What a batch holds in a warehouse for a person: receipts and transfers in
// on the [+] side, write-offs, transfers out and sales on the [-] side.
double PairRemainder(db::Session& s, double idobrt, double idsklad, double idmol);

// A new line of the operation from one batch row ("Добавить запись").
struct NewMoveLine {
    double idoper = 0;
    int ttype = 0;       // 2 or 3
    double idobrt = 0;
    double idsklad2 = 0; // the row's warehouse and person: where the goods leave
    double idmol2 = 0;
    double idsklad = 0;  // transfers: the operation's receiving warehouse
    double kolvo = 0;
    QDate dat;
    QString dokum;
};
// Refuses (nothing written) a read-only level, a quantity not above 0, a date
// before 01.01.1910, a warehouse or person no longer in the directory, a
// transfer into no warehouse or into the warehouse it leaves, and a quantity
// above what the batch holds in that warehouse and person. Not committed:
// the line card follows.
Outcome AddMoveLine(db::Session& s, const NewMoveLine& l, double* id);
QString SameWarehouseText();
QString NoReceivingWarehouseText();
// "Удалить запись": deletes the line unless the goods it brought into its
// [+] warehouse went on already; recomputes the batch and commits.
Outcome DeleteMoveLine(db::Session& s, double idline);

// "Смена МОЛ": for every batch and warehouse where `from` holds a positive
// quantity, one transfer line of that quantity from (warehouse, from) to
// (warehouse, to), dated `dat`, in the operation; one statement, the lines
// and the balances committed together. Returns the number of lines made.
// Refuses the same person twice, a person no longer in the directory, a
// date before 01.01.1910 and a read-only level.
Outcome ChangeMol(db::Session& s, double idoper, double from, double to, const QDate& dat, int* lines = nullptr);

// Does any line leave another warehouse than the operation's [-], or (for a
// transfer) arrive in another than its [+]?
bool HasForeignMoveWarehouse(db::Session& s, double idoper, int ttype, double idsklad, double idsklad2);

struct MoveSave {
    double id = 0;
    int ttype = 0;
    QDate dat;
    QString numdok, note;
    double idsklad = 0, idsklad2 = 0, idpost = 0;
};
// The header as shown, with the sum of the stored lines. Not committed.
void WriteMoveHeader(db::Session& s, const MoveSave& m);
// "Ok !": the lines take the document number and the date, the header is
// written, the balances of the operation's batches are recomputed; one commit.
Outcome SaveMove(db::Session& s, const MoveSave& m);

// "Списание" ("списание_ос"): one row per line with the item, its group,
// section and codes, the quantity with its unit and the reason.
reporting::Result PrintWriteOffAct(db::Session& s, const MoveHeader& h, QString* workFile = nullptr);
// "Расписка" of a transfer ("расписка_ос"): the lines whose [+] person is
// `idmol`, with the receiving warehouse, price and amount, and their total.
reporting::Result PrintTransferNote(db::Session& s, const MoveHeader& h, double idmol, const QString& person,
                                    QString* workFile = nullptr);

} // namespace operations
