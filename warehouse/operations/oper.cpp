/*
 * Edits one write-off or transfer. The header lives in the widgets and id members until ok() saves
 * it or a commit carries it along, while each line change goes to storage as soon as it is made.
 * load() fills everything from id_ on each show, so setOperation() has to come before the window
 * is opened. Line methods note the affected batch in touched_, change the stored lines and rerun
 * the list and sum through ZaprosObrt2(); done() finally brings the balances of the noted batches
 * up to date. The grid's model drops one column for write-offs, so shown column numbers go through
 * column() before they are compared with the enum.
 */
#include "oper.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "obrt2.h"
#include "row_list.h"
#include "warehouse/ledger/ledger.h"
#include "window_parts.h"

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

// --- lines -------------------------------------------------------------------------

namespace operations {

// Both the column count and the meaning of a shown column depend on the type, so the change sits
// inside a model reset and attached views ask for everything again. An unchanged type returns
// early and leaves the view undisturbed.
void MoveLinesModel::setType(int ttype)
{
    if (ttype == ttype_) return;
    beginResetModel();
    ttype_ = ttype;
    endResetModel();
}

// A write-off has no ColPlus (3), so from there on the shown numbers lag the enum by one: shown 2
// stays 2, shown 3 becomes 4 (ColMinus) and shown 5 becomes 6 (ColNote). There is no range check
// here; callers guard the result themselves.
int MoveLinesModel::column(int shown) const
{
    return ttype_ == warehouse::WriteOff && shown >= ColPlus ? shown + 1 : shown;
}

int MoveLinesModel::columnCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, which would be a row, has no columns beneath it.
    if (parent.isValid()) return 0;
    return ttype_ == warehouse::WriteOff ? ColumnCount - 1 : ColumnCount;
}

QVariant MoveLinesModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const int c = column(section);
    // Handled before the table because this caption depends on the type; the table below ends just
    // short of ColNote.
    if (c == ColNote) return ttype_ == warehouse::WriteOff ? QStringLiteral("Причина списания") : QStringLiteral("Примечание");
    // Indexed by the Column enum, so the order must match it. The source text is UTF-8, hence
    // fromUtf8 below.
    static const char* const titles[] = {"Кол-во", "Код товара / Производитель", "Наименование", "[+]: Склад, МОЛ",
                                         "[-] Склад, МОЛ", "Цена оприх."};
    // Keeps the index within the six titles, whatever section the view asks for.
    return c >= 0 && c < ColNote ? QString::fromUtf8(titles[c]) : QVariant();
}

QVariant MoveLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int r = index.row();
    // The view passes a shown column; everything below works with the enum value.
    const int c = column(index.column());
    auto f = [&](const char* n) { return field(r, QString::fromLatin1(n)); };
    QString first, second;
    switch (c) {
    case ColQty: first = common::FormatEdit(db::Num(f("kolvo"))); break;
    case ColCode:
        first = db::Text(f("kodt"));
        second = db::Text(f("kodt5"));
        break;
    case ColName:
        first = db::Text(f("namet"));
        second = db::Text(f("nameg")) + QLatin1Char('/') + db::Text(f("namer"));
        break;
    case ColPlus:
        first = db::Text(f("names"));
        second = ShortFio(db::Text(f("fam1")), db::Text(f("im1")), db::Text(f("ot1")));
        break;
    case ColMinus:
        first = db::Text(f("names2"));
        second = ShortFio(db::Text(f("fam2")), db::Text(f("im2")), db::Text(f("ot2")));
        break;
    case ColPrice: first = common::FormatMoney(db::Num(f("cena"))); break;
    case ColNote: first = db::Text(f("note")); break;
    }
    // Quantities and prices line up on the right, everything else on the left.
    const bool right = c == ColQty || c == ColPrice;
    switch (role) {
    // A cell may hold two lines: the display role gives the upper one and SecondLineRole the
    // lower. The accessible text joins them, so a screen reader gets both, and leaves out the line
    // break when there is no second line.
    case Qt::DisplayRole: return first;
    case mainwin::SecondLineRole: return second;
    case Qt::AccessibleTextRole: return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
    case Qt::TextAlignmentRole: return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    }
    return {};
}

} // namespace operations

// --- the window -------------------------------------------------------------------------

oper::oper(db::Session& s, const Pickers& pickers, obrt2& lineCard, QWidget* parent)
    : operations::DocumentDialog(s, parent), s_(s), pickers_(pickers), lineCard_(lineCard)
{
    // a commit while the operation is open (the balances after each line)
    // takes the header as shown along, with the sum of the stored lines
    setHeaderWriter([this] {
        // shownHeader() is evaluated when the writer runs, not when it is set, so a commit takes
        // the fields as they stand at that moment. A read-only level writes nothing.
        if (!ReadOnlyLevel()) WriteMoveHeader(s_, shownHeader());
    });
    setObjectName(QStringLiteral("oper"));
    setWindowTitle(QStringLiteral("Операция"));

    dat_ = MakeDateEdit(this, QStringLiteral("dat"));
    type_ = MakeShowField(this, QStringLiteral("type"));
    idField_ = MakeShowField(this, QStringLiteral("id"));
    numdok_ = new QLineEdit(this);
    numdok_->setObjectName(QStringLiteral("numdok"));
    numdok_->setMaxLength(50);
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setMaxLength(250);
    summa_ = MakeShowField(this, QStringLiteral("summa"), true);
    const Chooser minus = MakeChooser(this, QStringLiteral("sklad2"), QStringLiteral("Склад [-]"),
                                      QStringLiteral("Выбрать склад выбытия"));
    sklad2_ = minus.field;
    sklad2Btn_ = minus.button;
    const Chooser plus = MakeChooser(this, QStringLiteral("sklad"), QStringLiteral("Склад [+]"),
                                     QStringLiteral("Выбрать склад прихода"));
    sklad_ = plus.field;
    skladBtn_ = plus.button;
    // the counterparty belongs to receipts: never shown here
    post_ = MakeShowField(this, QStringLiteral("post"));

    auto* form = new QGridLayout;
    // Each call fills two neighbouring grid columns, the label in `col` and the field in `col +
    // 1`; a button shares the field's cell, with the field taking the spare width. The label is
    // returned so that a row can be hidden together with its caption.
    auto place = [&](int row, int col, const QString& caption, QWidget* field, QWidget* button = nullptr) {
        QLabel* l = ui::BuddyLabel(this, caption, field);
        form->addWidget(l, row, col);
        if (!button) {
            form->addWidget(field, row, col + 1);
            return l;
        }
        auto* h = new QHBoxLayout;
        h->addWidget(field, 1);
        h->addWidget(button);
        form->addLayout(h, row, col + 1);
        return l;
    };
    place(0, 0, QStringLiteral("Дата операции"), dat_);
    place(1, 0, QStringLiteral("Операция"), type_);
    place(2, 0, QStringLiteral("ID"), idField_);
    place(3, 0, QStringLiteral("Сумма"), summa_);
    place(0, 2, QStringLiteral("Документ"), numdok_);
    place(1, 2, QStringLiteral("Примечание"), note_);
    place(2, 2, QStringLiteral("Склад [-]"), sklad2_, sklad2Btn_);
    // Label, field and button are collected together because load() shows or hides the whole row
    // by operation type.
    plusSide_ << place(3, 2, QStringLiteral("Склад [+]"), sklad_, skladBtn_) << sklad_ << skladBtn_;
    postSide_ << place(4, 2, QStringLiteral("Поставщик"), post_) << post_;
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 2);

    add_ = ui::MakeButton(this, QStringLiteral("addLine"), QStringLiteral("Добавить запись"));
    edit_ = ui::MakeButton(this, QStringLiteral("editLine"), QStringLiteral("Редактировать запись"));
    delete_ = ui::MakeButton(this, QStringLiteral("deleteLine"), QStringLiteral("Удалить запись"));
    writeOff_ = ui::MakeButton(this, QStringLiteral("printWriteOff"), QStringLiteral("Списание"));
    note2_ = ui::MakeButton(this, QStringLiteral("printNote"), QStringLiteral("Расписка"));
    changeMol_ = ui::MakeButton(this, QStringLiteral("changeMol"), QStringLiteral("Смена МОЛ"),
                                QStringLiteral("Переместить все ОС с одного МОЛ на другое МОЛ"));
    QPushButton* ok = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"), QStringLiteral("Выход с сохранением"));
    cancel_ = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"), QStringLiteral("Выход без сохранения"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, edit_, delete_}) buttons->addWidget(b);
    buttons->addSpacing(16);
    for (QPushButton* b : {writeOff_, note2_, changeMol_}) buttons->addWidget(b);
    buttons->addStretch(1);

    model_ = new MoveLinesModel(s_, this);
    view_ = new grid::GridView({mainwin::colors::gridBackground(), true, true}, this);
    view_->setObjectName(QStringLiteral("linesGrid"));
    view_->setAccessibleName(QStringLiteral("Список товаров"));
    view_->setModel(model_);
    view_->horizontalHeader()->setStretchLastSection(true);
    lines_ = std::make_unique<RowList>(model_, view_);
    lines_->wire(this, add_, edit_, delete_, [this] { addLine(); }, [this] { editLine(); }, [this] { deleteLine(); });

    LayOutDocument(this, form, buttons, view_, ok, cancel_);
    resize(1100, 640);

    // Turns a member function into a slot that runs inside ui::Guarded. The pointer is captured by
    // value because the slot outlives this call.
    auto guarded = [this](void (oper::*m)()) { return [this, m] { ui::Guarded([&] { (this->*m)(); }); }; };
    connect(skladBtn_, &QPushButton::clicked, this, guarded(&oper::chooseSklad));
    connect(sklad2Btn_, &QPushButton::clicked, this, guarded(&oper::chooseSklad2));
    connect(writeOff_, &QPushButton::clicked, this, guarded(&oper::printWriteOff));
    connect(note2_, &QPushButton::clicked, this, guarded(&oper::printNote));
    connect(changeMol_, &QPushButton::clicked, this, guarded(&oper::changeMol));
    connect(ok, &QPushButton::clicked, this, guarded(&oper::ok));
    connect(cancel_, &QPushButton::clicked, this, guarded(&oper::cancel));
}

// Defined here because the header only forward declares RowList, and unique_ptr needs the complete
// type to delete it.
oper::~oper() = default;

void oper::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Loading then would overwrite header edits that have not been saved.
    if (!e->spontaneous()) ui::Guarded([&] { load(); });
}

// Fills the window from the stored operation. The type is read first because the captions, visible
// rows, model columns and column widths all follow from it.
void oper::load()
{
    startShowing();
    // The window can be shown again for another operation, so batches noted for the previous one
    // must not carry over.
    touched_.clear();
    // An operation that cannot be read gives a default header, so the fields are still overwritten
    // instead of keeping the previous operation's values.
    const MoveHeader h = ReadMove(s_, id_).value_or(MoveHeader{});
    ttype_ = h.ttype;
    idsklad_ = h.idsklad;
    idsklad2_ = h.idsklad2;
    idpost_ = h.idpost;
    setWindowTitle(QStringLiteral("Операция,    [ID=%1]").arg(qint64(id_)));
    SetDate(dat_, h.dat.isValid() ? h.dat : QDate::currentDate());
    type_->setText(MoveTypeCaption(ttype_));
    idField_->setText(QString::number(qint64(id_)));
    numdok_->setText(h.numdok);
    note_->setText(h.note);
    sklad_->setText(h.skladName);
    sklad2_->setText(h.sklad2Name);
    post_->setText(h.postName);
    const bool transfer = ttype_ == warehouse::Transfer;
    for (QWidget* w : plusSide_) w->setVisible(transfer);
    for (QWidget* w : postSide_) w->setVisible(ttype_ == warehouse::Receipt);
    writeOff_->setVisible(ttype_ == warehouse::WriteOff);
    note2_->setVisible(transfer);
    changeMol_->setVisible(transfer);
    // Has to precede the widths, since columnCount() and column() depend on the type. Widths are
    // listed by enum value: in a write-off, shown column 4 maps to ColPrice and gets 90, not the
    // 170 at index 4.
    model_->setType(ttype_);
    const int widths[] = {60, 150, 240, 170, 170, 90, 160};
    for (int c = 0; c < model_->columnCount(); ++c) view_->setColumnWidth(c, widths[model_->column(c)]);
    ZaprosObrt2();
    applyLevel();
    dat_->setFocus();
}

// Runs after load() has set visibility by type. The transfer test is repeated for changeMol_,
// because showing it by level alone would bring it out on a write-off too.
void oper::applyLevel()
{
    const bool readOnly = ReadOnlyLevel();
    for (QPushButton* b : {add_, edit_, delete_, cancel_}) b->setVisible(!readOnly);
    changeMol_->setVisible(ttype_ == warehouse::Transfer && !readOnly);
    // The casts give the braced list a single element type; with mixed pointer types it could not
    // be deduced.
    for (QWidget* w : {static_cast<QWidget*>(dat_), static_cast<QWidget*>(numdok_), static_cast<QWidget*>(note_),
                       static_cast<QWidget*>(skladBtn_), static_cast<QWidget*>(sklad2Btn_)})
        w->setEnabled(!readOnly);
}

// The header for the printed documents, with trimmed texts and the warehouse names. It is read
// from the fields, so a print shows header edits that are not saved yet.
MoveHeader oper::header() const
{
    MoveHeader h;
    h.id = id_;
    h.ttype = ttype_;
    h.dat = dat_->date();
    h.numdok = numdok_->text().trimmed();
    h.note = note_->text().trimmed();
    h.idsklad = idsklad_;
    h.idsklad2 = idsklad2_;
    h.idpost = idpost_;
    h.skladName = sklad_->text();
    h.sklad2Name = sklad2_->text();
    return h;
}

// The header for saving, used by both ok() and the header writer. Texts are taken as typed, and
// warehouses come from the id members, since their fields hold only names.
MoveSave oper::shownHeader() const
{
    MoveSave m;
    m.id = id_;
    m.ttype = ttype_;
    m.dat = dat_->date();
    m.numdok = numdok_->text();
    m.note = note_->text();
    m.idsklad = idsklad_;
    m.idsklad2 = idsklad2_;
    m.idpost = idpost_;
    return m;
}

double oper::currentLine() const
{
    return lines_->currentId();
}

// Every line change ends here, so the list and the sum are refreshed together.
void oper::ZaprosObrt2(double idline)
{
    lines_->run(MoveLinesQuery(id_), idline);
    showSum();
}

void oper::showSum()
{
    // The sum is asked for by operation id instead of being added up from the rows the paged model
    // holds.
    summa_->setText(common::FormatMoney(MoveSum(s_, id_).amount()));
}

// Changes only the member and the field; storage follows with ok() or the next commit that takes
// the header along. Stored lines call for a confirmation first.
void oper::chooseSklad()
{
    if (ReadOnlyLevel() || ttype_ != warehouse::Transfer || !pickers_.chooseWarehouse) return;
    if (MoveLineCount(s_, id_) > 0
        && !platform::current().question(
            QStringLiteral("Имеются записи в списке товаров. Все равно измененить склад операции ?")))
        return;
    const std::optional<Picked> p = pickers_.chooseWarehouse(idsklad_);
    if (!p) return;
    // Zero means no warehouse, so two unset sides do not count as the same warehouse.
    if (p->id != 0 && p->id == idsklad2_) {
        platform::current().error(SameWarehouseText());
        return;
    }
    idsklad_ = p->id;
    sklad_->setText(p->name);
}

void oper::chooseSklad2()
{
    // There is no type test as in chooseSklad(), because write-offs and transfers both have an
    // outgoing side.
    if (ReadOnlyLevel() || !pickers_.chooseWarehouse) return;
    if (MoveLineCount(s_, id_) > 0
        && !platform::current().question(
            QStringLiteral("Имеются записи в списке товаров. Все равно изменить склад операции ?")))
        return;
    const std::optional<Picked> p = pickers_.chooseWarehouse(idsklad2_);
    if (!p) return;
    // Only a transfer uses both sides, so only there can they clash.
    if (ttype_ == warehouse::Transfer && p->id != 0 && p->id == idsklad_) {
        platform::current().error(SameWarehouseText());
        return;
    }
    idsklad2_ = p->id;
    sklad2_->setText(p->name);
}

// Refuses line work while the date is earlier than MinEntryDate(). No message is shown; the focus
// moves to the date field.
bool oper::dateAllowsLines()
{
    if (dat_->date() >= common::MinEntryDate()) return true;
    dat_->setFocus();
    return false;
}

// Leads from stock item to batch to quantity, then stores the line and opens its card. Leaving any
// of the three pickers returns before anything is written; after that, the card decides whether
// the line stays.
void oper::addLine()
{
    if (ReadOnlyLevel() || !dateAllowsLines()) return;
    // The pickers are optional callbacks. All three are checked up front so that the sequence
    // cannot stop halfway for want of one.
    if (!pickers_.chooseStockItem || !pickers_.chooseBatch || !pickers_.enterQuantity) return;
    platform::Platform& ui = platform::current();
    const bool transfer = ttype_ == warehouse::Transfer;
    // a transfer goes somewhere: asked before anything is picked
    if (transfer && idsklad_ == 0) {
        ui.warning(NoReceivingWarehouseText());
        return;
    }
    // Counted before the new line exists, because further down it tells whether this line is the
    // operation's first.
    const bool hadLines = MoveLineCount(s_, id_) > 0;
    // The outgoing warehouse is passed once it is chosen or lines exist: with idsklad2_ = 7 the
    // picker gets 7. With no lines and no warehouse it gets -1, and with lines but no warehouse it
    // gets 0.
    const std::optional<PickedStockItem> item = pickers_.chooseStockItem(hadLines || idsklad2_ != 0 ? idsklad2_ : -1);
    if (!item) return;
    const std::optional<pickers::BatchRow> row = pickers_.chooseBatch(item->id, item->name, item->idsklad);
    if (!row) return;
    // The batch brings its own warehouse, which may differ from idsklad2_, so the comparison uses
    // the row and not the header.
    if (transfer && row->idsklad == idsklad_) {
        ui.error(SameWarehouseText());
        return;
    }
    const std::optional<double> qty = pickers_.enterQuantity(
        (transfer ? QStringLiteral("Введите количество для перемещения, ") : QStringLiteral("Введите количество для списания, "))
            + item->edizm,
        row->oi);
    if (!qty) return;
    NewMoveLine nl;
    nl.idoper = id_;
    nl.ttype = ttype_;
    nl.idobrt = row->idobrt;
    // The outgoing side comes from the chosen batch, the receiving side from the header. Date and
    // document number are the ones on screen, even if not yet saved.
    nl.idsklad2 = row->idsklad;
    nl.idmol2 = row->idmol;
    nl.idsklad = idsklad_;
    nl.kolvo = *qty;
    nl.dat = dat_->date();
    nl.dokum = numdok_->text();
    double idline = 0;
    // the line card left with "Отмена" takes the new line with it
    db::Action made(s_);
    if (Refused(this, AddMoveLine(s_, nl, &idline))) return;
    // Noted only once the line was accepted, so a refused one leaves no batch behind for done().
    touch(row->idobrt);
    lineCard_.setLine(idline);
    lineCard_.exec();
    if (lineCard_.saved()) {
        made.done();
        markCommitted();
    } else {
        made.undo();
    }
    // the batch's balances follow its lines, whichever way the card was left
    warehouse::SetOi(s_, row->idobrt);
    if (lineCard_.saved() && !hadLines) {
        // the operation goes where its first line went
        const double p1 = transfer ? warehouse::FGetIdSklad2(s_, 1, id_) : idsklad_;
        const double p2 = warehouse::FGetIdSklad2(s_, 2, id_);
        // If the header had no outgoing warehouse (0) and the first line yields 3, idsklad2_
        // becomes 3, the field shows its name and the user is told. Equal values pass silently.
        if (p1 != idsklad_ || p2 != idsklad2_) {
            idsklad_ = p1;
            idsklad2_ = p2;
            sklad_->setText(idsklad_ != 0 ? warehouse::FGetNameSklad(s_, idsklad_) : QString());
            sklad2_->setText(idsklad2_ != 0 ? warehouse::FGetNameSklad(s_, idsklad2_) : QString());
            ui.information(QStringLiteral("Изменен склад операции"));
        }
    }
    // After an undone line its id is of no use, so the list returns to the row that was current
    // before.
    ZaprosObrt2(lineCard_.saved() ? idline : currentLine());
}

void oper::editLine()
{
    if (ReadOnlyLevel() || lines_->rowCount() == 0) return;
    const double idline = currentLine();
    // The stored line is read for its batch; if it cannot be read, the card does not open.
    const std::optional<LineCard> l = ReadLine(s_, idline);
    if (!l) return;
    touch(l->idobrt);
    lineCard_.setLine(idline);
    lineCard_.exec();
    if (lineCard_.saved()) markCommitted();
    // Runs whether or not the card was saved, just as after adding a line.
    warehouse::SetOi(s_, l->idobrt);
    ZaprosObrt2(idline);
}

void oper::deleteLine()
{
    if (ReadOnlyLevel() || lines_->rowCount() == 0) return;
    const double idline = currentLine();
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    // The batch has to be read before the line is deleted, since the line is what leads to it. Its
    // balances are then brought up to date in done().
    if (const std::optional<LineCard> l = ReadLine(s_, idline)) touch(l->idobrt);
    if (Refused(this, DeleteMoveLine(s_, idline))) return;
    markCommitted();
    ZaprosObrt2();
}

void oper::changeMol()
{
    if (ReadOnlyLevel() || ttype_ != warehouse::Transfer || !pickers_.chooseMol || !dateAllowsLines()) return;
    platform::Platform& ui = platform::current();
    ui.information(QStringLiteral("Выберите МОЛ с кого переместить"));
    const std::optional<Picked> from = pickers_.chooseMol(0);
    if (!from) return;
    ui.information(QStringLiteral("Выберите МОЛ на кого переместить"));
    const std::optional<Picked> to = pickers_.chooseMol(from->id);
    // Choosing the same person twice ends the action without a change.
    if (!to || to->id == from->id) return;
    if (Refused(this, ChangeMol(s_, id_, from->id, to->id, dat_->date()))) return;
    markCommitted();
    ZaprosObrt2();
}

void oper::printWriteOff()
{
    const reporting::Result r = PrintWriteOffAct(s_, header());
    if (!r.ok) platform::current().error(r.message);
}

void oper::printNote()
{
    // An operation without stored lines prints no note, and the person is not even asked for.
    if (MoveLineCount(s_, id_) == 0 || !pickers_.chooseMol) return;
    const std::optional<Picked> person = pickers_.chooseMol(0);
    if (!person) return;
    const reporting::Result r = PrintTransferNote(s_, header(), person->id, person->name);
    if (!r.ok) platform::current().error(r.message);
}

// The warehouse check is passed as a function, so readyToSave() decides when to run it. A refused
// save returns before closeSaved(), leaving the window open with its fields intact.
void oper::ok()
{
    if (!readyToSave([&] { return HasForeignMoveWarehouse(s_, id_, ttype_, idsklad_, idsklad2_); }, dat_)) return;
    if (Refused(this, SaveMove(s_, shownHeader()))) return;
    closeSaved();
}

// QDialog's accept() and reject() both end in done(), which makes this the one place that covers
// every way of closing through them.
void oper::done(int r)
{
    DocumentDialog::done(r);
    // the balances of every batch touched follow the lines that stayed,
    // however the window was left
    if (touched_.isEmpty() || ReadOnlyLevel()) return;
    // Emptying the member first means a second done() does not repeat the work, and the loop runs
    // over a local set. As a set, it lists a batch once even if several of its lines were changed.
    const QSet<double> batches = std::exchange(touched_, {});
    ui::Guarded([&] {
        for (double b : batches) warehouse::SetOi(s_, b);
    });
}
