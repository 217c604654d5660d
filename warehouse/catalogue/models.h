#pragma once
// The list models of the catalogue windows: formatting in the roles (first
// line, second line, alignment, row colours), drawing in the shared grid.

#include "catalogue.h"
#include "core/db/paged_model.h"

#include <QAbstractTableModel>

namespace catalogue {

// The catalogue window's items, two lines a row.
class ItemsModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColName, ColCode, ColUnit, ColPrice, ColVat, ColPriceVat, ColPriceList, ColExternal, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
    QString text(int row, int column, bool second) const;
};

// The group list on the left of the catalogue window, tinted by kind.
class GroupsModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
};

// A small directory: name and (groups only) section.
class DirectoryModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColName, ColSection, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    // Without the section the model has no such column at all: a column only
    // hidden in the view would still reach the screen reader.
    void setSectionShown(bool shown);
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
    QString nameAt(int row) const;

private:
    bool section_ = true;
};

// Price history rows: the date, the values before and after.
class HistoryModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColDate, ColOld, ColNew, ColumnCount };
    // `compact`: the revaluation window's short titles and dd.mm.yy dates.
    HistoryModel(db::Session& s, bool compact, QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;

private:
    bool compact_;
};

// The revaluation window's items.
class RevaluationModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColCode, ColName, ColUnit, ColPrice, ColVat, ColPriceVat, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
};

// The items the duplicate test found.
class DuplicatesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColName, ColCode, ColExternal, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(const QList<Duplicate>& rows);
    const QList<Duplicate>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QList<Duplicate> rows_;
};

} // namespace catalogue
