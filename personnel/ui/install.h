#pragma once
// The employees page of the main window and the staff directory behind
// "Справочник Сотрудники" (menu and settings page).

class tskfb;
namespace db { class Session; }
namespace warehouse { struct Pages; }

namespace personnel {
class EmployeesTab;
class VybKart;

struct Installed {
    EmployeesTab* page = nullptr;
    VybKart* directory = nullptr;
};
Installed Install(tskfb& main, db::Session& s, const warehouse::Pages& pages);
} // namespace personnel
