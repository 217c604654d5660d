/*
 * Builds the payroll pages and windows and hooks them to the main window's lists, menu actions and
 * callbacks. Install places the timesheet first because the accruals page is constructed on top of
 * it, then InstallSync adds the synchronisation, codes and reconciliation entries. Afterwards
 * control runs through the callbacks: a period change reaches the timesheet, a level change
 * reaches the pages and the codes window, and a login shows the tabs. The lambdas hold plain
 * pointers and a session reference, so those objects must live as long as the main window can call
 * them.
 */
#include "install.h"

#include "NachTab.h"
#include "TabelTab.h"
#include "VvodDaySdeln.h"
#include "kodperenos.h"
#include "sinchron.h"
#include "core/platform/platform.h"
#include "payroll/sync/link.h"
#include "personnel/ui/employees_tab.h"
#include "core/login/login.h"
#include "core/ui/controls.h"
#include "core/ui/tskfb.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

namespace payroll {

namespace {

// The payroll program's tables: opened after the login when dbdir.txt names
// a valid folder; the sync window, the codes window and the reconciliation
// sit behind menu items that stay hidden in this edition.
void InstallSync(tskfb& main, db::Session& s, Installed& w, personnel::EmployeesTab* employees)
{
    // The working directory is asked for when the callback runs, not when it is added.
    main.onLoggedIn.append([] { sync::OpenPayrollFromSetting(login::workDir()); });
    w.sync = new sinchron(&main);
    sinchron* syncWindow = w.sync;
    // findChild gives null when the main window has no such action, and the wiring is then
    // skipped.
    if (auto* a = main.findChild<QAction*>(QStringLiteral("mnuSinchron"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [syncWindow] {
            // The guard is a local of the handler, so it lives until the modal window has closed.
            platform::RestoreWorkingDir back;
            syncWindow->setWorkDir(login::workDir());
            syncWindow->exec();
        });
    }
    w.codes = new kodperenos(s, &main);
    kodperenos* codes = w.codes;
    main.onLevel.append([codes](int level) { codes->setLevel(level); });
    tskfb* m = &main;
    if (auto* a = main.findChild<QAction*>(QStringLiteral("mnuKodPerenos"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [m, &s, codes, employees] {
            codes->exec();
            ui::Guarded([&] { s.PCommit(); });
            m->showPage(mainwin::PageEmployees);
            if (employees) ui::Guarded([&] { employees->ZaprosKart(); });
        });
    }
    if (auto* a = main.findChild<QAction*>(QStringLiteral("mnuSverka"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [&s] {
            ui::Guarded([&] {
                const sync::ReconResult r = sync::WriteReconciliation(s, sync::OpenFolderPath());
                // The message is shown either way; r.ok only chooses between the information and
                // the error box.
                if (r.ok) platform::current().information(r.message);
                else platform::current().error(r.message);
            });
        });
    }
}

} // namespace

Installed Install(tskfb& main, db::Session& s, personnel::EmployeesTab* employees)
{
    Installed w;
    w.timesheet = new TabelTab(s, main.monthList(), main.yearList());
    main.setPageContent(mainwin::PageTimesheet, w.timesheet);
    // The lambdas copy this local pointer; a reference to w would dangle once Install returns.
    TabelTab* tab = w.timesheet;
    // the main window stores the period first; the page then reads its month
    QObject::connect(main.monthList(), &QComboBox::currentIndexChanged, tab, [tab] { tab->periodChanged(); });
    QObject::connect(main.yearList(), &QComboBox::currentTextChanged, tab, [tab] { tab->periodChanged(); });
    if (auto* a = main.findChild<QAction*>(QStringLiteral("ctlCurrent"))) {
        a->setEnabled(true);
        // Passing tab as the context object makes Qt drop the connection when the tab is
        // destroyed.
        QObject::connect(a, &QAction::triggered, tab, [tab] { ui::Guarded([&] { tab->control(false); }); });
    }
    if (auto* a = main.findChild<QAction*>(QStringLiteral("ctlAll"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, tab, [tab] { ui::Guarded([&] { tab->control(true); }); });
    }
    tskfb* m = &main;
    main.onLevel.append([tab](int level) { tab->setLevel(level); });
    w.accruals = new NachTab(s, tab);
    main.setPageContent(mainwin::PageAccruals, w.accruals);
    // The page brings its own month and year lists; the shell's greyed copies
    // above them would show the period twice. Its "Выход" stays.
    QWidget* page = main.page(mainwin::PageAccruals);
    // Only direct children of the page are searched, so a list of the same name nested deeper
    // stays visible.
    for (const char* name : {"accrualsMonth", "accrualsYear"})
        if (auto* list = page->findChild<QComboBox*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)) {
            list->hide();
            // A caption is recognised by its buddy, so it disappears together with the list it
            // belongs to.
            for (QLabel* l : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (l->buddy() == list) l->hide();
        }
    NachTab* nach = w.accruals;
    main.onLevel.append([nach](int level) {
        nach->setLevel(level);
        nach->ordersWindow()->setLevel(level);
    });
    main.onLoggedIn.append([m] {
        m->setTabVisible(mainwin::PageTimesheet, true);
        // levels 3 and 5 do not get the accruals
        const int level = login::state().level;
        // The tab is set both ways on each login: after level 1 has shown it, a login with level 3
        // hides it again.
        m->setTabVisible(mainwin::PageAccruals, level != 3 && level != 5);
    });
    InstallSync(main, s, w, employees);
    return w;
}

} // namespace payroll
