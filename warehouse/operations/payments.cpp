/*
 * Reads, totals and writes the payment records of oboplata and keeps the paid flag and payment
 * kind of the operation in oper in step with them. The journal list and its totals without a
 * period share one set of conditions; the totals of a period and the balances per counterparty
 * share one statement. Saving or deleting a record recounts its operation through SetOperPaid and
 * then commits both changes together. Adding a record leaves the transaction open, so that the
 * caller decides whether it stays.
 */
#include "payments.h"

#include "core/db/session.h"
#include "warehouse/ledger/ledger.h"


namespace operations {

using common::Decimals;
using common::DRound;
using common::Kopecks;

// A type other than Outgoing, 0 included, reads as "Приход".
QString PaymentTypeName(int ttype)
{
    return ttype == Outgoing ? QStringLiteral("Расход") : QStringLiteral("Приход");
}

namespace {
QVariant dateOrNull(const QDate& d)
{
    // An invalid date becomes a null of type date, so that the column is cleared.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// The journal's conditions: the kind, the counterparty, the period.
QString conditions(const PaymentFilter& f, QVariantList* params)
{
    // The kind is always tested, even when it is 0, so the text always opens with "where" and
    // callers may append " and ...". Values are added in the order of their placeholders, and the
    // table must have the alias a.
    QString where = QStringLiteral(" where a.oplata = ?");
    *params << f.oplata;
    // Counterparty 0 stands for all of them.
    if (f.idpost != 0) {
        where += QStringLiteral(" and a.idpost = ?");
        *params << f.idpost;
    }
    // Both ends of the period are included.
    if (f.dateOn) {
        where += QStringLiteral(" and a.dat between ? and ?");
        *params << f.from << f.to;
    }
    return where;
}
} // namespace

warehouse::Query PaymentsQuery(const PaymentFilter& f)
{
    QVariantList params;
    const QString where = conditions(f, &params);
    // The amount goes into summa1 or summa2 by type, and the other column stays null, so that the
    // two can be shown side by side.
    return {QStringLiteral("select a.*, p.name as namep, (select name from oplata where id = a.oplata) as nameop, "
                           "case when a.ttype = 1 then a.summa end as summa1, "
                           "case when a.ttype = 2 then a.summa end as summa2 "
                           // a record without its counterparty row is not listed, as with an inner join;
                           // the left join keeps the records leading, so that the index of kind, date
                           // and id gives them newest first without sorting every record of the kind
                           "from oboplata a left join post p on p.id = a.idpost")
                + where + QStringLiteral(" and p.id is not null order by a.dat desc, a.id desc"),
            params};
}

namespace {
// The statement of the period's figures: per counterparty (grouped), or one
// row for all of them. Each record's amount is rounded before it is added.
QString balancesSql(std::optional<double> oplata, double idpost, const QDate& from, const QDate& to, bool grouped,
                    QVariantList* params)
{
    // Records before `from` go into the opening figure with their sign, later ones into incoming
    // or outgoing. With a period from 1 March, 100.00 received on 28 February and 30.00 paid out
    // on 5 March give opening 100.00, outgoing 30.00 and closing 70.00. The ungrouped form selects
    // 0 in place of the counterparty, so that balanceRow finds the sums at the same positions.
    QString sql = QStringLiteral("select ") + (grouped ? QStringLiteral("a.idpost, ") : QStringLiteral("0, "))
                  + QStringLiteral(
                      "sum(case when a.dat < ? then (case when a.ttype = 1 then round(a.summa, 2) when a.ttype = 2 "
                      "then -round(a.summa, 2) else 0 end) else 0 end), "
                      "sum(case when a.dat >= ? and a.ttype = 1 then round(a.summa, 2) else 0 end), "
                      "sum(case when a.dat >= ? and a.ttype = 2 then round(a.summa, 2) else 0 end) "
                      "from oboplata a where a.dat <= ?");
    *params = {from, from, from, to};
    // An absent kind means every kind, whereas 0 is a filter for records without one. The optional
    // conditions must follow the four dates, as their values are appended after them.
    if (oplata) {
        sql += QStringLiteral(" and a.oplata = ?");
        *params << *oplata;
    }
    if (idpost != 0) {
        sql += QStringLiteral(" and a.idpost = ?");
        *params << idpost;
    }
    if (grouped) sql += QStringLiteral(" group by a.idpost");
    return sql;
}

CounterpartyPayments balanceRow(db::Query& q)
{
    CounterpartyPayments c;
    c.idpost = db::Num(q.value(0));
    c.figures.opening = Kopecks::of(db::Num(q.value(1)));
    c.figures.incoming = Kopecks::of(db::Num(q.value(2)));
    c.figures.outgoing = Kopecks::of(db::Num(q.value(3)));
    // The closing figure is computed from the rounded parts, so the four always agree to the
    // kopeck.
    c.figures.closing = c.figures.opening + c.figures.incoming - c.figures.outgoing;
    return c;
}
} // namespace

// A counterparty appears when it has a record dated up to `to`, even if that record only feeds the
// opening figure. The rows come in no promised order.
QList<CounterpartyPayments> PaymentBalances(db::Session& s, std::optional<double> oplata, double idpost,
                                            const QDate& from, const QDate& to)
{
    QVariantList params;
    const QString sql = balancesSql(oplata, idpost, from, to, true, &params);
    QList<CounterpartyPayments> out;
    db::Query q = s.exec(sql, params);
    while (q.next()) out << balanceRow(q);
    return out;
}

PaymentFigures PaymentTotals(db::Session& s, const PaymentFilter& f)
{
    PaymentFigures r;
    if (f.dateOn) {
        // The period's figures as the settlements report counts them, summed
        // over every counterparty at once: the same sums without sorting the
        // records of years into counterparties first.
        QVariantList params;
        // The conditions of the list are not used here: they would cut off the records before the
        // period, which make up the opening figure.
        const QString sql = balancesSql(f.oplata, f.idpost, f.from, f.to, false, &params);
        db::Query q = s.exec(sql, params);
        if (q.next()) {
            const CounterpartyPayments all = balanceRow(q);
            r.opening = all.figures.opening;
            r.incoming = all.figures.incoming;
            r.outgoing = all.figures.outgoing;
        }
        q.finish();
    } else {
        QVariantList params;
        const QString where = conditions(f, &params);
        // A sum over no rows is null in SQL, hence the coalesce. Without a period nothing comes
        // before it, so no opening figure is read.
        db::Query q = s.exec(QStringLiteral("select coalesce(sum(case when a.ttype = 1 then a.summa else 0 end), 0), "
                                            "coalesce(sum(case when a.ttype = 2 then a.summa else 0 end), 0) "
                                            "from oboplata a")
                                 + where,
                             params);
        if (q.next()) {
            r.incoming = Kopecks::of(db::Num(q.value(0)));
            r.outgoing = Kopecks::of(db::Num(q.value(1)));
        }
        q.finish();
    }
    r.closing = r.opening + r.incoming - r.outgoing;
    return r;
}

// The lowest real kind; 0, which means no kind, when the directory has no other.
double FirstPayKind(db::Session& s)
{
    const QVariant v = s.scalar(QStringLiteral("select first 1 id from oplata where id <> 0 order by id"));
    return v.isValid() ? db::Num(v) : 0;
}

std::optional<PaymentRecord> ReadPayment(db::Session& s, double id)
{
    // The left join still returns a record whose counterparty row is absent. The values below are
    // read by position, so the column order must be kept.
    db::Query q = s.exec(QStringLiteral("select a.id, a.dat, a.ttype, a.summa, a.idoper, a.idpost, p.name, a.oplata, "
                                        "a.numdoc, a.datdoc, a.note from oboplata a left join post p on p.id = a.idpost "
                                        "where a.id = ?"),
                         {id});
    if (!q.next()) return std::nullopt;
    PaymentRecord r;
    r.id = db::Num(q.value(0));
    r.dat = q.value(1).toDate();
    r.ttype = int(db::Num(q.value(2)));
    r.summa = db::Num(q.value(3));
    r.idoper = db::Num(q.value(4));
    r.idpost = db::Num(q.value(5));
    r.postName = db::Text(q.value(6));
    r.oplata = db::Num(q.value(7));
    r.numdoc = db::Text(q.value(8));
    r.datdoc = q.value(9).toDate();
    r.note = db::Text(q.value(10));
    q.finish();
    r.oplataName = warehouse::FGetNameOplata(s, r.oplata);
    return r;
}

// Makes an empty record dated by the server and tied to no operation. Its amount of 0 would not
// pass CheckPayment, so it has to be filled in before SavePayment accepts it. Not committed.
Outcome AddPayment(db::Session& s, int ttype, double idpost, double oplata, double* id)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    const double n = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into oboplata (id, dat, ttype, summa, idoper, idpost, oplata) "
                          "values (?, current_date, ?, 0, 0, ?, ?)"),
           {n, ttype, idpost, oplata});
    if (id) *id = n;
    return {};
}

Outcome CheckPayment(const PaymentRecord& r)
{
    // A refusal with an empty text only names the field to focus.
    if (!r.dat.isValid() || r.dat < QDate(1990, 1, 1)) return Outcome::fail(QString(), QStringLiteral("dat"));
    // The amount is tested in kopecks: 0.004 comes to 0 and is refused, 0.01 comes to 1 and
    // passes.
    if (Kopecks::of(r.summa).value <= 0)
        return Outcome::fail(QStringLiteral("Сумма оплаты должна быть больше 0"), QStringLiteral("summa"));
    // PaidStateOf skips records of kind 0, so such a payment would not count for its operation.
    if (r.oplata == 0) return Outcome::fail(QString(), QStringLiteral("oplata"));
    return {};
}

Outcome SavePayment(db::Session& s, const PaymentRecord& r)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    const Outcome check = CheckPayment(r);
    if (!check.ok) return check;
    db::CheckStorable(QStringLiteral("Документ номер"), r.numdoc);
    // The type, the operation and the note are not written, so changes to them in `r` have no
    // effect here.
    s.exec(QStringLiteral("update oboplata set numdoc = ?, summa = ?, oplata = ?, idpost = ?, dat = ?, datdoc = ? "
                          "where id = ?"),
           {r.numdoc.trimmed().left(50), Kopecks::of(r.summa).amount(), r.oplata, r.idpost, r.dat,
            dateOrNull(r.datdoc), r.id});
    // The operation is taken from the stored row, not from `r`.
    const double idoper = db::Num(s.scalar(QStringLiteral("select coalesce(idoper, 0) from oboplata where id = ?"), {r.id}));
    // Must follow the update, since the recount reads the new amount and kind from the table, and
    // precede the commit, so that the record and its operation change together.
    if (idoper > 0) SetOperPaid(s, idoper, true);
    s.PCommit();
    return {};
}

Outcome DeletePayment(db::Session& s, double id)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    // Read before the delete, as the link to the operation goes with the row.
    const QVariant op = s.scalar(QStringLiteral("select coalesce(idoper, 0) from oboplata where id = ?"), {id});
    s.exec(QStringLiteral("delete from oboplata where id = ?"), {id});
    // Recounted after the delete, so that the removed amount no longer counts. The value is
    // invalid when no such record exists.
    if (op.isValid() && db::Num(op) > 0) SetOperPaid(s, db::Num(op), true);
    s.PCommit();
    return {};
}

bool IsCashDesk(const QString& kindName)
{
    // Spaces around the name and its letter case do not matter: " Касса " matches too.
    return kindName.trimmed().toUpper() == QStringLiteral("КАССА");
}

int PaymentCount(db::Session& s, double idoper)
{
    return s.scalar(QStringLiteral("select count(*) from oboplata where idoper = ?"), {idoper}).toInt();
}

double SinglePayment(db::Session& s, double idoper)
{
    // Two rows are enough to tell a single record from several.
    db::Query q = s.exec(QStringLiteral("select first 2 id from oboplata where idoper = ?"), {idoper});
    double id = 0;
    int n = 0;
    while (q.next()) {
        id = db::Num(q.value(0));
        ++n;
    }
    // 0 covers both no record and more than one; PaymentCount tells these apart.
    return n == 1 ? id : 0;
}

Outcome CreateOperationPayment(db::Session& s, const OperationPayment& p, double* id)
{
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    // The total may be negative; the payment is made for its absolute value.
    const Kopecks total = Kopecks::of(qAbs(p.total));
    const PaidState st = PaidStateOf(s, p.idoper, p.total);
    // What is still unpaid becomes the new amount: a total of 1000.00 with 400.00 paid gives
    // 600.00. When nothing is left, the insert below takes the whole total instead.
    const Kopecks left = total - st.sum;
    const double n = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into oboplata (id, dat, ttype, summa, idoper, idpost, oplata) "
                          "values (?, current_date, ?, ?, ?, ?, ?)"),
           {n, p.ttype, (left.value > 0 ? left : total).amount(), p.idoper, p.idpost, p.oplata});
    // the operation names the counterparty its payment names, whatever happens to its window
    s.exec(QStringLiteral("update oper set idpost = ? where id = ?"), {p.idpost, p.idoper});
    // Neither committed nor counted into the paid flag yet; both are left to the caller.
    if (id) *id = n;
    return {};
}

PaidState PaidStateOf(db::Session& s, double idoper, double total)
{
    PaidState st;
    db::Query q = s.exec(QStringLiteral("select summa, oplata from oboplata where idoper = ? order by id"), {idoper});
    while (q.next()) {
        ++st.records;
        const double kind = db::Num(q.value(1));
        if (kind == 0) continue; // a record without a payment kind pays nothing
        st.sum += Kopecks::of(db::Num(q.value(0)));
        // The rows come by id, so the kind of the latest paying record wins.
        st.kind = kind;
    }
    // The difference is rounded to 2 places, so that floating-point noise cannot turn a full
    // payment into a short one. Against a total of 100.00, payments of 99.99 give -0.01 and are
    // not enough, while 100.00 or more is. The kind test keeps an operation with a total of 0 from
    // being paid without a paying record.
    st.paid = st.kind != 0 && DRound(Decimals(2), st.sum.amount() - qAbs(total)) >= 0;
    return st;
}

// Works from the stored sum of the operation, so a changed sum must be written to oper first. Does
// not commit, and does nothing when the operation does not exist.
void SetOperPaid(db::Session& s, double idoper, bool alsoKind)
{
    const QVariant summa = s.scalar(QStringLiteral("select summa from oper where id = ?"), {idoper});
    if (!summa.isValid()) return;
    const PaidState st = PaidStateOf(s, idoper, db::Num(summa));
    // Without `alsoKind` the kind stored in the operation is left as it is; with it, the kind
    // found in the records replaces it.
    if (alsoKind)
        s.exec(QStringLiteral("update oper set oplaceno = ?, oplata = ? where id = ?"),
               {st.paid ? 1 : 0, st.kind, idoper});
    else
        s.exec(QStringLiteral("update oper set oplaceno = ? where id = ?"), {st.paid ? 1 : 0, idoper});
}

Outcome WriteOperPaid(db::Session& s, double idoper)
{
    // SetOperPaid does not test the level itself, so this entry does it for callers outside a save
    // or delete. The commit is theirs.
    if (ReadOnlyLevel()) return Outcome::fail(ReadOnlyText());
    SetOperPaid(s, idoper, true);
    return {};
}

} // namespace operations
