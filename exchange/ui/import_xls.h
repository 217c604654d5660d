#pragma once
// The goods import window: "1) Импорт" reads a workbook's sheet (or, in the
// cash-register mode, the registers' goods file) into the work table k_1_19
// shown in the grid; "2) Перенос" adds its new rows to the catalogue as one
// unit of work and marks each row. The window owns that unit.

#include "core/common/unitdialog.h"
#include "core/ui/grid.h"
#include "reporting/worktable.h"

class QLabel;
class QPushButton;
class QRadioButton;
class import_xls_conf;
namespace exchange { class ImportModel; }

class import_xls : public ui::UnitDialog {
    Q_OBJECT
public:
    enum Mode { Excel, Atol };
    explicit import_xls(db::Session& s, QWidget* parent = nullptr);

    // Input: the source of "1) Импорт", set before showing.
    void setMode(Mode m);
    Mode mode() const { return mode_; }

    // "1) Импорт", "2) Перенос"
    void Import();
    void Perenos();
    // The view filter: 0 "Все записи", 1 "Перенесено", 2 "Не перенесено".
    void setViewFilter(int which);

    reporting::WorkTable& table() { return table_; }
    exchange::ImportModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    QLabel* countLabel() const { return count_; }
    import_xls_conf* parameters() const { return conf_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void importExcel();
    void importAtol();
    void refresh();
    void applyLevel();

    db::Session& s_;
    Mode mode_ = Excel;
    reporting::WorkTable table_{QStringLiteral("k_1_19")};
    exchange::ImportModel* model_;
    grid::GridView* view_;
    QLabel* count_;
    QPushButton* import_;
    QPushButton* transfer_;
    QRadioButton* filters_[3];
    import_xls_conf* conf_;
};
