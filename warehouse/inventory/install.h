#pragma once
// Puts the inventories page into the main window (tab 10) with its
// inventory window, their pickers filled from the program's windows.

class tskfb;
class invent_v;
namespace db { class Session; }

namespace inventory {
class InventTab;
struct Pickers;

struct Installed {
    InventTab* page = nullptr;
    invent_v* window = nullptr;
    Pickers* pickers = nullptr;
};
Installed Install(tskfb& main, db::Session& s);
} // namespace inventory
