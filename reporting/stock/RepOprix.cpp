/*
 * Shows the received and the stored quantity of goods per supplier, with no inputs to fill in. The
 * constructor sets up columns, colours and fonts once, as they do not depend on the data; build()
 * then only refills the work table, and excel() exports that table. UROVEN separates the total,
 * supplier and goods rows.
 */
#include "RepOprix.h"

#include "core/common/dates.h"

#include <QPushButton>

using namespace reporting::stock;

RepOprix::RepOprix(db::Session& s, QWidget* parent)
    : ReportWindow(QStringLiteral("RepOprix"), QStringLiteral("Отчет по неоприходованному товару"), parent), s_(s)
{
    // the report has no inputs and no goods filter
    filterButton()->hide();
    ReportModel* m = model();
    // Level 3 is a goods row. The columns use this test to show the supplier on upper rows and the
    // goods on lower ones, so no row fills both. The lambdas copy it together with the model
    // pointer and stay usable after the constructor returns.
    auto detail = [m](int r) { return int(m->num(r, QStringLiteral("UROVEN"))) == 3; };
    const QList<ReportColumn> columns{
        {QStringLiteral("Поставщик"), 370, [m, detail](int r) { return detail(r) ? QString() : m->text(r, QStringLiteral("NAMEP")); }, {}},
        {QStringLiteral("Товар"), 370,
         [m, detail](int r) {
             if (!detail(r)) return QString();
             QString t = m->text(r, QStringLiteral("NAMET"));
             // The code is added only when there is one, so no bare label trails the name.
             if (!m->text(r, QStringLiteral("KODT")).isEmpty()) t += QStringLiteral(", код: ") + m->text(r, QStringLiteral("KODT"));
             return t;
         },
         [m, detail](int r) { return detail(r) ? m->text(r, QStringLiteral("NAMEG")) : QString(); }},
        {QStringLiteral("Дата"), 75,
         [m, detail](int r) { return detail(r) ? common::DateText(m->field(r, QStringLiteral("DAT")).toDate()) : QString(); }, {}},
        {QStringLiteral("Поступ."), 80, [m](int r) { return Qty(m->num(r, QStringLiteral("KOLVO"))); }, {}, true},
        {QStringLiteral("Оприх."), 80, [m](int r) { return Qty(m->num(r, QStringLiteral("PLUS"))); }, {}, true},
    };
    showColumns(columns);
    m->rowColour = [m](int r) {
        const int level = int(m->num(r, QStringLiteral("UROVEN")));
        // Level 3 gets an invalid QColor, meaning no colour of its own.
        return level == 1 ? mainwin::colors::lavender() : level == 0 ? mainwin::colors::yellow() : QColor();
    };
    m->rowFont = [m](int r) -> QVariant {
        if (int(m->num(r, QStringLiteral("UROVEN"))) == 3) return {};
        QFont f;
        f.setBold(true);
        f.setPointSize(10);
        return f;
    };
}

// Nothing to reset, as the window has neither inputs nor a filter.
void RepOprix::prepare()
{
}

// With no input to check, it reports success in every case.
bool RepOprix::build()
{
    reporting::FillProgress wait(0);
    BuildRepOprix(s_, table_);
    return true;
}

reporting::Result RepOprix::excel(QString* workFile)
{
    return ExcelRepOprix(table_, workFile);
}
