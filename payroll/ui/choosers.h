#pragma once
// The pickers the payroll windows ask for an employee, a division or a trade
// point: the program's own by default, scripted ones in tests.

#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;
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

    // The trade point and division filters of a payroll window: a trade point
    // picked clears the division; a division is picked among the trade
    // point's (without one, the user is sent to `podName`, the text filter,
    // when the window has it). True when the filter changed.
    bool pickTradePointInto(double& idtt, QLineEdit* tt, double& idpod, QLineEdit* pod);
    bool pickDivisionInto(double idtt, double& idpod, QLineEdit* pod, QLineEdit* podName);
};

// The filter controls the timesheet, accruals and daily orders windows share:
// a text field, and the trade point and division buttons with their resets.
QLineEdit* MakeFilterField(QWidget* parent, const char* name, const QString& hint, bool readOnly);
struct PlaceButtons {
    QPushButton *tt, *ttClear, *pod, *podClear;
};
PlaceButtons MakePlaceButtons(QWidget* parent);
// "Торговая точка" and "Подразделение", each field with its two buttons.
void AddPlaceRow(QHBoxLayout* row, QWidget* parent, QLineEdit* tt, QLineEdit* pod, const PlaceButtons& b);

} // namespace payroll
