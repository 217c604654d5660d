// The database session and the shipped database, on the embedded engine and
// (when one runs) on the local server.

#include "core/db/session.h"
#include "core/schema/upgrade.h"
#include "tests/support/dbfixture.h"

#include <QTest>

using namespace testing;

// Runs a db::Session against a real database file and checks what callers rely on. A slot with a
// _data partner runs once per row of addTargetRows, and its target text goes through openTarget to
// choose the embedded engine or the server; the two without a partner run once. Each test builds
// its own WorkDir and Session, so the class itself holds no state. Writes collect in the session's
// transaction until PCommit or Rollback, so tests commit what must outlast the transaction and
// roll back values they only tried out.
class TestSession : public QObject {
    Q_OBJECT
private slots:
    void shippedDatabase_data() { addTargetRows(); }
    void shippedDatabase();
    void identifiersComeFromGenerators_data() { addTargetRows(); }
    void identifiersComeFromGenerators();
    void userTextIsBoundNeverSpliced_data() { addTargetRows(); }
    void userTextIsBoundNeverSpliced();
    void numbersReadBackExactly();
    void cyrillicTwinsFindPaddedNames_data() { addTargetRows(); }
    void cyrillicTwinsFindPaddedNames();
    void oneSharedTransaction_data() { addTargetRows(); }
    void oneSharedTransaction();
    void badFilesAndServers();
};

void TestSession::shippedDatabase()
{
    // QFETCH looks the column up by the variable's name, so this variable must stay named like the
    // column that addTargetRows declares.
    QFETCH(QString, target);
    WorkDir wd;
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    const db::ConnectResult r = openTarget(s, wd.dbFile(), target);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The session reports which way it connected, so a server row that ended up on the embedded
    // engine fails here.
    QCOMPARE(r.mode, target == QLatin1String("server") ? db::ConnectMode::Server : db::ConnectMode::Embedded);

    QCOMPARE(schema::VersionMarker(s), QStringLiteral("23.02"));
    // every column the upgrade adds is already there, so the shipped file is never probed
    for (const auto& [table, column] : QList<QPair<QString, QString>>{{"oper", "idsklad"},
                                                                       {"oper", "idsklad2"},
                                                                       {"oper", "oprix"},
                                                                       {"config2", "opengruppa"},
                                                                       {"config2", "oplata1"},
                                                                       {"config2", "oplata2"},
                                                                       {"config2", "svyvod"},
                                                                       {"config2", "atoldir"},
                                                                       {"config2", "atolfname"},
                                                                       {"tovar", "kod5"},
                                                                       {"tovar", "kod52"},
                                                                       {"tovar", "atolkod"},
                                                                       {"tovar", "atolok"},
                                                                       {"gruppat", "atolok"}})
        QVERIFY2(schema::FFindPole(s, table, column), qPrintable(table + "." + column));
    QVERIFY(schema::FFindGenerator(s, QStringLiteral("atol")));
    // The counterpart of the loop above: a FFindPole that answered true for everything would pass
    // the loop but not this line.
    QVERIFY(!schema::FFindPole(s, QStringLiteral("oper"), QStringLiteral("nosuchcolumn")));

    // row 0 of the directories that lists join on
    for (const QString t : {"kart", "gruppat", "razdel", "sklad", "post", "sobstv", "tovar"})
        QVERIFY2(s.scalar(QStringLiteral("select count(*) from %1 where id = 0").arg(t)).toInt() == 1, qPrintable(t));
    // Statements elsewhere read and update config without a where clause, which is only well
    // defined while the table holds exactly one row.
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from config")).toInt(), 1);
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from config2")).toInt(), 1);
    // the first user has no password
    db::Query u = s.exec(QStringLiteral("select trim(login), passw from userp"));
    QVERIFY(u.next());
    QCOMPARE(u.value(0).toString(), QStringLiteral("user1"));
    // An empty string equals QString() in Qt, so a null and an empty result both pass.
    QCOMPARE(db::Text(u.value(1)), QString());
    QVERIFY(!u.next());
    // the default payment kinds exist under the ids config2 names
    db::Query c = s.exec(QStringLiteral("select oplata1, oplata2 from config2"));
    QVERIFY(c.next());
    // Ids travel as doubles; whole numbers of this size are exact in a double, so comparing them
    // for equality is sound.
    QCOMPARE(c.value(0).toDouble(), 1947.0);
    QCOMPARE(c.value(1).toDouble(), 1946.0);
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from oplata where id in (1946, 1947)")).toInt(), 2);
    // deti starts above every fixed id
    const double next = s.GenId(QStringLiteral("deti"));
    // A row at or above the next generated id would sooner or later collide with an insert. As
    // oplata holds 1947, the generator must already stand past it: a next value of 1947 would
    // count one row and fail.
    for (const QString t : {"userp", "oplata", "gruppat", "razdel", "sklad", "post", "sobstv", "tovar", "doljnost"})
        QVERIFY2(s.scalar(QStringLiteral("select count(*) from %1 where id >= ?").arg(t), {next}).toInt() == 0,
                 qPrintable(t));
    // names of goods are 101 characters wide
    const QString name101 = QString(101, QChar(0x0416)); // Ж
    s.exec(QStringLiteral("insert into tovar (id, name, name2) values (?, ?, ?)"),
           {next, name101, db::UpperTwin(name101)});
    QCOMPARE(db::Text(s.scalar(QStringLiteral("select name from tovar where id = ?"), {next})), name101);
    // Drops the trial row. The numbers drawn from the generator stay used, because Firebird
    // generators stand outside transactions.
    s.Rollback();
}

void TestSession::identifiersComeFromGenerators()
{
    QFETCH(QString, target);
    WorkDir wd;
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);
    const double a = s.GenId(QStringLiteral("deti"));
    const double b = s.GenId(QStringLiteral("deti"));
    QCOMPARE(b, a + 1);
    // two tables numbered by deti never share an id
    s.exec(QStringLiteral("insert into sklad (id, name, name2) values (?, 'A', 'A')"), {a});
    s.exec(QStringLiteral("insert into post (id, name, name2) values (?, 'B', 'B')"), {b});
    s.PCommit();
    // Both tables ship with a row 0, which would join with itself, so the condition leaves it out.
    // Only ids a and b remain to be compared, and they differ by one.
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from sklad s join post p on p.id = s.id where s.id <> 0")).toInt(),
             0);
    // the name of a generator is never taken from outside text
    QVERIFY_THROWS_EXCEPTION(db::Error, s.GenId(QStringLiteral("deti,1) from rdb$database; --")));
    // Also shows that the session still works after refusing the name above, with a second
    // generator.
    QVERIFY(s.GenId(QStringLiteral("obuser")) >= 1);
}

void TestSession::userTextIsBoundNeverSpliced()
{
    QFETCH(QString, target);
    WorkDir wd;
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);
    // Each text would upset a spliced statement in its own way: a quote that ends the literal
    // early, a second statement that empties userp, a double quote with a condition, and the LIKE
    // wildcards with a backslash.
    const QStringList nasty = {QStringLiteral("O'Brien"), QStringLiteral("x'; delete from userp; --"),
                               QStringLiteral("\" or 1=1 --"), QStringLiteral("%_\\")};
    for (const QString& t : nasty) {
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into sklad (id, name, name2) values (?, ?, ?)"), {id, t, db::UpperTwin(t)});
        QCOMPARE(db::Text(s.scalar(QStringLiteral("select name from sklad where id = ?"), {id})), t);
    }
    s.PCommit();
    // The shipped userp has one row. Had the second text been run as SQL, the count would be 0.
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from userp")).toInt(), 1);
}

// Each value is written and read back inside one open transaction, so the read sees the
// uncommitted update. QCOMPARE allows doubles a relative difference of about 1e-12, roughly a
// millionth for 1234567.89, so a result that is off by 0.01 fails.
void TestSession::numbersReadBackExactly()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), QStringLiteral("embedded")).ok);
    for (const double x : {0.57, 0.7, 0.29, -0.29, 1234567.89, 0.01, 99999999.99, 5001.0}) {
        s.exec(QStringLiteral("update config set invnum = ?"), {x});
        QCOMPARE(db::Num(s.scalar(QStringLiteral("select invnum from config"))), x);
    }
    // An invalid QVariant reads as zero instead of raising an error.
    QCOMPARE(db::Num(QVariant()), 0.0);
    s.Rollback();
}

void TestSession::cyrillicTwinsFindPaddedNames()
{
    QFETCH(QString, target);
    WorkDir wd;
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);
    // The twin loses its outer blanks, keeps the one between the words and turns ё into Ё.
    QCOMPARE(db::UpperTwin(QStringLiteral("  Ёлка ёж  ")), QStringLiteral("ЁЛКА ЁЖ"));
    const double id = s.GenId(QStringLiteral("deti"));
    const QString name = QStringLiteral("Иванов     ");
    // The name goes in with its five trailing blanks, while name2 gets the trimmed upper-case
    // twin, ИВАНОВ.
    s.exec(QStringLiteral("insert into post (id, name, name2) values (?, ?, ?)"), {id, name, db::UpperTwin(name)});
    s.PCommit();
    // The search text is lower case and only part of the name, so LikeAnywhere has to bring it to
    // the form kept in name2 for the row to be found.
    QCOMPARE(s.scalar(QStringLiteral("select id from post where name2 like ?"), {db::LikeAnywhere(QStringLiteral("иван"))})
                 .toDouble(),
             id);
    // Text removes the trailing blanks on reading, so callers do not see the padding.
    QCOMPARE(db::Text(s.scalar(QStringLiteral("select name from post where id = ?"), {id})), QStringLiteral("Иванов"));
}

void TestSession::oneSharedTransaction()
{
    QFETCH(QString, target);
    WorkDir wd;
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);
    const double a = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into sobstv (id, name, name2) values (?, 'ООО', 'ООО')"), {a});
    // Nothing started a transaction explicitly; the insert opened it by itself.
    QVERIFY(s.inTransaction());
    s.Rollback();
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from sobstv where id = ?"), {a}).toInt(), 0);
    // The same id can be used again because the rollback removed the first row.
    s.exec(QStringLiteral("insert into sobstv (id, name, name2) values (?, 'ООО', 'ООО')"), {a});
    s.PCommit();
    QVERIFY(!s.inTransaction());
    s.PCommit(); // nothing active: no error
    // a second connection sees what was committed
    db::Session other(QStringLiteral("other"));
    // Only the server rows open the second connection; for the embedded engine, other stays
    // closed.
    if (target == QLatin1String("server")) {
        QVERIFY(openTarget(other, wd.dbFile(), target).ok);
        QCOMPARE(other.scalar(QStringLiteral("select count(*) from sobstv where id = ?"), {a}).toInt(), 1);
    }
    // an error reaches the caller with the server's words and leaves the transaction usable
    try {
        s.exec(QStringLiteral("insert into nosuchtable values (1)"));
        QFAIL("no error");
    } catch (const db::Error& e) {
        // Firebird folds unquoted names to upper case, and ignoring case accepts the name either
        // way.
        QVERIFY(e.text.contains(QStringLiteral("NOSUCHTABLE"), Qt::CaseInsensitive));
    }
    // The row committed before the error is still found through the same session, without a reopen
    // or a rollback in between.
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from sobstv where id = ?"), {a}).toInt(), 1);
}

void TestSession::badFilesAndServers()
{
    WorkDir wd;
    QVERIFY(wd.ok());
    // a file that is not a database
    QFile junk(wd.file(QStringLiteral("junk.fdb")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // The file exists and is not empty, so the refusal has to come from its contents.
    junk.write(QByteArray(20000, 'x'));
    junk.close();
    db::Session s(QStringLiteral("t"));
    db::ConnectParams p;
    p.database = wd.file(QStringLiteral("junk.fdb"));
    p.password = serverPassword();
    db::ConnectResult r = s.open(p);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    // A failed open leaves the session closed, and the same object is used for the next attempt.
    QVERIFY(!s.isOpen());
    // a server that does not answer
    p.server = QStringLiteral("127.0.0.1/3");
    // Only the server and the database change; p keeps the password set above.
    p.database = QStringLiteral("nosuchalias");
    r = s.open(p);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    // without a connection a statement is refused, not crashed on
    QVERIFY_THROWS_EXCEPTION(db::Error, s.exec(QStringLiteral("select 1 from rdb$database")));
}

// No widgets are used here, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
