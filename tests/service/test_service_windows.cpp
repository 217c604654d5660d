// The service window and the attachments window driven as a person would:
// buttons pressed, dialogs answered by the scripted desktop; then the
// database and the files are checked.

#include "core/common/vvodstroka.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/mainwin/shared.h"
#include "core/service/service.h"
#include "core/service/ui/FileSaveLoad.h"
#include "core/service/ui/install.h"
#include "core/service/ui/service.h"
#include "core/ui/tskfb.h"
#include "oksm_fixture.h"
#include "personnel/candidates/candidates.h"
#include "personnel/ui/kandidat.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/catalogue/modal_script.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"
#include "wiring.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace testing;

namespace {

// One database file with two sessions open on it. The window under test works through s and
// commits by itself; checks through other therefore see a change once it is really committed. The
// sessions are declared after wd, so they are destroyed before the folder with their file.
struct Db {
    ScriptedPlatform ui;
    WorkDir wd;
    db::Session s{QStringLiteral("windows")};
    db::Session other{QStringLiteral("other")}; // another workstation: sees what was committed
    bool ok = false;
    Db()
    {
        ok = wd.ok() && openTarget(s, wd.dbFile(), QStringLiteral("embedded")).ok &&
             openTarget(other, wd.dbFile(), QStringLiteral("embedded")).ok;
        // the developer, unless a test says otherwise (opening a session starts from nobody)
        login::state().level = 0;
    }
    // Reads in a read transaction of the second session, so a row that the window wrote but did
    // not commit is not counted.
    int committed(const QString& sql, const QVariantList& p = {}) { return other.scalar(sql, p, db::Tx::Read).toInt(); }
};

// Finds a button by its object name and presses it. If there is none the test is marked as failed,
// but QVERIFY2 returns from this helper only, and the calling test goes on with its next line.
void click(QWidget* w, const char* name)
{
    QPushButton* b = ModalScript::button(w, name);
    QVERIFY2(b, name);
    b->click();
}

// Makes the folders on the way. A failure gives an empty path, and an empty path given to
// answerFileDialog stands for a cancelled dialog, so check the result where that would mislead.
QString writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(data);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test opens its own database and windows, but the login state is one object for the whole
// process, so init and cleanup put it back around each test.
class TestServiceWindows : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // QtTest calls init before each test function. The whole state is replaced, not just the
        // level, so that nothing set by an earlier test remains.
        login::state() = login::LoginState();
        login::state().level = 0;
    }
    void cleanup() { login::state() = login::LoginState(); }
    void queriesStatementsAndScripts();
    void countriesNotesAndReset();
    void otherLevelsAreRefused();
    void journalQueryReachesTheTextBox();
    void candidateFilesOpenTheAttachments();
    void attachmentsAddOpenSaveDelete();
    void attachmentsRefusedAndReadOnly();
};

void TestServiceWindows::queriesStatementsAndScripts()
{
    Db d;
    QVERIFY(d.ok);
    service w(d.s);
    w.show();
    w.textBox()->setPlainText(QStringLiteral("insert into strana (kod, name) values (643, 'Россия')"));
    click(&w, "runStatement");
    QCOMPARE(d.ui.texts(), QStringList{QStringLiteral("Выполнено")});
    // Read from the other session: the window has committed the statement without the test doing
    // so.
    QCOMPARE(d.committed(QStringLiteral("select count(*) from strana")), 1);

    w.textBox()->setPlainText(QStringLiteral("select kod, name from strana order by kod"));
    click(&w, "runQuery");
    QCOMPARE(w.result()->rowCount(), 1);
    QCOMPARE(w.result()->data(w.result()->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("Россия"));

    // a statement the engine refuses is its message, with nothing committed
    d.ui.messages.clear();
    w.textBox()->setPlainText(QStringLiteral("insert into strana (kod, name) values (643, 'Снова')"));
    click(&w, "runStatement");
    QCOMPARE(d.ui.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(d.ui.texts(QStringLiteral("information")).isEmpty());
    // After a refusal the window leaves no transaction open that would hold up the next command.
    QVERIFY(!d.s.inTransaction());

    // a script from the script folder; its tail after the last ";" stays in the box
    const QString script = writeFile(d.wd.file(QStringLiteral("СКРИПТ/countries.sql")),
                                     "insert into strana (kod, name) values (112, 'Беларусь')\n;\n"
                                     "// a remark\ninsert into strana (kod, name) values (4, 'Афганистан')\n  ;  \n"
                                     "delete from strana\n");
    d.ui.messages.clear();
    d.ui.answerFileDialog(script);
    // Puts the process in another folder, as a file dialog can. The check after the click shows
    // that the window goes back to the working folder, where its other files are looked for by
    // relative place.
    QDir::setCurrent(QDir::tempPath());
    click(&w, "runScript");
    QCOMPARE(QDir::currentPath(), QDir(d.wd.path()).absolutePath());
    QCOMPARE(d.ui.texts(), QStringList{QStringLiteral("Выполнено")});
    // The script has two finished statements, the second closed by a ";" with blanks around it.
    // The delete has no ";" after it, so it is handed back to the box and not run.
    QCOMPARE(w.textBox()->toPlainText(), QStringLiteral("delete from strana"));
    // One row from the first statement of this test and two from the script make 3; the refused
    // insert added none.
    QCOMPARE(d.committed(QStringLiteral("select count(*) from strana")), 3);

    // a cancelled dialog runs nothing
    d.ui.messages.clear();
    d.ui.answerFileDialog(QString());
    click(&w, "runScript");
    QVERIFY(d.ui.messages.isEmpty());
    QCOMPARE(w.textBox()->toPlainText(), QStringLiteral("delete from strana"));
    // True once every prepared answer has been used, so both file dialogs were really shown.
    QVERIFY(d.ui.scriptDone());

    // the text box keeps its content between showings
    w.hide();
    w.show();
    QCOMPARE(w.textBox()->toPlainText(), QStringLiteral("delete from strana"));
    w.hide();
}

void TestServiceWindows::countriesNotesAndReset()
{
    Db d;
    QVERIFY(d.ok);
    service w(d.s);
    w.show();
    // no table in the working folder: said so
    click(&w, "fillStrana");
    QCOMPARE(d.ui.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(d.ui.texts(QStringLiteral("error")).first().contains(QStringLiteral("oksm.dbf")));

    // The table goes straight into the working folder. No dialog is answered here, because the
    // button finds the file there by itself.
    QVERIFY(WriteOksm(d.wd.file(QStringLiteral("oksm.dbf")),
                      {{QStringLiteral("643"), QStringLiteral("Российская Федерация")},
                       {QStringLiteral("112"), QStringLiteral("Беларусь")}}));
    d.ui.messages.clear();
    click(&w, "fillStrana");
    QCOMPARE(d.ui.texts(), QStringList{QStringLiteral("Выполнено")});
    QCOMPARE(d.committed(QStringLiteral("select count(*) from strana")), 2);

    const double op = d.s.GenId(QStringLiteral("deti"));
    d.s.exec(QStringLiteral("insert into oper (id, ttype, note, note2) values (?, 1, ' Счёт ', '')"), {op});
    // Committed first, so that the button's own work starts from a row already in the database.
    d.s.PCommit();
    d.ui.messages.clear();
    click(&w, "operNote2");
    QCOMPARE(d.ui.texts(), QStringList{QStringLiteral("выполнено")});
    // " Счёт " loses its outer blanks and goes to upper case, with ё becoming Ё and not Е.
    QCOMPARE(db::Text(d.other.scalar(QStringLiteral("select note2 from oper where id = ?"), {op}, db::Tx::Read)),
             QStringLiteral("СЧЁТ"));

    d.ui.messages.clear();
    // The first answer is no, and the row must still be there. This has to come before the yes,
    // because after a real reset a count of 0 would say nothing about the refusal.
    d.ui.expectQuestion(QStringLiteral("УДАЛИТЬ ТОЧНО ВСЕ ?"), false);
    click(&w, "resetBase");
    QCOMPARE(d.committed(QStringLiteral("select count(*) from oper")), 1);
    d.ui.expectQuestion(QStringLiteral("УДАЛИТЬ ТОЧНО ВСЕ ?"), true);
    click(&w, "resetBase");
    QVERIFY(d.ui.scriptDone());
    // A question with no prepared answer would be listed here, so the window asked nothing beyond
    // the two expected.
    QVERIFY(d.ui.unanswered.isEmpty());
    QCOMPARE(d.committed(QStringLiteral("select count(*) from oper")), 0);
    QCOMPARE(d.committed(QStringLiteral("select count(*) from tovar where id = 0")), 1);
    QVERIFY(d.ui.texts(QStringLiteral("error")).isEmpty());
    w.hide();
}

void TestServiceWindows::otherLevelsAreRefused()
{
    Db d;
    QVERIFY(d.ok);
    // Must follow the making of Db, whose constructor sets the level to 0.
    login::state().level = 1;
    service w(d.s);
    w.show();
    w.textBox()->setPlainText(QStringLiteral("update config2 set numscet = 77"));
    for (const char* b : {"runQuery", "runStatement", "runScript", "fillStrana", "operNote2", "resetBase"}) click(&w, b);
    // refused before any dialog or question
    QCOMPARE(d.ui.texts(QStringLiteral("error")), QStringList(6, tools::ServiceRefusedText()));
    QVERIFY(d.ui.unanswered.isEmpty());
    // The starting value of numscet is not set in this test, so the check is that it did not
    // become 77.
    QVERIFY(d.other.scalar(QStringLiteral("select numscet from config2"), {}, db::Tx::Read).toInt() != 77);
    w.hide();
}

// The journal copies each query it runs into the service window's text box,
// and the menu item opens the window, then shows the reports page.
void TestServiceWindows::journalQueryReachesTheTextBox()
{
    Db d;
    QVERIFY(d.ok);
    tskfb main(d.s);
    const warehouse::Pages pages = warehouse::InstallPages(main, d.s);
    const tools::Windows tw = tools::Install(main, d.s);
    // Joins the pages to the service window, so both must be installed first. Without it the
    // journal's query would not get to the text box.
    WireService(tw, pages);
    pages.journal->ZaprosOper();
    const QString text = tw.svc->textBox()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("from oper"), Qt::CaseInsensitive), qPrintable(text));

    QAction* item = main.findChild<QAction*>(QStringLiteral("mnuService"));
    QVERIFY(item && item->isEnabled());
    // The menu item opens a modal window, and trigger() does not return until that is closed. So
    // what to do with the window is set up beforehand, and it has to end in reject().
    ClosingScript script;
    script.then<service>([text](service* w) {
        QCOMPARE(w->textBox()->toPlainText(), text);
        w->reject();
    });
    item->trigger();
    QVERIFY(script.done());
    QVERIFY(script.unexpected.isEmpty());
    // Checked after the window has closed, since the page is shown after it.
    QCOMPARE(main.currentPage(), int(mainwin::PageReports));
    // level 1 may not open it
    main.applyLevel(1);
    QVERIFY(!item->isEnabled());
}

// The candidate window's "Файлы" opens the attachments window on that
// candidate's files, and counts them again afterwards.
void TestServiceWindows::candidateFilesOpenTheAttachments()
{
    Db d;
    QVERIFY(d.ok);
    tskfb main(d.s);
    const warehouse::Pages pages = warehouse::InstallPages(main, d.s);
    const tools::Windows tw = tools::Install(main, d.s);
    WireService(tw, pages);
    const double id = personnel::candidates::AddCandidate(d.s);
    const double other = personnel::candidates::AddCandidate(d.s);
    // Two files for this candidate and one for another. The 2 on the button and in the list shows
    // that the other's file is not counted.
    for (const double idkand : {id, id, other})
        d.s.exec(QStringLiteral("insert into filearchiv (id, idkart, idkand, filename, note) values (?, 0, ?, 'резюме.pdf', 'резюме')"),
                 {d.s.GenId(QStringLiteral("deti")), idkand});
    d.s.PCommit();
    kandidat k(d.s);
    // The id comes before show(), so that the window opens on this candidate's data and the button
    // can show the count.
    k.setId(id);
    k.show();
    QPushButton* files = ModalScript::button(&k, "files");
    QCOMPARE(files->text(), QStringLiteral("Файлы: [2]"));
    QVERIFY(files->isEnabled());
    ClosingScript script;
    // Runs while the click below waits for the modal window; without the reject() that click would
    // not return.
    script.then<FileSaveLoad>([](FileSaveLoad* w) {
        QCOMPARE(w->model()->rowCount(), 2);
        w->reject();
    });
    files->click();
    QVERIFY(script.done());
    QVERIFY(script.unexpected.isEmpty());
    k.hide();
}

void TestServiceWindows::attachmentsAddOpenSaveDelete()
{
    Db d;
    QVERIFY(d.ok);
    FileSaveLoad w(d.s);
    // Mode 1 with the first id set is an employee's files. Mode 2 in the next test takes the
    // second id, a candidate's.
    w.setMode(1);
    w.setIds(12, 0);
    w.show();
    QCOMPARE(w.model()->rowCount(), 0);
    const QByteArray data("PK\x03\x04 not quite a workbook\0\xff", 30);
    // Kept outside the working folder, so that coming back from the dialog's folder can be seen.
    // The process id in the name keeps test runs going on at the same time apart.
    const QString source = writeFile(QDir::temp().filePath(QStringLiteral("tsk_attach_%1/акт сверки.xlsx").arg(QCoreApplication::applicationPid())), data);
    QVERIFY(!source.isEmpty());

    ClosingScript script;
    // The order in the window is the file first, then its description. The description starts
    // empty, and its outer blanks are cut before it is stored.
    script.then<VvodStroka>([](VvodStroka* v) {
        QVERIFY(v->text().isEmpty());
        v->field()->setText(QStringLiteral("  Акт за март  "));
        v->okButton()->click();
    });
    d.ui.answerFileDialog(source);
    QDir::setCurrent(QFileInfo(source).absolutePath()); // where the dialog browsed
    click(&w, "addRow");
    QVERIFY(script.done());
    QVERIFY2(d.ui.messages.isEmpty(), qPrintable(d.ui.texts().join('|')));
    // the dialog browsed elsewhere; the working folder is current again
    QCOMPARE(QDir::currentPath(), QDir(d.wd.path()).absolutePath());
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(w.model()->row(0)->filename, QStringLiteral("акт сверки.xlsx"));
    QCOMPARE(w.model()->row(0)->note, QStringLiteral("Акт за март"));
    QCOMPARE(d.committed(QStringLiteral("select count(*) from filearchiv where idkart = 12")), 1);

    // a cancelled description stores nothing
    ClosingScript cancel;
    // The file dialog is answered as before, but the description is cancelled, so the row must not
    // have been written when the file was chosen.
    cancel.then<VvodStroka>([](VvodStroka* v) { v->cancelButton()->click(); });
    d.ui.answerFileDialog(source);
    click(&w, "addRow");
    QVERIFY(cancel.done());
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(d.committed(QStringLiteral("select count(*) from filearchiv")), 1);

    click(&w, "open");
    // Opening an attachment writes a copy under its own name into TMP_XLS in the working folder
    // and hands that path to the desktop.
    const QString opened = d.wd.file(QStringLiteral("TMP_XLS/акт сверки.xlsx"));
    QCOMPARE(d.ui.opened, QStringList{opened});
    QVERIFY(readFile(opened) == data);

    const QString target = QDir::temp().filePath(QStringLiteral("tsk_attach_%1/out/копия.xlsx").arg(QCoreApplication::applicationPid()));
    // The folder must exist before the process can move into it two lines on.
    QDir().mkpath(QFileInfo(target).absolutePath());
    d.ui.answerFileDialog(target);
    QDir::setCurrent(QFileInfo(target).absolutePath());
    click(&w, "save");
    QCOMPARE(d.ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Файл сохранен\r") + target});
    QVERIFY(readFile(target) == data);
    QCOMPARE(QDir::currentPath(), QDir(d.wd.path()).absolutePath());

    // The question quotes the stored description, already without blanks, so the user can see
    // which file is meant.
    d.ui.expectQuestion(QStringLiteral("Удалить запись\rАкт за март"), true);
    click(&w, "deleteRow");
    QVERIFY(d.ui.scriptDone());
    QCOMPARE(w.model()->rowCount(), 0);
    w.hide();
    // The saved copy lies in a subfolder of the same folder, so this clears both. The process is
    // no longer inside it, since saving went back to the working folder.
    QDir(QFileInfo(source).absolutePath()).removeRecursively();
}

void TestServiceWindows::attachmentsRefusedAndReadOnly()
{
    Db d;
    QVERIFY(d.ok);
    // a row with a name from elsewhere, and one without content
    const double bad = d.s.GenId(QStringLiteral("deti")), empty = d.s.GenId(QStringLiteral("deti"));
    // Inserted by hand, because AddAttachment would have kept just the bare name. It stands for a
    // row written by other means.
    d.s.exec(QStringLiteral("insert into filearchiv (id, idkand, filename, note, fsize, poletext) values (?, 5, ?, 'x', '0,00 Мб', ?)"),
             {bad, QStringLiteral("..\\..\\..\\evil.sh"), QByteArray("echo")});
    d.s.exec(QStringLiteral("insert into filearchiv (id, idkand, filename, note) values (?, 5, 'пусто.txt', 'y')"), {empty});
    d.s.PCommit();
    FileSaveLoad w(d.s);
    w.setMode(2);
    w.setIds(0, 5);
    w.show();
    QCOMPARE(w.model()->rowCount(), 2);
    // Works on the current row, here the first one, with the odd name. Its last part, evil.sh, is
    // what gets written.
    click(&w, "open");
    QCOMPARE(d.ui.opened, QStringList{d.wd.file(QStringLiteral("TMP_XLS/evil.sh"))});
    QCOMPARE(QDir(d.wd.file(QStringLiteral("TMP_XLS"))).entryList(QDir::Files), QStringList{QStringLiteral("evil.sh")});
    // The folder above the working folder has no copy of the file either.
    QCOMPARE(QDir(QFileInfo(d.wd.path()).absolutePath()).entryList({QStringLiteral("evil.sh")}, QDir::Files), QStringList{});

    // the row without content: nothing opened, no dialog
    w.findChild<QTableView*>(QStringLiteral("files"))->setCurrentIndex(w.model()->index(1, 0));
    d.ui.opened.clear();
    click(&w, "open");
    QVERIFY(d.ui.opened.isEmpty());

    // a file over the limit: the message, no description asked, nothing stored
    const QString big = d.wd.file(QStringLiteral("big.bin"));
    QFile f(big);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // resize() gives the file its length without writing the data. 15733883 bytes is the smallest
    // size that rounds to 15,01 Mb, just over the limit.
    QVERIFY(f.resize(15733883));
    f.close();
    d.ui.answerFileDialog(big);
    // No answer to a description window was prepared: the size is checked right after the file is
    // chosen, before anything is asked.
    click(&w, "addRow");
    QCOMPARE(d.ui.texts(QStringLiteral("error")),
             QStringList{QStringLiteral("Размер загружаемого файла 15,01 Мб превышает максимально допустимый размер (15 Мб)\r") + big});
    QCOMPARE(d.committed(QStringLiteral("select count(*) from filearchiv")), 2);
    w.hide();

    // read-only levels see no add or delete, and pressing them anyway does nothing
    login::state().level = 4;
    w.show();
    QPushButton* add = ModalScript::button(&w, "addRow");
    QPushButton* del = ModalScript::button(&w, "deleteRow");
    QVERIFY(add->isHidden() && del->isHidden());
    d.ui.messages.clear();
    // In Qt click() works on a hidden button too, so hiding alone would not stop the action. No
    // message, no question and the same two rows show that nothing was done.
    add->click();
    del->click();
    QVERIFY(d.ui.messages.isEmpty());
    QVERIFY(d.ui.scriptDone());
    QCOMPARE(w.model()->rowCount(), 2);
    w.hide();
}

QTEST_MAIN(TestServiceWindows)
#include "test_service_windows.moc"
