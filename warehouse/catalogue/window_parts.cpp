/*
 * Builds the catalogue windows' grids with one common set-up and ties a key press to an action.
 * The action is held by an event filter object that sees the target's events before the target
 * does.
 */
#include "window_parts.h"

#include "core/mainwin/shared.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>

namespace catalogue {

namespace {
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
                action_();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> action_;
};
} // namespace

grid::GridView* MakeGrid(QWidget* parent, const QString& objectName, const QString& accessibleName, bool twoLines)
{
    auto* g = new grid::GridView({mainwin::colors::gridBackground(), twoLines, true}, parent);
    g->setObjectName(objectName);
    g->setAccessibleName(accessibleName);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the window's next control instead of from cell to cell.
    g->setTabKeyNavigation(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void OnEnter(QWidget* target, std::function<void()> action)
{
    // The target owns the filter, so both go together. Qt asks the filter installed last first, so
    // a second call on the same target would keep the key from the earlier action.
    target->installEventFilter(new EnterFilter(target, std::move(action)));
}

} // namespace catalogue
