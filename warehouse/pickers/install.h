#pragma once
// Connects the goods cards page's "Склад/МОЛ" button to the warehouse/person
// filter window and returns the pickers for the operation windows.

class tskfb;
namespace db { class Session; }
namespace warehouse { struct Pages; }

namespace pickers {
class VyborOS_GroupTovar;
class vyb_sklad_mol;
class VyborMol;

struct Installed {
    VyborOS_GroupTovar* items = nullptr;
    vyb_sklad_mol* skladMol = nullptr;
    VyborMol* persons = nullptr;
};
Installed Install(tskfb& main, db::Session& s, const warehouse::Pages& pages);
} // namespace pickers
