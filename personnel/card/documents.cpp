/*
 * Reads, checks and writes single rows of kart, deti and med, and builds the query for the strana
 * list. The readers give nullopt when the id finds no row; the writers trim texts and issue one
 * update, leaving the commit to the caller. WritePassport does not call CheckPassport, so a caller
 * must run the check first and store only when it returns an empty text. Columns and parameters
 * are matched by position, so a changed SQL text needs its value list changed too.
 */
#include "documents.h"

#include "core/common/dates.h"
#include "core/db/session.h"

namespace personnel::card {

namespace {
// An invalid date becomes an empty QVariant, so a date left blank is passed on as no value.
QVariant dateParam(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

int digits(const QString& t)
{
    int n = 0;
    for (const QChar c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++n;
    return n;
}

bool onlyDigitsAndBlanks(const QString& t)
{
    for (const QChar c : t)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char(' ')) return false;
    return true;
}
} // namespace

std::optional<Passport> ReadPassport(db::Session& s, double idkart)
{
    db::Query q = s.exec(QStringLiteral("select koddoc, ser1, pass, vydan, datvyd from kart where id = ?"), {idkart});
    if (!q.next()) return std::nullopt;
    Passport p{db::Text(q.value(0)), db::Text(q.value(1)), db::Text(q.value(2)), db::Text(q.value(3)),
               q.value(4).toDate()};
    // A second row makes the id ambiguous, so the first is dropped too.
    if (q.next()) return std::nullopt;
    return p;
}

QString CheckPassport(const Passport& p)
{
    // An empty code counts as Russian here and is stored as 21 by WritePassport; the two must
    // agree.
    const bool russian = p.koddoc.trimmed().isEmpty() || p.koddoc.trimmed() == QStringLiteral("21");
    const QString ser = p.ser1.trimmed(), num = p.pass.trimmed();
    if (russian) {
        // "45 06" is five characters but four digits and passes; "45-06" fails on the hyphen.
        if (!onlyDigitsAndBlanks(ser) || digits(ser) != 4)
            return QStringLiteral("Серия паспорта РФ: 4 цифры (например 45 06)");
        // Unlike in the series, an inner blank is refused: "123 456" has six digits and still
        // fails.
        if (!onlyDigitsAndBlanks(num) || digits(num) != 6 || num.contains(QLatin1Char(' ')))
            return QStringLiteral("Номер паспорта РФ: 6 цифр");
    }
    if (p.datvyd.isValid() && p.datvyd < common::MinEntryDate())
        return QStringLiteral("Выдан когда: дата не может быть раньше 01.01.1910");
    if (p.datvyd.isValid() && p.datvyd > QDate::currentDate())
        return QStringLiteral("Выдан когда: дата позже сегодняшней");
    // A Russian series can get here too long, because its inner blanks are not limited above.
    if (ser.size() > 20) return QStringLiteral("Серия: не более 20 символов");
    if (num.size() > 20) return QStringLiteral("Номер: не более 20 символов");
    if (p.vydan.trimmed().size() > 150) return QStringLiteral("Выдан кем: не более 150 символов");
    return {};
}

void WritePassport(db::Session& s, double idkart, const Passport& p)
{
    const QString kod = p.koddoc.trimmed().isEmpty() ? QStringLiteral("21") : p.koddoc.trimmed();
    s.exec(QStringLiteral("update kart set ser1 = ?, datvyd = ?, pass = ?, vydan = ?, koddoc = ? where id = ?"),
           {p.ser1.trimmed(), dateParam(p.datvyd), p.pass.trimmed(), p.vydan.trimmed(), kod, idkart});
}

std::optional<Child> ReadChild(db::Session& s, double id)
{
    db::Query q = s.exec(QStringLiteral("select name, birthday from deti where id = ?"), {id});
    if (!q.next()) return std::nullopt;
    return Child{db::Text(q.value(0)), q.value(1).toDate()};
}

void WriteChild(db::Session& s, double id, const Child& c)
{
    s.exec(QStringLiteral("update deti set name = ?, birthday = ? where id = ?"),
           {c.name.trimmed(), dateParam(c.birthday), id});
}

std::optional<Med> ReadMed(db::Session& s, double id)
{
    db::Query q = s.exec(QStringLiteral("select typemed, ser, num, dat, datend, dkomis, summa, proc, mes, tclose "
                                        "from med where id = ?"),
                         {id});
    if (!q.next()) return std::nullopt;
    Med m;
    m.typemed = int(db::Num(q.value(0)));
    m.ser = db::Text(q.value(1));
    m.num = db::Text(q.value(2));
    m.dat = q.value(3).toDate();
    m.datend = q.value(4).toDate();
    m.dkomis = q.value(5).toDate();
    m.summa = db::Num(q.value(6));
    m.proc = int(db::Num(q.value(7)));
    m.mes = int(db::Num(q.value(8)));
    m.tclose = db::Num(q.value(9)) == 1;
    return m;
}

// Any typemed other than 1 is saved as 0, while proc and mes go in as given, with no range check
// here.
void WriteMed(db::Session& s, double id, const Med& m)
{
    s.exec(QStringLiteral("update med set ser = ?, num = ?, summa = ?, proc = ?, typemed = ?, mes = ?, dat = ?, "
                          "datend = ?, dkomis = ?, tclose = ? where id = ?"),
           {m.ser.trimmed(), m.num.trimmed(), m.summa, m.proc, m.typemed == 1 ? 1 : 0, m.mes, dateParam(m.dat),
            dateParam(m.datend), dateParam(m.dkomis), m.tclose ? 1 : 0, id});
}

// A search of blanks only counts as none and lists every country. The pattern travels as a
// parameter, so typed quotes do not alter the SQL text.
CountryQuery ZaprosStrana(const QString& search)
{
    CountryQuery q;
    q.sql = QStringLiteral("select kod, name from strana");
    // the typed text in upper case against the stored name as it is
    if (!search.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" where name like ?");
        q.params << db::LikeAnywhere(search);
    }
    q.sql += QStringLiteral(" order by name");
    return q;
}

} // namespace personnel::card
