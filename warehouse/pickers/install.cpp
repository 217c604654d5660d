/*
 * Creates the three picker windows as children of the main window and, when there is a goods cards
 * page, lets its button open the warehouse/person filter and pass the result back to the page.
 */
#include "install.h"

#include "core/ui/controls.h"
#include "core/ui/tskfb.h"
#include "warehouse/ui/cards_tab.h"
#include "warehouse/ui/pages.h"
#include "windows.h"

#include <QEvent>
#include <QPushButton>

namespace pickers {

namespace {
// The goods cards page clears the warehouse/person choices whenever it is shown.
class ClearOnShow : public QObject {
public:
    ClearOnShow(vyb_sklad_mol* w, QObject* parent) : QObject(parent), w_(w) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only watches: the event still goes on to the page.
        if (e->type() == QEvent::Show) w_->clear();
        return QObject::eventFilter(o, e);
    }

private:
    vyb_sklad_mol* w_;
};
} // namespace

Installed Install(tskfb& main, db::Session& s, const warehouse::Pages& pages)
{
    Installed w;
    w.items = new VyborOS_GroupTovar(s, &main);
    w.skladMol = new vyb_sklad_mol(s, &main);
    w.persons = new VyborMol(s, &main);
    warehouse::CardsTab* cards = pages.cards;
    if (cards) {
        vyb_sklad_mol* f = w.skladMol;
        cards->installEventFilter(new ClearOnShow(f, cards));
        if (QPushButton* b = cards->skladMolButton()) {
            b->setEnabled(true);
            QObject::connect(b, &QPushButton::clicked, cards, [cards, f] {
                // exec blocks until the window closes and its result is not checked, so the
                // current choices reach the page however it was closed.
                f->exec();
                cards->setSkladMol(f->idsklad(), f->idmol());
                ui::Guarded([&] { cards->ZaprosObrt(cards->currentId()); });
            });
        }
    }
    return w;
}

} // namespace pickers
