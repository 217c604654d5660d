#pragma once
// The sales reports' places in the main window: the "Отчетность" page's
// buttons and the reports menu.

class tskfb;
class RepProdaj;
class RepOplata;
class RepProdavec;
class RepPost;
class RepPokup;
class prais;
namespace db { class Session; }

namespace reporting::sales {

struct Windows {
    RepProdaj* prodaj = nullptr;
    RepOplata* oplata = nullptr;
    RepProdavec* prodavec = nullptr;
    RepPost* post = nullptr;
    RepPokup* pokup = nullptr;
    prais* price = nullptr;
};

Windows Install(tskfb& main, db::Session& s);

} // namespace reporting::sales
