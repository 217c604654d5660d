/*
 * Shows the items that pass the shared goods filter beside the price history of the current one,
 * and passes the chosen item to the editor. Loading runs the item query and makes a row current;
 * that change of row then runs the history query, so the right grid follows the left. The item's
 * id is carried through filtering and editing to find its row again afterwards.
 */
#include "pereocen.h"

#include "catalogue.h"
#include "core/db/session.h"
#include "core/ui/controls.h"
#include "filter_poisk.h"
#include "models.h"
#include "tt_pod.h"
#include "warehouse/ledger/goods_filter.h"
#include "window_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

pereocen::pereocen(db::Session& s, filter_poisk& filter, tt_pod& editor, QWidget* parent)
    : ui::UnitDialog(s, parent), s_(s), filter_(filter), editor_(editor)
{
    setObjectName(QStringLiteral("pereocen"));
    setWindowTitle(QStringLiteral("Переоценка товаров/услуг"));
    setModal(true);
    items_ = new catalogue::RevaluationModel(s_, this);
    history_ = new catalogue::HistoryModel(s_, true, this);

    itemsView_ = catalogue::MakeGrid(this, QStringLiteral("itemsGrid"), QStringLiteral("Товары и услуги"), true);
    itemsView_->setModel(items_);
    // One width for each column, in the order of RevaluationModel::Column, so the name gets 360.
    // The loop runs up to ColumnCount: a new column needs its width here, or the read goes past
    // the array.
    const int widths[] = {130, 360, 70, 100, 60, 100};
    for (int c = 0; c < catalogue::RevaluationModel::ColumnCount; ++c) itemsView_->setColumnWidth(c, widths[c]);
    historyView_ = catalogue::MakeGrid(this, QStringLiteral("historyGrid"), QStringLiteral("История цены"), true);
    historyView_->setModel(history_);
    historyView_->setColumnWidth(catalogue::HistoryModel::ColDate, 70);
    historyView_->setColumnWidth(catalogue::HistoryModel::ColOld, 110);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(itemsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ui::Guarded([&] { loadHistory(); }); });
    connect(itemsView_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { edit(); }); });
    catalogue::OnEnter(itemsView_, [this] { ui::Guarded([&] { edit(); }); });

    QPushButton* filterBtn = ui::MakeButton(this, QStringLiteral("filter"), QStringLiteral("Фильтр"));
    edit_ = ui::MakeButton(this, QStringLiteral("editItem"), QStringLiteral("Редактировать запись"));
    QPushButton* exit = ui::MakeButton(this, QStringLiteral("exit"), QStringLiteral("Выход"));
    connect(filterBtn, &QPushButton::clicked, this, [this] { ui::Guarded([&] { openFilter(); }); });
    connect(edit_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { edit(); }); });
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(filterBtn);
    top->addWidget(edit_);
    top->addStretch(1);
    top->addWidget(exit);
    auto* historyLabel = new QLabel(QStringLiteral("История цены"), this);
    historyLabel->setBuddy(historyView_);
    auto* right = new QVBoxLayout;
    right->addWidget(historyLabel);
    right->addWidget(historyView_, 1);
    auto* grids = new QHBoxLayout;
    grids->addWidget(itemsView_, 3);
    grids->addLayout(right, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(grids, 1);
    resize(1240, 600);
}

void pereocen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window, and must not reload the list and lose the current row.
    if (e->spontaneous()) return;
    edit_->setVisible(!catalogue::ReadOnlyLevel());
    warehouse::SbrosFilter();
    ui::Guarded([&] { load(0); });
    itemsView_->setFocus();
}

double pereocen::currentId() const
{
    const QModelIndex i = itemsView_->currentIndex();
    // 0 stands for "no item"; loadHistory and load both rely on it.
    return i.isValid() && i.row() < items_->rowCount() ? items_->idAt(i.row()) : 0;
}

void pereocen::load(double positionId)
{
    const warehouse::Query q = catalogue::RevaluationQuery(warehouse::goodsFilter());
    items_->run(q.sql, q.params);
    // With an id of 0, or when the search gives a negative row, the first row is taken.
    int row = positionId != 0 ? items_->findRow(QStringLiteral("id"), positionId) : 0;
    if (row < 0) row = 0;
    // Making a row current loads the history through currentRowChanged. An empty list has no row
    // to make current, so loadHistory is called directly and clears the history.
    if (items_->rowCount() > 0)
        itemsView_->setCurrentIndex(items_->index(row, 0));
    else
        loadHistory();
}

void pereocen::loadHistory()
{
    const double id = currentId();
    if (id == 0) {
        history_->clear();
        return;
    }
    const warehouse::Query q = catalogue::HistoryQuery(id);
    history_->run(q.sql, q.params);
}

void pereocen::openFilter()
{
    warehouse::GoodsFilter& f = warehouse::goodsFilter();
    f.kind = catalogue::Both;
    f.visible.counterparty = false;
    f.visible.ownership = false;
    f.visible.dates = false;
    filter_.exec();
    // The id is read before load runs the query again, so the same item is looked for in the newly
    // filtered list.
    load(currentId());
}

void pereocen::edit()
{
    // Double click and Enter come here even while the edit button is hidden, so the access level
    // is tested again.
    if (catalogue::ReadOnlyLevel() || items_->rowCount() == 0) return;
    const double id = currentId();
    const int row = itemsView_->currentIndex().row();
    editor_.setItem(id);
    // The editor drops its kind and restricted flag on closing, so both are set before each
    // showing.
    editor_.setKind(int(db::Num(items_->field(row, QStringLiteral("usl")))));
    editor_.setRestricted(true);
    editor_.exec();
    s_.PCommit();
    load(id);
}
