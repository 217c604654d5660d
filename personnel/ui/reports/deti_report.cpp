/*
 * Lists children from a work table, filtered by the employee's state and an optional age limit.
 * The constructor makes the three filter fields, filter() takes their values, build() fills the
 * table through BuildChildren(), and columns() reads it back by field name for the grid. The
 * export takes the same table, so it works on the rows last built.
 */
#include "deti_report.h"

#include "core/common/dates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSpinBox>

using namespace personnel::reports;

deti_report::deti_report(db::Session& s, QWidget* parent)
    : WorkTableReportWindow(s, QStringLiteral("deti_report"), QStringLiteral("Отчет по детям"), QStringLiteral("tmpdeti"), parent)
{
    state_ = addList(QStringLiteral("state"), QStringLiteral("Сотрудник"), EmployeeStateItems());
    only_ = new QCheckBox(QStringLiteral("Только не старше"), this);
    only_->setObjectName(QStringLiteral("onlyYounger"));
    years_ = new QSpinBox(this);
    years_->setObjectName(QStringLiteral("years"));
    years_->setRange(0, 150);
    // Set before the connections below, so the starting value sets off no build while the window
    // is still being made.
    years_->setValue(14);
    years_->setAccessibleName(QStringLiteral("Только не старше"));
    addFilter(only_);
    addFilter(years_);
    // each of the three filters builds the list again at once
    connect(state_, &QComboBox::currentIndexChanged, this, [this] { Primenit(); });
    connect(only_, &QCheckBox::toggled, this, [this] { Primenit(); });
    connect(years_, &QSpinBox::valueChanged, this, [this] { Primenit(); });
}

ChildrenFilter deti_report::filter() const
{
    ChildrenFilter f;
    // The index goes into the filter as it is, so the order of the list's items carries meaning.
    f.state = state_->currentIndex();
    f.onlyYounger = only_->isChecked();
    f.years = years_->value();
    // Read on each call, so a window left open past midnight uses the new day at its next build.
    f.today = QDate::currentDate();
    return f;
}

reporting::Result deti_report::build()
{
    return BuildChildren(session(), filter(), table());
}

reporting::Result deti_report::excel(QString* workFile)
{
    return ExcelChildren(table(), workFile);
}

QList<GridColumn> deti_report::columns()
{
    ReportGridModel* m = model();
    return {{QStringLiteral("ФИО Сотрудника"), 260, [m](int r) { return QStringList{m->text(r, QStringLiteral("FIO"))}; }},
            {QStringLiteral("ФИО ребенка"), 260, [m](int r) { return QStringList{m->text(r, QStringLiteral("NAME"))}; }},
            {QStringLiteral("Д.рожд."), 90, [m](int r) { return QStringList{common::DateText(m->date(r, QStringLiteral("BIRTHDAY")))}; }},
            {QStringLiteral("Возраст"), 70, [m](int r) { return QStringList{m->text(r, QStringLiteral("AGE"))}; }, true}};
}
