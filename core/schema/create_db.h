#pragma once
#include <QString>

namespace schema {
// Creates an empty database file with the embedded engine (WIN1251, dialect 3).
// Returns an empty string on success, the engine's message otherwise.
QString CreateDatabaseFile(const QString& path, int pageSize = 16384);
} // namespace schema
