/*
 * Builds the catalogue windows as children of the main window and hooks them to menu actions, page
 * buttons and tab buttons. A click sets the inputs of a shared window, runs it with exec() and
 * then queries the affected list again. Some of these windows are also handed to others as
 * pickers, so handlers that switch one to browsing put it back to selection afterwards. The filter
 * handlers write the kind into the program-wide filter state before opening the dialog.
 */
#include "install.h"

#include "VyborT_G.h"
#include "cenar_histoty.h"
#include "core/ui/controls.h"
#include "core/ui/tskfb.h"
#include "dubl_tovar.h"
#include "filter_poisk.h"
#include "gruppa.h"
#include "pereocen.h"
#include "tt_pod.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/ui/cards_tab.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"

#include <QAction>
#include <QPushButton>

namespace catalogue {

namespace {
// Connects a menu item and a page button (either may be absent) to one action.
void wire(tskfb& main, const char* action, const char* button, const std::function<void()>& run)
{
    // The item is enabled together with getting its handler, and main as the connection's context
    // ends it when main is destroyed. A name that finds nothing is skipped.
    if (action)
        if (QAction* a = main.findChild<QAction*>(QString::fromLatin1(action))) {
            a->setEnabled(true);
            QObject::connect(a, &QAction::triggered, &main, run);
        }
    if (button)
        if (QPushButton* b = main.findChild<QPushButton*>(QString::fromLatin1(button))) {
            b->setEnabled(true);
            QObject::connect(b, &QPushButton::clicked, &main, run);
        }
}
} // namespace

Windows Install(tskfb& main, db::Session& s, const warehouse::Pages& pages)
{
    Windows w;
    w.duplicates = new dubl_tovar(&main);
    w.history = new cenar_histoty(s, &main);
    w.directory = new gruppa(s, &main);
    // The constructors take references to earlier windows, so the order matters: directory,
    // history and duplicates before the editor, the editor before the catalogue, the catalogue
    // before the filter.
    w.editor = new tt_pod(s, *w.directory, *w.history, *w.duplicates, &main);
    w.catalogue = new VyborT_G(s, *w.editor, &main);
    w.filter = new filter_poisk(*w.catalogue, *w.directory, &main);
    w.revaluation = new pereocen(s, *w.filter, *w.editor, &main);

    warehouse::CardsTab* cards = pages.cards;
    warehouse::JournalTab* journal = pages.journal;
    // after a directory opened from the main window: the settings page, and
    // the goods cards run again (names and groups may have changed)
    auto after = [&main, cards] {
        main.showPage(mainwin::PageSettings);
        if (cards) ui::Guarded([&] { cards->ZaprosObrt(cards->currentId()); });
    };

    auto directory = [w, after](const char* table, int kind, bool browse) {
        // This closure outlives Install(), so w, after and the arguments are captured by value;
        // table may stay a bare pointer because the calls below pass string literals.
        return [w, after, table, kind, browse] {
            gruppa* d = w.directory;
            d->setTable(QString::fromLatin1(table));
            // ownership opens in whatever mode the window was last left in
            if (browse) d->setMode(gruppa::Browse);
            // Needed on every opening, since gruppa::done() sets the kind back to 0 on closing.
            d->setKind(kind);
            d->setPositionId(0);
            d->setPositionName({});
            d->exec();
            if (browse) d->setMode(gruppa::Selection);
            after();
        };
    };
    wire(main, "mnuGroups", "btnGroups", directory("gruppat", Goods, true));
    // The same table as the goods groups, told apart only by the kind.
    wire(main, "mnuServiceGroups", "btnServiceGroups", directory("gruppat", Services, true));
    wire(main, "mnuRazdel", "btnRazdel", directory("razdel", Goods, true));
    wire(main, "mnuSklad", "btnSklad", directory("sklad", Goods, true));
    wire(main, "mnuOplata", "btnOplata", directory("oplata", Goods, true));
    wire(main, "mnuSobstv", nullptr, directory("sobstv", Goods, false));

    auto items = [w, after](int kind) {
        return [w, after, kind] {
            // exec() returns once the window is closed, so the lines after it restore Cancel and
            // selection mode for the next caller that picks an item.
            VyborT_G* c = w.catalogue;
            c->setKind(kind);
            c->setMode(VyborT_G::Browse);
            c->setPositionId(0);
            c->setCancelVisible(false);
            c->exec();
            c->setCancelVisible(true);
            c->setMode(VyborT_G::Selection);
            after();
        };
    };
    wire(main, "mnuGoods", "btnGoods", items(Goods));
    wire(main, "mnuServices", "btnServices", items(Services));

    if (cards)
        if (QPushButton* b = cards->filterButton()) {
            b->setEnabled(true);
            QObject::connect(b, &QPushButton::clicked, cards, [w, cards] {
                // the goods cards list goods only
                warehouse::goodsFilter().kind = Goods;
                // The result is ignored: the cards run again however the dialog was closed,
                // keeping the current id.
                w.filter->exec();
                ui::Guarded([&] { cards->ZaprosObrt(cards->currentId()); });
            });
        }
    if (journal) {
        if (QPushButton* b = journal->filterButton()) {
            b->setEnabled(true);
            QObject::connect(b, &QPushButton::clicked, journal, [w, journal] {
                // sales are filtered over goods and services alike
                const bool sales = warehouse::TypeOfPosition(journal->typePosition()).ttype == warehouse::Sale;
                warehouse::goodsFilter().kind = sales ? Both : Goods;
                w.filter->exec();
                ui::Guarded([&] { journal->ZaprosOper(journal->currentId()); });
            });
        }
        if (QPushButton* b = journal->revaluationButton()) {
            b->setEnabled(true);
            QObject::connect(b, &QPushButton::clicked, journal, [w, journal] {
                w.revaluation->exec();
                // the filters go, with what the selected type shows of them
                ui::Guarded([&] { journal->selectType(journal->typePosition()); });
            });
        }
    }
    return w;
}

} // namespace catalogue
