#include "deti.h"

#include "datefield.h"
#include "core/common/dates.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "personnel/card/documents.h"
#include "personnel/employees/employees.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace personnel {

deti::deti(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("deti"));
    setWindowTitle(QStringLiteral("Дети"));
    setModal(true);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setMaxLength(150);
    name_->setMinimumWidth(320);
    birthday_ = MakeDateField(this, QStringLiteral("birthday"));
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    okB->setDefault(true);
    connect(okB, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &deti::reject);
    auto* g = new QGridLayout;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("ФИО"), name_), 0, 0);
    g->addWidget(name_, 0, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Дата рождения"), birthday_), 1, 0);
    g->addWidget(birthday_, 1, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(okB);
    b->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addLayout(b);
}

void deti::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        confirmed_ = false;
        ui::Guarded([&] {
            const std::optional<card::Child> c = card::ReadChild(s_, id_);
            name_->setText(c ? c->name : QString());
            SetFieldDate(birthday_, c ? c->birthday : QDate());
        });
        name_->setEnabled(!ReadOnlyLevel());
        birthday_->setEnabled(!ReadOnlyLevel());
        name_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void deti::ok()
{
    if (ReadOnlyLevel()) {
        QDialog::reject();
        return;
    }
    const QDate b = FieldDate(birthday_);
    if (!b.isValid() || b < common::MinEntryDate()) {
        birthday_->setFocus();
        return;
    }
    card::WriteChild(s_, id_, {name_->text(), b});
    s_.PCommit(); // inside the card's unit
    confirmed_ = true;
    QDialog::accept();
}

void deti::reject()
{
    confirmed_ = false;
    QDialog::reject();
}

} // namespace personnel
