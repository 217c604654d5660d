/*
 * Shows one user's card with the login history and stores the edited card. The caller sets the id
 * before showing, because showEvent() hands over to fill(), which loads the row of id_ into the
 * fields. okPressed() gathers the fields into a new card for users::SaveUser and closes the window
 * only when no refusal comes back. saved_ carries the outcome to the caller: it is cleared at each
 * fresh showing and set just before accept().
 */
#include "eduser.h"

#include "controls.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/platform/platform.h"
#include "core/users/users.h"
#include "grid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
// An invalid time leaves its cell empty; a valid one reads like 05.03.2024 09:07:00.
QString stamp(const QDateTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString();
}

QLineEdit* field(QWidget* parent, const QString& name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}
} // namespace

eduser::eduser(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("eduser"));
    setWindowTitle(QStringLiteral("Параметры пользователя"));
    setModal(true);

    // the columns are CHAR(50)
    login_ = field(this, QStringLiteral("login"), 50);
    password_ = field(this, QStringLiteral("password"), 100);
    password_->setEchoMode(QLineEdit::Password);
    fam_ = field(this, QStringLiteral("fam"), 50);
    im_ = field(this, QStringLiteral("im"), 50);
    ot_ = field(this, QStringLiteral("ot"), 50);
    levelList_ = new QComboBox(this);
    levelList_->setObjectName(QStringLiteral("level"));
    // levels are set in the database, not here
    levelList_->setEnabled(false);

    auto* form = new QFormLayout;
    form->addRow(ui::BuddyLabel(this, QStringLiteral("Имя пользователя (Login)"), login_), login_);
    form->addRow(ui::BuddyLabel(this, QStringLiteral("Пароль"), password_), password_);
    form->addRow(ui::BuddyLabel(this, QStringLiteral("Фамилия"), fam_), fam_);
    form->addRow(ui::BuddyLabel(this, QStringLiteral("Имя"), im_), im_);
    form->addRow(ui::BuddyLabel(this, QStringLiteral("Отчество"), ot_), ot_);
    form->addRow(ui::BuddyLabel(this, QStringLiteral("Уровень доступа"), levelList_), levelList_);

    historyModel_ = new QStandardItemModel(0, 2, this);
    historyModel_->setHorizontalHeaderLabels({QStringLiteral("Вход"), QStringLiteral("Выход")});
    history_ = new grid::GridView(grid::Look{}, this);
    history_->setObjectName(QStringLiteral("history"));
    history_->setModel(historyModel_);
    history_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    history_->setSelectionBehavior(QAbstractItemView::SelectRows);
    history_->horizontalHeader()->setStretchLastSection(true);
    history_->setColumnWidth(0, 170);
    QLabel* historyLabel = ui::BuddyLabel(this, QStringLiteral("История подключений к базе"), history_);

    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    cancel_ = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    ok_->setDefault(true);
    // If the save throws, okPressed() never reaches its last lines, so the window stays open and
    // saved() stays false.
    connect(ok_, &QPushButton::clicked, this, [this] { ui::Guarded([this] { okPressed(); }); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(historyLabel);
    top->addWidget(history_, 1);
    top->addLayout(buttons);

    setTabOrder(login_, password_);
    setTabOrder(password_, fam_);
    setTabOrder(fam_, im_);
    setTabOrder(im_, ot_);
    setTabOrder(ot_, history_);
    setTabOrder(history_, ok_);
    setTabOrder(ok_, cancel_);
    resize(460, 480);
}

void eduser::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Filling again then would overwrite what the user has typed.
    if (e->spontaneous()) return;
    saved_ = false;
    ui::Guarded([this] { fill(); });
    login_->setFocus();
}

void eduser::fill()
{
    const users::UserCard c = users::LoadUser(s_, id_);
    login_->setText(c.login);
    // the stored hash never reaches the window; an empty field keeps it
    password_->clear();
    fam_->setText(c.fam);
    im_->setText(c.im);
    ot_->setText(c.ot);
    level_ = c.level;
    // The list holds a single item, the user's own level. A level without a name is shown by its
    // number, so 7 would read "Уровень 7".
    levelList_->clear();
    const QString name = login::LevelName(c.level);
    levelList_->addItem(name.isEmpty() ? QStringLiteral("Уровень %1").arg(c.level) : name);
    // Read-only fields still show and let the text be copied. "Ok !" stays enabled, and SaveUser
    // receives the same login level to decide on.
    const bool editable = users::MayEdit(login::state().level, c.level);
    for (QLineEdit* f : {login_, password_, fam_, im_, ot_}) f->setReadOnly(!editable);

    historyModel_->removeRows(0, historyModel_->rowCount());
    for (const users::LoginRecord& r : users::LoginHistory(s_, id_))
        historyModel_->appendRow({new QStandardItem(stamp(r.start)), new QStandardItem(stamp(r.end))});
    // The last row becomes current, which also scrolls a long history down to it; an empty history
    // has no row to select.
    if (historyModel_->rowCount() > 0) history_->setCurrentIndex(historyModel_->index(historyModel_->rowCount() - 1, 0));
}

void eduser::okPressed()
{
    // The level is not copied from the window into this card, since it cannot be changed here.
    users::UserCard c;
    c.id = id_;
    c.login = login_->text();
    c.fam = fam_->text();
    c.im = im_->text();
    c.ot = ot_->text();
    // An empty string means the card was stored. Otherwise the text is the reason, and the window
    // stays open with the typed values for correction.
    const QString refusal = users::SaveUser(s_, c, password_->text(), login::state().level);
    if (!refusal.isEmpty()) {
        platform::current().warning(refusal);
        return;
    }
    // The window object can be shown again, so the typed password is not left in the field.
    password_->clear();
    saved_ = true;
    accept();
}
