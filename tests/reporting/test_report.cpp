// The report plumbing: work file names, the template copy, the row buffer,
// borders and totals, saving and opening, and the built templates.

#include "package_check.h"
#include "reporting/report.h"
#include "tests/support/scripted_platform.h"

#include "core/login/login.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace reporting;

namespace {

// A working folder with FORM_EXCEL (the built templates) and TMP_XLS.
struct Folder {
    // Members are destroyed after the destructor body has run, so the old working folder is back
    // in place before the temporary one is deleted.
    QTemporaryDir dir;
    // Read by its initializer before the constructor body overwrites login::workDir(). The setting
    // is shared by the whole process, so a test that left it changed would point the next one at a
    // deleted folder.
    QString oldWorkDir = login::workDir();
    Folder()
    {
        login::workDir() = dir.path();
        QDir(dir.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        QDir(dir.path()).mkpath(QStringLiteral("TMP_XLS"));
        // The tests work on copies because failedCopy() removes a template and puts a folder in
        // its place; the built templates in TSK_FORMS_DIR must stay whole for the other tests.
        for (const QString& f : QDir(QStringLiteral(TSK_FORMS_DIR)).entryList({QStringLiteral("*.xlsx")}, QDir::Files))
            QFile::copy(QDir(QStringLiteral(TSK_FORMS_DIR)).filePath(f), QDir(dir.path()).filePath(QStringLiteral("FORM_EXCEL/") + f));
    }
    ~Folder() { login::workDir() = oldWorkDir; }
};

} // namespace

// Qt Test runs the private slots in the order of declaration, and a slot with a matching _data
// slot once per row. Tests that use ExcelReport or TemplateFile() create a Folder of their own, so
// none depends on files left by another.
class TestReport : public QObject {
    Q_OBJECT
private slots:
    void getAddr_data();
    void getAddr();
    void workFileNames();
    void copyFile();
    void findFile();
    void templateNames_data();
    void templateNames();

    void builtTemplates_data();
    void builtTemplates();
    void twoReportsTwoFiles();
    void rowsBordersTotals_data();
    void rowsBordersTotals();
    void missingTemplate();
    void failedCopy();
};

// Columns count from 1 and the letters have no zero digit, so the rows sit on both sides of each
// carry: 26 is Z, 27 is 1 × 26 + 1 = AA, and 130 is 4 × 26 + 26 = DZ. Outside 1 to 130 the result
// is an empty string.
void TestReport::getAddr_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("letters");
    QTest::newRow("1") << 1 << "A";
    QTest::newRow("26") << 26 << "Z";
    QTest::newRow("27") << 27 << "AA";
    QTest::newRow("52") << 52 << "AZ";
    QTest::newRow("53") << 53 << "BA";
    QTest::newRow("78") << 78 << "BZ";
    QTest::newRow("79") << 79 << "CA";
    QTest::newRow("105") << 105 << "DA";
    QTest::newRow("130") << 130 << "DZ";
    QTest::newRow("0 has none") << 0 << "";
    QTest::newRow("131 has none") << 131 << "";
}

void TestReport::getAddr()
{
    QFETCH(int, column);
    QFETCH(QString, letters);
    QCOMPARE(GetAddr(column), letters);
}

void TestReport::workFileNames()
{
    // Three numbers of one to three digits and a fixed ending, which gives the length limits
    // checked below: 3 + 3 = 6 characters at least, 9 + 3 = 12 at most.
    const QRegularExpression form(QStringLiteral("^(\\d{1,3})(\\d{1,3})(\\d{1,3})012$"));
    QSet<QString> names;
    for (int i = 0; i < 200; ++i) {
        const QString n = GetNameXLS();
        QVERIFY2(n.endsWith(QLatin1String("012")) && n.size() >= 6 && n.size() <= 12, qPrintable(n));
        QVERIFY(form.match(n).hasMatch());
        names << n;
    }
    // made one after the other, names differ (not one per clock tick)
    QVERIFY2(names.size() > 190, qPrintable(QString::number(names.size())));
}

void TestReport::copyFile()
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.bin"));
    const QString dst = dir.filePath(QStringLiteral("dst.bin"));
    QByteArray data;
    // Multiplying by an odd number takes the low byte through all 256 values, zero and line ends
    // included, so a copy made as text or as a C string would not compare equal.
    for (int i = 0; i < 200000; ++i) data.append(char(i * 7));
    {
        QFile f(src);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    {
        // The inner block closes the file before the copy starts; without it the bytes could still
        // sit in the buffer of an open QFile.
        QFile f(dst);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("an older, longer work file that must be replaced whole ........................................");
    }
    QVERIFY(FCopyFile(src, dst));
    QFile f(dst);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), data);
    // A missing source must fail before a destination is created, or an empty work file would be
    // left behind.
    QVERIFY(!FCopyFile(dir.filePath(QStringLiteral("missing.bin")), dir.filePath(QStringLiteral("x.bin"))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("x.bin"))));
    // the destination cannot be removed: a folder stands there
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("busy.bin/inside")));
    QVERIFY(!FCopyFile(src, dir.filePath(QStringLiteral("busy.bin"))));
}

// The search goes into subfolders but returns bare file names without their path. The order is not
// part of the contract, so the list is sorted before it is compared.
void TestReport::findFile()
{
    QTemporaryDir dir;
    QDir d(dir.path());
    QVERIFY(d.mkpath(QStringLiteral("sub/deeper")));
    for (const char* f : {"a.xlsx", "b.txt", "sub/c.xlsx", "sub/deeper/d.xlsx"}) {
        QFile file(d.filePath(QString::fromLatin1(f)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList all = FindFile(dir.path(), QStringLiteral("*.xlsx"));
    all.sort();
    QCOMPARE(all, (QStringList{QStringLiteral("a.xlsx"), QStringLiteral("c.xlsx"), QStringLiteral("d.xlsx")}));
    // Four files and not six entries: the folders sub and deeper do not count even for a pattern
    // that matches everything.
    QCOMPARE(FindFile(dir.path(), QStringLiteral("*")).size(), 4);
    QVERIFY(FindFile(d.filePath(QStringLiteral("nothing")), QStringLiteral("*")).isEmpty());
}

void TestReport::templateNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("old extension") << "ведомость_ос.xls";
    QTest::newRow("new extension") << "ведомость_ос.xlsx";
    QTest::newRow("base name") << "ведомость_ос";
}

void TestReport::templateNames()
{
    QFETCH(QString, name);
    Folder folder;
    QCOMPARE(TemplateFile(name), QDir(folder.dir.path()).filePath(QStringLiteral("FORM_EXCEL/ведомость_ос.xlsx")));
}

void TestReport::builtTemplates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("a1");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("headingCell");
    QTest::newRow("movement statement") << "ведомость_ос" << "Движение по складу" << "Сумма" << "M5";
    QTest::newRow("price list") << "прайс" << "Прайс-лист" << "Итого цена" << "F4";
}

// Opens the templates straight from TSK_FORMS_DIR, with no Folder, since nothing is written.
// CheckPackage() returns a list of problems, and an empty list means the package passed. Sheets,
// rows and columns count from 1.
void TestReport::builtTemplates()
{
    QFETCH(QString, name);
    QFETCH(QString, a1);
    QFETCH(QString, heading);
    QFETCH(QString, headingCell);
    const QString path = QDir(QStringLiteral(TSK_FORMS_DIR)).filePath(name + QStringLiteral(".xlsx"));
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    const QStringList problems = testing::CheckPackage(path);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    xlsx::Workbook wb;
    QVERIFY(wb.open(path));
    QCOMPARE(wb.sheet(1)->text(QStringLiteral("A1")), a1);
    QCOMPARE(wb.sheet(1)->text(headingCell), heading);
    QVERIFY(wb.sheet(1)->format(1, 1).bold);
}

void TestReport::twoReportsTwoFiles()
{
    Folder folder;
    testing::ScriptedPlatform platform;
    ExcelReport first(QStringLiteral("ведомость_ос.xls"));
    ExcelReport second(QStringLiteral("ведомость_ос.xls"));
    // Both reports are started before either is finished, so their work files exist side by side
    // and a shared name would make one overwrite the other.
    QVERIFY(first.start().ok);
    QVERIFY(second.start().ok);
    QVERIFY(first.workFile() != second.workFile());
    for (ExcelReport* r : {&first, &second}) {
        const QString name = QFileInfo(r->workFile()).fileName();
        QVERIFY2(QRegularExpression(QStringLiteral("^J\\d{4,9}012\\.xlsx$")).match(name).hasMatch(), qPrintable(name));
        QCOMPARE(QFileInfo(r->workFile()).absolutePath(), QDir(folder.dir.path()).filePath(QStringLiteral("TMP_XLS")));
    }
    first.cell(QStringLiteral("A2"), QStringLiteral("первый"));
    second.cell(QStringLiteral("A2"), QStringLiteral("второй"));
    QVERIFY(first.finish().ok);
    QVERIFY(second.finish().ok);
    // finish() hands the work file to the platform to open, and ScriptedPlatform records the path,
    // so the list follows the order of the finish() calls.
    QCOMPARE(platform.opened, (QStringList{first.workFile(), second.workFile()}));
    xlsx::Workbook a, b;
    QVERIFY(a.open(first.workFile()));
    QVERIFY(b.open(second.workFile()));
    QCOMPARE(a.sheet(1)->text(QStringLiteral("A2")), QStringLiteral("первый"));
    QCOMPARE(b.sheet(1)->text(QStringLiteral("A2")), QStringLiteral("второй"));
    // the template itself is never written
    xlsx::Workbook t;
    QVERIFY(t.open(TemplateFile(QStringLiteral("ведомость_ос"))));
    QCOMPARE(t.sheet(1)->text(QStringLiteral("A2")), QStringLiteral("за период"));
    QVERIFY(platform.texts().isEmpty());
}

void TestReport::rowsBordersTotals_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("no data rows") << 0;
    QTest::newRow("one row") << 1;
    QTest::newRow("many rows") << 40;
}

void TestReport::rowsBordersTotals()
{
    QFETCH(int, rows);
    Folder folder;
    testing::ScriptedPlatform platform;
    ExcelReport r(QStringLiteral("ведомость_ос.xls"), QStringLiteral("P"));
    QVERIFY(r.start().ok);
    QVERIFY(QFileInfo(r.workFile()).fileName().startsWith(u'P'));
    r.cell(QStringLiteral("A1"), QStringLiteral("Движение по складу"));
    r.cell(QStringLiteral("A2"), QStringLiteral("за период 01.01.2023 - 31.01.2023"));
    // As the checks below show, the border frame starts at row 5, data rows start at 6 and the
    // frame is 13 columns wide.
    r.beginRows(5, 6, 13);
    double total = 0;
    for (int i = 0; i < rows; ++i) {
        // Emptied before each row so that a column left unset, such as 3, gives an empty cell and
        // not an old value.
        r.clearBuffer();
        r.set(1, QStringLiteral("Крепеж"));
        r.set(2, QStringLiteral("Гвозди %1\n4600000000000 Завод").arg(i));
        r.set(4, QStringLiteral("шт."));
        r.set(5, 2.5);
        r.set(6, double(i));
        r.set(7, 2.5 * i);
        QCOMPARE(r.writeRow(), 6 + i);
        total += 2.5 * i;
    }
    // The borders are drawn before the totals are written, so the frame ends at the last data row.
    // With 40 rows it ends at row 45 and the totals go to row 46; with none it is row 5 alone and
    // the totals go to 6.
    r.drawBorders();
    r.clearBuffer();
    r.set(7, total);
    const int totalsRow = r.writeTotals();
    QCOMPARE(totalsRow, rows == 0 ? 6 : 6 + rows); // right below the header row when there are no rows
    QVERIFY(r.finish().ok);
    QCOMPARE(platform.opened, QStringList{r.workFile()});
    QVERIFY(testing::CheckPackage(r.workFile()).isEmpty());

    xlsx::Workbook wb;
    QVERIFY(wb.open(r.workFile()));
    xlsx::Sheet* s = wb.sheet(1);
    QCOMPARE(s->text(QStringLiteral("A2")), QStringLiteral("за период 01.01.2023 - 31.01.2023"));
    QCOMPARE(s->text(QStringLiteral("F4")), QStringLiteral("Остаток на начало")); // the template's heading stays
    QCOMPARE(s->number(totalsRow, 7), total);
    QCOMPARE(s->lastRow(), rows == 0 ? 6 : totalsRow);
    const int last = rows == 0 ? 5 : 5 + rows;
    QCOMPARE(s->format(5, 1).borders, int(xlsx::BorderLeft | xlsx::BorderTop | xlsx::BorderBottom | xlsx::BorderRight));
    QCOMPARE(s->format(last, 13).borders & xlsx::BorderBottom, int(xlsx::BorderBottom));
    QCOMPARE(s->format(last + 1, 13).borders & (xlsx::BorderLeft | xlsx::BorderRight), 0); // the totals row is below the lines
    if (rows > 0) {
        QCOMPARE(s->text(6, 2), QStringLiteral("Гвозди 0\n4600000000000 Завод"));
        QVERIFY(s->format(6, 2).wrap);
        QCOMPARE(s->format(6, 5).numberFormat, QStringLiteral("#,##0.00")); // the template's column format
        QCOMPARE(int(s->type(6, 3)), int(xlsx::CellType::Empty));            // empty buffer elements stay empty
    }
    QVERIFY(testing::ReadPart(r.workFile(), QStringLiteral("xl/workbook.xml")).contains("windowWidth=\"28800\""));
}

// The error names the file with the .xlsx extension although the report was asked for as .xls, so
// the name has been converted by the time the message is made. TMP_XLS must stay empty.
void TestReport::missingTemplate()
{
    Folder folder;
    ExcelReport r(QStringLiteral("нет_такого.xls"));
    const Result res = r.start();
    QVERIFY(!res.ok);
    QVERIFY2(res.message.contains(QStringLiteral("нет_такого.xlsx")), qPrintable(res.message));
    QVERIFY(FindFile(TmpXlsDir(), QStringLiteral("*")).isEmpty());
}

void TestReport::failedCopy()
{
    Folder folder;
    // the template cannot be copied: the program's message, nothing written
    ExcelReport r(QStringLiteral("прайс"));
    QVERIFY(QFile::remove(TemplateFile(QStringLiteral("прайс"))));
    // A folder under the template's name tells this case from missingTemplate(): something is
    // there, but it cannot be copied, and start() answers with kFormOpen instead of a message with
    // the file name.
    QVERIFY(QDir().mkpath(TemplateFile(QStringLiteral("прайс")))); // a folder where the template should be
    const Result res = r.start();
    QVERIFY(!res.ok);
    QCOMPARE(res.message, QString::fromUtf8(kFormOpen));
    QVERIFY(FindFile(TmpXlsDir(), QStringLiteral("*")).isEmpty());
}

QTEST_GUILESS_MAIN(TestReport)
#include "test_report.moc"
