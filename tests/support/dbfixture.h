#pragma once
// A working folder of its own for each test, with a fresh copy of the built
// database, and the ways a test can reach it: the embedded engine always, the
// local server on 127.0.0.1 when one answers.

#include "core/db/session.h"

#include <QString>
#include <QTemporaryDir>

namespace testing {

// Rows for data-driven database tests: "embedded", and "server" when a local server answers.
void addTargetRows();
bool serverRunning();
// The server administrator's password the tests use (TSK_FB_TEST_SYSDBA_PASSWORD, default masterkey).
QString serverPassword();

class WorkDir {
public:
    // Copies `database` (the built one by default) to DB/DB1.FDB in a new folder
    // and makes it the program's working folder.
    explicit WorkDir(const QString& database = {});
    ~WorkDir();
    bool ok() const { return ok_; }
    QString path() const { return dir_.path(); }
    QString dbFile() const;
    QString file(const QString& name) const;

private:
    QTemporaryDir dir_;
    QString oldCwd_;
    bool ok_ = false;
};

// Opens `s` on `file` the way the data row asks ("embedded" or "server").
db::ConnectResult openTarget(db::Session& s, const QString& file, const QString& target);

QString builtDatabase();
QString previousDatabase();

} // namespace testing
