/*
 * Turns a set of filter widgets into a month's list of accrual rows with totals, and starts the
 * actions on those rows. filter() gathers the widgets into one AccrualFilter, and ZaprosNach()
 * uses it for both the grid's query and the totals. Adding, editing, daily orders and transfer
 * finish by running ZaprosNach() again. Adding, editing and transfer are refused by closedNow()
 * when the chosen month is closed. Trade point and division are held twice, as ids for the queries
 * and as texts for the user, and the two must change together.
 */
#include "NachTab.h"

#include "payroll/sync/link.h"
#include "personnel/employees/employees.h"

#include "VvodDaySdeln.h"
#include "core/common/calculatordialog.h"
#include "core/common/dates.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "kartnac.h"
#include "payroll/accruals/accruals_model.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace payroll {

NachTab::NachTab(db::Session& s, TabelTab* timesheet, QWidget* parent) : QWidget(parent), s_(s), timesheet_(timesheet)
{
    setObjectName(QStringLiteral("nachTab"));
    // The model, the card, the orders window and the calculator get this page as parent, so Qt
    // destroys them with it and the raw pointers need no delete.
    model_ = new NachModel(s_, this);
    card_ = new kartnac(s_, this);
    orders_ = new VvodDaySdeln(s_, this);
    calc_ = new common::CalculatorDialog(this);

    useProgramPickers(s_);

    auto field = [this](const char* name, const QString& hint, bool readOnly) {
        return MakeFilterField(this, name, hint, readOnly);
    };
    tt_ = field("tt", QStringLiteral("Фильтр по Торговым точкам/Рлдразделениям"), true);
    pod_ = field("pod", QStringLiteral("Фильтр по Подразделению"), true);
    fio_ = field("fio", QStringLiteral("Фильтр по ФИО"), false);
    podName_ = field("podName", QStringLiteral("Фильтр по наименованию Подразделения"), false);
    auto combo = [this](const char* name, const QStringList& items) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        return c;
    };
    month_ = combo("month", common::MonthNames());
    QStringList years;
    for (int y = 2017; y <= 2024; ++y) years << QString::number(y);
    year_ = combo("year", years);
    // The list offers 2017 to 2024, but another year can be typed in. That is why year() parses
    // the text instead of counting from the index.
    year_->setEditable(true);
    kontur_ = combo("kontur", {QStringLiteral("Выводить всех"), QStringLiteral("Контур есть"), QStringLiteral("Контур нет")});
    vysluga_ = combo("vysluga", {QStringLiteral("Выводить всех"), QStringLiteral("Выслуга используется"),
                                 QStringLiteral("Выслуга не используется")});
    stajOn_ = new QDateEdit(QDate::currentDate(), this);
    stajOn_->setObjectName(QStringLiteral("stajOn"));
    stajOn_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    stajOn_->setCalendarPopup(true);

    const PlaceButtons place = MakePlaceButtons(this);
    QPushButton *ttBtn = place.tt, *ttClear = place.ttClear, *podBtn = place.pod, *podClear = place.podClear;
    QPushButton* apply = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"), QStringLiteral("Обновить"));
    add_ = ui::MakeButton(this, QStringLiteral("add"), QStringLiteral("Добавить запись"));
    edit_ = ui::MakeButton(this, QStringLiteral("edit"), QStringLiteral("Редактировать запись"));
    ordersBtn_ = ui::MakeButton(this, QStringLiteral("orders"), QStringLiteral("Заказы"),
                                QStringLiteral("Ввод ежедневных заказов по Сотрудникам, Подразделениям"));

    excel1_ = ui::MakeButton(this, QStringLiteral("excel1"), QStringLiteral("Excel"),
                             QStringLiteral("Экспорт отчета в Excel\nв разрезе ТТ/Подразделение"));
    excel1_->setAccessibleName(QStringLiteral("Excel в разрезе ТТ/Подразделение"));
    excel2_ = ui::MakeButton(this, QStringLiteral("excel2"), QStringLiteral("Excel"),
                             QStringLiteral("Экспорт отчета в Excel\nв разрезе ФИО/Подразделение"));
    excel2_->setAccessibleName(QStringLiteral("Excel в разрезе ФИО/Подразделение"));
    calcBtn_ = ui::MakeButton(this, QStringLiteral("calc"), QStringLiteral("Калькулятор"));
    // Slot bodies run inside ui::Guarded because the work can throw, for instance year() on text
    // that is not a number, and Qt does not support exceptions leaving a slot.
    connect(calcBtn_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { calc_->exec(); }); });
    transfer_ = ui::MakeButton(this, QStringLiteral("transfer"), QStringLiteral("ORVEK"),
                               QStringLiteral("Синхронизация с программой ORVEK Заработная плата и Кадры. Перенос начислений."));
    transfer_->setAccessibleName(transfer_->toolTip());
    // hidden in this edition, whatever the level
    transfer_->setVisible(false);
    connect(transfer_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { transferToPayroll(); }); });
    connect(excel1_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { exportSheet(false); }); });
    connect(excel2_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { exportSheet(true); }); });
    connect(ttBtn, &QPushButton::clicked, this, [this] { ui::Guarded([&] { pickTradePoint(); }); });
    connect(podBtn, &QPushButton::clicked, this, [this] { ui::Guarded([&] { pickDivision(); }); });
    // A division is chosen within a trade point, so clearing the trade point drops the division as
    // well. The ids and the texts go together: the queries read the ids, the pay sheet prints the
    // texts.
    connect(ttClear, &QPushButton::clicked, this, [this] {
        idtt_ = idpod_ = 0;
        tt_->clear();
        pod_->clear();
        ui::Guarded([&] { ZaprosNach(); });
    });
    // Only the division goes; the trade point stays and still narrows the list.
    connect(podClear, &QPushButton::clicked, this, [this] {
        idpod_ = 0;
        pod_->clear();
        ui::Guarded([&] { ZaprosNach(); });
    });
    // the seniority column follows the date as it is changed; the list itself
    // stays as it is until "Применить"
    connect(stajOn_, &QDateEdit::dateChanged, model_, &NachModel::setStajOn);
    // Passing the current id keeps the cursor on the same row after the reload. Enter in the two
    // text filters passes none and so lands on the first row.
    connect(apply, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ZaprosNach(currentId()); }); });
    for (QLineEdit* e : {fio_, podName_})
        connect(e, &QLineEdit::returnPressed, this, [this] { ui::Guarded([&] { ZaprosNach(); }); });
    connect(add_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { add(); }); });
    connect(edit_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { edit(); }); });
    connect(ordersBtn_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { orders(); }); });

    auto* f1 = new QHBoxLayout;
    f1->addWidget(ui::BuddyLabel(this, QStringLiteral("Месяц"), month_));
    f1->addWidget(month_);
    f1->addWidget(ui::BuddyLabel(this, QStringLiteral("Год"), year_));
    f1->addWidget(year_);
    AddPlaceRow(f1, this, tt_, pod_, place);
    auto* f2 = new QHBoxLayout;
    f2->addWidget(ui::BuddyLabel(this, QStringLiteral("Наименование Подразделения"), podName_));
    f2->addWidget(podName_, 1);
    f2->addWidget(ui::BuddyLabel(this, QStringLiteral("ФИО"), fio_));
    f2->addWidget(fio_, 1);
    f2->addWidget(ui::BuddyLabel(this, QStringLiteral("Контур"), kontur_));
    f2->addWidget(kontur_);
    f2->addWidget(ui::BuddyLabel(this, QStringLiteral("Выслуга"), vysluga_));
    f2->addWidget(vysluga_);
    f2->addWidget(ui::BuddyLabel(this, QStringLiteral("Стаж на "), stajOn_));
    f2->addWidget(stajOn_);
    f2->addWidget(apply);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, excel1_, excel2_, calcBtn_, ordersBtn_, transfer_}) buttons->addWidget(b);
    buttons->addStretch(1);

    grid::Look look;
    look.twoLines = true;
    view_ = new grid::GridView(look, this);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setAccessibleName(QStringLiteral("Начисления"));
    view_->setModel(model_);
    view_->setColumnWidth(NachModel::ColFio, 170);
    view_->setColumnWidth(NachModel::ColPod, 200);
    view_->setColumnWidth(NachModel::ColStaj, 110);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { edit(); }); });

    auto* sums = new QGridLayout;
    int col = 0;
    // Puts one caption in row 0 and its read-only field in row 1 of the same column, then moves
    // col on. The first call fills column 0, the eighth column 7, so the order of the calls is the
    // order on the screen. The field is made before its label because BuddyLabel takes it.
    auto sum = [&](const char* name, const QString& caption) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        sums->addWidget(ui::BuddyLabel(this, caption, e), 0, col);
        sums->addWidget(e, 1, col++);
        return e;
    };
    sumItogo_ = sum("sumItogo", QStringLiteral("Отраб., час"));
    sumSumma_ = sum("sumSumma", QStringLiteral("Тариф"));
    sumSumma2_ = sum("sumSumma2", QStringLiteral("Выслуга"));
    sumSdeln_ = sum("sumSdeln", QStringLiteral("Сдельно"));
    sumProcee_ = sum("sumProcee", QStringLiteral("Прочее"));
    sumBoln_ = sum("sumBoln", QStringLiteral("Больничн."));
    sumOtpusk_ = sum("sumOtpusk", QStringLiteral("Отпуск"));
    sumAll_ = sum("sumAll", QStringLiteral("Итого начислено"));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addLayout(f1);
    lay->addLayout(f2);
    lay->addLayout(buttons);
    lay->addWidget(view_, 1);
    lay->addLayout(sums);
}

// A spontaneous show comes from the window system, such as restoring a minimised window, and must
// not wipe the user's filters. With no open session the reset is skipped, since it ends in
// queries.
void NachTab::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (e->spontaneous() || !s_.isOpen()) return;
    ui::Guarded([&] { resetOnShow(); });
}

// The list index counts from 0 and the queries count months from 1: January is index 0 and gives
// 1.
int NachTab::month() const
{
    return month_->currentIndex() + 1;
}

// Spaces around the number are accepted, so " 2023 " gives 2023. Text such as "20x" throws
// db::Error rather than letting a year of 0 reach a query.
int NachTab::year() const
{
    bool ok = false;
    const int y = year_->currentText().trimmed().toInt(&ok);
    if (!ok) throw db::Error(QStringLiteral("Неверный год: ") + year_->currentText());
    return y;
}

// Puts the filters back to their start and runs the list once. The combo boxes and text fields
// start no query when set from code, so the single reload at the end sees the complete new state.
// A null timesheet_ is allowed; month and year then keep their values.
void NachTab::resetOnShow()
{
    if (timesheet_) {
        month_->setCurrentIndex(timesheet_->month() - 1);
        year_->setCurrentText(QString::number(timesheet_->year()));
    }
    kontur_->setCurrentIndex(0);
    vysluga_->setCurrentIndex(0);
    idtt_ = idpod_ = 0;
    for (QLineEdit* e : {tt_, pod_, fio_, podName_}) e->clear();
    stajOn_->setDate(QDate::currentDate());
    ZaprosNach();
}

// The kontur and vysluga filters travel as list indexes: 0 for everyone, 1 for those who have it,
// 2 for those who do not. Reordering the items in the constructor would change what the query
// selects. byEmployee keeps its default here; exportSheet() sets it on its own copy.
AccrualFilter NachTab::filter() const
{
    AccrualFilter f;
    f.month = month();
    f.year = year();
    f.idtt = idtt_;
    f.idpod = idpod_;
    f.fio = fio_->text();
    f.podName = podName_->text();
    f.kontur = kontur_->currentIndex();
    f.vysluga = vysluga_->currentIndex();
    return f;
}

// Returns 0 when no row is current, which ZaprosNach() takes as "no row to return to". The row is
// checked against the model's count before idAt() is asked.
double NachTab::currentId() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() && i.row() < model_->rowCount() ? model_->idAt(i.row()) : 0;
}

// Reloads the grid and the totals and puts the cursor on `id`. If that row is no longer in the
// list, for example because a filter now excludes it, the first row is taken; an empty list gets
// no cursor, but its totals are still written.
void NachTab::ZaprosNach(double id)
{
    // Read once and used for both the rows and the totals, so the two describe the same selection.
    // It also comes first because a bad year throws here, before the model or the sums have
    // changed.
    const AccrualFilter f = filter();
    model_->setStajOn(stajOn_->date());
    // The qualifier is needed: inside the class the plain name means this method, not the function
    // that builds the query.
    const Query q = payroll::ZaprosNach(f);
    model_->run(q.sql, q.params);
    int row = id != 0 ? model_->findRow(QStringLiteral("id"), id) : 0;
    if (row < 0) row = 0;
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(row, 0));
    totals_ = SumAccruals(s_, f);
    // Hours have their own number format; the other seven sums are money.
    sumItogo_->setText(HoursNumber(totals_.itogo));
    sumSumma_->setText(common::FormatMoney(totals_.summa.amount()));
    sumSumma2_->setText(common::FormatMoney(totals_.summa2.amount()));
    sumSdeln_->setText(common::FormatMoney(totals_.sdeln.amount()));
    sumProcee_->setText(common::FormatMoney(totals_.procee.amount()));
    sumBoln_->setText(common::FormatMoney(totals_.boln.amount()));
    sumOtpusk_->setText(common::FormatMoney(totals_.otpusk.amount()));
    sumAll_->setText(common::FormatMoney(totals_.all().amount()));
}

// The list is run again only when the picker reports a choice; a cancelled one leaves the filters
// and the cursor alone.
void NachTab::pickTradePoint()
{
    if (pickTradePointInto(idtt_, tt_, idpod_, pod_)) ZaprosNach();
}

void NachTab::pickDivision()
{
    if (pickDivisionInto(idtt_, idpod_, pod_, podName_)) ZaprosNach();
}

// Returns true, after warning the user, when the month must not be changed. Nothing is remembered
// between calls, so a month closed since the list was loaded is noticed at the next action.
bool NachTab::closedNow()
{
    if (!IsClosed(s_, month(), year())) return false;
    platform::current().warning(ClosedText());
    return true;
}

// Adds a row for an employee and division in the chosen month, then opens its card. The refusals
// come before the pickers, so nobody chooses an employee for a month that cannot be changed.
// Failing to save the period only warns, and the adding goes on.
void NachTab::add()
{
    if (ReadOnlyLevel()) return;
    if (closedNow()) return;
    if (!mainwin::SavePeriod(s_, {month(), year()})) platform::current().warning(QStringLiteral("Ошибка сервера"));
    // A picker that is not set, a cancelled one and an id of 0 or less are treated alike: nothing
    // is added.
    const std::optional<double> kart = chooseEmployee ? chooseEmployee() : std::nullopt;
    if (!kart || *kart <= 0) return;
    const std::optional<Place> pod = chooseDivision ? chooseDivision(idtt_, idpod_) : std::nullopt;
    if (!pod || pod->id <= 0) return;
    // The result carries an id in both cases, either of the row just made or of the one already
    // there, so the list can be positioned on it.
    const AddAccrualResult r = AddAccrual(s_, *kart, pod->id, month(), year());
    if (r.existed) {
        s_.Rollback(); // only the month's lock was taken
        platform::current().warning(DuplicateAccrualText());
        ZaprosNach(r.id);
        return;
    }
    // committed before the card opens: the card is a unit of its own and the
    // month is not held while somebody types in it
    s_.PCommit();
    const QString fio = personnel::EmployeeFio2(s_, *kart);
    card_->setInput(r.id, fio, QString());
    card_->exec();
    ZaprosNach(r.id);
}

void NachTab::edit()
{
    if (closedNow()) return;
    const QModelIndex i = view_->currentIndex();
    if (model_->rowCount() == 0 || !i.isValid()) return;
    const int row = i.row();
    // The id is taken before the card opens and is used again after it closes, since the reload
    // replaces the model's rows and the old row number may then belong to another record.
    const double id = model_->idAt(row);
    card_->setInput(id, db::Text(model_->field(row, QStringLiteral("fio2"))),
                    db::Text(model_->field(row, QStringLiteral("namett"))) + u'/'
                        + db::Text(model_->field(row, QStringLiteral("namepod"))));
    card_->exec();
    ZaprosNach(id);
}

void NachTab::orders()
{
    // The orders window can carry its monthly totals into accrual rows, so the list and the sums
    // are reloaded however it was closed.
    orders_->exec();
    ZaprosNach(currentId());
}

void NachTab::exportSheet(bool byEmployee)
{
    AccrualFilter f = filter();
    f.byEmployee = byEmployee;
    // Remembered now because running the model again below can lose the current row.
    const double id = currentId();
    if (byEmployee) {
        // the grid shows the rows in the sheet's order while it is made
        const Query q = payroll::ZaprosNach(f);
        model_->run(q.sql, q.params);
    }
    PaySheetOptions o;
    o.stajOn = stajOn_->date();
    o.ttText = tt_->text();
    o.podText = pod_->text();
    o.konturText = kontur_->currentText();
    o.vyslugaText = vysluga_->currentText();
    const ExportResult r = ExportVedomost(s_, f, o);
    // Brings back the usual row order and the earlier cursor before a message is shown.
    if (byEmployee) ZaprosNach(id);
    if (!r.ok) {
        // An empty selection is reported as information, not as an error. The case is told by the
        // text itself, so this literal must stay equal to the message the export returns.
        if (r.message == QStringLiteral("Данные отсутствуют")) platform::current().information(r.message);
        else platform::current().error(r.message);
    }
}

// Levels 4 and 5 lose the button for adding. The level is also kept, because transferToPayroll()
// checks it again when called directly.
void NachTab::setLevel(int level)
{
    level_ = level;
    add_->setVisible(!(level == 4 || level == 5));
}

void NachTab::transferToPayroll()
{
    if (level_ == 4 || level_ == 5) return;
    if (closedNow()) return;
    platform::Platform& p = platform::current();
    p.waitShow(QStringLiteral("Перенос начислений"), 100);
    sync::TransferResult r;
    try {
        r = sync::TransferAccruals(s_, sync::OpenFolderPath(), month(), year(), [&p](int at) { p.waitProgress(at); });
    } catch (...) {
        // Without this the wait window would stay up after a failed transfer. The bare throw
        // passes the same exception on to the caller.
        p.waitHide();
        throw;
    }
    // Hidden before the result is reported, so the message does not share the screen with the wait
    // window.
    p.waitHide();
    if (r.ok) p.information(r.message);
    else p.warning(r.message);
    ZaprosNach(currentId());
}

} // namespace payroll
