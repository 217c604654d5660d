// The payroll exchange's windows: the tables opened after the login from
// dbdir.txt, the sync window refusing a folder without kart.dbf and saving a
// good one, the codes window storing its ten codes, the accruals page's
// hidden transfer button, the reconciliation menu item, and the read-only
// levels on each.

#include "core/db/session.h"
#include "core/login/login.h"
#include "core/common/numberedit.h"
#include "core/ui/tskfb.h"
#include "payroll/sync/link.h"
#include "payroll/timesheet/timesheet.h"
#include "payroll/ui/NachTab.h"
#include "payroll/ui/install.h"
#include "payroll/ui/kodperenos.h"
#include "payroll/ui/sinchron.h"
#include "personnel/ui/employees_tab.h"
#include "personnel/ui/kart.h"
#include <QDateEdit>
#include "sync_fixture.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace testing;
using namespace testing::orvek;

namespace {

// Builds one test's whole environment and passes it to the test through public members: a
// temporary work folder, a payroll folder holding a single card, a database seeded with the
// matching employee and one accrual, and the main window with the payroll pages installed. A test
// first checks ok, then drives the windows through trigger or the widgets in w, and finally reads
// the result back from the dbf files, the database and the messages recorded in ui. The order of
// the members matters: wd is declared first and so destroyed last, after the session that has its
// database file open.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    QString folder;
    // A constructor returns nothing, so each early return leaves this false and the test stops at
    // its own check instead of running on half-made data.
    bool ok = false;
    double pod = 0, a = 0, row = 0;
    std::unique_ptr<tskfb> main;
    ::payroll::Installed w;
    // Level 1 may write and level 4 is read-only. Without withSetting no dbdir.txt is written, so
    // the login finds no payroll folder to open.
    explicit Fixture(int level = 1, bool withSetting = true)
    {
        // The login state is shared by the whole process, so it is replaced completely; otherwise
        // a level or flag from the previous test would carry over.
        login::state() = login::LoginState();
        login::state().level = level;
        login::workDir() = wd.path();
        QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        QDir(wd.path()).mkpath(QStringLiteral("TMP_XLS"));
        // QFile::copy does not create missing directories, so FORM_EXCEL has to exist before the
        // template is copied into it.
        QFile::copy(QDir(QStringLiteral(TSK_FORMS_DIR)).filePath(QStringLiteral("export.xlsx")),
                    QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/export.xlsx")));
        folder = QDir(wd.path()).filePath(QStringLiteral("orvek"));
        if (!makeFolder(folder, {{{"NLS", 1}, {"FAM", QStringLiteral("ИВАНОВ")}, {"IM", QStringLiteral("ИВАН")},
                                  {"OT", QStringLiteral("ПЕТРОВИЧ")}, {"BIRTHDAY", QDate(1980, 1, 2)}}}))
            return;
        // Written before afterLogin below, which is the step that opens the folder named here.
        if (withSetting) ::payroll::sync::WriteFolderSetting(wd.path(), folder);
        if (!openTarget(s, wd.dbFile(), QStringLiteral("embedded")).ok) return;
        // The ids form a chain of foreign keys, org to tt to pod to tabel, so the parents are
        // inserted first and their ids reused in the child rows.
        const double org = s.GenId(QStringLiteral("org"));
        s.exec(QStringLiteral("insert into org (id, name, name2) values (?, 'ООО Ромашка', 'ООО РОМАШКА')"), {org});
        const double tt = s.GenId(QStringLiteral("tt"));
        s.exec(QStringLiteral("insert into tt (id, idorg, name, name2) values (?, ?, 'Магазин 1', 'МАГАЗИН 1')"), {tt, org});
        pod = s.GenId(QStringLiteral("pod"));
        s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, ?, 'Касса', 'КАССА')"), {pod, tt});
        a = s.GenId(QStringLiteral("kart"));
        // The link to the payroll program is nls = 1, the NLS of the card made above. The names
        // here are in mixed case while the card has them in capitals, as fio2 does.
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2, birthday, nls) values (?, 'Иванов', 'Иван', "
                              "'Петрович', 'ИВАНОВ ИВАН ПЕТРОВИЧ', '1980-01-02', 1)"),
               {a});
        // The transfer test finds these figures again in the ledger: summa 700 as the amount,
        // itogo 40 as the hours in the note.
        row = s.GenId(QStringLiteral("tabel"));
        s.exec(QStringLiteral("insert into tabel (id, idkart, idpod, mes, god, summa, itogo) values (?, ?, ?, 3, 2023, 700, 40)"),
               {row, a, pod});
        s.exec(QStringLiteral("update config set mes = 3, god = 2023, kod1 = 101, kod2 = 102, kod3 = 103, kod4 = 104, "
                              "kod5 = 105, kod6 = 106"));
        // Committed before any window exists, so a rollback by the code under test cannot take the
        // seed data away.
        s.PCommit();
        main = std::make_unique<tskfb>(s);
        // The payroll pages are installed before afterLogin and applyLevel, so both steps act on a
        // window that already has them.
        w = ::payroll::Install(*main, s);
        main->afterLogin();
        main->applyLevel(level);
        ok = true;
    }
    // The windows go first, while the session they were built on and the payroll tables are still
    // open; then the tables are closed, since the open folder is process-wide and would otherwise
    // be seen by the next test.
    ~Fixture()
    {
        main.reset();
        ::payroll::sync::ClosePayroll();
    }
    // Emitting the signal runs the connected handler at once. If it opens a modal window, this
    // call returns when that window closes, so onModal has to be called beforehand. A failed check
    // here leaves this helper but not the calling test.
    void trigger(const char* action)
    {
        QAction* act = main->findChild<QAction*>(QString::fromLatin1(action));
        // hidden in this edition, and so not to be chosen by the user: the test emits its signal
        QVERIFY2(act && !act->isVisible(), action);
        emit act->triggered(false);
    }
    double num(const QString& sql, const QVariantList& p = {}) { return db::Num(s.scalar(sql, p)); }
    QString file(const char* n) const { return QDir(folder).filePath(QString::fromLatin1(n)); }
};

// Queues work to run inside the event loop of the modal window that the next call opens. The
// function is copied into the timer, but locals it captured by reference must live until that call
// returns. Work has to close the window itself, or the caller stays blocked.
void onModal(const std::function<void(QWidget*)>& work)
{
    QTimer::singleShot(0, [work] {
        QWidget* w = QApplication::activeModalWidget();
        QVERIFY(w);
        work(w);
    });
}

QPushButton* Button(QWidget* w, const char* name)
{
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Returns the saved folder without its line end; a file that cannot be opened gives an empty
// string.
QString dbdir(const QString& work)
{
    QFile f(QDir(work).filePath(QStringLiteral("dbdir.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
}

} // namespace

class TestPayrollSyncWindows : public QObject {
    Q_OBJECT
private slots:
    void tablesOpenAfterLogin();
    void sinchronRefusesFolderWithoutKart();
    void kodperenosStoresTheTenCodes();
    void kodperenosReadOnly();
    void transferButton_data();
    void transferButton();
    void reconciliationMenu();
    void newEmployeeGetsACard();
};

void TestPayrollSyncWindows::tablesOpenAfterLogin()
{
    {
        // The inner block destroys this fixture, and with it closes the payroll tables, before the
        // second one starts. Without it cardsOpen could still be true from the first login.
        Fixture f;
        QVERIFY(f.ok);
        QVERIFY(personnel::card::payrollLink().cardsOpen());
        QCOMPARE(::payroll::sync::OpenFolderPath(), f.folder);
    }
    Fixture none(1, false);
    QVERIFY(none.ok);
    QVERIFY(!personnel::card::payrollLink().cardsOpen());
    // A work folder without the setting is a normal case, so the login must not show a message
    // about it.
    QVERIFY(none.ui.messages.isEmpty());
}

void TestPayrollSyncWindows::sinchronRefusesFolderWithoutKart()
{
    Fixture f(1, false);
    QVERIFY(f.ok);
    const QString empty = QDir(f.wd.path()).filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    // Copied out of the callback because a failed check in there would leave just the lambda; the
    // test itself checks the value after the window has closed.
    bool stayed = false;
    onModal([&](QWidget* w) {
        auto* s = qobject_cast<sinchron*>(w);
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QStringLiteral("Синхронизация с базой ORVEK Заработная плата и Кадры"));
        QCOMPARE(s->folderEdit()->text(), QString());
        s->folderEdit()->setText(QDir::toNativeSeparators(empty));
        Button(s, "save")->click();
        stayed = s->isVisible();
        // The refused window is still open, so the good folder goes into the same one, and this
        // second save closes it.
        s->folderEdit()->setText(QDir::toNativeSeparators(f.folder));
        Button(s, "save")->click();
    });
    f.trigger("mnuSinchron");
    QVERIFY(stayed);
    // The comparison is with the whole list, so it also proves that the second save gave no
    // warning.
    QCOMPARE(f.ui.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("По указанному пути база не обнаружена\r") + QDir::toNativeSeparators(empty)});
    // The path was entered with native separators but is stored with forward slashes, as f.folder
    // has them.
    QCOMPARE(dbdir(f.wd.path()), f.folder);
    QVERIFY(personnel::card::payrollLink().cardsOpen());
    QCOMPARE(::payroll::sync::OpenFolderPath(), f.folder);
    QCOMPARE(QDir::currentPath(), QDir(f.wd.path()).absolutePath());
    // shown again, it shows the open folder
    onModal([&](QWidget* w) {
        auto* s = qobject_cast<sinchron*>(w);
        QCOMPARE(QDir::fromNativeSeparators(s->folderEdit()->text()), f.folder);
        // Rejecting closes the window without saving, which lets the trigger call below return.
        s->reject();
    });
    f.trigger("mnuSinchron");
}

void TestPayrollSyncWindows::kodperenosStoresTheTenCodes()
{
    Fixture f;
    QVERIFY(f.ok);
    // This gives one of the last four codes a value. Positions 0 to 5 of the window are kod1 to
    // kod6 and positions 6 to 9 are vkod1 to vkod4, so 55 has to appear at position 8.
    f.s.exec(QStringLiteral("update config set vkod3 = 55"));
    f.s.PCommit();
    QList<double> shown;
    onModal([&](QWidget* w) {
        auto* k = qobject_cast<kodperenos*>(w);
        QVERIFY(k);
        for (int i = 0; i < 10; ++i) shown << k->code(i)->value();
        const QStringList values = {"201", "202", "203", "204", "205", "206", "301", "302", "303,45", "304"};
        for (int i = 0; i < 10; ++i) {
            // Real key presses pass through the field's own input handling, which setText would
            // bypass. Selecting everything first makes the typed text replace the old code: 101
            // becomes 201, not a mixture of the two.
            k->code(i)->setFocus();
            k->code(i)->selectAll();
            QTest::keyClicks(k->code(i), values[i]);
        }
        Button(k, "ok")->click();
    });
    f.trigger("mnuKodPerenos");
    // Codes the fixture left unset are shown as 0.
    QCOMPARE(shown, (QList<double>{101, 102, 103, 104, 105, 106, 0, 0, 55, 0}));
    // Asked before the test's own select, so the answer concerns what the window left behind.
    QVERIFY(!f.s.inTransaction());
    db::Query q = f.s.exec(QStringLiteral("select kod1, kod2, kod3, kod4, kod5, kod6, vkod1, vkod2, vkod3, vkod4 from config"));
    QVERIFY(q.next());
    // The ninth code was typed with a decimal comma, 303,45, and must arrive as the number 303.45.
    const QList<double> expected = {201, 202, 203, 204, 205, 206, 301, 302, 303.45, 304};
    for (int i = 0; i < 10; ++i) QCOMPARE(db::Num(q.value(i)), expected[i]);
    QCOMPARE(f.main->currentPage(), int(mainwin::PageEmployees));
}

void TestPayrollSyncWindows::kodperenosReadOnly()
{
    Fixture f(4);
    QVERIFY(f.ok);
    f.w.codes->show();
    QVERIFY(!Button(f.w.codes, "ok")->isEnabled());
    f.w.codes->code(0)->setText(QStringLiteral("999"));
    // Calls the handler directly, past the disabled button, to show that the handler itself also
    // refuses to write at level 4. The 999 must not replace the 101 from the fixture.
    f.w.codes->ok();
    f.w.codes->hide();
    QCOMPARE(f.num(QStringLiteral("select kod1 from config")), 101.0);
}

void TestPayrollSyncWindows::transferButton_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("level 1") << 1;
    QTest::newRow("level 4, read only") << 4;
}

void TestPayrollSyncWindows::transferButton()
{
    QFETCH(int, level);
    Fixture f(level);
    QVERIFY(f.ok);
    QPushButton* b = Button(f.w.accruals, "transfer");
    QVERIFY(b);
    // hidden in this edition at every level
    f.main->showPage(mainwin::PageAccruals);
    f.w.accruals->resetOnShow();
    // isVisibleTo tells whether the button would appear if the page were shown, so the result does
    // not depend on the main window being on screen.
    QVERIFY(!b->isVisibleTo(f.w.accruals));
    QCOMPARE(b->accessibleName(),
             QStringLiteral("Синхронизация с программой ORVEK Заработная плата и Кадры. Перенос начислений."));
    const QByteArray before = bytesOf(f.file("obrt1new.dbf"));
    // click acts on a hidden button too; what stops it is a disabled one.
    b->click();
    const Table led = readTable(f.file("obrt1new.dbf"));
    if (level == 4) {
        // At level 4 the click must do nothing at all: the ledger is the same byte for byte, no
        // message appears, and the accrual has no ledger id.
        QCOMPARE(bytesOf(f.file("obrt1new.dbf")), before);
        QVERIFY(f.ui.messages.isEmpty());
        QCOMPARE(f.num(QStringLiteral("select idn1 from tabel where id = ?"), {f.row}), 0.0);
        return;
    }
    QCOMPARE(f.ui.texts(QStringLiteral("information")),
             QStringList{QStringLiteral("Выполнена синхронизация по начислениям отчетный период март 2023")});
    QCOMPARE(led.rows.size(), 7);
    QCOMPARE(led.num(1, "KR"), 700.0);
    // The note is put together from the hours, the shop and the division of the accrual: 40,
    // Магазин 1 and Касса.
    QCOMPARE(led.at(1, "NOTE"), QStringLiteral("40ч. Магазин 1/Касса"));
    // The accrual keeps the ID of its ledger record in idn1, which ties the two sides together.
    QCOMPARE(f.num(QStringLiteral("select idn1 from tabel where id = ?"), {f.row}), led.num(1, "ID"));
    QCOMPARE(f.ui.waitPositions.last(), 100);
    // a closed month is refused
    f.s.exec(QStringLiteral("update or insert into zakrgod (god, zakr) values (?, 1) matching (god)"),
             {::payroll::PeriodKey(3, 2023)});
    f.s.PCommit();
    // Drops the success message of the first transfer, so that the list below holds what the
    // second click produced.
    f.ui.clear();
    b->click();
    QCOMPARE(f.ui.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Период закрыт для редактирования")});
}

void TestPayrollSyncWindows::reconciliationMenu()
{
    Fixture f;
    QVERIFY(f.ok);
    // The payroll card still says ИВАН, so the two sides now differ in one name. fio2 is changed
    // along with im because it repeats the name in capitals.
    f.s.exec(QStringLiteral("update kart set im = 'Илья', fio2 = 'ИВАНОВ ИЛЬЯ ПЕТРОВИЧ' where id = ?"), {f.a});
    f.s.PCommit();
    f.trigger("mnuSverka");
    QCOMPARE(f.ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Выполнено !")});
    QCOMPARE(f.ui.opened.size(), 1);
    QVERIFY(QFileInfo(f.ui.opened.first()).fileName().startsWith(QLatin1Char('J')));
}

void TestPayrollSyncWindows::newEmployeeGetsACard()
{
    // the employees page's add: the new employee's card in the payroll
    // program is made empty as the card opens, his names and birthday follow
    // it when the card saves them, and the card's data after the card closes
    Fixture f;
    QVERIFY(f.ok);
    personnel::EmployeesTab page(f.s);
    page.ZaprosKart();
    // The answer is scripted before the click, because the question comes up while the click is
    // still being handled.
    f.ui.expectQuestion(QStringLiteral("Добавить нового Сотрудника"), true);
    int cardsWhileOpen = -1;
    onModal([&](QWidget* w) {
        auto* card = qobject_cast<personnel::kart*>(w);
        QVERIFY(card);
        const Table k = readTable(f.file("kart.dbf"));
        // Read from disk while the card window is open. Two cards at this moment prove that the
        // payroll card is made on opening, not on saving; it takes NLS 2, the number after the
        // existing 1.
        cardsWhileOpen = int(k.rows.size());
        QCOMPARE(k.num(1, "NLS"), 2.0);
        QCOMPARE(k.at(1, "FAM"), QString());
        QCOMPARE(k.at(1, "VIDDOG"), QStringLiteral("Трудовой"));
        QCOMPARE(k.at(1, "TABEL2"), QStringLiteral("33"));
        card->field("fam")->setText(QStringLiteral("Сергеев"));
        card->field("im")->setText(QStringLiteral("Олег"));
        card->field("ot")->setText(QStringLiteral("Ильич"));
        card->birthday()->setDate(QDate(1991, 4, 5));
        card->field("inn")->setText(QStringLiteral("500100732259"));
        Button(card, "ok")->click();
    });
    Button(&page, "add")->click();
    QCOMPARE(cardsWhileOpen, 2);
    const double id = f.num(QStringLiteral("select max(id) from kart"));
    QCOMPARE(f.num(QStringLiteral("select nls from kart where id = ?"), {id}), 2.0);
    const Table k = readTable(f.file("kart.dbf"));
    QCOMPARE(k.rows.size(), 2);
    // The names were typed in mixed case, and the payroll card has to hold them in capitals.
    QCOMPARE(k.at(1, "FAM"), QStringLiteral("СЕРГЕЕВ"));
    QCOMPARE(k.at(1, "IM"), QStringLiteral("ОЛЕГ"));
    QCOMPARE(k.at(1, "OT"), QStringLiteral("ИЛЬИЧ"));
    QCOMPARE(k.at(1, "BIRTHDAY"), QStringLiteral("19910405"));
    QCOMPARE(k.at(1, "INN"), QStringLiteral("500100732259"));
    QCOMPARE(readTable(f.file("kart2.dbf")).num(0, "NLS"), 2.0);
    QVERIFY2(f.ui.texts(QStringLiteral("warning")).isEmpty(), qPrintable(f.ui.texts().join(QLatin1Char('|'))));
}

// Creates a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestPayrollSyncWindows)
#include "test_payroll_sync_windows.moc"
