#pragma once
// The batch picker "Выбор партии товара": the batches of one item with each
// (person, warehouse) pair that holds some of it, to choose the row a sale,
// write-off or transfer takes its goods from.

#include "batches.h"

#include <QAbstractTableModel>
#include <QDialog>

namespace db { class Session; }
namespace grid { class GridView; }

namespace pickers {

class BatchRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColSklad, ColPrice, ColRest, ColumnCount };
    explicit BatchRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setRows(const QList<BatchRow>& rows);
    const QList<BatchRow>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QList<BatchRow> rows_;
};

class SkladMol_Vyb_2 : public QDialog {
    Q_OBJECT
public:
    explicit SkladMol_Vyb_2(db::Session& s, QWidget* parent = nullptr);

    // Inputs: the item, its name for the caption, the warehouse filter (-1: none).
    void setItem(double idtovar) { idtovar_ = idtovar; }
    void setItemName(const QString& name) { itemName_ = name; }
    void setSklad(double idsklad) { idsklad_ = idsklad; }
    // Outputs: whether a row was chosen, and that row (batch, person,
    // warehouse, their names, the remainder).
    bool selected() const { return selected_; }
    BatchRow row() const { return row_; }

    // Builds the list for the inputs.
    void Zapros();
    void ok();
    void reject() override;

    BatchRowsModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    db::Session& s_;
    double idtovar_ = 0;
    double idsklad_ = -1;
    QString itemName_;
    bool selected_ = false;
    BatchRow row_;
    BatchRowsModel* model_;
    grid::GridView* view_;
};

} // namespace pickers
