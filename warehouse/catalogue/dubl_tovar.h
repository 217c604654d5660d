#pragma once
// "Товары дубликаты": the items that share the saved item's code or external
// code. A notice only: the save stands.

#include "catalogue.h"

#include <QDialog>

namespace grid { class GridView; }
namespace catalogue { class DuplicatesModel; }

class dubl_tovar : public QDialog {
    Q_OBJECT
public:
    explicit dubl_tovar(QWidget* parent = nullptr);

    void setRows(const QList<catalogue::Duplicate>& rows);
    catalogue::DuplicatesModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    catalogue::DuplicatesModel* model_;
    grid::GridView* view_;
};
