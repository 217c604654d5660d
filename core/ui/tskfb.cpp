/*
 * Builds the main window: menus, a wrapping row of tabs over a stack of pages, and the month and
 * year shared by the timesheet and accruals pages. Everything is built before the login, with menu
 * entries and buttons from the tables below disabled until their owners enable them. The first
 * showing queues the login; success loads the period and opens the journal page, failure closes
 * the window. Changes to the period are saved once the timesheet page has been opened, and closing
 * the window records the end of the login.
 */
#include "tskfb.h"

#include "../common/dates.h"
#include "../db/session.h"
#include "../platform/platform.h"
#include "accessible.h"
#include "flowlayout.h"
#include "grid.h"
#include "manual.h"
#include "passw.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace mainwin;

namespace {

// One menu entry or button. The key becomes the Qt object name by which other code finds the
// control, as users::Install() does with "mnuUsers", so a changed key breaks such lookups without
// a compile error. The hint is used for buttons; addItems() does not read it.
struct Item {
    const char* key;
    const char* caption;
    bool hidden = false;
    const char* hint = nullptr;
};

// Main menu "Настройки"; hidden items exist but nothing shows them in this edition.
const Item kSettingsMenu[] = {
    {"mnuOrg", "Работодатели", true},
    {"mnuMatcen", "Материальные ценности", true},
    {"mnuKodPerenos", "Коды переноса начисленйи в ORVEK Заработная плата и Кадры", true},
    {"mnuUsers", "Пользователи"},
    {"mnuGroups", "Группы Товаров"},
    {"mnuSklad", "Склады"},
    {"mnuKagent", "Контрагенты"},
    {"mnuOrgEdit", "Настройки организации"},
    {"mnuRazdel", "Разделы Товаров"},
    {"mnuSobstv", "Принадлежность к собственности"},
    {"mnuGoods", "Справочник Товаров"},
    {"mnuEmployees", "Справочник Сотрудники"},
    {"mnuOplata", "Виды оплаты"},
    {"mnuServices", "Справочник Услуг"},
    {"mnuServiceGroups", "Группы услуг"},
};

// The entry "mnuService" and the menu "menuService" that holds it differ by one letter in the code
// but are separate objects; applyLevel() looks up both.
const Item kServiceMenu[] = {
    {"mnuService", "Сервис"},
    {"mnuSinchron", "Синхронизация с ORVEK Заработная плата и Кадры", true},
    {"mnuSverka", "Сверка карточек Сотрудников (синхронизация с ORVEK ЗПиК) ", true},
    {"mnuBindSklad", "Привязка склада к операции"},
};

const Item kEmployeeReports[] = {
    {"repDeti", "Дети"},
    {"repMedBooks", "Медицинские книжки"},
    {"repPatent", "Патент контроль оплаты"},
    {"repPatent2", "Патент таблица"},
    {"repMedPolicies", "Медицинские полисы"},
    {"repUvol", "Уволенные статистика"},
    {"repOtpusk", "Отпуска"},
    {"repOtp2", "Список отпусков"},
    {"repKadr", "Кадровые отчеты"},
    {"repHistTarif", "Журнал изменения тарифов"},
    {"repPrikaz", "Приказы прием / увольнение"},
    {"repBirthdays", "Отчет по дням рождения"},
};

const Item kTimesheetControl[] = {
    {"ctlCurrent", "Контроль по текущему запросу Табеля"},
    {"ctlAll", "Контроль по всему Табелю (без фильтров)"},
};

const Item kGoodsReports[] = {
    {"gRepVedom", "Ведомость за период"},
    {"gRepJurnal", "Журнал учета"},
    {"gRepSkladMol", "Отчет в разрезе Склад/МОЛ"},
    {"gRepWriteOff", "Ведомость по списанию"},
    {"gRepSales", "Ведомость по продажам"},
    {"gRepProdaj", "Отчет по продажам"},
    {"gRepPrais", "Прайс-лист товаров"},
};

const Item kSettingsButtons[] = {
    {"btnOrgEdit", "Настройки организации"},
    {"btnSklad", "Справочник Склады"},
    {"btnRazdel", "Справочник Разделы товаров"},
    {"btnGroups", "Справочник Группы товаров"},
    {"btnEmployees", "Справочник Сотрудники "},
    {"btnKagent", "Справочник Контрагенты"},
    {"btnOplata", "Справочник Виды оплаты"},
    {"btnGoods", "Справочник Товары"},
    {"btnServices", "Справочник Услуги"},
    {"btnServiceGroups", "Справочник Группы услуг"},
    {"btnPriceTags", "Ценники", true, "Печать ценников на товары/услуги"},
};

const Item kReportButtons[] = {
    {"btnVedomOS", "Движение по складу"},
    {"btnJurnalOS", "Остатки на дату"},
    {"btnSkladMol", "Отчет в разрезе Склад/МОЛ"},
    {"btnVedWriteOff", "Ведомость по списанию"},
    {"btnVedSales", "Ведомость по продажам"},
    {"btnRepOprix", "Отчет по неоприходованному товару"},
    {"btnRepProdaj", "Отчет по продажам"},
    {"btnRepReturns", "Отчет по возвратам"},
    {"btnRepProdavec", "Отчет по Продавцам"},
    {"btnRepOplata", "Расчеты с Контрагентами"},
    {"btnRepPost", "Отчет по Поставщикам"},
    {"btnRepPokup", "Отчет по Покупателям"},
    {"btnPrais", "Прайс-лист товаров"},
};

const Item kExchangeButtons[] = {
    {"btnImportExcel", "Импорт товаров из Excel", false, "Импорт товаров из файла Excel"},
    {"btnImportAtol", "Импорт товаров из АТОЛ ", false, "Импорт товаров из файла обмена с кассами АТОЛ"},
    {"btnExportAtol", "Экспорт товаров в АТОЛ ", false, "Выгрузка товаров для обмена с кассами АТОЛ (наименование, штрихкоды, цены)"},
};

// Until the window behind an item exists, the item is there but cannot be chosen.
template <size_t N>
void addItems(QMenu* menu, const Item (&items)[N])
{
    // Hidden entries are added as well, so a lookup by name still finds them. Showing and enabling
    // are separate: an owner that only enables a hidden action leaves it out of sight.
    for (const Item& it : items) {
        QAction* a = menu->addAction(QString::fromUtf8(it.caption));
        a->setObjectName(QString::fromLatin1(it.key));
        a->setVisible(!it.hidden);
        a->setEnabled(false);
    }
}

QPushButton* makeButton(QWidget* parent, const char* key, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(key));
    // Some captions end in a space; the name given to the screen reader goes without it.
    b->setAccessibleName(caption.trimmed());
    if (!hint.isEmpty()) {
        b->setToolTip(hint);
        b->setAccessibleDescription(hint);
    }
    // Qt makes buttons inside a dialog auto-default, which lets Enter press them; this rules it
    // out wherever the button is placed.
    b->setAutoDefault(false);
    return b;
}

// Builds one column from a table whose length is deduced from the array. The final stretch takes
// the spare height, so the buttons stay together at the top.
template <size_t N>
QWidget* buttonColumn(QWidget* page, const Item (&items)[N])
{
    auto* box = new QWidget(page);
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    for (const Item& it : items) {
        QPushButton* b = makeButton(box, it.key, QString::fromUtf8(it.caption),
                                    it.hint ? QString::fromUtf8(it.hint) : QString());
        b->setMinimumWidth(320);
        b->setEnabled(false);
        // Set before the page is on screen, so true here only means "not hidden" and opens
        // nothing. The layout leaves no gap for a hidden button.
        b->setVisible(!it.hidden);
        lay->addWidget(b);
    }
    lay->addStretch(1);
    return box;
}

// The position in the list stands for the month: index 0 is read as month 1 and index 11 as month
// 12. Changing the order of the names would change what gets saved.
QComboBox* monthCombo(QWidget* parent, const QString& name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setAccessibleName(QStringLiteral("Месяц"));
    c->addItems(common::MonthNames());
    return c;
}

QComboBox* yearCombo(QWidget* parent, const QString& name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setAccessibleName(QStringLiteral("Год"));
    // Editable so that a year outside the list still works: setCurrentText("2030") shows 2030
    // here, while a fixed list would ignore a text it does not contain.
    c->setEditable(true);
    for (int y = 2017; y <= 2024; ++y) c->addItem(QString::number(y));
    return c;
}

QLabel* buddyLabel(QWidget* parent, const QString& caption, QWidget* buddy)
{
    auto* l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

tskfb::tskfb(db::Session& session, QWidget* parent) : QMainWindow(parent), session_(session)
{
    setObjectName(QStringLiteral("tskfb"));
    setWindowTitle(QStringLiteral("ORVEK Склад"));
    // before any control exists: Qt keeps the interface a control first got
    ui::InstallAccessibility();

    // Creation: the working folder and an emptied TMP_XLS before anything is shown.
    if (login::workDir().isEmpty()) login::workDir() = QDir::currentPath();
    login::PrepareTmpXls(login::workDir());

    auto* central = new QWidget(this);
    status_ = new QLabel(central);
    status_->setObjectName(QStringLiteral("status"));
    status_->setAccessibleName(QStringLiteral("Состояние"));
    QFont sf = status_->font();
    sf.setBold(true);
    status_->setFont(sf);

    // checkable buttons, so that the tabs wrap on a narrow window; the screen
    // reader is told they are page tabs, not check boxes
    auto* tabBar = new QWidget(central);
    tabBar->setObjectName(QStringLiteral("tabs"));
    ui::MarkPageTabList(tabBar);
    auto* flow = new FlowLayout(tabBar, 2);
    tabGroup_ = new QButtonGroup(this);
    tabGroup_->setExclusive(true);
    pages_ = new QStackedWidget(central);
    // Tab and page are made in the same pass to keep three numberings in step. Page 3, for
    // example, has button id 3, place 2 in tabs_ and index 2 in the stack; the other methods
    // convert with n - 1.
    for (int n = 1; n <= PageCount; ++n) {
        auto* tab = new QToolButton(tabBar);
        ui::MarkPageTab(tab);
        tab->setObjectName(QStringLiteral("tab_%1").arg(n));
        tab->setText(PageCaption(n));
        tab->setAccessibleName(PageCaption(n).trimmed());
        tab->setCheckable(true);
        tab->setAutoRaise(false);
        tab->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tab->setMinimumHeight(26);
        QFont tf = grid::CellFont();
        tf.setPointSize(10);
        tab->setFont(tf);
        tabGroup_->addButton(tab, n);
        flow->addWidget(tab);
        tabs_ << tab;
        auto* pg = new QWidget(pages_);
        pg->setObjectName(QStringLiteral("page_%1").arg(n));
        pg->setAccessibleName(PageCaption(n).trimmed());
        pages_->addWidget(pg);
    }
    // idClicked reports clicks, not setChecked(), so showPage() can mark a tab without being
    // called again by its own change.
    connect(tabGroup_, &QButtonGroup::idClicked, this, &tskfb::showPage);

    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(status_);
    lay->addWidget(tabBar);
    lay->addWidget(pages_, 1);
    setCentralWidget(central);

    // The order counts from here: buildPages() fills pages made in the loop above, and showPage()
    // must know which tabs are hidden to decide whether one gets marked.
    buildMenus();
    buildPages();
    // These pages have no tab in this edition; the rest lose theirs after login.
    for (int n : {int(PageOrg), int(PageAccrualsEmpty), int(PageServiceEmpty)}) setTabVisible(n, false);
    showPage(PageSettings);
    resize(1200, 760);

    passw_ = new passw(session_, this);
    // The login reports back through these three callbacks, which are in place before runLogin()
    // opens it.
    passw_->setStatus = [this](const QString& t) { status_->setText(t); };
    passw_->setMainCaption = [this](const QString& t) { setWindowTitle(t); };
    passw_->applyLevel = [this](int level) { applyLevel(level); };
}

// The object names of the menus are part of the contract: applyLevel() finds "menuSettings" and
// "menuService" by them and silently skips a menu it cannot find.
void tskfb::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("menuFile"));
    QAction* exit = file->addAction(QStringLiteral("Выход"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    // Leaves through close(), as the buttons from addExit() do, so closeEvent() gets to record the
    // end of the login.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* settings = menuBar()->addMenu(QStringLiteral("Настройки"));
    settings->setObjectName(QStringLiteral("menuSettings"));
    addItems(settings, kSettingsMenu);

    QMenu* service = menuBar()->addMenu(QStringLiteral("Сервис"));
    service->setObjectName(QStringLiteral("menuService"));
    addItems(service, kServiceMenu);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Справка"));
    help->setObjectName(QStringLiteral("menuHelp"));
    QAction* manual = help->addAction(QStringLiteral("Инструкция"));
    manual->setObjectName(QStringLiteral("mnuManual"));
    manual->setToolTip(QStringLiteral("Открыть инструкцию в формате PDF"));
    connect(manual, &QAction::triggered, this, [] { ui::OpenManual(); });
}

// The page must already be in the stack, because the name comes from its index: the page at index
// 2 gets "exit_3", and one not in the stack would get "exit_0".
QPushButton* tskfb::addExit(QWidget* pg)
{
    QPushButton* b = makeButton(pg, "exit", QStringLiteral("Выход"), QStringLiteral("Выход из программы"));
    b->setObjectName(QStringLiteral("exit_%1").arg(pages_->indexOf(pg) + 1));
    connect(b, &QPushButton::clicked, this, &QWidget::close);
    return b;
}

// The button does not take over the menu, it only keeps the pointer; the callers make the menu a
// child of the same page so that both live equally long. popup() returns at once, without waiting
// for a choice.
QPushButton* tskfb::popupButton(QWidget* parent, const QString& name, const QString& caption, QMenu* menu)
{
    QPushButton* b = makeButton(parent, "", caption);
    b->setObjectName(name);
    // opened at the button's lower right corner
    connect(b, &QPushButton::clicked, this, [b, menu] { menu->popup(b->mapToGlobal(b->rect().bottomRight())); });
    return b;
}

// Gives pages one of two layouts. Those made by the header helper get a vertical layout that
// setPageContent() can extend; the settings, reports and exchange pages get a grid, which that
// method leaves alone.
void tskfb::buildPages()
{
    // Pages whose content comes with their own windows carry their header row
    // and "Выход"; the rest of each page is filled by its owner.
    auto header = [this](int n) {
        QWidget* pg = page(n);
        auto* v = new QVBoxLayout(pg);
        v->setContentsMargins(2, 2, 2, 2);
        auto* row = new QHBoxLayout;
        row->setObjectName(QStringLiteral("header_%1").arg(n));
        v->addLayout(row);
        v->addStretch(1);
        return row;
    };

    for (int n : {int(PageOrg), int(PageAccrualsEmpty), int(PageServiceEmpty), int(PageInterviews),
                  int(PageJournal), int(PageInventory)}) {
        QHBoxLayout* row = header(n);
        row->addStretch(1);
        row->addWidget(addExit(page(n)));
    }

    { // employees: the reports pop-up
        QHBoxLayout* row = header(PageEmployees);
        auto* menu = new QMenu(page(PageEmployees));
        menu->setObjectName(QStringLiteral("popupEmployeeReports"));
        addItems(menu, kEmployeeReports);
        row->addWidget(popupButton(page(PageEmployees), QStringLiteral("btnEmployeeReports"), QStringLiteral("Отчеты"), menu));
        row->addStretch(1);
        row->addWidget(addExit(page(PageEmployees)));
    }
    { // timesheet: the reporting period and the control pop-up
        QWidget* pg = page(PageTimesheet);
        QHBoxLayout* row = header(PageTimesheet);
        month_ = monthCombo(pg, QStringLiteral("month"));
        year_ = yearCombo(pg, QStringLiteral("year"));
        row->addWidget(buddyLabel(pg, QStringLiteral("Месяц"), month_));
        row->addWidget(month_);
        row->addWidget(buddyLabel(pg, QStringLiteral("Год"), year_));
        row->addWidget(year_);
        auto* menu = new QMenu(pg);
        menu->setObjectName(QStringLiteral("popupTimesheetControl"));
        addItems(menu, kTimesheetControl);
        row->addWidget(popupButton(pg, QStringLiteral("btnTimesheetControl"), QStringLiteral("Контроль"), menu));
        row->addStretch(1);
        row->addWidget(addExit(pg));
    }
    { // accruals: copies of the period lists
        QWidget* pg = page(PageAccruals);
        QHBoxLayout* row = header(PageAccruals);
        accrualsMonth_ = monthCombo(pg, QStringLiteral("accrualsMonth"));
        accrualsYear_ = yearCombo(pg, QStringLiteral("accrualsYear"));
        // These two lists only mirror the timesheet's period. loadPeriod() and periodChanged()
        // fill them, and they are disabled so that nobody picks a period here that would not be
        // saved.
        accrualsMonth_->setEnabled(false);
        accrualsYear_->setEnabled(false);
        row->addWidget(buddyLabel(pg, QStringLiteral("Месяц"), accrualsMonth_));
        row->addWidget(accrualsMonth_);
        row->addWidget(buddyLabel(pg, QStringLiteral("Год"), accrualsYear_));
        row->addWidget(accrualsYear_);
        row->addStretch(1);
        row->addWidget(addExit(pg));
    }
    { // goods cards: the reports pop-up exists but is hidden in this edition
        QWidget* pg = page(PageGoodsCards);
        QHBoxLayout* row = header(PageGoodsCards);
        auto* menu = new QMenu(pg);
        menu->setObjectName(QStringLiteral("popupGoodsReports"));
        addItems(menu, kGoodsReports);
        QPushButton* b = popupButton(pg, QStringLiteral("btnGoodsReports"), QStringLiteral("Отчеты"), menu);
        b->setToolTip(QStringLiteral("Отчет по детям"));
        b->setVisible(false);
        row->addWidget(b);
        row->addStretch(1);
        row->addWidget(addExit(pg));
    }
    // settings, reports and exchange: columns of buttons under the page's title
    auto buttonPage = [this](int n, QWidget* column) {
        QWidget* pg = page(n);
        auto* grid = new QGridLayout(pg);
        auto* title = new QLabel(QStringLiteral("СКЛАД"), pg);
        QFont f = title->font();
        f.setPointSize(f.pointSize() * 2);
        f.setBold(true);
        title->setFont(f);
        grid->addWidget(title, 0, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(column, 1, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(addExit(pg), 0, 1, Qt::AlignRight | Qt::AlignTop);
        // The second column and second row take all the spare space, which pushes the exit button
        // to the right edge and holds the title and buttons at the left.
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(1, 1);
    };
    buttonPage(PageSettings, buttonColumn(page(PageSettings), kSettingsButtons));
    buttonPage(PageReports, buttonColumn(page(PageReports), kReportButtons));
    buttonPage(PageExchange, buttonColumn(page(PageExchange), kExchangeButtons));
}

// Puts a widget below the header row of page n. For a number out of range, or a page without a
// vertical layout, it returns early and the widget keeps its former parent. On a second call the
// last item is the earlier widget and not the stretch, so the new content is added below it.
void tskfb::setPageContent(int n, QWidget* content)
{
    QWidget* pg = page(n);
    auto* v = pg ? qobject_cast<QVBoxLayout*>(pg->layout()) : nullptr;
    if (!v) return;
    // the header row stays; the stretch below it gives way to the content
    if (v->count() > 1 && v->itemAt(v->count() - 1)->spacerItem()) delete v->takeAt(v->count() - 1);
    content->setParent(pg);
    v->addWidget(content, 1);
}

// Page numbers start at 1; anything outside 1..PageCount gives null, which setPageContent() relies
// on.
QWidget* tskfb::page(int n) const
{
    return n >= 1 && n <= PageCount ? pages_->widget(n - 1) : nullptr;
}

void tskfb::showPage(int n)
{
    if (n < 1 || n > PageCount) return;
    pages_->setCurrentIndex(n - 1);
    // a page without a tab is shown all the same; no tab is then marked
    QToolButton* tab = tabs_.at(n - 1);
    // isHidden() and not isVisible(): until the main window is on screen no tab counts as visible,
    // and the constructor already calls this method then.
    if (!tab->isHidden()) {
        tab->setChecked(true);
    } else if (QAbstractButton* checked = tabGroup_->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // for a moment. Otherwise the tab of the page left behind would stay marked.
        tabGroup_->setExclusive(false);
        checked->setChecked(false);
        tabGroup_->setExclusive(true);
    }
    if (n == PageTimesheet) attachPeriodHandlers();
}

int tskfb::currentPage() const
{
    return pages_->currentIndex() + 1;
}

// Affects the tab alone. The page stays in the stack, can still be opened through showPage(), and
// remains on screen if it is the current one.
void tskfb::setTabVisible(int n, bool visible)
{
    if (n < 1 || n > PageCount) return;
    tabs_.at(n - 1)->setVisible(visible);
    tabs_.at(n - 1)->setEnabled(visible);
    // The tabs wrap, so one more or one less can change the number of lines; this asks the outer
    // layout to measure the bar again.
    if (QWidget* bar = tabs_.at(n - 1)->parentWidget()) bar->updateGeometry();
}

bool tskfb::isTabVisible(int n) const
{
    return n >= 1 && n <= PageCount && !tabs_.at(n - 1)->isHidden();
}

// Starts the login at the first showing only. The flag is set before the timer is queued, so
// another show event in between cannot start a second login. The zero delay lets this event finish
// before the modal login opens.
void tskfb::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (loginShown_) return;
    loginShown_ = true;
    QTimer::singleShot(0, this, [this] {
        if (!runLogin()) close();
    });
}

bool tskfb::runLogin()
{
    // prepared once it is on screen, so that its first-run message stands over it
    QTimer::singleShot(0, passw_, &passw::prepare);
    // exec() runs its own event loop, and that loop fires the timer queued above. Queued after
    // this call, prepare() would run only once the login had closed.
    passw_->exec();
    // The outcome is read from the login state, not from the dialog's result: level -1 means that
    // nobody is logged in.
    if (login::state().level == -1) return false;
    afterLogin();
    return true;
}

// Runs after a successful login of any level, so these four tabs go for everybody, on top of what
// applyLevel() hides. The period is loaded here because the pages behind the hidden tabs still
// hold its lists.
void tskfb::afterLogin()
{
    loadPeriod();
    for (int n : {int(PageEmployees), int(PageTimesheet), int(PageAccruals), int(PageInterviews)}) setTabVisible(n, false);
    showPage(PageJournal);
    reloadOrgDefaults();
}

// If the read fails, the assignment does not happen and the earlier defaults stay in use after the
// message.
void tskfb::reloadOrgDefaults()
{
    try {
        // a read: nothing of anybody's to commit
        defaults_ = login::ReadOrgDefaults(session_);
    } catch (const db::Error& e) {
        platform::current().error(e.text);
    }
}

// The two menus are switched both ways, but tabs are only hidden and the service entry only
// disabled. Applying a wider level later in the same window therefore does not bring those back.
void tskfb::applyLevel(int level)
{
    const LevelRules r = RulesForLevel(level);
    if (QMenu* m = findChild<QMenu*>(QStringLiteral("menuSettings"))) m->menuAction()->setEnabled(r.settingsMenu);
    if (QMenu* m = findChild<QMenu*>(QStringLiteral("menuService"))) m->menuAction()->setEnabled(r.serviceMenu);
    // Nothing is enabled in the other case: the entry starts disabled, and a level that permits it
    // does not mean that its window exists.
    if (!r.serviceWindow)
        if (QAction* a = findChild<QAction*>(QStringLiteral("mnuService"))) a->setEnabled(false);
    for (int n : r.hiddenPages) setTabVisible(n, false);
    // Called last, so each hook finds this window's own restrictions already applied.
    for (const auto& hook : onLevel) hook(level);
}

// Reads what the lists show, not what is stored: index 4 with " 2023 " gives month 5, year 2023. A
// text that is not a number gives year 0, so callers have to expect that.
mainwin::Period tskfb::period() const
{
    Period p;
    p.month = month_->currentIndex() + 1;
    p.year = year_->currentText().trimmed().toInt();
    return p;
}

void tskfb::loadPeriod()
{
    try {
        const Period p = LoadPeriod(session_);
        // Year and month are set one after the other, and with the handlers attached each step
        // would save. Going from month 1 of 2021 to a stored month 3 of 2022, the first step would
        // write month 1 of 2022 over the stored value.
        loadingPeriod_ = true;
        year_->setCurrentText(QString::number(p.year));
        month_->setCurrentIndex(p.month - 1);
        accrualsYear_->setCurrentText(QString::number(p.year));
        accrualsMonth_->setCurrentIndex(p.month - 1);
        loadingPeriod_ = false;
    } catch (const db::Error& e) {
        // Cleared on this path too; left set, it would make periodChanged() ignore every later
        // choice.
        loadingPeriod_ = false;
        platform::current().error(e.text);
    }
}

// Called each time the timesheet page is shown, but connects once. A second connection would make
// one change save the period twice.
void tskfb::attachPeriodHandlers()
{
    // Until the timesheet has been shown, filling the lists does not save.
    if (periodHandlers_) return;
    periodHandlers_ = true;
    connect(month_, &QComboBox::currentIndexChanged, this, &tskfb::periodChanged);
    connect(year_, &QComboBox::currentTextChanged, this, &tskfb::periodChanged);
}

void tskfb::periodChanged()
{
    // Changes made by loadPeriod() itself, and any made without an open database, are not to be
    // saved.
    if (loadingPeriod_ || !session_.isOpen()) return;
    const QString yearText = year_->currentText().trimmed();
    bool ok = false;
    const int y = yearText.toInt(&ok);
    if (!ok) {
        platform::current().error(QStringLiteral("'") + yearText + QStringLiteral("' не является целым числом"));
        return;
    }
    Period p;
    p.month = month_->currentIndex() + 1;
    p.year = y;
    // After a failed save the timesheet lists keep the new choice, while the accruals copies stay
    // at the last period that was saved.
    if (!SavePeriod(session_, p)) {
        platform::current().warning(QStringLiteral("Ошибка сервера"));
        return;
    }
    accrualsMonth_->setCurrentIndex(month_->currentIndex());
    accrualsYear_->setCurrentText(year_->currentText());
}

// Does its closing work once, and only for somebody who logged in while the session is still open.
// Closing after a cancelled login finds level -1 and goes straight to the base class.
void tskfb::closeEvent(QCloseEvent* e)
{
    if (!ended_ && login::state().level != -1 && session_.isOpen()) {
        // Set before the database calls and the possible warning, so that a further close event
        // cannot record the end again.
        ended_ = true;
        // A level-0 login stores the period once more on leaving, even if the timesheet was not
        // opened and no handler was attached. A year that is not a number is skipped without a
        // message, and the window still closes.
        if (login::state().level == 0) {
            const QString yearText = year_->currentText().trimmed();
            bool ok = false;
            const int y = yearText.toInt(&ok);
            if (ok && !SavePeriod(session_, {month_->currentIndex() + 1, y}))
                platform::current().warning(QStringLiteral("Ошибка сервера"));
        }
        login::RecordLoginEnd(session_, login::state().loginId);
    }
    QMainWindow::closeEvent(e);
}
