/*
 * Answers the system calls of dbwarden from plain fields, without starting a process or looking at
 * a real file. A test sets the fields, lets the code under test call run() or start(), and then
 * reads the recorded calls and the changed fields. run() answers at once: it passes the pkexec
 * stage and hands the command to command(), which builds the reply and changes the state. start()
 * only stores the command and its callback; nothing happens until the test calls finishStarted(),
 * which applies the effect and then reports it.
 */
#pragma once
// A scripted computer for dbwarden's tests: a Debian desktop with
// firebird3.0-server, whose service manager, pkexec and package manager
// answer as the real ones do (their texts taken from them), and whose state
// changes with the commands that get through. Knobs set up each case; every
// command run is recorded.

#include "dbwarden/system.h"

#include <QSet>

namespace testing {

// The fields are not tied to each other: clearing installed by hand leaves unitLoaded, files and
// processes as they were, so a test for a computer without the package sets each one it relies on.
class FakeComputer : public dbwarden::System {
public:
    // programs on the search path
    bool systemctl = true;
    // Like systemctl and aptGet, this only decides what findProgram() returns; run() does not look
    // at it.
    bool pkexec = true;
    bool aptGet = true;
    // the service manager answers (false: a computer started without systemd)
    bool systemd = true;
    // Affects the show query alone; is-enabled and the other verbs still answer.
    bool queryHangs = false; // systemctl show does not answer in time
    bool unitLoaded = true;
    QString active = QStringLiteral("inactive");
    QString unitFile = QStringLiteral("enabled");
    bool startPends = false;  // a start leaves the unit activating until the next wait
    QString startFailure;     // systemctl start fails with this text
    // pkexec: 0 lets the command through, 126 the dialog was closed, 127 refused
    int pkexecAnswer = 0;
    // The command is cut off before it has any effect, so the state stays as it was. Commands
    // given to start() are not affected.
    bool adminHangs = false;  // a command under pkexec does not end in time
    bool installed = true;
    QString version = QStringLiteral("3.0.11.33637.ds4-2+deb12u1");
    // Equal to the installed version by default, so there is nothing newer to offer. An empty text
    // is reported as "(none)".
    QString candidate = QStringLiteral("3.0.11.33637.ds4-2+deb12u1");
    QString aptFailure;       // the package manager fails with this text
    QStringList processes;
    // Also decides which server programs can be started directly: command() accepts
    // /opt/firebird/bin/fbguard only after a test has added it here.
    QSet<QString> files = {QStringLiteral("/usr/sbin/fbguard"), QStringLiteral("/etc/init.d/firebird3.0")};

    QList<QStringList> calls; // program and arguments of every command
    QList<int> pauses;
    // Filled by run() but not by start(), so its positions match those in calls only while start()
    // has not been used.
    QList<int> timeouts;

    static constexpr const char* kRefusal =
        "Error getting authority: Error initializing authority: Could not connect: No such file or directory";
    static constexpr const char* kNoSystemd =
        "System has not been booted with systemd as init system (PID 1). Can't operate.\nFailed to connect to bus: Host is down";

    dbwarden::Run run(const QString& program, const QStringList& args, int timeoutMs) override
    {
        // Recorded before anything is decided, so refused and hanging commands appear in the list
        // too.
        calls << (QStringList{program} + args);
        timeouts << timeoutMs;
        if (program == QLatin1String("/usr/bin/pkexec")) {
            if (pkexecAnswer != 0) return ended(pkexecAnswer, {}, QString::fromLatin1(pkexecAnswer == 127 ? kRefusal : ""));
            if (adminHangs) return hung();
            // Peels off pkexec: with the arguments "/usr/bin/systemctl", "start" and a unit, the
            // first becomes the program and the other two its arguments, now with administrator
            // rights.
            return command(args.value(0), args.mid(1), true);
        }
        return command(program, args, false);
    }

    void start(const QString& program, const QStringList& args, std::function<void(const dbwarden::Run&)> done) override
    {
        calls << (QStringList{program} + args);
        startedCall = QStringList{program} + args;
        startedDone = std::move(done);
    }
    // The stored callback doubles as the sign that a command is still running.
    bool startedRunning() const override { return bool(startedDone); }
    // The package manager started by start() ends now.
    void finishStarted()
    {
        // Needs a command begun with start(): calling an empty std::function throws.
        const QStringList c = startedCall;
        auto done = std::move(startedDone);
        // A moved-from std::function has no defined content, so it is cleared explicitly. As this
        // happens before the callback runs, the callback sees the command as ended and may call
        // start() again.
        startedDone = nullptr;
        dbwarden::Run r;
        // A refusal by pkexec comes before a failure of the package manager, and both leave the
        // state untouched.
        if (pkexecAnswer != 0)
            r = ended(pkexecAnswer, {}, QString::fromLatin1(pkexecAnswer == 127 ? kRefusal : ""));
        else if (!aptFailure.isEmpty())
            r = ended(100, QStringLiteral("Reading package lists...\nBuilding dependency tree...\n"), aptFailure);
        else if (c.contains(QStringLiteral("install"))) {
            installed = unitLoaded = true;
            active = QStringLiteral("active");
            processes << QStringLiteral("fbguard") << QStringLiteral("firebird");
            r = ended(0, QStringLiteral("Setting up firebird3.0-server ...\n"), {});
        } else {
            // Any command without the exact argument "install" lands here and counts as a removal.
            installed = unitLoaded = false;
            active = QStringLiteral("inactive");
            processes.clear();
            r = ended(0, QStringLiteral("Removing firebird3.0-server ...\n"), {});
        }
        done(r);
    }

    QStringList processNames() override { return processes; }
    bool isFile(const QString& path) override { return files.contains(path); }
    QString findProgram(const QString& name) override
    {
        if ((name == QLatin1String("systemctl") && !systemctl) || (name == QLatin1String("pkexec") && !pkexec)
            || (name == QLatin1String("apt-get") && !aptGet))
            return {};
        if (name == QLatin1String("systemctl") || name == QLatin1String("pkexec") || name == QLatin1String("apt-get")
            || name == QLatin1String("apt-cache") || name == QLatin1String("dpkg-query") || name == QLatin1String("env"))
            return QStringLiteral("/usr/bin/") + name;
        return {};
    }
    void pause(int ms) override
    {
        // No time passes. The first pause is what completes a start left pending by startPends.
        pauses << ms;
        if (active == QLatin1String("activating")) active = QStringLiteral("active");
    }

    // The commands that ran with administrator rights, without pkexec.
    QList<QStringList> adminCalls() const
    {
        QList<QStringList> out;
        // Chosen by the recorded program, so commands that pkexec refused or that hung are
        // included.
        for (const QStringList& c : calls)
            if (c.value(0) == QLatin1String("/usr/bin/pkexec")) out << c.mid(1);
        return out;
    }

private:
    QStringList startedCall;
    std::function<void(const dbwarden::Run&)> startedDone;

    static dbwarden::Run ended(int code, const QString& out, const QString& err)
    {
        dbwarden::Run r;
        r.started = true;
        r.exitCode = code;
        r.out = out;
        r.err = err;
        return r;
    }
    static dbwarden::Run hung()
    {
        dbwarden::Run r;
        r.started = true;
        r.timedOut = true;
        return r;
    }

    void serverUp()
    {
        // Adds only what is missing, so starting a running server does not list its processes
        // twice.
        for (const char* p : {"fbguard", "firebird"})
            if (!processes.contains(QLatin1String(p))) processes << QString::fromLatin1(p);
    }

    dbwarden::Run command(const QString& program, const QStringList& args, bool admin)
    {
        // The unit or package name is expected as the last argument; with no arguments value()
        // gives an empty text and does not fail.
        const QString unit = args.value(args.size() - 1);
        if (program == QLatin1String("/usr/bin/systemctl")) {
            const QString verb = args.value(0);
            if (verb == QLatin1String("show")) {
                if (queryHangs) return hung();
                if (!systemd) return ended(1, {}, QString::fromLatin1(kNoSystemd));
                // A unit that is not loaded is reported as inactive and without a file state,
                // whatever the fields say.
                return ended(0,
                             QStringLiteral("LoadState=%1\nActiveState=%2\nUnitFileState=%3\n")
                                 .arg(unitLoaded ? QStringLiteral("loaded") : QStringLiteral("not-found"),
                                      unitLoaded ? active : QStringLiteral("inactive"), unitLoaded ? unitFile : QString()),
                             {});
            }
            if (verb == QLatin1String("is-enabled")) {
                if (!unitLoaded)
                    return ended(1, {}, QStringLiteral("Failed to get unit file state for %1: No such file or directory").arg(unit));
                return ended(unitFile == QLatin1String("enabled") ? 0 : 1, unitFile + QLatin1Char('\n'), {});
            }
            // The queries above are open to everyone; the verbs from here on change something and
            // are denied without pkexec.
            if (!admin) return ended(1, {}, QStringLiteral("Failed to %1 %2: Access denied").arg(verb, unit));
            if (verb == QLatin1String("enable") || verb == QLatin1String("disable")) {
                if (!unitLoaded) return ended(1, {}, QStringLiteral("Failed to %1 unit: Unit file %2 does not exist.").arg(verb, unit));
                // Builds the state from the verb: "enable" becomes "enabled" and "disable" becomes
                // "disabled". It comes before the systemd check, so it also works on a computer
                // started without systemd.
                unitFile = verb + QLatin1Char('d');
                return ended(0, {}, {});
            }
            if (!systemd) return ended(1, {}, QString::fromLatin1(kNoSystemd));
            if (!unitLoaded)
                return ended(5, {}, QStringLiteral("Failed to %1 %2: Unit %2 not found.").arg(verb, unit));
            if (verb == QLatin1String("start")) {
                if (!startFailure.isEmpty()) return ended(1, {}, startFailure);
                active = startPends ? QStringLiteral("activating") : QStringLiteral("active");
                // The processes appear at once, even while the unit is still reported as
                // activating.
                serverUp();
                return ended(0, {}, {});
            }
            if (verb == QLatin1String("stop")) {
                active = QStringLiteral("inactive");
                processes.removeAll(QStringLiteral("fbguard"));
                processes.removeAll(QStringLiteral("firebird"));
                return ended(0, {}, {});
            }
            return ended(1, {}, QStringLiteral("Unknown command verb %1.").arg(verb));
        }
        if (program == QLatin1String("/usr/bin/dpkg-query")) {
            if (!installed) return ended(1, {}, QStringLiteral("dpkg-query: no packages found matching %1").arg(unit));
            return ended(0, QStringLiteral("install ok installed\t") + version, {});
        }
        if (program == QLatin1String("/usr/bin/apt-cache")) {
            return ended(0,
                         QStringLiteral("%1:\n  Installed: %2\n  Candidate: %3\n  Version table:\n")
                             .arg(unit, installed ? version : QStringLiteral("(none)"),
                                  candidate.isEmpty() ? QStringLiteral("(none)") : candidate),
                         {});
        }
        if ((program == QLatin1String("/etc/init.d/firebird3.0") || program == QLatin1String("/usr/sbin/fbguard")
             || program == QLatin1String("/opt/firebird/bin/fbguard"))
            && files.contains(program) && admin) {
            // The way to start the server without systemctl. The active field is not changed, so
            // afterwards only the process list shows that the server runs.
            serverUp();
            return ended(0, {}, {});
        }
        return {}; // no such program
    }
};

} // namespace testing
