/*
 * Shows patents in a table with one column for each month of a chosen range. build() takes a copy
 * of the filter in built_ and fills the work table by it; columns() and excel() then use built_,
 * not the fields, so the month columns match the table even if the user has changed the filter
 * since. build() therefore has to run before either of them. Cells hold up to three values, which
 * a delegate draws one under another.
 */
#include "RepPat2.h"

#include "core/common/dates.h"
#include "core/mainwin/shared.h"
#include "core/ui/controls.h"

#include <QComboBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QStyledItemDelegate>

using namespace personnel::reports;

namespace {

constexpr int kPad = 2;

// Cells of up to three lines: at the top, at one third and at two thirds of
// the row height, in the grid's font, colours and cell lines.
class ThreeLines : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the whole cell itself: background, then the three texts, then the cell lines, so that
    // no later step covers an earlier one. The painter is shared with other cells, hence the save
    // and restore around it.
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        p->save();
        const QRect r = opt.rect;
        if (opt.state & (QStyle::State_HasFocus | QStyle::State_Selected)) p->fillRect(r, mainwin::colors::focus());
        else p->fillRect(r, opt.palette.window());
        p->setFont(grid::CellFont());
        const QVariant fg = index.data(Qt::ForegroundRole);
        // A missing or invalid colour falls back to black; columns() returns an empty QColor where
        // a row needs no highlight.
        p->setPen(fg.canConvert<QColor>() && fg.value<QColor>().isValid() ? fg.value<QColor>() : QColor(Qt::black));
        const QFontMetrics fm(grid::CellFont());
        const int roles[3] = {Qt::DisplayRole, grid::SecondLineRole, ThirdLineRole};
        for (int i = 0; i < 3; ++i) {
            // Multiplying before dividing spreads the rounding: in a row 50 pixels high the lines
            // start at 0, 16 and 33, plus the padding of 2, and each is 50 / 3 - 2 = 14 high.
            const QRect line(r.left() + kPad, r.top() + r.height() * i / 3 + kPad, r.width() - 2 * kPad, r.height() / 3 - kPad);
            p->drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                        fm.elidedText(index.data(roles[i]).toString(), Qt::ElideRight, line.width()));
        }
        // The text may have been drawn in another colour, and the cell lines must not take it
        // over.
        p->setPen(Qt::black);
        // Only the bottom and right edges are drawn; the neighbouring cells supply the other two.
        p->drawLine(r.bottomLeft(), r.bottomRight());
        p->drawLine(r.topRight(), r.bottomRight());
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(opt, index);
        s.setHeight(3 * QFontMetrics(grid::CellFont()).height() + 2 * kPad + 1);
        return s;
    }
};

} // namespace

RepPat2::RepPat2(db::Session& s, QWidget* parent)
    : WorkTableReportWindow(s, QStringLiteral("RepPat2"), QStringLiteral("Патент таблица"), QStringLiteral("pattmp"), parent)
{
    month1_ = addList(QStringLiteral("month1"), QStringLiteral("Период"), common::MonthNames());
    month2_ = new QComboBox(this);
    month2_->setObjectName(QStringLiteral("month2"));
    month2_->addItems(common::MonthNames());
    month2_->setAccessibleName(QStringLiteral("Период, по месяц"));
    addFilter(month2_);
    year_ = new QSpinBox(this);
    year_->setObjectName(QStringLiteral("year"));
    year_->setRange(1910, 2999);
    addFilter(ui::BuddyLabel(this, QStringLiteral("Год"), year_));
    addFilter(year_);
    archive_ = addList(QStringLiteral("archive"), QStringLiteral("Статус"), ArchiveItems(QStringLiteral("Все патенты")));
    search_ = addSearch();

    // The view does not take ownership of a delegate, so it is made the parent to have it deleted
    // along with the view.
    view()->setItemDelegate(new ThreeLines(view()));
    // The same formula as in ThreeLines::sizeHint(), and the two must change together. With a font
    // height of 15 it gives 3 * 15 + 2 * 2 + 1 = 50. As the minimum section size it also stops
    // rows from being dragged too low for three lines.
    const int h = 3 * QFontMetrics(grid::CellFont()).height() + 2 * kPad + 1;
    view()->verticalHeader()->setMinimumSectionSize(h);
    view()->verticalHeader()->setDefaultSectionSize(h);
}

PatentTableFilter RepPat2::filter() const
{
    PatentTableFilter f;
    // List positions count from 0 and months from 1. In May reset() selects position 4 in both
    // lists, which is read back here as 5.
    f.month1 = month1_->currentIndex() + 1;
    f.month2 = month2_->currentIndex() + 1;
    f.year = year_->value();
    f.archive = archive_->currentIndex();
    f.search = search_->text();
    return f;
}

void RepPat2::reset()
{
    const QDate today = QDate::currentDate();
    month1_->setCurrentIndex(today.month() - 1);
    month2_->setCurrentIndex(today.month() - 1);
    year_->setValue(today.year());
}

reporting::Result RepPat2::build()
{
    built_ = filter();
    // Created at the first progress call, since the total is not known earlier; if no call comes,
    // no progress object is made. The pointer releases it on leaving build(), also when an
    // exception passes through.
    std::unique_ptr<reporting::FillProgress> wait;
    const reporting::Result r = BuildPatentTable(session(), built_, table(), [&](int k, int total) {
        if (!wait) wait = std::make_unique<reporting::FillProgress>(total);
        wait->step(k);
    });
    return r;
}

reporting::Result RepPat2::excel(QString* workFile)
{
    return ExcelPatentTable(table(), built_, workFile);
}

QList<GridColumn> RepPat2::columns()
{
    ReportGridModel* m = model();
    // Captured by value below, so all rows are compared with the same day until the columns are
    // made again.
    const QDate today = QDate::currentDate();
    QList<GridColumn> cols{
        {QStringLiteral("ФИО / д.рождения"), 220,
         [m](int r) { return QStringList{m->text(r, QStringLiteral("FIO")), common::DateText(m->date(r, QStringLiteral("BIRTHDAY")))}; }},
        {QStringLiteral("Телефон"), 110, [m](int r) { return QStringList{m->text(r, QStringLiteral("PHONE"))}; }},
        {QStringLiteral("Патент / Гражданство"), 220,
         [m](int r) {
             // The middle string is left empty for a patent not in the archive instead of being
             // dropped, which keeps the citizenship on the third line.
             return QStringList{m->text(r, QStringLiteral("PATENT")),
                                m->text(r, QStringLiteral("TCLOSE")) == QLatin1String("1") ? QStringLiteral("Архив") : QString(),
                                m->text(r, QStringLiteral("GRAJD"))};
         }},
        {QStringLiteral("Срок регистрации / Адрес регистрации"), 240,
         [m](int r) { return QStringList{ListDate(m->date(r, QStringLiteral("SROK"))), m->text(r, QStringLiteral("ADRES"))}; },
         false,
         [m, today](int r) { return RegistrationEnds(m->date(r, QStringLiteral("SROK")), today) ? QColor(Qt::red) : QColor(); }}};
    // The field names end in the plain month number, so May reads A_5, B_5 and C_5. The getter
    // holds its own copy of n because it is called long after the loop has ended.
    for (int month : PatentTableMonths(built_)) {
        const QString n = QString::number(month);
        cols << GridColumn{common::MonthName(month), 80, [m, n](int r) {
                               return QStringList{common::DateText(m->date(r, QStringLiteral("A_") + n)),
                                                  ListDate(m->date(r, QStringLiteral("B_") + n)),
                                                  ListDate(m->date(r, QStringLiteral("C_") + n))};
                           }};
    }
    return cols;
}
