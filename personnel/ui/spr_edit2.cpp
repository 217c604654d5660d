/*
 * Two modal windows over a directory: a list of one kind's rows and an editor for one row's name.
 * The caller sets the kind and the row to stand on, the list runs its query on each showing, and a
 * choice is left in chosen_, chosenId_ and chosenName_ to be read after exec(). The list passes
 * the editor only an id; the editor reads and writes the name itself, and the list queries again
 * once it closes. The methods that write test the read-only level first.
 */
#include "spr_edit2.h"

#include "windowparts.h"

#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "core/ui/listwindow.h"
#include "personnel/employees/employees.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace cand = personnel::candidates;

using personnel::OnClick;

// --- spr_edit ----------------------------------------------------------------------

spr_edit::spr_edit(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("spr_edit"));
    setWindowTitle(QStringLiteral("Значение элемента Справочника"));
    setModal(true);
    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("value"));
    value_->setMaxLength(100);
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    okB->setDefault(true);
    OnClick(okB, this, [this] { ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(ui::BuddyLabel(this, QStringLiteral("Значение"), value_));
    row->addWidget(value_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okB);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(row);
    lay->addLayout(buttons);
    resize(420, 100);
}

void spr_edit::showEvent(QShowEvent* e)
{
    // A spontaneous show event comes from the window system, for example on restoring a minimised
    // window. Reading the name again then would overwrite what the user has typed. For the other
    // showings id_ must be set before exec().
    if (!e->spontaneous()) {
        ui::Guarded([&] { value_->setText(cand::ReadSprKandName(s_, id_)); });
        value_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void spr_edit::ok()
{
    // At the read-only level "Ok !" still closes the window as accepted, but nothing is written.
    if (!personnel::ReadOnlyLevel()) {
        cand::WriteSprKandName(s_, id_, value_->text());
        s_.PCommit(); // kept in the unit of the window that opened the directory
    }
    accept();
}

// --- spr_edit2 ---------------------------------------------------------------------

spr_edit2::spr_edit2(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("spr_edit2"));
    setWindowTitle(QStringLiteral("Справочник"));
    setModal(true);
    resize(460, 480);
    // One editor is reused for the life of the list, so add() and edit() must give it an id before
    // each exec().
    editor_ = new spr_edit(s_, this);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->setToolTip(QStringLiteral("Фильтр по ФИО"));
    filter_->setAccessibleName(QStringLiteral("Фильтр по ФИО"));
    QPushButton* apply = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"),
                                        QStringLiteral("Применить фильтр по наименованию"));
    model_ = new cand::SprKandModel(s_, this);
    view_ = ui::MakeListGrid(this, grid::Look{}, QStringLiteral("grid"), QStringLiteral("Справочник"), model_);
    add_ = ui::MakeButton(this, QStringLiteral("add"), QStringLiteral("Добавить запись"), QStringLiteral("Добавить запись"));
    edit_ = ui::MakeButton(this, QStringLiteral("edit"), QStringLiteral("Редактировать запись"),
                           QStringLiteral("Редактировать запись"));
    remove_ = ui::MakeButton(this, QStringLiteral("delete"), QStringLiteral("Удалить запись"), QStringLiteral("Удалить запись"));
    QPushButton* pick = ui::MakeButton(this, QStringLiteral("choose"), QStringLiteral("Выбрать"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    // The button passes the current id to stay on that row after filtering, while Enter in the
    // filter passes none and goes to row 0.
    OnClick(apply, this, [this] { Zapros(currentId()); });
    connect(filter_, &QLineEdit::returnPressed, this, [this] { ui::Guarded([&] { Zapros(); }); });
    OnClick(add_, this, [this] { add(); });
    OnClick(edit_, this, [this] { edit(); });
    OnClick(remove_, this, [this] { remove(); });
    OnClick(pick, this, [this] { choose(); });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { choose(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Escape and the title bar do not come through this lambda; for them chosen_ is still
        // false from showEvent(), since only choose() sets it.
        chosen_ = false;
        reject();
    });
    auto* top = new QHBoxLayout;
    top->addWidget(ui::BuddyLabel(this, QStringLiteral("Фильтр по ФИО"), filter_));
    top->addWidget(filter_, 1);
    top->addWidget(apply);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, remove_}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(pick);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(view_, 1);
    lay->addLayout(buttons);
}

void spr_edit2::pickInto(int kind, double& id, QString& name, QLineEdit* field)
{
    // id is both input and output: it gives the row to stand on and is overwritten only after a
    // choice.
    setInput(kind, id);
    exec();
    if (!chosen()) return;
    id = chosenId();
    name = chosenName().trimmed();
    // Only the field is cut: a name of 55 characters goes whole into name and shows its first 40
    // here.
    field->setText(name.left(40));
}

void spr_edit2::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        // Cleared before the query, because Zapros() reads the filter and a leftover one could
        // hide the row of id_.
        ui::ClearFilter(filter_);
        chosen_ = false;
        chosenId_ = 0;
        chosenName_ = QStringLiteral("<..>");
        const bool writable = !personnel::ReadOnlyLevel();
        // Set on each showing, so a changed level is picked up. Hiding is not the only guard:
        // add(), edit() and remove() are public and test the level themselves.
        for (QPushButton* b : {add_, edit_, remove_}) b->setVisible(writable);
        ui::Guarded([&] { Zapros(id_); });
        view_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

double spr_edit2::currentId() const
{
    return ui::CurrentId(view_, model_);
}

// Runs the query for the current kind and filter, then places the grid. The search for id must
// follow run(), as it looks in the new rows; an id of 0 means no particular row, and row 0 is
// asked for.
void spr_edit2::Zapros(double id)
{
    const cand::Query q = cand::ZaprosSprKand(kind_, filter_->text());
    model_->run(q.sql, q.params);
    ui::PositionOn(view_, id != 0 ? model_->findRow(QStringLiteral("id"), id) : 0);
}

void spr_edit2::add()
{
    if (personnel::ReadOnlyLevel()) return;
    // The row is created before its name is entered, because the editor works on an existing id.
    // The same id then serves to find the row in the new list.
    const double id = cand::AddSprKand(s_, kind_);
    editor_->setId(id);
    editor_->exec();
    Zapros(id);
}

void spr_edit2::edit()
{
    if (personnel::ReadOnlyLevel() || model_->rowCount() == 0) return;
    // Taken before the editor opens and used again after it, since a row number may not point to
    // the same entry once the query has run again.
    const double id = currentId();
    editor_->setId(id);
    editor_->exec();
    Zapros(id);
}

void spr_edit2::remove()
{
    if (personnel::ReadOnlyLevel() || model_->rowCount() == 0) return;
    const double id = currentId();
    // Tested before the question, so the user is not asked to confirm a deletion that would be
    // refused.
    if (cand::SprKandInUse(s_, id)) {
        platform::current().information(cand::InUseText());
        return;
    }
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    cand::DeleteSprKand(s_, id);
    // No id is passed: the deleted row can no longer be found, so the list goes to row 0.
    Zapros();
}

// Serves both the button and a double click. The outputs are filled before accept(), so they are
// ready when exec() returns; with an empty list or no current row the window stays open.
void spr_edit2::choose()
{
    const int row = ui::CurrentRow(view_);
    if (model_->rowCount() == 0 || row < 0) return;
    chosenId_ = model_->idAt(row);
    chosenName_ = model_->nameAt(row);
    chosen_ = true;
    accept();
}
