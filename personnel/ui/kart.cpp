/*
 * Shows and edits one employee's card: personal fields, six lists of related records and the link
 * to the payroll program's card. Each showing may first insert a new employee, then load() fills
 * the fields and lists, and applyLevel() narrows what the user's level may do. Record windows
 * opened from the lists work in the same session, so their changes belong to the card's unit until
 * ok() commits or cancel() leaves. Payroll cards are handled apart from that commit, which is why
 * both endings have a payroll step after the database one. Hooks in cardWindows() replace or
 * supply some of the windows.
 */
#include "kart.h"

#include "windowparts.h"

#include "datefield.h"
#include "deti.h"
#include "medkn.h"
#include "pasport.h"
#include "strana.h"
#include "vyborPod.h"
#include "kladr_vvod.h"
#include "matcen.h"
#include "patent.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "core/ui/listwindow.h"
#include "personnel/card/documents.h"
#include "personnel/employees/employees.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace personnel {

using card::List;

// --- the lists' model ------------------------------------------------------------------

CardListModel::CardListModel(List list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), titles_(card::ListTitles(list))
{
}

// The reset makes views drop their current index, so reloadList() has to choose a row again
// afterwards.
void CardListModel::setRows(QList<card::ListRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int CardListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table has no children, so a valid parent gets 0 here and in columnCount().
    return parent.isValid() ? 0 : int(rows_.size());
}

int CardListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(titles_.size());
}

// A cell can carry two lines, and the second travels under its own role for the grid to draw. For
// accessibility the two are joined with a space: "A" and "B" become "A B", while an empty second
// line leaves just "A". A row with fewer cells than there are titles yields empty text, because
// value() tolerates an index past the end.
QVariant CardListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const card::ListRow& r = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return r.cells.value(index.column());
    case grid::SecondLineRole: return r.second.value(index.column());
    // An empty variant tells the view to use its own text colour.
    case Qt::ForegroundRole: return r.color.isValid() ? QVariant(r.color) : QVariant();
    case Qt::AccessibleTextRole: {
        const QString second = r.second.value(index.column());
        return second.isEmpty() ? r.cells.value(index.column()) : r.cells.value(index.column()) + QLatin1Char(' ') + second;
    }
    default: return {};
    }
}

QVariant CardListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return titles_.value(section);
}

// Returns 0 for a row outside the list, including the -1 of an empty selection. Callers rely on
// that: reloadList() takes 0 as "no particular record", and addTariffChange() finds no contract
// with it and keeps the first.
double CardListModel::idAt(int row) const
{
    return row >= 0 && row < rows_.size() ? rows_.at(row).id : 0;
}

// Returns -1 when the id is not among the rows; reloadList() turns that into the first row.
int CardListModel::rowOf(double id) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_.at(i).id == id) return i;
    return -1;
}

// --- hooks -------------------------------------------------------------------------------

CardWindows& cardWindows()
{
    // One set of hooks for the whole program, created on first use. They are read at the moment of
    // each action, so a window registered later is picked up, though the enabled state of buttons
    // follows only at the next applyLevel().
    static CardWindows w;
    return w;
}

// Without a registered window the answer is the same as for a window left without a choice. The
// card does not go through here: its enterAddress() falls back to its own address window.
std::optional<QString> ChooseAddress(const QString& current)
{
    if (!cardWindows().address) return std::nullopt;
    return cardWindows().address(current);
}

namespace {

bool writableLevel()
{
    return !ReadOnlyLevel();
}

// Levels 2 and 3 see the contracts and do not change them.
bool contractsLevel()
{
    const int l = login::state().level;
    return l != 2 && l != 3 && writableLevel();
}

// The position in this array is the index into models_ and views_, which makeList() fills by
// appending. The tabs must therefore be made in this same order, and a new list also needs the
// bound in indexOf() and the names in makeList() extended.
const List kLists[] = {List::Children, List::Contracts, List::Patents, List::Books, List::Policies, List::Values};

int indexOf(List l)
{
    for (int i = 0; i < 6; ++i)
        if (kLists[i] == l) return i;
    // An unknown list maps to 0, which is the children's list.
    return 0;
}

} // namespace

// --- the card ------------------------------------------------------------------------------

kart::kart(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("kart"));
    setWindowTitle(QStringLiteral("Карточка Сотрудника"));
    setModal(true);
    resize(1100, 780);
    // These windows are made once and reused for each record. The code that opens one has to give
    // it the id or starting value first, or it would show the previous one.
    pasport_ = new pasport(s_, this);
    strana_ = new strana(s_, this);
    deti_ = new deti(s_, this);
    medkn_ = new medkn(s_, this);
    address_ = new kladr_vvod(s_, this);
    patent_ = new ::patent(s_, this);
    values_ = new vybcen(s_, this);
    issue_ = new ::cenob(s_, this);

    // The object name is the key by which field() finds the edit later, so it must be unique among
    // the card's direct children. Each edit made here also joins editFields_ and is disabled for a
    // read-only level. The width limits text set by code as well, so a longer stored value would
    // be cut on loading.
    auto edit = [&](const char* key, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(key));
        e->setMaxLength(width);
        editFields_ << e;
        return e;
    };
    QLineEdit* fam = edit("fam", 20);
    QLineEdit* im = edit("im", 20);
    QLineEdit* ot = edit("ot", 20);
    birthday_ = MakeDateField(this, QStringLiteral("birthday"));
    pol_ = new QComboBox(this);
    pol_->setObjectName(QStringLiteral("pol"));
    pol_->setEditable(true);
    pol_->addItems({QStringLiteral("М"), QStringLiteral("Ж")});
    // Starts with no choice, so that an unknown sex is not shown as the first letter in the list.
    pol_->setCurrentIndex(-1);
    pol_->lineEdit()->setMaxLength(1); // the column holds one letter
    QLineEdit* phone = edit("phone", 50);
    QLineEdit* phone2 = edit("phone2", 50);
    QLineEdit* email = edit("email", 60);
    QLineEdit* obraz = edit("obraz", 100);
    QLineEdit* inn = edit("inn", 20);
    QLineEdit* npfr = edit("npfr", 20);
    QLineEdit* stranaField = edit("strana", 110);
    datreg_ = MakeDateField(this, QStringLiteral("datreg"));
    // an address from the classifier runs past 40 characters: the column's width holds
    QLineEdit* adres = edit("adres", 250);
    QLineEdit* adres2 = edit("adres2", 250);
    status_ = new QComboBox(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->addItems({QStringLiteral("Сотрудник работает"), QStringLiteral("Сотрудник уволен")});
    datuvoln_ = MakeDateField(this, QStringLiteral("datuvoln"));
    QLineEdit* pricina = edit("pricina", 250);
    QLineEdit* nprikaz2 = edit("nprikaz2", 30);
    dprikaz2_ = MakeDateField(this, QStringLiteral("dprikaz2"));
    QLineEdit* nprikaz = edit("nprikaz", 30);
    dprikaz_ = MakeDateField(this, QStringLiteral("dprikaz"));
    note_ = new QPlainTextEdit(this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setTabChangesFocus(true);
    note_->setMaximumHeight(70);
    kontur_ = new QCheckBox(QStringLiteral("КОНТУР"), this);
    kontur_->setObjectName(QStringLiteral("kontur"));
    vysluga_ = new QCheckBox(QStringLiteral("Выслуга лет используется"), this);
    vysluga_->setObjectName(QStringLiteral("vysluga"));
    ig_ = new QCheckBox(QStringLiteral("Иностранный гражданин"), this);
    ig_->setObjectName(QStringLiteral("ig"));
    datstaj_ = MakeDateField(this, QStringLiteral("datstaj"));
    // The start of service is worked out from the contracts in reloadList() and again in ok(), so
    // it cannot be typed and is not among editFields_.
    datstaj_->setReadOnly(true);
    stajText_ = new QLabel(this);
    stajText_->setObjectName(QStringLiteral("stajText"));
    passport_ = new QLineEdit(this);
    passport_->setObjectName(QStringLiteral("passport"));
    passport_->setReadOnly(true);
    nlsField_ = new QLineEdit(this);
    nlsField_->setObjectName(QStringLiteral("nls"));
    nlsField_->setReadOnly(true);
    nlsField_->setMaximumWidth(90);
    // The controls not made by the edit() helper join the same list, so that applyLevel() can
    // treat all the inputs alike.
    for (QWidget* w : std::initializer_list<QWidget*>{birthday_, pol_, datreg_, status_, datuvoln_, dprikaz2_, dprikaz_,
                                                      note_, kontur_, vysluga_, ig_})
        editFields_ << w;

    passportBtn_ = ui::MakeButton(this, QStringLiteral("passportBtn"), QStringLiteral("..."),
                                  QStringLiteral("Паспортные данные"));
    passportBtn_->setAccessibleName(QStringLiteral("Паспорт"));
    countryBtn_ = ui::MakeButton(this, QStringLiteral("stranaBtn"), QStringLiteral("..."), QStringLiteral("Выбор страны"));
    countryBtn_->setAccessibleName(QStringLiteral("Гражданство: выбрать"));
    adresBtn_ = ui::MakeButton(this, QStringLiteral("adresBtn"), QStringLiteral("..."), QStringLiteral("Ввод адреса"));
    adresBtn_->setAccessibleName(QStringLiteral("Адрес регистрации: ввод"));
    adres2Btn_ = ui::MakeButton(this, QStringLiteral("adres2Btn"), QStringLiteral("..."), QStringLiteral("Ввод адреса"));
    adres2Btn_->setAccessibleName(QStringLiteral("Адрес фактический: ввод"));
    checkNls_ = ui::MakeButton(this, QStringLiteral("checkNls"), QStringLiteral("Проверить"),
                               QStringLiteral("Проверить ФИО, д. рождения\rв базе сотрудников ORVEK"));
    resetNls_ = ui::MakeButton(this, QStringLiteral("resetNls"), QStringLiteral("Сбросить ID kart nls"));
    files_ = ui::MakeButton(this, QStringLiteral("files"), QStringLiteral("Файлы: [0]"));
    vacations_ = ui::MakeButton(this, QStringLiteral("vacations"), QStringLiteral("Отпуска"));
    QPushButton* sheet = ui::MakeButton(this, QStringLiteral("sheet"), QStringLiteral("Лист"), QStringLiteral("Обходной лист"));
    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancelB = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    // In a dialog, Enter pressed in a field triggers an auto-default button. Turning that off here
    // keeps Enter from closing the card or opening one of these windows by accident.
    ok_->setAutoDefault(false);
    cancelB->setAutoDefault(false);
    for (QPushButton* b : {passportBtn_, countryBtn_, adresBtn_, adres2Btn_, checkNls_, resetNls_, files_, vacations_, sheet})
        b->setAutoDefault(false);

    // Wraps a member function in a slot that runs it under ui::Guarded. The member pointer is
    // copied into the slot, because the slot outlives this constructor.
    auto guarded = [this](auto f) { return [this, f] { ui::Guarded([&] { (this->*f)(); }); }; };
    connect(fam, &QLineEdit::editingFinished, this, [this, fam] { leaveName(fam); });
    connect(im, &QLineEdit::editingFinished, this, [this, im] { leaveName(im); });
    connect(ot, &QLineEdit::editingFinished, this, [this] { leavePatronymic(); });
    connect(inn, &QLineEdit::editingFinished, this, &kart::leaveInn);
    connect(npfr, &QLineEdit::editingFinished, this, &kart::leaveSnils);
    connect(adresBtn_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { chooseAddress(false); }); });
    connect(adres2Btn_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { chooseAddress(true); }); });
    connect(countryBtn_, &QPushButton::clicked, this, guarded(&kart::chooseCountry));
    connect(passportBtn_, &QPushButton::clicked, this, guarded(&kart::editPassport));
    connect(files_, &QPushButton::clicked, this, guarded(&kart::openFiles));
    connect(vacations_, &QPushButton::clicked, this, guarded(&kart::openVacations));
    connect(sheet, &QPushButton::clicked, this, guarded(&kart::printSheet));
    connect(checkNls_, &QPushButton::clicked, this, guarded(&kart::checkPayrollLink));
    connect(resetNls_, &QPushButton::clicked, this, guarded(&kart::resetPayrollLink));
    connect(ok_, &QPushButton::clicked, this, guarded(&kart::ok));
    connect(cancelB, &QPushButton::clicked, this, &kart::cancel);

    // the personal part
    auto* g = new QGridLayout;
    // A caption takes one grid column and its control the next, so pairs start at columns 0, 2 and
    // 4. A span of 5 from column 0 stretches the control over columns 1 to 5, the rest of the row.
    auto put = [&](int row, int col, const QString& caption, QWidget* w, int span = 1) {
        g->addWidget(ui::BuddyLabel(this, caption, w), row, col);
        g->addWidget(w, row, col + 1, 1, span);
    };
    put(0, 0, QStringLiteral("Фамилия"), fam);
    put(0, 2, QStringLiteral("Имя"), im);
    put(0, 4, QStringLiteral("Отчество"), ot);
    put(1, 0, QStringLiteral("Дата рождения"), birthday_);
    put(1, 2, QStringLiteral("Пол"), pol_);
    put(1, 4, QStringLiteral("Образование"), obraz);
    put(2, 0, QStringLiteral("Телефон"), phone);
    put(2, 2, QStringLiteral("Телефон2"), phone2);
    put(2, 4, QStringLiteral("E-Mail"), email);
    put(3, 0, QStringLiteral("ИНН"), inn);
    put(3, 2, QStringLiteral("СНИЛС"), npfr);
    put(3, 4, QStringLiteral("Срок регистрации"), datreg_);
    auto withButton = [&](int row, const QString& caption, QWidget* w, QPushButton* b) {
        g->addWidget(ui::BuddyLabel(this, caption, w), row, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(w, 1);
        h->addWidget(b);
        g->addLayout(h, row, 1, 1, 5);
    };
    withButton(4, QStringLiteral("Гражданство"), stranaField, countryBtn_);
    withButton(5, QStringLiteral("Паспорт"), passport_, passportBtn_);
    withButton(6, QStringLiteral("Адрес регистрации"), adres, adresBtn_);
    withButton(7, QStringLiteral("Адрес фактический"), adres2, adres2Btn_);
    put(8, 0, QStringLiteral("Статус"), status_);
    put(8, 2, QStringLiteral("Дата увольнения"), datuvoln_);
    auto* order2 = new QHBoxLayout;
    order2->addWidget(ui::BuddyLabel(this, QStringLiteral("Приказ"), nprikaz2));
    order2->addWidget(nprikaz2);
    order2->addWidget(ui::BuddyLabel(this, QStringLiteral("от"), dprikaz2_));
    order2->addWidget(dprikaz2_);
    g->addLayout(order2, 8, 4, 1, 2);
    put(9, 0, QStringLiteral("Причина увольнения"), pricina, 5);
    auto* order = new QHBoxLayout;
    order->addWidget(ui::BuddyLabel(this, QStringLiteral("Приказ о приеме"), nprikaz));
    order->addWidget(nprikaz);
    dprikaz_->setAccessibleName(QStringLiteral("Приказ о приеме от"));
    QLabel* from = new QLabel(QStringLiteral("от"), this);
    order->addWidget(from);
    order->addWidget(dprikaz_);
    order->addWidget(ui::BuddyLabel(this, QStringLiteral("Стаж в организации с "), datstaj_));
    order->addWidget(datstaj_);
    order->addWidget(stajText_, 1);
    g->addLayout(order, 10, 0, 1, 6);
    auto* flags = new QHBoxLayout;
    for (QCheckBox* c : {kontur_, vysluga_, ig_}) flags->addWidget(c);
    flags->addStretch(1);
    flags->addWidget(ui::BuddyLabel(this, QStringLiteral("ID kart.nls="), nlsField_));
    flags->addWidget(nlsField_);
    flags->addWidget(checkNls_);
    flags->addWidget(resetNls_);
    g->addLayout(flags, 11, 0, 1, 6);
    put(12, 0, QStringLiteral("Характеристика сотрудника, примечания"), note_, 5);

    // the six lists
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("lists"));
    // The calls must follow the order of kLists, because each one appends its model and view, and
    // listModel() and listView() look them up by that position.
    tabs_->addTab(makeList(List::Children, QStringLiteral("deti"), QStringLiteral("Добавить запись")), QStringLiteral("Дети"));
    tabs_->addTab(makeList(List::Contracts, QStringLiteral("dog"), QStringLiteral("Добавить новый договор")),
                  QStringLiteral("Договоры"));
    tabs_->addTab(makeList(List::Patents, QStringLiteral("patent"), QStringLiteral("Добавить запись")),
                  QStringLiteral("Патенты"));
    tabs_->addTab(makeList(List::Books, QStringLiteral("book"), QStringLiteral("Добавить запись")),
                  QStringLiteral("Медицинские книжки"));
    tabs_->addTab(makeList(List::Policies, QStringLiteral("policy"), QStringLiteral("Добавить запись")),
                  QStringLiteral("Медицинские полисы"));
    tabs_->addTab(makeList(List::Values, QStringLiteral("cenob"), QStringLiteral("Добавить запись")),
                  QStringLiteral("Материальные ценности"));

    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {files_, vacations_, sheet}) bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(ok_);
    bottom->addWidget(cancelB);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addWidget(tabs_, 1);
    lay->addLayout(bottom);
}

// Builds one tab: the grid, its model and the buttons, with the list kind captured in the slots so
// that all six tabs share addRecord(), editRecord() and deleteRecord(). The contracts tab differs
// in having two-line rows and an extra button for a change of tariff. The key prefixes the object
// names, which applyLevel() depends on when it looks for "dogEdit".
QWidget* kart::makeList(List l, const QString& key, const QString& addCaption)
{
    auto* page = new QWidget(this);
    auto* model = new CardListModel(l, this);
    const bool twoLines = l == List::Contracts;
    grid::GridView* view =
        ui::MakeListGrid(page, grid::Look{QColor(), twoLines, true}, key + QStringLiteral("Grid"), QString(), model);
    // every title readable on one line, the names wider
    const QStringList titles = card::ListTitles(l);
    // Each width is the title's text width plus 24 pixels, but at least 100, or 220 for column 2
    // of the contracts. A title 50 pixels wide gives 74 and so 100; one of 150 gives 174. The last
    // column is left to the grid.
    for (int c = 0; c + 1 < titles.size(); ++c)
        view->setColumnWidth(c, std::max(l == List::Contracts && c == 2 ? 220 : 100,
                                         view->horizontalHeader()->fontMetrics().horizontalAdvance(titles[c]) + 24));
    QPushButton* add = ui::MakeButton(page, key + QStringLiteral("Add"), addCaption);
    QPushButton* edit = ui::MakeButton(page, key + QStringLiteral("Edit"), QStringLiteral("Редактировать запись"));
    QPushButton* del = ui::MakeButton(page, key + QStringLiteral("Delete"), QStringLiteral("Удалить запись"));
    connect(add, &QPushButton::clicked, this, [this, l] { ui::Guarded([&] { addRecord(l); }); });
    connect(edit, &QPushButton::clicked, this, [this, l] { ui::Guarded([&] { editRecord(l); }); });
    connect(del, &QPushButton::clicked, this, [this, l] { ui::Guarded([&] { deleteRecord(l); }); });
    connect(view, &QAbstractItemView::doubleClicked, this, [this, l] {
        if (l == List::Contracts && !contractsLevel()) return;
        ui::Guarded([&] { editRecord(l); });
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    if (l == List::Contracts) {
        QPushButton* tariff = ui::MakeButton(page, QStringLiteral("dogTariff"), QStringLiteral("Добавить изменение тарифа/оклада"));
        connect(tariff, &QPushButton::clicked, this, [this] { ui::Guarded([&] { addTariffChange(); }); });
        buttons->addWidget(tariff);
        // Contract buttons go into both lists: writeButtons_ decides whether they are visible,
        // contractButtons_ whether they are enabled.
        contractButtons_ << add << tariff << edit << del;
        writeButtons_ << tariff;
    }
    buttons->addWidget(edit);
    buttons->addWidget(del);
    buttons->addStretch(1);
    writeButtons_ << add << edit << del;
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(view, 1);
    lay->addLayout(buttons);
    models_ << model;
    views_ << view;
    const QStringList names = {QStringLiteral("Дети"), QStringLiteral("Договоры"), QStringLiteral("Патенты"),
                               QStringLiteral("Медицинские книжки"), QStringLiteral("Медицинские полисы"),
                               QStringLiteral("Материальные ценности")};
    view->setAccessibleName(names.value(indexOf(l)));
    return page;
}

CardListModel* kart::listModel(List l) const
{
    return models_.value(indexOf(l));
}

grid::GridView* kart::listView(List l) const
{
    return views_.value(indexOf(l));
}

// Looks among direct children only, so edits inside the tabs or the child windows are not found
// even under the same name. A name that does not exist gives null, and callers use the result
// without testing it, so a renamed key must be changed at each of its uses.
QLineEdit* kart::field(const char* objectName) const
{
    return findChild<QLineEdit*>(QString::fromLatin1(objectName), Qt::FindDirectChildrenOnly);
}

// --- opening ---------------------------------------------------------------------------------

void kart::showEvent(QShowEvent* e)
{
    // Only a showing asked for by the program starts a new unit. A window restored by the system
    // keeps its typed values and the marks of its present unit.
    if (!e->spontaneous()) {
        saved_ = false;
        newNls_ = 0;
        // Stays true for an existing employee and turns false when the insert fails. In that case
        // id_ still holds its earlier value, so testing the id alone would load somebody else's
        // card.
        bool made = true;
        if (new_ && !ReadOnlyLevel()) {
            // the new employee's row lives in the card's unit: "Отмена" takes it back
            const QString failure = db::RunAction([&] { id_ = AddEmployee(s_); });
            if (!failure.isEmpty()) platform::current().error(failure);
            made = failure.isEmpty();
            // the payroll program gets its card now, inside the same unit
            if (made) {
                // newNls_ is set only when the payroll card was made without a warning. It marks a
                // card created by this showing, and cancel() uses it to know what has to be
                // removed.
                const QString warning = card::PayrollCreateCard(s_, id_, false);
                if (!warning.isEmpty()) platform::current().warning(warning);
                else ui::Guarded([&] { newNls_ = db::Num(s_.scalar(QStringLiteral("select nls from kart where id = ?"), {id_})); });
            }
        }
        // The request for a new employee holds for one showing; the next one opens an existing
        // card unless it is asked for again.
        new_ = false;
        // Clears the record of the last showing. If the read fails, ok() then finds that shown_
        // does not match id_ and closes without writing, even when the same employee had been
        // shown before.
        shown_ = card::KartData{};
        if (made && id_ > 0) ui::Guarded([&] { load(); });
        // Runs after a failed load as well, so the buttons always match the level.
        applyLevel();
        field("fam")->setFocus(Qt::OtherFocusReason);
        tabs_->setCurrentIndex(0);
    }
    QDialog::showEvent(e);
}

// Fills the fields, then the parts that depend on them. The lists come after the check boxes
// because reloading the contracts looks at vysluga_ and may offer to tick it. The same reload also
// replaces the service date set here from the record with the one worked out from the contracts.
void kart::load()
{
    const std::optional<card::KartData> k = card::ReadKart(s_, id_);
    if (!k) throw db::Error(QStringLiteral("Сотрудник не найден (id %1)").arg(qint64(id_)));
    // The whole record is kept, because gather() starts from it and so carries along values that
    // have no field on the card.
    shown_ = *k;
    field("fam")->setText(k->fam);
    field("im")->setText(k->im);
    field("ot")->setText(k->ot);
    SetFieldDate(birthday_, k->birthday);
    pol_->setCurrentText(k->pol);
    // In an editable box setCurrentText() changes only the text, so the index left by the last
    // employee has to be cleared separately.
    if (k->pol.isEmpty()) pol_->setCurrentIndex(-1);
    field("phone")->setText(k->phone);
    field("phone2")->setText(k->phone2);
    field("email")->setText(k->email);
    field("obraz")->setText(k->obraz);
    field("inn")->setText(k->inn);
    field("npfr")->setText(k->npfr);
    // An empty citizenship is shown as code 643 and then completed below. As gather() reads the
    // field, saving the card stores that value.
    field("strana")->setText(k->strana.isEmpty() ? QStringLiteral("643") : k->strana);
    SetFieldDate(datreg_, k->datreg);
    field("adres")->setText(k->adres);
    field("adres2")->setText(k->adres2);
    status_->setCurrentIndex(k->tuvoln ? 1 : 0);
    SetFieldDate(datuvoln_, k->datuvoln);
    field("pricina")->setText(k->pricina);
    field("nprikaz2")->setText(k->nprikaz2);
    SetFieldDate(dprikaz2_, k->dprikaz2);
    field("nprikaz")->setText(k->nprikaz);
    SetFieldDate(dprikaz_, k->dprikaz);
    note_->setPlainText(k->note);
    kontur_->setChecked(k->kontur);
    vysluga_->setChecked(k->vysluga);
    ig_->setChecked(k->ig);
    SetFieldDate(datstaj_, k->datstaj);
    nls_ = k->nls;
    showNls();
    // The identity as it was read. After a save, ok() hands it over together with the new values,
    // so that the payroll side can be brought in line with changed names.
    loaded_ = {k->nls, k->fam, k->im, k->ot, k->birthday};
    // a code that is not a number stays as typed, and the message says why
    ui::Guarded([&] { completeCountry(); });
    showPassport();
    for (List l : kLists) reloadList(l);
    files_->setText(QStringLiteral("Файлы: [%1]").arg(card::FileCount(s_, id_)));
}

void kart::completeCountry()
{
    QLineEdit* f = field("strana");
    f->setText(card::CompleteStrana(s_, f->text()));
}

void kart::showPassport()
{
    const std::optional<card::Passport> p = card::ReadPassport(s_, id_);
    // Without a passport record the field is cleared, so the last employee's details do not
    // remain.
    passport_->setText(p ? card::PassportSummary(p->koddoc, p->ser1, p->pass, p->datvyd, p->vydan) : QString());
}

void kart::showNls()
{
    // The cast to an integer keeps all the digits: a double such as 1234567 would otherwise be
    // printed as 1.23457e+06.
    nlsField_->setText(QString::number(qint64(nls_)));
}

// The order of the steps matters. All writing buttons are first enabled and shown or hidden by the
// general level, then the contract buttons are narrowed by contractsLevel(), and last the edit
// button is tied to its window. Levels 2 and 3 therefore see contract buttons that are visible but
// disabled, provided the level is not read-only altogether.
void kart::applyLevel()
{
    const bool writable = writableLevel();
    for (QWidget* w : editFields_) w->setEnabled(writable);
    for (QPushButton* b : writeButtons_) {
        b->setVisible(writable);
        b->setEnabled(true);
    }
    for (QPushButton* b : {passportBtn_, countryBtn_, adresBtn_, adres2Btn_, checkNls_, resetNls_}) b->setVisible(writable);
    for (QPushButton* b : contractButtons_) b->setEnabled(contractsLevel());
    // the windows of other parts come when they are put in place
    const CardWindows& w = cardWindows();
    files_->setEnabled(bool(w.files));
    vacations_->setEnabled(bool(w.vacations));
    auto enable = [&](const char* name, bool on) {
        // The new condition is combined with the present state, so this step can disable a button
        // but never enable one that the level has turned off.
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name))) b->setEnabled(b->isEnabled() && on);
    };
    enable("dogEdit", bool(w.contract));
}

// --- field behaviour ---------------------------------------------------------------------------

void kart::leaveName(QLineEdit* e)
{
    const QString n = card::NormalizeName(e->text());
    // The text is set only when it differs, because setText() moves the cursor and clears the undo
    // history.
    if (n != e->text()) e->setText(n);
}

// Tidies the patronymic and uses it to guess the sex. An empty sex field is filled without asking;
// a different one is changed only if the user agrees; without a guess nothing more happens. The
// typed letter is put in upper case first, so that a lower-case "м" does not count as a conflict
// with "М".
void kart::leavePatronymic()
{
    QLineEdit* ot = field("ot");
    leaveName(ot);
    pol_->setCurrentText(pol_->currentText().toUpper());
    const QString guess = card::GuessSex(ot->text());
    if (guess.isEmpty()) return;
    const QString now = pol_->currentText().trimmed();
    if (now.isEmpty()) {
        pol_->setCurrentText(guess);
        return;
    }
    if (now == guess) return;
    const QString who = field("fam")->text() + QLatin1Char(' ') + field("im")->text() + QLatin1Char(' ') + ot->text();
    if (platform::current().question(QStringLiteral("Пол ") + now + QLatin1Char('\r') + who + QLatin1Char('\r') +
                                     QStringLiteral("Исправить на ") + guess))
        pol_->setCurrentText(guess);
}

// Only warns: the number stays as typed and the user is not held in the field. An empty one is
// accepted without a message.
void kart::leaveInn()
{
    const QString t = field("inn")->text().trimmed();
    if (!t.isEmpty() && !card::ValidInn(t)) platform::current().warning(QStringLiteral("Неверный ИНН"));
}

void kart::leaveSnils()
{
    const QString t = field("npfr")->text().trimmed();
    if (t.isEmpty()) return;
    // An empty message stands for a number with nothing to report.
    const QString m = card::SnilsMessage(card::CheckSnils(t));
    if (!m.isEmpty()) platform::current().warning(m);
}

void kart::chooseAddress(bool actual)
{
    if (!writableLevel()) return;
    QLineEdit* reg = field("adres");
    QLineEdit* target = actual ? field("adres2") : reg;
    // The offer to copy is made only when the registration address is filled and the actual one is
    // empty, so an address already entered is never overwritten this way. A refusal goes on to the
    // ordinary input.
    if (actual && !reg->text().trimmed().isEmpty() && target->text().trimmed().isEmpty()) {
        if (platform::current().question(QStringLiteral("Адрес фактический совпадает с адресом регистрации ?"))) {
            target->setText(reg->text());
            return;
        }
    }
    if (const std::optional<QString> a = enterAddress(target->text())) target->setText(a->trimmed());
}

// Returns no value when the user leaves without choosing, which is different from an empty
// address: chooseAddress() then keeps the old text. A registered window takes precedence over the
// card's own.
std::optional<QString> kart::enterAddress(const QString& current)
{
    if (cardWindows().address) return cardWindows().address(current);
    address_->setText(current);
    address_->exec();
    if (!address_->chosen()) return std::nullopt;
    return address_->text();
}

// The result tells whether the record was saved. addRecord() uses it to decide if a new row stays;
// editRecord() ignores it and reloads in any case.
bool kart::openPatent(double id)
{
    if (cardWindows().patent) return cardWindows().patent(id);
    patent_->setId(id);
    patent_->exec();
    return patent_->saved();
}

// No value means that nothing was picked, so addRecord() stops before it has added a row.
std::optional<double> kart::pickValue()
{
    if (cardWindows().pickValue) return cardWindows().pickValue();
    values_->exec();
    if (!values_->accepted()) return std::nullopt;
    return values_->chosenId();
}

bool kart::openIssue(double id, const QString& name)
{
    if (cardWindows().issue) return cardWindows().issue(id, name);
    issue_->setId(id);
    issue_->setWindowTitle(name);
    issue_->exec();
    return issue_->saved();
}

void kart::chooseCountry()
{
    if (!writableLevel()) return;
    QLineEdit* f = field("strana");
    // The code is taken from the first three characters of the field, whatever follows it. Text
    // that is not a number gives 0.
    strana_->setKod(f->text().left(3).trimmed().toInt());
    strana_->exec();
    if (!strana_->confirmed()) return;
    // Leading zeros are restored to make three characters: 36 becomes "036". The completion below
    // and a later reading by left(3) then work on a code of fixed length.
    f->setText(QString::number(strana_->kod()).rightJustified(3, QLatin1Char('0')));
    completeCountry();
}

void kart::editPassport()
{
    if (!writableLevel()) return;
    pasport_->setId(id_);
    pasport_->exec();
    // The summary is read from the database again, because the passport window works on the record
    // and not on this field.
    showPassport();
}

void kart::openFiles()
{
    if (!cardWindows().files) return;
    cardWindows().files(id_);
    files_->setText(QStringLiteral("Файлы: [%1]").arg(card::FileCount(s_, id_)));
}

void kart::openVacations()
{
    // The service start passed on is the one shown on the card, already worked out from the
    // contracts.
    if (cardWindows().vacations) cardWindows().vacations(id_, FieldDate(datstaj_));
}

void kart::printSheet()
{
    // The name and birthday come from the fields, so the sheet shows what is typed now, even
    // before it is saved.
    const card::SheetResult r = card::WriteClearanceSheet(s_, id_, field("fam")->text(), field("im")->text(),
                                                          field("ot")->text(), FieldDate(birthday_));
    if (!r.ok) platform::current().error(r.message);
}

// Checks the link in three steps. A card found by the present number is only compared and
// reported. If there is none, the user may search by name and birthday and link to the match. If
// that fails too, a new payroll card may be created. Each step beyond the first needs the user's
// consent, and every outcome of a step ends the method.
void kart::checkPayrollLink()
{
    if (!writableLevel()) return;
    card::PayrollLink& link = card::payrollLink();
    if (!link.cardsOpen()) {
        platform::current().warning(card::CardsNotOpenText());
        return;
    }
    // Both sides pass through the same conversion before they are compared, here and below, so a
    // difference in letter case alone does not count as a mismatch.
    const QString fam = db::UpperTwin(field("fam")->text()), im = db::UpperTwin(field("im")->text()),
                  ot = db::UpperTwin(field("ot")->text());
    const QDate b = FieldDate(birthday_);
    auto four = [](const card::PayrollCard& c) {
        return c.fam.trimmed() + QLatin1Char(' ') + c.im.trimmed() + QLatin1Char(' ') + c.ot.trimmed() + QLatin1Char(' ') +
               (c.birthday.isValid() ? common::DateText(c.birthday) : QString());
    };
    if (const std::optional<card::PayrollCard> c = link.findCard(nls_)) {
        const bool same = db::UpperTwin(c->fam) == fam && db::UpperTwin(c->im) == im && db::UpperTwin(c->ot) == ot &&
                          c->birthday == b;
        if (same)
            platform::current().information(QStringLiteral("Карточка ORVEK принадлежит данному сотруднику\rФИО и д. "
                                                           "рождения совпадают\r") + four(*c));
        else
            platform::current().error(QStringLiteral("ОШИБКА ФИО + д.рождения\rКарточка ORVEK \r") + four(*c));
        return;
    }
    if (!platform::current().question(QStringLiteral("В базе сотрудников ORVEK не найдена запись с NLS=") +
                                      QString::number(qint64(nls_)) +
                                      QStringLiteral("\rПопробовать найти совпадение по ФИО + д.рождения ?")))
        return;
    if (const std::optional<card::PayrollCard> c = link.findPerson(fam, im, ot, b)) {
        if (platform::current().question(QStringLiteral("Карточка найдена ID KART.NLS=") + QString::number(qint64(c->nls)) +
                                         QStringLiteral("\rПривязать к данному сотруднику ?"))) {
            // The new link is held in the window only; it reaches the employee's row when ok()
            // writes what gather() collects.
            nls_ = c->nls;
            showNls();
        }
        return;
    }
    if (platform::current().question(QStringLiteral("В базе ORVEK не найден сотрудник с данными ФИО + д.рождения\r"
                                                     "Создать новую карточку в ORVEK ?"))) {
        link.createCard(s_, fam, im, ot, b, id_, false);
        // createCard() does not return the number, so it is read back from the employee's row.
        nls_ = card::KartNls(s_, id_);
        showNls();
    }
}

void kart::resetPayrollLink()
{
    if (!writableLevel()) return;
    if (!platform::current().question(QStringLiteral("Сбросить значение ID kart nls ?"))) return;
    // Changes only the window's value. The zero is stored by ok(), and leaving with "Отмена" keeps
    // the old link.
    nls_ = 0;
    showNls();
}

// --- lists ---------------------------------------------------------------------------------

void kart::reloadList(List l, double positionOn)
{
    CardListModel* m = listModel(l);
    m->setRows(card::ZaprosList(s_, l, id_));
    grid::GridView* v = listView(l);
    const int row = positionOn != 0 ? m->rowOf(positionOn) : 0;
    if (m->rowCount() > 0) v->setCurrentIndex(m->index(row < 0 ? 0 : row, 0));
    if (l != List::Contracts) return;
    // the service figures follow the contracts
    const QList<card::Contract> contracts = card::Contracts(s_, id_);
    // The date goes in first because the text on the next line is computed from the field.
    SetFieldDate(datstaj_, card::ServiceStart(contracts));
    stajText_->setText(card::ServiceText(FieldDate(datstaj_), stajOn_));
    // The question comes up only while the contracts call for the flag and the box is clear, so
    // once it is ticked later reloads stay silent.
    if (card::ContractsUseVysluga(contracts) && !vysluga_->isChecked() &&
        platform::current().question(
            QStringLiteral("На оновании списка Договоров выставить флаг  ВЫСЛУГА ЛЕТ ИСПОЛЬЗУЕТСЯ")))
        vysluga_->setChecked(true);
}

// Adds a row first and then opens its window on it, since the windows work on an existing id.
// Values and contracts need a choice beforehand, and leaving that choice returns before any row
// exists. If the window was not confirmed the step is rolled back; otherwise the list is reloaded
// on the new row.
void kart::addRecord(List l)
{
    if (!writableLevel() || id_ <= 0) return;
    if (l == List::Contracts && !contractsLevel()) return;
    const CardWindows& w = cardWindows();
    // the new row and its window are one step: a window left without saving takes the bare row back
    db::Unit step(s_);
    double id = 0;
    bool kept = true;
    switch (l) {
    case List::Children:
        id = card::AddChild(s_, id_);
        deti_->setId(id);
        deti_->exec();
        kept = deti_->confirmed();
        break;
    case List::Books:
    case List::Policies:
        // Books and policies share one kind of record and one window; 1 marks a policy and 0 a
        // book, and the same distinction is passed to the window.
        id = card::AddMed(s_, id_, l == List::Policies ? 1 : 0);
        medkn_->setRecord(id, l == List::Policies ? medkn::Policy : medkn::Book);
        medkn_->exec();
        kept = medkn_->confirmed();
        break;
    case List::Patents:
        id = card::AddPatent(s_, id_);
        kept = openPatent(id);
        break;
    case List::Values: {
        const std::optional<double> cen = pickValue();
        if (!cen) return;
        id = card::AddValue(s_, id_, *cen);
        const QString name = matcen::ReadCenName(s_, *cen);
        kept = openIssue(id, name);
        break;
    }
    case List::Contracts: {
        // the division picker with no preselection and no restriction
        const PlaceChoice pod = PickDivision(s_, 0);
        // Both tests are needed: the picker may be confirmed without a real division, and then
        // there is nothing to attach the contract to.
        if (!pod.accepted || pod.id <= 0) return;
        id = card::AddContract(s_, id_, pod.id);
        // without its window the new contract stays as the division placed it
        if (w.contract) kept = w.contract(id);
        break;
    }
    }
    if (!kept) {
        s_.Rollback();
        // The selection returns to the row that was current before, whose id the model still holds
        // because it has not been reloaded yet.
        reloadList(l, listModel(l)->idAt(ui::CurrentRow(listView(l))));
        return;
    }
    reloadList(l, id);
}

void kart::editRecord(List l)
{
    // the read-only levels see the lists; the record windows are for editing
    if (!writableLevel()) return;
    CardListModel* m = listModel(l);
    const int row = ui::CurrentRow(listView(l));
    // An empty list or a missing selection leaves no record to open.
    if (m->rowCount() == 0 || row < 0) return;
    const double id = m->idAt(row);
    const CardWindows& w = cardWindows();
    switch (l) {
    case List::Children:
        deti_->setId(id);
        deti_->exec();
        break;
    case List::Books:
    case List::Policies:
        medkn_->setRecord(id, l == List::Policies ? medkn::Policy : medkn::Book);
        medkn_->exec();
        break;
    case List::Patents: openPatent(id); break;
    // The window's title is taken from the first column of the selected row, so that column has to
    // hold the name of the item.
    case List::Values: openIssue(id, m->data(m->index(row, 0), Qt::DisplayRole).toString()); break;
    case List::Contracts:
        if (!contractsLevel() || !w.contract) return;
        w.contract(id);
        break;
    }
    // Reloads whether or not the window saved, and returns to the same record.
    reloadList(l, id);
}

void kart::deleteRecord(List l)
{
    if (!writableLevel()) return;
    if (l == List::Contracts && !contractsLevel()) return;
    CardListModel* m = listModel(l);
    const int row = ui::CurrentRow(listView(l));
    if (m->rowCount() == 0 || row < 0) return;
    const double id = m->idAt(row);
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    double nls = 0;
    // The payroll number has to be read before the deletion, because afterwards the contract that
    // holds it is gone. For the other lists it stays 0 and is not used.
    if (l == List::Contracts) nls = card::ContractNls(s_, id);
    card::DeleteListRow(s_, l, id_, id);
    reloadList(l);
    if (l == List::Contracts) {
        // The payroll side follows once the row is deleted and the list refreshed; a problem there
        // is reported as a warning and does not undo the deletion.
        const QString warning = card::PayrollDeleteContract(s_, nls);
        if (!warning.isEmpty()) platform::current().warning(warning);
    }
}

// Creates a new contract record on the basis of an existing one and opens it. If its window
// reports that nothing was saved, the step is rolled back and the former row is selected again;
// with no window registered the new record stays.
void kart::addTariffChange()
{
    if (!contractsLevel() || id_ <= 0) return;
    const QList<card::Contract> contracts = card::Contracts(s_, id_);
    if (contracts.isEmpty()) return;
    CardListModel* m = listModel(List::Contracts);
    const double current = m->idAt(ui::CurrentRow(listView(List::Contracts)));
    // The selected contract serves as the basis, and the first in the list when none is selected.
    // For example, with no current row idAt() gives 0, no contract has that id, and the first
    // remains.
    card::Contract base = contracts.first();
    for (const card::Contract& c : contracts)
        if (c.id == current) base = c;
    db::Unit step(s_);
    const double id = card::AddTariffChange(s_, id_, base);
    if (cardWindows().contract && !cardWindows().contract(id)) {
        s_.Rollback();
        reloadList(List::Contracts, current);
        return;
    }
    reloadList(List::Contracts, id);
}

// --- closing ---------------------------------------------------------------------------------

card::KartData kart::gather() const
{
    // Starting from the loaded record keeps the values the card does not show; an empty one would
    // overwrite them when the card is written.
    card::KartData k = shown_;
    k.id = id_;
    k.fam = field("fam")->text().trimmed();
    k.im = field("im")->text().trimmed();
    k.ot = field("ot")->text().trimmed();
    k.birthday = FieldDate(birthday_);
    k.pol = pol_->currentText().trimmed();
    k.phone = field("phone")->text();
    k.phone2 = field("phone2")->text();
    k.email = field("email")->text();
    k.obraz = field("obraz")->text();
    k.inn = field("inn")->text();
    k.npfr = field("npfr")->text();
    k.strana = field("strana")->text();
    k.datreg = FieldDate(datreg_);
    k.adres = field("adres")->text();
    k.adres2 = field("adres2")->text();
    // Index 1 is "Сотрудник уволен", the same mapping load() uses, so the two entries must keep
    // their order.
    k.tuvoln = status_->currentIndex() == 1;
    k.datuvoln = FieldDate(datuvoln_);
    k.pricina = field("pricina")->text();
    k.nprikaz2 = field("nprikaz2")->text();
    k.dprikaz2 = FieldDate(dprikaz2_);
    k.nprikaz = field("nprikaz")->text();
    k.dprikaz = FieldDate(dprikaz_);
    k.note = note_->toPlainText();
    k.kontur = kontur_->isChecked();
    k.vysluga = vysluga_->isChecked();
    k.ig = ig_->isChecked();
    k.datstaj = FieldDate(datstaj_);
    k.nls = nls_;
    return k;
}

void kart::focusField(card::Field f)
{
    QWidget* w = nullptr;
    switch (f) {
    case card::Field::Datuvoln: w = datuvoln_; break;
    case card::Field::Birthday: w = birthday_; break;
    case card::Field::Datstaj: w = datstaj_; break;
    case card::Field::Datreg: w = datreg_; break;
    case card::Field::Dprikaz: w = dprikaz_; break;
    case card::Field::Dprikaz2: w = dprikaz2_; break;
    case card::Field::Inn: w = field("inn"); break;
    case card::Field::Npfr: w = field("npfr"); break;
    // These two have no control of their own, so the focus stays where it is.
    case card::Field::Text:
    case card::Field::None: break;
    }
    if (w) w->setFocus(Qt::OtherFocusReason);
}

// Saves in a fixed order: the service date is brought up to date, the fields are gathered and
// checked, then written and committed, and only after that the payroll program is told of changed
// names. A refused check keeps the card open with the focus on the field at fault.
void kart::ok()
{
    // a read-only level only looks: nothing is saved whatever was typed; nor
    // is a card whose row could not be read
    if (!writableLevel() || id_ <= 0 || shown_.id != id_) {
        if (s_.inTransaction()) s_.Rollback();
        QDialog::accept();
        return;
    }
    const QList<card::Contract> contracts = card::Contracts(s_, id_);
    // Must come before gather(), which takes the date from this field. The contracts are read from
    // the database again, so the saved date does not depend on an earlier reload.
    SetFieldDate(datstaj_, card::ServiceStart(contracts));
    const card::KartData k = gather();
    // A refusal counts as true here. It may come without a message, in which case moving the focus
    // is the only sign.
    if (const card::Refusal r = card::CheckKart(k, !contracts.isEmpty())) {
        if (!r.message.isEmpty()) platform::current().warning(r.message);
        focusField(r.field);
        return;
    }
    card::WriteKart(s_, k, card::Latest(contracts));
    s_.PCommit();
    saved_ = true;
    // The employee is now permanent, so the payroll card made for him must no longer be removed by
    // cancel().
    newNls_ = 0;
    // Runs after the commit, so a failure on the payroll side cannot undo the save. It compares
    // the identity remembered by load() with the one just written.
    const card::NamesFollowUp f =
        card::PayrollFollowNames(s_, nls_, loaded_, {nls_, k.fam, k.im, k.ot, k.birthday});
    switch (f.kind) {
    case card::NamesFollowUp::Nothing: break;
    case card::NamesFollowUp::Changed: platform::current().information(f.text); break;
    // saved already: the card closes, so that its "Отмена" never claims to throw the save away
    case card::NamesFollowUp::NotOpen:
    case card::NamesFollowUp::Failed:
    case card::NamesFollowUp::Mismatch: platform::current().warning(f.text); break;
    }
    QDialog::accept();
}

void kart::cancel()
{
    // Leaving can be refused here; then nothing else happens and the payroll card of a new
    // employee is kept as well.
    if (!personnel::LeaveUnsaved(s_)) return;
    saved_ = false;
    // the employee went back with the unit; his payroll card was written
    // outside it and goes now, while nobody has filled it in
    if (newNls_ > 0) {
        const QString warning = card::PayrollDropNewCard(s_, newNls_);
        // Cleared before the warning is shown, so that the removal is not tried a second time for
        // the same card.
        newNls_ = 0;
        if (!warning.isEmpty()) platform::current().warning(warning);
    }
    // The base version is named explicitly, because reject() is overridden below to call cancel()
    // and a plain call would never end.
    QDialog::reject();
}

void kart::reject()
{
    // Esc and the window's close button leave as "Отмена" does: the card's work never stays pending
    cancel();
}

kart& employeeCard(db::Session& s)
{
    return ui::OneWindow<kart>(s);
}

} // namespace personnel
