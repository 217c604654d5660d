/*
 * Runs gbak for a backup or a restore and gives the result its final name only after checking it.
 * Backup() and Restore() follow one path: refuse paths that clash, check the source and the target
 * folder, find gbak, run it on a temporary name, judge the run, then rename. A failure returns
 * early with a reason in Outcome, whose ok starts as false, and removes the temporary file if gbak
 * was tried. Restore() also opens the new database before the rename. The log from runGbak() is
 * deleted on full success, so a run that fails leaves it to read.
 */
#include "backup.h"

#include "core/db/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace maintenance {

// The time parts run together without padding: 09:07:03 ends the name in _973.fbk.
QString DefaultBackupName(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    return QStringLiteral("b_%1_%2_%3_%4%5%6.fbk")
        .arg(d.day())
        .arg(d.month())
        .arg(d.year())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

QString RestoredDatabasePath(const QString& workDir)
{
    return QDir::cleanPath(QDir(workDir).filePath(QStringLiteral("DB/_DB_ARCH.FDB")));
}

QString GbakLogPath(const QString& workDir)
{
    return QDir(workDir).filePath(QStringLiteral("gbak.txt"));
}

Engine ChooseEngine()
{
    return db::Session::serverAnswers(QStringLiteral("127.0.0.1"), 3050, 700) ? Engine::Server : Engine::Embedded;
}

QString GbakProgram()
{
    // only the search path: a program file that happens to lie in the data
    // folder is never run
    return QStandardPaths::findExecutable(QStringLiteral("gbak"));
}

namespace {

QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Canonical paths resolve symbolic links, so a link to the database counts as the database itself.
// They are empty for a file that doesn't exist, hence the plain absolute path for a target not yet
// made.
bool samePath(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.exists() ? fa.canonicalFilePath() : absolute(a);
    const QString cb = fb.exists() ? fb.canonicalFilePath() : absolute(b);
    return ca == cb;
}

// How gbak names the database: through the local server or the file itself.
QString databaseSpec(Engine engine, const QString& file)
{
    // gbak runs in job.workDir and the server in a directory of its own, so a relative path could
    // point elsewhere for them.
    const QString path = absolute(file);
    return engine == Engine::Server ? QStringLiteral("127.0.0.1:") + path : path;
}

// A name beside `target` that nothing uses, for gbak to write to.
QString temporaryBeside(const QString& target)
{
    const QFileInfo fi(target);
    for (;;) {
        // For b.fbk the name looks like .b.fbk.0012ab34.part. Staying in the target's folder lets
        // the last step be a plain rename. The name is only chosen here; gbak creates the file.
        const QString name = QStringLiteral(".%1.%2.part")
                                 .arg(fi.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = QDir(fi.absolutePath()).filePath(name);
        if (!QFileInfo::exists(path)) return path;
    }
}

// Gives `from` the name `to`, replacing what is there in one step.
bool replaceWith(const QString& from, const QString& to, QString* why)
{
    std::error_code ec;
    // Unlike QFile::rename, this replaces an existing target, and the form with ec reports a
    // failure without throwing.
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    if (ec && why) *why = QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}

QString folderProblem(const QString& file)
{
    const QFileInfo dir(QFileInfo(file).absolutePath());
    if (!dir.exists() || !dir.isDir())
        return QStringLiteral("Папка не найдена: ") + QDir::toNativeSeparators(dir.absoluteFilePath());
    if (!dir.isWritable())
        return QStringLiteral("Нет права записи в папку ") + QDir::toNativeSeparators(dir.absoluteFilePath());
    return {};
}

struct Run {
    bool started = false;
    bool clean = false; // ended normally with exit code 0 and no error in its output
    int exitCode = -1;
    QString output;
};

// Blocks until gbak ends, calling job.idle between waits of up to 100 ms. When the program doesn't
// start, started stays false and output holds Qt's error text, so callers must test started before
// clean.
Run runGbak(const GbakJob& job, const QString& program, const QStringList& args)
{
    Run r;
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setWorkingDirectory(job.workDir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // With no input to read, gbak can't hang on a question that nobody is able to answer.
    p.setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Firebird's client library takes the login from these two variables; they are set in the
    // child's environment only.
    env.insert(QStringLiteral("ISC_USER"), job.user);
    env.insert(QStringLiteral("ISC_PASSWORD"), job.password);
    p.setProcessEnvironment(env);

    // Otherwise a log from an earlier run could be taken for this one's when gbak doesn't start.
    QFile::remove(GbakLogPath(job.workDir));
    p.start();
    if (!p.waitForStarted(10000)) {
        r.output = p.errorString();
        return r;
    }
    r.started = true;
    QByteArray out;
    while (!p.waitForFinished(100)) {
        out += p.readAll();
        if (job.idle) job.idle();
        // waitForFinished() returns false on a timeout but also for a process that has already
        // ended, so without this test the loop could spin for ever.
        if (p.state() == QProcess::NotRunning) break;
    }
    // When the wait succeeds the loop body is skipped, so the tail of the output is still unread
    // here.
    out += p.readAll();
    r.output = QString::fromLocal8Bit(out);
    r.exitCode = p.exitCode();
    r.clean = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && !r.output.contains(QLatin1String("ERROR:"));

    // the log the user reads after a failure; gbak's output holds no password
    QFile log(GbakLogPath(job.workDir));
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate)) log.write(out);
    return r;
}

// Joins up to three parts with carriage returns: the known explanation, the first ERROR: line and
// the pointer to gbak.txt. The exit code is consulted only when the first two are empty, and 0 is
// then worded as a file that was not created.
QString failureReason(const Run& r)
{
    QString why = ExplainGbakOutput(r.output);
    QString last;
    for (const QString& line : r.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.contains(QLatin1String("ERROR:"))) {
            last = line.trimmed();
            break;
        }
    if (why.isEmpty() && last.isEmpty())
        why = r.exitCode == 0 ? QStringLiteral("gbak не создал файл")
                              : QStringLiteral("gbak завершился с кодом ") + QString::number(r.exitCode);
    if (!last.isEmpty()) why += (why.isEmpty() ? QString() : QStringLiteral("\r")) + last;
    return why + QStringLiteral("\rПодробности в файле gbak.txt");
}

QString notStarted(const QString& program)
{
    return program.isEmpty() ? QStringLiteral("Программа gbak не найдена (установите пакет firebird3.0-utils)")
                             : QStringLiteral("Не удалось запустить ") + QDir::toNativeSeparators(program);
}

// A restored file is ours only once it opens and answers.
QString checkRestored(const GbakJob& job, const QString& file)
{
    db::Session check(QStringLiteral("maintenance-restore-check"));
    db::ConnectParams p;
    p.server = job.engine == Engine::Server ? QStringLiteral("127.0.0.1") : QString();
    p.database = file;
    p.user = job.user;
    p.password = job.password;
    const db::ConnectResult cr = check.open(p);
    if (!cr.ok) return QStringLiteral("Восстановленная база не открывается: ") + cr.error;
    QString why;
    try {
        // Counts the user tables, taking a null flag as 0. Only getting an answer matters: a
        // database without tables gives 0 and passes.
        const QVariant tables = check.scalar(
            QStringLiteral("select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0"), {}, db::Tx::Read);
        if (!tables.isValid())
            why = QStringLiteral("Восстановленная база не читается");
    } catch (const db::Error& e) {
        why = QStringLiteral("Восстановленная база не читается: ") + e.text;
    }
    // Closed before the caller renames or deletes the file.
    check.close();
    return why;
}

} // namespace

QString ExplainGbakOutput(const QString& output)
{
    struct Known {
        const char* fragment;
        const char* text;
    };
    static const Known known[] = {
        {"No space left on device", "Недостаточно места на диске"},
        {"user name and password are not defined", "Неверный пароль администратора сервера"},
        {"Expected backup version", "Архив создан более новой версией Firebird"},
        {"unsupported version", "Архив создан более новой версией Firebird"},
        {"expected backup description record", "Файл не является архивом базы данных"},
        {"Unable to complete network request", "Сервер Firebird недоступен"},
        {"Connection lost", "Соединение с сервером Firebird потеряно"},
        {"connection shutdown", "Соединение с сервером Firebird потеряно"},
        {"Error while trying to open file", "Файл базы данных не открывается"},
        {"Permission denied", "Нет прав доступа к файлу"},
        {"database file appears corrupt", "Файл не является базой данных или повреждён"},
        {"not a valid database", "Файл не является базой данных или повреждён"},
    };
    // The first match in table order wins, wherever it stands in the output. If gbak reports both
    // a failed network request and a file that doesn't open, the user is told that the server is
    // unavailable, because that row comes earlier.
    for (const Known& k : known)
        if (output.contains(QLatin1String(k.fragment), Qt::CaseInsensitive)) return QString::fromUtf8(k.text);
    return {};
}

Outcome Backup(const GbakJob& job, const QString& database, const QString& backupFile)
{
    Outcome o;
    // Without this test the final rename would put the archive in place of the database.
    if (samePath(database, backupFile)) {
        o.reason = QStringLiteral("Архив не может заменить саму базу данных");
        return o;
    }
    if (!QFileInfo(database).isFile()) {
        o.reason = QStringLiteral("Файл с базой данных не обнаружен: ") + QDir::toNativeSeparators(database);
        return o;
    }
    o.reason = folderProblem(backupFile);
    if (!o.reason.isEmpty()) return o;
    const QString program = GbakProgram();
    if (program.isEmpty()) {
        o.reason = notStarted(program);
        return o;
    }

    const QString part = temporaryBeside(backupFile);
    // The archive path carries no server prefix: gbak writes that file itself and reaches only the
    // database through the engine.
    const Run r = runGbak(job, program, {QStringLiteral("-b"), QStringLiteral("-v"), databaseSpec(job.engine, database),
                                         part});
    if (!r.started) {
        QFile::remove(part);
        o.reason = notStarted(program);
        return o;
    }
    const QFileInfo written(part);
    // A clean run alone doesn't prove an archive, so the file must also exist and hold some bytes.
    if (!r.clean || !written.isFile() || written.size() == 0) {
        QFile::remove(part);
        o.reason = failureReason(r);
        return o;
    }
    QString why;
    if (!replaceWith(part, backupFile, &why)) {
        QFile::remove(part);
        o.reason = QStringLiteral("Файл архива не переименован: ") + why;
        return o;
    }
    QFile::remove(GbakLogPath(job.workDir));
    o.ok = true;
    o.reason.clear();
    return o;
}

// An empty databaseInUse turns off the first check. The old restoredFile is deleted before gbak
// runs, so a later failure leaves nothing under that name, whereas Backup() keeps the old archive.
Outcome Restore(const GbakJob& job, const QString& backupFile, const QString& restoredFile,
                const QString& databaseInUse)
{
    Outcome o;
    if (!databaseInUse.isEmpty() && samePath(restoredFile, databaseInUse)) {
        o.reason = QStringLiteral("Файл ") + QDir::toNativeSeparators(absolute(restoredFile))
            + QStringLiteral(" является текущей базой данных и не может быть заменён");
        return o;
    }
    if (samePath(restoredFile, backupFile)) {
        o.reason = QStringLiteral("Архив не может быть восстановлен в самого себя");
        return o;
    }
    if (!QFileInfo(backupFile).isFile()) {
        o.reason = QStringLiteral("Файл с архивом не найден: ") + QDir::toNativeSeparators(backupFile);
        return o;
    }
    // The result of mkpath is not needed, since folderProblem() reports a folder that couldn't be
    // made.
    QDir().mkpath(QFileInfo(restoredFile).absolutePath());
    o.reason = folderProblem(restoredFile);
    if (!o.reason.isEmpty()) return o;
    const QString program = GbakProgram();
    if (program.isEmpty()) {
        o.reason = notStarted(program);
        return o;
    }
    // a restore starts from an empty target: the result of an earlier one goes
    if (QFileInfo::exists(restoredFile) && !QFile::remove(restoredFile)) {
        o.reason = QStringLiteral("Не удалось удалить прежний файл ") + QDir::toNativeSeparators(absolute(restoredFile));
        return o;
    }

    const QString part = temporaryBeside(restoredFile);
    // The -c switch creates a database and refuses one that exists, so the target must be an
    // unused name. Here the target takes the engine's prefix and the archive is a bare path.
    const Run r = runGbak(job, program, {QStringLiteral("-c"), QStringLiteral("-v"), absolute(backupFile),
                                         databaseSpec(job.engine, part)});
    if (!r.started) {
        QFile::remove(part);
        o.reason = notStarted(program);
        return o;
    }
    if (!r.clean || !QFileInfo(part).isFile()) {
        QFile::remove(part);
        o.reason = failureReason(r);
        return o;
    }
    // Opened under the temporary name, so a database that doesn't answer is deleted before it can
    // be taken for a good one.
    const QString bad = checkRestored(job, part);
    if (!bad.isEmpty()) {
        QFile::remove(part);
        o.reason = bad;
        return o;
    }
    QString why;
    if (!replaceWith(part, restoredFile, &why)) {
        QFile::remove(part);
        o.reason = QStringLiteral("Восстановленный файл не переименован: ") + why;
        return o;
    }
    QFile::remove(GbakLogPath(job.workDir));
    o.ok = true;
    o.reason.clear();
    return o;
}

} // namespace maintenance
