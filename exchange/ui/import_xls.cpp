/*
 * Loads goods from an Excel workbook or an ATOL exchange file into a work table, shows them, and
 * transfers them to the main database. mode_ picks the reader, and both readers fill the same
 * table_, to which the grid's model is bound, so refresh() has to follow a change of its rows or
 * view. An import must come before Perenos(), which refuses to run while no work table exists. The
 * transfer is one database unit, either committed whole or rolled back, and the work table gets
 * its new statuses only after the commit.
 */
#include "import_xls.h"

#include "core/login/login.h"
#include "core/mainwin/shared.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "exchange/atol/atol.h"
#include "exchange/import/goods_import.h"
#include "import_xls_conf.h"
#include "models.h"
#include "warehouse/catalogue/catalogue.h"
#include "warehouse/operations/outcome.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <optional>

namespace {

// The wait window over a long step; shown from its first report on.
class Wait {
public:
    // Turns progress into a percentage: 50 of 200 gives 25, and step() receives 24. A total of
    // zero or less is ignored, which also prevents division by zero. The product is computed in
    // qint64 because done * 100 would overflow an int above about 21 million.
    void at(int done, int total)
    {
        if (total <= 0) return;
        if (!p_) p_.emplace(100);
        p_->step(int(qint64(done) * 100 / total) - 1);
    }

private:
    // Optional, so that no window exists until at() first gets a usable total. It closes when the
    // Wait object is destroyed.
    std::optional<reporting::FillProgress> p_;
};

} // namespace

import_xls::import_xls(db::Session& s, QWidget* parent) : ui::UnitDialog(s, parent), s_(s)
{
    setObjectName(QStringLiteral("import_xls"));
    import_ = ui::MakeButton(this, QStringLiteral("import"), QStringLiteral("1) Импорт"));
    transfer_ = ui::MakeButton(this, QStringLiteral("transfer"), QStringLiteral("2) Перенос"),
                               QStringLiteral("Перенести записи в основную базу данных"));
    QPushButton* exit = ui::MakeButton(this, QStringLiteral("exit"), QStringLiteral("Выход"), QStringLiteral("Закрыть окно"));
    for (QPushButton* b : {import_, transfer_, exit}) b->setAutoDefault(false);

    auto* filterBox = new QWidget(this);
    filterBox->setObjectName(QStringLiteral("viewFilter"));
    filterBox->setAccessibleName(QStringLiteral("Показывать"));
    auto* filterLay = new QHBoxLayout(filterBox);
    filterLay->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(this);
    const char* names[] = {"viewAll", "viewDone", "viewNot"};
    const char* captions[] = {"Все записи", "Перенесено", "Не перенесено"};
    for (int i = 0; i < 3; ++i) {
        filters_[i] = new QRadioButton(QString::fromUtf8(captions[i]), filterBox);
        filters_[i]->setObjectName(QString::fromLatin1(names[i]));
        filters_[i]->setAccessibleName(QString::fromUtf8(captions[i]));
        // The button's id is its index in filters_ and also the number setViewFilter() expects, so
        // the order of names, captions and filter cases must agree.
        group->addButton(filters_[i], i);
        filterLay->addWidget(filters_[i]);
    }
    filters_[0]->setChecked(true);
    count_ = new QLabel(QStringLiteral("Количество записей"), this);
    count_->setObjectName(QStringLiteral("count"));

    model_ = new exchange::ImportModel(this);
    // The model gets the address of table_, so imports refill this one object instead of replacing
    // it.
    model_->bind(&table_);
    view_ = new grid::GridView({mainwin::colors::gridBackground(), false, true}, this);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setAccessibleName(QStringLiteral("Список товаров"));
    view_->setModel(model_);
    // the name wide enough for its title and the goods' names, the rest as their values need
    const int widths[] = {100, 330, 110, 150, 150, 90, 110};
    // The array has seven widths; any column past the seventh takes the last one, 110.
    for (int c = 0; c < model_->columnCount(); ++c) view_->setColumnWidth(c, widths[c < 7 ? c : 6]);

    conf_ = new import_xls_conf(this);

    auto* top = new QHBoxLayout;
    top->addWidget(import_);
    top->addWidget(transfer_);
    top->addSpacing(20);
    top->addWidget(filterBox);
    top->addStretch(1);
    top->addWidget(count_);
    top->addSpacing(20);
    top->addWidget(exit);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(view_, 1);
    resize(1100, 650);

    connect(import_, &QPushButton::clicked, this, [this] { ui::Guarded([this] { Import(); }); });
    connect(transfer_, &QPushButton::clicked, this, [this] { ui::Guarded([this] { Perenos(); }); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // idClicked comes from user clicks and not from setChecked(), so the check made inside
    // setViewFilter() does not call it again.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { ui::Guarded([this, id] { setViewFilter(id); }); });
    setMode(Excel);
}

// Changes only the texts and the reader that Import() will pick. Rows already in table_ stay,
// whichever mode they came from.
void import_xls::setMode(Mode m)
{
    mode_ = m;
    if (m == Excel) {
        setWindowTitle(QStringLiteral("Импорт товаров из файла Excel"));
        import_->setToolTip(QStringLiteral("Открыть файл с данными в формате Excel и импортировать записи с товарами согласно "
                                           "шаблона (будут открыты настройки для импорта)"));
    } else {
        setWindowTitle(QStringLiteral("Импорт товаров из файла обмена с кассами АТОЛ"));
        import_->setToolTip(QStringLiteral("Открыть файл с данными в формате обмена с кассами АТОЛ и импортировать записи с "
                                           "товарами"));
    }
    import_->setAccessibleDescription(import_->toolTip());
}

void import_xls::showEvent(QShowEvent* e)
{
    ui::UnitDialog::showEvent(e);
    // Without this, restoring a minimised window would throw away the view filter the user had
    // chosen.
    if (e->spontaneous()) return;
    ui::Guarded([this] {
        filters_[0]->setChecked(true);
        setViewFilter(0);
        applyLevel();
        import_->setFocus();
    });
}

void import_xls::applyLevel()
{
    // read-only levels neither import nor transfer; the routines refuse too
    const bool readOnly = catalogue::ReadOnlyLevel();
    import_->setEnabled(!readOnly);
    transfer_->setEnabled(!readOnly);
}

// `which` is also an index into filters_, so it must be 0, 1 or 2, although the switch has a
// default branch.
void import_xls::setViewFilter(int which)
{
    switch (which) {
    case 1: table_.setView(QStringLiteral("OK = 1")); break;
    case 2: table_.setView(QStringLiteral("OK = 2")); break;
    default: table_.setView(QString()); break;
    }
    // Keeps the radio buttons in step when the filter is set from code and not by a click.
    if (!filters_[which]->isChecked()) filters_[which]->setChecked(true);
    refresh();
}

void import_xls::refresh()
{
    model_->refresh();
}

void import_xls::Import()
{
    if (catalogue::ReadOnlyLevel()) {
        platform::current().warning(operations::ReadOnlyText());
        return;
    }
    if (mode_ == Excel) importExcel();
    else importAtol();
}

// Asks, prepares the work table, then takes the file and the sheet settings, and reads last. The
// table is prepared before the file is chosen, so giving up in either later window does not undo
// that step.
void import_xls::importExcel()
{
    platform::Platform& ui = platform::current();
    if (!ui.question(QStringLiteral("Импортировать данные товаров из файла Excel ?"))) return;
    const reporting::Result made = exchange::CreateWorkTable(table_);
    // Done before the result is checked, so the grid follows the table even when its creation
    // failed.
    model_->refresh();
    if (!made.ok) {
        ui.error(made.message);
        return;
    }
    const QString path = ui.openFileName(QStringLiteral("Файл Excel"), login::workDir(),
                                         QStringLiteral("Книги Excel|*.xlsx;*.xls|Все файлы|*"));
    if (path.isEmpty()) return;
    conf_->exec();
    if (!conf_->confirmed()) return;
    const exchange::ImportParams p = conf_->params();
    ui.information(QStringLiteral("Данные будут импортированы с Листа № %1 начиная со строки № %2").arg(p.sheet).arg(p.firstRow));
    // Declared outside the block because the result is needed after the wait window is gone. The
    // block ends Wait first, so the progress window does not stay up behind the messages below.
    exchange::ReadResult r;
    {
        Wait wait;
        r = exchange::ReadWorkbook(path, p, table_, [&wait](int row, int last) { wait.at(row, last); });
    }
    refresh();
    if (!r.ok) {
        // A failed read may still report rows, so the label is updated on this path too.
        count_->setText(QStringLiteral("Количество записей: %1").arg(r.rows));
        ui.error(r.message);
        return;
    }
    ui.information(exchange::ImportedText(r.rows));
    // The number comes from the import result and not from the view, so switching the filter does
    // not change it.
    count_->setText(QStringLiteral("Количество записей: %1").arg(r.rows));
}

// Follows the same order as importExcel(), but the path goes straight to the reader: there is no
// settings window, and no progress is reported.
void import_xls::importAtol()
{
    platform::Platform& ui = platform::current();
    if (!ui.question(QStringLiteral("Импортировать данные товаров из файла обмена с кассами АТОЛ ?"))) return;
    const reporting::Result made = exchange::CreateWorkTable(table_);
    model_->refresh();
    if (!made.ok) {
        ui.error(made.message);
        return;
    }
    const QString path = ui.openFileName(QStringLiteral("Файл обмена с кассами АТОЛ"), login::workDir(),
                                         QStringLiteral("Файлы обмена|*.spr;*.txt|Все файлы|*"));
    if (path.isEmpty()) return;
    const exchange::ReadResult r = exchange::atol::ReadGoodsFile(path, table_);
    refresh();
    count_->setText(QStringLiteral("Количество записей: %1").arg(r.rows));
    if (!r.ok) {
        ui.error(r.message);
        return;
    }
    ui.information(exchange::ImportedText(r.rows));
}

// Moves the work table into the main database through s_. The wait window lives inside the try
// block, so it is closed before any result message appears.
void import_xls::Perenos()
{
    platform::Platform& ui = platform::current();
    if (!table_.isCreated()) {
        ui.warning(QStringLiteral("Выполните предварительно импорт из файла"));
        return;
    }
    if (catalogue::ReadOnlyLevel()) {
        ui.warning(operations::ReadOnlyText());
        return;
    }
    // An empty table skips the question but still goes through Transfer(), whose result supplies
    // the message.
    if (table_.count() > 0 && !ui.question(QStringLiteral("Перенести список товаров в основную базу данных ?"))) return;
    exchange::TransferResult r;
    try {
        Wait wait;
        r = exchange::Transfer(s_, table_, [&wait](int done, int total) { wait.at(done, total); });
        // A result that is not ok is rolled back here, while an exception takes the catch branch,
        // which rolls back and passes it on to the ui::Guarded call around the button's slot.
        if (r.ok) s_.PCommit();
        else s_.Rollback();
    } catch (...) {
        // nothing of a failed transfer stays, and the catalogue's lock goes with it
        s_.Rollback();
        throw;
    }
    if (!r.ok) {
        ui.error(r.message);
        return;
    }
    // Runs only after a successful commit, so the work table does not show a transfer that was
    // rolled back. The grid is refreshed afterwards to pick up the new statuses.
    exchange::ApplyStatuses(table_, r);
    refresh();
    ui.information(r.message);
}
