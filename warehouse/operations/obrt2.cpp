/*
 * Shows one stored operation line as a card and saves the edits to it. Each time the dialog is
 * opened, load() reads the line with id_ into line_ and sets up the fields for its type, so id_
 * must be set before showing. The pickers change line_ directly, while note and quantity stay in
 * their fields until ok() merges both into a copy and passes it to SaveLine. The dialog closes as
 * accepted only after a successful save or, at a read-only level, without saving; saved_ tells the
 * two apart.
 */
#include "obrt2.h"

#include "core/common/numberedit.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "window_parts.h"
#include "warehouse/ledger/ledger.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace operations;

obrt2::obrt2(db::Session& s, const Pickers& pickers, QWidget* parent) : ui::UnitDialog(s, parent), s_(s), pickers_(pickers)
{
    setObjectName(QStringLiteral("obrt2"));
    setWindowTitle(QStringLiteral("Карточка операции"));
    type_ = MakeShowField(this, QStringLiteral("type"));
    dat_ = MakeDateEdit(this, QStringLiteral("dat"));
    dat_->setReadOnly(true);
    dokum_ = MakeShowField(this, QStringLiteral("dokum"));
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setMaxLength(250);
    kolvo_ = new common::NumberEdit(this);
    kolvo_->setObjectName(QStringLiteral("kolvo"));
    const Chooser ps = MakeChooser(this, QStringLiteral("plusSklad"), QStringLiteral("Склад куда пришло [+]"));
    const Chooser pm = MakeChooser(this, QStringLiteral("plusMol"), QStringLiteral("МОЛ кому пришло [+]"));
    plusSklad_ = ps.field;
    plusSkladBtn_ = ps.button;
    plusMol_ = pm.field;
    plusMolBtn_ = pm.button;
    minusSklad_ = MakeShowField(this, QStringLiteral("minusSklad"));
    minusMol_ = MakeShowField(this, QStringLiteral("minusMol"));

    auto* grid = new QGridLayout;
    int row = 0;
    // Returns the label so that a caption can be hidden together with its field; row is captured
    // by reference and moves on with each call.
    auto add = [&](const QString& caption, QWidget* field, QWidget* button = nullptr) {
        QLabel* l = ui::BuddyLabel(this, caption, field);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
        if (button) grid->addWidget(button, row, 2);
        ++row;
        return l;
    };
    add(QStringLiteral("Операция"), type_);
    add(QStringLiteral("Дата операции"), dat_);
    add(QStringLiteral("Документ"), dokum_);
    noteLabel_ = add(QStringLiteral("Примечание"), note_);
    add(QStringLiteral("Количество"), kolvo_);
    // Label, field and button go into one list because load() shows or hides the whole side at
    // once. A widget left out would stay visible for types that lack this side.
    plusSide_ << add(QStringLiteral("Склад куда пришло [+]"), plusSklad_, plusSkladBtn_) << plusSklad_ << plusSkladBtn_;
    plusSide_ << add(QStringLiteral("МОЛ кому пришло [+]"), plusMol_, plusMolBtn_) << plusMol_ << plusMolBtn_;
    minusSide_ << add(QStringLiteral("Склад откуда ушло [-]"), minusSklad_) << minusSklad_;
    minusSide_ << add(QStringLiteral("МОЛ от кого ушло [-]"), minusMol_) << minusMol_;
    grid->setColumnStretch(1, 1);

    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(buttons);
    resize(560, sizeHint().height());

    connect(ok_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(plusSkladBtn_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { choosePlusSklad(); }); });
    connect(plusMolBtn_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { choosePlusMol(); }); });
}

void obrt2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. Loading then would throw away what the user has typed.
    if (!e->spontaneous()) ui::Guarded([&] { load(); });
}

void obrt2::load()
{
    // Cleared on each opening, so an earlier save is not reported for a card that is then
    // cancelled.
    saved_ = false;
    const std::optional<LineCard> l = ReadLine(s_, id_);
    // A line that is no longer found shows as an empty card instead of keeping the values of the
    // previous one.
    line_ = l.value_or(LineCard{});
    const int t = line_.ttype;
    const bool known = t >= 1 && t <= 4;
    type_->setText(known ? mainwin::OperationName(t) : QStringLiteral("???"));
    SetDate(dat_, line_.dat);
    dokum_->setText(line_.dokum);
    note_->setText(line_.note);
    noteLabel_->setText(t == warehouse::WriteOff ? QStringLiteral("Причина списания") : QStringLiteral("Примечание"));
    note_->setAccessibleName(noteLabel_->text());
    kolvo_->setValue(line_.kolvo);
    plusSklad_->setText(line_.skladName);
    plusMol_->setText(line_.molName);
    minusSklad_->setText(line_.sklad2Name);
    minusMol_->setText(line_.mol2Name);
    // A receipt shows only the receiving side, a transfer both, and types 2 and 4 only the side
    // the goods left. An unknown type also falls under the second test and shows the leaving side.
    const bool plus = t == warehouse::Receipt || t == warehouse::Transfer;
    const bool minus = t != warehouse::Receipt;
    for (QWidget* w : plusSide_) w->setVisible(plus);
    for (QWidget* w : minusSide_) w->setVisible(minus);
    const bool readOnly = ReadOnlyLevel();
    // Only a receipt's quantity can be edited here. The quantity of a write-off or transfer was
    // checked against the batch remainder when AddMoveLine made the line.
    kolvo_->setReadOnly(t != warehouse::Receipt || readOnly);
    note_->setReadOnly(readOnly);
    plusSkladBtn_->setEnabled(!readOnly);
    plusMolBtn_->setEnabled(!readOnly);
    setWindowTitle(QStringLiteral("Карточка операции"));
    if (!known) platform::current().error(QStringLiteral("НЕИЗВЕСТНЫЙ КОД ОПЕРАЦИИ "));
    (t == warehouse::Receipt && !readOnly ? static_cast<QWidget*>(kolvo_) : ok_)->setFocus();
}

void obrt2::choosePlusSklad()
{
    // The picker is optional; without one the button does nothing. A cancelled choice keeps the
    // present warehouse, and a new one lives only in line_ until ok() saves it.
    if (!pickers_.chooseWarehouse) return;
    if (const std::optional<Picked> p = pickers_.chooseWarehouse(line_.idsklad)) {
        line_.idsklad = p->id;
        plusSklad_->setText(p->name);
    }
}

// AddMoveLine stores a new transfer with receiving person 0, and this choice is how the card fills
// it in.
void obrt2::choosePlusMol()
{
    if (!pickers_.choosePerson) return;
    if (const std::optional<Picked> p = pickers_.choosePerson(line_.idmol)) {
        line_.idmol = p->id;
        plusMol_->setText(p->name);
    }
}

void obrt2::ok()
{
    // read-only levels leave without saving
    if (ReadOnlyLevel()) {
        accept();
        return;
    }
    // The merge is done on a copy, so a refused save leaves line_ without the typed values and the
    // dialog open for correction. The receiving warehouse and person come along from line_, since
    // their fields hold only names.
    LineCard l = line_;
    l.dat = dat_->date();
    l.note = note_->text();
    l.dokum = dokum_->text();
    l.kolvo = kolvo_->value();
    const Outcome r = SaveLine(s_, l);
    if (!r.ok) {
        // A refusal may name just a field and carry no text; then no warning appears and only the
        // focus moves.
        if (!r.message.isEmpty()) platform::current().warning(r.message);
        FocusField(this, r.field);
        return;
    }
    // Both are set before accept(), so that code reacting to the closing already sees the saved
    // values.
    line_ = l;
    saved_ = true;
    accept();
}
