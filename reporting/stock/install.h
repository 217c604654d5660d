#pragma once
// Creates the stock report windows once and puts them on the main window:
// the buttons of the "Отчетность" page, the goods cards' report menu and the
// journal's "Excel".

class JurnalOS;
class RepOprix;
class VedVyb;
class VedomOS;
class inv_sklad_mol;
class tskfb;
namespace db { class Session; }
namespace warehouse { struct Pages; }

namespace reporting::stock {

struct Windows {
    VedomOS* vedomos = nullptr;
    JurnalOS* jurnalos = nullptr;
    inv_sklad_mol* skladmol = nullptr;
    VedVyb* vedvyb = nullptr;
    RepOprix* repoprix = nullptr;
};

Windows Install(tskfb& main, db::Session& s, const warehouse::Pages& pages);

} // namespace reporting::stock
