/*
 * Runs two nested modal dialogs over one session: the list of employers and, for the chosen one, a
 * window with its name, its trade points and the divisions of the current trade point. The list
 * hands over an id with setId before exec, and the window reads its data when it is shown. Data
 * flows down the tree: ZaprosTt reloads the trade points and then calls ZaprosPod, which takes its
 * key from the current trade point row. Changes are written through orgtree, committed, and
 * followed by a requery that puts the cursor back on the touched row.
 */
#include "org1.h"

#include "windowparts.h"

#include "core/common/vvod_tt_rr.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "core/ui/listwindow.h"
#include "personnel/employees/employees.h"
#include "personnel/org/references.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using personnel::orgtree::NamesModel;
namespace orgtree = personnel::orgtree;

using personnel::OnClick;

namespace {

// Refuses the delete with the reference's message; true when nothing refers to the row.
bool MayDelete(db::Session& s, personnel::Referenced what, double id)
{
    // An empty text means nothing stands in the way. Otherwise the text itself is the message for
    // the user, so the caller only has to stop.
    const QString refusal = personnel::DeleteRefusal(s, what, id);
    if (refusal.isEmpty()) return true;
    platform::current().error(refusal);
    return false;
}

} // namespace

// --- org ---------------------------------------------------------------------------

org::org(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("org"));
    setWindowTitle(QStringLiteral("Работодатель"));
    setModal(true);
    resize(760, 560);
    // One naming dialog serves both trade points and divisions; nameRow tells it the table and the
    // row before each use.
    nameEntry_ = new vvod_tt_rr(s_, this);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setMaxLength(100);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(ui::BuddyLabel(this, QStringLiteral("Наименование"), name_));
    nameRow->addWidget(name_, 1);

    tt_ = new NamesModel(s_, {QStringLiteral("name")}, {QStringLiteral("Филиал (Торговая точка) Работодателя")}, this);
    pod_ = new NamesModel(s_, {QStringLiteral("name")}, {QStringLiteral("Подразделение Филиала (Торговой точки)")}, this);
    ttView_ = ui::MakeListGrid(this, grid::Look{}, QStringLiteral("ttGrid"),
                               QStringLiteral("Филиал (Торговая точка) Работодателя"), tt_);
    podView_ = ui::MakeListGrid(this, grid::Look{}, QStringLiteral("podGrid"),
                                QStringLiteral("Подразделение Филиала (Торговой точки)"), pod_);
    // The handler hangs on the selection model the view has now, so it must be connected after the
    // grid got its model. A later setModel on the view would bring a new selection model, and the
    // divisions would no longer follow the cursor.
    connect(ttView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (now.row() != before.row()) ui::Guarded([&] { ZaprosPod(); });
            });
    connect(ttView_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { editTt(); }); });
    connect(podView_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { editPod(); }); });

    // Builds one grid with its three buttons. The prefix completes the object names, so "Tt" gives
    // addTt, editTt and deleteTt. The buttons also go into writeButtons_, through which showEvent
    // hides them at the read-only level; a write button added elsewhere has to join that list too.
    auto column = [&](grid::GridView* view, const char* prefix, const QString& what, std::function<void()> add,
                      std::function<void()> edit, std::function<void()> del) {
        auto* box = new QVBoxLayout;
        box->addWidget(view, 1);
        auto* row = new QHBoxLayout;
        const QString p = QString::fromLatin1(prefix);
        QPushButton* a = ui::MakeButton(this, QStringLiteral("add") + p, QStringLiteral("Добавить ") + what);
        QPushButton* e = ui::MakeButton(this, QStringLiteral("edit") + p, QStringLiteral("Редактировать ") + what);
        QPushButton* d = ui::MakeButton(this, QStringLiteral("delete") + p, QStringLiteral("Удалить ") + what);
        OnClick(a, this, std::move(add));
        OnClick(e, this, std::move(edit));
        OnClick(d, this, std::move(del));
        for (QPushButton* b : {a, e, d}) {
            row->addWidget(b);
            writeButtons_ << b;
        }
        row->addStretch(1);
        box->addLayout(row);
        return box;
    };
    auto* grids = new QHBoxLayout;
    grids->addLayout(column(ttView_, "Tt", QStringLiteral("филиал"), [this] { addTt(); }, [this] { editTt(); },
                            [this] { deleteTt(); }));
    grids->addLayout(column(podView_, "Pod", QStringLiteral("подразделение"), [this] { addPod(); },
                            [this] { editPod(); }, [this] { deletePod(); }));

    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    OnClick(okB, this, [this] { ok(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okB);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(nameRow);
    lay->addLayout(grids, 1);
    lay->addLayout(buttons);
}

void org::showEvent(QShowEvent* e)
{
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Reloading then would throw away a name typed but not yet written. The window
    // object is reused for each employer, so saved_ is reset on every real opening.
    if (!e->spontaneous()) {
        saved_ = false;
        const bool writable = !personnel::ReadOnlyLevel();
        for (QPushButton* b : writeButtons_) b->setVisible(writable);
        name_->setReadOnly(!writable);
        ui::Guarded([&] {
            name_->setText(orgtree::ReadOrgName(s_, id_));
            ZaprosTt();
        });
        name_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

double org::currentTt() const
{
    return ui::CurrentId(ttView_, tt_);
}

double org::currentPod() const
{
    return ui::CurrentId(podView_, pod_);
}

// With idtt 0 the cursor goes to the first row and no search is made. The divisions are reloaded
// in any case, so a caller never needs its own ZaprosPod after this.
void org::ZaprosTt(double idtt)
{
    const orgtree::Query q = orgtree::ZaprosTt(id_);
    tt_->run(q.sql, q.params);
    const int row = idtt != 0 ? tt_->findRow(QStringLiteral("id"), idtt) : 0;
    ui::PositionOn(ttView_, row);
    ZaprosPod(); // the current row may be the same index as before, with no signal for it
}

void org::ZaprosPod(double idpod)
{
    const orgtree::Query q = orgtree::ZaprosPod(currentTt());
    // Without trade points there is no key to query by. The divisions are cleared, or those of the
    // trade point that was current before would stay on the screen.
    if (tt_->rowCount() == 0) {
        pod_->clear();
        return;
    }
    pod_->run(q.sql, q.params);
    ui::PositionOn(podView_, idpod != 0 ? pod_->findRow(QStringLiteral("id"), idpod) : 0);
}

// When setInput returns false the dialog is not opened and nothing is committed. Otherwise the
// commit follows however the dialog was closed, because the result of exec is not looked at.
void org::nameRow(const QString& table, double id)
{
    if (!nameEntry_->setInput(table, id)) return;
    nameEntry_->exec();
    s_.PCommit();
}

// At the read-only level the window closes as accepted but writes nothing. The caller tells the
// two cases apart by saved(), not by the dialog's result.
void org::ok()
{
    if (!personnel::ReadOnlyLevel()) {
        orgtree::WriteOrgName(s_, id_, name_->text());
        s_.PCommit();
        saved_ = true;
    }
    accept();
}

// The row is inserted and committed before it has a name, since nameRow works on an existing id.
// The first reload shows the new row behind the naming dialog, the second shows the name given to
// it. Dismissing the dialog does not take the row back here.
void org::addTt()
{
    if (personnel::ReadOnlyLevel()) return;
    const double id = orgtree::AddTt(s_, id_);
    s_.PCommit();
    ZaprosTt(id);
    nameRow(QStringLiteral("tt"), id);
    ZaprosTt(id);
}

void org::editTt()
{
    // Hiding the buttons is not enough: a double click on the grid also leads here, so the level
    // is checked again.
    if (personnel::ReadOnlyLevel() || tt_->rowCount() == 0) return;
    const double id = currentTt();
    nameRow(QStringLiteral("tt"), id);
    ZaprosTt(id);
}

void org::deleteTt()
{
    if (personnel::ReadOnlyLevel() || tt_->rowCount() == 0) return;
    const double id = currentTt();
    // The references are checked before the question, so the user is not asked to confirm a delete
    // that will be refused.
    if (!MayDelete(s_, personnel::Referenced::TradePoint, id)) return;
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    orgtree::DeleteTt(s_, id);
    s_.PCommit();
    ZaprosTt();
}

void org::addPod()
{
    if (personnel::ReadOnlyLevel()) return;
    // a division needs its trade point: one under no trade point would be listed nowhere
    if (tt_->rowCount() == 0) {
        platform::current().warning(QStringLiteral("Сначала добавьте Торговую точку (филиал)"));
        return;
    }
    // Only the divisions are reloaded below, so the trade point grid keeps its cursor and the new
    // division appears under the same idtt.
    const double idtt = currentTt();
    const double id = orgtree::AddPod(s_, idtt);
    s_.PCommit();
    ZaprosPod(id);
    nameRow(QStringLiteral("pod"), id);
    ZaprosPod(id);
}

void org::editPod()
{
    if (personnel::ReadOnlyLevel() || pod_->rowCount() == 0) return;
    const double id = currentPod();
    nameRow(QStringLiteral("pod"), id);
    ZaprosPod(id);
}

// Follows deleteTt step by step, but reloads only the divisions and lands on the first of them.
void org::deletePod()
{
    if (personnel::ReadOnlyLevel() || pod_->rowCount() == 0) return;
    const double id = currentPod();
    if (!MayDelete(s_, personnel::Referenced::Division, id)) return;
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    orgtree::DeletePod(s_, id);
    s_.PCommit();
    ZaprosPod();
}

// --- org1 --------------------------------------------------------------------------

org1::org1(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("org1"));
    setWindowTitle(QStringLiteral("Работодатели"));
    setModal(true);
    resize(560, 480);
    // One employer window is created with the list and reused for each row. Being a child of the
    // list, it is destroyed with it.
    employer_ = new org(s_, this);
    model_ = new NamesModel(s_, {QStringLiteral("name")}, {QStringLiteral("Наименование Работодателя")}, this);
    view_ = ui::MakeListGrid(this, grid::Look{}, QStringLiteral("grid"), QStringLiteral("Работодатели"), model_);
    const personnel::EditListButtons b =
        personnel::MakeEditList(this, view_, [this] { add(); }, [this] { edit(); }, [this] { remove(); });
    add_ = b.add;
    edit_ = b.edit;
    remove_ = b.remove;
}

void org1::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        // The edit button stays visible at the read-only level, because edit() then opens the
        // employer window for viewing.
        const bool writable = !personnel::ReadOnlyLevel();
        add_->setVisible(writable);
        remove_->setVisible(writable);
        ui::Guarded([&] { Zapros(); });
        view_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

double org1::currentId() const
{
    return ui::CurrentId(view_, model_);
}

void org1::Zapros(double id)
{
    const orgtree::Query q = orgtree::ZaprosOrg();
    model_->run(q.sql, q.params);
    ui::PositionOn(view_, id != 0 ? model_->findRow(QStringLiteral("id"), id) : 0);
}

void org1::add()
{
    if (personnel::ReadOnlyLevel()) return;
    // The question comes first because AddOrg creates the row at once, before the user has seen
    // the employer window.
    if (!platform::current().question(QStringLiteral("Добавить новую организацию"))) return;
    const double id = orgtree::AddOrg(s_);
    s_.PCommit();
    employer_->setId(id);
    employer_->exec();
    // Closing the employer window other than by ok() commits nothing by itself, and its reloads
    // run after its own commits. This commit ends whatever is still open.
    s_.PCommit();
    Zapros(id);
}

// There is no check of the level here: the employer window makes its name field read-only and
// hides its write buttons by itself.
void org1::edit()
{
    if (model_->rowCount() == 0) return;
    const double id = currentId();
    employer_->setId(id);
    employer_->exec();
    s_.PCommit();
    Zapros(id);
}

// Same order as in the employer window: level, references, question, delete, commit. The reload
// without an id puts the cursor on the first employer.
void org1::remove()
{
    if (personnel::ReadOnlyLevel() || model_->rowCount() == 0) return;
    const double id = currentId();
    if (!MayDelete(s_, personnel::Referenced::Employer, id)) return;
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    orgtree::DeleteOrg(s_, id);
    s_.PCommit();
    Zapros();
}
