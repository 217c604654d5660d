/*
 * Stands in for the desktop while a test runs: messages, dialogs, wait positions and program
 * starts land in public lists, not on the screen. The constructor hands this object to the
 * platform and the destructor hands over null. Questions and file dialogs are answered from two
 * queues that a test fills beforehand, read from the front.
 */
#include "scripted_platform.h"

#include <QTest>

namespace testing {

ScriptedPlatform::ScriptedPlatform()
{
    platform::install(this);
}

ScriptedPlatform::~ScriptedPlatform()
{
    platform::install(nullptr);
}

void ScriptedPlatform::expectQuestion(const QString& fragment, bool yes)
{
    questions_.append({fragment, yes});
}

void ScriptedPlatform::answerFileDialog(const QString& path)
{
    files_.append(path);
}

QStringList ScriptedPlatform::texts(const QString& kind) const
{
    QStringList out;
    for (const Message& m : messages)
        if (kind.isEmpty() || m.kind == kind) out << m.text;
    return out;
}

void ScriptedPlatform::clear()
{
    messages.clear();
    started.clear();
    opened.clear();
    waitPositions.clear();
    unanswered.clear();
    dialogStarts.clear();
    // The unread script goes too, so scriptDone() holds afterwards; startResult keeps its value.
    questions_.clear();
    files_.clear();
}

void ScriptedPlatform::information(const QString& text)
{
    messages.append({QStringLiteral("information"), text});
}

void ScriptedPlatform::warning(const QString& text)
{
    messages.append({QStringLiteral("warning"), text});
}

void ScriptedPlatform::error(const QString& text)
{
    messages.append({QStringLiteral("error"), text});
}

bool ScriptedPlatform::question(const QString& text)
{
    messages.append({QStringLiteral("question"), text});
    // A question that does not match leaves the expected one at the front, so scriptDone() stays
    // false.
    if (questions_.isEmpty() || !text.contains(questions_.first().first)) {
        unanswered << text;
        // qFail marks the test failed and returns, so the calling code goes on with the answer
        // "no".
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
        return false;
    }
    return questions_.takeFirst().second;
}

QString ScriptedPlatform::openFileName(const QString&, const QString& startDir, const QString&)
{
    dialogStarts << startDir;
    if (files_.isEmpty()) {
        QTest::qFail("unexpected file dialog", __FILE__, __LINE__);
        return {};
    }
    return files_.takeFirst();
}

QString ScriptedPlatform::saveFileName(const QString& caption, const QString& startDir, const QString& filter)
{
    // Save, open and folder dialogs share one queue: answers go in the order the dialogs appear.
    return openFileName(caption, startDir, filter);
}

QString ScriptedPlatform::chooseFolder(const QString& caption, const QString& startDir)
{
    return openFileName(caption, startDir, {});
}

void ScriptedPlatform::waitShow(const QString&, int)
{
    // Showing counts as position 0; progress 5 and 10 then reads 0, 5, 10.
    waitPositions.append(0);
}

void ScriptedPlatform::waitProgress(int position)
{
    waitPositions.append(position);
}

void ScriptedPlatform::waitHide() {}

bool ScriptedPlatform::openWithAssociated(const QString& path)
{
    opened << path;
    return true;
}

int ScriptedPlatform::startProgram(const QString& program, const QStringList& args, const platform::StartOptions& opt)
{
    started.append({program, args, opt});
    return startResult;
}

} // namespace testing
