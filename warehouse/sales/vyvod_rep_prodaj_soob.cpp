/*
 * Lets the user edit one stored wording: a fresh show loads it from the database, and "Ok !" or
 * Return in the field writes it back and closes the dialog. The caller then reads the text and the
 * saved flag, which stays false after a cancel or a refused save.
 */
#include "vyvod_rep_prodaj_soob.h"

#include "core/db/session.h"
#include "core/ui/controls.h"
#include "sale.h"
#include "warehouse/operations/window_parts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

vyvod_rep_prodaj_soob::vyvod_rep_prodaj_soob(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("vyvod_rep_prodaj_soob"));
    setWindowTitle(QStringLiteral("Формулировка перед наименование товара"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("svyvod"));
    edit_->setAccessibleName(QStringLiteral("Формулировка перед наименование товара"));
    edit_->setMaxLength(100);
    QPushButton* ok = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(edit_);
    lay->addLayout(operations::OkCancelRow(ok, cancel));
    resize(520, 110);
    connect(edit_, &QLineEdit::returnPressed, this, [this] { ui::Guarded([&] { this->ok(); }); });
    connect(ok, &QPushButton::clicked, this, [this] { ui::Guarded([&] { this->ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void vyvod_rep_prodaj_soob::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, such as a restore after minimising; loading
    // again then would wipe out what the user has typed.
    if (e->spontaneous()) return;
    saved_ = false;
    ui::Guarded([&] { edit_->setText(sales::ReadWording(s_)); });
    edit_->setFocus();
}

void vyvod_rep_prodaj_soob::ok()
{
    if (operations::Refused(this, sales::SaveWording(s_, edit_->text()))) return;
    // Only the caller's copy is trimmed here; SaveWording receives the text as typed.
    text_ = edit_->text().trimmed();
    saved_ = true;
    accept();
}
