/*
 * Provides a modal report dialog whose grid reads its cells through two callbacks, one for each
 * line of a cell, and registers five report windows on the menu. Showing the window calls the
 * derived reset() and then Primenit(), which runs query() and gives the resulting row count to the
 * model. The rows themselves stay with the derived window, so the callbacks, the count and the
 * window's list have to agree. Unlike a build that returns a Result, query() can signal failure
 * only by throwing.
 */
#include "report_window_b.h"

#include "RepOtp2.h"
#include "RepOtpusk.h"
#include "RepUvol.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"
#include "hist_tarif.h"
#include "personnel/ui/reports_menu.h"
#include "rep_prikaz.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace personnel {

// --- ReportRowsModel ---------------------------------------------------------------

void ReportRowsModel::setColumns(const QStringList& titles, const QSet<int>& rightAligned)
{
    // The number of titles is also the column count, so the change is wrapped in a reset to make
    // the view lay out its sections again.
    beginResetModel();
    titles_ = titles;
    right_ = rightAligned;
    endResetModel();
}

void ReportRowsModel::setRowCountNow(int rows)
{
    // The reset makes the view read every visible cell again, even if a new query returns the same
    // number of rows. The rows behind the callbacks have to be in place before this call.
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int ReportRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int ReportRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(titles_.size());
}

QVariant ReportRowsModel::data(const QModelIndex& index, int role) const
{
    // Bounds are checked before a callback is called, so `first` and `second` receive only rows
    // below rows_ and columns that have a title.
    if (!index.isValid() || index.row() >= rows_ || index.column() >= titles_.size()) return {};
    const int r = index.row(), c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Either callback may be left unset; its line is then empty.
        return first ? first(r, c) : QString();
    case grid::SecondLineRole:
        return second ? second(r, c) : QString();
    case Qt::AccessibleTextRole: {
        // a screen reader reads both lines of the cell
        const QString a = first ? first(r, c) : QString();
        const QString b = second ? second(r, c) : QString();
        // The separator is added only when there is a second line, so "A" alone is read as "A" and
        // "A" with "B" as "A, B".
        return b.isEmpty() ? a : a + QStringLiteral(", ") + b;
    }
    case Qt::TextAlignmentRole:
        return int((right_.contains(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    default:
        return {};
    }
}

QVariant ReportRowsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // value() returns an empty title for a section out of range, so no separate check is needed.
    return titles_.value(section);
}

// --- ReportWindowB -----------------------------------------------------------------

ReportWindowB::ReportWindowB(const QString& objectName, const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    resize(1000, 600);

    inputs_ = new QHBoxLayout;
    // the window colour, as the personnel lists are drawn
    view_ = new grid::GridView({QColor(), false, true}, this);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setAccessibleName(caption);
    model_ = new ReportRowsModel(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then leaves the grid for the next control instead of walking through its cells, which
    // the chain made in keyboardOrder() depends on.
    view_->setTabKeyNavigation(false);
    view_->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));

    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    apply_ = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"), QStringLiteral("Обновить"));
    excel_ = ui::MakeButton(this, QStringLiteral("excel"), QStringLiteral("Excel"), QStringLiteral("Экспорт отчета в Excel"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(apply_, &QPushButton::clicked, this, [this] { Primenit(); });
    connect(excel_, &QPushButton::clicked, this, [this] { Excel(); });

    // The stretch and apply_ have to remain the last two items of the row: addSearch finds its
    // place by counting back from the end.
    inputs_->addStretch(1);
    inputs_->addWidget(apply_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(excel_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(inputs_);
    lay->addWidget(view_, 1);
    lay->addLayout(buttons);
}

void ReportWindowB::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Restoring a minimized window also sends a show event; stopping here keeps the user's filters
    // and the rows already read.
    if (e->spontaneous()) return;
    keyboardOrder();
    // Comes before Primenit() so that the first query sees the starting values. The base resets no
    // filter itself, so a window that wants fresh ones at each showing has to set them in reset().
    reset();
    Primenit();
}

void ReportWindowB::keyboardOrder()
{
    // the filters as they stand in their row, then the grid and the buttons below it
    QList<QWidget*> order;
    // Labels and the stretch drop out because they take no Tab focus or have no widget; apply_ is
    // part of this row and so follows the filters.
    for (int i = 0; i < inputs_->count(); ++i)
        if (QWidget* w = inputs_->itemAt(i)->widget(); w && w->focusPolicy() & Qt::TabFocus) order << w;
    order << view_ << excel_ << ok_;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void ReportWindowB::Primenit()
{
    ui::Guarded([&] {
        const int count = query();
        // If query() throws, this line is not reached and the model keeps its earlier count. The
        // reset inside also drops the current cell, which is why the first row is selected again
        // below.
        model_->setRowCountNow(count);
        if (count > 0) view_->setCurrentIndex(model_->index(0, 0));
    });
}

void ReportWindowB::Excel()
{
    ui::Guarded([&] {
        QString file;
        const reporting::Result r = excel(&file);
        if (!r.ok) {
            platform::current().error(r.message);
            return;
        }
        // Set only after a successful export, so after an error the name still points to the last
        // workbook written.
        lastWorkFile_ = file;
    });
}

void ReportWindowB::addPeriod(QDateEdit*& from, QDateEdit*& to)
{
    // The fields are handed back through the references and not remembered here, so the window has
    // to keep the pointers if its query or reset is to use them.
    from = new QDateEdit(QDate::currentDate(), this);
    to = new QDateEdit(QDate::currentDate(), this);
    from->setObjectName(QStringLiteral("dateFrom"));
    to->setObjectName(QStringLiteral("dateTo"));
    // the label names the first field; the second is named by its hint
    to->setToolTip(QStringLiteral("Дата окончания периода"));
    to->setAccessibleName(QStringLiteral("Дата окончания периода"));
    for (QDateEdit* d : {from, to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    // The period goes to the front of the row whatever was added before it. If the search is
    // already there, its label moves from 0 to 3 and its field from 1 to 4.
    const int at = 0;
    inputs_->insertWidget(at, ui::BuddyLabel(this, QStringLiteral("Период"), from));
    inputs_->insertWidget(at + 1, from);
    inputs_->insertWidget(at + 2, to);
}

QLineEdit* ReportWindowB::addSearch()
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("fio"));
    e->setToolTip(QStringLiteral("Фильтр по ФИО"));
    e->setMinimumWidth(180);
    // before the stretch that keeps "Применить" at the right
    const int at = inputs_->count() - 2;
    // With a period in place the row has 5 items, so `at` is 3: the label goes to 3 and the field
    // to 4, and the stretch and apply_ move to 5 and 6.
    inputs_->insertWidget(at, ui::BuddyLabel(this, QStringLiteral("ФИО"), e));
    inputs_->insertWidget(at + 1, e);
    return e;
}

void ReportWindowB::setColumns(const QStringList& titles, const QList<int>& widths, const QSet<int>& rightAligned,
                               bool twoLines)
{
    // The model comes first, because the widths below can only be applied to sections the header
    // already has. Columns beyond the end of `widths` keep the grid's own width.
    model_->setColumns(titles, rightAligned);
    // Two-line cells are only ever switched on here; a later call without `twoLines` leaves the
    // look as it is.
    if (twoLines) view_->setLook({QColor(), true, true});
    for (int i = 0; i < widths.size(); ++i) view_->setColumnWidth(i, widths[i]);
    view_->horizontalHeader()->setMinimumHeight(36);
}

// --- install ------------------------------------------------------------------------

namespace {

template <class W>
void Register(PersonnelReport r, db::Session& s, QWidget* parent)
{
    auto* w = new W(s, parent);
    // Assigning replaces the handler the menu held for this report. The handler keeps a QPointer,
    // so once the parent has deleted the window the entry does nothing.
    personnelReport(r) = [w = QPointer<W>(w)](QWidget*) {
        if (w) w->exec();
    };
}

} // namespace

void InstallReportsB(db::Session& s, QWidget* parent)
{
    // The windows are created here, but their queries wait until they are shown.
    // InstallReportWindows assigns the same five entries, so if both run, the later call decides
    // which window opens.
    Register<RepUvol>(PersonnelReport::Dismissed, s, parent);
    Register<RepOtpusk>(PersonnelReport::VacationBalances, s, parent);
    Register<RepOtp2>(PersonnelReport::VacationList, s, parent);
    Register<hist_tarif>(PersonnelReport::TariffJournal, s, parent);
    Register<rep_prikaz>(PersonnelReport::Orders, s, parent);
}

} // namespace personnel
