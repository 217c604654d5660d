/*
 * Shows goods received from suppliers or sold to buyers in one report window, with a flag fixed at
 * construction choosing the side. The constructor sets up the period and two check boxes; build()
 * stores their state in built_, fills the work table from it and then lays out the columns again.
 * Rows carry their depth in UROVEN: 0 is the grand total, 1 a counterparty, 2 an operation and 3 a
 * goods line, and columns() picks text, colour and font by it. excel() exports that table with the
 * stored inputs, so the workbook heading matches the rows.
 */
#include "RepPost.h"

#include "core/common/dates.h"
#include "core/ui/controls.h"
#include "warehouse/ledger/goods_filter.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

using namespace reporting::stock;
using namespace reporting::sales;

// The two sides use different work table names, so a supplier window and a buyer window do not
// fill the same table.
PartyGoodsWindow::PartyGoodsWindow(db::Session& s, bool buyers, const QString& objectName, const QString& caption,
                                   QWidget* parent)
    : ReportWindow(objectName, caption, parent), s_(s), buyers_(buyers),
      table_(buyers ? QStringLiteral("tmpr695") : QStringLiteral("tmpr857"))
{
    addPeriod(from_, to_);
    items_ = makeCheck(QStringLiteral("items"), QStringLiteral("Список товаров"),
                       QStringLiteral("Раскрывать список товаров"), true);
    notes_ = makeCheck(QStringLiteral("notes"), QStringLiteral("Примечание"),
                       QStringLiteral("Отображать поле Примечание"), true);
    QHBoxLayout* in = inputs();
    in->addWidget(items_);
    in->addWidget(notes_);
    in->addStretch(1);
    // Must come after the check boxes are made, because columns() reads both of them.
    columns();
}

// Runs once from the constructor and again after each build, since titles and fonts depend on the
// check boxes. The lambdas outlive this call, so they capture by value; the field names they keep
// are string literals, which stay valid.
void PartyGoodsWindow::columns()
{
    ReportModel* m = model();
    const bool items = items_->isChecked();
    PartyGoodsInput in;
    in.buyers = buyers_;
    in.notes = notes_->isChecked();
    auto level = [m](int r) { return int(m->num(r, QStringLiteral("UROVEN"))); };
    auto money = [m](const char* f) { return [m, f](int r) { return Money(m->num(r, QString::fromLatin1(f))); }; };
    // An operation's NAMEP holds its note, split over two lines of the cell: a note of 55
    // characters shows 40 on the first line and 15 on the second. Levels 0 and 1 show their name
    // whole.
    const QList<ReportColumn> cols{
        {PartyGoodsFirstTitle(in), 260,
         [m, level](int r) { return level(r) == 2 ? m->text(r, QStringLiteral("NAMEP")).left(40) : m->text(r, QStringLiteral("NAMEP")); },
         [m, level](int r) { return level(r) == 2 ? m->text(r, QStringLiteral("NAMEP")).mid(40, 100) : QString(); }},
        {QStringLiteral("Дата"), 75,
         [m, level](int r) { return level(r) == 2 ? common::DateText(m->field(r, QStringLiteral("DAT")).toDate()) : QString(); }, {}},
        {QStringLiteral("Документ"), 90, [m](int r) { return m->text(r, QStringLiteral("DOC")); }, {}},
        {buyers_ ? QStringLiteral("Товар, услуга") : QStringLiteral("Товар"), 240,
         [m](int r) { return m->text(r, QStringLiteral("NAMET")); },
         [m, level](int r) {
             if (level(r) != 3) return QString();
             return (m->text(r, QStringLiteral("NAMEG")) + QLatin1Char(' ') + m->text(r, QStringLiteral("KODT")) + QLatin1Char(' ')
                     + m->text(r, QStringLiteral("KODT5"))).trimmed();
         }},
        {QStringLiteral("Кол-во"), 80,
         [m, level](int r) {
             const double k = m->num(r, QStringLiteral("KOLVO"));
             if (level(r) != 3 || common::IsZeroAmount(k)) return QString();
             return Qty(k) + QLatin1Char(' ') + m->text(r, QStringLiteral("EDIZM"));
         },
         {}, true},
        {buyers_ ? QStringLiteral("Цена продажи") : QStringLiteral("Цена оприх."), 90,
         [m, level](int r) { return level(r) == 3 ? Money(m->num(r, QStringLiteral("CENA"))) : QString(); }, {}, true},
        {buyers_ ? QStringLiteral("Стоимость продажи") : QStringLiteral("Стоимость"), 100, money("S1"), {}, true},
        {QStringLiteral("НДС"), 90, money("NDS"), {}, true},
        {buyers_ ? QStringLiteral("Итого сумма продажи") : QStringLiteral("Итого сумма оприх."), 110, money("S2"), {}, true},
    };
    showColumns(cols);
    m->rowColour = [level](int r) {
        switch (level(r)) {
        case 0: return mainwin::colors::yellow();
        case 1: return mainwin::colors::lavender();
        case 2: return mainwin::colors::green();
        default: return QColor();
        }
    };
    // Operation rows are bold only when goods lines are listed below them. The items flag is the
    // one read at layout time, so ticking the box changes nothing until the next build.
    m->rowFont = [level, items](int r) -> QVariant {
        const int l = level(r);
        if (l == 3) return {};
        QFont f;
        f.setPointSize(l == 2 ? 9 : 10);
        f.setBold(l != 2 || items);
        return f;
    };
}

int PartyGoodsWindow::filterKind() const
{
    return buyers_ ? 9 : warehouse::goodsFilter().kind;
}

// the counterparty filters stay: the report is about counterparties
warehouse::GoodsFilter::Visible PartyGoodsWindow::filterShows() const
{
    warehouse::GoodsFilter::Visible v;
    v.ownership = v.dates = false;
    return v;
}

// Resets the filter and the period to today; the two check boxes keep their state.
void PartyGoodsWindow::prepare()
{
    filterLabel()->clear();
    ResetGoodsFilter();
    from_->setDate(QDate::currentDate());
    to_->setDate(QDate::currentDate());
}

PartyGoodsInput PartyGoodsWindow::input() const
{
    PartyGoodsInput in;
    in.buyers = buyers_;
    in.from = from_->date();
    in.to = to_->date();
    in.items = items_->isChecked();
    in.notes = notes_->isChecked();
    in.filter = warehouse::goodsFilter();
    return in;
}

bool PartyGoodsWindow::build()
{
    // A named local, so it lives until build() returns.
    reporting::FillProgress wait(0);
    // Stored before filling, so that excel() later uses the same inputs even if the controls have
    // changed since.
    built_ = input();
    BuildPartyGoods(s_, built_, table_);
    columns();
    return true;
}

reporting::Result PartyGoodsWindow::excel(QString* workFile)
{
    return ExcelPartyGoods(table_, built_, filterText(), workFile);
}

RepPost::RepPost(db::Session& s, QWidget* parent)
    : PartyGoodsWindow(s, false, QStringLiteral("RepPost"), QStringLiteral("Отчет по Поставщикам"), parent)
{
}

RepPokup::RepPokup(db::Session& s, QWidget* parent)
    : PartyGoodsWindow(s, true, QStringLiteral("RepPokup"), QStringLiteral("Отчет по Покупателям"), parent)
{
}
