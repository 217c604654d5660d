/*
 * Fills copies of a price-tag template and opens them in the associated program. Both entry points
 * follow the same path: start the report, change cells, save, then open the work file, and they
 * stop with a message at the first step that fails. The barcode is added between saving and
 * opening, because AddPictureToWorkbook() edits the file on disk and not the sheet in memory.
 */
#include "pricetag.h"

#include "FBarCod.h"
#include "barcod.h"
#include "core/common/money.h"
#include "core/common/numtools.h"
#include "core/platform/platform.h"
#include "reporting/report.h"
#include "xlsx_picture.h"

#include <QDir>

namespace barcode {

namespace {

PriceTagResult opened(const QString& workFile)
{
    if (!platform::current().openWithAssociated(workFile))
        return {false, QStringLiteral("Не удалось открыть файл %1").arg(QDir::toNativeSeparators(workFile)), workFile};
    return {true, {}, workFile};
}

// The look of a cell, as a change that gives another cell the same look.
xlsx::StyleChange lookOf(const xlsx::CellFormat& f)
{
    xlsx::StyleChange ch;
    ch.bold = f.bold;
    ch.italic = f.italic;
    // Size, font name and number format are passed on only when the source cell has them;
    // otherwise the target keeps its own.
    if (f.fontSize > 0) ch.fontSize = f.fontSize;
    if (!f.fontName.isEmpty()) ch.fontName = f.fontName;
    ch.fill = f.fill;
    ch.wrap = f.wrap;
    ch.hAlign = f.hAlign;
    if (!f.numberFormat.isEmpty()) ch.numberFormat = f.numberFormat;
    ch.borders = f.borders;
    return ch;
}

void copyCell(xlsx::Sheet& s, int row, int col, int toRow, int toCol)
{
    s.setValue(toRow, toCol, s.value(row, col));
    const xlsx::StyleChange ch = lookOf(s.format(row, col));
    if (!ch.empty()) s.applyStyle(xlsx::Range{toRow, toCol, toRow, toCol}, ch);
}

} // namespace

QString PriceTagPrice(const PriceTagData& d)
{
    // VAT is added first and the sum rounded afterwards: a price of 100 at 20 percent gives 120.
    const double withVat = common::DRound(common::Decimals(2), d.cenar + d.cenar * d.stnds / 100.0);
    return common::SumRubKop(withVat) + QStringLiteral(" / ") + d.edizm.trimmed();
}

PriceTagResult PrintPriceTag(const PriceTagData& d)
{
    reporting::ExcelReport rep(QStringLiteral("ценник.xls"), QStringLiteral("C"));
    const reporting::Result started = rep.start();
    if (!started.ok) return {false, started.message, {}};
    const QString code = d.code.trimmed();
    rep.cell(QStringLiteral("A1"), d.name.trimmed());
    rep.cell(QStringLiteral("A2"), code.isEmpty() ? QString() : QStringLiteral("код: ") + code);
    rep.cell(QStringLiteral("A3"), PriceTagPrice(d));
    rep.cell(QStringLiteral("A4"), QString());
    const reporting::Result saved = rep.save();
    // From here on a failure also returns the work file's path, since the copy has been made.
    if (!saved.ok) return {false, saved.message, rep.workFile()};
    // the picture is drawn from the code as stored: only 13 plain digits give one
    if (FValidBarCode(code)) {
        PictureStyle style;
        style.module = 4; // drawn finer than shown, for a clean print
        const QByteArray png = BarCodePng(code, style);
        if (!png.isEmpty()) {
            const PictureGeometry g = Geometry(style.module);
            // Dividing by the module turns pixels into modules, so the printed size does not
            // depend on the drawing resolution. With module 4 the picture is 452 by 150 pixels,
            // that is 113 by 37.5 modules, or 45.2 by 15 mm at 0.4 mm each.
            const double modulesWide = double(g.width) / g.module, modulesHigh = double(g.height) / g.module;
            const PictureResult pr = AddPictureToWorkbook(rep.workFile(), 1, 4, 1, png, modulesWide * kPrintModuleMm,
                                                          modulesHigh * kPrintModuleMm);
            if (!pr.ok) return {false, pr.message, rep.workFile()};
        }
    }
    return opened(rep.workFile());
}

PriceTagResult PriceTagSheet()
{
    reporting::ExcelReport rep(QStringLiteral("ценник.xls"), QStringLiteral("C"));
    const reporting::Result started = rep.start();
    if (!started.ok) return {false, started.message, {}};
    xlsx::Sheet& s = rep.sheet();
    if (s.columnWidth(1) > 0) s.setColumnWidth(2, s.columnWidth(1));
    // Column B has to be filled before the next loop, which copies both columns four rows down: A3
    // goes to B3 here, then A3 and B3 go to A7 and B7.
    for (int r = 1; r <= 4; ++r) copyCell(s, r, 1, r, 2);
    for (int r = 1; r <= 4; ++r) {
        if (s.rowHeight(r) > 0) s.setRowHeight(r + 4, s.rowHeight(r));
        for (int c = 1; c <= 2; ++c) copyCell(s, r, c, r + 4, c);
    }
    const reporting::Result saved = rep.save();
    if (!saved.ok) return {false, saved.message, rep.workFile()};
    return opened(rep.workFile());
}

} // namespace barcode
