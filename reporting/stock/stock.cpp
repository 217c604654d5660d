/*
 * Turns stock movement lines into the work tables behind the reports. The query functions return
 * SQL with its parameters in the order of the placeholders, and the Build functions create the
 * table, run the query and write rows between begin() and commit(). Movement types 1 and 3 add to
 * idsklad, and types 2, 3 and 4 take from idsklad2, so a type 3 line counts on both sides. Amounts
 * and quantities are added up as Kopecks, which are whole hundredths, so sums pick up no binary
 * fractions. Where a report gathers several query rows into one, it depends on the query's sort
 * order.
 */
#include "stock.h"

#include "core/common/money.h"
#include "core/db/session.h"
#include "warehouse/ledger/ledger.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

#include <map>

namespace reporting::stock {

using common::Decimals;
using common::DRound;
using common::IsZeroAmount;
using warehouse::Conditions;

namespace {

const QString F_IDT = QStringLiteral("IDT");

// The item conditions of the goods filter over `t` (item), `g` (group), `r`
// (section), goods only unless services are asked for.
Conditions ItemConditions(const warehouse::GoodsFilter& f, bool goodsOnly)
{
    Conditions c;
    // A row whose usl is null would fail this test too, since an SQL comparison with null is not
    // true.
    if (goodsOnly) c.add(QStringLiteral("t.usl <> 1"));
    warehouse::AddItemConditions(c, f);
    return c;
}

// The joins every movement query shares: the line's batch, its item, the
// item's group and section.
const char* const kLineJoins = " from obrt2 l join obrt b on b.id = l.idobrt join tovar t on t.id = b.idtovar "
                               "left join gruppat g on g.id = t.idgruppa left join razdel r on r.id = g.idrazdel ";

// The order of the reports' items: group, then item, by upper-case name and id.
const char* const kItemOrder = " order by g.name2, g.id, t.name2, t.id";

} // namespace

// --- VedomOS -----------------------------------------------------------------

warehouse::Query VedomQuery(const VedomInput& in)
{
    // The opening quantity is everything in minus everything out before the first day; in and out
    // are then counted from that day on, and the outer date test cuts off what follows the last
    // day. With a period from 1 March, 10 received on 28 February and 3 sold on 1 March give ow
    // 10, pl 0 and mi 3. A type 3 line with the same warehouse on both sides cancels out in ow but
    // counts in both pl and mi.
    const Conditions c = ItemConditions(in.filter, true);
    // The lines that touch the warehouse up to the end of the period, summed
    // per batch from the lines alone (their indexes on the warehouse sides),
    // then per item; an item without such lines has nothing to show. The
    // price is that of the batch of the item's first line in any warehouse.
    const QString sql =
        QStringLiteral(
            "select a.idtovar, g.name, t.name, t.kod, t.kod5, t.edizm, fb.cena, fb.id, a.ow, a.pl, a.mi "
            "from (select y.idtovar, y.ow, y.pl, y.mi, "
            "(select first 1 l2.idobrt from obrt b2 join obrt2 l2 on l2.idobrt = b2.id "
            "where b2.idtovar = y.idtovar order by l2.dat, l2.id) as firstobrt "
            "from (select b.idtovar, sum(x.ow) as ow, sum(x.pl) as pl, sum(x.mi) as mi "
            "from (select l.idobrt, "
            "sum(case when l.dat < ? then (case when l.ttype in (1, 3) and l.idsklad = ? then l.kolvo else 0 end) "
            "- (case when l.ttype in (2, 3, 4) and l.idsklad2 = ? then l.kolvo else 0 end) else 0 end) as ow, "
            "sum(case when l.dat >= ? and l.ttype in (1, 3) and l.idsklad = ? then l.kolvo else 0 end) as pl, "
            "sum(case when l.dat >= ? and l.ttype in (2, 3, 4) and l.idsklad2 = ? then l.kolvo else 0 end) as mi "
            "from obrt2 l where (l.idsklad = ? or l.idsklad2 = ?) and l.dat <= ? group by l.idobrt) x "
            "join obrt b on b.id = x.idobrt join tovar t on t.id = b.idtovar "
            "left join gruppat g on g.id = t.idgruppa left join razdel r on r.id = g.idrazdel where 1 = 1")
        + c.sql()
        // an item whose four quantities are all 0 shows nothing: it comes no further
        + QStringLiteral(" group by b.idtovar having sum(x.ow) <> 0 or sum(x.pl) <> 0 or sum(x.mi) <> 0) y) a "
                         "join tovar t on t.id = a.idtovar left join gruppat g on g.id = t.idgruppa "
                         "left join obrt fb on fb.id = a.firstobrt")
        + QLatin1String(kItemOrder);
    // The order follows the placeholders: first day and the warehouse twice for ow, first day and
    // warehouse for pl, the same for mi, then the warehouse twice and the last day for the row
    // test. A change to the SQL text has to move these along with it.
    QVariantList params{in.from, in.idsklad, in.idsklad, in.from, in.idsklad, in.from, in.idsklad,
                        in.idsklad, in.idsklad, in.to};
    // The filter's conditions stand after all the placeholders above, so its parameters come last.
    params << c.params;
    return {sql, params};
}

// Writes one row per item, with four quantities and their values, and returns the column totals.
// An item has a single price here, that of its first batch, even if its stock came from batches
// with different prices.
VedomTotals BuildVedomOS(db::Session& s, const VedomInput& in, WorkTable& t)
{
    t.create({WorkField::num(F_IDT), WorkField::num(QStringLiteral("UROVEN")), WorkField::num(QStringLiteral("IDOS")),
              WorkField::num(QStringLiteral("CENA")), WorkField::text(QStringLiteral("NAMEG")),
              WorkField::text(QStringLiteral("NAMET")), WorkField::text(QStringLiteral("SERNUM")),
              WorkField::text(QStringLiteral("KOD")), WorkField::text(QStringLiteral("KOD5")),
              WorkField::text(QStringLiteral("EDIZM")), WorkField::text(QStringLiteral("MODEL")),
              WorkField::num(QStringLiteral("OW")), WorkField::num(QStringLiteral("PLUS")),
              WorkField::num(QStringLiteral("MINUS")), WorkField::num(QStringLiteral("OI")),
              WorkField::num(QStringLiteral("SOW")), WorkField::num(QStringLiteral("SPLUS")),
              WorkField::num(QStringLiteral("SMINUS")), WorkField::num(QStringLiteral("SOI")),
              WorkField::num(QStringLiteral("G"))});
    const warehouse::Query query = VedomQuery(in);
    db::Query q = s.browse(query.sql, query.params);

    VedomTotals tot;
    WorkRow row(t);
    t.begin();
    while (q.next()) {
        const double cena = db::Num(q.value(6));
        // Quantities use Kopecks too, so they are held to two decimals. The closing quantity comes
        // from the rounded figures and so always agrees with the other three: 10 + 5 - 3 gives 12.
        const Kopecks ow = Kopecks::of(db::Num(q.value(8)));
        const Kopecks plus = Kopecks::of(db::Num(q.value(9)));
        const Kopecks minus = Kopecks::of(db::Num(q.value(10)));
        const Kopecks oi = ow + plus - minus;
        // Each value is rounded on its own from quantity times price, so the closing value can
        // differ by a kopeck from the other three. At a price of 0.31, opening and received
        // quantities of 0.60 are worth 0.19 each, while the closing 1.20 is worth 0.37 and not
        // 0.38.
        auto value = [cena](Kopecks qty) { return Kopecks::of(qty.amount() * cena); };
        const Kopecks sow = value(ow), splus = value(plus), sminus = value(minus), soi = value(oi);
        tot.ow += sow;
        tot.plus += splus;
        tot.minus += sminus;
        tot.oi += soi;
        // The query tests the unrounded sums, so a tiny remainder can still round to 0.00 here.
        // Such an item stays in the table with G at 0 and adds nothing to the totals.
        const bool shown = ow.value != 0 || plus.value != 0 || minus.value != 0 || oi.value != 0;
        row.set(F_IDT, db::Num(q.value(0)));
        row.set(QStringLiteral("UROVEN"), 0);
        row.set(QStringLiteral("IDOS"), db::Num(q.value(7)));
        row.set(QStringLiteral("CENA"), cena);
        row.set(QStringLiteral("NAMEG"), db::Text(q.value(1)));
        row.set(QStringLiteral("NAMET"), db::Text(q.value(2)));
        row.set(QStringLiteral("KOD"), db::Text(q.value(3)));
        row.set(QStringLiteral("KOD5"), db::Text(q.value(4)));
        row.set(QStringLiteral("EDIZM"), db::Text(q.value(5)));
        row.set(QStringLiteral("OW"), ow.amount());
        row.set(QStringLiteral("PLUS"), plus.amount());
        row.set(QStringLiteral("MINUS"), minus.amount());
        row.set(QStringLiteral("OI"), oi.amount());
        row.set(QStringLiteral("SOW"), sow.amount());
        row.set(QStringLiteral("SPLUS"), splus.amount());
        row.set(QStringLiteral("SMINUS"), sminus.amount());
        row.set(QStringLiteral("SOI"), soi.amount());
        row.set(QStringLiteral("G"), shown ? 1 : 0);
        row.append();
    }
    t.commit();
    return tot;
}

// --- JurnalOS ------------------------------------------------------------------

QList<Warehouse> JurnalWarehouses(db::Session& s)
{
    // The id 0 record is no real choice for a column and is left out. The order of this list fixes
    // the order of the journal's warehouse columns.
    QList<Warehouse> list;
    db::Query q = s.browse(QStringLiteral("select id, name from sklad where id <> 0 order by name2, id"));
    while (q.next()) list.append({db::Num(q.value(0)), db::Text(q.value(1))});
    return list;
}

// Names the field for the warehouse at position k of the list: position 0 is IDS_3. Builders and
// readers of the table have to use this one mapping.
QString JurnalSlot(int k)
{
    return QStringLiteral("IDS_%1").arg(k + 3);
}

warehouse::Query JurnalQuery(const QDate& date, const warehouse::GoodsFilter& f)
{
    // Incoming lines count as plus and outgoing as minus, each grouped under its own warehouse. A
    // type 3 line of 5 gives +5 to one warehouse and -5 to the other, which leaves the item's sum
    // over both unchanged. The sort keeps all rows of an item together, and BuildJurnalOS needs
    // that.
    const Conditions c = ItemConditions(f, true);
    // The balance of every batch in every warehouse from the lines alone,
    // then per item and warehouse: the batches, not the lines, meet the items.
    const QString sql =
        QStringLiteral("select a.idtovar, a.idsklad, a.q, g.name, t.name, t.edizm, t.kod, t.kod5, t.cenar, t.stnds "
                       "from (select b.idtovar, x.idsklad, sum(x.q) as q from ("
                       "select l.idobrt, l.idsklad, sum(l.kolvo) as q from obrt2 l "
                       "where l.ttype in (1, 3) and l.dat <= ? group by l.idobrt, l.idsklad "
                       "union all select l.idobrt, l.idsklad2, -sum(l.kolvo) from obrt2 l "
                       "where l.ttype in (2, 3, 4) and l.dat <= ? group by l.idobrt, l.idsklad2) x "
                       "join obrt b on b.id = x.idobrt join tovar t on t.id = b.idtovar "
                       "left join gruppat g on g.id = t.idgruppa left join razdel r on r.id = g.idrazdel where 1 = 1")
        + c.sql()
        // an empty cell adds nothing, and an item of empty cells shows nothing
        + QStringLiteral(" group by b.idtovar, x.idsklad having sum(x.q) <> 0) a join tovar t on t.id = a.idtovar "
                         "left join gruppat g on g.id = t.idgruppa")
        + QLatin1String(kItemOrder) + QStringLiteral(", a.idsklad");
    // The date is given twice, once for each half of the union.
    QVariantList params{date, date};
    params << c.params;
    return {sql, params};
}

// Turns the query's rows, one per item and warehouse, into one row per item with a column per
// warehouse. It collects an item's cells in qty and writes them out when the next item begins.
Result BuildJurnalOS(db::Session& s, const QDate& date, const warehouse::GoodsFilter& f,
                     const QList<Warehouse>& warehouses, WorkTable& t)
{
    // Tested before the table is created, so a refusal leaves an earlier table as it was.
    if (warehouses.size() > kJurnalMaxWarehouses)
        return Result::fail(QStringLiteral("Складов %1, отчет вмещает не более %2 складов").arg(warehouses.size())
                                .arg(kJurnalMaxWarehouses));
    QList<WorkField> fields{WorkField::num(QStringLiteral("IDTOVAR")), WorkField::text(QStringLiteral("NAMEG")),
                            WorkField::text(QStringLiteral("NAMET")), WorkField::text(QStringLiteral("EDIZM")),
                            WorkField::text(QStringLiteral("KODT")), WorkField::text(QStringLiteral("KODT5"))};
    // Two more than the warehouses, because their fields start at IDS_3: with 3 warehouses the
    // fields run from IDS_1 to IDS_5, and JurnalSlot(0) to JurnalSlot(2) use the last three.
    const int slotCount = 2 + int(warehouses.size());
    for (int n = 1; n <= slotCount; ++n) fields << WorkField::num(QStringLiteral("IDS_%1").arg(n));
    fields << WorkField::num(QStringLiteral("CENAR")) << WorkField::num(QStringLiteral("ITOGO"))
           << WorkField::num(QStringLiteral("G"));
    if (Result r = t.create(fields); !r.ok) return r;

    // Ids are compared exactly as doubles. This works because the list from JurnalWarehouses and
    // the query rows both read them through db::Num.
    std::map<double, int> column; // warehouse id -> its index in the list
    for (int k = 0; k < warehouses.size(); ++k) column[warehouses[k].id] = k;

    const warehouse::Query query = JurnalQuery(date, f);
    db::Query q = s.browse(query.sql, query.params);

    WorkRow row(t);
    // The field positions are looked up once, after the table exists, so that writing an item does
    // not search for each column by name.
    std::vector<int> slotField(size_t(warehouses.size()));
    for (int k = 0; k < warehouses.size(); ++k) slotField[size_t(k)] = row.index(JurnalSlot(k));
    t.begin();
    double current = 0;
    bool have = false;
    std::vector<Kopecks> qty(size_t(warehouses.size()));
    // Writes the item gathered so far. Its texts and price were put into row when the item began,
    // so the cells and the total are all that is added here. Before the first item it does
    // nothing.
    auto flush = [&] {
        if (!have) return;
        Kopecks total;
        for (size_t k = 0; k < qty.size(); ++k) {
            row.set(slotField[k], qty[k].amount());
            total += qty[k];
        }
        row.set(QStringLiteral("ITOGO"), total.amount());
        // G follows the item's total and not its single cells: 5 in one warehouse and -5 in
        // another give a total of 0 and G 0.
        row.set(QStringLiteral("G"), total.value != 0 ? 1 : 0);
        row.append();
    };
    while (q.next()) {
        const double idtovar = db::Num(q.value(0));
        // have marks the first row by itself, so an item id equal to the starting value of current
        // would still begin a new item.
        if (!have || idtovar != current) {
            flush();
            have = true;
            current = idtovar;
            // The query sends no row for an empty cell, so without this reset the previous item's
            // quantities would stay in those columns.
            std::fill(qty.begin(), qty.end(), Kopecks());
            const double cenar = db::Num(q.value(8));
            row.set(QStringLiteral("IDTOVAR"), idtovar);
            row.set(QStringLiteral("NAMEG"), db::Text(q.value(3)));
            row.set(QStringLiteral("NAMET"), db::Text(q.value(4)));
            row.set(QStringLiteral("EDIZM"), db::Text(q.value(5)));
            row.set(QStringLiteral("KODT"), db::Text(q.value(6)));
            row.set(QStringLiteral("KODT5"), db::Text(q.value(7)));
            // Adds stnds percent to the price, with the added part rounded to two decimals first:
            // 49.99 at 20 gives 9.998, rounded to 10.00, and so 59.99.
            row.set(QStringLiteral("CENAR"), cenar + DRound(Decimals(2), cenar * db::Num(q.value(9)) / 100));
        }
        // A balance in a warehouse that is not on the list is passed over, and so it is missing
        // from the item's total as well.
        const auto it = column.find(db::Num(q.value(1)));
        if (it != column.end()) qty[size_t(it->second)] += Kopecks::of(db::Num(q.value(2)));
    }
    // Items are written when the next one starts, so the last one has to be written after the
    // loop. With no rows at all this does nothing and the table stays empty.
    flush();
    t.commit();
    return {};
}

// --- inv_sklad_mol -----------------------------------------------------------

QString MolName(const QString& fam, const QString& im, const QString& ot, const QDate& birthday)
{
    // simplified() closes the gap a missing part leaves: "ab", "" and "cd" become "AB CD". The
    // upper case is what the person search in ShowSkladMol relies on.
    QString name = db::UpperTwin(QStringList{fam.trimmed(), im.trimmed(), ot.trimmed()}.join(QLatin1Char(' ')).simplified());
    // The birthday tells apart people with the same name; 5 March 1980 is added as " (05.03.80)".
    // A missing date, or one up to and including 1 January 1910, is left out.
    if (birthday.isValid() && birthday > QDate(1910, 1, 1))
        name += QStringLiteral(" (") + birthday.toString(QStringLiteral("dd.MM.yy")) + QLatin1Char(')');
    // With all three name parts empty the text would start with the space before the bracket.
    return name.trimmed();
}

// Gives the balance of each batch by warehouse and person up to and including the date. The person
// text is not part of this query: it is applied later to the work table, so it can change without
// a new query.
warehouse::Query SkladMolQuery(const SkladMolInput& in)
{
    Conditions c;
    c.add(QStringLiteral("t.usl <> 1"));
    // A box left blank or holding just spaces adds no condition, so it does not restrict the
    // report.
    auto like = [&](const char* column, const QString& typed) {
        if (!typed.trimmed().isEmpty()) c.add(QString::fromLatin1(column) + QStringLiteral(" like ?"), {db::LikeAnywhere(typed)});
    };
    like("t.name2", in.name);
    like("t.kod2", in.code);
    like("t.kod52", in.producer);
    // the chosen warehouse by its id: two warehouses may share a part of a name
    Conditions plus, minus;
    // The restriction goes into both halves of the union, on the receiving side for incoming lines
    // and on the giving side for outgoing ones. Lines of other warehouses are then dropped before
    // they are summed.
    if (in.idsklad != 0) {
        plus.add(QStringLiteral("l.idsklad = ?"), {in.idsklad});
        minus.add(QStringLiteral("l.idsklad2 = ?"), {in.idsklad});
    }
    // the balance per batch, warehouse and person from the lines alone; the
    // item texts then test the batches, not every line
    const QString sql =
        QStringLiteral("select a.idobrt, a.idsklad, a.idmol, a.q, b.dat, b.cena, b.invnum, b.sernum, b.model, "
                       "t.name, t.kod, t.kod5, t.edizm, g.name, k.name, m.fam, m.im, m.ot, m.birthday "
                       "from (select x.idobrt, x.idsklad, x.idmol, sum(x.q) as q from ("
                       "select l.idobrt, l.idsklad, l.idmol, sum(l.kolvo) as q from obrt2 l "
                       "where l.ttype in (1, 3) and l.dat <= ?")
        + plus.sql()
        + QStringLiteral(" group by l.idobrt, l.idsklad, l.idmol "
                         "union all select l.idobrt, l.idsklad2, l.idmol2, -sum(l.kolvo) from obrt2 l "
                         "where l.ttype in (2, 3, 4) and l.dat <= ?")
        + minus.sql()
        + QStringLiteral(" group by l.idobrt, l.idsklad2, l.idmol2) x group by x.idobrt, x.idsklad, x.idmol "
                         // a batch gone from a warehouse leaves nothing to show
                         "having sum(x.q) <> 0) a "
                         "join obrt b on b.id = a.idobrt join tovar t on t.id = b.idtovar "
                         "left join gruppat g on g.id = t.idgruppa "
                         "left join sklad k on k.id = a.idsklad left join kart m on m.id = a.idmol where 1 = 1")
        + c.sql();
    QVariantList params{in.date};
    // The order follows the SQL text: date and warehouse for the incoming half, the same for the
    // outgoing half, then the item texts. With warehouse 7 and a typed name that is date, 7, date,
    // 7, pattern; without a warehouse it is date, date, pattern.
    params << plus.params << in.date << minus.params << c.params;
    return {sql, params};
}

// Fills the table with the rows for all persons, whatever in.mol holds, and returns the total of
// those that ShowSkladMol then leaves in view.
Kopecks BuildSkladMol(db::Session& s, const SkladMolInput& in, WorkTable& t)
{
    t.create({WorkField::num(QStringLiteral("IDSKLAD")), WorkField::text(QStringLiteral("NAMES")),
              WorkField::text(QStringLiteral("INV")), WorkField::text(QStringLiteral("EDIZM")),
              WorkField::text(QStringLiteral("SER")), WorkField::text(QStringLiteral("MODEL")),
              WorkField::num(QStringLiteral("IDMOL")), WorkField::text(QStringLiteral("NAMEM")),
              WorkField::num(QStringLiteral("IDOBRT")), WorkField::text(QStringLiteral("NAMEG")),
              WorkField::text(QStringLiteral("NAMET")), WorkField::text(QStringLiteral("KODT")),
              WorkField::text(QStringLiteral("KODT5")), WorkField::num(QStringLiteral("KOLVO")),
              WorkField::num(QStringLiteral("CENA")), WorkField::num(QStringLiteral("SUMMA")),
              WorkField::date(QStringLiteral("DAT")), WorkField::num(QStringLiteral("G"))});
    const warehouse::Query query = SkladMolQuery(in);
    db::Query q = s.browse(query.sql, query.params);
    WorkRow row(t);
    // Caches the finished name by person id, so MolName runs once per person in a build.
    QHash<double, QString> names;
    t.begin();
    while (q.next()) {
        const Kopecks qty = Kopecks::of(db::Num(q.value(3)));
        const double cena = db::Num(q.value(5));
        row.set(QStringLiteral("IDOBRT"), db::Num(q.value(0)));
        row.set(QStringLiteral("IDSKLAD"), db::Num(q.value(1)));
        row.set(QStringLiteral("IDMOL"), db::Num(q.value(2)));
        row.set(QStringLiteral("KOLVO"), qty.amount());
        row.set(QStringLiteral("DAT"), q.value(4).toDate());
        row.set(QStringLiteral("CENA"), cena);
        row.set(QStringLiteral("INV"), db::Text(q.value(6)));
        row.set(QStringLiteral("SER"), db::Text(q.value(7)));
        row.set(QStringLiteral("MODEL"), db::Text(q.value(8)));
        row.set(QStringLiteral("NAMET"), db::Text(q.value(9)));
        row.set(QStringLiteral("KODT"), db::Text(q.value(10)));
        row.set(QStringLiteral("KODT5"), db::Text(q.value(11)));
        row.set(QStringLiteral("EDIZM"), db::Text(q.value(12)));
        row.set(QStringLiteral("NAMEG"), db::Text(q.value(13)));
        row.set(QStringLiteral("NAMES"), db::Text(q.value(14)));
        // a handful of persons answer for thousands of rows
        const double idmol = db::Num(q.value(2));
        auto name = names.constFind(idmol);
        if (name == names.cend())
            name = names.insert(idmol, MolName(db::Text(q.value(15)), db::Text(q.value(16)), db::Text(q.value(17)),
                                               q.value(18).toDate()));
        row.set(QStringLiteral("NAMEM"), *name);
        // Worked out from the rounded quantity, so the amount agrees with the figures printed
        // beside it: 1.20 at 3.33 is 3.996 and becomes 4.00.
        row.set(QStringLiteral("SUMMA"), Kopecks::of(qty.amount() * cena).amount());
        // The query drops exact zeros; this also marks balances that become zero after rounding,
        // and the view below leaves them out.
        row.set(QStringLiteral("G"), qty.value != 0 ? 1 : 0);
        row.append();
    }
    t.commit();
    // Comes after the commit, as it sets the view on the finished rows and sums them.
    return ShowSkladMol(in, t);
}

// Chooses which rows of the filled table are shown and in what order, and returns their total. It
// leaves the rows themselves alone, so it can be called again whenever the person text or the
// order changes.
Kopecks ShowSkladMol(const SkladMolInput& in, WorkTable& t)
{
    QString where = QStringLiteral("G = 1");
    QVariantList params;
    const QString mol = db::UpperTwin(in.mol);
    if (!mol.isEmpty()) {
        // the names are upper-case already; instr does not treat % or _ as patterns
        where += QStringLiteral(" and instr(NAMEM, ?) > 0");
        params << mol;
    }
    // Warehouses are ordered by id, not by name. The rowid at the end fixes the order of rows that
    // are otherwise equal, so repeated calls show them alike.
    t.setView(where, params,
              in.molFirst ? QStringLiteral("NAMEM, IDSKLAD, NAMEG, NAMET, rowid")
                          : QStringLiteral("IDSKLAD, NAMEM, NAMEG, NAMET, rowid"));
    // the shown rows' total in whole kopecks (each SUMMA is a rounded amount already)
    QSqlQuery q(t.database());
    // Uses the same condition and parameters as the view, so the total matches the rows shown. The
    // round() matters because 0.29 * 100 comes out just under 29 as a double; coalesce() turns the
    // null sum of an empty view into 0.
    q.prepare(QStringLiteral("select coalesce(sum(round(SUMMA * 100)), 0) from %1 where %2").arg(t.name(), where));
    for (const QVariant& p : params) q.addBindValue(p);
    // Failure is thrown rather than returned as a total, since a 0 would look like an empty
    // report. The report window calls this inside ui::Guarded.
    if (!q.exec() || !q.next()) throw std::runtime_error(("work table: " + q.lastError().text()).toStdString());
    return Kopecks{q.value(0).toLongLong()};
}

// --- VedVyb --------------------------------------------------------------------

warehouse::Query VedVybQuery(const VedVybInput& in)
{
    // Write-offs are valued at the batch's price, sales at the line's price plus ndsp percent. For
    // a sale of 3 at 10.33 with 20 percent, the line is 30.99, the added part 6.198 becomes 6.20,
    // and the line counts as 37.19.
    const bool sales = in.ttype == warehouse::Sale;
    // write-offs are goods; sales are goods and services
    const Conditions c = ItemConditions(in.filter, !sales);
    // Amounts are rounded per line, as money, before they are added up:
    // the numeric columns keep the products exact and round() halves away from zero.
    const QString amount = sales ? QStringLiteral("round(l.kolvo * l.cenap, 2) + round(l.ndsp * round(l.kolvo * l.cenap, 2) / 100, 2)")
                                 : QStringLiteral("round(b.cena * l.kolvo, 2)");
    // Gives one row per item and month with a sum other than 0, an item's months following each
    // other. The amount expression is put in twice, for the sum and for the test on it; it holds
    // no placeholders, so the parameters are not affected.
    const QString sql =
        QStringLiteral("select a.idtovar, a.mes, a.s, g.name, t.name, t.kod, t.kod5 from "
                       "(select b.idtovar, extract(month from l.dat) as mes, sum(")
        + amount + QStringLiteral(") as s") + QLatin1String(kLineJoins)
        + QStringLiteral("where l.ttype = ? and l.dat >= ? and l.dat <= ?") + c.sql()
        + QStringLiteral(" group by b.idtovar, extract(month from l.dat) having sum(")
        + amount + QStringLiteral(") <> 0) a join tovar t on t.id = a.idtovar "
                         "left join gruppat g on g.id = t.idgruppa")
        + QLatin1String(kItemOrder) + QStringLiteral(", a.mes");
    // Both ends of the year are included by the date tests.
    QVariantList params{in.ttype, QDate(in.year, 1, 1), QDate(in.year, 12, 31)};
    params << c.params;
    return {sql, params};
}

// Writes a totals row and then one row per item with twelve month columns and a yearly sum. Months
// the query does not return stay at 0.
void BuildVedVyb(db::Session& s, const VedVybInput& in, WorkTable& t)
{
    QList<WorkField> fields{WorkField::num(QStringLiteral("IDTOVAR")), WorkField::text(QStringLiteral("NAMEG")),
                            WorkField::text(QStringLiteral("NAMET")), WorkField::text(QStringLiteral("KODT")),
                            WorkField::text(QStringLiteral("KODT5"))};
    for (int m = 1; m <= 12; ++m) fields << WorkField::num(QStringLiteral("MES%1").arg(m));
    fields << WorkField::num(QStringLiteral("ITOG")) << WorkField::num(QStringLiteral("G"));
    t.create(fields, {QStringLiteral("IDTOVAR")});

    const warehouse::Query query = VedVybQuery(in);
    db::Query q = s.browse(query.sql, query.params);

    t.begin();
    // Appended first so that it stands before the items, though its figures are not known until
    // the loop ends. The returned row number is kept to fill them in, and the id -1 marks it as no
    // item.
    const qint64 totalsRow = t.append({{QStringLiteral("IDTOVAR"), -1}, {QStringLiteral("NAMET"), QStringLiteral("ИТОГО")},
                                       {QStringLiteral("G"), 1}});
    // Thirteen places let the month number be the index; place 0 is not used.
    Kopecks all[13];
    double current = 0;
    bool have = false;
    QVariantMap row;
    Kopecks months[13];
    // Finishes one item: writes its months and their sum, and adds the months to the grand totals
    // in the same pass.
    auto flush = [&] {
        if (!have) return;
        Kopecks itog;
        bool any = false;
        for (int m = 1; m <= 12; ++m) {
            row.insert(QStringLiteral("MES%1").arg(m), months[m].amount());
            itog += months[m];
            all[m] += months[m];
            // One month other than 0 is enough to show the item, so 50 in May and -50 in June keep
            // it in view with a yearly sum of 0.
            any = any || months[m].value != 0;
        }
        row.insert(QStringLiteral("ITOG"), itog.amount());
        row.insert(QStringLiteral("G"), any ? 1 : 0);
        t.append(row);
    };
    while (q.next()) {
        const double idtovar = db::Num(q.value(0));
        if (!have || idtovar != current) {
            flush();
            have = true;
            current = idtovar;
            // Cleared for each item, as the query leaves out months without an amount and the old
            // figures would remain.
            for (Kopecks& m : months) m = Kopecks();
            row = {{QStringLiteral("IDTOVAR"), idtovar},
                   {QStringLiteral("NAMEG"), db::Text(q.value(3))},
                   {QStringLiteral("NAMET"), db::Text(q.value(4))},
                   {QStringLiteral("KODT"), db::Text(q.value(5))},
                   {QStringLiteral("KODT5"), db::Text(q.value(6))}};
        }
        const int m = q.value(1).toInt();
        // The range test keeps a month that could not be read, which toInt() gives as 0, out of
        // the sums and guards the array bounds.
        if (m >= 1 && m <= 12) months[m] += Kopecks::of(db::Num(q.value(2)));
    }
    // The last item has no following one to trigger its writing. It must also come before the
    // totals are read, because flush adds the item to them.
    flush();
    QVariantMap totals;
    Kopecks itog;
    for (int m = 1; m <= 12; ++m) {
        totals.insert(QStringLiteral("MES%1").arg(m), all[m].amount());
        itog += all[m];
    }
    totals.insert(QStringLiteral("ITOG"), itog.amount());
    t.set(totalsRow, totals);
    t.commit();
}

// --- RepOprix ------------------------------------------------------------------

warehouse::Query RepOprixQuery()
{
    // Picks batches from type 1 operations whose kolvo and plus differ, with a missing plus taken
    // as 0. Sorting by name and then by idpost keeps two suppliers of the same name in separate
    // groups.
    return {QStringLiteral(
        "select b.idpost, p.name, t.name, t.kod, g.name, b.kolvo, coalesce(b.plus, 0), o.dat "
        "from obrt b join oper o on o.id = b.idoper join tovar t on t.id = b.idtovar "
        "left join gruppat g on g.id = t.idgruppa left join post p on p.id = b.idpost "
        "where o.ttype = 1 and b.kolvo - coalesce(b.plus, 0) <> 0 "
        "order by p.name, b.idpost, o.dat, b.id"), {}};
}

// Writes three kinds of rows, told apart by UROVEN: 0 for the grand total, 1 for a supplier and 3
// for a batch. The total and supplier rows are appended ahead of their details and get their sums
// later.
void BuildRepOprix(db::Session& s, WorkTable& t)
{
    t.create({WorkField::num(QStringLiteral("IDPOST")), WorkField::num(QStringLiteral("UROVEN")),
              WorkField::text(QStringLiteral("NAMEP"), 100), WorkField::text(QStringLiteral("KODT"), 100),
              WorkField::text(QStringLiteral("NAMET"), 100), WorkField::text(QStringLiteral("NAMEG"), 100),
              WorkField::num(QStringLiteral("KOLVO")), WorkField::num(QStringLiteral("PLUS")),
              WorkField::date(QStringLiteral("DAT")), WorkField::num(QStringLiteral("G"))});
    const warehouse::Query query = RepOprixQuery();
    db::Query q = s.browse(query.sql, query.params);
    t.begin();
    const qint64 totalsRow = t.append({{QStringLiteral("IDPOST"), -1}, {QStringLiteral("UROVEN"), 0},
                                       {QStringLiteral("NAMEP"), QStringLiteral("Итого")}, {QStringLiteral("G"), 1}});
    Kopecks allKolvo, allPlus, postKolvo, postPlus;
    // -1 means no supplier row is open yet.
    qint64 postRow = -1;
    double idpost = 0;
    // Fills the sums into the open supplier's row once all its batches are read. Batches of 10
    // with 4 and of 5 with 0 give that row 15 and 4.
    auto closePost = [&] {
        if (postRow >= 0)
            t.set(postRow, {{QStringLiteral("KOLVO"), postKolvo.amount()}, {QStringLiteral("PLUS"), postPlus.amount()}});
    };
    while (q.next()) {
        const Kopecks kolvo = Kopecks::of(db::Num(q.value(5)));
        const Kopecks plus = Kopecks::of(db::Num(q.value(6)));
        // The query compares unrounded figures, so 5.001 against 5 gets this far and is dropped
        // here. The test stands before the supplier row is made, so a supplier with nothing but
        // such batches gets no row.
        if ((kolvo - plus).value == 0) continue;
        const double post = db::Num(q.value(0));
        // The first test opens a group for the first batch even if its supplier id equals the
        // starting value of idpost.
        if (postRow < 0 || post != idpost) {
            // Has to run before postRow and the sums are replaced, or the previous supplier's
            // figures would be lost.
            closePost();
            idpost = post;
            postKolvo = postPlus = Kopecks();
            postRow = t.append({{QStringLiteral("IDPOST"), post}, {QStringLiteral("UROVEN"), 1},
                                {QStringLiteral("NAMEP"), db::Text(q.value(1))}, {QStringLiteral("G"), 1}});
        }
        postKolvo += kolvo;
        postPlus += plus;
        allKolvo += kolvo;
        allPlus += plus;
        t.append({{QStringLiteral("IDPOST"), post}, {QStringLiteral("UROVEN"), 3},
                  {QStringLiteral("NAMET"), db::Text(q.value(2))}, {QStringLiteral("KODT"), db::Text(q.value(3))},
                  {QStringLiteral("NAMEG"), db::Text(q.value(4))}, {QStringLiteral("KOLVO"), kolvo.amount()},
                  {QStringLiteral("PLUS"), plus.amount()}, {QStringLiteral("DAT"), q.value(7).toDate()},
                  {QStringLiteral("G"), 1}});
    }
    // Closes the last supplier, which no later row does; with no batches it does nothing and the
    // grand total is written as 0.
    closePost();
    t.set(totalsRow, {{QStringLiteral("KOLVO"), allKolvo.amount()}, {QStringLiteral("PLUS"), allPlus.amount()}});
    t.commit();
}

} // namespace reporting::stock
