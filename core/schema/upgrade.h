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
// Sets the marker to the given version and commits.
void SetVersionMarker(db::Session& s, const QString& version);
// True when the marker differs from the program's version (compared as trimmed text).
bool NeedsUpgrade(const QString& marker, const QString& programVersion);

// Adds whatever columns and generators of the six upgrade steps are missing.
// Each statement is guarded by its own probe, so a step that stopped half-way
// is finished by the next run. `inform` receives the messages of the steps
// that ran, in order. Returns the number of statements run.
int FControlVers(db::Session& s, const std::function<void(const QString&)>& inform);

// Splits a script of statements ending in ';' at the end of a line; "--" lines are comments.
QStringList SplitScript(const QString& script);

} // namespace schema
