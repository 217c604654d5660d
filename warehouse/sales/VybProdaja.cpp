/*
 * Shows sold goods lines in a grid, narrows them by period, seller, operation id, item code and
 * the shared goods filter, and gives back the id of the line the user accepts. The filter controls
 * lead to Zapros, which takes a SoldFilter from the widgets, has it turned into SQL and reloads
 * the model. A caller uses setSale, runs the dialog and then reads chosen(), which is emptied at
 * each opening and filled only by ok(). The callbacks for the goods filter, the seller and the
 * barcode are assigned from outside and may be left empty.
 */
#include "VybProdaja.h"

#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "models.h"
#include "warehouse/operations/window_parts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace sales {

VybProdaja::VybProdaja(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("VybProdaja"));
    setWindowTitle(QStringLiteral("Продажи товара"));
    periodOn_ = new QCheckBox(QStringLiteral("Период"), this);
    periodOn_->setObjectName(QStringLiteral("periodOn"));
    periodOn_->setToolTip(QStringLiteral("Использовать фильтр по датам"));
    from_ = operations::MakeDateEdit(this, QStringLiteral("dateFrom"));
    to_ = operations::MakeDateEdit(this, QStringLiteral("dateTo"));
    from_->setAccessibleName(QStringLiteral("Период с"));
    to_->setAccessibleName(QStringLiteral("Период по"));
    operations::SetDate(from_, QDate::currentDate().addMonths(-1));
    operations::SetDate(to_, QDate::currentDate());
    // Every sale line of years, sorted by item, takes a large shop many
    // seconds; a return is nearly always of a recent sale, so the picker
    // opens on the last month and the tick widens it.
    periodOn_->setChecked(true);
    const operations::Chooser seller = operations::MakeChooser(this, QStringLiteral("prodavec"), QStringLiteral("Продавец"));
    seller_ = seller.field;
    QPushButton* clearSeller = ui::MakeButton(this, QStringLiteral("clearSeller"), QStringLiteral("X"),
                                              QStringLiteral("Очистить выбор Продавца"));
    clearSeller->setAccessibleName(QStringLiteral("Очистить выбор Продавца"));
    idEdit_ = new QLineEdit(this);
    idEdit_->setObjectName(QStringLiteral("idFilter"));
    idEdit_->setToolTip(QStringLiteral("Фильтр по ID операции"));
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("codeFilter"));
    QPushButton* goods = ui::MakeButton(this, QStringLiteral("goodsFilter"), QStringLiteral("Фильтр"),
                                        QStringLiteral("Настройка параметров фильтра"));
    QPushButton* barcode = ui::MakeButton(this, QStringLiteral("barcode"), QStringLiteral("Штрих-код"));
    QPushButton* apply = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"));

    auto* g = new QGridLayout;
    g->addWidget(periodOn_, 0, 0);
    g->addWidget(from_, 0, 1);
    g->addWidget(to_, 0, 2);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Продавец"), seller_), 1, 0);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(seller_, 1);
        h->addWidget(seller.button);
        h->addWidget(clearSeller);
        g->addLayout(h, 1, 1, 1, 2);
    }
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("ID операции"), idEdit_), 0, 3);
    g->addWidget(idEdit_, 0, 4);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Код"), code_), 1, 3);
    g->addWidget(code_, 1, 4);
    auto* b = new QHBoxLayout;
    for (QPushButton* p : {goods, barcode, apply}) b->addWidget(p);
    b->addStretch(1);

    model_ = new SoldLinesModel(s_, this);
    view_ = new grid::GridView({mainwin::colors::gridBackground(), true, true}, this);
    view_->setObjectName(QStringLiteral("soldGrid"));
    view_->setAccessibleName(QStringLiteral("Продажи товара"));
    view_->setModel(model_);
    // One width per column, in column order. The array needs at least ColumnCount entries, or the
    // loop reads past its end.
    const int widths[] = {120, 220, 75, 60, 80, 90, 50, 90, 170, 110, 60};
    for (int c = 0; c < SoldLinesModel::ColumnCount; ++c) view_->setColumnWidth(c, widths[c]);
    view_->horizontalHeader()->setStretchLastSection(true);

    QPushButton* okBtn = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    operations::LayOutDocument(this, g, b, view_, okBtn, cancel);
    resize(1150, 600);

    // Shared by the button, the tick and Enter in the two text fields. The date fields are not
    // connected, so a changed date takes effect only at the next query.
    auto run = [this] { ui::Guarded([&] { Zapros(); }); };
    connect(apply, &QPushButton::clicked, this, run);
    // Connected after the box was ticked and the model built, so construction itself runs no
    // query.
    connect(periodOn_, &QCheckBox::toggled, this, run);
    connect(idEdit_, &QLineEdit::returnPressed, this, run);
    connect(code_, &QLineEdit::returnPressed, this, run);
    connect(goods, &QPushButton::clicked, this, [this] {
        // Only a true result reruns the query. The filter is not passed back here, because Zapros
        // reads it from warehouse::goodsFilter().
        if (openGoodsFilter && openGoodsFilter()) ui::Guarded([&] { Zapros(); });
    });
    connect(seller.button, &QPushButton::clicked, this, [this] {
        if (!chooseSeller) return;
        // An empty result leaves both the seller id and the shown name as they were, which keeps
        // the two in step.
        if (const auto p = chooseSeller(prodavec_)) {
            prodavec_ = p->first;
            seller_->setText(p->second);
            ui::Guarded([&] { Zapros(); });
        }
    });
    connect(clearSeller, &QPushButton::clicked, this, [this] {
        // The id and the name are cleared together: filter() reads only the id, the user sees only
        // the name.
        prodavec_ = 0;
        seller_->clear();
        ui::Guarded([&] { Zapros(); });
    });
    connect(barcode, &QPushButton::clicked, this, [this] {
        if (!findCode) return;
        // Setting the text from code does not emit returnPressed, so the query has to be started
        // by hand.
        if (const std::optional<QString> code = findCode()) {
            code_->setText(*code);
            ui::Guarded([&] { Zapros(); });
        }
    });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ok(); });
    connect(okBtn, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void VybProdaja::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Going on would reset the typed operation id and repeat the query.
    if (e->spontaneous()) return;
    // The dialog is reused, so the last pick must go before each opening; otherwise Cancel would
    // hand the old line to the caller.
    chosen_.reset();
    // a return that has lines keeps to its sale
    idEdit_->setText(idsale_ != 0 ? QString::number(qint64(idsale_)) : QString());
    // With a fixed sale the field shows its id and is locked; with 0 it starts empty and can be
    // typed in.
    idEdit_->setEnabled(idsale_ == 0);
    ui::Guarded([&] { Zapros(); });
    view_->setFocus();
}

// The dates are copied even when the period is off; periodOn tells the query builder whether the
// tick is set.
SoldFilter VybProdaja::filter() const
{
    SoldFilter f;
    f.periodOn = periodOn_->isChecked();
    f.from = from_->date();
    f.to = to_->date();
    f.prodavec = prodavec_;
    f.idoper = idsale_ != 0 ? idsale_ : idEdit_->text().trimmed().toDouble();
    f.code = code_->text();
    return f;
}

// Reloads the grid and puts the cursor on the line idline, or on the first row when idline is 0.
void VybProdaja::Zapros(double idline)
{
    const warehouse::Query q = SoldLinesQuery(filter(), warehouse::goodsFilter());
    model_->run(q.sql, q.params);
    int row = idline != 0 ? model_->findRow(QStringLiteral("id"), idline) : 0;
    // A negative row is raised to 0, so -1 selects the first row and 7 stays 7. An empty result
    // gets no current cell.
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(std::max(row, 0), 0));
}

void VybProdaja::ok()
{
    // With no rows there is nothing to accept, so the dialog stays open and chosen_ stays empty.
    if (model_->rowCount() == 0) return;
    const QModelIndex i = view_->currentIndex();
    // Without a current cell the first row is taken. The id is stored before accept(), which ends
    // exec() and lets the caller read it.
    chosen_ = model_->idAt(i.isValid() ? i.row() : 0);
    accept();
}

} // namespace sales
