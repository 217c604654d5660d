#pragma once
// The computer dbwarden runs on: programs through QProcess with argument
// lists, the process list from /proc.

#include "system.h"

#include <QPointer>

class QProcess;

namespace dbwarden {

class QtSystem : public System {
public:
    QtSystem();
    ~QtSystem() override;
    Run run(const QString& program, const QStringList& args, int timeoutMs) override;
    void start(const QString& program, const QStringList& args, std::function<void(const Run&)> done) override;
    bool startedRunning() const override;
    QStringList processNames() override;
    bool isFile(const QString& path) override;
    QString findProgram(const QString& name) override;
    void pause(int ms) override;

private:
    QPointer<QProcess> started_;
};

} // namespace dbwarden
