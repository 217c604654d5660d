#include "upgrade.h"

#include "../db/session.h"

#include <QRegularExpression>
#include <QStringList>

namespace schema {

using db::Session;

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
int charLength(Session& s, const QString& table, const QString& column)
{
    return s.scalar(QStringLiteral("select coalesce(f.rdb$character_length, f.rdb$field_length) "
                                   "from rdb$relation_fields rf "
                                   "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                   "where rf.rdb$relation_name = ? and rf.rdb$field_name = ?"),
                    {table.toUpper(), column.toUpper()})
        .toInt();
}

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
    std::function<bool(Session&)> needed;
};

Guarded addColumn(const QString& table, const QString& column, const QString& type)
{
    return {QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, column, type),
            [=](Session& s) { return !FFindPole(s, table, column); }};
}

Guarded fillNulls(const QString& table, const QString& column, const QString& value)
{
    return {QStringLiteral("UPDATE %1 SET %2=%3 WHERE %2 IS NULL").arg(table, column, value),
            [=](Session& s) { return anyNull(s, table, column); }};
}

Guarded widen(const QString& table, const QString& column, int width)
{
    return {QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE char(%3)").arg(table, column).arg(width),
            [=](Session& s) { return charLength(s, table, column) < width; }};
}

Guarded createIndex(const QString& name, const QString& statement)
{
    return {statement, [=](Session& s) { return !FFindIndex(s, name); }};
}

struct Step {
    QList<Guarded> statements;
    QString message;
};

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
    };
}
} // namespace

void SendCommand(Session& s, const QString& statement)
{
    s.exec(statement);
    s.PCommit();
}

QString VersionMarker(Session& s)
{
    return db::Text(s.scalar(QStringLiteral("select fontname from config2")));
}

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
        if (!ok || n < 0) return {};
        parts << n;
    }
    return parts;
}
} // namespace

int CompareVersions(const QString& a, const QString& b)
{
    const QList<int> x = versionParts(a), y = versionParts(b);
    if (x.isEmpty() || y.isEmpty()) return x.isEmpty() == y.isEmpty() ? 0 : x.isEmpty() ? -1 : 1;
    for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i) {
        const int p = x.value(i), q = y.value(i);
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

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
    return ran;
}

QStringList SplitScript(const QString& script)
{
    QStringList out;
    QString cur;
    for (const QString& rawLine : script.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) continue;
        if (!cur.isEmpty()) cur += QLatin1Char('\n');
        cur += rawLine;
        if (line.endsWith(QLatin1Char(';'))) {
            cur = cur.trimmed();
            cur.chop(1);
            out << cur.trimmed();
            cur.clear();
        }
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

} // namespace schema
