/*
 * Computes the pay amounts of tabel rows and reads, adds, saves, lists and sums those rows.
 * Derived amounts build on each other in whole kopecks: piece-work goes into the accrued sum, and
 * deductions are taken from that to give the pay. Both writers, AddAccrual() and SaveAccrual(),
 * call LockOpenMonth() before they write, and leave the commit to the caller. The list and its
 * totals share kJoins and Where(), so they cover the same rows for the same filter.
 */
#include "accruals.h"

#include "core/common/dates.h"
#include "core/db/session.h"

namespace payroll {

using common::Kopecks;

namespace {

Quantity Q(const QVariant& v)
{
    return Quantity::of(db::Num(v));
}


// The employee is joined strictly, so a row without its kart record drops out of both list and
// totals. Where() and the select lists rely on these aliases, and the closing space is needed
// because "where" is appended directly.
const char* const kJoins = " from tabel t join kart k on k.id = t.idkart "
                           // a division that lost its trade point or employer keeps its rows
                           "left join pod p on p.id = t.idpod left join tt on tt.id = p.idtt left join org o on o.id = tt.idorg ";

// Each condition is appended together with its parameter, because the values are bound in the
// order of the question marks. A zero id, a zero choice or a blank text adds no condition.
void Where(const AccrualFilter& f, Query& q)
{
    q.sql += QStringLiteral("where t.mes = ? and t.god = ?");
    q.params << f.month << f.year;
    if (f.idtt != 0) {
        q.sql += QStringLiteral(" and p.idtt = ?");
        q.params << f.idtt;
    }
    if (f.idpod != 0) {
        q.sql += QStringLiteral(" and t.idpod = ?");
        q.params << f.idpod;
    }
    if (f.kontur == 1) q.sql += QStringLiteral(" and k.kontur = 1");
    // Unlike "<> 1", this also keeps rows where the column is null, so choices 1 and 2 together
    // cover every row.
    if (f.kontur == 2) q.sql += QStringLiteral(" and k.kontur is distinct from 1");
    if (f.vysluga == 1) q.sql += QStringLiteral(" and k.vysluga = 1");
    if (f.vysluga == 2) q.sql += QStringLiteral(" and k.vysluga is distinct from 1");
    if (!f.fio.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and k.fio2 like ?");
        q.params << db::LikeAnywhere(f.fio);
    }
    if (!f.podName.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and p.name2 like ?");
        q.params << db::LikeAnywhere(f.podName);
    }
}

std::pair<int, int> MonthOfRow(db::Session& s, double id)
{
    db::Query q = s.exec(QStringLiteral("select mes, god from tabel where id = ?"), {id});
    if (!q.next()) throw db::Error(QStringLiteral("Запись Начислений не найдена"));
    return {int(db::Num(q.value(0))), int(db::Num(q.value(1)))};
}

} // namespace

Quantity Quantity::of(double q)
{
    qint64 v = 0;
    // Scale 2 gives hundredths: 12.5 becomes 1250. A number that does not fit is refused instead
    // of being stored cut short.
    if (!db::ToScaled(q, 2, &v)) throw db::Error(QStringLiteral("Количество вне допустимых пределов"));
    return Quantity{v};
}

// A rate of 12.35 is 1235 and a quantity of 2.50 is 250; 1235 × 250 / 100 = 3087.5, which rounds
// to 3088 kopecks, or 30.88.
Kopecks PieceWork(Kopecks rate, Quantity quantity)
{
    // kopecks × hundredths = ten-thousandths of a rouble
    return Kopecks{common::MulDivRound(rate.value, quantity.value, 100)};
}

QString PieceWorkSql(const QString& rate, const QString& quantity)
{
    // The engine's ROUND goes halves away from zero on the exact product.
    return QStringLiteral("cast(round(cast(%1 as numeric(15,2)) * cast(%2 as numeric(15,2)), 2) as numeric(18,2))")
        .arg(rate, quantity);
}

Kopecks PieceWorkOf(const Accrual& a)
{
    return PieceWork(a.sdelt, a.sdelk);
}

// Piece-work is worked out again from rate and quantity, so an edited card does not depend on the
// sdeln stored earlier.
Kopecks AccruedOf(const Accrual& a)
{
    return TotalAccrued(a.summa, a.summa2, PieceWorkOf(a) + a.procee + a.boln + a.otpusk);
}

Kopecks DeductionsOf(const Accrual& a)
{
    return a.avans + a.gsm + a.tekvyp + a.nalog;
}

// Goes below zero when the deductions are larger: 1000 accrued less 1500 deducted gives -500.
Kopecks ToPayOf(const Accrual& a)
{
    return AccruedOf(a) - DeductionsOf(a);
}

QString Seniority(const QDate& datstaj, const QDate& on)
{
    if (!datstaj.isValid() || datstaj <= QDate(2000, 1, 1) || !on.isValid()) return {};
    int months = (on.year() - datstaj.year()) * 12 + (on.month() - datstaj.month());
    // A month counts only once its day is reached. From 15.03.2015 to 14.02.2025 the line above
    // gives 119, this one makes it 118, and the result is 9 years and 10 months. From 31 January
    // to 28 February gives 0.
    if (on.day() < datstaj.day()) --months;
    if (months < 0) months = 0; // a start after the date of reckoning: no seniority yet
    return QStringLiteral("%1 лет, %2 мес").arg(months / 12).arg(months % 12);
}

QString DuplicateAccrualText()
{
    return QStringLiteral("Для данного сотрудника с данным подразделением за текущий период уже есть запись в Начислении");
}

// The ids are checked first, so no lock is taken for a call that cannot succeed.
AddAccrualResult AddAccrual(db::Session& s, double idkart, double idpod, int month, int year)
{
    if (idkart <= 0) throw db::Error(QStringLiteral("Не выбран Сотрудник"));
    if (idpod <= 0) throw db::Error(QStringLiteral("Не выбрано Подразделение"));
    LockOpenMonth(s, month, year);
    // under the month's lock a row another workstation added meanwhile is seen
    if (const double existing = FindRow(s, idkart, idpod, month, year); existing > 0) return {existing, true};
    return {AddRow(s, idkart, idpod, month, year), false};
}

namespace {
// Reads by column name, so the query must select all of these. The stored sdeln, plus and minus
// are left out because they are derived again from these amounts.
void ReadAmounts(const db::Query& q, Accrual& a)
{
    a.summa = KopecksAt(q.value(QStringLiteral("summa")));
    a.summa2 = KopecksAt(q.value(QStringLiteral("summa2")));
    a.sdelt = KopecksAt(q.value(QStringLiteral("sdelt")));
    a.sdelk = Q(q.value(QStringLiteral("sdelk")));
    a.procee = KopecksAt(q.value(QStringLiteral("procee")));
    a.boln = KopecksAt(q.value(QStringLiteral("boln")));
    a.otpusk = KopecksAt(q.value(QStringLiteral("otpusk")));
    a.avans = KopecksAt(q.value(QStringLiteral("avans")));
    a.gsm = KopecksAt(q.value(QStringLiteral("gsm")));
    a.tekvyp = KopecksAt(q.value(QStringLiteral("tekvyp")));
    a.nalog = KopecksAt(q.value(QStringLiteral("nalog")));
}
} // namespace

// Takes no lock, so the row may change while the card is open; SaveAccrual() allows for that in
// summa and summa2.
AccrualCard ReadAccrual(db::Session& s, double id)
{
    db::Query q = s.exec(QStringLiteral("select * from tabel where id = ?"), {id});
    if (!q.next()) throw db::Error(QStringLiteral("Запись Начислений не найдена"));
    AccrualCard c;
    c.id = id;
    c.idkart = db::Num(q.value(QStringLiteral("idkart")));
    c.idpod = db::Num(q.value(QStringLiteral("idpod")));
    c.month = int(db::Num(q.value(QStringLiteral("mes"))));
    c.year = int(db::Num(q.value(QStringLiteral("god"))));
    c.dayotr = int(db::Num(q.value(QStringLiteral("dayotr"))));
    c.itogo = HoursAt(q.value(QStringLiteral("itogo")));
    c.tarif = KopecksAt(q.value(QStringLiteral("tarif")));
    c.tarif2 = HoursAt(q.value(QStringLiteral("tarif2")));
    c.tarif3 = KopecksAt(q.value(QStringLiteral("tarif3")));
    c.norma4 = HoursAt(q.value(QStringLiteral("norma4")));
    ReadAmounts(q, c.a);
    return c;
}

void SaveAccrual(db::Session& s, AccrualCard& c)
{
    // The month comes from the stored row and not from the card, so the check for a closed month
    // applies to the row that is written.
    const auto [m, y] = MonthOfRow(s, c.id);
    LockOpenMonth(s, m, y);
    // the tariff pay as stored now (the timesheet may have rewritten it since the card was read)
    db::Query q = s.exec(QStringLiteral("select summa, summa2 from tabel where id = ? with lock"), {c.id}, db::Tx::Write);
    if (!q.next()) throw db::Error(QStringLiteral("Запись Начислений не найдена"));
    // Written into the caller's card before plus is computed. If summa was 1000 when read and is
    // 1200 now, a procee of 300 gives plus 1500, not 1300.
    c.a.summa = KopecksAt(q.value(0));
    c.a.summa2 = KopecksAt(q.value(1));
    const Accrual& a = c.a;
    s.exec(QStringLiteral("update tabel set procee = ?, boln = ?, otpusk = ?, plus = ?, avans = ?, gsm = ?, tekvyp = ?, "
                          "nalog = ?, minus = ?, sdelt = ?, sdelk = ?, sdeln = ? where id = ?"),
           {a.procee.amount(), a.boln.amount(), a.otpusk.amount(), AccruedOf(a).amount(), a.avans.amount(), a.gsm.amount(),
            a.tekvyp.amount(), a.nalog.amount(), DeductionsOf(a).amount(), a.sdelt.amount(), a.sdelk.number(),
            PieceWorkOf(a).amount(), c.id},
           db::Tx::Write);
}

ContractTariff FindContractTariff(db::Session& s, double idkart, double idpod, int month, int year)
{
    ContractTariff out;
    out.on = QDate(year, month, 1);
    out.rates = ContractRates(s, idkart, idpod, month, year);
    // A contract counts if it began by the first of the month and has no end, an end before 2000
    // (taken as empty) or an end on that day or later. For June, one ended on 31 May is out and
    // one ended on 1 June is in. The latest start wins, then the higher id; with no match, place
    // stays empty.
    db::Query q = s.exec(QStringLiteral("select tt.name, p.name from dog d join pod p on p.id = d.idpod "
                                        "left join tt on tt.id = p.idtt where d.idkart = ? and d.idpod = ? "
                                        "and d.dat <= ? and (d.datend is null or d.datend < ? or d.datend >= ?) "
                                        "order by d.dat desc, d.id desc rows 1"),
                         {idkart, idpod, out.on, QDate(2000, 1, 1), out.on});
    if (q.next()) out.place = db::Text(q.value(0)) + u'/' + db::Text(q.value(1));
    return out;
}

Query ZaprosNach(const AccrualFilter& f)
{
    Query q;
    q.sql = QStringLiteral("select t.*, k.fio2, k.fam, k.im, k.ot, k.birthday, k.datstaj, p.id as idpod2, p.idtt, tt.idorg, "
                           "tt.name as namett, p.name as namepod, o.name as nameorg")
            + QString::fromLatin1(kJoins);
    Where(f, q);
    // The birthday keeps namesakes apart, so one employee's rows stay together. The row id comes
    // last to make the order fixed when all else is equal.
    q.sql += f.byEmployee ? QStringLiteral(" order by k.fio2, k.birthday, tt.idorg, p.idtt, t.idpod, t.id")
                          : QStringLiteral(" order by tt.idorg, p.idtt, t.idpod, k.fio2, t.id");
    return q;
}

AccrualTotals SumAccruals(db::Session& s, const AccrualFilter& f)
{
    Query q;
    // The results are read by position below, so both orders must change together. Piece-work is
    // summed from the stored sdeln, not multiplied out again.
    q.sql = QStringLiteral("select sum(t.summa), sum(t.summa2), sum(t.sdeln), sum(t.procee), sum(t.boln), sum(t.otpusk), "
                           "sum(t.itogo)")
            + QString::fromLatin1(kJoins);
    Where(f, q);
    db::Query r = s.exec(q.sql, q.params);
    AccrualTotals t;
    if (r.next()) {
        t.summa = KopecksAt(r.value(0));
        t.summa2 = KopecksAt(r.value(1));
        t.sdeln = KopecksAt(r.value(2));
        t.procee = KopecksAt(r.value(3));
        t.boln = KopecksAt(r.value(4));
        t.otpusk = KopecksAt(r.value(5));
        t.itogo = HoursAt(r.value(6));
    }
    return t;
}

} // namespace payroll
