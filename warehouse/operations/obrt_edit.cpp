/*
 * Runs the card of one receipt batch. Showing the window reads the batch into card_, fills the
 * fields and loads both grids; from then on card_ holds the picked ids while typed values stay in
 * the fields until they are written. The line handlers write quantity, price and rate to the batch
 * before a line is committed, then ZaprosLines() re-reads the lines, the summary and the received
 * quantity. ok() compares that quantity with the one on the card, and only then saves the whole
 * batch. setBatch() has to come before the window is shown.
 */
#include "obrt_edit.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/common/numberedit.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "documents.h"
#include "models.h"
#include "obrt2.h"
#include "receipt.h"
#include "reporting/worktable.h"
#include "row_list.h"
#include "window_parts.h"

#include <QCheckBox>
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

namespace {
// The colours of the card, given as the program's Windows colour numbers.
QColor lockedColour() { return mainwin::FromWinColor(16708570); } // $FEF3DA
// Windows colour numbers keep blue in the high byte, so $FEF3DA above is red 218, green 243, blue
// 254, a pale blue. This grey has three equal bytes and reads the same in either order.
QColor freeItemColour() { return mainwin::FromWinColor(16316664); } // $F8F8F8

// Changes only the Base role, the background behind the text of an entry field. The rest of the
// widget's palette is copied and set back as it was.
void paint(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}
} // namespace

// Builds the widgets and connections once and reads no batch. The session, the pickers and the
// line card are kept as references, so they must outlive this window.
obrt_edit::obrt_edit(db::Session& s, const Pickers& pickers, obrt2& lineCard, QWidget* parent)
    : operations::DocumentDialog(s, parent), s_(s), pickers_(pickers), lineCard_(lineCard), tmpr65_(new reporting::WorkTable(QStringLiteral("tmpr65")))
{
    setObjectName(QStringLiteral("obrt_edit"));
    setWindowTitle(QStringLiteral("Карточка оприходования Товара"));

    const Chooser item = MakeChooser(this, QStringLiteral("item"), QStringLiteral("Наименование Товара"));
    item_ = item.field;
    itemBtn_ = item.button;
    dat_ = MakeDateEdit(this, QStringLiteral("dat"));
    kolvo_ = new common::NumberEdit(this);
    kolvo_->setObjectName(QStringLiteral("kolvo"));
    cena_ = new common::NumberEdit(this);
    cena_->setObjectName(QStringLiteral("cena"));
    cost_ = MakeShowField(this, QStringLiteral("cost"), true);
    stnds_ = new common::NumberEdit(this);
    stnds_->setObjectName(QStringLiteral("stnds"));
    vat_ = MakeShowField(this, QStringLiteral("vat"), true);
    total_ = MakeShowField(this, QStringLiteral("total"), true);
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setMaxLength(250);
    post_ = MakeShowField(this, QStringLiteral("post"));
    dokum_ = new QLineEdit(this);
    dokum_->setObjectName(QStringLiteral("dokum"));
    dokum_->setMaxLength(50);
    const Chooser so = MakeChooser(this, QStringLiteral("sobstv"), QStringLiteral("Принадлежность к собственности"));
    sobstv_ = so.field;
    sobstvBtn_ = so.button;
    strana_ = new QLineEdit(this);
    strana_->setObjectName(QStringLiteral("strana"));
    strana_->setMaxLength(100);
    stranakod_ = new QLineEdit(this);
    stranakod_->setObjectName(QStringLiteral("stranakod"));
    stranakod_->setMaxLength(10);
    ntd_ = new QLineEdit(this);
    ntd_->setObjectName(QStringLiteral("ntd"));
    ntd_->setMaxLength(50);

    auto* form = new QGridLayout;
    // Puts a caption in `col` and its field in `col + 1`; a field with a button shares that cell
    // through a nested row. The label is returned because load() and setItem() later rewrite the
    // quantity caption with the unit.
    auto place = [&](int row, int col, const QString& caption, QWidget* field, QWidget* button = nullptr) {
        QLabel* l = ui::BuddyLabel(this, caption, field);
        form->addWidget(l, row, col);
        if (button) {
            auto* h = new QHBoxLayout;
            h->addWidget(field, 1);
            h->addWidget(button);
            form->addLayout(h, row, col + 1);
        } else {
            form->addWidget(field, row, col + 1);
        }
        return l;
    };
    {
        // Laid out by hand and not through place(), because the item name spans three columns,
        // over both halves of the form.
        form->addWidget(ui::BuddyLabel(this, QStringLiteral("Наименование Товара"), item_), 0, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(item_, 1);
        h->addWidget(itemBtn_);
        form->addLayout(h, 0, 1, 1, 3);
    }
    place(1, 0, QStringLiteral("Дата операции"), dat_);
    kolvoLabel_ = place(2, 0, QStringLiteral("Количество оприх."), kolvo_);
    place(3, 0, QStringLiteral("Цена оприх. (без НДС)"), cena_);
    place(4, 0, QStringLiteral("Cтоимость оприх. без НДС"), cost_);
    place(5, 0, QStringLiteral("НДС, %"), stnds_);
    place(6, 0, QStringLiteral("Итого НДС"), vat_);
    place(7, 0, QStringLiteral("Стоимость оприх. с НДС"), total_);
    place(1, 2, QStringLiteral("Примечание"), note_);
    place(2, 2, QStringLiteral("Поставщик"), post_);
    place(3, 2, QStringLiteral("Документ"), dokum_);
    place(4, 2, QStringLiteral("Принадлежность к собственности"), sobstv_, sobstvBtn_);
    place(5, 2, QStringLiteral("Страна происхождения"), strana_);
    place(6, 2, QStringLiteral("Код страны"), stranakod_);
    place(7, 2, QStringLiteral("Номер Таможенной декларации"), ntd_);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    lines_ = new BatchLinesModel(s_, this);
    linesView_ = new grid::GridView({mainwin::colors::gridBackground(), true, true}, this);
    linesView_->setObjectName(QStringLiteral("linesGrid"));
    linesView_->setAccessibleName(QStringLiteral("Движение"));
    linesView_->setModel(lines_);
    // One width for each column of the model. The loop runs to ColumnCount, so a column added to
    // the model needs a width here, and the same goes for the summary widths below.
    const int lw[] = {85, 60, 50, 170, 160};
    for (int c = 0; c < BatchLinesModel::ColumnCount; ++c) linesView_->setColumnWidth(c, lw[c]);
    summary_ = new SummaryModel(this);
    summaryView_ = new grid::GridView({mainwin::colors::gridBackground(), false, true}, this);
    summaryView_->setObjectName(QStringLiteral("summaryGrid"));
    summaryView_->setAccessibleName(QStringLiteral("Свод"));
    summaryView_->setModel(summary_);
    const int sw[] = {105, 95, 52, 46, 46, 62, 62, 60};
    for (int c = 0; c < SummaryModel::ColumnCount; ++c) summaryView_->setColumnWidth(c, sw[c]);
    nonZero_ = new QCheckBox(QStringLiteral("Только <>0"), this);
    nonZero_->setObjectName(QStringLiteral("nonZero"));
    nonZero_->setToolTip(QStringLiteral("Отображать только ненулевые остатки"));

    addLine_ = ui::MakeButton(this, QStringLiteral("addLine"), QStringLiteral("Добавить запись оприходования товара на склад"));
    editLine_ = ui::MakeButton(this, QStringLiteral("editLine"), QStringLiteral("Редактировать запись"));
    deleteLine_ = ui::MakeButton(this, QStringLiteral("deleteLine"), QStringLiteral("Удалить запись"));
    printCard_ = ui::MakeButton(this, QStringLiteral("printCard"), QStringLiteral("Карточка ОС"));
    printCard_->setVisible(false); // not offered in this edition
    linesList_ = std::make_unique<RowList>(lines_, linesView_);
    linesList_->wire(this, addLine_, editLine_, deleteLine_, [this] { addLine(); }, [this] { editLine(); },
                     [this] { deleteLine(); });
    QPushButton* ok = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    cancel_ = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));

    auto* lineButtons = new QHBoxLayout;
    for (QPushButton* b : {addLine_, editLine_, deleteLine_, printCard_}) lineButtons->addWidget(b);
    lineButtons->addStretch(1);
    auto* movement = new QVBoxLayout;
    auto* movementTitle = new QLabel(QStringLiteral("Движение "), this);
    movementTitle->setBuddy(linesView_);
    movement->addWidget(movementTitle);
    movement->addWidget(linesView_, 1);
    auto* svod = new QVBoxLayout;
    auto* svodTitle = new QHBoxLayout;
    auto* svodLabel = new QLabel(QStringLiteral("Свод "), this);
    svodLabel->setBuddy(summaryView_);
    svodTitle->addWidget(svodLabel);
    svodTitle->addStretch(1);
    svodTitle->addWidget(nonZero_);
    svod->addLayout(svodTitle);
    svod->addWidget(summaryView_, 1);
    auto* grids = new QHBoxLayout;
    grids->addLayout(movement, 1);
    grids->addLayout(svod, 1);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(lineButtons);
    lay->addLayout(grids, 1);
    lay->addLayout(OkCancelRow(ok, cancel_));
    resize(1150, 680);

    // Turns a member function without arguments into a slot that runs inside ui::Guarded, the same
    // wrapper showEvent() puts around load().
    auto guarded = [this](void (obrt_edit::*m)()) { return [this, m] { ui::Guarded([&] { (this->*m)(); }); }; };
    connect(itemBtn_, &QPushButton::clicked, this, guarded(&obrt_edit::chooseItem));
    connect(sobstvBtn_, &QPushButton::clicked, this, guarded(&obrt_edit::chooseOwnership));
    connect(printCard_, &QPushButton::clicked, this, guarded(&obrt_edit::printCard));
    connect(ok, &QPushButton::clicked, this, guarded(&obrt_edit::ok));
    connect(cancel_, &QPushButton::clicked, this, guarded(&obrt_edit::cancel));
    // Filters the summary already held in tmpr65_ and reloads its model. The lines are not queried
    // again and received_ stays as it is.
    connect(nonZero_, &QCheckBox::toggled, this, [this](bool on) {
        ShowSummary(*tmpr65_, on);
        summary_->load(*tmpr65_);
    });
    // textChanged also fires when the program sets the text, not only on typing. The loading_ test
    // keeps load() from recomputing on half-filled fields.
    for (common::NumberEdit* e : {kolvo_, cena_, stnds_})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!loading_) recompute();
        });
}

// Defined here and not in the header, because destroying the unique_ptr needs the full WorkTable
// type, which the header only declares.
obrt_edit::~obrt_edit() = default;

// Only stores the inputs. They take effect at the next load(), so calling this on a window already
// shown changes nothing on screen by itself.
void obrt_edit::setBatch(double idobrt, bool editable, double defaultSklad)
{
    id_ = idobrt;
    editable_ = editable;
    defaultSklad_ = defaultSklad;
}

void obrt_edit::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading on those would overwrite what the user has typed.
    if (!e->spontaneous()) ui::Guarded([&] { load(); });
}

void obrt_edit::load()
{
    startShowing();
    // Holds back the recompute that each figure below would trigger. The amounts are worked out
    // once, after the flag is cleared and all three figures are in place.
    loading_ = true;
    card_ = ReadBatch(s_, id_).value_or(BatchCard{});
    // The id is a double, and arg() would print 1234567 as 1.23457e+06; the cast to an integer
    // shows every digit.
    setWindowTitle(QStringLiteral("Карточка Товара,    [ID=%1]").arg(qint64(id_)));
    item_->setText(ItemCaption(card_.itemName, card_.groupName, card_.sectionName));
    ui::SetLabelText(kolvoLabel_, card_.edizm.isEmpty() ? QStringLiteral("Количество оприх.")
                                                        : QStringLiteral("Кол-во оприх., ") + card_.edizm);
    // A batch without a valid date opens with today's date, which ok() then saves unless the user
    // changes it.
    SetDate(dat_, card_.dat.isValid() ? card_.dat : QDate::currentDate());
    kolvo_->setValue(card_.kolvo);
    cena_->setValue(card_.cena);
    stnds_->setValue(card_.stnds);
    note_->setText(card_.note);
    post_->setText(card_.postName);
    dokum_->setText(card_.dokum);
    sobstv_->setText(card_.sobstvName);
    strana_->setText(card_.strana);
    stranakod_->setText(card_.stranakod);
    ntd_->setText(card_.ntd);
    loading_ = false;
    recompute();
    applyMode();
    ZaprosLines();
    kolvo_->setFocus();
}

// Two locks work here. Without editable_ only quantity, price, rate and note are closed, so the
// date, document and origin can still be changed and lines can be added. A read-only level closes
// those too. The four fields become read-only, not disabled, so their text can still be selected
// and copied.
void obrt_edit::applyMode()
{
    const bool readOnly = ReadOnlyLevel();
    const bool open = editable_ && !readOnly;
    for (QLineEdit* e : {static_cast<QLineEdit*>(kolvo_), static_cast<QLineEdit*>(cena_),
                         static_cast<QLineEdit*>(stnds_), note_}) {
        e->setReadOnly(!open);
        paint(e, open ? QColor(Qt::white) : lockedColour());
    }
    // the level locks the rest of the card too
    for (QWidget* w : {static_cast<QWidget*>(dat_), static_cast<QWidget*>(dokum_), static_cast<QWidget*>(sobstvBtn_),
                       static_cast<QWidget*>(itemBtn_), static_cast<QWidget*>(strana_),
                       static_cast<QWidget*>(stranakod_), static_cast<QWidget*>(ntd_)})
        w->setEnabled(!readOnly);
    // "Ok !" is not in this list: at a read-only level it stays as the way out, and ok() then
    // closes the card without saving.
    for (QPushButton* b : {addLine_, editLine_, deleteLine_, cancel_}) b->setVisible(!readOnly);
}

// The item field takes the locked colour once the batch has a movement line, the same condition on
// which chooseItem() refuses to change the item. card_.lineCount must be fresh, so ZaprosLines()
// calls this right after counting.
void obrt_edit::colourItem()
{
    paint(item_, card_.lineCount > 0 ? lockedColour() : freeItemColour());
}

// The three amounts are for display only. Neither writeFigures() nor ok() passes them on; both
// send quantity, price and rate.
void obrt_edit::recompute()
{
    const BatchAmounts a = AmountsOf(kolvo_->value(), cena_->value(), stnds_->value());
    cost_->setText(common::FormatMoney(a.cost.amount()));
    vat_->setText(common::FormatMoney(a.vat.amount()));
    total_->setText(common::FormatMoney(a.total.amount()));
}

// The order matters: the count comes from the list just run, the item colour depends on the count,
// and the summary model is loaded only after ShowSummary() has applied the checkbox to the
// refilled table. received_ is renewed here for the remainder that addLine() offers.
void obrt_edit::ZaprosLines(double idline)
{
    linesList_->run(BatchLinesQuery(id_), idline);
    card_.lineCount = linesList_->rowCount();
    colourItem();
    received_ = FillSummary(s_, id_, *tmpr65_);
    ShowSummary(*tmpr65_, nonZero_->isChecked());
    summary_->load(*tmpr65_);
}

bool obrt_edit::writeFigures()
{
    // a locked card shows the batch's own figures: nothing to write
    if (!editable_) return true;
    // Only these three figures go out before a line is committed. The note, date, document,
    // ownership and origin reach the batch through SaveBatch() in ok().
    return !Refused(this, WriteBatchFigures(s_, id_, kolvo_->value(), cena_->value(), stnds_->value()));
}

// Puts the picked item into card_ and the fields; the batch itself gets it in ok(). An id that
// cannot be read leaves the card as it was.
void obrt_edit::setItem(double idtovar)
{
    const std::optional<ItemInfo> item = ReadItem(s_, idtovar);
    if (!item) return;
    card_.idtovar = idtovar;
    card_.itemName = item->name;
    card_.groupName = item->groupName;
    card_.sectionName = item->sectionName;
    card_.edizm = item->edizm;
    item_->setText(ItemCaption(card_.itemName, card_.groupName));
    ui::SetLabelText(kolvoLabel_, QStringLiteral("Кол-во оприх., ") + card_.edizm);
    // The item's own VAT rate replaces the one on the card. loading_ is false here, so the changed
    // text also brings the amounts up to date.
    stnds_->setValue(item->stnds);
}

void obrt_edit::chooseItem()
{
    if (ReadOnlyLevel()) return;
    // The lines are counted in the database again instead of relying on card_.lineCount. Even one
    // line fixes the item, since that line already moves goods of it.
    if (LineCount(s_, id_) > 0) {
        platform::current().information(ItemLockedText());
        return;
    }
    // A picker that is not set makes the button do nothing.
    if (!pickers_.chooseItem) return;
    if (const std::optional<PickedItem> p = pickers_.chooseItem(0)) setItem(p->id);
}

void obrt_edit::chooseOwnership()
{
    if (ReadOnlyLevel() || !pickers_.chooseOwnership) return;
    if (const std::optional<Picked> p = pickers_.chooseOwnership(card_.idsobstv)) {
        card_.idsobstv = p->id;
        sobstv_->setText(p->name);
    }
}

void obrt_edit::addLine()
{
    if (ReadOnlyLevel()) return;
    // the line card's "Ok !" commits: the batch carries the card's figures by then
    if (!writeFigures()) return;
    // The new line is offered what is still to be received. With 10 on the card and 7.5 received
    // it gets 2.5; with 12 received the difference is -2 and the line starts at 0. Rounding to two
    // decimals removes the noise of double subtraction, such as 10.1 - 9.9 giving 0.1999....
    const double left = common::DRound(common::Decimals(2), kolvo_->value() - received_);
    double idline = 0;
    // a cancelled line card leaves no line behind, nor what its pickers added
    db::Action made(s_);
    // The line is added before its card opens, because the line card works on an existing id. A
    // refusal leaves before made.done(), so nothing of this attempt is kept.
    if (Refused(this, AddReceiptLine(s_, id_, defaultSklad_, left > 0 ? left : 0, dat_->date(), &idline))) return;
    lineCard_.setLine(idline);
    lineCard_.exec();
    if (lineCard_.saved()) {
        made.done();
        markCommitted();
        // The next receipt line starts from the warehouse just used, and the caller can read it
        // through defaultSklad().
        defaultSklad_ = lineCard_.plusSklad();
    } else {
        made.undo();
        // The undone line no longer exists, so the grid must not be asked to stand on it.
        idline = 0;
    }
    ZaprosLines(idline);
}

void obrt_edit::editLine()
{
    if (ReadOnlyLevel() || linesList_->rowCount() == 0) return;
    const double idline = linesList_->currentId();
    // The check comes before writeFigures(), so a line that may not be edited leaves the batch's
    // figures untouched.
    const QString refusal = CheckLineEdit(s_, idline);
    if (!refusal.isEmpty()) {
        platform::current().warning(refusal);
        return;
    }
    if (!writeFigures()) return;
    lineCard_.setLine(idline);
    lineCard_.exec();
    if (lineCard_.saved()) markCommitted();
    // Runs after a cancelled line card as well, and returns to the same line.
    ZaprosLines(idline);
}

void obrt_edit::deleteLine()
{
    if (ReadOnlyLevel() || linesList_->rowCount() == 0) return;
    const double idline = linesList_->currentId();
    platform::Platform& ui = platform::current();
    // every refusal (a line of another operation, goods that went on since,
    // figures of the card that cannot be stored) comes before the questions
    const QString refusal = CheckLineDelete(s_, idline);
    if (!refusal.isEmpty()) {
        ui.warning(refusal);
        return;
    }
    // the deletion commits: the batch carries the card's figures by then
    if (!writeFigures()) return;
    // The warning appears only for lines that need it, and the plain question follows in every
    // case. A "no" to either keeps the line.
    if (LineDeleteNeedsWarning(s_, idline) && !ui.question(LineDeleteWarningText())) return;
    if (!ui.question(QStringLiteral("Удалить запись ?"))) return;
    if (Refused(this, DeleteLine(s_, idline))) return;
    markCommitted();
    ZaprosLines();
}

void obrt_edit::printCard()
{
    const reporting::Result r = PrintBatchCard(s_, id_);
    if (!r.ok) platform::current().error(r.message);
}

void obrt_edit::ok()
{
    // read-only levels leave without saving
    if (ReadOnlyLevel()) {
        accept();
        return;
    }
    platform::Platform& ui = platform::current();
    if (card_.idtovar == 0) {
        ui.warning(QStringLiteral("Не выбран Товар"));
        return;
    }
    if (Refused(this, CheckBatchFigures(kolvo_->value(), cena_->value(), stnds_->value()))) return;
    const double kolvo = kolvo_->value();
    // Read again from the database, so the comparison does not rest on the value left by the last
    // ZaprosLines().
    received_ = ReceivedQuantity(s_, id_);
    // Negative means goods are still to be received. With 10 on the card and 7.5 received, diff is
    // -2.5 and a line is offered; with 12 received it is 2 and the user is asked whether to go
    // back. Answering "no" to either question goes on to save with the difference.
    const double diff = common::DRound(common::Decimals(2), received_ - kolvo);
    if (diff != 0) {
        const QString head = QStringLiteral("Предупреждение по оприходованию Товара.\rПоступило: ")
            + common::FormatEdit(kolvo) + QStringLiteral("\rОприходовано: ") + common::FormatEdit(received_);
        if (diff < 0) {
            if (ui.question(head + QStringLiteral("\rОприходывать Товар ?"))) {
                // The card stays open after the line is added. The next "Ok !" compares the
                // quantities afresh, so several lines can make up the total one after another.
                addLine();
                return;
            }
        } else if (ui.question(head + QStringLiteral("\rОприходовано больше, чем поступило. Вернуться к карточке ?"))) {
            // an over-receipt is put right in the lines, never by a line of 0
            return;
        }
    }
    // A date before the earliest allowed one keeps the card open and puts the cursor in the date
    // field, without a message.
    if (dat_->date() < common::MinEntryDate()) {
        dat_->setFocus();
        return;
    }
    // Typed values come from the fields, while item, supplier and ownership come from card_,
    // because their fields show only names. The supplier has no picker here and goes back as it
    // was read.
    BatchSave b;
    b.id = id_;
    b.idtovar = card_.idtovar;
    b.dat = dat_->date();
    b.kolvo = kolvo;
    b.cena = cena_->value();
    b.stnds = stnds_->value();
    b.note = note_->text();
    b.strana = strana_->text();
    b.stranakod = stranakod_->text();
    b.ntd = ntd_->text();
    b.dokum = dokum_->text();
    b.idpost = card_.idpost;
    b.idsobstv = card_.idsobstv;
    // A refused save leaves the card open with everything typed still in it; closeSaved() is
    // reached only after the batch is stored.
    if (Refused(this, SaveBatch(s_, b))) return;
    closeSaved();
}
