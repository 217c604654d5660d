/*
 * Shows a month's check of hours as a modal grid, with a day in each column after the name.
 * build() lets payroll::ControlTable work out the rows and passes them with the month and year to
 * the model, which derives its column count, headings, weekend shading and field names from that
 * pair. The caller shows the window after build() and calls release() when it has closed, which
 * empties the grid and drops the table.
 */
#include "provTabelNew.h"

#include "core/common/dates.h"
#include "core/mainwin/shared.h"
#include "core/ui/controls.h"
#include "core/ui/grid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace payroll {

void ControlModel::setRows(QList<QVariantMap> rows, int month, int year)
{
    // The month decides the number of columns, not only the rows, so the whole model is reset
    // instead of announcing row changes.
    beginResetModel();
    rows_ = std::move(rows);
    month_ = month;
    year_ = year;
    endResetModel();
}

int ControlModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ControlModel::columnCount(const QModelIndex& parent) const
{
    // One name column plus a column per day: a 30-day month gives 31. A valid parent gives 0, as a
    // flat table has no child rows.
    return parent.isValid() ? 0 : 1 + common::NDayMes(month_, year_);
}

QVariant ControlModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("ФИО");
    return DayTitle(section, month_, year_);
}

QVariant ControlModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const QVariantMap& r = rows_.at(index.row());
    const bool summary = r.value(QStringLiteral("UROVEN")).toInt() == 1;
    const int c = index.column();
    // The column number is the day and also the field suffix, so column 5 reads N5.
    const double v = c > 0 ? r.value(QStringLiteral("N%1").arg(c)).toDouble() : 0;
    switch (role) {
    case Qt::DisplayRole:
        if (c == 0) return summary ? r.value(QStringLiteral("FIO2")).toString().trimmed() : QString();
        // A summary row shows its day figure only above 1, as a whole number: 2 is printed and
        // gets the red background below, while 1 leaves the cell blank.
        if (summary) return v > 1 ? QString::number(int(v)) : QString();
        return v != 0 ? HoursNumber(Hours::of(v)) : QString();
    case mainwin::SecondLineRole:
        if (c == 0 && !summary) return r.value(QStringLiteral("NAMEPOD")).toString().trimmed();
        return {};
    case Qt::ForegroundRole:
        if (c == 0 && summary) return QColor(Qt::red);
        return QColor(Qt::black);
    case Qt::FontRole: {
        QFont f = grid::CellFont();
        if (summary) f.setBold(true);
        else if (c == 0) f.setItalic(true);
        else f.setBold(true);
        if (!summary) f.setItalic(true);
        return f;
    }
    case Qt::BackgroundRole:
        if (c == 0) return mainwin::FromWinColor(15921891);
        if (summary && v > 1) return QColor(Qt::red);
        // Qt numbers weekdays from Monday as 1, so 6 and 7 are the weekend.
        return mainwin::FromWinColor(QDate(year_, month_, c).dayOfWeek() >= 6 ? 12377819 : 15400955);
    case Qt::TextAlignmentRole:
        if (c > 0) return int(Qt::AlignCenter);
        return {};
    default: return {};
    }
}

} // namespace payroll

provTabelNew::provTabelNew(db::Session& s, QWidget* parent) : QDialog(parent), s_(s)
{
    setObjectName(QStringLiteral("provTabelNew"));
    setWindowTitle(QStringLiteral("Проверка Табель"));
    setModal(true);
    resize(1100, 500);
    model_ = new payroll::ControlModel(this);
    grid::Look look;
    look.twoLines = true;
    view_ = new grid::GridView(look, this);
    view_->setObjectName(QStringLiteral("grid"));
    view_->setAccessibleName(QStringLiteral("Проверка Табель"));
    view_->setModel(model_);
    QPushButton* exit = ui::MakeButton(this, QStringLiteral("exit"), QStringLiteral("Выход"));
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(view_, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(exit);
    lay->addLayout(b);
}

int provTabelNew::build(const payroll::Query& list, int month, int year)
{
    table_ = std::make_unique<payroll::ControlTable>();
    const int marked = table_->build(s_, list);
    model_->setRows(table_->shownRows(), month, year);
    view_->setColumnWidth(0, 220);
    // Widths come after setRows(), since columnCount() depends on the month just passed in.
    for (int c = 1; c < model_->columnCount(); ++c) view_->setColumnWidth(c, 44);
    return marked;
}

void provTabelNew::release()
{
    model_->setRows({}, 1, 2019);
    table_.reset();
}
