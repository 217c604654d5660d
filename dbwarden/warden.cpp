#include "warden.h"

#include <QHash>

namespace dbwarden {

namespace {

bool Succeeded(const Run& r)
{
    return r.started && !r.timedOut && r.exitCode == 0;
}

// The last lines a program wrote, errors first: what the user needs to see
// of a failure without the whole log.
QString Tail(const Run& r, int lines = 8)
{
    QString text = r.err.trimmed();
    if (text.isEmpty()) text = r.out.trimmed();
    QStringList all = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& l : all) l = l.trimmed();
    // apt and dpkg mark their errors; when there are some, they are the story
    QStringList marked;
    for (const QString& l : all)
        if (l.startsWith(QLatin1String("E:")) || l.startsWith(QLatin1String("dpkg: error"))) marked << l;
    if (!marked.isEmpty()) all = marked;
    if (all.size() > lines) all = all.mid(all.size() - lines);
    return all.join(QLatin1Char('\r'));
}

Boot BootOf(const QString& unitFileState)
{
    const QString s = unitFileState.trimmed();
    if (s == QLatin1String("enabled") || s == QLatin1String("enabled-runtime")) return Boot::Enabled;
    if (s == QLatin1String("disabled")) return Boot::Disabled;
    if (s.isEmpty() || s == QLatin1String("not-found")) return Boot::Unknown;
    // static, masked, generated, indirect, alias: systemctl enable cannot change them
    return Boot::Fixed;
}

int StateOf(const QString& activeState)
{
    if (activeState == QLatin1String("active") || activeState == QLatin1String("reloading")
        || activeState == QLatin1String("refreshing"))
        return Running;
    if (activeState == QLatin1String("inactive") || activeState == QLatin1String("failed")) return Stopped;
    if (activeState == QLatin1String("activating")) return StartPending;
    if (activeState == QLatin1String("deactivating")) return StopPending;
    return Other;
}

QString Seconds(int ms)
{
    return QString::number(ms / 1000);
}

const QString kNoSystemctl =
    QStringLiteral("Программа systemctl не найдена: службы systemd на этом компьютере недоступны.");

} // namespace

bool Status::serverRunning() const
{
    return server.state == Running || guardian.state == Running || serverProcess || guardProcess;
}

Service FServiceState(System& sys, const QString& unit)
{
    Service s;
    const QString systemctl = sys.findProgram(QStringLiteral("systemctl"));
    if (systemctl.isEmpty()) {
        s.reason = kNoSystemctl;
        return s;
    }
    const Run r = sys.run(systemctl, {QStringLiteral("show"), QStringLiteral("--property=LoadState,ActiveState,UnitFileState"), unit},
                          kQueryTimeoutMs);
    QHash<QString, QString> values;
    if (Succeeded(r)) {
        for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0) values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
    }
    if (values.contains(QStringLiteral("LoadState")) && values.contains(QStringLiteral("ActiveState"))) {
        if (values.value(QStringLiteral("LoadState")) == QLatin1String("not-found")) return s;
        s.state = StateOf(values.value(QStringLiteral("ActiveState")));
        s.boot = BootOf(values.value(QStringLiteral("UnitFileState")));
        return s;
    }
    // The service manager did not answer (a computer started without systemd,
    // a container): its state cannot be read. The unit files can still be, and
    // with them whether the service starts with the computer.
    if (r.timedOut)
        s.reason = QStringLiteral("systemctl не ответил за %1 с").arg(Seconds(kQueryTimeoutMs));
    else if (!r.started)
        s.reason = kNoSystemctl;
    else
        s.reason = Tail(r, 2);
    if (s.reason.isEmpty()) s.reason = QStringLiteral("systemctl завершился с кодом %1").arg(r.exitCode);
    const Run e = sys.run(systemctl, {QStringLiteral("is-enabled"), unit}, kQueryTimeoutMs);
    if (e.started && !e.timedOut) s.boot = BootOf(e.out.section(QLatin1Char('\n'), 0, 0));
    return s;
}

bool FProcessRunning(const QStringList& processNames, const QString& name)
{
    for (const QString& p : processNames)
        if (p.startsWith(name, Qt::CaseInsensitive)) return true;
    return false;
}

bool FProcessRunning(const QStringList& processNames, const QStringList& names)
{
    for (const QString& n : names)
        if (FProcessRunning(processNames, n)) return true;
    return false;
}

QString FFindFirebirdFolder(System& sys, const Names& names)
{
    for (const QString& folder : names.guardFolders)
        if (sys.isFile(folder + QLatin1Char('/') + names.guardFile)) return folder;
    return {};
}

Package FPackage(System& sys, const QString& package, const std::optional<QString>& candidate)
{
    Package p;
    const QString dpkgQuery = sys.findProgram(QStringLiteral("dpkg-query"));
    if (!dpkgQuery.isEmpty()) {
        // "install ok installed<tab>3.0.11…"; a removed package keeps "deinstall ok config-files"
        const Run r = sys.run(dpkgQuery, {QStringLiteral("-W"), QStringLiteral("-f=${Status}\\t${Version}"), package},
                              kQueryTimeoutMs);
        if (Succeeded(r)) {
            const QStringList parts = r.out.trimmed().split(QLatin1Char('\t'));
            const QStringList status = parts.value(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (status.value(2) == QLatin1String("installed")) {
                p.installed = true;
                p.version = parts.value(1).trimmed();
            }
        }
    }
    if (candidate) {
        p.candidate = *candidate;
        return p;
    }
    const QString aptCache = sys.findProgram(QStringLiteral("apt-cache"));
    if (!aptCache.isEmpty()) {
        const Run r = sys.run(aptCache, {QStringLiteral("policy"), package}, kQueryTimeoutMs);
        if (Succeeded(r)) {
            for (const QString& line : r.out.split(QLatin1Char('\n'))) {
                const QString l = line.trimmed();
                if (!l.startsWith(QLatin1String("Candidate:"))) continue;
                const QString v = l.mid(10).trimmed();
                if (v != QLatin1String("(none)")) p.candidate = v;
                break;
            }
        }
    }
    return p;
}

Status FStatus(System& sys, const Names& names, const std::optional<QString>& candidate)
{
    Status s;
    s.server = FServiceState(sys, names.serverUnit);
    s.guardian = names.guardianUnit == names.serverUnit ? s.server : FServiceState(sys, names.guardianUnit);
    const QStringList processes = sys.processNames();
    s.serverProcess = FProcessRunning(processes, names.serverProcesses);
    s.guardProcess = FProcessRunning(processes, names.guardProcesses);
    s.firebirdFolder = FFindFirebirdFolder(sys, names);
    if (!s.firebirdFolder.isEmpty()) s.guardPath = s.firebirdFolder + QLatin1Char('/') + names.guardFile;
    s.package = FPackage(sys, names.package, candidate);
    return s;
}

std::optional<QString> FServiceText(int state)
{
    switch (state) {
    case NotInstalled: return QStringLiteral("не установлена");
    case Stopped: return QStringLiteral("установлена, не запущена");
    case Running: return QStringLiteral("запущена");
    default: return std::nullopt;
    }
}

QString FProcessText(bool running)
{
    return running ? QStringLiteral("запущен") : QStringLiteral("не запущен");
}

QString FOverallText(const Status& s)
{
    return s.serverRunning() ? QStringLiteral("Сервер Firebird запущен") : QStringLiteral("Сервер Firebird не запущен");
}

QString FGuardText(const Status& s)
{
    return s.guardFound() ? s.guardPath : QStringLiteral("не найден");
}

QString FPackageText(const Status& s)
{
    return s.package.installed ? QStringLiteral("установлен, версия ") + s.package.version
                               : QStringLiteral("не установлен");
}

QString FInstallerText(const Status& s, const Names& names)
{
    return s.installerFound() ? QStringLiteral("доступна версия ") + s.package.candidate
                              : QStringLiteral("не найден: ") + names.package;
}

Outcome AdminOutcome(const Run& r, const QString& command, int timeoutMs)
{
    Outcome o;
    if (!r.started) {
        o.message = QStringLiteral("Не удалось запустить pkexec:\r") + command;
        return o;
    }
    if (r.timedOut) {
        o.message = QStringLiteral("Нет ответа за %1 с:\r%2").arg(Seconds(timeoutMs), command);
        return o;
    }
    switch (r.exitCode) {
    case 0: o.ok = true; return o;
    // pkexec: the password dialog was closed
    case 126: o.cancelled = true; return o;
    // pkexec: the user may not, or could not prove that he may
    case 127: {
        o.message = QStringLiteral("Права администратора не получены.");
        const QString detail = Tail(r);
        if (!detail.isEmpty()) o.message += QLatin1Char('\r') + detail;
        return o;
    }
    default: {
        const QString detail = Tail(r);
        o.message = detail.isEmpty() ? QStringLiteral("%1\rзавершилась с кодом %2").arg(command).arg(r.exitCode) : detail;
        return o;
    }
    }
}

Outcome RunAsAdmin(System& sys, const QString& program, const QStringList& args, int timeoutMs)
{
    const QString pkexec = sys.findProgram(QStringLiteral("pkexec"));
    if (pkexec.isEmpty()) {
        Outcome o;
        o.message = QStringLiteral("Программа pkexec не найдена: права администратора получить нельзя.\r"
                                   "Установите пакет pkexec.");
        return o;
    }
    const Run r = sys.run(pkexec, QStringList{program} + args, timeoutMs);
    return AdminOutcome(r, (QStringList{program} + args).join(QLatin1Char(' ')), timeoutMs);
}

namespace {
Outcome Systemctl(System& sys, const QStringList& args)
{
    const QString systemctl = sys.findProgram(QStringLiteral("systemctl"));
    if (systemctl.isEmpty()) {
        Outcome o;
        o.message = kNoSystemctl;
        return o;
    }
    return RunAsAdmin(sys, systemctl, args);
}
} // namespace

Outcome StartService(System& sys, const QString& unit)
{
    return Systemctl(sys, {QStringLiteral("start"), unit});
}

Outcome StopService(System& sys, const QString& unit)
{
    return Systemctl(sys, {QStringLiteral("stop"), unit});
}

Outcome SetBootStart(System& sys, const QString& unit, bool on)
{
    return Systemctl(sys, {on ? QStringLiteral("enable") : QStringLiteral("disable"), unit});
}

Outcome StartProcesses(System& sys, const Names& names, const QString& guardPath)
{
    // The package's script starts the guardian under the server's own account
    // and makes the folders it needs; the guardian started bare would run as
    // root and leave root's files where the service later cannot open them.
    if (guardPath.isEmpty()) {
        Outcome o;
        o.message = QStringLiteral("Файл запуска сервера %1 не найден.").arg(names.guardFile);
        return o;
    }
    if (guardPath == names.initScriptGuard && sys.isFile(names.initScript))
        return RunAsAdmin(sys, names.initScript, {QStringLiteral("start")});
    return RunAsAdmin(sys, guardPath, {QStringLiteral("-daemon"), QStringLiteral("-forever")});
}

Command PackageCommand(System& sys, const Names& names, bool install)
{
    Command c;
    c.program = sys.findProgram(QStringLiteral("pkexec"));
    const QString env = sys.findProgram(QStringLiteral("env"));
    const QString aptGet = sys.findProgram(QStringLiteral("apt-get"));
    if (c.program.isEmpty()) {
        c.error = QStringLiteral("Программа pkexec не найдена: права администратора получить нельзя.\r"
                                 "Установите пакет pkexec.");
        return c;
    }
    if (aptGet.isEmpty() || env.isEmpty()) {
        c.error = QStringLiteral("Программа apt-get не найдена.\rУстановите Firebird вручную");
        return c;
    }
    // Nobody sees the package manager's terminal: it asks nothing and keeps
    // the configuration files the administrator changed.
    c.args = QStringList{env,
                         QStringLiteral("DEBIAN_FRONTEND=noninteractive"),
                         aptGet,
                         QStringLiteral("-y"),
                         QStringLiteral("-q"),
                         QStringLiteral("-o"),
                         QStringLiteral("Dpkg::Options::=--force-confdef"),
                         QStringLiteral("-o"),
                         QStringLiteral("Dpkg::Options::=--force-confold"),
                         install ? QStringLiteral("install") : QStringLiteral("remove"),
                         names.package};
    return c;
}

Outcome PackageOutcome(const Run& r, bool install)
{
    Outcome o = AdminOutcome(r, install ? QStringLiteral("apt-get install") : QStringLiteral("apt-get remove"), 0);
    if (o.ok || o.cancelled) return o;
    o.message = (install ? QStringLiteral("Установка Firebird не выполнена:\r") : QStringLiteral("Удаление Firebird не выполнено:\r"))
        + o.message;
    return o;
}

} // namespace dbwarden
