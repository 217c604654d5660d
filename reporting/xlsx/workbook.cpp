/*
 * Reads a spreadsheet package from a zip archive into memory, gives access to its sheets and
 * writes the package out again. Both open and create hand the raw parts to loadPackage, which
 * parses content types, relationships, workbook, strings and styles and lists the sheets; the
 * cells of a sheet are parsed only when sheet first asks for them. WorkbookData holds the parts,
 * documents and tables these steps share. On saving, write serialises the parsed documents,
 * streams the strings and the parsed sheets through PartStream, and copies the other parts as they
 * were read.
 */
#include "internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace xlsx {

namespace {

const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* kRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* kCtNs = "http://schemas.openxmlformats.org/package/2006/content-types";
const char* kTypeSheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char* kTypeStrings = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
const char* kTypeStyles = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
const char* kTypeWorkbook = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const char* kRelSheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char* kRelStrings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
const char* kRelStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

// Parts are inflated in pieces of this size; the first reservation of a part
// is at most a few pieces whatever size its entry declares.
constexpr size_t kReadPiece = 256 * 1024;
// 16 pieces of 256 KB make 4 MB. A larger part grows past this as its bytes really arrive.
constexpr size_t kFirstReserve = 16 * kReadPiece;

// The schema fixes the order of the children of the workbook element, so EnsureChild gets this
// list whenever bookViews or calcPr may have to be added.
const std::vector<std::string_view> kWorkbookOrder = {
    "fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets", "functionGroups",
    "externalReferences", "definedNames", "calcPr", "oleSize", "customWorkbookViews", "pivotCaches",
    "smartTagPr", "smartTagTypes", "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"};

bool EndsWith(std::string_view s, std::string_view tail)
{
    // The length test comes first because the subtraction would wrap around for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A relationship target resolved against the folder of the part that names it.
std::string ResolveTarget(const std::string& baseDir, std::string_view target)
{
    // The result has no leading slash, so it compares equal to an archive entry name. With the
    // base "xl/", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", "../docProps/app.xml"
    // gives "docProps/app.xml" and "/xl/styles.xml" gives "xl/styles.xml".
    std::string path;
    if (!target.empty() && target.front() == '/') path = std::string(target.substr(1));
    else path = baseDir + std::string(target);
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound includes path.size() so that a path ending in a slash runs one last round with an
    // empty segment, which is skipped, and then leaves through the break.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg == "..") {
            // A ".." above the root of the package is dropped, so a target cannot climb out of it.
            if (!parts.empty()) parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

std::string DirOf(const std::string& part)
{
    // The slash stays on the result so that a relative target can be appended directly:
    // "xl/workbook.xml" gives "xl/", and a part at the root gives an empty string.
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string RelsOf(const std::string& part)
{
    // The relationships of a part live in a _rels folder beside it: "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels".
    const size_t slash = part.rfind('/');
    if (slash == std::string::npos) return "_rels/" + part + ".rels";
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

const char* RelId(pugi::xml_node sheet)
{
    // The prefix bound to the relationships namespace may differ from file to file, so any
    // prefixed id attribute is taken. The plain sheetId attribute has no colon and does not match.
    // Without a match the result is an empty string, not null.
    for (pugi::xml_attribute a = sheet.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view n = a.name();
        if (n.size() > 3 && EndsWith(n, ":id")) return a.value();
    }
    return "";
}

bool ParseDoc(pugi::xml_document& doc, const std::string& data, unsigned options = pugi::parse_default)
{
    // load_buffer parses its own copy of the bytes, so the caller may clear the part's text
    // afterwards without harming the document.
    return bool(doc.load_buffer(data.data(), data.size(), options, pugi::encoding_auto));
}

// A part written piece by piece as the archive asks for it, so that a large
// part never stands in memory whole.
struct PartStream {
    std::string buf;
    // Offset in buf of the first byte not yet handed to the archive; the piece is used up when it
    // reaches buf.size().
    size_t pos = 0;
    int stage = 0; // 0 not started, 1 writing, 2 done
    zip_error_t error{};

    PartStream() { zip_error_init(&error); }
    virtual ~PartStream() { zip_error_fini(&error); }
    virtual void start() = 0;  // the first piece; sets stage 1 (or 2 when that is all)
    virtual void refill() = 0; // the next piece; sets stage 2 with the last one

    // The source callback libzip calls while it writes the archive; ud is the PartStream given to
    // zip_source_function. Reading copies out of buf and asks start or refill for the next piece
    // whenever buf is used up.
    static zip_int64_t callback(void* ud, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto* s = static_cast<PartStream*>(ud);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            // Opening rewinds everything, so the source can be read again from its first byte.
            s->stage = 0;
            s->buf.clear();
            s->pos = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            zip_uint64_t done = 0;
            char* out = static_cast<char*>(data);
            // One request may span several pieces, so the loop goes on until len bytes are copied
            // or the part ends. A count below len therefore means the end, and the next read
            // returns 0.
            while (done < len) {
                if (s->pos >= s->buf.size()) {
                    // The stage is looked at only once buf is drained, because the last piece is
                    // still waiting in buf when refill has already set stage 2.
                    if (s->stage == 2) break;
                    s->buf.clear();
                    s->pos = 0;
                    // A call that leaves buf empty simply leads to another round, so refill must
                    // either move forward or set stage 2; otherwise this loop would not end.
                    if (s->stage == 0) s->start();
                    else s->refill();
                    continue;
                }
                const size_t n = std::min<size_t>(len - done, s->buf.size() - s->pos);
                std::memcpy(out + done, s->buf.data() + s->pos, n);
                s->pos += n;
                done += n;
            }
            return zip_int64_t(done);
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            // Only the time is reported as valid. The size cannot be given, since the text does
            // not exist until it is read.
            st->mtime = std::time(nullptr);
            st->valid |= ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, len);
        // Nothing is deleted here: the stream object belongs to the streams vector in
        // WorkbookData::write.
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The list of commands is variadic and -1 marks its end.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

// A soft limit: refill stops adding items once buf has reached it, so a piece may exceed it by the
// last string or row.
constexpr size_t kPiece = 256 * 1024;

// The shared strings.
struct StringsStream : PartStream {
    const Strings* strings = nullptr;
    // Index of the next string to write. Cells refer to strings by position, so the items have to
    // go out in index order without gaps.
    uint32_t next = 0;

    void start() override
    {
        buf = XmlDeclaration() + "<sst xmlns=\"" + kMainNs + "\" uniqueCount=\"" + std::to_string(strings->size()) + "\">";
        next = 0;
        stage = 1;
    }

    void refill() override
    {
        while (next < strings->size() && buf.size() < kPiece) {
            const uint32_t i = next++;
            // Formatted strings were stored as the markup inside their si element, so they go out
            // as they are; escaping them would turn their tags into text.
            if (const std::string* rich = strings->rich(i)) {
                buf += "<si>";
                buf += *rich;
                buf += "</si>";
                continue;
            }
            const std::string& s = strings->at(i);
            // Without xml:space a reader may drop white space at the ends of a text, so " total"
            // needs the attribute and "grand total" does not.
            const bool keepSpace = !s.empty() && (s.front() == ' ' || s.back() == ' ' || s.front() == '\n' ||
                                                  s.back() == '\n' || s.front() == '\t' || s.back() == '\t');
            buf += keepSpace ? "<si><t xml:space=\"preserve\">" : "<si><t>";
            AppendEscaped(buf, s);
            buf += "</t></si>";
        }
        // The test stands outside the loop so that an empty table still gets its closing tag and
        // reaches stage 2.
        if (next >= strings->size()) {
            buf += "</sst>";
            stage = 2;
        }
    }
};

// The rows of a sheet between the sheet's head and tail.
struct SheetStream : PartStream {
    SheetData* sheet = nullptr;
    // The sheet's XML before and after its rows, filled by prepareSave before the archive first
    // reads the stream.
    std::string head, tail;
    // Points into sheet->rows between calls, so the row it stands on must not be erased while the
    // archive is being written.
    std::map<int, Row>::const_iterator it;
    // Column letters by column number, filled on first use, so that each column is converted once
    // for the sheet and not once for each cell.
    std::vector<std::string> letters;

    const std::string& columnLetters(int col)
    {
        if (letters.size() <= size_t(col)) letters.resize(size_t(col) + 1);
        std::string& s = letters[size_t(col)];
        // An empty entry means not converted yet.
        if (s.empty()) s = ColumnLetters(col);
        return s;
    }

    void start() override
    {
        buf = head;
        it = sheet->rows.cbegin();
        stage = 1;
    }

    void refill() override
    {
        // The prefix goes directly before each element name, so when it is not empty it has to
        // carry its own colon: "x:" gives "<x:row".
        const std::string& p = sheet->prefix;
        const Strings& strings = sheet->book->strings;
        while (it != sheet->rows.cend() && buf.size() < kPiece) {
            const int r = it->first;
            const Row& row = it->second;
            // The iterator moves on before the row is examined, because the continue statements
            // below would otherwise meet the same row again.
            ++it;
            if (!row.hasContent()) continue;
            buf += '<';
            buf += p;
            buf += "row r=\"";
            AppendInt(buf, r);
            buf += '"';
            // A stored height wins over a computed one. A row flagged as custom but without a
            // height above zero is written with 12.75; a height without the flag is written
            // without customHeight; only a row with neither gets autoHeight.
            if ((row.flags & kRowCustomHeight) || row.height > 0) {
                buf += " ht=\"";
                AppendNumber(buf, row.height > 0 ? row.height : 12.75);
                buf += (row.flags & kRowCustomHeight) ? "\" customHeight=\"1\"" : "\"";
            } else if (const double h = sheet->autoHeight(r, row); h > 0) {
                buf += " ht=\"";
                AppendNumber(buf, h);
                buf += '"';
            }
            if (row.flags & kRowHidden) buf += " hidden=\"1\"";
            // The row's style goes out only together with customFormat, which tells the
            // spreadsheet to apply it to the row.
            if (row.flags & kRowCustomFormat) {
                buf += " s=\"";
                AppendInt(buf, row.style);
                buf += "\" customFormat=\"1\"";
            }
            if (row.outline) {
                buf += " outlineLevel=\"";
                AppendInt(buf, row.outline);
                buf += '"';
            }
            if (row.cells.empty()) {
                buf += "/>";
                continue;
            }
            buf += '>';
            for (const Cell& c : row.cells) {
                buf += '<';
                buf += p;
                buf += "c r=\"";
                buf += columnLetters(c.col);
                AppendInt(buf, r);
                buf += '"';
                // Style 0 is what a cell without the attribute has anyway, so it is left out.
                if (c.style) {
                    buf += " s=\"";
                    AppendInt(buf, c.style);
                    buf += '"';
                }
                const std::string* formula = nullptr;
                if (c.flags & kHasFormula) {
                    // Formulas are kept apart from the cells under row * 65536 + column, so row 3
                    // and column 2 give 196610; the column must fit in 16 bits. A flagged cell
                    // without an entry is written as a plain value.
                    const auto f = sheet->formulas.find((uint64_t(r) << 16) | c.col);
                    if (f != sheet->formulas.end()) formula = &f->second;
                }
                switch (c.type) {
                case kNumber: buf += '>'; break;
                // A constant text is a reference into the shared strings (t="s"), while the result
                // of a formula carries its text in the cell itself (t="str"). The value written
                // below has to follow the same choice.
                case kString: buf += formula ? " t=\"str\">" : " t=\"s\">"; break;
                case kBool: buf += " t=\"b\">"; break;
                case kError: buf += " t=\"e\">"; break;
                default:
                    if (!formula) {
                        buf += "/>";
                        // This continues the loop over the cells, not the switch: an empty cell
                        // without a formula is already closed here.
                        continue;
                    }
                    buf += '>';
                }
                // The stored formula is appended without escaping or tags of its own, so it has to
                // be complete markup.
                if (formula) buf += *formula;
                // A formula without a known result gets no value element; writing an empty one
                // would claim a result.
                if (c.type != kEmpty) {
                    buf += '<';
                    buf += p;
                    buf += "v>";
                    // For string 7 a constant cell gets the index 7, a formula cell gets the text
                    // of string 7. Error cells also keep their text in the string table and arrive
                    // at the last branch.
                    if (c.type == kNumber) AppendNumber(buf, c.num);
                    else if (c.type == kBool) buf += c.num != 0 ? '1' : '0';
                    else if (c.type == kString && !formula) AppendInt(buf, c.str);
                    else AppendEscaped(buf, strings.at(c.str));
                    buf += "</";
                    buf += p;
                    buf += "v>";
                }
                buf += "</";
                buf += p;
                buf += "c>";
            }
            buf += "</";
            buf += p;
            buf += "row>";
        }
        // The tail goes into the same piece as the last rows. A sheet without rows comes here at
        // once and consists of head and tail only.
        if (it == sheet->rows.cend()) {
            buf += tail;
            stage = 2;
        }
    }

};

} // namespace

// --- the package -------------------------------------------------------------

Part* WorkbookData::part(std::string_view name)
{
    // Names are compared exactly and the first match wins. The pointer leads into the parts
    // vector, so adding or erasing parts makes it invalid.
    for (Part& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

// Turns the raw parts into documents, sheet list, strings and styles; it needs parts to be filled
// already. It follows the links of the package step by step, because part names are not fixed: the
// root relationships name the workbook, whose own relationships name the sheets, strings and
// styles.
bool WorkbookData::loadPackage()
{
    auto fail = [&](const QString& text) {
        error = text;
        return false;
    };
    const Part* ct = part("[Content_Types].xml");
    if (!ct || !ParseDoc(contentTypes, ct->data)) return fail(QStringLiteral("the file is not a workbook: no content types"));
    const Part* rootRels = part("_rels/.rels");
    pugi::xml_document rels;
    if (!rootRels || !ParseDoc(rels, rootRels->data)) return fail(QStringLiteral("the file is not a workbook: no relationships"));
    workbookPart.clear();
    // Comparing only the end of the type accepts both the transitional and the strict form of the
    // format, whose namespaces differ. If several relationships match, the last one counts.
    for (pugi::xml_node r = rels.document_element().first_child(); r; r = r.next_sibling())
        if (EndsWith(r.attribute("Type").value(), "/officeDocument"))
            workbookPart = ResolveTarget("", r.attribute("Target").value());
    const Part* wb = part(workbookPart);
    if (workbookPart.empty() || !wb || !ParseDoc(workbook, wb->data))
        return fail(QStringLiteral("the file is not a workbook: no workbook part"));
    workbookRelsPart = RelsOf(workbookPart);
    const Part* wbRels = part(workbookRelsPart);
    if (!wbRels || !ParseDoc(workbookRels, wbRels->data))
        return fail(QStringLiteral("the workbook's relationships are missing"));
    const std::string base = DirOf(workbookPart);
    std::map<std::string, std::string> targets;
    stylesPart.clear();
    stringsPart.clear();
    for (pugi::xml_node r = workbookRels.document_element().first_child(); r; r = r.next_sibling()) {
        const std::string_view type = r.attribute("Type").value();
        // An external target is an address outside the package and must not be resolved to a part
        // name.
        if (std::string_view(r.attribute("TargetMode").value()) == "External") continue;
        const std::string target = ResolveTarget(base, r.attribute("Target").value());
        targets[r.attribute("Id").value()] = target;
        if (EndsWith(type, "/styles")) stylesPart = target;
        else if (EndsWith(type, "/sharedStrings")) stringsPart = target;
    }
    sheets.clear();
    for (pugi::xml_node s = Child(Child(workbook.document_element(), "sheets"), "sheet"); s; s = s.next_sibling()) {
        if (LocalName(s.name()) != "sheet") continue;
        SheetEntry e;
        e.name = QString::fromUtf8(s.attribute("name").value());
        // A sheet whose relationship is not found still gets its entry, with an empty part name,
        // so the numbers of the sheets after it do not shift.
        const auto t = targets.find(RelId(s));
        if (t != targets.end()) e.part = t->second;
        sheets.push_back(std::move(e));
    }
    strings.clear();
    if (!stringsPart.empty()) {
        if (Part* sp = part(stringsPart)) {
            pugi::xml_document sst;
            // By default pugixml drops text made only of white space, which would turn a string of
            // one space into an empty one. The option also keeps the line breaks between elements
            // as nodes, hence the checks for node_element below.
            if (!ParseDoc(sst, sp->data, pugi::parse_default | pugi::parse_ws_pcdata))
                return fail(QStringLiteral("the shared strings of the workbook are damaged"));
            for (pugi::xml_node si = sst.document_element().first_child(); si; si = si.next_sibling()) {
                if (si.type() != pugi::node_element || LocalName(si.name()) != "si") continue;
                pugi::xml_node t = Child(si, "t");
                pugi::xml_node run = Child(si, "r");
                // Every si element adds one string, even an empty one, because the cells count
                // positions; leaving one out would shift the text of all cells that refer to later
                // strings.
                if (!run) {
                    strings.addRaw(DecodeUnderscoreEscapes(t.text().get()));
                    continue;
                }
                // A formatted string is kept twice: plain joins the texts of its runs for reading,
                // inner keeps the markup of all child elements for writing back. Runs "Net " and
                // "total" give the plain text "Net total".
                std::string plain, inner;
                for (pugi::xml_node n = si.first_child(); n; n = n.next_sibling()) {
                    if (n.type() != pugi::node_element) continue;
                    inner += NodeXml(n);
                    if (LocalName(n.name()) == "t") plain += n.text().get();
                    else if (LocalName(n.name()) == "r") plain += Child(n, "t").text().get();
                }
                strings.addRich(DecodeUnderscoreEscapes(plain), std::move(inner));
            }
            // The strings now live in the table and write streams them from there, so the raw text
            // would only take up memory.
            sp->data.clear();
            sp->data.shrink_to_fit();
        }
    }
    QString styleError;
    // A workbook that names no styles part, or names one the archive does not hold, starts with
    // the default styles; write then adds what is absent.
    if (const Part* st = part(stylesPart); !stylesPart.empty() && st) {
        if (!styles.load(st->data, &styleError)) return fail(QStringLiteral("the workbook's styles are damaged: ") + styleError);
    } else {
        styles.createDefault();
    }
    return true;
}

// The constructor, create and open each put a WorkbookData in place, so the other methods use d_
// without testing it.
Workbook::Workbook() : d_(std::make_unique<WorkbookData>()) {}
Workbook::~Workbook() = default;

QString Workbook::error() const
{
    // Keeps the text of the last failure. A successful write clears it, but a successful call of
    // sheet does not, so look at it only after a call has failed.
    return d_->error;
}

QString Workbook::path() const
{
    return d_->path;
}

void Workbook::create(const QString& sheetName)
{
    create(QStringList{sheetName});
}

// Replaces the current book, which destroys its sheets, so Sheet pointers obtained earlier become
// invalid. The new package is composed as text and goes through loadPackage like an opened file.
// It has no path until saveAs succeeds.
void Workbook::create(const QStringList& sheetNames)
{
    d_ = std::make_unique<WorkbookData>();
    const QStringList names = sheetNames.isEmpty() ? QStringList{QStringLiteral("Лист1")} : sheetNames;
    std::string overrides, sheets, rels;
    for (int i = 0; i < names.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        std::string name;
        // The name goes into an attribute, so characters such as & and quotation marks have to be
        // escaped.
        AppendEscaped(name, names[i].toUtf8().toStdString());
        overrides += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + kTypeSheet + "\"/>";
        sheets += "<sheet name=\"" + name + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRelSheet + "\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    }
    // The sheets take rId1 onwards and the styles the next number: with three sheets the styles
    // get rId4.
    const std::string stylesRel = "rId" + std::to_string(names.size() + 1);
    // No shared strings are declared here; write adds that part and its links once there is a
    // string to store.
    d_->parts.push_back({"[Content_Types].xml",
                         XmlDeclaration() + "<Types xmlns=\"" + kCtNs + "\">"
                             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                             "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + kTypeWorkbook + "\"/>" +
                             overrides +
                             "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + kTypeStyles + "\"/>"
                             "</Types>"});
    d_->parts.push_back({"_rels/.rels",
                         XmlDeclaration() + "<Relationships xmlns=\"" + kRelsNs + "\">"
                             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                             "</Relationships>"});
    d_->parts.push_back({"xl/workbook.xml",
                         XmlDeclaration() + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">"
                             "<bookViews><workbookView xWindow=\"0\" yWindow=\"0\" windowWidth=\"16384\" windowHeight=\"8192\"/></bookViews>"
                             "<sheets>" + sheets + "</sheets>"
                             "</workbook>"});
    d_->parts.push_back({"xl/_rels/workbook.xml.rels",
                         XmlDeclaration() + "<Relationships xmlns=\"" + kRelsNs + "\">" + rels +
                             "<Relationship Id=\"" + stylesRel + "\" Type=\"" + kRelStyles + "\" Target=\"styles.xml\"/>"
                             "</Relationships>"});
    d_->styles.createDefault();
    d_->parts.push_back({"xl/styles.xml", d_->styles.save()});
    // These names must match the overrides and relationship targets composed above, or the sheets
    // would not be found.
    for (int i = 0; i < names.size(); ++i)
        d_->parts.push_back({"xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                             XmlDeclaration() + "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">"
                                 "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
                                 "<sheetFormatPr defaultRowHeight=\"12.75\"/><sheetData/>"
                                 "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
                                 "</worksheet>"});
    d_->loadPackage();
}

namespace {

QString Megabytes(quint64 bytes)
{
    // Rounds up, so that a limit of one byte is shown as 1 and not 0, and 1048577 bytes as 2.
    return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024));
}

// Tells open which message to show; each value other than Ok ends the reading of the whole file.
enum class PartRead { Ok, Damaged, PartTooLarge, TotalTooLarge };

// Inflates one entry into `out`, counting what really comes out against the
// limits: `total` holds what the parts before it unpacked to.
PartRead ReadEntry(zip_t* za, zip_uint64_t index, const zip_stat_t& st, const ReadLimits& limits, quint64 total,
                   std::string* out)
{
    zip_file_t* f = zip_fopen_index(za, index, 0);
    if (!f) return PartRead::Damaged;
    const bool sized = (st.valid & ZIP_STAT_SIZE) != 0;
    out->clear();
    // The declared size is only a hint for the first allocation and is capped, so an entry that
    // declares gigabytes does not reserve them.
    if (sized) out->reserve(size_t(std::min<zip_uint64_t>(st.size, kFirstReserve)));
    PartRead result = PartRead::Ok;
    for (;;) {
        const size_t had = out->size();
        // The buffer grows by one piece, the bytes are read straight into the new space, and the
        // resize after the call cuts off what was not filled.
        out->resize(had + kReadPiece);
        const zip_int64_t got = zip_fread(f, out->data() + had, kReadPiece);
        if (got < 0) {
            result = PartRead::Damaged;
            break;
        }
        out->resize(had + size_t(got));
        // The limits are checked after every piece, so out exceeds them by at most one piece
        // before reading stops. A part of exactly the limit is accepted.
        if (out->size() > limits.part) {
            result = PartRead::PartTooLarge;
            break;
        }
        if (total + out->size() > limits.total) {
            result = PartRead::TotalTooLarge;
            break;
        }
        // Only a read of zero bytes means the end; a short read just leads to the next round.
        if (got == 0) break;
    }
    zip_fclose(f);
    // an entry that unpacks to another size than it declares is damaged,
    // whether or not the archive library noticed
    if (result == PartRead::Ok && sized && out->size() != st.size) result = PartRead::Damaged;
    if (result != PartRead::Ok) {
        out->clear();
        out->shrink_to_fit();
    }
    return result;
}

} // namespace

bool Workbook::open(const QString& path, const ReadLimits& limits)
{
    // The book is built aside and moved into d_ on failure as well, so that error can report the
    // reason. A failed open therefore also replaces the previous book and ends the life of its
    // sheets.
    auto data = std::make_unique<WorkbookData>();
    data->path = path;
    const QString shown = QDir::toNativeSeparators(path);
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        // Both values go in through one arg call, so a percent sign with a digit in the path is
        // not taken for a place marker.
        data->error = QStringLiteral("Не удалось открыть файл %1: %2").arg(shown, QString::fromLocal8Bit(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        d_ = std::move(data);
        return false;
    }
    const zip_int64_t n = zip_get_num_entries(za, 0);
    quint64 total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
        const std::string name = st.name;
        // Names ending in a slash are folder entries, which hold no data.
        if (!name.empty() && name.back() == '/') continue;
        Part p{name, std::string()};
        const PartRead r = ReadEntry(za, zip_uint64_t(i), st, limits, total, &p.data);
        if (r != PartRead::Ok) {
            const QString part = QString::fromStdString(name);
            switch (r) {
            case PartRead::PartTooLarge:
                data->error = QStringLiteral("Файл %1 слишком велик: часть книги %2 в распакованном виде больше %3 МБ")
                                  .arg(shown, part, Megabytes(limits.part));
                break;
            case PartRead::TotalTooLarge:
                data->error = QStringLiteral("Файл %1 слишком велик: книга в распакованном виде больше %2 МБ")
                                  .arg(shown, Megabytes(limits.total));
                break;
            default: data->error = QStringLiteral("Файл %1 поврежден (%2)").arg(shown, part);
            }
            zip_discard(za);
            d_ = std::move(data);
            return false;
        }
        // Counts unpacked bytes, not the packed ones, so the next part is measured against what
        // the book really takes.
        total += p.data.size();
        data->parts.push_back(std::move(p));
    }
    // The archive was only read, so it is discarded, not closed; everything needed later is in
    // memory, which lets save write over the same file.
    zip_discard(za);
    const bool ok = data->loadPackage();
    d_ = std::move(data);
    return ok;
}

int Workbook::sheetCount() const
{
    return int(d_->sheets.size());
}

QString Workbook::sheetName(int number) const
{
    // Sheets are numbered from 1. Outside the range the result is a null string and, unlike in
    // sheet, no error is set.
    return number >= 1 && number <= sheetCount() ? d_->sheets[size_t(number - 1)].name : QString();
}

Sheet* Workbook::sheet(int number)
{
    if (number < 1 || number > sheetCount()) {
        d_->error = QStringLiteral("В книге нет листа № %1").arg(number);
        return nullptr;
    }
    WorkbookData::SheetEntry& e = d_->sheets[size_t(number - 1)];
    // The first successful call creates the handle and later calls return the same pointer. It
    // belongs to the book and lives until create or open replaces it.
    if (e.handle) return e.handle.get();
    Part* p = d_->part(e.part);
    if (!p) {
        d_->error = QStringLiteral("Лист № %1 книги не найден").arg(number);
        return nullptr;
    }
    auto data = std::make_unique<SheetData>();
    // The sheet reaches the shared strings through this pointer. It stays valid because
    // WorkbookData is held by a unique_ptr and keeps its address.
    data->book = d_.get();
    data->name = e.name;
    data->partName = e.part;
    // On failure the raw text of the part is still there, so the sheet can be asked for again and
    // is otherwise saved unchanged.
    if (!data->load(p->data)) {
        d_->error = QStringLiteral("Лист № %1 книги не прочитан: %2").arg(number).arg(QString::fromStdString(data->loadError));
        return nullptr;
    }
    p->data.clear(); // the sheet is written anew from its cells
    p->data.shrink_to_fit();
    // From now on the sheet counts as parsed: write takes e.data as the sign to stream it from its
    // cells and not from the part, whose text is gone.
    e.data = std::move(data);
    e.handle.reset(new Sheet(e.data.get()));
    return e.handle.get();
}

void Workbook::setWindowMaximised()
{
    pugi::xml_node wb = d_->workbook.document_element();
    pugi::xml_node views = EnsureChild(wb, "bookViews", kWorkbookOrder);
    pugi::xml_node view = Child(views, "workbookView");
    if (!view) view = views.append_child("workbookView");
    // The package keeps no "maximised" state: a visible, not minimised window
    // at the origin as large as the screen is how the spreadsheets store it.
    for (const char* a : {"visibility", "minimized", "xWindow", "yWindow", "windowWidth", "windowHeight", "activeTab"})
        view.remove_attribute(a);
    view.append_attribute("xWindow") = 0;
    view.append_attribute("yWindow") = 0;
    view.append_attribute("windowWidth") = 28800;
    view.append_attribute("windowHeight") = 17280;
    // Index 0 makes the first sheet the one shown on opening.
    view.append_attribute("activeTab") = 0;
}

void Workbook::setCompressionLevel(int level)
{
    // Values outside the range are moved to its nearest end: 0 becomes 1 and 12 becomes 9. In
    // libzip 0 would stand for the default level, not for the weakest.
    d_->compression = std::clamp(level, 1, 9);
}

bool Workbook::save()
{
    // A book made by create has no path until saveAs has succeeded once.
    if (d_->path.isEmpty()) {
        d_->error = QStringLiteral("Книга не связана с файлом");
        return false;
    }
    return d_->write(d_->path);
}

bool Workbook::saveAs(const QString& path)
{
    // The path changes only after a successful write, so a failed attempt leaves the book tied to
    // its previous file.
    if (!d_->write(path)) return false;
    d_->path = path;
    return true;
}

// --- writing the package ---------------------------------------------------------

bool WorkbookData::write(const QString& target)
{
    // These are handles into the member documents, so the links added below stay in the book, and
    // a second write finds the names set and does not add them again.
    pugi::xml_node types = contentTypes.document_element();
    pugi::xml_node relsRoot = workbookRels.document_element();
    const std::string base = DirOf(workbookPart);
    auto relTarget = [&](const std::string& part) {
        // The reverse of ResolveTarget: with the base "xl/", "xl/styles.xml" becomes "styles.xml",
        // while a part outside that folder gets an absolute target with a leading slash.
        return part.compare(0, base.size(), base) == 0 ? part.substr(base.size()) : "/" + part;
    };
    auto nextRelId = [&] {
        // Takes the lowest free number: if rId1 and rId3 are in use, the result is rId2.
        int n = 1;
        for (;;) {
            const std::string id = "rId" + std::to_string(n++);
            bool used = false;
            for (pugi::xml_node r = relsRoot.first_child(); r; r = r.next_sibling())
                if (id == r.attribute("Id").value()) used = true;
            if (!used) return id;
        }
    };
    auto setOverride = [&](const std::string& part, const char* type) {
        // Content types name parts with a leading slash, unlike archive entries. An existing
        // override is left as it is.
        const std::string name = "/" + part;
        for (pugi::xml_node o = types.first_child(); o; o = o.next_sibling())
            if (LocalName(o.name()) == "Override" && name == o.attribute("PartName").value()) return;
        pugi::xml_node o = types.append_child("Override");
        o.append_attribute("PartName") = name.c_str();
        o.append_attribute("ContentType") = type;
    };
    auto addRel = [&](const std::string& part, const char* type) {
        pugi::xml_node r = relsRoot.append_child("Relationship");
        r.append_attribute("Id") = nextRelId().c_str();
        r.append_attribute("Type") = type;
        r.append_attribute("Target") = relTarget(part).c_str();
    };

    // New parts the written cells need.
    if (stylesPart.empty()) {
        stylesPart = base + "styles.xml";
        addRel(stylesPart, kRelStyles);
        setOverride(stylesPart, kTypeStyles);
        // The text stays empty because it comes from rebuilt, but the loop that fills the archive
        // walks over parts, so the new part needs an entry there.
        parts.push_back({stylesPart, std::string()});
    }
    if (stringsPart.empty() && strings.size() > 0) {
        stringsPart = base + "sharedStrings.xml";
        addRel(stringsPart, kRelStrings);
        setOverride(stringsPart, kTypeStrings);
        parts.push_back({stringsPart, std::string()});
    }
    // Covers a workbook that names a strings part its archive does not hold; without an entry the
    // relationship would still lead nowhere after saving.
    if (!stringsPart.empty() && !part(stringsPart)) parts.push_back({stringsPart, std::string()});
    if (!part(stylesPart)) parts.push_back({stylesPart, std::string()});
    // The calculation chain lists formula cells by address; once cells have
    // moved it is wrong and the spreadsheet would ask to repair the file.
    // Without it the spreadsheet builds a new one.
    std::string calcChain;
    for (pugi::xml_node r = relsRoot.first_child(); r;) {
        // The next node is taken first, because removing r makes its handle unusable.
        pugi::xml_node next = r.next_sibling();
        if (EndsWith(r.attribute("Type").value(), "/calcChain")) {
            calcChain = ResolveTarget(base, r.attribute("Target").value());
            relsRoot.remove_child(r);
        }
        r = next;
    }
    if (!calcChain.empty()) {
        for (pugi::xml_node o = types.first_child(); o;) {
            pugi::xml_node next = o.next_sibling();
            if ("/" + calcChain == o.attribute("PartName").value()) types.remove_child(o);
            o = next;
        }
    }
    // The results stored with the formulas may no longer fit the cells, so the spreadsheet is told
    // to calculate everything when it opens the file.
    if (hasFormulas) {
        pugi::xml_node calc = EnsureChild(workbook.document_element(), "calcPr", kWorkbookOrder);
        calc.remove_attribute("fullCalcOnLoad");
        calc.append_attribute("fullCalcOnLoad") = 1;
    }

    // The texts of the parts that are rebuilt.
    std::map<std::string, std::string> rebuilt;
    // The documents become text here, so changes to links, content types or calcPr have to be made
    // above this line to reach the file.
    rebuilt["[Content_Types].xml"] = DocXml(contentTypes);
    rebuilt[workbookPart] = DocXml(workbook);
    rebuilt[workbookRelsPart] = DocXml(workbookRels);
    rebuilt[stylesPart] = styles.save();
    // Owns the streams, while streamOf and the archive only borrow them. libzip reads them during
    // zip_close, so they have to live until then.
    std::vector<std::unique_ptr<PartStream>> streams;
    std::map<std::string, PartStream*> streamOf;
    for (SheetEntry& e : sheets) {
        // A sheet that was not asked for is copied as raw text with its old string numbers.
        // Strings already in the table must therefore keep their positions.
        if (!e.data) continue;
        auto s = std::make_unique<SheetStream>();
        s->sheet = e.data.get();
        e.data->prepareSave(&s->head, &s->tail);
        streamOf[e.part] = s.get();
        streams.push_back(std::move(s));
    }
    if (!stringsPart.empty()) {
        auto s = std::make_unique<StringsStream>();
        s->strings = &strings;
        streamOf[stringsPart] = s.get();
        streams.push_back(std::move(s));
    }

    int err = 0;
    const QByteArray path = QFile::encodeName(target);
    // libzip writes the archive to a temporary file beside the target and
    // renames it over the target only once everything is written.
    zip_t* za = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        error = QStringLiteral("Не удалось записать файл %1: %2")
                    .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        return false;
    }
    bool ok = true;
    auto add = [&](const std::string& name, zip_source_t* src) {
        if (!ok) {
            // A source belongs to the caller until zip_file_add succeeds, so after an earlier
            // failure the sources still arriving have to be freed here.
            if (src) zip_source_free(src);
            return;
        }
        // Part names are marked as UTF-8, and a name that occurs twice replaces the earlier entry
        // instead of making the call fail.
        const zip_int64_t idx = src ? zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (idx < 0) {
            if (src) zip_source_free(src);
            ok = false;
            return;
        }
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, zip_uint32_t(compression));
    };
    auto addBuffer = [&](const std::string& name, const std::string& data) {
        // The 0 tells libzip not to free the bytes. It does not copy them either, so rebuilt and
        // parts must stay unchanged until zip_close has returned.
        add(name, zip_source_buffer(za, data.data(), data.size(), 0));
    };
    addBuffer("[Content_Types].xml", rebuilt["[Content_Types].xml"]);
    for (const Part& p : parts) {
        if (p.name == "[Content_Types].xml" || p.name == calcChain) continue;
        // The order of the cases matters: a parsed sheet and the loaded strings have no raw text
        // any more, so falling through to p.data would write them empty.
        if (const auto s = streamOf.find(p.name); s != streamOf.end()) {
            add(p.name, zip_source_function(za, &PartStream::callback, s->second));
        } else if (const auto r = rebuilt.find(p.name); r != rebuilt.end()) {
            addBuffer(p.name, r->second);
        } else {
            addBuffer(p.name, p.data);
        }
    }
    // The real work happens in zip_close, which calls the streams, compresses and writes. If it
    // fails the archive handle stays valid, which is why the message below can still be read from
    // it before zip_discard releases it.
    if (ok && zip_close(za) == 0) {
        if (!calcChain.empty()) {
            // The relationship is already gone from the documents, so a later write would not
            // recognise this part and would copy it like any other.
            parts.erase(std::remove_if(parts.begin(), parts.end(), [&](const Part& p) { return p.name == calcChain; }),
                        parts.end());
        }
        error.clear();
        return true;
    }
    error = QStringLiteral("Не удалось записать файл %1: %2")
                .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(zip_strerror(za)));
    zip_discard(za);
    return false;
}

} // namespace xlsx
