#pragma once
// Checks of a produced workbook as a package, and hand-made packages for the
// reader: what a spreadsheet program looks at before it shows a file.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace testing {

// Problems of the package at `path`: parts that are not well-formed XML,
// parts without a content type, overrides or relationships that point at
// missing parts, a worksheet whose rows or cells are out of order. Empty when
// the package is sound.
QStringList CheckPackage(const QString& path);

// The text of one part of a package ("xl/workbook.xml"); empty when missing.
QByteArray ReadPart(const QString& path, const QString& part);

// Writes a package of the given parts (name, text).
bool WritePackage(const QString& path, const QList<QPair<QString, QByteArray>>& parts);

// A minimal workbook whose first sheet has `sheetData` as its rows, with
// `sharedStrings` (the <sst> element's contents; empty: no shared strings part).
QList<QPair<QString, QByteArray>> MinimalWorkbook(const QByteArray& sheetData, const QByteArray& sharedStrings = {});

// Rows of a CSV file as LibreOffice writes it (quoted fields may hold line feeds).
QList<QStringList> ParseCsv(const QString& text);

} // namespace testing

namespace testing {

// Converts workbooks to CSV with LibreOffice (headless, with a profile under
// `workDir`), the way a user's spreadsheet program opens them: the rows of
// each by its base name. Empty, with `error` set, when LibreOffice is not
// installed (`*missing` true) or the conversion fails.
QMap<QString, QList<QStringList>> ConvertToCsv(const QStringList& files, const QString& workDir, QString* error,
                                               bool* missing = nullptr);
// The text of a cell ("B12") of converted rows.
QString CsvAt(const QList<QStringList>& rows, const QString& address);

} // namespace testing
