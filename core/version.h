#pragma once
#include <QDate>
#include <QString>

namespace app {
// The version the schema marker is compared with, and the build date shown in captions.
inline QString programVersion() { return QStringLiteral("23.02"); }
inline QDate buildDate() { return QDate(2023, 8, 5); }
} // namespace app
