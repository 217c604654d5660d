/*
 * Holds the extra conditions for the candidates list and copies them into a Filter on request.
 * Vacancy and source are each kept as an id, a name and a shown text, filled through one shared
 * spr_edit2 window. The result and status lists are passed on as indexes, and the four internship
 * dates use the lowest date as their empty value. The date helpers at the top keep that convention
 * in one place: CandidateDateField sets it up, SetDate writes it and DateOf reads it.
 */
#include "filter_kandid.h"

#include "core/ui/controls.h"
#include "spr_edit2.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cand = personnel::candidates;

namespace personnel {

// QDateEdit cannot hold a null date, so the minimum plays that part, and Qt shows the special text
// in its place. The text is a space because an empty string would switch the feature off and show
// the date itself. The field starts out blank.
QDateEdit* CandidateDateField(QWidget* parent, const QString& objectName)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(objectName);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    e->setMinimumDate(cand::EmptyDate());
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(cand::EmptyDate());
    return e;
}

// Turns the blank state back into cand::EmptyDate(), so callers need not know about the field's
// minimum.
QDate DateOf(const QDateEdit* e)
{
    return e->date() <= e->minimumDate() ? cand::EmptyDate() : e->date();
}

// An invalid date, or one not above the minimum, makes the field blank. The check is needed
// because QDateEdit ignores an invalid date: passing {} straight to setDate would leave the old
// value in place.
void SetDate(QDateEdit* e, const QDate& d)
{
    e->setDate(d.isValid() && d > e->minimumDate() ? d : e->minimumDate());
}

} // namespace personnel

filter_kandid::filter_kandid(db::Session& s, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("filter_kandid"));
    setWindowTitle(QStringLiteral("Фильтр по Кандидатам"));
    setModal(true);
    // One directory window serves both vacancies and sources; pick() tells it which kind to show.
    dir_ = new spr_edit2(s, this);
    doljn_ = new QLineEdit(this);
    doljn_->setObjectName(QStringLiteral("vacancy"));
    doljn_->setReadOnly(true);
    istok_ = new QLineEdit(this);
    istok_->setObjectName(QStringLiteral("source"));
    istok_->setReadOnly(true);
    QPushButton* pickD = ui::MakeButton(this, QStringLiteral("chooseVacancy"), QStringLiteral("..."));
    pickD->setAccessibleName(QStringLiteral("Выбрать: Вакансия"));
    QPushButton* pickI = ui::MakeButton(this, QStringLiteral("chooseSource"), QStringLiteral("..."));
    pickI->setAccessibleName(QStringLiteral("Выбрать: Источник"));
    QPushButton* clrD = ui::MakeButton(this, QStringLiteral("clearVacancy"), QStringLiteral("×"),
                                       QStringLiteral("Сбросить фильтр по Вакансии"));
    clrD->setAccessibleName(QStringLiteral("Сбросить фильтр по Вакансии"));
    QPushButton* clrI = ui::MakeButton(this, QStringLiteral("clearSource"), QStringLiteral("×"),
                                       QStringLiteral("Сбросить фильтр по Источнику"));
    clrI->setAccessibleName(QStringLiteral("Сбросить фильтр по Источнику"));
    result_ = new QComboBox(this);
    result_->setObjectName(QStringLiteral("result"));
    // The extra first item shifts the numbering: index 0 means no condition, and the first of
    // cand::ResultTexts() gets index 1. apply() passes this shifted index, so code reading
    // f.result must allow for it. The status list below is built the same way.
    result_->addItem(QStringLiteral("Не важно"));
    result_->addItems(cand::ResultTexts());
    status_ = new QComboBox(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->addItem(QStringLiteral("Не важно"));
    status_->addItems(cand::StatusTexts());
    stajFrom_ = personnel::CandidateDateField(this, QStringLiteral("stajFrom"));
    stajTo_ = personnel::CandidateDateField(this, QStringLiteral("stajTo"));
    staj2From_ = personnel::CandidateDateField(this, QStringLiteral("staj2From"));
    staj2To_ = personnel::CandidateDateField(this, QStringLiteral("staj2To"));
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    okB->setDefault(true);
    // Picking goes through the directory window, which works with the session, so errors are
    // handled by Guarded. The clear buttons change only members and fields and are connected
    // directly.
    connect(pickD, &QPushButton::clicked, this, [this] { ui::Guarded([&] { chooseVacancy(); }); });
    connect(pickI, &QPushButton::clicked, this, [this] { ui::Guarded([&] { chooseSource(); }); });
    connect(clrD, &QPushButton::clicked, this, &filter_kandid::clearVacancy);
    connect(clrI, &QPushButton::clicked, this, &filter_kandid::clearSource);
    connect(okB, &QPushButton::clicked, this, &QDialog::accept);

    auto* g = new QGridLayout;
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Вакансия"), doljn_), 0, 0);
    g->addWidget(doljn_, 0, 1, 1, 3);
    g->addWidget(pickD, 0, 4);
    g->addWidget(clrD, 0, 5);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Источник"), istok_), 1, 0);
    g->addWidget(istok_, 1, 1, 1, 3);
    g->addWidget(pickI, 1, 4);
    g->addWidget(clrI, 1, 5);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Результат собеседования"), result_), 2, 0);
    g->addWidget(result_, 2, 1, 1, 3);
    g->addWidget(ui::BuddyLabel(this, QStringLiteral("Стал сотрудником"), status_), 3, 0);
    g->addWidget(status_, 3, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Дата стажировки (ПЛАН)"), this), 4, 0);
    g->addWidget(new QLabel(QStringLiteral("с"), this), 4, 1);
    g->addWidget(stajFrom_, 4, 2);
    g->addWidget(new QLabel(QStringLiteral("по"), this), 4, 3);
    g->addWidget(stajTo_, 4, 4, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Дата стажировки (ФАКТ)"), this), 5, 0);
    g->addWidget(new QLabel(QStringLiteral("с"), this), 5, 1);
    g->addWidget(staj2From_, 5, 2);
    g->addWidget(new QLabel(QStringLiteral("по"), this), 5, 3);
    g->addWidget(staj2To_, 5, 4, 1, 2);
    // the four dates say which internship and which bound they are
    stajFrom_->setAccessibleName(QStringLiteral("Дата стажировки (ПЛАН) с"));
    stajTo_->setAccessibleName(QStringLiteral("Дата стажировки (ПЛАН) по"));
    staj2From_->setAccessibleName(QStringLiteral("Дата стажировки (ФАКТ) с"));
    staj2To_->setAccessibleName(QStringLiteral("Дата стажировки (ФАКТ) по"));
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(okB);
    lay->addLayout(b);
    // Must follow the creation of all the fields, since reset() writes to them.
    reset();
}

void filter_kandid::reset()
{
    clearVacancy();
    clearSource();
    result_->setCurrentIndex(0);
    status_->setCurrentIndex(0);
    // The empty braces are an invalid QDate, which SetDate turns into a blank field.
    for (QDateEdit* e : {stajFrom_, stajTo_, staj2From_, staj2To_}) personnel::SetDate(e, {});
}

// Writes ten values into f and leaves anything else in it alone. A blank date arrives as
// cand::EmptyDate(), so each bound can be left out separately: a start without an end is a valid
// input. Nothing here checks that a start comes before its end.
void filter_kandid::apply(cand::Filter& f) const
{
    f.iddoljn = iddoljn_;
    f.idistok = idistok_;
    f.doljnName = doljnName_;
    f.istokName = istokName_;
    f.result = result_->currentIndex();
    f.status = status_->currentIndex();
    f.stajFrom = personnel::DateOf(stajFrom_);
    f.stajTo = personnel::DateOf(stajTo_);
    f.staj2From = personnel::DateOf(staj2From_);
    f.staj2To = personnel::DateOf(staj2To_);
}

// The id and name are passed by reference together with the field, so pickInto can work directly
// on this window's members and the text the user sees.
void filter_kandid::pick(int kind, double& id, QString& name, QLineEdit* field)
{
    dir_->pickInto(kind, id, name, field);
}

void filter_kandid::chooseVacancy()
{
    // Kind 1 selects vacancies in the directory and kind 2, used in chooseSource(), selects
    // sources. The kind must match the members passed with it.
    pick(1, iddoljn_, doljnName_, doljn_);
}

void filter_kandid::chooseSource()
{
    pick(2, idistok_, istokName_, istok_);
}

// The id, the name and the shown text are cleared together. If one were left, apply() could send a
// vacancy that the window no longer shows. clearSource() keeps the same rule.
void filter_kandid::clearVacancy()
{
    iddoljn_ = 0;
    doljnName_.clear();
    doljn_->clear();
}

void filter_kandid::clearSource()
{
    idistok_ = 0;
    istokName_.clear();
    istok_->clear();
}
