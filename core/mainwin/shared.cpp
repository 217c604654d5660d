/*
 * Turns stored numbers into what the windows show or allow: operation types into names, Windows
 * colour numbers into colours, pages into captions and access levels into restrictions. Those
 * lookups touch no database and keep no state; only the period pair does. LoadPeriod reads the
 * config row and adds it when absent, while SavePeriod updates and never inserts, so it relies on
 * a load having stored the row.
 */
#include "shared.h"

#include "../db/access.h"
#include "../db/session.h"

#include <cmath>

namespace mainwin {

QString OperationName(int type)
{
    switch (type) {
    case 1: return QStringLiteral("Поступление");
    case 2: return QStringLiteral("Списание");
    case 3: return QStringLiteral("Перемещение");
    case 4: return QStringLiteral("Продажа");
    case 5:
    case 6: return QStringLiteral("??");
    default: return {};
    }
}

QColor FromWinColor(quint32 bgr)
{
    // The lowest byte is red: 0xFFECF0 gives red 240, green 236, blue 255. Bits above the 24th are
    // dropped.
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

quint32 ToWinColor(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

Period LoadPeriod(db::Session& s)
{
    Period p;
    db::Query q = s.exec(QStringLiteral("select mes, god from config"));
    if (q.next()) {
        const int m = int(std::trunc(q.value(0).toDouble()));
        // A stored month outside 1..12 becomes 1, so 13 reads as January; the year is taken
        // unchecked.
        p.month = m >= 1 && m <= 12 ? m : 1;
        p.year = int(std::trunc(q.value(1).toDouble()));
        return p;
    }
    // a read-only user works with the default period; the next user who may write stores it
    if (!db::MayWrite(s)) return p;
    s.exec(QStringLiteral("insert into config (mes, god) values (?, ?)"), {p.month, p.year});
    s.PCommit();
    return p;
}

bool SavePeriod(db::Session& s, const Period& p)
{
    try {
        s.exec(QStringLiteral("update config set mes = ?, god = ?"), {p.month, p.year});
        s.PCommit();
        return true;
    } catch (const db::Error&) {
        // The failed transaction is ended here; an error from the rollback itself is swallowed so
        // that the caller still gets false.
        try {
            s.Rollback();
        } catch (const db::Error&) {
        }
        return false;
    }
}

} // namespace mainwin

namespace mainwin {

QString PageCaption(int page)
{
    static const char* const captions[] = {"Работодатели, филиалы, подразделения",
                                           "Сотрудники",
                                           "Табель",
                                           "Начисления",
                                           "Сервис",
                                           "Начисления",
                                           "Собеседование",
                                           "Карточки Товаров",
                                           "Журнал операций ",
                                           "Инвентаризация ",
                                           "Настройки",
                                           "Отчетность",
                                           "Обмен данными"};
    // Pages count from 1, the array from 0: page 8 reads captions[7]. A new page needs its caption
    // at the same position.
    return page >= 1 && page <= PageCount ? QString::fromUtf8(captions[page - 1]) : QString();
}

LevelRules RulesForLevel(int level)
{
    LevelRules r;
    // The checks add up: level 5 loses these three, the accruals page and all editing.
    if (level > 1) {
        r.settingsMenu = false;
        r.serviceMenu = false;
        r.periodClosing = false;
    }
    if (level == 5) r.hiddenPages << PageAccruals;
    if (level == 4 || level == 5) r.readOnly = true;
    if (level == 3) r.hiddenPages << PageAccruals << PageGoodsCards << PageJournal << PageInventory;
    if (level == 2) r.hiddenPages << PageInterviews;
    if (level == 1) r.serviceWindow = false;
    return r;
}

} // namespace mainwin
