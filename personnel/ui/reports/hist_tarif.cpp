/*
 * Lists tariff changes for a period, optionally narrowed to a trade point, a division and a name
 * search. Each place is held as a number for the query plus a read-only text for the eye, and the
 * number 0 stands for no choice. A division belongs to the trade point it was picked under, so
 * changing or clearing the trade point clears the division too. The pickers only alter these
 * members; query() reads them later and fills the rows that the grid and the export use.
 */
#include "hist_tarif.h"

#include "core/ui/controls.h"
#include "personnel/ui/employees_tab.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace personnel::reports;

namespace {

// Read-only because typed text would have no number behind it, and the query goes by the number.
QLineEdit* PlaceField(QWidget* parent, const QString& objectName)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setReadOnly(true);
    e->setMinimumWidth(150);
    return e;
}

} // namespace

hist_tarif::hist_tarif(db::Session& s, QWidget* parent)
    : RowsReportWindow(s, QStringLiteral("hist_tarif"), QStringLiteral("Журнал изменения тарифов"), parent)
{
    addPeriod(from_, to_);
    tt_ = PlaceField(this, QStringLiteral("tradePoint"));
    pod_ = PlaceField(this, QStringLiteral("division"));
    QPushButton* ttPick = ui::MakeButton(this, QStringLiteral("chooseTradePoint"), QStringLiteral("..."),
                                         QStringLiteral("Выбрать Торговую точку"));
    QPushButton* podPick = ui::MakeButton(this, QStringLiteral("chooseDivision"), QStringLiteral("..."),
                                          QStringLiteral("Выбрать Подразделение"));
    QPushButton* ttClear = ui::MakeButton(this, QStringLiteral("clearTradePoint"), QStringLiteral("×"),
                                          QStringLiteral("Сбросить фильтр по Торговой точке"));
    QPushButton* podClear = ui::MakeButton(this, QStringLiteral("clearDivision"), QStringLiteral("×"),
                                           QStringLiteral("Сбросить фильтр по Подразделению"));
    // icon-like buttons are named by their hints
    ttPick->setAccessibleName(ttPick->toolTip());
    podPick->setAccessibleName(podPick->toolTip());
    ttClear->setAccessibleName(ttClear->toolTip());
    podClear->setAccessibleName(podClear->toolTip());
    for (QPushButton* b : {ttPick, podPick, ttClear, podClear}) b->setMaximumWidth(28);
    connect(ttPick, &QPushButton::clicked, this, [this] { ui::Guarded([this] { chooseTradePoint(); }); });
    connect(podPick, &QPushButton::clicked, this, [this] { ui::Guarded([this] { chooseDivision(); }); });
    connect(ttClear, &QPushButton::clicked, this, &hist_tarif::clearTradePoint);
    connect(podClear, &QPushButton::clicked, this, &hist_tarif::clearDivision);

    // The casts give the braced list a single element type; label, edit and button pointers would
    // not deduce to a common one.
    for (QWidget* w : {static_cast<QWidget*>(ui::BuddyLabel(this, QStringLiteral("Торговая точка"), tt_)),
                       static_cast<QWidget*>(tt_), static_cast<QWidget*>(ttPick), static_cast<QWidget*>(ttClear),
                       static_cast<QWidget*>(ui::BuddyLabel(this, QStringLiteral("Подразделение"), pod_)),
                       static_cast<QWidget*>(pod_), static_cast<QWidget*>(podPick),
                       static_cast<QWidget*>(podClear)})
        addFilter(w);
    fio_ = addSearch(QStringLiteral("fio"));

    setColumns(HisColumns, HistTitle, {80, 250, 160, 130, 130, 260},
        [this](int r, int c) {
            // The two parts of the pair become the first and second line of the cell.
            const auto cell = HistCell(rows_.at(r), c);
            return QStringList{cell.first, cell.second};
        },
        {HisTarif, HisVysluga}, true);
}

void hist_tarif::reset()
{
    // This clears the division as well; the dates and the name search are not touched here.
    clearTradePoint();
}

void hist_tarif::chooseTradePoint()
{
    // The outer call returns the picker itself, which may be unset; the button then does nothing.
    // An empty answer from the picker keeps the present choice.
    if (!personnel::chooseTradePoint()) return;
    const std::optional<personnel::Place> p = personnel::chooseTradePoint()();
    if (!p) return;
    idtt_ = p->id;
    tt_->setText(p->name);
    // The old division was picked under the former trade point. It goes even when the same trade
    // point is picked again.
    clearDivision();
}

void hist_tarif::chooseDivision()
{
    // a division is picked among those of the trade point chosen
    if (idtt_ <= 0 || !personnel::chooseDivision()) return;
    const std::optional<personnel::Place> p = personnel::chooseDivision()(idtt_);
    if (!p) return;
    idpod_ = p->id;
    pod_->setText(p->name);
}

void hist_tarif::clearTradePoint()
{
    idtt_ = 0;
    tt_->clear();
    clearDivision();
}

void hist_tarif::clearDivision()
{
    idpod_ = 0;
    pod_->clear();
}

int hist_tarif::query()
{
    TariffFilter f;
    f.from = from_->date();
    f.to = to_->date();
    // Both are 0 when nothing is picked. A non-zero idpod comes only with a positive idtt, since a
    // division cannot be picked without a trade point.
    f.idtt = idtt_;
    f.idpod = idpod_;
    f.fio = fio_->text();
    rows_ = ZaprosHistTarif(session(), f);
    return int(rows_.size());
}

reporting::Result hist_tarif::excel(QString* workFile)
{
    return ExcelHistTarif(rows_, workFile);
}
