// Receipts by supplier and sales by buyer: one report over two kinds of lines.

#include "core/common/dates.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "sales.h"

#include <QSqlQuery>

#include <vector>

namespace reporting::sales {

using common::Kopecks;

namespace {

// The three amounts kept at each level of the report. They are held as Kopecks rather than
// doubles, so adding many lines does not build up floating-point error.
struct Sums {
    Kopecks s1, nds, s2;
    void add(const Sums& o)
    {
        s1 += o.s1;
        nds += o.nds;
        s2 += o.s2;
    }
    void into(WorkRow& r) const
    {
        r.set(QStringLiteral("S1"), s1.amount());
        r.set(QStringLiteral("NDS"), nds.amount());
        r.set(QStringLiteral("S2"), s2.amount());
    }
};

// One operation of a counterparty, gathered in memory because its totals row is written before its
// goods lines.
struct OperNode {
    double id = 0;
    QDate dat;
    QString doc, note;
    Sums sums;
    // Stays empty when goods lines are not wanted; the sums are still complete.
    std::vector<QVariantList> lines; // the line rows, ready for the table
};

struct PartyNode {
    double id = 0;
    QString name;
    Sums sums;
    std::vector<OperNode> opers;
};

} // namespace

// Returns the statement and its parameters together. Buyers take price, tax rate and quantity from
// obrt2 and reach the item through the linked obrt row; suppliers take all of it from obrt. Both
// variants yield these three values in the same order, so the reader can use fixed positions 12 to
// 14.
warehouse::Query PartyGoodsQuery(const PartyGoodsInput& in)
{
    warehouse::Conditions c;
    warehouse::AddItemConditions(c, in.filter);
    if (!in.filter.counterparty.trimmed().isEmpty())
        c.add(QStringLiteral("p.name2 like ?"), {db::LikeAnywhere(in.filter.counterparty)});
    if (in.filter.idpost != 0) c.add(QStringLiteral("o.idpost = ?"), {in.filter.idpost});
    const QString lines = in.buyers
        ? QStringLiteral("l.cenap, l.ndsp, l.kolvo from obrt2 l join obrt b on b.id = l.idobrt "
                         "join oper o on o.id = l.idoper ")
        : QStringLiteral("b.cena, b.stnds, b.kolvo from obrt b join oper o on o.id = b.idoper ");
    // Group and section are left joins, so goods without a group stay in the report. Operations
    // with idpost 0 are left out, and both end dates are included. The ordering is needed by
    // BuildPartyGoods(); idpost after name2 keeps two counterparties of the same name apart.
    const QString sql =
        QStringLiteral("select o.idpost, p.name, o.id, o.dat, o.numdok, o.note, t.id, t.name, t.kod, t.kod5, t.edizm, g.name, ")
        + lines
        + QStringLiteral("join post p on p.id = o.idpost join tovar t on t.id = b.idtovar "
                         "left join gruppat g on g.id = t.idgruppa left join razdel r on r.id = g.idrazdel "
                         "where o.ttype = ? and o.idpost <> 0 and o.dat >= ? and o.dat <= ?")
        + (in.buyers ? QStringLiteral(" and l.ttype = 4") : QString()) + c.sql()
        + QStringLiteral(" order by p.name2, o.idpost, o.dat, o.id, t.name2");
    // The order must follow the question marks: operation type and the two dates first, then the
    // values of the appended conditions. The buyers' extra l.ttype test is a literal and takes no
    // parameter.
    QVariantList params{in.buyers ? 4 : 1, in.from, in.to};
    params << c.params;
    return {sql, params};
}

QString PartyGoodsFirstTitle(const PartyGoodsInput& in)
{
    const QString who = in.buyers ? QStringLiteral("Покупатель") : QStringLiteral("Поставщик");
    return in.notes ? who + QStringLiteral(" / Примечание к операции") : who;
}

// Reads the query once into a tree of counterparties and operations, adding up as it goes, then
// writes the rows from the top down. The tree is needed because each total stands above its
// details. One counterparty with one operation of two lines gives levels 0, 1, 2, 3, 3, or just 0,
// 1, 2 without goods lines.
void BuildPartyGoods(db::Session& s, const PartyGoodsInput& in, WorkTable& t)
{
    t.create({WorkField::num(QStringLiteral("IDPOST")), WorkField::num(QStringLiteral("IDOPER")),
              WorkField::num(QStringLiteral("IDTOVAR")), WorkField::num(QStringLiteral("UROVEN")),
              WorkField::text(QStringLiteral("NAMEP"), 100), WorkField::text(QStringLiteral("NAMET"), 100),
              WorkField::text(QStringLiteral("KODT"), 100), WorkField::text(QStringLiteral("KODT5"), 100),
              WorkField::text(QStringLiteral("EDIZM"), 100), WorkField::text(QStringLiteral("NAMEG"), 100),
              WorkField::num(QStringLiteral("S2")), WorkField::num(QStringLiteral("S1")),
              WorkField::date(QStringLiteral("DAT")), WorkField::num(QStringLiteral("CENA")),
              WorkField::num(QStringLiteral("KOLVO")), WorkField::num(QStringLiteral("NDS")),
              WorkField::text(QStringLiteral("DOC"), 100)});
    const warehouse::Query query = PartyGoodsQuery(in);
    db::Query q = s.browse(query.sql, query.params);
    WorkRow row(t);
    const int fPost = row.index(QStringLiteral("IDPOST")), fOper = row.index(QStringLiteral("IDOPER"));
    const int fLevel = row.index(QStringLiteral("UROVEN")), fNamep = row.index(QStringLiteral("NAMEP"));
    std::vector<PartyNode> parties;
    Sums all;
    while (q.next()) {
        const double idpost = db::Num(q.value(0));
        const double idoper = db::Num(q.value(2));
        // the statement's order keeps a counterparty's and an operation's lines together
        if (parties.empty() || parties.back().id != idpost) parties.push_back({idpost, db::Text(q.value(1)), {}, {}});
        // Taken after the push_back above, which may move the nodes and would leave an older
        // reference dangling.
        PartyNode& party = parties.back();
        // Only the last operation is compared, which relies on the query's order. A new
        // counterparty starts with an empty list, so it always opens its own operation.
        if (party.opers.empty() || party.opers.back().id != idoper)
            party.opers.push_back({idoper, q.value(3).toDate(), db::Text(q.value(4)),
                                   in.notes ? db::Text(q.value(5)) : QString(), {}, {}});
        OperNode& oper = party.opers.back();
        const double price = db::Num(q.value(12)), rate = db::Num(q.value(13)), kolvo = db::Num(q.value(14));
        Sums line;
        // Tax is worked out from the line's cost in kopecks, not from the raw product. Price
        // 10.50, quantity 3 and rate 20 give 31.50, tax 6.30 and total 37.80. The upper levels add
        // these line amounts, so totals agree with the lines below them.
        line.s1 = Kopecks::of(price * kolvo);
        line.nds = Kopecks::of(rate * line.s1.amount() / 100.0);
        line.s2 = line.s1 + line.nds;
        all.add(line);
        party.sums.add(line);
        oper.sums.add(line);
        // Skips only the detail rows; the sums above have already counted the line.
        if (in.items) {
            row.set(fPost, idpost).set(fOper, idoper).set(fLevel, 3);
            row.set(QStringLiteral("IDTOVAR"), db::Num(q.value(6))).set(QStringLiteral("NAMET"), db::Text(q.value(7)));
            row.set(QStringLiteral("KODT"), db::Text(q.value(8))).set(QStringLiteral("KODT5"), db::Text(q.value(9)));
            row.set(QStringLiteral("EDIZM"), db::Text(q.value(10))).set(QStringLiteral("NAMEG"), db::Text(q.value(11)));
            row.set(QStringLiteral("CENA"), price).set(QStringLiteral("KOLVO"), kolvo);
            line.into(row);
            oper.lines.push_back(row.take());
        }
    }
    t.begin();
    // Total rows carry -1 in the id fields that do not apply to them.
    row.set(fPost, -1).set(fOper, -1).set(fLevel, 0).set(fNamep, QStringLiteral("Итого"));
    all.into(row);
    row.append();
    for (const PartyNode& p : parties) {
        row.set(fPost, p.id).set(fOper, -1).set(fLevel, 1).set(fNamep, p.name);
        p.sums.into(row);
        row.append();
        for (const OperNode& o : p.opers) {
            row.set(fPost, p.id).set(fOper, o.id).set(fLevel, 2).set(fNamep, o.note);
            row.set(QStringLiteral("DOC"), o.doc).set(QStringLiteral("DAT"), o.dat);
            o.sums.into(row);
            row.append();
            for (const QVariantList& d : o.lines) t.appendValues(d);
        }
    }
    t.commit();
    t.setView(QString());
}

// Writes the table row by row to a sheet, using the inputs it was built with for the heading and
// the operation rows' style. A failed start is returned before the sheet is touched.
Result ExcelPartyGoods(WorkTable& t, const PartyGoodsInput& in, const QString& filterText, QString* workFile)
{
    if (!t.isCreated()) return {};
    ExcelReport rep(in.buyers ? QStringLiteral("покупатель") : QStringLiteral("поставщик"), QStringLiteral("P"));
    if (Result r = rep.start(); !r.ok) return r;
    xlsx::Sheet& sh = rep.sheet();
    rep.cell(QStringLiteral("A1"), (in.buyers ? QStringLiteral("Отчет по Покупателям за ") : QStringLiteral("Отчет по Поставщикам за "))
                                       + common::DateText(in.from) + QStringLiteral(" - ") + common::DateText(in.to));
    rep.cell(QStringLiteral("A2"), filterText);
    rep.cell(QStringLiteral("A3"), PartyGoodsFirstTitle(in));
    rep.beginRows(5, 5, 9);
    QSqlQuery q = t.shown();
    // The shown query has one column ahead of the table's own fields, hence the + 1.
    auto field = [&](const char* f) { return q.value(t.fieldIndex(QString::fromLatin1(f)) + 1); };
    auto text = [&](const char* f) { return field(f).toString().trimmed(); };
    while (q.next()) {
        rep.clearBuffer();
        const int level = field("UROVEN").toInt();
        rep.set(1, text("NAMEP"));
        if (level == 2) {
            // The date is read back as ISO text; if it does not parse, the cell is left unset.
            const QDate d = QDate::fromString(field("DAT").toString(), Qt::ISODate);
            if (d.isValid()) rep.set(2, d);
        }
        rep.set(3, text("DOC"));
        if (level == 3) {
            QStringList second{text("NAMEG"), text("KODT"), text("KODT5")};
            // One cell holds two lines, the name and then group and codes, where the window uses a
            // separate function for the second line.
            rep.set(4, text("NAMET") + QLatin1Char('\n') + second.join(QLatin1Char(' ')).trimmed());
            rep.set(5, field("CENA").toDouble());
            rep.set(6, (common::FormatEdit(field("KOLVO").toDouble()) + QLatin1Char(' ') + text("EDIZM")).trimmed());
        }
        rep.set(7, field("S1").toDouble());
        rep.set(8, field("NDS").toDouble());
        rep.set(9, field("S2").toDouble());
        const int r = rep.writeRow();
        const xlsx::Range line{r, 1, r, 9};
        if (level == 1) {
            sh.setFill(line, mainwin::colors::lavender());
            sh.setBold(line);
        } else if (level == 0) {
            sh.setFill(line, mainwin::colors::yellow());
            sh.setBold(line);
        } else if (level == 2) {
            sh.setItalic({r, 1, r, 1});
            // Operations get bold and fill only as headings over goods lines. Without those lines,
            // just the note in column 1 is set in italics.
            if (in.items) {
                sh.setBold({r, 2, r, 9});
                sh.setFill(line, mainwin::colors::green());
            }
        }
    }
    rep.drawBorders();
    // The caller may pass null. The path is handed over before finish(), so it is set even if
    // finishing fails.
    if (workFile) *workFile = rep.workFile();
    return rep.finish();
}

} // namespace reporting::sales
