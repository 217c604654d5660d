/*
 * Keeps the rows of one SQLite table and reads or changes them through Qt's SQL classes. The
 * object holds no database handle, just a connection name under which its methods look the
 * connection up. open() has to succeed first: until then the readers return empty results and the
 * changes return false. Changes go through run(), which leaves the reason of a failure in error_.
 */
#include "export_list.h"

#include "core/login/login.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace exchange::atol {

namespace {
// Qt registers connections by name, so two lists alive at once need different names: the first
// gets "a_1_19_0", the next "a_1_19_1".
QAtomicInt serial;

// A text column never holds NULL: an empty text goes in as "".
QVariant TextValue(const QString& s)
{
    // A null QString would be bound as SQL NULL, which the "not null" columns refuse.
    const QString t = s.trimmed();
    return t.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(t);
}
} // namespace

ExportList::ExportList(const QString& file)
    : file_(file), connection_(QStringLiteral("a_1_19_%1").arg(serial.fetchAndAddRelaxed(1)))
{
}

ExportList::~ExportList()
{
    if (QSqlDatabase::contains(connection_)) {
        // The handle is a temporary that is gone before removeDatabase(), which must not run while
        // a handle is in use; "false" keeps Qt from opening the connection just to close it.
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
}

QString ExportList::DefaultFile()
{
    return QDir(login::workDir()).filePath(QStringLiteral("a_1_19.db"));
}

bool ExportList::open()
{
    if (open_) return true;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(file_);
    if (!db.open()) {
        error_ = db.lastError().text();
        return false;
    }
    // the rollback journal makes each change all or nothing; FULL waits for
    // the disk before a change counts as made
    open_ = run(QStringLiteral("pragma synchronous = full")) &&
            run(QStringLiteral("create table if not exists a_1_19 (ID real not null, atolkod text not null default '', "
                               "NAME text not null default '', KOD text not null default '', CENA real not null default 0, "
                               "OK integer not null default 0)"));
    return open_;
}

// Binds params to the "?" marks in order. Success leaves an older error_ text in place, so go by
// the returned value.
bool ExportList::run(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.prepare(sql)) {
        error_ = q.lastError().text();
        return false;
    }
    for (const QVariant& v : params) q.addBindValue(v);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    return true;
}

QList<ExportRow> ExportList::rows() const
{
    QList<ExportRow> out;
    if (!open_) return out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    q.exec(QStringLiteral("select rowid, ID, atolkod, NAME, KOD, CENA, OK from a_1_19 order by rowid"));
    while (q.next()) {
        ExportRow r;
        // The rowid is what remove() takes. SQLite may give the rowid of a deleted last row to the
        // next one appended, so reread the rows after a change.
        r.row = q.value(0).toLongLong();
        r.id = q.value(1).toDouble();
        r.atolkod = q.value(2).toString().trimmed();
        r.name = q.value(3).toString().trimmed();
        r.kod = q.value(4).toString().trimmed();
        r.cena = q.value(5).toDouble();
        r.ok = q.value(6).toInt();
        out << r;
    }
    return out;
}

int ExportList::count() const
{
    if (!open_) return 0;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.exec(QStringLiteral("select count(*) from a_1_19"));
    return q.next() ? q.value(0).toInt() : 0;
}

bool ExportList::contains(double idtovar) const
{
    if (!open_) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("select 1 from a_1_19 where ID = ?"));
    q.addBindValue(idtovar);
    return q.exec() && q.next();
}

bool ExportList::append(const ExportRow& r)
{
    // r.row and r.ok are ignored: SQLite picks the rowid and OK starts at 0. A repeated ID is
    // accepted here; contains() tells beforehand.
    return open_ && run(QStringLiteral("insert into a_1_19 (ID, atolkod, NAME, KOD, CENA, OK) values (?, ?, ?, ?, ?, 0)"),
                        {r.id, TextValue(r.atolkod), TextValue(r.name), TextValue(r.kod), r.cena});
}

bool ExportList::remove(qint64 row)
{
    // True means that the statement ran, even when no row had this rowid.
    return open_ && run(QStringLiteral("delete from a_1_19 where rowid = ?"), {row});
}

bool ExportList::clear()
{
    return open_ && run(QStringLiteral("delete from a_1_19"));
}

bool ExportList::markAll()
{
    return open_ && run(QStringLiteral("update a_1_19 set OK = 1"));
}

} // namespace exchange::atol
