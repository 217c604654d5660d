#pragma once
// One worksheet of a goods workbook, read cell by cell whatever the file is:
// an .xlsx package through our workbook layer, a legacy .xls (BIFF inside an
// OLE compound file) through freexl in a reader process of its own. The kind is told by the file's first
// bytes, not by its name, so a renamed file is read for what it is.
//
// Outside workbooks are untrusted: every failure comes back as a message the
// user can act on, never as a crash.

#include <QString>

#include <memory>

namespace exchange {

enum class CellKind { Empty, Number, Text, Date, Error };

class SheetSource {
public:
    virtual ~SheetSource() = default;
    virtual int lastRow() const = 0;
    virtual int lastColumn() const = 0;
    virtual CellKind kind(int row, int col) const = 0;
    // The cell as text: texts as they are, numbers as plain digits ("4600000000000",
    // "12.5"), dates as dd.mm.yyyy, empty cells and errors as "".
    virtual QString text(int row, int col) const = 0;
    // The cell as a number: numbers as they are, empty cells as 0, texts that
    // hold a number ("12,50", " 1 200.5") converted; false in *ok otherwise.
    virtual double number(int row, int col, bool* ok) const = 0;
};

struct OpenedSheet {
    std::unique_ptr<SheetSource> sheet; // null on failure
    QString error;                      // what went wrong, for the user
    int sheetCount = 0;
};

// Opens sheet `number` (from 1) of the workbook at `path`. A legacy workbook
// is read by a process of its own (tsk_xlsread), so that a file that crashes
// the reader gives a message instead.
OpenedSheet OpenSheet(const QString& path, int number);

// The sheet from what the legacy-workbook reader wrote; anything malformed is
// a message. Exposed for the fuzz target.
OpenedSheet ReadXlsStream(const QByteArray& bytes, int number);

} // namespace exchange
