/*
 * Lets the user pick a date, fills a work table with goods balances for it and shows them with one
 * column per warehouse. The warehouse list is read at each build and decides both the table's
 * slots and the columns on screen, so the export reuses that same list. A failed build warns the
 * user and leaves the shown columns as they were.
 */
#include "JurnalOS.h"

#include "core/platform/platform.h"
#include "core/ui/controls.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

using namespace reporting::stock;

JurnalOS::JurnalOS(db::Session& s, QWidget* parent)
    : ReportWindow(QStringLiteral("JurnalOS"), QStringLiteral("Остатки на дату "), parent), s_(s)
{
    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("date"));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    inputs()->addWidget(ui::BuddyLabel(this, QStringLiteral("Дата"), date_));
    inputs()->addWidget(date_);
    inputs()->addStretch(1);
}

// Clears the goods filter with its label and puts the date back to today.
void JurnalOS::prepare()
{
    ResetGoodsFilter();
    filterLabel()->clear();
    date_->setDate(QDate::currentDate());
}

bool JurnalOS::build()
{
    // A local object, so it lasts until build() returns, including the early return on failure.
    reporting::FillProgress wait(0);
    warehouses_ = JurnalWarehouses(s_);
    const reporting::Result r = BuildJurnalOS(s_, date_->date(), warehouse::goodsFilter(), warehouses_, table_);
    if (!r.ok) {
        platform::current().warning(r.message);
        return false;
    }
    ReportModel* m = model();
    // Put together anew at each build, because the number and names of the warehouse columns can
    // differ from the last one.
    QList<ReportColumn> columns{
        {QStringLiteral("Наименование"), 250,
         [m](int r) { return m->text(r, QStringLiteral("NAMET")) + QStringLiteral(", ") + m->text(r, QStringLiteral("EDIZM")); },
         [m](int r) { return m->text(r, QStringLiteral("NAMEG")); }},
        {QStringLiteral("Код / Произв."), 85, [m](int r) { return m->text(r, QStringLiteral("KODT")); },
         [m](int r) { return m->text(r, QStringLiteral("KODT5")); }},
        {QStringLiteral("Цена реал."), 70, [m](int r) { return Money(m->num(r, QStringLiteral("CENAR"))); }, {}, true},
    };
    for (int k = 0; k < warehouses_.size(); ++k) {
        // The slot name comes from the position in warehouses_, so the list must keep the order
        // BuildJurnalOS was given. The lambda copies the name because it is called long after the
        // loop has ended.
        const QString slot = JurnalSlot(k);
        columns.append({warehouses_[k].name, 70, [m, slot](int r) { return Qty(m->num(r, slot), true); }, {}, true});
    }
    columns.append({QStringLiteral("Итого"), 70, [m](int r) { return Qty(m->num(r, QStringLiteral("ITOGO"))); }, {}, true});
    showColumns(columns);
    return true;
}

reporting::Result JurnalOS::excel(QString* workFile)
{
    return ExcelJurnalOS(table_, date_->date(), filterText(), warehouses_, workFile);
}
