/*
 * Two table models over paged query results: views get cells through the usual Qt overrides, and
 * callers get a row's id, or in the sale lines its service flag, by row number.
 */
#pragma once
// The lists of the sale windows: the lines of a sale and the sold lines a
// return is picked from.

#include "core/db/paged_model.h"

namespace sales {

class SaleLinesModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    // ColumnCount must stay last so that it equals the number of columns, nine here. The sale
    // window indexes its width array by these values, so a new column needs a width at the same
    // position.
    enum Column { ColQty, ColCode, ColName, ColSklad, ColCost, ColPrice, ColVat, ColSum, ColOrigin, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
    bool serviceAt(int row) const;

private:
    QString text(int row, int column, bool second) const;
};

class SoldLinesModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColGroup, ColName, ColDate, ColQty, ColPrice, ColCost, ColVat, ColTotal, ColParty, ColSklad, ColId,
                  ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;

private:
    QString text(int row, int column, bool second) const;
};

} // namespace sales
