// Inventories: the book stock per item and price up to the inventory's date,
// by warehouse id and person; the counts; the locked header; the statements
// read back and opened by LibreOffice; the page and the window driven as a
// user goes.

#include "core/common/numberedit.h"
#include "core/common/vvodcislo2.h"
#include "core/common/vvoddata.h"
#include "core/ui/grid.h"
#include "core/ui/tskfb.h"
#include "reporting/xlsx/workbook.h"
#include "tests/operations/op_fixture.h"
#include "tests/reporting/package_check.h"
#include "tests/warehouse/catalogue/modal_script.h"
#include "warehouse/inventory/install.h"
#include "warehouse/inventory/inventory.h"
#include "warehouse/inventory/windows.h"
#include "warehouse/ledger/ledger.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace testing;
using namespace inventory;

namespace {

// Warehouse A holds tea at 10 (batch 1: 5 from Petrov on 01.03, 2 of them
// moved to B on 04.03; batch 2: 3 without a person on 02.03) and tea at 12
// (4 from Petrov on 01.03, 1 sold on 05.03). Cups lie in B only. A second
// warehouse named like A holds cups. C got 1 cup and wrote it off. A
// service line names A.
struct Stock : OpShop {
    // Ids of the additional warehouses and of the three tea batches. They stay 0 until the
    // constructor has filled them in.
    double c = 0, twin = 0, b1 = 0, b2 = 0, b3 = 0;
    // ok comes from OpShop and is lowered while the stock is being written. It is raised again
    // only after the commit, so a test that checks f.ok knows the whole stock is there.
    Stock()
    {
        if (!ok) return;
        ok = false;
        Shop shop(s);
        c = shop.sklad(QStringLiteral("Склад В"));
        // Carries the same name as warehouse a, so stock looked up by name instead of id would mix
        // the two.
        twin = shop.sklad(QStringLiteral("Склад А"));
        const QDate d1(2024, 3, 1), d2(2024, 3, 2), d4(2024, 3, 4), d5(2024, 3, 5);
        // A batch takes the item, quantity, price and date. A line then names the receiving
        // warehouse before the giving one, with 0 for a side that does not exist, and ends with
        // the receiving and the giving person in the same order.
        b1 = shop.batch(tea, 0, 5, 10, d1);
        shop.line(b1, warehouse::Receipt, a, 0, 5, 0, d1, mol, 0);
        // Petrov gives the 2 away and nobody is named as receiver. He is left with 5 - 2 = 3 at
        // price 10 in A, while B gains 2 without a person.
        shop.line(b1, warehouse::Transfer, b, a, 2, 0, d4, 0, mol);
        b2 = shop.batch(tea, 0, 3, 10, d2);
        shop.line(b2, warehouse::Receipt, a, 0, 3, 0, d2);
        b3 = shop.batch(tea, 0, 4, 12, d1);
        shop.line(b3, warehouse::Receipt, a, 0, 4, 0, d1, mol, 0);
        shop.line(b3, warehouse::Sale, 0, a, 1, 0, d5, 0, mol);
        // The 9 cups are split into 2 for B, 6 for the twin and 1 for C.
        const double cb = shop.batch(cups, 0, 9, 7, d1);
        shop.line(cb, warehouse::Receipt, b, 0, 2, 0, d1);
        shop.line(cb, warehouse::Receipt, twin, 0, 6, 0, d1);
        shop.line(cb, warehouse::Receipt, c, 0, 1, 0, d1);
        // Brings C back to 1 - 1 = 0, which makes it the warehouse whose inventory has no lines.
        shop.line(cb, warehouse::WriteOff, 0, c, 1, 0, d2);
        // The service is received in A at price 100, yet no expected list for A has a line at 100:
        // services are not stock to be counted.
        const double service = shop.tovar(QStringLiteral("Доставка"), 1, group);
        const double sb = shop.batch(service, 0, 0, 100, d1);
        shop.line(sb, warehouse::Receipt, a, 0, 1, 0, d1);
        // Only the first batch gets these marks. The printed statement shows them, because a line
        // refers to the first batch of its item and price.
        s.exec(QStringLiteral("update obrt set model = 'M-1', sernum = 'S-1', invnum = 'I-1' where id = ?"), {b1});
        s.PCommit();
        ok = true;
    }
    // Creates an inventory, fills in its lines from the book stock and commits. A person of 0
    // means everybody. The result is 0 if either step is refused, but an inventory that ends up
    // without lines still returns its id.
    double make(double sklad, double person, const QDate& d)
    {
        double id = 0;
        if (!CreateInvent(s, sklad, person, d, &id).ok) return 0;
        if (!Sformirovat(s, id).ok) return 0;
        s.PCommit();
        return id;
    }
    // "price:book:counted" per line, in the window's order
    QStringList lines(double id)
    {
        QStringList out;
        // Uses the program's own query, so the order of the lines is under test as well as their
        // figures.
        const warehouse::Query q = LinesQuery(id);
        db::Query r = s.exec(q.sql, q.params);
        while (r.next())
            out << QStringLiteral("%1:%2:%3")
                       .arg(db::Num(r.value(QStringLiteral("cena"))))
                       .arg(db::Num(r.value(QStringLiteral("kolvo"))))
                       .arg(db::Num(r.value(QStringLiteral("kolvo2"))));
        return out;
    }
    double lineOf(double id, double cena)
    {
        // The price is enough to find a line, since within warehouse A each price belongs to a
        // single item.
        return num(QStringLiteral("select id from invobrt where idinvent = ? and cena = ?"), {id, cena});
    }
};

} // namespace

// Each test builds its own Stock, or one per access level, so changes to it never reach another
// test. The expected figures follow from the movements written in the Stock constructor; altering
// one of them shifts results throughout the class.
class TestInventory : public QObject {
    Q_OBJECT
private slots:
    void bookStock_data();
    void bookStock();
    void bookStockAgainstTheBareAggregate();
    void headerLockedOnceCounted();
    void countsAndTotals();
    void badInput();
    void deletingTakesTheLines();
    void readOnlyLevelsWriteNothing();
    void statements();
    void comparisonOfAMatchingCount();
    void throughThePageAndTheWindow();
};

void TestInventory::bookStock_data()
{
    // The warehouse is given as a short word, because its id is not known until the test has built
    // its Stock.
    QTest::addColumn<QString>("sklad");
    QTest::addColumn<bool>("byPerson");
    QTest::addColumn<QDate>("dat");
    QTest::addColumn<QStringList>("expected");
    // two batches at one price make one line; a later movement does not count
    QTest::newRow("A on 03.03") << "a" << false << QDate(2024, 3, 3) << QStringList{"10:8:0", "12:4:0"};
    // Movements on the inventory's own date count. Price 10 has 5 + 3 - 2 = 6 and price 12 has 4 -
    // 1 = 3.
    QTest::newRow("A on 05.03") << "a" << false << QDate(2024, 3, 5) << QStringList{"10:6:0", "12:3:0"};
    // The 3 of the second batch have no person and drop out, which leaves 5 - 2 = 3 at price 10.
    // The sale was Petrov's own, so price 12 stays at 3.
    QTest::newRow("A, Petrov, 05.03") << "a" << true << QDate(2024, 3, 5) << QStringList{"10:3:0", "12:3:0"};
    QTest::newRow("before anything") << "a" << false << QDate(2024, 2, 29) << QStringList{};
    // The 2 at price 10 came by the transfer from A, the 2 at price 7 are the cups. The lines are
    // not ordered by price.
    QTest::newRow("B: received and moved in") << "b" << false << QDate(2024, 3, 31) << QStringList{"10:2:0", "7:2:0"};
    // the other warehouse named "Склад А" is counted by its own id
    QTest::newRow("the twin by id") << "twin" << false << QDate(2024, 3, 31) << QStringList{"7:6:0"};
    // One cup came in and was written off. A balance of 0 gives no line rather than a line with 0.
    QTest::newRow("every item at 0") << "c" << false << QDate(2024, 3, 31) << QStringList{};
}

void TestInventory::bookStock()
{
    QFETCH(QString, sklad);
    QFETCH(bool, byPerson);
    QFETCH(QDate, dat);
    QFETCH(QStringList, expected);
    Stock f;
    QVERIFY(f.ok);
    // Anything other than a, b or c falls through to the twin.
    const double w = sklad == u"a" ? f.a : sklad == u"b" ? f.b : sklad == u"c" ? f.c : f.twin;
    const double id = f.make(w, byPerson ? f.mol : 0, dat);
    QVERIFY(id != 0);
    QCOMPARE(f.lines(id), expected);
    QCOMPARE(LineCount(f.s, id), int(expected.size()));
}

void TestInventory::bookStockAgainstTheBareAggregate()
{
    Stock f;
    QVERIFY(f.ok);
    const double id = f.make(f.a, 0, QDate(2024, 3, 5));
    // the lines carry the aggregate's quantities, each with its sum, and the
    // first batch of the item and price
    QMap<double, double> book;
    // Keyed by price, so two rows at the same price would overwrite each other. The size check
    // below expects exactly the prices 10 and 12.
    for (const BookRow& r : BookStock(f.s, f.a, 0, QDate(2024, 3, 5))) book[r.cena] = r.kolvo;
    QCOMPARE(book.size(), 2);
    for (double cena : book.keys()) {
        const double line = f.lineOf(id, cena);
        QCOMPARE(f.num(QStringLiteral("select kolvo from invobrt where id = ?"), {line}), book[cena]);
        // The sum is quantity times price: 6 * 10 = 60 and 3 * 12 = 36.
        QCOMPARE(f.num(QStringLiteral("select summa from invobrt where id = ?"), {line}), book[cena] * cena);
    }
    // Batches 1 and 2 share item and price and are merged into one line, which keeps the lower of
    // the two ids.
    QCOMPARE(f.num(QStringLiteral("select ids from invobrt where id = ?"), {f.lineOf(id, 10)}), qMin(f.b1, f.b2));
    QCOMPARE(f.num(QStringLiteral("select idt from invobrt where id = ?"), {f.lineOf(id, 12)}), f.tea);
}

void TestInventory::headerLockedOnceCounted()
{
    Stock f;
    QVERIFY(f.ok);
    const double id = f.make(f.a, 0, QDate(2024, 3, 3));
    Save v;
    v.id = id;
    v.idsklad = f.b;
    v.dat = QDate(2024, 3, 3);
    // The date is the stored one, so the changed warehouse alone causes the refusal.
    Outcome r = SaveInvent(f.s, v);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, HeaderLockedText());
    v.idsklad = f.a;
    v.dat = QDate(2024, 3, 31);
    // Now the warehouse is back to the stored one and only the date differs. The outcome names the
    // field, so that the refusal can be tied to it.
    QCOMPARE(SaveInvent(f.s, v).field, QStringLiteral("dat"));
    // a second count would add a second set of lines
    QVERIFY(!Sformirovat(f.s, id).ok);
    QCOMPARE(LineCount(f.s, id), 2);
    v.dat = QDate(2024, 3, 3);
    v.dokum = QStringLiteral("ИНВ-1");
    // With warehouse and date unchanged the header can still be saved: the lock covers those two
    // and not the document number.
    QVERIFY(SaveInvent(f.s, v).ok);
    QCOMPARE(ReadInvent(f.s, id)->dokum, QStringLiteral("ИНВ-1"));
    QCOMPARE(ReadInvent(f.s, id)->idsklad, f.a);
    // an inventory without lines may still change its warehouse and date
    const double empty = f.make(f.c, 0, QDate(2024, 3, 3));
    v.id = empty;
    v.idsklad = f.a;
    v.dat = QDate(2024, 3, 5);
    QVERIFY(SaveInvent(f.s, v).ok);
    // The lines are now taken for the new warehouse and date, so the result equals that of an
    // inventory created for A on 05.03 directly.
    QVERIFY(Sformirovat(f.s, empty).ok);
    QCOMPARE(f.lines(empty), (QStringList{"10:6:0", "12:3:0"}));
}

void TestInventory::countsAndTotals()
{
    Stock f;
    QVERIFY(f.ok);
    const double id = f.make(f.a, 0, QDate(2024, 3, 5));
    QVERIFY(SetCounted(f.s, f.lineOf(id, 10), 7).ok);
    // The rounded quantity is what goes into the sum: 2.56 * 12 = 30.72, whereas 2.555 * 12 would
    // give 30.66.
    QVERIFY(SetCounted(f.s, f.lineOf(id, 12), 2.555).ok); // kept to two decimals
    QCOMPARE(f.lines(id), (QStringList{"10:6:7", "12:3:2.56"}));
    const Totals t = ComputeTotals(f.s, id);
    // The book total is 6 * 10 + 3 * 12.
    QCOMPARE(t.book.amount(), 96.0);
    QCOMPARE(t.actual.amount(), 100.72); // 70 + 30.72
    Save v;
    v.id = id;
    v.idsklad = f.a;
    v.dat = QDate(2024, 3, 5);
    // Saving the header also stores both totals in it and ends the transaction, as the next checks
    // show.
    QVERIFY(SaveInvent(f.s, v).ok);
    QVERIFY(!f.s.inTransaction());
    QCOMPARE(f.num(QStringLiteral("select summa from invent where id = ?"), {id}), 96.0);
    QCOMPARE(f.num(QStringLiteral("select summa2 from invent where id = ?"), {id}), 100.72);
}

void TestInventory::badInput()
{
    Stock f;
    QVERIFY(f.ok);
    double id = 0;
    // Warehouse and person are acceptable here, so the refusal can only come from the date.
    Outcome r = CreateInvent(f.s, f.a, 0, QDate(1909, 12, 31), &id);
    QVERIFY(!r.ok);
    QCOMPARE(r.field, QStringLiteral("dat"));
    // A warehouse of 0 is refused, unlike a person of 0, which stands for everybody.
    QVERIFY(!CreateInvent(f.s, 0, 0, QDate(2024, 3, 1), &id).ok);
    // deleted meanwhile on another workstation
    db::Session other(QStringLiteral("other"));
    // The second session opens the same database file, through the server if one is running and
    // embedded otherwise.
    QVERIFY(openTarget(other, f.wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok);
    other.exec(QStringLiteral("delete from sklad where id = ?"), {f.c});
    other.exec(QStringLiteral("delete from kart where id = ?"), {f.mol});
    // The deletions have to be committed before the first session can see them.
    other.PCommit();
    r = CreateInvent(f.s, f.c, 0, QDate(2024, 3, 1), &id);
    QVERIFY(!r.ok);
    QVERIFY(r.message.contains(QStringLiteral("Склад")));
    // Uses a warehouse that still exists, so that the message has to be about the person.
    r = CreateInvent(f.s, f.a, f.mol, QDate(2024, 3, 1), &id);
    QVERIFY(!r.ok);
    QVERIFY(r.message.contains(QStringLiteral("МОЛ")));
    // None of the refused calls may hand out an id or leave a header behind.
    QCOMPARE(id, 0.0);
    QCOMPARE(f.num(QStringLiteral("select count(*) from invent")), 0.0);
    const double ok = f.make(f.a, 0, QDate(2024, 3, 5));
    // A negative count is refused and the line keeps its previous count of 0.
    QVERIFY(!SetCounted(f.s, f.lineOf(ok, 10), -1).ok);
    QCOMPARE(f.lines(ok).value(0), QStringLiteral("10:6:0"));
}

void TestInventory::deletingTakesTheLines()
{
    Stock f;
    QVERIFY(f.ok);
    // A second inventory that must survive, to show that only the lines of the deleted one go.
    const double keep = f.make(f.b, 0, QDate(2024, 3, 31));
    const double id = f.make(f.a, 0, QDate(2024, 3, 5));
    QVERIFY(DeleteInvent(f.s, id).ok);
    QVERIFY(!f.s.inTransaction());
    QCOMPARE(f.num(QStringLiteral("select count(*) from invent where id = ?"), {id}), 0.0);
    QCOMPARE(f.num(QStringLiteral("select count(*) from invobrt where idinvent = ?"), {id}), 0.0);
    QCOMPARE(LineCount(f.s, keep), 2);
}

void TestInventory::readOnlyLevelsWriteNothing()
{
    for (int level : {4, 5}) {
        Stock f;
        QVERIFY(f.ok);
        const double id = f.make(f.a, 0, QDate(2024, 3, 5));
        // Both inventories are made before the level changes, since make() itself would be refused
        // afterwards. The one for C has no lines and serves the Sformirovat check.
        const double empty = f.make(f.c, 0, QDate(2024, 3, 5));
        // The level is shared by the whole program and not part of the Stock, so it is put back to
        // 1 at the end of each pass.
        login::state().level = level;
        double made = 0;
        QVERIFY(!CreateInvent(f.s, f.a, 0, QDate(2024, 3, 5), &made).ok);
        // Tried on the inventory without lines. On the other one the call would be refused because
        // of its lines, and the level would not be tested.
        QVERIFY(!Sformirovat(f.s, empty).ok);
        QVERIFY(!SetCounted(f.s, f.lineOf(id, 10), 1).ok);
        Save v;
        v.id = id;
        v.idsklad = f.a;
        v.dat = QDate(2024, 3, 5);
        v.dokum = QStringLiteral("X");
        QVERIFY(!SaveInvent(f.s, v).ok);
        QVERIFY(!DeleteInvent(f.s, id).ok);
        QVERIFY(!f.s.inTransaction());
        // The two headers made during preparation are still there and no third one was added.
        QCOMPARE(f.num(QStringLiteral("select count(*) from invent")), 2.0);
        QCOMPARE(f.lines(id), (QStringList{"10:6:0", "12:3:0"}));
        QCOMPARE(LineCount(f.s, empty), 0);
        QVERIFY(ReadInvent(f.s, id)->dokum.isEmpty());
        login::state().level = 1;
    }
}

void TestInventory::statements()
{
    Stock f;
    QVERIFY(f.ok);
    // Limited to Petrov, so the books show 3 at either price. The counts below then give one
    // surplus and one shortage.
    const double id = f.make(f.a, f.mol, QDate(2024, 3, 5));
    QVERIFY(SetCounted(f.s, f.lineOf(id, 10), 4).ok); // book 3: surplus 1
    QVERIFY(SetCounted(f.s, f.lineOf(id, 12), 1).ok); // book 3: shortage 2
    f.s.PCommit();
    QString st, cmp;
    // The printing calls return the path of the written file through the last argument, and the
    // file is read back from there.
    reporting::Result r = PrintStatement(f.s, id, &st);
    QVERIFY2(r.ok, qPrintable(r.message));
    r = PrintComparison(f.s, id, &cmp);
    QVERIFY2(r.ok, qPrintable(r.message));
    for (const QString& file : {st, cmp}) {
        // The package is checked before the cells are read, so a damaged file is reported with its
        // list of problems.
        const QStringList problems = CheckPackage(file);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
    {
        xlsx::Workbook book;
        QVERIFY(book.open(st));
        xlsx::Sheet& sh = *book.sheet(1);
        QCOMPARE(sh.text(QStringLiteral("A3")), QStringLiteral("Инвентаризация на складе на 05.03.2024"));
        QCOMPARE(sh.text(QStringLiteral("C5")), QStringLiteral("Организация: ИП Смирнова"));
        QCOMPARE(sh.text(QStringLiteral("C7")), QStringLiteral("Склад: Склад А, МОЛ: ПЕТРОВ ИВАН СЕРГЕЕВИЧ"));
        QCOMPARE(sh.text(QStringLiteral("B10")), QStringLiteral("Модель / Сер. № / Инв. №"));
        QCOMPARE(sh.number(QStringLiteral("A12")), 1.0);
        // The three marks share one cell, separated by line breaks. They come from batch 1, which
        // the line at price 10 refers to.
        QCOMPARE(sh.text(QStringLiteral("B12")), QStringLiteral("M-1\nS-1\nI-1"));
        QCOMPARE(sh.text(QStringLiteral("C12")), QStringLiteral("Чай зеленый\nНапитки / ПРОДУКТЫ\n4600000000060 4601234567893"));
        QCOMPARE(sh.text(QStringLiteral("D12")), QStringLiteral("шт."));
        const struct {
            const char* at;
            double v;
        } cells[] = {{"E12", 10}, {"F12", 4}, {"G12", 40}, {"H12", 3}, {"I12", 30},
                     {"E13", 12}, {"F13", 1}, {"G13", 12}, {"H13", 3}, {"I13", 36},
                     {"G14", 52}, {"I14", 66}};
        for (const auto& c : cells) QCOMPARE(sh.number(QString::fromLatin1(c.at)), c.v);
        // With two lines in rows 12 and 13 the totals stand in row 14, which has no running
        // number.
        QVERIFY(sh.text(QStringLiteral("A14")).isEmpty());
    }
    {
        xlsx::Workbook book;
        QVERIFY(book.open(cmp));
        xlsx::Sheet& sh = *book.sheet(1);
        QCOMPARE(sh.text(QStringLiteral("A3")), QStringLiteral("Сличительная ведомость на складе на 05.03.2024"));
        // the surplus in F and G, the shortage in H and I; totals under them
        const struct {
            const char* at;
            QString v;
        } cells[] = {{"A12", "1"}, {"E12", "10"}, {"F12", "1"},  {"G12", "10"}, {"H12", ""}, {"I12", ""},
                     {"A13", "2"}, {"E13", "12"}, {"F13", ""},   {"G13", ""},   {"H13", "2"}, {"I13", "24"},
                     {"G14", "10"}, {"I14", "24"}, {"A14", ""}};
        // Compared as text, because a blank cell must be told from one with 0: a line with a
        // surplus leaves the shortage columns empty and the other way round. The figures are 4 - 3
        // = 1 at 10 and 3 - 1 = 2 at 12, which is 24.
        for (const auto& c : cells) QCOMPARE(sh.text(QString::fromLatin1(c.at)), c.v);
    }
    // opened by LibreOffice as a user's spreadsheet program would
    QTemporaryDir tmp;
    QString error;
    bool missing = false;
    const auto csv = ConvertToCsv({st, cmp}, tmp.path(), &error, &missing);
    // The skip comes after the checks on the files themselves, so those run without LibreOffice
    // too.
    if (missing) QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const auto s1 = csv.value(QFileInfo(st).completeBaseName());
    QCOMPARE(CsvAt(s1, QStringLiteral("A3")), QStringLiteral("Инвентаризация на складе на 05.03.2024"));
    // The CSV holds the cell as displayed, so the two decimals show that the number format took
    // effect as well.
    QCOMPARE(CsvAt(s1, QStringLiteral("G14")), QStringLiteral("52.00"));
    QCOMPARE(CsvAt(s1, QStringLiteral("I14")), QStringLiteral("66.00"));
    const auto s2 = csv.value(QFileInfo(cmp).completeBaseName());
    QCOMPARE(CsvAt(s2, QStringLiteral("G12")), QStringLiteral("10.00"));
    QCOMPARE(CsvAt(s2, QStringLiteral("I13")), QStringLiteral("24.00"));
    QCOMPARE(CsvAt(s2, QStringLiteral("I14")), QStringLiteral("24.00"));
}

void TestInventory::comparisonOfAMatchingCount()
{
    Stock f;
    QVERIFY(f.ok);
    const double id = f.make(f.a, 0, QDate(2024, 3, 5));
    // 6 and 3 are exactly the book quantities, so neither line has a difference to report.
    QVERIFY(SetCounted(f.s, f.lineOf(id, 10), 6).ok);
    QVERIFY(SetCounted(f.s, f.lineOf(id, 12), 3).ok);
    QString cmp;
    QVERIFY(PrintComparison(f.s, id, &cmp).ok);
    xlsx::Workbook book;
    QVERIFY(book.open(cmp));
    xlsx::Sheet& sh = *book.sheet(1);
    // With no lines listed the totals move up to row 12, with 0 on both sides and no running
    // number.
    QVERIFY(sh.text(QStringLiteral("A12")).isEmpty());
    QCOMPARE(sh.number(QStringLiteral("G12")), 0.0);
    QCOMPARE(sh.number(QStringLiteral("I12")), 0.0);
    QVERIFY(sh.text(QStringLiteral("A13")).isEmpty());
}

namespace {
using Script = ClosingScript;
void click(QWidget* w, const char* name)
{
    // Windows and embedded pages are searched in different ways. A failed check leaves only this
    // function, and the calling test step carries on after it.
    QPushButton* b = w->isWindow() ? ModalScript::button(w, name) : w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    b->click();
}
} // namespace

void TestInventory::throughThePageAndTheWindow()
{
    Stock f;
    QVERIFY(f.ok);
    tskfb main(f.s);
    const Installed inv = Install(main, f.s);
    // Takes the place of the warehouse selection and returns warehouse A at once, so no selection
    // window has to be scripted.
    inv.pickers->chooseWarehouse = [&](double) { return std::optional<Pickers::Picked>({f.a, QStringLiteral("Склад А")}); };
    // tab 10 holds the page
    QVERIFY(main.page(mainwin::PageInventory)->isAncestorOf(inv.page));
    main.showPage(mainwin::PageInventory);
    Script script;
    // The steps are queued before the click that opens the windows, since that click does not
    // return until they are closed. They are used in the order in which the windows appear.
    script.then<VvodData>([](VvodData* d) {
        d->field()->setDate(QDate(2024, 3, 5));
        click(d, "ok");
    });
    script.then<invent_v>([&](invent_v* w) {
        // counted on the first showing
        QCOMPARE(w->model()->rowCount(), 2);
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("bookTotal"))->text(), QStringLiteral("96,00"));
        // The lines are there already, so warehouse and date are locked and the button for
        // counting is hidden. This is the same rule that SaveInvent enforces.
        QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("skladChoose"))->isEnabled());
        QVERIFY(w->findChild<QDateEdit*>(QStringLiteral("dat"))->isReadOnly());
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("sformirovat"))->isHidden());
        // Queued from inside the running step, because the quantity dialog opens while this window
        // is still being handled.
        script.then<VvodCislo2>([](VvodCislo2* d) {
            QCOMPARE(d->line(1), QStringLiteral("Чай зеленый"));
            QCOMPARE(d->line(2), QStringLiteral("числится: 6"));
            d->field()->setFocus();
            // The field already holds a value, and selecting it makes the typed digit replace it
            // instead of being added to it.
            d->field()->selectAll();
            QTest::keyClicks(d->field(), QStringLiteral("7"));
            click(d, "ok");
        });
        w->view()->setCurrentIndex(w->model()->index(0, 0));
        click(w, "editLine");
        // The total is 7 * 10 = 70, as the line at price 12 is still counted as 0.
        QCOMPARE(w->model()->index(0, LinesModel::ColCounted).data().toString(), QStringLiteral("7"));
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("actualTotal"))->text(), QStringLiteral("70,00"));
        // the comparison statement from the window: tea at 10 counted 7 of 6,
        // tea at 12 not counted yet (0 of 3)
        click(w, "printComparison");
        // Printed files are recorded in opened, where the test picks up their paths.
        QCOMPARE(f.ui.opened.size(), 1);
        xlsx::Workbook book;
        QVERIFY(book.open(f.ui.opened.value(0)));
        xlsx::Sheet& sh = *book.sheet(1);
        QCOMPARE(sh.text(QStringLiteral("A3")), QStringLiteral("Сличительная ведомость на складе на 05.03.2024"));
        QCOMPARE(sh.number(QStringLiteral("E12")), 10.0);
        QCOMPARE(sh.number(QStringLiteral("F12")), 1.0);
        QCOMPARE(sh.number(QStringLiteral("G12")), 10.0);
        QCOMPARE(sh.number(QStringLiteral("E13")), 12.0);
        // A line not counted yet is compared as 0, so the whole book stock of 3 is a shortage
        // worth 3 * 12 = 36.
        QCOMPARE(sh.number(QStringLiteral("H13")), 3.0);
        QCOMPARE(sh.number(QStringLiteral("I13")), 36.0);
        QVERIFY(sh.text(QStringLiteral("A14")).isEmpty());
        QCOMPARE(sh.number(QStringLiteral("G14")), 10.0);
        QCOMPARE(sh.number(QStringLiteral("I14")), 36.0);
        // once both are counted as on the books, it lists nothing
        script.then<VvodCislo2>([](VvodCislo2* d) {
            d->field()->setFocus();
            d->field()->selectAll();
            QTest::keyClicks(d->field(), QStringLiteral("3"));
            click(d, "ok");
        });
        // Row 1 is tea at 12. Entering its book quantity of 3 removes the shortage and leaves the
        // surplus as the only line.
        w->view()->setCurrentIndex(w->model()->index(1, 0));
        click(w, "editLine");
        click(w, "printComparison");
        QCOMPARE(f.ui.opened.size(), 2);
        xlsx::Workbook again;
        QVERIFY(again.open(f.ui.opened.value(1)));
        QCOMPARE(again.sheet(1)->number(QStringLiteral("F12")), 1.0);
        QCOMPARE(again.sheet(1)->number(QStringLiteral("H12")), 0.0);
        QCOMPARE(again.sheet(1)->number(QStringLiteral("E12")), 10.0);
        // Only one line is left, so row 13 now holds the totals, again without a running number.
        QVERIFY(again.sheet(1)->text(QStringLiteral("A13")).isEmpty());
        QCOMPARE(again.sheet(1)->number(QStringLiteral("G13")), 10.0);
        w->findChild<QLineEdit*>(QStringLiteral("dokum"))->setText(QStringLiteral("ИНВ-5"));
        click(w, "ok");
    });
    f.ui.expectQuestion(QStringLiteral("Создать инвентаризацию по Складу, по всем МОЛ"), true);
    // The whole sequence of date, window, counts and saving happens inside this click. The checks
    // after it see the state once the last window has closed.
    click(inv.page, "createBySklad");
    QVERIFY(script.done());
    QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(u',')));
    QCOMPARE(inv.page->model()->rowCount(), 1);
    // The counted total is 7 * 10 + 3 * 12 = 106. The page shows it together with the new document
    // number without being reloaded by the test.
    QCOMPARE(inv.page->model()->index(0, ListModel::ColActual).data().toString(), QStringLiteral("106,00"));
    QCOMPARE(inv.page->model()->index(0, ListModel::ColBook).data().toString(), QStringLiteral("96,00"));
    QCOMPARE(inv.page->model()->index(0, ListModel::ColDoc).data().toString(), QStringLiteral("ИНВ-5"));
    QVERIFY(!f.s.inTransaction());

    // a creation left with "Отмена" leaves nothing
    script.then<VvodData>([](VvodData* d) { click(d, "ok"); });
    script.then<invent_v>([&](invent_v* w) {
        f.ui.expectQuestion(QStringLiteral("Выйти без сохранения"), true);
        click(w, "cancel");
    });
    f.ui.expectQuestion(QStringLiteral("Создать инвентаризацию по Складу, по всем МОЛ"), true);
    click(inv.page, "createBySklad");
    QVERIFY(script.done());
    // The inventory and its lines are written before the window is left, so cancelling has to
    // remove them again. What remains is the first inventory with its two lines.
    QCOMPARE(f.num(QStringLiteral("select count(*) from invent")), 1.0);
    QCOMPARE(f.num(QStringLiteral("select count(*) from invobrt")), 2.0);

    // deleted with its lines
    f.ui.expectQuestion(QStringLiteral("Удалить запись об инвентаризации"), true);
    click(inv.page, "deleteInvent");
    QCOMPARE(inv.page->model()->rowCount(), 0);
    QCOMPARE(f.num(QStringLiteral("select count(*) from invobrt")), 0.0);
    // Passes only if the announced questions were in fact asked.
    QVERIFY(f.ui.scriptDone());
}

// Windows and widgets are driven here, so the test needs a full QApplication.
QTEST_MAIN(TestInventory)
#include "test_inventory.moc"
