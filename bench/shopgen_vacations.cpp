// The generated personnel's records that the personnel reports read: each
// employee's vacations taken (with their orders, a few without an order day)
// and excluded periods with the card's totals, the hiring and dismissal
// orders and the dismissal reasons, and the logged tariff changes of the
// contracts.

#include "shopgen.h"

#include "core/db/session.h"
#include "shopgen_util.h"

#include <vector>

namespace shopgen {

void GenerateVacations(db::Session& s, const PersonnelSize& z, std::uint64_t seed)
{
    Rng r(seed ^ 0x51ac0ull);
    auto cols = [](const char* list) { return QString::fromLatin1(list).split(QLatin1Char(',')); };
    const QDate end = z.first.addYears(z.years).addDays(-1);
    const QVariant noDate{QMetaType(QMetaType::QDate)};

    struct Emp {
        double id;
        QDate start, left;
    };
    std::vector<Emp> emps;
    {
        db::Query q = s.exec(QStringLiteral("select id, datstaj, tuvoln, datuvoln from kart where id > 0 order by id"));
        while (q.next())
            emps.push_back({db::Num(q.value(0)), q.value(1).toDate(),
                            db::Num(q.value(2)) == 1 ? q.value(3).toDate() : QDate()});
    }

    // vacations: about one or two a year of service, and now and then an excluded period
    Ids ids(s, "deti");
    Insert otp(s, QStringLiteral("otpusk"), cols("id,idkart,typer,d1,d2,note,nprikaz,dprikaz,summa"));
    for (const Emp& e : emps) {
        const QDate until = e.left.isValid() ? e.left : end;
        int n = 0;
        for (QDate d = e.start.addDays(r.between(150, 330)); d.addDays(14) <= until; d = d.addDays(r.between(150, 330))) {
            const int days = r.chance(70) ? 14 : 7;
            ++n;
            const QString order = QStringLiteral("%1-о").arg(n);
            otp({ids.next(), e.id, 2, d, d.addDays(days - 1), QStringLiteral("Ежегодный отпуск"), order,
                 r.chance(90) ? QVariant(d.addDays(-r.between(3, 14))) : noDate, 1000.0 * r.between(8, 40) + 0.5 * r.below(2)});
        }
        if (r.chance(10)) {
            const QDate d = e.start.addDays(r.between(30, 300));
            if (d < until)
                otp({ids.next(), e.id, 1, d, d.addDays(r.between(10, 90)), QStringLiteral("Отпуск без содержания"),
                     QString(), noDate, 0.0});
        }
    }
    ids.finish();
    s.exec(QStringLiteral("update kart k set "
                          "nday2 = (select coalesce(sum(o.d2 - o.d1 + 1), 0) from otpusk o where o.idkart = k.id and o.typer = 1), "
                          "nday3 = (select coalesce(sum(o.d2 - o.d1 + 1), 0) from otpusk o where o.idkart = k.id and o.typer = 2) "
                          "where k.id > 0"));

    // orders of hiring and dismissal, and the reasons
    s.exec(QStringLiteral("update kart set nprikaz = 'П-' || cast(cast(id as integer) as varchar(12)), dprikaz = datstaj "
                          "where id > 0"));
    const QStringList reasons{QStringLiteral("По собственному желанию"), QStringLiteral("По соглашению сторон"),
                              QStringLiteral("Истечение срока договора"), QStringLiteral("Переезд")};
    for (int i = 0; i < reasons.size(); ++i)
        s.exec(QStringLiteral("update kart set nprikaz2 = 'У-' || cast(cast(id as integer) as varchar(12)), dprikaz2 = datuvoln, "
                              "pricina = ? where id > 0 and tuvoln = 1 and mod(cast(id as integer), ?) = ?"),
               {reasons.at(i), int(reasons.size()), i});

    // the tariff changes: a contract now and then had its rates changed once or twice
    struct Dog {
        double id;
        QDate from, to;
        double tarif, tarif3;
    };
    std::vector<Dog> dogs;
    {
        db::Query q = s.exec(QStringLiteral("select id, dat, datend, tarif, tarif3 from dog order by id"));
        while (q.next()) {
            const QDate to = q.value(2).isNull() ? end : q.value(2).toDate();
            dogs.push_back({db::Num(q.value(0)), q.value(1).toDate(), to, db::Num(q.value(3)), db::Num(q.value(4))});
        }
    }
    Ids hids(s, "dog");
    Insert hist(s, QStringLiteral("history"),
                cols("id,iddog,dat,tarif,tarif2,tarif3,tarif4,ntarif,ntarif2,ntarif3,ntarif4"));
    for (const Dog& d : dogs) {
        const int span = int(d.from.daysTo(d.to));
        if (span < 30 || !r.chance(40)) continue;
        double tarif = d.tarif, tarif3 = d.tarif3;
        QDate at = d.from;
        for (int k = r.between(1, 2); k > 0; --k) {
            at = at.addDays(r.between(10, std::max(10, span / 2)));
            if (at > d.to) break;
            const double nt = tarif + 100.0 * r.between(5, 40), nt3 = r.chance(20) ? tarif3 + 500.0 : tarif3;
            hist({hids.next(), d.id, at, tarif, 176.0, tarif3, 176.0, nt, 176.0, nt3, 176.0});
            tarif = nt;
            tarif3 = nt3;
        }
    }
    hids.finish();
}

} // namespace shopgen
