#pragma once
// "Карточка оприходования Товара": one batch (item, quantity, price, VAT,
// origin) with its movement lines and its summary per person and warehouse.

#include "batch.h"
#include "pickers.h"
#include "row_list.h"

#include "document_dialog.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class obrt2;
namespace common { class NumberEdit; }
namespace db { class Session; }
namespace grid { class GridView; }
namespace reporting { class WorkTable; }
namespace operations {
class BatchLinesModel;
class SummaryModel;
} // namespace operations

class obrt_edit : public operations::DocumentDialog {
    Q_OBJECT
public:
    obrt_edit(db::Session& s, const operations::Pickers& pickers, obrt2& lineCard, QWidget* parent = nullptr);
    ~obrt_edit() override;

    // Inputs: the batch, the mode (editable: quantity, price, rate and note
    // can be changed) and the warehouse new receipt lines go to.
    void setBatch(double idobrt, bool editable, double defaultSklad);
    double batch() const { return id_; }
    // Outputs (besides saved() and committed()): the warehouse the last
    // receipt line went to.
    double defaultSklad() const { return defaultSklad_; }

    void load();
    // The lines positioned on `idline` and the summary.
    void ZaprosLines(double idline = 0);
    void recompute();
    void chooseItem();
    void chooseOwnership();
    void addLine();
    void editLine();
    void deleteLine();
    void printCard();
    void ok();

    operations::BatchLinesModel* lines() const { return lines_; }
    operations::SummaryModel* summary() const { return summary_; }
    grid::GridView* linesView() const { return linesView_; }
    double received() const { return received_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void setItem(double idtovar);
    // The card's quantity, price and VAT rate to the batch, before a line is
    // committed; false (with the message shown) when they are refused.
    bool writeFigures();
    void applyMode();
    void colourItem();

    db::Session& s_;
    const operations::Pickers& pickers_;
    obrt2& lineCard_;
    double id_ = 0;
    bool editable_ = true;
    double defaultSklad_ = 0;
    bool loading_ = false;
    operations::BatchCard card_;
    double received_ = 0;
    std::unique_ptr<reporting::WorkTable> tmpr65_;

    QLineEdit* item_;
    QPushButton* itemBtn_;
    QDateEdit* dat_;
    QLabel* kolvoLabel_;
    common::NumberEdit* kolvo_;
    common::NumberEdit* cena_;
    QLineEdit* cost_;
    common::NumberEdit* stnds_;
    QLineEdit* vat_;
    QLineEdit* total_;
    QLineEdit* note_;
    QLineEdit* post_;
    QLineEdit* dokum_;
    QLineEdit* sobstv_;
    QPushButton* sobstvBtn_;
    QLineEdit* strana_;
    QLineEdit* stranakod_;
    QLineEdit* ntd_;
    QCheckBox* nonZero_;
    operations::BatchLinesModel* lines_;
    operations::SummaryModel* summary_;
    grid::GridView* linesView_;
    std::unique_ptr<operations::RowList> linesList_;
    grid::GridView* summaryView_;
    QPushButton* addLine_;
    QPushButton* editLine_;
    QPushButton* deleteLine_;
    QPushButton* printCard_;
    QPushButton* cancel_;
};
