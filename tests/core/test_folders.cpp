// Where the program works and what it reads: a complete working folder beside
// the program (build/dist), an installation (bin + share/tsk_fb) with each
// user's folder in the user's data folder, and the manual that "Инструкция"
// opens from the login window and the main window.

#include "core/login/login.h"
#include "core/ui/passw.h"
#include "core/ui/tskfb.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace testing;

namespace {
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Restores the shipped-files folder the program was left with.
struct ShippedGuard {
    ~ShippedGuard() { login::SetShippedDir({}); }
};
} // namespace

class TestFolders : public QObject {
    Q_OBJECT
private slots:
    void chosenByWhatLiesBesideTheProgram_data();
    void chosenByWhatLiesBesideTheProgram();
    void userFolderGetsTheShippedDatabaseOnce();
    void userFolderWithoutAShippedDatabaseSaysSo();
    void manualOpensFromBothWindows_data();
    void manualOpensFromBothWindows();
    void missingManualIsSaid();
};

void TestFolders::chosenByWhatLiesBesideTheProgram_data()
{
    QTest::addColumn<QStringList>("files");  // made under the tree's root
    QTest::addColumn<QString>("program");    // the program's folder in the tree
    QTest::addColumn<bool>("installed");
    QTest::newRow("complete working folder") << QStringList{"dist/DB/DB1.FDB", "dist/FORM_EXCEL/a.xlsx"} << "dist"
                                             << false;
    QTest::newRow("installation") << QStringList{"usr/share/tsk_fb/DB/DB1.FDB", "usr/share/tsk_fb/FORM_EXCEL/a.xlsx",
                                                 "usr/bin/.keep"}
                                  << "usr/bin" << true;
    // a working folder beside the program wins over a share folder next to it
    QTest::newRow("working folder beside an installation")
        << QStringList{"usr/bin/DB/DB1.FDB", "usr/bin/FORM_EXCEL/a.xlsx", "usr/share/tsk_fb/DB/DB1.FDB"} << "usr/bin"
        << false;
    QTest::newRow("share folder without a database") << QStringList{"usr/share/tsk_fb/FORM_EXCEL/a.xlsx", "usr/bin/.keep"}
                                                     << "usr/bin" << false;
    QTest::newRow("nothing beside the program") << QStringList{"build/tests/.keep"} << "build/tests" << false;
}

void TestFolders::chosenByWhatLiesBesideTheProgram()
{
    QFETCH(QStringList, files);
    QFETCH(QString, program);
    QFETCH(bool, installed);
    QTemporaryDir tree;
    for (const QString& f : files) QVERIFY(writeFile(QDir(tree.path()).filePath(f), "x"));
    const QString current = QDir(tree.path()).filePath(QStringLiteral("cwd"));
    const QString data = QDir(tree.path()).filePath(QStringLiteral("home/.local/share/tsk_fb"));
    const login::Folders f = login::ChooseFolders(QDir(tree.path()).filePath(program), current, data);
    QCOMPARE(f.installed, installed);
    if (installed) {
        QCOMPARE(f.work, data);
        QCOMPARE(f.shipped, QDir(tree.path()).filePath(QStringLiteral("usr/share/tsk_fb")));
    } else {
        QCOMPARE(f.work, current);
        QCOMPARE(f.shipped, current);
    }
}

void TestFolders::userFolderGetsTheShippedDatabaseOnce()
{
    QTemporaryDir tree;
    QVERIFY(writeFile(tree.filePath(QStringLiteral("usr/share/tsk_fb/DB/DB1.FDB")), "shipped"));
    QVERIFY(QFile::setPermissions(tree.filePath(QStringLiteral("usr/share/tsk_fb/DB/DB1.FDB")),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QDir().mkpath(tree.filePath(QStringLiteral("usr/bin"))));
    const login::Folders f =
        login::ChooseFolders(tree.filePath(QStringLiteral("usr/bin")), tree.path(), tree.filePath(QStringLiteral("data/tsk_fb")));
    QVERIFY(f.installed);

    QCOMPARE(login::PrepareUserFolder(f), QString());
    const QString mine = tree.filePath(QStringLiteral("data/tsk_fb/DB/DB1.FDB"));
    QCOMPARE(readFile(mine), QByteArray("shipped"));
    // the user's copy is the user's to write, and nobody else's to read
    QCOMPARE(QFile::permissions(mine) & (QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup), QFile::WriteOwner);
    QCOMPARE(QDir(tree.filePath(QStringLiteral("data/tsk_fb/DB"))).entryList(QDir::Files), QStringList{"DB1.FDB"});

    // the next start keeps what the user has written
    QVERIFY(writeFile(mine, "the user's work"));
    QCOMPARE(login::PrepareUserFolder(f), QString());
    QCOMPARE(readFile(mine), QByteArray("the user's work"));
}

void TestFolders::userFolderWithoutAShippedDatabaseSaysSo()
{
    QTemporaryDir tree;
    QVERIFY(writeFile(tree.filePath(QStringLiteral("usr/share/tsk_fb/DB/DB1.FDB")), "shipped"));
    QVERIFY(QDir().mkpath(tree.filePath(QStringLiteral("usr/bin"))));
    const login::Folders f =
        login::ChooseFolders(tree.filePath(QStringLiteral("usr/bin")), tree.path(), tree.filePath(QStringLiteral("data/tsk_fb")));
    QVERIFY(f.installed);
    // the shipped file gone between the choice and the copy (a package half removed)
    QVERIFY(QFile::remove(tree.filePath(QStringLiteral("usr/share/tsk_fb/DB/DB1.FDB"))));
    const QString message = login::PrepareUserFolder(f);
    QVERIFY2(message.startsWith(QStringLiteral("Не удалось скопировать базу данных")), qPrintable(message));
    // neither a database nor a piece of one is left to be taken for it
    QCOMPARE(QDir(tree.filePath(QStringLiteral("data/tsk_fb/DB"))).entryList(QDir::Files), QStringList());
}

void TestFolders::manualOpensFromBothWindows_data()
{
    QTest::addColumn<bool>("fromMain");
    QTest::newRow("login window") << false;
    QTest::newRow("main window") << true;
}

void TestFolders::manualOpensFromBothWindows()
{
    QFETCH(bool, fromMain);
    WorkDir wd;
    QVERIFY(wd.ok());
    // the manual lies in the shipped folder, which an installation keeps apart
    // from the working folder
    QTemporaryDir share;
    const ShippedGuard restore;
    login::SetShippedDir(share.path());
    QVERIFY(writeFile(share.filePath(QStringLiteral("instfb.pdf")), "%PDF-1.4"));
    QVERIFY(!QFile::exists(wd.file(QStringLiteral("instfb.pdf"))));

    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    tskfb main(s);
    if (fromMain) {
        auto* a = main.findChild<QAction*>(QStringLiteral("mnuManual"));
        QVERIFY(a);
        QCOMPARE(a->text(), QStringLiteral("Инструкция"));
        QVERIFY(a->isVisible() && a->isEnabled());
        a->trigger();
    } else {
        auto* b = main.loginWindow()->findChild<QPushButton*>(QStringLiteral("manual"));
        QVERIFY(b);
        b->click();
    }
    QCOMPARE(ui.opened, QStringList{share.filePath(QStringLiteral("instfb.pdf"))});
    QCOMPARE(ui.messages.size(), 0);
}

void TestFolders::missingManualIsSaid()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    ScriptedPlatform ui;
    db::Session s(QStringLiteral("t"));
    tskfb main(s);
    main.loginWindow()->findChild<QPushButton*>(QStringLiteral("manual"))->click();
    QVERIFY(ui.opened.isEmpty());
    QCOMPARE(ui.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("Файл инструкции не найден\r")
                         + QDir::toNativeSeparators(wd.file(QStringLiteral("instfb.pdf")))});
}

QTEST_MAIN(TestFolders)
#include "test_folders.moc"
