#pragma once
// Who is logged in, and the database side of logging in.

#include <QString>

namespace db { class Session; }

namespace login {

// The login state the whole program reads. The main window owns the showing
// of the login window; everyone else only reads this.
struct LoginState {
    int level = -1;       // -1 nobody logged in, otherwise 0..5
    double userId = 0;    // userp.id; 0 for the developer login
    double loginId = 0;   // obuser.id of this login
    QString loginName;
    bool developer = false;
};
LoginState& state();

// The working folder: the current directory at start, without a trailing separator.
QString& workDir();

// Where the program keeps its files and finds what it ships with.
//  - Run from a complete working folder (build/dist or a copy of it: DB/ and
//    FORM_EXCEL/ beside the program), or from anywhere that is no
//    installation: the current directory is the working folder and holds the
//    shipped files too, as it always has.
//  - Installed (the program in <prefix>/bin, the shipped database in
//    <prefix>/share/tsk_fb/DB): each user works in a folder of their own under
//    the user's data folder, and the templates, the manual and the shipped
//    database are read from <prefix>/share/tsk_fb.
struct Folders {
    QString work;        // ipserver.txt, start.txt, tsk_fb.ini, TMP_XLS, DB/DB1.FDB
    QString shipped;     // FORM_EXCEL, instfb.pdf, DB/DB1.FDB as shipped
    bool installed = false;
};
Folders ChooseFolders(const QString& programDir, const QString& currentDir, const QString& userDataDir);
// The installed share folder of a program in `programDir`, or empty when it is no installation.
QString InstalledShareDir(const QString& programDir);

// For an installation: makes the user's working folder and gives it a copy of
// the shipped database when it has none (copied under a temporary name and
// renamed, so that a copy cut short is never taken for the database). Returns
// an empty text, or what went wrong.
QString PrepareUserFolder(const Folders& f);

// The folder of the shipped files; the working folder when none was set.
QString ShippedDir();
void SetShippedDir(const QString& dir);
// The user manual that "Инструкция" opens.
QString ManualFile();

// Salted Argon2id hash of a password, as stored in userp.passw. An empty
// password stores as an empty text ("no password").
QString HashPassword(const QString& password);
// Does the typed password match what userp.passw holds?
bool VerifyPassword(const QString& stored, const QString& typed);

struct UserMatch {
    int matches = 0; // rows whose login and password match
    int level = 0;   // uroven truncated to a whole number
    double userId = 0;
    QString fam, im, ot;
};
// The rows of userp with this login (compared trimmed) and this password.
UserMatch CheckUser(db::Session& s, const QString& login, const QString& password);

// Name of an access level shown after "Уровень доступа=".
QString LevelName(int level);

// Records the start of a login in obuser and commits.
void RecordLoginStart(db::Session& s, double loginId, double userId);
// Records the end of a login; failures are ignored.
void RecordLoginEnd(db::Session& s, double loginId);

} // namespace login

namespace login {
// What the main window reads from config2 after a login.
struct OrgDefaults {
    bool openGroupsAll = true; // opengruppa: the catalogue opens with all goods shown
    double receiptPayKind = 0; // default payment kind of new receipts (0: none)
    double salePayKind = 0;    // default payment kind of new sales (0: none)
};
OrgDefaults ReadOrgDefaults(db::Session& s);

// Creates TMP_XLS under the working folder and removes the files that lie
// directly in it (its subfolders stay).
void PrepareTmpXls(const QString& workDir);
} // namespace login
