// Work tables of the reports: made anew, filled with find-or-append and
// accumulators, shown through the G flag in the report's order.

#include "reporting/worktable.h"
#include "tests/support/scripted_platform.h"

#include <QTest>

#include <stdexcept>

using namespace reporting;

namespace {

// The order is part of the contract: rows and queries address fields by position, counted from 0.
// PLUS is 4 here, and a field put in ahead of it would break the tests that rely on that position.
QList<WorkField> MovementFields()
{
    return {WorkField::num(QStringLiteral("IDT")),     WorkField::text(QStringLiteral("NAMEG")),
            WorkField::text(QStringLiteral("NAMET")),  WorkField::num(QStringLiteral("OW")),
            WorkField::num(QStringLiteral("PLUS")),    WorkField::num(QStringLiteral("MINUS")),
            WorkField::num(QStringLiteral("OI")),      WorkField::date(QStringLiteral("DAT")),
            WorkField::num(QStringLiteral("G"))};
}

// One fetched line of a movement: item is the key looked up in IDT, in and out are added to PLUS
// and MINUS. Several lines may carry the same item.
struct Line {
    double item;
    QString group, name;
    double in, out;
};

} // namespace

// Each slot that needs a table makes it under a name that no other slot uses, so no slot depends
// on rows left by another. The _data slots feed the slot of the same name, which runs once per
// row.
class TestWorkTable : public QObject {
    Q_OBJECT
private slots:
    void fillFindAccumulate();
    void createdAnewEachRun();
    void rowsFilledByPosition();
    void viewFilterAndOrder_data();
    void viewFilterAndOrder();
    void valuesAreBoundNotSpliced();
    void modelShowsTheView();
    void progressPositions_data();
    void progressPositions();
    void refusesBadNames();
    void aFillThatFailedIsNotCommittedByTheNext();
};

// A fill that threw before its commit: its rows go, and the next fill is a
// transaction of its own, committed whole.
void TestWorkTable::aFillThatFailedIsNotCommittedByTheNext()
{
    WorkTable failed(QStringLiteral("tmprfail")), next(QStringLiteral("tmprnext"));
    QVERIFY(failed.create(MovementFields()).ok);
    QVERIFY(next.create(MovementFields()).ok);
    // The transaction opened here is still open when the other table begins its own, which is the
    // state the test is about.
    failed.begin();
    failed.append({{"IDT", 1}});
    failed.append({{"IDT", 2}});
    // no commit: the fetch that was to follow failed
    next.begin();
    next.append({{"IDT", 3}});
    next.commit();
    // Zero shows that next.begin() took back the two pending rows. Had it joined the open
    // transaction, next.commit() would have kept them and the count would be 2.
    QCOMPARE(failed.count(), 0);
    QCOMPARE(next.count(), 1);
    // and the work database is out of any transaction again
    QVERIFY(next.database().transaction());
    // Ends the empty transaction opened as a probe, so that the slots that follow do not start
    // inside it.
    QVERIFY(next.database().commit());
}

// Item 7 comes three times: PLUS gathers 10 + 0 + 2.5 = 12.5 and MINUS 0 + 4 + 0 = 4. Item 9 comes
// once, so four lines make two rows.
void TestWorkTable::fillFindAccumulate()
{
    WorkTable t(QStringLiteral("tmpr66"));
    // The second argument names the key fields. find() takes one value for each of them, here the
    // IDT alone.
    QVERIFY(t.create(MovementFields(), {QStringLiteral("IDT")}).ok);
    const QList<Line> lines = {{7, "Крепеж", "Гвозди", 10, 0}, {9, "Крепеж", "Шурупы", 5, 1},
                               {7, "Крепеж", "Гвозди", 0, 4},  {7, "Крепеж", "Гвозди", 2.5, 0}};
    t.begin();
    for (const Line& l : lines) {
        qint64 row = t.find({l.item});
        // Row ids are positive and -1 means not found, hence the test for a negative. The amounts
        // are left out, so the new row starts them at 0.
        if (row < 0) row = t.append({{"IDT", l.item}, {"NAMEG", l.group}, {"NAMET", l.name}});
        // Runs for a new row as well as a found one, so the first line of an item is counted here
        // once, not in append() too.
        t.add(row, {{"PLUS", l.in}, {"MINUS", l.out}});
    }
    t.commit();
    QCOMPARE(t.count(), 2);
    const qint64 nails = t.find({7.0});
    QVERIFY(nails > 0);
    QCOMPARE(t.value(nails, QStringLiteral("PLUS")).toDouble(), 12.5);
    QCOMPARE(t.value(nails, QStringLiteral("MINUS")).toDouble(), 4.0);
    QCOMPARE(t.value(nails, QStringLiteral("OW")).toDouble(), 0.0); // fields not given start at 0
    // Field names are matched without regard to case.
    QCOMPARE(t.value(nails, QStringLiteral("namet")).toString(), QStringLiteral("Гвозди"));
    // A date that was not given reads back as an invalid date, not as some default day.
    QVERIFY(!t.value(nails, QStringLiteral("DAT")).toDate().isValid());
    t.set(nails, {{"DAT", QDate(2023, 5, 31)}});
    QCOMPARE(t.value(nails, QStringLiteral("DAT")).toDate(), QDate(2023, 5, 31));
    QCOMPARE(t.find({8.0}), qint64(-1));
    // the second pass
    t.exec(QStringLiteral("update tmpr66 set OI = OW + PLUS - MINUS"));
    // Works on the OI that the statement before has stored, so the two must run in this order. A
    // row with no stock and no movement gets G = 0 and drops out of the default view.
    t.exec(QStringLiteral("update tmpr66 set G = case when OW <> 0 or PLUS <> 0 or MINUS <> 0 or OI <> 0 then 1 else 0 end"));
    // 0 + 12.5 - 4 = 8.5. OW was not given; as NULL it would have made the whole sum NULL.
    QCOMPARE(t.value(nails, QStringLiteral("OI")).toDouble(), 8.5);
    QCOMPARE(t.value(nails, QStringLiteral("G")).toDouble(), 1.0);
}

// A row filled by name or position: what is not set takes the field's
// empty value (an empty text, never NULL), and the row is empty again after
// it is appended.
void TestWorkTable::rowsFilledByPosition()
{
    WorkTable t(QStringLiteral("tmpr71"));
    QVERIFY(t.create(MovementFields()).ok);
    // One WorkRow serves for both appends, which is how the test sees whether values of the first
    // row leak into the second.
    WorkRow row(t);
    QCOMPARE(row.index(QStringLiteral("PLUS")), 4);
    QCOMPARE(row.index(QStringLiteral("plus")), 4);
    QCOMPARE(row.index(QStringLiteral("NONE")), -1);
    // set() returns the row, so calls chain, and takes a name or a position; append() returns the
    // new row's id. The null string given for NAMET must be stored as an empty text.
    const qint64 first = row.set(QStringLiteral("IDT"), 7).set(4, 2.5).set(QStringLiteral("NAMET"), QString()).append();
    const qint64 second = row.set(QStringLiteral("NAMEG"), QStringLiteral("Крепеж")).set(QStringLiteral("DAT"), QDate(2024, 2, 29)).append();
    QCOMPARE(t.count(), 2);
    QCOMPARE(t.value(first, QStringLiteral("IDT")).toDouble(), 7.0);
    QCOMPARE(t.value(first, QStringLiteral("PLUS")).toDouble(), 2.5);
    QCOMPARE(t.value(first, QStringLiteral("NAMET")).toString(), QString());
    QVERIFY(!t.value(first, QStringLiteral("DAT")).toDate().isValid());
    QCOMPARE(t.value(second, QStringLiteral("IDT")).toDouble(), 0.0); // cleared after the first append
    QCOMPARE(t.value(second, QStringLiteral("PLUS")).toDouble(), 0.0);
    QCOMPARE(t.value(second, QStringLiteral("NAMEG")).toString(), QStringLiteral("Крепеж"));
    QCOMPARE(t.value(second, QStringLiteral("DAT")).toDate(), QDate(2024, 2, 29));
    // An unknown name and a position past the last field are told apart by the type of the
    // exception.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, row.set(QStringLiteral("NONE"), 1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, row.set(99, 1));
    // appendValues() wants a value for each field: one value for nine fields is refused, not
    // padded.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, t.appendValues({1.0}));
}

// The key here has two fields, and find() takes the values in the order the key was declared.
void TestWorkTable::createdAnewEachRun()
{
    WorkTable t(QStringLiteral("tmpr75"));
    QVERIFY(t.create({WorkField::num(QStringLiteral("IDOBRT")), WorkField::num(QStringLiteral("IDSKLAD")),
                      WorkField::num(QStringLiteral("KOLVO"))},
                     {QStringLiteral("IDOBRT"), QStringLiteral("IDSKLAD")})
                .ok);
    const qint64 a = t.append({{"IDOBRT", 1}, {"IDSKLAD", 2}, {"KOLVO", 3}});
    // Shares IDOBRT with the row before and differs in IDSKLAD, so a search that compared just the
    // first key field would mix the two up.
    t.append({{"IDOBRT", 1}, {"IDSKLAD", 5}});
    QCOMPARE(t.find({1, 2}), a);
    QVERIFY(t.find({1, 5}) != a);
    // The values of the first row the wrong way round: IDOBRT 2 with IDSKLAD 1 matches nothing.
    QCOMPARE(t.find({2, 1}), qint64(-1));
    // the next run starts empty, with the new run's fields
    QVERIFY(t.create({WorkField::num(QStringLiteral("IDOBRT")), WorkField::text(QStringLiteral("NAMES"))},
                     {QStringLiteral("IDOBRT")})
                .ok);
    QCOMPARE(t.count(), 0);
    QCOMPARE(t.fieldIndex(QStringLiteral("KOLVO")), -1);
    // NAMES did not exist in the first run, so the append succeeds only if create() replaced the
    // field list together with the table.
    QVERIFY(t.append({{"IDOBRT", 1}, {"NAMES", "Склад"}}) > 0);
    QCOMPARE(t.count(), 1);
}

void TestWorkTable::viewFilterAndOrder_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("names");
    // "\x01" stands for not calling setView() at all. An empty filter cannot mark this, as it is a
    // case of its own below: show all rows.
    QTest::newRow("default: G = 1 in the order added") << "\x01" << QVariantList() << "" << QStringList{"Б", "А", "В"};
    QTest::newRow("by name") << "G = 1" << QVariantList() << "NAMET" << QStringList{"А", "Б", "В"};
    // desc belongs to NAMET alone: the groups still ascend, ИНСТРУМЕНТ before КРЕПЕЖ, and within
    // the first one Б comes before А.
    QTest::newRow("by group then name, descending") << "G = 1" << QVariantList() << "NAMEG, NAMET desc" << QStringList{"Б", "А", "В"};
    QTest::newRow("all rows") << "" << QVariantList() << "rowid" << QStringList{"Б", "Ноль", "А", "В"};
    // The value is bound to the question mark. instr gives 1 for ИНСТРУМЕНТ and 0 for КРЕПЕЖ, so В
    // falls out.
    QTest::newRow("filter with a value") << "G = 1 and instr(NAMEG, ?) > 0" << QVariantList{QStringLiteral("ИНСТР")} << "rowid" << QStringList{"Б", "А"};
}

void TestWorkTable::viewFilterAndOrder()
{
    QFETCH(QString, where);
    QFETCH(QVariantList, params);
    QFETCH(QString, order);
    QFETCH(QStringList, names);
    WorkTable t(QStringLiteral("tmpr821"));
    QVERIFY(t.create(MovementFields()).ok);
    t.append({{"NAMEG", "ИНСТРУМЕНТ"}, {"NAMET", "Б"}, {"G", 1}});
    t.append({{"NAMEG", "ИНСТРУМЕНТ"}, {"NAMET", "Ноль"}, {"G", 0}});
    t.append({{"NAMEG", "ИНСТРУМЕНТ"}, {"NAMET", "А"}, {"G", 1}});
    t.append({{"NAMEG", "КРЕПЕЖ"}, {"NAMET", "В"}, {"G", 1}});
    if (where != QLatin1String("\x01")) t.setView(where, params, order);
    QSqlQuery q = t.shown();
    QStringList got;
    // The fields start at column 1 of the query, so NAMET, field 2, is read from column 3.
    const int nameCol = t.fieldIndex(QStringLiteral("NAMET")) + 1;
    while (q.next()) got << q.value(nameCol).toString();
    QCOMPARE(got, names);
}

void TestWorkTable::valuesAreBoundNotSpliced()
{
    WorkTable t(QStringLiteral("tmpr145"));
    QVERIFY(t.create({WorkField::text(QStringLiteral("NAMEP"), 100), WorkField::num(QStringLiteral("G"))},
                     {QStringLiteral("NAMEP")})
                .ok);
    // Holds both kinds of quotes and a whole statement. Spliced into SQL, the apostrophe would end
    // the literal early. The text passes through append(), find() and the filter's parameters, and
    // must come back unchanged from each.
    const QString tricky = QStringLiteral("ООО \"Рога'); drop table tmpr145; --");
    const qint64 row = t.append({{"NAMEP", tricky}, {"G", 1}});
    QCOMPARE(t.find({tricky}), row);
    t.setView(QStringLiteral("NAMEP = ?"), {tricky});
    QSqlQuery q = t.shown();
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), tricky);
    QCOMPARE(t.count(), 1);
}

void TestWorkTable::modelShowsTheView()
{
    WorkTable t(QStringLiteral("tmpr856"));
    QVERIFY(t.create(MovementFields(), {QStringLiteral("IDT")}).ok);
    // Each third row gets G = 0, so 200 of the 600 are filtered out and 400 remain. The amounts
    // and dates follow from i, which lets any shown row be checked by its number.
    for (int i = 1; i <= 600; ++i)
        t.append({{"IDT", i}, {"NAMET", QStringLiteral("товар %1").arg(i)}, {"PLUS", i * 0.5}, {"G", i % 3 ? 1 : 0},
                  {"DAT", QDate(2023, 1, 1).addDays(i)}});
    WorkTableModel model;
    QCOMPARE(model.rowCount(), 0);
    // The model is given a pointer to the table. t is declared before the model and so outlives
    // it.
    model.setTable(&t, {{QStringLiteral("NAMET"), QStringLiteral("Наименование")},
                        {QStringLiteral("PLUS"), QStringLiteral("Поступило")},
                        {QStringLiteral("DAT"), QStringLiteral("Дата")}});
    QCOMPARE(model.rowCount(), 400);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Поступило"));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("товар 1"));
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("товар 2"));
    QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("товар 4")); // 3 has G = 0
    QCOMPARE(model.data(model.index(2, 1)).toDouble(), 2.0);
    QCOMPARE(model.data(model.index(2, 2)).toDate(), QDate(2023, 1, 5));
    // field() also reaches fields that are not among the shown columns, such as IDT here.
    QCOMPARE(model.field(2, QStringLiteral("IDT")).toDouble(), 4.0);
    // back to the row that was current after a rebuild in another order
    const qint64 id = model.rowId(2);
    t.setView(QStringLiteral("G = 1"), {}, QStringLiteral("IDT desc"));
    model.refresh();
    // Descending, the last three rows shown are items 4, 2 and 1 at 397, 398 and 399. The row id
    // is what ties the old position 2 to the new one.
    QCOMPARE(model.rowOf(id), 397);
    QCOMPARE(model.data(model.index(397, 0)).toString(), QStringLiteral("товар 4"));
    QCOMPARE(model.data(model.index(397, 0), WorkTableModel::RowIdRole).toLongLong(), id);
    QCOMPARE(model.rowOf(-5), -1);
    QVERIFY(!model.data(model.index(400, 0)).isValid());
}

void TestWorkTable::progressPositions_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("positions");
    QTest::newRow("four rows") << 4 << QList<int>{0, 25, 50, 75, 100};
    // Positions are whole percents rounded down: 100 / 3 gives 33 and 200 / 3 gives 66. The
    // leading 0 is the window being shown.
    QTest::newRow("three rows") << 3 << QList<int>{0, 33, 66, 100};
    QTest::newRow("one row") << 1 << QList<int>{0, 100};
    // With no rows there is no step, so the 0 of the showing stands alone and nothing is divided
    // by the total.
    QTest::newRow("no rows") << 0 << QList<int>{0};
    QTest::newRow("many rows repaint per percent") << 1000 << QList<int>{};
}

void TestWorkTable::progressPositions()
{
    QFETCH(int, total);
    QFETCH(QList<int>, positions);
    // Records the positions in waitPositions. It is made before the progress object and outlives
    // it, so the list can still be read after that object is gone.
    testing::ScriptedPlatform platform;
    {
        FillProgress p(total);
        for (int k = 0; k < total; ++k) p.step(k);
    }
    if (total == 1000) {
        // The first step of 1000 gives 1 * 100 / 1000 = 0, so 0 appears again after the showing: 1
        // + 101 = 102 entries. A repaint per row would give about a thousand.
        QCOMPARE(platform.waitPositions.size(), 102); // the show, then 0 … 100 once each
        QCOMPARE(platform.waitPositions.last(), 100);
        return;
    }
    QCOMPARE(platform.waitPositions, positions);
}

void TestWorkTable::refusesBadNames()
{
    // A bad table name throws from the constructor, while bad fields are reported below through
    // the result of create().
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, WorkTable(QStringLiteral("tmp; drop")));
    WorkTable t(QStringLiteral("tmpr54"));
    QVERIFY(!t.create({WorkField::num(QStringLiteral("A B"))}).ok);
    QVERIFY(!t.create({WorkField::num(QStringLiteral("A"))}, {QStringLiteral("B")}).ok);
    // After two refusals the same object can still be created with good fields.
    QVERIFY(t.create({WorkField::num(QStringLiteral("A"))}).ok);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, t.append({{"NOPE", 1}}));
    // This create() named no key, so there is nothing for find() to compare the value with.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, t.find({1}));
}

QTEST_GUILESS_MAIN(TestWorkTable)
#include "test_worktable.moc"
