/*
 * Inserts a PNG into an existing xlsx workbook by editing its zip package directly. The work is
 * done on a temporary copy: the sheet's part is found through the workbook's relationships, then
 * the picture, a drawing part and the links between them are added, and the copy takes the
 * original's place. Package wraps the archive and pugixml edits the XML parts. New parts are
 * queued in memory and reach the disk only when the archive is closed, so closing must come last
 * and succeed before the files are swapped.
 */
#include "xlsx_picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>
#include <zip.h>

#include <list>
#include <string>

namespace barcode {

namespace {

const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kPkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const kDrawingType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
const char* const kImageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// Elements of a worksheet that must come after <drawing>.
const char* const kAfterDrawing[] = {"legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects",
                                     "controls", "webPublishItems", "tableParts", "extLst"};

// XML names may carry a namespace prefix that differs between the programs that write workbooks,
// so elements are compared without it: "x:sheet" and "sheet" both give "sheet".
std::string localName(const char* name)
{
    const std::string n(name);
    const size_t p = n.find(':');
    return p == std::string::npos ? n : n.substr(p + 1);
}

// The prefix is returned with its colon, "x:" for "x:worksheet", so it can be put straight before
// another element name; it is empty when there is none.
std::string prefixOf(const char* name)
{
    const std::string n(name);
    const size_t p = n.find(':');
    return p == std::string::npos ? std::string() : n.substr(0, p + 1);
}

// Owns an open zip archive. Test ok() before calling the other methods, which use the handle
// unchecked. An archive that is destroyed without close() is discarded, and its queued changes are
// lost.
class Package {
public:
    explicit Package(const QString& path)
    {
        int err = 0;
        za_ = zip_open(QFile::encodeName(path).constData(), 0, &err);
    }
    ~Package()
    {
        if (za_) zip_discard(za_);
    }
    bool ok() const { return za_ != nullptr; }
    bool has(const std::string& name) const { return zip_name_locate(za_, name.c_str(), 0) >= 0; }
    bool read(const std::string& name, std::string* out) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(za_, name.c_str(), 0, &st) != 0) return false;
        zip_file_t* f = zip_fopen(za_, name.c_str(), 0);
        if (!f) return false;
        // The buffer is sized from the directory entry and filled in one read. A short read counts
        // as a failure, while an empty part is a success with an empty string.
        out->assign(size_t(st.size), '\0');
        const zip_int64_t n = st.size ? zip_fread(f, out->data(), st.size) : 0;
        zip_fclose(f);
        return n == zip_int64_t(st.size);
    }
    bool write(const std::string& name, std::string data)
    {
        // libzip does not copy the data given to zip_source_buffer() and reads it only in
        // zip_close(). The string is therefore stored first, and in a list, whose elements keep
        // their address as more are added; in a vector they could move.
        buffers_.push_back(std::move(data));
        const std::string& b = buffers_.back();
        zip_source_t* src = zip_source_buffer(za_, b.data(), b.size(), 0);
        if (!src) return false;
        if (zip_file_add(za_, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // libzip takes over the source only when the add succeeds, so after a failure it has
            // to be freed here.
            zip_source_free(src);
            return false;
        }
        return true;
    }
    bool close()
    {
        const bool ok = zip_close(za_) == 0;
        // A failed zip_close() leaves the handle open, so it is discarded here. Setting za_ to
        // null then keeps the destructor from releasing it a second time.
        if (!ok) zip_discard(za_);
        za_ = nullptr;
        return ok;
    }

private:
    zip_t* za_ = nullptr;
    std::list<std::string> buffers_; // alive until the archive is written
};

std::string xmlText(const pugi::xml_document& doc)
{
    struct Writer : pugi::xml_writer {
        std::string s;
        void write(const void* data, size_t size) override { s.append(static_cast<const char*>(data), size); }
    } w;
    // Raw format adds no indentation or line breaks to the part.
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.s;
}

// "worksheets/sheet1.xml" relative to "xl/", or an absolute part name.
std::string resolve(const std::string& base, const std::string& target)
{
    // A leading slash means the name counts from the package root, and zip entries have no such
    // slash: "/xl/worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml". Other targets are
    // joined to the base, and any ".." is folded away.
    if (!target.empty() && target[0] == '/') return target.substr(1);
    const QString joined = QDir::cleanPath(QString::fromStdString(base + target));
    return joined.toStdString();
}

// The relationships of a part lie in a "_rels" folder beside it: "xl/worksheets/sheet1.xml" gives
// "xl/worksheets/_rels/sheet1.xml.rels". Without a slash, rfind() returns npos, npos + 1 wraps to
// 0, and the folder part is empty.
std::string relsOf(const std::string& part)
{
    const size_t slash = part.rfind('/');
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

// Returns the lowest unused id, filling gaps: with rId1 and rId3 taken it gives rId2.
std::string freeRelId(const pugi::xml_node& rels)
{
    for (int n = 1;; ++n) {
        const std::string id = "rId" + std::to_string(n);
        bool taken = false;
        for (pugi::xml_node r : rels.children())
            if (id == r.attribute("Id").value()) taken = true;
        if (!taken) return id;
    }
}

} // namespace

// Sheet, row and col count from 1, and the sheet is chosen by its position in the workbook, not by
// name. The workbook must already be saved and closed, because the file itself is replaced.
PictureResult AddPictureToWorkbook(const QString& xlsxPath, int sheet, int row, int col, const QByteArray& png,
                                   double widthMm, double heightMm)
{
    auto fail = [](const QString& t) { return PictureResult{false, t}; };
    if (png.isEmpty() || sheet < 1 || row < 1 || col < 1) return fail(QStringLiteral("Нет изображения для вставки"));
    const QString tmp = xlsxPath + QStringLiteral(".pic");
    // QFile::copy() does not overwrite, so a temporary file left by an earlier run would make the
    // copy fail.
    QFile::remove(tmp);
    if (!QFile::copy(xlsxPath, tmp)) return fail(QStringLiteral("Не удалось записать файл %1").arg(xlsxPath));
    // The block below limits the life of the Package, so the archive is released before the
    // temporary file is removed or renamed.
    bool written = false;
    {
        Package pkg(tmp);
        if (!pkg.ok()) {
            QFile::remove(tmp);
            return fail(QStringLiteral("Не удалось открыть книгу %1").arg(xlsxPath));
        }
        // the sheet's part through the workbook and its relationships
        std::string wbXml, wbRels;
        pugi::xml_document wb, wbr;
        if (!pkg.read("xl/workbook.xml", &wbXml) || !pkg.read("xl/_rels/workbook.xml.rels", &wbRels) ||
            !wb.load_buffer(wbXml.data(), wbXml.size()) || !wbr.load_buffer(wbRels.data(), wbRels.size())) {
            QFile::remove(tmp);
            return fail(QStringLiteral("Книга %1 повреждена").arg(xlsxPath));
        }
        std::string sheetRid;
        int n = 0;
        for (pugi::xml_node c : wb.document_element().children()) {
            if (localName(c.name()) != "sheets") continue;
            for (pugi::xml_node sh : c.children()) {
                // The name is tested first, so n counts only sheet elements. The id is then
                // matched by local name: "r:id" fits, while "sheetId" does not.
                if (localName(sh.name()) != "sheet" || ++n != sheet) continue;
                for (pugi::xml_attribute a : sh.attributes())
                    if (localName(a.name()) == "id") sheetRid = a.value();
            }
        }
        std::string sheetPart;
        // The relationship id leads to the part's real name, which need not follow the sheet's
        // number. For a sheet number beyond the last one no id was found, and the test below
        // reports the missing sheet.
        for (pugi::xml_node r : wbr.document_element().children())
            if (sheetRid == r.attribute("Id").value()) sheetPart = resolve("xl/", r.attribute("Target").value());
        std::string sheetXml;
        pugi::xml_document sx;
        // The XML declaration is kept as a node so that it is written back as it was; pugixml
        // drops it by default and would write a plain one of its own.
        if (sheetPart.empty() || !pkg.read(sheetPart, &sheetXml) ||
            !sx.load_buffer(sheetXml.data(), sheetXml.size(), pugi::parse_default | pugi::parse_declaration)) {
            QFile::remove(tmp);
            return fail(QStringLiteral("В книге %1 нет листа %2").arg(xlsxPath).arg(sheet));
        }
        pugi::xml_node ws = sx.document_element();
        // A worksheet can hold only one drawing element, and this code does not merge into an
        // existing one. A second picture for the same sheet is therefore refused.
        for (pugi::xml_node c : ws.children())
            if (localName(c.name()) == "drawing") {
                QFile::remove(tmp);
                return fail(QStringLiteral("Лист уже содержит рисунки"));
            }

        // free names for the new parts
        int k = 1;
        // One number serves both parts, so it must be free for both: if drawing1.xml exists, the
        // new parts are drawing2.xml and ean13_2.png.
        while (pkg.has("xl/drawings/drawing" + std::to_string(k) + ".xml") ||
               pkg.has("xl/media/ean13_" + std::to_string(k) + ".png"))
            ++k;
        const std::string num = std::to_string(k);
        const std::string drawingPart = "xl/drawings/drawing" + num + ".xml";
        const std::string mediaPart = "xl/media/ean13_" + num + ".png";

        // the sheet's relationships get the drawing
        const std::string sheetRelsPart = relsOf(sheetPart);
        std::string relsXml;
        pugi::xml_document sr;
        // A sheet without links has no relationships part; an empty one is then started, and
        // writing it later adds it to the package.
        if (!pkg.read(sheetRelsPart, &relsXml) || !sr.load_buffer(relsXml.data(), relsXml.size())) {
            sr.reset();
            sr.append_child("Relationships").append_attribute("xmlns") = kPkgRelNs;
        }
        pugi::xml_node rels = sr.document_element();
        const std::string drawingRid = freeRelId(rels);
        pugi::xml_node rel = rels.append_child("Relationship");
        rel.append_attribute("Id") = drawingRid.c_str();
        rel.append_attribute("Type") = kDrawingType;
        // The target is relative to the sheet's folder: from xl/worksheets/ it leads to
        // xl/drawings/.
        rel.append_attribute("Target") = ("../drawings/drawing" + num + ".xml").c_str();

        // <drawing r:id="..."/> in its place among the sheet's elements
        std::string relPrefix;
        // The attribute must use whatever prefix the sheet binds to the relationships namespace,
        // found by its address: "xmlns:r" gives "r". If there is no binding, one is declared
        // below.
        for (pugi::xml_attribute a : ws.attributes()) {
            const std::string name = a.name();
            if (name.rfind("xmlns:", 0) == 0 && std::string(a.value()) == kRelNs) relPrefix = name.substr(6);
        }
        if (relPrefix.empty()) {
            relPrefix = "r";
            ws.append_attribute("xmlns:r") = kRelNs;
        }
        // The schema fixes the order of a worksheet's children. The first child that belongs after
        // the drawing marks the place to insert; without one, the end is right.
        pugi::xml_node before;
        for (pugi::xml_node c : ws.children()) {
            const std::string ln = localName(c.name());
            for (const char* a : kAfterDrawing)
                if (ln == a && !before) before = c;
        }
        // The new element takes the root's prefix so that it falls into the same namespace: under
        // "x:worksheet" it is "x:drawing".
        const std::string drawingName = prefixOf(ws.name()) + "drawing";
        pugi::xml_node d = before ? ws.insert_child_before(drawingName.c_str(), before)
                                  : ws.append_child(drawingName.c_str());
        d.append_attribute((relPrefix + ":id").c_str()) = drawingRid.c_str();

        // the drawing: one picture anchored at the cell's top left corner
        const long long cx = (long long)(widthMm * 36000.0);
        const long long cy = (long long)(heightMm * 36000.0);
        // Anchor columns and rows count from 0, hence the minus one: A4 becomes column 0, row 3.
        // The offsets of 36000 move the picture 1 mm in from the cell's edges. The rId1 used here
        // is defined in the drawing's own relationships below and has nothing to do with the
        // sheet's ids.
        const std::string drawing =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<xdr:oneCellAnchor><xdr:from><xdr:col>" + std::to_string(col - 1) + "</xdr:col><xdr:colOff>36000</xdr:colOff>"
            "<xdr:row>" + std::to_string(row - 1) + "</xdr:row><xdr:rowOff>36000</xdr:rowOff></xdr:from>"
            "<xdr:ext cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"/>"
            "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"EAN-13 " + num + "\"/>"
            "<xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
            "<xdr:blipFill><a:blip r:embed=\"rId1\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
            "<xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + std::to_string(cx) + "\" cy=\"" +
            std::to_string(cy) + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr>"
            "</xdr:pic><xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>";
        const std::string drawingRels =
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships xmlns=\"") +
            kPkgRelNs + "\"><Relationship Id=\"rId1\" Type=\"" + kImageType + "\" Target=\"../media/ean13_" + num +
            ".png\"/></Relationships>";

        // content types: PNG pictures and the drawing part
        std::string ctXml;
        pugi::xml_document ct;
        if (!pkg.read("[Content_Types].xml", &ctXml) || !ct.load_buffer(ctXml.data(), ctXml.size())) {
            QFile::remove(tmp);
            return fail(QStringLiteral("Книга %1 повреждена").arg(xlsxPath));
        }
        pugi::xml_node types = ct.document_element();
        // An extension may have only one Default entry, so png is added only if absent; letter
        // case is ignored because extensions are matched that way.
        bool hasPng = false;
        for (pugi::xml_node c : types.children("Default"))
            if (QString::fromUtf8(c.attribute("Extension").value()).compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
                hasPng = true;
        if (!hasPng) {
            pugi::xml_node def = types.prepend_child("Default");
            def.append_attribute("Extension") = "png";
            def.append_attribute("ContentType") = "image/png";
        }
        // The drawing's "xml" extension does not identify its type, so the part needs an entry of
        // its own, with a name that starts with a slash.
        pugi::xml_node ov = types.append_child("Override");
        ov.append_attribute("PartName") = ("/" + drawingPart).c_str();
        ov.append_attribute("ContentType") = "application/vnd.openxmlformats-officedocument.drawing+xml";

        // The chain stops at the first failure, so the archive is closed, and thereby written,
        // only when all six parts were queued.
        written = pkg.write(mediaPart, png.toStdString()) && pkg.write(drawingPart, drawing) &&
                  pkg.write(relsOf(drawingPart), drawingRels) && pkg.write(sheetRelsPart, xmlText(sr)) &&
                  pkg.write(sheetPart, xmlText(sx)) && pkg.write("[Content_Types].xml", xmlText(ct)) && pkg.close();
    }
    if (!written) {
        QFile::remove(tmp);
        return fail(QStringLiteral("Не удалось записать файл %1").arg(xlsxPath));
    }
    // QFile::rename() does not replace an existing file, so the original goes first. If it still
    // exists afterwards, it could not be removed, as happens on Windows while another program
    // holds it open, and the message asks for it to be closed.
    QFile::remove(xlsxPath);
    if (QFileInfo::exists(xlsxPath) || !QFile::rename(tmp, xlsxPath)) {
        QFile::remove(tmp);
        return fail(QString::fromUtf8("Форма уже открыта, закройте ее"));
    }
    return {};
}

} // namespace barcode
