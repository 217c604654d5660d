/*
 * Creates a database by handing CREATE DATABASE straight to the Firebird client library, and
 * returns a failure as text instead of throwing.
 */
#include "create_db.h"

#include <QDir>
#include <QFileInfo>
#include <ibase.h>

namespace schema {

QString CreateDatabaseFile(const QString& path, int pageSize)
{
    const QString abs = QFileInfo(path).absoluteFilePath();
    QDir().mkpath(QFileInfo(abs).absolutePath());
    QString quoted = abs;
    // The path goes into the statement as a literal, so a quote in it is doubled.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    const QByteArray sql = QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE %2 DEFAULT CHARACTER SET WIN1251")
                               .arg(quoted)
                               .arg(pageSize)
                               .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle dbh = 0;
    isc_tr_handle trh = 0;
    // Both handles start at zero; the statement itself opens the connection and leaves it in dbh.
    // The 3 is the SQL dialect.
    if (isc_dsql_execute_immediate(status, &dbh, &trh, 0, sql.constData(), 3, nullptr)) {
        char buf[512];
        QString msg;
        const ISC_STATUS* p = status;
        // Each call gives one message and moves p along the status vector, until 0 ends it.
        while (fb_interpret(buf, sizeof buf, &p)) {
            if (!msg.isEmpty()) msg += QLatin1Char('\n');
            msg += QString::fromLocal8Bit(buf);
        }
        return msg.isEmpty() ? QStringLiteral("CREATE DATABASE failed") : msg;
    }
    isc_detach_database(status, &dbh);
    return {};
}

} // namespace schema
