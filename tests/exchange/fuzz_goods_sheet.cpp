// libFuzzer target for the goods import's sheet reader: the input is written
// to a file and opened as the import opens a user's file (an .xlsx package or
// anything else), and the cells the import reads are read. An input that is
// an OLE compound file would go to the legacy-workbook reader process, whose
// freexl is the library's own code: here the input is read instead as what
// that process writes, so that our reading of its stream is fuzzed. Built
// with clang when TSK_FUZZ is on (see scripts/fuzz).

#include "exchange/import/sheet_reader.h"

#include <QByteArray>
#include <QTemporaryFile>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void readCells(const exchange::OpenedSheet& opened)
{
    if (!opened.sheet) return;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.startsWith("TSKXLS1\n") || bytes.startsWith(QByteArray("\xD0\xCF\x11\xE0", 4))) {
        for (int number : {1, 2}) readCells(exchange::ReadXlsStream(bytes, number));
        return 0;
    }
    QTemporaryFile f;
    if (!f.open()) return 0;
    f.write(bytes);
    f.close();
    for (int number : {1, 2}) readCells(exchange::OpenSheet(f.fileName(), number));
    return 0;
}
