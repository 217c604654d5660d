#pragma once
// A window that owns a unit of work while it is shown: the first one open is
// the owner, whose "Ok !" commits and "Отмена" rolls back; one opened inside
// another keeps its work in the owner's unit on a savepoint, so that nothing
// it does commits the owner's pending work, and its "Отмена" undoes its own.

#include "core/db/session.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace ui {

class UnitDialog : public QDialog {
    Q_OBJECT
public:
    UnitDialog(db::Session& s, QWidget* parent = nullptr);
    // The unit lives while the window is shown, however it was shown.
    void setVisible(bool visible) override;
    // Was this showing opened inside another window's unit?
    bool nestedUnit() const { return unit_ && unit_->nested(); }

protected:
    // Writes the document's header as the window shows it, before every
    // commit made while the window is open (a document's header then never
    // sits committed without what the user chose in it).
    void setHeaderWriter(std::function<void()> write) { headerWriter_ = std::move(write); }

private:
    db::Session& unitSession_;
    std::unique_ptr<db::Unit> unit_;
    std::function<void()> headerWriter_;
};

} // namespace ui
