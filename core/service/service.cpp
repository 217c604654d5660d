/*
 * Does the developer's database work: ad-hoc queries, statements and scripts, the country table,
 * the upper-case notes and the emptying of the business data. Queries use the read transaction and
 * feed a grid model that also formats the values. The writing routines check the level, open a
 * db::Action, execute in the write transaction, call done() and then PCommit, in that order.
 * Helpers such as ParseScript, HighestId and SetOperNoteTwins check no level and commit nothing;
 * that is left to their callers.
 */
#include "service.h"

#include "core/db/session.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>

namespace tools {

bool MayUseService(int level)
{
    return level == 0;
}

QString ServiceRefusedText()
{
    return QStringLiteral("Сервис доступен только уровню доступа РАЗРАБОТЧИК");
}

void RequireDeveloper(int level)
{
    if (!MayUseService(level)) throw db::Error(ServiceRefusedText());
}

// ------------------------------------------------------------------ query

void ResultModel::runQuery(const QString& text, int level)
{
    RequireDeveloper(level);
    if (text.trimmed().isEmpty()) {
        clear();
        return;
    }
    run(text, {}, db::Tx::Read);
}

int ResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columnNames().size());
}

// Goes by the stored type: null gives empty text, a byte array only its size, as in "(BLOB, 120
// байт)", and strings lose the spaces at both ends. Types without a case, numbers included, take
// Qt's own text.
QString ShowValue(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    switch (v.metaType().id()) {
    case QMetaType::QByteArray: return QStringLiteral("(BLOB, %1 байт)").arg(v.toByteArray().size());
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QString: return v.toString().trimmed();
    default: return v.toString();
    }
}

QVariant ResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const QVariant v = value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: return ShowValue(v);
    case Qt::TextAlignmentRole: {
        const int t = v.metaType().id();
        const bool number = t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong ||
                            t == QMetaType::Short || t == QMetaType::Float;
        return number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    }
    }
    return {};
}

QVariant ResultModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return columnNames().value(section);
}

// ------------------------------------------------------------------ statements

bool RunStatement(db::Session& s, const QString& text, int level)
{
    RequireDeveloper(level);
    if (text.trimmed().isEmpty()) return false;
    db::Action step(s);
    s.exec(text, {}, db::Tx::Write);
    step.done();
    s.PCommit();
    return true;
}

// For the four lines "update a", "// note", "set b = 1" and ";" the result is one statement made
// of the first and third lines, with firstLine 1 and endLine 4: skipped lines still count in the
// numbering. A ";" closing a longer line ends nothing.
ParsedScript ParseScript(const QStringList& lines)
{
    ParsedScript p;
    QStringList collected;
    int first = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.trimmed() == QLatin1String(";")) {
            ScriptStatement st;
            st.text = collected.join(QLatin1Char('\n'));
            // `first` is still 0 when nothing was collected, so a lone ";" reports its own line as
            // both start and end.
            st.firstLine = first ? first : i + 1;
            st.endLine = i + 1;
            p.statements << st;
            collected.clear();
            first = 0;
            continue;
        }
        // Tested on the untrimmed line: an indented "//" is not skipped and stays in the
        // statement's text.
        if (line.startsWith(QLatin1String("//"))) continue;
        if (collected.isEmpty()) first = i + 1;
        collected << line;
    }
    p.rest = collected;
    return p;
}

QStringList ScriptLines(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(b);
    if (utf8.hasError()) {
        QStringDecoder cp1251("windows-1251");
        text = cp1251.decode(b);
    }
    // CR LF has to go first. Replacing lone CRs before it would make two line feeds of each CR LF,
    // adding empty lines and shifting the line numbers in script errors.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // the line end of the last line opens no line of its own
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

ScriptRun RunScript(db::Session& s, const QStringList& lines, int level)
{
    RequireDeveloper(level);
    ScriptRun r;
    const ParsedScript p = ParseScript(lines);
    for (const ScriptStatement& st : p.statements) {
        // blank text between two ";" lines is no statement
        if (st.text.trimmed().isEmpty()) continue;
        try {
            // The action lives inside the try block, so unwinding destroys it before the handler
            // builds its message. Committing per statement is why the earlier ones survive a later
            // failure.
            db::Action step(s);
            s.exec(st.text, {}, db::Tx::Write);
            step.done();
            s.PCommit();
        } catch (const std::exception&) {
            r.textBox = st.text.split(QLatin1Char('\n'));
            const QString failure = db::FailureText(std::current_exception());
            r.error = failure + QStringLiteral("\rСкрипт остановлен на операторе в строках %1-%2; выполнено операторов до него: %3")
                                    .arg(st.firstLine)
                                    .arg(st.endLine)
                                    .arg(r.executed);
            return r;
        }
        ++r.executed;
    }
    r.textBox = p.rest;
    return r;
}

// ------------------------------------------------------------------ countries

int FillStrana(db::Session& s, const QList<Country>& rows, int level)
{
    RequireDeveloper(level);
    db::Action fill(s);
    // Prepared once and executed per row, with the values added in the order of the placeholders.
    // Matching on kod means a code repeated in the rows overwrites the earlier name, so the last
    // one wins.
    db::Query put = s.prepare(QStringLiteral("update or insert into strana (kod, name) values (?, ?) matching (kod)"),
                              db::Tx::Write);
    for (const Country& c : rows) {
        put.addBindValue(c.kod);
        put.addBindValue(c.name);
        put.exec();
    }
    fill.done();
    s.PCommit();
    return int(rows.size());
}

// ------------------------------------------------------------------ twins

int SetOperNoteTwins(db::Session& s, bool all)
{
    // the engine's upper case of the Windows-1251 column is the same as the
    // program's twin helper (UpperTwin) for every letter the column can hold
    db::Query q = s.exec(all ? QStringLiteral("update oper set note2 = upper(trim(note))")
                             : QStringLiteral("update oper set note2 = upper(trim(note)) "
                                              "where note2 is distinct from upper(trim(note))"),
                         {}, db::Tx::Write);
    return q.numRowsAffected();
}

int RebuildOperNotes(db::Session& s, int level)
{
    RequireDeveloper(level);
    db::Action step(s);
    const int n = SetOperNoteTwins(s);
    step.done();
    s.PCommit();
    return n;
}

// ------------------------------------------------------------------ reset

const QList<GeneratorUse>& ResetGenerators()
{
    static const QList<GeneratorUse> list = {
        {"deti", 2,
         {"userp", "filearchiv", "deti", "otpusk", "sprkand", "daysdeln", "tovar", "gruppat", "razdel", "sklad", "post",
          "sobstv", "doljnost", "oplata", "obrt", "obrt2", "oper", "oboplata", "invent", "invobrt"}},
        {"patent", 0, {"patent", "cenar"}, {"patobrt.idpat"}},
        {"kart", 2, {"kart", "kandidat"},
         {"filearchiv.idkart", "deti.idkart", "med.idkart", "dog.idkart", "otpusk.idkart", "cenob.idkart",
          "patent.idkart", "kandidat.idkart", "tabel.idkart", "daysdeln.idkart"}},
        {"obuser", 2, {"obuser"}},
        {"atol", 0, {}}, // the cash-register codes of tovar (atolkod, a text of digits)
    };
    return list;
}

// Takes the max over a "union all" of one max per table and per reference. For "patent" these are
// the id of patent, the id of cenar and patobrt.idpat. An empty table contributes null, which max
// ignores; when nothing but nulls remain the result is 0.
qint64 HighestId(db::Session& s, const GeneratorUse& g)
{
    QStringList parts;
    // table names are the program's own list, never user text
    for (const char* t : g.tables)
        parts << QStringLiteral("select max(id) as m from %1").arg(QString::fromLatin1(t));
    for (const char* r : g.references) {
        const QStringList tc = QString::fromLatin1(r).split(QLatin1Char('.'));
        parts << QStringLiteral("select max(%2) as m from %1").arg(tc.at(0), tc.at(1));
    }
    // These numbers sit in a text column. The pattern leaves out texts that are not plain digits,
    // and its limit of 18 keeps the cast within bigint, whose largest value has 19 digits.
    if (QByteArray(g.generator) == "atol")
        parts << QStringLiteral("select max(cast(trim(atolkod) as bigint)) as m from tovar "
                                "where trim(atolkod) similar to '[0-9]{1,18}'");
    if (parts.isEmpty()) return 0;
    // Read in the write transaction so that, during a reset, rows deleted there but not yet
    // committed no longer count.
    const QVariant v = s.scalar(QStringLiteral("select max(m) from (%1)").arg(parts.join(QStringLiteral(" union all "))),
                                {}, db::Tx::Write);
    return v.isNull() ? 0 : qint64(std::llround(v.toDouble()));
}

namespace {

bool generatorExists(db::Session& s, const char* name)
{
    // The system table holds unquoted names in upper case and may pad them, hence toUpper() and
    // trim.
    return s.scalar(QStringLiteral("select count(*) from rdb$generators where trim(rdb$generator_name) = ?"),
                    {QString::fromLatin1(name).toUpper()}, db::Tx::Write)
               .toInt() > 0;
}

} // namespace

void ResetDatabase(db::Session& s, int level)
{
    RequireDeveloper(level);
    db::Action reset(s);
    const QStringList statements = {
        QStringLiteral("delete from oboplata"),
        QStringLiteral("delete from cenar"),
        QStringLiteral("delete from kart where id <> 0"),
        QStringLiteral("delete from gruppat where id <> 0"),
        QStringLiteral("delete from razdel where id <> 0"),
        QStringLiteral("delete from sklad where id <> 0"),
        QStringLiteral("delete from post where id <> 0"),
        QStringLiteral("delete from tovar where id <> 0"),
        QStringLiteral("delete from oper"),
        QStringLiteral("delete from obrt"),
        QStringLiteral("delete from obrt2"),
        QStringLiteral("delete from foi"),
        QStringLiteral("delete from invent"),
        QStringLiteral("delete from invobrt"),
        QStringLiteral("delete from history"),
        QStringLiteral("delete from obuser"),
        QStringLiteral("update config2 set numscet = 1, numakt = 1, atoldir = '', atolfname = '', numscf = 1"),
    };
    for (const QString& sql : statements) s.exec(sql, {}, db::Tx::Write);
    // what the generators get: read inside the same transaction, after the deletes
    QList<QPair<const char*, qint64>> values;
    for (const GeneratorUse& g : ResetGenerators()) {
        if (!generatorExists(s, g.generator)) continue;
        // resetTo is a floor. "obuser" was emptied above, so HighestId gives 0 and the value is 2;
        // if the highest idkart left in a kept row is 57, "kart" gets 57.
        values << qMakePair(g.generator, std::max(g.resetTo, HighestId(s, g)));
    }
    // Setting starts only when every value is known, so a failing read stops the reset before the
    // first SetGenerator call.
    for (const auto& [name, value] : values)
        s.SetGenerator(QString::fromLatin1(name), value);
    reset.done();
    s.PCommit();
}

} // namespace tools
