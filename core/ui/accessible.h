#pragma once
// What a screen reader is told about controls whose Qt defaults say the wrong
// thing: buttons that choose one of several (the main window's page tabs, the
// journal's operation types) and drop-down lists, which Qt names on Linux by
// their current value instead of their caption.

class QAbstractButton;
class QWidget;

namespace ui {

// A checkable button that stands for a page: a page tab to the screen reader,
// selected while its page is shown; its press action does what a click does.
void MarkPageTab(QAbstractButton* button);
// The widget that holds the page tabs: their list.
void MarkPageTabList(QWidget* bar);
// A checkable button that chooses one of several: a radio button to the
// screen reader, whose press and toggle actions do what a click does (Qt's
// toggle would only flip the button's look).
void MarkChoiceButton(QAbstractButton* button);

// Puts our interfaces in front of Qt's own: for the marked controls above and
// for every drop-down list, which is named by its caption (its accessible
// name, else its bound label) and keeps its value as the value. Qt makes a
// control's interface at the control's first event and keeps it, so this
// comes first: the main window calls it before it builds anything, and so do
// the helpers that build controls.
void InstallAccessibility();

} // namespace ui
