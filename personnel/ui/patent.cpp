/*
 * Keeps a patent and the list of its paid periods in two windows. The patent window owns a single
 * payment window and reuses it for adding and editing: it sets the id, runs it and then asks
 * saved(). Payments are stored as each one is edited, while the patent's own fields wait for ok(),
 * which checks the stored periods against each other and derives the paid-until date from them.
 * After a change to the payments ZaprosPatObrt() refills payments_ and the grid together, because
 * the current row is looked up by its index in payments_.
 */
#include "patent.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "core/ui/listwindow.h"
#include "filter_kandid.h"
#include "personnel/employees/employees.h"

#include <QCheckBox>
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

namespace pat = personnel::patents;

using personnel::OnClick;

namespace {

// A date that is invalid or earlier than MinEntryDate() counts as not entered and gives blank
// text; both ok() methods use the same bound to refuse a date.
QString Shown(const QDate& d)
{
    return d.isValid() && d >= common::MinEntryDate() ? common::DateText(d) : QString();
}

} // namespace

// --- patobrt -----------------------------------------------------------------------

patobrt::patobrt(db::Session& s, QWidget* parent)
    : RecordDialog(s, parent, QStringLiteral("patobrt"), QStringLiteral("Оплата Патента"))
{
    dat_ = personnel::CandidateDateField(this, QStringLiteral("dat"));
    start_ = personnel::CandidateDateField(this, QStringLiteral("datstart"));
    end_ = personnel::CandidateDateField(this, QStringLiteral("datend"));
    makeButtons();
    auto* g = new QGridLayout;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Дата оплаты"), dat_), 0, 0);
    g->addWidget(dat_, 0, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Оплачен период с даты "), start_), 1, 0);
    g->addWidget(start_, 1, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("по дату "), end_), 1, 2);
    g->addWidget(end_, 1, 3);
    layOut(g);
}

void patobrt::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        unconfirm();
        const bool writable = !personnel::ReadOnlyLevel();
        for (QWidget* w : {static_cast<QWidget*>(dat_), static_cast<QWidget*>(start_), static_cast<QWidget*>(end_)})
            w->setEnabled(writable);
        // With the fields disabled there is nothing to confirm, so "Ok !" goes too and the window
        // is left by its other button.
        ok_->setVisible(writable);
        ui::Guarded([&] {
            const pat::Payment p = pat::ReadPayment(s_, id_);
            personnel::SetDate(dat_, p.dat);
            personnel::SetDate(start_, p.datstart);
            personnel::SetDate(end_, p.datend);
        });
        dat_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void patobrt::ok()
{
    if (personnel::ReadOnlyLevel()) {
        reject();
        return;
    }
    // The fields are tried in window order and the first one without a usable date takes the
    // focus, with no message. With a payment date filled in but no start date, the cursor lands in
    // start_ and nothing is written.
    for (QDateEdit* e : {dat_, start_, end_}) {
        if (personnel::DateOf(e) < common::MinEntryDate()) {
            e->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // This window is given only the payment's id, so the patent it belongs to has to be looked up
    // before the new period can be judged.
    const double idpat = pat::PatentOfPayment(s_, id_);
    const QString refusal = pat::PeriodRefusal(s_, idpat, id_, personnel::DateOf(start_), personnel::DateOf(end_));
    if (!refusal.isEmpty()) {
        platform::current().warning(refusal);
        start_->setFocus(Qt::OtherFocusReason);
        return;
    }
    pat::WritePayment(s_, id_, {id_, personnel::DateOf(dat_), personnel::DateOf(start_), personnel::DateOf(end_)});
    s_.PCommit(); // kept in the unit of the window that opened it
    keep();
}

// --- patent ------------------------------------------------------------------------

patent::patent(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("patent"));
    setWindowTitle(QStringLiteral("Патент"));
    setModal(true);
    resize(520, 460);
    // Created once as a child and run again for each payment, so setId() must come before every
    // exec().
    payment_ = new patobrt(s_, this);
    ser_ = new QLineEdit(this);
    ser_->setObjectName(QStringLiteral("ser"));
    ser_->setMaxLength(20);
    num_ = new QLineEdit(this);
    num_->setObjectName(QStringLiteral("num"));
    num_->setMaxLength(30);
    dat_ = personnel::CandidateDateField(this, QStringLiteral("dat"));
    datend_ = new QLineEdit(this);
    datend_->setObjectName(QStringLiteral("datend"));
    // Not typed by the user: ZaprosPatObrt() fills it from the payments.
    datend_->setReadOnly(true);
    archive_ = new QCheckBox(QStringLiteral("Отправить в архив"), this);
    archive_->setObjectName(QStringLiteral("archive"));
    model_ = new QStandardItemModel(0, 3, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Оплачено"), QStringLiteral("С даты"), QStringLiteral("по дату")});
    view_ = ui::MakeListGrid(this, grid::Look{}, QStringLiteral("grid"), QStringLiteral("Оплата патента"), model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    add_ = ui::MakeButton(this, QStringLiteral("add"), QStringLiteral("+"), QStringLiteral("Добавить запись"));
    add_->setAccessibleName(QStringLiteral("Добавить запись"));
    edit_ = ui::MakeButton(this, QStringLiteral("edit"), QStringLiteral("..."), QStringLiteral("Редактировать запись"));
    edit_->setAccessibleName(QStringLiteral("Редактировать запись"));
    delete_ = ui::MakeButton(this, QStringLiteral("delete"), QStringLiteral("-"), QStringLiteral("Удалить запись"));
    delete_->setAccessibleName(QStringLiteral("Удалить запись"));
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    cancel_ = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    OnClick(add_, this, [this] { addPayment(); });
    OnClick(edit_, this, [this] { editPayment(); });
    OnClick(delete_, this, [this] { deletePayment(); });
    OnClick(okB, this, [this] { ok(); });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { editPayment(); }); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        saved_ = false;
        reject();
    });

    auto* g = new QGridLayout;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Серия"), ser_), 0, 0);
    g->addWidget(ser_, 0, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Номер"), num_), 0, 2);
    g->addWidget(num_, 0, 3);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Дата выдачи"), dat_), 1, 0);
    g->addWidget(dat_, 1, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Оплачен до"), datend_), 1, 2);
    g->addWidget(datend_, 1, 3);
    g->addWidget(archive_, 2, 0, 1, 2);
    auto* gridButtons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, delete_}) gridButtons->addWidget(b);
    gridButtons->addStretch(1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(okB);
    b->addWidget(cancel_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addWidget(new QLabel(QStringLiteral("Оплата патента"), this));
    lay->addLayout(gridButtons);
    lay->addWidget(view_, 1);
    lay->addLayout(b);
}

void patent::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        saved_ = false;
        const bool writable = !personnel::ReadOnlyLevel();
        // "Ok !" is left visible at the read-only level, where ok() merely closes the window;
        // "Отмена" would have nothing to cancel.
        for (QPushButton* w : {add_, edit_, delete_, cancel_}) w->setVisible(writable);
        for (QWidget* w : std::initializer_list<QWidget*>{ser_, num_, dat_, archive_}) w->setEnabled(writable);
        ui::Guarded([&] {
            const pat::Patent p = pat::ReadPatent(s_, id_);
            ser_->setText(p.ser);
            num_->setText(p.num);
            personnel::SetDate(dat_, p.dat);
            archive_->setChecked(p.archived);
            ZaprosPatObrt(0);
        });
        ser_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

// Returns 0 when no row is current or the row lies outside payments_. The lookup is right only
// while the grid shows payments_ in the same order.
double patent::currentPayment() const
{
    const int row = ui::CurrentRow(view_);
    return row >= 0 && row < payments_.size() ? payments_[row].id : 0;
}

void patent::ZaprosPatObrt(double id)
{
    payments_ = pat::ZaprosPatObrt(s_, id_);
    model_->setRowCount(0);
    // Stays 0 when no payment has the wanted id, so calling with 0 after a deletion or a cancelled
    // addition puts the cursor on the first row.
    int at = 0;
    for (int i = 0; i < payments_.size(); ++i) {
        const pat::Payment& p = payments_[i];
        QList<QStandardItem*> row;
        for (const QDate& d : {p.dat, p.datstart, p.datend}) {
            auto* item = new QStandardItem(Shown(d));
            item->setEditable(false);
            row << item;
        }
        model_->appendRow(row);
        if (p.id == id) at = i;
    }
    ui::PositionOn(view_, at);
    // Computed from the list just loaded, so the date shown follows each added, edited or deleted
    // payment before the patent itself is saved.
    paidUntil_ = pat::PaidUntil(payments_);
    datend_->setText(Shown(paidUntil_));
}

void patent::addPayment()
{
    if (personnel::ReadOnlyLevel()) return;
    // The record has to exist first, because the payment window reads and writes an existing
    // payment by its id.
    const double id = pat::AddPayment(s_, id_);
    payment_->setId(id);
    payment_->exec();
    // a payment left without its period would stand in the list as paid for
    // nothing: a cancelled new one goes again
    if (!payment_->saved()) pat::DeletePayment(s_, id);
    ZaprosPatObrt(payment_->saved() ? id : 0);
}

void patent::editPayment()
{
    // The check for an empty list matters: without rows currentPayment() gives 0, and the window
    // would be opened on no payment.
    if (personnel::ReadOnlyLevel() || payments_.isEmpty()) return;
    const double id = currentPayment();
    payment_->setId(id);
    payment_->exec();
    // A cancelled edit leaves the list as it was, so it is reloaded only after a save, and on the
    // same payment.
    if (payment_->saved()) ZaprosPatObrt(id);
}

void patent::deletePayment()
{
    if (personnel::ReadOnlyLevel() || payments_.isEmpty()) return;
    const double id = currentPayment();
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    pat::DeletePayment(s_, id);
    ZaprosPatObrt(0);
}

void patent::ok()
{
    // Closes without checks or writing; saved_ keeps the false set on showing, so the caller sees
    // no change.
    if (personnel::ReadOnlyLevel()) {
        accept();
        return;
    }
    if (personnel::DateOf(dat_) < common::MinEntryDate()) {
        dat_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Read again instead of using payments_, so that the checks and the paid-until date rest on
    // what is stored at this moment.
    const QList<pat::Payment> list = pat::ZaprosPatObrt(s_, id_);
    // The result is an index into list, negative when every payment has its period. This comes
    // before the comparison of periods, which needs both dates of each.
    if (const int bad = pat::FirstIncomplete(list); bad >= 0) {
        platform::current().warning(pat::NoPeriodText(list[bad]));
        return;
    }
    // An overlap ends the attempt, while a gap may be accepted by the user. Each gap is asked
    // about separately: with two gaps, agreeing to the first and declining the second still leaves
    // the patent unwritten, since WritePatent() comes after the loop.
    for (const pat::Break& b : pat::CheckPeriods(list)) {
        if (b.overlap) {
            platform::current().warning(pat::OverlapText(b));
            return;
        }
        if (!platform::current().question(pat::GapQuestion(b))) return;
    }
    pat::Patent p;
    p.ser = ser_->text();
    p.num = num_->text();
    p.dat = personnel::DateOf(dat_);
    // Taken from the list that has just passed the checks, not from the text in datend_.
    p.datend = pat::PaidUntil(list);
    p.archived = archive_->isChecked();
    pat::WritePatent(s_, id_, p);
    s_.PCommit(); // kept in the unit of the window that opened it
    saved_ = true;
    accept();
}
