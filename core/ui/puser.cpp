/*
 * Lists the users in a read-only grid and runs add, edit and delete on the selected one. The model
 * holds a copy of the rows; after a completed action the window reads the list again and finds its
 * place by user id, because row numbers can shift. The state of the edit and delete buttons
 * follows the selected row's level compared with the level of the current login. Install() ties
 * one lasting window to the main menu and commits each time it closes.
 */
#include "puser.h"

#include "controls.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/platform/platform.h"
#include "eduser.h"
#include "grid.h"
#include "tskfb.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace users {

// Swaps the whole list inside a model reset. The reset makes the view lose its current row, so
// load() selects one afterwards, and pointers obtained from row() before the call must not be used
// after it.
void UsersModel::setRows(QList<UserRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Ids are doubles, so both sides are rounded to whole numbers first: 12.0000001 finds the row with
// id 12. Gives the first match, or -1.
int UsersModel::find(double id) const
{
    for (int r = 0; r < rows_.size(); ++r)
        if (qRound64(rows_[r].id) == qRound64(id)) return r;
    return -1;
}

QVariant UsersModel::data(const QModelIndex& index, int role) const
{
    const UserRow* r = row(index.row());
    if (!r) return {};
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColLevel: return QString::number(r->level);
        case ColFio: return r->fio;
        case ColStart: return r->start.isValid() ? r->start.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString();
        case ColEnd: return r->end.isValid() ? r->end.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString();
        }
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == ColLevel ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::ForegroundRole:
        // users not seen since 2019 (or whose last session never ended) stand out
        return r->stale() ? QVariant(QColor(Qt::blue)) : QVariant();
    }
    return {};
}

QVariant UsersModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case ColLevel: return QStringLiteral("Уровень");
    case ColFio: return QStringLiteral("ФИО");
    case ColStart: return QStringLiteral("Подключение");
    case ColEnd: return QStringLiteral("Отключение");
    }
    return {};
}

} // namespace users

puser::puser(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("puser"));
    setWindowTitle(QStringLiteral("Пользователи"));
    setModal(true);
    model_ = new users::UsersModel(this);
    view_ = new grid::GridView(grid::Look{}, this);
    view_->setObjectName(QStringLiteral("usersGrid"));
    view_->setAccessibleName(QStringLiteral("Пользователи"));
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setColumnWidth(users::UsersModel::ColLevel, 70);
    view_->setColumnWidth(users::UsersModel::ColFio, 260);
    view_->setColumnWidth(users::UsersModel::ColStart, 150);
    editor_ = new eduser(s_, this);

    add_ = ui::MakeButton(this, QStringLiteral("addRow"), QStringLiteral("Добавить запись"));
    edit_ = ui::MakeButton(this, QStringLiteral("editRow"), QStringLiteral("Редактировать запись"));
    delete_ = ui::MakeButton(this, QStringLiteral("deleteRow"), QStringLiteral("Удалить запись"));
    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    connect(add_, &QPushButton::clicked, this, [this] { ui::Guarded([this] { add(); }); });
    connect(edit_, &QPushButton::clicked, this, [this] { ui::Guarded([this] { edit(); }); });
    connect(delete_, &QPushButton::clicked, this, [this] { ui::Guarded([this] { deleteRow(); }); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([this] { edit(); }); });
    // Has to follow setModel(), which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateButtons(); });
    // A reset clears the current row without currentChanged, so the buttons need this second
    // trigger.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { updateButtons(); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, delete_}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(ok_);
    auto* top = new QVBoxLayout(this);
    top->addWidget(view_, 1);
    top->addLayout(buttons);
    setTabOrder(view_, add_);
    setTabOrder(add_, edit_);
    setTabOrder(edit_, delete_);
    setTabOrder(delete_, ok_);
    resize(680, 420);
}

void puser::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as a restore after minimizing; the
    // list is not read again for those.
    if (e->spontaneous()) return;
    ui::Guarded([this] { load(currentId()); });
    view_->setFocus();
}

void puser::load(double positionId)
{
    model_->setRows(users::ListUsers(s_));
    const int row = model_->find(positionId);
    // A user who is no longer in the list gives row -1, and the first row is taken instead.
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(row >= 0 ? row : 0, users::UsersModel::ColFio));
    updateButtons();
}

// With no current index this falls back to row 0, so null means an empty list.
const users::UserRow* puser::currentRow() const
{
    const QModelIndex i = view_->currentIndex();
    return model_->row(i.isValid() ? i.row() : 0);
}

double puser::currentId() const
{
    const users::UserRow* r = currentRow();
    return r ? r->id : 0;
}

void puser::updateButtons()
{
    // the developer's own users stay as they are for everyone else
    const users::UserRow* r = currentRow();
    const bool editable = r && users::MayEdit(login::state().level, r->level);
    edit_->setEnabled(editable);
    delete_->setEnabled(editable);
}

// Creates the row first, so that the editor has an id to work on. Leaving the editor unsaved
// undoes the action and returns to the user selected before; a save closes the action, commits and
// selects the new user.
void puser::add()
{
    const double keep = currentId();
    // a user left without a valid login is not kept: its row goes with the action
    db::Action made(s_);
    const double id = users::AddUser(s_);
    editor_->setUser(id);
    editor_->exec();
    if (!editor_->saved()) {
        made.undo();
        load(keep);
        return;
    }
    made.done();
    s_.PCommit();
    load(id);
}

void puser::edit()
{
    const users::UserRow* r = currentRow();
    if (!r) return;
    // A double click gets here without passing the edit button, so its disabled state is not
    // enough to keep a protected user from being opened.
    if (!users::MayEdit(login::state().level, r->level)) {
        platform::current().warning(users::ProtectedText());
        return;
    }
    // Copied now because r points into the model's rows, which load() replaces.
    const double id = r->id;
    editor_->setUser(id);
    editor_->exec();
    if (editor_->saved()) s_.PCommit();
    load(id);
}

void puser::deleteRow()
{
    const users::UserRow* r = currentRow();
    if (!r) return;
    const double id = r->id;
    if (!users::MayEdit(login::state().level, r->level)) {
        platform::current().warning(users::ProtectedText());
        return;
    }
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    const QString refusal = users::DeleteUser(s_, id, login::state().level);
    // An empty text counts as success; any other is shown, and the method leaves without commit or
    // reload.
    if (!refusal.isEmpty()) {
        platform::current().warning(refusal);
        return;
    }
    s_.PCommit();
    // The deleted id cannot be found again, so 0 is passed; unless a row has that id, the first
    // row gets selected.
    load(0);
}

namespace users {

// The main window owns the window as its child, and the same object serves each opening. The
// lambda keeps references, so the session must outlive the menu action. Without a "mnuUsers"
// action the window is still returned, just not connected.
puser* Install(tskfb& main, db::Session& s)
{
    auto* w = new puser(s, &main);
    if (auto* a = main.findChild<QAction*>(QStringLiteral("mnuUsers"))) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, &main, [&main, &s, w] {
            w->exec();
            ui::Guarded([&] { s.PCommit(); });
            main.showPage(mainwin::PageSettings);
        });
    }
    return w;
}

} // namespace users
