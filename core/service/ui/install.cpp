#include "install.h"

#include "FileSaveLoad.h"
#include "core/service/service.h"
#include "core/ui/controls.h"
#include "core/ui/tskfb.h"
#include "service.h"

#include <QAction>
#include <memory>

namespace tools {

Windows Install(tskfb& main, db::Session& s)
{
    Windows w;
    w.svc = new service(s, &main);
    w.files = new FileSaveLoad(s, &main);
    auto after = std::make_shared<std::function<void()>>();
    w.afterService = after.get();
    if (auto* a = main.findChild<QAction*>(QStringLiteral("mnuService"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [&main, svc = w.svc, after] {
            // the menu item is disabled for every level but the developer's; the
            // routines refuse besides, whoever reaches them
            svc->exec();
            main.showPage(mainwin::PageReports);
            if (*after) (*after)();
        });
    }
    return w;
}

} // namespace tools
