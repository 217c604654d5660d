#pragma once
// The picture of an EAN-13 code, drawn by our own encoder: true module widths
// (every module the same whole number of pixels), the quiet zones of the
// standard on both sides (11 modules left, 7 right), bars of the guards longer
// than the others, and the digits under the bars.

#include <QColor>
#include <QImage>
#include <QString>

namespace barcode {

struct PictureStyle {
    QColor color = Qt::black; // bars and digits; the background is white
    int digitSize = 10;       // point size of the digits (Arial)
    int module = 2;           // pixels per module; the picture scales with it
};

// Pixel geometry of a picture, for the drawing and for its tests.
struct PictureGeometry {
    int module;
    int width, height;
    int firstBarX;           // left edge of module 0 (the quiet zone lies before it)
    int barTop, barBottom;   // rows of the data bars (inclusive)
    int guardBottom;         // last row of the guard bars
    int digitTop;            // first row of the digits
};
PictureGeometry Geometry(int module = 2);

// The picture of a code of exactly 13 digits; a null image for any other text.
QImage DrawBarCode(const QString& code, const PictureStyle& style = {});
// The same as PNG bytes (empty for a code that gives no picture).
QByteArray BarCodePng(const QString& code, const PictureStyle& style = {});

} // namespace barcode
