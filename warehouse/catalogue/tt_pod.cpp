/*
 * Edits one catalogue item in a window that is kept and shown again for other items. The caller
 * sets the id, kind and restricted flag; showing the window reads the item, fills the fields and
 * keeps a baseline of what was read. Ok gathers the fields into an ItemInput and saves it against
 * that baseline, then reports a recorded price change and any duplicates. The group is held twice,
 * as an id that is saved and a name that is only displayed, and the two must change together.
 * Barcode drawing, scanning and code generation are callbacks that may be unset.
 */
#include "tt_pod.h"

#include "cenar_histoty.h"
#include "core/common/money.h"
#include "core/common/numberedit.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "dubl_tovar.h"
#include "gruppa.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// A maxLength of 0 sets no limit and leaves Qt's default; the two display fields use it, since
// their text is not typed.
QLineEdit* field(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

// A read-only field looks read-only: shaded like the window.
void shade(QLineEdit* e, bool readOnly)
{
    e->setReadOnly(readOnly);
    QPalette p = e->palette();
    // The window colour is taken from the field's own palette, while an editable field goes back
    // to plain white.
    p.setColor(QPalette::Base, readOnly ? e->palette().color(QPalette::Window) : QColor(Qt::white));
    e->setPalette(p);
}
} // namespace

tt_pod::tt_pod(db::Session& s, gruppa& groups, cenar_histoty& history, dubl_tovar& duplicates, QWidget* parent)
    : ui::UnitDialog(s, parent), s_(s), groups_(groups), history_(history), duplicates_(duplicates)
{
    setObjectName(QStringLiteral("tt_pod"));
    setWindowTitle(QStringLiteral("Ввод данных"));
    setModal(true);

    name_ = field(this, "name", catalogue::kNameWidth);
    name_->setMinimumWidth(460);
    kod_ = field(this, "kod", catalogue::kKodWidth);
    kod5_ = field(this, "kod5", catalogue::kKod5Width);
    edizm_ = field(this, "edizm", catalogue::kEdizmWidth);
    atolkod_ = field(this, "atolkod", catalogue::kAtolkodWidth);
    stnds_ = new common::NumberEdit(this);
    stnds_->setObjectName(QStringLiteral("stnds"));
    cenar_ = new common::NumberEdit(this);
    cenar_->setObjectName(QStringLiteral("cenar"));
    priceVat_ = field(this, "priceVat", 0);
    priceVat_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shade(priceVat_, true);
    group_ = field(this, "group", 0);
    shade(group_, true);
    for (QLineEdit* e : {kod_, kod5_, atolkod_, edizm_}) e->setMaximumWidth(260);
    // The casts give the braces one element type; a mix of NumberEdit and QLineEdit pointers would
    // not compile.
    for (QLineEdit* e : {static_cast<QLineEdit*>(stnds_), static_cast<QLineEdit*>(cenar_), priceVat_})
        e->setMaximumWidth(140);

    nameLabel_ = ui::BuddyLabel(this, QStringLiteral("Наименование товара"), name_);
    kodLabel_ = ui::BuddyLabel(this, QStringLiteral("Код товара"), kod_);
    groupLabel_ = ui::BuddyLabel(this, QStringLiteral("Группа товаров"), group_);
    groupPick_ = ui::MakeButton(this, QStringLiteral("pickGroup"), QStringLiteral("..."), QStringLiteral("Выбрать группу"));
    groupPick_->setAccessibleName(QStringLiteral("Выбрать группу"));
    groupPick_->setMaximumWidth(40);

    listed_ = new QRadioButton(QStringLiteral("Отображать в прайсе"), this);
    listed_->setObjectName(QStringLiteral("listed"));
    notListed_ = new QRadioButton(QStringLiteral("Не отображать в прайсе"), this);
    notListed_->setObjectName(QStringLiteral("notListed"));
    priceList_ = new QButtonGroup(this);
    // The button ids are the values of the item's price flag: 0 is listed, 1 is not listed.
    // input() reads them back through checkedId(), so they can't be renumbered alone.
    priceList_->addButton(listed_, 0);
    priceList_->addButton(notListed_, 1);
    auto* priceBox = new QGroupBox(QStringLiteral("Прайс-лист"), this);
    priceBox->setObjectName(QStringLiteral("priceList"));
    auto* priceLay = new QVBoxLayout(priceBox);
    priceLay->addWidget(listed_);
    priceLay->addWidget(notListed_);

    barcode_ = new QLabel(this);
    barcode_->setObjectName(QStringLiteral("barcode"));
    barcode_->setAccessibleName(QStringLiteral("Штрих-код"));
    barcode_->setMinimumSize(200, 90);
    barcode_->setAlignment(Qt::AlignCenter);
    barcode_->setFrameShape(QFrame::StyledPanel);
    scan_ = ui::MakeButton(this, QStringLiteral("readScanner"), QStringLiteral("Считать со сканера"));
    ean_ = ui::MakeButton(this, QStringLiteral("generateEan13"), QStringLiteral("Сгенерировать EAN-13"));
    unlock_ = ui::MakeButton(this, QStringLiteral("unlockExternal"), QStringLiteral("Разрешить редактирование внешнего кода"));
    historyButton_ = ui::MakeButton(this, QStringLiteral("priceHistory"), QStringLiteral("Цена история"));
    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    cancel_ = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отменить"));
    QFont bold = ok_->font();
    bold.setBold(true);
    ok_->setFont(bold);

    // The callback is tested at the click, not here, because it can only be assigned once the
    // window exists. An empty code leaves the field as it was; any other goes through setText,
    // whose textChanged redraws the barcode.
    connect(scan_, &QPushButton::clicked, this, [this] {
        if (readScanner) {
            const QString code = readScanner();
            if (!code.isEmpty()) kod_->setText(code);
        }
    });
    connect(ean_, &QPushButton::clicked, this, [this] {
        if (generateEan13) {
            const QString code = generateEan13();
            if (!code.isEmpty()) kod_->setText(code);
        }
    });
    connect(unlock_, &QPushButton::clicked, this, &tt_pod::unlockExternalCode);
    connect(historyButton_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { showHistory(); }); });
    connect(groupPick_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { pickGroup(); }); });
    connect(ok_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { okPressed(); }); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // textChanged also fires for values set by code, so the price with VAT follows both typing and
    // the filling in prepare().
    connect(stnds_, &QLineEdit::textChanged, this, &tt_pod::recomputePriceVat);
    connect(cenar_, &QLineEdit::textChanged, this, &tt_pod::recomputePriceVat);
    for (QLineEdit* e : {kod_, kod5_, atolkod_}) connect(e, &QLineEdit::textChanged, this, &tt_pod::redrawBarcode);

    auto* form = new QGridLayout;
    // row++ stands on the last widget of each form row. The price and its history button share a
    // row, so the price field is added without it.
    int row = 0;
    form->addWidget(nameLabel_, row, 0);
    form->addWidget(name_, row++, 1, 1, 3);
    form->addWidget(kodLabel_, row, 0);
    form->addWidget(kod_, row++, 1);
    form->addWidget(ui::BuddyLabel(this, QStringLiteral("Производитель"), kod5_), row, 0);
    form->addWidget(kod5_, row++, 1);
    form->addWidget(ui::BuddyLabel(this, QStringLiteral("Единица измерения"), edizm_), row, 0);
    form->addWidget(edizm_, row++, 1);
    form->addWidget(ui::BuddyLabel(this, QStringLiteral("Код во внешней программе"), atolkod_), row, 0);
    form->addWidget(atolkod_, row++, 1);
    form->addWidget(unlock_, row++, 1, Qt::AlignLeft);
    form->addWidget(groupLabel_, row, 0);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(group_, 1);
    groupRow->addWidget(groupPick_);
    form->addLayout(groupRow, row++, 1, 1, 3);
    form->addWidget(ui::BuddyLabel(this, QStringLiteral("НДС, %"), stnds_), row, 0);
    form->addWidget(stnds_, row++, 1, Qt::AlignLeft);
    form->addWidget(ui::BuddyLabel(this, QStringLiteral("Цена реализации (без НДС)"), cenar_), row, 0);
    form->addWidget(cenar_, row, 1, Qt::AlignLeft);
    form->addWidget(historyButton_, row++, 2, Qt::AlignLeft);
    form->addWidget(ui::BuddyLabel(this, QStringLiteral("Цена с НДС"), priceVat_), row, 0);
    form->addWidget(priceVat_, row++, 1, Qt::AlignLeft);
    form->addWidget(priceBox, row++, 1, 1, 2, Qt::AlignLeft);
    barcodeColumn_ = new QVBoxLayout;
    barcodeColumn_->addWidget(barcode_);
    barcodeColumn_->addWidget(scan_);
    barcodeColumn_->addWidget(ean_);
    barcodeColumn_->addStretch(1);
    // The barcode column stands in grid column 3 and spans rows 1 to 5, from the item code down to
    // the unlock button. The name above and the group below reach across that column themselves.
    form->addLayout(barcodeColumn_, 1, 3, 5, 1, Qt::AlignTop);
    form->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addStretch(1);
    lay->addLayout(buttons);

    // Each call places the second widget right after the first, so the pairs form one chain and
    // must stay in this order.
    setTabOrder(name_, kod_);
    setTabOrder(kod_, kod5_);
    setTabOrder(kod5_, edizm_);
    setTabOrder(edizm_, atolkod_);
    setTabOrder(atolkod_, groupPick_);
    setTabOrder(groupPick_, stnds_);
    setTabOrder(stnds_, cenar_);
    setTabOrder(cenar_, listed_);
    setTabOrder(listed_, ok_);
    setTabOrder(ok_, cancel_);
}

void tt_pod::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    // Cleared before the fields are filled, so a cancelled showing does not report the save of an
    // earlier one.
    saved_ = false;
    ui::Guarded([&] { prepare(); });
}

// Brings the reused window into the state for the current id, kind and restricted flag. Whatever
// an earlier showing may have changed is set here in both directions, such as enabled and disabled
// or locked and open.
void tt_pod::prepare()
{
    const bool services = kind_ == catalogue::Services;
    nameLabel_->setText(services ? QStringLiteral("Наименование услуги") : QStringLiteral("Наименование товара"));
    kodLabel_->setText(services ? QStringLiteral("Код услуги") : QStringLiteral("Код товара"));
    groupLabel_->setText(services ? QStringLiteral("Группа услуг") : QStringLiteral("Группа товаров"));
    name_->setAccessibleName(nameLabel_->text());
    kod_->setAccessibleName(kodLabel_->text());
    group_->setAccessibleName(groupLabel_->text());

    // The producer, external code, VAT rate and price are left out of this list, which is what
    // keeps them editable in restricted mode.
    for (QWidget* w : std::initializer_list<QWidget*>{name_, edizm_, kod_, group_, groupPick_, listed_, notListed_})
        w->setEnabled(!restricted_);
    scan_->setEnabled(!restricted_ && bool(readScanner));
    ean_->setEnabled(!restricted_ && bool(generateEan13));

    // The item is read again at each showing, so text left from a cancelled edit is overwritten.
    const catalogue::Item it = catalogue::ReadItem(s_, id_);
    idgruppa_ = it.idgruppa;
    name_->setText(it.name);
    kod_->setText(it.kod);
    kod5_->setText(it.kod5);
    edizm_->setText(it.edizm);
    atolkod_->setText(it.atolkod);
    stnds_->setValue(it.stnds);
    cenar_->setValue(it.cenar);
    (it.price == 1 ? notListed_ : listed_)->setChecked(true);
    group_->setText(it.groupName);
    // setText and setValue emit no textChanged when the text stays the same, and while the fields
    // are being filled the sum may mix the old item's price with the new one's rate. These two
    // calls settle both displays once the values are in.
    recomputePriceVat();
    redrawBarcode();
    // Taken from the item as read, not from the fields, so that saving can compare the input with
    // the stored state.
    baseline_ = catalogue::BaselineOf(it);

    // the external code ties the item to the cash registers: it is opened on request only
    const bool locked = !it.atolkod.isEmpty();
    // An item without an external code starts with the field open, so a first code can be entered
    // without the unlock question.
    shade(atolkod_, locked);
    unlock_->setVisible(locked);
    if (prepared) prepared(restricted_);
    // A disabled field can't take the focus, so a restricted showing starts at the price.
    if (name_->isEnabled())
        name_->setFocus();
    else
        cenar_->setFocus();
}

void tt_pod::setBarcodePanel(QWidget* panel)
{
    // The old widgets are only hidden, not deleted: prepare() and redrawBarcode() still use them.
    for (QWidget* w : std::initializer_list<QWidget*>{barcode_, scan_, ean_}) {
        w->hide();
        barcodeColumn_->removeWidget(w);
    }
    panel->setParent(this);
    barcodeColumn_->insertWidget(0, panel);
    // setParent hides a widget, so the panel must be shown explicitly.
    panel->show();
}

// accept() and reject() both end here, so the flags are dropped after Ok and after Cancel alike.
// The id and saved_ are kept: the caller reads saved() after the window has closed.
void tt_pod::done(int r)
{
    kind_ = 0;
    restricted_ = false;
    QDialog::done(r);
}

void tt_pod::recomputePriceVat()
{
    // For display only: input() passes on the price and the rate, not this sum.
    priceVat_->setText(common::FormatMoney(catalogue::PriceWithVat(cenar_->value(), stnds_->value())));
}

void tt_pod::redrawBarcode()
{
    // Cleared first, so no picture of an earlier code remains when no drawing callback is set.
    barcode_->clear();
    if (drawBarcode) drawBarcode(barcode_, kod_->text().trimmed());
}

void tt_pod::unlockExternalCode()
{
    if (!platform::current().question(
            QStringLiteral("Разрешить редактирование внешнего кода ?\rВнешний код товара важен для обмена с другими "
                           "программами (например АТОЛ Кассы)\rИзменение кода необходимо проводить внимательно, т.к. "
                           "может привести к сбою обмена (например, задвоение товаров)")))
        return;
    // The field stays open until the next showing, when prepare() locks it again if the item has
    // an external code.
    shade(atolkod_, false);
    atolkod_->setFocus();
    platform::current().information(QStringLiteral("Внешний код товара открыт для редактирования !\rБудьте внимательный"));
}

void tt_pod::pickGroup()
{
    if (restricted_) return;
    // The group window also serves other tables and modes, so its whole state is set before each
    // use. The current group's id is passed as the starting position.
    groups_.setTable(QStringLiteral("gruppat"));
    groups_.setMode(gruppa::Selection);
    groups_.setKind(kind_);
    groups_.setPositionId(idgruppa_);
    groups_.setPositionName({});
    groups_.exec();
    // A cancelled choice leaves both the id and the displayed name untouched.
    if (!groups_.selected()) return;
    idgruppa_ = groups_.id();
    group_->setText(groups_.name());
}

void tt_pod::showHistory()
{
    history_.setItem(id_);
    history_.exec();
}

catalogue::ItemInput tt_pod::input() const
{
    catalogue::ItemInput in;
    in.name = name_->text();
    in.kod = kod_->text();
    in.kod5 = kod5_->text();
    in.edizm = edizm_->text();
    in.atolkod = atolkod_->text();
    in.stnds = stnds_->value();
    in.cenar = cenar_->value();
    // Only the "not listed" button gives 1; checkedId() is -1 when nothing is checked, and that
    // counts as listed.
    in.price = priceList_->checkedId() == 1 ? 1 : 0;
    in.idgruppa = idgruppa_;
    return in;
}

// Checks, saves, reports and closes, in that order. If SaveItem throws, saved_ stays false and
// accept() is not reached.
void tt_pod::okPressed()
{
    // read-only users look only: the window closes and nothing is written
    if (catalogue::ReadOnlyLevel()) {
        reject();
        return;
    }
    // An empty rate or price stops the save; the first empty one, the rate before the price, gets
    // the focus.
    for (common::NumberEdit* e : {stnds_, cenar_})
        if (!e->hasValue()) {
            e->setFocus();
            e->selectAll();
            return;
        }
    // Written back to the field before input() reads it, so the name on the screen is the one that
    // is saved.
    name_->setText(catalogue::WithoutApostrophes(name_->text()));
    const catalogue::SaveResult r = catalogue::SaveItem(s_, id_, input(), baseline_);
    if (r.priceRecorded)
        platform::current().information(QStringLiteral("Зафиксировано изменение цены реализации либо ставки НДС"));
    if (!r.duplicates.isEmpty()) {
        duplicates_.setRows(r.duplicates);
        duplicates_.exec();
    }
    // The window closes with accept() even if r.saved is false, so callers have to ask saved() and
    // not the dialog's result.
    saved_ = r.saved;
    accept();
}
