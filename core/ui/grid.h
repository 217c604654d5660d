#pragma once
// The one look of every grid of the program: Calibri 9, text 2 px from the
// edges, money right-aligned, an optional second line from half the row
// height, a thin black line along the bottom and right of each cell, the
// focused cell in light blue, and empty cells when there are no rows.
//
// Formatting lives in the model: DisplayRole (first line), SecondLineRole,
// TextAlignmentRole (right for money), BackgroundRole (row colours),
// ForegroundRole (red cells).

#include "../mainwin/shared.h"

#include <QSet>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>

namespace grid {

using mainwin::SecondLineRole;

struct Look {
    QColor background;        // the grid's paper; invalid = the window colour
    bool twoLines = false;    // rows tall enough for a second line
    bool cellLines = true;    // the black line along bottom and right
};

QFont CellFont();

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(const Look& look, QObject* parent = nullptr);
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
    const Look& look() const { return look_; }

private:
    Look look_;
};

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(const Look& look = {}, QWidget* parent = nullptr);
    void setLook(const Look& look);
    const Look& look() const { return delegate_->look(); }
    int rowHeight() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    GridDelegate* delegate_;
};

// A list's columns without those the window does not show at the moment. A
// column hidden only in the view is still in the model, and a screen reader
// reads the model: a column left out here is gone for both. Rows are the
// list's own, one for one.
class ShownColumns : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setShown(int sourceColumn, bool shown);
    bool isShown(int sourceColumn) const { return !left_.contains(sourceColumn); }
    // The grid's column of a column of the list; -1 when it is not shown.
    int shownColumn(int sourceColumn) const;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& parent) const override;

private:
    QSet<int> left_;
};

} // namespace grid
