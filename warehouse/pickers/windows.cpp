/*
 * Implements three modal dialogs: the item picker with groups, items and balances, the
 * warehouse/person filter, and the person picker. In the item picker control runs downwards: the
 * group and filters feed ZaprosItems, which picks a current row and then calls ZaprosBalances for
 * it. Changing widgets from code would fire the same signals as the user does, so loading_ is
 * raised around such changes and the handlers that query test it. Each opening resets the item and
 * person pickers in showEvent; ok copies the current row into result fields before accept, and
 * reject clears selected_.
 */
#include "windows.h"

#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "directory.h"
#include "personnel/ui/VybKart.h"
#include "warehouse/barcode/Findtovar_Barcode.h"
#include "warehouse/ledger/ledger.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace pickers {

namespace {
// Covers both the main Return key and the keypad Enter, which Qt reports as different keys. The
// type is tested first because the cast to QKeyEvent is valid only for key events.
bool isEnter(QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Only the active directions get an arrow; Off leaves the bare word.
QString sortCaption(const QString& word, Sort s)
{
    switch (s) {
    case Sort::Asc: return word + QStringLiteral(" ▲");
    case Sort::Desc: return word + QStringLiteral(" ▼");
    case Sort::Off: return word;
    }
    return word;
}
} // namespace

// --- item picker with stock ------------------------------------------------------------

VyborOS_GroupTovar::VyborOS_GroupTovar(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("VyborOS_GroupTovar"));
    setWindowTitle(QStringLiteral("Выбор "));
    setModal(true);
    resize(1180, 720);
    groups_ = new GroupsModel(s_, this);
    items_ = new ItemsModel(s_, this);
    balances_ = new BalancesModel(s_, this);
    const grid::Look look{mainwin::colors::gridBackground(), true, true};

    // Typing alone does not query: Enter in any of the four fields applies them all together, and
    // the current item is asked for again so that the selection survives when it still matches.
    auto edit = [this](const char* key) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(key));
        connect(e, &QLineEdit::returnPressed, this, [this] { ui::Guarded([&] { ZaprosItems(currentItem()); }); });
        return e;
    };
    name_f_ = edit("name");
    group_f_ = edit("group");
    code_f_ = edit("code");
    producer_f_ = edit("producer");
    sklad_ = new QLineEdit(this);
    sklad_->setObjectName(QStringLiteral("sklad"));
    sklad_->setReadOnly(true);
    skladBtn_ = ui::MakeButton(this, QStringLiteral("chooseSklad"), QStringLiteral("Выбрать"));
    skladBtn_->setAccessibleName(QStringLiteral("Выбрать: Склад"));
    QPushButton* skladClear = ui::MakeButton(this, QStringLiteral("clearSklad"), QStringLiteral("Очистить выбор Склада"));
    nonZero_ = new QCheckBox(QStringLiteral("Остаток<>0"), this);
    nonZero_->setObjectName(QStringLiteral("nonZero"));
    QPushButton* apply = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"));
    QPushButton* barcodeBtn = ui::MakeButton(this, QStringLiteral("barcode"), QStringLiteral("Штрих-код"));
    allGroups_ = new QCheckBox(QStringLiteral("Все группы"), this);
    allGroups_->setObjectName(QStringLiteral("allGroups"));
    nameSortBtn_ = ui::MakeButton(this, QStringLiteral("sortName"), QStringLiteral("наим"));
    priceSortBtn_ = ui::MakeButton(this, QStringLiteral("sortPrice"), QStringLiteral("цена"));
    balNonZero_ = new QCheckBox(QStringLiteral("Остаток<>0"), this);
    balNonZero_->setObjectName(QStringLiteral("balancesNonZero"));
    balNonZero_->setAccessibleName(QStringLiteral("Остаток<>0 по складам"));
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));

    groupView_ = new grid::GridView(look, this);
    groupView_->setObjectName(QStringLiteral("groups"));
    groupView_->setAccessibleName(QStringLiteral("Группы"));
    groupView_->setModel(groups_);
    groupView_->horizontalHeader()->setStretchLastSection(true);
    itemView_ = new grid::GridView(look, this);
    itemView_->setObjectName(QStringLiteral("items"));
    itemView_->setAccessibleName(QStringLiteral("Товары"));
    itemView_->setModel(items_);
    // One width per column in enum order; a new column needs an entry here, since the loop reads
    // up to ColumnCount.
    const int widths[] = {300, 150, 60, 90, 60, 90, 80};
    for (int c = 0; c < ItemsModel::ColumnCount; ++c) itemView_->setColumnWidth(c, widths[c]);
    // Lets eventFilter below catch Enter in the item grid.
    itemView_->installEventFilter(this);
    balView_ = new grid::GridView(grid::Look{mainwin::colors::gridBackground(), false, true}, this);
    balView_->setObjectName(QStringLiteral("balances"));
    balView_->setAccessibleName(QStringLiteral("Остатки по складам"));
    balView_->setModel(balances_);
    const int bw[] = {200, 220, 90, 60, 80};
    for (int c = 0; c < BalancesModel::ColumnCount; ++c) balView_->setColumnWidth(c, bw[c]);

    connect(skladBtn_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { chooseSklad(); }); });
    connect(skladClear, &QPushButton::clicked, this, [this] { ui::Guarded([&] { clearSklad(); }); });
    // showEvent also changes this box; loading_ keeps that from starting a query of its own.
    connect(nonZero_, &QCheckBox::toggled, this, [this] {
        if (!loading_) ui::Guarded([&] { ZaprosItems(currentItem()); });
    });
    connect(apply, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ZaprosItems(currentItem()); }); });
    connect(barcodeBtn, &QPushButton::clicked, this, [this] { ui::Guarded([&] { searchBarcode(); }); });
    // The group list is greyed out even while loading, because that must follow the box in every
    // case; only the query is held back.
    connect(allGroups_, &QCheckBox::toggled, this, [this](bool on) {
        groupView_->setEnabled(!on);
        if (!loading_) ui::Guarded([&] { ZaprosItems(currentItem()); });
    });
    connect(nameSortBtn_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { toggleName(); }); });
    connect(priceSortBtn_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { togglePrice(); }); });
    connect(balNonZero_, &QCheckBox::toggled, this, [this] {
        if (!loading_) ui::Guarded([&] { ZaprosBalances(); });
    });
    // Must come after setModel, which gives the view a new selection model. A new group starts at
    // its first item, since the current one belongs to the old group. While all groups are shown
    // the row has no effect on the list.
    connect(groupView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!loading_ && !allGroups_->isChecked()) ui::Guarded([&] { ZaprosItems(); });
    });
    // Moving through the items refreshes the balances. During ZaprosItems this is silent, as that
    // method calls ZaprosBalances itself once the row is set.
    connect(itemView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!loading_) ui::Guarded([&] { ZaprosBalances(); });
    });
    connect(itemView_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { ok(); }); });
    connect(okB, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    // Goes through the overridden reject, as Esc does, so selected_ is cleared on both ways out.
    connect(cancel, &QPushButton::clicked, this, &VyborOS_GroupTovar::reject);

    auto* filters = new QGridLayout;
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Наименование"), name_f_), 0, 0);
    filters->addWidget(name_f_, 0, 1);
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Группа"), group_f_), 0, 2);
    filters->addWidget(group_f_, 0, 3);
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Код товара"), code_f_), 1, 0);
    filters->addWidget(code_f_, 1, 1);
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Производитель"), producer_f_), 1, 2);
    filters->addWidget(producer_f_, 1, 3);
    auto* skladRow = new QHBoxLayout;
    skladRow->addWidget(ui::BuddyLabel(this, QStringLiteral("Склад"), sklad_));
    skladRow->addWidget(sklad_, 1);
    skladRow->addWidget(skladBtn_);
    skladRow->addWidget(skladClear);
    skladRow->addWidget(nonZero_);
    skladRow->addWidget(apply);
    skladRow->addWidget(barcodeBtn);

    auto* left = new QWidget(this);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(allGroups_);
    lv->addWidget(groupView_, 1);
    auto* right = new QWidget(this);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    auto* sorts = new QHBoxLayout;
    sorts->addWidget(new QLabel(QStringLiteral("Сортировка:"), right));
    sorts->addWidget(nameSortBtn_);
    sorts->addWidget(priceSortBtn_);
    sorts->addStretch(1);
    rv->addLayout(sorts);
    rv->addWidget(itemView_, 3);
    rv->addWidget(balNonZero_);
    rv->addWidget(balView_, 1);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okB);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(filters);
    lay->addLayout(skladRow);
    lay->addWidget(split, 1);
    lay->addLayout(buttons);
}

// Stores the warehouse and shows its name but runs no query; callers reload the items afterwards.
// A negative id means all warehouses and empties the field. With an id but no name, the name is
// looked up in the database.
void VyborOS_GroupTovar::setSklad(double idsklad, const QString& name)
{
    idsklad_ = idsklad;
    if (idsklad < 0) sklad_->clear();
    else if (!name.isEmpty()) sklad_->setText(name);
    else ui::Guarded([&] { sklad_->setText(warehouse::FGetNameSklad(s_, idsklad)); });
}

void VyborOS_GroupTovar::showSorts()
{
    nameSortBtn_->setText(sortCaption(QStringLiteral("наим"), byName_));
    priceSortBtn_->setText(sortCaption(QStringLiteral("цена"), byPrice_));
}

// Prepares the window for each opening. A spontaneous show comes from the window system, for
// example on restoring a minimized window, and must not wipe what the user has set.
void VyborOS_GroupTovar::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        selected_ = false;
        // From here to the end of the queries the widgets are changed by code; without the flag
        // each check box and row change could run its own query.
        loading_ = true;
        for (QLineEdit* f : {name_f_, group_f_, code_f_, producer_f_}) f->clear();
        allGroups_->setChecked(false);
        // Set directly because setChecked emits toggled only when the state really changes.
        groupView_->setEnabled(true);
        nonZero_->setChecked(false);
        // The balances start with zero rows hidden, while the item list starts with zero stock
        // shown.
        balNonZero_->setChecked(true);
        byName_ = byPrice_ = Sort::Asc;
        showSorts();
        // The chooser may be registered after this window was built, so the button is checked anew
        // at each opening.
        skladBtn_->setEnabled(bool(smallDirectory()));
        // The warehouse is not reset like the other filters: it stays from the last use or from
        // the caller, and only its name is fetched again.
        setSklad(idsklad_);
        ui::Guarded([&] {
            // Groups go first, because the item query reads the current group row.
            ZaprosGroups();
            ZaprosItems();
            // an empty first group gives way to the next one, once
            if (items_->rowCount() == 0 && groups_->rowCount() > 1) {
                // With loading_ up the row change does not query, hence the explicit call after
                // it. The step is not repeated: if row 1 is empty as well, the list stays empty.
                groupView_->setCurrentIndex(groups_->index(1, 0));
                ZaprosItems();
            }
        });
        loading_ = false;
        // With the focus on the items, Enter picks the current one at once.
        itemView_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

bool VyborOS_GroupTovar::eventFilter(QObject* o, QEvent* e)
{
    if (o == itemView_ && isEnter(e)) {
        ui::Guarded([&] { ok(); });
        // Returning true ends the key here, so the grid and the dialog's default button do not act
        // on it again.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Gathers the state of all widgets into one value just before a query, so ZaprosItems always works
// with what is on screen, including text not yet confirmed by Enter.
ItemFilter VyborOS_GroupTovar::filter() const
{
    ItemFilter f;
    f.allGroups = allGroups_->isChecked();
    const QModelIndex g = groupView_->currentIndex();
    // The index is compared with the row count before idAt reads the row; without a usable row the
    // group id is 0.
    f.idgruppa = g.isValid() && g.row() < groups_->rowCount() ? groups_->idAt(g.row()) : 0;
    if (groups_->rowCount() == 0) f.allGroups = true; // nothing to restrict to
    f.name = name_f_->text();
    f.group = group_f_->text();
    f.code = code_f_->text();
    f.producer = producer_f_->text();
    f.idsklad = idsklad_;
    f.nonZero = nonZero_->isChecked();
    f.byName = byName_;
    f.byPrice = byPrice_;
    return f;
}

// Returns 0 for "no item". This cannot clash with a listed item, because the item query leaves out
// the row with id 0.
double VyborOS_GroupTovar::currentItem() const
{
    const QModelIndex i = itemView_->currentIndex();
    return i.isValid() && i.row() < items_->rowCount() ? items_->idAt(i.row()) : 0;
}

// Reloads the groups and makes the first one current. The pickers:: prefix is needed, since inside
// the class the plain name means this method.
void VyborOS_GroupTovar::ZaprosGroups()
{
    const Query q = pickers::ZaprosGroups();
    // The old value is put back instead of false, because showEvent calls this with the flag
    // already up and still needs it afterwards.
    const bool was = loading_;
    loading_ = true;
    groups_->run(q.sql, q.params);
    if (groups_->rowCount() > 0) groupView_->setCurrentIndex(groups_->index(0, 0));
    loading_ = was;
}

// Runs the item query with the current filters and tries to stay on positionId; 0 asks for the
// first row.
void VyborOS_GroupTovar::ZaprosItems(double positionId)
{
    const Query q = pickers::ZaprosItems(filter());
    const bool was = loading_;
    loading_ = true;
    items_->run(q.sql, q.params);
    int row = positionId != 0 ? items_->findRow(QStringLiteral("id"), positionId) : 0;
    // findRow gives a negative row when the item is not in the new list. If item 42 was current
    // and the filters drop it, the selection goes to row 0.
    if (row < 0) row = 0;
    if (items_->rowCount() > 0) itemView_->setCurrentIndex(items_->index(row, 0));
    loading_ = was;
    // Called directly because the row change above was silenced, and also needed for an empty
    // list, where the old balances must go.
    ZaprosBalances();
}

// Shows the balance rows of the current item under the same warehouse filter as the item list, but
// with its own zero-remainder box. Without an item the grid is emptied, so it never keeps rows of
// an earlier one.
void VyborOS_GroupTovar::ZaprosBalances()
{
    const double id = currentItem();
    if (items_->rowCount() == 0 || id == 0) {
        balances_->clear();
        return;
    }
    const Query q = pickers::ZaprosBalances(id, idsklad_, balNonZero_->isChecked());
    balances_->run(q.sql, q.params);
}

void VyborOS_GroupTovar::chooseSklad()
{
    if (!smallDirectory()) return;
    // The filter's -1 is turned into 0 for the starting position; a warehouse already chosen is
    // passed as it is.
    const std::optional<Choice> c = smallDirectory()(QStringLiteral("sklad"), idsklad_ < 0 ? 0 : idsklad_);
    // On cancel the old warehouse stays and nothing is queried.
    if (!c) return;
    setSklad(c->id, c->name.trimmed());
    ZaprosItems(currentItem());
}

void VyborOS_GroupTovar::clearSklad()
{
    setSklad(-1);
    ZaprosItems(currentItem());
}

// Opens the shared barcode window in choosing mode, then brings the found item into this list.
// Without a confirmed result or with a negative id the filters stay untouched.
void VyborOS_GroupTovar::searchBarcode()
{
    barcode::Findtovar_Barcode& w = barcode::barcodeSearch(s_);
    w.setMode(barcode::Findtovar_Barcode::Choose);
    w.exec();
    if (!w.confirmed() || w.id() < 0) return;
    const double found = w.id();
    // The item may belong to any group, so all groups are switched on and its code becomes the
    // filter. The flag joins both changes into the single query below, which also positions on the
    // found id.
    loading_ = true;
    allGroups_->setChecked(true);
    code_f_->setText(w.code());
    loading_ = false;
    ZaprosItems(found);
}

// The new state must be set before the query, which reads byName_ through filter. The current item
// is kept, though its place in the list may change.
void VyborOS_GroupTovar::toggleName()
{
    byName_ = NextSort(byName_);
    showSorts();
    ZaprosItems(currentItem());
}

void VyborOS_GroupTovar::togglePrice()
{
    byPrice_ = NextSort(byPrice_);
    showSorts();
    ZaprosItems(currentItem());
}

// Takes the current row as the result. Without a row nothing happens and the window stays open.
void VyborOS_GroupTovar::ok()
{
    if (items_->rowCount() == 0 || !itemView_->currentIndex().isValid()) return;
    const int row = itemView_->currentIndex().row();
    // Only a remainder of exactly 0 asks for confirmation; a negative one goes through without a
    // question. Answering no returns to the list with nothing stored.
    if (db::Num(items_->field(row, QStringLiteral("oi"))) == 0 &&
        !platform::current().question(QStringLiteral("Остаток равен 0\rВсе равно продолжить выбор ?")))
        return;
    // All result fields are copied before accept, so they are complete when exec returns to the
    // caller. cenar_ is the price without VAT.
    selected_ = true;
    id_ = items_->idAt(row);
    name_ = db::Text(items_->field(row, QStringLiteral("name")));
    stnds_ = db::Num(items_->field(row, QStringLiteral("stnds")));
    cenar_ = db::Num(items_->field(row, QStringLiteral("cenar")));
    edizm_ = db::Text(items_->field(row, QStringLiteral("edizm")));
    accept();
}

// selected_ is what tells a cancelled window from a confirmed one, as id_ and the other fields may
// still hold an earlier choice.
void VyborOS_GroupTovar::reject()
{
    selected_ = false;
    QDialog::reject();
}

// --- warehouse / person filter --------------------------------------------------------------

vyb_sklad_mol::vyb_sklad_mol(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("vyb_sklad_mol"));
    setWindowTitle(QStringLiteral("Отбор ОС по МОЛ. Склад"));
    setModal(true);
    sklad_ = new QLineEdit(this);
    sklad_->setObjectName(QStringLiteral("sklad"));
    sklad_->setReadOnly(true);
    sklad_->setMinimumWidth(280);
    mol_ = new QLineEdit(this);
    mol_->setObjectName(QStringLiteral("mol"));
    mol_->setReadOnly(true);
    skladBtn_ = ui::MakeButton(this, QStringLiteral("chooseSklad"), QStringLiteral("Выбрать"));
    skladBtn_->setAccessibleName(QStringLiteral("Выбрать: Склад [+]"));
    QPushButton* molBtn = ui::MakeButton(this, QStringLiteral("chooseMol"), QStringLiteral("Выбрать"));
    molBtn->setAccessibleName(QStringLiteral("Выбрать: МОЛ [+]"));
    QPushButton* skladClear = ui::MakeButton(this, QStringLiteral("clearSklad"), QStringLiteral("Очистить"));
    skladClear->setAccessibleName(QStringLiteral("Очистить: Склад [+]"));
    QPushButton* molClear = ui::MakeButton(this, QStringLiteral("clearMol"), QStringLiteral("Очистить"));
    molClear->setAccessibleName(QStringLiteral("Очистить: МОЛ [+]"));
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    okB->setDefault(true);
    connect(skladBtn_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { chooseSklad(); }); });
    connect(molBtn, &QPushButton::clicked, this, [this] { ui::Guarded([&] { chooseMol(); }); });
    // Each clear button resets its own half to -1 and passes the other half on unchanged.
    connect(skladClear, &QPushButton::clicked, this, [this] { setChoices(-1, idmol_); });
    connect(molClear, &QPushButton::clicked, this, [this] { setChoices(idsklad_, -1); });
    connect(okB, &QPushButton::clicked, this, &QDialog::accept);
    auto* g = new QGridLayout;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Склад [+]"), sklad_), 0, 0);
    g->addWidget(sklad_, 0, 1);
    g->addWidget(skladBtn_, 0, 2);
    g->addWidget(skladClear, 0, 3);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("МОЛ [+]"), mol_), 1, 0);
    g->addWidget(mol_, 1, 1);
    g->addWidget(molBtn, 1, 2);
    g->addWidget(molClear, 1, 3);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(okB);
    lay->addLayout(b);
}

// Stores both filters, -1 meaning no restriction. Names are looked up only while the window is
// visible; when it is hidden the lookup is left to showEvent, so setting the values then costs no
// query.
void vyb_sklad_mol::setChoices(double idsklad, double idmol)
{
    idsklad_ = idsklad;
    idmol_ = idmol;
    if (isVisible()) ui::Guarded([&] { showNames(); });
}

void vyb_sklad_mol::showNames()
{
    // Id 0 is looked up like any other; only negative ids give an empty field.
    sklad_->setText(idsklad_ < 0 ? QString() : warehouse::FGetNameSklad(s_, idsklad_));
    mol_->setText(idmol_ < 0 ? QString()
                             : db::Text(s_.scalar(QStringLiteral("select fio2 from kart where id = ?"), {idmol_})));
}

void vyb_sklad_mol::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        skladBtn_->setEnabled(bool(smallDirectory()));
        ui::Guarded([&] { showNames(); });
    }
    QDialog::showEvent(e);
}

void vyb_sklad_mol::chooseSklad()
{
    if (!smallDirectory()) return;
    // A cancelled choice gives nullopt and leaves both filters as they were.
    if (const std::optional<Choice> c = smallDirectory()(QStringLiteral("sklad"), idsklad_ < 0 ? 0 : idsklad_))
        setChoices(c->id, idmol_);
}

void vyb_sklad_mol::chooseMol()
{
    // PickEmployee writes the chosen id here; it is used only when the call returns true, and the
    // warehouse half stays the same.
    double id = 0;
    if (personnel::PickEmployee(s_, idmol_ < 0 ? 0 : idmol_, &id, nullptr)) setChoices(idsklad_, id);
}

// --- person picker ---------------------------------------------------------------------------

VyborMol::VyborMol(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("VyborMol"));
    setWindowTitle(QStringLiteral("Выбор Сотрудника"));
    setModal(true);
    resize(620, 500);
    model_ = new MolModel(s_, this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    view_ = new grid::GridView(grid::Look{}, this);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setAccessibleName(QStringLiteral("Сотрудники"));
    view_->setModel(model_);
    view_->setColumnWidth(0, 330);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->installEventFilter(this);
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    // Unlike the item picker, this list is queried again on every change of the text, without
    // waiting for Enter.
    connect(search_, &QLineEdit::textChanged, this, [this] { ui::Guarded([&] { Zapros(); }); });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ok(); });
    connect(okB, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancel, &QPushButton::clicked, this, &VyborMol::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(ui::BuddyLabel(this, QStringLiteral("Поиск по ФИО"), search_));
    top->addWidget(search_, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(okB);
    b->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(view_, 1);
    lay->addLayout(b);
}

// Each opening starts with an empty search, positioned on inputId_.
void VyborMol::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        selected_ = false;
        {
            // Clearing the field would otherwise emit textChanged and run a query without the
            // starting id just before the one below. The blocker ends with the braces, so typing
            // works normally afterwards.
            const QSignalBlocker b(search_);
            search_->clear();
        }
        ui::Guarded([&] { Zapros(inputId_); });
    }
    QDialog::showEvent(e);
    // The user can type a name right away; the grid keeps its current row meanwhile.
    search_->setFocus(Qt::OtherFocusReason);
}

bool VyborMol::eventFilter(QObject* o, QEvent* e)
{
    if (o == view_ && isEnter(e)) {
        ok();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Runs the search and makes the row of id current. An id that is not in the result falls back to
// row 0, and an empty result leaves no row to select.
void VyborMol::Zapros(double id)
{
    const Query q = ZaprosMol(search_->text());
    model_->run(q.sql, q.params);
    int row = model_->findRow(QStringLiteral("id"), id);
    if (row < 0) row = 0;
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(row, 0));
}

void VyborMol::ok()
{
    // With nothing found, the window stays open and no result is stored.
    if (model_->rowCount() == 0 || !view_->currentIndex().isValid()) return;
    const int row = view_->currentIndex().row();
    selected_ = true;
    id_ = model_->idAt(row);
    fio2_ = db::Text(model_->field(row, QStringLiteral("fio2")));
    accept();
}

// Marks the choice as cancelled; id_ and fio2_ are left as they were, so callers must go by
// selected_.
void VyborMol::reject()
{
    selected_ = false;
    QDialog::reject();
}

} // namespace pickers
