// Builds the shipped database from the schema scripts:
//   mkdb <schema dir> <output.fdb> [--previous]
// --previous leaves out the upgrade steps, giving the shape older installations
// have, on which tests exercise the upgrade.

#include "../db/session.h"
#include "../version.h"
#include "create_db.h"
#include "upgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {
// SendCommand commits each statement, so a failure leaves the earlier ones in the database; main
// then deletes the whole file.
void runScript(db::Session& s, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw db::Error(QStringLiteral("cannot read ") + path);
    const QStringList statements = schema::SplitScript(QString::fromUtf8(f.readAll()));
    for (const QString& st : statements) {
        try {
            schema::SendCommand(s, st);
        } catch (const db::Error& e) {
            // Adds the script's name and the failing statement, as the engine's message alone does
            // not tell where it happened.
            throw db::Error(QFileInfo(path).fileName() + QStringLiteral(": ") + e.text + QStringLiteral("\n") + st);
        }
    }
}
} // namespace

// Builds the database under a temporary name and moves it into place only when complete, so a
// failing script leaves an existing output file untouched. Returns 0 on success, 1 on failure and
// 2 on wrong usage.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: mkdb <schema dir> <output.fdb> [--previous]\n");
        return 2;
    }
    const QDir dir(args.at(1));
    const QString out = QFileInfo(args.at(2)).absoluteFilePath();
    const bool previous = args.contains(QStringLiteral("--previous"));
    // In the same folder as the output, so the final rename stays within one file system.
    const QString tmp = out + QStringLiteral(".part");
    // A leftover of an interrupted run would make CREATE DATABASE fail, because the file would
    // already exist.
    QFile::remove(tmp);

    if (const QString err = schema::CreateDatabaseFile(tmp); !err.isEmpty()) {
        std::fprintf(stderr, "mkdb: %s\n", qPrintable(err));
        return 1;
    }
    {
        // The session lives in its own block, so it is gone before the file is renamed.
        db::Session s(QStringLiteral("mkdb"));
        db::ConnectParams p;
        p.server = QString(); // always the embedded engine: the build needs no server
        p.database = tmp;
        const db::ConnectResult r = s.open(p);
        if (!r.ok) {
            std::fprintf(stderr, "mkdb: %s\n", qPrintable(r.error));
            return 1;
        }
        try {
            runScript(s, dir.filePath(QStringLiteral("base.sql")));
            runScript(s, dir.filePath(QStringLiteral("fixed.sql")));
            if (!previous) {
                // The empty function drops the step messages. The steps come before current.sql
                // and indexes.sql, so those scripts can use the columns added here.
                schema::FControlVers(s, {});
                schema::SetVersionMarker(s, app::programVersion());
                runScript(s, dir.filePath(QStringLiteral("current.sql")));
                runScript(s, dir.filePath(QStringLiteral("indexes.sql")));
            }
            s.PCommit();
            // a user's database starts with selectivities of its rows, not 0
            schema::ComputeIndexStatistics(s);
        } catch (const db::Error& e) {
            std::fprintf(stderr, "mkdb: %s\n", qPrintable(e.text));
            // The connection is closed first, so that the file is no longer in use when it is
            // removed.
            s.close();
            QFile::remove(tmp);
            return 1;
        }
        s.close();
    }
    // QFile::rename does not overwrite, so the old file has to go first.
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) {
        std::fprintf(stderr, "mkdb: cannot move %s into place\n", qPrintable(out));
        return 1;
    }
    return 0;
}
