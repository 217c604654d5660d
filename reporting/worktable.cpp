/*
 * Keeps the rows a report computes in tables of one in-memory SQLite database and hands the shown
 * ones to a Qt grid. A table is laid out by create(), filled row by row between begin() and
 * commit(), reworked through exec(), and read back through shown(), which applies the current
 * view. Row ids returned by the appends and by find() are the handles for set(), add() and
 * value(). The grid model works on a copy of the shown rows, so it needs a refresh() after the
 * table or the view changes. Failing statements throw, while create() reports its failures as a
 * Result.
 */
#include "worktable.h"

#include "core/platform/platform.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

#include <stdexcept>

namespace reporting {

namespace {

const QString kConnection = QStringLiteral("tsk_worktables");

// Every table shares this one named connection. A ":memory:" database lives and dies with its
// connection, so a second connection would open a separate, empty database. Qt also ties a
// connection to the thread that made it, which binds the work tables to that thread.
QSqlDatabase WorkDatabase()
{
    if (QSqlDatabase::contains(kConnection)) return QSqlDatabase::database(kConnection);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    return db;
}

// Whether a fill's transaction is open. A fill that fails midway (a fetch
// from the server refused, say) never reaches its commit; its rows are of no
// use, and the next fill must not be folded into that transaction.
bool g_fillOpen = false;

// Table and field names are pasted into the SQL text, since SQL takes no bound parameter for a
// name. The pattern wants a letter or underscore, then up to 62 letters, digits or underscores: 63
// characters in all.
bool PlainName(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(s).hasMatch();
}

// A work table is the program's own: a failing statement is a programming error.
[[noreturn]] void Fail(const QSqlQuery& q)
{
    throw std::runtime_error(("work table: " + q.lastError().text() + " in " + q.lastQuery()).toStdString());
}

} // namespace

// Nothing is made in the database until create(). Two objects with the same name stand for the
// same SQLite table, so create() on one drops the rows of the other.
WorkTable::WorkTable(const QString& name) : name_(name)
{
    if (!PlainName(name)) throw std::invalid_argument("work table name");
}

WorkTable::~WorkTable()
{
    // The cached statements go first: a select still being read would keep the table locked
    // against the drop.
    statements_.clear();
    if (created_) {
        QSqlQuery q(WorkDatabase());
        q.exec(QStringLiteral("drop table if exists ") + name_);
    }
}

QSqlDatabase WorkTable::database() const
{
    return WorkDatabase();
}

// The index holds upper-case names, so "OI" is found at the first look and "oi" only after the
// upper-case copy is made. Callers that pass upper-case names spare that copy for each row.
int WorkTable::fieldIndex(const QString& name) const
{
    const auto it = index_.constFind(name);
    return it != index_.cend() ? *it : index_.value(name.toUpper(), -1);
}

// Gives the name as create() received it, whatever case the caller used, and throws for an unknown
// field, so that only declared names reach the SQL text.
QString WorkTable::checkedField(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0) throw std::invalid_argument(("work table " + name_ + ": no field " + name).toStdString());
    return fields_[i].name;
}

Result WorkTable::create(const QList<WorkField>& fields, const QStringList& key)
{
    // Cached statements belong to the old layout. created_ stays false until the last step
    // succeeds, so after any early return the grid model shows no rows.
    statements_.clear();
    created_ = false;
    QStringList defs;
    for (const WorkField& f : fields) {
        // A field named rowid would hide SQLite's own row id, by which rows are found, updated and
        // ordered here.
        if (!PlainName(f.name) || f.name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
            return Result::fail(QStringLiteral("Недопустимое имя поля %1").arg(f.name));
        switch (f.type) {
        case WorkField::Number: defs << f.name + QStringLiteral(" real not null default 0"); break;
        case WorkField::Text: defs << f.name + QStringLiteral(" text not null default ''"); break;
        // Dates are the one type that may be NULL, which stands for "no date".
        case WorkField::Date: defs << f.name + QStringLiteral(" text"); break;
        }
    }
    fields_ = fields;
    index_.clear();
    QStringList names, marks;
    for (int i = 0; i < fields_.size(); ++i) {
        index_.insert(fields_[i].name.toUpper(), i);
        names << fields_[i].name;
        marks << QStringLiteral("?");
    }
    // The names follow the order of fields_, so the values can be bound by position alone.
    insertAll_ = QStringLiteral("insert into %1 (%2) values (%3)").arg(name_, names.join(u','), marks.join(u','));
    key_.clear();
    for (const QString& k : key) {
        if (fieldIndex(k) < 0) return Result::fail(QStringLiteral("Нет ключевого поля %1").arg(k));
        key_ << fields_[fieldIndex(k)].name;
    }
    QSqlQuery q(WorkDatabase());
    if (!q.exec(QStringLiteral("drop table if exists ") + name_) ||
        !q.exec(QStringLiteral("create table %1 (%2)").arg(name_, defs.join(QStringLiteral(", ")))))
        return Result::fail(q.lastError().text());
    if (!key_.isEmpty() &&
        !q.exec(QStringLiteral("create index %1_key on %1 (%2)").arg(name_, key_.join(QStringLiteral(", ")))))
        return Result::fail(q.lastError().text());
    // A new layout also resets the view, so setView() has to come after create().
    where_ = fieldIndex(QStringLiteral("G")) >= 0 ? QStringLiteral("G = 1") : QString();
    whereParams_.clear();
    orderBy_ = QStringLiteral("rowid");
    created_ = true;
    return {};
}

// Prepares each distinct SQL text once and reuses it. The reference points into the hash, where a
// later insert may move entries, so use it before calling statement() again.
QSqlQuery& WorkTable::statement(const QString& sql)
{
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        QSqlQuery q(WorkDatabase());
        if (!q.prepare(sql)) Fail(q);
        it = statements_.insert(sql, q);
    }
    return it.value();
}

// Turns a value into the form its column holds; find() uses it too, so that key values compare
// equal to the stored ones. A missing number becomes 0. Dates become ISO text, year first, so
// comparing or sorting them as text follows the calendar.
QVariant WorkTable::stored(int field, const QVariant& v) const
{
    switch (fields_[field].type) {
    case WorkField::Number: return (v.isNull() || !v.isValid()) ? QVariant(0.0) : QVariant(v.toDouble());
    case WorkField::Text: {
        // an empty text, never NULL: the column is "not null"
        const QString text = v.isValid() ? v.toString() : QString();
        return QVariant(text.isNull() ? QStringLiteral("") : text);
    }
    case WorkField::Date: {
        const QDate d = v.toDate();
        // A null string variant is bound as NULL, matching the nullable date column.
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(QMetaType(QMetaType::QString));
    }
    }
    return v;
}

// The reverse of stored(): a NULL date comes back as an invalid QDate.
QVariant WorkTable::loaded(int field, const QVariant& v) const
{
    switch (fields_[field].type) {
    case WorkField::Number: return v.toDouble();
    case WorkField::Text: return v.toString();
    case WorkField::Date: return v.isNull() ? QVariant(QDate()) : QVariant(QDate::fromString(v.toString(), Qt::ISODate));
    }
    return v;
}

qint64 WorkTable::append(const QVariantMap& values)
{
    // every row goes through the one insert of all fields: a statement per
    // set of given fields would be prepared and looked up row by row
    QVariantList all(fields_.size());
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int i = fieldIndex(it.key());
        if (i < 0) throw std::invalid_argument(("work table " + name_ + ": no field " + it.key()).toStdString());
        all[i] = it.value();
    }
    return appendValues(all);
}

qint64 WorkTable::appendValues(const QVariantList& values)
{
    if (values.size() != fields_.size())
        throw std::invalid_argument(("work table " + name_ + ": a value for every field").toStdString());
    QSqlQuery& q = statement(insertAll_);
    // Values are bound in field order, one for each "?" of insertAll_; the size check above keeps
    // the two in step.
    for (int i = 0; i < values.size(); ++i) q.addBindValue(stored(i, values[i]));
    if (!q.exec()) Fail(q);
    return q.lastInsertId().toLongLong();
}

// --- WorkRow ---------------------------------------------------------------------

WorkRow::WorkRow(WorkTable& table) : table_(table)
{
    const QList<WorkField>& fields = table.fields();
    for (int i = 0; i < fields.size(); ++i) {
        index_.insert(fields[i].name.toUpper(), i);
        switch (fields[i].type) {
        case WorkField::Number: empty_ << 0.0; break;
        case WorkField::Text: empty_ << QString(); break;
        case WorkField::Date: empty_ << QDate(); break;
        }
    }
    values_ = empty_;
}

int WorkRow::index(const QString& field) const
{
    const auto it = index_.constFind(field);
    return it != index_.cend() ? *it : index_.value(field.toUpper(), -1);
}

// The value is kept as given; conversion to the column's type waits until appendValues().
WorkRow& WorkRow::set(const QString& field, const QVariant& value)
{
    const int i = index(field);
    if (i < 0) throw std::invalid_argument(("work table " + table_.name() + ": no field " + field).toStdString());
    values_[i] = value;
    return *this;
}

WorkRow& WorkRow::set(int i, const QVariant& value)
{
    if (i < 0 || i >= values_.size()) throw std::out_of_range("work row field");
    values_[i] = value;
    return *this;
}

QVariantList WorkRow::take()
{
    QVariantList v = std::move(values_);
    // The moved-from list must be filled again, since set() writes into existing positions.
    values_ = empty_;
    return v;
}

qint64 WorkRow::append()
{
    const qint64 id = table_.appendValues(values_);
    // Reached only when the insert succeeded; if it throws, the row keeps its values.
    values_ = empty_;
    return id;
}

// With several matching rows the one with the lowest row id wins, normally the first added. An
// empty date in the key matches nothing, because in SQL NULL equals nothing, not even NULL.
qint64 WorkTable::find(const QVariantList& keyValues)
{
    if (key_.isEmpty() || keyValues.size() != key_.size())
        throw std::invalid_argument(("work table " + name_ + ": key values do not match the key").toStdString());
    QStringList cond;
    for (const QString& k : key_) cond << k + QStringLiteral(" = ?");
    QSqlQuery& q = statement(
        QStringLiteral("select rowid from %1 where %2 order by rowid limit 1").arg(name_, cond.join(QStringLiteral(" and "))));
    for (int i = 0; i < key_.size(); ++i) q.addBindValue(stored(fieldIndex(key_[i]), keyValues[i]));
    if (!q.exec()) Fail(q);
    const qint64 id = q.next() ? q.value(0).toLongLong() : -1;
    // Ends the read but keeps the statement prepared; an open select would go on holding its lock
    // on the table.
    q.finish();
    return id;
}

// The map iterates in key order, so the same set of fields gives the same SQL text and finds its
// cached statement, however the caller filled the map.
void WorkTable::set(qint64 row, const QVariantMap& values)
{
    if (values.isEmpty()) return;
    QStringList parts;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString f = checkedField(it.key());
        parts << f + QStringLiteral(" = ?");
        params << stored(fieldIndex(f), it.value());
    }
    QSqlQuery& q = statement(QStringLiteral("update %1 set %2 where rowid = ?").arg(name_, parts.join(u',')));
    for (const QVariant& p : params) q.addBindValue(p);
    // The row id is bound last because its "?" stands at the end, after those of the fields.
    q.addBindValue(row);
    if (!q.exec()) Fail(q);
}

// The sum is made inside SQLite with no read beforehand: a field at 10 given 2.5 becomes 12.5. An
// amount that is null counts as 0.
void WorkTable::add(qint64 row, const QVariantMap& amounts)
{
    if (amounts.isEmpty()) return;
    QStringList parts;
    QVariantList params;
    for (auto it = amounts.begin(); it != amounts.end(); ++it) {
        const QString f = checkedField(it.key());
        if (fields_[fieldIndex(f)].type != WorkField::Number)
            throw std::invalid_argument(("work table " + name_ + ": " + f + " is not a number").toStdString());
        parts << QStringLiteral("%1 = %1 + ?").arg(f);
        params << it.value().toDouble();
    }
    QSqlQuery& q = statement(QStringLiteral("update %1 set %2 where rowid = ?").arg(name_, parts.join(u',')));
    for (const QVariant& p : params) q.addBindValue(p);
    q.addBindValue(row);
    if (!q.exec()) Fail(q);
}

QVariant WorkTable::value(qint64 row, const QString& field)
{
    const QString f = checkedField(field);
    QSqlQuery& q = statement(QStringLiteral("select %1 from %2 where rowid = ?").arg(f, name_));
    q.addBindValue(row);
    if (!q.exec()) Fail(q);
    // An invalid variant means there is no such row; an empty date in an existing row gives a
    // variant holding an invalid QDate instead.
    QVariant v = q.next() ? loaded(fieldIndex(f), q.value(0)) : QVariant();
    q.finish();
    return v;
}

// Counts all rows, including those the view hides.
int WorkTable::count()
{
    QSqlQuery& q = statement(QStringLiteral("select count(*) from ") + name_);
    if (!q.exec()) Fail(q);
    const int n = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
}

// Prepared anew on each call, outside the cache. Parameters are bound as given, without the
// conversion of stored().
void WorkTable::exec(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(WorkDatabase());
    if (!q.prepare(sql)) Fail(q);
    for (const QVariant& p : params) q.addBindValue(p);
    if (!q.exec()) Fail(q);
}

// Only records the view; it takes effect at the next shown(). An empty condition shows every row,
// also those where G is not 1.
void WorkTable::setView(const QString& where, const QVariantList& params, const QString& orderBy)
{
    where_ = where;
    whereParams_ = params;
    orderBy_ = orderBy.isEmpty() ? QStringLiteral("rowid") : orderBy;
}

QSqlQuery WorkTable::shown()
{
    // With the row id in front, field i is read from column i + 1.
    QStringList names{QStringLiteral("rowid")};
    for (const WorkField& f : fields_) names << f.name;
    QString sql = QStringLiteral("select %1 from %2").arg(names.join(u','), name_);
    if (!where_.isEmpty()) sql += QStringLiteral(" where ") + where_;
    sql += QStringLiteral(" order by ") + orderBy_;
    // A query of its own, not a cached one, so the caller can step through it while other methods
    // run their statements.
    QSqlQuery q(WorkDatabase());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) Fail(q);
    for (const QVariant& p : whereParams_) q.addBindValue(p);
    if (!q.exec()) Fail(q);
    return q;
}

void WorkTable::begin()
{
    QSqlDatabase db = WorkDatabase();
    // The transaction belongs to the shared connection, not to this table: begin() during another
    // table's open fill discards that fill, so fills must run one after another.
    if (g_fillOpen) db.rollback();
    g_fillOpen = db.transaction();
}

void WorkTable::commit()
{
    WorkDatabase().commit();
    g_fillOpen = false;
}

// --- FillProgress -----------------------------------------------------------------

FillProgress::FillProgress(int total) : total_(total)
{
    platform::current().waitShow(QStringLiteral("Ожидайте"), 100);
}

// Hiding in the destructor closes the window also when the fill ends with an exception.
FillProgress::~FillProgress()
{
    platform::current().waitHide();
}

void FillProgress::step(int k)
{
    if (total_ <= 0) return;
    // With a total of 3, steps 0, 1 and 2 give 33, 66 and 100. The 64-bit product keeps large k
    // from overflowing. last_ starts at -1, so even a first position of 0 is sent.
    const int pos = int((qint64(k) * 100 + 100) / total_);
    if (pos == last_) return; // the same position again repaints nothing new
    last_ = pos;
    platform::current().waitProgress(pos);
}

// --- WorkTableModel -----------------------------------------------------------------

WorkTableModel::WorkTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// The table is not owned: it must outlive the model or be unbound with nullptr first.
void WorkTableModel::setTable(WorkTable* table, const QList<QPair<QString, QString>>& columns)
{
    table_ = table;
    columns_ = columns;
    refresh();
}

void WorkTableModel::refresh()
{
    beginResetModel();
    rows_.clear();
    columnField_.clear();
    if (table_ && table_->isCreated()) {
        // A column whose name is not a field gets -1 and shows empty cells instead of throwing.
        for (const auto& c : columns_) columnField_.push_back(table_->fieldIndex(c.first));
        QSqlQuery q = table_->shown();
        const int n = int(table_->fields().size());
        while (q.next()) {
            QVariantList row;
            row.reserve(n + 1);
            row << q.value(0).toLongLong();
            for (int i = 0; i < n; ++i) {
                const QVariant v = q.value(i + 1);
                switch (table_->fields()[i].type) {
                case WorkField::Number: row << v.toDouble(); break;
                case WorkField::Text: row << v.toString(); break;
                case WorkField::Date:
                    row << (v.isNull() ? QVariant(QDate()) : QVariant(QDate::fromString(v.toString(), Qt::ISODate)));
                    break;
                }
            }
            rows_.push_back(std::move(row));
        }
    }
    endResetModel();
}

int WorkTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int WorkTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !table_ ? 0 : int(columns_.size());
}

QVariant WorkTableModel::data(const QModelIndex& index, int role) const
{
    // columnField_ is empty until the table is created, while columns_ already gives the grid its
    // titles.
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= int(columnField_.size())) return {};
    const QVariantList& row = rows_[size_t(index.row())];
    // Any cell of the row answers with the row id, whatever its column.
    if (role == RowIdRole) return row[0];
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const int f = columnField_[size_t(index.column())];
    // Position 0 holds the row id, hence the shift by one, as in field().
    return f >= 0 ? row[f + 1] : QVariant();
}

QVariant WorkTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_[section].second;
    return QAbstractTableModel::headerData(section, orientation, role);
}

qint64 WorkTableModel::rowId(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)][0].toLongLong() : -1;
}

// Searches the rows one by one, so the cost grows with the number shown.
int WorkTableModel::rowOf(qint64 rowId) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i][0].toLongLong() == rowId) return int(i);
    return -1;
}

// Reads the copy made by refresh(), so later changes to the table do not appear; the field's
// position comes from the table itself, so refresh after a new create().
QVariant WorkTableModel::field(int row, const QString& name) const
{
    if (!table_ || row < 0 || row >= int(rows_.size())) return {};
    const int f = table_->fieldIndex(name);
    return f >= 0 ? rows_[size_t(row)][f + 1] : QVariant();
}

} // namespace reporting
