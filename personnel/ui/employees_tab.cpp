/*
 * Builds the employees page with its extra filter window and turns their fields into one query.
 * EmployeesTab::filter() takes the values on the page and lets filter_kart::apply add its own;
 * personnel::ZaprosKart makes SQL and parameters of them, and KartModel runs these for the grid.
 * After a card closes or an employee is deleted, the list is read again and a row is selected by
 * employee id. The trade point and division pickers are two registered functions that may still be
 * empty, so the filter window tests them before use.
 */
#include "employees_tab.h"

#include "kart.h"
#include "reports_menu.h"

#include "core/common/numberedit.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace personnel {

// Returns a reference to one static function, so a picker registers itself by assigning to the
// result and the filter window calls the same object. It starts empty, and calling an empty
// std::function throws, hence the tests in showEvent and chooseTradePointNow.
std::function<std::optional<Place>()>& chooseTradePoint()
{
    static std::function<std::optional<Place>()> f;
    return f;
}

// Works like chooseTradePoint(), but the picker receives the id of the trade point whose divisions
// it offers.
std::function<std::optional<Place>(double)>& chooseDivision()
{
    static std::function<std::optional<Place>(double)> f;
    return f;
}

// --- filter_kart -------------------------------------------------------------------

filter_kart::filter_kart(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("filter_kart"));
    setWindowTitle(QStringLiteral("Дополнительный фильтр Сотрудники"));
    setModal(true);
    doljnost_ = new QLineEdit(this);
    doljnost_->setObjectName(QStringLiteral("doljnost"));
    tarifOn_ = new QCheckBox(QStringLiteral("Тариф"), this);
    tarifOn_->setObjectName(QStringLiteral("tarifOn"));
    from_ = new common::NumberEdit(this);
    from_->setObjectName(QStringLiteral("tarifFrom"));
    from_->setAccessibleName(QStringLiteral("Тариф с"));
    to_ = new common::NumberEdit(this);
    to_->setObjectName(QStringLiteral("tarifTo"));
    to_->setAccessibleName(QStringLiteral("Тариф по"));
    tt_ = new QLineEdit(this);
    tt_->setObjectName(QStringLiteral("tt"));
    // Read-only, because the filter uses idtt_ and not this text; typing here would make the two
    // disagree. The same holds for pod_ and idpod_.
    tt_->setReadOnly(true);
    pod_ = new QLineEdit(this);
    pod_->setObjectName(QStringLiteral("pod"));
    pod_->setReadOnly(true);
    ttBtn_ = ui::MakeButton(this, QStringLiteral("chooseTt"), QStringLiteral("Выбрать"));
    ttBtn_->setAccessibleName(QStringLiteral("Выбрать: Торговая точка"));
    podBtn_ = ui::MakeButton(this, QStringLiteral("choosePod"), QStringLiteral("Выбрать"));
    podBtn_->setAccessibleName(QStringLiteral("Выбрать: Подразделение"));
    QPushButton* ttClear = ui::MakeButton(this, QStringLiteral("clearTt"), QStringLiteral("Сбросить"),
                                          QStringLiteral("Сбросить фильтр по Торговой точке"));
    ttClear->setAccessibleName(QStringLiteral("Сбросить фильтр по Торговой точке"));
    QPushButton* podClear = ui::MakeButton(this, QStringLiteral("clearPod"), QStringLiteral("Сбросить"),
                                           QStringLiteral("Сбросить фильтр по Подразделению"));
    podClear->setAccessibleName(QStringLiteral("Сбросить фильтр по Подразделению"));
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    okB->setDefault(true);
    connect(ttBtn_, &QPushButton::clicked, this, &filter_kart::chooseTradePointNow);
    connect(podBtn_, &QPushButton::clicked, this, &filter_kart::chooseDivisionNow);
    connect(ttClear, &QPushButton::clicked, this, &filter_kart::clearTradePoint);
    connect(podClear, &QPushButton::clicked, this, &filter_kart::clearDivision);
    // Ok only closes the window. The values stay in the fields, and the page collects them through
    // apply() when it builds its next query.
    connect(okB, &QPushButton::clicked, this, &QDialog::accept);

    auto* g = new QGridLayout;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Должность"), doljnost_), 0, 0);
    g->addWidget(doljnost_, 0, 1, 1, 3);
    g->addWidget(tarifOn_, 1, 0);
    g->addWidget(from_, 1, 1);
    g->addWidget(to_, 1, 2);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Торговая точка"), tt_), 2, 0);
    g->addWidget(tt_, 2, 1, 1, 2);
    g->addWidget(ttBtn_, 2, 3);
    g->addWidget(ttClear, 2, 4);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Подразделение"), pod_), 3, 0);
    g->addWidget(pod_, 3, 1, 1, 2);
    g->addWidget(podBtn_, 3, 3);
    g->addWidget(podClear, 3, 4);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(okB);
    lay->addLayout(b);
    // Comes last because reset() touches the widgets created above. It also gives the tariff range
    // its starting values.
    reset();
}

// Switches the tariff condition off and puts its range back to 0..1000000. The division needs no
// call of its own, since clearTradePoint() clears it too.
void filter_kart::reset()
{
    doljnost_->clear();
    tarifOn_->setChecked(false);
    from_->setValue(0);
    to_->setValue(1000000);
    clearTradePoint();
}

void filter_kart::showEvent(QShowEvent* e)
{
    // the organisation tree's pickers come with their windows
    ttBtn_->setEnabled(bool(chooseTradePoint()));
    // Tested on each showing and not in the constructor, so a picker registered after this window
    // was built still enables its button.
    podBtn_->setEnabled(bool(chooseDivision()));
    QDialog::showEvent(e);
    doljnost_->setFocus(Qt::OtherFocusReason);
}

// Overwrites this window's six values and leaves the rest of f as the caller set it. The tariff
// bounds are copied even when the box is not ticked; tarifOn tells whether they were asked for.
void filter_kart::apply(EmployeeFilter& f) const
{
    f.doljnost = doljnost_->text();
    f.tarifOn = tarifOn_->isChecked();
    f.tarifFrom = from_->value();
    f.tarifTo = to_->value();
    f.idtt = idtt_;
    f.idpod = idpod_;
}

// A division is picked within a trade point, so a new point drops the old division. With point 5
// and division 12 set, choosing point 7 leaves idtt_ = 7 and idpod_ = 0. Choosing point 5 again
// clears the division as well. Code that sets both must therefore set the trade point first.
void filter_kart::setTradePoint(const Place& p)
{
    idtt_ = p.id;
    tt_->setText(p.name);
    clearDivision();
}

// Does not check that a trade point is set; chooseDivisionNow() does that before it gets here.
void filter_kart::setDivision(const Place& p)
{
    idpod_ = p.id;
    pod_->setText(p.name);
}

void filter_kart::chooseTradePointNow()
{
    if (!chooseTradePoint()) return;
    // An empty result means nothing was picked, and the previous trade point and division stay.
    if (const std::optional<Place> p = chooseTradePoint()()) setTradePoint(*p);
}

void filter_kart::chooseDivisionNow()
{
    // Without a trade point there is nothing to pass to the picker, so the click does nothing.
    if (idtt_ == 0 || !chooseDivision()) return;
    if (const std::optional<Place> p = chooseDivision()(idtt_)) setDivision(*p);
}

// Id 0 stands for no trade point. The division goes with it, as it cannot be chosen without one.
void filter_kart::clearTradePoint()
{
    idtt_ = 0;
    tt_->clear();
    clearDivision();
}

void filter_kart::clearDivision()
{
    idpod_ = 0;
    pod_->clear();
}

// --- the page ------------------------------------------------------------------------

EmployeesTab::EmployeesTab(db::Session& s, QWidget* parent) : QWidget(parent), s_(s)
{
    setObjectName(QStringLiteral("employeesTab"));
    model_ = new KartModel(s_, this);
    // Created once and kept with the page, so the extra conditions survive between openings until
    // resetOnShow() clears them.
    extra_ = new filter_kart(this);
    fio_ = new QLineEdit(this);
    fio_->setObjectName(QStringLiteral("fio"));
    fio_->setToolTip(QStringLiteral("Фильтр по ФИО"));
    // Makes a list whose item order matters: filter() passes on the bare index. In the Контур list
    // 0 is everyone, 1 those who have it and 2 those who do not, so reordering the texts would
    // change what the query receives.
    auto combo = [this](const char* key, const QStringList& items) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(key));
        c->addItems(items);
        return c;
    };
    kontur_ = combo("kontur", {QStringLiteral("Выводить всех"), QStringLiteral("Контур есть"), QStringLiteral("Контур нет")});
    vysluga_ = combo("vysluga", {QStringLiteral("Выводить всех"), QStringLiteral("Выслуга используется"),
                                 QStringLiteral("Выслуга не используется")});
    uvoln_ = combo("uvoln", {QStringLiteral("Все"), QStringLiteral("Уволенные"), QStringLiteral("Не уволенные")});
    ig_ = combo("ig", {QStringLiteral("Все"), QStringLiteral("ИГ да"), QStringLiteral("ИГ нет")});
    staj_ = new QDateEdit(QDate::currentDate(), this);
    staj_->setObjectName(QStringLiteral("stajOn"));
    staj_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    staj_->setCalendarPopup(true);

    QPushButton* apply = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"), QStringLiteral("Обновить"));
    QPushButton* extra = ui::MakeButton(this, QStringLiteral("extraFilter"), QStringLiteral("Фильтр"),
                                        QStringLiteral("Дополнительный  фильтр по сотрудникам"));
    add_ = ui::MakeButton(this, QStringLiteral("add"), QStringLiteral("Добавить запись"));
    edit_ = ui::MakeButton(this, QStringLiteral("edit"), QStringLiteral("Редактировать запись"));
    delete_ = ui::MakeButton(this, QStringLiteral("delete"), QStringLiteral("Удалить запись"));
    QPushButton* excel = ui::MakeButton(this, QStringLiteral("excel"), QStringLiteral("Excel"),
                                        QStringLiteral("Экспорт отчета в Excel"));
    // the hint stays "Отчет по детям" although the menu holds every personnel report
    QPushButton* reports = ui::MakeButton(this, QStringLiteral("reports"), QStringLiteral("Отчеты"),
                                          QStringLiteral("Отчет по детям"));
    reports->setMenu(MakePersonnelReportsMenu(this));
    // Keeps the current employee selected after the query, while Enter in the name field below
    // starts again from the first row.
    connect(apply, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ZaprosKart(currentId()); }); });
    connect(extra, &QPushButton::clicked, this, [this] { ui::Guarded([&] { extraFilter(); }); });
    connect(add_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { addEmployee(); }); });
    connect(edit_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { editEmployee(); }); });
    connect(delete_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { removeEmployee(); }); });
    connect(excel, &QPushButton::clicked, this, [this] { ui::Guarded([&] { exportExcel(); }); });
    connect(fio_, &QLineEdit::returnPressed, this, [this] { ui::Guarded([&] { ZaprosKart(); }); });
    // A new date needs no query: the model takes it and the visible cells are repainted. The view
    // is created further down, which is fine because the signal is connected after the initial
    // date is set and so first fires later.
    connect(staj_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        model_->setStajDate(d);
        view_->viewport()->update();
    });

    auto* filters = new QHBoxLayout;
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("ФИО"), fio_));
    filters->addWidget(fio_, 1);
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Контур"), kontur_));
    filters->addWidget(kontur_);
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Выслуга"), vysluga_));
    filters->addWidget(vysluga_);
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Уволенные"), uvoln_));
    filters->addWidget(uvoln_);
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("ИГ"), ig_));
    filters->addWidget(ig_);
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Стаж на "), staj_));
    filters->addWidget(staj_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {apply, extra, add_, edit_, delete_, reports, excel}) buttons->addWidget(b);
    buttons->addStretch(1);

    view_ = new grid::GridView(grid::Look{}, this);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setAccessibleName(QStringLiteral("Сотрудники"));
    view_->setModel(model_);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { editEmployee(); }); });
    // One width per model column, in column order. The loop below runs to KartModel::ColumnCount,
    // so a new column needs an entry here too.
    const int widths[] = {230, 85, 150, 200, 85, 85, 110, 60, 60, 40, 90, 90};
    for (int c = 0; c < KartModel::ColumnCount; ++c) view_->setColumnWidth(c, widths[c]);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addLayout(filters);
    lay->addLayout(buttons);
    lay->addWidget(view_, 1);
}

void EmployeesTab::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A spontaneous event comes from the window system, for example when the window is restored
    // after being minimised, and must not wipe the user's filters. With no open session there is
    // nothing to query.
    if (e->spontaneous() || !s_.isOpen()) return;
    ui::Guarded([&] { resetOnShow(); });
}

// Puts back the four lists and the extra window, then selects the first row. The name and the
// seniority date keep what the user entered. Changing the lists runs no query by itself, so there
// is one query at the end.
void EmployeesTab::resetOnShow()
{
    for (QComboBox* c : {kontur_, vysluga_, uvoln_, ig_}) c->setCurrentIndex(0);
    extra_->reset();
    ZaprosKart();
}

// Used by both the list and the export. It reads the fields as they are now, so an export also
// follows conditions changed since the list was last run. The seniority date is not part of it and
// is passed separately.
EmployeeFilter EmployeesTab::filter() const
{
    EmployeeFilter f;
    f.fio = fio_->text();
    f.kontur = kontur_->currentIndex();
    f.vysluga = vysluga_->currentIndex();
    f.uvoln = uvoln_->currentIndex();
    f.ig = ig_->currentIndex();
    extra_->apply(f);
    return f;
}

// Returns 0 when no row is current or the index lies beyond the model's rows; callers take 0 as no
// employee.
double EmployeesTab::currentId() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() && i.row() < model_->rowCount() ? model_->idAt(i.row()) : 0;
}

void EmployeesTab::ZaprosKart(double id)
{
    model_->setStajDate(staj_->date());
    // The qualified name is needed: inside the class, plain ZaprosKart would find the member and
    // not the function that builds the query.
    const Query q = personnel::ZaprosKart(filter());
    model_->run(q.sql, q.params);
    // A negative row means the employee is not in the result, for example because the filters
    // exclude them; the first row is used then. Id 0 goes to the first row without a search.
    int row = id != 0 ? model_->findRow(QStringLiteral("id"), id) : 0;
    if (row < 0) row = 0;
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(row, 0));
}

void EmployeesTab::extraFilter()
{
    // The result of exec() is not looked at: the window has no undo, so its fields apply however
    // it was closed.
    extra_->exec();
    ZaprosKart(currentId());
}

// Opens the card for an existing employee, or for a new one when id is 0. The card object is
// obtained from employeeCard() and not built here, so its input is set before each run.
void EmployeesTab::openCard(double id)
{
    kart& card = employeeCard(s_);
    if (id > 0) card.setId(id);
    else card.setNew();
    card.setStajOn(staj_->date());
    card.exec();
    // Read after exec(), because a new employee has no id to pass in beforehand.
    const double shown = card.id();
    // the payroll program follows what was saved; a card left with "Отмена" changed nothing
    if (card.saved() && shown > 0) {
        // The braces build the whole list before the loop starts, so both updates have run before
        // the first warning appears. An empty text means there is nothing to report. The name card
        // before :: is the namespace, as C++ ignores the local variable there.
        for (const QString& w : {card::PayrollUpdateCard(s_, shown), card::PayrollUpdateContracts(s_, shown)})
            if (!w.isEmpty()) platform::current().warning(w);
    }
    // After a save the list moves to the card's employee, which matters for a new one; otherwise
    // the selection stays where it was.
    ZaprosKart(card.saved() ? shown : currentId());
}

void EmployeesTab::addEmployee()
{
    if (ReadOnlyLevel()) return;
    if (!platform::current().question(QStringLiteral("Добавить нового Сотрудника"))) return;
    openCard(0);
}

// Has no read-only test, unlike adding and deleting, so the card opens at those levels too.
// Double-clicking a row also comes here.
void EmployeesTab::editEmployee()
{
    if (model_->rowCount() == 0) return;
    const double id = currentId();
    if (id <= 0) return;
    openCard(id);
}

void EmployeesTab::removeEmployee()
{
    if (ReadOnlyLevel() || model_->rowCount() == 0) return;
    const double id = currentId();
    if (id <= 0) return;
    // Asked before the confirmation, so the user is not invited to confirm a deletion that will be
    // refused. An empty text means it is allowed.
    const QString refusal = CheckDeleteEmployee(s_, id, DeletePlace::EmployeesPage);
    if (!refusal.isEmpty()) {
        platform::current().error(refusal);
        return;
    }
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    DeleteEmployee(s_, id);
    // Commits before the list is read again. The deleted row cannot be selected any more, so the
    // list returns to its first row.
    s_.PCommit();
    ZaprosKart();
}

void EmployeesTab::exportExcel()
{
    const ExportResult r = ExportEmployees(s_, filter(), staj_->date());
    if (!r.ok) platform::current().error(r.message);
}

// Hides the two buttons but leaves editing visible. addEmployee() and removeEmployee() also test
// ReadOnlyLevel() themselves, so they do not depend on this call.
void EmployeesTab::setReadOnly(bool readOnly)
{
    for (QPushButton* b : {add_, delete_}) b->setVisible(!readOnly);
}

} // namespace personnel
