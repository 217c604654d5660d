/*
 * Edits the exchange folder and file name in a modal window. Each showing clears confirmed_ and
 * loads the fields from the database; ok() checks and saves them, and sets confirmed_ last. The
 * opener therefore calls exec(), then confirmed(), and then reads settings() from the fields,
 * which keep their text after closing.
 */
#include "dir_atol.h"

#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "warehouse/catalogue/catalogue.h"
#include "warehouse/operations/outcome.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

dir_atol::dir_atol(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("dir_atol"));
    setWindowTitle(QStringLiteral("Параметры обмена данными с кассами АТОЛ"));
    setModal(true);
    dir_ = new QLineEdit(this);
    dir_->setObjectName(QStringLiteral("folder"));
    // The limit also applies to setText(), so a path set from code is cut to it as well.
    dir_->setMaxLength(exchange::atol::kDirMax);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("fileName"));
    name_->setMaxLength(exchange::atol::kFileNameMax);
    QPushButton* browse = ui::MakeButton(this, QStringLiteral("browse"), QStringLiteral("..."), QStringLiteral("Выбрать папку обмена"));
    browse->setAccessibleName(QStringLiteral("Выбрать папку обмена"));
    QPushButton* ok = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    ok->setDefault(true);

    auto* form = new QGridLayout;
    form->addWidget(ui::BuddyLabel(this, QStringLiteral("Папка обмена"), dir_), 0, 0);
    auto* h = new QHBoxLayout;
    h->addWidget(dir_, 1);
    h->addWidget(browse);
    form->addLayout(h, 0, 1);
    form->addWidget(ui::BuddyLabel(this, QStringLiteral("Имя файла для выгрузки"), name_), 1, 0);
    form->addWidget(name_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    resize(600, 130);

    connect(browse, &QPushButton::clicked, this, [this] { ui::Guarded([this] { this->browse(); }); });
    connect(ok, &QPushButton::clicked, this, [this] { ui::Guarded([this] { this->ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void dir_atol::showEvent(QShowEvent* e)
{
    ui::UnitDialog::showEvent(e);
    // Restoring the window from minimised must not overwrite what the user has typed but not yet
    // saved.
    if (e->spontaneous()) return;
    // Cleared before the settings are read, so a failed read cannot leave an old confirmation
    // standing.
    confirmed_ = false;
    ui::Guarded([this] {
        const exchange::atol::Settings st = exchange::atol::ReadSettings(s_);
        dir_->setText(st.dir);
        name_->setText(st.fileName);
        dir_->setFocus();
    });
}

exchange::atol::Settings dir_atol::settings() const
{
    // Outer spaces are dropped here, so the check, the saving and the opener all get the same
    // trimmed values.
    return {dir_->text().trimmed(), name_->text().trimmed()};
}

void dir_atol::browse()
{
    const QString chosen = platform::current().chooseFolder(QStringLiteral("Папка обмена"), dir_->text().trimmed());
    // An empty answer leaves the field as it was. A chosen folder changes only the field; nothing
    // is saved until ok().
    if (!chosen.isEmpty()) dir_->setText(QDir::toNativeSeparators(chosen));
}

void dir_atol::ok()
{
    if (catalogue::ReadOnlyLevel()) {
        platform::current().warning(operations::ReadOnlyText());
        return;
    }
    const exchange::atol::Settings st = settings();
    // CheckSettings() returns an empty string for good settings and otherwise the message to show.
    // The window then stays open for correction.
    if (const QString bad = exchange::atol::CheckSettings(st); !bad.isEmpty()) {
        platform::current().error(bad);
        return;
    }
    exchange::atol::SaveSettings(s_, st);
    // kept inside the unit of the window that opened this one, which commits
    s_.PCommit();
    // Reached only after saving and PCommit() have returned. If either throws, the window stays
    // open and unconfirmed.
    confirmed_ = true;
    accept();
}
