// The goods cards and journal pages driven through their controls.

#include "core/db/paged_model.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/mainwin/shared.h"
#include "core/ui/grid.h"
#include "core/ui/tskfb.h"
#include "shop_fixture.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/ui/cards_tab.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QAccessible>
#include <QTest>

using namespace testing;
using namespace warehouse;

namespace {
// Looks a button up by its object name and clicks it the way a user would. The enabled check
// matters because click() on a disabled button does nothing, which would otherwise show up only as
// a puzzling failure later. A failed check returns from this helper alone, so the calling test
// runs on.
void press(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    b->click();
}

// The data and desktop that each test starts from: two warehouses, two receipts, one sale and one
// batch of tea. The member order counts: members are destroyed in reverse, so the session goes
// before the work directory that holds its database file.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    // Row ids, kept as double like the ids passed to and from the session. a and b are the
    // warehouses Главный and Витрина; r1 is the older receipt, r2 today's, and batch is the tea
    // that came with r1.
    double a = 0, b = 0, sup = 0, r1 = 0, r2 = 0, sale = 0, batch = 0;
    // Set on the constructor's last line, so it stays false when the database did not open. Tests
    // check it before they touch any of the ids.
    bool ok = false;

    Fixture()
    {
        if (!openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok)
            return;
        Shop shop(s);
        a = shop.sklad(QStringLiteral("Главный"));
        b = shop.sklad(QStringLiteral("Витрина"));
        sup = shop.post(QStringLiteral("ООО Ромашка"));
        const double tea = shop.tovar(QStringLiteral("Чай"));
        // Dated two days before r2, so that a list with the newest first has r2 in row 0 and r1
        // below it.
        r1 = shop.oper(Receipt, QDate::currentDate().addDays(-2), 1500.5, sup, 0, QStringLiteral("Счёт 7"));
        r2 = shop.oper(Receipt, QDate::currentDate(), 99);
        sale = shop.oper(Sale, QDate::currentDate(), 300);
        // Only r1 is marked paid and received and given a warehouse. r2 is left without these
        // marks, which gives the journal tests one row of each kind to compare.
        s.exec(QStringLiteral("update oper set oplaceno = 1, oprix = 1, oplata = 1946, idsklad = ? where id = ?"), {a, r1});
        batch = shop.batch(tea, r1, 10, 150.05);
        // The warehouse arguments are destination first, then source. Ten units come into a and
        // three move on from a to b, so the balances are 10 - 3 = 7 in a and 3 in b, the numbers
        // cardsFollowTheBalances looks for.
        shop.line(batch, Receipt, a, 0, 10, r1);
        shop.line(batch, Transfer, b, a, 3, 0);
        SetOi(s, batch);
        // The login state and the goods filter are global and outlive a test. Without this reset,
        // level 4 from readOnlyLevelsChangeNothing or a filter left by a type button would carry
        // over into the next test.
        login::state() = login::LoginState();
        login::state().level = 1;
        goodsFilter() = GoodsFilter();
        ok = true;
    }
};
} // namespace

// Qt Test runs the private slots one by one in the order declared. Each of them builds its own
// Fixture, main window and pages, so rows added or deleted in one test are not seen by another.
class TestPages : public QObject {
    Q_OBJECT
private slots:
    void journalShowsReceiptsFirst();
    void journalTypeButtonsAndFilters();
    void addAndDeleteOperations();
    void readOnlyLevelsChangeNothing();
    void warehouseBindingFromTheMenu();
    void warehouseBindingCoversTheWholeJournal();
    void warehouseBindingReportsAFailedRead();
    void deletingAPaidOperationIsRefused();
    void cardsFollowTheBalances();
    void cardsShowQuantityAndValue();
};

void TestPages::journalShowsReceiptsFirst()
{
    Fixture f;
    QVERIFY(f.ok);
    tskfb main(f.s);
    const Pages p = InstallPages(main, f.s);
    main.show();
    main.showPage(mainwin::PageJournal);
    JournalTab* j = p.journal;
    // The fixture holds three operations, but the journal opens on receipts, so the sale is not
    // counted.
    QCOMPARE(j->model()->rowCount(), 2);
    QCOMPARE(j->model()->idAt(0), f.r2); // newest first
    // 1500.5 + 99 = 1599.50. The sale of 300 stays out of the total just as it stays out of the
    // rows. The thousands separator is a no-break space and the decimal sign a comma.
    QCOMPARE(j->totalText(), QStringLiteral("1\u00a0599,50"));
    QVERIFY(j->findChild<QPushButton*>(QStringLiteral("typeReceipt"))->isChecked());
    // the two lines of a paid and received receipt, and the red cells of one that is neither
    JournalModel* m = j->model();
    // Rows are looked up by operation id from here on, so the cell checks do not depend on the
    // sort order.
    const int row1 = m->findRow(QStringLiteral("idoper"), f.r1);
    QCOMPARE(m->index(row1, JournalModel::ColType).data().toString(), QStringLiteral("Поступление"));
    QCOMPARE(m->index(row1, JournalModel::ColType).data(mainwin::SecondLineRole).toString(), QStringLiteral("Касса"));
    QCOMPARE(m->index(row1, JournalModel::ColSum).data().toString(), QStringLiteral("1\u00a0500,50"));
    QCOMPARE(m->index(row1, JournalModel::ColPost).data().toString(), QStringLiteral("ООО Ромашка"));
    QCOMPARE(m->index(row1, JournalModel::ColSklad).data().toString(), QStringLiteral("[+] Главный"));
    QCOMPARE(m->index(row1, JournalModel::ColSklad).data(mainwin::SecondLineRole).toString(),
             QStringLiteral("оприходовано"));
    // An invalid variant means the model sets no background of its own, so the paid receipt is
    // drawn in the ordinary colours.
    QVERIFY(!m->index(row1, JournalModel::ColType).data(Qt::BackgroundRole).isValid());
    const int row2 = m->findRow(QStringLiteral("idoper"), f.r2);
    // Only the unpaid mark at the end is checked; the text before it is left open, since r2 was
    // given no means of payment.
    QVERIFY(m->index(row2, JournalModel::ColType).data(mainwin::SecondLineRole).toString().endsWith(QStringLiteral(" [-]")));
    QCOMPARE(m->index(row2, JournalModel::ColType).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(m->index(row2, JournalModel::ColSklad).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(m->index(row2, JournalModel::ColSklad).data(mainwin::SecondLineRole).toString(),
             QStringLiteral("не оприходовано"));
}

void TestPages::journalTypeButtonsAndFilters()
{
    Fixture f;
    QVERIFY(f.ok);
    tskfb main(f.s);
    const Pages p = InstallPages(main, f.s);
    main.show();
    main.showPage(mainwin::PageJournal);
    JournalTab* j = p.journal;
    press(j, "typeSale");
    QCOMPARE(j->model()->rowCount(), 1);
    // The counterparty column keeps its place but takes its title from the operation type: this
    // one for sales, "Поставщик" for receipts.
    QCOMPARE(j->model()->headerData(JournalModel::ColPost, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Покупатель/Продавец"));
    QVERIFY(!j->findChild<QComboBox*>(QStringLiteral("receivedFilter"))->isVisible());
    QVERIFY(j->findChild<QComboBox*>(QStringLiteral("paidFilter"))->isVisible());
    QCOMPARE(goodsFilter().kind, 9); // sales filter goods and services
    press(j, "typeWriteOff");
    QCOMPARE(j->model()->rowCount(), 0);
    // no counterparty column for write-offs: not in the grid, and not in what a screen reader reads
    auto shownTitles = [&] {
        QStringList t;
        for (int c = 0; c < j->view()->model()->columnCount(); ++c)
            t << j->view()->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return t;
    };
    QCOMPARE(j->view()->model()->columnCount(), int(JournalModel::ColumnCount) - 1);
    QVERIFY(!shownTitles().contains(QStringLiteral("Поставщик")));
    // Asks the accessibility layer for its own column count. A column that was merely hidden in
    // the view could still be counted there, so this is checked apart from the view's model.
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(j->view());
    QVERIFY(grid && grid->tableInterface());
    QCOMPARE(grid->tableInterface()->columnCount(), int(JournalModel::ColumnCount) - 1);
    QVERIFY(!j->findChild<QComboBox*>(QStringLiteral("paidFilter"))->isVisible());
    QVERIFY(!goodsFilter().visible.counterparty);
    // Going back to receipts must undo what the write-off type took away: the received filter and
    // the counterparty column both return.
    press(j, "typeReceipt");
    QVERIFY(j->findChild<QComboBox*>(QStringLiteral("receivedFilter"))->isVisible());
    QCOMPARE(j->view()->model()->columnCount(), int(JournalModel::ColumnCount));
    QVERIFY(shownTitles().contains(QStringLiteral("Поставщик")));

    // ID filter: Enter applies, its reset button runs the list again
    auto* id = j->findChild<QLineEdit*>(QStringLiteral("idFilter"));
    // The cast to an integer keeps every digit of the id. QString::number on a double gives six
    // significant digits, so 1234567 would become 1.23457e+06 and the filter would not match.
    id->setText(QString::number(qint64(f.r1)));
    QTest::keyClick(id, Qt::Key_Return);
    QCOMPARE(j->model()->rowCount(), 1);
    QCOMPARE(j->model()->idAt(0), f.r1);
    press(j, "resetId");
    QCOMPARE(j->model()->rowCount(), 2);
    // warehouse and note filters through their fields
    auto* sklad = j->findChild<QComboBox*>(QStringLiteral("skladFilter"));
    sklad->setCurrentIndex(sklad->findText(QStringLiteral("Главный")));
    // Typed in lower case while the note of r1 is "Счёт 7", so the match has to ignore case for
    // Cyrillic letters too. Both filters point at r1, hence one row and its 1500.50 as the total.
    j->findChild<QLineEdit*>(QStringLiteral("noteFilter"))->setText(QStringLiteral("счёт"));
    press(j, "apply");
    QCOMPARE(j->model()->rowCount(), 1);
    QCOMPARE(j->totalText(), QStringLiteral("1\u00a0500,50"));
    // showing the page again resets the note and warehouse filters
    main.showPage(mainwin::PageSettings);
    main.showPage(mainwin::PageJournal);
    QCOMPARE(j->model()->rowCount(), 2);
    QCOMPARE(sklad->currentIndex(), 0);
}

void TestPages::addAndDeleteOperations()
{
    Fixture f;
    QVERIFY(f.ok);
    tskfb main(f.s);
    const Pages p = InstallPages(main, f.s);
    main.show();
    main.showPage(mainwin::PageJournal);
    JournalTab* j = p.journal;
    QList<double> opened;
    // Stands in for the operation window: it records the id it is asked to open and checks that
    // the type is the write-off. It refers to the local list, so the list has to outlive the
    // presses below.
    j->openOperation = [&](double id, int ttype, int) {
        opened << id;
        QCOMPARE(ttype, 2);
    };
    press(j, "typeWriteOff");
    // a type without its window is refused, and nothing is made
    f.ui.clear();
    press(j, "addOperation");
    QCOMPARE(f.ui.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("Операции \"Списание\" в этой версии не создаются")});
    QCOMPARE(f.s.scalar(QStringLiteral("select count(*) from oper where ttype = 2")).toInt(), 0);
    // Tells the journal that write-offs now have a window. The same button that was refused above
    // can then get as far as its question.
    j->handles = [](int ttype, int) { return ttype == 2; };
    press(j, "typeWriteOff");
    // a goods filter blocks adding
    goodsFilter().name = QStringLiteral("чай");
    f.ui.clear();
    press(j, "addOperation");
    QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("Установлен фильтр, добавление невозможно")});
    SbrosFilter();
    // The answer is queued before the press because the question comes up, and is answered, inside
    // the click. The \r separates the question from the name of the operation type.
    f.ui.expectQuestion(QStringLiteral("Создать новую операцию\rСписание"), true);
    press(j, "addOperation");
    // Exactly one opening also proves that the two refused attempts above never reached
    // openOperation.
    QCOMPARE(opened.size(), 1);
    const double id = opened.first();
    // The new operation becomes the current row. The deletions below rely on this, as they press
    // the button without selecting anything first.
    QCOMPARE(j->currentId(), id);
    db::Query q = f.s.exec(QStringLiteral("select ttype, ttype2, oplata, idsklad, idsklad2, dat from oper where id = ?"), {id});
    QVERIFY(q.next());
    QCOMPARE(db::Num(q.value(0)), 2.0);
    QCOMPARE(db::Num(q.value(2)), 0.0);
    QCOMPARE(q.value(5).toDate(), QDate::currentDate());
    // an operation with a line cannot go; once the line is removed it can
    Shop shop(f.s);
    // A write-off line has a source warehouse and no destination, so the destination is 0: one
    // unit of tea leaves a under the new operation.
    const double l = shop.line(f.batch, WriteOff, 0, f.a, 1, id);
    f.s.PCommit();
    f.ui.clear();
    press(j, "deleteOperation");
    QCOMPARE(f.ui.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("Удаление невозможно, имеются записи внутри операции")});
    f.s.exec(QStringLiteral("delete from obrt2 where id = ?"), {l});
    f.s.PCommit();
    // First the answer is no, and the row must stay. Only the second question, answered yes,
    // removes it from both the list and the table.
    f.ui.expectQuestion(QStringLiteral("Удалить операцию ?"), false);
    press(j, "deleteOperation");
    QCOMPARE(j->model()->rowCount(), 1);
    f.ui.expectQuestion(QStringLiteral("Удалить операцию ?"), true);
    press(j, "deleteOperation");
    QCOMPARE(j->model()->rowCount(), 0);
    QCOMPARE(f.s.scalar(QStringLiteral("select count(*) from oper where id = ?"), {id}).toInt(), 0);
    // Every queued question was really asked; a deletion that skipped its confirmation would leave
    // one over.
    QVERIFY(f.ui.scriptDone());
}

void TestPages::readOnlyLevelsChangeNothing()
{
    Fixture f;
    QVERIFY(f.ok);
    tskfb main(f.s);
    const Pages p = InstallPages(main, f.s);
    // The level is set in two places: the login state, and the window through applyLevel. It is
    // lowered after the pages are installed, so pages that already exist have to follow the
    // change.
    login::state().level = 4;
    main.applyLevel(4);
    main.show();
    main.showPage(mainwin::PageJournal);
    JournalTab* j = p.journal;
    QVERIFY(!j->findChild<QPushButton*>(QStringLiteral("addOperation"))->isVisible());
    QVERIFY(!j->findChild<QPushButton*>(QStringLiteral("deleteOperation"))->isVisible());
    // even when reached another way, the writes refuse
    const int before = f.s.scalar(QStringLiteral("select count(*) from oper")).toInt();
    // Called directly, past the hidden buttons, so each method has to check the level for itself.
    j->addOperation();
    j->deleteOperation();
    j->bindWarehouses();
    QCOMPARE(f.s.scalar(QStringLiteral("select count(*) from oper")).toInt(), before);
    // The refusal is silent: no warning, and no question either, since none was queued.
    QVERIFY(f.ui.messages.isEmpty());
}

void TestPages::warehouseBindingFromTheMenu()
{
    Fixture f;
    QVERIFY(f.ok);
    Shop shop(f.s);
    // the second receipt's line goes to B: binding sets its warehouse
    shop.line(shop.batch(shop.tovar(QStringLiteral("Сахар")), f.r2), Receipt, f.b, 0, 1, f.r2);
    f.s.PCommit();
    tskfb main(f.s);
    InstallPages(main, f.s);
    main.show();
    auto* action = main.findChild<QAction*>(QStringLiteral("mnuBindSklad"));
    QVERIFY(action && action->isEnabled());
    f.ui.expectQuestion(QStringLiteral("Выполнить сканирование операций для привязки ID склада к операции\rПоступление"),
                        true);
    action->trigger();
    // The journal was not opened beforehand; the menu action switches to it by itself.
    QCOMPARE(main.currentPage(), int(mainwin::PageJournal));
    QCOMPARE(f.ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Выполнено")});
    QVERIFY(!f.ui.waitPositions.isEmpty());
    QCOMPARE(db::Num(f.s.scalar(QStringLiteral("select idsklad from oper where id = ?"), {f.r2})), f.b);
    // The line of r1 goes into a, so scanning it again leaves the warehouse it already had.
    QCOMPARE(db::Num(f.s.scalar(QStringLiteral("select idsklad from oper where id = ?"), {f.r1})), f.a);
}

// The binding used to take the operations the grid had fetched: after a page
// that failed to come (the list ends there, the error shown) it bound only
// that part and said "Выполнено".
void TestPages::warehouseBindingCoversTheWholeJournal()
{
    Fixture f;
    QVERIFY(f.ok);
    Shop shop(f.s);
    // more receipts than one page of the grid, each with its line into B, the oldest last
    const double salt = shop.batch(shop.tovar(QStringLiteral("Соль")));
    // With r1 and r2 from the fixture the journal lists kPage + 22 receipts. The first page is
    // full and 22 of the oldest are still to be fetched when the connection goes.
    const int n = db::PagedQueryModel::kPage + 20;
    for (int i = 0; i < n; ++i) {
        // The dates start in 2020 and rise by a day, so with the newest first the receipts made at
        // the start of the loop are the last to be fetched.
        const double op = shop.oper(Receipt, QDate(2020, 1, 1).addDays(i));
        shop.line(salt, Receipt, f.b, 0, 1, op);
    }
    f.s.PCommit();
    tskfb main(f.s);
    const Pages p = InstallPages(main, f.s);
    main.show();
    main.showPage(mainwin::PageJournal);
    JournalTab* j = p.journal;
    QCOMPARE(j->model()->rowCount(), db::PagedQueryModel::kPage);
    QVERIFY(j->model()->canFetchMore());
    // the grid's next page fails (the connection went): the list ends where it stands
    f.s.close();
    j->model()->fetchMore();
    QCOMPARE(f.ui.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(!j->model()->canFetchMore());
    QCOMPARE(j->model()->rowCount(), db::PagedQueryModel::kPage);
    // connected again: the binding covers every operation of the journal's list
    QVERIFY(openTarget(f.s, f.wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok);
    // Drops the error of the failed fetch, so that the empty error list checked below speaks for
    // the binding alone.
    f.ui.clear();
    f.ui.expectQuestion(QStringLiteral("Выполнить сканирование операций для привязки ID склада к операции\rПоступление"),
                        true);
    main.findChild<QAction*>(QStringLiteral("mnuBindSklad"))->trigger();
    QCOMPARE(f.ui.texts(QStringLiteral("error")), QStringList());
    QCOMPARE(f.ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Выполнено")});
    QCOMPARE(f.ui.waitPositions.last(), 100);
    // Exactly n: the loop's receipts all have a line into b, r1 belongs to a, and r2 has no line
    // in this test and so gets no warehouse.
    QCOMPARE(f.s.scalar(QStringLiteral("select count(*) from oper where ttype = 1 and idsklad = ?"), {f.b}).toInt(), n);
    QCOMPARE(db::Num(f.s.scalar(QStringLiteral("select idsklad from oper where id = ?"), {f.r1})), f.a);
    QVERIFY(!f.s.inTransaction());
}

// A read that fails is reported as a failure, never as "Выполнено".
void TestPages::warehouseBindingReportsAFailedRead()
{
    Fixture f;
    QVERIFY(f.ok);
    Shop shop(f.s);
    shop.line(shop.batch(shop.tovar(QStringLiteral("Сахар")), f.r2), Receipt, f.b, 0, 1, f.r2);
    f.s.PCommit();
    tskfb main(f.s);
    const Pages p = InstallPages(main, f.s);
    main.show();
    main.showPage(mainwin::PageJournal);
    // Shows that the list was read in full while the connection still worked, so the one error
    // counted below comes from the binding.
    QCOMPARE(p.journal->model()->rowCount(), 2);
    f.s.close(); // every read fails from here on
    f.ui.clear();
    f.ui.expectQuestion(QStringLiteral("Выполнить сканирование операций для привязки ID склада к операции\rПоступление"),
                        true);
    main.findChild<QAction*>(QStringLiteral("mnuBindSklad"))->trigger();
    // The question was still asked and answered yes, so the failure happened in the scan and not
    // before it.
    QVERIFY(f.ui.scriptDone());
    QCOMPARE(f.ui.texts(QStringLiteral("information")), QStringList());
    QCOMPARE(f.ui.texts(QStringLiteral("error")).size(), 1);
    // Opened again only to look at the table: r2 must still have no warehouse, although it has a
    // line the binding could have used.
    QVERIFY(openTarget(f.s, f.wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok);
    QCOMPARE(db::Num(f.s.scalar(QStringLiteral("select idsklad from oper where id = ?"), {f.r2})), 0.0);
}

// Deleting an operation used to leave its payment records pointing at nothing.
void TestPages::deletingAPaidOperationIsRefused()
{
    Fixture f;
    QVERIFY(f.ok);
    const double pay = f.s.GenId(QStringLiteral("deti"));
    // A payment record for r2 alone. The paid mark on the operation itself is not set, so the
    // refusal has to come from finding this record.
    f.s.exec(QStringLiteral("insert into oboplata (id, dat, ttype, summa, idoper, idpost, oplata) "
                            "values (?, ?, 2, 99, ?, 0, 1946)"),
             {pay, QDate(2024, 5, 6), f.r2});
    f.s.PCommit();
    tskfb main(f.s);
    const Pages p = InstallPages(main, f.s);
    main.show();
    main.showPage(mainwin::PageJournal);
    JournalTab* j = p.journal;
    j->selectRow(j->model()->findRow(QStringLiteral("idoper"), f.r2));
    f.ui.clear();
    press(j, "deleteOperation"); // no question: the scripted desktop fails on one
    const QStringList warnings = f.ui.texts(QStringLiteral("warning"));
    QCOMPARE(warnings.size(), 1);
    // The warning has to let the user find the payment, so it names the date, the sum with two
    // decimals and the means of payment.
    QVERIFY2(warnings[0].contains(QStringLiteral("проводки по оплате")) && warnings[0].contains(QStringLiteral("06.05.2024"))
                 && warnings[0].contains(QStringLiteral("99,00")) && warnings[0].contains(QStringLiteral("Касса")),
             qPrintable(warnings[0]));
    QVERIFY(f.ui.unanswered.isEmpty());
    QCOMPARE(j->model()->rowCount(), 2);
    QCOMPARE(f.s.scalar(QStringLiteral("select count(*) from oper where id = ?"), {f.r2}).toInt(), 1);
    // A refused deletion must not leave a transaction open on the session, which the rest of the
    // program shares.
    QVERIFY(!f.s.inTransaction());
    // without its payment it goes
    f.s.exec(QStringLiteral("delete from oboplata where id = ?"), {pay});
    f.s.PCommit();
    // The row is selected afresh by its id, so the second attempt acts on r2 whatever the grid did
    // with its current row after the refusal.
    j->selectRow(j->model()->findRow(QStringLiteral("idoper"), f.r2));
    f.ui.expectQuestion(QStringLiteral("Удалить операцию ?"), true);
    press(j, "deleteOperation");
    QCOMPARE(j->model()->rowCount(), 1);
    QCOMPARE(f.s.scalar(QStringLiteral("select count(*) from oper where id = ?"), {f.r2}).toInt(), 0);
    QVERIFY(f.ui.scriptDone());
}

void TestPages::cardsFollowTheBalances()
{
    Fixture f;
    QVERIFY(f.ok);
    Shop shop(f.s);
    // A batch without any lines: it gets a card but has no balance in any warehouse, which is the
    // case the nonZero box has to filter out.
    const double empty = shop.batch(shop.tovar(QStringLiteral("Апельсин")));
    f.s.PCommit();
    tskfb main(f.s);
    const Pages p = InstallPages(main, f.s);
    main.show();
    main.showPage(mainwin::PageGoodsCards);
    CardsTab* c = p.cards;
    QCOMPARE(c->model()->rowCount(), 2);
    QCOMPARE(c->model()->idAt(0), empty); // by name: Апельсин before Чай
    // The empty card is the current one at first, so the balances below it are empty too.
    QCOMPARE(c->balances()->rowCount(), 0);
    // Moving the current row is what makes the balance table load: the tea has one row for each of
    // its two warehouses.
    c->view()->setCurrentIndex(c->model()->index(1, 0));
    QCOMPARE(c->balances()->rowCount(), 2);
    FoiModel* foi = c->balances();
    QCOMPARE(foi->index(0, FoiModel::ColSklad).data().toString(), QStringLiteral("Главный"));
    QCOMPARE(foi->index(0, FoiModel::ColPlus).data().toString(), QStringLiteral("+10"));
    // Transfers share one cell: the incoming quantity is on the first line and the outgoing one on
    // the second. Главный sent 3 away, so its 3 stands below with a minus, while Витрина has +3 on
    // top.
    QCOMPARE(foi->index(0, FoiModel::ColPerem).data(mainwin::SecondLineRole).toString(), QStringLiteral("-3"));
    QCOMPARE(foi->index(0, FoiModel::ColRest).data().toString(), QStringLiteral("7"));
    QCOMPARE(foi->index(1, FoiModel::ColPerem).data().toString(), QStringLiteral("+3"));
    QCOMPARE(foi->index(1, FoiModel::ColProd).data().toString(), QString()); // blank when 0
    CardsModel* m = c->model();
    QCOMPARE(m->index(1, CardsModel::ColPrice).data().toString(), QStringLiteral("150,05"));
    QCOMPARE(m->index(1, CardsModel::ColRest).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
    // "Не выводить остаток=0" leaves out the empty card
    c->findChild<QCheckBox*>(QStringLiteral("nonZero"))->setChecked(true);
    QCOMPARE(c->model()->rowCount(), 1);
    // leaving the page stops the following
    main.showPage(mainwin::PageJournal);
    // Changed while the page is out of sight. The check after the return also covers the reset, as
    // both cards have to be listed again.
    c->findChild<QCheckBox*>(QStringLiteral("nonZero"))->setChecked(false);
    main.showPage(mainwin::PageGoodsCards);
    QVERIFY(!c->findChild<QCheckBox*>(QStringLiteral("nonZero"))->isChecked()); // reset on showing
    QCOMPARE(c->model()->rowCount(), 2);
}

// The columns KOLVO (quantity) and ID (batch amount, remaining value) of the
// stock ledger's goods-card grid.
void TestPages::cardsShowQuantityAndValue()
{
    Fixture f;
    QVERIFY(f.ok);
    Shop shop(f.s);
    const double b = shop.batch(shop.tovar(QStringLiteral("Апельсин")), 0, 2.5, 0.33);
    // 2.5 come in and 1 is written off, leaving 1.5. The quantity column keeps showing the batch's
    // 2.5, while the remainder column shows 1,5.
    shop.line(b, Receipt, f.a, 0, 2.5);
    shop.line(b, WriteOff, 0, f.a, 1);
    // Run once the lines are in, since the remainder and its value are read from the card right
    // after this.
    SetOi(f.s, b);
    tskfb main(f.s);
    const Pages p = InstallPages(main, f.s);
    main.show();
    main.showPage(mainwin::PageGoodsCards);
    CardsModel* m = p.cards->model();
    QCOMPARE(m->columnCount(), 9);
    QCOMPARE(m->headerData(CardsModel::ColKolvo, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("KOLVO"));
    QCOMPARE(m->headerData(CardsModel::ColAmount, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ID"));
    const int row = m->findRow(QStringLiteral("id"), b);
    QVERIFY(row >= 0);
    QCOMPARE(m->index(row, CardsModel::ColRest).data().toString(), QStringLiteral("1,5"));
    QCOMPARE(m->index(row, CardsModel::ColKolvo).data().toString(), QStringLiteral("2,5"));
    QCOMPARE(m->index(row, CardsModel::ColKolvo).data(mainwin::SecondLineRole).toString(), QString());
    // 2.5 × 0.33 = 0.825 and 1.5 × 0.33 = 0.495, each rounded to kopecks
    QCOMPARE(m->index(row, CardsModel::ColAmount).data().toString(), QStringLiteral("0,83"));
    QCOMPARE(m->index(row, CardsModel::ColAmount).data(mainwin::SecondLineRole).toString(), QStringLiteral("0,50"));
    // A screen reader gets both lines as one text, since the second line sits in a role of its own
    // that it would not ask for.
    QCOMPARE(m->index(row, CardsModel::ColAmount).data(Qt::AccessibleTextRole).toString(), QStringLiteral("0,83\n0,50"));
    // Tested as a bit, because the alignment value may also carry a vertical flag.
    QVERIFY(m->index(row, CardsModel::ColAmount).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    // thousands separators as the prices have them: the tea's 10 × 150.05
    const int tea = m->findRow(QStringLiteral("id"), f.batch);
    QCOMPARE(m->index(tea, CardsModel::ColKolvo).data().toString(), QStringLiteral("10"));
    QCOMPARE(m->index(tea, CardsModel::ColAmount).data().toString(), QStringLiteral("1\u00a0500,50"));
    QVERIFY(!p.cards->view()->isColumnHidden(CardsModel::ColAmount));
}

// Supplies the main function with the QApplication that widgets need. The .moc include below
// belongs with it, because a Q_OBJECT class defined in a .cpp file needs its generated code
// compiled in here.
QTEST_MAIN(TestPages)
#include "test_pages.moc"
