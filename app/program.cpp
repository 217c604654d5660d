/*
 * Runs the program from start to exit code: the application object, the user's folders and the
 * platform layer come first, then the main window with each module installed into it, then the
 * event loop. The modules share the main database session, and some take what an earlier one
 * returned, so the order of installation matters. Events pass through an override of notify() that
 * turns an escaped exception into an error message.
 */
#include "payroll/ui/install.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/platform/platform_qt.h"
#include "core/ui/tskfb.h"
#include "program.h"
#include "wiring.h"
#include "warehouse/catalogue/install.h"
#include "core/ui/puser.h"
#include "warehouse/inventory/install.h"
#include "warehouse/operations/install.h"
#include "personnel/ui/install.h"
#include "warehouse/barcode/install.h"
#include "warehouse/partners/install.h"
#include "warehouse/pickers/install.h"
#include "warehouse/sales/install.h"
#include "warehouse/ui/pages.h"
#include "reporting/sales/install.h"
#include "reporting/stock/install.h"
#include "exchange/ui/install.h"
#include "maintenance/ui/install.h"
#include "core/service/ui/install.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
// The last net under every handler: a failure that no window caught is shown,
// and what its event wrote is undone, instead of ending the program.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        // Declared outside the block so that the error is shown only after the ActionScope has
        // ended; the exception_ptr keeps the exception alive past its catch.
        std::exception_ptr failure;
        {
            db::ActionScope action;
            try {
                const bool r = QApplication::notify(receiver, event);
                // Reached only on a normal return; when a handler throws, the scope ends without
                // done().
                action.done();
                return r;
            } catch (...) {
                failure = std::current_exception();
            }
        }
        platform::current().error(db::FailureText(failure));
        return false;
    }
};
} // namespace

int RunProgram(int& argc, char** argv, const std::function<platform::Platform*()>& desktop,
               const std::function<void(tskfb&)>& started)
{
    Application app(argc, argv);
    // Set before the folders are chosen, because Qt builds the AppDataLocation path from the
    // application name.
    QApplication::setApplicationName(QStringLiteral("tsk_fb"));
    const login::Folders folders =
        login::ChooseFolders(QCoreApplication::applicationDirPath(), QDir::currentPath(),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // An empty text means success. A failure is held until the platform layer is installed below,
    // because the message goes through platform::current().
    const QString prepared = login::PrepareUserFolder(folders);
    // files such as ipserver.txt are read by their bare names, from the current directory
    if (folders.installed) QDir::setCurrent(folders.work);
    login::workDir() = folders.work;
    login::SetShippedDir(folders.shipped);
    platform::install(desktop());
    if (!prepared.isEmpty()) {
        platform::current().error(prepared);
        return 1;
    }

    // The inner block destroys the main window before the session it was built on is closed.
    int rc = 0;
    {
        tskfb w(db::Session::main());
        // The pages come first because later installs take them; likewise ops feeds the sales
        // install, and staff.page the payroll one.
        const warehouse::Pages pages = warehouse::InstallPages(w, db::Session::main());
        WireCatalogue(db::Session::main(), catalogue::Install(w, db::Session::main(), pages));
        partners::Install(w, db::Session::main(), pages);
        barcode::Install(w, db::Session::main());
        pickers::Install(w, db::Session::main(), pages);
        const personnel::Installed staff = personnel::Install(w, db::Session::main(), pages, PayrollDivisionsHook());
        const operations::Installed ops = operations::Install(w, db::Session::main(), pages);
        sales::Install(w, db::Session::main(), pages, ops);
        reporting::stock::Install(w, db::Session::main(), pages);
        reporting::sales::Install(w, db::Session::main());
        inventory::Install(w, db::Session::main());
        users::Install(w, db::Session::main());
        exchange::Install(w, db::Session::main());
        maintenance::Install(*w.loginWindow(), db::Session::main());
        const tools::Windows service = tools::Install(w, db::Session::main());
        WireService(service, pages);
        WirePersonnel(service);
        payroll::Install(w, db::Session::main(), staff.page);
        // Calling an empty std::function throws, and the default for started is empty.
        if (started) started(w);
        w.show();
        rc = QApplication::exec();
    }
    db::Session::main().close();
    return rc;
}
