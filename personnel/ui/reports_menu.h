#pragma once
// The employees page's "Отчеты" menu. Each report window registers its opener;
// an item whose window is not registered stays disabled.

#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace personnel {

enum class PersonnelReport {
    Children,
    MedicalBooks,
    PatentControl,
    PatentTable,
    MedicalPolicies,
    Dismissed,
    VacationBalances,
    VacationList,
    EmployeeExport,
    TariffJournal,
    Orders,
    Birthdays,
    Count
};

// The menu item's caption.
QString PersonnelReportCaption(PersonnelReport r);
// The opener of a report window, shown modal over `parent`.
std::function<void(QWidget* parent)>& personnelReport(PersonnelReport r);
// The menu in its fixed order; each item runs its opener guarded.
QMenu* MakePersonnelReportsMenu(QWidget* parent);

} // namespace personnel
