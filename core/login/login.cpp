/*
 * Checks a user's login and password, records when sessions start and end, reads the
 * organisation's defaults and settles which folders the program works in. CheckUser relies on
 * VerifyPassword, which accepts the strings HashPassword produces, and turns the stored level into
 * a number with LevelOf. ChooseFolders decides between running in place and running installed, and
 * PrepareUserFolder acts on that choice by giving an installed user a database copy. The login
 * state, the working folder and the shipped-folder override are function-local statics shared by
 * the whole process.
 */
#include "login.h"

#include "../db/access.h"
#include "levels.h"
#include "../db/session.h"

#include <QByteArray>
#include <cmath>
#include <sodium.h>

namespace login {

LoginState& state()
{
    static LoginState s;
    return s;
}

QString& workDir()
{
    static QString d;
    return d;
}

namespace {
// sodium_init returns 1 when the library is already initialised, so anything from 0 up counts as
// success. The static keeps the first answer for the life of the process.
bool sodiumReady()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}
} // namespace

// The result carries its own salt and cost settings, so nothing else has to be stored to verify
// it, and hashing the same password twice gives different strings. The password is trimmed exactly
// as in VerifyPassword; changing one without the other would lock out users whose password has
// outer spaces.
QString HashPassword(const QString& password)
{
    const QByteArray pw = password.trimmed().toUtf8();
    if (pw.isEmpty()) return {};
    if (!sodiumReady()) return {};
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& stored, const QString& typed)
{
    const QString hash = stored.trimmed();
    const QByteArray pw = typed.trimmed().toUtf8();
    // An account with no stored hash has no password, and only a blank entry matches it.
    if (hash.isEmpty()) return pw.isEmpty();
    if (pw.isEmpty() || !sodiumReady()) return false;
    const QByteArray h = hash.toLatin1();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

// Goes through every row with this login instead of stopping at the first, so matches tells the
// caller whether the password fits none, one or several users. With several, the other fields hold
// the last matching row.
UserMatch CheckUser(db::Session& s, const QString& login, const QString& password)
{
    UserMatch m;
    db::Query q = s.exec(QStringLiteral("select id, passw, uroven, fam, im, ot from userp where trim(login) = ?"),
                         {login.trimmed()});
    while (q.next()) {
        if (!VerifyPassword(db::Text(q.value(1)), password)) continue;
        ++m.matches;
        m.userId = q.value(0).toDouble();
        m.level = LevelOf(q.value(2));
        m.fam = db::Text(q.value(3));
        m.im = db::Text(q.value(4));
        m.ot = db::Text(q.value(5));
    }
    return m;
}

int LevelOf(const QVariant& uroven)
{
    // a level the program does not know must not grant more than the least of them
    bool ok = false;
    const double v = uroven.isNull() ? 0 : uroven.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return 5;
    // The fraction is dropped before the range test: 2.7 gives 2 and 5.9 gives 5, while 6 is out
    // of range and also ends as 5.
    const double whole = std::trunc(v);
    if (whole < 0 || whole > 5) return 5;
    return int(whole);
}

bool IsReadOnlyLevel(int level)
{
    return level == 4 || level == 5;
}

// Levels without a name here, 4 and 5 among them, give an empty string.
QString LevelName(int level)
{
    switch (level) {
    case 0: return QStringLiteral("РАЗРАБОТЧИК");
    case 1: return QStringLiteral("Администратор");
    case 2: return QStringLiteral("Бухгалтер");
    case 3: return QStringLiteral("Кадровый работник");
    default: return {};
    }
}

// The caller supplies loginId as the row's id and must keep it, because RecordLoginEnd finds the
// row by it.
void RecordLoginStart(db::Session& s, double loginId, double userId)
{
    const db::WritePermit history(s);
    s.exec(QStringLiteral("insert into obuser (id, iduser, timestart, datstart) "
                          "values (?, ?, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)"),
           {loginId, userId});
    s.PCommit();
}

void RecordLoginEnd(db::Session& s, double loginId)
{
    // Only db::Error is swallowed; any other exception still reaches the caller. An id with no row
    // updates nothing and raises no error.
    try {
        const db::WritePermit history(s);
        s.exec(QStringLiteral("update obuser set timeend = CURRENT_TIMESTAMP where id = ?"), {loginId});
        s.PCommit();
    } catch (const db::Error&) {
        // the end of a login that cannot be recorded is not worth stopping the exit for
    }
}

} // namespace login

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace login {

OrgDefaults ReadOrgDefaults(db::Session& s)
{
    OrgDefaults d;
    db::Query q = s.exec(QStringLiteral("select opengruppa, oplata1, oplata2 from config2"));
    // Only the first row of config2 counts; an empty table leaves the defaults of OrgDefaults in
    // place.
    if (!q.next()) return d;
    d.openGroupsAll = q.value(0).toDouble() == 1;
    // a default counts only when exactly one payment kind carries that id
    auto payKind = [&](const QVariant& id) -> double {
        if (id.isNull()) return 0;
        db::Query k = s.exec(QStringLiteral("select id from oplata where id = ?"), {id.toDouble()});
        double found = 0;
        int n = 0;
        while (k.next()) {
            found = k.value(0).toDouble();
            ++n;
        }
        return n == 1 ? found : 0;
    };
    const QVariant o1 = q.value(1), o2 = q.value(2);
    d.receiptPayKind = payKind(o1);
    d.salePayKind = payKind(o2);
    return d;
}

namespace {
QString& shippedOverride()
{
    static QString d;
    return d;
}

bool holdsWorkingFolder(const QDir& dir)
{
    return dir.exists(QStringLiteral("DB")) && dir.exists(QStringLiteral("FORM_EXCEL"));
}
} // namespace

// Returns an empty string when the program should run in place: either its own folder holds DB and
// FORM_EXCEL, or no shipped database lies under the share folder. For a program in /usr/bin the
// folder tried is /usr/share/tsk_fb.
QString InstalledShareDir(const QString& programDir)
{
    const QDir bin(programDir);
    if (holdsWorkingFolder(bin)) return {};
    const QString share = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/tsk_fb")));
    if (!QFileInfo(QDir(share).filePath(QStringLiteral("DB/DB1.FDB"))).isFile()) return {};
    return share;
}

Folders ChooseFolders(const QString& programDir, const QString& currentDir, const QString& userDataDir)
{
    Folders f;
    const QString share = InstalledShareDir(programDir);
    // Without a user data folder there is nowhere to put a private copy, so even an installed
    // program falls back to the current folder for both roles.
    if (share.isEmpty() || userDataDir.isEmpty()) {
        f.work = f.shipped = QDir::cleanPath(currentDir);
        return f;
    }
    f.installed = true;
    f.work = QDir::cleanPath(userDataDir);
    f.shipped = share;
    return f;
}

// Returns an empty string on success, otherwise the message to show. It can run at every start,
// since an existing database is left untouched.
QString PrepareUserFolder(const Folders& f)
{
    if (!f.installed) return {};
    QDir work(f.work);
    if (!work.mkpath(QStringLiteral("DB")))
        return QStringLiteral("Не удалось создать рабочую папку ") + QDir::toNativeSeparators(f.work);
    const QString db = work.filePath(QStringLiteral("DB/DB1.FDB"));
    if (QFileInfo::exists(db)) return {};
    const QString shipped = QDir(f.shipped).filePath(QStringLiteral("DB/DB1.FDB"));
    // The copy is made under a temporary name and renamed at the end, so an interrupted copy never
    // sits under the name that the exists test above takes for a finished database.
    const QString part = db + QStringLiteral(".part");
    // QFile::copy refuses to overwrite, so a leftover from an interrupted run would block every
    // later attempt.
    QFile::remove(part);
    if (!QFile::copy(shipped, part)) {
        QFile::remove(part);
        return QStringLiteral("Не удалось скопировать базу данных ") + QDir::toNativeSeparators(shipped)
               + QStringLiteral(" в ") + QDir::toNativeSeparators(db);
    }
    // the shipped file is read-only for users; their copy is theirs to write
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    if (!QFile::rename(part, db)) {
        QFile::remove(part);
        return QStringLiteral("Не удалось скопировать базу данных в ") + QDir::toNativeSeparators(db);
    }
    return {};
}

// The fallback is looked up on each call, so a later change of workDir() shows here until
// SetShippedDir gives a non-empty folder.
QString ShippedDir()
{
    return shippedOverride().isEmpty() ? workDir() : shippedOverride();
}

void SetShippedDir(const QString& dir)
{
    shippedOverride() = dir;
}

QString ManualFile()
{
    return QDir(ShippedDir()).filePath(QStringLiteral("instfb.pdf"));
}

// Empties TMP_XLS, creating it first if needed. Hidden and system files go too, subfolders stay,
// and a file that cannot be removed is passed over silently.
void PrepareTmpXls(const QString& workDir)
{
    QDir dir(QDir(workDir).filePath(QStringLiteral("TMP_XLS")));
    if (!dir.exists()) QDir(workDir).mkpath(QStringLiteral("TMP_XLS"));
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& f : files) QFile::remove(dir.filePath(f));
}

} // namespace login
