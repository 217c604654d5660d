#include "system_qt.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace dbwarden {

namespace {

// The programs' messages are read by the utility, so they come unlocalised.
QProcessEnvironment PlainEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.remove(QStringLiteral("LANGUAGE"));
    return env;
}

QProcess* NewProcess()
{
    auto* p = new QProcess;
    p->setProcessEnvironment(PlainEnvironment());
    // nothing a program waits to read from us
    p->setStandardInputFile(QProcess::nullDevice());
    return p;
}

// A process that did not end in time: one started through pkexec runs as
// root and cannot be killed by us, so it is left to end by itself and its
// QProcess goes with it (destroying a running QProcess would wait for it).
void Abandon(QProcess* p)
{
    p->kill();
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
}

Run Finished(QProcess* p)
{
    Run r;
    r.started = true;
    r.out = QString::fromLocal8Bit(p->readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p->readAllStandardError());
    r.exitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    return r;
}

} // namespace

QtSystem::QtSystem() = default;

QtSystem::~QtSystem()
{
    if (started_ && started_->state() != QProcess::NotRunning) {
        QProcess* p = started_;
        QObject::disconnect(p, nullptr, nullptr, nullptr);
        Abandon(p);
    }
}

Run QtSystem::run(const QString& program, const QStringList& args, int timeoutMs)
{
    QProcess* p = NewProcess();
    p->start(program, args);
    if (!p->waitForStarted(10000)) {
        delete p;
        return {};
    }
    QElapsedTimer clock;
    clock.start();
    while (p->state() != QProcess::NotRunning && !p->waitForFinished(50)) {
        if (clock.elapsed() >= timeoutMs) {
            Abandon(p);
            Run r;
            r.started = true;
            r.timedOut = true;
            return r;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const Run r = Finished(p);
    delete p;
    return r;
}

void QtSystem::start(const QString& program, const QStringList& args, std::function<void(const Run&)> done)
{
    QProcess* p = NewProcess();
    started_ = p;
    QObject::connect(p, &QProcess::finished, p, [p, done] {
        const Run r = Finished(p);
        p->deleteLater();
        done(r);
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [p, done](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart) return;
        p->deleteLater();
        done(Run{});
    });
    p->start(program, args);
}

bool QtSystem::startedRunning() const
{
    return started_ && started_->state() != QProcess::NotRunning;
}

QStringList QtSystem::processNames()
{
    QStringList names;
#ifdef Q_OS_LINUX
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool number = false;
        pid.toLongLong(&number);
        if (!number) continue;
        // the executable's name as started (argv[0]), readable for every
        // user's processes, unlike the link to the executable
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QString name;
        if (cmdline.open(QIODevice::ReadOnly)) {
            const QByteArray all = cmdline.read(4096);
            name = QFileInfo(QString::fromLocal8Bit(all.left(all.indexOf('\0')))).fileName();
        }
        if (name.isEmpty()) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            if (comm.open(QIODevice::ReadOnly)) name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        }
        if (!name.isEmpty()) names << name;
    }
#endif
    return names;
}

bool QtSystem::isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

QString QtSystem::findProgram(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    // an ordinary user's search path may leave out the administrator's folders
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                     QStringLiteral("/sbin"), QStringLiteral("/bin")});
    return path;
}

void QtSystem::pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace dbwarden
