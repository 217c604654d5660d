/*
 * Builds buttons and labels whose visible caption also serves as the control's accessible name.
 */
#include "controls.h"

#include "../platform/platform.h"
#include "accessible.h"

#include <QLabel>
#include <QPushButton>

namespace ui {

QPushButton* MakeButton(QWidget* parent, const QString& objectName, const QString& caption, const QString& hint)
{
    InstallAccessibility();
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAccessibleName(caption.trimmed());
    if (!hint.isEmpty()) {
        b->setToolTip(platform::displayText(hint));
        b->setAccessibleDescription(platform::displayText(hint));
    }
    // A QPushButton inside a dialog is auto-default unless told otherwise, and would then take
    // Enter while focused, ahead of the window's own default button.
    b->setAutoDefault(false);
    return b;
}

QLabel* BuddyLabel(QWidget* parent, const QString& caption, QWidget* field)
{
    InstallAccessibility();
    auto* l = new QLabel(caption, parent);
    l->setBuddy(field);
    field->setAccessibleName(caption.trimmed());
    return l;
}

void SetLabelText(QLabel* label, const QString& caption)
{
    label->setText(caption);
    // A label with no buddy just changes its text.
    if (QWidget* field = label->buddy()) field->setAccessibleName(caption.trimmed());
}

} // namespace ui
