/*
 * Converts worksheet addresses to row and column numbers and back. Writing runs from RangeName
 * through CellName to ColumnName; reading runs from ParseRange to ParseCell, which checks the
 * result against the sheet's limits. Both parsers write *out on success alone and accept a null
 * out.
 */
#include "cellref.h"

#include <algorithm>

namespace xlsx {

bool Range::valid() const
{
    return CellRef{row1, col1}.valid() && CellRef{row2, col2}.valid();
}

Range Range::normalized() const
{
    return {std::min(row1, row2), std::min(col1, col2), std::max(row1, row2), std::max(col1, col2)};
}

QString ColumnName(int col)
{
    if (col < 1 || col > kMaxColumns) return {};
    QChar buf[4];
    int n = 0;
    while (col > 0) {
        // Letters act as digits 1 to 26 with no zero, hence the col - 1. Column 28 gives 27 % 26 =
        // 1, a B, then col 1 gives A, and the reversed buffer reads "AB".
        const int rem = (col - 1) % 26;
        buf[n++] = QChar(u'A' + rem);
        col = (col - 1) / 26;
    }
    QString s;
    s.reserve(n);
    while (n > 0) s.append(buf[--n]);
    return s;
}

QString CellName(int row, int col)
{
    return ColumnName(col) + QString::number(row);
}

QString RangeName(const Range& r)
{
    const QString a = CellName(r.row1, r.col1);
    if (r.row1 == r.row2 && r.col1 == r.col2) return a;
    return a + u':' + CellName(r.row2, r.col2);
}

bool ParseCell(QStringView text, CellRef* out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == u'$') ++i;
    long long col = 0;
    qsizetype letters = 0;
    while (i < n) {
        const QChar c = text[i].toUpper();
        if (c < u'A' || c > u'Z') break;
        col = col * 26 + (c.unicode() - u'A' + 1);
        // The caps on letters and digits stop long input before col or row can overflow; "XFE1"
        // passes them and is refused by valid() below.
        if (++letters > 3) return false;
        ++i;
    }
    if (letters == 0) return false;
    if (i < n && text[i] == u'$') ++i;
    long long row = 0;
    qsizetype digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        row = row * 10 + (text[i].unicode() - u'0');
        if (++digits > 7) return false;
        ++i;
    }
    if (digits == 0 || i != n) return false;
    CellRef r{int(row), int(col)};
    if (!r.valid()) return false;
    if (out) *out = r;
    return true;
}

bool ParseRange(QStringView text, Range* out)
{
    const qsizetype colon = text.indexOf(u':');
    CellRef a, b;
    if (colon < 0) {
        if (!ParseCell(text, &a)) return false;
        b = a;
    } else if (!ParseCell(text.left(colon), &a) || !ParseCell(text.mid(colon + 1), &b)) {
        return false;
    }
    if (out) *out = Range{a.row, a.col, b.row, b.col}.normalized();
    return true;
}

} // namespace xlsx
