#pragma once
// The organisation windows in the program: the employer list behind the
// (hidden) menu item "Работодатели", and the pickers of a trade point and a
// division handed to the windows that choose one.

#include <functional>

class tskfb;
class org1;
namespace db { class Session; }

namespace personnel {
class EmployeesTab;

struct OrgInstalled {
    org1* employers = nullptr;
};
// `afterEmployers` runs after the employer list closes and its work is
// committed (the payroll program's division list follows there).
OrgInstalled InstallOrg(tskfb& main, db::Session& s, EmployeesTab* page, std::function<void()> afterEmployers = {});

// What the menu item does: the employer list, then commit, the follow-up,
// the employees page shown with its query rerun.
void OpenEmployers(tskfb& main, db::Session& s, org1& list, EmployeesTab* page, const std::function<void()>& after);

} // namespace personnel
