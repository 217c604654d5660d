#pragma once
// Name, code and producer as the import keeps them: trimmed, apostrophes
// removed (both readers of the import use it).

#include <QString>

namespace exchange {

inline QString CleanText(const QString& s)
{
    QString r = s.trimmed();
    r.remove(QLatin1Char('\''));
    return r.trimmed();
}

} // namespace exchange
