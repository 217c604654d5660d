#pragma once
// "Справочник Товаров": the catalogue of goods and services, browsed and kept
// from the main window, or a picker that returns one item to its caller.

#include "catalogue.h"

#include "core/common/unitdialog.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class tt_pod;
namespace db { class Action; class Session; }
namespace grid { class GridView; }
namespace catalogue {
class GroupsModel;
class ItemsModel;
} // namespace catalogue

class VyborT_G : public ui::UnitDialog {
    Q_OBJECT
public:
    enum Mode { Selection, Browse };

    VyborT_G(db::Session& s, tt_pod& editor, QWidget* parent = nullptr);

    // Inputs, set before showing; closing resets the kind to goods.
    void setKind(int kind) { kind_ = kind; }
    int kind() const { return kind_; }
    void setMode(Mode m) { mode_ = m; }
    Mode mode() const { return mode_; }
    void setPositionId(double id) { positionId_ = id; }
    // The menu's calls hide "Отмена" (and show it again afterwards).
    void setCancelVisible(bool visible);

    // Outputs of selection mode.
    bool selected() const { return selected_; }
    double id() const { return id_; }
    QString name() const { return name_; }
    double stnds() const { return stnds_; }
    QString edizm() const { return edizm_; }
    double cenar() const { return cenar_; }

    void loadGroups(double positionGroup);
    void loadItems(double positionItem);
    void add();
    void copy();
    void edit();
    void deleteItem();
    void okPressed();
    void cycleNameSort();
    void cyclePriceSort();

    double currentId() const;
    double currentGroupId() const;
    catalogue::ItemsModel* items() const { return items_; }
    catalogue::GroupsModel* groups() const { return groups_; }
    grid::GridView* itemsView() const { return itemsView_; }
    grid::GridView* groupsView() const { return groupsView_; }
    QCheckBox* allGroupsBox() const { return allGroups_; }
    catalogue::Sort nameSort() const { return nameSort_; }
    catalogue::Sort priceSort() const { return priceSort_; }

public slots:
    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void prepare();
    bool writable() const;
    // The editor on an item just created; a cancelled one is taken away again.
    // The editor on a row just made under `made`, which it undoes when the editor is cancelled.
    void editNew(db::Action& made, double id, double keep);
    void showSort(QPushButton* b, catalogue::Sort s);
    double groupOf(double idtovar) const;

    db::Session& s_;
    tt_pod& editor_;
    int kind_ = 0;
    Mode mode_ = Selection;
    double positionId_ = 0;
    bool selected_ = false;
    double id_ = 0;
    QString name_;
    double stnds_ = 0;
    QString edizm_;
    double cenar_ = 0;
    catalogue::Sort nameSort_ = catalogue::Sort::Asc;
    catalogue::Sort priceSort_ = catalogue::Sort::Asc;
    bool loading_ = false;

    catalogue::ItemsModel* items_;
    catalogue::GroupsModel* groups_;
    grid::GridView* itemsView_;
    grid::GridView* groupsView_;
    QLineEdit* fName_;
    QLineEdit* fKod_;
    QLineEdit* fProducer_;
    QLineEdit* fGroup_;
    QLineEdit* fSection_;
    QCheckBox* allGroups_;
    QPushButton* sortName_;
    QPushButton* sortPrice_;
    QPushButton* add_;
    QPushButton* copy_;
    QPushButton* edit_;
    QPushButton* delete_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
