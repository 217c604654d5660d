#pragma once
// The employees page of the main window and the staff directory behind
// "Справочник Сотрудники" (menu and settings page).

class QDialog;
class tskfb;
namespace db { class Session; }
namespace warehouse { struct Pages; }

namespace personnel {
class EmployeesTab;
class KandidatTab;
class VybKart;

struct Installed {
    EmployeesTab* page = nullptr;
    VybKart* directory = nullptr;
    KandidatTab* candidates = nullptr; // the page "Собеседование"
    QDialog* materialValues = nullptr;  // matcen, from "Настройки" → "Материальные ценности"
};
Installed Install(tskfb& main, db::Session& s, const warehouse::Pages& pages);
} // namespace personnel
