#pragma once
// Access levels as the program reads them from userp.uroven.

#include <QVariant>

namespace login {

// The access level of a stored uroven: truncated to a whole number; an empty
// value or one outside 0..5 counts as the most restricted level, 5.
int LevelOf(const QVariant& uroven);
// Levels 4 and 5 may read but not add, change or delete anything.
bool IsReadOnlyLevel(int level);

} // namespace login
