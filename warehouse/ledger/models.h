#pragma once
// The list models of the goods cards page and the journal: formatting in the
// models' roles, drawing in the shared grid delegate.

#include "core/db/paged_model.h"

namespace warehouse {

// "Журнал операций ": two lines per cell, red cells for what is not paid or
// not received.
class JournalModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColDate, ColType, ColSum, ColPost, ColDoc, ColNote, ColSklad, ColId, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    void setTypePosition(int position) { typePosition_ = position; }
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;

private:
    QString text(int row, int column, bool second) const;
    int typePosition_ = 0;
};

// The goods cards (batches) of tab 8. After "Остат." the two columns of the
// stock ledger's grid named by their fields: KOLVO, the quantity received;
// ID, the batch amount kolvo × cena and beneath it the remaining value
// oi × cena, both rounded to 2 places.
class CardsModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColDate, ColName, ColCode, ColPost, ColPrice, ColSalePrice, ColRest, ColKolvo, ColAmount, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
};

// The balance rows of one batch.
class FoiModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColSklad, ColPlus, ColProd, ColMinus, ColPerem, ColRest, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
};

} // namespace warehouse
