/*
 * Runs a modal window that lists groups beside their items, either to maintain the catalogue or to
 * hand one chosen item back to a caller. Showing it leads to prepare(), which resets filters,
 * sorts and selection and loads the groups before the items, because the item query depends on the
 * current group. Adding, copying, editing and deleting go through the catalogue functions and the
 * shared editor, commit on the session, then reload both lists at a chosen position. While
 * loading_ is set, a change of current group does not start a reload of its own. The outputs are
 * filled by okPressed() in Selection mode and stay readable after the window closes.
 */
#include "VyborT_G.h"

#include "core/db/session.h"
#include "core/login/login.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "models.h"
#include "tt_pod.h"
#include "window_parts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

using catalogue::Sort;

VyborT_G::VyborT_G(db::Session& s, tt_pod& editor, QWidget* parent) : ui::UnitDialog(s, parent), s_(s), editor_(editor)
{
    setObjectName(QStringLiteral("VyborT_G"));
    setWindowTitle(QStringLiteral("Справочник Товаров"));
    setModal(true);
    items_ = new catalogue::ItemsModel(s_, this);
    groups_ = new catalogue::GroupsModel(s_, this);

    // Enter in a filter reloads the items and asks for the one that was current, so the cursor
    // stays on it if it still matches. The lambda uses views that are built further down; that
    // works because it runs on user input, after the constructor has finished.
    auto filterField = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        catalogue::OnEnter(e, [this] { ui::Guarded([&] { loadItems(currentId()); }); });
        return e;
    };
    fName_ = filterField("filterName");
    fKod_ = filterField("filterKod");
    fProducer_ = filterField("filterProducer");
    fGroup_ = filterField("filterGroup");
    fSection_ = filterField("filterSection");
    QPushButton* apply = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"));
    connect(apply, &QPushButton::clicked, this, [this] { ui::Guarded([&] { loadItems(currentId()); }); });

    allGroups_ = new QCheckBox(QStringLiteral("Все группы"), this);
    allGroups_->setObjectName(QStringLiteral("allGroups"));
    // The reload is needed because ItemsQuery() drops the group condition when the box is on. The
    // handler touches groupsView_, so nothing may toggle the box before that view exists.
    connect(allGroups_, &QCheckBox::toggled, this, [this](bool on) {
        groupsView_->setVisible(!on);
        ui::Guarded([&] { loadItems(currentId()); });
    });
    sortName_ = ui::MakeButton(this, QStringLiteral("sortName"), QStringLiteral("наим."), QStringLiteral("Сортировка по наименованию"));
    sortPrice_ = ui::MakeButton(this, QStringLiteral("sortPrice"), QStringLiteral("цена"), QStringLiteral("Сортировка по цене"));
    connect(sortName_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { cycleNameSort(); }); });
    connect(sortPrice_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { cyclePriceSort(); }); });

    auto* filters = new QGridLayout;
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Наименование"), fName_), 0, 0);
    filters->addWidget(fName_, 0, 1);
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Код"), fKod_), 0, 2);
    filters->addWidget(fKod_, 0, 3);
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Производитель"), fProducer_), 0, 4);
    filters->addWidget(fProducer_, 0, 5);
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Группа"), fGroup_), 1, 0);
    filters->addWidget(fGroup_, 1, 1);
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Раздел"), fSection_), 1, 2);
    filters->addWidget(fSection_, 1, 3);
    filters->addWidget(apply, 1, 5, Qt::AlignLeft);
    filters->setColumnStretch(1, 2);
    filters->setColumnStretch(3, 1);
    filters->setColumnStretch(5, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(allGroups_);
    options->addSpacing(16);
    options->addWidget(new QLabel(QStringLiteral("Сортировка:"), this));
    options->addWidget(sortName_);
    options->addWidget(sortPrice_);
    options->addStretch(1);

    groupsView_ = catalogue::MakeGrid(this, QStringLiteral("groupsGrid"), QStringLiteral("Группы"), false);
    groupsView_->setModel(groups_);
    // The view gets this selection model from setModel(), so the connection has to come after it,
    // and giving the view another model would leave the connection on the old one. Position 0
    // sends the cursor to the first row, since the previous item belonged to another group.
    connect(groupsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!loading_ && !allGroups_->isChecked()) ui::Guarded([&] { loadItems(0); });
    });
    itemsView_ = catalogue::MakeGrid(this, QStringLiteral("itemsGrid"), QStringLiteral("Справочник Товаров"), true);
    itemsView_->setModel(items_);
    // The loop below indexes this array up to ColumnCount, so a new column in ItemsModel needs a
    // width here too, or the read runs past the end.
    const int widths[] = {300, 170, 60, 90, 60, 90, 50, 110};
    for (int c = 0; c < catalogue::ItemsModel::ColumnCount; ++c) itemsView_->setColumnWidth(c, widths[c]);
    catalogue::OnEnter(itemsView_, [this] { ui::Guarded([&] { okPressed(); }); });
    // In Browse mode a double click opens the editor, or does nothing for a read-only level. Enter
    // behaves differently: it calls okPressed() in both modes, so in Browse it closes the window.
    connect(itemsView_, &QAbstractItemView::doubleClicked, this, [this] {
        ui::Guarded([&] {
            if (mode_ == Selection)
                okPressed();
            else if (writable())
                edit();
        });
    });
    auto* split = new QSplitter(this);
    split->addWidget(groupsView_);
    split->addWidget(itemsView_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    split->setSizes({200, 900});
    split->setChildrenCollapsible(false);

    add_ = ui::MakeButton(this, QStringLiteral("addItem"), QStringLiteral("Добавить запись"));
    copy_ = ui::MakeButton(this, QStringLiteral("copyItem"), QStringLiteral("Копировать запись"));
    edit_ = ui::MakeButton(this, QStringLiteral("editItem"), QStringLiteral("Редактировать запись"));
    delete_ = ui::MakeButton(this, QStringLiteral("deleteItem"), QStringLiteral("Удалить запись"));
    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    cancel_ = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    connect(add_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { add(); }); });
    connect(copy_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { copy(); }); });
    connect(edit_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { edit(); }); });
    connect(delete_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { deleteItem(); }); });
    connect(ok_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { okPressed(); }); });
    connect(cancel_, &QPushButton::clicked, this, &VyborT_G::reject);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, copy_, edit_, delete_}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(filters);
    lay->addLayout(options);
    lay->addWidget(split, 1);
    lay->addLayout(buttons);
    resize(1180, 640);
}

bool VyborT_G::writable() const
{
    return !catalogue::ReadOnlyLevel();
}

void VyborT_G::setCancelVisible(bool visible)
{
    cancel_->setVisible(visible);
}

void VyborT_G::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Preparing again at that point would wipe the typed filters and move the cursor.
    if (e->spontaneous()) return;
    ui::Guarded([&] { prepare(); });
}

// Builds the starting state from kind_, mode_ and positionId_, so they must be set before the
// window is shown. positionId_ is not cleared here or on closing: a caller that shows the window
// again without setting it starts from the same item.
void VyborT_G::prepare()
{
    selected_ = false;
    {
        // Without the blocker a changed check mark would fire the toggled handler, which would
        // load items before this showing's groups are read. The handler's other job, hiding the
        // group list, is therefore done by hand below.
        const QSignalBlocker block(allGroups_);
        allGroups_->setChecked(login::ReadOrgDefaults(s_).openGroupsAll);
    }
    groupsView_->setVisible(!allGroups_->isChecked());
    for (QLineEdit* f : {fName_, fKod_, fProducer_, fGroup_, fSection_}) f->clear();
    nameSort_ = priceSort_ = Sort::Asc;
    showSort(sortName_, nameSort_);
    showSort(sortPrice_, priceSort_);
    setWindowTitle(kind_ == catalogue::Services ? QStringLiteral("Справочник услуг") : QStringLiteral("Справочник товаров"));
    itemsView_->setAccessibleName(windowTitle());

    QFont f = ok_->font();
    if (mode_ == Selection) {
        ok_->setText(QStringLiteral("Ok !"));
        f.setBold(true);
        ok_->setToolTip(QStringLiteral("Выбрать запись из справочника"));
        cancel_->setToolTip(QStringLiteral("Отменить выбор, закрыть окно"));
    } else {
        ok_->setText(QStringLiteral("Ok!"));
        f.setBold(false);
        ok_->setToolTip(QStringLiteral("Закрыть справочник"));
        cancel_->setToolTip(QString());
    }
    ok_->setFont(f);
    ok_->setAccessibleName(ok_->text());
    ok_->setAccessibleDescription(ok_->toolTip());
    cancel_->setAccessibleDescription(cancel_->toolTip());

    // Hiding the buttons is for display; add(), copy(), edit() and deleteItem() are public and
    // test writable() again themselves.
    const bool w = writable();
    for (QPushButton* b : {add_, copy_, edit_, delete_}) b->setVisible(w);

    // The wanted item's group must be current before the items load, otherwise the group condition
    // would filter that item out.
    loadGroups(positionId_ != 0 ? groupOf(positionId_) : 0);
    loadItems(positionId_);
    // an empty first group opens on the next one
    if (items_->rowCount() == 0 && !allGroups_->isChecked()) {
        // With row 0 current, next is 1; an invalid index has row -1, which makes next 0 and skips
        // the step. fetchMore() lets the model load further rows before the count is tested. The
        // step is taken once, so if the following group is empty too, the list stays empty.
        const int next = groupsView_->currentIndex().row() + 1;
        if (groups_->canFetchMore()) groups_->fetchMore();
        if (next > 0 && next < groups_->rowCount()) {
            loading_ = true;
            groupsView_->setCurrentIndex(groups_->index(next, 0));
            loading_ = false;
            loadItems(0);
        }
    }
    itemsView_->setFocus();
}

double VyborT_G::groupOf(double idtovar) const
{
    return db::Num(s_.scalar(QStringLiteral("select idgruppa from tovar where id = ?"), {idtovar}));
}

// QDialog::reject() ends in the virtual done(), so a cancel also passes through the override
// below.
void VyborT_G::reject()
{
    selected_ = false;
    QDialog::reject();
}

// Accepting and rejecting both arrive here, so a kind lasts for one showing and has to be set
// before each one.
void VyborT_G::done(int r)
{
    kind_ = 0;
    QDialog::done(r);
}

// Gives 0 when no row is current, which loadItems() takes as a request for the first row.
double VyborT_G::currentId() const
{
    const QModelIndex i = itemsView_->currentIndex();
    return i.isValid() && i.row() < items_->rowCount() ? items_->idAt(i.row()) : 0;
}

double VyborT_G::currentGroupId() const
{
    const QModelIndex i = groupsView_->currentIndex();
    return i.isValid() && i.row() < groups_->rowCount() ? groups_->idAt(i.row()) : 0;
}

// Makes positionGroup current, or the first group if it is not in the list. An empty list leaves
// no current group, and currentGroupId() then gives 0.
void VyborT_G::loadGroups(double positionGroup)
{
    loading_ = true;
    try {
        const warehouse::Query q = catalogue::GroupsQuery(kind_);
        groups_->run(q.sql, q.params);
        int row = groups_->findRow(QStringLiteral("id"), positionGroup);
        if (row < 0) row = 0;
        if (groups_->rowCount() > 0) groupsView_->setCurrentIndex(groups_->index(row, 0));
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
}

// Copies the state of the window into a ListFilter, runs the query and places the cursor. Position
// 0, or an item the filters leave out, ends on the first row.
void VyborT_G::loadItems(double positionItem)
{
    catalogue::ListFilter f;
    f.kind = kind_;
    f.name = fName_->text();
    f.kod = fKod_->text();
    f.producer = fProducer_->text();
    f.group = fGroup_->text();
    f.section = fSection_->text();
    f.allGroups = allGroups_->isChecked();
    // With no groups loaded the group condition is dropped, instead of looking for items of group
    // 0.
    f.hasGroup = groups_->rowCount() > 0;
    f.idgruppa = currentGroupId();
    f.nameSort = nameSort_;
    f.priceSort = priceSort_;
    const warehouse::Query q = catalogue::ItemsQuery(f);
    items_->run(q.sql, q.params);
    int row = positionItem != 0 ? items_->findRow(QStringLiteral("id"), positionItem) : 0;
    if (row < 0) row = 0;
    if (items_->rowCount() > 0) itemsView_->setCurrentIndex(items_->index(row, 0));
}

// The description is rebuilt from the tooltip, which stays unchanged, so repeated calls do not
// pile up endings.
void VyborT_G::showSort(QPushButton* b, Sort s)
{
    switch (s) {
    case Sort::Asc:
        b->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
        b->setAccessibleDescription(b->toolTip() + QStringLiteral(": по возрастанию"));
        break;
    case Sort::Desc:
        b->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
        b->setAccessibleDescription(b->toolTip() + QStringLiteral(": по убыванию"));
        break;
    case Sort::Off:
        b->setIcon(QIcon());
        b->setAccessibleDescription(b->toolTip() + QStringLiteral(": нет"));
        break;
    }
}

// Leaves the price sort as it is. The two combine, with the name leading, so price order shows
// across the whole list once the name sort is off.
void VyborT_G::cycleNameSort()
{
    nameSort_ = catalogue::NextSort(nameSort_);
    showSort(sortName_, nameSort_);
    loadItems(currentId());
}

void VyborT_G::cyclePriceSort()
{
    priceSort_ = catalogue::NextSort(priceSort_);
    showSort(sortPrice_, priceSort_);
    loadItems(currentId());
}

// Finishes what add() and copy() began: `id` is the row just inserted, `keep` the item to return
// to if the editor is cancelled. The row exists before the editor opens, because the editor is
// given an id to work on.
void VyborT_G::editNew(db::Action& made, double id, double keep)
{
    editor_.setItem(id);
    editor_.setKind(kind_);
    editor_.setRestricted(false);
    editor_.exec();
    const bool saved = editor_.saved();
    const int kind = kind_;
    // a cancelled editor leaves no half-made item behind
    if (saved)
        made.done();
    else
        made.undo();
    s_.PCommit();
    // The card is made after the item itself is committed, and has a commit of its own. A
    // cancelled item must not get one, since the card would refer to a row that was taken away.
    if (saved && kind == catalogue::Services) {
        catalogue::CreateServiceCard(s_, id);
        s_.PCommit();
    }
    // After a cancel the new id names nothing, so the cursor goes back to `keep`; if that is 0,
    // the current group is kept. For a saved item the group is read from the table, as saving can
    // change it.
    const double item = saved ? id : keep;
    loadGroups(item != 0 ? groupOf(item) : currentGroupId());
    loadItems(item);
}

void VyborT_G::add()
{
    if (!writable()) return;
    const double keep = currentId();
    if (!platform::current().question(QStringLiteral("Добавить новую запись в Справочник\r"))) {
        loadItems(keep);
        return;
    }
    // With all groups shown the group list is hidden, so the item gets group 0 rather than a group
    // the user cannot see.
    const double group = allGroups_->isChecked() ? 0 : currentGroupId();
    db::Action made(s_);
    const double id = catalogue::AddItem(s_, group, kind_);
    if (id != 0) editNew(made, id, keep);
}

void VyborT_G::copy()
{
    if (!writable() || items_->rowCount() == 0) return;
    const double source = currentId();
    if (!platform::current().question(QStringLiteral("Копировать запись ?"))) return;
    db::Action made(s_);
    const double id = catalogue::CopyItem(s_, source, kind_);
    // The source also serves as the item to return to, so cancelling a copy puts the cursor back
    // on the original.
    if (id != 0) editNew(made, id, source);
}

void VyborT_G::edit()
{
    if (!writable() || items_->rowCount() == 0) return;
    const double id = currentId();
    editor_.setItem(id);
    editor_.setKind(kind_);
    editor_.setRestricted(false);
    editor_.exec();
    s_.PCommit();
    // The editor may have moved the item to another group; reading the group again lets the list
    // follow it there.
    loadGroups(groupOf(id));
    loadItems(id);
}

void VyborT_G::deleteItem()
{
    if (!writable() || items_->rowCount() == 0) return;
    const int row = itemsView_->currentIndex().isValid() ? itemsView_->currentIndex().row() : 0;
    const double id = items_->idAt(row);
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    // Asked separately so that the reason can be shown; DeleteItem() repeats the check but returns
    // just a bool.
    const QString refusal = catalogue::CheckDeleteItem(s_, id);
    if (!refusal.isEmpty()) {
        platform::current().warning(refusal);
        return;
    }
    // The neighbour is chosen while the old rows are still loaded. Of rows 0 to 4, deleting row 2
    // moves to the item of row 3, deleting row 4 moves to that of row 3, and deleting a sole row
    // gives 0.
    const double next = row + 1 < items_->rowCount() ? items_->idAt(row + 1) : row > 0 ? items_->idAt(row - 1) : 0;
    const double group = currentGroupId();
    catalogue::DeleteItem(s_, id);
    s_.PCommit();
    loadGroups(group);
    loadItems(next);
}

// In Browse mode this just closes the window, leaving selected_ false as prepare() set it. In
// Selection mode an empty list keeps the window open, since there is nothing to return.
void VyborT_G::okPressed()
{
    if (mode_ == Browse) {
        accept();
        return;
    }
    if (items_->rowCount() == 0) return;
    const int row = itemsView_->currentIndex().isValid() ? itemsView_->currentIndex().row() : 0;
    selected_ = true;
    // The values are copied out of the model, so the caller gets them as they stood when the
    // choice was made.
    id_ = items_->idAt(row);
    name_ = db::Text(items_->field(row, QStringLiteral("name")));
    stnds_ = db::Num(items_->field(row, QStringLiteral("stnds")));
    edizm_ = db::Text(items_->field(row, QStringLiteral("edizm")));
    cenar_ = db::Num(items_->field(row, QStringLiteral("cenar")));
    accept();
}
