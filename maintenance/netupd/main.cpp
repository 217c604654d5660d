// netupd: the updater the login window hands over to. Its one argument is the
// program's working folder, where tvers3.txt holds the installed version.

#include "netupd.h"

#include "core/platform/platform_qt.h"
#include "core/ui/accessible.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("netupd"));
    ui::InstallAccessibility();
    platform::QtPlatform desktop;
    platform::install(&desktop);
    const QStringList args = QApplication::arguments();
    const QString workDir = args.size() > 1 ? args.at(1) : QDir::currentPath();
    int rc = 0;
    {
        maintenance::netupd w(workDir);
        w.show();
        rc = QApplication::exec();
    }
    platform::install(nullptr);
    return rc;
}
