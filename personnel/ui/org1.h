#pragma once
// The employer list "Работодатели" and the employer window "Работодатель"
// with its trade points and their divisions. Trade points and divisions are
// named in vvod_tt_rr. The list ends each action with a commit, so that no
// row of the tree stays locked while the user only looks.

#include "personnel/org/org.h"

#include "core/common/unitdialog.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class vvod_tt_rr;
namespace grid { class GridView; }

// The employer window for one employer: "Ok !" writes its name; any other
// way of closing leaves the name as it was. Trade points and divisions are
// written as they are added, named or deleted, each step committed at once
// within the employer list's unit: a named or new row is not held locked
// against the other workstations while the window stays open.
class org : public QDialog {
    Q_OBJECT
public:
    explicit org(db::Session& s, QWidget* parent = nullptr);

    void setId(double id) { id_ = id; }
    double id() const { return id_; }
    bool saved() const { return saved_; }

    void ok();
    void addTt();
    void editTt();
    void deleteTt();
    void addPod();
    void editPod();
    void deletePod();
    // Reloads the trade points positioned on `idtt` (the first when 0), and with them the divisions.
    void ZaprosTt(double idtt = 0);
    // Reloads the divisions of the current trade point positioned on `idpod`.
    void ZaprosPod(double idpod = 0);
    double currentTt() const;
    double currentPod() const;

    QLineEdit* nameEdit() const { return name_; }
    grid::GridView* ttView() const { return ttView_; }
    grid::GridView* podView() const { return podView_; }
    personnel::orgtree::NamesModel* ttModel() const { return tt_; }
    personnel::orgtree::NamesModel* podModel() const { return pod_; }
    vvod_tt_rr* nameEntry() const { return nameEntry_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void nameRow(const QString& table, double id);
    db::Session& s_;
    double id_ = 0;
    bool saved_ = false;
    QLineEdit* name_;
    grid::GridView* ttView_;
    grid::GridView* podView_;
    personnel::orgtree::NamesModel* tt_;
    personnel::orgtree::NamesModel* pod_;
    vvod_tt_rr* nameEntry_;
    QList<QPushButton*> writeButtons_;
};

class org1 : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit org1(db::Session& s, QWidget* parent = nullptr);

    void add();
    void edit();
    void remove();
    // The employer query, positioned on `id` (the first row when not found).
    void Zapros(double id = 0);
    double currentId() const;

    grid::GridView* view() const { return view_; }
    personnel::orgtree::NamesModel* model() const { return model_; }
    org* employer() const { return employer_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    grid::GridView* view_;
    personnel::orgtree::NamesModel* model_;
    org* employer_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* remove_;
};
