/*
 * Shows one accrual record and writes the edited part of it back. Each showing by the program runs
 * load, which reads the record into card_, fills the fields and calls recompute; typing in an
 * editable field runs recompute again. Edits are applied to copies, so card_ keeps the loaded
 * values until ok has saved and committed. Both recompute and ok take the typed values through
 * readEdits, so they accept the same input. setInput has to be called before the window is shown,
 * because load uses the id and texts it stores.
 */
#include "kartnac.h"

#include "core/common/calculatordialog.h"
#include "core/common/dates.h"
#include "core/common/numberedit.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace payroll;
using common::Kopecks;

kartnac::kartnac(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("kartnac"));
    setWindowTitle(QStringLiteral("Начисления сотрудник"));
    setModal(true);
    auto ro = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    auto num = [this](const char* name) {
        auto* e = new common::NumberEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // textEdited comes from the user's typing and not from setText; loading_ additionally
        // keeps totals from being worked out while load has filled only some of the fields.
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!loading_) ui::Guarded([&] { recompute(); });
        });
        return e;
    };
    fioField_ = ro("fio");
    placeField_ = ro("place");
    period_ = ro("period");
    dayotr_ = ro("dayotr");
    itogo_ = ro("itogo");
    tarif_ = ro("tarif");
    tarif2_ = ro("tarif2");
    tarif3_ = ro("tarif3");
    norma4_ = ro("norma4");
    summa_ = ro("summa");
    summa2_ = ro("summa2");
    sdeln_ = ro("sdeln");
    plus_ = ro("plus");
    contract_ = ro("contract");
    contractPlace_ = ro("contractPlace");
    procee_ = num("procee");
    boln_ = num("boln");
    otpusk_ = num("otpusk");
    sdelt_ = num("sdelt");
    sdelk_ = num("sdelk");
    okBtn_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    cancelBtn_ = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    connect(okBtn_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    connect(cancelBtn_, &QPushButton::clicked, this, &kartnac::reject);
    // the calculator only works sums out: nothing of it goes into the card
    calc_ = new common::CalculatorDialog(this);
    calcBtn_ = ui::MakeButton(this, QStringLiteral("calc"), QStringLiteral("Калькулятор"));
    connect(calcBtn_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { calc_->exec(); }); });

    auto* g = new QGridLayout;
    int r = 0;
    // The widget spans three columns so that single rows line up with the four columns pair uses.
    auto row = [&](const QString& caption, QWidget* w) {
        g->addWidget(ui::BuddyLabel(this, caption, w), r, 0);
        g->addWidget(w, r, 1, 1, 3);
        ++r;
    };
    auto pair = [&](const QString& a, QWidget* wa, const QString& b, QWidget* wb) {
        g->addWidget(ui::BuddyLabel(this, a, wa), r, 0);
        g->addWidget(wa, r, 1);
        g->addWidget(ui::BuddyLabel(this, b, wb), r, 2);
        g->addWidget(wb, r, 3);
        ++r;
    };
    row(QStringLiteral("ФИО"), fioField_);
    row(QStringLiteral("Подразделение"), placeField_);
    row(QStringLiteral("Отчетный период"), period_);
    pair(QStringLiteral("Всего отработано, дн."), dayotr_, QStringLiteral("час."), itogo_);
    pair(QStringLiteral("Тариф, руб"), tarif_, QStringLiteral("/ час."), tarif2_);
    pair(QStringLiteral("Выслуга, руб"), tarif3_, QStringLiteral("/ час."), norma4_);
    pair(QStringLiteral("По тарифу"), summa_, QStringLiteral("За выслугу"), summa2_);
    pair(QStringLiteral("Тариф сдельно"), sdelt_, QStringLiteral("Кол-во сдельно"), sdelk_);
    row(QStringLiteral("Начислено сдельно"), sdeln_);
    row(QStringLiteral("Прочее"), procee_);
    row(QStringLiteral("Больничные"), boln_);
    row(QStringLiteral("Отпускные"), otpusk_);
    row(QStringLiteral("Итого начислено"), plus_);
    row(QStringLiteral("Тариф на "), contract_);
    // row() does not return the label it creates, so it is fetched from the grid. r has already
    // moved on, hence r - 1, and this line must directly follow its row() call. load() needs the
    // label to put the tariff's date into the caption.
    contractLabel_ = qobject_cast<QLabel*>(g->itemAtPosition(r - 1, 0)->widget());
    row(QStringLiteral("Договор"), contractPlace_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(calcBtn_);
    buttons->addStretch(1);
    buttons->addWidget(okBtn_);
    buttons->addWidget(cancelBtn_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addLayout(buttons);
}

void kartnac::showEvent(QShowEvent* e)
{
    ui::UnitDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Loading then would throw away what the user has typed but not saved.
    if (e->spontaneous()) return;
    ui::Guarded([&] { load(); });
}

void kartnac::load()
{
    loading_ = true;
    card_ = ReadAccrual(s_, id_);
    const AccrualCard& c = card_;
    fioField_->setText(fio_);
    placeField_->setText(place_);
    period_->setText(common::MonthName(c.month) + u' ' + QString::number(c.year) + QStringLiteral(" г."));
    dayotr_->setText(QString::number(c.dayotr));
    itogo_->setText(HoursNumber(c.itogo));
    tarif_->setText(common::FormatMoney(c.tarif.amount()));
    tarif2_->setText(HoursNumber(c.tarif2));
    tarif3_->setText(common::FormatMoney(c.tarif3.amount()));
    norma4_->setText(HoursNumber(c.norma4));
    summa_->setText(common::FormatMoney(c.a.summa.amount()));
    summa2_->setText(common::FormatMoney(c.a.summa2.amount()));
    procee_->setValue(c.a.procee.amount());
    boln_->setValue(c.a.boln.amount());
    otpusk_->setValue(c.a.otpusk.amount());
    sdelt_->setValue(c.a.sdelt.amount());
    sdelk_->setValue(c.a.sdelk.number());
    // The lookup uses the employee, division and period of the card just read, so it must come
    // after ReadAccrual.
    const ContractTariff t = FindContractTariff(s_, c.idkart, c.idpod, c.month, c.year);
    const QString on = QStringLiteral("Тариф на ") + t.on.toString(QStringLiteral("dd.MM.yyyy"));
    contractLabel_->setText(on);
    // The caption changes with the date, so the accessible name is renewed along with it.
    contract_->setAccessibleName(on);
    contract_->setText(common::FormatMoney(t.rates.tarif.amount()) + QStringLiteral(" руб / ") + HoursNumber(t.rates.tarif2)
                       + QStringLiteral("ч."));
    contractPlace_->setText(t.place);
    const bool ro = ReadOnlyLevel();
    for (QWidget* w : std::initializer_list<QWidget*>{procee_, boln_, otpusk_, sdelt_, sdelk_}) w->setEnabled(!ro);
    loading_ = false;
    // The typing handler was held back during the fill, and this call is what gives the piece-work
    // and grand total fields their first text.
    recompute();
    procee_->setFocus(Qt::OtherFocusReason);
}

// Checks all five fields before writing any, so a false result leaves `a` untouched. The first
// field in the list whose text does not parse gets the focus. A blank field passes the check, and
// its value() is used as it is.
bool kartnac::readEdits(Accrual& a)
{
    for (common::NumberEdit* e : {procee_, boln_, otpusk_, sdelt_, sdelk_})
        if (!e->text().trimmed().isEmpty() && !common::ParseNumber(e->text())) {
            e->setFocus(Qt::OtherFocusReason);
            return false;
        }
    a.procee = Kopecks::of(procee_->value());
    a.boln = Kopecks::of(boln_->value());
    a.otpusk = Kopecks::of(otpusk_->value());
    a.sdelt = Kopecks::of(sdelt_->value());
    // The piece count is a Quantity, not an amount of money like the four values above.
    a.sdelk = Quantity::of(sdelk_->value());
    return true;
}

// Works on a copy that starts from the loaded record, so the parts that cannot be edited keep
// their stored values and card_ does not change. When a field does not parse, both totals keep
// their previous text.
bool kartnac::recompute()
{
    Accrual a = card_.a;
    if (!readEdits(a)) return false;
    sdeln_->setText(common::FormatMoney(PieceWorkOf(a).amount()));
    plus_->setText(common::FormatMoney(AccruedOf(a).amount()));
    return true;
}

void kartnac::ok()
{
    // At a read-only level the card closes as accepted without saving, so an accepted result does
    // not prove that anything was written.
    if (ReadOnlyLevel()) {
        accept();
        return;
    }
    AccrualCard c = card_;
    // Input that does not parse leaves the window open with the focus on the field, and nothing is
    // saved.
    if (!readEdits(c.a)) return;
    SaveAccrual(s_, c);
    s_.PCommit();
    // Replaced only after the save and the commit have returned; if either throws, card() still
    // gives the loaded values.
    card_ = c;
    accept();
}
