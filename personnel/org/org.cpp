/*
 * Builds the statements for the lists and pickers of a three-level tree (org, tt, pod) and adds,
 * renames and deletes its rows. Adding a child and deleting a parent both begin with a no-op
 * update of the parent's row, so the two cannot pass each other unseen on different workstations.
 * Those locks last only as long as the transaction, so the caller must keep the hold, the check
 * and the write in one transaction. The Zapros functions only return text and parameters;
 * NamesModel shows the rows of such a statement by field name.
 */
#include "org.h"

#include "core/common/nametable.h"
#include "core/db/session.h"
#include "references.h"

namespace personnel::orgtree {

Query ZaprosOrg()
{
    return {QStringLiteral("select id, name from org order by name, id"), {}};
}

Query ZaprosTt(double idorg)
{
    return {QStringLiteral("select id, idorg, name from tt where idorg = ? order by id"), {idorg}};
}

Query ZaprosPod(double idtt)
{
    return {QStringLiteral("select id, idtt, name from pod where idtt = ? order by id"), {idtt}};
}

double AddOrg(db::Session& s)
{
    // The top level has no parent, so nothing is held before the insert.
    const double id = s.GenId(QStringLiteral("org"));
    s.exec(QStringLiteral("insert into org (id) values (?)"), {id});
    return id;
}

namespace {
// A no-op update takes the row's lock; 0 rows: the row is gone.
bool hold(db::Session& s, const QString& sql, double id)
{
    return s.exec(sql, {id}).numRowsAffected() > 0;
}

// The check runs again at the delete itself, on the row held first: another
// workstation may have committed a reference while the user was reading the
// question, and one that adds a child holds this row too, so it either
// committed before (and the check sees its child) or waits for this delete.
void refuseIfReferenced(db::Session& s, Referenced what, const QString& holdSql, double id)
{
    if (!hold(s, holdSql, id)) return; // gone already: the delete deletes nothing
    const ReferenceCheck c = FindReference(s, what, id);
    if (c.found) throw db::Error(c.first.message);
}
} // namespace

bool HoldDivision(db::Session& s, double idpod)
{
    return hold(s, QStringLiteral("update pod set idtt = idtt where id = ?"), idpod);
}

double AddTt(db::Session& s, double idorg)
{
    // The hold comes before the insert: it proves that the employer still exists and keeps it from
    // being deleted until this transaction ends. With the order reversed, a delete could slip in
    // between.
    if (!hold(s, QStringLiteral("update org set name = name where id = ?"), idorg))
        throw db::Error(QStringLiteral("Работодатель не найден: его удалили на другом рабочем месте"));
    const double id = s.GenId(QStringLiteral("tt"));
    s.exec(QStringLiteral("insert into tt (id, idorg) values (?, ?)"), {id, idorg});
    return id;
}

double AddPod(db::Session& s, double idtt)
{
    // Same order as in AddTt, one level down: the trade point's row is taken first, and no id is
    // drawn from the generator when it is gone.
    if (!hold(s, QStringLiteral("update tt set idorg = idorg where id = ?"), idtt))
        throw db::Error(QStringLiteral("Торговая точка (филиал) не найдена: ее удалили на другом рабочем месте"));
    const double id = s.GenId(QStringLiteral("pod"));
    s.exec(QStringLiteral("insert into pod (id, idtt) values (?, ?)"), {id, idtt});
    return id;
}

QString ReadOrgName(db::Session& s, double id)
{
    return db::Text(s.scalar(QStringLiteral("select name from org where id = ?"), {id}));
}

void WriteOrgName(db::Session& s, double id, const QString& name)
{
    // Trimming comes first, so the length limit applies to the text that is stored and outer
    // blanks do not count.
    const QString n = name.trimmed();
    db::CheckStorable(QStringLiteral("Наименование"), n);
    if (n.size() > common::kNameLength)
        throw db::Error(QStringLiteral("Наименование длиннее %1 символов").arg(common::kNameLength));
    // name2 is what the pickers search while name is what they show. Both are written in one
    // statement; a name changed without its twin would still be found under the old text.
    s.exec(QStringLiteral("update org set name = ?, name2 = ? where id = ?"), {n, db::UpperTwin(n), id});
}

void DeleteOrg(db::Session& s, double id)
{
    // A reference makes this throw before the delete is sent, so the row stays. The lock taken
    // here remains until the caller ends the transaction.
    refuseIfReferenced(s, Referenced::Employer, QStringLiteral("update org set name = name where id = ?"), id);
    s.exec(QStringLiteral("delete from org where id = ?"), {id});
}

void DeleteTt(db::Session& s, double id)
{
    refuseIfReferenced(s, Referenced::TradePoint, QStringLiteral("update tt set idorg = idorg where id = ?"), id);
    s.exec(QStringLiteral("delete from tt where id = ?"), {id});
}

void DeletePod(db::Session& s, double id)
{
    refuseIfReferenced(s, Referenced::Division, QStringLiteral("update pod set idtt = idtt where id = ?"), id);
    s.exec(QStringLiteral("delete from pod where id = ?"), {id});
}

// Conditions are optional, and each one adds its placeholders and its parameters together, because
// parameters are matched by position. With a search text, idtt 5 and idpod 0, the statement has
// four placeholders and params holds the like pattern three times, then 5.
Query ZaprosVyborPod(const QString& search, double idtt, double idpod)
{
    Query q;
    // The condition 1 = 1 lets every optional part below start with "and", whichever of them comes
    // first.
    q.sql = QStringLiteral("select o.name as orgname, t.name as ttname, p.name as podname, p.id "
                           "from org o join tt t on o.id = t.idorg join pod p on t.id = p.idtt where 1 = 1");
    if (!search.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and (o.name2 like ? or t.name2 like ? or p.name2 like ?)");
        const QString like = db::LikeAnywhere(search);
        q.params << like << like << like;
    }
    // Zero means no filter here, as it does for idpod.
    if (idtt != 0) {
        q.sql += QStringLiteral(" and t.id = ?");
        q.params << idtt;
    }
    if (idpod != 0) {
        q.sql += QStringLiteral(" and p.id = ?");
        q.params << idpod;
    }
    q.sql += QStringLiteral(" order by o.name, t.name, p.name, p.id");
    return q;
}

Query ZaprosVyborTt(const QString& search)
{
    Query q;
    q.sql = QStringLiteral("select o.name as name1, t.name as name2, t.id from org o join tt t on o.id = t.idorg");
    // There is only one optional condition, so it brings its own "where". A text of blanks alone
    // counts as no search.
    if (!search.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" where (o.name2 like ? or t.name2 like ?)");
        const QString like = db::LikeAnywhere(search);
        q.params << like << like;
    }
    q.sql += QStringLiteral(" order by o.name, t.name, t.id");
    return q;
}

Query ZaprosVyborTtPod(double idtt, const QString& search)
{
    Query q;
    q.sql = QStringLiteral("select t.name as name1, p.name as name2, p.id from tt t join pod p on t.id = p.idtt "
                           "where t.id = ?");
    // The trade point is always a condition here, even when it is 0, so its parameter must go in
    // before the search patterns.
    q.params << idtt;
    if (!search.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and (t.name2 like ? or p.name2 like ?)");
        const QString like = db::LikeAnywhere(search);
        q.params << like << like;
    }
    q.sql += QStringLiteral(" order by t.name, p.name, p.id");
    return q;
}

QString JoinPath(const QStringList& names)
{
    QStringList parts;
    // Empty names keep their place: "A", "" and "C" give "A//C", so the position of a part still
    // tells its level.
    for (const QString& n : names) parts << n.trimmed();
    return parts.join(QLatin1Char('/'));
}

QString DivisionPath(db::Session& s, double idpod)
{
    // Inner joins: a division whose trade point or employer row is missing gives no row, and so an
    // empty path.
    db::Query q = s.exec(QStringLiteral("select o.name, t.name, p.name from pod p join tt t on t.id = p.idtt "
                                        "join org o on o.id = t.idorg where p.id = ?"),
                         {idpod});
    if (!q.next()) return {};
    return JoinPath({db::Text(q.value(0)), db::Text(q.value(1)), db::Text(q.value(2))});
}

QString TradePointPath(db::Session& s, double idtt)
{
    db::Query q = s.exec(QStringLiteral("select o.name, t.name from tt t join org o on o.id = t.idorg where t.id = ?"),
                         {idtt});
    if (!q.next()) return {};
    return JoinPath({db::Text(q.value(0)), db::Text(q.value(1))});
}

// --- NamesModel ------------------------------------------------------------------

NamesModel::NamesModel(db::Session& s, QStringList fields, QStringList titles, QObject* parent)
    : db::PagedQueryModel(s, parent), fields_(std::move(fields)), titles_(std::move(titles))
{
}

void NamesModel::setTitles(const QStringList& titles)
{
    titles_ = titles;
    // The columns follow fields_, so new titles change only the header texts and the view needs no
    // reset.
    emit headerDataChanged(Qt::Horizontal, 0, int(fields_.size()) - 1);
}

int NamesModel::columnCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(fields_.size());
}

QString NamesModel::text(int row, int column) const
{
    // Cells are looked up by field name, so the order of columns in the statement does not matter,
    // but each name in fields_ must occur in it.
    return db::Text(field(row, fields_.value(column)));
}

QVariant NamesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return text(index.row(), index.column());
}

QVariant NamesModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // value() gives an empty title when there are fewer titles than fields, where indexing would
    // go out of range.
    return titles_.value(section);
}

double NamesModel::idAt(int row) const
{
    // The statement must select a column named id even when it is not among the shown fields.
    return db::Num(field(row, QStringLiteral("id")));
}

} // namespace personnel::orgtree
