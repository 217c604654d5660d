// Writes the seeds the country table's fuzz run starts from: small tables
// in both Russian code pages, one with a deleted record.

#include "oksm_fixture.h"

#include <QDir>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QList<testing::OksmRow> rows = {
        {QStringLiteral("643"), QStringLiteral("Российская Федерация")},
        {QStringLiteral("112"), QStringLiteral("Беларусь"), true},
        {QStringLiteral("4"), QStringLiteral("Афганистан")},
    };
    const bool ok = testing::WriteOksm(out.filePath(QStringLiteral("cp1251.dbf")), rows, 201) &&
                    testing::WriteOksm(out.filePath(QStringLiteral("cp866.dbf")), rows, 38) &&
                    testing::WriteOksm(out.filePath(QStringLiteral("one.dbf")), {rows.first()}, 201);
    return ok ? 0 : 1;
}
