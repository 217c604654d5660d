#pragma once
// What every personnel report window with filters is made of: a row of
// filters ending in "Применить" (builds again with the filters as they are),
// the grid of the report's rows, "Excel" (writes the rows shown into the
// report's workbook) and "Ok !" (closes). Showing the window resets its
// filters and builds. The rows come either from a work table in the database
// or from a list the report's logic returns; the two data layers below differ
// only in that.

#include "core/ui/grid.h"
#include "reporting/report.h"
#include "reporting/worktable.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QSet>
#include <functional>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace db { class Session; }

namespace personnel::reports {

// A third line of a cell, from two thirds of the row height.
inline constexpr int ThirdLineRole = Qt::UserRole + 101;

// One grid column: its title, width and the lines of a row's cell.
struct GridColumn {
    QString title;
    int width = 100;
    std::function<QStringList(int row)> lines;
    bool right = false;
    std::function<QColor(int row)> colour; // text colour; the grid's when invalid or not given
};

// A cell of `columns` as a grid reads it; empty for roles a column does not answer.
QVariant ColumnData(const QList<GridColumn>& columns, int row, int column, int role);

// The rows of a work table, in the columns given.
class ReportGridModel : public reporting::WorkTableModel {
    Q_OBJECT
public:
    using WorkTableModel::WorkTableModel;
    void setColumns(reporting::WorkTable* table, const QList<GridColumn>& columns);
    const QList<GridColumn>& gridColumns() const { return columns_; }
    QString text(int row, const QString& name) const { return field(row, name).toString().trimmed(); }
    QDate date(int row, const QString& name) const { return field(row, name).toDate(); }
    double num(int row, const QString& name) const { return field(row, name).toDouble(); }
    // The cell's lines as the grid shows them, for the tests and the screen reader.
    QStringList lines(int row, int column) const;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<GridColumn> columns_;
};

// A list of rows the window holds, in the columns given.
class ReportRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setColumns(const QList<GridColumn>& columns);
    void setRowCountNow(int rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    QList<GridColumn> columns_;
    int rows_ = 0;
};

class ReportWindow : public QDialog {
    Q_OBJECT
public:
    ReportWindow(db::Session& s, const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    // "Применить" and "Excel", each one guarded action.
    void Primenit();
    void Excel();

    grid::GridView* view() const { return view_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* excelButton() const { return excel_; }
    // The work file of the last workbook written.
    QString lastWorkFile() const { return lastWorkFile_; }

protected:
    // Reads the report's rows with the filters as they stand; a failure is thrown or returned.
    virtual reporting::Result build() = 0;
    // Puts the rows just built into the grid.
    virtual void present() = 0;
    // Whether there is anything "Excel" could write.
    virtual bool built() { return true; }
    virtual reporting::Result excel(QString* workFile) = 0;
    // Each showing puts the lists made by addList at their first items, the
    // dates at today and clears the search, without building on each; this
    // then sets what else the window resets.
    virtual void reset() {}

    // Puts a window's own control at the end of the filter row.
    void addFilter(QWidget* w);
    // Fields of the filter row, each with its label.
    QComboBox* addList(const QString& objectName, const QString& caption, const QStringList& items);
    QDateEdit* addDate(const QString& objectName, const QString& caption);
    // "Период": two dates ("dateFrom", "dateTo"), the second named by its hint.
    void addPeriod(QDateEdit*& from, QDateEdit*& to);
    // "ФИО" with the hint "Фильтр по ФИО".
    QLineEdit* addSearch(const QString& objectName = QStringLiteral("search"));
    void showEvent(QShowEvent* e) override;
    db::Session& session() const { return s_; }

private:
    void keyboardOrder();
    void resetFilters();

    db::Session& s_;
    grid::GridView* view_;
    QHBoxLayout* filters_;
    QPushButton* ok_;
    QPushButton* apply_;
    QPushButton* excel_;
    QString lastWorkFile_;
    QList<QComboBox*> lists_;
    QList<QDateEdit*> dates_;
    QLineEdit* search_ = nullptr;
};

// A report built into a work table of the database.
class WorkTableReportWindow : public ReportWindow {
    Q_OBJECT
public:
    // `workTable` names the table the report is built into.
    WorkTableReportWindow(db::Session& s, const QString& objectName, const QString& caption, const QString& workTable,
                          QWidget* parent = nullptr);
    ReportGridModel* model() const { return model_; }

protected:
    reporting::WorkTable& table() { return table_; }
    // The grid's columns for the rows just built.
    virtual QList<GridColumn> columns() = 0;
    void present() override;
    bool built() override;

private:
    reporting::WorkTable table_;
    ReportGridModel* model_;
};

// A report whose logic returns its rows as a list the window keeps.
class RowsReportWindow : public ReportWindow {
    Q_OBJECT
public:
    RowsReportWindow(db::Session& s, const QString& objectName, const QString& caption, QWidget* parent = nullptr);
    ReportRowsModel* model() const { return model_; }

protected:
    // Reads the rows with the current filters and returns their count.
    virtual int query() = 0;
    reporting::Result build() final;
    void present() override;

    // `count` columns named by `title`, each cell's lines from `cell`; two-line cells when `twoLines`.
    void setColumns(int count, const std::function<QString(int column)>& title, const QList<int>& widths,
                    const std::function<QStringList(int row, int column)>& cell, const QSet<int>& rightAligned = {},
                    bool twoLines = false);

private:
    ReportRowsModel* model_;
    int count_ = 0;
};

// The parts the report windows outside this base share with it: a date field
// as dd.MM.yyyy with its calendar, the report's grid named by its caption,
// and "Excel" with its hint ("excel").
QDateEdit* DateField(QWidget* parent, const QString& objectName);
grid::GridView* ReportGrid(QWidget* parent, const QString& caption, const grid::Look& look = {});
QPushButton* ExcelButton(QWidget* parent);

// The lists every report shares.
QStringList EmployeeStateItems(); // "НЕ уволен", "УВОЛЕН", "ВСЕ"
// The archive list; `anyItem` is its second item ("Все патенты", "Статус не важен").
QStringList ArchiveItems(const QString& anyItem);
// A date as the lists show it: empty when not later than 01.01.2000.
QString ListDate(const QDate& d);

// Registers the children, medical document, patent, dismissed, vacation,
// tariff and order report windows on the employees page's "Отчеты" menu;
// each window is made once, over `parent`.
void InstallReportWindows(db::Session& s, QWidget* parent);

} // namespace personnel::reports
