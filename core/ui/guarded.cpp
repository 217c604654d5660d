#include "controls.h"

#include "../db/session.h"
#include "../platform/platform.h"

namespace ui {

// Apart from the other controls: it is the one that needs the database, and
// they serve dbwarden too, which has none.
void Guarded(const std::function<void()>& work)
{
    const QString failure = db::RunAction(work);
    if (!failure.isEmpty()) platform::current().error(failure);
}

} // namespace ui
