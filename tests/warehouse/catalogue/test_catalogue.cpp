// The catalogue's rules without windows: saving an item (price history, the
// cash registers' change mark, the search twins), duplicates, copies, service
// cards, the lists and their filters, the small directories and what blocks
// a delete, and the read-only levels.

#include "core/common/money.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "tests/support/dbfixture.h"
#include "tests/warehouse/shop_fixture.h"
#include "warehouse/catalogue/catalogue.h"
#include "warehouse/catalogue/directory.h"
#include "warehouse/ledger/goods_filter.h"

#include <QTest>

using namespace testing;
using namespace catalogue;

namespace {
// A fresh database on the row's target with a logged-in administrator.
struct Db {
    // Declared before the session so that it is destroyed after it: the session goes first, and
    // only then is the folder with the database file removed.
    WorkDir wd;
    db::Session s{QStringLiteral("t")};
    bool ok = false;
    explicit Db(const QString& target)
    {
        // wd.ok() is tested first, so no session is opened on a copy that was never made.
        ok = wd.ok() && openTarget(s, wd.dbFile(), target).ok;
        // Must follow the WorkDir, whose constructor resets the login state. Level 1 may write; a
        // test of other levels changes it after its setup.
        login::state().level = 1;
    }
};

// Cuts the target out of a row name made through onTargets: "embedded/price raised" gives
// "embedded". The name of a case must not be put before the target. Tests that use addTargetRows
// fetch a "target" column instead.
QString target()
{
    return QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char('/'), 0, 0);
}

// Every case of a table on every target: rows "embedded/case", "server/case".
template <class Add>
void onTargets(Add add)
{
    // Calls add once for each target, and add then creates its whole table of cases. With a server
    // answering, the eight price cases become sixteen rows; without one they stay eight.
    QStringList targets{QStringLiteral("embedded")};
    if (serverRunning()) targets << QStringLiteral("server");
    for (const QString& t : targets) add(t);
}

int count(db::Session& s, const QString& sql, const QVariantList& params = {})
{
    // A null or missing value turns into 0 here, so a comparison with 0 cannot tell "no rows
    // counted" from "no value".
    return s.scalar(sql, params).toInt();
}

QList<double> nums(db::Session& s, const warehouse::Query& q, const char* column)
{
    // Values come back in the order of the query, so comparing the list checks the sorting as well
    // as the contents.
    db::Query r = s.exec(q.sql, q.params);
    QList<double> out;
    while (r.next()) out << db::Num(r.value(QString::fromLatin1(column)));
    return out;
}

// Like nums(), keeps the query's order, so an expected list also fixes the sorting. Another
// column, such as "namer", can be read in the same row order.
QStringList names(db::Session& s, const warehouse::Query& q, const char* column = "name")
{
    db::Query r = s.exec(q.sql, q.params);
    QStringList out;
    while (r.next()) out << db::Text(r.value(QString::fromLatin1(column)));
    return out;
}

// The item as the editor would load it, then saved with changed fields.
SaveResult save(db::Session& s, double id, const std::function<void(ItemInput&)>& change)
{
    // One reading of the item supplies both the input fields and the baseline. Whatever the change
    // function leaves alone therefore equals the baseline, and a result such as "marked" can be
    // put down to the fields the test touched.
    const Item it = ReadItem(s, id);
    ItemInput in;
    in.name = it.name;
    in.kod = it.kod;
    in.kod5 = it.kod5;
    in.edizm = it.edizm;
    in.atolkod = it.atolkod;
    in.stnds = it.stnds;
    in.cenar = it.cenar;
    in.price = it.price;
    in.idgruppa = it.idgruppa;
    change(in);
    // The baseline comes from the item as read, not from the changed input; with the input in its
    // place no change would show.
    return SaveItem(s, id, in, BaselineOf(it));
}
} // namespace

// Tests that need a database build a new Db for each data row, so no row sees what another wrote.
// priceChanges and duplicates run each case on each target, saveNormalises and
// serviceCardAndDeleteRefusals run once per target, and the other database tests use the embedded
// engine.
class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each of its data rows, so a login level
    // left by one row does not reach the next.
    void init() { login::state() = login::LoginState(); }
    void priceWithVat_data();
    void priceWithVat();
    void priceChanges_data();
    void priceChanges();
    void saveNormalises_data() { addTargetRows(); }
    void saveNormalises();
    void changeMarkStays();
    void duplicates_data();
    void duplicates();
    void copyName_data();
    void copyName();
    void copyItem();
    void addAndDiscard();
    void serviceCardAndDeleteRefusals_data() { addTargetRows(); }
    void serviceCardAndDeleteRefusals();
    void itemList_data();
    void itemList();
    void groupList_data();
    void groupList();
    void directoryCaptions_data();
    void directoryCaptions();
    void directoryLists();
    void directoryAddAndName();
    void directoryReferences_data();
    void directoryReferences();
    void historyRows();
    void revaluationList();
    void readOnlyLevelsWriteNothing_data();
    void readOnlyLevelsWriteNothing();
};

void TestCatalogue::priceWithVat_data()
{
    QTest::addColumn<double>("cenar");
    QTest::addColumn<double>("stnds");
    QTest::addColumn<double>("expected");
    QTest::newRow("no VAT") << 100.0 << 0.0 << 100.0;
    QTest::newRow("20%") << 100.0 << 20.0 << 120.0;
    // Ten percent on 0.25 gives 0.275, exactly between two kopecks, and the half goes up to 0.28.
    // The next row, 2.5 with 18%, gives 2.95 and needs no rounding.
    QTest::newRow("half kopeck up") << 0.25 << 10.0 << 0.28; // 0.275
    QTest::newRow("18% of 2.5") << 2.5 << 18.0 << 2.95;
    // The same half below zero: -0.275 must become -0.28. Adding a half and rounding down would
    // give -0.27.
    QTest::newRow("negative away from zero") << -0.25 << 10.0 << -0.28;
}

void TestCatalogue::priceWithVat()
{
    QFETCH(double, cenar);
    QFETCH(double, stnds);
    QFETCH(double, expected);
    // QCOMPARE on doubles allows a tiny relative difference, so the binary form of 0.28 does not
    // matter, while a result one kopeck off still fails.
    QCOMPARE(PriceWithVat(cenar, stnds), expected);
}

void TestCatalogue::priceChanges_data()
{
    QTest::addColumn<double>("oldCenar");
    QTest::addColumn<double>("oldStnds");
    QTest::addColumn<double>("newCenar");
    QTest::addColumn<double>("newStnds");
    // Expects a row in the price history when the net price or the VAT rate differs from the
    // stored one. The exception is a first price, where both old values are 0. With 0 and 20%
    // stored before, a move to 50 is recorded.
    QTest::addColumn<bool>("history");
    // Expects the change mark to follow the price with VAT instead: 100 with 20% against 100 with
    // 10% is 120 against 110, so the mark is set. A net price of 100.004 rounds to 100.00 and
    // changes neither column.
    QTest::addColumn<bool>("mark");
    onTargets([](const QString& t) {
        // Returns a pointer because a lambda's deduced return type would drop the reference, and
        // QTestData cannot be copied. The name is a temporary, which is fine since newRow keeps
        // its own copy.
        auto row = [&](const char* name) { return &QTest::newRow(qPrintable(t + QLatin1Char('/') + QLatin1String(name))); };
        // a new item gets no history row, but the registers hear of its price
        *row("first price of a new item") << 0.0 << 0.0 << 100.0 << 20.0 << false << true;
        *row("price raised") << 100.0 << 20.0 << 120.0 << 20.0 << true << true;
        *row("only VAT changed") << 100.0 << 20.0 << 100.0 << 10.0 << true << true;
        *row("nothing changed") << 100.0 << 20.0 << 100.0 << 20.0 << false << false;
        *row("less than a kopeck") << 100.0 << 20.0 << 100.004 << 20.0 << false << false;
        *row("VAT only, no price before") << 0.0 << 20.0 << 50.0 << 20.0 << true << true;
        *row("price taken away") << 100.0 << 0.0 << 0.0 << 0.0 << true << true;
        // 100 + 20% and 120 + 0% are both 120 with VAT: history, but no mark
        *row("same price with VAT") << 100.0 << 20.0 << 120.0 << 0.0 << true << false;
    });
}

void TestCatalogue::priceChanges()
{
    QFETCH(double, oldCenar);
    QFETCH(double, oldStnds);
    QFETCH(double, newCenar);
    QFETCH(double, newStnds);
    QFETCH(bool, history);
    QFETCH(bool, mark);
    Db d(target());
    QVERIFY(d.ok);
    Shop shop(d.s);
    const double id = shop.tovar(QStringLiteral("Чайник"), 0, 0, QStringLiteral("123"), QStringLiteral("Бош"));
    // Sets the starting prices by direct SQL, past SaveItem, so the setup leaves no history row of
    // its own. The mark starts as '0', which means a '1' found later was written by the save under
    // test.
    d.s.exec(QStringLiteral("update tovar set cenar = ?, stnds = ?, atolok = '0' where id = ?"), {oldCenar, oldStnds, id});

    // Only the price and the VAT rate change; the name and codes keep their stored values, so they
    // cannot be what sets the mark.
    const SaveResult r = save(d.s, id, [&](ItemInput& in) {
        in.cenar = newCenar;
        in.stnds = newStnds;
    });
    QVERIFY(r.saved);
    QCOMPARE(r.priceRecorded, history);
    QCOMPARE(r.marked, mark);
    db::Query q = d.s.exec(QStringLiteral("select dat, oldcenar, oldstnds, newcenar, newstnds from cenar where idtovar = ?"),
                           {id});
    // Compares in both directions: a missing row fails the cases that expect history, and a
    // surplus row fails those that expect none.
    QCOMPARE(q.next(), history);
    if (history) {
        QCOMPARE(q.value(0).toDate(), QDate::currentDate());
        QCOMPARE(db::Num(q.value(1)), oldCenar);
        QCOMPARE(db::Num(q.value(2)), oldStnds);
        QCOMPARE(db::Num(q.value(3)), common::DRound(common::Decimals(2), newCenar));
        QCOMPARE(db::Num(q.value(4)), newStnds);
        // One save writes one history row, even when price and VAT change together, as in the case
        // "same price with VAT".
        QVERIFY(!q.next());
    }
    const Item after = ReadItem(d.s, id);
    QCOMPARE(after.atolok, mark ? QStringLiteral("1") : QStringLiteral("0"));
    // The stored price is the rounded one: for 100.004 the item must hold 100.00, although the
    // save counted as no change.
    QCOMPARE(after.cenar, common::DRound(common::Decimals(2), newCenar));
    QCOMPARE(after.stnds, newStnds);
}

void TestCatalogue::saveNormalises()
{
    QFETCH(QString, target);
    Db d(target);
    QVERIFY(d.ok);
    Shop shop(d.s);
    const double g = shop.gruppa(QStringLiteral("Посуда"));
    // AddItem creates a bare row in group 0, so each value compared below, the group included, has
    // to come from the save that follows.
    const double id = AddItem(d.s, 0, Goods);
    QVERIFY(id > 0);
    const SaveResult r = save(d.s, id, [&](ItemInput& in) {
        // Both the outer blanks and the two apostrophes must go: the stored name becomes Чашка
        // Утро, and its twin is the same text in upper case.
        in.name = QStringLiteral("  Чашка 'Утро'  ");
        in.kod = QStringLiteral(" ab-12 ");
        in.kod5 = QStringLiteral(" Дулёво ");
        in.edizm = QStringLiteral(" шт. ");
        in.atolkod = QStringLiteral(" A77 ");
        // Has three decimals on purpose: 10.555 must be stored as 10.56.
        in.cenar = 10.555;
        in.stnds = 20;
        in.price = 1;
        in.idgruppa = g;
    });
    QVERIFY(r.saved);
    // Reads the table itself rather than using ReadItem, because the upper-case twins name2, kod2
    // and kod52 are compared beside their source columns.
    db::Query q = d.s.exec(QStringLiteral("select name, name2, kod, kod2, kod5, kod52, edizm, atolkod, cenar, stnds, "
                                          "price, idgruppa, usl from tovar where id = ?"),
                           {id});
    QVERIFY(q.next());
    // what the lists and searches read: trimmed, upper-case twins, no apostrophes
    QCOMPARE(q.value(0).toString().trimmed(), QStringLiteral("Чашка Утро"));
    QCOMPARE(q.value(1).toString().trimmed(), QStringLiteral("ЧАШКА УТРО"));
    // The comparisons above trim the value first, so they would not notice a leading blank; this
    // line does. Trailing blanks are accepted.
    QVERIFY(!q.value(0).toString().startsWith(QLatin1Char(' ')));
    QCOMPARE(q.value(2).toString().trimmed(), QStringLiteral("ab-12"));
    QCOMPARE(q.value(3).toString().trimmed(), QStringLiteral("AB-12"));
    QCOMPARE(q.value(4).toString().trimmed(), QStringLiteral("Дулёво"));
    QCOMPARE(q.value(5).toString().trimmed(), QStringLiteral("ДУЛЁВО"));
    QCOMPARE(q.value(6).toString().trimmed(), QStringLiteral("шт."));
    QCOMPARE(q.value(7).toString().trimmed(), QStringLiteral("A77"));
    QVERIFY(!q.value(7).toString().startsWith(QLatin1Char(' ')));
    QCOMPARE(db::Num(q.value(8)), 10.56);
    QCOMPARE(db::Num(q.value(9)), 20.0);
    QCOMPARE(db::Num(q.value(10)), 1.0);
    QCOMPARE(db::Num(q.value(11)), g);
    // The item was added as goods, and the save must leave its kind at 0.
    QCOMPARE(db::Num(q.value(12)), 0.0);
    // Only the apostrophes are taken out here: the blank at the end survives, so trimming is a
    // separate step of saving.
    QCOMPARE(WithoutApostrophes(QStringLiteral("Д'Артаньян' ")), QStringLiteral("ДАртаньян "));

    // texts longer than their columns are cut, not refused by the server
    const SaveResult longer = save(d.s, id, [&](ItemInput& in) {
        // Each text is made longer than its column: 120 characters for the name and 40 for each
        // code. The save must succeed and keep the first characters up to the width.
        in.name = QString(120, QChar(u'Я'));
        in.kod = QString(40, QLatin1Char('7'));
        in.atolkod = QString(40, QLatin1Char('8'));
    });
    QVERIFY(longer.saved);
    const Item it = ReadItem(d.s, id);
    // The width counts characters, not bytes: Я takes two bytes in UTF-8, and still kNameWidth of
    // them must come back.
    QCOMPARE(it.name, QString(kNameWidth, QChar(u'Я')));
    QCOMPARE(it.kod, QString(kKodWidth, QLatin1Char('7')));
    QCOMPARE(it.atolkod, QString(kAtolkodWidth, QLatin1Char('8')));
    // a row that has gone is not saved
    d.s.exec(QStringLiteral("delete from tovar where id = ?"), {id});
    // The row is gone before save() reads it, so this covers an item deleted earlier. It does not
    // cover one deleted between reading and saving.
    QVERIFY(!save(d.s, id, [](ItemInput&) {}).saved);
}

void TestCatalogue::changeMarkStays()
{
    Db d(QStringLiteral("embedded"));
    QVERIFY(d.ok);
    Shop shop(d.s);
    const double id = shop.tovar(QStringLiteral("Вилка"), 0, 0, QStringLiteral("1"), QStringLiteral("П"));
    // Starts from a cleared mark, so that a '1' later in the test has to come from one of the
    // saves.
    d.s.exec(QStringLiteral("update tovar set atolok = '0' where id = ?"), {id});
    struct Case {
        const char* what;
        std::function<void(ItemInput&)> change;
        bool marks;
    };
    // The cases run in order on one item, and the order matters. The producer case has to be last:
    // it sets the mark to '1', and a later case that expects '0' would then fail. The two name
    // cases reduce to the stored Вилка once blanks and apostrophes are removed, so they count as
    // no change.
    const Case cases[] = {
        {"unit only", [](ItemInput& in) { in.edizm = QStringLiteral("кг"); }, false},
        {"spaces around the name", [](ItemInput& in) { in.name = QStringLiteral("  Вилка "); }, false},
        {"an apostrophe only", [](ItemInput& in) { in.name = QStringLiteral("Вил'ка"); }, false},
        {"producer", [](ItemInput& in) { in.kod5 = QStringLiteral("Q"); }, true},
    };
    for (const Case& c : cases) {
        const SaveResult r = save(d.s, id, c.change);
        // r.marked speaks of this save and the column of the stored state, so both are checked.
        // The message names the failing case, since a loop has no data row to do it.
        QVERIFY2(r.marked == c.marks, c.what);
        QCOMPARE(ReadItem(d.s, id).atolok, c.marks ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // nothing clears the mark once it is set
    QVERIFY(!save(d.s, id, [](ItemInput&) {}).marked);
    // The save just before reports no mark of its own, yet the column keeps the '1' that the
    // producer case wrote.
    QCOMPARE(ReadItem(d.s, id).atolok, QStringLiteral("1"));
    for (const char* field : {"name", "kod"}) {
        // Cleared again for each field; otherwise the '1' from the field before would remain.
        d.s.exec(QStringLiteral("update tovar set atolok = '0' where id = ?"), {id});
        // Appends one letter to a single field: the name Вилка becomes ВилкаX in the first round,
        // and the code 1 becomes 1X in the second.
        const SaveResult r = save(d.s, id, [&](ItemInput& in) {
            (QByteArray(field) == "name" ? in.name : in.kod) += QStringLiteral("X");
        });
        QVERIFY2(r.marked, field);
    }
}

void TestCatalogue::duplicates_data()
{
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("atolkod");
    // Names in the order they are reported. With two matches Второй comes before Первый, though it
    // is created later, so the expected order is by name.
    QTest::addColumn<QStringList>("found");
    onTargets([](const QString& t) {
        // Hands back a pointer for the same reason as in priceChanges_data: the row object cannot
        // be copied.
        auto row = [&](const char* name) { return &QTest::newRow(qPrintable(t + QLatin1Char('/') + QLatin1String(name))); };
        *row("same code, other case and blanks") << QStringLiteral(" abc ") << QString() << QStringList{QStringLiteral("Первый")};
        *row("same external code") << QString() << QStringLiteral("E1") << QStringList{QStringLiteral("Второй")};
        *row("both, two items") << QStringLiteral("ABC") << QStringLiteral("E1")
                                << QStringList{QStringLiteral("Второй"), QStringLiteral("Первый")};
        // empty codes never match the many items without a code
        *row("empty codes") << QString() << QString() << QStringList{};
        *row("blank codes") << QStringLiteral("   ") << QStringLiteral("  ") << QStringList{};
        *row("a code that is only part of another") << QStringLiteral("AB") << QStringLiteral("E") << QStringList{};
    });
}

void TestCatalogue::duplicates()
{
    QFETCH(QString, kod);
    QFETCH(QString, atolkod);
    QFETCH(QStringList, found);
    Db d(target());
    QVERIFY(d.ok);
    Shop shop(d.s);
    shop.tovar(QStringLiteral("Первый"), 0, 0, QStringLiteral("ABC"));
    const double second = shop.tovar(QStringLiteral("Второй"));
    // The external code is written by SQL because the item was created without one. E1 then
    // belongs to this item alone until the save below may give it to another.
    d.s.exec(QStringLiteral("update tovar set atolkod = 'E1' where id = ?"), {second});
    // Two items without codes: if empty codes were compared like others, both would turn up in the
    // cases "empty codes" and "blank codes".
    shop.tovar(QStringLiteral("Без кодов"));
    shop.tovar(QStringLiteral("Тоже без кодов"));
    const double self = shop.tovar(QStringLiteral("Сам"));
    // Saves the fifth item with the codes of the data row, so that the duplicates are looked for
    // as part of an ordinary save.
    const SaveResult r = save(d.s, self, [&](ItemInput& in) {
        in.kod = kod;
        in.atolkod = atolkod;
    });
    QVERIFY(r.saved); // the save stands either way
    QStringList got;
    for (const Duplicate& x : r.duplicates) got << x.name;
    QCOMPARE(got, found);
    // The upper-case twin is stored even when duplicates were found. With " abc " typed, the item
    // with code ABC is expected as a match despite the case and the blanks.
    QCOMPARE(db::Text(d.s.scalar(QStringLiteral("select kod2 from tovar where id = ?"), {self})), db::UpperTwin(kod));
    // an item is never its own duplicate
    for (const Duplicate& x : r.duplicates) QVERIFY(x.id != self);
    // Searches on behalf of the item that already has E1. In the rows where the save gave E1 to
    // the other item as well, the search may return that one but not the asking item.
    for (const Duplicate& x : FindDuplicates(d.s, second, QString(), QStringLiteral("E1"))) QVERIFY(x.id != second);
}

void TestCatalogue::copyName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Blanks around the name are removed before the suffix is added, so none is left between Чай
    // and the # sign.
    QTest::newRow("short") << QStringLiteral(" Чай ") << QStringLiteral("Чай#КОПИЯ");
    // The suffix has six characters, so 94 is the longest name that is kept whole: 94 + 6 = 100.
    QTest::newRow("fits exactly") << QString(94, QLatin1Char('a')) << QString(94, QLatin1Char('a')) + QStringLiteral("#КОПИЯ");
    // With 100 characters the last six make way for the suffix. Cutting after appending would lose
    // the suffix itself.
    QTest::newRow("full column") << QString(100, QLatin1Char('b')) << QString(94, QLatin1Char('b')) + QStringLiteral("#КОПИЯ");
    QTest::newRow("empty") << QString() << QStringLiteral("#КОПИЯ");
}

void TestCatalogue::copyName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(CopyName(name), expected);
    // Checks the limit apart from the expected text, so a change of kNameWidth below 100 would
    // show up here.
    QVERIFY(CopyName(name).size() <= kNameWidth);
}

void TestCatalogue::copyItem()
{
    Db d(QStringLiteral("embedded"));
    QVERIFY(d.ok);
    Shop shop(d.s);
    const double g = shop.gruppa(QStringLiteral("Чай"));
    // The name fills all 100 characters, so copying has to shorten it before adding the suffix.
    const double src = shop.tovar(QString(100, QChar(u'Ж')), 0, g, QStringLiteral("4600000000001"), QStringLiteral("Ахмад"), 99.9);
    // Gives the source a value in each field checked below, including an external code and a set
    // mark. An empty field in the copy then means it was left out on purpose, not that there was
    // nothing to copy.
    d.s.exec(QStringLiteral("update tovar set stnds = 10, price = 1, edizm = 'уп.', atolkod = 'X1', atolok = '1' where id = ?"),
             {src});
    const double id = CopyItem(d.s, src, Both);
    QVERIFY(id > 0 && id != src);
    const Item c = ReadItem(d.s, id);
    QCOMPARE(c.name, QString(94, QChar(u'Ж')) + QStringLiteral("#КОПИЯ"));
    // The twin must be built from the new name; one copied from the source would lack the suffix,
    // and a search for the copy by its full name would miss it.
    QCOMPARE(db::Text(d.s.scalar(QStringLiteral("select name2 from tovar where id = ?"), {id})), db::UpperTwin(c.name));
    QCOMPARE(c.idgruppa, g);
    QCOMPARE(c.edizm, QStringLiteral("уп."));
    QCOMPARE(c.kod, QStringLiteral("4600000000001"));
    // The code goes over together with its twin. Original and copy therefore share a code.
    QCOMPARE(db::Text(d.s.scalar(QStringLiteral("select kod2 from tovar where id = ?"), {id})), QStringLiteral("4600000000001"));
    QCOMPARE(c.stnds, 10.0);
    QCOMPARE(c.cenar, 99.9);
    QCOMPARE(c.price, 1);
    // stored with the window's kind: 9 behaves as goods everywhere
    QCOMPARE(c.usl, 9);
    // producer, external code and the change mark belong to the original only
    QCOMPARE(c.kod5, QString());
    QCOMPARE(c.atolkod, QString());
    QCOMPARE(c.atolok, QString());
    // An id that does not exist gives 0, the value used for "nothing created".
    QCOMPARE(CopyItem(d.s, 987654, Goods), 0.0);
}

void TestCatalogue::addAndDiscard()
{
    Db d(QStringLiteral("embedded"));
    QVERIFY(d.ok);
    Shop shop(d.s);
    const double g = shop.gruppa(QStringLiteral("Хлеб"));
    const int before = count(d.s, QStringLiteral("select count(*) from tovar"));
    const double id = AddItem(d.s, g, Services);
    // AddItem writes its row at once, with an empty name and the default unit, before the user has
    // entered anything. This is why a cancelled editor has a row to remove.
    const Item it = ReadItem(d.s, id);
    QVERIFY(it.found);
    QCOMPARE(it.idgruppa, g);
    QCOMPARE(it.edizm, QStringLiteral("шт."));
    // The kind passed to AddItem is stored as usl: Services is 1.
    QCOMPARE(it.usl, 1);
    QCOMPARE(it.name, QString());
    // a cancelled editor takes the bare row away again
    QVERIFY(DiscardNewItem(d.s, id));
    // The count is back at its earlier value, so the discard removed exactly as many rows as
    // AddItem had put in.
    QCOMPARE(count(d.s, QStringLiteral("select count(*) from tovar")), before);
    // but never an item the ledger already names, nor row 0
    const double used = AddItem(d.s, 0, Goods);
    // The batch makes the ledger refer to the item; from then on DiscardNewItem must return false
    // and leave the row.
    shop.batch(used);
    QVERIFY(!DiscardNewItem(d.s, used));
    QVERIFY(!DiscardNewItem(d.s, 0));
    // Looks at the rows themselves, since a false result alone would not prove that nothing was
    // deleted.
    QVERIFY(ReadItem(d.s, used).found && ReadItem(d.s, 0).found);
}

void TestCatalogue::serviceCardAndDeleteRefusals()
{
    QFETCH(QString, target);
    Db d(target);
    QVERIFY(d.ok);
    Shop shop(d.s);
    const double service = AddItem(d.s, 0, Services);
    // The card is a row in obrt, the table where batches of goods are kept as well, and the
    // function returns its id.
    const double card = CreateServiceCard(d.s, service);
    db::Query q = d.s.exec(QStringLiteral("select dat, dokum, idtovar, ttype, idsklad, idmol, idoper, idpost, idsobstv, "
                                          "stnds from obrt where id = ?"),
                           {card});
    QVERIFY(q.next());
    // The card carries this fixed date, not the day of its creation.
    QCOMPARE(q.value(0).toDate(), QDate(1999, 12, 31));
    QCOMPARE(db::Text(q.value(1)), QString());
    // Listed in the order of the select from idtovar on: the service itself, ttype -1, warehouse
    // 0, idmol 0, operation -1, counterparty 0, ownership 0, VAT 18. A column added to the select
    // in front of these would shift the comparison.
    const QList<double> expected{service, -1, 0, 0, -1, 0, 0, 18};
    // Index 0 here is column 2 of the query, because the date and the document number were
    // compared above.
    for (int i = 0; i < expected.size(); ++i) QCOMPARE(db::Num(q.value(i + 2)), expected.at(i));

    const QString refusal = QStringLiteral("Удаление невозможно, имеются ссылки в карточках операций");
    // a service can never be deleted: its card names it
    QCOMPARE(CheckDeleteItem(d.s, service), refusal);
    // The check and the delete are separate calls. DeleteItem has to refuse by itself, also for a
    // caller that never asked CheckDeleteItem.
    QVERIFY(!DeleteItem(d.s, service));
    const double sold = shop.tovar(QStringLiteral("Продан"));
    shop.batch(sold);
    QCOMPARE(CheckDeleteItem(d.s, sold), refusal);
    QVERIFY(!DeleteItem(d.s, sold));
    const double free = shop.tovar(QStringLiteral("Свободен"));
    // An empty string means that nothing stands in the way; any other result is the message for
    // the user.
    QCOMPARE(CheckDeleteItem(d.s, free), QString());
    QVERIFY(DeleteItem(d.s, free));
    QVERIFY(!ReadItem(d.s, free).found);
    QVERIFY(ReadItem(d.s, service).found && ReadItem(d.s, sold).found);
    // the placeholder row stays whatever refers to it
    QVERIFY(!DeleteItem(d.s, 0));
    QVERIFY(ReadItem(d.s, 0).found);
}

void TestCatalogue::itemList_data()
{
    QTest::addColumn<int>("kind");
    // Five texts by position, and an empty one does not filter. The test copies them into the
    // fields of ListFilter by index, so their order must match there.
    QTest::addColumn<QStringList>("filter"); // name, kod, producer, group, section
    // "-" stands for group 0, and another text that is not empty selects the tropical group,
    // whatever it says.
    QTest::addColumn<QString>("group");      // the group on the left; empty: all groups
    // 0 sorts upward, 1 downward, and 2 leaves the column out of the sorting. With both at 0 the
    // name decides. The test casts these numbers to Sort, so they depend on the order of that
    // enumeration.
    QTest::addColumn<int>("nameSort");
    QTest::addColumn<int>("priceSort");
    QTest::addColumn<QStringList>("expected");
    const QStringList none{QString(), QString(), QString(), QString(), QString()};
    const QStringList goods{QStringLiteral("Ананас"), QStringLiteral("Банан"), QStringLiteral("Виноград"),
                            QStringLiteral("Груша"), QStringLiteral("Дыня")};
    QTest::newRow("goods by name") << 0 << none << QString() << 0 << 0 << goods;
    QTest::newRow("goods by name descending") << 0 << none << QString() << 1 << 0
                                              << QStringList(goods.crbegin(), goods.crend());
    // Доставка is the one item with kind 1; the melon with kind 9 must not appear here.
    QTest::newRow("services") << 1 << none << QString() << 0 << 0 << QStringList{QStringLiteral("Доставка")};
    // kind 9 lists both, and an item stored with usl 9 is goods
    QTest::newRow("both") << 9 << none << QString() << 0 << 2
                          << QStringList{QStringLiteral("Ананас"), QStringLiteral("Банан"), QStringLiteral("Виноград"),
                                         QStringLiteral("Груша"), QStringLiteral("Доставка"), QStringLiteral("Дыня")};
    // With VAT the prices are 50, 100, 150, 200 and 300. The melon costs 100 net like the
    // pineapple, but its 100% VAT makes it 200 and puts it after the pear at 150.
    QTest::newRow("by price with VAT only") << 0 << none << QString() << 2 << 0
                                            << QStringList{QStringLiteral("Банан"), QStringLiteral("Ананас"),
                                                           QStringLiteral("Груша"), QStringLiteral("Дыня"),
                                                           QStringLiteral("Виноград")};
    QTest::newRow("by price descending") << 0 << none << QString() << 2 << 1
                                         << QStringList{QStringLiteral("Виноград"), QStringLiteral("Дыня"),
                                                        QStringLiteral("Груша"), QStringLiteral("Ананас"),
                                                        QStringLiteral("Банан")};
    // The text may stand in the middle: "нан" occurs in both Ананас and Банан.
    QTest::newRow("name text anywhere, any case")
        << 0 << QStringList{QStringLiteral("нан"), QString(), QString(), QString(), QString()} << QString() << 0 << 0
        << QStringList{QStringLiteral("Ананас"), QStringLiteral("Банан")};
    // A part of the code in the other case is enough: x-1 finds X-100.
    QTest::newRow("code") << 0 << QStringList{QString(), QStringLiteral("x-1"), QString(), QString(), QString()}
                          << QString() << 0 << 0 << QStringList{QStringLiteral("Груша")};
    QTest::newRow("producer") << 0 << QStringList{QString(), QString(), QStringLiteral("эквадор"), QString(), QString()}
                              << QString() << 0 << 0 << QStringList{QStringLiteral("Банан")};
    QTest::newRow("group text") << 0 << QStringList{QString(), QString(), QString(), QStringLiteral("ягод"), QString()}
                                << QString() << 0 << 0 << QStringList{QStringLiteral("Виноград")};
    // The section is reached through the group of an item: berries and fruit both belong to Сад,
    // so one item of each is found.
    QTest::newRow("section text") << 0 << QStringList{QString(), QString(), QString(), QString(), QStringLiteral("сад")}
                                  << QString() << 0 << 0
                                  << QStringList{QStringLiteral("Виноград"), QStringLiteral("Груша")};
    QTest::newRow("the group on the left") << 0 << none << QStringLiteral("Тропики") << 0 << 0
                                           << QStringList{QStringLiteral("Ананас"), QStringLiteral("Банан")};
    // Group 0 holds two items, the melon and the delivery, but the delivery is a service and is
    // kept out by kind 0.
    QTest::newRow("group 0") << 0 << none << QStringLiteral("-") << 0 << 0 << QStringList{QStringLiteral("Дыня")};
}

void TestCatalogue::itemList()
{
    QFETCH(int, kind);
    QFETCH(QStringList, filter);
    QFETCH(QString, group);
    QFETCH(int, nameSort);
    QFETCH(int, priceSort);
    QFETCH(QStringList, expected);
    Db d(QStringLiteral("embedded"));
    QVERIFY(d.ok);
    Shop shop(d.s);
    const double garden = shop.razdel(QStringLiteral("Сад"));
    const double tropics = shop.gruppa(QStringLiteral("Тропики"));
    const double berries = shop.gruppa(QStringLiteral("Ягоды"), garden);
    const double fruit = shop.gruppa(QStringLiteral("Фрукты"), garden);
    // The items are created out of alphabetical order, so a list that merely followed the ids
    // would fail.
    shop.tovar(QStringLiteral("Банан"), 0, tropics, QString(), QStringLiteral("Эквадор"), 50);
    shop.tovar(QStringLiteral("Ананас"), 0, tropics, QString(), QString(), 100);
    shop.tovar(QStringLiteral("Виноград"), 0, berries, QString(), QString(), 300);
    shop.tovar(QStringLiteral("Груша"), 0, fruit, QStringLiteral("X-100"), QString(), 150);
    // Stored with kind 9, which the goods list has to include.
    const double melon = shop.tovar(QStringLiteral("Дыня"), 9, 0, QString(), QString(), 100);
    d.s.exec(QStringLiteral("update tovar set stnds = 100 where id = ?"), {melon}); // 200 with VAT
    shop.tovar(QStringLiteral("Доставка"), 1, 0, QString(), QString(), 500);

    ListFilter f;
    f.kind = kind;
    f.name = filter.at(0);
    f.kod = filter.at(1);
    f.producer = filter.at(2);
    f.group = filter.at(3);
    f.section = filter.at(4);
    // With allGroups set, idgruppa is -1 and must have no effect: those rows expect items from
    // several groups. hasGroup stays true throughout.
    f.allGroups = group.isEmpty();
    f.hasGroup = true;
    // 0 is a real group here, so it cannot also stand for "no group chosen".
    f.idgruppa = group == QLatin1String("-") ? 0 : group.isEmpty() ? -1 : tropics;
    f.nameSort = Sort(nameSort);
    f.priceSort = Sort(priceSort);
    QCOMPARE(names(d.s, ItemsQuery(f)), expected);
}

void TestCatalogue::groupList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("expected");
    // An unnamed group heads each of the three lists, whatever the kind.
    QTest::newRow("goods") << 0 << QStringList{QString(), QStringLiteral("Игрушки"), QStringLiteral("Книги")};
    QTest::newRow("services") << 1 << QStringList{QString(), QStringLiteral("Ремонт")};
    // Groups treat kind 9 differently from items: the mixed group appears in this list alone,
    // while an item with kind 9 is also listed among the goods.
    QTest::newRow("both") << 9
                          << QStringList{QString(), QStringLiteral("Игрушки"), QStringLiteral("Книги"),
                                         QStringLiteral("Ремонт"), QStringLiteral("Смешанная")};
}

void TestCatalogue::groupList()
{
    QFETCH(int, kind);
    QFETCH(QStringList, expected);
    Db d(QStringLiteral("embedded"));
    QVERIFY(d.ok);
    Shop shop(d.s);
    // Created before Игрушки but expected after it, so the list must be sorted by name.
    shop.gruppa(QStringLiteral("Книги"));
    shop.gruppa(QStringLiteral("Игрушки"));
    const double repair = shop.gruppa(QStringLiteral("Ремонт"));
    const double mixed = shop.gruppa(QStringLiteral("Смешанная"));
    // The groups made by the fixture are listed as goods, so the kind of these two is set by SQL.
    d.s.exec(QStringLiteral("update gruppat set usl = 1 where id = ?"), {repair});
    // a group added while both kinds were shown
    d.s.exec(QStringLiteral("update gruppat set usl = 9 where id = ?"), {mixed});
    QCOMPARE(names(d.s, GroupsQuery(kind)), expected);
}

void TestCatalogue::directoryCaptions_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("caption");
    QTest::newRow("gruppat") << QStringLiteral("gruppat") << QStringLiteral("Группа");
    // Upper case here and blanks in the next row: the table name is accepted in either form and
    // brought to lower case without blanks.
    QTest::newRow("razdel") << QStringLiteral("RAZDEL") << QStringLiteral("Раздел");
    QTest::newRow("sklad") << QStringLiteral(" sklad ") << QStringLiteral("Склад");
    QTest::newRow("post") << QStringLiteral("post") << QStringLiteral("Контрагенты");
    QTest::newRow("sobstv") << QStringLiteral("sobstv") << QStringLiteral("Собственность");
    QTest::newRow("doljnost") << QStringLiteral("doljnost") << QStringLiteral("Должность");
    QTest::newRow("oplata") << QStringLiteral("oplata") << QStringLiteral("Виды оплаты");
}

void TestCatalogue::directoryCaptions()
{
    QFETCH(QString, table);
    QFETCH(QString, caption);
    const auto d = DirectoryFromString(table);
    QVERIFY(d.has_value());
    QCOMPARE(DirectoryCaption(*d), caption);
    QCOMPARE(DirectoryTable(*d), table.trimmed().toLower());
    // Only the whole name of a known directory is accepted, because table names become part of the
    // SQL text and cannot be bound as parameters. A text that merely contains "sklad" gives
    // nothing, and neither does kart, which is a table but not one of these directories.
    QVERIFY(!DirectoryFromString(QStringLiteral("tovar; drop table sklad")).has_value());
    QVERIFY(!DirectoryFromString(QStringLiteral("kart")).has_value());
}

void TestCatalogue::directoryLists()
{
    Db d(QStringLiteral("embedded"));
    QVERIFY(d.ok);
    Shop shop(d.s);
    const double sec = shop.razdel(QStringLiteral("Бакалея"));
    shop.gruppa(QStringLiteral("Крупы"), sec);
    shop.gruppa(QStringLiteral("Макароны"));
    // A group added while services are shown receives their kind; the one added with Both below
    // keeps 9.
    const double svc = AddDirectoryRow(d.s, Directory::gruppat, Services);
    WriteDirectoryName(d.s, Directory::gruppat, svc, QStringLiteral("Услуги связи"));
    const double both = AddDirectoryRow(d.s, Directory::gruppat, Both);
    WriteDirectoryName(d.s, Directory::gruppat, both, QStringLiteral("Всё"));
    QCOMPARE(names(d.s, DirectoryQuery(Directory::gruppat, Goods, {})),
             (QStringList{QString(), QStringLiteral("Крупы"), QStringLiteral("Макароны")}));
    // "namer" is the name of the section each group belongs to, in the same row order as above:
    // none for the unnamed group, БАКАЛЕЯ for Крупы, none for Макароны. It comes in upper case
    // because that is how sections are stored.
    QCOMPARE(names(d.s, DirectoryQuery(Directory::gruppat, Goods, {}), "namer"),
             (QStringList{QString(), QStringLiteral("БАКАЛЕЯ"), QString()}));
    QCOMPARE(names(d.s, DirectoryQuery(Directory::gruppat, Services, {})),
             (QStringList{QString(), QStringLiteral("Услуги связи")}));
    // a group stored with kind 9 shows only where both kinds are listed
    QCOMPARE(names(d.s, DirectoryQuery(Directory::gruppat, Both, {})).size(), 5);
    // A search text also removes the unnamed row, which a list without a filter begins with.
    QCOMPARE(names(d.s, DirectoryQuery(Directory::gruppat, Goods, QStringLiteral("круп"))), QStringList{QStringLiteral("Крупы")});
    shop.sklad(QStringLiteral("Склад Б"));
    shop.sklad(QStringLiteral("Склад А"));
    QCOMPARE(names(d.s, DirectoryQuery(Directory::sklad, Goods, {})),
             (QStringList{QString(), QStringLiteral("Склад А"), QStringLiteral("Склад Б")}));
    // Nothing in this test adds Касса: it comes with the copied database.
    QCOMPARE(names(d.s, DirectoryQuery(Directory::oplata, Goods, QStringLiteral("касс"))), QStringList{QStringLiteral("Касса")});
    // Positions start out empty and have no unnamed row either, unlike groups and warehouses.
    QCOMPARE(names(d.s, DirectoryQuery(Directory::doljnost, Goods, {})), QStringList{});
}

void TestCatalogue::directoryAddAndName()
{
    Db d(QStringLiteral("embedded"));
    QVERIFY(d.ok);
    for (const Directory dir : {Directory::gruppat, Directory::razdel, Directory::sklad, Directory::post,
                                Directory::sobstv, Directory::doljnost, Directory::oplata}) {
        const QString table = DirectoryTable(dir);
        // The same kind is passed for each directory, but it is checked for gruppat alone, further
        // down.
        const double id = AddDirectoryRow(d.s, dir, Services);
        QVERIFY2(id > 0, qPrintable(table));
        // The row exists from this point on with an empty name, as a new item does; the name
        // follows in a second step.
        QCOMPARE(DirectoryName(d.s, dir, id), QString());
        QVERIFY(WriteDirectoryName(d.s, dir, id, QStringLiteral("  новая запись  ")));
        // sections are kept in upper case
        QCOMPARE(DirectoryName(d.s, dir, id),
                 dir == Directory::razdel ? QStringLiteral("НОВАЯ ЗАПИСЬ") : QStringLiteral("новая запись"));
        // The twin is in upper case for each directory. The table name is put into the text with
        // arg, and the id is bound.
        QCOMPARE(db::Text(d.s.scalar(QStringLiteral("select name2 from %1 where id = ?").arg(table), {id})),
                 QStringLiteral("НОВАЯ ЗАПИСЬ"));
        if (dir == Directory::gruppat)
            QCOMPARE(db::Num(d.s.scalar(QStringLiteral("select usl from gruppat where id = ?"), {id})), 1.0);
        // a cancelled entry takes the row away again
        const double cancelled = AddDirectoryRow(d.s, dir, Goods);
        QVERIFY(DiscardDirectoryRow(d.s, dir, cancelled));
        // Asks for the id instead of the name: DirectoryName gives an empty string for a nameless
        // row as well as for a missing one, so it could not show that the row is gone.
        QVERIFY(!d.s.scalar(QStringLiteral("select id from %1 where id = ?").arg(table), {cancelled}).isValid());
    }
}

void TestCatalogue::directoryReferences_data()
{
    QTest::addColumn<QString>("table");
    // gen_id(deti, 1) takes a fresh id from a database generator, so the new row does not collide
    // with rows already in the table.
    QTest::addColumn<QString>("reference"); // a statement that makes a row refer to the id (bound twice at most)
    QTest::addColumn<bool>("blocks");
    QTest::newRow("group of an item") << "gruppat" << "insert into tovar (id, idgruppa) values (gen_id(deti, 1), ?)" << true;
    QTest::newRow("section of a group") << "razdel" << "insert into gruppat (id, idrazdel) values (gen_id(deti, 1), ?)" << true;
    // A warehouse can be named in two columns of a line or an operation, receiving and issuing.
    // Each column has its own row here, so a delete check that forgets one of them fails.
    QTest::newRow("warehouse receiving a line") << "sklad" << "insert into obrt2 (id, idsklad) values (gen_id(deti, 1), ?)" << true;
    QTest::newRow("warehouse issuing a line") << "sklad" << "insert into obrt2 (id, idsklad2) values (gen_id(deti, 1), ?)" << true;
    QTest::newRow("warehouse of an operation") << "sklad" << "insert into oper (id, idsklad) values (gen_id(deti, 1), ?)" << true;
    QTest::newRow("issuing warehouse of an operation")
        << "sklad" << "insert into oper (id, idsklad2) values (gen_id(deti, 1), ?)" << true;
    // This table gets no id of its own; the warehouse column is enough to block.
    QTest::newRow("warehouse with a balance row") << "sklad" << "insert into foi (idobrt, idsklad) values (1, ?)" << true;
    QTest::newRow("warehouse of an inventory") << "sklad" << "insert into invent (id, idsklad) values (gen_id(deti, 1), ?)" << true;
    QTest::newRow("counterparty of an operation") << "post" << "insert into oper (id, idpost) values (gen_id(deti, 1), ?)" << true;
    QTest::newRow("supplier of a batch") << "post" << "insert into obrt (id, idpost) values (gen_id(deti, 1), ?)" << true;
    QTest::newRow("counterparty of a payment")
        << "post" << "insert into oboplata (id, idpost) values (gen_id(deti, 1), ?)" << true;
    QTest::newRow("payment kind of an operation") << "oplata" << "insert into oper (id, oplata) values (gen_id(deti, 1), ?)" << true;
    QTest::newRow("payment kind of a payment")
        << "oplata" << "insert into oboplata (id, oplata) values (gen_id(deti, 1), ?)" << true;
    QTest::newRow("ownership of a batch") << "sobstv" << "insert into obrt (id, idsobstv) values (gen_id(deti, 1), ?)" << true;
    // Positions are referred to by text, not by id. The statement therefore selects from doljnost
    // and copies the upper-case twin into the employee card; the contract row below copies the
    // plain name.
    QTest::newRow("position of an employee card")
        << "doljnost" << "insert into kart (id, doljnost) select gen_id(kart, 1), name2 from doljnost where id = ?" << true;
    QTest::newRow("position of a contract")
        << "doljnost" << "insert into dog (id, doljn) select gen_id(dog, 1), name from doljnost where id = ?" << true;
    // With an X in front the text is a different position, so this card must not block the delete.
    QTest::newRow("another position") << "doljnost"
                                      << "insert into kart (id, doljnost) select gen_id(kart, 1), 'X' || name2 from "
                                         "doljnost where id = ?"
                                      << false;
    // The item refers to the id after this one: a reference to some other group does not count.
    QTest::newRow("item with no group reference") << "gruppat" << "insert into tovar (id, idgruppa) values (gen_id(deti, 1), ? + 1)"
                                                  << false;
    QTest::newRow("nothing") << "sklad" << QString() << false;
}

void TestCatalogue::directoryReferences()
{
    QFETCH(QString, table);
    QFETCH(QString, reference);
    QFETCH(bool, blocks);
    Db d(QStringLiteral("embedded"));
    QVERIFY(d.ok);
    // Taking the value without a check is allowed because each table in the rows is a known
    // directory.
    const Directory dir = *DirectoryFromString(table);
    const double id = AddDirectoryRow(d.s, dir, Goods);
    // The name has to be written before the reference is made, since the rows for positions copy
    // it from the directory.
    WriteDirectoryName(d.s, dir, id, QStringLiteral("Оператор"));
    const QString name = DirectoryName(d.s, dir, id);
    QVERIFY(!name.isEmpty());
    if (!reference.isEmpty()) d.s.exec(reference, {id});
    const QString refusal = QStringLiteral("Удаление невозможно, есть ссылки на данную запись");
    QCOMPARE(CheckDeleteDirectoryRow(d.s, dir, id), blocks ? refusal : QString());
    // Must agree with the check above: the row can be deleted exactly when the message is empty.
    QCOMPARE(DeleteDirectoryRow(d.s, dir, id), !blocks);
    // After a successful delete the name reads as an empty string; after a refusal it must be
    // unchanged.
    QCOMPARE(DirectoryName(d.s, dir, id), blocks ? name : QString());
    // a cancelled new row that something already names stays
    if (blocks) {
        // Discarding a new row follows the same rule as deleting: a reference keeps the row.
        QVERIFY(!DiscardDirectoryRow(d.s, dir, id));
        QCOMPARE(DirectoryName(d.s, dir, id), name);
    }
    // row 0 is never deleted
    if (dir != Directory::doljnost && dir != Directory::oplata) {
        QVERIFY(!DeleteDirectoryRow(d.s, dir, 0));
        QVERIFY(d.s.scalar(QStringLiteral("select id from %1 where id = 0").arg(table)).isValid());
    }
}

void TestCatalogue::historyRows()
{
    Db d(QStringLiteral("embedded"));
    QVERIFY(d.ok);
    Shop shop(d.s);
    const double id = shop.tovar(QStringLiteral("Кофе"), 0, 0, {}, {}, 100);
    // Each save reads the item again, so the old price of one row is the new price of the row
    // before.
    for (double price : {110.0, 120.0, 130.0}) save(d.s, id, [&](ItemInput& in) { in.cenar = price; });
    // Changes the VAT alone, which adds a fourth row whose old and new price are both 130.
    save(d.s, id, [&](ItemInput& in) { in.stnds = 20; });
    // The rows are expected oldest first. They normally share one date, today's, so the date alone
    // cannot put them in this order.
    QCOMPARE(nums(d.s, HistoryQuery(id), "newcenar"), (QList<double>{110, 120, 130, 130}));
    QCOMPARE(nums(d.s, HistoryQuery(id), "oldcenar"), (QList<double>{100, 110, 120, 130}));
    QCOMPARE(nums(d.s, HistoryQuery(id), "newstnds"), (QList<double>{0, 0, 0, 20}));
    db::Query q = d.s.exec(HistoryQuery(id).sql, HistoryQuery(id).params);
    // Moves to the second row, the change from 110 to 120. Its first column is the id that
    // DeleteHistoryRow takes.
    QVERIFY(q.next() && q.next());
    QVERIFY(DeleteHistoryRow(d.s, db::Num(q.value(0))));
    // Ends the open query before the list is read again.
    q.finish();
    // Only the new price 120 is missing now; the rows around it are not joined up or renumbered.
    QCOMPARE(nums(d.s, HistoryQuery(id), "newcenar"), (QList<double>{110, 130, 130}));
    QCOMPARE(HistoryVatLine(0), QStringLiteral("-"));
    QCOMPARE(HistoryVatLine(18), QStringLiteral("ндс=18%"));
    // The decimal sign is a comma, and whole rates such as 18 are written without decimals.
    QCOMPARE(HistoryVatLine(10.5), QStringLiteral("ндс=10,5%"));
}

void TestCatalogue::revaluationList()
{
    Db d(QStringLiteral("embedded"));
    QVERIFY(d.ok);
    Shop shop(d.s);
    const double sec = shop.razdel(QStringLiteral("Напитки"));
    const double g = shop.gruppa(QStringLiteral("Соки"), sec);
    const double juice = shop.tovar(QStringLiteral("Сок яблочный"), 0, g, QStringLiteral("J1"), QStringLiteral("Сады"));
    shop.tovar(QStringLiteral("Сок томатный"), 0, g, QStringLiteral("J2"));
    shop.tovar(QStringLiteral("Вода"), 0, 0, QStringLiteral("W1"));
    // A service, and it is expected in the list: revaluation does not separate the kinds.
    shop.tovar(QStringLiteral("Упаковка"), 1);
    warehouse::GoodsFilter f;
    // An empty filter gives the four items by name. The placeholder item 0 exists in the table but
    // is not listed.
    QCOMPARE(names(d.s, RevaluationQuery(f)),
             (QStringList{QStringLiteral("Вода"), QStringLiteral("Сок томатный"), QStringLiteral("Сок яблочный"),
                          QStringLiteral("Упаковка")}));
    f.name = QStringLiteral("сок");
    QCOMPARE(names(d.s, RevaluationQuery(f)).size(), 2);
    // The name filter is still set, so both conditions must hold; lower-case j1 finds J1.
    f.code = QStringLiteral("j1");
    QCOMPARE(names(d.s, RevaluationQuery(f)), QStringList{QStringLiteral("Сок яблочный")});
    // The fields add up, so the filter is emptied before each independent check.
    f = {};
    f.section = QStringLiteral("напит");
    QCOMPARE(names(d.s, RevaluationQuery(f)).size(), 2);
    f = {};
    // Chooses the section by id instead of by text, and has to find the same two juices through
    // their group.
    f.idrazdel = sec;
    QCOMPARE(names(d.s, RevaluationQuery(f)).size(), 2);
    f = {};
    f.idgruppa = g;
    // Group and item together leave one row: the second juice is in the group but has another id.
    f.idtovar = juice;
    QCOMPARE(names(d.s, RevaluationQuery(f)), QStringList{QStringLiteral("Сок яблочный")});
    f = {};
    f.group = QStringLiteral("соки");
    // "nameg" is the group's name, repeated for each item in it.
    QCOMPARE(names(d.s, RevaluationQuery(f), "nameg"), (QStringList{QStringLiteral("Соки"), QStringLiteral("Соки")}));
}

void TestCatalogue::readOnlyLevelsWriteNothing_data()
{
    // Levels 1 and 2 may write, 4 and 5 may not.
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("administrator") << 1 << false;
    QTest::newRow("accountant") << 2 << false;
    QTest::newRow("level 4") << 4 << true;
    QTest::newRow("level 5") << 5 << true;
}

void TestCatalogue::readOnlyLevelsWriteNothing()
{
    QFETCH(int, level);
    QFETCH(bool, readOnly);
    Db d(QStringLiteral("embedded"));
    QVERIFY(d.ok);
    Shop shop(d.s);
    const double item = shop.tovar(QStringLiteral("Молоко"), 0, 0, {}, {}, 70);
    const double free = shop.tovar(QStringLiteral("Кефир"));
    const double w = shop.sklad(QStringLiteral("Склад"));
    // Has to be made while the level is still 1, because AddItem creates nothing for the read-only
    // levels.
    const double bare = AddItem(d.s, 0, Goods);
    // The setup is complete at this point; the calls to the catalogue from here on run with the
    // level of the data row.
    login::state().level = level;
    QCOMPARE(ReadOnlyLevel(), readOnly);
    // Functions that create something answer a refusal with 0 in place of an id; those that change
    // or delete answer with false.
    QCOMPARE(AddItem(d.s, 0, Goods) == 0, readOnly);
    QCOMPARE(CopyItem(d.s, item, Goods) == 0, readOnly);
    QCOMPARE(CreateServiceCard(d.s, free) == 0, readOnly);
    const SaveResult r = save(d.s, item, [](ItemInput& in) { in.cenar = 90; });
    QCOMPARE(r.saved, !readOnly);
    QCOMPARE(ReadItem(d.s, item).cenar, readOnly ? 70.0 : 90.0);
    // Adding and copying items above wrote no history, so the one row comes from the change from
    // 70 to 90.
    QCOMPARE(count(d.s, QStringLiteral("select count(*) from cenar")), readOnly ? 0 : 1);
    // For the writing levels this removes the history row just counted, so it has to come after
    // the count.
    QCOMPARE(DeleteHistoryRow(d.s, db::Num(d.s.scalar(QStringLiteral("select first 1 id from cenar")))), !readOnly);
    QCOMPARE(AddDirectoryRow(d.s, Directory::sklad, Goods) == 0, readOnly);
    QCOMPARE(WriteDirectoryName(d.s, Directory::sklad, w, QStringLiteral("Другой")), !readOnly);
    // Comes after the renaming, which needs the warehouse to exist.
    QCOMPARE(DeleteDirectoryRow(d.s, Directory::sklad, w), !readOnly);
    // A new item is needed for the delete: for the writing levels the earlier one now has a
    // service card, and that reference would block it.
    const double other = shop.tovar(QStringLiteral("Сыр"));
    QCOMPARE(DeleteItem(d.s, other), !readOnly);
    QCOMPARE(DiscardNewItem(d.s, bare), !readOnly);
    // The bare item from the setup survives only where its discard was refused.
    QCOMPARE(ReadItem(d.s, bare).found, readOnly);
}

// Runs with a QCoreApplication, without the GUI classes, so these tests need no display.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
