/*
 * Reads and writes counterparties (post) and the organisation's settings (config, config2), and
 * answers whether directory rows may be deleted. Two field tables drive the work: each gives
 * column, caption and maximum length, and the select lists, the update lists and the clipping are
 * all generated from them, so a new text column needs only a new entry and the database column.
 * Values are bound as parameters in the same order as their columns. The write functions do not
 * commit; org_edit, for one, calls PCommit after WriteOrgSettings.
 */
#include "partners.h"

#include "warehouse/catalogue/directory.h"

#include "core/common/money.h"
#include "core/db/session.h"
#include "core/login/login.h"


namespace partners {

namespace {
// The column lists below are the program's own constants: no text from the
// user ever becomes part of a statement.
QString columnList(const QList<TextField>& fields)
{
    QStringList c;
    for (const TextField& f : fields) c << f.column;
    return c.join(QStringLiteral(", "));
}

// Trims first, then cuts, so outer blanks do not use up the length: two blanks before a
// 20-character number still leave all 20. The cut itself can leave a blank at the end: "abc def"
// cut to 4 gives "abc ".
QString clip(const QString& text, int length)
{
    return text.trimmed().left(length);
}
} // namespace

const QList<TextField>& CounterpartyFields()
{
    static const QList<TextField> f = {
        {QStringLiteral("name"), QStringLiteral("Наименование "), 100},
        {QStringLiteral("inn"), QStringLiteral("ИНН"), 20},
        {QStringLiteral("kpp"), QStringLiteral("КПП"), 20},
        {QStringLiteral("adres"), QStringLiteral("Адрес юрид."), 100},
        {QStringLiteral("adres2"), QStringLiteral("Адрес факт."), 100},
        {QStringLiteral("phone"), QStringLiteral("Телефон"), 50},
        {QStringLiteral("ogrn"), QStringLiteral("ОГРН (ОГРНИП)"), 25},
        {QStringLiteral("rukovod"), QStringLiteral("Руководитель"), 60},
        {QStringLiteral("doljnruk"), QStringLiteral("Должность руководителя"), 60},
        {QStringLiteral("glbuh"), QStringLiteral("Главный бухгалтер"), 60},
        {QStringLiteral("bank"), QStringLiteral("Банк наименование"), 100},
        {QStringLiteral("bik"), QStringLiteral("БИК"), 30},
        {QStringLiteral("ksc"), QStringLiteral("Корр.счет"), 30},
        {QStringLiteral("rsc"), QStringLiteral("Расч.счет"), 30},
        {QStringLiteral("vlice"), QStringLiteral("Подписант актов (в лице, полностью должность, ФИО, полномочия)"), 100},
        {QStringLiteral("vliced"), QStringLiteral("Подписант актов должность"), 100},
        {QStringLiteral("vlicefio"), QStringLiteral("Подписант ФИО для актов"), 100},
    };
    return f;
}

Texts ReadCounterparty(db::Session& s, double id)
{
    Texts t;
    const QList<TextField>& fields = CounterpartyFields();
    db::Query q = s.exec(QStringLiteral("select %1 from post where id = ?").arg(columnList(fields)), {id});
    // A missing row gives an empty map, whereas a row that exists gives a key for each field, even
    // where the text is empty.
    if (!q.next()) return t;
    for (int i = 0; i < fields.size(); ++i) t.insert(fields[i].column, db::Text(q.value(i)));
    return t;
}

bool WriteCounterparty(db::Session& s, double id, const Texts& t)
{
    // False means there is no such row, and nothing has been written.
    if (!s.scalar(QStringLiteral("select id from post where id = ?"), {id}).isValid()) return false;
    // The check sees the full text, before clipping, and covers all the fields before the update
    // is sent.
    for (const TextField& f : CounterpartyFields()) db::CheckStorable(f.caption, t.value(f.column));
    QStringList sets;
    QVariantList params;
    for (const TextField& f : CounterpartyFields()) {
        sets << f.column + QStringLiteral(" = ?");
        params << clip(t.value(f.column), f.length);
    }
    // name2 and adres3 are derived from name and adres2 and must change with them: ZaprosKagent
    // searches name2, so a stale value would hide the row under its new name. The literal 100
    // repeats the lengths in CounterpartyFields and has to follow them, or the two would be cut
    // differently.
    sets << QStringLiteral("name2 = ?") << QStringLiteral("adres3 = ?");
    params << db::UpperTwin(clip(t.value(QStringLiteral("name")), 100))
           << db::UpperTwin(clip(t.value(QStringLiteral("adres2")), 100));
    // The id goes last because its placeholder stands in the where clause: 17 fields, 2 derived
    // columns and the id make 20 parameters.
    params << id;
    s.exec(QStringLiteral("update post set %1 where id = ?").arg(sets.join(QStringLiteral(", "))), params);
    return true;
}

double AddCounterparty(db::Session& s)
{
    // Taking the id from the generator first lets the caller get it back without a query. The new
    // row holds only this id until WriteCounterparty fills it.
    const double id = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into post (id) values (?)"), {id});
    return id;
}

QString CheckDeleteCounterparty(db::Session& s, double id)
{
    // one reference check per directory, whichever window deletes
    return catalogue::CheckDeleteDirectoryRow(s, catalogue::Directory::post, id);
}

void DeleteCounterparty(db::Session& s, double id)
{
    // CheckDeleteCounterparty is not called from here; a caller that wants the reference check
    // runs it beforehand.
    if (id == 0) return; // the placeholder stays
    s.exec(QStringLiteral("delete from post where id = ?"), {id});
}

Query ZaprosKagent(const QString& filter)
{
    Query q;
    q.sql = QStringLiteral("select id, name, inn, adres from post where id > 0");
    // A filter of blanks counts as none. Condition and parameter are added together, so the
    // placeholders always match the parameters; id > 0 keeps the placeholder row 0 out of the
    // list.
    if (!filter.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and name2 like ?");
        q.params << db::LikeAnywhere(filter);
    }
    q.sql += QStringLiteral(" order by name");
    return q;
}

QString CheckDeleteSklad(db::Session& s, double id)
{
    return catalogue::CheckDeleteDirectoryRow(s, catalogue::Directory::sklad, id);
}

QString CheckDeleteSobstv(db::Session& s, double id)
{
    return catalogue::CheckDeleteDirectoryRow(s, catalogue::Directory::sobstv, id);
}

const QList<TextField>& OrgTextFields()
{
    static const QList<TextField> f = {
        {QStringLiteral("name"), QStringLiteral("Наименование"), 100},
        {QStringLiteral("inn"), QStringLiteral("ИНН"), 20},
        {QStringLiteral("kpp"), QStringLiteral("КПП"), 20},
        {QStringLiteral("adres"), QStringLiteral("Адрес юрид."), 100},
        {QStringLiteral("adres2"), QStringLiteral("Адрес факт."), 100},
        {QStringLiteral("phone"), QStringLiteral("Телефон"), 50},
        {QStringLiteral("ogrn"), QStringLiteral("ОГРН (ОГРНИП)"), 25},
        {QStringLiteral("rukovod"), QStringLiteral("Руководитель"), 60},
        {QStringLiteral("doljnruk"), QStringLiteral("Должность руководителя"), 60},
        {QStringLiteral("glbuh"), QStringLiteral("Главный бухгалтер"), 60},
        {QStringLiteral("kassir"), QStringLiteral("Кассир"), 60},
        {QStringLiteral("bank"), QStringLiteral("Банк наименование"), 100},
        {QStringLiteral("bik"), QStringLiteral("БИК"), 30},
        {QStringLiteral("ksc"), QStringLiteral("Корр.счет"), 30},
        {QStringLiteral("rsc"), QStringLiteral("Расч.счет"), 30},
        {QStringLiteral("gorod"), QStringLiteral("Место подписания (для Актов)"), 30},
        {QStringLiteral("vlice"), QStringLiteral("Подписант актов (в лице, полностью должность, ФИО, полномочия)"), 100},
        {QStringLiteral("vliced"), QStringLiteral("Подписант актов должность"), 100},
        {QStringLiteral("vlicefio"), QStringLiteral("Подписант ФИО для актов"), 100},
    };
    return f;
}

OrgSettings ReadOrgSettings(db::Session& s)
{
    OrgSettings o;
    const QList<TextField>& fields = OrgTextFields();
    // The six columns after the text fields are read by position below, so their order here must
    // match the order of the i++ reads.
    db::Query q = s.exec(QStringLiteral("select %1, numscet, numakt, numscf, opengruppa, oplata1, oplata2 from config2")
                             .arg(columnList(fields)));
    if (!q.next()) return o;
    int i = 0;
    for (; i < fields.size(); ++i) o.text.insert(fields[i].column, db::Text(q.value(i)));
    o.numscet = db::Num(q.value(i++));
    o.numakt = db::Num(q.value(i++));
    o.numscf = db::Num(q.value(i++));
    // Only 1 means on; a stored 2 would read as off.
    o.openAll = db::Num(q.value(i++)) == 1;
    o.oplata1 = db::Num(q.value(i++));
    o.oplata2 = db::Num(q.value(i++));
    return o;
}

void WriteOrgSettings(db::Session& s, const OrgSettings& o)
{
    const QString name = clip(o.text.value(QStringLiteral("name")), 100);
    // The name is kept in two tables: config.org gets the same clipped text as config2.name below.
    s.exec(QStringLiteral("update config set org = ?"), {name});
    QStringList sets;
    QVariantList params;
    for (const TextField& f : OrgTextFields()) {
        sets << f.column + QStringLiteral(" = ?");
        params << clip(o.text.value(f.column), f.length);
    }
    // Payment kinds are ids held as doubles, so they are rounded to whole numbers: 2.9999999 is
    // stored as 3. Counters keep two decimals.
    auto whole = [](double x) { return double(qRound64(x)); };
    auto two = [](double x) { return common::DRound(common::Decimals(2), x); };
    sets << QStringLiteral("opengruppa = ?") << QStringLiteral("numscet = ?") << QStringLiteral("numakt = ?")
         << QStringLiteral("numscf = ?") << QStringLiteral("oplata1 = ?") << QStringLiteral("oplata2 = ?");
    params << (o.openAll ? 1 : 0) << two(o.numscet) << two(o.numakt) << two(o.numscf) << whole(o.oplata1)
           << whole(o.oplata2);
    // There is no where clause: config2 is treated as a table of one row, just as ReadOrgSettings
    // takes the first row it gets.
    s.exec(QStringLiteral("update config2 set %1").arg(sets.join(QStringLiteral(", "))), params);
}

bool ReadOnlyLevel()
{
    // Levels 4 and 5 may look but not save; the level is read from the login state at each call,
    // not cached.
    const int l = login::state().level;
    return l == 4 || l == 5;
}

} // namespace partners
