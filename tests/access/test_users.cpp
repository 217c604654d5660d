// The users list and the user card's rules: logins, passwords, the
// developer's users, the login history and its indexes.

#include "core/db/session.h"
#include "core/login/login.h"
#include "core/schema/upgrade.h"
#include "core/users/users.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"

#include <QTest>

using namespace testing;

namespace {

// Members are destroyed in reverse order, so the session goes before the work directory that holds
// its database file. Each test builds its own instance and therefore starts from a fresh database.
struct Users {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("u")};
    bool ok = false;
    // Keeps the result of the opening in ok and does not assert, because a failed QVERIFY here
    // would leave just the constructor. Tests must check ok before the first query. The login
    // state is global and is set to level 1 after the opening.
    explicit Users(const QString& target)
    {
        ok = openTarget(s, wd.dbFile(), target).ok;
        login::state() = login::LoginState();
        login::state().level = 1;
    }
    // Writes login, surname and level by plain SQL, past the rules of SaveUser, so a test can
    // create a developer's user (level 0) or any login it needs. The commit keeps the row through
    // the rollbacks the tests do later.
    double add(const QString& name, int level, const QString& fam = {})
    {
        const double id = users::AddUser(s);
        s.exec(QStringLiteral("update userp set login = ?, fam = ?, uroven = ? where id = ?"), {name, fam, level, id});
        s.PCommit();
        return id;
    }
    // Reads the column itself, so the tests compare what is stored and not what a card would show.
    QString passw(double id) { return db::Text(s.scalar(QStringLiteral("select passw from userp where id = ?"), {id})); }
};

// Fills the login and the name fields alone. The password and the level of the person who saves
// are separate arguments of SaveUser.
users::UserCard card(double id, const QString& loginName)
{
    users::UserCard c;
    c.id = id;
    c.login = loginName;
    c.fam = QStringLiteral(" Орлова ");
    c.im = QStringLiteral("Анна");
    return c;
}

} // namespace

class TestUsers : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every data row. Without it the level set by the fixture would carry
    // over into the next row.
    void cleanup() { login::state() = login::LoginState(); }
    void loginRules_data();
    void loginRules();
    // Qt Test pairs a test with the slot of the same name plus _data. The rows added here supply
    // the target column the test fetches.
    void passwordIsStoredHashed_data() { addTargetRows(); }
    void passwordIsStoredHashed();
    void developersUsersAreReadOnly_data() { addTargetRows(); }
    void developersUsersAreReadOnly();
    void listAndHistory_data() { addTargetRows(); }
    void listAndHistory();
};

void TestUsers::loginRules_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // empty: stored
    const QString none = QStringLiteral("Не указано имя пользователя (Login)");
    QTest::newRow("empty") << QString() << none;
    QTest::newRow("spaces") << QStringLiteral("   ") << none;
    // The comparison ignores case, and the message quotes the login as typed, not as stored.
    QTest::newRow("the first user in capitals") << QStringLiteral("USER1") << QStringLiteral("Пользователь с именем \"USER1\" уже есть");
    // Padding does not get round the duplicate check, and the message shows the trimmed login.
    QTest::newRow("the first user padded") << QStringLiteral("  user1 ") << QStringLiteral("Пользователь с именем \"user1\" уже есть");
    // Clashes with the user Кассир that loginRules adds, so ignoring case has to work beyond Latin
    // letters.
    QTest::newRow("Cyrillic in another case") << QStringLiteral("кАССИР") << QStringLiteral("Пользователь с именем \"кАССИР\" уже есть");
    QTest::newRow("new") << QStringLiteral(" Кладовщик ") << QString();
    // The card's own row must not count as a duplicate of itself.
    QTest::newRow("its own login again") << QStringLiteral("Новый") << QString();
}

void TestUsers::loginRules()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    // One target is enough here: the server when it runs, otherwise the embedded engine.
    Users u(serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded"));
    QVERIFY(u.ok);
    u.add(QStringLiteral("Кассир"), 2);
    const double id = u.add(QStringLiteral("Новый"), 3);
    // SaveUser answers with the refusal text, or an empty string when it has stored the card. The
    // last argument is the level of the person saving.
    QCOMPARE(users::SaveUser(u.s, card(id, typed), QString(), 1), refusal);
    u.s.PCommit();
    const QString stored = db::Text(u.s.scalar(QStringLiteral("select login from userp where id = ?"), {id}));
    // A refusal must leave the old login in place, while an accepted login is stored trimmed: "
    // Кладовщик " becomes "Кладовщик".
    QCOMPARE(stored, refusal.isEmpty() ? typed.trimmed() : QStringLiteral("Новый"));
    // the level is never written by the card
    QCOMPARE(u.s.scalar(QStringLiteral("select uroven from userp where id = ?"), {id}).toDouble(), 3.0);
}

void TestUsers::passwordIsStoredHashed()
{
    QFETCH(QString, target);
    Users u(target);
    QVERIFY(u.ok);
    const double id = u.add(QStringLiteral("Кассир"), 2);
    QVERIFY(u.passw(id).isEmpty());
    // The password is saved with a space on each side; the tries below show that these do not
    // become part of it.
    QCOMPARE(users::SaveUser(u.s, card(id, QStringLiteral("Кассир")), QStringLiteral(" Секрет-9 "), 1), QString());
    u.s.PCommit();
    const QString hash = u.passw(id);
    // The prefix names the Argon2id scheme in the usual encoded form of a password hash.
    QVERIFY2(hash.startsWith(QStringLiteral("$argon2id$")), qPrintable(hash));
    QVERIFY(!hash.contains(QStringLiteral("Секрет")));

    // Outer spaces are ignored on checking too, but case counts, and neither an empty password nor
    // one lacking its last character matches.
    struct Try {
        const char* password;
        int matches;
    } tries[] = {{"Секрет-9", 1}, {"  Секрет-9", 1}, {"секрет-9", 0}, {"", 0}, {"Секрет-", 0}};
    for (const Try& t : tries)
        QVERIFY2(login::CheckUser(u.s, QStringLiteral("Кассир"), QString::fromUtf8(t.password)).matches == t.matches, t.password);
    // The level comes from the uroven column, where add wrote 2.
    QCOMPARE(login::CheckUser(u.s, QStringLiteral("Кассир"), QStringLiteral("Секрет-9")).level, 2);

    // an empty field keeps the stored hash; another password takes a new salt
    QCOMPARE(users::SaveUser(u.s, card(id, QStringLiteral("Кассир")), QStringLiteral("  "), 1), QString());
    QCOMPARE(u.passw(id), hash);
    QCOMPARE(users::SaveUser(u.s, card(id, QStringLiteral("Кассир")), QStringLiteral("Секрет-9"), 1), QString());
    // The password is the same as before, so the stored text differs through the salt alone, and
    // the check below must still match it.
    QVERIFY(u.passw(id) != hash);
    QCOMPARE(login::CheckUser(u.s, QStringLiteral("Кассир"), QStringLiteral("Секрет-9")).matches, 1);
    QCOMPARE(u.s.scalar(QStringLiteral("select uroven from userp where id = ?"), {id}).toDouble(), 2.0);
    u.s.Rollback();
}

// Tries every refusal through saving, deleting and MayEdit, which have to agree with each other.
void TestUsers::developersUsersAreReadOnly()
{
    QFETCH(QString, target);
    Users u(target);
    QVERIFY(u.ok);
    const double dev = u.add(QStringLiteral("razrab"), 0, QStringLiteral("Разработчик"));
    const double admin = u.add(QStringLiteral("admin2"), 1);
    // Level 0 may change both rows. Level 1 may change the level 1 user but not the developer's,
    // and level 2 is refused there as well.
    struct Case {
        int current;
        double row;
        bool allowed;
    } cases[] = {{1, dev, false}, {2, dev, false}, {0, dev, true}, {1, admin, true}, {0, admin, true}};
    for (const Case& c : cases) {
        const QString what = QStringLiteral("level %1 on %2").arg(c.current).arg(qint64(c.row));
        // Read before saving, so that it can be compared afterwards; the added "x" makes each save
        // a real change of login.
        const QString stored = db::Text(u.s.scalar(QStringLiteral("select login from userp where id = ?"), {c.row}));
        const QString refusal = users::SaveUser(u.s, card(c.row, stored + QStringLiteral("x")), QStringLiteral("p"), c.current);
        QVERIFY2(refusal.isEmpty() == c.allowed, qPrintable(what + ": " + refusal));
        if (!c.allowed) {
            QCOMPARE(refusal, users::ProtectedText());
            QCOMPARE(users::DeleteUser(u.s, c.row, c.current), users::ProtectedText());
            // One row with the old login and an empty password proves three things at once: the
            // login was not changed, "p" was not stored, and the row was not deleted.
            QCOMPARE(u.s.scalar(QStringLiteral("select count(*) from userp where id = ? and login = ? and passw = ''"),
                                {c.row, stored}).toInt(), 1);
        }
        QCOMPARE(users::MayEdit(c.current, c.row == dev ? 0 : 1), c.allowed);
        // Undoes an allowed save, so the next case reads the committed login again and not one
        // with "x" added.
        u.s.Rollback();
    }
    QCOMPARE(users::DeleteUser(u.s, dev, 0), QString());
    QCOMPARE(u.s.scalar(QStringLiteral("select count(*) from userp where id = ?"), {dev}).toInt(), 0);
    u.s.Rollback();
}

void TestUsers::listAndHistory()
{
    QFETCH(QString, target);
    Users u(target);
    QVERIFY(u.ok);
    const double dev = u.add(QStringLiteral("razrab"), 0, QStringLiteral("Разработчик"));
    const double reader = u.add(QStringLiteral("reader"), 4, QStringLiteral("Орлова"));
    // The padded first name and the empty patronymic must give "Орлова Анна", with single spacing
    // and no trailing space.
    u.s.exec(QStringLiteral("update userp set im = ' Анна ', ot = '' where id = ?"), {reader});
    // three logins of the reader, the latest by id first in time order too
    const QList<std::tuple<int, QDateTime, QVariant>> logins = {
        {501, QDateTime(QDate(2018, 5, 1), QTime(9, 0)), QDateTime(QDate(2018, 5, 1), QTime(18, 0))},
        {502, QDateTime(QDate(2024, 3, 2), QTime(9, 0)), QDateTime(QDate(2024, 3, 2), QTime(17, 30))},
        {503, QDateTime(QDate(2024, 3, 3), QTime(8, 0)), QVariant()}};
    for (const auto& [id, start, end] : logins)
        u.s.exec(QStringLiteral("insert into obuser (id, iduser, timestart, timeend, datstart) values (?, ?, ?, ?, ?)"),
                 {id, reader, start, end, start});
    // Id 600 is above the reader's 501 to 503, so a latest login taken without regard to the user
    // would show up in the reader's row.
    u.s.exec(QStringLiteral("insert into obuser (id, iduser, timestart, timeend, datstart) values (600, ?, ?, ?, ?)"),
             {dev, QDateTime(QDate(2024, 1, 1), QTime(10, 0)), QDateTime(QDate(2024, 1, 1), QTime(11, 0)),
              QDateTime(QDate(2024, 1, 1), QTime(10, 0))});
    u.s.PCommit();

    const QList<users::UserRow> rows = users::ListUsers(u.s);
    // Returns a pointer into rows, or null when the id is not listed, hence the QVERIFY before
    // each use.
    auto find = [&](double id) -> const users::UserRow* {
        for (const users::UserRow& r : rows)
            if (r.id == id) return &r;
        return nullptr;
    };
    QCOMPARE(rows.size(), 3); // user1 of the shipped database too
    const users::UserRow* r = find(reader);
    QVERIFY(r);
    QCOMPARE(r->fio, QStringLiteral("Орлова Анна"));
    QCOMPARE(r->level, 4);
    // Session 503 is the latest, and its missing end time must arrive as an invalid date.
    QCOMPARE(r->start, QDateTime(QDate(2024, 3, 3), QTime(8, 0)));
    QVERIFY(!r->end.isValid());
    QVERIFY(r->stale()); // the latest session never ended
    const users::UserRow* d = find(dev);
    QVERIFY(d); // listed, though only the developer may change it
    QCOMPARE(d->level, 0);
    QVERIFY(!d->stale());
    // The shipped user has no logins at all; that counts as stale too.
    const users::UserRow* first = find(1);
    QVERIFY(first && !first->start.isValid() && first->stale());

    const QList<users::LoginRecord> history = users::LoginHistory(u.s, reader);
    QCOMPARE(history.size(), 3);
    // The history runs from the newest login to the oldest, so 503 comes first and 501 last.
    QCOMPARE(history.at(0).start, QDateTime(QDate(2024, 3, 3), QTime(8, 0)));
    QCOMPARE(history.at(2).end, QDateTime(QDate(2018, 5, 1), QTime(18, 0)));

    // both lists read through the indexes the upgrade adds
    QVERIFY(schema::FFindIndex(u.s, QStringLiteral("IX_OBUSER_USER_LAST")));
    QVERIFY(schema::FFindIndex(u.s, QStringLiteral("IX_OBUSER_USER_START")));
    // The plan text names the index the engine picks, so a query that falls back to scanning the
    // table fails here even though its result would be right.
    const QString listPlan =
        u.s.plan(QStringLiteral("select max(b.id) from obuser b where b.iduser = ?"));
    QVERIFY2(listPlan.contains(QStringLiteral("IX_OBUSER_USER_LAST")), qPrintable(listPlan));
    const QString historyPlan = u.s.plan(
        QStringLiteral("select timestart, timeend from obuser where iduser = ? order by datstart desc"));
    QVERIFY2(historyPlan.contains(QStringLiteral("IX_OBUSER_USER_START")), qPrintable(historyPlan));
}

QTEST_MAIN(TestUsers)
#include "test_users.moc"
