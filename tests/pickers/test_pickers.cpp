// The stock and person pickers: their lists against the database, and the
// windows driven through their controls.

#include "core/db/session.h"
#include "core/login/login.h"
#include "core/ui/grid.h"
#include "core/ui/tskfb.h"
#include "personnel/ui/VybKart.h"
#include "tests/common/typing.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/warehouse/shop_fixture.h"
#include "warehouse/barcode/Findtovar_Barcode.h"
#include "warehouse/ledger/goods_filter.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/pickers/directory.h"
#include "warehouse/pickers/install.h"
#include "warehouse/pickers/pickers.h"
#include "warehouse/pickers/windows.h"
#include "warehouse/ui/cards_tab.h"
#include "warehouse/ui/pages.h"

#include <QApplication>
#include <QCheckBox>
#include <QShowEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace pickers;
using namespace testing;

namespace {

// Two warehouses, an empty group 0 and two groups of goods with stock:
// tea 7 in A + 3 in B, coffee sold out, juice never received, a service.
struct Fixture {
    // Declared before the session, so it is destroyed after it: members go in reverse order, and
    // the database is closed before the directory that holds its file.
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    // Ids as the database gives them, held as double. All stay 0 when the constructor returns
    // early, so they mean nothing until ok is true.
    double a = 0, b = 0, drinks = 0, food = 0, tea = 0, coffee = 0, juice = 0, bread = 0, teaBatch = 0, ivanov = 0,
           petrov = 0;
    // Set on the constructor's last line only. A test checks it first, because a failed openTarget
    // leaves an empty fixture rather than stopping the test.
    bool ok = false;
    Fixture()
    {
        // The login state, the directory hook and the goods filter are global and outlive a test,
        // so each new fixture puts them back to a known state.
        login::state() = login::LoginState();
        login::state().level = 1;
        // A failed QCOMPARE returns from the test at once and skips the reset at its end. The hook
        // could then still refer to a destroyed fixture, so it is dropped here as well.
        smallDirectory() = nullptr;
        warehouse::goodsFilter() = warehouse::GoodsFilter();
        if (!openTarget(s, wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok) return;
        Shop shop(s);
        a = shop.sklad(QStringLiteral("Главный"));
        b = shop.sklad(QStringLiteral("Витрина"));
        const double sup = shop.post(QStringLiteral("ООО Ромашка"));
        drinks = shop.gruppa(QStringLiteral("Напитки"));
        food = shop.gruppa(QStringLiteral("Хлеб"));
        // After the name come the service flag (1 only for Доставка below), the group, the code,
        // the producer and the price without VAT.
        tea = shop.tovar(QStringLiteral("Чай"), 0, drinks, QStringLiteral("4600000000060"), QStringLiteral("Липтон"), 100);
        coffee = shop.tovar(QStringLiteral("Кофе"), 0, drinks, QStringLiteral("K-1"), QStringLiteral("Якобс"), 300);
        juice = shop.tovar(QStringLiteral("Сок"), 0, drinks, {}, {}, 50);
        bread = shop.tovar(QStringLiteral("Батон"), 0, food, {}, {}, 40);
        shop.tovar(QStringLiteral("Доставка"), 1, drinks);
        // With 20% VAT the tea's price of 100 becomes 120. The price order and the price column
        // rest on this figure, and edizm is read back through the picker.
        s.exec(QStringLiteral("update tovar set stnds = 20, edizm = 'уп.' where id = ?"), {tea});
        s.exec(QStringLiteral("update tovar set stnds = 10 where id = ?"), {juice}); // 55 with VAT
        // The batch has its own price, 80, apart from the item's 100: balance rows show the first,
        // the item list the second.
        teaBatch = shop.batch(tea, 0, 10, 80, QDate(2024, 1, 10), sup);
        shop.line(teaBatch, warehouse::Receipt, a, 0, 10);
        // The arguments run destination, source, quantity: 3 go from A to B, so A keeps 10 - 3 = 7
        // and B holds 3.
        shop.line(teaBatch, warehouse::Transfer, b, a, 3);
        const double cb = shop.batch(coffee, 0, 2, 200);
        shop.line(cb, warehouse::Receipt, a, 0, 2);
        // Sells all that was received, 2 - 2 = 0. Coffee therefore has a balance row with nothing
        // left, while juice has no row at all; the zero-stock tests need both cases.
        shop.line(cb, warehouse::Sale, 0, a, 2);
        const double bb = shop.batch(bread, 0, 5, 30);
        shop.line(bb, warehouse::Receipt, b, 0, 5);
        // Called for each batch after its lines are written. Juice has no batch and so no call.
        warehouse::SetOi(s, teaBatch);
        warehouse::SetOi(s, cb);
        warehouse::SetOi(s, bb);
        // The id is taken from the generator first, because the insert needs it and the tests
        // compare against it later.
        ivanov = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2, doljnost) values (?, 'Иванов', 'Иван', 'Иванович', "
                              "'ИВАНОВ ИВАН ИВАНОВИЧ', 'Кладовщик')"),
               {ivanov});
        petrov = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2, doljnost) values (?, 'Петров', 'Пётр', '', "
                              "'ПЕТРОВ ПЁТР', 'Продавец')"),
               {petrov});
        s.PCommit();
        ok = true;
    }
    // Runs a built query on the fixture's session and copies the named columns. Values follow the
    // order of cols, not of the select, so r[0][2] is the third name asked for.
    QList<QVariantList> rows(const Query& q, const QStringList& cols)
    {
        QList<QVariantList> out;
        db::Query r = s.exec(q.sql, q.params);
        while (r.next()) {
            QVariantList row;
            for (const QString& c : cols) row << r.value(c);
            out << row;
        }
        return out;
    }
    // Keeps the query's own row order, so one comparison checks both which items are listed and
    // how they are sorted.
    QStringList itemNames(const ItemFilter& f)
    {
        QStringList n;
        for (const QVariantList& r : rows(ZaprosItems(f), {QStringLiteral("name")})) n << db::Text(r[0]);
        return n;
    }
};

// A failed check returns from this helper only: the test is marked failed but its next line still
// runs. The click is handled before the call returns, so anything that must answer a window opened
// by it has to be queued beforehand.
void press(QWidget* w, const char* name)
{
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Reads the display text, so the expected values are what the user sees, with formatting such as
// "120,00".
QStringList column(QAbstractItemModel* m, int col = 0)
{
    QStringList n;
    for (int r = 0; r < m->rowCount(); ++r) n << m->index(r, col).data().toString();
    return n;
}

} // namespace

// Each test that needs the database builds its own Fixture, so no test depends on rows or choices
// left by another. The slots ending in _data supply the rows that QFETCH reads in the slot of the
// same name.
class TestPickers : public QObject {
    Q_OBJECT
private slots:
    void itemsWithStock();
    void itemFilters_data();
    void itemFilters();
    void itemOrder_data();
    void itemOrder();
    void balanceRows();
    void sortCycle();
    void persons();

    void itemPickerOpensOnAGroupWithItems();
    void itemPickerReturnsTheItem();
    void itemPickerAsksOnZeroStock();
    void itemPickerRefusesAnEmptyList();
    void itemPickerWarehouseAndBarcode();
    void itemPickerSortButtons();
    void personPicker();
    void warehousePersonFilter();
};

void TestPickers::itemsWithStock()
{
    Fixture f;
    QVERIFY(f.ok);
    // The warehouse is left at its default, which counts stock everywhere: tea gives 7 + 3 = 10.
    // Without allGroups the list would be limited to one group.
    ItemFilter all;
    all.allGroups = true;
    const auto r = f.rows(ZaprosItems(all), {QStringLiteral("id"), QStringLiteral("oi"), QStringLiteral("gname")});
    QMap<double, double> oi;
    for (const QVariantList& row : r) oi[db::Num(row[0])] = db::Num(row[1]);
    // goods only (no service, no placeholder row), with the sum of their balance rows
    QCOMPARE(oi.size(), 4);
    QCOMPARE(oi.value(f.tea), 10.0);
    QCOMPARE(oi.value(f.coffee), 0.0);
    QCOMPARE(oi.value(f.juice), 0.0);
    QCOMPARE(oi.value(f.bread), 5.0);
    // stock in one warehouse
    all.idsklad = f.b;
    // Writes over the earlier figures in the same map: tea drops from 10 to 3, while bread stays
    // at 5 because it lies only in B.
    for (const QVariantList& row : f.rows(ZaprosItems(all), {QStringLiteral("id"), QStringLiteral("oi")}))
        oi[db::Num(row[0])] = db::Num(row[1]);
    QCOMPARE(oi.value(f.tea), 3.0);
    QCOMPARE(oi.value(f.bread), 5.0);
    all.idsklad = f.a;
    // In A coffee is down to 0 and bread was never there, so only tea with 7 is left.
    all.nonZero = true;
    QCOMPARE(f.itemNames(all), QStringList{QStringLiteral("Чай")});
    // warehouse 0 is a real warehouse: nothing lies there
    all.idsklad = 0;
    // nonZero is still on. If 0 were read as "any warehouse", tea and bread would be listed here.
    QVERIFY(f.itemNames(all).isEmpty());
}

void TestPickers::itemFilters_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("name, lower case") << "name" << "ча" << QStringList{QStringLiteral("Чай")};
    QTest::newRow("group") << "group" << "хле" << QStringList{QStringLiteral("Батон")};
    // The stored code is K-1, so this row also checks that letter case is ignored for codes, as it
    // is for names.
    QTest::newRow("code") << "code" << "k-" << QStringList{QStringLiteral("Кофе")};
    QTest::newRow("producer") << "producer" << "липт" << QStringList{QStringLiteral("Чай")};
    // The text is unused in this row. The service Доставка belongs to the same group and must
    // still be missing.
    QTest::newRow("group on the left") << "idgruppa" << "" << QStringList{QStringLiteral("Кофе"), QStringLiteral("Сок"), QStringLiteral("Чай")};
}

void TestPickers::itemFilters()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    Fixture f;
    QVERIFY(f.ok);
    ItemFilter flt;
    // Only the "idgruppa" row limits the list to a group. In the others idgruppa is set too but
    // must have no effect: the "group" row finds Батон although the drinks group is given.
    flt.allGroups = field != u"idgruppa";
    flt.idgruppa = f.drinks;
    if (field == u"name") flt.name = text;
    if (field == u"group") flt.group = text;
    if (field == u"code") flt.code = text;
    if (field == u"producer") flt.producer = text;
    QCOMPARE(f.itemNames(flt), expected);
}

void TestPickers::itemOrder_data()
{
    // Both numbers are cast to Sort in itemOrder: 0 leaves the column out of the order, 1 is
    // ascending, 2 is descending.
    QTest::addColumn<int>("byName");
    QTest::addColumn<int>("byPrice");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("name asc") << 1 << 0 << QStringList{"Батон", "Кофе", "Сок", "Чай"};
    QTest::newRow("name desc") << 2 << 0 << QStringList{"Чай", "Сок", "Кофе", "Батон"};
    // prices with VAT: bread 40, juice 55, tea 120, coffee 300
    QTest::newRow("price asc") << 0 << 1 << QStringList{"Батон", "Сок", "Чай", "Кофе"};
    QTest::newRow("price desc") << 0 << 2 << QStringList{"Кофе", "Чай", "Сок", "Батон"};
}

void TestPickers::itemOrder()
{
    QFETCH(int, byName);
    QFETCH(int, byPrice);
    QFETCH(QStringList, expected);
    Fixture f;
    QVERIFY(f.ok);
    ItemFilter flt;
    flt.allGroups = true;
    flt.byName = Sort(byName);
    flt.byPrice = Sort(byPrice);
    QCOMPARE(f.itemNames(flt), expected);
}

void TestPickers::balanceRows()
{
    Fixture f;
    QVERIFY(f.ok);
    const QStringList cols{QStringLiteral("sname"), QStringLiteral("pname"), QStringLiteral("cena"), QStringLiteral("oi")};
    // -1 asks for every warehouse, and the last argument, when true, drops rows with nothing left.
    // The two rows add up to the 10 shown in the item list.
    auto r = f.rows(ZaprosBalances(f.tea, -1, false), cols);
    QCOMPARE(r.size(), 2);
    QCOMPARE(db::Text(r[0][0]), QStringLiteral("Главный")); // received 10 there: plus first
    QCOMPARE(db::Text(r[0][1]), QStringLiteral("ООО Ромашка"));
    QCOMPARE(db::Num(r[0][2]), 80.0);
    QCOMPARE(db::Num(r[0][3]), 7.0);
    QCOMPARE(db::Num(r[1][3]), 3.0);
    QCOMPARE(f.rows(ZaprosBalances(f.tea, f.b, false), cols).size(), 1);
    // Coffee's only row is in A with a remainder of 0: it is returned here and dropped by the next
    // call, which differs only in the flag.
    QCOMPARE(f.rows(ZaprosBalances(f.coffee, -1, false), cols).size(), 1);
    QCOMPARE(f.rows(ZaprosBalances(f.coffee, -1, true), cols).size(), 0);
}

void TestPickers::sortCycle()
{
    // Three steps lead back to the start. The window opens with Asc, so the first press of a sort
    // button gives Desc and the second switches that column off.
    QCOMPARE(NextSort(Sort::Asc), Sort::Desc);
    QCOMPARE(NextSort(Sort::Desc), Sort::Off);
    QCOMPARE(NextSort(Sort::Off), Sort::Asc);
}

void TestPickers::persons()
{
    Fixture f;
    QVERIFY(f.ok);
    auto fio = [&](const QString& typed) {
        QStringList n;
        for (const QVariantList& r : f.rows(ZaprosMol(typed), {QStringLiteral("fio2")})) n << db::Text(r[0]);
        return n;
    };
    // row 0 (nobody) is listed; ordered by fio2
    QCOMPARE(fio({}), (QStringList{QString(), QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"), QStringLiteral("ПЕТРОВ ПЁТР")}));
    // The match may lie inside a word and ignores case: "ван" is found within ИВАНОВ. The nobody
    // row is listed only while nothing is typed.
    QCOMPARE(fio(QStringLiteral("ван")), QStringList{QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ")});
    // Matches the first name, since the surname ПЕТРОВ is spelled with Е and not Ё.
    QCOMPARE(fio(QStringLiteral("пётр")), QStringList{QStringLiteral("ПЕТРОВ ПЁТР")});
}

void TestPickers::itemPickerOpensOnAGroupWithItems()
{
    Fixture f;
    QVERIFY(f.ok);
    // Declared after the fixture and so destroyed before it: the window works on the fixture's
    // session and must not outlive it.
    VyborOS_GroupTovar w(f.s);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // group 0 (first by name) has no goods: the picker moved on to the next group
    QCOMPARE(column(w.groups()), (QStringList{QString(), QStringLiteral("Напитки"), QStringLiteral("Хлеб")}));
    QCOMPARE(w.groupView()->currentIndex().row(), 1);
    QCOMPARE(column(w.items()), (QStringList{QStringLiteral("Кофе"), QStringLiteral("Сок"), QStringLiteral("Чай")}));
    QCOMPARE(w.nameSort(), Sort::Asc);
    QCOMPARE(w.priceSort(), Sort::Asc);
    QVERIFY(w.balancesNonZero()->isChecked());
    QVERIFY(!w.allGroups()->isChecked());
    // ticking "Все группы" lists every group's goods
    w.allGroups()->setChecked(true);
    QCOMPARE(w.items()->rowCount(), 4);
    // moving in the group list follows
    w.allGroups()->setChecked(false);
    // Row 2 is Хлеб. Changing the current row is enough to reload the goods, but only with "Все
    // группы" off, since otherwise the group does not limit them.
    w.groupView()->setCurrentIndex(w.groups()->index(2, 0));
    QCOMPARE(column(w.items()), QStringList{QStringLiteral("Батон")});
    w.reject();
}

void TestPickers::itemPickerReturnsTheItem()
{
    Fixture f;
    QVERIFY(f.ok);
    VyborOS_GroupTovar w(f.s);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The row is looked up by id, so the test does not depend on where the tea is sorted.
    const int row = w.items()->findRow(QStringLiteral("id"), f.tea);
    w.itemView()->setCurrentIndex(w.items()->index(row, 0));
    // the balance rows follow the current item (zero rows hidden)
    QCOMPARE(column(w.balances()), (QStringList{QStringLiteral("Главный"), QStringLiteral("Витрина")}));
    // 100 plus 20% VAT; the remainder below is the sum over both warehouses, 7 + 3.
    QCOMPARE(w.items()->index(row, ItemsModel::ColPriceVat).data().toString(), QStringLiteral("120,00"));
    QCOMPARE(w.items()->index(row, ItemsModel::ColRest).data().toString(), QStringLiteral("10"));
    w.itemView()->setFocus();
    // Enter on the list chooses the current row. The tea has stock, so no question comes up, which
    // the empty message list below confirms.
    QTest::keyClick(w.itemView(), Qt::Key_Return);
    QVERIFY(!w.isVisible());
    QVERIFY(w.selected());
    QCOMPARE(w.id(), f.tea);
    QCOMPARE(w.name(), QStringLiteral("Чай"));
    QCOMPARE(w.stnds(), 20.0);
    QCOMPARE(w.cenar(), 100.0);
    QCOMPARE(w.edizm(), QStringLiteral("уп."));
    // No warehouse was set, and -1 stands for that, because 0 is a valid warehouse id.
    QCOMPARE(w.sklad(), -1.0);
    QVERIFY(f.ui.messages.isEmpty());
    // "Отмена" clears the flag
    w.open();
    press(&w, "cancel");
    QVERIFY(!w.selected());
}

void TestPickers::itemPickerAsksOnZeroStock()
{
    Fixture f;
    QVERIFY(f.ok);
    VyborOS_GroupTovar w(f.s);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Coffee is in the drinks group, on which the picker opens, so it can be found without ticking
    // "Все группы".
    w.itemView()->setCurrentIndex(w.items()->index(w.items()->findRow(QStringLiteral("id"), f.coffee), 0));
    QCOMPARE(w.balances()->rowCount(), 0);
    w.balancesNonZero()->setChecked(false); // the sold-out row shows
    QCOMPARE(w.balances()->rowCount(), 1);
    // The answer is queued before the press because the question is asked while the click is being
    // handled. Answering no must leave the window open with nothing chosen.
    f.ui.expectQuestion(QStringLiteral("Остаток равен 0\rВсе равно продолжить выбор ?"), false);
    press(&w, "ok");
    QVERIFY(w.isVisible());
    QVERIFY(!w.selected());
    f.ui.expectQuestion(QStringLiteral("Остаток равен 0"), true);
    press(&w, "ok");
    QVERIFY(!w.isVisible());
    QCOMPARE(w.id(), f.coffee);
    QVERIFY(f.ui.scriptDone());
}

void TestPickers::itemPickerRefusesAnEmptyList()
{
    Fixture f;
    QVERIFY(f.ok);
    VyborOS_GroupTovar w(f.s);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.nameFilter()->setText(QStringLiteral("нет такого"));
    press(&w, "apply");
    QCOMPARE(w.items()->rowCount(), 0);
    QCOMPARE(w.balances()->rowCount(), 0);
    // With no current item OK does nothing: no choice, no message, and the window stays open.
    press(&w, "ok");
    QVERIFY(w.isVisible());
    QVERIFY(!w.selected());
    QVERIFY(f.ui.messages.isEmpty());
    // "Остаток<>0" leaves only what is in stock
    w.nameFilter()->clear();
    // Nobody presses "apply" after the name is cleared: ticking a box reads the list again with
    // the filter fields as they now stand.
    w.allGroups()->setChecked(true);
    w.nonZero()->setChecked(true);
    QCOMPARE(column(w.items()), (QStringList{QStringLiteral("Батон"), QStringLiteral("Чай")}));
    w.reject();
}

void TestPickers::itemPickerWarehouseAndBarcode()
{
    Fixture f;
    QVERIFY(f.ok);
    // Takes the place of the directory window and picks warehouse B at once; for other tables it
    // reports no choice. It captures the fixture by reference, so it must be removed before the
    // fixture goes.
    smallDirectory() = [&](const QString& table, double) -> std::optional<Choice> {
        if (table != u"sklad") return std::nullopt;
        return Choice{f.b, QStringLiteral("Витрина")};
    };
    VyborOS_GroupTovar w(f.s);
    // Set before open(), so the first showing already has the warehouse's name in its field and
    // counts only its stock.
    w.setSklad(f.a);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.findChild<QLineEdit*>(QStringLiteral("sklad"))->text(), QStringLiteral("Главный"));
    const int tea = w.items()->findRow(QStringLiteral("id"), f.tea);
    QCOMPARE(w.items()->restAt(tea), 7.0);
    press(&w, "chooseSklad");
    QCOMPARE(w.sklad(), f.b);
    // The row is searched for again after each change of warehouse, because the list has been read
    // anew and an old row number may no longer fit.
    QCOMPARE(w.items()->restAt(w.items()->findRow(QStringLiteral("id"), f.tea)), 3.0);
    w.itemView()->setCurrentIndex(w.items()->index(w.items()->findRow(QStringLiteral("id"), f.tea), 0));
    QCOMPARE(column(w.balances()), QStringList{QStringLiteral("Витрина")});
    // Clearing returns to -1, so the tea's remainder goes from B's 3 back to the total of 10.
    press(&w, "clearSklad");
    QCOMPARE(w.sklad(), -1.0);
    QCOMPARE(w.items()->restAt(w.items()->findRow(QStringLiteral("id"), f.tea)), 10.0);

    // "Штрих-код": the found item's code goes into the code filter, all groups shown
    w.groupView()->setCurrentIndex(w.groups()->index(2, 0));
    barcode::Findtovar_Barcode& search = barcode::barcodeSearch(f.s);
    // Must be queued before the press below: that click does not return until the search window
    // closes, and the timer fires inside its event loop. The wait is needed because the window may
    // not be visible yet when the timer fires.
    QTimer::singleShot(0, &w, [&] {
        QTRY_VERIFY(search.isVisible());
        typeText(search.codeField(), QStringLiteral("4600000000060"));
        QTest::keyClick(search.codeField(), Qt::Key_Return);
    });
    press(&w, "barcode");
    // The group Хлеб was current and holds no tea, so the found item can only appear because the
    // picker ticked "Все группы" itself.
    QVERIFY(w.allGroups()->isChecked());
    QCOMPARE(w.codeFilter()->text(), QStringLiteral("4600000000060"));
    QCOMPARE(column(w.items()), QStringList{QStringLiteral("Чай")});
    press(&w, "ok");
    QCOMPARE(w.id(), f.tea);
    smallDirectory() = nullptr;
}

void TestPickers::itemPickerSortButtons()
{
    Fixture f;
    QVERIFY(f.ok);
    VyborOS_GroupTovar w(f.s);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Puts bread in the list too, so that the price order has four different values: 40, 55, 120
    // and 300.
    w.allGroups()->setChecked(true);
    press(&w, "sortName"); // name descending, then price ascending
    QCOMPARE(w.nameSort(), Sort::Desc);
    QCOMPARE(column(w.items()).first(), QStringLiteral("Чай"));
    press(&w, "sortName"); // name off: price ascending alone
    QCOMPARE(w.nameSort(), Sort::Off);
    QCOMPARE(column(w.items()), (QStringList{QStringLiteral("Батон"), QStringLiteral("Сок"), QStringLiteral("Чай"),
                                             QStringLiteral("Кофе")}));
    // The name order is off by now, so the price alone decides and coffee at 300 comes first.
    press(&w, "sortPrice");
    QCOMPARE(w.priceSort(), Sort::Desc);
    QCOMPARE(column(w.items()).first(), QStringLiteral("Кофе"));
    // a new showing starts ascending again
    w.reject();
    w.open();
    QCOMPARE(w.nameSort(), Sort::Asc);
    QCOMPARE(w.priceSort(), Sort::Asc);
    w.reject();
}

void TestPickers::personPicker()
{
    Fixture f;
    QVERIFY(f.ok);
    VyborMol w(f.s);
    // Given before open(), so the list opens with this person as the current row.
    w.setId(f.petrov);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.model()->idAt(w.view()->currentIndex().row()), f.petrov);
    // Row 0 is the nobody row and Иванов is row 1, so Петров is row 2; column 1 shows doljnost.
    QCOMPARE(w.model()->index(2, 1).data().toString(), QStringLiteral("Продавец"));
    // Typing narrows the list by itself, with no button to press, and the one row left is what OK
    // takes.
    typeText(w.searchField(), QStringLiteral("иванов"));
    QCOMPARE(w.model()->rowCount(), 1);
    press(&w, "ok");
    QVERIFY(w.selected());
    QCOMPARE(w.id(), f.ivanov);
    QCOMPARE(w.fio2(), QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"));
    w.open();
    // A new showing starts with an empty search, so the earlier text cannot hide people.
    QVERIFY(w.searchField()->text().isEmpty());
    typeText(w.searchField(), QStringLiteral("сидоров"));
    press(&w, "ok"); // empty list: stays open
    QVERIFY(w.isVisible());
    QVERIFY(!w.selected());
    press(&w, "cancel");
    QVERIFY(!w.selected());
}

void TestPickers::warehousePersonFilter()
{
    Fixture f;
    QVERIFY(f.ok);
    // Ivanov is the person of the tea's line in A
    f.s.exec(QStringLiteral("update obrt2 set idmol = ? where idobrt = ? and ttype = 1"), {f.ivanov, f.teaBatch});
    f.s.PCommit();
    // Answers with warehouse A whatever table is asked for, as the warehouse is the only choice
    // made through this hook here.
    smallDirectory() = [&](const QString&, double) -> std::optional<Choice> { return Choice{f.a, QStringLiteral("Главный")}; };
    tskfb main(f.s);
    // The pages come first, because Install takes them to connect the pickers with them.
    const warehouse::Pages pages = warehouse::InstallPages(main, f.s);
    const Installed w = Install(main, f.s, pages);
    main.showPage(mainwin::PageGoodsCards);
    // the main window stays hidden (showing it starts the login): the page's
    // showing is delivered by hand
    QShowEvent show;
    QApplication::sendEvent(pages.cards, &show);
    // One row per batch: tea, coffee and bread. The sold-out coffee batch is listed as well.
    QCOMPARE(pages.cards->model()->rowCount(), 3);
    QPushButton* btn = pages.cards->skladMolButton();
    QVERIFY(btn->isEnabled());
    personnel::VybKart& kart = personnel::employeePicker(f.s);
    // The steps are nested because each click blocks until its window closes: the button opens
    // skladMol, and chooseMol inside it opens the employee picker. Each timer is queued just
    // before the click it has to serve.
    QTimer::singleShot(0, &main, [&] {
        QTRY_VERIFY(w.skladMol->isVisible());
        QVERIFY(w.skladMol->skladField()->text().isEmpty());
        press(w.skladMol, "chooseSklad");
        QCOMPARE(w.skladMol->skladField()->text(), QStringLiteral("Главный"));
        // Queued before chooseMol is pressed; queued after it, nobody would close the employee
        // picker and the press would never return.
        QTimer::singleShot(0, &main, [&] {
            QTRY_VERIFY(kart.isVisible());
            typeText(kart.searchField(), QStringLiteral("иван"));
            press(&kart, "ok");
        });
        press(w.skladMol, "chooseMol");
        QCOMPARE(w.skladMol->molField()->text(), QStringLiteral("ИВАНОВ ИВАН ИВАНОВИЧ"));
        press(w.skladMol, "ok");
    });
    // Returns only after the timer above has pressed "ok", so the choices can be checked right
    // away.
    btn->click();
    QCOMPARE(w.skladMol->idsklad(), f.a);
    QCOMPARE(w.skladMol->idmol(), f.ivanov);
    QCOMPARE(pages.cards->filter().idsklad, f.a);
    QCOMPARE(pages.cards->filter().idmol, f.ivanov);
    // Coffee lies in A too but has no person, and bread is in B, so both conditions together leave
    // one batch.
    QCOMPARE(pages.cards->model()->rowCount(), 1); // the tea's batch
    // the clear buttons, and the page clears the choices when it is shown again
    QTimer::singleShot(0, &main, [&] {
        QTRY_VERIFY(w.skladMol->isVisible());
        // Opened again without a new showing of the page, the window still has the last choice.
        QCOMPARE(w.skladMol->skladField()->text(), QStringLiteral("Главный"));
        press(w.skladMol, "clearMol");
        QVERIFY(w.skladMol->molField()->text().isEmpty());
        press(w.skladMol, "ok");
    });
    btn->click();
    // Cleared means -1, not 0, since 0 is the id of the nobody row.
    QCOMPARE(w.skladMol->idmol(), -1.0);
    // The same event object is sent a second time to act as a new showing of the page, which
    // resets both the window's choice and the page's filter.
    QApplication::sendEvent(pages.cards, &show);
    QCOMPARE(w.skladMol->idsklad(), -1.0);
    QCOMPARE(pages.cards->filter().idsklad, -1.0);
    smallDirectory() = nullptr;
}

QTEST_MAIN(TestPickers)
#include "test_pickers.moc"
