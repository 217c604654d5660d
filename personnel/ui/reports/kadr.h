#pragma once
// "Кадровые отчеты": every employee card with the columns chosen in
// "Параметры запроса", which opens first on every showing and on "Параметры";
// "Excel" writes the grid as it stands.

#include "personnel/reports/employee_export.h"

#include <QDialog>

class QPushButton;
class vyborka;
namespace db { class Session; }
namespace grid { class GridView; }

class kadr : public QDialog {
    Q_OBJECT
public:
    kadr(db::Session& s, vyborka& choice, QWidget* parent = nullptr);

    // "Параметры": the column choice, then the query.
    void Parametry();
    // The grid's columns from the choice, then every card.
    void Zapros();
    // "Excel": the grid export.
    void Excel();

    grid::GridView* view() const { return view_; }
    personnel::reports::EmployeeExportModel* model() const { return model_; }
    vyborka& columnChoice() const { return choice_; }
    QString lastWorkFile() const { return workFile_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Session& s_;
    vyborka& choice_;
    grid::GridView* view_;
    personnel::reports::EmployeeExportModel* model_;
    QString workFile_;
};

class QTableView;

namespace personnel {
// The model columns a grid shows, in the order it shows them: what the grid
// export writes.
QList<int> ShownGridColumns(const QTableView* view);
// Writes the grid as it stands into a workbook (`workFile`: its work file);
// a failure is said in a message.
void ExportShownGrid(const QTableView* view, QString* workFile);
// Makes the employee export, its column choice and the birthday list once for
// the run and registers them with the employees page's "Отчеты" menu.
void InstallKadrReports(QWidget& main, db::Session& s);
} // namespace personnel
