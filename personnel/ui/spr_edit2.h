#pragma once
// The candidate directories (vacancies, sources): the list "Справочник" that
// a caller opens on one kind to choose a value, and its value editor. Neither
// commits: their writes stay in the unit of the window that opened them.

#include "personnel/candidates/candidates.h"

#include "core/common/unitdialog.h"

class QLineEdit;
class QPushButton;
namespace grid { class GridView; }

class spr_edit : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit spr_edit(db::Session& s, QWidget* parent = nullptr);
    void setId(double id) { id_ = id; }
    void ok();
    QLineEdit* value() const { return value_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    double id_ = 0;
    QLineEdit* value_;
};

class spr_edit2 : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit spr_edit2(db::Session& s, QWidget* parent = nullptr);

    // Inputs: the kind (1 vacancies, 2 sources) and the row to stand on.
    void setInput(int kind, double id)
    {
        kind_ = kind;
        id_ = id;
    }
    // Outputs.
    bool chosen() const { return chosen_; }
    double chosenId() const { return chosenId_; }
    QString chosenName() const { return chosenName_; }
    // Opens on `kind` standing on `id`; a chosen row lands in `id`, `name` and
    // the first 40 characters of `field`. Nothing changes when none is chosen.
    void pickInto(int kind, double& id, QString& name, QLineEdit* field);

    void Zapros(double id = 0);
    void add();
    void edit();
    void remove();
    void choose();
    double currentId() const;

    grid::GridView* view() const { return view_; }
    personnel::candidates::SprKandModel* model() const { return model_; }
    QLineEdit* filter() const { return filter_; }
    spr_edit* editor() const { return editor_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    int kind_ = 1;
    double id_ = 0;
    bool chosen_ = false;
    double chosenId_ = 0;
    QString chosenName_ = QStringLiteral("<..>");
    QLineEdit* filter_;
    grid::GridView* view_;
    personnel::candidates::SprKandModel* model_;
    spr_edit* editor_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* remove_;
};
