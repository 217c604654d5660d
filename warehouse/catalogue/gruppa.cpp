/*
 * Runs one modal list window over whichever small table setTable() chose. exec() refuses to open
 * without a table; showEvent() then resets the filter and the selection and calls load(), and
 * adding, editing and deleting write, commit and load again. In selection mode okPressed() copies
 * the current row into the outputs. Table, mode and position stay as last set, while the kind is
 * cleared on closing, so a caller sets its inputs before each exec().
 */
#include "gruppa.h"

#include "catalogue.h"
#include "core/common/vvod_tt_rr.h"
#include "core/db/session.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "models.h"
#include "window_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using catalogue::Directory;

gruppa::gruppa(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("gruppa"));
    setWindowTitle(QStringLiteral("Группа товаров"));
    setModal(true);
    model_ = new catalogue::DirectoryModel(s_, this);
    nameEntry_ = new vvod_tt_rr(s_, this);

    grid::GridView* view = catalogue::MakeGrid(this, QStringLiteral("directoryGrid"), QStringLiteral("Список"), false);
    view->setModel(model_);
    view->setColumnWidth(catalogue::DirectoryModel::ColName, 300);
    list_ = ui::MakeList(this, view,
                         {QStringLiteral("nameFilter"), QStringLiteral("Фильтр по наименованию"), QStringLiteral("addRow"),
                          QStringLiteral("editRow"), QStringLiteral("deleteRow")},
                         {[this] { load(currentId()); }, [this] { add(); }, [this] { edit(); }, [this] { deleteRow(); },
                          [this] { okPressed(); }, [this] { return mode_ == Selection; }});
    catalogue::OnEnter(list_.filter, [view] { view->setFocus(); });
    resize(620, 480);
}

bool gruppa::setTable(const QString& table)
{
    // An unknown name also drops the table set before, so a later exec() refuses instead of
    // opening the previous list.
    table_ = catalogue::DirectoryFromString(table);
    return table_.has_value();
}

bool gruppa::writable() const
{
    return !catalogue::ReadOnlyLevel();
}

int gruppa::exec()
{
    // Going through reject() clears selected_, so a caller that tests selected() afterwards does
    // not see the choice of an earlier showing.
    if (!table_) {
        reject();
        return Rejected;
    }
    return QDialog::exec();
}

void gruppa::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as on restoring a minimised
    // window; reloading then would wipe the user's filter and move the current row.
    if (e->spontaneous() || !table_) return;
    ui::ClearFilter(list_.filter);
    setWindowTitle(catalogue::DirectoryCaption(*table_));
    list_.view->setAccessibleName(catalogue::DirectoryCaption(*table_));
    model_->setSectionShown(*table_ == Directory::gruppat);
    selected_ = false;
    name_.clear();
    ui::ShowWriteButtons(list_, writable());
    // the counterparty card comes with the counterparty directory
    list_.edit->setEnabled(*table_ != Directory::post || bool(editCounterparty));
    ui::Guarded([&] { load(positionId_, positionName_); });
    list_.view->setFocus();
}

void gruppa::reject()
{
    selected_ = false;
    QDialog::reject();
}

void gruppa::done(int r)
{
    // Both accept() and reject() end here. The reset waits for closing because load() and add()
    // need the kind while the window is open.
    kind_ = 0;
    QDialog::done(r);
}

double gruppa::currentId() const
{
    return ui::CurrentId(list_.view, model_);
}

void gruppa::load(double positionId, const QString& positionName)
{
    if (!table_) return;
    const warehouse::Query q = catalogue::DirectoryQuery(*table_, kind_, list_.filter->text());
    model_->run(q.sql, q.params);
    int row = model_->findRow(QStringLiteral("id"), positionId);
    // A name, when given, outranks the id: the first row whose name matches after UpperTwin() on
    // both sides wins, and the id's row stays when none does.
    const QString wanted = db::UpperTwin(positionName);
    if (!wanted.isEmpty()) {
        // Rows not fetched yet would be missing from rowCount(), so the search needs the whole
        // result.
        model_->fetchAll();
        for (int r = 0; r < model_->rowCount(); ++r)
            if (db::UpperTwin(model_->nameAt(r)) == wanted) {
                row = r;
                break;
            }
    }
    ui::PositionOn(list_.view, row);
}

bool gruppa::enterName(double id)
{
    // every small directory names its rows in the one name-entry dialog
    if (!nameEntry_->setInput(catalogue::DirectoryTable(*table_), id)) return false;
    nameEntry_->exec();
    return nameEntry_->confirmed();
}

void gruppa::add()
{
    if (!table_ || !writable()) return;
    const double keep = currentId();
    // a cancelled or failed entry leaves no nameless row behind
    db::Action made(s_);
    // The row is inserted before it has a name because the entry dialog works on an existing id;
    // made decides afterwards whether it stays.
    const double id = catalogue::AddDirectoryRow(s_, *table_, kind_);
    if (id == 0) return;
    const bool named = enterName(id);
    if (named)
        made.done();
    else
        made.undo();
    s_.PCommit();
    if (named && *table_ == Directory::sklad && warehousesChanged) warehousesChanged();
    load(named ? id : keep);
}

void gruppa::edit()
{
    if (!table_ || !writable() || model_->rowCount() == 0) return;
    const double id = currentId();
    if (id == 0) return;
    if (*table_ == Directory::post) {
        if (!editCounterparty) return;
        editCounterparty(id);
    } else {
        enterName(id);
    }
    s_.PCommit();
    load(id);
}

void gruppa::deleteRow()
{
    if (!table_ || !writable() || model_->rowCount() == 0) return;
    const int row = list_.view->currentIndex().isValid() ? list_.view->currentIndex().row() : 0;
    const double id = model_->idAt(row);
    if (id == 0) return;
    const QString refusal = catalogue::CheckDeleteDirectoryRow(s_, *table_, id);
    if (!refusal.isEmpty()) {
        platform::current().warning(refusal);
        return;
    }
    if (!platform::current().question(QStringLiteral("Удалить запись"))) return;
    // Taken before the deletion, while the neighbours can still be read. With ids 10, 20, 30,
    // deleting 20 moves to 30, deleting 30 moves to 20, and deleting a sole row gives 0.
    const double next = row + 1 < model_->rowCount() ? model_->idAt(row + 1) : row > 0 ? model_->idAt(row - 1) : 0;
    catalogue::DeleteDirectoryRow(s_, *table_, id);
    s_.PCommit();
    load(next);
}

void gruppa::okPressed()
{
    if (mode_ == Browse) {
        accept();
        return;
    }
    // An empty list leaves the window open; with rows but no current cell the first row is taken.
    if (model_->rowCount() == 0) return;
    const int row = list_.view->currentIndex().isValid() ? list_.view->currentIndex().row() : 0;
    selected_ = true;
    id_ = model_->idAt(row);
    name_ = model_->nameAt(row);
    accept();
}
