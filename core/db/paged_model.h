#pragma once
// A list model over one statement of the shared session, fetched in pages as
// the grid scrolls, so that a journal of years opens as fast as its first
// screen. A commit of the shared transaction ends the statement: windows
// run their list again after saving, as they must anyway.

#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace db {

class Session;

class PagedQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PagedQueryModel(Session& s, QObject* parent = nullptr);

    // Runs the statement and fetches its first page. Throws db::Error.
    void run(const QString& sql, const QVariantList& params);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    // A column of the statement by name (upper or lower case) for a row.
    QVariant field(int row, const QString& name) const;
    int fieldIndex(const QString& name) const;
    // Fetches pages until a row whose `column` equals `value`; -1 when none.
    int findRow(const QString& column, double value);
    // Fetches everything that is left.
    void fetchAll();

    static constexpr int kPage = 500;

private:
    Session& session_;
    QSqlQuery query_;
    QStringList fields_;
    QList<QVariantList> rows_;
    bool more_ = false;
};

} // namespace db
