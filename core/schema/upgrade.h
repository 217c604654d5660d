#pragma once
// Schema version control: the database records in config2.fontname the
// program version that last upgraded it; a newer program adds what is missing.

#include <QString>
#include <functional>

namespace db { class Session; }

namespace schema {

// True when the user column exists in the table (names taken case-insensitively).
bool FFindPole(db::Session& s, const QString& table, const QString& column);
bool FFindGenerator(db::Session& s, const QString& generator);
bool FFindIndex(db::Session& s, const QString& index);

// Runs one statement and commits. Errors reach the caller as db::Error.
void SendCommand(db::Session& s, const QString& statement);

// The stored version marker, trimmed.
QString VersionMarker(db::Session& s);
// Sets the marker to the given version and commits; never lowers it.
void SetVersionMarker(db::Session& s, const QString& version);
// Versions compared as versions ("9.1" < "23.02" < "23.10"): negative when
// a is older than b, 0 when equal, positive when newer. Text that is not a
// version sorts before every version.
int CompareVersions(const QString& a, const QString& b);
// True when the database is older than the program (it has no marker or an older one).
bool NeedsUpgrade(const QString& marker, const QString& programVersion);
// True when the database was upgraded by a newer program than this one: this
// program must not work on it, nor write its older marker into it.
bool DatabaseIsNewer(const QString& marker, const QString& programVersion);
QString DatabaseNewerText(const QString& marker, const QString& programVersion);

// Recomputes the selectivity of every index, so that the engine plans from
// the data there is (an index made on an empty table starts from 0). Commits.
void ComputeIndexStatistics(db::Session& s);

// The number of upgrade steps this program knows, and how many of them the
// database has been through (0 for a database that never recorded it). A
// database behind the program is upgraded even when its version marker is
// the program's: an earlier build of the same version made it.
int ProgramSchemaRevision();
int SchemaRevision(db::Session& s);
bool SchemaBehind(db::Session& s);

// Adds whatever columns and generators of the upgrade steps are missing, and
// records the steps as done.
// Each statement is guarded by its own probe, so a step that stopped half-way
// is finished by the next run. `inform` receives the messages of the steps
// that ran, in order. Returns the number of statements run.
int FControlVers(db::Session& s, const std::function<void(const QString&)>& inform);

// Splits a script of statements ending in ';' at the end of a line; "--" lines are comments.
QStringList SplitScript(const QString& script);

} // namespace schema
