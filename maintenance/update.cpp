/*
 * Holds the paths and small files through which the program and its updater meet in the working
 * folder. The program clears the exchange folder, deletes the old package and writes the version;
 * the updater reads that version back through the same VersionFilePath().
 */
#include "update.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace maintenance {

QString UpdateFolderPath(const QString& workDir)
{
    return QDir(workDir).filePath(QStringLiteral("OBNSKLAD"));
}

QString UpdateArchivePath(const QString& workDir)
{
    return QDir(workDir).filePath(QStringLiteral("obnsklad.zip"));
}

QString VersionFilePath(const QString& workDir)
{
    return QDir(workDir).filePath(QStringLiteral("tvers3.txt"));
}

void PrepareUpdateFolder(const QString& workDir)
{
    const QString path = UpdateFolderPath(workDir);
    QDir dir(path);
    if (!dir.exists()) QDir().mkpath(path);
    // Hidden brings in the dot files and System the broken links, which would otherwise stay
    // behind. The list is complete before the first deletion, so removing entries does not disturb
    // the loop.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (e.isSymLink() || !e.isDir()) {
            QFile::remove(e.absoluteFilePath()); // a link goes as a link
        } else if (!e.fileName().contains(QLatin1Char('.'))) {
            dir.rmdir(e.fileName()); // only when it is empty
        }
    }
}

void RemoveUpdateArchive(const QString& workDir)
{
    QFile::remove(UpdateArchivePath(workDir));
}

bool WriteVersionFile(const QString& workDir, const QString& version)
{
    // The text goes to a temporary file that replaces the old one at commit(). A failed write
    // makes commit() return false and leaves the earlier file whole.
    QSaveFile f(VersionFilePath(workDir));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(version.toLatin1() + "\r\n");
    return f.commit();
}

QString ReadVersionFile(const QString& workDir)
{
    QFile f(VersionFilePath(workDir));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Takes the first line only, at most 64 bytes, and trims off the line break.
    return QString::fromLatin1(f.readLine(64)).trimmed();
}

QString UpdaterFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("netupd.exe");
#else
    return QStringLiteral("netupd");
#endif
}

QStringList UpdaterArguments(const QString& workDir)
{
    return {QDir::toNativeSeparators(workDir)};
}

} // namespace maintenance
