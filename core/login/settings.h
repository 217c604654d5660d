#pragma once
// Files of the working folder that the login reads and writes, and the
// installation settings that hold the secrets (a file only its owner can read).

#include <QString>

namespace login {

struct InstallSettings {
    QString serverPassword = QStringLiteral("masterkey"); // the server administrator's (SYSDBA) password
    // The developer login exists only on an installation whose file sets both.
    QString developerLogin;
    QString developerPassword;
    // How long a save waits for a row that another workstation holds, in seconds.
    int lockTimeoutSec = 10;
    bool hasDeveloperLogin() const { return !developerLogin.trimmed().isEmpty() && !developerPassword.isEmpty(); }
    // Why the file could not be read; empty when it was read (or made).
    QString error;
};

// "tsk_fb.ini" beside ipserver.txt. Missing keys take the defaults above; a
// missing file is made with the server's keys, readable by its owner only from
// the start, and an existing one that others can read is tightened. A file
// that is there but cannot be read gives `error` and no values from it.
QString InstallSettingsPath(const QString& workDir);
InstallSettings ReadInstallSettings(const QString& workDir);

struct ConnectionFile {
    bool exists = false;
    QString server;
    QString database;
};
// ipserver.txt: line 1 the server address, line 2 the database path or alias.
ConnectionFile ReadIpServer(const QString& workDir);
// Rewrites ipserver.txt whole (CR LF line ends); errors are ignored.
void WriteIpServer(const QString& workDir, const QString& server, const QString& database);

// start.txt: the start counter, raised by one on each showing of the login
// window. Returns the new value; 0 when the file cannot be read or parsed
// (the file is then left as it is).
int NextStartCounter(const QString& workDir);

// The default database file under the working folder.
QString DefaultDatabasePath(const QString& workDir);
// "\DB" stands for the default database under the working folder.
bool IsDbMarker(const QString& database);
QString ExpandDbMarker(const QString& database, const QString& workDir);

} // namespace login
