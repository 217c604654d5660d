#include "core/db/session.h"
#include "core/login/login.h"
#include "core/platform/platform_qt.h"
#include "core/ui/tskfb.h"
#include "warehouse/ui/pages.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tsk_fb"));
    login::workDir() = QDir::currentPath();

    platform::QtPlatform desktop;
    platform::install(&desktop);

    int rc = 0;
    {
        tskfb w(db::Session::main());
        warehouse::InstallPages(w, db::Session::main());
        w.show();
        rc = QApplication::exec();
    }
    db::Session::main().close();
    return rc;
}
