#pragma once
// What the dismissed, vacation, tariff and order report windows share: the
// row of filters above a grid of the report's rows, "Ok !" (closes),
// "Применить" (runs the query with the filters as they are) and "Excel"
// (writes the rows shown into the report's workbook). Showing the window
// resets its filters and runs the query.

#include "reporting/report.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QSet>
#include <QStringList>
#include <functional>

class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
namespace db { class Session; }
namespace grid { class GridView; }

namespace personnel {

// The report's rows as grid cells: the window gives the row count and each
// cell's lines.
class ReportRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setColumns(const QStringList& titles, const QSet<int>& rightAligned);
    void setRowCountNow(int rows);

    std::function<QString(int row, int column)> first;
    std::function<QString(int row, int column)> second; // may stay empty

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    QStringList titles_;
    QSet<int> right_;
    int rows_ = 0;
};

class ReportWindowB : public QDialog {
    Q_OBJECT
public:
    ReportWindowB(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    // "Применить" and "Excel", each one guarded action.
    void Primenit();
    void Excel();

    grid::GridView* view() const { return view_; }
    ReportRowsModel* model() const { return model_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* excelButton() const { return excel_; }
    // The work file of the last workbook written.
    QString lastWorkFile() const { return lastWorkFile_; }

protected:
    // Reads the rows with the current filters and returns their count.
    virtual int query() = 0;
    virtual reporting::Result excel(QString* workFile) = 0;
    // The filters' defaults, set on each showing.
    virtual void reset() {}

    QHBoxLayout* inputs() const { return inputs_; }
    // "Период": two date fields ("dateFrom", "dateTo") at the start of the inputs.
    void addPeriod(QDateEdit*& from, QDateEdit*& to);
    // "ФИО" with the hint "Фильтр по ФИО" ("fio").
    QLineEdit* addSearch();
    void setColumns(const QStringList& titles, const QList<int>& widths, const QSet<int>& rightAligned = {},
                    bool twoLines = false);

    void showEvent(QShowEvent* e) override;

private:
    void keyboardOrder();

    grid::GridView* view_;
    ReportRowsModel* model_;
    QHBoxLayout* inputs_;
    QPushButton* ok_;
    QPushButton* apply_;
    QPushButton* excel_;
    QString lastWorkFile_;
};

// Registers the dismissed, vacation, tariff and order report windows on the
// employees page's "Отчеты" menu; each window is made once, over `parent`.
void InstallReportsB(db::Session& s, QWidget* parent);

} // namespace personnel
