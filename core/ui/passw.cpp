/*
 * Shows the login window and carries a press of its start button from the typed fields to a
 * logged-in session. prepare() comes first: it fills the fields from the saved connection and
 * resets the attempt count and the login state. start() then checks the database file, connects
 * session_, identifies the user, brings an older database up to date and records the login. The
 * result is left in login::state(), where level -1 means that nobody is logged in. A refusal in
 * start() returns with the window still open, except the fourth wrong login, which closes it.
 */
#include "passw.h"

#include "../db/access.h"
#include "../db/session.h"
#include "../login/levels.h"
#include "../login/login.h"
#include "../login/settings.h"
#include "../platform/platform.h"
#include "../schema/upgrade.h"
#include "../version.h"
#include "manual.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    if (!hint.isEmpty()) {
        b->setToolTip(platform::displayText(hint));
        b->setAccessibleDescription(platform::displayText(hint));
    }
    // With auto-default off, Enter goes to the start button, for which the constructor turns it on
    // again.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* field(QWidget* parent, QFormLayout* form, const QString& name, const QString& caption)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(caption);
    auto* l = new QLabel(caption, parent);
    l->setBuddy(e);
    form->addRow(l, e);
    return e;
}

// Gives text such as "[версия 1.2 от 05.03.2024]", used in both the main window's caption and this
// one's.
QString versionText()
{
    return QStringLiteral("[версия ") + app::programVersion() + QStringLiteral(" от ")
           + app::buildDate().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(']');
}
} // namespace

passw::passw(db::Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("passw"));
    setWindowTitle(QStringLiteral("Вход в систему"));
    setModal(true);

    auto* form = new QFormLayout;
    login_ = field(this, form, QStringLiteral("login"), QStringLiteral("Login"));
    login_->setText(QStringLiteral("user1"));
    // Routes the key presses of this field through eventFilter(), which looks for F5.
    login_->installEventFilter(this);
    password_ = field(this, form, QStringLiteral("password"), QStringLiteral("Пароль"));
    password_->setEchoMode(QLineEdit::Password);
    server_ = field(this, form, QStringLiteral("server"), QStringLiteral("Сервер адрес"));
    // This address and the login above are starting values; prepare() replaces the address when a
    // saved connection exists.
    server_->setText(QStringLiteral("127.0.0.1"));

    // the database field carries the file chooser beside it
    database_ = new QLineEdit(this);
    database_->setObjectName(QStringLiteral("database"));
    database_->setAccessibleName(QStringLiteral("База данных"));
    const QString chooseHint = QStringLiteral("Указать путь к файлу с базой данных\r\n(в случае нахождения на "
                                              "локальном диске пользователя)");
    QPushButton* choose = button(this, QStringLiteral("chooseDatabase"), QStringLiteral("..."), chooseHint);
    // Replaces the name that button() took from the caption, as "..." tells a screen reader
    // nothing.
    choose->setAccessibleName(QStringLiteral("Указать путь к файлу с базой данных"));
    auto* dbRow = new QHBoxLayout;
    dbRow->addWidget(database_, 1);
    dbRow->addWidget(choose);
    auto* dbLabel = new QLabel(QStringLiteral("База данных"), this);
    dbLabel->setBuddy(database_);
    form->addRow(dbLabel, dbRow);

    startBtn_ = button(this, QStringLiteral("start"), QStringLiteral("СТАРТ"));
    startBtn_->setDefault(true);
    startBtn_->setAutoDefault(true);
    QPushButton* cancelBtn = button(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    QPushButton* fbBtn = button(this, QStringLiteral("firebird"), QStringLiteral("Firebird"),
                                QStringLiteral("Запуск программы для контроля и запуска служб сервера Firebird\r\n"
                                               "Необходимы права Администратора для запуска служб"));
    QPushButton* manualBtn =
        button(this, QStringLiteral("manual"), QStringLiteral("Инструкция"), QStringLiteral("Открыть инструкцию в формате PDF"));
    // backup, restore and the updater hand-over come with the maintenance
    // subsystem, which enables the buttons when it takes them over
    QPushButton* archiveBtn = button(this, QStringLiteral("archive"), QStringLiteral("Архив"),
                                     QStringLiteral("Создать архив текущей информационной базы"));
    QPushButton* restoreBtn = button(this, QStringLiteral("restore"), QStringLiteral("Восстановить"),
                                     QStringLiteral("Восстановление из архива информационной базы"));
    QPushButton* updateBtn = button(this, QStringLiteral("update"), QStringLiteral("Обновление"));
    archiveBtn->setEnabled(false);
    restoreBtn->setEnabled(false);
    updateBtn->setEnabled(false);

    auto* main = new QHBoxLayout;
    main->addWidget(startBtn_);
    main->addWidget(cancelBtn);
    auto* service = new QGridLayout;
    service->addWidget(fbBtn, 0, 0);
    service->addWidget(manualBtn, 0, 1);
    service->addWidget(archiveBtn, 1, 0);
    service->addWidget(restoreBtn, 1, 1);
    service->addWidget(updateBtn, 2, 0, 1, 2);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(main);
    lay->addLayout(service);
    setMinimumWidth(460);

    connect(startBtn_, &QPushButton::clicked, this, &passw::start);
    connect(cancelBtn, &QPushButton::clicked, this, &passw::cancel);
    connect(choose, &QPushButton::clicked, this, &passw::chooseDatabaseFile);
    connect(fbBtn, &QPushButton::clicked, this, &passw::startFirebirdControl);
    connect(manualBtn, &QPushButton::clicked, this, &passw::openManual);
}

// To be called before each showing. It clears what an earlier showing left behind: the attempt
// count, the finished flag and the login level.
void passw::prepare()
{
    const QString caption = versionText();
    // The callbacks setMainCaption, setStatus and applyLevel are optional, so each is tested
    // before it is called.
    if (setMainCaption) setMainCaption(QStringLiteral("ORVEK Склад ") + caption);
    setWindowTitle(QStringLiteral("Вход в систему ORVEK Склад ") + caption);

    const login::ConnectionFile cf = login::ReadIpServer(login::workDir());
    // Without a saved connection the fields keep the values they already have.
    if (cf.exists) {
        server_->setText(cf.server);
        database_->setText(cf.database);
    }
    attempts_ = 0;
    finished_ = false;
    login::state().level = -1;

    const int counter = login::NextStartCounter(login::workDir());
    // The first-start hint appears while the counter is 3 or less, so a counter of 4 no longer
    // shows it.
    if (counter <= 3)
        platform::current().information(QStringLiteral("После установки программы\rИмя пользователя = user1\r"
                                                       "Пароль не установлен\rЗапуск базы кнопка СТАРТ"));
    login_->setFocus();
}

// The steps depend on their order: the connection must be open before the user can be looked up,
// the user must be known before an upgrade is offered, and the login is recorded once the
// structure is up to date. Errors of the database after connecting are caught here, so the slot
// needs no wrapper.
void passw::start()
{
    platform::Platform& ui = platform::current();
    const QString& work = login::workDir();
    const QString server = server_->text().trimmed();
    const QString typedDb = database_->text().trimmed();
    // Two forms of the path are kept: typedDb is what gets saved, dbPath is the expanded one used
    // for the file check and the connection.
    const QString dbPath = login::ExpandDbMarker(typedDb, work);

    // S1: a local server needs a database file that exists
    if (server == QLatin1String("127.0.0.1") && !QFileInfo(dbPath).isFile()) {
        ui.warning(QStringLiteral("Указан адрес сервера 127.0.0.1\rФайл с базой данных не обнаружен\r") + dbPath);
        const QString def = login::DefaultDatabasePath(work);
        // Accepting the found file only fills the field. The press ends here either way, and the
        // next one reads the fields afresh.
        if (QFileInfo(def).isFile()
            && ui.question(QStringLiteral("Обнаружен файл с базой данных\r") + def + QStringLiteral("\r")
                           + QStringLiteral("Использовать его для подключения ?")))
            database_->setText(QDir::toNativeSeparators(def));
        return;
    }

    // S3, S4: the file keeps what was typed, so "\DB" follows the program folder
    login::WriteIpServer(work, server, typedDb);
    if (login::IsDbMarker(typedDb)) database_->setText(QDir::toNativeSeparators(dbPath));

    // S5, S6
    const QString dbLabel = QStringLiteral("База: ") + database_->text().trimmed();
    if (setStatus) setStatus(dbLabel);
    const login::InstallSettings settings = login::ReadInstallSettings(work);
    // Unreadable settings stop the login here, since the server password and the lock timeout
    // below come from them.
    if (!settings.error.isEmpty()) {
        ui.error(settings.error);
        return;
    }
    db::ConnectParams params;
    params.server = server;
    params.database = dbPath;
    params.password = settings.serverPassword;
    params.lockTimeoutSec = settings.lockTimeoutSec;
    const db::ConnectResult cr = session_.open(params);
    if (!cr.ok) {
        ui.error(QStringLiteral("Ошибка подключения к базе данных\rПроверьте установлен ли сервер Firebird\r"
                                "Версия сервера должна быть не ниже 2.5\rСейчас будет вызвана программа "
                                "мониторинга Firebird, в которой можно будет удалить текущую версию и установить 2.5")
                 + (cr.error.isEmpty() ? QString() : QStringLiteral("\r\r") + cr.error));
        // the server control program helps only when no server could be reached,
        // not with a wrong path or a file that cannot be written
        if (cr.serverUnreachable) startFirebirdControl();
        return;
    }
    // The status is set a second time because the connection mode is known only after open() has
    // succeeded.
    if (setStatus)
        setStatus(dbLabel + (session_.mode() == db::ConnectMode::Embedded ? QStringLiteral(" [встроенный движок]")
                                                                          : QStringLiteral(" [через сервер]")));

    // S7: the address classifier is opened only when an address is entered
    addressDb_ = server + QStringLiteral(":kladrp");

    try {
        // S9, S10: the user is known before anything is changed in the database
        // (the users table is there in every earlier version)
        login::LoginState& st = login::state();
        // An earlier attempt may have made the session read-only and then failed while recording
        // the login. The limit is lifted here, as the upgrade has to write, and set anew for the
        // user at the end.
        db::SetReadOnly(session_, false);
        const QString typedLogin = login_->text().trimmed();
        const QString typedPassword = password_->text().trimmed();
        const login::UserMatch m = login::CheckUser(session_, typedLogin, typedPassword);
        // S11: the developer login, where the installation has one
        const bool developer = settings.hasDeveloperLogin() && typedLogin == settings.developerLogin.trimmed()
            && typedPassword == settings.developerPassword;
        // Exactly one matching user is required: none or several are refused alike, unless the
        // developer login was given.
        if (m.matches != 1 && !developer) {
            // Only wrong logins count; a failed connection or a declined upgrade does not. The
            // count goes 1, 2, 3 with the window left open, and at 4 it closes.
            ++attempts_;
            session_.Rollback();
            st.level = -1;
            ui.error(QStringLiteral("Неверный пользователь/пароль"));
            if (attempts_ >= 4) {
                finished_ = true;
                QDialog::reject();
            }
            return;
        }

        // S8: version check; a database of a newer program is left alone
        const QString marker = schema::VersionMarker(session_);
        if (schema::DatabaseIsNewer(marker, app::programVersion())) {
            session_.Rollback();
            ui.error(schema::DatabaseNewerText(marker, app::programVersion()));
            return;
        }
        // Two separate reasons lead to an upgrade: the version marker calls for it, or the marker
        // is fine but the structure revision lags behind.
        if (schema::NeedsUpgrade(marker, app::programVersion()) || schema::SchemaBehind(session_)) {
            // same version, older build: the version alone would read as equal
            const QString dbVersion = schema::NeedsUpgrade(marker, app::programVersion())
                                          ? marker
                                          : marker + QStringLiteral(" (ред. структуры %1, нужна %2)")
                                                         .arg(schema::SchemaRevision(session_))
                                                         .arg(schema::ProgramSchemaRevision());
            // the upgrade changes the database for everyone: not for a user who may change nothing
            if (!developer && login::IsReadOnlyLevel(m.level)) {
                session_.Rollback();
                ui.error(QStringLiteral("Версия программы ") + app::programVersion() + QStringLiteral("\r")
                         + QStringLiteral("не совпадает с версией базы данных ") + dbVersion + QStringLiteral("\r")
                         + db::WriteRefusedText());
                return;
            }
            if (!ui.question(QStringLiteral("Версия программы ") + app::programVersion() + QStringLiteral("\r")
                             + QStringLiteral("не совпадает с версией базы данных ") + dbVersion + QStringLiteral("\r")
                             + QStringLiteral("Провести Контроль версий ?") + QStringLiteral("\r")
                             + QStringLiteral("Все пользователи должны закрыть программу перед Контролем версий"))) {
                // Declining ends the transaction and leaves the window open, with nobody logged
                // in.
                session_.Rollback();
                return;
            }
            schema::FControlVers(session_, [&](const QString& msg) { ui.information(msg); });
            // The marker is set after the upgrade has returned. If the upgrade throws, this line
            // is skipped and the error goes to the handler below.
            schema::SetVersionMarker(session_, app::programVersion());
            schema::ComputeIndexStatistics(session_);
            ui.information(QStringLiteral("Контроль версий выполнен"));
        }

        // Drawn while the session may still write; the number becomes the key of this login's
        // history record.
        double loginId = session_.GenId(QStringLiteral("obuser"));
        if (m.matches == 1) {
            st.level = m.level;
            st.userId = m.userId;
            st.loginName = typedLogin;
            st.developer = false;
            if (setStatus)
                setStatus(QStringLiteral("Уровень доступа=") + login::LevelName(m.level) + QStringLiteral(", ") + m.fam
                          + QLatin1Char(' ') + m.im + QLatin1Char(' ') + m.ot);
            if (applyLevel) applyLevel(m.level);
        }
        // Comes after the block for a matched user on purpose of order: when both apply, these
        // values replace the level, user id and developer flag set there.
        if (developer) {
            st.level = 0;
            st.userId = 0;
            st.loginName = typedLogin;
            st.developer = true;
        }
        // from here on the session of a read-only user writes nothing but its login history
        db::SetReadOnly(session_, !developer && login::IsReadOnlyLevel(st.level));
        // S12
        st.loginId = loginId;
        // Needs loginId and userId in place. A developer login is recorded with user id 0.
        login::RecordLoginStart(session_, st.loginId, st.userId);
        // Set before accept(), so that closeEvent() does not take the window for a cancelled one
        // and clear the level.
        finished_ = true;
        accept();
    } catch (const db::Error& e) {
        // The rollback can fail too, for instance when the connection is lost. That second error
        // is dropped so that the user sees the first one, which is the cause.
        try {
            session_.Rollback();
        } catch (const db::Error&) {
        }
        // The level may already have been set when recording the login failed, so it is taken
        // back.
        login::state().level = -1;
        ui.error(e.text);
    }
}

void passw::cancel()
{
    login::state().level = -1;
    finished_ = true;
    // Calls the base class directly: this class's own reject() leads back to cancel() and would
    // recurse without end.
    QDialog::reject();
}

// QDialog calls this for Esc, which thereby clears the login state just as the button does.
void passw::reject()
{
    cancel();
}

void passw::closeEvent(QCloseEvent* e)
{
    // the window's close button counts as "Отмена"
    if (!finished_) login::state().level = -1;
    QDialog::closeEvent(e);
}

// Handles F5 in the login field and passes other events on. The key is consumed even when nothing
// gets filled in.
bool passw::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == login_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        // only an installation that has a developer login fills it
        const login::InstallSettings s = login::ReadInstallSettings(login::workDir());
        if (s.error.isEmpty() && s.hasDeveloperLogin()) {
            login_->setText(s.developerLogin);
            password_->setText(s.developerPassword);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void passw::chooseDatabaseFile()
{
    platform::Platform& ui = platform::current();
    const QString server = server_->text().trimmed();
    if (server != QLatin1String("127.0.0.1")) {
        ui.information(QStringLiteral("Адрес сервера ") + server + QStringLiteral("\r")
                       + QStringLiteral("Указание пути к файлу с базой данных через Проводник возможно только для "
                                        "локального размещения сервера (адрес 127.0.0.1)")
                       + QStringLiteral("\r")
                       + QStringLiteral("В случае размещения базы на внешнем сервере в данном поле необходимо "
                                        "указать alias (ссылку согласно настроек сервера)"));
        return;
    }
    // The chooser opens in the folder of the path now in the field, with the marker expanded, or
    // in the work folder when that folder does not exist.
    QString startDir = QFileInfo(login::ExpandDbMarker(database_->text(), login::workDir())).absolutePath();
    if (!QFileInfo(startDir).isDir()) startDir = login::workDir();
    QString file;
    {
        // The inner block limits the lifetime of keep to the file chooser, so it is gone before
        // the question is asked.
        platform::RestoreWorkingDir keep;
        file = ui.openFileName(QStringLiteral("База данных"), startDir, QStringLiteral("*.fdb|*.fdb"));
    }
    // A cancelled chooser gives an empty name and leaves the field as it was, as does answering no
    // below.
    if (file.isEmpty()) return;
    if (ui.question(QStringLiteral("Выбрать файл базы даных\r") + QDir::toNativeSeparators(file)))
        database_->setText(QDir::toNativeSeparators(file));
}

void passw::startFirebirdControl()
{
    // the program beside this one, never one that the working folder happens
    // to hold; it asks for administrator rights itself where an action needs them
    platform::StartOptions opt;
    opt.workingDir = login::workDir();
    platform::current().startProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dbwarden")),
                                     {}, opt);
}

void passw::openManual()
{
    ui::OpenManual();
}
