/*
 * Edits the organisation's settings in a modal dialog whose widgets are built once and refilled at
 * each opening. The constructor keeps text fields and counters in maps keyed by column name;
 * showEvent fills them from ReadOrgSettings, and ok() collects them into an OrgSettings, writes it
 * and commits. The payment kinds are the exception: their fields show only a name, while the ids
 * live in oplata1_ and oplata2_. Nothing reaches the database before ok(), so closing in another
 * way needs no undo.
 */
#include "org_edit.h"

#include "core/common/numberedit.h"
#include "core/db/session.h"
#include "core/ui/controls.h"
#include "text_fields.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/pickers/directory.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace partners {

namespace {
// Column name and caption. The column is also the key that showEvent and ok() look up without a
// null check, so a renamed entry must be changed there too.
const char* const kCounters[][2] = {
    {"numscet", "№ Счета (заказ-наряда)"},
    {"numakt", "№ Акта выполненных работ"},
    {"numscf", "№ Сч.-ф (УПД)"},
};
} // namespace

org_edit::org_edit(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("org_edit"));
    setWindowTitle(QStringLiteral("Настройки организации"));
    setModal(true);
    auto* grid = new QGridLayout;
    const QList<TextField>& fields = OrgTextFields();
    const int half = 11;
    fields_ = AddTextFields(this, grid, fields, half);
    // The counters continue the right-hand half of the grid: 19 text fields less the 11 on the
    // left leave 8, so the counters take rows 8 to 10, ending level with the left half.
    int row = fields.size() - half;
    for (const auto& c : kCounters) {
        auto* e = new common::NumberEdit(this);
        e->setObjectName(QString::fromLatin1(c[0]));
        grid->addWidget(ui::BuddyLabel(this, QString::fromUtf8(c[1]), e), row, 2);
        grid->addWidget(e, row, 3);
        counters_.insert(QString::fromLatin1(c[0]), e);
        ++row;
    }

    openAll_ = new QCheckBox(QStringLiteral("В списке товары/услуги открывать все"), this);
    openAll_->setObjectName(QStringLiteral("opengruppa"));
    openAll_->setToolTip(QStringLiteral("При выставленной галочке открывать все товары\nИначе - открывать по группам"));
    openAll_->setAccessibleDescription(openAll_->toolTip());

    // Fills the two members through references during the call; the click handler captures only
    // which, by value, because it outlives this lambda and its arguments.
    auto payRow = [this](QLineEdit*& field, QPushButton*& button, const QString& caption, const QString& key, int which) {
        field = new QLineEdit(this);
        field->setObjectName(key);
        field->setReadOnly(true);
        button = ui::MakeButton(this, key + QStringLiteral("Choose"), QStringLiteral("Выбрать"));
        button->setAccessibleName(QStringLiteral("Выбрать: ") + caption);
        connect(button, &QPushButton::clicked, this, [this, which] { ui::Guarded([&] { choosePayKind(which); }); });
        auto* h = new QHBoxLayout;
        h->addWidget(ui::BuddyLabel(this, caption, field));
        h->addWidget(field, 1);
        h->addWidget(button);
        return h;
    };
    QHBoxLayout* p1 = payRow(pay1_, pay1Btn_, QStringLiteral("Вид оплаты для Поступления"), QStringLiteral("oplata1"), 1);
    QHBoxLayout* p2 = payRow(pay2_, pay2Btn_, QStringLiteral("Вид оплаты для Продажи"), QStringLiteral("oplata2"), 2);

    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    okB->setDefault(true);
    connect(okB, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okB);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addWidget(openAll_);
    lay->addLayout(p1);
    lay->addLayout(p2);
    lay->addLayout(buttons);
}

void org_edit::showEvent(QShowEvent* e)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Reloading then would overwrite what the user has typed, so only a show requested
    // by the program reads the settings.
    if (!e->spontaneous()) {
        saved_ = false;
        ui::Guarded([&] {
            const OrgSettings o = ReadOrgSettings(s_);
            for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) it.value()->setText(o.text.value(it.key()));
            counters_.value(QStringLiteral("numscet"))->setValue(o.numscet);
            counters_.value(QStringLiteral("numakt"))->setValue(o.numakt);
            counters_.value(QStringLiteral("numscf"))->setValue(o.numscf);
            openAll_->setChecked(o.openAll);
            oplata1_ = o.oplata1;
            oplata2_ = o.oplata2;
            pay1_->setText(warehouse::FGetNameOplata(s_, oplata1_));
            pay2_->setText(warehouse::FGetNameOplata(s_, oplata2_));
        });
        // the choosers need the small-directory window
        const bool chooser = bool(pickers::smallDirectory());
        pay1Btn_->setEnabled(chooser);
        pay2Btn_->setEnabled(chooser);
        fields_.value(QStringLiteral("name"))->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void org_edit::choosePayKind(int which)
{
    if (!pickers::smallDirectory()) return;
    // The reference picks the id that is both offered as the current choice and replaced by the
    // new one. A cancelled choice returns earlier and leaves id and name as they were; a made one
    // stays in memory until ok().
    double& id = which == 1 ? oplata1_ : oplata2_;
    const std::optional<pickers::Choice> c = pickers::smallDirectory()(QStringLiteral("oplata"), id);
    if (!c) return;
    id = double(qRound64(c->id));
    (which == 1 ? pay1_ : pay2_)->setText(c->name.trimmed());
}

void org_edit::ok()
{
    // At a read-only level the button just closes the window: nothing is written and saved() stays
    // false. Otherwise accept() is reached only after the write and the commit, so an exception
    // from either leaves the window open with its input.
    if (!ReadOnlyLevel()) {
        OrgSettings o;
        for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) o.text.insert(it.key(), it.value()->text());
        o.numscet = counters_.value(QStringLiteral("numscet"))->value();
        o.numakt = counters_.value(QStringLiteral("numakt"))->value();
        o.numscf = counters_.value(QStringLiteral("numscf"))->value();
        o.openAll = openAll_->isChecked();
        o.oplata1 = oplata1_;
        o.oplata2 = oplata2_;
        WriteOrgSettings(s_, o);
        s_.PCommit();
        saved_ = true;
    }
    accept();
}

} // namespace partners
