#pragma once
// The contract window "Договор", the tariff history "История тарифов" and the
// read-only contract list "Список договоров с тарифами". Opened inside the
// employee card they write into its unit, which commits or rolls back; opened
// on their own their "Ok !" commits.

#include "personnel/contracts/contracts.h"

#include "core/common/unitdialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
namespace common { class NumberEdit; }
namespace grid { class GridView; }

class history : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit history(db::Session& s, QWidget* parent = nullptr);
    // Input: the contract, read on each showing.
    void setId(double iddog) { iddog_ = iddog; }

    void Zapros();
    void deleteRow();
    void ok();

    grid::GridView* view() const { return view_; }
    QStandardItemModel* model() const { return model_; }
    const QList<personnel::contracts::HistoryRow>& rows() const { return rows_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    double iddog_ = 0;
    QList<personnel::contracts::HistoryRow> rows_;
    grid::GridView* view_;
    QStandardItemModel* model_;
    QPushButton* delete_;
};

class dog : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit dog(db::Session& s, QWidget* parent = nullptr);
    // Input: the contract, read on each showing.
    void setId(double id) { id_ = id; }
    double id() const { return id_; }
    // Output: was the contract saved by "Ok !"?
    bool saved() const { return saved_; }

    void chooseDivision();
    void choosePosition();
    void showHistory();
    void ok();

    QLineEdit* num() const { return num_; }
    QDateEdit* dat() const { return dat_; }
    QDateEdit* datend() const { return datend_; }
    common::NumberEdit* tarif() const { return tarif_; }
    common::NumberEdit* tarif2() const { return tarif2_; }
    common::NumberEdit* tarif3() const { return tarif3_; }
    common::NumberEdit* norma4() const { return norma4_; }
    QLineEdit* place() const { return place_; }
    QLineEdit* doljn() const { return doljn_; }
    QComboBox* ttype() const { return ttype_; }
    QCheckBox* vyvod() const { return vyvod_; }
    QCheckBox* closed() const { return closed_; }
    history* historyWindow() const { return history_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    personnel::contracts::Contract fromFields() const;

    db::Session& s_;
    double id_ = 0;
    bool saved_ = false;
    personnel::contracts::Contract loaded_;
    QLineEdit *num_, *place_, *doljn_;
    QDateEdit *dat_, *datend_;
    common::NumberEdit *tarif_, *tarif2_, *tarif3_, *norma4_;
    QComboBox* ttype_;
    QCheckBox *vyvod_, *closed_;
    QPushButton *placeBtn_, *doljnBtn_, *historyBtn_, *ok_;
    history* history_;
};

class dog_spis : public QDialog {
    Q_OBJECT
public:
    explicit dog_spis(db::Session& s, QWidget* parent = nullptr);
    // Input: the employee, read on each showing.
    void setId(double idkart) { idkart_ = idkart; }

    void Zapros();

    grid::GridView* view() const { return view_; }
    QStandardItemModel* model() const { return model_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    double idkart_ = 0;
    grid::GridView* view_;
    QStandardItemModel* model_;
};

namespace personnel {
// The rows of a contract list: each cell with its second line, rows shown in
// the timesheet in blue, the others in green.
void FillContractList(QStandardItemModel* model, const QList<contracts::ListRow>& rows);
} // namespace personnel
