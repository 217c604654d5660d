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

deti::deti(db::Session& s, QWidget* parent) : RecordDialog(s, parent, QStringLiteral("deti"), QStringLiteral("Дети"))
{
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setMaxLength(150);
    name_->setMinimumWidth(320);
    birthday_ = MakeDateField(this, QStringLiteral("birthday"));
    makeButtons();
    ok_->setDefault(true);
    auto* g = new QGridLayout;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("ФИО"), name_), 0, 0);
    g->addWidget(name_, 0, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Дата рождения"), birthday_), 1, 0);
    g->addWidget(birthday_, 1, 1);
    layOut(g);
}

void deti::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        unconfirm();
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
    keep();
}

} // namespace personnel
