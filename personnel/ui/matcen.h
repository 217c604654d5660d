#pragma once
// Material values: the directory "Материальные ценности" with its name
// editor, the picker "Выбор материальных ценностей" and the issue window
// "Выдача материальных ценностей" that the employee card opens for one issue.

#include "personnel/matcen/matcen.h"

#include "windowparts.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
namespace grid { class GridView; }
namespace personnel::orgtree { class NamesModel; }

class cened : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit cened(db::Session& s, QWidget* parent = nullptr);
    void setId(double id) { id_ = id; }
    void ok();
    QLineEdit* name() const { return name_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    double id_ = 0;
    QLineEdit* name_;
};

class matcen : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit matcen(db::Session& s, QWidget* parent = nullptr);
    void Zapros(double id = 0);
    void add();
    void edit();
    void remove();
    double currentId() const;
    grid::GridView* view() const { return view_; }
    personnel::orgtree::NamesModel* model() const { return model_; }
    cened* editor() const { return editor_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    grid::GridView* view_;
    personnel::orgtree::NamesModel* model_;
    cened* editor_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* remove_;
};

class vybcen : public QDialog {
    Q_OBJECT
public:
    explicit vybcen(db::Session& s, QWidget* parent = nullptr);
    bool accepted() const { return accepted_; }
    double chosenId() const { return id_; }
    void ok();
    grid::GridView* view() const { return view_; }
    personnel::orgtree::NamesModel* model() const { return model_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    bool accepted_ = false;
    double id_ = 0;
    grid::GridView* view_;
    personnel::orgtree::NamesModel* model_;
};

class cenob : public personnel::RecordDialog {
    Q_OBJECT
public:
    explicit cenob(db::Session& s, QWidget* parent = nullptr);
    bool saved() const { return confirmed(); }
    void ok() override;
    QDateEdit* issued() const { return datvyd_; }
    QDateEdit* returnedOn() const { return datsdal_; }
    QCheckBox* returned() const { return tclose_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QDateEdit* datvyd_;
    QDateEdit* datsdal_;
    QCheckBox* tclose_;
};
