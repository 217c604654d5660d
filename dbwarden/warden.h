#pragma once
// The logic of dbwarden: what the Firebird server of this computer is doing
// and the actions that change it. No widgets and no message boxes: routines
// return values and outcomes with the message to show.
//
// On a Linux desktop the server is the systemd unit of Debian's
// firebird3.0-server package, its executables are "firebird" (the server) and
// "fbguard" (the guardian that keeps it running), and it is installed and
// removed by the package manager. Actions that need administrator rights run
// through pkexec, which asks for them in the desktop's own dialog; the
// utility itself never runs with raised rights.

#include "system.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace dbwarden {

// Where the server lives on this kind of system.
struct Names {
    // Debian's firebird3.0-server runs the guardian as its unit's main
    // process (ExecStart=/usr/sbin/fbguard), which starts the server: the
    // server's and the guardian's service are the one unit.
    QString serverUnit = QStringLiteral("firebird3.0.service");
    QString guardianUnit = QStringLiteral("firebird3.0.service");
    // Beginnings of the executable file names: Firebird 3 names its server
    // "firebird", Firebird 2.5 "fbserver".
    QStringList serverProcesses = {QStringLiteral("firebird"), QStringLiteral("fbserver")};
    QStringList guardProcesses = {QStringLiteral("fbguard")};
    // Folders that may hold the guardian, first the package's, then the
    // upstream installer's.
    QStringList guardFolders = {QStringLiteral("/usr/sbin"), QStringLiteral("/opt/firebird/bin")};
    QString guardFile = QStringLiteral("fbguard");
    // The package's own start script: it starts the package's guardian under
    // the server's account with the folders it needs.
    QString initScript = QStringLiteral("/etc/init.d/firebird3.0");
    QString initScriptGuard = QStringLiteral("/usr/sbin/fbguard");
    QString package = QStringLiteral("firebird3.0-server");
    QString packageVersion = QStringLiteral("3.0");
};

// Service states, numbered as the service states of the other desktop the
// program runs on, so that the texts follow one rule.
enum ServiceState {
    NotInstalled = 0, // no such unit, or its state could not be read
    Stopped = 1,
    StartPending = 2,
    StopPending = 3,
    Running = 4,
    Other = 7, // a state of its own (a unit in maintenance): shown as it was
};

// Whether the service starts with the computer.
enum class Boot { Unknown, Enabled, Disabled, Fixed };

struct Service {
    int state = NotInstalled;
    Boot boot = Boot::Unknown;
    QString reason; // why the state could not be read, empty when it could
};

struct Package {
    bool installed = false;
    QString version;   // the installed version
    QString candidate; // the version the package manager would install, empty when none
};

// What a status check finds.
struct Status {
    Service server;
    Service guardian;
    bool serverProcess = false;
    bool guardProcess = false;
    QString firebirdFolder; // the folder holding the guardian, empty when none was found
    QString guardPath;      // the guardian's full path when it was found
    Package package;

    bool guardFound() const { return !guardPath.isEmpty(); }
    bool uninstallerFound() const { return package.installed; }
    bool installerFound() const { return !package.candidate.isEmpty(); }
    // Either service or either process runs.
    bool serverRunning() const;
};

// Time a query may take, and time an action with administrator rights may
// take, the password dialog included.
constexpr int kQueryTimeoutMs = 15000;
constexpr int kAdminTimeoutMs = 300000;

// The state of a unit, read through systemctl.
Service FServiceState(System& sys, const QString& unit);
// Whether a process runs whose executable file name begins with `name`,
// letter case ignored.
bool FProcessRunning(const QStringList& processNames, const QString& name);
bool FProcessRunning(const QStringList& processNames, const QStringList& names);
// The folder holding the guardian, or empty.
QString FFindFirebirdFolder(System& sys, const Names& names);
// The installed package, and the version the package manager would install.
// Asking the package manager reads all its lists (a second on a busy
// machine): a caller that knows the candidate passes it and is not asked again.
Package FPackage(System& sys, const QString& package, const std::optional<QString>& candidate = std::nullopt);
// The status check: everything the window shows.
Status FStatus(System& sys, const Names& names, const std::optional<QString>& candidate = std::nullopt);

// Texts of the fields. A state with no text of its own (one between stopped
// and running) gives nothing: the field keeps what it showed.
std::optional<QString> FServiceText(int state);
QString FProcessText(bool running);
QString FOverallText(const Status& s);
QString FGuardText(const Status& s);
QString FPackageText(const Status& s);
QString FInstallerText(const Status& s, const Names& names);

// How an action ended.
struct Outcome {
    bool ok = false;
    bool cancelled = false; // the user closed the password dialog: nothing to report
    QString message;        // the error to show when neither ok nor cancelled
};

// Runs a command with administrator rights: pkexec with the program's full
// path and the arguments.
Outcome RunAsAdmin(System& sys, const QString& program, const QStringList& args, int timeoutMs = kAdminTimeoutMs);
// Interprets how pkexec ran `command`.
Outcome AdminOutcome(const Run& r, const QString& command, int timeoutMs = kAdminTimeoutMs);

Outcome StartService(System& sys, const QString& unit);
Outcome StopService(System& sys, const QString& unit);
Outcome SetBootStart(System& sys, const QString& unit, bool on);
// Starts the server's processes outside the service manager: the package's
// start script when there is one, else the guardian as a daemon.
Outcome StartProcesses(System& sys, const Names& names, const QString& guardPath);

// The package manager's command with administrator rights, as program and
// arguments for System::start (pkexec first).
struct Command {
    QString program;
    QStringList args;
    QString error; // why it cannot run, empty when it can
};
Command PackageCommand(System& sys, const Names& names, bool install);
// Interprets how the package manager ran.
Outcome PackageOutcome(const Run& r, bool install);

} // namespace dbwarden
