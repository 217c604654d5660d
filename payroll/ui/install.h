#pragma once
// Puts the timesheet on the main window's "Табель" page, behind its period
// lists and its "Контроль" pop-up, and shows the page's tab after a login.

class tskfb;
namespace db { class Session; }

namespace payroll {

class TabelTab;

struct Installed {
    TabelTab* timesheet = nullptr;
};

Installed Install(tskfb& main, db::Session& s);

} // namespace payroll
