#include "goods_filter.h"

#include "core/db/session.h"

namespace warehouse {

// The static local is built on the first call and returned by reference, so a change made by one
// caller is seen by the next.
GoodsFilter& goodsFilter()
{
    static GoodsFilter f;
    return f;
}

void SbrosFilter()
{
    GoodsFilter& f = goodsFilter();
    const DateRangeKind kind = f.dateKind;
    const QDate from = f.dateFrom, to = f.dateTo;
    // Replacing the whole struct also resets kind and visible, and covers fields added later. The
    // values to keep must be copied out beforehand, because f refers to the shared object itself.
    f = GoodsFilter();
    // the dates themselves stay where the user left them; only the tick goes
    f.dateKind = kind;
    f.dateFrom = from;
    f.dateTo = to;
}

bool GoodsFilter::hasItemConditions() const
{
    return !name.trimmed().isEmpty() || !group.trimmed().isEmpty() || !section.trimmed().isEmpty()
           || !code.trimmed().isEmpty() || !producer.trimmed().isEmpty() || idtovar != 0 || idgruppa != 0
           || idrazdel != 0;
}

// The date block does not count: a filter with only dateOn ticked gives false.
bool GoodsFilter::isSet() const
{
    return hasItemConditions() || !counterparty.trimmed().isEmpty() || !ownership.trimmed().isEmpty() || idpost != 0;
}

QString GoodsFilter::Description() const
{
    QString d;
    // The label brings the opening percent sign and this adds the closing one, so the name " abc "
    // ends as "%abc%". Picked entries below get no percent signs, which tells an exact choice from
    // a substring.
    auto text = [&](const char* label, const QString& v) {
        if (!v.trimmed().isEmpty()) d += QString::fromUtf8(label) + v.trimmed() + QLatin1Char('%');
    };
    text(" Наименование: %", name);
    text(" Группа: %", group);
    text(" Раздел: %", section);
    text(" Код: %", code);
    text(" Произв: %", producer);
    text(" Контрагент: %", counterparty);
    auto pick = [&](const char* label, double id, const QString& v) {
        if (id != 0) d += QString::fromUtf8(label) + v.trimmed();
    };
    pick(" Наименование: ", idtovar, tovarName);
    pick(" Группа: ", idgruppa, gruppaName);
    pick(" Раздел: ", idrazdel, razdelName);
    pick(" Поставщик: ", idpost, postName);
    return d;
}

void Conditions::add(const QString& cond, const QVariantList& values)
{
    where << cond;
    params << values;
}

QString Conditions::sql() const
{
    QString s;
    // Every condition gets a leading " and ", so the result must follow an existing WHERE
    // condition: a and b give " and a and b".
    for (const QString& w : where) s += QStringLiteral(" and ") + w;
    return s;
}

QStringList NameTrigrams(const QString& typed)
{
    const QString text = db::UpperTwin(typed);
    QStringList all;
    if (text.size() < 3 || text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'))) return all;
    // only letters the column can hold can be in it; anything else goes the long way and finds what it finds there
    if (!db::FirstUnstorable(text).isEmpty()) return all;
    for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
        const QString t = text.mid(i, 3);
        if (!all.contains(t)) all << t;
    }
    // A few spread over the text narrow the candidates about as well as all of
    // them, and each one more is a list of items to read.
    constexpr qsizetype kMost = 5;
    if (all.size() <= kMost) return all;
    QStringList some;
    for (qsizetype k = 0; k < kMost; ++k) some << all.at(k * (all.size() - 1) / (kMost - 1));
    return some;
}

NameLead NameCandidates(const QString& typed)
{
    const QStringList tri = NameTrigrams(typed);
    NameLead lead;
    if (tri.isEmpty()) return lead;
    QStringList marks;
    for (const QString& t : tri) {
        marks << QStringLiteral("?");
        lead.params << t;
    }
    // "+ 0": grouped along the index of idtovar the engine would walk the
    // trigrams of every item; so it reads only the ones asked for and sorts them
    lead.sql = QStringLiteral("select x.idtovar + 0 as idtovar from tovar_tri x where x.tri in (")
               + marks.join(QStringLiteral(", "))
               + QStringLiteral(") group by x.idtovar + 0 having count(*) = %1").arg(tri.size());
    return lead;
}

namespace {
void addItemTexts(Conditions& c, const GoodsFilter& f, const QString& t, const QString& g, const QString& r)
{
    auto like = [&](const QString& column, const QString& typed) {
        if (!typed.trimmed().isEmpty()) c.add(column + QStringLiteral(" like ?"), {db::LikeAnywhere(typed)});
    };
    like(t + QStringLiteral(".name2"), f.name);
    like(g + QStringLiteral(".name2"), f.group);
    like(r + QStringLiteral(".name2"), f.section);
    like(t + QStringLiteral(".kod2"), f.code);
    like(t + QStringLiteral(".kod52"), f.producer);
    if (f.idtovar != 0) c.add(t + QStringLiteral(".id = ?"), {f.idtovar});
    if (f.idgruppa != 0) c.add(t + QStringLiteral(".idgruppa = ?"), {f.idgruppa});
    // The section id is tested on the group's row, since an item reaches its section only through
    // its group; an item without a group fails this test.
    if (f.idrazdel != 0) c.add(g + QStringLiteral(".idrazdel = ?"), {f.idrazdel});
}
} // namespace

void AddItemConditions(Conditions& c, const GoodsFilter& f)
{
    addItemTexts(c, f, QStringLiteral("t"), QStringLiteral("g"), QStringLiteral("r"));
}

void AddOperationItemConditions(Conditions& c, const GoodsFilter& f)
{
    // Without this return, an empty filter would still add the EXISTS test and drop operations
    // that have no lines.
    if (!f.hasItemConditions()) return;
    // Collected apart so that the tests land inside the parentheses. They share one subquery row,
    // so a single line must meet them all: a name on one line and a group on another do not match.
    Conditions inner;
    addItemTexts(inner, f, QStringLiteral("xt"), QStringLiteral("xg"), QStringLiteral("xr"));
    c.add(QStringLiteral("exists (select 1 from obrt2 xl join obrt xb on xb.id = xl.idobrt "
                         "join tovar xt on xt.id = xb.idtovar left join gruppat xg on xg.id = xt.idgruppa "
                         "left join razdel xr on xr.id = xg.idrazdel where xl.idoper = o.id")
              + inner.sql() + QLatin1Char(')'),
          inner.params);
}

} // namespace warehouse
