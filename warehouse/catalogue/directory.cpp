/*
 * Maps the small directory tables to one set of list, add, rename and delete operations. The enum
 * value picks the table name from a fixed array, and that name is put into the SQL text while ids
 * and names are bound as parameters. A new row starts without a name, so it is either named
 * afterwards or discarded. Both ways of removing a row go through the same reference test, and
 * nothing here commits.
 */
#include "directory.h"

#include "catalogue.h"
#include "core/db/session.h"


namespace catalogue {

namespace {
// The table name is plain ASCII and is read as Latin-1. The word is Cyrillic, so it has to be read
// as UTF-8.
struct Info {
    Directory d;
    const char* table;
    const char* word;
};
const Info kInfo[] = {
    {Directory::gruppat, "gruppat", "ГРУППА"},     {Directory::razdel, "razdel", "РАЗДЕЛ"},
    {Directory::sklad, "sklad", "СКЛАД"},          {Directory::post, "post", "КОНТРАГЕНТЫ"},
    {Directory::sobstv, "sobstv", "СОБСТВЕННОСТЬ"}, {Directory::doljnost, "doljnost", "ДОЛЖНОСТЬ"},
    {Directory::oplata, "oplata", "ВИДЫ ОПЛАТЫ"},
};

// Each enumerator has an entry in the array, so the final return is reached only by a value cast
// from outside the enum.
const Info& info(Directory d)
{
    for (const Info& i : kInfo)
        if (i.d == d) return i;
    return kInfo[0];
}

// The statements that find a reference to a row. Each names the rows that
// would lose their meaning (or drop out of a list) with the row gone.
QStringList referenceTests(Directory d)
{
    // Each statement takes exactly one parameter, the row id, because CheckDeleteDirectoryRow runs
    // them all with that single value. A statement added here must keep to this.
    switch (d) {
    case Directory::gruppat: return {QStringLiteral("select first 1 1 from tovar where idgruppa = ?")};
    case Directory::razdel: return {QStringLiteral("select first 1 1 from gruppat where idrazdel = ?")};
    case Directory::sklad:
        // a warehouse named only as a source, or only by an operation's
        // header or a balance row, is in use all the same
        return {QStringLiteral("select first 1 1 from obrt2 where idsklad = ?"),
                QStringLiteral("select first 1 1 from obrt2 where idsklad2 = ?"),
                QStringLiteral("select first 1 1 from oper where idsklad = ?"),
                QStringLiteral("select first 1 1 from oper where idsklad2 = ?"),
                QStringLiteral("select first 1 1 from foi where idsklad = ?"),
                QStringLiteral("select first 1 1 from invent where idsklad = ?")};
    case Directory::post:
        // batches and payments name their counterparty too
        return {QStringLiteral("select first 1 1 from oper where idpost = ?"),
                QStringLiteral("select first 1 1 from obrt where idpost = ?"),
                QStringLiteral("select first 1 1 from oboplata where idpost = ?")};
    case Directory::oplata:
        return {QStringLiteral("select first 1 1 from oper where oplata = ?"),
                QStringLiteral("select first 1 1 from oboplata where oplata = ?")};
    case Directory::sobstv: return {QStringLiteral("select first 1 1 from obrt where idsobstv = ?")};
    // The text comparison uses the current name of the position: employee cards are matched on
    // name2, contracts on name. Without the tests for an empty name, a nameless position would
    // count as used by each card or contract whose position is blank.
    case Directory::doljnost:
        // positions are written into employee cards and contracts as text
        return {QStringLiteral("select first 1 1 from kart k, doljnost d where d.id = ? and d.name2 <> '' "
                               "and k.doljnost = d.name2"),
                QStringLiteral("select first 1 1 from dog c, doljnost d where d.id = ? and d.name <> '' "
                               "and c.doljn = d.name")};
    }
    return {};
}
} // namespace

std::optional<Directory> DirectoryFromString(const QString& table)
{
    // The whole text must match after trimming and lowering: " Razdel " finds the sections,
    // "razdel2" finds nothing.
    const QString t = table.trimmed().toLower();
    for (const Info& i : kInfo)
        if (t == QLatin1String(i.table)) return i.d;
    return std::nullopt;
}

QString DirectoryTable(Directory d)
{
    return QString::fromLatin1(info(d).table);
}

QString CaptionWord(Directory d)
{
    return QString::fromUtf8(info(d).word);
}

QString DirectoryCaption(Directory d)
{
    // "ВИДЫ ОПЛАТЫ" becomes "Виды оплаты": the second word is lowered as well.
    const QString w = CaptionWord(d);
    return w.left(1).toUpper() + w.mid(1).toLower();
}

warehouse::Query DirectoryQuery(Directory d, int kind, const QString& nameFilter)
{
    warehouse::Conditions c;
    if (d == Directory::gruppat) {
        // Group 0 passes whatever its own usl is, so it stays in the list for goods and services
        // alike. Kind 9 adds no condition.
        if (kind != Both) c.add(QStringLiteral("(x.id = 0 or x.usl = ?)"), {kind});
    }
    if (!nameFilter.trimmed().isEmpty()) c.add(QStringLiteral("x.name2 like ?"), {db::LikeAnywhere(nameFilter)});
    warehouse::Query q;
    if (d == Directory::gruppat)
        q.sql = QStringLiteral("select x.id, x.name, x.usl, r.name as namer from gruppat x "
                               "left join razdel r on r.id = x.idrazdel where 1 = 1");
    else
        q.sql = QStringLiteral("select x.id, x.name, '' as namer from %1 x where 1 = 1").arg(DirectoryTable(d));
    // The condition text follows "where 1 = 1", so it may be empty. The kind is added before the
    // name, which keeps the parameters in the order of their placeholders. The id settles the
    // order of rows with equal names.
    q.sql += c.sql() + QStringLiteral(" order by x.name, x.id");
    q.params = c.params;
    return q;
}

double AddDirectoryRow(db::Session& s, Directory d, int kind)
{
    if (ReadOnlyLevel()) return 0;
    // Ids for all these tables come from one generator. The id is fetched before the insert so
    // that it can be returned to the caller.
    const double id = s.GenId(QStringLiteral("deti"));
    if (d == Directory::gruppat)
        s.exec(QStringLiteral("insert into gruppat (id, usl) values (?, ?)"), {id, kind});
    else
        s.exec(QStringLiteral("insert into %1 (id) values (?)").arg(DirectoryTable(d)), {id});
    return id;
}

bool DiscardDirectoryRow(db::Session& s, Directory d, double id)
{
    if (id == 0 || !CheckDeleteDirectoryRow(s, d, id).isEmpty()) return false;
    return DeleteDirectoryRow(s, d, id);
}

QString CheckDeleteDirectoryRow(db::Session& s, Directory d, double id)
{
    // The first statement that yields a value ends the search. An invalid result from each of them
    // means that nothing refers to the row.
    for (const QString& sql : referenceTests(d))
        if (s.scalar(sql, {id}).isValid()) return QStringLiteral("Удаление невозможно, есть ссылки на данную запись");
    return {};
}

bool DeleteDirectoryRow(db::Session& s, Directory d, double id)
{
    // The reference test is repeated here, so a caller that skipped it still cannot delete a row
    // in use. The result is also false when the row was already gone.
    if (ReadOnlyLevel() || id == 0 || !CheckDeleteDirectoryRow(s, d, id).isEmpty()) return false;
    return s.exec(QStringLiteral("delete from %1 where id = ?").arg(DirectoryTable(d)), {id}).numRowsAffected() > 0;
}

QString DirectoryName(db::Session& s, Directory d, double id)
{
    return db::Text(s.scalar(QStringLiteral("select name from %1 where id = ?").arg(DirectoryTable(d)), {id}));
}

bool WriteDirectoryName(db::Session& s, Directory d, double id, const QString& text)
{
    if (ReadOnlyLevel()) return false;
    // The text is checked as entered, before it is trimmed or cut.
    db::CheckStorable(QStringLiteral("Наименование"), text);
    QString name = text.trimmed();
    if (d == Directory::razdel) name = db::UpperTwin(name);
    // The cut comes after the upper-casing of section names, so the width applies to the text that
    // is stored. The second trim drops a blank left at the cut: 99 characters, a space and another
    // word are saved as the 99 characters.
    name = name.left(kNameWidth).trimmed();
    return s.exec(QStringLiteral("update %1 set name = ?, name2 = ? where id = ?").arg(DirectoryTable(d)),
                  {name, db::UpperTwin(name), id})
               .numRowsAffected()
           > 0;
}

} // namespace catalogue
