#pragma once
// The exchange with the payroll program "ORVEK Заработная плата и Кадры"
// through its dBase tables in the payroll folder: its employee cards, the
// contract history, the division list and the accrual ledger.
//
// Every operation locks the tables it writes for its whole length, writes
// them back only when all of its work is done, and commits the main database
// only after the tables are on disk; a failure on either side leaves both as
// they were. Read-only levels write nothing on either side.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace db { class Session; }

namespace payroll::sync {

// --- the payroll folder --------------------------------------------------------------------

// The folder named by the first line of dbdir.txt in `workDir` (trimmed); "" when none.
QString ReadFolderSetting(const QString& workDir);
// Writes `folder` as the only line of dbdir.txt; false when it cannot.
bool WriteFolderSetting(const QString& workDir, const QString& folder);
// A folder holds the payroll tables when it has kart.dbf.
bool FolderValid(const QString& folder);
QString NotFoundText(const QString& folder); // "По указанному пути база не обнаружена" + folder

// The payroll tables found at opening (each only when the folder is valid and the file is there).
struct Folder {
    QString path;
    bool kart = false, kart2 = false, config = false, config2 = false, config2010 = false, staj = false;
    bool valid() const { return kart; }
};
Folder OpenFolder(const QString& folder);

// How long an operation waits for a table another workstation holds.
int& LockWaitMs();

// --- cards ---------------------------------------------------------------------------------

struct PayrollPerson {
    double nls = 0;
    QString fam, im, ot; // as the payroll card holds them
    QDate birthday;
};
std::optional<PayrollPerson> FindCard(const QString& folder, double nls);
std::optional<PayrollPerson> FindPerson(const QString& folder, const QString& fam, const QString& im,
                                        const QString& ot, const QDate& birthday);
QList<PayrollPerson> AllCards(const QString& folder);

// Does the payroll card match the employee (the card's names as written
// there against the employee's upper-cased trimmed names, and the birthday)?
bool CardMatches(const PayrollPerson& card, const QString& fam, const QString& im, const QString& ot,
                 const QDate& birthday);

// A new card (and its kart2 row) for employee `idkart`; `nls` of the
// employee is set, committed when `commit`. The card's number.
double CreateCard(db::Session& s, const QString& folder, const QString& fam, const QString& im, const QString& ot,
                  const QDate& birthday, double idkart, bool commit);
// Marks card `nls` (and its kart2 row) deleted while it has no names; a
// card named since, in the payroll program, stays.
void DropEmptyCard(db::Session& s, const QString& folder, double nls);
// Writes new names and birthday into card `nls`.
void WriteNames(db::Session& s, const QString& folder, double nls, const QString& fam, const QString& im, const QString& ot,
                const QDate& birthday);
// Copies the employee's data to his card; "" or the message to show.
QString UpdateCard(db::Session& s, const QString& folder, double idkart);
// Writes the employee's contracts into the contract history; "" or the message.
QString UpdateContracts(db::Session& s, const QString& folder, double idkart);
// Takes a contract's history record away.
void DeleteServiceRecord(db::Session& s, const QString& folder, double idpn3);
// Writes every division into filial.dbf.
void UpdateDivisions(db::Session& s, const QString& folder);

// --- accruals ------------------------------------------------------------------------------

struct TransferResult {
    bool ok = false;
    QString message; // the report at the end, or what stopped it
    int rows = 0;
};
// Writes the accruals of month `month` of `year` into obrt1new.dbf, updating
// the records written by an earlier run. `progress` gets 0..100.
TransferResult TransferAccruals(db::Session& s, const QString& folder, int month, int year,
                                const std::function<void(int)>& progress = {});

// --- codes ---------------------------------------------------------------------------------

// kod1 … kod6, then vkod1 … vkod4 of config.
QList<double> LoadCodes(db::Session& s);
void SaveCodes(db::Session& s, const QList<double>& codes);
// Captions of the ten codes in the codes window.
const QStringList& CodeCaptions();

// --- reconciliation ------------------------------------------------------------------------

struct ReconRow {
    QString fam, im, ot;
    QDate birthday;
    bool found = false;
    PayrollPerson card;
    double nls = 0;
};
// The employees whose card is missing or does not match, by fam, im, ot.
QList<ReconRow> Reconcile(db::Session& s, const QString& folder);
struct ReconResult {
    bool ok = false;
    QString message;
    QString workFile;
};
// The workbook of those rows (template export.xlsx).
ReconResult WriteReconciliation(db::Session& s, const QString& folder);

} // namespace payroll::sync
