#pragma once
// What the access tests compare: every user table's rows and every
// generator's value, read as committed, before and after a refused write.

#include "core/db/session.h"

#include <QCryptographicHash>
#include <QMap>
#include <QStringList>

namespace testing {

// Rows and a digest of the contents of each user table, and each generator.
inline QMap<QString, QString> DatabaseState(db::Session& s)
{
    QMap<QString, QString> state;
    QStringList tables;
    db::Query t = s.browse(QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                          "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"));
    while (t.next()) tables << t.value(0).toString();
    for (const QString& table : tables) {
        // names from the system tables, never user text
        db::Query q = s.browse(QStringLiteral("select * from \"%1\"").arg(table));
        QCryptographicHash h(QCryptographicHash::Sha1);
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.columnCount(); ++c) cells << q.value(c).toString();
            rows << cells.join(QChar(0x1f));
        }
        rows.sort(); // the order of an unordered select is the engine's, not the data's
        for (const QString& r : rows) h.addData(r.toUtf8());
        state.insert(table, QString::number(rows.size()) + QLatin1Char('/') + QString::fromLatin1(h.result().toHex()));
    }
    QStringList generators;
    db::Query g = s.browse(QStringLiteral("select trim(rdb$generator_name) from rdb$generators "
                                          "where coalesce(rdb$system_flag, 0) = 0"));
    while (g.next()) generators << g.value(0).toString();
    for (const QString& gen : generators) {
        db::Query v = s.browse(QStringLiteral("select gen_id(\"%1\", 0) from rdb$database").arg(gen));
        state.insert(QStringLiteral("gen ") + gen, v.next() ? v.value(0).toString() : QStringLiteral("?"));
    }
    return state;
}

// The tables (and generators) whose state differs.
inline QStringList Changed(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value()) changed << it.key();
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key())) changed << it.key();
    return changed;
}

} // namespace testing
