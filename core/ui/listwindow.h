#pragma once
// The shape the directory windows share (counterparties, employees, the small
// directories): a filter field over a paged list in the program's grid,
// "Добавить запись", "Редактировать запись", "Удалить запись", "Ok !" and
// "Отмена". When the window is choosing, "Ok !", Enter in the grid and a
// double click take the current row; when it is only browsing, a double click
// edits the row. What a row is and how it is added, edited, deleted and
// chosen stays with each window; these pieces build and wire the controls.

#include <QApplication>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractItemModel;
class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;
namespace db { class PagedQueryModel; class Session; }
namespace grid { class GridView; struct Look; }

namespace ui {

// The names that differ from window to window.
struct ListNames {
    QString filter;        // the filter field's object name
    QString filterCaption; // its label, and so its accessible name
    QString add = QStringLiteral("add");
    QString edit = QStringLiteral("edit");
    QString remove = QStringLiteral("delete");
};

// The window's handlers. Each runs through Guarded, as one user action.
struct ListHandlers {
    std::function<void()> filterChanged;
    std::function<void()> add;
    std::function<void()> edit;
    std::function<void()> remove;
    std::function<void()> ok;       // "Ok !" and Enter in the grid
    std::function<bool()> choosing; // a double click chooses the row, or else edits it
};

struct ListControls {
    QLineEdit* filter = nullptr;
    QHBoxLayout* filterRow = nullptr; // room for a window's own controls after the filter
    grid::GridView* view = nullptr;
    QPushButton* add = nullptr;
    QPushButton* edit = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// A list's grid in `look` over `model`, its last column taking the width left.
grid::GridView* MakeListGrid(QWidget* parent, const grid::Look& look, const QString& objectName,
                             const QString& accessibleName, QAbstractItemModel* model);

// Lays out `w` as a directory window around `view` (made by the window in its
// look, with its model): the filter's row, the grid, the buttons. "Отмена"
// is the window's reject(). Tab goes filter, grid, buttons.
ListControls MakeList(QDialog* w, grid::GridView* view, const ListNames& names, const ListHandlers& h);

// Add, edit and delete are shown only where the access level may write.
void ShowWriteButtons(const ListControls& c, bool writable);
// Empties the filter without reloading the list for it.
void ClearFilter(QLineEdit* filter);
// The id of the grid's current row; 0 when there is none.
double CurrentId(const grid::GridView* view, const db::PagedQueryModel* model);
// The current row of the grid; -1 when there is none.
int CurrentRow(const grid::GridView* view);
// "Ok !" of a list: a browsing window just closes; a choosing one hands the
// current row to `take` and closes, and stays open when there is no row.
void ListOk(QDialog* w, const grid::GridView* view, bool choosing, const std::function<void(int row)>& take);
// Makes `row` current after a reload (the first row when `row` is not found).
void PositionOn(grid::GridView* view, int row);

// The program's one window of a kind, made on first use over the window then
// active, and made again for another session (a test opens a fresh one).
template <class W>
W& OneWindow(db::Session& s)
{
    static QPointer<W> w;
    static db::Session* owner = nullptr;
    if (!w || owner != &s) {
        delete w;
        w = new W(s, QApplication::activeWindow());
        owner = &s;
    }
    return *w;
}

} // namespace ui
