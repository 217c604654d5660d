/*
 * Edits one timesheet row: codes and hours for each day, the rates, and the totals and pay that
 * follow from them. Each showing runs load(), which reads the card by id_ into card_, fills the
 * fields and ends with checkTariff(). Typing in an hours or rate field runs recompute(), which
 * works on a copy and changes only the screen. card_ keeps the values last loaded or saved; ok()
 * builds a new card from it, saves, commits and then replaces it. Read-only levels see the fields
 * disabled and leave without writing.
 */
#include "tabel.h"

#include "core/common/dates.h"
#include "core/common/numberedit.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace payroll;

namespace {

QLineEdit* ReadOnlyField(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

// Text that is no number and a number that does not fit both give nullopt, so readCells() needs a
// single test. The value is held in hundredths of an hour: 7.5 becomes 750.
std::optional<Hours> ParseHours(const QString& text)
{
    const std::optional<double> v = common::ParseNumber(text);
    if (!v) return std::nullopt;
    // a number too large for the column is refused like any other bad cell
    qint64 scaled = 0;
    if (!db::ToScaled(*v, 2, &scaled)) return std::nullopt;
    return Hours{scaled};
}

} // namespace

tabel::tabel(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("tabel"));
    setWindowTitle(QStringLiteral("Табель"));
    setModal(true);
    fio_ = ReadOnlyField(this, "fio");
    pod_ = ReadOnlyField(this, "pod");
    period_ = ReadOnlyField(this, "period");
    doljn_ = new QLineEdit(this);
    doljn_->setObjectName(QStringLiteral("doljn"));
    doljn_->setMaxLength(100);
    auto num = [this](const char* name, const QString& accessible) {
        auto* e = new common::NumberEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAccessibleName(accessible);
        return e;
    };
    tarif_ = num("tarif", QStringLiteral("Тариф, руб"));
    tarif2_ = num("tarif2", QStringLiteral("Тариф: за кол-во часов"));
    tarif3_ = num("tarif3", QStringLiteral("Выслуга, руб"));
    norma4_ = num("norma4", QStringLiteral("Выслуга: за кол-во часов"));
    dayotr_ = ReadOnlyField(this, "dayotr");
    itogo_ = ReadOnlyField(this, "itogo");
    dayotr1_ = ReadOnlyField(this, "dayotr1");
    casotr1_ = ReadOnlyField(this, "casotr1");
    summa_ = ReadOnlyField(this, "summa");
    summa2_ = ReadOnlyField(this, "summa2");
    staj_ = new QLabel(this);
    staj_->setObjectName(QStringLiteral("staj"));
    vyvod_ = new QCheckBox(QStringLiteral("Выводить в Табеле"), this);
    vyvod_->setObjectName(QStringLiteral("tvyvod"));
    tariffBtn_ = ui::MakeButton(this, QStringLiteral("tariff"), QStringLiteral("Тариф"), QStringLiteral("Проверить тариф в карточке договоров"));
    contractsBtn_ = ui::MakeButton(this, QStringLiteral("contracts"), QStringLiteral("Договор"),
                                   QStringLiteral("Вывести список договоров из карточки Сотрудника"));
    okBtn_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    cancelBtn_ = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));

    auto* head = new QGridLayout;
    int r = 0;
    // row and pair share the counter r, so the order of these calls is the order of the lines on
    // screen, and the label and check box below land in the next free row.
    auto row = [&](const QString& caption, QWidget* w, int span = 3) {
        head->addWidget(ui::BuddyLabel(this, caption, w), r, 0);
        head->addWidget(w, r, 1, 1, span);
        ++r;
    };
    row(QStringLiteral("ФИО"), fio_);
    row(QStringLiteral("Подразделение"), pod_);
    row(QStringLiteral("Период"), period_);
    row(QStringLiteral("Должность"), doljn_);
    auto pair = [&](const QString& a, QWidget* wa, const QString& b, QWidget* wb) {
        head->addWidget(ui::BuddyLabel(this, a, wa), r, 0);
        head->addWidget(wa, r, 1);
        QLabel* lb = ui::BuddyLabel(this, b, wb);
        head->addWidget(lb, r, 2);
        head->addWidget(wb, r, 3);
        ++r;
    };
    pair(QStringLiteral("Тариф, руб"), tarif_, QStringLiteral("за кол-во часов"), tarif2_);
    pair(QStringLiteral("Выслуга, руб"), tarif3_, QStringLiteral("за кол-во часов"), norma4_);
    pair(QStringLiteral("Всего отработано, дн."), dayotr_, QStringLiteral("Всего отработано, ч."), itogo_);
    pair(QStringLiteral("в т.ч. за 1-15 число, дн."), dayotr1_, QStringLiteral("в т.ч. за 1-15 число, ч."), casotr1_);
    pair(QStringLiteral("Итого начислено"), summa_, QStringLiteral("Итого выслуга"), summa2_);
    head->addWidget(staj_, r, 0, 1, 2);
    head->addWidget(vyvod_, r, 2, 1, 2);

    // two blocks of days: 1..15 above, 16..31 below
    auto* days = new QGridLayout;
    days->setHorizontalSpacing(1);
    days->setVerticalSpacing(1);
    const char* rowNames[] = {"Код", "Час", "Код2", "Час2"};
    for (int block = 0; block < 2; ++block) {
        // Each block takes five grid rows, one for the day labels and four for the cells, so the
        // second starts at row 5.
        const int top = block * 5;
        for (int k = 0; k < 4; ++k) days->addWidget(new QLabel(QString::fromUtf8(rowNames[k]), this), top + 1 + k, 0);
        for (int i = 0; i < 16; ++i) {
            // The first block stops after 15 cells and the second goes on from there: in block 1,
            // i = 0 gives 15 + 0 + 1 = 16 and i = 15 gives 31. The widgets of day d are kept at
            // index d - 1.
            const int d = block * 15 + i + 1;
            if (d > kDays || (block == 0 && i == 15)) break;
            auto* lbl = new QLabel(this);
            lbl->setAlignment(Qt::AlignCenter);
            lbl->setFixedWidth(40);
            dayLabel_[d - 1] = lbl;
            days->addWidget(lbl, top, i + 1);
            auto cell = [&](const char* kind, int k, bool code) {
                auto* e = new QLineEdit(this);
                e->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(kind)).arg(d));
                e->setFixedWidth(40);
                e->setAlignment(Qt::AlignCenter);
                if (code) {
                    e->setMaxLength(10);
                    QFont f = e->font();
                    f.setBold(true);
                    e->setFont(f);
                }
                e->setAccessibleName(QStringLiteral("%1 %2 числа").arg(QString::fromUtf8(rowNames[k])).arg(d));
                days->addWidget(e, top + 1 + k, i + 1);
                return e;
            };
            kod_[d - 1] = cell("kod", 0, true);
            n_[d - 1] = cell("n", 1, false);
            dkod_[d - 1] = cell("dkod", 2, true);
            m_[d - 1] = cell("m", 3, false);
            for (QLineEdit* e : {n_[d - 1], m_[d - 1]})
                connect(e, &QLineEdit::textEdited, this, [this] {
                    // textEdited comes from typing, not from setText(), so the texts that load()
                    // puts into the hours cells do not call back here.
                    if (!loading_) ui::Guarded([&] { recompute(); });
                });
        }
    }
    for (common::NumberEdit* e : {tarif_, tarif2_, tarif3_, norma4_})
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!loading_) ui::Guarded([&] { recompute(); });
        });
    connect(tariffBtn_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { checkTariff(); }); });
    connect(contractsBtn_, &QPushButton::clicked, this, [this] {
        // showContracts may be unset, and an empty std::function throws when called, so it is
        // tested first.
        if (showContracts) ui::Guarded([&] { showContracts(card_.idkart); });
    });
    connect(okBtn_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    connect(cancelBtn_, &QPushButton::clicked, this, &tabel::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(tariffBtn_);
    buttons->addWidget(contractsBtn_);
    buttons->addStretch(1);
    buttons->addWidget(okBtn_);
    buttons->addWidget(cancelBtn_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addLayout(days);
    lay->addLayout(buttons);
}

void tabel::showEvent(QShowEvent* e)
{
    ui::UnitDialog::showEvent(e);
    // A restored window sends a spontaneous event, and loading again then would overwrite unsaved
    // edits.
    if (e->spontaneous()) return;
    ui::Guarded([&] { load(); });
}

void tabel::load()
{
    loading_ = true;
    card_ = ReadCard(s_, id_);
    const Card& c = card_;
    fio_->setText((c.fam + u' ' + c.im + u' ' + c.ot).simplified());
    pod_->setText(c.orgName + u'/' + c.ttName + u'/' + c.podName);
    period_->setText(common::MonthName(c.month) + u' ' + QString::number(c.year));
    doljn_->setText(c.doljn);
    tarif_->setValue(c.tarif.amount());
    tarif2_->setValue(c.tarif2.hours());
    tarif3_->setValue(c.tarif3.amount());
    norma4_->setValue(c.norma4.hours());
    vyvod_->setChecked(c.tvyvod);
    if (c.datstaj.isValid() && !common::IsEmptyDate(c.datstaj)) {
        const common::MonthsCount m = common::GetMonthsCount(c.datstaj, QDate::currentDate());
        staj_->setText(QStringLiteral("Стаж в организации %1 лет %2 мес %3 дн").arg(m.years).arg(m.months).arg(m.days));
    } else {
        staj_->setText(QStringLiteral("Стаж в организации"));
    }
    const int nday = common::NDayMes(c.month, c.year);
    // The loop covers all kDays cells, not just those of the month. The same window can be shown
    // for another row, so cells past the month's end are hidden and emptied, and those a shorter
    // month had hidden come back.
    for (int d = 1; d <= kDays; ++d) {
        const bool shown = d <= nday;
        const Day& x = c.days[d - 1];
        const bool weekend = shown && QDate(c.year, c.month, d).dayOfWeek() >= 6;
        const QString colour = weekend ? QStringLiteral("color: red;") : QStringLiteral("color: blue;");
        dayLabel_[d - 1]->setVisible(shown);
        dayLabel_[d - 1]->setText(shown ? DayTitle(d, c.month, c.year) : QString());
        dayLabel_[d - 1]->setStyleSheet(colour);
        for (QLineEdit* e : {kod_[d - 1], n_[d - 1], dkod_[d - 1], m_[d - 1]}) {
            e->setVisible(shown);
            e->setStyleSheet(colour);
        }
        kod_[d - 1]->setText(shown ? x.kod.toUpper() : QString());
        n_[d - 1]->setText(shown && !x.n.isZero() ? HoursNumber(x.n) : QString());
        dkod_[d - 1]->setText(shown ? x.dkod.toUpper() : QString());
        m_[d - 1]->setText(shown && !x.m.isZero() ? HoursNumber(x.m) : QString());
    }
    dayotr_->setText(QString::number(c.totals.dayotr));
    itogo_->setText(HoursNumber(c.totals.itogo));
    dayotr1_->setText(QString::number(c.totals.dayotr1));
    casotr1_->setText(HoursNumber(c.totals.casotr1));
    summa_->setText(common::FormatMoney(c.summa.amount()));
    summa2_->setText(common::FormatMoney(c.summa2.amount()));
    setReadOnly(ReadOnlyLevel());
    loading_ = false;
    // The check comes last because it compares the rates now on screen, and it may replace them
    // and call recompute().
    checkTariff();
    doljn_->setFocus(Qt::OtherFocusReason);
}

// okBtn_ stays enabled, as read-only levels leave through it. The contract button depends only on
// whether a callback is set. reject() takes a disabled cancelBtn_ as the sign of a read-only
// level, so the two must stay in step.
void tabel::setReadOnly(bool ro)
{
    for (int d = 1; d <= kDays; ++d)
        for (QLineEdit* e : {kod_[d - 1], n_[d - 1], dkod_[d - 1], m_[d - 1]}) e->setEnabled(!ro);
    for (QWidget* w : std::initializer_list<QWidget*>{tarif_, tarif2_, tarif3_, norma4_, vyvod_, doljn_}) w->setEnabled(!ro);
    cancelBtn_->setEnabled(!ro);
    tariffBtn_->setEnabled(!ro);
    contractsBtn_->setEnabled(bool(showContracts));
}

// Fills days and rates from the fields and stops at the first one that does not parse, with the
// focus on it. What was read before that stays in the arguments, so callers pass copies and drop
// them on false.
bool tabel::readCells(Days& days, Rates& rates)
{
    const int nday = common::NDayMes(card_.month, card_.year);
    for (int d = 1; d <= nday; ++d) {
        Day& x = days[d - 1];
        x.kod = kod_[d - 1]->text().trimmed().toUpper();
        x.dkod = dkod_[d - 1]->text().trimmed().toUpper();
        const std::optional<Hours> n = ParseHours(n_[d - 1]->text());
        if (!n) {
            n_[d - 1]->setFocus(Qt::OtherFocusReason);
            return false;
        }
        x.n = *n;
        const std::optional<Hours> m = ParseHours(m_[d - 1]->text());
        if (!m) {
            m_[d - 1]->setFocus(Qt::OtherFocusReason);
            return false;
        }
        x.m = *m;
    }
    // Days beyond the month are reset, so in a 30-day month day 31 carries neither code nor hours
    // into the totals or the saved card.
    for (int d = nday + 1; d <= kDays; ++d) days[d - 1] = Day{};
    auto money = [](common::NumberEdit* e) { return common::Kopecks::of(e->value()); };
    auto hours = [](common::NumberEdit* e) { return Hours::of(e->value()); };
    rates.tarif = money(tarif_);
    rates.tarif2 = hours(tarif2_);
    rates.tarif3 = money(tarif3_);
    rates.norma4 = hours(norma4_);
    // An empty rate field passes, while other text has to parse. The test runs after the rates are
    // taken, so on false they must not be used.
    for (common::NumberEdit* e : {tarif_, tarif2_, tarif3_, norma4_})
        if (!e->text().trimmed().isEmpty() && !common::ParseNumber(e->text())) {
            e->setFocus(Qt::OtherFocusReason);
            return false;
        }
    return true;
}

// Works on a copy of card_.days, so card_ stays as loaded. If a field does not parse, the totals
// on screen keep their former values.
bool tabel::recompute()
{
    Days days = card_.days;
    Rates rates;
    if (!readCells(days, rates)) return false;
    const int nday = common::NDayMes(card_.month, card_.year);
    const Totals t = ComputeTotals(days, nday);
    // days took its codes from these same cells, so a code where the cell is blank was put there
    // by ComputeTotals(). Only blank cells are filled; a code the user typed stays.
    for (int d = 1; d <= nday; ++d)
        if (kod_[d - 1]->text().trimmed().isEmpty() && !days[d - 1].kod.isEmpty()) kod_[d - 1]->setText(days[d - 1].kod);
    dayotr_->setText(QString::number(t.dayotr));
    itogo_->setText(HoursNumber(t.itogo));
    dayotr1_->setText(QString::number(t.dayotr1));
    casotr1_->setText(HoursNumber(t.casotr1));
    // Both sums use the same total hours t.itogo; only the rate and its hours norm differ.
    summa_->setText(common::FormatMoney(PayByRate(rates.tarif, rates.tarif2, t.itogo).amount()));
    summa2_->setText(common::FormatMoney(PayByRate(rates.tarif3, rates.norma4, t.itogo).amount()));
    return true;
}

// Compares the rates on screen, saved or not, with those of the employee's contracts for this
// division and month. The day cells are read along with them, so one bad cell ends the check with
// no more than the focus moved to it.
void tabel::checkTariff()
{
    const Rates contract = ContractRates(s_, card_.idkart, card_.idpod, card_.month, card_.year);
    Days days = card_.days;
    Rates mine;
    if (!readCells(days, mine)) return;
    const RateCheck r = CheckRates(mine, contract);
    if (r.fill && !ReadOnlyLevel()) {
        // loading_ holds back recompute() while only some of the four rates are replaced; one call
        // follows when all are in.
        loading_ = true;
        tarif_->setValue(r.fill->tarif.amount());
        tarif2_->setValue(r.fill->tarif2.hours());
        tarif3_->setValue(r.fill->tarif3.amount());
        norma4_->setValue(r.fill->norma4.hours());
        loading_ = false;
        recompute();
    }
    for (const QString& w : r.warnings) platform::current().warning(w);
}

void tabel::ok()
{
    // A read-only level closes as accepted with nothing saved or committed.
    if (ReadOnlyLevel()) {
        accept();
        return;
    }
    // Edits go into a copy, and card_ takes them only after the commit. If a cell is bad or
    // SaveCard() throws, card() still returns what was loaded.
    Card c = card_;
    Rates rates;
    if (!readCells(c.days, rates)) return;
    c.doljn = doljn_->text();
    c.tvyvod = vyvod_->isChecked();
    c.tarif = rates.tarif;
    c.tarif2 = rates.tarif2;
    c.tarif3 = rates.tarif3;
    c.norma4 = rates.norma4;
    SaveCard(s_, c);
    s_.PCommit();
    card_ = c;
    accept();
}

void tabel::reject()
{
    if (!cancelBtn_->isEnabled() && isVisible()) {
        // read-only levels leave by "Ok !"; Escape closes as that does
        accept();
        return;
    }
    // Answering no keeps the window open with its edits; only a yes goes on to the rollback.
    if (!platform::current().question(QStringLiteral("Выйти без сохранения"))) return;
    s_.Rollback();
    ui::UnitDialog::reject();
}
