// A user made in the users window logs in with the password given there, and
// at level 4 walks the program's windows: the pages and menus of the level,
// and every save path tried ends without a change in the database.

#include "access_fixture.h"
#include "core/db/access.h"
#include "core/login/login.h"
#include "core/mainwin/shared.h"
#include "core/service/ui/FileSaveLoad.h"
#include "core/ui/eduser.h"
#include "core/ui/passw.h"
#include "core/ui/puser.h"
#include "core/ui/tskfb.h"
#include "personnel/candidates/candidates.h"
#include "personnel/card/card.h"
#include "personnel/employees/employees.h"
#include "personnel/ui/deti.h"
#include "personnel/ui/employees_tab.h"
#include "personnel/ui/kart.h"
#include "personnel/ui/medkn.h"
#include "personnel/ui/pasport.h"
#include "personnel/matcen/matcen.h"
#include "personnel/ui/filter_kandid.h"
#include "personnel/ui/install.h"
#include "personnel/ui/org1.h"
#include "personnel/ui/kandidat.h"
#include "personnel/ui/kandidat_tab.h"
#include "personnel/ui/matcen.h"
#include "personnel/ui/patent.h"
#include "personnel/ui/dog.h"
#include "personnel/ui/otpusk.h"
#include "personnel/vacations/vacations.h"
#include "personnel/ui/spr_edit2.h"
#include "tests/operations/op_fixture.h"
#include "tests/warehouse/catalogue/modal_script.h"
#include "warehouse/catalogue/VyborT_G.h"
#include "warehouse/catalogue/gruppa.h"
#include "warehouse/catalogue/install.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/partners/install.h"
#include "warehouse/partners/org_edit.h"
#include "warehouse/partners/vyb_kagent.h"
#include "warehouse/operations/install.h"
#include "warehouse/operations/outcome.h"
#include "warehouse/operations/oper.h"
#include "warehouse/operations/oper_postupl.h"
#include "warehouse/sales/install.h"
#include "warehouse/sales/oper_prodaj.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"
#include "payroll/accruals/accruals_model.h"
#include "payroll/ui/NachTab.h"
#include "payroll/ui/TabelTab.h"
#include "payroll/ui/VvodDaySdeln.h"
#include "payroll/ui/kartnac.h"
#include "payroll/ui/kodperenos.h"
#include "core/common/numberedit.h"
#include "payroll/sync/link.h"
#include "sync_fixture.h"
#include "payroll/ui/install.h"
#include "payroll/ui/provTabelNew.h"
#include "payroll/ui/tabel.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace testing;

namespace {

// The program's follow-up of the employer list (app/wiring.cpp does the same).
std::function<void()> PayrollDivisionsHook(db::Session& s)
{
    return [&s] {
        if (db::MayWrite(s)) payroll::sync::UpdateDivisions(s, payroll::sync::OpenFolderPath());
    };
}

// One run of the program's windows on a session.
struct Program {
    tskfb main;
    warehouse::Pages pages;
    operations::Installed ops;
    sales::Installed sales;
    puser* users = nullptr;
    payroll::TabelTab* timesheet = nullptr;
    payroll::NachTab* accruals = nullptr;
    personnel::Installed personnel;
    explicit Program(db::Session& s) : main(s)
    {
        const payroll::Installed pay = payroll::Install(main, s);
        timesheet = pay.timesheet;
        accruals = pay.accruals;
        pages = warehouse::InstallPages(main, s);
        ops = operations::Install(main, s, pages);
        sales = sales::Install(main, s, pages, ops);
        users = users::Install(main, s);
        catalogue::Install(main, s, pages);
        partners::Install(main, s, pages);
        personnel = personnel::Install(main, s, pages, PayrollDivisionsHook(s));
    }
    // The login window as the user fills it; true when it let the user in.
    bool logIn(const QString& dbFile, const QString& name, const QString& password)
    {
        passw* w = main.loginWindow();
        w->prepare();
        w->show();
        w->databaseEdit()->setText(dbFile);
        w->loginEdit()->setText(name);
        w->passwordEdit()->setText(password);
        ModalScript::click(w, "start");
        if (w->result() != QDialog::Accepted) return false;
        main.afterLogin();
        return true;
    }
    QAction* action(const char* name) { return main.findChild<QAction*>(QString::fromLatin1(name)); }
    QMenu* menu(const char* name) { return main.findChild<QMenu*>(QString::fromLatin1(name)); }
};

QLineEdit* edit(QWidget* w, const char* name)
{
    return w->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// What a user may try in a directory window: type into its fields, double
// click its first row, press its add, copy, edit and delete buttons whether
// shown or not, then leave.
void tryEverything(QDialog* w)
{
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (e->window() == w && e->isEnabled() && !e->isReadOnly() && e->isVisibleTo(w)) e->setText(QStringLiteral("после"));
    for (QTableView* v : w->findChildren<QTableView*>())
        if (v->window() == w && v->model() && v->model()->rowCount() > 0) {
            const QRect cell = v->visualRect(v->model()->index(0, 0));
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        }
    for (const char* name : {"add", "addRow", "addItem", "copyItem", "edit", "editRow", "editItem", "delete",
                             "deleteRow", "deleteItem", "ok"})
        if (w->isVisible())
            if (QPushButton* b = ModalScript::button(w, name)) b->click();
    if (w->isVisible()) w->reject();
}

} // namespace

class TestAccessWindows : public QObject {
    Q_OBJECT
private slots:
    void init() { login::state() = login::LoginState(); }
    void cleanup() { login::state() = login::LoginState(); }
    void newReaderLogsInAndChangesNothing_data();
    void newReaderLogsInAndChangesNothing();
};

void TestAccessWindows::newReaderLogsInAndChangesNothing_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("level 4") << 4;
    QTest::newRow("level 5") << 5;
}

void TestAccessWindows::newReaderLogsInAndChangesNothing()
{
    QFETCH(int, level);
    OpShop f;
    QVERIFY(f.ok);
    Shop shop(f.s);
    const double receipt = shop.oper(warehouse::Receipt, QDate::currentDate(), 0, f.sup, 0, QStringLiteral("до"));
    const double batch = shop.batch(f.tea, receipt, 3, 50, QDate::currentDate(), f.sup);
    shop.line(batch, warehouse::Receipt, f.a, 0, 3, receipt, QDate::currentDate());
    const double sale = shop.oper(warehouse::Sale, QDate::currentDate(), 0, 0, 0, QStringLiteral("до"));
    const double writeOff = shop.oper(warehouse::WriteOff, QDate::currentDate(), 0, 0, 0, QStringLiteral("до"));
    // a month of the timesheet with a row and a contract to fill from
    {
        const double tt = f.s.GenId(QStringLiteral("tt")), pod = f.s.GenId(QStringLiteral("pod"));
        f.s.exec(QStringLiteral("insert into tt (id, idorg, name, name2) values (?, 0, 'Магазин', 'МАГАЗИН')"), {tt});
        f.s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, ?, 'Касса', 'КАССА')"), {pod, tt});
        const double k = f.s.GenId(QStringLiteral("kart")), k2 = f.s.GenId(QStringLiteral("kart"));
        // linked to a matching payroll card: a transfer would write the ledger
        f.s.exec(QStringLiteral("insert into kart (id, fam, fio2, nls) values (?, 'Табелев', 'ТАБЕЛЕВ', 1)"), {k});
        f.s.exec(QStringLiteral("insert into kart (id, fam, fio2) values (?, 'Договоров', 'ДОГОВОРОВ')"), {k2});
        const mainwin::Period period = mainwin::LoadPeriod(f.s);
        f.s.exec(QStringLiteral("insert into tabel (id, idkart, idpod, mes, god, tvyvod, n3) values (?, ?, ?, ?, ?, 1, 8)"),
                 {f.s.GenId(QStringLiteral("tabel")), k, pod, period.month, period.year});
        f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat, tvyvod) values (?, ?, ?, '2000-01-01', 1)"),
                 {f.s.GenId(QStringLiteral("dog")), k2, pod});
    }
    // an employee with a record in each of the card's own lists
    const double employee = personnel::AddEmployee(f.s);
    f.s.exec(QStringLiteral("update kart set fam = 'До', birthday = '1990-01-01' where id = ?"), {employee});
    const double child = personnel::card::AddChild(f.s, employee);
    f.s.exec(QStringLiteral("update deti set name = 'До', birthday = '2015-01-01' where id = ?"), {child});
    const double book = personnel::card::AddMed(f.s, employee, 0);
    f.s.exec(QStringLiteral("update med set dat = '2020-01-01', datend = '2030-01-01' where id = ?"), {book});
    personnel::card::AddContract(f.s, employee, 0);
    // an employer with a trade point and a division
    const double idorg = f.s.GenId(QStringLiteral("org"));
    f.s.exec(QStringLiteral("insert into org (id, name) values (?, 'ООО Ромашка')"), {idorg});
    const double idtt = f.s.GenId(QStringLiteral("tt"));
    f.s.exec(QStringLiteral("insert into tt (id, idorg, name) values (?, ?, 'Магазин')"), {idtt, idorg});
    f.s.exec(QStringLiteral("insert into pod (id, idtt, name) values (?, ?, 'Касса')"), {f.s.GenId(QStringLiteral("pod")), idtt});
    // a candidate, a patent with a payment, a material value issued
    const double candidateId = personnel::candidates::AddCandidate(f.s);
    {
        personnel::candidates::Candidate c;
        c.fam = QStringLiteral("до");
        c.dat = QDate::currentDate();
        c.birthday = QDate(1990, 1, 1);
        personnel::candidates::WriteCandidate(f.s, candidateId, c);
    }
    const double patentId = f.s.GenId(QStringLiteral("patent"));
    f.s.exec(QStringLiteral("insert into patent (id, idkart, ser, dat) values (?, 0, 'до', current_date)"), {patentId});
    const double paymentId = f.s.GenId(QStringLiteral("patobrt"));
    f.s.exec(QStringLiteral("insert into patobrt (id, idpat, dat, datstart, datend) values (?, ?, current_date, current_date, current_date)"),
             {paymentId, patentId});
    const double valueId = personnel::matcen::AddCen(f.s);
    personnel::matcen::WriteCenName(f.s, valueId, QStringLiteral("до"));
    const double issueId = personnel::matcen::AddIssue(f.s, 0, valueId);
    // a contract with a tariff change logged, and a vacation taken
    const double contractId = f.s.GenId(QStringLiteral("dog"));
    f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat, num, tarif, tarif2) values (?, 0, 0, current_date, 'до', 100, 8)"),
             {contractId});
    f.s.exec(QStringLiteral("insert into history (id, iddog, dat, tarif, ntarif) values (?, ?, current_date, 90, 100)"),
             {f.s.GenId(QStringLiteral("dog")), contractId});
    const double vacationId = personnel::vacations::AddPeriod(f.s, 0, personnel::vacations::Taken);
    f.s.exec(QStringLiteral("update otpusk set d1 = current_date, d2 = current_date, note = 'до' where id = ?"), {vacationId});
    f.s.PCommit();

    // the administrator adds the user in the users window
    {
        Program admin(f.s);
        QVERIFY(admin.logIn(f.wd.dbFile(), QStringLiteral("user1"), QString()));
        QCOMPARE(login::state().level, 1);
        ClosingScript script;
        script.then<puser>([](puser* w) {
            ModalScript::click(w, "addRow");
            ModalScript::click(w, "ok");
        });
        script.then<eduser>([](eduser* e) {
            // the hash is never shown: the password field starts empty
            QVERIFY(edit(e, "password")->text().isEmpty());
            QCOMPARE(edit(e, "password")->echoMode(), QLineEdit::Password);
            edit(e, "login")->setText(QStringLiteral(" Кассир "));
            edit(e, "password")->setText(QStringLiteral("Пароль-7"));
            edit(e, "fam")->setText(QStringLiteral("Орлова"));
            edit(e, "im")->setText(QStringLiteral("Анна"));
            ModalScript::click(e, "ok");
        });
        admin.action("mnuUsers")->trigger();
        QVERIFY(script.done());
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(", ")));
        QVERIFY2(f.ui.texts(QStringLiteral("error")).isEmpty(), qPrintable(f.ui.texts().join('|')));
    }
    db::Query u = f.s.exec(QStringLiteral("select id, login, passw, uroven from userp where trim(login) = 'Кассир'"));
    QVERIFY(u.next());
    const double userId = u.value(0).toDouble();
    QVERIFY(db::Text(u.value(2)).startsWith(QStringLiteral("$argon2id$")));
    QCOMPARE(u.value(3).toDouble(), 1.0);
    QVERIFY(!u.next());
    // levels other than 1 are set in the database
    f.s.exec(QStringLiteral("update userp set uroven = ? where id = ?"), {level, userId});
    f.s.PCommit();

    // the next run: a wrong password is refused, the one given is let in
    login::state() = login::LoginState();
    db::Session s2(QStringLiteral("reader"));
    Program p(s2);
    f.ui.messages.clear();
    QVERIFY(!p.logIn(f.wd.dbFile(), QStringLiteral("Кассир"), QStringLiteral("пароль-7")));
    QCOMPARE(f.ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Неверный пользователь/пароль")});
    QVERIFY(p.logIn(f.wd.dbFile(), QStringLiteral("Кассир"), QStringLiteral("Пароль-7")));
    QCOMPARE(login::state().level, level);
    QCOMPARE(login::state().userId, userId);
    QVERIFY(db::IsReadOnly(s2));
    QCOMPARE(s2.scalar(QStringLiteral("select count(*) from obuser where iduser = ?"), {userId}).toInt(), 1);

    // what level 4 shows: no settings or service menus, the warehouse pages,
    // the journal without its add and delete buttons
    QVERIFY(!p.menu("menuSettings")->menuAction()->isEnabled());
    QVERIFY(!p.menu("menuService")->menuAction()->isEnabled());
    for (int page : {int(mainwin::PageGoodsCards), int(mainwin::PageJournal), int(mainwin::PageInventory),
                     int(mainwin::PageSettings), int(mainwin::PageReports), int(mainwin::PageExchange)})
        QVERIFY2(p.main.isTabVisible(page), qPrintable(mainwin::PageCaption(page)));
    QCOMPARE(p.main.isTabVisible(mainwin::PageAccruals), level == 4); // level 5 does not get the accruals
    auto* addOperation = p.pages.journal->findChild<QPushButton*>(QStringLiteral("addOperation"));
    auto* deleteOperation = p.pages.journal->findChild<QPushButton*>(QStringLiteral("deleteOperation"));
    QVERIFY(addOperation && addOperation->isHidden());
    QVERIFY(deleteOperation && deleteOperation->isHidden());

    const auto before = DatabaseState(s2);
    f.ui.messages.clear();
    // hidden buttons pressed all the same
    addOperation->click();
    deleteOperation->click();
    // the receipt, sale and write-off windows: their fields typed into where
    // they take text, and "Ok !"
    struct Doc {
        QDialog* w;
        double id;
    } docs[] = {{p.ops.receipt, receipt}, {p.sales.sale, sale}, {p.ops.moves, writeOff}};
    p.ops.receipt->setOperation(receipt);
    p.sales.sale->setOperation(sale);
    p.ops.moves->setOperation(writeOff);
    for (const Doc& d : docs) {
        d.w->show();
        for (QLineEdit* e : d.w->findChildren<QLineEdit*>())
            if (e->isEnabled() && !e->isReadOnly() && e->isVisibleTo(d.w)) e->setText(QStringLiteral("после"));
        ModalScript::click(d.w, "ok");
        if (d.w->isVisible()) ModalScript::click(d.w, "cancel");
        QVERIFY2(!d.w->isVisible(), d.w->metaObject()->className());
    }
    // the users window reached past the disabled menu: its buttons write nothing
    {
        ClosingScript script;
        script.then<puser>([](puser* w) {
            ModalScript::click(w, "addRow");
            ModalScript::click(w, "deleteRow");
            ModalScript::click(w, "ok");
        });
        f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
        p.action("mnuUsers")->trigger();
        QVERIFY(script.done());
    }
    // the directories of the settings page, each through its button
    {
        ClosingScript script;
        script.then<gruppa>(tryEverything);
        script.then<gruppa>(tryEverything);
        script.then<gruppa>(tryEverything);
        script.then<gruppa>(tryEverything);
        script.then<partners::vyb_kagent>(tryEverything);
        script.then<VyborT_G>(tryEverything);
        script.then<VyborT_G>(tryEverything);
        script.then<partners::org_edit>(tryEverything);
        p.main.showPage(mainwin::PageSettings);
        for (const char* button : {"btnSklad", "btnRazdel", "btnGroups", "btnOplata", "btnKagent", "btnGoods", "btnServices",
                                   "btnOrgEdit"})
            ModalScript::click(&p.main, button);
        QVERIFY(script.done());
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(", ")));
    }
    // the timesheet page: its writing buttons disabled, pressed all the same,
    // the card typed into and left by "Ok !", the check opened and closed
    {
        QVERIFY(p.main.isTabVisible(mainwin::PageTimesheet));
        payroll::TabelTab* tab = p.timesheet;
        p.main.showPage(mainwin::PageTimesheet);
        tab->resetOnShow();
        QCOMPARE(tab->model()->rowCount(), 1);
        for (const char* name : {"add", "delete", "fill", "period"}) {
            QPushButton* b = tab->findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY2(b && !b->isEnabled(), name);
            b->click();
        }
        tab->add();
        tab->remove();
        tab->fill();
        tab->togglePeriod();
        ClosingScript script;
        script.then<tabel>([](tabel* card) {
            card->hoursCell(4)->setText(QStringLiteral("8"));
            card->codeCell(4)->setText(QStringLiteral("Б"));
            ModalScript::click(card, "ok");
        });
        script.then<provTabelNew>([](provTabelNew* w) {
            QCOMPARE(w->model()->rowCount(), 0);
            ModalScript::click(w, "exit");
        });
        tab->findChild<QPushButton*>(QStringLiteral("edit"))->click();
        p.action("ctlAll")->trigger();
        QVERIFY(script.done());
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(", ")));
    }
    // the employee card through the employees page, and its inner windows
    {
        personnel::EmployeesTab tab(s2);
        tab.ZaprosKart(employee);
        ModalScript::button(&tab, "add")->click(); // hidden, pressed all the same
        ClosingScript script;
        script.then<personnel::kart>([&](personnel::kart* card) {
            for (QLineEdit* e : card->findChildren<QLineEdit*>())
                if (e->window() == card && !e->isReadOnly()) e->setText(QStringLiteral("после"));
            for (const char* b : {"detiAdd", "detiEdit", "detiDelete", "dogAdd", "dogTariff", "dogEdit", "dogDelete",
                                  "bookAdd", "bookEdit", "bookDelete", "policyAdd", "cenobDelete", "passportBtn",
                                  "checkNls", "resetNls", "adresBtn", "adres2Btn", "stranaBtn", "patentAdd", "cenobAdd"})
                if (QPushButton* button = ModalScript::button(card, b)) button->click();
            ModalScript::click(card, "ok");
        });
        ModalScript::click(&tab, "edit");
        QVERIFY(script.done());
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(", ")));
        personnel::pasport passport(s2);
        personnel::deti childWindow(s2);
        personnel::medkn med(s2);
        passport.setId(employee);
        childWindow.setId(child);
        med.setRecord(book, personnel::medkn::Book);
        for (QDialog* d : std::initializer_list<QDialog*>{&passport, &childWindow, &med}) {
            d->show();
            for (QLineEdit* e : d->findChildren<QLineEdit*>()) e->setText(QStringLiteral("после"));
            ModalScript::click(d, "ok");
            if (d->isVisible()) d->reject();
            QVERIFY2(!d->isVisible(), d->metaObject()->className());
        }
    }
    // the payroll program's tables, open: the hidden transfer button pressed,
    // the codes window tried, the employer list closed (its division update);
    // neither side changes
    const QString payrollFolder = QDir(f.wd.path()).filePath(QStringLiteral("orvek"));
    QVERIFY(testing::orvek::makeFolder(payrollFolder, {{{"NLS", 1}, {"FAM", QStringLiteral("ТАБЕЛЕВ")}}}));
    QVERIFY(payroll::sync::OpenPayroll(payrollFolder));
    auto payrollBytes = [&] {
        QStringList all;
        for (const QString& n : QDir(payrollFolder).entryList(QDir::Files))
            all << n + QLatin1Char('=') + QString::fromLatin1(testing::orvek::bytesOf(QDir(payrollFolder).filePath(n)).toBase64());
        return all;
    };
    const QStringList payrollBefore = payrollBytes();
    {
        p.main.showPage(mainwin::PageAccruals);
        p.accruals->resetOnShow();
        QPushButton* transfer = p.accruals->findChild<QPushButton*>(QStringLiteral("transfer"), Qt::FindDirectChildrenOnly);
        QVERIFY(transfer && transfer->isHidden());
        transfer->click();
        p.accruals->transferToPayroll();
        ClosingScript script;
        script.then<kodperenos>([](kodperenos* w) {
            QPushButton* ok = ModalScript::button(w, "ok");
            QVERIFY(ok && !ok->isEnabled());
            w->code(0)->setText(QStringLiteral("7"));
            w->ok();
            tryEverything(w);
        });
        emit p.action("mnuKodPerenos")->triggered(false);
        QVERIFY(script.done());
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(", ")));
    }
    // the accruals page (level 5 reaches it only past its hidden tab): its add
    // hidden and pressed all the same, the card's fields disabled and typed
    // into, the daily orders window's add and delete hidden and pressed, its
    // transfer tick box disabled and ticked all the same
    {
        payroll::NachTab* nach = p.accruals;
        p.main.showPage(mainwin::PageAccruals);
        nach->resetOnShow();
        QCOMPARE(nach->model()->rowCount(), 1);
        QPushButton* add = nach->findChild<QPushButton*>(QStringLiteral("add"), Qt::FindDirectChildrenOnly);
        QVERIFY(add && add->isHidden());
        add->click();
        nach->add();
        ClosingScript script;
        script.then<kartnac>([](kartnac* card) {
            for (const char* name : {"procee", "boln", "otpusk", "sdelt", "sdelk"}) {
                QLineEdit* e = edit(card, name);
                QVERIFY2(e && !e->isEnabled(), name);
                e->setText(QStringLiteral("5"));
            }
            ModalScript::click(card, "ok");
        });
        script.then<VvodDaySdeln>([](VvodDaySdeln* w) {
            for (const char* name : {"add", "delete"}) {
                QPushButton* b = ModalScript::button(w, name);
                QVERIFY2(b && b->isHidden(), name);
                b->click();
            }
            w->add();
            w->remove();
            auto* carry = w->findChild<QCheckBox*>(QStringLiteral("carry"));
            QVERIFY(carry && !carry->isEnabled());
            carry->setChecked(true);
            ModalScript::click(w, "exit");
        });
        nach->findChild<QPushButton*>(QStringLiteral("edit"), Qt::FindDirectChildrenOnly)->click();
        nach->findChild<QPushButton*>(QStringLiteral("orders"), Qt::FindDirectChildrenOnly)->click();
        QVERIFY(script.done());
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(", ")));
    }
    // the attachments window of an employee: its add and delete pressed though hidden
    {
        FileSaveLoad files(s2);
        files.setMode(1);
        files.setIds(f.mol, 0);
        files.show();
        QVERIFY(ModalScript::button(&files, "addRow")->isHidden());
        QVERIFY(ModalScript::button(&files, "deleteRow")->isHidden());
        tryEverything(&files);
        QVERIFY(!files.isVisible());
    }
    // the interviews page and the candidate window, the directory from the
    // candidate's filter, the material values reached past the disabled menu,
    // the patent, payment and issue windows as the employee card opens them
    {
        personnel::KandidatTab* page = p.personnel.candidates;
        p.main.showPage(mainwin::PageInterviews);
        page->dateFrom()->setDate(QDate::currentDate().addDays(-1));
        auto pageButton = [page](const char* name) { return page->findChild<QPushButton*>(QString::fromLatin1(name)); };
        pageButton("apply")->click();
        QCOMPARE(page->model()->rowCount(), 1);
        QVERIFY(pageButton("add")->isHidden());
        QVERIFY(pageButton("delete")->isHidden());
        pageButton("add")->click();
        pageButton("delete")->click();
        ClosingScript script;
        script.then<kandidat>([](kandidat* k) {
            k->fam()->setText(QStringLiteral("после"));
            k->chooseVacancy();
            ModalScript::click(k, "ok");
        });
        script.then<spr_edit2>(tryEverything);
        script.then<::matcen>(tryEverything);
        script.then<patent>(tryEverything);
        script.then<patobrt>(tryEverything);
        script.then<cenob>(tryEverything);
        pageButton("edit")->click();
        page->extra()->directory()->setInput(1, 0);
        page->extra()->directory()->exec();
        p.action("mnuMatcen")->trigger();
        patent pw(s2);
        pw.setId(patentId);
        pw.exec();
        patobrt payment(s2);
        payment.setId(paymentId);
        payment.exec();
        cenob issue(s2);
        issue.setId(issueId);
        issue.exec();
        QVERIFY(script.done());
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(", ")));
        // the routines behind them are refused by the session itself
        QCOMPARE(db::RunAction([&] { personnel::candidates::DeleteCandidate(s2, candidateId); }), db::WriteRefusedText());
        QCOMPARE(db::RunAction([&] { personnel::matcen::DeleteCen(s2, valueId); }), db::WriteRefusedText());
    }
    // the contract window with its division and position choosers and its
    // tariff history, the contract list, the vacations with both lists' buttons
    // and a period, as the employee card and the timesheet card open them
    {
        ClosingScript script;
        script.then<dog>([](dog* w) {
            for (const char* name : {"choosePlace", "choosePosition", "history"}) ModalScript::button(w, name)->click();
            tryEverything(w);
        });
        script.then<history>(tryEverything);
        script.then<dog_spis>(tryEverything);
        script.then<otpusk>([](otpusk* w) {
            for (const char* name : {"addExcluded", "editExcluded", "deleteExcluded", "addTaken", "editTaken", "deleteTaken"})
                ModalScript::button(w, name)->click();
            tryEverything(w);
        });
        script.then<otped>(tryEverything);
        dog contract(s2);
        contract.setId(contractId);
        contract.exec();
        dog_spis contracts(s2);
        contracts.setId(0);
        contracts.exec();
        otpusk vacations(s2);
        vacations.setInput(0, QDate::currentDate().addDays(-30));
        vacations.exec();
        otped period(s2);
        period.setId(vacationId);
        period.exec();
        QVERIFY(script.done());
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(", ")));
        QCOMPARE(db::RunAction([&] { personnel::vacations::DeletePeriod(s2, vacationId); }), db::WriteRefusedText());
    }
    // the employer list behind its hidden menu item, and the employer window
    // with every button of its two grids
    {
        ClosingScript script;
        script.then<org1>([](org1* w) {
            for (const char* name : {"add", "delete", "edit"}) ModalScript::button(w, name)->click();
            ModalScript::click(w, "exit");
        });
        script.then<org>([](org* w) {
            w->nameEdit()->setText(QStringLiteral("после"));
            for (const char* name : {"addTt", "editTt", "deleteTt", "addPod", "editPod", "deletePod", "ok"})
                if (w->isVisible()) ModalScript::button(w, name)->click();
        });
        emit p.action("mnuOrg")->triggered(false);
        QVERIFY(script.done());
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(", ")));
    }
    QVERIFY(!s2.inTransaction());
    QCOMPARE(payrollBytes(), payrollBefore);
    payroll::sync::ClosePayroll();
    const QStringList changed = Changed(before, DatabaseState(s2));
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(", ")));
    // the users window's buttons reached the session and were told no
    const QStringList errors = f.ui.texts(QStringLiteral("error"));
    QVERIFY2(errors.contains(db::WriteRefusedText()), qPrintable(f.ui.texts().join('|')));
    for (const QString& e : errors)
        QVERIFY2(e == db::WriteRefusedText() || e == operations::ReadOnlyText(), qPrintable(e));
    QCOMPARE(db::Text(s2.scalar(QStringLiteral("select note from oper where id = ?"), {receipt})), QStringLiteral("до"));
}

QTEST_MAIN(TestAccessWindows)
#include "test_access_windows.moc"
