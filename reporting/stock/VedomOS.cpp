/*
 * Shows stock movement for one chosen warehouse between two dates. The constructor adds the
 * inputs, the totals and the grid columns to the shared window, and prepare() resets the filter
 * and dates on showing. The base window calls build(), which gathers the inputs through input(),
 * lets BuildVedomOS fill table_ and puts the returned totals into the labels; the base then
 * refreshes the grid. The export reuses that table and those totals, so a build has to come first.
 */
#include "VedomOS.h"

#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "warehouse/pickers/directory.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace reporting::stock;

VedomOS::VedomOS(db::Session& s, QWidget* parent)
    : ReportWindow(QStringLiteral("VedomOS"), QStringLiteral("Движение по складу за период"), parent), s_(s)
{
    sklad_ = new QLineEdit(QStringLiteral("..."), this);
    sklad_->setObjectName(QStringLiteral("sklad"));
    sklad_->setReadOnly(true);
    sklad_->setMinimumWidth(200);
    QPushButton* pick = ui::MakeButton(this, QStringLiteral("pickSklad"), QStringLiteral("..."), QStringLiteral("Выбрать склад"));
    pick->setAccessibleName(QStringLiteral("Выбрать склад"));
    connect(pick, &QPushButton::clicked, this, [this] { chooseSklad(); });
    from_ = new QDateEdit(this);
    to_ = new QDateEdit(this);
    from_->setObjectName(QStringLiteral("dateFrom"));
    to_->setObjectName(QStringLiteral("dateTo"));
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    inputs()->addWidget(ui::BuddyLabel(this, QStringLiteral("Склад"), sklad_));
    inputs()->addWidget(sklad_);
    inputs()->addWidget(pick);
    inputs()->addWidget(ui::BuddyLabel(this, QStringLiteral("Дата с"), from_));
    inputs()->addWidget(from_);
    inputs()->addWidget(ui::BuddyLabel(this, QStringLiteral("Дата по"), to_));
    inputs()->addWidget(to_);
    inputs()->addStretch(1);
    sumOw_ = addTotal(QStringLiteral("sumOw"), QStringLiteral("Остаток на начало (сумма)"));
    sumPlus_ = addTotal(QStringLiteral("sumPlus"), QStringLiteral("Поступило (сумма)"));
    sumMinus_ = addTotal(QStringLiteral("sumMinus"), QStringLiteral("Выбыло  (сумма)"));
    sumOi_ = addTotal(QStringLiteral("sumOi"), QStringLiteral("Остаток на конец (сумма)"));

    ReportModel* m = model();
    // These three helpers return functions that hold the model pointer and a field name and read
    // the field when the grid asks for a cell. They keep no values, so a rebuilt table shows up
    // after a refresh without setting the columns again.
    auto text = [m](const char* f) { return [m, f](int r) { return m->text(r, QString::fromLatin1(f)); }; };
    auto qty = [m](const char* f) { return [m, f](int r) { return Qty(m->num(r, QString::fromLatin1(f))); }; };
    auto money = [m](const char* f) { return [m, f](int r) { return Money(m->num(r, QString::fromLatin1(f))); }; };
    const QList<ReportColumn> columns{
        {QStringLiteral("Группа"), 140, text("NAMEG"), {}},
        {QStringLiteral("Наименование"), 240, text("NAMET"), {}},
        {QStringLiteral("Код / Производитель"), 130, text("KOD"), text("KOD5")},
        {QStringLiteral("Ед. изм."), 60, text("EDIZM"), {}},
        {QStringLiteral("Цена оприход."), 90, money("CENA"), {}, true},
        {QStringLiteral("Остаток на начало"), 100, qty("OW"), money("SOW"), true},
        {QStringLiteral("Поступило"), 100, qty("PLUS"), money("SPLUS"), true},
        {QStringLiteral("Выбыло "), 100, qty("MINUS"), money("SMINUS"), true},
        {QStringLiteral("Остаток на конец "), 100, qty("OI"), money("SOI"), true},
    };
    showColumns(columns);
    // navy on yellow
    m->rowColour = [](int) { return mainwin::colors::yellow(); };
    m->textColour = QColor(0, 0, 128);
}

void VedomOS::prepare()
{
    // The goods filter is shared with other windows, so a showing starts from a cleared one, and
    // the label is emptied to match it. The chosen warehouse is left as it was.
    ResetGoodsFilter();
    filterLabel()->clear();
    from_->setDate(QDate::currentDate());
    to_->setDate(QDate::currentDate());
}

void VedomOS::setSklad(double id, const QString& name)
{
    idsklad_ = id;
    skladName_ = name;
    // An id of 0 means no warehouse is chosen: the field goes back to dots whatever name was
    // passed, and build() refuses to run.
    sklad_->setText(id != 0 ? name : QStringLiteral("..."));
}

void VedomOS::chooseSklad()
{
    // The directory window is a callable that may not be set, and then the button does nothing. An
    // empty answer leaves the current warehouse in place.
    if (!pickers::smallDirectory()) return;
    if (const auto c = pickers::smallDirectory()(QStringLiteral("sklad"), idsklad_)) setSklad(c->id, c->name);
}

VedomInput VedomOS::input() const
{
    VedomInput in;
    in.idsklad = idsklad_;
    in.skladName = skladName_;
    in.from = from_->date();
    in.to = to_->date();
    in.filter = warehouse::goodsFilter();
    return in;
}

bool VedomOS::build()
{
    // Even when the user picks a warehouse here the build stops with false, so the table stays as
    // it was until the build is started again.
    if (idsklad_ == 0) {
        platform::current().information(QStringLiteral("Выберите склад и повторите"));
        chooseSklad();
        return false;
    }
    reporting::FillProgress wait(0);
    // The totals are kept as well as shown, because the export takes the amounts and not the label
    // texts.
    totals_ = BuildVedomOS(s_, input(), table_);
    sumOw_->setText(Money(totals_.ow.amount()));
    sumPlus_->setText(Money(totals_.plus.amount()));
    sumMinus_->setText(Money(totals_.minus.amount()));
    sumOi_->setText(Money(totals_.oi.amount()));
    return true;
}

reporting::Result VedomOS::excel(QString* workFile)
{
    return ExcelVedomOS(table_, input(), totals_, workFile);
}
