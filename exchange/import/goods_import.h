#pragma once
// The goods import: "1) Импорт" reads the rows of one sheet of a workbook
// (or, in the cash-register mode, of an exchange file) into the work table
// k_1_19; "2) Перенос" adds to the catalogue every row that is not in it yet.
//
// No widgets here: the import window shows what these return. Nothing here
// commits: the window that owns the unit of work does.

#include "clean.h"
#include "reporting/report.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace db { class Session; }
namespace reporting { class WorkTable; }

namespace exchange {

// Statuses of a work row (field OK).
enum RowStatus {
    NotYet = 0,      // not transferred yet
    Transferred = 1, // "перенесено"
    AlreadyThere = 2,// "не перенесено": the catalogue has it already
    Skipped = 3,     // a line that holds no item (no name): never transferred
};
QString StatusText(int ok);

// Field names of k_1_19. SRC is the row of the sheet (or the line of the
// file) the row came from, the L… fields say where each value stood, so that
// a value the catalogue cannot hold is named by its cell.
namespace f {
inline const QString NAME = QStringLiteral("NAME"), CENA = QStringLiteral("CENA"), KOD = QStringLiteral("KOD"),
                     KOD5 = QStringLiteral("KOD5"), KOLVO = QStringLiteral("kolvo"), OK = QStringLiteral("OK"),
                     ATOL = QStringLiteral("ATOL"), DAT = QStringLiteral("DAT"), SRC = QStringLiteral("SRC"),
                     LNAME = QStringLiteral("LNAME"), LKOD = QStringLiteral("LKOD"), LKOD5 = QStringLiteral("LKOD5"),
                     LATOL = QStringLiteral("LATOL"), LCENA = QStringLiteral("LCENA");
}

// Deletes and creates the work table empty.
reporting::Result CreateWorkTable(reporting::WorkTable& t);

// The parameters of the import window (import_xls_conf); column 0: not read.
struct ImportParams {
    int sheet = 1;
    int firstRow = 4;
    int name = 4;
    int kod = 8;
    int kod5 = 10;
    int cena = 7;
    int kolvo = 6;
    int atol = 0;
};
// Column numbers above this have no column name in the import's scheme.
inline constexpr int kMaxColumn = 130;
// Checks the ranges: sheet ≥ 1, first row ≥ 1, the name column 1..130, the
// others 0..130. Empty when they are fine, else what is wrong.
QString CheckParams(const ImportParams& p);

// What a reading gives back: on failure the message (the rows read before it
// stay in the work table).
struct ReadResult {
    bool ok = true;
    QString message;
    int rows = 0;
};
// "Выполнено\rИмпортировано записей N\rДалее для переноса в базу данных выполнить Перенос"
QString ImportedText(int rows);

// Step 1 of the workbook mode: appends to `t` (created empty) the rows of the
// chosen sheet from the first row to the first row whose name cell is blank.
// `progress` hears the number of rows read now and then.
ReadResult ReadWorkbook(const QString& path, const ImportParams& p, reporting::WorkTable& t,
                        const std::function<void(int row, int lastRow)>& progress = {});


// Widths of the catalogue's columns that the transfer fills.
inline constexpr int kNameMax = 101, kKodMax = 30, kKod5Max = 25, kAtolMax = 25;

struct TransferResult {
    bool ok = true;
    QString message; // the refusal; on success the report of the counts
    int transferred = 0, notTransferred = 0;
    QList<QPair<qint64, int>> statuses; // work row id → new OK
};

// Step 2: every row is checked first (lengths, characters the database cannot
// hold, the price); a row that cannot be stored is named by its row and cell
// and nothing is written. Then, holding the catalogue's import lock, each row
// whose name, code and producer (upper case) no item has yet becomes a new
// item by one prepared insert. The caller commits on success (and then puts
// the statuses into the table with ApplyStatuses) and rolls back otherwise.
// Refused at read-only levels.
TransferResult Transfer(db::Session& s, reporting::WorkTable& t,
                        const std::function<void(int done, int total)>& progress = {});
void ApplyStatuses(reporting::WorkTable& t, const TransferResult& r);

} // namespace exchange
