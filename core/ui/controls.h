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
// Runs an event handler as one user action: whatever fails in it (a database
// error, a conflict with another workstation, any other exception) undoes
// what the action wrote and reaches the user as a message; the window stays usable.
void Guarded(const std::function<void()>& work);

} // namespace ui
