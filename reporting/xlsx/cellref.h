#pragma once
// Cell addresses of a worksheet: column letters, "D4" cells and "A5:M9" ranges.
// Rows and columns count from 1, as the worksheet shows them.

#include <QString>
#include <QStringView>

namespace xlsx {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384; // "XFD"

struct CellRef {
    int row = 0;
    int col = 0;
    bool valid() const { return row >= 1 && row <= kMaxRows && col >= 1 && col <= kMaxColumns; }
};

struct Range {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    static Range cell(int row, int col) { return {row, col, row, col}; }
    bool valid() const;
    // Puts the corners in order (top-left first).
    Range normalized() const;
};

// Letters of a column: 1 "A", 26 "Z", 27 "AA", 16384 "XFD"; empty outside 1..16384.
QString ColumnName(int col);
// "D4" from row 4, column 4.
QString CellName(int row, int col);
QString RangeName(const Range& r);

// Reads "D4", "$D$4" or "d4"; false when it is not a cell address inside the sheet.
bool ParseCell(QStringView text, CellRef* out);
// Reads "A5:M9" or a single cell "A5".
bool ParseRange(QStringView text, Range* out);

} // namespace xlsx
