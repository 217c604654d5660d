/*
 * Turns receipt batches, batch movements, stock summaries and payments into table cells of up to
 * two text lines. In the batch, movement and payment models, text() builds either line from named
 * fields of a row and data() passes both to TwoLineRoles, which picks the one a role needs. The
 * summary model instead copies a work table into its own rows on load and shows one line per cell.
 */
#include "models.h"

#include <QSqlQuery>

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "outcome.h"
#include "receipt.h"
#include "reporting/worktable.h"
#include "warehouse/ledger/ledger.h"

#include <QColor>

namespace operations {

// Maps one cell's two strings to item roles. The second line travels under its own role, so a view
// has to ask for SecondLineRole to show it; accessible text joins both with a line break, or gives
// the first alone when the second is empty. Roles not listed return an empty variant, which leaves
// the view's default.
QVariant TwoLineRoles(int role, const QString& first, const QString& second, bool right)
{
    switch (role) {
    case Qt::DisplayRole: return first;
    case mainwin::SecondLineRole: return second;
    case Qt::TextAlignmentRole: return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    case Qt::AccessibleTextRole: return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
    }
    return {};
}

namespace {
const QColor kRed(255, 0, 0);

QString qty(double x)
{
    return common::FormatEdit(x);
}
} // namespace

// --- batches of a receipt -----------------------------------------------------------

std::function<QString(const QString&)>& ReceiptBatchesModel::barcodeForm()
{
    // One formatter shared by all instances, returned by reference so that it can be assigned from
    // outside. It stays empty until then, and text() checks for that before calling it.
    static std::function<QString(const QString&)> form;
    return form;
}

int ReceiptBatchesModel::columnCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : ColumnCount;
}

double ReceiptBatchesModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

bool ReceiptBatchesModel::receivedAt(int row) const
{
    // The difference is rounded before the comparison because quantities are doubles: 0.1 + 0.2
    // against 0.3 leaves about 0.00000000000000006, which would otherwise count as not received. A
    // surplus fails the test as well as a shortage: ordered 5, received 6 gives -1.
    return common::DRound(common::Decimals(4), db::Num(field(row, QStringLiteral("kolvo")))
                                                    - db::Num(field(row, QStringLiteral("kolvo2"))))
        == 0;
}

QVariant ReceiptBatchesModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Наименование", "Код товара", "Ед. изм.", "Кол-во", "Оприх.", "Цена оприх.",
                                         "НДС", "Итого сумма оприх.", "Склад, МОЛ оприходования", "Страна, № ТД"};
    // The range check protects the array access. Titles are matched by position, so their order
    // must follow the column enumeration.
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QString ReceiptBatchesModel::text(int row, int column, bool second) const
{
    auto f = [&](const char* name) { return field(row, QString::fromLatin1(name)); };
    switch (column) {
    case ColName:
        return second ? db::Text(f("nameg")) + QLatin1Char('/') + db::Text(f("namer")) : db::Text(f("namet"));
    case ColCode: {
        if (!second) return db::Text(f("kodt"));
        const QString k5 = db::Text(f("kodt5"));
        // Until a formatter is assigned, the raw code is shown.
        return barcodeForm() ? barcodeForm()(k5) : k5;
    }
    case ColUnit: return second ? QString() : db::Text(f("edizm"));
    case ColQty: return second ? QString() : qty(db::Num(f("kolvo")));
    case ColReceived: return second ? QString() : qty(db::Num(f("kolvo2")));
    case ColPrice: return second ? QString() : common::FormatMoney(db::Num(f("cena")));
    case ColVat: {
        if (!second) return qty(db::Num(f("stnds"))) + QLatin1Char('%');
        // The rate is on the first line and the VAT sum on the second. The sum comes from the same
        // AmountsOf call as the totals column, so the two columns cannot disagree on rounding.
        return common::FormatMoney(AmountsOf(db::Num(f("kolvo")), db::Num(f("cena")), db::Num(f("stnds"))).vat.amount());
    }
    case ColSum: {
        const BatchAmounts a = AmountsOf(db::Num(f("kolvo")), db::Num(f("cena")), db::Num(f("stnds")));
        return common::FormatMoney((second ? a.total : a.cost).amount());
    }
    case ColSklad:
        return second ? ShortFio(db::Text(f("mfam")), db::Text(f("mim")), db::Text(f("mot"))) : db::Text(f("names"));
    case ColOrigin: return second ? db::Text(f("ntd")) : db::Text(f("strana"));
    }
    return {};
}

QVariant ReceiptBatchesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int col = index.column();
    // Red marks the received quantity when it differs from the batch quantity; every other cell
    // returns an empty variant and keeps its normal background.
    if (role == Qt::BackgroundRole)
        return col == ColReceived && !receivedAt(index.row()) ? QVariant(kRed) : QVariant();
    const bool right = col == ColQty || col == ColReceived || col == ColPrice || col == ColVat || col == ColSum;
    // Both lines are built only for the roles that use them, so other requests from the view cost
    // no field reads or amount calculations.
    if (role == Qt::DisplayRole || role == mainwin::SecondLineRole || role == Qt::AccessibleTextRole
        || role == Qt::TextAlignmentRole)
        return TwoLineRoles(role, text(index.row(), col, false), text(index.row(), col, true), right);
    return {};
}

// --- lines of a batch -----------------------------------------------------------------

int BatchLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

double BatchLinesModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QVariant BatchLinesModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Опер", "Дата", "К-во", "[+]: Склад, МОЛ", "[-] Склад, МОЛ"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QString BatchLinesModel::text(int row, int column, bool second) const
{
    auto f = [&](const char* name) { return field(row, QString::fromLatin1(name)); };
    const int ttype = int(db::Num(f("ttype")));
    // warehouse, and " / " + the person when there is one; two lines at 50 characters
    auto side = [&](const char* sklad, const char* mol, const char* fam, const char* im, const char* ot) {
        QString t = db::Text(f(sklad));
        if (db::Num(f(mol)) != 0) t += QStringLiteral(" / ") + ShortFio(db::Text(f(fam)), db::Text(f(im)), db::Text(f(ot)));
        // The combined text is cut by position, not at a word: 60 characters give 50 on the first
        // line and 10 on the second, while 50 or fewer leave the second line empty.
        return second ? t.mid(50) : t.left(50);
    };
    switch (column) {
    case ColType: return second ? QString() : mainwin::OperationName(ttype);
    case ColDate: {
        const QDate d = f("dat").toDate();
        // The condition covers the whole "or": the second line and an invalid date both give an
        // empty string.
        return second || !d.isValid() ? QString() : d.toString(QStringLiteral("dd.MM.yy"));
    }
    case ColQty: return second ? QString() : qty(db::Num(f("kolvo")));
    case ColPlus:
        // Write-offs and sales bring goods in nowhere, so their incoming side stays blank even if
        // the record has a warehouse there. Receipts likewise have no outgoing side below; other
        // types, such as transfers, show both.
        if (ttype == warehouse::WriteOff || ttype == warehouse::Sale) return {};
        return side("names", "idmol", "fam1", "im1", "ot1");
    case ColMinus:
        if (ttype == warehouse::Receipt) return {};
        return side("names2", "idmol2", "fam2", "im2", "ot2");
    }
    return {};
}

QVariant BatchLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    return TwoLineRoles(role, text(index.row(), index.column(), false), text(index.row(), index.column(), true),
                        index.column() == ColQty);
}

// --- summary -----------------------------------------------------------------------------

void SummaryModel::load(reporting::WorkTable& table)
{
    // Views drop their indexes and selection between the begin and end calls, so all changes to
    // rows_ must stay inside this pair.
    beginResetModel();
    rows_.clear();
    QSqlQuery q = table.shown();
    // Each value is read one position after the field's index in the table, so the field with
    // index 0 comes from query column 1. The positions are found once, before the loop.
    const auto idx = [&](const char* name) { return table.fieldIndex(QString::fromLatin1(name)) + 1; };
    const int names = idx("NAMES"), namem = idx("NAMEM"), plus = idx("PLUS"), prod = idx("PROD"), minus = idx("MINUS"),
              p1 = idx("PEREM1"), p2 = idx("PEREM2"), oi = idx("OI");
    while (q.next())
        rows_.append({q.value(names).toString(), q.value(namem).toString(), q.value(plus).toDouble(),
                      q.value(prod).toDouble(), q.value(minus).toDouble(), q.value(p1).toDouble(),
                      q.value(p2).toDouble(), q.value(oi).toDouble()});
    endResetModel();
}

void SummaryModel::clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int SummaryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int SummaryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SummaryModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Склад", "МОЛ", "Поступ.", "Прод.", "Спис.", "Перем [+]", "Перем [-]",
                                         "Остаток"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QVariant SummaryModel::data(const QModelIndex& index, int role) const
{
    // An index kept from before a reload or clear may point past the last row; it gets an empty
    // variant instead of an out-of-range access.
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Row& r = rows_.at(index.row());
    // Zero movements are left blank so that the real ones stand out.
    auto num = [](double x) { return x == 0 ? QString() : qty(x); };
    QString t;
    switch (index.column()) {
    case ColSklad: t = r.names; break;
    case ColMol: t = r.namem; break;
    case ColPlus: t = num(r.plus); break;
    case ColProd: t = num(r.prod); break;
    case ColMinus: t = num(r.minus); break;
    case ColPerem1: t = num(r.perem1); break;
    case ColPerem2: t = num(r.perem2); break;
    // The remainder skips the blanking: a balance of 0 is a result and is printed.
    case ColRest: t = qty(r.oi); break;
    }
    // Right alignment starts at ColPlus, so text columns must stay before it in the enumeration
    // and numeric ones after it.
    return TwoLineRoles(role, t, QString(), index.column() >= ColPlus);
}

// --- payments -------------------------------------------------------------------------------

int PaymentsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

double PaymentsModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QVariant PaymentsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Вид оплаты", "Дата", "Приход", "Расход", "Контрагент", "Документ"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QString PaymentsModel::text(int row, int column, bool second) const
{
    auto f = [&](const char* name) { return field(row, QString::fromLatin1(name)); };
    auto money = [&](const char* name) {
        const QVariant v = f(name);
        // Null and zero differ here: a missing amount leaves the cell blank, while a stored 0 is
        // formatted as money.
        return v.isNull() ? QString() : common::FormatMoney(db::Num(v));
    };
    if (second) {
        // Only the document column has a second line, its date after "от "; an empty date leaves
        // the number standing alone.
        if (column != ColDoc) return {};
        const QDate d = f("datdoc").toDate();
        return common::IsEmptyDate(d) ? QString() : QStringLiteral("от ") + common::DateText(d);
    }
    switch (column) {
    case ColKind: return db::Text(f("nameop"));
    case ColDate: {
        const QDate d = f("dat").toDate();
        return d.isValid() ? common::DateText(d) : QString();
    }
    case ColIn: return money("summa1");
    case ColOut: return money("summa2");
    case ColParty: return db::Text(f("namep"));
    case ColDoc: return db::Text(f("numdoc"));
    }
    return {};
}

QVariant PaymentsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    return TwoLineRoles(role, text(index.row(), index.column(), false), text(index.row(), index.column(), true),
                        index.column() == ColIn || index.column() == ColOut);
}

} // namespace operations
