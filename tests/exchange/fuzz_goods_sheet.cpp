// libFuzzer target for the goods import's sheet reader: the input is written
// to a file and opened as the import opens a user's file (an .xlsx package,
// a legacy .xls compound file, or anything else), and the cells the import
// reads are read. Built with clang when TSK_FUZZ is on (see scripts/fuzz).

#include "exchange/import/sheet_reader.h"

#include <QTemporaryFile>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryFile f;
    if (!f.open()) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    for (int number : {1, 2}) {
        const exchange::OpenedSheet opened = exchange::OpenSheet(f.fileName(), number);
        if (!opened.sheet) continue;
        const exchange::SheetSource& s = *opened.sheet;
        const int rows = std::min(s.lastRow(), 300), cols = std::min(s.lastColumn(), 40);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                s.kind(r, c);
                s.text(r, c);
                bool ok = false;
                s.number(r, c, &ok);
            }
    }
    return 0;
}
