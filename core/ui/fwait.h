#pragma once
#include <QDialog>

class QProgressBar;

// The wait window: a progress bar 0..100 shown non-modally while the caller
// runs a loop on the window thread.
//
// start(caption, count) shows it at 0 for a loop over `count` items;
// setPosition(k) after item k (counting from 0) moves the bar to the whole
// part of (k * 100 + 100) / count. The window repaints only when that whole
// number changes, so a loop of a hundred thousand items paints about a
// hundred times instead of spending its time on painting. With a count of 0
// or less the positions are percentages already.
class fWait : public QDialog {
    Q_OBJECT
public:
    explicit fWait(QWidget* parent = nullptr);
    void start(const QString& caption, int count);
    void setPosition(int k);
    int position() const;
    QProgressBar* bar() const { return bar_; }

    // The bar's position after item k of n.
    static int percent(qint64 k, qint64 n);

private:
    QProgressBar* bar_;
    int count_ = 0;
};
