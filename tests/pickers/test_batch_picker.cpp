// The batch picker: its list against the database (rows per batch and
// (person, warehouse) pair, their order, the warehouse filter) and the window
// driven by keyboard.

#include "core/db/session.h"
#include "core/login/login.h"
#include "core/ui/grid.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/shop_fixture.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/pickers/SkladMol_Vyb_2.h"
#include "warehouse/pickers/batches.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace pickers;
using namespace testing;

namespace {

// Tea: batch 1 (price 80, VAT 20, supplier Ромашка) received on 10.01 into A
// by Ivanov (10), 3 moved on 12.01 to B without a person, 2 sold from (A,
// Ivanov) on 13.01; batch 2 (price 90) received on 05.01 into B by Petrov
// (4), 1 written off on 06.01. Coffee: received 2 into A by nobody.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    double a = 0, b = 0, tea = 0, coffee = 0, b1 = 0, b2 = 0, cb = 0, ivanov = 0, petrov = 0;
    bool ok = false;
    Fixture()
    {
        login::state() = login::LoginState();
        login::state().level = 1;
        if (!openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok) return;
        Shop shop(s);
        a = shop.sklad(QStringLiteral("Главный"));
        b = shop.sklad(QStringLiteral("Витрина"));
        const double sup = shop.post(QStringLiteral("ООО Ромашка"));
        tea = shop.tovar(QStringLiteral("Чай"));
        coffee = shop.tovar(QStringLiteral("Кофе"));
        ivanov = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2) values (?, 'Иванов', 'Иван', 'Иванович', "
                              "'ИВАНОВ ИВАН ИВАНОВИЧ')"),
               {ivanov});
        petrov = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2) values (?, 'Петров', 'Пётр', '', 'ПЕТРОВ ПЁТР')"),
               {petrov});
        b1 = shop.batch(tea, 0, 10, 80, QDate(2024, 1, 10), sup);
        s.exec(QStringLiteral("update obrt set stnds = 20 where id = ?"), {b1});
        // written in another order than their dates: the list goes by date
        shop.line(b1, warehouse::Sale, 0, a, 2, 0, QDate(2024, 1, 13), 0, ivanov);
        shop.line(b1, warehouse::Transfer, b, a, 3, 0, QDate(2024, 1, 12), 0, ivanov);
        shop.line(b1, warehouse::Receipt, a, 0, 10, 0, QDate(2024, 1, 10), ivanov, 0);
        b2 = shop.batch(tea, 0, 4, 90, QDate(2024, 1, 5));
        shop.line(b2, warehouse::Receipt, b, 0, 4, 0, QDate(2024, 1, 5), petrov, 0);
        shop.line(b2, warehouse::WriteOff, 0, b, 1, 0, QDate(2024, 1, 6), 0, petrov);
        cb = shop.batch(coffee, 0, 2, 200);
        shop.line(cb, warehouse::Receipt, a, 0, 2);
        for (double x : {b1, b2, cb}) warehouse::SetOi(s, x);
        ok = true;
    }
};

// "warehouse|person|remainder" of each row, in list order.
QStringList keys(const QList<BatchRow>& rows)
{
    QStringList k;
    for (const BatchRow& r : rows) k << r.names + u'|' + r.namem + u'|' + QString::number(r.oi);
    return k;
}

void press(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class TestBatchPicker : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void rowFigures();
    void priceText();
    void windowReturnsTheChosenRow();
    void windowWithAnEmptyList();
};

void TestBatchPicker::rows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("sklad"); // "", "a", "b", "0"
    QTest::addColumn<QStringList>("expected");
    // by each pair's first movement: Petrov's batch came on 05.01, before
    // Ivanov's receipt (10.01) and the transfer into B (12.01); the pairs
    // that hold nothing (the placeholder pair, sold or written off to 0) are left out
    QTest::newRow("every warehouse") << "tea" << "" << QStringList{"Витрина|Петров Пётр|3", "Главный|Иванов Иван Иванович|5", "Витрина||3"};
    QTest::newRow("warehouse B") << "tea" << "b" << QStringList{"Витрина|Петров Пётр|3", "Витрина||3"};
    QTest::newRow("warehouse A") << "tea" << "a" << QStringList{"Главный|Иванов Иван Иванович|5"};
    QTest::newRow("warehouse 0 is a real filter") << "tea" << "0" << QStringList{};
    QTest::newRow("another item, no person") << "coffee" << "" << QStringList{"Главный||2"};
}

void TestBatchPicker::rows()
{
    QFETCH(QString, item);
    QFETCH(QString, sklad);
    QFETCH(QStringList, expected);
    Fixture f;
    QVERIFY(f.ok);
    const double idsklad = sklad.isEmpty() ? -1 : sklad == u"a" ? f.a : sklad == u"b" ? f.b : 0;
    QCOMPARE(keys(BatchRows(f.s, item == u"tea" ? f.tea : f.coffee, idsklad)), expected);
}

void TestBatchPicker::rowFigures()
{
    Fixture f;
    QVERIFY(f.ok);
    const QList<BatchRow> r = BatchRows(f.s, f.tea, f.a);
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].idobrt, f.b1);
    QCOMPARE(r[0].idmol, f.ivanov);
    QCOMPARE(r[0].idsklad, f.a);
    QCOMPARE(r[0].plus, 10.0);
    QCOMPARE(r[0].minus, 5.0); // moved 3, sold 2
    QCOMPARE(r[0].oi, 5.0);
    QCOMPARE(r[0].cenap, 80.0);
    QCOMPARE(r[0].stnds, 20.0);
    QCOMPARE(r[0].namep, QStringLiteral("ООО Ромашка"));
    QCOMPARE(BatchRowsTotal(BatchRows(f.s, f.tea, -1)), 11.0);
    // a line added later counts at once
    Shop(f.s).line(f.b1, warehouse::WriteOff, 0, f.a, 5, 0, QDate(2024, 2, 1), 0, f.ivanov);
    QVERIFY(BatchRows(f.s, f.tea, f.a).isEmpty());
}

void TestBatchPicker::priceText()
{
    QCOMPARE(BatchPriceText(80, 20), QStringLiteral("80,00 + НДС 20% = 96,00"));
    QCOMPARE(BatchPriceText(1234.5, 0), QStringLiteral("1\u00a0234,50"));
    QCOMPARE(BatchPriceText(10.01, 10), QStringLiteral("10,01 + НДС 10% = 11,01"));
}

void TestBatchPicker::windowReturnsTheChosenRow()
{
    Fixture f;
    QVERIFY(f.ok);
    SkladMol_Vyb_2 w(f.s);
    w.setItem(f.tea);
    w.setItemName(QStringLiteral("Чай"));
    w.setSklad(-1);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Выбор партии товара [Чай]"));
    QCOMPARE(w.model()->rowCount(), 3);
    QCOMPARE(w.model()->index(1, BatchRowsModel::ColSklad).data().toString(), QStringLiteral("Главный"));
    QCOMPARE(w.model()->index(1, BatchRowsModel::ColSklad).data(mainwin::SecondLineRole).toString(),
             QStringLiteral("Иванов Иван Иванович"));
    QCOMPARE(w.model()->index(1, BatchRowsModel::ColPrice).data(mainwin::SecondLineRole).toString(),
             QStringLiteral("ООО Ромашка"));
    QCOMPARE(w.model()->index(1, BatchRowsModel::ColRest).data().toString(), QStringLiteral("5"));
    // by keyboard: one row down, Enter
    QTest::keyClick(w.view(), Qt::Key_Down);
    QTest::keyClick(w.view(), Qt::Key_Return);
    QVERIFY(!w.isVisible());
    QVERIFY(w.selected());
    QCOMPARE(w.row().idobrt, f.b1);
    QCOMPARE(w.row().idmol, f.ivanov);
    QCOMPARE(w.row().oi, 5.0);
    // a new showing forgets the last choice; "Отмена" returns nothing
    w.setSklad(f.b);
    w.open();
    QCOMPARE(w.model()->rowCount(), 2);
    QVERIFY(!w.selected());
    press(&w, "cancel");
    QVERIFY(!w.selected());
}

void TestBatchPicker::windowWithAnEmptyList()
{
    Fixture f;
    QVERIFY(f.ok);
    SkladMol_Vyb_2 w(f.s);
    w.setItem(f.coffee);
    w.setItemName(QStringLiteral("Кофе"));
    w.setSklad(f.b);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.model()->rowCount(), 0);
    press(&w, "ok");
    QVERIFY(w.isVisible());
    QVERIFY(!w.selected());
    w.reject();
}

QTEST_MAIN(TestBatchPicker)
#include "test_batch_picker.moc"
