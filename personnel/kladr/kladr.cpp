/*
 * Splits and joins comma-separated address text, builds the name lists for each level of the KLADR
 * address classifier, and manages the connection to its database. Address text passes through
 * SplitAddress into parts, ComputeCodes resolves the upper parts to codes, and ZaprosLevel uses
 * the codes of the levels above to narrow the list of the next one. The session opens on first use
 * with parameters from the function given to setSource. One program-wide pointer lets separate
 * windows share a Classifier.
 */
#include "kladr.h"

#include "core/db/access.h"

namespace personnel::kladr {

// A level not listed counts as the street, matching the default branch of ZaprosLevel.
Part PartOfLevel(int level)
{
    switch (level) {
    case LevelRegion: return Region;
    case LevelDistrict: return District;
    case LevelCity: return City;
    case LevelSettlement: return Settlement;
    default: return Street;
    }
}

// The result has exactly PartCount entries, so callers can index it by Part without checking its
// size.
QStringList SplitAddress(const QString& text)
{
    QStringList parts = text.split(QLatin1Char(','));
    // Surplus commas belong to the last part. If PartCount were 3, "a,b,c,d" would give "a", "b"
    // and "c,d" instead of losing the tail.
    if (parts.size() > PartCount) {
        const QStringList rest = parts.mid(PartCount - 1);
        parts = parts.mid(0, PartCount - 1);
        parts << rest.join(QLatin1Char(','));
    }
    while (parts.size() < PartCount) parts << QString();
    for (QString& p : parts) p = p.trimmed();
    return parts;
}

// Only the first letter of the whole text is raised: "нижний НОВГОРОД" becomes "Нижний новгород".
// The result is cut at 201 characters, the first one plus 200.
QString PlaceName(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    return t.left(1).toUpper() + t.mid(1, 200).toLower();
}

QString BuildAddress(const QStringList& parts)
{
    QStringList out;
    for (int i = 0; i < PartCount; ++i) {
        const QString p = parts.value(i);
        // Parts after the street keep their case and are only trimmed.
        out << (i <= Street ? PlaceName(p) : p.trimmed());
    }
    const QString text = out.join(QLatin1Char(','));
    // Empty parts keep their commas so that SplitAddress finds each part in its place again. An
    // address with nothing filled in would be commas alone, and is returned as empty text.
    return text == QString(PartCount - 1, QLatin1Char(',')) ? QString() : text;
}

Query ZaprosLevel(int level, const Codes& c, const QString& search)
{
    Query q;
    switch (level) {
    // The condition that is always true lets the search below start with "and", as on the other
    // levels. The empty pindex gives each level the same two columns.
    case LevelRegion: q.sql = QStringLiteral("select name, '' as pindex from region where 1 = 1"); break;
    case LevelDistrict:
        q.sql = QStringLiteral("select name, '' as pindex from rayon where region = ?");
        q.params << c.region;
        break;
    case LevelCity:
        q.sql = QStringLiteral("select name, pindex2 as pindex from gorod where region = ? and rayon = ?");
        q.params << c.region << c.district;
        break;
    case LevelSettlement:
        q.sql = QStringLiteral("select name, pindex from npunkt where region = ? and rayon = ? and gorod = ?");
        q.params << c.region << c.district << c.city;
        break;
    default:
        q.sql = QStringLiteral("select name, pindex from ulica where region = ? and rayon = ? and gorod = ? and npunkt = ?");
        q.params << c.region << c.district << c.city << c.settlement;
        break;
    }
    if (!search.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and upper(name) like ?");
        q.params << db::LikeAnywhere(search);
    }
    q.sql += QStringLiteral(" order by name");
    return q;
}

// --- Classifier --------------------------------------------------------------------

Classifier::Classifier() = default;
Classifier::~Classifier() = default;

void Classifier::setSource(std::function<db::ConnectParams()> source)
{
    // An open session still uses the old parameters; closing it makes the next session() call
    // connect through the new source.
    close();
    source_ = std::move(source);
}

bool Classifier::isOpen() const
{
    return s_ && s_->isOpen();
}

bool Classifier::open()
{
    if (isOpen()) return true;
    error_.clear();
    if (!source_) {
        error_ = QStringLiteral("подключение к классификатору не настроено");
        return false;
    }
    // The source is asked at every new connection, so changed settings take effect after a close.
    const db::ConnectParams p = source_();
    if (p.database.trimmed().isEmpty()) {
        error_ = QStringLiteral("не указан сервер классификатора");
        return false;
    }
    if (!s_) s_ = std::make_unique<db::Session>(QStringLiteral("kladr"));
    const db::ConnectResult r = s_->open(p);
    if (!r.ok) {
        error_ = r.error.isEmpty() ? QStringLiteral("нет подключения к ") + p.server + u':' + p.database : r.error;
        // Drops the failed session, so the next attempt starts with a fresh one.
        s_.reset();
        return false;
    }
    // the classifier is read, never written
    db::SetReadOnly(*s_, true);
    return true;
}

db::Session& Classifier::session()
{
    // Connects on demand and throws db::Error when that fails. The returned reference lasts only
    // until close() or setSource(), which destroy the session.
    if (!isOpen() && !open()) throw db::Error(UnavailableText(error_));
    return *s_;
}

void Classifier::close()
{
    if (s_) s_->close();
    s_.reset();
}

namespace {
// The code of the one row whose name begins with `typed`; 0 for none or several.
double uniqueCode(db::Session& s, const QString& sql, QVariantList params, const QString& typed)
{
    // The typed text is bound last, so each query passed in must have its name condition as the
    // final placeholder.
    params << db::UpperTwin(typed);
    db::Query q = s.browse(sql, params);
    double code = 0;
    int n = 0;
    // Two matches are enough to know the name is ambiguous, so reading stops there. A prefix that
    // fits two towns gives 0 rather than an arbitrary one.
    while (q.next() && n < 2) {
        code = db::Num(q.value(0));
        ++n;
    }
    return n == 1 ? code : 0;
}
} // namespace

// The levels must be resolved from the top down, because each query is limited by the codes found
// before it. An empty part is not looked up, and its initial code goes into the queries below.
Codes Classifier::ComputeCodes(const QStringList& parts)
{
    db::Session& s = session();
    Codes c;
    const QString region = parts.value(Region).trimmed(), district = parts.value(District).trimmed(),
                  city = parts.value(City).trimmed(), settlement = parts.value(Settlement).trimmed();
    if (!region.isEmpty())
        c.region = uniqueCode(s, QStringLiteral("select region from region where upper(name) starting with ?"), {}, region);
    if (!district.isEmpty())
        c.district = uniqueCode(s, QStringLiteral("select rayon from rayon where region = ? and upper(name) starting with ?"),
                                {c.region}, district);
    if (!city.isEmpty())
        c.city = uniqueCode(s,
                            QStringLiteral("select gorod from gorod where region = ? and rayon = ? "
                                           "and upper(name) starting with ?"),
                            {c.region, c.district}, city);
    if (!settlement.isEmpty())
        c.settlement = uniqueCode(s,
                                  QStringLiteral("select npunkt from npunkt where region = ? and rayon = ? and gorod = ? "
                                                 "and upper(name) starting with ?"),
                                  {c.region, c.district, c.city}, settlement);
    return c;
}

namespace {
// Null until set, and not owned: nothing here deletes the object, so whoever registers it must
// keep it alive while it is registered.
Classifier* g_program = nullptr;
}

Classifier* programClassifier()
{
    return g_program;
}

void setProgramClassifier(Classifier* c)
{
    g_program = c;
}

QString UnavailableText(const QString& reason)
{
    return QStringLiteral("Классификатор адресов КЛАДР недоступен: ") + reason
        + QStringLiteral("\rСписки выбора пусты, части адреса вводятся вручную");
}

} // namespace personnel::kladr
