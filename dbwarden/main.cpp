// dbwarden: shows and controls the Firebird server of this computer. It takes
// no arguments and runs with the user's own rights; the actions that need an
// administrator's ask for them one by one.

#include "UprSluzhb.h"
#include "system_qt.h"

#include "core/platform/platform_qt.h"
#include "core/ui/accessible.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dbwarden"));
    ui::InstallAccessibility();
    platform::QtPlatform desktop;
    platform::install(&desktop);
    dbwarden::QtSystem system;
    int rc = 0;
    {
        dbwarden::UprSluzhb w(system);
        w.show();
        rc = QApplication::exec();
    }
    platform::install(nullptr);
    return rc;
}
