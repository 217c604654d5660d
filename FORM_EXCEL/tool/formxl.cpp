// formxl: builds a report template (.xlsx) from its readable description.
//
//   formxl <description.json> <output.xlsx>
//
// The description (FORM_EXCEL/src/<name>.json):
// {
//   "sheet": "Лист1",
//   "font": {"name": "Arial", "size": 9},              default look of the used columns
//   "columns": [ {"col": "A", "width": 20, "format": "#,##0.00", "wrap": true,
//                 "align": "right", "hidden": false} ],
//   "cells": [ {"at": "A1", "value": "Прайс-лист", "bold": true, "size": 12} ],
//   "ranges": [ {"range": "A4:F4", "bold": true, "wrap": true, "align": "center",
//                "valign": "center", "fill": "#EFEFEF", "borders": "all"} ],
//   "merge": ["A1:F1", {"rows": [22, 33], "cols": ["B:C", "D:R"]}],
//   "rows": [ {"row": 4, "height": 30} ],
//   "page": {"landscape": true, "fitToWidth": 1, "fitToHeight": 0},
//   "gridlines": true
// }
// A workbook of several sheets lists their descriptions, each as above, in
// "sheets": [ {"sheet": "Лист1", ...}, {"sheet": "Лист2", ...} ].
// "borders" is "all", "outline" or a list of "left", "top", "bottom", "right",
// "insideVertical", "insideHorizontal". A cell value is a text or a number.
// A column entry may name a span ("D:R"): every column of it gets the entry.
// A merge given as rows and column spans merges each span on each of those
// rows, as the line rows of a form are drawn.

#include "reporting/xlsx/workbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// Gives back the exit status of main, so `return Fail(...)` reports the trouble and ends the run
// in one statement.
int Fail(const QString& text)
{
    std::fprintf(stderr, "formxl: %s\n", qPrintable(text));
    return 1;
}

// Letters are read by making a cell address of them: "D" becomes "D1", whose column is 4. The
// result 0 stands for a malformed column. A JSON number passes as it is, and a fractional one such
// as 2.5 becomes 0, because toInt takes whole numbers only.
int ColumnNumber(const QJsonValue& v)
{
    if (v.isDouble()) return v.toInt();
    xlsx::CellRef r;
    return xlsx::ParseCell(v.toString() + QStringLiteral("1"), &r) ? r.col : 0;
}

// "D" or "D:R" (or a number): the first and last column; false when malformed.
bool ColumnSpan(const QJsonValue& v, int* first, int* last)
{
    // A JSON number yields no parts and a text without a colon yields one, so both go to the
    // single-column branch.
    const QStringList parts = v.isString() ? v.toString().split(u':') : QStringList();
    if (parts.size() == 2) {
        *first = ColumnNumber(parts[0]);
        *last = ColumnNumber(parts[1]);
    } else {
        *first = *last = ColumnNumber(v);
    }
    // This is the one range check for both ends: a 0 from ColumnNumber fails it, and so does a
    // reversed span such as "R:D" (18 to 4). After true a caller can loop from first to last.
    return *first >= 1 && *last >= *first;
}

// Assigns just the fields whose keys are present, so what the caller put into *ch beforehand, such
// as the default font, stays where the description is silent. On false *error holds the reason
// without the file name, which the caller adds, and *ch may be half filled and is not to be
// applied.
bool ReadStyle(const QJsonObject& o, xlsx::StyleChange* ch, QString* error)
{
    // The test is for the key, not its value: "bold": false is assigned as a setting of its own,
    // while a missing key leaves the field alone.
    if (o.contains(QLatin1String("bold"))) ch->bold = o.value(QLatin1String("bold")).toBool();
    if (o.contains(QLatin1String("italic"))) ch->italic = o.value(QLatin1String("italic")).toBool();
    if (o.contains(QLatin1String("size"))) ch->fontSize = o.value(QLatin1String("size")).toDouble();
    if (o.contains(QLatin1String("fontName"))) ch->fontName = o.value(QLatin1String("fontName")).toString();
    if (o.contains(QLatin1String("wrap"))) ch->wrap = o.value(QLatin1String("wrap")).toBool();
    if (o.contains(QLatin1String("format"))) ch->numberFormat = o.value(QLatin1String("format")).toString();
    if (o.contains(QLatin1String("fill"))) {
        // QColor reads "#EFEFEF" as well as colour names such as "red"; text it cannot read gives
        // an invalid colour, which is refused here.
        const QColor c(o.value(QLatin1String("fill")).toString());
        if (!c.isValid()) {
            *error = QStringLiteral("bad fill colour");
            return false;
        }
        ch->fill = c;
    }
    if (o.contains(QLatin1String("align"))) {
        // The words are matched exactly, in lower case. An unknown one stops the build, so that a
        // typing error does not pass as default alignment.
        const QString a = o.value(QLatin1String("align")).toString();
        if (a == u"left") ch->hAlign = xlsx::HAlign::Left;
        else if (a == u"center") ch->hAlign = xlsx::HAlign::Center;
        else if (a == u"right") ch->hAlign = xlsx::HAlign::Right;
        else {
            *error = QStringLiteral("bad align ") + a;
            return false;
        }
    }
    if (o.contains(QLatin1String("valign"))) {
        const QString a = o.value(QLatin1String("valign")).toString();
        if (a == u"top") ch->vAlign = xlsx::VAlign::Top;
        else if (a == u"center") ch->vAlign = xlsx::VAlign::Center;
        else if (a == u"bottom") ch->vAlign = xlsx::VAlign::Bottom;
        else {
            *error = QStringLiteral("bad valign ") + a;
            return false;
        }
    }
    // There is no test for the key: a missing one gives an undefined value, which is neither text
    // nor list, and the borders stay as they were.
    const QJsonValue b = o.value(QLatin1String("borders"));
    if (b.isString()) {
        if (b.toString() == u"all") ch->borders = xlsx::BorderAll;
        else if (b.toString() == u"outline") ch->borders = xlsx::BorderOutline;
        else {
            *error = QStringLiteral("bad borders ") + b.toString();
            return false;
        }
    } else if (b.isArray()) {
        // The sides are flags added together: ["left", "top"] gives BorderLeft | BorderTop, and
        // naming a side twice changes nothing.
        for (const QJsonValue& s : b.toArray()) {
            const QString n = s.toString();
            if (n == u"left") ch->borders |= xlsx::BorderLeft;
            else if (n == u"top") ch->borders |= xlsx::BorderTop;
            else if (n == u"bottom") ch->borders |= xlsx::BorderBottom;
            else if (n == u"right") ch->borders |= xlsx::BorderRight;
            else if (n == u"insideVertical") ch->borders |= xlsx::BorderInsideVertical;
            else if (n == u"insideHorizontal") ch->borders |= xlsx::BorderInsideHorizontal;
            else {
                *error = QStringLiteral("bad border side ") + n;
                return false;
            }
        }
    }
    return true;
}

// Builds one sheet from its description; 0 on success.
int BuildSheet(const QJsonObject& d, xlsx::Sheet* s, const QStringList& args)
{
    QString error;
    xlsx::StyleChange font;
    const QJsonObject fo = d.value(QLatin1String("font")).toObject();
    if (fo.contains(QLatin1String("name"))) font.fontName = fo.value(QLatin1String("name")).toString();
    if (fo.contains(QLatin1String("size"))) font.fontSize = fo.value(QLatin1String("size")).toDouble();

    // Columns first: the cells below take their look from them.
    int lastCol = 0;
    for (const QJsonValue& cv : d.value(QLatin1String("columns")).toArray()) {
        const QJsonObject c = cv.toObject();
        int first = 0, last = 0;
        if (!ColumnSpan(c.value(QLatin1String("col")), &first, &last))
            return Fail(QStringLiteral("bad column in ") + args[1]);
        lastCol = std::max(lastCol, last);
        xlsx::StyleChange ch = font;
        if (!ReadStyle(c, &ch, &error)) return Fail(args[1] + QStringLiteral(": ") + error);
        for (int col = first; col <= last; ++col) {
            if (!ch.empty()) s->applyColumnStyle(col, ch);
            if (c.contains(QLatin1String("width"))) s->setColumnWidth(col, c.value(QLatin1String("width")).toDouble());
            if (c.value(QLatin1String("hidden")).toBool()) s->setColumnHidden(col, true);
        }
    }
    for (const QJsonValue& rv : d.value(QLatin1String("rows")).toArray()) {
        const QJsonObject r = rv.toObject();
        s->setRowHeight(r.value(QLatin1String("row")).toInt(), r.value(QLatin1String("height")).toDouble());
    }
    for (const QJsonValue& cv : d.value(QLatin1String("cells")).toArray()) {
        const QJsonObject c = cv.toObject();
        xlsx::CellRef at;
        if (!xlsx::ParseCell(c.value(QLatin1String("at")).toString(), &at))
            return Fail(args[1] + QStringLiteral(": bad cell ") + c.value(QLatin1String("at")).toString());
        const QJsonValue v = c.value(QLatin1String("value"));
        s->setValue(at.row, at.col, v.isDouble() ? QVariant(v.toDouble()) : QVariant(v.toString()));
        xlsx::StyleChange ch = font;
        if (!ReadStyle(c, &ch, &error)) return Fail(args[1] + QStringLiteral(": ") + error);
        if (!ch.empty()) s->applyStyle(xlsx::Range::cell(at.row, at.col), ch);
    }
    for (const QJsonValue& rv : d.value(QLatin1String("ranges")).toArray()) {
        const QJsonObject r = rv.toObject();
        xlsx::Range rg;
        if (!xlsx::ParseRange(r.value(QLatin1String("range")).toString(), &rg))
            return Fail(args[1] + QStringLiteral(": bad range ") + r.value(QLatin1String("range")).toString());
        xlsx::StyleChange ch;
        if (!ReadStyle(r, &ch, &error)) return Fail(args[1] + QStringLiteral(": ") + error);
        s->applyStyle(rg, ch);
    }
    for (const QJsonValue& mv : d.value(QLatin1String("merge")).toArray()) {
        if (mv.isObject()) {
            const QJsonObject m = mv.toObject();
            const QJsonArray rows = m.value(QLatin1String("rows")).toArray();
            const int r1 = rows.at(0).toInt(), r2 = rows.at(1).toInt();
            if (rows.size() != 2 || r1 < 1 || r2 < r1) return Fail(args[1] + QStringLiteral(": bad merge rows"));
            for (const QJsonValue& cv : m.value(QLatin1String("cols")).toArray()) {
                int c1 = 0, c2 = 0;
                if (!ColumnSpan(cv, &c1, &c2)) return Fail(args[1] + QStringLiteral(": bad merge columns ") + cv.toString());
                if (c1 == c2) continue;
                for (int r = r1; r <= r2; ++r) s->mergeCells(xlsx::Range{r, c1, r, c2});
            }
            continue;
        }
        xlsx::Range rg;
        if (!xlsx::ParseRange(mv.toString(), &rg)) return Fail(args[1] + QStringLiteral(": bad merge ") + mv.toString());
        s->mergeCells(rg);
    }
    if (d.contains(QLatin1String("page"))) {
        const QJsonObject p = d.value(QLatin1String("page")).toObject();
        xlsx::PageSetup ps;
        ps.landscape = p.value(QLatin1String("landscape")).toBool();
        ps.fitToWidth = p.value(QLatin1String("fitToWidth")).toInt();
        ps.fitToHeight = p.value(QLatin1String("fitToHeight")).toInt();
        s->setPageSetup(ps);
    }
    if (d.contains(QLatin1String("gridlines"))) s->setShowGridLines(d.value(QLatin1String("gridlines")).toBool());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) return Fail(QStringLiteral("usage: formxl description.json output.xlsx"));
    QFile f(args[1]);
    if (!f.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read ") + args[1]);
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (!doc.isObject()) return Fail(args[1] + QStringLiteral(": ") + pe.errorString());
    const QJsonObject d = doc.object();

    // "sheets" lists one description per sheet; without it the file describes the only sheet
    QList<QJsonObject> sheets;
    for (const QJsonValue& v : d.value(QLatin1String("sheets")).toArray()) sheets << v.toObject();
    if (sheets.isEmpty()) sheets << d;
    QStringList names;
    for (const QJsonObject& sd : sheets) names << sd.value(QLatin1String("sheet")).toString(QStringLiteral("Лист%1").arg(names.size() + 1));
    xlsx::Workbook wb;
    wb.create(names);
    for (int i = 0; i < sheets.size(); ++i)
        if (const int rc = BuildSheet(sheets[i], wb.sheet(i + 1), args)) return rc;
    if (!wb.saveAs(args[2])) return Fail(wb.error());
    return 0;
}
