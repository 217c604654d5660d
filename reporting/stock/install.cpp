/*
 * Creates the stock report windows once at start and ties them to the main window's buttons and
 * menu items. A click runs the matching window modally, so the same window object serves all its
 * showings. The journal's export button gets its own handler, which writes the journal without a
 * report window.
 */
#include "install.h"

#include "JurnalOS.h"
#include "RepOprix.h"
#include "VedVyb.h"
#include "VedomOS.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/tskfb.h"
#include "inv_sklad_mol.h"
#include "stock.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"

#include <QAction>
#include <QPushButton>

namespace reporting::stock {

Windows Install(tskfb& main, db::Session& s, const warehouse::Pages& pages)
{
    // The main window is the Qt parent and deletes these windows; Windows holds plain pointers.
    // Fill them before the first WireAction, because the lambdas copy w as it stands at that
    // point.
    Windows w;
    w.vedomos = new VedomOS(s, &main);
    w.jurnalos = new JurnalOS(s, &main);
    w.skladmol = new inv_sklad_mol(s, &main);
    w.vedvyb = new VedVyb(s, &main);
    w.repoprix = new RepOprix(s, &main);

    WireAction(main, "btnVedomOS", "gRepVedom", [w] { w.vedomos->exec(); });
    WireAction(main, "btnJurnalOS", "gRepJurnal", [w] { w.jurnalos->exec(); });
    WireAction(main, "btnSkladMol", "gRepSkladMol", [w] { w.skladmol->exec(); });
    // Write-offs and sales share one window, so the mode has to be set on each click before
    // exec(); otherwise the window would keep the mode of the previous click.
    WireAction(main, "btnVedWriteOff", "gRepWriteOff", [w] {
        w.vedvyb->setMode(warehouse::WriteOff);
        w.vedvyb->exec();
    });
    WireAction(main, "btnVedSales", "gRepSales", [w] {
        w.vedvyb->setMode(warehouse::Sale);
        w.vedvyb->exec();
    });
    WireAction(main, "btnRepOprix", "", [w] { w.repoprix->exec(); });

    if (warehouse::JournalTab* journal = pages.journal)
        if (QPushButton* b = journal->excelButton()) {
            b->setEnabled(true);
            // The journal is the context object, so the connection ends with it. The session is
            // captured by reference and must outlive the button.
            QObject::connect(b, &QPushButton::clicked, journal, [&s, journal] {
                ui::Guarded([&] {
                    Result r;
                    {
                        // The inner block ends the wait display before an error message can
                        // appear.
                        FillProgress wait(0);
                        r = ExportJournal(s, journal->filter(), warehouse::goodsFilter(),
                                          warehouse::TypeSelectorCaption(journal->typePosition()));
                    }
                    if (!r.ok) platform::current().error(r.message);
                });
            });
        }
    return w;
}

} // namespace reporting::stock
