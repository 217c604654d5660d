#pragma once
// A report's work table ("tmpr66", "tmpr75" …): the rows a report computes
// before it shows them in its grid and writes its workbook. It lives in an
// in-memory SQLite database of its own, made anew on every run of the report.
//
// Field names and the view's conditions are the report's own constants; every
// value goes in as a bound parameter.

#include "reporting/report.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>

#include <vector>

namespace reporting {

struct WorkField {
    enum Type { Number, Text, Date };
    QString name;
    Type type = Number;
    int width = 0; // text width the report gives (75 in most); a hint for the grid
    static WorkField num(const QString& name) { return {name, Number, 0}; }
    static WorkField text(const QString& name, int width = 75) { return {name, Text, width}; }
    static WorkField date(const QString& name) { return {name, Date, 0}; }
};

class WorkTable {
public:
    explicit WorkTable(const QString& name);
    ~WorkTable();
    WorkTable(const WorkTable&) = delete;
    WorkTable& operator=(const WorkTable&) = delete;

    QString name() const { return name_; }
    // Drops the table when it exists and creates it empty with these fields.
    // `key` names the fields rows are found by (an index is made on them).
    Result create(const QList<WorkField>& fields, const QStringList& key = {});
    bool isCreated() const { return created_; }
    const QList<WorkField>& fields() const { return fields_; }
    int fieldIndex(const QString& name) const; // -1 when the table has no such field

    // Appends a row (fields not given: 0, empty text, no date); returns its row id.
    qint64 append(const QVariantMap& values);
    // Appends a row given a value for every field, in the order of the fields:
    // the quick way to fill a table of many rows (see WorkRow).
    qint64 appendValues(const QVariantList& values);
    // The row whose key fields hold these values, in the order of `key`; -1 when none.
    qint64 find(const QVariantList& keyValues);
    void set(qint64 row, const QVariantMap& values);
    // Adds each amount to its field.
    void add(qint64 row, const QVariantMap& amounts);
    QVariant value(qint64 row, const QString& field);
    int count();

    // A statement over the whole table for the second pass, such as
    // "update tmpr66 set OI = OW + PLUS - MINUS"; values as parameters.
    void exec(const QString& sql, const QVariantList& params = {});

    // Which rows are shown and in which order. The default shows the rows
    // with G = 1 (when the table has a G field) in the order they were added.
    void setView(const QString& where, const QVariantList& params = {}, const QString& orderBy = QStringLiteral("rowid"));
    // The shown rows: column 0 is the row id, then the fields in order.
    QSqlQuery shown();

    // Groups many changes in one transaction (much faster while filling).
    void begin();
    void commit();

    QSqlDatabase database() const;

private:
    QSqlQuery& statement(const QString& sql);
    QVariant stored(int field, const QVariant& v) const;
    QVariant loaded(int field, const QVariant& v) const;
    QString checkedField(const QString& name) const; // the field's name, or empty when unknown

    QString name_;
    QList<WorkField> fields_;
    QStringList key_;
    bool created_ = false;
    QString where_, orderBy_ = QStringLiteral("rowid");
    QVariantList whereParams_;
    QHash<QString, QSqlQuery> statements_;
    QHash<QString, int> index_; // upper-case field name → position
    QString insertAll_;         // the insert of a value for every field
};

// One row of a work table being filled, by field name or position, appended
// in one statement; after append() it is empty again for the next row.
class WorkRow {
public:
    explicit WorkRow(WorkTable& table);
    int index(const QString& field) const; // -1 when the table has no such field
    WorkRow& set(const QString& field, const QVariant& value);
    WorkRow& set(int index, const QVariant& value);
    qint64 append();
    // The row's values for a later appendValues (rows kept to be written in
    // another order than they were read); the row is empty again after it.
    QVariantList take();

private:
    WorkTable& table_;
    QHash<QString, int> index_;
    QVariantList values_, empty_;
};

// The wait window while a work table fills: "Ожидайте" with the progress of
// (k·100 + 100) / total for the k-th source row (k from 0).
class FillProgress {
public:
    explicit FillProgress(int total);
    ~FillProgress();
    void step(int k);

private:
    int total_;
    int last_ = -1;
};

// The shown rows of a work table for the report window's grid.
class WorkTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit WorkTableModel(QObject* parent = nullptr);
    // Binds the table (nullptr: nothing shown) and the columns: field name and title.
    void setTable(WorkTable* table, const QList<QPair<QString, QString>>& columns);
    // Reads the shown rows again (after the table was built or the view changed).
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    qint64 rowId(int row) const;
    int rowOf(qint64 rowId) const; // -1 when not shown
    // The value of any field of the shown row, also of fields without a column.
    QVariant field(int row, const QString& name) const;

    static constexpr int RowIdRole = Qt::UserRole + 1;

private:
    WorkTable* table_ = nullptr;
    QList<QPair<QString, QString>> columns_;
    std::vector<int> columnField_;
    std::vector<QVariantList> rows_; // row id, then every field
};

} // namespace reporting
