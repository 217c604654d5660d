// The timesheet page and its windows driven as a person would: the month's
// day columns, adding with the pickers, the card typed into, the closed month
// refused at the buttons, the fill with its question and progress, the period
// button, the check window from the "Контроль" menu, and the read-only levels.

#include "core/db/access.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/ui/grid.h"
#include "core/ui/tskfb.h"
#include "payroll/ui/TabelTab.h"
#include "payroll/ui/tabel.h"
#include "personnel/ui/dog.h"
#include <QStandardItemModel>
#include "tests/warehouse/catalogue/modal_script.h"
#include "payroll/ui/install.h"
#include "payroll/ui/provTabelNew.h"
#include "payroll/ui/tabel.h"
#include "tests/common/typing.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace payroll;
using namespace testing;

namespace {

// Seeds a fresh database with one organisation, a shop with two divisions and two employees, then
// builds the main window and the timesheet page on the same session. The constructor returns early
// when the database does not open, leaving ok false and tab null, so a test has to check ok before
// it uses anything else.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    bool ok = false;
    double tt1 = 0, pod1 = 0, pod2 = 0, a = 0, b = 0;
    std::unique_ptr<tskfb> main;
    TabelTab* tab = nullptr;
    explicit Fixture(int level = 1)
    {
        // The login state outlives a fixture, so it is reset first; otherwise the level of the
        // previous test would carry over.
        login::state() = login::LoginState();
        login::state().level = level;
        QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        QDir(wd.path()).mkpath(QStringLiteral("TMP_XLS"));
        QFile::copy(QDir(QStringLiteral(TSK_FORMS_DIR)).filePath(QStringLiteral("табель.xlsx")),
                    QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/табель.xlsx")));
        // The same tests run against a server when one is up and against the embedded engine
        // otherwise.
        if (!openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok) return;
        const double org = s.GenId(QStringLiteral("org"));
        s.exec(QStringLiteral("insert into org (id, name, name2) values (?, 'ООО Ромашка', 'ООО РОМАШКА')"), {org});
        tt1 = s.GenId(QStringLiteral("tt"));
        s.exec(QStringLiteral("insert into tt (id, idorg, name, name2) values (?, ?, 'Магазин 1', 'МАГАЗИН 1')"), {tt1, org});
        pod1 = s.GenId(QStringLiteral("pod"));
        s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, ?, 'Касса', 'КАССА')"), {pod1, tt1});
        pod2 = s.GenId(QStringLiteral("pod"));
        s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, ?, 'Склад', 'СКЛАД')"), {pod2, tt1});
        a = kart(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Петрович"));
        b = kart(QStringLiteral("Сидоров"), QStringLiteral("Сидор"), QStringLiteral("Сидорович"));
        // The reporting period the page starts from: February 2024, a leap month of 29 days. It is
        // stored and committed before the windows are built on the session.
        s.exec(QStringLiteral("update config set mes = 2, god = 2024"));
        s.PCommit();
        main = std::make_unique<tskfb>(s);
        tab = payroll::Install(*main, s).timesheet;
        // No login window runs here, so the steps that follow a login are called by hand, with the
        // level passed in directly.
        main->afterLogin();
        main->applyLevel(level);
        // Read-only mode comes after the seed rows are committed; set any earlier, it would have
        // the session refuse the inserts above.
        if (level == 4 || level == 5) db::SetReadOnly(s, true);
        // the main window is not shown: its first showing would open the login window
        main->showPage(mainwin::PageTimesheet);
        tab->resetOnShow();
        ok = true;
    }
    ~Fixture()
    {
        // Writing is allowed again first, then the windows go while the session they were built on
        // is still alive.
        db::SetReadOnly(s, false);
        main.reset();
    }
    // Inserts an employee card and returns its id. fio2 gets the db::UpperTwin of the three names
    // joined by single spaces. Nothing is committed here; the constructor's PCommit covers it.
    double kart(const QString& fam, const QString& im, const QString& ot)
    {
        const double id = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2) values (?, ?, ?, ?, ?)"),
               {id, fam, im, ot, db::UpperTwin(fam + u' ' + im + u' ' + ot)});
        return id;
    }
    // findChildren also goes down into dialogs parented to the page, where a button of the same
    // name may exist. Comparing window() keeps the search inside the top-level window that w
    // belongs to. Null when there is no such button.
    QPushButton* button(QWidget* w, const char* name)
    {
        for (QPushButton* c : w->findChildren<QPushButton*>(QString::fromLatin1(name)))
            if (c->window() == w->window()) return c;
        return nullptr;
    }
    // Clicks as a user could: the button must be there, shown and enabled. isVisibleTo is used
    // because the main window is not shown, which would make isVisible false for its buttons. A
    // failed check returns from this helper and not from the test that called it.
    void press(QWidget* w, const char* name)
    {
        QPushButton* b = button(w, name);
        QVERIFY2(b && b->isVisibleTo(b->window()) && b->isEnabled(), name);
        b->click();
    }
    double num(const QString& sql, const QVariantList& p = {}) { return db::Num(s.scalar(sql, p)); }
    int shownColumns() { return tab->view()->model()->columnCount(); }
};

// Runs `work` on the next modal window once it is up.
void onModal(const std::function<void(QWidget*)>& work)
{
    // The timer fires from the event loop that the window's exec() starts, so onModal has to be
    // called before the click that opens the window. The work is copied into the lambda because
    // onModal has returned by then; the test's locals it refers to are still alive, since the
    // click blocks until the window closes.
    QTimer::singleShot(0, [work] {
        QWidget* w = QApplication::activeModalWidget();
        QVERIFY(w);
        work(w);
    });
}

} // namespace

// Each slot builds its own Fixture, so no rows pass from one test to the next. readOnlyLevels runs
// once per row of readOnlyLevels_data.
class TestTimesheetWindows : public QObject {
    Q_OBJECT
private slots:
    void dayColumnsFollowTheMonth();
    void addEditAndTheCard();
    void cardRefusesWhatIsNotANumber();
    void closedMonthAtTheButtons();
    void fillAndPeriodButtons();
    void checkFromTheMenu();
    void contractsFromTheCard();
    void readOnlyLevels_data();
    void readOnlyLevels();
};

// The second script step runs inside the first: pressing "contracts" blocks until the list is
// rejected, and then the card's own step goes on to "cancel".
void TestTimesheetWindows::contractsFromTheCard()
{
    Fixture f;
    QVERIFY(f.ok);
    f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat, doljn, tvyvod) values (?, ?, ?, ?, 'Кассир', 1)"),
             {f.s.GenId(QStringLiteral("dog")), f.a, f.pod1, QDate(2023, 1, 10)});
    f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat, doljn, tvyvod) values (?, ?, ?, ?, 'Старший кассир', 1)"),
             {f.s.GenId(QStringLiteral("dog")), f.a, f.pod2, QDate(2024, 1, 15)});
    f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat, doljn, tvyvod) values (?, ?, ?, ?, 'Кладовщик', 1)"),
             {f.s.GenId(QStringLiteral("dog")), f.b, f.pod2, QDate(2024, 1, 1)});
    // The timesheet row is for pod1 while the newer contract is for pod2. Both contracts are
    // expected in the list, so it follows the employee and not the division of the card.
    const double row = payroll::AddRow(f.s, f.a, f.pod1, 2, 2024);
    f.s.PCommit();
    tabel* card = f.tab->card();
    card->setId(row);
    ModalScript script;
    script.then<tabel>([&](tabel* w) {
        f.press(w, "contracts");
        // The answer is scripted before the click because the question comes up while the click is
        // still being handled.
        f.ui.expectQuestion(QStringLiteral("Выйти без сохранения"), true);
        ModalScript::click(w, "cancel");
    });
    script.then<dog_spis>([&](dog_spis* w) {
        // the card's employee only, newest first
        QCOMPARE(w->model()->rowCount(), 2);
        QCOMPARE(w->model()->index(0, 0).data().toString(), QStringLiteral("Старший кассир"));
        QCOMPARE(w->model()->index(1, 0).data().toString(), QStringLiteral("Кассир"));
        w->reject();
    });
    card->exec();
    QVERIFY(script.done());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(", ")));
}

// The model has 5 leading columns and then one per day, so day n sits at index 4 + n: the header
// at 5 is day 1, a Thursday in February 2024.
void TestTimesheetWindows::dayColumnsFollowTheMonth()
{
    Fixture f;
    QVERIFY(f.ok);
    QVERIFY(f.main->isTabVisible(mainwin::PageTimesheet));
    QCOMPARE(f.tab->month(), 2);
    QCOMPARE(f.shownColumns(), 5 + 29); // February 2024
    QCOMPARE(f.tab->view()->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("1 [чт]"));
    // Picking a year in the main window rebuilds the page without a further call: February 2023
    // has 28 days.
    f.main->yearList()->setCurrentText(QStringLiteral("2023"));
    QCOMPARE(f.shownColumns(), 5 + 28);
    QCOMPARE(f.num(QStringLiteral("select god from config")), 2023.0); // stored as the reporting period
    // The list counts from 0, so this is January, now of 2023, with 31 day columns.
    f.main->monthList()->setCurrentIndex(0);
    QCOMPARE(f.shownColumns(), 5 + 31);
}

// One row is carried through the whole test: added, refused as a duplicate, edited without saving,
// deleted. Each stage relies on the row the stage before it left behind.
void TestTimesheetWindows::addEditAndTheCard()
{
    Fixture f;
    QVERIFY(f.ok);
    // The two pickers are replaced by functions that answer at once. They stay in place for the
    // second add, which therefore asks for the same employee and division.
    f.tab->chooseEmployee = [&] { return std::optional<double>(f.a); };
    // Starts at -1 so that the 0 checked later proves the division picker was really called, and
    // with 0 as its first argument.
    double restrictedTt = -1;
    f.tab->chooseDivision = [&](double idtt, double) {
        restrictedTt = idtt;
        return std::optional<Place>(Place{f.pod1, QStringLiteral("Магазин 1/Касса")});
    };
    // the card opens on the new row: 8 hours on the 1st, 4 second hours on the 2nd, then Ok
    onModal([&](QWidget* w) {
        auto* card = qobject_cast<tabel*>(w);
        QVERIFY(card);
        QCOMPARE(card->windowTitle(), QStringLiteral("Табель"));
        // The card has cells for days the month lacks; in a 29-day month cell 29 shows and cell 30
        // is hidden.
        QVERIFY(!card->hoursCell(29)->isHidden());
        QVERIFY(card->hoursCell(30)->isHidden());
        typeText(card->hoursCell(1), QStringLiteral("8"));
        // Typing the main hours fills in the code "Я" by itself; second hours alone, on day 2,
        // leave the code empty.
        QCOMPARE(card->codeCell(1)->text(), QStringLiteral("Я"));
        typeText(card->hours2Cell(2), QStringLiteral("4"));
        QCOMPARE(card->codeCell(2)->text(), QString());
        // Both kinds of hours go into the total: 8 + 4 = 12. Day 2 counts as a worked day although
        // it has second hours only, which gives 2 days.
        QCOMPARE(card->findChild<QLineEdit*>(QStringLiteral("itogo"))->text(), QStringLiteral("12"));
        QCOMPARE(card->findChild<QLineEdit*>(QStringLiteral("dayotr"))->text(), QStringLiteral("2"));
        auto* tarif = card->findChild<QLineEdit*>(QStringLiteral("tarif"));
        auto* tarif2 = card->findChild<QLineEdit*>(QStringLiteral("tarif2"));
        typeText(tarif, QStringLiteral("1000"));
        typeText(tarif2, QStringLiteral("24"));
        // 1000 for 24 hours and 12 hours worked: 1000 * 12 / 24 = 500, shown with a decimal comma.
        QCOMPARE(card->findChild<QLineEdit*>(QStringLiteral("summa"))->text(), QStringLiteral("500,00"));
        // The spaces around the text are there to be trimmed on saving; the stored value is
        // checked below without them.
        card->findChild<QLineEdit*>(QStringLiteral("doljn"))->setText(QStringLiteral(" Кассир "));
        f.button(card, "ok")->click();
    });
    // Returns once the card is closed, so the checks that follow see what Ok has saved.
    f.press(f.tab, "add");
    QCOMPARE(restrictedTt, 0.0);
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel")), 1.0);
    const double id = f.num(QStringLiteral("select id from tabel"));
    QCOMPARE(f.num(QStringLiteral("select itogo from tabel")), 12.0);
    QCOMPARE(f.num(QStringLiteral("select summa from tabel")), 500.0);
    // Nothing else was entered on the card, so plus comes to the same 500 as summa.
    QCOMPARE(f.num(QStringLiteral("select plus from tabel")), 500.0);
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select doljn from tabel"))), QStringLiteral("Кассир"));
    QVERIFY(!f.s.inTransaction());
    QCOMPARE(f.tab->currentId(), id);
    // Day n is at ColDay1 + n - 1. The main line of the cell shows the code, and second hours go
    // to the second line with a plus sign.
    QCOMPARE(f.tab->model()->data(f.tab->model()->index(0, TabelModel::ColDay1), Qt::DisplayRole).toString(), QStringLiteral("Я"));
    QCOMPARE(f.tab->model()->data(f.tab->model()->index(0, TabelModel::ColDay1 + 1), mainwin::SecondLineRole).toString(),
             QStringLiteral("+4"));

    // the same employee and division again: the warning, no second row
    f.press(f.tab, "add");
    QCOMPARE(f.ui.texts(QStringLiteral("warning")).last(),
             QStringLiteral("Для данного сотрудника с данным подразделением за текущий период уже есть запись в Табеле"));
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel")), 1.0);

    // editing and leaving without saving keeps the row as it was
    f.ui.expectQuestion(QStringLiteral("Выйти без сохранения"), true);
    onModal([&](QWidget* w) {
        auto* card = qobject_cast<tabel*>(w);
        QCOMPARE(card->hoursCell(1)->text(), QStringLiteral("8"));
        typeText(card->hoursCell(3), QStringLiteral("8"));
        f.button(card, "cancel")->click();
    });
    f.press(f.tab, "edit");
    QVERIFY(f.ui.scriptDone());
    QCOMPARE(f.num(QStringLiteral("select itogo from tabel")), 12.0);

    // delete asks first
    f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
    f.press(f.tab, "delete");
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel")), 0.0);
}

// The card is shown without exec(), so the test can type, click and check in turn with no nested
// event loop.
void TestTimesheetWindows::cardRefusesWhatIsNotANumber()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = AddRow(f.s, f.a, f.pod1, 2, 2024);
    f.s.PCommit();
    tabel card(f.s);
    card.setId(id);
    card.show();
    typeText(card.hoursCell(5), QStringLiteral("8"));
    QCOMPARE(card.findChild<QLineEdit*>(QStringLiteral("itogo"))->text(), QStringLiteral("8"));
    // setText puts the whole text in at once, past any check made key by key, so recompute itself
    // has to refuse it.
    card.hoursCell(6)->setText(QStringLiteral("8ч"));
    QVERIFY(!card.recompute());
    QCOMPARE(card.findChild<QLineEdit*>(QStringLiteral("itogo"))->text(), QStringLiteral("8")); // the totals stay
    // a number too large for the column, typed key by key, is a bad cell too
    card.hoursCell(7)->clear();
    typeText(card.hoursCell(7), QStringLiteral("99999999999999999999"));
    QVERIFY(!card.recompute());
    // Emptied again so that cell 6 is the one bad cell left when Ok is pressed, and the focus
    // check below has a single right answer.
    card.hoursCell(7)->clear();
    QTest::mouseClick(f.button(&card, "ok"), Qt::LeftButton);
    QVERIFY(card.isVisible());
    // The application has no focus widget when the platform does not activate the window, but the
    // card still remembers its own, so either one is accepted.
    QCOMPARE(QApplication::focusWidget() == card.hoursCell(6) || card.focusWidget() == card.hoursCell(6), true);
    QCOMPARE(f.num(QStringLiteral("select itogo from tabel where id = ?"), {id}), 0.0);
    // A decimal comma is a valid number: 8 + 7,5 makes the 15.5 stored below.
    card.hoursCell(6)->setText(QStringLiteral("7,5"));
    QTest::mouseClick(f.button(&card, "ok"), Qt::LeftButton);
    QVERIFY(!card.isVisible());
    QCOMPARE(f.num(QStringLiteral("select itogo from tabel where id = ?"), {id}), 15.5);
}

void TestTimesheetWindows::closedMonthAtTheButtons()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = AddRow(f.s, f.a, f.pod1, 2, 2024);
    // The call flips the state of the month. It is open at this point, so one call closes it,
    // after the row has been added.
    TogglePeriod(f.s, 2, 2024);
    f.s.PCommit();
    // The row and the closed month were written past the page, so the page has to read both again
    // before its buttons are pressed.
    f.tab->ZaprosTab();
    f.tab->reloadClosed();
    // Stays false only if the refusal comes before the employee picker is asked.
    bool picked = false;
    f.tab->chooseEmployee = [&] {
        picked = true;
        return std::optional<double>(f.b);
    };
    // The buttons remain enabled in a closed month, as press requires, and the refusal comes on
    // the click. Clearing the messages each time lets the comparison demand exactly one text per
    // button.
    for (const char* b : {"add", "edit", "delete", "fill"}) {
        f.ui.clear();
        f.press(f.tab, b);
        QCOMPARE(f.ui.texts(), QStringList{ClosedText()});
    }
    QVERIFY(!picked);
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel")), 1.0);
    QVERIFY(f.num(QStringLiteral("select id from tabel")) == id);
}

void TestTimesheetWindows::fillAndPeriodButtons()
{
    Fixture f;
    QVERIFY(f.ok);
    const double d = f.s.GenId(QStringLiteral("dog"));
    // A contract running since 2023 covers February 2024 and yields one row. The second employee
    // has no contract, so he gets none.
    f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, doljn, dat, tvyvod) values (?, ?, ?, 'Кассир', '2023-01-01', 1)"),
             {d, f.a, f.pod2});
    f.s.PCommit();
    f.ui.expectQuestion(QStringLiteral("Добавить записи в Табель\rфевраль 2024\rна основании Договоров"), true);
    f.press(f.tab, "fill");
    QVERIFY(f.ui.scriptDone());
    QCOMPARE(f.ui.waitPositions.last(), 100);
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel where mes = 2 and god = 2024")), 1.0);
    QCOMPARE(f.tab->model()->rowCount(), 1);
    QVERIFY(!f.s.inTransaction());

    f.ui.clear();
    f.ui.expectQuestion(QStringLiteral("Закрыть период ?"), true);
    f.press(f.tab, "period");
    QVERIFY(f.ui.scriptDone());
    QVERIFY(IsClosed(f.s, 2, 2024));
    QVERIFY(f.tab->closed());
    // The same button opens a closed month, and its question follows the current state.
    f.ui.expectQuestion(QStringLiteral("Открыть период ?"), true);
    f.press(f.tab, "period");
    QCOMPARE(f.ui.texts(QStringLiteral("information")).last(), QStringLiteral("Изменено"));
    QVERIFY(!IsClosed(f.s, 2, 2024));
    // a "no" changes nothing
    f.ui.expectQuestion(QStringLiteral("Закрыть период ?"), false);
    f.press(f.tab, "period");
    QVERIFY(!IsClosed(f.s, 2, 2024));
}

void TestTimesheetWindows::checkFromTheMenu()
{
    Fixture f;
    QVERIFY(f.ok);
    // The first employee has 8 hours on the 3rd in both divisions, the second in one division
    // only, so just the first should be reported.
    for (double pod : {f.pod1, f.pod2}) {
        const double id = AddRow(f.s, f.a, pod, 2, 2024);
        f.s.exec(QStringLiteral("update tabel set n3 = 8 where id = ?"), {id});
    }
    const double other = AddRow(f.s, f.b, f.pod1, 2, 2024);
    f.s.exec(QStringLiteral("update tabel set n3 = 8 where id = ?"), {other});
    f.s.PCommit();
    f.tab->ZaprosTab();
    int rows = -1;
    QString summary, division;
    int shownColumns = 0;
    // What the window shows is copied into locals while it is open, since its model is emptied on
    // closing.
    onModal([&](QWidget* w) {
        auto* check = qobject_cast<provTabelNew*>(w);
        QVERIFY(check);
        QCOMPARE(check->windowTitle(), QStringLiteral("Проверка Табель"));
        rows = check->model()->rowCount();
        shownColumns = check->model()->columnCount();
        summary = check->model()->index(0, 3).data().toString();
        division = check->model()->index(1, 0).data(mainwin::SecondLineRole).toString();
        f.button(check, "exit")->click();
    });
    QAction* all = f.main->findChild<QAction*>(QStringLiteral("ctlAll"));
    QVERIFY(all && all->isEnabled());
    all->trigger();
    // One summary row and a row for each of the two divisions. After the first column, column n is
    // day n, so index 3 of the summary holds the 2 entries found on the 3rd.
    QCOMPARE(rows, 3);
    QCOMPARE(shownColumns, 1 + 29);
    QCOMPARE(summary, QStringLiteral("2"));
    QCOMPARE(division, QStringLiteral("Магазин 1/Касса"));
    QCOMPARE(f.tab->check()->model()->rowCount(), 0); // dropped once closed
    QVERIFY(f.main->findChild<QAction*>(QStringLiteral("ctlCurrent"))->isEnabled());
}

void TestTimesheetWindows::readOnlyLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("2") << 2;
    QTest::newRow("4") << 4;
    QTest::newRow("5") << 5;
}

// Level 2 may change rows but not close the period. Levels 4 and 5 can do neither, and for them
// the test goes on to open the card.
void TestTimesheetWindows::readOnlyLevels()
{
    QFETCH(int, level);
    Fixture f(level);
    QVERIFY(f.ok);
    const bool ro = level >= 4;
    QVERIFY(!f.button(f.tab, "period")->isEnabled());
    for (const char* b : {"add", "delete", "fill"}) QCOMPARE(f.button(f.tab, b)->isEnabled(), !ro);
    if (!ro) return;
    // Lifted just long enough to give the page a row to open; the session would refuse AddRow
    // otherwise.
    db::SetReadOnly(f.s, false);
    const double id = AddRow(f.s, f.a, f.pod1, 2, 2024);
    f.s.PCommit();
    db::SetReadOnly(f.s, true);
    f.tab->ZaprosTab();
    // The card still opens for reading, with its fields and "cancel" disabled, which leaves "ok"
    // as the way out.
    onModal([&](QWidget* w) {
        auto* card = qobject_cast<tabel*>(w);
        QVERIFY(card);
        QVERIFY(!card->hoursCell(1)->isEnabled());
        QVERIFY(!card->findChild<QCheckBox*>(QStringLiteral("tvyvod"))->isEnabled());
        QVERIFY(!f.button(card, "cancel")->isEnabled());
        f.button(card, "ok")->click(); // only closes
    });
    f.press(f.tab, "edit");
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel where id = ?"), {id}), 1.0);
    QVERIFY(f.ui.texts(QStringLiteral("error")).isEmpty());
}

QTEST_MAIN(TestTimesheetWindows)
#include "test_timesheet_windows.moc"
