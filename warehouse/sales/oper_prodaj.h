#pragma once
// "Операция ": a sale to a buyer or a return from one, its lines, the
// invoice and VAT-invoice numbers, the payment record and the printouts.

#include "pickers.h"
#include "sale.h"
#include "warehouse/operations/document_dialog.h"
#include "warehouse/operations/row_list.h"

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class obrt_oplata;
namespace grid { class GridView; }
namespace sales { class SaleLinesModel; }

class oper_prodaj : public operations::DocumentDialog {
    Q_OBJECT
public:
    oper_prodaj(db::Session& s, const sales::SalePickers& pickers, obrt_oplata& payment, QWidget* parent = nullptr);
    ~oper_prodaj() override;

    // Input: the operation (a sale or a return).
    void setOperation(double idoper) { id_ = idoper; }
    double operation() const { return id_; }
    bool isReturn() const { return ttype2_ == 1; }

    void load();
    // The lines positioned on `idline` (0: first), with the totals.
    void ZaprosLines(double idline = 0);
    void chooseBuyer();
    void chooseSeller();
    void chooseWarehouse();
    void choosePayKind();
    void addManual();     // "Товар": batch chosen by hand (a return: a sold line)
    void addAutomatic();  // "Товар": allocation over batches
    void addByBarcode();  // "Штрих-код"
    void addService();    // "Услуга" (a return: a sold line)
    void addUnreceived(); // "Товар "
    void addReturn();     // a sold line brought back
    void editLine();
    void deleteLine();
    void createInvoice();
    void annulInvoice();
    void createVatInvoice();
    void annulVatInvoice();
    void paymentInfo();
    void print(const QString& which); // "Счет", "Счет-фактура", "УПД", "Заказ-наряд"
    void ok();

    sales::SaleSave shownHeader() const;
    sales::SaleLinesModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    double currentLine() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool dateAllowsLines();
    bool readOnly() const;
    // After lines were added: a sale that had none follows its first goods line's warehouse.
    void followWarehouse(bool hadLines);
    void addFromRows(const sales::SaleItem& item, double kolvo, double idsklad);
    std::optional<double> askQuantity(const QString& heading, const QString& nameLine, double maximum);
    void showPanels();
    void applyRules();
    sales::SaleItem saleItem(const operations::PickedItem& p) const;

    db::Session& s_;
    const sales::SalePickers& pickers_;
    obrt_oplata& payment_;
    double id_ = 0;
    int ttype2_ = 0;
    double idprodaj_ = 0;
    double idpost_ = 0;
    double prodavec_ = 0;
    double idsklad_ = 0;
    double oplata_ = 0;
    int psc_ = 0, pscf_ = 0;
    double nsc_ = 0, nscf_ = 0;
    sales::SaleTotals totals_;

    QDateEdit* dat_;
    QLineEdit* type_;
    QLineEdit* idField_;
    QLineEdit* post_;
    QPushButton* postBtn_;
    QLineEdit* seller_;
    QPushButton* sellerBtn_;
    QLineEdit* sklad_;
    QPushButton* skladBtn_;
    QLineEdit* note_;
    QLineEdit* numdok_;
    QWidget* numdokRow_;
    QLineEdit* payKind_;
    QPushButton* payKindBtn_;
    QComboBox* paid_;
    QPushButton* payInfo_;
    QLineEdit* sumCost_;
    QLineEdit* sumVat_;
    QLineEdit* sumTotal_;
    QGroupBox* invoicePanel_;
    QGroupBox* vatPanel_;
    QLineEdit* nscField_;
    QDateEdit* dscField_;
    QLineEdit* nscfField_;
    QDateEdit* dscfField_;
    QList<QWidget*> invoiceShown_, vatShown_;
    QPushButton* manual_;
    QPushButton* automatic_;
    QPushButton* barcode_;
    QPushButton* service_;
    QPushButton* unreceived_;
    QPushButton* returnBtn_;
    QPushButton* edit_;
    QPushButton* delete_;
    QPushButton* cancel_;
    sales::SaleLinesModel* model_;
    grid::GridView* view_;
    std::unique_ptr<operations::RowList> lines_;
};

namespace sales {
// "Добавить операцию" of a return: the sold line is picked first, then its
// quantity; only then is the return made, with that line, and opened.
// Returns its id; 0 when the user gave up or the return was refused.
double MakeReturn(db::Session& s, const SalePickers& pickers, double payKind, const std::function<void(double)>& open);
} // namespace sales
