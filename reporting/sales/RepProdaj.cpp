/*
 * Runs the sales report window, which also serves returns when setReturns() has switched it.
 * Choices live in the controls and in three id and name pairs that change together through
 * setOplata(), setSeller() and setSklad(). build() gathers them with input(), keeps the result in
 * built_, fills the work table and then redoes the columns, whose set depends on the detail box
 * and the purchase price choice. Export takes a separate path: ExcelMenu() asks for the kind and,
 * if needed, the wording, stores both, and calls Excel(); excel() then reads them to pick the
 * exporter.
 */
#include "RepProdaj.h"

#include "core/common/dates.h"
#include "core/ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace reporting::stock;
using namespace reporting::sales;

namespace {
// The field is read-only because its text only mirrors an id held by the window; typed text would
// have no id behind it.
QLineEdit* PickField(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setMinimumWidth(140);
    return e;
}
} // namespace

RepProdaj::RepProdaj(db::Session& s, QWidget* parent)
    : ReportWindow(QStringLiteral("RepProdaj"), QStringLiteral("Отчет по Продажам"), parent), s_(s)
{
    addPeriod(from_, to_);
    detailed_ = makeCheck(QStringLiteral("detailed"), QStringLiteral("Подробно"),
                       QStringLiteral("Подробно с датами продаж"), true);
    // Uses clicked, which Qt emits for user action but not for setChecked(), so changing the box
    // from code does not start a rebuild.
    connect(detailed_, &QCheckBox::clicked, this, [this] { Sformirovat(); });

    oplata_ = PickField(this, "oplata");
    QPushButton* pickOplata = ui::MakeButton(this, QStringLiteral("pickOplata"), QStringLiteral("..."),
                                             QStringLiteral("Фильтр по виду оплаты  при продаже"));
    pickOplata->setAccessibleName(QStringLiteral("Оплата товара"));
    connect(pickOplata, &QPushButton::clicked, this, [this] {
        // The directory picker is supplied from outside and may be unset, in which case the button
        // does nothing. An empty result leaves the current choice as it was.
        if (!pickers::smallDirectory()) return;
        if (const auto c = pickers::smallDirectory()(QStringLiteral("oplata"), idoplata_)) setOplata(c->id, c->name);
    });
    QPushButton* clearOplata = ui::MakeButton(this, QStringLiteral("clearOplata"), QStringLiteral("X"),
                                              QStringLiteral("Очистить фильтр по оплате"));
    clearOplata->setAccessibleName(QStringLiteral("Очистить фильтр по оплате"));
    connect(clearOplata, &QPushButton::clicked, this, [this] { setOplata(0, {}); });

    seller_ = PickField(this, "seller");
    QPushButton* pickSeller = ui::MakeButton(this, QStringLiteral("pickSeller"), QStringLiteral("..."), QStringLiteral("Продавец"));
    pickSeller->setAccessibleName(QStringLiteral("Продавец"));
    connect(pickSeller, &QPushButton::clicked, this, [this] {
        if (!chooseSeller) return;
        if (const auto c = chooseSeller(idseller_)) setSeller(c->id, c->name);
    });
    QPushButton* clearSeller = ui::MakeButton(this, QStringLiteral("clearSeller"), QStringLiteral("X"),
                                              QStringLiteral("Очистить выбор Продавец"));
    clearSeller->setAccessibleName(QStringLiteral("Очистить выбор Продавец"));
    connect(clearSeller, &QPushButton::clicked, this, [this] { setSeller(0, {}); });

    status_ = new QComboBox(this);
    status_->setObjectName(QStringLiteral("status"));
    // input() casts the index to PaidStatus, so the order of these entries must match that enum;
    // inserting one in the middle would shift the meaning of those after it.
    status_->addItems({QStringLiteral("Все"), QStringLiteral("Оплачено"), QStringLiteral("Не оплачено")});

    sklad_ = PickField(this, "sklad");
    QPushButton* pickSklad = ui::MakeButton(this, QStringLiteral("pickSklad"), QStringLiteral("..."), QStringLiteral("Выбрать склад"));
    pickSklad->setAccessibleName(QStringLiteral("Выбрать склад"));
    connect(pickSklad, &QPushButton::clicked, this, [this] {
        if (!pickers::smallDirectory()) return;
        if (const auto c = pickers::smallDirectory()(QStringLiteral("sklad"), idsklad_)) setSklad(c->id, c->name);
    });
    QPushButton* clearSklad = ui::MakeButton(this, QStringLiteral("clearSklad"), QStringLiteral("X"),
                                             QStringLiteral("Очистить выбор Склад"));
    clearSklad->setAccessibleName(QStringLiteral("Очистить выбор Склад"));
    // The warehouse uses -1 for no choice, unlike payment and seller, which use 0. Passing 0 here
    // would count as a chosen warehouse.
    connect(clearSklad, &QPushButton::clicked, this, [this] { setSklad(-1, {}); });

    order_ = new QComboBox(this);
    order_->setObjectName(QStringLiteral("order"));
    // The index is cast to SalesOrder in input(), so the entry order is part of the contract.
    order_->addItems({QStringLiteral("Товары / услуги"), QStringLiteral("Услуги / товары"), QStringLiteral("По алфавиту")});
    order_->setToolTip(QStringLiteral("Порядок сортировки\n- сначала товары затем услуги\n- сначала услуги затем товары\n- по алфавиту"));
    order_->setAccessibleName(QStringLiteral("Порядок сортировки"));
    purchase_ = new QComboBox(this);
    purchase_->setObjectName(QStringLiteral("purchase"));
    // The index is cast to PurchasePrice in input(), and columns() compares it with
    // PurchasePrice::Skip to decide whether purchase columns appear.
    purchase_->addItems({QStringLiteral("Отбирать"), QStringLiteral("Не отбирать"),
                         QStringLiteral("Для услуг цена оприх=цена продаж")});

    QHBoxLayout* in = inputs();
    in->addWidget(detailed_);
    in->addWidget(ui::BuddyLabel(this, QStringLiteral("Оплата товара"), oplata_));
    in->addWidget(oplata_);
    in->addWidget(pickOplata);
    in->addWidget(clearOplata);
    in->addWidget(ui::BuddyLabel(this, QStringLiteral("Продавец"), seller_));
    in->addWidget(seller_);
    in->addWidget(pickSeller);
    in->addWidget(clearSeller);
    in->addWidget(ui::BuddyLabel(this, QStringLiteral("Статус оплаты"), status_));
    in->addWidget(status_);
    in->addWidget(ui::BuddyLabel(this, QStringLiteral("Склад"), sklad_));
    in->addWidget(sklad_);
    in->addWidget(pickSklad);
    in->addWidget(clearSklad);
    in->addWidget(order_);
    in->addWidget(ui::BuddyLabel(this, QStringLiteral("Цена, стоимость оприходования"), purchase_));
    in->addWidget(purchase_);
    in->addStretch(1);

    // "Excel" opens the menu of the three exports instead of writing at once
    disconnect(excelButton(), nullptr, this, nullptr);
    // Has to follow the disconnect above, which drops every connection from the button to this
    // window and would remove this one too. Without that disconnect, a click would also run
    // whatever was connected before.
    connect(excelButton(), &QPushButton::clicked, this, [this] { ExcelMenu(); });
    // A default that can be replaced from outside, since chooseExport is a public member. It only
    // reports the choice; ExcelMenu() acts on it.
    chooseExport = [this]() -> std::optional<Export> {
        QMenu menu(this);
        QAction* grouped = menu.addAction(QStringLiteral("Экспорт текущей таблицы в Excel"));
        QAction* flat = menu.addAction(QStringLiteral("Простой список без группировки (для выгрузки в КУДиР ORVEK Зарплата) "));
        QAction* worded = menu.addAction(
            QStringLiteral("Простой список с добавлением формулировки (для выгрузки в КУДиР ORVEK Зарплата) "));
        // Opens just below the button. exec() returns null when the menu is dismissed, which
        // matches none of the actions and so ends in nullopt. The actions belong to the local
        // menu, so they are compared before it goes out of scope.
        QAction* chosen = menu.exec(excelButton()->mapToGlobal(QPoint(0, excelButton()->height())));
        if (chosen == grouped) return Grouped;
        if (chosen == flat) return FlatList;
        if (chosen == worded) return FlatListWithWording;
        return std::nullopt;
    };
    // Last, because columns() reads detailed_ and purchase_.
    columns();
}

// Builds the column list anew from the current controls and attaches row colours and fonts.
// Detailed with purchase prices gives 13 columns: two names, date, unit, quantity, four for
// purchase and four for sale. Without detail and with purchase prices skipped, 8 remain.
void RepProdaj::columns()
{
    ReportModel* m = model();
    // Captured by value in the lambdas below, so the rows keep the look of this layout until
    // columns() runs again, even if the box is changed.
    const bool detailed = detailed_->isChecked();
    auto level = [m](int r) { return int(m->num(r, QStringLiteral("UROVEN"))); };
    // money on every row; on item and line rows a zero shows "-"
    auto money = [m, level](const char* f) {
        return [m, level, f](int r) {
            const double v = m->num(r, QString::fromLatin1(f));
            if (level(r) >= 2 && common::IsZeroAmount(v)) return QStringLiteral("-");
            return Money(v);
        };
    };
    // Levels 0 and 1 stay blank, as one price makes no sense for a total over different items.
    // Items and sale lines show the price, or "-" for zero.
    auto price = [m, level](const char* f) {
        return [m, level, f](int r) {
            if (level(r) < 2) return QString();
            const double v = m->num(r, QString::fromLatin1(f));
            return common::IsZeroAmount(v) ? QStringLiteral("-") : Money(v);
        };
    };
    // Marks an item's price as an average, but only in the detailed view, where the sale lines
    // below it show prices of their own.
    auto average = [level, detailed](int r) { return detailed && level(r) == 2 ? QStringLiteral("(средняя)") : QString(); };
    QList<ReportColumn> cols{
        {detailed ? QStringLiteral("Группа / Покупатель / Продавец") : QStringLiteral("Группа товаров / услуг"), 250,
         [m, level](int r) { return level(r) == 3 ? m->text(r, QStringLiteral("NAMEP")) : m->text(r, QStringLiteral("NAMEG")); },
         [m, level](int r) { return level(r) == 3 ? m->text(r, QStringLiteral("NAMEK")).toLower() : QString(); }},
        {detailed ? QStringLiteral("Наименование товара (услуги) / Склад") : QStringLiteral("Наименование товара (услуги)"), 250,
         [m, level](int r) {
             const QString t = m->text(r, QStringLiteral("NAMET"));
             // On level 3 the text is split at 40 characters between the cell's two lines: 52
             // characters become 40 here and 12 in the second function. Other levels show it
             // whole.
             return level(r) == 3 ? t.left(40) : t;
         },
         [m, level](int r) {
             if (level(r) == 3) return m->text(r, QStringLiteral("NAMET")).mid(40, 100);
             // The code line appears only when KODT is filled, so an item without it gets no
             // second line made of blanks.
             if (level(r) == 2 && !m->text(r, QStringLiteral("KODT")).isEmpty())
                 return QStringLiteral(" ") + m->text(r, QStringLiteral("KODT")) + QLatin1Char(' ') + m->text(r, QStringLiteral("KODT5"));
             return QString();
         }},
    };
    if (detailed)
        cols.append({QStringLiteral("Дата"), 75,
                     [m, level](int r) { return level(r) == 3 ? common::DateText(m->field(r, QStringLiteral("DAT")).toDate()) : QString(); }, {}});
    cols.append({QStringLiteral("Ед.изм"), 55, [m](int r) { return m->text(r, QStringLiteral("EDIZM")); }, {}});
    cols.append({QStringLiteral("Кол-во"), 55,
                 [m, level](int r) { return level(r) >= 2 ? Qty(m->num(r, QStringLiteral("KOLVO"))) : QString(); }, {}, true});
    // Leaves out the four purchase columns together, so price, cost, tax and total cannot appear
    // in part.
    if (purchase_->currentIndex() != int(PurchasePrice::Skip)) {
        cols.append({QStringLiteral("Цена оприх."), 75, price("CENA"), average, true});
        cols.append({QStringLiteral("Стоим. оприх"), 75, money("S1"), {}, true});
        cols.append({QStringLiteral("НДС,руб."), 75, money("NDS"), {}, true});
        cols.append({QStringLiteral("Итого стоим. оприх. с НДС"), 75, money("S2"), {}, true});
    }
    cols.append({QStringLiteral("Цена продаж."), 75, price("CENAP"), average, true});
    cols.append({QStringLiteral("Стоим. продажи"), 75, money("SP1"), {}, true});
    cols.append({QStringLiteral("НДС,руб."), 75, money("NDSP"), {}, true});
    cols.append({QStringLiteral("Итого стоимость продажи с НДС"), 75, money("SP2"), {}, true});
    showColumns(cols);
    m->rowColour = [level](int r) {
        switch (level(r)) {
        case 0: return mainwin::colors::yellow();
        case 1: return mainwin::colors::lavender();
        case 2: return mainwin::colors::green();
        default: return QColor();
        }
    };
    // Item rows are bold only in the detailed view, where they act as headings over their sale
    // lines; level 3 keeps the default font.
    m->rowFont = [level, detailed](int r) -> QVariant {
        const int l = level(r);
        if (l == 3) return {};
        QFont f;
        f.setPointSize(10);
        f.setBold(l != 2 || detailed);
        return f;
    };
}

// Only stores the flag. The window title picks it up in prepare() and the report in input(), so an
// already built table does not change.
void RepProdaj::setReturns(bool returns)
{
    returns_ = returns;
}

// the buyer filters stay; ownership and the date range are not the report's
warehouse::GoodsFilter::Visible RepProdaj::filterShows() const
{
    warehouse::GoodsFilter::Visible v;
    v.ownership = v.dates = false;
    return v;
}

// Puts filters, choices and period back to their defaults; the detail box is left as it is.
void RepProdaj::prepare()
{
    order_->setCurrentIndex(0);
    purchase_->setCurrentIndex(0);
    filterLabel()->clear();
    ResetGoodsFilter();
    // Goes through the setters rather than clearing the fields, so that id, name and visible text
    // are reset together.
    setOplata(0, {});
    setSeller(0, {});
    setSklad(-1, {});
    from_->setDate(QDate::currentDate());
    to_->setDate(QDate::currentDate());
    status_->setCurrentIndex(0);
    setWindowTitle(returns_ ? QStringLiteral("Отчет по возвратам от Покупателей") : QStringLiteral("Отчет по продажам"));
    // Reads the title back, so it must follow setWindowTitle() to describe the right report.
    view()->setAccessibleName(windowTitle());
}

// An id of 0 means no payment filter, and the name is then ignored, so the field cannot show a
// name without an id.
void RepProdaj::setOplata(double id, const QString& name)
{
    idoplata_ = id;
    oplataName_ = id != 0 ? name.trimmed() : QString();
    oplata_->setText(oplataName_);
}

// Works like setOplata(), but also turns the name to lower case, which is the form shown in the
// field and passed to the filter text.
void RepProdaj::setSeller(double id, const QString& name)
{
    idseller_ = id;
    sellerName_ = id != 0 ? name.trimmed().toLower() : QString();
    seller_->setText(sellerName_);
}

// Here -1 is the empty choice; for any other id, including 0, the trimmed name is shown.
void RepProdaj::setSklad(double id, const QString& name)
{
    idsklad_ = id;
    skladName_ = id != -1 ? name.trimmed() : QString();
    sklad_->setText(skladName_);
}

// Reads the controls as they stand now. build() keeps one such result, so code that needs the
// inputs behind the existing table should use built_ instead.
ProdajInput RepProdaj::input() const
{
    ProdajInput in;
    in.returns = returns_;
    in.from = from_->date();
    in.to = to_->date();
    in.detailed = detailed_->isChecked();
    in.oplata = idoplata_;
    in.status = PaidStatus(status_->currentIndex());
    in.prodavec = idseller_;
    in.idsklad = idsklad_;
    in.order = SalesOrder(order_->currentIndex());
    in.purchase = PurchasePrice(purchase_->currentIndex());
    in.filter = warehouse::goodsFilter();
    return in;
}

// Composed from the live controls and names, not from built_, so it follows changes made after the
// last build.
QString RepProdaj::description() const
{
    return ProdajFilterText(filterText(), oplataName_, PaidStatus(status_->currentIndex()), sellerName_,
                            sklad_->text());
}

bool RepProdaj::build()
{
    reporting::FillProgress wait(0);
    // Taken once and used for both the fill and later exports, so the two share the same period
    // and choices.
    built_ = input();
    BuildRepProdaj(s_, built_, table_);
    // After the fill, so the layout follows the boxes used for this build.
    columns();
    return true;
}

// Each early return leaves without exporting: no table yet, no chooser, menu dismissed, no wording
// dialog, or wording cancelled.
void RepProdaj::ExcelMenu()
{
    if (!table_.isCreated() || !chooseExport) return;
    const std::optional<Export> chosen = chooseExport();
    if (!chosen) return;
    // Cleared on every run, so a plain list does not inherit the wording of an earlier export.
    wording_.clear();
    if (*chosen == FlatListWithWording) {
        if (!askWording) return;
        const std::optional<QString> w = askWording();
        if (!w) return; // cancelled: no export
        wording_ = w->trimmed();
    }
    // Set only once nothing can be cancelled any more, and before Excel(), because excel() reads
    // export_ and wording_ to choose its output.
    export_ = *chosen;
    Excel();
}

reporting::Result RepProdaj::excel(QString* workFile)
{
    // the period and choices the table was built with, the filter text as shown now
    ProdajInput in = built_;
    // Only the grouped export has its own writer; both flat lists share the one below and differ
    // in the wording passed to it.
    if (export_ == Grouped) return ExcelRepProdaj(table_, in, description(), workFile);
    return ExcelRepProdajList(table_, in, description(), wording_, workFile);
}
