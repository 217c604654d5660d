/*
 * Hooks two windows to the main window's menu items and page buttons and keeps the organisation
 * defaults current after login. Install prepares the windows once, and each entry reopens the same
 * instance. When the settings window closes, the defaults are reread into a static holder that
 * CurrentOrgDefaults prefers to the main window's copy, so the journal's callbacks, which ask at
 * the time of use, see the change.
 */
#include "install.h"

#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/tskfb.h"
#include "org_edit.h"
#include "vyb_kagent.h"
#include "warehouse/ui/cards_tab.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"

#include <QAction>
#include <QPushButton>
#include <optional>

namespace partners {

namespace {
std::optional<login::OrgDefaults>& reread()
{
    static std::optional<login::OrgDefaults> d;
    return d;
}

// Menu item and page button of one entry.
template <typename F>
void wire(tskfb& main, const char* action, const char* button, F f)
{
    if (auto* a = main.findChild<QAction*>(QString::fromLatin1(action))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, f);
    }
    if (auto* b = main.findChild<QPushButton*>(QString::fromLatin1(button))) {
        b->setEnabled(true);
        QObject::connect(b, &QPushButton::clicked, &main, f);
    }
}
} // namespace

login::OrgDefaults CurrentOrgDefaults(const tskfb& main)
{
    return reread() ? *reread() : main.orgDefaults();
}

Installed Install(tskfb& main, db::Session& s, const warehouse::Pages& pages)
{
    Installed w;
    // Drops what an earlier Install left in the static, so the main window's defaults apply until
    // the first reread.
    reread().reset();
    w.kagent = &counterpartyDirectory(s);
    // Passing the flags back keeps this a separate window; setParent with a parent alone would
    // clear them and embed it in the main window.
    w.kagent->setParent(&main, w.kagent->windowFlags());
    w.org = new org_edit(s, &main);

    warehouse::CardsTab* cards = pages.cards;
    auto afterDirectory = [&main, cards] {
        main.showPage(mainwin::PageSettings);
        if (cards) ui::Guarded([&] { cards->ZaprosObrt(); });
    };

    vyb_kagent* kagentWindow = w.kagent;
    wire(main, "mnuKagent", "btnKagent", [kagentWindow, afterDirectory] {
        kagentWindow->setMode(vyb_kagent::Browse);
        kagentWindow->setId(0);
        kagentWindow->exec();
        // Browse holds for this visit only: the instance lives on, and its next user finds it in
        // Selection.
        kagentWindow->setMode(vyb_kagent::Selection);
        afterDirectory();
    });

    // The settings may change the default payment kinds of new receipts and
    // sales; they are reread whichever way the window was opened.
    org_edit* org = w.org;
    wire(main, "mnuOrgEdit", "btnOrgEdit", [&main, &s, org, afterDirectory] {
        org->exec();
        ui::Guarded([&] {
            reread() = login::ReadOrgDefaults(s);
            s.PCommit();
        });
        afterDirectory();
    });
    if (pages.journal) {
        pages.journal->receiptPayKind = [&main] { return CurrentOrgDefaults(main).receiptPayKind; };
        pages.journal->salePayKind = [&main] { return CurrentOrgDefaults(main).salePayKind; };
    }
    return w;
}

} // namespace partners
