/*
 * Edits the price, the VAT rate and, for a service, the quantity of one sale line. The caller
 * gives the line with setLine and runs the dialog; opening it calls load(), which fills the fields
 * from the database, and ok() checks them and hands them to EditSaleLine. The goods and service
 * windows share this code and differ by kolvo_, which is null for goods and is tested wherever the
 * quantity matters. saved() tells the caller whether the edit went through.
 */
#include "line_editors.h"

#include "core/common/money.h"
#include "core/common/numberedit.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "sale.h"
#include "warehouse/operations/outcome.h"
#include "warehouse/operations/window_parts.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace sales {

// The quantity field and its unit label are made only for a service. For goods both pointers stay
// null, so new code that uses them needs a null test.
SaleLineEditor::SaleLineEditor(db::Session& s, bool service, QWidget* parent)
    : ui::UnitDialog(s, parent), s_(s), service_(service)
{
    setObjectName(service ? QStringLiteral("obrt2_uslug") : QStringLiteral("obrt2_prodaj"));
    setWindowTitle(service ? QStringLiteral("Продажа Услуга") : QStringLiteral("Продажа товара"));
    dat_ = operations::MakeDateEdit(this, QStringLiteral("dat"));
    // Shown for information only: ok() does not pass the date on.
    dat_->setEnabled(false);
    sklad_ = operations::MakeShowField(this, QStringLiteral("sklad"));
    mol_ = operations::MakeShowField(this, QStringLiteral("mol"));
    price_ = new common::NumberEdit(this);
    price_->setObjectName(QStringLiteral("cenap"));
    rate_ = new common::NumberEdit(this);
    rate_->setObjectName(QStringLiteral("ndsp"));
    withVat_ = operations::MakeShowField(this, QStringLiteral("priceWithVat"), true);
    auto* form = new QFormLayout;
    form->addRow(ui::BuddyLabel(this, QStringLiteral("Дата"), dat_), dat_);
    form->addRow(ui::BuddyLabel(this, QStringLiteral("Склад [-]"), sklad_), sklad_);
    form->addRow(ui::BuddyLabel(this, QStringLiteral("МОЛ [-]"), mol_), mol_);
    if (service) {
        kolvo_ = new common::NumberEdit(this);
        kolvo_->setObjectName(QStringLiteral("kolvo"));
        unit_ = new QLabel(this);
        unit_->setObjectName(QStringLiteral("edizm"));
        auto* h = new QHBoxLayout;
        h->addWidget(kolvo_, 1);
        h->addWidget(unit_);
        form->addRow(ui::BuddyLabel(this, QStringLiteral("Количество"), kolvo_), h);
        // Enter in the quantity saves
        connect(kolvo_, &QLineEdit::returnPressed, this, [this] { ui::Guarded([&] { ok(); }); });
    }
    form->addRow(ui::BuddyLabel(this, QStringLiteral("Цена реализации (без НДС)"), price_), price_);
    form->addRow(ui::BuddyLabel(this, QStringLiteral("НДС, %"), rate_), rate_);
    form->addRow(ui::BuddyLabel(this, QStringLiteral("Цена реализации с НДС)"), withVat_), withVat_);
    QPushButton* okBtn = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(operations::OkCancelRow(okBtn, cancel));
    // editingFinished comes on Enter or when the field loses focus, so the price with VAT follows
    // a finished entry and not each key.
    connect(price_, &QLineEdit::editingFinished, this, [this] { recompute(); });
    connect(rate_, &QLineEdit::editingFinished, this, [this] { recompute(); });
    connect(okBtn, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SaleLineEditor::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A show event from the window system, such as a restore, must not reload the line, or it
    // would overwrite what the user has typed.
    if (!e->spontaneous()) ui::Guarded([&] { load(); });
}

void SaleLineEditor::load()
{
    // Reset before the query, so a cancelled or failed opening cannot report the save of an
    // earlier line.
    saved_ = false;
    // The item, warehouse and person are left joins, so a line that lacks one of them still loads
    // with that name null. The join to obrt is an inner one, and a line without its batch gives no
    // row.
    db::Query q = s_.exec(QStringLiteral("select l.dat, w.name, m.fio2, l.cenap, l.ndsp, l.kolvo, t.edizm from obrt2 l "
                                         "join obrt b on b.id = l.idobrt left join tovar t on t.id = b.idtovar "
                                         "left join sklad w on w.id = l.idsklad2 left join kart m on m.id = l.idmol2 "
                                         "where l.id = ?"),
                          {id_});
    if (!q.next()) return;
    // A null or invalid date is shown as today.
    operations::SetDate(dat_, q.value(0).toDate().isValid() ? q.value(0).toDate() : QDate::currentDate());
    sklad_->setText(db::Text(q.value(1)));
    mol_->setText(db::Text(q.value(2)));
    price_->setValue(db::Num(q.value(3)));
    rate_->setValue(db::Num(q.value(4)));
    // A service starts in the quantity with its text selected, ready to be typed over; goods start
    // in the price.
    if (kolvo_) {
        kolvo_->setValue(db::Num(q.value(5)));
        unit_->setText(db::Text(q.value(6)));
        kolvo_->setFocus();
        kolvo_->selectAll();
    } else {
        price_->setFocus();
    }
    // Values set from code do not emit editingFinished, so the price with VAT has to be worked out
    // here once.
    recompute();
}

// The result is for display: it is derived from the two fields and not read back when saving.
void SaleLineEditor::recompute()
{
    withVat_->setText(common::FormatMoney(PriceWithVat(price_->value(), rate_->value())));
}

void SaleLineEditor::ok()
{
    // At the read-only level Ok closes the window as a cancel, before any check or write, and
    // saved_ stays false.
    if (operations::ReadOnlyLevel()) {
        reject();
        return;
    }
    // The missing quantity field of a goods line is skipped. The first field without a number gets
    // the warning and the focus, and nothing is written.
    for (common::NumberEdit* e : {price_, rate_, kolvo_})
        if (e && !e->hasValue()) {
            platform::current().warning(QStringLiteral("Введите число"));
            e->setFocus();
            return;
        }
    // An empty optional marks a goods line, whose quantity is not edited here; a 0 would be taken
    // as a quantity.
    std::optional<double> kolvo;
    if (kolvo_) kolvo = kolvo_->value();
    const operations::Outcome r = EditSaleLine(s_, id_, price_->value(), rate_->value(), kolvo);
    // After a refusal the window stays open with the entries kept, so the user can correct them
    // and try again.
    if (!r.ok) {
        platform::current().warning(r.message);
        return;
    }
    saved_ = true;
    accept();
}

} // namespace sales

// The classes differ only in the service flag they pass on; the base constructor is protected, so
// the editors are created through them.
obrt2_prodaj::obrt2_prodaj(db::Session& s, QWidget* parent) : SaleLineEditor(s, false, parent) {}
obrt2_uslug::obrt2_uslug(db::Session& s, QWidget* parent) : SaleLineEditor(s, true, parent) {}
