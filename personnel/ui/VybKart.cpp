/*
 * Lets the user pick an employee or maintain the staff list, with a small modal card for names and
 * position. The list window reruns its query after each change and puts the cursor back by id.
 * Adding inserts a bare row first and then opens the card, whose Ok commits the insert and the
 * names together; leaving the card makes the list delete that row again. PickEmployee sets the
 * mode and starting id, runs the shared window and reads the result from it.
 */
#include "VybKart.h"

#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace personnel {

// --- kart_ed2 ---------------------------------------------------------------------

kart_ed2::kart_ed2(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("kart_ed2"));
    setWindowTitle(QStringLiteral("Сотрудник"));
    setModal(true);
    auto* grid = new QGridLayout;
    // Makes one captioned line of the card; input stops at 20 characters.
    auto field = [&](const char* key, const QString& caption, int row) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(key));
        e->setMaxLength(20);
        e->setMinimumWidth(240);
        grid->addWidget(ui::BuddyLabel(this, caption, e), row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    fam_ = field("fam", QStringLiteral("Фамилия"), 0);
    im_ = field("im", QStringLiteral("Имя"), 1);
    ot_ = field("ot", QStringLiteral("Отчество"), 2);
    doljnost_ = field("doljnost", QStringLiteral("Должность"), 3);
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    okB->setDefault(true);
    // Runs inside Guarded because ok() writes to the database and may fail.
    connect(okB, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &kart_ed2::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okB);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(buttons);
}

// The card object is reused, so each opening clears saved_ and reloads the row. Spontaneous show
// events, such as restoring a minimized window, are skipped, as a reload would overwrite what the
// user has typed.
void kart_ed2::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        saved_ = false;
        ui::Guarded([&] {
            const ShortCard c = ReadShortCard(s_, id_);
            fam_->setText(c.fam);
            im_->setText(c.im);
            ot_->setText(c.ot);
            doljnost_->setText(c.doljnost);
        });
        fam_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

// The commit covers everything pending on the session, including the row inserted by VybKart::add.
// If the write or the commit throws, saved_ stays false and the card stays open. At a read-only
// level or with id 0 the card closes without writing, and saved() remains false.
void kart_ed2::ok()
{
    if (!ReadOnlyLevel() && id_ > 0) {
        WriteShortCard(s_, id_, {fam_->text(), im_->text(), ot_->text(), doljnost_->text()});
        s_.PCommit();
        saved_ = true;
    }
    QDialog::accept();
}

void kart_ed2::reject()
{
    // Nothing was written yet, so leaving writes nothing; the shared
    // transaction (and whatever an outer window keeps in it) is left alone.
    if (!platform::current().question(
            QStringLiteral("Выйти без сохранения. Все изменения в карточке сотрудника будут утеряны.")))
        return;
    QDialog::reject();
}

// --- VybKart ------------------------------------------------------------------------

VybKart::VybKart(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("VybKart"));
    setWindowTitle(QStringLiteral("Выбор сотрудника"));
    setModal(true);
    resize(640, 520);
    model_ = new VybKartModel(s_, this);
    editor_ = new kart_ed2(s_, this);
    grid::GridView* view = ui::MakeListGrid(this, grid::Look{}, QStringLiteral("grid"), QStringLiteral("Сотрудники"), model_);
    view->setColumnWidth(0, 340);
    list_ = ui::MakeList(this, view, {QStringLiteral("search"), QStringLiteral("Поиск по ФИО")},
                         {[this] { Zapros(); }, [this] { add(); }, [this] { edit(); }, [this] { remove(); },
                          [this] { ok(); }, [this] { return mode_ == Picking; }});
}

void VybKart::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        accepted_ = false;
        ui::ShowWriteButtons(list_, !ReadOnlyLevel());
        // The search text from the previous opening is still in the field and applies to this
        // query too.
        ui::Guarded([&] { Zapros(inputId_); });
    }
    QDialog::showEvent(e);
    list_.filter->setFocus(Qt::OtherFocusReason);
}

double VybKart::currentId() const
{
    return ui::CurrentId(list_.view, model_);
}

// The cursor is placed after the run, since the row number of an id can change with the new
// result.
void VybKart::Zapros(double id)
{
    const Query q = ZaprosVybKart(list_.filter->text());
    model_->run(q.sql, q.params);
    ui::PositionOn(list_.view, model_->findRow(QStringLiteral("id"), id));
}

void VybKart::add()
{
    if (ReadOnlyLevel()) return;
    if (!platform::current().question(QStringLiteral("Добавить нового Сотрудника"))) return;
    // Not committed yet; the card's Ok does that.
    const double id = AddEmployee(s_);
    editor_->setId(id);
    editor_->exec();
    // a card left without saving takes its bare row with it
    if (!editor_->saved()) {
        // No reference check is needed for a row created a moment ago. currentId() is read before
        // the list reruns, so the cursor returns to where it was.
        DeleteEmployee(s_, id);
        Zapros(currentId());
        return;
    }
    Zapros(id);
}

void VybKart::edit()
{
    if (ReadOnlyLevel() || model_->rowCount() == 0) return;
    const double id = currentId();
    if (id <= 0) return; // row 0 is nobody and stays as it is
    editor_->setId(id);
    editor_->exec();
    Zapros(id);
}

void VybKart::remove()
{
    if (ReadOnlyLevel() || model_->rowCount() == 0) return;
    const double id = currentId();
    if (id <= 0) return;
    // References are checked before the question, so the user is not asked to confirm a delete
    // that would be refused.
    const QString refusal = CheckDeleteEmployee(s_, id, DeletePlace::Picker);
    if (!refusal.isEmpty()) {
        platform::current().error(refusal);
        return;
    }
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    DeleteEmployee(s_, id);
    s_.PCommit();
    Zapros();
}

// The callback stores the result from the row it is given; fio2 is copied now because a later
// query replaces the model's rows.
void VybKart::ok()
{
    ui::ListOk(this, list_.view, mode_ == Picking, [&](int row) {
        accepted_ = true;
        id_ = model_->idAt(row);
        fio2_ = db::Text(model_->field(row, QStringLiteral("fio2")));
    });
}

// id_ and fio2_ keep their earlier values, so callers must test chosen() before reading them.
void VybKart::reject()
{
    accepted_ = false;
    QDialog::reject();
}

VybKart& employeePicker(db::Session& s)
{
    return ui::OneWindow<VybKart>(s);
}

// The mode is set on each call because the same window also serves as the directory. Either output
// pointer may be null, and neither target is touched when nobody was chosen.
bool PickEmployee(db::Session& s, double currentId, double* id, QString* fio2)
{
    VybKart& w = employeePicker(s);
    w.setMode(VybKart::Picking);
    w.setId(currentId);
    w.exec();
    if (!w.chosen()) return false;
    if (id) *id = w.id();
    if (fio2) *fio2 = w.fio2();
    return true;
}

} // namespace personnel
