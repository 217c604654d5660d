/*
 * Stores patents and the payments that cover them, and checks that the paid periods of one patent
 * neither overlap nor leave gaps. A payment is first added with a proposed start and filled in
 * later by WritePayment, which locks the patent and refuses a bad period. CheckPeriods and
 * FirstIncomplete work on a list already read, without the database, and depend on the order by
 * start that ZaprosPatObrt delivers. Refused input is thrown as db::Error, while the text
 * functions only word what a caller has found.
 */
#include "patents.h"

#include "core/common/dates.h"
#include "core/db/session.h"

#include <QLocale>

namespace personnel::patents {

namespace {

// Stores an invalid date as EmptyDate. Since that is a valid QDate, code reading it back must use
// Real and not isValid to tell whether a day was entered.
QDate Stored(const QDate& d)
{
    return d.isValid() ? d : EmptyDate();
}

// A date that stands for a real day of a period.
bool Real(const QDate& d)
{
    return d.isValid() && d >= common::MinEntryDate();
}

QString Short(const QDate& d)
{
    return QLocale::system().toString(d, QLocale::ShortFormat);
}

// Throws when the text cannot be stored or is longer than width; callers trim first, so outer
// blanks do not use up the limit.
void CheckText(const QString& caption, const QString& text, int width)
{
    db::CheckStorable(caption, text);
    if (text.size() > width) throw db::Error(QStringLiteral("%1: не более %2 символов").arg(caption).arg(width));
}

} // namespace

QDate EmptyDate()
{
    return QDate(1899, 12, 30);
}

Patent ReadPatent(db::Session& s, double id)
{
    Patent p;
    db::Query q = s.exec(QStringLiteral("select ser, num, dat, datend, tclose from patent where id = ?"), {id});
    // A missing row gives the default Patent, which the caller cannot tell from an empty one.
    if (!q.next()) return p;
    p.ser = db::Text(q.value(0));
    p.num = db::Text(q.value(1));
    p.dat = q.value(2).toDate();
    p.datend = q.value(3).toDate();
    p.archived = db::Num(q.value(4)) == 1;
    return p;
}

void WritePatent(db::Session& s, double id, const Patent& p)
{
    const QString ser = p.ser.trimmed(), num = p.num.trimmed();
    CheckText(QStringLiteral("Серия"), ser, 20);
    CheckText(QStringLiteral("Номер"), num, 30);
    s.exec(QStringLiteral("update patent set ser = ?, num = ?, dat = ?, datend = ?, tclose = ? where id = ?"),
           {ser, num, Stored(p.dat), Stored(p.datend), p.archived ? 1 : 0, id});
}

// The order by start matters: AddPayment takes the last row as the predecessor, and CheckPeriods
// compares neighbours. The id settles equal starts.
QString PatObrtSql()
{
    return QStringLiteral("select id, dat, datstart, datend from patobrt where idpat = ? order by datstart, id");
}

QList<Payment> ZaprosPatObrt(db::Session& s, double idpat)
{
    QList<Payment> out;
    db::Query q = s.exec(PatObrtSql(), {idpat});
    while (q.next()) out.append({db::Num(q.value(0)), q.value(1).toDate(), q.value(2).toDate(), q.value(3).toDate()});
    return out;
}

// Takes the latest real end wherever it stands in the list, since a long early period may outlast
// a later short one. With no real end the result is a null date.
QDate PaidUntil(const QList<Payment>& payments)
{
    QDate best;
    for (const Payment& p : payments)
        if (Real(p.datend) && (!best.isValid() || p.datend > best)) best = p.datend;
    return best;
}

double AddPayment(db::Session& s, double idpat, const QDate& today)
{
    const QList<Payment> list = ZaprosPatObrt(s, idpat);
    QDate start = today;
    // The new period follows the payment with the latest start: when that ends on 31 March, the
    // proposal is 1 April. Without a payment, or without a real end, it starts today.
    if (!list.isEmpty() && Real(list.last().datend)) start = list.last().datend.addDays(1);
    const double id = s.GenId(QStringLiteral("patobrt"));
    // The end is not set here; it comes with WritePayment.
    s.exec(QStringLiteral("insert into patobrt (id, idpat, dat, datstart) values (?, ?, ?, ?)"),
           {id, idpat, today, start});
    return id;
}

double PatentOfPayment(db::Session& s, double id)
{
    return db::Num(s.scalar(QStringLiteral("select idpat from patobrt where id = ?"), {id}));
}

Payment ReadPayment(db::Session& s, double id)
{
    Payment p;
    // The id is set before the query, so it is returned even when the row does not exist and the
    // dates stay null.
    p.id = id;
    db::Query q = s.exec(QStringLiteral("select dat, datstart, datend from patobrt where id = ?"), {id});
    if (!q.next()) return p;
    p.dat = q.value(0).toDate();
    p.datstart = q.value(1).toDate();
    p.datend = q.value(2).toDate();
    return p;
}

void DeletePayment(db::Session& s, double id)
{
    s.exec(QStringLiteral("delete from patobrt where id = ?"), {id});
}

// Gives the reason why the period cannot be stored, or "" when it is free. Both ends count as paid
// days: with 1 to 31 March stored, a period from 31 March is refused and one from 1 April passes.
// The payment's own id is left out, or saving it unchanged would collide with itself. Stored rows
// with an end before the earliest entry date are not compared.
QString PeriodRefusal(db::Session& s, double idpat, double id, const QDate& start, const QDate& end)
{
    if (end < start)
        return QStringLiteral("Конец оплаченного периода раньше его начала:\r%1 - %2").arg(Short(start), Short(end));
    // a period shares a day with another when each starts before the other ends
    db::Query q = s.exec(QStringLiteral("select first 1 datstart, datend from patobrt where idpat = ? and id <> ? "
                                        "and datend >= ? and datstart <= ? and datend >= ? order by datstart"),
                         {idpat, id, common::MinEntryDate(), end, start});
    if (q.next())
        return QStringLiteral("Период %1 - %2 уже оплачен:\rоплата с %3 по %4")
            .arg(Short(start), Short(end), Short(q.value(0).toDate()), Short(q.value(1).toDate()));
    return {};
}

void WritePayment(db::Session& s, double id, const Payment& p)
{
    // The patent is read from the stored row, so a payment cannot be moved to another patent here.
    const double idpat = db::Num(s.scalar(QStringLiteral("select idpat from patobrt where id = ?"), {id}));
    // the patent's row is taken first, so that two workstations storing
    // payments of one patent check the periods one after the other and never
    // both pass the check on the same free days
    s.exec(QStringLiteral("update patent set tclose = tclose where id = ?"), {idpat});
    // Must stay between the lock and the update: checked any earlier, the days could be taken by
    // another workstation before this write.
    const QString refusal = PeriodRefusal(s, idpat, id, p.datstart, p.datend);
    if (!refusal.isEmpty()) throw db::Error(refusal);
    s.exec(QStringLiteral("update patobrt set dat = ?, datstart = ?, datend = ? where id = ?"),
           {Stored(p.dat), Stored(p.datstart), Stored(p.datend), id});
}

// Lists the places where a payment does not start on the day after the one before it. An end of 31
// January followed by a start of 3 February gives a break with overlap false. Payments must be
// sorted by start; none or a single one gives no breaks.
QList<Break> CheckPeriods(const QList<Payment>& payments)
{
    QList<Break> out;
    // the latest end so far: a short payment inside a long one overlaps the
    // long one even where it follows on from its own predecessor
    QDate latest = payments.isEmpty() ? QDate() : payments[0].datend;
    for (int i = 1; i < payments.size(); ++i) {
        const QDate prevEnd = payments[i - 1].datend, start = payments[i].datstart;
        // With periods January to March, 1 to 28 February and one from 1 March, the third follows
        // the second directly, yet latest is still 31 March, so it is an overlap.
        const bool overlap = latest.isValid() && start <= latest;
        const bool follows = !overlap && prevEnd.isValid() && start == prevEnd.addDays(1);
        if (!follows) out.append({prevEnd, start, overlap});
        // Only ever moves forward, so a short period inside a long one does not shorten the
        // covered time.
        if (payments[i].datend.isValid() && (!latest.isValid() || payments[i].datend > latest)) latest = payments[i].datend;
    }
    return out;
}

QString GapQuestion(const Break& b)
{
    // The "\r" characters are the line breaks of the message, as in the other texts here.
    return QStringLiteral("Ошибка перехода дат в оплате:\r") + Short(b.previousEnd) + u'\r' + Short(b.start) +
           QStringLiteral("\rПродолжить ?");
}

QString OverlapText(const Break& b)
{
    return QStringLiteral("Периоды оплаты пересекаются:\rпредыдущая оплата по ") + Short(b.previousEnd) +
           QStringLiteral("\rследующая с ") + Short(b.start);
}

QString NoPeriodText(const Payment& p)
{
    return QStringLiteral("Не указан оплаченный период в оплате от ") + Short(p.dat);
}

// Gives the index of the first payment without two real dates in the right order, or -1 when there
// is none. A period of one day, with start and end equal, is complete.
int FirstIncomplete(const QList<Payment>& payments)
{
    for (int i = 0; i < payments.size(); ++i) {
        const Payment& p = payments[i];
        if (!Real(p.datstart) || !Real(p.datend) || p.datend < p.datstart) return i;
    }
    return -1;
}

} // namespace personnel::patents
