/*
 * Shows and saves one employee's identity document. Each new showing loads the fields from the
 * record of id_, and ok() gathers them into one card::Passport, has it checked, and only then
 * writes it and closes. The kind of document is held as a position in the combo box, which
 * showEvent() and ok() translate from and to the stored code.
 */
#include "pasport.h"

#include "datefield.h"
#include "personnel/card/documents.h"
#include "personnel/employees/employees.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace personnel {

pasport::pasport(db::Session& s, QWidget* parent)
    : RecordDialog(s, parent, QStringLiteral("pasport"), QStringLiteral("Паспортные данные"))
{
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("kind"));
    kind_->addItems({QStringLiteral("Паспорт РФ"), QStringLiteral("Паспорт иностранный")});
    kind_->setAccessibleName(QStringLiteral("Вид документа"));
    auto edit = [&](const char* key, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(key));
        e->setMaxLength(width);
        return e;
    };
    ser_ = edit("ser1", 20);
    num_ = edit("pass", 20);
    vydan_ = edit("vydan", 150);
    vydan_->setMinimumWidth(360);
    datvyd_ = MakeDateField(this, QStringLiteral("datvyd"));
    makeButtons();
    ok_->setDefault(true);

    auto* g = new QGridLayout;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Вид документа"), kind_), 0, 0);
    g->addWidget(kind_, 0, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Серия"), ser_), 1, 0);
    g->addWidget(ser_, 1, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Номер"), num_), 2, 0);
    g->addWidget(num_, 2, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Выдан кем"), vydan_), 3, 0);
    g->addWidget(vydan_, 3, 1);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Выдан когда"), datvyd_), 4, 0);
    g->addWidget(datvyd_, 4, 1);
    layOut(g);
}

void pasport::showEvent(QShowEvent* e)
{
    // A spontaneous show event comes from the window system, for example on restoring a minimised
    // window; reloading then would overwrite what the user has typed.
    if (!e->spontaneous()) {
        unconfirm();
        ui::Guarded([&] {
            if (const std::optional<card::Passport> p = card::ReadPassport(s_, id_)) {
                ser_->setText(p->ser1);
                num_->setText(p->pass);
                vydan_->setText(p->vydan);
                SetFieldDate(datvyd_, p->datvyd);
                // An empty code and "21" select row 0, any other code row 1.
                const bool russian = p->koddoc.isEmpty() || p->koddoc == QStringLiteral("21");
                kind_->setCurrentIndex(russian ? 0 : 1);
            }
        });
        const bool writable = !ReadOnlyLevel();
        for (QWidget* w : std::initializer_list<QWidget*>{kind_, ser_, num_, vydan_, datvyd_}) w->setEnabled(writable);
        ser_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void pasport::ok()
{
    if (ReadOnlyLevel()) {
        QDialog::reject();
        return;
    }
    // The code comes from the row alone: row 1 gives "1", otherwise "21". A record read with an
    // empty code is therefore saved as "21".
    const card::Passport p{kind_->currentIndex() == 1 ? QStringLiteral("1") : QStringLiteral("21"), ser_->text(),
                           num_->text(), vydan_->text(), FieldDate(datvyd_)};
    const QString refusal = card::CheckPassport(p);
    if (!refusal.isEmpty()) {
        platform::current().warning(refusal);
        // The field to correct is found from the first words of the refusal, so these prefixes
        // must stay in step with the texts of CheckPassport(). A text that matches none of them
        // leads to the date field.
        if (refusal.startsWith(QStringLiteral("Серия"))) ser_->setFocus();
        else if (refusal.startsWith(QStringLiteral("Номер"))) num_->setFocus();
        else if (refusal.startsWith(QStringLiteral("Выдан кем"))) vydan_->setFocus();
        else datvyd_->setFocus();
        return;
    }
    card::WritePassport(s_, id_, p);
    s_.PCommit(); // inside the card's unit: kept there until the card's "Ok !"
    keep();
}

} // namespace personnel
