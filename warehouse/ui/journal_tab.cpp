/*
 * Builds the operations journal page and keeps its list, total and buttons in step with the chosen
 * operation type and the filters. A type button leads through selectType, which resets filters,
 * adapts the controls and columns, and ends in ZaprosOper; that method turns the widgets into a
 * query, loads the model, shows the sum and restores the selection. Adding, editing and deleting
 * finish with the same reload, passing the id of the row to stand on. The windows for single
 * operations are reached through callbacks such as openOperation, which have to be set before
 * adding or editing can do anything.
 */
#include "journal_tab.h"

#include "core/common/money.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/platform/platform.h"
#include "core/ui/accessible.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/ledger/ledger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace warehouse {

namespace {
// The type buttons in their order, with the selector position each selects.
struct TypeButton {
    // The object name, read as Latin-1, so it has to stay plain ASCII; the caption below is read
    // as UTF-8.
    const char* name;
    const char* caption;
    // Passed to TypeOfPosition and stored as the filter's typePosition; it is not the button's
    // place in the row. The second button, "Продажи", has position 3.
    int position;
};
// The constructor appends one button per entry in this order, and selectType pairs
// typeButtons_.at(i) with kTypeButtons[i]. Reordering the entries moves the buttons; the positions
// must travel with their captions.
const TypeButton kTypeButtons[] = {{"typeReceipt", "Поступление товара", 0},
                                   {"typeSale", "Продажи", 3},
                                   {"typeWriteOff", "Списание товара", 1},
                                   {"typeTransfer", "Перемещение товара", 2},
                                   {"typeReturn", "Возврат от Покупателя", 4}};
} // namespace

// Creates the widgets and connections without running a query. The first load comes from
// showEvent, when the session is open.
JournalTab::JournalTab(db::Session& s, QWidget* parent) : QWidget(parent), s_(s)
{
    setObjectName(QStringLiteral("journalTab"));
    model_ = new JournalModel(s_, this);

    auto* types = new QHBoxLayout;
    for (const TypeButton& t : kTypeButtons) {
        QPushButton* b = ui::MakeButton(this, QString::fromLatin1(t.name), QString::fromUtf8(t.caption));
        b->setCheckable(true);
        // one type is chosen at a time: a press by the screen reader switches
        // the journal as a click does
        ui::MarkChoiceButton(b);
        // Copied into the lambda by value, so every button keeps its own position after the loop
        // has ended.
        const int pos = t.position;
        connect(b, &QPushButton::clicked, this, [this, pos] { ui::Guarded([&] { selectType(pos); }); });
        typeButtons_ << b;
        types->addWidget(b);
    }
    types->addSpacing(12);
    // payments and revaluation come with their windows
    QPushButton* pay = ui::MakeButton(this, QStringLiteral("payments"), QStringLiteral("Оплата"));
    // Starts disabled, and nothing here enables it; revaluationButton() hands it out to whoever
    // wires it.
    QPushButton* reval = ui::MakeButton(this, QStringLiteral("revaluation"), QStringLiteral("Переоценка"));
    pay->setEnabled(false);
    reval->setEnabled(false);
    types->addWidget(pay);
    types->addWidget(reval);
    types->addStretch(1);

    auto* actions = new QHBoxLayout;
    add_ = ui::MakeButton(this, QStringLiteral("addOperation"), QStringLiteral("Добавить операцию"));
    edit_ = ui::MakeButton(this, QStringLiteral("editOperation"), QStringLiteral("Редактировать операцию"));
    delete_ = ui::MakeButton(this, QStringLiteral("deleteOperation"), QStringLiteral("Удалить операцию"));
    QPushButton* apply = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"));
    QPushButton* filterBtn = ui::MakeButton(this, QStringLiteral("goodsFilter"), QStringLiteral("Фильтр"));
    QPushButton* excel = ui::MakeButton(this, QStringLiteral("excel"), QStringLiteral("Excel"));
    filterBtn->setEnabled(false); // the goods filter dialog comes with the catalogue
    excel->setEnabled(false);     // the journal export comes with the stock reports
    for (QPushButton* b : {add_, edit_, delete_, apply, filterBtn, excel}) actions->addWidget(b);
    actions->addStretch(1);
    connect(add_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { addOperation(); }); });
    connect(edit_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { editOperation(); }); });
    connect(delete_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { deleteOperation(); }); });
    // currentId() is read before the reload, so the selection stays on the same operation as long
    // as the filters still return it.
    connect(apply, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ZaprosOper(currentId()); }); });

    // filters
    auto* filters = new QVBoxLayout;
    idEdit_ = new QLineEdit(this);
    idEdit_->setObjectName(QStringLiteral("idFilter"));
    idEdit_->setMaximumWidth(110);
    // Lets eventFilter see Enter in this field and run the query from there.
    idEdit_->installEventFilter(this);
    QPushButton* idReset = ui::MakeButton(this, QStringLiteral("resetId"), QStringLiteral("X"),
                                  QStringLiteral("Сбросить фильтр по ID операции"));
    idReset->setAccessibleName(QStringLiteral("Сбросить фильтр по ID операции"));
    connect(idReset, &QPushButton::clicked, this, [this] {
        idEdit_->clear();
        ui::Guarded([&] { ZaprosOper(); });
    });
    sklad_ = new QComboBox(this);
    sklad_->setObjectName(QStringLiteral("skladFilter"));
    sklad_->setMinimumWidth(180);
    QPushButton* skladReset =
        ui::MakeButton(this, QStringLiteral("resetSklad"), QStringLiteral("X"), QStringLiteral("Сбросить фильтр по складу"));
    skladReset->setAccessibleName(QStringLiteral("Сбросить фильтр по складу"));
    // Goes back to the empty entry without running a query, unlike the ID reset above; the list
    // follows at the next reload, for instance through "Применить".
    connect(skladReset, &QPushButton::clicked, this, [this] { sklad_->setCurrentIndex(0); });

    dateOn_ = new QCheckBox(QStringLiteral("Фильтр по дате операции"), this);
    dateOn_->setObjectName(QStringLiteral("dateOn"));
    dateFrom_ = new QDateEdit(this);
    dateTo_ = new QDateEdit(this);
    for (QDateEdit* d : {dateFrom_, dateTo_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    dateFrom_->setObjectName(QStringLiteral("dateFrom"));
    dateTo_->setObjectName(QStringLiteral("dateTo"));
    dateFrom_->setAccessibleName(QStringLiteral("Фильтр по дате операции: с"));
    dateTo_->setAccessibleName(QStringLiteral("Фильтр по дате операции: по"));
    // Counts 31 days, not a calendar month: on 31 March the range starts on the last day of
    // February. The dates are set here once; resetOnShow leaves them and their check box as the
    // user last had them.
    dateFrom_->setDate(QDate::currentDate().addDays(-31));
    dateTo_->setDate(QDate::currentDate());

    sumOn_ = new QCheckBox(QStringLiteral("Фильтр по сумме операции"), this);
    sumOn_->setObjectName(QStringLiteral("sumOn"));
    sumFrom_ = new QLineEdit(this);
    sumTo_ = new QLineEdit(this);
    sumFrom_->setObjectName(QStringLiteral("sumFrom"));
    sumTo_->setObjectName(QStringLiteral("sumTo"));
    sumFrom_->setAccessibleName(QStringLiteral("Фильтр по сумме операции: от"));
    sumTo_->setAccessibleName(QStringLiteral("Фильтр по сумме операции: до"));
    sumFrom_->setMaximumWidth(110);
    sumTo_->setMaximumWidth(110);

    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("noteFilter"));
    paid_ = new QComboBox(this);
    paid_->setObjectName(QStringLiteral("paidFilter"));
    // The order matters, because filter() passes the index on as it is: 0 all, 1 paid, 2 unpaid.
    paid_->addItems({QStringLiteral("Все"), QStringLiteral("Оплачено"), QStringLiteral("Не оплачено")});
    paid_->setAccessibleName(QStringLiteral("Оплата"));
    received_ = new QComboBox(this);
    received_->setObjectName(QStringLiteral("receivedFilter"));
    // Also passed on by index, but here the negative state comes first: 1 is not received, 2 is
    // received.
    received_->addItems(
        {QStringLiteral("Все статусы оприх."), QStringLiteral("Не оприходовано"), QStringLiteral("Оприходовано")});
    received_->setAccessibleName(QStringLiteral("Статус оприходования"));

    for (QPushButton* x : {idReset, skladReset}) x->setFixedWidth(28);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(ui::BuddyLabel(this, QStringLiteral("ID"), idEdit_));
    row1->addWidget(idEdit_);
    row1->addWidget(idReset);
    row1->addSpacing(12);
    row1->addWidget(ui::BuddyLabel(this, QStringLiteral("Склад"), sklad_));
    row1->addWidget(sklad_);
    row1->addWidget(skladReset);
    row1->addSpacing(12);
    row1->addWidget(paid_);
    row1->addWidget(received_);
    row1->addSpacing(12);
    row1->addWidget(ui::BuddyLabel(this, QStringLiteral("Фильтр по полю Примечание"), note_));
    row1->addWidget(note_, 1);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(dateOn_);
    row2->addWidget(dateFrom_);
    row2->addWidget(dateTo_);
    row2->addSpacing(24);
    row2->addWidget(sumOn_);
    row2->addWidget(sumFrom_);
    row2->addWidget(sumTo_);
    row2->addStretch(1);
    filters->addLayout(row1);
    filters->addLayout(row2);

    view_ = new grid::GridView({mainwin::colors::gridBackground(), true, true}, this);
    view_->setObjectName(QStringLiteral("journalGrid"));
    view_->setAccessibleName(QStringLiteral("Журнал операций"));
    // The view works on this proxy, so column numbers in the view can differ from those of
    // JournalModel. Rows are taken over unchanged by currentId, editOperation and deleteOperation,
    // which use the view's row directly in the model; the proxy therefore must not sort or filter
    // rows.
    shown_ = new grid::ShownColumns(this);
    shown_->setSourceModel(model_);
    view_->setModel(shown_);
    view_->installEventFilter(this);
    // The last visible column fills the remaining space, so the width applyWidths gives it does
    // not hold.
    view_->horizontalHeader()->setStretchLastSection(true);
    applyWidths();
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { editOperation(); }); });

    total_ = new QLineEdit(this);
    total_->setObjectName(QStringLiteral("total"));
    total_->setReadOnly(true);
    total_->setAlignment(Qt::AlignRight);
    total_->setMaximumWidth(180);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ui::BuddyLabel(this, QStringLiteral("Итого сумма"), total_));
    bottom->addWidget(total_);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addLayout(types);
    lay->addLayout(actions);
    lay->addLayout(filters);
    lay->addWidget(view_, 1);
    lay->addLayout(bottom);
}

void JournalTab::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; skipping them keeps the user's filters and position.
    if (!e->spontaneous() && s_.isOpen()) ui::Guarded([&] { resetOnShow(); });
}

// Handles Enter from the main keyboard and the numeric keypad. Returning true stops the key there,
// so neither the field nor the grid processes it a second time; other keys take the normal path.
bool JournalTab::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == idEdit_) {
                ui::Guarded([&] { ZaprosOper(); });
                return true;
            }
            if (o == view_) {
                ui::Guarded([&] { editOperation(); });
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

// Puts the filters back to their starting state, except for the dates. selectType has to come
// last: it clears the ID and runs the query, which reads the widgets reset before it.
void JournalTab::resetOnShow()
{
    note_->clear();
    sumOn_->setChecked(false);
    sumFrom_->clear();
    sumTo_->clear();
    paid_->setCurrentIndex(0);
    fillWarehouses();
    sklad_->setCurrentIndex(0);
    selectType(0);
}

// Reloads the warehouse list and restores the choice by name, not by id. A warehouse that was
// renamed or removed is no longer found, and the choice falls back to the empty entry. resetOnShow
// then selects the empty entry in any case.
void JournalTab::fillWarehouses()
{
    const QString keep = sklad_->currentText();
    sklad_->clear();
    sklad_->addItem(QString(), -1.0);
    for (const NamedId& w : Warehouses(s_)) sklad_->addItem(w.name, w.id);
    s_.PCommit();
    // findText gives -1 when there is no match and 0 for the empty entry; both end at index 0.
    const int i = sklad_->findText(keep);
    sklad_->setCurrentIndex(i > 0 ? i : 0);
}

// Resets the ID field and the goods filter, and does not touch the note, sum, date, warehouse or
// status widgets.
void JournalTab::clearFilters()
{
    idEdit_->clear();
    SbrosFilter();
}

// Switches the journal to another type. The filters are cleared first, then the goods filter's
// visible parts and kind are set for the new type, so the clearing cannot undo them. The query
// runs at the end, once the controls and columns match.
void JournalTab::selectType(int position)
{
    typePosition_ = position;
    // Sets the checked state of all buttons anew. Clicking a checkable button that is already down
    // would release it; this presses it again.
    for (int i = 0; i < typeButtons_.size(); ++i)
        typeButtons_.at(i)->setChecked(kTypeButtons[i].position == position);
    clearFilters();
    const int ttype = TypeOfPosition(position).ttype;
    GoodsFilter& gf = goodsFilter();
    gf.visible.ownership = false;
    gf.visible.dates = false;
    gf.visible.counterparty = ttype != WriteOff && ttype != Transfer;
    gf.kind = ttype == Sale ? 9 : 0;
    received_->setVisible(ttype == Receipt);
    // A hidden selector goes back to "all", so a choice made for receipts does not reappear when
    // the user returns to them.
    if (ttype != Receipt) received_->setCurrentIndex(0);
    paid_->setVisible(ttype == Receipt || ttype == Sale);
    if (ttype != Receipt && ttype != Sale) paid_->setCurrentIndex(0);
    // Evaluated at this moment: a callback assigned later enables the button at the next
    // selectType.
    edit_->setEnabled(bool(openOperation));
    // a return is created from a picked sale line; the picker comes with the sale window
    add_->setEnabled(!readOnly_);
    updateColumns();
    ZaprosOper();
}

// Needs typePosition_ to be set already. The widths are applied again at the end because hiding or
// showing the counterparty column shifts the view's numbers for the columns after it.
void JournalTab::updateColumns()
{
    model_->setTypePosition(typePosition_);
    const int ttype = TypeOfPosition(typePosition_).ttype;
    // write-offs and transfers have no counterparty: the column goes, for the screen reader too
    shown_->setShown(JournalModel::ColPost, ttype != WriteOff && ttype != Transfer);
    // Makes the view read the headers again for the new type; the last section is inclusive, hence
    // ColumnCount - 1.
    model_->headerDataChanged(Qt::Horizontal, 0, JournalModel::ColumnCount - 1);
    applyWidths();
}

void JournalTab::applyWidths()
{
    // Indexed by model column, hidden ones included. shownColumn translates to the view's number,
    // and a negative result means the column is hidden and is skipped.
    static const int widths[JournalModel::ColumnCount] = {78, 140, 100, 190, 140, 250, 180, 70};
    for (int c = 0; c < JournalModel::ColumnCount; ++c)
        if (const int at = shown_->shownColumn(c); at >= 0) view_->setColumnWidth(at, widths[c]);
}

// Takes a model row and maps it to the view; a row outside the loaded ones is ignored.
void JournalTab::selectRow(int row)
{
    if (row >= 0 && row < model_->rowCount()) view_->setCurrentIndex(shown_->mapFromSource(model_->index(row, 0)));
}

// Takes a snapshot of the widgets. An empty or unreadable number becomes 0, and no warehouse
// becomes -1. The payment and receipt states count only for types that have them, so a hidden
// selector cannot narrow the list.
JournalFilter JournalTab::filter() const
{
    JournalFilter f;
    f.typePosition = typePosition_;
    f.id = common::ParseNumber(idEdit_->text()).value_or(0);
    f.note = note_->text();
    const int ttype = TypeOfPosition(typePosition_).ttype;
    f.paid = ttype == Receipt || ttype == Sale ? paid_->currentIndex() : 0;
    f.received = ttype == Receipt ? received_->currentIndex() : 0;
    f.dateOn = dateOn_->isChecked();
    f.dateFrom = dateFrom_->date();
    f.dateTo = dateTo_->date();
    f.sumOn = sumOn_->isChecked();
    f.sumFrom = common::ParseNumber(sumFrom_->text()).value_or(0);
    f.sumTo = common::ParseNumber(sumTo_->text()).value_or(0);
    f.idsklad = sklad_->currentIndex() > 0 ? sklad_->currentData().toDouble() : -1;
    return f;
}

// Reloads the list and its total, then selects the row of `id`. With id 0, or when the operation
// is not among the results, the first row is selected; an empty list selects nothing.
void JournalTab::ZaprosOper(double id)
{
    const JournalFilter jf = filter();
    // The qualification is needed: inside the class the plain name finds this method and hides the
    // free function that builds the query.
    const Query q = warehouse::ZaprosOper(jf, goodsFilter());
    model_->run(q.sql, q.params);
    if (queryRan) queryRan(q.sql, q.params);
    double total = 0;
    // Depending on the goods filter, the journal query brings the total along in its first row, or
    // a second query with the same filters computes it. Both cases use the one snapshot `jf`, so
    // list and sum agree on the filters.
    if (JournalCarriesTotal(goodsFilter())) {
        total = db::Num(model_->field(0, QStringLiteral("itogo"))); // no rows: 0
    } else {
        const Query t = ZaprosOperTotal(jf, goodsFilter());
        total = db::Num(s_.scalar(t.sql, t.params));
    }
    total_->setText(common::FormatMoney(total));
    int row = id != 0 ? model_->findRow(QStringLiteral("idoper"), id) : 0;
    if (row < 0) row = 0;
    if (model_->rowCount() > 0) selectRow(row);
}

// Found by the object name given in the constructor; renaming it there makes this return null. The
// two getters below work the same way.
QPushButton* JournalTab::excelButton() const
{
    return findChild<QPushButton*>(QStringLiteral("excel"));
}

QPushButton* JournalTab::filterButton() const
{
    return findChild<QPushButton*>(QStringLiteral("goodsFilter"));
}

QPushButton* JournalTab::revaluationButton() const
{
    return findChild<QPushButton*>(QStringLiteral("revaluation"));
}

// Gives 0 when no row is current, which ZaprosOper takes as "go to the first row".
double JournalTab::currentId() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? model_->idAt(i.row()) : 0;
}

QString JournalTab::totalText() const
{
    return total_->text();
}

// Creates an operation of the current type after the checks and the user's consent, then reloads
// the list on it. Read-only mode and login levels 4 and 5 end it silently; a set goods filter or a
// type without a handler gives a warning.
void JournalTab::addOperation()
{
    if (readOnly_ || login::state().level == 4 || login::state().level == 5) return;
    if (goodsFilter().isSet()) {
        platform::current().warning(QStringLiteral("Установлен фильтр, добавление невозможно"));
        return;
    }
    const TypeSel t = TypeOfPosition(typePosition_);
    if (!openOperation || !handles || !handles(t.ttype, t.ttype2)) {
        platform::current().warning(QStringLiteral("Операции \"") + TypeSelectorCaption(typePosition_)
                                    + QStringLiteral("\" в этой версии не создаются"));
        return;
    }
    if (!platform::current().question(QStringLiteral("Создать новую операцию\r") + TypeSelectorCaption(typePosition_)))
        return;
    // The sign of the result decides. Negative: the callback did not take the job, so the
    // operation is created and opened here. 0: nothing was made and the list stays as it is.
    // Positive, say 57: the operation exists, is not opened again, and the list moves to 57.
    double id = makeOperation ? makeOperation(t.ttype, t.ttype2) : -1;
    if (id < 0) {
        id = CreateOperation(s_, typePosition_, receiptPayKind ? receiptPayKind() : 0, salePayKind ? salePayKind() : 0);
        openOperation(id, t.ttype, t.ttype2);
    }
    if (id == 0) return;
    // A leftover ID or goods filter would keep the new operation out of the list, so both go
    // before the reload.
    clearFilters();
    ZaprosOper(id);
}

void JournalTab::editOperation()
{
    if (model_->rowCount() == 0 || !openOperation) return;
    const int row = view_->currentIndex().row();
    const double id = model_->idAt(row);
    // The type comes from the row itself, not from the pressed button. After the window returns,
    // the reload picks up its changes and goes back to the same id.
    openOperation(id, int(db::Num(model_->field(row, QStringLiteral("ttype")))),
                  int(db::Num(model_->field(row, QStringLiteral("ttype2")))));
    ZaprosOper(id);
}

// Deletes the selected operation, or the first one when none is selected. Deletability is tested
// before asking, so the user is not asked in vain, and the deletion can still refuse afterwards.
// An empty text means there is no objection.
void JournalTab::deleteOperation()
{
    if (readOnly_ || login::state().level == 4 || login::state().level == 5) return;
    if (model_->rowCount() == 0) return;
    const int row = view_->currentIndex().isValid() ? view_->currentIndex().row() : 0;
    const double id = model_->idAt(row);
    const QString refusal = CheckDeleteOperation(s_, id);
    if (!refusal.isEmpty()) {
        s_.PCommit();
        platform::current().warning(refusal);
        return;
    }
    if (!platform::current().question(QStringLiteral("Удалить операцию ?"))) return;
    // the list moves to the next row, or to the last one when there is none
    const double next = row + 1 < model_->rowCount() ? model_->idAt(row + 1) : 0;
    const QString late = DeleteOperation(s_, id);
    if (!late.isEmpty()) {
        // lines or payments came from another workstation meanwhile
        s_.PCommit();
        platform::current().warning(late);
        // The operation still exists, so the list is refreshed and stays on it.
        ZaprosOper(id);
        return;
    }
    ZaprosOper(next);
    if (next == 0 && model_->rowCount() > 0) {
        // rowCount covers just the pages loaded so far; without fetching the rest, the selection
        // would land on the last loaded row instead of the last of the list.
        model_->fetchAll();
        selectRow(model_->rowCount() - 1);
    }
}

// Binds warehouses for the operations that the current type and filters select, not just for the
// selected row, after asking because it may take long.
void JournalTab::bindWarehouses()
{
    if (readOnly_ || login::state().level == 4 || login::state().level == 5) return;
    if (!platform::current().question(QStringLiteral("Выполнить сканирование операций для привязки ID склада к "
                                                     "операции\r")
                                      + TypeSelectorCaption(typePosition_)
                                      + QStringLiteral("\rЭто может занять продолжительное время")))
        return;
    platform::Platform& ui = platform::current();
    ui.waitShow(QStringLiteral("Ожидайте"), 0); // positions are percentages
    try {
        // Every operation of the list as its filters select it, read afresh:
        // the grid holds only the pages it fetched, and one whose fetch failed
        // ends early. A failed read throws, and the binding is then reported
        // as failed, never as done over a part of the list.
        const QList<double> ids = ReadOperationIds(s_, ZaprosOperIds(filter(), goodsFilter()));
        BindWarehouses(s_, ids, [&](int p) { ui.waitProgress(p); });
    } catch (...) {
        ui.waitHide();
        throw;
    }
    ui.waitHide();
    ZaprosOper(currentId());
    ui.information(QStringLiteral("Выполнено"));
}

void JournalTab::setReadOnly(bool readOnly)
{
    // Kept as a field because selectType enables the add button again from it, and the add, delete
    // and bind methods test it themselves. The edit button is left alone, so operations can still
    // be opened.
    readOnly_ = readOnly;
    add_->setVisible(!readOnly);
    delete_->setVisible(!readOnly);
    add_->setEnabled(!readOnly);
    delete_->setEnabled(!readOnly);
}

} // namespace warehouse
