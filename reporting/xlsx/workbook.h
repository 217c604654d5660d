#pragma once
// Our own small .xlsx layer: opens a workbook (a report template or a file to
// import), reads and writes cells of its worksheets, formats them, and saves
// the whole package again. Worksheet cells live in a compact store of their
// own, so a sheet of a hundred thousand rows costs about as much memory as its
// values; the sheet XML is generated piece by piece straight into the archive
// when saving.
//
// Writing keeps the look of the template: a value written into a cell takes
// that cell's style, or else the row's or the column's, so numbers and dates
// keep the number formats the template gives them.

#include "cellref.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

namespace xlsx {

class WorkbookData;
class SheetData;

// Sides of a border drawn over a range: the outer edges and the inside lines.
enum BorderSide : int {
    BorderLeft = 1,
    BorderTop = 2,
    BorderBottom = 4,
    BorderRight = 8,
    BorderInsideVertical = 16,
    BorderInsideHorizontal = 32,
    BorderOutline = BorderLeft | BorderTop | BorderBottom | BorderRight,
    BorderAll = BorderOutline | BorderInsideVertical | BorderInsideHorizontal,
};

enum class HAlign { General, Left, Center, Right, Fill, Justify, CenterContinuous };
enum class VAlign { Bottom, Top, Center, Justify };

// A change to the look of cells; fields left empty keep what the cell has.
struct StyleChange {
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<double> fontSize;
    std::optional<QString> fontName;
    std::optional<QColor> fill;         // solid fill; an invalid colour removes the fill
    std::optional<bool> wrap;
    std::optional<HAlign> hAlign;
    std::optional<VAlign> vAlign;
    std::optional<QString> numberFormat; // "#,##0.00", "dd.mm.yyyy", "@" …
    int borders = 0;                     // BorderSide flags drawn as thin lines
    bool empty() const;
};

// What a cell looks like, as far as the reports and their tests care.
struct CellFormat {
    bool bold = false;
    bool italic = false;
    double fontSize = 0;
    QString fontName;
    QColor fill;        // invalid: no solid fill
    bool wrap = false;
    int borders = 0;    // BorderLeft/Top/Bottom/Right that have a line
    QString numberFormat;
    bool isDate = false;
    HAlign hAlign = HAlign::General;
};

enum class CellType { Empty, Number, Text, Bool, Error };

struct PageSetup {
    bool landscape = false;
    int fitToWidth = 0;    // pages across; 0 = print at the scale
    int fitToHeight = 0;   // pages down when fitting; 0 = as many as needed
    int scale = 100;
    int paperSize = 9;     // 9 = A4
    double marginLeft = 0.4, marginRight = 0.4, marginTop = 0.6, marginBottom = 0.6; // inches
};

class Sheet {
public:
    QString name() const;

    // --- writing -----------------------------------------------------------
    // Text, number, date (QDate: a real date with a date format), date-time,
    // bool; an invalid QVariant, a null one or an empty text clears the value
    // and keeps the cell's look. A line feed in a text makes a line break
    // (the cell wraps).
    void setValue(int row, int col, const QVariant& value);
    bool setValue(const QString& address, const QVariant& value);
    // One row of values from column firstCol on, in one call.
    void setRow(int row, int firstCol, const QVariantList& values);

    // Changes the look of every cell of the range (cells are created when needed).
    void applyStyle(const Range& range, const StyleChange& change);
    // Thin continuous lines: the chosen outer edges and inside lines of the range.
    void setBorders(const Range& range, int sides = BorderAll);
    void setBold(const Range& range, bool on = true);
    void setItalic(const Range& range, bool on = true);
    void setFill(const Range& range, const QColor& colour);
    // Column defaults for cells that the template does not carry.
    void applyColumnStyle(int col, const StyleChange& change);
    void mergeCells(const Range& range);

    void setColumnWidth(int col, double width); // in characters, as the spreadsheet shows it
    void setColumnHidden(int col, bool hidden = true);
    // Widths that fit the contents of the columns first..last (merged cells left out).
    void autoFitColumns(int first, int last);
    void setRowHeight(int row, double points);
    // Removes rows first..last; the rows below move up.
    void deleteRows(int first, int last);
    // Inserts `count` empty rows before row `before`; the rows below move down
    // with their values, looks, heights and merged blocks. The new rows take
    // the look of the row above them (cell styles, height, merges of that one
    // row), so a table's rows go on as they were drawn.
    void insertRows(int before, int count);
    // Removes columns first..last; the columns to the right move left with
    // their values, looks and widths. Merged blocks shrink or go.
    void deleteColumns(int first, int last);
    void setShowGridLines(bool show);
    void setPageSetup(const PageSetup& setup);

    // --- reading -----------------------------------------------------------
    CellType type(int row, int col) const;
    QVariant value(int row, int col) const; // QString, double, bool; empty QVariant for an empty cell
    // The cell as text: text as it is; a number as plain digits ("4600000000000",
    // "12.5"), never in exponent form or with a trailing ".0"; a date cell as
    // dd.mm.yyyy; empty cells give an empty text.
    QString text(int row, int col) const;
    QString text(const QString& address) const;
    // The cell as a number: numbers as they are, empty cells as 0, texts that
    // hold a number ("12,50", " 1 200.5") converted; otherwise *ok is false.
    double number(int row, int col, bool* ok = nullptr) const;
    double number(const QString& address, bool* ok = nullptr) const;
    QDate date(int row, int col) const; // a number cell read as a date serial
    CellFormat format(int row, int col) const;
    bool hasFormula(int row, int col) const;

    int lastRow() const;    // 0 when the sheet is empty
    int lastColumn() const;
    double columnWidth(int col) const; // 0 when the sheet gives none
    bool isColumnHidden(int col) const;
    double rowHeight(int row) const;   // 0 when the sheet gives none
    bool showGridLines() const;
    QList<Range> mergedRanges() const;

private:
    friend class Workbook;
    friend class WorkbookData;
    explicit Sheet(SheetData* d) : d_(d) {}
    SheetData* d_;
};

// How much an outside workbook may unpack to. The sizes an archive declares
// are not believed: the parts are inflated piece by piece and the reading
// stops as soon as what really came out passes a limit.
struct ReadLimits {
    quint64 part = 1024ull * 1024 * 1024;  // one part (a sheet, the shared strings …)
    quint64 total = 2048ull * 1024 * 1024; // all parts together
};

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // A new workbook with one empty sheet.
    void create(const QString& sheetName = QStringLiteral("Лист1"));
    // A new workbook with one empty sheet per name, in that order.
    void create(const QStringList& sheetNames);
    // Opens a workbook file; false with error() when it cannot be read or
    // unpacks to more than the limits allow.
    bool open(const QString& path, const ReadLimits& limits = ReadLimits());
    QString error() const;
    QString path() const;

    int sheetCount() const;
    // The sheet by its 1-based number in the workbook's order; nullptr when
    // there is none or it cannot be read (see error()).
    Sheet* sheet(int number);
    QString sheetName(int number) const;

    // The workbook opens with its window maximised (not minimised, filling the
    // application's area) on its first sheet.
    void setWindowMaximised();

    // Deflate level of the saved parts (1 fastest … 9 smallest). The default, 3,
    // writes a large report about twice as fast as 6 for a file some 15% larger:
    // work files are opened once and thrown away at the next start.
    void setCompressionLevel(int level);
    // Saves over the file it was opened from / to another file. The archive
    // is written to a temporary file beside the target and renamed over it,
    // so a failed save leaves the previous file as it was.
    bool save();
    bool saveAs(const QString& path);

private:
    std::unique_ptr<WorkbookData> d_;
};

// Date serial of the spreadsheet (days since 30.12.1899) and back.
double DateSerial(const QDate& d);
double DateTimeSerial(const QDateTime& dt);
QDate DateFromSerial(double serial);
// Plain digits of a number, shortest form that reads back the same.
QString NumberText(double v);

} // namespace xlsx
