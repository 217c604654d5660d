#include "paged_model.h"

#include "session.h"

#include <QSqlRecord>

namespace db {

PagedQueryModel::PagedQueryModel(Session& s, QObject* parent) : QAbstractTableModel(parent), session_(s) {}

void PagedQueryModel::run(const QString& sql, const QVariantList& params)
{
    beginResetModel();
    rows_.clear();
    fields_.clear();
    more_ = false;
    try {
        query_ = session_.exec(sql, params);
        const QSqlRecord rec = query_.record();
        for (int i = 0; i < rec.count(); ++i) fields_ << rec.fieldName(i).toLower();
        more_ = true;
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
    fetchMore();
}

void PagedQueryModel::clear()
{
    beginResetModel();
    rows_.clear();
    more_ = false;
    query_ = QSqlQuery();
    endResetModel();
}

int PagedQueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

bool PagedQueryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && more_;
}

void PagedQueryModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !more_) return;
    QList<QVariantList> page;
    const int n = int(fields_.size());
    while (page.size() < kPage && query_.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row << query_.value(i);
        page << row;
    }
    // fewer rows than a page: the statement is done (or its cursor closed by a commit)
    if (page.size() < kPage) {
        more_ = false;
        query_.finish();
    }
    if (page.isEmpty()) return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + page.size() - 1));
    rows_ << page;
    endInsertRows();
}

int PagedQueryModel::fieldIndex(const QString& name) const
{
    return int(fields_.indexOf(name.toLower()));
}

QVariant PagedQueryModel::field(int row, const QString& name) const
{
    const int i = fieldIndex(name);
    if (row < 0 || row >= rows_.size() || i < 0) return {};
    return rows_.at(row).at(i);
}

int PagedQueryModel::findRow(const QString& column, double value)
{
    const int c = fieldIndex(column);
    if (c < 0) return -1;
    int from = 0;
    for (;;) {
        for (int r = from; r < rows_.size(); ++r)
            if (Num(rows_.at(r).at(c)) == value) return r;
        from = int(rows_.size());
        if (!more_) return -1;
        fetchMore();
    }
}

void PagedQueryModel::fetchAll()
{
    while (more_) fetchMore();
}

} // namespace db
