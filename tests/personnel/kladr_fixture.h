#pragma once
// A small address classifier for tests: a database file made from
// fixtures/kladr.sql in the test's working folder, and the connection that
// reaches it the way the test reaches the main database.

#include "core/db/session.h"
#include "core/schema/create_db.h"
#include "core/schema/upgrade.h"
#include "personnel/kladr/kladr.h"
#include "tests/support/dbfixture.h"

#include <QDir>
#include <QFile>

#ifndef TSK_KLADR_SQL
#error "TSK_KLADR_SQL names the classifier's script"
#endif

namespace testing {

// Makes KLADR.FDB in `dir` from the fixture script; "" on success, else why not.
inline QString BuildClassifier(const QString& dir, QString* file)
{
    *file = QDir(dir).filePath(QStringLiteral("KLADR.FDB"));
    QFile::remove(*file);
    const QString created = schema::CreateDatabaseFile(*file, 4096);
    if (!created.isEmpty()) return created;
    QFile script(QStringLiteral(TSK_KLADR_SQL));
    if (!script.open(QIODevice::ReadOnly)) return QStringLiteral("no script ") + script.fileName();
    db::Session s(QStringLiteral("kladr-build"));
    const db::ConnectResult r = openTarget(s, *file, QStringLiteral("embedded"));
    if (!r.ok) return r.error;
    try {
        for (const QString& st : schema::SplitScript(QString::fromUtf8(script.readAll()))) {
            s.exec(st);
            if (st.startsWith(QLatin1String("CREATE"))) s.PCommit(); // a table is there for its rows once committed
        }
        s.PCommit();
    } catch (const db::Error& e) {
        return e.text;
    }
    s.close();
    return {};
}

// Where the classifier is, reached as the main database is ("embedded" or "server").
inline db::ConnectParams ClassifierParams(const QString& file, const QString& target)
{
    db::ConnectParams p;
    p.database = file;
    p.password = serverPassword();
    p.server = target == QLatin1String("server") ? QStringLiteral("127.0.0.1") : QString();
    return p;
}

} // namespace testing
