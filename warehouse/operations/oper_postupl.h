#pragma once
// "Операция ": a receipt of goods from a supplier, its header and its batches,
// with the payment record and the printed documents.

#include "pickers.h"
#include "receipt.h"
#include "row_list.h"

#include "document_dialog.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class obrt_edit;
class obrt_oplata;
namespace db { class Session; }
namespace grid { class GridView; }
namespace operations { class ReceiptBatchesModel; }

class oper_postupl : public operations::DocumentDialog {
    Q_OBJECT
public:
    oper_postupl(db::Session& s, const operations::Pickers& pickers, obrt_edit& batchCard, obrt_oplata& payment,
                 QWidget* parent = nullptr);
    ~oper_postupl() override;

    // Input: the receipt. Outputs: saved() and committed().
    void setOperation(double idoper) { id_ = idoper; }
    double operation() const { return id_; }

    void load();
    // The batch list positioned on `idobrt` (0: first row), with the totals and the received status.
    void ZaprosObrt(double idobrt = 0);
    void chooseSupplier();
    void chooseWarehouse();
    void choosePayKind();
    void addBatch();
    void addByBarcode();
    void editBatch();
    void deleteBatch();
    void paymentInfo();
    void printAct();
    void printNote();
    void printInvoice();
    void ok();

    // The header as the fields hold it.
    operations::ReceiptHeader header() const;
    // The same, as a save writes it.
    operations::ReceiptSave shownHeader() const;
    operations::ReceiptBatchesModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    double currentBatch() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool dateAllowsLines();
    void addItem(const operations::PickedItem& item);
    void openBatch(double idobrt);
    void showPaidStatus();
    void applyLevel();

    db::Session& s_;
    const operations::Pickers& pickers_;
    obrt_edit& batchCard_;
    obrt_oplata& payment_;
    double id_ = 0;
    double idpost_ = 0;
    double idsklad_ = 0;
    double oplata_ = 0;
    operations::ReceiptTotals totals_;

    QLineEdit* post_;
    QPushButton* postBtn_;
    QDateEdit* dat_;
    QLineEdit* type_;
    QLineEdit* idField_;
    QLineEdit* numdok_;
    QDateEdit* datdok_;
    QLineEdit* note_;
    QLineEdit* sklad_;
    QPushButton* skladBtn_;
    QLineEdit* payKind_;
    QPushButton* payKindBtn_;
    QComboBox* paid_;
    QPushButton* payInfo_;
    QComboBox* received_;
    QLineEdit* sumCost_;
    QLineEdit* sumVat_;
    QLineEdit* sumTotal_;
    operations::ReceiptBatchesModel* model_;
    grid::GridView* view_;
    std::unique_ptr<operations::RowList> batches_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
    QPushButton* barcode_;
    QPushButton* cancel_;
};
