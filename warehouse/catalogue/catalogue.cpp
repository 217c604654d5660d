/*
 * Reads and changes the catalogue's items and builds the SQL for its lists. An edit starts from a
 * row that already exists: AddItem or CopyItem inserts one, ReadItem loads it, BaselineOf keeps
 * the loaded values, and SaveItem compares the typed values with that baseline to decide on a
 * history row and a change mark. DiscardNewItem removes the row if the edit is given up. The
 * functions ending in Query run nothing; they return SQL text and its parameters, which must stay
 * in the order of the placeholders. Money and VAT rates are compared after rounding to two
 * decimals.
 */
#include "catalogue.h"

#include "core/common/money.h"
#include "core/db/session.h"
#include "core/login/login.h"


namespace catalogue {

using common::Decimals;
using common::DRound;

namespace {
const QString kCopySuffix = QStringLiteral("#КОПИЯ");

double r2(double x)
{
    return DRound(Decimals(2), x);
}

// Compares after rounding, so a difference of 0.004 left by double arithmetic counts as none while
// 0.01 counts as a change.
bool isZero(double x)
{
    return r2(x) == 0;
}

// Anything in the stock ledger that names the item.
bool referenced(db::Session& s, double id)
{
    // The select yields the constant 1 for the first matching row, so a valid value means that a
    // row exists; no column of the ledger can make the answer null.
    return s.scalar(QStringLiteral("select first 1 1 from obrt where idtovar = ?"), {id}).isValid();
}
} // namespace

bool ReadOnlyLevel()
{
    const int level = login::state().level;
    return level == 4 || level == 5;
}

double PriceWithVat(double cenar, double stnds)
{
    // Rounds once, after the tax is added: 99.99 at 18 % gives 99.99 + 17.9982 = 117.9882, so
    // 117.99.
    return r2(cenar + cenar * stnds / 100);
}

Item ReadItem(db::Session& s, double id)
{
    Item it;
    // Values are read below by position, so the select list and the numbers 0 to 12 must change
    // together. The left join keeps an item readable when its group row does not exist.
    db::Query q = s.exec(QStringLiteral("select t.id, t.idgruppa, t.name, t.kod, t.kod5, t.atolkod, t.edizm, t.atolok,"
                                        " t.stnds, t.cenar, t.price, t.usl, g.name"
                                        " from tovar t left join gruppat g on g.id = t.idgruppa where t.id = ?"),
                         {id});
    // An unknown id gives a default Item; callers must test found, since the other fields then
    // hold plain zeros and empty texts.
    if (!q.next()) return it;
    it.found = true;
    it.id = db::Num(q.value(0));
    it.idgruppa = db::Num(q.value(1));
    it.name = db::Text(q.value(2));
    it.kod = db::Text(q.value(3));
    it.kod5 = db::Text(q.value(4));
    it.atolkod = db::Text(q.value(5));
    it.edizm = db::Text(q.value(6));
    it.atolok = db::Text(q.value(7));
    it.stnds = db::Num(q.value(8));
    it.cenar = db::Num(q.value(9));
    // the price-list choice has two positions; anything unreadable is "listed"
    it.price = db::Num(q.value(10)) == 1 ? 1 : 0;
    it.usl = int(db::Num(q.value(11)));
    it.groupName = db::Text(q.value(12));
    return it;
}

double AddItem(db::Session& s, double idgruppa, int kind)
{
    if (ReadOnlyLevel()) return 0;
    // Items and the ledger cards of CreateServiceCard draw their ids from this same generator.
    const double id = s.GenId(QStringLiteral("deti"));
    // Only four columns are filled; the name, code and price wait for SaveItem, which updates an
    // existing row and never inserts one.
    s.exec(QStringLiteral("insert into tovar (id, idgruppa, edizm, usl) values (?, ?, ?, ?)"),
           {id, idgruppa, QStringLiteral("шт."), kind});
    return id;
}

QString CopyName(const QString& name)
{
    // The suffix has 6 characters, so at most 100 - 6 = 94 of the name are kept. Copying a full
    // 100-character copy therefore cuts off its old suffix and adds it again, giving the same
    // name, while a shorter copy gets a second suffix.
    const QString base = name.trimmed().left(kNameWidth - kCopySuffix.size());
    return base + kCopySuffix;
}

double CopyItem(db::Session& s, double source, int kind)
{
    if (ReadOnlyLevel()) return 0;
    // The source is read before an id is drawn, so a source that is gone uses up no id. The kind
    // comes from the caller, not from the source's own usl.
    const Item from = ReadItem(s, source);
    if (!from.found) return 0;
    const double id = s.GenId(QStringLiteral("deti"));
    const QString name = CopyName(from.name);
    // name2 and kod2 must be written along with name and kod, because the list filters and the
    // duplicate test search the twins. As the code is copied too, saving the copy with a non-empty
    // code unchanged reports the source as a duplicate.
    s.exec(QStringLiteral("insert into tovar (id, idgruppa, edizm, usl, name, name2, kod, kod2, stnds, cenar, price)"
                          " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {id, from.idgruppa, from.edizm, kind, name, db::UpperTwin(name), from.kod, db::UpperTwin(from.kod),
            from.stnds, from.cenar, from.price});
    return id;
}

double CreateServiceCard(db::Session& s, double idtovar)
{
    if (ReadOnlyLevel()) return 0;
    const double id = s.GenId(QStringLiteral("deti"));
    // The new card names the item in idtovar, so from here on referenced() is true for it, and
    // both DiscardNewItem and DeleteItem refuse the item while the card exists.
    s.exec(QStringLiteral("insert into obrt (id, dat, dokum, idtovar, ttype, idsklad, idmol, idoper, idpost, "
                          "idsobstv, stnds) values (?, ?, '', ?, -1, 0, 0, -1, 0, 0, 18)"),
           {id, QDate(1999, 12, 31), idtovar});
    return id;
}

bool DiscardNewItem(db::Session& s, double id)
{
    if (ReadOnlyLevel() || id == 0 || referenced(s, id)) return false;
    // The item's price history goes first, then the item; the result tells only whether the item
    // row itself was deleted.
    s.exec(QStringLiteral("delete from cenar where idtovar = ?"), {id});
    return s.exec(QStringLiteral("delete from tovar where id = ?"), {id}).numRowsAffected() > 0;
}

QString CheckDeleteItem(db::Session& s, double id)
{
    // Tests references only. The user's level and row 0 are checked in DeleteItem, so an empty
    // text here does not yet mean that the delete will be carried out.
    if (referenced(s, id)) return QStringLiteral("Удаление невозможно, имеются ссылки в карточках операций");
    return {};
}

bool DeleteItem(db::Session& s, double id)
{
    // row 0 is the placeholder the ledger's lists join to
    if (ReadOnlyLevel() || id == 0 || !CheckDeleteItem(s, id).isEmpty()) return false;
    // False also when the row had already gone, since no row is then affected.
    return s.exec(QStringLiteral("delete from tovar where id = ?"), {id}).numRowsAffected() > 0;
}

// Must be taken from the item as loaded, before any edit. Texts are trimmed because MarksChange
// compares them with trimmed input, so outer spaces alone are no change.
Baseline BaselineOf(const Item& item)
{
    Baseline b;
    b.oldCenar = item.cenar;
    b.oldStnds = item.stnds;
    b.name = item.name.trimmed();
    b.kod = item.kod.trimmed();
    b.kod5 = item.kod5.trimmed();
    b.priceWithVat = PriceWithVat(item.cenar, item.stnds);
    return b;
}

QString WithoutApostrophes(const QString& name)
{
    QString n = name;
    n.remove(QLatin1Char('\''));
    return n;
}

bool RecordsPriceChange(const Baseline& b, double cenar, double stnds)
{
    // Price and rate are tested separately: 100 at 18 % becoming 100 at 20 % is a change although
    // cenar stays the same.
    const bool changed = !isZero(b.oldCenar - cenar) || !isZero(b.oldStnds - stnds);
    // An item going from 0 and 0 to 50 and 18 gets its first price, which is not recorded; a
    // non-zero price or a non-zero rate is enough to count as having had one.
    const bool hadPrice = !isZero(b.oldCenar) || !isZero(b.oldStnds);
    return changed && hadPrice;
}

bool MarksChange(const Baseline& b, const ItemInput& in)
{
    // Looks at the final price, unlike RecordsPriceChange: going from 100 at 18 % to 118 at 0 %
    // writes a history row but sets no mark, as both come to 118. The stored name keeps its
    // apostrophes in the baseline, so an item whose name has one is marked on its next save even
    // if nothing was typed.
    return WithoutApostrophes(in.name).trimmed() != b.name || in.kod.trimmed() != b.kod
           || in.kod5.trimmed() != b.kod5 || !isZero(b.priceWithVat - PriceWithVat(r2(in.cenar), r2(in.stnds)));
}

QList<Duplicate> FindDuplicates(db::Session& s, double id, const QString& kod, const QString& atolkod)
{
    QList<Duplicate> out;
    // a text longer than its column is in no row (and the server would refuse it as a value)
    QString ext = atolkod.trimmed();
    // The code is compared through its upper-case twin, so case does not matter; the external code
    // is compared as it is written.
    QString code = db::UpperTwin(kod);
    if (ext.size() > kAtolkodWidth) ext.clear();
    if (code.size() > kKodWidth) code.clear();
    // With neither text left the condition would be an empty pair of brackets, which is not valid
    // SQL.
    if (ext.isEmpty() && code.isEmpty()) return out;
    QStringList tests;
    // The item's own id comes first because its placeholder stands before the tests; each test
    // then adds its text in the same order.
    QVariantList params{id};
    if (!ext.isEmpty()) {
        tests << QStringLiteral("trim(atolkod) = ?");
        params << ext;
    }
    if (!code.isEmpty()) {
        tests << QStringLiteral("trim(kod2) = ?");
        params << code;
    }
    db::Query q = s.exec(QStringLiteral("select id, name, kod, kod5, atolkod from tovar where id <> ? and (")
                             + tests.join(QStringLiteral(" or ")) + QStringLiteral(") order by name"),
                         params);
    while (q.next())
        out.append({db::Num(q.value(0)), db::Text(q.value(1)), db::Text(q.value(2)), db::Text(q.value(3)),
                    db::Text(q.value(4))});
    return out;
}

SaveResult SaveItem(db::Session& s, double id, const ItemInput& in, const Baseline& b)
{
    SaveResult r;
    if (ReadOnlyLevel()) return r;
    // The update below would pass silently over a deleted row, after a history row had already
    // been written for it; this test stops both.
    if (!s.scalar(QStringLiteral("select 1 from tovar where id = ?"), {id}).isValid()) return r;
    // All five checks come before the first write and see the texts as typed, not the trimmed and
    // shortened ones stored below.
    db::CheckStorable(QStringLiteral("Наименование товара"), in.name);
    db::CheckStorable(QStringLiteral("Код товара"), in.kod);
    db::CheckStorable(QStringLiteral("Производитель"), in.kod5);
    db::CheckStorable(QStringLiteral("Единица измерения"), in.edizm);
    db::CheckStorable(QStringLiteral("Код во внешней программе"), in.atolkod);
    // Rounded once here so that the history row and the item row hold the same figures.
    const double cenar = r2(in.cenar);
    const double stnds = r2(in.stnds);
    if (RecordsPriceChange(b, cenar, stnds)) {
        // The old values come from the baseline, not from the table, so the row records the change
        // against what the editor had loaded.
        s.exec(QStringLiteral("insert into cenar (id, dat, idtovar, oldcenar, oldstnds, newcenar, newstnds) "
                              "values (?, ?, ?, ?, ?, ?, ?)"),
               {s.GenId(QStringLiteral("patent")), QDate::currentDate(), id, r2(b.oldCenar), r2(b.oldStnds), cenar,
                stnds});
        r.priceRecorded = true;
    }
    r.marked = MarksChange(b, in);
    // The second trim is needed because cutting at 100 characters can leave a space at the end.
    // Apostrophes go first, so that spaces they enclosed are trimmed as well.
    const QString name = WithoutApostrophes(in.name).trimmed().left(kNameWidth).trimmed();
    const QString kod = in.kod.trimmed().left(kKodWidth);
    const QString kod5 = in.kod5.trimmed().left(kKod5Width);
    QString sql = QStringLiteral("update tovar set name = ?, name2 = ?, idgruppa = ?, edizm = ?, kod = ?, kod2 = ?, "
                                 "kod5 = ?, kod52 = ?, atolkod = ?, stnds = ?, cenar = ?, price = ?");
    QVariantList params{name,
                        db::UpperTwin(name),
                        in.idgruppa,
                        in.edizm.trimmed().left(kEdizmWidth),
                        kod,
                        db::UpperTwin(kod),
                        kod5,
                        db::UpperTwin(kod5),
                        in.atolkod.trimmed().left(kAtolkodWidth),
                        stnds,
                        cenar,
                        in.price == 1 ? 1 : 0};
    // the mark is only ever set; nothing in the program clears it
    if (r.marked) sql += QStringLiteral(", atolok = '1'");
    sql += QStringLiteral(" where id = ?");
    // The id is bound last, to match the where clause. The optional atolok piece holds a literal
    // and no placeholder, so it does not shift the parameters.
    params << id;
    s.exec(sql, params);
    r.saved = true;
    // Runs after the update with the same shortened texts that were stored; the saved item itself
    // is left out by its id.
    r.duplicates = FindDuplicates(s, id, kod, in.atolkod.trimmed().left(kAtolkodWidth));
    return r;
}

Sort NextSort(Sort s)
{
    switch (s) {
    case Sort::Asc: return Sort::Desc;
    case Sort::Desc: return Sort::Off;
    case Sort::Off: return Sort::Asc;
    }
    // Reached only by a value outside the three named ones, which then starts the cycle again.
    return Sort::Asc;
}

warehouse::Query ItemsQuery(const ListFilter& f)
{
    warehouse::Conditions c;
    if (f.kind == Services) c.add(QStringLiteral("t.usl = 1"));
    // A null usl counts as goods, as does any value other than 1. The kind Both matches neither
    // test and so adds no condition.
    if (f.kind == Goods) c.add(QStringLiteral("coalesce(t.usl, 0) <> 1"));
    // A blank field adds nothing. Condition and parameter are added in one call, which keeps the
    // placeholders and values in step.
    auto like = [&](const char* column, const QString& typed) {
        if (!typed.trimmed().isEmpty()) c.add(QLatin1String(column) + QStringLiteral(" like ?"), {db::LikeAnywhere(typed)});
    };
    like("t.name2", f.name);
    like("t.kod2", f.kod);
    like("t.kod52", f.producer);
    like("g.name2", f.group);
    like("r.name2", f.section);
    // When one group is asked for but the group list has no current row, no condition is added and
    // the items of all groups are listed.
    if (!f.allGroups && f.hasGroup) c.add(QStringLiteral("t.idgruppa = ?"), {f.idgruppa});
    // By name and price both ways alike (the window's default: both
    // ascending) the kept price with VAT lets the index of the same three
    // columns give the rows in order; the id only settles equal names and
    // prices, which the list leaves in no particular order.
    QStringList order;
    // Name ascending with price ascending or off gives true; name ascending with price descending,
    // or name off, gives false. With price off, equal names are still ordered by price in the
    // name's direction.
    const bool together = f.nameSort != Sort::Off && (f.priceSort == Sort::Off || f.priceSort == f.nameSort);
    const QString way = f.nameSort == Sort::Desc ? QStringLiteral(" desc") : QString();
    // One group's items are fewer than the catalogue: found by the group's
    // index and sorted they come sooner than by walking the whole name index
    // for them, which "+ 0" keeps the engine from doing.
    const QString id = !f.allGroups && f.hasGroup ? QStringLiteral("t.id + 0") : QStringLiteral("t.id");
    if (together) {
        order << QStringLiteral("t.name2") + way << QStringLiteral("t.pricevat") + way << id + way;
    } else {
        if (f.nameSort != Sort::Off)
            order << (f.nameSort == Sort::Asc ? QStringLiteral("t.name2") : QStringLiteral("t.name2 desc"));
        if (f.priceSort != Sort::Off)
            order << (f.priceSort == Sort::Asc ? QStringLiteral("pricevat") : QStringLiteral("pricevat desc"));
        // The id makes the order of equal rows definite. With both sorts off nothing is added and
        // the query gets no order by at all.
        if (!order.isEmpty()) order << QStringLiteral("t.id");
    }
    // a name filter starts from the items that hold its trigrams
    const warehouse::NameLead lead = warehouse::NameCandidates(f.name);
    warehouse::Query q;
    // row 0 is the placeholder "no item", not a thing to pick or edit
    q.sql = QStringLiteral("select t.id, t.stnds, t.kod, t.atolok, t.kod5, t.atolkod, t.edizm, t.cenar, t.price,"
                           " t.idgruppa, t.usl, g.name as nameg, t.name, r.name as namer,"
                           " (t.cenar + t.cenar * t.stnds / 100) as pricevat")
            + (lead.ok() ? QStringLiteral(" from (") + lead.sql + QStringLiteral(") xn join tovar t on t.id = xn.idtovar")
                         : QStringLiteral(" from tovar t"))
            + QStringLiteral(" left join gruppat g on g.id = t.idgruppa"
                             " left join razdel r on r.id = g.idrazdel"
                             " where t.id <> 0")
            + c.sql();
    if (!order.isEmpty()) q.sql += QStringLiteral(" order by ") + order.join(QStringLiteral(", "));
    // The candidates' subquery stands in the from clause, ahead of the where conditions, so its
    // parameters must come first.
    q.params = lead.params + c.params;
    return q;
}

warehouse::Query GroupsQuery(int kind)
{
    if (kind == Both) return {QStringLiteral("select id, name, usl from gruppat order by name, id"), {}};
    // Group 0 passes whatever its own usl is, so it is offered for goods and for services alike.
    return {QStringLiteral("select id, name, usl from gruppat where id = 0 or usl = ? order by name, id"), {kind}};
}

warehouse::Query HistoryQuery(double idtovar)
{
    return {QStringLiteral("select id, dat, oldcenar, oldstnds, newcenar, newstnds from cenar where idtovar = ? "
                           "order by id"),
            {idtovar}};
}

bool DeleteHistoryRow(db::Session& s, double id)
{
    if (ReadOnlyLevel()) return false;
    // Removes the record of the change only; the item's current price and rate stay as they are.
    return s.exec(QStringLiteral("delete from cenar where id = ?"), {id}).numRowsAffected() > 0;
}

QString HistoryVatLine(double stnds)
{
    // The rate is rounded for this test, so 0.004 also shows as a dash.
    return isZero(stnds) ? QStringLiteral("-") : QStringLiteral("ндс=") + common::FormatEdit(stnds) + QLatin1Char('%');
}

warehouse::Query RevaluationQuery(const warehouse::GoodsFilter& f)
{
    warehouse::Conditions c;
    warehouse::AddItemConditions(c, f);
    warehouse::Query q;
    // The fixed test on t.id leaves out the placeholder row and gives the filter's conditions a
    // where clause to follow, even when there are none. Sorting by id after name keeps items of
    // equal name in a definite order.
    q.sql = QStringLiteral("select t.id, t.kod, t.name, t.edizm, t.cenar, t.stnds, t.usl, t.idgruppa,"
                           " g.name as nameg, r.name as namer"
                           " from tovar t"
                           " left join gruppat g on g.id = t.idgruppa"
                           " left join razdel r on r.id = g.idrazdel"
                           " where t.id <> 0")
            + c.sql() + QStringLiteral(" order by t.name, t.id");
    q.params = c.params;
    return q;
}

} // namespace catalogue
