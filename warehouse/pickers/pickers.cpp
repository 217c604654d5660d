/*
 * Builds the SQL of the picker lists and turns the fetched rows into cell text. The Zapros
 * functions run nothing: they return the statement with its parameters, which are bound by
 * position, so each value is appended in the order its "?" appears in the text. The models read
 * the rows by column name through field(), so a column or alias renamed in a select has to be
 * renamed in the matching data() or accessor too. Sorting and filtering happen in the SQL, while
 * rounding and formatting for display happen in the models.
 */
#include "pickers.h"

#include "core/common/money.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "warehouse/ledger/goods_filter.h"

#include <QColor>

namespace pickers {

Sort NextSort(Sort s)
{
    switch (s) {
    case Sort::Asc: return Sort::Desc;
    case Sort::Desc: return Sort::Off;
    case Sort::Off: return Sort::Asc;
    }
    // Reached only by a value outside the three enumerators, which is treated like Off.
    return Sort::Asc;
}

// A group whose usl is null is left out as well, since a comparison with null is not true.
Query ZaprosGroups()
{
    return {QStringLiteral("select id, name from gruppat where usl <> 1 order by name"), {}};
}

// The text grows from left to right and the parameters with it. With warehouse 5, group 12,
// nonZero set and no text filters, the parameters are 5 (stock in the select list), 12 (group), 5
// (stock in the where part). A new condition must add its value at the same point as its text.
Query ZaprosItems(const ItemFilter& f)
{
    Query q;
    // The balance rows know only their batch, so obrt links them to the item. An item with no
    // balance rows gets 0 instead of null.
    QString stock = QStringLiteral("coalesce((select sum(f.oi) from foi f join obrt b on b.id = f.idobrt "
                                   "where b.idtovar = t.id");
    QVariantList stockParams;
    // 0 is a real warehouse here and only a negative value means all of them. The condition sits
    // inside the sum, so an item with nothing in that warehouse is still listed, with 0, unless
    // nonZero is set.
    if (f.idsklad >= 0) {
        stock += QStringLiteral(" and f.idsklad = ?");
        stockParams << f.idsklad;
    }
    stock += QStringLiteral("), 0)");
    // One flat select: wrapped in a derived table (for the stock test) the
    // engine summed the stock of every item and sorted them all before the
    // first row; flat, the index gives the order and the stock is summed for
    // the rows read.
    q.sql = QStringLiteral("select t.id, t.name, t.name2, t.kod, t.kod5, t.edizm, t.cenar, t.stnds, "
                           "t.pricevat, g.name as gname, r.name as rname, ")
            + stock + QStringLiteral(" as oi, t.cenar + t.cenar * t.stnds / 100 as cenands from ");
    q.params << stockParams;
    // a name filter starts from the items that hold its trigrams
    const warehouse::NameLead lead = warehouse::NameCandidates(f.name);
    // The candidates only narrow the start of the join; the like on name2 below is still applied
    // to them.
    if (lead.ok()) {
        q.sql += QStringLiteral("(") + lead.sql + QStringLiteral(") xn join ");
        q.params << lead.params;
    }
    q.sql += QStringLiteral("tovar t") + (lead.ok() ? QStringLiteral(" on t.id = xn.idtovar") : QString())
             // an item whose group row is missing is not listed, as with an inner join; the left join
             // keeps the items leading so that their index gives the order
             + QStringLiteral(" left join gruppat g on g.id = t.idgruppa "
                              "left join razdel r on r.id = g.idrazdel "
                              "where g.id is not null and t.usl <> 1 and t.id <> 0");
    if (!f.allGroups) {
        q.sql += QStringLiteral(" and t.idgruppa = ?");
        q.params << f.idgruppa;
    }
    // Blank text adds neither a condition nor a parameter. The column goes into the statement as
    // text, so it must be a fixed name, while what the user typed is bound.
    auto like = [&](const QString& column, const QString& text) {
        if (text.trimmed().isEmpty()) return;
        q.sql += QStringLiteral(" and ") + column + QStringLiteral(" like ?");
        q.params << db::LikeAnywhere(text);
    };
    like(QStringLiteral("t.name2"), f.name);
    like(QStringLiteral("g.name2"), f.group);
    like(QStringLiteral("t.kod2"), f.code);
    like(QStringLiteral("t.kod52"), f.producer);
    // The whole sum is written out a second time, so its warehouse value has to be bound a second
    // time too.
    if (f.nonZero) {
        q.sql += QStringLiteral(" and ") + stock + QStringLiteral(" <> 0");
        q.params << stockParams;
    }
    // By name and price the same way (the default: both ascending) the
    // item's kept price with VAT (equal to cenands) and the index of name2,
    // pricevat and id give the rows in order. The id settles what the list
    // leaves in no particular order.
    const QString cenands = QStringLiteral("(t.cenar + t.cenar * t.stnds / 100)");
    QStringList order;
    // Name ascending with price Off also lands here and still sorts by price within equal names.
    // Name ascending with price descending does not: it gives name2, cenands desc, id. Name Off
    // with price ascending gives cenands, id.
    const bool together = f.byName != Sort::Off && (f.byPrice == Sort::Off || f.byPrice == f.byName);
    const QString way = f.byName == Sort::Desc ? QStringLiteral(" desc") : QString();
    // one group's items are found by the group's index and sorted, not by
    // walking the whole name index for them ("+ 0" keeps the engine from it)
    const QString id = f.allGroups ? QStringLiteral("t.id") : QStringLiteral("t.id + 0");
    if (together) {
        order << QStringLiteral("t.name2") + way << QStringLiteral("t.pricevat") + way << id + way;
    } else {
        if (f.byName != Sort::Off)
            order << (f.byName == Sort::Asc ? QStringLiteral("t.name2") : QStringLiteral("t.name2 desc"));
        if (f.byPrice != Sort::Off) order << cenands + (f.byPrice == Sort::Asc ? QString() : QStringLiteral(" desc"));
        if (!order.isEmpty()) order << QStringLiteral("t.id");
    }
    // With both sorts Off the list is empty and the statement gets no order by.
    if (!order.isEmpty()) q.sql += QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
    return q;
}

// As in the item list, a negative warehouse means all and 0 filters. The left joins keep a balance
// row whose warehouse or supplier record is missing.
Query ZaprosBalances(double idtovar, double idsklad, bool nonZero)
{
    Query q;
    q.sql = QStringLiteral("select f.idobrt, f.idsklad, s.name as sname, p.name as pname, b.cena, b.stnds, f.plus, f.oi "
                           "from foi f join obrt b on b.id = f.idobrt "
                           "left join sklad s on s.id = f.idsklad left join post p on p.id = b.idpost "
                           "where b.idtovar = ?");
    q.params << idtovar;
    if (idsklad >= 0) {
        q.sql += QStringLiteral(" and f.idsklad = ?");
        q.params << idsklad;
    }
    if (nonZero) q.sql += QStringLiteral(" and f.oi <> 0");
    q.sql += QStringLiteral(" order by f.plus desc, f.oi desc");
    return q;
}

// The id condition is always present, so the name filter can simply be added with "and"; blank
// text lists everyone.
Query ZaprosMol(const QString& fio)
{
    Query q;
    q.sql = QStringLiteral("select id, fam, im, ot, fio2, doljnost from kart where id >= 0");
    if (!fio.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and fio2 like ?");
        q.params << db::LikeAnywhere(fio);
    }
    q.sql += QStringLiteral(" order by fio2");
    return q;
}

// --- models ------------------------------------------------------------------------

namespace {
QString money(const QVariant& v)
{
    return common::FormatMoney(db::Num(v));
}
// A zero rate gives an empty cell, not "0%".
QString rate(const QVariant& v)
{
    const double r = db::Num(v);
    return r == 0 ? QString() : common::FormatEdit(r) + QStringLiteral("%");
}
// Columns not listed get an invalid QVariant, which leaves the view its default alignment.
QVariant right(int column, std::initializer_list<int> cols)
{
    for (int c : cols)
        if (c == column) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}
} // namespace

// A table has no child rows, so a valid parent has no columns; the other models here do the same.
int GroupsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}
QVariant GroupsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return db::Text(field(index.row(), QStringLiteral("name")));
}
QVariant GroupsModel::headerData(int, Qt::Orientation o, int role) const
{
    return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(QStringLiteral("Группа")) : QVariant();
}
double GroupsModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

int ItemsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}
double ItemsModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}
// The unformatted stock of the row, counted for the warehouse the query was built with.
double ItemsModel::restAt(int row) const
{
    return db::Num(field(row, QStringLiteral("oi")));
}
QVariant ItemsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles are indexed by Column, so they must keep its order and number.
    static const char* const titles[] = {"Наименование", "Код / Производитель", "Ед.изм.", "Цена реал.",
                                         "НДС, %", "Цена с НДС", "Остаток"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}
QVariant ItemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int r = index.row();
    auto f = [&](const char* n) { return field(r, QString::fromLatin1(n)); };
    if (role == Qt::TextAlignmentRole) return right(index.column(), {ColPrice, ColVat, ColPriceVat, ColRest});
    if (role == Qt::ForegroundRole && index.column() == ColRest) return QColor(0, 0, 128);
    if (role == mainwin::SecondLineRole) {
        // The slash stays even when the group has no section row.
        if (index.column() == ColName) return db::Text(f("gname")) + QStringLiteral("/") + db::Text(f("rname"));
        if (index.column() == ColCode) return db::Text(f("kod5"));
        return {};
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case ColName: return db::Text(f("name"));
    case ColCode: return db::Text(f("kod"));
    case ColUnit: return db::Text(f("edizm"));
    case ColPrice: return money(f("cenar"));
    case ColVat: return rate(f("stnds"));
    // The VAT is rounded before it is added: 99.99 at 18% gives 17.9982, then 18.00, so 117.99 is
    // shown. The query's cenands stays unrounded at 117.9882 and serves sorting, not display.
    case ColPriceVat: {
        const double c = db::Num(f("cenar"));
        return common::FormatMoney(c + common::DRound(common::Decimals(2), c * db::Num(f("stnds")) / 100.0));
    }
    case ColRest: return common::FormatEdit(db::Num(f("oi")));
    }
    return {};
}

int BalancesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}
QVariant BalancesModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Same order as BalancesModel::Column, which differs from that of the item list.
    static const char* const titles[] = {"Склад", "Поставщик", "Цена поступ.", "НДС, %", "Остаток"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}
QVariant BalancesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int r = index.row();
    auto f = [&](const char* n) { return field(r, QString::fromLatin1(n)); };
    if (role == Qt::TextAlignmentRole) return right(index.column(), {ColPrice, ColVat, ColRest});
    if (role == Qt::ForegroundRole && index.column() == ColRest) return QColor(0, 0, 255);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case ColSklad: return db::Text(f("sname"));
    case ColPost: return db::Text(f("pname"));
    case ColPrice: return money(f("cena"));
    case ColVat: return rate(f("stnds"));
    case ColRest: return common::FormatEdit(db::Num(f("oi")));
    }
    return {};
}

// The two columns have no enum: 0 is fio2 and 1 is doljnost, a pairing that headerData and data
// each repeat and that must stay the same in both.
int MolModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}
double MolModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}
QVariant MolModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("ФИО Сотрудника") : QStringLiteral("Должность");
}
QVariant MolModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return db::Text(field(index.row(), index.column() == 0 ? QStringLiteral("fio2") : QStringLiteral("doljnost")));
}

} // namespace pickers
