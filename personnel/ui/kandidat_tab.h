/*
 * Declares a page that owns its model, its extra filter and its card window, and re-runs the list
 * after each change. The accessors hand out its inner widgets without giving up ownership, so
 * callers must not delete them.
 */
#pragma once
// The page "Собеседование": candidates with their interview dates, the
// search, the sort, the extra filter, add, edit, delete and the export.

#include "personnel/candidates/candidates.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class filter_kandid;
class kandidat;
namespace db { class Session; }
namespace grid { class GridView; }

namespace personnel {

class KandidatTab : public QWidget {
    Q_OBJECT
public:
    explicit KandidatTab(db::Session& s, QWidget* parent = nullptr);

    // Built afresh from the controls on each call; nothing is cached between calls.
    personnel::candidates::Filter filter() const;
    // Runs the list positioned on `id` (0: the first row).
    void ZaprosKandidat(double id = 0);
    void resetOnShow();
    void add();
    void edit();
    void remove();
    void extraFilter();
    void exportExcel();
    void setReadOnly(bool readOnly);
    // Id of the grid's current row, used to find the same candidate again after a refresh.
    double currentId() const;
    QString description() const { return description_; }

    personnel::candidates::KandidatModel* model() const { return model_; }
    grid::GridView* view() const { return view_; }
    filter_kandid* extra() const { return extra_; }
    kandidat* card() const { return card_; }
    QDateEdit* dateFrom() const { return from_; }
    QDateEdit* dateTo() const { return to_; }
    QLineEdit* search() const { return search_; }
    QComboBox* sortList() const { return sort_; }
    QLabel* filterLabel() const { return filterLabel_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Held by reference, so the session must outlive the page.
    db::Session& s_;
    personnel::candidates::KandidatModel* model_;
    grid::GridView* view_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLineEdit* search_;
    QComboBox* sort_;
    QLabel* filterLabel_;
    QPushButton* add_;
    QPushButton* edit_;
    QPushButton* delete_;
    filter_kandid* extra_;
    kandidat* card_;
    // Text of the filter last set through extraFilter(); resetOnShow() empties it together with
    // the label.
    QString description_;
};

} // namespace personnel
