#pragma once
// The list of a document window (the batches of a receipt, the lines of a
// batch): its model and grid run on a statement and positioned on an id, the
// id of the current row, and the add / edit / delete buttons and the double
// click wired to the window's actions. The receipt window and the batch card
// are built on it.

#include <QString>
#include <functional>

class QPushButton;
class QWidget;
namespace db { class PagedQueryModel; }
namespace grid { class GridView; }
namespace warehouse { struct Query; }

namespace operations {

class RowList {
public:
    // `idColumn`: the statement's column that identifies a row.
    RowList(db::PagedQueryModel* model, grid::GridView* view, const QString& idColumn = QStringLiteral("id"));

    // Runs the statement and makes the row whose id is `id` current (the
    // first row when `id` is 0 or not in the list). Throws db::Error.
    void run(const warehouse::Query& q, double id = 0);
    int rowCount() const;
    // The id of the current row (of the first row when none is current); 0
    // when the list is empty.
    double currentId() const;

    // The buttons run the window's actions as user actions (a failure is
    // shown and undone); a double click on a row edits it, except at a
    // read-only level.
    void wire(QWidget* window, QPushButton* add, QPushButton* edit, QPushButton* remove, std::function<void()> onAdd,
              std::function<void()> onEdit, std::function<void()> onRemove);

private:
    db::PagedQueryModel* model_;
    grid::GridView* view_;
    QString idColumn_;
};

} // namespace operations
