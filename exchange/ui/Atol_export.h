#pragma once
// "Выгрузка товаров в кассы АТОЛ": the export list a_1_19 (kept between
// runs), its items with their external codes and prices with VAT, and the
// writing of the exchange file in either of its two variants.

#include "core/common/unitdialog.h"
#include "core/ui/grid.h"
#include "exchange/atol/export_list.h"

#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class dir_atol;
namespace exchange { class ExportModel; }

class Atol_export : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit Atol_export(db::Session& s, QWidget* parent = nullptr);
    ~Atol_export() override;

    // The goods picker (VyborOS_GroupTovar without a warehouse filter): the
    // chosen item's id. Set by the program.
    std::function<std::optional<double>()> chooseItem;

    void Add();
    void Remove();
    void Clear();
    void Export(int variant);

    exchange::ExportModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    dir_atol* settingsWindow() const { return dir_; }
    exchange::atol::ExportList* list() const { return list_.get(); }
    // The path of the file last written.
    QString lastFile() const { return lastFile_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool openList();
    void refresh(qint64 current = 0);
    qint64 currentRow() const;

    db::Session& s_;
    std::unique_ptr<exchange::atol::ExportList> list_;
    exchange::ExportModel* model_;
    grid::GridView* view_;
    dir_atol* dir_;
    QList<QPushButton*> writers_;
    QString lastFile_;
};
