#include "datefield.h"

#include <QDateEdit>

namespace personnel {

namespace {
QDate none()
{
    return QDate(1800, 1, 1);
}
} // namespace

QDateEdit* MakeDateField(QWidget* parent, const QString& objectName)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(objectName);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    e->setMinimumDate(none());
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(none());
    return e;
}

QDate DateOf(const QDateEdit* e)
{
    const QDate d = e->date();
    return d == none() ? QDate() : d;
}

void SetDate(QDateEdit* e, const QDate& d)
{
    e->setDate(d.isValid() && d > none() ? d : none());
}

} // namespace personnel
