#pragma once
// The grids of the exchange windows: the import's work table and the export list.

#include "exchange/atol/atol.h"
#include "reporting/worktable.h"

#include <QAbstractTableModel>

namespace exchange {

// k_1_19 as the import window shows it: status words, money with two decimals.
class ImportModel : public reporting::WorkTableModel {
    Q_OBJECT
public:
    explicit ImportModel(QObject* parent = nullptr);
    void bind(reporting::WorkTable* table);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

class ExportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(const QList<atol::ExportRow>& rows);
    const QList<atol::ExportRow>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<atol::ExportRow> rows_;
};

} // namespace exchange
