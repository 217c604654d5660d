#pragma once
// The desktop for tests: records every message and answers questions and
// dialogs from a script; an unexpected question fails the running test.

#include "core/platform/platform.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace testing {

struct Message {
    QString kind; // "information", "warning", "error", "question"
    QString text;
};

struct Started {
    QString program;
    QStringList args;
    platform::StartOptions options;
};

class ScriptedPlatform : public platform::Platform {
public:
    ScriptedPlatform();
    ~ScriptedPlatform() override;

    // The next question must contain `fragment`; it is answered with `yes`.
    void expectQuestion(const QString& fragment, bool yes);
    // The next file dialog returns `path` (empty: cancelled).
    void answerFileDialog(const QString& path);

    QList<Message> messages;
    QList<Started> started;
    QStringList opened;
    QList<int> waitPositions;
    QStringList unanswered; // questions asked that the script did not expect
    QStringList dialogStarts; // where each file dialog opened (folder or proposed file)
    int startResult = 0;      // what startProgram answers

    QStringList texts(const QString& kind = {}) const;
    bool scriptDone() const { return questions_.isEmpty() && files_.isEmpty(); }
    void clear();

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
    int startProgram(const QString& program, const QStringList& args, const platform::StartOptions& opt) override;

private:
    QList<QPair<QString, bool>> questions_;
    QStringList files_;
    platform::Platform* previous_ = nullptr;
};

} // namespace testing
