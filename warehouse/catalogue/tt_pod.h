#pragma once
// "Ввод данных": the editor of one catalogue item. It writes the row itself
// (with the price-history record and the cash registers' change mark) into
// the shared transaction; the caller commits after it closes.

#include "catalogue.h"

#include "core/common/unitdialog.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class cenar_histoty;
class dubl_tovar;
class gruppa;
namespace common { class NumberEdit; }
namespace db { class Session; }

class tt_pod : public ui::UnitDialog {
    Q_OBJECT
public:
    tt_pod(db::Session& s, gruppa& groups, cenar_histoty& history, dubl_tovar& duplicates, QWidget* parent = nullptr);

    // Inputs, set before showing; closing resets the kind and the restricted flag.
    void setItem(double id) { id_ = id; }
    double item() const { return id_; }
    void setKind(int kind) { kind_ = kind; }
    int kind() const { return kind_; }
    // Restricted: only price, VAT rate, producer and external code can change.
    void setRestricted(bool restricted) { restricted_ = restricted; }
    bool restricted() const { return restricted_; }

    // Was the item saved by the last showing?
    bool saved() const { return saved_; }

    // The barcode picture and its buttons come with the barcode windows: they
    // draw the code's EAN-13 picture (clearing it when the code is not one),
    // read a code from the scanner and generate a new EAN-13 code (empty: none).
    std::function<void(QLabel* picture, const QString& code)> drawBarcode;
    std::function<QString()> readScanner;
    std::function<QString()> generateEan13;
    // Or a whole barcode panel of their own takes the place of the picture
    // and both buttons; `prepared` tells it each showing's restricted mode,
    // once the fields are filled.
    void setBarcodePanel(QWidget* panel);
    std::function<void(bool restricted)> prepared;

    void okPressed();
    void unlockExternalCode();
    void pickGroup();
    void showHistory();

    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* kodEdit() const { return kod_; }
    QLineEdit* kod5Edit() const { return kod5_; }
    QLineEdit* edizmEdit() const { return edizm_; }
    QLineEdit* atolkodEdit() const { return atolkod_; }
    common::NumberEdit* stndsEdit() const { return stnds_; }
    common::NumberEdit* cenarEdit() const { return cenar_; }
    QLineEdit* priceVatEdit() const { return priceVat_; }
    QLineEdit* groupEdit() const { return group_; }
    QLabel* barcodePicture() const { return barcode_; }

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void prepare();
    void recomputePriceVat();
    void redrawBarcode();
    catalogue::ItemInput input() const;

    db::Session& s_;
    gruppa& groups_;
    cenar_histoty& history_;
    dubl_tovar& duplicates_;
    double id_ = 0;
    int kind_ = 0;
    bool restricted_ = false;
    bool saved_ = false;
    double idgruppa_ = 0;
    catalogue::Baseline baseline_;

    QLabel* nameLabel_;
    QLabel* kodLabel_;
    QLabel* groupLabel_;
    QLineEdit* name_;
    QLineEdit* kod_;
    QLineEdit* kod5_;
    QLineEdit* edizm_;
    QLineEdit* atolkod_;
    common::NumberEdit* stnds_;
    common::NumberEdit* cenar_;
    QLineEdit* priceVat_;
    QLineEdit* group_;
    QPushButton* groupPick_;
    QButtonGroup* priceList_;
    QRadioButton* listed_;
    QRadioButton* notListed_;
    QLabel* barcode_;
    QPushButton* scan_;
    QPushButton* ean_;
    QPushButton* unlock_;
    QPushButton* historyButton_;
    QVBoxLayout* barcodeColumn_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
