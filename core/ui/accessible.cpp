#include "accessible.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace ui {

namespace {

// The role a marked control plays for the screen reader.
const char kRoleProperty[] = "tsk_accessibleRole";

QString WithoutMnemonic(QString text)
{
    // "&&" stands for a plain "&", a lone "&" marks the mnemonic
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('&')) text.remove(i, 1);
    return text;
}

// The text of the label bound to `w`, as Qt looks for it: a sibling label
// whose buddy it is.
QString BoundLabelText(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    if (!parent) return {};
    for (const QObject* o : parent->children())
        if (const auto* l = qobject_cast<const QLabel*>(o); l && l->buddy() == w) return l->text();
    return {};
}

// A checkable button that chooses: a page tab (selected while chosen) or a
// radio button (checked while chosen). Every way of pressing it is a click.
class ChoiceButton : public QAccessibleWidget {
public:
    ChoiceButton(QAbstractButton* b, QAccessible::Role role) : QAccessibleWidget(b, role) {}

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? WithoutMnemonic(button()->text()) : name;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (role() == QAccessible::PageTab) {
            s.selectable = true;
            s.selected = button()->isChecked();
        } else {
            s.checkable = true;
            s.checked = button()->isChecked();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled()) {
            names << pressAction();
            if (role() != QAccessible::PageTab) names << toggleAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() || action == toggleAction()) {
            if (widget()->isEnabled()) button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

// A drop-down list named by its caption. Otherwise as Qt's own: its popup
// list and (when editable) its line edit are its children, and its actions
// open and close the popup.
class CaptionedComboBox : public QAccessibleWidget {
public:
    explicit CaptionedComboBox(QComboBox* c) : QAccessibleWidget(c, QAccessible::ComboBox) {}

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            QString name = widget()->accessibleName();
            if (name.isEmpty()) name = WithoutMnemonic(BoundLabelText(widget()));
            // a list with no caption at all is known by what it shows
            return name.isEmpty() ? value() : name;
        }
        case QAccessible::Value: return value();
        default: return QAccessibleWidget::text(t);
        }
    }

    int childCount() const override { return combo()->isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0) return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable()) return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child) return -1;
        if (child->object() == combo()->view()) return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit()) return 1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (combo()->isEditable() && combo()->lineEdit()->rect().contains(combo()->lineEdit()->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    QString localizedActionDescription(const QString& action) const override
    {
        if (action == showMenuAction() || action == pressAction()) return QComboBox::tr("Open the combo box selection popup");
        return {};
    }

    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction()) return;
        if (combo()->view()->isVisible()) combo()->hidePopup();
        else combo()->showPopup();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QString value() const { return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText(); }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (role.isValid()) {
        const auto r = QAccessible::Role(role.toInt());
        if (auto* b = qobject_cast<QAbstractButton*>(object)) return new ChoiceButton(b, r);
        return new QAccessibleWidget(static_cast<QWidget*>(object), r);
    }
    // asked class by class from the most derived one: a list of our own kind
    // that has an interface of its own keeps it
    if (className == QLatin1String("QComboBox")) return new CaptionedComboBox(static_cast<QComboBox*>(object));
    return nullptr;
}

void Mark(QObject* o, QAccessible::Role role)
{
    InstallAccessibility();
    o->setProperty(kRoleProperty, int(role));
    // Qt makes a control's interface at its first event (setting a button's
    // text is one), and keeps it: the one made before the mark goes, so that
    // the next question gets ours.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(o))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void InstallAccessibility()
{
    // Qt asks the factories installed last first; Qt's own for its widgets
    // comes with the application object, so ours is installed after it.
    static bool installed = false;
    if (installed || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    installed = true;
    QAccessible::installFactory(&Factory);
}

void MarkPageTab(QAbstractButton* button)
{
    Mark(button, QAccessible::PageTab);
    // Qt tells of a change of the checked state, which a tab does not have
    QObject::connect(button, &QAbstractButton::toggled, button, [button] {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent e(button, changed);
        QAccessible::updateAccessibility(&e);
    });
}

void MarkPageTabList(QWidget* bar)
{
    Mark(bar, QAccessible::PageTabList);
}

void MarkChoiceButton(QAbstractButton* button)
{
    Mark(button, QAccessible::RadioButton);
}

} // namespace ui
