/*
 * Fills a work table with the contracts of employees who have a birthday between two days of one
 * year. BuildBirthdays recreates the table, takes the statement and its two bounds from
 * BirthdaySql and copies the rows between begin and commit. It does not test the period itself, so
 * CheckBirthdayPeriod is a step for the caller to take first. The selection is made in the
 * database by month and day, and BirthdayIn applies the same 29 February rule to a single date.
 */
#include "birthdays.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "personnel/employees/employees.h"

namespace personnel::reports {

PeriodCheck CheckBirthdayPeriod(const BirthdayInput& in, const QDate& today)
{
    const int y = today.year();
    // A missing date is refused like one outside the year, so BirthdaySql can take month and day
    // from both ends.
    if (!in.from.isValid() || in.from < QDate(y, 1, 1)) return PeriodCheck::FromOutside;
    if (!in.to.isValid() || in.to > QDate(y, 12, 31)) return PeriodCheck::ToOutside;
    return PeriodCheck::Ok;
}

QDate BirthdayIn(const QDate& birth, int year)
{
    if (!birth.isValid()) return {};
    // QDate(2023, 2, 29) would be an invalid date. Born on 29.02.2000, the birthday is 28.02.2023
    // but 29.02.2024.
    if (birth.month() == 2 && birth.day() == 29 && !QDate::isLeapYear(year)) return QDate(year, 2, 28);
    return QDate(year, birth.month(), birth.day());
}

// In a common year a birth on 29 February gets the key 228 instead of 229, so a period that ends
// on 28 February includes it. For 20 February to 5 March the bounds are 220 and 305, and a birth
// on 1 March of whatever year has the key 301 and is listed.
BirthdayQuery BirthdaySql(const BirthdayInput& in, int year)
{
    // The day and month as one number (month * 100 + day) compared with the
    // period's ends: the engine picks the rows, whatever the years of birth.
    const QString key = QDate::isLeapYear(year)
        ? QStringLiteral("extract(month from k.birthday) * 100 + extract(day from k.birthday)")
        : QStringLiteral("case when extract(month from k.birthday) = 2 and extract(day from k.birthday) = 29"
                         " then 228 else extract(month from k.birthday) * 100 + extract(day from k.birthday) end");
    // The rows start from dog, so an employee with two matching contracts is listed twice and one
    // without a contract not at all. The left joins keep a contract whose division or trade point
    // is not found. BuildBirthdays reads these columns by position, so their order must change in
    // both places.
    QString sql = QStringLiteral(
        "select k.fam, k.im, k.ot, k.birthday, k.tuvoln, d.doljn, t.name, p.name"
        " from dog d"
        " join kart k on k.id = d.idkart"
        " left join pod p on p.id = d.idpod"
        " left join tt t on t.id = p.idtt"
        " where k.birthday is not null and %1 between ? and ?")
                      .arg(key);
    // A null flag counts as not set: without coalesce the comparison with null would not be true
    // and the row would be lost.
    if (in.activeOnly) sql += QStringLiteral(" and coalesce(d.tclose, 0) <> 1");
    if (!in.dismissed) sql += QStringLiteral(" and coalesce(k.tuvoln, 0) <> 1");
    sql += QStringLiteral(" order by k.fio2, k.id, d.dat, d.id");
    // a period outside the year is refused before; clamp anyway so the keys stay days of the year
    const QDate from = qMax(in.from, QDate(year, 1, 1));
    const QDate to = qMin(in.to, QDate(year, 12, 31));
    return {sql, {from.month() * 100 + from.day(), to.month() * 100 + to.day()}};
}

QList<reporting::WorkField> BirthdayFields()
{
    using reporting::WorkField;
    return {WorkField::text(QStringLiteral("TABNUM"), 10), WorkField::text(QStringLiteral("FIO"), 75),
            WorkField::text(QStringLiteral("DOLGNOST"), 40), WorkField::text(QStringLiteral("POD"), 150),
            WorkField::text(QStringLiteral("BIRTHDAY"), 10), WorkField::num(QStringLiteral("UVOLN"))};
}

QList<QPair<QString, QString>> BirthdayColumns()
{
    return {{QStringLiteral("FIO"), QStringLiteral("ФИО")},
            {QStringLiteral("BIRTHDAY"), QStringLiteral("Д.рожд.")},
            {QStringLiteral("DOLGNOST"), QStringLiteral("Должность")},
            {QStringLiteral("POD"), QStringLiteral("Подразделение")},
            {QStringLiteral("UVOLN"), QStringLiteral("Уволен")}};
}

int BuildBirthdays(db::Session& s, const BirthdayInput& in, int year, reporting::WorkTable& table)
{
    const reporting::Result made = table.create(BirthdayFields());
    // The return value carries just the row count, so a failed create leaves as an exception.
    if (!made.ok) throw db::Error(made.message);
    const BirthdayQuery q = BirthdaySql(in, year);
    db::Query rows = s.browse(q.sql, q.params);
    reporting::WorkRow row(table);
    // Positions are looked up by name once, before the loop, so the order in BirthdayFields may
    // change freely.
    const int fio = row.index(QStringLiteral("FIO")), dolgnost = row.index(QStringLiteral("DOLGNOST")),
              pod = row.index(QStringLiteral("POD")), birthday = row.index(QStringLiteral("BIRTHDAY")),
              uvoln = row.index(QStringLiteral("UVOLN"));
    int n = 0;
    table.begin();
    while (rows.next()) {
        row.set(fio, FullName(db::Text(rows.value(0)), db::Text(rows.value(1)), db::Text(rows.value(2))));
        row.set(birthday, common::DateText(rows.value(3).toDate()));
        row.set(uvoln, db::Num(rows.value(4)));
        row.set(dolgnost, db::Text(rows.value(5)));
        row.set(pod, db::Text(rows.value(6)) + QLatin1Char('/') + db::Text(rows.value(7)));
        row.append();
        ++n;
    }
    table.commit();
    return n;
}

} // namespace personnel::reports
