#pragma once
// Small pieces every window builds its controls with, so that each button
// carries its caption for screen readers and each field its label.

#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace ui {

// A push button with its caption as accessible name and an optional hint.
QPushButton* MakeButton(QWidget* parent, const QString& objectName, const QString& caption, const QString& hint = {});
// A label bound to its field; the field gets the caption as accessible name.
QLabel* BuddyLabel(QWidget* parent, const QString& caption, QWidget* field);
// A new caption for a bound label: its field's accessible name follows, so
// that the screen reader says what the window shows.
void SetLabelText(QLabel* label, const QString& caption);
// Runs an event handler as one user action: whatever fails in it (a database
// error, a conflict with another workstation, any other exception) undoes
// what the action wrote and reaches the user as a message; the window stays usable.
void Guarded(const std::function<void()>& work);

} // namespace ui
