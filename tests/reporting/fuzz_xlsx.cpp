// libFuzzer target for the workbook reader: a whole package when the input
// starts like a zip archive, otherwise the XML of a worksheet on its own.
// Built with clang when TSK_FUZZ is on:
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTSK_FUZZ=ON && cmake --build build-fuzz --target fuzz_xlsx
//   build-fuzz/tests/reporting/fuzz_xlsx -max_total_time=60

#include "reporting/xlsx/internal.h"

#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

namespace {

void ReadEverything(xlsx::Sheet* s)
{
    if (!s) return;
    const int rows = std::min(s->lastRow(), 200), cols = std::min(s->lastColumn(), 50);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            s->text(r, c);
            s->number(r, c);
            s->format(r, c);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        QTemporaryFile f;
        if (!f.open()) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
        f.close();
        xlsx::Workbook wb;
        // small limits keep a bomb among the inputs quick and inside the
        // fuzzer's memory limit, and take the refusing path too
        if (!wb.open(f.fileName(), xlsx::ReadLimits{16u << 20, 64u << 20})) return 0;
        for (int i = 1; i <= std::min(wb.sheetCount(), 4); ++i) ReadEverything(wb.sheet(i));
        return 0;
    }
    xlsx::WorkbookData book;
    book.styles.createDefault();
    xlsx::SheetData sheet;
    sheet.book = &book;
    if (!sheet.load(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    std::string head, tail;
    sheet.prepareSave(&head, &tail);
    return 0;
}
