/*
 * Turns query rows and a list of duplicates into the text, alignment and colour that the catalogue
 * grids draw. The query-backed models look fields up by name, so a query must supply the names
 * used here. Where a cell has two lines, DisplayRole gives the first, SecondLineRole the second,
 * and AccessibleTextRole joins them through spoken(). The duplicates come from memory instead, and
 * setRows() replaces them as a whole. Title arrays follow the order of the column constants, so
 * the two must change together.
 */
#include "models.h"

#include "core/common/money.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"

#include <QColor>
#include <QDate>

namespace catalogue {

namespace {
// Top alignment keeps the first line in place whether or not a second one follows. The flags are
// cast to int so that they travel in a QVariant as a plain number.
int align(bool right)
{
    return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
}

// A zero rate is replaced by the caller's text: the goods list passes an empty string, the
// revaluation list a dash. Other rates are formatted and get a percent sign.
QString rate(double stnds, const QString& whenZero)
{
    return stnds == 0 ? whenZero : common::FormatEdit(stnds) + QLatin1Char('%');
}

// The cell as a screen reader reads it: both lines.
QVariant spoken(const QString& first, const QString& second)
{
    // An empty second line adds no trailing line break: "A" alone stays "A", while "A" and "B"
    // become two lines of one text.
    return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
}

QVariant titleOf(const char* const* titles, int count, int section)
{
    // A section outside the range yields an invalid QVariant instead of reading past the array.
    // count must not exceed the number of titles.
    return section >= 0 && section < count ? QString::fromUtf8(titles[section]) : QVariant();
}
} // namespace

// ------------------------------------------------------------------ items

int ItemsModel::columnCount(const QModelIndex& parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children, so the count there
    // is 0; the other models follow the same rule.
    return parent.isValid() ? 0 : ColumnCount;
}

double ItemsModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QVariant ItemsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Наименование", "Код / Производитель", "Ед.изм.", "Цена реал.",
                                         "НДС, %",       "Цена с НДС",          "Прайс",   "Код внешний"};
    return titleOf(titles, ColumnCount, section);
}

// second picks the lower line of a cell. Columns with a single line return an empty string for it,
// which spoken() relies on to leave it out.
QString ItemsModel::text(int row, int column, bool second) const
{
    auto f = [&](const char* name) { return field(row, QString::fromLatin1(name)); };
    switch (column) {
    case ColName:
        // Group and section, joined as in "A/B"; the slash stays when either name is empty, so
        // this second line is never empty.
        return second ? db::Text(f("nameg")) + QLatin1Char('/') + db::Text(f("namer")) : db::Text(f("name"));
    case ColCode: return second ? db::Text(f("kod5")) : db::Text(f("kod"));
    case ColUnit: return second ? QString() : db::Text(f("edizm"));
    case ColPrice: return second ? QString() : common::FormatMoney(db::Num(f("cenar")));
    case ColVat: return second ? QString() : rate(db::Num(f("stnds")), QString());
    case ColPriceVat:
        return second ? QString() : common::FormatMoney(PriceWithVat(db::Num(f("cenar")), db::Num(f("stnds"))));
    // The mark reads inversely to the number: price 0 shows "[+]", price 1 shows nothing. The
    // condition covers the second line too, since ?: binds looser than ||.
    case ColPriceList: return second || db::Num(f("price")) != 0 ? QString() : QStringLiteral("[+]");
    case ColExternal: return second ? db::Text(f("atolok")) : db::Text(f("atolkod"));
    }
    return {};
}

QVariant ItemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int row = index.row(), col = index.column();
    switch (role) {
    case Qt::DisplayRole: return text(row, col, false);
    case mainwin::SecondLineRole: return text(row, col, true);
    case Qt::AccessibleTextRole: return spoken(text(row, col, false), text(row, col, true));
    case Qt::TextAlignmentRole: return align(col == ColPrice || col == ColVat || col == ColPriceVat);
    }
    return {};
}

// ----------------------------------------------------------------- groups

int GroupsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

double GroupsModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QVariant GroupsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section != 0) return {};
    return QStringLiteral("Группа");
}

QVariant GroupsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return db::Text(field(index.row(), QStringLiteral("name")));
    // Only usl equal to 1 gives cyan; other values, 0 included, give yellow.
    case Qt::BackgroundRole:
        // service groups and goods groups apart at a glance
        return db::Num(field(index.row(), QStringLiteral("usl"))) == 1 ? mainwin::colors::cyan()
                                                                        : mainwin::colors::yellow();
    case Qt::TextAlignmentRole: return align(false);
    }
    return {};
}

// -------------------------------------------------------------- directory

void DirectoryModel::setSectionShown(bool shown)
{
    // Announcing a column change that does not happen would leave views with a wrong column count,
    // so a repeated call ends here.
    if (shown == section_) return;
    if (shown) {
        // section_ must change between the begin and end calls, because columnCount() reads it and
        // views expect the old count before and the new one after.
        beginInsertColumns({}, ColSection, ColSection);
        section_ = true;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, ColSection, ColSection);
        section_ = false;
        endRemoveColumns();
    }
}

int DirectoryModel::columnCount(const QModelIndex& parent) const
{
    // ColSection is the last column, so its index is also the number of columns without it.
    return parent.isValid() ? 0 : section_ ? ColumnCount : ColSection;
}

double DirectoryModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QString DirectoryModel::nameAt(int row) const
{
    return db::Text(field(row, QStringLiteral("name")));
}

QVariant DirectoryModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Наименование", "Раздел"};
    return titleOf(titles, ColumnCount, section);
}

QVariant DirectoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return index.column() == ColName ? nameAt(index.row()) : db::Text(field(index.row(), QStringLiteral("namer")));
    case Qt::TextAlignmentRole: return align(false);
    }
    return {};
}

// ---------------------------------------------------------------- history

HistoryModel::HistoryModel(db::Session& s, bool compact, QObject* parent)
    : PagedQueryModel(s, parent), compact_(compact)
{
}

int HistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

double HistoryModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QVariant HistoryModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const full[] = {"Дата", "До изменения", "Новые данные"};
    static const char* const compact[] = {"Дата", "До измен.", "После изм."};
    return titleOf(compact_ ? compact : full, ColumnCount, section);
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int row = index.row(), col = index.column();
    auto f = [&](const char* name) { return field(row, QString::fromLatin1(name)); };
    // A lambda, so the fields are read only when a role needs the text; a query for the alignment
    // costs no lookup.
    auto first = [&]() -> QString {
        switch (col) {
        case ColDate: {
            // A null or unreadable date converts to an invalid QDate, which is shown as an empty
            // cell.
            const QDate d = f("dat").toDate();
            return d.isValid() ? d.toString(compact_ ? QStringLiteral("dd.MM.yy") : QStringLiteral("dd.MM.yyyy"))
                               : QString();
        }
        case ColOld: return common::FormatMoney(db::Num(f("oldcenar")));
        case ColNew: return common::FormatMoney(db::Num(f("newcenar")));
        }
        return {};
    };
    // Only the two price columns have a second line, built from the rate of the same side of the
    // change; the date has none and is spoken alone.
    auto second = [&]() -> QString {
        if (col == ColOld) return HistoryVatLine(db::Num(f("oldstnds")));
        if (col == ColNew) return HistoryVatLine(db::Num(f("newstnds")));
        return {};
    };
    switch (role) {
    case Qt::DisplayRole: return first();
    case mainwin::SecondLineRole: return second();
    case Qt::AccessibleTextRole: return spoken(first(), second());
    case Qt::TextAlignmentRole: return align(col != ColDate);
    }
    return {};
}

// ------------------------------------------------------------ revaluation

int RevaluationModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

double RevaluationModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QVariant RevaluationModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Код", "Наименование", "Ед. изм.", "Цена реализ.", "НДС", "Цена с НДС"};
    return titleOf(titles, ColumnCount, section);
}

QVariant RevaluationModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int row = index.row(), col = index.column();
    auto f = [&](const char* name) { return field(row, QString::fromLatin1(name)); };
    auto first = [&]() -> QString {
        switch (col) {
        case ColCode: return db::Text(f("kod"));
        case ColName: return db::Text(f("name"));
        case ColUnit: return db::Text(f("edizm"));
        case ColPrice: return common::FormatMoney(db::Num(f("cenar")));
        // Zero shows as a dash here, where ItemsModel leaves the cell blank.
        case ColVat: return rate(db::Num(f("stnds")), QStringLiteral("-"));
        case ColPriceVat: return common::FormatMoney(PriceWithVat(db::Num(f("cenar")), db::Num(f("stnds"))));
        }
        return {};
    };
    auto second = [&]() -> QString {
        return col == ColName ? db::Text(f("nameg")) + QStringLiteral(" / ") + db::Text(f("namer")) : QString();
    };
    switch (role) {
    case Qt::DisplayRole: return first();
    case mainwin::SecondLineRole: return second();
    case Qt::AccessibleTextRole: return spoken(first(), second());
    case Qt::TextAlignmentRole: return align(col == ColPrice || col == ColVat || col == ColPriceVat);
    }
    return {};
}

// ------------------------------------------------------------- duplicates

void DuplicatesModel::setRows(const QList<Duplicate>& rows)
{
    // The list is swapped inside a reset, so views drop their old indexes and ask for the row
    // count again.
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int DuplicatesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int DuplicatesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DuplicatesModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Наименование товара", "Код товара", "Внешний код"};
    return titleOf(titles, ColumnCount, section);
}

QVariant DuplicatesModel::data(const QModelIndex& index, int role) const
{
    // An index made before setRows() can point past a shorter list: row 4 of an old five-row list
    // is out of range once two rows remain, and rows_.at() needs an existing row.
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Duplicate& d = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        case ColName: return d.name;
        case ColCode: return d.kod;
        case ColExternal: return d.atolkod;
        }
        return {};
    case Qt::TextAlignmentRole: return align(false);
    }
    return {};
}

} // namespace catalogue
