#include "barcod.h"

#include "FBarCod.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>

namespace barcode {

PictureGeometry Geometry(int module)
{
    // The rows follow the 2-pixel picture of 210 x 75: bars from row 3, data
    // bars to row 57, guards to row 70, digits from row 58; the whole scales
    // with the module width so that a printed picture keeps its proportions.
    const int m = std::max(module, 1);
    auto rows = [m](int r) { return r * m / 2; };
    PictureGeometry g;
    g.module = m;
    g.firstBarX = 11 * m;
    g.width = (11 + 95 + 7) * m;
    g.height = std::max(rows(75), 40);
    g.barTop = rows(3);
    g.barBottom = rows(57);
    g.guardBottom = rows(70);
    g.digitTop = rows(58);
    return g;
}

QImage DrawBarCode(const QString& code, const PictureStyle& style)
{
    const auto modules = Ean13Modules(code);
    if (!modules) return {};
    const PictureGeometry g = Geometry(style.module);
    QImage img(g.width, g.height, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int k = 0; k < 95; ++k) {
        if (!(*modules)[k]) continue;
        const int bottom = IsGuardModule(k) ? g.guardBottom : g.barBottom;
        p.fillRect(g.firstBarX + k * g.module, g.barTop, g.module, bottom - g.barTop + 1, style.color);
    }
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(6, style.digitSize * 4 * g.module / 6)); // 10 pt at 96 dpi for 2-pixel modules
    p.setFont(f);
    p.setPen(style.color);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const int textHeight = g.height - g.digitTop;
    // the first digit stands in the left quiet zone, the others under their
    // seven modules each, between the guards
    p.drawText(QRect(0, g.digitTop, g.firstBarX - g.module, textHeight), Qt::AlignRight | Qt::AlignTop,
               code.left(1));
    for (int i = 1; i <= 12; ++i) {
        const int firstModule = i <= 6 ? 3 + 7 * (i - 1) : 50 + 7 * (i - 7);
        p.drawText(QRect(g.firstBarX + firstModule * g.module, g.digitTop, 7 * g.module, textHeight),
                   Qt::AlignHCenter | Qt::AlignTop, code.mid(i, 1));
    }
    p.end();
    return img;
}

QByteArray BarCodePng(const QString& code, const PictureStyle& style)
{
    const QImage img = DrawBarCode(code, style);
    if (img.isNull()) return {};
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace barcode
