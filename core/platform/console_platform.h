#pragma once
// A platform without a person in front of it, for programs that drive the
// windows themselves (the whole-program probe of the tests, the manual's
// picture taker): every message goes to stderr, every question gets the one
// answer given, dialogs choose nothing, and nothing is opened or started.

#include "platform.h"

namespace platform {

class ConsolePlatform : public Platform {
public:
    explicit ConsolePlatform(bool answer) : answer_(answer) {}
    void information(const QString& t) override;
    void warning(const QString& t) override;
    void error(const QString& t) override;
    bool question(const QString& t) override;
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void waitShow(const QString&, int) override {}
    void waitProgress(int) override {}
    void waitHide() override {}
    bool openWithAssociated(const QString&) override { return true; }
    int startProgram(const QString&, const QStringList&, const StartOptions&) override { return 0; }

private:
    bool answer_;
};

} // namespace platform
