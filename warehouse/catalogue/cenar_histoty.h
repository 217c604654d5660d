#pragma once
// "Цена реализации история": the recorded changes of an item's sale price and
// VAT rate. Rows can be deleted by hand; the caller's unit of work commits.

#include "core/common/unitdialog.h"

#include <QDialog>

class QPushButton;
namespace db { class Session; }
namespace grid { class GridView; }
namespace catalogue { class HistoryModel; }

class cenar_histoty : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit cenar_histoty(db::Session& s, QWidget* parent = nullptr);

    void setItem(double idtovar) { idtovar_ = idtovar; }
    double item() const { return idtovar_; }

    void load(double positionId = 0);
    // "Удалить запись"
    void deleteRow();

    catalogue::HistoryModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    double idtovar_ = 0;
    catalogue::HistoryModel* model_;
    grid::GridView* view_;
    QPushButton* delete_;
};
