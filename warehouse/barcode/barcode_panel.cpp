/*
 * Ties a code field to its EAN-13 picture and to the actions on it: scan, generate, copy and
 * print. The panel does not own the field; attach() subscribes to its changes, and redraw() turns
 * the current text into image_, which copying uses later. Scanning goes through the shared search
 * window, whose mode and title are set for one call and then put back. The free functions do the
 * same work without a panel, and the panel's methods are built on ShowPicture(), ReadFromScanner()
 * and CopyPicture().
 */
#include "barcode_panel.h"

#include "FBarCod.h"
#include "Findtovar_Barcode.h"
#include "barcod.h"
#include "core/platform/platform.h"
#include "core/ui/controls.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace barcode {

bool CopyPicture(const QImage& img)
{
    QClipboard* c = QGuiApplication::clipboard();
    if (!c || img.isNull()) return false;
    c->setImage(img);
    return true;
}

QImage ShowPicture(QLabel* label, const QString& code)
{
    // Two tests apply here: FValidBarCode() checks the digits and the check digit but tolerates
    // separators, while DrawBarCode() gives a null image unless the text is exactly 13 digits. A
    // valid code with separators therefore clears the label.
    const QImage img = FValidBarCode(code) ? DrawBarCode(code) : QImage();
    if (label) {
        if (img.isNull()) label->clear();
        else label->setPixmap(QPixmap::fromImage(img));
    }
    return img;
}

QString ReadFromScanner(db::Session& s)
{
    Findtovar_Barcode& w = barcodeSearch(s);
    // The window is shared, so its title is kept and restored, and the mode goes back to Choose
    // for whoever opens it next.
    const QString caption = w.windowTitle();
    w.setMode(Findtovar_Barcode::Read);
    w.setWindowTitle(QStringLiteral("Считать штрих-код со сканера"));
    w.exec();
    w.setWindowTitle(caption);
    w.setMode(Findtovar_Barcode::Choose);
    // Resetting the mode leaves the results alone, so they can still be read here. An empty string
    // may mean a cancel or an empty code that was confirmed; confirmed() tells them apart.
    return w.confirmed() ? w.code() : QString();
}

QString FindCodeByScanner(db::Session& s)
{
    Findtovar_Barcode& w = barcodeSearch(s);
    w.setMode(Findtovar_Barcode::Choose);
    w.exec();
    return w.confirmed() && w.id() >= 0 ? w.code() : QString();
}

BarcodePanel::BarcodePanel(db::Session& s, QWidget* parent) : QWidget(parent), s_(s)
{
    setObjectName(QStringLiteral("barcodePanel"));
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("barcodePicture"));
    picture_->setAccessibleName(QStringLiteral("Штрих-код EAN-13"));
    const PictureGeometry g = Geometry();
    // The default module of 2 pixels gives 226 by 75 pixels. The fixed size keeps the layout still
    // when the picture is cleared.
    picture_->setFixedSize(g.width, g.height);
    read_ = ui::MakeButton(this, QStringLiteral("readScanner"), QStringLiteral("Считать со сканера"),
                           QStringLiteral("Считать штрих-код код со сканера "));
    generate_ = ui::MakeButton(this, QStringLiteral("generateEan"), QStringLiteral("Сгенерировать EAN-13"),
                               QStringLiteral("Генегирование штрих-кода товара\rстандарт EAN-13"));
    copy_ = ui::MakeButton(this, QStringLiteral("copyClipboard"), QStringLiteral("Copy to Clipboard"),
                           QStringLiteral("Копировать штрих-код EAN-13 в буфер обмена Windows"));
    tag_ = ui::MakeButton(this, QStringLiteral("priceTag"), QStringLiteral("Ценник"), QStringLiteral("Печать ценника в Excel"));
    connect(read_, &QPushButton::clicked, this, [this] { ui::Guarded([&] { readFromScanner(); }); });
    connect(generate_, &QPushButton::clicked, this, [this] { generate(); });
    connect(copy_, &QPushButton::clicked, this, [this] { copyToClipboard(); });
    connect(tag_, &QPushButton::clicked, this, [this] { printPriceTag(); });

    auto* lay = new QGridLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(picture_, 0, 0, 4, 1);
    lay->addWidget(read_, 0, 1);
    lay->addWidget(generate_, 1, 1);
    lay->addWidget(copy_, 2, 1);
    lay->addWidget(tag_, 3, 1);
}

void BarcodePanel::attach(QLineEdit* codeField)
{
    // The old field is disconnected first, so it no longer triggers redraws and attaching the same
    // field twice leaves one connection. A null argument detaches the panel and clears the
    // picture. The pointer is not owned, so the field must live as long as it is attached.
    if (field_) disconnect(field_, nullptr, this, nullptr);
    field_ = codeField;
    if (field_) connect(field_, &QLineEdit::textChanged, this, &BarcodePanel::redraw);
    redraw();
}

void BarcodePanel::setRestricted(bool restricted)
{
    // Only the two buttons that change the code are disabled; generate() and readFromScanner() do
    // not test the restriction when called directly.
    read_->setEnabled(!restricted);
    generate_->setEnabled(!restricted);
}

QString BarcodePanel::code() const
{
    return field_ ? field_->text() : QString();
}

void BarcodePanel::redraw()
{
    image_ = ShowPicture(picture_, code());
}

void BarcodePanel::generate()
{
    if (!field_) return;
    const QString current = field_->text();
    const QString text = current.isEmpty()
                             ? QStringLiteral("Сгенерировать штрих-код товара в стандарте EAN-13")
                             : QStringLiteral("Сгенерировать новый штрих-код товара в стандарте EAN-13 вместо имеющегося "
                                              "кода\r") + current;
    if (!platform::current().question(text)) return;
    field_->setText(GetBarCode());
    redraw();
}

void BarcodePanel::readFromScanner()
{
    if (!field_) return;
    const QString current = field_->text();
    const QString text = current.isEmpty() ? QStringLiteral("Считать штрих-код со сканера")
                                           : QStringLiteral("Считать новый штрих-код со сканера вместо имеющегося\r") + current;
    if (!platform::current().question(text)) return;
    const QString read = ReadFromScanner(s_);
    // The text is replaced only after a confirmed reading, so a cancel keeps the current code,
    // while confirming an empty code clears the field.
    if (barcodeSearch(s_).confirmed()) field_->setText(read);
    redraw();
}

void BarcodePanel::copyToClipboard()
{
    if (!FValidBarCode(code())) {
        platform::current().warning(QStringLiteral("Код товара /услуги не в формате EAN-13"));
        return;
    }
    // Brings image_ in line with the field before it is copied.
    redraw();
    if (image_.isNull() || !CopyPicture(image_)) {
        // a valid code written with separators has no picture of its own
        platform::current().warning(QStringLiteral("Код товара /услуги не в формате EAN-13"));
        return;
    }
    platform::current().information(QStringLiteral("Изображение штрих-кода EAN-13 скопировано в буфер обмена Windows"));
}

void BarcodePanel::printPriceTag()
{
    PriceTagData d;
    // The callback is asked at the moment of printing, so the tag gets the values current then.
    if (priceTagData) d = priceTagData();
    else d.code = code();
    const PriceTagResult r = PrintPriceTag(d);
    if (!r.ok) platform::current().error(r.message);
}

} // namespace barcode
