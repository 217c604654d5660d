#pragma once
// A list model over one statement of the shared session, fetched in pages as
// the grid scrolls, so that a journal of years opens as fast as its first
// screen. A list read in the write transaction loses its cursor when that
// transaction ends; the next page then runs the statement again and goes on
// after the rows already shown.

#include "session.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>

namespace db {

class PagedQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PagedQueryModel(Session& s, QObject* parent = nullptr);

    // Runs the statement and fetches its first page. Throws db::Error.
    void run(const QString& sql, const QVariantList& params, Tx tx = Tx::Auto);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    // The grid's own request for more rows: a failure is shown to the user
    // and ends the list there (it is never taken for the end of the data).
    void fetchMore(const QModelIndex& parent = {}) override;

    // A column of the statement by name (upper or lower case) for a row.
    QVariant field(int row, const QString& name) const;
    int fieldIndex(const QString& name) const;
    // The statement's column names as the engine gives them.
    const QStringList& columnNames() const { return columns_; }
    // A row's value of a column by position.
    QVariant value(int row, int column) const;
    // Fetches pages until a row whose `column` equals `value`; -1 when none. Throws db::Error.
    int findRow(const QString& column, double value);
    // Fetches everything that is left. Throws db::Error.
    void fetchAll();
    // The next page. Throws db::Error.
    void fetchPage();

    static constexpr int kPage = 500;

private:
    Session& session_;
    Query query_;
    QString sql_;
    QVariantList params_;
    QStringList fields_;
    QStringList columns_;
    Tx tx_ = Tx::Auto;
    QList<QVariantList> rows_;
    bool more_ = false;
};

} // namespace db
