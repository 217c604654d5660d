/*
 * Shows the inventories as a page with a filtered list and a dialog with one inventory's header,
 * lines and totals. The page creates or picks an inventory, hands its id to the one dialog it was
 * given, runs that modally and then rereads the list. On each showing the dialog reads the header,
 * fills the lines if there are none, and takes counted quantities through a picker callback. Page
 * and dialog work through a database session and the inventory functions, so entries stay
 * uncommitted until the dialog's Ok saves them. An action whose picker callback is not set ends
 * without changing anything.
 */
#include "windows.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "warehouse/operations/row_list.h"
#include "warehouse/operations/window_parts.h"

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

using operations::Outcome;
using operations::ReadOnlyLevel;

namespace inventory {

namespace {
// Both models answer through this function, so their cells behave alike: the second text has its
// own role, and an unhandled role gets an invalid QVariant, which tells Qt to use its default.
QVariant cellRoles(int role, const QString& first, const QString& second, bool right)
{
    switch (role) {
    case Qt::DisplayRole: return first;
    case mainwin::SecondLineRole: return second;
    // A screen reader gets both lines in one text, since the display role carries just the first.
    case Qt::AccessibleTextRole: return second.isEmpty() ? first : first + u'\n' + second;
    case Qt::TextAlignmentRole: return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    }
    return {};
}

// An empty date gives a blank cell instead of a formatted date.
QString dateText(const QVariant& v)
{
    const QDate d = v.toDate();
    return common::IsEmptyDate(d) ? QString() : common::DateText(d);
}
} // namespace

// The table is flat: a valid parent is a cell, and cells have no children.
int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Titles are picked by column number, so their order and count must follow the column
    // constants.
    static const char* const titles[] = {"Дата", "Склад", "Документ", "Примечание", "Сумма", "Сумма по учету"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    // Fields are looked up by the names that the list query gives its columns; a renamed alias
    // there has to be renamed here.
    auto f = [&](const char* n) { return field(index.row(), QString::fromLatin1(n)); };
    QString first, second;
    switch (index.column()) {
    case ColDate: first = dateText(f("dat")); break;
    case ColSklad:
        first = db::Text(f("names"));
        // The person goes on the second line under the warehouse, and stays empty for an inventory
        // of all persons.
        second = db::Num(f("idmol")) != 0 ? db::Text(f("fio2")) : QString();
        break;
    case ColDoc: first = db::Text(f("dokum")); break;
    case ColNote: first = db::Text(f("note")); break;
    // Note the pairing: summa2 holds the counted total and summa the book total, while the counted
    // column stands first.
    case ColActual: first = common::FormatMoney(db::Num(f("summa2"))); break;
    case ColBook: first = common::FormatMoney(db::Num(f("summa"))); break;
    }
    // The money columns are the last ones, so one lower bound is enough to align them to the
    // right.
    return cellRoles(role, first, second, index.column() >= ColActual);
}

int LinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LinesModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Eight titles in the order of the column constants, as are the widths set in the window's
    // constructor.
    static const char* const titles[] = {"Товар", "Ед. изм.", "Цена оприх.", "Кол-во по факту", "Сумма по факту",
                                         "Кол-во по учету", "Сумма по учету", "Код / Производ."};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QVariant LinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    auto f = [&](const char* n) { return field(index.row(), QString::fromLatin1(n)); };
    QString first, second;
    switch (index.column()) {
    case ColItem:
        first = db::Text(f("namet"));
        // The slash is added even when group and section are both empty.
        second = db::Text(f("nameg")) + u'/' + db::Text(f("namer"));
        break;
    case ColUnit: first = db::Text(f("edizm")); break;
    case ColPrice: first = common::FormatMoney(db::Num(f("cena"))); break;
    // Quantities use FormatEdit, prices and sums FormatMoney.
    case ColCounted: first = common::FormatEdit(db::Num(f("kolvo2"))); break;
    case ColActual: first = common::FormatMoney(db::Num(f("summa2"))); break;
    case ColBookQty: first = common::FormatEdit(db::Num(f("kolvo"))); break;
    case ColBook: first = common::FormatMoney(db::Num(f("summa"))); break;
    case ColCode:
        first = db::Text(f("kodt"));
        second = db::Text(f("kodt5"));
        break;
    }
    // The code column follows the numbers and holds text, so the right-aligned range needs an
    // upper bound as well.
    return cellRoles(role, first, second, index.column() >= ColPrice && index.column() <= ColBook);
}

} // namespace inventory

// --- the inventory window ------------------------------------------------------------

using namespace inventory;

// Builds the widgets and connections but reads no inventory; that happens in load each time the
// dialog is shown, because one dialog serves many inventories.
invent_v::invent_v(db::Session& s, const Pickers& pickers, QWidget* parent)
    : operations::DocumentDialog(s, parent), s_(s), pickers_(pickers)
{
    setObjectName(QStringLiteral("invent_v"));
    setWindowTitle(QStringLiteral("Инвентаризационная ведомость"));
    const operations::Chooser sk = operations::MakeChooser(this, QStringLiteral("sklad"), QStringLiteral("Склад"));
    sklad_ = sk.field;
    skladBtn_ = sk.button;
    mol_ = operations::MakeShowField(this, QStringLiteral("mol"));
    dat_ = operations::MakeDateEdit(this, QStringLiteral("dat"));
    dokum_ = new QLineEdit(this);
    dokum_->setObjectName(QStringLiteral("dokum"));
    // The same limit at which SaveInvent cuts the text, so nothing typed here is lost on saving;
    // the note field does likewise with 250.
    dokum_->setMaxLength(50);
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setMaxLength(250);
    book_ = operations::MakeShowField(this, QStringLiteral("bookTotal"), true);
    actual_ = operations::MakeShowField(this, QStringLiteral("actualTotal"), true);

    auto* form = new QGridLayout;
    // Places a caption and its field side by side. When a button is given, field and button share
    // the cell through a nested layout in which the field takes the spare width.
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
    place(0, 0, QStringLiteral("Склад"), sklad_, skladBtn_);
    place(1, 0, QStringLiteral("МОЛ"), mol_);
    place(2, 0, QStringLiteral("Дата"), dat_);
    place(0, 2, QStringLiteral("Документ"), dokum_);
    place(1, 2, QStringLiteral("Примечание"), note_);
    place(2, 2, QStringLiteral("Итого сумма по базе"), book_);
    place(3, 2, QStringLiteral("Итого сумма по факту"), actual_);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    // counted once when the inventory is first shown; the button stays hidden
    form_ = ui::MakeButton(this, QStringLiteral("sformirovat"), QStringLiteral("Сформировать"), QStringLiteral("Обновить"));
    form_->setVisible(false);
    edit_ = ui::MakeButton(this, QStringLiteral("editLine"), QStringLiteral("Редактировать запись"));
    QPushButton* statement = ui::MakeButton(this, QStringLiteral("printStatement"), QStringLiteral("Ведомость"));
    QPushButton* comparison = ui::MakeButton(this, QStringLiteral("printComparison"), QStringLiteral("Сличительная"));
    QPushButton* ok = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"), QStringLiteral("Выход с сохранением"));
    cancel_ = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"), QStringLiteral("Выход без сохранения"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {form_, edit_, statement, comparison}) buttons->addWidget(b);
    buttons->addStretch(1);

    model_ = new LinesModel(s_, this);
    view_ = new grid::GridView({mainwin::colors::gridBackground(), true, true}, this);
    view_->setObjectName(QStringLiteral("linesGrid"));
    view_->setAccessibleName(QStringLiteral("Инвентаризационная ведомость"));
    view_->setModel(model_);
    // One width per column constant; the loop below reads as many entries as there are columns.
    const int widths[] = {260, 60, 90, 90, 100, 90, 100, 140};
    for (int c = 0; c < LinesModel::ColumnCount; ++c) view_->setColumnWidth(c, widths[c]);
    view_->horizontalHeader()->setStretchLastSection(true);
    // The row list ties model and view together; the queries, the row count and the current line
    // id are taken through it from here on.
    lines_ = std::make_unique<operations::RowList>(model_, view_);
    // A double click does the same as the edit button, with the same checks inside editLine.
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { editLine(); }); });

    operations::LayOutDocument(this, form, buttons, view_, ok, cancel_);
    resize(1100, 640);

    // Turns a member function into a slot that runs inside ui::Guarded. The member pointer is
    // captured by value because the slot outlives this constructor.
    auto guarded = [this](void (invent_v::*m)()) { return [this, m] { ui::Guarded([&] { (this->*m)(); }); }; };
    connect(skladBtn_, &QPushButton::clicked, this, guarded(&invent_v::chooseSklad));
    connect(form_, &QPushButton::clicked, this, guarded(&invent_v::sformirovat));
    connect(edit_, &QPushButton::clicked, this, guarded(&invent_v::editLine));
    connect(statement, &QPushButton::clicked, this, guarded(&invent_v::printStatement));
    connect(comparison, &QPushButton::clicked, this, guarded(&invent_v::printComparison));
    connect(ok, &QPushButton::clicked, this, guarded(&invent_v::ok));
    connect(cancel_, &QPushButton::clicked, this, guarded(&invent_v::cancel));
}

// Defined here, where RowList is a complete type, because destroying the owned row list needs its
// definition.
invent_v::~invent_v() = default;

void invent_v::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Loading then would overwrite what the user has typed, so just the program's own
    // showing loads.
    if (!e->spontaneous()) ui::Guarded([&] { load(); });
}

// The order matters: header, then the first fill, then the grid, and the lock last, because
// lockHeader looks at the rows the grid has loaded.
void invent_v::load()
{
    startShowing();
    // If the inventory was deleted meanwhile, the empty header clears the fields left from the
    // previous showing, and on a writable level the fill below reports that it was not found.
    const Header h = ReadInvent(s_, id_).value_or(Header{});
    idsklad_ = h.idsklad;
    sklad_->setText(h.skladName);
    mol_->setText(h.molName);
    // An invalid stored date is shown as today; it reaches the table when the user saves.
    operations::SetDate(dat_, h.dat.isValid() ? h.dat : QDate::currentDate());
    dokum_->setText(h.dokum);
    note_->setText(h.note);
    // an inventory is counted once, when it has no lines yet
    if (!ReadOnlyLevel() && LineCount(s_, id_) == 0) {
        const Outcome r = Sformirovat(s_, id_);
        // A failed fill does not close the window: the refusal is shown if it has text, and the
        // rest loads with an empty grid.
        if (!r.ok && !r.message.isEmpty()) platform::current().warning(r.message);
    }
    // Must follow the fill, otherwise the new lines would be missing from the grid and the header
    // would stay open.
    ZaprosInvObrt();
    const bool readOnly = ReadOnlyLevel();
    // On a read-only level the cancel button is hidden too, since Ok then just closes the window.
    edit_->setVisible(!readOnly);
    cancel_->setVisible(!readOnly);
    dokum_->setEnabled(!readOnly);
    note_->setEnabled(!readOnly);
    lockHeader();
    dokum_->setFocus();
}

void invent_v::lockHeader()
{
    // the warehouse, person and date it was counted for stay with its lines
    const bool locked = ReadOnlyLevel() || lines_->rowCount() > 0;
    skladBtn_->setEnabled(!locked);
    dat_->setReadOnly(locked);
}

double invent_v::currentLine() const
{
    return lines_->currentId();
}

void invent_v::ZaprosInvObrt(double idline)
{
    // After an edit the line's id is passed along so that the list can return to it; the fill
    // passes none.
    lines_->run(LinesQuery(id_), idline);
    // The totals come from the tables and not from the grid, by the same function SaveInvent uses,
    // so the figures shown are those that Ok will store.
    const Totals t = ComputeTotals(s_, id_);
    book_->setText(common::FormatMoney(t.book.amount()));
    actual_->setText(common::FormatMoney(t.actual.amount()));
}

void invent_v::chooseSklad()
{
    if (ReadOnlyLevel() || !pickers_.chooseWarehouse) return;
    // Asked of the database again, although the button is disabled for a filled grid, because the
    // grid shows the state at its last load.
    if (LineCount(s_, id_) > 0) {
        platform::current().warning(HeaderLockedText());
        return;
    }
    // The choice is kept in the window until Ok writes it; a cancelled picker leaves the former
    // warehouse.
    if (const std::optional<Pickers::Picked> p = pickers_.chooseWarehouse(idsklad_)) {
        idsklad_ = p->id;
        sklad_->setText(p->name);
    }
}

void invent_v::sformirovat()
{
    // On a refusal the grid stays as it was. After a success it is reread first, so that
    // lockHeader sees the new lines.
    if (operations::Refused(this, Sformirovat(s_, id_))) return;
    ZaprosInvObrt();
    lockHeader();
}

void invent_v::editLine()
{
    if (ReadOnlyLevel() || lines_->rowCount() == 0 || !pickers_.enterCount) return;
    // With no current cell the first row is taken; the row count was tested above, so row 0
    // exists.
    const int row = view_->currentIndex().isValid() ? view_->currentIndex().row() : 0;
    const double idline = db::Num(model_->field(row, QStringLiteral("id")));
    // The callback receives the item name, a hint with the book quantity and the present counted
    // quantity as a starting value. With 12 on the books and nothing entered, that is a hint
    // ending in 12 and a start of 0.
    const std::optional<double> v =
        pickers_.enterCount(db::Text(model_->field(row, QStringLiteral("namet"))),
                            QStringLiteral("числится: ") + common::FormatEdit(db::Num(model_->field(row, QStringLiteral("kolvo")))),
                            db::Num(model_->field(row, QStringLiteral("kolvo2"))));
    // An empty result means that no number was given and the line stays unchanged, which differs
    // from entering 0.
    if (!v) return;
    if (operations::Refused(this, SetCounted(s_, idline, *v))) return;
    // The sum is computed by the database, so the line and both totals are read back instead of
    // being patched in the grid.
    ZaprosInvObrt(idline);
}

void invent_v::printStatement()
{
    // Prints from the tables through this window's session, so counted quantities already entered
    // are included before Ok, while a warehouse or date changed just on screen is not.
    const reporting::Result r = PrintStatement(s_, id_);
    if (!r.ok) platform::current().error(r.message);
}

void invent_v::printComparison()
{
    // Lines not yet counted hold 0 and are printed as shortages.
    const reporting::Result r = PrintComparison(s_, id_);
    if (!r.ok) platform::current().error(r.message);
}

void invent_v::ok()
{
    // read-only levels leave without saving
    if (ReadOnlyLevel()) {
        accept();
        return;
    }
    // SaveInvent refuses such a date as well but with no text; here the focus goes to the field
    // and the window stays open.
    if (dat_->date() < common::MinEntryDate()) {
        dat_->setFocus();
        return;
    }
    Save v;
    v.id = id_;
    // This is the id from the last load or choice; the text field shows just the name.
    v.idsklad = idsklad_;
    v.dat = dat_->date();
    v.dokum = dokum_->text();
    v.note = note_->text();
    // On a refusal the window stays open with its entries intact, and closeSaved runs after
    // SaveInvent has committed.
    if (operations::Refused(this, SaveInvent(s_, v))) return;
    closeSaved();
}

// --- the page ------------------------------------------------------------------------

namespace inventory {

// The dialog is borrowed and not owned: it is used again for each inventory opened from the page
// and must live at least as long as the page.
InventTab::InventTab(db::Session& s, const Pickers& pickers, invent_v& window, QWidget* parent)
    : QWidget(parent), s_(s), pickers_(pickers), window_(window)
{
    setObjectName(QStringLiteral("inventTab"));
    model_ = new ListModel(s_, this);
    view_ = new grid::GridView({mainwin::colors::gridBackground(), true, true}, this);
    view_->setObjectName(QStringLiteral("inventGrid"));
    view_->setAccessibleName(QStringLiteral("Инвентаризации"));
    view_->setModel(model_);
    // Six widths, one per column constant.
    const int widths[] = {90, 260, 140, 260, 120, 120};
    for (int c = 0; c < ListModel::ColumnCount; ++c) view_->setColumnWidth(c, widths[c]);
    view_->horizontalHeader()->setStretchLastSection(true);
    list_ = std::make_unique<operations::RowList>(model_, view_);

    // The hint is also set as the accessible description, so a screen reader can tell the two
    // create buttons apart by more than their captions.
    auto button = [this](const char* name, const char* caption, const char* hint) {
        QPushButton* b = ui::MakeButton(this, QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromUtf8(hint));
        b->setAccessibleDescription(QString::fromUtf8(hint));
        return b;
    };
    QPushButton* bySklad = button("createBySklad", "Создать по Складу", "Создать новую инвентаризацию по Складу");
    QPushButton* bySkladMol =
        button("createBySkladMol", "Создать по Складу/МОЛ", "Создать новую инвентаризацию по Складу/МОЛ");
    QPushButton* edit = button("editInvent", "Редактировать", "Редактировать созданную инвентаризацию");
    QPushButton* remove = button("deleteInvent", "Удалить", "Удалить созданную инвентаризацию");
    QPushButton* apply = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"));
    // The edit button is left out on purpose of this list: a read-only level may still open an
    // inventory to look at it.
    writers_ = {bySklad, bySkladMol, remove};

    dateOn_ = new QCheckBox(QStringLiteral("Фильтр по дате операции"), this);
    dateOn_->setObjectName(QStringLiteral("dateOn"));
    dateFrom_ = operations::MakeDateEdit(this, QStringLiteral("dateFrom"));
    dateTo_ = operations::MakeDateEdit(this, QStringLiteral("dateTo"));
    dateFrom_->setAccessibleName(QStringLiteral("Фильтр по дате операции: с"));
    dateTo_->setAccessibleName(QStringLiteral("Фильтр по дате операции: по"));
    // The range starts at the last 31 days up to today, but has no effect until its box is ticked.
    dateFrom_->setDate(QDate::currentDate().addDays(-31));
    dateTo_->setDate(QDate::currentDate());
    skladOn_ = new QCheckBox(QStringLiteral("Фильтр по складу"), this);
    skladOn_->setObjectName(QStringLiteral("skladOn"));
    const operations::Chooser sk = operations::MakeChooser(this, QStringLiteral("skladFilter"), QStringLiteral("Фильтр по складу: склад"));
    sklad_ = sk.field;

    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {bySklad, bySkladMol, edit, remove}) actions->addWidget(b);
    actions->addStretch(1);
    auto* filters = new QHBoxLayout;
    filters->addWidget(dateOn_);
    filters->addWidget(dateFrom_);
    filters->addWidget(dateTo_);
    filters->addSpacing(12);
    filters->addWidget(skladOn_);
    filters->addWidget(sklad_, 1);
    filters->addWidget(sk.button);
    filters->addWidget(apply);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(actions);
    lay->addLayout(filters);
    lay->addWidget(view_, 1);

    connect(bySklad, &QPushButton::clicked, this, [this] { ui::Guarded([&] { createBySklad(); }); });
    connect(bySkladMol, &QPushButton::clicked, this, [this] { ui::Guarded([&] { createBySkladMol(); }); });
    connect(edit, &QPushButton::clicked, this, [this] { ui::Guarded([&] { editInvent(); }); });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { ui::Guarded([&] { editInvent(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { ui::Guarded([&] { deleteInvent(); }); });
    // Ticking a box or changing a date does not query by itself; this button does, passing the
    // current row's id along.
    connect(apply, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ZaprosInvent(currentId()); }); });
    connect(sk.button, &QPushButton::clicked, this, [this] { ui::Guarded([&] { chooseSklad(); }); });
}

// Defined where RowList is complete, for the same reason as the window's destructor.
InventTab::~InventTab() = default;

void InventTab::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Restoring the main window from the task bar keeps the user's filters; returning to the page
    // resets them.
    if (!e->spontaneous()) ui::Guarded([&] { resetOnShow(); });
}

// Drops the warehouse and unticks both filters, so the page opens with the full list. The two
// dates keep their last values.
void InventTab::resetOnShow()
{
    idsklad_ = 0;
    sklad_->clear();
    dateOn_->setChecked(false);
    skladOn_->setChecked(false);
    ZaprosInvent();
}

// The values are copied whether or not their filter is on; the query builder looks at the flags
// and ignores the rest.
ListFilter InventTab::filter() const
{
    ListFilter f;
    f.byDate = dateOn_->isChecked();
    f.from = dateFrom_->date();
    f.to = dateTo_->date();
    f.bySklad = skladOn_->isChecked();
    f.idsklad = idsklad_;
    return f;
}

double InventTab::currentId() const
{
    return list_->currentId();
}

void InventTab::ZaprosInvent(double id)
{
    // The namespace prefix is needed: inside the class the bare name would find this method and
    // not the free function that builds the query.
    list_->run(inventory::ZaprosInvent(filter()), id);
}

void InventTab::chooseSklad()
{
    if (!pickers_.chooseWarehouse) return;
    if (const std::optional<Pickers::Picked> p = pickers_.chooseWarehouse(idsklad_)) {
        idsklad_ = p->id;
        sklad_->setText(p->name);
        // Choosing a warehouse turns its filter on and queries at once, without the apply button;
        // a cancelled picker changes nothing.
        skladOn_->setChecked(true);
        ZaprosInvent(currentId());
    }
}

// This sets the look of the buttons; the create and delete methods test the read-only level again
// themselves.
void InventTab::setReadOnly(bool readOnly)
{
    for (QPushButton* b : writers_) b->setEnabled(!readOnly);
}

void InventTab::createBySklad()
{
    if (ReadOnlyLevel()) return;
    if (!platform::current().question(QStringLiteral("Создать инвентаризацию по Складу, по всем МОЛ"))) return;
    // A person id of 0 stands for all persons, and the book stock is then counted without a person
    // condition.
    create(0);
}

void InventTab::createBySkladMol()
{
    if (ReadOnlyLevel() || !pickers_.choosePerson) return;
    if (!platform::current().question(QStringLiteral("Создать инвентаризацию по Склад + МОЛ"))) return;
    // The person is asked for before the date and the warehouse. The row is inserted after the
    // last question, so giving up at any step leaves nothing behind.
    const std::optional<Pickers::Picked> person = pickers_.choosePerson(0);
    if (!person) return;
    create(person->id);
}

void InventTab::create(double idmol)
{
    if (!pickers_.enterDate || !pickers_.chooseWarehouse) return;
    const std::optional<QDate> dat = pickers_.enterDate(QDate::currentDate());
    if (!dat) return;
    const std::optional<Pickers::Picked> sklad = pickers_.chooseWarehouse(0);
    if (!sklad) return;
    double id = 0;
    // made in the inventory window's unit: "Отмена" there leaves nothing
    const Outcome r = CreateInvent(s_, sklad->id, idmol, *dat, &id);
    // A refusal, such as a warehouse deleted since the picker read it, ends here without opening
    // the window.
    if (!r.ok) {
        platform::current().warning(r.message);
        return;
    }
    open(id);
}

// exec returns when the dialog closes. The list is then reread whatever the result: Ok may have
// changed the row, and after a cancelled creation it is no longer there.
void InventTab::open(double id)
{
    window_.setInvent(id);
    window_.exec();
    ZaprosInvent(id);
}

void InventTab::editInvent()
{
    // Without rows there is no current id to open. The read-only level is not tested because the
    // window handles it: it neither fills lines nor saves then.
    if (list_->rowCount() == 0) return;
    open(currentId());
}

void InventTab::deleteInvent()
{
    if (ReadOnlyLevel() || list_->rowCount() == 0) return;
    if (!platform::current().question(QStringLiteral("Удалить запись об инвентаризации"))) return;
    // The deletion commits at once and cannot be cancelled afterwards, hence the question before
    // it.
    const Outcome r = DeleteInvent(s_, currentId());
    if (!r.ok) platform::current().warning(r.message);
    // Reread after a refusal as well, and with no id to return to, since the row is normally gone.
    ZaprosInvent();
}

} // namespace inventory
