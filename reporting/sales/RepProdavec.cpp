/*
 * Shows one sales sum per seller for a period and payment status. The column layout is set once in
 * the constructor, as it depends on no option, and build() only stores the inputs and refills the
 * table. excel() exports with those stored inputs, not with the current controls.
 */
#include "RepProdavec.h"

#include "core/ui/controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace reporting::stock;
using namespace reporting::sales;

RepProdavec::RepProdavec(db::Session& s, QWidget* parent)
    : ReportWindow(QStringLiteral("RepProdavec"), QStringLiteral("Ответ по Продавцам (продажи)"), parent), s_(s)
{
    // ProdavecInput is filled with dates and status only, so the goods filter button is hidden.
    filterButton()->hide();
    addPeriod(from_, to_);
    status_ = new QComboBox(this);
    status_->setObjectName(QStringLiteral("status"));
    // Entry order must match PaidStatus, as input() casts the index.
    status_->addItems({QStringLiteral("Все"), QStringLiteral("Оплачено"), QStringLiteral("Не оплачено")});
    QHBoxLayout* in = inputs();
    in->addWidget(ui::BuddyLabel(this, QStringLiteral("Статус оплаты"), status_));
    in->addWidget(status_);
    in->addStretch(1);
    ReportModel* m = model();
    showColumns({{QStringLiteral("ФИО"), 300, [m](int r) { return m->text(r, QStringLiteral("FIO2")); }, {}},
                 {QStringLiteral("Сумма"), 120, [m](int r) { return Money(m->num(r, QStringLiteral("S2"))); }, {}, true}});
    // A negative IDKART sets a row apart from the sellers: it is coloured here and made bold
    // below.
    m->rowColour = [m](int r) { return m->num(r, QStringLiteral("IDKART")) < 0 ? mainwin::colors::yellow() : QColor(); };
    m->rowFont = [m](int r) -> QVariant {
        if (m->num(r, QStringLiteral("IDKART")) >= 0) return {};
        QFont f;
        f.setBold(true);
        return f;
    };
}

void RepProdavec::prepare()
{
    from_->setDate(QDate::currentDate());
    to_->setDate(QDate::currentDate());
    status_->setCurrentIndex(0);
}

ProdavecInput RepProdavec::input() const
{
    ProdavecInput in;
    in.from = from_->date();
    in.to = to_->date();
    in.status = PaidStatus(status_->currentIndex());
    return in;
}

bool RepProdavec::build()
{
    reporting::FillProgress wait(0);
    built_ = input();
    BuildRepProdavec(s_, built_, table_);
    return true;
}

reporting::Result RepProdavec::excel(QString* workFile)
{
    return ExcelRepProdavec(table_, built_, workFile);
}
