/*
 * Maps rows of the dog table to Contract records and back, logs tariff changes in the history
 * table, and turns joined rows into the text cells of a list. The single read and the list read
 * share one column list and one positional decoder, so both fill a Contract alike. Functions that
 * put a contract in a division first take a hold on that division through orgtree, and refusals
 * surface as db::Error. No commit is issued here: the statements run in the caller's session and
 * the caller ends the unit of work.
 */
#include "contracts.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"
#include "personnel/org/org.h"

namespace personnel::contracts {

namespace {

using common::DRound;
using common::Decimals;

QString Trimmed(const QVariant& v)
{
    return v.toString().trimmed();
}

QDate DateIn(const QVariant& v)
{
    return v.isNull() ? QDate() : v.toDate();
}

// What an empty date is stored as: no value.
QVariant DateOut(const QDate& d)
{
    // The empty case is a null that still carries the date type, so the bound parameter is a date
    // without a value rather than an untyped variant.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// ContractOf reads these fifteen columns by position, 0 to 14, so a column added or moved here
// must be moved there as well. ZaprosDogSpis appends the three place names after them, at 15 to
// 17, and those indexes shift too. A query that uses the list must alias dog as d.
const char* const kListFields =
    "d.id, d.idkart, d.idpod, d.num, d.doljn, d.dat, d.datend, d.tarif, d.tarif2, d.tarif3, d.norma4, "
    "d.ttype, d.tvyvod, d.tclose, d.nls";

Contract ContractOf(const db::Query& q)
{
    Contract c;
    c.id = db::Num(q.value(0));
    c.idkart = db::Num(q.value(1));
    c.idpod = db::Num(q.value(2));
    c.num = Trimmed(q.value(3));
    c.doljn = Trimmed(q.value(4));
    c.dat = DateIn(q.value(5));
    c.datend = DateIn(q.value(6));
    c.tariffs = {db::Num(q.value(7)), db::Num(q.value(8)), db::Num(q.value(9)), db::Num(q.value(10))};
    c.ttype = int(db::Num(q.value(11)));
    // Exactly 1 means set; another stored number reads as false. WriteDog writes these flags back
    // as 1 or 0.
    c.vyvod = db::Num(q.value(12)) == 1;
    c.closed = db::Num(q.value(13)) == 1;
    c.nls = db::Num(q.value(14));
    return c;
}

QString Shown(const QDate& d)
{
    return common::IsEmptyDate(d) ? QString() : common::DateText(d);
}

QString Hours(double h)
{
    return common::FormatEdit(h);
}

} // namespace

// The limit itself counts as a real end: 01.01.2000 is returned unchanged, while 31.12.1999 comes
// back invalid, the same as an empty date.
QDate EffectiveEnd(const QDate& datend)
{
    return datend.isValid() && datend >= MinStartDate() ? datend : QDate();
}

Tariffs Tariffs::rounded() const
{
    return {DRound(Decimals(2), tarif), DRound(Decimals(2), tarif2), DRound(Decimals(2), tarif3),
            DRound(Decimals(2), norma4)};
}

// Both sides are rounded first, so a difference that vanishes at two decimals is no change:
// 100.001 and 100.004 compare equal, 100.00 and 100.01 do not. WriteDog relies on this to decide
// whether to log.
bool operator==(const Tariffs& a, const Tariffs& b)
{
    const Tariffs x = a.rounded(), y = b.rounded();
    return x.tarif == y.tarif && x.tarif2 == y.tarif2 && x.tarif3 == y.tarif3 && x.norma4 == y.norma4;
}

Contract ReadDog(db::Session& s, double id)
{
    // The column list is spliced in as text because it is fixed SQL; the id is bound. With no row
    // the default Contract comes back, and its id 0 is what AddTariffChange tests.
    db::Query q = s.exec(QStringLiteral("select %1 from dog d where d.id = ?").arg(QLatin1String(kListFields)), {id});
    return q.next() ? ContractOf(q) : Contract{};
}

double AddDog(db::Session& s, double idkart, double idpod)
{
    // The hold comes before the insert so that the division cannot disappear between the check and
    // the caller's commit.
    if (!orgtree::HoldDivision(s, idpod))
        throw db::Error(QStringLiteral("Подразделение не найдено: его удалили на другом рабочем месте"));
    // The id is drawn before the insert, which lets it be returned without reading the new row
    // back.
    const double id = s.GenId(QStringLiteral("dog"));
    s.exec(QStringLiteral("insert into dog (id, idkart, idpod, tvyvod) values (?, ?, ?, 1)"), {id, idkart, idpod});
    return id;
}

double AddTariffChange(db::Session& s, double from)
{
    const Contract c = ReadDog(s, from);
    // Leaves before a division is held or an id is drawn, so a missing source contract has no side
    // effects.
    if (c.id == 0) return 0;
    if (!orgtree::HoldDivision(s, c.idpod))
        throw db::Error(QStringLiteral("Подразделение не найдено: его удалили на другом рабочем месте"));
    const double id = s.GenId(QStringLiteral("dog"));
    // The two literal ones are tvyvod and ttype. Dates, tariffs and the closed flag are
    // deliberately absent from the column list, so they are not carried over from the source
    // contract.
    s.exec(QStringLiteral("insert into dog (id, idkart, idpod, tvyvod, ttype, num, doljn) values (?, ?, ?, 1, 1, ?, ?)"),
           {id, c.idkart, c.idpod, c.num, c.doljn});
    return id;
}

void SetDivision(db::Session& s, double id, double idpod)
{
    // Zero and negative ids are refused before HoldDivision is asked; both cases end in the same
    // message.
    if (idpod <= 0 || !orgtree::HoldDivision(s, idpod))
        throw db::Error(QStringLiteral("Подразделение не найдено: его удалили на другом рабочем месте"));
    s.exec(QStringLiteral("update dog set idpod = ? where id = ?"), {idpod, id});
}

double FindPosition(db::Session& s, const QString& name)
{
    const QString key = name.trimmed().toUpper();
    if (key.isEmpty()) return 0;
    // If several positions share the name, the lowest id wins, so repeated calls agree on the row.
    return db::Num(s.scalar(QStringLiteral("select first 1 id from doljnost where name2 = ? order by id"), {key}));
}

// The division is tested before the date, so a contract lacking both reports NoDivision. The end
// date takes no part in the decision.
Refusal CheckDog(const Contract& c)
{
    if (c.idpod <= 0) return Refusal::NoDivision;
    if (!c.dat.isValid() || c.dat < MinStartDate()) return Refusal::StartDate;
    return Refusal::None;
}

bool WriteDog(db::Session& s, const Contract& c, const QDate& today)
{
    // The check runs before the first statement, so a refused contract locks nothing and changes
    // nothing.
    switch (CheckDog(c)) {
    case Refusal::NoDivision:
        throw db::Error(QStringLiteral("Не выбран Работодатель/Торговая точка (филиал)/Подразделение"));
    case Refusal::StartDate:
        throw db::Error(QStringLiteral("Дата начала договора раньше 01.01.2000"));
    case Refusal::None:
        break;
    }
    // the stored values, held until the end of the unit: what the change is from
    db::Query q = s.exec(QStringLiteral("select tarif, tarif2, tarif3, norma4 from dog where id = ? with lock"), {c.id},
                         db::Tx::Write);
    // Without this stop the update below would match no row and the lost save would pass
    // unnoticed.
    if (!q.next()) throw db::Error(QStringLiteral("Договор не найден: его удалили на другом рабочем месте"));
    const Tariffs before{db::Num(q.value(0)), db::Num(q.value(1)), db::Num(q.value(2)), db::Num(q.value(3))};
    // The old values are already copied into before, so the query is finished ahead of the update
    // of the same row. Do not read q after this point.
    q.finish();
    // Rounded once, so the contract row and the history row receive identical numbers.
    const Tariffs after = c.tariffs.rounded();
    // idkart, idpod and nls are not written; moving a contract to another division goes through
    // SetDivision. A ttype other than 1 is stored as 0.
    s.exec(QStringLiteral("update dog set num = ?, tvyvod = ?, tclose = ?, dat = ?, datend = ?, ttype = ?, "
                          "tarif = ?, tarif2 = ?, tarif3 = ?, norma4 = ?, doljn = ? where id = ?"),
           {c.num.trimmed(), c.vyvod ? 1 : 0, c.closed ? 1 : 0, DateOut(c.dat), DateOut(c.datend), c.ttype == 1 ? 1 : 0,
            after.tarif, after.tarif2, after.tarif3, after.norma4, c.doljn.trimmed(), c.id});
    // The update has already run here; only the logging is skipped. With 100 stored, saving
    // 100.004 ends here, while saving 120 goes on to log 100 as the old value and 120 as the new
    // one.
    if (before == after) return false;
    // History rows take their ids from the same generator as the contracts.
    const double hid = s.GenId(QStringLiteral("dog"));
    // The fourth value is called norma4 in dog, but tarif4 and ntarif4 in history.
    s.exec(QStringLiteral("insert into history (id, iddog, dat, tarif, tarif2, tarif3, tarif4, "
                          "ntarif, ntarif2, ntarif3, ntarif4) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {hid, c.id, today, before.tarif, before.tarif2, before.tarif3, before.norma4, after.tarif, after.tarif2,
            after.tarif3, after.norma4});
    return true;
}

QList<HistoryRow> ZaprosHistory(db::Session& s, double iddog)
{
    // Sorting by id keeps several changes made on one day in sequence, which dat could not do
    // because it holds no time.
    db::Query q = s.exec(QStringLiteral("select id, dat, tarif, tarif2, tarif3, tarif4, ntarif, ntarif2, ntarif3, "
                                        "ntarif4 from history where iddog = ? order by id"),
                         {iddog});
    QList<HistoryRow> rows;
    while (q.next()) {
        HistoryRow r;
        r.id = db::Num(q.value(0));
        r.dat = DateIn(q.value(1));
        r.before = {db::Num(q.value(2)), db::Num(q.value(3)), db::Num(q.value(4)), db::Num(q.value(5))};
        r.after = {db::Num(q.value(6)), db::Num(q.value(7)), db::Num(q.value(8)), db::Num(q.value(9))};
        rows << r;
    }
    return rows;
}

void DeleteHistory(db::Session& s, double id)
{
    s.exec(QStringLiteral("delete from history where id = ?"), {id});
}

QString RateText(double roubles, double hours)
{
    return common::FormatMoney(roubles) + QLatin1Char('/') + Hours(hours) + QStringLiteral("ч.");
}

// Contracts with a null start date go to the end of the list instead of leading it.
QList<ListRow> ZaprosDogSpis(db::Session& s, double idkart)
{
    // left joins: a contract whose division lost its place still lists
    db::Query q = s.exec(QStringLiteral("select %1, o.name, t.name, p.name from dog d "
                                        "left join pod p on p.id = d.idpod left join tt t on t.id = p.idtt "
                                        "left join org o on o.id = t.idorg "
                                        "where d.idkart = ? order by d.dat desc nulls last, d.id desc")
                             .arg(QLatin1String(kListFields)),
                         {idkart});
    QList<ListRow> rows;
    while (q.next()) {
        ListRow r;
        r.c = ContractOf(q);
        r.orgName = Trimmed(q.value(15));
        r.ttName = Trimmed(q.value(16));
        r.podName = Trimmed(q.value(17));
        rows << r;
    }
    return rows;
}

QString ColumnTitle(int column)
{
    switch (column) {
    case ColDoljn: return QStringLiteral("Должность, № дог.");
    case ColDates: return QStringLiteral("Действует с даты по дату");
    case ColPlace: return QStringLiteral("Работодатель");
    case ColTariff: return QStringLiteral("Тариф, выслуга руб/час");
    case ColClosed: return QStringLiteral("Закрыт");
    case ColType: return QStringLiteral("Тип");
    }
    return {};
}

Cell CellOf(const ListRow& r, int column)
{
    const Contract& c = r.c;
    switch (column) {
    // The mark after the number shows vyvod: number 15 reads "15 [+]" when it is set and "15 [-]"
    // when it is not.
    case ColDoljn: return {c.doljn, c.num + (c.vyvod ? QStringLiteral(" [+]") : QStringLiteral(" [-]"))};
    case ColDates: return {Shown(c.dat), Shown(c.datend)};
    case ColPlace: return {r.orgName, r.ttName + QLatin1Char('/') + r.podName};
    case ColTariff: {
        // The second line depends on tarif3 alone. With tarif3 at 0 it stays empty even if norma4
        // holds hours.
        const QString second = c.tariffs.tarif3 != 0 ? common::FormatEdit(c.tariffs.tarif3) + QStringLiteral("р./") +
                                                           Hours(c.tariffs.norma4) + QStringLiteral("ч.")
                                                     : QString();
        return {common::FormatEdit(c.tariffs.tarif) + QStringLiteral("р./") + Hours(c.tariffs.tarif2) +
                    QStringLiteral("ч."),
                second};
    }
    case ColClosed: return {c.closed ? QStringLiteral("[+]") : QString(), {}};
    case ColType: return {c.ttype == 1 ? QStringLiteral("изм.") : QStringLiteral("осн."), {}};
    }
    return {};
}

} // namespace personnel::contracts
