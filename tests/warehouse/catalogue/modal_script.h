#pragma once
// Drives the modal windows a window opens from inside its own event loop: a
// script of steps, each run once on the next showing of a window of its
// class. A window nobody expected is closed after a while and recorded, so
// that a wrong dialog fails the test instead of hanging it.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace testing {

class ModalScript : public QObject {
public:
    ModalScript()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }

    // Runs `act` on the next showing of a modal window of class T.
    template <class T>
    void then(std::function<void(T*)> act)
    {
        steps_.append({&T::staticMetaObject, [act](QWidget* w) { act(static_cast<T*>(w)); }});
    }
    // Closes the next showing of a window of class T with its button `name`.
    template <class T>
    void press(const char* name)
    {
        then<T>([name](T* w) { click(w, name); });
    }

    bool done() const { return steps_.isEmpty(); }
    // Windows that showed with no step for them; the script closed them.
    QStringList unexpected;

    // A button of this window (not one of a window inside it).
    static QPushButton* button(QWidget* w, const char* name)
    {
        for (QPushButton* b : w->findChildren<QPushButton*>(QString::fromLatin1(name)))
            if (b->window() == w) return b;
        return nullptr;
    }
    static void click(QWidget* w, const char* name)
    {
        if (QPushButton* b = button(w, name)) b->click();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // a window acted on is done with once it hides; its next showing is new
        if (e->type() == QEvent::Hide && o == acted_) acted_ = nullptr;
        return QObject::eventFilter(o, e);
    }

private:
    struct Step {
        const QMetaObject* type;
        std::function<void(QWidget*)> act;
    };

    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        if (w != acted_ && !steps_.isEmpty() && w->metaObject() == steps_.first().type) {
            const Step s = steps_.takeFirst();
            acted_ = w;
            w->installEventFilter(this);
            // acted on from a timer of its own: a window the step opens runs a
            // loop of its own, and this polling timer must go on firing in it
            QPointer<QWidget> target(w);
            QTimer::singleShot(0, this, [s, target] {
                if (target) s.act(target);
            });
            return;
        }
        if (w == acted_) return;
        if (w != waitingFor_) {
            waitingFor_ = w;
            waiting_.start();
        } else if (waiting_.elapsed() > 3000) {
            unexpected << QString::fromLatin1(w->metaObject()->className());
            waitingFor_ = nullptr;
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        }
    }

    QTimer timer_;
    QList<Step> steps_;
    QPointer<QWidget> acted_;
    QPointer<QWidget> waitingFor_;
    QElapsedTimer waiting_;
};

// Closes every modal window still open, the innermost first.
inline void CloseModals()
{
    for (int guard = 0; guard < 20; ++guard) {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        d->done(QDialog::Rejected);
    }
}

// A script whose failed step closes every modal window: a failed check inside
// a window's step leaves that window open, and the test then ends instead of
// waiting.
struct ClosingScript : ModalScript {
    template <class T>
    void then(std::function<void(T*)> act)
    {
        ModalScript::then<T>([act](T* w) {
            act(w);
            if (QTest::currentTestFailed()) QTimer::singleShot(0, [] { CloseModals(); });
        });
    }
};

} // namespace testing
