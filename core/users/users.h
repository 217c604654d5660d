#pragma once
// The users of the program (userp) and their login history (obuser), as the
// users window and the user editor read and write them. No widgets here.

#include <QDateTime>
#include <QList>
#include <QString>

namespace db { class Session; }

namespace users {

// One line of the users list.
struct UserRow {
    double id = 0;
    int level = 5;     // as the login takes it (login::LevelOf)
    QString fio;       // surname, first name, patronymic, trimmed, single spaces
    QDateTime start;   // the latest login's start and end (invalid when none)
    QDateTime end;
    // The latest login ended before 2019 or has no end: drawn in blue.
    bool stale() const;
};
// Every user, with the start and end of the latest login of each, read in
// one statement. Level-0 users are listed too (see MayEdit).
QList<UserRow> ListUsers(db::Session& s);

// May a user logged in at `currentLevel` change or delete a user of `rowLevel`?
// Level-0 users are the developer's: everyone else sees them read-only.
bool MayEdit(int currentLevel, int rowLevel);
QString ProtectedText();

struct UserCard {
    double id = 0;
    QString login, fam, im, ot; // trimmed
    int level = 5;
    bool found = false;
};
UserCard LoadUser(db::Session& s, double id);

// A new user row: id from deti, level 1, empty login. The caller drops it
// again when the editor is left without a valid login (an account with an
// empty login is never kept).
double AddUser(db::Session& s);

// What the user editor stores. Returns the refusal to show, or an empty text
// when the row was written: login, surname, first name and patronymic from the
// trimmed fields; a non-empty password as a salted hash (an empty one keeps
// the stored hash); the level is never written. Refused: an empty login, a
// login another user has (compared trimmed, case-insensitive), a level-0 user
// edited from another level.
QString SaveUser(db::Session& s, const UserCard& card, const QString& password, int currentLevel);

// Deletes a user row (the user's login history stays). Returns the refusal,
// or an empty text when the row was deleted.
QString DeleteUser(db::Session& s, double id, int currentLevel);

struct LoginRecord {
    QDateTime start, end;
};
// The user's login history, newest first (by datstart).
QList<LoginRecord> LoginHistory(db::Session& s, double userId);

} // namespace users
