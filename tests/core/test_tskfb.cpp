// The main window's shell: pages, menus, buttons, the reporting period and levels.

#include "core/db/session.h"
#include "core/login/login.h"
#include "core/mainwin/shared.h"
#include "core/ui/grid.h"
#include "core/ui/passw.h"
#include "core/ui/tskfb.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

using namespace testing;
using namespace mainwin;

namespace {
// Logs user1 in through the real login window and runs what follows a login.
bool logIn(tskfb& main, const QString& dbFile)
{
    // The window is shown without an event loop of its own, so the helper reads the result itself
    // and calls afterLogin() by hand. That order matters: afterLogin() runs only once the session
    // is connected.
    passw* w = main.loginWindow();
    w->prepare();
    w->show();
    w->databaseEdit()->setText(dbFile);
    w->findChild<QPushButton*>(QStringLiteral("start"))->click();
    // The result is read right after click(), so the login has to finish inside the button's
    // handler. A refused login returns false and leaves the main window as it was before.
    if (w->result() != QDialog::Accepted) return false;
    main.afterLogin();
    return true;
}

// Reads through the session that also does the saving, so it would see an uncommitted change too.
// A test that wants proof of a commit has to check inTransaction() as well.
int configMonth(db::Session& s)
{
    return s.scalar(QStringLiteral("select mes from config")).toInt();
}
} // namespace

// Slots that need a window build their own folder, session and tskfb, so they can run alone or in
// any order. What they share is the process-wide login state, which init() resets; sharedLists()
// and gridLook() use no database.
class TestTskfb : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row. Without it, the user left
    // by one login would still be in place for the next test.
    void init() { login::state() = login::LoginState(); }
    void pagesInTheirOrder();
    void menusAndButtonsCarryTheirCaptions();
    void afterLoginTheJournalIsActive();
    void periodIsSavedOnceTheTimesheetWasShown();
    void emptyConfigGetsTheDefaultPeriod();
    void badYearIsRefused();
    void levelsTakeAwayTabsAndMenus_data();
    void levelsTakeAwayTabsAndMenus();
    void sharedLists();
    void gridLook();
};

void TestTskfb::pagesInTheirOrder()
{
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    tskfb main(s);
    // Captions are compared exactly, trailing spaces included. "Начисления" stands here twice, as
    // the fourth and sixth entries, so a page can be told apart by its number but not by its
    // caption.
    const QStringList expected = {"Работодатели, филиалы, подразделения", "Сотрудники", "Табель", "Начисления", "Сервис",
                                  "Начисления", "Собеседование", "Карточки Товаров", "Журнал операций ",
                                  "Инвентаризация ", "Настройки", "Отчетность", "Обмен данными"};
    // Pages count from 1 and the list from 0: tab_9 is checked against expected.at(8), "Журнал
    // операций ".
    for (int n = 1; n <= 13; ++n) {
        auto* tab = main.findChild<QToolButton*>(QStringLiteral("tab_%1").arg(n));
        QVERIFY(tab);
        QCOMPARE(tab->text(), expected.at(n - 1));
        QVERIFY(main.page(n));
        // every page can leave the program
        QVERIFY2(main.page(n)->findChild<QPushButton*>(QStringLiteral("exit_%1").arg(n)), qPrintable(expected.at(n - 1)));
    }
    // Hiding a tab takes away only the button. The page itself stays in place, which is why
    // findChild() found tab_1 in the loop above.
    QVERIFY(!main.isTabVisible(PageOrg));
    // a page without a tab can still be shown by its number
    main.showPage(PageOrg);
    // The cast gives both sides of QCOMPARE the same type, which the macro requires.
    QCOMPARE(main.currentPage(), int(PageOrg));
    // pressing a tab shows its page
    main.findChild<QToolButton*>(QStringLiteral("tab_12"))->click();
    QCOMPARE(main.currentPage(), int(PageReports));
}

void TestTskfb::menusAndButtonsCarryTheirCaptions()
{
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    tskfb main(s);
    QStringList menus;
    for (QAction* a : main.menuBar()->actions()) menus << a->text();
    // The whole list is compared, so an added, missing or moved menu fails here, not only a
    // changed caption.
    QCOMPARE(menus, (QStringList{"Файл", "Настройки", "Сервис", "Справка"}));

    // One row serves for actions and buttons alike. The names are plain ASCII object names, while
    // the captions are UTF-8 bytes and have to be read with fromUtf8().
    struct Want {
        const char* name;
        const char* caption;
        bool visible;
    };
    // An entry marked false must still exist under its name: the loop first demands that it is
    // found and only then compares its visibility.
    const Want actions[] = {{"mnuExit", "Выход", true},
                            {"mnuOrg", "Работодатели", false},
                            {"mnuUsers", "Пользователи", true},
                            {"mnuSobstv", "Принадлежность к собственности", true},
                            {"mnuServiceGroups", "Группы услуг", true},
                            {"mnuSinchron", "Синхронизация с ORVEK Заработная плата и Кадры", false},
                            {"mnuBindSklad", "Привязка склада к операции", true},
                            {"repBirthdays", "Отчет по дням рождения", true},
                            {"ctlAll", "Контроль по всему Табелю (без фильтров)", true},
                            {"gRepPrais", "Прайс-лист товаров", true}};
    for (const Want& w : actions) {
        auto* a = main.findChild<QAction*>(QString::fromLatin1(w.name));
        QVERIFY2(a, w.name);
        QCOMPARE(a->text(), QString::fromUtf8(w.caption));
        QCOMPARE(a->isVisible(), w.visible);
    }
    const Want buttons[] = {{"btnOrgEdit", "Настройки организации", true},
                            {"btnEmployees", "Справочник Сотрудники ", true},
                            {"btnPriceTags", "Ценники", false},
                            {"btnRepReturns", "Отчет по возвратам", true},
                            {"btnPrais", "Прайс-лист товаров", true},
                            {"btnImportAtol", "Импорт товаров из АТОЛ ", true},
                            {"btnGoodsReports", "Отчеты", false},
                            {"btnTimesheetControl", "Контроль", true}};
    for (const Want& w : buttons) {
        auto* b = main.findChild<QPushButton*>(QString::fromLatin1(w.name));
        QVERIFY2(b, w.name);
        QCOMPARE(b->text(), QString::fromUtf8(w.caption));
        // The accessible name is the caption without its outer spaces: "Справочник Сотрудники " on
        // the button becomes "Справочник Сотрудники" for a screen reader.
        QCOMPARE(b->accessibleName(), QString::fromUtf8(w.caption).trimmed());
        // The main window is not shown yet, so isVisible() would be false for every button.
        // isHidden() tells only whether the button itself was hidden.
        QCOMPARE(!b->isHidden(), w.visible);
    }
    QCOMPARE(main.findChild<QPushButton*>(QStringLiteral("btnPriceTags"))->toolTip(),
             QStringLiteral("Печать ценников на товары/услуги"));
    QCOMPARE(main.findChild<QPushButton*>(QStringLiteral("exit_11"))->toolTip(), QStringLiteral("Выход из программы"));
    // the pop-up opens at the button's lower right corner
    main.show();
    // The button's page has to be in front before the click, or the button would have no place on
    // the screen to measure the pop-up against.
    main.showPage(PageEmployees);
    auto* b = main.findChild<QPushButton*>(QStringLiteral("btnEmployeeReports"));
    auto* menu = main.findChild<QMenu*>(QStringLiteral("popupEmployeeReports"));
    QVERIFY(b && menu);
    QCOMPARE(menu->actions().size(), 12);
    b->click();
    // Polls while events are processed, so the check holds whether the menu appears during the
    // click or shortly after it.
    QTRY_VERIFY(menu->isVisible());
    // bottomRight() is the last pixel inside the button: for a button 100 by 30 it is (99, 29),
    // which is then mapped to the screen.
    QCOMPARE(menu->pos(), b->mapToGlobal(b->rect().bottomRight()));
    menu->close();
}

void TestTskfb::afterLoginTheJournalIsActive()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    tskfb main(s);
    QVERIFY(logIn(main, wd.dbFile()));
    QCOMPARE(main.currentPage(), int(PageJournal));
    QVERIFY(main.findChild<QToolButton*>(QStringLiteral("tab_9"))->isChecked());
    for (int n : {int(PageOrg), int(PageEmployees), int(PageTimesheet), int(PageAccrualsEmpty), int(PageServiceEmpty),
                  int(PageAccruals), int(PageInterviews)})
        QVERIFY2(!main.isTabVisible(n), qPrintable(PageCaption(n)));
    for (int n : {int(PageGoodsCards), int(PageJournal), int(PageInventory), int(PageSettings), int(PageReports),
                  int(PageExchange)})
        QVERIFY2(main.isTabVisible(n), qPrintable(PageCaption(n)));
    // The list counts months from 0 and the config table from 1, so index 0 is the stored month 1.
    QCOMPARE(main.monthList()->currentIndex(), 0);
    QCOMPARE(main.yearList()->currentText(), QStringLiteral("2019"));
    QCOMPARE(main.orgDefaults().salePayKind, 1946.0);
}

void TestTskfb::periodIsSavedOnceTheTimesheetWasShown()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    tskfb main(s);
    QVERIFY(logIn(main, wd.dbFile()));
    // before the timesheet was shown, changing the lists does not save
    main.monthList()->setCurrentIndex(5);
    // Index 5 would have been stored as month 6; the 1 shows that config still holds its first
    // value.
    QCOMPARE(configMonth(s), 1);
    // Showing this page is what turns saving on; from here each change of the lists goes to the
    // database.
    main.showPage(PageTimesheet);
    main.monthList()->setCurrentIndex(2); // "март"
    QCOMPARE(main.monthList()->currentText(), QStringLiteral("март"));
    QVERIFY(!s.inTransaction()); // stored at once, committed
    QCOMPARE(configMonth(s), 3);
    main.yearList()->setCurrentText(QStringLiteral("2023"));
    QCOMPARE(s.scalar(QStringLiteral("select god from config")).toInt(), 2023);
    // The accruals page has a month list of its own, which has to follow the one on the timesheet.
    QCOMPARE(main.findChild<QComboBox*>(QStringLiteral("accrualsMonth"))->currentIndex(), 2);
    // a second login reads what was stored
    tskfb again(s);
    // The second window works on the session that is already open, so it needs no login window.
    // Clearing the state makes afterLogin() start as it would in a fresh program.
    login::state() = login::LoginState();
    again.afterLogin();
    QCOMPARE(again.monthList()->currentIndex(), 2);
    QCOMPARE(again.yearList()->currentText(), QStringLiteral("2023"));
    QVERIFY(ui.texts().isEmpty() || !ui.texts(QStringLiteral("warning")).contains(QStringLiteral("Ошибка сервера")));
}

void TestTskfb::emptyConfigGetsTheDefaultPeriod()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok);
    // The deletion is committed first, so LoadPeriod() meets a table with no row at all.
    s.exec(QStringLiteral("delete from config"));
    s.PCommit();
    const Period p = LoadPeriod(s);
    QCOMPARE(p.month, 1);
    QCOMPARE(p.year, 2019);
    // LoadPeriod() does more than return the default: it also writes it, and exactly one such row
    // must result.
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from config where mes = 1 and god = 2019")).toInt(), 1);
    QVERIFY(SavePeriod(s, {12, 2024}));
    QCOMPARE(LoadPeriod(s).month, 12);
    s.close();
    QVERIFY(!SavePeriod(s, {1, 2020})); // no connection: reported, not thrown
}

void TestTskfb::badYearIsRefused()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    tskfb main(s);
    QVERIFY(logIn(main, wd.dbFile()));
    // Saving starts only after the timesheet was shown. Without this step the year would stay 2019
    // in any case and the last check would prove nothing.
    main.showPage(PageTimesheet);
    // Drops whatever the login reported, so the single error counted below belongs to the year.
    ui.clear();
    main.yearList()->setCurrentText(QStringLiteral("20x4"));
    QCOMPARE(ui.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(ui.texts(QStringLiteral("error")).first().contains(QStringLiteral("20x4")));
    QCOMPARE(s.scalar(QStringLiteral("select god from config")).toInt(), 2019);
}

void TestTskfb::levelsTakeAwayTabsAndMenus_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("settingsMenu");
    QTest::addColumn<bool>("serviceItem");
    // Only the six pages that the test loops over are compared; a page missing from this list is
    // expected to keep its tab.
    QTest::addColumn<QList<int>>("hidden");
    QTest::newRow("developer") << 0 << true << true << QList<int>{};
    QTest::newRow("administrator") << 1 << true << false << QList<int>{};
    QTest::newRow("accountant") << 2 << false << false << QList<int>{PageInterviews};
    QTest::newRow("personnel") << 3 << false << false
                               << QList<int>{PageAccruals, PageGoodsCards, PageJournal, PageInventory};
    QTest::newRow("read-only") << 4 << false << false << QList<int>{};
    QTest::newRow("read-only, no accruals") << 5 << false << false << QList<int>{PageAccruals};
}

void TestTskfb::levelsTakeAwayTabsAndMenus()
{
    QFETCH(int, level);
    QFETCH(bool, settingsMenu);
    QFETCH(bool, serviceItem);
    QFETCH(QList<int>, hidden);
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    tskfb main(s);
    main.applyLevel(level);
    QCOMPARE(main.findChild<QMenu*>(QStringLiteral("menuSettings"))->menuAction()->isEnabled(), settingsMenu);
    // The service window counts as open only if the menu is enabled and the level's rules allow
    // it. The administrator row expects false, though the settings menu stays enabled there.
    const bool serviceOpen = main.findChild<QMenu*>(QStringLiteral("menuService"))->menuAction()->isEnabled()
                             && RulesForLevel(level).serviceWindow;
    QCOMPARE(serviceOpen, serviceItem);
    for (int n : {int(PageGoodsCards), int(PageJournal), int(PageInventory), int(PageReports), int(PageInterviews),
                  int(PageAccruals)})
        QCOMPARE(main.isTabVisible(n), !hidden.contains(n));
    QCOMPARE(RulesForLevel(level).readOnly, level == 4 || level == 5);
    QVERIFY(main.isTabVisible(PageReports)); // every level keeps the reports
}

void TestTskfb::sharedLists()
{
    QCOMPARE(OperationName(1), QStringLiteral("Поступление"));
    QCOMPARE(OperationName(4), QStringLiteral("Продажа"));
    // A number without a name gives a placeholder, not an empty string.
    QCOMPARE(OperationName(6), QStringLiteral("??"));
    // Windows colour numbers are blue-green-red
    QCOMPARE(FromWinColor(0x0000FF), QColor(255, 0, 0));
    // Read from the high byte down: FA is blue 250, EA is green 234, A0 is red 160. ToWinColor()
    // below makes the same trip backwards.
    QCOMPARE(FromWinColor(0xFAEAA0), QColor(160, 234, 250));
    QCOMPARE(ToWinColor(colors::focus()), quint32(0xFAEAA0));
}

void TestTskfb::gridLook()
{
    QStandardItemModel model(2, 2);
    model.setData(model.index(0, 0), QStringLiteral("Товар"));
    model.setData(model.index(0, 0), QStringLiteral("второй ряд"), grid::SecondLineRole);
    model.setData(model.index(0, 1), QStringLiteral("1 234,50"));
    model.setData(model.index(0, 1), int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    model.setData(model.index(1, 0), colors::pink(), Qt::BackgroundRole);
    grid::GridView view({colors::gridBackground(), true, true});
    view.setModel(&model);
    view.resize(300, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // visualRect() answers in viewport coordinates, so the picture is taken of the viewport and
    // not of the whole view. Cell positions then serve as pixel positions, provided the device
    // pixel ratio is 1.
    const QImage img = view.viewport()->grab().toImage();
    const QRect cell = view.visualRect(model.index(0, 0));
    const QRect pinkCell = view.visualRect(model.index(1, 0));
    // a two-line row, the black line along the bottom and right of each cell
    QVERIFY(cell.height() >= 2 * QFontMetrics(grid::CellFont()).height());
    // QRect::right() is left + width - 1, the last column of pixels that still belongs to the
    // cell, and bottom() works the same way.
    QCOMPARE(img.pixelColor(cell.right(), cell.center().y()), QColor(Qt::black));
    QCOMPARE(img.pixelColor(cell.center().x(), cell.bottom()), QColor(Qt::black));
    // the row colour from the model, the focused cell in light blue
    QCOMPARE(img.pixelColor(pinkCell.left() + 1, pinkCell.bottom() - 2), colors::pink());
    // This cell has no background in the model, so the light blue can come only from the view's
    // own focus drawing. The sample is taken near the corner, clear of the text and the black
    // line.
    view.setCurrentIndex(model.index(0, 1));
    const QImage focused = view.viewport()->grab().toImage();
    const QRect f = view.visualRect(model.index(0, 1));
    QCOMPARE(focused.pixelColor(f.left() + 1, f.bottom() - 2), colors::focus());
    // a grid with no rows shows empty cells under its titles
    model.removeRows(0, 2);
    const QImage empty = view.viewport()->grab().toImage();
    // With no rows left there is no index to ask for a rectangle, so the line is located from the
    // column: one starting at 0 and 100 wide has it at x = 99. Half a row height down lies in the
    // first empty row.
    const int x = view.columnViewportPosition(0) + view.columnWidth(0) - 1;
    QCOMPARE(empty.pixelColor(x, view.rowHeight() / 2), QColor(Qt::black));
}

// Widgets need a full QApplication, which this macro creates before it runs the slots.
QTEST_MAIN(TestTskfb)
#include "test_tskfb.moc"
