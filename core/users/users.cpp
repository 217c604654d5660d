#include "users.h"

#include "core/db/session.h"
#include "core/login/levels.h"
#include "core/login/login.h"

#include <QStringList>

namespace users {

namespace {
QString joinFio(const QString& fam, const QString& im, const QString& ot)
{
    QStringList parts;
    for (const QString& p : {fam, im, ot})
        if (!p.trimmed().isEmpty()) parts << p.trimmed();
    return parts.join(QLatin1Char(' '));
}

int storedLevel(db::Session& s, double id, bool* found)
{
    db::Query q = s.exec(QStringLiteral("select uroven from userp where id = ?"), {id});
    *found = q.next();
    return *found ? login::LevelOf(q.value(0)) : 5;
}
} // namespace

bool UserRow::stale() const
{
    return !end.isValid() || end.date() < QDate(2019, 1, 1);
}

QList<UserRow> ListUsers(db::Session& s)
{
    // the latest login of each user through the index on (iduser, id)
    db::Query q = s.exec(QStringLiteral(
        "select u.id, u.uroven, u.fam, u.im, u.ot, o.timestart, o.timeend from userp u "
        "left join obuser o on o.id = (select max(b.id) from obuser b where b.iduser = u.id) "
        "order by u.uroven, u.fam, u.im, u.ot, u.id"));
    QList<UserRow> rows;
    while (q.next()) {
        UserRow r;
        r.id = q.value(0).toDouble();
        r.level = login::LevelOf(q.value(1));
        r.fio = joinFio(db::Text(q.value(2)), db::Text(q.value(3)), db::Text(q.value(4)));
        r.start = q.value(5).toDateTime();
        r.end = q.value(6).toDateTime();
        rows << r;
    }
    return rows;
}

bool MayEdit(int currentLevel, int rowLevel)
{
    return rowLevel != 0 || currentLevel == 0;
}

QString ProtectedText()
{
    return QStringLiteral("Пользователь уровня РАЗРАБОТЧИК изменяется только разработчиком");
}

UserCard LoadUser(db::Session& s, double id)
{
    UserCard c;
    c.id = id;
    db::Query q = s.exec(QStringLiteral("select login, fam, im, ot, uroven from userp where id = ?"), {id});
    if (!q.next()) return c;
    c.found = true;
    c.login = db::Text(q.value(0));
    c.fam = db::Text(q.value(1));
    c.im = db::Text(q.value(2));
    c.ot = db::Text(q.value(3));
    c.level = login::LevelOf(q.value(4));
    return c;
}

double AddUser(db::Session& s)
{
    const double id = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into userp (id, login, passw, fam, im, ot, uroven) values (?, '', '', '', '', '', 1)"),
           {id});
    return id;
}

QString SaveUser(db::Session& s, const UserCard& card, const QString& password, int currentLevel)
{
    const QString loginName = card.login.trimmed();
    if (loginName.isEmpty()) return QStringLiteral("Не указано имя пользователя (Login)");
    bool found = false;
    const int level = storedLevel(s, card.id, &found);
    if (!found) return QStringLiteral("Пользователь не найден: его удалили с другого рабочего места");
    if (!MayEdit(currentLevel, level)) return ProtectedText();
    // the login compares trimmed, so two logins that differ only in case or
    // spaces would be one account to the person typing them
    const QString wanted = db::UpperTwin(loginName);
    db::Query others = s.exec(QStringLiteral("select login from userp where id <> ?"), {card.id});
    while (others.next())
        if (db::UpperTwin(db::Text(others.value(0))) == wanted)
            return QStringLiteral("Пользователь с именем \"%1\" уже есть").arg(loginName);
    for (const auto& [field, text] : {std::pair{QStringLiteral("Имя пользователя (Login)"), loginName},
                                      std::pair{QStringLiteral("Фамилия"), card.fam.trimmed()},
                                      std::pair{QStringLiteral("Имя"), card.im.trimmed()},
                                      std::pair{QStringLiteral("Отчество"), card.ot.trimmed()}})
        db::CheckStorable(field, text);

    const QString typed = password.trimmed();
    if (typed.isEmpty()) {
        s.exec(QStringLiteral("update userp set login = ?, fam = ?, im = ?, ot = ? where id = ?"),
               {loginName, card.fam.trimmed(), card.im.trimmed(), card.ot.trimmed(), card.id});
        return {};
    }
    const QString hash = login::HashPassword(typed);
    // an empty hash would store "no password"
    if (hash.isEmpty()) throw db::Error(QStringLiteral("Не удалось вычислить хеш пароля"));
    s.exec(QStringLiteral("update userp set login = ?, fam = ?, im = ?, ot = ?, passw = ? where id = ?"),
           {loginName, card.fam.trimmed(), card.im.trimmed(), card.ot.trimmed(), hash, card.id});
    return {};
}

QString DeleteUser(db::Session& s, double id, int currentLevel)
{
    bool found = false;
    const int level = storedLevel(s, id, &found);
    if (!found) return {};
    if (!MayEdit(currentLevel, level)) return ProtectedText();
    s.exec(QStringLiteral("delete from userp where id = ?"), {id});
    return {};
}

QList<LoginRecord> LoginHistory(db::Session& s, double userId)
{
    db::Query q = s.exec(
        QStringLiteral("select timestart, timeend from obuser where iduser = ? order by datstart desc"), {userId});
    QList<LoginRecord> rows;
    while (q.next()) rows << LoginRecord{q.value(0).toDateTime(), q.value(1).toDateTime()};
    return rows;
}

} // namespace users
