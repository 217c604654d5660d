// The price list: the catalogue's items by group with their sale prices.

#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "sales.h"

#include <QSqlQuery>

namespace reporting::sales {

using common::DRound;

// Puts the filter, mark and kind choices into the where clause but leaves the price choice out:
// BuildPrais applies that while reading, so that a group whose items all drop out still gets its
// heading. The conditions added here hold no placeholders, so the parameters come from the goods
// filter alone.
warehouse::Query PraisQuery(const PraisInput& in)
{
    warehouse::Conditions c;
    warehouse::AddItemConditions(c, in.filter);
    if (in.listed == 0) c.add(QStringLiteral("coalesce(t.price, 0) = 0"));
    if (in.listed == 2) c.add(QStringLiteral("coalesce(t.price, 0) <> 0"));
    if (in.kind == 1) c.add(QStringLiteral("coalesce(t.usl, 0) <> 1"));
    if (in.kind == 2) c.add(QStringLiteral("t.usl = 1"));
    // Sorting by t.idgruppa after g.name2 keeps two groups of the same name apart, and BuildPrais
    // depends on the rows of a group being adjacent.
    return {QStringLiteral("select t.idgruppa, g.name, t.id, t.usl, t.name, t.edizm, t.kod, t.kod5, t.cenar, t.stnds "
                           "from tovar t left join gruppat g on g.id = t.idgruppa left join razdel r on r.id = g.idrazdel "
                           "where t.id > 0")
                + c.sql() + QStringLiteral(" order by g.name2, t.idgruppa, t.name2, t.id"),
            c.params};
}

// Writes the table in one pass over the sorted statement: a heading when the group id changes,
// then a row for each item that passes the price choice.
void BuildPrais(db::Session& s, const PraisInput& in, WorkTable& t)
{
    t.create({WorkField::num(QStringLiteral("IDTOVAR")), WorkField::num(QStringLiteral("USL")),
              WorkField::num(QStringLiteral("IDGRUPPA")), WorkField::num(QStringLiteral("UROVEN")),
              WorkField::text(QStringLiteral("NAMEG"), 75), WorkField::text(QStringLiteral("EDIZM"), 40),
              WorkField::text(QStringLiteral("KODT"), 40), WorkField::text(QStringLiteral("KODT5"), 40),
              WorkField::text(QStringLiteral("NAMET"), 75), WorkField::num(QStringLiteral("CENAP")),
              WorkField::num(QStringLiteral("NDSP")), WorkField::num(QStringLiteral("SP2"))});
    const warehouse::Query query = PraisQuery(in);
    db::Query q = s.browse(query.sql, query.params);
    WorkRow row(t);
    const int fGroup = row.index(QStringLiteral("IDGRUPPA")), fItem = row.index(QStringLiteral("IDTOVAR"));
    const int fLevel = row.index(QStringLiteral("UROVEN")), fUsl = row.index(QStringLiteral("USL"));
    const int fNameg = row.index(QStringLiteral("NAMEG")), fNamet = row.index(QStringLiteral("NAMET"));
    const int fEdizm = row.index(QStringLiteral("EDIZM")), fKodt = row.index(QStringLiteral("KODT"));
    const int fKodt5 = row.index(QStringLiteral("KODT5")), fCenap = row.index(QStringLiteral("CENAP"));
    const int fNdsp = row.index(QStringLiteral("NDSP")), fSp2 = row.index(QStringLiteral("SP2"));
    t.begin();
    // Without this flag a first group with id 0 would equal the starting value of group and get no
    // heading.
    bool first = true;
    double group = 0;
    while (q.next()) {
        const double idgruppa = db::Num(q.value(0));
        // a group keeps its heading even when the price choice leaves none of its items
        if (first || idgruppa != group) {
            first = false;
            group = idgruppa;
            // The heading takes -1 as its item id. Listed items have ids above 0 by the where
            // clause, so the window's search by id cannot stop on a heading.
            row.set(fGroup, idgruppa).set(fItem, -1).set(fNameg, db::Text(q.value(1))).set(fLevel, 1);
            row.append();
        }
        // The price is rounded before it is compared with zero: 0.004 becomes 0.00 and is treated
        // as a zero price.
        const double price = DRound(common::Decimals(2), db::Num(q.value(8)));
        if (in.price == 0 && price == 0) continue;
        if (in.price == 2 && price != 0) continue;
        const double rate = db::Num(q.value(9));
        row.set(fItem, db::Num(q.value(2))).set(fUsl, db::Num(q.value(3))).set(fGroup, idgruppa).set(fLevel, 2);
        row.set(fNamet, db::Text(q.value(4))).set(fEdizm, db::Text(q.value(5)));
        row.set(fKodt, db::Text(q.value(6))).set(fKodt5, db::Text(q.value(7)));
        row.set(fCenap, price).set(fNdsp, rate);
        // VAT is rounded on its own before it is added: 33.33 at a rate of 20 gives 6.666, so
        // 6.67, and a total of 40.00.
        row.set(fSp2, price + DRound(common::Decimals(2), rate * price / 100.0));
        row.append();
    }
    t.commit();
    t.setView(QString());
}

// Writes the rows the table shows without querying the catalogue again. A table that was not
// created gives a default Result, and a failed start() is returned as it is.
Result ExcelPrais(WorkTable& t, const QString& filterText, QString* workFile)
{
    if (!t.isCreated()) return {};
    ExcelReport rep(QStringLiteral("прайс"), QStringLiteral("P"));
    if (Result r = rep.start(); !r.ok) return r;
    xlsx::Sheet& sh = rep.sheet();
    rep.cell(QStringLiteral("A1"), QStringLiteral("Прайс-лист"));
    rep.cell(QStringLiteral("A2"), filterText);
    rep.beginRows(5, 5, 6);
    QSqlQuery q = t.shown();
    // The + 1 steps over a column that shown() returns ahead of the table's own fields.
    auto field = [&](const char* f) { return q.value(t.fieldIndex(QString::fromLatin1(f)) + 1); };
    auto text = [&](const char* f) { return field(f).toString().trimmed(); };
    while (q.next()) {
        // Cleared for each row because headings fill only column 1 and items only columns 2 to 6.
        rep.clearBuffer();
        const bool groupRow = field("UROVEN").toInt() == 1;
        if (groupRow) {
            rep.set(1, text("NAMEG"));
        } else {
            QString name = text("NAMET");
            if (!text("KODT").isEmpty()) name += QLatin1Char('\n') + text("KODT") + QLatin1Char(' ') + text("KODT5");
            rep.set(2, name);
            rep.set(3, text("EDIZM"));
            rep.set(4, field("CENAP").toDouble());
            const double rate = field("NDSP").toDouble();
            rep.set(5, rate == 0 ? QStringLiteral("-") : common::FormatEdit(rate) + QLatin1Char('%'));
            rep.set(6, field("SP2").toDouble());
        }
        const int r = rep.writeRow();
        if (groupRow) {
            sh.setFill({r, 1, r, 6}, mainwin::colors::lavender());
            sh.setBold({r, 1, r, 6});
        }
    }
    rep.drawBorders();
    // The path is handed over before finish(), so the caller has it whatever finish() returns.
    if (workFile) *workFile = rep.workFile();
    return rep.finish();
}

} // namespace reporting::sales
