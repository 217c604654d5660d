/*
 * Reads and writes xlsx packages as named parts, checks how those parts refer to each other, and
 * gets cell texts out of workbooks by way of LibreOffice and CSV. Reading goes through ReadAll,
 * which unpacks a whole archive into memory; CheckPackage then works on that map and parses the
 * XML parts once, while ReadPart picks a single entry. MinimalWorkbook builds the list of parts
 * that WritePackage puts on disk. On the CSV side ConvertToCsv runs the program and hands its
 * output to ParseCsv, and CsvAt looks cells up in the result. No state is kept between calls.
 */
#include "package_check.h"

#include <pugixml.hpp>
#include <zip.h>

#include <QFile>
#include <QMap>
#include <QSet>

namespace testing {

namespace {

// Unpacks the archive into a map from part name to bytes, sorted by name. `error` is written
// without a null check and only on failure, so the caller passes an empty string and tests it
// afterwards; with several unreadable parts the last one is reported.
QMap<QString, QByteArray> ReadAll(const QString& path, QString* error)
{
    QMap<QString, QByteArray> parts;
    int err = 0;
    // ZIP_CHECKCONS makes libzip compare the local headers with the central directory, so an
    // inconsistent archive is refused here and not read half right.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        *error = QStringLiteral("not a zip archive (libzip error %1)").arg(err);
        return parts;
    }
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        const zip_int64_t got = f ? zip_fread(f, data.data(), st.size) : -1;
        if (f) zip_fclose(f);
        if (got != zip_int64_t(st.size)) *error = QStringLiteral("part %1 cannot be read").arg(QString::fromUtf8(st.name));
        parts.insert(QString::fromUtf8(st.name), data);
    }
    // Nothing was changed, so the archive is discarded rather than closed, which frees it without
    // any attempt to write.
    zip_discard(za);
    return parts;
}

// Turns a relationship target into a part name as ReadAll stores it, without a leading slash.
// Relative targets start at `base`: "xl/worksheets/" with "../media/a.png" gives "xl/media/a.png".
// A target with a leading slash ignores `base`, and a ".." at the root is dropped.
QString Resolve(const QString& base, const QString& target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : base + target;
    QStringList out;
    for (const QString& seg : path.split(u'/', Qt::SkipEmptyParts)) {
        if (seg == u"..") {
            if (!out.isEmpty()) out.removeLast();
        } else if (seg != u".") {
            out << seg;
        }
    }
    return out.join(u'/');
}

// Rows ascending, cells ascending within a row and inside the row they sit in.
void CheckSheetOrder(const QString& name, const pugi::xml_document& doc, QStringList* problems)
{
    pugi::xml_node data = doc.document_element().child("sheetData");
    // Starting from 0 means that a row without a usable number, which reads as 0, is reported too.
    // The comparison below is <=, so a repeated row counts as out of order.
    long lastRow = 0;
    for (pugi::xml_node row = data.child("row"); row; row = row.next_sibling("row")) {
        const long r = row.attribute("r").as_llong();
        if (r <= lastRow) problems->append(QStringLiteral("%1: row %2 out of order").arg(name).arg(r));
        lastRow = r;
        int lastCol = 0;
        for (pugi::xml_node c = row.child("c"); c; c = c.next_sibling("c")) {
            const QString ref = QString::fromUtf8(c.attribute("r").value());
            // Splits the reference into column letters, read as base 26 with A as 1, and the row
            // digits: "AB12" gives 1 * 26 + 2 = 28 and leaves "12" to compare with the row.
            int i = 0, col = 0;
            while (i < ref.size() && ref[i].isLetter()) col = col * 26 + (ref[i++].unicode() - 'A' + 1);
            if (ref.mid(i).toLong() != r) problems->append(QStringLiteral("%1: cell %2 in row %3").arg(name, ref).arg(r));
            if (col <= lastCol) problems->append(QStringLiteral("%1: cell %2 out of order").arg(name, ref));
            lastCol = col;
        }
    }
}

} // namespace

// Collects problems instead of stopping at the first one. Only an unreadable archive or a missing
// content types part ends the check early, as the later steps rest on them.
QStringList CheckPackage(const QString& path)
{
    QStringList problems;
    QString error;
    const QMap<QString, QByteArray> parts = ReadAll(path, &error);
    if (!error.isEmpty()) return {error};
    QMap<QString, pugi::xml_document*> docs;
    // Owns the documents that `docs` points to. QMap needs copyable values and so cannot hold the
    // unique_ptr itself; this vector has to live as long as `docs` is used.
    std::vector<std::unique_ptr<pugi::xml_document>> keep;
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        if (!it.key().endsWith(u".xml") && !it.key().endsWith(u".rels")) continue;
        auto doc = std::make_unique<pugi::xml_document>();
        const pugi::xml_parse_result r = doc->load_buffer(it.value().constData(), size_t(it.value().size()));
        if (!r) problems << QStringLiteral("%1 is not well-formed: %2").arg(it.key(), QString::fromUtf8(r.description()));
        // A malformed part is entered as well: pugixml gives empty nodes for what is absent, so
        // the later loops run over whatever was parsed.
        docs.insert(it.key(), doc.get());
        keep.push_back(std::move(doc));
    }
    if (!docs.contains(QStringLiteral("[Content_Types].xml"))) return problems << QStringLiteral("no [Content_Types].xml");
    QSet<QString> defaults;
    QMap<QString, QString> overrides;
    for (pugi::xml_node n = docs[QStringLiteral("[Content_Types].xml")]->document_element().first_child(); n; n = n.next_sibling()) {
        if (std::string_view(n.name()) == "Default") defaults << QString::fromUtf8(n.attribute("Extension").value()).toLower();
        // Override names start with a slash and the archive's names do not, so the first character
        // is cut: "/xl/workbook.xml" becomes "xl/workbook.xml".
        if (std::string_view(n.name()) == "Override")
            overrides.insert(QString::fromUtf8(n.attribute("PartName").value()).mid(1), QString::fromUtf8(n.attribute("ContentType").value()));
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        if (!parts.contains(it.key())) problems << QStringLiteral("content type for a missing part %1").arg(it.key());
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        if (it.key() == u"[Content_Types].xml") continue;
        // Extensions are lower-cased here and in `defaults`, so the match ignores case.
        // "_rels/.rels" yields "rels".
        const QString ext = it.key().section(u'.', -1).toLower();
        if (!overrides.contains(it.key()) && !defaults.contains(ext)) problems << QStringLiteral("no content type for %1").arg(it.key());
    }
    for (auto it = docs.begin(); it != docs.end(); ++it) {
        if (!it.key().endsWith(u".rels")) continue;
        // "xl/_rels/workbook.xml.rels" speaks for "xl/workbook.xml"
        QString base = it.key();
        // Drops ".rels", then the folder, then the file name: "xl/_rels/workbook.xml.rels" ends as
        // "xl/". For "_rels/.rels" nothing is left, and the empty base stands for the package
        // root.
        base.chop(5);
        base.remove(QStringLiteral("_rels/"));
        base = base.left(base.lastIndexOf(u'/') + 1);
        QSet<QString> ids;
        for (pugi::xml_node r = it.value()->document_element().first_child(); r; r = r.next_sibling()) {
            const QString id = QString::fromUtf8(r.attribute("Id").value());
            if (ids.contains(id)) problems << QStringLiteral("%1: relationship id %2 twice").arg(it.key(), id);
            ids << id;
            // An external target lies outside the package, so there is no part to look for; its id
            // has already been checked for repeats.
            if (std::string_view(r.attribute("TargetMode").value()) == "External") continue;
            const QString target = Resolve(base, QString::fromUtf8(r.attribute("Target").value()));
            // Looked up in `parts`, not `docs`, because a target may be something other than XML,
            // such as an image.
            if (!parts.contains(target)) problems << QStringLiteral("%1 points at a missing part %2").arg(it.key(), target);
        }
    }
    // Worksheets are found by their declared content type, whatever their path. The contains()
    // test must come before docs[...], which would insert a null pointer for a missing key.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        if (it.value().endsWith(u"worksheet+xml") && docs.contains(it.key())) CheckSheetOrder(it.key(), *docs[it.key()], &problems);
    return problems;
}

// Unpacks the whole archive on each call and drops the error, so an archive that cannot be opened
// looks the same as a missing part.
QByteArray ReadPart(const QString& path, const QString& part)
{
    QString error;
    return ReadAll(path, &error).value(part);
}

bool WritePackage(const QString& path, const QList<QPair<QString, QByteArray>>& parts)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (const auto& p : parts) {
        // The final 0 leaves the bytes with the caller: libzip neither copies nor frees them, and
        // reads them only in zip_close, so `parts` must stay unchanged until then.
        zip_source_t* src = zip_source_buffer(za, p.second.constData(), zip_uint64_t(p.second.size()), 0);
        // On success the archive takes over the source; on failure it is still ours to free. A
        // name that occurs twice fails here, since overwriting is not asked for.
        if (zip_file_add(za, p.first.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    // The file is written at this point, so errors such as a full disk show up only in this
    // result.
    return zip_close(za) == 0;
}

// Both arguments go into the XML as they are, without escaping, so a caller can hand in any markup
// it wants the reader to meet.
QList<QPair<QString, QByteArray>> MinimalWorkbook(const QByteArray& sheetData, const QByteArray& sharedStrings)
{
    const QByteArray ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // Left without its closing tag, like `rels` below, so that the shared strings entries can
    // still be added.
    QByteArray types = "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                       "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    QList<QPair<QString, QByteArray>> parts;
    if (!sharedStrings.isEmpty()) {
        types += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
        // This target is absolute while the sheet's is relative, so the package holds both forms.
        rels += "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>";
        parts.append({QStringLiteral("xl/sharedStrings.xml"), "<?xml version=\"1.0\"?><sst xmlns=\"" + ns + "\">" + sharedStrings + "</sst>"});
    }
    types += "</Types>";
    rels += "</Relationships>";
    // Each prepend goes in front of the one before, so the finished list starts with
    // [Content_Types].xml and ends with the sheet or, if present, the shared strings.
    parts.prepend({QStringLiteral("xl/worksheets/sheet1.xml"),
                   "<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns + "\"><sheetData>" + sheetData + "</sheetData></worksheet>"});
    parts.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    parts.prepend({QStringLiteral("xl/workbook.xml"),
                   "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel + "\"><sheets>"
                   "<sheet name=\"Данные\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"});
    parts.prepend({QStringLiteral("_rels/.rels"),
                   "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    parts.prepend({QStringLiteral("[Content_Types].xml"), types});
    return parts;
}

// Goes through the text once, with `quoted` deciding whether commas and line feeds separate or
// belong to the field. Carriage returns are dropped outside quotes and kept inside.
QList<QStringList> ParseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one, and the second is skipped so
            // that it does not end the field: "a ""b""" in quotes gives a "b".
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    // Saves a last row that has no line feed after it. After a final line feed both are empty, so
    // no extra row appears.
    if (!field.isEmpty() || !row.isEmpty()) rows << (row << field);
    return rows;
}

} // namespace testing

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace testing {

QMap<QString, QList<QStringList>> ConvertToCsv(const QStringList& files, const QString& workDir, QString* error,
                                               bool* missing)
{
    QMap<QString, QList<QStringList>> out;
    if (missing) *missing = false;
    QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty()) {
        if (missing) *missing = true;
        if (error) *error = QStringLiteral("LibreOffice (soffice) is not installed");
        return out;
    }
    const QString csvDir = QDir(workDir).filePath(QStringLiteral("csv"));
    const QString home = QDir(workDir).filePath(QStringLiteral("home"));
    QDir().mkpath(csvDir);
    QDir().mkpath(home);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With a separate home and profile the run does not touch the user's settings or get handed to
    // a LibreOffice that is already open.
    env.insert(QStringLiteral("HOME"), home);
    p.setProcessEnvironment(env);
    // The separator and quote codes, 44 and 34, are the comma and double quote that ParseCsv looks
    // for; change them together.
    const QStringList args{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                           QStringLiteral("-env:UserInstallation=file://") + home + QStringLiteral("/profile"),
                           QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false"),
                           QStringLiteral("--outdir"), csvDir};
    p.start(office, args + files);
    // Five minutes for the whole batch. The result is also false when the program could not be
    // started.
    if (!p.waitForFinished(300000)) {
        if (error) *error = QStringLiteral("LibreOffice did not finish");
        return out;
    }
    for (const QString& f : files) {
        const QString base = QFileInfo(f).completeBaseName();
        QFile csv(QDir(csvDir).filePath(base + QStringLiteral(".csv")));
        // A missing CSV is the sign of a failed conversion, as the exit code is not looked at. One
        // such file discards the results of the others too.
        if (!csv.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("LibreOffice did not convert ") + f;
            return {};
        }
        out.insert(base, ParseCsv(QString::fromUtf8(csv.readAll())));
    }
    return out;
}

// "B12" becomes column 2 and row 12, read as rows[11][1]. A cell beyond the converted rows or
// columns gives an empty string, while a malformed address gives a visible marker, so a typing
// mistake in a test is not taken for an empty cell.
QString CsvAt(const QList<QStringList>& rows, const QString& address)
{
    int col = 0, i = 0;
    while (i < address.size() && address.at(i).isLetter()) col = col * 26 + (address.at(i++).toUpper().unicode() - 'A' + 1);
    bool ok = false;
    const int row = address.mid(i).toInt(&ok);
    if (!ok || col == 0) return QStringLiteral("<bad address>");
    return rows.value(row - 1).value(col - 1);
}

} // namespace testing
