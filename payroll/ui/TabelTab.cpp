/*
 * Keeps the timesheet page: it lists a month's rows with one column per day and runs the actions
 * on them. Month and year come from two combo boxes handed in from outside; the other filters are
 * its own. ZaprosTab() fits the day columns to the month, runs the query built from filter() and
 * sets the cursor, and adding, editing, deleting and filling end there. Those four first ask
 * monthOpen(), which reads the month's state afresh. Changes are committed before a card opens or
 * the list is run again.
 */
#include "TabelTab.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/mainwin/shared.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "personnel/ui/dog.h"
#include "provTabelNew.h"
#include "tabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace payroll {

// The two period lists are only read here, never filled or changed, and must outlive the page's
// use of them.
TabelTab::TabelTab(db::Session& s, QComboBox* month, QComboBox* year, QWidget* parent)
    : QWidget(parent), s_(s), month_(month), year_(year)
{
    setObjectName(QStringLiteral("tabelTab"));
    model_ = new TabelModel(s_, this);
    card_ = new tabel(s_, this);
    check_ = new provTabelNew(s_, this);
    // the card's "Договор": the employee's contracts, read only
    auto* contracts = new dog_spis(s_, this);
    // The card gets a callback, so it does not need to know the contracts window. The captured
    // pointer stays usable because that window and the card are both children of this page.
    card_->showContracts = [contracts](double idkart) {
        contracts->setId(idkart);
        contracts->exec();
    };

    useProgramPickers(s_);

    auto field = [this](const char* name, const QString& hint, bool readOnly) {
        return MakeFilterField(this, name, hint, readOnly);
    };
    tt_ = field("tt", QStringLiteral("Фильтр по Торговым точкам/Рлдразделениям"), true);
    pod_ = field("pod", QStringLiteral("Фильтр по Подразделению"), true);
    fio_ = field("fio", QStringLiteral("Фильтр по ФИО"), false);
    podName_ = field("podName", QStringLiteral("Фильтр по наименованию Подразделения"), false);
    auto combo = [this](const char* name, const QStringList& items, const QString& hint = {}) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        if (!hint.isEmpty()) c->setToolTip(hint);
        return c;
    };
    // The order of the items in these three lists matters: filter() passes the indexes of the
    // first two to the query, and exportExcel() takes index 1 of the third as the first half of
    // the month.
    vyvod_ = combo("vyvod", {QStringLiteral("Все"), QStringLiteral("Только Выводить"), QStringLiteral("Только Не выводить")});
    sort_ = combo("sort", {QStringLiteral("Подразделение/ФИО"), QStringLiteral("ФИО")}, QStringLiteral("Сортировка Табеля"));
    output_ = combo("output", {QStringLiteral("за месяц"), QStringLiteral("за первую половину")});

    const PlaceButtons place = MakePlaceButtons(this);
    QPushButton *ttBtn = place.tt, *ttClear = place.ttClear, *podBtn = place.pod, *podClear = place.podClear;
    QPushButton* search = ui::MakeButton(this, QStringLiteral("search"), QStringLiteral("Найти"), QStringLiteral("Фильтр по ФИО"));
    QPushButton* search2 = ui::MakeButton(this, QStringLiteral("search2"), QStringLiteral("Найти по Подразделению"),
                                          QStringLiteral("Фильтр по наименованию Подразделения"));
    add_ = ui::MakeButton(this, QStringLiteral("add"), QStringLiteral("Добавить запись"));
    edit_ = ui::MakeButton(this, QStringLiteral("edit"), QStringLiteral("Редактировать запись"));
    delete_ = ui::MakeButton(this, QStringLiteral("delete"), QStringLiteral("Удалить запись"));
    fill_ = ui::MakeButton(this, QStringLiteral("fill"), QStringLiteral("Договор"),
                           QStringLiteral("Добавить заиси в Табель на основании Договоров"));
    excel_ = ui::MakeButton(this, QStringLiteral("excel"), QStringLiteral("Excel"), QStringLiteral("Экспорт отчета в Excel"));
    period_ = ui::MakeButton(this, QStringLiteral("period"), QStringLiteral("Период"),
                             QStringLiteral("Закрыть / открыть период для редактирвоания"));
    auto* legend = new QLabel(QStringLiteral("[+] / [-]"), this);

    // Connects a button to a method without arguments. Handlers that pass an id or take several
    // steps are written out as lambdas instead.
    auto guard = [this](QPushButton* b, void (TabelTab::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { ui::Guarded([&] { (this->*f)(); }); });
    };
    guard(ttBtn, &TabelTab::pickTradePoint);
    guard(podBtn, &TabelTab::pickDivision);
    // The division goes with its trade point. Ids and texts are cleared together, because the
    // query uses the ids and the workbook gets the texts.
    connect(ttClear, &QPushButton::clicked, this, [this] {
        idtt_ = idpod_ = 0;
        tt_->clear();
        pod_->clear();
        ui::Guarded([&] { ZaprosTab(); });
    });
    connect(podClear, &QPushButton::clicked, this, [this] {
        idpod_ = 0;
        pod_->clear();
        ui::Guarded([&] { ZaprosTab(); });
    });
    connect(search, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ZaprosTab(); }); });
    connect(search2, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ZaprosTab(); }); });
    connect(fio_, &QLineEdit::returnPressed, this, [this] { ui::Guarded([&] { ZaprosTab(); }); });
    connect(podName_, &QLineEdit::returnPressed, this, [this] { ui::Guarded([&] { ZaprosTab(); }); });
    // activated is sent only when the user picks an item, not when code sets the index, so
    // resetOnShow() can reset these lists without starting a query for each.
    connect(sort_, &QComboBox::activated, this, [this] { ui::Guarded([&] { ZaprosTab(currentId()); }); });
    connect(vyvod_, &QComboBox::activated, this, [this] {
        ui::Guarded([&] {
            reloadClosed();
            ZaprosTab(currentId());
        });
    });
    guard(add_, &TabelTab::add);
    guard(edit_, &TabelTab::edit);
    guard(delete_, &TabelTab::remove);
    guard(fill_, &TabelTab::fill);
    guard(excel_, &TabelTab::exportExcel);
    guard(period_, &TabelTab::togglePeriod);

    auto* filters = new QHBoxLayout;
    AddPlaceRow(filters, this, tt_, pod_, place);
    auto* filters2 = new QHBoxLayout;
    filters2->addWidget(ui::BuddyLabel(this, QStringLiteral("ФИО"), fio_));
    filters2->addWidget(fio_, 1);
    filters2->addWidget(search);
    filters2->addWidget(ui::BuddyLabel(this, QStringLiteral("Наименование Подразделения"), podName_));
    filters2->addWidget(podName_, 1);
    filters2->addWidget(search2);
    filters2->addWidget(ui::BuddyLabel(this, QStringLiteral("Выводить"), vyvod_));
    filters2->addWidget(vyvod_);
    filters2->addWidget(ui::BuddyLabel(this, QStringLiteral("Сортировка"), sort_));
    filters2->addWidget(sort_);
    filters2->addWidget(ui::BuddyLabel(this, QStringLiteral("Вывод"), output_));
    filters2->addWidget(output_);
    filters2->addWidget(legend);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, delete_, fill_, excel_, period_}) buttons->addWidget(b);
    buttons->addStretch(1);

    grid::Look look;
    look.twoLines = true;
    view_ = new grid::GridView(look, this);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setAccessibleName(QStringLiteral("Табель"));
    // days beyond the month leave the list, so a screen reader does not read them either
    shown_ = new grid::ShownColumns(this);
    shown_->setSourceModel(model_);
    view_->setModel(shown_);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { edit(); }); });

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addLayout(filters);
    lay->addLayout(filters2);
    lay->addLayout(buttons);
    lay->addWidget(view_, 1);
}

// Only a real showing of the page resets it; a show event from the window system, as after
// minimising, leaves the filters alone. The reset queries the database, so it also needs an open
// session.
void TabelTab::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (e->spontaneous() || !s_.isOpen()) return;
    ui::Guarded([&] { resetOnShow(); });
}

int TabelTab::month() const
{
    return month_->currentIndex() + 1;
}

// The text is read, not the index, so the result does not depend on which year the list starts
// with.
int TabelTab::year() const
{
    return year_->currentText().trimmed().toInt();
}

void TabelTab::resetOnShow()
{
    // From here on periodChanged() reacts to the period lists; before the first showing it does
    // nothing.
    shownOnce_ = true;
    idtt_ = idpod_ = 0;
    for (QLineEdit* e : {tt_, pod_, fio_, podName_}) e->clear();
    output_->setCurrentIndex(0);
    sort_->setCurrentIndex(0);
    vyvod_->setCurrentIndex(0);
    reloadClosed();
    ZaprosTab();
}

// Takes up a new month or year from the period lists. Unlike resetOnShow() it leaves the page's
// own filters as they are; the cursor goes to the first row.
void TabelTab::periodChanged()
{
    // until the page was first shown the lists are only being filled
    if (!shownOnce_ || !s_.isOpen()) return;
    ui::Guarded([&] {
        reloadClosed();
        ZaprosTab();
    });
}

// Refreshes the copy that closed() hands out. The copy can grow old while the page is open, so
// actions that change rows go through monthOpen() instead of trusting it.
void TabelTab::reloadClosed()
{
    closed_ = IsClosed(s_, month(), year());
}

bool TabelTab::monthOpen()
{
    reloadClosed();
    if (closed_) platform::current().warning(ClosedText());
    return !closed_;
}

Filter TabelTab::filter() const
{
    Filter f;
    f.month = month();
    f.year = year();
    f.idtt = idtt_;
    f.idpod = idpod_;
    f.fio = fio_->text();
    f.podName = podName_->text();
    f.vyvod = vyvod_->currentIndex();
    f.sort = sort_->currentIndex();
    return f;
}

// Fits the columns to the chosen month. It runs before each query of the list, because the number
// of days can change with the period.
void TabelTab::setupDayColumns()
{
    model_->setMonth(month(), year());
    const int nday = common::NDayMes(month(), year());
    // Day d sits in model column ColDay1 + d - 1. In a month of 28 days the last one shown is
    // ColDay1 + 27, and the columns from ColDay1 + 28 on are taken out.
    for (int d = 1; d <= kDays; ++d) shown_->setShown(TabelModel::ColDay1 + d - 1, d <= nday);
    // The model now stands for another month, so the view is told to ask for its captions again.
    model_->headerDataChanged(Qt::Horizontal, 0, TabelModel::ColumnCount - 1);
    view_->setColumnWidth(TabelModel::ColFio, 180);
    view_->setColumnWidth(TabelModel::ColPod, 200);
    for (int c = TabelModel::ColDays; c < TabelModel::ColDay1; ++c) view_->setColumnWidth(c, 70);
    // The bound is the proxy's column count, which no longer includes the hidden days. Only day
    // columns are hidden and only at the end, so the model's column constants still fit the view
    // for the columns that remain.
    for (int c = TabelModel::ColDay1; c < shown_->columnCount(); ++c) view_->setColumnWidth(c, 52);
}

// Gives 0 when there is no current row. edit() and remove() stop on that value, and ZaprosTab()
// reads it as "go to the first row".
double TabelTab::currentId() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() && i.row() < model_->rowCount() ? model_->idAt(i.row()) : 0;
}

void TabelTab::ZaprosTab(double id)
{
    setupDayColumns();
    const Query q = payroll::ZaprosTab(filter());
    model_->run(q.sql, q.params);
    // A row that was filtered out or deleted is not found, and the cursor falls back to the first
    // row.
    int row = id != 0 ? model_->findRow(QStringLiteral("id"), id) : 0;
    if (row < 0) row = 0;
    // The index has to come from the proxy, since that is the model the view was given; one made
    // by model_ would belong to a different model.
    if (model_->rowCount() > 0) view_->setCurrentIndex(shown_->index(row, 0));
}

void TabelTab::pickTradePoint()
{
    if (pickTradePointInto(idtt_, tt_, idpod_, pod_)) ZaprosTab();
}

void TabelTab::pickDivision()
{
    if (pickDivisionInto(idtt_, idpod_, pod_, podName_)) ZaprosTab();
}

// Adds a row for an employee and division and opens its card. The level and the month are checked
// before the pickers open, and leaving either picker without a choice ends the method with no row
// added.
void TabelTab::add()
{
    if (ReadOnlyLevel()) return;
    if (!monthOpen()) return;
    if (!mainwin::SavePeriod(s_, {month(), year()})) platform::current().warning(QStringLiteral("Ошибка сервера"));
    const std::optional<double> kart = chooseEmployee ? chooseEmployee() : std::nullopt;
    if (!kart || *kart <= 0) return;
    const std::optional<Place> pod = chooseDivision ? chooseDivision(idtt_, idpod_) : std::nullopt;
    if (!pod || pod->id <= 0) return;
    // An employee has one row per division and month. If it already exists, nothing is written and
    // the cursor moves to that row, so the user can edit it.
    if (const double existing = FindRow(s_, *kart, pod->id, month(), year()); existing > 0) {
        platform::current().warning(
            QStringLiteral("Для данного сотрудника с данным подразделением за текущий период уже есть запись в Табеле"));
        ZaprosTab(existing);
        return;
    }
    const double id = AddRow(s_, *kart, pod->id, month(), year());
    // committed before the card opens: the card is a unit of its own and the
    // month is not held while somebody types in it
    s_.PCommit();
    card_->setId(id);
    card_->exec();
    ZaprosTab(id);
}

void TabelTab::edit()
{
    if (!monthOpen()) return;
    const double id = currentId();
    if (model_->rowCount() == 0 || id <= 0) return;
    card_->setId(id);
    card_->exec();
    ZaprosTab(id);
}

// Checks level, month and current row before asking, so the question appears only when there is
// something to delete. The reload gets no id because the row is gone, and the cursor goes to the
// first one.
void TabelTab::remove()
{
    if (ReadOnlyLevel()) return;
    if (!monthOpen()) return;
    const double id = currentId();
    if (model_->rowCount() == 0 || id <= 0) return;
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    DeleteRow(s_, id);
    s_.PCommit();
    ZaprosTab();
}

void TabelTab::fill()
{
    if (ReadOnlyLevel()) return;
    if (!monthOpen()) return;
    if (!platform::current().question(FillQuestion(month(), year()))) return;
    platform::Platform& p = platform::current();
    p.waitShow(QStringLiteral("Ожидайте"), 100);
    // The destructor hides the wait window on the way out, including when filling throws. It is
    // declared after waitShow(), so it never hides a window that was not shown.
    struct Hide {
        platform::Platform& p;
        ~Hide() { p.waitHide(); }
    } hide{p};
    FillFromContracts(s_, month(), year(), [&p](int pos) { p.waitProgress(pos); });
    // Reached only if the whole filling succeeded; an exception above skips the commit.
    s_.PCommit();
    ZaprosTab(currentId());
}

void TabelTab::togglePeriod()
{
    // Closing and opening a month is kept to levels up to 1, and the check is repeated here
    // because the method can be called without the button.
    if (login::state().level > 1) return;
    if (!platform::current().question(TogglePeriodQuestion(s_, month(), year()))) return;
    const PeriodChange c = TogglePeriod(s_, month(), year());
    s_.PCommit();
    platform::current().information(c == PeriodChange::ClosedNew ? QStringLiteral("Период закрыт для редактирвоания")
                                                                 : QStringLiteral("Изменено"));
    // The state has just been switched, so the copy behind closed() must be read again.
    reloadClosed();
    ZaprosTab(currentId());
}

void TabelTab::exportExcel()
{
    ExportOptions o;
    o.month = month();
    o.year = year();
    // Which half to print concerns the workbook alone: the setting is not part of filter(), so
    // changing it does not affect the list.
    o.firstHalf = output_->currentIndex() == 1;
    o.ttText = tt_->text();
    o.podText = pod_->text();
    // The query is built from the filter fields as they stand now, so the workbook follows text
    // that was typed but not yet searched for.
    const ExportResult r = ExportTabel(s_, payroll::ZaprosTab(filter()), o);
    if (!r.ok) platform::current().error(r.message);
}

// Sends the rows to the check window. With all = true the trade point, division and other filters
// are set aside on this local copy only; the page's fields keep their contents. build() has to
// come before exec(), and release() waits until the window is closed.
void TabelTab::control(bool all)
{
    Filter f = filter();
    f.unfiltered = all;
    check_->build(payroll::ZaprosTab(f), month(), year());
    if (all) ZaprosTab(0);
    check_->exec();
    check_->release();
}

// Levels 4 and 5 cannot add, delete or fill, while editing and export stay enabled. The period
// button needs level 0 or 1, so at level 2 a user can add rows but not close the month.
void TabelTab::setLevel(int level)
{
    const bool ro = level == 4 || level == 5;
    for (QPushButton* b : {add_, delete_, fill_}) b->setEnabled(!ro);
    period_->setEnabled(level >= 0 && level <= 1);
}

} // namespace payroll
