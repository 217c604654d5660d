/*
 * Keeps a workbook's style sheet as a live XML tree, with indexed lists of handles to its fonts,
 * fills, borders and cell formats (xf entries). A cell's style is a position in the xf list, so
 * entries are only ever appended after loading. New styles come from derive, which edits a scratch
 * copy of an existing xf and adds it only if no entry has the same XML. Reads go through the same
 * lists, helped by caches keyed by xf index. A successful load, directly or through createDefault,
 * must come first, because out-of-range indexes fall back to entry 0.
 */
#include "internal.h"

#include <cmath>
#include <cstdio>

namespace xlsx {

namespace {

// The schema fixes the sequence of these sections, so EnsureChild receives this list wherever a
// section may have to be created.
const std::vector<std::string_view> kStyleSheetOrder = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs",
                                                        "cellXfs", "cellStyles", "dxfs", "tableStyles", "colors",
                                                        "extLst"};
const std::vector<std::string_view> kXfOrder = {"alignment", "protection", "extLst"};

// Holds one font, border and xf plus the two leading fills, so load finds every list filled and
// adds no fallback entries.
const char* kDefaultStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/><charset val=\"204\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

struct Builtin {
    uint32_t id;
    const char* code;
};
// Ids without a row here, such as 5 or 27, read back as General through numFmtCode. The literal
// for 13 is split because two question marks followed by a slash form a trigraph, which some
// compilers turn into a backslash.
const Builtin kBuiltins[] = {
    {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"},
    {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?" "?/?" "?"}, {14, "dd.mm.yyyy"}, {15, "d-mmm-yy"}, {16, "d-mmm"},
    {17, "mmm-yy"}, {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"},
    {22, "dd.mm.yyyy h:mm"}, {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mmss.0"}, {48, "##0.0E+0"},
    {49, "@"},
};

// Decides by id rather than by code text because 27 to 36 and 50 to 58 have no row in kBuiltins to
// inspect.
bool BuiltinIsDate(uint32_t id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// Scans for a date or time letter outside quotes, escapes and brackets. "0.00E+00" has none and
// gives false, while "d-mmm" returns true at its first character.
bool CodeIsDate(const QString& code)
{
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            if (c == u'"') quoted = false;
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // The character after one of these is a literal, a padding width or a fill character,
            // so the d in "\d" must not count as a day. At the end of the code the extra step just
            // ends the loop.
            ++i;
        } else if (c == u'[') {
            const int end = code.indexOf(u']', i);
            if (end < 0) return false;
            // Brackets hold either elapsed time or things such as colours and conditions. "[h]:mm"
            // is a time at once, while "[Red]0" jumps to the closing bracket so that the d in Red
            // is not taken for a day.
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            if (inside == u"h" || inside == u"hh" || inside == u"m" || inside == u"mm" || inside == u"s" || inside == u"ss")
                return true;
            i = end;
        } else if (c == u';') {
            return false; // the first section decides
        } else {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's') return true;
        }
    }
    return false;
}

// Alpha is written as FF whatever the colour's own alpha is, so pure red becomes FFFF0000.
std::string Argb(const QColor& c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "FF%02X%02X%02X", c.red(), c.green(), c.blue());
    return buf;
}

// Drops the alpha pair of an eight-digit value, so FFFF0000 becomes #FF0000. Any other length than
// 8 or 6, including the empty text of a missing attribute, gives an invalid colour, meaning no
// fill.
QColor ColorFromArgb(const char* s)
{
    const QString t = QString::fromLatin1(s);
    if (t.size() == 8) return QColor(QStringLiteral("#") + t.mid(2));
    if (t.size() == 6) return QColor(QStringLiteral("#") + t);
    return {};
}

// Searches by local name and uses the full, possibly prefixed name only to create the element, so
// a font that already has the element doesn't get a second one.
void SetVal(pugi::xml_node font, const std::string& name, const char* value)
{
    pugi::xml_node n = Child(font, LocalName(name));
    if (!n) n = font.append_child(name.c_str());
    if (!n.attribute("val")) n.append_attribute("val");
    n.attribute("val").set_value(value);
}

} // namespace

// An optional that is set counts as a change even if it switches something off: bold set to false,
// or a fill holding an invalid colour, which derive turns into "none".
bool StyleChange::empty() const
{
    return !bold && !italic && !fontSize && !fontName && !fill && !wrap && !hAlign && !vAlign && !numberFormat &&
           borders == 0;
}

// Returns false for malformed XML or a wrong root element, with the text in error unless that is
// null. The lists are then empty, so nothing that falls back to entry 0 may be called until a load
// succeeds.
bool Styles::load(const std::string& xml, QString* error)
{
    // The caches are keyed by xf index and the lists hold handles into doc_, so neither means
    // anything once another sheet is parsed.
    dateCache_.clear();
    sizeCache_.clear();
    dateStyles_.clear();
    wrapStyles_.clear();
    fonts_.clear();
    fills_.clear();
    borders_.clear();
    xfs_.clear();
    fontSeen_.clear();
    fillSeen_.clear();
    borderSeen_.clear();
    xfSeen_.clear();
    numFmts_.clear();
    // Custom format ids start at 164; lower ones are reserved for built-in formats.
    nextNumFmt_ = 164;
    const pugi::xml_parse_result r = doc_.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        if (error) *error = QStringLiteral("styles: %1").arg(QString::fromUtf8(r.description()));
        return false;
    }
    root_ = doc_.document_element();
    if (LocalName(root_.name()) != "styleSheet") {
        if (error) *error = QStringLiteral("styles: no styleSheet");
        return false;
    }
    auto collect = [&](const char* section, const char* item, pugi::xml_node* node, std::vector<pugi::xml_node>* list,
                       std::unordered_map<std::string, uint32_t>* seen) {
        *node = EnsureChild(root_, section, kStyleSheetOrder);
        for (pugi::xml_node n = node->first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element || LocalName(n.name()) != item) continue;
            // emplace keeps the first index for duplicate XML, while the list still receives every
            // entry. Positions therefore match the ids that the sheet's own xf entries use.
            if (seen) seen->emplace(NodeXml(n), uint32_t(list->size()));
            list->push_back(n);
        }
    };
    // Handled apart from the other sections because numFmts is optional: it is not created here
    // but by numFmtId when the first custom format is needed.
    if (pugi::xml_node nf = Child(root_, "numFmts")) {
        numFmtsNode_ = nf;
        for (pugi::xml_node n = nf.first_child(); n; n = n.next_sibling()) {
            if (LocalName(n.name()) != "numFmt") continue;
            const uint32_t id = n.attribute("numFmtId").as_uint();
            numFmts_[id] = QString::fromUtf8(n.attribute("formatCode").value());
            // Stays above every id seen: with 164 and 170 in the sheet the next new format gets
            // 171.
            if (id >= nextNumFmt_) nextNumFmt_ = id + 1;
        }
    }
    collect("fonts", "font", &fontsNode_, &fonts_, &fontSeen_);
    collect("fills", "fill", &fillsNode_, &fills_, &fillSeen_);
    collect("borders", "border", &bordersNode_, &borders_, &borderSeen_);
    collect("cellXfs", "xf", &xfsNode_, &xfs_, &xfSeen_);
    // Takes the namespace prefix from the root, so "x:styleSheet" gives "x:" and the fallback
    // elements below land in the same namespace as the rest.
    const std::string pre = [&] {
        const std::string_view n = root_.name();
        const size_t c = n.find(':');
        return c == std::string_view::npos ? std::string() : std::string(n.substr(0, c + 1));
    }();
    if (fonts_.empty()) {
        pugi::xml_node f = fontsNode_.append_child((pre + "font").c_str());
        SetVal(f, pre + "sz", "10");
        SetVal(f, pre + "name", "Arial");
        fonts_.push_back(f);
    }
    if (fills_.empty()) {
        fillsNode_.append_child((pre + "fill").c_str()).append_child((pre + "patternFill").c_str()).append_attribute("patternType") = "none";
        fills_.push_back(fillsNode_.last_child());
    }
    // Spreadsheet programs treat fills 0 and 1 as reserved for none and gray125. Filling both
    // slots here means the first fill that derive adds gets index 2 or higher.
    if (fills_.size() < 2) {
        fillsNode_.append_child((pre + "fill").c_str()).append_child((pre + "patternFill").c_str()).append_attribute("patternType") = "gray125";
        fills_.push_back(fillsNode_.last_child());
    }
    if (borders_.empty()) borders_.push_back(bordersNode_.append_child((pre + "border").c_str()));
    // Runs last because its zero references need an entry 0 in the font, fill and border lists,
    // which the steps above ensure.
    if (xfs_.empty()) {
        pugi::xml_node x = xfsNode_.append_child((pre + "xf").c_str());
        for (const char* a : {"numFmtId", "fontId", "fillId", "borderId"}) x.append_attribute(a) = 0;
        xfs_.push_back(x);
    }
    return true;
}

void Styles::createDefault()
{
    load(kDefaultStyles, nullptr);
}

// findOrAdd and numFmtId append entries without touching the count attributes, so these are
// brought up to date here, just before the tree is written out.
std::string Styles::save() const
{
    auto setCount = [](pugi::xml_node n, size_t count) {
        if (!n) return;
        if (!n.attribute("count")) n.append_attribute("count");
        n.attribute("count").set_value(unsigned(count));
    };
    setCount(fontsNode_, fonts_.size());
    setCount(fillsNode_, fills_.size());
    setCount(bordersNode_, borders_.size());
    setCount(xfsNode_, xfs_.size());
    if (numFmtsNode_) setCount(numFmtsNode_, numFmts_.size());
    return XmlDeclaration() + NodeXml(root_);
}

// An index beyond the list reads as the default xf 0 instead of failing.
pugi::xml_node Styles::xfNode(uint32_t xf) const
{
    return xf < xfs_.size() ? xfs_[xf] : xfs_[0];
}

// The serialised XML is the identity of an entry: equal text returns the existing index, and even
// a different attribute order makes a new entry. The candidate may live in a scratch document,
// since a copy goes into the sheet. parent, list and seen must belong to the same section.
uint32_t Styles::findOrAdd(pugi::xml_node parent, std::vector<pugi::xml_node>& list,
                           std::unordered_map<std::string, uint32_t>& seen, pugi::xml_node candidate)
{
    std::string key = NodeXml(candidate);
    const auto it = seen.find(key);
    if (it != seen.end()) return it->second;
    const uint32_t i = uint32_t(list.size());
    list.push_back(parent.append_copy(candidate));
    seen.emplace(std::move(key), i);
    return i;
}

// Looks among the built-ins, then the sheet's own formats, and only then registers a new id.
// "0.00" gives 2; "dd.mm.yyyy" skips 14 and, in a default sheet, becomes 164, which later calls
// find again.
uint32_t Styles::numFmtId(const QString& code)
{
    for (const Builtin& b : kBuiltins)
        if (code == QLatin1String(b.code) && b.id != 14 && b.id != 22) return b.id; // 14, 22 follow the locale
    for (const auto& [id, c] : numFmts_)
        if (c == code) return id;
    if (!numFmtsNode_) {
        numFmtsNode_ = EnsureChild(root_, "numFmts", kStyleSheetOrder);
    }
    const uint32_t id = nextNumFmt_++;
    pugi::xml_node n = numFmtsNode_.append_child("numFmt");
    n.append_attribute("numFmtId") = id;
    n.append_attribute("formatCode") = code.toUtf8().constData();
    numFmts_[id] = code;
    return id;
}

// The sheet's own definitions win over the built-in table, and an id found in neither reads as
// General.
QString Styles::numFmtCode(uint32_t id) const
{
    const auto it = numFmts_.find(id);
    if (it != numFmts_.end()) return it->second;
    for (const Builtin& b : kBuiltins)
        if (b.id == id) return QString::fromLatin1(b.code);
    return QStringLiteral("General");
}

// Leaves base untouched and returns the index of an xf with the changes applied. Each changed part
// is built in the scratch document, passed to findOrAdd, and its index written into the copied xf.
// Borders come from the separate argument, a set of side flags where 0 keeps the old border;
// change.borders is not read here.
uint32_t Styles::derive(uint32_t base, const StyleChange& change, int borders)
{
    pugi::xml_document scratch;
    pugi::xml_node xf = scratch.append_copy(xfNode(base));
    const std::string_view rootName = root_.name();
    const size_t colon = rootName.find(':');
    const std::string pre = colon == std::string_view::npos ? std::string() : std::string(rootName.substr(0, colon + 1));
    auto setAttr = [](pugi::xml_node n, const char* name, const char* value) {
        if (!n.attribute(name)) n.append_attribute(name);
        n.attribute(name).set_value(value);
    };

    if (change.bold || change.italic || change.fontSize || change.fontName) {
        const uint32_t fid = xf.attribute("fontId").as_uint();
        pugi::xml_node font = scratch.append_copy(fonts_[fid < fonts_.size() ? fid : 0]);
        // An unset option leaves the font as it is. An element without val means "on", so
        // switching on an existing val="0" element only takes removing the attribute.
        auto flag = [&](const std::optional<bool>& on, const char* local) {
            if (!on) return;
            pugi::xml_node n = Child(font, local);
            if (*on && !n) font.prepend_child((pre + local).c_str());
            if (!*on && n) font.remove_child(n);
            if (*on && n) n.remove_attribute("val");
        };
        // Both are put at the front, so italic has to go first for bold to end up before it, as
        // the schema order wants.
        flag(change.italic, "i");
        flag(change.bold, "b");
        if (change.fontSize) SetVal(font, pre + "sz", QByteArray::number(*change.fontSize).constData());
        if (change.fontName) {
            SetVal(font, pre + "name", change.fontName->toUtf8().constData());
            if (pugi::xml_node s = Child(font, "scheme")) font.remove_child(s); // a theme font would win over the name
        }
        setAttr(xf, "fontId", std::to_string(findOrAdd(fontsNode_, fonts_, fontSeen_, font)).c_str());
        // The apply attributes mark a setting as the xf's own rather than one left to its named
        // cell style.
        setAttr(xf, "applyFont", "1");
    }
    // The fill is built from nothing, so no pattern or colour of the old one survives. In a solid
    // fill the visible colour is fgColor, which is also where format reads it.
    if (change.fill) {
        pugi::xml_node fill = scratch.append_child((pre + "fill").c_str());
        pugi::xml_node pf = fill.append_child((pre + "patternFill").c_str());
        if (change.fill->isValid()) {
            pf.append_attribute("patternType") = "solid";
            pf.append_child((pre + "fgColor").c_str()).append_attribute("rgb") = Argb(*change.fill).c_str();
            pf.append_child((pre + "bgColor").c_str()).append_attribute("indexed") = 64;
        } else {
            pf.append_attribute("patternType") = "none";
        }
        setAttr(xf, "fillId", std::to_string(findOrAdd(fillsNode_, fills_, fillSeen_, fill)).c_str());
        setAttr(xf, "applyFill", "1");
    }
    if (borders) {
        const uint32_t bid = xf.attribute("borderId").as_uint();
        pugi::xml_node old = borders_[bid < borders_.size() ? bid : 0];
        pugi::xml_node border = scratch.append_child((pre + "border").c_str());
        // Carries over attributes on the border element itself, such as the diagonal directions,
        // which would otherwise be lost with the rebuild.
        for (pugi::xml_attribute a = old.first_attribute(); a; a = a.next_attribute())
            border.append_attribute(a.name()) = a.value();
        // Rows follow the schema's element order, because the border is rebuilt by appending. A 0
        // marks sides that can't be requested and are only carried over.
        const std::pair<const char*, int> sides[] = {{"start", 0}, {"end", 0}, {"left", BorderLeft},
                                                     {"right", BorderRight}, {"top", BorderTop},
                                                     {"bottom", BorderBottom}, {"diagonal", 0},
                                                     {"vertical", 0}, {"horizontal", 0}};
        // A requested side becomes thin, and other sides keep what they had, so flags add lines
        // but never remove them. With BorderTop over a thick left side, left is copied and top is
        // replaced. Missing left, right, top, bottom and diagonal are added as empty elements; the
        // remaining names are left out.
        for (const auto& [side, flag] : sides) {
            if (flag && (borders & flag)) {
                pugi::xml_node s = border.append_child((pre + side).c_str());
                s.append_attribute("style") = "thin";
                s.append_child((pre + "color").c_str()).append_attribute("indexed") = 64;
            } else if (pugi::xml_node o = Child(old, side)) {
                border.append_copy(o);
            } else if (flag || std::string_view(side) == "diagonal") {
                border.append_child((pre + side).c_str());
            }
        }
        setAttr(xf, "borderId", std::to_string(findOrAdd(bordersNode_, borders_, borderSeen_, border)).c_str());
        setAttr(xf, "applyBorder", "1");
    }
    if (change.wrap || change.hAlign || change.vAlign) {
        pugi::xml_node al = EnsureChild(xf, "alignment", kXfOrder);
        if (change.wrap) {
            if (*change.wrap) setAttr(al, "wrapText", "1");
            else al.remove_attribute("wrapText");
        }
        if (change.hAlign) {
            // Indexed by the enum's numeric value, so the names must stay in the order of the
            // HAlign enumerators. The same holds for VAlign below.
            static const char* names[] = {"general", "left", "center", "right", "fill", "justify", "centerContinuous"};
            setAttr(al, "horizontal", names[int(*change.hAlign)]);
        }
        if (change.vAlign) {
            static const char* names[] = {"bottom", "top", "center", "justify"};
            setAttr(al, "vertical", names[int(*change.vAlign)]);
        }
        setAttr(xf, "applyAlignment", "1");
    }
    if (change.numberFormat) {
        setAttr(xf, "numFmtId", std::to_string(numFmtId(*change.numberFormat)).c_str());
        setAttr(xf, "applyNumberFormat", "1");
    }
    // Must come last: the xf's final XML is the key that decides between reusing and adding. The
    // scratch document ends with this call, which is fine because findOrAdd stores copies.
    return addXf(xf);
}

// Grows the date cache along with the list. The new slots get -1, meaning not yet worked out.
uint32_t Styles::addXf(pugi::xml_node xf)
{
    const uint32_t i = findOrAdd(xfsNode_, xfs_, xfSeen_, xf);
    if (dateCache_.size() < xfs_.size()) dateCache_.resize(xfs_.size(), -1);
    return i;
}

// Cached per xf as -1 unknown, 0 no, 1 yes. A format defined in the sheet is judged by its code
// even if its id lies in a built-in date range, matching the precedence in numFmtCode.
bool Styles::isDate(uint32_t xf) const
{
    if (xf >= xfs_.size()) xf = 0;
    if (dateCache_.size() < xfs_.size()) dateCache_.resize(xfs_.size(), -1);
    int8_t& c = dateCache_[xf];
    if (c < 0) {
        const uint32_t id = xfs_[xf].attribute("numFmtId").as_uint();
        const auto it = numFmts_.find(id);
        c = it != numFmts_.end() ? CodeIsDate(it->second) : BuiltinIsDate(id);
    }
    return c == 1;
}

// Without time, an xf that already shows a date is returned as is and keeps its own format. With
// time that shortcut is skipped, since isDate doesn't tell whether the format shows the hours.
uint32_t Styles::dateStyle(uint32_t xf, bool withTime)
{
    if (!withTime && isDate(xf)) return xf;
    // The lowest bit holds withTime, so xf 5 gives key 10 without time and 11 with it.
    const uint64_t key = (uint64_t(xf) << 1) | (withTime ? 1 : 0);
    const auto it = dateStyles_.find(key);
    if (it != dateStyles_.end()) return it->second;
    StyleChange ch;
    ch.numberFormat = withTime ? QStringLiteral("dd.mm.yyyy hh:mm") : QStringLiteral("dd.mm.yyyy");
    const uint32_t s = derive(xf, ch, 0);
    dateStyles_.emplace(key, s);
    return s;
}

// An xf that already wraps maps to itself. Both outcomes are remembered, so the alignment is
// looked up once per xf.
uint32_t Styles::wrapStyle(uint32_t xf)
{
    const auto it = wrapStyles_.find(xf);
    if (it != wrapStyles_.end()) return it->second;
    pugi::xml_node al = Child(xfNode(xf), "alignment");
    uint32_t s = xf;
    if (!al || !al.attribute("wrapText").as_bool()) {
        StyleChange ch;
        ch.wrap = true;
        s = derive(xf, ch, 0);
    }
    wrapStyles_.emplace(xf, s);
    return s;
}

// Resolves the xf's references into plain values. A reference beyond its list is skipped, leaving
// those fields at their defaults.
CellFormat Styles::format(uint32_t xf) const
{
    CellFormat f;
    const pugi::xml_node x = xfNode(xf);
    const uint32_t fid = x.attribute("fontId").as_uint();
    if (fid < fonts_.size()) {
        const pugi::xml_node font = fonts_[fid];
        // Presence alone means on, so <b/> is bold and <b val="0"/> is not.
        auto on = [&](const char* local) {
            pugi::xml_node n = Child(font, local);
            return n && (!n.attribute("val") || n.attribute("val").as_bool());
        };
        f.bold = on("b");
        f.italic = on("i");
        f.fontSize = Child(font, "sz").attribute("val").as_double();
        f.fontName = QString::fromUtf8(Child(font, "name").attribute("val").value());
    }
    const uint32_t fill = x.attribute("fillId").as_uint();
    if (fill < fills_.size()) {
        const pugi::xml_node pf = Child(fills_[fill], "patternFill");
        // Other patterns leave the fill unset, and a solid fill whose colour has no rgb attribute
        // gives an invalid colour.
        if (std::string_view(pf.attribute("patternType").value()) == "solid")
            f.fill = ColorFromArgb(Child(pf, "fgColor").attribute("rgb").value());
    }
    const uint32_t bid = x.attribute("borderId").as_uint();
    if (bid < borders_.size()) {
        const std::pair<const char*, int> sides[] = {
            {"left", BorderLeft}, {"right", BorderRight}, {"top", BorderTop}, {"bottom", BorderBottom}};
        for (const auto& [side, flag] : sides) {
            const pugi::xml_node s = Child(borders_[bid], side);
            const std::string_view st = s.attribute("style").value();
            if (s && !st.empty() && st != "none") f.borders |= flag;
        }
    }
    const pugi::xml_node al = Child(x, "alignment");
    f.wrap = al.attribute("wrapText").as_bool();
    const std::string_view h = al.attribute("horizontal").value();
    // Other values, centerContinuous among them, leave hAlign at its default.
    if (h == "left") f.hAlign = HAlign::Left;
    else if (h == "center") f.hAlign = HAlign::Center;
    else if (h == "right") f.hAlign = HAlign::Right;
    else if (h == "justify") f.hAlign = HAlign::Justify;
    f.numberFormat = numFmtCode(x.attribute("numFmtId").as_uint());
    f.isDate = isDate(xf);
    return f;
}

// One cached float carries two answers: its magnitude is the size and its sign tells whether the
// text wraps, with 0 for not yet computed. A wrapped 12 point style is stored as -12, so this
// returns 12 and wraps returns true.
double Styles::fontSize(uint32_t xf) const
{
    if (xf >= xfs_.size()) xf = 0;
    if (sizeCache_.size() < xfs_.size()) sizeCache_.resize(xfs_.size(), 0.0f);
    float& c = sizeCache_[xf];
    if (c == 0.0f) {
        const CellFormat f = format(xf);
        // A missing or zero size becomes 10, which also keeps it apart from the 0 that marks an
        // empty slot.
        const double size = f.fontSize > 0 ? f.fontSize : 10.0;
        c = float(f.wrap ? -size : size);
    }
    return std::fabs(c);
}

bool Styles::wraps(uint32_t xf) const
{
    // Called for its side effect: it sizes the cache and fills the slot whose sign is read next,
    // using the same fallback to entry 0.
    fontSize(xf);
    return sizeCache_[xf < xfs_.size() ? xf : 0] < 0;
}

// Counts the 0 and # placeholders right after the first dot and stops at anything else:
// "#,##0.00;(#,##0.00)" gives 2 and "0%" gives -1.
int Styles::decimals(uint32_t xf) const
{
    const QString code = numFmtCode(xfNode(xf).attribute("numFmtId").as_uint());
    const int dot = code.indexOf(u'.');
    if (dot < 0) return -1; // General or whole numbers
    int n = 0;
    for (int i = dot + 1; i < code.size() && (code[i] == u'0' || code[i] == u'#'); ++i) ++n;
    return n;
}

// A comma anywhere in the code counts, so "#,##0" is grouped and "0.00" is not.
bool Styles::grouping(uint32_t xf) const
{
    return numFmtCode(xfNode(xf).attribute("numFmtId").as_uint()).contains(u',');
}

} // namespace xlsx
