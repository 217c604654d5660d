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

namespace {
// A page button and a menu item (either may be absent) run one action.
void wire(tskfb& main, const char* button, const char* action, const std::function<void()>& run)
{
    if (auto* b = main.findChild<QPushButton*>(QString::fromLatin1(button))) {
        b->setEnabled(true);
        QObject::connect(b, &QPushButton::clicked, &main, run);
    }
    if (auto* a = main.findChild<QAction*>(QString::fromLatin1(action))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, run);
    }
}
} // namespace

Windows Install(tskfb& main, db::Session& s, const warehouse::Pages& pages)
{
    Windows w;
    w.vedomos = new VedomOS(s, &main);
    w.jurnalos = new JurnalOS(s, &main);
    w.skladmol = new inv_sklad_mol(s, &main);
    w.vedvyb = new VedVyb(s, &main);
    w.repoprix = new RepOprix(s, &main);

    wire(main, "btnVedomOS", "gRepVedom", [w] { w.vedomos->exec(); });
    wire(main, "btnJurnalOS", "gRepJurnal", [w] { w.jurnalos->exec(); });
    wire(main, "btnSkladMol", "gRepSkladMol", [w] { w.skladmol->exec(); });
    wire(main, "btnVedWriteOff", "gRepWriteOff", [w] {
        w.vedvyb->setMode(warehouse::WriteOff);
        w.vedvyb->exec();
    });
    wire(main, "btnVedSales", "gRepSales", [w] {
        w.vedvyb->setMode(warehouse::Sale);
        w.vedvyb->exec();
    });
    wire(main, "btnRepOprix", "", [w] { w.repoprix->exec(); });

    if (warehouse::JournalTab* journal = pages.journal)
        if (QPushButton* b = journal->excelButton()) {
            b->setEnabled(true);
            QObject::connect(b, &QPushButton::clicked, journal, [&s, journal] {
                ui::Guarded([&] {
                    Result r;
                    {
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
