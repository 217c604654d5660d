#include "vvoddata.h"

#include "dates.h"

#include <QDateEdit>
#include <QLabel>
#include <QVBoxLayout>

VvodData::VvodData(QWidget* parent)
    : EntryDialog(QStringLiteral("VvodData"), QStringLiteral("Ввод даты"), QStringLiteral("Отмена"), parent)
{
    label_ = new QLabel(QStringLiteral("Дата операции"), this);
    label_->setObjectName(QStringLiteral("label"));
    edit_ = new QDateEdit(this);
    edit_->setObjectName(QStringLiteral("date"));
    edit_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit_->setCalendarPopup(true);
    // earlier dates can be typed so that "Ok !" can refuse them with the focus back in the field
    edit_->setMinimumDate(QDate(1800, 1, 1));
    edit_->setDate(QDate::currentDate());
    edit_->setMinimumWidth(160);
    common::bindLabel(label_, edit_);
    body()->addWidget(label_);
    body()->addWidget(edit_);
}

void VvodData::setDate(const QDate& d)
{
    edit_->setDate(d);
}

QDate VvodData::date() const
{
    return edit_->date();
}

void VvodData::showEvent(QShowEvent* e)
{
    EntryDialog::showEvent(e);
    // typing the day at once replaces it and moves on to the month and year
    edit_->setSelectedSection(QDateTimeEdit::DaySection);
}

QWidget* VvodData::firstField() const
{
    return edit_;
}

bool VvodData::commit()
{
    if (edit_->date() >= common::MinEntryDate()) return true;
    edit_->setFocus();
    edit_->setSelectedSection(QDateTimeEdit::DaySection);
    return false;
}
