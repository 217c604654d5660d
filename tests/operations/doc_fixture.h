#pragma once
// What the printed-document tests share: a produced workbook read back by its
// cells, and the workbooks kept for the LibreOffice pass.

#include "reporting/xlsx/workbook.h"
#include "tests/reporting/package_check.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace testing {

// The first sheet of a produced workbook.
struct Book {
    xlsx::Workbook wb;
    xlsx::Sheet* sh = nullptr;
    bool open(const QString& path)
    {
        if (!wb.open(path)) return false;
        sh = wb.sheet(1);
        return sh != nullptr;
    }
    QString text(const QString& a) const { return sh->text(a); }
    double number(const QString& a) const { return sh->number(a); }
    QString text(const char* col, int row) const { return sh->text(QString::fromLatin1(col) + QString::number(row)); }
    double number(const char* col, int row) const { return sh->number(QString::fromLatin1(col) + QString::number(row)); }
};

// Workbooks a test keeps for the LibreOffice pass, each a sound package
// under the name of its kind ("act.xlsx"); converted together at the end.
struct KeptWorkbooks {
    QTemporaryDir dir;
    QStringList files;

    void keep(const QString& file, const QString& kind)
    {
        const QStringList problems = CheckPackage(file);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        const QString to = dir.filePath(kind + QStringLiteral(".xlsx"));
        QFile::remove(to);
        QVERIFY(QFile::copy(file, to));
        files << to;
    }
};

} // namespace testing
