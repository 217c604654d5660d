/*
 * Copies a picture into a gapless block of grey bytes, scans it with zbar set to EAN-13 alone, and
 * returns the codes found as text. A null picture, a failed scan and a picture without codes all
 * give an empty list.
 */
#pragma once
// Reads the EAN-13 codes in a picture with zbar, as a scanner would.

#include <QImage>
#include <QStringList>
#include <zbar.h>

namespace testing {

inline QStringList DecodeEan13(const QImage& picture)
{
    using namespace zbar; // the C interface, in a namespace when included from C++
    QStringList codes;
    if (picture.isNull()) return codes;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const int w = grey.width(), h = grey.height();
    QByteArray pixels(w * h, '\0');
    // QImage pads scan lines to a multiple of four bytes, so at width 97 a row takes 100; copying
    // row by row drops the padding.
    for (int y = 0; y < h; ++y) memcpy(pixels.data() + y * w, grey.constScanLine(y), size_t(w));
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_EAN13, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* img = zbar_image_create();
    zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(img, unsigned(w), unsigned(h));
    // With a null handler zbar does not free the bytes: they stay with pixels, which must outlive
    // img.
    zbar_image_set_data(img, pixels.constData(), unsigned(pixels.size()), nullptr);
    if (zbar_scan_image(scanner, img) > 0)
        for (const zbar_symbol_t* s = zbar_image_first_symbol(img); s; s = zbar_symbol_next(s))
            if (zbar_symbol_get_type(s) == ZBAR_EAN13) codes << QString::fromLatin1(zbar_symbol_get_data(s));
    zbar_image_destroy(img);
    zbar_image_scanner_destroy(scanner);
    return codes;
}

} // namespace testing
