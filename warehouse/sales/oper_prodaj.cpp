/*
 * Runs the window in which a sale or a customer's return is edited, and creates a return outside
 * that window. Showing the window loads the header into members and fields, applies the rules for
 * returns and read-only level, then fills the grid and totals. An add action goes through guard
 * checks, pickers, a write that can be refused, markCommitted and a refresh. Header edits stay in
 * members and widgets until shownHeader gathers them for a commit, a print or the final save.
 * totals_ from the last refresh tells whether the document has lines, so a line change must end in
 * ZaprosLines.
 */
#include "oper_prodaj.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "models.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/obrt_oplata.h"
#include "warehouse/operations/payments.h"
#include "warehouse/operations/window_parts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace operations;
using namespace sales;

namespace {
const char* const kUnreceivedHint[] = {
    "Позволяет провести продажу товара, который не оприходован, но продать нужно.",
    "В дальнейшем необходимо оприходовать.",
    "Все неоприходованные товары можно посмотреть в отчете \"Отчет по неоприходованному товару\"",
    "В списке операций \"Поступление\" статус будет <Не оприходовано> (можно отфильтровать по статусу)"};

// Decodes the UTF-8 literals and joins them with newlines. The result serves twice, as the tooltip
// of the button and as the opening of the question in addUnreceived, so a change of wording shows
// in both places.
QString unreceivedHint()
{
    QStringList l;
    for (const char* line : kUnreceivedHint) l << QString::fromUtf8(line);
    return l.join(QLatin1Char('\n'));
}

QString quantityHeading(const QString& edizm)
{
    return QStringLiteral("Введите количество для продажи, ") + edizm;
}
} // namespace

// Creates the widgets, lays them out and wires the buttons, but reads nothing of the sale: load()
// fills the fields when the window is shown. Callbacks in pickers may be left unset, so an action
// tests those it needs before calling them.
oper_prodaj::oper_prodaj(db::Session& s, const SalePickers& pickers, obrt_oplata& payment, QWidget* parent)
    : DocumentDialog(s, parent), s_(s), pickers_(pickers), payment_(payment)
{
    // every commit while the sale is open (each line commits its balances)
    // takes the header as shown along
    setHeaderWriter([this] {
        // At read-only level the writer does nothing, so a commit made while the window is open
        // leaves the stored header as it is.
        if (!ReadOnlyLevel()) WriteSaleHeader(s_, shownHeader(), false);
    });
    setObjectName(QStringLiteral("oper_prodaj"));
    setWindowTitle(QStringLiteral("Операция "));

    dat_ = MakeDateEdit(this, QStringLiteral("dat"));
    type_ = MakeShowField(this, QStringLiteral("type"));
    idField_ = MakeShowField(this, QStringLiteral("id"));
    const Chooser post = MakeChooser(this, QStringLiteral("post"), QStringLiteral("Покупатель"));
    post_ = post.field;
    postBtn_ = post.button;
    const Chooser seller = MakeChooser(this, QStringLiteral("prodavec"), QStringLiteral("Продавец"));
    seller_ = seller.field;
    sellerBtn_ = seller.button;
    const Chooser sklad = MakeChooser(this, QStringLiteral("sklad"), QStringLiteral("Склад операции"));
    sklad_ = sklad.field;
    skladBtn_ = sklad.button;
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setMaxLength(250);
    numdok_ = new QLineEdit(this);
    numdok_->setObjectName(QStringLiteral("numdok"));
    numdok_->setMaxLength(50);
    const Chooser kind = MakeChooser(this, QStringLiteral("oplata"), QStringLiteral("Оплата товара"));
    payKind_ = kind.field;
    payKindBtn_ = kind.button;
    paid_ = new QComboBox(this);
    paid_->setObjectName(QStringLiteral("paidStatus"));
    // The order of the entries matters: ZaprosLines selects index 1 for a paid sale and
    // paymentInfo reads the index back. The box is disabled because the status is worked out, not
    // entered.
    paid_->addItems({QStringLiteral("Оплата не проведена"), QStringLiteral("Оплата проведена")});
    paid_->setEnabled(false);
    paid_->setAccessibleName(QStringLiteral("Статус оплаты"));
    payInfo_ = ui::MakeButton(this, QStringLiteral("paymentInfo"), QStringLiteral("Подробная информация об оплате"));
    sumCost_ = MakeShowField(this, QStringLiteral("sumCost"), true);
    sumVat_ = MakeShowField(this, QStringLiteral("sumVat"), true);
    sumTotal_ = MakeShowField(this, QStringLiteral("sumTotal"), true);

    auto* form = new QGridLayout;
    // Puts the caption at col and the field at col + 1, so place(0, 2, ...) fills columns 2 and 3
    // of the first row. A button, if given, shares the field's cell, and the stretch of 1 leaves
    // the spare width to the field. The label is returned for callers that must hide it later.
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
    place(3, 0, QStringLiteral("Покупатель"), post_, postBtn_);
    place(4, 0, QStringLiteral("Продавец"), seller_, sellerBtn_);
    place(0, 2, QStringLiteral("Склад операции"), sklad_, skladBtn_);
    place(1, 2, QStringLiteral("Примечание (основание)"), note_);
    QLabel* numdokLabel = place(2, 2, QStringLiteral("Документ"), numdok_);
    // The label is kept because a sale hides the document number, and applyRules has to hide the
    // caption together with the field.
    numdokRow_ = numdokLabel;
    place(3, 2, QStringLiteral("Оплата товара"), payKind_, payKindBtn_);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(paid_, 1);
        h->addWidget(payInfo_);
        form->addLayout(h, 4, 3);
    }
    {
        auto* h = new QHBoxLayout;
        for (auto [caption, field] : {std::pair{QStringLiteral("Сумма без НДС"), sumCost_},
                                      std::pair{QStringLiteral("НДС"), sumVat_},
                                      std::pair{QStringLiteral("Сумма c НДС"), sumTotal_}}) {
            h->addWidget(ui::BuddyLabel(this, caption, field));
            h->addWidget(field, 1);
        }
        form->addLayout(h, 5, 0, 1, 4);
    }
    // The field columns share the extra width in the ratio 2 to 3, while the caption columns, with
    // no stretch, keep their natural width.
    form->setColumnStretch(1, 2);
    form->setColumnStretch(3, 3);

    // the two document panels: number and date shown only while the flag is set
    auto panel = [&](const QString& title, const QString& name, QLineEdit*& num, QDateEdit*& date,
                     QList<QWidget*>& shown, const QList<QPushButton*>& prints, QPushButton* create,
                     QPushButton* annul) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(name);
        box->setAccessibleName(title);
        // num and date are references to members of the dialog, so these assignments are what
        // gives load() and shownHeader() their widgets. The names built from the panel's name keep
        // the object names of the two panels apart.
        num = MakeShowField(box, name + QStringLiteral("Number"));
        date = MakeDateEdit(box, name + QStringLiteral("Date"));
        auto* g = new QGridLayout(box);
        QLabel* nl = ui::BuddyLabel(box, QStringLiteral("№"), num);
        QLabel* dl = ui::BuddyLabel(box, QStringLiteral("от"), date);
        g->addWidget(nl, 0, 0);
        g->addWidget(num, 0, 1);
        g->addWidget(dl, 0, 2);
        g->addWidget(date, 0, 3);
        auto* b = new QHBoxLayout;
        for (QPushButton* p : prints) {
            // The buttons were created as children of the dialog. Moving them into the box lets
            // them disappear with it when applyRules hides the panel on a return.
            p->setParent(box);
            b->addWidget(p);
        }
        b->addStretch(1);
        create->setParent(box);
        annul->setParent(box);
        b->addWidget(create);
        b->addWidget(annul);
        g->addLayout(b, 1, 0, 1, 4);
        // These are the widgets showPanels switches by the document's flag. create and annul are
        // left out, so they stay in view either way, and their handlers test the flag themselves.
        shown = {nl, num, dl, date};
        for (QPushButton* p : prints) shown << p;
        return box;
    };
    QPushButton* printInvoice = ui::MakeButton(this, QStringLiteral("printInvoice"), QStringLiteral("Счет"));
    QPushButton* printOrder = ui::MakeButton(this, QStringLiteral("printWorkOrder"), QStringLiteral("Заказ-наряд"));
    QPushButton* createInvoice = ui::MakeButton(this, QStringLiteral("createInvoice"),
                                                QStringLiteral("Создать счет на оплату (заказ-наряд)"));
    QPushButton* annulInvoice = ui::MakeButton(this, QStringLiteral("annulInvoice"),
                                               QStringLiteral("Аннулировать счет на оплату (заказ-наряд)"));
    QPushButton* printVat = ui::MakeButton(this, QStringLiteral("printVatInvoice"), QStringLiteral("Счет-фактура"));
    QPushButton* printUpd = ui::MakeButton(this, QStringLiteral("printUpd"), QStringLiteral("УПД"));
    QPushButton* createVat = ui::MakeButton(this, QStringLiteral("createVatInvoice"), QStringLiteral("Создать счет-фактуру"));
    QPushButton* annulVat = ui::MakeButton(this, QStringLiteral("annulVatInvoice"),
                                           QStringLiteral("Аннулировать счет-фактуру"));
    invoicePanel_ = panel(QStringLiteral("Счет на оплату (заказ-наряд)"), QStringLiteral("invoice"), nscField_,
                          dscField_, invoiceShown_, {printInvoice, printOrder}, createInvoice, annulInvoice);
    vatPanel_ = panel(QStringLiteral("Счет-фактура"), QStringLiteral("vatInvoice"), nscfField_, dscfField_, vatShown_,
                      {printVat, printUpd}, createVat, annulVat);
    auto* panels = new QHBoxLayout;
    panels->addWidget(invoicePanel_, 1);
    panels->addWidget(vatPanel_, 1);

    // Three buttons read "Товар" and differ in where the goods come from: a batch chosen by hand,
    // batches chosen by allocation, or goods not yet received. The tooltips, and the accessible
    // names of the other two, tell them apart.
    manual_ = ui::MakeButton(this, QStringLiteral("addManual"), QStringLiteral("Товар"));
    automatic_ = ui::MakeButton(this, QStringLiteral("addAutomatic"), QStringLiteral("Товар"),
                                QStringLiteral("Добавить запись продажа товара\nТовар оприходован, списание атоматом по "
                                               "партиям.\nВводится только количество товара для продажи."));
    automatic_->setAccessibleName(QStringLiteral("Товар (списание по партиям)"));
    barcode_ = ui::MakeButton(this, QStringLiteral("barcode"), QStringLiteral("Штрих-код"),
                              QStringLiteral("Поиск и добавление товара для продажи по штрих-коду\nВыбор партии товара "
                                             "автоматически"));
    service_ = ui::MakeButton(this, QStringLiteral("addService"), QStringLiteral("Услуга"),
                              QStringLiteral("Добавить запись \nоказание услуги"));
    unreceived_ = ui::MakeButton(this, QStringLiteral("addUnreceived"), QStringLiteral("Товар "), unreceivedHint());
    unreceived_->setAccessibleName(QStringLiteral("Товар (не оприходован)"));
    returnBtn_ = ui::MakeButton(this, QStringLiteral("addReturn"), QStringLiteral("Возврат"),
                                QStringLiteral("Оформить возврат товара от Покупателя"));
    returnBtn_->hide(); // nothing shows it in this edition
    edit_ = ui::MakeButton(this, QStringLiteral("editLine"), QStringLiteral("Редактировать запись"),
                           QStringLiteral("Редактировать запись"));
    delete_ = ui::MakeButton(this, QStringLiteral("deleteLine"), QStringLiteral("Удалить запись"),
                             QStringLiteral("Удалить запись"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {manual_, automatic_, barcode_, service_, unreceived_, returnBtn_, edit_, delete_})
        buttons->addWidget(b);
    buttons->addStretch(1);

    model_ = new SaleLinesModel(s_, this);
    view_ = new grid::GridView({mainwin::colors::gridBackground(), true, true}, this);
    view_->setObjectName(QStringLiteral("linesGrid"));
    view_->setAccessibleName(QStringLiteral("Список товаров"));
    view_->setModel(model_);
    // One width for each column in the order of SaleLinesModel::Column. The loop runs to
    // ColumnCount, so with fewer entries than columns it would read past the end of the array.
    const int widths[] = {60, 120, 230, 140, 140, 190, 50, 190, 120};
    for (int c = 0; c < SaleLinesModel::ColumnCount; ++c) view_->setColumnWidth(c, widths[c]);
    view_->horizontalHeader()->setStretchLastSection(true);
    // The list works on the model and the view together, so it is made after both. Refreshes and
    // the id of the current line go through it from then on.
    lines_ = std::make_unique<RowList>(model_, view_);
    // the add button of the list is "Товар" (by hand); the others are wired below
    lines_->wire(this, manual_, edit_, delete_, [this] { addManual(); }, [this] { editLine(); },
                 [this] { deleteLine(); });

    QPushButton* ok = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"), QStringLiteral("Выход с сохранением"));
    cancel_ = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"), QStringLiteral("Выход без сохранения"));

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(panels);
    lay->addLayout(buttons);
    lay->addWidget(view_, 1);
    lay->addLayout(OkCancelRow(ok, cancel_));
    resize(1250, 760);

    // Wraps a member function in a slot that runs it inside ui::Guarded, as showEvent does with
    // load(). The slot outlives this call, so it captures m by value; the inner lambda may use
    // references because it is run while the slot is still active.
    auto guarded = [this](void (oper_prodaj::*m)()) { return [this, m] { ui::Guarded([&] { (this->*m)(); }); }; };
    connect(postBtn_, &QPushButton::clicked, this, guarded(&oper_prodaj::chooseBuyer));
    connect(sellerBtn_, &QPushButton::clicked, this, guarded(&oper_prodaj::chooseSeller));
    connect(skladBtn_, &QPushButton::clicked, this, guarded(&oper_prodaj::chooseWarehouse));
    connect(payKindBtn_, &QPushButton::clicked, this, guarded(&oper_prodaj::choosePayKind));
    connect(payInfo_, &QPushButton::clicked, this, guarded(&oper_prodaj::paymentInfo));
    connect(automatic_, &QPushButton::clicked, this, guarded(&oper_prodaj::addAutomatic));
    connect(barcode_, &QPushButton::clicked, this, guarded(&oper_prodaj::addByBarcode));
    connect(service_, &QPushButton::clicked, this, guarded(&oper_prodaj::addService));
    connect(unreceived_, &QPushButton::clicked, this, guarded(&oper_prodaj::addUnreceived));
    connect(returnBtn_, &QPushButton::clicked, this, guarded(&oper_prodaj::addReturn));
    connect(createInvoice, &QPushButton::clicked, this, guarded(&oper_prodaj::createInvoice));
    connect(annulInvoice, &QPushButton::clicked, this, guarded(&oper_prodaj::annulInvoice));
    connect(createVat, &QPushButton::clicked, this, guarded(&oper_prodaj::createVatInvoice));
    connect(annulVat, &QPushButton::clicked, this, guarded(&oper_prodaj::annulVatInvoice));
    // print takes an argument, so the four print buttons cannot use guarded, which accepts member
    // functions without parameters. The string is handed on to printDocument unchanged and selects
    // the document, so it is more than a caption.
    connect(printInvoice, &QPushButton::clicked, this, [this] { ui::Guarded([&] { print(QStringLiteral("Счет")); }); });
    connect(printOrder, &QPushButton::clicked, this, [this] { ui::Guarded([&] { print(QStringLiteral("Заказ-наряд")); }); });
    connect(printVat, &QPushButton::clicked, this, [this] { ui::Guarded([&] { print(QStringLiteral("Счет-фактура")); }); });
    connect(printUpd, &QPushButton::clicked, this, [this] { ui::Guarded([&] { print(QStringLiteral("УПД")); }); });
    connect(ok, &QPushButton::clicked, this, guarded(&oper_prodaj::ok));
    connect(cancel_, &QPushButton::clicked, this, guarded(&oper_prodaj::cancel));
}

oper_prodaj::~oper_prodaj() = default;

void oper_prodaj::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for example when a minimized window
    // is restored. Loading then would overwrite header edits that are not saved yet, so just the
    // shows made by the program load the sale.
    if (!e->spontaneous()) ui::Guarded([&] { load(); });
}

bool oper_prodaj::readOnly() const
{
    return ReadOnlyLevel();
}

// The order counts: psc_ and pscf_ must be in the members before applyRules, which shows the
// document fields by them, and the lines and totals follow. If no header is found, a default
// SaleHeader is shown instead of stopping.
void oper_prodaj::load()
{
    startShowing();
    const SaleHeader h = ReadSale(s_, id_).value_or(SaleHeader{});
    ttype2_ = h.ttype2;
    idprodaj_ = h.idprodaj;
    idpost_ = h.idpost;
    prodavec_ = h.prodavec;
    idsklad_ = h.idsklad2;
    oplata_ = h.oplata;
    psc_ = h.psc;
    pscf_ = h.pscf;
    nsc_ = h.nsc;
    nscf_ = h.nscf;
    const QString typeName = isReturn() ? QStringLiteral("Возврат от Покупателя") : QStringLiteral("Продажа");
    setWindowTitle(QStringLiteral("Операция ") + typeName + QStringLiteral(",    [ID=%1]").arg(qint64(id_)));
    type_->setText(typeName);
    // A missing date is shown as today. shownHeader reads dates back from the widgets, so today's
    // date then goes into the header at its next write; the same holds for the two document dates
    // below.
    SetDate(dat_, h.dat.isValid() ? h.dat : QDate::currentDate());
    // Ids are held as double. Without the conversion QString::number would use six significant
    // digits and show 1234567 as 1.23457e+06.
    idField_->setText(QString::number(qint64(id_)));
    post_->setText(h.postName);
    seller_->setText(h.prodavecName);
    sklad_->setText(h.idsklad2 != 0 ? h.skladName : QString());
    note_->setText(h.note);
    numdok_->setText(h.numdok);
    payKind_->setText(h.oplataName);
    nscField_->setText(nsc_ != 0 ? QString::number(qint64(nsc_)) : QString());
    SetDate(dscField_, h.dsc.isValid() ? h.dsc : QDate::currentDate());
    nscfField_->setText(nscf_ != 0 ? QString::number(qint64(nscf_)) : QString());
    SetDate(dscfField_, h.dscf.isValid() ? h.dscf : QDate::currentDate());
    applyRules();
    ZaprosLines();
    dat_->setFocus();
}

// Combines two conditions. Read-only level hides the buttons that change lines and disables the
// inputs; a return hides the invoice panels and shows the document number. On an editable return
// the manual and delete buttons work, the automatic, barcode, service and edit buttons are visible
// but disabled, and the button for unreceived goods is hidden.
void oper_prodaj::applyRules()
{
    const bool ret = isReturn();
    const bool ro = readOnly();
    numdok_->setVisible(ret);
    numdokRow_->setVisible(ret);
    invoicePanel_->setVisible(!ret);
    vatPanel_->setVisible(!ret);
    unreceived_->setVisible(!ret && !ro);
    // The manual button has two meanings: on a return addManual passes the click to addReturn, so
    // the tooltip has to follow the type of the document.
    manual_->setToolTip(ret ? QStringLiteral("Добавить запись\nвозврат товара")
                            : QStringLiteral("Добавить запись продажа товара.\nТовар оприходован, выбор партии "
                                             "товара вручную"));
    for (QPushButton* b : {manual_, automatic_, barcode_, service_, edit_, delete_, cancel_}) b->setVisible(!ro);
    for (QWidget* w : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(service_),
                       static_cast<QWidget*>(automatic_), static_cast<QWidget*>(barcode_),
                       static_cast<QWidget*>(postBtn_), static_cast<QWidget*>(sellerBtn_)})
        w->setEnabled(!ret && !ro);
    // These inputs stay usable on a return, unlike the group above. The casts give the braced list
    // a single element type, which could not be deduced from a QDateEdit beside a QLineEdit.
    for (QWidget* w : {static_cast<QWidget*>(dat_), static_cast<QWidget*>(note_), static_cast<QWidget*>(numdok_),
                       static_cast<QWidget*>(skladBtn_), static_cast<QWidget*>(payKindBtn_)})
        w->setEnabled(!ro);
    showPanels();
}

// Must be called after a change of psc_ or pscf_. Just the value 1 shows a document's fields; the
// flags are independent, so one document can be in force without the other.
void oper_prodaj::showPanels()
{
    for (QWidget* w : invoiceShown_) w->setVisible(psc_ == 1);
    for (QWidget* w : vatShown_) w->setVisible(pscf_ == 1);
}

double oper_prodaj::currentLine() const
{
    return lines_->currentId();
}

// Reruns the line query, handing idline to the list as the line to return to, and renews the
// totals. Call it after a change to the lines: the add methods and chooseWarehouse read
// totals_.lines to tell an empty document from a filled one, and would otherwise act on old
// figures.
void oper_prodaj::ZaprosLines(double idline)
{
    lines_->run(SaleLinesQuery(id_), idline);
    totals_ = ComputeSaleTotals(s_, id_);
    sumCost_->setText(common::FormatMoney(totals_.cost.amount()));
    sumVat_->setText(common::FormatMoney(totals_.vat.amount()));
    sumTotal_->setText(common::FormatMoney(totals_.total.amount()));
    // The paid state is judged against the total just computed, so this has to come after
    // ComputeSaleTotals.
    paid_->setCurrentIndex(PaidStateOf(s_, id_, totals_.total.amount()).paid ? 1 : 0);
}

// Takes typed values from the widgets, and chosen ids, flags and document numbers from the
// members. A chooser must therefore update both its member and its field: with the text alone
// changed, the old id would be written.
SaleSave oper_prodaj::shownHeader() const
{
    SaleSave h;
    h.id = id_;
    h.dat = dat_->date();
    h.note = note_->text();
    h.numdok = numdok_->text();
    h.idpost = idpost_;
    h.prodavec = prodavec_;
    h.idsklad2 = idsklad_;
    h.oplata = oplata_;
    h.psc = psc_;
    h.nsc = nsc_;
    h.dsc = dscField_->date();
    h.pscf = pscf_;
    h.nscf = nscf_;
    h.dscf = dscfField_->date();
    return h;
}

void oper_prodaj::chooseBuyer()
{
    if (readOnly() || isReturn()) return;
    // Checked before the picker opens, so with even one payment on the operation the buyer stays
    // as it is.
    if (PaymentCount(s_, id_) > 0) {
        platform::current().error(QStringLiteral("По данной операции имеются проводки по оплате\rИзменение "
                                                 "Контрагента невозможно."));
        return;
    }
    if (!pickers_.base || !pickers_.base->chooseCounterparty) return;
    // Cancelling the picker gives an empty optional and keeps the old buyer. A choice changes the
    // member and the field, and is stored when the header is next written.
    if (const std::optional<Picked> p = pickers_.base->chooseCounterparty(idpost_)) {
        idpost_ = p->id;
        post_->setText(p->name);
    }
}

void oper_prodaj::chooseSeller()
{
    if (readOnly() || isReturn() || !pickers_.base || !pickers_.base->choosePerson) return;
    if (const std::optional<Picked> p = pickers_.base->choosePerson(prodavec_)) {
        prodavec_ = p->id;
        // The name returned by the picker is not used here: the field shows fio2 of the chosen
        // person, read again and put in lower case.
        seller_->setText(db::Text(s_.scalar(QStringLiteral("select fio2 from kart where id = ?"), {p->id})).toLower());
    }
}

void oper_prodaj::chooseWarehouse()
{
    if (readOnly()) return;
    // Changing the warehouse here touches the header alone and leaves the lines already entered as
    // they are, which is why a document with lines asks first. Declining changes nothing.
    if (totals_.lines > 0
        && !platform::current().question(
            QStringLiteral("Имеются записи в списке товаров. Все равно измененить склад операции ?")))
        return;
    if (!pickers_.base || !pickers_.base->chooseWarehouse) return;
    if (const std::optional<Picked> p = pickers_.base->chooseWarehouse(idsklad_)) {
        idsklad_ = p->id;
        sklad_->setText(p->name);
    }
}

void oper_prodaj::choosePayKind()
{
    if (readOnly() || !pickers_.base || !pickers_.base->choosePayKind) return;
    if (const std::optional<Picked> p = pickers_.base->choosePayKind(oplata_)) {
        oplata_ = p->id;
        payKind_->setText(p->name);
    }
}

// Turns away dates before MinEntryDate; the minimum itself passes. It is tested before the pickers
// open because the goods and service lines are written with the date shown. There is no message,
// just the focus moved to the date field.
bool oper_prodaj::dateAllowsLines()
{
    if (dat_->date() >= common::MinEntryDate()) return true;
    dat_->setFocus();
    return false;
}

// Copies what the picker returned, then replaces price, rate, unit and name from tovar. With a
// picked price of 100 and a stored one of 120 the item carries 120. If the row is not found, the
// picked values stand.
SaleItem oper_prodaj::saleItem(const PickedItem& p) const
{
    SaleItem i;
    i.idtovar = p.id;
    i.name = p.name;
    i.edizm = p.edizm;
    i.cenar = p.cenar;
    i.stnds = p.stnds;
    // the price and rate of the catalogue as they are now, not as the picker read them
    db::Query q = s_.exec(QStringLiteral("select cenar, stnds, edizm, name from tovar where id = ?"), {p.id});
    if (q.next()) {
        i.cenar = db::Num(q.value(0));
        i.stnds = db::Num(q.value(1));
        i.edizm = db::Text(q.value(2));
        i.name = db::Text(q.value(3));
    }
    return i;
}

// Gives an empty result when there is no number dialog, when the user cancels, or when
// CheckQuantity rejects the value, the last with a warning; callers just stop. maximum is passed
// to the dialog and not compared here. Callers with no batch or sold line to set a bound pass -1.
std::optional<double> oper_prodaj::askQuantity(const QString& heading, const QString& nameLine, double maximum)
{
    if (!pickers_.enterNumber) return std::nullopt;
    const std::optional<double> v = pickers_.enterNumber(heading, nameLine, maximum);
    if (!v) return std::nullopt;
    if (const Outcome c = CheckQuantity(*v); !c.ok) {
        platform::current().warning(c.message);
        return std::nullopt;
    }
    return v;
}

// Lets the first line decide the warehouse of the document. If the header has 3 and
// PrevailingWarehouse gives 5 after the first line, the header becomes 5 and the user is told;
// later lines change nothing. A result of 0 is ignored. hadLines must describe the document before
// the line was added.
void oper_prodaj::followWarehouse(bool hadLines)
{
    if (hadLines) return;
    const double prevailing = PrevailingWarehouse(s_, id_);
    if (prevailing != 0 && prevailing != idsklad_) {
        idsklad_ = prevailing;
        sklad_->setText(warehouse::FGetNameSklad(s_, idsklad_));
        platform::current().information(QStringLiteral("Изменен склад операции"));
    }
}

void oper_prodaj::addManual()
{
    if (isReturn()) {
        addReturn();
        return;
    }
    if (readOnly() || !dateAllowsLines() || !pickers_.chooseStockItem || !pickers_.chooseBatch) return;
    const bool hadLines = totals_.lines > 0;
    // The condition is evaluated before the choice: no lines and warehouse 0 pass -1, no lines and
    // warehouse 4 pass 4. Once there are lines idsklad_ is passed as it stands, even if it is 0.
    const std::optional<StockItem> picked =
        pickers_.chooseStockItem(hadLines || idsklad_ != 0 ? idsklad_ : -1);
    if (!picked) return;
    const SaleItem item = saleItem(picked->item);
    // The batch is looked for in the warehouse the item was picked from, which can differ from
    // that of the header; followWarehouse deals with the difference after the first line.
    const std::optional<BatchPick> batch = pickers_.chooseBatch(item.idtovar, item.name, picked->idsklad);
    if (!batch) return;
    const std::optional<double> kolvo = askQuantity(quantityHeading(item.edizm), item.name, batch->oi);
    if (!kolvo) return;
    double id = 0;
    // A refusal leaves before markCommitted and the refresh. On success id holds the new line,
    // which ZaprosLines gets as the line to return to.
    if (Refused(this, AddGoodsLine(s_, id_, batch->side, item, *kolvo, dat_->date(), &id))) return;
    markCommitted();
    followWarehouse(hadLines);
    ZaprosLines(id);
}

// Shared end of the automatic and barcode ways: spreads one quantity over the batches in stock and
// writes the resulting lines. It is all or nothing: with 10 asked and 8 available, the user is
// warned and no line is added.
void oper_prodaj::addFromRows(const SaleItem& item, double kolvo, double idsklad)
{
    const bool hadLines = totals_.lines > 0;
    const Allocation a = Allocate(pickers_.batchRows ? pickers_.batchRows(item.idtovar, idsklad) : QList<RowStock>{},
                                  kolvo);
    if (!a.enough) {
        platform::current().warning(NotEnoughText(sklad_->text(), a.available));
        return;
    }
    QList<double> ids;
    if (Refused(this, AddAllocatedLines(s_, id_, a, item, dat_->date(), &ids))) return;
    markCommitted();
    followWarehouse(hadLines);
    // One quantity can produce several lines, so the last of them is made current. last() may not
    // be called on an empty list, hence the 0.
    ZaprosLines(ids.isEmpty() ? 0 : ids.last());
}

void oper_prodaj::addAutomatic()
{
    if (readOnly() || isReturn() || !dateAllowsLines() || !pickers_.chooseStockItem) return;
    const std::optional<StockItem> picked = pickers_.chooseStockItem(idsklad_);
    if (!picked) return;
    const SaleItem item = saleItem(picked->item);
    // No batch is chosen here, so there is no bound to give the dialog. The stock is compared with
    // the quantity later, by Allocate in addFromRows.
    const std::optional<double> kolvo = askQuantity(quantityHeading(item.edizm), item.name, -1);
    if (!kolvo) return;
    addFromRows(item, *kolvo, picked->idsklad);
}

void oper_prodaj::addByBarcode()
{
    if (readOnly() || isReturn() || !dateAllowsLines() || !pickers_.base || !pickers_.base->findByBarcode) return;
    const std::optional<PickedItem> found = pickers_.base->findByBarcode();
    if (!found) return;
    const SaleItem item = saleItem(*found);
    const std::optional<double> kolvo = askQuantity(quantityHeading(item.edizm), item.name, -1);
    if (!kolvo) return;
    // A barcode identifies the item but no warehouse, so the stock is taken from the warehouse of
    // the document, whereas addAutomatic uses the one picked with the item.
    addFromRows(item, *kolvo, idsklad_);
}

// Asks for no quantity: the line is written first and its editor then opens on it. followWarehouse
// is not called, so adding a service leaves the header's warehouse alone.
void oper_prodaj::addService()
{
    if (isReturn()) {
        addReturn();
        return;
    }
    if (readOnly() || !dateAllowsLines() || !pickers_.base || !pickers_.base->chooseItem) return;
    const std::optional<PickedItem> picked = pickers_.base->chooseItem(1);
    if (!picked) return;
    double id = 0;
    if (Refused(this, AddServiceLine(s_, id_, saleItem(*picked), dat_->date(), &id))) return;
    markCommitted();
    // The editor can change the line, so the refresh comes after it; otherwise the grid and totals
    // would show the line as first written.
    if (pickers_.editLine) pickers_.editLine(id, true);
    ZaprosLines(id);
}

// Sells goods for which no batch exists yet, so neither chooseBatch nor Allocate takes part and
// the stock sets no limit. The user confirms this first, before any picker opens.
void oper_prodaj::addUnreceived()
{
    if (readOnly() || isReturn() || !dateAllowsLines()) return;
    platform::Platform& ui = platform::current();
    if (!ui.question(unreceivedHint() + QStringLiteral("\rПродолжить ?"))) return;
    if (!pickers_.base || !pickers_.base->chooseItem) return;
    const std::optional<PickedItem> picked = pickers_.base->chooseItem(0);
    if (!picked) return;
    const SaleItem item = saleItem(*picked);
    const std::optional<double> kolvo = askQuantity(QStringLiteral("Введите количество"), item.name, -1);
    if (!kolvo) return;
    // The warehouse is optional here: if its picker is unset or cancelled, the line is still added
    // and 0 is passed on.
    double idsklad = 0;
    if (pickers_.base->chooseWarehouse)
        if (const std::optional<Picked> w = pickers_.base->chooseWarehouse(idsklad_)) idsklad = w->id;
    const bool hadLines = totals_.lines > 0;
    double id = 0;
    if (Refused(this, AddUnreceivedLine(s_, id_, item, *kolvo, idsklad, dat_->date(), &id))) return;
    markCommitted();
    if (pickers_.editLine) pickers_.editLine(id, false);
    followWarehouse(hadLines);
    ZaprosLines(id);
}

// Reached through addManual on a return, as its own button stays hidden. The first line binds the
// document to one sale and its buyer, and later lines are picked from that sale.
void oper_prodaj::addReturn()
{
    if (readOnly() || !dateAllowsLines() || !pickers_.chooseSoldLine) return;
    const bool hadLines = totals_.lines > 0;
    // An empty return passes 0, as it has no sale to keep to yet; with lines present the picker
    // gets the id of the bound sale.
    const std::optional<double> line = pickers_.chooseSoldLine(hadLines ? idprodaj_ : 0);
    if (!line) return;
    const std::optional<SoldLine> sold = ReadSoldLine(s_, *line);
    if (!sold) return;
    if (!hadLines) {
        idpost_ = sold->idpost;
        post_->setText(db::Text(s_.scalar(QStringLiteral("select name from post where id = ?"), {idpost_})));
        idprodaj_ = sold->idoper;
        // idprodaj is not among the values shownHeader gathers, so no later header write would
        // store it and it has to be written here.
        s_.exec(QStringLiteral("update oper set idprodaj = ? where id = ?"), {idprodaj_, id_});
    }
    // One sold line may appear once in a return. A second pick of it stops here, before a quantity
    // is asked.
    if (ReturnHasLine(s_, id_, *line)) {
        platform::current().warning(QStringLiteral("Возврат данного товара уже есть в данной операции"));
        return;
    }
    const std::optional<double> kolvo =
        askQuantity(QStringLiteral("Введите количество для возврата"), {}, std::max(0.0, sold->kolvo - sold->returned));
    if (!kolvo) return;
    double id = 0;
    if (Refused(this, AddReturnLine(s_, id_, *line, *kolvo, &id))) return;
    markCommitted();
    followWarehouse(hadLines);
    ZaprosLines(id);
}

void oper_prodaj::editLine()
{
    if (readOnly() || isReturn() || lines_->rowCount() == 0 || !pickers_.editLine) return;
    const QModelIndex i = view_->currentIndex();
    const double id = currentLine();
    // Without a current index the service flag is read from row 0, which exists because an empty
    // list was turned away above. The id is taken before the editor opens, so the same line can be
    // returned to afterwards.
    pickers_.editLine(id, model_->serviceAt(i.isValid() ? i.row() : 0));
    ZaprosLines(id);
}

// Works on returns as well as sales. The warehouse of the header is not changed back, but when the
// last line goes totals_.lines becomes 0, so the next line added counts as the first again.
void oper_prodaj::deleteLine()
{
    if (readOnly() || lines_->rowCount() == 0) return;
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    if (Refused(this, DeleteSaleLine(s_, currentLine()))) return;
    markCommitted();
    ZaprosLines();
}

// Draws a number for the invoice and puts it in force. The flag test stops a second number from
// being drawn while one is in force, and a refusal leaves members and fields untouched.
void oper_prodaj::createInvoice()
{
    if (readOnly() || psc_ == 1) return;
    if (!platform::current().question(QStringLiteral("Создать счет на оплату (заказ-наряд) ?"))) return;
    double n = 0;
    if (Refused(this, DrawNumber(s_, id_, Numbered::Invoice, &n))) return;
    markCommitted();
    // The header writer stores the flag, the number and the date shown, so all three are brought
    // up to date here; otherwise the next write would put the former values back.
    psc_ = 1;
    nsc_ = n;
    nscField_->setText(QString::number(qint64(n)));
    SetDate(dscField_, QDate::currentDate());
    showPanels();
}

// Clears the flag in memory, and the change is stored with the next header write. The number and
// date stay in their hidden fields, and creating the invoice again draws a number anew instead of
// reusing the old one.
void oper_prodaj::annulInvoice()
{
    if (readOnly() || psc_ == 0) return;
    if (!platform::current().question(QStringLiteral("Аннулировать счет на оплату (заказ-наряд) ?"))) return;
    psc_ = 0;
    showPanels();
}

// Takes the same steps as createInvoice with its own flag, number and date, and asks DrawNumber
// for the VAT kind. Neither document requires the other.
void oper_prodaj::createVatInvoice()
{
    if (readOnly() || pscf_ == 1) return;
    if (!platform::current().question(QStringLiteral("Создать счет-фактуру ?"))) return;
    double n = 0;
    if (Refused(this, DrawNumber(s_, id_, Numbered::VatInvoice, &n))) return;
    markCommitted();
    pscf_ = 1;
    nscf_ = n;
    nscfField_->setText(QString::number(qint64(n)));
    SetDate(dscfField_, QDate::currentDate());
    showPanels();
}

void oper_prodaj::annulVatInvoice()
{
    if (readOnly() || pscf_ == 0) return;
    if (!platform::current().question(QStringLiteral("Аннулировать счет-фактуру ?"))) return;
    // As with the invoice, nscf_ keeps its number and the cleared flag waits for the next header
    // write.
    pscf_ = 0;
    showPanels();
}

// Opens the payment window for this operation and then takes over what may have changed there. If
// that window reports false, nothing is read again.
void oper_prodaj::paymentInfo()
{
    OperationPayment p;
    p.idoper = id_;
    p.ttype = isReturn() ? Outgoing : Incoming;
    // The direction is carried by ttype, so the amount goes over without a sign: a return
    // totalling -500 is passed as 500, outgoing. The total is computed afresh instead of being
    // taken from totals_.
    p.total = qAbs(ComputeSaleTotals(s_, id_).total.amount());
    p.idpost = idpost_;
    p.oplata = oplata_;
    if (!OpenOperationPayment(s_, payment_, p)) return;
    const std::optional<SaleHeader> h = ReadSale(s_, id_);
    // The stored kind of payment is read back because the payment window may have changed it. With
    // the old value left in oplata_, the next header write would undo that change.
    oplata_ = h ? h->oplata : 0;
    payKind_->setText(oplata_ != 0 ? warehouse::FGetNameOplata(s_, oplata_) : payment_.kindName());
    ZaprosLines(currentLine());
    // ZaprosLines has just set this index from the new payments, so the test must come after it.
    if (paid_->currentIndex() != 1)
        platform::current().warning(QStringLiteral("Статус операции <Не оплачено>\rПроверьте Вид оплаты и сумму оплаты"));
}

void oper_prodaj::print(const QString& which)
{
    // the document prints what is stored: the header as shown goes first
    if (!readOnly()) {
        // Write, commit and mark come in this order before printing. The header edits are
        // therefore stored from this point on, ahead of OK. At read-only level the document prints
        // from what was stored before.
        WriteSaleHeader(s_, shownHeader(), false);
        s_.CommitDocument();
        markCommitted();
    }
    if (!pickers_.printDocument) return;
    const reporting::Result r = pickers_.printDocument(id_, which);
    if (!r.ok) platform::current().error(r.message);
}

void oper_prodaj::ok()
{
    // The warehouse test is passed as a function, so the query runs when readyToSave calls it. It
    // uses the warehouse now chosen in the window, saved or not.
    if (!readyToSave([&] { return HasForeignWarehouse(s_, id_, idsklad_); }, dat_)) return;
    if (Refused(this, SaveSale(s_, shownHeader()))) return;
    // Reached after a successful save alone; a refusal leaves the window open with its entries so
    // that they can be corrected.
    closeSaved();
}

namespace sales {

// Makes a return from one sold line without this dialog and gives back its id. The result is 0
// when nothing was created: read-only level, a missing picker, a cancelled choice, a sold line not
// found or a refusal. enterNumber is tested up front because askQuantity belongs to the dialog.
double MakeReturn(db::Session& s, const SalePickers& pickers, double payKind, const std::function<void(double)>& open)
{
    platform::Platform& ui = platform::current();
    if (ReadOnlyLevel() || !pickers.chooseSoldLine || !pickers.enterNumber) return 0;
    ui.information(QStringLiteral("Выберите Продажу для возврата"));
    const std::optional<double> line = pickers.chooseSoldLine(0);
    if (!line) return 0;
    const std::optional<SoldLine> sold = ReadSoldLine(s, *line);
    if (!sold) return 0;
    const std::optional<double> kolvo = pickers.enterNumber(QStringLiteral("Введите количество для возврата"), {},
                                                            std::max(0.0, sold->kolvo - sold->returned));
    if (!kolvo) return 0;
    double id = 0;
    const Outcome r = CreateReturn(s, *line, *kolvo, payKind, &id);
    if (!r.ok) {
        ui.warning(r.message);
        return 0;
    }
    // The return already exists when open receives its id, so the id is handed back whatever
    // happens in the window opened. An empty open just skips this step.
    if (open) open(id);
    return id;
}

} // namespace sales
