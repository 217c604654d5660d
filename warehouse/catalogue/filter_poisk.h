#pragma once
// "Фильтр": the goods filter. It shows and writes the program's one shared
// filter state (warehouse::goodsFilter()), which the journal, the goods
// cards, the revaluation list and the reports apply. The caller sets the
// state's kind and visible flags before showing it.

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VyborT_G;
class gruppa;

class filter_poisk : public QDialog {
    Q_OBJECT
public:
    filter_poisk(VyborT_G& catalogue, gruppa& directory, QWidget* parent = nullptr);

    // The counterparty directory and the barcode search come with their own
    // windows: the first picks a counterparty (false: nothing picked), the
    // second returns the code of the item it found (empty: none).
    std::function<bool(double& id, QString& name)> pickCounterparty;
    std::function<QString()> barcodeSearch;

    // The one-line description of the filter, rebuilt when the dialog closes.
    QString description() const { return description_; }

    void pickItem();
    void pickGroup();
    void pickSection();
    void pickPost();
    void resetItem();
    void resetGroup();
    void resetSection();
    void resetPost();
    void clearAll();
    void searchBarcode();

    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* groupEdit() const { return group_; }
    QLineEdit* sectionEdit() const { return section_; }
    QLineEdit* codeEdit() const { return code_; }
    QLineEdit* producerEdit() const { return producer_; }
    QLineEdit* counterpartyEdit() const { return counterparty_; }
    QLineEdit* ownershipEdit() const { return ownership_; }
    QLineEdit* itemPick() const { return itemPick_; }
    QLineEdit* groupPick() const { return groupPick_; }
    QLineEdit* sectionPick() const { return sectionPick_; }
    QLineEdit* postPick() const { return postPick_; }
    QCheckBox* dateOnBox() const { return dateOn_; }
    QComboBox* dateKindBox() const { return dateKind_; }
    QDateEdit* dateFromEdit() const { return dateFrom_; }
    QDateEdit* dateToEdit() const { return dateTo_; }

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void prepare();
    void store();

    VyborT_G& catalogue_;
    gruppa& directory_;
    QString description_;
    int kind_ = 0;

    QLineEdit* name_;
    QLineEdit* group_;
    QLineEdit* section_;
    QLineEdit* code_;
    QLineEdit* producer_;
    QLineEdit* counterparty_;
    QLineEdit* ownership_;
    QLabel* counterpartyLabel_;
    QLabel* ownershipLabel_;
    QLabel* codeLabel_;
    QPushButton* barcode_;
    QPushButton* clear_;
    QLineEdit* itemPick_;
    QLineEdit* groupPick_;
    QLineEdit* sectionPick_;
    QLineEdit* postPick_;
    QLabel* postLabel_;
    QPushButton* postButton_;
    QPushButton* postReset_;
    QGroupBox* dates_;
    QCheckBox* dateOn_;
    QComboBox* dateKind_;
    QDateEdit* dateFrom_;
    QDateEdit* dateTo_;
};
