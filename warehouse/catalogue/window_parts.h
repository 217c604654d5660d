#pragma once
// Pieces the catalogue windows share: their grids in the program's one look,
// and Enter in a grid acting as the window's "Ok !".

#include "core/ui/grid.h"

#include <QObject>
#include <functional>

class QWidget;

namespace catalogue {

// A grid of the catalogue windows: the grids' paper, one row selected at a time.
grid::GridView* MakeGrid(QWidget* parent, const QString& objectName, const QString& accessibleName, bool twoLines);

// Calls `action` when Enter or Return is pressed in `target` (the key is
// then not passed on).
void OnEnter(QWidget* target, std::function<void()> action);

} // namespace catalogue
