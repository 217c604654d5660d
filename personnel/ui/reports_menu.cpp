/*
 * Keeps a table of opener functions indexed by report and builds the menu that calls them. An item
 * looks up its slot when the menu opens and again when it is triggered, so an opener may be
 * registered after the menu is made.
 */
#include "reports_menu.h"

#include "core/ui/controls.h"

#include <QAction>
#include <QMenu>
#include <array>

namespace personnel {

namespace {
constexpr int kCount = static_cast<int>(PersonnelReport::Count);
// The local static is built on the first call, so registering does not depend on the
// initialisation order of other files.
std::array<std::function<void(QWidget*)>, kCount>& openers()
{
    static std::array<std::function<void(QWidget*)>, kCount> all;
    return all;
}
} // namespace

QString PersonnelReportCaption(PersonnelReport r)
{
    // The enum value is the index, so the order must follow PersonnelReport. A missing entry would
    // still compile and leave a null caption.
    static const char* const captions[kCount] = {
        "Дети",
        "Медицинские книжки",
        "Патент контроль оплаты",
        "Патент таблица",
        "Медицинские полисы",
        "Уволенные статистика",
        "Отпуска",
        "Список отпусков",
        "Кадровые отчеты",
        "Журнал изменения тарифов",
        "Приказы прием / увольнение",
        "Отчет по дням рождения",
    };
    return QString::fromUtf8(captions[static_cast<int>(r)]);
}

// Returns the slot itself: assigning to it registers an opener, and an empty function means none.
std::function<void(QWidget*)>& personnelReport(PersonnelReport r)
{
    return openers()[static_cast<int>(r)];
}

QMenu* MakePersonnelReportsMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("reportsMenu"));
    menu->setAccessibleName(QStringLiteral("Отчеты"));
    for (int i = 0; i < kCount; ++i) {
        const auto r = static_cast<PersonnelReport>(i);
        QAction* a = menu->addAction(PersonnelReportCaption(r));
        // the registration may come after the page is built: decide when the menu opens
        QObject::connect(menu, &QMenu::aboutToShow, a, [a, r] { a->setEnabled(bool(personnelReport(r))); });
        QObject::connect(a, &QAction::triggered, menu, [parent, r] {
            ui::Guarded([&] {
                if (personnelReport(r)) personnelReport(r)(parent);
            });
        });
    }
    return menu;
}

} // namespace personnel
