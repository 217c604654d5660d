#pragma once
// The page "Табель": the month's rows with their filters, adding, editing,
// deleting, filling from the contracts, closing the month, the workbook and
// the check of two divisions on one day.

#include "choosers.h"
#include "payroll/timesheet/timesheet.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class tabel;
class provTabelNew;
namespace grid { class GridView; class ShownColumns; }

namespace payroll {

class TabelTab : public QWidget, public Choosers {
    Q_OBJECT
public:
    // `month`, `year`: the main window's period lists.
    TabelTab(db::Session& s, QComboBox* month, QComboBox* year, QWidget* parent = nullptr);

    // The pickers (Choosers): the program's own by default; tests put scripted ones.

    Filter filter() const;
    int month() const;
    int year() const;
    // Runs the list positioned on `id` (0: the first row).
    void ZaprosTab(double id = 0);
    void resetOnShow();
    void periodChanged();
    void reloadClosed();
    // Reads the month's state again; a closed month is refused with its message.
    bool monthOpen();
    bool closed() const { return closed_; }

    void add();
    void edit();
    void remove();
    void fill();
    void togglePeriod();
    void exportExcel();
    // The check on the rows shown (all = false) or on the whole month.
    void control(bool all);

    void setLevel(int level);
    double currentId() const;

    TabelModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    tabel* card() const { return card_; }
    provTabelNew* check() const { return check_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void setupDayColumns();
    void pickTradePoint();
    void pickDivision();

    db::Session& s_;
    QComboBox *month_, *year_;
    TabelModel* model_;
    grid::ShownColumns* shown_;
    grid::GridView* view_;
    tabel* card_;
    provTabelNew* check_;
    QLineEdit *tt_, *pod_, *fio_, *podName_;
    QComboBox *vyvod_, *sort_, *output_;
    QPushButton *add_, *edit_, *delete_, *fill_, *excel_, *period_;
    double idtt_ = 0, idpod_ = 0;
    bool closed_ = false;
    bool shownOnce_ = false;
};

} // namespace payroll
