// tsk_xlsread <workbook> <sheet number from 1>: reads one sheet of a legacy
// .xls workbook with freexl and writes it to standard output as
// xls_stream.h describes. No Qt, so that it starts in a moment.

#include "xls_stream.h"

#include <freexl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace exchange::xlsstream;

// Cell records pile up here until finish() puts the header in front of them, since the final
// status is known only at the end.
std::string out;

void put(const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }

// memcpy takes the bit pattern, so a double such as 2.5 goes out as its raw bytes and is not cut
// to an integer. T may be at most eight bytes wide, the size of u.
template <typename T>
void putLe(T v)
{
    unsigned char b[sizeof(T)];
    uint64_t u = 0;
    std::memcpy(&u, &v, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
    put(b, sizeof(T));
}

int finish(int32_t status, int32_t sheets, uint32_t rows, uint32_t cols)
{
    // the header goes first: the cells were collected after a placeholder
    std::string head(kMagic, sizeof(kMagic));
    // After the swap, out holds the magic and head the collected records, which are appended again
    // behind the four header fields.
    out.swap(head);
    putLe<int32_t>(status);
    putLe<int32_t>(sheets);
    putLe<uint32_t>(rows);
    putLe<uint32_t>(cols);
    out += head;
    putLe<uint32_t>(kEnd);
    const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
    // The exit code tells only whether the stream was written; a workbook that can't be read still
    // exits with 0 and shows in the status.
    return written ? 0 : 3;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return finish(kUsage, 0, 0, 0);
    // Text that isn't a number gives 0, which the range check below treats as a missing sheet.
    const long number = std::strtol(argv[2], nullptr, 10);
    const void* h = nullptr;
    int rc = freexl_open(argv[1], &h);
    if (rc != FREEXL_OK) {
        if (h) freexl_close(h);
        return finish(rc, 0, 0, 0);
    }
    unsigned int info = 0;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(h);
        return finish(kPassword, 0, 0, 0);
    }
    unsigned int count = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) count = 0;
    // A missing sheet is not an error status: asking for sheet 4 of 3 sends status 0, count 3 and
    // no rows, and the count tells the parent why.
    if (number < 1 || static_cast<unsigned long>(number) > count) {
        freexl_close(h);
        return finish(0, int32_t(count), 0, 0);
    }
    if ((rc = freexl_select_active_worksheet(h, static_cast<unsigned short>(number - 1))) != FREEXL_OK) {
        freexl_close(h);
        return finish(rc, int32_t(count), 0, 0);
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if ((rc = freexl_worksheet_dimensions(h, &rows, &cols)) != FREEXL_OK) {
        freexl_close(h);
        return finish(rc, int32_t(count), 0, 0);
    }
    // Widened to 64 bits before multiplying, so the product can't wrap. 65536 rows by 256 columns
    // give 16777216 and pass.
    if (uint64_t(rows) * cols > kMaxCells) {
        freexl_close(h);
        return finish(kTooLarge, int32_t(count), rows, cols);
    }
    for (unsigned int row = 0; row < rows; ++row)
        for (unsigned short col = 0; col < cols; ++col) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, row, col, &v) != FREEXL_OK) continue;
            uint8_t kind = 0;
            double num = 0;
            const char* text = nullptr;
            switch (v.type) {
            case FREEXL_CELL_INT:
                kind = Int;
                num = v.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                kind = Double;
                num = v.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                kind = Text;
                text = v.value.text_value;
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                kind = Date;
                text = v.value.text_value;
                break;
            case FREEXL_CELL_TIME:
                kind = Time;
                text = v.value.text_value;
                break;
            // Empty cells leave no record, so the parent must place cells by row and column, not
            // by their order in the stream.
            default: continue;
            }
            const uint32_t len = text ? uint32_t(std::strlen(text)) : 0;
            putLe<uint32_t>(row);
            putLe<uint32_t>(col);
            put(&kind, 1);
            putLe<double>(num);
            putLe<uint32_t>(len);
            if (len) put(text, len);
        }
    // The text pointers belong to freexl, so the handle is closed only after the last text has
    // been copied into out.
    freexl_close(h);
    return finish(0, int32_t(count), rows, cols);
}
