/*
 * Keeps the daily order entries, sums them by month and carries the month's quantities into the
 * accrual table tabel. The list, its total, the month summary and the carry build their statements
 * from the same joins and filters, so they agree on which entries count. Parameters are
 * positional: each condition adds its text and its value together, and where statements are nested
 * the value lists are joined in the order of the question marks. The writes leave the commit to
 * the caller.
 */
#include "orders.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"

namespace payroll {

namespace {

Quantity Q(const QVariant& v)
{
    return Quantity::of(db::Num(v));
}

// The inner join to kart drops entries whose employee is missing, while the left joins keep an
// entry whose division, trade point or employer is not found.
const char* const kJoins = " from daysdeln d join kart k on k.id = d.idkart "
                           "left join pod p on p.id = d.idpod left join tt on tt.id = p.idtt left join org o on o.id = tt.idorg ";

// Each piece starts with "and", so the statement must already have a where clause and must not yet
// have a group by or order by. An id of 0 and a blank name mean no filter. With idpod 7 and the
// rest empty, only " and d.idpod = ?" and the value 7 are added.
void Filters(const OrdersFilter& f, Query& q)
{
    if (f.idpod != 0) {
        q.sql += QStringLiteral(" and d.idpod = ?");
        q.params << f.idpod;
    }
    if (f.idtt != 0) {
        q.sql += QStringLiteral(" and p.idtt = ?");
        q.params << f.idtt;
    }
    if (!f.fio.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and k.fio2 like ?");
        q.params << db::LikeAnywhere(f.fio);
    }
}

// Stops after the conditions, so that a caller may still append an order by, as the list does.
Query DayWhere(const QString& select, const QDate& dat, const OrdersFilter& f)
{
    Query q{select + QString::fromLatin1(kJoins) + QStringLiteral("where d.dat = ?"), {dat}};
    Filters(f, q);
    return q;
}

} // namespace

QString NoDivisionText()
{
    return QStringLiteral("Не выбрано Подразделение");
}

QString CarryQuestion()
{
    return QStringLiteral("Сформировано. Перенести в карточки начислений поле Количество ?");
}

Query ZaprosDaySdeln(const QDate& dat, const OrdersFilter& f)
{
    Query q = DayWhere(QStringLiteral("select d.id, d.idkart, d.idpod, d.dat, d.kolvo, k.fam, k.im, k.ot, k.fio2, k.doljnost, "
                                      "o.name as nameorg, tt.name as namett, p.name as namepod"),
                       dat, f);
    // The closing d.id gives entries with equal keys a fixed order, so paging through the list
    // stays stable.
    q.sql += QStringLiteral(" order by d.dat, tt.idorg, p.idtt, d.idpod, k.fio2, d.id");
    return q;
}

Quantity DayTotal(db::Session& s, const QDate& dat, const OrdersFilter& f)
{
    const Query q = DayWhere(QStringLiteral("select sum(d.kolvo)"), dat, f);
    return Q(s.scalar(q.sql, q.params));
}

double AddOrder(db::Session& s, double idkart, double idpod, const QDate& dat, Quantity kolvo)
{
    // The division is checked first, so when both it and the employee are missing the message
    // names the division. A quantity of 0 is accepted.
    if (idpod <= 0) throw db::Error(NoDivisionText());
    if (idkart <= 0) throw db::Error(QStringLiteral("Не выбран Сотрудник"));
    if (!dat.isValid()) throw db::Error(QStringLiteral("Не указана Дата"));
    if (kolvo.value < 0) throw db::Error(QStringLiteral("Число заказов не может быть отрицательным"));
    // The id is drawn after the checks, so a refused entry uses up no number.
    const double id = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into daysdeln (id, idkart, idpod, dat, kolvo) values (?, ?, ?, ?, ?)"),
           {id, idkart, idpod, dat, kolvo.number()}, db::Tx::Write);
    return id;
}

void DeleteOrder(db::Session& s, double id)
{
    s.exec(QStringLiteral("delete from daysdeln where id = ?"), {id}, db::Tx::Write);
}

namespace {
// The period runs from the first to the last day, both included: for a February of 28 days, from
// the 1st to the 28th. A range on the bare column also lets an index on dat be used, which
// extracting month and year would not.
Query MonthSource(const QString& select, int month, int year, const OrdersFilter& f)
{
    Query q{select + QString::fromLatin1(kJoins) + QStringLiteral("where d.dat between ? and ?"),
            {QDate(year, month, 1), QDate(year, month, common::NDayMes(month, year))}};
    Filters(f, q);
    return q;
}
} // namespace

// Builds the table in one pass over rows grouped by employee, division and day. A new SummaryRow
// starts when either id differs from the last one, so the order by must keep the days of one pair
// together.
MonthSummary BuildMonthSummary(db::Session& s, int month, int year, const OrdersFilter& f)
{
    if (month < 1 || month > 12 || year < 1910 || year > 9999) throw db::Error(QStringLiteral("Неверный период"));
    MonthSummary m;
    m.month = month;
    m.year = year;
    Query q = MonthSource(QStringLiteral("select d.idkart, d.idpod, extract(day from d.dat) as dd, sum(d.kolvo), "
                                         "max(k.fio2), max(k.doljnost), max(o.name), max(tt.name), max(p.name)"),
                          month, year, f);
    // The ids follow the names in the order, so two namesakes in like-named divisions do not
    // alternate and split into several rows. The final 3 is the position of the day in the select
    // list.
    q.sql += QStringLiteral(" group by d.idkart, d.idpod, extract(day from d.dat) "
                            "order by max(k.fio2), max(k.doljnost), max(tt.name), max(p.name), max(o.name), d.idkart, d.idpod, 3");
    db::Query r = s.exec(q.sql, q.params);
    while (r.next()) {
        const double idkart = db::Num(r.value(0)), idpod = db::Num(r.value(1));
        if (m.rows.isEmpty() || m.rows.last().idkart != idkart || m.rows.last().idpod != idpod) {
            SummaryRow row;
            row.idkart = idkart;
            row.idpod = idpod;
            row.fio2 = db::Text(r.value(4));
            row.doljnost = db::Text(r.value(5));
            row.nameorg = db::Text(r.value(6));
            row.namett = db::Text(r.value(7));
            row.namep = db::Text(r.value(8));
            m.rows << row;
        }
        const int day = int(db::Num(r.value(2)));
        const Quantity k = Q(r.value(3));
        SummaryRow& row = m.rows.last();
        // Days count from 1 and the array from 0, so the 15th goes to index 14. The same quantity
        // is added to the row, the day and the grand total, which keeps the three in agreement.
        row.days[day - 1] += k;
        row.total += k;
        m.dayTotals[day - 1] += k;
        // Set even when the day's sum is 0, so hasEntry tells a day with zero entries from a day
        // without any.
        m.hasEntry[day - 1] = true;
        m.total += k;
    }
    return m;
}

CarryQueries CarryQuery(int month, int year, const OrdersFilter& f)
{
    // The employees and divisions of the month without an accrual row get one
    // (rate 0), then every row of those employees and divisions takes the
    // month's quantity; both statements read the same filtered source.
    CarryQueries out;
    // Distinct matters: an employee with entries on 20 days would otherwise get 20 accrual rows,
    // since the source has one line per entry.
    Query add = MonthSource(QStringLiteral("select distinct d.idkart, d.idpod"), month, year, f);
    // The generator is called outside the distinct subquery; inside it, every line would differ by
    // its new id and nothing would be merged.
    out.add.sql = QStringLiteral("insert into tabel (id, idkart, idpod, mes, god, tvyvod) "
                                 "select gen_id(tabel, 1), x.idkart, x.idpod, ?, ?, 1 from (")
                  + add.sql
                  + QStringLiteral(") x where x.idpod > 0 and not exists (select 1 from tabel t where t.idkart = x.idkart "
                                   "and t.idpod + 0 = x.idpod and t.mes + 0 = ? and t.god + 0 = ?)");
    // Month and year stand twice, around the source's values: first for the inserted columns, then
    // for the not exists check.
    out.add.params = QVariantList{month, year} + add.params + QVariantList{month, year};

    // Grouping gives one source line per employee and division, so a merge target row is matched
    // by at most one line.
    Query src = MonthSource(QStringLiteral("select d.idkart, d.idpod, sum(d.kolvo) as q"), month, year, f);
    src.sql += QStringLiteral(" group by d.idkart, d.idpod");
    // A row of one employee is found by the employee alone: the month's and
    // the division's indexes would each add a long list of rows to intersect.
    const QString rate = QStringLiteral("(case when (select count(*) from tabel t2 where t2.idkart = t.idkart and "
                                        "t2.idpod + 0 = t.idpod and t2.mes + 0 = t.mes and t2.god + 0 = t.god) = 1 "
                                        "then t.sdelt else 0 end)");
    const QString sdeln = PieceWorkSql(rate, QStringLiteral("x.q"));
    // The piece amount is written out again inside plus, because a set clause reads columns as
    // they were before the update, and t.sdeln there would give the old amount.
    out.set.sql = QStringLiteral("merge into tabel t using (") + src.sql
                  + QStringLiteral(") x on t.idkart = x.idkart and t.idpod + 0 = x.idpod and t.mes + 0 = ? and t.god + 0 = ? "
                                   "when matched then update set t.sdelk = x.q, t.sdeln = ")
                  + sdeln
                  + QStringLiteral(", t.plus = coalesce(t.summa, 0) + coalesce(t.summa2, 0) + coalesce(t.procee, 0) "
                                   "+ coalesce(t.boln, 0) + coalesce(t.otpusk, 0) + ")
                  + sdeln;
    // Here the source comes first in the text, so its values go before month and year, the reverse
    // of the insert's beginning.
    out.set.params = src.params + QVariantList{month, year};
    return out;
}

CarryResult CarryIntoAccruals(db::Session& s, int month, int year, const OrdersFilter& f)
{
    // The month is locked before anything is written, so a refusal leaves the accruals as they
    // were.
    LockOpenMonth(s, month, year);
    const CarryQueries q = CarryQuery(month, year, f);
    CarryResult out;
    out.added = s.exec(q.add.sql, q.add.params, db::Tx::Write).numRowsAffected();
    // Must follow the insert, so that the new rows get their quantity too. They are counted in
    // updated as well: 2 added to 5 existing rows give added 2 and updated 7.
    out.updated = s.exec(q.set.sql, q.set.params, db::Tx::Write).numRowsAffected();
    return out;
}

int DaySdelnModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

double DaySdelnModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QVariant DaySdelnModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    // In the order of the Column enum, which is used as the index.
    static const char* const titles[] = {"Дата", "ФИО", "Кол-во", "Подразделение"};
    return QString::fromUtf8(titles[section]);
}

QVariant DaySdelnModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int r = index.row(), c = index.column();
    auto txt = [&](const char* n) { return db::Text(field(r, QString::fromLatin1(n))); };
    if (role == Qt::DisplayRole) {
        switch (c) {
        case ColDat: return field(r, QStringLiteral("dat")).toDate().toString(QStringLiteral("dd.MM.yyyy"));
        // A missing patronymic would leave a trailing space, and simplified() removes it.
        case ColFio: return (txt("fam") + u' ' + txt("im") + u' ' + txt("ot")).simplified();
        case ColKolvo: return common::FormatEdit(db::Num(field(r, QStringLiteral("kolvo"))));
        case ColPod: return txt("nameorg");
        default: return {};
        }
    }
    if (role == mainwin::SecondLineRole) {
        if (c == ColFio) return txt("doljnost");
        if (c == ColPod) return txt("namett") + u'/' + txt("namepod");
        return {};
    }
    if (role == Qt::TextAlignmentRole && c == ColKolvo) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

} // namespace payroll
