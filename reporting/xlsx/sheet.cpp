/*
 * Holds one worksheet in memory: reads its XML, lets callers query and edit it, and gives back the
 * XML that surrounds the rows. SheetData::load scans the row text into sorted cell vectors and
 * keeps the rest as a pugixml tree, with columns, merges and formulas in their own containers. The
 * Sheet methods work on that state through d_, finding cells by binary search and creating them
 * through touch. Strings and styles live in the shared book; a cell stores only their indexes.
 * After editing, prepareSave writes the containers back into the tree and splits the result around
 * the rows.
 */
#include "internal.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace xlsx {

namespace {

// The worksheet schema fixes the order of these children, and a spreadsheet may refuse a file that
// breaks it. The list goes to EnsureChild wherever a direct child of the worksheet may have to be
// created.
const std::vector<std::string_view> kWorksheetOrder = {
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr", "sheetProtection",
    "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate", "customSheetViews", "mergeCells",
    "phoneticPr", "conditionalFormatting", "dataValidations", "hyperlinks", "printOptions", "pageMargins",
    "pageSetup", "headerFooter", "rowBreaks", "colBreaks", "customProperties", "cellWatches", "ignoredErrors",
    "smartTags", "drawing", "legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls",
    "webPublishItems", "tableParts", "extLst"};

// Packs a cell position into one map key, row above the low 16 bits and column in them: row 2,
// column 3 gives 2 * 65536 + 3 = 131075. Keys therefore sort by row, then column. The column must
// stay below 65536 or it would spill into the row; the row comes back with key >> 16 and the
// column with key & 0xFFFF.
uint64_t FormulaKey(int row, int col)
{
    return (uint64_t(row) << 16) | uint64_t(col);
}

// --- a small pull scanner over the rows of a sheet ---------------------------
// The rows are read without building a tree: a sheet of a hundred thousand
// rows would otherwise cost many times its size.
struct Tag {
    // The views point into the scanned text, so a Tag must not outlive the buffer it was read
    // from.
    std::string_view name; // local name
    bool closing = false;
    bool selfClosing = false;
    std::string_view attrs; // raw attribute text
    size_t end = 0;         // position after '>'
};

// Reads the tag that starts at s[p], opening or closing, without checking that it has a partner.
// Returns false when the text ends before an unquoted '>'; the fields set so far are then not to
// be used.
bool ReadTag(std::string_view s, size_t p, Tag* t)
{
    // s[p] == '<'
    size_t i = p + 1;
    t->closing = i < s.size() && s[i] == '/';
    if (t->closing) ++i;
    const size_t nameStart = i;
    while (i < s.size() && s[i] != '>' && s[i] != '/' && s[i] != ' ' && s[i] != '\t' && s[i] != '\n' && s[i] != '\r')
        ++i;
    t->name = LocalName(s.substr(nameStart, i - nameStart));
    // attribute values may hold '>' only when quoted
    const size_t attrStart = i;
    // Holds the quote character that opened the current attribute value, or 0 outside one. A '>'
    // inside quotes must not end the tag, and a value in double quotes may contain single ones.
    char quote = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
        ++i;
    }
    if (i >= s.size()) return false;
    // The test against attrStart keeps the slash of a closing tag from counting as a self-closing
    // one. For <c r="A1"/> the slash is cut off, which leaves the attribute text with its leading
    // space.
    t->selfClosing = i > attrStart && s[i - 1] == '/';
    t->attrs = s.substr(attrStart, i - attrStart - (t->selfClosing ? 1 : 0));
    t->end = i + 1;
    return true;
}

// Value of attribute `local` (any prefix) in raw attribute text.
bool Attr(std::string_view attrs, std::string_view local, std::string_view* value)
{
    // Walks the name="value" pairs from left to right and returns the first match. The value stays
    // raw, with entities undecoded, and *value is untouched when the result is false, so a caller
    // can preset its default.
    size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && (attrs[i] == ' ' || attrs[i] == '\t' || attrs[i] == '\n' || attrs[i] == '\r')) ++i;
        // The name ends at '=' or a space; the next loop then runs on to the opening quote, which
        // allows for spaces around the equals sign.
        const size_t nameStart = i;
        while (i < attrs.size() && attrs[i] != '=' && attrs[i] != ' ') ++i;
        const std::string_view name = attrs.substr(nameStart, i - nameStart);
        while (i < attrs.size() && attrs[i] != '"' && attrs[i] != '\'') ++i;
        if (i >= attrs.size()) return false;
        const char q = attrs[i++];
        const size_t vStart = i;
        while (i < attrs.size() && attrs[i] != q) ++i;
        if (i >= attrs.size()) return false;
        if (LocalName(name) == local) {
            *value = attrs.substr(vStart, i - vStart);
            return true;
        }
        // Steps over the closing quote, which would otherwise be taken as part of the next name.
        ++i;
    }
    return false;
}

// Gives def when the attribute is missing and also when its text does not start with a number,
// because from_chars leaves n alone on failure. Trailing characters are ignored: "12x" reads as
// 12.
long AttrInt(std::string_view attrs, std::string_view local, long def)
{
    std::string_view v;
    if (!Attr(attrs, local, &v)) return def;
    long n = def;
    std::from_chars(v.data(), v.data() + v.size(), n);
    return n;
}

// A missing attribute counts as false, as does any text other than the two spellings of true.
bool AttrBool(std::string_view attrs, std::string_view local)
{
    std::string_view v;
    return Attr(attrs, local, &v) && (v == "1" || v == "true");
}

double AttrDouble(std::string_view attrs, std::string_view local, double def)
{
    std::string_view v;
    double d = def;
    if (Attr(attrs, local, &v)) ParseDouble(v, &d);
    return d;
}

// Skips an element whose start tag is `t` (nested elements of another name allowed).
size_t SkipElement(std::string_view s, const Tag& t)
{
    // Counts depth only for tags with the same local name as t, since elements of other names open
    // and close between them without changing the result. Returns the position after the matching
    // end tag, or s.size() when the text runs out, which ends the caller's search loop.
    if (t.selfClosing || t.closing) return t.end;
    int depth = 1;
    size_t p = t.end;
    while (depth > 0) {
        p = s.find('<', p);
        if (p == std::string_view::npos) return s.size();
        Tag in;
        if (!ReadTag(s, p, &in)) return s.size();
        if (in.name == t.name) {
            if (in.closing) --depth;
            else if (!in.selfClosing) ++depth;
        }
        p = in.end;
    }
    return p;
}

// Text of the <t> elements inside an <is> or <si>, phonetic runs left out.
std::string RunText(std::string_view s)
{
    // Joins the pieces of a rich text, whose runs each carry their own <t>. Tags other than t and
    // rPh are stepped over singly, so the scan goes down into the runs.
    std::string out;
    size_t p = 0;
    while ((p = s.find('<', p)) != std::string_view::npos) {
        Tag t;
        if (!ReadTag(s, p, &t)) break;
        if (!t.closing && t.name == "rPh") {
            p = SkipElement(s, t);
        } else if (!t.closing && !t.selfClosing && t.name == "t") {
            // Literal text cannot hold a bare '<' in XML, so the next one ends it. Entities are
            // decoded after the cut; decoding first could produce a '<' that would look like a
            // tag.
            const size_t close = s.find('<', t.end);
            if (close == std::string_view::npos) break;
            out += DecodeEntities(s.substr(t.end, close - t.end));
            p = close;
        } else {
            p = t.end;
        }
    }
    // Done on the joined text, after the entities of each piece have been decoded.
    return DecodeUnderscoreEscapes(out);
}

} // namespace

// --- loading -----------------------------------------------------------------

bool SheetData::load(std::string_view xml)
{
    // Locate the rows; everything around them is small and goes into a tree.
    size_t tagStart = std::string_view::npos, bodyStart = 0, bodyEnd = 0, after = 0;
    // The word can also turn up in other text or in a closing tag. A hit counts only if '<' stands
    // directly before it or before a namespace prefix: <x:sheetData> gives the prefix "x:", while
    // </sheetData> gives "/" and is passed over.
    for (size_t pos = xml.find("sheetData"); pos != std::string_view::npos; pos = xml.find("sheetData", pos + 1)) {
        size_t lt = pos;
        while (lt > 0 && xml[lt - 1] != '<' && xml[lt - 1] != '>' && xml[lt - 1] != ' ') --lt;
        if (lt == 0 || xml[lt - 1] != '<') continue;
        const std::string_view pre = xml.substr(lt, pos - lt);
        if (!pre.empty() && pre.back() != ':') continue;
        Tag t;
        if (!ReadTag(xml, lt - 1, &t) || t.closing) continue;
        // Kept with its colon, since elements created later, such as col and mergeCell, must carry
        // the same prefix to be in the worksheet's namespace.
        prefix = std::string(pre);
        tagStart = lt - 1;
        if (t.selfClosing) {
            bodyStart = bodyEnd = after = t.end;
        } else {
            bodyStart = t.end;
            // The search is for this exact text, including the prefix of the opening tag.
            const std::string close = "</" + prefix + "sheetData>";
            bodyEnd = xml.find(close, bodyStart);
            if (bodyEnd == std::string_view::npos) {
                loadError = "the sheet's rows are not closed";
                return false;
            }
            after = bodyEnd + close.size();
        }
        break;
    }
    if (tagStart == std::string_view::npos) {
        loadError = "the sheet has no rows element";
        return false;
    }
    std::string outer;
    outer.reserve(tagStart + (xml.size() - after) + 32);
    outer.append(xml.substr(0, tagStart));
    // An empty element stands in for the rows, so that the tree keeps their place among the other
    // children; prepareSave finds the split point there.
    outer += "<" + prefix + "sheetData/>";
    outer.append(xml.substr(after));
    // load_buffer copies its input, so outer may go out of scope. parse_default leaves comments
    // out of the tree, which matters to the marker that prepareSave searches for.
    const pugi::xml_parse_result r = dom.load_buffer(outer.data(), outer.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        loadError = std::string("the sheet is not well-formed: ") + r.description();
        return false;
    }
    pugi::xml_node ws = dom.document_element();
    if (pugi::xml_node colsNode = Child(ws, "cols")) {
        for (pugi::xml_node c = colsNode.first_child(); c; c = c.next_sibling()) {
            if (LocalName(c.name()) != "col") continue;
            ColSpan s;
            // Limits are forced into the sheet, and max is never below min; a missing max gives a
            // span of one column.
            s.min = std::clamp(c.attribute("min").as_int(1), 1, kMaxColumns);
            s.max = std::clamp(c.attribute("max").as_int(s.min), s.min, kMaxColumns);
            s.width = c.attribute("width").as_double();
            // Records that the attribute is present, so an explicit style 0 differs from having no
            // style at all.
            s.hasStyle = bool(c.attribute("style"));
            s.style = c.attribute("style").as_uint();
            s.customWidth = c.attribute("customWidth").as_bool();
            s.hidden = c.attribute("hidden").as_bool();
            s.bestFit = c.attribute("bestFit").as_bool();
            s.outline = uint8_t(c.attribute("outlineLevel").as_uint());
            // Keeps cols sorted and free of overlaps, which splitCol relies on. After a span 1 to
            // 3, a span 3 to 5 is dropped whole; so is a span that comes out of order.
            if (!cols.empty() && s.min <= cols.back().max) continue; // overlapping spans: keep the first
            cols.push_back(s);
        }
        // From here on the cols vector is the only copy, and prepareSave builds the element anew.
        // The merges below are treated the same way.
        ws.remove_child(colsNode);
    }
    if (pugi::xml_node m = Child(ws, "mergeCells")) {
        for (pugi::xml_node c = m.first_child(); c; c = c.next_sibling()) {
            Range rg;
            if (LocalName(c.name()) == "mergeCell" && ParseRange(QString::fromUtf8(c.attribute("ref").value()), &rg))
                merges.push_back(rg);
        }
        ws.remove_child(m);
    }
    // The used range is worked out again on every save, so the loaded one is not kept.
    if (pugi::xml_node d = Child(ws, "dimension")) ws.remove_child(d);

    // The rows.
    const std::string_view body = xml.substr(bodyStart, bodyEnd - bodyStart);
    Strings& strings = book->strings;
    int curRow = 0;
    // Points into the rows map and stays valid while other rows are added, because std::map does
    // not move its elements. Null means that no row element is open.
    Row* row = nullptr;
    int curCol = 0;
    bool unsorted = false;
    size_t p = 0;
    while ((p = body.find('<', p)) != std::string_view::npos) {
        // Comments and processing instructions must be caught before ReadTag: a quote or '>'
        // inside them would make it stop in the wrong place.
        if (body.compare(p, 4, "<!--") == 0) {
            const size_t e = body.find("-->", p);
            p = e == std::string_view::npos ? body.size() : e + 3;
            continue;
        }
        if (body.compare(p, 2, "<?") == 0) {
            const size_t e = body.find("?>", p);
            p = e == std::string_view::npos ? body.size() : e + 2;
            continue;
        }
        Tag t;
        if (!ReadTag(body, p, &t)) {
            loadError = "a row of the sheet is cut short";
            return false;
        }
        // Closing tags of other names need no action, because cells and skipped elements take care
        // of their own ends.
        if (t.closing) {
            if (t.name == "row") row = nullptr;
            p = t.end;
            continue;
        }
        if (t.name == "row") {
            // The row number is optional in the format; without it the row follows the previous
            // one.
            curRow = int(AttrInt(t.attrs, "r", curRow + 1));
            if (curRow < 1 || curRow > kMaxRows) {
                loadError = "a row number outside the sheet";
                return false;
            }
            // Finds or creates the entry, so a row number given twice adds to the same Row.
            row = &rows[curRow];
            const double ht = AttrDouble(t.attrs, "ht", 0);
            if (ht > 0) row->height = ht;
            if (AttrBool(t.attrs, "customHeight")) row->flags |= kRowCustomHeight;
            if (AttrBool(t.attrs, "hidden")) row->flags |= kRowHidden;
            // The style index of a row counts only together with customFormat, and the flag is
            // what inheritedStyle and touch test before using it.
            if (AttrBool(t.attrs, "customFormat")) {
                row->flags |= kRowCustomFormat;
                row->style = uint32_t(AttrInt(t.attrs, "s", 0));
            }
            row->outline = uint8_t(AttrInt(t.attrs, "outlineLevel", 0));
            curCol = 0;
            // A self-closing row has no end tag that would reset the pointer.
            if (t.selfClosing) row = nullptr;
            p = t.end;
            continue;
        }
        // Covers unknown elements between or inside rows, which are dropped together with their
        // content.
        if (t.name != "c") {
            p = SkipElement(body, t);
            continue;
        }
        // a cell
        int cellRow = curRow, cellCol = curCol + 1;
        std::string_view ref;
        // An address overrides both counters. Without one the cell sits right after the previous
        // cell, so after C5 it becomes D5.
        if (Attr(t.attrs, "r", &ref)) {
            if (!ParseCellBytes(ref, &cellRow, &cellCol)) {
                loadError = "a cell address that is not one: " + std::string(ref);
                return false;
            }
        }
        if (cellCol < 1 || cellCol > kMaxColumns || cellRow < 1) {
            loadError = "a cell outside the sheet";
            return false;
        }
        // Happens when a cell stands outside a row element or its address names a different row;
        // the address wins and curRow follows it.
        if (!row || cellRow != curRow) {
            curRow = cellRow;
            row = &rows[curRow];
        }
        curCol = cellCol;
        Cell c;
        c.col = uint16_t(cellCol);
        c.style = uint32_t(AttrInt(t.attrs, "s", 0));
        std::string_view type;
        // The result is not checked, because a missing type leaves the view empty and the cell
        // then goes to the numeric branch at the end.
        Attr(t.attrs, "t", &type);
        std::string value;
        bool hasValue = false;
        std::string inlineText;
        bool hasInline = false;
        p = t.end;
        if (!t.selfClosing) {
            // Goes through the cell's children until its own closing tag; v, f and is are read and
            // other elements skipped. Running out of text is an error here, because a half-read
            // cell must not be stored.
            while (true) {
                p = body.find('<', p);
                if (p == std::string_view::npos) {
                    loadError = "a cell of the sheet is not closed";
                    return false;
                }
                Tag in;
                if (!ReadTag(body, p, &in)) {
                    loadError = "a cell of the sheet is cut short";
                    return false;
                }
                if (in.closing) {
                    p = in.end;
                    if (in.name == "c") break;
                    continue;
                }
                if (in.name == "v" && !in.selfClosing) {
                    const size_t close = body.find('<', in.end);
                    if (close == std::string_view::npos) {
                        loadError = "a value of the sheet is not closed";
                        return false;
                    }
                    value = DecodeEntities(body.substr(in.end, close - in.end));
                    hasValue = true;
                    p = close;
                } else if (in.name == "f") {
                    const size_t e = SkipElement(body, in);
                    // Stores the whole element as raw text, from "<f" through its end tag. The
                    // attributes are needed later: dropOrphanSharedFormulas reads t, si and ref
                    // from them.
                    formulas[FormulaKey(cellRow, cellCol)] = std::string(body.substr(p, e - p));
                    c.flags |= kHasFormula;
                    book->hasFormulas = true;
                    p = e;
                } else if (in.name == "is") {
                    const size_t e = SkipElement(body, in);
                    inlineText = RunText(body.substr(in.end, e - in.end));
                    hasInline = true;
                    p = e;
                } else {
                    p = SkipElement(body, in);
                }
            }
        }
        // Here v holds an index into the shared strings. An index that is missing, unreadable or
        // out of range gives the cell no text, while the cell itself and its style stay.
        if (type == "s") {
            long idx = -1;
            if (hasValue) std::from_chars(value.data(), value.data() + value.size(), idx);
            if (idx >= 0 && idx < long(strings.size())) {
                c.type = kString;
                c.str = uint32_t(idx);
            }
        } else if (type == "inlineStr") {
            if (hasInline) {
                c.type = kString;
                c.str = strings.add(inlineText);
            }
        } else if (type == "str") {
            // Underscore escapes are decoded here because the text comes straight from v; for
            // inlineStr, RunText has already done it.
            if (hasValue) {
                c.type = kString;
                c.str = strings.add(DecodeUnderscoreEscapes(value));
            }
        } else if (type == "b") {
            if (hasValue) {
                c.type = kBool;
                c.num = (value == "1" || value == "true") ? 1 : 0;
            }
        } else if (type == "e") {
            if (hasValue) {
                c.type = kError;
                c.str = strings.add(value);
            }
        } else if (type == "d") {
            // An ISO date becomes a serial number like other dates in the sheet. The cell's style
            // is left as read, so whether it shows as a date depends on that style.
            const QDateTime dt = QDateTime::fromString(QString::fromUtf8(value.data(), int(value.size())), Qt::ISODate);
            if (dt.isValid()) {
                c.type = kNumber;
                c.num = DateTimeSerial(dt);
            }
        } else if (hasValue) {
            double v = 0;
            if (ParseDouble(value, &v)) {
                c.type = kNumber;
                c.num = v;
            }
        }
        if (c.type == kEmpty) c.num = 0;
        // Equal columns also set the flag, so duplicates go through the clean-up below. A sheet
        // already in order skips that work.
        if (!row->cells.empty() && row->cells.back().col >= c.col) unsorted = true;
        row->cells.push_back(c);
    }
    if (unsorted) {
        for (auto& [r, rw] : rows) {
            // The sort has to be stable so that cells of the same column keep their file order and
            // the later one wins. Columns 3, 1, 3 become 1, 3, 3 and then 1, 3 with the second 3.
            // Afterwards each row is strictly ascending, which the binary searches in find and
            // touch need.
            std::stable_sort(rw.cells.begin(), rw.cells.end(), [](const Cell& a, const Cell& b) { return a.col < b.col; });
            // a cell given twice: the last one counts
            std::vector<Cell> uniq;
            for (const Cell& c : rw.cells) {
                if (!uniq.empty() && uniq.back().col == c.col) uniq.back() = c;
                else uniq.push_back(c);
            }
            rw.cells.swap(uniq);
        }
    }
    loaded = true;
    return true;
}

// --- the cell store ------------------------------------------------------------

const Cell* SheetData::find(int row, int col) const
{
    // Looks only and never creates a row or cell. The pointer is good until the cell vector of
    // that row changes.
    const auto it = rows.find(row);
    if (it == rows.end()) return nullptr;
    const auto& cells = it->second.cells;
    const auto c = std::lower_bound(cells.begin(), cells.end(), col, [](const Cell& a, int v) { return a.col < v; });
    return (c != cells.end() && c->col == col) ? &*c : nullptr;
}

Cell* SheetData::find(int row, int col)
{
    // The cast is sound because this overload is called on a non-const object.
    return const_cast<Cell*>(static_cast<const SheetData*>(this)->find(row, col));
}

const ColSpan* SheetData::colSpan(int col) const
{
    for (const ColSpan& s : cols)
        if (col >= s.min && col <= s.max) return &s;
    return nullptr;
}

// Style shown at a position that has no cell of its own: a row with a custom format comes before
// the column, and 0 is the default style.
uint32_t SheetData::inheritedStyle(int row, int col) const
{
    const auto it = rows.find(row);
    if (it != rows.end() && (it->second.flags & kRowCustomFormat)) return it->second.style;
    const ColSpan* s = colSpan(col);
    return (s && s->hasStyle) ? s->style : 0;
}

// Returns the cell at this position, creating it and its row if needed. An existing cell comes
// back unchanged; a new one takes the row's or column's style, so that writing a value does not
// lose the look. Callers must have checked the range. The reference dies with the next insertion
// into the same row.
Cell& SheetData::touch(int row, int col)
{
    Row& r = rows[row];
    auto& cells = r.cells;
    // Filling a row from left to right ends up here and appends without a search.
    if (cells.empty() || cells.back().col < col) {
        Cell c;
        c.num = 0;
        c.col = uint16_t(col);
        c.style = (r.flags & kRowCustomFormat) ? r.style : inheritedStyle(row, col);
        cells.push_back(c);
        return cells.back();
    }
    auto it = std::lower_bound(cells.begin(), cells.end(), col, [](const Cell& a, int v) { return a.col < v; });
    if (it != cells.end() && it->col == col) return *it;
    Cell c;
    c.num = 0;
    c.col = uint16_t(col);
    c.style = (r.flags & kRowCustomFormat) ? r.style : inheritedStyle(row, col);
    // Inserting at the lower bound keeps the row sorted by column.
    return *cells.insert(it, c);
}

// Makes sure that a column has a span of its own, so that changing it leaves its neighbours alone.
// With a span 2 to 6 and column 4 the result is 2 to 3, 4, and 5 to 6, all with the same look. A
// column that no span covers gets a new one. The reference is valid only until cols changes again.
ColSpan& SheetData::splitCol(int col)
{
    size_t i = 0;
    while (i < cols.size() && cols[i].max < col) ++i;
    if (i == cols.size() || cols[i].min > col) {
        ColSpan s;
        s.min = s.max = col;
        cols.insert(cols.begin() + long(i), s);
        return cols[i];
    }
    // Cuts off the part to the left as a copy; the increment then moves i back to the span that
    // holds col.
    if (cols[i].min < col) {
        ColSpan left = cols[i];
        left.max = col - 1;
        cols[i].min = col;
        cols.insert(cols.begin() + long(i), left);
        ++i;
    }
    if (cols[i].max > col) {
        ColSpan right = cols[i];
        right.min = col + 1;
        cols[i].max = col;
        cols.insert(cols.begin() + long(i) + 1, right);
    }
    return cols[i];
}

// Empties a cell but keeps its style and position. The row is passed in because a cell knows only
// its column, and the formula is erased together with its flag so that the map and the flags
// agree.
void SheetData::clearValue(Cell& c, int row)
{
    if (c.flags & kHasFormula) formulas.erase(FormulaKey(row, c.col));
    c.flags = 0;
    c.type = kEmpty;
    c.num = 0;
}

// Stores a value by its QVariant type and replaces any formula in the cell. Positions outside the
// sheet are ignored silently. A null value, an invalid date or an empty text clears an existing
// cell but does not create one.
void SheetData::setCell(int row, int col, const QVariant& v)
{
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxColumns) return;
    Styles& styles = book->styles;
    auto clear = [&] {
        if (Cell* c = find(row, col)) clearValue(*c, row);
    };
    if (!v.isValid() || v.isNull()) {
        clear();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: {
        // Every numeric type is stored as a double, so integers beyond 2^53 may lose their last
        // digits.
        const double d = v.toDouble();
        Cell& c = touch(row, col);
        clearValue(c, row);
        // The file has no way to write infinity or NaN as a number, so they are stored as an error
        // value.
        if (std::isfinite(d)) {
            c.type = kNumber;
            c.num = d;
        } else {
            c.type = kError;
            c.str = book->strings.add("#NUM!");
        }
        return;
    }
    case QMetaType::Bool: {
        Cell& c = touch(row, col);
        clearValue(c, row);
        c.type = kBool;
        c.num = v.toBool() ? 1 : 0;
        return;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) return clear();
        Cell& c = touch(row, col);
        clearValue(c, row);
        c.type = kNumber;
        c.num = DateSerial(d);
        // Built from the style the cell already has, so the date format is added to the current
        // look.
        c.style = styles.dateStyle(c.style, false);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid()) return clear();
        Cell& c = touch(row, col);
        clearValue(c, row);
        c.type = kNumber;
        c.num = DateTimeSerial(dt);
        // The second argument is true when there is a time of day other than midnight.
        c.style = styles.dateStyle(c.style, dt.time() != QTime(0, 0));
        return;
    }
    // Any other type is stored as its text, and one that QVariant cannot turn into text clears the
    // cell.
    default: {
        const QString s = v.toString();
        if (s.isEmpty()) return clear();
        const QByteArray u = s.toUtf8();
        Cell& c = touch(row, col);
        clearValue(c, row);
        c.type = kString;
        c.str = book->strings.add(std::string_view(u.constData(), size_t(u.size())));
        // A line break needs a wrapping style to show as one; autoHeight also looks only at cells
        // whose style wraps.
        if (s.contains(u'\n')) c.style = styles.wrapStyle(c.style);
        return;
    }
    }
}

// --- saving --------------------------------------------------------------------

double SheetData::autoHeight(int r, const Row& row) const
{
    // A spreadsheet grows an auto-height row for its wrapped text only when it
    // lays the text out itself; not every program does that when it opens a
    // file, so the row gets the height its lines need.
    if ((row.flags & kRowCustomHeight) || row.height > 0) return 0;
    // Returns the height in points, or 0 when the row needs none of its own: it has a set height
    // already, or no wrapped text in it takes more than one line.
    const Styles& styles = book->styles;
    const double baseSize = styles.fontSize(0);
    double height = 0;
    bool several = false;
    for (const Cell& c : row.cells) {
        if (c.type != kString || !styles.wraps(c.style)) continue;
        // A block merged across columns of this one row wraps in its whole
        // width; the rows of a taller block are left as they are.
        const Range* block = nullptr;
        bool skip = false;
        // A cell in a taller block, or one covered by the first cell of a block, is left out of
        // the measurement.
        for (const Range& m : merges)
            if (r >= m.row1 && r <= m.row2 && c.col >= m.col1 && c.col <= m.col2) {
                if (m.row1 == m.row2 && c.col == m.col1) block = &m;
                else skip = true;
            }
        if (skip) continue;
        double width = 0;
        // Adds up the columns the text can use, which is the whole width of a one-row block; a
        // column without a set width counts as 9.14.
        for (int col = c.col; col <= (block ? block->col2 : c.col); ++col) {
            const ColSpan* span = colSpan(col);
            width += span && span->width > 0 ? span->width : 9.14;
        }
        const double size = styles.fontSize(c.style);
        // Column width counts characters of the base font, so a larger font fits fewer: width 20
        // with base size 10 and text size 20 gives 10 per line. At least one keeps the division
        // below valid.
        const int perLine = std::max(1, int(width * baseSize / size));
        int lines = 0, len = 0;
        const std::string& s = book->strings.at(c.str);
        // Runs one step past the end so that the last line is counted by the same branch as those
        // that end in a line break.
        for (size_t i = 0; i <= s.size(); ++i) {
            if (i == s.size() || s[i] == '\n') {
                // Rounds up, and an empty line still takes one: 25 characters at 10 per line give
                // (25 + 9) / 10 = 3 lines.
                lines += std::max(1, (len + perLine - 1) / perLine);
                len = 0;
            } else if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
                ++len;
            }
        }
        if (lines > 1) several = true;
        // A line takes 1.3 times the font size, rounded up to a quarter point. Size 11 gives 14.3,
        // so 14.5, and three lines need 43.5.
        height = std::max(height, lines * std::ceil(size * 1.3 * 4) / 4);
    }
    return several ? std::min(height, 409.0) : 0;
}

void SheetData::dropOrphanSharedFormulas()
{
    // A cell that shares the formula of another ("<f t=\"shared\" si=\"0\"/>")
    // needs that other cell's formula; once a value was written over it the
    // spreadsheet would have to repair the file. Such cells keep their values.
    std::vector<std::string> masters;
    // Returns a copy, and the callers keep it in a local string, because the views that Attr hands
    // out point into it.
    auto tagAttrs = [](const std::string& f) {
        Tag t;
        return ReadTag(f, 0, &t) ? std::string(t.attrs) : std::string();
    };
    // The cell that owns a shared formula carries a ref with the range; the others have only the
    // group number si. The first pass collects the groups that still have an owner.
    for (const auto& [key, f] : formulas) {
        const std::string a = tagAttrs(f);
        std::string_view type, si, ref;
        if (Attr(a, "t", &type) && type == "shared" && Attr(a, "ref", &ref) && Attr(a, "si", &si))
            masters.emplace_back(si);
    }
    for (auto it = formulas.begin(); it != formulas.end();) {
        const std::string a = tagAttrs(it->second);
        std::string_view type, si, ref;
        if (Attr(a, "t", &type) && type == "shared" && !Attr(a, "ref", &ref) && Attr(a, "si", &si) &&
            std::find(masters.begin(), masters.end(), si) == masters.end()) {
            // The flag goes with the map entry, so hasFormula tells the truth afterwards.
            if (Cell* c = find(int(it->first >> 16), int(it->first & 0xFFFF))) c->flags &= uint8_t(~kHasFormula);
            it = formulas.erase(it);
        } else {
            ++it;
        }
    }
}

// Brings the tree up to date and serializes it in two parts: head is everything before the rows,
// tail everything after them, and the caller puts the row text between. It may be called
// repeatedly, since the parts it generates are replaced each time.
void SheetData::prepareSave(std::string* head, std::string* tail)
{
    if (!formulas.empty()) dropOrphanSharedFormulas();
    pugi::xml_node ws = dom.document_element();
    // the used range
    int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    // The map runs in ascending order, so the first row with cells is the top and the last one the
    // bottom; r1 stays 0 if there is none. Cells that hold only a style count as used too.
    for (const auto& [r, row] : rows) {
        if (row.cells.empty()) continue;
        if (!r1) r1 = r;
        r2 = r;
        // First and last are the extremes because each row is sorted by column.
        const int lo = row.cells.front().col, hi = row.cells.back().col;
        c1 = c1 ? std::min(c1, lo) : lo;
        c2 = std::max(c2, hi);
    }
    pugi::xml_node dim = EnsureChild(ws, "dimension", kWorksheetOrder);
    dim.remove_attribute("ref");
    dim.append_attribute("ref") =
        r1 ? RangeName(Range{r1, c1, r2, c2}).toUtf8().constData() : "A1";

    // Left over from an earlier save, if there is one.
    if (pugi::xml_node old = Child(ws, "cols")) ws.remove_child(old);
    // The schema does not allow an empty cols element, so none is made without spans. The same
    // goes for mergeCells below.
    if (!cols.empty()) {
        pugi::xml_node cn = EnsureChild(ws, "cols", kWorksheetOrder);
        const std::string colName = prefix + "col";
        // Joins touching spans that look the same, which undoes needless cuts by splitCol: 2 to 3,
        // 4, and 5 to 6 with equal looks are written as 2 to 6.
        for (size_t i = 0; i < cols.size();) {
            ColSpan s = cols[i];
            size_t j = i + 1;
            while (j < cols.size() && cols[j].min == s.max + 1 && cols[j].sameLook(s)) s.max = cols[j++].max;
            i = j;
            pugi::xml_node c = cn.append_child(colName.c_str());
            c.append_attribute("min") = s.min;
            c.append_attribute("max") = s.max;
            // a column without a width would show as zero wide in some programs
            c.append_attribute("width") = s.width > 0 ? s.width : 9.140625;
            if (s.hasStyle) c.append_attribute("style") = s.style;
            if (s.hidden) c.append_attribute("hidden") = 1;
            if (s.bestFit) c.append_attribute("bestFit") = 1;
            if (s.customWidth) c.append_attribute("customWidth") = 1;
            if (s.outline) c.append_attribute("outlineLevel") = s.outline;
        }
    }
    if (pugi::xml_node old = Child(ws, "mergeCells")) ws.remove_child(old);
    if (!merges.empty()) {
        pugi::xml_node mn = EnsureChild(ws, "mergeCells", kWorksheetOrder);
        mn.append_attribute("count") = unsigned(merges.size());
        const std::string mc = prefix + "mergeCell";
        for (const Range& rg : merges)
            mn.append_child(mc.c_str()).append_attribute("ref") = RangeName(rg).toUtf8().constData();
    }
    pugi::xml_node sd = EnsureChild(ws, "sheetData", kWorksheetOrder);
    // An empty sheetData would be written as a single self-closing tag with no place for rows. The
    // comment forces separate start and end tags and marks where to cut.
    pugi::xml_node marker = sd.append_child(pugi::node_comment);
    marker.set_value("tsk-rows");
    const std::string all = DocXml(dom);
    // Removed at once so that the marker does not stay in the tree for the next save.
    sd.remove_child(marker);
    const size_t m = all.find("<!--tsk-rows-->");
    *head = all.substr(0, m);
    *tail = all.substr(m + std::strlen("<!--tsk-rows-->"));
}

// --- Sheet -------------------------------------------------------------------------

QString Sheet::name() const
{
    return d_->name;
}

void Sheet::setValue(int row, int col, const QVariant& value)
{
    d_->setCell(row, col, value);
}

// False means that the address could not be parsed; the sheet is then unchanged.
bool Sheet::setValue(const QString& address, const QVariant& value)
{
    CellRef r;
    if (!ParseCell(address, &r)) return false;
    d_->setCell(r.row, r.col, value);
    return true;
}

void Sheet::setRow(int row, int firstCol, const QVariantList& values)
{
    // The range is checked before rows[row], which would otherwise create an entry for a row
    // outside the sheet.
    if (row >= 1 && row <= kMaxRows) {
        Row& r = d_->rows[row];
        if (r.cells.empty()) r.cells.reserve(size_t(values.size())); // one allocation for a new row
    }
    int col = firstCol;
    // Null entries clear what was there, and values past the last column are dropped by setCell.
    for (const QVariant& v : values) d_->setCell(row, col++, v);
}

// Applies a change to each cell of the range. Outer borders go to the edge cells and inside
// borders to the edges between cells. Cells that do not exist yet are created, so a large range
// costs memory even where it is empty.
void Sheet::applyStyle(const Range& range, const StyleChange& change)
{
    const Range rg = range.normalized();
    if (!rg.valid()) return;
    Styles& styles = d_->book->styles;
    // Maps a cell's old style and its border sides to the derived style, so that derive runs once
    // per combination and not once per cell.
    std::unordered_map<uint64_t, uint32_t> cache;
    const int b = change.borders;
    StyleChange look = change;
    // Borders are taken out here because they differ from cell to cell and are passed to derive as
    // sides.
    look.borders = 0;
    const bool lookEmpty = look.empty();
    for (int r = rg.row1; r <= rg.row2; ++r) {
        // For rows 2 to 4 with only BorderInsideHorizontal, row 2 gets a bottom line, row 3 both
        // and row 4 a top line.
        int sidesRow = 0;
        if (b & (r == rg.row1 ? BorderTop : BorderInsideHorizontal)) sidesRow |= BorderTop;
        if (b & (r == rg.row2 ? BorderBottom : BorderInsideHorizontal)) sidesRow |= BorderBottom;
        for (int c = rg.col1; c <= rg.col2; ++c) {
            int sides = sidesRow;
            if (b & (c == rg.col1 ? BorderLeft : BorderInsideVertical)) sides |= BorderLeft;
            if (b & (c == rg.col2 ? BorderRight : BorderInsideVertical)) sides |= BorderRight;
            // With borders only, cells that get no line are skipped before touch, so they are not
            // created.
            if (lookEmpty && !sides) continue;
            Cell& cell = d_->touch(r, c);
            const uint64_t key = (uint64_t(cell.style) << 6) | uint64_t(sides);
            auto it = cache.find(key);
            if (it == cache.end()) it = cache.emplace(key, styles.derive(cell.style, look, sides)).first;
            cell.style = it->second;
        }
    }
}

void Sheet::setBorders(const Range& range, int sides)
{
    StyleChange ch;
    ch.borders = sides;
    applyStyle(range, ch);
}

void Sheet::setBold(const Range& range, bool on)
{
    StyleChange ch;
    ch.bold = on;
    applyStyle(range, ch);
}

void Sheet::setItalic(const Range& range, bool on)
{
    StyleChange ch;
    ch.italic = on;
    applyStyle(range, ch);
}

void Sheet::setFill(const Range& range, const QColor& colour)
{
    StyleChange ch;
    ch.fill = colour;
    applyStyle(range, ch);
}

// Changes the column's own style. Cells that already exist keep theirs; positions without a cell,
// and cells created later, pick it up through inheritedStyle unless the row has a custom format.
void Sheet::applyColumnStyle(int col, const StyleChange& change)
{
    if (col < 1 || col > kMaxColumns) return;
    ColSpan& s = d_->splitCol(col);
    s.style = d_->book->styles.derive(s.hasStyle ? s.style : 0, change, change.borders);
    s.hasStyle = true;
}

// Registers a merged block; a single cell is ignored. Older merges that overlap it are removed, so
// the new one wins, and the cells under the block keep their values.
void Sheet::mergeCells(const Range& range)
{
    const Range rg = range.normalized();
    if (!rg.valid() || (rg.row1 == rg.row2 && rg.col1 == rg.col2)) return;
    // overlapping merges make a file the spreadsheet has to repair
    auto overlaps = [&](const Range& o) {
        // Two blocks are apart if one lies wholly above, below, left or right of the other;
        // anything else overlaps.
        return !(o.row2 < rg.row1 || o.row1 > rg.row2 || o.col2 < rg.col1 || o.col1 > rg.col2);
    };
    d_->merges.erase(std::remove_if(d_->merges.begin(), d_->merges.end(), overlaps), d_->merges.end());
    d_->merges.push_back(rg);
}

void Sheet::setColumnWidth(int col, double width)
{
    if (col < 1 || col > kMaxColumns) return;
    ColSpan& s = d_->splitCol(col);
    // Widths are counted in characters, and 255 is the most a spreadsheet accepts.
    s.width = std::clamp(width, 0.0, 255.0);
    s.customWidth = true;
    s.bestFit = false;
}

void Sheet::setColumnHidden(int col, bool hidden)
{
    if (col < 1 || col > kMaxColumns) return;
    d_->splitCol(col).hidden = hidden;
}

// Estimates widths by counting characters, without measuring a font. Columns in which nothing was
// measured keep their width.
void Sheet::autoFitColumns(int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, kMaxColumns);
    if (first > last) return;
    Styles& styles = d_->book->styles;
    const double baseSize = [&] {
        const double s = styles.format(0).fontSize;
        return s > 0 ? s : 10.0;
    }();
    std::vector<double> widest(size_t(last - first + 1), 0.0);
    std::unordered_map<uint32_t, std::pair<double, int>> look; // style → (font factor, decimals)
    // Text merged across columns says nothing about the width of one column. A block that is one
    // column wide is measured as usual.
    auto merged = [&](int r, int c) {
        for (const Range& m : d_->merges)
            if (m.col1 != m.col2 && r >= m.row1 && r <= m.row2 && c >= m.col1 && c <= m.col2) return true;
        return false;
    };
    for (const auto& [r, row] : d_->rows) {
        for (const Cell& cell : row.cells) {
            if (cell.col < first || cell.col > last || cell.type == kEmpty) continue;
            if (!d_->merges.empty() && merged(r, cell.col)) continue;
            auto it = look.find(cell.style);
            if (it == look.end()) {
                const CellFormat f = styles.format(cell.style);
                // Scales the character count to the base font: bold text of size 20 on a base of
                // 10 counts 2.2 per character.
                double factor = (f.fontSize > 0 ? f.fontSize : baseSize) / baseSize;
                if (f.bold) factor *= 1.1;
                it = look.emplace(cell.style, std::make_pair(factor, styles.decimals(cell.style))).first;
            }
            double chars = 0;
            if (cell.type == kString || cell.type == kError) {
                const std::string& s = d_->book->strings.at(cell.str);
                int line = 0, longest = 0;
                for (unsigned char ch : s) {
                    if (ch == '\n') {
                        longest = std::max(longest, line);
                        line = 0;
                    } else if ((ch & 0xC0) != 0x80) {
                        ++line;
                    }
                }
                chars = std::max(longest, line);
            } else if (cell.type == kNumber) {
                if (styles.isDate(cell.style)) {
                    // The length of the dd.MM.yyyy form that text() returns.
                    chars = 10;
                } else {
                    const int dec = it->second.second;
                    const double a = std::fabs(cell.num);
                    // 1234.5 has a logarithm of about 3.09 and so 4 digits. Values below 1 show
                    // one digit, and the test also keeps zero away from log10.
                    int intDigits = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 1;
                    // Without a fixed number of decimals the length of the full number text is
                    // used.
                    if (dec < 0) {
                        chars = NumberText(cell.num).size();
                    } else {
                        // For -1234567.891 with two decimals and grouping this is 7 + 3 + 1, plus
                        // 2 separators: 13 characters, the length of -1,234,567.89.
                        chars = intDigits + (dec > 0 ? dec + 1 : 0) + (cell.num < 0 ? 1 : 0);
                        if (styles.grouping(cell.style)) chars += (intDigits - 1) / 3;
                    }
                }
            } else {
                // Booleans remain, and FALSE is the longer of their two texts.
                chars = 5;
            }
            double& w = widest[size_t(cell.col - first)];
            w = std::max(w, chars * it->second.first);
        }
    }
    for (int c = first; c <= last; ++c) {
        const double w = widest[size_t(c - first)];
        if (w <= 0) continue;
        ColSpan& s = d_->splitCol(c);
        // Leaves 1.5 characters of room and rounds up to a quarter: 10.3 becomes 11.8 and then 12.
        s.width = std::min(255.0, std::ceil((w + 1.5) * 4) / 4);
        s.customWidth = true;
        s.bestFit = true;
    }
}

// Marks the height as set by hand, which also stops autoHeight from computing one.
void Sheet::setRowHeight(int row, double points)
{
    if (row < 1 || row > kMaxRows) return;
    Row& r = d_->rows[row];
    r.height = std::clamp(points, 0.0, 409.0);
    r.flags |= kRowCustomHeight;
}

// Removes the rows and closes the gap in rows, formulas and merges alike; all three hold row
// numbers and have to move together.
void Sheet::deleteRows(int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, kMaxRows);
    if (first > last) return;
    const int n = last - first + 1;
    auto& rows = d_->rows;
    rows.erase(rows.lower_bound(first), rows.upper_bound(last));
    // Taking the nodes out allows their keys to change without copying the rows. All are taken out
    // before the first goes back in, so the loop does not meet rows that have already moved.
    std::vector<std::map<int, Row>::node_type> moved;
    for (auto it = rows.upper_bound(last); it != rows.end();) moved.push_back(rows.extract(it++));
    for (auto& node : moved) {
        node.key() -= n;
        rows.insert(std::move(node));
    }
    std::map<uint64_t, std::string> formulas;
    for (auto& [key, f] : d_->formulas) {
        const int r = int(key >> 16);
        if (r >= first && r <= last) continue;
        // Subtracting n in the row part of the key leaves the column bits as they are.
        formulas.emplace(r > last ? key - (uint64_t(n) << 16) : key, std::move(f));
    }
    d_->formulas.swap(formulas);
    std::vector<Range> merges;
    for (Range m : d_->merges) {
        // A start inside the deleted rows moves to the first row after the gap, an end to the row
        // before it. Deleting 3 to 5 turns a block 2 to 4 into 2 to 2, and 4 to 7 into 3 to 4.
        auto shift = [&](int r, bool top) {
            if (r < first) return r;
            if (r > last) return r - n;
            return top ? first : first - 1;
        };
        m.row1 = shift(m.row1, true);
        m.row2 = shift(m.row2, false);
        // A block that lay entirely in the deleted rows ends up with its end above its start; one
        // shrunk to a single cell is no longer a merge.
        if (m.row2 < m.row1 || (m.row1 == m.row2 && m.col1 == m.col2)) continue;
        merges.push_back(m);
    }
    d_->merges.swap(merges);
}

// Opens a gap before the given row and moves everything from there on down. The new rows take
// height, style and outline from the row above, if it has an entry.
void Sheet::insertRows(int before, int count)
{
    if (count <= 0 || before < 1 || before > kMaxRows) return;
    // No more rows than fit between the insertion point and the end of the sheet.
    count = std::min(count, kMaxRows - before + 1);
    auto& rows = d_->rows;
    // rows pushed past the sheet's end are lost, as in a spreadsheet program
    rows.erase(rows.upper_bound(kMaxRows - count), rows.end());
    std::vector<std::map<int, Row>::node_type> moved;
    for (auto it = rows.lower_bound(before); it != rows.end();) moved.push_back(rows.extract(it++));
    for (auto& node : moved) {
        node.key() += count;
        rows.insert(std::move(node));
    }
    // the new rows look like the row above them, without its values
    const int pattern = before - 1;
    if (auto it = rows.find(pattern); it != rows.end()) {
        Row look;
        look.height = it->second.height;
        look.style = it->second.style;
        // New rows must be visible even if the row above is hidden.
        look.flags = uint8_t(it->second.flags & ~kRowHidden);
        look.outline = it->second.outline;
        for (const Cell& c : it->second.cells) {
            Cell e;
            e.num = 0;
            e.style = c.style;
            e.col = c.col;
            look.cells.push_back(e);
        }
        if (look.hasContent())
            for (int r = before; r < before + count; ++r) rows[r] = look;
    }
    std::map<uint64_t, std::string> formulas;
    for (auto& [key, f] : d_->formulas) {
        const int r = int(key >> 16);
        // Dropped by the same limit as the rows themselves, so no formula is left without its
        // cell.
        if (r >= before && r + count > kMaxRows) continue;
        formulas.emplace(r >= before ? key + (uint64_t(count) << 16) : key, std::move(f));
    }
    d_->formulas.swap(formulas);
    std::vector<Range> merges;
    for (Range m : d_->merges) {
        // Inserting 2 rows before 5 moves a block 5 to 6 to 7 to 8, stretches 4 to 6 to 4 to 8,
        // and repeats a block lying only in row 4 in rows 5 and 6. A block that would move past
        // the end is dropped whole.
        if (m.row1 >= before) {
            if (m.row2 + count > kMaxRows) continue;
            m.row1 += count;
            m.row2 += count;
        } else if (m.row2 >= before) {
            m.row2 = std::min(m.row2 + count, kMaxRows); // a block across the place grows
        } else if (m.row1 == pattern && m.row2 == pattern) {
            for (int r = before; r < before + count; ++r) merges.push_back(Range{r, m.col1, r, m.col2});
        }
        merges.push_back(m);
    }
    d_->merges.swap(merges);
}

void Sheet::deleteColumns(int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, kMaxColumns);
    if (first > last) return;
    const int n = last - first + 1;
    // a column inside the deleted block moves to its left edge (a block's
    // start) or just before it (a block's end), as rows do in deleteRows
    auto shift = [&](int c, bool start) {
        if (c < first) return c;
        if (c > last) return c - n;
        return start ? first : first - 1;
    };
    for (auto& [r, row] : d_->rows) {
        std::vector<Cell> kept;
        kept.reserve(row.cells.size());
        for (Cell c : row.cells) {
            if (c.col >= first && c.col <= last) continue;
            // All cells to the right move by the same amount, so the row stays sorted.
            if (c.col > last) c.col = uint16_t(c.col - n);
            kept.push_back(c);
        }
        row.cells.swap(kept);
    }
    std::map<uint64_t, std::string> formulas;
    for (auto& [key, f] : d_->formulas) {
        const int c = int(key & 0xFFFF);
        if (c >= first && c <= last) continue;
        // Here c - n is at least first, so the subtraction stays within the column bits and does
        // not borrow from the row.
        formulas.emplace(c > last ? key - uint64_t(n) : key, std::move(f));
    }
    d_->formulas.swap(formulas);
    std::vector<ColSpan> cols;
    // Deleting 2 to 3 turns a span 1 to 2 into 1, and 3 to 5 into 2 to 3. A span that lay wholly
    // inside is dropped.
    for (ColSpan s : d_->cols) {
        s.min = shift(s.min, true);
        s.max = shift(s.max, false);
        if (s.max < s.min) continue;
        cols.push_back(s);
    }
    d_->cols.swap(cols);
    std::vector<Range> merges;
    for (Range m : d_->merges) {
        m.col1 = shift(m.col1, true);
        m.col2 = shift(m.col2, false);
        if (m.col2 < m.col1 || (m.row1 == m.row2 && m.col1 == m.col2)) continue;
        merges.push_back(m);
    }
    d_->merges.swap(merges);
}

void Sheet::setShowGridLines(bool show)
{
    pugi::xml_node ws = d_->dom.document_element();
    pugi::xml_node views = EnsureChild(ws, "sheetViews", kWorksheetOrder);
    pugi::xml_node view = Child(views, "sheetView");
    if (!view) {
        view = views.append_child((d_->prefix + "sheetView").c_str());
        // The schema requires this attribute on every sheetView.
        view.append_attribute("workbookViewId") = 0;
    }
    // A sheet can have several views, and each gets the setting. Grid lines are on by default, so
    // showing them only means removing the attribute.
    for (pugi::xml_node v = view; v; v = v.next_sibling()) {
        if (LocalName(v.name()) != "sheetView") continue;
        v.remove_attribute("showGridLines");
        if (!show) v.prepend_attribute("showGridLines") = 0;
    }
}

void Sheet::setPageSetup(const PageSetup& ps)
{
    pugi::xml_node ws = d_->dom.document_element();
    pugi::xml_node margins = EnsureChild(ws, "pageMargins", kWorksheetOrder);
    // The schema wants all six margins, so header and footer get fixed values. Removing before
    // appending keeps each attribute from appearing twice.
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, double>>{
             {"left", ps.marginLeft}, {"right", ps.marginRight}, {"top", ps.marginTop},
             {"bottom", ps.marginBottom}, {"header", 0.3}, {"footer", 0.3}}) {
        margins.remove_attribute(name);
        margins.append_attribute(name) = value;
    }
    pugi::xml_node setup = EnsureChild(ws, "pageSetup", kWorksheetOrder);
    for (const char* a : {"paperSize", "scale", "fitToWidth", "fitToHeight", "orientation"}) setup.remove_attribute(a);
    // Attributes are prepended in reverse, so the element ends up with paperSize first and
    // orientation last.
    setup.prepend_attribute("orientation") = ps.landscape ? "landscape" : "portrait";
    if (ps.fitToWidth > 0 || ps.fitToHeight > 0) {
        // If only one of the two is set, the other is written as 0, which leaves the number of
        // pages in that direction open.
        setup.prepend_attribute("fitToHeight") = ps.fitToHeight;
        setup.prepend_attribute("fitToWidth") = ps.fitToWidth;
    }
    setup.prepend_attribute("scale") = std::clamp(ps.scale, 10, 400);
    setup.prepend_attribute("paperSize") = ps.paperSize;
    pugi::xml_node pr = EnsureChild(ws, "sheetPr", kWorksheetOrder);
    pugi::xml_node psp = EnsureChild(pr, "pageSetUpPr", {"tabColor", "outlinePr", "pageSetUpPr"});
    psp.remove_attribute("fitToPage");
    // The page counts in pageSetup take effect only with this switch; without it the spreadsheet
    // uses the scale.
    if (ps.fitToWidth > 0 || ps.fitToHeight > 0) psp.append_attribute("fitToPage") = 1;
}

// --- reading -----------------------------------------------------------------------

CellType Sheet::type(int row, int col) const
{
    // A cell that exists only for its style reports Empty, the same as a missing one.
    const Cell* c = d_->find(row, col);
    if (!c) return CellType::Empty;
    switch (c->type) {
    case kNumber: return CellType::Number;
    case kString: return CellType::Text;
    case kBool: return CellType::Bool;
    case kError: return CellType::Error;
    default: return CellType::Empty;
    }
}

QVariant Sheet::value(int row, int col) const
{
    const Cell* c = d_->find(row, col);
    if (!c) return {};
    switch (c->type) {
    // Dates come back as plain serial numbers; date() converts them.
    case kNumber: return c->num;
    case kBool: return c->num != 0;
    case kString:
    // Errors are returned as their text, so type() is needed to tell them from ordinary strings.
    case kError: return QString::fromStdString(d_->book->strings.at(c->str));
    default: return {};
    }
}

QString Sheet::text(int row, int col) const
{
    const Cell* c = d_->find(row, col);
    if (!c) return {};
    switch (c->type) {
    case kNumber:
        if (d_->book->styles.isDate(c->style)) {
            const QDate d = DateFromSerial(c->num);
            // Shows the day without the time. A serial that gives no valid date falls through to
            // the plain number.
            if (d.isValid()) return d.toString(QStringLiteral("dd.MM.yyyy"));
        }
        return NumberText(c->num);
    case kBool: return c->num != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case kString:
    case kError: return QString::fromStdString(d_->book->strings.at(c->str));
    default: return {};
    }
}

QString Sheet::text(const QString& address) const
{
    CellRef r;
    return ParseCell(address, &r) ? text(r.row, r.col) : QString();
}

double Sheet::number(int row, int col, bool* ok) const
{
    // An empty or missing cell counts as a valid 0. Only errors, and text that is not a number,
    // set ok to false.
    if (ok) *ok = true;
    const Cell* c = d_->find(row, col);
    if (!c) return 0;
    switch (c->type) {
    case kNumber:
    case kBool: return c->num;
    case kEmpty: return 0;
    case kError:
        if (ok) *ok = false;
        return 0;
    default: break;
    }
    // A number kept as text: spaces and no-break spaces group thousands, and
    // either a comma or a point separates the decimals.
    QString s = QString::fromStdString(d_->book->strings.at(c->str)).trimmed();
    s.remove(u' ');
    s.remove(QChar(0x00A0));
    s.remove(QChar(0x202F));
    // With both signs present the comma groups thousands: "1,234.5" reads as 1234.5. A comma alone
    // is the decimal sign: "1 234,5" gives the same.
    if (s.contains(u',') && s.contains(u'.')) s.remove(u',');
    else s.replace(u',', u'.');
    double v = 0;
    const QByteArray b = s.toLatin1();
    if (s.isEmpty() || !ParseDouble(std::string_view(b.constData(), size_t(b.size())), &v)) {
        if (ok) *ok = false;
        return 0;
    }
    return v;
}

double Sheet::number(const QString& address, bool* ok) const
{
    CellRef r;
    if (!ParseCell(address, &r)) {
        if (ok) *ok = false;
        return 0;
    }
    return number(r.row, r.col, ok);
}

QDate Sheet::date(int row, int col) const
{
    const Cell* c = d_->find(row, col);
    // Takes any numeric cell without looking at its style, so a plain 2 yields 1900-01-01.
    return (c && c->type == kNumber) ? DateFromSerial(c->num) : QDate();
}

CellFormat Sheet::format(int row, int col) const
{
    const Cell* c = d_->find(row, col);
    // A position without a cell reports the style it would inherit from its row or column.
    return d_->book->styles.format(c ? c->style : d_->inheritedStyle(row, col));
}

bool Sheet::hasFormula(int row, int col) const
{
    const Cell* c = d_->find(row, col);
    return c && (c->flags & kHasFormula);
}

int Sheet::lastRow() const
{
    // Searches from the bottom and passes over rows that hold only styles; 0 means that the sheet
    // has no values.
    for (auto it = d_->rows.rbegin(); it != d_->rows.rend(); ++it)
        for (const Cell& c : it->second.cells)
            if (c.type != kEmpty) return it->first;
    return 0;
}

int Sheet::lastColumn() const
{
    int last = 0;
    // Rows are sorted, so the first filled cell from the right is the last one of its row.
    for (const auto& [r, row] : d_->rows)
        for (auto it = row.cells.rbegin(); it != row.cells.rend(); ++it)
            if (it->type != kEmpty) {
                last = std::max(last, int(it->col));
                break;
            }
    return last;
}

double Sheet::columnWidth(int col) const
{
    const ColSpan* s = d_->colSpan(col);
    // 0 also stands for a column that no span covers; rowHeight does the same for a row without an
    // entry.
    return s ? s->width : 0;
}

bool Sheet::isColumnHidden(int col) const
{
    const ColSpan* s = d_->colSpan(col);
    return s && s->hidden;
}

double Sheet::rowHeight(int row) const
{
    const auto it = d_->rows.find(row);
    return it == d_->rows.end() ? 0 : it->second.height;
}

bool Sheet::showGridLines() const
{
    pugi::xml_node view = Child(Child(d_->dom.document_element(), "sheetViews"), "sheetView");
    // A missing view or attribute means the default, which is on. Only the first view is asked.
    return !view || !view.attribute("showGridLines") || view.attribute("showGridLines").as_bool();
}

QList<Range> Sheet::mergedRanges() const
{
    return QList<Range>(d_->merges.begin(), d_->merges.end());
}

// --- dates and numbers ------------------------------------------------------------

double DateSerial(const QDate& d)
{
    // Counting from 30 December 1899 matches the serials of spreadsheets from 1 March 1900 on,
    // which is day 61.
    return double(QDate(1899, 12, 30).daysTo(d));
}

double DateTimeSerial(const QDateTime& dt)
{
    const QTime t = dt.time();
    // The time is a fraction of the day: noon adds 0.5.
    return DateSerial(dt.date()) + (t.msecsSinceStartOfDay() / 86400000.0);
}

QDate DateFromSerial(double serial)
{
    if (!std::isfinite(serial) || serial < -693593 || serial > 2958465) return {};
    // Rounds down also below zero, to match DateTimeSerial: 18:00 on 29 December 1899 is -1 + 0.75
    // = -0.25, and the floor of -1 leads back to the 29th.
    return QDate(1899, 12, 30).addDays(qint64(std::floor(serial)));
}

QString NumberText(double v)
{
    if (!std::isfinite(v)) return {};
    // Caught early so that negative zero does not print a minus sign.
    if (v == 0) return QStringLiteral("0");
    // Fixed notation writes out every place of a double, over 300 characters for the largest and
    // smallest values, so the buffer has to be this long.
    char buf[400];
    std::to_chars_result r;
    // Whole numbers below 1e18 fit into a long long and print without a decimal point; the rest
    // get the shortest digits that read back to the same value, without an exponent.
    if (v == std::floor(v) && std::fabs(v) < 1e18) r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
    else r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

} // namespace xlsx
