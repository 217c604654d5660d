#pragma once
// Backup and restore of the main database with gbak, run as a child process
// with an argument list (never through a shell). The server administrator's
// password reaches gbak through its environment only, so no command line that
// `ps` shows and no file holds it. gbak writes to a temporary name beside the
// target; only a run whose exit code and output both say it succeeded is
// renamed to the final name, so no half file ever sits under it.

#include <QDateTime>
#include <QString>
#include <functional>

namespace maintenance {

// "b_" day "_" month "_" year "_" hour minute second ".fbk", no leading zeros.
QString DefaultBackupName(const QDateTime& at);

// Where a restore puts its database: DB/_DB_ARCH.FDB under the working folder.
QString RestoredDatabasePath(const QString& workDir);
// gbak's log, kept in the working folder after a failed run.
QString GbakLogPath(const QString& workDir);

// How gbak reaches the database file: the local server ("127.0.0.1:" before
// the path) or the embedded engine (the bare path, opened in gbak's own process).
enum class Engine { Embedded, Server };
// The local server when it answers, the embedded engine otherwise.
Engine ChooseEngine();

struct GbakJob {
    QString workDir;                          // gbak's current directory; gbak.txt goes here
    QString user = QStringLiteral("SYSDBA");  // the server administrator
    QString password;                         // never on the command line, never in the log
    Engine engine = Engine::Embedded;
    std::function<void()> idle;               // called while gbak runs (keeps the window painted)
};

struct Outcome {
    bool ok = false;
    QString reason; // why it failed, for the user; empty on success
};

// Full path of gbak on the search path; empty when it is not installed.
QString GbakProgram();

// Backs `database` up into `backupFile`. An existing `backupFile` is replaced
// only by a backup that succeeded; a failed run leaves it as it was.
Outcome Backup(const GbakJob& job, const QString& database, const QString& backupFile);

// Restores `backupFile` into a new database `restoredFile` (which must not be
// `databaseInUse`) and opens the result to check it before giving it its name.
Outcome Restore(const GbakJob& job, const QString& backupFile, const QString& restoredFile,
                const QString& databaseInUse);

// What gbak's output says went wrong, in the user's words (empty when it
// names nothing that we know).
QString ExplainGbakOutput(const QString& output);

} // namespace maintenance
