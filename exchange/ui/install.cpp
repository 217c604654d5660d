/*
 * Creates the exchange windows as children of the main window and connects its buttons to them.
 * One import window serves both import buttons, so each handler sets the mode before exec(). A
 * button that isn't found is skipped without an error.
 */
#include "install.h"

#include "Atol_export.h"
#include "core/ui/tskfb.h"
#include "import_xls.h"
#include "warehouse/pickers/windows.h"

#include <QPushButton>

namespace exchange {

namespace {

void Wire(tskfb& main, const char* button, const std::function<void()>& run)
{
    if (auto* b = main.findChild<QPushButton*>(QString::fromLatin1(button))) {
        b->setEnabled(true);
        QObject::connect(b, &QPushButton::clicked, &main, run);
    }
}

} // namespace

Windows Install(tskfb& main, db::Session& s)
{
    Windows w;
    w.import = new import_xls(s, &main);
    w.atolExport = new Atol_export(s, &main);
    w.atolExport->chooseItem = [&main, &s]() -> std::optional<double> {
        auto* picker = main.findChild<pickers::VyborOS_GroupTovar*>();
        // The new picker becomes a child of main, so findChild returns it on the next call instead
        // of building another.
        if (!picker) picker = new pickers::VyborOS_GroupTovar(s, &main);
        picker->setSklad(-1);
        picker->exec();
        if (!picker->selected()) return std::nullopt;
        return picker->id();
    };
    Wire(main, "btnImportExcel", [i = w.import] {
        i->setMode(import_xls::Excel);
        i->exec();
    });
    Wire(main, "btnImportAtol", [i = w.import] {
        i->setMode(import_xls::Atol);
        i->exec();
    });
    Wire(main, "btnExportAtol", [e = w.atolExport] { e->exec(); });
    return w;
}

} // namespace exchange
