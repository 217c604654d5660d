#pragma once
// Creates the catalogue windows once and connects them to the main window:
// the directory menu items and buttons, the goods filter of the goods cards
// and the journal, and the journal's revaluation.

class VyborT_G;
class cenar_histoty;
class dubl_tovar;
class filter_poisk;
class gruppa;
class pereocen;
class tskfb;
class tt_pod;
namespace db { class Session; }
namespace warehouse { struct Pages; }

namespace catalogue {

// The windows, for the windows of other parts that open them.
struct Windows {
    VyborT_G* catalogue = nullptr;
    tt_pod* editor = nullptr;
    gruppa* directory = nullptr;
    cenar_histoty* history = nullptr;
    dubl_tovar* duplicates = nullptr;
    pereocen* revaluation = nullptr;
    filter_poisk* filter = nullptr;
};

Windows Install(tskfb& main, db::Session& s, const warehouse::Pages& pages);

} // namespace catalogue
