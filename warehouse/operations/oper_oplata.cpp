/*
 * Shows the payments journal, filtered by kind, counterparty and an optional period, with totals
 * beneath. The filter is spread over oplata_, idpost_ and the date widgets; filter() gathers it,
 * and Zapros() hands the same copy to the list query and the totals so that they agree. Adding and
 * editing go through the editor_ dialog and then rerun the list on the record concerned. Each
 * non-spontaneous show resets the kind and dates, with loading_ holding back the date signals
 * until both ends are set.
 */
#include "oper_oplata.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "documents.h"
#include "models.h"
#include "obrt_oplata.h"
#include "warehouse/ledger/ledger.h"
#include "window_parts.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace operations;

// Builds and wires the window but does not run the list; that waits for showEvent(). The editor
// dialog is used by reference and has to outlive this window.
oper_oplata::oper_oplata(db::Session& s, const Pickers& pickers, obrt_oplata& editor, QWidget* parent)
    : ui::UnitDialog(s, parent), s_(s), pickers_(pickers), editor_(editor)
{
    setObjectName(QStringLiteral("oper_oplata"));
    setWindowTitle(QStringLiteral("Оплата"));

    const Chooser k = MakeChooser(this, QStringLiteral("oplata"), QStringLiteral("Вид оплаты"));
    kind_ = k.field;
    const Chooser p = MakeChooser(this, QStringLiteral("post"), QStringLiteral("Контргагент"),
                                  QStringLiteral("Выбор Контрагента (Поставщик/Покупатель) из справочника"));
    post_ = p.field;
    QPushButton* reset = ui::MakeButton(this, QStringLiteral("resetPost"), QStringLiteral("Сброс фильтра"));
    dateOn_ = new QCheckBox(QStringLiteral("Дата операции"), this);
    dateOn_->setObjectName(QStringLiteral("dateOn"));
    from_ = MakeDateEdit(this, QStringLiteral("dateFrom"));
    to_ = MakeDateEdit(this, QStringLiteral("dateTo"));
    from_->setAccessibleName(QStringLiteral("Дата операции: с"));
    to_->setAccessibleName(QStringLiteral("Дата операции: по"));

    auto* filters = new QGridLayout;
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Вид оплаты"), kind_), 0, 0);
    filters->addWidget(kind_, 0, 1);
    filters->addWidget(k.button, 0, 2);
    filters->addWidget(ui::BuddyLabel(this, QStringLiteral("Контргагент"), post_), 1, 0);
    filters->addWidget(post_, 1, 1);
    filters->addWidget(p.button, 1, 2);
    filters->addWidget(reset, 1, 3);
    auto* dates = new QHBoxLayout;
    dates->addWidget(dateOn_);
    dates->addWidget(from_);
    dates->addWidget(to_);
    dates->addStretch(1);
    filters->addLayout(dates, 2, 0, 1, 4);
    filters->setColumnStretch(1, 1);

    add_ = ui::MakeButton(this, QStringLiteral("add"), QStringLiteral("Добавить запись"));
    auto* addMenu = new QMenu(add_);
    QAction* addIn = addMenu->addAction(QStringLiteral("Добавить операцию Приход"));
    QAction* addOut = addMenu->addAction(QStringLiteral("Добавить операцию Расход"));
    addIn->setObjectName(QStringLiteral("addIncoming"));
    addOut->setObjectName(QStringLiteral("addOutgoing"));
    // With a menu attached, the button opens it when pressed, so it has no clicked handler; the
    // two actions supply the payment's direction.
    add_->setMenu(addMenu);
    QPushButton* edit = ui::MakeButton(this, QStringLiteral("edit"), QStringLiteral("Редактировать запись"));
    delete_ = ui::MakeButton(this, QStringLiteral("delete"), QStringLiteral("Удалить запись"));
    QPushButton* rep = ui::MakeButton(this, QStringLiteral("report"), QStringLiteral("Отчет"));
    QPushButton* ok = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit, delete_, rep}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ok);

    model_ = new PaymentsModel(s_, this);
    view_ = new grid::GridView({mainwin::colors::gridBackground(), true, true}, this);
    view_->setObjectName(QStringLiteral("paymentsGrid"));
    view_->setAccessibleName(QStringLiteral("Оплата"));
    view_->setModel(model_);
    // One width per column, in the model's order. The loop runs to ColumnCount, so a new column
    // needs an entry here too.
    const int widths[] = {140, 80, 110, 110, 220, 140};
    for (int c = 0; c < PaymentsModel::ColumnCount; ++c) view_->setColumnWidth(c, widths[c]);
    view_->horizontalHeader()->setStretchLastSection(true);

    in_ = MakeShowField(this, QStringLiteral("totalIn"), true);
    out_ = MakeShowField(this, QStringLiteral("totalOut"), true);
    opening_ = MakeShowField(this, QStringLiteral("opening"), true);
    closing_ = MakeShowField(this, QStringLiteral("closing"), true);
    auto* totals = new QGridLayout;
    totals->addWidget(ui::BuddyLabel(this, QStringLiteral("Итого приход"), in_), 0, 0);
    totals->addWidget(in_, 0, 1);
    totals->addWidget(ui::BuddyLabel(this, QStringLiteral("Итого расход"), out_), 1, 0);
    totals->addWidget(out_, 1, 1);
    QLabel* ol = ui::BuddyLabel(this, platform::displayText(QStringLiteral("Остаток на начало\r\nпериода")), opening_);
    QLabel* cl = ui::BuddyLabel(this, platform::displayText(QStringLiteral("Остаток на  конец\r\nпериода")), closing_);
    // The visible captions break over two lines, so these fields get single-line names for screen
    // readers.
    opening_->setAccessibleName(QStringLiteral("Остаток на начало периода"));
    closing_->setAccessibleName(QStringLiteral("Остаток на конец периода"));
    totals->addWidget(ol, 0, 2);
    totals->addWidget(opening_, 0, 3);
    totals->addWidget(cl, 1, 2);
    totals->addWidget(closing_, 1, 3);
    // Labels and fields of both balances are kept together because Zapros() shows or hides them as
    // a group.
    balances_ = {ol, opening_, cl, closing_};

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(filters);
    lay->addLayout(buttons);
    lay->addWidget(view_, 1);
    lay->addLayout(totals);
    resize(900, 600);

    // Wraps a member function as a slot under ui::Guarded. The slot takes no arguments, so Qt
    // drops the index that doubleClicked passes along.
    auto guarded = [this](void (oper_oplata::*m)()) { return [this, m] { ui::Guarded([&] { (this->*m)(); }); }; };
    connect(k.button, &QPushButton::clicked, this, guarded(&oper_oplata::chooseKind));
    connect(p.button, &QPushButton::clicked, this, guarded(&oper_oplata::chooseCounterparty));
    connect(reset, &QPushButton::clicked, this, guarded(&oper_oplata::resetCounterparty));
    // addRecord() takes a parameter, so these two cannot go through `guarded`.
    connect(addIn, &QAction::triggered, this, [this] { ui::Guarded([&] { addRecord(Incoming); }); });
    connect(addOut, &QAction::triggered, this, [this] { ui::Guarded([&] { addRecord(Outgoing); }); });
    connect(edit, &QPushButton::clicked, this, guarded(&oper_oplata::editRecord));
    connect(view_, &QAbstractItemView::doubleClicked, this, guarded(&oper_oplata::editRecord));
    connect(delete_, &QPushButton::clicked, this, guarded(&oper_oplata::deleteRecord));
    connect(rep, &QPushButton::clicked, this, guarded(&oper_oplata::report));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // every change of a filter runs the list again
    auto rerun = [this] {
        // Skipped while showEvent() sets the dates. Otherwise the current record is passed on, so
        // the selection survives a filter change if the record is still listed.
        if (!loading_) ui::Guarded([&] { Zapros(currentId()); });
    };
    connect(dateOn_, &QCheckBox::toggled, this, rerun);
    connect(from_, &QDateEdit::dateChanged, this, rerun);
    connect(to_, &QDateEdit::dateChanged, this, rerun);
}

void oper_oplata::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window restored by the window system keeps its filter; only a show from the program resets
    // it.
    if (e->spontaneous()) return;
    ui::Guarded([&] {
        // setDate() emits dateChanged when the value changes. Without the flag, the list could run
        // with a new start date and an old end date, and then again. The counterparty and the
        // period's check box are not reset here.
        loading_ = true;
        oplata_ = FirstPayKind(s_);
        kind_->setText(oplata_ != 0 ? warehouse::FGetNameOplata(s_, oplata_) : QString());
        from_->setDate(QDate::currentDate());
        to_->setDate(QDate::currentDate());
        loading_ = false;
        const bool readOnly = ReadOnlyLevel();
        add_->setVisible(!readOnly);
        delete_->setVisible(!readOnly);
        // Needed explicitly, since the flag suppressed the reruns above.
        Zapros();
    });
}

// The dates are filled in even when the period is off; dateOn tells whether they apply.
PaymentFilter oper_oplata::filter() const
{
    PaymentFilter f;
    f.oplata = oplata_;
    f.idpost = idpost_;
    f.dateOn = dateOn_->isChecked();
    f.from = from_->date();
    f.to = to_->date();
    return f;
}

QString oper_oplata::kindName() const
{
    return kind_->text();
}

// Gives 0 when no row is current or the index lies beyond the model's rows. Zapros() takes 0 as a
// request for the first row.
double oper_oplata::currentId() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() && i.row() < model_->rowCount() ? model_->idAt(i.row()) : 0;
}

// Looks a total up by name and returns its formatted text. Any name other than the first three
// gives the closing balance.
QString oper_oplata::figure(const char* name) const
{
    const QString n = QString::fromLatin1(name);
    if (n == u"in") return in_->text();
    if (n == u"out") return out_->text();
    if (n == u"opening") return opening_->text();
    return closing_->text();
}

void oper_oplata::Zapros(double id)
{
    // Taken once, so that the list and the figures cannot be computed from different filters.
    const PaymentFilter f = filter();
    const warehouse::Query q = PaymentsQuery(f);
    const PaymentFigures fig = PaymentTotals(s_, f);
    in_->setText(common::FormatMoney(fig.incoming.amount()));
    out_->setText(common::FormatMoney(fig.outgoing.amount()));
    opening_->setText(common::FormatMoney(fig.opening.amount()));
    closing_->setText(common::FormatMoney(fig.closing.amount()));
    // Opening and closing balances appear only without a counterparty filter; the incoming and
    // outgoing totals stay in either case.
    for (QWidget* w : balances_) w->setVisible(idpost_ == 0);
    model_->run(q.sql, q.params);
    // Searched after the run, in the new rows. A record that no longer fits the filter, say after
    // its kind was edited, gives a negative row, and the first row is selected instead. An empty
    // list selects nothing.
    int row = id != 0 ? model_->findRow(QStringLiteral("id"), id) : 0;
    if (row < 0) row = 0;
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(row, 0));
}

void oper_oplata::chooseKind()
{
    // A missing picker or a cancelled choice leaves the filter and the list as they were.
    if (!pickers_.choosePayKind) return;
    if (const std::optional<Picked> p = pickers_.choosePayKind(oplata_)) {
        oplata_ = p->id;
        kind_->setText(p->name);
        Zapros();
    }
}

void oper_oplata::chooseCounterparty()
{
    if (!pickers_.chooseCounterparty) return;
    if (const std::optional<Picked> p = pickers_.chooseCounterparty(idpost_)) {
        // A counterparty other than 0 also makes Zapros() hide the balances.
        idpost_ = p->id;
        post_->setText(p->name);
        Zapros();
    }
}

void oper_oplata::resetCounterparty()
{
    // Zero stands for no counterparty, which also brings the balances back.
    idpost_ = 0;
    post_->clear();
    Zapros();
}

// The record is created first, with the counterparty and kind of the current filter, and then
// opened in the editor by its id. The list is rerun however the editor was left; if the record is
// not in it, the first row is selected.
void oper_oplata::addRecord(int ttype)
{
    if (ReadOnlyLevel()) return;
    double id = 0;
    const Outcome r = AddPayment(s_, ttype, idpost_, oplata_, &id);
    if (!r.ok) {
        platform::current().warning(r.message);
        return;
    }
    editor_.setRecord(id, false);
    editor_.exec();
    Zapros(id);
}

// Unlike adding and deleting, this has no level check, so a record can also be opened at a
// read-only level.
void oper_oplata::editRecord()
{
    if (model_->rowCount() == 0) return;
    const double id = currentId();
    editor_.setRecord(id, false);
    editor_.exec();
    Zapros(id);
}

void oper_oplata::deleteRecord()
{
    if (ReadOnlyLevel() || model_->rowCount() == 0) return;
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    // Without a current row the first one is taken; the check above ensures that there is one.
    const int row = view_->currentIndex().isValid() ? view_->currentIndex().row() : 0;
    const double id = model_->idAt(row);
    // The neighbour's id is read before the deletion, while the rows still match. With ids 11, 12,
    // 13, deleting 12 moves to 13; deleting 13 gives 0, so the list returns to its first row.
    const double next = row + 1 < model_->rowCount() ? model_->idAt(row + 1) : 0;
    const Outcome r = DeletePayment(s_, id);
    if (!r.ok) {
        platform::current().warning(r.message);
        return;
    }
    Zapros(next);
}

void oper_oplata::report()
{
    if (model_->rowCount() == 0) return;
    // Read before the period is switched on, because that reruns the list and may move the
    // selection.
    const double keep = currentId();
    dateOn_->setChecked(true); // runs the list over the period
    platform::Platform& ui = platform::current();
    // Declining leaves the period filter switched on, with the list already showing it.
    if (!ui.question(QStringLiteral("Сформировать отчет за период ") + common::DateText(from_->date())
                     + QStringLiteral(" - ") + common::DateText(to_->date()) + QStringLiteral("\r") + kindName()))
        return;
    // filter() is read anew here, so the report covers the period just switched on.
    const reporting::Result r = PrintCashReport(s_, filter(), kindName());
    if (!r.ok) ui.error(r.message);
    Zapros(keep);
}
