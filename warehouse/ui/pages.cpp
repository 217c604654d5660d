/*
 * Creates both warehouse pages on one shared session, hands them to the main window, and leaves
 * callbacks that use the window and pages after the function returns.
 */
#include "pages.h"

#include "cards_tab.h"
#include "core/login/login.h"
#include "core/ui/controls.h"
#include "core/ui/tskfb.h"
#include "journal_tab.h"

#include <QAction>
#include <QBoxLayout>

namespace warehouse {

Pages InstallPages(tskfb& main, db::Session& s)
{
    Pages p;
    p.cards = new CardsTab(s);
    main.setPageContent(mainwin::PageGoodsCards, p.cards);
    p.journal = new JournalTab(s);
    main.setPageContent(mainwin::PageJournal, p.journal);
    // Read through the reference at each call, so no default is cached here.
    p.journal->receiptPayKind = [&main] { return main.orgDefaults().receiptPayKind; };
    p.journal->salePayKind = [&main] { return main.orgDefaults().salePayKind; };

    if (QAction* bind = main.findChild<QAction*>(QStringLiteral("mnuBindSklad"))) {
        bind->setEnabled(true);
        JournalTab* journal = p.journal;
        // With the journal as context object, Qt drops this connection when the page is destroyed.
        QObject::connect(bind, &QAction::triggered, journal, [&main, journal] {
            main.showPage(mainwin::PageJournal);
            ui::Guarded([&] { journal->bindWarehouses(); });
        });
    }
    // Copies the page pointers, since `p` is local; level 4 or 5 locks both pages, while 3, say,
    // unlocks them again.
    main.onLevel.append([p](int level) {
        const bool readOnly = level == 4 || level == 5;
        p.cards->setReadOnly(readOnly);
        p.journal->setReadOnly(readOnly);
    });
    return p;
}

} // namespace warehouse
