#pragma once
// The steps every report and printed form shares: its template is copied from
// FORM_EXCEL to a work file of its own in TMP_XLS, the first sheet is filled
// (header cells, data rows from a row buffer, borders, a totals row), the
// workbook is saved and opened in the user's spreadsheet program.

#include "reporting/xlsx/workbook.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace reporting {

// What a step gives back to the window that runs it: on failure, the text to show.
struct Result {
    bool ok = true;
    QString message;
    static Result fail(const QString& text) { return {false, text}; }
};

// Shown when the work file cannot be replaced (a workbook of that name is open).
inline const char* const kFormOpen = "Форма уже открыта, закройте ее";

// The random middle part of a work file name: three numbers 0..199 and "012".
QString GetNameXLS();
// Column letters of a column number 1..130 ("A".."Z", "AA".."DZ"); empty outside.
QString GetAddr(int column);
// Deletes the destination; false when it still exists afterwards (the file is
// open) or when the copy fails; otherwise copies the source byte for byte.
bool FCopyFile(const QString& source, const QString& destination);
// Bare names of the files matching `mask` ("*.xlsx", "*") in `folder` and,
// recursively, in its subfolders.
QStringList FindFile(const QString& folder, const QString& mask);

// Folders of the working folder.
QString FormExcelDir();
QString TmpXlsDir();
// The template file of a report: "ведомость_ос.xls" and "ведомость_ос" both
// name "ведомость_ос.xlsx".
QString TemplateFile(const QString& name);

class ExcelReport {
public:
    // `templateName` as the report names it; `prefix` of the work file ("J", "P", "pko" …).
    explicit ExcelReport(const QString& templateName, const QString& prefix = QStringLiteral("J"));
    ~ExcelReport();

    // Makes the work file and opens it. On failure the message is
    // "Форма уже открыта, закройте ее" or the file's own problem.
    Result start();
    QString workFile() const { return workFile_; }
    xlsx::Workbook& workbook();
    xlsx::Sheet& sheet(); // the sheet being filled (the first one until useSheet)
    // Goes on filling sheet `number` (1-based) of the template: cells, rows
    // and borders from here on go there. False when the template has no such sheet.
    bool useSheet(int number);

    // A single header cell ("A1", "A3" …).
    void cell(const QString& address, const QVariant& value);

    // The table part: borders start at `headerRow`, data rows at `firstDataRow`,
    // `columns` wide (the row buffer's size).
    void beginRows(int headerRow, int firstDataRow, int columns);
    // Every element of the buffer becomes an empty text.
    void clearBuffer();
    // Element `column` (1-based) of the buffer.
    void set(int column, const QVariant& value);
    QVariantList& buffer() { return buffer_; }
    // Writes the buffer as the next data row and returns its number.
    int writeRow();
    int rowCount() const { return rows_; }
    // Last data row, or the header row when there are none.
    int lastRow() const;
    // Thin lines around and inside header row … last data row, columns A … last.
    void drawBorders();
    // Writes the buffer (holding only the totals) on the row after the last data row.
    int writeTotals();

    // Saves the work file (window maximised). Nothing half-written is left:
    // a failed save keeps the copied template as it was.
    Result save();
    // Saves and opens the work file with the associated program.
    Result finish();

private:
    QString template_, prefix_, workFile_;
    std::unique_ptr<xlsx::Workbook> book_;
    xlsx::Sheet* sheet_ = nullptr;
    int headerRow_ = 1, firstDataRow_ = 2, columns_ = 1, rows_ = 0;
    QVariantList buffer_;
};

} // namespace reporting
