/*
 * Fills a table model page by page from one statement. run() executes it and takes the column
 * names; fetchPage() then appends up to kPage rows, called by run(), by fetchMore() for the view,
 * or in the loops of findRow() and fetchAll(). more_ tells them whether to go on and turns false
 * at the last page or on an error. rows_ only grows between resets, so its size is also the place
 * to read on from.
 */
#include "paged_model.h"

#include "core/platform/platform.h"

namespace db {

PagedQueryModel::PagedQueryModel(Session& s, QObject* parent) : QAbstractTableModel(parent), session_(s) {}

void PagedQueryModel::run(const QString& sql, const QVariantList& params, Tx tx)
{
    beginResetModel();
    rows_.clear();
    fields_.clear();
    columns_.clear();
    more_ = false;
    query_ = Query();
    try {
        query_ = session_.exec(sql, params, tx);
        // Kept only once exec() has succeeded: fetchPage() runs the same text, values and
        // transaction kind again if the cursor is lost.
        sql_ = sql;
        params_ = params;
        tx_ = tx;
        const Record rec = query_.record();
        for (int i = 0; i < rec.count(); ++i) {
            columns_ << rec.fieldName(i);
            fields_ << rec.fieldName(i).toLower();
        }
        more_ = true;
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
    // Called only after the reset has ended, because fetchPage() announces its rows with its own
    // beginInsertRows().
    fetchPage();
}

void PagedQueryModel::clear()
{
    beginResetModel();
    rows_.clear();
    more_ = false;
    query_ = Query();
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
    try {
        fetchPage();
    } catch (const Error& e) {
        more_ = false;
        platform::current().error(e.busy() ? BusyMessage() : e.text);
    }
}

void PagedQueryModel::fetchPage()
{
    if (!more_) return;
    QList<QVariantList> page;
    const int n = int(fields_.size());
    bool reopened = false;
    for (;;) {
        try {
            while (page.size() < kPage && query_.next()) {
                QVariantList row;
                row.reserve(n);
                for (int i = 0; i < n; ++i) row << query_.value(i);
                page << row;
            }
            break;
        } catch (const Error&) {
            if (!query_.closedByTransactionEnd() || reopened) {
                more_ = false;
                throw;
            }
            // a commit or rollback closed the cursor: read on from where the list stands
            reopened = true;
            query_ = session_.exec(sql_, params_, tx_);
            // Rows in the list and rows already read for this page both count: 500 shown and 120
            // in page skip 620. The skip goes by position, so the statement must return its rows
            // in a fixed order.
            const qsizetype skip = rows_.size() + page.size();
            for (qsizetype i = 0; i < skip && query_.next(); ++i) {
            }
        }
    }
    // A short page means next() found no more. A result of exactly 500 rows leaves more_ true; the
    // next call then gets an empty page and inserts nothing.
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

QVariant PagedQueryModel::value(int row, int column) const
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= rows_.at(row).size()) return {};
    return rows_.at(row).at(column);
}

int PagedQueryModel::findRow(const QString& column, double value)
{
    // Num() turns NULL into 0, so a search for 0 also stops at a NULL.
    const int c = fieldIndex(column);
    if (c < 0) return -1;
    int from = 0;
    for (;;) {
        for (int r = from; r < rows_.size(); ++r)
            if (Num(rows_.at(r).at(c)) == value) return r;
        from = int(rows_.size());
        if (!more_) return -1;
        fetchPage();
    }
}

void PagedQueryModel::fetchAll()
{
    while (more_) fetchPage();
}

} // namespace db
