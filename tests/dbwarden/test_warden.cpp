// dbwarden's logic against a scripted computer: reading the service's state,
// the processes, the guardian and the package; the actions and how each of
// their failures reaches the user. And the real computer layer on what this
// machine can show of it (programs that end, fail, hang, the process list).

#include "dbwarden/system_qt.h"
#include "dbwarden/warden.h"
#include "fake_system.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <functional>

using namespace dbwarden;
using testing::FakeComputer;

namespace {
// Passed by hand to the functions that take a single unit. FStatus gets its unit names from a
// Names object instead, so those tests don't use this constant.
const QString kUnit = QStringLiteral("firebird3.0.service");
// Only the first element is used, in serviceActions, to pick out of the recorded calls those that
// went through pkexec and so must carry the long timeout.
const QStringList kPkexec = {QStringLiteral("/usr/bin/pkexec")};
} // namespace

// Qt Test runs each private slot as a test of its own. They share no members: a case builds its
// own FakeComputer, so the recorded calls, timeouts and the unit's state begin afresh and the
// order of the slots doesn't matter. All but the last work on the fake or on plain values;
// realComputer alone goes through QtSystem and depends on the machine it runs on.
class TestWarden : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the tests through the meta-object, so a new one has to be declared in this
    // section to be run at all.
    void serviceStates();
    void processesMatchByTheBeginningOfTheirName();
    void statusCheck();
    void fieldTexts();
    void serviceActions();
    void processesStartUnderTheServersAccount();
    void packageManager();
    void realComputer();
};

// Each row changes one fresh fake through setUp and states what FServiceState must make of it. An
// untouched fake has its unit loaded, enabled and not running, which is why the "not at boot" row
// sets only unitFile and still expects Stopped. The state and the boot mark are checked apart,
// because they can come from different sources: without a service manager the state is
// NotInstalled while the boot mark is still Enabled.
void TestWarden::serviceStates()
{
    const struct {
        const char* name;
        // The changes are made before the query, so a row describes a computer as it is found, not
        // one that changes while being read.
        std::function<void(FakeComputer&)> setUp;
        int state;
        Boot boot;
        const char* reason; // fragment of why the state could not be read; empty: it could
    } cases[] = {
        {"running", [](FakeComputer& c) { c.active = "active"; }, Running, Boot::Enabled, ""},
        {"stopped, not at boot", [](FakeComputer& c) { c.unitFile = "disabled"; }, Stopped, Boot::Disabled, ""},
        {"failed", [](FakeComputer& c) { c.active = "failed"; }, Stopped, Boot::Enabled, ""},
        {"starting", [](FakeComputer& c) { c.active = "activating"; }, StartPending, Boot::Enabled, ""},
        {"stopping", [](FakeComputer& c) { c.active = "deactivating"; }, StopPending, Boot::Enabled, ""},
        {"in maintenance", [](FakeComputer& c) { c.active = "maintenance"; }, Other, Boot::Enabled, ""},
        {"masked", [](FakeComputer& c) { c.unitFile = "masked"; }, Stopped, Boot::Fixed, ""},
        {"no unit", [](FakeComputer& c) { c.unitLoaded = false; }, NotInstalled, Boot::Unknown, ""},
        // the unit files are still read where the service manager does not run
        {"no service manager", [](FakeComputer& c) { c.systemd = false; }, NotInstalled, Boot::Enabled,
         "System has not been booted with systemd"},
        {"no service manager, no unit", [](FakeComputer& c) { c.systemd = false; c.unitLoaded = false; }, NotInstalled,
         Boot::Unknown, "System has not been booted"},
        {"no answer", [](FakeComputer& c) { c.queryHangs = true; }, NotInstalled, Boot::Enabled, "не ответил за 15 с"},
        {"no systemctl", [](FakeComputer& c) { c.systemctl = false; }, NotInstalled, Boot::Unknown,
         "Программа systemctl не найдена"},
    };
    for (const auto& c : cases) {
        FakeComputer pc;
        c.setUp(pc);
        // One call fills state, boot and reason together. The checks below name the row in their
        // failure text, since the line number is the same for the whole table.
        const Service s = FServiceState(pc, kUnit);
        QVERIFY2(s.state == c.state, c.name);
        QVERIFY2(s.boot == c.boot, c.name);
        // The check works both ways. A row without a reason demands an empty one, so an
        // explanation attached to a state that was read properly fails just as a missing one does.
        // "failed" is such a row: it is an ordinary Stopped, not a reading error.
        if (*c.reason)
            QVERIFY2(s.reason.contains(QString::fromUtf8(c.reason)), qPrintable(QString::fromUtf8(c.name) + ": " + s.reason));
        else
            QVERIFY2(s.reason.isEmpty(), qPrintable(QString::fromUtf8(c.name) + ": " + s.reason));
        // nothing read needs administrator rights, and every query is bounded
        QVERIFY2(pc.adminCalls().isEmpty(), c.name);
        // The fake notes a timeout for each call. A query with another limit, or with none, would
        // show up here whatever row caused it.
        for (int t : pc.timeouts) QCOMPARE(t, kQueryTimeoutMs);
    }
    FakeComputer pc;
    FServiceState(pc, kUnit);
    // The whole call list is compared, so on an ordinary computer one systemctl show must bring
    // all three properties. A second query or another order of properties fails here, even if the
    // resulting Service were the same.
    QCOMPARE(pc.calls, (QList<QStringList>{{"/usr/bin/systemctl", "show",
                                            "--property=LoadState,ActiveState,UnitFileState", kUnit}}));
}

// A process counts when its name begins with the wanted one, in either case of letters. The
// comparison has a direction: "fbserverx" begins with "fbserver" and counts, while "fbserve" is
// shorter than the wanted name and does not. "xfbserver" contains the name but doesn't begin with
// it. An empty process list gives false.
void TestWarden::processesMatchByTheBeginningOfTheirName()
{
    const struct {
        QStringList running;
        const char* name;
        bool found;
    } cases[] = {
        {{"bash", "fbserver"}, "fbserver", true},
        {{"FBSERVER"}, "fbserver", true},
        {{"fbserverx"}, "fbserver", true}, // further letters after the name still count
        {{"xfbserver"}, "fbserver", false},
        {{"fbserve"}, "fbserver", false},
        {{"fbguard"}, "fbserver", false},
        {{}, "fbguard", false},
        {{"firebird"}, "firebird", true},
    };
    for (const auto& c : cases)
        QVERIFY2(FProcessRunning(c.running, QString::fromLatin1(c.name)) == c.found,
                 qPrintable(c.running.join(",") + " / " + c.name));
    // A default-constructed Names carries the standard names. Its serverProcesses holds several
    // alternatives, and one match among the running processes is enough.
    const Names names;
    // the server by either of its names, Firebird 3's or 2.5's
    QVERIFY(FProcessRunning({"firebird"}, names.serverProcesses));
    QVERIFY(FProcessRunning({"fbserver"}, names.serverProcesses));
    // The guardian running alone must not pass for the server.
    QVERIFY(!FProcessRunning({"fbguard"}, names.serverProcesses));
}

// FStatus gathers services, processes, guardian file and package into one Status. The blocks check
// that the sources stay independent, and that serverRunning is satisfied by a process without a
// service as well as by a service without a process.
void TestWarden::statusCheck()
{
    const Names names;
    {
        // installed only as processes, the service manager absent: the server runs all the same
        FakeComputer pc;
        pc.systemd = false;
        pc.processes = {"init", "fbguard", "firebird"};
        const Status s = FStatus(pc, names);
        // The enumerator is turned into an int to give QCOMPARE two arguments of one type.
        QCOMPARE(s.server.state, int(NotInstalled));
        QCOMPARE(s.guardian.state, int(NotInstalled));
        QVERIFY(s.serverProcess && s.guardProcess);
        // Both services read as NotInstalled here, so this answer can come only from the process
        // list. Deciding by the services alone would report a working server as stopped.
        QVERIFY(s.serverRunning());
        QCOMPARE(FOverallText(s), QStringLiteral("Сервер Firebird запущен"));
    }
    {
        // one unit serves as both services: read once
        FakeComputer pc;
        pc.active = "active";
        const Status s = FStatus(pc, names);
        QCOMPARE(s.guardian.state, int(Running));
        int shows = 0;
        // The comparison adds 1 for a call whose second word is "show" and 0 otherwise. value(1)
        // yields an empty string for a call with no arguments, where an index would be out of
        // range.
        for (const QStringList& c : pc.calls) shows += c.value(1) == QLatin1String("show");
        // The guardian's state is checked to be Running just above, so a count of 1 means the
        // answer for the server was reused and not that the guardian was skipped.
        QCOMPARE(shows, 1);
        QVERIFY(s.serverRunning());
        QVERIFY(!s.serverProcess); // the fake's processes were not started
    }
    {
        FakeComputer pc;
        const Status s = FStatus(pc, names);
        QVERIFY(!s.serverRunning());
        QCOMPARE(FOverallText(s), QStringLiteral("Сервер Firebird не запущен"));
        // The folder is the one the guardian was found in. The last row of the table below shows
        // it: with /usr/sbin/firebird present but no fbguard, the folder stays empty.
        QCOMPARE(s.firebirdFolder, QStringLiteral("/usr/sbin"));
        QCOMPARE(s.guardPath, QStringLiteral("/usr/sbin/fbguard"));
        QVERIFY(s.package.installed);
        QCOMPARE(s.package.version, pc.version);
        QCOMPARE(s.package.candidate, pc.candidate);
    }
    // the guardian: the package's folder first, then the upstream installer's
    const struct {
        // The first row holds both guardians to fix the precedence: /usr/sbin wins over
        // /opt/firebird/bin. The second shows that the other place is tried when the first has
        // nothing.
        QSet<QString> files;
        const char* folder;
    } guards[] = {
        {{"/usr/sbin/fbguard", "/opt/firebird/bin/fbguard"}, "/usr/sbin"},
        {{"/opt/firebird/bin/fbguard"}, "/opt/firebird/bin"},
        {{"/usr/sbin/firebird"}, ""},
    };
    for (const auto& g : guards) {
        FakeComputer pc;
        // The set is replaced, not added to, so the guardian an untouched fake has in /usr/sbin
        // can't slip into the rows that leave it out.
        pc.files = g.files;
        const Status s = FStatus(pc, names);
        QCOMPARE(s.firebirdFolder, QString::fromLatin1(g.folder));
        // guardFound must agree with the folder: true for the two rows that name one, false for
        // the row whose text is empty.
        QCOMPARE(s.guardFound(), *g.folder != 0);
    }
    {
        // removed, and the package manager knows no version to install
        FakeComputer pc;
        pc.installed = false;
        // An empty candidate is how "no version to install" is expressed; there is no separate
        // flag for it.
        pc.candidate.clear();
        const Status s = FStatus(pc, names);
        QVERIFY(!s.uninstallerFound());
        QVERIFY(!s.installerFound());
    }
}

// The texts are made from plain values, with no computer behind them. The window shows them as
// they come, so a change of wording here has to be made in the window's tests too.
void TestWarden::fieldTexts()
{
    const struct {
        int state;
        const char* text; // empty: the field keeps what it showed
    } states[] = {{NotInstalled, "не установлена"}, {Stopped, "установлена, не запущена"}, {Running, "запущена"},
                  {StartPending, ""}, {StopPending, ""}, {Other, ""}};
    for (const auto& s : states) {
        const auto t = FServiceText(s.state);
        // An empty text in the table demands no value at all, not an empty string. The difference
        // matters to the window: an empty string would wipe the field, while no value leaves the
        // earlier text standing during StartPending, StopPending and Other.
        QCOMPARE(t.has_value(), *s.text != 0);
        if (t) QCOMPARE(*t, QString::fromUtf8(s.text));
    }
    QCOMPARE(FProcessText(true), QStringLiteral("запущен"));
    QCOMPARE(FProcessText(false), QStringLiteral("не запущен"));
    const Names names;
    // A default Status stands for a computer where nothing was found: no guardian path, no
    // installed package, no candidate. Each of the three texts has to cope with that.
    Status s;
    QCOMPARE(FGuardText(s), QStringLiteral("не найден"));
    QCOMPARE(FPackageText(s), QStringLiteral("не установлен"));
    QCOMPARE(FInstallerText(s, names), QStringLiteral("не найден: firebird3.0-server"));
    s.guardPath = "/usr/sbin/fbguard";
    // The order is installed, version, candidate. The two versions differ on purpose of the checks
    // below: 3.0.11 must appear in the package text and 3.0.12 in the installer text, so a mix-up
    // would show.
    s.package = {true, "3.0.11", "3.0.12"};
    QCOMPARE(FGuardText(s), QStringLiteral("/usr/sbin/fbguard"));
    QCOMPARE(FPackageText(s), QStringLiteral("установлен, версия 3.0.11"));
    QCOMPARE(FInstallerText(s, names), QStringLiteral("доступна версия 3.0.12"));
}

// Each row runs one action on a fresh fake and checks four things: the Outcome, the command that
// ran with administrator rights, the unit's state afterwards and the timeout. Checking the command
// apart from the message tells a failure found beforehand (no pkexec, no systemctl: nothing runs)
// from one reported by the command itself (no unit, start fails).
void TestWarden::serviceActions()
{
    using Action = std::function<Outcome(FakeComputer&)>;
    // The lambdas fix the unit and the boot flag, so that functions with different parameters fit
    // the one Action type of the table.
    const Action start = [](FakeComputer& c) { return StartService(c, kUnit); };
    const Action stop = [](FakeComputer& c) { return StopService(c, kUnit); };
    const Action bootOff = [](FakeComputer& c) { return SetBootStart(c, kUnit, false); };
    const struct {
        const char* name;
        Action action;
        std::function<void(FakeComputer&)> setUp;
        const char* outcome; // "ok", "cancelled" or a fragment of the message
        QStringList command; // what ran with administrator rights; empty: nothing
        // Compared with the fake's own state and not with the Outcome, so an action that reports a
        // failure but changed the unit anyway would be caught.
        const char* activeAfter;
    } cases[] = {
        {"start", start, [](FakeComputer&) {}, "ok", {"/usr/bin/systemctl", "start", kUnit}, "active"},
        {"stop", stop, [](FakeComputer& c) { c.active = "active"; }, "ok", {"/usr/bin/systemctl", "stop", kUnit}, "inactive"},
        {"not at boot", bootOff, [](FakeComputer&) {}, "ok", {"/usr/bin/systemctl", "disable", kUnit}, "inactive"},
        // the password dialog closed: nothing to say, nothing changed
        {"dialog closed", start, [](FakeComputer& c) { c.pkexecAnswer = 126; }, "cancelled",
         {"/usr/bin/systemctl", "start", kUnit}, "inactive"},
        {"rights refused", start, [](FakeComputer& c) { c.pkexecAnswer = 127; },
         "Права администратора не получены.\rError getting authority", {"/usr/bin/systemctl", "start", kUnit}, "inactive"},
        {"no pkexec", start, [](FakeComputer& c) { c.pkexec = false; }, "Программа pkexec не найдена", {}, "inactive"},
        {"no systemctl", start, [](FakeComputer& c) { c.systemctl = false; },
         "Программа systemctl не найдена: службы systemd на этом компьютере недоступны.", {}, "inactive"},
        {"no unit", start, [](FakeComputer& c) { c.unitLoaded = false; },
         "Failed to start firebird3.0.service: Unit firebird3.0.service not found.", {"/usr/bin/systemctl", "start", kUnit},
         "inactive"},
        {"no service manager", start, [](FakeComputer& c) { c.systemd = false; }, "System has not been booted with systemd",
         {"/usr/bin/systemctl", "start", kUnit}, "inactive"},
        {"start fails", start,
         [](FakeComputer& c) {
             c.startFailure = "Job for firebird3.0.service failed because the control process exited with error code.";
         },
         "Job for firebird3.0.service failed", {"/usr/bin/systemctl", "start", kUnit}, "inactive"},
        {"no answer", start, [](FakeComputer& c) { c.adminHangs = true; },
         "Нет ответа за 300 с:\r/usr/bin/systemctl start firebird3.0.service", {"/usr/bin/systemctl", "start", kUnit},
         "inactive"},
    };
    for (const auto& c : cases) {
        FakeComputer pc;
        c.setUp(pc);
        const Outcome o = c.action(pc);
        const QString expected = QString::fromUtf8(c.outcome);
        const QString what = QString::fromUtf8(c.name) + ": " + o.message;
        // An Outcome has three shapes: ok without a message, cancelled without a message, and
        // failed with one. A cancelled action is not ok, so a caller that tests ok alone would put
        // up an empty error box.
        if (expected == QLatin1String("ok")) {
            QVERIFY2(o.ok && !o.cancelled && o.message.isEmpty(), qPrintable(what));
        } else if (expected == QLatin1String("cancelled")) {
            QVERIFY2(!o.ok && o.cancelled && o.message.isEmpty(), qPrintable(what));
        } else {
            QVERIFY2(!o.ok && !o.cancelled, qPrintable(what));
            QVERIFY2(o.message.contains(expected), qPrintable(what));
        }
        // adminCalls gives the commands without the leading pkexec, whereas pc.calls keeps it, as
        // the loop below relies on. An empty command in the row means the list itself must be
        // empty, not that it holds one empty command.
        QCOMPARE(pc.adminCalls(), c.command.isEmpty() ? QList<QStringList>{} : QList<QStringList>{c.command});
        QVERIFY2(pc.active == QLatin1String(c.activeAfter), qPrintable(what + " / " + pc.active));
        // an action under pkexec may wait for the user's password
        for (int i = 0; i < pc.calls.size(); ++i)
            if (pc.calls[i].value(0) == kPkexec[0]) QCOMPARE(pc.timeouts.value(i), kAdminTimeoutMs);
    }
    // the check mark follows what was done
    FakeComputer pc;
    // Off comes first because the fake starts enabled. Switching on first would pass even if
    // SetBootStart did nothing.
    QVERIFY(SetBootStart(pc, kUnit, false).ok);
    QCOMPARE(FServiceState(pc, kUnit).boot, Boot::Disabled);
    QVERIFY(SetBootStart(pc, kUnit, true).ok);
    QCOMPARE(FServiceState(pc, kUnit).boot, Boot::Enabled);
}

// The caller hands over the guardian's path, and StartProcesses chooses the way to start it. With
// /usr/sbin/fbguard and the init script present, the script runs; with the guardian under /opt, it
// is started directly with -daemon -forever, whether or not the script is there. An empty path
// ends in a message and no command, even though the script exists.
void TestWarden::processesStartUnderTheServersAccount()
{
    const Names names;
    const struct {
        const char* name;
        QSet<QString> files;
        QString guard;
        QStringList command; // empty: nothing runs
    } cases[] = {
        {"the package's start script", {"/usr/sbin/fbguard", "/etc/init.d/firebird3.0"}, "/usr/sbin/fbguard",
         {"/etc/init.d/firebird3.0", "start"}},
        {"the guardian as a daemon", {"/opt/firebird/bin/fbguard"}, "/opt/firebird/bin/fbguard",
         {"/opt/firebird/bin/fbguard", "-daemon", "-forever"}},
        // the package's script starts the package's guardian only
        {"another installation's guardian", {"/opt/firebird/bin/fbguard", "/etc/init.d/firebird3.0"},
         "/opt/firebird/bin/fbguard", {"/opt/firebird/bin/fbguard", "-daemon", "-forever"}},
        {"no guardian", {"/etc/init.d/firebird3.0"}, "", {}},
    };
    for (const auto& c : cases) {
        FakeComputer pc;
        pc.files = c.files;
        const Outcome o = StartProcesses(pc, names, c.guard);
        // Success is expected exactly for the rows that name a command.
        QVERIFY2(o.ok == !c.command.isEmpty(), c.name);
        if (!o.ok) QCOMPARE(o.message, QStringLiteral("Файл запуска сервера fbguard не найден."));
        QCOMPARE(pc.adminCalls(), c.command.isEmpty() ? QList<QStringList>{} : QList<QStringList>{c.command});
        // The fake begins with no server process, so finding one shows that the command took
        // effect, and finding none shows that the refused case started nothing.
        QCOMPARE(FProcessRunning(pc.processes, names.serverProcesses), o.ok);
    }
}

// The work is cut in two because apt-get runs for long and the window doesn't wait for it:
// PackageCommand only builds the command or says why it can't, and PackageOutcome later turns the
// finished Run into an Outcome. Both are tested here without running a package manager.
void TestWarden::packageManager()
{
    const Names names;
    for (bool install : {true, false}) {
        FakeComputer pc;
        const Command c = PackageCommand(pc, names, install);
        QVERIFY(c.error.isEmpty());
        QCOMPARE(c.program, QStringLiteral("/usr/bin/pkexec"));
        // The variable is set through env because pkexec gives the program a fresh, minimal
        // environment, so one set outside would be lost. Together with -y and the two dpkg
        // options, which settle changed configuration files by the default or by keeping the old
        // one, it keeps apt-get from stopping at a question nobody can answer. Installing and
        // removing differ in one word.
        QCOMPARE(c.args, (QStringList{"/usr/bin/env", "DEBIAN_FRONTEND=noninteractive", "/usr/bin/apt-get", "-y", "-q", "-o",
                                      "Dpkg::Options::=--force-confdef", "-o", "Dpkg::Options::=--force-confold",
                                      install ? "install" : "remove", "firebird3.0-server"}));
    }
    {
        FakeComputer pc;
        pc.pkexec = false;
        QVERIFY(PackageCommand(pc, names, true).error.contains(QStringLiteral("pkexec не найдена")));
        // pkexec is put back before apt-get is taken away, so the second error can come only from
        // the missing apt-get.
        pc.pkexec = true;
        pc.aptGet = false;
        QVERIFY(PackageCommand(pc, names, false).error.contains(QStringLiteral("apt-get не найдена")));
    }
    // Builds a finished Run by hand. Fields not set here, such as timedOut, keep their defaults.
    auto ran = [](bool started, int code, const QString& out, const QString& err) {
        Run r;
        r.started = started;
        r.exitCode = code;
        r.out = out;
        r.err = err;
        return r;
    };
    const struct {
        const char* name;
        Run run;
        bool install;
        const char* outcome; // "ok", "cancelled" or the whole message
    } cases[] = {
        {"installed", ran(true, 0, "Setting up firebird3.0-server", {}), true, "ok"},
        {"dialog closed", ran(true, 126, {}, {}), false, "cancelled"},
        {"refused", ran(true, 127, {}, FakeComputer::kRefusal), false,
         "Удаление Firebird не выполнено:\rПрава администратора не получены.\rError getting authority: Error initializing "
         "authority: Could not connect: No such file or directory"},
        // of a long log only the package manager's errors
        {"apt fails", ran(true, 100, "Reading package lists...\nBuilding dependency tree...",
                          "W: some warning\nE: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 42\n"
                          "E: Unable to acquire the dpkg frontend lock"),
         true,
         "Установка Firebird не выполнена:\rE: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 42\r"
         "E: Unable to acquire the dpkg frontend lock"},
        {"apt says nothing", ran(true, 1, {}, {}), false, "Удаление Firebird не выполнено:\rapt-get remove\rзавершилась с кодом 1"},
        {"pkexec missing at the start", ran(false, -1, {}, {}), true,
         "Установка Firebird не выполнена:\rНе удалось запустить pkexec:\rapt-get install"},
    };
    // 126 and 127 are pkexec's own exit codes, for a dismissed dialog and for rights not obtained;
    // other non-zero codes are taken as the package manager's. Code 100 in the table is therefore
    // explained from apt's error output, and code 1 with no output falls back to naming the
    // command and the code.
    for (const auto& c : cases) {
        const Outcome o = PackageOutcome(c.run, c.install);
        const QString expected = QString::fromUtf8(c.outcome);
        if (expected == QLatin1String("ok"))
            QVERIFY2(o.ok && o.message.isEmpty(), c.name);
        else if (expected == QLatin1String("cancelled"))
            QVERIFY2(o.cancelled && !o.ok && o.message.isEmpty(), c.name);
        else {
            QVERIFY2(!o.ok && !o.cancelled, c.name);
            // The whole message is compared, so the heading and the line breaks count too. In the
            // "apt fails" row the progress output and the "W:" line are dropped, the two "E:"
            // lines stay in order, and the newline between them becomes \r.
            QCOMPARE(o.message, expected);
        }
    }
}

// Checks that QtSystem really behaves as the fake pretends: the difference between not started,
// timed out and ended with a code, and the callback at the end of a started program. It needs an
// sh on the search path and a readable process list.
void TestWarden::realComputer()
{
    QtSystem pc;
    const QString sh = pc.findProgram(QStringLiteral("sh"));
    // The programs below are all run through this shell, so without it the test stops here.
    QVERIFY(!sh.isEmpty());
    QVERIFY(pc.isFile(sh));
    // The folder exists but is not a file, so isFile has to tell the two apart and not merely test
    // for existence.
    QVERIFY(!pc.isFile(QFileInfo(sh).absolutePath()));
    QVERIFY(pc.findProgram(QStringLiteral("no-such-program-here")).isEmpty());

    // output, error output and exit code, read unlocalised; arguments go as they are, no shell between
    Run r = pc.run(sh, {"-c", "echo \"$LC_ALL\" \"$1\"; echo oops >&2; exit 3", "sh", "a b;c"}, 10000);
    QVERIFY(r.started && !r.timedOut);
    // A non-zero code is not a failure to run: started stays true and both outputs are kept apart.
    QCOMPARE(r.exitCode, 3);
    // After the script, sh takes its first argument as $0 and the next as $1, so $1 is "a b;c". It
    // comes back whole: split at the space it would print only "a", and read by a shell in between
    // the semicolon would end the command. The leading "C" is the value run gives to LC_ALL.
    QCOMPARE(r.out, QStringLiteral("C a b;c\n"));
    QCOMPARE(r.err, QStringLiteral("oops\n"));

    r = pc.run(QStringLiteral("/no/such/program"), {}, 10000);
    QVERIFY(!r.started);

    // a program that does not end is left behind after the time given
    QElapsedTimer clock;
    clock.start();
    // The limit is 300 ms against a program of 20 s. The 5 s allowed below leave room for a slow
    // machine, yet are far too short for a run that waited for the sleep to end.
    r = pc.run(sh, {"-c", "sleep 20"}, 300);
    QVERIFY(r.started && r.timedOut);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));

    // this very test among the running processes
    const QStringList names = pc.processNames();
    // This rests on the executable being called test_warden, or something beginning with it;
    // renaming the build target breaks the check.
    QVERIFY2(FProcessRunning(names, QStringLiteral("test_warden")), qPrintable(names.join(",")));

    // a started program reports its end
    bool ended = false;
    Run got;
    pc.start(sh, {"-c", "echo done; exit 4"}, [&](const Run& x) {
        ended = true;
        got = x;
    });
    // start returns at once and the end is reported later, from the event loop, so the program
    // must still count as running here. The callback writes to ended and got by reference, which
    // is why they are declared outside it and live until the end of the test.
    QVERIFY(pc.startedRunning());
    // The macro keeps handling events while it waits. A plain QVERIFY would look once, before the
    // callback had a chance to run.
    QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
    QVERIFY(!pc.startedRunning());
    QCOMPARE(got.exitCode, 4);
    QCOMPARE(got.out, QStringLiteral("done\n"));
    // Without this reset the next wait would pass at once on the result of the previous program.
    ended = false;
    pc.start(QStringLiteral("/no/such/program"), {}, [&](const Run& x) {
        ended = true;
        got = x;
    });
    // A program that can't be started calls back as well, with started false. The window depends
    // on that: it locks its package buttons until the end is reported.
    QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
    QVERIFY(!got.started);

    clock.restart();
    pc.pause(200);
    // Ten milliseconds less than asked, since Qt's coarse timers may fire up to 5 percent early: 5
    // percent of 200 is 10.
    QVERIFY(clock.elapsed() >= 190);
}

// Supplies main with an application object, which the timers and the event loop in realComputer
// need. The moc file has to be included below because the Q_OBJECT class is defined in this source
// and not in a header.
QTEST_MAIN(TestWarden)
#include "test_warden.moc"
