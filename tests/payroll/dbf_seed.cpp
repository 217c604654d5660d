// Writes the payroll tables of the tests' fixture into a folder, as seeds for
// the payroll tables' fuzz target.

#include "sync_fixture.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    using namespace testing::orvek;
    return makeFolder(dir, {{{"NLS", 1}, {"FAM", QStringLiteral("ИВАНОВ")}, {"IM", QStringLiteral("ИВАН")},
                             {"BIRTHDAY", QDate(1980, 1, 2)}, {"DAYCAS", false}}})
               ? 0
               : 1;
}
