#pragma once
// Puts the warehouse pages into the main window and connects its menu items
// to the warehouse windows.

class tskfb;
namespace db { class Session; }

namespace warehouse {
class CardsTab;
class JournalTab;

struct Pages {
    CardsTab* cards = nullptr;
    JournalTab* journal = nullptr;
};
Pages InstallPages(tskfb& main, db::Session& s);
} // namespace warehouse
