/*
 * Turns text, numbers and cell addresses into the bytes of workbook XML and back, finds or places
 * nodes in pugixml trees, and keeps the table of shared strings. AppendEscaped writes XML entities
 * and underscore escapes in one pass; undoing it takes DecodeEntities first and
 * DecodeUnderscoreEscapes second. Numbers go through charconv, so the system locale has no say in
 * the decimal point. Strings gives out indexes in order of arrival, and they hold until clear().
 */
#include "internal.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace xlsx {

namespace {

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Each byte after the first carries six bits: U+0416 gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 =
// 0x96. A value of 0x110000 or more adds nothing.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// "_x0041_" at p?
bool IsUnderscoreEscape(std::string_view s, size_t p)
{
    return p + 7 <= s.size() && s[p] == '_' && s[p + 1] == 'x' && IsHex(s[p + 2]) && IsHex(s[p + 3]) &&
           IsHex(s[p + 4]) && IsHex(s[p + 5]) && s[p + 6] == '_';
}

} // namespace

// Unchanged stretches are copied in one piece; start marks the first byte not yet written. A
// carriage return becomes "_x000D_", since an XML parser would otherwise read it as a line feed.
// The text "_x0041_" becomes "_x005F_x0041_", so that decoding gives it back instead of "A".
void AppendEscaped(std::string& out, std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const char* rep = nullptr;
        switch (c) {
        case '&': rep = "&amp;"; break;
        case '<': rep = "&lt;"; break;
        case '>': rep = "&gt;"; break;
        default: break;
        }
        const bool control = c < 0x20 && c != '\t' && c != '\n';
        // A text that itself looks like an escape keeps its underscore.
        const bool literalEscape = c == '_' && IsUnderscoreEscape(text, i);
        if (!rep && !control && !literalEscape) continue;
        out.append(text.data() + start, i - start);
        if (rep) {
            out += rep;
        } else if (literalEscape) {
            out += "_x005F_";
        } else {
            out += "_x00";
            out += hex[c >> 4];
            out += hex[c & 15];
            out += '_';
        }
        start = i + 1;
    }
    out.append(text.data() + start, text.size() - start);
}

// An ampersand that starts no entity known here is copied alone and the scan goes on behind it, so
// malformed input comes through literally. "&#x41;" has its semicolon 5 bytes on and gives "A";
// one more than 12 bytes away does not count.
std::string DecodeEntities(std::string_view raw)
{
    if (raw.find('&') == std::string_view::npos) return std::string(raw);
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        const size_t semi = raw.find(';', i);
        if (semi == std::string_view::npos || semi - i > 12) {
            out += raw[i];
            continue;
        }
        const std::string_view ent = raw.substr(i + 1, semi - i - 1);
        if (ent == "amp") out += '&';
        else if (ent == "lt") out += '<';
        else if (ent == "gt") out += '>';
        else if (ent == "quot") out += '"';
        else if (ent == "apos") out += '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
            uint32_t cp = 0;
            std::from_chars_result r{};
            if (ent[1] == 'x' || ent[1] == 'X') r = std::from_chars(ent.data() + 2, ent.data() + ent.size(), cp, 16);
            else r = std::from_chars(ent.data() + 1, ent.data() + ent.size(), cp, 10);
            // An empty or too large number shows in ec, but a stray character, as in "&#12z;",
            // merely stops the parsing early, and only ptr tells.
            if (r.ec != std::errc() || r.ptr != ent.data() + ent.size()) {
                out += raw[i];
                continue;
            }
            AppendUtf8(out, cp);
        } else {
            out += raw[i];
            continue;
        }
        i = semi;
    }
    return out;
}

std::string DecodeUnderscoreEscapes(std::string_view text)
{
    if (text.find("_x") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsUnderscoreEscape(text, i)) {
            uint32_t cp = 0;
            for (size_t k = 2; k < 6; ++k) cp = cp * 16 + HexValue(text[i + k]);
            AppendUtf8(out, cp);
            // Six here and one from the loop pass all seven bytes. The new character is not
            // examined again, so "_x005F_x0041_" ends as "_x0041_".
            i += 6;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string_view LocalName(std::string_view qname)
{
    const size_t colon = qname.find(':');
    return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

// Without the whole-number branch 100000 would come out as "1e+05", its shortest form. The bound
// of 1e15 also keeps the cast within long long.
void AppendNumber(std::string& out, double v)
{
    char buf[64];
    // whole numbers as plain digits: codes and amounts read back as they were written
    const auto r = (v == std::floor(v) && std::fabs(v) < 1e15) ? std::to_chars(buf, buf + sizeof buf, (long long)v)
                                                               : std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

void AppendInt(std::string& out, long long v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

// Takes the whole text or nothing: "12,5" fails at the comma, and *out then keeps its old value.
// The plus sign is removed because from_chars does not accept one; the finite test turns down
// "inf" and "nan".
bool ParseDouble(std::string_view s, double* out)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Builds the letters from the last one back, less 1 because there is no zero letter: 28 gives 27 %
// 26 = 1, "B", then 27 / 26 = 1, "A", so "AB".
std::string ColumnLetters(int col)
{
    char buf[4];
    int n = 0;
    while (col > 0 && n < 4) {
        buf[n++] = char('A' + (col - 1) % 26);
        col = (col - 1) / 26;
    }
    std::string s;
    while (n > 0) s += buf[--n];
    return s;
}

// "ab12" gives column 1 * 26 + 2 = 28 and row 12. Anything left over after three letters and eight
// digits, or a "$", fails, and the outputs are written only on success.
bool ParseCellBytes(std::string_view s, int* row, int* col)
{
    size_t i = 0;
    long c = 0;
    while (i < s.size() && i < 3 && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) {
        c = c * 26 + ((s[i] & ~0x20) - 'A' + 1);
        ++i;
    }
    if (i == 0) return false;
    long r = 0;
    const size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - digits < 8) r = r * 10 + (s[i++] - '0');
    if (i == digits || i != s.size()) return false;
    if (r < 1 || r > kMaxRows || c < 1 || c > kMaxColumns) return false;
    *row = int(r);
    *col = int(c);
    return true;
}

pugi::xml_node Child(pugi::xml_node parent, std::string_view local)
{
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && LocalName(n.name()) == local) return n;
    return {};
}

std::string NodeXml(pugi::xml_node n)
{
    struct Writer : pugi::xml_writer {
        std::string s;
        void write(const void* data, size_t size) override { s.append(static_cast<const char*>(data), size); }
    } w;
    n.print(w, "", pugi::format_raw);
    return w.s;
}

std::string XmlDeclaration()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
}

// Prints only the root element, so a declaration already in the document is not written twice.
std::string DocXml(const pugi::xml_document& doc)
{
    return XmlDeclaration() + NodeXml(doc.document_element());
}

// A new child goes before the first one that ranks later in order: with a, b, c listed and a and c
// present, b lands before c. Elements not listed rank last, and an unlisted local is appended. The
// parent's prefix is reused to keep the child in its namespace.
pugi::xml_node EnsureChild(pugi::xml_node parent, const char* local, const std::vector<std::string_view>& order)
{
    if (pugi::xml_node existing = Child(parent, local)) return existing;
    const std::string_view parentName = parent.name();
    const size_t colon = parentName.find(':');
    const std::string name =
        (colon == std::string_view::npos ? std::string() : std::string(parentName.substr(0, colon + 1))) + local;
    size_t target = order.size();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == local) target = i;
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        const std::string_view ln = LocalName(n.name());
        size_t idx = order.size();
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == ln) idx = i;
        if (idx > target) return parent.insert_child_before(name.c_str(), n);
    }
    return parent.append_child(name.c_str());
}

// --- shared strings ----------------------------------------------------------

uint32_t Strings::add(std::string_view s)
{
    const auto it = index_.find(s);
    if (it != index_.end()) return it->second;
    const uint32_t i = uint32_t(list_.size());
    list_.emplace_back(s);
    // The key is a view into the stored string, so list_ must not move its elements as it grows.
    index_.emplace(std::string_view(list_.back()), i);
    return i;
}

// Appends even a repeated text, so indexes follow the order of the calls; add() would merge
// repeats and shift the rest.
uint32_t Strings::addRaw(std::string s)
{
    const uint32_t i = uint32_t(list_.size());
    list_.push_back(std::move(s));
    index_.emplace(std::string_view(list_.back()), i); // keeps the first of equal entries
    return i;
}

// Stays out of index_, so add() of the same plain text does not pick up this entry's formatting.
uint32_t Strings::addRich(std::string plain, std::string innerXml)
{
    const uint32_t i = uint32_t(list_.size());
    list_.push_back(std::move(plain));
    rich_.emplace(i, std::move(innerXml));
    return i;
}

const std::string* Strings::rich(uint32_t i) const
{
    const auto it = rich_.find(i);
    return it == rich_.end() ? nullptr : &it->second;
}

// The index goes first because its keys point into list_.
void Strings::clear()
{
    index_.clear();
    rich_.clear();
    list_.clear();
}

} // namespace xlsx
