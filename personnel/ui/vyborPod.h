#pragma once
// The two pickers of a place in the organisation tree: vyborPod chooses a
// division among all (employer/trade point/division), VyborTt_Pod a trade
// point, or a division of one trade point. They only read; the caller's unit
// of work is left as it was.

#include "personnel/org/org.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
namespace grid { class GridView; }

class vyborPod : public QDialog {
    Q_OBJECT
public:
    explicit vyborPod(db::Session& s, QWidget* parent = nullptr);

    // Inputs, read on each showing: the division to position on (0: none),
    // and the restrictions to one trade point and to one division (0: none).
    void setInput(double idpod, double idtt = 0, double onlyPod = 0);
    // Outputs.
    bool chosen() const { return accepted_; }
    double id() const { return id_; }
    QString path() const { return path_; }

    // Reloads with the search text, positioned on the input division.
    void Zapros();
    void ok();
    void reject() override;

    QLineEdit* searchField() const { return search_; }
    grid::GridView* view() const { return view_; }
    personnel::orgtree::NamesModel* model() const { return model_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    double inputPod_ = 0, onlyTt_ = 0, onlyPod_ = 0;
    bool accepted_ = false;
    double id_ = 0;
    QString path_;
    QLineEdit* search_;
    grid::GridView* view_;
    personnel::orgtree::NamesModel* model_;
};

class VyborTt_Pod : public QDialog {
    Q_OBJECT
public:
    enum Mode { Branch = 1, Division = 2 };
    explicit VyborTt_Pod(db::Session& s, QWidget* parent = nullptr);

    // Inputs: the mode, and for the division mode the trade point.
    void setInput(Mode mode, double idtt = 0);
    Mode mode() const { return mode_; }
    // Outputs: the chosen trade point or division and its path
    // ("employer/trade point" or "trade point/division").
    bool chosen() const { return accepted_; }
    double id() const { return id_; }
    QString path() const { return path_; }

    void Zapros();
    void ok();
    void reject() override;

    QLineEdit* searchField() const { return search_; }
    grid::GridView* view() const { return view_; }
    personnel::orgtree::NamesModel* model() const { return model_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    Mode mode_ = Branch;
    double idtt_ = 0;
    bool accepted_ = false;
    double id_ = 0;
    QString path_;
    QLineEdit* search_;
    grid::GridView* view_;
    personnel::orgtree::NamesModel* model_;
};

namespace personnel {

struct PlaceChoice {
    bool accepted = false;
    double id = 0;
    QString path;
};

// The program's one division picker and branch picker, made on first use.
vyborPod& divisionPicker(db::Session& s);
VyborTt_Pod& branchPicker(db::Session& s);

// Shows the division picker modally positioned on `idpod`, restricted to a
// trade point and/or a division when they are not 0.
PlaceChoice PickDivision(db::Session& s, double idpod, double onlyTt = 0, double onlyPod = 0);
// Shows the branch picker: a trade point, or (idtt != 0) a division of that trade point.
PlaceChoice PickTradePoint(db::Session& s);
PlaceChoice PickDivisionOf(db::Session& s, double idtt);

} // namespace personnel
