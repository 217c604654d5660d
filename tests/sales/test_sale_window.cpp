// The sale window driven through its buttons, as a user goes, with the other
// windows it opens answering from a script: lines by hand, by allocation over
// batches, services, goods not yet received, returns, numbers, saving.

#include "core/ui/grid.h"
#include "tests/operations/op_fixture.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/obrt_oplata.h"
#include "core/common/vvod_cislo.h"
#include "core/common/numberedit.h"
#include "core/ui/tskfb.h"
#include "tests/common/typing.h"
#include "tests/warehouse/catalogue/modal_script.h"
#include "warehouse/pickers/SkladMol_Vyb_2.h"
#include "warehouse/pickers/install.h"
#include "warehouse/pickers/windows.h"
#include "warehouse/operations/install.h"
#include "warehouse/sales/VybProdaja.h"
#include "warehouse/sales/install.h"
#include "warehouse/sales/vyvod_rep_prodaj_soob.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"
#include "warehouse/sales/models.h"
#include "warehouse/sales/oper_prodaj.h"

#include <QApplication>
#include <QCheckBox>
#include <QSet>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace testing;
using namespace sales;

namespace {

// Seeds a shop with one batch of tea, a service and an empty sale, then fills the sale's pickers
// with lambdas that read the members below when called. A test can therefore change an answer
// between two presses of a button. The lambdas hold this, so the object must stay where it was
// built; a copy would go on answering from the first one.
struct WindowShop : OpShop {
    // Declared before p because p.base points into it, so it is built first and destroyed last.
    ScriptedPickers base;
    SalePickers p;
    double batch = 0, sale = 0, service = 0;
    // what the scripted windows answer
    std::optional<StockItem> stockItem;
    // An empty optional plays the user closing the window without a choice, the same as for the
    // other optional answers here.
    std::optional<BatchPick> batchPick;
    QList<RowStock> rows;
    std::optional<double> number;
    std::optional<double> soldLine;
    QStringList asked; // headings of the number entry, with their maximum
    // Line ids the editor was asked to open on. The scripted editor changes nothing, so a line
    // keeps the figures it was added with.
    QList<double> edited;
    QStringList printed;

    WindowShop()
    {
        // ok comes from the base fixture. It is lowered here and raised again in the last
        // statement, so one QVERIFY(f.ok) at the start of a test covers both stages of the
        // seeding.
        if (!ok) return;
        ok = false;
        Shop shop(s);
        const double r = shop.oper(warehouse::Receipt, QDate(2024, 1, 10), 0, sup);
        // The batch's 9 is split by the two lines below: 5 in warehouse a with person 0, and 4 in
        // warehouse b with mol. The balances expected by the tests are worked out from these two
        // figures.
        batch = shop.batch(tea, r, 9, 100, QDate(2024, 1, 10), sup);
        shop.line(batch, warehouse::Receipt, a, 0, 5, r);
        shop.line(batch, warehouse::Receipt, b, 0, 4, r, QDate(2024, 1, 11), mol);
        service = shop.tovar(QStringLiteral("Доставка"), 1, 0, QStringLiteral("D1"), {}, 500);
        // Dated today, which keeps its lines inside the last month that the sold line picker shows
        // at first.
        sale = shop.oper(warehouse::Sale, QDate::currentDate());
        warehouse::SetOi(s, batch);
        p.base = &base.p;
        p.chooseStockItem = [this](double) { return stockItem; };
        p.chooseBatch = [this](double, const QString&, double) { return batchPick; };
        p.batchRows = [this](double, double) { return rows; };
        // The maximum goes into the log but is not applied to the answer. A test can so return
        // more than the window offered and reach the checks made after the number entry.
        p.enterNumber = [this](const QString& heading, const QString&, double maximum) {
            asked << heading + QStringLiteral(" max=") + common::FormatEdit(maximum);
            return number;
        };
        p.chooseSoldLine = [this](double) { return soldLine; };
        p.editLine = [this](double id, bool) { edited << id; };
        p.printDocument = [this](double, const QString& which) {
            printed << which;
            return reporting::Result{};
        };
        ok = true;
    }
    // At 150 plus 20 % one unit comes to 180, the figure behind the sums in the tests: 3 units
    // give 540, a return of 2 gives -360.
    StockItem teaPick(double idsklad)
    {
        return StockItem{{tea, QStringLiteral("Чай зеленый"), 20, QStringLiteral("шт."), 150}, idsklad};
    }
    // Counts in the session the window itself works in, so lines show up here before "Ok !" has
    // saved them.
    int lines(double idoper) { return s.scalar(QStringLiteral("select count(*) from obrt2 where idoper = ?"), {idoper}).toInt(); }
};

// The order of the members matters: w is given a reference to payment, so payment has to be
// constructed before it and destroyed after it.
struct Window {
    obrt_oplata payment;
    oper_prodaj w;
    Window(WindowShop& f, double idoper) : payment(f.s, f.base.p), w(f.s, f.p, payment)
    {
        // The operation is set before the window is shown, the order the tests of the installed
        // window keep too.
        w.setOperation(idoper);
        w.show(); // the unit of work lives while the window is shown
    }
    // Finds the button by its object name, so renaming one in the window breaks the tests here.
    // QVERIFY2 leaves this helper and not the calling test, which runs on with the failure
    // recorded. click() does nothing on a disabled button but does work on a hidden one.
    void press(const char* name)
    {
        QPushButton* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        b->click();
    }
    // The name must belong to an existing line edit, since the pointer found is used directly.
    QString text(const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }
};

} // namespace

// Each slot builds its own WindowShop, so lines, answers and messages are not handed from one test
// to the next. The login level is the exception: it is reached through login::state() and has to
// be put back by the test that changes it.
class TestSaleWindow : public QObject {
    Q_OBJECT
private slots:
    void manualLineMovesTheSaleToItsWarehouse();
    void automaticAllocation();
    void servicesOnlySaleSavesWithoutWarning();
    void unreceivedGoods();
    void returnFromTheJournal();
    void invoiceNumberSurvivesCancel();
    void readOnlyLevelSavesNothing();
    void soldLinePicker();
    void journalMakesAndOpensAReturn();
    void wordingIsKept();
    void realPickersFillTheSale();
};

void TestSaleWindow::manualLineMovesTheSaleToItsWarehouse()
{
    WindowShop f;
    QVERIFY(f.ok);
    Window win(f, f.sale);
    f.stockItem = f.teaPick(-1);
    // The 5 is what the scripted batch row claims to hold, and the window passes it on as the
    // maximum of the number entry.
    f.batchPick = BatchPick{{f.batch, f.a, 0}, 5, QStringLiteral("Склад А"), {}};
    f.number = 3;
    // Messages pile up in f.ui, so it is emptied before a press whose messages are compared as a
    // whole list.
    f.ui.clear();
    win.press("addManual");
    QCOMPARE(f.asked, QStringList{QStringLiteral("Введите количество для продажи, шт. max=5")});
    QCOMPARE(f.lines(f.sale), 1);
    // The seeded sale has no warehouse of its own, so the first line brings in that of its batch
    // row, and the user is told of it.
    QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("Изменен склад операции")});
    QCOMPARE(win.text("sklad"), QStringLiteral("Склад А"));
    QCOMPARE(win.text("sumTotal"), common::FormatMoney(540)); // 3 × 150 + 20 %
    QCOMPARE(win.w.model()->rowCount(), 1);
    QCOMPARE(win.w.model()->index(0, SaleLinesModel::ColPrice).data(mainwin::SecondLineRole).toString(),
             common::FormatMoney(180));
    // a quantity above what the row holds is refused by the dialog; one
    // that the row lost meanwhile by the routine, with what it holds now
    f.number = 3;
    // batchPick still claims 5 while the first line has left 5 - 3 = 2. The second 3 passes the
    // number entry and is refused when the line is added, with the 2 found in the stock, so the
    // count of lines stays at 1.
    f.ui.clear();
    win.press("addManual");
    QCOMPARE(f.ui.texts(QStringLiteral("warning")).size(), 1);
    QVERIFY(f.ui.texts(QStringLiteral("warning")).first().contains(QStringLiteral("= 2")));
    QCOMPARE(f.lines(f.sale), 1);
    win.press("ok");
    QVERIFY(win.w.saved());
    // The warehouse taken from the line must reach the saved operation too, not just the field on
    // the screen.
    QCOMPARE(f.num(QStringLiteral("select idsklad2 from oper where id = ?"), {f.sale}), f.a);
    QCOMPARE(f.s.scalar(QStringLiteral("select dat from obrt2 where idoper = ?"), {f.sale}).toDate(), QDate::currentDate());
}

void TestSaleWindow::automaticAllocation()
{
    WindowShop f;
    QVERIFY(f.ok);
    Window win(f, f.sale);
    f.stockItem = f.teaPick(-1);
    f.number = 7;
    // 7 over 5 and 1: the warning names the 6 there is, nothing is added
    f.rows = {{{f.batch, f.a, 0}, 5}, {{f.batch, f.b, f.mol}, 1}};
    // The rows come from the script and not from the stock: b really holds 4, but the window sums
    // what the picker returned, 5 + 1 = 6.
    f.ui.clear();
    win.press("addAutomatic");
    QCOMPARE(f.ui.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("Количество для продажи превышает остатки на складе  = 6")});
    QCOMPARE(f.lines(f.sale), 0);
    // 7 over 5 and 4: lines of 5 and 2
    f.rows = {{{f.batch, f.a, 0}, 5}, {{f.batch, f.b, f.mol}, 4}};
    f.ui.clear();
    win.press("addAutomatic");
    QCOMPARE(f.lines(f.sale), 2);
    // Ordering by id gives the lines as they were added, so the rows are used up in the order of
    // the list: all 5 of the first, then 7 - 5 = 2 of the second.
    db::Query q = f.s.exec(QStringLiteral("select kolvo, idsklad2, idmol2 from obrt2 where idoper = ? order by id"), {f.sale});
    QVERIFY(q.next());
    QCOMPARE(db::Num(q.value(0)), 5.0);
    QCOMPARE(db::Num(q.value(1)), f.a);
    QVERIFY(q.next());
    QCOMPARE(db::Num(q.value(0)), 2.0);
    QCOMPARE(db::Num(q.value(2)), f.mol);
    q.finish();
    // The 2 sold are off b's 4 before the sale is saved.
    QCOMPARE(HeldQuantity(f.s, f.batch, f.b, f.mol), 2.0);
    // lines from two warehouses: "Ok !" asks, and No stays
    f.ui.expectQuestion(QStringLiteral("СКЛАД ОПЕРАЦИИ"), false);
    win.press("ok");
    QVERIFY(win.w.isVisible());
    f.ui.expectQuestion(QStringLiteral("СКЛАД ОПЕРАЦИИ"), true);
    win.press("ok");
    QVERIFY(win.w.saved());
    // Both questions were really put; an expected one that did not come up would be left in the
    // script.
    QVERIFY(f.ui.scriptDone());
}

void TestSaleWindow::servicesOnlySaleSavesWithoutWarning()
{
    WindowShop f;
    QVERIFY(f.ok);
    Window win(f, f.sale);
    // Services are chosen through the base pickers and not through chooseStockItem, so the answer
    // is set on f.base. The 0 is the tax, which makes the saved sum exactly 500.
    f.base.item = operations::PickedItem{f.service, QStringLiteral("Доставка"), 0, QStringLiteral("шт."), 500};
    f.ui.clear();
    win.press("addService");
    QCOMPARE(f.lines(f.sale), 1);
    QCOMPARE(f.edited.size(), 1); // the service editor opened on the new line
    QVERIFY(f.ui.texts().isEmpty());
    QCOMPARE(win.text("sklad"), QString());
    win.press("ok"); // no question: a service has no warehouse
    QVERIFY(win.w.saved());
    QVERIFY(f.ui.texts().isEmpty());
    QCOMPARE(f.num(QStringLiteral("select idsklad2 from oper where id = ?"), {f.sale}), 0.0);
    QCOMPARE(f.num(QStringLiteral("select summa from oper where id = ?"), {f.sale}), 500.0);
}

void TestSaleWindow::unreceivedGoods()
{
    WindowShop f;
    QVERIFY(f.ok);
    Window win(f, f.sale);
    f.base.item = operations::PickedItem{f.tea, QStringLiteral("Чай зеленый"), 20, QStringLiteral("шт."), 150};
    // With no batch to take a warehouse from, the window has to ask for one, and the sale then
    // moves to it.
    f.base.warehouse = operations::Picked{f.b, QStringLiteral("Склад Б")};
    f.number = 4;
    f.ui.expectQuestion(QStringLiteral("Продолжить ?"), true);
    win.press("addUnreceived");
    QVERIFY(f.ui.scriptDone());
    QCOMPARE(f.lines(f.sale), 1);
    QCOMPARE(f.edited.size(), 1);
    // The batch is made by the window, so its id is read back from the sale's line. The balance of
    // -4 shows it is a new one: taking 4 from the fixture's batch in b would leave 4 - 4 = 0.
    const double batch = f.num(QStringLiteral("select idobrt from obrt2 where idoper = ?"), {f.sale});
    QCOMPARE(f.num(QStringLiteral("select oi from foi where idobrt = ? and idsklad = ?"), {batch, f.b}), -4.0);
    QCOMPARE(f.num(QStringLiteral("select o.oprix from oper o join obrt b on b.idoper = o.id where b.id = ?"), {batch}), 0.0);
    QCOMPARE(win.text("sklad"), QStringLiteral("Склад Б"));
}

void TestSaleWindow::returnFromTheJournal()
{
    WindowShop f;
    QVERIFY(f.ok);
    double line = 0;
    QVERIFY(AddGoodsLine(f.s, f.sale, {f.batch, f.a, 0}, {f.tea, {}, {}, 150, 20}, 3, QDate::currentDate(), &line).ok);
    // The sale gets a buyer so that the return can be seen to take it over: the return's window
    // shows the same name further down.
    f.s.exec(QStringLiteral("update oper set idpost = ? where id = ?"), {f.sup, f.sale});
    f.s.PCommit();
    // a cancelled pick makes nothing
    f.soldLine.reset();
    const int opers = f.s.scalar(QStringLiteral("select count(*) from oper")).toInt();
    // 0 stands for no return made. The count of operations is compared as well, since an empty
    // operation left behind would not show in the result.
    QCOMPARE(MakeReturn(f.s, f.p, 0, {}), 0.0);
    QCOMPARE(f.s.scalar(QStringLiteral("select count(*) from oper")).toInt(), opers);
    f.soldLine = line;
    f.number = 2;
    f.asked.clear();
    double opened = 0;
    // The new id arrives twice, as the result and through the callback that opens the window, and
    // both must agree.
    const double ret = MakeReturn(f.s, f.p, 0, [&](double id) { opened = id; });
    QVERIFY(ret != 0);
    QCOMPARE(opened, ret);
    // The limit is the 3 units of the sold line, not what the warehouse holds.
    QCOMPARE(f.asked, QStringList{QStringLiteral("Введите количество для возврата max=3")});
    Window win(f, ret);
    QVERIFY(win.w.isReturn());
    QCOMPARE(win.text("type"), QStringLiteral("Возврат от Покупателя"));
    QCOMPARE(win.text("post"), QStringLiteral("ООО Ромашка"));
    QVERIFY(!win.w.findChild<QGroupBox*>(QStringLiteral("invoice"))->isVisible());
    QVERIFY(!win.w.findChild<QPushButton*>(QStringLiteral("addAutomatic"))->isEnabled());
    // Return lines carry negative quantities, so 2 units at 180 give -360.
    QCOMPARE(win.text("sumTotal"), common::FormatMoney(-360));
    // the same sold line again in this return
    f.ui.clear();
    // f.soldLine still names the line already returned, so this press offers it a second time.
    win.press("addManual");
    QCOMPARE(f.ui.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("Возврат данного товара уже есть в данной операции")});
    // its payment record: the total's absolute value, outgoing
    f.base.payKind = operations::Picked{1946, QStringLiteral("Касса")};
    win.press("oplataChoose");
    f.ui.expectQuestion(QStringLiteral("Создать Оплату по данной операции ?"), true);
    // The press of paymentInfo does not come back until the payment card is closed. The timer is
    // therefore set first and fires inside the card's own event loop, where it waits for the card
    // to appear and confirms it.
    QTimer::singleShot(0, &win.w, [&] {
        QTRY_VERIFY(win.payment.isVisible());
        win.payment.ok();
        // a card its "Ok !" left open fails the checks below instead of hanging the test
        if (win.payment.isVisible()) win.payment.reject();
    });
    win.press("paymentInfo");
    QCOMPARE(f.num(QStringLiteral("select summa from oboplata where idoper = ?"), {ret}), 360.0);
    QCOMPARE(f.num(QStringLiteral("select ttype from oboplata where idoper = ?"), {ret}), 2.0);
    win.press("ok");
    QVERIFY(win.w.saved());
    QCOMPARE(f.s.scalar(QStringLiteral("select dat from obrt2 where idoper = ?"), {ret}).toDate(), QDate::currentDate());
    QCOMPARE(f.num(QStringLiteral("select oplaceno from oper where id = ?"), {ret}), 1.0);
    // The 5 in warehouse a, less 3 sold, plus 2 returned.
    QCOMPARE(HeldQuantity(f.s, f.batch, f.a, 0), 4.0);
}

void TestSaleWindow::invoiceNumberSurvivesCancel()
{
    WindowShop f;
    QVERIFY(f.ok);
    // The counter holds the next number to give out: the invoice takes 12 and moves it on to 13.
    f.s.exec(QStringLiteral("update config2 set numscet = 12"));
    f.s.PCommit();
    Window win(f, f.sale);
    QVERIFY(!win.w.findChild<QPushButton*>(QStringLiteral("printInvoice"))->isVisible());
    f.ui.expectQuestion(QStringLiteral("Создать счет на оплату (заказ-наряд) ?"), true);
    win.press("createInvoice");
    QCOMPARE(win.w.findChild<QLineEdit*>(QStringLiteral("invoiceNumber"))->text(), QStringLiteral("12"));
    QVERIFY(win.w.findChild<QPushButton*>(QStringLiteral("printInvoice"))->isVisible());
    win.press("printInvoice");
    win.press("printWorkOrder");
    QCOMPARE(f.printed, (QStringList{QStringLiteral("Счет"), QStringLiteral("Заказ-наряд")}));
    f.ui.expectQuestion(QStringLiteral("Выйти без сохранения"), true);
    win.press("cancel");
    QVERIFY(f.ui.scriptDone());
    // Leaving without saving undoes neither the counter nor the number on the sale. If it did, the
    // next invoice would get 12 again, though papers with that number have already been printed.
    QCOMPARE(f.num(QStringLiteral("select numscet from config2")), 13.0);
    QCOMPARE(f.num(QStringLiteral("select nsc from oper where id = ?"), {f.sale}), 12.0);
}

void TestSaleWindow::readOnlyLevelSavesNothing()
{
    WindowShop f;
    QVERIFY(f.ok);
    // The level is global to the program. Nothing between here and the line that restores 1 can
    // return from the test, so the low level is not carried over to later tests; keep new checks
    // below that line.
    login::state().level = 4;
    Window win(f, f.sale);
    f.stockItem = f.teaPick(-1);
    f.batchPick = BatchPick{{f.batch, f.a, 0}, 5, {}, {}};
    f.number = 1;
    // Called directly, because the point is that the actions refuse by themselves and do not rely
    // on their buttons being out of reach.
    win.w.addManual(); // even when the hidden button's action is reached
    win.w.addAutomatic();
    win.w.createInvoice();
    win.w.findChild<QLineEdit*>(QStringLiteral("note"))->setText(QStringLiteral("чужое"));
    win.press("ok");
    login::state().level = 1;
    QCOMPARE(f.lines(f.sale), 0);
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select note from oper where id = ?"), {f.sale})), QString());
    QCOMPARE(f.num(QStringLiteral("select psc from oper where id = ?"), {f.sale}), 0.0);
}

void TestSaleWindow::soldLinePicker()
{
    WindowShop f;
    QVERIFY(f.ok);
    double recent = 0, old = 0, ret = 0;
    // Four kinds of line are prepared for the picker to sort out: a recent sale, a service, a sale
    // a year old and a return. It should offer just the two goods lines that were sold.
    QVERIFY(AddGoodsLine(f.s, f.sale, {f.batch, f.a, 0}, {f.tea, {}, {}, 150, 20}, 2, QDate::currentDate(), &recent).ok);
    QVERIFY(AddServiceLine(f.s, f.sale, {f.service, {}, {}, 500, 0}, QDate::currentDate()).ok);
    const double oldSale = Shop(f.s).oper(warehouse::Sale, QDate::currentDate().addYears(-1));
    f.s.PCommit();
    QVERIFY(AddGoodsLine(f.s, oldSale, {f.batch, f.b, f.mol}, {f.tea, {}, {}, 150, 20}, 1,
                         QDate::currentDate().addYears(-1), &old).ok);
    QVERIFY(CreateReturn(f.s, recent, 1, 0, &ret).ok);
    VybProdaja w(f.s);
    auto ids = [&] {
        // The rows are counted after fetchAll, so the list covers the whole result and not a first
        // portion.
        QList<double> l;
        w.model()->fetchAll();
        for (int r = 0; r < w.model()->rowCount(); ++r) l << w.model()->idAt(r);
        return l;
    };
    w.show();
    // the last month's goods lines: no service, no return line, no old sale
    QCOMPARE(ids(), QList<double>{recent});
    // Changing the box is enough to run the query again, while the ID filter below needs a call of
    // Zapros. The results are compared as sets because their order is not under test.
    w.period()->setChecked(false);
    const QList<double> all = ids();
    QCOMPARE(QSet<double>(all.cbegin(), all.cend()), (QSet<double>{old, recent}));
    // the ID filter, and a return with lines kept to its sale
    w.idFilter()->setText(QString::number(qint64(oldSale)));
    // The filter takes the id of the operation, not of the line. It went in through qint64 because
    // QString::number of a double keeps six significant digits and would turn a long id into
    // exponent form.
    w.Zapros();
    QCOMPARE(ids(), QList<double>{old});
    // The sale is set while the window is hidden, and showing it again applies the restriction.
    // The ID filter is then locked, so the user cannot step outside that sale.
    w.hide();
    w.setSale(f.sale);
    w.show();
    QVERIFY(!w.idFilter()->isEnabled());
    QCOMPARE(ids(), QList<double>{recent});
    // Nothing was selected by hand, so "Ok !" takes the one row listed.
    w.ok();
    QCOMPARE(w.chosen(), std::optional<double>(recent));
}

void TestSaleWindow::journalMakesAndOpensAReturn()
{
    WindowShop f;
    QVERIFY(f.ok);
    double line = 0;
    QVERIFY(AddGoodsLine(f.s, f.sale, {f.batch, f.a, 0}, {f.tea, {}, {}, 150, 20}, 3, QDate::currentDate(), &line).ok);
    tskfb main(f.s);
    const warehouse::Pages pages = warehouse::InstallPages(main, f.s);
    const operations::Installed ops = operations::Install(main, f.s, pages);
    // Each install step uses what the earlier ones returned: the pages first, then the operations,
    // then the sales.
    const sales::Installed sl = sales::Install(main, f.s, pages, ops);
    std::optional<double> pick = line;
    // Two of the installed pickers are replaced after the install. pick is held by reference, so
    // the test can cancel the first time and choose a line the second.
    sl.pickers->chooseSoldLine = [&](double) { return pick; };
    sl.pickers->enterNumber = [](const QString&, const QString&, double) { return std::optional<double>(2); };
    warehouse::JournalTab* j = pages.journal;
    j->resetOnShow();
    j->selectType(4);
    // a cancelled pick makes nothing
    pick.reset();
    f.ui.clear();
    f.ui.expectQuestion(QStringLiteral("Создать новую операцию\rВозврат от Покупателя"), true);
    j->addOperation();
    QCOMPARE(f.ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Выберите Продажу для возврата")});
    QCOMPARE(f.s.scalar(QStringLiteral("select count(*) from oper where ttype = 4 and ttype2 = 1")).toInt(), 0);
    // a pick makes the return, opens it (saved here by its "Ok !") and the journal shows it
    pick = line;
    bool opened = false;
    // addOperation blocks while the sale window is open, so the confirmation is queued beforehand
    // and runs from inside it.
    QTimer::singleShot(0, &main, [&] {
        QTRY_VERIFY(sl.sale->isVisible());
        opened = sl.sale->isReturn();
        sl.sale->ok();
    });
    f.ui.expectQuestion(QStringLiteral("Создать новую операцию\rВозврат от Покупателя"), true);
    j->addOperation();
    QVERIFY(opened);
    QVERIFY(sl.sale->saved());
    // The journal must stand on the new return afterwards; the checks below read the operation by
    // this id.
    const double ret = j->currentId();
    QCOMPARE(f.num(QStringLiteral("select ttype2 from oper where id = ?"), {ret}), 1.0);
    QCOMPARE(f.num(QStringLiteral("select kolvo from obrt2 where idoper = ?"), {ret}), -2.0);
    QCOMPARE(f.num(QStringLiteral("select summa from oper where id = ?"), {ret}), -360.0);
    QVERIFY(f.ui.scriptDone());
}

// The stored text fills the field, and "Ok !" writes it back with the outer spaces cut and those
// between the words kept.
void TestSaleWindow::wordingIsKept()
{
    WindowShop f;
    QVERIFY(f.ok);
    f.s.exec(QStringLiteral("update config2 set svyvod = 'Товар:'"));
    f.s.PCommit();
    vyvod_rep_prodaj_soob w(f.s);
    w.show();
    QCOMPARE(w.field()->text(), QStringLiteral("Товар:"));
    w.field()->setText(QStringLiteral("  Услуга по договору  "));
    w.ok();
    QVERIFY(w.saved());
    QCOMPARE(w.text(), QStringLiteral("Услуга по договору"));
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select svyvod from config2"))), QStringLiteral("Услуга по договору"));
}

// The sale window as the program installs it, its lines added through the
// real item picker with stock, batch picker and number entry.
void TestSaleWindow::realPickersFillTheSale()
{
    WindowShop f;
    QVERIFY(f.ok);
    tskfb main(f.s);
    const warehouse::Pages pages = warehouse::InstallPages(main, f.s);
    // Here the real picker windows are installed, between the pages and the operations; the
    // journal test does without them because it scripts its two answers.
    pickers::Install(main, f.s, pages);
    const operations::Installed ops = operations::Install(main, f.s, pages);
    const sales::Installed sl = sales::Install(main, f.s, pages, ops);
    oper_prodaj* w = sl.sale;
    w->setOperation(f.sale);
    // Answers real dialogs as they open, in the order the steps were queued. The steps for a
    // button must be queued before its click, because the click returns after the last of its
    // dialogs has closed.
    ModalScript script;
    auto pickTea = [&] {
        script.then<pickers::VyborOS_GroupTovar>([&](pickers::VyborOS_GroupTovar* p) {
            // With all groups shown, the tea is found whichever group the picker opens on.
            p->allGroups()->setChecked(true);
            const int row = p->items()->findRow(QStringLiteral("id"), f.tea);
            QVERIFY(row >= 0);
            p->itemView()->setCurrentIndex(p->items()->index(row, 0));
            ModalScript::click(p, "ok");
        });
    };
    auto quantity = [&](const QString& text) {
        // The text is captured by value because the step runs after quantity() has returned.
        script.then<vvod_cislo>([text](vvod_cislo* d) {
            d->field()->setFocus();
            // The field may already hold a number; selecting it lets the typed text replace it
            // instead of joining it.
            d->field()->selectAll();
            typeText(d->field(), text);
            ModalScript::click(d, "ok");
        });
    };
    // "Товар" by hand: the batch picker lists A's 5 (person 0) and B's 4 (the person); the first row
    QStringList listed;
    // Queued before exec(), which blocks until the final "Ok !" closes the sale window.
    QTimer::singleShot(0, w, [&] {
        pickTea();
        script.then<pickers::SkladMol_Vyb_2>([&](pickers::SkladMol_Vyb_2* b) {
            // Column 2 shows the quantity of the row, so the list read here is checked against 5
            // and 4 after the window closes.
            for (int r = 0; r < b->model()->rowCount(); ++r) listed << b->model()->index(r, 2).data().toString();
            QTest::keyClick(b->view(), Qt::Key_Return);
        });
        quantity(QStringLiteral("2"));
        ModalScript::click(w, "addManual");
        // "Товар" by batches: the picker starts on the sale's warehouse, now A, where 3 are left
        pickTea();
        quantity(QStringLiteral("3"));
        ModalScript::click(w, "addAutomatic");
        QVERIFY(script.done());
        ModalScript::click(w, "ok");
    });
    w->exec();
    // Reports dialogs that no step was waiting for, by name, which explains a failure better than
    // the sums below.
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u',')));
    QCOMPARE(listed, (QStringList{QStringLiteral("5"), QStringLiteral("4")}));
    QVERIFY(w->saved());
    // By hand 2 went from a's 5, and by batches the remaining 3. B keeps its 4, so the sale stays
    // in one warehouse and "Ok !" has nothing to ask.
    QCOMPARE(HeldQuantity(f.s, f.batch, f.a, 0), 0.0);
    QCOMPARE(HeldQuantity(f.s, f.batch, f.b, f.mol), 4.0);
    QCOMPARE(f.lines(f.sale), 2);
    QCOMPARE(f.num(QStringLiteral("select summa from oper where id = ?"), {f.sale}), 900.0); // 5 × 180
    QCOMPARE(f.num(QStringLiteral("select idsklad2 from oper where id = ?"), {f.sale}), f.a);
    QVERIFY(f.ui.scriptDone());
}

// Supplies main() with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSaleWindow)
#include "test_sale_window.moc"
