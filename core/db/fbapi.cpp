#include "fbapi.h"
#include "access.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>

using namespace Firebird;

namespace db {

namespace {

// A status of our own per call; ThrowStatusWrapper turns an error into FbException.
struct Status {
    explicit Status(IMaster* m) : w(m->getStatus()) {}
    ~Status() { w.dispose(); }
    ThrowStatusWrapper w;
};

IMaster* Master()
{
    static IMaster* m = fb_get_master_interface();
    return m;
}

constexpr unsigned kUtf8 = 4;   // the connection's character set
constexpr unsigned kOctets = 1; // binary text
// Subtracted from a QDate's Julian day when binding and added when reading: 01.01.2000 is 2451545
// there and 51544 in the engine.
constexpr int kJulianOfEngineEpoch = 2400001; // 17.11.1858, day 0 of the engine's dates

// Walks the status vector, whose entries are a kind followed by its value. isc_arg_cstring carries
// a length and a pointer, so it takes three slots; stepping by two there would misread what
// follows. Only the isc_arg_gds codes are kept, in their order.
QList<qint64> CodesOf(const IStatus* status)
{
    QList<qint64> codes;
    const intptr_t* v = status->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t arg = v[0];
        if (arg == isc_arg_gds) codes << qint64(v[1]);
        v += arg == isc_arg_cstring ? 3 : 2;
    }
    return codes;
}

[[noreturn]] void Fail(const QString& text)
{
    throw Error(text);
}

qint64 Pow10(int n)
{
    qint64 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

} // namespace

Error ToError(const FbException& e, IUtil* util)
{
    char buf[2048];
    util->formatStatus(buf, sizeof(buf), e.getStatus());
    QString text = QString::fromUtf8(buf).trimmed();
    if (text.isEmpty()) text = QStringLiteral("Ошибка сервера базы данных");
    return Error(text, CodesOf(e.getStatus()));
}

// ---------------------------------------------------------------- connection

Session::Impl::Impl() : master(Master()), util(master->getUtilInterface()) {}

Session::Impl::~Impl()
{
    detach();
}

void Session::Impl::attach(const QString& target, const QString& user, const QString& password, bool embedded)
{
    Status st(master);
    IXpbBuilder* dpb = nullptr;
    try {
        if (!provider) provider = master->getDispatcher();
        dpb = util->getXpbBuilder(&st.w, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertTag(&st.w, isc_dpb_utf8_filename);
        dpb->insertString(&st.w, isc_dpb_user_name, user.toUtf8().constData());
        dpb->insertString(&st.w, isc_dpb_password, password.toUtf8().constData());
        // The columns are WIN1251; the server translates to UTF-8 for us.
        dpb->insertString(&st.w, isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(&st.w, isc_dpb_sql_dialect, 3);
        // The file in this process, never through a server that happens to
        // start meanwhile. The engine's default cache of 2,048 pages (8 MB)
        // holds a small part of a shop's ledger of years, and a list that
        // reads a few thousand lines then reads most of their pages again from
        // the file on every run; 32,768 pages (128 MB, taken as pages are
        // read) keep them. A server's cache is its administrator's setting.
        if (embedded) dpb->insertString(&st.w, isc_dpb_config, "Providers=Engine12\nDefaultDbCachePages=32768");
        att = provider->attachDatabase(&st.w, target.toUtf8().constData(), dpb->getBufferLength(&st.w),
                                       dpb->getBuffer(&st.w));
        dpb->dispose();
        dpb = nullptr;

        IXpbBuilder* tpb = util->getXpbBuilder(&st.w, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&st.w, isc_tpb_read);
        tpb->insertTag(&st.w, isc_tpb_read_committed);
        tpb->insertTag(&st.w, isc_tpb_rec_version);
        tpb->insertTag(&st.w, isc_tpb_nowait);
        try {
            readTx = att->startTransaction(&st.w, tpb->getBufferLength(&st.w), tpb->getBuffer(&st.w));
        } catch (...) {
            tpb->dispose();
            throw;
        }
        tpb->dispose();
    } catch (const FbException& e) {
        if (dpb) dpb->dispose();
        throw ToError(e, util);
    }
}

// The order matters: cursors go before statements, statements before transactions, and those
// before the attachment they belong to. Queries still held by callers are not destroyed but cut
// off: with null handles and a null session their destructor has nothing left to touch, and
// running them reports that there is no connection.
void Session::Impl::detach()
{
    closeCursors(nullptr);
    for (detail::QueryState* q : live) {
        q->releaseStatement();
        if (q->outMeta) {
            q->outMeta->release();
            q->outMeta = nullptr;
        }
        q->session = nullptr;
    }
    live.clear();
    Status st(master);
    for (detail::CachedStatement* c : std::as_const(cache)) {
        try {
            // A successful free() consumes the handle; only after a failure must the reference be
            // dropped with release(). Cursors, transactions and the attachment follow the same
            // pattern.
            c->stmt->free(&st.w);
        } catch (const FbException&) {
            c->stmt->release();
        }
        delete c;
    }
    cache.clear();
    auto endTx = [&](ITransaction*& t, bool commitIt) {
        if (!t) return;
        try {
            if (commitIt)
                t->commit(&st.w);
            else
                t->rollback(&st.w);
        } catch (const FbException&) {
            t->release();
        }
        t = nullptr;
    };
    // Uncommitted work is dropped; the read transaction holds no changes, so committing it merely
    // ends it.
    endTx(writeTx, false);
    endTx(readTx, true);
    if (att) {
        try {
            att->detach(&st.w);
        } catch (const FbException&) {
            att->release();
        }
        att = nullptr;
    }
    if (provider) {
        provider->release();
        provider = nullptr;
    }
}

// ---------------------------------------------------------------- transactions

void Session::Impl::startWrite()
{
    if (!att) Fail(QStringLiteral("Нет подключения к базе данных"));
    Status st(master);
    IXpbBuilder* tpb = nullptr;
    try {
        tpb = util->getXpbBuilder(&st.w, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&st.w, isc_tpb_write);
        tpb->insertTag(&st.w, isc_tpb_read_committed);
        tpb->insertTag(&st.w, isc_tpb_rec_version);
        // With a positive lockTimeout a write waits up to that many seconds for a row locked by
        // another transaction; otherwise the conflict is reported at once.
        if (lockTimeout > 0) {
            tpb->insertTag(&st.w, isc_tpb_wait);
            tpb->insertInt(&st.w, isc_tpb_lock_timeout, lockTimeout);
        } else {
            tpb->insertTag(&st.w, isc_tpb_nowait);
        }
        writeTx = att->startTransaction(&st.w, tpb->getBufferLength(&st.w), tpb->getBuffer(&st.w));
        tpb->dispose();
        writesInTx = 0;
    } catch (const FbException& e) {
        if (tpb) tpb->dispose();
        throw ToError(e, util);
    }
    // Moves at the start and at the end of a write transaction, so a remembered number tells
    // whether the same one is still running.
    ++generation;
}

ITransaction* Session::Impl::transactionFor(Session* s, Tx tx, bool select)
{
    if (!att) Fail(QStringLiteral("Нет подключения к базе данных"));
    if (tx == Tx::Read || (tx == Tx::Auto && select && !writeTx)) return readTx;
    if (readOnly && permits == 0) {
        // a read still reads, in the transaction that cannot write
        if (tx == Tx::Auto && select) return readTx;
        throw Error(WriteRefusedText());
    }
    if (!writeTx) startWrite();
    if (!select) materialize(s);
    return writeTx;
}

void Session::Impl::commit()
{
    if (!writeTx) return;
    // Closed first because cursors do not outlive the commit; whoever goes on fetching then gets
    // the message in fetch() instead of an engine error.
    closeCursors(writeTx);
    Status st(master);
    try {
        writeTx->commit(&st.w);
    } catch (const FbException& e) {
        // the transaction is still there: the user may retry or roll back
        throw ToError(e, util);
    }
    writeTx = nullptr;
    ++generation;
}

void Session::Impl::rollback()
{
    if (!writeTx) return;
    closeCursors(writeTx);
    Status st(master);
    ITransaction* t = writeTx;
    // Unlike commit(), this forgets the transaction before calling the engine: even a failed
    // rollback leaves no write transaction behind, and the next write starts a new one.
    writeTx = nullptr;
    ++generation;
    try {
        t->rollback(&st.w);
    } catch (const FbException& e) {
        t->release();
        throw ToError(e, util);
    }
}

void Session::Impl::execSavepoint(const QString& sql)
{
    if (!writeTx) return;
    Status st(master);
    try {
        att->execute(&st.w, writeTx, 0, sql.toUtf8().constData(), 3, nullptr, nullptr, nullptr, nullptr);
    } catch (const FbException& e) {
        throw ToError(e, util);
    }
}

// A null tx stands for all transactions. A singleton counts as open too, because its row is still
// waiting in outBuf to be fetched. Queries with nothing open are left unmarked and do not report
// an interruption later.
void Session::Impl::closeCursors(ITransaction* tx)
{
    for (detail::QueryState* q : live) {
        if (!q->rs && !q->singleton) continue;
        if (tx && q->rsTx != tx) continue;
        q->closeCursor();
        q->singleton = false;
        q->closedByTxEnd = true;
    }
}

// ---------------------------------------------------------------- statements

void Session::Impl::freeIdleStatements()
{
    Status st(master);
    for (auto it = cache.begin(); it != cache.end();) {
        // A busy entry belongs to a query that still holds its stmt pointer, which freeing would
        // leave dangling.
        if ((*it)->busy) {
            ++it;
            continue;
        }
        try {
            (*it)->stmt->free(&st.w);
        } catch (const FbException&) {
            (*it)->stmt->release();
        }
        delete *it;
        it = cache.erase(it);
    }
}

// A cached statement serves one query at a time and stays busy until that query releases it. A
// second query with the same text gets a statement of its own meanwhile, which is not cached and
// is freed with the query. DDL is kept out of the cache as well.
std::shared_ptr<detail::QueryState> Session::Impl::makeQuery(Session* s, const QString& sql, Tx tx)
{
    if (!att) Fail(QStringLiteral("Нет подключения к базе данных"));
    auto q = std::make_shared<detail::QueryState>();
    q->session = s;
    q->sql = sql;
    q->tx = tx;
    Status st(master);
    try {
        detail::CachedStatement* c = cache.value(sql, nullptr);
        if (c && !c->busy) {
            c->busy = true;
            q->cached = c;
            q->stmt = c->stmt;
            q->type = c->type;
        } else {
            // Prepared in the read transaction, so that preparing a write does not yet open a
            // write transaction; the one to run in is chosen in execute().
            IStatement* stmt = att->prepare(&st.w, readTx, 0, sql.toUtf8().constData(), 3,
                                            IStatement::PREPARE_PREFETCH_METADATA);
            const unsigned type = stmt->getType(&st.w);
            // a prepared statement would hold the objects the DDL changes
            if (type == isc_info_sql_stmt_ddl) freeIdleStatements();
            if (c || type == isc_info_sql_stmt_ddl) {
                q->ownsStmt = true;
            } else {
                // a simple bound: forget the idle statements and start over
                if (cache.size() >= 256) freeIdleStatements();
                c = new detail::CachedStatement{stmt, type, true};
                cache.insert(sql, c);
                q->cached = c;
            }
            q->stmt = stmt;
            q->type = type;
        }
        q->outMeta = q->stmt->getOutputMetadata(&st.w);
        const unsigned n = q->outMeta->getCount(&st.w);
        q->columns.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            detail::Column& col = q->columns[i];
            // The lowest bit of the type only says that the column may be null. It is cleared so
            // that the type compares equal to the SQL_ constants; nulls are recognised through
            // nullOffset instead.
            col.type = q->outMeta->getType(&st.w, i) & ~1u;
            col.scale = q->outMeta->getScale(&st.w, i);
            col.subType = q->outMeta->getSubType(&st.w, i);
            col.charSet = q->outMeta->getCharSet(&st.w, i);
            col.length = q->outMeta->getLength(&st.w, i);
            col.offset = q->outMeta->getOffset(&st.w, i);
            col.nullOffset = q->outMeta->getNullOffset(&st.w, i);
            q->names << QString::fromUtf8(q->outMeta->getAlias(&st.w, i));
        }
        q->outBuf.assign(n ? q->outMeta->getMessageLength(&st.w) : 0, 0);
    } catch (const FbException& e) {
        throw ToError(e, util);
    }
    // A raw pointer that does not keep the query alive; ~QueryState() takes it out again.
    live.push_back(q.get());
    return q;
}

namespace detail {

QueryState::~QueryState()
{
    closeCursor();
    releaseStatement();
    if (outMeta) outMeta->release();
    if (session) {
        auto& live = session->d_->live;
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
    }
}

// These kinds deliver their rows through a cursor. Another statement with output columns, such as
// an insert with RETURNING, delivers one row straight into outBuf.
bool QueryState::isSelect() const
{
    return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
}

void QueryState::closeCursor()
{
    onRow = false;
    if (!rs) return;
    Status st(Master());
    try {
        rs->close(&st.w);
    } catch (const FbException&) {
        rs->release();
    }
    rs = nullptr;
}

// An owned statement is freed, while a cached one only becomes idle again, ready for the next
// makeQuery() with the same text.
void QueryState::releaseStatement()
{
    if (!stmt) return;
    if (ownsStmt) {
        Status st(Master());
        try {
            stmt->free(&st.w);
        } catch (const FbException&) {
            stmt->release();
        }
    } else if (cached) {
        cached->busy = false;
    }
    stmt = nullptr;
    cached = nullptr;
}

namespace {

// One input value in the shape the engine is told to expect.
struct Param {
    unsigned type = SQL_NULL;
    int scale = 0;
    unsigned length = 0;
    unsigned charSet = 0;
    int subType = 0;
    bool null = true;
    QByteArray bytes; // text and blobs
    // Holds scaled integers, the day number of a date or timestamp, and the engine's ticks of a
    // time.
    qint64 i64 = 0;
    // Holds doubles and the time of day of a timestamp, in tenths of a millisecond.
    double dbl = 0;
    ISC_QUAD blob{};
    bool flag = false;
};

// Text is tried as ISO first and then as dd.MM.yyyy: "2024-03-05" and "05.03.2024" give the same
// day. Other text yields an invalid date, which callers must check.
QDate DateOf(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    return d;
}

// Chooses the type to send from the declared one and fills the matching member. Integers are
// widened to SQL_INT64, floating-point numbers to SQL_DOUBLE and text to SQL_VARYING, and the
// engine converts them to what the statement needs. A null keeps the declared type and carries no
// value. position counts from 0, but messages show it from 1.
Param ToParam(const QVariant& v, unsigned declared, int scale, int subType, int position)
{
    Param p;
    p.type = declared;
    p.scale = scale;
    p.subType = subType;
    if (!v.isValid() || v.isNull()) {
        p.null = true;
        return p;
    }
    p.null = false;
    const auto bad = [&](const QString& what) {
        return Error(QStringLiteral("Параметр %1: значение \"%2\" не подходит (%3)")
                         .arg(position + 1)
                         .arg(v.toString().left(40), what));
    };
    const int vt = v.metaType().id();
    switch (declared) {
    case SQL_TEXT:
    case SQL_VARYING: {
        if (vt == QMetaType::QByteArray) {
            p.bytes = v.toByteArray();
            // Raw bytes go as octets, so that the engine does not convert them between character
            // sets.
            p.charSet = kOctets;
        } else if (vt == QMetaType::Double || vt == QMetaType::Float) {
            // The shortest text that reads back as the same double: 0.1 goes as "0.1", without a
            // tail of digits.
            p.bytes = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toUtf8();
            p.charSet = kUtf8;
        } else {
            p.bytes = v.toString().toUtf8();
            p.charSet = kUtf8;
        }
        // The limit counts bytes of UTF-8, so 20000 Cyrillic letters, which take 40000 bytes, are
        // refused.
        if (p.bytes.size() > 32765) throw bad(QStringLiteral("слишком длинный текст"));
        p.type = SQL_VARYING;
        p.length = unsigned(std::max<qsizetype>(1, p.bytes.size()));
        return p;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        p.type = SQL_INT64;
        p.length = 8;
        // The engine gives decimals as a negative scale: -2 means two of them, so 12.5 is sent as
        // 1250.
        const int digits = -scale;
        if (vt == QMetaType::Double || vt == QMetaType::Float) {
            if (!ToScaled(v.toDouble(), digits, &p.i64)) throw bad(QStringLiteral("число вне допустимого"));
        } else if (vt == QMetaType::Int || vt == QMetaType::LongLong || vt == QMetaType::UInt
                   || vt == QMetaType::ULongLong || vt == QMetaType::Short || vt == QMetaType::UShort
                   || vt == QMetaType::Bool) {
            const qint64 whole = v.toLongLong();
            const qint64 f = Pow10(digits);
            // Checked before multiplying, because signed overflow is undefined: with two decimals
            // f is 100, and a whole number above 92233720368547758 is refused.
            if (whole > 0 ? whole > std::numeric_limits<qint64>::max() / f : whole < std::numeric_limits<qint64>::min() / f)
                throw bad(QStringLiteral("число вне допустимого"));
            p.i64 = whole * f;
        } else {
            if (!DecimalToScaled(v.toString(), digits, &p.i64)) throw bad(QStringLiteral("ожидается число"));
        }
        return p;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        p.type = SQL_DOUBLE;
        p.length = 8;
        bool ok = true;
        p.dbl = v.toDouble(&ok);
        if (!ok) throw bad(QStringLiteral("ожидается число"));
        return p;
    }
    case SQL_TYPE_DATE: {
        p.length = 4;
        const QDate d = DateOf(v);
        if (!d.isValid()) throw bad(QStringLiteral("ожидается дата"));
        p.i64 = d.toJulianDay() - kJulianOfEngineEpoch;
        return p;
    }
    case SQL_TIMESTAMP: {
        p.length = 8;
        QDateTime dt;
        if (vt == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (vt == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else
            dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
        // Text that is not an ISO date and time gets a second try as a bare date: "05.03.2024"
        // becomes midnight of that day.
        if (!dt.isValid()) {
            const QDate d = DateOf(v);
            if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid()) throw bad(QStringLiteral("ожидается дата и время"));
        p.i64 = dt.date().toJulianDay() - kJulianOfEngineEpoch;
        // The engine counts time in tenths of a millisecond: 01:00 is 3600000 ms and so 36000000.
        p.dbl = double(dt.time().msecsSinceStartOfDay()) * 10.0;
        return p;
    }
    case SQL_TYPE_TIME: {
        p.length = 4;
        QTime t = vt == QMetaType::QTime ? v.toTime() : vt == QMetaType::QDateTime ? v.toDateTime().time()
                                                                                    : QTime::fromString(v.toString(), Qt::ISODate);
        if (!t.isValid()) throw bad(QStringLiteral("ожидается время"));
        p.i64 = qint64(t.msecsSinceStartOfDay()) * 10;
        return p;
    }
    case SQL_BOOLEAN:
        p.length = 1;
        p.flag = v.toBool();
        return p;
    // Only the bytes are kept here; execute() writes them into a blob once the transaction is
    // known and sends its id.
    case SQL_BLOB:
        p.length = 8;
        p.bytes = vt == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        return p;
    default:
        // a parameter the engine could not type (such as "? is null"): text does
        p.type = SQL_VARYING;
        p.bytes = v.toString().toUtf8();
        p.charSet = kUtf8;
        p.length = unsigned(std::max<qsizetype>(1, p.bytes.size()));
        return p;
    }
}

} // namespace

void QueryState::execute()
{
    if (!session || !stmt) Fail(QStringLiteral("Нет подключения к базе данных"));
    Session::Impl* d = session->d_.get();
    closeCursor();
    singleton = false;
    closedByTxEnd = false;
    affected = -1;
    Status st(Master());
    IMessageMetadata* inMeta = nullptr;
    IMetadataBuilder* builder = nullptr;
    try {
        ITransaction* tra = d->transactionFor(session, tx, isSelect());
        IMessageMetadata* declared = stmt->getInputMetadata(&st.w);
        const unsigned n = declared->getCount(&st.w);
        if (int(n) != binds.size()) {
            declared->release();
            Fail(QStringLiteral("Число значений (%1) не совпадает с числом параметров запроса (%2)")
                     .arg(binds.size())
                     .arg(n));
        }
        std::vector<unsigned char> inBuf;
        if (n > 0) {
            std::vector<Param> params;
            params.reserve(n);
            builder = declared->getBuilder(&st.w);
            for (unsigned i = 0; i < n; ++i) {
                Param p = ToParam(binds.at(int(i)), declared->getType(&st.w, i) & ~1u, declared->getScale(&st.w, i),
                                  declared->getSubType(&st.w, i), int(i));
                if (p.type != SQL_NULL || !p.null) {
                    builder->setType(&st.w, i, p.type | 1u);
                    // the builder keeps the declared length: a SMALLINT or INTEGER
                    // parameter sent as a 64-bit number needs its 8 bytes, or the
                    // next parameter's place overlaps it
                    if (p.type == SQL_INT64 || p.type == SQL_DOUBLE) builder->setLength(&st.w, i, 8);
                    if (p.type == SQL_INT64) builder->setScale(&st.w, i, p.scale);
                    if (p.type == SQL_VARYING) {
                        builder->setCharSet(&st.w, i, p.charSet);
                        builder->setLength(&st.w, i, p.length);
                    }
                    if (p.type == SQL_BLOB) builder->setSubType(&st.w, i, p.subType);
                }
                params.push_back(std::move(p));
            }
            declared->release();
            declared = nullptr;
            inMeta = builder->getMetadata(&st.w);
            builder->release();
            builder = nullptr;
            inBuf.assign(inMeta->getMessageLength(&st.w), 0);
            for (unsigned i = 0; i < n; ++i) {
                Param& p = params[i];
                unsigned char* at = inBuf.data() + inMeta->getOffset(&st.w, i);
                const short nullFlag = p.null ? -1 : 0;
                std::memcpy(inBuf.data() + inMeta->getNullOffset(&st.w, i), &nullFlag, sizeof nullFlag);
                if (p.null) continue;
                switch (p.type) {
                case SQL_VARYING: {
                    const unsigned short len = static_cast<unsigned short>(p.bytes.size());
                    std::memcpy(at, &len, 2);
                    std::memcpy(at + 2, p.bytes.constData(), size_t(len));
                    break;
                }
                case SQL_INT64:
                    std::memcpy(at, &p.i64, 8);
                    break;
                case SQL_DOUBLE:
                    std::memcpy(at, &p.dbl, 8);
                    break;
                case SQL_TYPE_DATE: {
                    const ISC_DATE dd = ISC_DATE(p.i64);
                    std::memcpy(at, &dd, 4);
                    break;
                }
                case SQL_TIMESTAMP: {
                    ISC_TIMESTAMP ts;
                    ts.timestamp_date = ISC_DATE(p.i64);
                    ts.timestamp_time = ISC_TIME(p.dbl);
                    std::memcpy(at, &ts, sizeof ts);
                    break;
                }
                case SQL_TYPE_TIME: {
                    const ISC_TIME tt = ISC_TIME(p.i64);
                    std::memcpy(at, &tt, 4);
                    break;
                }
                case SQL_BOOLEAN:
                    *at = p.flag ? 1 : 0;
                    break;
                case SQL_BLOB: {
                    ISC_QUAD id{};
                    IBlob* b = d->att->createBlob(&st.w, tra, &id, 0, nullptr);
                    const char* data = p.bytes.constData();
                    qsizetype left = p.bytes.size();
                    try {
                        while (left > 0) {
                            const unsigned chunk = unsigned(std::min<qsizetype>(left, 32768));
                            b->putSegment(&st.w, chunk, data);
                            data += chunk;
                            left -= chunk;
                        }
                        b->close(&st.w);
                    } catch (...) {
                        b->release();
                        throw;
                    }
                    std::memcpy(at, &id, sizeof id);
                    break;
                }
                default:
                    break;
                }
            }
        } else {
            declared->release();
        }
        if (isSelect()) {
            rs = stmt->openCursor(&st.w, tra, inMeta, n ? inBuf.data() : nullptr, outMeta, 0);
            rsTx = tra;
        } else {
            const bool out = !columns.empty();
            stmt->execute(&st.w, tra, inMeta, n ? inBuf.data() : nullptr, out ? outMeta : nullptr,
                          out ? outBuf.data() : nullptr);
            singleton = out;
            rsTx = tra;
            affected = qint64(stmt->getAffectedRecords(&st.w));
            if (tra == d->writeTx) ++d->writesInTx;
        }
        if (inMeta) inMeta->release();
    } catch (const FbException& e) {
        if (builder) builder->release();
        if (inMeta) inMeta->release();
        Error err = ToError(e, d->util);
        if (err.untranslatable()) {
            // say which character, whatever window wrote it
            for (const QVariant& v : std::as_const(binds)) {
                if (v.metaType().id() != QMetaType::QString) continue;
                const QString bad = FirstUnstorable(v.toString());
                if (bad.isEmpty()) continue;
                err.text = QStringLiteral("Символ \"%1\" в тексте \"%2\" не может быть сохранен в базе данных.")
                               .arg(bad, v.toString().left(60));
                break;
            }
        }
        throw err;
    } catch (...) {
        if (builder) builder->release();
        if (inMeta) inMeta->release();
        throw;
    }
}

// Moves to the next row and tells whether there is one. A singleton is delivered once, and the
// next call finds no cursor and returns false. A reader cut off by the end of its transaction gets
// an error, since a plain false would pass a half-read list off as complete.
bool QueryState::fetch()
{
    onRow = false;
    if (singleton) {
        singleton = false;
        onRow = true;
        return true;
    }
    if (closedByTxEnd)
        Fail(QStringLiteral("Чтение списка прервано: транзакция, в которой он читался, завершена. Обновите список."));
    if (!rs) return false;
    Status st(Master());
    try {
        if (rs->fetchNext(&st.w, outBuf.data()) == IStatus::RESULT_OK) {
            onRow = true;
            return true;
        }
    } catch (const FbException& e) {
        closeCursor();
        throw ToError(e, session ? session->d_->util : Master()->getUtilInterface());
    }
    closeCursor();
    return false;
}

// Gives an integer column as stored, without applying its scale: 12.50 with two decimals is 1250,
// but with three decimals it is 12500, so the caller must know the scale. A null, a wrong index or
// a missing current row gives 0.
qint64 QueryState::readScaled(int i) const
{
    if (!onRow || i < 0 || i >= int(columns.size())) return 0;
    const Column& c = columns[size_t(i)];
    short nullFlag = 0;
    std::memcpy(&nullFlag, outBuf.data() + c.nullOffset, sizeof nullFlag);
    if (nullFlag) return 0;
    const unsigned char* at = outBuf.data() + c.offset;
    switch (c.type) {
    case SQL_SHORT: {
        qint16 v;
        std::memcpy(&v, at, 2);
        return v;
    }
    case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, at, 4);
        return v;
    }
    case SQL_INT64: {
        qint64 v;
        std::memcpy(&v, at, 8);
        return v;
    }
    default: {
        qint64 v = 0;
        // Other columns are brought to two decimals, so a double of 12.5 becomes 1250. read()
        // calls readScaled() only for integer types, so the two do not call each other endlessly.
        ToScaled(read(i).toDouble(), 2, &v);
        return v;
    }
    }
}

// A null comes back as a null QVariant that still has the column's type. An invalid QVariant means
// that there is no current row, no such column or no decoding for its type.
QVariant QueryState::read(int i) const
{
    if (!onRow || i < 0 || i >= int(columns.size())) return {};
    const Column& c = columns[size_t(i)];
    short nullFlag = 0;
    std::memcpy(&nullFlag, outBuf.data() + c.nullOffset, sizeof nullFlag);
    const unsigned char* at = outBuf.data() + c.offset;
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING: {
        if (nullFlag) return QVariant(QMetaType(c.charSet == kOctets ? QMetaType::QByteArray : QMetaType::QString));
        const char* s = reinterpret_cast<const char*>(at);
        unsigned len = c.length;
        if (c.type == SQL_VARYING) {
            unsigned short l;
            std::memcpy(&l, at, 2);
            len = l;
            s += 2;
        }
        // Returned before the trimming below, because a trailing 0x20 in binary data may belong to
        // it.
        if (c.charSet == kOctets) return QByteArray(s, int(len));
        QString t = QString::fromUtf8(s, int(len));
        // fixed-width text comes padded to its byte width
        if (c.type == SQL_TEXT) {
            qsizetype e = t.size();
            while (e > 0 && t.at(e - 1) == QLatin1Char(' ')) --e;
            t.truncate(e);
        }
        return t;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        if (nullFlag) return QVariant(QMetaType(c.scale < 0 ? QMetaType::Double : QMetaType::LongLong));
        const qint64 v = readScaled(i);
        if (c.scale < 0) return double(v) / double(Pow10(-c.scale)); // the nearest double to the exact value
        if (c.type == SQL_INT64) return QVariant(qlonglong(v));
        return QVariant(int(v));
    }
    case SQL_FLOAT: {
        if (nullFlag) return QVariant(QMetaType(QMetaType::Double));
        float f;
        std::memcpy(&f, at, 4);
        return double(f);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        if (nullFlag) return QVariant(QMetaType(QMetaType::Double));
        double v;
        std::memcpy(&v, at, 8);
        return v;
    }
    case SQL_TYPE_DATE: {
        if (nullFlag) return QVariant(QMetaType(QMetaType::QDate));
        ISC_DATE dd;
        std::memcpy(&dd, at, 4);
        return QDate::fromJulianDay(qint64(dd) + kJulianOfEngineEpoch);
    }
    case SQL_TIMESTAMP: {
        if (nullFlag) return QVariant(QMetaType(QMetaType::QDateTime));
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, at, sizeof ts);
        // Dividing by 10 turns the engine's ticks into milliseconds and drops the last digit:
        // 36000005 becomes 01:00:00.000.
        return QDateTime(QDate::fromJulianDay(qint64(ts.timestamp_date) + kJulianOfEngineEpoch),
                         QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / 10)));
    }
    case SQL_TYPE_TIME: {
        if (nullFlag) return QVariant(QMetaType(QMetaType::QTime));
        ISC_TIME tt;
        std::memcpy(&tt, at, 4);
        return QTime::fromMSecsSinceStartOfDay(int(tt / 10));
    }
    case SQL_BOOLEAN:
        if (nullFlag) return QVariant(QMetaType(QMetaType::Bool));
        return bool(*at);
    case SQL_BLOB: {
        // Subtype 1 is text and is decoded as UTF-8; other subtypes are returned as bytes.
        const bool text = c.subType == 1;
        if (nullFlag) return QVariant(QMetaType(text ? QMetaType::QString : QMetaType::QByteArray));
        if (!session) Fail(QStringLiteral("Нет подключения к базе данных"));
        ISC_QUAD id;
        std::memcpy(&id, at, sizeof id);
        QByteArray data;
        Status st(Master());
        IBlob* b = nullptr;
        try {
            // The row holds only the blob's id, so the content is fetched at this moment, in the
            // transaction that delivered the row, which must still be running.
            b = session->d_->att->openBlob(&st.w, rsTx, &id, 0, nullptr);
            char buf[32768];
            for (;;) {
                unsigned got = 0;
                const int r = b->getSegment(&st.w, sizeof buf, buf, &got);
                // A segment longer than buf arrives over several calls, and their pieces are
                // appended in turn; only RESULT_NO_DATA ends the loop.
                if (r == IStatus::RESULT_NO_DATA) break;
                data.append(buf, qsizetype(got));
            }
            b->close(&st.w);
        } catch (const FbException& e) {
            if (b) b->release();
            throw ToError(e, session->d_->util);
        }
        if (text) return QString::fromUtf8(data);
        return data;
    }
    default:
        return {};
    }
}

} // namespace detail

// Prepares the text without running or caching it and frees the statement at once; the read
// transaction is enough, even for the plan of a write.
QString Session::plan(const QString& sql)
{
    if (!d_->att) throw Error(QStringLiteral("Нет подключения к базе данных"));
    Status st(Master());
    try {
        IStatement* stmt = d_->att->prepare(&st.w, d_->readTx, 0, sql.toUtf8().constData(), 3, 0);
        const QString p = QString::fromUtf8(stmt->getPlan(&st.w, false)).trimmed();
        stmt->free(&st.w);
        return p;
    } catch (const FbException& e) {
        throw ToError(e, d_->util);
    }
}

// ---------------------------------------------------------------- Query

Query::Query() = default;

// The Query methods pass their work on to a QueryState. A Query without one answers false, 0, -1
// or an empty value, and only exec() raises an error.
bool Query::next()
{
    return d_ && d_->fetch();
}

QVariant Query::value(int column) const
{
    return d_ ? d_->read(column) : QVariant();
}

QVariant Query::value(const QString& column) const
{
    return d_ ? d_->read(record().indexOf(column)) : QVariant();
}

qint64 Query::scaled(int column) const
{
    return d_ ? d_->readScaled(column) : 0;
}

Record Query::record() const
{
    return d_ ? Record(d_->names) : Record();
}

int Query::columnCount() const
{
    return d_ ? int(d_->columns.size()) : 0;
}

bool Query::isActive() const
{
    // A singleton counts as active while it waits to be fetched and, through onRow, while it is
    // the current row.
    return d_ && (d_->rs || d_->singleton || d_->onRow);
}

int Query::numRowsAffected() const
{
    return d_ ? int(d_->affected) : -1;
}

void Query::finish()
{
    if (!d_) return;
    d_->closeCursor();
    // An unread singleton row is dropped too. closedByTxEnd is not set here, so a next() after
    // finishing normally returns false without an error.
    d_->singleton = false;
}

void Query::addBindValue(const QVariant& v)
{
    if (d_) d_->binds << v;
}

void Query::bindValue(int position, const QVariant& v)
{
    // Positions count from 0, and gaps are filled with invalid values, which are sent as null:
    // binding position 2 first makes three entries.
    if (!d_ || position < 0) return;
    while (d_->binds.size() <= position) d_->binds << QVariant();
    d_->binds[position] = v;
}

void Query::exec()
{
    if (!d_) Fail(QStringLiteral("Нет подготовленного запроса"));
    d_->execute();
    // values added for the next run start from the first parameter again
    d_->binds.clear();
}

bool Query::closedByTransactionEnd() const
{
    // Tells an interrupted reading from an ordinary end of the rows; the next run resets it.
    return d_ && d_->closedByTxEnd;
}

} // namespace db
