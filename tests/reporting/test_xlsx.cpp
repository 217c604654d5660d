// The workbook layer: addresses, writing and reading cells, formatting,
// package soundness, hand-made files from other producers, failed saves,
// archives that unpack to more than they may or than they declare.

#include "package_check.h"
#include "reporting/xlsx/workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace xlsx;

// Most slots write a workbook, save it and open it again in a second Workbook, so what is compared
// comes from the file and not from memory. testing::CheckPackage lists the problems of a saved
// package; an empty list means it is sound.
class TestXlsx : public QObject {
    Q_OBJECT
private slots:
    void severalSheets();
    void columnNames_data();
    void columnNames();
    void cellAddresses_data();
    void cellAddresses();

    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void writingKeepsTemplateLook();
    void emptyValueClearsButKeepsLook();
    void lineFeedWraps();
    void bordersOnRange_data();
    void bordersOnRange();
    void fontsFillsColumns();
    void deleteRowsMovesCellsAndMerges();
    void insertRowsMovesCellsAndMerges();
    void mergedLineWrapsInItsWidth();
    void gridlinesWindowPage();
    void everyOperationGivesSoundPackage();

    void readsOtherProducers_data();
    void readsOtherProducers();
    void numberFromText_data();
    void numberFromText();
    void sheetByNumber();
    void refusesDamagedFiles_data();
    void refusesDamagedFiles();
    void unpackedSizeIsLimited_data();
    void unpackedSizeIsLimited();
    void declaredSizeIsNotBelieved();
    void failedSaveKeepsOldFile();
    void templateFormulasSurvive();
    void sharedFormulaWithoutItsMaster();

private:
    // Shared by the slots and removed with the test object. Slots use different file names; the
    // rows of a data-driven slot write over the same one.
    QTemporaryDir dir_;
    QString file(const QString& name) const { return dir_.filePath(name); }
};

// Column names count in base 26 without a zero digit, so the risky places are where a letter is
// added: 26 to 27 and 702 to 703. XFD is 24 * 676 + 6 * 26 + 4 = 16384, the last column. Numbers
// outside 1 to 16384 give an empty name.
void TestXlsx::columnNames_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << "A";
    QTest::newRow("26") << 26 << "Z";
    QTest::newRow("27") << 27 << "AA";
    QTest::newRow("52") << 52 << "AZ";
    QTest::newRow("53") << 53 << "BA";
    QTest::newRow("702") << 702 << "ZZ";
    QTest::newRow("703") << 703 << "AAA";
    QTest::newRow("16384") << 16384 << "XFD";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("16385") << 16385 << "";
}

void TestXlsx::columnNames()
{
    QFETCH(int, col);
    QFETCH(QString, name);
    QCOMPARE(ColumnName(col), name);
    // The way back: the name with a row number added must parse to the same column. An empty name
    // is left out, since "7" alone is no address.
    if (!name.isEmpty()) {
        CellRef r;
        QVERIFY(ParseCell(name + QStringLiteral("7"), &r));
        QCOMPARE(r.col, col);
        QCOMPARE(r.row, 7);
    }
}

void TestXlsx::cellAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("row1");
    QTest::addColumn<int>("col1");
    QTest::addColumn<int>("row2");
    QTest::addColumn<int>("col2");
    // A single cell parses as a range whose two corners are the same.
    QTest::newRow("cell") << "D4" << true << 4 << 4 << 4 << 4;
    // The dollar signs of an absolute address are accepted and dropped.
    QTest::newRow("absolute") << "$B$12" << true << 12 << 2 << 12 << 2;
    QTest::newRow("lower case") << "m6" << true << 6 << 13 << 6 << 13;
    QTest::newRow("range") << "A5:M9" << true << 5 << 1 << 9 << 13;
    // The corners are put in order, so row1 <= row2 and col1 <= col2 hold whichever corner was
    // written first.
    QTest::newRow("reversed range") << "M9:A5" << true << 5 << 1 << 9 << 13;
    QTest::newRow("no row") << "A" << false << 0 << 0 << 0 << 0;
    QTest::newRow("no column") << "12" << false << 0 << 0 << 0 << 0;
    QTest::newRow("row 0") << "A0" << false << 0 << 0 << 0 << 0;
    // A sheet has 1048576 rows, so this is the first row that does not exist. XFE below is
    // likewise column 16385.
    QTest::newRow("past the last row") << "A1048577" << false << 0 << 0 << 0 << 0;
    QTest::newRow("past the last column") << "XFE1" << false << 0 << 0 << 0 << 0;
    QTest::newRow("trailing text") << "A1x" << false << 0 << 0 << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0 << 0 << 0;
}

void TestXlsx::cellAddresses()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    Range r;
    QCOMPARE(ParseRange(text, &r), ok);
    // For a refused text nothing is asked of r, so the zeros in those data rows are just fillers.
    if (!ok) return;
    QFETCH(int, row1);
    QFETCH(int, col1);
    QFETCH(int, row2);
    QFETCH(int, col2);
    QCOMPARE(r.row1, row1);
    QCOMPARE(r.col1, col1);
    QCOMPARE(r.row2, row2);
    QCOMPARE(r.col2, col2);
}

// The number column is compared for the types other than Text; the text rows carry 0.0 as a
// filler.
void TestXlsx::valuesRoundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("type");
    QTest::newRow("text") << QVariant(QStringLiteral("Движение по складу")) << "Движение по складу" << 0.0 << int(CellType::Text);
    // Thirteen digits must come out in full. A general conversion with few significant digits
    // would give 4.6e+12, useless as a barcode.
    QTest::newRow("barcode as number") << QVariant(4600000000000.0) << "4600000000000" << 4600000000000.0 << int(CellType::Number);
    QTest::newRow("13-digit code") << QVariant(4607001234567.0) << "4607001234567" << 4607001234567.0 << int(CellType::Number);
    QTest::newRow("whole") << QVariant(150) << "150" << 150.0 << int(CellType::Number);
    QTest::newRow("decimal") << QVariant(12.5) << "12.5" << 12.5 << int(CellType::Number);
    // The shortest text that gives the same double back, not the long tail of digits that 0.1 has
    // in binary.
    QTest::newRow("tenth") << QVariant(0.1) << "0.1" << 0.1 << int(CellType::Number);
    QTest::newRow("negative") << QVariant(-1234.56) << "-1234.56" << -1234.56 << int(CellType::Number);
    // Plain decimals are expected even where common number formatting would turn to 1e-06.
    QTest::newRow("tiny") << QVariant(0.000001) << "0.000001" << 0.000001 << int(CellType::Number);
    // Dates are stored as a count of days, where 1 January 2023 is 44927; 45 days later gives
    // 44972.
    QTest::newRow("date") << QVariant(QDate(2023, 2, 15)) << "15.02.2023" << 44972.0 << int(CellType::Number);
    QTest::newRow("old date") << QVariant(QDate(1910, 1, 1)) << "01.01.1910" << 3654.0 << int(CellType::Number);
    QTest::newRow("markup in text") << QVariant(QStringLiteral("a < b & c > d \"q\" 'a'")) << "a < b & c > d \"q\" 'a'" << 0.0 << int(CellType::Text);
    // XML readers may drop outer blanks of a text unless it is marked to preserve them.
    QTest::newRow("spaces kept") << QVariant(QStringLiteral("  два пробела  ")) << "  два пробела  " << 0.0 << int(CellType::Text);
    // XML 1.0 has no way to hold character 1, and a bare carriage return is read back as a line
    // feed. Both have to be written in the _xHHHH_ form to survive.
    QTest::newRow("control characters") << QVariant(QStringLiteral("a\x01\tb\rc")) << "a\x01\tb\rc" << 0.0 << int(CellType::Text);
    // The reverse danger: this text looks like an escape for the letter A, so the writer has to
    // escape its first underscore or it would be read back as "A stays".
    QTest::newRow("escape-like text") << QVariant(QStringLiteral("_x0041_ stays")) << "_x0041_ stays" << 0.0 << int(CellType::Text);
    QTest::newRow("bool") << QVariant(true) << "TRUE" << 1.0 << int(CellType::Bool);
}

void TestXlsx::valuesRoundTrip()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(int, type);
    const QString path = file(QStringLiteral("values.xlsx"));
    {
        Workbook wb;
        wb.create();
        // Row 3, column 2 is B3, the address used further down to check that both ways of naming a
        // cell agree.
        wb.sheet(1)->setValue(3, 2, value);
        QVERIFY2(wb.saveAs(path), qPrintable(wb.error()));
    }
    QVERIFY2(testing::CheckPackage(path).isEmpty(), qPrintable(testing::CheckPackage(path).join(u'\n')));
    Workbook rd;
    QVERIFY2(rd.open(path), qPrintable(rd.error()));
    Sheet* s = rd.sheet(1);
    QVERIFY(s);
    QCOMPARE(int(s->type(3, 2)), type);
    QCOMPARE(s->text(3, 2), text);
    QCOMPARE(s->text(QStringLiteral("B3")), text);
    if (type != int(CellType::Text)) {
        // Starts as false, so number() has to set it to true for the check to pass.
        bool ok = false;
        QCOMPARE(s->number(3, 2, &ok), number);
        QVERIFY(ok);
    }
    if (value.typeId() == QMetaType::QDate) {
        // In the file a date is a plain number; its number format is all that makes it a date
        // again.
        QVERIFY(s->format(3, 2).isDate);
        QCOMPARE(s->date(3, 2), value.toDate());
    }
    // One cell was written, so the used area must end exactly at it. Any cell or row added on the
    // side would move these limits.
    QCOMPARE(s->lastRow(), 3);
    QCOMPARE(s->lastColumn(), 2);
}

// Works in three stages: a template with looks but no values is saved, values are written into it
// after reopening, and a third Workbook reads the result.
void TestXlsx::writingKeepsTemplateLook()
{
    const QString path = file(QStringLiteral("look.xlsx"));
    {
        Workbook t;
        t.create();
        Sheet* s = t.sheet(1);
        StyleChange money;
        money.numberFormat = QStringLiteral("#,##0.00");
        // No cell of column E exists yet. The style sits on the column, and a cell made there
        // later has to take it over.
        s->applyColumnStyle(5, money);
        StyleChange percent;
        percent.numberFormat = QStringLiteral("0.0%");
        percent.bold = true;
        s->applyStyle(Range::cell(2, 3), percent); // a template cell with a look of its own
        StyleChange dateLook;
        dateLook.numberFormat = QStringLiteral("d mmmm yyyy");
        s->applyStyle(Range::cell(2, 4), dateLook);
        QVERIFY(t.saveAs(path));
    }
    Workbook wb;
    QVERIFY(wb.open(path));
    Sheet* s = wb.sheet(1);
    s->setValue(7, 5, 1234.5);             // column style
    s->setValue(2, 3, 0.25);               // template cell style
    s->setValue(2, 4, QDate(2024, 3, 1));  // a date keeps the template's date format
    s->setValue(8, 6, QDate(2024, 3, 1));  // no format there: the date gets one
    QVERIFY(wb.save());
    Workbook rd;
    QVERIFY(rd.open(path));
    Sheet* r = rd.sheet(1);
    QCOMPARE(r->format(7, 5).numberFormat, QStringLiteral("#,##0.00"));
    QCOMPARE(r->format(2, 3).numberFormat, QStringLiteral("0.0%"));
    QVERIFY(r->format(2, 3).bold);
    QCOMPARE(r->format(2, 4).numberFormat, QStringLiteral("d mmmm yyyy"));
    // Without a date format of its own the cell would show the bare day count, 45352.
    QVERIFY(r->format(8, 6).isDate);
    QCOMPARE(r->text(8, 6), QStringLiteral("01.03.2024"));
    QCOMPARE(r->number(7, 5), 1234.5);
}

void TestXlsx::emptyValueClearsButKeepsLook()
{
    Workbook wb;
    wb.create();
    Sheet* s = wb.sheet(1);
    s->setValue(1, 1, QStringLiteral("шапка"));
    s->setBold(Range::cell(1, 1));
    s->setValue(1, 2, 5.0);
    // Three kinds of nothing, a null string, an invalid variant and a null double, go into A1, B1
    // and C1. The first two cells had values; C1 had none.
    s->setRow(1, 1, {QString(), QVariant(), QVariant(QMetaType(QMetaType::Double))});
    QCOMPARE(int(s->type(1, 1)), int(CellType::Empty));
    QCOMPARE(int(s->type(1, 2)), int(CellType::Empty));
    QVERIFY(s->format(1, 1).bold);
    // lastRow() counts rows with values, so A1, which keeps its bold look but is empty, does not
    // make the sheet one row long.
    QCOMPARE(s->lastRow(), 0);
    bool ok = false;
    QCOMPARE(s->number(1, 1, &ok), 0.0); // an empty cell reads as 0
    // An empty cell counts as a valid zero, unlike a text of blanks, which numberFromText shows to
    // be refused.
    QVERIFY(ok);
}

// A line feed in a text shows as a new line only if the cell wraps, so writing one must switch
// wrapping on and make the row high enough.
void TestXlsx::lineFeedWraps()
{
    const QString path = file(QStringLiteral("wrap.xlsx"));
    {
        Workbook wb;
        wb.create();
        wb.sheet(1)->setValue(6, 2, QStringLiteral("Гвозди\n4600000000000 ООО Завод"));
        // The same row as the two-line text: wrapping belongs to the cell and must not spread to
        // its neighbour.
        wb.sheet(1)->setValue(6, 3, QStringLiteral("одна строка"));
        wb.sheet(1)->setValue(7, 2, QStringLiteral("одна строка"));
        wb.sheet(1)->setValue(8, 2, QStringLiteral("свои\nстроки"));
        wb.sheet(1)->setRowHeight(8, 40); // a height of its own stays
        QVERIFY(wb.saveAs(path));
    }
    Workbook rd;
    QVERIFY(rd.open(path));
    QVERIFY(rd.sheet(1)->format(6, 2).wrap);
    QVERIFY(!rd.sheet(1)->format(6, 3).wrap);
    QCOMPARE(rd.sheet(1)->text(6, 2), QStringLiteral("Гвозди\n4600000000000 ООО Завод"));
    // the row is as high as its two lines need; a one-line row keeps the default
    QVERIFY2(rd.sheet(1)->rowHeight(6) >= 25, qPrintable(QString::number(rd.sheet(1)->rowHeight(6))));
    // A height of 0 means that the row has none of its own and follows the sheet's default.
    QCOMPARE(rd.sheet(1)->rowHeight(7), 0.0);
    QCOMPARE(rd.sheet(1)->rowHeight(8), 40.0);
}

void TestXlsx::bordersOnRange_data()
{
    QTest::addColumn<int>("sides");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("expected");
    // What is read back is the set of sides of one cell, so expected values are built from these
    // four, even where the flag given to setBorders() speaks of a range.
    const int all = BorderLeft | BorderTop | BorderBottom | BorderRight;
    // range B2:D4
    QTest::newRow("all: corner") << int(BorderAll) << 2 << 2 << all;
    QTest::newRow("all: middle") << int(BorderAll) << 3 << 3 << all;
    QTest::newRow("outline: top-left") << int(BorderOutline) << 2 << 2 << int(BorderLeft | BorderTop);
    QTest::newRow("outline: middle") << int(BorderOutline) << 3 << 3 << 0;
    QTest::newRow("outline: bottom edge") << int(BorderOutline) << 4 << 3 << int(BorderBottom);
    // Lines between columns are drawn from both sides: a middle cell gets left and right, while a
    // cell on the range's left edge gets the right one alone.
    QTest::newRow("inside vertical: middle") << int(BorderInsideVertical) << 3 << 3 << int(BorderLeft | BorderRight);
    QTest::newRow("inside vertical: left edge") << int(BorderInsideVertical) << 3 << 2 << int(BorderRight);
    QTest::newRow("inside horizontal: top row") << int(BorderInsideHorizontal) << 2 << 3 << int(BorderBottom);
    // The row just below the range. The bottom line of row 4 is not recorded on the cells of row 5
    // as well.
    QTest::newRow("outside the range") << int(BorderAll) << 5 << 3 << 0;
}

void TestXlsx::bordersOnRange()
{
    QFETCH(int, sides);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, expected);
    const QString path = file(QStringLiteral("borders.xlsx"));
    {
        Workbook wb;
        wb.create();
        // Just the middle cell has a value. The other eight cells of B2:D4 have to be made for the
        // border's sake.
        wb.sheet(1)->setValue(3, 3, 1.0);
        wb.sheet(1)->setBorders(Range{2, 2, 4, 4}, sides);
        QVERIFY(wb.saveAs(path));
    }
    Workbook rd;
    QVERIFY(rd.open(path));
    QCOMPARE(rd.sheet(1)->format(row, col).borders, expected);
}

// Several looks are laid over the same cells one after another, so each call must add its own
// property and leave the earlier ones in place.
void TestXlsx::fontsFillsColumns()
{
    const QString path = file(QStringLiteral("look2.xlsx"));
    {
        Workbook wb;
        wb.create();
        Sheet* s = wb.sheet(1);
        for (int c = 1; c <= 8; ++c) s->setValue(5, c, QStringLiteral("итого"));
        s->setValue(5, 6, 1234567.891);
        s->setValue(6, 1, QStringLiteral("очень длинный текст в первой колонке"));
        s->setBold(Range{5, 1, 5, 8});
        // Covers columns 1 to 4 of the eight, so F5 must end up bold without italic.
        s->setItalic(Range{5, 1, 5, 4});
        s->setFill(Range{5, 1, 5, 8}, QColor(160, 234, 250));
        s->setBorders(Range::cell(7, 6), BorderOutline); // around one cell
        s->setColumnHidden(2);
        s->setColumnWidth(3, 33.5);
        // The range 1 to 1 fits column A alone; column C has to keep the 33.5 set above.
        s->autoFitColumns(1, 1);
        QVERIFY(wb.saveAs(path));
    }
    Workbook rd;
    QVERIFY(rd.open(path));
    Sheet* r = rd.sheet(1);
    const CellFormat f = r->format(5, 3);
    QVERIFY(f.bold);
    QVERIFY(f.italic);
    QCOMPARE(f.fill, QColor(160, 234, 250));
    QVERIFY(r->format(5, 6).bold);
    QVERIFY(!r->format(5, 6).italic);
    // Row 6 lies just below the styled range and must have stayed plain. An invalid colour means
    // no fill.
    QVERIFY(!r->format(6, 1).bold);
    QVERIFY(!r->format(6, 1).fill.isValid());
    QCOMPARE(r->format(7, 6).borders, int(BorderOutline));
    // E7 touches the framed cell, yet the shared edge is recorded on F7 alone.
    QCOMPARE(r->format(7, 5).borders, 0);
    QVERIFY(r->isColumnHidden(2));
    QVERIFY(!r->isColumnHidden(1));
    QVERIFY(!r->isColumnHidden(3));
    QCOMPARE(r->columnWidth(3), 33.5);
    // fitted to the longest text of column A (36 characters)
    QVERIFY2(r->columnWidth(1) >= 36 && r->columnWidth(1) < 45, qPrintable(QString::number(r->columnWidth(1))));
}

void TestXlsx::deleteRowsMovesCellsAndMerges()
{
    Workbook wb;
    wb.create();
    Sheet* s = wb.sheet(1);
    // Each cell holds its own row number, so after the shift a value tells which row it came from.
    for (int r = 1; r <= 20; ++r) s->setValue(r, 1, double(r));
    s->mergeCells(Range{2, 1, 2, 3});   // above: stays
    s->mergeCells(Range{6, 1, 7, 2});   // inside: gone
    s->mergeCells(Range{15, 1, 16, 4}); // below: moves up
    s->mergeCells(Range{9, 5, 12, 5});  // across the end: shrinks
    // Both ends are included, so six rows go: row 11 becomes 5 and row 20 becomes 14.
    s->deleteRows(5, 10);
    QCOMPARE(s->number(4, 1), 4.0);
    QCOMPARE(s->number(5, 1), 11.0);
    QCOMPARE(s->number(14, 1), 20.0);
    QCOMPARE(s->lastRow(), 14);
    const QList<Range> m = s->mergedRanges();
    // The ranges keep the order in which they were merged; the one wholly inside the deleted rows
    // has left the list.
    QCOMPARE(m.size(), 3);
    QCOMPARE(RangeName(m[0]), QStringLiteral("A2:C2"));
    QCOMPARE(RangeName(m[1]), QStringLiteral("A9:D10"));
    // Of E9:E12 rows 9 and 10 are deleted. What is left, 11 and 12, moves up by six to 5 and 6.
    QCOMPARE(RangeName(m[2]), QStringLiteral("E5:E6"));
    const QString path = file(QStringLiteral("deleted.xlsx"));
    QVERIFY(wb.saveAs(path));
    QVERIFY(testing::CheckPackage(path).isEmpty());
}

// insertRows(6, 3) puts three rows ahead of row 6 and gives them the look of row 5 above. Old rows
// from 6 on move down by three: 6 to 9, 8 to 11 and 10 to 13.
void TestXlsx::insertRowsMovesCellsAndMerges()
{
    Workbook wb;
    wb.create();
    Sheet* s = wb.sheet(1);
    for (int r = 1; r <= 10; ++r) s->setValue(r, 1, double(r));
    // row 5 is the table's last row: bordered, merged B:D, a number format
    StyleChange look;
    look.numberFormat = QStringLiteral("#,##0.00");
    look.borders = BorderAll;
    s->applyStyle(Range{5, 1, 5, 4}, look);
    // A merge within the one row that serves as the pattern is repeated in each new row, giving
    // B6:D6, B7:D7 and B8:D8.
    s->mergeCells(Range{5, 2, 5, 4});
    s->setRowHeight(5, 22);
    s->mergeCells(Range{2, 1, 2, 3});   // above: stays
    s->mergeCells(Range{8, 1, 9, 4});   // below: moves down
    // This one runs through the place of insertion, so it is stretched to F4:F10 and not repeated.
    s->mergeCells(Range{4, 6, 7, 6});   // across the place: grows
    s->setValue(8, 2, QStringLiteral("Итого"));
    s->setBold(Range::cell(8, 2));
    s->insertRows(6, 3);
    QCOMPARE(s->number(5, 1), 5.0);
    // the new rows are empty and drawn like row 5
    for (int r = 6; r <= 8; ++r) {
        QCOMPARE(s->type(r, 1), CellType::Empty);
        QCOMPARE(s->format(r, 3).borders, s->format(5, 3).borders);
        QCOMPARE(s->format(r, 1).numberFormat, QStringLiteral("#,##0.00"));
        QCOMPARE(s->rowHeight(r), 22.0);
    }
    QCOMPARE(s->number(9, 1), 6.0);
    QCOMPARE(s->number(13, 1), 10.0);
    QCOMPARE(s->text(11, 2), QStringLiteral("Итого"));
    QVERIFY(s->format(11, 2).bold);
    QCOMPARE(s->lastRow(), 13);
    QStringList m;
    for (const Range& r : s->mergedRanges()) m << RangeName(r);
    // Sorted as text so that the order of the list does not matter. This is why A11:D12 stands
    // before A2:C2 below.
    m.sort();
    QCOMPARE(m, (QStringList{QStringLiteral("A11:D12"), QStringLiteral("A2:C2"), QStringLiteral("B5:D5"),
                             QStringLiteral("B6:D6"), QStringLiteral("B7:D7"), QStringLiteral("B8:D8"),
                             QStringLiteral("F4:F10")}));
    // inserting and deleting the same rows gives the sheet back
    s->deleteRows(6, 8);
    QCOMPARE(s->number(6, 1), 6.0);
    QCOMPARE(s->text(8, 2), QStringLiteral("Итого"));
    // The merges copied into the new rows are gone again and the four made by hand are left, the
    // stretched one being counted among them.
    QCOMPARE(s->mergedRanges().size(), 4);
    const QString path = file(QStringLiteral("inserted.xlsx"));
    s->insertRows(6, 2);
    QVERIFY(wb.saveAs(path));
    QVERIFY(testing::CheckPackage(path).isEmpty());
    // past the end of the sheet nothing is written
    s->insertRows(0, 2);
    // Row 0 and a row past kMaxRows are both ignored. Had the first call gone through, the 5 in A5
    // would now stand in row 7.
    s->insertRows(xlsx::kMaxRows + 1, 2);
    QCOMPARE(s->number(5, 1), 5.0);
}

// A merged text has the joint width of its columns. Five columns of 3 characters, B to F, give
// about 15, and the row height must be reckoned from that and not from column B.
void TestXlsx::mergedLineWrapsInItsWidth()
{
    const QString path = file(QStringLiteral("mergedwrap.xlsx"));
    {
        Workbook wb;
        wb.create();
        Sheet* s = wb.sheet(1);
        for (int c = 1; c <= 6; ++c) s->setColumnWidth(c, 3);
        s->mergeCells(Range{3, 2, 3, 6});
        // Spans two rows, so the height its text needs cannot be put on one of them; row 4 is left
        // at the default.
        s->mergeCells(Range{4, 2, 5, 6});
        // The second line has 19 characters, more than the 15 or so that fit, so it may wrap once
        // more beyond its line feed.
        s->setValue(3, 2, QStringLiteral("Масло моторное\n4600000000001 PRD-7"));
        s->setValue(4, 2, QStringLiteral("блок\nна две строки"));
        s->setValue(6, 2, QStringLiteral("Короткое")); // one line in the merged width: no height of its own
        // Merged after the value was written, the other way round from rows 3 and 4. Eight
        // characters fit into B:F but not into the 3 of B alone.
        s->mergeCells(Range{6, 2, 6, 6});
        QVERIFY(wb.saveAs(path));
    }
    Workbook rd;
    QVERIFY(rd.open(path));
    QVERIFY2(rd.sheet(1)->rowHeight(3) >= 20, qPrintable(QString::number(rd.sheet(1)->rowHeight(3))));
    QCOMPARE(rd.sheet(1)->rowHeight(4), 0.0);
    QCOMPARE(rd.sheet(1)->rowHeight(6), 0.0);
}

// The grid lines are read back through a Workbook. Window and page settings are looked for in the
// raw XML parts instead.
void TestXlsx::gridlinesWindowPage()
{
    const QString path = file(QStringLiteral("view.xlsx"));
    {
        Workbook wb;
        wb.create();
        wb.sheet(1)->setShowGridLines(false);
        PageSetup ps;
        ps.landscape = true;
        // Fitting to a width of one page takes effect only with the fitToPage mark in the sheet's
        // properties, which is checked below.
        ps.fitToWidth = 1;
        wb.sheet(1)->setPageSetup(ps);
        wb.setWindowMaximised();
        QVERIFY(wb.saveAs(path));
    }
    Workbook rd;
    QVERIFY(rd.open(path));
    QVERIFY(!rd.sheet(1)->showGridLines());
    const QByteArray book = testing::ReadPart(path, QStringLiteral("xl/workbook.xml"));
    QVERIFY(book.contains("windowWidth=\"28800\""));
    QVERIFY(!book.contains("minimized"));
    const QByteArray sheet = testing::ReadPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY(sheet.contains("orientation=\"landscape\""));
    QVERIFY(sheet.contains("fitToPage=\"1\""));
    QVERIFY(testing::CheckPackage(path).isEmpty());
}

// Uses the operations together on one sheet, since each of them touches cells, rows, columns or
// styles that the others have changed.
void TestXlsx::everyOperationGivesSoundPackage()
{
    const QString path = file(QStringLiteral("all.xlsx"));
    Workbook wb;
    wb.create(QStringLiteral("Отчет"));
    Sheet* s = wb.sheet(1);
    s->setValue(QStringLiteral("A1"), QStringLiteral("Заголовок"));
    // Rows 5 to 204. The texts carry their row number and the second column 1.5 times that number,
    // so both show where a row came from.
    for (int r = 5; r < 205; ++r)
        s->setRow(r, 1, {QStringLiteral("строка %1\nвторая").arg(r), double(r) * 1.5, QDate(2023, 1, 1).addDays(r), QString()});
    s->setBorders(Range{4, 1, 204, 4});
    s->setBold(Range{4, 1, 4, 4});
    s->setItalic(Range{5, 1, 5, 4});
    s->setFill(Range{6, 1, 6, 4}, QColor(255, 255, 234));
    s->mergeCells(Range{1, 1, 1, 4});
    s->setColumnHidden(4);
    s->setColumnWidth(2, 12);
    s->autoFitColumns(1, 3);
    // Takes out 51 rows, so old row 151 becomes 100 and old row 204 becomes 153. Styles and merges
    // were set before this and have to follow.
    s->deleteRows(100, 150);
    s->setRowHeight(4, 30);
    s->setShowGridLines(false);
    wb.setWindowMaximised();
    QVERIFY(wb.saveAs(path));
    const QStringList problems = testing::CheckPackage(path);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    // saved a second time after reading: still sound, same values
    Workbook again;
    QVERIFY(again.open(path));
    QCOMPARE(again.sheetName(1), QStringLiteral("Отчет"));
    QCOMPARE(again.sheet(1)->text(100, 1), QStringLiteral("строка 151\nвторая"));
    // Nothing was changed since opening, so whatever reading failed to keep would be missing from
    // the file now.
    QVERIFY(again.save());
    QVERIFY(testing::CheckPackage(path).isEmpty());
    Workbook third;
    QVERIFY(third.open(path));
    QCOMPARE(third.sheet(1)->number(153, 2), 204 * 1.5); // the last row, moved up by 51
    QCOMPARE(third.sheet(1)->lastRow(), 153);
    QCOMPARE(third.sheet(1)->rowHeight(4), 30.0);
}

// Each row gives the XML of the sheet's rows, the shared string table and the text expected at one
// address. The forms are ones that other programs write and this library's own writer need not
// use.
void TestXlsx::readsOtherProducers_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QByteArray>("strings");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");
    // Cells refer to these four entries by index from 0. The second is split into formatted runs
    // and carries a phonetic hint, which is not part of the text.
    const QByteArray sst = "<si><t>Гвозди</t></si><si><r><t>жир</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">ный </t></r>"
                           "<rPh><t>фонетика</t></rPh></si><si><t xml:space=\"preserve\"> 0012 </t></si><si><t>A_x000D_B</t></si>";
    QTest::newRow("shared string") << QByteArray("<row r=\"4\"><c r=\"D4\" t=\"s\"><v>0</v></c></row>") << sst << "D4" << "Гвозди";
    // The runs join to "жирный ", with the blank that the second one preserves; the hint must not
    // be added.
    QTest::newRow("rich shared string") << QByteArray("<row r=\"4\"><c r=\"D4\" t=\"s\"><v>1</v></c></row>") << sst << "D4" << "жирный ";
    QTest::newRow("code with zeros as text") << QByteArray("<row r=\"2\"><c r=\"H2\" t=\"s\"><v>2</v></c></row>") << sst << "H2" << " 0012 ";
    QTest::newRow("escaped carriage return") << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>") << sst << "A1" << "A\rB";
    QTest::newRow("inline string") << QByteArray("<row r=\"5\"><c r=\"B5\" t=\"inlineStr\"><is><t>Шуруп &amp; гайка</t></is></c></row>") << QByteArray() << "B5" << "Шуруп & гайка";
    QTest::newRow("inline rich string") << QByteArray("<row r=\"5\"><c r=\"B5\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c></row>") << QByteArray() << "B5" << "ab";
    // The stored form is up to the program that wrote it; the same barcode has to come out as
    // digits whatever the notation.
    QTest::newRow("exponent barcode") << QByteArray("<row r=\"4\"><c r=\"H4\"><v>4.6E+12</v></c></row>") << QByteArray() << "H4" << "4600000000000";
    QTest::newRow("trailing .0") << QByteArray("<row r=\"4\"><c r=\"H4\"><v>4607001234567.0</v></c></row>") << QByteArray() << "H4" << "4607001234567";
    QTest::newRow("price") << QByteArray("<row r=\"4\"><c r=\"G4\"><v>125.5</v></c></row>") << QByteArray() << "G4" << "125.5";
    // The text is the result stored beside the formula. Nothing is calculated on reading.
    QTest::newRow("formula string") << QByteArray("<row r=\"4\"><c r=\"A4\" t=\"str\"><f>B4&amp;C4</f><v>xy</v></c></row>") << QByteArray() << "A4" << "xy";
    QTest::newRow("boolean") << QByteArray("<row r=\"4\"><c r=\"A4\" t=\"b\"><v>1</v></c></row>") << QByteArray() << "A4" << "TRUE";
    QTest::newRow("error") << QByteArray("<row r=\"4\"><c r=\"A4\" t=\"e\"><v>#DIV/0!</v></c></row>") << QByteArray() << "A4" << "#DIV/0!";
    // Addresses are optional in the file. Position then counts: the second cell of the second row
    // is B2, and the empty cell before it must be counted too.
    QTest::newRow("no addresses") << QByteArray("<row><c><v>1</v></c></row><row><c/><c><v>7</v></c></row>") << QByteArray() << "B2" << "7";
    QTest::newRow("empty cell") << QByteArray("<row r=\"4\"><c r=\"A4\" s=\"0\"/></row>") << QByteArray() << "A4" << "";
    // Asking for a cell that is not in the file gives an empty text and no failure.
    QTest::newRow("missing cell") << QByteArray("<row r=\"4\"><c r=\"A4\"><v>1</v></c></row>") << QByteArray() << "Z99" << "";
    // The prefix is bound to the usual namespace, so the elements mean the same as without it.
    // Comparing raw tag names would miss them.
    QTest::newRow("prefixed elements") << QByteArray("<x:row r=\"3\" xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:c r=\"C3\" t=\"inlineStr\"><x:is><x:t>префикс</x:t></x:is></x:c></x:row>") << QByteArray() << "C3" << "префикс";
    QTest::newRow("cells out of order") << QByteArray("<row r=\"1\"><c r=\"C1\"><v>3</v></c><c r=\"A1\"><v>1</v></c></row>") << QByteArray() << "A1" << "1";
    // 1046 and hexadecimal 416 are the same letter, once in each notation.
    QTest::newRow("character reference") << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&#1046;&#x416;</t></is></c></row>") << QByteArray() << "A1" << "ЖЖ";
}

void TestXlsx::readsOtherProducers()
{
    QFETCH(QByteArray, rows);
    QFETCH(QByteArray, strings);
    QFETCH(QString, address);
    QFETCH(QString, text);
    const QString path = file(QStringLiteral("other.xlsx"));
    QVERIFY(testing::WritePackage(path, testing::MinimalWorkbook(rows, strings)));
    Workbook wb;
    QVERIFY2(wb.open(path), qPrintable(wb.error()));
    Sheet* s = wb.sheet(1);
    // The sheet itself may fail even when open() succeeded, so it is checked apart.
    QVERIFY2(s, qPrintable(wb.error()));
    QCOMPARE(s->text(address), text);
    // what was read is written back the same, in a sound package
    const QString copy = file(QStringLiteral("other-copy.xlsx"));
    QVERIFY2(wb.saveAs(copy), qPrintable(wb.error()));
    QVERIFY2(testing::CheckPackage(copy).isEmpty(), qPrintable(testing::CheckPackage(copy).join(u'\n')));
    Workbook rd;
    QVERIFY(rd.open(copy));
    QCOMPARE(rd.sheet(1)->text(address), text);
}

void TestXlsx::numberFromText_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("number");
    QTest::newRow("point") << "12.50" << true << 12.5;
    QTest::newRow("comma") << "12,50" << true << 12.5;
    // Blanks may group the digits and surround the number, and a lone comma is the decimal sign.
    QTest::newRow("grouped with spaces") << " 1 200,75 " << true << 1200.75;
    QTest::newRow("no-break space") << QStringLiteral("1\u00A0200") << true << 1200.0;
    // When both signs occur, the comma before the point separates groups, so this is 1200.5 and
    // not 1.2.
    QTest::newRow("comma groups, point decimals") << "1,200.5" << true << 1200.5;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("word") << "бесплатно" << false << 0.0;
    // The whole text has to be a number; a leading one is not picked out.
    QTest::newRow("number and word") << "12 руб" << false << 0.0;
    QTest::newRow("blank text") << "   " << false << 0.0;
}

void TestXlsx::numberFromText()
{
    QFETCH(QString, cell);
    QFETCH(bool, ok);
    QFETCH(double, number);
    Workbook wb;
    wb.create();
    wb.sheet(1)->setValue(1, 1, cell);
    // Starts as the opposite of what is expected, so number() must set it in both cases to pass.
    bool got = !ok;
    const double v = wb.sheet(1)->number(QStringLiteral("A1"), &got);
    QCOMPARE(got, ok);
    if (ok) QCOMPARE(v, number);
}

// Sheet numbers follow the list in xl/workbook.xml, not the order of parts in the archive or their
// file names.
void TestXlsx::sheetByNumber()
{
    const QString path = file(QStringLiteral("sheets.xlsx"));
    auto parts = testing::MinimalWorkbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    // a second sheet, listed first in the package but second in the workbook
    for (auto& p : parts) {
        // A new sheet needs three entries: its place in the list, the relationship rId9 that leads
        // to the part, and the part's content type. The relationship's target contains "..", which
        // has to be resolved to xl/worksheets/s2.xml.
        if (p.first == u"xl/workbook.xml")
            p.second.replace("</sheets>", "<sheet name=\"Второй\" sheetId=\"2\" r:id=\"rId9\"/></sheets>");
        if (p.first == u"xl/_rels/workbook.xml.rels")
            p.second.replace("</Relationships>", "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/../worksheets/s2.xml\"/></Relationships>");
        if (p.first == u"[Content_Types].xml")
            p.second.replace("</Types>", "<Override PartName=\"/xl/worksheets/s2.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>");
    }
    // Put ahead of all other parts, so a reader that went by archive order would return it as
    // sheet 1.
    parts.prepend({QStringLiteral("xl/worksheets/s2.xml"),
                   "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                   "<row r=\"4\"><c r=\"D4\" t=\"inlineStr\"><is><t>лист 2</t></is></c></row></sheetData></worksheet>"});
    QVERIFY(testing::WritePackage(path, parts));
    Workbook wb;
    QVERIFY(wb.open(path));
    QCOMPARE(wb.sheetCount(), 2);
    QCOMPARE(wb.sheetName(2), QStringLiteral("Второй"));
    QCOMPARE(wb.sheet(2)->text(QStringLiteral("D4")), QStringLiteral("лист 2"));
    QCOMPARE(wb.sheet(1)->text(QStringLiteral("A1")), QStringLiteral("1"));
    // Sheets count from 1. Numbers on either side of the range give a null pointer, and the one
    // past the end is checked to leave a message.
    QVERIFY(!wb.sheet(3));
    QVERIFY(!wb.error().isEmpty());
    QVERIFY(!wb.sheet(0));
}

void TestXlsx::refusesDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<bool>("opens");
    // open() succeeds for all four rows: the damage lies inside the sheet, and it comes to light
    // when that sheet is asked for.
    QTest::newRow("cell not closed") << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></row>") << true;
    QTest::newRow("bad address") << QByteArray("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>") << true;
    // Far past the 1048576 rows of a sheet. The cell has no address of its own, so the row number
    // is the one thing to refuse.
    QTest::newRow("row past the sheet") << QByteArray("<row r=\"99999999\"><c><v>1</v></c></row>") << true;
    QTest::newRow("cell cut short") << QByteArray("<row r=\"1\"><c r=\"A1\"") << true;
}

void TestXlsx::refusesDamagedFiles()
{
    QFETCH(QByteArray, rows);
    QFETCH(bool, opens);
    const QString path = file(QStringLiteral("damaged.xlsx"));
    QVERIFY(testing::WritePackage(path, testing::MinimalWorkbook(rows)));
    Workbook wb;
    QCOMPARE(wb.open(path), opens);
    QVERIFY(!wb.sheet(1));
    // The message names the sheet by its number, which is what a user needs to find the damage.
    QVERIFY(wb.error().contains(QStringLiteral("Лист № 1")));
}

namespace {

// Sets the unpacked size the archive declares for `entry`, in its local
// header and in the central directory, and leaves its data as it is.
bool ForgeDeclaredSize(const QString& path, const QByteArray& entry, quint32 size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray z = f.readAll();
    int patched = 0;
    // Goes through the bytes looking for signatures instead of following the archive's structure.
    // 46 is the fixed length of a central directory record, so the fields read below lie inside
    // the buffer.
    for (qsizetype i = 0; i + 46 <= z.size(); ++i) {
        if (z[i] != 'P' || z[i + 1] != 'K') continue;
        qsizetype sizeAt = -1, nameAt = -1, nameLength = 0;
        if (z[i + 2] == 3 && z[i + 3] == 4) { // local header
            // In a local header the unpacked size is at offset 22, the length of the name at 26
            // and the name itself at 30.
            sizeAt = i + 22;
            nameAt = i + 30;
            nameLength = qFromLittleEndian<quint16>(z.constData() + i + 26);
        } else if (z[i + 2] == 1 && z[i + 3] == 2) { // central directory
            // The central directory record has the same fields further on: size at 24, name length
            // at 28, name at 46.
            sizeAt = i + 24;
            nameAt = i + 46;
            nameLength = qFromLittleEndian<quint16>(z.constData() + i + 28);
        }
        // Skips other records that start with PK and those of other entries. mid() stops at the
        // end of the data, so a wild name length just fails to match.
        if (sizeAt < 0 || z.mid(nameAt, nameLength) != entry) continue;
        qToLittleEndian<quint32>(size, z.data() + sizeAt);
        ++patched;
    }
    f.seek(0);
    // The entry must have been found exactly twice, once in each kind of record; otherwise nothing
    // is written. The size field is overwritten in place, so the file keeps its length and need
    // not be cut.
    return patched == 2 && f.write(z) == z.size();
}

// The largest resident size this process has had, in KiB.
long PeakResidentKiB()
{
#ifdef Q_OS_UNIX
    // The system keeps this as a high-water mark that does not fall when memory is given back, so
    // what counts is the difference between two readings.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
#else
    return -1;
#endif
}

} // namespace

void TestXlsx::unpackedSizeIsLimited_data()
{
    // extra parts of zeros (they pack small, as a bomb does), the size the
    // first of them declares (-1: its true size), the limits, and what the
    // message says (empty: the workbook opens)
    QTest::addColumn<QList<int>>("parts");
    QTest::addColumn<int>("declared");
    QTest::addColumn<quint64>("partLimit");
    QTest::addColumn<quint64>("totalLimit");
    QTest::addColumn<QStringList>("message");
    // lots is 1 GiB, which keeps the total out of play where a row is about the limit of one part.
    const quint64 kib = 1024, lots = 1024 * kib * kib;
    // The limits of 256 and 512 KiB both appear as 1 МБ, as the message gives whole megabytes and
    // at least one.
    const QStringList partTooLarge = {"слишком велик", "часть книги xl/media/part0.bin", "больше 1 МБ"};
    const QStringList bookTooLarge = {"слишком велик", "книга в распакованном виде больше 1 МБ"};
    const QStringList damaged = {"поврежден", "xl/media/part0.bin"};
    QTest::newRow("within the limits") << QList<int>{200 * 1024, 200 * 1024} << -1 << 256 * kib << 512 * kib << QStringList();
    // The limit itself is still allowed; refusal starts above it.
    QTest::newRow("exactly the part limit") << QList<int>{256 * 1024} << -1 << 256 * kib << lots << QStringList();
    QTest::newRow("a part past its limit") << QList<int>{300 * 1024} << -1 << 256 * kib << lots << partTooLarge;
    // Each part is below its own 256 KiB, but together they make 600 KiB against a total of 512.
    QTest::newRow("parts together past the total") << QList<int>{200 * 1024, 200 * 1024, 200 * 1024} << -1 << 256 * kib
                                                   << 512 * kib << bookTooLarge;
    // The declared 100 bytes would pass, so the limit has to be held against the bytes that really
    // come out.
    QTest::newRow("declares little, unpacks past the limit") << QList<int>{8 * 1024 * 1024} << 100 << 256 * kib << lots
                                                             << partTooLarge;
    // Both sizes are within the limit, but 100 KiB do not match the declared 100 bytes. That is
    // reported as damage and not as a book too large.
    QTest::newRow("declares little, unpacks within the limit") << QList<int>{100 * 1024} << 100 << 256 * kib << lots
                                                               << damaged;
    // The mismatch the other way: 200 KiB declared, which the limit allows, and 100 bytes
    // delivered.
    QTest::newRow("declares more than it unpacks to") << QList<int>{100} << 200 * 1024 << 256 * kib << lots << damaged;
}

void TestXlsx::unpackedSizeIsLimited()
{
    QFETCH(QList<int>, parts);
    QFETCH(int, declared);
    QFETCH(quint64, partLimit);
    QFETCH(quint64, totalLimit);
    QFETCH(QStringList, message);
    const QString path = file(QStringLiteral("limited.xlsx"));
    QList<QPair<QString, QByteArray>> package =
        testing::MinimalWorkbook("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>");
    // No relationship leads to these parts, yet they count towards the limits like the rest of the
    // package.
    for (int i = 0; i < parts.size(); ++i)
        package.append({QStringLiteral("xl/media/part%1.bin").arg(i), QByteArray(parts[i], '\0')});
    QVERIFY(testing::WritePackage(path, package));
    if (declared >= 0) QVERIFY(ForgeDeclaredSize(path, "xl/media/part0.bin", quint32(declared)));

    Workbook wb;
    const bool opened = wb.open(path, ReadLimits{partLimit, totalLimit});
    QCOMPARE(opened, message.isEmpty());
    if (opened) {
        QVERIFY(wb.sheet(1));
        QCOMPARE(wb.sheet(1)->number(1, 1), 7.0);
        return;
    }
    // A refused book leaves no sheets behind, so nothing half-read can be used.
    QCOMPARE(wb.sheetCount(), 0);
    QVERIFY2(wb.error().contains(QDir::toNativeSeparators(path)), qPrintable(wb.error()));
    for (const QString& words : message) QVERIFY2(wb.error().contains(words), qPrintable(wb.error()));
}

// A small file whose archive declares a huge part costs no memory for it.
void TestXlsx::declaredSizeIsNotBelieved()
{
#ifndef Q_OS_UNIX
    QSKIP("the peak resident size is read with getrusage");
#endif
    const QString path = file(QStringLiteral("forged.xlsx"));
    QList<QPair<QString, QByteArray>> package = testing::MinimalWorkbook("<row r=\"1\"/>");
    package.append({QStringLiteral("xl/media/part0.bin"), QByteArray(64, 'x')});
    QVERIFY(testing::WritePackage(path, package));
    // under the default limits of one part and of the whole book
    const quint32 declared = 900u * 1024 * 1024;
    QVERIFY(declared < ReadLimits().part);
    QVERIFY(ForgeDeclaredSize(path, "xl/media/part0.bin", declared));
    QVERIFY(QFileInfo(path).size() < 4096);

    // Taken after the file has been built and altered, so the memory that took is already in the
    // mark.
    const long before = PeakResidentKiB();
    Workbook wb;
    QVERIFY(!wb.open(path));
    const long grown = PeakResidentKiB() - before;
    QVERIFY2(wb.error().contains(QStringLiteral("поврежден")), qPrintable(wb.error()));
    // 64 MiB leaves room for ordinary work and is still far below the 900 MiB that a buffer of the
    // declared size would fill.
    QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("the peak grew by %1 KiB").arg(grown)));
}

void TestXlsx::failedSaveKeepsOldFile()
{
    // not a workbook at all
    const QString junk = file(QStringLiteral("junk.xlsx"));
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a zip file");
    }
    Workbook bad;
    QVERIFY(!bad.open(junk));
    QVERIFY(!bad.error().isEmpty());
    QVERIFY(!bad.open(file(QStringLiteral("missing.xlsx"))));

    // a save that cannot be written leaves the earlier file whole and no leftovers
    QTemporaryDir local;
    // A folder of its own, because its whole contents are compared at the end; dir_ also holds the
    // files of other slots.
    const QString path = local.filePath(QStringLiteral("kept.xlsx"));
    Workbook wb;
    wb.create();
    wb.sheet(1)->setValue(1, 1, QStringLiteral("первый"));
    QVERIFY(wb.saveAs(path));
    // Keeps the file's bytes as saved. The lambda closes the file on return, so no open handle
    // stands in the way of the saves that follow.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QVERIFY(QDir(local.path()).mkdir(QStringLiteral("dir.xlsx")));
    // The workbook now differs from the file, so any write that reached kept.xlsx would show in
    // the comparison.
    wb.sheet(1)->setValue(1, 1, QStringLiteral("второй"));
    QVERIFY(!wb.saveAs(local.filePath(QStringLiteral("dir.xlsx")))); // a folder is in the way
    QVERIFY(!wb.error().isEmpty());
    // Folders missing from the path are not made; the save fails.
    QVERIFY(!wb.saveAs(local.filePath(QStringLiteral("no/such/folder/x.xlsx"))));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // Hidden files are listed too, so a temporary file left under a dotted name would be found.
    // The folder dir.xlsx is not a file and stays out of the list.
    QCOMPARE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.xlsx")});
    // A failed saveAs() does not rebind the workbook, so a later save() would still go to
    // kept.xlsx.
    QCOMPARE(wb.path(), path); // still bound to the file it was saved to
}

void TestXlsx::templateFormulasSurvive()
{
    const QString path = file(QStringLiteral("formula.xlsx"));
    // Both formulas carry a stored result, 4 and 6, that holds for A1 = 2.
    auto parts = testing::MinimalWorkbook("<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><f>A1*2</f><v>4</v></c></row>"
                                          "<row r=\"3\"><c r=\"A3\"><f>SUM(A1:B1)</f><v>6</v></c></row>");
    for (auto& p : parts) {
        if (p.first == u"xl/_rels/workbook.xml.rels")
            p.second.replace("</Relationships>", "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" Target=\"calcChain.xml\"/></Relationships>");
        if (p.first == u"[Content_Types].xml")
            p.second.replace("</Types>", "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>");
    }
    // The calculation chain lists the cells with formulas by address, so it goes out of date as
    // soon as such a cell moves.
    parts.append({QStringLiteral("xl/calcChain.xml"), "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c r=\"B1\" i=\"1\"/><c r=\"A3\"/></calcChain>"});
    QVERIFY(testing::WritePackage(path, parts));
    Workbook wb;
    QVERIFY(wb.open(path));
    Sheet* s = wb.sheet(1);
    QVERIFY(s->hasFormula(1, 2));
    // B1 should now be 20, but its stored 4 is not recalculated here.
    s->setValue(1, 1, 10.0);
    // Row 2 is empty; deleting it moves the formula of A3 to A2, an address the chain does not
    // list.
    s->deleteRows(2, 2);
    QVERIFY(s->hasFormula(2, 1)); // moved up with its row
    QVERIFY(wb.save());
    QVERIFY2(testing::CheckPackage(path).isEmpty(), qPrintable(testing::CheckPackage(path).join(u'\n')));
    // the stale calculation chain is dropped and a recalculation asked for
    QVERIFY(testing::ReadPart(path, QStringLiteral("xl/calcChain.xml")).isEmpty());
    // The spreadsheet program is asked to work out all formulas on opening, which replaces the
    // stored results that no longer hold.
    QVERIFY(testing::ReadPart(path, QStringLiteral("xl/workbook.xml")).contains("fullCalcOnLoad=\"1\""));
    QVERIFY(testing::ReadPart(path, QStringLiteral("xl/worksheets/sheet1.xml")).contains("<f>A1*2</f>"));
}

void TestXlsx::sharedFormulaWithoutItsMaster()
{
    const QString path = file(QStringLiteral("shared.xlsx"));
    // B1 is the master: it holds the formula's text and the range that shares it. B2 and B3 have
    // just the index 0 and mean nothing without it.
    QVERIFY(testing::WritePackage(path, testing::MinimalWorkbook(
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1*2</f><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>4</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row>")));
    {
        Workbook wb;
        QVERIFY(wb.open(path));
        // Closed before the part is read below.
        QVERIFY(wb.save()); // untouched: the shared formulas stay
    }
    QVERIFY(testing::ReadPart(path, QStringLiteral("xl/worksheets/sheet1.xml")).contains("<f t=\"shared\" si=\"0\"/>"));
    Workbook wb;
    QVERIFY(wb.open(path));
    // Takes away the one cell that holds the text of the shared formula.
    wb.sheet(1)->setValue(QStringLiteral("B1"), QStringLiteral("итого")); // over the formula the others share
    QVERIFY(wb.save());
    const QByteArray sheet = testing::ReadPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // B2 and B3 must lose their formulas along with B1, or they would point to an index that
    // nothing defines. Their last results stay as plain values.
    QVERIFY(!sheet.contains("<f"));
    Workbook rd;
    QVERIFY(rd.open(path));
    QCOMPARE(rd.sheet(1)->text(QStringLiteral("B3")), QStringLiteral("6")); // the values stay
    QVERIFY(!rd.sheet(1)->hasFormula(3, 2));
}

void TestXlsx::severalSheets()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two.xlsx"));
    {
        Workbook wb;
        // The ampersand has to be escaped in the workbook part and come back as one character in
        // sheetName().
        wb.create(QStringList{QStringLiteral("Кандидаты"), QStringLiteral("Итоги & счёт")});
        QCOMPARE(wb.sheetCount(), 2);
        wb.sheet(1)->setValue(1, 1, QStringLiteral("первый"));
        wb.sheet(2)->setValue(3, 2, 42.0);
        // Row 4 has no values, so the cells there exist for their borders alone. They must appear
        // on the second sheet after reading.
        wb.sheet(2)->setBorders(Range{3, 1, 4, 2}, BorderAll);
        QVERIFY2(wb.saveAs(path), qPrintable(wb.error()));
    }
    QVERIFY2(testing::CheckPackage(path).isEmpty(), qPrintable(testing::CheckPackage(path).join('\n')));
    Workbook back;
    QVERIFY(back.open(path));
    QCOMPARE(back.sheetCount(), 2);
    QCOMPARE(back.sheetName(1), QStringLiteral("Кандидаты"));
    QCOMPARE(back.sheetName(2), QStringLiteral("Итоги & счёт"));
    QCOMPARE(back.sheet(1)->text(1, 1), QStringLiteral("первый"));
    // The first sheet has nothing at the place where the second holds 42, so the two do not share
    // cells.
    QCOMPARE(back.sheet(1)->text(3, 2), QString());
    QCOMPARE(back.sheet(2)->number(3, 2), 42.0);
    QCOMPARE(back.sheet(2)->format(4, 1).borders, BorderLeft | BorderTop | BorderBottom | BorderRight);
    QVERIFY(!back.sheet(3));
    // one name is the one sheet as before
    Workbook one;
    // create() takes one name or a list of names; a single one gives a workbook with one sheet.
    one.create(QStringLiteral("Лист1"));
    QCOMPARE(one.sheetCount(), 1);
}

// Runs the slots under a QCoreApplication, so no display is needed even though colours and column
// widths are tested.
QTEST_GUILESS_MAIN(TestXlsx)
#include "test_xlsx.moc"
