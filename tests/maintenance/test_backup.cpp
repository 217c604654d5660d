// Backup and restore with gbak: the round trip on the embedded engine and
// through the local server, and every way a run can fail leaving the database
// and an earlier backup as they were, with no half file under the final name.

#include "fake_gbak.h"
#include "maintenance/backup.h"
#include "tests/support/dbfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace testing;
using maintenance::Engine;

namespace {

// Only the exact word "server" selects the server; every other target name runs on the embedded
// engine.
Engine engineOf(const QString& target)
{
    return target == QLatin1String("server") ? Engine::Server : Engine::Embedded;
}

// The work folder given here is the same one the tests pass to GbakLogPath and
// RestoredDatabasePath, so the log and the restored file are looked for under the WorkDir of the
// running test.
maintenance::GbakJob job(const WorkDir& w, Engine engine, const QString& password = serverPassword())
{
    maintenance::GbakJob j;
    j.workDir = w.path();
    j.password = password;
    j.engine = engine;
    return j;
}

// A file that cannot be opened gives an empty array. A SHA-256 result has 32 bytes, even for an
// empty file, so the two cases stay distinct, but two unreadable files compare as equal.
QByteArray digest(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Files in the folder whose names start with `prefix` (the temporary names
// gbak writes to start with a dot and the target's name).
QStringList leftovers(const QString& folder)
{
    // QDir::Hidden is needed because names with a leading dot are hidden on Unix. Without it the
    // list would come back empty and the checks for leftover files would pass whatever gbak left
    // behind.
    return QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
}

// A shop with rows in several tables, a BLOB and a moved generator.
void fill(db::Session& s)
{
    db::Query ins = s.prepare(QStringLiteral("insert into tovar (id, name, name2, kod, cenar, price) values (?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("Чай зелёный №%1").arg(i);
        // Values are bound by position, so these calls must keep the order of the column list in
        // the insert.
        ins.addBindValue(s.GenId(QStringLiteral("deti")));
        ins.addBindValue(name);
        ins.addBindValue(name.toUpper());
        ins.addBindValue(QStringLiteral("K%1").arg(i));
        // The fraction is padded to two digits: i = 7 gives "7.07" and i = 142 gives "142.42".
        ins.addBindValue(QStringLiteral("%1.%2").arg(i).arg(i % 100, 2, 10, QLatin1Char('0')));
        ins.addBindValue(i * 3);
        ins.exec();
    }
    s.exec(QStringLiteral("insert into sklad (id, name, name2) values (?, ?, ?)"),
           {s.GenId(QStringLiteral("deti")), QStringLiteral("Склад у реки"), QStringLiteral("СКЛАД У РЕКИ")});
    QByteArray blob;
    // Since 7 and 256 share no factor, the bytes run through all 256 values, zero included, before
    // repeating. The total of 70000 also exceeds 65535 bytes, the most one BLOB segment can hold.
    for (int i = 0; i < 70000; ++i) blob.append(char(i * 7));
    s.exec(QStringLiteral("insert into filearchiv (id, filename, poletext) values (?, ?, ?)"),
           {s.GenId(QStringLiteral("deti")), QStringLiteral("скан.bin"), blob});
    // gbak reads through its own connection, so rows left uncommitted here would be missing from
    // the archive although this session still sees them.
    s.PCommit();
}

// Every user table's rows in order, and the generators: what a restored copy must hold.
QStringList contents(db::Session& s)
{
    // Builds one flat list of text lines, so two databases can be compared with a single QCOMPARE.
    // Every query is ordered, because the engine promises no order of its own and equal databases
    // could otherwise give different lists.
    QStringList out;
    QStringList tables;
    // Views are left out by the test on rdb$view_blr. A null system flag counts as a user table,
    // and trim removes the blanks that pad names in the system tables.
    db::Query t = s.exec(QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                        "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null order by 1"));
    while (t.next()) tables << t.value(0).toString();
    for (const QString& table : tables) {
        // names from the system table, not from anybody's typing
        db::Query q = s.exec(QStringLiteral("select * from %1 order by 1").arg(table));
        int rows = 0;
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.columnCount(); ++c) {
                const QVariant v = q.value(c);
                // Binary cells become hex because QVariant::toString would decode them as UTF-8,
                // where different invalid bytes can turn into the same replacement character and
                // hide a damaged BLOB.
                cells << (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                               : v.toString());
            }
            out << table + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            ++rows;
        }
        // The count line is written for empty tables too, so a table absent from the restored copy
        // still changes the list.
        out << table + QStringLiteral(" rows ") + QString::number(rows);
    }
    db::Query g = s.exec(QStringLiteral("select trim(rdb$generator_name) from rdb$generators "
                                        "where coalesce(rdb$system_flag, 0) = 0 order by 1"));
    QStringList gens;
    while (g.next()) gens << g.value(0).toString();
    // gen_id with a step of 0 reads the generator without moving it, and rdb$database has a single
    // row, so one value comes back. A generator's name cannot be a bound parameter, hence the text
    // substitution.
    for (const QString& gen : gens)
        out << gen + QLatin1Char('=')
                + s.scalar(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(gen)).toString();
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, which supplies its rows. The tests that touch files each create their own WorkDir, so
// none relies on what another left. FakeGbak changes PATH for the whole process and must go out of
// scope before a later step can find the real gbak.
class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void defaultName_data();
    void defaultName();
    // The rows must provide the `target` column that the test fetches.
    void roundTripHoldsTheSameRows_data() { addTargetRows(); }
    void roundTripHoldsTheSameRows();
    void failedBackupKeepsTheOldOne_data();
    void failedBackupKeepsTheOldOne();
    void badFoldersAreRefusedBeforeGbak();
    void passwordOnlyInTheEnvironment();
    void badBackupsAreNotRestored_data();
    void badBackupsAreNotRestored();
    void failedRestoreLeavesNoDatabase_data();
    void failedRestoreLeavesNoDatabase();
    void databaseInUseIsNeverTheTarget();
    void wrongPasswordOnTheServer();
};

void TestBackup::defaultName_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("name");
    // Day, month, year and then hour, minute and second are written without padding, the last
    // three run together: 09:04:07 becomes 947.
    QTest::newRow("no leading zeros") << QDateTime(QDate(2024, 3, 5), QTime(9, 4, 7)) << "b_5_3_2024_947.fbk";
    QTest::newRow("two digits") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)) << "b_31_12_2023_235958.fbk";
    // Each zero part still gives one digit, so midnight ends in 000 rather than in nothing.
    QTest::newRow("midnight") << QDateTime(QDate(2025, 1, 10), QTime(0, 0, 0)) << "b_10_1_2025_000.fbk";
}

void TestBackup::defaultName()
{
    QFETCH(QDateTime, at);
    QFETCH(QString, name);
    QCOMPARE(maintenance::DefaultBackupName(at), name);
}

void TestBackup::roundTripHoldsTheSameRows()
{
    QFETCH(QString, target);
    // A machine without gbak fails this test instead of skipping it.
    QVERIFY2(!maintenance::GbakProgram().isEmpty(), "gbak (firebird3.0-utils) is needed");
    WorkDir w;
    QVERIFY(w.ok());
    QStringList before;
    {
        // This session lives in its own block and is closed before gbak starts, so the test holds
        // no attachment during the backup.
        db::Session s(QStringLiteral("fill"));
        QVERIFY(openTarget(s, w.dbFile(), target).ok);
        fill(s);
        before = contents(s);
        s.close();
    }
    // Guards against comparing two nearly empty lists: the 300 tovar rows and their count line
    // alone make 301 entries.
    QVERIFY(before.size() > 300);

    const QString fbk = w.file(QStringLiteral("copy.fbk"));
    const maintenance::Outcome b = maintenance::Backup(job(w, engineOf(target)), w.dbFile(), fbk);
    QVERIFY2(b.ok, qPrintable(b.reason));
    // The BLOB alone has 70000 bytes, so a smaller archive would suggest that data was left out.
    QVERIFY(QFileInfo(fbk).size() > 70000);
    // A successful run must remove its log; after a failed one the log has to remain, as
    // failedBackupKeepsTheOldOne checks.
    QVERIFY(!QFile::exists(maintenance::GbakLogPath(w.path())));
    QVERIFY(leftovers(w.path()).isEmpty());

    const QString restored = maintenance::RestoredDatabasePath(w.path());
    // Were a file already here, the comparison below might read that one instead of the restored
    // copy.
    QVERIFY(!QFile::exists(restored));
    // The last argument is the database in use, which Restore compares with the target and refuses
    // to overwrite.
    const maintenance::Outcome r = maintenance::Restore(job(w, engineOf(target)), fbk, restored, w.dbFile());
    QVERIFY2(r.ok, qPrintable(r.reason));
    QVERIFY(leftovers(QFileInfo(restored).absolutePath()).isEmpty());
    QVERIFY(!QFile::exists(maintenance::GbakLogPath(w.path())));

    // One session object serves both checks, first on the restored copy and then on the source, so
    // it is closed before being opened again.
    db::Session check(QStringLiteral("restored"));
    QVERIFY(openTarget(check, restored, target).ok);
    const QStringList after = contents(check);
    check.close();
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after, before);
    // and the database itself holds what it held (gbak reads it only; the
    // file's header pages change with any attachment, so rows are compared)
    QVERIFY(openTarget(check, w.dbFile(), target).ok);
    QCOMPARE(contents(check), before);
    check.close();
}

// gbak's ways of failing after it has begun writing; each must leave the
// earlier backup and the database as they were.
void TestBackup::failedBackupKeepsTheOldOne_data()
{
    // `script` is the shell body handed to FakeGbak, and `reason` is a fragment that must occur in
    // the message Backup returns.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("reason");
    // The telling line comes second, after a general I/O error, so the reason cannot be taken from
    // the first error line alone. These errors go to stderr while the "server stopped midway" row
    // prints to stdout, so both streams have to be examined.
    QTest::newRow("disk full") << QByteArray("printf 'half a backup' > \"$OUT\"\n"
                                             "echo 'gbak:writing data for table TOVAR'\n"
                                             "echo 'gbak: ERROR:I/O error during \"write\" operation for file' >&2\n"
                                             "echo 'gbak: ERROR:    No space left on device' >&2\nexit 1")
                               << "Недостаточно места на диске";
    QTest::newRow("wrong password") << QByteArray("echo 'gbak: ERROR:Your user name and password are not defined. "
                                                  "Ask your database administrator to set up a Firebird login.' >&2\nexit 1")
                                    << "Неверный пароль администратора сервера";
    QTest::newRow("server stopped midway") << QByteArray("printf 'part' > \"$OUT\"\n"
                                                         "echo 'gbak: ERROR:Error reading data from the connection.'\n"
                                                         "echo 'gbak: ERROR:connection shutdown'\nexit 1")
                                           << "Соединение с сервером Firebird потеряно";
    // An ERROR line means failure even when the exit code is 0, and text that matches no known
    // cause is passed on as it stands.
    QTest::newRow("error with exit code 0") << QByteArray("printf 'x' > \"$OUT\"\necho 'gbak: ERROR:something odd'\nexit 0")
                                            << "gbak: ERROR:something odd";
    QTest::newRow("exit code only") << QByteArray("printf 'x' > \"$OUT\"\nexit 3") << "gbak завершился с кодом 3";
    // A clean exit without any output file must also count as a failure.
    QTest::newRow("nothing written") << QByteArray("exit 0") << "gbak не создал файл";
    // $$ is the shell's own process id, so the script ends by a signal and not with an exit code.
    // The expected text is therefore only the word gbak.
    QTest::newRow("killed") << QByteArray("printf 'x' > \"$OUT\"\nkill -9 $$") << "gbak";
}

// Puts a known file under the final name, runs a failing gbak, and requires that file to keep its
// bytes. This holds only if gbak is given a temporary name, since most scripts write to "$OUT"
// before they fail.
void TestBackup::failedBackupKeepsTheOldOne()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    WorkDir w;
    QVERIFY(w.ok());
    const QString fbk = w.file(QStringLiteral("old.fbk"));
    {
        QFile old(fbk);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier backup");
    }
    const QByteArray dbBefore = digest(w.dbFile());
    FakeGbak gbak(script);
    const maintenance::Outcome o = maintenance::Backup(job(w, Engine::Embedded), w.dbFile(), fbk);
    QVERIFY(!o.ok);
    QVERIFY2(o.reason.contains(reason), qPrintable(o.reason));
    QFile old(fbk);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the earlier backup"));
    QVERIFY2(leftovers(w.path()).isEmpty(), qPrintable(leftovers(w.path()).join(", ")));
    QVERIFY(QFile::exists(maintenance::GbakLogPath(w.path()))); // kept for the user to read
    // Comparing whole-file digests works here because the script never attaches to the database;
    // the round trip has to compare rows instead.
    QCOMPARE(digest(w.dbFile()), dbBefore);
}

void TestBackup::badFoldersAreRefusedBeforeGbak()
{
    WorkDir w;
    QVERIFY(w.ok());
    // "$0" is the script's own path, so a call leaves gbak.called beside it. The absence of that
    // file shows that a refusal came before gbak was started.
    FakeGbak gbak("touch \"$0.called\"\nexit 0");
    const QString called = gbak.file(QStringLiteral("gbak.called"));

    maintenance::Outcome o =
        maintenance::Backup(job(w, Engine::Embedded), w.dbFile(), w.file(QStringLiteral("no/such/dir/a.fbk")));
    QVERIFY(!o.ok);
    QVERIFY2(o.reason.startsWith(QStringLiteral("Папка не найдена")), qPrintable(o.reason));

    o = maintenance::Backup(job(w, Engine::Embedded), w.dbFile(), w.dbFile());
    QVERIFY(!o.ok);
    QCOMPARE(o.reason, QStringLiteral("Архив не может заменить саму базу данных"));

    o = maintenance::Backup(job(w, Engine::Embedded), w.file(QStringLiteral("DB/none.fdb")), w.file(QStringLiteral("a.fbk")));
    QVERIFY(!o.ok);
    QVERIFY(o.reason.startsWith(QStringLiteral("Файл с базой данных не обнаружен")));
    QVERIFY(!QFile::exists(called));

    {
        // With an empty folder as the whole PATH, no gbak can be found. This object is nested
        // inside the life of `gbak`, so its destructor puts back the PATH that still leads to the
        // recording script.
        FakeGbak none({}, false);
        o = maintenance::Backup(job(w, Engine::Embedded), w.dbFile(), w.file(QStringLiteral("a.fbk")));
        QVERIFY(!o.ok);
        QCOMPARE(o.reason, QStringLiteral("Программа gbak не найдена (установите пакет firebird3.0-utils)"));
    }
    QVERIFY(!QFile::exists(w.file(QStringLiteral("a.fbk"))));

    // a folder the user may not write to (root may write anywhere)
    QDir(w.path()).mkdir(QStringLiteral("ro"));
    QFile::setPermissions(w.file(QStringLiteral("ro")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permission bits do not bind root, so the folder stays writable for that user and the refusal
    // could not occur.
    if (QFileInfo(w.file(QStringLiteral("ro"))).isWritable())
        qInfo("running as root: the read-only folder case is not tried");
    else {
        o = maintenance::Backup(job(w, Engine::Embedded), w.dbFile(), w.file(QStringLiteral("ro/a.fbk")));
        QVERIFY(!o.ok);
        QVERIFY2(o.reason.startsWith(QStringLiteral("Нет права записи в папку")), qPrintable(o.reason));
        QVERIFY(!QFile::exists(called));
    }
    QFile::setPermissions(w.file(QStringLiteral("ro")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestBackup::passwordOnlyInTheEnvironment()
{
    WorkDir w;
    QVERIFY(w.ok());
    const QString secret = QStringLiteral("s3cret-Пароль");
    // The script saves its arguments and the two ISC variables beside itself, then writes an
    // archive so that the run can succeed. Cyrillic letters in the password also show whether it
    // reaches the environment in the right encoding.
    FakeGbak gbak("echo \"$@\" > \"$0.args\"\nprintf '%s|%s' \"$ISC_USER\" \"$ISC_PASSWORD\" > \"$0.env\"\n"
                  "printf 'backup' > \"$OUT\"\necho 'gbak:closing file, committing, and finishing.'");
    const maintenance::Outcome o = maintenance::Backup(job(w, Engine::Server, secret), w.dbFile(), w.file("p.fbk"));
    QVERIFY2(o.ok, qPrintable(o.reason));
    QFile args(gbak.file(QStringLiteral("gbak.args"))), env(gbak.file(QStringLiteral("gbak.env")));
    QVERIFY(args.open(QIODevice::ReadOnly));
    QVERIFY(env.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(args.readAll()).trimmed();
    QVERIFY2(!line.contains(secret), qPrintable(line));
    // echo joins the arguments with single spaces, so the trailing space shows that the database
    // path ends there and another argument follows. The server is addressed by host and absolute
    // path.
    QVERIFY2(line.startsWith(QStringLiteral("-b -v 127.0.0.1:") + QFileInfo(w.dbFile()).absoluteFilePath() + " "),
             qPrintable(line));
    // printf adds no newline, which allows an exact comparison without trimming.
    QCOMPARE(QString::fromUtf8(env.readAll()), QStringLiteral("SYSDBA|") + secret);
    QVERIFY(QFile::exists(w.file("p.fbk")));
}

void TestBackup::badBackupsAreNotRestored_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a backup") << "junk" << "Файл не является архивом базы данных";
    QTest::newRow("newer version") << "newer" << "Архив создан более новой версией Firebird";
    QTest::newRow("missing") << "missing" << "Файл с архивом не найден";
}

// The "missing" kind matches neither branch below, so no file is ever created for it.
void TestBackup::badBackupsAreNotRestored()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    WorkDir w;
    QVERIFY(w.ok());
    const QString fbk = w.file(QStringLiteral("in.fbk"));
    if (kind == QLatin1String("junk")) {
        QFile f(fbk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'z'));
    } else if (kind == QLatin1String("newer")) {
        // A genuine archive is made first and then only its version byte is raised, so nothing but
        // the version can be the cause of the refusal.
        QVERIFY(maintenance::Backup(job(w, Engine::Embedded), w.dbFile(), fbk).ok);
        QFile f(fbk);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray head = f.read(4);
        // Checks that the fourth byte really is the version before it is overwritten; in a
        // different layout the patch would damage something else and test the wrong thing.
        QCOMPARE(head.at(3), char(10)); // the format version this gbak writes
        // Reading four bytes moved the position to 4, so it has to go back to 3 to replace that
        // same byte.
        f.seek(3);
        f.write(QByteArray(1, char(42)));
    }
    const QString restored = maintenance::RestoredDatabasePath(w.path());
    const maintenance::Outcome o = maintenance::Restore(job(w, Engine::Embedded), fbk, restored, w.dbFile());
    QVERIFY(!o.ok);
    QVERIFY2(o.reason.contains(reason), qPrintable(o.reason));
    QVERIFY(!QFile::exists(restored));
    QVERIFY(leftovers(QFileInfo(restored).absolutePath()).isEmpty());
    // No log is required when the archive is missing; the junk and newer kinds must leave one that
    // explains the failure.
    if (kind != QLatin1String("missing")) QVERIFY(QFile::exists(maintenance::GbakLogPath(w.path())));
}

void TestBackup::failedRestoreLeavesNoDatabase_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("reason");
    QTest::newRow("disk full") << QByteArray("printf 'half' > \"$OUT\"\necho 'gbak: ERROR:No space left on device'\nexit 1")
                               << "Недостаточно места на диске";
    // This script prints gbak's closing words and exits with 0, so neither output nor exit code
    // reveals the problem. Restore has to open the result before accepting it.
    QTest::newRow("says done, writes junk")
        << QByteArray("printf 'not a database at all' > \"$OUT\"\necho 'gbak:finishing, closing, and going home'")
        << "Восстановленная база не открывается";
}

void TestBackup::failedRestoreLeavesNoDatabase()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    WorkDir w;
    QVERIFY(w.ok());
    const QString fbk = w.file(QStringLiteral("in.fbk"));
    // This needs the real gbak, so it must come before FakeGbak takes the first place on PATH.
    QVERIFY(maintenance::Backup(job(w, Engine::Embedded), w.dbFile(), fbk).ok);
    const QString restored = maintenance::RestoredDatabasePath(w.path());
    FakeGbak gbak(script);
    const maintenance::Outcome o = maintenance::Restore(job(w, Engine::Embedded), fbk, restored, w.dbFile());
    QVERIFY(!o.ok);
    QVERIFY2(o.reason.contains(reason), qPrintable(o.reason));
    QVERIFY(!QFile::exists(restored));
    QVERIFY(leftovers(QFileInfo(restored).absolutePath()).isEmpty());
}

void TestBackup::databaseInUseIsNeverTheTarget()
{
    WorkDir w;
    QVERIFY(w.ok());
    const QString fbk = w.file(QStringLiteral("in.fbk"));
    QVERIFY(maintenance::Backup(job(w, Engine::Embedded), w.dbFile(), fbk).ok);
    // the user works on the restored file of an earlier day
    const QString restored = maintenance::RestoredDatabasePath(w.path());
    // Gives the restore target an existing, valid database whose bytes can be checked afterwards.
    QVERIFY(QFile::copy(w.dbFile(), restored));
    const QByteArray before = digest(restored);
    FakeGbak gbak("touch \"$0.called\"\nexit 0");
    // The current database is spelled with a detour through "DB/..", so comparing the two paths as
    // plain text would miss that they name the same file. They must be resolved first.
    const maintenance::Outcome o = maintenance::Restore(job(w, Engine::Embedded), fbk, restored,
                                                        w.file(QStringLiteral("DB/../DB/_DB_ARCH.FDB")));
    QVERIFY(!o.ok);
    QVERIFY2(o.reason.contains(QStringLiteral("является текущей базой данных")), qPrintable(o.reason));
    QCOMPARE(digest(restored), before);
    QVERIFY(!QFile::exists(gbak.file(QStringLiteral("gbak.called"))));
}

void TestBackup::wrongPasswordOnTheServer()
{
    // The refusal has to come from a real server, so without one the test is skipped rather than
    // failed.
    if (!serverRunning()) QSKIP("no Firebird server on 127.0.0.1");
    WorkDir w;
    QVERIFY(w.ok());
    const QString fbk = w.file(QStringLiteral("p.fbk"));
    const maintenance::Outcome o =
        maintenance::Backup(job(w, Engine::Server, QStringLiteral("not-the-password")), w.dbFile(), fbk);
    QVERIFY(!o.ok);
    QVERIFY2(o.reason.startsWith(QStringLiteral("Неверный пароль администратора сервера")), qPrintable(o.reason));
    QVERIFY(!QFile::exists(fbk));
    QVERIFY(leftovers(w.path()).isEmpty());
    QFile log(maintenance::GbakLogPath(w.path()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log outlives a failed run, so a password copied into it would stay on disk in plain
    // text.
    QVERIFY(!log.readAll().contains("not-the-password"));
}

// The guiless main creates a QCoreApplication, so no display is needed. The moc output is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
