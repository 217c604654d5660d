// A backup taken through the server while another workstation goes on saving
// is one consistent picture of the database: every pair of rows saved
// together is in the restored copy whole or not at all, and the generators
// stand above every id it holds.

#include "maintenance/backup.h"
#include "tests/support/dbfixture.h"

#include <QFile>
#include <QSet>
#include <QTest>

using namespace testing;

class TestBackupReliability : public QObject {
    Q_OBJECT
private slots:
    void backupWhileAnotherWorkstationSaves();
};

void TestBackupReliability::backupWhileAnotherWorkstationSaves()
{
    constexpr int kGoods = 10000;
    if (!serverRunning()) QSKIP("no Firebird server on 127.0.0.1");
    WorkDir w;
    QVERIFY(w.ok());
    db::Session shop(QStringLiteral("shop"));
    QVERIFY(openTarget(shop, w.dbFile(), QStringLiteral("server")).ok);
    {
        // enough goods (with their name trigrams) that gbak runs for a while
        db::Query ins = shop.prepare(QStringLiteral("insert into tovar (id, name, name2, kod) values (?, ?, ?, ?)"));
        for (int i = 0; i < kGoods; ++i) {
            const QString name = QStringLiteral("Товар для архива с длинным названием %1").arg(i);
            ins.addBindValue(shop.GenId(QStringLiteral("deti")));
            ins.addBindValue(name);
            ins.addBindValue(name.toUpper());
            ins.addBindValue(QStringLiteral("BASE"));
            ins.exec();
        }
        shop.PCommit();
    }

    // the other workstation saves pairs of rows, each pair in one transaction,
    // every time the backup's wait looks up
    int pairs = 0;
    int savesDuringBackup = 0;
    auto savePair = [&] {
        for (int k = 0; k < 5; ++k) {
            ++pairs;
            for (const char* side : {"A", "B"})
                shop.exec(QStringLiteral("insert into tovar (id, name, name2, kod) values (?, ?, ?, ?)"),
                          {shop.GenId(QStringLiteral("deti")), QStringLiteral("пара"), QStringLiteral("ПАРА"),
                           QStringLiteral("%1%2").arg(QLatin1String(side)).arg(pairs)});
            shop.PCommit();
        }
    };
    for (int k = 0; k < 3; ++k) savePair(); // saved before the backup
    // and one pair half-saved when the backup starts: its second row and its
    // commit come while gbak runs
    ++pairs;
    const int open = pairs;
    shop.exec(QStringLiteral("insert into tovar (id, name, name2, kod) values (?, ?, ?, ?)"),
              {shop.GenId(QStringLiteral("deti")), QStringLiteral("пара"), QStringLiteral("ПАРА"),
               QStringLiteral("A%1").arg(open)});
    bool halfDone = false;
    maintenance::GbakJob job;
    job.workDir = w.path();
    job.password = serverPassword();
    job.engine = maintenance::Engine::Server;
    job.idle = [&] {
        if (!halfDone) {
            shop.exec(QStringLiteral("insert into tovar (id, name, name2, kod) values (?, ?, ?, ?)"),
                      {shop.GenId(QStringLiteral("deti")), QStringLiteral("пара"), QStringLiteral("ПАРА"),
                       QStringLiteral("B%1").arg(open)});
            shop.PCommit();
            halfDone = true;
        }
        savePair();
        ++savesDuringBackup;
    };
    const QString fbk = w.file(QStringLiteral("busy.fbk"));
    const maintenance::Outcome b = maintenance::Backup(job, w.dbFile(), fbk);
    QVERIFY2(b.ok, qPrintable(b.reason));
    QVERIFY2(savesDuringBackup > 0, "the backup ended before the other workstation saved anything");
    savePair(); // and after it
    shop.close();

    job.idle = nullptr;
    const QString restored = maintenance::RestoredDatabasePath(w.path());
    const maintenance::Outcome r = maintenance::Restore(job, fbk, restored, w.dbFile());
    QVERIFY2(r.ok, qPrintable(r.reason));
    db::Session copy(QStringLiteral("copy"));
    QVERIFY(openTarget(copy, restored, QStringLiteral("server")).ok);
    QCOMPARE(copy.scalar(QStringLiteral("select count(*) from tovar where kod = 'BASE'")).toInt(), kGoods);
    QSet<QString> a, bs;
    db::Query q = copy.exec(QStringLiteral("select trim(kod) from tovar where kod <> 'BASE' and kod <> ''"));
    while (q.next()) {
        const QString kod = q.value(0).toString();
        (kod.startsWith(QLatin1Char('A')) ? a : bs) << kod.mid(1);
    }
    QCOMPARE(a, bs); // every pair whole or not at all
    QCOMPARE(a.size(), 15); // the pairs saved before the backup began, and no later one
    QVERIFY(!a.contains(QString::number(open)));
    const double maxId = copy.scalar(QStringLiteral("select max(id) from tovar")).toDouble();
    const double gen = copy.scalar(QStringLiteral("select gen_id(deti, 0) from rdb$database")).toDouble();
    QVERIFY2(gen >= maxId, qPrintable(QStringLiteral("%1 < %2").arg(gen).arg(maxId)));
    copy.close();
}

QTEST_GUILESS_MAIN(TestBackupReliability)
#include "test_backup_reliability.moc"
