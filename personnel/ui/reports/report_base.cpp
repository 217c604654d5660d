/*
 * Runs the cycle common to the report windows. Showing one calls reset() and then Primenit(),
 * which has the subclass build its work table and then ties that table and the subclass's columns
 * to the model. The model stores callbacks, not cell text: the lines of a cell are worked out from
 * the table whenever the view asks for them. Excel() hands over to the subclass once a table
 * exists. The add methods are for subclass constructors to fill the filter row.
 */
#include "report_base.h"

#include "core/common/dates.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"

#include <QComboBox>
#include <QLabel>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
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
    return {QStringLiteral("Не выводить со статусом \"архив\""), anyItem, QStringLiteral("Только со статусом \"архив\"")};
}

QString ListDate(const QDate& d)
{
    return common::IsEmptyDate(d) ? QString() : common::DateText(d);
}

// --- ReportGridModel --------------------------------------------------------------

void ReportGridModel::setColumns(reporting::WorkTable* table, const QList<GridColumn>& columns)
{
    columns_ = columns;
    QList<QPair<QString, QString>> titles;
    for (const GridColumn& c : columns) titles.append({QString(), c.title});
    setTable(table, titles);
}

QStringList ReportGridModel::lines(int row, int column) const
{
    // A cell out of range, or a column with no callback, gives an empty list instead of a failed
    // call.
    if (column < 0 || column >= columns_.size() || row < 0 || row >= rowCount() || !columns_[column].lines) return {};
    return columns_[column].lines(row);
}

QVariant ReportGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columns_.size() || index.row() >= rowCount()) return {};
    const GridColumn& c = columns_[index.column()];
    switch (role) {
    // value() returns an empty string past the end of the list, so a callback may give fewer than
    // three lines: for lines A and B the three roles give A, B and an empty string.
    case Qt::DisplayRole: return lines(index.row(), index.column()).value(0);
    case grid::SecondLineRole: return lines(index.row(), index.column()).value(1);
    case ThirdLineRole: return lines(index.row(), index.column()).value(2);
    case Qt::AccessibleTextRole: {
        // Empty lines are dropped so that the joined text has no stray commas: A, an empty line
        // and C become "A, C".
        QStringList kept;
        for (const QString& l : lines(index.row(), index.column()))
            if (!l.isEmpty()) kept << l;
        return kept.join(QStringLiteral(", "));
    }
    case Qt::TextAlignmentRole: return int((c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    case Qt::ForegroundRole:
        if (c.colour) {
            const QColor colour = c.colour(index.row());
            if (colour.isValid()) return colour;
        }
        // An empty answer leaves the colour to the view; the base class is not asked for this
        // role.
        return {};
    default: return WorkTableModel::data(index, role);
    }
}

// --- ReportBase ------------------------------------------------------------------

ReportBase::ReportBase(db::Session& s, const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent), s_(s)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    resize(1000, 600);

    filters_ = new QHBoxLayout;
    view_ = new grid::GridView({QColor(), false, true}, this);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setAccessibleName(caption);
    model_ = new ReportGridModel(this);
    view_->setModel(model_);
    // room for titles of up to three lines
    view_->horizontalHeader()->setMinimumHeight(3 * QFontMetrics(view_->horizontalHeader()->font()).height() + 6);

    ok_ = ui::MakeButton(this, QStringLiteral("ok"), QStringLiteral("Ok !"));
    apply_ = ui::MakeButton(this, QStringLiteral("apply"), QStringLiteral("Применить"), QStringLiteral("Обновить"));
    excel_ = ui::MakeButton(this, QStringLiteral("excel"), QStringLiteral("Excel"), QStringLiteral("Экспорт отчета в Excel"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(apply_, &QPushButton::clicked, this, [this] { Primenit(); });
    connect(excel_, &QPushButton::clicked, this, [this] { Excel(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(apply_);
    buttons->addWidget(excel_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(filters_);
    lay->addWidget(view_, 1);
    lay->addLayout(buttons);
}

void ReportBase::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored; filters and rows must stay as they were.
    if (e->spontaneous()) return;
    // Must come before the build, which reads the filters that reset() puts back.
    reset();
    Primenit();
}

void ReportBase::Primenit()
{
    ui::Guarded([&] {
        const reporting::Result r = build();
        // A failure stops here, before the model is given new columns or refreshed.
        if (!r.ok) {
            platform::current().error(r.message);
            return;
        }
        // Asked for only after build(), since a subclass may choose its columns by the filter just
        // used, as medkn_Rep does.
        const QList<GridColumn> cols = columns();
        model_->setColumns(&table(), cols);
        model_->refresh();
        // Set again on each successful build, as the columns may differ from the last ones; a
        // width dragged by hand is lost.
        for (int i = 0; i < cols.size(); ++i) view_->setColumnWidth(i, cols[i].width);
        // An empty report has no first cell to select.
        if (model_->rowCount() > 0) view_->setCurrentIndex(model_->index(0, 0));
    });
}

void ReportBase::Excel()
{
    if (!table().isCreated()) return; // nothing built yet
    ui::Guarded([&] {
        QString file;
        const reporting::Result r = excel(&file);
        if (!r.ok) {
            platform::current().error(r.message);
            return;
        }
        // Reached only on success, so a failed export leaves the name of the last workbook
        // written.
        lastWorkFile_ = file;
    });
}

// Label and field go to the end of the filter row, so the order of calls in a subclass's
// constructor is the order on screen.
QComboBox* ReportBase::addList(const QString& objectName, const QString& caption, const QStringList& items)
{
    auto* c = new QComboBox(this);
    c->setObjectName(objectName);
    c->addItems(items);
    filters_->addWidget(ui::BuddyLabel(this, caption, c));
    filters_->addWidget(c);
    return c;
}

QDateEdit* ReportBase::addDate(const QString& objectName, const QString& caption)
{
    // Starts at the day the window is made; a later showing keeps the date unless the subclass's
    // reset() changes it.
    auto* d = new QDateEdit(QDate::currentDate(), this);
    d->setObjectName(objectName);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    filters_->addWidget(ui::BuddyLabel(this, caption, d));
    filters_->addWidget(d);
    return d;
}

QLineEdit* ReportBase::addSearch()
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("search"));
    e->setToolTip(QStringLiteral("Фильтр по ФИО"));
    filters_->addWidget(ui::BuddyLabel(this, QStringLiteral("ФИО"), e));
    filters_->addWidget(e);
    return e;
}

} // namespace personnel::reports
