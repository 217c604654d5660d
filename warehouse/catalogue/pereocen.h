#pragma once
// "Переоценка товаров/услуг": every item with its price, filtered by the goods
// filter, and the price history of the current one. A revaluation is a change
// of price or VAT rate made in the item editor, which records it.

#include "core/common/unitdialog.h"

#include <QDialog>

class QPushButton;
class filter_poisk;
class tt_pod;
namespace db { class Session; }
namespace grid { class GridView; }
namespace catalogue {
class HistoryModel;
class RevaluationModel;
} // namespace catalogue

class pereocen : public ui::UnitDialog {
    Q_OBJECT
public:
    pereocen(db::Session& s, filter_poisk& filter, tt_pod& editor, QWidget* parent = nullptr);

    void load(double positionId);
    void openFilter();
    void edit();

    double currentId() const;
    catalogue::RevaluationModel* items() const { return items_; }
    catalogue::HistoryModel* history() const { return history_; }
    grid::GridView* itemsView() const { return itemsView_; }
    grid::GridView* historyView() const { return historyView_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void loadHistory();

    db::Session& s_;
    filter_poisk& filter_;
    tt_pod& editor_;
    catalogue::RevaluationModel* items_;
    catalogue::HistoryModel* history_;
    grid::GridView* itemsView_;
    grid::GridView* historyView_;
    QPushButton* edit_;
};
