#include "matcen.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "core/ui/listwindow.h"
#include "filter_kandid.h"
#include "personnel/employees/employees.h"
#include "personnel/org/org.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace mc = personnel::matcen;
using personnel::orgtree::NamesModel;

using personnel::OnClick;

// --- cened -------------------------------------------------------------------------

cened::cened(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("cened"));
    setWindowTitle(QStringLiteral("Материальные ценности"));
    setModal(true);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setMaxLength(100);
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отменить"));
    okB->setDefault(true);
    OnClick(okB, this, [this] { ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(ui::BuddyLabel(this, QStringLiteral("Наименование"), name_));
    row->addWidget(name_, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(okB);
    b->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(row);
    lay->addLayout(b);
    resize(420, 100);
}

void cened::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        ui::Guarded([&] { name_->setText(mc::ReadCenName(s_, id_)); });
        name_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void cened::ok()
{
    if (!personnel::ReadOnlyLevel()) {
        mc::WriteCenName(s_, id_, name_->text());
        s_.PCommit();
    }
    accept();
}

// --- matcen ------------------------------------------------------------------------

matcen::matcen(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("matcen"));
    setWindowTitle(QStringLiteral("Материальные ценности"));
    setModal(true);
    resize(480, 460);
    editor_ = new cened(s_, this);
    model_ = new NamesModel(s_, {QStringLiteral("name")}, {QStringLiteral("Наименование ")}, this);
    view_ = ui::MakeListGrid(this, grid::Look{}, QStringLiteral("grid"), QStringLiteral("Материальные ценности"), model_);
    const personnel::EditListButtons b =
        personnel::MakeEditList(this, view_, [this] { add(); }, [this] { edit(); }, [this] { remove(); });
    add_ = b.add;
    edit_ = b.edit;
    remove_ = b.remove;
}

void matcen::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        const bool writable = !personnel::ReadOnlyLevel();
        for (QPushButton* w : {add_, edit_, remove_}) w->setVisible(writable);
        ui::Guarded([&] { Zapros(); });
        view_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

double matcen::currentId() const
{
    return ui::CurrentId(view_, model_);
}

void matcen::Zapros(double id)
{
    model_->run(mc::ZaprosCenSql(), {});
    ui::PositionOn(view_, id != 0 ? model_->findRow(QStringLiteral("id"), id) : 0);
}

void matcen::add()
{
    if (personnel::ReadOnlyLevel()) return;
    if (!platform::current().question(QStringLiteral("Добавить новую материальную ценность"))) return;
    const double id = mc::AddCen(s_);
    editor_->setId(id);
    editor_->exec();
    Zapros(id);
}

void matcen::edit()
{
    if (personnel::ReadOnlyLevel() || model_->rowCount() == 0) return;
    const double id = currentId();
    editor_->setId(id);
    editor_->exec();
    Zapros(id);
}

void matcen::remove()
{
    if (personnel::ReadOnlyLevel() || model_->rowCount() == 0) return;
    const double id = currentId();
    if (mc::CenInUse(s_, id)) {
        platform::current().error(mc::InUseText());
        return;
    }
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    mc::DeleteCen(s_, id);
    Zapros();
}

// --- vybcen ------------------------------------------------------------------------

vybcen::vybcen(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("vybcen"));
    setWindowTitle(QStringLiteral("Выбор материальных ценностей"));
    setModal(true);
    resize(440, 420);
    model_ = new NamesModel(s_, {QStringLiteral("name")}, {QStringLiteral("Наименование")}, this);
    view_ = ui::MakeListGrid(this, grid::Look{}, QStringLiteral("grid"), QStringLiteral("Выбор материальных ценностей"),
                             model_);
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    okB->setDefault(true);
    connect(okB, &QPushButton::clicked, this, &vybcen::ok);
    connect(view_, &QAbstractItemView::doubleClicked, this, &vybcen::ok);
    connect(cancel, &QPushButton::clicked, this, [this] {
        accepted_ = false;
        reject();
    });
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(okB);
    b->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(view_, 1);
    lay->addLayout(b);
}

void vybcen::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        accepted_ = false;
        id_ = 0;
        ui::Guarded([&] {
            model_->run(mc::ZaprosCenSql(), {});
            ui::PositionOn(view_, 0);
        });
        view_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void vybcen::ok()
{
    const int row = ui::CurrentRow(view_);
    if (model_->rowCount() == 0 || row < 0) return;
    id_ = model_->idAt(row);
    accepted_ = true;
    accept();
}

// --- cenob -------------------------------------------------------------------------

cenob::cenob(db::Session& s, QWidget* parent)
    : RecordDialog(s, parent, QStringLiteral("cenob"), QStringLiteral("Выдача материальных ценностей"))
{
    datvyd_ = personnel::CandidateDateField(this, QStringLiteral("datvyd"));
    datsdal_ = personnel::CandidateDateField(this, QStringLiteral("datsdal"));
    tclose_ = new QCheckBox(QStringLiteral("Сдано"), this);
    tclose_->setObjectName(QStringLiteral("tclose"));
    makeButtons();
    auto* g = new QGridLayout;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Дата выдачи"), datvyd_), 0, 0);
    g->addWidget(datvyd_, 0, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Дата сдачи"), datsdal_), 1, 0);
    g->addWidget(datsdal_, 1, 1);
    g->addWidget(tclose_, 1, 2);
    layOut(g);
}

void cenob::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        unconfirm();
        ok_->setVisible(!personnel::ReadOnlyLevel());
        ui::Guarded([&] {
            const mc::Issue i = mc::ReadIssue(s_, id_);
            personnel::SetDate(datvyd_, i.datvyd);
            personnel::SetDate(datsdal_, i.datsdal);
            tclose_->setChecked(i.returned);
        });
        datvyd_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void cenob::ok()
{
    if (personnel::ReadOnlyLevel()) {
        reject();
        return;
    }
    if (tclose_->isChecked() && personnel::DateOf(datsdal_) < common::MinEntryDate()) {
        datsdal_->setFocus(Qt::OtherFocusReason);
        return;
    }
    mc::Issue i;
    i.returned = tclose_->isChecked();
    i.datvyd = personnel::DateOf(datvyd_);
    i.datsdal = personnel::DateOf(datsdal_);
    mc::WriteIssue(s_, id_, i);
    s_.PCommit(); // kept in the unit of the window that opened it
    keep();
}
