// The receipt and payment windows driven through their controls, as a user
// goes: from the journal into the receipt, its batch card and line card, the
// payment record, the payments journal and the documents.

#include "core/common/numberedit.h"
#include "core/common/vvod_tt_rr.h"
#include "core/mainwin/shared.h"
#include "core/ui/grid.h"
#include "core/ui/tskfb.h"
#include "op_fixture.h"
#include "reporting/xlsx/workbook.h"
#include "tests/common/typing.h"
#include "tests/warehouse/catalogue/modal_script.h"
#include "warehouse/catalogue/VyborT_G.h"
#include "warehouse/catalogue/gruppa.h"
#include "warehouse/catalogue/install.h"
#include "warehouse/catalogue/tt_pod.h"
#include "warehouse/catalogue/models.h"
#include "personnel/ui/VybKart.h"
#include "warehouse/barcode/Findtovar_Barcode.h"
#include "warehouse/partners/vyb_kagent.h"
#include "warehouse/pickers/windows.h"
#include "warehouse/operations/install.h"
#include "warehouse/operations/models.h"
#include "warehouse/operations/obrt2.h"
#include "warehouse/operations/obrt_edit.h"
#include "warehouse/operations/obrt_oplata.h"
#include "warehouse/operations/oper_oplata.h"
#include "warehouse/operations/oper_postupl.h"
#include "warehouse/operations/window_parts.h"
#include "warehouse/ui/cards_tab.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"
#include "warehouse/ledger/ledger.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testing;
using namespace operations;

namespace {

using Script = ClosingScript;

// The program's windows on the shop, with the scripted pickers or with the
// program's own (the catalogue's windows installed by the catalogue, or made
// by the receipt windows when it was not installed).
struct Program {
    // The shop is held by reference and its session feeds the main window, the pages and the
    // receipt windows, so the OpShop must outlive the Program. The tests get this by declaring f
    // before p.
    OpShop& f;
    // Holds the answers of the scripted pickers. A test may set counterparty, warehouse, item or
    // payKind after construction, and even between two clicks, and the next picker call gives the
    // new answer.
    ScriptedPickers sp;
    tskfb main;
    warehouse::Pages pages;
    Installed ops;
    // Scripted puts sp's pickers in place of the installed ones, so a chooser button answers at
    // once without a window. The other two kinds leave the pickers as operations::Install set them
    // and differ in whether the catalogue was installed first.
    enum Kind { Scripted, ProgramPickers, ReceiptWindowsAlone };
    explicit Program(OpShop& shop, Kind kind = Scripted) : f(shop), main(shop.s)
    {
        // The pages come first because both installers below receive them. The catalogue goes
        // before the operations, so its windows are already in place when the receipt windows are
        // set up.
        pages = warehouse::InstallPages(main, f.s);
        if (kind == ProgramPickers) catalogue::Install(main, f.s, pages);
        ops = operations::Install(main, f.s, pages);
        // Has to follow operations::Install, which supplies the pickers object that this line
        // overwrites through ops.pickers.
        if (kind == Scripted) *ops.pickers = sp.p;
        pages.journal->resetOnShow();
    }
};

// Presses a button by its object name. QPushButton::click runs the connected slots before it
// returns, so when the button opens a modal window, that whole window is played out inside this
// call. The script step and the expected questions must therefore be queued before the click. A
// failed QVERIFY2 marks the test failed but returns from this helper only, so the caller goes on.
void click(QWidget* w, const char* name)
{
    // a window's own button, or one of a page
    QPushButton* b = w->isWindow() ? ModalScript::button(w, name) : w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    // A click on a disabled button does nothing and reports nothing, so without this check the
    // test would fail later and far from the cause.
    QVERIFY2(b->isEnabled(), name);
    b->click();
}

// Gives null when the window has no such field. Most callers use the result directly, so a renamed
// field ends in a crash there rather than in a failed check; type() below does check it.
QLineEdit* edit(QWidget* w, const char* name)
{
    return w->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Types into a field the way a user replaces its text.
void type(QWidget* w, const char* name, const QString& text)
{
    QLineEdit* e = edit(w, name);
    QVERIFY2(e, name);
    // Taking the focus also takes it from the field edited before, so whatever that field does on
    // being left happens here, as it would for a user.
    e->setFocus();
    e->selectAll();
    // The old text goes by a key press and the new one by typing, not by setText, so the field's
    // validator and its textEdited signal take part. Tests that want to bypass the keyboard call
    // setText themselves.
    QTest::keyClick(e, Qt::Key_Delete);
    typeText(e, text);
}

double num(OpShop& f, const QString& sql, const QVariantList& params = {})
{
    return f.num(sql, params);
}

// Builds and commits a batch of an existing receipt without any window, and returns its id. Each
// pair in lines is a warehouse and a quantity received into it; an empty list leaves a batch that
// came but was not received. The receipt's own warehouse is not set here, which is why some tests
// below have to answer the question about differing warehouses on "Ok !".
double batchWithLines(OpShop& f, double op, double item, double kolvo, double cena, double stnds,
                      const QList<QPair<double, double>>& lines)
{
    NewBatch nb;
    nb.idoper = op;
    nb.idtovar = item;
    nb.stnds = stnds;
    nb.dat = QDate::currentDate();
    nb.idpost = f.sup;
    double b = 0;
    AddReceiptBatch(f.s, nb, &b);
    for (const auto& [sklad, qty] : lines) {
        double l = 0;
        AddReceiptLine(f.s, b, sklad, qty, QDate::currentDate(), &l);
        // AddReceiptLine only gives the id, so the line is read back and passed through SaveLine,
        // as SaveLine takes the whole line. The dereference relies on the line just added being
        // found.
        SaveLine(f.s, *ReadLine(f.s, l));
    }
    // Quantity and price are saved after the lines. The sums of kolvo and of the lines need not
    // agree: 10 with a line of 6 gives a batch with 4 still to receive.
    BatchSave bs;
    bs.id = b;
    bs.idtovar = item;
    bs.dat = QDate::currentDate();
    bs.kolvo = kolvo;
    bs.cena = cena;
    bs.stnds = stnds;
    bs.idpost = f.sup;
    SaveBatch(f.s, bs);
    // The batch already names the supplier; the header gets the same one, so that receipt and
    // batch agree when a window opens them.
    f.s.exec(QStringLiteral("update oper set idpost = ? where id = ?"), {f.sup, op});
    // Committed so that a window's cancel, which rolls back, cannot take the prepared rows with
    // it.
    f.s.PCommit();
    return b;
}

QComboBox* combo(QWidget* w, const char* name)
{
    return w->findChild<QComboBox*>(QString::fromLatin1(name));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data feeds the one of the same
// name, which then runs once per row. Each run builds its own OpShop and Program, so the tests do
// not hand rows or windows to one another.
class TestReceiptWindows : public QObject {
    Q_OBJECT
private slots:
    void roadOfAReceipt();
    void cancelTellsWhatWasSaved();
    void batchCardReceivesWhatCame();
    void readOnlyLevels_data();
    void readOnlyLevels();
    void paymentFromTheReceipt();
    void paymentsJournal();
    void goodsCardsOpenTheBatchCard();
    void programPickersChooseForTheReceipt_data();
    void programPickersChooseForTheReceipt();
    void pickerInsideThePaymentCardCommitsNothing();
    void pickerInsideTheLineCardCommitsNothing();
    void unstorableNoteWritesNothing();
    void lineCardRefusesNoWarehouse();
    void batchCardRefusesNegativeFigures_data();
    void batchCardRefusesNegativeFigures();
    void lineDeleteRefusedBeforeTheQuestions();
};

namespace {
// Every row of the tables a receipt and its pickers touch, as text, for
// "the database is exactly as before".
QStringList snapshot(db::Session& s)
{
    // The rows are read through the same session the windows use, so changes not yet committed
    // show up too. That makes it fit for a check in the middle of a window's work, but it cannot
    // tell committed from uncommitted; leftAsItWas asks the session about that separately.
    QStringList rows;
    for (const char* table : {"oper", "obrt", "obrt2", "foi", "oboplata", "oplata", "sklad", "kart", "post", "tovar"}) {
        db::Query q = s.exec(QStringLiteral("select * from %1").arg(QLatin1String(table)));
        while (q.next()) {
            // The table's name leads the row, so equal cells in two tables do not pass for each
            // other once the rows are mixed by the sort.
            QStringList cells{QLatin1String(table)};
            // A NULL and an empty text both become an empty string here, so a change from one to
            // the other goes unnoticed by the comparison.
            for (int c = 0; c < q.columnCount(); ++c) cells << q.value(c).toString();
            rows << cells.join(QLatin1Char('|'));
        }
    }
    // The selects have no "order by", so the order of rows is not guaranteed between two calls.
    // Sorting makes the lists comparable.
    rows.sort();
    return rows;
}

// Runs the receipt window on `op` through its script; true when every step
// ran, nothing is left open and every row is as `before`.
bool leftAsItWas(Program& p, Script& script, double op, const QStringList& before)
{
    // The script must be queued by the caller beforehand: exec() does not return until the window
    // is closed, and the steps run inside it.
    p.ops.receipt->setOperation(op);
    p.ops.receipt->exec();
    // The order matters: inTransaction() is asked before snapshot() runs its own selects, so the
    // answer describes what the window left behind.
    return script.done() && p.f.ui.scriptDone() && !p.f.s.inTransaction() && snapshot(p.f.s) == before;
}

// A receipt with one batch of tea received into warehouse A, committed, and
// the rows as they stand.
double receiptOfTea(OpShop& f, double received, QStringList* before)
{
    // The batch is always 10 at a price of 100 with 20% VAT; only the received part varies. With
    // received = 4 the line card still has 6 to offer, with 10 the batch is complete.
    const double op = f.oper();
    batchWithLines(f, op, f.tea, 10, 100, 20, {{f.a, received}});
    f.s.PCommit();
    *before = snapshot(f.s);
    return op;
}
} // namespace

void TestReceiptWindows::roadOfAReceipt()
{
    // The main path from end to end: a new receipt made from the journal, one batch of 10 split
    // between two warehouses, then the stored rows, then the printed invoice.
    OpShop f;
    QVERIFY(f.ok);
    Program p(f);
    Script script;
    // With scripted pickers the three chooser buttons open no window. The next window to appear
    // after "addBatch" is therefore the batch card itself.
    p.sp.counterparty = Picked{f.sup, QStringLiteral("ООО Ромашка")};
    p.sp.warehouse = Picked{f.a, QStringLiteral("Склад А")};
    p.sp.item = PickedItem{f.tea, QStringLiteral("Чай зеленый"), 20, QStringLiteral("шт."), 150};
    // the organisation's default kind of receipts, as the login reads it
    p.pages.journal->receiptPayKind = [] { return 1947.0; };
    // The id is not known until the journal has created the receipt, so the first step of the
    // script passes it out through this variable for the checks after the window is closed.
    double op = 0;
    // A queued step runs when a window of the given type opens, inside that window's exec(). Steps
    // for inner windows are queued within the outer step, right before the click that opens them,
    // so the order of the queue follows the nesting of the windows.
    script.then<oper_postupl>([&](oper_postupl* w) {
        op = w->operation();
        // Ids are kept as double; the cast to qint64 makes the expected title show a whole number
        // instead of a formatted floating-point value.
        QCOMPARE(w->windowTitle(), QStringLiteral("Операция,    [ID=%1]").arg(qint64(op)));
        QCOMPARE(edit(w, "type")->text(), QStringLiteral("Поступление"));
        QCOMPARE(edit(w, "oplata")->text(), QStringLiteral("Расчетный счет")); // the receipt's kind
        QCOMPARE(combo(w, "receivedStatus")->currentText(), QStringLiteral("Не оприходовано"));
        click(w, "postChoose");
        click(w, "skladChoose");
        type(w, "numdok", QStringLiteral("N-1"));
        script.then<obrt_edit>([&](obrt_edit* c) {
            QCOMPARE(c->windowTitle(), QStringLiteral("Карточка Товара,    [ID=%1]").arg(qint64(c->batch())));
            // The VAT rate is not typed here: it comes with the picked item, whose third value is
            // 20.
            QCOMPARE(edit(c, "stnds")->text(), QStringLiteral("20"));
            type(c, "kolvo", QStringLiteral("10"));
            type(c, "cena", QStringLiteral("100"));
            // The figures follow the typing without a save: 10 * 100 = 1000,00 without VAT, 20% of
            // it is 200,00, together 1200,00. The thousands are set off by a no-break space, so a
            // plain space in the expected text would not match.
            QCOMPARE(edit(c, "cost")->text(), QStringLiteral("1\u00a0000,00"));
            QCOMPARE(edit(c, "vat")->text(), QStringLiteral("200,00"));
            QCOMPARE(edit(c, "total")->text(), QStringLiteral("1\u00a0200,00"));
            // 6 of the 10 into the receipt's warehouse, the rest into B
            script.then<obrt2>([&](obrt2* l) {
                // A new line card proposes what is still to be received. No line exists yet, so it
                // is the full 10, and the warehouse is the one chosen in the receipt.
                QCOMPARE(edit(l, "kolvo")->text(), QStringLiteral("10"));
                QCOMPARE(edit(l, "plusSklad")->text(), QStringLiteral("Склад А"));
                QVERIFY(edit(l, "minusSklad")->isHidden());
                type(l, "kolvo", QStringLiteral("6"));
                click(l, "ok");
            });
            click(c, "addLine");
            // Changing the answer between the two lines sends the second one elsewhere. The first
            // line is already saved with warehouse A and does not follow.
            p.sp.warehouse = Picked{f.b, QStringLiteral("Склад Б")};
            script.then<obrt2>([&](obrt2* l) {
                // 10 came and 6 are received, so 4 are proposed. The card still starts from the
                // receipt's warehouse A, hence the click on the chooser before "Ok !".
                QCOMPARE(edit(l, "kolvo")->text(), QStringLiteral("4"));
                click(l, "plusSkladChoose");
                click(l, "ok");
            });
            click(c, "addLine");
            // 6 + 4 = 10 equals the batch's quantity, so the "Ok !" below closes the card without
            // asking about a shortage or an excess.
            QCOMPARE(c->received(), 10.0);
            QCOMPARE(c->lines()->rowCount(), 2);
            QCOMPARE(c->lines()->index(0, BatchLinesModel::ColType).data().toString(), QStringLiteral("Поступление"));
            QCOMPARE(c->lines()->index(1, BatchLinesModel::ColPlus).data().toString(), QStringLiteral("Склад Б"));
            QCOMPARE(c->summary()->rowCount(), 2);
            click(c, "ok");
        });
        click(w, "addBatch");
        // one line each into A and B: the larger warehouse id prevails
        QCOMPARE(f.ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Изменен склад операции")});
        // The new warehouse shows in the open window at once, not just after the receipt is opened
        // again.
        QCOMPARE(edit(w, "sklad")->text(), QStringLiteral("Склад Б"));
        QCOMPARE(w->model()->rowCount(), 1);
        QCOMPARE(w->model()->index(0, ReceiptBatchesModel::ColReceived).data().toString(), QStringLiteral("10"));
        // No background is set on the received figure, since 10 of 10 came in.
        QVERIFY(!w->model()->index(0, ReceiptBatchesModel::ColReceived).data(Qt::BackgroundRole).isValid());
        // The batch row shows warehouse A while the header now says B. This difference is what
        // makes "Ok !" ask its question below.
        QCOMPARE(w->model()->index(0, ReceiptBatchesModel::ColSklad).data().toString(), QStringLiteral("Склад А"));
        QCOMPARE(combo(w, "receivedStatus")->currentText(), QStringLiteral("Оприходовано"));
        QCOMPARE(edit(w, "sumCost")->text(), QStringLiteral("1\u00a0000,00"));
        QCOMPARE(edit(w, "sumVat")->text(), QStringLiteral("200,00"));
        QCOMPARE(edit(w, "sumTotal")->text(), QStringLiteral("1\u00a0200,00"));
        // the batch's first line went into A
        f.ui.expectQuestion(QStringLiteral("Имеются записи в списке товаров с параметром СКЛАД, отличным от параметра "
                                           "СКЛАД ОПЕРАЦИИ\rПродолжить ?"),
                            true);
        click(w, "ok");
    });
    // Queued before the click, since the question comes up inside it. The same click then creates
    // the receipt, opens it, runs the script above and returns when the window is closed.
    f.ui.expectQuestion(QStringLiteral("Создать новую операцию\rПоступление"), true);
    click(p.pages.journal, "addOperation");
    QVERIFY(script.done());
    // Windows that opened with no step waiting for them are collected in unexpected, so an extra
    // window fails the test even when all the planned steps ran.
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u',')));
    QVERIFY(op != 0);
    // The journal is left standing on the new receipt. The "editOperation" click further down
    // depends on it, as it opens the current row.
    QCOMPARE(p.pages.journal->currentId(), op);

    // From here on the stored rows are compared with what the windows showed. The receipt's sum
    // includes VAT: 1000 + 200 = 1200.
    QCOMPARE(num(f, QStringLiteral("select summa from oper where id = ?"), {op}), 1200.0);
    QCOMPARE(num(f, QStringLiteral("select oprix from oper where id = ?"), {op}), 1.0);
    QCOMPARE(num(f, QStringLiteral("select idsklad from oper where id = ?"), {op}), f.b);
    QCOMPARE(num(f, QStringLiteral("select idpost from oper where id = ?"), {op}), f.sup);
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select numdok from oper where id = ?"), {op})), QStringLiteral("N-1"));
    const double b = num(f, QStringLiteral("select id from obrt where idoper = ?"), {op});
    QCOMPARE(num(f, QStringLiteral("select kolvo from obrt where id = ?"), {b}), 10.0);
    QCOMPARE(num(f, QStringLiteral("select cena from obrt where id = ?"), {b}), 100.0);
    // The supplier was chosen in the header and not in the batch card, yet the batch carries it as
    // well.
    QCOMPARE(num(f, QStringLiteral("select idpost from obrt where id = ?"), {b}), f.sup);
    // The balance is kept per batch and warehouse, so the split of 10 must show as 6 in A and 4 in
    // B, not as one row of 10.
    QCOMPARE(num(f, QStringLiteral("select plus from foi where idobrt = ? and idsklad = ?"), {b, f.a}), 6.0);
    QCOMPARE(num(f, QStringLiteral("select plus from foi where idobrt = ? and idsklad = ?"), {b, f.b}), 4.0);
    QCOMPARE(num(f, QStringLiteral("select idsklad1 from obrt where id = ?"), {b}), f.a);
    QCOMPARE(num(f, QStringLiteral("select oi1 from obrt where id = ?"), {b}), 6.0);
    // Both lines refer to the batch and to the receipt; a line tied to the batch alone would be
    // left out of this count.
    QCOMPARE(num(f, QStringLiteral("select count(*) from obrt2 where idobrt = ? and idoper = ?"), {b, op}), 2.0);

    // "Накладная" from the receipt opened again
    script.then<oper_postupl>([&](oper_postupl* w) {
        click(w, "printInvoice");
        // The warehouses still differ, so "Ok !" asks again. Only the end of the question is given
        // here, the full text having been checked above.
        f.ui.expectQuestion(QStringLiteral("Продолжить ?"), true);
        click(w, "ok");
    });
    click(p.pages.journal, "editOperation");
    QVERIFY(script.done());
    // The invoice is written as a real file below the fixture's working directory, and the fixture
    // records the path instead of showing the document. One file and one opened path mean that the
    // single click printed once.
    const QStringList made = QDir(QDir(f.wd.path()).filePath(QStringLiteral("TMP_XLS"))).entryList({QStringLiteral("J*.xlsx")});
    QCOMPARE(made.size(), 1);
    QCOMPARE(f.ui.opened.size(), 1);
    xlsx::Workbook wb;
    QVERIFY(wb.open(f.ui.opened.first()));
    // The cells are read back from the saved workbook, so the test covers the template's layout
    // too: a row or column moved in it breaks these addresses.
    QCOMPARE(wb.sheet(1)->text(QStringLiteral("C3")),
             QStringLiteral("Накладная № N-1\nот %1 г.").arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    QCOMPARE(wb.sheet(1)->text(QStringLiteral("D14")), QStringLiteral("Чай зеленый"));
    QCOMPARE(wb.sheet(1)->number(QStringLiteral("AB15")), 1000.0); // without VAT
    QCOMPARE(wb.sheet(1)->number(QStringLiteral("AH15")), 200.0);  // VAT
    QCOMPARE(wb.sheet(1)->number(QStringLiteral("AL15")), 1200.0); // with VAT
    QCOMPARE(wb.sheet(1)->text(QStringLiteral("C18")), QStringLiteral("Всего к оплате: Одна тысяча двести рублей 00 копеек"));
}

// "Отмена" after the inner windows saved lines says that they stay, and the
// stored header agrees with them.
void TestReceiptWindows::cancelTellsWhatWasSaved()
{
    OpShop f;
    QVERIFY(f.ok);
    Program p(f);
    Script script;
    // The receipt comes from the fixture with no warehouse chosen, so the line card below has to
    // pick one before it can be saved.
    const double op = f.oper();
    p.sp.item = PickedItem{f.tea, QStringLiteral("Чай зеленый"), 20, QStringLiteral("шт."), 150};
    p.sp.warehouse = Picked{f.a, QStringLiteral("Склад А")};
    script.then<oper_postupl>([&](oper_postupl* w) {
        // Typed before the line is saved, on purpose: the line's commit takes the header along as
        // it stands on the screen, and the check after the window closes finds this very text
        // stored.
        type(w, "note", QStringLiteral("never saved"));
        script.then<obrt_edit>([&](obrt_edit* c) {
            type(c, "kolvo", QStringLiteral("5"));
            type(c, "cena", QStringLiteral("10"));
            script.then<obrt2>([&](obrt2* l) {
                click(l, "plusSkladChoose");
                click(l, "ok");
            });
            click(c, "addLine");
            // CancelQuestion(true) is the wording for a window in which something has been
            // committed already; CancelQuestion(false) is the one for a window that can still give
            // up everything.
            f.ui.expectQuestion(CancelQuestion(true), true);
            click(c, "cancel");
        });
        click(w, "addBatch");
        // the line stayed, and the card's quantity and price went with its
        // commit: no committed line sits on a batch without its price
        QCOMPARE(w->model()->rowCount(), 1);
        QCOMPARE(combo(w, "receivedStatus")->currentText(), QStringLiteral("Оприходовано"));
        QVERIFY(!w->model()->index(0, ReceiptBatchesModel::ColReceived).data(Qt::BackgroundRole).isValid());
        // 5 * 10 = 50, plus 20% VAT of 10, gives 60,00, although the batch card was left by
        // "cancel".
        QCOMPARE(edit(w, "sumTotal")->text(), QStringLiteral("60,00"));
        // The receipt's own window has to know about the commit made two windows deeper, so it
        // asks with the same wording as the card did.
        f.ui.expectQuestion(CancelQuestion(true), true);
        click(w, "cancel");
    });
    p.ops.receipt->setOperation(op);
    p.ops.receipt->exec();
    QVERIFY(script.done());
    QVERIFY(f.ui.scriptDone());
    // The promise that all changes are lost would be untrue here, so neither of the two windows
    // may have asked with it.
    QVERIFY(!f.ui.texts(QStringLiteral("question")).contains(CancelQuestion(false)));
    // the line's commit took the header along as the window showed it
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select note from oper where id = ?"), {op})), QStringLiteral("never saved"));
    QCOMPARE(num(f, QStringLiteral("select oprix from oper where id = ?"), {op}), 1.0);
    QCOMPARE(num(f, QStringLiteral("select summa from oper where id = ?"), {op}), 60.0);
    QCOMPARE(num(f, QStringLiteral("select kolvo from obrt where idoper = ?"), {op}), 5.0);
    QCOMPARE(num(f, QStringLiteral("select cena from obrt where idoper = ?"), {op}), 10.0);
    QCOMPARE(num(f, QStringLiteral("select count(*) from obrt2 where idoper = ?"), {op}), 1.0);
    QCOMPARE(num(f, QStringLiteral("select idsklad2 from obrt where idoper = ?"), {op}), f.a);

    // nothing committed: the usual question, and the batch added goes with the rollback
    f.ui.clear();
    p.sp.item = PickedItem{f.cups, QStringLiteral("Чашка"), 0, QStringLiteral("шт."), 80};
    script.then<oper_postupl>([&](oper_postupl* w) {
        script.then<obrt_edit>([&](obrt_edit* c) {
            type(c, "kolvo", QStringLiteral("3"));
            // No line is saved this time, and it is the line that commits. The question is written
            // out in full here, which pins its wording as well as the moment it is asked.
            f.ui.expectQuestion(QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны."), true);
            click(c, "cancel");
        });
        click(w, "addBatch");
        // The new batch is listed next to nothing but the tea of the first half after the rollback
        // is done; at this point the card's cancel has already removed it, and one row remains.
        QCOMPARE(w->model()->rowCount(), 1);
        f.ui.expectQuestion(QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны."), true);
        click(w, "cancel");
    });
    // The window is run again without a new setOperation, so it works on the same receipt.
    p.ops.receipt->exec();
    QVERIFY(script.done());
    QVERIFY(f.ui.scriptDone());
    // The one batch left is the tea from the first half; the cups have gone.
    QCOMPARE(num(f, QStringLiteral("select count(*) from obrt where idoper = ?"), {op}), 1.0);
}

void TestReceiptWindows::batchCardReceivesWhatCame()
{
    OpShop f;
    QVERIFY(f.ok);
    Program p(f);
    Script script;
    const double op = f.oper();
    // 4 came and nothing is received yet. The batch card is opened on its own here, without the
    // receipt window around it.
    const double b = batchWithLines(f, op, f.tea, 4, 10, 20, {});
    p.sp.warehouse = Picked{f.a, QStringLiteral("Склад А")};
    script.then<obrt_edit>([&](obrt_edit* c) {
        // more received than came: the card asks to go back, adds no line of 0
        script.then<obrt2>([&](obrt2* l) {
            type(l, "kolvo", QStringLiteral("5"));
            click(l, "plusSkladChoose");
            click(l, "ok");
        });
        click(c, "addLine");
        // The excess is not refused outright: the line of 5 is saved, and the card asks on "Ok !"
        // because 5 is more than 4. Yes means going back, so the card must still be visible
        // afterwards.
        f.ui.expectQuestion(QStringLiteral("Оприходовано: 5\rОприходовано больше, чем поступило. Вернуться к карточке ?"), true);
        click(c, "ok");
        QVERIFY(c->isVisible());
        QCOMPARE(c->lines()->rowCount(), 1);
        // a cancelled line card leaves nothing behind
        script.then<obrt2>([&](obrt2* l) {
            // With 5 received of 4 the rest would be -1; the card proposes 0 instead of a negative
            // quantity.
            QCOMPARE(edit(l, "kolvo")->text(), QStringLiteral("0"));
            click(l, "cancel");
        });
        click(c, "addLine");
        QCOMPARE(c->lines()->rowCount(), 1);
        // a line of 0 is refused
        script.then<obrt2>([&](obrt2* l) {
            // "Ok !" on the proposed 0 leaves the card open, so the step has to cancel it itself.
            // Otherwise exec() would not return and the test would hang.
            click(l, "ok");
            QVERIFY(l->isVisible());
            click(l, "cancel");
        });
        click(c, "addLine");
        QCOMPARE(f.ui.texts(QStringLiteral("warning")).last(), QStringLiteral("Количество должно быть больше 0"));
        // the quantity set right: 10 came, 5 received, Yes receives the rest
        type(c, "kolvo", QStringLiteral("10"));
        // Queued before the question, because answering Yes opens the line card straight from the
        // "Ok !" of the batch card. It proposes 10 - 5 = 5, and it needs no choice of warehouse
        // this time.
        script.then<obrt2>([&](obrt2* l) {
            QCOMPARE(edit(l, "kolvo")->text(), QStringLiteral("5"));
            click(l, "ok");
        });
        f.ui.expectQuestion(QStringLiteral("Предупреждение по оприходованию Товара.\rПоступило: 10\rОприходовано: 5\rОприходывать Товар ?"), true);
        click(c, "ok");
        // The first "Ok !" only received the rest and returned to the card. The second one finds
        // 10 of 10 and closes it without a question.
        QVERIFY(c->isVisible());
        QCOMPARE(c->received(), 10.0);
        click(c, "ok");
    });
    p.ops.batch->setBatch(b, true, 0);
    p.ops.batch->exec();
    QVERIFY(script.done());
    QVERIFY(f.ui.scriptDone());
    // Four line cards were confirmed or cancelled on the way, and two lines of 5 remain: the
    // cancelled and the refused ones left no row.
    QCOMPARE(num(f, QStringLiteral("select count(*) from obrt2 where idobrt = ?"), {b}), 2.0);
    QCOMPARE(num(f, QStringLiteral("select count(*) from obrt2 where idobrt = ? and kolvo <= 0"), {b}), 0.0);
    QCOMPARE(num(f, QStringLiteral("select kolvo from obrt where id = ?"), {b}), 10.0);
    QCOMPARE(num(f, QStringLiteral("select oprix from oper where id = ?"), {op}), 1.0);
    // 10 * 10 = 100 plus 20% VAT gives 120. The receipt's sum and its received mark are brought up
    // to date although its own window was not open.
    QCOMPARE(num(f, QStringLiteral("select summa from oper where id = ?"), {op}), 120.0);
}

void TestReceiptWindows::readOnlyLevels_data()
{
    // Both levels must behave alike, so they share one test body with the level as the only
    // difference.
    QTest::addColumn<int>("level");
    QTest::newRow("level 4") << 4;
    QTest::newRow("level 5") << 5;
}

void TestReceiptWindows::readOnlyLevels()
{
    QFETCH(int, level);
    OpShop f;
    QVERIFY(f.ok);
    Program p(f);
    Script script;
    const double op = f.oper();
    const double b = batchWithLines(f, op, f.tea, 2, 10, 20, {{f.a, 2}});
    // The level is set after the receipt has been prepared and before the windows are run, so it
    // is in force when they decide what to hide and disable.
    login::state().level = level;
    script.then<oper_postupl>([&](oper_postupl* w) {
        for (const char* hidden : {"addBatch", "editBatch", "deleteBatch", "barcode", "cancel"})
            QVERIFY2(ModalScript::button(w, hidden)->isHidden(), hidden);
        for (const char* off : {"dat", "numdok", "note", "postChoose"})
            QVERIFY2(!w->findChild<QWidget*>(QString::fromLatin1(off))->isEnabled(), off);
        // setText works on a disabled field too. The changed text is thus really in the window,
        // and it is "Ok !" that has to leave it unsaved, as the empty note below proves.
        edit(w, "note")->setText(QStringLiteral("changed"));
        // nothing to pay yet, and no record is made at this level
        click(w, "paymentInfo");
        // a double click on a batch opens nothing
        w->view()->doubleClicked(w->model()->index(0, 0));
        click(w, "ok");
    });
    p.ops.receipt->setOperation(op);
    p.ops.receipt->exec();
    QVERIFY(script.done());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u',')));
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select note from oper where id = ?"), {op})), QString());
    QCOMPARE(num(f, QStringLiteral("select count(*) from oboplata")), 0.0);

    // the batch card from the goods cards: read-only, "Ok !" saves nothing
    script.then<obrt_edit>([&](obrt_edit* c) {
        QVERIFY(edit(c, "kolvo")->isReadOnly());
        for (const char* hidden : {"addLine", "editLine", "deleteLine", "cancel"})
            QVERIFY2(ModalScript::button(c, hidden)->isHidden(), hidden);
        // A read-only field still accepts setText, so 7 stands in the card when "Ok !" is pressed.
        // The stored quantity of 2 shows that the button saves nothing at this level.
        edit(c, "kolvo")->setText(QStringLiteral("7"));
        click(c, "ok");
    });
    p.ops.batch->setBatch(b, true, 0);
    p.ops.batch->exec();
    QVERIFY(script.done());
    QCOMPARE(num(f, QStringLiteral("select kolvo from obrt where id = ?"), {b}), 2.0);
}

void TestReceiptWindows::paymentFromTheReceipt()
{
    OpShop f;
    QVERIFY(f.ok);
    Program p(f);
    Script script;
    const double op = f.oper();
    // Fully received and worth 10 * 100 plus 20%, that is 1200. This is the amount a payment has
    // to reach for the receipt to count as paid.
    batchWithLines(f, op, f.tea, 10, 100, 20, {{f.a, 10}});
    script.then<oper_postupl>([&](oper_postupl* w) {
        QCOMPARE(combo(w, "paidStatus")->currentText(), QStringLiteral("Оплата не проведена"));
        // a part payment
        f.ui.expectQuestion(QStringLiteral("Создать Оплату по данной операции ?"), true);
        script.then<obrt_oplata>([&](obrt_oplata* e) {
            QCOMPARE(edit(e, "type")->text(), QStringLiteral("Расход"));
            // The new record is filled from the receipt: an outgoing payment, the full 1200 and
            // the receipt's supplier, who cannot be changed here.
            QCOMPARE(edit(e, "summa")->text(), QStringLiteral("1200"));
            QCOMPARE(edit(e, "post")->text(), QStringLiteral("ООО Ромашка"));
            QVERIFY(!ModalScript::button(e, "postChoose")->isEnabled());
            QVERIFY(ModalScript::button(e, "document")->isHidden()); // not the cash desk
            // leaving the date of an outgoing record without a document date gives it one
            auto* dat = e->findChild<QDateEdit*>(QStringLiteral("dat"));
            auto* datdoc = e->findChild<QDateEdit*>(QStringLiteral("datdoc"));
            // DateOf gives an invalid QDate for a date field left empty, and that is what a
            // default QDate() compares equal to.
            QCOMPARE(DateOf(datdoc), QDate());
            // Going in and out of the date field is the whole trigger; nothing is typed. The focus
            // has to enter the field first, or there would be nothing to leave.
            dat->setFocus();
            edit(e, "numdoc")->setFocus();
            QCOMPARE(DateOf(datdoc), QDate::currentDate());
            type(e, "summa", QStringLiteral("0"));
            // A sum of 0 is refused with a warning and the card stays open, so the same step can
            // correct it.
            click(e, "ok");
            QVERIFY(e->isVisible());
            // The card accepts 1000, but the receipt does not count as paid with 1000 of 1200.
            // This gives the second of the two warnings below, after the card is closed.
            type(e, "summa", QStringLiteral("1000"));
            click(e, "ok");
        });
        click(w, "paymentInfo");
        QCOMPARE(f.ui.texts(QStringLiteral("warning")),
                 (QStringList{QStringLiteral("Сумма оплаты должна быть больше 0"),
                              QStringLiteral("Статус операции <Не оплачено>\rПроверьте Вид оплаты и сумму оплаты")}));
        QCOMPARE(combo(w, "paidStatus")->currentText(), QStringLiteral("Оплата не проведена"));
        // the supplier stays while a payment names it
        click(w, "postChoose");
        QCOMPARE(f.ui.texts(QStringLiteral("error")), QStringList{SupplierLockedText()});
        // the one record opens again; paid in the cash desk, it pays
        p.sp.payKind = Picked{1946, QStringLiteral("Касса")};
        script.then<obrt_oplata>([&](obrt_oplata* e) {
            QCOMPARE(edit(e, "summa")->text(), QStringLiteral("1000"));
            // Choosing the cash desk shows the "document" button, which was hidden while the
            // record had the receipt's former kind of payment.
            click(e, "oplataChoose");
            QVERIFY(!ModalScript::button(e, "document")->isHidden());
            type(e, "summa", QStringLiteral("1200"));
            click(e, "ok");
        });
        click(w, "paymentInfo");
        // With 1200 of 1200 and a kind of payment chosen, the status changes in the open window,
        // and the kind goes over from the payment into the receipt.
        QCOMPARE(combo(w, "paidStatus")->currentText(), QStringLiteral("Оплата проведена"));
        QCOMPARE(edit(w, "oplata")->text(), QStringLiteral("Касса"));
        // Still the two warnings from the first attempt, so the full payment raised none of its
        // own.
        QCOMPARE(f.ui.texts(QStringLiteral("warning")).size(), 2);
        // The goods went into warehouse A, while the receipt itself was given no warehouse by
        // batchWithLines, so the two differ.
        f.ui.expectQuestion(QStringLiteral("Имеются записи в списке товаров с параметром СКЛАД, отличным от параметра "
                                           "СКЛАД ОПЕРАЦИИ\rПродолжить ?"),
                            true);
        click(w, "ok");
    });
    p.ops.receipt->setOperation(op);
    p.ops.receipt->exec();
    QVERIFY(script.done());
    QVERIFY(f.ui.scriptDone());
    // the payment card's "Ok !" kept its record in the receipt's unit; the receipt's "Ok !" committed both
    f.s.Rollback();
    QCOMPARE(num(f, QStringLiteral("select oplaceno from oper where id = ?"), {op}), 1.0);
    QCOMPARE(num(f, QStringLiteral("select oplata from oper where id = ?"), {op}), 1946.0);
    QCOMPARE(num(f, QStringLiteral("select summa from oboplata where idoper = ?"), {op}), 1200.0);
    QCOMPARE(num(f, QStringLiteral("select ttype from oboplata where idoper = ?"), {op}), 2.0);
}

void TestReceiptWindows::paymentsJournal()
{
    OpShop f;
    QVERIFY(f.ok);
    Program p(f);
    Script script;
    const double op = f.oper();
    // One piece at 100 without VAT makes the receipt worth exactly 100, so a payment of 100 covers
    // it and one of 99,99 does not.
    batchWithLines(f, op, f.tea, 1, 100, 0, {{f.a, 1}});
    double linked = 0;
    OperationPayment pay;
    pay.idoper = op;
    pay.total = 100;
    pay.idpost = f.sup;
    pay.oplata = 1946;
    QVERIFY(CreateOperationPayment(f.s, pay, &linked).ok);
    // Forty days back puts the payment outside a period of today. It then has to move from the
    // outgoing figure into the opening balance.
    f.s.exec(QStringLiteral("update oboplata set dat = ? where id = ?"), {QDate::currentDate().addDays(-40), linked});
    SetOperPaid(f.s, op, true);
    f.s.PCommit();
    QCOMPARE(num(f, QStringLiteral("select oplaceno from oper where id = ?"), {op}), 1.0);
    // A counterparty without payments of its own, used below to filter the journal down to
    // nothing.
    const double other = Shop(f.s).post(QStringLiteral("ИП Васильков"));
    f.s.PCommit();

    QPushButton* payments = p.pages.journal->findChild<QPushButton*>(QStringLiteral("payments"));
    QVERIFY(payments->isEnabled());
    // Queued here but run by payments->click() at the end of the test, once the journal window
    // opens.
    script.then<oper_oplata>([&](oper_oplata* j) {
        QCOMPARE(edit(j, "oplata")->text(), QStringLiteral("Касса"));
        QCOMPARE(j->model()->rowCount(), 1);
        QCOMPARE(j->figure("out"), QStringLiteral("100,00"));
        // Closing is opening + in - out: 0 + 0 - 100 = -100,00.
        QCOMPARE(j->figure("closing"), QStringLiteral("-100,00"));
        // an incoming record of today
        script.then<obrt_oplata>([&](obrt_oplata* e) {
            QCOMPARE(edit(e, "type")->text(), QStringLiteral("Приход"));
            QVERIFY(ModalScript::button(e, "postChoose")->isEnabled());
            // The decimal comma is typed as a user would; the record is stored as 250.5. The
            // document number 12 is used to find it again at the end.
            type(e, "summa", QStringLiteral("250,5"));
            type(e, "numdoc", QStringLiteral("12"));
            click(e, "ok");
        });
        // Adding is an action and not a button, so click() cannot reach it. Triggering the action
        // runs the card to its end before the next line.
        j->findChild<QAction*>(QStringLiteral("addIncoming"))->trigger();
        QCOMPARE(j->model()->rowCount(), 2);
        QCOMPARE(j->figure("in"), QStringLiteral("250,50"));
        // the period: today only; what came before is the opening balance
        j->dateOn()->setChecked(true);
        QCOMPARE(j->model()->rowCount(), 1);
        QCOMPARE(j->figure("opening"), QStringLiteral("-100,00"));
        QCOMPARE(j->figure("in"), QStringLiteral("250,50"));
        QCOMPARE(j->figure("out"), QStringLiteral("0,00"));
        // The same formula with the period on: -100 + 250,50 - 0 = 150,50. The old payment is no
        // longer listed but still counts through the opening balance.
        QCOMPARE(j->figure("closing"), QStringLiteral("150,50"));
        // a counterparty hides the balances
        p.sp.counterparty = Picked{other, QStringLiteral("ИП Васильков")};
        // The filter takes effect as soon as the counterparty is picked, and "resetPost" takes it
        // off again along with the hiding of the balances.
        click(j, "postChoose");
        QVERIFY(edit(j, "opening")->isHidden());
        QVERIFY(edit(j, "closing")->isHidden());
        QCOMPARE(j->model()->rowCount(), 0);
        click(j, "resetPost");
        QVERIFY(!edit(j, "opening")->isHidden());
        // the record paying the receipt, lowered in the journal: the receipt is no longer paid
        j->dateOn()->setChecked(false);
        const int row = j->model()->findRow(QStringLiteral("id"), linked);
        j->view()->setCurrentIndex(j->model()->index(row, 0));
        script.then<obrt_oplata>([&](obrt_oplata* e) {
            // the receipt's record keeps the receipt's supplier
            QVERIFY(!ModalScript::button(e, "postChoose")->isEnabled());
            // One hundredth less than the 100 due is enough to take the paid mark off the receipt.
            type(e, "summa", QStringLiteral("99,99"));
            click(e, "ok");
        });
        click(j, "edit");
        QCOMPARE(num(f, QStringLiteral("select oplaceno from oper where id = ?"), {op}), 0.0);
        // the cash report of the period
        f.ui.expectQuestion(QStringLiteral("Сформировать отчет за период "), true);
        click(j, "report");
        // The report covers a period, and the journal has switched its period filter on for it,
        // though it was off before the click.
        QVERIFY(j->dateOn()->isChecked());
        QCOMPARE(f.ui.opened.size(), 1);
        QVERIFY(QFileInfo(f.ui.opened.first()).fileName().startsWith(QStringLiteral("kn")));
        // deleting the receipt's record
        j->dateOn()->setChecked(false);
        j->view()->setCurrentIndex(j->model()->index(j->model()->findRow(QStringLiteral("id"), linked), 0));
        f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
        click(j, "delete");
        // The incoming record of today remains; it is not tied to the receipt.
        QCOMPARE(j->model()->rowCount(), 1);
        click(j, "ok");
    });
    payments->click();
    QVERIFY(script.done());
    QVERIFY(f.ui.scriptDone());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u',')));
    QCOMPARE(num(f, QStringLiteral("select count(*) from oboplata where idoper = ?"), {op}), 0.0);
    QCOMPARE(num(f, QStringLiteral("select oplaceno from oper where id = ?"), {op}), 0.0);
    // Deleting the payment also clears the kind of payment in the receipt, not just the paid mark.
    QCOMPARE(num(f, QStringLiteral("select oplata from oper where id = ?"), {op}), 0.0);
    QCOMPARE(num(f, QStringLiteral("select summa from oboplata where numdoc = '12'")), 250.5);
}

// "Редактировать запись" of the goods cards: a receipt's batch opens with its
// quantity and price locked; lines added there still bring the receipt along.
void TestReceiptWindows::goodsCardsOpenTheBatchCard()
{
    OpShop f;
    QVERIFY(f.ok);
    Program p(f);
    Script script;
    const double op = f.oper();
    const double b = batchWithLines(f, op, f.tea, 10, 100, 20, {{f.a, 6}});
    // 6 of 10 are received, so the receipt starts out as not received. The rest of the test has to
    // change this from the goods cards alone.
    QCOMPARE(num(f, QStringLiteral("select oprix from oper where id = ?"), {op}), 0.0);
    // Loads the page now that the batch is committed, so that findRow below can see it.
    p.pages.cards->resetOnShow();
    const int row = p.pages.cards->model()->findRow(QStringLiteral("id"), b);
    QVERIFY(row >= 0);
    // "editBatch" opens the current row, so the row has to be selected first.
    p.pages.cards->view()->setCurrentIndex(p.pages.cards->model()->index(row, 0));
    p.sp.warehouse = Picked{f.b, QStringLiteral("Склад Б")};
    script.then<obrt_edit>([&](obrt_edit* c) {
        QCOMPARE(c->batch(), b);
        QVERIFY(edit(c, "kolvo")->isReadOnly());
        QVERIFY(edit(c, "cena")->isReadOnly());
        // The lock covers the figures that decide the receipt's sum; the document field stays
        // open.
        QVERIFY(!edit(c, "dokum")->isReadOnly());
        script.then<obrt2>([&](obrt2* l) {
            // 10 came and 6 are in, so 4 are proposed, and the step sends them to B instead of A.
            QCOMPARE(edit(l, "kolvo")->text(), QStringLiteral("4"));
            click(l, "plusSkladChoose");
            click(l, "ok");
        });
        click(c, "addLine");
        click(c, "ok");
    });
    click(p.pages.cards, "editBatch");
    QVERIFY(script.done());
    // 6 + 4 = 10 completes the batch, and with it the receipt, though the receipt window was not
    // opened.
    QCOMPARE(num(f, QStringLiteral("select oprix from oper where id = ?"), {op}), 1.0);
    QCOMPARE(num(f, QStringLiteral("select oi from foi where idobrt = ? and idsklad = ?"), {b, f.b}), 4.0);
}

// With the program's own pickers: the supplier from the counterparty
// directory, the warehouse from the small directory, the item from the
// catalogue window and from the barcode search, the person of a receipt line
// from the employee picker and the person of the receipt note from the person picker.
void TestReceiptWindows::programPickersChooseForTheReceipt_data()
{
    // The same road is walked twice, since the program's own pickers must work whether the
    // catalogue installed its windows or the receipt windows made them.
    QTest::addColumn<bool>("catalogueInstalled");
    QTest::newRow("catalogue installed") << true;
    QTest::newRow("receipt windows alone") << false;
}

void TestReceiptWindows::programPickersChooseForTheReceipt()
{
    QFETCH(bool, catalogueInstalled);
    OpShop f;
    QVERIFY(f.ok);
    Program p(f, catalogueInstalled ? Program::ProgramPickers : Program::ReceiptWindowsAlone);
    Script script;
    const double op = f.oper();
    // Selects the row with the given id in a picker's list. As in click(), a failed QVERIFY
    // returns from the lambda alone, and the step then goes on with the row that was current
    // before.
    auto pick = [](grid::GridView* v, db::PagedQueryModel* m, double id) {
        const int row = m->findRow(QStringLiteral("id"), id);
        QVERIFY(row >= 0);
        v->setCurrentIndex(m->index(row, 0));
    };
    script.then<oper_postupl>([&](oper_postupl* w) {
        script.then<partners::vyb_kagent>([&](partners::vyb_kagent* k) {
            pick(k->view(), k->model(), f.sup);
            click(k, "ok");
        });
        click(w, "postChoose");
        QCOMPARE(edit(w, "post")->text(), QStringLiteral("ООО Ромашка"));
        // One window class serves several small directories, so the type alone does not tell which
        // one opened. The caption is checked for that.
        script.then<gruppa>([&](gruppa* g) {
            QCOMPARE(g->windowTitle(), catalogue::DirectoryCaption(catalogue::Directory::sklad));
            pick(g->view(), g->model(), f.b);
            click(g, "ok");
        });
        click(w, "skladChoose");
        QCOMPARE(edit(w, "sklad")->text(), QStringLiteral("Склад Б"));
        // the first batch of a new item made in the catalogue window, its line for the storekeeper
        script.then<VyborT_G>([&](VyborT_G* c) {
            QCOMPARE(c->mode(), VyborT_G::Selection);
            c->allGroupsBox()->setChecked(true);
            script.then<tt_pod>([&](tt_pod* e) {
                type(e, "name", QStringLiteral("Кофе"));
                type(e, "edizm", QStringLiteral("кг"));
                // The code typed here comes back later in the receipt's list, grouped as 4 601234
                // 567893.
                type(e, "kod5", QStringLiteral("4601234567893"));
                type(e, "stnds", QStringLiteral("20"));
                type(e, "cenar", QStringLiteral("500"));
                click(e, "ok");
            });
            f.ui.expectQuestion(QStringLiteral("Добавить новую запись в Справочник"), true);
            click(c, "addItem");
            // The new item is the current row right after it was added, so "Ok !" can choose it
            // without a search.
            QCOMPARE(c->items()->field(c->itemsView()->currentIndex().row(), QStringLiteral("name")).toString().trimmed(),
                     QStringLiteral("Кофе"));
            // the batch card follows the catalogue window
            script.then<obrt_edit>([&](obrt_edit* c) {
                QVERIFY(edit(c, "item")->text().startsWith(QStringLiteral("Кофе")));
                QCOMPARE(edit(c, "stnds")->text(), QStringLiteral("20"));
                type(c, "kolvo", QStringLiteral("3"));
                type(c, "cena", QStringLiteral("7"));
                script.then<obrt2>([&](obrt2* l) {
                    // The warehouse comes from the header chosen a moment ago, so only the person
                    // is picked here.
                    QCOMPARE(edit(l, "plusSklad")->text(), QStringLiteral("Склад Б"));
                    script.then<personnel::VybKart>([&](personnel::VybKart* k) {
                        pick(k->view(), k->model(), f.mol);
                        click(k, "ok");
                    });
                    click(l, "plusMolChoose");
                    click(l, "ok");
                });
                click(c, "addLine");
                QCOMPARE(c->lines()->index(0, BatchLinesModel::ColPlus).data().toString(), QStringLiteral("Склад Б / Петров И.С."));
                click(c, "ok");
            });
            // This c is the catalogue window again. Closing it hands the coffee to the receipt,
            // which then opens the batch card.
            click(c, "ok");
        });
        click(w, "addBatch");
        // the second by its barcode
        script.then<barcode::Findtovar_Barcode>([&](barcode::Findtovar_Barcode* b) {
            b->codeField()->setText(QStringLiteral("2000000000015"));
            click(b, "ok");
        });
        script.then<obrt_edit>([&](obrt_edit* c) {
            QVERIFY(edit(c, "item")->text().startsWith(QStringLiteral("Чашка")));
            type(c, "kolvo", QStringLiteral("1"));
            type(c, "cena", QStringLiteral("4"));
            // Nothing is typed: the proposed quantity of 1 and the receipt's warehouse are enough
            // for a valid line. It names no person, so it stays off the storekeeper's note below.
            script.then<obrt2>([&](obrt2* l) { click(l, "ok"); });
            click(c, "addLine");
            click(c, "ok");
        });
        click(w, "barcode");
        QCOMPARE(w->model()->rowCount(), 2);
        QCOMPARE(w->model()->index(0, ReceiptBatchesModel::ColCode).data(mainwin::SecondLineRole).toString(),
                 QStringLiteral("4 601234 567893"));
        // the receipt note of the storekeeper
        script.then<pickers::VyborMol>([&](pickers::VyborMol* m) {
            pick(m->view(), m->model(), f.mol);
            click(m, "ok");
        });
        click(w, "printNote");
        // All lines went into B, the receipt's own warehouse, so "Ok !" has no difference to ask
        // about and none is queued.
        click(w, "ok");
    });
    p.ops.receipt->setOperation(op);
    p.ops.receipt->exec();
    QVERIFY(script.done());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u',')));
    QCOMPARE(num(f, QStringLiteral("select idsklad from oper where id = ?"), {op}), f.b);
    QCOMPARE(num(f, QStringLiteral("select idpost from oper where id = ?"), {op}), f.sup);
    // The coffee is 3 * 7 = 21 with 20% VAT, the cups are 1 * 4 at a rate of 0: 25.20 + 4 = 29.20.
    QCOMPARE(num(f, QStringLiteral("select summa from oper where id = ?"), {op}), 29.2); // 21 + 4.20 VAT, 4
    QCOMPARE(num(f, QStringLiteral("select oprix from oper where id = ?"), {op}), 1.0);
    QCOMPARE(num(f, QStringLiteral("select count(*) from obrt2 where idoper = ? and idmol = ?"), {op, f.mol}), 1.0);
    QCOMPARE(f.ui.opened.size(), 1);
    xlsx::Workbook wb;
    QVERIFY(wb.open(f.ui.opened.first()));
    QCOMPARE(wb.sheet(1)->text(QStringLiteral("B7")), QStringLiteral("ПЕТРОВ ИВАН СЕРГЕЕВИЧ"));
    QVERIFY(wb.sheet(1)->text(QStringLiteral("B11")).startsWith(QStringLiteral("Кофе")));
    // The note's sum is taken without VAT: 3 * 7 = 21, not 25.20.
    QCOMPARE(wb.sheet(1)->number(QStringLiteral("G12")), 21.0); // the cups went to nobody
}

// A small directory opened from the payment card of a receipt, whose name
// entry is cancelled, used to commit the payment record made for the card.
void TestReceiptWindows::pickerInsideThePaymentCardCommitsNothing()
{
    OpShop f;
    QVERIFY(f.ok);
    // The program's own pickers are needed here, as a scripted one opens no directory window and
    // could not touch the transaction.
    Program p(f, Program::ProgramPickers);
    Script script;
    QStringList before;
    const double op = receiptOfTea(f, 10, &before);
    script.then<oper_postupl>([&](oper_postupl* w) {
        f.ui.expectQuestion(QStringLiteral("Создать Оплату по данной операции ?"), true);
        script.then<obrt_oplata>([&](obrt_oplata* e) {
            script.then<gruppa>([&](gruppa* g) {
                // A short step: it presses one button in the name entry when that window opens. It
                // is queued before "editRow", which opens it.
                script.press<vvod_tt_rr>("cancel");
                click(g, "editRow");
                click(g, "cancel");
            });
            click(e, "oplataChoose");
            // The wording for nothing committed is the point of this check. Had the directory
            // committed, the card would have to ask the other question.
            f.ui.expectQuestion(CancelQuestion(false), true);
            click(e, "cancel");
        });
        click(w, "paymentInfo");
        QCOMPARE(combo(w, "paidStatus")->currentText(), QStringLiteral("Оплата не проведена"));
        // The record made for the card is gone after its cancel, while the receipt window is still
        // open.
        QCOMPARE(PaymentCount(f.s, op), 0);
        f.ui.expectQuestion(CancelQuestion(false), true);
        click(w, "cancel");
    });
    // The steps above were only queued; this call opens the receipt, runs them and compares the
    // rows.
    QVERIFY(leftAsItWas(p, script, op, before));
}

// A warehouse added from the line card's picker used to commit the new line,
// which the line card's "Отмена" then deleted without a commit.
void TestReceiptWindows::pickerInsideTheLineCardCommitsNothing()
{
    OpShop f;
    QVERIFY(f.ok);
    Program p(f, Program::ProgramPickers);
    Script script;
    QStringList before;
    // 4 of the 10 are received, so the line card has 6 to propose for the new line.
    const double op = receiptOfTea(f, 4, &before);
    script.then<oper_postupl>([&](oper_postupl* w) {
        script.then<obrt_edit>([&](obrt_edit* c) {
            script.then<obrt2>([&](obrt2* l) {
                script.then<gruppa>([&](gruppa* g) {
                    script.then<vvod_tt_rr>([&](vvod_tt_rr* n) {
                        type(n, "name", QStringLiteral("Склад В"));
                        click(n, "ok");
                    });
                    click(g, "addRow");
                    QCOMPARE(edit(g, "nameFilter")->text(), QString());
                    // The added warehouse is the current row after "addRow", so "Ok !" picks it
                    // without a selection.
                    click(g, "ok");
                });
                click(l, "plusSkladChoose");
                QCOMPARE(edit(l, "plusSklad")->text(), QStringLiteral("Склад В"));
                click(l, "cancel");
            });
            click(c, "addLine");
            // The cancelled line is gone and the receipt's first line of 4 is the one left.
            QCOMPARE(c->lines()->rowCount(), 1);
            f.ui.expectQuestion(CancelQuestion(false), true);
            click(c, "cancel");
        });
        click(w, "editBatch");
        f.ui.expectQuestion(CancelQuestion(false), true);
        click(w, "cancel");
    });
    // The warehouse table is part of the snapshot, so the new "Склад В" must vanish too: it was
    // added inside the receipt's unit of work and goes with its rollback.
    QVERIFY(leftAsItWas(p, script, op, before));
}

// A note the database cannot hold used to leave the batches saved and the header not.
void TestReceiptWindows::unstorableNoteWritesNothing()
{
    OpShop f;
    QVERIFY(f.ok);
    Program p(f);
    Script script;
    const double op = f.oper();
    batchWithLines(f, op, f.tea, 10, 100, 20, {{f.a, 10}});
    // Gives the receipt the same warehouse as its line, so "Ok !" asks nothing about warehouses
    // and the note is the one obstacle.
    f.s.exec(QStringLiteral("update oper set idsklad = ? where id = ?"), {f.a, op});
    f.s.PCommit();
    const QStringList before = snapshot(f.s);
    p.sp.counterparty = Picked{f.sup, QStringLiteral("ООО Ромашка")};
    script.then<oper_postupl>([&](oper_postupl* w) {
        click(w, "postChoose");
        // The number is valid and changed together with the note. It serves to show that a refused
        // save keeps back the good fields as well.
        type(w, "numdok", QStringLiteral("N-7"));
        type(w, "note", QStringLiteral("Кофе é"));
        click(w, "ok");
        // refused with the field and the character named; the window stays for a retry
        QVERIFY(w->isVisible());
        const QStringList errors = f.ui.texts(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QStringLiteral("Примечание (основание)")) && errors[0].contains(QStringLiteral("é")),
                 qPrintable(errors[0]));
        // Taken while the window is open and through its own session, so even a half-done,
        // uncommitted write would show as a difference.
        QCOMPARE(snapshot(f.s), before);
        // put right, the same "Ok !" saves
        type(w, "note", QStringLiteral("Кофе"));
        click(w, "ok");
        QVERIFY(!w->isVisible());
    });
    p.ops.receipt->setOperation(op);
    p.ops.receipt->exec();
    QVERIFY(script.done());
    QVERIFY(f.ui.scriptDone());
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select note from oper where id = ?"), {op})), QStringLiteral("Кофе"));
    // The document number typed in the header is passed on to the batch when the receipt is saved.
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select dokum from obrt where idoper = ?"), {op})), QStringLiteral("N-7"));
}

// A receipt line into warehouse 0 (the receipt had none yet) used to be
// saved and counted as received.
void TestReceiptWindows::lineCardRefusesNoWarehouse()
{
    OpShop f;
    QVERIFY(f.ok);
    Program p(f);
    Script script;
    const double op = f.oper();
    // Neither the receipt nor a line names a warehouse, so the line card opens with the field
    // empty.
    const double b = batchWithLines(f, op, f.tea, 4, 10, 20, {});
    p.sp.warehouse = Picked{f.a, QStringLiteral("Склад А")};
    script.then<obrt_edit>([&](obrt_edit* c) {
        script.then<obrt2>([&](obrt2* l) {
            QCOMPARE(edit(l, "plusSklad")->text(), QString());
            click(l, "ok");
            // refused with the field named; the card stays, the focus on the chooser
            QVERIFY(l->isVisible());
            QCOMPARE(f.ui.texts(QStringLiteral("warning")), QStringList{ReceiptLineWithoutWarehouseText()});
            // Needs the chooser button itself to have the focus, so that the user can press it at
            // once after the warning.
            QCOMPARE(QApplication::focusWidget(), ModalScript::button(l, "plusSkladChoose"));
            click(l, "plusSkladChoose");
            click(l, "ok");
            QVERIFY(!l->isVisible());
        });
        click(c, "addLine");
        // The proposed quantity of 4 was taken unchanged, so the batch is complete and "Ok !"
        // closes the card without a question.
        QCOMPARE(c->received(), 4.0);
        QCOMPARE(c->lines()->index(0, BatchLinesModel::ColPlus).data().toString(), QStringLiteral("Склад А"));
        click(c, "ok");
    });
    p.ops.batch->setBatch(b, true, 0);
    p.ops.batch->exec();
    QVERIFY(script.done());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u',')));
    // Both tables are checked for warehouse 0, since a line and its balance are stored separately.
    QCOMPARE(num(f, QStringLiteral("select count(*) from obrt2 where idobrt = ? and idsklad = 0"), {b}), 0.0);
    QCOMPARE(num(f, QStringLiteral("select count(*) from foi where idobrt = ? and idsklad = 0"), {b}), 0.0);
    QCOMPARE(num(f, QStringLiteral("select plus from foi where idobrt = ? and idsklad = ?"), {b, f.a}), 4.0);
    QCOMPARE(num(f, QStringLiteral("select oprix from oper where id = ?"), {op}), 1.0);
}

void TestReceiptWindows::batchCardRefusesNegativeFigures_data()
{
    // Each row names a field of the card and the caption by which the warning must call it, so a
    // message about the wrong field fails the test.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::newRow("quantity") << QStringLiteral("kolvo") << QStringLiteral("Количество оприх.");
    QTest::newRow("price") << QStringLiteral("cena") << QStringLiteral("Цена оприх. (без НДС)");
    QTest::newRow("VAT rate") << QStringLiteral("stnds") << QStringLiteral("НДС, %");
}

// Negative quantity, price or VAT rate used to be saved by the batch card.
void TestReceiptWindows::batchCardRefusesNegativeFigures()
{
    QFETCH(QString, field);
    QFETCH(QString, caption);
    OpShop f;
    QVERIFY(f.ok);
    Program p(f);
    Script script;
    const double op = f.oper();
    // The batch is fully received and its figures are valid, so the -3 typed below is the one
    // thing wrong with the card.
    const double b = batchWithLines(f, op, f.tea, 4, 10, 20, {{f.a, 4}});
    const QStringList before = snapshot(f.s);
    script.then<obrt_edit>([&](obrt_edit* c) {
        type(c, field.toLatin1().constData(), QStringLiteral("-3"));
        // The field lets the minus sign in, so the refusal has to come from "Ok !" and not from
        // the typing.
        QCOMPARE(edit(c, field.toLatin1().constData())->text(), QStringLiteral("-3"));
        click(c, "ok");
        QVERIFY(c->isVisible());
        QStringList warnings = f.ui.texts(QStringLiteral("warning"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(caption) && warnings[0].contains(QStringLiteral("отрицательн")),
                 qPrintable(warnings[0]));
        // The focus goes back to the field at fault. The cast gives QCOMPARE two values of the
        // same type, which it requires.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit(c, field.toLatin1().constData())));
        // nor does a line go in (its commit would take the figures along): no line card opens
        click(c, "addLine");
        QCOMPARE(f.ui.texts(QStringLiteral("warning")).size(), 2);
        QCOMPARE(c->lines()->rowCount(), 1);
        f.ui.expectQuestion(CancelQuestion(false), true);
        click(c, "cancel");
    });
    p.ops.batch->setBatch(b, true, f.a);
    p.ops.batch->exec();
    QVERIFY(script.done());
    QVERIFY(f.ui.scriptDone());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u',')));
    QCOMPARE(snapshot(f.s), before);
}

// Deleting a receipt line whose goods were sold since was refused only after
// the user had answered Yes twice.
void TestReceiptWindows::lineDeleteRefusedBeforeTheQuestions()
{
    OpShop f;
    QVERIFY(f.ok);
    Program p(f);
    Script script;
    const double op = f.oper();
    const double b = batchWithLines(f, op, f.tea, 10, 100, 20, {{f.a, 10}});
    // 4 of the 10 are sold from A, which leaves 6. Without the receipt line the balance would be
    // -4, and that is why it must not be deleted.
    Shop(f.s).line(b, warehouse::Sale, 0, f.a, 4, f.s.GenId(QStringLiteral("deti")), QDate::currentDate());
    // The sale line was added directly, past the windows, so the batch's balances are recalculated
    // before the snapshot is taken.
    warehouse::SetOi(f.s, b);
    const QStringList before = snapshot(f.s);
    script.then<obrt_edit>([&](obrt_edit* c) {
        QCOMPARE(c->lines()->rowCount(), 2);
        // "deleteLine" works on the current row. The card lists the sale too, so the receipt line
        // is selected and its type checked.
        c->linesView()->setCurrentIndex(c->lines()->index(0, 0)); // the receipt line
        QCOMPARE(c->lines()->index(0, BatchLinesModel::ColType).data().toString(), QStringLiteral("Поступление"));
        click(c, "deleteLine"); // no question is expected: the scripted desktop fails on one
        const QStringList warnings = f.ui.texts(QStringLiteral("warning"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].startsWith(QStringLiteral("Удаление невозможно")) && warnings[0].contains(QStringLiteral("отрицательным")),
                 qPrintable(warnings[0]));
        // Both lines are still shown after the refusal, so the card did not drop the row ahead of
        // the database.
        QCOMPARE(c->lines()->rowCount(), 2);
        f.ui.expectQuestion(CancelQuestion(false), true);
        click(c, "cancel");
    });
    p.ops.batch->setBatch(b, true, f.a);
    p.ops.batch->exec();
    QVERIFY(script.done());
    QVERIFY(f.ui.scriptDone());
    // A question nobody had queued would be listed here, and the count below confirms that the
    // cancel was the one question asked.
    QVERIFY(f.ui.unanswered.isEmpty());
    QVERIFY(f.ui.texts(QStringLiteral("question")).size() == 1); // only "Отмена"
    QCOMPARE(snapshot(f.s), before);
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestReceiptWindows)
#include "test_receipt_windows.moc"
