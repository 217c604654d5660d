/*
 * Puts backup, restore and the start of the updater behind the login window's buttons, before
 * anybody has logged in. Archive() and RestoreArchive() take the same path: read the typed fields,
 * check that the database is a local file, ask the user, choose the archive, prepare a GbakJob,
 * run it under a wait notice and report the Outcome. StartUpdate() instead clears the exchange
 * folder, leaves the version for the updater, starts it and closes the login window. The session
 * is shared with the login, and prepareJob() may close it.
 */
#include "install.h"

#include "../backup.h"
#include "../update.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/login/settings.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/passw.h"
#include "core/version.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace maintenance {

namespace {

struct Typed {
    QString server;
    QString database; // "\DB" expanded to the default database
};

// Reads the fields anew at each click, so the actions follow what is typed now and not the saved
// settings. Trimming matters for the server, which is later compared as exact text.
Typed typed(passw& login)
{
    Typed t;
    t.server = login.serverEdit()->text().trimmed();
    t.database = login::ExpandDbMarker(login.databaseEdit()->text().trimmed(), login::workDir());
    return t;
}

// Both actions read and write the database file itself, on this computer only.
bool localFileChecked(const Typed& t, const QString& refusedText)
{
    platform::Platform& ui = platform::current();
    // Only this exact text passes; "localhost" is refused too, with the caller's own wording.
    if (t.server != QLatin1String("127.0.0.1")) {
        ui.information(refusedText);
        return false;
    }
    // False for a missing file and for a folder alike. Restoring passes through here as well, so
    // it also needs the typed database to exist.
    if (!QFileInfo(t.database).isFile()) {
        ui.warning(QStringLiteral("Указан адрес сервера 127.0.0.1\rФайл с базой данных не обнаружен\r")
                   + QDir::toNativeSeparators(t.database));
        return false;
    }
    return true;
}

// The job for gbak, or nothing when the settings cannot be read (already said).
bool prepareJob(db::Session& s, GbakJob* job)
{
    const login::InstallSettings settings = login::ReadInstallSettings(login::workDir());
    if (!settings.error.isEmpty()) {
        platform::current().error(settings.error);
        return false;
    }
    job->workDir = login::workDir();
    job->password = settings.serverPassword;
    job->engine = ChooseEngine();
    // nobody is logged in yet: a connection this program holds with the
    // embedded engine would lock gbak out of the file, so it goes (the next
    // "СТАРТ" connects afresh)
    if (s.isOpen() && s.mode() == db::ConnectMode::Embedded) s.close();
    // Lets the window repaint during a long run while clicks and keys stay queued, so a second
    // action cannot start from inside the first.
    job->idle = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    return true;
}

// A button that the window does not have is skipped silently. The lambda holds its own copy of
// run, because the caller's object is gone by the time of the click, and login as the context ends
// the connection together with the window.
void wire(passw& login, const char* name, const std::function<void()>& run)
{
    if (auto* b = login.findChild<QPushButton*>(QString::fromLatin1(name))) {
        b->setEnabled(true);
        QObject::connect(b, &QPushButton::clicked, &login, [run] { ui::Guarded(run); });
    }
}

} // namespace

void Archive(passw& login, db::Session& s)
{
    platform::Platform& ui = platform::current();
    const Typed t = typed(login);
    if (!localFileChecked(t, QStringLiteral("Создание архива возможно только для локального сервера (адрес 127.0.0.1)")))
        return;
    if (!ui.question(QStringLiteral("Создать архив информационной базы"))) return;
    QString file;
    {
        // The block ends this guard as soon as the dialog closes, so it does not span the question
        // and the run that follow.
        platform::RestoreWorkingDir keep;
        file = ui.saveFileName(QStringLiteral("Архив"),
                               QDir(login::workDir()).filePath(DefaultBackupName(QDateTime::currentDateTime())),
                               QStringLiteral("*.fbk|*.fbk"));
    }
    // An empty name means the dialog was cancelled, which ends the action without a message.
    if (file.isEmpty()) return;
    const QString shown = QDir::toNativeSeparators(file);
    // the old file is replaced only by a backup that succeeded
    if (QFileInfo::exists(file)
        && !ui.question(QStringLiteral("Файл с архивом ") + shown + QStringLiteral("\r")
                        + QStringLiteral("уже существует, заменить его ?")))
        return;
    GbakJob job;
    // Comes after the last question because prepareJob() may close the session: a user who backs
    // out earlier keeps the connection as it was.
    if (!prepareJob(s, &job)) return;
    ui.waitShow(QStringLiteral("Создание архива"), 0);
    const Outcome o = Backup(job, t.database, file);
    ui.waitHide();
    if (o.ok)
        ui.information(QStringLiteral("Архив создан ") + QStringLiteral("\r") + shown);
    else
        ui.error(QStringLiteral("Ошибка создания архива ") + QStringLiteral("\r") + shown + QStringLiteral("\r")
                 + o.reason);
}

void RestoreArchive(passw& login, db::Session& s)
{
    platform::Platform& ui = platform::current();
    const Typed t = typed(login);
    if (!localFileChecked(t, QStringLiteral("Восстановление архива возможно только для локального сервера (адрес "
                                            "127.0.0.1)")))
        return;
    if (!ui.question(QStringLiteral("Восстановить архив информационной базы"))) return;
    QString file;
    {
        platform::RestoreWorkingDir keep;
        file = ui.openFileName(QStringLiteral("Восстановить"), login::workDir(), QStringLiteral("*.fbk|*.fbk"));
    }
    if (file.isEmpty()) return;
    const QString shown = QDir::toNativeSeparators(file);
    GbakJob job;
    if (!prepareJob(s, &job)) return;
    // The archive is restored to a path of its own, and the success message asks the user to
    // rename that file to the default database name. Putting the restored data into use is
    // therefore a step done by hand.
    const QString restored = RestoredDatabasePath(login::workDir());
    ui.waitShow(QStringLiteral("Восстановление архива"), 0);
    const Outcome o = Restore(job, file, restored, t.database);
    ui.waitHide();
    if (o.ok) {
        const QString r = QDir::toNativeSeparators(restored);
        ui.information(QStringLiteral("Архив восстановлен из файла ") + QStringLiteral("\r") + shown
                       + QStringLiteral("\r") + QStringLiteral("в файл ") + QStringLiteral("\r") + r
                       + QStringLiteral("\r") + QStringLiteral("Переименуйте восстановленнй файл ") + r
                       + QStringLiteral("\r") + QStringLiteral("В файл базы данных ")
                       + QDir::toNativeSeparators(login::DefaultDatabasePath(login::workDir())));
    } else {
        ui.error(QStringLiteral("Ошибка восстановления архива ") + QStringLiteral("\r") + shown + QStringLiteral("\r")
                 + o.reason);
    }
}

// Each early return gives false and leaves the login window open, so the user can still log in
// when the update is declined or the updater does not start.
bool StartUpdate(passw& login, const QString& updaterDir)
{
    platform::Platform& ui = platform::current();
    const QString& work = login::workDir();
    // Both clean-ups run before the question, so the leftovers of an earlier update go even if the
    // user then declines.
    PrepareUpdateFolder(work);
    RemoveUpdateArchive(work);
    if (!ui.question(QStringLiteral("Проверить актуальность версии программы ?") + QStringLiteral("\r")
                     + QStringLiteral("Должно быть подключение к интернету") + QStringLiteral("\r")
                     + QStringLiteral("Основная программа будет закрыта и будет вызван модуль обновления")))
        return false;
    // Must be done before the updater starts, since its window reads this file while it is being
    // built.
    if (!WriteVersionFile(work, app::programVersion())) {
        ui.error(QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(VersionFilePath(work)));
        return false;
    }
    const QString dir = updaterDir.isEmpty() ? QCoreApplication::applicationDirPath() : updaterDir;
    const QString updater = QDir(dir).filePath(UpdaterFileName());
    if (!QFileInfo(updater).isFile()) {
        ui.information(QStringLiteral("Не найден модуль обновления") + QStringLiteral("\r")
                       + QDir::toNativeSeparators(updater));
        return false;
    }
    platform::StartOptions opt;
    opt.workingDir = work;
    // Only a negative result counts as a failed start; zero and above go on to close the login
    // window.
    if (ui.startProgram(updater, UpdaterArguments(work), opt) < 0) {
        ui.error(QStringLiteral("Не удалось запустить модуль обновления") + QStringLiteral("\r")
                 + QDir::toNativeSeparators(updater));
        return false;
    }
    // the program ends without a login, so that its files can be replaced
    login.cancel();
    return true;
}

// The handlers keep references to login and s, so both must live as long as the buttons can be
// clicked. The updater folder is copied instead, because opt may be the temporary made by the
// default argument.
void Install(passw& login, db::Session& s, const Options& opt)
{
    wire(login, "archive", [&login, &s] { Archive(login, s); });
    wire(login, "restore", [&login, &s] { RestoreArchive(login, s); });
    wire(login, "update", [&login, dir = opt.updaterDir] { StartUpdate(login, dir); });
}

} // namespace maintenance
