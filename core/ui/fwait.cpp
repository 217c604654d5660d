#include "fwait.h"

#include <QApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

fWait::fWait(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fWait"));
    setWindowTitle(QStringLiteral("Ожидайте"));
    setModal(false);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progress"));
    bar_->setAccessibleName(QStringLiteral("Ожидайте"));
    bar_->setRange(0, 100);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(bar_);
    resize(360, 60);
}

void fWait::start(const QString& caption, int maximum)
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Ожидайте") : caption);
    bar_->setRange(0, maximum > 0 ? maximum : 100);
    bar_->setValue(0);
    if (QScreen* s = QApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    show();
    raise();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void fWait::setPosition(int position)
{
    bar_->setValue(position);
    bar_->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
