// Upgrading a database of the previous shape to the program's version.

#include "core/db/session.h"
#include "core/schema/upgrade.h"
#include "tests/support/dbfixture.h"

#include <QTest>

using namespace testing;

namespace {
// The test compares these messages whole, the \r line breaks included, so a change of wording in
// the upgrade has to be repeated here.
const QString kStep1 = QStringLiteral("Добавлены новое поле OPER.IDSKLAD\rПосле запуска программы выполните для каждого "
                                      "типа операции (приход, продажа, списание....)\rСервис - <Привязка склада к "
                                      "операции> в верхнем выпадающем меню");
const QString kStep4 = QStringLiteral("Добавлены новое поле CONFIG2.OPLATA\rВ настройках организации можно указать вид "
                                      "оплаты для операций Поступление и Продажа");

// Reads the declared length in characters, not bytes, from Firebird's system tables: the column's
// row names its domain in rdb$field_source, and the domain holds the length. The names are
// compared as they are, and Firebird stores unquoted names in upper case, so callers pass TOVAR,
// not tovar.
int charLength(db::Session& s, const QString& table, const QString& column)
{
    return s.scalar(QStringLiteral("select f.rdb$character_length from rdb$relation_fields rf join rdb$fields f on "
                                   "f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = ? and "
                                   "rf.rdb$field_name = ?"),
                    {table, column})
        .toInt();
}
} // namespace

// Qt Test runs the private slots as tests. Where a slot has a partner ending in _data, that one
// fills a table first and the test runs once per row. The tests that take a target read it with
// QFETCH and open the same work copy through openTarget(), so one body covers the different ways
// to reach a database.
class TestUpgrade : public QObject {
    Q_OBJECT
private slots:
    void previousShapeIsUpgraded_data() { addTargetRows(); }
    void previousShapeIsUpgraded();
    void halfDoneStepIsFinished_data() { addTargetRows(); }
    void halfDoneStepIsFinished();
    void currentShapeGetsNoStatements_data() { addTargetRows(); }
    void currentShapeGetsNoStatements();
    void failingStatementStopsTheUpgrade_data() { addTargetRows(); }
    void failingStatementStopsTheUpgrade();
    void indexStatisticsAreComputed();
    void candidateLinkIsAdded();
    void sameVersionOlderBuildIsUpgraded_data() { addTargetRows(); }
    void sameVersionOlderBuildIsUpgraded();
    void markerComparesAsVersion_data();
    void markerComparesAsVersion();
    void scriptSplitting();
};

// Goes through a whole upgrade: checks the old shape, writes rows into it, upgrades, then checks
// columns, lengths, filled values and derived data, and finally runs the upgrade again to see that
// it leaves the data alone.
void TestUpgrade::previousShapeIsUpgraded()
{
    QFETCH(QString, target);
    // Declared before the session, so the session is destroyed first and has let go of the
    // database file when the work directory goes.
    WorkDir wd(previousDatabase());
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);
    QCOMPARE(schema::VersionMarker(s), QStringLiteral("22.11"));
    // The column must be missing and the name still 100 characters long at this point; otherwise
    // the checks after the upgrade would pass without the upgrade having done anything.
    QVERIFY(!schema::FFindPole(s, QStringLiteral("oper"), QStringLiteral("idsklad")));
    QCOMPARE(charLength(s, QStringLiteral("TOVAR"), QStringLiteral("NAME")), 100);
    // an operation and a goods name that exist before the upgrade
    s.exec(QStringLiteral("insert into oper (id, ttype, dat) values (5001, 1, '2022-03-01')"));
    s.exec(QStringLiteral("insert into tovar (id, name, name2, cenar, stnds) values (5002, 'Чай', 'ЧАЙ', 10.01, 18)"));
    s.exec(QStringLiteral("insert into obrt (id, idtovar, ttype) values (5003, 5002, 1)"));
    // Committed so that the upgrade meets these as rows that already exist, whichever transaction
    // it works in.
    s.PCommit();

    QStringList shown;
    // The callback receives the messages meant for the user, and the return value counts the
    // statements that were run.
    const int ran = schema::FControlVers(s, [&](const QString& m) { shown << m; });
    QVERIFY(ran > 0);
    // Exactly two messages in step order: the other steps run without telling the user anything.
    QCOMPARE(shown, (QStringList{kStep1, kStep4}));

    db::Query o = s.exec(QStringLiteral("select idsklad, idsklad2, oprix from oper where id = 5001"));
    QVERIFY(o.next());
    QCOMPARE(o.value(0).toDouble(), 0.0);
    QCOMPARE(o.value(1).toDouble(), 0.0);
    QCOMPARE(o.value(2).toDouble(), 1.0); // existing receipts count as received
    db::Query c = s.exec(QStringLiteral("select opengruppa, oplata1, oplata2, svyvod, atoldir, atolfname from config2"));
    QVERIFY(c.next());
    QCOMPARE(c.value(0).toDouble(), 1.0);
    QCOMPARE(c.value(1).toDouble(), 1947.0);
    QCOMPARE(c.value(2).toDouble(), 1946.0);
    // The names are given in lower case here, so FFindPole has to match them to the upper-case
    // names in the catalog, which charLength() does not do.
    for (const auto& [t, col] : QList<QPair<QString, QString>>{
             {"tovar", "kod5"}, {"tovar", "kod52"}, {"tovar", "atolkod"}, {"tovar", "atolok"}, {"gruppat", "atolok"}})
        QVERIFY2(schema::FFindPole(s, t, col), qPrintable(t + "." + col));
    // The length was 100 before the upgrade, so 101 shows that an existing column was widened, not
    // just that new ones were added.
    QCOMPARE(charLength(s, QStringLiteral("TOVAR"), QStringLiteral("NAME")), 101);
    QCOMPARE(charLength(s, QStringLiteral("TOVAR"), QStringLiteral("NAME2")), 101);
    QCOMPARE(charLength(s, QStringLiteral("CONFIG2"), QStringLiteral("SVYVOD")), 100);
    QCOMPARE(charLength(s, QStringLiteral("CONFIG2"), QStringLiteral("ATOLDIR")), 200);
    QCOMPARE(charLength(s, QStringLiteral("CONFIG2"), QStringLiteral("ATOLFNAME")), 20);
    QVERIFY(schema::FFindGenerator(s, QStringLiteral("atol")));
    // A new Firebird generator stands at 0 and is advanced before its value is returned, so the
    // first number is 1. Any other value would mean that the upgrade had drawn numbers itself.
    QCOMPARE(s.GenId(QStringLiteral("atol")), 1.0);
    QCOMPARE(db::Text(s.scalar(QStringLiteral("select name from tovar where id = 5002"))), QStringLiteral("Чай"));
    // the names, price and trigrams the lists read are there for the rows that were there
    QCOMPARE(db::Text(s.scalar(QStringLiteral("select tname2 from obrt where id = 5003"))), QStringLiteral("ЧАЙ"));
    // The price with the 18 percent rate of the row added: 10.01 * 1.18 = 11.8118. Comparing as
    // text also pins the four decimals, so rounding to 11.81 would fail.
    QCOMPARE(s.scalar(QStringLiteral("select pricevat from tovar where id = 5002")).toString(), QStringLiteral("11.8118"));
    // A name of three letters consists of a single trigram, the name itself.
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from tovar_tri where idtovar = 5002 and tri = 'ЧАЙ'")).toInt(), 1);
    for (const char* index : {"IX_OBRT_TNAME2", "IX_OBRT_GNAME2", "IX_TOVAR_NAME2", "IX_OBOPLATA_JOURNAL"})
        QVERIFY2(schema::FFindIndex(s, QString::fromLatin1(index)), index);
    // and follow what is written afterwards
    s.exec(QStringLiteral("update tovar set name2 = 'ЧАЙ ЗЕЛЕНЫЙ' where id = 5002"));
    // The statement above wrote to tovar alone, so the copy of the name in obrt has to be kept in
    // step without a write from the caller.
    QCOMPARE(db::Text(s.scalar(QStringLiteral("select tname2 from obrt where id = 5003"))), QStringLiteral("ЧАЙ ЗЕЛЕНЫЙ"));
    // The new name has 11 characters with the blank, which gives 11 - 2 = 9 trigrams, all
    // different. The count also shows that the old trigram was not left behind as an extra row.
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from tovar_tri where idtovar = 5002")).toInt(), 9);
    s.PCommit();
    // the upgrade does not touch the marker; the login sets it
    QCOMPARE(schema::VersionMarker(s), QStringLiteral("22.11"));

    // a second run changes nothing and says nothing
    s.exec(QStringLiteral("update oper set idsklad = 7 where id = 5001"));
    s.PCommit();
    // The callback appends, so the messages of the first run must go before the second run is
    // judged.
    shown.clear();
    QCOMPARE(schema::FControlVers(s, [&](const QString& m) { shown << m; }), 0);
    QVERIFY(shown.isEmpty());
    // The first run filled this column with 0. If the fill were repeated, the 7 entered since then
    // would be lost.
    QCOMPARE(s.scalar(QStringLiteral("select idsklad from oper where id = 5001")).toDouble(), 7.0);
}

// Builds the state of an interrupted upgrade by hand, running single statements of two steps. A
// step that judged itself done by its first column would leave the second column missing and the
// rows unfilled.
void TestUpgrade::halfDoneStepIsFinished()
{
    QFETCH(QString, target);
    WorkDir wd(previousDatabase());
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);
    s.exec(QStringLiteral("insert into oper (id, ttype, dat) values (5001, 4, '2022-03-01')"));
    s.PCommit();
    // a run that stopped after the first statement of steps 1 and 4
    schema::SendCommand(s, QStringLiteral("ALTER TABLE OPER ADD idsklad numeric(12,2)"));
    schema::SendCommand(s, QStringLiteral("ALTER TABLE config2 ADD OPLATA1 Numeric(12,2)"));

    // No receiver for the messages is given, and the upgrade has to manage without one even though
    // it has steps to finish.
    schema::FControlVers(s, {});
    QVERIFY(schema::FFindPole(s, QStringLiteral("oper"), QStringLiteral("idsklad2")));
    QVERIFY(schema::FFindPole(s, QStringLiteral("config2"), QStringLiteral("oplata2")));
    db::Query o = s.exec(QStringLiteral("select idsklad, idsklad2 from oper where id = 5001"));
    QVERIFY(o.next());
    QCOMPARE(o.value(0).toDouble(), 0.0);
    QCOMPARE(o.value(1).toDouble(), 0.0);
    QVERIFY(!o.value(0).isNull());
    db::Query c = s.exec(QStringLiteral("select oplata1, oplata2 from config2"));
    // No row is inserted into config2 by this test: the previous database brings one, and the step
    // fills it in place.
    QVERIFY(c.next());
    QCOMPARE(c.value(0).toDouble(), 1947.0);
    QCOMPARE(c.value(1).toDouble(), 1946.0);
}

// A result of 0 with no message is what makes it harmless to call FControlVers on a database that
// already has the current shape.
void TestUpgrade::currentShapeGetsNoStatements()
{
    QFETCH(QString, target);
    WorkDir wd;
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);
    // another marker but every column present: nothing to run
    QStringList shown;
    QCOMPARE(schema::FControlVers(s, [&](const QString& m) { shown << m; }), 0);
    QVERIFY(shown.isEmpty());
}

// Makes the first step fail between adding its columns and filling them, then checks three things:
// the error reaches the caller, later steps do not start, and a new run completes the work.
void TestUpgrade::failingStatementStopsTheUpgrade()
{
    QFETCH(QString, target);
    WorkDir wd(previousDatabase());
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), target).ok);
    // The trigger below fires once per updated row, so oper needs at least one row for the update
    // to be refused.
    s.exec(QStringLiteral("insert into oper (id, ttype, dat) values (6001, 1, '2022-01-01')"));
    s.PCommit();
    // something on the server refuses the update of the first step
    schema::SendCommand(s, QStringLiteral("CREATE EXCEPTION oper_busy 'oper is busy'"));
    // The trigger names the exception, so the exception has to be created first. It blocks updates
    // only, which lets the ALTER TABLE statements of the step through.
    schema::SendCommand(s, QStringLiteral("CREATE TRIGGER oper_busy FOR oper BEFORE UPDATE AS BEGIN EXCEPTION oper_busy; END"));

    QStringList shown;
    try {
        schema::FControlVers(s, [&](const QString& m) { shown << m; });
        // Reached only when nothing was thrown. Without it, an upgrade that swallowed the error
        // would slip past the catch block.
        QFAIL("the refused update went unnoticed");
    } catch (const db::Error& e) {
        QVERIFY2(e.text.contains(QStringLiteral("oper is busy")), qPrintable(e.text));
    }
    // Ends the transaction in which the statement failed, so the checks below read the database
    // from a fresh one.
    s.Rollback();
    // The message of a step must come after its statements have succeeded, so a step that failed
    // halfway has told the user nothing.
    QVERIFY(shown.isEmpty());
    // what ran before the failure stays, nothing after it ran
    QVERIFY(schema::FFindPole(s, QStringLiteral("oper"), QStringLiteral("idsklad2")));
    // This column belongs to a later step, so its absence shows that the upgrade stopped at the
    // error and did not skip over it.
    QVERIFY(!schema::FFindPole(s, QStringLiteral("config2"), QStringLiteral("opengruppa")));
    QCOMPARE(schema::VersionMarker(s), QStringLiteral("22.11"));

    // once the obstacle is gone the next run finishes the interrupted step too
    schema::SendCommand(s, QStringLiteral("DROP TRIGGER oper_busy"));
    schema::FControlVers(s, [&](const QString& m) { shown << m; });
    // The list was empty after the failed run, so both messages come from this one. The first step
    // still owes its message although idsklad2 was already there.
    QCOMPARE(shown, (QStringList{kStep1, kStep4}));
    db::Query o = s.exec(QStringLiteral("select idsklad, idsklad2, oprix from oper where id = 6001"));
    QVERIFY(o.next());
    QCOMPARE(o.value(0).toDouble(), 0.0);
    QVERIFY(!o.value(0).isNull());
    QCOMPARE(o.value(1).toDouble(), 0.0);
    QCOMPARE(o.value(2).toDouble(), 1.0);
    QCOMPARE(schema::FControlVers(s, {}), 0);
}

void TestUpgrade::indexStatisticsAreComputed()
{
    // the shipped database: every index of a table with rows has a selectivity
    WorkDir wd;
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), QStringLiteral("embedded")).ok);
    // Takes the selectivity of a table's primary key index: 1 divided by the number of different
    // keys, so 1 row gives 1.0 and 10 rows give 0.1. Names are upper-cased to match the catalog.
    auto selectivity = [&](const QString& table) {
        return s.scalar(QStringLiteral("select max(i.rdb$statistics) from rdb$indices i join rdb$relation_constraints c "
                                       "on c.rdb$index_name = i.rdb$index_name where c.rdb$constraint_type = 'PRIMARY KEY' "
                                       "and i.rdb$relation_name = ?"),
                        {table.toUpper()})
            .toDouble();
    };
    QCOMPARE(selectivity(QStringLiteral("userp")), 1.0); // one row, one key
    QVERIFY(selectivity(QStringLiteral("oplata")) > 0);
    // rows added later count once the statistics are computed again
    for (int i = 0; i < 9; ++i) {
        // The key comes from a generator, which keeps it clear of the row already in the table.
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into sklad (id, name, name2) values (?, 'x', 'X')"), {id});
    }
    s.PCommit();
    // Firebird does not refresh index statistics on insert, so this still describes the table
    // before the nine rows. The last check needs it to show that the new value came from
    // ComputeIndexStatistics and was not there already.
    const double before = selectivity(QStringLiteral("sklad"));
    schema::ComputeIndexStatistics(s);
    // ten rows, row 0 and nine more; the engine keeps it as a float
    QVERIFY2(qAbs(selectivity(QStringLiteral("sklad")) - 0.1) < 1e-6, qPrintable(QString::number(selectivity(QStringLiteral("sklad")))));
    QVERIFY(qAbs(before - 0.1) > 1e-3);
}

// Each row gives a marker and the two answers expected when it is compared with 23.02. Equal
// versions answer false to both questions, and no row answers true to both.
void TestUpgrade::markerComparesAsVersion_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("upgrade");
    QTest::addColumn<bool>("newer");
    QTest::newRow("same") << "23.02" << false << false;
    QTest::newRow("blanks around") << "  23.02   " << false << false;
    // The parts are compared as numbers: 02 and 2 are both 2, so the versions are equal.
    QTest::newRow("same version written shorter") << "23.2" << false << false;
    QTest::newRow("older") << "22.11" << true << false;
    // As text "9" sorts after "2", but as a number 9 is less than 23.
    QTest::newRow("older, though larger as text") << "9.99" << true << false;
    QTest::newRow("newer") << "23.10" << false << true;
    QTest::newRow("newer, though smaller as text") << "100.1" << false << true;
    // The first two parts are equal, and the extra part makes the marker the later version.
    QTest::newRow("newer minor") << "23.02.1" << false << true;
    QTest::newRow("no marker") << "" << true << false;
    // A marker that cannot be read as a version counts as older, so such a database is upgraded
    // and not turned away as too new.
    QTest::newRow("not a version") << "abc" << true << false;
}

void TestUpgrade::markerComparesAsVersion()
{
    QFETCH(QString, marker);
    QFETCH(bool, upgrade);
    QFETCH(bool, newer);
    QCOMPARE(schema::NeedsUpgrade(marker, QStringLiteral("23.02")), upgrade);
    QCOMPARE(schema::DatabaseIsNewer(marker, QStringLiteral("23.02")), newer);
}

// Covers the rules of the splitter in one script: comment lines are dropped, the closing semicolon
// is cut off, line breaks inside a statement stay, and a last statement without a semicolon is
// still returned.
void TestUpgrade::scriptSplitting()
{
    const QStringList st = schema::SplitScript(QStringLiteral("-- a comment\nCREATE TABLE a (\n  x INT\n);\n\n"
                                                              "INSERT INTO a VALUES (1);\n-- tail\nUPDATE a SET x = 2"));
    QCOMPARE(st, (QStringList{QStringLiteral("CREATE TABLE a (\n  x INT\n)"), QStringLiteral("INSERT INTO a VALUES (1)"),
                              QStringLiteral("UPDATE a SET x = 2")}));
}

void TestUpgrade::candidateLinkIsAdded()
{
    // a database made before candidates were linked to the cards they became
    WorkDir wd;
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, wd.dbFile(), QStringLiteral("embedded")).ok);
    // The index and the foreign key go before the column, since Firebird refuses to drop a column
    // that they still use.
    for (const char* ddl : {"DROP INDEX UX_KANDIDAT_IDKART", "ALTER TABLE kandidat DROP CONSTRAINT FK_KANDIDAT_KART",
                            "ALTER TABLE kandidat DROP idkart"})
        schema::SendCommand(s, QString::fromLatin1(ddl));
    QVERIFY(!schema::FFindPole(s, QStringLiteral("kandidat"), QStringLiteral("idkart")));
    // Three things were dropped above, and three statements put them back.
    QCOMPARE(schema::FControlVers(s, {}), 3);
    QVERIFY(schema::FFindPole(s, QStringLiteral("kandidat"), QStringLiteral("idkart")));
    // Firebird backs a foreign key with an index that carries the name of the constraint, so
    // looking for the index finds the key.
    QVERIFY(schema::FFindIndex(s, QStringLiteral("FK_KANDIDAT_KART")));
    QVERIFY(schema::FFindIndex(s, QStringLiteral("UX_KANDIDAT_IDKART")));
    // the link behaves as in a new database: one candidate per card, cleared with the card
    s.exec(QStringLiteral("insert into kart (id, fam) values (7001, 'Новый')"));
    s.exec(QStringLiteral("insert into kandidat (id, idkart) values (7002, 7001)"));
    // Left without a card: Firebird's unique indexes accept repeated nulls, so candidates without
    // a link do not clash.
    s.exec(QStringLiteral("insert into kandidat (id) values (7003)"));
    s.PCommit();
    // RunAction hands back the error as text, so a result that is not empty means the unique index
    // refused a second candidate for card 7001.
    QVERIFY(!db::RunAction([&] { s.exec(QStringLiteral("update kandidat set idkart = 7001 where id = 7003")); }).isEmpty());
    // The delete has to go through although candidate 7002 points to the card: the foreign key
    // empties the link and does not block the delete.
    s.exec(QStringLiteral("delete from kart where id = 7001"));
    s.PCommit();
    QVERIFY(s.scalar(QStringLiteral("select idkart from kandidat where id = 7002")).isNull());
    QCOMPARE(schema::FControlVers(s, {}), 0);
}

// A database with the program's version marker made by an earlier build,
// before the newest steps: it records fewer steps than the program knows, is
// behind, and the upgrade adds what it lacks and records the steps.
void TestUpgrade::sameVersionOlderBuildIsUpgraded()
{
    QFETCH(QString, target);
    WorkDir wd;
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("t"));
    const db::ConnectResult r = openTarget(s, wd.dbFile(), target);
    // Only the server target may be absent on a machine, so only that row is skipped. If another
    // target cannot be opened, the next line fails the test.
    if (!r.ok && target == QLatin1String("server")) QSKIP("no Firebird server answers on 127.0.0.1:3050");
    QVERIFY2(r.ok, qPrintable(r.error));
    // the built database is up to date
    QCOMPARE(schema::SchemaRevision(s), schema::ProgramSchemaRevision());
    QVERIFY(!schema::SchemaBehind(s));
    // as an earlier build left it: no record of its steps, the newest index missing
    schema::SendCommand(s, QStringLiteral("DROP GENERATOR SCHEMA_REV"));
    schema::SendCommand(s, QStringLiteral("DROP INDEX UX_KANDIDAT_IDKART"));
    // The marker equals the program's version, so comparing versions alone would find nothing to
    // do. The recorded revision is what gives the older build away.
    QCOMPARE(schema::VersionMarker(s), QStringLiteral("23.02"));
    // With its generator gone the revision reads as 0 and raises no error, which puts such a
    // database behind the program.
    QCOMPARE(schema::SchemaRevision(s), 0);
    QVERIFY(schema::SchemaBehind(s));
    // The one statement is the missing index. The revision record is restored too, as checked
    // below, but is not part of the count.
    QCOMPARE(schema::FControlVers(s, {}), 1);
    QVERIFY(schema::FFindIndex(s, QStringLiteral("UX_KANDIDAT_IDKART")));
    QCOMPARE(schema::SchemaRevision(s), schema::ProgramSchemaRevision());
    QVERIFY(!schema::SchemaBehind(s));
    QCOMPARE(schema::FControlVers(s, {}), 0);
    QCOMPARE(schema::SchemaRevision(s), schema::ProgramSchemaRevision());
}

// Runs the tests without a GUI application, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUpgrade)
#include "test_upgrade.moc"
