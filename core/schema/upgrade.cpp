#include "upgrade.h"

#include "../db/session.h"

#include <QRegularExpression>
#include <QStringList>

namespace schema {

using db::Session;

// Firebird keeps unquoted names in upper case, hence toUpper; a column created with a quoted
// lower-case name is not found. A null system flag counts as a user column.
bool FFindPole(Session& s, const QString& table, const QString& column)
{
    db::Query q = s.exec(QStringLiteral(
                             "select rf.rdb$field_name from rdb$relation_fields rf "
                             "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                             "where rf.rdb$relation_name = ? and rf.rdb$field_name = ? "
                             "and coalesce(rf.rdb$system_flag, 0) = 0"),
                         {table.toUpper(), column.toUpper()});
    int n = 0;
    while (q.next()) ++n;
    return n == 1;
}

bool FFindGenerator(Session& s, const QString& generator)
{
    return s.scalar(QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = ?"),
                    {generator.toUpper()})
               .toInt() == 1;
}

bool FFindIndex(Session& s, const QString& index)
{
    return s.scalar(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = ?"), {index.toUpper()})
               .toInt() == 1;
}

namespace {
// The width in characters, which differs from the byte length in a multi-byte character set; the
// byte length serves only where the catalogue has no character length.
int charLength(Session& s, const QString& table, const QString& column)
{
    return s.scalar(QStringLiteral("select coalesce(f.rdb$character_length, f.rdb$field_length) "
                                   "from rdb$relation_fields rf "
                                   "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                   "where rf.rdb$relation_name = ? and rf.rdb$field_name = ?"),
                    {table.toUpper(), column.toUpper()})
        .toInt();
}

// The inner select stops at the first null row, so the count is 0 or 1 and is never a count of all
// null rows.
bool anyNull(Session& s, const QString& table, const QString& column)
{
    // table and column are the program's own literals below, never user text
    return s.scalar(QStringLiteral("select count(*) from (select first 1 1 as x from %1 where %2 is null)")
                        .arg(table, column))
               .toInt() > 0;
}

// One statement of an upgrade step with the probe that says whether it is still needed.
struct Guarded {
    QString statement;
    // Asked just before the statement runs, not when the list is built, so the probe of a fill can
    // query the column that the statement before it added.
    std::function<bool(Session&)> needed;
};

// The probe captures the names by value, because it runs after the arguments, often temporaries
// made from literals, are gone.
Guarded addColumn(const QString& table, const QString& column, const QString& type)
{
    return {QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, column, type),
            [=](Session& s) { return !FFindPole(s, table, column); }};
}

// Rows that existed before a column was added hold null in it. `value` is placed in the statement
// as SQL text, so a string value would need its own quotes.
Guarded fillNulls(const QString& table, const QString& column, const QString& value)
{
    return {QStringLiteral("UPDATE %1 SET %2=%3 WHERE %2 IS NULL").arg(table, column, value),
            [=](Session& s) { return anyNull(s, table, column); }};
}

// Only ever widens: with width 101, a column of 50 is altered and one of 120 is left alone.
Guarded widen(const QString& table, const QString& column, int width)
{
    return {QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE char(%3)").arg(table, column).arg(width),
            [=](Session& s) { return charLength(s, table, column) < width; }};
}

Guarded createIndex(const QString& name, const QString& statement)
{
    return {statement, [=](Session& s) { return !FFindIndex(s, name); }};
}

// Counts the upgrade steps a database has been through.
constexpr const char* kRevisionGenerator = "SCHEMA_REV";

// Statements run in list order. An empty message means that the step works silently.
struct Step {
    QList<Guarded> statements;
    QString message;
};

bool triggerExists(Session& s, const QString& name)
{
    return s.scalar(QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name = ?"), {name.toUpper()})
               .toInt() == 1;
}

Guarded createTrigger(const QString& name, const QString& statement)
{
    return {statement, [=](Session& s) { return !triggerExists(s, name); }};
}

// The goods cards sort their batches by the item's name (and the group's)
// and the name filters of the lists look for a piece of a name anywhere in
// it. Both used to read every batch or every item before the first row
// showed. The batch now carries its item's and group's upper-case names
// (tname2, gname2), which its own trigger reads on every insert and update
// and the triggers of the item and the group renew when they change, so
// that an index orders the batches. The trigrams of every item's name2 live
// in tovar_tri, kept by the item's trigger: a filter text of three letters or
// more finds its candidate items there and the LIKE still decides.
// Everything is kept in the statement that changes its source, so it can
// never be out of step, whichever program or window writes.
Step listSearchStep()
{
    // Each distinct trigram of s once (at its first place in s): a plain
    // insert is half the work of an update-or-insert, which an import of
    // thousands of items feels.
    auto eachTrigram = [](const char* statement) {
        return QStringLiteral("    i = 1;\n"
                              "    WHILE (i <= CHAR_LENGTH(s) - 2) DO\n"
                              "    BEGIN\n"
                              "      t = SUBSTRING(s FROM i FOR 3);\n"
                              "      IF (POSITION(t, s) = i) THEN\n"
                              "        ")
               + QLatin1String(statement)
               + QStringLiteral(";\n"
                                "      i = i + 1;\n"
                                "    END\n");
    };
    const QString trigrams = eachTrigram("INSERT INTO tovar_tri (tri, idtovar) VALUES (:t, :tid)");
    const QString oldTrigrams = eachTrigram("DELETE FROM tovar_tri WHERE tri = :t AND idtovar = :tid");
    Guarded fillNames{QStringLiteral("UPDATE obrt SET idtovar = idtovar"), [](Session& s) {
                          // any batch whose kept names differ from its item's and group's
                          return s.scalar(QStringLiteral(
                                              "select count(*) from (select first 1 1 as x from obrt b "
                                              "left join tovar t on t.id = b.idtovar "
                                              "left join gruppat g on g.id = t.idgruppa "
                                              "where b.tname2 is distinct from t.name2 "
                                              "or b.gname2 is distinct from g.name2)"))
                                     .toInt() > 0;
                      }};
    Guarded fillTrigrams{QStringLiteral("EXECUTE BLOCK AS\n"
                                        "DECLARE tid NUMERIC(12,2);\n"
                                        "DECLARE s VARCHAR(101);\n"
                                        "DECLARE t VARCHAR(3);\n"
                                        "DECLARE i INTEGER;\n"
                                        "BEGIN\n"
                                        "  DELETE FROM tovar_tri;\n"
                                        "  FOR SELECT id, TRIM(name2) FROM tovar INTO :tid, :s DO\n"
                                        "  BEGIN\n")
                             + trigrams
                             + QStringLiteral("  END\n"
                                              "END"),
                         [](Session& s) {
                             // an item with a name of three letters or more without its first trigram
                             return s.scalar(QStringLiteral(
                                                 "select count(*) from (select first 1 1 as x from tovar t "
                                                 "where char_length(trim(t.name2)) >= 3 and not exists "
                                                 "(select 1 from tovar_tri x where x.tri = substring(trim(t.name2) "
                                                 "from 1 for 3) and x.idtovar = t.id))"))
                                        .toInt() > 0;
                         }};
    return {{addColumn("OBRT", "TNAME2", "CHAR(101)"), addColumn("OBRT", "GNAME2", "CHAR(100)"),
             {QStringLiteral("CREATE TABLE tovar_tri (tri CHAR(3) NOT NULL, idtovar NUMERIC(12,2) NOT NULL, "
                             "CONSTRAINT pk_tovar_tri PRIMARY KEY (tri, idtovar))"),
              [](Session& s) {
                  return s.scalar(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'TOVAR_TRI'"))
                             .toInt() == 0;
              }},
             createTrigger("OBRT_NAMES",
                           "CREATE TRIGGER obrt_names FOR obrt ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\n"
                           "BEGIN\n"
                           "  new.tname2 = NULL;\n"
                           "  new.gname2 = NULL;\n"
                           "  SELECT t.name2, g.name2 FROM tovar t LEFT JOIN gruppat g ON g.id = t.idgruppa\n"
                           "    WHERE t.id = new.idtovar INTO new.tname2, new.gname2;\n"
                           "END"),
             createTrigger("TOVAR_KEEP",
                           QStringLiteral(
                               "CREATE TRIGGER tovar_keep FOR tovar ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS\n"
                               "DECLARE tid NUMERIC(12,2);\n"
                               "DECLARE s VARCHAR(101);\n"
                               "DECLARE t VARCHAR(3);\n"
                               "DECLARE i INTEGER;\n"
                               "BEGIN\n"
                               "  IF (UPDATING) THEN\n"
                               "    IF (new.id = old.id AND new.name2 IS NOT DISTINCT FROM old.name2\n"
                               "        AND new.idgruppa IS NOT DISTINCT FROM old.idgruppa) THEN EXIT;\n"
                               "  -- the batches read the names afresh in their own trigger\n"
                               "  IF (DELETING OR (UPDATING AND new.id <> old.id)) THEN\n"
                               "    UPDATE obrt SET idtovar = idtovar WHERE idtovar = old.id;\n"
                               "  IF (NOT DELETING) THEN\n"
                               "    UPDATE obrt SET idtovar = idtovar WHERE idtovar = new.id;\n"
                               "  IF (UPDATING) THEN\n"
                               "    IF (new.id = old.id AND new.name2 IS NOT DISTINCT FROM old.name2) THEN EXIT;\n"
                               "  IF (NOT INSERTING) THEN\n"
                               "  BEGIN\n"
                               "    tid = old.id;\n"
                               "    s = TRIM(old.name2);\n")
                               + oldTrigrams
                               + QStringLiteral("  END\n"
                                                "  IF (NOT DELETING) THEN\n"
                                                "  BEGIN\n"
                                                "    tid = new.id;\n"
                                                "    s = TRIM(new.name2);\n")
                               + trigrams
                               + QStringLiteral("  END\n"
                                                "END")),
             createTrigger("GRUPPAT_KEEP",
                           "CREATE TRIGGER gruppat_keep FOR gruppat ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS\n"
                           "DECLARE tid NUMERIC(12,2);\n"
                           "BEGIN\n"
                           "  IF (UPDATING) THEN\n"
                           "    IF (new.id = old.id AND new.name2 IS NOT DISTINCT FROM old.name2) THEN EXIT;\n"
                           "  IF (DELETING OR (UPDATING AND new.id <> old.id)) THEN\n"
                           "    FOR SELECT id FROM tovar WHERE idgruppa = old.id INTO :tid DO\n"
                           "      UPDATE obrt SET idtovar = idtovar WHERE idtovar = :tid;\n"
                           "  IF (NOT DELETING) THEN\n"
                           "    FOR SELECT id FROM tovar WHERE idgruppa = new.id INTO :tid DO\n"
                           "      UPDATE obrt SET idtovar = idtovar WHERE idtovar = :tid;\n"
                           "END"),
             fillNames, fillTrigrams,
             // the goods cards by name and by group, read along these without a sort
             createIndex("IX_OBRT_TNAME2", "CREATE INDEX IX_OBRT_TNAME2 ON obrt (tname2, id)"),
             createIndex("IX_OBRT_GNAME2", "CREATE INDEX IX_OBRT_GNAME2 ON obrt (gname2, tname2, id)"),
             // the catalogue window by name and price with VAT, both ways
             addColumn("TOVAR", "PRICEVAT", "NUMERIC(18,4)"),
             createTrigger("TOVAR_PRICEVAT",
                           "CREATE TRIGGER tovar_pricevat FOR tovar ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\n"
                           "BEGIN\n"
                           "  new.pricevat = new.cenar + new.cenar * new.stnds / 100;\n"
                           "END"),
             {QStringLiteral("UPDATE tovar SET pricevat = cenar + cenar * stnds / 100 "
                             "WHERE pricevat IS DISTINCT FROM cenar + cenar * stnds / 100"),
              [](Session& s) {
                  return s.scalar(QStringLiteral("select count(*) from (select first 1 1 as x from tovar "
                                                 "where pricevat is distinct from cenar + cenar * stnds / 100)"))
                             .toInt() > 0;
              }},
             // the payments journal of one kind, newest first
             createIndex("IX_OBOPLATA_JOURNAL",
                         "CREATE DESCENDING INDEX IX_OBOPLATA_JOURNAL ON oboplata (oplata, dat, id)"),
             createIndex("IX_TOVAR_NAME2", "CREATE INDEX IX_TOVAR_NAME2 ON tovar (name2, pricevat, id)"),
             createIndex("IX_TOVAR_NAME2_DESC",
                         "CREATE DESCENDING INDEX IX_TOVAR_NAME2_DESC ON tovar (name2, pricevat, id)")},
            {}};
}

QList<Step> steps()
{
    return {
        {{addColumn("OPER", "IDSKLAD", "numeric(12,2)"), addColumn("OPER", "IDSKLAD2", "numeric(12,2)"),
          fillNulls("OPER", "IDSKLAD", "0"), fillNulls("OPER", "IDSKLAD2", "0")},
         QStringLiteral("Добавлены новое поле OPER.IDSKLAD\rПосле запуска программы выполните для каждого типа "
                        "операции (приход, продажа, списание....)\rСервис - <Привязка склада к операции> в "
                        "верхнем выпадающем меню")},
        {{addColumn("config2", "OPENGRUPPA", "Numeric(12,2)"), fillNulls("config2", "OPENGRUPPA", "1")}, {}},
        {{addColumn("OPER", "oprix", "numeric(12,2)"), fillNulls("OPER", "OPRIX", "1")}, {}},
        {{addColumn("config2", "OPLATA1", "Numeric(12,2)"), addColumn("config2", "OPLATA2", "Numeric(12,2)"),
          fillNulls("CONFIG2", "OPLATA2", "1946"), fillNulls("CONFIG2", "OPLATA1", "1947")},
         QStringLiteral("Добавлены новое поле CONFIG2.OPLATA\rВ настройках организации можно указать вид оплаты "
                        "для операций Поступление и Продажа")},
        {{addColumn("config2", "SVYVOD", "Character (100)"), addColumn("tovar", "kod5", "Character (25)"),
          addColumn("tovar", "kod52", "Character (25)"), addColumn("tovar", "atolkod", "Character (25)"),
          widen("tovar", "name2", 101), widen("tovar", "name", 101)},
         {}},
        {{addColumn("config2", "ATOLDIR", "Character (200)"), addColumn("config2", "ATOLFNAME", "Character (20)"),
          addColumn("tovar", "ATOLOK", "Character (1)"), addColumn("gruppat", "ATOLOK", "Character (1)"),
          // a generator created here starts at 0, which is what the step sets it to
          {QStringLiteral("CREATE GENERATOR atol"), [](Session& s) { return !FFindGenerator(s, "ATOL"); }}},
         {}},
        // the users window reads each user's latest login and the user editor
        // the user's history by date: without these both walk the whole table
        {{createIndex("IX_OBUSER_USER_LAST", "CREATE DESCENDING INDEX IX_OBUSER_USER_LAST ON obuser (iduser, id)"),
          createIndex("IX_OBUSER_USER_START", "CREATE DESCENDING INDEX IX_OBUSER_USER_START ON obuser (iduser, datstart)")},
         {}},
        // deleting an employee looks for the person on the stock cards and
        // the inventories: without these each check walks the whole table
        {{createIndex("IX_OBRT_IDMOL", "CREATE INDEX IX_OBRT_IDMOL ON obrt (idmol)"),
          createIndex("IX_OBRT_IDMOL2", "CREATE INDEX IX_OBRT_IDMOL2 ON obrt (idmol2)"),
          createIndex("IX_INVENT_IDMOL", "CREATE INDEX IX_INVENT_IDMOL ON invent (idmol)")},
         {}},
        // a candidate who became an employee names his card: one candidate per
        // card, and the link is cleared when the card is deleted
        {{addColumn("kandidat", "IDKART", "numeric(12,2)"),
          createIndex("FK_KANDIDAT_KART", "ALTER TABLE kandidat ADD CONSTRAINT fk_kandidat_kart FOREIGN KEY (idkart) "
                                          "REFERENCES kart (id) ON DELETE SET NULL"),
          createIndex("UX_KANDIDAT_IDKART", "CREATE UNIQUE INDEX UX_KANDIDAT_IDKART ON kandidat (idkart)")},
         {}},
        listSearchStep(),
    };
}
} // namespace

// The commit is what makes a schema change take effect in Firebird; without it the next statement
// could not use a column just added.
void SendCommand(Session& s, const QString& statement)
{
    s.exec(statement);
    s.PCommit();
}

QString VersionMarker(Session& s)
{
    return db::Text(s.scalar(QStringLiteral("select fontname from config2")));
}

// With "23.10" stored, a call with "23.02" throws db::Error before anything is written; an equal
// version is simply written again. The update has no where clause, as config2 is treated as a
// single-row table.
void SetVersionMarker(Session& s, const QString& version)
{
    if (DatabaseIsNewer(VersionMarker(s), version))
        throw db::Error(DatabaseNewerText(VersionMarker(s), version));
    s.exec(QStringLiteral("update config2 set fontname = ?"), {version});
    s.PCommit();
}

namespace {
// "23.02" as {23, 2}; empty when the text is not a version.
QList<int> versionParts(const QString& v)
{
    QList<int> parts;
    const QStringList pieces = v.trimmed().split(QLatin1Char('.'));
    for (const QString& p : pieces) {
        bool ok = false;
        const int n = p.toInt(&ok);
        // One bad piece voids the whole text: "23.x" and "23." both give an empty list, not {23}.
        if (!ok || n < 0) return {};
        parts << n;
    }
    return parts;
}
} // namespace

// Compares piece by piece as numbers: "23.02" and "23.10" become {23, 2} and {23, 10}, the first
// pieces match, and 2 < 10 gives -1.
int CompareVersions(const QString& a, const QString& b)
{
    const QList<int> x = versionParts(a), y = versionParts(b);
    // Two texts that are not versions count as equal; if only one is, the other one is older.
    if (x.isEmpty() || y.isEmpty()) return x.isEmpty() == y.isEmpty() ? 0 : x.isEmpty() ? -1 : 1;
    for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i) {
        // value() gives 0 past the end of the shorter list, so "23" equals "23.0".
        const int p = x.value(i), q = y.value(i);
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

// An empty or unreadable marker counts as older than any readable program version, so such a
// database is upgraded.
bool NeedsUpgrade(const QString& marker, const QString& programVersion)
{
    return CompareVersions(marker, programVersion) < 0;
}

bool DatabaseIsNewer(const QString& marker, const QString& programVersion)
{
    return CompareVersions(marker, programVersion) > 0;
}

QString DatabaseNewerText(const QString& marker, const QString& programVersion)
{
    return QStringLiteral("Версия базы данных ") + marker.trimmed() + QStringLiteral(" новее версии программы ")
        + programVersion.trimmed() + QStringLiteral("\rРабота с этой базой данных возможна только в новой версии программы");
}

void ComputeIndexStatistics(Session& s)
{
    // The names are gathered before the first SET STATISTICS, so no statement runs while the
    // catalogue query is still being read.
    QStringList names;
    db::Query q = s.exec(QStringLiteral("select trim(rdb$index_name) from rdb$indices "
                                        "where coalesce(rdb$system_flag, 0) = 0 order by 1"),
                         {}, db::Tx::Read);
    while (q.next()) names << q.value(0).toString();
    for (const QString& n : names) {
        // the names come from the engine's own catalogue; quoted all the same
        QString quoted = n;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        s.exec(QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(quoted));
    }
    s.PCommit();
}

int ProgramSchemaRevision()
{
    return int(steps().size());
}

int SchemaRevision(Session& s)
{
    if (!FFindGenerator(s, QString::fromLatin1(kRevisionGenerator))) return 0;
    const int r = s.scalar(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(QString::fromLatin1(kRevisionGenerator)),
                           {}, db::Tx::Read)
                      .toInt();
    return r;
}

bool SchemaBehind(Session& s)
{
    return SchemaRevision(s) < ProgramSchemaRevision();
}

int FControlVers(Session& s, const std::function<void(const QString&)>& inform)
{
    int ran = 0;
    for (const Step& step : steps()) {
        int ranHere = 0;
        for (const Guarded& g : step.statements) {
            const bool needed = g.needed(s);
            s.PCommit(); // the probe's read must not hold the table against the DDL
            if (!needed) continue;
            SendCommand(s, g.statement);
            ++ranHere;
        }
        ran += ranHere;
        if (ranHere > 0 && !step.message.isEmpty() && inform) inform(step.message);
    }
    // the steps this database has been through, whatever its version marker
    // says: a database made by an earlier build of the same version lacks
    // the steps added since, and is upgraded for them
    const QString gen = QString::fromLatin1(kRevisionGenerator);
    const bool had = FFindGenerator(s, gen);
    s.PCommit();
    if (!had) SendCommand(s, QStringLiteral("CREATE GENERATOR %1").arg(gen));
    if (SchemaRevision(s) < ProgramSchemaRevision())
        SendCommand(s, QStringLiteral("SET GENERATOR %1 TO %2").arg(gen).arg(ProgramSchemaRevision()));
    return ran;
}

// Only a ';' that ends a trimmed line closes a statement: "a; b" stays whole, and so does a line
// with a comment after its ';'. A procedure body with lines ending in ';' would be cut apart, so
// scripts cannot hold one.
QStringList SplitScript(const QString& script)
{
    QStringList out;
    QString cur;
    for (const QString& rawLine : script.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        // Blank and comment lines are dropped even in the middle of a statement.
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) continue;
        if (!cur.isEmpty()) cur += QLatin1Char('\n');
        cur += rawLine;
        if (line.endsWith(QLatin1Char(';'))) {
            cur = cur.trimmed();
            // After trimming, the last character is the ';' itself, which is not sent to the
            // engine.
            cur.chop(1);
            out << cur.trimmed();
            cur.clear();
        }
    }
    // The last statement may lack its ';'.
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

} // namespace schema
