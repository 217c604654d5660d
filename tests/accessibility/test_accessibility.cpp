// What a screen reader gets through Qt's accessibility interfaces: the main
// window's page tabs, the journal's type buttons, and the names of the fields
// of the batch card, the receipt and the warehouse directory.

#include "core/common/calculatordialog.h"
#include "core/common/dates.h"
#include "core/login/login.h"
#include "dbwarden/UprSluzhb.h"
#include "tests/dbwarden/fake_system.h"
#include "core/mainwin/shared.h"
#include "core/ui/grid.h"
#include "core/ui/eduser.h"
#include "core/ui/puser.h"
#include "core/ui/tskfb.h"
#include "core/service/ui/FileSaveLoad.h"
#include "core/service/ui/service.h"
#include "tests/operations/op_fixture.h"
#include "warehouse/catalogue/gruppa.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/install.h"
#include "warehouse/operations/obrt_edit.h"
#include "warehouse/operations/oper_postupl.h"
#include "warehouse/sales/VybProdaja.h"
#include "warehouse/sales/install.h"
#include "warehouse/sales/oper_prodaj.h"
#include "reporting/stock/JurnalOS.h"
#include "reporting/stock/RepOprix.h"
#include "reporting/stock/VedVyb.h"
#include "reporting/stock/VedomOS.h"
#include "reporting/stock/install.h"
#include "reporting/stock/inv_sklad_mol.h"
#include "warehouse/operations/oper.h"
#include "warehouse/inventory/windows.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"
#include "exchange/ui/Atol_export.h"
#include "exchange/ui/dir_atol.h"
#include "exchange/ui/import_xls.h"
#include "exchange/ui/import_xls_conf.h"
#include "personnel/employees/employees.h"
#include "personnel/ui/deti.h"
#include "personnel/ui/kart.h"
#include "personnel/ui/medkn.h"
#include "personnel/ui/pasport.h"
#include "personnel/ui/strana.h"
#include "personnel/ui/filter_kandid.h"
#include "personnel/ui/kandidat.h"
#include "personnel/ui/kandidat_tab.h"
#include "personnel/ui/matcen.h"
#include "personnel/ui/kladr_vvod.h"
#include "personnel/ui/org1.h"
#include "personnel/ui/patent.h"
#include "personnel/ui/reports/PatentRep.h"
#include "personnel/ui/reports/RepPat2.h"
#include "personnel/ui/reports/deti_report.h"
#include "personnel/ui/reports/medkn_Rep.h"
#include "personnel/ui/dog.h"
#include "personnel/ui/otpusk.h"
#include "personnel/ui/reports/RepOtp2.h"
#include "personnel/ui/reports/RepOtpusk.h"
#include "personnel/ui/reports/RepUvol.h"
#include "personnel/ui/reports/hist_tarif.h"
#include "personnel/ui/reports/rep_prikaz.h"
#include "personnel/ui/spr_edit2.h"
#include "personnel/candidates/candidates.h"
#include "personnel/matcen/matcen.h"
#include "personnel/patents/patents.h"
#include "personnel/contracts/contracts.h"
#include "personnel/vacations/vacations.h"
#include "personnel/ui/vyborPod.h"
#include "personnel/ui/reports/kadr.h"
#include "personnel/ui/reports/vvodperiod.h"
#include "personnel/ui/reports/vyborka.h"
#include "payroll/timesheet/timesheet.h"
#include "payroll/orders/orders.h"
#include "payroll/ui/NachTab.h"
#include "payroll/ui/TabelTab.h"
#include "payroll/ui/VvodDaySdeln.h"
#include "payroll/ui/kartnac.h"
#include "payroll/ui/kodperenos.h"
#include "payroll/ui/sinchron.h"
#include "payroll/ui/provTabelNew.h"
#include "payroll/ui/tabel.h"
#include "maintenance/netupd/netupd.h"
#include "maintenance/update.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QCheckBox>
#include <QAbstractSpinBox>
#include <map>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace testing;

namespace {

// Qt owns and caches the interface, so callers must not delete it. It is usable while its object
// lives, and it can be null, which is why several callers check it.
QAccessibleInterface* bus(QObject* o)
{
    return QAccessible::queryAccessibleInterface(o);
}

// Finds the button by object name at any depth, or returns null.
QPushButton* openButton(QWidget* w)
{
    return w->findChild<QPushButton*>(QStringLiteral("open"));
}

// Turns a caption with its shortcut mark into the text a screen reader should say.
QString withoutMnemonic(QString text)
{
    // After a removal the index steps over the character that followed the mark. So one ampersand
    // disappears, while of a doubled one the second stays, as Qt shows it: "A&&B" becomes "A&B".
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('&')) text.remove(i, 1);
    return text.trimmed();
}

// The program's windows on the operations shop, the journal on receipts.
struct Program {
    // Held by reference, so the shop must be declared before the Program and outlive it.
    OpShop& f;
    tskfb main;
    warehouse::Pages pages;
    operations::Installed ops;
    sales::Installed sales;
    reporting::stock::Windows reports;
    // The order of the calls follows their arguments: the pages come first, the operations windows
    // need the pages, and the sales windows need both. The journal is told last to reset on its
    // next showing.
    explicit Program(OpShop& shop) : f(shop), main(shop.s)
    {
        pages = warehouse::InstallPages(main, f.s);
        ops = operations::Install(main, f.s, pages);
        sales = sales::Install(main, f.s, pages, ops);
        reports = reporting::stock::Install(main, f.s, pages);
        pages.journal->resetOnShow();
    }
};

// The order matters: the fields test applies its stricter check of grid names and buttons to
// Candidate and every value after it. A new value also needs a data row and a case in the switch,
// where the window pointer starts as null.
enum class Window {
    BatchCard, Receipt, WarehouseDirectory, Sale, SoldLines, Movement, Balances, SkladMol, Monthly, Unreceived,
    WriteOff, Transfer, Inventory, Users, UserCard, GoodsImport, ImportParameters, AtolExport, AtolSettings,
    EmployeeCard, Passport, Child, MedicalBook, MedicalPolicy, Country,
    Employers, Employer, DivisionPicker, BranchPicker, Address, AddressPicker,
    Service, Files, Candidate, CandidateDirectory, CandidateValue,
    CandidateFilter, Patent, PatentPayment, MaterialValues, MaterialValueName, MaterialValuePicker, MaterialValueIssue,
    Contract, TariffHistory, ContractList, Vacations, VacationPeriod, PayrollFolder, PayrollCodes,
    EmployeeExport, ExportColumns, Birthdays,
    Dismissed, VacationBalances, VacationList, TariffJournal, Orders,
    ChildrenReport, MedicalReport, PatentControlReport, PatentTableReport
};

} // namespace

// Lets the enum travel through the test's data table, which stores values as QVariant. The macro
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Window)

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row. The login state is global, so tests that need a level set it
    // themselves afterwards.
    void init() { login::state() = login::LoginState(); }
    void pageTabsAreTabs();
    void journalTypesSwitchByTheirActions_data();
    void journalTypesSwitchByTheirActions();
    void fieldsAreNamedByTheirCaptions_data();
    void fieldsAreNamedByTheirCaptions();
    void serverControlIsNamed();
    void timesheetIsNamed();
    void accrualsAreNamed();
    void calculatorByKeyboardAndBus();
    void candidatesPageIsNamed();
    void updaterIsNamed();
};

// Shows one page, checks all visible tabs against it, then switches pages through the
// accessibility action and repeats the same check after each switch.
void TestAccessibility::pageTabsAreTabs()
{
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    tskfb main(s);
    main.show();
    main.showPage(mainwin::PageSettings);
    QList<QToolButton*> tabs;
    // Pages are numbered from 1, and the buttons are named after them: tab_1, tab_2 and so on.
    // Hidden tabs are left out.
    for (int n = 1; n <= mainwin::PageCount; ++n)
        if (main.isTabVisible(n)) tabs << main.findChild<QToolButton*>(QStringLiteral("tab_%1").arg(n));
    // With an empty list the loop in check would pass without testing anything.
    QVERIFY(tabs.size() > 3);

    // A failed macro inside the lambda returns from the lambda alone, so each call has to be
    // followed by a look at currentTestFailed.
    auto check = [&](int shown) {
        QCOMPARE(main.currentPage(), shown);
        for (QToolButton* tab : tabs) {
            QAccessibleInterface* i = bus(tab);
            QVERIFY(i);
            const QString what = tab->objectName();
            QVERIFY2(i->role() == QAccessible::PageTab, qPrintable(what));
            // The button's own text may be padded, the spoken name may not.
            QCOMPARE(i->text(QAccessible::Name), tab->text().trimmed());
            // A screen reader announces a tab's place among the others through its parent, so the
            // parent must have the tab list role.
            QVERIFY2(i->parent() && i->parent()->role() == QAccessible::PageTabList, qPrintable(what));
            // Exactly the tab of the shown page may be selected; the comparison catches both a
            // second selected tab and a missing one.
            const bool isShown = tab->objectName() == QStringLiteral("tab_%1").arg(shown);
            QVERIFY2(i->state().selectable, qPrintable(what));
            QVERIFY2(i->state().selected == isShown, qPrintable(what));
            // a tab is chosen, never ticked
            QVERIFY2(!i->state().checkable && !i->state().checked, qPrintable(what));
            QVERIFY2(i->actionInterface(), qPrintable(what));
            // The press action has to be listed, not just work, because a screen reader offers
            // what it finds in this list.
            QVERIFY2(i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
                     qPrintable(what));
        }
    };
    check(mainwin::PageSettings);
    // Stops the test after a failure inside the lambda, so that the steps below do not run on a
    // wrong page.
    if (QTest::currentTestFailed()) return;
    // the screen reader's press switches the page, as a click does
    for (int n : {int(mainwin::PageReports), int(mainwin::PageGoodsCards), int(mainwin::PageJournal)}) {
        auto* tab = main.findChild<QToolButton*>(QStringLiteral("tab_%1").arg(n));
        // Goes through the accessibility interface and sends no mouse event. The check that
        // follows also shows that the previous tab has lost its selection.
        bus(tab)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        check(n);
        if (QTest::currentTestFailed()) return;
    }
}

void TestAccessibility::journalTypesSwitchByTheirActions_data()
{
    // The rows run the same steps once by pressing and once by toggling, since a checkable button
    // offers both.
    QTest::addColumn<QString>("action");
    QTest::newRow("press") << QAccessibleActionInterface::pressAction();
    QTest::newRow("toggle") << QAccessibleActionInterface::toggleAction();
}

// Prepares one sale and one receipt, then walks through the journal's type buttons and compares
// the selector, the look of the buttons and the list after each step.
void TestAccessibility::journalTypesSwitchByTheirActions()
{
    QFETCH(QString, action);
    OpShop f;
    QVERIFY(f.ok);
    Shop shop(f.s);
    // There is one operation of each of two kinds, so every other type must show an empty list.
    const double sale = shop.oper(warehouse::Sale, QDate::currentDate(), 300);
    const double receipt = f.oper();
    // Committed before the windows are built, so the journal has the operations to read.
    f.s.PCommit();
    Program p(f);
    p.main.show();
    p.main.showPage(mainwin::PageJournal);
    warehouse::JournalTab* j = p.pages.journal;
    // The journal opens on receipts, position 0. The first step below therefore is a real change
    // of type.
    QCOMPARE(j->typePosition(), 0);

    // button, selector position, the operation the list then shows (0: none)
    const struct {
        // The object name of the button, used for the lookup and as the failure text.
        const char* button;
        // The position in the journal's selector, which does not follow the order of the steps:
        // the sale button must give 3, the write-off button 1.
        int position;
        // The id of the one operation expected in the list; 0 stands for an empty list.
        double shows;
    } steps[] = {{"typeSale", 3, sale},     {"typeWriteOff", 1, 0}, {"typeTransfer", 2, 0},
                 {"typeReturn", 4, 0},      {"typeReceipt", 0, receipt}, {"typeSale", 3, sale}};
    // All five names are needed at each step, because the buttons that were not chosen must look
    // released.
    const QStringList buttons = {"typeReceipt", "typeSale", "typeWriteOff", "typeTransfer", "typeReturn"};
    for (const auto& step : steps) {
        auto* b = j->findChild<QPushButton*>(QString::fromLatin1(step.button));
        QVERIFY2(b, step.button);
        QAccessibleInterface* i = bus(b);
        QVERIFY(i && i->actionInterface());
        // Checked before the call, because the journal's buttons have to offer the action by name
        // as well as carry it out.
        QVERIFY2(i->actionInterface()->actionNames().contains(action), step.button);
        // Each step picks a type other than the current one, so even the toggle action switches a
        // button on and never off. The sale comes twice, to show that its list returns after the
        // other types.
        i->actionInterface()->doAction(action);
        QCOMPARE(j->typePosition(), step.position);
        // one button looks pressed: the chosen type's
        for (const QString& name : buttons) {
            auto* other = j->findChild<QPushButton*>(name);
            QCOMPARE(other->isChecked(), name == QLatin1String(step.button));
            // The widget's state and the state on the accessibility interface are compared
            // separately, since a screen reader sees the second one.
            QCOMPARE(bus(other)->state().checked, name == QLatin1String(step.button));
        }
        // For the sale step this means one row with the sale's id; for the write-off step no rows,
        // and the current id is not looked at.
        QCOMPARE(j->model()->rowCount(), step.shows != 0 ? 1 : 0);
        if (step.shows != 0) QCOMPARE(j->currentId(), step.shows);
    }
    // Switching types must not bring up a message box; the scripted platform records any that
    // appear.
    QVERIFY(f.ui.messages.isEmpty());
}

// Each row names a window and some captions that must be found in it. The general checks of the
// test cover all its labels and lists, so the captions only need to hold those that must not go
// missing.
void TestAccessibility::fieldsAreNamedByTheirCaptions_data()
{
    QTest::addColumn<Window>("window");
    // captions that follow the data, as the window shows them
    QTest::addColumn<QStringList>("captions");
    // The unit "шт." in the first caption comes from the goods in the batch.
    QTest::newRow("batch card") << Window::BatchCard << QStringList{"Кол-во оприх., шт.", "Наименование Товара"};
    QTest::newRow("receipt") << Window::Receipt << QStringList{"Статус оприход.", "Статус оплаты"};
    QTest::newRow("warehouse directory") << Window::WarehouseDirectory << QStringList{"Фильтр по наименованию"};
    QTest::newRow("sale") << Window::Sale
                          << QStringList{"Покупатель", "Продавец", "Склад операции", "Сумма c НДС", "Статус оплаты", "№"};
    QTest::newRow("sold lines") << Window::SoldLines << QStringList{"Продавец", "ID операции", "Код"};
    QTest::newRow("movement statement") << Window::Movement
                                        << QStringList{"Склад", "Дата с", "Дата по", "Остаток на конец (сумма)"};
    QTest::newRow("balances on a date") << Window::Balances << QStringList{"Дата"};
    QTest::newRow("warehouse and person") << Window::SkladMol
                                          << QStringList{"Наименование", "Код", "Произв.", "МОЛ", "Склад", "Порядок", "Итого сумма:"};
    QTest::newRow("monthly statement") << Window::Monthly << QStringList{"Год"};
    // An empty list still runs the checks on labels, lists and grids; it just demands no
    // particular caption.
    QTest::newRow("unreceived goods") << Window::Unreceived << QStringList{};
    // A write-off takes goods out of one store and a transfer has two, so the same window must
    // show "Склад [+]" for the transfer.
    QTest::newRow("write-off") << Window::WriteOff << QStringList{"Дата операции", "Склад [-]", "Сумма"};
    QTest::newRow("transfer") << Window::Transfer << QStringList{"Склад [-]", "Склад [+]"};
    QTest::newRow("inventory") << Window::Inventory << QStringList{"Склад", "МОЛ", "Итого сумма по факту"};
    QTest::newRow("users") << Window::Users << QStringList{};
    // The history of connections is part of the user card, so its caption is looked for here as
    // well.
    QTest::newRow("user card") << Window::UserCard
                               << QStringList{"Имя пользователя (Login)", "Пароль", "Фамилия", "Имя", "Отчество",
                                              "Уровень доступа", "История подключений к базе"};
    QTest::newRow("goods import") << Window::GoodsImport << QStringList{};
    QTest::newRow("import parameters")
        << Window::ImportParameters
        << QStringList{"Номер Листа в Книге Excel", "Начинать импорт со строки №", "Наименование товара (номер столбца)",
                       "Код товара (номер столбца)", "Производитель (номер столбца)", "Цена реализации (номер столбца)",
                       "Остаток (номер столбца)", "Внутренний код товара (номер столбца)"};
    QTest::newRow("export to the cash registers") << Window::AtolExport << QStringList{};
    QTest::newRow("exchange settings") << Window::AtolSettings << QStringList{"Папка обмена", "Имя файла для выгрузки"};
    QTest::newRow("employee card")
        << Window::EmployeeCard
        << QStringList{"Фамилия", "Имя", "Отчество", "Дата рождения", "Пол", "Телефон", "Телефон2", "E-Mail", "Образование",
                       "ИНН", "СНИЛС", "Гражданство", "Срок регистрации", "Адрес регистрации", "Адрес фактический",
                       "Статус", "Дата увольнения", "Причина увольнения", "Приказ", "Приказ о приеме",
                       "Характеристика сотрудника, примечания", "Стаж в организации с", "Паспорт", "ID kart.nls="};
    QTest::newRow("passport") << Window::Passport << QStringList{"Вид документа", "Серия", "Номер", "Выдан кем", "Выдан когда"};
    QTest::newRow("child") << Window::Child << QStringList{"ФИО", "Дата рождения"};
    // The medical book and the policy share one window; the commission and act fields are expected
    // for the book.
    QTest::newRow("medical book") << Window::MedicalBook
                                  << QStringList{"Серия", "Номер", "Дата выдачи", "Дата окончания действия",
                                                 "Дата направления на комиссию", "Месяц Акта", "Сумма по Акту"};
    QTest::newRow("medical policy") << Window::MedicalPolicy
                                    << QStringList{"Серия", "Номер", "Дата выдачи", "Дата окончания действия"};
    QTest::newRow("country") << Window::Country << QStringList{"Наименование"};
    QTest::newRow("employers") << Window::Employers << QStringList{};
    QTest::newRow("employer") << Window::Employer << QStringList{"Наименование"};
    QTest::newRow("division picker") << Window::DivisionPicker << QStringList{"Поиск"};
    QTest::newRow("branch picker") << Window::BranchPicker << QStringList{"Поиск"};
    QTest::newRow("address") << Window::Address
                             << QStringList{"Индекс", "Регион", "Район", "Город", "Нас. пункт", "Улица", "Дом", "Корпус",
                                            "№ кв/оф"};
    QTest::newRow("address picker") << Window::AddressPicker << QStringList{"Поиск"};
    QTest::newRow("service") << Window::Service << QStringList{};
    QTest::newRow("attachments") << Window::Files << QStringList{};
    QTest::newRow("candidate") << Window::Candidate
                               << QStringList{"Фамилия", "Дата рождения", "Вакансия", "Источник", "Резюме ОК",
                                              "Результат собеседования", "Стал сотрудником", "Начальная ставка",
                                              "Дата стажировки (ФАКТ)", "Причина ухода / не выхода"};
    // This row and the others whose value stands at or after Candidate in the enum also get the
    // stricter check of button names.
    QTest::newRow("candidate directory") << Window::CandidateDirectory << QStringList{"Фильтр по ФИО"};
    QTest::newRow("candidate directory value") << Window::CandidateValue << QStringList{"Значение"};
    QTest::newRow("candidate filter") << Window::CandidateFilter
                                      << QStringList{"Вакансия", "Источник", "Результат собеседования", "Стал сотрудником"};
    QTest::newRow("patent") << Window::Patent << QStringList{"Серия", "Номер", "Дата выдачи", "Оплачен до"};
    QTest::newRow("patent payment") << Window::PatentPayment
                                    << QStringList{"Дата оплаты", "Оплачен период с даты", "по дату"};
    QTest::newRow("material values") << Window::MaterialValues << QStringList{};
    QTest::newRow("material value name") << Window::MaterialValueName << QStringList{"Наименование"};
    QTest::newRow("material value picker") << Window::MaterialValuePicker << QStringList{};
    QTest::newRow("material value issue") << Window::MaterialValueIssue << QStringList{"Дата выдачи", "Дата сдачи"};
    QTest::newRow("contract") << Window::Contract
                              << QStringList{"Номер", "Дата начала", "Дата окончания", "Тариф, руб", "за кол-во часов",
                                             "Выслуга, руб", "Работодатель", "Должность", "Тип записи"};
    QTest::newRow("tariff history") << Window::TariffHistory << QStringList{};
    QTest::newRow("contract list") << Window::ContractList << QStringList{};
    QTest::newRow("vacations") << Window::Vacations
                               << QStringList{"Стаж в организации с", "Отпуск дн/год", "Кол-во дней не использовано", "Итого"};
    QTest::newRow("payroll folder") << Window::PayrollFolder << QStringList{"Директория (путь к ИБ)"};
    QTest::newRow("payroll codes") << Window::PayrollCodes
                                   << QStringList{"По тарифу", "Выслуга", "Прочее", "Сдельные", "Больничные",
                                                  "Отпускные", "Аванс", "ГСМ", "Текущие выплаты", "Налог"};
    QTest::newRow("vacation period") << Window::VacationPeriod
                                     << QStringList{"С даты", "По дату", "Кол-во дней", "Описание", "Приказ №", "дата",
                                                    "Сумма"};
    QTest::newRow("employee export") << Window::EmployeeExport << QStringList{};
    QTest::newRow("export columns") << Window::ExportColumns << QStringList{};
    QTest::newRow("birthdays") << Window::Birthdays << QStringList{"С даты", "По дату"};
    QTest::newRow("dismissed report") << Window::Dismissed << QStringList{"Период"};
    QTest::newRow("vacation balances report") << Window::VacationBalances << QStringList{};
    QTest::newRow("vacations taken report") << Window::VacationList << QStringList{"Период", "ФИО"};
    QTest::newRow("tariff journal") << Window::TariffJournal
                                    << QStringList{"Период", "Торговая точка", "Подразделение", "ФИО"};
    QTest::newRow("orders report") << Window::Orders << QStringList{"Период"};
    QTest::newRow("children report") << Window::ChildrenReport << QStringList{"Сотрудник"};
    QTest::newRow("medical report") << Window::MedicalReport
                                    << QStringList{"на дату", "Документ", "Статус", "Сотрудник", "ИГ", "ФИО"};
    QTest::newRow("patent control report") << Window::PatentControlReport
                                           << QStringList{"на дату", "Патент", "Статус", "ФИО"};
    QTest::newRow("patent table report") << Window::PatentTableReport << QStringList{"Период", "Год", "Статус", "ФИО"};
}

// Builds every window, prepares data for the one under test, shows it, and then compares its
// labels, lists and grids with what the accessibility interface reports. Blocks for single windows
// follow the general checks.
void TestAccessibility::fieldsAreNamedByTheirCaptions()
{
    QFETCH(Window, window);
    QFETCH(QStringList, captions);
    OpShop f;
    QVERIFY(f.ok);
    // The main window owns the windows reached through p below; the others are built as locals
    // further down.
    Program p(f);
    const double op = f.oper();
    Shop shop(f.s);
    // A batch on the receipt just created. The batch card shows it, and the write-off and transfer
    // cases take goods from it.
    const double batch = shop.batch(f.tea, op, 4, 10, QDate::currentDate(), f.sup);
    f.s.PCommit();
    // All windows are built for every row although one is shown, so a message box raised by any of
    // the constructors fails each row at the check after show.
    gruppa directory(f.s);
    puser usersWindow(f.s);
    eduser userCard(f.s);
    // The pickers are left at their defaults, as the test opens none of them.
    inventory::Pickers inventoryPickers;
    invent_v inventoryWindow(f.s, inventoryPickers);
    import_xls goodsImport(f.s);
    import_xls_conf importParameters;
    Atol_export atolExport(f.s);
    dir_atol atolSettings(f.s);
    personnel::kart employeeCard(f.s);
    personnel::pasport passport(f.s);
    personnel::deti child(f.s);
    personnel::medkn medical(f.s);
    personnel::strana country(f.s);
    // Raised from the state that init left. From here on the employee and the windows built below
    // are created at level 1.
    login::state().level = 1;
    const double employee = personnel::AddEmployee(f.s);
    // The employee is committed before the windows of the personnel part are built; the card and
    // the passport are opened on this id.
    f.s.PCommit();
    org1 employers(f.s);
    org employer(f.s);
    vyborPod divisions(f.s);
    VyborTt_Pod branches(f.s);
    // An empty address classifier. The address window and the picker receive its address, so it is
    // declared before them and is destroyed after them.
    personnel::kladr::Classifier noClassifier;
    kladr_vvod address(f.s);
    address.setClassifier(&noClassifier);
    Kladr222 addressPicker;
    // Given the city level with nothing chosen above it, over an empty classifier: the picker must
    // name its field and columns even when it has no rows.
    addressPicker.setInput(&noClassifier, personnel::kladr::LevelCity, {}, {});
    service serviceWindow(f.s);
    FileSaveLoad files(f.s);
    kandidat candidate(f.s);
    spr_edit2 candidateDirectory(f.s);
    spr_edit candidateValue(f.s);
    filter_kandid candidateFilter(f.s);
    patent patentWindow(f.s);
    patobrt paymentWindow(f.s);
    matcen materialValues(f.s);
    cened materialValueName(f.s);
    vybcen materialValuePicker(f.s);
    cenob materialValueIssue(f.s);
    dog contract(f.s);
    history tariffHistory(f.s);
    dog_spis contractList(f.s);
    otpusk vacations(f.s);
    otped vacationPeriod(f.s);
    // Declared before the export window because that window takes it as an argument, and it
    // therefore lives longer.
    vyborka exportColumns;
    kadr employeeExport(f.s, exportColumns);
    vvodperiod birthdays(f.s);
    RepUvol dismissedReport(f.s);
    RepOtpusk balancesReport(f.s);
    RepOtp2 vacationsReport(f.s);
    hist_tarif tariffJournal(f.s);
    rep_prikaz ordersReport(f.s);
    deti_report childrenReport(f.s);
    medkn_Rep medicalReport(f.s);
    PatentRep patentControlReport(f.s);
    RepPat2 patentTableReport(f.s);
    sinchron payrollFolder;
    // The folder window works from the current directory here, not from an installed program.
    payrollFolder.setWorkDir(QDir::currentPath());
    kodperenos payrollCodes(f.s);

    // Stays null until a case sets it, and it is used without a check after the switch, so every
    // case has to assign it.
    QDialog* w = nullptr;
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // at a window that was forgotten.
    switch (window) {
    case Window::BatchCard:
        p.ops.batch->setBatch(batch, true, 0);
        w = p.ops.batch;
        break;
    case Window::Receipt:
        p.ops.receipt->setOperation(op);
        w = p.ops.receipt;
        break;
    case Window::Sale: {
        const double sale = shop.oper(warehouse::Sale, QDate::currentDate());
        // the invoice panel shows its number fields
        f.s.exec(QStringLiteral("update oper set psc = 1, nsc = 5, dsc = current_date where id = ?"), {sale});
        // The invoice fields are written by plain SQL and committed before the window is given the
        // sale to read.
        f.s.PCommit();
        p.sales.sale->setOperation(sale);
        w = p.sales.sale;
        break;
    }
    case Window::SoldLines:
        // Shown without any input: the window's fields must have their names before a search is
        // made.
        w = p.sales.soldLines;
        break;
    case Window::Movement: w = p.reports.vedomos; break;
    case Window::Balances: w = p.reports.jurnalos; break;
    case Window::SkladMol: w = p.reports.skladmol; break;
    case Window::Monthly: w = p.reports.vedvyb; break;
    case Window::Unreceived: w = p.reports.repoprix; break;
    // One window serves both operations, and the type of the operation given to it decides which
    // store captions appear.
    case Window::WriteOff:
    case Window::Transfer: {
        const double mv = shop.oper(window == Window::WriteOff ? warehouse::WriteOff : warehouse::Transfer,
                                    QDate::currentDate());
        // First the batch comes into store f.a with 4, so that the next line can take 1 out of it.
        shop.line(batch, warehouse::Receipt, f.a, 0, 4, op);
        // The receipt line passes f.a and then 0, the write-off 0 and f.a, the transfer f.b and
        // f.a: first the store that gains, then the store that loses, with 0 where there is none.
        shop.line(batch, window == Window::WriteOff ? warehouse::WriteOff : warehouse::Transfer,
                  window == Window::WriteOff ? 0 : f.b, f.a, 1, mv);
        f.s.PCommit();
        p.ops.moves->setOperation(mv);
        w = p.ops.moves;
        break;
    }
    case Window::Inventory: {
        // The id comes from the generator named deti, as it does for the attached file below.
        const double inv = f.s.GenId(QStringLiteral("deti"));
        f.s.exec(QStringLiteral("insert into invent (id, idsklad, idmol, dat) values (?, ?, ?, current_date)"),
                 {inv, f.a, f.mol});
        f.s.PCommit();
        // The window gets the saved document before it is shown. Showing it also writes counts,
        // which are rolled back near the end of the test.
        inventoryWindow.setInvent(inv);
        w = &inventoryWindow;
        break;
    }
    case Window::Users: w = &usersWindow; break;
    case Window::UserCard:
        userCard.setUser(1); // user1 of the shipped database
        w = &userCard;
        break;
    case Window::GoodsImport: w = &goodsImport; break;
    case Window::ImportParameters: w = &importParameters; break;
    case Window::AtolExport: w = &atolExport; break;
    case Window::AtolSettings: w = &atolSettings; break;
    case Window::EmployeeCard:
        // Opens the employee created above, not an empty card, so the fields are filled when their
        // names are read.
        employeeCard.setId(employee);
        w = &employeeCard;
        break;
    case Window::Passport:
        passport.setId(employee);
        w = &passport;
        break;
    case Window::Child: w = &child; break;
    case Window::MedicalBook:
    case Window::MedicalPolicy:
        // An id of 0 opens the window with no stored record; the second argument picks the book or
        // the policy and with it the visible fields.
        medical.setRecord(0, window == Window::MedicalBook ? personnel::medkn::Book : personnel::medkn::Policy);
        w = &medical;
        break;
    case Window::Country: w = &country; break;
    case Window::Employers: w = &employers; break;
    case Window::Employer: {
        // The employer is inserted with plain SQL and an id from the org generator, then committed
        // before the window reads it.
        const double id = f.s.GenId(QStringLiteral("org"));
        f.s.exec(QStringLiteral("insert into org (id, name) values (?, 'ООО Ромашка')"), {id});
        f.s.PCommit();
        employer.setId(id);
        w = &employer;
        break;
    }
    case Window::DivisionPicker: w = &divisions; break;
    case Window::Address: w = &address; break;
    case Window::AddressPicker: w = &addressPicker; break;
    case Window::BranchPicker:
        // The picker needs to know what it lists before it is shown; here it is asked for
        // divisions, with 0 as the second input.
        branches.setInput(VyborTt_Pod::Division, 0);
        w = &branches;
        break;
    case Window::Service: w = &serviceWindow; break;
    case Window::Files:
        // The file belongs to card 3, the id that setIds passes below. The grid must therefore
        // list one row, which is checked at the end.
        f.s.exec(QStringLiteral("insert into filearchiv (id, idkart, filename, note) values (?, 3, 'a.pdf', 'скан')"),
                 {f.s.GenId(QStringLiteral("deti"))});
        f.s.PCommit();
        files.setMode(1);
        files.setIds(3, 0);
        w = &files;
        break;
    case Window::Candidate: {
        // A candidate added and committed here, so that the window has a record to open.
        const double id = personnel::candidates::AddCandidate(f.s);
        f.s.PCommit();
        candidate.setId(id);
        w = &candidate;
        break;
    }
    case Window::CandidateDirectory:
        // Chooses directory 1, the same one the value window gets its new entry from in the next
        // case.
        candidateDirectory.setInput(1, 0);
        w = &candidateDirectory;
        break;
    case Window::CandidateValue: {
        const double id = personnel::candidates::AddSprKand(f.s, 1);
        f.s.PCommit();
        candidateValue.setId(id);
        w = &candidateValue;
        break;
    }
    case Window::CandidateFilter: w = &candidateFilter; break;
    case Window::Patent:
    case Window::PatentPayment: {
        // Both windows are prepared for either value: the payment belongs to the patent inserted
        // here, and the enum decides which of the two is shown.
        const double id = f.s.GenId(QStringLiteral("patent"));
        f.s.exec(QStringLiteral("insert into patent (id, idkart) values (?, 0)"), {id});
        const double pay = personnel::patents::AddPayment(f.s, id);
        f.s.PCommit();
        patentWindow.setId(id);
        paymentWindow.setId(pay);
        // The two windows have different types, so one pointer is cast to QDialog to give the
        // conditional expression a common type.
        w = window == Window::Patent ? static_cast<QDialog*>(&patentWindow) : &paymentWindow;
        break;
    }
    case Window::MaterialValues:
    case Window::MaterialValueName:
    case Window::MaterialValuePicker:
    case Window::MaterialValueIssue: {
        // One named value and one issue of it serve all four windows, so the lists have a row and
        // the two cards have a record.
        const double id = personnel::matcen::AddCen(f.s);
        personnel::matcen::WriteCenName(f.s, id, QStringLiteral("Ключи"));
        const double issue = personnel::matcen::AddIssue(f.s, 0, id);
        f.s.PCommit();
        materialValueName.setId(id);
        materialValueIssue.setId(issue);
        // Each branch is cast, because four unrelated window types have no common pointer type of
        // their own.
        w = window == Window::MaterialValues        ? static_cast<QDialog*>(&materialValues)
            : window == Window::MaterialValueName   ? static_cast<QDialog*>(&materialValueName)
            : window == Window::MaterialValuePicker ? static_cast<QDialog*>(&materialValuePicker)
                                                    : static_cast<QDialog*>(&materialValueIssue);
        break;
    }
    case Window::Contract:
    case Window::TariffHistory:
    case Window::ContractList: {
        // The contract and its tariff change both take their ids from the dog generator. The
        // change goes from 100 to 120.
        const double iddog = f.s.GenId(QStringLiteral("dog"));
        f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat, tarif, tarif2) values (?, 0, 0, current_date, 100, 8)"),
                 {iddog});
        f.s.exec(QStringLiteral("insert into history (id, iddog, dat, tarif, ntarif) values (?, ?, current_date, 100, 120)"),
                 {f.s.GenId(QStringLiteral("dog")), iddog});
        f.s.PCommit();
        // Three different inputs: the contract and the tariff history get the contract's id, while
        // the list gets 0, the idkart written into that contract.
        contract.setId(iddog);
        tariffHistory.setId(iddog);
        contractList.setId(0);
        w = window == Window::Contract        ? static_cast<QDialog*>(&contract)
            : window == Window::TariffHistory ? static_cast<QDialog*>(&tariffHistory)
                                              : static_cast<QDialog*>(&contractList);
        break;
    }
    case Window::Vacations:
    case Window::VacationPeriod: {
        // The period is stored for employee id 0, the same id the vacations window is given below,
        // so its list has a row.
        const double id = personnel::vacations::AddPeriod(f.s, 0, personnel::vacations::Taken);
        f.s.PCommit();
        // A start date 100 days back gives the window a length of service to work with.
        vacations.setInput(0, QDate::currentDate().addDays(-100));
        vacationPeriod.setId(id);
        w = window == Window::Vacations ? static_cast<QDialog*>(&vacations) : static_cast<QDialog*>(&vacationPeriod);
        break;
    }
    case Window::EmployeeExport: w = &employeeExport; break;
    case Window::ExportColumns: w = &exportColumns; break;
    case Window::Birthdays: w = &birthdays; break;
    case Window::Dismissed: w = &dismissedReport; break;
    case Window::VacationBalances: w = &balancesReport; break;
    case Window::VacationList: w = &vacationsReport; break;
    case Window::TariffJournal: w = &tariffJournal; break;
    case Window::Orders: w = &ordersReport; break;
    case Window::ChildrenReport: w = &childrenReport; break;
    case Window::MedicalReport: w = &medicalReport; break;
    case Window::PatentControlReport: w = &patentControlReport; break;
    case Window::PatentTableReport: w = &patentTableReport; break;
    case Window::PayrollFolder: w = &payrollFolder; break;
    case Window::PayrollCodes: w = &payrollCodes; break;
    case Window::WarehouseDirectory:
        // The window serves several directories, and setTable can refuse one. The test stops here
        // if the warehouse directory is not accepted.
        QVERIFY(directory.setTable(QStringLiteral("sklad")));
        directory.setMode(gruppa::Browse);
        w = &directory;
        break;
    }
    w->show();
    // Catches messages from the constructors, from setting the input and from showing the window
    // alike.
    QVERIFY(f.ui.messages.isEmpty());

    // every field bound to a label is named by the label's text
    QStringList named;
    for (QLabel* label : w->findChildren<QLabel*>()) {
        QWidget* field = label->buddy();
        // Labels without a field are plain text, and hidden ones belong to parts the window does
        // not show for this record. Neither has a name to compare.
        if (!field || !label->isVisibleTo(w)) continue;
        QAccessibleInterface* i = bus(field);
        QVERIFY(i);
        // The shortcut mark is not spoken, so it is removed before the comparison.
        const QString caption = withoutMnemonic(label->text());
        QCOMPARE(i->text(QAccessible::Name).trimmed(), caption);
        named << caption;
    }
    // and a list is named by its caption, whatever it shows
    for (QComboBox* list : w->findChildren<QComboBox*>()) {
        if (!list->isVisibleTo(w)) continue;
        const QString name = bus(list)->text(QAccessible::Name);
        // The name must be set on the list itself. A name that Qt takes from a neighbouring label
        // would not satisfy this.
        QVERIFY2(!list->accessibleName().isEmpty(), qPrintable(list->objectName()));
        QCOMPARE(name, list->accessibleName());
        // The name tells what the list is for and the value what is chosen; the two must not be
        // mixed up.
        QCOMPARE(bus(list)->text(QAccessible::Value), list->currentText());
        // List names join the label captions, so an expected caption may come from either kind.
        named << name;
    }
    // On failure the message shows the missing caption and all the names found, which is enough to
    // see a changed spelling.
    for (const QString& c : captions) QVERIFY2(named.contains(c), qPrintable(c + " / " + named.join(", ")));

    // the grids show the screen reader the columns a person sees, no hidden ones
    for (QTableView* grid : w->findChildren<QTableView*>()) {
        // Null when the grid does not offer itself as a table, in which case a screen reader could
        // not move through its cells.
        QAccessibleTableInterface* t = bus(grid)->tableInterface();
        QVERIFY(t);
        QStringList visible, onTheBus;
        // Collected from the model by its own column numbers, leaving out the hidden ones.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c)) visible << grid->model()->headerData(c, Qt::Horizontal).toString();
        // These numbers count the columns offered to the screen reader. If model column 1 is
        // hidden, its column 1 is model column 2. Comparing the two lists checks number, order and
        // texts together.
        for (int c = 0; c < t->columnCount(); ++c) onTheBus << t->columnDescription(c);
        QCOMPARE(onTheBus, visible);
    }
    // The directory shows the name alone, so any service column that becomes visible is noticed
    // here.
    if (window == Window::WarehouseDirectory) {
        QAccessibleTableInterface* t = bus(directory.view())->tableInterface();
        QCOMPARE(t->columnCount(), 1);
        QCOMPARE(t->columnDescription(0), QStringLiteral("Наименование"));
    }
    if (window == Window::Inventory) f.s.Rollback(); // what its showing counted
    if (window == Window::GoodsImport) {
        // the grid names its columns before anything is imported
        QAccessibleTableInterface* t = bus(goodsImport.view())->tableInterface();
        // The first and the last column are checked by text and the rest by their number.
        QCOMPARE(t->columnCount(), 7);
        QCOMPARE(t->columnDescription(0), QStringLiteral("Статус"));
        QCOMPARE(t->columnDescription(6), QStringLiteral("Код внешн."));
    }
    // Holds for Candidate and every later value of the enum.
    if (int(window) >= int(Window::Candidate)) {
        // the grids are named; a button by its caption, or one showing a
        // sign ("+", "...") by its hint or by what it chooses
        for (QTableView* grid : w->findChildren<QTableView*>()) QVERIFY(!bus(grid)->text(QAccessible::Name).isEmpty());
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            // findChildren also returns buttons of dialogs that are children of this window; those
            // are not part of what is shown.
            if (b->window() != w) continue;
            const QString name = bus(b)->text(QAccessible::Name), caption = withoutMnemonic(b->text());
            // "+" and "..." count as signs because they do not begin with a letter. An empty
            // caption does not count as one, so a button without text fails the checks below: in
            // these windows each needs a caption.
            const bool sign = !caption.isEmpty() && !caption.at(0).isLetter();
            if (!sign) QCOMPARE(name, caption);
            else QVERIFY2(name == b->toolTip() || name.startsWith(QStringLiteral("Выбрать: ")), qPrintable(name));
            // Guards the sign buttons too: a hint that is empty, or that itself begins with a
            // sign, would tell the listener nothing.
            QVERIFY2(!name.isEmpty() && name.at(0).isLetter(), qPrintable(b->objectName()));
        }
        if (window == Window::Patent) {
            QAccessibleTableInterface* t = bus(patentWindow.view())->tableInterface();
            // The grid shows the payments of the patent and ends with the last day paid for.
            QCOMPARE(t->columnCount(), 3);
            QCOMPARE(t->columnDescription(2), QStringLiteral("по дату"));
        }
        // The trailing space belongs to the header's text, and descriptions are compared
        // untrimmed.
        if (window == Window::MaterialValues)
            QCOMPARE(bus(materialValues.view())->tableInterface()->columnDescription(0), QStringLiteral("Наименование "));
        // The candidate was committed before the window opened, so this drops only what was done
        // in the transaction after that.
        if (window == Window::Candidate) f.s.Rollback();
    }
    // These windows stand before Candidate in the enum and have their own rule: a button may show
    // an icon without text if it carries an accessible name.
    if (window == Window::Employer || window == Window::Employers || window == Window::DivisionPicker ||
        window == Window::BranchPicker || window == Window::Address || window == Window::AddressPicker) {
        // the grids are named, and every button by its caption
        for (QTableView* grid : w->findChildren<QTableView*>()) QVERIFY(!bus(grid)->text(QAccessible::Name).isEmpty());
        // A button with text is read by that text, an icon button by the name set on it.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->window() == w)
                QCOMPARE(bus(b)->text(QAccessible::Name),
                         b->text().isEmpty() ? b->accessibleName() : withoutMnemonic(b->text()));
        // and an icon button carries a name at all
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->window() == w && b->text().isEmpty())
                QVERIFY(!b->toolTip().isEmpty() && b->accessibleName().startsWith(b->toolTip()));
        // The first column is the employer, so a listener knows whose division a row is before
        // hearing its name.
        if (window == Window::DivisionPicker) {
            QAccessibleTableInterface* t = bus(divisions.view())->tableInterface();
            QCOMPARE(t->columnCount(), 3);
            QCOMPARE(t->columnDescription(0), QStringLiteral("Работодатель"));
        }
        if (window == Window::Address) {
            // the five pick buttons say whose list they open
            QCOMPARE(bus(address.pickButton(personnel::kladr::LevelStreet))->text(QAccessible::Name),
                     QStringLiteral("Выбор из КЛАДР: Улица"));
            // The name adds the level to the hint, "Выбор из КЛАДР: Улица", while the description
            // keeps the plain hint, the same for each pick button.
            QCOMPARE(bus(address.pickButton(personnel::kladr::LevelStreet))->text(QAccessible::Description),
                     QStringLiteral("Выбор из КЛАДР"));
        }
        // The postcode column has to be there even though the classifier is empty.
        if (window == Window::AddressPicker) {
            QAccessibleTableInterface* t = bus(addressPicker.view())->tableInterface();
            QCOMPARE(t->columnCount(), 2);
            QCOMPARE(t->columnDescription(1), QStringLiteral("Индекс"));
        }
        if (window == Window::BranchPicker)
            QCOMPARE(bus(branches.view())->tableInterface()->columnDescription(1), QStringLiteral("Подразделение"));
    }
    // Of the two windows one has 19 boxes and the other 2.
    if (window == Window::ExportColumns || window == Window::Birthdays) {
        // the check boxes say what they choose
        const QList<QCheckBox*> boxes = w->findChildren<QCheckBox*>();
        // The count is checked first, so that boxes lost from the window do not simply shorten the
        // loop below.
        QCOMPARE(boxes.size(), window == Window::ExportColumns ? 19 : 2);
        for (QCheckBox* b : boxes) QCOMPARE(bus(b)->text(QAccessible::Name), b->text());
    }
    // Stricter than for the other windows: the hint must arrive as the description on every
    // button, and an empty hint as an empty description.
    if (window == Window::Service || window == Window::Files) {
        // every button by its caption, the hints as descriptions, the text box and the grid by name
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (b->window() != w) continue;
            QCOMPARE(bus(b)->text(QAccessible::Name), withoutMnemonic(b->text()));
            QCOMPARE(bus(b)->text(QAccessible::Description), b->toolTip());
        }
        for (QTableView* grid : w->findChildren<QTableView*>()) QVERIFY(!bus(grid)->text(QAccessible::Name).isEmpty());
    }
    // The text box has no caption to borrow a name from in this check, so its name is asked for
    // directly.
    if (window == Window::Service)
        QCOMPARE(bus(serviceWindow.textBox())->text(QAccessible::Name), QStringLiteral("Текст SQL"));
    if (window == Window::Files) {
        QAccessibleTableInterface* t = bus(files.findChild<QTableView*>(QStringLiteral("files")))->tableInterface();
        QCOMPARE(t->columnCount(), 3);
        QCOMPARE(t->columnDescription(0), QStringLiteral("Имя файла"));
        QCOMPARE(t->columnDescription(1), QStringLiteral("Примечание"));
        QCOMPARE(t->columnDescription(2), QStringLiteral("Объем"));
        // The one file inserted for card 3. More rows would mean that the list does not keep to
        // the card it was given.
        QCOMPARE(t->rowCount(), 1);
        // The hint is compared exactly, including the two spaces inside it.
        QCOMPARE(bus(openButton(&files))->text(QAccessible::Description),
                 QStringLiteral("Загрузить файл  с сервера и открыть для просмотра"));
    }
    // The grid must have its five columns before any goods are chosen for the export.
    if (window == Window::AtolExport) {
        QAccessibleTableInterface* t = bus(atolExport.view())->tableInterface();
        QCOMPARE(t->columnCount(), 5);
        QCOMPARE(t->columnDescription(1), QStringLiteral("Внешн. код"));
        // buttons carry their captions
        for (QPushButton* b : atolExport.findChildren<QPushButton*>())
            if (b->window() == &atolExport) QCOMPARE(bus(b)->text(QAccessible::Name), withoutMnemonic(b->text()));
    }
    if (window == Window::EmployeeCard) {
        // the six lists name their columns; the buttons carry their captions, "..." buttons their purpose
        QCOMPARE(bus(employeeCard.listView(personnel::card::List::Contracts))->tableInterface()->columnDescription(0),
                 QStringLiteral("Должность, № дог."));
        // Counts the grids that belong to the card itself; a comparison adds 1 when true and 0
        // when false.
        int lists = 0;
        for (QTableView* g : employeeCard.findChildren<QTableView*>()) lists += g->window() == &employeeCard;
        QCOMPARE(lists, 6);
        for (QPushButton* b : employeeCard.findChildren<QPushButton*>()) {
            if (b->window() != &employeeCard) continue;
            const QString name = bus(b)->text(QAccessible::Name);
            // A name of "..." would say nothing about the purpose, so a button with that caption
            // needs a name of its own.
            QVERIFY2(!name.isEmpty() && name != QStringLiteral("..."), qPrintable(b->objectName()));
            // The other buttons are read by their caption, without the shortcut mark.
            if (b->text() != QStringLiteral("...")) QCOMPARE(name, withoutMnemonic(b->text()));
        }
    }
    w->hide();
}

// dbwarden's window: its fields by their captions, its buttons and the check
// box by theirs, the hints as descriptions.
void TestAccessibility::serverControlIsNamed()
{
    // Records any message box the window raises while it starts.
    ScriptedPlatform ui;
    // Stands in for the real computer, so no service is looked up or changed. It is declared
    // before the window that uses it and so outlives it.
    FakeComputer pc;
    dbwarden::UprSluzhb w(pc);
    w.show();
    QVERIFY(ui.messages.isEmpty());
    QStringList named;
    for (QLabel* label : w.findChildren<QLabel*>()) {
        QWidget* field = label->buddy();
        // Here each label must have a field. In the other windows a label without one is skipped,
        // but in this one it fails the test.
        QVERIFY2(field, qPrintable(label->text()));
        QCOMPARE(bus(field)->text(QAccessible::Name), withoutMnemonic(label->text()));
        named << label->text();
    }
    QVERIFY2(named.contains(QStringLiteral("СТАТУС СЕРВЕРА")), qPrintable(named.join(", ")));
    QVERIFY2(named.contains(QStringLiteral("Файл запуска Firebird Guard")), qPrintable(named.join(", ")));
    // The exact number catches a field that was added or removed along with its label.
    QCOMPARE(named.size(), 8);
    int buttons = 0;
    // Asks for the common base class, so the check box is covered together with the push buttons.
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        QAccessibleInterface* i = bus(b);
        QCOMPARE(i->text(QAccessible::Name), withoutMnemonic(b->text()));
        QCOMPARE(i->text(QAccessible::Description), b->toolTip());
        // Without an action interface a screen reader could read the button but not press it.
        QVERIFY2(i->actionInterface(), qPrintable(b->objectName()));
        ++buttons;
    }
    QCOMPARE(buttons, 8); // seven buttons and the check box
}

// The timesheet page, its card and its check: every labelled field named by
// its label, every list named, every button by its caption or hint, and the
// grids showing the bus the day columns of the month only.
void TestAccessibility::timesheetIsNamed()
{
    OpShop f;
    QVERIFY(f.ok);
    // Set before the data and the windows are created, as init leaves the login state at its
    // default.
    login::state().level = 1;
    const double pod = f.s.GenId(QStringLiteral("pod"));
    f.s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, 0, 'Касса', 'КАССА')"), {pod});
    // Two rows for the same person and month: the first without a division, the second in the one
    // just inserted.
    for (int dpod : {0, 1}) {
        const double id = payroll::AddRow(f.s, f.mol, dpod ? pod : 0, 2, 2023);
        // Puts 8 hours on day 3 of both rows; the card's cell for that day is checked by name
        // below.
        f.s.exec(QStringLiteral("update tabel set n3 = 8 where id = ?"), {id});
    }
    f.s.PCommit();
    // The page gets pointers to these lists, so they are declared first and live longer than the
    // page.
    QComboBox month, year;
    month.addItems(common::MonthNames());
    // The list counts from 0, so index 1 is February, while the payroll calls here take the month
    // as 2.
    month.setCurrentIndex(1);
    year.addItem(QStringLiteral("2023"));
    payroll::TabelTab tab(f.s, &month, &year);
    tab.show();
    // The page must have chosen a row by itself on showing; the card is then opened on that row.
    const double row = tab.currentId();
    QVERIFY(row > 0);
    tabel card(f.s);
    card.setId(row);
    card.show();
    provTabelNew check(f.s);
    // Only the month and the year are set, so the other conditions keep their defaults and both
    // rows can be found.
    payroll::Filter all;
    all.month = 2;
    all.year = 2023;
    // The check window works on the query made from the filter and gets the month and year again
    // as plain numbers.
    check.build(payroll::ZaprosTab(all), 2, 2023);
    check.show();
    QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join('|')));

    // The element type is spelled out because the three addresses have different types and no list
    // type could be deduced from them.
    for (QWidget* w : std::initializer_list<QWidget*>{&tab, &card, &check}) {
        QStringList named;
        for (QLabel* label : w->findChildren<QLabel*>()) {
            QWidget* field = label->buddy();
            // The comparison of windows leaves out labels of dialogs that are children of the page
            // and not shown with it.
            if (!field || !label->isVisibleTo(w) || label->window() != w) continue;
            QCOMPARE(bus(field)->text(QAccessible::Name).trimmed(), withoutMnemonic(label->text()));
            named << withoutMnemonic(label->text());
        }
        for (QComboBox* list : w->findChildren<QComboBox*>()) {
            // Hidden lists are checked as well, so a list that appears only in some modes has its
            // name beforehand.
            if (list->window() != w) continue;
            QVERIFY2(!list->accessibleName().isEmpty(), qPrintable(list->objectName()));
            QCOMPARE(bus(list)->text(QAccessible::Value), list->currentText());
        }
        // fields without a label of their own (the day cells) carry a name
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            if (e->window() == w && e->isVisibleTo(w)) QVERIFY2(!bus(e)->text(QAccessible::Name).isEmpty(), qPrintable(e->objectName()));
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->window() == w) QVERIFY2(!bus(b)->text(QAccessible::Name).isEmpty(), qPrintable(b->objectName()));
        for (QTableView* grid : w->findChildren<QTableView*>()) {
            if (grid->window() != w) continue;
            QVERIFY(!bus(grid)->text(QAccessible::Name).isEmpty());
            QAccessibleTableInterface* t = bus(grid)->tableInterface();
            QVERIFY(t);
            // The model can hold more columns than the month has days. Only those not hidden
            // count, in the order shown.
            QStringList visible, onTheBus;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c)) visible << grid->model()->headerData(c, Qt::Horizontal).toString();
            for (int c = 0; c < t->columnCount(); ++c) onTheBus << t->columnDescription(c);
            QCOMPARE(onTheBus, visible);
            // The check window has one column before the 28 days, which makes 29; the page and the
            // card have five, which makes 33. Days 29 to 31 must not be offered to a screen
            // reader.
            QCOMPARE(t->columnCount(), w == &check ? 1 + 28 : 5 + 28); // February 2023
        }
        if (w == &card) {
            // The literals are UTF-8, so they are converted explicitly for the comparison and
            // printed as they are on failure.
            for (const char* c : {"ФИО", "Подразделение", "Период", "Должность", "Тариф, руб", "за кол-во часов",
                                  "Выслуга, руб", "Итого начислено", "Итого выслуга"})
                QVERIFY2(named.contains(QString::fromUtf8(c)), c);
            // A day cell has no label, so its name has to carry the day number.
            QCOMPARE(bus(card.hoursCell(3))->text(QAccessible::Name), QStringLiteral("Час 3 числа"));
        }
        if (w == &tab)
            for (const char* c : {"ФИО", "Торговая точка", "Подразделение", "Выводить", "Сортировка", "Вывод"})
                QVERIFY2(named.contains(QString::fromUtf8(c)), c);
    }
    // The rows were committed earlier; this ends the transaction and drops whatever the windows
    // did in it.
    f.s.Rollback();
}

// The accruals page, its card and the daily orders window: every labelled
// field named by its label, every list named, every button by its caption
// or hint, the grids' columns on the bus.
void TestAccessibility::accrualsAreNamed()
{
    OpShop f;
    QVERIFY(f.ok);
    login::state().level = 1;
    const double pod = f.s.GenId(QStringLiteral("pod"));
    f.s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, 0, 'Касса', 'КАССА')"), {pod});
    // The row the accruals page shows. It belongs to February 2023, the month chosen in the lists
    // below.
    payroll::AddRow(f.s, f.mol, pod, 2, 2023);
    // The order carries today's date, not a day of February 2023. The orders window lists it
    // without any of its filters being touched.
    payroll::AddOrder(f.s, f.mol, pod, QDate::currentDate(), payroll::Quantity::of(3));
    f.s.PCommit();
    QComboBox month, year;
    month.addItems(common::MonthNames());
    month.setCurrentIndex(1);
    year.addItem(QStringLiteral("2023"));
    payroll::TabelTab timesheet(f.s, &month, &year);
    timesheet.show();
    // Built on the timesheet page, which therefore has to exist first and be destroyed last.
    payroll::NachTab tab(f.s, &timesheet);
    tab.show();
    const double row = tab.currentId();
    QVERIFY(row > 0);
    // The card and the orders window are reached through the page and used here by reference, so
    // the page must stay alive while they are in use.
    kartnac& card = *tab.card();
    // The person and the place are handed over as text for display; the id alone picks the record.
    card.setInput(row, QStringLiteral("ИВАНОВ"), QStringLiteral("Магазин/Касса"));
    card.show();
    VvodDaySdeln& orders = *tab.ordersWindow();
    orders.show();
    // Makes sure the window is not empty, and so that its starting period includes today.
    QCOMPARE(orders.model()->rowCount(), 1);
    QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join('|')));

    // One loop for three windows; differences are handled by comparing w with the address of each.
    for (QWidget* w : std::initializer_list<QWidget*>{&tab, &card, &orders}) {
        QStringList named;
        for (QLabel* label : w->findChildren<QLabel*>()) {
            QWidget* field = label->buddy();
            // Skips labels without a field, hidden ones, and those of dialogs that merely have
            // this widget as a parent.
            if (!field || !label->isVisibleTo(w) || label->window() != w) continue;
            QCOMPARE(bus(field)->text(QAccessible::Name).trimmed(), withoutMnemonic(label->text()));
            named << withoutMnemonic(label->text());
        }
        for (QComboBox* list : w->findChildren<QComboBox*>()) {
            if (list->window() != w) continue;
            // Applies to hidden lists too; visibility is not asked for here.
            QVERIFY2(!list->accessibleName().isEmpty(), qPrintable(list->objectName()));
            QCOMPARE(bus(list)->text(QAccessible::Value), list->currentText());
        }
        for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
            // the editor inside a date field or an editable list is read out as that field
            QWidget* owner = qobject_cast<QAbstractSpinBox*>(e->parentWidget()) || qobject_cast<QComboBox*>(e->parentWidget())
                                 ? e->parentWidget()
                                 : e;
            // Visibility is asked of the inner editor but the name of its owner: for a date field
            // the editor has no name of its own to offer.
            if (e->window() == w && e->isVisibleTo(w))
                QVERIFY2(!bus(owner)->text(QAccessible::Name).isEmpty(), qPrintable(owner->objectName()));
        }
        // the grid's own corner button aside: ours are push buttons and the tick box
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->window() == w && b->isVisibleTo(w) && (qobject_cast<QPushButton*>(b) || qobject_cast<QCheckBox*>(b)))
                QVERIFY2(!bus(b)->text(QAccessible::Name).isEmpty(), qPrintable(b->objectName()));
        for (QTableView* grid : w->findChildren<QTableView*>()) {
            if (grid->window() != w) continue;
            QVERIFY(!bus(grid)->text(QAccessible::Name).isEmpty());
            QAccessibleTableInterface* t = bus(grid)->tableInterface();
            QVERIFY(t);
            // The page has 13 columns. Any grid of the card or of the orders window has 4, and
            // starts with the date.
            QCOMPARE(t->columnCount(), w == &tab ? 13 : 4);
            QCOMPARE(t->columnDescription(0), w == &tab ? QStringLiteral("ФИО, должность") : QStringLiteral("Дата"));
        }
        // The last caption of the card depends on the data: for the row of February 2023 the
        // tariff is given as of 01.02.2023, the first day of that month.
        const std::map<QWidget*, QStringList> captions{
            {&tab, {"Месяц", "Год", "Торговая точка", "Подразделение", "ФИО", "Контур", "Выслуга", "Стаж на"}},
            {&card, {"Отчетный период", "Прочее", "Больничные", "Отпускные", "Тариф сдельно", "Кол-во сдельно",
                     "Начислено сдельно", "Итого начислено", "По тарифу", "За выслугу", "Тариф на 01.02.2023"}},
            {&orders, {"Торговая точка", "Подразделение", "ФИО", "Дата", "Месяц", "Год"}}};
        // Looks the captions up by window; at would throw for a window without an entry, so a
        // window added to the loop needs one here.
        for (const QString& c : captions.at(w)) QVERIFY2(named.contains(c), qPrintable(c));
    }
    f.s.Rollback();
}

// The calculator: its keys read out by their names, its display by its
// value, worked by the keyboard alone (keys typed into whatever has the focus,
// Tab through the buttons, Space on one) and by the buttons' press actions.
void TestAccessibility::calculatorByKeyboardAndBus()
{
    common::CalculatorDialog calc;
    calc.show();
    // Typing goes to the widget with the focus, so the window has to be on screen before the first
    // key.
    QVERIFY(QTest::qWaitForWindowExposed(&calc));
    QCOMPARE(calc.windowTitle(), QStringLiteral("Кадькулятор"));
    // Fetched once and read many times: the interface asks the widget anew on each call, so it
    // always gives the current text.
    QAccessibleInterface* display = bus(calc.display());
    QCOMPARE(display->text(QAccessible::Name), QStringLiteral("Результат"));
    QCOMPARE(display->text(QAccessible::Value), QStringLiteral("0"));
    // The display has the focus from the start, so a user can type at once.
    QVERIFY(calc.display()->hasFocus());

    // every button named on the bus, each name once, the signs by words
    std::map<QString, QAccessibleInterface*> byName;
    for (QPushButton* b : calc.findChildren<QPushButton*>()) {
        const QString name = bus(b)->text(QAccessible::Name);
        QVERIFY2(!name.isEmpty(), qPrintable(b->objectName()));
        // Names are the keys of the map and are used for pressing later, so a repeated name would
        // hide a button here and confuse a listener there.
        QVERIFY2(!byName.count(name), qPrintable(name));
        QCOMPARE(bus(b)->role(), QAccessible::Button);
        byName[name] = bus(b);
    }
    // Twenty buttons, each reachable by a name of its own.
    QCOMPARE(byName.size(), std::size_t(20));
    // The signs must be named by words, since a screen reader may skip or misread a bare symbol;
    // digits keep their own character.
    for (const char* n : {"Сброс", "Удалить цифру", "Процент", "Разделить", "Умножить", "Минус", "Плюс", "Сменить знак",
                          "Запятая", "Равно", "0", "9"})
        QVERIFY2(byName.count(QString::fromUtf8(n)), n);

    // Reads the display through the accessibility interface, so the sums below are checked as a
    // listener would hear them.
    const auto value = [&] { return display->text(QAccessible::Value); };
    // Sends characters without a key code, so the dialog has to go by the text of the event. The
    // focus is looked up anew for each character, in case a key has moved it.
    const auto type = [&](const QString& keys) {
        for (const QChar c : keys) {
            QWidget* to = QApplication::focusWidget();
            QVERIFY(to && to->window() == &calc);
            QTest::sendKeyEvent(QTest::Press, to, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, to, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    };
    // For keys known by their code and not by a character, such as Enter, Tab or F9.
    const auto key = [&](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    // a chain done left to right, Enter for the result
    type(QStringLiteral("2+3*"));
    // Pressing the multiplication sign completes 2+3, so 5 is shown before the second factor is
    // typed.
    QCOMPARE(value(), QStringLiteral("5"));
    type(QStringLiteral("4"));
    QCOMPARE(value(), QStringLiteral("4"));
    key(Qt::Key_Return);
    // 5 times 4. With the multiplication done first the answer would be 14.
    QCOMPARE(value(), QStringLiteral("20"));
    // the keypad's Enter and "=" too; Backspace and Delete
    type(QStringLiteral("1,25"));
    // Typing after a result has begun a new number, and Backspace takes its last digit: "1,25"
    // becomes "1,2".
    key(Qt::Key_Backspace);
    QCOMPARE(value(), QStringLiteral("1,2"));
    type(QStringLiteral("/4"));
    key(Qt::Key_Enter);
    // 1,2 divided by 4, shown with a comma as the decimal sign.
    QCOMPARE(value(), QStringLiteral("0,3"));
    // F9 changes the sign, also of a result.
    key(Qt::Key_F9);
    QCOMPARE(value(), QStringLiteral("-0,3"));
    key(Qt::Key_Delete);
    QCOMPARE(value(), QStringLiteral("0"));
    type(QStringLiteral("9/0="));
    // Division by zero shows a message in place of a number; Delete then clears it before the next
    // sum.
    QCOMPARE(value(), common::Calculator::divisionByZeroText());
    key(Qt::Key_Delete);

    // Tab leaves the display for the buttons; the keys keep working there
    key(Qt::Key_Tab);
    // Tab must land on a button of this dialog. Null would mean that the focus went to something
    // else.
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    QVERIFY(focused && focused->window() == &calc);
    // Typed while a button has the focus, so the characters must reach the calculator from there
    // too.
    type(QStringLiteral("7*6"));
    key(Qt::Key_Return); // Enter is "=", not a press of the focused button
    QCOMPARE(value(), QStringLiteral("42"));
    // Space presses the focused button
    while (QApplication::focusWidget() != calc.findChild<QPushButton*>(QStringLiteral("key1"))) {
        // Moves on until the button of the digit 1 has the focus. The check below ends the loop if
        // Tab ever leads out of the dialog.
        key(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget()->window() == &calc);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // The earlier 42 was a result, so the digit starts a new number and does not give 421.
    QCOMPARE(value(), QStringLiteral("1"));

    // the buttons' press actions on the bus
    const auto press = [&](const char* name) {
        // Throws for an unknown name, which ends the test with an error and not with a null
        // pointer.
        QAccessibleInterface* b = byName.at(QString::fromUtf8(name));
        QVERIFY(b->actionInterface());
        b->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // the press is shown as the button going down and up, and clicks on the way up
        auto* button = qobject_cast<QPushButton*>(b->object());
        QVERIFY(button && button->isDown());
        // Runs the event loop until the button is up. The click happens on release, so without the
        // wait the next press would come before this one has counted.
        QTRY_VERIFY(!button->isDown());
    };
    press("Сброс");
    // The percent is taken of the first number: 200 minus 10 percent is 200 minus 20, which gives
    // 180.
    for (const char* n : {"2", "0", "0", "Минус", "1", "0", "Процент", "Равно"}) press(n);
    QCOMPARE(value(), QStringLiteral("180"));
    press("Удалить цифру"); // a result stays as it is
    QCOMPARE(value(), QStringLiteral("180"));
    // Divides the 180 still on the display by zero, to show that the buttons lead to the same
    // message as the keys.
    for (const char* n : {"Разделить", "0", "Равно"}) press(n);
    QCOMPARE(value(), common::Calculator::divisionByZeroText());
    press("Сброс");
    // Clearing by button removes the message just as Delete does on the keyboard.
    QCOMPARE(value(), QStringLiteral("0"));

    // Esc closes it
    key(Qt::Key_Escape);
    QVERIFY(!calc.isVisible());
    // Esc has to end the dialog as rejected, so a caller can tell it from an accepted result.
    QCOMPARE(calc.result(), int(QDialog::Rejected));
}

// The updater's window: its text is read out, its buttons by their captions,
// and it works by keyboard (the text takes the focus first).
void TestAccessibility::updaterIsNamed()
{
    ScriptedPlatform ui;
    QTemporaryDir work;
    // Written before the window is created in the same folder, because the window's text must
    // already mention this number.
    QVERIFY(maintenance::WriteVersionFile(work.path(), QStringLiteral("23.02")));
    maintenance::netupd w(work.path());
    w.show();
    auto* text = w.findChild<QLabel*>(QStringLiteral("text"));
    QVERIFY(text);
    // The name of a label is its text, so a screen reader that lands on it reads the whole
    // message.
    QVERIFY(bus(text)->text(QAccessible::Name).contains(QStringLiteral("23.02")));
    // A label takes no focus by default. The bit test accepts any policy that includes Tab.
    QVERIFY(text->focusPolicy() & Qt::TabFocus);
    QStringList captions;
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        QAccessibleInterface* i = bus(b);
        QCOMPARE(i->text(QAccessible::Name), withoutMnemonic(b->text()));
        QCOMPARE(i->text(QAccessible::Description), b->toolTip());
        captions << b->text();
    }
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The order of the buttons is compared as well as their texts.
    QCOMPARE(captions, (QStringList{QStringLiteral("Обновить"), QStringLiteral("Закрыть")}));
    QVERIFY(ui.messages.isEmpty());
}

void TestAccessibility::candidatesPageIsNamed()
{
    OpShop f;
    QVERIFY(f.ok);
    personnel::KandidatTab page(f.s);
    page.show();
    // The two date fields need different names, or a listener could not tell the start of the
    // period from its end.
    QCOMPARE(bus(page.dateFrom())->text(QAccessible::Name), QStringLiteral("Дата собеседования с"));
    QCOMPARE(bus(page.dateTo())->text(QAccessible::Name), QStringLiteral("Дата собеседования по"));
    QCOMPARE(bus(page.search())->text(QAccessible::Name), QStringLiteral("Фильтр по ФИО"));
    QCOMPARE(bus(page.sortList())->text(QAccessible::Name), QStringLiteral("Сортировка"));
    // The value is the sort order in force when the page opens.
    QCOMPARE(bus(page.sortList())->text(QAccessible::Value), QStringLiteral("Дата собеседования"));
    // Takes the page's own buttons only; those inside nested widgets or separate dialogs are
    // passed over.
    for (QPushButton* b : page.findChildren<QPushButton*>())
        if (b->window() == page.window() && b->parentWidget() == &page)
            QCOMPARE(bus(b)->text(QAccessible::Name), withoutMnemonic(b->text()));
    QAccessibleTableInterface* t = bus(page.view())->tableInterface();
    QVERIFY(t);
    QCOMPARE(t->columnCount(), 16);
    QCOMPARE(t->columnDescription(0), QStringLiteral("ФИО"));
    // The hyphen and space inside the word are part of the column's text and are compared as they
    // stand.
    QCOMPARE(t->columnDescription(11), QStringLiteral("Стал сотруд- ником"));
    QCOMPARE(bus(page.view())->text(QAccessible::Name), QStringLiteral("Собеседование"));
}

// Supplies main for this test class. The generated moc code is included below because a class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
