/*
 * Looks up items by code with one parameterised query and copies its rows into FoundItem values.
 */
#include "search.h"

#include "core/db/session.h"


namespace barcode {

QList<FoundItem> FindByCode(db::Session& s, const QString& text)
{
    QList<FoundItem> found;
    const QString key = db::UpperTwin(text);
    if (key.isEmpty()) return found;
    // The inner join drops an item whose group row does not exist. Several items may share a code,
    // so the order by id keeps the list stable.
    db::Query q = s.exec(QStringLiteral("select t.id, t.name, t.stnds, t.cenar, t.edizm, g.name as gname "
                                        "from tovar t join gruppat g on g.id = t.idgruppa "
                                        "where t.kod2 = ? order by t.id"),
                         {key});
    while (q.next()) {
        FoundItem f;
        f.id = db::Num(q.value(0));
        f.name = db::Text(q.value(1));
        f.stnds = db::Num(q.value(2));
        f.cenar = db::Num(q.value(3));
        f.edizm = db::Text(q.value(4));
        f.group = db::Text(q.value(5));
        found << f;
    }
    return found;
}

} // namespace barcode
