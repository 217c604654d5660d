/*
 * Builds small widgets that document windows share, and handles refused saves and the question
 * asked before leaving. A date field keeps its empty state inside the widget: MakeDateEdit makes
 * kEmptyDate the minimum, SetDate writes it for a missing date, and DateOf turns it back into an
 * invalid one. Refused reports a failed save and finds the field to focus by its object name, so
 * the name in the Outcome must match the one given to the widget.
 */
#include "window_parts.h"

#include "core/platform/platform.h"
#include "outcome.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace operations {

namespace {
const QDate kEmptyDate(1900, 1, 1);
}

Chooser MakeChooser(QWidget* parent, const QString& objectName, const QString& caption, const QString& hint)
{
    Chooser c;
    c.field = new QLineEdit(parent);
    c.field->setObjectName(objectName);
    c.field->setReadOnly(true);
    c.field->setAccessibleName(caption);
    c.button = new QPushButton(QStringLiteral("..."), parent);
    c.button->setObjectName(objectName + QStringLiteral("Choose"));
    c.button->setAccessibleName(QStringLiteral("Выбрать: ") + caption);
    // Without this a dialog could take the chooser button as its default, and Enter would open the
    // chooser.
    c.button->setAutoDefault(false);
    c.button->setFixedWidth(32);
    if (!hint.isEmpty()) c.button->setToolTip(platform::displayText(hint));
    return c;
}

QDateEdit* MakeDateEdit(QWidget* parent, const QString& objectName, bool allowEmpty)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(objectName);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    e->setMinimumDate(kEmptyDate);
    // The blank matters: Qt shows a special text at the minimum date only if it is not empty, and
    // DateOf uses the same test to recognise fields that may be empty.
    if (allowEmpty) e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(QDate::currentDate());
    return e;
}

void SetDate(QDateEdit* e, const QDate& d)
{
    // An invalid date or one before 1900 becomes 01.01.1900; in a field made without allowEmpty,
    // DateOf returns that as a real date.
    e->setDate(d.isValid() && d > kEmptyDate ? d : kEmptyDate);
}

QDate DateOf(const QDateEdit* e)
{
    const QDate d = e->date();
    return !e->specialValueText().isEmpty() && d == kEmptyDate ? QDate() : d;
}

QLineEdit* MakeShowField(QWidget* parent, const QString& objectName, bool rightAligned)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setReadOnly(true);
    if (rightAligned) e->setAlignment(Qt::AlignRight);
    return e;
}

QString CancelQuestion(bool somethingCommitted)
{
    if (!somethingCommitted) return QStringLiteral("Выйти без сохранения. Все изменения в карточке будут утеряны.");
    return QStringLiteral("Выйти без сохранения ?\rСохраненные записи движения товара и оплаты остаются в базе, "
                          "будут утеряны только несохраненные изменения в карточке.");
}

void FocusField(QWidget* window, const QString& objectName)
{
    if (objectName.isEmpty()) return;
    if (auto* w = window->findChild<QWidget*>(objectName)) w->setFocus();
}

QHBoxLayout* OkCancelRow(QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void LayOutDocument(QWidget* window, QLayout* fields, QLayout* buttons, QWidget* lines, QPushButton* ok,
                    QPushButton* cancel)
{
    auto* lay = new QVBoxLayout(window);
    lay->addLayout(fields);
    lay->addLayout(buttons);
    lay->addWidget(lines, 1);
    lay->addLayout(OkCancelRow(ok, cancel));
}

bool Refused(QWidget* window, const Outcome& r)
{
    if (r.ok) return false;
    if (!r.message.isEmpty()) platform::current().warning(r.message);
    FocusField(window, r.field);
    return true;
}

} // namespace operations
