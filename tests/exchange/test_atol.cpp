// The exchange with the cash registers without windows: prices and fields of
// the goods file, its reading into the work table and the transfer with the
// statuses, the exchange file byte for byte in both variants, the settings
// and the file name that stays in its folder, the writing by rename, the
// external codes and the export list kept between runs.

#include "core/common/money.h"
#include "exchange/atol/atol.h"
#include "exchange/atol/export_list.h"
#include "exchange_fixture.h"
#include "reporting/worktable.h"
#include "warehouse/operations/outcome.h"

#include <QFile>
#include <QLocale>
#include <QSqlQuery>

using namespace testing;
using namespace exchange;
using namespace exchange::atol;

namespace {

// Returns an expected file's bytes, or an empty array when it can't be opened, so a caller that
// compares against it should first make sure it isn't empty. The macro must expand to a string
// literal, because it is joined to "/" at compile time.
QByteArray Fixture(const char* name)
{
    QFile f(QStringLiteral(TSK_EXCHANGE_FIXTURES "/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The expected variant files are built from exactly these rows, so a change here needs new
// expected files too. The rows hold the awkward input: a semicolon, a line break and quotes in
// names, an empty code, a zero price, a code with spaces around it, a price with three decimals
// and a mark of 1 in the last field.
QList<ExportRow> SampleRows()
{
    return {{1, 10, QStringLiteral("9999991"), QStringLiteral("Чай; зеленый\r\nкрупный"), QStringLiteral("4600000000013"), 125.5, 0},
            {2, 11, QStringLiteral("9999992"), QStringLiteral("Кофе \"Арабика\""), QString(), 0, 0},
            {3, 12, QStringLiteral(" 9999993 "), QStringLiteral("Ёлка №1"), QStringLiteral("A;1"), 1234567.891, 1}};
}

// One row of the work table. The field order must match the column order of the select in Lines,
// because rows are built by position.
struct Line {
    int ok;
    QString name, kod, kod5, atol;
    double cena;
};
// Reads the work table back through its own connection. Ordering by rowid keeps the lines in the
// order they were read from the file, which lets the tests address them by index. The table name
// in the query must be the one the test gave its WorkTable.
QList<Line> Lines(reporting::WorkTable& t)
{
    QList<Line> out;
    QSqlQuery q(t.database());
    q.exec(QStringLiteral("select OK, NAME, KOD, KOD5, ATOL, CENA from k_1_19 order by rowid"));
    while (q.next())
        out << Line{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toDouble()};
    return out;
}

} // namespace

// Qt Test runs each private slot as a case, and a slot whose name ends in _data supplies the rows
// for the case of the same name. A helper placed among the slots would be run as a test.
class TestAtol : public QObject {
    Q_OBJECT
private slots:
    void prices_data();
    void prices();
    void fields_data();
    void fields();
    void goodsFiles_data();
    void goodsFiles();
    void importsTheRegistersFile_data();
    void importsTheRegistersFile();
    void exchangeFileByteForByte_data();
    void exchangeFileByteForByte();
    void settingsKeepTheFileInItsFolder_data();
    void settingsKeepTheFileInItsFolder();
    void writesByRename();
    void externalCodes_data();
    void externalCodes();
    void exportListSurvivesRuns();
};

// A dot and a comma both serve as the decimal mark, but only one may appear. Empty text counts as
// a price of 0, while a sign, an inner space, a letter or a number that is too large is refused.
// Accepted prices are rounded to kopecks: 12.505 gives 12.51 and 0.004 gives 0.
void TestAtol::prices_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"12.50", true, 12.5}, {"12.5", true, 12.5},   {"12,5", true, 12.5},   {"12", true, 12},
                 {"", true, 0},         {" 7.05 ", true, 7.05}, {".5", true, 0.5},      {"12.", true, 12},
                 {"12.505", true, 12.51}, {"0.004", true, 0},   {"1.2.3", false, 0},    {"12a", false, 0},
                 {"-5", false, 0},      {"1 200", false, 0},    {"12,5.0", false, 0},   {"99999999999999", false, 0}};
    // The text itself names the row. The empty text needs a name of its own, and the value given
    // for refused texts is just a filler that prices() doesn't compare.
    for (const auto& c : cases) QTest::newRow(c.text[0] ? c.text : "empty") << QString::fromLatin1(c.text) << c.ok << c.value;
}

void TestAtol::prices()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const std::optional<double> v = ParsePrice(text);
    // Checked before the value is read, since an empty optional must not be dereferenced.
    QCOMPARE(v.has_value(), ok);
    if (ok) QCOMPARE(*v, value);
}

void TestAtol::fields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    // A field counts only when a semicolon closes it, so "a;b;c" gives a and b, the same as
    // "a;b;".
    QTest::newRow("text after the last ; dropped") << "a;b;c" << QStringList{"a", "b"};
    QTest::newRow("ends in ;") << "a;b;" << QStringList{"a", "b"};
    QTest::newRow("no ;") << "##@@&&" << QStringList{};
    QTest::newRow("empty fields") << ";;" << QStringList{"", ""};
}

void TestAtol::fields()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(SplitFields(line), fields);
}

// Each row gives the raw bytes, the expected outcome, a fragment of the message, and the names and
// prices of the lines that must come out, including those kept when the reading fails.
void TestAtol::goodsFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message"); // fragment
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<double>>("prices");
    const QByteArray head = "##@@&&\r\n#\r\n";
    // "Чай" and "Кофе" in Windows-1251
    const QByteArray tea = "\xD7\xE0\xE9", coffee = "\xCA\xEE\xF4\xE5";
    // Counting from 1, the name is field 5 and the price is field 7. In the second line field 6 is
    // empty, which must not shift the price 3 out of its place.
    const QByteArray body = "1;11;;46;" + tea + ";P;12.5;\r\n2;12;;47;" + coffee + ";;3;\r\n";
    QTest::newRow("CR LF") << head + body << true << QString() << QStringList{"Чай", "Кофе"} << QList<double>{12.5, 3};
    QByteArray lf = head + body;
    lf.replace("\r\n", "\n");
    QTest::newRow("LF") << lf << true << QString() << QStringList{"Чай", "Кофе"} << QList<double>{12.5, 3};
    QByteArray cr = head + body;
    cr.replace("\r\n", "\r");
    QTest::newRow("CR") << cr << true << QString() << QStringList{"Чай", "Кофе"} << QList<double>{12.5, 3};
    // Cutting two bytes removes the last CR LF but leaves the closing semicolon, so the last price
    // is still a complete field.
    QTest::newRow("no line end at the end") << head + body.chopped(2) << true << QString() << QStringList{"Чай", "Кофе"}
                                            << QList<double>{12.5, 3};
    // Without the mark the bytes are taken as Windows-1251, as in the rows above; with it the same
    // name must come out of UTF-8.
    QTest::newRow("UTF-8 with a byte order mark")
        << QByteArray("\xEF\xBB\xBF") + head + QStringLiteral("1;11;;46;Чай;P;1,5;\r\n").toUtf8() << true << QString()
        << QStringList{"Чай"} << QList<double>{1.5};
    // Missing fields don't drop a line: the first has five fields and so no price, which reads as
    // 0, and "9;" has neither name nor price but still gives an entry.
    QTest::newRow("short line") << head + "1;11;;46;" + tea + ";\r\n9;\r\n" << true << QString() << QStringList{"Чай", ""}
                                << QList<double>{0, 0};
    // Fields past the seventh don't disturb the price, which is 2 here.
    QTest::newRow("many fields") << head + "1;11;;46;" + tea + ";P;2;1;2;3;4;5;6;7;8;9;10;11;12\r\n" << true << QString()
                                 << QStringList{"Чай"} << QList<double>{2};
    // Lines starting with $$$ and lines of spaces alone give no goods entry, so only the tea
    // remains.
    QTest::newRow("commands and blank lines") << head + "$$$ADDQUANTITY\r\n\r\n   \r\n1;11;;46;" + tea + ";;1;\r\n" << true
                                              << QString() << QStringList{"Чай"} << QList<double>{1};
    QTest::newRow("wrong header") << "1;11;;46;" + tea + ";;1;\r\n" << false << QStringLiteral("первая строка должна быть «##@@&&»")
                                  << QStringList{} << QList<double>{};
    QTest::newRow("empty file") << QByteArray() << false << QStringLiteral("Файл обмена пуст") << QStringList{} << QList<double>{};
    QTest::newRow("only blank lines") << QByteArray("\r\n\r\n") << false << QStringLiteral("Файл обмена пуст") << QStringList{}
                                      << QList<double>{};
    QTest::newRow("bad price stops the reading")
        << head + body + "3;13;;48;X;;12x;\r\n4;14;;49;Y;;1;\r\n" << false
        << QStringLiteral("Ошибка чтения поля ЦЕНА\rстрока 5 файла, поле 7: «12x»") << QStringList{"Чай", "Кофе"}
        << QList<double>{12.5, 3};
}

void TestAtol::goodsFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(QStringList, names);
    QFETCH(QList<double>, prices);
    const GoodsFile g = ParseGoodsFile(bytes);
    QCOMPARE(g.ok, ok);
    if (!ok) QVERIFY2(g.message.contains(message), qPrintable(g.message));
    // Names and prices are compared for failed files as well, which pins down what is kept from
    // before the error.
    QStringList gotNames;
    QList<double> gotPrices;
    for (const GoodsLine& l : g.lines) {
        gotNames << l.name;
        gotPrices << l.cena;
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotPrices, prices);
}

void TestAtol::importsTheRegistersFile_data()
{
    QTest::addColumn<QString>("target");
    for (const QString& t : Targets()) QTest::newRow(qPrintable(t)) << t;
}

void TestAtol::importsTheRegistersFile()
{
    QFETCH(QString, target);
    ExDb f(target);
    QVERIFY(f.ok);
    const QString file = QStringLiteral(TSK_EXCHANGE_FIXTURES "/goods_in.spr");
    // The count is taken first because the check after the transfer is relative: it doesn't assume
    // an empty catalogue in a fresh database.
    const int before = f.count(QStringLiteral("select count(*) from tovar"));
    reporting::WorkTable t(QStringLiteral("k_1_19"));
    QVERIFY(CreateWorkTable(t).ok);
    ReadResult r = ReadGoodsFile(file, t);
    QVERIFY2(r.ok, qPrintable(r.message));
    // The nameless line is counted too: it gets a row in the work table with the status Skipped,
    // already at the reading.
    QCOMPARE(r.rows, 6);
    QList<Line> lines = Lines(t);
    QCOMPARE(lines[0].name, QStringLiteral("Чай Липтон"));
    QCOMPARE(lines[0].atol, QStringLiteral("9999991"));
    QCOMPARE(lines[0].kod, QStringLiteral("4600000000013"));
    QCOMPARE(lines[0].kod5, QStringLiteral("Unilever"));
    QCOMPARE(lines[0].cena, 12.5);
    QCOMPARE(lines[1].cena, 12.5); // "12,5"
    QCOMPARE(lines[2].cena, 12.0);
    QCOMPARE(lines[3].ok, int(Skipped)); // a line without a name
    QCOMPARE(lines[4].cena, 0.5);

    TransferResult tr = Transfer(f.s, t);
    QVERIFY2(tr.ok, qPrintable(tr.message));
    f.s.PCommit();
    ApplyStatuses(t, tr);
    // The rows are read again because the list taken earlier still holds the statuses from before
    // the transfer.
    QList<int> statuses;
    for (const Line& l : Lines(t)) statuses << l.ok;
    // the repeated tea line is in the catalogue by then
    QCOMPARE(statuses, (QList<int>{1, 1, 1, 3, 1, 2}));
    // Six lines were read, but the nameless one is in neither number: four were transferred and
    // one, the repeated tea, was not.
    QCOMPARE(tr.message, QStringLiteral("Выполнено\rПеренесено товаров: 4\rНе перенесено : 1"));
    QCOMPARE(f.s.scalar(QStringLiteral("select atolkod from tovar where name2 = 'ЧАЙ ЛИПТОН'")).toString().trimmed(),
             QStringLiteral("9999991"));
    // the line without a name made no nameless item
    QCOMPARE(f.count(QStringLiteral("select count(*) from tovar")), before + 4);

    // the same file again transfers nothing new
    QVERIFY(CreateWorkTable(t).ok);
    QVERIFY(ReadGoodsFile(file, t).ok);
    tr = Transfer(f.s, t);
    QVERIFY(tr.ok);
    f.s.PCommit();
    QCOMPARE(tr.transferred, 0);
    // All five named lines are now in the catalogue, so each counts as not transferred; the
    // nameless one is again left out.
    QCOMPARE(tr.notTransferred, 5);

    // a bad price keeps the lines before it in the work table
    const QString bad = f.file(QStringLiteral("bad.spr"));
    QFile out(bad);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("##@@&&\r\n#\r\n1;1;;1;A;;1;\r\n2;2;;2;B;;1x;\r\n");
    // Closing writes the buffered bytes to disk before the reader opens the same file.
    out.close();
    // The table is made anew so that rows of the earlier reading don't mix in; the single row
    // expected below depends on it.
    QVERIFY(CreateWorkTable(t).ok);
    r = ReadGoodsFile(bad, t);
    QVERIFY(!r.ok);
    QCOMPARE(r.rows, 1);
    QCOMPARE(Lines(t).size(), 1);
}

void TestAtol::exchangeFileByteForByte_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("variant 1") << 1 << Fixture("atol_variant1.spr");
    QTest::newRow("variant 2") << 2 << Fixture("atol_variant2.spr");
}

void TestAtol::exchangeFileByteForByte()
{
    QFETCH(int, variant);
    QFETCH(QByteArray, expected);
    // A missing expected file comes back as an empty array, and this check reports that plainly
    // instead of as a difference in the bytes.
    QVERIFY(!expected.isEmpty());
    // a locale with a decimal comma changes nothing in the file
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QByteArray got = ExchangeFile(SampleRows(), variant);
    // The default locale belongs to the whole process, so it is put back before the comparison: a
    // failing QCOMPARE returns from the function at once and would leave the Russian locale to the
    // cases that follow.
    QLocale::setDefault(before);
    QCOMPARE(got, expected);
    // every line parses back into the same number of fields
    const QList<QByteArray> lines = got.split('\n');
    QCOMPARE(lines.size(), 8); // seven lines and the empty text after the last line end
    for (int i = 4; i < 7; ++i) QCOMPARE(lines[i].count(';'), lines[4].count(';'));
}

// The name must be a bare file name. Separators of both kinds and a drive prefix are refused on
// whichever system the test runs, and so is a name of 21 characters.
void TestAtol::settingsKeepTheFileInItsFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << "atol_out.spr" << true;
    QTest::newRow("Cyrillic") << "выгрузка.txt" << true;
    QTest::newRow("parent folder") << "../evil.spr" << false;
    QTest::newRow("absolute") << "/tmp/evil.spr" << false;
    QTest::newRow("backslash") << "..\\evil.spr" << false;
    QTest::newRow("drive") << "C:evil.spr" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("too long") << "abcdefghijklmnopq.spr" << false;
}

void TestAtol::settingsKeepTheFileInItsFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    // Besides the temporary folder, this sets the login level to 1; at a read-only level the
    // writing would be refused whatever the name.
    ExDb f;
    const Settings st{f.wd.path(), name};
    // CheckSettings returns the text of the complaint, so an empty text means the settings are
    // good. WriteExchangeFile must come to the same verdict when called directly, without the
    // check before it.
    QCOMPARE(CheckSettings(st).isEmpty(), ok);
    const WriteResult w = WriteExchangeFile(st, SampleRows(), 1);
    QCOMPARE(w.ok, ok);
    // nothing appears outside the exchange folder
    QVERIFY(!QFile::exists(QDir(f.wd.path()).filePath(QStringLiteral("../evil.spr"))));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/evil.spr")));
}

void TestAtol::writesByRename()
{
    ExDb f;
    QVERIFY(f.ok);
    // the defaults: the working folder and atol_out.spr
    Settings st = ReadSettings(f.s);
    // Both sides are made absolute so that the spelling of the path doesn't matter. The default
    // folder is the working folder that ExDb has set.
    QCOMPARE(QDir(st.dir).absolutePath(), QDir(f.wd.path()).absolutePath());
    QCOMPARE(st.fileName, QStringLiteral("atol_out.spr"));
    const QString dir = f.file(QStringLiteral("exchange"));
    QVERIFY(QDir().mkpath(dir));
    st = {dir, QStringLiteral("goods.spr")};
    QVERIFY(SaveSettings(f.s, st));
    f.s.PCommit();
    QCOMPARE(ReadSettings(f.s).dir, dir);
    QCOMPARE(ReadSettings(f.s).fileName, QStringLiteral("goods.spr"));

    const QString path = QDir(dir).filePath(QStringLiteral("goods.spr"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // If the new text were written over the old file without replacing it, the tail of x bytes
    // would remain and the comparison with the expected file would fail.
    old.write(QByteArray(5000, 'x')); // a longer file from before
    old.close();
    WriteResult w = WriteExchangeFile(st, SampleRows(), 2);
    QVERIFY2(w.ok, qPrintable(w.message));
    QCOMPARE(w.message, QStringLiteral("Выгружено в файл %1\rКоличество выгруженных товаров: 3").arg(QDir::toNativeSeparators(path)));
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), Fixture("atol_variant2.spr"));
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"goods.spr"}); // no temporary file left

    // a missing folder: an input/output error, nothing written
    w = WriteExchangeFile({f.file(QStringLiteral("nowhere")), QStringLiteral("goods.spr")}, SampleRows(), 1);
    QVERIFY(!w.ok);
    QVERIFY2(w.message.startsWith(QStringLiteral("Ошибка ввода/вывода")), qPrintable(w.message));
    QVERIFY(!QFile::exists(f.file(QStringLiteral("nowhere/goods.spr"))));

    // read-only levels write nothing
    login::state().level = 4;
    // The settings are valid here, so the refusal comes from the login level alone, as the message
    // compared below confirms.
    w = WriteExchangeFile(st, {}, 1);
    QVERIFY(!w.ok);
    QCOMPARE(w.message, operations::ReadOnlyText());
    QVERIFY(!SaveSettings(f.s, {dir, QStringLiteral("x.spr")}));
    login::state().level = 1;
    QVERIFY(back.seek(0));
    QCOMPARE(back.readAll(), Fixture("atol_variant2.spr"));
}

void TestAtol::externalCodes_data()
{
    QTest::addColumn<QString>("target");
    for (const QString& t : Targets()) QTest::newRow(qPrintable(t)) << t;
}

void TestAtol::externalCodes()
{
    QFETCH(QString, target);
    ExDb f(target);
    QVERIFY(f.ok);
    // Adds an item with a fresh id and returns that id. The price and the tax rate are stored
    // apart, and an empty atolkod stands for an item that has no external code yet.
    auto item = [&](const QString& name, const QString& atolkod, double cenar, double stnds) {
        const double id = f.s.GenId(QStringLiteral("deti"));
        f.s.exec(QStringLiteral("insert into tovar (id, name, name2, kod, kod2, atolkod, cenar, stnds, edizm, usl, idgruppa) "
                                "values (?, ?, ?, '46', '46', ?, ?, ?, 'шт.', 0, 0)"),
                 {id, name, db::UpperTwin(name), atolkod, cenar, stnds});
        return id;
    };
    const double a = item(QStringLiteral("Чай"), QString(), 100.05, 20);
    const double b = item(QStringLiteral("Кофе"), QString(), 10, 0);
    const double c = item(QStringLiteral("Сахар"), QStringLiteral("555"), 1, 10);
    f.s.PCommit();
    // A step of 0 reads the generator without advancing it. The expected codes are built from this
    // value, so the test doesn't depend on where the generator starts.
    const qint64 g = qint64(db::Num(f.s.scalar(QStringLiteral("select gen_id(atol, 0) from rdb$database"))));

    const std::optional<ExportRow> ra = ExportRowFor(f.s, a);
    QVERIFY(ra);
    // The code is 999999 followed by the new generator value: with the generator at 0, the first
    // item gets 9999991.
    QCOMPARE(ra->atolkod, QStringLiteral("999999%1").arg(g + 1));
    QCOMPARE(ra->cena, 120.06); // DRound(2, 100.05 + 100.05 * 20 / 100)
    QCOMPARE(ra->name, QStringLiteral("Чай"));
    QCOMPARE(ra->kod, QStringLiteral("46"));
    QCOMPARE(GiveExternalCode(f.s, b), QStringLiteral("999999%1").arg(g + 2)); // the next one
    QCOMPARE(GiveExternalCode(f.s, c), QStringLiteral("555"));                 // kept
    f.s.PCommit();
    // given once, it stays: no second value of the generator is taken
    QCOMPARE(GiveExternalCode(f.s, a), QStringLiteral("999999%1").arg(g + 1));
    // Of the calls so far only those for the two items without a code moved the generator; the
    // kept 555 and the repeated request took nothing.
    QCOMPARE(qint64(db::Num(f.s.scalar(QStringLiteral("select gen_id(atol, 0) from rdb$database")))), g + 2);
    // An id that isn't in the catalogue gives no row at all, not an empty one.
    QVERIFY(!ExportRowFor(f.s, 123456789));

    // another workstation that gave the item a code first wins: its code is read, not overwritten
    const double d = item(QStringLiteral("Соль"), QString(), 1, 0);
    f.s.PCommit();
    db::Session other(QStringLiteral("other"));
    QVERIFY(openTarget(other, f.wd.dbFile(), target).ok);
    other.exec(QStringLiteral("update tovar set atolkod = '777' where id = ?"), {d});
    // Committed before the first session asks for a code, so that the change is there to be seen
    // and its record is no longer held by the other transaction.
    other.PCommit();
    QCOMPARE(GiveExternalCode(f.s, d), QStringLiteral("777"));
    f.s.PCommit();
    other.close();

    // read-only levels give no codes
    const double e = item(QStringLiteral("Перец"), QString(), 1, 0);
    f.s.PCommit();
    login::state().level = 5;
    QCOMPARE(GiveExternalCode(f.s, e), QString());
    login::state().level = 1;
    // The empty answer alone would not show that nothing was stored, so the item itself is read
    // too. An absent value and a blank one both pass as no code.
    QCOMPARE(f.s.scalar(QStringLiteral("select atolkod from tovar where id = ?"), {e}).toString().trimmed(), QString());
}

// Each inner block stands for one run of the program: its ExportList is destroyed at the closing
// brace, and the next block has just the file to go by.
void TestAtol::exportListSurvivesRuns()
{
    ExDb f;
    const QString file = ExportList::DefaultFile();
    QCOMPARE(file, f.file(QStringLiteral("a_1_19.db")));
    {
        ExportList list(file);
        QVERIFY2(list.open(), qPrintable(list.error()));
        QCOMPARE(list.count(), 0);
        for (const ExportRow& r : SampleRows()) QVERIFY2(list.append(r), qPrintable(list.error()));
        // The search goes by the item's id, not by its row number: 11 is the id of the second
        // sample row.
        QVERIFY(list.contains(11));
        QVERIFY(!list.contains(99));
    }
    {
        // the next run of the program finds the list as it was, in its order
        ExportList list(file);
        QVERIFY(list.open());
        const QList<ExportRow> rows = list.rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].id, 10.0);
        QCOMPARE(rows[0].name, QStringLiteral("Чай; зеленый\r\nкрупный"));
        // The sample code had a space on each side, and the list gives it back trimmed.
        QCOMPARE(rows[2].atolkod, QStringLiteral("9999993"));
        // The third sample row came in with a mark of 1, yet it reads back as 0: appended rows
        // start unmarked.
        for (const ExportRow& r : rows) QCOMPARE(r.ok, 0);
        QVERIFY(list.markAll());
        // Removal goes by the row number the list itself reported, not by the item's id. The
        // middle row goes, which leaves the items 10 and 12 for the next block.
        QVERIFY(list.remove(rows[1].row));
    }
    {
        ExportList list(file);
        QVERIFY(list.open());
        const QList<ExportRow> rows = list.rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].id, 12.0);
        for (const ExportRow& r : rows) QCOMPARE(r.ok, 1);
        QVERIFY(list.clear());
        QCOMPARE(list.count(), 0);
    }
    // a file that is not a list is refused with a message, not a crash
    const QString junk = f.file(QStringLiteral("junk.db"));
    QFile j(junk);
    QVERIFY(j.open(QIODevice::WriteOnly));
    j.write(QByteArray(4096, 'j'));
    j.close();
    ExportList bad(junk);
    // The refusal must come at opening, before any row is asked for, and must leave a text in
    // error() to show the user.
    QVERIFY(!bad.open());
    QVERIFY(!bad.error().isEmpty());
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it;
// without that the program would not link.
QTEST_MAIN(TestAtol)
#include "test_atol.moc"
