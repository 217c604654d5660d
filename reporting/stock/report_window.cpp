/*
 * Runs the cycle common to the stock report dialogs: a derived window supplies build, excel and
 * table, and the base class calls them from its buttons and keeps grid, selection and filter label
 * in step. A build fills the work table, after which the model is refreshed; choosing a filter
 * always ends in a new build. ReportModel draws cells through callbacks held in the column list
 * rather than straight from table fields. The filter dialog is a single shared function object,
 * empty until the program assigns it, and it works on the goods filter state that other windows
 * use too.
 */
#include "report_window.h"

#include "core/common/money.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/tskfb.h"
#include "warehouse/ledger/goods_filter.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace reporting::stock {

// Returned by reference so that the program can assign it; callers test it for emptiness before
// calling.
GoodsFilterDialog& goodsFilterDialog()
{
    static GoodsFilterDialog d;
    return d;
}

void ResetGoodsFilter()
{
    // Copied by value before the reset and written back after it, so whatever SbrosFilter does to
    // these two members is undone.
    const warehouse::GoodsFilter::Visible shown = warehouse::goodsFilter().visible;
    const int kind = warehouse::goodsFilter().kind;
    warehouse::SbrosFilter();
    warehouse::goodsFilter().visible = shown;
    warehouse::goodsFilter().kind = kind;
}

// The returned function keeps its own copy of exec. It lends the shared filter state to the
// dialog: the old values are copied, the report's are put in, exec runs, and the old ones return.
// The criteria chosen in the dialog stay in the shared filter for the report to read.
GoodsFilterDialog ReportFilterDialog(const std::function<QString()>& exec)
{
    return [exec](int kind, const warehouse::GoodsFilter::Visible& wanted) {
        warehouse::GoodsFilter& f = warehouse::goodsFilter();
        const warehouse::GoodsFilter::Visible shown = f.visible;
        const int oldKind = f.kind;
        f.kind = kind;
        f.visible.counterparty = wanted.counterparty;
        f.visible.ownership = wanted.ownership;
        f.visible.dates = wanted.dates;
        f.visible.reset = wanted.reset;
        const QString description = exec();
        warehouse::goodsFilter().visible = shown;
        warehouse::goodsFilter().kind = oldKind;
        return description;
    };
}

QString Money(double v)
{
    return common::FormatMoney(v);
}

QString Qty(double v, bool blankZero)
{
    if (blankZero && common::IsZeroAmount(v)) return {};
    return common::FormatEdit(v);
}

// --- ReportModel ------------------------------------------------------------------

void ReportModel::setColumns(WorkTable* table, const QList<ReportColumn>& columns)
{
    // Stored before setTable, so that the callbacks are already in place when a view asks for data
    // because of the new table.
    columns_ = columns;
    QList<QPair<QString, QString>> titles;
    // The first part of the pair stays empty because data() takes the cell text from the column's
    // callbacks.
    for (const ReportColumn& c : columns) titles.append({QString(), c.title});
    setTable(table, titles);
}

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    // Guards the callbacks, which read the table by row number and must not be given a row or
    // column that no longer exists.
    if (!index.isValid() || index.column() >= columns_.size() || index.row() >= rowCount()) return {};
    const ReportColumn& c = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // An empty std::function throws when called, so a column without a callback yields an
        // empty text.
        return c.first ? c.first(index.row()) : QString();
    case grid::SecondLineRole:
        return c.second ? c.second(index.row()) : QString();
    case Qt::AccessibleTextRole: {
        // a screen reader reads both lines of the cell
        const QString a = c.first ? c.first(index.row()) : QString();
        const QString b = c.second ? c.second(index.row()) : QString();
        return b.isEmpty() ? a : a + QStringLiteral(", ") + b;
    }
    case Qt::TextAlignmentRole:
        return int((c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    case Qt::BackgroundRole:
        // An invalid colour falls through to an empty value, which leaves the grid's own
        // background.
        if (rowColour) {
            const QColor colour = rowColour(index.row());
            if (colour.isValid()) return colour;
        }
        return {};
    case Qt::ForegroundRole:
        return textColour.isValid() ? QVariant(textColour) : QVariant();
    case Qt::FontRole:
        if (rowFont) return rowFont(index.row());
        return {};
    default:
        return WorkTableModel::data(index, role);
    }
}

// --- ReportWindow ----------------------------------------------------------------

ReportWindow::ReportWindow(const QString& objectName, const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    resize(1000, 620);

    inputs_ = new QHBoxLayout;
    filterLabel_ = new QLabel(this);
    filterLabel_->setObjectName(QStringLiteral("filterText"));
    filterLabel_->setAccessibleName(QStringLiteral("Фильтр"));

    view_ = new grid::GridView({mainwin::colors::gridBackground(), true, true}, this);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setAccessibleName(caption);
    // Has no table yet: table() is pure virtual here and cannot be called from this constructor.
    // The derived window attaches it through showColumns.
    model_ = new ReportModel(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then leaves the grid for the next control instead of stepping through its cells.
    view_->setTabKeyNavigation(false);

    build_ = ui::MakeButton(this, QStringLiteral("build"), QStringLiteral("Сформировать"), QStringLiteral("Обновить"));
    excel_ = ui::MakeButton(this, QStringLiteral("excel"), QStringLiteral("Excel"));
    filter_ = ui::MakeButton(this, QStringLiteral("filter"), QStringLiteral("Фильтр"),
                             QStringLiteral("Настройка параметров фильтра"));
    QPushButton* exit = ui::MakeButton(this, QStringLiteral("exit"), QStringLiteral("Выход"));
    // Checked again in showEvent, since the dialog may be assigned after this window was created.
    filter_->setEnabled(bool(goodsFilterDialog()));
    connect(build_, &QPushButton::clicked, this, [this] { Sformirovat(); });
    connect(excel_, &QPushButton::clicked, this, [this] { Excel(); });
    connect(filter_, &QPushButton::clicked, this, [this] { Filter(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {build_, excel_, filter_}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(exit);

    bottom_ = new QHBoxLayout;
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(inputs_);
    lay->addWidget(filterLabel_);
    lay->addWidget(view_, 1);
    lay->addLayout(bottom_);
    lay->addLayout(buttons);
}

void ReportWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored; prepare() must not reset the user's inputs then.
    if (e->spontaneous()) return;
    filter_->setEnabled(bool(goodsFilterDialog()));
    prepare();
}

QString ReportWindow::filterText() const
{
    return filterLabel_->text();
}

void ReportWindow::Sformirovat()
{
    ui::Guarded([&] {
        // Read before the build, because the refresh may lose the current row. The number is then
        // clamped: row 7 with 5 rows left becomes 4, and -1 for no selection becomes 0. An empty
        // table is skipped, as there is no row to select.
        const int row = view_->currentIndex().row();
        if (!build()) return;
        model_->refresh();
        if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(qBound(0, row, model_->rowCount() - 1), 0));
    });
}

void ReportWindow::Excel()
{
    if (!table().isCreated()) return; // nothing built yet
    ui::Guarded([&] {
        QString file;
        Result r;
        {
            // The inner block closes the wait window before an error message is shown.
            FillProgress wait(0);
            r = excel(&file);
        }
        if (!r.ok) {
            platform::current().error(r.message);
            return;
        }
        // Reached only on success, so a failed export keeps the path of the last good workbook.
        lastWorkFile_ = file;
    });
}

warehouse::GoodsFilter::Visible ReportWindow::filterShows() const
{
    warehouse::GoodsFilter::Visible v;
    v.counterparty = v.ownership = v.dates = v.reset = false;
    return v;
}

// The pointers are passed by reference, so the derived window's own members receive the new
// fields.
void ReportWindow::addPeriod(QDateEdit*& from, QDateEdit*& to)
{
    from = new QDateEdit(QDate::currentDate(), this);
    to = new QDateEdit(QDate::currentDate(), this);
    from->setObjectName(QStringLiteral("dateFrom"));
    to->setObjectName(QStringLiteral("dateTo"));
    from->setToolTip(QStringLiteral("Дата начала периода для формирования отчета"));
    to->setToolTip(QStringLiteral("Дата окончания периода для формирования отчета"));
    // the label names the first field; the second is named by its hint
    to->setAccessibleName(QStringLiteral("Дата окончания периода для формирования отчета"));
    for (QDateEdit* d : {from, to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    inputs_->addWidget(ui::BuddyLabel(this, QStringLiteral("Период"), from));
    inputs_->addWidget(from);
    inputs_->addWidget(to);
}

QCheckBox* ReportWindow::makeCheck(const QString& objectName, const QString& caption, const QString& hint, bool checked)
{
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(objectName);
    c->setToolTip(hint);
    c->setChecked(checked);
    return c;
}

void ReportWindow::Filter()
{
    // Needed besides the disabled button, because Filter() is public and calling an empty function
    // would throw.
    if (!goodsFilterDialog()) return;
    const QString description = goodsFilterDialog()(filterKind(), filterShows());
    filterLabel_->setText(description);
    Sformirovat();
}

void ReportWindow::showColumns(const QList<ReportColumn>& columns)
{
    // Comes before the widths, since the grid has no columns to size until the model knows them.
    model_->setColumns(&table(), columns);
    for (int i = 0; i < columns.size(); ++i) view_->setColumnWidth(i, columns[i].width);
}

QLabel* ReportWindow::addTotal(const QString& objectName, const QString& caption)
{
    auto* value = new QLabel(this);
    value->setObjectName(objectName);
    value->setFrameShape(QFrame::StyledPanel);
    value->setMinimumWidth(110);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Together with the Tab focus below, this lets a total be reached and copied without a mouse.
    value->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    value->setFocusPolicy(Qt::TabFocus);
    QLabel* label = ui::BuddyLabel(this, caption, value);
    bottom_->addWidget(label);
    bottom_->addWidget(value);
    return value;
}

void WireAction(tskfb& main, const char* button, const char* action, const std::function<void()>& run)
{
    // Both names must be valid pointers, as they are dereferenced; pass "" for a missing button or
    // action. A name that is not found is skipped silently. Each call adds a connection, so wiring
    // the same button twice runs the action twice per click.
    if (*button)
        if (auto* b = main.findChild<QPushButton*>(QString::fromLatin1(button))) {
            b->setEnabled(true);
            QObject::connect(b, &QPushButton::clicked, &main, run);
        }
    if (*action)
        if (auto* a = main.findChild<QAction*>(QString::fromLatin1(action))) {
            a->setEnabled(true);
            QObject::connect(a, &QAction::triggered, &main, run);
        }
}

} // namespace reporting::stock
