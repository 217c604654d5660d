/*
 * Keeps the leave periods of one card in two dialogs: otpusk lists excluded and taken periods and
 * shows the days left, otped edits a single period. otpusk gets its card through setInput before
 * exec and loads everything when shown. It passes otped an id and learns from saved() whether a
 * new period was kept. The lists excluded_ and taken_ match the grids row for row and feed
 * recompute, whose totals ok() writes to the card.
 */
#include "otpusk.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/common/numberedit.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "core/ui/listwindow.h"
#include "filter_kandid.h"
#include "personnel/employees/employees.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace vac = personnel::vacations;

namespace {

// The window is the context object of the connection, so the handler can no longer be called once
// the window is destroyed.
void OnClick(QPushButton* b, QWidget* w, std::function<void()> handler)
{
    QObject::connect(b, &QPushButton::clicked, w, [handler = std::move(handler)] { ui::Guarded(handler); });
}

// A date before MinEntryDate counts as not entered and is shown as an empty text; otped uses the
// same limit when it counts days and accepts dates.
QString Shown(const QDate& d)
{
    return d.isValid() && d >= common::MinEntryDate() ? common::DateText(d) : QString();
}

// The flag only aligns the text to the right; the column with the number of days uses it as well
// as the sum.
QStandardItem* Cell(const QString& text, bool money = false)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    if (money) item->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    return item;
}

QLineEdit* ReadOnlyField(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

// The days not used as computed, every digit kept, with the program's decimal comma.
QString Unrounded(double x)
{
    // Fifteen significant digits keep a fraction readable without the noise of binary storage:
    // 28.0 / 3 gives 9,33333333333333, and 0.1 + 0.2 gives 0,3. The 'g' format drops trailing
    // zeros, so a whole 14 stays "14".
    return QString::number(x, 'g', 15).replace(QLatin1Char('.'), common::kDecimalSeparator);
}

} // namespace

// --- otped ----------------------------------------------------------------------------

otped::otped(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("otped"));
    setWindowTitle(QStringLiteral("Период"));
    setModal(true);
    d1_ = personnel::CandidateDateField(this, QStringLiteral("d1"));
    d2_ = personnel::CandidateDateField(this, QStringLiteral("d2"));
    days_ = ReadOnlyField(this, "days");
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setMaxLength(250);
    nprikaz_ = new QLineEdit(this);
    nprikaz_->setObjectName(QStringLiteral("nprikaz"));
    nprikaz_->setMaxLength(30);
    dprikaz_ = personnel::CandidateDateField(this, QStringLiteral("dprikaz"));
    summa_ = new common::NumberEdit(this);
    summa_->setObjectName(QStringLiteral("summa"));
    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    OnClick(ok_, this, [this] { ok(); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        saved_ = false;
        reject();
    });
    // These signals also fire while showEvent fills the fields, when one date may still belong to
    // the period opened before. The recount at the end of the loading settles the figure.
    connect(d1_, &QDateEdit::dateChanged, this, [this] { recount(); });
    connect(d2_, &QDateEdit::dateChanged, this, [this] { recount(); });

    auto* g = new QGridLayout;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("С даты"), d1_), 0, 0);
    g->addWidget(d1_, 0, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("По дату"), d2_), 0, 2);
    g->addWidget(d2_, 0, 3);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Кол-во дней"), days_), 1, 0);
    g->addWidget(days_, 1, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Описание"), note_), 2, 0);
    g->addWidget(note_, 2, 1, 1, 3);
    // The order number, its date and the sum sit in a widget of their own, so that showEvent can
    // hide them together with their labels for an excluded period.
    orderPart_ = new QWidget(this);
    auto* o = new QGridLayout(orderPart_);
    o->setContentsMargins(0, 0, 0, 0);
    o->addWidget(ui::BuddyLabel(orderPart_, QStringLiteral("Приказ №"), nprikaz_), 0, 0);
    o->addWidget(nprikaz_, 0, 1);
    o->addWidget(ui::BuddyLabel(orderPart_, QStringLiteral("дата"), dprikaz_), 0, 2);
    o->addWidget(dprikaz_, 0, 3);
    o->addWidget(ui::BuddyLabel(orderPart_, QStringLiteral("Сумма"), summa_), 1, 0);
    o->addWidget(summa_, 1, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(ok_);
    b->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addWidget(orderPart_);
    lay->addLayout(b);
}

// The number of days appears only when both dates are entered; with one missing the field is
// emptied rather than left with an old count.
void otped::recount()
{
    vac::Period p;
    p.d1 = personnel::DateOf(d1_);
    p.d2 = personnel::DateOf(d2_);
    const bool both = p.d1 >= common::MinEntryDate() && p.d2 >= common::MinEntryDate();
    days_->setText(both ? QString::number(vac::DaysOf(p)) : QString());
}

void otped::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        saved_ = false;
        const bool writable = !personnel::ReadOnlyLevel();
        // The list type is spelled out because the fields have different pointer types, from which
        // a plain braced list could not be deduced.
        for (QWidget* w : std::initializer_list<QWidget*>{d1_, d2_, note_, nprikaz_, dprikaz_, summa_})
            w->setEnabled(writable);
        ok_->setVisible(writable);
        ui::Guarded([&] {
            // The whole record is kept, not just the fields on the screen: ok() starts from it and
            // replaces what the user could edit.
            loaded_ = vac::ReadPeriod(s_, id_);
            personnel::SetDate(d1_, loaded_.d1);
            personnel::SetDate(d2_, loaded_.d2);
            note_->setText(loaded_.note);
            nprikaz_->setText(loaded_.nprikaz);
            personnel::SetDate(dprikaz_, loaded_.dprikaz);
            summa_->setValue(loaded_.summa);
            // Called explicitly because a date equal to the one already in the field gives no
            // dateChanged signal.
            recount();
        });
        orderPart_->setVisible(loaded_.typer == vac::Taken);
        d1_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void otped::ok()
{
    if (personnel::ReadOnlyLevel()) {
        reject();
        return;
    }
    // A missing date gets no message: the cursor moves to the first such field and the window
    // stays open.
    for (QDateEdit* e : {d1_, d2_}) {
        if (personnel::DateOf(e) < common::MinEntryDate()) {
            e->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Starting from the loaded record carries over what is not edited here, such as typer. For an
    // excluded period the order fields are hidden, so their loaded values are written back instead
    // of what the widgets hold.
    vac::Period p = loaded_;
    p.id = id_;
    p.d1 = personnel::DateOf(d1_);
    p.d2 = personnel::DateOf(d2_);
    p.note = note_->text();
    if (p.typer == vac::Taken) {
        p.nprikaz = nprikaz_->text();
        p.dprikaz = personnel::DateOf(dprikaz_);
        p.summa = summa_->value();
    }
    if (const QString why = vac::PeriodRefusal(p); !why.isEmpty()) {
        platform::current().warning(why);
        d2_->setFocus(Qt::OtherFocusReason);
        return;
    }
    vac::WritePeriod(s_, p);
    s_.PCommit(); // kept in the unit of the window that opened it
    // Set only after the write and the commit. otpusk::add deletes a new period whose saved() is
    // false, so setting it earlier could keep a row that was never filled in.
    saved_ = true;
    accept();
}

// --- otpusk -------------------------------------------------------------------------

otpusk::otpusk(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("otpusk"));
    setWindowTitle(QStringLiteral("Отпуска"));
    setModal(true);
    resize(720, 560);
    // One period window serves both lists. It learns the kind of period from the record it reads,
    // so only the id has to be passed.
    period_ = new otped(s_, this);
    nday_ = new common::NumberEdit(this);
    nday_->setObjectName(QStringLiteral("nday"));
    start_ = ReadOnlyField(this, "start");
    left_ = ReadOnlyField(this, "left");
    total1_ = ReadOnlyField(this, "total1");
    total2_ = ReadOnlyField(this, "total2");
    // textEdited reports typing only, not a value set by the program. During loading the totals
    // are therefore computed by Zapros, not from here.
    connect(nday_, &QLineEdit::textEdited, this, [this] { recompute(); });

    model1_ = new QStandardItemModel(0, 4, this);
    model1_->setHorizontalHeaderLabels({QStringLiteral("С даты"), QStringLiteral("По дату"), QStringLiteral("Кол-во дней"),
                                        QStringLiteral("Описание")});
    // The first four columns are the same as in the other model; Zapros relies on this and appends
    // the order and the sum for taken periods only.
    model2_ = new QStandardItemModel(0, 6, this);
    model2_->setHorizontalHeaderLabels({QStringLiteral("С даты"), QStringLiteral("По дату"), QStringLiteral("Кол-во дней"),
                                        QStringLiteral("Описание"), QStringLiteral("Приказ"), QStringLiteral("Сумма")});
    view1_ = ui::MakeListGrid(this, grid::Look{}, QStringLiteral("excluded"), QStringLiteral("Исключаемые периоды"), model1_);
    view2_ = ui::MakeListGrid(this, grid::Look{}, QStringLiteral("taken"), QStringLiteral("Используемые дни отпуска"),
                              model2_);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(ui::BuddyLabel(this, QStringLiteral("Стаж в организации с "), start_), 0, 0);
    top->addWidget(start_, 0, 1);
    top->addWidget(ui::BuddyLabel(this, QStringLiteral("Отпуск дн/год"), nday_), 1, 0);
    top->addWidget(nday_, 1, 1);
    top->addWidget(ui::BuddyLabel(this, QStringLiteral("Кол-во дней не использовано"), left_), 1, 2);
    top->addWidget(left_, 1, 3);
    lay->addLayout(top);

    // Builds the heading, buttons, total and grid of one list. The lambda itself lives only in the
    // constructor and may capture by reference, but the handlers it connects outlive it and
    // therefore copy typer. The suffix completes the object names, as in addExcluded and addTaken.
    const auto section = [&](int typer, const QString& title, grid::GridView* view, QLineEdit* total, const char* suffix) {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->verticalHeader()->hide();
        const QString sfx = QString::fromLatin1(suffix);
        QPushButton* a = ui::MakeButton(this, QStringLiteral("add") + sfx, QStringLiteral("+"),
                                        QStringLiteral("Добавить запись: ") + title);
        // The captions "+", "..." and "-" tell a screen reader nothing, so the tooltip text serves
        // as the accessible name.
        a->setAccessibleName(a->toolTip());
        QPushButton* e = ui::MakeButton(this, QStringLiteral("edit") + sfx, QStringLiteral("..."),
                                        QStringLiteral("Редактировать запись: ") + title);
        e->setAccessibleName(e->toolTip());
        QPushButton* d = ui::MakeButton(this, QStringLiteral("delete") + sfx, QStringLiteral("-"),
                                        QStringLiteral("Удалить запись: ") + title);
        d->setAccessibleName(d->toolTip());
        OnClick(a, this, [this, typer] { add(typer); });
        OnClick(e, this, [this, typer] { edit(typer); });
        OnClick(d, this, [this, typer] { remove(typer); });
        connect(view, &QAbstractItemView::doubleClicked, this, [this, typer] { ui::Guarded([&] { edit(typer); }); });
        writeButtons_ << a << e << d;
        auto* head = new QHBoxLayout;
        head->addWidget(new QLabel(title, this));
        head->addStretch(1);
        for (QPushButton* b : {a, e, d}) head->addWidget(b);
        head->addWidget(ui::BuddyLabel(this, QStringLiteral("Итого"), total));
        head->addWidget(total);
        // Both totals carry the same label, and the section title in the description tells them
        // apart.
        total->setAccessibleDescription(title);
        lay->addLayout(head);
        lay->addWidget(view, 1);
    };
    section(vac::Excluded, QStringLiteral("Исключаемые периоды"), view1_, total1_, "Excluded");
    section(vac::Taken, QStringLiteral("Используемые дни отпуска"), view2_, total2_, "Taken");

    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    OnClick(ok_, this, [this] { ok(); });
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(ok_);
    lay->addLayout(b);
}

// Only stores the values; the card is read when the window is shown, so this has to be called
// before exec.
void otpusk::setInput(double idkart, const QDate& serviceStart)
{
    idkart_ = idkart;
    serviceStart_ = serviceStart;
}

// Returns the list itself, not a copy, because Zapros refills it in place. Any typer other than
// Excluded gives the taken periods.
QList<vac::Period>& otpusk::rows(int typer)
{
    return typer == vac::Excluded ? excluded_ : taken_;
}

// The grid row is used as an index into the list, which holds only while both have the same order.
// Sorting the grid alone would make edit and remove act on another period. Without a current row
// the result is 0.
double otpusk::currentId(int typer)
{
    const int row = ui::CurrentRow(view(typer));
    const QList<vac::Period>& list = rows(typer);
    return row >= 0 && row < list.size() ? list[row].id : 0;
}

void otpusk::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        const bool writable = !personnel::ReadOnlyLevel();
        for (QPushButton* b : writeButtons_) b->setVisible(writable);
        nday_->setEnabled(writable);
        start_->setText(Shown(serviceStart_));
        ui::Guarded([&] {
            // The days per year and the dismissal date must be in place before the lists are
            // loaded, because each Zapros ends in recompute, which uses both. After the first of
            // them taken_ may still hold the rows of an earlier opening; the second brings the
            // totals into line.
            const vac::KartDays k = vac::ReadKartDays(s_, idkart_);
            dismissal_ = k.dismissal;
            nday_->setValue(k.nday);
            Zapros(vac::Excluded);
            Zapros(vac::Taken);
        });
        nday_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void otpusk::Zapros(int typer, double id)
{
    QList<vac::Period>& list = rows(typer);
    list = vac::ZaprosOtpusk(s_, idkart_, typer);
    QStandardItemModel* m = model(typer);
    // setRowCount(0) removes the rows but keeps the column headers, which clear() would drop as
    // well.
    m->setRowCount(0);
    // Row 0 is the fallback when no period has the wanted id. With ids 7, 9 and 12 and id 9 the
    // cursor goes to row 1; with id 0 it goes to the first row.
    int at = 0;
    for (int i = 0; i < list.size(); ++i) {
        const vac::Period& p = list[i];
        QList<QStandardItem*> row{Cell(Shown(p.d1)), Cell(Shown(p.d2)), Cell(QString::number(vac::DaysOf(p)), true),
                                  Cell(p.note)};
        if (typer == vac::Taken) row << Cell(vac::OrderText(p)) << Cell(common::FormatMoney(p.summa), true);
        m->appendRow(row);
        if (p.id == id) at = i;
    }
    ui::PositionOn(view(typer), at);
    recompute();
}

void otpusk::recompute()
{
    // A valid today_ takes the place of the system date, which makes the count repeatable for a
    // fixed day.
    const QDate today = today_.isValid() ? today_ : QDate::currentDate();
    // Both lists go in together, so a change in either one updates all three figures. The result
    // stays in totals_ for ok() to write.
    totals_ = vac::FTotals(nday_->value(), serviceStart_, vac::ReckoningDay(today, dismissal_), excluded_ + taken_);
    total1_->setText(QString::number(totals_.excluded));
    total2_->setText(QString::number(totals_.taken));
    left_->setText(Unrounded(totals_.left));
}

void otpusk::add(int typer)
{
    if (personnel::ReadOnlyLevel()) return;
    // The row is created first because otped reads and writes a period by its id. If the window
    // closes without saving, the row is deleted again before the commit, and the cursor goes to
    // the first period.
    const double id = vac::AddPeriod(s_, idkart_, typer);
    period_->setId(id);
    period_->exec();
    // a period left without its days would stand in the list as nothing
    if (!period_->saved()) vac::DeletePeriod(s_, id);
    s_.PCommit(); // kept in the unit of the window that opened it
    Zapros(typer, period_->saved() ? id : 0);
}

void otpusk::edit(int typer)
{
    // The level is checked here too, since a double click on the grid reaches this method without
    // the hidden buttons.
    if (personnel::ReadOnlyLevel() || rows(typer).isEmpty()) return;
    const double id = currentId(typer);
    period_->setId(id);
    period_->exec();
    // There is no commit here because otped::ok makes its own. The list is reloaded even after a
    // cancel, and the cursor stays on the same period.
    Zapros(typer, id);
}

void otpusk::remove(int typer)
{
    if (personnel::ReadOnlyLevel() || rows(typer).isEmpty()) return;
    const double id = currentId(typer);
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    vac::DeletePeriod(s_, id);
    s_.PCommit(); // kept in the unit of the window that opened it
    Zapros(typer, 0);
}

// Writes the days per year and the two totals. The days left are not passed on, as they change
// with the day of reckoning. Closing the window another way skips this write, while periods
// already added, edited or deleted were written by their own steps.
void otpusk::ok()
{
    if (personnel::ReadOnlyLevel()) {
        accept();
        return;
    }
    // Computes once more, so that the totals written belong to the present lists and the value now
    // in the field.
    recompute();
    vac::WriteKartDays(s_, idkart_, nday_->value(), totals_.excluded, totals_.taken);
    s_.PCommit(); // kept in the unit of the window that opened it
    accept();
}
