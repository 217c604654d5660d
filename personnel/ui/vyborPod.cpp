/*
 * Two modal pickers for places in the organisation, built on one layout helper and the same model
 * type. The Pick functions at the end are the way in: they set the inputs, run the window with
 * exec() and turn its state into a PlaceChoice. A window queries on each showing and on each
 * search, and ok() stores the row's id and joined path before closing. accepted_ is cleared on
 * showing and on reject() while id_ and path_ are not, so those two mean something only after an
 * accepted showing.
 */
#include "vyborPod.h"

#include "core/db/session.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "core/ui/listwindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace orgtree = personnel::orgtree;
using orgtree::NamesModel;

namespace {

// Enter in the grid takes the row, Enter in the search field searches.
class EnterKey : public QObject {
public:
    EnterKey(QObject* parent, std::function<void()> act) : QObject(parent), act_(std::move(act)) {}

protected:
    // Takes both Enter keys, the main one (Key_Return) and the keypad's (Key_Enter), and lets
    // other events through.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ui::Guarded(act_);
                // True ends the event here. Passed on, Enter could reach the dialog, which has its
                // own handling of that key.
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> act_;
};

// Plain pointers for the window to keep; the widgets themselves belong to the dialog they are laid
// out in.
struct PickerControls {
    QLineEdit* search;
    grid::GridView* view;
};

// The shape both pickers share: the search field with its button over the
// grid, "Ok !" and "Отмена" below.
PickerControls Lay(QDialog* w, NamesModel* model, const QString& gridName, std::function<void()> search,
                   std::function<void()> ok)
{
    PickerControls c;
    c.search = new QLineEdit(w);
    c.search->setObjectName(QStringLiteral("search"));
    // an icon button: its hint is its name for the screen reader
    QPushButton* find = ui::MakeButton(w, QStringLiteral("find"), QString(), QStringLiteral("Фильтр по ФИО"));
    find->setIcon(w->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    find->setAccessibleName(QStringLiteral("Фильтр по ФИО"));
    c.view = ui::MakeListGrid(w, grid::Look{}, QStringLiteral("grid"), gridName, model);
    QPushButton* okB = ui::MakeButton(w, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(w, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    // Enter belongs to the two key filters, so none of the buttons may become the dialog's default
    // by having the focus.
    find->setAutoDefault(false);
    okB->setAutoDefault(false);
    cancel->setAutoDefault(false);
    // The callbacks are captured by copy, because the parameters of Lay() are gone by the time a
    // button is clicked.
    QObject::connect(find, &QPushButton::clicked, w, [search] { ui::Guarded(search); });
    QObject::connect(okB, &QPushButton::clicked, w, [ok] { ui::Guarded(ok); });
    QObject::connect(cancel, &QPushButton::clicked, w, &QDialog::reject);
    QObject::connect(c.view, &QAbstractItemView::doubleClicked, w, [ok] { ui::Guarded(ok); });
    // Each filter is a child of the widget it watches and is deleted with it.
    c.view->installEventFilter(new EnterKey(c.view, ok));
    c.search->installEventFilter(new EnterKey(c.search, search));

    auto* top = new QHBoxLayout;
    top->addWidget(ui::BuddyLabel(w, QStringLiteral("Поиск"), c.search));
    top->addWidget(c.search, 1);
    top->addWidget(find);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okB);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(w);
    lay->addLayout(top);
    lay->addWidget(c.view, 1);
    lay->addLayout(buttons);
    // Each call puts its second widget right after its first, so the chain is built in order:
    // search, its button, grid, "Ok !", "Отмена".
    QWidget::setTabOrder(c.search, find);
    QWidget::setTabOrder(find, c.view);
    QWidget::setTabOrder(c.view, okB);
    QWidget::setTabOrder(okB, cancel);
    return c;
}

} // namespace

// --- vyborPod ----------------------------------------------------------------------

vyborPod::vyborPod(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("vyborPod"));
    setWindowTitle(QStringLiteral("Выбор Работодатель/Торговая точка(филиал)/Подразделение"));
    setModal(true);
    resize(820, 520);
    model_ = new NamesModel(s_, {QStringLiteral("orgname"), QStringLiteral("ttname"), QStringLiteral("podname")},
                            {QStringLiteral("Работодатель"), QStringLiteral("Торговая точка (филиал)"),
                             QStringLiteral("Подразделение")},
                            this);
    // Lay() only stores the callbacks, so they may use search_ and view_, which are assigned just
    // below.
    const PickerControls c = Lay(this, model_, QStringLiteral("Подразделения"), [this] { Zapros(); }, [this] { ok(); });
    search_ = c.search;
    view_ = c.view;
    view_->setColumnWidth(0, 250);
    view_->setColumnWidth(1, 250);
}

// Call before exec(), as the values are read by the query. idpod only says which row to stand on;
// idtt and onlyPod go into the query itself.
void vyborPod::setInput(double idpod, double idtt, double onlyPod)
{
    inputPod_ = idpod;
    onlyTt_ = idtt;
    onlyPod_ = onlyPod;
}

void vyborPod::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        // a showing closed by the window's own button must not hand back the last choice
        accepted_ = false;
        // Cleared before Zapros(), which reads it; otherwise the window would open on the previous
        // showing's search.
        search_->clear();
        ui::Guarded([&] { Zapros(); });
        view_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void vyborPod::Zapros()
{
    const orgtree::Query q = orgtree::ZaprosVyborPod(search_->text(), onlyTt_, onlyPod_);
    model_->run(q.sql, q.params);
    // inputPod_ applies to later searches as well as to the first query, so the grid looks for the
    // caller's row after each of them.
    ui::PositionOn(view_, inputPod_ != 0 ? model_->findRow(QStringLiteral("id"), inputPod_) : 0);
}

void vyborPod::ok()
{
    const int row = ui::CurrentRow(view_);
    if (row < 0) return;
    accepted_ = true;
    id_ = model_->idAt(row);
    // The parts go from the outermost in: employer, trade point, division, the same order as the
    // model's columns.
    path_ = orgtree::JoinPath({model_->text(row, 0), model_->text(row, 1), model_->text(row, 2)});
    accept();
}

// Also reached by Escape and the title bar's close button, so accepted_ is false after those too.
void vyborPod::reject()
{
    accepted_ = false;
    QDialog::reject();
}

// --- VyborTt_Pod -------------------------------------------------------------------

VyborTt_Pod::VyborTt_Pod(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("VyborTt_Pod"));
    setWindowTitle(QStringLiteral("Выбор"));
    setModal(true);
    resize(640, 480);
    // Both modes read the same two fields, so each mode's query has to return name1 and name2. The
    // titles here are replaced on showing.
    model_ = new NamesModel(s_, {QStringLiteral("name1"), QStringLiteral("name2")},
                            {QStringLiteral("Организация"), QStringLiteral("Торговая точка/филиал")}, this);
    const PickerControls c = Lay(this, model_, QStringLiteral("Выбор"), [this] { Zapros(); }, [this] { ok(); });
    search_ = c.search;
    view_ = c.view;
    view_->setColumnWidth(0, 280);
}

// Must precede exec(), since showEvent() takes the titles from the mode. idtt is used for the
// Division query and ignored for Branch.
void VyborTt_Pod::setInput(Mode mode, double idtt)
{
    mode_ = mode;
    idtt_ = idtt;
}

void VyborTt_Pod::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        search_->clear();
        accepted_ = false;
        // One window serves both modes, so its title and headings are set on each showing and not
        // left from the last one.
        if (mode_ == Branch) {
            setWindowTitle(QStringLiteral("Выбор Торговой точки/филиала"));
            model_->setTitles({QStringLiteral("Организация"), QStringLiteral("Торговая точка/филиал")});
        } else {
            setWindowTitle(QStringLiteral("Выбор Подразделения"));
            model_->setTitles({QStringLiteral("Торговая точка/филиал"), QStringLiteral("Подразделение")});
        }
        // Follows the choice of title, so that a screen reader announces the grid by the current
        // mode.
        view_->setAccessibleName(windowTitle());
        ui::Guarded([&] { Zapros(); });
        view_->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void VyborTt_Pod::Zapros()
{
    const orgtree::Query q =
        mode_ == Branch ? orgtree::ZaprosVyborTt(search_->text()) : orgtree::ZaprosVyborTtPod(idtt_, search_->text());
    model_->run(q.sql, q.params);
    // This window has no input for a starting row, so each query goes to row 0.
    ui::PositionOn(view_, 0);
}

void VyborTt_Pod::ok()
{
    const int row = ui::CurrentRow(view_);
    if (row < 0) return;
    accepted_ = true;
    id_ = model_->idAt(row);
    // The path depends on the mode: organisation and trade point for Branch, trade point and
    // division for Division, where the organisation is not included.
    path_ = orgtree::JoinPath({model_->text(row, 0), model_->text(row, 1)});
    accept();
}

void VyborTt_Pod::reject()
{
    accepted_ = false;
    QDialog::reject();
}

// --- the program's pickers ---------------------------------------------------------

namespace personnel {

vyborPod& divisionPicker(db::Session& s)
{
    return ui::OneWindow<vyborPod>(s);
}

VyborTt_Pod& branchPicker(db::Session& s)
{
    return ui::OneWindow<VyborTt_Pod>(s);
}

// Runs the window and reads it only after exec() returns. When nothing is chosen the result
// carries 0 and an empty path, so an id kept from an earlier showing is not handed on.
PlaceChoice PickDivision(db::Session& s, double idpod, double onlyTt, double onlyPod)
{
    vyborPod& w = divisionPicker(s);
    w.setInput(idpod, onlyTt, onlyPod);
    w.exec();
    return {w.chosen(), w.chosen() ? w.id() : 0, w.chosen() ? w.path() : QString()};
}

PlaceChoice PickTradePoint(db::Session& s)
{
    VyborTt_Pod& w = branchPicker(s);
    w.setInput(VyborTt_Pod::Branch);
    w.exec();
    return {w.chosen(), w.chosen() ? w.id() : 0, w.chosen() ? w.path() : QString()};
}

PlaceChoice PickDivisionOf(db::Session& s, double idtt)
{
    VyborTt_Pod& w = branchPicker(s);
    // PickTradePoint() goes through the same branchPicker(), so the mode has to be set on each
    // call, before exec().
    w.setInput(VyborTt_Pod::Division, idtt);
    w.exec();
    return {w.chosen(), w.chosen() ? w.id() : 0, w.chosen() ? w.path() : QString()};
}

} // namespace personnel
