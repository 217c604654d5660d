/*
 * Ends a document window in three ways: cancelling rolls the open unit of work back after a
 * question, saving sets both flags and accepts, and a read-only level leaves without touching the
 * session.
 */
#include "document_dialog.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "outcome.h"
#include "window_parts.h"

#include <QDateEdit>

namespace operations {

DocumentDialog::DocumentDialog(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), session_(s) {}

void DocumentDialog::cancel()
{
    if (!ReadOnlyLevel()) {
        if (!platform::current().question(CancelQuestion(committed_))) return;
        session_.Rollback();
    }
    // Calls the base class directly: the override in this class leads back to cancel() and would
    // recurse.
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

bool DocumentDialog::readyToSave(const std::function<bool()>& hasForeignWarehouse, QDateEdit* date)
{
    if (ReadOnlyLevel()) {
        accept();
        return false;
    }
    // Asked before the date check, so a user may say Yes here and still be held at the date.
    if (hasForeignWarehouse()
        && !platform::current().question(QStringLiteral("Имеются записи в списке товаров с параметром СКЛАД, отличным "
                                                        "от параметра СКЛАД ОПЕРАЦИИ\rПродолжить ?")))
        return false;
    if (date->date() < common::MinEntryDate()) {
        date->setFocus();
        return false;
    }
    return true;
}

} // namespace operations
