#pragma once
// The employee export ("Кадровые отчеты"): every employee card with the
// columns the user ticked, and the plain grid export that it shares with the
// birthday list (titles in row 1, the cells as text below).

#include "reporting/report.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <vector>

namespace db { class Session; }

namespace personnel::reports {

// The fixed column list of the export, in its order.
enum class ExportColumn {
    Fio, Birthday, Pol, Pass, Adres, Adres2, Datreg, Inn, Npfr, Datstaj, Strana, Obraz, Phone, Email, Note,
    Datuvoln, Pricina, Nprikaz2, Nprikaz,
    Count
};
inline constexpr int kExportColumns = static_cast<int>(ExportColumn::Count);

struct ExportColumnInfo {
    const char* checkBox; // caption of the check box in the column choice
    const char* column;   // the kart column the entry stands for
    const char* title;    // title in the grid and in the workbook
};
const ExportColumnInfo& ExportColumnAt(int index);

// Which entries are chosen, one flag per entry of the list.
using ExportChoice = std::array<bool, kExportColumns>;

// The statement that reads every card (the placeholder row 0 left out)
// ordered by fio2, with only the kart columns the chosen cells are made of.
QString ExportSql(const ExportChoice& choice);

// The text of one cell of the column list; `field` reads a kart column of the
// card by its lower-case name ("fam", "dprikaz" ...).
QString ExportCellText(ExportColumn c, const std::function<QVariant(const char*)>& field);

struct EmployeeExport {
    QList<ExportColumn> columns; // the chosen entries, in list order
    QStringList titles;
    std::vector<QStringList> rows; // one per card, the chosen columns' texts
};
// Reads every card ordered by fio2 and makes the cells of the chosen columns.
EmployeeExport BuildEmployeeExport(db::Session& s, const ExportChoice& choice);

// The export's grid: its columns and cells as built.
class EmployeeExportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setExport(EmployeeExport e);
    const EmployeeExport& current() const { return e_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    EmployeeExport e_;
};

// The grid export of both windows: template "export", prefix "J"; row 1 the
// titles of the shown columns, then one row per data row of the model in its
// order, every cell as text; columns 1..30 fitted to their contents; the
// workbook saved and opened. `columns`: the model's columns that the grid
// shows, in grid order (empty: all of them).
reporting::Result ExportGrid(const QAbstractItemModel& model, const QList<int>& columns = {},
                             QString* workFile = nullptr);

} // namespace personnel::reports
