#pragma once
// The small directories kept in the window `gruppa`: groups, sections,
// warehouses, counterparties, ownership kinds, positions and payment kinds.
// Each has an id, a name and its upper-case twin; groups also a section and
// a kind. Table names come from the fixed list below, never from outside text.

#include "warehouse/ledger/queries.h"

#include <QString>
#include <optional>

namespace db { class Session; }

namespace catalogue {

enum class Directory { gruppat, razdel, sklad, post, sobstv, doljnost, oplata };

// "gruppat", "razdel", ... (any case, trimmed); nullopt for any other text.
std::optional<Directory> DirectoryFromString(const QString& table);
QString DirectoryTable(Directory d);
// The table's word: "ГРУППА", "РАЗДЕЛ", "СКЛАД", "КОНТРАГЕНТЫ", "СОБСТВЕННОСТЬ", "ДОЛЖНОСТЬ", "ВИДЫ ОПЛАТЫ".
QString CaptionWord(Directory d);
// The window's caption: the word with only its first letter in upper case.
QString DirectoryCaption(Directory d);

// The rows of a directory (for groups: group 0 and the groups of the kind,
// all groups for kind 9, with their section's name as `namer`), filtered by
// a name text, by name.
warehouse::Query DirectoryQuery(Directory d, int kind, const QString& nameFilter);

// A new row holding only its id (a group also its kind). Not committed.
// Returns the id, or 0 at a read-only level.
double AddDirectoryRow(db::Session& s, Directory d, int kind);
// Removes a row added by AddDirectoryRow whose name entry was cancelled.
bool DiscardDirectoryRow(db::Session& s, Directory d, double id);

// The reference test before a delete: the refusal text
// "Удаление невозможно, есть ссылки на данную запись", or an empty string.
QString CheckDeleteDirectoryRow(db::Session& s, Directory d, double id);
// Deletes a row that nothing refers to; row 0 is never deleted.
bool DeleteDirectoryRow(db::Session& s, Directory d, double id);

// Name of a row (trimmed); empty when there is none.
QString DirectoryName(db::Session& s, Directory d, double id);
// Writes the name and its twin of a table the name-entry dialog does not
// serve (warehouses, counterparties, ownership, positions, payment kinds).
bool WriteDirectoryName(db::Session& s, Directory d, double id, const QString& text);

} // namespace catalogue
