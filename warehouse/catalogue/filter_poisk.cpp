/*
 * Edits the goods filter that the program shares through goodsFilter(). Showing the dialog copies
 * the shared state into the fields, and closing it writes the texts and dates back. Picks from the
 * directories take another path: they change the shared state at once, as do their resets. The
 * opener sets the kind and the visible parts in the shared state before each show, and also
 * supplies the barcode and counterparty callbacks if those functions are wanted.
 */
#include "filter_poisk.h"

#include "VyborT_G.h"
#include "core/ui/controls.h"
#include "gruppa.h"
#include "warehouse/ledger/goods_filter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <tuple>

using warehouse::goodsFilter;

namespace {
QLineEdit* textField(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(260);
    return e;
}

// The field is read-only because its text stands for a row id kept in the shared state, which
// typing could not change. The window colour as background shows that it takes no input.
QLineEdit* pickField(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
    return e;
}
} // namespace

// The catalogue and directory windows are borrowed, not owned, and must outlive this dialog. Each
// pick sets them up anew.
filter_poisk::filter_poisk(VyborT_G& catalogue, gruppa& directory, QWidget* parent)
    : QDialog(parent), catalogue_(catalogue), directory_(directory)
{
    setObjectName(QStringLiteral("filter_poisk"));
    setWindowTitle(QStringLiteral("Фильтр"));
    setModal(true);

    // texts matched anywhere in the upper-case columns
    name_ = textField(this, "name");
    name_->setToolTip(QStringLiteral("Фильтр по Наименованию товара"));
    name_->setPlaceholderText(QStringLiteral("вхождение строки в тексте"));
    name_->setAccessibleDescription(QStringLiteral("Фильтр по Наименованию товара, вхождение строки в тексте"));
    group_ = textField(this, "group");
    section_ = textField(this, "section");
    code_ = textField(this, "code");
    producer_ = textField(this, "producer");
    counterparty_ = textField(this, "counterparty");
    ownership_ = textField(this, "ownership");
    barcode_ = ui::MakeButton(this, QStringLiteral("barcodeSearch"), QStringLiteral("Штрих"),
                              QStringLiteral("Поиск товара по штрих-коду"));
    connect(barcode_, &QPushButton::clicked, this, &filter_poisk::searchBarcode);

    auto* texts = new QGroupBox(QStringLiteral("Вхождение строки"), this);
    auto* tl = new QGridLayout(texts);
    // The counter moves on with the last widget placed in a grid row, so label, field and button
    // share one row.
    int row = 0;
    tl->addWidget(ui::BuddyLabel(this, QStringLiteral("Наименование"), name_), row, 0);
    tl->addWidget(name_, row++, 1);
    tl->addWidget(ui::BuddyLabel(this, QStringLiteral("Группа"), group_), row, 0);
    tl->addWidget(group_, row++, 1);
    tl->addWidget(ui::BuddyLabel(this, QStringLiteral("Раздел "), section_), row, 0);
    tl->addWidget(section_, row++, 1);
    // This label is kept in a member because prepare hides it together with its field and the
    // barcode button.
    codeLabel_ = ui::BuddyLabel(this, QStringLiteral("Код товара"), code_);
    tl->addWidget(codeLabel_, row, 0);
    tl->addWidget(code_, row, 1);
    tl->addWidget(barcode_, row++, 2);
    tl->addWidget(ui::BuddyLabel(this, QStringLiteral("Производитель"), producer_), row, 0);
    tl->addWidget(producer_, row++, 1);
    counterpartyLabel_ = ui::BuddyLabel(this, QStringLiteral("Контрагент"), counterparty_);
    tl->addWidget(counterpartyLabel_, row, 0);
    tl->addWidget(counterparty_, row++, 1);
    ownershipLabel_ = ui::BuddyLabel(this, QStringLiteral("Собств."), ownership_);
    tl->addWidget(ownershipLabel_, row, 0);
    tl->addWidget(ownership_, row++, 1);
    tl->setColumnStretch(1, 1);

    // explicit picks from the directories, stored at once in the shared state
    auto* picks = new QGroupBox(QStringLiteral("Выбор из справочника"), this);
    auto* pl = new QGridLayout(picks);
    row = 0;
    // Builds one line of the pick block: label, read-only field, pick button and reset button. The
    // key completes the object names, so "Post" gives "pickPost" and "resetPost". The field is
    // passed by reference to a pointer because the member is assigned here.
    auto pickRow = [&](QLineEdit*& field, const char* fieldName, const QString& caption, const char* key,
                       void (filter_poisk::*pick)(), void (filter_poisk::*reset)()) {
        field = pickField(this, fieldName);
        QLabel* label = ui::BuddyLabel(this, caption, field);
        QPushButton* b = ui::MakeButton(this, QStringLiteral("pick") + QString::fromLatin1(key), QStringLiteral("..."),
                                        QStringLiteral("Выбрать: ") + caption);
        b->setAccessibleName(QStringLiteral("Выбрать: ") + caption);
        b->setMaximumWidth(40);
        QPushButton* r = ui::MakeButton(this, QStringLiteral("reset") + QString::fromLatin1(key), QStringLiteral("X"),
                                        QStringLiteral("Сброс фильтра"));
        r->setAccessibleName(QStringLiteral("Сброс фильтра: ") + caption);
        r->setMaximumWidth(40);
        // The member pointers are captured by value, since the click comes long after this
        // lambda's arguments are gone. The pick runs under Guarded because it opens other windows,
        // while a reset touches just memory and one field.
        connect(b, &QPushButton::clicked, this, [this, pick] { ui::Guarded([&] { (this->*pick)(); }); });
        connect(r, &QPushButton::clicked, this, [this, reset] { (this->*reset)(); });
        pl->addWidget(label, row, 0);
        pl->addWidget(field, row, 1);
        pl->addWidget(b, row, 2);
        pl->addWidget(r, row++, 3);
        return std::tuple{label, b, r};
    };
    // The parts of this line are kept, unlike those of the other picks, because the counterparty
    // line can be hidden.
    auto post = pickRow(postPick_, "postPick", QStringLiteral("Поставщик (контрагент)"), "Post", &filter_poisk::pickPost,
                        &filter_poisk::resetPost);
    postLabel_ = std::get<0>(post);
    postButton_ = std::get<1>(post);
    postReset_ = std::get<2>(post);
    pickRow(itemPick_, "itemPick", QStringLiteral("Товар"), "Item", &filter_poisk::pickItem, &filter_poisk::resetItem);
    pickRow(groupPick_, "groupPick", QStringLiteral("Группа товаров"), "Group", &filter_poisk::pickGroup,
            &filter_poisk::resetGroup);
    pickRow(sectionPick_, "sectionPick", QStringLiteral("Раздел товаров"), "Section", &filter_poisk::pickSection,
            &filter_poisk::resetSection);
    pl->setColumnStretch(1, 1);

    // the date block, applied by the list that opened the dialog
    dates_ = new QGroupBox(QStringLiteral("Период"), this);
    dates_->setObjectName(QStringLiteral("dates"));
    dateKind_ = new QComboBox(this);
    dateKind_->setObjectName(QStringLiteral("dateKind"));
    // The order of these entries must match warehouse::DateRangeKind: prepare and store convert
    // between the enum and the list index by a plain cast.
    dateKind_->addItems({QStringLiteral("Дата поступления в диапазоне"), QStringLiteral("Дата списания в диапазоне"),
                         QStringLiteral("Дата перемещения в диапазоне")});
    dateKind_->setAccessibleName(QStringLiteral("Вид даты"));
    dateOn_ = new QCheckBox(QStringLiteral("Фильтр по дате"), this);
    dateOn_->setObjectName(QStringLiteral("dateOn"));
    dateFrom_ = new QDateEdit(this);
    dateTo_ = new QDateEdit(this);
    dateFrom_->setObjectName(QStringLiteral("dateFrom"));
    dateTo_->setObjectName(QStringLiteral("dateTo"));
    for (QDateEdit* d : {dateFrom_, dateTo_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    auto* dl = new QHBoxLayout(dates_);
    dl->addWidget(dateOn_);
    dl->addWidget(dateKind_);
    dl->addWidget(ui::BuddyLabel(this, QStringLiteral("с"), dateFrom_));
    dl->addWidget(dateFrom_);
    dl->addWidget(ui::BuddyLabel(this, QStringLiteral("по"), dateTo_));
    dl->addWidget(dateTo_);
    dl->addStretch(1);
    dateFrom_->setAccessibleName(QStringLiteral("Дата с"));
    dateTo_->setAccessibleName(QStringLiteral("Дата по"));

    QPushButton* clear = ui::MakeButton(this, QStringLiteral("clearAll"), QStringLiteral("Очистить все"));
    clear_ = clear;
    QPushButton* ok = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    ok->setDefault(true);
    connect(clear, &QPushButton::clicked, this, &filter_poisk::clearAll);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(texts);
    lay->addWidget(picks);
    lay->addWidget(dates_);
    lay->addStretch(1);
    lay->addLayout(buttons);
}

void filter_poisk::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Loading the fields then would overwrite what the user has typed but not yet
    // stored.
    if (e->spontaneous()) return;
    prepare();
}

// Loads the fields from the shared state and adapts the layout to what the opener wants to see.
void filter_poisk::prepare()
{
    const warehouse::GoodsFilter& f = goodsFilter();
    // The kind is copied because the item and group picks need it for as long as the dialog is
    // open. done sets both copies back to 0.
    kind_ = f.kind;
    name_->setText(f.name);
    group_->setText(f.group);
    section_->setText(f.section);
    code_->setText(f.code);
    producer_->setText(f.producer);
    counterparty_->setText(f.counterparty);
    ownership_->setText(f.ownership);
    // An id of 0 means that nothing is picked, so a name left beside it is not shown.
    itemPick_->setText(f.idtovar != 0 ? f.tovarName : QString());
    groupPick_->setText(f.idgruppa != 0 ? f.gruppaName : QString());
    sectionPick_->setText(f.idrazdel != 0 ? f.razdelName : QString());
    postPick_->setText(f.idpost != 0 ? f.postName : QString());
    dateOn_->setChecked(f.dateOn);
    dateKind_->setCurrentIndex(int(f.dateKind));
    // A date edit cannot stay empty, so a date not set yet is shown as today. store writes that
    // date back on closing, and the check box tells whether the period applies.
    dateFrom_->setDate(f.dateFrom.isValid() ? f.dateFrom : QDate::currentDate());
    dateTo_->setDate(f.dateTo.isValid() ? f.dateTo : QDate::currentDate());

    // Hiding concerns the display alone. store reads hidden fields too, so a value loaded into one
    // goes back to the shared state with the rest.
    const warehouse::GoodsFilter::Visible& v = f.visible;
    for (QWidget* w : std::initializer_list<QWidget*>{counterpartyLabel_, counterparty_, postLabel_, postPick_,
                                                      postButton_, postReset_})
        w->setVisible(v.counterparty);
    ownershipLabel_->setVisible(v.ownership);
    ownership_->setVisible(v.ownership);
    dates_->setVisible(v.dates);
    codeLabel_->setVisible(v.code);
    code_->setVisible(v.code);
    barcode_->setVisible(v.code);
    clear_->setVisible(v.reset);
    // Without its callback the button stays visible but disabled. The handlers test the callbacks
    // again before calling them.
    barcode_->setEnabled(bool(barcodeSearch));
    postButton_->setEnabled(bool(pickCounterparty));
    // The size is computed after the visibility is settled, so the window fits the lines that
    // remain.
    adjustSize();
    name_->setFocus();
}

// Writes back what is typed or set directly in the fields. The picked ids and names are left out
// because the pick and reset methods have already stored them.
void filter_poisk::store()
{
    warehouse::GoodsFilter& f = goodsFilter();
    f.name = name_->text().trimmed();
    f.group = group_->text().trimmed();
    f.section = section_->text().trimmed();
    f.code = code_->text().trimmed();
    f.producer = producer_->text().trimmed();
    f.counterparty = counterparty_->text().trimmed();
    f.ownership = ownership_->text().trimmed();
    f.dateOn = dateOn_->isChecked();
    f.dateKind = warehouse::DateRangeKind(dateKind_->currentIndex());
    f.dateFrom = dateFrom_->date();
    f.dateTo = dateTo_->date();
}

// QDialog brings both accept and reject here, so closing with Esc or the window button stores the
// fields just as Ok does. The description is taken after store, to reflect the new texts, and
// before the kind returns to 0. The base call comes last because it ends exec, and the opener may
// read the results right after.
void filter_poisk::done(int r)
{
    store();
    description_ = goodsFilter().Description();
    goodsFilter().kind = 0;
    kind_ = 0;
    QDialog::done(r);
}

// Opens the catalogue as a selection window for the kind being filtered, with the current pick
// passed as the position. Leaving it without a selection keeps the earlier pick.
void filter_poisk::pickItem()
{
    catalogue_.setMode(VyborT_G::Selection);
    catalogue_.setCancelVisible(true);
    catalogue_.setKind(kind_);
    catalogue_.setPositionId(goodsFilter().idtovar);
    catalogue_.exec();
    if (!catalogue_.selected()) return;
    goodsFilter().idtovar = catalogue_.id();
    goodsFilter().tovarName = catalogue_.name();
    itemPick_->setText(catalogue_.name());
}

void filter_poisk::pickGroup()
{
    directory_.setTable(QStringLiteral("gruppat"));
    directory_.setMode(gruppa::Selection);
    directory_.setKind(kind_);
    directory_.setPositionId(goodsFilter().idgruppa);
    // Positioning goes by id, so the name position is emptied in case an earlier use of the same
    // window set one.
    directory_.setPositionName({});
    directory_.exec();
    if (!directory_.selected()) return;
    goodsFilter().idgruppa = directory_.id();
    goodsFilter().gruppaName = directory_.name();
    groupPick_->setText(directory_.name());
}

// Works like pickGroup but passes no kind, because DirectoryQuery applies the kind to groups
// alone.
void filter_poisk::pickSection()
{
    directory_.setTable(QStringLiteral("razdel"));
    directory_.setMode(gruppa::Selection);
    directory_.setPositionId(goodsFilter().idrazdel);
    directory_.setPositionName({});
    directory_.exec();
    if (!directory_.selected()) return;
    goodsFilter().idrazdel = directory_.id();
    goodsFilter().razdelName = directory_.name();
    sectionPick_->setText(directory_.name());
}

void filter_poisk::pickPost()
{
    if (!pickCounterparty) return;
    // The callback gets the current id and may change both arguments. Working on local copies
    // keeps the shared state as it was when the user declines.
    double id = goodsFilter().idpost;
    QString name;
    if (!pickCounterparty(id, name)) return;
    goodsFilter().idpost = id;
    goodsFilter().postName = name.trimmed();
    postPick_->setText(name.trimmed());
}

// Id, stored name and field are cleared together, so that the name shown and the id used for
// filtering agree. The change takes effect in the shared state at once, without waiting for the
// dialog to close.
void filter_poisk::resetItem()
{
    goodsFilter().idtovar = 0;
    goodsFilter().tovarName.clear();
    itemPick_->clear();
}

void filter_poisk::resetGroup()
{
    goodsFilter().idgruppa = 0;
    goodsFilter().gruppaName.clear();
    groupPick_->clear();
}

void filter_poisk::resetSection()
{
    goodsFilter().idrazdel = 0;
    goodsFilter().razdelName.clear();
    sectionPick_->clear();
}

void filter_poisk::resetPost()
{
    goodsFilter().idpost = 0;
    goodsFilter().postName.clear();
    postPick_->clear();
}

// The two halves take effect at different times: the picks are dropped from the shared state
// immediately, the emptied texts reach it when the dialog closes. The period and its check box are
// left as they are.
void filter_poisk::clearAll()
{
    for (QLineEdit* e : {name_, group_, section_, code_, producer_, counterparty_, ownership_}) e->clear();
    resetItem();
    resetGroup();
    resetSection();
    resetPost();
}

void filter_poisk::searchBarcode()
{
    if (!barcodeSearch) return;
    const QString code = barcodeSearch();
    // An empty result leaves the code already typed in place. A found code is just put into the
    // field and reaches the filter through store.
    if (!code.isEmpty()) code_->setText(code);
}
