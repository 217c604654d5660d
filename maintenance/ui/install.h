#pragma once
// Puts backup ("Архив"), restore ("Восстановить") and the updater hand-over
// ("Обновление") behind the login window's buttons.

#include <QString>

class passw;
namespace db { class Session; }

namespace maintenance {

struct Options {
    // Where the updater lies; empty: the program's own folder.
    QString updaterDir;
};

void Install(passw& login, db::Session& s, const Options& opt = {});

// What the buttons do, on the values typed into the login window.
void Archive(passw& login, db::Session& s);
void RestoreArchive(passw& login, db::Session& s);
// Returns true when the updater was started and the login window closed.
bool StartUpdate(passw& login, const QString& updaterDir);

} // namespace maintenance
