#pragma once
// The updater beside the program. On Linux the program comes as a package of
// the system, so the package manager updates it: this window says so, shows
// the installed version the program left in tvers3.txt and, when asked, runs
// the package manager's upgrade of that one package with the administrator's
// consent (pkexec). Nothing is downloaded by this program itself: the package
// manager fetches and checks the signed package.

#include <QDialog>
#include <QStringList>

class QLabel;

namespace maintenance {

// The upgrade of the program's package alone.
QString PackageName();
QStringList UpgradeArguments();
// What the user reads after the package manager ended with `exitCode`.
QString UpgradeResultText(int exitCode);

class netupd : public QDialog {
    Q_OBJECT
public:
    // `workDir`: the program's working folder, as the program handed it over.
    explicit netupd(const QString& workDir, QWidget* parent = nullptr);

    // The package manager; found on the search path unless a test sets it.
    void setPackageManager(const QString& path) { apt_ = path; }
    QString text() const;

    void upgrade();

private:
    QString apt_;
    QLabel* text_;
};

} // namespace maintenance
