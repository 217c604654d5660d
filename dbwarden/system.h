#pragma once
// What dbwarden asks of the operating system: programs run with an argument
// list (never through a shell), the running processes, files, and waiting.
// The utility's logic sees the computer only through this interface, so that
// a test can stand a scripted computer in its place.

#include <QString>
#include <QStringList>

#include <functional>

namespace dbwarden {

// How a program ran.
struct Run {
    bool started = false;  // the program could be started at all
    bool timedOut = false; // it did not end within the time given and was left running
    int exitCode = -1;     // its exit code when it ended by itself, -1 when it crashed
    QString out;           // its standard output
    QString err;           // its error output
};

class System {
public:
    virtual ~System() = default;

    // Runs a program and waits for it at most `timeoutMs`; the window keeps
    // painting meanwhile but takes no input.
    virtual Run run(const QString& program, const QStringList& args, int timeoutMs) = 0;
    // Starts a program without waiting; `done` is called once it ends.
    virtual void start(const QString& program, const QStringList& args, std::function<void(const Run&)> done) = 0;
    // Whether a program started by start() is still running.
    virtual bool startedRunning() const = 0;

    // The executable file names of the running processes ("firebird", "fbguard").
    virtual QStringList processNames() = 0;
    virtual bool isFile(const QString& path) = 0;
    // The full path of a program found on the search path, or empty.
    virtual QString findProgram(const QString& name) = 0;
    // Waits `ms`; the window keeps painting but takes no input.
    virtual void pause(int ms) = 0;
};

} // namespace dbwarden
