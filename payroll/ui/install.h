#pragma once
// Puts the timesheet on the main window's "Табель" page, behind its period
// lists and its "Контроль" pop-up, the accruals on the "Начисления" page, and
// shows the pages' tabs after a login for the levels that have them.

class tskfb;
namespace db { class Session; }

namespace payroll {

class TabelTab;
class NachTab;

struct Installed {
    TabelTab* timesheet = nullptr;
    NachTab* accruals = nullptr;
};

Installed Install(tskfb& main, db::Session& s);

} // namespace payroll
