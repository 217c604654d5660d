#pragma once
// Inside the workbook layer: the package parts, the shared strings, the styles
// and the compact cell store of a worksheet.

#include "workbook.h"

#include <pugixml.hpp>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xlsx {

// --- text helpers (xmltext.cpp) ---------------------------------------------
// Appends text escaped for element content; characters XML cannot carry
// become the package's _xHHHH_ escapes.
void AppendEscaped(std::string& out, std::string_view text);
// Decodes &amp; &lt; &#1234; … into UTF-8.
std::string DecodeEntities(std::string_view raw);
// Decodes the package's _xHHHH_ escapes.
std::string DecodeUnderscoreEscapes(std::string_view text);
std::string_view LocalName(std::string_view qname);
void AppendNumber(std::string& out, double v);
void AppendInt(std::string& out, long long v);
bool ParseDouble(std::string_view s, double* out);
std::string ColumnLetters(int col);
// Row and column of "D4" given as bytes; false when malformed.
bool ParseCellBytes(std::string_view s, int* row, int* col);

// Finds a child element by its local name (files of some producers prefix
// every element with a namespace prefix).
pugi::xml_node Child(pugi::xml_node parent, std::string_view local);
std::string NodeXml(pugi::xml_node n);
// The declaration every part of the package starts with.
std::string XmlDeclaration();
// A whole part: the declaration and the document element.
std::string DocXml(const pugi::xml_document& doc);
// Inserts a child named `name` (with the parent's prefix) at the place the
// schema's sequence `order` requires; returns an existing one if present.
pugi::xml_node EnsureChild(pugi::xml_node parent, const char* local, const std::vector<std::string_view>& order);

// --- shared strings ----------------------------------------------------------
class Strings {
public:
    uint32_t add(std::string_view s);
    // Appends an entry read from a file, keeping its position even when the
    // same text is already there.
    uint32_t addRaw(std::string s);
    const std::string& at(uint32_t i) const { return list_[i]; }
    uint32_t size() const { return uint32_t(list_.size()); }
    // A rich-text entry read from a file: its plain text and its runs' XML.
    uint32_t addRich(std::string plain, std::string innerXml);
    const std::string* rich(uint32_t i) const;
    void clear();

private:
    std::deque<std::string> list_; // stable addresses for the index's keys
    std::unordered_map<std::string_view, uint32_t> index_;
    std::unordered_map<uint32_t, std::string> rich_;
};

// --- styles -----------------------------------------------------------------
class Styles {
public:
    bool load(const std::string& xml, QString* error);
    void createDefault();
    std::string save() const;

    uint32_t xfCount() const { return uint32_t(xfs_.size()); }
    // A style like `base` with `change` applied, and `borders` drawn thin.
    uint32_t derive(uint32_t base, const StyleChange& change, int borders);
    bool isDate(uint32_t xf) const;
    // The date style to use for a date written into a cell of style `xf`.
    uint32_t dateStyle(uint32_t xf, bool withTime);
    uint32_t wrapStyle(uint32_t xf);
    CellFormat format(uint32_t xf) const;
    int decimals(uint32_t xf) const; // for the width of numbers when fitting columns
    // Does the style wrap its text, and at which font size (points)?
    bool wraps(uint32_t xf) const;
    double fontSize(uint32_t xf) const;
    bool grouping(uint32_t xf) const;

private:
    uint32_t addXf(pugi::xml_node xf);
    uint32_t findOrAdd(pugi::xml_node parent, std::vector<pugi::xml_node>& list,
                       std::unordered_map<std::string, uint32_t>& seen, pugi::xml_node candidate);
    uint32_t numFmtId(const QString& code);
    QString numFmtCode(uint32_t id) const;
    pugi::xml_node xfNode(uint32_t xf) const;

    pugi::xml_document doc_;
    pugi::xml_node root_, numFmtsNode_, fontsNode_, fillsNode_, bordersNode_, xfsNode_;
    std::vector<pugi::xml_node> fonts_, fills_, borders_, xfs_;
    std::unordered_map<std::string, uint32_t> fontSeen_, fillSeen_, borderSeen_, xfSeen_;
    std::map<uint32_t, QString> numFmts_;
    uint32_t nextNumFmt_ = 164;
    mutable std::vector<int8_t> dateCache_;
    mutable std::vector<float> sizeCache_; // font size, negative for a wrapping style; 0 not known yet
    std::unordered_map<uint64_t, uint32_t> dateStyles_, wrapStyles_;
};

// --- worksheet cell store -----------------------------------------------------
enum : uint8_t { kEmpty = 0, kNumber = 1, kString = 2, kBool = 3, kError = 4 };
enum : uint8_t { kHasFormula = 1 };
enum : uint8_t { kRowCustomHeight = 1, kRowHidden = 2, kRowCustomFormat = 4 };

struct Cell {
    union {
        double num;
        uint32_t str;
    };
    uint32_t style = 0;
    uint16_t col = 0; // 1-based column
    uint8_t type = kEmpty;
    uint8_t flags = 0;
};
static_assert(sizeof(Cell) == 16, "a cell stays small: a sheet may hold millions of them");

struct Row {
    std::vector<Cell> cells; // ordered by column
    double height = 0;
    uint32_t style = 0;
    uint8_t flags = 0;
    uint8_t outline = 0;
    bool hasContent() const { return !cells.empty() || flags != 0 || outline != 0; }
};

struct ColSpan {
    int min = 1, max = 1;
    double width = 0;
    uint32_t style = 0;
    bool customWidth = false, hidden = false, bestFit = false, hasStyle = false;
    uint8_t outline = 0;
    bool sameLook(const ColSpan& o) const
    {
        return width == o.width && style == o.style && customWidth == o.customWidth && hidden == o.hidden &&
               bestFit == o.bestFit && hasStyle == o.hasStyle && outline == o.outline;
    }
};

class SheetData {
public:
    WorkbookData* book = nullptr;
    QString name;
    std::string partName; // "xl/worksheets/sheet1.xml"
    bool loaded = false;
    std::string loadError;

    pugi::xml_document dom; // the sheet without its cells, columns and merges
    std::string prefix;     // namespace prefix of the elements ("" usually)
    std::map<int, Row> rows;
    std::map<uint64_t, std::string> formulas; // (row<<16 | col) → the raw <f> element
    std::vector<ColSpan> cols;
    std::vector<Range> merges;

    bool load(std::string_view xml);
    Cell* find(int row, int col);
    const Cell* find(int row, int col) const;
    Cell& touch(int row, int col); // the cell, created with the inherited style when missing
    uint32_t inheritedStyle(int row, int col) const;
    const ColSpan* colSpan(int col) const;
    // The height (points) a row without one of its own needs for its wrapped
    // texts; 0 when one line is enough.
    double autoHeight(int r, const Row& row) const;
    ColSpan& splitCol(int col); // a span of exactly this column
    void setCell(int row, int col, const QVariant& v);
    void clearValue(Cell& c, int row);

    void dropOrphanSharedFormulas();
    // The sheet XML in three pieces: everything before the rows, the rows, the rest.
    void prepareSave(std::string* head, std::string* tail);
};

struct Part {
    std::string name;
    std::string data;
};

class WorkbookData {
public:
    QString path;
    QString error;
    int compression = 3;

    std::vector<Part> parts; // the package in its order
    pugi::xml_document contentTypes, workbook, workbookRels;
    std::string workbookPart, workbookRelsPart, stylesPart, stringsPart;
    Strings strings;
    Styles styles;
    struct SheetEntry {
        QString name;
        std::string part;
        std::unique_ptr<SheetData> data;
        std::unique_ptr<Sheet> handle;
    };
    std::vector<SheetEntry> sheets;
    bool hasFormulas = false;

    Part* part(std::string_view name);
    bool loadPackage();
    bool write(const QString& target);
};

} // namespace xlsx
