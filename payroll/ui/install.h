#pragma once
// Puts the timesheet on the main window's "Табель" page, behind its period
// lists and its "Контроль" pop-up, the accruals on the "Начисления" page, and
// shows the pages' tabs after a login for the levels that have them.

class tskfb;
namespace db { class Session; }
namespace personnel { class EmployeesTab; }
class sinchron;
class kodperenos;

namespace payroll {

class TabelTab;
class NachTab;

struct Installed {
    TabelTab* timesheet = nullptr;
    NachTab* accruals = nullptr;
    sinchron* sync = nullptr;       // "Сервис" → "Синхронизация с ORVEK Заработная плата и Кадры"
    kodperenos* codes = nullptr;    // "Настройки" → "Коды переноса начисленйи в ORVEK Заработная плата и Кадры"
};

// `employees`: the page the codes window's "Ok !" shows and reloads.
Installed Install(tskfb& main, db::Session& s, personnel::EmployeesTab* employees = nullptr);

} // namespace payroll
