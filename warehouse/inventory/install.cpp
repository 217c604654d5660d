/*
 * Builds the inventory page and its window and puts the page into the main window. Both get the
 * same Pickers, a set of functions that open the dialogs for a warehouse, person, date or count
 * and return nullopt when nothing was chosen.
 */
#include "install.h"

#include "core/common/vvodcislo2.h"
#include "core/common/vvoddata.h"
#include "core/mainwin/shared.h"
#include "core/ui/tskfb.h"
#include "personnel/ui/VybKart.h"
#include "warehouse/catalogue/gruppa.h"
#include "windows.h"

namespace inventory {

Installed Install(tskfb& main, db::Session& s)
{
    Installed w;
    w.pickers = new Pickers;
    Pickers& p = *w.pickers;
    p.chooseWarehouse = [&main, &s](double current) -> std::optional<Pickers::Picked> {
        // The dialog is created on first use and found again among the main window's children
        // later. It may have been used for another table, so its state is set afresh each time.
        gruppa* d = main.findChild<gruppa*>();
        if (!d) d = new gruppa(s, &main);
        if (!d->setTable(QStringLiteral("sklad"))) return std::nullopt;
        d->setMode(gruppa::Selection);
        d->setKind(0);
        d->setPositionId(current);
        d->setPositionName({});
        d->exec();
        if (!d->selected()) return std::nullopt;
        return Pickers::Picked{d->id(), d->name()};
    };
    p.choosePerson = [&s](double current) -> std::optional<Pickers::Picked> {
        Pickers::Picked r;
        if (!personnel::PickEmployee(s, current, &r.id, &r.name)) return std::nullopt;
        return r;
    };
    p.enterDate = [&main](const QDate& start) -> std::optional<QDate> {
        VvodData* d = main.findChild<VvodData*>();
        if (!d) d = new VvodData(&main);
        d->setDate(start);
        d->exec();
        if (!d->confirmed()) return std::nullopt;
        return d->date();
    };
    p.enterCount = [&main](const QString& name, const QString& book, double current) -> std::optional<double> {
        VvodCislo2* d = main.findChild<VvodCislo2*>();
        if (!d) d = new VvodCislo2(&main);
        d->setLine(1, name);
        d->setLine(2, book);
        d->setLine(3, QStringLiteral("Введите количество по факту"));
        d->setValue(current);
        d->exec();
        if (!d->confirmed()) return std::nullopt;
        return d->value();
    };
    w.window = new invent_v(s, p, &main);
    w.page = new InventTab(s, p, *w.window);
    main.setPageContent(mainwin::PageInventory, w.page);
    // The destroyed signal comes from QObject's destructor, after InventTab's own has run, so the
    // page can use the pickers to its end.
    QObject::connect(w.page, &QObject::destroyed, [pk = w.pickers] { delete pk; });
    InventTab* page = w.page;
    // Levels 4 and 5 make the page read-only; a change to another level makes it editable again.
    main.onLevel.append([page](int level) { page->setReadOnly(level == 4 || level == 5); });
    return w;
}

} // namespace inventory
