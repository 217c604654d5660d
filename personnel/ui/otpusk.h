#pragma once
// The vacation window "Отпуска" with its period window "Период". Periods are
// written into the unit of the window that opens "Отпуска" (the employee
// card) as they are edited; "Ok !" of "Отпуска" writes the card's three day
// counts. Opened on their own each "Ok !" commits.

#include "personnel/vacations/vacations.h"

#include "core/common/unitdialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
namespace common { class NumberEdit; }
namespace grid { class GridView; }

class otped : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit otped(db::Session& s, QWidget* parent = nullptr);
    void setId(double id) { id_ = id; }
    bool saved() const { return saved_; }
    void ok();

    QDateEdit* d1() const { return d1_; }
    QDateEdit* d2() const { return d2_; }
    QLineEdit* days() const { return days_; }
    QLineEdit* note() const { return note_; }
    QLineEdit* nprikaz() const { return nprikaz_; }
    QDateEdit* dprikaz() const { return dprikaz_; }
    common::NumberEdit* summa() const { return summa_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void recount();

    db::Session& s_;
    double id_ = 0;
    bool saved_ = false;
    personnel::vacations::Period loaded_;
    QDateEdit *d1_, *d2_, *dprikaz_;
    QLineEdit *days_, *note_, *nprikaz_;
    common::NumberEdit* summa_;
    QWidget* orderPart_;
    QPushButton* ok_;
};

class otpusk : public ui::UnitDialog {
    Q_OBJECT
public:
    explicit otpusk(db::Session& s, QWidget* parent = nullptr);
    // Inputs, read on each showing: the employee and the start of service.
    void setInput(double idkart, const QDate& serviceStart);
    // The day the days not used are counted on (today unless a test says).
    void setToday(const QDate& d) { today_ = d; }

    void add(int typer);
    void edit(int typer);
    void remove(int typer);
    void ok();
    // Reloads the list of the kind positioned on `id` and recomputes the totals.
    void Zapros(int typer, double id = 0);
    void recompute();

    common::NumberEdit* nday() const { return nday_; }
    QLineEdit* left() const { return left_; }
    QLineEdit* excludedTotal() const { return total1_; }
    QLineEdit* takenTotal() const { return total2_; }
    grid::GridView* view(int typer) const { return typer == personnel::vacations::Excluded ? view1_ : view2_; }
    QStandardItemModel* model(int typer) const { return typer == personnel::vacations::Excluded ? model1_ : model2_; }
    otped* period() const { return period_; }
    const personnel::vacations::Totals& totals() const { return totals_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QList<personnel::vacations::Period>& rows(int typer);
    double currentId(int typer);

    db::Session& s_;
    double idkart_ = 0;
    QDate serviceStart_, today_, dismissal_;
    QList<personnel::vacations::Period> excluded_, taken_;
    personnel::vacations::Totals totals_;
    common::NumberEdit* nday_;
    QLineEdit *start_, *left_, *total1_, *total2_;
    grid::GridView *view1_, *view2_;
    QStandardItemModel *model1_, *model2_;
    QList<QPushButton*> writeButtons_;
    QPushButton* ok_;
    otped* period_;
};
