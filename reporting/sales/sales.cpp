/*
 * Builds the report of sales or returns: one statement reads the period's lines, a tree of groups
 * and items collects them in memory, and the tree is then written to the work table depth first. A
 * line's amounts are rounded once, and the same Sums go to its item, its group and the grand
 * total, so the levels agree. Writing waits until reading is over, because the totals row stands
 * before the rows it sums. The statement's sorting sets the order, and the tree keeps groups and
 * items by first appearance.
 */
#include "sales.h"

#include "core/db/session.h"

#include <QHash>

#include <map>
#include <tuple>
#include <vector>

namespace reporting::sales {

using common::DRound;
using common::Kopecks;

namespace {

const QString F_IDTOVAR = QStringLiteral("IDTOVAR");
const QString F_IDGRUPPA = QStringLiteral("IDGRUPPA");
const QString F_UROVEN = QStringLiteral("UROVEN");

// The six amounts of a row: at purchase price and at sale price, each without
// VAT, the VAT, and with VAT.
struct Sums {
    Kopecks s1, nds, s2, sp1, ndsp, sp2;
    void add(const Sums& o)
    {
        s1 += o.s1;
        nds += o.nds;
        s2 += o.s2;
        sp1 += o.sp1;
        ndsp += o.ndsp;
        sp2 += o.sp2;
    }
    // Totals, group, item and line rows all get their amounts here, so a renamed amount field must
    // be changed in this place and in the table's definition.
    void into(WorkRow& r) const
    {
        r.set(QStringLiteral("S1"), s1.amount());
        r.set(QStringLiteral("NDS"), nds.amount());
        r.set(QStringLiteral("S2"), s2.amount());
        r.set(QStringLiteral("SP1"), sp1.amount());
        r.set(QStringLiteral("NDSP"), ndsp.amount());
        r.set(QStringLiteral("SP2"), sp2.amount());
    }
};

// One item row of the report: the whole item in the detailed list, or the item at one combination
// of prices in the grouped one. Only the detailed list fills lines.
struct ItemNode {
    double idtovar = 0, cena = 0, cenap = 0; // the prices only where they part the rows
    QString name, kod, kod5, edizm;
    double kolvo = 0;
    // These products stay unrounded and serve the averages alone; the money shown comes from sums.
    double cenaX = 0, cenapX = 0; // price × quantity, for the average prices
    Sums sums;
    std::vector<QVariantList> lines; // the line rows, ready for the table
};

// The index maps a key to a position in items, because push_back may move the elements and would
// break pointers to them.
struct GroupNode {
    double id = 0;
    QString name;
    Sums sums;
    std::vector<ItemNode> items;
    std::map<std::tuple<double, double, double>, size_t> index; // item, purchase price, sale price
};

// Clears the remainder of binary addition: 0.1 + 0.2 - 0.3 leaves about 5.6e-17, which six
// decimals turn into 0.
double Qty(double x)
{
    return DRound(common::Decimals(6), x);
}

} // namespace

warehouse::Query ProdajQuery(const ProdajInput& in)
{
    warehouse::Conditions c;
    warehouse::AddItemConditions(c, in.filter);
    if (!in.filter.counterparty.trimmed().isEmpty())
        c.add(QStringLiteral("p.name2 like ?"), {db::LikeAnywhere(in.filter.counterparty)});
    if (in.filter.idpost != 0) c.add(QStringLiteral("o.idpost = ?"), {in.filter.idpost});
    // Without this condition negative lines stay among the sales and reduce the sums.
    if (in.returns) c.add(QStringLiteral("l.kolvo < 0"));
    if (in.status == PaidStatus::Paid) c.add(QStringLiteral("o.oplaceno = 1"));
    if (in.status == PaidStatus::Unpaid) c.add(QStringLiteral("coalesce(o.oplaceno, 0) <> 1"));
    // For the seller and the payment kind 0 means any; for the warehouse it is -1, so 0 there is
    // looked up as an id.
    if (in.prodavec != 0) c.add(QStringLiteral("o.prodavec = ?"), {in.prodavec});
    if (in.oplata != 0) c.add(QStringLiteral("o.oplata = ?"), {in.oplata});
    // a good leaves from its line's warehouse, a service is sold by the operation's one
    if (in.idsklad != -1)
        c.add(QStringLiteral("((coalesce(t.usl, 0) <> 1 and l.idsklad2 = ?) or (t.usl = 1 and o.idsklad2 = ?))"),
              {in.idsklad, in.idsklad});
    // ByName adds neither prefix, so goods and services mix in name order within a group. With a
    // prefix, a group that has both comes in two separate runs, and BuildRepProdaj joins them
    // under one heading at the place of the first run.
    QString order = QStringLiteral(" order by ");
    if (in.order == SalesOrder::GoodsFirst) order += QStringLiteral("coalesce(t.usl, 0), ");
    if (in.order == SalesOrder::ServicesFirst) order += QStringLiteral("coalesce(t.usl, 0) desc, ");
    order += QStringLiteral("g.name2, t.idgruppa, t.name2, t.id, l.dat, l.id");
    const QString sql =
        QStringLiteral("select t.idgruppa, g.name, t.id, t.name, t.kod, t.kod5, t.edizm, t.usl, b.cena, b.stnds, "
                       "b.dokum, b.dat, l.dat, l.kolvo, l.cenap, l.ndsp, p.name, k.fio2, sk.name "
                       "from obrt2 l join obrt b on b.id = l.idobrt join tovar t on t.id = b.idtovar "
                       "left join gruppat g on g.id = t.idgruppa left join razdel r on r.id = g.idrazdel "
                       "join oper o on o.id = l.idoper left join post p on p.id = o.idpost "
                       "left join kart k on k.id = o.prodavec left join sklad sk on sk.id = l.idsklad2 "
                       "where l.ttype = 4 and l.dat >= ? and l.dat <= ?")
        + c.sql() + order;
    // Placeholders are filled by position: the two dates stand first in the text, so they lead
    // here and the conditions' values follow in the order they were added.
    QVariantList params{in.from, in.to};
    params << c.params;
    return {sql, params};
}

// The statement's columns are read by position, so a change to the select list in ProdajQuery must
// be carried over to the q.value() numbers here.
void BuildRepProdaj(db::Session& s, const ProdajInput& in, WorkTable& t)
{
    t.create({WorkField::num(F_IDTOVAR), WorkField::num(F_IDGRUPPA), WorkField::num(F_UROVEN),
              WorkField::text(QStringLiteral("NAMEG"), 75), WorkField::text(QStringLiteral("NAMET"), 100),
              WorkField::text(QStringLiteral("NAMET5"), 100), WorkField::text(QStringLiteral("NAMEK"), 75),
              WorkField::text(QStringLiteral("NAMEP"), 75), WorkField::text(QStringLiteral("KODT"), 75),
              WorkField::text(QStringLiteral("KODT5"), 75), WorkField::text(QStringLiteral("EDIZM"), 75),
              WorkField::date(QStringLiteral("DAT")), WorkField::date(QStringLiteral("ODAT")),
              WorkField::text(QStringLiteral("ODOKUM"), 25), WorkField::num(QStringLiteral("KOLVO")),
              WorkField::num(QStringLiteral("CENA")), WorkField::num(QStringLiteral("CENAP")),
              WorkField::num(QStringLiteral("NDS")), WorkField::num(QStringLiteral("NDSP")),
              WorkField::num(QStringLiteral("S1")), WorkField::num(QStringLiteral("S2")),
              WorkField::num(QStringLiteral("SP1")), WorkField::num(QStringLiteral("SP2"))});
    const warehouse::Query query = ProdajQuery(in);
    db::Query q = s.browse(query.sql, query.params);

    WorkRow row(t);
    const int fGroup = row.index(F_IDGRUPPA), fItem = row.index(F_IDTOVAR), fLevel = row.index(F_UROVEN);
    const int fNamet = row.index(QStringLiteral("NAMET")), fNamet5 = row.index(QStringLiteral("NAMET5"));
    const int fEdizm = row.index(QStringLiteral("EDIZM")), fKolvo = row.index(QStringLiteral("KOLVO"));
    const int fCena = row.index(QStringLiteral("CENA")), fCenap = row.index(QStringLiteral("CENAP"));
    std::vector<GroupNode> groups;
    QHash<double, size_t> groupIndex;
    Sums all;
    while (q.next()) {
        const double idgruppa = db::Num(q.value(0));
        const double idtovar = db::Num(q.value(2));
        const bool service = int(db::Num(q.value(7))) == 1; // the item's own mark
        const double cena = db::Num(q.value(8)), stnds = db::Num(q.value(9));
        const double kolvo = db::Num(q.value(13));
        const double cenap = db::Num(q.value(14)), ndsp = db::Num(q.value(15));

        auto gi = groupIndex.constFind(idgruppa);
        if (gi == groupIndex.constEnd()) {
            gi = groupIndex.insert(idgruppa, groups.size());
            groups.push_back({idgruppa, db::Text(q.value(1)), {}, {}, {}});
        }
        // This reference and the one to the item are taken after the insertions and used within
        // this pass only, since a later push_back may move the elements.
        GroupNode& g = groups[*gi];

        Sums line;
        // 3 pieces at 33.33 cost 99.99. VAT at a rate of 20 is taken from that rounded cost,
        // 19.998, so 20.00, and sp2 becomes 119.99.
        line.sp1 = Kopecks::of(cenap * kolvo);
        line.ndsp = Kopecks::of(ndsp * line.sp1.amount() / 100.0);
        // The service takes its sale amounts as purchase amounts too, so it shows no difference
        // between the two sides.
        if (service && in.purchase == PurchasePrice::ServicesAtSalePrice) {
            line.s1 = line.sp1;
            line.nds = line.ndsp;
        } else {
            line.s1 = Kopecks::of(cena * kolvo);
            line.nds = Kopecks::of(stnds * line.s1.amount() / 100.0);
        }
        line.s2 = line.s1 + line.nds;
        line.sp2 = line.sp1 + line.ndsp;

        // In the grouped list only Select lets the purchase price part the rows: an item sold at
        // 150 from batches bought at 100 and 110 gives two rows, while the other two choices give
        // one row with CENA 0. In the detailed list the key is the item alone.
        const double keyCena = in.detailed || in.purchase == PurchasePrice::Select ? cena : 0;
        const auto key = in.detailed ? std::make_tuple(idtovar, 0.0, 0.0) : std::make_tuple(idtovar, keyCena, cenap);
        auto ii = g.index.find(key);
        if (ii == g.index.end()) {
            ItemNode item;
            item.idtovar = idtovar;
            item.cena = keyCena;
            item.cenap = cenap;
            item.name = db::Text(q.value(3));
            item.kod = db::Text(q.value(4));
            item.kod5 = db::Text(q.value(5));
            item.edizm = db::Text(q.value(6));
            ii = g.index.emplace(key, g.items.size()).first;
            g.items.push_back(std::move(item));
        }
        ItemNode& item = g.items[ii->second];
        item.kolvo += kolvo;
        item.cenaX += cena * kolvo;
        item.cenapX += cenap * kolvo;
        item.sums.add(line);
        g.sums.add(line);
        all.add(line);
        if (in.detailed) {
            row.set(fGroup, idgruppa).set(fItem, idtovar).set(fLevel, 3);
            // In a line row NAMET holds the warehouse name and NAMET5 the item's name.
            row.set(fNamet, db::Text(q.value(18))).set(fNamet5, item.name).set(fEdizm, item.edizm);
            row.set(fKolvo, kolvo).set(fCena, cena).set(fCenap, cenap);
            row.set(QStringLiteral("DAT"), q.value(12).toDate()).set(QStringLiteral("ODAT"), q.value(11).toDate());
            row.set(QStringLiteral("ODOKUM"), db::Text(q.value(10)));
            row.set(QStringLiteral("NAMEP"), db::Text(q.value(16))).set(QStringLiteral("NAMEK"), db::Text(q.value(17)));
            line.into(row);
            // Lines wait here as ready values, because their item row comes first and its totals
            // are not known yet.
            item.lines.push_back(row.take());
        }
    }

    t.begin();
    // The totals row is written even when the statement found no lines.
    row.set(fGroup, -1).set(fItem, -1).set(fLevel, 0);
    all.into(row);
    row.append();
    for (const GroupNode& g : groups) {
        row.set(fGroup, g.id).set(fItem, -1).set(fLevel, 1).set(QStringLiteral("NAMEG"), g.name);
        g.sums.into(row);
        row.append();
        for (const ItemNode& item : g.items) {
            row.set(fGroup, g.id).set(fItem, item.idtovar).set(fLevel, 2);
            row.set(fNamet, item.name).set(QStringLiteral("KODT"), item.kod).set(QStringLiteral("KODT5"), item.kod5);
            row.set(fEdizm, item.edizm);
            item.sums.into(row);
            // A sale and its full return leave a quantity of 0, so the rounded value is tested
            // before the averages are divided. Otherwise 2 pieces at 10.00 and 1 at 13.00 give 33
            // / 3 = 11.00.
            const double kolvo = Qty(item.kolvo);
            row.set(fKolvo, kolvo);
            if (!in.detailed) {
                row.set(fCena, item.cena).set(fCenap, item.cenap);
            } else if (kolvo != 0) {
                // the item row of the detailed list shows the average prices of its lines
                row.set(fCena, DRound(common::Decimals(2), item.cenaX / item.kolvo));
                row.set(fCenap, DRound(common::Decimals(2), item.cenapX / item.kolvo));
            }
            row.append();
            for (const QVariantList& d : item.lines) t.appendValues(d);
        }
    }
    t.commit();
    // the grouped list shows no line rows (it has none); the detailed one shows all
    t.setView(in.detailed ? QString() : QStringLiteral("UROVEN in (0, 1, 2)"));
}

QString PaidStatusText(PaidStatus st)
{
    switch (st) {
    case PaidStatus::Paid: return QStringLiteral("Оплачено");
    case PaidStatus::Unpaid: return QStringLiteral("Не оплачено");
    case PaidStatus::All: break;
    }
    return QStringLiteral("Все");
}

// Appends only the choices that narrow the report: blank names and the status All add nothing.
QString ProdajFilterText(const QString& goods, const QString& oplataName, PaidStatus status,
                         const QString& sellerName, const QString& skladName)
{
    QString d = goods;
    if (!oplataName.trimmed().isEmpty()) d += QStringLiteral(", опл: ") + oplataName.trimmed();
    if (status != PaidStatus::All) d += QStringLiteral(", ") + PaidStatusText(status);
    if (!sellerName.trimmed().isEmpty()) d += QStringLiteral(", ") + sellerName.trimmed();
    if (!skladName.trimmed().isEmpty()) d += QStringLiteral(", ") + skladName.trimmed();
    d = d.trimmed();
    // With goods empty the first part added brings its own separator, and its comma is dropped
    // here.
    if (d.startsWith(QLatin1Char(','))) d = d.mid(1, 150);
    return d;
}

} // namespace reporting::sales
