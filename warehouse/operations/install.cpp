/*
 * Connects the operation windows to the rest of the program through callbacks. A set of picker
 * functions is filled first, each opening a modal selection window and returning an empty optional
 * when nothing was chosen; the operation windows are then built on that set. After that the
 * journal and the cards page get callbacks that load a record into one of these windows and run
 * it. Picker windows are looked up among the main window's children before a new one is made, so
 * repeated calls share the same window and its settings.
 */
#include "install.h"

#include "core/ui/controls.h"
#include "core/ui/tskfb.h"
#include "models.h"
#include "obrt2.h"
#include "obrt_edit.h"
#include "obrt_oplata.h"
#include "oper_oplata.h"
#include "oper.h"
#include "oper_postupl.h"
#include "core/common/vvod_cislo.h"
#include "warehouse/pickers/SkladMol_Vyb_2.h"
#include "personnel/ui/VybKart.h"
#include "warehouse/barcode/FBarCod.h"
#include "warehouse/barcode/Findtovar_Barcode.h"
#include "warehouse/catalogue/VyborT_G.h"
#include "warehouse/catalogue/cenar_histoty.h"
#include "warehouse/catalogue/dubl_tovar.h"
#include "warehouse/catalogue/gruppa.h"
#include "warehouse/catalogue/tt_pod.h"
#include "warehouse/partners/vyb_kagent.h"
#include "warehouse/pickers/windows.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/ui/cards_tab.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"

#include <QPushButton>

namespace operations {

namespace {

// The catalogue's windows as the catalogue's installation made them; made
// here on first use when it did not run (they are the same windows).
gruppa* directoryWindow(tskfb& main, db::Session& s)
{
    // The search goes through the whole child tree of main, so a window created below with main as
    // parent is found on the next call and no second one appears.
    if (gruppa* d = main.findChild<gruppa*>()) return d;
    return new gruppa(s, &main);
}

VyborT_G* catalogueWindow(tskfb& main, db::Session& s)
{
    if (VyborT_G* c = main.findChild<VyborT_G*>()) return c;
    // The editor takes references to its helper windows, so they are created before it. The early
    // return above keeps this whole set from being built twice.
    auto* duplicates = new dubl_tovar(&main);
    auto* history = new cenar_histoty(s, &main);
    auto* editor = new tt_pod(s, *directoryWindow(main, s), *history, *duplicates, &main);
    return new VyborT_G(s, *editor, &main);
}

// The small-directory window on one table in selection mode, positioned on the current row.
std::function<std::optional<Picked>(double)> directoryPicker(tskfb& main, db::Session& s, const char* table)
{
    // The table name is kept as a bare pointer, which works because callers pass string literals.
    // main and s are held by reference and must outlive the returned function.
    return [&main, &s, table](double current) -> std::optional<Picked> {
        gruppa* d = directoryWindow(main, s);
        // Warehouses, payment kinds and ownership all go through this one window, so table, mode,
        // kind and position are set again on every call; a setting left out would carry over from
        // the previous use. When the table cannot be set, the window is not shown at all.
        if (!d->setTable(QString::fromLatin1(table))) return std::nullopt;
        d->setMode(gruppa::Selection);
        d->setKind(0);
        d->setPositionId(current);
        d->setPositionName({});
        d->exec();
        if (!d->selected()) return std::nullopt;
        return Picked{d->id(), d->name()};
    };
}

void fillPickers(tskfb& main, db::Session& s, Pickers& p)
{
    p.chooseItem = [&main, &s](int kind) -> std::optional<PickedItem> {
        VyborT_G* c = catalogueWindow(main, s);
        c->setKind(kind);
        c->setMode(VyborT_G::Selection);
        c->setPositionId(0);
        c->exec();
        if (!c->selected()) return std::nullopt;
        return PickedItem{c->id(), c->name(), c->stnds(), c->edizm(), c->cenar()};
    };
    p.chooseWarehouse = directoryPicker(main, s, "sklad");
    p.choosePayKind = directoryPicker(main, s, "oplata");
    p.chooseOwnership = directoryPicker(main, s, "sobstv");
    p.chooseCounterparty = [&s](double current) -> std::optional<Picked> {
        Picked r;
        // The picker writes id and name through the pointers, and r is returned only after a true
        // result.
        if (!partners::PickCounterparty(s, current, &r.id, &r.name)) return std::nullopt;
        return r;
    };
    p.choosePerson = [&s](double current) -> std::optional<Picked> {
        Picked r;
        if (!personnel::PickEmployee(s, current, &r.id, &r.name)) return std::nullopt;
        return r;
    };
    p.chooseMol = [&main, &s](double current) -> std::optional<Picked> {
        // the person picker of the pickers' installation, or one of our own
        pickers::VyborMol* m = main.findChild<pickers::VyborMol*>();
        if (!m) m = new pickers::VyborMol(s, &main);
        m->setId(current);
        m->exec();
        if (!m->selected()) return std::nullopt;
        return Picked{m->id(), m->fio2()};
    };
    p.findByBarcode = [&s]() -> std::optional<PickedItem> {
        barcode::Findtovar_Barcode& w = barcode::barcodeSearch(s);
        w.setMode(barcode::Findtovar_Barcode::Choose);
        w.exec();
        // Confirming is not enough: a negative id also counts as nothing found. An id of 0 passes.
        if (!w.confirmed() || w.id() < 0) return std::nullopt;
        return PickedItem{w.id(), w.name(), w.stnds(), w.edizm(), w.cenar()};
    };
    p.barcodeForm = [](const QString& code) { return barcode::FormatBarCode(code); };
    p.chooseStockItem = [&main, &s](double idsklad) -> std::optional<PickedStockItem> {
        pickers::VyborOS_GroupTovar* w = main.findChild<pickers::VyborOS_GroupTovar*>();
        if (!w) w = new pickers::VyborOS_GroupTovar(s, &main);
        // The warehouse name is read from the database only for ids from 0 up; a negative id goes
        // to the window with an empty name.
        w->setSklad(idsklad, idsklad >= 0 ? warehouse::FGetNameSklad(s, idsklad) : QString());
        w->exec();
        if (!w->selected()) return std::nullopt;
        return PickedStockItem{w->id(), w->name(), w->edizm(), w->sklad()};
    };
    p.chooseBatch = [&main, &s](double idtovar, const QString& name, double idsklad) -> std::optional<pickers::BatchRow> {
        pickers::SkladMol_Vyb_2* w = main.findChild<pickers::SkladMol_Vyb_2*>();
        if (!w) w = new pickers::SkladMol_Vyb_2(s, &main);
        w->setItem(idtovar);
        w->setItemName(name);
        w->setSklad(idsklad);
        w->exec();
        if (!w->selected()) return std::nullopt;
        // The row is handed out by value, so the caller's result does not change when the shared
        // window is opened again.
        return w->row();
    };
    p.enterQuantity = [&main](const QString& heading, double maximum) -> std::optional<double> {
        // The object name narrows the search, so a number window of the same class under another
        // name is not reused here.
        vvod_cislo* w = main.findChild<vvod_cislo*>(QStringLiteral("vvod_cislo"));
        if (!w) w = new vvod_cislo(&main);
        w->setHeading(heading);
        w->setNameLine(QStringLiteral("..."));
        w->setMaximum(maximum);
        w->exec();
        if (!w->confirmed()) return std::nullopt;
        return w->value();
    };
}

} // namespace

Installed Install(tskfb& main, db::Session& s, const warehouse::Pages& pages)
{
    Installed w;
    // Kept on the heap because the windows below receive a reference to it that must stay valid
    // after this function returns.
    w.pickers = new Pickers;
    fillPickers(main, s, *w.pickers);
    ReceiptBatchesModel::barcodeForm() = w.pickers->barcodeForm;
    // The order follows the constructor arguments: the line window goes into the batch and the
    // write-off/transfer windows, the batch and payment windows into the receipt window, so each
    // must exist before its user.
    w.line = new obrt2(s, *w.pickers, &main);
    w.batch = new obrt_edit(s, *w.pickers, *w.line, &main);
    w.payment = new obrt_oplata(s, *w.pickers, &main);
    w.receipt = new oper_postupl(s, *w.pickers, *w.batch, *w.payment, &main);
    w.payments = new oper_oplata(s, *w.pickers, *w.payment, &main);
    w.moves = new oper(s, *w.pickers, *w.line, &main);
    // the pickers live as long as the windows that use them
    QObject::connect(w.receipt, &QObject::destroyed, [p = w.pickers] { delete p; });

    if (warehouse::JournalTab* journal = pages.journal) {
        // receipts, write-offs and transfers open here; the other types stay
        // with whoever handled them before
        auto previous = journal->openOperation;
        // Copied to locals because the callback outlives w; it captures the pointers by value.
        oper_postupl* receipt = w.receipt;
        oper* moves = w.moves;
        // The earlier handler was copied before this assignment, so other operation types still
        // reach it instead of calling this function again. Without an earlier handler they open
        // nothing.
        journal->openOperation = [receipt, moves, previous](double idoper, int ttype, int ttype2) {
            if (ttype == warehouse::Receipt) {
                receipt->setOperation(idoper);
                receipt->exec();
            } else if (ttype == warehouse::WriteOff || ttype == warehouse::Transfer) {
                moves->setOperation(idoper);
                moves->exec();
            } else if (previous) {
                previous(idoper, ttype, ttype2);
            }
        };
        auto handledBefore = journal->handles;
        // Must name the same three types as openOperation above. For other types the earlier
        // answer stands, or false when there was none.
        journal->handles = [handledBefore](int ttype, int ttype2) {
            return ttype == warehouse::Receipt || ttype == warehouse::WriteOff || ttype == warehouse::Transfer
                || (handledBefore && handledBefore(ttype, ttype2));
        };
        // the page may have been shown before the receipts could open
        if (QPushButton* edit = journal->findChild<QPushButton*>(QStringLiteral("editOperation"))) edit->setEnabled(true);
        if (QPushButton* pay = journal->findChild<QPushButton*>(QStringLiteral("payments"))) {
            pay->setEnabled(true);
            oper_oplata* payments = w.payments;
            // The journal is the connection's context, so the link ends with it. exec returns when
            // the payments window closes, and only then is the list queried again at the current
            // operation.
            QObject::connect(pay, &QPushButton::clicked, journal, [payments, journal] {
                payments->exec();
                ui::Guarded([&] { journal->ZaprosOper(journal->currentId()); });
            });
        }
    }
    if (warehouse::CardsTab* cards = pages.cards) {
        obrt_edit* batch = w.batch;
        cards->openBatch = [batch](double idobrt, bool editable) {
            batch->setBatch(idobrt, editable, 0);
            batch->exec();
        };
        if (QPushButton* edit = cards->findChild<QPushButton*>(QStringLiteral("editBatch"))) edit->setEnabled(true);
    }
    return w;
}

} // namespace operations
