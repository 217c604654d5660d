#pragma once
// "Ввод числа" with an upper limit: a quantity that may not exceed what is
// there (for instance what remains of an item). Each showing starts from 1.

#include "entrydialog.h"

class QLabel;
namespace common { class NumberEdit; }

class vvod_cislo : public common::EntryDialog {
    Q_OBJECT
public:
    explicit vvod_cislo(QWidget* parent = nullptr);

    // The caption of the field (default "Введите количество ОС").
    void setHeading(const QString& text);
    QString heading() const;
    // The line naming what is counted (default "...").
    void setNameLine(const QString& text);
    QString nameLine() const;
    // The largest value "Ok !" accepts; -1: no limit.
    void setMaximum(double maximum);
    double maximum() const { return maximum_; }
    // Hides the "max=" label for the next showing only.
    void setMaxLabelVisible(bool visible);

    double value() const;

    common::NumberEdit* field() const { return edit_; }
    QLabel* maxLabel() const { return max_; }

    static constexpr double NoMaximum = -1;

protected:
    void prepare() override;
    QWidget* firstField() const override;
    bool commit() override;
    void closed() override;

private:
    QLabel* heading_;
    QLabel* name_;
    QLabel* max_;
    common::NumberEdit* edit_;
    double maximum_ = NoMaximum;
};
