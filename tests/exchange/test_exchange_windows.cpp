// The exchange windows driven through their controls: the buttons of the
// main window's "Обмен данными" page, the import window in both modes with
// its parameters window, the transfer and the view filter, the export window
// with its settings window, and what read-only levels may do.

#include "core/ui/tskfb.h"
#include "exchange/atol/atol.h"
#include "exchange/import/goods_import.h"
#include "exchange/ui/Atol_export.h"
#include "exchange/ui/dir_atol.h"
#include "exchange/ui/import_xls.h"
#include "exchange/ui/import_xls_conf.h"
#include "exchange/ui/install.h"
#include "exchange/ui/models.h"
#include "exchange_fixture.h"
#include "tests/common/typing.h"
#include "tests/warehouse/catalogue/modal_script.h"
#include "warehouse/operations/outcome.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace testing;

namespace {

// Looks the button up by object name but accepts only one whose window() is w itself: findChildren
// also descends into dialogs parented to w, and their buttons can carry the same name. So w has to
// be a top-level window. A failed QVERIFY2 here returns from this helper only, and the calling
// test runs on.
void click(QWidget* w, const char* name)
{
    QAbstractButton* b = nullptr;
    for (QAbstractButton* x : w->findChildren<QAbstractButton*>(QString::fromLatin1(name)))
        if (x->window() == w) b = x;
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    // click() on a disabled button does nothing and says nothing, hence the check before it. The
    // call returns only when the handler is finished, modal windows included, so every answer and
    // script has to be queued beforehand.
    b->click();
}

// Edits through key events, not setText(), so the field's validator and its editing signals take
// part as they do for a user.
void type(QWidget* w, const char* name, const QString& text)
{
    auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(name));
    QVERIFY2(e, name);
    e->setFocus();
    // Delete removes the selection. Without it only the character after the cursor would go and
    // the new text would join the old.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    typeText(e, text);
}

// Reads the display text of a cell, so comparisons see the formatted value, with its separators
// and decimals, and an index outside the model gives an empty string.
QString cell(QAbstractItemModel* m, int row, int col)
{
    return m->data(m->index(row, col)).toString();
}

// Values in the order name, stock, price, code, producer, external code. The rows differ on
// purpose: apostrophes inside a name, a price kept as text with a decimal comma, and a row with
// most cells empty.
const QList<GoodsRow> kBook = {
    {QStringLiteral("Чай 'Липтон'"), 5, 12.5, QStringLiteral("4600000000013"), QStringLiteral("Unilever"), QStringLiteral("77")},
    {QStringLiteral("Кофе"), 2, QStringLiteral("1234,5"), QStringLiteral("A-1"), QStringLiteral("Nestle"), {}},
    {QStringLiteral("Сахар"), {}, {}, QStringLiteral("000123"), {}, {}},
};

} // namespace

// QtTest runs the slots in the order declared. Each one builds its own ExDb and windows, but
// login::state() is shared by them all.
class TestExchangeWindows : public QObject {
    Q_OBJECT
private slots:
    void pageButtonsOpenTheWindows();
    void importsAWorkbookAndTransfersIt();
    void transferNeedsAnImport();
    void importsTheRegistersFile();
    void readOnlyLevelsImportAndExportNothing();
    void exportsTheList();
};

// Opens each window from its page button, reads the title while the window is up and rejects it.
// The titles are compared after the click, outside the lambdas.
void TestExchangeWindows::pageButtonsOpenTheWindows()
{
    ExDb f;
    QVERIFY(f.ok);
    tskfb main(f.s);
    const exchange::Windows w = exchange::Install(main, f.s);
    QVERIFY(w.import && w.atolExport);
    const struct {
        const char* button;
        const char* hint;
    } buttons[] = {{"btnImportExcel", "Импорт товаров из файла Excel"},
                   {"btnImportAtol", "Импорт товаров из файла обмена с кассами АТОЛ"},
                   {"btnExportAtol", "Выгрузка товаров для обмена с кассами АТОЛ (наименование, штрихкоды, цены)"}};
    // Besides the hints this proves that the three buttons exist, so the findChild(...)->click()
    // calls below can do without a null check.
    for (const auto& b : buttons) {
        auto* p = main.findChild<QPushButton*>(QString::fromLatin1(b.button));
        QVERIFY2(p, b.button);
        QVERIFY(p->isEnabled());
        QCOMPARE(p->toolTip(), QString::fromUtf8(b.hint));
    }
    ClosingScript script;
    QString title;
    script.then<import_xls>([&](import_xls* d) {
        title = d->windowTitle();
        d->reject();
    });
    main.findChild<QPushButton*>(QStringLiteral("btnImportAtol"))->click();
    QCOMPARE(title, QStringLiteral("Импорт товаров из файла обмена с кассами АТОЛ"));
    // The same import_xls class now has to appear in its other mode. If the mode of the first
    // opening stuck, this title would still be the АТОЛ one.
    script.then<import_xls>([&](import_xls* d) {
        title = d->windowTitle();
        d->reject();
    });
    main.findChild<QPushButton*>(QStringLiteral("btnImportExcel"))->click();
    QCOMPARE(title, QStringLiteral("Импорт товаров из файла Excel"));
    script.then<Atol_export>([&](Atol_export* d) {
        title = d->windowTitle();
        d->reject();
    });
    main.findChild<QPushButton*>(QStringLiteral("btnExportAtol"))->click();
    QCOMPARE(title, QStringLiteral("Выгрузка товаров в кассы АТОЛ"));
    // done() shows that the queued steps were used up, and the empty list after it that no window
    // came up which nobody had planned for.
    QVERIFY(script.done());
    QVERIFY(script.unexpected.isEmpty());
}

// One window goes through import, transfer, filtering, a second transfer and a new showing. Each
// stage relies on the rows and the filter left by the one before, so the order of the blocks
// matters.
void TestExchangeWindows::importsAWorkbookAndTransfersIt()
{
    ExDb f;
    QVERIFY(f.ok);
    const QString book = f.file(QStringLiteral("goods.xlsx"));
    QVERIFY(WriteGoodsBook(book, kBook));
    // Later counts are compared with this one, so the test doesn't depend on how many items the
    // fixture's database starts with.
    const int before = f.count(QStringLiteral("select count(*) from tovar"));
    import_xls w(f.s);
    w.setMode(import_xls::Excel);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Импорт товаров из файла Excel"));
    QVERIFY(w.findChild<QPushButton*>(QStringLiteral("import"))->toolTip().startsWith(QStringLiteral("Открыть файл с данными в формате Excel")));

    f.ui.expectQuestion(QStringLiteral("Импортировать данные товаров из файла Excel ?"), true);
    f.ui.answerFileDialog(book);
    ClosingScript script;
    bool stayedOpen = false;
    // Runs inside click(&w, "import") below, after the question and the file choice, while the
    // parameters window is waiting for input.
    script.then<import_xls_conf>([&](import_xls_conf* c) {
        // the defaults, then a slip that is refused in the window
        QCOMPARE(c->field(0)->text(), QStringLiteral("1"));
        QCOMPARE(c->field(1)->text(), QStringLiteral("4"));
        QCOMPARE(c->field(2)->text(), QStringLiteral("4"));
        QCOMPARE(c->field(7)->text(), QStringLiteral("0"));
        // Not a number, which gives the first of the two errors compared below, the one without a
        // detail line.
        type(c, "sheet", QStringLiteral("один"));
        click(c, "ok");
        QVERIFY(c->isVisible());
        type(c, "sheet", QStringLiteral("1"));
        // One past the highest column allowed, 130. The sheet number is corrected first, so the
        // second error can only come from this field.
        type(c, "colKod", QStringLiteral("131"));
        click(c, "ok");
        // Kept in a flag and checked by the test itself, because a QVERIFY inside the lambda ends
        // only the lambda. It starts as false, so a script that never gets here fails too.
        stayedOpen = c->isVisible();
        type(c, "colKod", QStringLiteral("8"));
        // Column 11 is where the book has its external codes. Left at 0 the column is not read,
        // and the check for "77" below would find an empty cell.
        type(c, "colAtol", QStringLiteral("11"));
        click(c, "ok");
    });
    click(&w, "import");
    QVERIFY(script.done());
    QVERIFY(stayedOpen);
    QVERIFY(f.ui.scriptDone());
    QCOMPARE(f.ui.texts(QStringLiteral("error")),
             (QStringList{QStringLiteral("Ошибка в параметрах"),
                          QStringLiteral("Ошибка в параметрах\rНомер столбца кода товара должен быть от 0 до 130")}));
    QCOMPARE(f.ui.texts(QStringLiteral("information")),
             (QStringList{QStringLiteral("Данные будут импортированы с Листа № 1 начиная со строки № 4"),
                          exchange::ImportedText(3)}));
    QCOMPARE(w.countLabel()->text(), QStringLiteral("Количество записей: 3"));
    QAbstractItemModel* m = w.view()->model();
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Статус"));
    QCOMPARE(m->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Код внешн."));
    QCOMPARE(cell(m, 0, 0), QString());
    QCOMPARE(cell(m, 0, 1), QStringLiteral("Чай Липтон"));
    // The text "1234,5" was read as a number: it comes back with two decimals and a no-break space
    // (U+00A0) between the thousands. An ordinary space in the expected text would not match.
    QCOMPARE(cell(m, 1, 2), QStringLiteral("1\u00A0234,50"));
    QCOMPARE(cell(m, 0, 6), QStringLiteral("77"));

    // Drops the messages recorded during the import, so that the next comparison sees the
    // transfer's message alone.
    f.ui.clear();
    f.ui.expectQuestion(QStringLiteral("Перенести список товаров в основную базу данных ?"), true);
    click(&w, "transfer");
    QVERIFY(f.ui.scriptDone());
    QCOMPARE(f.ui.texts(QStringLiteral("information")),
             QStringList{QStringLiteral("Выполнено\rПеренесено товаров: 3\rНе перенесено : 0")});
    QCOMPARE(cell(m, 0, 0), QStringLiteral("перенесено"));
    // committed: another workstation sees the items
    db::Session other(QStringLiteral("other"));
    // A second connection sees committed rows only, so before + 3 through it proves more than the
    // same count through f.s would.
    QVERIFY(openTarget(other, f.wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok);
    QCOMPARE(other.scalar(QStringLiteral("select count(*) from tovar")).toInt(), before + 3);
    other.close();

    // All three rows went over, so the filter for rows not transferred is empty and the one for
    // transferred rows shows all 3.
    click(&w, "viewNot");
    QCOMPARE(m->rowCount(), 0);
    click(&w, "viewDone");
    QCOMPARE(m->rowCount(), 3);
    // the second transfer finds them all
    f.ui.expectQuestion(QStringLiteral("Перенести"), true);
    // The filter still stands on transferred rows. The second run turns all three statuses to "не
    // перенесено", so the view drops from 3 rows to 0 without a click on a filter.
    click(&w, "transfer");
    QCOMPARE(m->rowCount(), 0);
    click(&w, "viewNot");
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(cell(m, 2, 0), QStringLiteral("не перенесено"));
    // a new showing starts on all rows
    w.hide();
    w.show();
    // The button has to be checked as well: the row count is 3 under viewNot too and would not
    // show that the filter went back.
    QVERIFY(w.findChild<QRadioButton*>(QStringLiteral("viewAll"))->isChecked());
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(f.count(QStringLiteral("select count(*) from tovar")), before + 3);
    QVERIFY(f.ui.unanswered.isEmpty());
}

// Three ways to end with nothing: a transfer before any import, a cancelled file choice, and No to
// the question.
void TestExchangeWindows::transferNeedsAnImport()
{
    ExDb f;
    QVERIFY(f.ok);
    import_xls w(f.s);
    w.show();
    click(&w, "transfer");
    QCOMPARE(f.ui.texts(), QStringList{QStringLiteral("Выполните предварительно импорт из файла")});
    // a cancelled file choice leaves an empty table and no parameters window
    f.ui.expectQuestion(QStringLiteral("Импортировать"), true);
    // An empty path is what a cancelled file dialog returns.
    f.ui.answerFileDialog(QString());
    // Nothing is queued here, so a parameters window that opened anyway would be listed in
    // unexpected.
    ClosingScript script;
    click(&w, "import");
    QVERIFY(f.ui.scriptDone());
    QVERIFY(script.unexpected.isEmpty());
    QCOMPARE(w.view()->model()->rowCount(), 0);
    // answering No to the question does nothing at all
    f.ui.expectQuestion(QStringLiteral("Импортировать"), false);
    click(&w, "import");
    QVERIFY(f.ui.scriptDone());
}

// In this mode no parameters window is scripted: after the file choice the import runs straight to
// its message.
void TestExchangeWindows::importsTheRegistersFile()
{
    ExDb f;
    QVERIFY(f.ok);
    import_xls w(f.s);
    w.setMode(import_xls::Atol);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Импорт товаров из файла обмена с кассами АТОЛ"));
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("import"))->toolTip(),
             QStringLiteral("Открыть файл с данными в формате обмена с кассами АТОЛ и импортировать записи с товарами"));
    f.ui.expectQuestion(QStringLiteral("Импортировать данные товаров из файла обмена с кассами АТОЛ ?"), true);
    f.ui.answerFileDialog(QStringLiteral(TSK_EXCHANGE_FIXTURES "/goods_in.spr"));
    click(&w, "import");
    QCOMPARE(f.ui.texts(QStringLiteral("information")), QStringList{exchange::ImportedText(6)});
    QAbstractItemModel* m = w.view()->model();
    QCOMPARE(m->rowCount(), 6);
    // This row is marked as skipped by the import itself, before any transfer.
    QCOMPARE(cell(m, 3, 0), QStringLiteral("пропущено"));
    f.ui.clear();
    f.ui.expectQuestion(QStringLiteral("Перенести"), true);
    click(&w, "transfer");
    // Skipped rows are in neither number: 4 transferred, 1 not transferred and 1 skipped make up
    // the 6 imported.
    QCOMPARE(f.ui.texts(QStringLiteral("information")),
             QStringList{QStringLiteral("Выполнено\rПеренесено товаров: 4\rНе перенесено : 1")});
    QStringList statuses;
    for (int r = 0; r < m->rowCount(); ++r) statuses << cell(m, r, 0);
    QCOMPARE(statuses, (QStringList{"перенесено", "перенесено", "перенесено", "пропущено", "перенесено", "не перенесено"}));

    // a file of another format: a clear message and an empty list
    const QString other = f.file(QStringLiteral("other.txt"));
    QFile o(other);
    QVERIFY(o.open(QIODevice::WriteOnly));
    o.write("name;price\r\n");
    o.close();
    f.ui.clear();
    f.ui.expectQuestion(QStringLiteral("Импортировать"), true);
    f.ui.answerFileDialog(other);
    click(&w, "import");
    QCOMPARE(f.ui.texts(QStringLiteral("error")).size(), 1);
    // The text has to name the mark that the file lacks, so the user can tell which format was
    // expected.
    QVERIFY(f.ui.texts(QStringLiteral("error")).first().contains(QStringLiteral("##@@&&")));
    // The failed import also removes the 6 rows of the earlier one. Were they left, they could be
    // taken for the contents of the new file.
    QCOMPARE(m->rowCount(), 0);
}

// Checks two barriers separately: the buttons are disabled, and the methods behind them refuse
// when called directly.
void TestExchangeWindows::readOnlyLevelsImportAndExportNothing()
{
    ExDb f;
    QVERIFY(f.ok);
    login::state().level = 4;
    import_xls w(f.s);
    w.show();
    QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("import"))->isEnabled());
    QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("transfer"))->isEnabled());
    // reached anyway, the actions refuse
    w.Import();
    QCOMPARE(f.ui.texts(QStringLiteral("warning")), QStringList{operations::ReadOnlyText()});
    // Gives Perenos() a work table, so that its refusal can't be put down to a missing import.
    QVERIFY(exchange::CreateWorkTable(w.table()).ok);
    w.Perenos();
    QCOMPARE(f.ui.texts(QStringLiteral("warning")).size(), 2);

    Atol_export e(f.s);
    // Answers with an id in place of a choice by the user, so an Add() that got past the level
    // check would have something to add and the empty model below would show it.
    e.chooseItem = [] { return std::optional<double>(0); };
    e.show();
    for (const char* b : {"add", "remove", "clear", "export1", "export2"})
        QVERIFY2(!e.findChild<QPushButton*>(QString::fromLatin1(b))->isEnabled(), b);
    e.Add();
    e.Export(1);
    // The warnings add up over the test: one each from Import() and Perenos(), then one each from
    // Add() and Export(1).
    QCOMPARE(f.ui.texts(QStringLiteral("warning")).size(), 4);
    QVERIFY(!QFile::exists(f.file(QStringLiteral("atol_out.spr"))));
    QCOMPARE(e.model()->rowCount(), 0);
    // The level lives outside the fixture and the windows, so it is put back for the tests that
    // follow.
    login::state().level = 1;
}

void TestExchangeWindows::exportsTheList()
{
    ExDb f;
    QVERIFY(f.ok);
    // Inserts an item directly and returns its id. name2 and kod2 are filled with the upper-case
    // twins of name and kod.
    auto item = [&](const QString& name, const QString& kod, double cenar, double stnds) {
        const double id = f.s.GenId(QStringLiteral("deti"));
        f.s.exec(QStringLiteral("insert into tovar (id, name, name2, kod, kod2, cenar, stnds, edizm, usl, idgruppa) "
                                "values (?, ?, ?, ?, ?, ?, ?, 'шт.', 0, 0)"),
                 {id, name, db::UpperTwin(name), kod, db::UpperTwin(kod), cenar, stnds});
        return id;
    };
    const double tea = item(QStringLiteral("Чай"), QStringLiteral("4600000000013"), 100, 20);
    // The semicolon in the name is the field separator of the exchange file, and the missing code
    // and zero rate differ from the first item.
    const double coffee = item(QStringLiteral("Кофе; молотый"), QString(), 10.5, 0);
    // Ends the transaction of the inserts. Left open, it would spoil the inTransaction() check
    // below.
    f.s.PCommit();
    // One pick for each press of "add": the tea, the tea again to provoke the duplicate warning,
    // then the coffee.
    QList<double> picks{tea, tea, coffee};
    Atol_export e(f.s);
    e.chooseItem = [&picks]() -> std::optional<double> {
        if (picks.isEmpty()) return std::nullopt;
        return picks.takeFirst();
    };
    e.show();
    QAbstractItemModel* m = e.view()->model();
    QCOMPARE(m->rowCount(), 0);
    click(&e, "add");
    QCOMPARE(m->rowCount(), 1);
    const QString code = cell(m, 0, 1);
    QVERIFY(code.startsWith(QStringLiteral("999999")));
    // The price in the list includes the 20 percent: 100 + 20 = 120,00.
    QCOMPARE(cell(m, 0, 4), QStringLiteral("120,00"));
    // the code is committed at once: another workstation sees it
    db::Session other(QStringLiteral("other"));
    const QString target = serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded");
    // Only the server target is checked through a second connection. For the embedded one the
    // absence of an open transaction stands in as the sign of a commit.
    if (target == QStringLiteral("server")) {
        QVERIFY(openTarget(other, f.wd.dbFile(), target).ok);
        QCOMPARE(other.scalar(QStringLiteral("select atolkod from tovar where id = ?"), {tea}).toString().trimmed(), code);
        other.close();
    } else {
        QVERIFY(!f.s.inTransaction());
    }
    click(&e, "add");
    QCOMPARE(f.ui.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Данный товар уже есть в списке на выгрузку")});
    click(&e, "add");
    QCOMPARE(m->rowCount(), 2);

    const QString dir = f.file(QStringLiteral("kassa"));
    QVERIFY(QDir().mkpath(dir));
    ClosingScript script;
    bool refused = false;
    script.then<dir_atol>([&](dir_atol* d) {
        QCOMPARE(QDir(d->folderEdit()->text()).absolutePath(), QDir(f.wd.path()).absolutePath());
        QCOMPARE(d->fileNameEdit()->text(), QStringLiteral("atol_out.spr"));
        type(d, "folder", dir);
        // A name that leads out of the chosen folder has to be refused with the window left open,
        // so a plain name can be typed next.
        type(d, "fileName", QStringLiteral("../out.spr"));
        click(d, "ok");
        refused = d->isVisible();
        type(d, "fileName", QStringLiteral("out.spr"));
        click(d, "ok");
    });
    click(&e, "export1");
    QVERIFY(script.done());
    QVERIFY(refused);
    const QString path = QDir(dir).filePath(QStringLiteral("out.spr"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    // Compares with what the builder makes of the same rows in format 1, which proves that the
    // file was written unchanged but not what it holds. The literal fragment below covers the
    // contents.
    QCOMPARE(bytes, exchange::atol::ExchangeFile(e.model()->rows(), 1));
    // the separator inside the name did not make a new field
    QVERIFY(bytes.contains(exchange::atol::ToCp1251(QStringLiteral(";Кофе, молотый;Кофе, молотый;10.50;"))));
    QCOMPARE(cell(m, 0, 0), QStringLiteral("выгружено"));
    QCOMPARE(cell(m, 1, 0), QStringLiteral("выгружено"));
    QVERIFY(f.ui.texts(QStringLiteral("information")).last().startsWith(QStringLiteral("Выгружено в файл ")));
    QCOMPARE(f.ui.opened, QStringList{QDir::toNativeSeparators(path)});
    QVERIFY(!f.s.inTransaction()); // the settings are committed
    // The name accepted in the settings window is now stored in the database.
    QCOMPARE(f.s.scalar(QStringLiteral("select atolfname from config2")).toString().trimmed(), QStringLiteral("out.spr"));

    // the list is there at the next showing (and the next run)
    e.hide();
    e.show();
    QCOMPARE(m->rowCount(), 2);
    f.ui.clear();
    f.ui.expectQuestion(QStringLiteral("Удалить товар из списка на выгрузку ?"), true);
    click(&e, "remove");
    QCOMPARE(m->rowCount(), 1);
    f.ui.expectQuestion(QStringLiteral("Очистить список для выгрузки ?"), true);
    click(&e, "clear");
    QCOMPARE(m->rowCount(), 0);
    QVERIFY(f.ui.scriptDone());
    // the settings cancelled: no file is written
    QVERIFY(QFile::remove(path));
    script.press<dir_atol>("cancel");
    click(&e, "export2");
    // The settings window did open, although the list had just been emptied.
    QVERIFY(script.done());
    QVERIFY(!QFile::exists(path));
    QVERIFY(f.ui.unanswered.isEmpty());
}

QTEST_MAIN(TestExchangeWindows)
#include "test_exchange_windows.moc"
