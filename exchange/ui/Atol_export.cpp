/*
 * Keeps a list of goods for cash registers in a file of its own and writes that list out as an
 * exchange file. The actions check the access level, call openList() to tie list_ to the current
 * working folder, change the list, then call refresh(). The model holds only a copy of the rows,
 * so a change to list_ shows in the grid only after refresh(). Export() runs the settings window
 * first and writes nothing unless it was confirmed. Database changes are committed through s_,
 * separately from the list.
 */
#include "Atol_export.h"

#include "core/mainwin/shared.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "dir_atol.h"
#include "models.h"
#include "warehouse/catalogue/catalogue.h"
#include "warehouse/operations/outcome.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace exchange::atol;

Atol_export::Atol_export(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("Atol_export"));
    setWindowTitle(QStringLiteral("Выгрузка товаров в кассы АТОЛ"));
    QPushButton* add = ui::MakeButton(this, QStringLiteral("add"), QStringLiteral("Добавить товар для выгрузки"));
    QPushButton* remove =
        ui::MakeButton(this, QStringLiteral("remove"), QStringLiteral("Удалить товар из списка для выгрузки"));
    QPushButton* clear =
        ui::MakeButton(this, QStringLiteral("clear"), QStringLiteral("Очистить"), QStringLiteral("Очистить список для выгрузки"));
    QPushButton* export1 = ui::MakeButton(this, QStringLiteral("export1"), QStringLiteral("Выгрузить (1) "));
    QPushButton* export2 = ui::MakeButton(this, QStringLiteral("export2"), QStringLiteral("Выгрузить (2) "));
    QPushButton* exit = ui::MakeButton(this, QStringLiteral("exit"), QStringLiteral("Выход"), QStringLiteral("Закрыть окно"));
    // The buttons that showEvent() disables at a read-only level. The exit button is left out so
    // that the window can still be closed.
    writers_ = {add, remove, clear, export1, export2};
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, remove, clear, export1, export2}) {
        // In a QDialog the Enter key presses an auto-default button, so without this Enter could
        // start an action by accident.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    exit->setAutoDefault(false);
    buttons->addWidget(exit);

    model_ = new exchange::ExportModel(this);
    view_ = new grid::GridView({mainwin::colors::gridBackground(), false, true}, this);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setAccessibleName(QStringLiteral("Список товаров для выгрузки"));
    view_->setModel(model_);
    const int widths[] = {90, 130, 380, 150, 110};
    for (int c = 0; c < 5; ++c) view_->setColumnWidth(c, widths[c]);
    view_->horizontalHeader()->setStretchLastSection(true);

    // Made once and reused: its fields outlive the closing of the window, which lets Export() read
    // settings() after exec() returns.
    dir_ = new dir_atol(s, this);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(buttons);
    lay->addWidget(view_, 1);
    resize(1000, 600);

    // The returned slot holds its own copy of f, because the local function object is gone by the
    // time a button is clicked.
    auto guarded = [this](std::function<void()> f) { return [f] { ui::Guarded(f); }; };
    connect(add, &QPushButton::clicked, this, guarded([this] { Add(); }));
    connect(remove, &QPushButton::clicked, this, guarded([this] { Remove(); }));
    connect(clear, &QPushButton::clicked, this, guarded([this] { Clear(); }));
    connect(export1, &QPushButton::clicked, this, guarded([this] { Export(1); }));
    connect(export2, &QPushButton::clicked, this, guarded([this] { Export(2); }));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

Atol_export::~Atol_export() = default;

// Keeps the open list while the path is the same and builds a new one when the working folder has
// changed. That destroys the old object, so a pointer taken from list() must not be kept across
// calls. After a true result list_ is set and open, and callers use it without a null check.
bool Atol_export::openList()
{
    // the list lives in the working folder of the moment
    const QString file = ExportList::DefaultFile();
    if (!list_ || list_->file() != file) {
        list_ = std::make_unique<ExportList>(file);
        if (!list_->open()) {
            platform::current().error(QStringLiteral("Не удалось открыть список для выгрузки\r%1\r%2").arg(file, list_->error()));
            return false;
        }
    }
    return list_->isOpen();
}

void Atol_export::showEvent(QShowEvent* e)
{
    ui::UnitDialog::showEvent(e);
    // Spontaneous events come from the window system, for example on restoring a minimised window.
    // Reloading then would move the cursor back to the first row.
    if (e->spontaneous()) return;
    ui::Guarded([this] {
        const bool readOnly = catalogue::ReadOnlyLevel();
        for (QPushButton* b : writers_) b->setEnabled(!readOnly);
        if (openList()) refresh();
        view_->setFocus();
    });
}

// Reloads the model and puts the cursor on the row whose number is `current`. With row numbers 3,
// 7, 9 and current 7 the loop gives at = 1; when no number matches, the first row is chosen.
void Atol_export::refresh(qint64 current)
{
    model_->setRows(list_ && list_->isOpen() ? list_->rows() : QList<ExportRow>{});
    int at = 0;
    for (int i = 0; i < model_->rows().size(); ++i)
        if (model_->rows().at(i).row == current) at = i;
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(at, 0));
}

// Returns the row's number in the list, not its position in the grid. With no current cell the
// first row counts as current, and an empty model gives 0.
qint64 Atol_export::currentRow() const
{
    const int r = view_->currentIndex().isValid() ? view_->currentIndex().row() : 0;
    return r < model_->rows().size() ? model_->rows().at(r).row : 0;
}

void Atol_export::Add()
{
    platform::Platform& ui = platform::current();
    if (catalogue::ReadOnlyLevel()) {
        ui.warning(operations::ReadOnlyText());
        return;
    }
    // Calling an empty std::function throws, so the picker is tested before use.
    if (!openList() || !chooseItem) return;
    const std::optional<double> id = chooseItem();
    if (!id) return;
    // Tested before ExportRowFor(), so a duplicate ends here with nothing to commit.
    if (list_->contains(*id)) {
        ui.warning(QStringLiteral("Данный товар уже есть в списке на выгрузку"));
        return;
    }
    const std::optional<ExportRow> row = ExportRowFor(s_, *id);
    if (!row) return;
    // the external code stays with the item from now on, whatever follows
    s_.PCommit();
    if (!list_->append(*row)) {
        ui.error(QStringLiteral("Не удалось записать список для выгрузки\r%1").arg(list_->error()));
        return;
    }
    // The rows are read again to learn the new row's number. The last one is taken to be the row
    // just appended, so the cursor depends on append() adding at the end.
    const QList<ExportRow> rows = list_->rows();
    refresh(rows.isEmpty() ? 0 : rows.last().row);
}

void Atol_export::Remove()
{
    if (catalogue::ReadOnlyLevel() || !openList() || model_->rowCount() == 0) return;
    if (!platform::current().question(QStringLiteral("Удалить товар из списка на выгрузку ?"))) return;
    // The position is saved because refresh() without an argument sends the cursor to the first
    // row.
    const int at = view_->currentIndex().isValid() ? view_->currentIndex().row() : 0;
    if (!list_->remove(currentRow())) platform::current().error(list_->error());
    refresh();
    // Keeps the cursor near the removed row. Removing the last of three rows gives qMin(2, 1) = 1,
    // the new last row; removing the first gives 0, the row that moved up.
    if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(qMin(at, model_->rowCount() - 1), 0));
}

void Atol_export::Clear()
{
    if (catalogue::ReadOnlyLevel() || !openList() || model_->rowCount() == 0) return;
    if (!platform::current().question(QStringLiteral("Очистить список для выгрузки ?"))) return;
    if (!list_->clear()) platform::current().error(list_->error());
    refresh();
}

void Atol_export::Export(int variant)
{
    platform::Platform& ui = platform::current();
    if (catalogue::ReadOnlyLevel()) {
        ui.warning(operations::ReadOnlyText());
        return;
    }
    if (!openList()) return;
    // Blocks until the settings window closes. confirmed() is cleared on each showing, so an
    // earlier confirmation does not count for this export.
    dir_->exec();
    if (!dir_->confirmed()) return;
    // the settings just confirmed are kept whatever the writing gives
    s_.PCommit();
    const WriteResult r = WriteExchangeFile(dir_->settings(), list_->rows(), variant);
    if (!r.ok) {
        ui.error(r.message);
        return;
    }
    // Set only after a successful writing, so a failure leaves the path of the previous file.
    lastFile_ = r.path;
    // Taken before refresh() resets the cursor. A failed markAll() is reported but does not stop
    // the rest, since the file has already been written.
    const qint64 current = currentRow();
    if (!list_->markAll()) ui.error(list_->error());
    refresh(current);
    ui.information(r.message);
    ui.openWithAssociated(r.path);
}
