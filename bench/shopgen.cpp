/*
 * Fills a shop database with generated data: directories first, then a ledger written day by day,
 * then balances and index statistics. Rows go out through prepared inserts, with ids counted in
 * memory and money kept in whole kopecks, while in-memory lists of batches and of stock per
 * warehouse decide what a transfer, sale, return or write-off may take, so nothing is read back
 * from the ledger. Each random choice moves one seeded generator, which makes the order of the
 * draws part of the result. Two hand-built cards with a known number of lines are added for
 * benchmarks. The file builder runs any such filling on a temporary copy of a database and puts it
 * in place of the target only once all of it has succeeded.
 */
#include "shopgen.h"

#include "core/db/session.h"
#include "core/schema/upgrade.h"
#include "shopnames.h"
#include "warehouse/ledger/ledger.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <ibase.h>
#include <memory>
#include <vector>

namespace shopgen {

// Sets only the name; the other fields keep the defaults declared in Size, so a change of those
// defaults changes this shop and whatever Huge() leaves unset.
Size Large()
{
    Size z;
    z.name = QStringLiteral("large");
    return z;
}

// One leap year, 2024, in 366 days. The services are part of the items, so 2000 items with 40
// services leave 1960 goods, drawn from the first six kinds only. Five warehouses become one shop
// and four stores.
Size Small()
{
    Size z;
    z.name = QStringLiteral("small");
    z.items = 2000;
    z.services = 40;
    z.nouns = 6;
    z.warehouses = 5;
    z.counterparties = 50;
    z.employees = 20;
    z.operations = 4000;
    z.first = QDate(2024, 1, 1);
    z.days = 366;
    return z;
}

Size Huge()
{
    // five times the large shop over the same five years: the ledger grows,
    // the kinds of goods (and so the groups) stay those of the word lists
    Size z;
    z.name = QStringLiteral("huge");
    z.items = 250000;
    z.services = 2500;
    z.warehouses = 100;
    z.counterparties = 2500;
    z.employees = 1000;
    z.operations = 1000000;
    return z;
}

// The match is exact and case-sensitive. An unknown name is not an error here: it gives a Size
// whose first member is an empty string, which the caller has to check before generating.
Size SizeByName(const QString& name)
{
    if (name == QLatin1String("large")) return Large();
    if (name == QLatin1String("huge")) return Huge();
    if (name == QLatin1String("small")) return Small();
    return Size{QString()};
}

namespace {

// splitmix64: the same numbers from the same seed on every machine and
// compiler, which the standard distributions do not promise.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    // Every draw advances the one state, so adding, removing or moving a draw anywhere shifts all
    // the later ones and changes the rest of the generated shop.
    std::uint64_t next()
    {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n-1. For n of 1 or less it returns 0 without using up a draw, so growing a list
    // from one entry to two also shifts the numbers that follow.
    int below(int n) { return n <= 1 ? 0 : int(next() % std::uint64_t(n)); }
    // Both ends are included: between(1, 12) is 1 + below(12), thus 1 to 12.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    // The list must have at least one entry, since for an empty one below() still gives 0 and
    // at(0) has nothing to return.
    template <class L>
    const auto& pick(const L& list)
    {
        return list.at(below(int(list.size())));
    }

private:
    std::uint64_t s_;
};

// Money in whole kopecks: quantities are whole numbers and prices have two
// decimals, so every amount below is exact.
using Kop = qint64;
double rub(Kop k)
{
    return double(k) / 100.0;
}
// VAT of an amount, rounded half away from zero as DRound does.
Kop vatOf(Kop amount, int rate)
{
    // The product is in hundredths of a kopeck, so adding 50 before the division rounds halves up.
    // 333 at 20% is 6660, then 6710 / 100 = 67. Integer division cuts towards zero, so a negative
    // amount is negated first and gives -67, the mirror of the positive one.
    const Kop x = amount * rate;
    return x >= 0 ? (x + 50) / 100 : -((-x + 50) / 100);
}

// Ids of the rows written here: counted on from the generator's value, and the
// generator moved past them once per chunk (one statement, not one per row).
class Ids {
public:
    // gen_id with a step of 0 reads the generator without moving it. From here until finish() the
    // ids are claimed only in memory, so nothing else may draw from the same generator in between
    // or both would hand out the same ids.
    Ids(db::Session& s, const char* generator) : s_(s), gen_(QString::fromLatin1(generator))
    {
        base_ = cur_ = s.scalar(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(gen_)).toDouble();
    }
    double next() { return ++cur_; }
    // Moves the generator by the count of ids used: read at 500, with 501 to 503 given out, it is
    // moved by 3 to 503. The new base makes a second call without new ids do nothing. Firebird
    // generators stand outside transactions, so a rollback does not take this step back.
    void finish()
    {
        if (cur_ > base_)
            // a select runs on its fetch: scalar() fetches
            s_.scalar(QStringLiteral("select gen_id(%1, cast(? as bigint)) from rdb$database").arg(gen_),
                      {qint64(cur_ - base_)});
        base_ = cur_;
    }

private:
    db::Session& s_;
    QString gen_;
    double base_ = 0, cur_ = 0;
};

// One prepared insert, run once per row with the values in column order.
class Insert {
public:
    // The marks follow the column list, so "id,name,name2" gives "(?,?,?)" and the position of a
    // value is its only link to its column. A column added or moved in the list needs the same
    // change in every call that passes values.
    Insert(db::Session& s, const QString& table, const QStringList& columns)
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        q_ = s.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        n_ = int(columns.size());
    }
    void operator()(const QVariantList& values)
    {
        // Q_ASSERT checks only in debug builds, and it compares the count alone: two values in
        // swapped places pass it.
        Q_ASSERT(values.size() == n_);
        for (int i = 0; i < n_; ++i) q_.bindValue(i, values.at(i));
        db::Session::run(q_);
        ++rows;
    }
    // Raised after the statement has run, so that a row whose insert throws is not counted. The
    // directories take their totals in Counts from here.
    qint64 rows = 0;

private:
    db::Query q_;
    int n_ = 0;
};

// Splits at the bare comma and trims nothing, so the lists are written without spaces, and a list
// continued in a second literal needs the comma at the end of the first.
QStringList cols(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','));
}

struct Item {
    double id;
    int kind;      // index into Kinds(); -1 for a service
    Kop cenar;     // sale price without VAT
    // The VAT rate in percent, as vatOf() takes it: 20, 10 or 0 for goods and 20 for services.
    int stnds;
    double card;   // the service card (services only)
};

// One lot of a good from one receipt. `id` is the database key of its obrt row, while `item` is a
// position in items_. `cena` is the purchase price without VAT, at which transfers and write-offs
// are valued.
struct Batch {
    double id;
    int item;
    Kop cena;
};

// A batch's quantity lying in a warehouse. Sales and transfers take from
// the oldest few entries of a warehouse, so old batches run out as in a real
// shop and the recent ones keep the stock.
struct Entry {
    // A position in batches_, not a database id. The same batch can have entries in several
    // warehouses, and several entries in one.
    int batch;
    int qty;
};

// The entries stand in the order they arrived, and everything before `head` is used up. Entries
// after it may be used up too, since pick() does not take strictly the oldest.
struct Stock {
    std::vector<Entry> entries;
    size_t head = 0;

    // Returns an entry with something left, or null when the warehouse is empty. The caller lowers
    // the quantity through the pointer, which holds only until the next put() or pick() on the
    // same warehouse, as either may move the entries.
    Entry* pick(Rng& r)
    {
        while (head < entries.size() && entries[head].qty <= 0) ++head;
        if (head == entries.size()) return nullptr;
        // Dropping the used-up front shifts all that remains, so it waits until that front is both
        // long and more than half of the list. With head at 5000 of 9000 entries the 4000 left
        // move to the front; with 5000 of 12000 nothing happens yet.
        if (head > 4096 && head * 2 > entries.size()) {
            entries.erase(entries.begin(), entries.begin() + qint64(head));
            head = 0;
        }
        const int window = int(std::min<size_t>(48, entries.size() - head));
        // A draw within the window can hit a used-up entry. After six misses the entry at head is
        // taken, which the loop above has left with a quantity above zero, so the result is valid
        // in either case.
        for (int t = 0; t < 6; ++t) {
            Entry& e = entries[head + size_t(r.below(window))];
            if (e.qty > 0) return &e;
        }
        return &entries[head];
    }
    // Goods that come back or are moved in join at the end and count as the newest stock, whatever
    // the age of their batch.
    void put(int batch, int qty) { entries.push_back({batch, qty}); }
};

// What a later return needs to know of a sold line, kept so that giveBack() need not query the
// database. sale() appends the lines of one sale one after another, and giveBack() relies on that
// to find where the sale begins and ends.
struct SoldLine {
    double line, oper;
    // Positions in batches_ and warehouses_, whereas `line`, `oper`, `post` and `seller` are
    // database ids.
    int batch, w;
    int qty;
    Kop cenap;
    int ndsp;
    double post, seller;
    QDate dat;
    bool returned;
};

// Keeps the database rows and their in-memory picture in step: each method that writes a line with
// goods also changes stock_. An object serves for one run, because its lists are only added to.
class Generator {
public:
    Generator(db::Session& s, const Size& z, std::uint64_t seed, const std::function<void(const QString&, int)>& progress)
        : s_(s), z_(z), r_(seed), progress_(progress), ids_(s, "deti")
    {
    }

    // The balances are computed over the finished ledger, and the statistics come last so that
    // they cover the balances as well. The returned counts leave out the two probe cards, which
    // WriteProbeBatch() writes without touching c_.
    Counts run()
    {
        directories();
        ledger();
        say(QStringLiteral("balances (SetOiAll)"), 0);
        warehouse::SetOiAll(s_);
        say(QStringLiteral("balances (SetOiAll)"), 100);
        // as a database the program has upgraded: the engine plans from these rows
        say(QStringLiteral("index statistics"), 0);
        schema::ComputeIndexStatistics(s_);
        say(QStringLiteral("index statistics"), 100);
        return c_;
    }

private:
    void say(const QString& phase, int percent)
    {
        if (progress_) progress_(phase, percent);
    }

    // ------------------------------------------------------------ directories
    void directories()
    {
        using namespace names;
        say(QStringLiteral("directories"), 0);
        // Keeps every kind number within the word list, so that a size asking for more kinds than
        // there are gets all of them.
        const int nouns = std::min<int>(z_.nouns, int(Kinds().size()));

        Insert razdel(s_, QStringLiteral("razdel"), cols("id,name,name2"));
        QHash<int, double> sectionId;
        for (int k = 0; k < nouns; ++k) {
            const int sec = Kinds().at(k).section;
            // Several kinds can share a section; the first of them creates it, and a section that
            // no chosen kind uses is not written.
            if (sectionId.contains(sec)) continue;
            const double id = ids_.next();
            sectionId.insert(sec, id);
            razdel({id, Sections().at(sec), Sections().at(sec)});
        }
        const int serviceSection = int(Sections().size()) - 1;
        const double serviceSectionId = ids_.next();
        razdel({serviceSectionId, Sections().at(serviceSection), Sections().at(serviceSection)});
        c_.sections = razdel.rows;

        // five groups (tiers) per kind of goods, and one group of services
        Insert gruppat(s_, QStringLiteral("gruppat"), cols("id,name,name2,idrazdel,usl,atolok"));
        // A flat table with the group of kind k and tier t at k * 5 + t, so kind 2, tier 3 is at
        // 13. The goods below find their group by the same formula.
        groups_.resize(size_t(nouns) * 5);
        for (int k = 0; k < nouns; ++k)
            for (int t = 0; t < 5; ++t) {
                const double id = ids_.next();
                const QString name = Kinds().at(k).plural + QStringLiteral(": ") + Tiers().at(t);
                gruppat({id, name, db::UpperTwin(name), sectionId.value(Kinds().at(k).section), 0, QStringLiteral("0")});
                groups_[size_t(k * 5 + t)] = id;
            }
        const double serviceGroup = ids_.next();
        gruppat({serviceGroup, QStringLiteral("Услуги"), QStringLiteral("УСЛУГИ"), serviceSectionId, 1,
                 QStringLiteral("0")});
        c_.groups = gruppat.rows;

        // The order matters: receipt() gives 93% of the batches the first of these two and the
        // rest the second.
        Insert sobstv(s_, QStringLiteral("sobstv"), cols("id,name,name2"));
        for (const char* n : {"Собственный товар", "Товар на комиссии"}) {
            const double id = ids_.next();
            sobstv({id, QString::fromUtf8(n), db::UpperTwin(QString::fromUtf8(n))});
            ownership_ << id;
        }

        // warehouses: the first quarter are shops, the rest stores
        Insert sklad(s_, QStringLiteral("sklad"), cols("id,name,name2"));
        // Five warehouses give one shop and four stores, a hundred give 25 and 75. There have to
        // be at least two warehouses, because receipts and transfers draw from both lists. Those
        // lists hold positions in warehouses_, not ids.
        const int shops = std::max(1, z_.warehouses / 4);
        for (int w = 0; w < z_.warehouses; ++w) {
            const QString name = w < shops ? QStringLiteral("Магазин №%1 (%2, %3)")
                                                 .arg(w + 1)
                                                 .arg(r_.pick(Streets()))
                                                 .arg(r_.between(1, 120))
                                           : QStringLiteral("Склад №%1 (%2)").arg(w - shops + 1).arg(r_.pick(Cities()));
            const double id = ids_.next();
            sklad({id, name, db::UpperTwin(name)});
            warehouses_.push_back(id);
            (w < shops ? shops_ : stores_).push_back(w);
        }
        // One Stock for each warehouse, under the same position as in warehouses_.
        stock_.resize(warehouses_.size());
        c_.warehouses = sklad.rows;

        // counterparties: the first 40% mostly supply, the rest mostly buy
        Insert post(s_, QStringLiteral("post"),
                    cols("id,name,name2,inn,kpp,adres,adres2,adres3,phone,ogrn,rukovod,bank,bik,ksc,rsc"));
        QSet<QString> seen;
        for (int p = 0; p < z_.counterparties; ++p) {
            QString name;
            // Each try tests the plain name and then the same name with a city added. After 50
            // tries the last name is kept even if it is taken, so the loop ends for any number of
            // counterparties.
            for (int t = 0; t < 50; ++t) {
                const QString form = r_.pick(CompanyForms());
                if (form == QStringLiteral("ИП"))
                    name = QStringLiteral("ИП %1 %2.%3.")
                               .arg(r_.pick(MaleSurnames()))
                               .arg(r_.pick(MaleNames()).left(1))
                               .arg(r_.pick(Patronymics()).left(1));
                else
                    name = QStringLiteral("%1 \"%2%3\"").arg(form, r_.pick(CompanyRoots()), r_.pick(CompanySuffixes()));
                if (!seen.contains(name)) break;
                name += QStringLiteral(" (%1)").arg(r_.pick(Cities()));
                if (!seen.contains(name)) break;
            }
            seen.insert(name);
            const QString city = r_.pick(Cities());
            const QString adres = QStringLiteral("г. %1, %2, д. %3").arg(city, r_.pick(Streets())).arg(r_.between(1, 150));
            const double id = ids_.next();
            post({id, name, db::UpperTwin(name), QString::number(7700000000LL + r_.below(99999999)),
                  QString::number(770001001 + r_.below(900)), adres, adres, db::UpperTwin(adres),
                  QStringLiteral("+7 (9%1) %2-%3-%4")
                      .arg(r_.between(10, 99))
                      .arg(r_.between(100, 999))
                      .arg(r_.between(10, 99))
                      .arg(r_.between(10, 99)),
                  QString::number(1027700000000LL + r_.below(99999999)),
                  QStringLiteral("%1 %2").arg(r_.pick(MaleSurnames()), r_.pick(MaleNames())),
                  QStringLiteral("ПАО Сбербанк"), QStringLiteral("044525225"),
                  QStringLiteral("30101810400000000225"), QStringLiteral("40702810%1").arg(r_.below(999999999), 12, 10, QLatin1Char('0'))});
            (p < z_.counterparties * 2 / 5 ? suppliers_ : buyers_).push_back(id);
        }
        c_.counterparties = post.rows;

        // employees, with the search twin of their names; one person answers
        // for each warehouse
        Ids kartIds(s_, "kart");
        Insert kart(s_, QStringLiteral("kart"), cols("id,fam,im,ot,fio2,pol,doljnost,idpod,tuvoln,birthday,phone"));
        for (int e = 0; e < z_.employees; ++e) {
            const bool female = r_.chance(55);
            // The male list serves both sexes: a woman's surname is the male form with "а" added,
            // so the list can hold only surnames that take their feminine form this way.
            QString fam = r_.pick(MaleSurnames());
            QString im, ot = r_.pick(Patronymics());
            if (female) {
                fam += QStringLiteral("а");
                im = r_.pick(FemaleNames());
                ot = FemalePatronymic(ot);
            } else {
                im = r_.pick(MaleNames());
            }
            const double id = kartIds.next();
            kart({id, fam, im, ot, db::UpperTwin(fam) + QLatin1Char(' ') + db::UpperTwin(im) + QLatin1Char(' ') + db::UpperTwin(ot),
                  female ? QStringLiteral("Ж") : QStringLiteral("М"), r_.pick(Positions()), 0, 0,
                  QDate(1965, 1, 1).addDays(r_.below(365 * 38)),
                  QStringLiteral("+7 (9%1) %2-%3").arg(r_.between(10, 99)).arg(r_.between(100, 999)).arg(r_.between(1000, 9999))});
            employees_.push_back(id);
        }
        // Ids does not do this by itself when it goes out of scope. Without the call the generator
        // would stay behind the rows just written, and the next id taken from it would collide
        // with one of them.
        kartIds.finish();
        c_.employees = kart.rows;
        // Runs parallel to warehouses_, so one position gives both the warehouse and its person.
        // With fewer employees than warehouses they take turns: three people for five warehouses
        // answer for them in the order 0, 1, 2, 0, 1. At least one employee is needed.
        for (size_t w = 0; w < warehouses_.size(); ++w) mol_.push_back(employees_[w % employees_.size()]);

        // goods: kind, brand, series and size make the name; a valid EAN-13
        // as the code for most, an article for the rest
        Insert tovar(s_, QStringLiteral("tovar"),
                     cols("id,idgruppa,name,name2,kod,kod2,kod5,kod52,atolkod,atolok,edizm,stnds,cenar,price,usl"));
        Insert card(s_, QStringLiteral("obrt"),
                    cols("id,dat,dokum,idtovar,ttype,idsklad,idmol,idoper,idpost,idsobstv,stnds"));
        QSet<QString> names;
        // Services are counted within the items and come after the goods, so i - goods + 1 below
        // numbers their variants from 1.
        const int goods = z_.items - z_.services;
        for (int i = 0; i < z_.items; ++i) {
            Item it{};
            it.id = ids_.next();
            QString name, kod, brand, unit;
            double group;
            if (i < goods) {
                it.kind = r_.below(nouns);
                const Kind& k = Kinds().at(it.kind);
                const int tier = r_.below(5);
                group = groups_[size_t(it.kind * 5 + tier)];
                // The loop has no limit of its own but ends by the fourth try at the latest: from
                // then on the name carries 10000 + i, which belongs to this item alone. The suffix
                // keeps the names unique even when the words run out of combinations.
                for (int t = 0;; ++t) {
                    brand = r_.pick(Brands());
                    name = QStringLiteral("%1 %2 %3 %4").arg(k.noun, brand, r_.pick(Series()), r_.pick(k.sizes));
                    if (t >= 3) name += QStringLiteral(" арт.%1").arg(10000 + i);
                    if (!names.contains(name)) break;
                }
                unit = k.unit;
                // log-spread prices from a few roubles to tens of thousands
                it.cenar = Kop(std::round(std::exp(3.0 + r_.below(1000) / 1000.0 * 7.5))) * 100 + r_.below(100);
                // 90% at 20, and the remaining tenth split evenly between 10 and 0.
                it.stnds = r_.chance(90) ? 20 : r_.chance(50) ? 10 : 0;
                if (r_.chance(85)) {
                    QString ean = QStringLiteral("46%1").arg(qint64(r_.next() % 10000000000ull), 10, 10, QLatin1Char('0'));
                    int sum = 0;
                    // The EAN-13 sum with weights 1, 3, 1, 3 from the left. For 460000000012 it is
                    // 4 + 18 + 1 + 6 = 29, so the check digit is 1. The outer remainder in the
                    // next step turns 10 into 0 when the sum ends in 0.
                    for (int d = 0; d < 12; ++d) sum += (ean.at(d).digitValue()) * (d % 2 ? 3 : 1);
                    kod = ean + QString::number((10 - sum % 10) % 10);
                } else {
                    kod = QStringLiteral("АРТ-%1").arg(100000 + i);
                }
            } else {
                it.kind = -1;
                group = serviceGroup;
                name = QStringLiteral("%1, вариант %2").arg(r_.pick(Services())).arg(i - goods + 1);
                unit = QStringLiteral("усл.");
                // Whole hundreds of roubles, from 100 to 5000.
                it.cenar = Kop(r_.between(1, 50)) * 10000;
                it.stnds = 20;
                brand = QString();
            }
            names.insert(name);
            tovar({it.id, group, name, db::UpperTwin(name), kod, db::UpperTwin(kod), brand, db::UpperTwin(brand),
                   r_.chance(30) ? QString::number(100000 + i) : QString(), r_.chance(10) ? QStringLiteral("1") : QStringLiteral("0"),
                   unit, it.stnds, rub(it.cenar), r_.chance(5) ? 1 : 0, it.kind < 0 ? 1 : 0});
            if (it.kind < 0) {
                // the card through which the service is sold
                it.card = ids_.next();
                // A sale line has to name an obrt row, and a service has no receipt to create one.
                // This standing card fills the place; its ttype and idoper of -1 keep it apart
                // from the batches, which have 1 and the id of their receipt.
                card({it.card, QDate(1999, 12, 31), QString(), it.id, -1, 0, 0, -1, 0, 0, 18});
                // The item is appended only below, so the present size is the position it will
                // get. The same holds for goods_.
                services_.push_back(int(items_.size()));
            } else {
                goods_.push_back(int(items_.size()));
            }
            items_.push_back(it);
        }
        c_.items = tovar.rows;
        ids_.finish();
        s_.PCommit();
        say(QStringLiteral("directories"), 100);
    }

    // ------------------------------------------------------------ the ledger
    struct Writers {
        // An operation takes its id first and is written last: its batches and lines refer to that
        // id, while the header needs the sum that is known only after them. `line` writes to obrt2
        // and points to its batch through idobrt.
        Insert oper, obrt, line, pay;
        explicit Writers(db::Session& s)
            : oper(s, QStringLiteral("oper"),
                   cols("id,ttype,ttype2,dat,idpost,prodavec,oplata,oplaceno,summa,numdok,datdok,note,note2,idprodaj,"
                        "psc,nsc,dsc,pscf,nscf,dscf,idsklad,idsklad2,oprix")),
              obrt(s, QStringLiteral("obrt"),
                   cols("id,ttype,idtovar,idoper,idpost,idsobstv,dat,dokum,kolvo,cena,stnds,idsklad,idmol,idsklad2,"
                        "idmol2")),
              line(s, QStringLiteral("obrt2"),
                   cols("id,idobrt,idoper,ttype,idsklad,idmol,idsklad2,idmol2,kolvo,dat,dokum,note,cenap,ndsp,"
                        "idprodaj")),
              pay(s, QStringLiteral("oboplata"), cols("id,dat,ttype,summa,idoper,idpost,oplata,numdoc,datdoc,note"))
        {
        }
    };

    // The values of `oplata` in both the operation and its payment. payment() chooses the date and
    // the number series by them.
    static constexpr double kCash = 1946, kBank = 1947;

    void ledger()
    {
        // shares of the operations: receipts 12%, transfers 7%, sales 69%,
        // returns 3%, write-offs 9%; an operation that finds no stock becomes a receipt
        qint64 done = 0;
        std::unique_ptr<Writers> w;
        int chunkDays = 0;
        for (int d = 0; d < z_.days; ++d) {
            if (!w) w = std::make_unique<Writers>(s_);
            const QDate dat = z_.first.addDays(d);
            // The target for all days so far, less what is done, so the fractions carry over. With
            // 4000 operations in 366 days the first day gets 10 and the second 21 - 10 = 11, and
            // the last day brings the total to exactly 4000.
            const qint64 quota = qint64(z_.operations) * (d + 1) / z_.days - done;
            int n[5] = {0, 0, 0, 0, 0}; // receipt, transfer, sale, return, write-off
            for (qint64 i = 0; i < quota; ++i) {
                const int x = r_.below(100);
                // One draw decides the kind: 0 to 11 is a receipt, 12 to 18 a transfer, 19 to 87 a
                // sale, 88 to 90 a return, 91 to 99 a write-off.
                ++n[x < 12 ? 0 : x < 19 ? 1 : x < 88 ? 2 : x < 91 ? 3 : 4];
            }
            // the first weeks fill the empty shop
            if (d < 14) {
                // Transfers stay as they are: they run after the day's receipts and turn into
                // receipts themselves if no store with goods is found.
                n[0] += n[2] + n[3] + n[4];
                n[2] = n[3] = n[4] = 0;
            }
            // Receipts go first so that the day's other operations can use what came in. The
            // others return false before they take an id or a document number or write a row, so
            // the receipt made instead leaves no gap, and each planned operation yields exactly
            // one header.
            for (int i = 0; i < n[0]; ++i) receipt(*w, dat);
            for (int i = 0; i < n[1]; ++i)
                if (!transfer(*w, dat)) receipt(*w, dat);
            for (int i = 0; i < n[2]; ++i)
                if (!sale(*w, dat)) receipt(*w, dat);
            for (int i = 0; i < n[3]; ++i)
                if (!giveBack(*w, dat)) receipt(*w, dat);
            for (int i = 0; i < n[4]; ++i)
                if (!writeOff(*w, dat)) receipt(*w, dat);
            done += quota;
            // one transaction per fortnight of business
            if (++chunkDays == 14 || d + 1 == z_.days) {
                // The inserts are dropped with the chunk and prepared anew on the next day. The
                // last day closes a chunk of any length, so the generator is already past all ids
                // of the ledger when WriteProbeBatch() below draws from it directly.
                w.reset();
                ids_.finish();
                s_.PCommit();
                chunkDays = 0;
                say(QStringLiteral("operations"), int(qint64(d + 1) * 100 / z_.days));
            }
        }
        // the batches the balance benchmark recomputes
        const int take = std::min<int>(10, int(warehouses_.size()));
        QList<double> ws;
        for (int i = 0; i < take; ++i) ws << warehouses_[size_t(i)];
        for (int lines : {10, 2000}) WriteProbeBatch(s_, lines, ws, items_[size_t(goods_.front())].id);
        s_.PCommit();
    }

    // An operation header; everything not given is 0, empty or no date.
    struct Header {
        double id = 0;
        int ttype = 0, ttype2 = 0;
        QDate dat;
        double idpost = 0, seller = 0, payKind = 0;
        bool paid = false;
        // Negative for returns. Receipts, sales and returns include VAT; transfers and write-offs
        // are at purchase price without it.
        Kop summa = 0;
        QString numdok;
        QDate datdok;
        QString note;
        // `idprodaj` is the sale that a return belongs to. `idsklad` is the warehouse that
        // receives and `idsklad2` the one that gives, so sales and write-offs fill only the
        // second.
        double idprodaj = 0, idsklad = 0, idsklad2 = 0;
        // 1 for a receipt whose lots all lie in a warehouse, 0 for one with a lot still unplaced
        // and for every other operation.
        int oprix = 0;
        bool invoice = false, vatInvoice = false;
    };

    void write(Writers& w, const Header& h)
    {
        // A null that still carries the date type, for binding an empty date column.
        const QVariant noDate = QVariant(QMetaType(QMetaType::QDate));
        auto date = [&](const QDate& d) { return d.isValid() ? QVariant(d) : noDate; };
        // The two invoice numbers are counted up only when the flag is set, so each series runs
        // without gaps whatever operations lie between.
        w.oper({h.id, h.ttype, h.ttype2, h.dat, h.idpost, h.seller, h.payKind, h.paid ? 1 : 0, rub(h.summa), h.numdok,
                date(h.datdok), h.note, db::UpperTwin(h.note), h.idprodaj, h.invoice ? 1 : 0,
                h.invoice ? ++numScet_ : 0, h.invoice ? date(h.dat) : noDate, h.vatInvoice ? 1 : 0,
                h.vatInvoice ? ++numScf_ : 0, h.vatInvoice ? date(h.dat) : noDate, h.idsklad, h.idsklad2, h.oprix});
        ++c_.operations;
    }

    // The payment record of an operation, as the payment window makes it:
    // outgoing for receipts and returns, incoming for sales; always positive.
    void payment(Writers& w, const Header& h, int ttype)
    {
        // Cash is paid on the day itself, anything else 0 to 5 days later, which near the end can
        // fall after the last day of the ledger.
        const QDate paidOn = h.payKind == kCash ? h.dat : h.dat.addDays(r_.below(6));
        // Returns carry a negative sum, hence the absolute value; the direction is told by ttype
        // alone. Cash and bank documents have separate number series.
        w.pay({ids_.next(), paidOn, ttype, rub(std::llabs(h.summa)), h.id, h.idpost, h.payKind,
               h.payKind == kCash ? QString::number(++numKassa_) : QStringLiteral("п/п %1").arg(++numBank_), paidOn,
               QString()});
        ++c_.payments;
    }

    // The prevailing warehouse as FGetIdSklad2 finds it: most goods lines,
    // the larger id on equal counts.
    static double prevailing(const QHash<double, int>& counts)
    {
        // The rule for equal counts also makes the result independent of the order in which QHash
        // is walked. Counts of 2 for id 501, 2 for 502 and 1 for 503 give 502. An empty table
        // gives 0, so receipt() handles that case itself.
        double best = 0;
        int most = 0;
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (it.value() > most || (it.value() == most && it.key() > best)) {
                most = it.value();
                best = it.key();
            }
        return best;
    }

    // The list must not be empty. This form gives positions, the one for double gives database
    // ids.
    int anyOf(const std::vector<int>& list) { return list[size_t(r_.below(int(list.size())))]; }
    double anyOf(const std::vector<double>& list) { return list[size_t(r_.below(int(list.size())))]; }

    // A warehouse of the list that holds something, or -1.
    int stocked(const std::vector<int>& list)
    {
        // Eight random tries, not a search: -1 can come back although some warehouse holds goods.
        // A warehouse that is returned has at least one entry left, so the caller's first pick()
        // succeeds and the operation gets at least one line.
        for (int t = 0; t < 8; ++t) {
            const int cand = anyOf(list);
            if (stock_[size_t(cand)].pick(r_)) return cand;
        }
        return -1;
    }

    // Needs no stock and so cannot fail, which is why the other operations fall back on it. It is
    // also the only one that creates batches.
    void receipt(Writers& w, const QDate& dat)
    {
        Header h;
        h.id = ids_.next();
        h.ttype = 1;
        h.dat = dat;
        const int wh = r_.chance(75) ? anyOf(stores_) : anyOf(shops_);
        h.idpost = anyOf(suppliers_);
        h.numdok = QStringLiteral("ТН-%1").arg(++numReceipt_);
        h.datdok = dat.addDays(-r_.below(5));
        h.note = r_.pick(names::ReceiptNotes());
        const int nb = r_.between(1, 15);
        // the last lot of a few receipts is not placed in a warehouse yet
        const bool partly = r_.chance(3);
        Kop cost = 0, vat = 0;
        QHash<double, int> side;
        for (int b = 0; b < nb; ++b) {
            const int itemIdx = goods_[size_t(r_.below(int(goods_.size())))];
            const Item& it = items_[size_t(itemIdx)];
            const QString& unit = names::Kinds().at(it.kind).unit;
            const bool measured = unit == QStringLiteral("м") || unit == QStringLiteral("м2") || unit == QStringLiteral("кг");
            const int qty = measured ? r_.between(10, 120) : r_.between(1, 12);
            // 55 to 80% of the sale price, cut down to a whole kopeck: 9999 at 55% is 5499. All
            // later sums use this stored price, so they agree with the row.
            const Kop cena = it.cenar * r_.between(55, 80) / 100;
            const int bi = int(batches_.size());
            batches_.push_back({ids_.next(), itemIdx, cena});
            const Kop c = cena * qty;
            cost += c;
            // VAT is rounded per lot and then added up, which can differ from VAT on the total:
            // two lots of 333 kopecks at 20% give 67 + 67 = 134, while 666 at once would give 133.
            // Sales and returns add it per line in the same way.
            vat += vatOf(c, it.stnds);
            // most lots go whole into the receipt's warehouse, some are split with a shop
            QList<QPair<int, int>> parts;
            // An unplaced lot still gets its obrt row and counts in the sum, but no lines and no
            // stock, so nothing can be sold from it.
            if (!(partly && b == nb - 1)) {
                if (qty > 1 && r_.chance(12)) {
                    // Between 1 and qty - 1, so that neither part is empty: 10 with a draw of 3
                    // becomes 7 and 3. The drawn shop can be the receipt's own warehouse, which
                    // then gets two lines.
                    const int q2 = r_.between(1, qty - 1);
                    parts << qMakePair(wh, qty - q2) << qMakePair(anyOf(shops_), q2);
                } else {
                    parts << qMakePair(wh, qty);
                }
            }
            const double first = parts.isEmpty() ? 0.0 : warehouses_[size_t(parts.first().first)];
            const double firstMol = parts.isEmpty() ? 0.0 : mol_[size_t(parts.first().first)];
            w.obrt({batches_.back().id, 1, it.id, h.id, h.idpost, r_.chance(93) ? ownership_[0] : ownership_[1], dat,
                    h.numdok, qty, rub(cena), it.stnds, 0, 0, first, firstMol});
            ++c_.batches;
            for (const auto& p : parts) {
                w.line({ids_.next(), batches_.back().id, h.id, 1, warehouses_[size_t(p.first)], mol_[size_t(p.first)],
                        0, 0, p.second, dat, h.numdok, QString(), 0, 0, 0});
                ++c_.lines;
                // Counts lines, not quantities, as prevailing() expects.
                ++side[warehouses_[size_t(p.first)]];
                stock_[size_t(p.first)].put(bi, p.second);
            }
        }
        h.summa = cost + vat;
        h.paid = r_.chance(92);
        h.payKind = h.paid && r_.chance(20) ? kCash : kBank;
        // A receipt with a single lot that is not placed has no lines to judge by, so the
        // warehouse drawn at the start stands in.
        h.idsklad = side.isEmpty() ? warehouses_[size_t(wh)] : prevailing(side);
        h.oprix = partly ? 0 : 1;
        write(w, h);
        ++c_.receipts;
        if (h.paid) payment(w, h, 2);
    }

    bool transfer(Writers& w, const QDate& dat)
    {
        const int from = stocked(stores_);
        if (from < 0) return false;
        const int to = anyOf(shops_);
        Header h;
        h.id = ids_.next();
        h.ttype = 3;
        h.dat = dat;
        h.numdok = QStringLiteral("ПМ-%1").arg(++numTransfer_);
        h.note = r_.pick(names::TransferNotes());
        const int nl = r_.between(1, 19);
        for (int l = 0; l < nl; ++l) {
            Entry* e = stock_[size_t(from)].pick(r_);
            if (!e) break;
            // Half of the time the whole entry moves, which helps to clear old batches out of the
            // stores. `e` stays valid until the put() below, which goes to a shop, while the
            // source is a store and so a different Stock.
            const int q = r_.chance(50) ? e->qty : r_.between(1, e->qty);
            const int bi = e->batch;
            e->qty -= q;
            w.line({ids_.next(), batches_[size_t(bi)].id, h.id, 3, warehouses_[size_t(to)], 0,
                    warehouses_[size_t(from)], mol_[size_t(from)], q, dat, h.numdok, QString(), 0, 0, 0});
            ++c_.lines;
            h.summa += batches_[size_t(bi)].cena * q;
            stock_[size_t(to)].put(bi, q);
        }
        h.idsklad = warehouses_[size_t(to)];
        h.idsklad2 = warehouses_[size_t(from)];
        write(w, h);
        ++c_.transfers;
        return true;
    }

    bool sale(Writers& w, const QDate& dat)
    {
        const int wh = r_.chance(85) ? stocked(shops_) : stocked(stores_);
        if (wh < 0) return false;
        Header h;
        h.id = ids_.next();
        h.ttype = 4;
        h.dat = dat;
        // About two thirds of the sales have no named buyer. They keep 0 here and for that reason
        // get no invoice further down.
        h.idpost = r_.chance(35) ? anyOf(buyers_) : 0;
        h.seller = anyOf(employees_);
        h.note = r_.pick(names::SaleNotes());
        const int nl = r_.between(1, 7);
        Kop cost = 0, vat = 0;
        for (int l = 0; l < nl; ++l) {
            Entry* e = stock_[size_t(wh)].pick(r_);
            if (!e) break;
            // Capped by what the entry holds, so stock cannot go below zero. A small rest is sold
            // as it is, not filled up from another batch.
            const int q = std::min(e->qty, r_.chance(70) ? 1 : r_.between(1, 4));
            const int bi = e->batch;
            e->qty -= q;
            const Item& it = items_[size_t(batches_[size_t(bi)].item)];
            const double lineId = ids_.next();
            w.line({lineId, batches_[size_t(bi)].id, h.id, 4, 0, 0, warehouses_[size_t(wh)], mol_[size_t(wh)], q, dat,
                    QString(), QString(), rub(it.cenar), it.stnds, 0});
            ++c_.lines;
            const Kop a = it.cenar * q;
            cost += a;
            vat += vatOf(a, it.stnds);
            // Kept with the price and rate of this moment, so that a return reverses exactly what
            // was charged.
            sold_.push_back({lineId, h.id, bi, wh, q, it.cenar, it.stnds, h.idpost, h.seller, dat, false});
        }
        // now and then a service goes with the goods
        if (!services_.empty() && r_.chance(4)) {
            const Item& it = items_[size_t(anyOf(services_))];
            // No warehouse on either side, since a service takes nothing from stock. The line is
            // not added to sold_ and therefore cannot be returned.
            w.line({ids_.next(), it.card, h.id, 4, 0, 0, 0, 0, 1, dat, QString(), QString(), rub(it.cenar), it.stnds, 0});
            ++c_.lines;
            cost += it.cenar;
            vat += vatOf(it.cenar, it.stnds);
        }
        // Bounds the memory of a long ledger. At least 10000 lines stay, while giveBack() looks
        // only among the newest 5000, so a sale cut in two by this is out of its reach.
        if (sold_.size() > 20000) sold_.erase(sold_.begin(), sold_.begin() + 10000);
        h.summa = cost + vat;
        h.paid = r_.chance(95);
        h.payKind = h.paid && r_.chance(30) ? kBank : kCash;
        h.invoice = h.idpost != 0 && r_.chance(25);
        h.vatInvoice = h.invoice && r_.chance(60);
        h.idsklad2 = warehouses_[size_t(wh)];
        write(w, h);
        ++c_.sales;
        if (h.paid) payment(w, h, 1);
        return true;
    }

    // A return from a buyer of one or two lines of a recent sale.
    bool giveBack(Writers& w, const QDate& dat)
    {
        if (sold_.size() < 50) return false;
        // A line among the newest 5000 at most. Because it picks a line and not a sale, sales with
        // many lines are returned more often.
        size_t at = sold_.size() - 1 - size_t(r_.below(int(std::min<size_t>(sold_.size(), 5000))));
        while (at > 0 && sold_[at - 1].oper == sold_[at].oper) --at; // the first line of that sale
        // Marking starts at the first line of a sale, so its flag speaks for the whole sale: there
        // is one return per sale at most, even if that took only one of several lines.
        if (sold_[at].returned) return false;
        // Stays valid to the end because sold_ does not change its size here. It is needed after
        // the loop too, when `at` has already moved on.
        const SoldLine& first = sold_[at];
        Header h;
        h.id = ids_.next();
        h.ttype = 4;
        h.ttype2 = 1;
        h.dat = dat;
        h.idpost = first.post;
        h.seller = first.seller;
        h.idprodaj = first.oper;
        h.numdok = QStringLiteral("ВЗ-%1").arg(++numReturn_);
        h.note = QStringLiteral("Возврат по заявлению покупателя");
        const int nl = r_.chance(25) ? 2 : 1;
        Kop cost = 0, vat = 0;
        // Stops at the end of the sale, so a return of two lines from a sale with a single line
        // has just one.
        for (int l = 0; l < nl && at < sold_.size() && sold_[at].oper == first.oper; ++l, ++at) {
            SoldLine& sl = sold_[at];
            sl.returned = true;
            const int q = r_.between(1, sl.qty);
            // the sides are those of the sold line; the quantity is negative
            w.line({ids_.next(), batches_[size_t(sl.batch)].id, h.id, 4, 0, 0, warehouses_[size_t(sl.w)],
                    mol_[size_t(sl.w)], -q, dat, h.numdok, QString(), rub(sl.cenap), sl.ndsp, sl.line});
            ++c_.lines;
            const Kop a = sl.cenap * q;
            cost += a;
            vat += vatOf(a, sl.ndsp);
            stock_[size_t(sl.w)].put(sl.batch, q);
        }
        h.summa = -(cost + vat);
        h.paid = r_.chance(90);
        h.payKind = kCash;
        h.idsklad2 = warehouses_[size_t(first.w)];
        write(w, h);
        ++c_.returns;
        if (h.paid) payment(w, h, 2);
        return true;
    }

    bool writeOff(Writers& w, const QDate& dat)
    {
        // Filled on the first call with every position from 0; later calls find the sizes equal
        // and skip it.
        if (all_.size() != warehouses_.size())
            for (size_t i = all_.size(); i < warehouses_.size(); ++i) all_.push_back(int(i));
        const int wh = stocked(all_);
        if (wh < 0) return false;
        Header h;
        h.id = ids_.next();
        h.ttype = 2;
        h.dat = dat;
        h.numdok = QStringLiteral("СП-%1").arg(++numWriteOff_);
        const QString reason = r_.pick(names::WriteOffReasons());
        h.note = QStringLiteral("Списание: ") + reason.toLower();
        const int nl = r_.between(1, 5);
        for (int l = 0; l < nl; ++l) {
            Entry* e = stock_[size_t(wh)].pick(r_);
            if (!e) break;
            const int q = std::min(e->qty, r_.between(1, 2));
            const int bi = e->batch;
            e->qty -= q;
            w.line({ids_.next(), batches_[size_t(bi)].id, h.id, 2, 0, 0, warehouses_[size_t(wh)], mol_[size_t(wh)], q,
                    dat, h.numdok, reason, 0, 0, 0});
            ++c_.lines;
            h.summa += batches_[size_t(bi)].cena * q;
        }
        h.idsklad2 = warehouses_[size_t(wh)];
        write(w, h);
        ++c_.writeOffs;
        return true;
    }

    db::Session& s_;
    Size z_;
    Rng r_;
    std::function<void(const QString&, int)> progress_;
    Ids ids_;
    Counts c_;

    // Database ids, except that mol_ runs parallel to warehouses_. The int lists below hold
    // positions instead: shops_, stores_ and all_ in warehouses_, goods_ and services_ in items_.
    std::vector<double> groups_, warehouses_, mol_, suppliers_, buyers_, employees_;
    QList<double> ownership_;
    std::vector<int> shops_, stores_, all_;
    std::vector<Item> items_;
    std::vector<int> goods_, services_;
    std::vector<Batch> batches_;
    std::vector<Stock> stock_;
    std::vector<SoldLine> sold_;
    qint64 numReceipt_ = 0, numTransfer_ = 0, numWriteOff_ = 0, numReturn_ = 0, numScet_ = 0, numScf_ = 0,
           numKassa_ = 0, numBank_ = 0;
};

} // namespace

// Commits in chunks as it goes, so an exception midway leaves the earlier part in the database.
// BuildFile() deals with this by filling a copy that it deletes on failure.
Counts Generate(db::Session& s, const Size& size, std::uint64_t seed,
                const std::function<void(const QString&, int)>& progress)
{
    Generator g(s, size, seed, progress);
    return g.run();
}

QString ProbeNote(int lines)
{
    return QStringLiteral("Пробная карточка: %1 строк").arg(lines);
}

// `warehouses` needs at least one entry. The balances of the card are computed here, but the
// commit is left to the caller. Returns the id of the card.
double WriteProbeBatch(db::Session& s, int lines, const QList<double>& warehouses, double idtovar)
{
    // A hand-made card (idoper 0): received into the first warehouse, then
    // moved to the others, sold, written off and topped up in turn, so that
    // every kind of line and every balance column has work to do.
    const QDate start(2024, 1, 9);
    const double id = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into obrt (id, ttype, idtovar, idoper, idpost, idsobstv, dat, kolvo, cena, stnds, "
                          "note) values (?, 1, ?, 0, 0, 0, ?, ?, 100, 20, ?)"),
           {id, idtovar, start, lines * 10, ProbeNote(lines)});
    // Reserves the ids of all lines in one statement. gen_id returns the value after the step:
    // from 700 with 10 lines it gives 710, so base is 700 and the lines take 701 to 710.
    const double base = s.scalar(QStringLiteral("select gen_id(deti, cast(? as bigint)) from rdb$database"), {lines}).toDouble()
                        - lines;
    db::Query q = s.prepare(QStringLiteral("insert into obrt2 (id, idobrt, idoper, ttype, idsklad, idsklad2, kolvo, dat) "
                                           "values (?, ?, 0, ?, ?, ?, ?, ?)"));
    const int n = int(warehouses.size());
    for (int i = 0; i < lines; ++i) {
        // each round of four lines works on the next of the other warehouses
        const double main = warehouses.at(0), other = warehouses.at(n > 1 ? 1 + (i / 4) % (n - 1) : 0);
        int ttype = 1;
        // The opening line brings in ten units for each line of the card. A round of four takes at
        // most 4 from the first warehouse, so 2000 lines draw about 2000 of the 20000, and it does
        // not run dry.
        double to = main, from = 0, kolvo = lines * 10;
        if (i > 0) switch (i % 4) {
            case 0: ttype = 1; to = other; from = 0; kolvo = 1; break;
            case 1: ttype = 3; to = other; from = main; kolvo = 3; break;
            case 2: ttype = 4; to = 0; from = other; kolvo = 1; break;
            case 3: ttype = 2; to = 0; from = main; kolvo = 1; break;
            }
        // Four lines share a day, so 2000 lines spread over 500 days.
        const QVariantList v{base + 1 + i, id, ttype, to, from, kolvo, start.addDays(i / 4)};
        for (int k = 0; k < v.size(); ++k) q.bindValue(k, v.at(k));
        db::Session::run(q);
    }
    // Has to follow the last line, as the balances are worked out from the lines present.
    warehouse::SetOi(s, id);
    return id;
}

// The smallest data the probe cards need: ten warehouses and one item, with no operations or
// counterparties. Ids come one at a time from the generator, which is fine for so few rows.
void GenerateEmpty(db::Session& s)
{
    QList<double> ws;
    for (int w = 1; w <= 10; ++w) {
        const double id = s.GenId(QStringLiteral("deti"));
        const QString name = QStringLiteral("Склад №%1").arg(w);
        s.exec(QStringLiteral("insert into sklad (id, name, name2) values (?, ?, ?)"), {id, name, db::UpperTwin(name)});
        ws << id;
    }
    const double item = s.GenId(QStringLiteral("deti"));
    const QString name = QStringLiteral("Молоток Зубр Мастер 500 г");
    s.exec(QStringLiteral("insert into tovar (id, idgruppa, name, name2, edizm, usl) values (?, 0, ?, ?, 'шт.', 0)"),
           {item, name, db::UpperTwin(name)});
    for (int lines : {10, 2000}) WriteProbeBatch(s, lines, ws, item);
    s.PCommit();
}

namespace {
// The database header's forced-writes flag. The build runs without it (the
// engine then leaves the flushing of pages to the system, three times faster
// here) and sets it again at the end, so that the file commits as the
// shipped database does and the benchmarks measure what a user gets.
QString setForcedWrites(const QString& path, bool on)
{
    const QByteArray file = QFileInfo(path).absoluteFilePath().toLocal8Bit();
    const QByteArray user("SYSDBA");
    QByteArray dpb;
    // The parameter block is a version byte followed by entries of tag, length and value. The user
    // name has length 6, the flag length 1 and the value 1 or 0.
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name)).append(char(user.size())).append(user);
    dpb.append(char(isc_dpb_force_write)).append(char(1)).append(char(on ? 1 : 0));
    ISC_STATUS_ARRAY status{};
    isc_db_handle h = 0;
    // Attaching with this parameter is what changes the flag, so the connection has no other use
    // and is closed at once. A nonzero result means failure, with the reason in `status`.
    if (isc_attach_database(status, 0, file.constData(), &h, short(dpb.size()), dpb.constData())) {
        char buf[512];
        const ISC_STATUS* p = status;
        // fb_interpret writes one message per call and moves `p` along the status vector until
        // none is left. An empty outcome is replaced by a general text, because an empty string
        // means success to the caller.
        QString msg;
        while (fb_interpret(buf, sizeof buf, &p)) msg += QString::fromLocal8Bit(buf) + QLatin1Char(' ');
        return msg.trimmed().isEmpty() ? QStringLiteral("cannot attach ") + path : msg.trimmed();
    }
    isc_detach_database(status, &h);
    return {};
}
} // namespace

// Returns an empty string on success and a message otherwise. An existing `to` is left alone until
// the new file is complete, so a failed build does not cost the previous one. `fill` may commit as
// often as it likes; what it leaves open is committed afterwards.
QString BuildFile(const QString& from, const QString& to, const std::function<void(db::Session&)>& fill)
{
    const QString part = to + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a leftover from an interrupted build would make the copy
    // fail.
    QFile::remove(part);
    if (!QFileInfo(from).isFile()) return QStringLiteral("no database to copy: ") + from;
    if (!QFile::copy(from, part)) return QStringLiteral("cannot copy %1 to %2").arg(from, part);
    // The copy takes over the permissions of its source, and a read-only source would give a
    // database that cannot be written.
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    QString error = setForcedWrites(part, false);
    if (error.isEmpty()) {
        db::Session s(QStringLiteral("shopgen"));
        db::ConnectParams p;
        p.database = QFileInfo(part).absoluteFilePath(); // no server: the embedded engine
        const db::ConnectResult r = s.open(p);
        if (!r.ok) {
            error = r.error;
        } else {
            try {
                fill(s);
                s.PCommit();
            } catch (const db::Error& e) {
                error = e.text;
            }
            // Reached after an error in `fill` too. The session must be gone before the flag is
            // set again below, which opens its own connection to the file.
            s.close();
        }
    }
    if (error.isEmpty()) error = setForcedWrites(part, true);
    if (!error.isEmpty()) {
        QFile::remove(part);
        return error;
    }
    // QFile::rename does not replace an existing file, so the old one has to go first. If the
    // renaming then fails, the finished database remains under its .part name.
    QFile::remove(to);
    if (!QFile::rename(part, to)) return QStringLiteral("cannot rename %1 to %2").arg(part, to);
    return {};
}

} // namespace shopgen
