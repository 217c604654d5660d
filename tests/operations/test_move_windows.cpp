// The write-off and transfer window driven through its controls as a user
// goes: from the journal, through the item picker with stock, the batch
// picker, the number entry and the line card, to the balances.

#include "core/common/numberedit.h"
#include "core/common/vvod_cislo.h"
#include "core/ui/grid.h"
#include "core/ui/tskfb.h"
#include "op_fixture.h"
#include "reporting/xlsx/workbook.h"
#include "tests/common/typing.h"
#include "tests/warehouse/catalogue/modal_script.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/install.h"
#include "warehouse/operations/moves.h"
#include "warehouse/operations/obrt2.h"
#include "warehouse/operations/oper.h"
#include "warehouse/pickers/SkladMol_Vyb_2.h"
#include "warehouse/pickers/install.h"
#include "warehouse/pickers/windows.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testing;
using namespace operations;

namespace {

using Script = ClosingScript;

// The program's windows: the real pickers with stock, batch picker, number
// entry, person picker and line card; the warehouse directory answers from
// the test.
struct Program {
    // Held by reference, so the shop must be declared before Program in a test and outlive it: the
    // windows keep working on its session.
    OpShop& f;
    tskfb main;
    warehouse::Pages pages;
    Installed ops;
    // The answer of the warehouse directory. A test sets it just before the click that asks for
    // one; while it is empty the directory returns no choice.
    std::optional<Picked> warehouse;
    // The pages come first because both later Install calls take them. The directory is replaced
    // after operations::Install, which is what supplies ops.pickers.
    explicit Program(OpShop& shop) : f(shop), main(shop.s)
    {
        pages = warehouse::InstallPages(main, f.s);
        pickers::Install(main, f.s, pages);
        ops = operations::Install(main, f.s, pages);
        // Captures this and reads the member at each call, so one test can answer Б first and А
        // later. Program must therefore stay where it was built: a copy or a move would leave the
        // lambda pointing at the old object.
        ops.pickers->chooseWarehouse = [this](double) { return warehouse; };
        pages.journal->resetOnShow();
    }
};

// Presses a button only if a user could: click() on a hidden button would still fire, so
// visibility and enabled state are checked first. A failed QVERIFY2 returns from this helper
// alone; the test is marked failed but its caller runs on.
void click(QWidget* w, const char* name)
{
    QPushButton* b = w->isWindow() ? ModalScript::button(w, name) : w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled() && !b->isHidden(), name);
    b->click();
}

// Returns null when no field has that object name, and the callers use the result unchecked, so a
// renamed field shows up as a crash of the test.
QLineEdit* edit(QWidget* w, const char* name)
{
    return w->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Replaces the whole text by key presses instead of setText, so the field's own input filtering
// takes part. Without the select and Delete the new text would be added to the old.
void type(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    typeText(e, text);
}

// The item picker: every group, the item, "Ok !".
void pickItem(Script& script, double item)
{
    // Only queues the step; it runs when the picker opens, after this function has returned. That
    // is why item is captured by value, and why the call must come before the click that opens the
    // window.
    script.then<pickers::VyborOS_GroupTovar>([item](pickers::VyborOS_GroupTovar* w) {
        w->allGroups()->setChecked(true);
        const int row = w->items()->findRow(QStringLiteral("id"), item);
        QVERIFY(row >= 0);
        w->itemView()->setCurrentIndex(w->items()->index(row, 0));
        click(w, "ok");
    });
}

// The batch picker: the rows it lists ("warehouse|remainder"), Enter on the first.
void pickFirstBatch(Script& script, const QStringList& expected)
{
    // Each row becomes one string from columns 0 and 2, for example "Склад А|10". Comparing the
    // whole list also catches an extra row or a different order, not just a wrong first row.
    script.then<pickers::SkladMol_Vyb_2>([expected](pickers::SkladMol_Vyb_2* w) {
        QStringList rows;
        for (int r = 0; r < w->model()->rowCount(); ++r)
            rows << w->model()->index(r, 0).data().toString() + u'|' + w->model()->index(r, 2).data().toString();
        QCOMPARE(rows, expected);
        QTest::keyClick(w->view(), Qt::Key_Return);
    });
}

// A shop whose tea lies in A: `kolvo` received by Petrov.
double stock(OpShop& f, double kolvo)
{
    // The batch and its receipt line carry the same quantity, at a price of 12.5 that the sums
    // below rely on. SetOi comes last, since it works out the balances from the lines already
    // written.
    Shop shop(f.s);
    const double rc = shop.oper(warehouse::Receipt, QDate::currentDate());
    const double b = shop.batch(f.tea, rc, kolvo, 12.5, QDate::currentDate(), f.sup);
    shop.line(b, warehouse::Receipt, f.a, 0, kolvo, rc, QDate::currentDate(), f.mol, 0);
    warehouse::SetOi(f.s, b);
    return b;
}

double foi(OpShop& f, double batch, double sklad, const char* col)
{
    // A column name cannot be bound as a parameter, so it is pasted into the text; pass literals
    // only. max with coalesce gives one row even where the warehouse has no balance yet, and then
    // the answer is 0.
    return f.num(QStringLiteral("select coalesce(max(%1), 0) from foi where idobrt = ? and idsklad = ?").arg(QLatin1String(col)),
                 {batch, sklad});
}

// Adds a line to the open operation window through the pickers.
void addThroughPickers(Script& script, oper* w, double item, const QStringList& rows, const QString& quantity,
                       std::function<void(obrt2*)> card)
{
    // The steps are queued in the order the windows open: item, batch, quantity, card. All must be
    // waiting before the click, because the click returns only once the chain of modal windows has
    // closed.
    pickItem(script, item);
    pickFirstBatch(script, rows);
    script.then<vvod_cislo>([quantity](vvod_cislo* d) {
        type(d->field(), quantity);
        click(d, "ok");
    });
    // An empty card means that no line card is expected, as with a quantity refused before the
    // card would open.
    if (card) script.then<obrt2>(card);
    click(w, "addLine");
}

} // namespace

// Each slot builds its own shop, so no test sees the stock or the operations of another.
class TestMoveWindows : public QObject {
    Q_OBJECT
private slots:
    void transferOfThreeShowsInBothWarehouses();
    void writeOffAboveTheRowIsRefused();
    void changeOfPersonThroughThePersonPicker();
    void readOnlyLevelSavesNothing();
};

void TestMoveWindows::transferOfThreeShowsInBothWarehouses()
{
    OpShop f;
    QVERIFY(f.ok);
    const double batch = stock(f, 10);
    Program p(f);
    Script script;
    // The operation is created by the journal button, so its id is known only inside the window.
    // It is kept here for the database checks made after the window has closed.
    double op = 0;
    // The number is the journal's own choice of type: 2 leads to a transfer here, 1 to a write-off
    // in the next test. It is not the ttype stored with the lines.
    p.pages.journal->selectType(2);
    // Capturing locals by reference works because the click on "addOperation" below does not
    // return until this window is closed. Steps queued inside the handler serve the windows opened
    // from it.
    script.then<oper>([&](oper* w) {
        op = w->operation();
        QCOMPARE(edit(w, "type")->text(), QStringLiteral("Перемещение"));
        QVERIFY(ModalScript::button(w, "printWriteOff")->isHidden());
        QVERIFY(edit(w, "post")->isHidden());
        p.warehouse = Picked{f.b, QStringLiteral("Склад Б")};
        click(w, "skladChoose");
        QCOMPARE(edit(w, "sklad")->text(), QStringLiteral("Склад Б"));
        type(edit(w, "numdok"), QStringLiteral("П-1"));
        pickItem(script, f.tea);
        pickFirstBatch(script, {QStringLiteral("Склад А|10")});
        // The limit shown is the remainder of the batch row just picked, 10, and not the quantity
        // of some operation.
        script.then<vvod_cislo>([](vvod_cislo* d) {
            QCOMPARE(d->heading(), QStringLiteral("Введите количество для перемещения, шт."));
            QCOMPARE(d->maxLabel()->text(), QStringLiteral("max=10"));
            type(d->field(), QStringLiteral("3"));
            click(d, "ok");
        });
        // The card shows both sides: plus is the receiving warehouse, minus the issuing one with
        // the person who held the goods. The quantity was settled in the number entry and cannot
        // be changed here.
        script.then<obrt2>([&](obrt2* l) {
            QCOMPARE(edit(l, "type")->text(), QStringLiteral("Перемещение"));
            QCOMPARE(edit(l, "plusSklad")->text(), QStringLiteral("Склад Б"));
            QCOMPARE(edit(l, "minusSklad")->text(), QStringLiteral("Склад А"));
            QCOMPARE(edit(l, "minusMol")->text(), QStringLiteral("Петров И.С."));
            QVERIFY(l->quantity()->isReadOnly());
            click(l, "ok");
        });
        click(w, "addLine");
        // the operation leaves from where its first line left
        QCOMPARE(f.ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Изменен склад операции")});
        QCOMPARE(edit(w, "sklad2")->text(), QStringLiteral("Склад А"));
        QCOMPARE(w->model()->rowCount(), 1);
        QCOMPARE(w->model()->columnCount(), int(MoveLinesModel::ColumnCount));
        QCOMPARE(w->model()->index(0, MoveLinesModel::ColQty).data().toString(), QStringLiteral("3"));
        QCOMPARE(w->model()->index(0, MoveLinesModel::ColPlus).data().toString(), QStringLiteral("Склад Б"));
        // 3 pieces at the receipt price of 12.5 make 37.50, shown with a decimal comma.
        QCOMPARE(edit(w, "summa")->text(), QStringLiteral("37,50"));
        // choosing A as the receiving warehouse too is refused
        p.warehouse = Picked{f.a, QStringLiteral("Склад А")};
        // With a line already present the window asks before changing its warehouse. The yes gets
        // past the question only; the check against the issuing warehouse still follows and Б
        // stays.
        f.ui.expectQuestion(QStringLiteral("Все равно измененить склад операции ?"), true);
        click(w, "skladChoose");
        QCOMPARE(edit(w, "sklad")->text(), QStringLiteral("Склад Б"));
        // value(0) gives an empty string if no error was shown, so the check fails cleanly instead
        // of reading past the list.
        QVERIFY(f.ui.texts(QStringLiteral("error")).value(0).contains(QStringLiteral("совпадает")));
        click(w, "ok");
    });
    f.ui.expectQuestion(QStringLiteral("Создать новую операцию\rПеремещение"), true);
    click(p.pages.journal, "addOperation");
    // Checks inside a handler leave only that handler when they fail, so the end of the script is
    // checked here too: the queued windows came, no other window did, and the expected questions
    // were asked.
    QVERIFY(script.done());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u',')));
    QVERIFY(f.ui.scriptDone());
    QVERIFY(op != 0);
    QVERIFY(!f.s.inTransaction());
    // both warehouses' balances
    QCOMPARE(foi(f, batch, f.a, "perem2"), 3.0);
    QCOMPARE(foi(f, batch, f.a, "oi"), 7.0);
    QCOMPARE(foi(f, batch, f.b, "perem1"), 3.0);
    QCOMPARE(foi(f, batch, f.b, "oi"), 3.0);
    QCOMPARE(f.num(QStringLiteral("select summa from oper where id = ?"), {op}), 37.5);
    // In the operation, as in its lines, idsklad is the receiving side and idsklad2 the issuing
    // one.
    QCOMPARE(f.num(QStringLiteral("select idsklad from oper where id = ?"), {op}), f.b);
    QCOMPARE(f.num(QStringLiteral("select idsklad2 from oper where id = ?"), {op}), f.a);
    // The document number typed into the window has to reach the line as well as the operation.
    QCOMPARE(f.num(QStringLiteral("select count(*) from obrt2 where idoper = ? and dokum = 'П-1'"), {op}), 1.0);
    QCOMPARE(p.pages.journal->currentId(), op);
}

void TestMoveWindows::writeOffAboveTheRowIsRefused()
{
    OpShop f;
    QVERIFY(f.ok);
    // A single piece is enough to try every limit: 2 is too many, 0 too few, 1 takes everything.
    const double batch = stock(f, 1);
    Program p(f);
    Script script;
    double op = 0;
    p.pages.journal->selectType(1);
    script.then<oper>([&](oper* w) {
        op = w->operation();
        QCOMPARE(edit(w, "type")->text(), QStringLiteral("Списание"));
        QVERIFY(edit(w, "sklad")->isHidden());
        QVERIFY(ModalScript::button(w, "changeMol")->isHidden());
        // no "[+]" column: neither the grid nor a screen reader has it
        QCOMPARE(w->model()->columnCount(), int(MoveLinesModel::ColumnCount) - 1);
        QCOMPARE(w->model()->headerData(w->model()->columnCount() - 1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Причина списания"));
        // 2 from a row holding 1: the number entry keeps the value and stays
        pickItem(script, f.tea);
        pickFirstBatch(script, {QStringLiteral("Склад А|1")});
        script.then<vvod_cislo>([](vvod_cislo* d) {
            QCOMPARE(d->heading(), QStringLiteral("Введите количество для списания, шт."));
            type(d->field(), QStringLiteral("2"));
            click(d, "ok");
            // A refused "ok" does not close the entry, so the handler has to end with "cancel" or
            // the click on "addLine" would never return.
            QVERIFY(d->isVisible());
            QCOMPARE(d->field()->text(), QStringLiteral("2"));
            // a text that is not a number does not get into the field
            type(d->field(), QStringLiteral("abc"));
            QVERIFY2(!d->field()->text().contains(u'a'), qPrintable(d->field()->text()));
            click(d, "cancel");
        });
        click(w, "addLine");
        QCOMPARE(w->model()->rowCount(), 0);
        // 0 gets through the entry and is refused with its message
        addThroughPickers(script, w, f.tea, {QStringLiteral("Склад А|1")}, QStringLiteral("0"), {});
        QCOMPARE(f.ui.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Количество должно быть больше 0")});
        // a line whose card is cancelled leaves nothing behind
        addThroughPickers(script, w, f.tea, {QStringLiteral("Склад А|1")}, QStringLiteral("1"),
                          [](obrt2* l) { click(l, "cancel"); });
        QCOMPARE(w->model()->rowCount(), 0);
        // The row count of the model could be right while a line stayed in the table, so the table
        // and the balance are read as well.
        QCOMPARE(f.num(QStringLiteral("select count(*) from obrt2 where idoper = ?"), {op}), 0.0);
        QCOMPARE(foi(f, batch, f.a, "oi"), 1.0);
        // the whole of it, with its reason
        addThroughPickers(script, w, f.tea, {QStringLiteral("Склад А|1")}, QStringLiteral("1"), [](obrt2* l) {
            type(edit(l, "note"), QStringLiteral("Бой"));
            click(l, "ok");
        });
        QCOMPARE(w->model()->rowCount(), 1);
        QCOMPARE(foi(f, batch, f.a, "oi"), 0.0);
        // nothing is left to take: the batch picker lists no row and returns nothing
        pickItem(script, f.tea);
        // "ok" with no row to take keeps the picker open, and "cancel" is the way out of it.
        script.then<pickers::SkladMol_Vyb_2>([](pickers::SkladMol_Vyb_2* b) {
            QCOMPARE(b->model()->rowCount(), 0);
            click(b, "ok");
            QVERIFY(b->isVisible());
            click(b, "cancel");
        });
        // The question and the empty picker both belong to the one click below, so both are
        // prepared before it.
        f.ui.expectQuestion(QStringLiteral("Остаток равен 0"), true);
        click(w, "addLine");
        // "Удалить запись": the line goes, the balance comes back
        f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
        click(w, "deleteLine");
        QCOMPARE(w->model()->rowCount(), 0);
        QCOMPARE(foi(f, batch, f.a, "oi"), 1.0);
        click(w, "ok");
    });
    f.ui.expectQuestion(QStringLiteral("Создать новую операцию\rСписание"), true);
    click(p.pages.journal, "addOperation");
    QVERIFY(script.done());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u',')));
    QVERIFY(f.ui.scriptDone());
    QVERIFY(!f.s.inTransaction());
    QCOMPARE(f.num(QStringLiteral("select count(*) from obrt2 where idoper = ?"), {op}), 0.0);
    QCOMPARE(foi(f, batch, f.a, "oi"), 1.0);
}

void TestMoveWindows::changeOfPersonThroughThePersonPicker()
{
    OpShop f;
    QVERIFY(f.ok);
    const double batch = stock(f, 10);
    const double q = f.s.GenId(QStringLiteral("deti"));
    f.s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2) values (?, 'Сидоров', 'Олег', '', 'СИДОРОВ ОЛЕГ')"), {q});
    // Petrov received 10 and sells 4 of them, so 6 are left for him to hand over. The sale names A
    // and him on the issuing side.
    Shop(f.s).line(batch, warehouse::Sale, 0, f.a, 4, 0, QDate::currentDate(), 0, f.mol);
    warehouse::SetOi(f.s, batch);
    const double op = Shop(f.s).oper(warehouse::Transfer, QDate::currentDate());
    // Stores the test's rows before the window works in the same session, so that a rollback there
    // could not take them away.
    f.s.PCommit();
    Program p(f);
    Script script;
    // Queues one person picker. The search has to narrow the list to a single row, because "ok" is
    // pressed without selecting one.
    auto choose = [&](const QString& search) {
        script.then<pickers::VyborMol>([search](pickers::VyborMol* m) {
            typeText(m->searchField(), search);
            QCOMPARE(m->model()->rowCount(), 1);
            click(m, "ok");
        });
    };
    script.then<oper>([&](oper* w) {
        // The order matters: the first picker asks who gives the goods up, the second who takes
        // them, as the two messages checked below say.
        choose(QStringLiteral("петров"));
        choose(QStringLiteral("сидоров"));
        click(w, "changeMol");
        QCOMPARE(f.ui.texts(QStringLiteral("information")),
                 (QStringList{QStringLiteral("Выберите МОЛ с кого переместить"),
                              QStringLiteral("Выберите МОЛ на кого переместить")}));
        QCOMPARE(w->model()->rowCount(), 1);
        QCOMPARE(w->model()->index(0, MoveLinesModel::ColQty).data().toString(), QStringLiteral("6"));
        // The line stays within one warehouse, so the new holder is what tells its two sides
        // apart; he is shown on the second line of the [+] cell.
        QCOMPARE(w->model()->index(0, MoveLinesModel::ColPlus).data(mainwin::SecondLineRole).toString(),
                 QStringLiteral("Сидоров О."));
        // the same person twice does nothing
        choose(QStringLiteral("сидоров"));
        choose(QStringLiteral("сидоров"));
        click(w, "changeMol");
        QCOMPARE(w->model()->rowCount(), 1);
        // the operation names no warehouse, its line stays in A
        f.ui.expectQuestion(QStringLiteral("отличным от параметра СКЛАД ОПЕРАЦИИ"), true);
        click(w, "ok");
    });
    // Opens an existing operation directly instead of through the journal. The id must be set
    // before exec, which blocks until the window closes.
    p.ops.moves->setOperation(op);
    p.ops.moves->exec();
    QVERIFY(script.done());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u',')));
    // A change of person enters both transfer columns of the same warehouse: 10 - 4 + 6 - 6 = 6,
    // so the total of A stays. Only the shares move, Petrov's to 0 and Sidorov's to 6.
    QCOMPARE(foi(f, batch, f.a, "oi"), 6.0);
    QCOMPARE(foi(f, batch, f.a, "perem1"), 6.0);
    QCOMPARE(foi(f, batch, f.a, "perem2"), 6.0);
    QCOMPARE(PairRemainder(f.s, batch, f.a, f.mol), 0.0);
    QCOMPARE(PairRemainder(f.s, batch, f.a, q), 6.0);
}

void TestMoveWindows::readOnlyLevelSavesNothing()
{
    OpShop f;
    QVERIFY(f.ok);
    stock(f, 5);
    const double op = Shop(f.s).oper(warehouse::WriteOff, QDate::currentDate());
    f.s.PCommit();
    Program p(f);
    // Lowered only after the stock, the operation and the windows exist, so the level affects
    // nothing but the window under test.
    login::state().level = 4;
    Script script;
    script.then<oper>([&](oper* w) {
        // "cancel" is hidden as well, which leaves "ok" as the way to close the window.
        for (const char* b : {"addLine", "deleteLine", "editLine", "cancel"})
            QVERIFY2(ModalScript::button(w, b)->isHidden(), b);
        QVERIFY(!edit(w, "numdok")->isEnabled());
        // whatever the path, nothing is written
        w->addLine();
        w->changeMol();
        // setText gets past the disabled field, which key presses would not, so "ok" has a changed
        // number that it must not save.
        edit(w, "numdok")->setText(QStringLiteral("X-1"));
        click(w, "ok");
    });
    p.ops.moves->setOperation(op);
    p.ops.moves->exec();
    QVERIFY(script.done());
    QVERIFY(!f.s.inTransaction());
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select numdok from oper where id = ?"), {op})), QString());
    QCOMPARE(f.num(QStringLiteral("select count(*) from obrt2 where idoper = ?"), {op}), 0.0);
}

// The pickers and windows are widgets, so the main made here has to provide a QApplication. The
// .moc include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestMoveWindows)
#include "test_move_windows.moc"
