/*
 * Lets the user pick the payroll folder and switches the open payroll tables over to it. Each
 * showing fills the field from the folder now open or, failing that, from the stored setting.
 * browse() changes only the field, while save() checks the folder, reopens the tables and stores
 * the path. Paths are shown with native separators and turned back to forward slashes before use.
 */
#include "sinchron.h"

#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "payroll/sync/link.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

sinchron::sinchron(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sinchron"));
    setWindowTitle(QStringLiteral("Синхронизация с базой ORVEK Заработная плата и Кадры"));
    setModal(true);
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("folder"));
    folder_->setMinimumWidth(420);
    QPushButton* choose = ui::MakeButton(this, QStringLiteral("choose"), QStringLiteral("..."),
                                         QStringLiteral("Выбрать директорию"));
    choose->setAccessibleName(QStringLiteral("Выбрать директорию"));
    choose->setFixedWidth(choose->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    QPushButton* saveB = ui::MakeButton(this, QStringLiteral("save"), QStringLiteral("Сохранить"));
    saveB->setDefault(true);
    connect(choose, &QPushButton::clicked, this, [this] { ui::Guarded([&] { browse(); }); });
    connect(saveB, &QPushButton::clicked, this, [this] { ui::Guarded([&] { save(); }); });

    auto* lay = new QVBoxLayout(this);
    auto* g = new QHBoxLayout;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Директория (путь к ИБ)"), folder_));
    g->addWidget(folder_, 1);
    g->addWidget(choose);
    lay->addLayout(g);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(saveB);
    lay->addLayout(b);
}

void sinchron::showEvent(QShowEvent* e)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; refilling then would wipe a path the user is still typing.
    if (!e->spontaneous()) {
        saved_ = false;
        QString now = payroll::sync::OpenFolderPath();
        if (now.isEmpty()) now = payroll::sync::ReadFolderSetting(workDir_);
        folder_->setText(QDir::toNativeSeparators(now));
        folder_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void sinchron::browse()
{
    platform::RestoreWorkingDir back;
    const QString chosen = platform::current().chooseFolder(windowTitle(), folder_->text().trimmed());
    // An empty result, as from a cancelled chooser, leaves the typed path as it was.
    if (!chosen.isEmpty()) folder_->setText(QDir::toNativeSeparators(chosen));
}

void sinchron::save()
{
    const QString folder = QDir::fromNativeSeparators(folder_->text().trimmed());
    // The check comes before ClosePayroll(), so a refused folder leaves the tables now open
    // untouched and the dialog on screen.
    if (!payroll::sync::FolderValid(folder)) {
        platform::current().warning(payroll::sync::NotFoundText(folder_->text().trimmed()));
        return;
    }
    payroll::sync::ClosePayroll();
    payroll::sync::OpenPayroll(folder);
    // a setting that cannot be written leaves the tables open for this run
    payroll::sync::WriteFolderSetting(workDir_.isEmpty() ? QDir::currentPath() : workDir_, folder);
    saved_ = true;
    accept();
}
