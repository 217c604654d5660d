#pragma once
// Places a picture over a cell of a saved workbook: the PNG goes into the
// package with a drawing that anchors it at the cell, the way a spreadsheet
// stores a pasted picture. The workbook layer has no pictures of its own; this
// works on the saved file and replaces it only when the new package is
// complete (written beside it, then renamed over it).

#include <QByteArray>
#include <QString>

namespace barcode {

struct PictureResult {
    bool ok = true;
    QString message;
};

// `sheet` counts from 1 in the workbook's order; `row` and `col` from 1.
// The picture is shown `widthMm` x `heightMm` millimetres.
PictureResult AddPictureToWorkbook(const QString& xlsxPath, int sheet, int row, int col, const QByteArray& png,
                                   double widthMm, double heightMm);

} // namespace barcode
