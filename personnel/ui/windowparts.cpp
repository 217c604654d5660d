/*
 * Shared parts of the personnel windows: guarded clicks, the layout of a small list window and the
 * base of a one-row record window. A class derived from RecordDialog calls makeButtons() before
 * layOut(), because layOut() places the buttons that makeButtons() creates. Its ok() ends in
 * keep(), which marks the row as confirmed and closes the window, while reject() clears the mark;
 * the opener then reads confirmed().
 */
#include "windowparts.h"

#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace personnel {

void OnClick(QPushButton* b, QWidget* w, std::function<void()> handler)
{
    // With w as the context object, Qt drops the connection when w is destroyed, so the handler
    // cannot run on a dead window even if b outlives it.
    QObject::connect(b, &QPushButton::clicked, w, [handler = std::move(handler)] { ui::Guarded(handler); });
}

bool LeaveUnsaved(db::Session& s)
{
    if (!platform::current().question(
            QStringLiteral("Выйти без сохранения. Все изменения в карточке сотрудника будут утеряны.")))
        return false;
    // Reached only after the user agreed. With no transaction open there is nothing to roll back,
    // and the card may still close.
    if (s.inTransaction()) s.Rollback();
    return true;
}

EditListButtons MakeEditList(QDialog* w, grid::GridView* view, std::function<void()> add,
                             std::function<void()> edit, std::function<void()> remove)
{
    // Captures its own copy of edit. This must stay above the OnClick calls, which move edit away
    // and would leave an empty function to copy.
    QObject::connect(view, &QAbstractItemView::doubleClicked, w, [edit] { ui::Guarded([&] { edit(); }); });
    EditListButtons c;
    c.add = ui::MakeButton(w, QStringLiteral("add"), QStringLiteral("Добавить запись"), QStringLiteral("Добавить запись"));
    c.edit = ui::MakeButton(w, QStringLiteral("edit"), QStringLiteral("Редактировать запись"),
                            QStringLiteral("Редактировать запись"));
    c.remove = ui::MakeButton(w, QStringLiteral("delete"), QStringLiteral("Удалить запись"), QStringLiteral("Удалить запись"));
    c.exit = ui::MakeButton(w, QStringLiteral("exit"), QStringLiteral("Выход"));
    OnClick(c.add, w, std::move(add));
    OnClick(c.edit, w, std::move(edit));
    OnClick(c.remove, w, std::move(remove));
    QObject::connect(c.exit, &QPushButton::clicked, w, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {c.add, c.edit, c.remove}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(c.exit);
    auto* lay = new QVBoxLayout(w);
    lay->addWidget(view, 1);
    lay->addLayout(buttons);
    return c;
}

RecordDialog::RecordDialog(db::Session& s, QWidget* parent, const QString& objectName, const QString& title)
    : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
}

void RecordDialog::makeButtons()
{
    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    cancel_ = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    OnClick(ok_, this, [this] { ok(); });
    connect(cancel_, &QPushButton::clicked, this, &RecordDialog::reject);
}

void RecordDialog::layOut(QLayout* fields)
{
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(ok_);
    b->addWidget(cancel_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(fields);
    lay->addLayout(b);
}

void RecordDialog::keep()
{
    // Set before accept(), so that code reacting to the window's closing already sees confirmed()
    // as true.
    confirmed_ = true;
    QDialog::accept();
}

void RecordDialog::reject()
{
    confirmed_ = false;
    QDialog::reject();
}

} // namespace personnel
