// dbwarden's window driven through its buttons on a scripted computer, the
// desktop's messages scripted: what it shows, what each button runs, and
// what it says when an action fails.

#include "dbwarden/UprSluzhb.h"
#include "fake_system.h"
#include "tests/support/scripted_platform.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace dbwarden;
using namespace testing;

namespace {

// The window is never given this name by the tests; it has to arrive at it by itself, and the
// expected commands below check that it does.
const QString kUnit = QStringLiteral("firebird3.0.service");

// Fields are found by object name, so renaming a widget breaks these tests though nothing changes
// on screen. An unknown name gives a marker text in place of a crash, and the marker then appears
// in the failed comparison.
QString text(const UprSluzhb& w, const char* field)
{
    auto* f = w.findChild<QLineEdit*>(QString::fromLatin1(field));
    return f ? f->text() : QStringLiteral("<no field %1>").arg(QString::fromLatin1(field));
}

// Reads the colour the field's text is drawn in, blue for a good state and red for a bad one. The
// field must exist; the tests read its text by the same name first.
QColor colour(const UprSluzhb& w, const char* field)
{
    return w.findChild<QLineEdit*>(QString::fromLatin1(field))->palette().color(QPalette::Text);
}

// Clicks as a user would. click() does nothing on a disabled button, so that is checked first, or
// a test could pass without having pressed anything. The handler has finished when this returns,
// so results can be checked on the next line, and questions it will ask must be scripted
// beforehand. A failed check leaves only this helper: it marks the test as failed, but the calling
// test goes on.
void press(UprSluzhb& w, const char* name)
{
    auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    b->click();
}

// Counts the readings of the package manager's lists since the calls were last cleared, which
// tells a full refresh from the timer's lighter status check.
int aptCacheCalls(const FakeComputer& pc)
{
    int n = 0;
    for (const QStringList& c : pc.calls) n += c.value(0) == QLatin1String("/usr/bin/apt-cache");
    return n;
}

// The window on a computer, shown, with its first status check done.
struct Window {
    // The order of the members matters. They are destroyed from the last to the first, so the
    // window goes before the computer and the scripted desktop it works with. The tests change pc
    // after the window is built and the window sees it, so it must not outlive pc.
    ScriptedPlatform ui;
    FakeComputer pc;
    std::unique_ptr<UprSluzhb> w;
    explicit Window(const std::function<void(FakeComputer&)>& setUp = {})
    {
        // The computer is arranged before the window exists, because showing the window already
        // reads it. The default argument is an empty function, which must not be called.
        if (setUp) setUp(pc);
        w = std::make_unique<UprSluzhb>(pc);
        w->show();
        // Drops the queries of the first check, so the tests see in calls just what their own
        // button presses caused, and "nothing ran" can be written as an empty list.
        pc.calls.clear();
    }
};

} // namespace

// Each test builds its own Window or several, with a separate computer and message script. Nothing
// is carried from one slot to the next.
class TestWardenWindow : public QObject {
    Q_OBJECT
private slots:
    void showsTheStateOnShowing();
    void showsWhatEachComputerHolds();
    void pendingStateKeepsTheField();
    void startsTheService();
    void startFailuresAreShown();
    void stopsTheServiceOnlyWhenConfirmed();
    void bootStartFollowsTheServiceManager();
    void startsTheProcesses();
    void removesAndInstallsThroughThePackageManager();
    void packageManagerFailureIsShown();
    void fieldsAndButtonsAreNamed();
};

// Covers both directions: a running server shown in blue with the checkbox set, then the same
// window after the server has stopped, with the fields turned to red. No message and no
// administrator command may come of merely looking.
void TestWardenWindow::showsTheStateOnShowing()
{
    Window t([](FakeComputer& c) {
        c.active = "active";
        c.processes = {"fbguard", "firebird"};
    });
    UprSluzhb& w = *t.w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Управление службами Firebird Сервера"));
    QCOMPARE(text(w, "overall"), QStringLiteral("Сервер Firebird запущен"));
    QCOMPARE(text(w, "serverService"), QStringLiteral("запущена"));
    QCOMPARE(text(w, "guardianService"), QStringLiteral("запущена"));
    QCOMPARE(text(w, "serverProcess"), QStringLiteral("запущен"));
    QCOMPARE(text(w, "guardProcess"), QStringLiteral("запущен"));
    QCOMPARE(text(w, "guardFile"), QStringLiteral("/usr/sbin/fbguard"));
    QCOMPARE(text(w, "package"), QStringLiteral("установлен, версия 3.0.11.33637.ds4-2+deb12u1"));
    QCOMPARE(text(w, "installer"), QStringLiteral("доступна версия 3.0.11.33637.ds4-2+deb12u1"));
    // The eight texts have been read by these names just above, so each field is known to exist
    // when its palette is asked for.
    for (const char* f : {"overall", "serverService", "guardianService", "serverProcess", "guardProcess", "guardFile", "package",
                          "installer"})
        QVERIFY2(colour(w, f) == QColor(Qt::blue), f);
    auto* boot = w.findChild<QCheckBox*>("bootStart");
    QVERIFY(boot->isEnabled() && boot->isChecked());
    // The timer rests until the package manager is started; showing the window alone doesn't begin
    // periodic refreshing.
    QVERIFY(!w.refreshTimer()->isActive());
    QVERIFY(t.ui.messages.isEmpty());
    // "Обновить" reads again
    t.pc.active = "inactive";
    // The service and the processes are stopped together. With either one left running, the
    // overall text would still say the server runs.
    t.pc.processes.clear();
    press(w, "refresh");
    QCOMPARE(text(w, "serverService"), QStringLiteral("установлена, не запущена"));
    QCOMPARE(text(w, "overall"), QStringLiteral("Сервер Firebird не запущен"));
    QCOMPARE(colour(w, "overall"), QColor(Qt::red));
    QCOMPARE(colour(w, "serverService"), QColor(Qt::red));
    QCOMPARE(colour(w, "serverProcess"), QColor(Qt::red));
    QVERIFY(t.pc.adminCalls().isEmpty());
}

// The opposite of the ordinary computer: no service manager, no unit, no package, no candidate and
// no files, but a server that runs. The missing parts must show as missing without hiding the
// running process.
void TestWardenWindow::showsWhatEachComputerHolds()
{
    // a Firebird that runs as processes only, on a computer without the service manager
    Window t([](FakeComputer& c) {
        c.systemd = false;
        c.unitLoaded = false;
        c.installed = false;
        c.candidate.clear();
        c.files.clear();
        // The older server name is used here, so the window has to accept either name, not only
        // firebird.
        c.processes = {"fbguard", "fbserver"};
    });
    UprSluzhb& w = *t.w;
    QCOMPARE(text(w, "serverService"), QStringLiteral("не установлена"));
    QCOMPARE(text(w, "guardianService"), QStringLiteral("не установлена"));
    QCOMPARE(text(w, "serverProcess"), QStringLiteral("запущен"));
    // The overall text follows the process, although both service fields say "не установлена".
    QCOMPARE(text(w, "overall"), QStringLiteral("Сервер Firebird запущен"));
    QCOMPARE(text(w, "guardFile"), QStringLiteral("не найден"));
    QCOMPARE(text(w, "package"), QStringLiteral("не установлен"));
    QCOMPARE(text(w, "installer"), QStringLiteral("не найден: firebird3.0-server"));
    QCOMPARE(colour(w, "guardFile"), QColor(Qt::red));
    QCOMPARE(colour(w, "installer"), QColor(Qt::red));
    // why the services read as not installed, for whoever asks
    auto* service = w.findChild<QLineEdit*>("serverService");
    // The field has room for the state only, so the reason read along with it goes into the
    // tooltip.
    QVERIFY2(service->toolTip().contains("System has not been booted with systemd"), qPrintable(service->toolTip()));
    // With no unit the boot setting is unknown, and a checkbox that can't tell the present value
    // is not offered for changing.
    QVERIFY(!w.findChild<QCheckBox*>("bootStart")->isEnabled());
}

// While a service is on its way between two states, the field keeps the last settled text. The
// status is updated all the same, so code that needs the exact state must ask status() and not
// read the field.
void TestWardenWindow::pendingStateKeepsTheField()
{
    Window t([](FakeComputer& c) { c.active = "active"; });
    t.pc.active = "deactivating";
    press(*t.w, "refresh");
    QCOMPARE(t.w->status().server.state, int(StopPending));
    QCOMPARE(text(*t.w, "serverService"), QStringLiteral("запущена"));
    // A settled state ends the waiting and the text changes again, which shows that the field was
    // held back and not frozen.
    t.pc.active = "inactive";
    press(*t.w, "refresh");
    QCOMPARE(text(*t.w, "serverService"), QStringLiteral("установлена, не запущена"));
}

// Two cases: a unit that needs time to come up, and a unit that isn't installed, where the window
// asks before trying.
void TestWardenWindow::startsTheService()
{
    // the unit comes up while the window waits its two seconds
    Window t([](FakeComputer& c) { c.startPends = true; });
    press(*t.w, "startService");
    QCOMPARE(t.pc.adminCalls(), (QList<QStringList>{{"/usr/bin/systemctl", "start", kUnit}}));
    // After a successful start the window waits three times for two seconds. The waits are asked
    // of the computer object, so the test can read their number and length. One check straight
    // after the command would be too early, since here the unit becomes active only during the
    // waiting.
    QCOMPARE(t.pc.pauses, (QList<int>{2000, 2000, 2000}));
    QCOMPARE(text(*t.w, "serverService"), QStringLiteral("запущена"));
    QCOMPARE(text(*t.w, "serverProcess"), QStringLiteral("запущен"));
    QCOMPARE(text(*t.w, "overall"), QStringLiteral("Сервер Firebird запущен"));
    QVERIFY(t.ui.messages.isEmpty());

    // not installed: asked first; "Нет" runs nothing
    Window missing([](FakeComputer& c) { c.unitLoaded = false; });
    // Queues the expected text and the answer, false standing for "Нет". It has to come before the
    // press, because the question is asked and answered inside the click.
    missing.ui.expectQuestion(QStringLiteral("Службы не установлены. Все равно выполнить ?"), false);
    press(*missing.w, "startService");
    // Shows that the question was really put; without this check a window that silently did
    // nothing would pass as well.
    QVERIFY(missing.ui.scriptDone());
    // Not even a status query follows a refusal.
    QVERIFY(missing.pc.calls.isEmpty());
    // "Да" tries, and the service manager's answer is shown; no status checks follow
    missing.ui.expectQuestion(QStringLiteral("Службы не установлены. Все равно выполнить ?"), true);
    press(*missing.w, "startService");
    QCOMPARE(missing.ui.texts("error"),
             QStringList{"Failed to start firebird3.0.service: Unit firebird3.0.service not found."});
    // After a failed start there is nothing to wait for, so the pauses of the successful case must
    // be absent.
    QVERIFY(missing.pc.pauses.isEmpty());
}

// The setups spoil only what a start needs, so the first status check still works and the window
// opens as usual. A closed password dialog is the user's own decision and is passed over in
// silence; the other cases bring exactly one error box.
void TestWardenWindow::startFailuresAreShown()
{
    const struct {
        const char* name;
        std::function<void(FakeComputer&)> setUp;
        const char* error; // empty: nothing said
    } cases[] = {
        {"password dialog closed", [](FakeComputer& c) { c.pkexecAnswer = 126; }, ""},
        {"rights refused", [](FakeComputer& c) { c.pkexecAnswer = 127; }, "Права администратора не получены."},
        {"no pkexec", [](FakeComputer& c) { c.pkexec = false; }, "Программа pkexec не найдена"},
        {"no answer", [](FakeComputer& c) { c.adminHangs = true; }, "Нет ответа за 300 с"},
        {"start fails", [](FakeComputer& c) { c.startFailure = "Job for firebird3.0.service failed."; },
         "Job for firebird3.0.service failed."},
    };
    for (const auto& c : cases) {
        Window t(c.setUp);
        // Taken before the press, to compare with afterwards: a failed start must not leave a
        // half-changed field.
        const QString before = text(*t.w, "serverService");
        press(*t.w, "startService");
        const QStringList errors = t.ui.texts("error");
        // For the silent case the whole message list must be empty, so an information box would
        // fail it too. For the others a fragment is enough, as the full wording is checked in the
        // tests of the logic.
        if (*c.error)
            QVERIFY2(errors.size() == 1 && errors[0].contains(QString::fromUtf8(c.error)), qPrintable(errors.join("|")));
        else
            QVERIFY2(t.ui.messages.isEmpty(), c.name);
        // the window stays as it was
        QVERIFY2(t.pc.pauses.isEmpty(), c.name);
        QCOMPARE(text(*t.w, "serverService"), before);
        QCOMPARE(t.pc.active, QStringLiteral("inactive"));
    }
}

// Stopping closes the connections of everyone working with the databases, so the command may run
// only after a confirmed question.
void TestWardenWindow::stopsTheServiceOnlyWhenConfirmed()
{
    Window t([](FakeComputer& c) {
        c.active = "active";
        c.processes = {"fbguard", "firebird"};
    });
    const QString question = QStringLiteral("Остановить службы сервера Firebird ?\rВсе подключения к базам данных будут закрыты.");
    t.ui.expectQuestion(question, false);
    press(*t.w, "stopService");
    // The status check on showing runs without administrator rights, so an empty list here means
    // the refused question stopped the command.
    QVERIFY(t.pc.adminCalls().isEmpty());
    QCOMPARE(t.pc.active, QStringLiteral("active"));
    t.ui.expectQuestion(question, true);
    press(*t.w, "stopService");
    QVERIFY(t.ui.scriptDone());
    // The button was pressed twice, but one command is on the list: the one that was confirmed.
    QCOMPARE(t.pc.adminCalls(), (QList<QStringList>{{"/usr/bin/systemctl", "stop", kUnit}}));
    QCOMPARE(text(*t.w, "serverService"), QStringLiteral("установлена, не запущена"));
    QCOMPARE(text(*t.w, "overall"), QStringLiteral("Сервер Firebird не запущен"));
    // Stopping waits in the same way as starting, three times, and only the confirmed press adds
    // pauses.
    QCOMPARE(t.pc.pauses.size(), 3);
}

// A click turns a checkbox's mark by itself, before it is known whether the command succeeds. The
// window must therefore set the mark again from what the service manager holds, and the two
// failing presses check just that.
void TestWardenWindow::bootStartFollowsTheServiceManager()
{
    Window t;
    auto* boot = t.w->findChild<QCheckBox*>("bootStart");
    QVERIFY(boot->isChecked());
    // An untouched computer has the unit enabled, so this click means disable.
    press(*t.w, "bootStart");
    QCOMPARE(t.pc.adminCalls(), (QList<QStringList>{{"/usr/bin/systemctl", "disable", kUnit}}));
    QVERIFY(!boot->isChecked());
    QCOMPARE(t.pc.unitFile, QStringLiteral("disabled"));
    // refused: said so, and the mark goes back to what the service manager holds
    t.pc.pkexecAnswer = 127;
    // The unit is disabled by now, so this click asks for enable. The click sets the mark, pkexec
    // refuses, and the mark has to be taken back.
    press(*t.w, "bootStart");
    QCOMPARE(t.ui.texts("error").size(), 1);
    QVERIFY(!boot->isChecked());
    // the dialog closed: nothing said, the mark back as well
    t.ui.clear();
    // The messages were cleared above, otherwise the error from the refused attempt would break
    // the check for silence below.
    t.pc.pkexecAnswer = 126;
    press(*t.w, "bootStart");
    QVERIFY(t.ui.messages.isEmpty());
    QVERIFY(!boot->isChecked());
    // With 0 pkexec lets commands through again. That the same click now works shows the earlier
    // failures left the checkbox usable.
    t.pc.pkexecAnswer = 0;
    press(*t.w, "bootStart");
    QVERIFY(boot->isChecked());
    QCOMPARE(t.pc.unitFile, QStringLiteral("enabled"));
}

// Without a guardian file there is nothing to start, so the user gets an information box, not an
// error, and no command runs. With the package's files in place the init script is used even where
// the service manager is absent.
void TestWardenWindow::startsTheProcesses()
{
    Window none([](FakeComputer& c) { c.files.clear(); });
    press(*none.w, "startProcesses");
    QCOMPARE(none.ui.texts("information"), QStringList{"Файл запуска сервера fbguard не найден."});
    QVERIFY(none.pc.calls.isEmpty());

    Window t([](FakeComputer& c) { c.systemd = false; });
    press(*t.w, "startProcesses");
    QCOMPARE(t.pc.adminCalls(), (QList<QStringList>{{"/etc/init.d/firebird3.0", "start"}}));
    // The same three waits as for the service, since the processes also need time to appear.
    QCOMPARE(t.pc.pauses.size(), 3);
    QCOMPARE(text(*t.w, "guardProcess"), QStringLiteral("запущен"));
    QCOMPARE(text(*t.w, "overall"), QStringLiteral("Сервер Firebird запущен"));
    QVERIFY(t.ui.messages.isEmpty());
}

// One window goes through the whole cycle: refuse, remove, try to remove again, install, refresh,
// close. The steps build on each other, as the install needs the removal to have ended and the
// apt-cache counts add up over both, so they can't be reordered on their own.
void TestWardenWindow::removesAndInstallsThroughThePackageManager()
{
    Window t([](FakeComputer& c) {
        c.active = "active";
        c.processes = {"fbguard", "firebird"};
    });
    UprSluzhb& w = *t.w;
    t.ui.expectQuestion(QStringLiteral("Запустить процесс удаления Firebird"), false);
    press(w, "remove");
    QVERIFY(t.pc.calls.isEmpty());
    // The refresh timer starts with the package manager, not with the question.
    QVERIFY(!w.refreshTimer()->isActive());

    t.ui.expectQuestion(QStringLiteral("Запустить процесс удаления Firebird"), true);
    press(w, "remove");
    QVERIFY(t.ui.scriptDone());
    // start returns at once, so the list holds the package command alone; the program stays
    // unfinished until finishStarted is called.
    QCOMPARE(t.pc.calls.size(), 1);
    QCOMPARE(t.pc.calls[0].mid(0, 2), (QStringList{"/usr/bin/pkexec", "/usr/bin/env"}));
    // Only the ends of the command are compared here. The options in between are checked in full
    // by the tests of PackageCommand.
    QCOMPARE(t.pc.calls[0].mid(t.pc.calls[0].size() - 2), (QStringList{"remove", "firebird3.0-server"}));
    // the window goes on refreshing while the package manager works, and waits for it to end
    QVERIFY(w.refreshTimer()->isActive());
    QCOMPARE(w.refreshTimer()->interval(), 10000);
    // Both buttons are locked, not just the one pressed: a second package operation would collide
    // with the first.
    QVERIFY(!w.findChild<QPushButton*>("remove")->isEnabled());
    QVERIFY(!w.findChild<QPushButton*>("install")->isEnabled());
    // "Ok" normally closes the window. While the program runs it must refuse, or its end would
    // have no window to report to.
    press(w, "ok");
    QVERIFY(w.isVisible());
    QCOMPARE(t.ui.texts("information"), QStringList{"Дождитесь окончания установки или удаления Firebird."});
    // Lets the fake end the started program and report it to the window, which then reads
    // everything again.
    t.pc.finishStarted();
    QCOMPARE(text(w, "package"), QStringLiteral("не установлен"));
    QCOMPARE(text(w, "serverService"), QStringLiteral("не установлена"));
    QCOMPARE(text(w, "overall"), QStringLiteral("Сервер Firebird не запущен"));
    // The timer goes on after the end, as services may still be settling; it is stopped when the
    // window closes.
    QVERIFY(w.refreshTimer()->isActive());

    // nothing left to remove
    t.ui.clear();
    // No question is scripted this time, because the window must notice the missing package before
    // it asks anything.
    press(w, "remove");
    QCOMPARE(t.ui.texts("information"), QStringList{"Пакет firebird3.0-server не установлен."});

    // and back
    t.ui.expectQuestion(QStringLiteral("Запустить процесс установки Firebird 3.0"), true);
    press(w, "install");
    // The last two words are the operation and the package name.
    QCOMPARE(t.pc.calls.last().mid(t.pc.calls.last().size() - 2), (QStringList{"install", "firebird3.0-server"}));
    t.pc.finishStarted();
    QCOMPARE(text(w, "package"), QStringLiteral("установлен, версия 3.0.11.33637.ds4-2+deb12u1"));
    QCOMPARE(text(w, "serverService"), QStringLiteral("запущена"));
    QVERIFY(w.findChild<QPushButton*>("install")->isEnabled());
    // the timer's tick is a status check, which leaves the package manager's
    // lists alone; the package manager's end and "Обновить" read them again
    QCOMPARE(aptCacheCalls(t.pc), 2);
    t.pc.active = "inactive";
    t.pc.processes.clear();
    // Fires the timer's signal by hand, so the test needn't wait ten seconds. The direct
    // connection makes the slot run before the call returns.
    QVERIFY(QMetaObject::invokeMethod(w.refreshTimer(), "timeout", Qt::DirectConnection));
    QCOMPARE(text(w, "overall"), QStringLiteral("Сервер Firebird не запущен"));
    QCOMPARE(aptCacheCalls(t.pc), 2);
    t.pc.candidate = "3.0.12";
    press(w, "refresh");
    // Two from before and one for this press. The tick in between added none, and the new
    // candidate becomes visible only through this reading.
    QCOMPARE(aptCacheCalls(t.pc), 3);
    QCOMPARE(text(w, "installer"), QStringLiteral("доступна версия 3.0.12"));
    // The package manager has ended, so the same button that refused before now closes the window
    // and stops the timer.
    press(w, "ok");
    QVERIFY(!w.isVisible());
    QVERIFY(!w.refreshTimer()->isActive());
}

// Goes through the failures in the order they can happen: no package to install, a command that
// fails, a closed password dialog and a missing pkexec.
void TestWardenWindow::packageManagerFailureIsShown()
{
    Window none([](FakeComputer& c) { c.candidate.clear(); });
    press(*none.w, "install");
    QCOMPARE(none.ui.texts("information"), QStringList{"Пакет установки firebird3.0-server не найден.\rУстановите вручную"});
    // With no candidate the window says so straight away: no question, no command.
    QVERIFY(none.pc.calls.isEmpty());

    Window t([](FakeComputer& c) { c.aptFailure = "E: Unable to acquire the dpkg frontend lock"; });
    t.ui.expectQuestion(QStringLiteral("Запустить процесс удаления Firebird"), true);
    press(*t.w, "remove");
    t.pc.finishStarted();
    // One box holds the heading and apt's own line, parted by \r.
    QCOMPARE(t.ui.texts("error"), QStringList{"Удаление Firebird не выполнено:\rE: Unable to acquire the dpkg frontend lock"});
    // The field shows what was read after the failure, not what the removal was meant to achieve.
    QCOMPARE(text(*t.w, "package"), QStringLiteral("установлен, версия 3.0.11.33637.ds4-2+deb12u1"));

    // the password dialog closed: nothing said
    t.ui.clear();
    t.pc.pkexecAnswer = 126;
    t.ui.expectQuestion(QStringLiteral("Запустить процесс удаления Firebird"), true);
    press(*t.w, "remove");
    t.pc.finishStarted();
    // pkexec's answer arrives when the program ends, not when it is started, so the silence can be
    // checked only after finishStarted.
    QCOMPARE(t.ui.texts("error"), QStringList{});

    Window noPkexec([](FakeComputer& c) { c.pkexec = false; });
    // The missing pkexec is noticed after the confirmation, when the command is built, so the
    // question has to be scripted here too.
    noPkexec.ui.expectQuestion(QStringLiteral("Запустить процесс установки Firebird 3.0"), true);
    press(*noPkexec.w, "install");
    QCOMPARE(noPkexec.ui.texts("error").size(), 1);
    QVERIFY(noPkexec.ui.texts("error")[0].contains("pkexec"));
    // Nothing was started, so no end will ever be reported. Had the window gone into its working
    // state, it would keep its buttons locked and refuse to close.
    QVERIFY(!noPkexec.pc.startedRunning());
    QVERIFY(!noPkexec.w->refreshTimer()->isActive());
}

// Checks what a screen reader and a keyboard user get: a name for each field and button, a
// description where there is a hint, a place in the Tab order and a working press action.
void TestWardenWindow::fieldsAndButtonsAreNamed()
{
    Window t;
    UprSluzhb& w = *t.w;
    QStringList named;
    for (QLabel* label : w.findChildren<QLabel*>()) {
        // The buddy ties a label to its field and supplies the field's accessible name. A label
        // added to the window without one fails here, even if it is pure decoration.
        QWidget* field = label->buddy();
        QVERIFY(field);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(field);
        QVERIFY(i);
        QCOMPARE(i->text(QAccessible::Name), label->text());
        // read-only for the screen reader too, and reachable by keyboard
        QVERIFY(i->state().readOnly);
        // A bit test, because other focus policies contain Tab focus together with clicking.
        QVERIFY(field->focusPolicy() & Qt::TabFocus);
        named << label->text();
    }
    // The names in brackets are part of the captions, so a change of the unit, process or package
    // names shows here as well. The list is compared in the order the labels are found.
    QCOMPARE(named, (QStringList{"СТАТУС СЕРВЕРА", "Служба Firebird Server (firebird3.0.service)",
                                 "Служба FireBird Guardian (firebird3.0.service)", "Процесс Firebird Server (firebird)",
                                 "Процесс Firebird Guard (fbguard)", "Файл запуска Firebird Guard",
                                 "Пакет сервера Firebird (firebird3.0-server)", "Пакет установки Firebird 3.0"}));
    const struct {
        const char* name;
        const char* caption;
        // The hint is expected as the accessible description; an empty one means the button must
        // have none.
        const char* hint;
    } buttons[] = {
        {"ok", "Ok !", ""},
        {"refresh", "Обновить", "Обновить информацию о запуске служб сервера Firebird"},
        {"startService", "Пуск службы", "Запустить службы сервера Firebird"},
        {"stopService", "Стоп службы", "Остановить службы сервера Firebird"},
        {"startProcesses", "Пуск процессы", "Запустить процессы Сервера Firebird\n(файл fbguard)"},
        {"remove", "Удалить Firebird", "Удалить текущую версию сервера Firebird (необходимо наличие прав Администратора)"},
        {"install", "Установить Firebird 3.0",
         "Установить версию 3.0 сервера Firebird (необходимо наличие прав Администратора)"},
        {"bootStart", "Запускать службу при загрузке системы", ""},
    };
    for (const auto& b : buttons) {
        auto* button = w.findChild<QAbstractButton*>(QString::fromLatin1(b.name));
        QVERIFY2(button, b.name);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(i->text(QAccessible::Name), QString::fromUtf8(b.caption));
        QCOMPARE(i->text(QAccessible::Description), QString::fromUtf8(b.hint));
        QVERIFY2(button->focusPolicy() & Qt::TabFocus, b.name);
        QVERIFY2(i->actionInterface(), b.name);
        // A push button offers press and a checkbox offers toggle, so either one is accepted.
        const QStringList actions = i->actionInterface()->actionNames();
        QVERIFY2(actions.contains(QAccessibleActionInterface::pressAction())
                     || actions.contains(QAccessibleActionInterface::toggleAction()),
                 b.name);
    }
    // the screen reader's press does what a click does
    QAccessibleInterface* refresh = QAccessible::queryAccessibleInterface(w.findChild<QPushButton*>("refresh"));
    // The computer is changed first, so that the field's text can tell whether the press really
    // caused a refresh.
    t.pc.active = "active";
    refresh->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // (the press is an animated click, which lands a moment later)
    QTRY_COMPARE(text(w, "serverService"), QStringLiteral("запущена"));
    // and so does the keyboard: Escape closes the window
    QTest::keyClick(&w, Qt::Key_Escape);
    // Escape may close the window here because no package operation is running.
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestWardenWindow)
#include "test_warden_window.moc"
