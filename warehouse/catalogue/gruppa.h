#pragma once
// The small-directory window: one list of a small table (groups, sections,
// warehouses, counterparties, ownership kinds, positions, payment kinds) to
// browse and keep, or to pick a row from.

#include "directory.h"

#include "core/common/unitdialog.h"
#include "core/ui/listwindow.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class vvod_tt_rr;
namespace db { class Session; }
namespace grid { class GridView; }
namespace catalogue { class DirectoryModel; }

class gruppa : public ui::UnitDialog {
    Q_OBJECT
public:
    enum Mode { Selection = 1, Browse = 2 };

    explicit gruppa(db::Session& s, QWidget* parent = nullptr);

    // Inputs, set before showing. A table outside the list is refused (false)
    // and the window will not show.
    bool setTable(const QString& table);
    std::optional<catalogue::Directory> table() const { return table_; }
    void setMode(Mode m) { mode_ = m; }
    Mode mode() const { return mode_; }
    void setKind(int kind) { kind_ = kind; }
    int kind() const { return kind_; }
    void setPositionId(double id) { positionId_ = id; }
    void setPositionName(const QString& name) { positionName_ = name; }

    // Outputs of selection mode.
    bool selected() const { return selected_; }
    double id() const { return id_; }
    QString name() const { return name_; }

    // The counterparty card opens for "Редактировать запись" on counterparties;
    // until it is set, counterparties are not edited here.
    std::function<void(double idpost)> editCounterparty;
    // Called after a warehouse was added.
    std::function<void()> warehousesChanged;

    int exec() override;

    // The list, positioned on an id (then on a name when one is given).
    void load(double positionId, const QString& positionName = {});
    void add();
    void edit();
    void deleteRow();
    void okPressed();

    double currentId() const;
    catalogue::DirectoryModel* model() const { return model_; }
    grid::GridView* view() const { return list_.view; }
    QLineEdit* filterEdit() const { return list_.filter; }
    vvod_tt_rr* nameEntry() const { return nameEntry_; }

public slots:
    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The name-entry dialog on a row; true when it was confirmed.
    bool enterName(double id);
    bool writable() const;

    db::Session& s_;
    std::optional<catalogue::Directory> table_;
    Mode mode_ = Selection;
    int kind_ = 0;
    double positionId_ = 0;
    QString positionName_;
    bool selected_ = false;
    double id_ = 0;
    QString name_;

    catalogue::DirectoryModel* model_;
    ui::ListControls list_;
    vvod_tt_rr* nameEntry_;
};
