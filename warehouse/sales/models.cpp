/*
 * Turns query rows into table cells that carry two lines of text each, for the lines of one sale
 * and for the sold lines a return is picked from. In both models data() asks text() for the first
 * and the second line of a cell and leaves the choice by role to operations::TwoLineRoles. Fields
 * are fetched by their SQL names, so the queries must supply the names used here. Totals and VAT
 * amounts are worked out from quantity, price and rate at each call and are not read from the row.
 */
#include "models.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"
#include "sale.h"
#include "warehouse/operations/models.h"
#include "warehouse/operations/outcome.h"
#include "warehouse/operations/receipt.h"

namespace sales {

namespace {
// Formats VAT rates as well as quantities.
QString qty(double x)
{
    return common::FormatEdit(x);
}

QVariant cellRoles(int role, const QString& first, const QString& second, bool right)
{
    return operations::TwoLineRoles(role, first, second, right);
}
} // namespace

// --- the lines of a sale ----------------------------------------------------------

int SaleLinesModel::columnCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0 columns.
    return parent.isValid() ? 0 : ColumnCount;
}

double SaleLinesModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

bool SaleLinesModel::serviceAt(int row) const
{
    // Only the value 1 marks a service; other numbers count as goods.
    return db::Num(field(row, QStringLiteral("usl"))) == 1;
}

QVariant SaleLinesModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles follow the column order. A new column needs its title here too, as the check
    // below compares with ColumnCount and not with the length of this array.
    static const char* const titles[] = {"Кол-во", "Код / Производитель", "Наименование", "[-] Склад, МОЛ",
                                         "Цена оприх. (без НДС)", "Цена продажи (без НДС / с НДС)", "НДС",
                                         "Стоимость итого (в т.ч. НДС)", "Страна, № ТД"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

// second picks the lower line of the cell. An empty string means that line has nothing to show.
QString SaleLinesModel::text(int row, int column, bool second) const
{
    auto f = [&](const char* name) { return field(row, QString::fromLatin1(name)); };
    const bool service = serviceAt(row);
    switch (column) {
    case ColQty: return second ? QString() : qty(db::Num(f("kolvo")));
    case ColCode: return second ? db::Text(f("kod5")) : db::Text(f("kod"));
    case ColName:
        if (!second) return db::Text(f("name"));
        // A service has no group and producer line; without this test its cell would show a lone
        // "/".
        return service ? QString() : db::Text(f("nameg")) + QLatin1Char('/') + db::Text(f("namer"));
    case ColSklad:
        // A service line shows neither warehouse nor person, even if the row holds them.
        if (service) return {};
        return second ? operations::ShortFio(db::Text(f("fam")), db::Text(f("im")), db::Text(f("ot")))
                      : db::Text(f("names"));
    // cena is the price the goods came in at, cenap below is the price they are sold at; a service
    // shows no incoming price.
    case ColCost: return service || second ? QString() : common::FormatMoney(db::Num(f("cena")));
    case ColPrice: {
        const double cenap = db::Num(f("cenap"));
        // The upper line is the stored price without VAT, the lower one adds the line's rate.
        return common::FormatMoney(second ? PriceWithVat(cenap, db::Num(f("ndsp"))) : cenap);
    }
    case ColVat: return second ? QString() : qty(db::Num(f("ndsp"))) + QLatin1Char('%');
    case ColSum: {
        const operations::BatchAmounts a =
            operations::AmountsOf(db::Num(f("kolvo")), db::Num(f("cenap")), db::Num(f("ndsp")));
        // The upper line is the total, the lower one the VAT contained in it.
        return common::FormatMoney((second ? a.vat : a.total).amount());
    }
    case ColOrigin: return second ? db::Text(f("ntd")) : db::Text(f("strana"));
    }
    return {};
}

QVariant SaleLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int col = index.column();
    // Numbers are aligned right. The numeric columns are not adjacent here, so they are named one
    // by one.
    const bool right = col == ColQty || col == ColCost || col == ColPrice || col == ColVat || col == ColSum;
    return cellRoles(role, text(index.row(), col, false), text(index.row(), col, true), right);
}

// --- sold lines a return is picked from -----------------------------------------------

int SoldLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

double SoldLinesModel::idAt(int row) const
{
    // The id of the sale line, which the picker returns. The ID column shows idoper instead, the
    // sale itself, and lines of one sale share it, so the shown number cannot identify a row.
    return db::Num(field(row, QStringLiteral("id")));
}

QVariant SoldLinesModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Группа", "Наименование", "Дата", "Кол-во", "Цена продаж.", "Стоим. продажи",
                                         "НДС,%", "Итого стоимость", "Покупатель / Продавец", "Склад", "ID"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QString SoldLinesModel::text(int row, int column, bool second) const
{
    auto f = [&](const char* name) { return field(row, QString::fromLatin1(name)); };
    // Worked out before the switch because both the cost and the total column use it.
    const operations::BatchAmounts a =
        operations::AmountsOf(db::Num(f("kolvo")), db::Num(f("cenap")), db::Num(f("ndsp")));
    switch (column) {
    case ColGroup: return second ? QString() : db::Text(f("nameg"));
    case ColName: return second ? db::Text(f("kod")) : db::Text(f("name"));
    case ColDate: return second ? QString() : common::DateText(f("dat").toDate());
    case ColQty: return second ? QString() : qty(db::Num(f("kolvo")));
    case ColPrice: return second ? QString() : common::FormatMoney(db::Num(f("cenap")));
    case ColCost: return second ? QString() : common::FormatMoney(a.cost.amount());
    case ColVat: return second ? QString() : qty(db::Num(f("ndsp")));
    case ColTotal: return second ? QString() : common::FormatMoney(a.total.amount());
    // The buyer is on the upper line and the seller, in lower case, on the lower one.
    case ColParty: return second ? db::Text(f("fio2")).toLower() : db::Text(f("namep"));
    case ColSklad: return second ? QString() : db::Text(f("names"));
    // The cast keeps long ids whole: as a double, 1234567 would be printed as 1.23457e+06.
    case ColId: return second ? QString() : QString::number(qint64(db::Num(f("idoper"))));
    }
    return {};
}

QVariant SoldLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int col = index.column();
    // Relies on the numeric columns standing together, from the quantity to the total. A text
    // column put between them would be aligned right as well.
    const bool right = col >= ColQty && col <= ColTotal;
    return cellRoles(role, text(index.row(), col, false), text(index.row(), col, true), right);
}

} // namespace sales
