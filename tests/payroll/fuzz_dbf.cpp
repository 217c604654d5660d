// libFuzzer target for the payroll tables' reader and writer: any bytes are
// read as a payroll table found in the payroll folder, every value of every
// row is read, a row is appended and filled, and the table written back must
// read again with that row more. Built with clang when TSK_FUZZ is on (see
// scripts/fuzz).

#include "payroll/sync/dbf_table.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        payroll::sync::DbfTable t(bytes, QStringLiteral("fuzz.dbf"));
        const int rows = t.count();
        const int fields = t.fieldCount();
        for (int r = 0; r < rows && r < 2000; ++r)
            for (int f = 0; f < fields; ++f) {
                (void)t.text(r, f);
                (void)t.number(r, f);
                (void)t.date(r, f);
                (void)t.logical(r, f);
            }
        if (fields == 0) return 0;
        const int added = t.append();
        for (int f = 0; f < fields; ++f) {
            const char type = t.info(f).type;
            if (type == 'N' || type == 'F') {
                try {
                    t.setNumber(added, f, 1);
                } catch (const payroll::sync::DbfError&) {
                }
            } else if (type == 'D') t.setDate(added, f, QDate(2024, 2, 29));
            else if (type == 'L') t.setLogical(added, f, true);
            else t.setText(added, f, QStringLiteral("Тест"));
        }
        const QByteArray written = t.bytes();
        payroll::sync::DbfTable again(written, QStringLiteral("fuzz.dbf"));
        if (again.count() != rows + 1) __builtin_trap();
    } catch (const payroll::sync::DbfError&) {
    }
    return 0;
}
