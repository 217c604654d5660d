#pragma once
#include <QDialog>

class QProgressBar;

// The wait window: a progress bar 0..100 shown non-modally while the caller
// runs a loop on the window thread; the caller's loop repaints it.
class fWait : public QDialog {
    Q_OBJECT
public:
    explicit fWait(QWidget* parent = nullptr);
    void start(const QString& caption, int maximum);
    void setPosition(int position);
    QProgressBar* bar() const { return bar_; }

private:
    QProgressBar* bar_;
};
