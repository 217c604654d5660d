#include "medkn.h"

#include "datefield.h"
#include "core/common/dates.h"
#include "core/common/numberedit.h"
#include "core/ui/controls.h"
#include "personnel/card/documents.h"
#include "personnel/employees/employees.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace personnel {

medkn::medkn(db::Session& s, QWidget* parent)
    : RecordDialog(s, parent, QStringLiteral("medkn"), QStringLiteral("Медицинская книжка"))
{
    ser_ = new QLineEdit(this);
    ser_->setObjectName(QStringLiteral("ser"));
    ser_->setMaxLength(20);
    num_ = new QLineEdit(this);
    num_->setObjectName(QStringLiteral("num"));
    num_->setMaxLength(30);
    dat_ = MakeDateField(this, QStringLiteral("dat"));
    datend_ = MakeDateField(this, QStringLiteral("datend"));
    dkomis_ = MakeDateField(this, QStringLiteral("dkomis"));
    tclose_ = new QCheckBox(QStringLiteral("Отправлено в архив"), this);
    tclose_->setObjectName(QStringLiteral("tclose"));
    summa_ = new common::NumberEdit(this);
    summa_->setObjectName(QStringLiteral("summa"));
    mes_ = new QComboBox(this);
    mes_->setObjectName(QStringLiteral("mes"));
    mes_->addItems(common::MonthNames());
    mes_->setAccessibleName(QStringLiteral("Месяц Акта"));
    procBox_ = new QGroupBox(QStringLiteral("[Процент возмещения]"), this);
    procBox_->setObjectName(QStringLiteral("procBox"));
    p0_ = new QRadioButton(QStringLiteral("Нет возмещения, 0%"), procBox_);
    p0_->setObjectName(QStringLiteral("proc0"));
    p50_ = new QRadioButton(QStringLiteral("Возмещение 50%"), procBox_);
    p50_->setObjectName(QStringLiteral("proc50"));
    p100_ = new QRadioButton(QStringLiteral("Возмещение 100%"), procBox_);
    p100_->setObjectName(QStringLiteral("proc100"));
    auto* pl = new QVBoxLayout(procBox_);
    for (QRadioButton* r : {p0_, p50_, p100_}) pl->addWidget(r);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (QRadioButton* r : {p0_, p50_, p100_}) group->addButton(r);

    makeButtons();
    ok_->setDefault(true);

    auto* g = new QGridLayout;
    int row = 0;
    auto add = [&](const QString& caption, QWidget* w, bool bookOnly) {
        QLabel* l = ui::BuddyLabel(this, caption, w);
        g->addWidget(l, row, 0);
        g->addWidget(w, row, 1);
        ++row;
        if (bookOnly) bookOnly_ << l << w;
    };
    add(QStringLiteral("Серия"), ser_, false);
    add(QStringLiteral("Номер"), num_, false);
    add(QStringLiteral("Дата выдачи"), dat_, false);
    add(QStringLiteral("Дата окончания действия"), datend_, false);
    add(QStringLiteral("Дата направления на комиссию"), dkomis_, true);
    add(QStringLiteral("Месяц Акта"), mes_, true);
    add(QStringLiteral("Сумма по Акту"), summa_, true);
    g->addWidget(procBox_, row++, 0, 1, 2);
    bookOnly_ << procBox_;
    g->addWidget(tclose_, row++, 0, 1, 2);
    layOut(g);
}

QRadioButton* medkn::proc(int percent) const
{
    return percent == 0 ? p0_ : percent == 50 ? p50_ : percent == 100 ? p100_ : nullptr;
}

void medkn::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        unconfirm();
        const bool book = mode_ == Book;
        setWindowTitle(book ? QStringLiteral("Медицинская книжка") : QStringLiteral("Медицинский полис"));
        for (QWidget* w : bookOnly_) w->setVisible(book);
        ui::Guarded([&] {
            const card::Med m = card::ReadMed(s_, id_).value_or(card::Med{});
            ser_->setText(m.ser);
            num_->setText(m.num);
            SetFieldDate(dat_, m.dat);
            SetFieldDate(datend_, m.datend);
            SetFieldDate(dkomis_, m.dkomis);
            tclose_->setChecked(m.tclose);
            summa_->setValue(m.summa);
            // an exclusive group cannot be emptied by unchecking one button
            auto* group = p0_->group();
            group->setExclusive(false);
            for (QRadioButton* r : {p0_, p50_, p100_}) r->setChecked(false);
            if (QRadioButton* r = proc(m.proc)) r->setChecked(true);
            group->setExclusive(true);
            mes_->setCurrentIndex(m.mes >= 1 && m.mes <= 12 ? m.mes - 1 : 0);
        });
        const bool writable = !ReadOnlyLevel();
        for (QWidget* w : std::initializer_list<QWidget*>{ser_, num_, dat_, datend_, dkomis_, tclose_, summa_, mes_, procBox_})
            w->setEnabled(writable);
        ser_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void medkn::ok()
{
    if (ReadOnlyLevel()) {
        QDialog::reject();
        return;
    }
    const QDate dat = FieldDate(dat_), datend = FieldDate(datend_);
    if (!dat.isValid() || dat < common::MinEntryDate()) {
        dat_->setFocus();
        return;
    }
    if (!datend.isValid() || datend < common::MinEntryDate()) {
        datend_->setFocus();
        return;
    }
    card::Med m;
    m.typemed = mode_ == Policy ? 1 : 0;
    m.ser = ser_->text();
    m.num = num_->text();
    m.dat = dat;
    m.datend = datend;
    m.dkomis = FieldDate(dkomis_);
    m.summa = summa_->value();
    m.proc = p100_->isChecked() ? 100 : p50_->isChecked() ? 50 : 0;
    m.mes = mes_->currentIndex() + 1;
    m.tclose = tclose_->isChecked();
    card::WriteMed(s_, id_, m);
    s_.PCommit(); // inside the card's unit
    keep();
}

} // namespace personnel
