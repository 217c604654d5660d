// The stock report windows driven through their controls, and their places
// in the main window: the "Отчетность" buttons and the journal's "Excel".

#include "core/db/session.h"
#include "core/login/login.h"
#include "core/ui/grid.h"
#include "core/ui/tskfb.h"
#include "reporting/stock/JurnalOS.h"
#include "reporting/stock/RepOprix.h"
#include "reporting/stock/VedVyb.h"
#include "reporting/stock/VedomOS.h"
#include "reporting/stock/install.h"
#include "reporting/stock/inv_sklad_mol.h"
#include "reporting/xlsx/workbook.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/shop_fixture.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/pickers/directory.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace testing;
using namespace reporting::stock;

namespace {

// Drives the stock report windows and the journal's export through their buttons, against one
// batch of tea that is received, partly moved to a second warehouse and partly written off. Each
// expected quantity or sum follows from those three movements. Most tests make a Fixture, press
// buttons by name and read the grid model or the saved workbook; the one about the filter dialog
// works on the shared goods filter alone. The warehouse chooser and the filter dialog are
// process-wide hooks, set for a test and cleared when its fixture goes.
void press(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    b->click();
}

// The tea costs 50 a piece: 10 received in "Главный", 3 moved from there to "Витрина", 2 written
// off. That leaves 10 - 3 - 2 = 5 (250) in the first warehouse and 3 (150) in the second, 8 pieces
// or 400 together.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("w")};
    double a = 0, b = 0, tea = 0, batch = 0, receipt = 0;
    bool ok = false;
    // Counts every call of the chooser, for whichever table, so a test can tell "not asked" from
    // "asked and closed without a choice".
    int chooserCalls = 0;
    std::optional<pickers::Choice> chosen;

    Fixture()
    {
        // On failure the constructor stops here and ok stays false, which each test checks first.
        if (!openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok)
            return;
        QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        QDir(wd.path()).mkpath(QStringLiteral("TMP_XLS"));
        const QDir forms(QStringLiteral(TSK_FORMS_DIR));
        for (const QString& f : forms.entryList({QStringLiteral("*.xlsx")}, QDir::Files))
            QFile::copy(forms.filePath(f), QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/") + f));
        Shop shop(s);
        a = shop.sklad(QStringLiteral("Главный"));
        b = shop.sklad(QStringLiteral("Витрина"));
        const double group = shop.gruppa(QStringLiteral("Напитки"));
        tea = shop.tovar(QStringLiteral("Чай"), 0, group, QStringLiteral("111"), QStringLiteral("P-1"), 100);
        const QDate today = QDate::currentDate();
        receipt = shop.oper(warehouse::Receipt, today, 500);
        batch = shop.batch(tea, receipt, 10, 50, today);
        shop.line(batch, warehouse::Receipt, a, 0, 10, receipt, today);
        // The destination warehouse comes before the source: the receipt has no source, the
        // write-off no destination, and this transfer has both.
        shop.line(batch, warehouse::Transfer, b, a, 3, 0, today);
        const double w = shop.line(batch, warehouse::WriteOff, 0, a, 2, 0, today);
        (void)w;
        warehouse::SetOi(s, batch);
        // Committed before a test makes its window, so the reports start from finished data.
        s.PCommit();
        login::state() = login::LoginState();
        login::state().level = 1;
        warehouse::goodsFilter() = warehouse::GoodsFilter();
        pickers::smallDirectory() = [this](const QString& table, double) -> std::optional<pickers::Choice> {
            ++chooserCalls;
            return table == QStringLiteral("sklad") ? chosen : std::nullopt;
        };
        // Starts with no dialog hook; a test that presses the filter button installs its own after
        // this.
        goodsFilterDialog() = {};
        ok = true;
    }
    // Both hooks may hold references to this fixture or to local variables of the test, so neither
    // may outlive it.
    ~Fixture()
    {
        pickers::smallDirectory() = {};
        goodsFilterDialog() = {};
    }
};

} // namespace

class TestStockWindows : public QObject {
    Q_OBJECT
private slots:
    void movementStatementAsksForAWarehouse();
    void movementStatementFilter();
    void filterDialogAsTheReportsOpenIt();
    void balancesShowAColumnPerWarehouse();
    void monthlyRefusesABadYear();
    void warehousePersonOrder();
    void unreceivedRows();
    void mainWindowButtonsAndJournalExport();
};

// Takes the statement from a window with no warehouse through the chooser to the saved workbook,
// with one warehouse's figures compared in both places.
void TestStockWindows::movementStatementAsksForAWarehouse()
{
    Fixture f;
    QVERIFY(f.ok);
    VedomOS w(f.s);
    w.show();
    QCOMPARE(w.fromEdit()->date(), QDate::currentDate());
    // "Excel" before anything is built does nothing
    press(&w, "excel");
    QVERIFY(f.ui.opened.isEmpty());
    // no warehouse: the message, then the chooser
    press(&w, "build");
    QCOMPARE(f.ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Выберите склад и повторите")});
    // The chooser had no answer to give, so the build stops with an empty grid. The warehouse is
    // then picked by its own button and the build repeated.
    QCOMPARE(f.chooserCalls, 1);
    QCOMPARE(w.model()->rowCount(), 0);
    f.chosen = pickers::Choice{f.a, QStringLiteral("Главный")};
    press(&w, "pickSklad");
    QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("sklad"))->text(), QStringLiteral("Главный"));
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 1);
    // received 10, issued 3 + 2, each with its value below
    const QModelIndex plus = w.model()->index(0, 6);
    QCOMPARE(plus.data().toString(), QStringLiteral("10"));
    // The second line of a cell is the value of its quantity: 10 x 50 = 500.
    QCOMPARE(plus.data(grid::SecondLineRole).toString(), QStringLiteral("500,00"));
    // Seen from one warehouse, a transfer to another is an issue just like a write-off.
    QCOMPARE(w.model()->index(0, 7).data().toString(), QStringLiteral("5"));
    // What is left at the end, 10 - 5 = 5 pieces at 50.
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("sumOi"))->text(), QStringLiteral("250,00"));
    QCOMPARE(w.model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Остаток на конец "));
    // the fields are named for screen readers
    QCOMPARE(w.fromEdit()->accessibleName(), QStringLiteral("Дата с"));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("sumOi"))->accessibleName(), QStringLiteral("Остаток на конец (сумма)"));
    press(&w, "excel");
    QCOMPARE(f.ui.opened.size(), 1);
    QCOMPARE(f.ui.opened.first(), w.lastWorkFile());
    xlsx::Workbook book;
    QVERIFY(book.open(w.lastWorkFile()));
    // Name on one line of the cell, code and producer's number on the next; the total of 250
    // stands in the row below.
    QCOMPARE(book.sheet(1)->text(QStringLiteral("B6")), QStringLiteral("Чай\n111 P-1"));
    QCOMPARE(book.sheet(1)->number(QStringLiteral("M7")), 250.0);
}

// The filter button opens the dialog in goods mode and rebuilds with its
// description; showing the window clears the shared filter.
void TestStockWindows::movementStatementFilter()
{
    Fixture f;
    QVERIFY(f.ok);
    // Set after the fixture, which clears the filter itself, so that only showing the window can
    // account for the empty name checked below.
    warehouse::goodsFilter().name = QStringLiteral("что-то");
    int kind = -1;
    goodsFilterDialog() = [&](int k, const warehouse::GoodsFilter::Visible&) {
        kind = k;
        // A name the tea does not match: the row present before the filter must be gone after it.
        warehouse::goodsFilter().name = QStringLiteral("кофе");
        return QStringLiteral(" Наименование: %кофе%");
    };
    VedomOS w(f.s);
    w.show();
    QVERIFY(warehouse::goodsFilter().name.isEmpty());
    w.setSklad(f.a, QStringLiteral("Главный"));
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 1);
    // Nothing but this press happens between the two row counts, so the filter button itself
    // rebuilds the report.
    press(&w, "filter");
    QCOMPARE(kind, 0);
    QCOMPARE(w.filterText(), QStringLiteral(" Наименование: %кофе%"));
    QCOMPARE(w.model()->rowCount(), 0);
}

// The reports open the dialog without counterparty, ownership, dates and
// reset, and give the journal back what it showed; clearing the filter for a
// report keeps what the dialog shows too.
void TestStockWindows::filterDialogAsTheReportsOpenIt()
{
    // A reference to the shared filter, so the checks on f see directly what the calls below
    // change. No fixture or database is needed here.
    warehouse::GoodsFilter& f = warehouse::goodsFilter();
    f = warehouse::GoodsFilter();
    f.visible.counterparty = false; // as the journal leaves it for write-offs
    f.kind = 1;
    f.name = QStringLiteral("чай");
    f.idgruppa = 5;
    ResetGoodsFilter();
    // Name and group are gone, while the hidden counterparty field and kind 1 survive: the reset
    // touches the choice, not the look of the dialog.
    QVERIFY(!f.isSet());
    QVERIFY(!f.visible.counterparty);
    QVERIFY(f.visible.ownership && f.visible.dates && f.visible.reset);
    QCOMPARE(f.kind, 1);

    warehouse::GoodsFilter::Visible during;
    int kindDuring = -1;
    // Wraps a plain dialog call: the wrapper sets the requested kind and visible fields, runs the
    // lambda, and puts the earlier ones back. The lambda copies the look while it is in force,
    // since afterwards it can no longer be seen.
    const GoodsFilterDialog open = ReportFilterDialog([&] {
        during = warehouse::goodsFilter().visible;
        kindDuring = warehouse::goodsFilter().kind;
        warehouse::goodsFilter().producer = QStringLiteral("P-1");
        return QStringLiteral(" Произв: %P-1%");
    });
    warehouse::GoodsFilter::Visible stockReport;
    stockReport.counterparty = stockReport.ownership = stockReport.dates = stockReport.reset = false;
    QCOMPARE(open(9, stockReport), QStringLiteral(" Произв: %P-1%"));
    QCOMPARE(kindDuring, 9);
    QVERIFY(!during.counterparty && !during.ownership && !during.dates && !during.reset);
    // A field the report did not hide stays visible.
    QVERIFY(during.code);
    // afterwards: the choice stays, the dialog's look is the journal's again
    QCOMPARE(f.producer, QStringLiteral("P-1"));
    QCOMPARE(f.kind, 1);
    QVERIFY(!f.visible.counterparty);
    QVERIFY(f.visible.ownership && f.visible.dates && f.visible.reset);
    // There is no fixture to clean up after this test, so the shared filter goes back to its
    // defaults by hand.
    f = warehouse::GoodsFilter();
}

void TestStockWindows::balancesShowAColumnPerWarehouse()
{
    Fixture f;
    QVERIFY(f.ok);
    JurnalOS w(f.s);
    w.show();
    press(&w, "build");
    // name, code, price, Витрина, Главный, Итого
    QCOMPARE(w.model()->columnCount(), 6);
    // "Витрина" comes first although it was created second, so the columns do not follow the order
    // of creation.
    QCOMPARE(w.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Витрина"));
    QCOMPARE(w.model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Итого"));
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(w.model()->index(0, 0).data().toString(), QStringLiteral("Чай, шт."));
    QCOMPARE(w.model()->index(0, 0).data(grid::SecondLineRole).toString(), QStringLiteral("Напитки"));
    QCOMPARE(w.model()->index(0, 3).data().toString(), QStringLiteral("3"));
    // 10 received less 3 moved and 2 written off; with the 3 in the other warehouse the total is
    // 8.
    QCOMPARE(w.model()->index(0, 4).data().toString(), QStringLiteral("5"));
    QCOMPARE(w.model()->index(0, 5).data().toString(), QStringLiteral("8"));
    // yesterday nothing was there
    w.dateEdit()->setDate(QDate::currentDate().addDays(-1));
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 0);
    press(&w, "excel");
    // A report built with no rows is still exported, unlike one that was never built.
    QCOMPARE(f.ui.opened.size(), 1);
}

// Covers the year check and the two modes of one window, which differ in title, rows and the kind
// passed to the filter dialog.
void TestStockWindows::monthlyRefusesABadYear()
{
    Fixture f;
    QVERIFY(f.ok);
    int kind = -1;
    goodsFilterDialog() = [&](int k, const warehouse::GoodsFilter::Visible&) {
        kind = k;
        return QString();
    };
    VedVyb w(f.s);
    w.setMode(warehouse::Sale);
    QCOMPARE(w.windowTitle(), QStringLiteral("Ведомость по продажам"));
    w.show();
    QCOMPARE(w.yearEdit()->text(), QString::number(QDate::currentDate().year()));
    // Not a number: the build must leave the grid empty and count as not built, so the export
    // after it writes nothing.
    w.yearEdit()->setText(QStringLiteral("20x4"));
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 0);
    press(&w, "excel"); // nothing built: nothing written
    QVERIFY(f.ui.opened.isEmpty());
    press(&w, "filter");
    QCOMPARE(kind, 9); // sales: goods and services
    // The mode changes while the window is open, and the valid year lets the same build button
    // work again.
    w.setMode(warehouse::WriteOff);
    w.yearEdit()->setText(QString::number(QDate::currentDate().year()));
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 2); // ИТОГО and the tea written off
    QCOMPARE(w.model()->index(0, 0).data().toString(), QStringLiteral("ИТОГО"));
    QVERIFY(w.model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    // The 2 written off at 50 each.
    QCOMPARE(w.model()->index(0, 13).data().toString(), QStringLiteral("100,00"));
    press(&w, "filter");
    // Write-offs ask for kind 0, where sales asked for 9.
    QCOMPARE(kind, 0);
}

void TestStockWindows::warehousePersonOrder()
{
    Fixture f;
    QVERIFY(f.ok);
    inv_sklad_mol w(f.s);
    w.show();
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 2);
    // Both warehouses together: 5 x 50 + 3 x 50 = 400. With "Витрина" alone it is 3 x 50 = 150.
    QCOMPARE(w.totalText(), QStringLiteral("400,00"));
    f.chosen = pickers::Choice{f.b, QStringLiteral("Витрина")};
    press(&w, "pickSklad");
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(w.totalText(), QStringLiteral("150,00"));
    press(&w, "resetSklad");
    // The tea's code is 111, so this one matches nothing, and the total has to drop to zero along
    // with the rows.
    w.codeEdit()->setText(QStringLiteral("222"));
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 0);
    QCOMPARE(w.totalText(), QStringLiteral("0,00"));
    w.codeEdit()->clear();
    press(&w, "build");
    // No build follows the change of order, yet the workbook below already begins with the other
    // heading: the box applies the order itself.
    w.orderBox()->setCurrentIndex(1);
    QCOMPARE(w.model()->rowCount(), 2);
    press(&w, "excel");
    QCOMPARE(f.ui.opened.size(), 1);
    xlsx::Workbook book;
    QVERIFY(book.open(w.lastWorkFile()));
    QCOMPARE(book.sheet(1)->text(QStringLiteral("A3")), QStringLiteral("МОЛ"));
}

void TestStockWindows::unreceivedRows()
{
    Fixture f;
    QVERIFY(f.ok);
    RepOprix w(f.s);
    w.show();
    QVERIFY(!w.filterButton()->isVisible());
    press(&w, "build");
    // the tea is received in full: the totals row alone
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(w.model()->index(0, 0).data().toString(), QStringLiteral("Итого"));
    QCOMPARE(w.model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 234));
    // Raises the batch to 12 while its receipt line stays at 10, which makes it a batch not
    // received in full.
    f.s.exec(QStringLiteral("update obrt set kolvo = 12 where id = ?"), {f.batch});
    f.s.PCommit();
    press(&w, "build");
    QCOMPARE(w.model()->rowCount(), 3);
    // The cell shows the whole quantity of the batch, not the 2 that are missing.
    QCOMPARE(w.model()->index(2, 3).data().toString(), QStringLiteral("12"));
}

void TestStockWindows::mainWindowButtonsAndJournalExport()
{
    Fixture f;
    QVERIFY(f.ok);
    tskfb main(f.s);
    // The pages come first, because the stock reports' Install() takes them as an argument.
    const warehouse::Pages p = warehouse::InstallPages(main, f.s);
    const Windows w = Install(main, f.s, p);
    // every stock report button opens its window
    struct Case {
        const char* button;
        QDialog* window;
        QString title;
    };
    // The two "Ведомость" buttons share one window and differ in its mode, so the title tells
    // whether the right mode was set.
    const Case cases[] = {
        {"btnVedomOS", w.vedomos, QStringLiteral("Движение по складу за период")},
        {"btnJurnalOS", w.jurnalos, QStringLiteral("Остатки на дату ")},
        {"btnSkladMol", w.skladmol, QStringLiteral("Отчет по остаткам в разрезе Склад/МОЛ")},
        {"btnVedWriteOff", w.vedvyb, QStringLiteral("Ведомость по списанию")},
        {"btnVedSales", w.vedvyb, QStringLiteral("Ведомость по продажам")},
        {"btnRepOprix", w.repoprix, QStringLiteral("Отчет по неоприходованному товару")},
    };
    for (const Case& c : cases) {
        QString seen;
        QDialog* dialog = c.window;
        // Has to be queued before the press, which returns only when the dialog closes. It runs in
        // the dialog's own event loop, notes the title and rejects the dialog so the loop can go
        // on to the next button.
        QTimer::singleShot(0, dialog, [dialog, &seen] {
            seen = dialog->isVisible() ? dialog->windowTitle() : QString();
            dialog->reject();
        });
        press(&main, c.button);
        QCOMPARE(seen, c.title);
    }
    // the journal's Excel: the rows as filtered
    p.journal->selectType(0);
    press(p.journal, "excel");
    // Opening and closing the report windows wrote no files, so the journal's workbook is the only
    // one.
    QCOMPARE(f.ui.opened.size(), 1);
    xlsx::Workbook book;
    QVERIFY(book.open(f.ui.opened.first()));
    QCOMPARE(book.sheet(1)->text(QStringLiteral("A1")), QStringLiteral("Список операций Поступление"));
    // The receipt of 500 is the one operation of this type, so its row and the row below it show
    // the same sum.
    QCOMPARE(book.sheet(1)->number(QStringLiteral("C5")), 500.0);
    QCOMPARE(book.sheet(1)->number(QStringLiteral("C6")), 500.0);
}

QTEST_MAIN(TestStockWindows)
#include "test_stock_windows.moc"
