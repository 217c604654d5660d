#pragma once
// What the personnel report windows share: a row of filters, the grid over
// the report's work table, "Ok !" (closes), "Применить" (builds again with the
// filters as they are) and "Excel" (writes the workbook of the built rows).
// Showing the window resets its filters and builds.

#include "core/ui/grid.h"
#include "reporting/report.h"
#include "reporting/worktable.h"

#include <QDialog>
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

class ReportBase : public QDialog {
    Q_OBJECT
public:
    ReportBase(db::Session& s, const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    // "Применить" and "Excel".
    void Primenit();
    void Excel();

    grid::GridView* view() const { return view_; }
    ReportGridModel* model() const { return model_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* excelButton() const { return excel_; }
    // The work file of the last workbook written.
    QString lastWorkFile() const { return lastWorkFile_; }

protected:
    // Builds the work table from the filters; a failure is thrown or returned.
    virtual reporting::Result build() = 0;
    virtual reporting::Result excel(QString* workFile) = 0;
    virtual reporting::WorkTable& table() = 0;
    // The grid's columns for the rows just built.
    virtual QList<GridColumn> columns() = 0;
    // The filters' defaults, set on each showing.
    virtual void reset() {}

    db::Session& session() const { return s_; }
    QHBoxLayout* filters() const { return filters_; }
    // Fields of the filter row, each with its label.
    QComboBox* addList(const QString& objectName, const QString& caption, const QStringList& items);
    QDateEdit* addDate(const QString& objectName, const QString& caption);
    // "ФИО" with the hint "Фильтр по ФИО".
    QLineEdit* addSearch();
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    grid::GridView* view_;
    ReportGridModel* model_;
    QHBoxLayout* filters_;
    QPushButton* ok_;
    QPushButton* apply_;
    QPushButton* excel_;
    QString lastWorkFile_;
};

// The lists every report shares.
QStringList EmployeeStateItems(); // "НЕ уволен", "УВОЛЕН", "ВСЕ"
// The archive list; `anyItem` is its second item ("Все патенты", "Статус не важен").
QStringList ArchiveItems(const QString& anyItem);
// A date as the lists show it: empty when not later than 01.01.2000.
QString ListDate(const QDate& d);

} // namespace personnel::reports
