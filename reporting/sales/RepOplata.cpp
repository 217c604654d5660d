/*
 * Window of the report on settlements with counterparties: it takes a period and an optional
 * counterparty, builds the table and shows or exports it. build() keeps the inputs it used in
 * built_, and the export reads them from there, so a period changed afterwards does not alter the
 * description of data already built. The two check boxes reshape the built table without building
 * it again, while a new period or counterparty waits for the next build().
 */
#include "RepOplata.h"

#include "core/ui/controls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace reporting::stock;
using namespace reporting::sales;

RepOplata::RepOplata(db::Session& s, QWidget* parent)
    : ReportWindow(QStringLiteral("RepOplata"), QStringLiteral("Расчеты с Контрагентами"), parent), s_(s)
{
    filterButton()->hide(); // the counterparty is the report's only filter
    addPeriod(from_, to_);
    detailed_ = makeCheck(QStringLiteral("detailed"), QStringLiteral("Подробно"),
                       QStringLiteral("Раскрывать подробно операции"), true);
    notes_ = makeCheck(QStringLiteral("notes"), QStringLiteral("Примечание"),
                       QStringLiteral("Отображать поле Примечание"), true);
    // both change what is shown of the table already built
    for (QCheckBox* c : {detailed_, notes_})
        connect(c, &QCheckBox::clicked, this, [this] {
            // Before the first build there is nothing to reshape; build() reads the boxes itself.
            if (!table_.isCreated()) return;
            // Only this field is updated: the period and counterparty in built_ must go on
            // describing the data in table_.
            built_.detailed = detailed_->isChecked();
            ShowRepOplata(built_, table_);
            columns();
            model()->refresh();
        });
    post_ = new QLineEdit(this);
    post_->setObjectName(QStringLiteral("post"));
    post_->setReadOnly(true);
    post_->setMinimumWidth(200);
    QPushButton* pick = ui::MakeButton(this, QStringLiteral("pickPost"), QStringLiteral("..."),
                                       QStringLiteral("Фильтр по Контрагенту\nВыбор Контрагента (Поставщик/Покупатель) из справочника"));
    pick->setAccessibleName(QStringLiteral("Контрагент"));
    connect(pick, &QPushButton::clicked, this, [this] {
        // The picker is supplied from outside, and without it the button does nothing. When it
        // returns no choice, the current filter stays.
        if (!chooseCounterparty) return;
        if (const auto c = chooseCounterparty(idpost_)) setCounterparty(c->id, c->name);
    });
    QPushButton* reset = ui::MakeButton(this, QStringLiteral("resetPost"), QStringLiteral("Сброс фильтра"));
    connect(reset, &QPushButton::clicked, this, [this] { setCounterparty(0, {}); });
    QHBoxLayout* in = inputs();
    in->addWidget(detailed_);
    in->addWidget(notes_);
    in->addWidget(ui::BuddyLabel(this, QStringLiteral("Контрагент"), post_));
    in->addWidget(post_);
    in->addWidget(pick);
    in->addWidget(reset);
    in->addStretch(1);
    // Comes after the check boxes are made, because columns() reads both.
    columns();
}

void RepOplata::columns()
{
    ReportModel* m = model();
    const bool detailed = detailed_->isChecked();
    auto level = [m](int r) { return int(m->num(r, QStringLiteral("UROVEN"))); };
    // an amount that is 0.00 once rounded leaves its cell empty
    auto money = [m](const char* f) {
        // f is kept as a bare pointer, which works because the names passed are string literals
        // and live as long as the program.
        return [m, f](int r) {
            const double v = m->num(r, QString::fromLatin1(f));
            return common::IsZeroAmount(v) ? QString() : Money(v);
        };
    };
    const QStringList titles = OplataTitles();
    QList<ReportColumn> cols{{titles[0], 280, [m](int r) { return m->text(r, QStringLiteral("NAMEP")); }, {}}};
    // The note appears only in the detailed view. The first function gives its first 40
    // characters, the second the next 100, so text past character 140 is not shown.
    if (detailed && notes_->isChecked())
        cols.append({titles[1], 200, [m](int r) { return m->text(r, QStringLiteral("NOTEOP")).left(40); },
                     [m](int r) { return m->text(r, QStringLiteral("NOTEOP")).mid(40, 100); }});
    const char* fields[] = {"OW2", "OW1", "PLUS", "MINUS", "OPLATA1", "OPLATA2", "OI2", "OI1"};
    // The amounts start at titles[2] even when the note column is left out: OW2 takes titles[2]
    // and OI1 titles[9]. The field order must match OplataTitles().
    for (int k = 0; k < 8; ++k) cols.append({titles[2 + k], 110, money(fields[k]), {}, true});
    showColumns(cols);
    m->rowColour = [level](int r) {
        const int l = level(r);
        return l == 0 ? mainwin::colors::yellow() : l == 1 ? mainwin::colors::lavender() : QColor();
    };
    // detailed is captured as it was when columns() ran, so a change of the box needs columns()
    // again. Level 3 keeps the default font; level 0 is bold in both views, the other levels only
    // in the detailed one.
    m->rowFont = [level, detailed](int r) -> QVariant {
        const int l = level(r);
        if (l == 3) return {};
        QFont f;
        f.setPointSize(10);
        f.setBold(l == 0 || detailed);
        return f;
    };
}

void RepOplata::prepare()
{
    // Goes through setCounterparty() so that the id and the name shown are cleared together.
    setCounterparty(0, {});
}

void RepOplata::setCounterparty(double id, const QString& name)
{
    idpost_ = id;
    // An id of 0 means no filter, and the field is emptied whatever name was passed.
    post_->setText(id != 0 ? name.trimmed() : QString());
}

OplataInput RepOplata::input() const
{
    OplataInput in;
    in.from = from_->date();
    in.to = to_->date();
    in.idpost = idpost_;
    in.detailed = detailed_->isChecked();
    return in;
}

bool RepOplata::build()
{
    // Stays alive until build() returns, so it spans both the building of the table and the new
    // columns.
    reporting::FillProgress wait(0);
    built_ = input();
    BuildRepOplata(s_, built_, table_);
    columns();
    return true;
}

reporting::Result RepOplata::excel(QString* workFile)
{
    // The notes box is read as it stands now, since it only decides whether a column is shown.
    return ExcelRepOplata(table_, built_, notes_->isChecked(), workFile);
}
