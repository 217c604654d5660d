// Settlements with counterparties: the balances before the period, the goods
// and payments of the period and the balances after it, per counterparty.

#include "core/common/dates.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "sales.h"
#include "warehouse/operations/payments.h"

#include <QHash>
#include <QSqlQuery>

#include <map>

namespace reporting::sales {

using common::Kopecks;

namespace {

// Sums of one counterparty while the report is built. Here ow1 is a single signed opening balance:
// above zero is owed to the counterparty, below zero is owed by it. It is split into the two debt
// columns only when the rows are written.
struct Party {
    QString name;
    Kopecks ow1, plus, minus, oplata1, oplata2;
};

// Work table fields in the order of the report's amount columns. The value array in
// BuildRepOplata, the last eight titles of OplataTitles and the Excel columns from 3 on all rely
// on this order, so a change here must be made in those places too.
const char* const kAmounts[] = {"OW2", "OW1", "PLUS", "MINUS", "OPLATA1", "OPLATA2", "OI2", "OI1"};

} // namespace

// Two text titles, then eight amount titles in the order of kAmounts. ExcelRepOplata writes them
// by position, the first into column A and the tenth into column J.
QStringList OplataTitles()
{
    return {QStringLiteral("Контрагент / Операция"),
            QStringLiteral("Примечание к операции"),
            QStringLiteral("Задолженность Контрагента на начало периода"),
            QStringLiteral("Задолженность перед Контрагентом на начало периода"),
            QStringLiteral("Поступление товара от Поставщика"),
            QStringLiteral("Продажа Покупателю"),
            QStringLiteral("Получена оплата от Контрагента"),
            QStringLiteral("Оплачено Контрагенту"),
            QStringLiteral("Задолженность Контрагента на конец периода"),
            QStringLiteral("Задолженность перед Контрагентом на конец периода")};
}

// Merges goods and payments into one Party per counterparty, derives the closing balances from the
// sums, then writes the totals row, the counterparty rows and the detail rows. The details are
// stored whatever in.detailed says; ShowRepOplata at the end decides which rows are seen.
void BuildRepOplata(db::Session& s, const OplataInput& in, WorkTable& t)
{
    // UROVEN is the row's level: 0 the totals, 1 a counterparty, 3 an operation or payment. NAMEP
    // is the text shown, while NAMEP2 holds the counterparty's name on detail rows too, so that
    // they sort under their counterparty.
    t.create({WorkField::num(QStringLiteral("IDPOST")), WorkField::text(QStringLiteral("NAMEP"), 100),
              WorkField::text(QStringLiteral("NOTEOP"), 100), WorkField::text(QStringLiteral("NAMEP2"), 100),
              WorkField::date(QStringLiteral("DAT")), WorkField::num(QStringLiteral("OW1")),
              WorkField::num(QStringLiteral("OI1")), WorkField::num(QStringLiteral("OW2")),
              WorkField::num(QStringLiteral("OI2")), WorkField::num(QStringLiteral("PLUS")),
              WorkField::num(QStringLiteral("MINUS")), WorkField::num(QStringLiteral("OPLATA1")),
              WorkField::num(QStringLiteral("OPLATA2")), WorkField::num(QStringLiteral("UROVEN"))});
    // Keyed by counterparty id. Indexing with an id not met before creates an entry with zero
    // sums, so a counterparty with goods alone or payments alone still gets a row.
    std::map<double, Party> parties;
    QVariantList post;
    QString onePost;
    // An idpost of 0 means all counterparties, and then neither the condition nor its value is
    // added.
    if (in.idpost != 0) {
        onePost = QStringLiteral(" and o.idpost = ?");
        post << in.idpost;
    }
    // the goods before and in the period, summed per counterparty on the server
    {
        // The values follow the question marks in the text: the opening limit, from and to for
        // receipts, from and to for sales, the final date limit, and last the id, because its
        // condition is appended at the end. Reordering the sums means reordering this list.
        QVariantList p{in.from, in.from, in.to, in.from, in.to, in.to};
        p << post;
        // grouped on "idpost + 0": summed after a sort of the rows read by date,
        // not by walking the counterparty index record by record (twice as fast
        // on years of operations); the names joined to the few sums afterwards
        db::Query q = s.browse(
            QStringLiteral("select g.idpost, pt.name, g.ow, g.plus, g.minus from ("
                           "select o.idpost + 0 as idpost, "
                           "sum(case when o.dat < ? then (case when o.ttype = 1 then round(o.summa, 2) "
                           "else -round(o.summa, 2) end) else 0 end) as ow, "
                           "sum(case when o.dat >= ? and o.dat <= ? and o.ttype = 1 then round(o.summa, 2) else 0 end) as plus, "
                           "sum(case when o.dat >= ? and o.dat <= ? and o.ttype = 4 then round(o.summa, 2) else 0 end) as minus "
                           "from oper o where o.idpost <> 0 and o.ttype in (1, 4) and o.dat <= ?")
                + onePost + QStringLiteral(" group by 1) g join post pt on pt.id = g.idpost"),
            p);
        while (q.next()) {
            Party& party = parties[db::Num(q.value(0))];
            party.name = db::Text(q.value(1));
            // The opening sum arrives signed, receipts plus and sales minus: receipts of 1000.00
            // and sales of 300.00 before the period give 700.00 owed to the counterparty.
            party.ow1 += Kopecks::of(db::Num(q.value(2)));
            party.plus += Kopecks::of(db::Num(q.value(3)));
            party.minus += Kopecks::of(db::Num(q.value(4)));
        }
    }
    // the payments: the journal's own figures, every kind
    for (const operations::CounterpartyPayments& c : operations::PaymentBalances(s, std::nullopt, in.idpost, in.from, in.to)) {
        if (c.idpost == 0) continue; // no counterparty
        Party& party = parties[c.idpost];
        // The payments' opening figure joins the goods balance in the same signed sum, so ow1 is
        // the full opening balance only after this loop.
        party.ow1 += c.figures.opening;
        party.oplata1 += c.figures.incoming;
        party.oplata2 += c.figures.outgoing;
    }
    // names of counterparties that only have payments
    {
        db::Query q = s.browse(QStringLiteral("select id, name from post where id <> 0"));
        while (q.next()) {
            // Uses find, not indexing, so that counterparties without goods or payments are not
            // added to the report. Names already set by the goods query are kept.
            auto it = parties.find(db::Num(q.value(0)));
            if (it != parties.end() && it->second.name.isEmpty()) it->second.name = db::Text(q.value(1));
        }
    }

    t.begin();
    Kopecks all[8];
    // Appended before the sums are known; its row id is kept so that the amounts can be filled in
    // after the loop. The id -1 marks it as no real counterparty.
    const qint64 totalsRow = t.append({{QStringLiteral("IDPOST"), -1}, {QStringLiteral("NAMEP"), QStringLiteral(". Итого")},
                                       {QStringLiteral("NAMEP2"), QStringLiteral(". Итого")}, {QStringLiteral("UROVEN"), 0}});
    for (const auto& [id, party] : parties) {
        Kopecks ow1 = party.ow1, ow2;
        // The closing balance needs the signed opening balance, so it is taken from party.ow1 and
        // not from the split values. With ow1 -500, plus 200, minus 100, oplata1 300 and oplata2 0
        // it is -100, which is stored as OW2 500, OW1 0, OI2 100 and OI1 0.
        Kopecks oi1 = party.ow1 + party.plus - party.minus + party.oplata1 - party.oplata2, oi2;
        // A negative balance moves to the other column with its sign turned, so at most one of the
        // pair is above zero on a counterparty row.
        if (ow1.value < 0) {
            ow2 = -ow1;
            ow1 = Kopecks();
        }
        if (oi1.value < 0) {
            oi2 = -oi1;
            oi1 = Kopecks();
        }
        // Must stay in the order of kAmounts, since the loop below pairs the two arrays by index.
        const Kopecks v[8] = {ow2, ow1, party.plus, party.minus, party.oplata1, party.oplata2, oi2, oi1};
        QVariantMap row{{QStringLiteral("IDPOST"), id}, {QStringLiteral("NAMEP"), party.name},
                        {QStringLiteral("NAMEP2"), party.name}, {QStringLiteral("UROVEN"), 1}};
        for (int k = 0; k < 8; ++k) {
            row.insert(QString::fromLatin1(kAmounts[k]), v[k].amount());
            // The totals add the split columns, so debts in opposite directions are not netted:
            // one counterparty owing 500 and another owed 200 give 500 and 200 in the totals row,
            // not 300.
            all[k] += v[k];
        }
        t.append(row);
    }
    QVariantMap totals;
    for (int k = 0; k < 8; ++k) totals.insert(QString::fromLatin1(kAmounts[k]), all[k].amount());
    t.set(totalsRow, totals);

    // the detail rows of the period: operations, then payments
    WorkRow row(t);
    // Field positions are looked up once here because both detail loops set these fields on each
    // row.
    const int fPost = row.index(QStringLiteral("IDPOST")), fNamep = row.index(QStringLiteral("NAMEP"));
    const int fNamep2 = row.index(QStringLiteral("NAMEP2")), fDat = row.index(QStringLiteral("DAT"));
    const int fLevel = row.index(QStringLiteral("UROVEN"));
    {
        QVariantList p{in.from, in.to};
        p << post;
        // Takes the same operation types and period limits as the grouped query, so the detail
        // rows break down the PLUS and MINUS of their counterparty row.
        db::Query q = s.browse(QStringLiteral("select o.idpost, pt.name, o.note, o.dat, o.ttype, o.ttype2, o.summa "
                                              "from oper o join post pt on pt.id = o.idpost "
                                              "where o.idpost <> 0 and o.ttype in (1, 4) and o.dat >= ? and o.dat <= ?")
                                   + onePost,
                               p);
        while (q.next()) {
            const QDate d = q.value(3).toDate();
            const bool receipt = int(db::Num(q.value(4))) == 1;
            // Changes just the caption, and only for type 4 rows, because receipt is tested first.
            // The amount of a return still goes to MINUS, as in the grouped sums.
            const bool back = int(db::Num(q.value(5))) == 1;
            const QString what = receipt ? QStringLiteral("Поступление товара, ")
                                 : back  ? QStringLiteral("Возврат от покупателя, ")
                                         : QStringLiteral("Продажа, ");
            row.set(fPost, db::Num(q.value(0))).set(fNamep, what + common::DateText(d));
            row.set(fNamep2, db::Text(q.value(1))).set(QStringLiteral("NOTEOP"), db::Text(q.value(2)));
            row.set(fDat, d).set(fLevel, 3);
            // A detail row gets a single turnover amount; balances are set on the counterparty and
            // totals rows alone.
            row.set(receipt ? QStringLiteral("PLUS") : QStringLiteral("MINUS"), Kopecks::of(db::Num(q.value(6))).amount());
            row.append();
        }
    }
    {
        QVariantList p{in.from, in.to};
        QString one;
        // A condition of its own is needed because onePost refers to the alias o, which this query
        // does not have.
        if (in.idpost != 0) {
            one = QStringLiteral(" and a.idpost = ?");
            p << in.idpost;
        }
        // The left join keeps payments whose kind has no match in oplata; their caption then
        // simply lacks the kind's name.
        db::Query q = s.browse(QStringLiteral("select a.idpost, pt.name, k.name, a.dat, a.ttype, a.summa "
                                              "from oboplata a join post pt on pt.id = a.idpost "
                                              "left join oplata k on k.id = a.oplata "
                                              "where a.idpost <> 0 and a.ttype in (1, 2) and a.dat >= ? and a.dat <= ?")
                                   + one,
                               p);
        while (q.next()) {
            const QDate d = q.value(3).toDate();
            const bool incoming = int(db::Num(q.value(4))) == 1;
            row.set(fPost, db::Num(q.value(0)));
            row.set(fNamep, (incoming ? QStringLiteral("Оплата приход ") : QStringLiteral("Оплата расход "))
                                + db::Text(q.value(2)) + QStringLiteral(", ") + common::DateText(d));
            row.set(fNamep2, db::Text(q.value(1))).set(fDat, d).set(fLevel, 3);
            row.set(incoming ? QStringLiteral("OPLATA1") : QStringLiteral("OPLATA2"), Kopecks::of(db::Num(q.value(5))).amount());
            row.append();
        }
    }
    t.commit();
    ShowRepOplata(in, t);
}

// Changes the view and not the stored rows. The closing balances need no test of their own: they
// are computed from the six amounts tested here, so they are zero when all of those are.
void ShowRepOplata(const OplataInput& in, WorkTable& t)
{
    // an amount counts when it is not 0.00 once rounded
    QString where = QStringLiteral("(UROVEN = 0 or abs(OW1) >= 0.005 or abs(OW2) >= 0.005 or abs(PLUS) >= 0.005 or abs(MINUS) >= 0.005 "
                                   "or abs(OPLATA1) >= 0.005 or abs(OPLATA2) >= 0.005)");
    // Detail rows stay in the table and are merely filtered out.
    if (!in.detailed) where += QStringLiteral(" and UROVEN <> 3");
    // the totals row first by its level, whatever the names; each counterparty before its rows
    t.setView(where, {}, QStringLiteral("case when UROVEN = 0 then 0 else 1 end, NAMEP2, IDPOST, UROVEN, DAT, rowid"));
}

// Prints the rows of the table's current view, in its order, so the workbook follows the last
// ShowRepOplata. Nothing is written when the table was never created.
Result ExcelRepOplata(WorkTable& t, const OplataInput& in, bool notes, QString* workFile)
{
    if (!t.isCreated()) return {};
    ExcelReport rep(QStringLiteral("контрагент"), QStringLiteral("P"));
    if (Result r = rep.start(); !r.ok) return r;
    xlsx::Sheet& sh = rep.sheet();
    rep.cell(QStringLiteral("A1"), QStringLiteral("Расчеты с Контрагентами за период ") + common::DateText(in.from)
                                       + QStringLiteral(" - ") + common::DateText(in.to));
    rep.cell(QStringLiteral("A2"), QString());
    const QStringList titles = OplataTitles();
    for (int c = 0; c < titles.size(); ++c) rep.cell(QString(QChar(u'A' + c)) + QStringLiteral("3"), titles[c]);
    rep.beginRows(5, 5, 10);
    QSqlQuery q = t.shown();
    // The shown query has one column ahead of the table's fields, hence the + 1; without it each
    // name would read its neighbour's value.
    auto field = [&](const char* f) { return q.value(t.fieldIndex(QString::fromLatin1(f)) + 1); };
    while (q.next()) {
        // Zero amounts are not set below, so the buffer must be emptied first or a cell could keep
        // the previous row's amount.
        rep.clearBuffer();
        const int level = field("UROVEN").toInt();
        rep.set(1, field("NAMEP").toString().trimmed());
        rep.set(2, field("NOTEOP").toString().trimmed());
        for (int k = 0; k < 8; ++k) {
            const double v = field(kAmounts[k]).toDouble();
            // Amount k goes to column 3 + k: OW2 to column 3, OI1 to column 10. Zero amounts leave
            // the cell blank.
            if (!common::IsZeroAmount(v)) rep.set(3 + k, v);
        }
        const int r = rep.writeRow();
        const xlsx::Range line{r, 1, r, 10};
        // Counterparty rows are bold only when detail rows stand between them; the totals row is
        // always bold, and detail rows keep the plain style.
        if (level == 1) {
            sh.setFill(line, mainwin::colors::lavender());
            if (in.detailed) sh.setBold(line);
        } else if (level == 0) {
            sh.setFill(line, mainwin::colors::yellow());
            sh.setBold(line);
        }
    }
    rep.drawBorders();
    // Column 2 holds the operation notes, which only detail rows carry, so it is hidden unless
    // both details and notes are asked for.
    if (!(in.detailed && notes)) sh.setColumnHidden(2);
    if (workFile) *workFile = rep.workFile();
    return rep.finish();
}

} // namespace reporting::sales
