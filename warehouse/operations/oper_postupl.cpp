/*
 * Runs the window of one goods receipt. Showing it calls load(), which reads the stored header
 * into the fields and id members and then has ZaprosObrt() fill the batch grid, the totals and
 * both statuses. Adding or editing a batch goes through the shared batch card, commits the batch
 * if it still exists, and ends in ZaprosObrt() again. Header edits stay in the window until ok()
 * or the header writer stores them through shownHeader(). setOperation() has to come before the
 * window is shown, because every query here is keyed by id_.
 */
#include "oper_postupl.h"

#include "batch.h"
#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "documents.h"
#include "models.h"
#include "obrt_edit.h"
#include "obrt_oplata.h"
#include "payments.h"
#include "row_list.h"
#include "warehouse/ledger/ledger.h"
#include "window_parts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace operations;

// Only builds and wires the widgets; no receipt is read until load(). The batch card and the
// payment window are kept by reference and reused for each batch and payment, so they must outlive
// this window.
oper_postupl::oper_postupl(db::Session& s, const Pickers& pickers, obrt_edit& batchCard, obrt_oplata& payment,
                           QWidget* parent)
    : operations::DocumentDialog(s, parent), s_(s), pickers_(pickers), batchCard_(batchCard), payment_(payment)
{
    // a commit while the receipt is open (the balances after each line) takes
    // the header as shown along, so that a crash never leaves a receipt
    // without its supplier, warehouse and number
    setHeaderWriter([this] {
        // At a read-only level the header is left out, so no write of it can come from here.
        if (!ReadOnlyLevel()) WriteReceiptHeader(s_, shownHeader());
    });
    setObjectName(QStringLiteral("oper_postupl"));
    setWindowTitle(QStringLiteral("Операция "));

    const Chooser post = MakeChooser(this, QStringLiteral("post"), QStringLiteral("Поставщик"));
    post_ = post.field;
    postBtn_ = post.button;
    dat_ = MakeDateEdit(this, QStringLiteral("dat"));
    type_ = MakeShowField(this, QStringLiteral("type"));
    type_->setText(QStringLiteral("Поступление"));
    idField_ = MakeShowField(this, QStringLiteral("id"));
    numdok_ = new QLineEdit(this);
    numdok_->setObjectName(QStringLiteral("numdok"));
    numdok_->setMaxLength(50);
    datdok_ = MakeDateEdit(this, QStringLiteral("datdok"), true);
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setMaxLength(250);
    const Chooser sklad = MakeChooser(this, QStringLiteral("sklad"), QStringLiteral("Склад операции"));
    sklad_ = sklad.field;
    skladBtn_ = sklad.button;
    const Chooser kind = MakeChooser(this, QStringLiteral("oplata"), QStringLiteral("Оплата товара"));
    payKind_ = kind.field;
    payKindBtn_ = kind.button;
    // both statuses follow what is stored (payment records, receipt lines)
    paid_ = new QComboBox(this);
    paid_->setObjectName(QStringLiteral("paidStatus"));
    // The index doubles as the status value: load() selects 1 for paid and header() copies
    // currentIndex() into oplaceno, so the order of the two texts must stay.
    paid_->addItems({QStringLiteral("Оплата не проведена"), QStringLiteral("Оплата проведена")});
    paid_->setEnabled(false);
    payInfo_ = ui::MakeButton(this, QStringLiteral("paymentInfo"), QStringLiteral("Подробная информация об оплате"));
    received_ = new QComboBox(this);
    received_->setObjectName(QStringLiteral("receivedStatus"));
    // Here too the index is the value, 0 for not received and 1 for received, and header() passes
    // it on as oprix.
    received_->addItems({ReceivedText(false), ReceivedText(true)});
    received_->setEnabled(false);
    sumCost_ = MakeShowField(this, QStringLiteral("sumCost"), true);
    sumVat_ = MakeShowField(this, QStringLiteral("sumVat"), true);
    sumTotal_ = MakeShowField(this, QStringLiteral("sumTotal"), true);

    auto* form = new QGridLayout;
    // The caption goes into the given column and the field into the next one, so col 0 fills
    // columns 0 and 1, and col 2 fills 2 and 3. With a button, field and button share one cell and
    // the field takes the spare width.
    auto place = [&](int row, int col, const QString& caption, QWidget* field, QWidget* button = nullptr) {
        form->addWidget(ui::BuddyLabel(this, caption, field), row, col);
        if (!button) {
            form->addWidget(field, row, col + 1);
            return;
        }
        auto* h = new QHBoxLayout;
        h->addWidget(field, 1);
        h->addWidget(button);
        form->addLayout(h, row, col + 1);
    };
    place(0, 0, QStringLiteral("Поставщик"), post_, postBtn_);
    place(1, 0, QStringLiteral("Дата операции"), dat_);
    place(2, 0, QStringLiteral("Операция"), type_);
    place(3, 0, QStringLiteral("ID"), idField_);
    place(4, 0, QStringLiteral("Документ №"), numdok_);
    place(5, 0, QStringLiteral("Документ дата"), datdok_);
    place(0, 2, QStringLiteral("Примечание (основание)"), note_);
    place(1, 2, QStringLiteral("Склад операции"), sklad_, skladBtn_);
    place(2, 2, QStringLiteral("Оплата товара"), payKind_, payKindBtn_);
    {
        auto* h = new QHBoxLayout;
        // This row has no caption label of its own, so the combo box gets its name for screen
        // readers here.
        paid_->setAccessibleName(QStringLiteral("Статус оплаты"));
        h->addWidget(paid_, 1);
        h->addWidget(payInfo_);
        form->addLayout(h, 3, 3);
    }
    place(4, 2, QStringLiteral("Статус оприход."), received_);
    {
        auto* h = new QHBoxLayout;
        for (auto [caption, field] : {std::pair{QStringLiteral("Сумма без НДС"), sumCost_},
                                      std::pair{QStringLiteral("НДС"), sumVat_},
                                      std::pair{QStringLiteral("Сумма с НДС"), sumTotal_}}) {
            h->addWidget(ui::BuddyLabel(this, caption, field));
            h->addWidget(field, 1);
        }
        // Spans one row and two columns, so the three sums use the caption column as well as the
        // field column.
        form->addLayout(h, 5, 2, 1, 2);
    }
    form->setColumnStretch(1, 2);
    form->setColumnStretch(3, 3);

    add_ = ui::MakeButton(this, QStringLiteral("addBatch"), QStringLiteral("Добавить запись"));
    edit_ = ui::MakeButton(this, QStringLiteral("editBatch"), QStringLiteral("Редактировать запись"));
    delete_ = ui::MakeButton(this, QStringLiteral("deleteBatch"), QStringLiteral("Удалить запись"));
    barcode_ = ui::MakeButton(this, QStringLiteral("barcode"), QStringLiteral("Штрих-код"),
                              QStringLiteral("Поиск и добавление товара по штрих-коду"));
    QPushButton* act = ui::MakeButton(this, QStringLiteral("printAct"), QStringLiteral("Оприходование"));
    QPushButton* note = ui::MakeButton(this, QStringLiteral("printNote"), QStringLiteral("Расписка"));
    QPushButton* invoice = ui::MakeButton(this, QStringLiteral("printInvoice"), QStringLiteral("Накладная"));
    QPushButton* ok = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"), QStringLiteral("Выход с сохранением"));
    cancel_ = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"), QStringLiteral("Выход без сохранения"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, delete_, barcode_}) buttons->addWidget(b);
    buttons->addSpacing(16);
    for (QPushButton* b : {act, note, invoice}) buttons->addWidget(b);
    buttons->addStretch(1);

    model_ = new ReceiptBatchesModel(s_, this);
    view_ = new grid::GridView({mainwin::colors::gridBackground(), true, true}, this);
    view_->setObjectName(QStringLiteral("batchesGrid"));
    view_->setAccessibleName(QStringLiteral("Список товаров"));
    view_->setModel(model_);
    // Widths in the order of the model's columns. The loop below reads ColumnCount entries, so a
    // column added to the model needs a width here too, or the loop runs past the end of the
    // array.
    const int widths[] = {220, 120, 55, 60, 60, 90, 70, 110, 170, 120};
    for (int c = 0; c < ReceiptBatchesModel::ColumnCount; ++c) view_->setColumnWidth(c, widths[c]);
    view_->horizontalHeader()->setStretchLastSection(true);

    // Has to follow the creation of the model, the view and the three buttons, since it is built
    // on the first two and wired to the others.
    batches_ = std::make_unique<RowList>(model_, view_);
    batches_->wire(this, add_, edit_, delete_, [this] { addBatch(); }, [this] { editBatch(); },
                   [this] { deleteBatch(); });

    LayOutDocument(this, form, buttons, view_, ok, cancel_);
    resize(1200, 700);

    // Turns a member function into a slot that runs inside ui::Guarded. The returned lambda copies
    // this and m, because it is called long after the constructor's locals are gone.
    auto guarded = [this](void (oper_postupl::*m)()) { return [this, m] { ui::Guarded([&] { (this->*m)(); }); }; };
    connect(postBtn_, &QPushButton::clicked, this, guarded(&oper_postupl::chooseSupplier));
    connect(skladBtn_, &QPushButton::clicked, this, guarded(&oper_postupl::chooseWarehouse));
    connect(payKindBtn_, &QPushButton::clicked, this, guarded(&oper_postupl::choosePayKind));
    connect(payInfo_, &QPushButton::clicked, this, guarded(&oper_postupl::paymentInfo));
    connect(barcode_, &QPushButton::clicked, this, guarded(&oper_postupl::addByBarcode));
    connect(act, &QPushButton::clicked, this, guarded(&oper_postupl::printAct));
    connect(note, &QPushButton::clicked, this, guarded(&oper_postupl::printNote));
    connect(invoice, &QPushButton::clicked, this, guarded(&oper_postupl::printInvoice));
    connect(ok, &QPushButton::clicked, this, guarded(&oper_postupl::ok));
    connect(cancel_, &QPushButton::clicked, this, guarded(&oper_postupl::cancel));
}

oper_postupl::~oper_postupl() = default;

void oper_postupl::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Loading again then would replace unsaved edits with the stored header.
    if (!e->spontaneous()) ui::Guarded([&] { load(); });
}

// A receipt that can't be read gives an empty header instead of an error. The supplier, warehouse
// and payment kind are kept twice, as an id in a member and as a name in a field, and both must
// change together, because saving uses the ids.
void oper_postupl::load()
{
    startShowing();
    const ReceiptHeader h = ReadReceipt(s_, id_).value_or(ReceiptHeader{});
    setWindowTitle(QStringLiteral("Операция,    [ID=%1]").arg(qint64(id_)));
    idpost_ = h.idpost;
    idsklad_ = h.idsklad;
    oplata_ = h.oplata;
    post_->setText(h.postName);
    // A receipt without a valid date starts on today's date, which also lets dateAllowsLines()
    // pass.
    SetDate(dat_, h.dat.isValid() ? h.dat : QDate::currentDate());
    idField_->setText(QString::number(qint64(id_)));
    numdok_->setText(h.numdok);
    // An empty document date is passed on as an invalid QDate; unlike the operation date it does
    // not fall back to today.
    SetDate(datdok_, common::IsEmptyDate(h.datdok) ? QDate() : h.datdok);
    note_->setText(h.note);
    sklad_->setText(h.skladName);
    payKind_->setText(h.oplataName);
    // The stored flag shows only briefly: ZaprosObrt() below sets the status again from the
    // payment records.
    paid_->setCurrentIndex(h.oplaceno == 1 ? 1 : 0);
    ZaprosObrt();
    applyLevel();
    dat_->setFocus();
}

// Hides or disables what would change the receipt, and leaves the print buttons and the payment
// information in place. The methods that change batches or header choices test the level again
// themselves, since they are public and can be called without a button.
void oper_postupl::applyLevel()
{
    const bool readOnly = ReadOnlyLevel();
    for (QPushButton* b : {add_, edit_, delete_, barcode_, cancel_}) b->setVisible(!readOnly);
    // The casts give the braced list a single element type; the mixed widget pointers could not be
    // deduced otherwise.
    for (QWidget* w : {static_cast<QWidget*>(dat_), static_cast<QWidget*>(numdok_), static_cast<QWidget*>(note_),
                       static_cast<QWidget*>(postBtn_), static_cast<QWidget*>(datdok_),
                       static_cast<QWidget*>(skladBtn_), static_cast<QWidget*>(payKindBtn_)})
        w->setEnabled(!readOnly);
}

// Takes the values from the window, so the printed documents carry edits that are not saved yet.
// The sum comes from totals_ and is therefore as old as the last ZaprosObrt().
ReceiptHeader oper_postupl::header() const
{
    ReceiptHeader h;
    h.id = id_;
    h.dat = dat_->date();
    h.numdok = numdok_->text().trimmed();
    h.datdok = DateOf(datdok_);
    h.note = note_->text().trimmed();
    h.idsklad = idsklad_;
    h.skladName = sklad_->text();
    h.idpost = idpost_;
    h.postName = post_->text();
    h.oplata = oplata_;
    h.oplataName = payKind_->text();
    h.oplaceno = paid_->currentIndex();
    h.oprix = received_->currentIndex();
    h.summa = totals_.total.amount();
    return h;
}

double oper_postupl::currentBatch() const
{
    return batches_->currentId();
}

// Reruns the batch list and recomputes the totals from the database. totals_ must be set before
// showPaidStatus(), which compares the payments with totals_.total.
void oper_postupl::ZaprosObrt(double idobrt)
{
    batches_->run(ReceiptBatchesQuery(id_), idobrt);
    totals_ = ComputeReceiptTotals(s_, id_);
    sumCost_->setText(common::FormatMoney(totals_.cost.amount()));
    sumVat_->setText(common::FormatMoney(totals_.vat.amount()));
    sumTotal_->setText(common::FormatMoney(totals_.total.amount()));
    received_->setCurrentIndex(totals_.received ? 1 : 0);
    showPaidStatus();
}

// Decides from the payment records, not from the stored flag. With a total of 100.00, payments of
// 60.00 and 40.00 that both have a kind show as paid, while 60.00 alone does not.
void oper_postupl::showPaidStatus()
{
    paid_->setCurrentIndex(PaidStateOf(s_, id_, totals_.total.amount()).paid ? 1 : 0);
}

void oper_postupl::chooseSupplier()
{
    if (ReadOnlyLevel()) return;
    // Each payment record carries its own idpost, so the supplier is locked once the receipt has a
    // payment; changing it here would leave the two naming different counterparties.
    if (HasPaymentRecords(s_, id_)) {
        platform::current().error(SupplierLockedText());
        return;
    }
    // The pickers are callables that may be unset; without one the method ends quietly.
    if (!pickers_.chooseCounterparty) return;
    if (const std::optional<Picked> p = pickers_.chooseCounterparty(idpost_)) {
        idpost_ = p->id;
        post_->setText(p->name);
    }
    // Runs even when the choice was cancelled, and keeps the current batch selected.
    ZaprosObrt(currentBatch());
}

void oper_postupl::chooseWarehouse()
{
    if (ReadOnlyLevel()) return;
    // Asked only when batches exist, because the choice below changes the receipt's own warehouse
    // and does not touch the batches.
    if (BatchCount(s_, id_) > 0
        && !platform::current().question(
            QStringLiteral("Имеются записи в списке товаров. Все равно измененить склад операции ?")))
        return;
    if (!pickers_.chooseWarehouse) return;
    if (const std::optional<Picked> p = pickers_.chooseWarehouse(idsklad_)) {
        idsklad_ = p->id;
        sklad_->setText(p->name);
    }
    ZaprosObrt(currentBatch());
}

// Changes only the member and the field; the kind is stored when the header is written.
// SetOperPaid() can later replace the stored kind with the one found in the payment records.
void oper_postupl::choosePayKind()
{
    if (ReadOnlyLevel() || !pickers_.choosePayKind) return;
    if (const std::optional<Picked> p = pickers_.choosePayKind(oplata_)) {
        oplata_ = p->id;
        payKind_->setText(p->name);
    }
}

bool oper_postupl::dateAllowsLines()
{
    // The date must be later than 1 January 2000; that day itself is refused. The only sign of a
    // refusal is the focus moving to the date field.
    if (dat_->date() > QDate(2000, 1, 1)) return true;
    dat_->setFocus();
    return false;
}

void oper_postupl::addBatch()
{
    // The level is tested before the date, so a read-only user's focus is not moved.
    if (ReadOnlyLevel() || !dateAllowsLines() || !pickers_.chooseItem) return;
    if (const std::optional<PickedItem> item = pickers_.chooseItem(0)) addItem(*item);
}

// Differs from addBatch() only in how the item is found; both end in addItem().
void oper_postupl::addByBarcode()
{
    if (ReadOnlyLevel() || !dateAllowsLines() || !pickers_.findByBarcode) return;
    if (const std::optional<PickedItem> item = pickers_.findByBarcode()) addItem(*item);
}

// Inserts the batch first and then opens the card on it, because the card works on an existing
// batch id. The batch takes its date, document number and supplier from the window as shown, saved
// or not.
void oper_postupl::addItem(const PickedItem& item)
{
    // Must be read before the insert. Afterwards the count would include the new batch, and the
    // warehouse step for a first batch would never run.
    const bool hadBatches = BatchCount(s_, id_) > 0;
    NewBatch nb;
    nb.idoper = id_;
    nb.idtovar = item.id;
    nb.stnds = item.stnds;
    nb.dat = dat_->date();
    nb.dokum = numdok_->text().trimmed();
    nb.idpost = idpost_;
    double idobrt = 0;
    // a batch card left with "Отмена" takes the new batch with it, unless its
    // lines were committed meanwhile
    db::Action made(s_);
    const Outcome r = AddReceiptBatch(s_, nb, &idobrt);
    if (!r.ok) {
        platform::current().warning(r.message);
        return;
    }
    batchCard_.setBatch(idobrt, true, idsklad_);
    batchCard_.exec();
    // Noted whatever way the card was closed, since lines committed inside it stay even when the
    // user then cancels.
    if (batchCard_.committed()) markCommitted();
    if (batchCard_.result() == QDialog::Accepted)
        made.done();
    else
        made.undo();
    // Looks the batch up instead of relying on the card's result: after an undo it is normally
    // gone, but it remains if the card committed in between.
    if (ReadBatch(s_, idobrt)) {
        // the receipt goes where its first batch went, when it went somewhere
        if (!hadBatches) {
            // With idsklad_ at 3 and a result of 5, the receipt switches to 5 and the user is
            // told. A result of 0 or 3 changes nothing.
            const double prevailing = warehouse::FGetIdSklad2(s_, 1, id_);
            if (prevailing != 0 && prevailing != idsklad_) {
                idsklad_ = prevailing;
                sklad_->setText(warehouse::FGetNameSklad(s_, idsklad_));
                platform::current().information(QStringLiteral("Изменен склад операции"));
            }
        }
        // Comes after the warehouse switch, so a header written along with this commit already
        // carries the new idsklad_.
        CommitBatch(s_, idobrt);
    }
    ZaprosObrt(idobrt);
}

// Unlike addItem(), no db::Action surrounds the card, so nothing is undone here when the user
// leaves it with Cancel. The batch is looked up afterwards because it may no longer exist by then.
void oper_postupl::openBatch(double idobrt)
{
    batchCard_.setBatch(idobrt, true, idsklad_);
    batchCard_.exec();
    if (batchCard_.committed()) markCommitted();
    if (ReadBatch(s_, idobrt)) CommitBatch(s_, idobrt);
    ZaprosObrt(idobrt);
}

void oper_postupl::editBatch()
{
    if (ReadOnlyLevel() || batches_->rowCount() == 0) return;
    openBatch(currentBatch());
}

void oper_postupl::deleteBatch()
{
    if (ReadOnlyLevel() || batches_->rowCount() == 0) return;
    const double idobrt = currentBatch();
    platform::Platform& ui = platform::current();
    // A batch with lines is never deleted here. The user is offered its card instead, and the
    // method ends whatever the answer, so only a batch without lines reaches the confirmation
    // below.
    if (LineCount(s_, idobrt) > 0) {
        if (ui.question(BatchHasLinesText())) openBatch(idobrt);
        return;
    }
    if (!ui.question(QStringLiteral("Удалить операцию ?"))) return;
    if (Refused(this, DeleteReceiptBatch(s_, idobrt))) return;
    // Reached only when the deletion was not refused, so a refusal leaves the committed mark as it
    // was.
    markCommitted();
    // The deleted batch can't be selected again, so the list goes to its first row.
    ZaprosObrt();
}

// Passes on the supplier and payment kind as the window holds them, but computes the total afresh
// from the database instead of using totals_.
void oper_postupl::paymentInfo()
{
    OperationPayment p;
    p.idoper = id_;
    p.ttype = Outgoing;
    p.total = ComputeReceiptTotals(s_, id_).total.amount();
    p.idpost = idpost_;
    p.oplata = oplata_;
    if (!OpenOperationPayment(s_, payment_, p)) return;
    const std::optional<ReceiptHeader> h = ReadReceipt(s_, id_);
    // Read back because work on the payment can change the receipt's stored kind; keeping the old
    // member would write the former kind over it at the next save. If the receipt can't be read,
    // the kind becomes 0.
    oplata_ = h ? h->oplata : 0;
    payKind_->setText(oplata_ != 0 ? warehouse::FGetNameOplata(s_, oplata_) : payment_.kindName());
    ZaprosObrt(currentBatch());
    // Valid only after ZaprosObrt(), which has just set this index from the payment records.
    if (paid_->currentIndex() != 1)
        platform::current().warning(QStringLiteral("Статус операции <Не оплачено>\rПроверьте Вид оплаты и сумму оплаты"));
}

void oper_postupl::printAct()
{
    const reporting::Result r = PrintReceiptAct(s_, header());
    if (!r.ok) platform::current().error(r.message);
}

void oper_postupl::printNote()
{
    // Without batches, or without a way to choose the person, nothing is printed and no message
    // appears.
    if (BatchCount(s_, id_) == 0 || !pickers_.chooseMol) return;
    const std::optional<Picked> person = pickers_.chooseMol(0);
    if (!person) return;
    const reporting::Result r = PrintReceiptNote(s_, header(), person->id, person->name);
    if (!r.ok) platform::current().error(r.message);
}

void oper_postupl::printInvoice()
{
    const reporting::Result r = PrintDeliveryNote(s_, header());
    if (!r.ok) platform::current().error(r.message);
}

// Unlike header(), it leaves out the sum and both statuses, which follow stored records and are
// not the user's to set, and it passes the texts on untrimmed.
ReceiptSave oper_postupl::shownHeader() const
{
    ReceiptSave r;
    r.id = id_;
    r.dat = dat_->date();
    r.numdok = numdok_->text();
    r.datdok = DateOf(datdok_);
    r.note = note_->text();
    r.idsklad = idsklad_;
    r.idpost = idpost_;
    r.oplata = oplata_;
    return r;
}

void oper_postupl::ok()
{
    // The warehouse check is handed over as a lambda, so its query runs when readyToSave() calls
    // it. A false answer leaves the window open with nothing saved by this method.
    if (!readyToSave([&] { return HasForeignWarehouse(s_, id_, idsklad_); }, dat_)) return;
    if (Refused(this, SaveReceipt(s_, shownHeader()))) return;
    // Comes last, so that a refused save keeps the window and its edits on screen.
    closeSaved();
}
