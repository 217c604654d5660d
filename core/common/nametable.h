#pragma once
// The database side of the name-entry dialog vvod_tt_rr: the name of one row
// of a small table (trade points, divisions, goods groups, sections). Only the
// tables below are accepted; a table name never reaches a statement as text
// from outside.

#include <QList>
#include <QString>
#include <optional>

namespace db { class Session; }

namespace common {

// The tables whose rows are named by the name-entry dialog: trade points,
// divisions, goods groups and sections, and the small directories.
enum class NameTable { tt, pod, gruppat, razdel, sklad, post, oplata, sobstv, doljnost };

// The table's name (any case, trimmed); nullopt for any other text.
std::optional<NameTable> NameTableFromString(const QString& table);
QString NameTableName(NameTable t);
// The label over the edit field: "Наименование Торговой точки (филиала)" ...
QString NameCaption(NameTable t);

// Width of the name columns.
inline constexpr int kNameLength = 100;

struct NamedRow {
    bool found = false;
    QString name;        // trimmed
    double idrazdel = 0; // gruppat only
};
NamedRow ReadNamedRow(db::Session& s, NameTable t, double id);

struct Section {
    double id = 0;
    QString name; // trimmed
};
// Every section (razdel) ordered by name, row 0 included.
QList<Section> Sections(db::Session& s);

// Writes name and its search twin (sections upper-case the name first); for a
// group also its section. Stays inside the shared transaction: the caller
// commits. Returns false when no row has this id.
bool WriteNamedRow(db::Session& s, NameTable t, double id, const QString& text, double idrazdel = 0);

} // namespace common
