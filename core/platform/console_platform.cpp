/*
 * Writes each message to stderr as "kind: text"; question() prints its text too, then returns the
 * answer fixed at construction.
 */
#include "console_platform.h"

#include <cstdio>

namespace platform {

namespace {

void say(const char* kind, const QString& t)
{
    // A bare '\r' would send a terminal back to the line's start.
    std::fprintf(stderr, "%s: %s\n", kind, qPrintable(QString(t).replace(QLatin1Char('\r'), QLatin1Char(' '))));
}

} // namespace

void ConsolePlatform::information(const QString& t) { say("information", t); }
void ConsolePlatform::warning(const QString& t) { say("warning", t); }
void ConsolePlatform::error(const QString& t) { say("error", t); }

bool ConsolePlatform::question(const QString& t)
{
    say("question", t);
    return answer_;
}

} // namespace platform
