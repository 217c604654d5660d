/*
 * Gives the write routines their common access-level check, and shortens names: SurnameInitials()
 * splits one text and passes the parts to ShortFio().
 */
#include "outcome.h"

#include "core/common/textutil.h"
#include "core/login/login.h"

namespace operations {

bool ReadOnlyLevel()
{
    const int level = login::state().level;
    return level == 4 || level == 5;
}

QString ReadOnlyText()
{
    return QStringLiteral("Уровень доступа не позволяет изменять данные");
}

QString ShortFio(const QString& fam, const QString& im, const QString& ot)
{
    QString out = fam.trimmed();
    const QString i = im.trimmed(), o = ot.trimmed();
    if (!i.isEmpty() || !o.isEmpty()) {
        // The space is added only after a surname, so an empty surname with "Иван" gives "И."
        // without a leading blank.
        if (!out.isEmpty()) out += QLatin1Char(' ');
        if (!i.isEmpty()) out += i.left(1) + QLatin1Char('.');
        if (!o.isEmpty()) out += o.left(1) + QLatin1Char('.');
    }
    return out;
}

QString SurnameInitials(const QString& text)
{
    const common::Fio f = common::GetFIO(text);
    return ShortFio(f.surname, f.name, f.patronymic);
}

} // namespace operations
