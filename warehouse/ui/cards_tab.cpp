/*
 * Shows a list of batches above the balances of the current one, each grid filled by a query run
 * into its model. Showing the page resets the filters and runs ZaprosObrt, which picks a row and
 * fills the lower grid through ZaorosFOi; moving to another row fills it again. The goods filter
 * is shared with code outside the page, while the order, the non-zero flag and the warehouse and
 * person ids belong to it. Batch cards open through the openBatch callback, which has to be set
 * before the page is shown for the edit button to be enabled.
 */
#include "cards_tab.h"

#include "core/db/session.h"
#include "core/login/login.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/ledger/ledger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <iterator>

namespace warehouse {

namespace {
// Levels 4 and 5 cannot add or delete batches, and a batch card opens for them without editing.
bool readOnlyLevel()
{
    return login::state().level == 4 || login::state().level == 5;
}
} // namespace

CardsTab::CardsTab(db::Session& s, QWidget* parent) : QWidget(parent), s_(s)
{
    setObjectName(QStringLiteral("cardsTab"));
    model_ = new CardsModel(s_, this);
    foi_ = new FoiModel(s_, this);

    order_ = new QComboBox(this);
    order_->setObjectName(QStringLiteral("order"));
    order_->addItems({QStringLiteral("По дате поступления"), QStringLiteral("По Наименованию"),
                      QStringLiteral("По Группе, по Наименованию"), QStringLiteral("По дате поступления по убыванию")});
    order_->setAccessibleName(QStringLiteral("Сортировка"));
    auto* orderLabel = new QLabel(QStringLiteral("Сортировка"), this);
    orderLabel->setBuddy(order_);
    nonZero_ = new QCheckBox(QStringLiteral("Не выводить остаток=0"), this);
    nonZero_->setObjectName(QStringLiteral("nonZero"));
    QPushButton* filterBtn = ui::MakeButton(this, QStringLiteral("goodsFilter"), QStringLiteral("Фильтр"));
    QPushButton* skladMol = ui::MakeButton(this, QStringLiteral("skladMol"), QStringLiteral("Склад/МОЛ"));
    QPushButton* apply = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"));
    // the goods filter dialog and the warehouse/person filter come with their windows
    filterBtn->setEnabled(false);
    skladMol->setEnabled(false);
    add_ = ui::MakeButton(this, QStringLiteral("addBatch"), QStringLiteral("Добавить запись"));
    edit_ = ui::MakeButton(this, QStringLiteral("editBatch"), QStringLiteral("Редактировать запись"));
    delete_ = ui::MakeButton(this, QStringLiteral("deleteBatch"), QStringLiteral("Удалить запись"));
    // in this edition only editing a batch is reachable from this page
    add_->setVisible(false);
    delete_->setVisible(false);
    connect(apply, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ZaprosObrt(currentId()); }); });
    connect(add_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { addBatch(); }); });
    connect(edit_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { editBatch(); }); });
    connect(delete_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { deleteBatch(); }); });

    auto* controls = new QHBoxLayout;
    controls->addWidget(orderLabel);
    controls->addWidget(order_);
    controls->addWidget(nonZero_);
    for (QPushButton* b : {filterBtn, skladMol, apply, add_, edit_, delete_}) controls->addWidget(b);
    controls->addStretch(1);

    const grid::Look look{mainwin::colors::gridBackground(), true, true};
    view_ = new grid::GridView(look, this);
    view_->setObjectName(QStringLiteral("cardsGrid"));
    view_->setAccessibleName(QStringLiteral("Карточки Товаров"));
    view_->setModel(model_);
    const int widths[] = {80, 330, 140, 230, 100, 100, 80, 70, 110};
    // The widths stand in column order; a column added to the model without a width here stops the
    // build.
    static_assert(std::size(widths) == CardsModel::ColumnCount);
    for (int c = 0; c < CardsModel::ColumnCount; ++c) view_->setColumnWidth(c, widths[c]);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { editBatch(); }); });
    // Connected after setModel, because setting a model gives the view a new selection model and
    // an earlier connection would miss its signals.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        // the balances follow the current card only while this page is shown
        if (following_ && cur.isValid()) ui::Guarded([&] { ZaorosFOi(model_->idAt(cur.row())); });
    });

    foiView_ = new grid::GridView(look, this);
    foiView_->setObjectName(QStringLiteral("balanceGrid"));
    foiView_->setAccessibleName(QStringLiteral("Остатки по складам"));
    foiView_->setModel(foi_);
    const int fw[] = {230, 80, 80, 80, 80, 80};
    for (int c = 0; c < FoiModel::ColumnCount; ++c) foiView_->setColumnWidth(c, fw[c]);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(view_);
    split->addWidget(foiView_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addLayout(controls);
    lay->addWidget(split, 1);

    connect(order_, &QComboBox::currentIndexChanged, this, [this] {
        // While the page is hidden a change runs no query; the next show runs the list anyway.
        if (isVisible()) ui::Guarded([&] { ZaprosObrt(currentId()); });
    });
    connect(nonZero_, &QCheckBox::toggled, this, [this] {
        if (isVisible()) ui::Guarded([&] { ZaprosObrt(currentId()); });
    });
}

void CardsTab::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Restoring a minimised window keeps the filters and the current row, and without an open
    // session there is nothing to query.
    if (e->spontaneous() || !s_.isOpen()) return;
    following_ = true;
    ui::Guarded([&] { resetOnShow(); });
}

void CardsTab::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Minimising is a spontaneous hide and leaves the balances following; switching to another
    // page stops them.
    if (!e->spontaneous()) following_ = false;
}

void CardsTab::resetOnShow()
{
    SbrosFilter();
    GoodsFilter& f = goodsFilter();
    // Today goes into both ends of the range after SbrosFilter, since both work on the same shared
    // filter and the reset could undo it.
    f.dateFrom = f.dateTo = QDate::currentDate();
    // A choice made through setSkladMol therefore lasts only until the next show.
    idsklad_ = idmol_ = -1;
    edit_->setEnabled(bool(openBatch)); // the batch card comes with the receipt windows
    // The page already counts as visible here, so without the blockers each change below could run
    // the list once more before the final run.
    const QSignalBlocker b1(order_), b2(nonZero_);
    nonZero_->setChecked(false);
    order_->setCurrentIndex(int(CardsOrder::ByName));
    ZaprosObrt();
}

CardsFilter CardsTab::filter() const
{
    CardsFilter f;
    // The index is cast straight to CardsOrder, so the items of the combo must stay in the order
    // of the enum's values.
    f.order = CardsOrder(order_->currentIndex());
    f.nonZeroOnly = nonZero_->isChecked();
    f.idsklad = idsklad_;
    f.idmol = idmol_;
    return f;
}

void CardsTab::ZaprosObrt(double id)
{
    const Query q = warehouse::ZaprosObrt(filter(), goodsFilter());
    model_->run(q.sql, q.params);
    // An id of 0 means the first row, and so does an id that the filters no longer let through.
    int row = id != 0 ? model_->findRow(QStringLiteral("id"), id) : 0;
    if (row < 0) row = 0;
    if (model_->rowCount() > 0) {
        view_->setCurrentIndex(model_->index(row, 0));
        // Filled directly, because the row-change handler does nothing while following_ is false.
        ZaorosFOi(model_->idAt(row));
    } else {
        // An empty list must not leave the balances of the previous batch on screen.
        foi_->clear();
    }
}

void CardsTab::ZaorosFOi(double idobrt)
{
    const Query q = warehouse::ZaorosFOi(idobrt);
    foi_->run(q.sql, q.params);
}

QPushButton* CardsTab::filterButton() const
{
    return findChild<QPushButton*>(QStringLiteral("goodsFilter"));
}

QPushButton* CardsTab::skladMolButton() const
{
    return findChild<QPushButton*>(QStringLiteral("skladMol"));
}

// Gives 0 when no row is current, which ZaprosObrt takes as a request for the first row.
double CardsTab::currentId() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? model_->idAt(i.row()) : 0;
}

void CardsTab::addBatch()
{
    if (readOnlyLevel()) return;
    const double id = AddBatch(s_);
    if (openBatch) openBatch(id, true);
    s_.PCommit();
    // Running the list on the new id makes the new batch current when the filters let it through.
    ZaprosObrt(id);
}

void CardsTab::editBatch()
{
    if (model_->rowCount() == 0 || !openBatch) return;
    const double id = currentId();
    // A batch without a positive idoper counts as hand-made: 0 lets the card be edited, 57 opens
    // it for viewing only.
    const bool handMade = db::Num(model_->field(view_->currentIndex().row(), QStringLiteral("idoper"))) <= 0;
    openBatch(id, handMade && !readOnlyLevel());
    ZaprosObrt(id);
}

void CardsTab::deleteBatch()
{
    if (readOnlyLevel() || model_->rowCount() == 0) return;
    const double id = currentId();
    const QString refusal = CheckDeleteBatch(s_, id);
    if (!refusal.isEmpty()) {
        // The commit comes before the warning, so the transaction of the check does not wait for
        // the user to close the message.
        s_.PCommit();
        platform::current().warning(refusal);
        return;
    }
    if (!platform::current().question(QStringLiteral("Удалить операцию ?"))) return;
    DeleteBatch(s_, id);
    // The deleted id can no longer be found, so the list starts again from its first row.
    ZaprosObrt();
}

void CardsTab::setReadOnly(bool readOnly)
{
    // Passing false changes nothing: the constructor has already hidden both buttons and this does
    // not bring them back.
    if (readOnly) {
        add_->setVisible(false);
        delete_->setVisible(false);
    }
}

} // namespace warehouse
