/*
 * Builds the sale dialogs as children of the main window and puts sale handling in front of the
 * journal's existing hooks. Install fills SalePickers with functions that run dialogs or queries
 * and hand back plain values, with nullopt when the user backs out of a pick. The journal then
 * opens sales in oper_prodaj, makes returns through MakeReturn and passes other operation types to
 * its former handlers. The functions capture the main window and the session by reference, so both
 * must outlive them.
 */
#include "install.h"

#include "VybProdaja.h"
#include "core/common/vvod_cislo.h"
#include "core/ui/controls.h"
#include "core/ui/tskfb.h"
#include "line_editors.h"
#include "oper_prodaj.h"
#include "pickers.h"
#include "vyvod_rep_prodaj_soob.h"
#include "warehouse/barcode/Findtovar_Barcode.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/install.h"
#include "warehouse/operations/sale_documents.h"
#include "warehouse/pickers/SkladMol_Vyb_2.h"
#include "warehouse/pickers/batches.h"
#include "warehouse/pickers/windows.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"

#include <QPushButton>

namespace sales {

namespace {

// Finds a W anywhere below the main window, or makes one with the main window as parent, which the
// next call then finds. The arguments count only at creation, so callers set the dialog's inputs
// again before each exec().
template <class W, class... A>
W* windowOf(tskfb& main, A&&... args)
{
    if (W* w = main.findChild<W*>()) return w;
    return new W(std::forward<A>(args)..., &main);
}

void fillPickers(tskfb& main, db::Session& s, SalePickers& p, VybProdaja* sold)
{
    p.chooseStockItem = [&main, &s](double idsklad) -> std::optional<StockItem> {
        auto* w = windowOf<pickers::VyborOS_GroupTovar>(main, s);
        // Ids from 0 up are looked up, as 0 is a real warehouse; -1 stands for all of them and
        // gets an empty name.
        w->setSklad(idsklad, idsklad >= 0 ? warehouse::FGetNameSklad(s, idsklad) : QString());
        w->exec();
        if (!w->selected()) return std::nullopt;
        // The warehouse is read back from the dialog, not taken from idsklad, because sklad() is
        // an output too.
        return StockItem{{w->id(), w->name(), w->stnds(), w->edizm(), w->cenar()}, w->sklad()};
    };
    p.chooseBatch = [&main, &s](double idtovar, const QString& name, double idsklad) -> std::optional<BatchPick> {
        auto* w = windowOf<pickers::SkladMol_Vyb_2>(main, s);
        w->setItem(idtovar);
        w->setItemName(name);
        w->setSklad(idsklad);
        w->exec();
        if (!w->selected()) return std::nullopt;
        const pickers::BatchRow r = w->row();
        return BatchPick{{r.idobrt, r.idsklad, r.idmol}, r.oi, r.names, r.namem};
    };
    // Lists the batches without opening a window, keeping the three ids and oi of each row.
    p.batchRows = [&s](double idtovar, double idsklad) {
        QList<RowStock> rows;
        for (const pickers::BatchRow& r : pickers::BatchRows(s, idtovar, idsklad))
            rows.append({{r.idobrt, r.idsklad, r.idmol}, r.oi});
        return rows;
    };
    p.enterNumber = [&main](const QString& heading, const QString& nameLine, double maximum) -> std::optional<double> {
        auto* w = windowOf<vvod_cislo>(main);
        w->setHeading(heading);
        w->setNameLine(nameLine.isEmpty() ? QStringLiteral("...") : nameLine);
        // A negative maximum means no limit: -1 becomes NoMaximum, while 0 is passed on as 0.
        w->setMaximum(maximum < 0 ? vvod_cislo::NoMaximum : maximum);
        w->exec();
        if (!w->confirmed()) return std::nullopt;
        return w->value();
    };
    p.chooseSoldLine = [sold](double idsale) -> std::optional<double> {
        sold->setSale(idsale);
        sold->exec();
        // No flag is needed: the dialog empties chosen() when it is shown, so Cancel gives
        // nullopt.
        return sold->chosen();
    };
    auto* goodsEditor = new obrt2_prodaj(s, &main);
    auto* serviceEditor = new obrt2_uslug(s, &main);
    p.editLine = [goodsEditor, serviceEditor](double idline, bool service) {
        // The two editors are sibling classes, so ?: needs one branch cast to their common base to
        // compile.
        SaleLineEditor* e = service ? static_cast<SaleLineEditor*>(serviceEditor) : goodsEditor;
        e->setLine(idline);
        e->exec();
    };
    p.printDocument = [&s](double idoper, const QString& which) {
        return operations::PrintSaleDocument(s, idoper, which);
    };
}

} // namespace

Installed Install(tskfb& main, db::Session& s, const warehouse::Pages& pages, const operations::Installed& ops)
{
    Installed w;
    // Made before fillPickers, which copies this pointer into chooseSoldLine.
    w.soldLines = new VybProdaja(s, &main);
    w.pickers = new SalePickers;
    w.pickers->base = ops.pickers;
    fillPickers(main, s, *w.pickers, w.soldLines);
    // Without ops.pickers the seller button does nothing. choosePerson is tested at each click, so
    // it may be assigned after Install has run.
    if (ops.pickers) {
        w.soldLines->chooseSeller = [p = ops.pickers](double current) -> std::optional<std::pair<double, QString>> {
            if (!p->choosePerson) return std::nullopt;
            const std::optional<operations::Picked> r = p->choosePerson(current);
            if (!r) return std::nullopt;
            return std::pair{r->id, r->name};
        };
    }
    w.soldLines->findCode = [&s]() -> std::optional<QString> {
        barcode::Findtovar_Barcode& f = barcode::barcodeSearch(s);
        f.setMode(barcode::Findtovar_Barcode::Choose);
        f.exec();
        // Item id 0 is accepted; only a negative id counts as no item.
        if (!f.confirmed() || f.id() < 0) return std::nullopt;
        return db::Text(s.scalar(QStringLiteral("select kod from tovar where id = ?"), {f.id()}));
    };
    w.sale = new oper_prodaj(s, *w.pickers, *ops.payment, &main);
    w.wording = new vyvod_rep_prodaj_soob(s, &main);
    // SalePickers has no parent, and the sale window is built on a reference to it. The destroyed
    // signal comes from the QObject base destructor, after oper_prodaj's own destructor has
    // finished, so the window can use the pickers until its end.
    QObject::connect(w.sale, &QObject::destroyed, [p = w.pickers] { delete p; });

    if (warehouse::JournalTab* journal = pages.journal) {
        oper_prodaj* sale = w.sale;
        // Copied before the assignment below: a lambda that called journal->openOperation would
        // call itself without end. The other two hooks are chained in the same way.
        auto previousOpen = journal->openOperation;
        journal->openOperation = [sale, previousOpen](double idoper, int ttype, int ttype2) {
            if (ttype == warehouse::Sale) {
                sale->setOperation(idoper);
                sale->exec();
            } else if (previousOpen) {
                previousOpen(idoper, ttype, ttype2);
            }
        };
        auto handledBefore = journal->handles;
        journal->handles = [handledBefore](int ttype, int ttype2) {
            return ttype == warehouse::Sale || (handledBefore && handledBefore(ttype, ttype2));
        };
        auto madeBefore = journal->makeOperation;
        SalePickers* p = w.pickers;
        journal->makeOperation = [&s, sale, p, journal, madeBefore](int ttype, int ttype2) -> double {
            // Only a Sale with ttype2 equal to 1 is made here. Anything else goes to the earlier
            // maker, or gives -1 if there was none.
            if (ttype != warehouse::Sale || ttype2 != 1) return madeBefore ? madeBefore(ttype, ttype2) : -1;
            // The pay kind is asked for at the moment of the call and is 0 when the journal has no
            // such hook. The callback opens the sale window on the id it is given.
            return MakeReturn(s, *p, journal->salePayKind ? journal->salePayKind() : 0, [sale](double id) {
                sale->setOperation(id);
                sale->exec();
            });
        };
    }
    return w;
}

} // namespace sales
