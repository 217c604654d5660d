/*
 * Shows one payment record in a card, and finds or creates the record that belongs to an
 * operation. Showing the card reads the record into rec_; the pickers change ids there at once,
 * while date, sum and document details stay in the fields until current() joins the two for
 * checking, saving or printing. setRecord() must come before exec(), and the caller learns the
 * result from saved(). OpenOperationPayment() relies on that to decide whether a record it has
 * just created is kept.
 */
#include "obrt_oplata.h"

#include "core/common/money.h"
#include "core/common/numberedit.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "documents.h"
#include "window_parts.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace operations;

obrt_oplata::obrt_oplata(db::Session& s, const Pickers& pickers, QWidget* parent)
    : ui::UnitDialog(s, parent), s_(s), pickers_(pickers)
{
    setObjectName(QStringLiteral("obrt_oplata"));
    setWindowTitle(QStringLiteral("Операция Оплата"));
    dat_ = MakeDateEdit(this, QStringLiteral("dat"));
    // Focus leaving the payment date arrives in eventFilter(), which hands it to dateLeft().
    dat_->installEventFilter(this);
    type_ = MakeShowField(this, QStringLiteral("type"));
    summa_ = new common::NumberEdit(this);
    summa_->setObjectName(QStringLiteral("summa"));
    const Chooser k = MakeChooser(this, QStringLiteral("oplata"), QStringLiteral("Вид оплаты"));
    kind_ = k.field;
    kindBtn_ = k.button;
    const Chooser p = MakeChooser(this, QStringLiteral("post"), QStringLiteral("Контрагент"));
    post_ = p.field;
    postBtn_ = p.button;
    numdoc_ = new QLineEdit(this);
    numdoc_->setObjectName(QStringLiteral("numdoc"));
    numdoc_->setMaxLength(50);
    datdoc_ = MakeDateEdit(this, QStringLiteral("datdoc"), true);

    auto* grid = new QGridLayout;
    int row = 0;
    // `row` is captured by reference and grows with each call, so the order of the calls below is
    // the order on screen.
    auto add = [&](const QString& caption, QWidget* field, QWidget* button = nullptr) {
        grid->addWidget(ui::BuddyLabel(this, caption, field), row, 0);
        grid->addWidget(field, row, 1);
        if (button) grid->addWidget(button, row, 2);
        ++row;
    };
    add(QStringLiteral("Дата операции"), dat_);
    add(QStringLiteral("Операция"), type_);
    add(QStringLiteral("Сумма оплаты"), summa_);
    add(QStringLiteral("Вид оплаты"), kind_, kindBtn_);
    add(QStringLiteral("Контрагент"), post_, postBtn_);
    add(QStringLiteral("Документ номер"), numdoc_);
    add(QStringLiteral("Документ дата"), datdoc_);
    grid->setColumnStretch(1, 1);

    QPushButton* ok = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    delete_ = ui::MakeButton(this, QStringLiteral("delete"), QStringLiteral("УДАЛИТЬ"), QStringLiteral("Удалить оплату"));
    document_ = ui::MakeButton(this, QStringLiteral("document"), QStringLiteral("Документ"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(document_);
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(buttons);
    // The height comes from the finished layout, so this has to follow the code that fills it.
    resize(560, sizeHint().height());

    auto guarded = [this](void (obrt_oplata::*m)()) { return [this, m] { ui::Guarded([&] { (this->*m)(); }); }; };
    connect(ok, &QPushButton::clicked, this, guarded(&obrt_oplata::ok));
    connect(cancel, &QPushButton::clicked, this, guarded(&obrt_oplata::cancel));
    connect(delete_, &QPushButton::clicked, this, guarded(&obrt_oplata::remove));
    connect(document_, &QPushButton::clicked, this, guarded(&obrt_oplata::printDocument));
    connect(kindBtn_, &QPushButton::clicked, this, guarded(&obrt_oplata::chooseKind));
    connect(postBtn_, &QPushButton::clicked, this, guarded(&obrt_oplata::chooseCounterparty));
}

void obrt_oplata::setRecord(double id, bool fromOperation)
{
    id_ = id;
    fromOperation_ = fromOperation;
}

void obrt_oplata::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) ui::Guarded([&] { load(); });
}

bool obrt_oplata::eventFilter(QObject* o, QEvent* e)
{
    // The event is only observed: the base class result is returned, so the date field still
    // handles its own loss of focus.
    if (o == dat_ && e->type() == QEvent::FocusOut) dateLeft();
    return QDialog::eventFilter(o, e);
}

void obrt_oplata::load()
{
    // One card object can be shown for many records. Without this reset, a save made in an earlier
    // showing would count as a save of the present record.
    saved_ = false;
    deleted_ = false;
    rec_ = ReadPayment(s_, id_).value_or(PaymentRecord{});
    SetDate(dat_, rec_.dat);
    type_->setText(PaymentTypeName(rec_.ttype));
    summa_->setValue(rec_.summa);
    kind_->setText(rec_.oplataName);
    kindName_ = rec_.oplataName;
    post_->setText(rec_.postName);
    numdoc_->setText(rec_.numdoc);
    SetDate(datdoc_, rec_.datdoc);
    const bool readOnly = ReadOnlyLevel();
    // a record of an operation names the operation's counterparty, wherever it is opened from
    postBtn_->setEnabled(!fromOperation_ && rec_.idoper <= 0 && !readOnly);
    for (QWidget* w : {static_cast<QWidget*>(dat_), static_cast<QWidget*>(summa_), static_cast<QWidget*>(kindBtn_),
                       static_cast<QWidget*>(numdoc_), static_cast<QWidget*>(datdoc_)})
        w->setEnabled(!readOnly);
    delete_->setVisible(!readOnly);
    // Needs the kind's name and the record type already in place, since they decide whether the
    // button is shown and which cash order its hint names.
    showDocumentButton();
    summa_->setFocus();
}

void obrt_oplata::showDocumentButton()
{
    document_->setVisible(IsCashDesk(kind_->text()));
    const QString hint = rec_.ttype == Outgoing ? QStringLiteral("Расходный кассовый ордер")
                                                : QStringLiteral("Приходный кассовый ордер");
    document_->setToolTip(hint);
    document_->setAccessibleDescription(hint);
}

// Starts from a copy of rec_, so ids and other values without a field of their own are carried
// along, then lays the typed values over it. rec_ itself stays unchanged until ok() has saved.
PaymentRecord obrt_oplata::current() const
{
    PaymentRecord r = rec_;
    r.dat = dat_->date();
    r.summa = summa_->value();
    r.numdoc = numdoc_->text().trimmed();
    r.datdoc = DateOf(datdoc_);
    r.oplataName = kind_->text();
    r.postName = post_->text();
    return r;
}

// Only a document date before 2000 is filled in; a later one is kept. Focus also leaves the field
// when a popup opens or the window loses activation, so this can run several times for one edit.
void obrt_oplata::dateLeft()
{
    // an outgoing record takes its payment date as its document date
    if (rec_.ttype == Outgoing && DateOf(datdoc_) < QDate(2000, 1, 1)) SetDate(datdoc_, dat_->date());
}

void obrt_oplata::chooseKind()
{
    if (ReadOnlyLevel() || !pickers_.choosePayKind) return;
    if (const std::optional<Picked> p = pickers_.choosePayKind(rec_.oplata)) {
        rec_.oplata = p->id;
        kind_->setText(p->name);
        kindName_ = p->name;
        // The printing button depends on the kind of payment, so it is shown or hidden again after
        // each choice.
        showDocumentButton();
    }
}

void obrt_oplata::chooseCounterparty()
{
    // Repeats the conditions under which load() disables the button, so a direct call cannot
    // change the counterparty of an operation's record either.
    if (ReadOnlyLevel() || fromOperation_ || rec_.idoper > 0 || !pickers_.chooseCounterparty) return;
    if (const std::optional<Picked> p = pickers_.chooseCounterparty(rec_.idpost)) {
        rec_.idpost = p->id;
        post_->setText(p->name);
    }
}

void obrt_oplata::ok()
{
    if (ReadOnlyLevel()) {
        accept();
        return;
    }
    const PaymentRecord r = current();
    const Outcome check = CheckPayment(r);
    if (!check.ok) {
        if (check.field == QLatin1String("oplata")) {
            // A missing kind of payment opens its picker in place of a warning. The choice does
            // not save by itself: "Ok !" has to be pressed again.
            chooseKind(); // instead of saving
            return;
        }
        if (!check.message.isEmpty()) platform::current().warning(check.message);
        FocusField(this, check.field);
        return;
    }
    const Outcome saved = SavePayment(s_, r);
    if (!saved.ok) {
        platform::current().warning(saved.message);
        return;
    }
    // Set only after the save has succeeded. A failed save returns above with the card open and
    // rec_ still without the typed values.
    rec_ = r;
    saved_ = true;
    kindName_ = kind_->text();
    accept();
}

void obrt_oplata::remove()
{
    if (ReadOnlyLevel()) return;
    if (!platform::current().question(QStringLiteral("Удалить операцию оплаты"))) return;
    const Outcome r = DeletePayment(s_, id_);
    if (!r.ok) {
        platform::current().warning(r.message);
        return;
    }
    // Deleting also closes the card with accept(), so the dialog result alone does not tell it
    // from saving; saved_ stays false and deleted_ is true.
    deleted_ = true;
    kindName_ = QStringLiteral(".....");
    accept();
}

// A read-only level closes at once, having nothing to undo. Otherwise the user is asked first, and
// a "no" keeps the card open.
void obrt_oplata::cancel()
{
    if (!ReadOnlyLevel()) {
        if (!platform::current().question(CancelQuestion(false))) return;
        s_.Rollback();
    }
    // The base class is called by name because reject() is overridden below to call cancel(); a
    // plain reject() here would recurse without end.
    QDialog::reject();
}

// Escape and the window's close button end up here in Qt, so they go through the same question and
// rollback as the cancel button.
void obrt_oplata::reject()
{
    ui::Guarded([&] { cancel(); });
}

void obrt_oplata::printDocument()
{
    PaymentRecord r = current();
    // The sum is rounded to two decimals and put back into the field, so the card and the printed
    // order agree: 100.456 becomes 100.46 in both. The order is printed from the fields, saved or
    // not.
    r.summa = common::DRound(common::Decimals(2), r.summa);
    summa_->setValue(r.summa);
    const reporting::Result res = PrintCashOrder(s_, r);
    if (!res.ok) platform::current().error(res.message);
}

namespace operations {

bool OpenOperationPayment(db::Session& s, obrt_oplata& card, const OperationPayment& p)
{
    platform::Platform& ui = platform::current();
    double idpay = SinglePayment(s, p.idoper);
    // A read-only level can look at an existing record but never creates one. The result is false
    // because nothing was changed.
    if (ReadOnlyLevel()) {
        if (idpay != 0) {
            card.setRecord(idpay, true);
            card.exec();
        }
        return false;
    }
    // a record made here and not saved in its card is undone with whatever
    // the card's pickers did meanwhile
    db::Action made(s);
    bool created = false;
    if (idpay == 0) {
        if (!ui.question(QStringLiteral("Создать Оплату по данной операции ?"))) return false;
        const Outcome r = CreateOperationPayment(s, p, &idpay);
        if (!r.ok) {
            ui.warning(r.message);
            return false;
        }
        created = true;
    }
    card.setRecord(idpay, true);
    card.exec();
    // Concerns only a record created above. If its card was cancelled, or the record was deleted
    // in it, saved() is false and the creation is undone. With a record that existed before, the
    // code goes on whatever the card's outcome, so a deletion there also updates the operation.
    if (created && !card.saved()) return false;
    made.done();
    // the operation's kind and paid status follow its records, at once
    WriteOperPaid(s, p.idoper);
    // True means that the operation's payment status was rewritten, not that the card was saved:
    // cancelling the card of an existing record ends here too.
    return true;
}

} // namespace operations
