/*
 * Runs the shared life of a small modal dialog, leaving its fields and checks to the derived
 * class. Each showing clears the flag, lets prepare() fill the fields, then sizes, centres and
 * focuses the window. "Ok !" goes through commit(), every other way out through reject(), and both
 * end in hideEvent(), which calls closed().
 */
#include "entrydialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace common {

namespace {
QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    return b;
}
} // namespace

// The caption is copied once, so a label whose text changes later needs binding again.
void bindLabel(QLabel* label, QWidget* field)
{
    label->setBuddy(field);
    field->setAccessibleName(label->text());
}

EntryDialog::EntryDialog(const QString& objectName, const QString& caption, const QString& cancelCaption,
                         QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);

    // Created without a parent; addLayout() below hands it to the dialog's main layout, which then
    // owns it.
    body_ = new QVBoxLayout;
    ok_ = button(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    cancel_ = button(this, QStringLiteral("cancel"), cancelCaption);
    // Enter in a field presses "Ok !" (Enter on a focused button presses that
    // button); Escape is the cancel
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    cancel_->setAutoDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(body_);
    lay->addStretch(1);
    lay->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &EntryDialog::okPressed);
    connect(cancel_, &QPushButton::clicked, this, &EntryDialog::reject);
}

void EntryDialog::showEvent(QShowEvent* e)
{
    confirmed_ = false;
    prepare();
    // fit what this showing shows (the group's section list comes and goes)
    layout()->invalidate();
    layout()->activate();
    adjustSize();
    // Centring uses the window's own size, so it has to come after adjustSize().
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
    if (QWidget* f = firstField()) {
        f->setFocus(Qt::OtherFocusReason);
        if (auto* le = qobject_cast<QLineEdit*>(f)) le->selectAll();
    }
}

void EntryDialog::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    // A spontaneous hide comes from the window system, for example on minimising, and does not
    // mean the dialog was closed.
    if (!e->spontaneous()) closed();
}

void EntryDialog::okPressed()
{
    if (!commit()) return;
    // Set before accept(), because accept() hides the dialog and closed() runs inside that call;
    // an override may already read confirmed(). When commit() refuses, the flag stays false.
    confirmed_ = true;
    accept();
}

void EntryDialog::reject()
{
    confirmed_ = false;
    QDialog::reject();
}

} // namespace common
