#pragma once
// Pieces every printed document of the operations shares: the dates as the
// forms print them, header cells written from a map, the rows of a line table
// that grows or shrinks between its heading and its footer, and the last step
// that saves the work file and opens it.

#include "core/common/money.h"
#include "reporting/report.h"

#include <QDate>
#include <QList>
#include <QVariant>

namespace xlsx { class Sheet; }

namespace operations {

// One cell of a document.
struct Cell {
    QString at;
    QVariant value;
};
using CellMap = QList<Cell>;

// "dd.mm.yyyy", or nothing for a date that is not there.
QString DocDateText(const QDate& d);
// The same for a date the lists would show: later than 01.01.2000.
QString DocLaterDateText(const QDate& d);

void PutCells(reporting::ExcelReport& r, const CellMap& cells);

// Saves the work file and opens it; its path goes to *workFile when asked.
reporting::Result FinishReport(reporting::ExcelReport& r, QString* workFile);

// The template's rows first..lastSpare wait for data; below them it has its
// footer (totals, signatures, texts). Rows the data does not need are removed
// once the rows are written, so the footer follows the last line; data that
// needs more rows than there are gets rows inserted before the footer, drawn
// like the last spare row, so nothing below is written over and the footer
// keeps its look.
class SpareRows {
public:
    SpareRows(xlsx::Sheet& sh, int first, int lastSpare, int n);
    // How far the footer moves (negative: up); known from the start.
    int shift() const { return shift_; }
    // Call once the rows are written; returns shift().
    int finish();

private:
    xlsx::Sheet& sh_;
    int first_, lastSpare_, n_, shift_;
    bool done_ = false;
};

// A line of the person's note ("Расписка") as the form shows it; receipts and
// transfers fill it from their own lines.
struct NoteLine {
    QString description, sklad, edizm, kac;
    double kolvo = 0, cena = 0;
    common::Kopecks amount; // the line's cost
};

// The note "расписка_ос" of the person `person` taking the lines on `dat`:
// the organisation, the lines numbered from 1 and their total below them.
reporting::Result PrintMolNote(const QString& org, const QDate& dat, const QString& person,
                               const QList<NoteLine>& lines, QString* workFile);

} // namespace operations
