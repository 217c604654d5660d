/*
 * Runs the counterparty list and its edit card over one session. The list builds its query from
 * the filter text and hands an id to a single card that is reused for each row; the card loads
 * that row when shown and writes it back on ok(). Writing and committing are separate: the card
 * never commits, so add(), edit() and remove() commit here, while callers of EditCounterparty
 * commit for themselves. One directory window is shared through counterpartyDirectory(), so mode
 * and ids must be set before exec(), and results are read after it returns.
 */
#include "vyb_kagent.h"

#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "text_fields.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace partners {

// --- list model ------------------------------------------------------------------

int KagentModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

double KagentModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QVariant KagentModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    // Indexed by the Column enum, so the order here must match it.
    static const char* const cols[] = {"name", "inn", "adres"};
    return db::Text(field(index.row(), QString::fromLatin1(cols[index.column()])));
}

QVariant KagentModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case ColName: return QStringLiteral("Наименование");
    case ColInn: return QStringLiteral("ИНН");
    case ColAdres: return QStringLiteral("Адрес");
    }
    return {};
}

// --- card ----------------------------------------------------------------------------

kagent::kagent(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("kagent"));
    setWindowTitle(QStringLiteral("Контрагенты"));
    setModal(true);
    auto* grid = new QGridLayout;
    // two columns: the requisites on the left, the bank and the signatories on the right
    fields_ = AddTextFields(this, grid, CounterpartyFields(), 10);
    QPushButton* okB = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    QPushButton* cancel = ui::MakeButton(this, QStringLiteral("cancel"), QStringLiteral("Отмена"));
    okB->setDefault(true);
    connect(okB, &QPushButton::clicked, this, [this] { ui::Guarded([&] { ok(); }); });
    connect(cancel, &QPushButton::clicked, this, &kagent::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okB);
    buttons->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(buttons);
}

void kagent::showEvent(QShowEvent* e)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Loading then would overwrite what the user has typed and not yet saved.
    if (!e->spontaneous()) {
        saved_ = false;
        ui::Guarded([&] {
            const Texts t = ReadCounterparty(s_, id_);
            // A column missing from the texts gives an empty string, so when no row has this id
            // the fields are cleared and do not keep the texts of the row shown before.
            for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) it.value()->setText(t.value(it.key()));
        });
        fields_.value(QStringLiteral("name"))->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(e);
}

void kagent::ok()
{
    // read-only levels look at the card but change nothing
    if (!ReadOnlyLevel()) {
        Texts t;
        for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) t.insert(it.key(), it.value()->text());
        WriteCounterparty(s_, id_, t);
        // Set only after the write has returned: if it throws, saved_ stays false and accept()
        // below is not reached, so the card stays open. At a read-only level it stays false too,
        // although the card closes as accepted.
        saved_ = true;
    }
    QDialog::accept();
}

// ok() closes through accept() and so never meets this question. Answering no leaves the card open
// with its texts untouched.
void kagent::reject()
{
    if (!platform::current().question(QStringLiteral("Выйти без сохранения ?"))) return;
    QDialog::reject();
}

// --- directory -----------------------------------------------------------------------

vyb_kagent::vyb_kagent(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("vyb_kagent"));
    setWindowTitle(QStringLiteral("Контрагенты"));
    setModal(true);
    resize(900, 560);
    model_ = new KagentModel(s_, this);
    card_ = new kagent(s_, this);

    grid::GridView* view = ui::MakeListGrid(this, grid::Look{mainwin::colors::gridBackground(), false, true},
                                            QStringLiteral("grid"), QStringLiteral("Контрагенты"), model_);
    view->setColumnWidth(KagentModel::ColName, 360);
    view->setColumnWidth(KagentModel::ColInn, 130);
    // The callbacks serve the list's reload, add, edit, remove and ok actions. The last one reads
    // mode_ when called, since setMode() runs after construction and may change between showings.
    list_ = ui::MakeList(this, view, {QStringLiteral("filter"), QStringLiteral("Наименование")},
                         {[this] { Zapros(); }, [this] { add(); }, [this] { edit(); }, [this] { remove(); },
                          [this] { ok(); }, [this] { return mode_ == Selection; }});
    list_.filter->setToolTip(QStringLiteral("Фильтр по Наименованию Контрагента"));
    QPushButton* apply = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"),
                                        QStringLiteral("Применить фильтр по полям"));
    connect(apply, &QPushButton::clicked, this, [this] { ui::Guarded([&] { Zapros(); }); });
    list_.filterRow->addWidget(apply);
    // Tab here has always gone from the filter to its button and left the grid for last
    QWidget::setTabOrder(list_.filter, apply);
    QWidget::setTabOrder(list_.cancel, view);
}

void vyb_kagent::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) {
        selected_ = false;
        name_.clear();
        ui::ShowWriteButtons(list_, !ReadOnlyLevel());
        // The filter is emptied before the load because Zapros() reads it: a text left from the
        // last showing could hide the row that inputId_ asks for.
        ui::ClearFilter(list_.filter);
        ui::Guarded([&] { Zapros(inputId_); });
    }
    QDialog::showEvent(e);
    list_.filter->setFocus(Qt::OtherFocusReason);
}

double vyb_kagent::currentId() const
{
    return ui::CurrentId(list_.view, model_);
}

// Reruns the query with the current filter text, so it also serves as the refresh after each
// change.
void vyb_kagent::Zapros(double id)
{
    const Query q = ZaprosKagent(list_.filter->text());
    model_->run(q.sql, q.params);
    ui::PositionOn(list_.view, id != 0 ? model_->findRow(QStringLiteral("id"), id) : 0);
}

void vyb_kagent::add()
{
    if (ReadOnlyLevel()) return;
    // a new row whose card is cancelled leaves nothing behind, as in the other directories
    db::Action made(s_);
    // The row has to exist before the card opens, because the card only updates a row it is given
    // by id.
    const double id = AddCounterparty(s_);
    card_->setId(id);
    card_->exec();
    // Undoing removes the bare row again. The list has not been reloaded since add() began, so
    // currentId() still names the row the user stood on and the reload returns there.
    if (!card_->saved()) {
        made.undo();
        Zapros(currentId());
        return;
    }
    // The action is closed as done before the commit, and only then is the list reloaded on the
    // new id.
    made.done();
    s_.PCommit();
    Zapros(id);
}

void vyb_kagent::edit()
{
    if (ReadOnlyLevel() || model_->rowCount() == 0) return;
    const double id = currentId();
    if (id == 0) return;
    card_->setId(id);
    card_->exec();
    s_.PCommit();
    // The list is ordered by name, so a renamed row may move; looking it up by id keeps the user
    // on it.
    Zapros(id);
}

void vyb_kagent::remove()
{
    if (ReadOnlyLevel() || model_->rowCount() == 0) return;
    const double id = currentId();
    if (id == 0) return;
    // References are checked before the user is asked, so a row that must stay shows its refusal
    // and never the question.
    const QString refusal = CheckDeleteCounterparty(s_, id);
    if (!refusal.isEmpty()) {
        platform::current().warning(refusal);
        return;
    }
    if (!platform::current().question(QStringLiteral("Удалить запись"))) return;
    DeleteCounterparty(s_, id);
    s_.PCommit();
    Zapros();
}

void vyb_kagent::ok()
{
    ui::ListOk(this, list_.view, mode_ == Selection, [&](int row) {
        // Id and name are copied out of the model, so the caller can read them after the window
        // has closed.
        selected_ = true;
        id_ = model_->idAt(row);
        name_ = db::Text(model_->field(row, QStringLiteral("name")));
    });
}

void vyb_kagent::reject()
{
    selected_ = false;
    QDialog::reject();
}

// --- one directory for the program ---------------------------------------------------

vyb_kagent& counterpartyDirectory(db::Session& s)
{
    return ui::OneWindow<vyb_kagent>(s);
}

// The window keeps the mode and id of its previous use, so both are set on each call. On cancel
// the function returns before touching `id` or `name`, and the caller's values survive; either
// pointer may be null if that value is not wanted.
bool PickCounterparty(db::Session& s, double currentId, double* id, QString* name)
{
    vyb_kagent& w = counterpartyDirectory(s);
    w.setMode(vyb_kagent::Selection);
    w.setId(currentId);
    w.exec();
    if (!w.selected()) return false;
    if (id) *id = w.id();
    if (name) *name = w.name();
    return true;
}

// Borrows the directory's own card without showing the list. The result is false after a cancel
// and also at a read-only level, where ok() writes nothing.
bool EditCounterparty(db::Session& s, double id)
{
    kagent* card = counterpartyDirectory(s).card();
    card->setId(id);
    card->exec();
    return card->saved();
}

} // namespace partners
