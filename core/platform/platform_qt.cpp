/*
 * Carries out the Platform calls with Qt dialogs and processes. The four message calls go through
 * one box builder, and the file dialogs share the parent lookup and a guard that puts the current
 * directory back. The wait window is made by the first waitShow and reused by later ones; before
 * that, waitProgress and waitHide do nothing.
 */
#include "platform_qt.h"

#include "../ui/fwait.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace platform {

QtPlatform::QtPlatform() = default;
// The wait window belongs to this object; it is still null when waitShow was never called, which
// delete accepts.
QtPlatform::~QtPlatform()
{
    delete wait_;
}

namespace {
// A modal dialog is preferred, so that a box opened from inside it is parented to it and not to
// the blocked window behind. Null when no window is active; the box then has no parent.
QWidget* owner()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    return w;
}

// Returns 1 for OK or Yes and 0 for No. Texts pass through displayText, so callers may use '\r' as
// a line break.
int box(QMessageBox::Icon icon, const QString& title, const QString& text, bool yesNo)
{
    QMessageBox m(icon, title, displayText(text), QMessageBox::NoButton, owner());
    m.setObjectName(QStringLiteral("messageBox"));
    if (yesNo) {
        QPushButton* yes = m.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
        yes->setObjectName(QStringLiteral("yes"));
        QPushButton* no = m.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
        no->setObjectName(QStringLiteral("no"));
        // Enter answers Yes; Escape or closing the box answers No.
        m.setDefaultButton(yes);
        m.setEscapeButton(no);
        m.exec();
        return m.clickedButton() == yes ? 1 : 0;
    }
    QPushButton* ok = m.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    m.setDefaultButton(ok);
    m.setEscapeButton(ok);
    m.exec();
    return 1;
}
} // namespace

void QtPlatform::information(const QString& text)
{
    box(QMessageBox::Information, QStringLiteral("Информация"), text, false);
}

void QtPlatform::warning(const QString& text)
{
    box(QMessageBox::Warning, QStringLiteral("Предупреждение"), text, false);
}

void QtPlatform::error(const QString& text)
{
    box(QMessageBox::Critical, QStringLiteral("Ошибка"), text, false);
}

bool QtPlatform::question(const QString& text)
{
    return box(QMessageBox::Question, QStringLiteral("Подтверждение"), text, true) == 1;
}

// Example: "Base|*.fdb;*.gdb|All|*" becomes "Base (*.fdb *.gdb);;All (*)".
QString qtNameFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Steps over whole pairs; a last description without a pattern is left out.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts.at(i + 1);
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << QStringLiteral("%1 (%2)").arg(parts.at(i), pattern);
    }
    // Text without a bar makes no pair and is passed on as it stands; an empty filter stays empty.
    if (out.isEmpty() && !filter.isEmpty()) out << filter;
    return out.join(QLatin1String(";;"));
}

QString QtPlatform::openFileName(const QString& caption, const QString& startDir, const QString& filter)
{
    // The dialog may change the process's current directory; the destructor puts it back after the
    // result is taken.
    RestoreWorkingDir keep;
    return QFileDialog::getOpenFileName(owner(), caption, startDir, qtNameFilter(filter));
}

QString QtPlatform::saveFileName(const QString& caption, const QString& startDir, const QString& filter)
{
    RestoreWorkingDir keep;
    return QFileDialog::getSaveFileName(owner(), caption, startDir, qtNameFilter(filter));
}

QString QtPlatform::chooseFolder(const QString& caption, const QString& startDir)
{
    RestoreWorkingDir keep;
    return QFileDialog::getExistingDirectory(owner(), caption, startDir);
}

void QtPlatform::waitShow(const QString& caption, int maximum)
{
    if (!wait_) wait_ = new fWait(nullptr);
    wait_->start(caption, maximum);
}

void QtPlatform::waitProgress(int position)
{
    if (wait_) wait_->setPosition(position);
}

void QtPlatform::waitHide()
{
    if (wait_) wait_->hide();
}

bool QtPlatform::openWithAssociated(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

int QtPlatform::startProgram(const QString& program, const QStringList& args, const StartOptions& opt)
{
    QString exe = program;
    QStringList a = args;
    // pkexec becomes the program to run and the real one its first argument: "tool" with {"-x"}
    // runs as pkexec /full/path/tool -x. The path is made absolute because the child starts in
    // another folder.
    if (opt.asAdmin) {
        // pkexec asks for the administrator's consent in the desktop's own dialog
        a.prepend(QFileInfo(program).absoluteFilePath());
        exe = QStringLiteral("pkexec");
    }
    // Taken from `program`, not `exe`, which may be pkexec by now.
    const QString dir = opt.workingDir.isEmpty() ? QFileInfo(program).absolutePath() : opt.workingDir;
    if (!opt.wait) return QProcess::startDetached(exe, a, dir) ? 0 : -1;
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(exe, a);
    if (!p.waitForStarted()) return -1;
    while (!p.waitForFinished(100)) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A crashed program has no meaningful exit code, so it is reported as -1.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace platform
