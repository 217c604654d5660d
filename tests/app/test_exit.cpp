// The program ends with status 0 on every path: after a login and "Выход",
// and with the login cancelled. Installed (the program in bin, what it ships
// with in share/tsk_fb), it logs a new user in on a copy of the shipped
// database in the user's own data folder.

#include "tests/support/dbfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace testing;

class TestExit : public QObject {
    Q_OBJECT
private slots:
    void endsCleanly_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("after a login, by Выход") << "exit";
        QTest::newRow("login cancelled") << "cancel";
    }
    void endsCleanly()
    {
        QFETCH(QString, how);
        WorkDir wd;
        QVERIFY(wd.ok());
        QProcess p;
        p.setWorkingDirectory(wd.path());
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(EXIT_PROBE), {wd.dbFile(), how});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        if (how == QLatin1String("exit")) {
            // the login was recorded and its end too
            db::Session s(QStringLiteral("check"));
            QVERIFY(openTarget(s, wd.dbFile(), QStringLiteral("embedded")).ok);
            QCOMPARE(s.scalar(QStringLiteral("select count(*) from obuser where timeend is not null")).toInt(), 1);
        }
    }

    void installedWorksInTheUsersFolder()
    {
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        const QDir root(tree.path());
        QVERIFY(root.mkpath(QStringLiteral("usr/bin")) && root.mkpath(QStringLiteral("usr/share/tsk_fb/DB"))
                && root.mkpath(QStringLiteral("usr/share/tsk_fb/FORM_EXCEL")) && root.mkpath(QStringLiteral("home"))
                && root.mkpath(QStringLiteral("elsewhere")));
        const QString program = root.filePath(QStringLiteral("usr/bin/tsk_fb"));
        QVERIFY(QFile::copy(QStringLiteral(EXIT_PROBE), program));
        const QString shipped = root.filePath(QStringLiteral("usr/share/tsk_fb/DB/DB1.FDB"));
        QVERIFY(QFile::copy(builtDatabase(), shipped));
        QVERIFY(QFile::setPermissions(shipped, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray shippedHash = hash(shipped);

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(root.filePath(QStringLiteral("elsewhere")));
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program, {QStringLiteral("\\DB"), QStringLiteral("exit")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);

        const QDir work(root.filePath(QStringLiteral("home/.local/share/tsk_fb")));
        for (const char* f : {"DB/DB1.FDB", "ipserver.txt", "start.txt", "tsk_fb.ini", "TMP_XLS"})
            QVERIFY2(work.exists(QString::fromLatin1(f)), f);
        // ipserver.txt keeps the marker, which stands for the user's own copy
        {
            QFile ip(work.filePath(QStringLiteral("ipserver.txt")));
            QVERIFY(ip.open(QIODevice::ReadOnly));
            QCOMPARE(ip.readAll(), QByteArray("127.0.0.1\r\n\\DB\r\n"));
        }
        // nothing is written where the program was started from
        QCOMPARE(QDir(root.filePath(QStringLiteral("elsewhere"))).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList());
        {
            db::Session s(QStringLiteral("check"));
            QVERIFY(openTarget(s, work.filePath(QStringLiteral("DB/DB1.FDB")), QStringLiteral("embedded")).ok);
            QCOMPARE(s.scalar(QStringLiteral("select count(*) from obuser where timeend is not null")).toInt(), 1);
        }
        // the shipped database stays as shipped
        QCOMPARE(hash(shipped), shippedHash);
    }

private:
    static QByteArray hash(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
};

QTEST_GUILESS_MAIN(TestExit)
#include "test_exit.moc"
