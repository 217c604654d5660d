/*
 * Connects the organisation windows to the main window. InstallOrg creates the employer list, ties
 * it to the menu action and fills the two picker hooks, while OpenEmployers is what the action
 * runs. The handlers hold the session by reference and the page by pointer, so both must live as
 * long as the action and the hooks can be used.
 */
#include "org_install.h"

#include "core/db/session.h"
#include "core/ui/controls.h"
#include "core/ui/tskfb.h"
#include "employees_tab.h"
#include "org1.h"
#include "vyborPod.h"

#include <QAction>

namespace personnel {

void OpenEmployers(tskfb& main, db::Session& s, org1& list, EmployeesTab* page, const std::function<void()>& after)
{
    list.exec();
    ui::Guarded([&] {
        s.PCommit();
        if (after) after();
    });
    main.showPage(mainwin::PageEmployees);
    if (page) ui::Guarded([&] { page->ZaprosKart(); });
}

OrgInstalled InstallOrg(tskfb& main, db::Session& s, EmployeesTab* page, std::function<void()> afterEmployers)
{
    OrgInstalled w;
    w.employers = new org1(s, &main);
    org1* list = w.employers;
    // the item stays hidden in this edition, as the main window made it
    if (auto* a = main.findChild<QAction*>(QStringLiteral("mnuOrg"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [&main, &s, list, page, afterEmployers] {
            OpenEmployers(main, s, *list, page, afterEmployers);
        });
    }
    // A picker closed without a choice becomes nullopt, so the caller need not read a meaning into
    // the id.
    chooseTradePoint() = [&s]() -> std::optional<Place> {
        const PlaceChoice c = PickTradePoint(s);
        if (!c.accepted) return std::nullopt;
        return Place{c.id, c.path};
    };
    chooseDivision() = [&s](double idtt) -> std::optional<Place> {
        const PlaceChoice c = PickDivisionOf(s, idtt);
        if (!c.accepted) return std::nullopt;
        return Place{c.id, c.path};
    };
    return w;
}

} // namespace personnel
