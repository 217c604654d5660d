/*
 * Shows the installed version and, once the user agrees, runs apt-get as administrator to upgrade
 * one package. The constructor looks up apt-get and reads the version file once, so the window
 * keeps the text it was built with. A click on the upgrade button leads to upgrade(), which waits
 * for apt-get to end and has UpgradeResultText() turn the exit code into a message. PackageName()
 * feeds both the texts and the command, so they name the same package.
 */
#include "netupd.h"

#include "../update.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace maintenance {

QString PackageName()
{
    return QStringLiteral("tsk-fb");
}

// With --only-upgrade apt-get does not install the package where it is absent. The question in
// upgrade() is built from this same list, so the user agrees to the arguments that are really run.
QStringList UpgradeArguments()
{
    // -y: the user has just agreed; there is no terminal to answer apt-get's own question
    return {QStringLiteral("install"), QStringLiteral("--only-upgrade"), QStringLiteral("-y"), PackageName()};
}

QString UpgradeResultText(int exitCode)
{
    switch (exitCode) {
    case 0:
        return QStringLiteral("Обновление выполнено.\rЗапустите программу заново.");
    // pkexec ends with these two codes when the authorization is dismissed or not obtained. A
    // failure of apt-get itself, usually 100, goes to the default branch and is shown with its
    // number.
    case 126:
    case 127:
        return QStringLiteral("Права администратора не получены.\rОбновление не выполнено.");
    case -1:
        return QStringLiteral("Менеджер пакетов не запустился.\rОбновление не выполнено.");
    default:
        return QStringLiteral("Обновление не выполнено (код завершения ") + QString::number(exitCode)
            + QStringLiteral(").");
    }
}

netupd::netupd(const QString& workDir, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("netupd"));
    setWindowTitle(QStringLiteral("Обновление ORVEK Склад"));
    // Empty when apt-get is not on the search path; upgrade() tests for that.
    apt_ = QStandardPaths::findExecutable(QStringLiteral("apt-get"));

    const QString version = ReadVersionFile(workDir);
    QString t = version.isEmpty() ? QStringLiteral("Установленная версия программы не известна.")
                                  : QStringLiteral("Установлена версия программы ") + version + QLatin1Char('.');
    t += QStringLiteral("\rНа этом компьютере программа обновляется менеджером пакетов системы (пакет ")
        + PackageName() + QStringLiteral(").\rОбновить можно здесь или обычным средством обновления системы.");
    text_ = new QLabel(platform::displayText(t), this);
    text_->setObjectName(QStringLiteral("text"));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Tab reaches the text as well as a click, so it can be read and copied without a mouse.
    text_->setFocusPolicy(Qt::StrongFocus);
    text_->setAccessibleName(platform::displayText(t));

    QPushButton* upgradeBtn = ui::MakeButton(this, QStringLiteral("upgrade"), QStringLiteral("Обновить"),
                                             QStringLiteral("apt-get install --only-upgrade ") + PackageName());
    QPushButton* closeBtn = ui::MakeButton(this, QStringLiteral("close"), QStringLiteral("Закрыть"));
    upgradeBtn->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(upgradeBtn);
    buttons->addWidget(closeBtn);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(text_);
    lay->addLayout(buttons);
    setMinimumWidth(440);

    connect(upgradeBtn, &QPushButton::clicked, this, &netupd::upgrade);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::accept);
}

QString netupd::text() const
{
    return text_->text();
}

void netupd::upgrade()
{
    platform::Platform& ui = platform::current();
    // Tested before the question, so nobody is asked to agree to a command that cannot run.
    if (apt_.isEmpty()) {
        ui.information(QStringLiteral("Менеджер пакетов apt-get не найден.\rОбновите программу средствами вашей "
                                      "системы (пакет ")
                       + PackageName() + QStringLiteral(")."));
        return;
    }
    if (!ui.question(QStringLiteral("Обновить программу командой\rapt-get ") + UpgradeArguments().join(QLatin1Char(' '))
                     + QStringLiteral(" ?\rБудут запрошены права администратора.")))
        return;
    platform::StartOptions opt;
    opt.asAdmin = true;
    // The result is read as apt-get's exit code below, so the call has to last until the program
    // ends.
    opt.wait = true;
    const int rc = ui.startProgram(apt_, UpgradeArguments(), opt);
    if (rc == 0)
        ui.information(UpgradeResultText(rc));
    else
        ui.error(UpgradeResultText(rc));
}

} // namespace maintenance
