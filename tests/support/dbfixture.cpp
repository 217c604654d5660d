/*
 * Gives a test its own temporary folder with a writable copy of a database, and opens sessions on
 * that copy through the embedded engine or the local server. The WorkDir constructor copies the
 * file, writes the settings, then changes the process's current folder and resets the login state;
 * the destructor changes the folder back. Both are shared by the whole process, so two live
 * WorkDirs would disturb each other.
 */
#include "dbfixture.h"

#include "core/login/login.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

namespace testing {

QString builtDatabase()
{
    return QStringLiteral(TSK_DB_FILE);
}

QString previousDatabase()
{
    return QStringLiteral(TSK_DB_PREVIOUS);
}

bool serverRunning()
{
    // Probed once per process, so the data tables and later checks agree even if the server stops
    // meanwhile.
    static const bool up = db::Session::serverAnswers(QStringLiteral("127.0.0.1"), 3050, 500);
    return up;
}

QString serverPassword()
{
    const QByteArray env = qgetenv("TSK_FB_TEST_SYSDBA_PASSWORD");
    return env.isEmpty() ? QStringLiteral("masterkey") : QString::fromUtf8(env);
}

void addTargetRows()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("embedded") << QStringLiteral("embedded");
    if (serverRunning()) QTest::newRow("server") << QStringLiteral("server");
}

WorkDir::WorkDir(const QString& database)
{
    oldCwd_ = QDir::currentPath();
    // An early return leaves ok_ false and the current folder unchanged.
    if (!dir_.isValid()) return;
    QDir d(dir_.path());
    d.mkpath(QStringLiteral("DB"));
    const QString src = database.isEmpty() ? builtDatabase() : database;
    if (!QFile::copy(src, dbFile())) return;
    // The copy inherits the source's permissions, which may be read-only.
    QFile::setPermissions(dbFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    {
        // The inner scope ends the QSettings, which writes the file out.
        QSettings ini(file(QStringLiteral("tsk_fb.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("server/password"), serverPassword());
    }
    QDir::setCurrent(dir_.path());
    login::workDir() = dir_.path();
    login::state() = login::LoginState();
    ok_ = true;
}

WorkDir::~WorkDir()
{
    QDir::setCurrent(oldCwd_);
}

QString WorkDir::dbFile() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("DB/DB1.FDB"));
}

QString WorkDir::file(const QString& name) const
{
    return QDir(dir_.path()).filePath(name);
}

db::ConnectResult openTarget(db::Session& s, const QString& file, const QString& target)
{
    db::ConnectParams p;
    p.database = file;
    p.password = serverPassword();
    p.server = target == QLatin1String("server") ? QStringLiteral("127.0.0.1") : QString();
    return s.open(p);
}

} // namespace testing
