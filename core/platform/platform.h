#pragma once
// Everything that talks to the desktop or the operating system goes through
// this interface, so that every window can be driven in a test without a person.
// Texts are the program's own; a '\r' inside a text is a line break.

#include <QString>
#include <QStringList>

namespace platform {

struct StartOptions {
    bool wait = false;     // wait for the program to end
    bool asAdmin = false;  // run with administrator rights
    QString workingDir;    // empty: the program's own folder
};

class Platform {
public:
    virtual ~Platform() = default;

    // Message boxes
    virtual void information(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    virtual bool question(const QString& text) = 0; // Yes = true

    // File dialogs; an empty result means cancelled. `filter` is "*.fdb|*.fdb" style.
    virtual QString openFileName(const QString& caption, const QString& startDir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& startDir, const QString& filter) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& startDir) = 0;

    // The wait window with its progress bar.
    virtual void waitShow(const QString& caption, int maximum) = 0;
    virtual void waitProgress(int position) = 0;
    virtual void waitHide() = 0;

    // Opens a file with the program associated with it (a workbook, a manual).
    virtual bool openWithAssociated(const QString& path) = 0;
    // Starts a program; never through a shell string. Returns the exit code
    // when waiting, 0 when started without waiting, -1 when it could not start.
    virtual int startProgram(const QString& program, const QStringList& args, const StartOptions& opt) = 0;
};

// The platform the program runs on; the Qt one in the program, a scripted one in tests.
Platform& current();
void install(Platform* p); // takes no ownership

// Converts the program's '\r' line breaks for display.
QString displayText(const QString& text);

// Runs a dialog and sets the current directory back to the working folder after it.
class RestoreWorkingDir {
public:
    RestoreWorkingDir();
    ~RestoreWorkingDir();

private:
    QString dir_;
};

} // namespace platform
