/*
 * Reads and writes two tables through the caller's session: cen, the directory of values, and
 * cenob, which ties a value to an employee. A row is made in two steps, an insert with little more
 * than its keys and a later update that fills in the rest. DeleteCen does not look at cenob
 * itself, so CenInUse has to be asked before it.
 */
#include "matcen.h"

#include "core/db/session.h"

namespace personnel::matcen {

namespace {

// An invalid date is written as 30.12.1899, so the column gets a date and not null. ReadIssue
// hands that date back unchanged, and there it counts as valid.
QDate Stored(const QDate& d)
{
    return d.isValid() ? d : QDate(1899, 12, 30);
}

} // namespace

QString ZaprosCenSql()
{
    return QStringLiteral("select id, name from cen order by name, id");
}

double AddCen(db::Session& s)
{
    const double id = s.GenId(QStringLiteral("cen"));
    s.exec(QStringLiteral("insert into cen (id) values (?)"), {id});
    return id;
}

QString ReadCenName(db::Session& s, double id)
{
    return db::Text(s.scalar(QStringLiteral("select name from cen where id = ?"), {id}));
}

void WriteCenName(db::Session& s, double id, const QString& name)
{
    const QString n = name.trimmed();
    db::CheckStorable(QStringLiteral("Наименование"), n);
    if (n.size() > 100) throw db::Error(QStringLiteral("Наименование: не более 100 символов"));
    s.exec(QStringLiteral("update cen set name = ? where id = ?"), {n, id});
}

bool CenInUse(db::Session& s, double id)
{
    // One row is enough, and tclose is left out of the condition so that returned issues count as
    // well.
    return s.scalar(QStringLiteral("select first 1 id from cenob where idcen = ?"), {id}).isValid();
}

QString InUseText()
{
    return QStringLiteral("По данной материальной ценности имеются ссылки в карточке Сотрудников");
}

void DeleteCen(db::Session& s, double id)
{
    s.exec(QStringLiteral("delete from cen where id = ?"), {id});
}

double AddIssue(db::Session& s, double idkart, double idcen)
{
    // Issues and values draw on one generator, so the ids within either table may have gaps.
    const double id = s.GenId(QStringLiteral("cen"));
    s.exec(QStringLiteral("insert into cenob (id, idkart, idcen, tclose) values (?, ?, ?, 0)"), {id, idkart, idcen});
    return id;
}

Issue ReadIssue(db::Session& s, double id)
{
    Issue i;
    // The left join keeps an issue readable when its value row is gone, with an empty name; the
    // inner join in ZaprosCenobSql drops such an issue from the list.
    db::Query q = s.exec(QStringLiteral("select o.idkart, o.idcen, o.datvyd, o.datsdal, o.tclose, c.name from cenob o "
                                        "left join cen c on c.id = o.idcen where o.id = ?"),
                         {id});
    if (!q.next()) return i;
    i.idkart = db::Num(q.value(0));
    i.idcen = db::Num(q.value(1));
    i.datvyd = q.value(2).toDate();
    i.datsdal = q.value(3).toDate();
    i.returned = db::Num(q.value(4)) == 1;
    i.name = db::Text(q.value(5));
    return i;
}

void WriteIssue(db::Session& s, double id, const Issue& i)
{
    // Only these three columns are written: idkart, idcen and name in the passed Issue are
    // ignored.
    s.exec(QStringLiteral("update cenob set tclose = ?, datvyd = ?, datsdal = ? where id = ?"),
           {i.returned ? 1 : 0, Stored(i.datvyd), Stored(i.datsdal), id});
}

void DeleteIssue(db::Session& s, double id)
{
    s.exec(QStringLiteral("delete from cenob where id = ?"), {id});
}

QString ZaprosCenobSql()
{
    return QStringLiteral("select o.id, c.name, o.tclose, o.datvyd, o.datsdal from cenob o join cen c on c.id = o.idcen "
                          "where o.idkart = ? order by c.name, o.id");
}

} // namespace personnel::matcen
