/*
 * Gives filtered personnel reports a common modal dialog, two table models for its grid and the
 * wiring that opens the concrete windows. Derived constructors fill the filter row; on showing,
 * the filters are reset and Primenit runs build() and then present(), so the base fixes the order
 * and the derived class supplies the data. The models keep no cell text: a GridColumn carries
 * callbacks, and ColumnData calls them whenever the grid asks for a cell. A registered window is
 * reused between showings, so what the reset does not touch, such as lastWorkFile_, carries over.
 */
#include "report_window.h"

#include "PatentRep.h"
#include "RepOtp2.h"
#include "RepOtpusk.h"
#include "RepPat2.h"
#include "RepUvol.h"
#include "core/common/dates.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "deti_report.h"
#include "hist_tarif.h"
#include "medkn_Rep.h"
#include "personnel/ui/reports_menu.h"
#include "rep_prikaz.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace personnel::reports {

QStringList EmployeeStateItems()
{
    return {QStringLiteral("НЕ уволен"), QStringLiteral("УВОЛЕН"), QStringLiteral("ВСЕ")};
}

QStringList ArchiveItems(const QString& anyItem)
{
    // The order matters: addList and resetFilters start from index 0, so a report opens with
    // archived entries left out.
    return {QStringLiteral("Не выводить со статусом \"архив\""), anyItem, QStringLiteral("Только со статусом \"архив\"")};
}

QString ListDate(const QDate& d)
{
    return common::IsEmptyDate(d) ? QString() : common::DateText(d);
}

QDateEdit* DateField(QWidget* parent, const QString& objectName)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(objectName);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
}

grid::GridView* ReportGrid(QWidget* parent, const QString& caption, const grid::Look& look)
{
    auto* view = new grid::GridView(look, parent);
    view->setObjectName(QStringLiteral("grid"));
    view->setAccessibleName(caption);
    return view;
}

QPushButton* ExcelButton(QWidget* parent)
{
    return ui::MakeButton(parent, QStringLiteral("excel"), QStringLiteral("Excel"), QStringLiteral("Экспорт отчета в Excel"));
}

// --- the cells ---------------------------------------------------------------------

QVariant ColumnData(const QList<GridColumn>& columns, int row, int column, int role)
{
    // Only the column and its callback are checked here. The row goes to the callback as it is, so
    // callers have to bound it first, as both data() methods do.
    if (column < 0 || column >= columns.size() || !columns[column].lines) return {};
    const GridColumn& c = columns[column];
    switch (role) {
    // value() gives an empty string past the end of the list, so a cell with one line answers the
    // second and third line roles with empty text. The callback runs again for every role asked,
    // so it should stay cheap.
    case Qt::DisplayRole: return c.lines(row).value(0);
    case grid::SecondLineRole: return c.lines(row).value(1);
    case ThirdLineRole: return c.lines(row).value(2);
    case Qt::AccessibleTextRole: {
        // a screen reader reads every line of the cell
        QStringList kept;
        // Empty lines are dropped so that no stray separators are read out: "A", "", "C" becomes
        // "A, C".
        for (const QString& l : c.lines(row))
            if (!l.isEmpty()) kept << l;
        return kept.join(QStringLiteral(", "));
    }
    case Qt::TextAlignmentRole: return int((c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    case Qt::ForegroundRole:
        if (c.colour) {
            const QColor colour = c.colour(row);
            if (colour.isValid()) return colour;
        }
        return {};
    default: return {};
    }
}

void ReportGridModel::setColumns(reporting::WorkTable* table, const QList<GridColumn>& columns)
{
    // Stored before setTable, so whatever reads cells during or after that call already finds the
    // new callbacks. The table is passed on by pointer and has to outlive its use by the model.
    columns_ = columns;
    QList<QPair<QString, QString>> titles;
    for (const GridColumn& c : columns) titles.append({QString(), c.title});
    setTable(table, titles);
}

QStringList ReportGridModel::lines(int row, int column) const
{
    // Unlike ColumnData this checks the row as well, because it can be called directly with any
    // numbers; out of range gives an empty list.
    if (column < 0 || column >= columns_.size() || row < 0 || row >= rowCount() || !columns_[column].lines) return {};
    return columns_[column].lines(row);
}

QVariant ReportGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columns_.size() || index.row() >= rowCount()) return {};
    // These are exactly the roles ColumnData answers. A role added there has to be listed here
    // too, or it goes to WorkTableModel and the column's callback is never asked.
    switch (role) {
    case Qt::DisplayRole:
    case grid::SecondLineRole:
    case ThirdLineRole:
    case Qt::AccessibleTextRole:
    case Qt::TextAlignmentRole:
    case Qt::ForegroundRole: return ColumnData(columns_, index.row(), index.column(), role);
    default: return WorkTableModel::data(index, role);
    }
}

void ReportRowsModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

void ReportRowsModel::setRowCountNow(int rows)
{
    // A full reset even when the count is unchanged, because the callbacks may now return other
    // text for the same rows. The count has to match the list those callbacks read: data() checks
    // rows against rows_ and nothing else.
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int ReportRowsModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a child of some cell; a flat table has none, so the answer is 0.
    return parent.isValid() ? 0 : rows_;
}

int ReportRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ReportRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_) return {};
    return ColumnData(columns_, index.row(), index.column(), role);
}

QVariant ReportRowsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size()) return {};
    return columns_[section].title;
}

// --- ReportWindow ------------------------------------------------------------------

ReportWindow::ReportWindow(db::Session& s, const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent), s_(s)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    resize(1000, 600);

    filters_ = new QHBoxLayout;
    // the window colour, as the personnel lists are drawn
    view_ = ReportGrid(this, caption, {QColor(), false, true});
    // room for titles of up to three lines
    view_->horizontalHeader()->setMinimumHeight(3 * QFontMetrics(view_->horizontalHeader()->font()).height() + 6);

    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    apply_ = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"), QStringLiteral("Обновить"));
    excel_ = ExcelButton(this);
    // accept() hides the dialog and ends exec() without deleting it, so the same object can be
    // shown again.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(apply_, &QPushButton::clicked, this, [this] { Primenit(); });
    connect(excel_, &QPushButton::clicked, this, [this] { Excel(); });

    // the windows' filters go before the stretch that keeps "Применить" at the right
    filters_->addStretch(1);
    // The row now ends in the stretch followed by apply_. addFilter computes its position from
    // that pair, so nothing may be put between them.
    filters_->addWidget(apply_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(excel_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(filters_);
    lay->addWidget(view_, 1);
    lay->addLayout(buttons);
}

void ReportWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored. Going on would throw away the filters the user has set and build again.
    if (e->spontaneous()) return;
    // Done at showing and not in the constructor, because the derived constructors have added
    // their filters by now. reset() follows resetFilters() so that a window can replace the common
    // defaults, and Primenit() comes last so that it reads the final values.
    keyboardOrder();
    resetFilters();
    reset();
    Primenit();
}

void ReportWindow::resetFilters()
{
    for (QComboBox* c : lists_) {
        // Keeps handlers connected to the list's change signals from running while other filters
        // still hold old values. The blocker ends with each pass of the loop, so later changes by
        // the user are signalled as usual.
        const QSignalBlocker block(c);
        c->setCurrentIndex(0);
    }
    for (QDateEdit* d : dates_) {
        const QSignalBlocker block(d);
        d->setDate(QDate::currentDate());
    }
    if (search_) search_->clear();
}

void ReportWindow::keyboardOrder()
{
    // the filters as they stand in their row, then the grid and the buttons below it
    QList<QWidget*> order;
    // The stretch has no widget and labels take no Tab focus, so both are skipped. The "Применить"
    // button sits in this row and so comes after the filters.
    for (int i = 0; i < filters_->count(); ++i)
        if (QWidget* w = filters_->itemAt(i)->widget(); w && w->focusPolicy() & Qt::TabFocus) order << w;
    order << view_ << excel_ << ok_;
    // setTabOrder links one pair at a time, so the chain is made from first to last: a to b, then
    // b to c.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void ReportWindow::Primenit()
{
    ui::Guarded([&] {
        const reporting::Result r = build();
        // A returned failure stops before present(), so the model is not given new columns or a
        // new row count. An exception from build() skips the rest of the action in the same way.
        if (!r.ok) {
            platform::current().error(r.message);
            return;
        }
        present();
        QAbstractItemModel* m = view_->model();
        // Refilling the grid can lose the current cell, so the first row is made current; an empty
        // report has no cell to choose.
        if (m && m->rowCount() > 0) view_->setCurrentIndex(m->index(0, 0));
    });
}

void ReportWindow::Excel()
{
    if (!built()) return; // nothing built yet
    ui::Guarded([&] {
        QString file;
        const reporting::Result r = excel(&file);
        if (!r.ok) {
            platform::current().error(r.message);
            return;
        }
        // Reached only on success, so a failed export leaves the name of the previous workbook in
        // place.
        lastWorkFile_ = file;
    });
}

void ReportWindow::addFilter(QWidget* w)
{
    // Inserts just before the stretch. With only the stretch and apply_ in the row, apply_ is at 1
    // and the widget goes to 0; the next finds apply_ at 2 and goes to 1, so filters stand in the
    // order they were added.
    filters_->insertWidget(filters_->indexOf(apply_) - 1, w);
}

QComboBox* ReportWindow::addList(const QString& objectName, const QString& caption, const QStringList& items)
{
    auto* c = new QComboBox(this);
    c->setObjectName(objectName);
    c->addItems(items);
    // the longest items ("Документ есть, на дату отсутствует ") would make the
    // row wider than a small screen: the closed list shows their start, the
    // open one shows them whole
    constexpr int kShown = 12;
    qsizetype longest = 0;
    for (const QString& i : items) longest = std::max(longest, i.trimmed().size());
    // Lengths are taken without outer spaces. The longest employee state, "НЕ уволен", has 9
    // characters and keeps its natural width, while the first archive item has 31 and is narrowed
    // to 12.
    if (longest > kShown) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(kShown);
        c->view()->setMinimumWidth(c->view()->sizeHintForColumn(0) + 24);
    }
    // Being in lists_ is what makes resetFilters return the list to its first item, so the default
    // choice has to come first in `items`.
    lists_ << c;
    addFilter(ui::BuddyLabel(this, caption, c));
    addFilter(c);
    return c;
}

QDateEdit* ReportWindow::addDate(const QString& objectName, const QString& caption)
{
    QDateEdit* d = DateField(this, objectName);
    d->setDate(QDate::currentDate());
    dates_ << d;
    addFilter(ui::BuddyLabel(this, caption, d));
    addFilter(d);
    return d;
}

void ReportWindow::addPeriod(QDateEdit*& from, QDateEdit*& to)
{
    from = addDate(QStringLiteral("dateFrom"), QStringLiteral("Период"));
    to = DateField(this, QStringLiteral("dateTo"));
    to->setDate(QDate::currentDate());
    // This field has no label of its own and so bypasses addDate; it has to be put in dates_ here,
    // or it would keep its old date at the next showing.
    dates_ << to;
    to->setToolTip(QStringLiteral("Дата окончания периода"));
    to->setAccessibleName(QStringLiteral("Дата окончания периода"));
    addFilter(to);
}

QLineEdit* ReportWindow::addSearch(const QString& objectName)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(objectName);
    e->setToolTip(QStringLiteral("Фильтр по ФИО"));
    e->setMinimumWidth(180);
    // One search field is remembered. A second call would replace it, and resetFilters would no
    // longer clear the first.
    search_ = e;
    addFilter(ui::BuddyLabel(this, QStringLiteral("ФИО"), e));
    addFilter(e);
    return e;
}

// --- the data layers ---------------------------------------------------------------

WorkTableReportWindow::WorkTableReportWindow(db::Session& s, const QString& objectName, const QString& caption,
                                             const QString& workTable, QWidget* parent)
    : ReportWindow(s, objectName, caption, parent), table_(workTable), model_(new ReportGridModel(this))
{
    view()->setModel(model_);
}

void WorkTableReportWindow::present()
{
    // Asked for after every build, so the columns may depend on the filters just applied. Widths
    // are set last because a header ignores sections it does not have yet.
    const QList<GridColumn> cols = columns();
    model_->setColumns(&table_, cols);
    model_->refresh();
    for (int i = 0; i < cols.size(); ++i) view()->setColumnWidth(i, cols[i].width);
}

bool WorkTableReportWindow::built()
{
    return table_.isCreated();
}

RowsReportWindow::RowsReportWindow(db::Session& s, const QString& objectName, const QString& caption, QWidget* parent)
    : ReportWindow(s, objectName, caption, parent), model_(new ReportRowsModel(this))
{
    view()->setModel(model_);
}

reporting::Result RowsReportWindow::build()
{
    // query() reports only a count, so a failed read has to leave it as an exception. The count is
    // kept because present() runs as a separate step.
    count_ = query();
    return {};
}

void RowsReportWindow::present()
{
    model_->setRowCountNow(count_);
}

void RowsReportWindow::setColumns(int count, const std::function<QString(int column)>& title, const QList<int>& widths,
                                  const std::function<QStringList(int row, int column)>& cell,
                                  const QSet<int>& rightAligned, bool twoLines)
{
    QList<GridColumn> columns;
    // Titles are read now, but `cell` is copied into each column and called later, so what it
    // captures has to live as long as the model uses it. With widths 60 and 200 for three columns,
    // the third GridColumn gets 100, while the loop below sizes only the first two on the grid.
    for (int c = 0; c < count; ++c)
        columns << GridColumn{title(c), int(widths.value(c, 100)), [cell, c](int r) { return cell(r, c); },
                              rightAligned.contains(c)};
    model_->setColumns(columns);
    if (twoLines) view()->setLook({QColor(), true, true});
    for (int i = 0; i < widths.size(); ++i) view()->setColumnWidth(i, widths[i]);
    view()->horizontalHeader()->setMinimumHeight(36);
}

// --- the menu ----------------------------------------------------------------------

namespace {

template <class W>
W* Register(PersonnelReport r, db::Session& s, QWidget* parent)
{
    auto* w = new W(s, parent);
    // The parent owns the window and may destroy it while the menu still holds this handler.
    // QPointer then turns null and the menu entry does nothing.
    personnelReport(r) = [w = QPointer<W>(w)](QWidget*) {
        if (w) w->exec();
    };
    return w;
}

} // namespace

void InstallReportWindows(db::Session& s, QWidget* parent)
{
    Register<deti_report>(PersonnelReport::Children, s, parent);
    Register<PatentRep>(PersonnelReport::PatentControl, s, parent);
    Register<RepPat2>(PersonnelReport::PatentTable, s, parent);
    Register<RepUvol>(PersonnelReport::Dismissed, s, parent);
    Register<RepOtpusk>(PersonnelReport::VacationBalances, s, parent);
    Register<RepOtp2>(PersonnelReport::VacationList, s, parent);
    Register<hist_tarif>(PersonnelReport::TariffJournal, s, parent);
    Register<rep_prikaz>(PersonnelReport::Orders, s, parent);
    // books and policies are the one window in two modes
    const QPointer<medkn_Rep> medical(Register<medkn_Rep>(PersonnelReport::MedicalBooks, s, parent));
    // Replaces the handler Register has just set for books, so that both entries choose their
    // mode. Without it, books opened after policies would keep the policies mode.
    for (const bool policies : {false, true})
        personnelReport(policies ? PersonnelReport::MedicalPolicies : PersonnelReport::MedicalBooks) =
            [medical, policies](QWidget*) {
                if (!medical) return;
                // Has to precede exec(), since showing the window already builds the report.
                medical->setPolicies(policies);
                medical->exec();
            };
}

} // namespace personnel::reports
