// EAN-13 codes: validation, in-store codes, the display form, the symbol's
// modules, the picture (decoded back with zbar), the search by code, and the
// price tags written through the workbook layer.

#include "core/db/session.h"
#include "core/login/login.h"
#include "reporting/xlsx/workbook.h"
#include "tests/reporting/package_check.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/shop_fixture.h"
#include "warehouse/barcode/FBarCod.h"
#include "warehouse/barcode/barcod.h"
#include "warehouse/barcode/pricetag.h"
#include "warehouse/barcode/search.h"
#include "warehouse/barcode/xlsx_picture.h"
#include "zbar_decode.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

using namespace barcode;
using namespace testing;

namespace {

// A working folder with its database and the built templates.
struct Folder {
    // Members are destroyed in reverse order, so the session s goes before the working folder wd
    // that holds its database file.
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    bool open(const QString& target)
    {
        // The folders are made first because QFile::copy does not create a missing directory. The
        // returned bool covers the working folder and the database, not the template copies.
        QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        QDir(wd.path()).mkpath(QStringLiteral("TMP_XLS"));
        for (const char* f : {"ценник.xlsx", "сотрудники.xlsx"})
            QFile::copy(QDir(QStringLiteral(TSK_FORMS_DIR)).filePath(QString::fromUtf8(f)),
                        QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/") + QString::fromUtf8(f)));
        return wd.ok() && openTarget(s, wd.dbFile(), target).ok;
    }
};

// Turns PNG bytes back into a picture. Empty or unreadable bytes leave the image null, so a caller
// can take isNull() as the sign of failure.
QImage pngImage(const QByteArray& png)
{
    QImage img;
    img.loadFromData(png, "PNG");
    return img;
}

} // namespace

// A slot ending in _data fills the rows for the test of the same name, which then runs once per
// row. Tests that need a database or templates build their own Folder, so files written by one do
// not reach the next.
class TestBarcode : public QObject {
    Q_OBJECT
private slots:
    void validation_data();
    void validation();
    void checkDigit_data();
    void checkDigit();
    void generatedCodes();
    void formatting_data();
    void formatting();
    void modulesOfTheSymbol();
    void pictureDecodes_data();
    void pictureDecodes();
    void pictureGeometry();
    void noPictureWithoutThirteenDigits_data();
    void noPictureWithoutThirteenDigits();
    void searchByCode_data();
    void searchByCode();
    void priceTag_data();
    void priceTag();
    void priceTagWithoutBarcode();
    void priceTagFormOpen();
    void priceTagSheet();
    void pictureRefusesBadInput();
};

// The last digit must bring the weighted sum to a multiple of ten, with weights 1 and 3
// alternating from the left. For 4600000000060 that is 4 + 6*3 + 6*3 = 40, so the check digit is 0
// and a final 1 is refused.
void TestBarcode::validation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("check digit 0") << "4600000000060" << true;
    QTest::newRow("wrong check digit") << "4600000000061" << false;
    QTest::newRow("first digit 0") << "0012345678905" << true;
    QTest::newRow("known code") << "4006381333931" << true;
    QTest::newRow("known code, last digit off") << "4006381333932" << false;
    QTest::newRow("another known code") << "5901234123457" << true;
    QTest::newRow("12 digits") << "460000000006" << false;
    QTest::newRow("14 digits") << "46000000000600" << false;
    // Blanks and dashes do not count as part of the code: the dashed row below has 16 characters
    // but still thirteen digits.
    QTest::newRow("blanks around") << "  4600000000060 " << true;
    QTest::newRow("dashes between") << "4600-0000-0006-0" << true;
    QTest::newRow("spaces between") << "4 600000 000060" << true;
    // Thirteen characters, but one is a letter, so the length alone must not be enough to pass.
    QTest::newRow("letter O for zero") << "46O0000000060" << false;
    QTest::newRow("letters only") << "ABCDEFGHIJKLM" << false;
    QTest::newRow("empty") << "" << false;
    // The swap moves the first 6 from weight 3 to weight 1. The sum drops from 40 to 28, which
    // would need a check digit of 2, not 0.
    QTest::newRow("two digits swapped") << "4060000000060" << false;
}

void TestBarcode::validation()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(FValidBarCode(text), valid);
}

// Twelve digits in, the thirteenth out. Twelve nines give 6*9 + 6*9*3 = 216, and 4 more reach 220.
// Where the sum is already a multiple of ten, as with twelve zeros, the answer has to be 0 and not
// 10.
void TestBarcode::checkDigit_data()
{
    QTest::addColumn<QString>("twelve");
    QTest::addColumn<int>("digit");
    QTest::newRow("460000000006") << "460000000006" << 0;
    QTest::newRow("001234567890") << "001234567890" << 5;
    QTest::newRow("400638133393") << "400638133393" << 1;
    QTest::newRow("590123412345") << "590123412345" << 7;
    QTest::newRow("000000000000") << "000000000000" << 0;
    QTest::newRow("999999999999") << "999999999999" << 4;
}

void TestBarcode::checkDigit()
{
    QFETCH(QString, twelve);
    QFETCH(int, digit);
    QCOMPARE(CheckDigit(twelve), digit);
}

void TestBarcode::generatedCodes()
{
    // The set folds equal codes into one entry, so a final size of 500 means that no two calls
    // returned the same code.
    QSet<QString> seen;
    for (int i = 0; i < 500; ++i) {
        const QString c = GetBarCode();
        QCOMPARE(c.size(), 13);
        QVERIFY2(c.startsWith(QStringLiteral("46")), qPrintable(c));
        for (int k = 2; k < 12; ++k) // the ten random digits QVERIFY2(c.at(k) >= u'0' && c.at(k) <= u'8', qPrintable(c));
        QVERIFY2(FValidBarCode(c), qPrintable(c));
        seen.insert(c);
    }
    QCOMPARE(seen.size(), 500);
}

// Only a valid code is regrouped as 1, 6 and 6 digits, with its own separators dropped first.
// Other text comes back untouched, so the field may also hold a free-form article number.
void TestBarcode::formatting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("valid") << "4600000000060" << "4 600000 000060";
    QTest::newRow("valid with dashes") << "4600-0000-0006-0" << "4 600000 000060";
    QTest::newRow("invalid unchanged") << "4600000000061" << "4600000000061";
    QTest::newRow("short unchanged") << "12345" << "12345";
    QTest::newRow("text unchanged") << "арт. 15" << "арт. 15";
}

void TestBarcode::formatting()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(FormatBarCode(text), shown);
}

// The 95 modules run: start guard 0-2, six left digits of 7 modules from 3, centre guard 45-49,
// six right digits from 50, end guard 92-94. The first digit has no modules of its own; it is
// carried by the choice of L or G for the left digits.
void TestBarcode::modulesOfTheSymbol()
{
    // Returns the modules as text, 1 for a bar and 0 for a space, so a mismatch is readable in the
    // log. The result is dereferenced unchecked, so pass only a code that yields modules.
    auto bits = [](const QString& code, int from, int count) {
        const auto m = Ean13Modules(code);
        QString s;
        for (int k = from; k < from + count; ++k) s += (*m)[k] ? u'1' : u'0';
        return s;
    };
    // first digit 0: all six left digits in the L pattern
    const QString zero = QStringLiteral("0012345678905");
    QCOMPARE(bits(zero, 0, 3), QStringLiteral("101"));
    const char* const L[] = {"0001101", "0011001", "0010011", "0111101", "0100011", "0110001"};
    // L holds the patterns for digits 0 to 5 only, which is enough because those are the left
    // digits of this code. For i = 2 the digit is 2, expected at modules 17 to 23.
    for (int i = 0; i < 6; ++i) QCOMPARE(bits(zero, 3 + 7 * i, 7), QString::fromLatin1(L[QString(zero.at(i + 1)).toInt()]));
    QCOMPARE(bits(zero, 45, 5), QStringLiteral("01010"));
    QCOMPARE(bits(zero, 92, 3), QStringLiteral("101"));
    // first digit 4: L G L L G G; digit 6 in G is 0000101, digit 0 in G is 0100111
    const QString four = QStringLiteral("4600000000060");
    QCOMPARE(bits(four, 3, 7), QStringLiteral("0101111"));  // 6 in L
    QCOMPARE(bits(four, 10, 7), QStringLiteral("0100111")); // 0 in G
    QCOMPARE(bits(four, 17, 7), QStringLiteral("0001101")); // 0 in L
    // right digits in R: the last one, 0, is 1110010
    QCOMPARE(bits(four, 85, 7), QStringLiteral("1110010"));
    // every digit has two bars and two spaces: 95 modules, 30 bars in all
    const auto m = Ean13Modules(four);
    // A bar starts at a dark module with no dark one before it; k == 0 is tested first so that
    // index -1 is never read. The three guards give 6 bars and the twelve drawn digits 24.
    int bars = 0;
    for (int k = 0; k < 95; ++k)
        if ((*m)[k] && (k == 0 || !(*m)[k - 1])) ++bars;
    QCOMPARE(bars, 30);
    // Too few digits, and thirteen characters with a letter among them, both give no modules at
    // all.
    QVERIFY(!Ean13Modules(QStringLiteral("460000000006")));
    QVERIFY(!Ean13Modules(QStringLiteral("46000000000a0")));
}

// Five fixed codes at two module widths make ten rows. Their first digits 0, 4, 5 and 9 call for
// different L and G orders on the left side.
void TestBarcode::pictureDecodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("module");
    for (const char* c : {"4600000000060", "0012345678905", "4006381333931", "5901234123457", "9780201379624"}) {
        for (int m : {2, 4})
            QTest::newRow(qPrintable(QStringLiteral("%1 x%2").arg(QLatin1String(c)).arg(m))) << QString::fromLatin1(c) << m;
    }
    // These codes differ from run to run, so the row name carries the code and a failure can be
    // repeated with it.
    for (int i = 0; i < 5; ++i) {
        const QString c = GetBarCode();
        QTest::newRow(qPrintable(QStringLiteral("generated %1").arg(c))) << c << 2;
    }
}

// The decoder is independent of the drawing code, so agreement means the symbol is readable and
// not merely self-consistent. Comparing with a one-entry list also rules out a second symbol being
// found in the picture.
void TestBarcode::pictureDecodes()
{
    QFETCH(QString, code);
    QFETCH(int, module);
    PictureStyle style;
    style.module = module;
    const QImage img = DrawBarCode(code, style);
    QVERIFY(!img.isNull());
    QCOMPARE(DecodeEan13(img), QStringList{code});
    // the PNG of the picture holds the same
    QCOMPARE(DecodeEan13(pngImage(BarCodePng(code, style))), QStringList{code});
}

void TestBarcode::pictureGeometry()
{
    const QString code = QStringLiteral("4600000000060");
    // Drawn without a style and measured against Geometry(2), so this test also fixes the default
    // module width at two pixels.
    const QImage img = DrawBarCode(code);
    const PictureGeometry g = Geometry(2);
    QCOMPARE(img.size(), QSize(g.width, g.height));
    // Left quiet zone, symbol and right quiet zone: 113 modules of 2 pixels, 226 in all.
    QCOMPARE(g.width, (11 + 95 + 7) * 2);
    QCOMPARE(g.height, 75);
    const auto m = Ean13Modules(code);
    auto black = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    // true module widths: each module is exactly two pixel columns of one colour
    const int y = g.barTop + 5;
    // Module k covers columns firstBarX + 2k and the next one, so module 94 ends at firstBarX +
    // 189. A picture that was scaled or smoothed would fail here.
    for (int k = 0; k < 95; ++k)
        for (int dx = 0; dx < 2; ++dx)
            QVERIFY2(black(g.firstBarX + 2 * k + dx, y) == (*m)[k], qPrintable(QStringLiteral("module %1").arg(k)));
    // quiet zones: nothing but white beside the bars, 11 modules left, 7 right
    for (int x = 0; x < g.firstBarX; ++x) QVERIFY(!black(x, y));
    for (int x = g.firstBarX + 95 * 2; x < g.width; ++x) QVERIFY(!black(x, y));
    // guards reach lower than the data bars
    QVERIFY(black(g.firstBarX, g.guardBottom));             // start guard
    // The centre guard is 01010 from module 45, so its first bar is module 46.
    QVERIFY(black(g.firstBarX + 2 * 46, g.guardBottom));    // centre guard
    // Module 4 is a bar here, the second module of 6 in L (0101111), so the first half has to
    // hold: just below barBottom a data bar has ended while the guards go on. With a space at
    // module 4 the check would say nothing.
    QVERIFY(!black(g.firstBarX + 2 * 4, g.barBottom + 1) || !(*m)[4]);
    QVERIFY(black(g.firstBarX, g.barTop));
    QVERIFY(!black(g.firstBarX, g.barTop - 1));
    // the digits are drawn under the bars, the first one in the left quiet zone
    int inkLeft = 0;
    // Counts dark pixels left of the first bar, from the digit line down. The exact shape depends
    // on the font, so any ink is accepted.
    for (int yy = g.digitTop; yy < g.height; ++yy)
        for (int x = 0; x < g.firstBarX; ++x) inkLeft += black(x, yy);
    QVERIFY(inkLeft > 0);
    // colour
    PictureStyle blue;
    // The style colours the bars, while the background, probed in the corner, stays white.
    blue.color = Qt::blue;
    const QImage b = DrawBarCode(code, blue);
    QCOMPARE(QColor(b.pixel(g.firstBarX, y)), QColor(Qt::blue));
    QCOMPARE(QColor(b.pixel(0, 0)), QColor(Qt::white));
}

// Drawing is stricter than FValidBarCode: the dashed code is valid there, yet it gives no picture.
// A caller has to pass the thirteen bare digits.
void TestBarcode::noPictureWithoutThirteenDigits_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("12 digits") << "460000000006";
    QTest::newRow("14 digits") << "46000000000600";
    QTest::newRow("valid digits with dashes") << "4600-0000-0006-0";
    QTest::newRow("empty") << "";
}

void TestBarcode::noPictureWithoutThirteenDigits()
{
    QFETCH(QString, code);
    QVERIFY(DrawBarCode(code).isNull());
    QVERIFY(BarCodePng(code).isEmpty());
}

void TestBarcode::searchByCode_data()
{
    addTargetRows();
}

// Runs on each database target, since the upper-case comparison is done on Cyrillic-capable data
// and must come out the same on all of them.
void TestBarcode::searchByCode()
{
    QFETCH(QString, target);
    Folder f;
    QVERIFY(f.open(target));
    Shop shop(f.s);
    const double g = shop.gruppa(QStringLiteral("Напитки"));
    const double tea = shop.tovar(QStringLiteral("Чай"), 0, g, QStringLiteral("4600000000060"), {}, 100);
    f.s.exec(QStringLiteral("update tovar set stnds = 20, edizm = 'уп.' where id = ?"), {tea});
    shop.tovar(QStringLiteral("Кофе"), 0, g, QStringLiteral("ab-1"));
    shop.tovar(QStringLiteral("Какао"), 0, g, QStringLiteral("AB-1"));
    f.s.PCommit();

    // Blanks around the code are ignored. The found row carries the group's name and the price
    // fields along with the id.
    QList<FoundItem> r = FindByCode(f.s, QStringLiteral(" 4600000000060 "));
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].id, tea);
    QCOMPARE(r[0].name, QStringLiteral("Чай"));
    QCOMPARE(r[0].group, QStringLiteral("Напитки"));
    QCOMPARE(r[0].stnds, 20.0);
    QCOMPARE(r[0].cenar, 100.0);
    QCOMPARE(r[0].edizm, QStringLiteral("уп."));
    // the code is compared in upper case: two items share "AB-1"
    QCOMPARE(FindByCode(f.s, QStringLiteral("ab-1")).size(), 2);
    // A well-formed but unused code finds nothing, and neither does a blank one, which must not
    // match items that have no code.
    QVERIFY(FindByCode(f.s, QStringLiteral("4600000000061")).isEmpty());
    QVERIFY(FindByCode(f.s, QStringLiteral("   ")).isEmpty());
    // a part of a code is not the code
    QVERIFY(FindByCode(f.s, QStringLiteral("460000")).isEmpty());
}

// cenar is the price before VAT and stnds the rate in percent: 1041.71 * 1.2 = 1250.052, shown as
// 1250 roubles 05 kopecks. The thousands separator is a no-break space.
void TestBarcode::priceTag_data()
{
    QTest::addColumn<double>("cenar");
    QTest::addColumn<double>("stnds");
    QTest::addColumn<QString>("price");
    QTest::newRow("with VAT") << 1041.71 << 20.0 << QStringLiteral("1\u00a0250 руб. 05 коп. / шт.");
    QTest::newRow("no VAT") << 15.5 << 0.0 << QStringLiteral("15 руб. 50 коп. / шт.");
    // 0.125 is exact in binary, so this is a true half, 12.5 kopecks, and not a value already a
    // little above or below it.
    QTest::newRow("half kopeck rounds up") << 0.125 << 0.0 << QStringLiteral("0 руб. 13 коп. / шт.");
}

// Follows one tag from its data to the saved file, then reads the cells and the raw package parts
// back. The picture's width is 113 * 0.4 = 45.2 mm, which at 36000 EMU to the millimetre is cx
// 1627200.
void TestBarcode::priceTag()
{
    QFETCH(double, cenar);
    QFETCH(double, stnds);
    QFETCH(QString, price);
    Folder f;
    QVERIFY(f.open(QStringLiteral("embedded")));
    // Name, code and unit are padded on purpose; the cells checked below must hold them trimmed.
    PriceTagData d{QStringLiteral("  Чай зелёный  "), QStringLiteral(" 4600000000060 "), QStringLiteral("шт. "), cenar, stnds};
    QCOMPARE(PriceTagPrice(d), price);
    const PriceTagResult r = PrintPriceTag(d);
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(QFileInfo(r.workFile).fileName().startsWith(u'C'));
    QVERIFY(r.workFile.endsWith(QStringLiteral("012.xlsx")));
    QCOMPARE(f.ui.opened, QStringList{r.workFile});
    QCOMPARE(CheckPackage(r.workFile), QStringList());

    xlsx::Workbook wb;
    QVERIFY(wb.open(r.workFile));
    xlsx::Sheet* s = wb.sheet(1);
    QCOMPARE(s->text(QStringLiteral("A1")), QStringLiteral("Чай зелёный"));
    QCOMPARE(s->text(QStringLiteral("A2")), QStringLiteral("код: 4600000000060"));
    QCOMPARE(s->text(QStringLiteral("A3")), price);
    QCOMPARE(s->text(QStringLiteral("A4")), QString());

    // the picture over A4 reads back as the code
    const QByteArray drawing = ReadPart(r.workFile, QStringLiteral("xl/drawings/drawing1.xml"));
    // Drawing anchors count rows and columns from zero, so A4 is row 3, column 0.
    QVERIFY(drawing.contains("<xdr:row>3</xdr:row>"));
    QVERIFY(drawing.contains("<xdr:col>0</xdr:col>"));
    QVERIFY(ReadPart(r.workFile, QStringLiteral("xl/worksheets/sheet1.xml")).contains("<drawing r:id="));
    const QImage picture = pngImage(ReadPart(r.workFile, QStringLiteral("xl/media/ean13_1.png")));
    QVERIFY(!picture.isNull());
    QCOMPARE(DecodeEan13(picture), QStringList{QStringLiteral("4600000000060")});
    // printed with 0.4 mm modules: 113 modules wide
    QVERIFY(drawing.contains(QByteArray("cx=\"") + QByteArray::number(qint64(113 * 0.4 * 36000)) + "\""));
}

void TestBarcode::priceTagWithoutBarcode()
{
    Folder f;
    QVERIFY(f.open(QStringLiteral("embedded")));
    // no code: A2 empty; a valid code written with dashes gives no picture
    for (const QString& code : {QString(), QStringLiteral("4600-0000-0006-0")}) {
        // The tag is still printed without a picture. A2 keeps the code as it was typed, dashes
        // included.
        const PriceTagResult r = PrintPriceTag({QStringLiteral("Услуга"), code, QStringLiteral("час"), 100, 0});
        QVERIFY2(r.ok, qPrintable(r.message));
        xlsx::Workbook wb;
        QVERIFY(wb.open(r.workFile));
        QCOMPARE(wb.sheet(1)->text(QStringLiteral("A2")), code.isEmpty() ? QString() : QStringLiteral("код: ") + code);
        QVERIFY(ReadPart(r.workFile, QStringLiteral("xl/drawings/drawing1.xml")).isEmpty());
        QCOMPARE(CheckPackage(r.workFile), QStringList());
    }
}

void TestBarcode::priceTagFormOpen()
{
    Folder f;
    QVERIFY(f.open(QStringLiteral("embedded")));
    // Removed after open(), which is what puts the template there. The failure must come back as a
    // message, with no file handed to the platform.
    QFile::remove(QDir(f.wd.path()).filePath(QStringLiteral("FORM_EXCEL/ценник.xlsx")));
    const PriceTagResult r = PrintPriceTag({QStringLiteral("Чай"), {}, QStringLiteral("шт."), 1, 0});
    QVERIFY(!r.ok);
    QVERIFY(!r.message.isEmpty());
    QVERIFY(f.ui.opened.isEmpty());
}

void TestBarcode::priceTagSheet()
{
    Folder f;
    QVERIFY(f.open(QStringLiteral("embedded")));
    const PriceTagResult r = PriceTagSheet();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(CheckPackage(r.workFile), QStringList());
    xlsx::Workbook wb;
    QVERIFY(wb.open(r.workFile));
    xlsx::Sheet* s = wb.sheet(1);
    // four copies of the template's tag: A1:A4, B1:B4, A5:A8, B5:B8
    const xlsx::CellFormat a1 = s->format(1, 1);
    QVERIFY(a1.bold);
    // The pairs are row and column: B1, A5 and B5, the top cells of the other three tags.
    for (auto [row, col] : {std::pair{1, 2}, {5, 1}, {5, 2}}) {
        QCOMPARE(s->format(row, col).bold, a1.bold);
        QCOMPARE(s->format(row, col).fontSize, a1.fontSize);
    }
    // Row 7 is the third row of the lower tags, so B7 must look like A3; likewise row 8 takes its
    // height from row 4.
    QCOMPARE(s->format(7, 2).fontSize, s->format(3, 1).fontSize);
    QCOMPARE(s->columnWidth(2), s->columnWidth(1));
    QCOMPARE(s->rowHeight(8), s->rowHeight(4));
    QCOMPARE(s->text(QStringLiteral("A1")), QString());
}

void TestBarcode::pictureRefusesBadInput()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.xlsx"));
    xlsx::Workbook wb;
    wb.create();
    QVERIFY(wb.saveAs(path));
    // The bytes are taken before the refused calls, and the lambda's own QFile is closed again
    // when it returns.
    const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // no picture, no such sheet: the file stays as it was
    QVERIFY(!AddPictureToWorkbook(path, 1, 1, 1, {}, 10, 10).ok);
    // The picture is good this time; what fails is sheet 2, which the new workbook does not have.
    QVERIFY(!AddPictureToWorkbook(path, 2, 1, 1, BarCodePng(QStringLiteral("4600000000060")), 10, 10).ok);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // a second picture on a sheet that has one is refused rather than half-written
    QVERIFY(AddPictureToWorkbook(path, 1, 2, 3, BarCodePng(QStringLiteral("4600000000060")), 10, 10).ok);
    // The target cell differs from the first picture's, so it is the sheet that is limited to one,
    // not the cell. The package must still be well formed after the refusal.
    QVERIFY(!AddPictureToWorkbook(path, 1, 5, 1, BarCodePng(QStringLiteral("4600000000060")), 10, 10).ok);
    QCOMPARE(CheckPackage(path), QStringList());
}

// Not the guiless variant: drawing the digits as text needs Qt's font system, which needs a GUI
// application object.
QTEST_MAIN(TestBarcode)
#include "test_barcode.moc"
