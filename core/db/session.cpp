#include "session.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QTcpSocket>
#include <cmath>

namespace db {

namespace {
QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    const QString driver = e.driverText().trimmed();
    if (!driver.isEmpty() && !t.contains(driver)) t = driver + QLatin1Char('\n') + t;
    return t;
}

// host or host/port as the Firebird client writes it
void splitServer(const QString& server, QString* host, int* port)
{
    const int slash = server.indexOf(QLatin1Char('/'));
    *host = slash < 0 ? server : server.left(slash);
    *port = slash < 0 ? 3050 : server.mid(slash + 1).toInt();
    if (*port <= 0) *port = 3050;
}
} // namespace

Session::Session(const QString& connectionName) : name_(connectionName) {}

Session::~Session()
{
    close();
}

Session& Session::main()
{
    static Session s(QStringLiteral("main"));
    return s;
}

bool Session::serverAnswers(const QString& host, int port, int timeoutMs)
{
    QTcpSocket sock;
    sock.connectToHost(host, quint16(port));
    const bool ok = sock.waitForConnected(timeoutMs);
    sock.abort();
    return ok;
}

ConnectResult Session::open(const ConnectParams& p)
{
    ConnectResult r;
    if (isOpen()) {
        r.ok = true;
        r.mode = mode_;
        return r;
    }
    QString host;
    int port = 3050;
    splitServer(p.server, &host, &port);

    ConnectMode want = ConnectMode::Server;
    if (p.server.isEmpty())
        want = ConnectMode::Embedded;
    else if (p.server == QLatin1String("127.0.0.1") && QFileInfo(p.database).isFile()
        && !serverAnswers(host, port, p.serverProbeMs))
        want = ConnectMode::Embedded;

    {
        QSqlDatabase d = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                                        : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name_);
        if (!d.isValid()) {
            r.error = QStringLiteral("Драйвер базы данных Firebird (QIBASE) не установлен");
            return r;
        }
        d.setHostName(want == ConnectMode::Server ? p.server : QString());
        d.setDatabaseName(want == ConnectMode::Server || QFileInfo(p.database).isAbsolute()
                              ? p.database
                              : QFileInfo(p.database).absoluteFilePath());
        d.setUserName(p.user);
        d.setPassword(p.password);
        // The columns are WIN1251; the server translates to UTF-8 for us.
        d.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!d.open()) {
            r.error = errorText(d.lastError());
            if (r.error.isEmpty()) r.error = QStringLiteral("Нет соединения с сервером базы данных");
            return r;
        }
    }
    mode_ = want;
    inTrans_ = false;
    r.ok = true;
    r.mode = want;
    return r;
}

void Session::close()
{
    if (!QSqlDatabase::contains(name_)) return;
    {
        QSqlDatabase d = QSqlDatabase::database(name_, false);
        if (d.isOpen()) {
            if (inTrans_) d.rollback();
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(name_);
    inTrans_ = false;
    mode_ = ConnectMode::None;
}

bool Session::isOpen() const
{
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QSqlDatabase Session::database() const
{
    return QSqlDatabase::database(name_, false);
}

void Session::ensureTransaction()
{
    if (inTrans_) return;
    QSqlDatabase d = database();
    if (!d.isOpen()) throw Error(QStringLiteral("Нет подключения к базе данных"));
    if (!d.transaction()) throw Error(errorText(d.lastError()));
    inTrans_ = true;
}

QSqlQuery Session::prepare(const QString& sql)
{
    ensureTransaction();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw Error(errorText(q.lastError()));
    return q;
}

void Session::run(QSqlQuery& q)
{
    if (!q.exec()) throw Error(errorText(q.lastError()));
}

QSqlQuery Session::exec(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = prepare(sql);
    for (const QVariant& v : params) q.addBindValue(v);
    run(q);
    return q;
}

QVariant Session::scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = exec(sql, params);
    if (!q.next()) return {};
    return q.value(0);
}

void Session::PCommit()
{
    if (!inTrans_) return;
    QSqlDatabase d = database();
    inTrans_ = false;
    if (!d.commit()) throw Error(errorText(d.lastError()));
}

void Session::Rollback()
{
    if (!inTrans_) return;
    QSqlDatabase d = database();
    inTrans_ = false;
    if (!d.rollback()) throw Error(errorText(d.lastError()));
}

double Session::GenId(const QString& generator)
{
    // Generator names are the program's own; refuse anything that is not a plain identifier.
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(generator).hasMatch()) throw Error(QStringLiteral("Неверное имя генератора: ") + generator);
    const QVariant v = scalar(QStringLiteral("select GEN_ID(%1,1) from RDB$DATABASE").arg(generator));
    return v.toDouble();
}

QString UpperTwin(const QString& s)
{
    return s.trimmed().toUpper();
}

QString Text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

double Num(const QVariant& v)
{
    if (v.isNull()) return 0;
    return std::round(v.toDouble() * 100.0) / 100.0;
}

QString LikeAnywhere(const QString& typed)
{
    return QLatin1Char('%') + UpperTwin(typed) + QLatin1Char('%');
}

} // namespace db
