#pragma once
// The page "Карточки Товаров": batches of goods with their balances per warehouse.

#include "warehouse/ledger/models.h"
#include "warehouse/ledger/queries.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
namespace db { class Session; }
namespace grid { class GridView; }

namespace warehouse {

class CardsTab : public QWidget {
    Q_OBJECT
public:
    explicit CardsTab(db::Session& s, QWidget* parent = nullptr);

    // Opens the batch card (editable only for a hand-made batch); set by the receipt windows.
    std::function<void(double idobrt, bool editable)> openBatch;

    // Runs the list positioned on `id` (0: first row).
    void ZaprosObrt(double id = 0);
    // Fills the balance grid for a batch.
    void ZaorosFOi(double idobrt);
    void resetOnShow();
    void addBatch();
    void editBatch();
    void deleteBatch();
    void setReadOnly(bool readOnly);

    // The goods filter and warehouse/person buttons, wired by their windows.
    QPushButton* filterButton() const;
    QPushButton* skladMolButton() const;
    void setSkladMol(double idsklad, double idmol) { idsklad_ = idsklad; idmol_ = idmol; }

    CardsFilter filter() const;
    CardsModel* model() const { return model_; }
    FoiModel* balances() const { return foi_; }
    grid::GridView* view() const { return view_; }
    double currentId() const;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    db::Session& s_;
    CardsModel* model_;
    FoiModel* foi_;
    grid::GridView* view_;
    grid::GridView* foiView_;
    QComboBox* order_;
    QCheckBox* nonZero_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
    double idsklad_ = -1, idmol_ = -1;
    bool following_ = false;
};

} // namespace warehouse
