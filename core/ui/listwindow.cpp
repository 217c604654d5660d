/*
 * Builds the controls of a list dialog, connects them to the window's handlers and answers
 * questions about the current row. The filter, the action buttons, Enter and double clicks go
 * through Guarded, so an exception in a handler becomes a message; cancel goes straight to
 * reject(). The handlers are copied into the connections, so the caller's ListHandlers may be gone
 * once MakeList returns. Whatever those handlers capture must live as long as the window.
 */
#include "listwindow.h"

#include "../db/paged_model.h"
#include "controls.h"
#include "grid.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ui {

namespace {
// Enter in the grid is "Ok !": the grid would otherwise only move down a row.
class EnterIsOk : public QObject {
public:
    EnterIsOk(QObject* parent, std::function<void()> ok) : QObject(parent), ok_(std::move(ok)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Guarded(ok_);
                // Stops the key here, so the grid does not act on it as well.
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> ok_;
};

void OnClick(QPushButton* b, QDialog* w, std::function<void()> handler)
{
    // The dialog is the connection's context, so the handler is disconnected when the dialog is
    // destroyed.
    QObject::connect(b, &QPushButton::clicked, w, [handler = std::move(handler)] { Guarded(handler); });
}
} // namespace

grid::GridView* MakeListGrid(QWidget* parent, const grid::Look& look, const QString& objectName,
                             const QString& accessibleName, QAbstractItemModel* model)
{
    auto* g = new grid::GridView(look, parent);
    g->setObjectName(objectName);
    g->setAccessibleName(accessibleName);
    // The view does not take ownership: the model needs an owner of its own that keeps it while
    // the grid uses it.
    g->setModel(model);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

ListControls MakeList(QDialog* w, grid::GridView* view, const ListNames& names, const ListHandlers& h)
{
    ListControls c;
    c.view = view;
    c.filter = new QLineEdit(w);
    c.filter->setObjectName(names.filter);
    c.add = MakeButton(w, names.add, QStringLiteral("Добавить запись"));
    c.edit = MakeButton(w, names.edit, QStringLiteral("Редактировать запись"));
    c.remove = MakeButton(w, names.remove, QStringLiteral("Удалить запись"));
    c.ok = MakeButton(w, QStringLiteral("ok"), QStringLiteral("Ok !"));
    c.cancel = MakeButton(w, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    // the window made its grid first; the keyboard still meets the filter first
    QWidget::setTabOrder(c.filter, view);
    // The remaining buttons follow in the order they were created above, so moving those lines
    // changes the Tab order.
    QWidget::setTabOrder(view, c.add);

    QObject::connect(c.filter, &QLineEdit::textChanged, w, [f = h.filterChanged] { Guarded(f); });
    OnClick(c.add, w, h.add);
    OnClick(c.edit, w, h.edit);
    OnClick(c.remove, w, h.remove);
    OnClick(c.ok, w, h.ok);
    QObject::connect(c.cancel, &QPushButton::clicked, w, &QDialog::reject);
    view->installEventFilter(new EnterIsOk(view, h.ok));
    // choosing() is asked at each double click, so one window can switch between choosing and
    // browsing.
    QObject::connect(view, &QAbstractItemView::doubleClicked, w, [h] {
        Guarded([&] {
            if (h.choosing())
                h.ok();
            else
                h.edit();
        });
    });

    // Made without a parent; lay->addLayout() below takes it over.
    c.filterRow = new QHBoxLayout;
    c.filterRow->addWidget(BuddyLabel(w, names.filterCaption, c.filter));
    c.filterRow->addWidget(c.filter, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {c.add, c.edit, c.remove}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(c.ok);
    buttons->addWidget(c.cancel);
    auto* lay = new QVBoxLayout(w);
    lay->addLayout(c.filterRow);
    lay->addWidget(view, 1);
    lay->addLayout(buttons);
    return c;
}

void ShowWriteButtons(const ListControls& c, bool writable)
{
    for (QPushButton* b : {c.add, c.edit, c.remove}) b->setVisible(writable);
}

void ClearFilter(QLineEdit* filter)
{
    // Holds back textChanged until the function returns, so filterChanged does not run; a caller
    // that needs the full list reloads it itself.
    const QSignalBlocker block(filter);
    filter->clear();
}

double CurrentId(const grid::GridView* view, const db::PagedQueryModel* model)
{
    const QModelIndex i = view->currentIndex();
    // The row is checked against the model's present row count, so a current index past the end
    // gives 0 instead of a read of a missing row.
    return i.isValid() && i.row() < model->rowCount() ? db::Num(model->field(i.row(), QStringLiteral("id"))) : 0;
}

int CurrentRow(const grid::GridView* view)
{
    const QModelIndex i = view->currentIndex();
    return view->model() && view->model()->rowCount() > 0 && i.isValid() ? i.row() : -1;
}

void ListOk(QDialog* w, const grid::GridView* view, bool choosing, const std::function<void(int row)>& take)
{
    if (choosing) {
        const int row = CurrentRow(view);
        if (row < 0) return;
        // Runs before accept(), so if it throws, the window is not closed.
        take(row);
    }
    w->accept();
}

void PositionOn(grid::GridView* view, int row)
{
    QAbstractItemModel* model = view->model();
    if (!model || model->rowCount() == 0) return;
    // A negative row, such as the -1 from CurrentRow(), becomes row 0; an empty model was already
    // turned away above.
    view->setCurrentIndex(model->index(row < 0 ? 0 : row, 0));
}

} // namespace ui
