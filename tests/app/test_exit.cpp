// The program ends with status 0 on every path: after a login and "Выход",
// and with the login cancelled.

#include "tests/support/dbfixture.h"

#include <QProcess>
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
};

QTEST_GUILESS_MAIN(TestExit)
#include "test_exit.moc"
