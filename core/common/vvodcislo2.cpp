/*
 * Shows three text lines above a number field and accepts the entry once the field holds a value.
 * Lines are numbered from 1 for callers and from 0 in lines_; a number outside 1..3 is ignored on
 * writing and gives an empty string on reading.
 */
#include "vvodcislo2.h"

#include "numberedit.h"

#include <QLabel>
#include <QVBoxLayout>

VvodCislo2::VvodCislo2(QWidget* parent)
    : EntryDialog(QStringLiteral("VvodCislo2"), QStringLiteral("Ввод числа"), QStringLiteral("Отмена"), parent)
{
    // Created before the lines are filled, since setLine(3) binds its label to this field; the
    // layout still puts it below them.
    edit_ = new common::NumberEdit(this);
    edit_->setObjectName(QStringLiteral("number"));
    edit_->setMinimumWidth(160);
    for (int i = 0; i < 3; ++i) {
        lines_[i] = new QLabel(this);
        lines_[i]->setObjectName(QStringLiteral("line%1").arg(i + 1));
        lines_[i]->setWordWrap(true);
        lines_[i]->setMinimumWidth(320);
        body()->addWidget(lines_[i]);
    }
    body()->addWidget(edit_);
    setLine(1, QStringLiteral("Введите количество по учету"));
    setLine(2, QStringLiteral("числится"));
    setLine(3, QStringLiteral("Введите количество по учету"));
}

void VvodCislo2::setLine(int line, const QString& text)
{
    if (line < 1 || line > 3) return;
    lines_[line - 1]->setText(text);
    if (line == 3) common::bindLabel(lines_[2], edit_);
}

QString VvodCislo2::line(int line) const
{
    return line >= 1 && line <= 3 ? lines_[line - 1]->text() : QString();
}

void VvodCislo2::setValue(double v)
{
    edit_->setValue(v);
}

double VvodCislo2::value() const
{
    return edit_->value();
}

QWidget* VvodCislo2::firstField() const
{
    return edit_;
}

bool VvodCislo2::commit()
{
    if (edit_->hasValue()) return true;
    edit_->setFocus();
    return false;
}
