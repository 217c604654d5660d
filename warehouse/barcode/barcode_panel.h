#pragma once
// The barcode part of the item editor: the picture of the code beside the
// code field, redrawn on every change of it, and the buttons "Считать со
// сканера", "Сгенерировать EAN-13", "Copy to Clipboard" and "Ценник".

#include "pricetag.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
namespace db { class Session; }

namespace barcode {

// Puts the picture on the clipboard; false when there is no clipboard.
bool CopyPicture(const QImage& img);
// Shows the picture of a valid EAN-13 code in a label; clears it otherwise.
// Returns the picture (null when cleared).
QImage ShowPicture(QLabel* label, const QString& code);
// The barcode search window in read mode, titled "Считать штрих-код со
// сканера" for the call: the code typed or scanned, empty when cancelled.
QString ReadFromScanner(db::Session& s);
// The barcode search window in choose mode: the code of the item found,
// empty when none was chosen.
QString FindCodeByScanner(db::Session& s);

class BarcodePanel : public QWidget {
    Q_OBJECT
public:
    explicit BarcodePanel(db::Session& s, QWidget* parent = nullptr);

    // The editor's code field: the picture follows it and the buttons write to it.
    void attach(QLineEdit* codeField);
    // Restricted mode of the editor: reading and generating are disabled.
    void setRestricted(bool restricted);
    // What the price tag prints: the editor's current name, code, unit,
    // price and VAT rate. Without it the tag holds the code alone.
    std::function<PriceTagData()> priceTagData;

    // Redraws the picture from the code field (cleared unless it is a valid EAN-13).
    void redraw();
    void generate();
    void readFromScanner();
    void copyToClipboard();
    void printPriceTag();

    QLabel* picture() const { return picture_; }
    QImage image() const { return image_; }
    QPushButton* readButton() const { return read_; }
    QPushButton* generateButton() const { return generate_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* priceTagButton() const { return tag_; }

private:
    QString code() const;

    db::Session& s_;
    QLineEdit* field_ = nullptr;
    QLabel* picture_;
    QImage image_;
    QPushButton* read_;
    QPushButton* generate_;
    QPushButton* copy_;
    QPushButton* tag_;
};

} // namespace barcode
