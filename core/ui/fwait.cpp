/*
 * Shows progress for a loop that holds the window thread. start() comes first, because it stores
 * the count that setPosition() turns into a percentage; both run pending events so that the window
 * gets drawn.
 */
#include "fwait.h"

#include <QApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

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

int fWait::percent(qint64 k, qint64 n)
{
    // With n = 3, items 0, 1 and 2 give 33, 66 and 100. The product is 64-bit, so a large k does
    // not overflow int.
    const qint64 p = n > 0 ? (k * 100 + 100) / n : k;
    return int(std::clamp<qint64>(p, 0, 100));
}

void fWait::start(const QString& caption, int count)
{
    count_ = count;
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Ожидайте") : caption);
    bar_->setValue(0);
    if (QScreen* s = QApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    show();
    raise();
    bar_->repaint();
    // Clicks and keys wait in the queue, but timers and queued calls still run here, inside the
    // caller's loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void fWait::setPosition(int k)
{
    const int p = percent(k, count_);
    if (p == bar_->value()) return; // nothing the eye could see: no painting, no event round
    bar_->setValue(p); // repaints the bar at once: the caller's loop keeps the event loop busy
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int fWait::position() const
{
    return bar_->value();
}
