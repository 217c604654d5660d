#pragma once
// The hand-over to the updater that lies beside the program: the exchange
// folder and the old package are cleared, the installed version is written
// for the updater to read, and the updater is started with the working folder.

#include <QString>
#include <QStringList>

namespace maintenance {

// The updater's exchange folder and its package, both in the working folder
// (the updater is given that folder and works there).
QString UpdateFolderPath(const QString& workDir);
QString UpdateArchivePath(const QString& workDir);
QString VersionFilePath(const QString& workDir);

// Makes the exchange folder if it is missing and empties it: the files lying
// directly in it go, and each subfolder whose name has no dot goes when it is
// empty. Links are removed as links, never followed.
void PrepareUpdateFolder(const QString& workDir);
// Deletes the previously fetched package.
void RemoveUpdateArchive(const QString& workDir);
// tvers3.txt: the version and a line break, replacing an earlier file.
bool WriteVersionFile(const QString& workDir, const QString& version);
// The installed version the updater reads back; empty when there is none.
QString ReadVersionFile(const QString& workDir);

// The updater's file name: "netupd" on Linux ("netupd.exe" on Windows).
QString UpdaterFileName();
// The arguments the updater is started with: the working folder, whole, as
// one argument (no quoting is needed where no shell reads the line).
QStringList UpdaterArguments(const QString& workDir);

} // namespace maintenance
