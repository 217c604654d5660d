#include "platform.h"

#include <QDir>
#include <cstdlib>

namespace platform {

namespace {
Platform* g_platform = nullptr;
}

Platform& current()
{
    if (!g_platform) {
        // A logic routine reached the desktop before main() installed one: a programming error.
        std::abort();
    }
    return *g_platform;
}

void install(Platform* p)
{
    g_platform = p;
}

QString displayText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

RestoreWorkingDir::RestoreWorkingDir() : dir_(QDir::currentPath()) {}

RestoreWorkingDir::~RestoreWorkingDir()
{
    QDir::setCurrent(dir_);
}

} // namespace platform
