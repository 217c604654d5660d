/*
 * Keeps the monthly timesheet rows of table tabel: adds, deletes, reads and recalculates them,
 * fills a month from the contracts and presents the list as a table model. The functions that
 * write tabel first call LockOpenMonth, which holds the month's row in zakrgod, so a period cannot
 * be closed under a write in progress. Nothing here commits; the locks and changes last until the
 * caller ends the write transaction. Hours and money are calculated as scaled integers and turned
 * into doubles only for the database and for display. ZaprosTab builds the list query, and
 * TabelModel reads its columns by name.
 */
#include "timesheet.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "personnel/org/org.h"
#include "core/login/login.h"
#include "core/mainwin/shared.h"

#include <QColor>
#include <QFont>
#include <atomic>

namespace payroll {

using common::Kopecks;

namespace {

// The day columns are numbered from 1 without padding: "kod" and 5 give kod5.
QString Col(const char* base, int day)
{
    return QString::fromLatin1(base) + QString::number(day);
}


QDate FirstDay(int month, int year)
{
    return QDate(year, month, 1);
}

QDate LastDay(int month, int year)
{
    return QDate(year, month, common::NDayMes(month, year));
}

// Text columns of the row: their widths, so that a longer text is a message
// and not the engine's truncation error.
void CheckWidth(const QString& what, const QString& v, int width)
{
    db::CheckStorable(what, v);
    if (v.size() > width)
        throw db::Error(QStringLiteral("%1 длиннее %2 знаков: %3").arg(what).arg(width).arg(v));
}

// Reads all kDays days, also those past the end of a short month. Element 0 of `days` is day 1.
// Codes are only upper-cased here; SaveCard trims them as well.
void ReadDays(const db::Query& q, Days& days)
{
    for (int d = 1; d <= kDays; ++d) {
        Day& x = days[d - 1];
        x.kod = db::Text(q.value(Col("kod", d))).toUpper();
        x.n = HoursAt(q.value(Col("n", d)));
        x.dkod = db::Text(q.value(Col("dkod", d))).toUpper();
        x.m = HoursAt(q.value(Col("m", d)));
    }
}

} // namespace

Hours HoursAt(const QVariant& column)
{
    return Hours::of(db::Num(column));
}

Kopecks KopecksAt(const QVariant& column)
{
    return Kopecks::of(db::Num(column));
}

// Hours are held as an integer with two decimals, so 7.5 is kept as 750 and sums stay exact. A
// number that does not fit throws and is never cut silently.
Hours Hours::of(double hours)
{
    qint64 v = 0;
    if (!db::ToScaled(hours, 2, &v)) throw db::Error(QStringLiteral("Число часов вне допустимых пределов"));
    return Hours{v};
}

// Totals over both codes of each day, and it also changes `days`: hours without a first code get
// "Я", which SaveCard then stores. With 8 + 2 hours on the 10th and 8 on the 20th, dayotr is 2,
// itogo 18, dayotr1 1 and casotr1 10.
Totals ComputeTotals(Days& days, int daysInMonth)
{
    Totals t;
    // Days past the month's end are left out, even if they still hold hours.
    for (int d = 1; d <= std::min(daysInMonth, kDays); ++d) {
        Day& x = days[d - 1];
        if (!x.n.isZero() && x.kod.trimmed().isEmpty()) x.kod = QStringLiteral("Я");
        const Hours both = x.n + x.m;
        // A day with a code but no hours, such as an absence, does not count as worked.
        if (both.isZero()) continue;
        ++t.dayotr;
        t.itogo += both;
        if (d <= 15) {
            ++t.dayotr1;
            t.casotr1 += both;
        }
    }
    return t;
}

// Pay is the rate times worked hours over the hours the rate is for. The scale of the hours
// cancels out: 30000.00 for 160 hours with 152 worked is 3000000 * 15200 / 16000 = 2850000, that
// is 28500.00.
Kopecks PayByRate(Kopecks rate, Hours rateHours, Hours worked)
{
    // A card without its norm of hours earns nothing by this rate; the check also prevents a
    // division by zero.
    if (rateHours.isZero()) return {};
    return Kopecks{common::MulDivRound(rate.value, worked.value, rateHours.value)};
}

Kopecks TotalAccrued(Kopecks summa, Kopecks summa2, Kopecks otherAccruals)
{
    return summa + summa2 + otherAccruals;
}

QString HoursNumber(Hours h)
{
    return common::FormatEdit(h.hours());
}

// The outer trim drops the joining space when either code is empty.
QString CodesText(const Day& d)
{
    return (d.kod.trimmed() + u' ' + d.dkod.trimmed()).trimmed();
}

// Second-code hours keep their plus sign even when they stand alone, which tells them from
// first-code hours. A day without hours gives an empty text.
QString HoursText(const Day& d)
{
    QString out;
    if (!d.n.isZero()) out = HoursNumber(d.n);
    if (!d.m.isZero()) out += u'+' + HoursNumber(d.m);
    return out;
}

// --- periods ------------------------------------------------------------------------

QString ClosedText()
{
    return QStringLiteral("Период закрыт для редактирования");
}

// The key of a month in zakrgod: month 3 of 2024 is 202403. Keys sort in calendar order.
int PeriodKey(int month, int year)
{
    return year * 100 + month;
}

// Reads without holding anything, so the answer may be out of date at once. It suits a question or
// a display; a write has to rely on LockOpenMonth.
bool IsClosed(db::Session& s, int month, int year)
{
    return db::Num(s.scalar(QStringLiteral("select zakr from zakrgod where god = ?"), {PeriodKey(month, year)}, db::Tx::Read)) == 1;
}

// Returns only while holding the month's row with the month open; otherwise it throws. The row
// stays held until the write transaction ends, so the caller's changes and a closing of the period
// cannot overlap.
void LockOpenMonth(db::Session& s, int month, int year)
{
    const int key = PeriodKey(month, year);
    for (int attempt = 0;; ++attempt) {
        try {
            // A month without its row gets an open one, so that there is a row to hold.
            if (!s.scalar(QStringLiteral("select 1 from zakrgod where god = ?"), {key}, db::Tx::Write).isValid())
                s.exec(QStringLiteral("insert into zakrgod (god, zakr) values (?, 0)"), {key}, db::Tx::Write);
            // Firebird locks the rows of a "with lock" query as they are fetched, so the loop
            // below is what takes the lock, besides reading the flag.
            db::Query q = s.exec(QStringLiteral("select zakr from zakrgod where god = ? with lock"), {key}, db::Tx::Write);
            double zakr = 0;
            while (q.next()) zakr = db::Num(q.value(0));
            // The flag is tested only after the lock is taken; tested earlier, it could change
            // before the write.
            if (zakr == 1) throw db::Error(ClosedText());
            return;
        } catch (const db::Error& e) {
            // the holder committed (a conflict) or another workstation made
            // the row first (a duplicate key): look again
            const bool duplicate = e.has(335544665) || e.has(335544349);
            // A closed month and a lock wait that ran out go to the caller at once, as do errors
            // that are neither a conflict nor a duplicate key. The rest are tried again, up to six
            // attempts in all.
            if (e.text == ClosedText() || e.lockTimedOut() || (!e.busy() && !duplicate) || attempt >= 5) throw;
        }
    }
}

QString TogglePeriodQuestion(db::Session& s, int month, int year)
{
    return IsClosed(s, month, year) ? QStringLiteral("Открыть период ?") : QStringLiteral("Закрыть период ?");
}

// Flips the state found under the lock, not the one TogglePeriodQuestion saw. If another
// workstation changed it in between, the result tells the caller what was really done.
PeriodChange TogglePeriod(db::Session& s, int month, int year)
{
    const int key = PeriodKey(month, year);
    db::Query q = s.exec(QStringLiteral("select zakr from zakrgod where god = ? with lock"), {key}, db::Tx::Write);
    std::optional<double> zakr;
    while (q.next()) zakr = db::Num(q.value(0));
    // A month without a row counts as open, so the first toggle creates the row already closed.
    if (!zakr) {
        s.exec(QStringLiteral("insert into zakrgod (god, zakr) values (?, 1)"), {key}, db::Tx::Write);
        return PeriodChange::ClosedNew;
    }
    // Only 1 means closed; any other stored value is treated as open and becomes 1.
    const bool closed = *zakr == 1;
    s.exec(QStringLiteral("update zakrgod set zakr = ? where god = ?"), {closed ? 0 : 1, key}, db::Tx::Write);
    return closed ? PeriodChange::Opened : PeriodChange::Closed;
}

// --- rows ---------------------------------------------------------------------------

double FindRow(db::Session& s, double idkart, double idpod, int month, int year)
{
    return db::Num(s.scalar(QStringLiteral("select first 1 id from tabel where idkart = ? and idpod = ? and mes = ? and god = ? "
                                           "order by id"),
                            {idkart, idpod, month, year}));
}

// Gives the id of the row for this employee, division and month, adding it only when there is
// none, so a repeated call makes no second row. A new row has its print flag set.
double AddRow(db::Session& s, double idkart, double idpod, int month, int year)
{
    LockOpenMonth(s, month, year);
    // the division is held so that a workstation deleting it meanwhile sees the row
    if (idpod > 0 && !personnel::orgtree::HoldDivision(s, idpod))
        throw db::Error(QStringLiteral("Подразделение не найдено: его удалили на другом рабочем месте"));
    // after the month's lock: a row another workstation added meanwhile is seen
    if (const double existing = FindRow(s, idkart, idpod, month, year); existing > 0) return existing;
    // The id is taken beforehand because the caller gets it back as the result.
    const double id = s.GenId(QStringLiteral("tabel"));
    s.exec(QStringLiteral("insert into tabel (id, idkart, idpod, mes, god, tvyvod) values (?, ?, ?, ?, ?, 1)"),
           {id, idkart, idpod, month, year}, db::Tx::Write);
    return id;
}

namespace {
// Takes the month from the stored row, so DeleteRow and SaveCard lock the month the row really
// belongs to, whatever the caller holds. Throws when the row is gone.
std::pair<int, int> MonthOf(db::Session& s, double id)
{
    db::Query q = s.exec(QStringLiteral("select mes, god from tabel where id = ?"), {id});
    if (!q.next()) throw db::Error(QStringLiteral("Запись Табеля не найдена"));
    return {int(db::Num(q.value(0))), int(db::Num(q.value(1)))};
}
} // namespace

void DeleteRow(db::Session& s, double id)
{
    const auto [m, y] = MonthOf(s, id);
    LockOpenMonth(s, m, y);
    s.exec(QStringLiteral("delete from tabel where id = ?"), {id}, db::Tx::Write);
}

// The employee is joined strictly, while division, trade point and employer are optional: a row
// that lost its division still opens, with those names empty. Totals and pay come as stored;
// nothing is recalculated until SaveCard.
Card ReadCard(db::Session& s, double id)
{
    db::Query q = s.exec(QStringLiteral("select t.*, k.fam, k.im, k.ot, k.datstaj, o.name as nameorg, tt.name as namett, "
                                        "p.name as namepod from tabel t join kart k on k.id = t.idkart "
                                        "left join pod p on p.id = t.idpod left join tt on tt.id = p.idtt "
                                        "left join org o on o.id = tt.idorg where t.id = ?"),
                         {id});
    if (!q.next()) throw db::Error(QStringLiteral("Запись Табеля не найдена"));
    Card c;
    c.id = id;
    c.idkart = db::Num(q.value(QStringLiteral("idkart")));
    c.idpod = db::Num(q.value(QStringLiteral("idpod")));
    c.month = int(db::Num(q.value(QStringLiteral("mes"))));
    c.year = int(db::Num(q.value(QStringLiteral("god"))));
    c.fam = db::Text(q.value(QStringLiteral("fam")));
    c.im = db::Text(q.value(QStringLiteral("im")));
    c.ot = db::Text(q.value(QStringLiteral("ot")));
    c.orgName = db::Text(q.value(QStringLiteral("nameorg")));
    c.ttName = db::Text(q.value(QStringLiteral("namett")));
    c.podName = db::Text(q.value(QStringLiteral("namepod")));
    c.datstaj = q.value(QStringLiteral("datstaj")).toDate();
    c.tvyvod = db::Num(q.value(QStringLiteral("tvyvod"))) == 1;
    c.doljn = db::Text(q.value(QStringLiteral("doljn")));
    c.tarif = KopecksAt(q.value(QStringLiteral("tarif")));
    c.tarif2 = HoursAt(q.value(QStringLiteral("tarif2")));
    c.tarif3 = KopecksAt(q.value(QStringLiteral("tarif3")));
    c.norma4 = HoursAt(q.value(QStringLiteral("norma4")));
    c.summa = KopecksAt(q.value(QStringLiteral("summa")));
    c.summa2 = KopecksAt(q.value(QStringLiteral("summa2")));
    // The four accruals are kept as one sum because the card only adds them to the total; SaveCard
    // does not write their columns.
    c.others = KopecksAt(q.value(QStringLiteral("sdeln"))) + KopecksAt(q.value(QStringLiteral("procee"))) + KopecksAt(q.value(QStringLiteral("boln")))
               + KopecksAt(q.value(QStringLiteral("otpusk")));
    ReadDays(q, c.days);
    c.totals.dayotr = int(db::Num(q.value(QStringLiteral("dayotr"))));
    c.totals.itogo = HoursAt(q.value(QStringLiteral("itogo")));
    c.totals.dayotr1 = int(db::Num(q.value(QStringLiteral("dayotr1"))));
    c.totals.casotr1 = HoursAt(q.value(QStringLiteral("casotr1")));
    return c;
}

// Recalculates the card and writes it. `c` is changed on the way: month and year come from the
// stored row, texts are trimmed, codes upper-cased, totals and pay replaced, so the caller can
// show what was stored.
void SaveCard(db::Session& s, Card& c)
{
    const auto [m, y] = MonthOf(s, c.id);
    c.month = m;
    c.year = y;
    const int nday = common::NDayMes(m, y);
    c.doljn = c.doljn.trimmed();
    CheckWidth(QStringLiteral("Должность"), c.doljn, 100);
    // Widths are checked before the month is locked, so a text that is too long holds up no other
    // workstation.
    for (int d = 1; d <= nday; ++d) {
        Day& x = c.days[d - 1];
        x.kod = x.kod.trimmed().toUpper();
        x.dkod = x.dkod.trimmed().toUpper();
        CheckWidth(QStringLiteral("Код %1 числа").arg(d), x.kod, 10);
        CheckWidth(QStringLiteral("Код2 %1 числа").arg(d), x.dkod, 10);
    }
    // The totals have to come before the pay, which is worked out from itogo, and before the day
    // values are bound, because missing codes are filled in here.
    c.totals = ComputeTotals(c.days, nday);
    c.summa = PayByRate(c.tarif, c.tarif2, c.totals.itogo);
    // The second rate uses the same worked hours as the first, but its own norm.
    c.summa2 = PayByRate(c.tarif3, c.norma4, c.totals.itogo);
    // the other accruals as stored now, not as the card read them
    db::Query o = s.exec(QStringLiteral("select sdeln, procee, boln, otpusk from tabel where id = ?"), {c.id});
    if (o.next()) c.others = KopecksAt(o.value(0)) + KopecksAt(o.value(1)) + KopecksAt(o.value(2)) + KopecksAt(o.value(3));

    LockOpenMonth(s, m, y);
    // The placeholders are positional: `p` must list its values in exactly the order of the
    // columns here, and a new column needs its value at the same place.
    QString sql = QStringLiteral("update tabel set tarif = ?, tvyvod = ?, tarif2 = ?, itogo = ?, dayotr = ?, dayotr1 = ?, "
                                 "casotr1 = ?, doljn = ?, plus = ?, summa = ?, summa2 = ?, norma4 = ?, tarif3 = ?");
    QVariantList p{c.tarif.amount(), c.tvyvod ? 1 : 0, c.tarif2.hours(), c.totals.itogo.hours(), c.totals.dayotr,
                   c.totals.dayotr1, c.totals.casotr1.hours(), c.doljn,
                   TotalAccrued(c.summa, c.summa2, c.others).amount(), c.summa.amount(), c.summa2.amount(),
                   c.norma4.hours(), c.tarif3.amount()};
    // Only days of this month are written; the columns of later days keep what they had.
    for (int d = 1; d <= nday; ++d) {
        const Day& x = c.days[d - 1];
        // arg() replaces each %1 at once, so day 3 adds n3, kod3, m3 and dkod3, and the next line
        // binds its four values in that order.
        sql += QStringLiteral(", n%1 = ?, kod%1 = ?, m%1 = ?, dkod%1 = ?").arg(d);
        p << x.n.hours() << x.kod << x.m.hours() << x.dkod;
    }
    sql += QStringLiteral(" where id = ?");
    p << c.id;
    s.exec(sql, p, db::Tx::Write);
}

// --- contracts ----------------------------------------------------------------------

Rates ContractRates(db::Session& s, double idkart, double idpod, int month, int year)
{
    // Takes the contract running on the 1st of the month: one that starts on the 10th is not found
    // for that month, though the fill from contracts does count it as active. An end before the
    // year 2000 means no end, the same as null. Of several contracts the latest start wins, then
    // the highest id. With none, the default Rates are returned.
    const QDate f = FirstDay(month, year);
    db::Query q = s.exec(QStringLiteral("select tarif, tarif2, tarif3, norma4 from dog where idkart = ? and idpod = ? "
                                        "and dat <= ? and (datend is null or datend < ? or datend >= ?) "
                                        "order by dat desc, id desc rows 1"),
                         {idkart, idpod, f, QDate(2000, 1, 1), f});
    Rates r;
    if (q.next()) {
        r.tarif = KopecksAt(q.value(0));
        r.tarif2 = HoursAt(q.value(1));
        r.tarif3 = KopecksAt(q.value(2));
        r.norma4 = HoursAt(q.value(3));
    }
    return r;
}

// Compares two pairs, each a rate with its hours. An equal pair gives nothing, an empty pair on
// the card is filled from the contract, and any other difference becomes a warning. A card with
// 0/0 against 30000/160 is filled; one with 25000/160 gets a warning and keeps its values.
RateCheck CheckRates(const Rates& card, const Rates& contract)
{
    RateCheck out;
    // Starts as a copy of the card, so a pair that is not filled keeps the card's own values.
    Rates fill = card;
    bool filled = false;
    auto one = [&](Kopecks cardRate, Hours cardHours, Kopecks rate, Hours hours, Kopecks& fr, Hours& fh, const char* text) {
        if (cardRate == rate && cardHours == hours) return;
        // Both parts must be zero; a rate without hours, or hours without a rate, counts as
        // entered and is only warned about.
        if (cardRate.value == 0 && cardHours.isZero()) {
            fr = rate;
            fh = hours;
            filled = true;
            return;
        }
        out.warnings << QString::fromUtf8(text) + u'\r' + common::FormatMoney(rate.amount()) + u'/' + HoursNumber(hours);
    };
    one(card.tarif, card.tarif2, contract.tarif, contract.tarif2, fill.tarif, fill.tarif2, "Тариф не совпадает, должно быть");
    one(card.tarif3, card.norma4, contract.tarif3, contract.norma4, fill.tarif3, fill.norma4,
        "Выслуга не совпадает, должно быть");
    // `fill` is set only when there is something to take over, so the caller can test for its
    // presence.
    if (filled) out.fill = fill;
    return out;
}

namespace {
// Active in the month [F, L]: open-ended and started by L, or with an end and
// either running on F or started within the month.
const char* const kActive =
    "((d.datend is null or d.datend < ?) and d.dat <= ?) "
    "or (d.datend >= ? and ((d.dat <= ? and d.datend >= ?) or (d.dat >= ? and d.dat <= ?)))";

// Values for the seven placeholders of kActive, in their order there; a change to the condition
// must be repeated here. In a 30-day month, a contract from the 10th to the 20th is active, and
// one that ended the day before the 1st is not.
QVariantList ActiveParams(int month, int year)
{
    const QDate f = FirstDay(month, year), l = LastDay(month, year), none(2000, 1, 1);
    return {none, l, none, f, f, f, l};
}
} // namespace

QString FillQuestion(int month, int year)
{
    return QStringLiteral("Добавить записи в Табель\r%1 %2\rна основании Договоров").arg(common::MonthName(month)).arg(year);
}

namespace {
// Used for both the count and the merge, so they choose from the same contracts. The brackets
// around kActive are needed: it has an "or" at its top level, which would otherwise bypass the
// conditions on employee and division. A null tuvoln passes as not 1.
QString WorkingContracts()
{
    return QStringLiteral("from dog d join kart k on k.id = d.idkart "
                          "where d.idkart > 0 and d.idpod > 0 and k.tuvoln is distinct from 1 and (")
           + QString::fromLatin1(kActive) + u')';
}
} // namespace

// Only adds: the merge has no branch for matched rows, so existing ones keep their entries and a
// second run inserts just what is missing. The test x.rn = 1 is repeated in the insert branch
// because older contracts, with rn 2 and up, never match and would be inserted too. Rates start at
// zero, which CheckRates treats as empty and fills. Month and year are bound twice after the
// kActive values, first for the match and then for the insert.
Query FillQuery(int month, int year)
{
    // One row per employee and division: of several active contracts the one
    // started last gives the position and the print flag. The month's values
    // go in the insert's values, where the engine types them by the columns.
    return {QStringLiteral("merge into tabel t using (select d.idkart, d.idpod, d.tvyvod, trim(d.doljn) as doljn, "
                           "row_number() over (partition by d.idkart, d.idpod order by d.dat desc, d.id desc) as rn ")
                + WorkingContracts()
                + QStringLiteral(") x on x.rn = 1 and t.idkart = x.idkart and t.idpod = x.idpod and t.mes = ? and t.god = ? "
                                 "when not matched and x.rn = 1 then insert (id, idkart, idpod, mes, god, tvyvod, doljn, tarif, "
                                 "tarif2, tarif3, norma4) values (gen_id(tabel, 1), x.idkart, x.idpod, ?, ?, x.tvyvod, x.doljn, "
                                 "0, 0, 0, 0)"),
            ActiveParams(month, year) + QVariantList{month, year, month, year}};
}

FillResult FillFromContracts(db::Session& s, int month, int year, const std::function<void(int)>& progress)
{
    // `progress` may be empty, and calling an empty std::function would throw.
    auto step = [&](int p) { if (progress) progress(p); };
    step(0);
    // Comes first, so a closed month stops the fill before anything is counted or inserted.
    LockOpenMonth(s, month, year);
    FillResult r;
    // Counts contracts, while `inserted` counts new rows. Two active contracts of one employee in
    // one division make active 2 but at most one row.
    r.active = int(db::Num(s.scalar(QStringLiteral("select count(*) ") + WorkingContracts(), ActiveParams(month, year), db::Tx::Write)));
    step(30);
    const Query fill = FillQuery(month, year);
    db::Query ins = s.exec(fill.sql, fill.params, db::Tx::Write);
    r.inserted = ins.numRowsAffected();
    step(100);
    return r;
}

// --- the list -----------------------------------------------------------------------

Query ZaprosTab(const Filter& f)
{
    Query q;
    q.sql = QStringLiteral("select t.*, p.idtt, tt.idorg, k.fio2, k.fam, k.im, k.ot, k.birthday, tt.name as namett, "
                           "p.name as namepod, o.name as nameorg from tabel t join kart k on k.id = t.idkart "
                           // a division that lost its trade point or employer keeps its rows in the list
                           "left join pod p on p.id = t.idpod left join tt on tt.id = p.idtt left join org o on o.id = tt.idorg "
                           "where t.mes = ? and t.god = ?");
    q.params << f.month << f.year;
    // `unfiltered` switches off the conditions below, but month and sort order still apply.
    if (!f.unfiltered) {
        if (f.idtt != 0) {
            q.sql += QStringLiteral(" and p.idtt = ?");
            q.params << f.idtt;
        }
        if (f.idpod != 0) {
            q.sql += QStringLiteral(" and t.idpod = ?");
            q.params << f.idpod;
        }
        if (!f.fio.trimmed().isEmpty()) {
            q.sql += QStringLiteral(" and k.fio2 like ?");
            q.params << db::LikeAnywhere(f.fio);
        }
        if (!f.podName.trimmed().isEmpty()) {
            q.sql += QStringLiteral(" and p.name2 like ?");
            q.params << db::LikeAnywhere(f.podName);
        }
        if (f.vyvod == 1) q.sql += QStringLiteral(" and t.tvyvod = 1");
        // Rows whose flag is null belong to those not printed; a plain "<> 1" would lose them. Any
        // other value of `vyvod` shows both kinds.
        if (f.vyvod == 2) q.sql += QStringLiteral(" and t.tvyvod is distinct from 1");
    }
    // Ids follow the names so that two employers or divisions with the same name do not mix their
    // rows, and t.id at the end makes the order definite.
    q.sql += f.sort == 1 ? QStringLiteral(" order by k.fio2, t.id")
                         : QStringLiteral(" order by o.name2, o.id, tt.name2, tt.id, p.name2, p.id, k.fio2, t.id");
    return q;
}

// Joins the parts with dots and no spaces. An empty `im` or `ot` leaves its dot in place.
QString ShortName(const QString& fam, const QString& im, const QString& ot)
{
    return fam.trimmed() + u'.' + im.trimmed().left(1) + u'.' + ot.trimmed().left(1);
}

// Needs a day that exists in the month; headerData checks this before it calls.
QString DayTitle(int day, int month, int year)
{
    return QString::number(day) + QStringLiteral(" [") + common::NameDay(QDate(year, month, day)) + u']';
}

// A flat table: cells have no children, so a valid parent has no columns.
int TabelModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

double TabelModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

// The same reading as ReadDays, but for one day of a list row; `day` counts from 1.
Day TabelModel::dayAt(int row, int day) const
{
    Day d;
    d.kod = db::Text(field(row, Col("kod", day))).toUpper();
    d.n = HoursAt(field(row, Col("n", day)));
    d.dkod = db::Text(field(row, Col("dkod", day))).toUpper();
    d.m = HoursAt(field(row, Col("m", day)));
    return d;
}

QVariant TabelModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // One title for each column before ColDay1, in column order; a column added there needs its
    // title here.
    static const char* const titles[] = {"ФИО, должность", "Подразделение,", "Отраб., дн.", "Отраб., ч.", "в т.ч. за 1-15"};
    if (section < ColDay1) return QString::fromUtf8(titles[section]);
    const int day = section - ColDay1 + 1;
    // Days the month does not have keep a bare number, as there is no weekday to show.
    if (day > common::NDayMes(month_, year_)) return QString::number(day);
    return DayTitle(day, month_, year_);
}

// Each cell has two lines: DisplayRole gives the upper one and SecondLineRole the lower. For a day
// these are the codes and the hours, for ColHalf the days and the hours up to the 15th.
QVariant TabelModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int r = index.row(), c = index.column();
    auto txt = [&](const char* n) { return db::Text(field(r, QString::fromLatin1(n))); };
    auto num = [&](const char* n) { return HoursNumber(HoursAt(field(r, QString::fromLatin1(n)))); };
    if (role == Qt::DisplayRole) {
        switch (c) {
        case ColFio: return ShortName(txt("fam"), txt("im"), txt("ot"));
        case ColPod: return txt("nameorg");
        case ColDays: return num("dayotr") + QStringLiteral("д.");
        case ColHours: return num("itogo") + QStringLiteral("ч.");
        case ColHalf: return num("dayotr1") + QStringLiteral("д.");
        default: return CodesText(dayAt(r, c - ColDay1 + 1));
        }
    }
    if (role == mainwin::SecondLineRole) {
        switch (c) {
        case ColFio:
            // The mark after the position shows the print flag: [+] when set, [-] when not.
            return txt("doljn") + (db::Num(field(r, QStringLiteral("tvyvod"))) == 1 ? QStringLiteral(" [+]") : QStringLiteral(" [-]"));
        case ColPod: return txt("namett") + u'/' + txt("namepod");
        case ColHalf: return num("casotr1") + QStringLiteral("ч.");
        case ColDays:
        case ColHours: return {};
        default: return HoursText(dayAt(r, c - ColDay1 + 1));
        }
    }
    if (role == Qt::BackgroundRole && c >= ColDay1) {
        const int day = c - ColDay1 + 1;
        // A day past the month's end is drawn in the colour of the last day, since its own date
        // would be invalid.
        const QDate d(year_, month_, std::min(day, std::max(1, common::NDayMes(month_, year_))));
        // Qt numbers Monday as 1, so 6 and 7 are the weekend, which gets a colour of its own.
        return mainwin::FromWinColor(d.dayOfWeek() >= 6 ? 12377819 : 15400955);
    }
    if (role == Qt::FontRole && c >= ColDay1) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role == Qt::TextAlignmentRole && c >= ColDay1) return int(Qt::AlignCenter);
    return {};
}

// Only reports the level of the logged-in user. The writing functions above do not consult it, so
// their callers have to.
bool ReadOnlyLevel()
{
    const int l = login::state().level;
    return l == 4 || l == 5;
}

} // namespace payroll
