// The sales report window driven through its controls, and its places in the
// main window: the "Отчетность" buttons for sales and for returns.

#include "core/db/session.h"
#include "core/login/login.h"
#include "core/ui/grid.h"
#include "core/ui/tskfb.h"
#include "reporting/sales/RepOplata.h"
#include "reporting/sales/RepProdaj.h"
#include "reporting/sales/RepPost.h"
#include "reporting/sales/RepProdavec.h"
#include "reporting/sales/install.h"
#include "reporting/sales/prais.h"
#include "reporting/xlsx/workbook.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/shop_fixture.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/pickers/directory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace testing;

namespace {

// Drives the sales report windows against a small real database by clicking their own buttons,
// check boxes and combo boxes, then compares the grid model and the written workbook with figures
// worked out from the test data. A Fixture in each test fills the shop, and buttons are found by
// object name and must be enabled, as click() on a disabled button does nothing. Pickers, menus
// and dialogs are replaced by callables that answer at once. Some of these hooks, the login state
// and the goods filter are process-wide, so tests set them up anew or put them back. A report is
// built first and exported afterwards.
void press(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    b->click();
}

// One kettle batch of 10 at 60, a sale of 2 at 100 and a return of 1 at 100, so sales net 200 -
// 100 = 100; apart from that, one supplier with a receipt of 500 and a payment of 200. The
// expected numbers in the tests follow from these. Members are destroyed in reverse order, so the
// session goes before the work directory whose database file it uses.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("w")};
    double a = 0, b = 0, post = 0;
    // Set by the constructor's last step, so it stays false when the database cannot be opened;
    // tests check it before using the rest.
    bool ok = false;
    // The warehouse picker's answer, read at the moment the picker is called: a test sets it
    // before the press. Empty means the picker was closed without a choice.
    std::optional<pickers::Choice> chosen;

    Fixture()
    {
        // The same tests serve both kinds of database: the server when one is running, otherwise
        // the embedded one.
        if (!openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok)
            return;
        // Made before the templates are copied, because QFile::copy() does not create the target
        // directory.
        QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        QDir(wd.path()).mkpath(QStringLiteral("TMP_XLS"));
        const QDir forms(QStringLiteral(TSK_FORMS_DIR));
        for (const QString& f : forms.entryList({QStringLiteral("*.xlsx")}, QDir::Files))
            QFile::copy(forms.filePath(f), QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/") + f));
        Shop shop(s);
        a = shop.sklad(QStringLiteral("Главный"));
        b = shop.sklad(QStringLiteral("Витрина"));
        const double group = shop.gruppa(QStringLiteral("Посуда"));
        const double kettle = shop.tovar(QStringLiteral("Чайник"), 0, group);
        const QDate today = QDate::currentDate();
        const double batch = shop.batch(kettle, 0, 10, 60, today);
        const double sale = shop.oper(warehouse::Sale, today, 200);
        const double l = shop.line(batch, warehouse::Sale, 0, a, 2, sale, today);
        // Sets the line's selling price: 2 x 100 = 200, which agrees with the total given to the
        // operation. The return below gets the same price, so -1 x 100 = -100 and both lines fall
        // into one price group.
        s.exec(QStringLiteral("update obrt2 set cenap = 100, ndsp = 0 where id = ?"), {l});
        const double back = shop.oper(warehouse::Sale, today, -100, 0, 1);
        const double r = shop.line(batch, warehouse::Sale, a, a, -1, back, today);
        s.exec(QStringLiteral("update obrt2 set cenap = 100, ndsp = 0 where id = ?"), {r});
        // a supplier: goods received and a payment from it today
        post = shop.post(QStringLiteral("ООО Ромашка"));
        shop.oper(warehouse::Receipt, today, 500, post);
        s.exec(QStringLiteral("insert into oboplata (id, dat, ttype, summa, idpost, oplata) values (?, ?, 1, 200, ?, 0)"),
               {s.GenId(QStringLiteral("deti")), today, post});
        s.PCommit();
        // Login state and goods filter outlive a test, so each fixture starts them from their
        // defaults. Level 1 is one that may edit; the read-only case of the price list sets its
        // own level after this.
        login::state() = login::LoginState();
        login::state().level = 1;
        warehouse::goodsFilter() = warehouse::GoodsFilter();
        // Answers for the warehouse table alone; a picker for another table gets no choice. The
        // lambda holds this fixture's address, which is why the destructor has to remove it.
        pickers::smallDirectory() = [this](const QString& table, double) -> std::optional<pickers::Choice> {
            return table == QStringLiteral("sklad") ? chosen : std::nullopt;
        };
        ok = true;
    }
    // Without this the process-wide hook would keep pointing at a destroyed fixture. It runs after
    // an early return from the constructor too.
    ~Fixture() { pickers::smallDirectory() = {}; }
};

} // namespace

// Qt Test pairs priceListEdits_data() with priceListEdits() by name and runs the latter once for
// each row of the former.
class TestSalesWindows : public QObject {
    Q_OBJECT
private slots:
    void salesReportThroughItsControls();
    void settlementsThroughItsControls();
    void sellersThroughItsControls();
    void suppliersAndBuyers();
    void filterControlsOfEachReport();
    void priceListEdits_data();
    void priceListEdits();
    void mainWindowButtons();
};

// Goes through one window in a single session, so every step starts from the state the last one
// left: filters are cleared and the report is built again before the next export is checked.
void TestSalesWindows::salesReportThroughItsControls()
{
    Fixture f;
    QVERIFY(f.ok);
    RepProdaj w(f.s);
    w.setReturns(false);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Отчет по продажам"));
    // Excel before "Сформировать": nothing, not even the menu
    int menus = 0;
    // Captured by reference below, so assigning to it later changes what the menu returns, and
    // resetting it plays a dismissed menu. The counter shows whether the menu was opened at all.
    std::optional<RepProdaj::Export> exportChoice = RepProdaj::Grouped;
    w.chooseExport = [&] {
        ++menus;
        return exportChoice;
    };
    press(&w, "excel");
    QCOMPARE(menus, 0);
    QVERIFY(f.ui.opened.isEmpty());

    press(&w, "build");
    // totals, group, item, the sale and the return
    QCOMPARE(w.model()->rowCount(), 5);
    // The totals row nets the return against the sale: 2 x 100 - 1 x 100 = 100.
    QCOMPARE(w.model()->num(0, QStringLiteral("SP1")), 100.0);
    // "Подробно" off rebuilds grouped: totals, group, one price pair
    w.findChild<QCheckBox*>(QStringLiteral("detailed"))->click();
    // The check box rebuilds the report by itself, with no press of the build button. Sale and
    // return share a price, so they merge into one row with a quantity of 2 - 1 = 1.
    QCOMPARE(w.model()->rowCount(), 3);
    QCOMPARE(w.model()->num(2, QStringLiteral("KOLVO")), 1.0);
    w.findChild<QCheckBox*>(QStringLiteral("detailed"))->click();
    QCOMPARE(w.model()->rowCount(), 5);

    // the warehouse filter through its picker, then cleared
    f.chosen = pickers::Choice{f.b, QStringLiteral("Витрина")};
    // Both lines were sold from the other warehouse, so choosing this one must leave nothing but
    // the totals.
    press(&w, "pickSklad");
    QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("sklad"))->text(), QStringLiteral("Витрина"));
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 1); // only the totals row
    press(&w, "clearSklad");
    // Here "no warehouse" is -1, unlike the settlements window, where a cleared counterparty is 0.
    QCOMPARE(w.input().idsklad, -1.0);
    // the paid status
    w.findChild<QComboBox*>(QStringLiteral("status"))->setCurrentIndex(1);
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 1); // nothing was paid
    w.findChild<QComboBox*>(QStringLiteral("status"))->setCurrentIndex(0);
    // Brings back the full rows: the export below is expected to hold the group and its total of
    // 100.
    press(&w, "build");

    // the grouped export
    press(&w, "excel");
    // Still one: the press made before the report was built never reached the menu.
    QCOMPARE(menus, 1);
    QCOMPARE(f.ui.opened.size(), 1);
    {
        xlsx::Workbook book;
        QVERIFY(book.open(f.ui.opened.last()));
        QCOMPARE(book.sheet(1)->number(QStringLiteral("K5")), 100.0);
        QCOMPARE(book.sheet(1)->text(QStringLiteral("A6")), QStringLiteral("Посуда"));
    }
    // the list with wording: cancelled, nothing; confirmed, the wording before the names
    exportChoice = RepProdaj::FlatListWithWording;
    // Starts empty, which stands for a cancelled prompt; the number of opened files must then stay
    // as it was.
    std::optional<QString> wording;
    w.askWording = [&] { return wording; };
    press(&w, "excel");
    QCOMPARE(f.ui.opened.size(), 1);
    wording = QStringLiteral(" Реализация ");
    press(&w, "excel");
    QCOMPARE(f.ui.opened.size(), 2);
    {
        xlsx::Workbook book;
        QVERIFY(book.open(f.ui.opened.last()));
        // The wording was typed with a blank on either side, yet the cell has no leading blank and
        // just one between wording and name.
        QCOMPARE(book.sheet(1)->text(QStringLiteral("B5")), QStringLiteral("Реализация Чайник"));
        QCOMPARE(book.sheet(1)->number(QStringLiteral("M7")), 100.0); // the sum under the two lines
    }
    // the menu dismissed: nothing
    exportChoice.reset();
    press(&w, "excel");
    QCOMPARE(f.ui.opened.size(), 2);

    // returns: only the negative line
    w.setReturns(true);
    // The same window serves sales and returns. After a reopening in the other mode its title and
    // rows must follow that mode.
    w.hide();
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Отчет по возвратам от Покупателей"));
    press(&w, "build");
    // One row fewer than for sales: totals, group, item and the return. The detailed box was
    // clicked twice, so it is on again.
    QCOMPARE(w.model()->rowCount(), 4);
    QCOMPARE(w.model()->num(0, QStringLiteral("SP1")), -100.0);
}

// Checks the balance with one supplier, the two levels of detail and the counterparty filter, then
// exports the unfiltered report.
void TestSalesWindows::settlementsThroughItsControls()
{
    Fixture f;
    QVERIFY(f.ok);
    RepOplata w(f.s);
    w.show();
    press(&w, "excel"); // nothing built: nothing written
    QVERIFY(f.ui.opened.isEmpty());
    press(&w, "build");
    // totals, the supplier, its receipt and its payment
    QCOMPARE(w.model()->rowCount(), 4);
    // Receipt and payment add up here: 500 + 200 = 700.
    QCOMPARE(w.model()->num(1, QStringLiteral("OI1")), 700.0);
    QCOMPARE(w.model()->columnCount(), 10);
    // "Подробно" off: the counterparty rows alone, and no note column
    w.findChild<QCheckBox*>(QStringLiteral("detailed"))->click();
    QCOMPARE(w.model()->rowCount(), 2);
    QCOMPARE(w.model()->columnCount(), 9);
    w.findChild<QCheckBox*>(QStringLiteral("detailed"))->click();
    QCOMPARE(w.model()->rowCount(), 4);
    // a counterparty chosen: only its rows; another with nothing: the totals row alone
    int asked = 0;
    // Captured by reference, so the same chooser can return a different id on the second press.
    double chosen = f.post;
    w.chooseCounterparty = [&](double) -> std::optional<pickers::Choice> {
        ++asked;
        return pickers::Choice{chosen, QStringLiteral("ООО Ромашка")};
    };
    press(&w, "pickPost");
    QCOMPARE(asked, 1);
    QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("post"))->text(), QStringLiteral("ООО Ромашка"));
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 4);
    // An id with no operations behind it, returned under the same name as before: the empty result
    // shows that the filter goes by id and not by the text in the field.
    chosen = f.post + 1000;
    press(&w, "pickPost");
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 1);
    press(&w, "resetPost");
    QCOMPARE(w.input().idpost, 0.0);
    // Replaces the lone totals row with the supplier's rows, so that the export has them to write.
    press(&w, "build");
    press(&w, "excel");
    QCOMPARE(f.ui.opened.size(), 1);
    xlsx::Workbook book;
    QVERIFY(book.open(f.ui.opened.last()));
    // Row 6 is the supplier with its balance, row 7 its receipt of 500.
    QCOMPARE(book.sheet(1)->number(QStringLiteral("J6")), 700.0);
    QCOMPARE(book.sheet(1)->number(QStringLiteral("E7")), 500.0);
}

void TestSalesWindows::sellersThroughItsControls()
{
    Fixture f;
    QVERIFY(f.ok);
    const double seller = f.s.GenId(QStringLiteral("deti"));
    f.s.exec(QStringLiteral("insert into kart (id, fam, im, fio2) values (?, ?, ?, ?)"),
             {seller, QStringLiteral("Петров"), QStringLiteral("Иван"), QStringLiteral("ПЕТРОВ ИВАН")});
    // Sale and return are both of type 4, so both go to this seller, while the receipt stays
    // without one.
    f.s.exec(QStringLiteral("update oper set prodavec = ? where ttype = 4"), {seller});
    f.s.PCommit();
    RepProdavec w(f.s);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Ответ по Продавцам (продажи)"));
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 2);
    QCOMPARE(w.model()->num(1, QStringLiteral("S2")), 100.0); // 200 sold, 100 returned
    w.findChild<QComboBox*>(QStringLiteral("status"))->setCurrentIndex(1);
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 1); // nothing paid: the totals row alone
    press(&w, "excel");
    // A report that was built but holds only totals is still exported, and its heading names the
    // payment filter in force.
    QCOMPARE(f.ui.opened.size(), 1);
    xlsx::Workbook book;
    QVERIFY(book.open(f.ui.opened.last()));
    QCOMPARE(book.sheet(1)->text(QStringLiteral("A2")), QStringLiteral("Статус оплаты: Оплачено"));
}

void TestSalesWindows::suppliersAndBuyers()
{
    Fixture f;
    QVERIFY(f.ok);
    // Makes the supplier the buyer of the sale and the return as well, so one counterparty can be
    // looked for in both reports.
    f.s.exec(QStringLiteral("update oper set idpost = ? where ttype = 4"), {f.post});
    f.s.PCommit();
    RepPost suppliers(f.s);
    suppliers.show();
    press(&suppliers, "build");
    // the receipt has no batches: the totals row alone
    QCOMPARE(suppliers.model()->rowCount(), 1);
    RepPokup buyers(f.s);
    buyers.show();
    press(&buyers, "build");
    // totals, the buyer, the sale and its line, the return and its line
    QCOMPARE(buyers.model()->rowCount(), 6);
    QCOMPARE(buyers.model()->num(0, QStringLiteral("S2")), 100.0);
    QCOMPARE(buyers.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Покупатель / Примечание к операции"));
    // setChecked() does not emit clicked(), so the build button is pressed to apply the change.
    // Without the item lines, 6 rows become 4: totals, buyer, sale and return.
    buyers.findChild<QCheckBox*>(QStringLiteral("items"))->setChecked(false);
    press(&buyers, "build");
    QCOMPARE(buyers.model()->rowCount(), 4);
    press(&buyers, "excel");
    QCOMPARE(f.ui.opened.size(), 1);
    xlsx::Workbook book;
    QVERIFY(book.open(f.ui.opened.last()));
    QCOMPARE(book.sheet(1)->text(QStringLiteral("A6")), QStringLiteral("ООО Ромашка"));
    QCOMPARE(book.sheet(1)->number(QStringLiteral("I5")), 100.0);
}

// Each report opens the goods filter dialog with the controls it uses: the
// counterparty reports and the sales report keep the counterparty filters,
// and the buyers' report applies what was typed there.
void TestSalesWindows::filterControlsOfEachReport()
{
    Fixture f;
    QVERIFY(f.ok);
    f.s.exec(QStringLiteral("update oper set idpost = ? where ttype = 4"), {f.post});
    f.s.PCommit();
    // Holds what the last opened dialog was asked to show; a kind of -1 means that no dialog has
    // been opened yet.
    struct Seen {
        int kind = -1;
        warehouse::GoodsFilter::Visible shown;
    } seen;
    QString typed;
    // Stands in for the dialog: it records the request, writes the typed counterparty into the
    // shared filter and returns the description, empty when nothing was typed.
    reporting::stock::goodsFilterDialog() = [&](int kind, const warehouse::GoodsFilter::Visible& shown) {
        seen = {kind, shown};
        warehouse::goodsFilter().counterparty = typed;
        return typed.isEmpty() ? QString() : QStringLiteral(" Контрагент: %") + typed + QStringLiteral("%");
    };
    // Shows the window, presses its filter button and compares the request. Kind and counterparty
    // differ between reports; ownership and dates must be hidden in all four.
    auto check = [&](reporting::stock::ReportWindow& w, int kind, bool counterparty) {
        w.show();
        press(&w, "filter");
        QCOMPARE(seen.kind, kind);
        QCOMPARE(seen.shown.counterparty, counterparty);
        QVERIFY(!seen.shown.ownership && !seen.shown.dates);
        w.close();
    };
    RepProdaj sales(f.s);
    check(sales, 9, true);
    prais prices(f.s);
    check(prices, 9, false);
    RepPost suppliers(f.s);
    check(suppliers, 0, true);
    RepPokup buyers(f.s);
    check(buyers, 9, true);

    buyers.show();
    typed = QStringLiteral("РОМАШ");
    press(&buyers, "filter");
    // The filter button rebuilds without a press of the build button. "РОМАШ" finds "ООО Ромашка",
    // so part of a name in capitals is enough, and all 6 rows stay.
    QCOMPARE(buyers.model()->rowCount(), 6);
    typed = QStringLiteral("ЛЮТИК");
    press(&buyers, "filter");
    QCOMPARE(buyers.model()->rowCount(), 1); // the totals row alone
    warehouse::SbrosFilter();
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    reporting::stock::goodsFilterDialog() = {};
}

void TestSalesWindows::priceListEdits_data()
{
    // Column names and types have to match the QFETCH calls of the test.
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("edits");
    QTest::newRow("a writing level") << 1 << true;
    QTest::newRow("a read-only level") << 4 << false;
}

void TestSalesWindows::priceListEdits()
{
    QFETCH(int, level);
    QFETCH(bool, edits);
    Fixture f;
    QVERIFY(f.ok);
    f.s.exec(QStringLiteral("update tovar set cenar = 150 where name2 = ?"), {QStringLiteral("ЧАЙНИК")});
    f.s.PCommit();
    // Comes after the fixture, which sets level 1, and before the window is made.
    login::state().level = level;
    prais w(f.s);
    QList<double> edited;
    // Records item id and kind one after the other in a flat list. Returning true reports a
    // finished edit, after which the list is rebuilt.
    w.editItem = [&](double id, int kind) {
        edited << id << kind;
        return true;
    };
    w.show();
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("edit"))->isEnabled(), edits);
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 2); // the group and the kettle
    // a group row is not edited
    w.view()->setCurrentIndex(w.model()->index(0, 0));
    w.Edit();
    QVERIFY(edited.isEmpty());
    w.view()->setCurrentIndex(w.model()->index(1, 0));
    const double kettle = w.model()->num(1, QStringLiteral("IDTOVAR"));
    // Called directly and not through the button, which is disabled at the read-only level: Edit()
    // has to refuse there on its own.
    w.Edit();
    if (edits) {
        QCOMPARE(edited, (QList<double>{kettle, 0}));
        QCOMPARE(w.view()->currentIndex().row(), 1); // back on the item after the rebuild
    } else {
        QVERIFY(edited.isEmpty());
    }
    login::state().level = 1;
}

void TestSalesWindows::mainWindowButtons()
{
    Fixture f;
    QVERIFY(f.ok);
    tskfb main(f.s);
    const reporting::sales::Windows w = reporting::sales::Install(main, f.s);
    struct Case {
        const char* button;
        QString title;
    };
    // Seven buttons for six windows: sales and returns share one window and differ in its mode, so
    // the title tells which mode the button chose.
    const Case cases[] = {
        {"btnRepProdaj", QStringLiteral("Отчет по продажам")},
        {"btnRepReturns", QStringLiteral("Отчет по возвратам от Покупателей")},
        {"btnRepOplata", QStringLiteral("Расчеты с Контрагентами")},
        {"btnRepProdavec", QStringLiteral("Ответ по Продавцам (продажи)")},
        {"btnRepPost", QStringLiteral("Отчет по Поставщикам")},
        {"btnRepPokup", QStringLiteral("Отчет по Покупателям")},
        {"btnPrais", QStringLiteral("Прайс-лист товаров")},
    };
    for (const Case& c : cases) {
        QString seen;
        // The casts give the branches a common type, as the windows are of different classes. Both
        // titles of the shared sales window fall through to the last branch.
        QDialog* dialog = c.title.startsWith(QStringLiteral("Расчеты"))  ? static_cast<QDialog*>(w.oplata)
                          : c.title.startsWith(QStringLiteral("Ответ")) ? static_cast<QDialog*>(w.prodavec)
                          : c.title == QStringLiteral("Отчет по Поставщикам") ? static_cast<QDialog*>(w.post)
                          : c.title == QStringLiteral("Отчет по Покупателям") ? static_cast<QDialog*>(w.pokup)
                          : c.title == QStringLiteral("Прайс-лист товаров")  ? static_cast<QDialog*>(w.price)
                                                                        : static_cast<QDialog*>(w.prodaj);
        // Queued before the click, because the click returns only once the dialog is closed. The
        // timer fires inside the dialog's event loop, notes the title and closes it; an empty
        // title means the window was not visible.
        QTimer::singleShot(0, dialog, [dialog, &seen] {
            seen = dialog->isVisible() ? dialog->windowTitle() : QString();
            dialog->reject();
        });
        press(&main, c.button);
        QCOMPARE(seen, c.title);
    }
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestSalesWindows)
#include "test_sales_windows.moc"
