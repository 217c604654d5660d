#pragma once
// The check window "Проверка Табель": the employees who have hours in two or
// more divisions on one day, each with a summary row and a row per division.

#include "payroll/timesheet/timesheet.h"

#include <QAbstractTableModel>
#include <QDialog>

namespace grid { class GridView; }

namespace payroll {

class ControlModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(QList<QVariantMap> rows, int month, int year);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QList<QVariantMap> rows_;
    int month_ = 1, year_ = 2019;
};

} // namespace payroll

class provTabelNew : public QDialog {
    Q_OBJECT
public:
    explicit provTabelNew(db::Session& s, QWidget* parent = nullptr);
    // Builds the check from the list's rows; the window is then shown by the caller.
    int build(const payroll::Query& list, int month, int year);
    // Drops the work table once the window has closed.
    void release();
    grid::GridView* view() const { return view_; }
    payroll::ControlModel* model() const { return model_; }

private:
    db::Session& s_;
    std::unique_ptr<payroll::ControlTable> table_;
    payroll::ControlModel* model_;
    grid::GridView* view_;
};
