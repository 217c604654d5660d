#pragma once
// The pickers the payroll windows ask for an employee, a division or a trade
// point: the program's own by default, scripted ones in tests.

#include <QString>

#include <functional>
#include <optional>

namespace db { class Session; }

namespace payroll {

struct Place {
    double id = 0;
    QString path;
};

struct Choosers {
    std::function<std::optional<double>()> chooseEmployee;
    std::function<std::optional<Place>(double idtt, double idpod)> chooseDivision; // vyborPod restricted
    std::function<std::optional<Place>()> chooseTradePoint;
    std::function<std::optional<Place>(double idtt)> chooseDivisionOf;

    // Sets all four to the program's pickers on the session.
    void useProgramPickers(db::Session& s);
};

} // namespace payroll
