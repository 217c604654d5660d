#pragma once
// A date field that may stay empty: its lowest date stands for "no date" and
// shows blank, so a card can hold an unset date and store it as NULL.

#include <QDate>
#include <QString>

class QDateEdit;
class QWidget;

namespace personnel {

QDateEdit* MakeDateField(QWidget* parent, const QString& objectName);
// The date shown; invalid when the field is empty.
QDate FieldDate(const QDateEdit* e);
// An invalid date empties the field.
void SetFieldDate(QDateEdit* e, const QDate& d);

} // namespace personnel
