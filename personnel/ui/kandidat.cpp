/*
 * Shows one candidate's record in a modal window and writes it back inside a database transaction
 * that the window itself ends. The caller sets the id and then shows the window; each showing
 * started by the program re-reads the record through load(), and ok() collects the controls
 * through fields(), writes and commits. Leaving without saving goes through a check for
 * uncommitted work before the window closes. Vacancy and source are held as ids beside read-only
 * captions, and a pick from the directory window changes both.
 */
#include "kandidat.h"

#include "windowparts.h"

#include "core/common/dates.h"
#include "core/common/numberedit.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "filter_kandid.h"
#include "personnel/employees/employees.h"
#include "spr_edit2.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace cand = personnel::candidates;

namespace personnel {

// The function object is a static created on the first call, so a registration made by assigning
// through the reference works at any moment. recountFiles() and files() test it again each time
// they run; an empty one means there is no window to open.
std::function<void(double)>& openCandidateFiles()
{
    static std::function<void(double)> f;
    return f;
}

} // namespace personnel

kandidat::kandidat(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("kandidat"));
    setWindowTitle(QStringLiteral("Кандидат"));
    setModal(true);
    resize(760, 600);
    dir_ = new spr_edit2(s_, this);
    // The limit also applies to text set by code: Qt cuts it to maxLength. Lowering one of these
    // numbers would make load() show a shortened value and ok() write that shortened value back.
    auto line = [this](const char* name, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(width);
        return e;
    };
    fam_ = line("fam", 50);
    im_ = line("im", 50);
    ot_ = line("ot", 50);
    for (QLineEdit* e : {fam_, im_, ot_}) e->installEventFilter(this);
    birthday_ = personnel::CandidateDateField(this, QStringLiteral("birthday"));
    phone_ = line("phone", 100);
    dat_ = personnel::CandidateDateField(this, QStringLiteral("dat"));
    resume1_ = new QPlainTextEdit(this);
    resume1_->setObjectName(QStringLiteral("resume1"));
    resume2_ = new QPlainTextEdit(this);
    resume2_->setObjectName(QStringLiteral("resume2"));
    for (QPlainTextEdit* e : {resume1_, resume2_}) e->setTabChangesFocus(true);
    datstaj_ = personnel::CandidateDateField(this, QStringLiteral("datstaj"));
    datstaj2_ = personnel::CandidateDateField(this, QStringLiteral("datstaj2"));
    status_ = new QComboBox(this);
    status_->setObjectName(QStringLiteral("status"));
    // The index in this list is the number kept in the record, as it is for the results below, so
    // the order of the texts must agree with the stored values.
    status_->addItems(cand::StatusTexts());
    pricina_ = line("pricina", 250);
    result_ = new QComboBox(this);
    result_->setObjectName(QStringLiteral("result"));
    result_->addItems(cand::ResultTexts());
    doljn_ = line("vacancy", 100);
    // Typing is barred because the record takes iddoljn_, not this text; a pick has to change the
    // id and the caption together.
    doljn_->setReadOnly(true);
    istok_ = line("source", 100);
    istok_->setReadOnly(true);
    pickD_ = ui::MakeButton(this, QStringLiteral("chooseVacancy"), QStringLiteral("..."));
    pickD_->setAccessibleName(QStringLiteral("Выбрать: Вакансия"));
    pickI_ = ui::MakeButton(this, QStringLiteral("chooseSource"), QStringLiteral("..."));
    pickI_->setAccessibleName(QStringLiteral("Выбрать: Источник"));
    rpo_ = line("rpo", 250);
    stavka_ = new common::NumberEdit(this);
    stavka_->setObjectName(QStringLiteral("stavka"));
    note_ = line("note", 250);
    files_ = ui::MakeButton(this, QStringLiteral("files"), QStringLiteral("Файлы: [0]"),
                            QStringLiteral("Загрузка файлов (JPG, DOC .........)"));
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    cancel_ = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    connect(pickD_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { chooseVacancy(); }); });
    connect(pickI_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { chooseSource(); }); });
    connect(files_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { files(); }); });
    connect(okB, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    connect(cancel_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { cancel(); }); });

    auto* g = new QGridLayout;
    int r = 0;
    auto add = [&](const QString& caption, QWidget* w, int col = 0, int span = 1) {
        g->addWidget(ui::BuddyLabel(this, caption, w), r, col);
        g->addWidget(w, r, col + 1, 1, span);
    };
    add(QStringLiteral("Фамилия"), fam_);
    add(QStringLiteral("Дата рождения"), birthday_, 2);
    ++r;
    add(QStringLiteral("Имя"), im_);
    add(QStringLiteral("Телефон"), phone_, 2);
    ++r;
    add(QStringLiteral("Отчество"), ot_);
    add(QStringLiteral("Дата собеседования"), dat_, 2);
    ++r;
    add(QStringLiteral("Вакансия"), doljn_);
    g->addWidget(pickD_, r, 2);
    ++r;
    add(QStringLiteral("Источник"), istok_);
    g->addWidget(pickI_, r, 2);
    ++r;
    add(QStringLiteral("Резюме кандидата"), resume1_, 0, 3);
    ++r;
    add(QStringLiteral("Резюме ОК"), resume2_, 0, 3);
    ++r;
    add(QStringLiteral("Результат собеседования"), result_);
    add(QStringLiteral("Начальная ставка"), stavka_, 2);
    ++r;
    add(QStringLiteral("Дата стажировки (ПЛАН)"), datstaj_);
    add(QStringLiteral("Дата стажировки (ФАКТ)"), datstaj2_, 2);
    ++r;
    add(QStringLiteral("Стал сотрудником"), status_);
    ++r;
    add(QStringLiteral("Причина ухода / не выхода"), pricina_, 0, 3);
    ++r;
    add(QStringLiteral("Заключение РПО"), rpo_, 0, 3);
    ++r;
    add(QStringLiteral("Примечание"), note_, 0, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(files_);
    buttons->addStretch(1);
    buttons->addWidget(okB);
    buttons->addWidget(cancel_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g, 1);
    lay->addLayout(buttons);
    // Controls that a read-only level finds disabled. The files button, "Ok !" and "Отмена" stay
    // out: the first depends on the registered window, the second must still close the card, and
    // the third is hidden instead.
    inputs_ = {fam_, im_, ot_, birthday_, phone_, dat_, resume1_, resume2_, datstaj_, datstaj2_, status_,
               pricina_, result_, pickD_, pickI_, rpo_, stavka_, note_};
}

// Rewrites a name when its field loses the focus, then passes the event on so that the field still
// handles it. ok() repeats the rewrite, because it can run while the focus is still in a name.
bool kandidat::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut)
        if (auto* edit = qobject_cast<QLineEdit*>(o); edit && (edit == fam_ || edit == im_ || edit == ot_))
            if (!edit->isReadOnly()) edit->setText(cand::NameCase(edit->text()));
    return ui::UnitDialog::eventFilter(o, e);
}

void kandidat::showEvent(QShowEvent* e)
{
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Reloading then would throw away what has been typed.
    if (!e->spontaneous()) {
        saved_ = false;
        const bool writable = !personnel::ReadOnlyLevel();
        for (QWidget* w : inputs_) w->setEnabled(writable);
        cancel_->setVisible(writable);
        ui::Guarded([&] { load(); });
        fam_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void kandidat::load()
{
    const cand::Candidate c = cand::ReadCandidate(s_, id_);
    fam_->setText(c.fam);
    im_->setText(c.im);
    ot_->setText(c.ot);
    personnel::SetDate(birthday_, c.birthday);
    phone_->setText(c.phone);
    // The interview date is kept only when it is later than 1 January 2000; that day itself, an
    // earlier one or none becomes today. ok() reads the field, so the replacement is saved even if
    // the user never touches it.
    personnel::SetDate(dat_, c.dat.isValid() && c.dat > QDate(2000, 1, 1) ? c.dat : QDate::currentDate());
    resume1_->setPlainText(c.resume1);
    resume2_->setPlainText(c.resume2);
    personnel::SetDate(datstaj_, c.datstaj);
    personnel::SetDate(datstaj2_, c.datstaj2);
    // A stored number outside the list falls back to the first entry: with three entries, 0 to 2
    // are kept, while 3 or -1 becomes 0.
    status_->setCurrentIndex(c.status >= 0 && c.status < status_->count() ? c.status : 0);
    pricina_->setText(c.pricina);
    result_->setCurrentIndex(c.resultat >= 0 && c.resultat < result_->count() ? c.resultat : 0);
    iddoljn_ = c.iddoljn;
    idistok_ = c.idistok;
    doljnName_ = c.doljnName;
    istokName_ = c.istokName;
    // Only the caption is cut to 40 characters; the full name stays in doljnName_, which pick()
    // hands to the directory.
    doljn_->setText(c.doljnName.left(40));
    istok_->setText(c.istokName.left(40));
    rpo_->setText(c.rpo);
    stavka_->setValue(c.stavka0);
    note_->setText(c.note);
    recountFiles();
}

// The id is not filled in here, since ok() passes id_ to WriteCandidate() separately. Of the
// vacancy and the source just the ids go into the record, not their names.
cand::Candidate kandidat::fields() const
{
    cand::Candidate c;
    c.fam = fam_->text();
    c.im = im_->text();
    c.ot = ot_->text();
    c.birthday = personnel::DateOf(birthday_);
    c.phone = phone_->text();
    c.dat = personnel::DateOf(dat_);
    c.resume1 = resume1_->toPlainText();
    c.resume2 = resume2_->toPlainText();
    c.datstaj = personnel::DateOf(datstaj_);
    c.datstaj2 = personnel::DateOf(datstaj2_);
    c.status = status_->currentIndex();
    c.pricina = pricina_->text();
    c.resultat = result_->currentIndex();
    c.iddoljn = iddoljn_;
    c.idistok = idistok_;
    c.rpo = rpo_->text();
    c.stavka0 = stavka_->value();
    c.note = note_->text();
    return c;
}

void kandidat::recountFiles()
{
    files_->setText(QStringLiteral("Файлы: [%1]").arg(cand::FileCount(s_, id_)));
    files_->setEnabled(bool(personnel::openCandidateFiles()));
}

void kandidat::files()
{
    if (!personnel::openCandidateFiles()) return;
    personnel::openCandidateFiles()(id_);
    // The count is read again because the window just closed may have changed the files.
    recountFiles();
}

// The id and name are references to this window's own members, handed on with the field so that a
// pick reaches what fields() reads later. Kind 1 is the vacancy and 2 the source, as the two
// callers below pass them.
void kandidat::pick(int kind, double& id, QString& name, QLineEdit* field)
{
    if (personnel::ReadOnlyLevel()) return;
    dir_->pickInto(kind, id, name, field);
}

void kandidat::chooseVacancy()
{
    pick(1, iddoljn_, doljnName_, doljn_);
}

void kandidat::chooseSource()
{
    pick(2, idistok_, istokName_, istok_);
}

void kandidat::ok()
{
    if (personnel::ReadOnlyLevel()) {
        // nothing this showing did may stay, whichever way it was reached
        if (s_.inTransaction()) s_.Rollback();
        accept();
        return;
    }
    // Both dates are checked before anything is written. One below the minimum moves the focus to
    // its field and keeps the window open; the interview date is tested first.
    if (personnel::DateOf(dat_) < common::MinEntryDate()) {
        dat_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (personnel::DateOf(birthday_) < common::MinEntryDate()) {
        birthday_->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QLineEdit* e : {fam_, im_, ot_}) e->setText(cand::NameCase(e->text()));
    // The order matters: an exception from the write or the commit skips the lines after it, so
    // saved() stays false and the window is not accepted.
    cand::WriteCandidate(s_, id_, fields());
    s_.PCommit();
    saved_ = true;
    accept();
}

void kandidat::cancel()
{
    // A refusal here keeps the window open with its fields as they are.
    if (!personnel::LeaveUnsaved(s_)) return;
    saved_ = false;
    // The base version is named on purpose: a plain reject() would call the override below, which
    // calls cancel() again.
    QDialog::reject();
}

void kandidat::reject()
{
    // Escape and the window's close button take the way of "Отмена", so that
    // nothing is left written and uncommitted behind the window
    if (personnel::ReadOnlyLevel()) {
        if (s_.inTransaction()) s_.Rollback();
        QDialog::reject();
        return;
    }
    ui::Guarded([&] { cancel(); });
}
