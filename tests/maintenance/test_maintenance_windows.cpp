// The login window's "Архив", "Восстановить" and "Обновление" pressed as a user
// would, with the desktop scripted; and the updater's window.

#include "fake_gbak.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/ui/passw.h"
#include "maintenance/backup.h"
#include "maintenance/netupd/netupd.h"
#include "maintenance/ui/install.h"
#include "maintenance/update.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace testing;

namespace {

// Finds the button by its object name and clicks it. The click is handled before mouseClick
// returns, so each question or file dialog it leads to has to be scripted before press is called.
// A failed check here leaves only this helper: the test is marked failed, but its next lines still
// run.
void press(QWidget& w, const char* name)
{
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    // A disabled button would swallow the click silently, and the test would then fail further on
    // with a misleading message.
    QVERIFY2(b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Replaces the field's text as a user would, key by key, so that handlers of typed input run. With
// an empty text no key is sent and the field is simply left empty.
void type(QLineEdit* e, const QString& text)
{
    e->clear();
    QTest::keyClicks(e, text);
}

// The login window with its maintenance buttons, shown on a working folder of its own.
struct Login {
    // The order of these members matters: w takes s by reference, so s has to be built before it
    // and destroyed after it. The working folder comes first and therefore goes last, after the
    // window and the connection that use files in it.
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    passw w{s};
    // Empty at first, so "update" finds no updater unless a test puts a file named
    // UpdaterFileName() here.
    QTemporaryDir updaterDir;
    explicit Login(const QString& dbFile = {})
    {
        maintenance::Options opt;
        opt.updaterDir = updaterDir.path();
        maintenance::Install(w, s, opt);
        w.prepare();
        w.show();
        // An explicit dbFile replaces the working folder's own database; an empty one means the
        // default.
        type(w.databaseEdit(), dbFile.isEmpty() ? wd.dbFile() : dbFile);
        // Tests count messages and dialogs exactly, so whatever opening the window recorded must
        // not be among them.
        ui.clear();
    }
};

// The program's messages show paths with the platform's separators, while Qt's own paths use "/".
// Expected texts go through this to match on every platform.
QString native(const QString& p)
{
    return QDir::toNativeSeparators(p);
}

// Counts over a separate session, so the login window's own connection is neither needed nor
// disturbed. Returns -1 when the file can't be opened, which keeps a failure distinct from the 0
// of an empty table.
int tovarRows(const QString& file)
{
    db::Session s(QStringLiteral("count"));
    db::ConnectParams p;
    p.database = file;
    p.password = serverPassword();
    // Goes through the local server if one is running; otherwise the server name stays empty.
    // addGoods chooses the same way.
    p.server = serverRunning() ? QStringLiteral("127.0.0.1") : QString();
    if (!s.open(p).ok) return -1;
    const int n = s.scalar(QStringLiteral("select count(*) from tovar")).toInt();
    s.close();
    return n;
}

// Adds n rows to tovar with ids drawn from the generator "deti" instead of fixed numbers, so it
// needs no knowledge of the rows already there.
void addGoods(const QString& file, int n)
{
    db::Session s(QStringLiteral("fill"));
    db::ConnectParams p;
    p.database = file;
    p.password = serverPassword();
    p.server = serverRunning() ? QStringLiteral("127.0.0.1") : QString();
    QVERIFY(s.open(p).ok);
    for (int i = 0; i < n; ++i)
        s.exec(QStringLiteral("insert into tovar (id, name, name2) values (?, ?, ?)"),
               {s.GenId(QStringLiteral("deti")), QStringLiteral("Товар %1").arg(i), QStringLiteral("ТОВАР %1").arg(i)});
    // Without the commit the rows would be invisible to the other connections, such as the one
    // tovarRows opens and the one gbak reads through.
    s.PCommit();
    s.close();
}

// Creates the file or cuts an existing one to the new content. Tests later recognise an untouched
// file by its size: "earlier" is 7 bytes, "in use" is 6.
void touch(const QString& path, const QByteArray& content = "x")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

// Qt Test runs these slots in the order they are declared. Each test builds its own window and
// folders, so none relies on what an earlier one left behind.
class TestMaintenanceWindows : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row. The login state is shared by the whole process,
    // so a login made in one test would otherwise show up in the next.
    void init() { login::state() = login::LoginState(); }
    void buttonsCarryCaptionsAndHints();
    void onlyTheLocalServerWithAFile_data();
    void onlyTheLocalServerWithAFile();
    void answeringNoDoesNothing();
    void backupThenRestore();
    void existingBackupReplacedOnlyWhenConfirmed();
    void embeddedConnectionMakesWayForGbak();
    void failedRestoreSaysWhy();
    void updateAnsweredNoClearsTheFolder();
    void updateHandsOverAndEnds();
    void updaterMissingKeepsTheWindow();
    void updaterWindow();
};

// Checks that a screen reader gets what the eye gets: the accessible name equals the caption, and
// the accessible description equals the tooltip. "update" has no hint, so both its tooltip and its
// description must be empty.
void TestMaintenanceWindows::buttonsCarryCaptionsAndHints()
{
    Login l;
    const QList<QPair<const char*, QString>> hints = {
        {"archive", QStringLiteral("Создать архив текущей информационной базы")},
        {"restore", QStringLiteral("Восстановление из архива информационной базы")},
        {"update", QString()},
    };
    for (const auto& [name, hint] : hints) {
        auto* b = l.w.findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(b && b->isEnabled(), name);
        // The interface belongs to Qt's accessibility cache, so it is not deleted here.
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(b);
        QCOMPARE(i->text(QAccessible::Name), b->text());
        QCOMPARE(b->toolTip(), hint);
        QCOMPARE(i->text(QAccessible::Description), hint);
    }
}

// Each row is one refusal. In the server rows the file exists, so the address alone is the cause;
// in the file rows the address is right. An empty text means the message holds a path known only
// once the test has its folder.
void TestMaintenanceWindows::onlyTheLocalServerWithAFile_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    const QString archive = QStringLiteral("Создание архива возможно только для локального сервера (адрес 127.0.0.1)");
    const QString restore =
        QStringLiteral("Восстановление архива возможно только для локального сервера (адрес 127.0.0.1)");
    QTest::newRow("archive, localhost") << "archive" << "localhost" << true << "information" << archive;
    QTest::newRow("archive, remote") << "archive" << "192.168.0.5" << true << "information" << archive;
    QTest::newRow("restore, remote") << "restore" << "server/3051" << true << "information" << restore;
    QTest::newRow("archive, no file") << "archive" << "127.0.0.1" << false << "warning" << QString();
    // The blanks around the address are deliberate. This row must get as far as the missing file,
    // so the address has to be recognised in spite of them.
    QTest::newRow("restore, no file") << "restore" << " 127.0.0.1 " << false << "warning" << QString();
}

// No question is scripted, because the refusal has to come before the program asks anything.
// Exactly one message and no file dialog prove that it stopped there.
void TestMaintenanceWindows::onlyTheLocalServerWithAFile()
{
    QFETCH(QString, button);
    QFETCH(QString, server);
    QFETCH(bool, fileThere);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    Login l;
    QVERIFY(l.wd.ok());
    const QString missing = l.wd.file(QStringLiteral("DB/other.fdb"));
    if (!fileThere) type(l.w.databaseEdit(), missing);
    type(l.w.serverEdit(), server);
    press(l.w, button.toLatin1().constData());
    // QFETCH gives a local copy, so filling in the text here does not alter the data row. "\r" is
    // the line break inside the program's messages.
    if (text.isEmpty())
        text = QStringLiteral("Указан адрес сервера 127.0.0.1\rФайл с базой данных не обнаружен\r") + native(missing);
    QCOMPARE(l.ui.messages.size(), 1);
    QCOMPARE(l.ui.messages[0].kind, kind);
    QCOMPARE(l.ui.messages[0].text, text);
    QVERIFY(l.ui.dialogStarts.isEmpty());
}

// Covers two ways of backing out: No to the first question, and Yes followed by a cancelled file
// dialog. Neither may run gbak, and neither may close the window.
void TestMaintenanceWindows::answeringNoDoesNothing()
{
    Login l;
    // The fake leaves a marker beside itself when it is run: "$0.called" becomes gbak.called, the
    // file looked for below.
    FakeGbak gbak("touch \"$0.called\"\nexit 0");
    l.ui.expectQuestion(QStringLiteral("Создать архив информационной базы"), false);
    press(l.w, "archive");
    l.ui.expectQuestion(QStringLiteral("Восстановить архив информационной базы"), true);
    l.ui.answerFileDialog(QString()); // cancelled
    press(l.w, "restore");
    QVERIFY(l.ui.scriptDone());
    QCOMPARE(l.ui.texts(QStringLiteral("question")).size(), 2);
    QCOMPARE(l.ui.messages.size(), 2);
    // One entry only, from the restore, which opened in the working folder. The archive was
    // answered No before its dialog could appear.
    QCOMPARE(l.ui.dialogStarts, QStringList{l.wd.path()});
    QVERIFY(!QFile::exists(gbak.file(QStringLiteral("gbak.called"))));
    QVERIFY(l.w.isVisible());
}

// Takes one database through backup, restore and login. The restored copy is judged by its number
// of goods rows, not merely by the file being there.
void TestMaintenanceWindows::backupThenRestore()
{
    Login l;
    QVERIFY(l.wd.ok());
    addGoods(l.wd.dbFile(), 25);
    const int rows = tovarRows(l.wd.dbFile());
    QVERIFY(rows >= 25);
    // a failed login first leaves this program connected to the file
    type(l.w.passwordEdit(), QStringLiteral("wrong"));
    press(l.w, "start");
    QCOMPARE(l.ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Неверный пользователь/пароль")});
    // Confirms the premise: the refused login left the session open, so the backup below has to
    // cope with a connection that already exists.
    QVERIFY(l.s.isOpen());
    l.ui.clear();
    type(l.w.passwordEdit(), QString());
    // "\DB" names the default database, as for the login
    type(l.w.databaseEdit(), QStringLiteral("\\DB"));

    const QString fbk = l.wd.file(QStringLiteral("today.fbk"));
    l.ui.expectQuestion(QStringLiteral("Создать архив информационной базы"), true);
    l.ui.answerFileDialog(fbk);
    press(l.w, "archive");
    QVERIFY(l.ui.scriptDone());
    QCOMPARE(l.ui.dialogStarts.size(), 1);
    // The suggested name is "b_" and four numbers. b_5_3_2024_907.fbk would pass; b_5_3_24_907.fbk
    // would not, as the third number needs four digits.
    QVERIFY2(QRegularExpression(QStringLiteral("^b_\\d{1,2}_\\d{1,2}_\\d{4}_\\d{3,6}\\.fbk$"))
                 .match(QFileInfo(l.ui.dialogStarts[0]).fileName())
                 .hasMatch(),
             qPrintable(l.ui.dialogStarts[0]));
    QCOMPARE(QFileInfo(l.ui.dialogStarts[0]).absolutePath(), l.wd.path());
    QCOMPARE(l.ui.texts(QStringLiteral("error")), QStringList{});
    QCOMPARE(l.ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Архив создан \r") + native(fbk)});
    QVERIFY(QFileInfo(fbk).size() > 0);
    // Running gbak must leave the process's current folder as it was.
    QCOMPARE(QDir::currentPath(), l.wd.path());

    l.ui.clear();
    const QString restored = l.wd.file(QStringLiteral("DB/_DB_ARCH.FDB"));
    // The database field still holds "\DB" here, yet the message expected below names the full
    // path of the file it stands for.
    l.ui.expectQuestion(QStringLiteral("Восстановить архив информационной базы"), true);
    l.ui.answerFileDialog(fbk);
    press(l.w, "restore");
    QVERIFY(l.ui.scriptDone());
    QCOMPARE(l.ui.texts(QStringLiteral("error")), QStringList{});
    QCOMPARE(l.ui.texts(QStringLiteral("information")),
             QStringList{QStringLiteral("Архив восстановлен из файла \r") + native(fbk) + QStringLiteral("\rв файл \r")
                         + native(restored) + QStringLiteral("\rПереименуйте восстановленнй файл ") + native(restored)
                         + QStringLiteral("\rВ файл базы данных ") + native(l.wd.dbFile())});
    QCOMPARE(tovarRows(restored), rows);
    // After a success no helper file of the gbak run stays in the folder. After a failure gbak.txt
    // is kept, as the failing cases in the later tests check.
    QVERIFY(!QFile::exists(l.wd.file(QStringLiteral("gbak.txt"))));
    QVERIFY(!QFile::exists(l.wd.file(QStringLiteral("gbak.bat"))));

    // the login goes on afterwards on the database in use
    type(l.w.databaseEdit(), l.wd.dbFile());
    press(l.w, "start");
    QCOMPARE(l.ui.texts(QStringLiteral("error")), QStringList{});
    QVERIFY(login::state().level >= 0);
    QCOMPARE(l.w.result(), int(QDialog::Accepted));
}

// Goes through three outcomes for a backup name already taken: replacement declined, confirmed but
// failed, confirmed and done. Only the last may change the file.
void TestMaintenanceWindows::existingBackupReplacedOnlyWhenConfirmed()
{
    Login l;
    const QString fbk = l.wd.file(QStringLiteral("old.fbk"));
    touch(fbk, "earlier");
    const QString question = QStringLiteral("Файл с архивом ") + native(fbk) + QStringLiteral("\rуже существует, заменить его ?");

    l.ui.expectQuestion(QStringLiteral("Создать архив информационной базы"), true);
    l.ui.answerFileDialog(fbk);
    // Answers are scripted in the order the program asks: make an archive, which file, replace it.
    l.ui.expectQuestion(question, false);
    press(l.w, "archive");
    QVERIFY(l.ui.scriptDone());
    QCOMPARE(l.ui.texts(QStringLiteral("question")).last(), question);
    QCOMPARE(QFileInfo(fbk).size(), 7);

    // confirmed, but gbak fails: the earlier backup is still there
    {
        // The fake writes part of a backup to its output and then fails. The earlier file can
        // survive this only if gbak is not pointed straight at it. The fake is confined to this
        // block, so the real gbak is back for the last case.
        FakeGbak gbak("printf 'half' > \"$OUT\"\necho 'gbak: ERROR:No space left on device'\nexit 1");
        l.ui.clear();
        l.ui.expectQuestion(QStringLiteral("Создать архив информационной базы"), true);
        l.ui.answerFileDialog(fbk);
        l.ui.expectQuestion(question, true);
        press(l.w, "archive");
        QVERIFY(l.ui.scriptDone());
        QCOMPARE(l.ui.texts(QStringLiteral("error")).size(), 1);
        // Only the start is compared. It must give the cause in Russian, derived from gbak's "No
        // space left on device".
        QVERIFY2(l.ui.texts(QStringLiteral("error"))[0].startsWith(
                     QStringLiteral("Ошибка создания архива \r") + native(fbk) + QStringLiteral("\rНедостаточно места на диске")),
                 qPrintable(l.ui.texts(QStringLiteral("error"))[0]));
        QFile f(fbk);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier"));
        QVERIFY(QFile::exists(l.wd.file(QStringLiteral("gbak.txt"))));
    }

    // confirmed with the real gbak: replaced
    l.ui.clear();
    l.ui.expectQuestion(QStringLiteral("Создать архив информационной базы"), true);
    l.ui.answerFileDialog(fbk);
    l.ui.expectQuestion(question, true);
    press(l.w, "archive");
    QVERIFY(l.ui.scriptDone());
    QCOMPARE(l.ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Архив создан \r") + native(fbk)});
    // The old file held 7 bytes, so a size above 1000 can only come from a new backup.
    QVERIFY(QFileInfo(fbk).size() > 1000);
    QVERIFY(!QFile::exists(l.wd.file(QStringLiteral("gbak.txt"))));
}

// This program holding the file with the embedded engine would lock gbak out
// of it; nobody is logged in yet, so the connection goes first.
void TestMaintenanceWindows::embeddedConnectionMakesWayForGbak()
{
    Login l;
    QVERIFY(openTarget(l.s, l.wd.dbFile(), QStringLiteral("embedded")).ok);
    // If the connection were not embedded there would be nothing to make way for, and the test
    // would pass without proving anything.
    QCOMPARE(l.s.mode(), db::ConnectMode::Embedded);
    const QString fbk = l.wd.file(QStringLiteral("e.fbk"));
    l.ui.expectQuestion(QStringLiteral("Создать архив информационной базы"), true);
    l.ui.answerFileDialog(fbk);
    press(l.w, "archive");
    QVERIFY(l.ui.scriptDone());
    QCOMPARE(l.ui.texts(QStringLiteral("error")), QStringList{});
    QCOMPARE(l.ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Архив создан \r") + native(fbk)});
    QVERIFY(!l.s.isOpen());
    // and "СТАРТ" connects afresh
    press(l.w, "start");
    QCOMPARE(l.ui.texts(QStringLiteral("error")), QStringList{});
    QVERIFY(l.s.isOpen());
}

void TestMaintenanceWindows::failedRestoreSaysWhy()
{
    Login l;
    const QString junk = l.wd.file(QStringLiteral("junk.fbk"));
    // 2000 bytes of "q" make a file that exists and has content but is no backup, so the failure
    // comes from gbak's reading of it.
    touch(junk, QByteArray(2000, 'q'));
    const QString restored = l.wd.file(QStringLiteral("DB/_DB_ARCH.FDB"));
    touch(restored, "an earlier restore");
    l.ui.expectQuestion(QStringLiteral("Восстановить архив информационной базы"), true);
    l.ui.answerFileDialog(junk);
    press(l.w, "restore");
    QVERIFY(l.ui.scriptDone());
    QCOMPARE(l.ui.texts(QStringLiteral("error")).size(), 1);
    const QString e = l.ui.texts(QStringLiteral("error"))[0];
    QVERIFY2(e.startsWith(QStringLiteral("Ошибка восстановления архива \r") + native(junk)
                          + QStringLiteral("\rФайл не является архивом базы данных")),
             qPrintable(e));
    QVERIFY(!QFile::exists(restored)); // a restore starts from an empty target
    QVERIFY(QFile::exists(l.wd.file(QStringLiteral("gbak.txt"))));
    // The failed restore wrote to its own target and left the database in use alone.
    QVERIFY(QFileInfo(l.wd.dbFile()).size() > 1000);

    // the restored file is the one in the login window: refused, left alone
    l.ui.clear();
    // The restore target is now the very file named in the login window. As a restore clears its
    // target first, the refusal has to come before that step; the 6 bytes still there at the end
    // show that it did.
    touch(restored, "in use");
    type(l.w.databaseEdit(), restored);
    l.ui.expectQuestion(QStringLiteral("Восстановить архив информационной базы"), true);
    l.ui.answerFileDialog(junk);
    press(l.w, "restore");
    QVERIFY(l.ui.scriptDone());
    QCOMPARE(l.ui.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(l.ui.texts(QStringLiteral("error"))[0].contains(QStringLiteral("является текущей базой данных")));
    QCOMPARE(QFileInfo(restored).size(), 6);
}

// Answering No still tidies the update folder. Files, links and empty folders directly inside it
// go, and so does the downloaded archive. A folder with content stays, and so does "with.dot",
// although it is empty.
void TestMaintenanceWindows::updateAnsweredNoClearsTheFolder()
{
    Login l;
    const QString folder = maintenance::UpdateFolderPath(l.wd.path());
    QDir(folder).mkpath(QStringLiteral("empty"));
    QDir(folder).mkpath(QStringLiteral("full"));
    QDir(folder).mkpath(QStringLiteral("with.dot"));
    touch(QDir(folder).filePath(QStringLiteral("a.txt")));
    touch(QDir(folder).filePath(QStringLiteral("full/b.txt")));
    // A link to the live database shows whether the clearing removes the link itself or follows
    // it.
    QFile::link(l.wd.dbFile(), QDir(folder).filePath(QStringLiteral("link")));
    touch(maintenance::UpdateArchivePath(l.wd.path()));

    l.ui.expectQuestion(QStringLiteral("Проверить актуальность версии программы ?\rДолжно быть подключение к интернету\r"
                                       "Основная программа будет закрыта и будет вызван модуль обновления"),
                        false);
    press(l.w, "update");
    // Hidden and System are included so that leftovers a plain listing would omit, such as
    // dangling links, are seen too.
    QVERIFY(l.ui.scriptDone());
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("full"), QStringLiteral("with.dot")}));
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("full/b.txt"))));
    QVERIFY(QFileInfo(l.wd.dbFile()).size() > 1000); // the link went, not what it pointed to
    QVERIFY(!QFile::exists(maintenance::UpdateArchivePath(l.wd.path())));
    // The version file is written only on the way to the updater, so after No there must be none.
    QVERIFY(!QFile::exists(maintenance::VersionFilePath(l.wd.path())));
    QVERIFY(l.ui.started.isEmpty());
    QVERIFY(l.w.isVisible());

    // a folder that is not there is made
    QDir(folder).removeRecursively();
    // The beginning of the question is enough for the script to match; the full wording is checked
    // above.
    l.ui.expectQuestion(QStringLiteral("Проверить актуальность версии программы ?"), false);
    press(l.w, "update");
    QVERIFY(QFileInfo(folder).isDir());
}

// On Yes the program writes its version, starts the updater with the working folder as the only
// argument, and closes without a login.
void TestMaintenanceWindows::updateHandsOverAndEnds()
{
    Login l;
    const QString updater = QDir(l.updaterDir.path()).filePath(maintenance::UpdaterFileName());
    touch(updater);
    // Longer than what will replace it: the exact comparison below fails if anything of the old
    // two lines remains.
    touch(maintenance::VersionFilePath(l.wd.path()), "22.01\r\nold\r\n");
    login::state().level = 3; // whatever it was, the program ends without a login
    l.ui.expectQuestion(QStringLiteral("Проверить актуальность версии программы ?"), true);
    press(l.w, "update");
    QVERIFY(l.ui.scriptDone());
    QFile v(maintenance::VersionFilePath(l.wd.path()));
    QVERIFY(v.open(QIODevice::ReadOnly));
    QCOMPARE(v.readAll(), QByteArray("23.02\r\n"));
    QCOMPARE(l.ui.started.size(), 1);
    QCOMPARE(l.ui.started[0].program, updater);
    QCOMPARE(l.ui.started[0].args, QStringList{native(l.wd.path())});
    // The program is about to end, so it must not wait for the updater, and it asks for no
    // administrator rights on its behalf.
    QVERIFY(!l.ui.started[0].options.wait);
    QVERIFY(!l.ui.started[0].options.asAdmin);
    QCOMPARE(login::state().level, -1);
    QVERIFY(!l.w.isVisible());
    QCOMPARE(l.w.result(), int(QDialog::Rejected));
    QCOMPARE(l.ui.messages.size(), 1); // the question alone

    // an updater that cannot be started: said, and the window stays
    Login again;
    touch(QDir(again.updaterDir.path()).filePath(maintenance::UpdaterFileName()));
    // Makes the scripted start report a failure. The updater file exists this time, so this is a
    // different case from a missing updater.
    again.ui.startResult = -1;
    again.ui.expectQuestion(QStringLiteral("Проверить актуальность версии программы ?"), true);
    press(again.w, "update");
    QCOMPARE(again.ui.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(again.w.isVisible());
}

void TestMaintenanceWindows::updaterMissingKeepsTheWindow()
{
    Login l;
    l.ui.expectQuestion(QStringLiteral("Проверить актуальность версии программы ?"), true);
    press(l.w, "update");
    QVERIFY(l.ui.scriptDone());
    QCOMPARE(l.ui.texts(QStringLiteral("information")),
             QStringList{QStringLiteral("Не найден модуль обновления\r")
                         + native(QDir(l.updaterDir.path()).filePath(maintenance::UpdaterFileName()))});
    QVERIFY(l.ui.started.isEmpty());
    QVERIFY(l.w.isVisible());
    // The version file is there even though no updater was found.
    QVERIFY(QFile::exists(maintenance::VersionFilePath(l.wd.path())));
}

// Drives the updater's window directly, without a login window: the version it shows, the upgrade
// command, and each way the upgrade can end or not begin.
void TestMaintenanceWindows::updaterWindow()
{
    QTemporaryDir work;
    QVERIFY(maintenance::WriteVersionFile(work.path(), QStringLiteral("23.02")));
    QCOMPARE(maintenance::ReadVersionFile(work.path()), QStringLiteral("23.02"));
    ScriptedPlatform ui;
    maintenance::netupd w(work.path());
    w.show();
    QVERIFY2(w.text().contains(QStringLiteral("Установлена версия программы 23.02.")), qPrintable(w.text()));
    QVERIFY(w.text().contains(QStringLiteral("менеджером пакетов")));

    // A fixed path makes the test independent of the package manager on the machine. The question
    // shows the bare name apt-get, while the program is started by its full path.
    w.setPackageManager(QStringLiteral("/usr/bin/apt-get"));
    ui.expectQuestion(QStringLiteral("apt-get install --only-upgrade -y tsk-fb ?"), true);
    press(w, "upgrade");
    QVERIFY(ui.scriptDone());
    QCOMPARE(ui.started.size(), 1);
    QCOMPARE(ui.started[0].program, QStringLiteral("/usr/bin/apt-get"));
    QCOMPARE(ui.started[0].args, (QStringList{"install", "--only-upgrade", "-y", "tsk-fb"}));
    QVERIFY(ui.started[0].options.asAdmin);
    // Unlike the hand-over to the updater, this start is waited for, because its exit code decides
    // which result text is shown.
    QVERIFY(ui.started[0].options.wait);
    QCOMPARE(ui.texts(QStringLiteral("information")), QStringList{maintenance::UpgradeResultText(0)});

    // the administrator's consent refused
    ui.clear();
    ui.startResult = 126;
    ui.expectQuestion(QStringLiteral("apt-get"), true);
    press(w, "upgrade");
    QCOMPARE(ui.texts(QStringLiteral("error")), QStringList{maintenance::UpgradeResultText(126)});
    QVERIFY(maintenance::UpgradeResultText(126).contains(QStringLiteral("Права администратора не получены")));

    // answered No: nothing runs
    ui.clear();
    ui.expectQuestion(QStringLiteral("apt-get"), false);
    press(w, "upgrade");
    QVERIFY(ui.started.isEmpty());

    // no package manager: said, nothing runs
    ui.clear();
    w.setPackageManager(QString());
    // No question is scripted: without a package manager the window must not ask for confirmation.
    press(w, "upgrade");
    QVERIFY(ui.started.isEmpty());
    QCOMPARE(ui.texts(QStringLiteral("information")).size(), 1);

    // no version file: the window still says how to update
    QTemporaryDir empty;
    maintenance::netupd unknown(empty.path());
    QVERIFY(unknown.text().contains(QStringLiteral("не известна")));
}

// The .moc include below has to stay: the Q_OBJECT class is declared in this .cpp, so its
// generated code must be compiled here.
QTEST_MAIN(TestMaintenanceWindows)
#include "test_maintenance_windows.moc"
