/*
 * Lets the user edit one line of text and adds no check of its own. Nothing here resets the text
 * between showings, so callers set it with setText().
 */
#include "vvodstroka.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

VvodStroka::VvodStroka(QWidget* parent)
    : EntryDialog(QStringLiteral("VvodStroka"), QStringLiteral("Ввод строки"), QStringLiteral("Отмена"), parent)
{
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("label"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("text"));
    edit_->setMinimumWidth(360);
    body()->addWidget(label_);
    body()->addWidget(edit_);
    // Goes through setLabel() so that the default caption is bound to the field too; edit_ must
    // exist by then.
    setLabel(QStringLiteral("Примечание"));
}

void VvodStroka::setLabel(const QString& caption)
{
    label_->setText(caption);
    common::bindLabel(label_, edit_);
}

QString VvodStroka::label() const
{
    return label_->text();
}

void VvodStroka::setText(const QString& text)
{
    edit_->setText(text);
}

QString VvodStroka::text() const
{
    return edit_->text();
}

QWidget* VvodStroka::firstField() const
{
    return edit_;
}
