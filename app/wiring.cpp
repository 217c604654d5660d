/*
 * Fills the callback slots of windows from different modules with lambdas, so that one window can
 * open or update another. Some slots are members of a window; others are shared ones reached
 * through a function, where a second assignment replaces the first. The lambdas run after the
 * wiring call has returned and hold plain pointers, so the windows must outlive the use of the
 * slots. A null window pointer leaves its slots as they were.
 */
#include "wiring.h"

#include "core/common/numberedit.h"
#include "warehouse/barcode/barcode_panel.h"
#include "warehouse/barcode/pricetag.h"
#include "warehouse/catalogue/filter_poisk.h"
#include "warehouse/catalogue/gruppa.h"
#include "warehouse/catalogue/install.h"
#include "warehouse/catalogue/tt_pod.h"
#include "warehouse/partners/vyb_kagent.h"
#include "warehouse/pickers/directory.h"
#include "reporting/stock/report_window.h"
#include "core/service/ui/FileSaveLoad.h"
#include "core/service/ui/install.h"
#include "personnel/ui/kandidat.h"
#include "core/service/ui/service.h"
#include "core/ui/controls.h"
#include "warehouse/ui/cards_tab.h"
#include "warehouse/ui/journal_tab.h"
#include "warehouse/ui/pages.h"
#include "personnel/ui/kart.h"
#include "payroll/sync/link.h"
#include "core/db/access.h"
#include "core/db/session.h"

#include <QLineEdit>

void WireCatalogue(db::Session& s, const catalogue::Windows& w)
{
    if (gruppa* dir = w.directory) {
        // Gives no choice both when setTable() refuses the table and when the window closes
        // without a selection. The mode and the current position must be set before exec() shows
        // the window.
        pickers::smallDirectory() = [dir](const QString& table, double current) -> std::optional<pickers::Choice> {
            if (!dir->setTable(table)) return std::nullopt;
            dir->setMode(gruppa::Selection);
            dir->setPositionId(current);
            dir->exec();
            if (!dir->selected()) return std::nullopt;
            return pickers::Choice{dir->id(), dir->name()};
        };
        dir->editCounterparty = [&s](double id) { partners::EditCounterparty(s, id); };
    }
    if (filter_poisk* f = w.filter) {
        reporting::stock::goodsFilterDialog() = reporting::stock::ReportFilterDialog([f] {
            f->exec();
            return f->description();
        });
        // id is passed by value and by address, so the call gets the old id and can write the new
        // one into the caller's variable.
        f->pickCounterparty = [&s](double& id, QString& name) { return partners::PickCounterparty(s, id, &id, &name); };
        f->barcodeSearch = [&s] { return barcode::FindCodeByScanner(s); };
    }
    if (tt_pod* editor = w.editor) {
        auto* panel = new barcode::BarcodePanel(s);
        panel->attach(editor->kodEdit());
        panel->priceTagData = [editor] {
            // The fields are read when the tag data is asked for, so it holds what the editor
            // shows then, saved or not.
            return barcode::PriceTagData{editor->nameEdit()->text(), editor->kodEdit()->text(),
                                         editor->edizmEdit()->text(), editor->cenarEdit()->value(),
                                         editor->stndsEdit()->value()};
        };
        editor->setBarcodePanel(panel);
        editor->prepared = [panel](bool restricted) {
            panel->setRestricted(restricted);
            panel->redraw();
        };
    }
}

void WireService(const tools::Windows& w, const warehouse::Pages& pages)
{
    // The lambda copies svc because w is only a reference to the caller's struct, which may be
    // gone when a query runs.
    if (pages.journal && w.svc)
        pages.journal->queryRan = [svc = w.svc](const QString& sql, const QVariantList& params) {
            svc->setJournalQuery(sql, params);
        };
    if (pages.cards && w.afterService)
        *w.afterService = [cards = pages.cards] { ui::Guarded([&] { cards->ZaprosObrt(); }); };
    // a candidate's files: the attachments window in its candidate mode, inside
    // the candidate window's unit
    if (w.files)
        personnel::openCandidateFiles() = [files = w.files](double idkand) {
            // WirePersonnel() opens the same window with mode 1 and the id in the first place, so
            // mode and ids are set anew at each opening.
            files->setMode(2);
            files->setIds(0, idkand);
            files->exec();
        };
}

std::function<void()> PayrollDivisionsHook()
{
    // already inside the employer list's guarded follow-up, after its commit
    // a read-only level leaves the payroll program's list as it is, without a message
    return [] {
        // Checked at each call and not when the hook is made, so a change of access level in
        // between counts.
        if (db::MayWrite(db::Session::main()))
            payroll::sync::UpdateDivisions(db::Session::main(), payroll::sync::OpenFolderPath());
    };
}

void WirePersonnel(const tools::Windows& w)
{
    if (!w.files) return;
    // inside the card's unit: the files stored stay with the card's "Ok !" or "Отмена"
    personnel::cardWindows().files = [files = w.files](double idkart) {
        files->setMode(1);
        files->setIds(idkart, 0);
        files->exec();
    };
}
