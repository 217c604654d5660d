#pragma once
// The exchange with the ATOL cash registers: the goods file they write, read
// into the import's work table; the exchange file written for them from the
// export list; the exchange settings; the items' external codes.
//
// The files are Windows-1251 text with ";" between fields and CR LF after
// each line; prices carry a decimal point whatever the machine's locale.
// No widgets here, and nothing commits.

#include "exchange/import/goods_import.h"
#include "goods_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db { class Session; }
namespace reporting { class WorkTable; }

namespace exchange::atol {

// The registers' group of exported goods and the prefix of generated codes.
inline const QString kGroupCode = QStringLiteral("999999");
inline const QString kDefaultFileName = QStringLiteral("atol_out.spr");

// "1) Импорт" in the registers' mode: appends to `t` (created empty) one row
// per item line of the goods file. The file must start with the format's
// header line "##@@&&"; the header and command lines ("#…", "$$$…") are not
// rows; a line without a name is kept as a skipped row. A price that is not
// one stops the reading with a message naming the line (the rows before it
// stay).
ReadResult ReadGoodsFile(const QByteArray& bytes, reporting::WorkTable& t);
ReadResult ReadGoodsFile(const QString& path, reporting::WorkTable& t);

// A row of the export list a_1_19.
struct ExportRow {
    qint64 row = 0; // its place in the list
    double id = 0;  // the item
    QString atolkod, name, kod;
    double cena = 0; // price with VAT
    int ok = 0;      // 1: written to an exchange file
};

// A value as the exchange file can carry it: the format has no escape, so
// ";" becomes "," and line breaks and tabs become spaces; trimmed.
QString FileField(const QString& value);
// One item record of variant 1 or 2, without the line end.
QString ItemRecord(const ExportRow& r, int variant);
// The whole exchange file: the four head lines and one record per row, CR LF
// after each line, in Windows-1251.
QByteArray ExchangeFile(const QList<ExportRow>& rows, int variant);

// The exchange folder and file name (config2 ATOLDIR, ATOLFNAME).
struct Settings {
    QString dir, fileName;
};
inline constexpr int kDirMax = 200, kFileNameMax = 20;
// Trimmed; the program's folder and "atol_out.spr" when empty.
Settings ReadSettings(db::Session& s);
// Empty when the settings can be stored and used, else what is wrong: the
// name must be a bare file name (no folder, no "..") so that the file is
// written inside the exchange folder; both within their widths.
QString CheckSettings(const Settings& st);
// Writes both, trimmed. Refused (false) at read-only levels.
bool SaveSettings(db::Session& s, const Settings& st);

struct WriteResult {
    bool ok = false;
    QString message; // the error, or the report "Выгружено в файл …"
    QString path;
};
// Writes the file into the exchange folder: to a temporary file there that
// is renamed over the old one, so the registers never read half a file. Refused
// at read-only levels.
WriteResult WriteExchangeFile(const Settings& st, const QList<ExportRow>& rows, int variant);

// The item's external code; an item without one gets "999999" followed by
// the next value of generator atol. The code is written only where the item
// still has none, so two workstations never give one item two codes (the
// later one reads the code the first gave). The caller commits at once.
// Empty when the item does not exist or at a read-only level.
QString GiveExternalCode(db::Session& s, double idtovar);

// The list row for an item as it is now: name, code, its external code (given
// when missing) and the price with VAT. nullopt when the item is gone.
std::optional<ExportRow> ExportRowFor(db::Session& s, double idtovar);

} // namespace exchange::atol
