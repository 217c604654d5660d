/*
 * Draws table cells through a delegate and keeps the view's row heights and colours in step with
 * it. The delegate holds the current look, and the view reads it back from there, so a change of
 * look means a new delegate first and new row heights after. When the model has no rows no
 * delegate is called, and the view itself draws one line of empty cells. A separate proxy model
 * takes columns out and translates column numbers for callers that know only the source list.
 */
#include "grid.h"

#include "../mainwin/shared.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QPainter>

namespace grid {

QFont CellFont()
{
    // Calibri where it is installed; Carlito is its metric twin on Linux.
    static const QFont f = [] {
        // Built once, at the first call, which needs the application object for the font database.
        // The first family found wins; with neither installed the default family stays, still at 9
        // points.
        QFont font;
        const QStringList families = QFontDatabase::families();
        for (const QString name : {"Calibri", "Carlito"}) {
            if (families.contains(name)) {
                font.setFamily(name);
                break;
            }
        }
        font.setPointSize(9);
        return font;
    }();
    return f;
}

namespace {
constexpr int kPad = 2;

int lineHeight()
{
    return QFontMetrics(CellFont()).height();
}
} // namespace

GridDelegate::GridDelegate(const Look& look, QObject* parent) : QStyledItemDelegate(parent), look_(look) {}

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const
{
    p->save();
    const QRect r = opt.rect;
    QColor bg = look_.background;
    const QVariant rowColour = index.data(Qt::BackgroundRole);
    if (rowColour.canConvert<QColor>() && rowColour.value<QColor>().isValid()) bg = rowColour.value<QColor>();
    const bool focused = opt.state & QStyle::State_HasFocus;
    const bool selected = opt.state & QStyle::State_Selected;
    // The focus colour wins over the row's own colour. GridView selects whole rows, so it covers
    // every cell of the selected row.
    if (focused || selected) bg = mainwin::colors::focus();
    // With no valid colour nothing is filled, and the view's Base colour shows through.
    if (bg.isValid()) p->fillRect(r, bg);

    // a row may ask for bold or a larger size (the totals rows of the reports)
    QFont font = CellFont();
    const QVariant fontv = index.data(Qt::FontRole);
    if (fontv.canConvert<QFont>()) {
        const QFont want = fontv.value<QFont>();
        font.setBold(want.bold());
        font.setItalic(want.italic());
        // Only weight, slant and size come from the model, never the family. A font sized in
        // pixels reports -1 points here, and the cell font's size stays.
        if (want.pointSizeF() > 0) font.setPointSizeF(want.pointSizeF());
    }
    p->setFont(font);
    QColor fg = Qt::black;
    const QVariant fgv = index.data(Qt::ForegroundRole);
    if (fgv.canConvert<QColor>() && fgv.value<QColor>().isValid()) fg = fgv.value<QColor>();
    p->setPen(fg);

    const Qt::Alignment align =
        Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    // Anything but right alignment is drawn on the left, centred text and a model that gives no
    // alignment included.
    const int flags = (align & Qt::AlignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine;
    const QRect text = r.adjusted(kPad, kPad, -kPad, 0);
    const QFontMetrics fm(font);
    p->drawText(text, flags, fm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    const QString second = index.data(SecondLineRole).toString();
    if (look_.twoLines && !second.isEmpty()) {
        // With a font 14 px high a two-line row is 2 * 14 + 2 * 2 + 1 = 33 px: the lower text
        // starts at 33 / 2 + 2 = 18 and has 16 - 2 = 14 px, exactly one line.
        const QRect lower(text.left(), r.top() + r.height() / 2 + kPad, text.width(), r.height() / 2 - kPad);
        p->drawText(lower, flags, fm.elidedText(second, Qt::ElideRight, lower.width()));
    }
    if (look_.cellLines) {
        p->setPen(Qt::black);
        p->drawLine(r.bottomLeft(), r.bottomRight());
        p->drawLine(r.topRight(), r.bottomRight());
    }
    p->restore();
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(opt, index);
    // The same formula as GridView::rowHeight(); change both together, or rows fitted to their
    // contents will differ in height from the default ones. The cell line is drawn on the bottom
    // pixel row.
    s.setHeight((look_.twoLines ? 2 * lineHeight() : lineHeight()) + 2 * kPad + 1);
    return s;
}

GridView::GridView(const Look& look, QWidget* parent) : QTableView(parent)
{
    delegate_ = new GridDelegate(look, this);
    setItemDelegate(delegate_);
    setShowGrid(false); // the delegate draws the cell lines
    setFont(CellFont());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    // The delegate already has this look, so this call only sets the palette and the row heights.
    setLook(look);
}

int GridView::rowHeight() const
{
    return (look().twoLines ? 2 * lineHeight() : lineHeight()) + 2 * kPad + 1;
}

void GridView::setLook(const Look& look)
{
    // The fields are compared one by one, so a new field in Look has to be added here, or changing
    // it alone will not reach the delegate.
    if (delegate_->look().background != look.background || delegate_->look().twoLines != look.twoLines
        || delegate_->look().cellLines != look.cellLines) {
        auto* d = new GridDelegate(look, this);
        setItemDelegate(d);
        // setItemDelegate() does not delete the delegate it replaces, so the old one is released
        // here, once the view no longer uses it.
        delegate_->deleteLater();
        delegate_ = d;
    }
    QPalette pal = palette();
    if (look.background.isValid()) pal.setColor(QPalette::Base, look.background);
    setPalette(pal);
    // rowHeight() reads the look from the delegate, so this has to come after the swap above.
    verticalHeader()->setDefaultSectionSize(rowHeight());
    verticalHeader()->setMinimumSectionSize(rowHeight());
    viewport()->update();
}

void GridView::paintEvent(QPaintEvent* e)
{
    QTableView::paintEvent(e);
    // A grid with no rows still shows one row of empty cells under its titles.
    if (!model() || model()->rowCount() > 0 || !delegate_->look().cellLines) return;
    QPainter p(viewport());
    p.setPen(Qt::black);
    const int h = rowHeight();
    for (int c = 0; c < model()->columnCount(); ++c) {
        if (isColumnHidden(c)) continue;
        // The position already counts horizontal scrolling, so the empty cells stay under their
        // titles.
        const int x = columnViewportPosition(c);
        const int w = columnWidth(c);
        const QRect cell(x, 0, w, h);
        p.drawLine(cell.bottomLeft(), cell.bottomRight());
        p.drawLine(cell.topRight(), cell.bottomRight());
    }
}

void ShownColumns::setShown(int sourceColumn, bool shown)
{
    if (shown == isShown(sourceColumn)) return;
    if (shown)
        left_.remove(sourceColumn);
    else
        left_.insert(sourceColumn);
    // Makes the proxy ask filterAcceptsColumn() again; without it the change in the set would not
    // reach the view.
    invalidateColumnsFilter();
}

int ShownColumns::shownColumn(int sourceColumn) const
{
    if (!isShown(sourceColumn)) return -1;
    // Each left-out column before this one moves it one place to the left: with columns 1 and 4
    // left out, source column 5 is shown as 3 and source column 3 as 2.
    int c = sourceColumn;
    for (int left : left_)
        if (left < sourceColumn) --c;
    return c;
}

bool ShownColumns::filterAcceptsColumn(int sourceColumn, const QModelIndex&) const
{
    return isShown(sourceColumn);
}

} // namespace grid
