/*
 * Runs statements over one Firebird attachment and keeps units of work and actions as a stack of
 * frames inside its write transaction. Unit and Action push a frame; it gets a savepoint only in
 * materialize(), and ending the frame releases that savepoint or rolls back to it. PCommit() and
 * Rollback() act on the whole transaction or, in a nested unit, on that unit's savepoint. Ending
 * the transaction leaves the frames in place but clears their savepoint names. RunAction() wraps
 * work in one action per open session and turns a failure into text. The rest converts text and
 * numbers.
 */
#include "session.h"

#include "fbapi.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTcpSocket>
#include <algorithm>
#include <cmath>

namespace db {

// ---------------------------------------------------------------- errors

Error::Error(const QString& message, QList<qint64> engineCodes)
    : std::runtime_error(message.toStdString()), text(message), codes(std::move(engineCodes))
{
}

bool Error::busy() const
{
    if (has(isc_lock_conflict) || has(isc_update_conflict) || has(isc_deadlock) || has(isc_lock_timeout)) return true;
    // A locking read that waited for a row another workstation then deleted
    // finds no record to fetch: the same conflict, seen from a select.
    if (has(isc_no_cur_rec)) return true;
    // A read-committed write that waited for a row another workstation then
    // deleted: Firebird 3 reports it with no conflict code, only this text.
    return has(isc_random) && text.contains(QLatin1String("cannot update erased record"));
}

bool Error::lockTimedOut() const
{
    return has(isc_lock_timeout);
}

bool Error::untranslatable() const
{
    return has(isc_transliteration_failed);
}

QString BusyMessage()
{
    return QStringLiteral("Запись изменяется на другом рабочем месте. Повторите позже.");
}

// When two columns share a name, the first one wins.
int Record::indexOf(const QString& name) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (names_.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// ---------------------------------------------------------------- session

namespace {
// The list ActionScope walks to cover every open session. The Session constructor calls this
// function, so the list is complete before main()'s static session is and is destroyed after it;
// ~Session() can still remove itself at program exit.
std::vector<Session*>& Sessions()
{
    static std::vector<Session*> all;
    return all;
}
} // namespace

Session::Session(const QString& connectionName) : name_(connectionName), d_(std::make_unique<Impl>())
{
    Sessions().push_back(this);
}

Session::~Session()
{
    close();
    auto& all = Sessions();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Session& Session::main()
{
    static Session s(QStringLiteral("main"));
    return s;
}

// Proves only that something accepts TCP connections on the port, not that it is a Firebird
// server. Blocks the caller for up to timeoutMs.
bool Session::serverAnswers(const QString& host, int port, int timeoutMs)
{
    QTcpSocket sock;
    sock.connectToHost(host, quint16(port));
    const bool ok = sock.waitForConnected(timeoutMs);
    sock.abort();
    return ok;
}

namespace {
// host or host/port as the Firebird client writes it
void splitServer(const QString& server, QString* host, int* port)
{
    // "srv/3051" gives srv and 3051. A port that is not a number, as in "srv/abc", converts to 0
    // and falls back to 3050.
    const int slash = server.indexOf(QLatin1Char('/'));
    *host = slash < 0 ? server : server.left(slash);
    *port = slash < 0 ? 3050 : server.mid(slash + 1).toInt();
    if (*port <= 0) *port = 3050;
}
} // namespace

ConnectResult Session::open(const ConnectParams& p)
{
    // every start connects afresh to what the fields say
    close();
    ConnectResult r;
    QString host;
    int port = 3050;
    splitServer(p.server, &host, &port);

    ConnectMode want = ConnectMode::Server;
    if (p.server.isEmpty())
        want = ConnectMode::Embedded;
    else if (p.server == QLatin1String("127.0.0.1") && QFileInfo(p.database).isFile()
             && !serverAnswers(host, port, p.serverProbeMs))
        want = ConnectMode::Embedded;

    // A server target keeps the database path as typed, since the server resolves it: "srv/3051"
    // with "/d/a.fdb" gives "srv/3051:/d/a.fdb", and port 3050 is left out. An embedded target is
    // made absolute on this computer.
    QString target;
    if (want == ConnectMode::Server)
        target = (port == 3050 ? host : host + QLatin1Char('/') + QString::number(port)) + QLatin1Char(':') + p.database;
    else
        target = QFileInfo(p.database).isAbsolute() ? p.database : QFileInfo(p.database).absoluteFilePath();
    // The inner try makes the one retry in embedded mode. If that fails too, its error leaves the
    // inner handler and is reported by the outer one, with want already set to Embedded.
    try {
        try {
            d_->attach(target, p.user, p.password, want == ConnectMode::Embedded);
        } catch (const Error& e) {
            // A local server that answers but cannot open a file of this
            // computer (a Debian server runs as the firebird account, which may
            // not read the user's own folder): the file is opened in-process,
            // as when no server answers.
            if (want != ConnectMode::Server || p.server != QLatin1String("127.0.0.1") || !QFileInfo(p.database).isFile()
                || !e.has(isc_io_error))
                throw;
            d_->detach();
            want = ConnectMode::Embedded;
            target = QFileInfo(p.database).absoluteFilePath();
            d_->attach(target, p.user, p.password, true);
        }
    } catch (const Error& e) {
        r.error = e.text.isEmpty() ? QStringLiteral("Нет соединения с сервером базы данных") : e.text;
        // isc_unavailable counts as an unreachable server only when a server was wanted; in
        // embedded mode it says nothing about the network.
        r.serverUnreachable = e.has(isc_network_error) || e.has(isc_net_connect_err) || e.has(isc_net_connect_listen_err)
            || e.has(isc_net_lookup_err) || e.has(isc_net_read_err)
            || (want == ConnectMode::Server && e.has(isc_unavailable));
        d_->detach();
        return r;
    }
    mode_ = want;
    lockTimeout_ = std::max(0, p.lockTimeoutSec);
    d_->lockTimeout = lockTimeout_;
    r.ok = true;
    r.mode = want;
    return r;
}

// Units and actions still alive afterwards find no frame under their serial, so ending them does
// nothing.
void Session::close()
{
    d_->detach();
    frames_.clear();
    mode_ = ConnectMode::None;
}

bool Session::isOpen() const
{
    return d_->att != nullptr;
}

bool Session::inTransaction() const
{
    return d_->writeTx != nullptr;
}

Query Session::prepare(const QString& sql, Tx tx)
{
    Query q;
    q.d_ = d_->makeQuery(this, sql, tx);
    return q;
}

Query Session::exec(const QString& sql, const QVariantList& params, Tx tx)
{
    Query q = prepare(sql, tx);
    q.d_->binds = params;
    q.d_->execute();
    return q;
}

// A result without rows gives an invalid QVariant. The value is taken before finish() closes the
// cursor it is read from.
QVariant Session::scalar(const QString& sql, const QVariantList& params, Tx tx)
{
    Query q = exec(sql, params, tx);
    if (!q.next()) return {};
    const QVariant v = q.value(0);
    q.finish();
    return v;
}

// Advances the generator by one and returns the new number. The name goes into the text because an
// identifier cannot be a bound parameter, hence the check. Firebird does not take generator steps
// back on rollback, so an undone action leaves a gap. The double holds whole numbers exactly up to
// 2^53.
double Session::GenId(const QString& generator)
{
    // Generator names are the program's own; refuse anything that is not a plain identifier.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(generator).hasMatch()) throw Error(QStringLiteral("Неверное имя генератора: ") + generator);
    const QVariant v = scalar(QStringLiteral("select GEN_ID(%1,1) from RDB$DATABASE").arg(generator), {}, Tx::Write);
    return v.toDouble();
}

// Sets the last number given out, not the next one: after a value of 100, GenId() returns 101.
void Session::SetGenerator(const QString& generator, qint64 value)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(generator).hasMatch()) throw Error(QStringLiteral("Неверное имя генератора: ") + generator);
    exec(QStringLiteral("SET GENERATOR %1 TO %2").arg(generator).arg(value), {}, Tx::Write);
}

qint64 Session::attachmentId()
{
    return scalar(QStringLiteral("select current_connection from rdb$database"), {}, Tx::Read).toLongLong();
}

// Zero means that no write transaction is open; this is tested before the query, which asks for
// that transaction.
qint64 Session::writeTransactionId()
{
    if (!d_->writeTx) return 0;
    return scalar(QStringLiteral("select current_transaction from rdb$database"), {}, Tx::Write).toLongLong();
}

qint64 Session::readTransactionId()
{
    return scalar(QStringLiteral("select current_transaction from rdb$database"), {}, Tx::Read).toLongLong();
}

// ---------------------------------------------------------------- units of work

int Session::frameIndex(quint64 serial) const
{
    for (int i = int(frames_.size()) - 1; i >= 0; --i)
        if (frames_[size_t(i)].serial == serial) return i;
    return -1;
}

int Session::unitDepth() const
{
    return int(std::count_if(frames_.begin(), frames_.end(), [](const Frame& f) { return f.kind == Frame::UnitFrame; }));
}

// Adds the frame without touching the database. Callers get a serial, not an index, because
// positions go away when lower frames are erased, while a serial is not used again.
quint64 Session::pushFrame(Frame::Kind kind)
{
    Frame f;
    f.kind = kind;
    f.serial = nextSerial_++;
    frames_.push_back(std::move(f));
    return frames_.back().serial;
}

// Ends a frame: its writes are kept for the frame below or undone, and then it leaves the stack. A
// serial that is already gone is ignored, so ending a lower frame first does no harm to the owners
// of the upper ones.
void Session::popFrame(quint64 serial, bool keep)
{
    const int i = frameIndex(serial);
    if (i < 0) return;
    // frames above it (a window left without ending its action) go with it
    if (keep)
        keepFrame(serial);
    else
        rollbackToFrame(serial);
    const int j = frameIndex(serial);
    if (j >= 0) frames_.erase(frames_.begin() + j, frames_.end());
}

// Makes the frame's writes part of whatever encloses it; nothing is committed. The savepoint is
// used only if its generation is the current one, since a savepoint dies with its transaction: one
// made in generation 4 means nothing in generation 5.
void Session::keepFrame(quint64 serial)
{
    const int i = frameIndex(serial);
    if (i < 0) return;
    Frame& f = frames_[size_t(i)];
    if (!f.savepoint.isEmpty() && d_->writeTx && f.generation == d_->generation) {
        // releasing a savepoint releases those made after it too
        d_->execSavepoint(QStringLiteral("RELEASE SAVEPOINT ") + f.savepoint);
    }
    // With the names cleared, materialize() makes fresh savepoints before the next write, and a
    // later rollback goes back only to this point.
    for (size_t k = size_t(i); k < frames_.size(); ++k) frames_[k].savepoint.clear();
}

// Undoes what was written since the frame's savepoint but leaves the frame on the stack. A frame
// without a savepoint in the current transaction has nothing to undo.
void Session::rollbackToFrame(quint64 serial)
{
    const int i = frameIndex(serial);
    if (i < 0) return;
    Frame& f = frames_[size_t(i)];
    if (!f.savepoint.isEmpty() && d_->writeTx && f.generation == d_->generation && f.atStart) {
        // nothing was written before it: ending the transaction is the same
        // state, and nothing is left open while the user only looks
        realRollback();
        return;
    }
    if (!f.savepoint.isEmpty() && d_->writeTx && f.generation == d_->generation) {
        d_->execSavepoint(QStringLiteral("ROLLBACK TO SAVEPOINT ") + f.savepoint);
        // Firebird keeps a savepoint after rolling back to it. It is released here because its
        // name is forgotten below and may be created again at the next write.
        d_->execSavepoint(QStringLiteral("RELEASE SAVEPOINT ") + f.savepoint);
    }
    for (size_t k = size_t(i); k < frames_.size(); ++k) frames_[k].savepoint.clear();
}

// Gives each open frame that has none a savepoint in the current transaction. The walk goes from
// the outermost frame inwards, so that savepoints nest as the frames do and releasing an outer one
// covers the inner ones. The frame with serial 7 gets TSK_SP7.
void Session::Impl::materialize(Session* s)
{
    // Savepoints are made only when something is about to be written, so that
    // browsing and reading cost no round trips.
    for (Frame& f : s->frames_) {
        if (!f.savepoint.isEmpty() && f.generation == generation) continue;
        const QString name = QStringLiteral("TSK_SP%1").arg(f.serial);
        execSavepoint(QStringLiteral("SAVEPOINT ") + name);
        f.savepoint = name;
        f.generation = generation;
        // Lets rollbackToFrame() end the whole transaction. With writesInTx at 3 this is false,
        // and the undo must stop at the savepoint to spare those three statements.
        f.atStart = writesInTx == 0;
    }
}

namespace {
// The innermost unit frame when it is nested in another unit, or -1 when the
// innermost unit is the owner's or there is none (actions do not count: the
// owner's window may well be opened from a button's action).
int nestedInnermostUnit(const std::vector<Session::Frame>& frames)
{
    int innermost = -1, units = 0;
    for (int i = 0; i < int(frames.size()); ++i)
        if (frames[size_t(i)].kind == Session::Frame::UnitFrame) {
            innermost = i;
            ++units;
        }
    // Unit, Action, Unit, Action gives index 2; Unit, Action gives -1, because a single unit is
    // the owner's.
    return units > 1 ? innermost : -1;
}
} // namespace

// In a nested unit this commits nothing: the unit's savepoint is released, its frame stays, and
// the owner can still undo the writes. Otherwise the transaction is really committed, without the
// header writers.
void Session::PCommit()
{
    const int u = nestedInnermostUnit(frames_);
    if (u < 0) {
        // the owner commits after writing its header itself
        realCommit(false);
        return;
    }
    keepFrame(frames_[size_t(u)].serial);
}

// A nested unit goes back only to its own savepoint, so the owner's earlier writes survive.
// Otherwise the whole write transaction is rolled back.
void Session::Rollback()
{
    const int u = nestedInnermostUnit(frames_);
    if (u < 0) {
        realRollback();
        return;
    }
    rollbackToFrame(frames_[size_t(u)].serial);
}

// Commits the whole transaction even from inside a nested unit, after the units' header writers
// have run.
void Session::CommitDocument()
{
    realCommit(true);
}

// Without a write transaction nothing happens, and the header writers do not run either. They run
// outermost first and before the commit, so their writes belong to it; one that throws prevents
// the commit. A writer must not open or end a Unit or Action, because the loop is walking frames_.
void Session::realCommit(bool runHeaderWriters)
{
    if (!d_->writeTx) return;
    if (runHeaderWriters)
        for (const Frame& f : frames_)
            if (f.kind == Frame::UnitFrame && f.beforeCommit) f.beforeCommit();
    d_->commit();
    for (Frame& f : frames_) f.savepoint.clear();
}

// The frames stay open and only lose their savepoints, so work can go on in them and the next
// write gets new ones.
void Session::realRollback()
{
    d_->rollback();
    for (Frame& f : frames_) f.savepoint.clear();
}

// The depth has to be counted after this unit's frame is pushed, so serial_ must be initialised
// before nested_. A depth of 1 then means the outermost unit, 2 or more a nested one.
Unit::Unit(Session& s) : s_(s), serial_(s.pushFrame(Session::Frame::UnitFrame)), nested_(s.unitDepth() > 1) {}

Unit::~Unit()
{
    try {
        if (nested_) {
            s_.popFrame(serial_, true);
        } else {
            // The outermost unit only takes its frames off the stack. It neither commits nor rolls
            // back, so ending the transaction is up to the caller.
            const int i = s_.frameIndex(serial_);
            if (i >= 0) s_.frames_.erase(s_.frames_.begin() + i, s_.frames_.end());
        }
    } catch (const Error&) {
        // the connection is gone; there is nothing left to keep or undo
    }
}

void Unit::setHeaderWriter(std::function<void()> write)
{
    const int i = s_.frameIndex(serial_);
    if (i >= 0) s_.frames_[size_t(i)].beforeCommit = std::move(write);
}

Action::Action(Session& s) : s_(s), serial_(s.pushFrame(Session::Frame::ActionFrame)) {}

// An action left without done(), for instance through an exception, is undone here. A database
// error is swallowed, since a destructor must not throw while another exception is on its way.
Action::~Action()
{
    if (finished_) return;
    try {
        s_.popFrame(serial_, false);
    } catch (const Error&) {
    }
}

void Action::undo()
{
    if (finished_) return;
    // Set before popFrame(), here and in done(): if that throws, the caller sees the error and the
    // destructor does not try a second time.
    finished_ = true;
    s_.popFrame(serial_, false);
}

void Action::done()
{
    if (finished_) return;
    finished_ = true;
    s_.popFrame(serial_, true);
}

// Covers the sessions open at this moment; one opened later, while the scope lives, gets no
// action.
ActionScope::ActionScope()
{
    for (Session* s : Sessions())
        if (s->isOpen()) actions_.push_back(std::make_unique<Action>(*s));
}

ActionScope::~ActionScope()
{
    // inner frames first
    while (!actions_.empty()) actions_.pop_back();
}

// If one session throws here, the actions not yet finished are still undone by the destructor.
void ActionScope::done()
{
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) (*it)->done();
}

// The pointer must hold an exception. Error and bad_alloc both derive from std::exception, so they
// are caught before it. Each branch returns text that is not empty, which RunAction() relies on.
QString FailureText(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const Error& err) {
        if (err.busy()) return BusyMessage();
        return err.text.isEmpty() ? QStringLiteral("Ошибка сервера базы данных") : err.text;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Недостаточно памяти для выполнения действия");
    } catch (const std::exception& err) {
        const QString t = QString::fromUtf8(err.what());
        return t.isEmpty() ? QStringLiteral("Действие не выполнено") : t;
    } catch (...) {
        return QStringLiteral("Действие не выполнено: внутренняя ошибка программы");
    }
}

// Returns an empty string on success and the text to show on failure. Success keeps the writes in
// the open transaction but does not commit them. done() is inside the try, so a failure to release
// a savepoint is reported as well.
QString RunAction(const std::function<void()>& work)
{
    std::exception_ptr failure;
    {
        ActionScope a;
        try {
            work();
            a.done();
            return {};
        } catch (...) {
            failure = std::current_exception();
        }
        // ~ActionScope rolls the action's writes back
    }
    // Built only after the scope has closed, when the undo has already been attempted.
    return FailureText(failure);
}

// ---------------------------------------------------------------- text and numbers

QString UpperTwin(const QString& s)
{
    return s.trimmed().toUpper();
}

QString Text(const QVariant& v)
{
    // NULL becomes an empty string, and the blanks that pad CHAR columns are trimmed off.
    return v.isNull() ? QString() : v.toString().trimmed();
}

// NULL and text that is not a number both give 0.
double Num(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return 0;
    return v.toDouble();
}

// A typed % or _ still works as a wildcard here, unlike in LikeLiteral().
QString LikeAnywhere(const QString& typed)
{
    return QLatin1Char('%') + UpperTwin(typed) + QLatin1Char('%');
}

// Typed wildcards are matched as plain characters: "50%_a" becomes "%50\%\_A%". Firebird has no
// default escape character, so the query must say ESCAPE '\'.
QString LikeLiteral(const QString& typed)
{
    QString t = UpperTwin(typed);
    // The backslash goes first; done later, it would double the ones added before % and _.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

// Returns the first symbol that windows-1251 lacks, or an empty string when all of them fit.
QString FirstUnstorable(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // ASCII and the Russian alphabet are in the code page: no converter
        // for them (a long import checks every character of every row)
        const char16_t u = text.at(i).unicode();
        if (u < 0x80 || (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451) continue;
        // A surrogate pair is one symbol in two units, so it is encoded and returned whole.
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, len);
        QStringEncoder e("windows-1251");
        const QByteArray b = e.encode(one);
        // A converter may put "?" for a symbol it lacks without reporting an error, so that answer
        // counts as a failure too.
        if (e.hasError() || (b == "?" && one != QLatin1String("?"))) return one;
        i += len - 1;
    }
    return {};
}

// Throws with the engine's own transliteration code, so untranslatable() is true for this error
// just as for one from the server. For "é" the message says U+00E9.
void CheckStorable(const QString& field, const QString& text)
{
    const QString bad = FirstUnstorable(text);
    if (bad.isEmpty()) return;
    throw Error(QStringLiteral("Поле \"%1\": символ \"%2\" (U+%3) не может быть сохранен в базе данных.")
                    .arg(field, bad, QString::number(bad.at(0).unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'))),
                {isc_transliteration_failed});
}

// Turns decimal text into a whole number of 10^-scale units. It works on the digits and not
// through a double, so no binary rounding creeps in. "12.345" at scale 2 has digits 12345 and
// fraction 3, so shift is -1: the 5 is dropped and rounds 1234 up to 1235. Point and comma both
// separate the fraction, and an exponent is accepted. Bad or too large input returns false and
// leaves *out alone.
bool DecimalToScaled(const QString& textIn, int scale, qint64* out)
{
    QString t = textIn.trimmed();
    if (t.isEmpty()) return false;
    bool neg = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        neg = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    int exp = 0;
    const int e = int(t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive));
    if (e >= 0) {
        bool ok = false;
        exp = t.mid(e + 1).toInt(&ok);
        if (!ok) return false;
        t.truncate(e);
    }
    QString digits;
    int fraction = 0;
    bool point = false;
    for (QChar c : t) {
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (point) return false;
            point = true;
        } else if (c.isDigit()) {
            digits += c;
            if (point) ++fraction;
        } else {
            return false;
        }
    }
    if (digits.isEmpty()) return false;
    // value = digits * 10^(exp - fraction); wanted = value * 10^scale
    int shift = exp - fraction + scale;
    // round half away from zero at the last kept digit
    if (shift < 0) {
        const int drop = -shift;
        // More digits to drop than there are means less than a tenth of a unit: "5e-4" at scale 2
        // gives 0.
        if (drop > digits.size()) {
            *out = 0;
            return true;
        }
        const bool up = digits.at(digits.size() - drop).digitValue() >= 5;
        digits.truncate(digits.size() - drop);
        // All digits may be dropped and still round up: "5e-3" at scale 2 leaves "0" and becomes
        // 1.
        if (digits.isEmpty()) digits = QStringLiteral("0");
        shift = 0;
        unsigned long long v = 0;
        for (QChar c : digits) {
            // The limit leaves room for a following 9, so v * 10 plus the next digit stays within
            // qint64.
            if (v > (9223372036854775807ULL - 9) / 10) return false;
            v = v * 10 + unsigned(c.digitValue());
        }
        // Rounds the magnitude before the sign is applied, so "-12.345" gives -1235 and not -1234.
        if (up) ++v;
        if (v > 9223372036854775807ULL) return false;
        *out = neg ? -qint64(v) : qint64(v);
        return true;
    }
    unsigned long long v = 0;
    for (QChar c : digits) {
        if (v > (9223372036854775807ULL - 9) / 10) return false;
        v = v * 10 + unsigned(c.digitValue());
    }
    // A positive shift appends zeros: "1.5e3" at scale 2 has digits 15 and shift 4, which gives
    // 150000.
    for (int i = 0; i < shift; ++i) {
        if (v > 9223372036854775807ULL / 10) return false;
        v *= 10;
    }
    *out = neg ? -qint64(v) : qint64(v);
    return true;
}

// Goes through the shortest text that reads back as the same double, so rounding follows the
// number a user sees: 1.005 is stored slightly below that value, yet gives 101 at scale 2. NaN and
// infinity are refused.
bool ToScaled(double v, int scale, qint64* out)
{
    if (!std::isfinite(v)) return false;
    return DecimalToScaled(QString::number(v, 'g', QLocale::FloatingPointShortest), scale, out);
}

} // namespace db
