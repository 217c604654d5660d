/*
 * Shows the batches of one item as two-line rows and returns the one the user picks. The caller
 * sets the item, its name and the warehouse filter before exec(); showing the window clears the
 * last result and loads the rows through BatchRows() into the model. Enter, a double click and the
 * ok button all end in ok(), which copies the chosen row into row_ and sets selected_, to be read
 * once the dialog has closed.
 */
#include "SkladMol_Vyb_2.h"

#include "core/common/money.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace pickers {

void BatchRowsModel::setRows(const QList<BatchRow>& rows)
{
    // The reset makes attached views drop their current index, which is why Zapros() selects a row
    // again after calling this.
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int BatchRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int BatchRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BatchRowsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Склад / МОЛ", "Цена / Поставщик", "Остаток"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QVariant BatchRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const BatchRow& r = rows_.at(index.row());
    // Both lines of a cell are prepared first, and the role then picks one. The remainder column
    // has no second line.
    QString first, second;
    switch (index.column()) {
    case ColSklad:
        first = r.names;
        second = r.namem;
        break;
    case ColPrice:
        // The price line carries the VAT sum when there is a rate: a price of 100 with stnds 20
        // shows 120 as the total. With stnds 0 it is the price alone.
        first = BatchPriceText(r.cenap, r.stnds);
        second = r.namep;
        break;
    case ColRest: first = common::FormatEdit(r.oi); break;
    }
    switch (role) {
    case Qt::DisplayRole: return first;
    case mainwin::SecondLineRole: return second;
    // Joins both lines, so that a screen reader also gets the person or supplier that the display
    // role leaves out.
    case Qt::AccessibleTextRole: return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
    case Qt::TextAlignmentRole:
        return int((index.column() == ColRest ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    case Qt::ForegroundRole:
        if (index.column() == ColRest) return QColor(0, 0, 128);
        break;
    }
    return {};
}

SkladMol_Vyb_2::SkladMol_Vyb_2(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("SkladMol_Vyb_2"));
    setWindowTitle(QStringLiteral("Выбор партии товара"));
    setModal(true);
    resize(760, 420);
    model_ = new BatchRowsModel(this);
    view_ = new grid::GridView({mainwin::colors::gridBackground(), true, true}, this);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setAccessibleName(QStringLiteral("Партии товара"));
    view_->setModel(model_);
    view_->setColumnWidth(BatchRowsModel::ColSklad, 260);
    view_->setColumnWidth(BatchRowsModel::ColPrice, 330);
    view_->horizontalHeader()->setStretchLastSection(true);
    // Key presses go to the focused grid first, so Enter is caught there by eventFilter().
    view_->installEventFilter(this);
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ok(); });
    connect(okB, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancel, &QPushButton::clicked, this, &SkladMol_Vyb_2::reject);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(okB);
    b->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(view_, 1);
    lay->addLayout(b);
}

void SkladMol_Vyb_2::showEvent(QShowEvent* e)
{
    // Only a show made by the program starts a new choice. A restore by the window system keeps
    // the rows and the current position.
    if (!e->spontaneous()) {
        selected_ = false;
        row_ = {};
        setWindowTitle(QStringLiteral("Выбор партии товара [") + itemName_ + QStringLiteral("]"));
        ui::Guarded([&] { Zapros(); });
    }
    QDialog::showEvent(e);
    view_->setFocus(Qt::OtherFocusReason);
}

bool SkladMol_Vyb_2::eventFilter(QObject* o, QEvent* e)
{
    if (o == view_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ok();
            // Returning true stops the key here, so neither the grid nor the dialog's
            // default-button handling acts on it a second time.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void SkladMol_Vyb_2::Zapros()
{
    model_->setRows(BatchRows(s_, idtovar_, idsklad_));
    // Starts on the first row so that Enter works at once; an empty list has no index to set.
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(0, 0));
}

void SkladMol_Vyb_2::ok()
{
    // an empty list returns nothing
    if (model_->rowCount() == 0) return;
    const QModelIndex cur = view_->currentIndex();
    // With no current row the first one is taken. row_ is a copy, so a later reload of the model
    // does not change it.
    row_ = model_->rows().at(cur.isValid() ? cur.row() : 0);
    selected_ = true;
    accept();
}

void SkladMol_Vyb_2::reject()
{
    // Clears the flag so that callers testing selected() see a cancel as no choice.
    selected_ = false;
    QDialog::reject();
}

} // namespace pickers
