/*
 * Runs a list's statement, keeps a sensible current row and routes the buttons and the double
 * click to the window's actions. Model and view are borrowed pointers.
 */
#include "row_list.h"

#include "core/db/paged_model.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "outcome.h"
#include "warehouse/ledger/queries.h"

#include <QPushButton>

namespace operations {

RowList::RowList(db::PagedQueryModel* model, grid::GridView* view, const QString& idColumn)
    : model_(model), view_(view), idColumn_(idColumn)
{
}

void RowList::run(const warehouse::Query& q, double id)
{
    model_->run(q.sql, q.params);
    // A negative result means the id is not in the list, for instance after its row was deleted,
    // and falls back to the first row.
    int row = id != 0 ? model_->findRow(idColumn_, id) : 0;
    if (row < 0) row = 0;
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(row, 0));
}

int RowList::rowCount() const
{
    return model_->rowCount();
}

double RowList::currentId() const
{
    if (model_->rowCount() == 0) return 0;
    const QModelIndex i = view_->currentIndex();
    return db::Num(model_->field(i.isValid() ? i.row() : 0, idColumn_));
}

void RowList::wire(QWidget* window, QPushButton* add, QPushButton* edit, QPushButton* remove,
                   std::function<void()> onAdd, std::function<void()> onEdit, std::function<void()> onRemove)
{
    auto guarded = [](std::function<void()> action) { return [action] { ui::Guarded(action); }; };
    QObject::connect(add, &QPushButton::clicked, window, guarded(onAdd));
    QObject::connect(edit, &QPushButton::clicked, window, guarded(onEdit));
    QObject::connect(remove, &QPushButton::clicked, window, guarded(onRemove));
    // The read-only level is tested at each double click, not when the window is wired. Using the
    // window as context ends the connection when the window is destroyed.
    QObject::connect(view_, &QAbstractItemView::doubleClicked, window, [onEdit] {
        if (!ReadOnlyLevel()) ui::Guarded(onEdit);
    });
}

} // namespace operations
