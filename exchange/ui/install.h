#pragma once
// Creates the exchange windows once and puts them behind the buttons of the
// main window's "Обмен данными" page.

class tskfb;
class import_xls;
class Atol_export;
namespace db { class Session; }

namespace exchange {

struct Windows {
    import_xls* import = nullptr;
    Atol_export* atolExport = nullptr;
};

Windows Install(tskfb& main, db::Session& s);

} // namespace exchange
