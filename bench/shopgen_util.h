#pragma once
// What the generators share: the seeded numbers, the ids counted on from a
// generator, and one prepared insert per table.

#include "core/db/session.h"

#include <QStringList>
#include <QVariantList>
#include <cstdint>

namespace shopgen {

// splitmix64: the same numbers from the same seed on every machine and
// compiler, which the standard distributions do not promise.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : int(next() % std::uint64_t(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <class L>
    const auto& pick(const L& list)
    {
        return list.at(below(int(list.size())));
    }

private:
    std::uint64_t s_;
};

// Ids of the rows written here: counted on from the generator's value, and the
// generator moved past them once per chunk (one statement, not one per row).
class Ids {
public:
    Ids(db::Session& s, const char* generator) : s_(s), gen_(QString::fromLatin1(generator))
    {
        base_ = cur_ = s.scalar(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(gen_)).toDouble();
    }
    double next() { return ++cur_; }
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
        Q_ASSERT(values.size() == n_);
        for (int i = 0; i < n_; ++i) q_.bindValue(i, values.at(i));
        db::Session::run(q_);
        ++rows;
    }
    qint64 rows = 0;

private:
    db::Query q_;
    int n_ = 0;
};

} // namespace shopgen
