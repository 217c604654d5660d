#pragma once
#include <functional>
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
// `afterEmployers` runs after the employer list closed and its work was
// committed (the payroll program's division list follows it).
Installed Install(tskfb& main, db::Session& s, const warehouse::Pages& pages,
                  std::function<void()> afterEmployers = {});
} // namespace personnel
