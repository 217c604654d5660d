/*
 * Keeps a user's choice inside a dialog object: the caller sets the starting values, runs the
 * window and then reads the answer through getters. VyborOS_GroupTovar and VyborMol carry a
 * selected() flag beside their results, while vyb_sklad_mol has no such flag and marks an absent
 * choice with -1. All three hold the database session by reference, so the session must outlive
 * them.
 */
#pragma once
// The stock and person pickers: the item picker with stock "Выбор ", the
// warehouse/person filter "Отбор ОС по МОЛ. Склад" and the person picker
// "Выбор Сотрудника".

#include "pickers.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
namespace grid { class GridView; }

namespace pickers {

// One object can serve many picks. The sale windows look it up among the main window's children,
// call setSklad and exec(), and test selected() before they read the item and its warehouse.
class VyborOS_GroupTovar : public QDialog {
    Q_OBJECT
public:
    explicit VyborOS_GroupTovar(db::Session& s, QWidget* parent = nullptr);

    // input and output: the warehouse filter (-1 = all warehouses; 0 is a real warehouse)
    void setSklad(double idsklad, const QString& name = {});
    double sklad() const { return idsklad_; }
    // outputs
    bool selected() const { return selected_; }
    double id() const { return id_; }
    QString name() const { return name_; }
    double stnds() const { return stnds_; }
    double cenar() const { return cenar_; }
    QString edizm() const { return edizm_; }

    ItemFilter filter() const;
    void ZaprosGroups();
    void ZaprosItems(double positionId = 0);
    void ZaprosBalances();
    void chooseSklad();
    void clearSklad();
    void searchBarcode();
    void toggleName();
    void togglePrice();
    void ok();
    // Qt calls this virtual for Escape and for the window's close button too, so one override
    // covers those exits as well as a Cancel button.
    void reject() override;

    // These getters hand out the dialog's own objects; a caller may use them but must not delete
    // them.
    GroupsModel* groups() const { return groups_; }
    ItemsModel* items() const { return items_; }
    BalancesModel* balances() const { return balances_; }
    grid::GridView* groupView() const { return groupView_; }
    grid::GridView* itemView() const { return itemView_; }
    QCheckBox* allGroups() const { return allGroups_; }
    QCheckBox* nonZero() const { return nonZero_; }
    QCheckBox* balancesNonZero() const { return balNonZero_; }
    QLineEdit* nameFilter() const { return name_f_; }
    QLineEdit* codeFilter() const { return code_f_; }
    Sort nameSort() const { return byName_; }
    Sort priceSort() const { return byPrice_; }
    double currentItem() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showSorts();

    db::Session& s_;
    double idsklad_ = -1;
    bool selected_ = false;
    // Zero is only a start value here and cannot tell a pick from none; selected_ does that.
    double id_ = 0, stnds_ = 0, cenar_ = 0;
    QString name_, edizm_;
    Sort byName_ = Sort::Asc, byPrice_ = Sort::Asc;
    bool loading_ = false;
    // These pointers have no initialisers, so the constructor must set them before a getter or an
    // event handler can use them.
    GroupsModel* groups_;
    ItemsModel* items_;
    BalancesModel* balances_;
    grid::GridView* groupView_;
    grid::GridView* itemView_;
    grid::GridView* balView_;
    QCheckBox* allGroups_;
    QCheckBox* nonZero_;
    QCheckBox* balNonZero_;
    QLineEdit* name_f_;
    QLineEdit* group_f_;
    QLineEdit* code_f_;
    QLineEdit* producer_f_;
    QLineEdit* sklad_;
    QPushButton* skladBtn_;
    QPushButton* nameSortBtn_;
    QPushButton* priceSortBtn_;
};

class vyb_sklad_mol : public QDialog {
    Q_OBJECT
public:
    explicit vyb_sklad_mol(db::Session& s, QWidget* parent = nullptr);
    // The choices, read by the goods cards list; -1 = none.
    double idsklad() const { return idsklad_; }
    double idmol() const { return idmol_; }
    void setChoices(double idsklad, double idmol);
    // Goes through setChoices, so clearing and setting share one path.
    void clear() { setChoices(-1, -1); }
    void chooseSklad();
    void chooseMol();
    QLineEdit* skladField() const { return sklad_; }
    QLineEdit* molField() const { return mol_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showNames();

    db::Session& s_;
    // Two independent choices: one may hold an id while the other stays -1.
    double idsklad_ = -1, idmol_ = -1;
    QLineEdit* sklad_;
    QLineEdit* mol_;
    QPushButton* skladBtn_;
};

class VyborMol : public QDialog {
    Q_OBJECT
public:
    explicit VyborMol(db::Session& s, QWidget* parent = nullptr);
    // Only stores the start value in inputId_, apart from the result in id_, so that it cannot be
    // taken for a pick.
    void setId(double id) { inputId_ = id; }
    bool selected() const { return selected_; }
    double id() const { return id_; }
    QString fio2() const { return fio2_; }
    void Zapros(double id = 0);
    void ok();
    void reject() override;
    MolModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    QLineEdit* searchField() const { return search_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    db::Session& s_;
    double inputId_ = 0;
    bool selected_ = false;
    double id_ = 0;
    QString fio2_;
    MolModel* model_;
    grid::GridView* view_;
    QLineEdit* search_;
};

} // namespace pickers
