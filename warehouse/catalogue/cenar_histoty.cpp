/*
 * Shows one item's recorded price changes in a modal grid and lets a permitted user delete rows.
 * The caller sets the item first, because the list is read by that id when the dialog is shown. A
 * deletion passes the row's id to the catalogue function, then load reads the list again and puts
 * the cursor on a neighbouring row.
 */
#include "cenar_histoty.h"

#include "catalogue.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "models.h"
#include "window_parts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

cenar_histoty::cenar_histoty(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("cenar_histoty"));
    setWindowTitle(QStringLiteral("Цена реализации история"));
    setModal(true);
    model_ = new catalogue::HistoryModel(s_, false, this);
    view_ = catalogue::MakeGrid(this, QStringLiteral("historyGrid"), QStringLiteral("Цена реализации история"), true);
    view_->setModel(model_);
    view_->setColumnWidth(catalogue::HistoryModel::ColDate, 100);
    view_->setColumnWidth(catalogue::HistoryModel::ColOld, 140);
    catalogue::OnEnter(view_, [this] { accept(); });

    delete_ = ui::MakeButton(this, QStringLiteral("deleteRow"), QStringLiteral("Удалить запись"));
    QPushButton* ok = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    connect(delete_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { deleteRow(); }); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(view_, 1);
    lay->addLayout(buttons);
    resize(440, 340);
}

void cenar_histoty::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The level is tested at each show. deleteRow tests it again, so a call that bypasses the
    // hidden button is refused too.
    delete_->setVisible(!catalogue::ReadOnlyLevel());
    ui::Guarded([&] { load(); });
    view_->setFocus();
}

void cenar_histoty::load(double positionId)
{
    const warehouse::Query q = catalogue::HistoryQuery(idtovar_);
    model_->run(q.sql, q.params);
    // A row id that is no longer in the list comes back negative and falls back to the first row.
    int row = positionId != 0 ? model_->findRow(QStringLiteral("id"), positionId) : 0;
    if (row < 0) row = 0;
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(row, 0));
}

void cenar_histoty::deleteRow()
{
    if (catalogue::ReadOnlyLevel() || model_->rowCount() == 0) return;
    const int row = view_->currentIndex().isValid() ? view_->currentIndex().row() : 0;
    const double id = model_->idAt(row);
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    // The neighbour's id is taken before the delete, while the model still holds the old rows. Of
    // three rows, deleting the middle one moves to the last, deleting the last moves to the middle
    // one, and a sole row gives 0, which load takes as no position.
    const double next = row + 1 < model_->rowCount() ? model_->idAt(row + 1) : row > 0 ? model_->idAt(row - 1) : 0;
    catalogue::DeleteHistoryRow(s_, id);
    load(next);
}
