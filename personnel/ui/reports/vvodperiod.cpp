/*
 * Lists the employees' birthdays of a chosen period in a grid fed from a work table. The two dates
 * and two check boxes are gathered into one input, which is checked against the day taken as today
 * before anything is built. A build fills table_, which the model reaches through a pointer, so
 * the model is detached before the fill and attached again after it. Export works on the grid and
 * does nothing until a build has created the table.
 */
#include "vvodperiod.h"

#include "kadr.h"
#include "report_window.h"

#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "personnel/reports/employee_export.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace personnel::reports;

vvodperiod::vvodperiod(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("vvodperiod"));
    setWindowTitle(QStringLiteral("Дни рождения сотрудников"));
    resize(900, 560);
    from_ = DateField(this, QStringLiteral("from"));
    to_ = DateField(this, QStringLiteral("to"));
    dismissed_ = new QCheckBox(QStringLiteral("Выводить с признаком \"Уволен\""), this);
    dismissed_->setObjectName(QStringLiteral("dismissed"));
    dismissed_->setAccessibleName(dismissed_->text());
    activeOnly_ = new QCheckBox(QStringLiteral("Только действующие договоры"), this);
    activeOnly_->setObjectName(QStringLiteral("activeOnly"));
    activeOnly_->setAccessibleName(activeOnly_->text());
    activeOnly_->setChecked(true);
    QPushButton* build = ui::MakeButton(this, QStringLiteral("build"), QStringLiteral("Сформировать"));
    QPushButton* excel = ui::MakeButton(this, QStringLiteral("excel"), QStringLiteral("Экспорт"),
                                        QStringLiteral("Экспортировать в MSExcel"));
    QPushButton* close = ui::MakeButton(this, QStringLiteral("close"), QStringLiteral("Выход"));
    connect(build, &QPushButton::clicked, this, [this] { ui::Guarded([&] { Sformirovat(); }); });
    connect(excel, &QPushButton::clicked, this, [this] { ui::Guarded([&] { Export(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    model_ = new reporting::WorkTableModel(this);
    view_ = ReportGrid(this, windowTitle());
    view_->setModel(model_);
    // The columns are given with no table, because table_ is filled only by Sformirovat().
    model_->setTable(nullptr, BirthdayColumns());

    auto* period = new QHBoxLayout;
    period->addWidget(ui::BuddyLabel(this, QStringLiteral("С даты"), from_));
    period->addWidget(from_);
    period->addWidget(ui::BuddyLabel(this, QStringLiteral("По дату"), to_));
    period->addWidget(to_);
    period->addWidget(build);
    period->addWidget(excel);
    period->addStretch(1);
    period->addWidget(close);
    auto* flags = new QHBoxLayout;
    flags->addWidget(dismissed_);
    flags->addWidget(activeOnly_);
    flags->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(period);
    v->addLayout(flags);
    v->addWidget(view_, 1);
    setWidths();
}

void vvodperiod::setWidths()
{
    // a rebuilt table resets the grid's columns
    const int widths[] = {260, 80, 180, 260, 60};
    for (int c = 0; c < 5; ++c) view_->setColumnWidth(c, widths[c]);
}

void vvodperiod::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous()) return; // coming back from a minimised state keeps the period
    // Each showing starts from a one-day period, today to today. The check boxes and the rows last
    // built are not reset here.
    from_->setDate(today());
    to_->setDate(today());
}

BirthdayInput vvodperiod::input() const
{
    BirthdayInput in;
    in.from = from_->date();
    in.to = to_->date();
    in.dismissed = dismissed_->isChecked();
    in.activeOnly = activeOnly_->isChecked();
    return in;
}

// The period is checked before the grid is touched, so a refused one leaves the previous rows on
// show and puts the focus on the date at fault.
void vvodperiod::Sformirovat()
{
    const BirthdayInput in = input();
    switch (CheckBirthdayPeriod(in, today())) {
    case PeriodCheck::FromOutside:
        platform::current().warning(QString::fromUtf8(kBirthdayOutsideYear));
        from_->setFocus();
        return;
    case PeriodCheck::ToOutside:
        platform::current().warning(QString::fromUtf8(kBirthdayOutsideYear));
        to_->setFocus();
        return;
    case PeriodCheck::Ok: break;
    }
    // Detached first, so that the view has no rows to read while BuildBirthdays refills table_.
    model_->setTable(nullptr, BirthdayColumns());
    {
        // The inner block ends the life of wait before the table is attached again, and its
        // destructor also runs if the build throws.
        reporting::FillProgress wait(0);
        // The year comes from today(), as the check's day did, so a date given to setToday()
        // governs both.
        BuildBirthdays(s_, in, today().year(), table_);
    }
    model_->setTable(&table_, BirthdayColumns());
    setWidths();
}

void vvodperiod::Export()
{
    if (!table_.isCreated()) return; // nothing built yet
    personnel::ExportShownGrid(view_, &workFile_);
}
