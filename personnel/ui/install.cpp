/*
 * Creates the personnel pages and windows and connects them to the main window's pages, menu
 * items, buttons and access levels. The employee card reaches its contract and vacation windows
 * through callbacks stored in cardWindows(), so those are filled in here. The created pages are
 * returned to the caller in Installed.
 */
#include "install.h"

#include "VybKart.h"
#include "core/ui/controls.h"
#include "core/ui/tskfb.h"
#include "dog.h"
#include "employees_tab.h"
#include "kart.h"
#include "kandidat_tab.h"
#include "matcen.h"
#include "otpusk.h"
#include "kladr_install.h"
#include "org_install.h"
#include "reports/kadr.h"
#include "reports/report_window.h"
#include "warehouse/ui/cards_tab.h"
#include "warehouse/ui/pages.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>

namespace personnel {

Installed Install(tskfb& main, db::Session& s, const warehouse::Pages& pages, std::function<void()> afterEmployers)
{
    Installed w;
    w.page = new EmployeesTab(s);
    main.setPageContent(mainwin::PageEmployees, w.page);
    w.directory = &employeePicker(s);
    // The flags are passed again because setParent() with a parent alone clears them, and the
    // directory would become a widget embedded in the main window.
    w.directory->setParent(&main, w.directory->windowFlags());

    VybKart* dir = w.directory;
    warehouse::CardsTab* cards = pages.cards;
    // Switches the shared picker to directory mode for one run and back to picking afterwards,
    // since other callers get the same object. The cards are read again if that page exists.
    auto open = [&main, dir, cards] {
        dir->setMode(VybKart::Directory);
        dir->setId(0);
        dir->exec();
        dir->setMode(VybKart::Picking);
        main.showPage(mainwin::PageSettings);
        if (cards) ui::Guarded([&] { cards->ZaprosObrt(); });
    };
    if (auto* a = main.findChild<QAction*>(QStringLiteral("mnuEmployees"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, open);
    }
    if (auto* b = main.findChild<QPushButton*>(QStringLiteral("btnEmployees"))) {
        b->setEnabled(true);
        QObject::connect(b, &QPushButton::clicked, &main, open);
    }
    EmployeesTab* page = w.page;
    InstallOrg(main, s, page, std::move(afterEmployers));
    InstallKladr(main, s);
    reports::InstallReportWindows(s, &main);
    // Levels 4 and 5 are the read-only ones here, for this page and for the candidates page below.
    main.onLevel.append([page](int level) { page->setReadOnly(level == 4 || level == 5); });

    w.candidates = new KandidatTab(s);
    main.setPageContent(mainwin::PageInterviews, w.candidates);
    KandidatTab* candidates = w.candidates;
    main.onLevel.append([candidates](int level) { candidates->setReadOnly(level == 4 || level == 5); });

    // the card's contract and vacation windows, inside the card's unit
    auto* contract = new ::dog(s, &main);
    // The callback may outlive the window, which belongs to main. QPointer becomes null when the
    // window is destroyed, and the answer is then false, as for a contract that was not saved.
    cardWindows().contract = [contract = QPointer<::dog>(contract)](double iddog) {
        if (!contract) return false;
        contract->setId(iddog);
        contract->exec();
        return contract->saved();
    };
    auto* vacations = new ::otpusk(s, &main);
    cardWindows().vacations = [vacations = QPointer<::otpusk>(vacations)](double idkart, const QDate& datstaj) {
        if (!vacations) return;
        vacations->setInput(idkart, datstaj);
        vacations->exec();
    };

    InstallKadrReports(main, s);

    auto* values = new ::matcen(s, &main);
    w.materialValues = values;
    // the item stays hidden in this edition, as the main window made it
    if (auto* a = main.findChild<QAction*>(QStringLiteral("mnuMatcen"))) {
        a->setEnabled(true);
        // Commits after the window closes, however it was closed, then shows the employees page
        // and reads its list again.
        QObject::connect(a, &QAction::triggered, &main, [&main, &s, values, page] {
            values->exec();
            ui::Guarded([&] { s.PCommit(); });
            main.showPage(mainwin::PageEmployees);
            if (page) ui::Guarded([&] { page->ZaprosKart(); });
        });
    }
    return w;
}

} // namespace personnel
