#pragma once
// The employee picker "Выбор сотрудника", which doubles as the staff
// directory "Справочник Сотрудники", and its short editor "Сотрудник".

#include "personnel/employees/employees.h"

#include "core/common/unitdialog.h"
#include "core/ui/listwindow.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
namespace grid { class GridView; }

namespace personnel {

// Names and position of one employee. "Ok !" writes and commits; "Отмена"
// asks and then closes without writing anything.
class kart_ed2 : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit kart_ed2(db::Session& s, QWidget* parent = nullptr);
    void setId(double id) { id_ = id; }
    double id() const { return id_; }
    bool saved() const { return saved_; }
    QLineEdit* fam() const { return fam_; }
    QLineEdit* im() const { return im_; }
    QLineEdit* ot() const { return ot_; }
    QLineEdit* doljnost() const { return doljnost_; }
    void ok();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    double id_ = 0;
    bool saved_ = false;
    QLineEdit* fam_;
    QLineEdit* im_;
    QLineEdit* ot_;
    QLineEdit* doljnost_;
};

class VybKart : public ui::UnitDialog {
    Q_OBJECT
public:
    enum Mode { Picking, Directory };
    explicit VybKart(db::Session& s, QWidget* parent = nullptr);

    // inputs
    void setId(double id) { inputId_ = id; }
    void setMode(Mode m) { mode_ = m; }
    Mode mode() const { return mode_; }
    // outputs
    bool chosen() const { return accepted_; }
    double id() const { return id_; }
    QString fio2() const { return fio2_; }

    void Zapros(double id = 0);
    void add();
    void edit();
    void remove();
    void ok();
    void reject() override;

    VybKartModel* model() const { return model_; }
    grid::GridView* view() const { return list_.view; }
    QLineEdit* searchField() const { return list_.filter; }
    kart_ed2* editor() const { return editor_; }
    double currentId() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    Mode mode_ = Picking;
    double inputId_ = 0;
    bool accepted_ = false;
    double id_ = 0;
    QString fio2_;
    VybKartModel* model_;
    ui::ListControls list_;
    kart_ed2* editor_;
};

// The program's one employee picker, created on first use.
VybKart& employeePicker(db::Session& s);
// Picks an employee (picking mode) positioned on `currentId`; true when one
// was chosen: then `id` and `fio2` hold it.
bool PickEmployee(db::Session& s, double currentId, double* id, QString* fio2);

} // namespace personnel
