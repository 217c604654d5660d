/*
 * Asks for one quantity and refuses it when it is missing or above the limit. The caller sets the
 * heading, the name line and the maximum first; prepare() then turns the maximum into the "max="
 * text and resets the field to 1. commit() checks the entry against the same maximum_, and value()
 * reads the field.
 */
#include "vvod_cislo.h"

#include "money.h"
#include "numberedit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

vvod_cislo::vvod_cislo(QWidget* parent)
    : EntryDialog(QStringLiteral("vvod_cislo"), QStringLiteral("Ввод числа"), QStringLiteral("Отмена"), parent)
{
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("heading"));
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("nameLine"));
    name_->setWordWrap(true);
    name_->setMinimumWidth(320);
    max_ = new QLabel(this);
    max_->setObjectName(QStringLiteral("maxLabel"));
    edit_ = new common::NumberEdit(this);
    edit_->setObjectName(QStringLiteral("number"));
    edit_->setMinimumWidth(160);

    body()->addWidget(heading_);
    body()->addWidget(name_);
    auto* row = new QHBoxLayout;
    row->addWidget(edit_);
    row->addWidget(max_, 1);
    body()->addLayout(row);

    setHeading(QStringLiteral("Введите количество ОС"));
    setNameLine(QStringLiteral("..."));
}

void vvod_cislo::setHeading(const QString& text)
{
    heading_->setText(text);
    common::bindLabel(heading_, edit_);
}

QString vvod_cislo::heading() const
{
    return heading_->text();
}

void vvod_cislo::setNameLine(const QString& text)
{
    name_->setText(text);
    // The name line is also the field's accessible description, so that a screen reader can tell
    // what is being counted.
    edit_->setAccessibleDescription(text);
}

QString vvod_cislo::nameLine() const
{
    return name_->text();
}

void vvod_cislo::setMaximum(double maximum)
{
    // Only stored here: a call while the window is open changes what commit() accepts but not the
    // label.
    maximum_ = maximum;
}

void vvod_cislo::setMaxLabelVisible(bool visible)
{
    max_->setVisible(visible);
}

double vvod_cislo::value() const
{
    return edit_->value();
}

void vvod_cislo::prepare()
{
    max_->setText(maximum_ != NoMaximum ? QStringLiteral("max=") + common::FormatEdit(maximum_) : QString());
    edit_->setValue(1);
}

QWidget* vvod_cislo::firstField() const
{
    return edit_;
}

bool vvod_cislo::commit()
{
    // Both sides are quantities of two decimals: compare them rounded, so
    // that a maximum carrying a floating-point tail (0.7 - 0.4) still admits
    // the "0,3" it shows.
    const bool over = maximum_ != NoMaximum
                      && common::DRound(common::Decimals(2), edit_->value())
                             > common::DRound(common::Decimals(2), maximum_);
    // An empty field is refused even without a limit; the text is selected so that typing replaces
    // it.
    if (!edit_->hasValue() || over) {
        edit_->setFocus();
        edit_->selectAll();
        return false;
    }
    return true;
}

void vvod_cislo::closed()
{
    // Without this a reused dialog would keep the label hidden after a showing that hid it.
    max_->setVisible(true);
}
