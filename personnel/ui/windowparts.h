#pragma once
// What the personnel windows repeat: a click run as one guarded action, the
// small list with "Добавить запись", "Редактировать запись", "Удалить запись"
// and "Выход", and the record window of one row with "Ok !" and "Отмена".

#include "core/common/unitdialog.h"

#include <functional>

class QLayout;
class QPushButton;
class QWidget;
namespace grid { class GridView; }

namespace personnel {

// `handler` runs through Guarded on each click of `b`, as one user action.
void OnClick(QPushButton* b, QWidget* w, std::function<void()> handler);

// "Отмена" of an employee's card: asked first, then the card's pending work
// rolled back. False when the user stays in the card.
bool LeaveUnsaved(db::Session& s);

struct EditListButtons {
    QPushButton* add = nullptr;
    QPushButton* edit = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* exit = nullptr;
};

// Lays `w` out as a small list: `view` over the buttons' row, add, edit and
// delete at its left and "Выход" (the window's accept()) at its right. A
// double click on a row edits it.
EditListButtons MakeEditList(QDialog* w, grid::GridView* view, std::function<void()> add,
                             std::function<void()> edit, std::function<void()> remove);

// A window for one row, opened by another window and written inside its unit
// of work: "Ok !" keeps the row there; "Отмена" and Escape leave it unchanged.
class RecordDialog : public ui::UnitDialog {
    Q_OBJECT
public:
    RecordDialog(db::Session& s, QWidget* parent, const QString& objectName, const QString& title);
    void setId(double id) { id_ = id; }
    // Was the row kept by "Ok !" in this showing?
    bool confirmed() const { return confirmed_; }
    virtual void ok() = 0;
    void reject() override;

protected:
    // "Ok !" (running ok() as one guarded action) and "Отмена", made where the
    // window wants them in its tab order.
    void makeButtons();
    // `fields` over the buttons' row, the buttons at its right.
    void layOut(QLayout* fields);
    // The end of ok() once the row is written.
    void keep();
    // Called as each showing starts.
    void unconfirm() { confirmed_ = false; }

    db::Session& s_;
    double id_ = 0;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;

private:
    bool confirmed_ = false;
};

} // namespace personnel
