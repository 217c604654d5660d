#pragma once
// The lists of the stock and person pickers: goods groups, goods with their
// stock, the balance rows of one item, and the persons.

#include "core/db/paged_model.h"

#include <QString>
#include <QVariantList>

namespace pickers {

struct Query {
    QString sql;
    QVariantList params;
};

// Sort toggles: off, ascending, descending ("наим", "цена" cycle asc -> desc -> off).
enum class Sort { Off = 0, Asc = 1, Desc = 2 };
Sort NextSort(Sort s);

struct ItemFilter {
    bool allGroups = false;
    double idgruppa = 0;     // the group on the left, unless allGroups
    QString name, group, code, producer; // substrings of name2, group name2, kod2, kod52
    double idsklad = -1;     // stock in this warehouse only; -1 = all warehouses
    bool nonZero = false;    // only items whose stock is not 0
    Sort byName = Sort::Asc;
    Sort byPrice = Sort::Asc; // price with VAT
};

// Goods groups (usl <> 1), by name.
Query ZaprosGroups();
// Goods (usl <> 1, the placeholder row left out) with group, section, codes,
// unit, price, VAT rate and `oi`, the sum of the remainders of their balance rows.
Query ZaprosItems(const ItemFilter& f);
// The balance rows of an item: warehouse, supplier, batch price and VAT rate,
// by plus then oi, both descending.
Query ZaprosBalances(double idtovar, double idsklad, bool nonZero);
// Persons (kart rows with id >= 0) whose fio2 holds the typed text, by fio2.
Query ZaprosMol(const QString& fio);

class GroupsModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
};

class ItemsModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColName, ColCode, ColUnit, ColPrice, ColVat, ColPriceVat, ColRest, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
    double restAt(int row) const;
};

class BalancesModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    enum Column { ColSklad, ColPost, ColPrice, ColVat, ColRest, ColumnCount };
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
};

class MolModel : public db::PagedQueryModel {
    Q_OBJECT
public:
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    double idAt(int row) const;
};

} // namespace pickers
