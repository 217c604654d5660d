#pragma once
// The developer's tools of the service window: an ad-hoc query, an ad-hoc
// statement, a script of statements, filling the country table from the
// classifier, rebuilding the operations' upper-case notes, and emptying the
// business data. Every routine here is for the developer's level (0) alone
// and refuses any other level itself, whichever window calls it.

#include "core/db/paged_model.h"
#include "oksm.h"

#include <QStringList>

namespace db { class Session; }

namespace tools {

// The service window belongs to the developer's level.
bool MayUseService(int level);
QString ServiceRefusedText();
// Throws db::Error with ServiceRefusedText() at any level but 0.
void RequireDeveloper(int level);

// A query's rows for the window's grid, read through the read-only
// transaction: what the query shows is committed data, and a statement
// typed in by mistake cannot write anything from here.
class ResultModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    using db::PagedQueryModel::PagedQueryModel;
    // Runs the text as a query. Throws db::Error (a refusal included).
    void runQuery(const QString& text, int level);
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
};
// How a value of a query shows in its grid.
QString ShowValue(const QVariant& v);

// Runs one statement and commits it; blank text does nothing (false). A
// failure throws db::Error with nothing of the statement kept.
bool RunStatement(db::Session& s, const QString& text, int level);

// A script as the window reads it: a line that is ";" once trimmed ends a
// statement, a line beginning with "//" is skipped, every other line belongs
// to the statement being collected.
struct ScriptStatement {
    QString text;
    int firstLine = 0; // 1-based lines of the file
    int endLine = 0;   // the ";" line
};
struct ParsedScript {
    QList<ScriptStatement> statements;
    QStringList rest; // lines after the last ";" line: left unexecuted
};
ParsedScript ParseScript(const QStringList& lines);
// The lines of a script file: UTF-8 when it is valid UTF-8, otherwise
// Windows-1251; CR LF, LF and CR line ends.
QStringList ScriptLines(const QByteArray& bytes);

struct ScriptRun {
    int executed = 0;      // statements executed and committed
    QStringList textBox;   // what the text box shows afterwards
    QString error;         // empty when the whole script ran
};
// Executes the statements in order, each committed on its own (a script may
// change the schema and then use the change); the first failure stops the
// script with that statement rolled back, and the text box then shows it.
ScriptRun RunScript(db::Session& s, const QStringList& lines, int level);

// Fills strana from the classifier's rows in one unit: a country already
// there gets the classifier's name. Commits; returns the rows written.
int FillStrana(db::Session& s, const QList<Country>& rows, int level);

// Sets every operation's note2 to its trimmed, upper-cased note with one
// statement, and commits. Returns the rows updated.
int RebuildOperNotes(db::Session& s, int level);
// The statement itself, in the write transaction, without a commit: the
// twins that differ from their notes, or every one (`all`).
int SetOperNoteTwins(db::Session& s, bool all = false);

// The tables whose ids a generator hands out, and the generators the reset sets.
struct GeneratorUse {
    const char* generator;
    qint64 resetTo;             // the value the reset gives it at least
    QList<const char*> tables;  // tables whose id column it numbers
    // columns of the rows the reset keeps that name such ids ("table.column"):
    // a new row must not take the id of a deleted one they still point at
    QList<const char*> references = {};
};
const QList<GeneratorUse>& ResetGenerators();
// The greatest id any of the generator's tables holds, or any kept row names (0 when none).
qint64 HighestId(db::Session& s, const GeneratorUse& g);

// Empties the business data as one transaction, whole or not at all, and
// commits: payments, sale prices, the directories but their row 0, the
// operations with their batches, movements and balances, the inventories,
// the tariff history and the login history; the document numbers of config2
// and the cash-register exchange settings; then each reset generator is set
// to its value or above the highest id its tables still hold, whichever is
// greater, so that no new row gets an id already taken.
void ResetDatabase(db::Session& s, int level);

} // namespace tools
