#include "install.h"

#include "NachTab.h"
#include "TabelTab.h"
#include "VvodDaySdeln.h"
#include "core/login/login.h"
#include "core/ui/controls.h"
#include "core/ui/tskfb.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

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
    w.accruals = new NachTab(s, tab);
    main.setPageContent(mainwin::PageAccruals, w.accruals);
    // The page brings its own month and year lists; the shell's greyed copies
    // above them would show the period twice. Its "Выход" stays.
    QWidget* page = main.page(mainwin::PageAccruals);
    for (const char* name : {"accrualsMonth", "accrualsYear"})
        if (auto* list = page->findChild<QComboBox*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)) {
            list->hide();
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
        m->setTabVisible(mainwin::PageAccruals, level != 3 && level != 5);
    });
    return w;
}

} // namespace payroll
