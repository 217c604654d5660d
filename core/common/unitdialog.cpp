/*
 * Creates the db::Unit before the window appears and destroys it after hiding; showing an already
 * shown window keeps the same unit.
 */
#include "unitdialog.h"

namespace ui {

UnitDialog::UnitDialog(db::Session& s, QWidget* parent) : QDialog(parent), unitSession_(s) {}

void UnitDialog::setVisible(bool visible)
{
    if (visible && !unit_) {
        unit_ = std::make_unique<db::Unit>(unitSession_);
        if (headerWriter_) unit_->setHeaderWriter(headerWriter_);
    }
    QDialog::setVisible(visible);
    if (!visible) unit_.reset();
}

} // namespace ui
