/*
 * Reads and writes the vacation periods and day counts of an employee's card and computes the days
 * not used. Rows of otpusk come in through PeriodOf and have their dates checked by PeriodRefusal
 * before WritePeriod stores them. A new period is inserted bare by AddPeriod and gets its dates
 * later through WritePeriod. Both FTotals overloads end in DaysLeft, so the card's window and the
 * lists over many employees share one formula. Committing is left to the caller.
 */
#include "vacations.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"

#include <algorithm>

namespace personnel::vacations {

namespace {

QDate DateIn(const QVariant& v)
{
    return v.isNull() ? QDate() : v.toDate();
}

QVariant DateOut(const QDate& d)
{
    // An invalid date becomes a null that still carries the date type, so the column is emptied
    // rather than given a made-up day.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

bool Real(const QDate& d)
{
    // A date before the minimum counts as not entered, just like an invalid one.
    return d.isValid() && d >= common::MinEntryDate();
}

// PeriodOf reads these columns by position, so a column added or moved here must be changed there
// as well.
const char* const kFields = "id, idkart, typer, d1, d2, note, nprikaz, dprikaz, summa";

Period PeriodOf(const db::Query& q)
{
    Period p;
    p.id = db::Num(q.value(0));
    p.idkart = db::Num(q.value(1));
    p.typer = int(db::Num(q.value(2)));
    p.d1 = DateIn(q.value(3));
    p.d2 = DateIn(q.value(4));
    p.note = q.value(5).toString().trimmed();
    p.nprikaz = q.value(6).toString().trimmed();
    p.dprikaz = DateIn(q.value(7));
    p.summa = db::Num(q.value(8));
    return p;
}

// Service days from the start to `until`, both counted; none without a
// start or with a start after `until`.
qint64 ServiceDays(const QDate& serviceStart, const QDate& until)
{
    const bool served = Real(serviceStart) && until.isValid() && serviceStart <= until;
    // The 1 added counts the first day too: 1 to 10 March is 9 days apart but 10 days of service.
    return served ? serviceStart.daysTo(until) + 1 : 0;
}

double DaysLeft(double nday, qint64 serviceDays, double excluded, double taken)
{
    // With 28 days a year, 730 days of service, none excluded and 14 taken: 28 * 730 / 365 - 14 =
    // 42. The result is not rounded, and it is negative when more was taken than earned.
    return nday * (double(serviceDays) - excluded) / 365.0 - taken;
}

} // namespace

int DaysOf(const Period& p)
{
    if (!p.d1.isValid() || !p.d2.isValid()) return 0;
    return int(p.d1.daysTo(p.d2)) + 1;
}

QString OrderText(const Period& p)
{
    const QString date = Real(p.dprikaz) ? common::DateText(p.dprikaz) : QString();
    if (p.nprikaz.isEmpty() && date.isEmpty()) return {};
    return p.nprikaz + QStringLiteral(" от ") + date;
}

QList<Period> ZaprosOtpusk(db::Session& s, double idkart, int typer)
{
    // The id settles the order of periods with the same first day. The order clause is put into
    // the text because a bound parameter cannot stand for one.
    const QString order = typer == Taken ? QStringLiteral("d1 desc nulls last, id desc") : QStringLiteral("d1, id");
    db::Query q = s.exec(QStringLiteral("select %1 from otpusk where idkart = ? and typer = ? order by %2")
                             .arg(QLatin1String(kFields), order),
                         {idkart, typer});
    QList<Period> rows;
    while (q.next()) rows << PeriodOf(q);
    return rows;
}

Totals FTotals(double nday, const QDate& serviceStart, const QDate& until, const QList<Period>& periods)
{
    Totals t;
    const bool served = Real(serviceStart) && until.isValid() && serviceStart <= until;
    // Kept apart from t.excluded, which sums the full lengths for display; this sum holds only the
    // days inside the service and is the one that lowers the entitlement.
    qint64 excludedInService = 0;
    for (const Period& p : periods) {
        if (p.typer == Excluded) {
            t.excluded += DaysOf(p);
            if (served && p.d1.isValid() && p.d2.isValid()) {
                // Cuts the period to the service. With service from 10 January and a period of 1
                // to 15 January, 6 days count here while t.excluded grows by 15. A period wholly
                // outside gives from > to and adds nothing.
                const QDate from = std::max(p.d1, serviceStart), to = std::min(p.d2, until);
                if (from <= to) excludedInService += from.daysTo(to) + 1;
            }
        } else if (p.typer == Taken) {
            t.taken += DaysOf(p);
        }
    }
    t.left = DaysLeft(nday, ServiceDays(serviceStart, until), double(excludedInService), t.taken);
    return t;
}

double FTotals(double nday, const QDate& serviceStart, const QDate& until, double excluded, double taken)
{
    return DaysLeft(nday, ServiceDays(serviceStart, until), excluded, taken);
}

QDate ReckoningDay(const QDate& today, const QDate& dismissal)
{
    // A dismissal dated today or later, or one that is not a real date, leaves today as the last
    // day.
    return Real(dismissal) && dismissal < today ? dismissal : today;
}

KartDays ReadKartDays(db::Session& s, double idkart)
{
    db::Query q = s.exec(QStringLiteral("select nday, nday2, nday3, tuvoln, datuvoln from kart where id = ?"), {idkart});
    KartDays k;
    // Without such a card the caller gets the defaults: 28 days a year and no dismissal.
    if (!q.next()) return k;
    k.nday = db::Num(q.value(0));
    // A 0 written by WriteKartDays therefore reads back as 28.
    if (k.nday == 0) k.nday = kDefaultDays;
    k.nday2 = db::Num(q.value(1));
    k.nday3 = db::Num(q.value(2));
    // The date counts only while tuvoln is 1; one left on the card without that mark is ignored.
    if (db::Num(q.value(3)) == 1) k.dismissal = DateIn(q.value(4));
    return k;
}

void WriteKartDays(db::Session& s, double idkart, double nday, double nday2, double nday3)
{
    using common::DRound;
    using common::Decimals;
    s.exec(QStringLiteral("update kart set nday = ?, nday2 = ?, nday3 = ? where id = ?"),
           {DRound(Decimals(2), nday), DRound(Decimals(2), nday2), DRound(Decimals(2), nday3), idkart});
}

double AddPeriod(db::Session& s, double idkart, int typer)
{
    // The id is drawn before the insert, so it can be returned without reading the row back.
    const double id = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into otpusk (id, idkart, typer) values (?, ?, ?)"), {id, idkart, typer});
    return id;
}

Period ReadPeriod(db::Session& s, double id)
{
    db::Query q = s.exec(QStringLiteral("select %1 from otpusk where id = ?").arg(QLatin1String(kFields)), {id});
    // An unknown id gives an empty Period, recognisable by its id of 0.
    return q.next() ? PeriodOf(q) : Period{};
}

QString PeriodRefusal(const Period& p)
{
    if (!Real(p.d1)) return QStringLiteral("Не указана дата начала периода");
    if (!Real(p.d2)) return QStringLiteral("Не указана дата окончания периода");
    if (p.d2 < p.d1) return QStringLiteral("Дата окончания периода раньше даты начала");
    return {};
}

void WritePeriod(db::Session& s, const Period& p)
{
    // Checked before the update, so a refused period leaves the stored row as it was. The update
    // does not touch idkart and typer: a period keeps its employee and kind.
    if (const QString why = PeriodRefusal(p); !why.isEmpty()) throw db::Error(why);
    s.exec(QStringLiteral("update otpusk set note = ?, d1 = ?, d2 = ?, dprikaz = ?, nprikaz = ?, summa = ? where id = ?"),
           {p.note.trimmed(), DateOut(p.d1), DateOut(p.d2), DateOut(Real(p.dprikaz) ? p.dprikaz : QDate()),
            p.nprikaz.trimmed(), common::DRound(common::Decimals(2), p.summa), p.id});
}

void DeletePeriod(db::Session& s, double id)
{
    s.exec(QStringLiteral("delete from otpusk where id = ?"), {id});
}

} // namespace personnel::vacations
