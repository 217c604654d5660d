#pragma once
// A document window that owns "Ok !" / "Отмена" over its unit of work (the
// receipt, the batch card): whether its "Ok !" saved, whether anything was
// committed while it was open (the inner windows commit their lines), and
// its "Отмена" (also Esc and the window's close button).

#include "core/common/unitdialog.h"

#include <functional>

class QDateEdit;

namespace operations {

class DocumentDialog : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit DocumentDialog(db::Session& s, QWidget* parent = nullptr);

    // Outputs: saved by "Ok !"; anything committed while the window was open.
    bool saved() const { return saved_; }
    bool committed() const { return committed_; }

    // "Отмена": a read-only level just leaves; otherwise asks CancelQuestion
    // (which says what was committed already) and on Yes rolls the unit back.
    void cancel();

public slots:
    void reject() override;

protected:
    // A new showing: nothing saved or committed yet.
    void startShowing() { saved_ = committed_ = false; }
    // Something was committed while the window is open.
    void markCommitted() { committed_ = true; }
    // "Ok !" saved (and committed): the window closes.
    void closeSaved();
    // What "Ok !" checks before it saves: a read-only level leaves without
    // saving (the window closes); lines from another warehouse than the
    // document's ask whether to go on; a date before 01.01.1910 keeps the
    // focus on the date. True when the save may go ahead.
    bool readyToSave(const std::function<bool()>& hasForeignWarehouse, QDateEdit* date);

private:
    db::Session& session_;
    bool saved_ = false;
    bool committed_ = false;
};

} // namespace operations
