// The records the personnel reports of children, medical documents and
// patents read: children of about four employees in ten, medical books
// renewed yearly and a policy for many, and for the foreign workers a patent
// (sometimes a second one after it) paid month by month over their service.

#include "shopgen.h"
#include "shopgen_util.h"
#include "shopnames.h"

#include <vector>

namespace shopgen {

// Reads the employees back from kart, so their rows must already be written in this session. All
// the draws come from one generator in a fixed order: adding, removing or moving one changes every
// record generated after it.
MedicalCounts GenerateMedical(db::Session& s, const PersonnelSize& z, std::uint64_t seed)
{
    using namespace names;
    // The constant gives this function a number stream of its own, so changes to the draws here
    // leave those of GeneratePersonnel as they were.
    Rng r(seed ^ 0x3edc1ull);
    MedicalCounts c;
    auto cols = [](const char* list) { return QString::fromLatin1(list).split(QLatin1Char(',')); };
    const QDate end = z.first.addYears(z.years).addDays(-1);
    // A null that still carries the date type, for binding to date columns without a value.
    const QVariant noDate{QMetaType(QMetaType::QDate)};

    struct Employee {
        double id;
        QDate start, birthday;
    };
    std::vector<Employee> staff;
    {
        // The order by ties each employee to the same draws in every build. The list is read
        // completely before the loop starts to update kart.
        db::Query q = s.exec(QStringLiteral("select id, datstaj, birthday from kart where id > 0 order by id"));
        while (q.next()) staff.push_back({db::Num(q.value(0)), q.value(1).toDate(), q.value(2).toDate()});
    }

    Ids detiIds(s, "deti"), medIds(s, "med"), patIds(s, "patent"), payIds(s, "patobrt");
    Insert deti(s, QStringLiteral("deti"), cols("id,idkart,name,birthday"));
    Insert med(s, QStringLiteral("med"), cols("id,idkart,typemed,ser,num,dat,datend,dkomis,summa,proc,mes,tclose"));
    Insert patent(s, QStringLiteral("patent"), cols("id,idkart,ser,num,dat,datend,tclose"));
    Insert pay(s, QStringLiteral("patobrt"), cols("id,idpat,dat,datstart,datend"));
    db::Query foreign = s.prepare(QStringLiteral("update kart set strana = ?, phone = ?, phone2 = ?, adres = ?, datreg = ?, ig = 1 "
                                                 "where id = ?"));
    const QStringList countries{QStringLiteral("860 УЗБЕКИСТАН"), QStringLiteral("762 ТАДЖИКИСТАН"),
                                QStringLiteral("417 КИРГИЗИЯ"), QStringLiteral("051 АРМЕНИЯ")};
    const QStringList children{QStringLiteral("Анна"), QStringLiteral("Иван"), QStringLiteral("Мария"), QStringLiteral("Пётр"),
                               QStringLiteral("Софья"), QStringLiteral("Михаил")};
    const int percents[3] = {0, 50, 100};
    int serial = 0;
    for (const Employee& e : staff) {
        // Counted for each employee, whether or not records follow, so the numbers built from it
        // differ between employees.
        ++serial;
        if (r.chance(40)) {
            const int kids = r.between(1, 3);
            for (int k = 0; k < kids; ++k) {
                const QDate born = (e.birthday.isValid() ? e.birthday : QDate(1980, 1, 1)).addYears(20).addDays(r.below(365 * 20));
                deti({detiIds.next(), e.id, r.pick(children) + QStringLiteral(" ") + QString::number(serial), born});
                ++c.children;
            }
        }
        // a book from the start of service renewed yearly, the old ones archived
        if (r.chance(70)) {
            // With a start of 2022-03-10 and an end of 2024-12-31 this writes three books, from 10
            // March of 2022, 2023 and 2024. An employee without a start date gets none.
            for (QDate from = e.start; from.isValid() && from <= end; from = from.addYears(1)) {
                const QDate to = from.addYears(1).addDays(-1);
                // Judged by the full year, not by the end date written below, which may be up to
                // 40 days earlier. About one in five of the older books stays open.
                const bool current = to >= end;
                med({medIds.next(), e.id, 0, QStringLiteral("МК"), QString::number(serial * 10 + from.year() % 10), from,
                     to.addDays(r.between(-40, 0)), r.chance(30) ? QVariant(from.addDays(r.below(60))) : noDate,
                     100.0 * r.between(10, 40), percents[r.below(3)], from.month(), current ? 0 : (r.chance(80) ? 1 : 0)});
                ++c.medical;
            }
        }
        if (r.chance(50)) {
            med({medIds.next(), e.id, 1, QStringLiteral("ОМС"), QString::number(7700000 + serial), e.start,
                 e.start.addYears(r.between(1, 6)), noDate, 0.0, 0, 0, 0});
            ++c.medical;
        }
        // The chance is drawn before the date is looked at, so a missing start date does not shift
        // the draws. The patent months are counted from that date.
        if (!r.chance(15) || !e.start.isValid()) continue;
        foreign.bindValue(0, r.pick(countries));
        foreign.bindValue(1, QStringLiteral("+7 9%1").arg(r.between(10000000, 99999999)));
        foreign.bindValue(2, r.chance(30) ? QStringLiteral("8 495 %1").arg(r.between(1000000, 9999999)) : QString());
        foreign.bindValue(3, QStringLiteral("г. %1, ул. %2, д. %3").arg(r.pick(Cities()), r.pick(Streets())).arg(r.between(1, 120)));
        foreign.bindValue(4, end.addDays(r.between(-400, 200)));
        foreign.bindValue(5, e.id);
        db::Session::run(foreign);
        // one patent paid a month at a time; after a year or two perhaps a new one
        QDate from = e.start;
        int patents = 0;
        while (from <= end && patents < 3) {
            // The id is taken first because the payments refer to it; the patent row itself
            // follows them, since its end date is known only after the last paid month.
            const double idpat = patIds.next();
            const QDate issued = from.addDays(-r.between(5, 30));
            const int months = r.between(12, 30);
            QDate last;
            for (int m = 0; m < months && from <= end; ++m) {
                // Each month begins the day after the previous one ends, so there are no gaps:
                // from 2021-01-31 the first runs to 02-27 and the next starts on 02-28.
                const QDate to = from.addMonths(1).addDays(-1);
                pay({payIds.next(), idpat, from.addDays(-r.between(1, 10)), from, to});
                ++c.payments;
                last = to;
                from = to.addDays(1);
            }
            // Here from is the day after the last paid month. If it still lies within the period
            // the patent has run out; otherwise it is current.
            const bool closed = from <= end;
            // At most three patents per employee keep the numbers apart: serial 7 has 100021 to
            // 100023, and serial 8 starts at 100024.
            patent({idpat, e.id, QStringLiteral("%1").arg(r.between(10, 99)), QString::number(100000 + serial * 3 + patents), issued,
                    last.isValid() ? QVariant(last) : noDate, closed ? 1 : 0});
            ++c.patents;
            ++patents;
        }
    }
    // The caller and GenerateVacations later draw from the deti generator again, and without this
    // they would get the ids used here.
    detiIds.finish();
    medIds.finish();
    patIds.finish();
    payIds.finish();
    return c;
}

} // namespace shopgen
