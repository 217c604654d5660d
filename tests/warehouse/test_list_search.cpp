// The quick forms of the lists against their plain forms: on a generated
// small shop the journal, the goods cards, the catalogue window, the stock
// picker and the payments journal read the same rows in the same order as
// the straightforward statements (a walk of every row with the test on each)
// over many filters; and the names and trigrams the database keeps for them
// follow every change of the items, groups and batches.

#include "bench/shopgen.h"
#include "core/db/session.h"
#include "shop_fixture.h"
#include "tests/support/dbfixture.h"
#include "warehouse/catalogue/catalogue.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/ledger/queries.h"
#include "warehouse/operations/payments.h"
#include "warehouse/pickers/pickers.h"

#include <QSet>
#include <QTest>

using namespace testing;
using namespace warehouse;

namespace {

// Every row of a statement, each as the text of its columns.
QList<QStringList> rows(db::Session& s, const QString& sql, const QVariantList& params, const QStringList& columns)
{
    db::Query q = s.exec(sql, params);
    // Positions are looked up once by name, so the two statements being compared may order their
    // columns differently or carry extra ones.
    QList<int> at;
    for (const QString& c : columns) {
        const int i = q.record().indexOf(c);
        // A column name that is not in the result is a mistake in the test itself, so it aborts
        // the run instead of passing for a difference between lists.
        if (i < 0) qFatal("no column %s", qPrintable(c));
        at << i;
    }
    QList<QStringList> out;
    while (q.next()) {
        QStringList r;
        // Values are compared as text, so a null and an empty string look the same here.
        for (int i : at) r << q.value(i).toString();
        out << r;
    }
    return out;
}

// Same rows, and the sort keys (`keys` columns from `first`) in the same sequence:
// rows equal in every key may come in any order, as the lists promise nothing there.
QString sameList(const QList<QStringList>& got, const QList<QStringList>& want, int keys, int first = 0)
{
    // Equal sizes are settled first, which lets the loop below index both lists with the same i.
    if (got.size() != want.size()) return QStringLiteral("%1 rows, want %2").arg(got.size()).arg(want.size());
    QMultiHash<QString, int> bag;
    for (qsizetype i = 0; i < want.size(); ++i) {
        // With first 1 and keys 2 this compares columns 1 and 2. With keys 0 both slices are
        // empty, so the order goes unchecked and just the rows themselves count.
        if (got[i].mid(first, keys) != want[i].mid(first, keys))
            return QStringLiteral("row %1 sorts as %2, want %3")
                .arg(i)
                .arg(got[i].join(QLatin1Char('|')), want[i].join(QLatin1Char('|')));
    }
    // Whole rows are compared as sorted lists, not as sets, so repeats count: a, a against a, b is
    // a difference, while a, b against b, a passes once the keys have agreed.
    QStringList a, b;
    for (const QStringList& r : got) a << r.join(QLatin1Char('|'));
    for (const QStringList& r : want) b << r.join(QLatin1Char('|'));
    a.sort();
    b.sort();
    // An empty text means the lists agree; callers test isEmpty() and print anything else as the
    // reason.
    return a == b ? QString() : QStringLiteral("other rows");
}

// The goods filter's texts that the lists are tried with: trigram leads of
// several lengths, texts too short for one, wildcards, spaces, nothing found.
const QStringList kNames = {QString(), QStringLiteral("молот"), QStringLiteral("МОЛОТОК"), QStringLiteral("ок"),
                            QStringLiteral("а"), QStringLiteral("отвертк"), QStringLiteral("  ключ  "),
                            QStringLiteral("ло_о"), QStringLiteral("%ток"), QStringLiteral("ключ гаечный"),
                            QStringLiteral("щщщщ"), QStringLiteral("1000 Г"), QStringLiteral("ок kr")};

} // namespace

// The list tests share one generated shop, made in initTestCase, and leave it as they found it:
// the payments test rolls its extra row back, and the test that edits names works in a database of
// its own.
class TestListSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void trigramsOfTheTypedText();
    void journalReadsWhatItsWalkReads();
    void cardsReadWhatTheirWalkReads();
    void catalogueAndPickerReadWhatTheirWalkReads();
    void paymentsReadWhatTheInnerJoinReads();
    void keptNamesFollowTheirSources();

private:
    // Made in initTestCase and owned by this class until cleanupTestCase. The session's database
    // file lies inside the folder, so the folder has to outlive the session.
    WorkDir* wd_ = nullptr;
    db::Session* s_ = nullptr;
};

void TestListSearch::initTestCase()
{
    wd_ = new WorkDir;
    QVERIFY(wd_->ok());
    s_ = new db::Session(QStringLiteral("t"));
    // The embedded engine needs no server, so this test takes no data rows for the target.
    QVERIFY(openTarget(*s_, wd_->dbFile(), QStringLiteral("embedded")).ok);
    shopgen::Generate(*s_, shopgen::Small(), shopgen::kSeed);
    s_->PCommit();
    // A floor on the number of lines: on a nearly empty shop the quick and plain statements would
    // agree without proving anything.
    QVERIFY(s_->scalar(QStringLiteral("select count(*) from obrt2")).toInt() > 10000);
}

void TestListSearch::cleanupTestCase()
{
    // The session goes first, because the temporary folder with its open database file is removed
    // together with wd_. Either pointer may still be null if the setup stopped early, which delete
    // accepts.
    delete s_;
    delete wd_;
}

void TestListSearch::trigramsOfTheTypedText()
{
    // The text is trimmed and upper-cased, then a window of three slides over it: five letters
    // give 5 - 3 + 1 = 3 trigrams.
    QCOMPARE(NameTrigrams(QStringLiteral(" молот ")), (QStringList{"МОЛ", "ОЛО", "ЛОТ"}));
    // Three windows again, but with the same content, so one trigram comes back.
    QCOMPARE(NameTrigrams(QStringLiteral("ааааа")), (QStringList{"ААА"}));
    QVERIFY(NameTrigrams(QStringLiteral("ок")).isEmpty());
    // The wildcard splits the text into ЛО and ОТ, and neither piece is long enough for a trigram.
    // The percent sign below does the same.
    QVERIFY(NameTrigrams(QStringLiteral("ло_от")).isEmpty());
    QVERIFY(NameTrigrams(QStringLiteral("мо%от")).isEmpty());
    // Without a trigram there is no lead, and ok() tells the caller so.
    QVERIFY(!NameCandidates(QStringLiteral("ок")).ok());
    // a long text asks for a few spread over it, the first and the last among them
    const QStringList some = NameTrigrams(QStringLiteral("абвгдежзиклмн"));
    // Thirteen letters hold eleven trigrams, of which five are asked for.
    QCOMPARE(some.size(), 5);
    QCOMPARE(some.first(), QStringLiteral("АБВ"));
    QCOMPARE(some.last(), QStringLiteral("ЛМН"));
    const NameLead lead = NameCandidates(QStringLiteral("молот"));
    QVERIFY(lead.ok());
    // One parameter for each of МОЛ, ОЛО and ЛОТ.
    QCOMPARE(lead.params.size(), 3);
}

void TestListSearch::journalReadsWhatItsWalkReads()
{
    db::Session& s = *s_;
    // Date ranges hang off the newest operation rather than today's date, so they cover generated
    // data whenever the test is run.
    const QDate last = s.scalar(QStringLiteral("select max(dat) from oper")).toDate();
    // The item with the most lines, and below it that item's group, so the filters by id have
    // plenty of operations to find.
    const double item = s.scalar(QStringLiteral("select first 1 b.idtovar from obrt2 l join obrt b on b.id = l.idobrt "
                                                "group by b.idtovar order by count(*) desc"))
                            .toDouble();
    const double group = s.scalar(QStringLiteral("select idgruppa from tovar where id = ?"), {item}).toDouble();
    int compared = 0, nonEmpty = 0, carriedTotals = 0;
    for (int pos = 0; pos < 5; ++pos) {
        // Thirteen names and four extra filters make 17 variants; with five types, dated and
        // undated, that is 170 comparisons.
        for (int variant = 0; variant < int(kNames.size()) + 4; ++variant) {
            for (const bool dated : {false, true}) {
                JournalFilter jf;
                jf.typePosition = pos;
                jf.dateOn = dated;
                jf.dateFrom = last.addMonths(-4);
                jf.dateTo = last;
                GoodsFilter gf;
                // Variants 0 to 12 take a name from kNames, 13 the item, 14 the group, 15 a name
                // with a group text, and 16 a name, a code and a group id together.
                if (variant < kNames.size()) gf.name = kNames[variant];
                else if (variant == kNames.size()) gf.idtovar = item;
                else if (variant == kNames.size() + 1) gf.idgruppa = group;
                else if (variant == kNames.size() + 2) { gf.name = QStringLiteral("молот"); gf.group = QStringLiteral("проф"); }
                else { gf.name = QStringLiteral("ключ"); gf.code = QStringLiteral("46"); gf.idgruppa = group; }
                // the walk: every operation of the type, its lines tested one by one
                Conditions c;
                const TypeSel t = TypeOfPosition(pos);
                c.add(QStringLiteral("o.ttype = ?"), {t.ttype});
                // An operation with no second type holds null there; coalesce makes it match a
                // ttype2 of 0, where a bare comparison would drop it.
                c.add(QStringLiteral("coalesce(o.ttype2, 0) = ?"), {t.ttype2});
                AddOperationItemConditions(c, gf);
                // The values gather in c.params in the order of their question marks, so the same
                // c can serve both the walk and the sum below.
                if (dated) c.add(QStringLiteral("o.dat between ? and ?"), {jf.dateFrom, jf.dateTo});
                // The "1 = 1" gives the conditions something to attach their "and" to, even when
                // the filter adds none. The id settles operations of the same date, so the
                // sequence is fully determined.
                const QString walk = QStringLiteral("select o.id as idoper, o.dat, o.summa from oper o where 1 = 1") + c.sql()
                                     + QStringLiteral(" order by o.dat desc, o.id desc");
                const QStringList cols{"idoper", "dat", "summa"};
                const auto want = rows(s, walk, c.params, cols);
                // The list, the bare ids and the total are built from the same two filters, so
                // each has to agree with the one walk.
                const Query list = ZaprosOper(jf, gf), idsOnly = ZaprosOperIds(jf, gf), total = ZaprosOperTotal(jf, gf);
                const QString what = QStringLiteral("type %1, filter %2, dated %3").arg(pos).arg(variant).arg(dated);
                // All three columns are keys here, so the rows must match place by place, not just
                // as a set.
                QString diff = sameList(rows(s, list.sql, list.params, cols), want, 3);
                QVERIFY2(diff.isEmpty(), qPrintable(what + ": " + diff));
                diff = sameList(rows(s, idsOnly.sql, idsOnly.params, {"idoper"}), rows(s, walk, c.params, {"idoper"}), 1);
                QVERIFY2(diff.isEmpty(), qPrintable(what + " (ids): " + diff));
                // A sum over no rows is null; coalesce turns it into 0, so an empty result still
                // compares. QCOMPARE allows doubles a tiny relative difference, which covers
                // rounding from adding in another order.
                const double sum = s.scalar(QStringLiteral("select coalesce(sum(o.summa), 0) from oper o where 1 = 1") + c.sql(),
                                            c.params)
                                       .toDouble();
                QCOMPARE(s.scalar(total.sql, total.params).toDouble(), sum);
                if (JournalCarriesTotal(gf)) {
                    // the total on every row of the list, the first one as the page reads it
                    const auto carried = rows(s, list.sql, list.params, {"itogo"});
                    // The list may come back without rows just when the walk found none; otherwise
                    // the loop below would pass without checking a single total.
                    QVERIFY2(!carried.isEmpty() || want.isEmpty(), qPrintable(what));
                    for (const QStringList& r : carried) QCOMPARE(r[0].toDouble(), sum);
                    ++carriedTotals;
                }

                ++compared;
                if (!want.isEmpty()) ++nonEmpty;
            }
        }
    }
    // the filters found something most of the time, so the comparison says something
    QVERIFY2(nonEmpty > compared / 2, qPrintable(QStringLiteral("%1 of %2").arg(nonEmpty).arg(compared)));
    // Shows that the check of itogo really ran: it is skipped wherever JournalCarriesTotal says
    // no.
    QVERIFY(carriedTotals > 20);
}

void TestListSearch::cardsReadWhatTheirWalkReads()
{
    db::Session& s = *s_;
    const QDate last = s.scalar(QStringLiteral("select max(dat) from obrt2")).toDate();
    // Zero ids are passed over, so the filters below get an id that stands on at least one line.
    const double sklad = s.scalar(QStringLiteral("select first 1 idsklad from obrt2 where idsklad <> 0")).toDouble();
    const double mol = s.scalar(QStringLiteral("select first 1 idmol2 from obrt2 where idmol2 <> 0")).toDouble();
    int nonEmpty = 0, compared = 0;
    // The number is used twice, as a CardsOrder and as an index into orders below, so the two must
    // keep the same sequence. Four orders with 18 variants give 72 comparisons.
    for (int order = 0; order < 4; ++order) {
        for (int variant = 0; variant < int(kNames.size()) + 5; ++variant) {
            CardsFilter cf;
            cf.order = CardsOrder(order);
            GoodsFilter gf;
            QStringList lineTests;
            QVariantList lineParams;
            // After the thirteen names come batches with a non-zero oi, with and without a name,
            // then idsklad with a name, then idmol, and last a date range with a name.
            if (variant < kNames.size()) gf.name = kNames[variant];
            else if (variant == kNames.size()) { cf.nonZeroOnly = true; gf.name = QStringLiteral("молот"); }
            else if (variant == kNames.size() + 1) cf.nonZeroOnly = true;
            else if (variant == kNames.size() + 2) {
                cf.idsklad = sklad;
                gf.name = QStringLiteral("ток");
                // A line counts when the id stands on either side of it, so the value is passed
                // twice, once for each question mark.
                lineTests << QStringLiteral("(l.idsklad2 = ? or l.idsklad = ?)");
                lineParams << sklad << sklad;
            } else if (variant == kNames.size() + 3) {
                cf.idmol = mol;
                lineTests << QStringLiteral("(l.idmol2 = ? or l.idmol = ?)");
                lineParams << mol << mol;
            } else {
                gf.dateOn = true;
                gf.dateKind = DateRangeKind::WriteOff;
                gf.dateFrom = last.addMonths(-3);
                gf.dateTo = last;
                gf.name = QStringLiteral("ключ");
                // The walk spells the WriteOff kind out as lines of ttype 2, dated within the
                // three months up to the newest line.
                lineTests << QStringLiteral("l.ttype = 2 and l.dat between ? and ?");
                lineParams << gf.dateFrom << gf.dateTo;
            }
            Conditions c;
            AddItemConditions(c, gf);
            if (cf.nonZeroOnly) c.add(QStringLiteral("b.oi <> 0"));
            // EXISTS keeps a batch to one row however many of its lines match; a join to the lines
            // would repeat it.
            for (const QString& t : lineTests)
                c.add(QStringLiteral("exists (select 1 from obrt2 l where l.idobrt = b.id and ") + t + QLatin1Char(')'));
            // Each order ends in the batch id, so no two rows tie, and comparing the id alone
            // below checks the whole sequence.
            const char* const orders[] = {"b.dat, b.id", "t.name2, b.id", "g.name2, t.name2, b.id", "b.dat desc, b.id desc"};
            // the line tests' values come where their EXISTS stand, after the item texts
            const QVariantList params = c.params + lineParams;
            // The left joins keep batches whose item, group or section row is missing, and
            // coalesce lets a missing usl pass as 0.
            const QString walk = QStringLiteral("select b.id, t.name2, g.name2 as gname2 from obrt b "
                                                "left join tovar t on t.id = b.idtovar "
                                                "left join gruppat g on g.id = t.idgruppa "
                                                "left join razdel r on r.id = g.idrazdel "
                                                "where coalesce(t.usl, 0) <> 1")
                                 + c.sql() + QStringLiteral(" order by ") + QLatin1String(orders[order]);
            const auto want = rows(s, walk, params, {"id"});
            const Query list = ZaprosObrt(cf, gf);
            const QString diff = sameList(rows(s, list.sql, list.params, {"id"}), want, 1);
            QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("order %1, filter %2: ").arg(order).arg(variant) + diff));
            ++compared;
            if (!want.isEmpty()) ++nonEmpty;
        }
    }
    // More than 36 of the 72 filters have to find something.
    QVERIFY2(nonEmpty > compared / 2, qPrintable(QStringLiteral("%1 of %2").arg(nonEmpty).arg(compared)));
}

void TestListSearch::catalogueAndPickerReadWhatTheirWalkReads()
{
    db::Session& s = *s_;
    // The group with the most items, so a search inside one group still has rows to compare; the
    // item with id 0 is left out, as in the walks below.
    const double group = s.scalar(QStringLiteral("select first 1 idgruppa from tovar where id <> 0 group by idgruppa "
                                                 "order by count(*) desc"))
                             .toDouble();
    const double sklad = s.scalar(QStringLiteral("select first 1 idsklad from foi where oi <> 0")).toDouble();
    // The values index both sort arrays below, so their entries must stay in the order Asc, Desc,
    // Off.
    enum Way { Asc, Desc, Off };
    const catalogue::Sort catalogueSort[] = {catalogue::Sort::Asc, catalogue::Sort::Desc, catalogue::Sort::Off};
    const pickers::Sort pickerSort[] = {pickers::Sort::Asc, pickers::Sort::Desc, pickers::Sort::Off};
    // the sort keys as a list leads its rows with them: the name's upper-case
    // twin (the lists show the name; the generator's twins are its upper case) and the price
    auto keyed = [](QList<QStringList> r) {
        // Works on column 0, so each statement read through keyed must ask for the name first.
        for (QStringList& row : r) row[0] = row[0].trimmed().toUpper();
        return r;
    };
    int nonEmpty = 0, compared = 0;
    // Thirteen names, two group settings and nine pairs of sorts make 234 rounds.
    for (const QString& name : kNames) {
        for (const bool all : {true, false}) {
            for (int byName = Asc; byName <= Off; ++byName) {
                for (int byPrice = Asc; byPrice <= Off; ++byPrice) {
                    QStringList order;
                    int keys = 0;
                    // No id is added as a last key, so rows with the same name and price may
                    // change places; that is why sameList is told how many keys to hold in
                    // sequence.
                    if (byName != Off) order << (byName == Asc ? QStringLiteral("t.name2") : QStringLiteral("t.name2 desc"));
                    if (byPrice != Off) order << (byPrice == Asc ? QStringLiteral("pv") : QStringLiteral("pv desc"));
                    // name and price lead each row; a list without the name in its order compares from the price
                    keys = int(order.size());
                    // Sorted by both, keys is 2 from column 0; by price alone, 1 from column 1;
                    // unsorted, keys is 0 and just the set of rows is compared.
                    const int first = byName == Off ? 1 : 0;
                    const QString orderBy = order.isEmpty() ? QString() : QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
                    const QString what = QStringLiteral("\"%1\" all %2 sort %3/%4: ").arg(name).arg(all).arg(byName).arg(byPrice);

                    catalogue::ListFilter f;
                    f.name = name;
                    f.allGroups = all;
                    // The group is filled in even when all groups are asked for, so the comparison
                    // also shows that allGroups overrides it.
                    f.hasGroup = true;
                    f.idgruppa = group;
                    f.nameSort = catalogueSort[byName];
                    f.priceSort = catalogueSort[byPrice];
                    Conditions c;
                    c.add(QStringLiteral("coalesce(t.usl, 0) <> 1"));
                    // A name of nothing but spaces counts as no filter, so such a text leaves the
                    // list whole.
                    if (!name.trimmed().isEmpty()) c.add(QStringLiteral("t.name2 like ?"), {db::LikeAnywhere(name)});
                    if (!all) c.add(QStringLiteral("t.idgruppa = ?"), {group});
                    // The walk works the price out row by row: cenar 100 with stnds 20 gives 120.
                    // The item with id 0 is kept out of the list.
                    const QString walk = QStringLiteral("select t.name, (t.cenar + t.cenar * t.stnds / 100) as pv, t.id, "
                                                        "g.name as nameg, r.name as namer from tovar t "
                                                        "left join gruppat g on g.id = t.idgruppa "
                                                        "left join razdel r on r.id = g.idrazdel where t.id <> 0")
                                         + c.sql() + orderBy;
                    const auto want = keyed(rows(s, walk, c.params, {"name", "pv", "id", "nameg", "namer"}));
                    const Query q = catalogue::ItemsQuery(f);
                    QString diff = sameList(keyed(rows(s, q.sql, q.params, {"name", "pricevat", "id", "nameg", "namer"})),
                                            want, keys, first);
                    QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("catalogue ") + what + diff));

                    // the stock picker: its own tests (usl <> 1, an inner join of the group) and the stock
                    pickers::ItemFilter pf;
                    pf.name = name;
                    pf.allGroups = all;
                    pf.idgruppa = group;
                    pf.byName = pickerSort[byName];
                    pf.byPrice = pickerSort[byPrice];
                    Conditions pc;
                    if (!all) pc.add(QStringLiteral("t.idgruppa = ?"), {group});
                    if (!name.trimmed().isEmpty()) pc.add(QStringLiteral("t.name2 like ?"), {db::LikeAnywhere(name)});
                    // Unlike the catalogue's walk, an item without a group row drops out through
                    // the inner join, and one whose usl is null drops out because null <> 1 is not
                    // true. Items without stock stay, with 0.
                    const QString pickWalk =
                        QStringLiteral("select t.name, (t.cenar + t.cenar * t.stnds / 100) as pv, t.id, g.name as gname, "
                                       "coalesce((select sum(f.oi) from foi f join obrt b on b.id = f.idobrt "
                                       "where b.idtovar = t.id), 0) as oi from tovar t "
                                       "join gruppat g on g.id = t.idgruppa where t.usl <> 1 and t.id <> 0")
                        + pc.sql() + orderBy;
                    const pickers::Query pq = pickers::ZaprosItems(pf);
                    // The stock is read as the last column, so it is compared as part of the row
                    // but is not a sort key.
                    diff = sameList(keyed(rows(s, pq.sql, pq.params, {"name", "cenands", "id", "gname", "oi"})),
                                    keyed(rows(s, pickWalk, pc.params, {"name", "pv", "id", "gname", "oi"})), keys, first);
                    QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("picker ") + what + diff));
                    // and the stock of one warehouse, its items with none left out
                    pf.idsklad = sklad;
                    // The name, group and sorts set above stay in force; the warehouse and this
                    // flag narrow the same request.
                    pf.nonZero = true;
                    const pickers::Query pz = pickers::ZaprosItems(pf);
                    // The sum is written out again for the WHERE, since SQL does not let a
                    // condition there use the oi alias of the select list.
                    const QString stockOf = QStringLiteral("coalesce((select sum(f.oi) from foi f join obrt b on b.id = f.idobrt "
                                                           "where b.idtovar = t.id and f.idsklad = ?), 0)");
                    // The second walk is made by editing the text of the first. The replaced piece
                    // must match pickWalk letter for letter, or the number of question marks no
                    // longer fits the values.
                    QString zeroWalk = pickWalk;
                    zeroWalk.replace(QStringLiteral("where b.idtovar = t.id), 0) as oi"),
                                     QStringLiteral("where b.idtovar = t.id and f.idsklad = ?), 0) as oi"));
                    // The 7 is the length of " where " with both its spaces, so the stock test
                    // lands right before t.usl. Searching for " where t.usl" passes over the WHERE
                    // inside the subquery.
                    zeroWalk.insert(zeroWalk.indexOf(QStringLiteral(" where t.usl")) + 7, stockOf + QStringLiteral(" <> 0 and "));
                    // The warehouse comes twice, first for the oi column and then for the stock
                    // test, both ahead of the group and name values, following the question marks
                    // from left to right.
                    const auto wantZero = keyed(rows(s, zeroWalk, QVariantList{sklad, sklad} + pc.params,
                                                     {"name", "pv", "id", "gname", "oi"}));
                    diff = sameList(keyed(rows(s, pz.sql, pz.params, {"name", "cenands", "id", "gname", "oi"})), wantZero,
                                    keys, first);
                    QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("picker, stock of a warehouse ") + what + diff));
                    if (!wantZero.isEmpty()) ++nonEmpty;
                    ++compared;
                    // Two results are counted per round, the catalogue's and the warehouse stock,
                    // so compared ends at 468.
                    ++compared;
                    if (!want.isEmpty()) ++nonEmpty;
                }
            }
        }
    }
    QVERIFY2(nonEmpty > compared / 2, qPrintable(QStringLiteral("%1 of %2").arg(nonEmpty).arg(compared)));
}

void TestListSearch::paymentsReadWhatTheInnerJoinReads()
{
    db::Session& s = *s_;
    // a record whose counterparty row has gone is left out, as before
    const double kind = operations::FirstPayKind(s);
    const double orphan = s.GenId(QStringLiteral("deti"));
    // No counterparty is meant to have the id -77, while the kind is the one asked for below. The
    // undated pass has no other test that could drop this row, so there it is the join that must
    // do it.
    s.exec(QStringLiteral("insert into oboplata (id, dat, ttype, summa, idoper, idpost, oplata) values (?, ?, 1, 5, 0, -77, ?)"),
           {orphan, QDate(2024, 6, 1), kind});
    const QDate last = s.scalar(QStringLiteral("select max(dat) from oboplata")).toDate();
    for (const bool dated : {false, true}) {
        operations::PaymentFilter f;
        f.oplata = kind;
        f.dateOn = dated;
        f.from = last.addMonths(-2);
        f.to = last;
        const Query q = operations::PaymentsQuery(f);
        // The inner join is the rule being checked: a payment whose idpost finds no post row does
        // not appear.
        QString walk = QStringLiteral("select a.id, a.dat from oboplata a join post p on p.id = a.idpost where a.oplata = ?");
        QVariantList params{kind};
        if (dated) {
            walk += QStringLiteral(" and a.dat between ? and ?");
            params << f.from << f.to;
        }
        walk += QStringLiteral(" order by a.dat desc, a.id desc");
        const auto want = rows(s, walk, params, {"id", "dat"});
        // Both passes need a real list behind them; two empty ones would agree as well.
        QVERIFY(want.size() > 10);
        // Date and id are both keys, and the id breaks ties between dates, so the sequence must
        // match exactly.
        const QString diff = sameList(rows(s, q.sql, q.params, {"id", "dat"}), want, 2);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // the journal's four figures are the settlements' per counterparty, added up
        if (dated) {
            const operations::PaymentFigures got = operations::PaymentTotals(s, f);
            operations::PaymentFigures sum;
            // The balances get the same kind and the same two dates as the filter, so both sides
            // cover one period.
            for (const operations::CounterpartyPayments& c : operations::PaymentBalances(s, kind, 0, f.from, f.to)) {
                sum.opening += c.figures.opening;
                sum.incoming += c.figures.incoming;
                sum.outgoing += c.figures.outgoing;
            }
            // Rules out an agreement of zeros in the opening and incoming figures.
            QVERIFY(sum.opening != common::Kopecks() && sum.incoming != common::Kopecks());
            QCOMPARE(got.opening, sum.opening);
            QCOMPARE(got.incoming, sum.incoming);
            QCOMPARE(got.outgoing, sum.outgoing);
            // Closing is worked out from the summed figures: opening 100, incoming 50 and outgoing
            // 30 should close at 120.
            QCOMPARE(got.closing, sum.opening + sum.incoming - sum.outgoing);
        }
    }
    // Takes the payment without a counterparty back out of the shared shop.
    s.Rollback();
}

void TestListSearch::keptNamesFollowTheirSources()
{
    // A separate copy of the database, because the steps below rename and delete rows. The session
    // is declared after the folder and so is destroyed before it.
    WorkDir wd;
    QVERIFY(wd.ok());
    db::Session s(QStringLiteral("k"));
    QVERIFY(openTarget(s, wd.dbFile(), QStringLiteral("embedded")).ok);
    Shop shop(s);
    // every batch against its item and group, every item's trigrams against its name, every kept price
    auto check = [&](const char* step) {
        // "is distinct from" treats two nulls as equal and a null against a value as different. A
        // batch without an item therefore passes when its kept names are null, and fails when an
        // old name lingers.
        const int names = s.scalar(QStringLiteral("select count(*) from obrt b left join tovar t on t.id = b.idtovar "
                                                  "left join gruppat g on g.id = t.idgruppa "
                                                  "where b.tname2 is distinct from t.name2 or b.gname2 is distinct from g.name2"))
                              .toInt();
        // QVERIFY2 returns from the lambda alone, so the steps after a failed one still run; the
        // step's name tells which of them failed.
        QVERIFY2(names == 0, step);
        const int prices = s.scalar(QStringLiteral("select count(*) from tovar where pricevat is distinct from "
                                                   "cenar + cenar * stnds / 100"))
                               .toInt();
        QVERIFY2(prices == 0, step);
        QSet<QString> want, got;
        // The expected trigrams are worked out afresh from the names at each step, with the outer
        // spaces trimmed off.
        db::Query t = s.exec(QStringLiteral("select id, trim(name2) from tovar"));
        while (t.next()) {
            const QString n = t.value(1).toString();
            // Entries read as id:trigram, so the same trigram under two items stays apart while a
            // repeat inside one name folds into one. A name shorter than three letters adds
            // nothing.
            for (qsizetype i = 0; i + 3 <= n.size(); ++i) want << t.value(0).toString() + QLatin1Char(':') + n.mid(i, 3);
        }
        // The whole table is read, without a join to the items, so trigrams left behind by a
        // deleted or renamed item show up as surplus.
        db::Query x = s.exec(QStringLiteral("select idtovar, tri from tovar_tri"));
        while (x.next()) {
            QString tri = x.value(1).toString();
            while (tri.size() < 3) tri += QLatin1Char(' '); // a trigram ending in a space reads back trimmed
            got << x.value(0).toString() + QLatin1Char(':') + tri;
        }
        QVERIFY2(got == want, qPrintable(QString::fromUtf8(step) + QStringLiteral(": %1 trigrams, want %2")
                                                                        .arg(got.size())
                                                                        .arg(want.size())));
    };
    const double g1 = shop.gruppa(QStringLiteral("Инструмент")), g2 = shop.gruppa(QStringLiteral("Краски"));
    const double t1 = shop.tovar(QStringLiteral("Молоток столярный"), 0, g1);
    // With both spaces kept in the upper-case twin, a trigram such as К and two spaces arises, the
    // case that the padding in check is for.
    const double t2 = shop.tovar(QStringLiteral("Лак  яхтный"), 0, g2);
    // Item t1 gets two batches so that one can move away later. The last batch names an item id
    // that has no row yet; the item is made near the end.
    const double b1 = shop.batch(t1), b2 = shop.batch(t1), b3 = shop.batch(t2), orphan = shop.batch(987654);
    check("made");
    QCOMPARE(db::Text(s.scalar(QStringLiteral("select tname2 from obrt where id = ?"), {b1})),
             QStringLiteral("МОЛОТОК СТОЛЯРНЫЙ"));
    QCOMPARE(db::Text(s.scalar(QStringLiteral("select gname2 from obrt where id = ?"), {b3})), QStringLiteral("КРАСКИ"));
    // With no item to take a name from, the kept name is null rather than empty.
    QVERIFY(s.scalar(QStringLiteral("select tname2 from obrt where id = ?"), {orphan}).isNull());
    // The trigrams of the longer name must go, leaving МОЛ, ОЛО and ЛОТ, and both batches of t1
    // must take the new name.
    s.exec(QStringLiteral("update tovar set name2 = 'МОЛОТ' where id = ?"), {t1});
    check("item renamed");
    // The batches themselves are not touched here, yet their gname2 must change along with their
    // item's group.
    s.exec(QStringLiteral("update tovar set idgruppa = ? where id = ?"), {g2, t1});
    check("item moved to another group");
    // By now both items are in g2, so the new name has to reach the batches of t1 and t2 alike.
    s.exec(QStringLiteral("update gruppat set name2 = 'ЛАКИ И КРАСКИ' where id = ?"), {g2});
    check("group renamed");
    // This time the batch changes and the item does not: b2 must take its names from t2.
    s.exec(QStringLiteral("update obrt set idtovar = ? where id = ?"), {t2, b2});
    check("batch given another item");
    // Names written straight into a batch must give way to those of its item and group, or the
    // check finds a difference.
    s.exec(QStringLiteral("update obrt set tname2 = 'ЧУЖОЕ', gname2 = 'ЧУЖОЕ' where id = ?"), {b3});
    check("kept names written by hand");
    // The price comes to 10.01 + 10.01 * 18 / 100 = 11.8118, a figure with more than two decimals.
    s.exec(QStringLiteral("update tovar set cenar = 10.01, stnds = 18 where id = ?"), {t2});
    check("price changed");
    // Both items still point at the deleted group. The left join in check then yields null, so
    // their batches must lose the kept group name.
    s.exec(QStringLiteral("delete from gruppat where id = ?"), {g2});
    check("group deleted");
    // Just b1 is left to delete, as b2 has moved to t2. Once the item goes too, no trigram with
    // its id may remain.
    s.exec(QStringLiteral("delete from obrt where idtovar = ?"), {t1});
    s.exec(QStringLiteral("delete from tovar where id = ?"), {t1});
    check("item deleted");
    // The id is the one the orphan batch has been pointing at, so its kept name must turn from
    // null to КЛЕЙ without the batch being written.
    s.exec(QStringLiteral("insert into tovar (id, name, name2, idgruppa) values (987654, 'Клей', 'КЛЕЙ', ?)"), {g1});
    check("the missing item made");
    QCOMPARE(db::Text(s.scalar(QStringLiteral("select tname2 from obrt where id = ?"), {orphan})), QStringLiteral("КЛЕЙ"));
    // The orphan loses its item again, so its kept names must return to null, while the trigrams
    // КЛЕ and ЛЕЙ must move to the new id.
    s.exec(QStringLiteral("update tovar set id = 987655 where id = 987654"));
    check("item id changed");
    s.Rollback();
}

// The tests read statements and build no windows, so an application object without a GUI is
// enough.
QTEST_GUILESS_MAIN(TestListSearch)
#include "test_list_search.moc"
