#include "document_dialog.h"

#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "outcome.h"
#include "window_parts.h"

namespace operations {

DocumentDialog::DocumentDialog(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), session_(s) {}

void DocumentDialog::cancel()
{
    if (!ReadOnlyLevel()) {
        if (!platform::current().question(CancelQuestion(committed_))) return;
        session_.Rollback();
    }
    QDialog::reject();
}

void DocumentDialog::reject()
{
    ui::Guarded([&] { cancel(); });
}

void DocumentDialog::closeSaved()
{
    saved_ = true;
    committed_ = true;
    accept();
}

} // namespace operations
