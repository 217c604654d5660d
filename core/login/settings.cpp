/*
 * Handles the small text files in the working folder: the ini settings, the database address and a
 * start counter. Readers report trouble through their result: an error text, an exists flag or a
 * 0. The address and the counter are replaced through QSaveFile, so a failed write leaves the old
 * file whole. A database text equal to the marker is turned into the default path by
 * ExpandDbMarker.
 */
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QSaveFile>
#include <QSettings>
#include <QStringDecoder>
#include <QTextStream>

namespace login {

QString InstallSettingsPath(const QString& workDir)
{
    return QDir(workDir).filePath(QStringLiteral("tsk_fb.ini"));
}

InstallSettings ReadInstallSettings(const QString& workDir)
{
    InstallSettings s;
    const QString path = InstallSettingsPath(workDir);
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFile::exists(path)) {
        // made owner-only before a byte of it is written
        QFile f(path);
        // NewOnly refuses a file that appeared after the check above, so existing settings are not
        // overwritten. The values written are the defaults already in s.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly)) {
            QTextStream out(&f);
            out << "[server]\npassword=" << s.serverPassword << "\n\n[database]\nlock_timeout=" << s.lockTimeoutSec
                << "\n";
        }
    } else {
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Rights are narrowed only when group or others hold any: mode 0640 becomes 0600.
        if (QFile::permissions(path) & others) QFile::setPermissions(path, ownerOnly);
    }
    {
        // Opening the file first yields the system's reason as text, which QSettings does not
        // offer; it also catches a file that could not be created above.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            s.error = QStringLiteral("Файл настроек ") + QDir::toNativeSeparators(path)
                + QStringLiteral(" не читается:\r") + probe.errorString();
            return s;
        }
    }
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        s.error = QStringLiteral("Файл настроек ") + QDir::toNativeSeparators(path)
            + QStringLiteral(" не читается: ошибка формата");
        return s;
    }
    s.serverPassword = ini.value(QStringLiteral("server/password"), s.serverPassword).toString();
    s.developerLogin = ini.value(QStringLiteral("developer/login")).toString();
    s.developerPassword = ini.value(QStringLiteral("developer/password")).toString();
    bool ok = false;
    const int wait = ini.value(QStringLiteral("database/lock_timeout"), s.lockTimeoutSec).toInt(&ok);
    // Text, a negative number or anything above 3600 keeps the default; 0 is accepted.
    if (ok && wait >= 0 && wait <= 3600) s.lockTimeoutSec = wait;
    return s;
}

namespace {
QString decodeLine(const QByteArray& raw)
{
    // Written by us as UTF-8; older files may be Windows-1251.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(raw);
    // Cyrillic in Windows-1251 is rarely valid UTF-8, so a decoding error selects the older
    // encoding; plain ASCII reads the same in both.
    if (utf8.hasError()) {
        QStringDecoder cp("windows-1251");
        if (cp.isValid()) s = cp.decode(raw);
    }
    return s.trimmed();
}
} // namespace

ConnectionFile ReadIpServer(const QString& workDir)
{
    ConnectionFile c;
    QFile f(QDir(workDir).filePath(QStringLiteral("ipserver.txt")));
    if (!f.open(QIODevice::ReadOnly)) return c;
    c.exists = true;
    if (!f.atEnd()) c.server = decodeLine(f.readLine(4096));
    if (!f.atEnd()) c.database = decodeLine(f.readLine(4096));
    return c;
}

void WriteIpServer(const QString& workDir, const QString& server, const QString& database)
{
    QSaveFile f(QDir(workDir).filePath(QStringLiteral("ipserver.txt")));
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(server.trimmed().toUtf8() + "\r\n" + database.trimmed().toUtf8() + "\r\n");
    f.commit();
}

int NextStartCounter(const QString& workDir)
{
    const QString path = QDir(workDir).filePath(QStringLiteral("start.txt"));
    int n = 1;
    if (QFile::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return 0;
        bool ok = false;
        const int was = QString::fromLatin1(f.readLine(64)).trimmed().toInt(&ok);
        f.close();
        // Unusable content returns 0 and leaves the file as it is; INT_MAX is refused because
        // adding 1 would overflow. A stored 41 gives 42.
        if (!ok || was < 0 || was == INT_MAX) return 0;
        n = was + 1;
    }
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(QByteArray::number(n));
        out.commit();
    }
    return n;
}

QString DefaultDatabasePath(const QString& workDir)
{
    return QDir::cleanPath(QDir(workDir).filePath(QStringLiteral("DB/DB1.FDB")));
}

bool IsDbMarker(const QString& database)
{
    const QString t = database.trimmed();
    // Case counts and nothing may follow: \DB with outer spaces matches, \db does not.
    return t == QLatin1String("\\DB");
}

QString ExpandDbMarker(const QString& database, const QString& workDir)
{
    return IsDbMarker(database) ? DefaultDatabasePath(workDir) : database.trimmed();
}

} // namespace login
