// The accruals page, its card and the daily orders window driven as a person
// would: the tab by level, adding with the pickers, the card typed into and
// its totals following, the duplicate and the closed month refused at the
// buttons, the totals under the grid, daily orders entered, summarised and
// carried into the accruals from the window, the calculator from the page and
// the card, the seniority date and the page's "Выход".

#include "core/common/calculatordialog.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/ui/tskfb.h"
#include "payroll/accruals/accruals_model.h"
#include "payroll/ui/NachTab.h"
#include "payroll/ui/TabelTab.h"
#include "payroll/ui/VvodDaySdeln.h"
#include "payroll/ui/install.h"
#include "payroll/ui/kartnac.h"
#include "tests/common/typing.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace payroll;
using namespace testing;

namespace {

struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    // A constructor cannot return a failure, so this stays false unless the last step is reached.
    // A test must check it before using main or nach, which are still null when the database did
    // not open.
    bool ok = false;
    double tt1 = 0, pod1 = 0, a = 0;
    std::unique_ptr<tskfb> main;
    NachTab* nach = nullptr;
    // The order matters: the login level and the form files first, then the seeded rows and their
    // commit, and the window last, because the page takes its month from the config row written
    // here.
    explicit Fixture(int level = 1)
    {
        // The login state is shared by the whole process. Without this reset a loginId set by
        // exitLeavesTheProgram would carry over into the next fixture.
        login::state() = login::LoginState();
        login::state().level = level;
        QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        QDir(wd.path()).mkpath(QStringLiteral("TMP_XLS"));
        for (const char* t : {"ведомость.xlsx", "датасдельно.xlsx"})
            QFile::copy(QDir(QStringLiteral(TSK_FORMS_DIR)).filePath(QString::fromUtf8(t)),
                        QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/") + QString::fromUtf8(t)));
        // Runs against the server when one is running and otherwise on the embedded engine, so the
        // tests need no setup. On failure the early return leaves ok false.
        if (!openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok) return;
        const double org = s.GenId(QStringLiteral("org"));
        // name2 and, further down, fio2 hold the name in capitals. The card shows the employee
        // from such a capitalised form, which is why the tests compare with "ИВАНОВ ИВАН ПЕТРОВИЧ"
        // and not with the mixed-case parts.
        s.exec(QStringLiteral("insert into org (id, name, name2) values (?, 'ООО Ромашка', 'ООО РОМАШКА')"), {org});
        tt1 = s.GenId(QStringLiteral("tt"));
        s.exec(QStringLiteral("insert into tt (id, idorg, name, name2) values (?, ?, 'Магазин 1', 'МАГАЗИН 1')"), {tt1, org});
        pod1 = s.GenId(QStringLiteral("pod"));
        s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, ?, 'Касса', 'КАССА')"), {pod1, tt1});
        a = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2) values (?, 'Иванов', 'Иван', 'Петрович', 'ИВАНОВ ИВАН ПЕТРОВИЧ')"), {a});
        // March 2023 becomes the working month. The accruals added directly in the tests use the
        // same 3 and 2023, otherwise the page would not list them.
        s.exec(QStringLiteral("update config set mes = 3, god = 2023"));
        s.PCommit();
        main = std::make_unique<tskfb>(s);
        nach = payroll::Install(*main, s).accruals;
        main->afterLogin();
        main->applyLevel(level);
        main->showPage(mainwin::PageAccruals);
        // Puts the page in its freshly shown state, including today's date in the seniority field,
        // which stajOnRedrawsTheSeniorityColumn starts from.
        nach->resetOnShow();
        ok = true;
    }
    // Destroys the window while the session, the scripted platform and the work folder it uses are
    // all still alive.
    ~Fixture() { main.reset(); }
    QPushButton* button(QWidget* w, const char* name)
    {
        // Looks at direct children alone, so a button of the same name deeper inside the widget is
        // not picked up by mistake. The result is null when there is none.
        return w->findChild<QPushButton*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    }
    // Clicks as a person could: the button must exist, be shown within its window and be enabled.
    // A failed check returns from this helper and not from the calling test, which goes on with
    // the failure recorded. When the click opens a modal window, the call does not return until
    // that window closes, so onModal has to be armed beforehand.
    void press(QWidget* w, const char* name)
    {
        QPushButton* b = button(w, name);
        QVERIFY2(b && b->isVisibleTo(b->window()) && b->isEnabled(), name);
        b->click();
    }
    double num(const QString& sql, const QVariantList& p = {}) { return db::Num(s.scalar(sql, p)); }
};

// Arms work to run inside the next modal window. Call it before the click that opens the window,
// since the click blocks. The work must also close the window, or the blocked click does not come
// back and the test hangs.
void onModal(const std::function<void(QWidget*)>& work)
{
    // A zero timer fires as soon as an event loop runs, which here is the modal window's own loop,
    // so by then the window is the active modal one. The work is captured by value because it
    // outlives the caller's temporary.
    QTimer::singleShot(0, [work] {
        QWidget* w = QApplication::activeModalWidget();
        QVERIFY(w);
        work(w);
    });
}

// Searches the whole widget tree, unlike Fixture::button. It gives null for an unknown name, and
// the callers dereference the result at once.
QLineEdit* Field(QWidget* w, const char* name)
{
    return w->findChild<QLineEdit*>(QString::fromLatin1(name));
}

} // namespace

class TestAccrualsWindows : public QObject {
    Q_OBJECT
private slots:
    void tabByLevel_data();
    void tabByLevel();
    void addEditAndTheCard();
    void ordersEnteredAndCarried();
    void calculatorFromThePageAndTheCard();
    void stajOnRedrawsTheSeniorityColumn();
    void exitLeavesTheProgram();
    void bigPieceWorkInTheCard();
};

// Feeds tabByLevel one row per user level. The tab is expected for levels 1, 2 and 4 and missing
// for 3 and 5.
void TestAccrualsWindows::tabByLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("shown");
    QTest::newRow("1") << 1 << true;
    QTest::newRow("2") << 2 << true;
    QTest::newRow("3") << 3 << false;
    QTest::newRow("4") << 4 << true;
    QTest::newRow("5") << 5 << false;
}

void TestAccrualsWindows::tabByLevel()
{
    QFETCH(int, level);
    QFETCH(bool, shown);
    Fixture f(level);
    QVERIFY(f.ok);
    QCOMPARE(f.main->isTabVisible(mainwin::PageAccruals), shown);
    // isHidden looks at the button's own flag and not at whether its page is on screen, so the
    // check also works for levels 3 and 5, whose tab is not shown. Level 3 has no tab, yet its
    // button itself is not hidden.
    QCOMPARE(f.button(f.nach, "add")->isHidden(), level == 4 || level == 5);
    // The orders window exists before it is first opened, so its controls can be examined without
    // showing it. Carrying is closed to levels 4 and 5, while deleting is left to level 1 among
    // the levels tested.
    QCOMPARE(f.nach->ordersWindow()->findChild<QCheckBox*>(QStringLiteral("carry"))->isEnabled(), level != 4 && level != 5);
    QCOMPARE(f.nach->ordersWindow()->findChild<QPushButton*>(QStringLiteral("delete"))->isEnabled(), level <= 1);
}

void TestAccrualsWindows::addEditAndTheCard()
{
    Fixture f;
    QVERIFY(f.ok);
    QCOMPARE(f.nach->month(), 3); // the timesheet page's month
    QCOMPARE(f.nach->year(), 2023);
    // The pickers are replaced by functions that answer at once, so pressing "add" leads straight
    // to the card and the card is the first modal window to appear.
    f.nach->chooseEmployee = [&] { return std::optional<double>(f.a); };
    f.nach->chooseDivision = [&](double, double) { return std::optional<Place>(Place{f.pod1, QStringLiteral("Магазин 1/Касса")}); };
    // the new row's card: the piece rate and quantity typed, the totals follow at once
    onModal([&](QWidget* w) {
        auto* card = qobject_cast<kartnac*>(w);
        QVERIFY(card);
        QCOMPARE(card->windowTitle(), QStringLiteral("Начисления сотрудник"));
        QCOMPARE(Field(card, "period")->text(), QStringLiteral("март 2023 г."));
        QCOMPARE(Field(card, "fio")->text(), QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ"));
        // The rate is typed with a comma and the quantity with a point, and both must be read as
        // 12.5: 12.5 * 12.5 = 156.25.
        typeText(Field(card, "sdelt"), QStringLiteral("12,5"));
        typeText(Field(card, "sdelk"), QStringLiteral("12.5"));
        QCOMPARE(Field(card, "sdeln")->text(), QStringLiteral("156,25"));
        QCOMPARE(Field(card, "plus")->text(), QStringLiteral("156,25"));
        typeText(Field(card, "otpusk"), QStringLiteral("3000"));
        // 156.25 of piece work plus 3000 of leave gives 3156.25. The thousands are separated by a
        // no-break space, so an ordinary space in the expected text would not match.
        QCOMPARE(Field(card, "plus")->text(), QStringLiteral("3\u00a0156,25"));
        QCOMPARE(Field(card, "summa")->text(), QStringLiteral("0,00")); // never edited here
        f.button(card, "ok")->click();
    });
    f.press(f.nach, "add");
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel")), 1.0);
    const double id = f.num(QStringLiteral("select id from tabel"));
    QCOMPARE(f.num(QStringLiteral("select sdeln from tabel")), 156.25);
    QCOMPARE(f.num(QStringLiteral("select plus from tabel")), 3156.25);
    QCOMPARE(f.num(QStringLiteral("select tvyvod from tabel")), 1.0);
    // Adding and saving the card must end in a commit, so that no transaction stays open holding
    // locks against other workstations.
    QVERIFY(!f.s.inTransaction());
    QCOMPARE(f.nach->currentId(), id);
    const NachModel* m = f.nach->model();
    QCOMPARE(m->data(m->index(0, NachModel::ColSdeln), Qt::DisplayRole).toString(), QStringLiteral("156,25"));
    // The cell carries a second line, under its own role, with the rate and the quantity behind
    // the amount.
    QCOMPARE(m->data(m->index(0, NachModel::ColSdeln), mainwin::SecondLineRole).toString(), QStringLiteral("12,5*12,5"));
    QCOMPARE(m->data(m->index(0, NachModel::ColProcee), Qt::DisplayRole).toString(), QString()); // 0 stays empty
    QCOMPARE(m->data(m->index(0, NachModel::ColFio), Qt::DisplayRole).toString(), QStringLiteral("Иванов.И.П"));
    QCOMPARE(Field(f.nach, "sumAll")->text(), QStringLiteral("3\u00a0156,25"));
    QCOMPARE(Field(f.nach, "sumSdeln")->text(), QStringLiteral("156,25"));

    // the same employee and division again: the warning, the list on that row
    f.press(f.nach, "add");
    // No modal handler is armed for this press: a duplicate must end in a warning, which the
    // scripted platform records, without the card being opened.
    QCOMPARE(f.ui.texts(QStringLiteral("warning")).last(), DuplicateAccrualText());
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel")), 1.0);
    QVERIFY(!f.s.inTransaction());

    // editing and closing the card otherwise discards what was typed
    onModal([&](QWidget* w) {
        auto* card = qobject_cast<kartnac*>(w);
        QCOMPARE(Field(card, "place")->text(), QStringLiteral("Магазин 1/Касса"));
        // The quantity was typed as "12.5" and comes back from the database with a comma,
        // whichever separator was used on entry.
        QCOMPARE(Field(card, "sdelk")->text(), QStringLiteral("12,5"));
        typeText(Field(card, "procee"), QStringLiteral("999"));
        f.button(card, "cancel")->click();
    });
    f.press(f.nach, "edit");
    QCOMPARE(f.num(QStringLiteral("select procee from tabel")), 0.0);

    // a text that is not a number keeps the card open on that field
    onModal([&](QWidget* w) {
        auto* card = qobject_cast<kartnac*>(w);
        // setText places the letters in the field directly instead of sending keys, so the check
        // made by "ok" is reached with a bad value whatever the field does with typed characters.
        Field(card, "boln")->setText(QStringLiteral("abc"));
        f.button(card, "ok")->click();
        QVERIFY(card->isVisible());
        // The refused "ok" left the card open, so it has to be cancelled here or the press of
        // "edit" would not return.
        f.button(card, "cancel")->click();
    });
    f.press(f.nach, "edit");
    QCOMPARE(f.num(QStringLiteral("select boln from tabel")), 0.0);

    // a closed month: add and edit refused at the buttons
    QCOMPARE(TogglePeriod(f.s, 3, 2023), PeriodChange::Closed);
    f.s.PCommit();
    // Drops the earlier duplicate warning, so that the list compared below holds exactly the two
    // refusals, one for each button. No modal handler is armed, as the card must not open for
    // either.
    f.ui.messages.clear();
    f.press(f.nach, "add");
    f.press(f.nach, "edit");
    QCOMPARE(f.ui.texts(QStringLiteral("warning")), QStringList({ClosedText(), ClosedText()}));
}

// Enters two days of orders in the window, carries them into the accruals by the summary, and then
// checks the database and the page once the window has closed.
void TestAccrualsWindows::ordersEnteredAndCarried()
{
    Fixture f;
    QVERIFY(f.ok);
    VvodDaySdeln* w = f.nach->ordersWindow();
    w->chooseEmployee = [&] { return std::optional<double>(f.a); };
    w->chooseTradePoint = [&] { return std::optional<Place>(Place{f.tt1, QStringLiteral("Магазин 1")}); };
    w->chooseDivisionOf = [&](double) { return std::optional<Place>(Place{f.pod1, QStringLiteral("Касса")}); };
    QString askedFor;
    // Captured by reference by the number prompt, so the code running inside the window can change
    // the reply between two presses of "add": 7 for 5 March, then 5.5 for 6 March.
    double answer = 7;
    w->askNumber = [&](const QString& fio, const QString& place) {
        askedFor = fio + u'|' + place;
        return std::optional<double>(answer);
    };
    // Scripts a "yes" to the question about carrying. The scriptDone check after the window closes
    // proves that it was really asked.
    f.ui.expectQuestion(CarryQuestion(), true);
    onModal([&](QWidget* dlg) {
        QCOMPARE(dlg, w);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Форма ввод ежедневных заказов"));
        // without a division: refused
        f.press(w, "add");
        QCOMPARE(f.ui.texts(QStringLiteral("warning")).last(), NoDivisionText());
        f.press(w, "chooseTt");
        f.press(w, "choosePod");
        w->findChild<QDateEdit*>(QStringLiteral("dat"))->setDate(QDate(2023, 3, 5));
        f.press(w, "add");
        QCOMPARE(askedFor, QStringLiteral("ИВАНОВ ИВАН ПЕТРОВИЧ|Магазин 1/Касса"));
        answer = 5.5;
        w->findChild<QDateEdit*>(QStringLiteral("dat"))->setDate(QDate(2023, 3, 6));
        f.press(w, "add");
        // The list follows the chosen date: after two entries it shows the one row of 6 March with
        // a total of 5.5, while both rows are in the table.
        QCOMPARE(w->model()->rowCount(), 1);
        QCOMPARE(Field(w, "total")->text(), QStringLiteral("5,5"));
        // The list counts from zero, so index 2 is March, the month both entries belong to.
        w->findChild<QComboBox*>(QStringLiteral("month"))->setCurrentIndex(2);
        Field(w, "year")->setText(QStringLiteral("2023"));
        w->findChild<QCheckBox*>(QStringLiteral("carry"))->setChecked(true);
        f.press(w, "report");
        f.press(w, "exit");
    });
    f.press(f.nach, "orders");
    QVERIFY(f.ui.scriptDone());
    QCOMPARE(f.num(QStringLiteral("select count(*) from daysdeln")), 2.0);
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel")), 1.0); // made by the carry
    // The carry adds the two days together: 7 + 5.5 = 12.5.
    QCOMPARE(f.num(QStringLiteral("select sdelk from tabel")), 12.5);
    QCOMPARE(f.num(QStringLiteral("select sdeln from tabel")), 0.0); // no rate yet
    QCOMPARE(f.ui.opened.size(), 1);                                 // the summary workbook
    QVERIFY(!f.s.inTransaction());
    // the list was reloaded when the window closed
    QCOMPARE(f.nach->model()->rowCount(), 1);
    QVERIFY2(f.ui.texts(QStringLiteral("error")).isEmpty(), qPrintable(f.ui.texts().join(u'|')));

    // a year that is not a whole number stops the summary before anything is written
    f.ui.messages.clear();
    // The window object is reused, so w is still valid here. Its "exit" is pressed after the
    // refused summary to let the press of "orders" return.
    onModal([&](QWidget*) {
        Field(w, "year")->setText(QStringLiteral("20x3"));
        f.press(w, "report");
        f.press(w, "exit");
    });
    f.press(f.nach, "orders");
    QCOMPARE(f.ui.texts(QStringLiteral("error")).size(), 1);
    // Still the one workbook of the first summary, so the refused one opened nothing.
    QCOMPARE(f.ui.opened.size(), 1);
}

// Keys typed into whatever has the focus in the calculator, as a person
// types them.
void TypeInto(QWidget* dialog, const QString& keys)
{
    for (const QChar c : keys) {
        QWidget* to = QApplication::focusWidget();
        if (!to || to->window() != dialog) to = dialog;
        QTest::sendKeyEvent(QTest::Press, to, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, to, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The counterpart of TypeInto for keys known by their code and not by a character, such as Return,
// Enter and Escape, with the same choice of receiver.
void KeyInto(QWidget* dialog, Qt::Key key)
{
    QWidget* to = QApplication::focusWidget();
    QTest::keyClick(to && to->window() == dialog ? to : dialog, key);
}

QString Shown(QWidget* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("display"))->text();
}

void TestAccrualsWindows::calculatorFromThePageAndTheCard()
{
    Fixture f;
    QVERIFY(f.ok);
    // The row is made directly, without the card, and given a total that agrees with its one
    // amount. Saving the card unchanged later must then leave all the compared fields as they are.
    const double id = payroll::AddAccrual(f.s, f.a, f.pod1, 3, 2023).id;
    f.s.exec(QStringLiteral("update tabel set procee = 10, plus = 10 where id = ?"), {id});
    f.s.PCommit();
    // The row was added behind the page, so the list is reloaded. The later press of "edit" needs
    // it there.
    f.nach->ZaprosNach(id);
    // Takes the row's amounts as text for comparing before and after. The rollback ends the
    // reading transaction, so the later inTransaction check does not trip over this helper.
    const auto tabelRow = [&] {
        db::Query q = f.s.exec(QStringLiteral("select procee, boln, otpusk, sdelt, sdelk, sdeln, plus from tabel where id = ?"), {id});
        QStringList values;
        while (q.next())
            for (int c = 0; c < 7; ++c) values << QString::number(db::Num(q.value(c)));
        f.s.Rollback();
        return values;
    };
    const auto before = tabelRow();

    // from the page: a modal calculator of its own title, worked by keys
    bool opened = false;
    onModal([&](QWidget* w) {
        opened = true;
        QVERIFY(qobject_cast<common::CalculatorDialog*>(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Кадькулятор"));
        QVERIFY(w->isModal());
        TypeInto(w, QStringLiteral("1500+250*2"));
        KeyInto(w, Qt::Key_Return);
        // Operations are applied in the order typed, without precedence: 1500 + 250 = 1750, then
        // 1750 * 2 = 3500. With precedence the display would read 2000.
        QCOMPARE(Shown(w), QStringLiteral("3500"));
        // Continues from the 3500 on the display, so this divides the previous result by zero.
        TypeInto(w, QStringLiteral("/0"));
        KeyInto(w, Qt::Key_Enter);
        QCOMPARE(Shown(w), common::Calculator::divisionByZeroText());
        QVERIFY(w->isVisible()); // the error is shown, nothing breaks
        // A digit typed after the error starts a new number, so the display reads 7 when Escape
        // closes the window.
        TypeInto(w, QStringLiteral("7"));
        KeyInto(w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    });
    f.press(f.nach, "calc");
    QVERIFY(opened);
    QCOMPARE(f.nach->calculator()->calculator().display(), QStringLiteral("7"));

    // from the card, on top of it; the card's fields and the row stay as they were
    opened = false;
    onModal([&](QWidget* w) {
        auto* card = qobject_cast<kartnac*>(w);
        QVERIFY(card);
        const QString procee = Field(card, "procee")->text(), plus = Field(card, "plus")->text();
        // Armed from inside the card's own event loop and before its "calc" is pressed, so the
        // next active modal window is the calculator on top of the card.
        onModal([&](QWidget* calc) {
            opened = true;
            QCOMPARE(calc, static_cast<QWidget*>(card->calculator()));
            QCOMPARE(calc->windowTitle(), QStringLiteral("Кадькулятор"));
            // The percentage is taken of the left operand: 10% of 200 is 20, which gives 220. Here
            // "=" arrives as a character, where the page's run used Return.
            TypeInto(calc, QStringLiteral("200+10%="));
            QCOMPARE(Shown(calc), QStringLiteral("220"));
            KeyInto(calc, Qt::Key_Escape);
        });
        f.press(card, "calc");
        QVERIFY(card->isVisible());
        QCOMPARE(Field(card, "procee")->text(), procee);
        QCOMPARE(Field(card, "plus")->text(), plus);
        f.button(card, "ok")->click();
    });
    f.press(f.nach, "edit");
    QVERIFY(opened);
    // The card was closed with "ok" and so was saved. Equal rows show that nothing from the
    // calculator leaked into its fields.
    QCOMPARE(tabelRow(), before);
    QVERIFY(!f.s.inTransaction());
    QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join(u'|')));

    // the card and the page each keep their own calculator's display
    QCOMPARE(f.nach->card()->calculator()->calculator().display(), QStringLiteral("220"));
    QCOMPARE(f.nach->calculator()->calculator().display(), QStringLiteral("7"));
    // every level gets it: it writes nothing
    for (int level : {4, 5}) {
        Fixture r(level);
        QVERIFY(r.ok);
        QVERIFY(!r.button(r.nach, "calc")->isHidden());
    }
}

void TestAccrualsWindows::stajOnRedrawsTheSeniorityColumn()
{
    Fixture f;
    QVERIFY(f.ok);
    // Seniority counts from 15 March 2010, so the two dates tried below fall on either side of a
    // full ten years.
    f.s.exec(QStringLiteral("update kart set datstaj = '2010-03-15' where id = ?"), {f.a});
    const double id = payroll::AddAccrual(f.s, f.a, f.pod1, 3, 2023).id;
    f.s.PCommit();
    f.nach->ZaprosNach(id);
    NachModel* m = f.nach->model();
    QCOMPARE(m->rowCount(), 1);
    auto* date = f.nach->findChild<QDateEdit*>(QStringLiteral("stajOn"));
    QVERIFY(date);
    QCOMPARE(date->date(), QDate::currentDate()); // today on showing

    // a row another workstation adds meanwhile: the list is not asked again
    // for a new date, only the column is redrawn
    const double b = f.s.GenId(QStringLiteral("kart"));
    f.s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2) values (?, 'Петров', 'Пётр', 'Ильич', 'ПЕТРОВ ПЁТР ИЛЬИЧ')"), {b});
    payroll::AddAccrual(f.s, b, f.pod1, 3, 2023);
    f.s.PCommit();

    // Counts the redraws. Arguments 0 and 1 of the signal are the first and last cell changed, and
    // both must lie in the seniority column.
    QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
    date->setFocus();
    date->setDate(QDate(2020, 3, 14));
    // 14 March 2020 is one day short of ten years from 15 March 2010, so the last month is not
    // complete: 9 years and 11 months. One day later the text turns to 10 years and 0 months.
    QCOMPARE(m->data(m->index(0, NachModel::ColStaj), Qt::DisplayRole).toString(), QStringLiteral("9 лет, 11 мес"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().column(), int(NachModel::ColStaj));
    QCOMPARE(changed.at(0).at(1).toModelIndex().column(), int(NachModel::ColStaj));
    QCOMPARE(m->rowCount(), 1);
    date->setDate(QDate(2020, 3, 15));
    QCOMPARE(m->data(m->index(0, NachModel::ColStaj), Qt::DisplayRole).toString(), QStringLiteral("10 лет, 0 мес"));
    QCOMPARE(changed.size(), 2);

    // "Применить" keeps the chosen date and brings the other row
    f.press(f.nach, "apply");
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(date->date(), QDate(2020, 3, 15));
    // With two rows in the list the first employee need not be in row 0, so the row is found by
    // its id.
    const int row = m->findRow(QStringLiteral("id"), id);
    QCOMPARE(m->data(m->index(row, NachModel::ColStaj), Qt::DisplayRole).toString(), QStringLiteral("10 лет, 0 мес"));
    // showing the page again puts today back
    f.nach->resetOnShow();
    QCOMPARE(date->date(), QDate::currentDate());
    QCOMPARE(m->stajOn(), QDate::currentDate());
}

void TestAccrualsWindows::exitLeavesTheProgram()
{
    Fixture f;
    QVERIFY(f.ok);
    // a login on record, whose end the closing main window writes
    const double login = f.s.GenId(QStringLiteral("obuser"));
    // Closing the window can write the end of a login only for one that was started, so the record
    // is made here and its id is put into the shared login state.
    login::RecordLoginStart(f.s, login, 0);
    login::state().loginId = login;
    QVERIFY(f.s.scalar(QStringLiteral("select timeend from obuser where id = ?"), {login}).isNull());
    // the page's own "Выход": one on the page, with its hint
    QPushButton* exit = nullptr;
    // Goes through all the buttons below the page and accepts one visible match. A second one
    // fails the test, so a shared and a page button cannot both be shown.
    for (QPushButton* b : f.main->page(mainwin::PageAccruals)->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Выход") && b->isVisibleTo(f.main->page(mainwin::PageAccruals))) {
            QVERIFY2(!exit, "one Выход on the page");
            exit = b;
        }
    QVERIFY(exit);
    // and the month and year once, the page's own, which can be changed
    QWidget* page = f.main->page(mainwin::PageAccruals);
    QList<QWidget*> lists;
    // The inputs are found through their labels: the buddy of a visible "Месяц" or "Год" label.
    // Finding two in total rules out a second pair on the same page.
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->isVisibleTo(page) && (l->text() == QStringLiteral("Месяц") || l->text() == QStringLiteral("Год"))) lists << l->buddy();
    QCOMPARE(lists.size(), 2);
    for (QWidget* c : lists) QVERIFY(qobject_cast<QComboBox*>(c) && c->isEnabled() && f.nach->isAncestorOf(c));
    QCOMPARE(exit->toolTip(), QStringLiteral("Выход из программы"));
    QCOMPARE(exit->accessibleName(), QStringLiteral("Выход"));
    exit->click();
    // The fixture still owns the window after it closes, so it can be asked whether it is visible.
    QVERIFY(!f.main->isVisible());
    QVERIFY(!f.s.scalar(QStringLiteral("select timeend from obuser where id = ?"), {login}).isNull());
    f.s.Rollback();
}

// The tests need widgets, hence the main function that creates a QApplication. The class is
// declared in a .cpp file, so its generated .moc has to be included here as well.
QTEST_MAIN(TestAccrualsWindows)
#include "test_accruals_windows.moc"

void TestAccrualsWindows::bigPieceWorkInTheCard()
{
    Fixture f;
    QVERIFY(f.ok);
    f.nach->chooseEmployee = [&] { return std::optional<double>(f.a); };
    f.nach->chooseDivision = [&](double, double) { return std::optional<Place>(Place{f.pod1, QStringLiteral("Магазин 1/Касса")}); };
    // The card is driven to cancellation, so the press of "add" below comes back even though the
    // amounts cannot be totalled.
    onModal([&](QWidget* w) {
        auto* card = qobject_cast<kartnac*>(w);
        QVERIFY(card);
        // a rate and a quantity whose product of kopecks and hundredths passes 64 bits:
        // the card must stay up (a message or an empty total), never take the program down
        typeText(Field(card, "sdelt"), QStringLiteral("1000000000"));
        // In the smallest units the rate is 10^11 and the quantity 10^10. Their product, 10^21, is
        // far above the 9.2 * 10^18 that a signed 64-bit integer can hold.
        typeText(Field(card, "sdelk"), QStringLiteral("100000000"));
        QVERIFY(card->isVisible());
        f.button(card, "cancel")->click();
    });
    f.press(f.nach, "add");
}
