// The goods import from workbooks: column letters, the parameters' checks,
// reading a sheet of an .xlsx (made here by our workbook layer or by hand) and
// of a legacy .xls (converted from it by LibreOffice), the refusals of bad
// files and cells, and the transfer into the catalogue with its statuses,
// its refusals and its second run.

#include "core/common/money.h"
#include "exchange/import/goods_import.h"
#include "exchange/import/sheet_reader.h"
#include "exchange_fixture.h"
#include "reporting/report.h"
#include "reporting/worktable.h"
#include "tests/reporting/package_check.h"
#include "warehouse/operations/outcome.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstring>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>

// Lets QtTest keep ImportParams in a QVariant, which addColumn and QFETCH need. The macro has to
// stand outside the namespaces and before the first use.
Q_DECLARE_METATYPE(exchange::ImportParams)

using namespace testing;
using namespace exchange;

namespace {

// A work table row as the tests compare it. Rows() fills it by position, so the order of the
// fields has to match the columns of its select.
struct Row {
    QString name, kod, kod5, atol;
    double cena = 0, kolvo = 0;
    int ok = 0, src = 0;
};

// Reads the table behind the importer's back. The name in the query is the one each test gives to
// its WorkTable, and the order by rowid makes index 0 the first row read from the sheet.
QList<Row> Rows(reporting::WorkTable& t)
{
    QList<Row> out;
    QSqlQuery q(t.database());
    q.exec(QStringLiteral("select NAME, KOD, KOD5, ATOL, CENA, kolvo, OK, SRC from k_1_19 order by rowid"));
    while (q.next())
        out << Row{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toInt(), q.value(7).toInt()};
    return out;
}

QList<int> Statuses(reporting::WorkTable& t)
{
    QList<int> out;
    for (const Row& r : Rows(t)) out << r.ok;
    return out;
}

// A fresh work table, read from `path` with the default layout.
ReadResult Read(reporting::WorkTable& t, const QString& path, const ImportParams& p = {})
{
    // The table is made anew for each read, so a second Read() on the same table doesn't add to
    // the rows of the first.
    if (!CreateWorkTable(t).ok) return {false, QStringLiteral("no work table"), 0};
    return ReadWorkbook(path, p, t);
}

// Values in the order name, stock, price, code, producer, external code. They mix what real sheets
// mix: numbers as numbers and as text, a long code in a number cell, a code with leading zeros,
// stray apostrophes and blanks, empty cells.
const QList<GoodsRow> kSample = {
    {QStringLiteral("Чай 'Липтон' "), 5, 12.5, 4600000000013.0, QStringLiteral("Unilever"), QStringLiteral("100")},
    {QStringLiteral("Кофе"), QStringLiteral("2"), QStringLiteral("12,5"), QStringLiteral("'A-1'"), QStringLiteral(" Nestle "), {}},
    {QStringLiteral("Сахар"), {}, {}, QStringLiteral("000123"), {}, {}},
};

// Tries both names the program is installed under. An empty result means neither was found, and
// readsLegacyWorkbooks is then skipped.
QString SofficePath()
{
    QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    return office;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which QtTest then runs
// once for each row.
class TestGoodsImport : public QObject {
    Q_OBJECT
private slots:
    void columnNames_data();
    void columnNames();
    void parameters_data();
    void parameters();
    void readsTheSheetUpToTheFirstBlankName();
    void refusesCellsItCannotRead_data();
    void refusesCellsItCannotRead();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void formulasMergedCellsAndTexts();
    void readsLegacyWorkbooks();
    void readerStreamsThatAreRefused_data();
    void readerStreamsThatAreRefused();
    void readerThatDiesOrHangsIsAMessage_data();
    void readerThatDiesOrHangsIsAMessage();
    void transfersNewItemsOnly_data();
    void transfersNewItemsOnly();
    void refusesRowsTheCatalogueCannotHold_data();
    void refusesRowsTheCatalogueCannotHold();
    void readOnlyLevelsTransferNothing();
    void tenThousandRows();
};

// The letters count from 1 with no zero digit, so the edges are where a letter rolls over: 52 =
// 1*26 + 26 is AZ, 53 = 2*26 + 1 is BA, 130 = 4*26 + 26 is DZ. 131 is past the last column
// supported and gives an empty name.
void TestGoodsImport::columnNames_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    const QList<QPair<int, const char*>> cases = {{1, "A"},   {26, "Z"},   {27, "AA"}, {52, "AZ"},  {53, "BA"},
                                                  {78, "BZ"}, {79, "CA"},  {105, "DA"}, {130, "DZ"}, {131, ""}};
    for (const auto& [c, n] : cases) QTest::newRow(qPrintable(QString::number(c))) << c << QString::fromLatin1(n);
}

void TestGoodsImport::columnNames()
{
    QFETCH(int, column);
    QFETCH(QString, name);
    QCOMPARE(reporting::GetAddr(column), name);
}

void TestGoodsImport::parameters_data()
{
    QTest::addColumn<ImportParams>("p");
    QTest::addColumn<QString>("refusal"); // a fragment; empty: accepted
    ImportParams p;
    QTest::newRow("defaults") << p << QString();
    // Back to the defaults before each case, so that only one field is ever out of range and the
    // refusal can be tied to it.
    p = {};
    p.atol = 130;
    QTest::newRow("column 130") << p << QString();
    p = {};
    p.sheet = 0;
    QTest::newRow("sheet 0") << p << QStringLiteral("листа");
    p = {};
    p.firstRow = 0;
    QTest::newRow("row 0") << p << QStringLiteral("первой строки");
    p = {};
    // Zero switches off an optional column such as the external code, but the name can't be left
    // out: a blank name is what ends the reading.
    p.name = 0;
    QTest::newRow("no name column") << p << QStringLiteral("наименования");
    p = {};
    p.kod = -1;
    QTest::newRow("negative column") << p << QStringLiteral("кода товара");
    p = {};
    p.cena = 131;
    QTest::newRow("column 131") << p << QStringLiteral("цены реализации");
}

void TestGoodsImport::parameters()
{
    QFETCH(ImportParams, p);
    QFETCH(QString, refusal);
    const QString r = CheckParams(p);
    // The empty case needs its own branch, because contains() with an empty string is true for any
    // text and would let a refusal pass.
    if (refusal.isEmpty()) QVERIFY2(r.isEmpty(), qPrintable(r));
    else QVERIFY2(r.contains(refusal), qPrintable(r));
}

// The sample fills rows 4 to 6, the default first row being 4. The extra cells put a blank name in
// row 7 and a real one in row 8, which must not be reached.
void TestGoodsImport::readsTheSheetUpToTheFirstBlankName()
{
    ExDb f;
    const QString book = f.file(QStringLiteral("goods.xlsx"));
    // row 7 has no name (only a blank), row 8 is never read
    QVERIFY(WriteGoodsBook(book, kSample,
                           {{7, 4, QStringLiteral("   ")}, {7, 8, QStringLiteral("X")}, {8, 4, QStringLiteral("Соль")}}));
    reporting::WorkTable t(QStringLiteral("k_1_19"));
    const ReadResult r = Read(t, book);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.rows, 3);
    const QList<Row> rows = Rows(t);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].name, QStringLiteral("Чай Липтон")); // apostrophes gone, trimmed
    // The cell holds the double 4600000000013.0. The usual short conversion of a double would give
    // an exponent and lose digits of the barcode.
    QCOMPARE(rows[0].kod, QStringLiteral("4600000000013"));     // a number cell as plain digits
    QCOMPARE(rows[0].kod5, QStringLiteral("Unilever"));
    QCOMPARE(rows[0].cena, 12.5);
    QCOMPARE(rows[0].kolvo, 5.0);
    QCOMPARE(rows[0].atol, QString()); // column 0: not read
    // SRC is the row number in the sheet, not in the table: the first row read came from row 4.
    QCOMPARE(rows[0].src, 4);
    QCOMPARE(rows[1].kod, QStringLiteral("A-1"));
    QCOMPARE(rows[1].kod5, QStringLiteral("Nestle"));
    QCOMPARE(rows[1].cena, 12.5); // "12,5" as text
    QCOMPARE(rows[1].kolvo, 2.0);
    QCOMPARE(rows[2].kod, QStringLiteral("000123")); // a text keeps its zeros
    QCOMPARE(rows[2].cena, 0.0);
    // Reading gives every row the status NotYet. Only a transfer followed by ApplyStatuses changes
    // it.
    for (const Row& row : rows) QCOMPARE(row.ok, int(NotYet));
    QCOMPARE(ImportedText(3), QStringLiteral("Выполнено\rИмпортировано записей 3\rДалее для переноса в базу данных выполнить Перенос"));

    // the external code column when asked for, and another first row
    ImportParams p;
    p.atol = 11;
    // Starts below the tea, leaving the coffee and the sugar. A count of 2 and not 5 also shows
    // that the first read was cleared away.
    p.firstRow = 5;
    QVERIFY(Read(t, book, p).ok);
    QCOMPARE(Rows(t).size(), 2);
    QCOMPARE(Rows(t)[0].name, QStringLiteral("Кофе"));
    // Back to row 4, since only the tea has an external code to check.
    p.firstRow = 4;
    QVERIFY(Read(t, book, p).ok);
    QCOMPARE(Rows(t)[0].atol, QStringLiteral("100"));
}

void TestGoodsImport::refusesCellsItCannotRead_data()
{
    QTest::addColumn<QByteArray>("row5");  // the sheet XML of row 5 (row 4 is good)
    QTest::addColumn<QString>("message");
    // A complete row in the default layout: name in D, price in G, producer in J. The J cells keep
    // the sheet wide enough, as a layout column beyond the sheet is refused before any row is
    // read.
    const QByteArray good = "<row r=\"4\"><c r=\"D4\" t=\"inlineStr\"><is><t>Чай</t></is></c><c r=\"G4\"><v>10</v></c>"
                            "<c r=\"J4\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    // Puts the bad cell between D5 and J5. The cells F, G and H used below all fit there in column
    // order.
    auto row = [&](const char* cells) {
        return good + "<row r=\"5\"><c r=\"D5\" t=\"inlineStr\"><is><t>Кофе</t></is></c>" + QByteArray(cells) +
               "<c r=\"J5\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    };
    QTest::newRow("price is a word") << row("<c r=\"G5\" t=\"inlineStr\"><is><t>двенадцать</t></is></c>")
                                     << QStringLiteral("Ошибка чтения поля ЦЕНА РЕАЛИЗАЦИИ\rG5");
    // Has to be refused as a whole and not read up to the second point, which would make a price
    // of 1.02.
    QTest::newRow("price is a date text") << row("<c r=\"G5\" t=\"inlineStr\"><is><t>01.02.2024</t></is></c>")
                                          << QStringLiteral("Ошибка чтения поля ЦЕНА РЕАЛИЗАЦИИ\rG5");
    // A cell of type e holds an error value of Excel; its text must not pass for data.
    QTest::newRow("price is an error") << row("<c r=\"G5\" t=\"e\"><v>#N/A</v></c>")
                                       << QStringLiteral("Ошибка чтения поля ЦЕНА РЕАЛИЗАЦИИ\rG5");
    QTest::newRow("stock is a word") << row("<c r=\"F5\" t=\"inlineStr\"><is><t>много</t></is></c>")
                                     << QStringLiteral("Ошибка чтения поля ОСТАТОК\rF5");
    QTest::newRow("code is an error") << row("<c r=\"H5\" t=\"e\"><v>#REF!</v></c>")
                                      << QStringLiteral("Ошибка чтения поля КОД ТОВАРА\rH5");
}

// The expected message has the field on its first line and the cell address on the second, so the
// user can go straight to the cell.
void TestGoodsImport::refusesCellsItCannotRead()
{
    QFETCH(QByteArray, row5);
    QFETCH(QString, message);
    ExDb f;
    const QString book = f.file(QStringLiteral("bad.xlsx"));
    QVERIFY(WritePackage(book, MinimalWorkbook(row5)));
    reporting::WorkTable t(QStringLiteral("k_1_19"));
    const ReadResult r = Read(t, book);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    // the rows before the failure stay, the failing one is not kept
    QCOMPARE(r.rows, 1);
    // Reading stops at the bad row but doesn't undo the good one, so row 4 is still in the table.
    QCOMPARE(Rows(t).size(), 1);
    QCOMPARE(Rows(t)[0].name, QStringLiteral("Чай"));
}

// kind is a key word that the test turns into a file or a parameter; message is the part of the
// refusal that tells this cause from the others.
void TestGoodsImport::refusesBadFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // a fragment of it
    QTest::newRow("empty file") << "empty" << QStringLiteral("файл пуст");
    QTest::newRow("text file") << "text" << QStringLiteral("не является книгой Excel");
    QTest::newRow("truncated workbook") << "truncated" << QStringLiteral("Не удалось прочитать книгу Excel");
    QTest::newRow("password protected") << "encrypted" << QStringLiteral("защищена паролем");
    QTest::newRow("broken legacy file") << "brokenxls" << QStringLiteral("Не удалось прочитать книгу Excel");
    QTest::newRow("no such sheet") << "sheet2" << QStringLiteral("В книге нет листа № 2 (листов в книге: 1)");
    // Column 20 is the letter T, and the sample book ends at column K at the latest.
    QTest::newRow("column beyond the sheet") << "column" << QStringLiteral("Столбец № 20 (T) за пределами листа");
    QTest::newRow("empty sheet") << "emptysheet" << QStringLiteral("Лист № 1 пуст");
    QTest::newRow("missing file") << "missing" << QStringLiteral("не открывается");
    // a file on which freexl frees a pointer it never allocated: its reader
    // process dies, the program says the file is damaged
    QTest::newRow("legacy file that crashes the reader") << "crashxls" << QStringLiteral("поврежден");
}

// Starts from a good book and default parameters and spoils one thing for each kind. Whatever the
// cause, the read has to fail with a message and leave no rows.
void TestGoodsImport::refusesBadFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    ExDb f;
    const QString good = f.file(QStringLiteral("good.xlsx"));
    QVERIFY(WriteGoodsBook(good, kSample));
    QString path = f.file(QStringLiteral("input.xlsx"));
    ImportParams p;
    // Holds path by reference, so it writes to whatever path names at the time of the call.
    auto write = [&](const QByteArray& bytes) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    QFile in(good);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // The truncated case writes back the first half of these bytes. It still begins like a zip
    // package but has lost the directory that stands at the end of one.
    const QByteArray whole = in.readAll();
    if (kind == "empty") write({});
    else if (kind == "text") write("Наименование;Цена\r\nЧай;12\r\n");
    else if (kind == "truncated") write(whole.left(whole.size() / 2));
    else if (kind == "encrypted") {
        // the compound file Excel wraps an encrypted package in
        QByteArray cfb("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        // With the 8 bytes of the signature this makes 512, the size of a compound file's header,
        // so the stream name comes after the header.
        cfb.append(QByteArray(504, '\0'));
        const QString stream = QStringLiteral("EncryptedPackage");
        // Names inside a compound file are stored as UTF-16, two bytes for each character, hence
        // size() * 2.
        cfb.append(reinterpret_cast<const char*>(stream.utf16()), stream.size() * 2);
        cfb.append(QByteArray(1024, '\0'));
        write(cfb);
    } else if (kind == "brokenxls") {
        QByteArray cfb("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        // The signature is right and the rest is filler, so the file passes for a legacy workbook
        // and fails only when it is parsed.
        cfb.append(QByteArray(2000, '\x5A'));
        write(cfb);
    } else if (kind == "sheet2") {
        path = good;
        // The book itself is good and has one sheet; only the number asked for is wrong.
        p.sheet = 2;
    } else if (kind == "column") {
        path = good;
        p.kolvo = 20;
    } else if (kind == "emptysheet") {
        xlsx::Workbook wb;
        // A sound workbook in which no cell was ever set. It opens, and the refusal has to come
        // from the empty sheet.
        wb.create();
        QVERIFY(wb.saveAs(path));
    } else if (kind == "missing") {
        path = f.file(QStringLiteral("nothing.xlsx"));
    } else if (kind == "crashxls") {
        path = QStringLiteral(TSK_EXCHANGE_FIXTURES "/reader_crash.xls");
    }
    reporting::WorkTable t(QStringLiteral("k_1_19"));
    const ReadResult r = Read(t, path, p);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(message), qPrintable(r.message));
    // None of these files may leave a row behind, unlike a bad cell, which keeps the rows above
    // it.
    QCOMPARE(Rows(t).size(), 0);
}

// The first book is written as raw XML to fix exactly what each cell stores; the second goes
// through the workbook layer, which can merge cells.
void TestGoodsImport::formulasMergedCellsAndTexts()
{
    ExDb f;
    // formulas with their computed values, numbers and dates stored as text
    const QByteArray rows =
        "<row r=\"4\"><c r=\"D4\" t=\"str\"><f>\"Чай \"&amp;\"зеленый\"</f><v>Чай зеленый</v></c>"
        "<c r=\"F4\"><f>2+3</f><v>5</v></c><c r=\"G4\"><f>10/4</f><v>2.5</v></c>"
        "<c r=\"H4\" t=\"inlineStr\"><is><t>01.02.2024</t></is></c></row>"
        "<row r=\"5\"><c r=\"D5\" t=\"inlineStr\"><is><t>Кофе</t></is></c>"
        "<c r=\"G5\" t=\"inlineStr\"><is><t> 1 200.50 </t></is></c><c r=\"H5\" t=\"inlineStr\"><is><t>4600000000020</t></is></c></row>";
    const QString book = f.file(QStringLiteral("formulas.xlsx"));
    QVERIFY(WritePackage(book, MinimalWorkbook(rows)));
    reporting::WorkTable t(QStringLiteral("k_1_19"));
    ImportParams p;
    // This sheet ends at column H. The default producer column, J, would be refused as lying
    // beyond it, so the producer is switched off.
    p.kod5 = 0;
    ReadResult r = Read(t, book, p);
    QVERIFY2(r.ok, qPrintable(r.message));
    QList<Row> got = Rows(t);
    QCOMPARE(got.size(), 2);
    QCOMPARE(got[0].name, QStringLiteral("Чай зеленый"));
    QCOMPARE(got[0].kolvo, 5.0);
    // Taken from the value stored beside the formula 10/4.
    QCOMPARE(got[0].cena, 2.5);
    // In the code column a text that looks like a date stays as it is. In the price column the
    // same text is an error.
    QCOMPARE(got[0].kod, QStringLiteral("01.02.2024"));
    // The text " 1 200.50 " shows that blanks around and inside the number are dropped, and that a
    // point serves as well as the comma of the sample.
    QCOMPARE(got[1].cena, 1200.5);
    QCOMPARE(got[1].kod, QStringLiteral("4600000000020"));

    // merged name cells: the value stands in the first row of the block, the
    // rows under it are blank, and the reading ends there
    xlsx::Workbook wb;
    wb.create();
    xlsx::Sheet* sh = wb.sheet(1);
    sh->setValue(4, 4, QStringLiteral("Набор"));
    // Gives the sheet its column J, so that the default layout fits.
    sh->setValue(4, 10, QStringLiteral("x"));
    // Rows 4 to 5 of column 4: the name in D4 covers both.
    sh->mergeCells({4, 4, 5, 4});
    // A price in the second row of the block. The row is not empty, yet its blank name ends the
    // reading, so neither it nor "Чашка" in row 6 comes in.
    sh->setValue(5, 7, 99.0);
    sh->setValue(6, 4, QStringLiteral("Чашка"));
    const QString merged = f.file(QStringLiteral("merged.xlsx"));
    QVERIFY(wb.saveAs(merged));
    r = Read(t, merged);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.rows, 1);
    QCOMPARE(Rows(t)[0].name, QStringLiteral("Набор"));
}

// Makes its own .xls by converting the sample, then expects the same values as from the .xlsx.
void TestGoodsImport::readsLegacyWorkbooks()
{
    const QString office = SofficePath();
    if (office.isEmpty()) QSKIP("LibreOffice (soffice) is not installed: no .xls to read");
    ExDb f;
    const QString book = f.file(QStringLiteral("legacy.xlsx"));
    QVERIFY(WriteGoodsBook(book, kSample));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Together with the UserInstallation argument this keeps the office profile inside the test's
    // folder, away from the user's own settings and from an office that is already running.
    env.insert(QStringLiteral("HOME"), f.file(QStringLiteral("home")));
    p.setProcessEnvironment(env);
    p.start(office, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                     QStringLiteral("-env:UserInstallation=file://") + f.file(QStringLiteral("home/profile")),
                     QStringLiteral("--convert-to"), QStringLiteral("xls:MS Excel 97"), QStringLiteral("--outdir"),
                     f.file(QStringLiteral("xls")), book});
    // Up to five minutes, since the first start with an empty profile can be slow.
    QVERIFY(p.waitForFinished(300000));
    const QString xls = f.file(QStringLiteral("xls/legacy.xls"));
    // The file on disk decides whether the conversion worked; if it is missing, the converter's
    // error output becomes the failure text.
    QVERIFY2(QFile::exists(xls), p.readAllStandardError().constData());
    // renamed to .xlsx it is still read for what it is
    const QString renamed = f.file(QStringLiteral("renamed.xlsx"));
    // With the wrong extension the format can be told only from the contents.
    QVERIFY(QFile::copy(xls, renamed));
    for (const QString& path : {xls, renamed}) {
        reporting::WorkTable t(QStringLiteral("k_1_19"));
        const ReadResult r = Read(t, path);
        QVERIFY2(r.ok, qPrintable(r.message));
        const QList<Row> rows = Rows(t);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].name, QStringLiteral("Чай Липтон"));
        QCOMPARE(rows[0].kod, QStringLiteral("4600000000013"));
        QCOMPARE(rows[0].cena, 12.5);
        QCOMPARE(rows[0].kolvo, 5.0);
        QCOMPARE(rows[1].cena, 12.5);
        QCOMPARE(rows[1].kod, QStringLiteral("A-1"));
        QCOMPARE(rows[2].kod, QStringLiteral("000123"));
    }
    // Sheet 3 of 1: no sheet comes back, but the count does, and the refusal for a missing sheet
    // needs it.
    const OpenedSheet none = OpenSheet(xls, 3);
    QVERIFY(!none.sheet);
    QCOMPARE(none.sheetCount, 1);
}

void TestGoodsImport::transfersNewItemsOnly_data()
{
    QTest::addColumn<QString>("target");
    for (const QString& t : Targets()) QTest::newRow(qPrintable(t)) << t;
}

// Follows one book through three transfers: into a catalogue that holds one of its items, again
// from the same work table, and again after a fresh read.
void TestGoodsImport::transfersNewItemsOnly()
{
    QFETCH(QString, target);
    ExDb f(target);
    QVERIFY(f.ok);
    // in the catalogue already: "Кофе" / "A-1" / "NESTLE" (other case, other price)
    f.s.exec(QStringLiteral("insert into tovar (id, name, name2, kod, kod2, kod5, kod52, cenar, edizm, usl, idgruppa) "
                            "values (gen_id(deti, 1), 'кофе', 'КОФЕ', 'a-1', 'A-1', 'nestle', 'NESTLE', 99, 'шт.', 0, 0)"));
    f.s.PCommit();
    const int before = f.count(QStringLiteral("select count(*) from tovar"));
    // Seven rows, with the sample first. The comparison with the catalogue takes in the name, the
    // code and the producer, and the added rows vary these one at a time.
    QList<GoodsRow> rows = kSample;
    rows << GoodsRow{QStringLiteral("Кофе"), {}, 1, QStringLiteral("A-1"), QStringLiteral("Jacobs"), {}}  // other producer: new
         << GoodsRow{QStringLiteral("Сахар"), {}, 7, QStringLiteral("000123"), {}, {}}                   // twice in one file
         << GoodsRow{QStringLiteral("Соль"), {}, 3, QStringLiteral("C100"), {}, {}}                      // Latin C
         << GoodsRow{QStringLiteral("Соль"), {}, 3, QStringLiteral("С100"), {}, {}};                     // Cyrillic С
    const QString book = f.file(QStringLiteral("goods.xlsx"));
    QVERIFY(WriteGoodsBook(book, rows));
    reporting::WorkTable t(QStringLiteral("k_1_19"));
    ImportParams p;
    p.atol = 11;
    QVERIFY(Read(t, book, p).ok);

    // The steps have an order: Transfer adds the items, the caller commits, and only then does
    // ApplyStatuses mark the rows, so that no row is shown as transferred before its item is
    // stored.
    TransferResult r = Transfer(f.s, t);
    QVERIFY2(r.ok, qPrintable(r.message));
    f.s.PCommit();
    ApplyStatuses(t, r);
    // 1 is transferred, 2 is not. Row 2 matches the coffee in the catalogue despite the other
    // case, and row 5 matches the sugar that row 3 added in this same run; the Jacobs coffee and
    // both salts are new. That makes five and two.
    QCOMPARE(Statuses(t), (QList<int>{1, 2, 1, 1, 2, 1, 1}));
    QCOMPARE(r.transferred, 5);
    QCOMPARE(r.notTransferred, 2);
    QCOMPARE(r.message, QStringLiteral("Выполнено\rПеренесено товаров: 5\rНе перенесено : 2"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from tovar")), before + 5);

    // the new item as the catalogue holds it
    db::Query q = f.s.exec(QStringLiteral("select name, name2, kod, kod2, kod5, kod52, atolkod, cenar, idgruppa, edizm, usl, "
                                          "price, stnds from tovar where name2 = 'ЧАЙ ЛИПТОН'"));
    QVERIFY(q.next());
    QCOMPARE(db::Text(q.value(0)), QStringLiteral("Чай Липтон"));
    QCOMPARE(db::Text(q.value(1)), QStringLiteral("ЧАЙ ЛИПТОН"));
    QCOMPARE(db::Text(q.value(2)), QStringLiteral("4600000000013"));
    QCOMPARE(db::Text(q.value(4)), QStringLiteral("Unilever"));
    QCOMPARE(db::Text(q.value(5)), QStringLiteral("UNILEVER"));
    QCOMPARE(db::Text(q.value(6)), QStringLiteral("100"));
    // The price as a whole number of hundredths, 12.5 being 1250, which avoids comparing doubles.
    QCOMPARE(q.scaled(7), 1250);
    QCOMPARE(db::Num(q.value(8)), 0.0);
    QCOMPARE(db::Text(q.value(9)), QStringLiteral("шт."));
    QCOMPARE(db::Num(q.value(10)), 0.0);
    QCOMPARE(db::Num(q.value(11)), 0.0);
    QCOMPARE(db::Num(q.value(12)), 0.0);
    // Exactly one such item was added.
    QVERIFY(!q.next());
    q.finish();
    // the look-alike codes are two items
    QCOMPARE(f.count(QStringLiteral("select count(*) from tovar where name2 = 'СОЛЬ'")), 2);
    // the existing item kept its price
    QCOMPARE(f.count(QStringLiteral("select count(*) from tovar where name2 = 'КОФЕ' and cenar = 99")), 1);

    // a second transfer of the same rows, and a fresh import of the same file, add nothing
    r = Transfer(f.s, t);
    QVERIFY(r.ok);
    f.s.PCommit();
    ApplyStatuses(t, r);
    QCOMPARE(r.transferred, 0);
    // Rows marked 1 by the first run are looked up again and become 2; an old status doesn't keep
    // a row out of the transfer.
    QCOMPARE(Statuses(t), (QList<int>{2, 2, 2, 2, 2, 2, 2}));
    // Reading again clears the statuses, so this run shows that the catalogue alone is what stops
    // the duplicates.
    QVERIFY(Read(t, book, p).ok);
    r = Transfer(f.s, t);
    QVERIFY(r.ok);
    f.s.PCommit();
    QCOMPARE(r.transferred, 0);
    QCOMPARE(r.notTransferred, 7);
    QCOMPARE(f.count(QStringLiteral("select count(*) from tovar")), before + 5);
}

void TestGoodsImport::refusesRowsTheCatalogueCannotHold_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("col");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");
    struct Case {
        const char* tag;
        int col;
        QVariant value;
        const char* message;
    };
    // The length cases are one character past the limit: 102 for 101, 31 for 30, 26 for 25. col
    // says which cell of row 5 gets the value, and the message has to name that cell, column 4
    // being D5.
    const Case cases[] = {
        {"name too long", 4, QString(102, QChar(u'Я')), "строка 5, ячейка D5\rНаименование товара длиннее 101 знаков (102)"},
        {"code too long", 8, QString(31, QLatin1Char('7')), "строка 5, ячейка H5\rКод товара длиннее 30 знаков (31)"},
        {"producer too long", 10, QString(26, QLatin1Char('P')), "строка 5, ячейка J5\rПроизводитель длиннее 25 знаков (26)"},
        {"external code too long", 11, QString(26, QLatin1Char('9')), "строка 5, ячейка K5\rВнутренний код длиннее 25 знаков (26)"},
        {"character outside the code page", 4, QStringLiteral("Чай ✓"), "строка 5, ячейка D5\rНаименование товара содержит символ «✓»"},
        {"accented letter outside the code page", 8, QStringLiteral("Café"), "строка 5, ячейка H5\rКод товара содержит символ «é»"},
        {"negative price", 7, -1.0, "строка 5, ячейка G5\rЦена реализации -1.00 вне допустимых пределов"},
    };
    // Each case runs on every target, and the tag joins both names so a failure shows which pair
    // it was.
    for (const QString& t : Targets())
        for (const Case& c : cases)
            QTest::newRow(qPrintable(t + "/" + c.tag)) << t << c.col << c.value << QString::fromUtf8(c.message);
}

// A single row that doesn't fit must stop the whole transfer, with a message that leads to the
// cell.
void TestGoodsImport::refusesRowsTheCatalogueCannotHold()
{
    QFETCH(QString, target);
    QFETCH(int, col);
    QFETCH(QVariant, value);
    QFETCH(QString, message);
    ExDb f(target);
    QVERIFY(f.ok);
    const int before = f.count(QStringLiteral("select count(*) from tovar"));
    const QString book = f.file(QStringLiteral("goods.xlsx"));
    // The extra cell replaces one of the coffee's in row 5. The tea in row 4 is good and comes
    // first, so a partial transfer would show in the count.
    QVERIFY(WriteGoodsBook(book, kSample, {{5, col, value}}));
    reporting::WorkTable t(QStringLiteral("k_1_19"));
    ImportParams p;
    p.atol = 11;
    // Reading accepts these values; the limits of the catalogue are checked only by Transfer.
    QVERIFY(Read(t, book, p).ok);
    const TransferResult r = Transfer(f.s, t);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.startsWith(QStringLiteral("Запись не может быть перенесена: ") + message), qPrintable(r.message));
    QVERIFY(r.message.endsWith(QStringLiteral("Перенос отменен, в базу данных ничего не записано")));
    // The caller ends the transaction after a refusal, just as it commits after a success.
    f.s.Rollback();
    // nothing of the rows before the bad one either
    QCOMPARE(f.count(QStringLiteral("select count(*) from tovar")), before);
    // ApplyStatuses was not called, so the rows are still open for another try once the value is
    // corrected.
    QCOMPARE(Statuses(t), (QList<int>{0, 0, 0}));
}

void TestGoodsImport::readOnlyLevelsTransferNothing()
{
    ExDb f;
    QVERIFY(f.ok);
    const QString book = f.file(QStringLiteral("goods.xlsx"));
    QVERIFY(WriteGoodsBook(book, kSample));
    reporting::WorkTable t(QStringLiteral("k_1_19"));
    QVERIFY(Read(t, book).ok);
    const int before = f.count(QStringLiteral("select count(*) from tovar"));
    // Both levels have to be turned away by Transfer itself, without the help of a disabled
    // button.
    for (int level : {4, 5}) {
        login::state().level = level;
        const TransferResult r = Transfer(f.s, t);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, operations::ReadOnlyText());
        // The refusal leaves no transaction open, so there is nothing to roll back here.
        QVERIFY(!f.s.inTransaction());
    }
    login::state().level = 1;
    QCOMPARE(f.count(QStringLiteral("select count(*) from tovar")), before);
}

// Checks that a large book arrives complete and reports the times. The times are printed, not
// tested, so a slow machine doesn't fail it.
void TestGoodsImport::tenThousandRows()
{
    ExDb f(QStringLiteral("embedded"));
    QVERIFY(f.ok);
    QList<GoodsRow> rows;
    // Every row gets its own name and code, so none can count as a duplicate. The code is 46 and
    // the index padded to 11 digits: row 42 gets 4600000000042, 13 digits in all.
    for (int i = 0; i < 10000; ++i)
        rows << GoodsRow{QStringLiteral("Товар № %1").arg(i), i % 7, 10 + i / 100.0, QStringLiteral("46%1").arg(i, 11, 10, QLatin1Char('0')),
                         QStringLiteral("Завод %1").arg(i % 13), {}};
    const QString book = f.file(QStringLiteral("big.xlsx"));
    QVERIFY(WriteGoodsBook(book, rows));
    reporting::WorkTable t(QStringLiteral("k_1_19"));
    QElapsedTimer clock;
    clock.start();
    const ReadResult r = Read(t, book);
    // restart() returns the time so far and starts again from zero, so transferMs below leaves the
    // reading out and includes the commit.
    const qint64 readMs = clock.restart();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.rows, 10000);
    const TransferResult tr = Transfer(f.s, t);
    QVERIFY(tr.ok);
    f.s.PCommit();
    const qint64 transferMs = clock.elapsed();
    QCOMPARE(tr.transferred, 10000);
    // name2 holds the upper-case twin of the name, hence the capitals in the pattern.
    QCOMPARE(f.count(QStringLiteral("select count(*) from tovar where name2 starting with 'ТОВАР №'")), 10000);
    qInfo("10,000 rows: read %lld ms, transferred %lld ms", readMs, transferMs);
}

QTEST_MAIN(TestGoodsImport)
#include "test_goods_import.moc"

namespace {

// A stream as the legacy-workbook reader writes it.
struct Stream {
    // The stream begins with these 8 bytes. After them come the header, the cells and the end
    // mark, which the methods add in the order they are called; each returns the stream for
    // chaining.
    QByteArray b{"TSKXLS1\n"};
    template <typename T>
    Stream& le(T v)
    {
        // Copies the raw bits, so a double goes out as its 8 bytes and not rounded to an integer.
        // The loop then writes sizeof(T) bytes, lowest first: quint32 2 becomes 02 00 00 00. The
        // type of the argument sets the width, hence the casts at the calls.
        quint64 u = 0;
        std::memcpy(&u, &v, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i) b.append(char(u >> (8 * i)));
        return *this;
    }
    // Four fields of 4 bytes. Status 0 means the sheet was read; a negative one carries an error,
    // and the sizes are then 0.
    Stream& head(qint32 status, qint32 sheets, quint32 rows, quint32 cols)
    {
        return le(status).le(sheets).le(rows).le(cols);
    }
    // Row and column count from 0 here, while the opened sheet counts from 1. The number and the
    // text length are written for every kind, and the length is in bytes, not characters.
    Stream& cell(quint32 row, quint32 col, quint8 kind, double num, const QByteArray& text)
    {
        le(row).le(col).le(kind).le(num).le(quint32(text.size()));
        b.append(text);
        return *this;
    }
    // Stands where the row number of a next cell would be and has the same width, so the first
    // field alone tells a cell from the end.
    Stream& end() { return le(quint32(0xFFFFFFFFu)); }
    Stream& append(const QByteArray& bytes)
    {
        b.append(bytes);
        return *this;
    }
};

} // namespace

// One stream that has to be read and a row of damaged ones, each wrong in a single point.
void TestGoodsImport::readerStreamsThatAreRefused_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("message"); // a fragment; empty: read
    QTest::newRow("whole") << Stream().head(0, 1, 2, 2).cell(0, 0, 3, 0, "Чай").cell(1, 1, 2, 12.5, {}).end().b
                           << QString();
    QTest::newRow("no magic") << QByteArray("garbage") << QStringLiteral("поврежден");
    // Only 4 of the header's 16 bytes.
    QTest::newRow("header cut short") << Stream().le(qint32(0)).b << QStringLiteral("поврежден");
    // The cell is complete, but without the end mark nobody can tell whether more cells were lost.
    QTest::newRow("no end mark") << Stream().head(0, 1, 2, 2).cell(0, 0, 3, 0, "Чай").b << QStringLiteral("поврежден");
    // With 2 rows the valid numbers are 0 and 1, so row 2 is the first one outside.
    QTest::newRow("cell outside the sheet") << Stream().head(0, 1, 2, 2).cell(2, 0, 3, 0, "x").end().b
                                            << QStringLiteral("поврежден");
    // Written field by field, because cell() always gives the true length: this one announces
    // 1,000,000 bytes and has a single one.
    QTest::newRow("text longer than the stream") << Stream().head(0, 1, 2, 2).le(quint32(0)).le(quint32(0)).le(quint8(3))
                                                        .le(0.0).le(quint32(1000000)).append("x").b
                                                 << QStringLiteral("поврежден");
    QTest::newRow("unknown kind") << Stream().head(0, 1, 1, 1).cell(0, 0, 77, 0, {}).end().b << QStringLiteral("поврежден");
    // 100000 * 60000 is 6,000,000,000 cells, more than 32 bits can count. The header alone has to
    // be enough to refuse it.
    QTest::newRow("too many cells") << Stream().head(0, 1, 100000, 60000).end().b << QStringLiteral("слишком велик");
    QTest::newRow("password") << Stream().head(-1000, 0, 0, 0).end().b << QStringLiteral("защищена паролем");
    // A status without a text of its own is shown to the user as a number.
    QTest::newRow("freexl's own error") << Stream().head(-2, 0, 0, 0).end().b << QStringLiteral("код -2");
}

void TestGoodsImport::readerStreamsThatAreRefused()
{
    QFETCH(QByteArray, stream);
    QFETCH(QString, message);
    const OpenedSheet r = ReadXlsStream(stream, 1);
    if (message.isEmpty()) {
        QVERIFY2(r.sheet, qPrintable(r.error));
        QCOMPARE(r.sheet->lastRow(), 2);
        // Cell (0, 0) of the stream is (1, 1) of the sheet, and (1, 1) is (2, 2).
        QCOMPARE(r.sheet->text(1, 1), QStringLiteral("Чай"));
        bool ok = false;
        QCOMPARE(r.sheet->number(2, 2, &ok), 12.5);
        QVERIFY(ok);
        // Lies inside the sheet but was never in the stream: it reads as empty, not as an error.
        QCOMPARE(r.sheet->kind(1, 2), CellKind::Empty);
        return;
    }
    QVERIFY(!r.sheet);
    QVERIFY2(r.error.contains(message), qPrintable(r.error));
}

// Small shell scripts take the place of the reader process. The second one prints a correct
// beginning and then exits with 3, and an empty script means that no file is made at all.
void TestGoodsImport::readerThatDiesOrHangsIsAMessage_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("message");
    QTest::newRow("killed by a signal") << QByteArray("#!/bin/sh\nkill -SEGV $$\n") << QStringLiteral("поврежден");
    QTest::newRow("fails") << QByteArray("#!/bin/sh\nprintf 'TSKXLS1\\n'\nexit 3\n") << QStringLiteral("поврежден");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("не запускается");
}

void TestGoodsImport::readerThatDiesOrHangsIsAMessage()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString reader = dir.filePath(QStringLiteral("reader"));
    if (!script.isEmpty()) {
        QFile f(reader);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script);
        f.close();
        // The owner needs the right to execute it; otherwise the scripts could not start and the
        // first two cases would turn into the third.
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    // Names the program that OpenSheet starts as its reader. The variable belongs to the whole
    // process, so it is removed right after the call and before the checks, which leave the
    // function when they fail.
    qputenv("TSK_FB_XLSREAD", QFile::encodeName(reader));
    const OpenedSheet r = OpenSheet(QStringLiteral(TSK_EXCHANGE_FIXTURES "/reader_crash.xls"), 1);
    qunsetenv("TSK_FB_XLSREAD");
    QVERIFY(!r.sheet);
    QVERIFY2(r.error.contains(message), qPrintable(r.error));
}
