#pragma once
// Firebird's client interface behind db::Session: the attachment, the two
// transactions, the statement cache and the cursors. Only core/db includes it.

#include "session.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QHash>
#include <vector>

namespace db {

bool DecimalToScaled(const QString& text, int scale, qint64* out);

namespace detail {

struct CachedStatement {
    Firebird::IStatement* stmt = nullptr;
    unsigned type = 0;
    bool busy = false;
};

struct Column {
    unsigned type = 0; // SQL_xxx without the null bit
    int scale = 0;
    int subType = 0;
    unsigned charSet = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

struct QueryState {
    Session* session = nullptr;
    QString sql;
    Tx tx = Tx::Auto;
    Firebird::IStatement* stmt = nullptr;
    CachedStatement* cached = nullptr; // the cache's entry this state has marked busy
    bool ownsStmt = false;             // prepared apart from the cache (the cached one was busy)
    unsigned type = 0;
    Firebird::IMessageMetadata* outMeta = nullptr;
    std::vector<Column> columns;
    QStringList names;
    std::vector<unsigned char> outBuf;
    QVariantList binds;
    Firebird::IResultSet* rs = nullptr;
    Firebird::ITransaction* rsTx = nullptr;
    bool onRow = false;
    bool singleton = false; // an executed statement with one row of output waiting
    bool closedByTxEnd = false;
    qint64 affected = -1;

    ~QueryState();
    void execute();
    bool fetch();
    QVariant read(int i) const;
    qint64 readScaled(int i) const;
    void closeCursor();
    void releaseStatement();
    bool isSelect() const;
};

} // namespace detail

struct Session::Impl {
    Impl();
    ~Impl();

    Firebird::IMaster* master = nullptr;
    Firebird::IUtil* util = nullptr;
    Firebird::IProvider* provider = nullptr;
    Firebird::IAttachment* att = nullptr;
    Firebird::ITransaction* readTx = nullptr;
    Firebird::ITransaction* writeTx = nullptr;
    quint64 generation = 1; // counts write transactions
    quint64 writesInTx = 0; // statements run in the current write transaction
    int lockTimeout = 10;
    QHash<QString, detail::CachedStatement*> cache;
    std::vector<detail::QueryState*> live;
    // A read-only user's session: no write transaction starts and no
    // statement runs in one, except while a WritePermit is held.
    bool readOnly = false;
    int permits = 0;

    static Impl& of(Session& s) { return *s.d_; }
    static const Impl& of(const Session& s) { return *s.d_; }

    void attach(const QString& target, const QString& user, const QString& password, bool embedded);
    void detach();
    std::shared_ptr<detail::QueryState> makeQuery(Session* s, const QString& sql, Tx tx);
    Firebird::ITransaction* transactionFor(Session* s, Tx tx, bool select);
    void startWrite();
    void commit();
    void rollback();
    void execSavepoint(const QString& sql);
    void materialize(Session* s);
    // Closes the cursors that live in `tx` (all of them for nullptr).
    void closeCursors(Firebird::ITransaction* tx);
    // Frees the cached statements no cursor is reading.
    void freeIdleStatements();
};

// The engine's status as our Error: its text and its codes.
Error ToError(const Firebird::FbException& e, Firebird::IUtil* util);

} // namespace db
