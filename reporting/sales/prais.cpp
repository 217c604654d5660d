/*
 * Runs the price list window: three selection lists above a grid, with an editor for the item
 * under the cursor. The list indexes and the goods filter become a PraisInput, BuildPrais fills
 * table_ from it, and ExcelPrais later writes the workbook from that same table. Headings and
 * items share the table and differ by UROVEN, which the column functions, the row styles and
 * Edit() test. A build has to come before an export or an edit, as both give up while the table is
 * not created.
 */
#include "prais.h"

#include "core/ui/controls.h"
#include "warehouse/catalogue/catalogue.h"
#include "warehouse/ledger/goods_filter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace reporting::stock;
using namespace reporting::sales;

prais::prais(db::Session& s, QWidget* parent)
    : ReportWindow(QStringLiteral("prais"), QStringLiteral("Прайс-лист товаров"), parent), s_(s)
{
    price_ = new QComboBox(this);
    price_->setObjectName(QStringLiteral("price"));
    // The entry order is a contract: input() passes the bare index on, and BuildPrais drops zero
    // prices for 0, keeps only these for 2 and filters nothing for 1 or the blank entry 3.
    price_->addItems({QStringLiteral("Не выводить товар с ценой = 0,00 руб"), QStringLiteral("Выводить все товары"),
                      QStringLiteral("Выводить только товар с ценой = 0,00 руб"), QString()});
    price_->setAccessibleName(QStringLiteral("Цена"));
    listed_ = new QComboBox(this);
    listed_->setObjectName(QStringLiteral("listed"));
    listed_->addItems({QStringLiteral("Выводить только с признаком Прайс"), QStringLiteral("Выводить все товары"),
                       QStringLiteral("Выводить только без признака Прайс")});
    listed_->setAccessibleName(QStringLiteral("Признак Прайс"));
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("kind"));
    kind_->addItems({QStringLiteral("Все"), QStringLiteral("Товары"), QStringLiteral("Услуги")});
    kind_->setAccessibleName(QStringLiteral("Товары / услуги"));
    edit_ = ui::MakeButton(this, QStringLiteral("edit"), QStringLiteral("Редактировать запись"));
    connect(edit_, &QPushButton::clicked, this, [this] { Edit(); });
    // A double click can still arrive while the button is disabled, so Edit() repeats the
    // read-only check itself.
    connect(view(), &QAbstractItemView::doubleClicked, this, [this] { Edit(); });
    QHBoxLayout* in = inputs();
    for (QComboBox* c : {price_, listed_, kind_}) in->addWidget(c);
    in->addWidget(edit_);
    in->addStretch(1);

    ReportModel* m = model();
    // The column and style functions outlive the constructor, so they capture the model pointer
    // and this small lambda by value.
    auto item = [m](int r) { return int(m->num(r, QStringLiteral("UROVEN"))) == 2; };
    showColumns({
        {QStringLiteral("Группа"), 200, [m, item](int r) { return item(r) ? QString() : m->text(r, QStringLiteral("NAMEG")); }, {}},
        {QStringLiteral("Наименование"), 320, [m](int r) { return m->text(r, QStringLiteral("NAMET")); },
         [m, item](int r) {
             // The codes appear only when KODT is filled; a KODT5 alone is not shown.
             if (!item(r) || m->text(r, QStringLiteral("KODT")).isEmpty()) return QString();
             return m->text(r, QStringLiteral("KODT")) + QLatin1Char(' ') + m->text(r, QStringLiteral("KODT5"));
         }},
        {QStringLiteral("Ед.изм."), 60, [m](int r) { return m->text(r, QStringLiteral("EDIZM")); }, {}},
        {QStringLiteral("Цена (без НДС)"), 100, [m, item](int r) { return item(r) ? Money(m->num(r, QStringLiteral("CENAP"))) : QString(); }, {}, true},
        {QStringLiteral("НДС,%"), 60,
         [m, item](int r) {
             if (!item(r)) return QString();
             const double v = m->num(r, QStringLiteral("NDSP"));
             return v == 0 ? QStringLiteral("-") : common::FormatEdit(v) + QLatin1Char('%');
         },
         {}, true},
        {QStringLiteral("Итого цена"), 100, [m, item](int r) { return item(r) ? Money(m->num(r, QStringLiteral("SP2"))) : QString(); }, {}, true},
    });
    m->rowColour = [item](int r) { return item(r) ? QColor() : mainwin::colors::lavender(); };
    m->rowFont = [item](int r) -> QVariant {
        if (item(r)) return {};
        QFont f;
        f.setBold(true);
        f.setPointSize(10);
        return f;
    };
}

// items only: no counterparty, ownership or date range
warehouse::GoodsFilter::Visible prais::filterShows() const
{
    warehouse::GoodsFilter::Visible v;
    v.counterparty = v.ownership = v.dates = false;
    return v;
}

void prais::prepare()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    filterLabel()->clear();
    ResetGoodsFilter();
    price_->setCurrentIndex(0);
    listed_->setCurrentIndex(0);
    kind_->setCurrentIndex(0);
    // a read-only level looks and edits nothing
    edit_->setEnabled(!catalogue::ReadOnlyLevel());
}

PraisInput prais::input() const
{
    PraisInput in;
    in.price = price_->currentIndex();
    in.listed = listed_->currentIndex();
    in.kind = kind_->currentIndex();
    in.filter = warehouse::goodsFilter();
    return in;
}

bool prais::build()
{
    reporting::FillProgress wait(0);
    BuildPrais(s_, input(), table_);
    return true;
}

reporting::Result prais::excel(QString* workFile)
{
    // Only the built table is exported, so a list changed since the last build does not alter the
    // rows.
    return ExcelPrais(table_, filterText(), workFile);
}

void prais::Edit()
{
    // Calling an empty std::function throws, hence the test of editItem.
    if (catalogue::ReadOnlyLevel() || !editItem || !table_.isCreated()) return;
    const int row = view()->currentIndex().row();
    if (row < 0 || int(model()->num(row, QStringLiteral("UROVEN"))) != 2) return;
    // The id is taken before the edit, because the row number may belong to another item
    // afterwards.
    const double id = model()->num(row, QStringLiteral("IDTOVAR"));
    ui::Guarded([&] {
        // the editor owns its unit and commits what it saves
        editItem(id, int(model()->num(row, QStringLiteral("USL"))));
    });
    Sformirovat();
    // A new name or group can move the item, so it is sought by id. If its price became 0 while
    // the first price entry is chosen, it has no row any more and the loop selects nothing.
    for (int r = 0; r < model()->rowCount(); ++r)
        if (model()->num(r, QStringLiteral("IDTOVAR")) == id) {
            view()->setCurrentIndex(model()->index(r, 0));
            break;
        }
}
