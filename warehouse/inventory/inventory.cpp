/*
 * Stores stocktakes in invent (one row per inventory) and invobrt (its lines), and builds the
 * queries and printed statements over them. CreateInvent writes a header with zero sums,
 * Sformirovat fills the lines from the movements in one insert, SetCounted enters a counted
 * quantity, and SaveInvent adds the lines up into the header. Whether lines exist is the state the
 * rules hang on: it blocks a second fill and fixes the warehouse and date. Creating, filling and
 * counting leave the transaction open, while saving and deleting commit it. Refusals come back as
 * an Outcome.
 */
#include "inventory.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/document_parts.h"
#include "warehouse/operations/documents.h"

namespace inventory {

using common::Decimals;
using common::DRound;
using common::Kopecks;
using operations::ReadOnlyLevel;
using operations::ReadOnlyText;

// Left joins keep the inventory readable when its warehouse or person row is gone, so nullopt
// means that the invent row itself is missing.
std::optional<Header> ReadInvent(db::Session& s, double id)
{
    db::Query q = s.exec(QStringLiteral("select i.id, i.idsklad, i.idmol, i.dat, i.dokum, i.note, i.summa, i.summa2, "
                                        "k.name, m.fio2 from invent i left join sklad k on k.id = i.idsklad "
                                        "left join kart m on m.id = i.idmol where i.id = ?"),
                         {id});
    if (!q.next()) return std::nullopt;
    Header h;
    h.id = db::Num(q.value(0));
    h.idsklad = db::Num(q.value(1));
    h.idmol = db::Num(q.value(2));
    h.dat = q.value(3).toDate();
    h.dokum = db::Text(q.value(4));
    h.note = db::Text(q.value(5));
    h.summa = db::Num(q.value(6));
    h.summa2 = db::Num(q.value(7));
    h.skladName = db::Text(q.value(8));
    // With idmol 0 the inventory covers all persons, so the name is left empty whatever the join
    // gave; the window shows molName as it is.
    h.molName = h.idmol != 0 ? db::Text(q.value(9)) : QString();
    return h;
}

// The "1 = 1" lets each filter append its own " and ..." without knowing whether another came
// first. Values must be appended in the order of their question marks: with both filters on, that
// is from, to, idsklad.
warehouse::Query ZaprosInvent(const ListFilter& f)
{
    warehouse::Query q;
    q.sql = QStringLiteral("select i.id, i.dat, i.dokum, i.note, i.summa, i.summa2, i.idsklad, i.idmol, "
                           "k.name as names, m.fio2 from invent i left join sklad k on k.id = i.idsklad "
                           "left join kart m on m.id = i.idmol where 1 = 1");
    if (f.byDate) {
        // Both ends are included, and a from later than to matches no rows.
        q.sql += QStringLiteral(" and i.dat between ? and ?");
        q.params << f.from << f.to;
    }
    if (f.bySklad) {
        q.sql += QStringLiteral(" and i.idsklad = ?");
        q.params << f.idsklad;
    }
    // The id breaks ties, so of two inventories on one date the one with the higher id comes
    // first.
    q.sql += QStringLiteral(" order by i.dat desc, i.id desc");
    return q;
}

namespace {
// A table name cannot be bound as a parameter, so it is pasted into the text; callers here pass
// the literals "sklad" and "kart".
bool exists(db::Session& s, const char* table, double id)
{
    return s.scalar(QStringLiteral("select count(*) from %1 where id = ?").arg(QLatin1String(table)), {id}).toInt() > 0;
}

QString deletedText(const QString& what)
{
    return what + QStringLiteral(" не найден в справочнике (удален на другом рабочем месте)");
}

// The book stock of (warehouse, person, date) per item and receipt price:
// a line adds on its [+] side (types 1, 3) and subtracts on its [-] side
// (types 2, 3, 4), when that side names the warehouse (and the person) and
// the line is dated on or before the date. Services do not count. The lines
// are found by the warehouse indexes alone ("+ 0" keeps the engine from
// adding the date index, which for a recent date holds nearly every line).
QString bookStockSql(bool byPerson)
{
    // Without a person the :m marker is not in the text at all, so positional adds no value for it
    // even though the callers still supply one.
    const QString plusMol = byPerson ? QStringLiteral(" and l.idmol = :m") : QString();
    const QString minusMol = byPerson ? QStringLiteral(" and l.idmol2 = :m") : QString();
    // Type 3 is in both lists and so acts as a move. A line of 5 with idsklad 2 and idsklad2 1
    // gives +5 for warehouse 2 and -5 for warehouse 1; if both columns name the same warehouse,
    // the line nets to 0.
    QString qty = QStringLiteral("sum(case when l.idsklad = :w and l.ttype in (1, 3)%1 then l.kolvo else 0 end"
                                 " - case when l.idsklad2 = :w and l.ttype in (2, 3, 4)%2 then l.kolvo else 0 end)")
                      .arg(plusMol, minusMol);
    // The sum replaces both %1 places, so the having clause tests the same expression that is
    // selected. Receipts of one item at one price merge into one row, and min(b.id) names its
    // batch: batches 12 and 15 at 100.00 give one row with ids 12. A null usl counts as goods.
    return QStringLiteral("select b.idtovar as idt, b.cena as cena, min(b.id) as ids, %1 as q "
                          "from obrt2 l join obrt b on b.id = l.idobrt join tovar t on t.id = b.idtovar "
                          "where (l.idsklad = :w or l.idsklad2 = :w) and l.dat + 0 <= :d and coalesce(t.usl, 0) <> 1 "
                          "group by b.idtovar, b.cena having %1 <> 0")
        .arg(qty);
}

// Named markers to positional ones, with the values in their order.
QString positional(QString sql, const QMap<QString, QVariant>& values, QVariantList* params)
{
    // A marker that repeats gets its value again at each place. The book query with a person
    // yields eleven values: w, m, w, m for the selected sum, w, w, d for the where clause, and w,
    // m, w, m for having. Without a person there are seven.
    QString out;
    for (int i = 0; i < sql.size(); ++i) {
        // Marker names are exactly one letter: the letter after the colon is taken and skipped,
        // and any further letters would stay in the SQL as text.
        if (sql.at(i) == u':' && i + 1 < sql.size() && sql.at(i + 1).isLetter()) {
            // A name absent from the map still appends an invalid QVariant, which keeps the values
            // in step with the question marks.
            const QString name = sql.mid(i + 1, 1);
            *params << values.value(name);
            out += u'?';
            ++i;
        } else {
            out += sql.at(i);
        }
    }
    return out;
}
} // namespace

Outcome CreateInvent(db::Session& s, double idsklad, double idmol, const QDate& dat, double* id)
{
    // Cleared before the checks, so a refused call leaves the caller with 0 and not an old id.
    if (id) *id = 0;
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (!dat.isValid() || dat < common::MinEntryDate())
        return Outcome::fail(QStringLiteral("Дата инвентаризации не может быть раньше 01.01.1910"), QStringLiteral("dat"));
    // The row may have been deleted at another workstation after the user's list was read, so the
    // directory is asked again just before the insert.
    if (idsklad == 0 || !exists(s, "sklad", idsklad)) return Outcome::fail(deletedText(QStringLiteral("Склад")));
    if (idmol != 0 && !exists(s, "kart", idmol)) return Outcome::fail(deletedText(QStringLiteral("МОЛ")));
    // The id is drawn before the insert, so it can be returned without reading the new row back.
    const double n = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into invent (id, idsklad, idmol, dat, dokum, note, summa, summa2) "
                          "values (?, ?, ?, ?, '', '', 0, 0)"),
           {n, idsklad, idmol, dat});
    if (id) *id = n;
    return {};
}

// This count decides whether Sformirovat may run and whether SaveInvent accepts another warehouse
// or date.
int LineCount(db::Session& s, double idinvent)
{
    return s.scalar(QStringLiteral("select count(*) from invobrt where idinvent = ?"), {idinvent}).toInt();
}

// Built from the same SQL text as the insert in Sformirovat, so both count stock by the same
// rules; an idmol of 0 drops the person condition.
warehouse::Query BookStockQuery(double idsklad, double idmol, const QDate& dat)
{
    warehouse::Query q;
    q.sql = positional(bookStockSql(idmol != 0),
                       {{QStringLiteral("w"), idsklad}, {QStringLiteral("m"), idmol}, {QStringLiteral("d"), dat}},
                       &q.params);
    return q;
}

QList<BookRow> BookStock(db::Session& s, double idsklad, double idmol, const QDate& dat)
{
    const warehouse::Query b = BookStockQuery(idsklad, idmol, dat);
    QList<BookRow> out;
    // The columns are idt, cena, ids and q; index 2 is passed over because BookRow has no batch.
    db::Query q = s.exec(b.sql, b.params);
    while (q.next()) out.append({db::Num(q.value(0)), db::Num(q.value(1)), db::Num(q.value(3))});
    return out;
}

Outcome Sformirovat(db::Session& s, double idinvent, int* lines)
{
    if (lines) *lines = 0;
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    const std::optional<Header> h = ReadInvent(s, idinvent);
    if (!h) return Outcome::fail(QStringLiteral("Инвентаризация не найдена (удалена на другом рабочем месте)"));
    // counted once: a second run would add a second set of lines
    if (LineCount(s, idinvent) > 0) return Outcome::fail(HeaderLockedText());
    // This refusal carries a field name and no text, and the window's load shows a warning just
    // for refusals with text.
    if (!h->dat.isValid() || h->dat < common::MinEntryDate()) return Outcome::fail(QString(), QStringLiteral("dat"));
    if (!exists(s, "sklad", h->idsklad)) return Outcome::fail(deletedText(QStringLiteral("Склад")));
    // The inventory id comes first because its question mark stands in the select list, ahead of
    // the book subquery whose values positional appends.
    QVariantList p{idinvent};
    const QString book =
        positional(bookStockSql(h->idmol != 0),
                   {{QStringLiteral("w"), h->idsklad}, {QStringLiteral("m"), h->idmol}, {QStringLiteral("d"), h->dat}}, &p);
    // Each row draws its own id. A book quantity of 12 at 45.50 is stored as kolvo 12 and summa
    // 546.00 with kolvo2 and summa2 at 0, so a line not yet counted compares as a full shortage.
    db::Query ins = s.exec(QStringLiteral("insert into invobrt (id, idinvent, idt, ids, cena, kolvo, summa, kolvo2, summa2) "
                                          "select gen_id(deti, 1), ?, x.idt, x.ids, x.cena, x.q, round(x.q * x.cena, 2), "
                                          "0, 0 from (")
                               + book + QStringLiteral(") x"),
                           p);
    // With no book stock the insert adds 0 rows and still succeeds; the inventory then has no
    // lines, stays unlocked and can be filled by a later call.
    if (lines) *lines = ins.numRowsAffected();
    return {};
}

// statementLines and the lines grid read these columns by alias, so a renamed alias must be
// changed there too. Group, section and batch are left joined, so a line that lacks one of them
// still appears.
warehouse::Query LinesQuery(double idinvent)
{
    return {QStringLiteral("select i.id, i.idt, i.ids, i.cena, i.kolvo, i.summa, i.kolvo2, i.summa2, t.name as namet, "
                           "t.edizm, t.kod as kodt, t.kod5 as kodt5, g.name as nameg, r.name as namer, b.model, "
                           "b.sernum, b.invnum from invobrt i join tovar t on t.id = i.idt "
                           "left join gruppat g on g.id = t.idgruppa left join razdel r on r.id = g.idrazdel "
                           "left join obrt b on b.id = i.ids where i.idinvent = ? order by t.name2, i.cena, i.id"),
            {idinvent}};
}

// An aggregate without group by returns one row even for an inventory with no lines; coalesce
// turns its null sums into 0.
Totals ComputeTotals(db::Session& s, double idinvent)
{
    db::Query q = s.exec(QStringLiteral("select coalesce(sum(summa), 0), coalesce(sum(summa2), 0) from invobrt "
                                        "where idinvent = ?"),
                         {idinvent});
    Totals t;
    if (q.next()) {
        t.book = Kopecks{q.scaled(0)};
        t.actual = Kopecks{q.scaled(1)};
    }
    return t;
}

Outcome SetCounted(db::Session& s, double idline, double kolvo2)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    // Rounding comes before the sign test: -0.004 becomes 0 and is accepted, while -0.01 is
    // refused.
    const double k = DRound(Decimals(2), kolvo2);
    if (k < 0) return Outcome::fail(QStringLiteral("Количество по факту не может быть отрицательным"));
    // The value is bound twice, for the quantity and for the sum, and the cast gives the second
    // one a fixed type. The price is the line's own: 3.456 is stored as 3.46, and at 10.00 the sum
    // is 34.60.
    s.exec(QStringLiteral("update invobrt set kolvo2 = ?, summa2 = round(cast(? as numeric(15,2)) * cena, 2) where id = ?"), {k, k, idline});
    return {};
}

QString HeaderLockedText()
{
    return QStringLiteral("По данной инвентаризации уже сформированы записи\rСклад, МОЛ и дата инвентаризации не "
                          "изменяются");
}

Outcome SaveInvent(db::Session& s, const Save& v)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    if (!v.dat.isValid() || v.dat < common::MinEntryDate()) return Outcome::fail(QString(), QStringLiteral("dat"));
    const std::optional<Header> h = ReadInvent(s, v.id);
    if (!h) return Outcome::fail(QStringLiteral("Инвентаризация не найдена (удалена на другом рабочем месте)"));
    // The new values are compared with the stored header, so a counted inventory can still be
    // saved with a new document or note as long as warehouse and date are unchanged. Save has no
    // person field, so idmol is not written here.
    if (LineCount(s, v.id) > 0 && (v.idsklad != h->idsklad || v.dat != h->dat))
        return Outcome::fail(HeaderLockedText(), v.dat != h->dat ? QStringLiteral("dat") : QString());
    // The directory is checked when the warehouse changes; an inventory whose old warehouse was
    // since deleted can still be saved.
    if (v.idsklad != h->idsklad && (v.idsklad == 0 || !exists(s, "sklad", v.idsklad)))
        return Outcome::fail(deletedText(QStringLiteral("Склад")));
    db::CheckStorable(QStringLiteral("Документ"), v.dokum);
    db::CheckStorable(QStringLiteral("Примечание"), v.note);
    // The header sums are taken afresh from the stored lines and not from the caller: summa gets
    // the book total and summa2 the counted one.
    const Totals t = ComputeTotals(s, v.id);
    s.exec(QStringLiteral("update invent set dokum = ?, note = ?, dat = ?, idsklad = ?, summa = ?, summa2 = ? where id = ?"),
           {v.dokum.trimmed().left(50), v.note.trimmed().left(250), v.dat, v.idsklad, t.book.amount(), t.actual.amount(),
            v.id});
    // This also makes permanent what the session did before without committing: the new header,
    // its lines and the counted quantities.
    s.PCommit();
    return {};
}

Outcome DeleteInvent(db::Session& s, double id)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    // Lines go first and the header second, under one commit, so no lines are left pointing at a
    // missing inventory. An unknown id deletes nothing and still returns success.
    s.exec(QStringLiteral("delete from invobrt where idinvent = ?"), {id});
    s.exec(QStringLiteral("delete from invent where id = ?"), {id});
    s.PCommit();
    return {};
}

// --- statements ------------------------------------------------------------------

namespace {

// kolvo and summa are the book side, kolvo2 and summa2 the counted side.
struct StatementLine {
    QString model, sernum, invnum, name, group, section, kod, kod5, edizm;
    double cena = 0, kolvo = 0, summa = 0, kolvo2 = 0, summa2 = 0;
};

QList<StatementLine> statementLines(db::Session& s, double idinvent)
{
    // Uses the grid's own query, so the printed rows follow the order seen on screen.
    const warehouse::Query lq = LinesQuery(idinvent);
    db::Query q = s.exec(lq.sql, lq.params);
    QList<StatementLine> out;
    while (q.next()) {
        StatementLine l;
        l.cena = db::Num(q.value(QStringLiteral("cena")));
        l.kolvo = db::Num(q.value(QStringLiteral("kolvo")));
        l.summa = db::Num(q.value(QStringLiteral("summa")));
        l.kolvo2 = db::Num(q.value(QStringLiteral("kolvo2")));
        l.summa2 = db::Num(q.value(QStringLiteral("summa2")));
        l.name = db::Text(q.value(QStringLiteral("namet")));
        l.edizm = db::Text(q.value(QStringLiteral("edizm")));
        l.kod = db::Text(q.value(QStringLiteral("kodt")));
        l.kod5 = db::Text(q.value(QStringLiteral("kodt5")));
        l.group = db::Text(q.value(QStringLiteral("nameg")));
        l.section = db::Text(q.value(QStringLiteral("namer")));
        l.model = db::Text(q.value(QStringLiteral("model")));
        l.sernum = db::Text(q.value(QStringLiteral("sernum")));
        l.invnum = db::Text(q.value(QStringLiteral("invnum")));
        out << l;
    }
    return out;
}

// Empty parts keep their line break, so each value stays on its own row of the cell: model A, no
// serial number and inventory number 7 give A, a blank row, 7.
QString modelText(const StatementLine& l)
{
    return l.model + u'\n' + l.sernum + u'\n' + l.invnum;
}

QString itemText(const StatementLine& l)
{
    return l.name + u'\n' + l.group + QStringLiteral(" / ") + l.section + u'\n' + l.kod + u' ' + l.kod5;
}

// The header cells both statements share; returns the started report or its failure.
reporting::Result startStatement(db::Session& s, reporting::ExcelReport& rep, const Header& h, const QString& title)
{
    // Nothing is written to the report unless it started; the failure goes back to the caller,
    // which returns it unchanged.
    const reporting::Result st = rep.start();
    if (!st.ok) return st;
    const operations::OrgInfo org = operations::ReadOrg(s);
    rep.cell(QStringLiteral("A3"), title + operations::DocDateText(h.dat));
    rep.cell(QStringLiteral("C5"), QStringLiteral("Организация: ") + org.org);
    rep.cell(QStringLiteral("C7"), QStringLiteral("Склад: ") + h.skladName
                                       + (h.idmol != 0 ? QStringLiteral(", МОЛ: ") + h.molName : QString()));
    rep.cell(QStringLiteral("B10"), QStringLiteral("Модель / Сер. № / Инв. №"));
    rep.beginRows(10, 12, 9);
    return st;
}

} // namespace

// A missing inventory is not refused here: it goes on with an empty header and prints no lines.
reporting::Result PrintStatement(db::Session& s, double idinvent, QString* workFile)
{
    const Header h = ReadInvent(s, idinvent).value_or(Header{});
    reporting::ExcelReport rep(QStringLiteral("инвентаризация_ос"));
    const reporting::Result st = startStatement(s, rep, h, QStringLiteral("Инвентаризация на складе на "));
    if (!st.ok) return st;
    // Added up as Kopecks, the type ComputeTotals uses, and not as doubles.
    Kopecks book, actual;
    int n = 0;
    for (const StatementLine& l : statementLines(s, idinvent)) {
        rep.clearBuffer();
        rep.set(1, double(++n));
        rep.set(2, modelText(l));
        rep.set(3, itemText(l));
        rep.set(4, l.edizm);
        rep.set(5, l.cena);
        // Counted values go to columns 6 and 7, book values to 8 and 9; the closing row puts its
        // totals under the sums in 7 and 9.
        rep.set(6, l.kolvo2);
        rep.set(7, l.summa2);
        rep.set(8, l.kolvo);
        rep.set(9, l.summa);
        rep.writeRow();
        book += Kopecks::of(l.summa);
        actual += Kopecks::of(l.summa2);
    }
    rep.clearBuffer();
    rep.set(7, actual.amount());
    rep.set(9, book.amount());
    rep.writeRow();
    rep.drawBorders();
    return operations::FinishReport(rep, workFile);
}

reporting::Result PrintComparison(db::Session& s, double idinvent, QString* workFile)
{
    const Header h = ReadInvent(s, idinvent).value_or(Header{});
    reporting::ExcelReport rep(QStringLiteral("сличительная_ос"));
    const reporting::Result st = startStatement(s, rep, h, QStringLiteral("Сличительная ведомость на складе на "));
    if (!st.ok) return st;
    Kopecks surplus, shortage;
    int n = 0;
    for (const StatementLine& l : statementLines(s, idinvent)) {
        // Lines that agree are left out before the counter moves, so the printed rows are numbered
        // without gaps.
        if (DRound(Decimals(4), l.kolvo - l.kolvo2) == 0) continue;
        // Each row sets just one of the pairs 6-7 and 8-9, so the previous row's values must be
        // cleared first.
        rep.clearBuffer();
        rep.set(1, double(++n));
        rep.set(2, modelText(l));
        rep.set(3, itemText(l));
        rep.set(4, l.edizm);
        rep.set(5, l.cena);
        // Book 10 and counted 12 at 50.00 give a surplus: 2 in column 6 and 100.00 in column 7.
        // Counted 7 gives a shortage: 3 in column 8 and 150.00 in column 9.
        if (DRound(Decimals(3), l.kolvo2 - l.kolvo) > 0) {
            // The difference is taken between the stored, rounded sums and not computed again from
            // quantity and price, so the printed amounts agree with the totals of the lines.
            const Kopecks sum = Kopecks::of(l.summa2) - Kopecks::of(l.summa);
            rep.set(6, DRound(Decimals(2), l.kolvo2 - l.kolvo));
            rep.set(7, sum.amount());
            surplus += sum;
        } else {
            const Kopecks sum = Kopecks::of(l.summa) - Kopecks::of(l.summa2);
            rep.set(8, DRound(Decimals(2), l.kolvo - l.kolvo2));
            rep.set(9, sum.amount());
            shortage += sum;
        }
        rep.writeRow();
    }
    rep.clearBuffer();
    rep.set(7, surplus.amount());
    rep.set(9, shortage.amount());
    rep.writeRow();
    rep.drawBorders();
    return operations::FinishReport(rep, workFile);
}

} // namespace inventory
