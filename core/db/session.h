#pragma once
// The program's one database connection, on Firebird's own client interface.
//
// Two transactions serve it. Browsing reads through a read-only read-committed
// transaction that never ends and holds nothing back; every write goes into
// one shared read-committed write transaction with a bounded lock wait, which
// starts at the first write and ends with PCommit() or Rollback(). A select
// runs in the write transaction while that one is open (so a window sees its
// own unsaved work), and in the read transaction otherwise.
//
// Units of work: the window that owns "Ok !"/"Отмена" opens a Unit; a window
// opened inside it gets a nested Unit on a savepoint, where PCommit() only
// keeps its work inside the owner's unit and Rollback() goes back to its
// savepoint. Every user action runs in an action savepoint (see Action).

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace db {

// A statement the engine refused, or a failure of the data layer. Carries the
// text the user gets to see and the engine's error codes.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, QList<qint64> engineCodes = {});
    QString text;
    QList<qint64> codes;
    bool has(qint64 code) const { return codes.contains(code); }
    // Another workstation holds the row: lock or update conflict, deadlock, lock timeout.
    bool busy() const;
    // The lock wait ran out (the row stayed held the whole time).
    bool lockTimedOut() const;
    // Text that the database's single-byte columns cannot hold.
    bool untranslatable() const;
};

// What the user reads when another workstation holds a row.
QString BusyMessage();

enum class ConnectMode { None, Embedded, Server };

struct ConnectParams {
    QString server;   // trimmed server address ("127.0.0.1", a host name, host/port)
    QString database; // file path or server-side alias
    QString user = QStringLiteral("SYSDBA");
    QString password; // the server administrator's password (installation setting)
    int serverProbeMs = 700;
    int lockTimeoutSec = 10; // how long a write waits for a row another workstation holds
};

struct ConnectResult {
    bool ok = false;
    ConnectMode mode = ConnectMode::None;
    QString error;
    // No server could be reached (as opposed to a wrong path, a file that is
    // not a database or cannot be written, or a refused login).
    bool serverUnreachable = false;
};

// Which transaction a statement runs in.
enum class Tx {
    Auto,  // selects in the write transaction when it is open, else in the read one; the rest in the write one
    Write, // always the write transaction (starts it)
    Read,  // the read-only transaction: committed data of every workstation
};

// Column names of a result.
class Record {
public:
    Record() = default;
    explicit Record(QStringList names) : names_(std::move(names)) {}
    int count() const { return int(names_.size()); }
    QString fieldName(int i) const { return names_.value(i); }
    // Case-insensitive; -1 when there is no such column.
    int indexOf(const QString& name) const;

private:
    QStringList names_;
};

class Session;
namespace detail { struct QueryState; }

// A statement with its results, read forward only. Copies share one cursor.
class Query {
public:
    Query();
    // Next row; false after the last one. A failed fetch throws Error, and so
    // does a cursor whose transaction ended underneath it.
    bool next();
    QVariant value(int column) const;
    QVariant value(const QString& column) const;
    // A scaled numeric column as an exact whole number of its smallest units
    // (kopecks for NUMERIC(x,2)).
    qint64 scaled(int column) const;
    Record record() const;
    int columnCount() const;
    bool isActive() const;
    // Rows an insert, update or delete touched.
    int numRowsAffected() const;
    // Closes the cursor early.
    void finish();

    // A statement from Session::prepare: bind values in order and run it, as
    // often as needed.
    void addBindValue(const QVariant& v);
    void bindValue(int position, const QVariant& v);
    void exec();

    // The cursor was closed because its transaction ended (a commit or a rollback).
    bool closedByTransactionEnd() const;

private:
    friend class Session;
    std::shared_ptr<detail::QueryState> d_;
};

class Session {
public:
    explicit Session(const QString& connectionName);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session the program runs on.
    static Session& main();

    // "127.0.0.1" with a file on this computer goes through the local server
    // when one answers and otherwise opens the file with the embedded engine;
    // any other address always goes to that server. An open connection is
    // closed first: every call connects afresh to what the parameters say.
    ConnectResult open(const ConnectParams& params);
    void close();
    bool isOpen() const;
    ConnectMode mode() const { return mode_; }
    QString connectionName() const { return name_; }
    int lockTimeoutSec() const { return lockTimeout_; }

    // A statement to bind and run repeatedly (Query::addBindValue, Query::exec).
    Query prepare(const QString& sql, Tx tx = Tx::Auto);
    // Prepare, bind the values in order, run. Throws Error.
    Query exec(const QString& sql, const QVariantList& params = {}, Tx tx = Tx::Auto);
    // Runs a statement from prepare() with the values bound to it.
    static void run(Query& q) { q.exec(); }
    // A read of committed data that no commit or rollback of this program closes.
    Query browse(const QString& sql, const QVariantList& params = {}) { return exec(sql, params, Tx::Read); }
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {}, Tx tx = Tx::Auto);

    // Ends the work of the innermost unit: in the owner's unit (or outside
    // any) commits the write transaction; in a nested unit keeps the work
    // inside the owner's unit, so that its later Rollback() no longer undoes it.
    void PCommit();
    // In the owner's unit (or outside any) rolls the write transaction back;
    // in a nested unit goes back to the unit's savepoint.
    void Rollback();
    // A commit of the whole transaction, whatever unit is innermost: the
    // balance recomputation after each movement line commits this way so that
    // other workstations can go on with the batch. The owners' header writers
    // run first, so a document never sits committed without its header.
    void CommitDocument();
    // Is the write transaction open (something written and not yet ended)?
    bool inTransaction() const;

    // The engine's plan of a statement, as it would run it.
    QString plan(const QString& sql);

    // Next value of a generator; every new row id comes from here.
    double GenId(const QString& generator);
    // Sets a generator's current value in the write transaction (the engine
    // undoes it with a rollback); the next GenId returns value + 1.
    void SetGenerator(const QString& generator, qint64 value);

    // Does the server answer on its port? Used to choose server or embedded.
    static bool serverAnswers(const QString& host, int port, int timeoutMs);

    // Units and actions (see Unit and Action below).
    struct Frame {
        enum Kind { UnitFrame, ActionFrame } kind;
        quint64 serial = 0;
        QString savepoint;        // name, when made in the current write transaction
        quint64 generation = 0;   // write transaction the savepoint lives in
        bool atStart = false;     // made before anything was written in that transaction
        std::function<void()> beforeCommit; // owner's header writer
    };
    int unitDepth() const;

    // Engine-side identity of the connection, for tests and diagnostics.
    qint64 attachmentId();
    qint64 writeTransactionId();
    qint64 readTransactionId();

    struct Impl;

private:
    friend class Unit;
    friend class Action;
    friend class Query;
    friend struct detail::QueryState;
    quint64 pushFrame(Frame::Kind kind);
    void popFrame(quint64 serial, bool keep);
    void rollbackToFrame(quint64 serial);
    void keepFrame(quint64 serial);
    int frameIndex(quint64 serial) const;
    void realCommit(bool runHeaderWriters);
    void realRollback();

    QString name_;
    ConnectMode mode_ = ConnectMode::None;
    int lockTimeout_ = 10;
    std::unique_ptr<Impl> d_;
    std::vector<Frame> frames_;
    quint64 nextSerial_ = 1;
};

// A window's unit of work, alive while the window is shown. The first unit
// opened is the owner; units opened inside it are nested on savepoints.
class Unit {
public:
    explicit Unit(Session& s);
    // Leaving a nested unit keeps its work in the owner's unit; what the
    // owner leaves neither committed nor rolled back is for the window that
    // opened it (a page that commits after its editor closed).
    ~Unit();
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;
    bool nested() const { return nested_; }
    // Writes the document's header as the window shows it; runs before every
    // commit of the write transaction while this unit is open.
    void setHeaderWriter(std::function<void()> write);

private:
    Session& s_;
    quint64 serial_;
    bool nested_;
};

// One user action: whatever it writes is undone when it fails.
class Action {
public:
    explicit Action(Session& s);
    ~Action(); // without done(): rolls back to the action's savepoint
    void done();
    // Rolls back now what the action wrote since the last commit.
    void undo();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

private:
    Session& s_;
    quint64 serial_;
    bool finished_ = false;
};

// One user action on every open session (the program has one; a test may
// hold a second to look from another workstation).
class ActionScope {
public:
    ActionScope();
    ~ActionScope();
    void done();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

private:
    std::vector<std::unique_ptr<Action>> actions_;
};

// Runs `work` as one action; any exception rolls its writes back and comes
// back as the message to show (empty on success).
QString RunAction(const std::function<void()>& work);
// The text to show for a failure caught as an exception.
QString FailureText(std::exception_ptr e);

// The search twin of a name: trimmed and upper-cased, Cyrillic included.
QString UpperTwin(const QString& s);
// A text column as the program uses it: trimmed, a NULL reads as "".
QString Text(const QVariant& v);
// A numeric column as a double (0 for NULL). Numbers come exact from the
// data layer; this only turns NULL into 0.
double Num(const QVariant& v);
// A filter pattern matching the typed text anywhere in an upper-case twin.
QString LikeAnywhere(const QString& typed);
// The same with the typed "%" and "_" standing for themselves; the condition
// it is bound to reads "like ? escape '\\'".
QString LikeLiteral(const QString& typed);

// The first character of `text` that the database's Windows-1251 text columns
// cannot hold, or an empty string when all fit.
QString FirstUnstorable(const QString& text);
// Refuses text that Windows-1251 columns cannot hold, before anything is
// written: throws Error naming the field and the character.
void CheckStorable(const QString& field, const QString& text);

// A decimal value as a whole number of 10^-scale units, rounded half away
// from zero on the value's shortest decimal text (1.005 → 101 at scale 2).
// False when it does not fit.
bool ToScaled(double v, int scale, qint64* out);

} // namespace db
