/*
 * Reads and writes the name of one row in a small set of directory tables. A table is chosen by
 * enum value, and the SQL text gets its name only from the fixed list here, while ids and names
 * travel as bound parameters. Goods groups differ from the rest: they also carry the id of their
 * section. Nothing is committed here.
 */
#include "nametable.h"

#include "core/db/session.h"


namespace common {

// The inverse of NameTableName(): a new table has to be added to both, or its name will not
// convert back.
std::optional<NameTable> NameTableFromString(const QString& table)
{
    const QString t = table.trimmed().toLower();
    if (t == QLatin1String("tt")) return NameTable::tt;
    if (t == QLatin1String("pod")) return NameTable::pod;
    if (t == QLatin1String("gruppat")) return NameTable::gruppat;
    if (t == QLatin1String("razdel")) return NameTable::razdel;
    if (t == QLatin1String("sklad")) return NameTable::sklad;
    if (t == QLatin1String("post")) return NameTable::post;
    if (t == QLatin1String("oplata")) return NameTable::oplata;
    if (t == QLatin1String("sobstv")) return NameTable::sobstv;
    if (t == QLatin1String("doljnost")) return NameTable::doljnost;
    return std::nullopt;
}

QString NameTableName(NameTable t)
{
    switch (t) {
    case NameTable::tt: return QStringLiteral("tt");
    case NameTable::pod: return QStringLiteral("pod");
    case NameTable::gruppat: return QStringLiteral("gruppat");
    case NameTable::razdel: return QStringLiteral("razdel");
    case NameTable::sklad: return QStringLiteral("sklad");
    case NameTable::post: return QStringLiteral("post");
    case NameTable::oplata: return QStringLiteral("oplata");
    case NameTable::sobstv: return QStringLiteral("sobstv");
    case NameTable::doljnost: return QStringLiteral("doljnost");
    }
    return {};
}

QString NameCaption(NameTable t)
{
    switch (t) {
    case NameTable::tt: return QStringLiteral("Наименование Торговой точки (филиала)");
    case NameTable::pod: return QStringLiteral("Наименование Подразделения");
    case NameTable::gruppat: return QStringLiteral("Наименование Группа");
    case NameTable::razdel: return QStringLiteral("Наименование Раздел");
    // The five remaining directories share the plain caption.
    default: return QStringLiteral("Наименование");
    }
}

// A missing row is not an error: found stays false, the name empty and idrazdel 0.
NamedRow ReadNamedRow(db::Session& s, NameTable t, double id)
{
    NamedRow row;
    // the table name comes from the fixed list above, never from user text
    const QString sql = t == NameTable::gruppat
                            ? QStringLiteral("select name, idrazdel from gruppat where id = ?")
                            : QStringLiteral("select name from %1 where id = ?").arg(NameTableName(t));
    db::Query q = s.exec(sql, {id});
    if (q.next()) {
        row.found = true;
        row.name = db::Text(q.value(0));
        // Only the gruppat statement selects a second column, so value(1) must not be read for
        // other tables.
        if (t == NameTable::gruppat) row.idrazdel = q.value(1).toDouble();
    }
    return row;
}

QList<Section> Sections(db::Session& s)
{
    QList<Section> list;
    db::Query q = s.exec(QStringLiteral("select id, name from razdel order by name"));
    while (q.next()) list.append({q.value(0).toDouble(), db::Text(q.value(1))});
    return list;
}

// The order matters: a section name is upper-cased first, then cut to the column width, and the
// search twin is made from the result, so it matches the name really stored. idrazdel is ignored
// except for gruppat.
bool WriteNamedRow(db::Session& s, NameTable t, double id, const QString& text, double idrazdel)
{
    db::CheckStorable(QStringLiteral("Наименование"), text);
    QString name = text.trimmed();
    if (t == NameTable::razdel) name = db::UpperTwin(name);
    // The second trim is needed because the cut can leave a blank at the end, when character 100
    // falls between two words.
    name = name.left(kNameLength).trimmed(); // the column's width; longer text would be refused by the server
    const QString twin = db::UpperTwin(name);
    db::Query q = t == NameTable::gruppat
                      ? s.exec(QStringLiteral("update gruppat set name = ?, name2 = ?, idrazdel = ? where id = ?"),
                               {name, twin, idrazdel, id})
                      : s.exec(QStringLiteral("update %1 set name = ?, name2 = ? where id = ?").arg(NameTableName(t)),
                               {name, twin, id});
    // An update of an unknown id succeeds in SQL but touches no row; the count is what tells the
    // caller.
    return q.numRowsAffected() > 0;
}

} // namespace common
