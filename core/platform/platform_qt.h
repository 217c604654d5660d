/*
 * Declares the Platform whose calls open Qt dialogs or start processes; its only state is the wait
 * window, shared by waitShow, waitProgress and waitHide.
 */
#pragma once
#include "platform.h"

// Declared outside the namespace on purpose of lookup: inside it, the name would mean a different
// class, platform::fWait.
class fWait;

namespace platform {

// The desktop: real message boxes, dialogs and programs.
class QtPlatform : public Platform {
public:
    QtPlatform();
    ~QtPlatform() override;
    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text) override;
    QString openFileName(const QString& caption, const QString& startDir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& startDir, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& startDir) override;
    void waitShow(const QString& caption, int maximum) override;
    void waitProgress(int position) override;
    void waitHide() override;
    bool openWithAssociated(const QString& path) override;
    int startProgram(const QString& program, const QStringList& args, const StartOptions& opt) override;

private:
    // Owned. Null until the first waitShow; waitHide only hides it, and the destructor deletes it.
    fWait* wait_ = nullptr;
};

// "*.fdb|*.fdb" (description|pattern pairs) as a Qt name filter.
QString qtNameFilter(const QString& filter);

} // namespace platform
