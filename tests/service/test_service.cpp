// The developer's service routines: the country table read from its dBase
// file, scripts and statements, the note twins, the data reset, and the
// attachments' storage and file names.

#include "core/db/session.h"
#include "core/service/filearchiv.h"
#include "core/service/oksm.h"
#include "core/service/service.h"
#include "oksm_fixture.h"
#include "tests/access/access_fixture.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace testing;

namespace {

// A fresh database for one test. The order of the fields matters: C++ destroys them in reverse, so
// the session goes before the working folder that holds its file. A constructor cannot return a
// failure, so it is kept in ok, which a test has to check before it uses the session.
struct Db {
    ScriptedPlatform ui;
    WorkDir wd;
    db::Session s{QStringLiteral("service")};
    bool ok = false;
    explicit Db(const QString& target = QStringLiteral("embedded"))
    {
        // wd.ok() stands first so that && skips the opening of a database when there is no working
        // folder to put it in.
        ok = wd.ok() && openTarget(s, wd.dbFile(), target).ok;
    }
    // toInt() turns a null into 0, so this suits count(*) and filled number columns, not a column
    // where null and 0 must be told apart.
    int count(const QString& sql, const QVariantList& p = {}) { return s.scalar(sql, p).toInt(); }
    qint64 gen(const char* name)
    {
        // A step of 0 makes gen_id report the generator without moving it, so a check uses up no
        // id. The name is pasted into the text because SQL takes no parameter for a generator's
        // name.
        return s.scalar(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(QString::fromLatin1(name))).toLongLong();
    }
};

// The order counts: tests change a copy by index, and the reader's messages count records from 1,
// so index 1 is "запись 2". Reading this list gives three rows, since the third is deleted, and
// the last name comes back without its two trailing blanks.
const QList<OksmRow> kCountries = {
    {QStringLiteral("643"), QStringLiteral("Российская Федерация")},
    {QStringLiteral("112"), QStringLiteral("Беларусь")},
    {QStringLiteral("398"), QStringLiteral("Казахстан"), true}, // deleted
    {QStringLiteral("4"), QStringLiteral("Афганистан  ")},
};

QString tempPath(const QString& name)
{
    return QDir::current().filePath(name);
}

QByteArray filled(qint64 n)
{
    // Zeros, with the first byte of each 4096-byte block set to the block's number, so that a lost
    // or shifted block shows when the data is compared. The byte at 8192 is 2, and block 256 wraps
    // round to 0. With n = 0 the loop does not run and the array is empty.
    QByteArray b(n, '\0');
    for (qint64 i = 0; i < n; i += 4096) b[i] = char(i / 4096);
    return b;
}

} // namespace

// QtTest runs the private slots in the order declared. A slot ending in _data fills a table, and
// the test of the same name then runs once per row of it. The class has no fields, and a test that
// needs a folder or a database makes its own, so tests can be added or moved without regard to
// their neighbours.
class TestService : public QObject {
    Q_OBJECT
private slots:
    void oksmReadsBothCodePages_data();
    void oksmReadsBothCodePages();
    void oksmRefusesBadTables_data();
    void oksmRefusesBadTables();
    void fillStranaTwiceRefreshes();
    void scriptParsing_data();
    void scriptParsing();
    void scriptStopsAtFailure_data();
    void scriptStopsAtFailure();
    void statementAndQuery();
    void onlyTheDeveloper();
    void operNotesTwins();
    void resetKeepsIdsUnique_data();
    void resetKeepsIdsUnique();
    void resetWholeOrNothing();
    void attachmentSizes_data();
    void attachmentSizes();
    void attachmentsStoreBareNameInOneInsert();
    void attachmentNamesStayInTheFolder_data();
    void attachmentNamesStayInTheFolder();
};

void TestService::oksmReadsBothCodePages_data()
{
    QTest::addColumn<int>("ldid");
    QTest::newRow("Windows-1251") << 201;
    QTest::newRow("DOS 866") << 38;
}

void TestService::oksmReadsBothCodePages()
{
    QFETCH(int, ldid);
    WorkDir wd;
    QVERIFY(WriteOksm(wd.file(QStringLiteral("OKSM.DBF")), kCountries, ldid));
    // FindOksm gets the folder and has to find the name itself. The file on disk is OKSM.dbf, with
    // mixed case, so on a file system that minds case a plain look for oksm.dbf would miss it.
    const QString found = tools::FindOksm(wd.path());
    // shapelib's writer gives the table a lower-case extension
    QCOMPARE(QFileInfo(found).fileName(), QStringLiteral("OKSM.dbf"));
    // Nothing but the path is passed, yet both data rows expect the same Russian text, so the code
    // page has to be worked out from the table itself.
    const tools::OksmTable t = tools::ReadOksmFile(found);
    QVERIFY2(t.ok(), qPrintable(t.error));
    // Four records were written and the deleted one is left out without a gap, so record 4 comes
    // back at index 2.
    QCOMPARE(t.rows.size(), 3);
    QCOMPARE(t.rows.at(0).kod, 643);
    QCOMPARE(t.rows.at(0).name, QStringLiteral("Российская Федерация"));
    QCOMPARE(t.rows.at(1).name, QStringLiteral("Беларусь"));
    QCOMPARE(t.rows.at(2).kod, 4);
    // A dBase text field is padded with blanks to its full width, here 45, so blanks typed at the
    // end cannot be told from the padding and are cut off.
    QCOMPARE(t.rows.at(2).name, QStringLiteral("Афганистан"));
}

// The kind chooses the damage done in the test, and the fragment is the part of the message that
// must appear. The messages name records as a person counts them, from 1.
void TestService::oksmRefusesBadTables_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("empty file") << "empty" << "не является таблицей dBase";
    QTest::newRow("text file") << "text" << "не является таблицей dBase";
    QTest::newRow("truncated") << "truncated" << "обрезан";
    QTest::newRow("no NAIM") << "noname" << "нет поля NAIM";
    QTest::newRow("code not a number") << "badcode" << "запись 2: код страны \"1x\"";
    QTest::newRow("empty code") << "emptycode" << "запись 1: код страны";
    QTest::newRow("negative code") << "negative" << "код страны \"-5\"";
    QTest::newRow("code twice") << "twice" << "код 643 повторяется в записях 1 и 3";
    QTest::newRow("no name") << "blankname" << "запись 2: нет наименования";
}

// The damage is done at two points. Kinds about the contents change a copy of the rows before the
// table is written; "empty", "text" and "truncated" spoil the bytes after a good table has been
// written and read back. A new kind has to go into the branch that fits it, or the plain table is
// read and the test fails.
void TestService::oksmRefusesBadTables()
{
    QFETCH(QString, kind);
    QFETCH(QString, fragment);
    WorkDir wd;
    const QString path = wd.file(QStringLiteral("oksm.dbf"));
    QByteArray bytes;
    QList<OksmRow> rows = kCountries;
    if (kind == QLatin1String("noname")) {
        QVERIFY(WriteOksm(path, rows, 201, "KOD", "NAME"));
    } else if (kind == QLatin1String("badcode")) {
        rows[1].kod = QStringLiteral("1x");
    } else if (kind == QLatin1String("emptycode")) {
        rows[0].kod = QString();
    } else if (kind == QLatin1String("negative")) {
        rows[1].kod = QStringLiteral("-5");
    } else if (kind == QLatin1String("twice")) {
        // The whole row is replaced, not just its code: a new OksmRow has deleted = false, while
        // the row at index 2 was a deleted one. A repeated code must sit in a live record to be
        // met, here records 1 and 3.
        rows[2] = {QStringLiteral("643"), QStringLiteral("Россия")};
    } else if (kind == QLatin1String("blankname")) {
        rows[1].name = QStringLiteral("   ");
    }
    // "noname" has its file already, and writing again here would bring the NAIM field back.
    if (kind != QLatin1String("noname")) QVERIFY(WriteOksm(path, rows));
    bytes = ReadAll(path);
    // ReadAll gives an empty array when the file cannot be opened, which would look just like the
    // "empty" kind. The size check rules that out before the bytes are spoilt.
    QVERIFY(bytes.size() > 100);
    if (kind == QLatin1String("empty")) bytes.clear();
    // Repeated four times the text is about a hundred bytes, longer than the 32 bytes a dBase
    // header starts with, so it has to be refused for what it holds and not for being short.
    if (kind == QLatin1String("text")) bytes = QByteArray("KOD;NAIM\n643;Россия\n").repeated(4);
    // A record takes 1 + 3 + 45 = 49 bytes: the deletion mark and the two fields. Taking 60 bytes
    // off the end therefore removes the last record and part of the one before it, while the
    // header still counts four.
    if (kind == QLatin1String("truncated")) bytes.chop(60);
    const tools::OksmTable t = tools::ReadOksm(bytes);
    QVERIFY2(t.error.contains(fragment), qPrintable(t.error));
    // An error comes with no rows at all, even where good records stand before the bad one, so a
    // caller cannot store half a table.
    QVERIFY(t.rows.isEmpty());
}

void TestService::fillStranaTwiceRefreshes()
{
    Db d;
    QVERIFY(d.ok);
    QList<tools::Country> rows = {{643, QStringLiteral("Россия")}, {112, QStringLiteral("Беларусь")}};
    // The result counts the countries handed in: it is 2 here, where both are new, and 2 again
    // below, where both codes exist and one name has changed.
    QCOMPARE(tools::FillStrana(d.s, rows, 0), 2);
    // FillStrana finishes its own transaction, so the caller has nothing to commit.
    QVERIFY(!d.s.inTransaction());
    rows[0].name = QStringLiteral("Российская Федерация");
    QCOMPARE(tools::FillStrana(d.s, rows, 0), 2);
    // Still two rows after the second run: a code already in the table has its name refreshed
    // instead of being added again.
    QCOMPARE(d.count(QStringLiteral("select count(*) from strana")), 2);
    QCOMPARE(db::Text(d.s.scalar(QStringLiteral("select name from strana where kod = 643"))),
             QStringLiteral("Российская Федерация"));
}

// Lines collect until one that holds just ";" and blanks, which closes them into one statement
// joined by line feeds. In the first row a1 and a2 become "a1\na2", and b1, with no ";" after it,
// is not a statement but goes to the rest.
void TestService::scriptParsing_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("rest");
    QTest::newRow("last statement without ;")
        << QStringList{"a1", "a2", ";", "b1"} << QStringList{"a1\na2"} << QStringList{"b1"};
    QTest::newRow("; with blanks ends, ; with text does not")
        << QStringList{"a1", "  ;  ", "b1", "; b", ";"} << QStringList{"a1", "b1\n; b"} << QStringList{};
    QTest::newRow("// skipped only at the start")
        << QStringList{"// note", "a1", " // kept", ";"} << QStringList{"a1\n // kept"} << QStringList{};
    QTest::newRow("tab around ;") << QStringList{"a", "\t;\t", "b"} << QStringList{"a"} << QStringList{"b"};
}

void TestService::scriptParsing()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, statements);
    QFETCH(QStringList, rest);
    const tools::ParsedScript p = tools::ParseScript(lines);
    QStringList got;
    // The texts alone are compared here; the line numbers a script reports are checked in
    // scriptStopsAtFailure.
    for (const tools::ScriptStatement& s : p.statements) got << s.text;
    QCOMPARE(got, statements);
    QCOMPARE(p.rest, rest);
}

void TestService::scriptStopsAtFailure_data()
{
    addTargetRows();
}

// Two scripts run on one database. The first is stopped by a repeated code and shows what stays
// committed and what is handed back to the text box; the second, in another encoding, shows a
// clean run with an unfinished tail. Its row count of 3 depends on what the first one left.
void TestService::scriptStopsAtFailure()
{
    QFETCH(QString, target);
    Db d(target);
    QVERIFY(d.ok);
    // a blank line after a ";" line starts no empty statement that would be skipped
    const QByteArray file = "// countries\r\ninsert into strana (kod, name)\r\nvalues (1, 'Один')\r\n;\r\n\r\n"
                            "insert into strana (kod, name) values (2, 'Два')\r\n;\r\n"
                            "insert into strana (kod, name) values (3, 'Три')\r\n;\r\n"
                            "insert into strana (kod, name) values (1, 'Снова')\r\n;\r\n"
                            "insert into strana (kod, name) values (4, 'Четыре')\r\n;\r\n";
    QStringList lines = tools::ScriptLines(file);
    // The file has CR LF line ends. Equality with the bare text shows that the CR is cut off too;
    // left on, it would get into the statements.
    QCOMPARE(lines.first(), QStringLiteral("// countries"));
    tools::ScriptRun r = tools::RunScript(d.s, lines, 0);
    // The statements for 1, 2 and 3 ran. The fourth repeats code 1 and is refused, and the fifth
    // is not tried, so code 4 is missing from the list below.
    QCOMPARE(r.executed, 3);
    QVERIFY(r.error.contains(QStringLiteral("строках 10-11")));
    // The box gets just the statement that failed, without its ";", ready to be corrected. The one
    // after it in the script is not put there.
    QCOMPARE(r.textBox, QStringList{QStringLiteral("insert into strana (kod, name) values (1, 'Снова')")});
    QVERIFY(!d.s.inTransaction());
    // what ran before the failure is committed: another workstation sees it
    db::Session other(QStringLiteral("other"));
    QVERIFY(openTarget(other, d.wd.dbFile(), target).ok);
    // list() has no order of its own, so the inner select sorts first. The codes come out as 1.00
    // because the column holds two decimals.
    QCOMPARE(other.scalar(QStringLiteral("select list(kod, ',') from (select kod from strana order by kod)")).toString(),
             QStringLiteral("1.00,2.00,3.00"));
    QCOMPARE(db::Text(other.scalar(QStringLiteral("select name from strana where kod = 1"))), QStringLiteral("Один"));

    // Windows-1251 scripts read too; the lines after the last ";" stay unexecuted
    QStringEncoder enc("windows-1251");
    // ScriptLines is not told the encoding. In Windows-1251 "Раз" is the bytes D0 E0 E7, which are
    // not valid UTF-8, so the bytes themselves can show which of the two it is.
    const QByteArray cp = enc.encode(QStringLiteral("update strana set name = 'Раз' where kod = 1\n;\ndelete from strana\n"));
    r = tools::RunScript(d.s, tools::ScriptLines(cp), 0);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.executed, 1);
    QCOMPARE(r.textBox, QStringList{QStringLiteral("delete from strana")});
    QCOMPARE(db::Text(other.scalar(QStringLiteral("select name from strana where kod = 1"))), QStringLiteral("Раз"));
    // Three rows are left, so the delete after the last ";" was handed back and not run.
    QCOMPARE(other.scalar(QStringLiteral("select count(*) from strana")).toInt(), 3);
}

void TestService::statementAndQuery()
{
    Db d;
    QVERIFY(d.ok);
    // Blank text is not an error: the answer is false, and nothing is thrown. A leading line feed
    // before real text does no harm, as the next call shows.
    QVERIFY(!tools::RunStatement(d.s, QStringLiteral("  \n  "), 0));
    QVERIFY(tools::RunStatement(d.s, QStringLiteral("\nupdate config2 set numscet = 41"), 0));
    QVERIFY(!d.s.inTransaction());
    // a statement that fails after writing some rows leaves none of them
    bool refused = false;
    // RunScript puts a failure into its result, but RunStatement throws it, so the flag tells a
    // refusal from a call that simply returned. The select gives code 7 twice: the first row goes
    // in and the second clashes with it.
    try {
        tools::RunStatement(d.s, QStringLiteral("insert into strana (kod, name) select 7, 'x' from rdb$database "
                                                "union all select 7, 'y' from rdb$database"), 0);
    } catch (const db::Error&) {
        refused = true;
    }
    QVERIFY(refused);
    // The rollback has been done by the time the error reaches the caller, so a caller that
    // catches it need not clean up.
    QVERIFY(!d.s.inTransaction());
    QCOMPARE(d.count(QStringLiteral("select count(*) from strana")), 0);

    tools::ResultModel m(d.s);
    m.runQuery(QStringLiteral("select numscet, name from config2"), 0);
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.columnCount(), 2);
    // The engine may give a column name in another case than the one typed, so the header is
    // compared in upper case.
    QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toUpper(), QStringLiteral("NUMSCET"));
    QCOMPARE(m.data(m.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("41"));
    // the query box reads only: a write typed there is refused by the engine
    const auto before = DatabaseState(d.s);
    // The flag is still true from the statement above. Without this reset the check below would
    // pass even if the update had been let through.
    refused = false;
    try {
        m.runQuery(QStringLiteral("update config2 set numscet = 99"), 0);
    } catch (const db::Error&) {
        refused = true;
    }
    QVERIFY(refused);
    QVERIFY(!d.s.inTransaction());
    // Changed lists what differs between two states, so an empty list means the update left no
    // trace.
    QCOMPARE(Changed(before, DatabaseState(d.s)), QStringList{});
}

// Every routine refuses every level but the developer's, with nothing written.
void TestService::onlyTheDeveloper()
{
    Db d;
    QVERIFY(d.ok);
    // The note has no upper-case twin yet, so RebuildOperNotes has a row to write, and
    // ResetDatabase one to delete. On an empty table a routine let through by mistake could go
    // unnoticed.
    d.s.exec(QStringLiteral("insert into oper (id, ttype, note, note2) values (?, 1, 'чай', '')"), {d.s.GenId("deti")});
    d.s.PCommit();
    const auto before = DatabaseState(d.s);
    tools::ResultModel m(d.s);
    // Each entry takes just the level, so the same calls can be made first with the refused levels
    // and then with the developer's. They hold d and m by reference, so both must outlive the
    // list.
    const QList<std::function<void(int)>> routines = {
        [&](int l) { tools::RunStatement(d.s, QStringLiteral("update config2 set numscet = 5"), l); },
        [&](int l) { tools::RunScript(d.s, {QStringLiteral("update config2 set numscet = 5"), QStringLiteral(";")}, l); },
        [&](int l) { tools::FillStrana(d.s, {{1, QStringLiteral("Страна")}}, l); },
        [&](int l) { tools::RebuildOperNotes(d.s, l); },
        [&](int l) { tools::ResetDatabase(d.s, l); },
        [&](int l) { m.runQuery(QStringLiteral("select * from userp"), l); },
    };
    // 0 is the developer. -1 is here because a check written as "level > 0" would refuse 1 to 5
    // and still let -1 in.
    for (int level : {1, 2, 3, 4, 5, -1}) {
        for (int i = 0; i < routines.size(); ++i) {
            // RunAction catches what the routine throws and returns its text, or an empty string
            // when nothing was thrown.
            const QString failure = db::RunAction([&] { routines.at(i)(level); });
            QVERIFY2(failure == tools::ServiceRefusedText(), qPrintable(QStringLiteral("%1/%2: %3").arg(level).arg(i).arg(failure)));
        }
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(Changed(before, DatabaseState(d.s)), QStringList{});
    }
    // the developer's level runs them (the reset last, it empties oper)
    for (int i = 0; i < routines.size(); ++i) {
        const QString failure = db::RunAction([&] { routines.at(i)(0); });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    // With level 0 the same calls do change the database. This gives weight to the empty
    // differences above: the routines had something to do and were stopped.
    QVERIFY(!Changed(before, DatabaseState(d.s)).isEmpty());
}

void TestService::operNotesTwins()
{
    Db d;
    QVERIFY(d.ok);
    // Blanks at both ends, Russian mixed with Latin, a note with no text, and Ukrainian and
    // Belarusian letters that a plain Russian upper-case table would miss.
    const QStringList notes = {QStringLiteral("  Ёлка и ёж  "), QStringLiteral("чай black Tea"), QString(),
                               QStringLiteral("ґанок Їжак ўсё")};
    QList<double> ids;
    for (const QString& n : notes) {
        ids << d.s.GenId("deti");
        // Each row starts with a twin that fits none of the notes, so the rebuild has to touch
        // every one and its result equals the number of notes.
        d.s.exec(QStringLiteral("insert into oper (id, ttype, note, note2) values (?, 1, ?, 'старое')"), {ids.last(), n});
    }
    d.s.PCommit();
    QCOMPARE(tools::RebuildOperNotes(d.s, 0), notes.size());
    QVERIFY(!d.s.inTransaction());
    for (int i = 0; i < notes.size(); ++i)
        QCOMPARE(db::Text(d.s.scalar(QStringLiteral("select note2 from oper where id = ?"), {ids.at(i)})),
                 db::UpperTwin(notes.at(i)));
    // twins already right are left alone
    QCOMPARE(tools::RebuildOperNotes(d.s, 0), 0);
}

void TestService::resetKeepsIdsUnique_data()
{
    addTargetRows();
}

// After the reset every generator hands out ids that no remaining row holds,
// in every table that draws from it.
void TestService::resetKeepsIdsUnique()
{
    QFETCH(QString, target);
    Db d(target);
    QVERIFY(d.ok);
    db::Session& s = d.s;
    // Goods, operations and stores draw from the one generator "deti", as do the users and
    // attachments further down. The reset therefore has to weigh every kept table on a generator
    // before it sets it back.
    const double tovar = s.GenId("deti"), oper = s.GenId("deti"), sklad = s.GenId("deti");
    s.exec(QStringLiteral("insert into tovar (id, name, name2, atolkod) values (?, 'Чай', 'ЧАЙ', '17')"), {tovar});
    s.exec(QStringLiteral("insert into oper (id, ttype) values (?, 1)"), {oper});
    s.exec(QStringLiteral("insert into sklad (id, name, name2) values (?, 'Склад', 'СКЛАД')"), {sklad});
    // The price row takes its id from "patent", so that generator also serves two tables: cenar,
    // which the reset empties, and patent, which it keeps.
    s.exec(QStringLiteral("insert into cenar (id, idtovar) values (?, ?)"), {s.GenId("patent"), tovar});
    // rows the reset keeps, with ids well above the values the reset names
    const double user = s.GenId("deti");
    s.exec(QStringLiteral("insert into userp (id, login, uroven) values (?, 'u2', 1)"), {user});
    s.exec(QStringLiteral("insert into filearchiv (id, idkart, filename) values (?, 5, 'a.txt')"), {s.GenId("deti")});
    // Ids are drawn and thrown away to push the generator up, so that the kept rows stand clear of
    // the low values a reset would otherwise go back to.
    for (int i = 0; i < 4; ++i) s.GenId("kart");
    const double kand = s.GenId("kart");
    s.exec(QStringLiteral("insert into kandidat (id, fam) values (?, 'Петров')"), {kand});
    // Drawn after kand, so this is the highest "kart" id in use. The reset deletes the card
    // itself, and then patent.idkart is the one place that still holds the number; a look at the
    // id columns alone would stop at kand.
    const double emp = s.GenId("kart");
    s.exec(QStringLiteral("insert into kart (id, fam) values (?, 'Сидоров')"), {emp});
    for (int i = 0; i < 3; ++i) s.GenId("patent");
    const double patent = s.GenId("patent");
    s.exec(QStringLiteral("insert into patent (id, idkart) values (?, ?)"), {patent, emp});
    s.exec(QStringLiteral("insert into obuser (id, iduser) values (?, ?)"), {s.GenId("obuser"), user});
    s.exec(QStringLiteral("update config2 set numscet = 40, numakt = 41, numscf = 42, atoldir = '/x', atolfname = 'f.txt'"));
    s.PCommit();
    // Taken before the reset and over the tables on "deti" that it keeps. The attachment's id was
    // drawn last, so it is the one expected here.
    const qint64 highestDeti = s.scalar(QStringLiteral("select max(id) from (select id from userp union all "
                                                       "select id from filearchiv union all select id from oplata)"))
                                   .toLongLong();
    QVERIFY(highestDeti > 2);

    tools::ResetDatabase(s, 0);
    QVERIFY(!s.inTransaction());
    for (const char* t : {"oper", "obrt", "obrt2", "foi", "invent", "invobrt", "history", "obuser", "oboplata", "cenar"})
        QVERIFY2(d.count(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(t))) == 0, t);
    // These tables end with one row, whose id is 0. Both counts are needed: the first would not
    // notice other rows left behind, and the second would accept a single row with a wrong id.
    for (const char* t : {"kart", "gruppat", "razdel", "sklad", "post", "tovar"})
        QVERIFY2(d.count(QStringLiteral("select count(*) from %1 where id = 0").arg(QString::fromLatin1(t))) == 1 &&
                     d.count(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(t))) == 1,
                 t);
    QCOMPARE(d.count(QStringLiteral("select count(*) from userp where id = ?"), {user}), 1);
    QCOMPARE(d.count(QStringLiteral("select count(*) from kandidat")), 1);
    QCOMPARE(d.count(QStringLiteral("select count(*) from patent")), 1);
    db::Query c = s.exec(QStringLiteral("select numscet, numakt, numscf, trim(atoldir), trim(atolfname) from config2"));
    QVERIFY(c.next());
    // The three counters go back to 1, which gives 1*100 + 1*10 + 1 = 111. Left at 40, 41 and 42
    // they would give 4452.
    QCOMPARE(c.value(0).toInt() * 100 + c.value(1).toInt() * 10 + c.value(2).toInt(), 111);
    QCOMPARE(c.value(3).toString() + c.value(4).toString(), QString());

    // the values named for the reset where nothing is above them, else just above the highest id kept
    QCOMPARE(d.gen("deti"), highestDeti);
    // the deleted employee's patent is kept and still names him: a new card
    // must not take his id and inherit the patent
    QCOMPARE(d.gen("kart"), qint64(emp));
    QCOMPARE(d.gen("patent"), qint64(patent));
    // The reset empties obuser, so no kept row is above the value named for it and the generator
    // stands at that value, 2.
    QCOMPARE(d.gen("obuser"), qint64(2));
    QCOMPARE(d.gen("atol"), qint64(0));
    // and new rows of every kind go in beside the kept ones
    s.exec(QStringLiteral("insert into userp (id, login) values (?, 'u3')"), {s.GenId("deti")});
    s.exec(QStringLiteral("insert into filearchiv (id) values (?)"), {s.GenId("deti")});
    s.exec(QStringLiteral("insert into oplata (id, name, name2) values (?, 'Нал', 'НАЛ')"), {s.GenId("deti")});
    s.exec(QStringLiteral("insert into kandidat (id, fam) values (?, 'Новый')"), {s.GenId("kart")});
    s.exec(QStringLiteral("insert into patent (id) values (?)"), {s.GenId("patent")});
    s.PCommit();
}

// A reset that fails on its last table leaves every table and generator as it was.
void TestService::resetWholeOrNothing()
{
    Db d;
    QVERIFY(d.ok);
    db::Session& s = d.s;
    const double tovar = s.GenId("deti");
    s.exec(QStringLiteral("insert into tovar (id, name, name2) values (?, 'Чай', 'ЧАЙ')"), {tovar});
    s.exec(QStringLiteral("insert into oper (id, ttype) values (?, 1)"), {s.GenId("deti")});
    // The trigger below fires once per deleted row, so without a row in obuser the reset would
    // meet no refusal.
    s.exec(QStringLiteral("insert into obuser (id, iduser) values (?, 0)"), {s.GenId("obuser")});
    s.PCommit();
    // The trigger names this exception, so the exception is created and committed first.
    s.exec(QStringLiteral("create exception keep_logins 'logins stay'"));
    s.PCommit();
    s.exec(QStringLiteral("create trigger obuser_keep for obuser before delete as begin exception keep_logins; end"));
    s.PCommit();
    // Taken after the trigger is in place, so that a difference found later can come from the
    // reset alone. The goods and operation rows above must be back by then, although the reset
    // gets as far as obuser before it fails.
    const auto before = DatabaseState(s);
    const QString failure = db::RunAction([&] { tools::ResetDatabase(s, 0); });
    QVERIFY(failure.contains(QStringLiteral("logins stay")));
    QVERIFY(!s.inTransaction());
    QCOMPARE(Changed(before, DatabaseState(s)), QStringList{});
}

void TestService::attachmentSizes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("refused");
    QTest::newRow("15 Mb exactly") << qint64(15 * 1048576) << "15,00" << false;
    // The limit is applied to the size as shown, rounded to two decimals. 15.005 Mb is 15.005 *
    // 1048576 = 15733882.88 bytes, so 15733882 still rounds to 15,00 and is accepted, while one
    // byte more rounds to 15,01 and is refused.
    QTest::newRow("15.00 after rounding") << qint64(15733882) << "15,00" << false;
    QTest::newRow("15.01 after rounding") << qint64(15733883) << "15,01" << true;
    QTest::newRow("empty file") << qint64(0) << "0,00" << false;
}

void TestService::attachmentSizes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, shown);
    QFETCH(bool, refused);
    QCOMPARE(tools::SizeText(tools::SizeMb(bytes)), shown);
    const QString shownRefusal = tools::SizeRefusal(bytes, QStringLiteral("/home/u/big.bin"));
    QCOMPARE(!shownRefusal.isEmpty(), refused);
    if (refused)
        QCOMPARE(shownRefusal, QStringLiteral("Размер загружаемого файла 15,01 Мб превышает максимально допустимый размер (15 Мб)\r/home/u/big.bin"));

    // the same through the store: a file of that size is kept whole or refused with nothing stored
    Db d;
    QVERIFY(d.ok);
    const QString path = d.wd.file(QStringLiteral("file.bin"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray data = filled(bytes);
    QCOMPARE(f.write(data), bytes);
    f.close();
    // The commit is inside the action, so a refusal thrown by AddAttachment skips it.
    const QString failure = db::RunAction([&] {
        tools::AddAttachment(d.s, {1, 77, 0}, path, QStringLiteral("скан"));
        d.s.PCommit();
    });
    // SizeRefusal is empty for a size within the limit, and so is the failure of an action that
    // succeeded, so this one line checks both outcomes.
    QCOMPARE(failure, tools::SizeRefusal(bytes, path));
    QCOMPARE(d.count(QStringLiteral("select count(*) from filearchiv")), refused ? 0 : 1);
    if (!refused) {
        QCOMPARE(db::Text(d.s.scalar(QStringLiteral("select fsize from filearchiv"))), shown + QStringLiteral(" Мб"));
        const double id = d.s.scalar(QStringLiteral("select id from filearchiv")).toDouble();
        QVERIFY(tools::AttachmentData(d.s, id) == data);
    }
}

void TestService::attachmentsStoreBareNameInOneInsert()
{
    Db d;
    QVERIFY(d.ok);
    // the row is made whole by its insert: an update of it would be refused here
    d.s.exec(QStringLiteral("create exception no_update 'filearchiv rows are written once'"));
    d.s.PCommit();
    d.s.exec(QStringLiteral("create trigger filearchiv_once for filearchiv before update as begin exception no_update; end"));
    d.s.PCommit();
    QDir().mkpath(d.wd.file(QStringLiteral("docs/sub")));
    const QString path = d.wd.file(QStringLiteral("docs/sub/Паспорт скан.pdf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray data("%PDF\0\1\2\xff binary", 18);
    f.write(data);
    f.close();
    // The three numbers are the kind of owner, the employee's id and the candidate's id: 1 goes
    // with an employee, here 12, and 2 with a candidate, here 34. The id that does not apply is 0,
    // and the count further down relies on that.
    const double emp = tools::AddAttachment(d.s, {1, 12, 0}, path, QStringLiteral("  паспорт  "));
    const double cand = tools::AddAttachment(d.s, {2, 0, 34}, path, QStringLiteral("кандидат"));
    d.s.PCommit();
    // The same file was stored for two owners, so a single row here shows that the list keeps to
    // the owner asked for.
    const QList<tools::Attachment> mine = tools::ListAttachments(d.s, {1, 12, 0});
    QCOMPARE(mine.size(), 1);
    QCOMPARE(mine.first().id, emp);
    QCOMPARE(mine.first().filename, QStringLiteral("Паспорт скан.pdf"));
    QCOMPARE(mine.first().note, QStringLiteral("паспорт"));
    // The file is a few bytes long, which rounds to 0,00 Mb.
    QCOMPARE(mine.first().fsize, QStringLiteral("0,00 Мб"));
    QVERIFY(tools::AttachmentData(d.s, emp) == data);
    const QList<tools::Attachment> theirs = tools::ListAttachments(d.s, {2, 0, 34});
    QCOMPARE(theirs.size(), 1);
    QCOMPARE(theirs.first().id, cand);
    QCOMPARE(d.count(QStringLiteral("select count(*) from filearchiv where idkart = 0 and idkand = 34")), 1);
    tools::DeleteAttachment(d.s, emp);
    QCOMPARE(tools::ListAttachments(d.s, {1, 12, 0}).size(), 0);
}

void TestService::attachmentNamesStayInTheFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "акт.xlsx" << "акт.xlsx";
    QTest::newRow("Windows path") << "C:\\Документы\\акт.xlsx" << "акт.xlsx";
    QTest::newRow("climbing up") << "../../evil.sh" << "evil.sh";
    QTest::newRow("climbing up the other way") << "..\\..\\evil.sh" << "evil.sh";
    // When nothing usable is left of a name, it becomes "файл" and the attachment's id, which the
    // test passes as 9.
    QTest::newRow("dots alone") << ".." << "файл9";
    QTest::newRow("empty") << "" << "файл9";
    QTest::newRow("absolute") << "/etc/passwd" << "passwd";
    // There is no slash, so nothing is cut off; ":" and "?" are each replaced by "_".
    QTest::newRow("drive and marks") << "a:b?.txt" << "a_b_.txt";
}

void TestService::attachmentNamesStayInTheFolder()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QCOMPARE(tools::SafeFileName(stored, 9), written);
    WorkDir wd;
    // The folder lies two levels down on purpose. "../../" from here would land in the working
    // folder itself and "../" in out, and the last two checks look in just those places.
    QDir(wd.path()).mkpath(QStringLiteral("out/TMP_XLS"));
    const QStringList filesBefore = QDir(wd.path()).entryList(QDir::Files);
    const QString folder = wd.file(QStringLiteral("out/TMP_XLS"));
    const QString path = tools::WriteInto(folder, tools::SafeFileName(stored, 9), "data");
    // The path returned must lie directly in the folder, not above it and not in a folder below.
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    // nothing anywhere else in the working folder
    QCOMPARE(QDir(wd.file(QStringLiteral("out"))).entryList(QDir::Files), QStringList{});
    QCOMPARE(QDir(wd.path()).entryList(QDir::Files), filesBefore);
}

QTEST_MAIN(TestService)
#include "test_service.moc"
