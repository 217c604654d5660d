#pragma once
// The lists of the receipt and payment windows: formatting in the models'
// roles, drawing in the shared grid delegate.

#include "core/db/paged_model.h"

#include <QAbstractTableModel>
#include <functional>

namespace reporting { class WorkTable; }

namespace operations {

// The roles of a two-line grid cell (first line, second line beneath, right
// or left aligned, both lines for a screen reader).
QVariant TwoLineRoles(int role, const QString& first, const QString& second, bool right);

// The batches of a receipt.
class ReceiptBatchesModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColName, ColCode, ColUnit, ColQty, ColReceived, ColPrice, ColVat, ColSum, ColSklad, ColOrigin, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
    // Is the batch of this row fully received into warehouses?
    bool receivedAt(int row) const;

    // How the producer code is shown (as a barcode); plain when not set.
    static std::function<QString(const QString&)>& barcodeForm();

private:
    QString text(int row, int column, bool second) const;
};

// The movement lines of a batch.
class BatchLinesModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColType, ColDate, ColQty, ColPlus, ColMinus, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;

private:
    QString text(int row, int column, bool second) const;
};

// "Свод": the shown rows of the work table tmpr65.
class SummaryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColSklad, ColMol, ColPlus, ColProd, ColMinus, ColPerem1, ColPerem2, ColRest, ColumnCount };
    explicit SummaryModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void load(reporting::WorkTable& table);
    void clear();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    struct Row {
        QString names, namem;
        double plus, prod, minus, perem1, perem2, oi;
    };
    QList<Row> rows_;
};

// The payments journal.
class PaymentsModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColKind, ColDate, ColIn, ColOut, ColParty, ColDoc, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;

private:
    QString text(int row, int column, bool second) const;
};

} // namespace operations
