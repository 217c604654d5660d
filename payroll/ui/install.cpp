#include "install.h"

#include "TabelTab.h"
#include "core/ui/controls.h"
#include "core/ui/tskfb.h"

#include <QAction>
#include <QComboBox>

namespace payroll {

Installed Install(tskfb& main, db::Session& s)
{
    Installed w;
    w.timesheet = new TabelTab(s, main.monthList(), main.yearList());
    main.setPageContent(mainwin::PageTimesheet, w.timesheet);
    TabelTab* tab = w.timesheet;
    // the main window stores the period first; the page then reads its month
    QObject::connect(main.monthList(), &QComboBox::currentIndexChanged, tab, [tab] { tab->periodChanged(); });
    QObject::connect(main.yearList(), &QComboBox::currentTextChanged, tab, [tab] { tab->periodChanged(); });
    if (auto* a = main.findChild<QAction*>(QStringLiteral("ctlCurrent"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, tab, [tab] { ui::Guarded([&] { tab->control(false); }); });
    }
    if (auto* a = main.findChild<QAction*>(QStringLiteral("ctlAll"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, tab, [tab] { ui::Guarded([&] { tab->control(true); }); });
    }
    tskfb* m = &main;
    main.onLevel.append([tab](int level) { tab->setLevel(level); });
    main.onLoggedIn.append([m] { m->setTabVisible(mainwin::PageTimesheet, true); });
    return w;
}

} // namespace payroll
