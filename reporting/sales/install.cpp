/*
 * Creates the sales report windows once, as children of the main window, and ties them to its
 * named actions. The reports do not call the employee and counterparty dialogs themselves; lambdas
 * set here lend them, turning a cancelled dialog into an empty optional. The same windows are
 * reused on every opening, so a setting that differs between openings is made just before exec().
 */
#include "install.h"

#include "RepOplata.h"
#include "RepProdaj.h"
#include "RepPost.h"
#include "RepProdavec.h"
#include "core/ui/tskfb.h"
#include "prais.h"
#include "warehouse/catalogue/tt_pod.h"
#include "personnel/ui/VybKart.h"
#include "warehouse/partners/vyb_kagent.h"
#include "warehouse/sales/vyvod_rep_prodaj_soob.h"

namespace reporting::sales {

// The lambdas keep references to main and s, so both must outlive the returned windows, which main
// owns as their Qt parent.
Windows Install(tskfb& main, db::Session& s)
{
    Windows w;
    w.prodaj = new RepProdaj(s, &main);
    w.prodaj->chooseSeller = [&s](double current) -> std::optional<pickers::Choice> {
        pickers::Choice c;
        if (!personnel::PickEmployee(s, current, &c.id, &c.name)) return std::nullopt;
        return c;
    };
    w.prodaj->askWording = [&main, &s]() -> std::optional<QString> {
        // Reuses the wording dialog if one already sits under main and creates it on first need,
        // so repeated exports do not pile up dialogs.
        auto* d = main.findChild<vyvod_rep_prodaj_soob*>();
        if (!d) d = new vyvod_rep_prodaj_soob(s, &main);
        d->exec();
        if (!d->saved()) return std::nullopt;
        return d->text();
    };
    // Sales and returns share one window; the flag must be set before exec() so it opens in the
    // right mode.
    auto open = [p = w.prodaj](bool returns) {
        p->setReturns(returns);
        p->exec();
    };
    stock::WireAction(main, "btnRepProdaj", "gRepProdaj", [open] { open(false); });
    stock::WireAction(main, "btnRepReturns", "", [open] { open(true); });
    w.oplata = new RepOplata(s, &main);
    w.oplata->chooseCounterparty = [&s](double current) -> std::optional<pickers::Choice> {
        pickers::Choice c;
        if (!partners::PickCounterparty(s, current, &c.id, &c.name)) return std::nullopt;
        return c;
    };
    stock::WireAction(main, "btnRepOplata", "", [p = w.oplata] { p->exec(); });
    w.prodavec = new RepProdavec(s, &main);
    stock::WireAction(main, "btnRepProdavec", "", [p = w.prodavec] { p->exec(); });
    w.post = new RepPost(s, &main);
    w.pokup = new RepPokup(s, &main);
    stock::WireAction(main, "btnRepPost", "", [p = w.post] { p->exec(); });
    stock::WireAction(main, "btnRepPokup", "", [p = w.pokup] { p->exec(); });
    w.price = new prais(s, &main);
    w.price->editItem = [&main](double id, int kind) {
        auto* editor = main.findChild<tt_pod*>();
        // Without an item editor under main, the edit reports that nothing was saved.
        if (!editor) return false;
        editor->setItem(id);
        editor->setKind(kind);
        editor->exec();
        return editor->saved();
    };
    stock::WireAction(main, "btnPrais", "gRepPrais", [p = w.price] { p->exec(); });
    return w;
}

} // namespace reporting::sales
