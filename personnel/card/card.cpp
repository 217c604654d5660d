/*
 * Reads, checks and writes an employee card (kart) and the lists that hang off it: children,
 * contracts, patents, medical documents and issued items. On the way in, ReadKart gives the card
 * and Contracts gives its contracts newest first. On the way out, CheckKart returns the first
 * refusal, and WriteKart stores the trimmed fields together with a copy of the newest contract's
 * values taken by Latest. ZaprosList turns each list into ready text cells and colours whose order
 * follows ListTitles. The functions share no state beyond the session passed in, and none of them
 * issues a commit.
 */
#include "card.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"
#include "personnel/org/org.h"
#include "reporting/report.h"

#include <QRegularExpression>
#include <algorithm>

namespace personnel::card {

namespace {

// An invalid date is bound as a null variant, so an emptied date field clears its column instead
// of storing some placeholder date.
QVariant dateParam(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant flag(bool b)
{
    return b ? 1 : 0;
}

// An empty date counts as too early, so one test serves for mandatory dates. Optional dates must
// be tested for isValid() separately, as CheckKart does for the order and registration dates.
bool before1910(const QDate& d)
{
    return !d.isValid() || d < common::MinEntryDate();
}

// A date that lists show: empty at or before 01.01.2000.
QString listDate(const QVariant& v)
{
    const QDate d = v.toDate();
    return common::IsEmptyDate(d) ? QString() : common::DateText(d);
}

// A date of the patent and medical lists: empty before 01.01.1910.
QString recordDate(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() && d >= common::MinEntryDate() ? common::DateText(d) : QString();
}

// Formats with two decimals, then strips trailing zeros together with a bare point: 12.50 becomes
// "12.5" and 100.00 becomes "100". The pattern is anchored at the end, so the zeros before the
// point in 100.00 survive.
QString number(double v)
{
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QColor red()
{
    return QColor(200, 0, 0);
}
QColor green()
{
    return QColor(0, 128, 0);
}
QColor blue()
{
    return QColor(0, 0, 200);
}

// A new row under the next id of `generator`: the id binds first, then `values`.
double InsertRow(db::Session& s, const QString& generator, const QString& insert, QVariantList values)
{
    const double id = s.GenId(generator);
    // The id goes in front, so every insert passed here must name id as its first column and the
    // remaining columns in the order of `values`.
    values.prepend(id);
    s.exec(insert, values);
    return id;
}

} // namespace

// Gives nullopt when no card has the id. Columns are fetched by name, so the order of the select
// list is free, but a column dropped from it can no longer be read below.
std::optional<KartData> ReadKart(db::Session& s, double id)
{
    db::Query q = s.exec(QStringLiteral(
        "select id, fam, im, ot, birthday, pol, phone, phone2, email, obraz, inn, npfr, strana, datreg, adres, adres2, "
        "tuvoln, datuvoln, pricina, nprikaz2, dprikaz2, nprikaz, dprikaz, note, kontur, vysluga, ig, datstaj, doljnost, "
        "idpod, sum5, sum6, koddoc, ser1, pass, vydan, datvyd, nls from kart where id = ?"),
                         {id});
    if (!q.next()) return std::nullopt;
    auto t = [&](const char* n) { return db::Text(q.value(QString::fromLatin1(n))); };
    auto d = [&](const char* n) { return q.value(QString::fromLatin1(n)).toDate(); };
    auto n = [&](const char* c) { return db::Num(q.value(QString::fromLatin1(c))); };
    KartData k;
    k.id = n("id");
    k.fam = t("fam");
    k.im = t("im");
    k.ot = t("ot");
    k.birthday = d("birthday");
    k.pol = t("pol");
    k.phone = t("phone");
    k.phone2 = t("phone2");
    k.email = t("email");
    k.obraz = t("obraz");
    k.inn = t("inn");
    k.npfr = t("npfr");
    k.strana = t("strana");
    k.datreg = d("datreg");
    k.adres = t("adres");
    k.adres2 = t("adres2");
    // Flags are true only for exactly 1, the value that flag() writes for true; other numbers read
    // as false.
    k.tuvoln = n("tuvoln") == 1;
    k.datuvoln = d("datuvoln");
    k.pricina = t("pricina");
    k.nprikaz2 = t("nprikaz2");
    k.dprikaz2 = d("dprikaz2");
    k.nprikaz = t("nprikaz");
    k.dprikaz = d("dprikaz");
    k.note = t("note");
    k.kontur = n("kontur") == 1;
    k.vysluga = n("vysluga") == 1;
    k.ig = n("ig") == 1;
    k.datstaj = d("datstaj");
    // doljnost, idpod, sum5 and sum6 are copies of the newest contract's values. WriteKart refills
    // them from its `latest` argument and ignores what is held in these four fields.
    k.doljnost = t("doljnost");
    k.idpod = n("idpod");
    k.sum5 = n("sum5");
    k.sum6 = n("sum6");
    // The identity document's columns, koddoc to datvyd, are only read here; WriteKart does not
    // write them back, so changing them in KartData has no effect on the table.
    k.koddoc = t("koddoc");
    k.ser1 = t("ser1");
    k.pass = t("pass");
    k.vydan = t("vydan");
    k.datvyd = d("datvyd");
    k.nls = n("nls");
    return k;
}

// Builds the upper-case twin of the full name. The parts are joined without skipping empty ones,
// so the separating spaces stay even when a part is missing.
QString Fio2(const QString& fam, const QString& im, const QString& ot)
{
    QStringList parts;
    for (const QString& p : {fam, im, ot}) parts << db::UpperTwin(p);
    return parts.join(QLatin1Char(' '));
}

// The position, division and two rates come from `latest`, not from `k`, so the caller must pass
// the result of Latest for the card's current contracts; a stale list would store stale copies.
// With no contracts the default LatestContract is written over the old copies.
void WriteKart(db::Session& s, const KartData& k, const LatestContract& latest)
{
    const QString fam = k.fam.trimmed(), im = k.im.trimmed(), ot = k.ot.trimmed();
    // The values bind by position: a column added to this statement needs its value at the same
    // place in the list below, with the id kept last for the where clause.
    s.exec(QStringLiteral(
               "update kart set fam = ?, im = ?, ot = ?, doljnost = ?, fio2 = ?, birthday = ?, datstaj = ?, "
               "datuvoln = ?, datreg = ?, phone = ?, phone2 = ?, email = ?, pol = ?, obraz = ?, adres = ?, adres2 = ?, "
               "strana = ?, inn = ?, npfr = ?, tuvoln = ?, pricina = ?, note = ?, kontur = ?, vysluga = ?, ig = ?, "
               "idpod = ?, sum5 = ?, sum6 = ?, dprikaz2 = ?, dprikaz = ?, nprikaz = ?, nprikaz2 = ?, nls = ? "
               "where id = ?"),
           {fam, im, ot, db::UpperTwin(latest.doljn), Fio2(fam, im, ot), dateParam(k.birthday), dateParam(k.datstaj),
            dateParam(k.datuvoln), dateParam(k.datreg), k.phone.trimmed(), k.phone2.trimmed(), k.email.trimmed(),
            k.pol.trimmed(), k.obraz.trimmed(), k.adres.trimmed(), k.adres2.trimmed(), k.strana.trimmed(),
            k.inn.trimmed(), k.npfr.trimmed(), flag(k.tuvoln), k.pricina.trimmed(), k.note.trimmed(), flag(k.kontur),
            flag(k.vysluga), flag(k.ig), latest.idpod, latest.tarif, latest.tarif3, dateParam(k.dprikaz2),
            dateParam(k.dprikaz), k.nprikaz.trimmed(), k.nprikaz2.trimmed(), k.nls, k.id});
}

// Trims, raises the first character and lowers the next 40, so " иВАНОВ " becomes "Иванов". The
// result holds at most 41 characters, and anything beyond that is dropped.
QString NormalizeName(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return t;
    return t.left(1).toUpper() + t.mid(1, 40).toLower();
}

// Looks only at the last two letters, in any case: "Ивановна" ends in НА and gives "Ж", "Иванович"
// ends in ИЧ and gives "М", and the endings of "кызы" and "оглы" are covered as well. Any other
// ending, or an empty patronymic, gives an empty string, meaning no guess.
QString GuessSex(const QString& patronymic)
{
    const QString end = patronymic.trimmed().toUpper().right(2);
    if (end == QStringLiteral("НА") || end == QStringLiteral("ЗЫ")) return QStringLiteral("Ж");
    if (end == QStringLiteral("ИЧ") || end == QStringLiteral("ЛЫ")) return QStringLiteral("М");
    return {};
}

// Accepts exactly 10 or 12 digits with matching check digits. It does not trim, so a stray space
// fails; CheckKart passes trimmed text and skips an empty number.
bool ValidInn(const QString& inn)
{
    if (inn.size() != 10 && inn.size() != 12) return false;
    int d[12] = {};
    for (int i = 0; i < inn.size(); ++i) {
        const QChar c = inn.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        d[i] = c.unicode() - '0';
    }
    // The weighted sum is taken modulo 11, and the second modulo turns a remainder of 10 into 0 so
    // that it fits one digit. For 1234567894 the sum over the first nine digits is 279, 279 % 11
    // is 4, and the tenth digit is 4, so the number passes.
    auto check = [&](const int* weights, int count) {
        int sum = 0;
        for (int i = 0; i < count; ++i) sum += weights[i] * d[i];
        return sum % 11 % 10;
    };
    if (inn.size() == 10) {
        static const int w[] = {2, 4, 10, 3, 5, 9, 4, 6, 8};
        return check(w, 9) == d[9];
    }
    static const int w11[] = {7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    static const int w12[] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    // The second check digit is computed over eleven digits, the first check digit included. For
    // 123456789047 the sums are 257 and 282, whose remainders 4 and 7 match the last two digits.
    return check(w11, 10) == d[10] && check(w12, 11) == d[11];
}

// Checks the digits first and the layout second, so a number wrong in both ways is reported as
// BadSum. The digits are collected from anywhere in the text: "11223344595" has a correct sum and
// gets BadLayout, while "112-233-445 95" is Ok.
Snils CheckSnils(const QString& snils)
{
    QList<int> digits;
    for (const QChar c : snils)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits << c.unicode() - '0';
    if (digits.size() != 11) return Snils::BadSum;
    int sum = 0;
    // The first nine digits weigh 9 down to 1. For 112-233-445 the sum is 9+8+14+12+15+12+12+8+5 =
    // 95, which must equal the last two digits read as one number.
    for (int i = 0; i < 9; ++i) sum += digits[i] * (9 - i);
    sum %= 101;
    // A remainder of 100 does not fit in two check digits and is written as 00.
    if (sum == 100) sum = 0;
    if (sum != digits[9] * 10 + digits[10]) return Snils::BadSum;
    // the layout 999-999-999 99, and nothing but digits elsewhere
    if (snils.size() != 14 || snils.at(3) != QLatin1Char('-') || snils.at(7) != QLatin1Char('-') ||
        snils.at(11) != QLatin1Char(' '))
        return Snils::BadLayout;
    return Snils::Ok;
}

QString SnilsMessage(Snils r)
{
    switch (r) {
    case Snils::Ok: return {};
    case Snils::BadSum: return QStringLiteral("Неверный СНИЛС");
    case Snils::BadLayout: return QStringLiteral("Неверный формат СНИЛС: 999-999-999 99");
    }
    return {};
}

// Gives one line such as "ПасРФ, 4510 123456 ОВД". The issue date, with its word "выдан", is left
// out when it is empty or not later than 01.01.1950, while the issuer is still appended.
QString PassportSummary(const QString& koddoc, const QString& ser1, const QString& pass, const QDate& datvyd,
                        const QString& vydan)
{
    const QString kod = koddoc.trimmed();
    QString t = kod.isEmpty() || kod == QStringLiteral("21") ? QStringLiteral("ПасРФ") : QStringLiteral("ПасИНО");
    t += QStringLiteral(", ") + ser1.trimmed() + QLatin1Char(' ') + pass.trimmed();
    if (datvyd.isValid() && datvyd > QDate(1950, 1, 1)) t += QStringLiteral(", выдан ") + common::DateText(datvyd);
    t += QLatin1Char(' ') + vydan.trimmed();
    return t;
}

// Expands a typed country code to "code   name" from the strana directory. Empty text stands for
// 643, and only the first three characters count, so running it on an already completed text looks
// the same code up again. Text whose beginning is not a number throws db::Error.
QString CompleteStrana(db::Session& s, const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty()) t = QStringLiteral("643");
    const QString code = t.left(3).trimmed();
    bool ok = false;
    const int kod = code.toInt(&ok);
    if (!ok) throw db::Error(QStringLiteral("'%1' не является кодом страны: Гражданство начинается с трёх цифр кода").arg(code));
    // Two rows are enough to tell a unique code from an ambiguous one. With no match or with
    // several, the trimmed input is returned unchanged.
    db::Query q = s.exec(QStringLiteral("select first 2 name from strana where kod = ?"), {kod});
    QStringList names;
    while (q.next()) names << db::Text(q.value(0));
    if (names.size() != 1) return t;
    // The code is kept as typed, not rebuilt from the number, so a leading zero stays: "008" is
    // looked up as 8 but still written as "008".
    return code + QStringLiteral("   ") + names.first();
}

// Returns the first refusal found, and a default Refusal when there is nothing to refuse. A
// missing or too early mandatory date names its field with an empty message; the other refusals
// carry a text.
Refusal CheckKart(const KartData& k, bool serviceFromContracts)
{
    // The mandatory dates are tested before any comparison, so the checks below work with valid
    // dates. The dismissal date is required only when the card is marked as dismissed.
    if (k.tuvoln && before1910(k.datuvoln)) return {Field::Datuvoln, {}};
    if (before1910(k.birthday)) return {Field::Birthday, {}};
    if (before1910(k.datstaj)) return {Field::Datstaj, {}};
    if (k.tuvoln) {
        // hired on the service start, and by the hiring order when there is one
        auto before = [&](const QDate& hired) {
            return Refusal{Field::Datuvoln, QStringLiteral("Дата увольнения %1 раньше даты приема %2")
                                                .arg(common::DateText(k.datuvoln), common::DateText(hired))};
        };
        // The service start counts as the hiring date only when the caller says it was derived
        // from contracts. Dismissal on the very day of hiring passes, since only an earlier date
        // is refused.
        if (serviceFromContracts && k.datuvoln < k.datstaj) return before(k.datstaj);
        // The hiring order is optional, so an empty or too early date is skipped in this
        // comparison; a too early one gets its own refusal further down.
        if (k.dprikaz.isValid() && k.dprikaz >= common::MinEntryDate() && k.datuvoln < k.dprikaz) return before(k.dprikaz);
        if (k.datuvoln < k.birthday) return {Field::Datuvoln, QStringLiteral("Дата увольнения раньше даты рождения")};
    }
    if (k.birthday > QDate::currentDate())
        return {Field::Birthday, QStringLiteral("Дата рождения позже сегодняшней")};
    const QString early = QStringLiteral("%1: дата не может быть раньше 01.01.1910");
    // These three dates may stay empty, which is why isValid() comes first: before1910 would
    // refuse an empty one.
    if (k.datreg.isValid() && k.datreg < common::MinEntryDate()) return {Field::Datreg, early.arg(QStringLiteral("Срок регистрации"))};
    if (k.dprikaz.isValid() && k.dprikaz < common::MinEntryDate()) return {Field::Dprikaz, early.arg(QStringLiteral("Приказ о приеме"))};
    if (k.dprikaz2.isValid() && k.dprikaz2 < common::MinEntryDate()) return {Field::Dprikaz2, early.arg(QStringLiteral("Приказ об увольнении"))};
    if (!k.inn.trimmed().isEmpty() && !ValidInn(k.inn.trimmed()))
        return {Field::Inn, QStringLiteral("Неверный ИНН")};
    if (!k.npfr.trimmed().isEmpty()) {
        const Snils r = CheckSnils(k.npfr.trimmed());
        if (r != Snils::Ok) return {Field::Npfr, SnilsMessage(r)};
    }
    // the columns' widths: a longer text is refused, never cut
    const struct {
        // Points into `k`, so the table lives only within this call and copies no text. The
        // captions are plain UTF-8 bytes and are decoded when the message is built.
        const QString* text;
        int width;
        const char* caption;
    } widths[] = {{&k.phone, 50, "Телефон"},         {&k.phone2, 50, "Телефон2"},
                  {&k.email, 60, "E-Mail"},          {&k.obraz, 100, "Образование"},
                  {&k.adres, 250, "Адрес регистрации"}, {&k.adres2, 250, "Адрес фактический"},
                  {&k.pricina, 250, "Причина увольнения"}, {&k.note, 250, "Характеристика сотрудника, примечания"},
                  {&k.nprikaz, 30, "Приказ о приеме"},  {&k.nprikaz2, 30, "Приказ"},
                  {&k.strana, 110, "Гражданство"}};
    // Measures the trimmed text because WriteKart stores it trimmed. The width itself is allowed:
    // 50 characters of phone pass and 51 are refused.
    for (const auto& w : widths)
        if (w.text->trimmed().size() > w.width)
            return {Field::Text, QStringLiteral("%1: не более %2 символов").arg(QString::fromUtf8(w.caption)).arg(w.width)};
    return {};
}

// --- lists -----------------------------------------------------------------------------

QStringList ListTitles(List l)
{
    switch (l) {
    case List::Children: return {QStringLiteral("Д.рожд."), QStringLiteral("ФИО"), QStringLiteral("Возраст")};
    case List::Contracts:
        return {QStringLiteral("Должность, № дог."), QStringLiteral("Действует с даты по дату"),
                QStringLiteral("Работодатель"), QStringLiteral("Тариф, выслуга руб/час"), QStringLiteral("Закрыт"),
                QStringLiteral("Тип")};
    case List::Patents:
        return {QStringLiteral("Выдан"), QStringLiteral("Серия, номер"), QStringLiteral("Оплачен до"),
                QStringLiteral("Статус")};
    case List::Books:
        return {QStringLiteral("Выдана"), QStringLiteral("Серия, номер"), QStringLiteral("Действует до"),
                QStringLiteral("Статус"), QStringLiteral("Сумма по Акту"), QStringLiteral("% Возм."),
                QStringLiteral("Комиссия дата"), QStringLiteral("Месяц Акта")};
    case List::Policies:
        return {QStringLiteral("Выдан"), QStringLiteral("Серия, номер"), QStringLiteral("Действует до"),
                QStringLiteral("Статус")};
    case List::Values: return {QStringLiteral("Наименование"), QStringLiteral("Сдано")};
    }
    return {};
}

// Newest first, with the larger id winning on equal dates. Latest relies on this order, and the
// fields are read by position, so the select list and the indexes below must change together.
QList<Contract> Contracts(db::Session& s, double idkart)
{
    db::Query q = s.exec(QStringLiteral("select id, idpod, num, doljn, dat, datend, tarif, tarif2, tarif3, norma4, "
                                        "ttype, tvyvod, tclose, nls from dog where idkart = ? order by dat desc, id desc"),
                         {idkart});
    QList<Contract> r;
    while (q.next()) {
        Contract c;
        c.id = db::Num(q.value(0));
        c.idpod = db::Num(q.value(1));
        c.num = db::Text(q.value(2));
        c.doljn = db::Text(q.value(3));
        c.dat = q.value(4).toDate();
        c.datend = q.value(5).toDate();
        c.tarif = db::Num(q.value(6));
        c.tarif2 = db::Num(q.value(7));
        c.tarif3 = db::Num(q.value(8));
        c.norma4 = db::Num(q.value(9));
        c.ttype = int(db::Num(q.value(10)));
        c.tvyvod = int(db::Num(q.value(11)));
        c.tclose = int(db::Num(q.value(12)));
        c.nls = db::Num(q.value(13));
        r << c;
    }
    return r;
}

// Takes the first element, so it is right only for a list ordered as Contracts returns it. An
// empty list gives the default LatestContract.
LatestContract Latest(const QList<Contract>& contracts)
{
    if (contracts.isEmpty()) return {};
    const Contract& c = contracts.first();
    return {c.doljn.trimmed(), c.tarif, c.tarif3, c.idpod};
}

// The earliest valid contract date, but never later than `today`: contracts of 01.03.2015 and
// 10.06.2012 give 10.06.2012, while a list that is empty or holds only future dates gives `today`.
// The order of the list does not matter here.
QDate ServiceStart(const QList<Contract>& contracts, const QDate& today)
{
    QDate first = today;
    for (const Contract& c : contracts)
        if (c.dat.isValid() && c.dat < first) first = c.dat;
    return first;
}

// Empty when either date is invalid; otherwise years, months and days between the two dates,
// followed by the date they were counted to.
QString ServiceText(const QDate& start, const QDate& on)
{
    if (!start.isValid() || !on.isValid()) return {};
    const common::MonthsCount m = common::GetMonthsCount(start, on);
    return QStringLiteral("%1лет %2мес %3дн на %4").arg(m.years).arg(m.months).arg(m.days).arg(common::DateText(on));
}

// Both the rate and its hours must be non-zero in the same contract; a rate in one contract and
// hours in another do not count.
bool ContractsUseVysluga(const QList<Contract>& contracts)
{
    return std::any_of(contracts.begin(), contracts.end(),
                       [](const Contract& c) { return c.tarif3 != 0 && c.norma4 != 0; });
}

// Reads one list of a card as display rows. `today` is passed in so that ages and expiry are
// counted from one date for the whole list.
QList<ListRow> ZaprosList(db::Session& s, List l, double idkart, const QDate& today)
{
    QList<ListRow> rows;
    // A document expires on its end date itself, not the day after. One without an end date never
    // expires, and one with tclose equal to 1 is archived and no longer turns red.
    auto expired = [&](const QVariant& datend, const QVariant& tclose) {
        const QDate d = datend.toDate();
        return d.isValid() && d <= today && db::Num(tclose) != 1;
    };
    // a patent's and a medical document's row: its columns id, dat, ser, num, datend, tclose come first
    auto documentRow = [&](const db::Query& q) {
        ListRow r;
        r.id = db::Num(q.value(0));
        r.cells = {recordDate(q.value(1)), db::Text(q.value(2)) + QStringLiteral(" № ") + db::Text(q.value(3)),
                   recordDate(q.value(4)), db::Num(q.value(5)) == 1 ? QStringLiteral("архив") : QString()};
        if (expired(q.value(4), q.value(5))) r.color = red();
        return r;
    };
    switch (l) {
    case List::Children: {
        db::Query q = s.exec(QStringLiteral("select id, birthday, name from deti where idkart = ? order by id"), {idkart});
        while (q.next()) {
            const QDate b = q.value(1).toDate();
            rows << ListRow{db::Num(q.value(0)),
                            {recordDate(q.value(1)), db::Text(q.value(2)),
                             b.isValid() ? QString::number(common::CalculateAge(b, today)) : QString()},
                            {},
                            {}};
        }
        break;
    }
    case List::Contracts: {
        // Left joins keep a contract in the list even when its division, or something above the
        // division, is not found; the names are then simply missing.
        db::Query q = s.exec(QStringLiteral(
                                 "select d.id, d.doljn, d.num, d.tvyvod, d.dat, d.datend, o.name, t.name, p.name, "
                                 "d.tarif, d.tarif2, d.tarif3, d.norma4, d.tclose, d.ttype from dog d "
                                 "left join pod p on p.id = d.idpod left join tt t on t.id = p.idtt "
                                 "left join org o on o.id = t.idorg where d.idkart = ? order by d.dat desc, d.id desc"),
                             {idkart});
        while (q.next()) {
            // tvyvod equal to 1 gives both the "[+]" after the contract number and the blue
            // colour; other values give "[-]" and green.
            const bool shown = db::Num(q.value(3)) == 1;
            ListRow r;
            r.id = db::Num(q.value(0));
            // The rate and its hours, so 150 and 8 read as "150р./8ч.".
            QString tariff = number(db::Num(q.value(9))) + QStringLiteral("р./") + number(db::Num(q.value(10))) +
                             QStringLiteral("ч.");
            QString service;
            // The service part stays blank without a service rate, so the cell does not show a
            // "0р./0ч.".
            if (db::Num(q.value(11)) != 0)
                service = number(db::Num(q.value(11))) + QStringLiteral("р./") + number(db::Num(q.value(12))) +
                          QStringLiteral("ч.");
            r.cells = {db::Text(q.value(1)), listDate(q.value(4)), db::Text(q.value(6)), tariff,
                       db::Num(q.value(13)) == 1 ? QStringLiteral("[+]") : QString(),
                       db::Num(q.value(14)) == 1 ? QStringLiteral("изм.") : QStringLiteral("осн.")};
            // The row's second line has as many cells as the first, each under the same title:
            // number under position, end date under start date, and two empty ones to keep the
            // columns aligned.
            r.second = {db::Text(q.value(2)) + (shown ? QStringLiteral(" [+]") : QStringLiteral(" [-]")),
                        listDate(q.value(5)), db::Text(q.value(7)) + QStringLiteral("/") + db::Text(q.value(8)),
                        service, QString(), QString()};
            r.color = shown ? blue() : green();
            rows << r;
        }
        break;
    }
    case List::Patents: {
        // Sorting by tclose first puts documents with 1, the archived ones, after those with 0.
        db::Query q = s.exec(QStringLiteral("select id, dat, ser, num, datend, tclose from patent where idkart = ? "
                                            "order by tclose, dat, id"),
                             {idkart});
        while (q.next()) rows << documentRow(q);
        break;
    }
    case List::Books:
    case List::Policies: {
        const bool books = l == List::Books;
        // Both lists share the table med and differ only by typemed. The condition is one of two
        // fixed texts, while the card's id is bound as a parameter. The first six columns must
        // keep the order documentRow expects.
        db::Query q = s.exec(QStringLiteral("select id, dat, ser, num, datend, tclose, summa, proc, dkomis, mes from med "
                                            "where idkart = ? and %1 order by tclose, dat, id")
                                 .arg(books ? QStringLiteral("typemed <> 1") : QStringLiteral("typemed = 1")),
                             {idkart});
        while (q.next()) {
            ListRow r = documentRow(q);
            // The four cells that only books have are appended after the common ones, in the order
            // of the last four book titles.
            if (books) {
                const int mes = int(db::Num(q.value(9)));
                r.cells << common::FormatMoney(db::Num(q.value(6))) << number(db::Num(q.value(7))) + QStringLiteral("%")
                        << recordDate(q.value(8)) << common::MonthName(mes).left(3);
            }
            rows << r;
        }
        break;
    }
    case List::Values: {
        db::Query q = s.exec(QStringLiteral("select o.id, c.name, o.tclose from cenob o left join cen c on c.id = o.idcen "
                                            "where o.idkart = ? order by c.name, o.id"),
                             {idkart});
        while (q.next()) {
            // An item handed back is green with "[+]"; one still held by the employee is red.
            const bool back = db::Num(q.value(2)) == 1;
            rows << ListRow{db::Num(q.value(0)), {db::Text(q.value(1)), back ? QStringLiteral("[+]") : QString()}, {},
                            back ? green() : red()};
        }
        break;
    }
    }
    return rows;
}

double AddChild(db::Session& s, double idkart)
{
    return InsertRow(s, QStringLiteral("deti"), QStringLiteral("insert into deti (id, idkart) values (?, ?)"), {idkart});
}

// typemed is stored as exactly 1 or 0. A null would satisfy neither "= 1" nor "<> 1" in
// ZaprosList, and the row would appear in neither list.
double AddMed(db::Session& s, double idkart, int typemed)
{
    return InsertRow(s, QStringLiteral("med"), QStringLiteral("insert into med (id, idkart, typemed) values (?, ?, ?)"),
                     {idkart, typemed == 1 ? 1 : 0});
}

double AddPatent(db::Session& s, double idkart)
{
    return InsertRow(s, QStringLiteral("patent"), QStringLiteral("insert into patent (id, idkart) values (?, ?)"),
                     {idkart});
}

// The item starts with tclose 0, so ZaprosList shows it red until it is marked as handed back.
double AddValue(db::Session& s, double idkart, double idcen)
{
    return InsertRow(s, QStringLiteral("cen"),
                     QStringLiteral("insert into cenob (id, idkart, idcen, tclose) values (?, ?, ?, 0)"), {idkart, idcen});
}

namespace {
// The division is held until the contract's unit ends, so that a workstation
// deleting it meanwhile waits and then sees the contract.
void holdDivision(db::Session& s, double idpod)
{
    // An id of 0 or less means no division and needs no hold. Otherwise a failed hold throws, so
    // the insert that follows in the caller is not reached.
    if (idpod > 0 && !orgtree::HoldDivision(s, idpod))
        throw db::Error(QStringLiteral("Подразделение не найдено: его удалили на другом рабочем месте"));
}
} // namespace

double KartNls(db::Session& s, double idkart)
{
    return db::Num(s.scalar(QStringLiteral("select nls from kart where id = ?"), {idkart}));
}

double ContractNls(db::Session& s, double iddog)
{
    return db::Num(s.scalar(QStringLiteral("select nls from dog where id = ?"), {iddog}));
}

double AddContract(db::Session& s, double idkart, double idpod)
{
    // The hold comes before the insert; the other way round, the division could be deleted between
    // the two steps.
    holdDivision(s, idpod);
    return InsertRow(s, QStringLiteral("dog"),
                     QStringLiteral("insert into dog (id, idkart, idpod, tvyvod) values (?, ?, ?, 1)"), {idkart, idpod});
}

// Adds a contract row with ttype 1, which the list shows as "изм.". Only the division, number and
// position are carried over from `latest`; its dates and rates are not copied.
double AddTariffChange(db::Session& s, double idkart, const Contract& latest)
{
    holdDivision(s, latest.idpod);
    return InsertRow(s, QStringLiteral("dog"),
                     QStringLiteral("insert into dog (id, idkart, idpod, tvyvod, ttype, num, doljn) values (?, ?, ?, 1, 1, ?, ?)"),
                     {idkart, latest.idpod, latest.num.trimmed(), latest.doljn.trimmed()});
}

// Deletes only when the row also belongs to the given card, so an id from another card deletes
// nothing.
void DeleteListRow(db::Session& s, List l, double idkart, double id)
{
    // the table comes from the list, never from outside
    const char* table = "deti";
    switch (l) {
    case List::Children: table = "deti"; break;
    case List::Contracts: table = "dog"; break;
    case List::Patents: table = "patent"; break;
    case List::Books:
    case List::Policies: table = "med"; break;
    case List::Values: table = "cenob"; break;
    }
    // A table name cannot be bound as a parameter, so it is put into the text from the fixed names
    // above, while both ids are bound.
    s.exec(QStringLiteral("delete from %1 where id = ? and idkart = ?").arg(QLatin1String(table)), {id, idkart});
}

int FileCount(db::Session& s, double idkart)
{
    return int(db::Num(s.scalar(QStringLiteral("select count(*) from filearchiv where idkart = ?"), {idkart})));
}

// Fills the clearance sheet with the items issued to the employee. The name and birth date come
// from the arguments, not from the kart table. A failed start returns no work file; a failed
// finish still returns the file's path and the number of rows written.
SheetResult WriteClearanceSheet(db::Session& s, double idkart, const QString& fam, const QString& im,
                                const QString& ot, const QDate& birthday)
{
    SheetResult r;
    reporting::ExcelReport rep(QStringLiteral("обходной.xls"));
    const reporting::Result started = rep.start();
    if (!started.ok) return {false, started.message, {}, 0};
    r.workFile = rep.workFile();
    rep.cell(QStringLiteral("A2"), QStringLiteral("Сотрудник: ") + fam.trimmed() + QLatin1Char(' ') + im.trimmed() +
                                       QLatin1Char(' ') + ot.trimmed() + QStringLiteral(", ") +
                                       (birthday.isValid() ? common::DateText(birthday) : QString()));
    rep.beginRows(5, 5, 4);
    db::Query q = s.exec(QStringLiteral("select c.name, o.datvyd, o.datsdal, o.tclose from cenob o "
                                        "left join cen c on c.id = o.idcen where o.idkart = ? order by c.name, o.id"),
                         {idkart});
    while (q.next()) {
        // Without clearing, a row with an empty date or no "Сдано" would repeat what the previous
        // row had in that cell.
        rep.clearBuffer();
        rep.set(1, db::Text(q.value(0)));
        // Sheet columns count from 1 and query columns from 0, so column 2 takes datvyd and column
        // 3 takes datsdal.
        for (int col : {2, 3}) {
            const QDate d = q.value(col - 1).toDate();
            if (!common::IsEmptyDate(d)) rep.set(col, d);
        }
        if (db::Num(q.value(3)) == 1) rep.set(4, QStringLiteral("Сдано"));
        rep.writeRow();
        ++r.rows;
    }
    // Borders are drawn only when at least one row was written.
    if (r.rows > 0) rep.drawBorders();
    const reporting::Result done = rep.finish();
    if (!done.ok) return {false, done.message, r.workFile, r.rows};
    return r;
}

} // namespace personnel::card
