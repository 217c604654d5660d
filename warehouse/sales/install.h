#pragma once
// Creates the sale windows once and connects them to the operations journal:
// "Продажи" and "Возврат от Покупателя" are made, opened and edited here.

class tskfb;
class oper_prodaj;
class vyvod_rep_prodaj_soob;
namespace db { class Session; }
namespace operations { struct Installed; }
namespace warehouse { struct Pages; }

namespace sales {

struct SalePickers;
class VybProdaja;

struct Installed {
    oper_prodaj* sale = nullptr;
    VybProdaja* soldLines = nullptr;
    vyvod_rep_prodaj_soob* wording = nullptr;
    SalePickers* pickers = nullptr;
};

Installed Install(tskfb& main, db::Session& s, const warehouse::Pages& pages, const operations::Installed& ops);

} // namespace sales
