#pragma once
// What the stock report windows share: "Сформировать" builds the work table
// under the wait window, "Excel" writes the workbook (nothing while no table
// is built), "Фильтр" opens the goods filter dialog, puts its description in
// the window's label and builds again, "Выход" closes. The grid shows the
// work table's shown rows through a model of columns with two lines each.

#include "core/ui/grid.h"
#include "reporting/worktable.h"
#include "warehouse/ledger/goods_filter.h"

#include <QDialog>
#include <QFont>
#include <functional>

class QBoxLayout;
class QCheckBox;
class QDateEdit;
class tskfb;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace reporting::stock {

// Opens the goods filter dialog for a report with this catalogue kind (0
// goods, 9 goods and services) showing the report's controls (`shown`);
// returns the filter's description. Set by the program, which owns the dialog.
using GoodsFilterDialog = std::function<QString(int kind, const warehouse::GoodsFilter::Visible& shown)>;
GoodsFilterDialog& goodsFilterDialog();

// Clears the shared goods filter (SbrosFilter) for a report; what the dialog
// shows stays as the journal or the goods cards last set it.
void ResetGoodsFilter();
// The dialog as the reports open it: the counterparty, ownership and
// date-range controls and the reset button as the report shows them (the code
// filter as it was); the state's kind and shown controls are given back afterwards.
GoodsFilterDialog ReportFilterDialog(const std::function<QString()>& exec);

// One grid column: its title, width, the first and the second line of a row.
struct ReportColumn {
    QString title;
    int width = 90;
    std::function<QString(int row)> first;
    std::function<QString(int row)> second;
    bool right = false;
};

class ReportModel : public WorkTableModel {
    Q_OBJECT
public:
    using WorkTableModel::WorkTableModel;
    void setColumns(WorkTable* table, const QList<ReportColumn>& columns);
    const QList<ReportColumn>& reportColumns() const { return columns_; }
    // A row's colour and font (a QFont for bold totals rows; an empty value keeps the grid's).
    std::function<QColor(int row)> rowColour;
    std::function<QVariant(int row)> rowFont;
    // The text colour of every cell; the grid's when not valid.
    QColor textColour;
    // A number field of a shown row.
    double num(int row, const QString& name) const { return field(row, name).toDouble(); }
    QString text(int row, const QString& name) const { return field(row, name).toString().trimmed(); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<ReportColumn> columns_;
};

class ReportWindow : public QDialog {
    Q_OBJECT
public:
    ReportWindow(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    // "Сформировать", "Excel", "Фильтр"
    void Sformirovat();
    void Excel();
    void Filter();

    grid::GridView* view() const { return view_; }
    ReportModel* model() const { return model_; }
    QLabel* filterLabel() const { return filterLabel_; }
    QPushButton* buildButton() const { return build_; }
    QPushButton* excelButton() const { return excel_; }
    QPushButton* filterButton() const { return filter_; }
    // The work file of the last workbook written (for the tests and the user's record).
    QString lastWorkFile() const { return lastWorkFile_; }
    // The description of the goods filter last chosen.
    QString filterText() const;

protected:
    // Builds the table; false when the inputs stop it (a message was shown).
    virtual bool build() = 0;
    // Writes the workbook from the built table.
    virtual Result excel(QString* workFile) = 0;
    virtual WorkTable& table() = 0;
    // The catalogue kind the filter dialog is opened with.
    virtual int filterKind() const { return 0; }
    // The dialog's controls the report uses: by default no counterparty,
    // ownership, date range or reset.
    virtual warehouse::GoodsFilter::Visible filterShows() const;

    // The row of input fields above the grid and the area below it.
    QHBoxLayout* inputs() const { return inputs_; }
    // The period's two date fields ("dateFrom", "dateTo"), today in both,
    // labelled "Период" at the start of the inputs row.
    void addPeriod(QDateEdit*& from, QDateEdit*& to);
    // A check box of the inputs row (not yet placed), ticked or not.
    QCheckBox* makeCheck(const QString& objectName, const QString& caption, const QString& hint, bool checked);
    QBoxLayout* bottom() const { return bottom_; }
    // Puts the grid's columns (after a build) and widths.
    void showColumns(const QList<ReportColumn>& columns);
    // A read-only field with a caption, for the totals below the grid.
    QLabel* addTotal(const QString& objectName, const QString& caption);

    void showEvent(QShowEvent* e) override;
    // What the window resets when it is shown.
    virtual void prepare() {}

private:
    grid::GridView* view_;
    ReportModel* model_;
    QLabel* filterLabel_;
    QHBoxLayout* inputs_;
    QBoxLayout* bottom_;
    QPushButton* build_;
    QPushButton* excel_;
    QPushButton* filter_;
    QString lastWorkFile_;
};

// A page button and a menu item of the main window (either may be absent,
// empty names are not looked up) run one action and are enabled.
void WireAction(tskfb& main, const char* button, const char* action, const std::function<void()>& run);

// Text forms of the grids: an amount "1 234,56"; a quantity "0.##", blank when 0 if asked.
QString Money(double v);
QString Qty(double v, bool blankZero = false);

} // namespace reporting::stock
