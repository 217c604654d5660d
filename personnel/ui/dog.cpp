#include "dog.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/common/numberedit.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "core/ui/listwindow.h"
#include "filter_kandid.h"
#include "personnel/employees/employees.h"
#include "personnel/org/org.h"
#include "vyborPod.h"
#include "warehouse/pickers/directory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace dc = personnel::contracts;

namespace {

void OnClick(QPushButton* b, QWidget* w, std::function<void()> handler)
{
    QObject::connect(b, &QPushButton::clicked, w, [handler = std::move(handler)] { ui::Guarded(handler); });
}

QStandardItem* Cell(const QString& first, const QString& second = {})
{
    auto* item = new QStandardItem(first);
    item->setEditable(false);
    if (!second.isEmpty()) item->setData(second, grid::SecondLineRole);
    return item;
}

common::NumberEdit* Number(QWidget* parent, const char* name)
{
    auto* e = new common::NumberEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

namespace personnel {

void FillContractList(QStandardItemModel* model, const QList<contracts::ListRow>& rows)
{
    model->setRowCount(0);
    for (const contracts::ListRow& r : rows) {
        QList<QStandardItem*> line;
        const QColor colour = r.c.vyvod ? QColor(Qt::blue) : QColor(Qt::darkGreen);
        for (int c = 0; c < contracts::ColumnCount; ++c) {
            const contracts::Cell cell = contracts::CellOf(r, c);
            QStandardItem* item = Cell(cell.first, cell.second);
            item->setData(QBrush(colour), Qt::ForegroundRole);
            item->setData(r.c.id, Qt::UserRole);
            line << item;
        }
        model->appendRow(line);
    }
}

} // namespace personnel

// --- history -------------------------------------------------------------------------

history::history(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("history"));
    setWindowTitle(QStringLiteral("История тарифов"));
    setModal(true);
    resize(520, 360);
    model_ = new QStandardItemModel(0, 4, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Дата"), QString(), QStringLiteral("Тариф руб"),
                                       QStringLiteral("Выслуга")});
    grid::Look look;
    look.twoLines = true;
    view_ = ui::MakeListGrid(this, look, QStringLiteral("grid"), QStringLiteral("История тарифов"), model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    delete_ = ui::MakeButton(this, QStringLiteral("delete"), QStringLiteral("-"), QStringLiteral("Удалить запись"));
    delete_->setAccessibleName(QStringLiteral("Удалить запись"));
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    OnClick(delete_, this, [this] { deleteRow(); });
    OnClick(okB, this, [this] { ok(); });
    auto* b = new QHBoxLayout;
    b->addWidget(delete_);
    b->addStretch(1);
    b->addWidget(okB);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(view_, 1);
    lay->addLayout(b);
}

void history::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        delete_->setVisible(!personnel::ReadOnlyLevel());
        ui::Guarded([&] { Zapros(); });
        view_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void history::Zapros()
{
    rows_ = dc::ZaprosHistory(s_, iddog_);
    model_->setRowCount(0);
    for (const dc::HistoryRow& r : rows_) {
        model_->appendRow({Cell(r.dat.isValid() ? common::DateText(r.dat) : QString()),
                           Cell(QStringLiteral("было"), QStringLiteral("стало")),
                           Cell(dc::RateText(r.before.tarif, r.before.tarif2), dc::RateText(r.after.tarif, r.after.tarif2)),
                           Cell(dc::RateText(r.before.tarif3, r.before.norma4),
                                dc::RateText(r.after.tarif3, r.after.norma4))});
    }
    ui::PositionOn(view_, 0);
}

void history::deleteRow()
{
    if (personnel::ReadOnlyLevel()) return;
    const int row = ui::CurrentRow(view_);
    if (row < 0 || row >= rows_.size()) return;
    if (!platform::current().question(QStringLiteral("Удалить запись ?"))) return;
    dc::DeleteHistory(s_, rows_[row].id);
    s_.PCommit(); // kept in the unit of the window that opened it
    Zapros();
}

void history::ok()
{
    accept();
}

// --- dog -------------------------------------------------------------------------------

dog::dog(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("dog"));
    setWindowTitle(QStringLiteral("Договор"));
    setModal(true);
    history_ = new history(s_, this);
    num_ = new QLineEdit(this);
    num_->setObjectName(QStringLiteral("num"));
    num_->setMaxLength(30);
    dat_ = personnel::CandidateDateField(this, QStringLiteral("dat"));
    datend_ = personnel::CandidateDateField(this, QStringLiteral("datend"));
    tarif_ = Number(this, "tarif");
    tarif2_ = Number(this, "tarif2");
    tarif3_ = Number(this, "tarif3");
    norma4_ = Number(this, "norma4");
    place_ = new QLineEdit(this);
    place_->setObjectName(QStringLiteral("place"));
    place_->setReadOnly(true);
    placeBtn_ = ui::MakeButton(this, QStringLiteral("choosePlace"), QStringLiteral("..."),
                               QStringLiteral("Выбрать Работодатель/Торговая точка (филиал)/Подразделение"));
    placeBtn_->setAccessibleName(QStringLiteral("Выбрать Работодатель/Торговая точка (филиал)/Подразделение"));
    doljn_ = new QLineEdit(this);
    doljn_->setObjectName(QStringLiteral("doljn"));
    doljn_->setMaxLength(100);
    doljnBtn_ = ui::MakeButton(this, QStringLiteral("choosePosition"), QStringLiteral("Выбрать из Справочника"));
    ttype_ = new QComboBox(this);
    ttype_->setObjectName(QStringLiteral("ttype"));
    ttype_->addItems({QStringLiteral("Основная запись"), QStringLiteral("Изменение тарифов/окладов")});
    ttype_->setAccessibleName(QStringLiteral("Тип записи"));
    vyvod_ = new QCheckBox(QStringLiteral("Выводить в Табеле"), this);
    vyvod_->setObjectName(QStringLiteral("vyvod"));
    closed_ = new QCheckBox(QStringLiteral("Договор закрыт"), this);
    closed_->setObjectName(QStringLiteral("closed"));
    historyBtn_ = ui::MakeButton(this, QStringLiteral("history"), QStringLiteral("История"),
                                 QStringLiteral("История изменения тарифов"));
    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    OnClick(placeBtn_, this, [this] { chooseDivision(); });
    OnClick(doljnBtn_, this, [this] { choosePosition(); });
    OnClick(historyBtn_, this, [this] { showHistory(); });
    OnClick(ok_, this, [this] { ok(); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        saved_ = false;
        reject();
    });

    auto* g = new QGridLayout;
    int row = 0;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Номер"), num_), row, 0);
    g->addWidget(num_, row, 1);
    g->addWidget(ttype_, row, 2, 1, 2);
    ++row;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Дата начала"), dat_), row, 0);
    g->addWidget(dat_, row, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Дата окончания"), datend_), row, 2);
    g->addWidget(datend_, row, 3);
    ++row;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Тариф, руб"), tarif_), row, 0);
    g->addWidget(tarif_, row, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("за кол-во часов"), tarif2_), row, 2);
    g->addWidget(tarif2_, row, 3);
    ++row;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Выслуга, руб"), tarif3_), row, 0);
    g->addWidget(tarif3_, row, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("за кол-во часов"), norma4_), row, 2);
    g->addWidget(norma4_, row, 3);
    ++row;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Работодатель"), place_), row, 0);
    auto* placeRow = new QHBoxLayout;
    placeRow->addWidget(place_, 1);
    placeRow->addWidget(placeBtn_);
    g->addLayout(placeRow, row, 1, 1, 3);
    ++row;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Должность"), doljn_), row, 0);
    g->addWidget(doljn_, row, 1, 1, 2);
    g->addWidget(doljnBtn_, row, 3);
    ++row;
    g->addWidget(vyvod_, row, 0, 1, 2);
    g->addWidget(closed_, row, 2, 1, 2);
    auto* b = new QHBoxLayout;
    b->addWidget(historyBtn_);
    b->addStretch(1);
    b->addWidget(ok_);
    b->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addLayout(b);
    resize(560, sizeHint().height());
}

void dog::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        saved_ = false;
        const bool writable = !personnel::ReadOnlyLevel();
        for (QWidget* w : std::initializer_list<QWidget*>{num_, dat_, datend_, tarif_, tarif2_, tarif3_, norma4_,
                                                          doljn_, ttype_, vyvod_, closed_})
            w->setEnabled(writable);
        for (QPushButton* w : {placeBtn_, doljnBtn_, ok_}) w->setVisible(writable);
        ui::Guarded([&] {
            loaded_ = dc::ReadDog(s_, id_);
            num_->setText(loaded_.num);
            personnel::SetDate(dat_, loaded_.dat);
            personnel::SetDate(datend_, loaded_.datend);
            tarif_->setValue(loaded_.tariffs.tarif);
            tarif2_->setValue(loaded_.tariffs.tarif2);
            tarif3_->setValue(loaded_.tariffs.tarif3);
            norma4_->setValue(loaded_.tariffs.norma4);
            place_->setText(personnel::orgtree::DivisionPath(s_, loaded_.idpod));
            doljn_->setText(loaded_.doljn);
            ttype_->setCurrentIndex(loaded_.ttype == 1 ? 1 : 0);
            vyvod_->setChecked(loaded_.vyvod);
            closed_->setChecked(loaded_.closed);
        });
        num_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

dc::Contract dog::fromFields() const
{
    dc::Contract c = loaded_;
    c.id = id_;
    c.num = num_->text().trimmed();
    c.dat = personnel::DateOf(dat_);
    const QDate end = personnel::DateOf(datend_);
    c.datend = end >= common::MinEntryDate() ? end : QDate();
    c.tariffs = {tarif_->value(), tarif2_->value(), tarif3_->value(), norma4_->value()};
    c.doljn = doljn_->text().trimmed();
    c.ttype = ttype_->currentIndex() == 1 ? 1 : 0;
    c.vyvod = vyvod_->isChecked();
    c.closed = closed_->isChecked();
    return c;
}

void dog::chooseDivision()
{
    if (personnel::ReadOnlyLevel()) return;
    const personnel::PlaceChoice choice = personnel::PickDivision(s_, loaded_.idpod);
    if (!choice.accepted || choice.id <= 0) return;
    dc::SetDivision(s_, id_, choice.id);
    // the division stays chosen even when the contract is then cancelled
    s_.PCommit();
    loaded_.idpod = choice.id;
    place_->setText(choice.path.isEmpty() ? personnel::orgtree::DivisionPath(s_, choice.id) : choice.path);
}

void dog::choosePosition()
{
    if (personnel::ReadOnlyLevel() || !pickers::smallDirectory()) return;
    const double current = dc::FindPosition(s_, doljn_->text());
    if (const auto c = pickers::smallDirectory()(QStringLiteral("doljnost"), current)) doljn_->setText(c->name.trimmed());
}

void dog::showHistory()
{
    history_->setId(id_);
    history_->exec();
}

void dog::ok()
{
    if (personnel::ReadOnlyLevel()) {
        reject();
        return;
    }
    const dc::Contract c = fromFields();
    switch (dc::CheckDog(c)) {
    case dc::Refusal::NoDivision:
        platform::current().warning(QStringLiteral("Не выбран Работодатель/Торговая точка (филиал)/Подразделение"));
        chooseDivision();
        return;
    case dc::Refusal::StartDate:
        dat_->setFocus(Qt::OtherFocusReason);
        return;
    case dc::Refusal::None:
        break;
    }
    dc::WriteDog(s_, c);
    s_.PCommit(); // kept in the unit of the window that opened it
    saved_ = true;
    accept();
}

// --- dog_spis --------------------------------------------------------------------------

dog_spis::dog_spis(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("dog_spis"));
    setWindowTitle(QStringLiteral("Список договоров с тарифами"));
    setModal(true);
    resize(880, 360);
    model_ = new QStandardItemModel(0, dc::ColumnCount, this);
    QStringList titles;
    for (int c = 0; c < dc::ColumnCount; ++c) titles << dc::ColumnTitle(c);
    model_->setHorizontalHeaderLabels(titles);
    grid::Look look;
    look.twoLines = true;
    view_ = ui::MakeListGrid(this, look, QStringLiteral("grid"), QStringLiteral("Список договоров с тарифами"), model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    // wide enough for the titles and the two lines of a cell
    const int widths[dc::ColumnCount] = {170, 170, 210, 170, 60, 60};
    for (int c = 0; c < dc::ColumnCount; ++c) view_->setColumnWidth(c, widths[c]);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(view_, 1);
}

void dog_spis::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        ui::Guarded([&] { Zapros(); });
        view_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void dog_spis::Zapros()
{
    personnel::FillContractList(model_, dc::ZaprosDogSpis(s_, idkart_));
    ui::PositionOn(view_, 0);
}
