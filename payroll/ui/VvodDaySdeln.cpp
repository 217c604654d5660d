/*
 * Runs a modal window for entering piecework orders day by day and summing them up by month. The
 * list and its total follow the date field and the filters through ZaprosDay(), while the month
 * and year fields serve only report(). Adding and deleting commit at once and reload the day.
 * report() writes the monthly workbook and, if asked, carries the totals into the accrual rows as
 * one transaction. Opening the window starts from today with empty filters, so nothing is kept
 * from the previous use.
 */
#include "VvodDaySdeln.h"
#include "personnel/employees/employees.h"

#include "core/common/dates.h"
#include "core/common/vvodcislo2.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace payroll;

VvodDaySdeln::VvodDaySdeln(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("VvodDaySdeln"));
    setWindowTitle(QStringLiteral("Форма ввод ежедневных заказов"));
    setModal(true);
    model_ = new DaySdelnModel(s_, this);

    useProgramPickers(s_);
    // Held as a replaceable function, so another source of the number can be put in its place.
    // Cancelling gives nullopt, which differs from a confirmed 0: the former adds no order, the
    // latter is passed on as a number.
    askNumber = [this](const QString& fio, const QString& place) -> std::optional<double> {
        // The dialog is made at the first use and found again among the children later, so
        // repeated adding does not pile up windows. Its value is set back to 0 because the
        // previous entry is still in it.
        auto* d = findChild<VvodCislo2*>();
        if (!d) d = new VvodCislo2(this);
        d->setLine(1, fio);
        d->setLine(2, place);
        d->setLine(3, QStringLiteral("Введите число заказов"));
        d->setValue(0);
        d->exec();
        if (!d->confirmed()) return std::nullopt;
        return d->value();
    };

    auto field = [this](const char* name, const QString& hint, bool readOnly) {
        return MakeFilterField(this, name, hint, readOnly);
    };
    tt_ = field("tt", QStringLiteral("Фильтр по Торговым точкам/Рлдразделениям"), true);
    pod_ = field("pod", QStringLiteral("Фильтр по Подразделению"), true);
    fio_ = field("fio", QStringLiteral("Фильтр по ФИО"), false);
    total_ = field("total", QString(), true);
    total_->setAlignment(Qt::AlignRight);
    year_ = field("year", QString(), false);
    dat_ = new QDateEdit(QDate::currentDate(), this);
    dat_->setObjectName(QStringLiteral("dat"));
    dat_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dat_->setCalendarPopup(true);
    month_ = new QComboBox(this);
    month_->setObjectName(QStringLiteral("month"));
    month_->addItems(common::MonthNames());
    carry_ = new QCheckBox(QStringLiteral("Перенести"), this);
    carry_->setObjectName(QStringLiteral("carry"));
    carry_->setToolTip(QStringLiteral("Перенос в карточку начислений итого сдельно количество"));

    const PlaceButtons place = MakePlaceButtons(this);
    QPushButton *ttBtn = place.tt, *ttClear = place.ttClear, *podBtn = place.pod, *podClear = place.podClear;
    QPushButton* search = ui::MakeButton(this, QStringLiteral("search"), QStringLiteral("Найти"), QStringLiteral("Фильтр по ФИО"));
    add_ = ui::MakeButton(this, QStringLiteral("add"), QStringLiteral("Добавить запись"));
    delete_ = ui::MakeButton(this, QStringLiteral("delete"), QStringLiteral("Удалить запись"));
    excel_ = ui::MakeButton(this, QStringLiteral("excel"), QStringLiteral("Excel"), QStringLiteral("Экспорт отчета в Excel"));
    report_ = ui::MakeButton(this, QStringLiteral("report"), QStringLiteral("Отчет"), QStringLiteral("Сводный отчет за месяц"));
    QPushButton* exit = ui::MakeButton(this, QStringLiteral("exit"), QStringLiteral("Выход"));

    connect(ttBtn, &QPushButton::clicked, this, [this] { ui::Guarded([&] { pickTradePoint(); }); });
    connect(podBtn, &QPushButton::clicked, this, [this] { ui::Guarded([&] { pickDivision(); }); });
    // Clears the division too, since it was chosen within the trade point being removed.
    connect(ttClear, &QPushButton::clicked, this, [this] {
        idtt_ = idpod_ = 0;
        tt_->clear();
        pod_->clear();
        ui::Guarded([&] { ZaprosDay(); });
    });
    connect(podClear, &QPushButton::clicked, this, [this] {
        idpod_ = 0;
        pod_->clear();
        ui::Guarded([&] { ZaprosDay(); });
    });
    connect(search, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ZaprosDay(); }); });
    connect(fio_, &QLineEdit::returnPressed, this, [this] { ui::Guarded([&] { ZaprosDay(); }); });
    // A date set while the window is hidden starts no query; the list is run when the window is
    // shown.
    connect(dat_, &QDateEdit::dateChanged, this, [this] { if (isVisible()) ui::Guarded([&] { ZaprosDay(); }); });
    connect(add_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { add(); }); });
    connect(delete_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { remove(); }); });
    connect(excel_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { exportDay(); }); });
    connect(report_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { report(); }); });
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    auto* f1 = new QHBoxLayout;
    AddPlaceRow(f1, this, tt_, pod_, place);
    auto* f2 = new QHBoxLayout;
    f2->addWidget(ui::BuddyLabel(this, QStringLiteral("ФИО"), fio_));
    f2->addWidget(fio_, 1);
    f2->addWidget(search);
    f2->addWidget(ui::BuddyLabel(this, QStringLiteral("Дата"), dat_));
    f2->addWidget(dat_);
    f2->addWidget(ui::BuddyLabel(this, QStringLiteral("Итого"), total_));
    f2->addWidget(total_);
    auto* b = new QHBoxLayout;
    for (QPushButton* x : {add_, delete_, excel_}) b->addWidget(x);
    b->addStretch(1);
    b->addWidget(ui::BuddyLabel(this, QStringLiteral("Месяц"), month_));
    b->addWidget(month_);
    b->addWidget(ui::BuddyLabel(this, QStringLiteral("Год"), year_));
    b->addWidget(year_);
    b->addWidget(carry_);
    b->addWidget(report_);
    b->addWidget(exit);

    grid::Look look;
    look.twoLines = true;
    view_ = new grid::GridView(look, this);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setAccessibleName(QStringLiteral("Ежедневные заказы"));
    view_->setModel(model_);
    // Only the first pair names its type; the others are converted to it. The columns are given by
    // position, so a change in the model's column order has to be repeated here.
    for (auto [c, width] : {std::pair{0, 90}, {1, 260}, {2, 80}, {3, 300}}) view_->setColumnWidth(c, width);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(f1);
    lay->addLayout(f2);
    lay->addLayout(b);
    lay->addWidget(view_, 1);
    resize(900, 600);
}

// Runs at each opening with exec(), but not when the window system shows the window again, so
// restoring it keeps the day and filters in use.
void VvodDaySdeln::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    ui::Guarded([&] { resetOnShow(); });
}

void VvodDaySdeln::resetOnShow()
{
    // The window already counts as visible during its show event, so the isVisible() test on the
    // date would not hold back the signal. Without the blocker, setting today's date would run the
    // list with the old filters, and the last line would run it a second time.
    const QSignalBlocker block(dat_);
    dat_->setDate(QDate::currentDate());
    idtt_ = idpod_ = 0;
    for (QLineEdit* e : {tt_, pod_, fio_}) e->clear();
    month_->setCurrentIndex(QDate::currentDate().month() - 1);
    year_->setText(QString::number(QDate::currentDate().year()));
    ZaprosDay();
}

OrdersFilter VvodDaySdeln::filter() const
{
    // Filled by position, so the order must match the members of OrdersFilter. The date is not
    // part of it: the day's list takes it separately, and the monthly report uses month and year
    // instead.
    return {idtt_, idpod_, fio_->text()};
}

double VvodDaySdeln::currentId() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() && i.row() < model_->rowCount() ? model_->idAt(i.row()) : 0;
}

// Loads the orders of the chosen day and puts the cursor on `id`, or on the first row if `id` is 0
// or not found. The total is asked for with the same date and filter as the rows, and is written
// even when the list is empty.
void VvodDaySdeln::ZaprosDay(double id)
{
    const Query q = ZaprosDaySdeln(dat_->date(), filter());
    model_->run(q.sql, q.params);
    int row = id != 0 ? model_->findRow(QStringLiteral("id"), id) : 0;
    if (row < 0) row = 0;
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(row, 0));
    total_->setText(common::FormatEdit(DayTotal(s_, dat_->date(), filter()).number()));
}

void VvodDaySdeln::pickTradePoint()
{
    if (pickTradePointInto(idtt_, tt_, idpod_, pod_)) ZaprosDay();
}

void VvodDaySdeln::pickDivision()
{
    // There is no filter by division name in this window, hence the null in place of that field.
    if (pickDivisionInto(idtt_, idpod_, pod_, nullptr)) ZaprosDay();
}

void VvodDaySdeln::add()
{
    if (ReadOnlyLevel()) return;
    // The order is stored under the division chosen in the filter, so without one there is nowhere
    // to put it. The check comes before the employee picker to spare a useless choice.
    if (idpod_ <= 0) {
        platform::current().warning(NoDivisionText());
        return;
    }
    const std::optional<double> kart = chooseEmployee ? chooseEmployee() : std::nullopt;
    if (!kart || *kart <= 0) return;
    const QString fio = personnel::EmployeeFio2(s_, *kart);
    // The number window shows whom and where the order is for: texts "A" and "B" appear as "A/B".
    const std::optional<double> n = askNumber ? askNumber(fio, tt_->text() + u'/' + pod_->text()) : std::nullopt;
    if (!n) return;
    const double id = AddOrder(s_, *kart, idpod_, dat_->date(), Quantity::of(*n));
    s_.PCommit();
    ZaprosDay(id);
}

void VvodDaySdeln::remove()
{
    // Deleting asks for more than adding: level 2 may add an order but not delete one.
    if (ReadOnlyLevel() || level_ > 1) return;
    const double id = currentId();
    if (model_->rowCount() == 0 || id <= 0) return;
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    DeleteOrder(s_, id);
    s_.PCommit();
    ZaprosDay();
}

OrdersExport VvodDaySdeln::exportTexts() const
{
    // The filters as the user sees them, for the exports; the ids used for selecting go separately
    // through filter(). Filled by position.
    return {tt_->text(), pod_->text(), fio_->text()};
}

void VvodDaySdeln::exportDay()
{
    const ExportResult r = ExportDaySdeln(s_, dat_->date(), filter(), exportTexts());
    if (!r.ok) platform::current().error(r.message);
}

// Builds the summary for the month and year fields, whatever day is shown in the list. A year that
// is not a whole number throws before any data is read. If the export fails, the carrying is not
// offered either.
void VvodDaySdeln::report()
{
    bool ok = false;
    const int year = year_->text().trimmed().toInt(&ok);
    if (!ok) throw db::Error(QStringLiteral("Год должен быть целым числом: %1").arg(year_->text()));
    const int month = month_->currentIndex() + 1;
    const MonthSummary m = BuildMonthSummary(s_, month, year, filter());
    const ExportResult r = ExportMonthSummary(m, exportTexts());
    if (!r.ok) {
        platform::current().error(r.message);
        return;
    }
    // The question stands last, so it is asked only when the box is ticked, the box is enabled and
    // the level may write. Refusing it still leaves the workbook made.
    if (carry_->isChecked() && carry_->isEnabled() && !ReadOnlyLevel() && platform::current().question(CarryQuestion())) {
        platform::Platform& p = platform::current();
        p.waitShow(QStringLiteral("Ожидайте"), 100);
        // Hides the wait window when the block ends, also if the carrying throws; in the normal
        // course it is gone before the list is run again.
        struct Hide {
            platform::Platform& p;
            ~Hide() { p.waitHide(); }
        } hide{p};
        // one unit for the whole month: all rows take their totals or none does
        CarryIntoAccruals(s_, month, year, filter());
        p.waitProgress(100);
        s_.PCommit();
    }
    ZaprosDay(currentId());
}

// Levels 4 and 5 do not see the buttons for adding and deleting and cannot tick the carrying. At
// level 2 or 3 the delete button is visible but disabled. The level is kept because remove()
// checks it again.
void VvodDaySdeln::setLevel(int level)
{
    level_ = level;
    const bool ro = level == 4 || level == 5;
    add_->setVisible(!ro);
    delete_->setVisible(!ro);
    delete_->setEnabled(level <= 1);
    carry_->setEnabled(!ro);
}
