/*
 * Defines the personnel sizes and builds the personnel part of a database in one pass.
 * GeneratePersonnel writes the employer tree first, then each employee with a chain of contracts,
 * and keeps the division ids in memory to assign people to them. The medical records, the
 * timesheet month and the vacations are then derived from the rows already in the session, so
 * these steps cannot move ahead of the contracts. The timesheet is finished by SQL updates over
 * the whole month rather than row by row.
 */
#include "shopgen.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "payroll/timesheet/timesheet.h"
#include "shopgen_util.h"
#include "shopnames.h"

#include <cmath>

namespace shopgen {

// Only the name is set: the figures are the defaults of PersonnelSize, so changing those changes
// this size.
PersonnelSize PersonnelLarge()
{
    PersonnelSize z;
    z.name = QStringLiteral("large");
    return z;
}

PersonnelSize PersonnelSmall()
{
    PersonnelSize z;
    z.name = QStringLiteral("small");
    z.employees = 300;
    z.tradePoints = 3;
    z.divisionsPerPoint = 3;
    z.years = 2;
    return z;
}

// For an unknown name the other fields still hold their defaults, so callers must test the name.
PersonnelSize PersonnelByName(const QString& name)
{
    if (name == QLatin1String("large")) return PersonnelLarge();
    if (name == QLatin1String("small")) return PersonnelSmall();
    return PersonnelSize{QString()};
}

// The last day of the period decides: 2020-01-01 plus five years less a day is 2024-12-31, which
// gives December 2024.
void EmptyMonth(const PersonnelSize& z, int* month, int* year)
{
    const QDate last = z.first.addYears(z.years).addDays(-1);
    *month = last.month();
    *year = last.year();
}

void FilledMonth(const PersonnelSize& z, int* month, int* year)
{
    // addMonths cuts the day to the length of the month, so 2024-12-31 becomes 2024-11-30 and not
    // a day in December.
    const QDate last = z.first.addYears(z.years).addDays(-1).addMonths(-1);
    *month = last.month();
    *year = last.year();
}

PersonnelCounts GeneratePersonnel(db::Session& s, const PersonnelSize& z, std::uint64_t seed)
{
    using namespace names;
    Rng r(seed ^ 0x7ab31ull);
    PersonnelCounts c;
    auto cols = [](const char* list) { return QString::fromLatin1(list).split(QLatin1Char(',')); };
    const QDate end = z.first.addYears(z.years).addDays(-1);
    const int span = int(z.first.daysTo(end));

    // the tree: one employer, its trade points, their divisions
    Ids orgIds(s, "org"), ttIds(s, "tt"), podIds(s, "pod");
    Insert org(s, QStringLiteral("org"), cols("id,name,name2"));
    Insert tt(s, QStringLiteral("tt"), cols("id,idorg,name,name2"));
    Insert pod(s, QStringLiteral("pod"), cols("id,idtt,name,name2"));
    const double idorg = orgIds.next();
    org({idorg, QStringLiteral("ООО Торговый дом"), QStringLiteral("ООО ТОРГОВЫЙ ДОМ")});
    const QStringList podNames{QStringLiteral("Касса"), QStringLiteral("Торговый зал"), QStringLiteral("Склад"),
                               QStringLiteral("Бухгалтерия"), QStringLiteral("Охрана"), QStringLiteral("Доставка")};
    std::vector<double> pods;
    for (int t = 0; t < z.tradePoints; ++t) {
        const double idtt = ttIds.next();
        const QString name = QStringLiteral("Магазин %1").arg(t + 1);
        tt({idtt, idorg, name, db::UpperTwin(name)});
        for (int p = 0; p < z.divisionsPerPoint; ++p) {
            const double id = podIds.next();
            const QString pn = podNames.at(p % podNames.size());
            pod({id, idtt, pn, db::UpperTwin(pn)});
            // The list must not end up empty, as pick() below would then read past it: at least
            // one trade point and one division are required.
            pods.push_back(id);
        }
    }
    orgIds.finish();
    ttIds.finish();
    podIds.finish();
    c.divisions = qint64(pods.size());

    // the employees and their contracts
    Ids kartIds(s, "kart"), dogIds(s, "dog");
    Insert kart(s, QStringLiteral("kart"), cols("id,fam,im,ot,fio2,pol,doljnost,idpod,tuvoln,datuvoln,datstaj,birthday"));
    Insert dog(s, QStringLiteral("dog"),
               cols("id,idkart,idpod,num,doljn,dat,datend,tarif,tarif2,tarif3,norma4,ttype,tvyvod,tclose"));
    const QVariant noDate{QMetaType(QMetaType::QDate)};
    for (int e = 0; e < z.employees; ++e) {
        const bool female = r.chance(55);
        QString fam = r.pick(MaleSurnames());
        QString im, ot = r.pick(Patronymics());
        if (female) {
            fam += QStringLiteral("а");
            im = r.pick(FemaleNames());
            ot = FemalePatronymic(ot);
        } else {
            im = r.pick(MaleNames());
        }
        const double id = kartIds.next();
        // Starting within the first four fifths leaves room for a dismissal. In the large size the
        // span is 1826 days, the latest start is day 1459, and 367 days remain, well above the
        // minimum of 60 drawn below.
        QDate start = z.first.addDays(r.below(span * 4 / 5));
        const double home = r.pick(pods);
        const QString position = r.pick(Positions());
        const bool dismissed = r.chance(8);
        const QDate left = dismissed ? start.addDays(r.between(60, int(start.daysTo(end)))) : QDate();
        // The card is written before the loop moves start on, so datstaj is the first day of
        // service. Its division stays the first one even if a later contract moves the employee.
        kart({id, fam, im, ot, db::UpperTwin(fam + u' ' + im + u' ' + ot), female ? QStringLiteral("Ж") : QStringLiteral("М"),
              position, home, dismissed ? 1 : 0, left.isValid() ? QVariant(left) : noDate, start,
              QDate(1965, 1, 1).addDays(r.below(365 * 38))});
        c.dismissed += dismissed ? 1 : 0;
        // the main record, then tariff changes and perhaps a move, each
        // ending the day before the next begins
        double here = home;
        double tarif = 100.0 * r.between(120, 400);
        int n = 1;
        for (;;) {
            QDate next = start.addDays(r.between(200, 700));
            // The chain ends when the next contract would begin after the period or not before the
            // dismissal, or at the fourth contract. So start stays before left, and no contract
            // ends before it begins.
            const bool last = next > end || (dismissed && next >= left) || n >= 4;
            // A start of 2020-03-01 with 300 days drawn puts the next contract on 2020-12-26 and
            // ends this one on 12-25. The last one ends on the dismissal day or stays open.
            const QDate stop = last ? (dismissed ? left : QDate()) : next.addDays(-1);
            dog({dogIds.next(), id, here, QStringLiteral("%1-%2").arg(e + 1).arg(n), position, start,
                 stop.isValid() ? QVariant(stop) : noDate, tarif, 176.0, r.chance(30) ? 1760.0 : 0.0, 176.0, n == 1 ? 0 : 1, 1,
                 last && dismissed ? 1 : 0});
            ++c.contracts;
            if (last) break;
            start = next;
            // A rise of 3 to 10 percent, rounded to a whole number: 20000 at 5 percent becomes
            // 21000.
            tarif = std::round(tarif * (1.03 + r.below(8) / 100.0));
            if (r.chance(15)) here = r.pick(pods);
            ++n;
        }
        // a second job in another division for a few months
        if (r.chance(20)) {
            const QDate from = z.first.addDays(r.below(span));
            // Unlike the last main contract of a serving employee, this one has an end date in
            // every case. The braces evaluate from left to right, which fixes the order of the two
            // draws.
            dog({dogIds.next(), id, r.pick(pods), QStringLiteral("%1-с").arg(e + 1), QStringLiteral("Совместитель"), from,
                 from.addDays(r.between(30, 150)), 150.0, 1.0, 0.0, 0.0, 0, 0, 0});
            ++c.contracts;
        }
    }
    // Must come before the calls below: GenerateVacations counts its history ids on from the dog
    // generator.
    kartIds.finish();
    dogIds.finish();
    c.employees = kart.rows;
    GenerateMedical(s, z, seed);

    // one month of the timesheet: filled from the contracts, 8 hours on its
    // working days, a second job's division on a few of them
    int month = 0, year = 0;
    FilledMonth(z, &month, &year);
    // Creates the rows of the month from the contracts above; the updates below only change or
    // read these rows.
    c.timesheetRows = payroll::FillFromContracts(s, month, year).inserted;
    QStringList set;
    // Builds one update for the whole month, with the day number put into the column names. For
    // November 2024 it starts with n1, a Friday, and goes on with n4.
    for (int d = 1; d <= common::NDayMes(month, year); ++d)
        if (QDate(year, month, d).dayOfWeek() < 6) set << QStringLiteral("n%1 = 8, kod%1 = 'Я'").arg(d);
    s.exec(QStringLiteral("update tabel set %1 where mes = ? and god = ?").arg(set.join(QStringLiteral(", "))), {month, year});
    // Has to follow the hours. A null in any of the 31 columns would make the total null.
    s.exec(QStringLiteral("update tabel set itogo = n1+n2+n3+n4+n5+n6+n7+n8+n9+n10+n11+n12+n13+n14+n15+n16+n17+n18+n19+n20+"
                          "n21+n22+n23+n24+n25+n26+n27+n28+n29+n30+n31 where mes = ? and god = ?"),
           {month, year});
    // piece-work: a rate on every third row, and the daily orders of a
    // quarter of the rows on their working days, a few days with two entries
    s.exec(QStringLiteral("update tabel set sdelt = 12.5 + mod(cast(idkart as integer), 7) where mes = ? and god = ? "
                          "and mod(cast(id as integer), 3) = 0"),
           {month, year});
    for (int d = 1; d <= common::NDayMes(month, year); ++d) {
        if (QDate(year, month, d).dayOfWeek() >= 6) continue;
        // A row with id 8 gets mod(8 + 4, 17) + 0.5 = 12.5 on the 4th. The server draws the ids
        // from deti one by one, so no unfinished Ids object may be counting on that generator
        // here.
        c.dailyOrders += s.exec(QStringLiteral("insert into daysdeln (id, idkart, idpod, dat, kolvo) select gen_id(deti, 1), "
                                               "idkart, idpod, ?, mod(cast(id as integer) + ?, 17) + 0.5 from tabel "
                                               "where mes = ? and god = ? and mod(cast(id as integer), 4) = 0"),
                                {QDate(year, month, d), d, month, year})
                             .numRowsAffected();
        // Ids divisible by 8 are also divisible by 4, so these rows get a second entry for the
        // day. In November 2024 that happens on the 5th, 15th, 20th and 25th; the 10th and 30th
        // fall on a weekend.
        if (d % 5 == 0)
            c.dailyOrders += s.exec(QStringLiteral("insert into daysdeln (id, idkart, idpod, dat, kolvo) select gen_id(deti, 1), "
                                                   "idkart, idpod, ?, 2 from tabel where mes = ? and god = ? "
                                                   "and mod(cast(id as integer), 8) = 0"),
                                    {QDate(year, month, d), month, year})
                                 .numRowsAffected();
    }
    GenerateVacations(s, z, seed);
    return c;
}

} // namespace shopgen
