#pragma once
// The program's one database connection and its one shared transaction.
// Every window reads and writes through it; an outer window ends its unit of
// work with PCommit() or Rollback(), inner editors never commit on their own.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace db {

// A statement the server refused. Carries the data layer's own message,
// which is what the user gets to see.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

enum class ConnectMode { None, Embedded, Server };

struct ConnectParams {
    QString server;   // trimmed server address ("127.0.0.1", a host name, host/port)
    QString database; // file path or server-side alias
    QString user = QStringLiteral("SYSDBA");
    QString password; // the server administrator's password (installation setting)
    int serverProbeMs = 700;
};

struct ConnectResult {
    bool ok = false;
    ConnectMode mode = ConnectMode::None;
    QString error;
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
    // any other address always goes to that server.
    ConnectResult open(const ConnectParams& params);
    void close();
    bool isOpen() const;
    ConnectMode mode() const { return mode_; }
    QString connectionName() const { return name_; }
    QSqlDatabase database() const;

    // A prepared statement inside the shared transaction. Bind values with
    // addBindValue()/bindValue() and run it with run().
    QSqlQuery prepare(const QString& sql);
    // Runs a prepared statement; throws Error with the server's message.
    static void run(QSqlQuery& q);
    // Prepare, bind the values in order, run.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Commits the shared transaction if it is active.
    void PCommit();
    void Rollback();
    bool inTransaction() const { return inTrans_; }

    // Next value of a generator; every new row id comes from here.
    double GenId(const QString& generator);

    // Does the server answer on its port? Used to choose server or embedded.
    static bool serverAnswers(const QString& host, int port, int timeoutMs);

private:
    void ensureTransaction();

    QString name_;
    ConnectMode mode_ = ConnectMode::None;
    bool inTrans_ = false;
};

// The search twin of a name: trimmed and upper-cased, Cyrillic included.
QString UpperTwin(const QString& s);
// A text column as the program uses it: trimmed, a NULL reads as "".
QString Text(const QVariant& v);
// A NUMERIC(x,2) column as the nearest double to its two-decimal value. The
// driver scales the stored integer by multiplying with 0.01, which leaves
// 0.57 as 0.5700000000000001; every money, quantity or id read goes through this.
double Num(const QVariant& v);
// A filter pattern matching the typed text anywhere in an upper-case twin.
QString LikeAnywhere(const QString& typed);

} // namespace db
