// Files of the working folder, passwords and the user check.

#include "core/db/session.h"
#include "core/login/login.h"
#include "core/login/settings.h"
#include "tests/support/dbfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace testing;

// Checks the login functions without any widget: the start counter, the connection and settings
// files, password hashes, the user check and the login record. The file tests each work in a
// QTemporaryDir of their own, so they share nothing. The database tests open a session on a
// WorkDir and run once per row of addTargetRows, passing the row's target to openTarget. What they
// change through exec stays uncommitted and is rolled back at the end.
class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void startCounter_data();
    void startCounter();
    void connectionFile();
    void connectionFileMissingOrGarbled();
    void installSettingsAreOwnerOnly();
    void dbMarker();
    void passwordsAreHashed();
    // Qt Test pairs this slot with userCheck by the _data suffix. The rows must supply a QString
    // column named target, because the test fetches it.
    void userCheck_data() { addTargetRows(); }
    void userCheck();
    void loginRecord_data() { addTargetRows(); }
    void loginRecord();
    void orgDefaults_data() { addTargetRows(); }
    void orgDefaults();
    void tmpXlsIsEmptiedAtStart();
};

void TestLogin::startCounter_data()
{
    // Column names and types must match the QFETCH calls in startCounter, or the test aborts at
    // run time.
    QTest::addColumn<QByteArray>("content"); // "<none>" for a missing file
    QTest::addColumn<int>("counter");
    QTest::addColumn<QByteArray>("after");
    // A missing file counts as no start so far: the call returns 1 and creates the file.
    QTest::newRow("first start") << QByteArray("<none>") << 1 << QByteArray("1");
    QTest::newRow("third") << QByteArray("2") << 3 << QByteArray("3");
    // Blanks and the line end around the number are ignored on reading, and the file is rewritten
    // as bare digits: "  7 \r\n" gives 8 and leaves "8".
    QTest::newRow("padded") << QByteArray("  7 \r\n") << 8 << QByteArray("8");
    // Text that is not a number returns 0, which no good file in these rows gives, and the file
    // keeps its bytes.
    QTest::newRow("garbled") << QByteArray("abc") << 0 << QByteArray("abc");
    QTest::newRow("empty") << QByteArray("") << 0 << QByteArray("");
    // 99999999999999 does not fit a 32-bit int (at most 2147483647), so it is handled like garbled
    // text instead of wrapping round.
    QTest::newRow("huge") << QByteArray("99999999999999") << 0 << QByteArray("99999999999999");
}

void TestLogin::startCounter()
{
    QFETCH(QByteArray, content);
    QFETCH(int, counter);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("start.txt"));
    // The inner QFile closes at the end of this block, so the content is on disk before
    // NextStartCounter reads it.
    if (content != "<none>") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QCOMPARE(login::NextStartCounter(dir.path()), counter);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), after);
}

void TestLogin::connectionFile()
{
    QTemporaryDir dir;
    // Both values are trimmed before writing. The server comes first, then the database, each
    // ended by CR LF.
    login::WriteIpServer(dir.path(), QStringLiteral(" 127.0.0.1 "), QStringLiteral(" \\DB "));
    QFile f(QDir(dir.path()).filePath(QStringLiteral("ipserver.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("127.0.0.1\r\n\\DB\r\n"));
    const login::ConnectionFile c = login::ReadIpServer(dir.path());
    QVERIFY(c.exists);
    QCOMPARE(c.server, QStringLiteral("127.0.0.1"));
    QCOMPARE(c.database, QStringLiteral("\\DB"));
    // Cyrillic paths come back as written
    login::WriteIpServer(dir.path(), QStringLiteral("srv"), QStringLiteral("/data/Склад/DB1.FDB"));
    QCOMPARE(login::ReadIpServer(dir.path()).database, QStringLiteral("/data/Склад/DB1.FDB"));
}

void TestLogin::connectionFileMissingOrGarbled()
{
    QTemporaryDir dir;
    // A missing file is reported by exists being false; the next case shows that an unreadable
    // content still counts as existing.
    QVERIFY(!login::ReadIpServer(dir.path()).exists);
    QFile f(QDir(dir.path()).filePath(QStringLiteral("ipserver.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The length 10 is given because of the zero byte: without it the array would end after the
    // first two bytes. Together with the filler the file has 10010 bytes and no line break, so a
    // reader without a limit would return far more than 4096 characters.
    f.write(QByteArray("\xff\xfe\x00garbage", 10) + QByteArray(10000, 'z')); // binary, one endless line
    f.close();
    const login::ConnectionFile c = login::ReadIpServer(dir.path());
    QVERIFY(c.exists);
    QVERIFY(c.server.size() <= 4096);
    // a Windows-1251 file of an older installation reads as Cyrillic
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One byte per Cyrillic letter. 0xd1 followed by 0xea is not valid UTF-8, so the reader cannot
    // take this file for one that WriteIpServer wrote.
    f.write("127.0.0.1\r\nC:\\\xd1\xea\xeb\xe0\xe4\\DB1.FDB\r\n"); // "Склад" in Windows-1251
    f.close();
    QCOMPARE(login::ReadIpServer(dir.path()).database, QStringLiteral("C:\\Склад\\DB1.FDB"));
}

void TestLogin::installSettingsAreOwnerOnly()
{
    QTemporaryDir dir;
    // Reading in an empty folder returns the defaults and also creates the file, whose existence
    // and rights are checked next.
    const login::InstallSettings s = login::ReadInstallSettings(dir.path());
    QCOMPARE(s.error, QString());
    QCOMPARE(s.serverPassword, QStringLiteral("masterkey"));
    QCOMPARE(s.lockTimeoutSec, 10);
    // no developer login unless the installation names one
    QVERIFY(!s.hasDeveloperLogin());
    const QString path = login::InstallSettingsPath(dir.path());
    QVERIFY(QFile::exists(path));
    // Only the group and other bits are masked out and compared with none; the owner's own rights
    // are not judged here.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
        | QFileDevice::WriteOther;
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    // the installation changes them; the program reads what is there, and tightens a file others could read
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[server]\npassword=s3cret\n[developer]\nlogin=dev\npassword=devpw\n[database]\nlock_timeout=3\n");
    f.close();
    // Truncating keeps the rights the file already had, so the wider ones are added by hand. The
    // next ReadInstallSettings has to remove them again.
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther | QFileDevice::ReadGroup));
    const login::InstallSettings t = login::ReadInstallSettings(dir.path());
    QCOMPARE(t.serverPassword, QStringLiteral("s3cret"));
    QVERIFY(t.hasDeveloperLogin());
    QCOMPARE(t.developerLogin, QStringLiteral("dev"));
    QCOMPARE(t.developerPassword, QStringLiteral("devpw"));
    QCOMPARE(t.lockTimeoutSec, 3);
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    // a login without its password is no developer login
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[developer]\nlogin=dev\n");
    f.close();
    QVERIFY(!login::ReadInstallSettings(dir.path()).hasDeveloperLogin());
    // a file that is there but cannot be read is said, not replaced by defaults
    QTemporaryDir other;
    // A folder with the name of the file exists but cannot be opened for reading as a file. Unlike
    // withdrawn read rights, this also holds when the tests run as root.
    QVERIFY(QDir(other.path()).mkdir(QStringLiteral("tsk_fb.ini")));
    const login::InstallSettings u = login::ReadInstallSettings(other.path());
    QVERIFY(u.error.contains(QStringLiteral("tsk_fb.ini")));
}

void TestLogin::dbMarker()
{
    // The marker is one backslash and DB. It must be the whole text once blanks are trimmed, so a
    // longer path starting with it does not count.
    QVERIFY(login::IsDbMarker(QStringLiteral("\\DB")));
    QVERIFY(login::IsDbMarker(QStringLiteral(" \\DB ")));
    QVERIFY(!login::IsDbMarker(QStringLiteral("\\DB\\DB1.FDB")));
    QVERIFY(!login::IsDbMarker(QStringLiteral("db")));
    QCOMPARE(login::ExpandDbMarker(QStringLiteral("\\DB"), QStringLiteral("/opt/shop")),
             QStringLiteral("/opt/shop/DB/DB1.FDB"));
    // Text that is not the marker comes back as it is, only trimmed; the program folder is not put
    // in front.
    QCOMPARE(login::ExpandDbMarker(QStringLiteral(" /x/y.fdb "), QStringLiteral("/opt/shop")),
             QStringLiteral("/x/y.fdb"));
}

void TestLogin::passwordsAreHashed()
{
    const QString h = login::HashPassword(QStringLiteral("Пароль-1"));
    QVERIFY(h.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(!h.contains(QStringLiteral("Пароль")));
    QVERIFY(h.size() <= 128);
    // Since equal passwords give different hashes, a stored hash can only be checked through
    // VerifyPassword, not by hashing again and comparing strings.
    QVERIFY(h != login::HashPassword(QStringLiteral("Пароль-1"))); // salted
    QVERIFY(login::VerifyPassword(h, QStringLiteral("Пароль-1")));
    QVERIFY(login::VerifyPassword(h, QStringLiteral(" Пароль-1 "))); // typed text is trimmed
    QVERIFY(!login::VerifyPassword(h, QStringLiteral("пароль-1")));
    QVERIFY(!login::VerifyPassword(h, QString()));
    // empty stored = no password: only an empty field matches
    QCOMPARE(login::HashPassword(QString()), QString());
    QVERIFY(login::VerifyPassword(QString(), QString()));
    QVERIFY(!login::VerifyPassword(QString(), QStringLiteral("x")));
    // a stored value that is not a hash never matches
    QVERIFY(!login::VerifyPassword(QStringLiteral("plaintext"), QStringLiteral("plaintext")));
}

void TestLogin::userCheck()
{
    QFETCH(QString, target);
    WorkDir wd;
    QVERIFY(wd.ok());
    // Declared after wd, so it is destroyed first and the session is gone before the working
    // folder is.
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);

    // The supplied database already holds user1 with id 1 and no password, so an empty password
    // matches and "x" does not.
    login::UserMatch m = login::CheckUser(s, QStringLiteral("user1"), QString());
    QCOMPARE(m.matches, 1);
    QCOMPARE(m.userId, 1.0);
    QCOMPARE(login::CheckUser(s, QStringLiteral("user1"), QStringLiteral("x")).matches, 0);
    QCOMPARE(login::CheckUser(s, QStringLiteral("USER1"), QString()).matches, 0);
    // The quotes must be compared as plain text. Joined into the statement, '1'='1' would hold for
    // each row and give a match.
    QCOMPARE(login::CheckUser(s, QStringLiteral("' or '1'='1"), QStringLiteral("' or '1'='1")).matches, 0);

    const QString hash = login::HashPassword(QStringLiteral("pw"));
    // This row and the second one below stay in the open transaction. CheckUser sees them because
    // it works on the same session.
    s.exec(QStringLiteral("insert into userp (id, login, passw, fam, im, ot, uroven) values (?, ?, ?, ?, ?, ?, ?)"),
           {3001.0, QStringLiteral("kassa"), hash, QStringLiteral("Петрова"), QStringLiteral("Анна"),
            QStringLiteral("Ивановна"), 2.7});
    m = login::CheckUser(s, QStringLiteral(" kassa "), QStringLiteral("pw"));
    QCOMPARE(m.matches, 1);
    QCOMPARE(m.level, 2); // 2.7 is taken as 2
    QCOMPARE(m.fam, QStringLiteral("Петрова"));
    QCOMPARE(m.ot, QStringLiteral("Ивановна"));
    // two rows with the same login and password: neither logs in
    s.exec(QStringLiteral("insert into userp (id, login, passw, uroven) values (?, ?, ?, ?)"),
           {3002.0, QStringLiteral("kassa"), login::HashPassword(QStringLiteral("pw")), 1});
    QCOMPARE(login::CheckUser(s, QStringLiteral("kassa"), QStringLiteral("pw")).matches, 2);
    s.Rollback();

    QCOMPARE(login::LevelName(0), QStringLiteral("РАЗРАБОТЧИК"));
    QCOMPARE(login::LevelName(3), QStringLiteral("Кадровый работник"));
    // A level without a name gives an empty string, just past the named ones as well as far beyond
    // them.
    QCOMPARE(login::LevelName(4), QString());
    QCOMPARE(login::LevelName(17), QString());
}

void TestLogin::loginRecord()
{
    QFETCH(QString, target);
    WorkDir wd;
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);
    const double id = s.GenId(QStringLiteral("obuser"));
    login::RecordLoginStart(s, id, 1);
    db::Query q = s.exec(QStringLiteral("select iduser, timestart, timeend, datstart from obuser where id = ?"), {id});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 1.0);
    QVERIFY(q.value(1).toDateTime().isValid());
    // The end time stays null while the login lasts; RecordLoginEnd later fills it in the row with
    // the same id.
    QVERIFY(q.value(2).isNull());
    QVERIFY(q.value(3).toDateTime().isValid());
    s.PCommit();
    login::RecordLoginEnd(s, id);
    QVERIFY(s.scalar(QStringLiteral("select timeend from obuser where id = ?"), {id}).toDateTime().isValid());
    s.close();
    login::RecordLoginEnd(s, id); // without a connection: ignored, no crash
}

void TestLogin::orgDefaults()
{
    QFETCH(QString, target);
    WorkDir wd;
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);
    login::OrgDefaults d = login::ReadOrgDefaults(s);
    QVERIFY(d.openGroupsAll);
    QCOMPARE(d.receiptPayKind, 1947.0);
    QCOMPARE(d.salePayKind, 1946.0);
    // a kind that does not exist gives no default
    s.exec(QStringLiteral("update config2 set oplata1 = 99999, opengruppa = 0"));
    d = login::ReadOrgDefaults(s);
    QCOMPARE(d.receiptPayKind, 0.0);
    QCOMPARE(d.salePayKind, 1946.0);
    QVERIFY(!d.openGroupsAll);
    s.Rollback();
}

void TestLogin::tmpXlsIsEmptiedAtStart()
{
    QTemporaryDir dir;
    QDir d(dir.path());
    login::PrepareTmpXls(dir.path());
    QVERIFY(d.exists(QStringLiteral("TMP_XLS")));
    QVERIFY(d.mkpath(QStringLiteral("TMP_XLS/keep")));
    // One plain file, one hidden file and one in a subfolder: the first two must go, the third
    // must stay, so emptying covers hidden files but does not descend.
    for (const QString f : {"TMP_XLS/a.xlsx", "TMP_XLS/.hidden", "TMP_XLS/keep/b.xlsx"}) {
        QFile file(d.filePath(f));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    login::PrepareTmpXls(dir.path());
    QVERIFY(!d.exists(QStringLiteral("TMP_XLS/a.xlsx")));
    QVERIFY(!d.exists(QStringLiteral("TMP_XLS/.hidden")));
    QVERIFY(d.exists(QStringLiteral("TMP_XLS/keep/b.xlsx")));
}

QTEST_GUILESS_MAIN(TestLogin)
#include "test_login.moc"
