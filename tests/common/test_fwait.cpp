// The wait window: where its bar stands after each item, and how often it paints.

#include "core/ui/fwait.h"

#include <QProgressBar>
#include <QTest>

namespace {
// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        // False passes the event on, so the widget still paints while it is being counted.
        return false;
    }
};
} // namespace

// percent() is checked as plain arithmetic; the other two tests watch a real window during a loop.
class TestFWait : public QObject {
    Q_OBJECT
private slots:
    void percent_data();
    void percent();
    void barFollowsTheLoop();
    void longLoopPaintsOncePerStep();
};

// k counts from 0 and stands for an item already done, so the share is (k + 1) * 100 / n, rounded
// down: 33 for the first of 3, and 0 for the first of 200 (0.5).
void TestFWait::percent_data()
{
    QTest::addColumn<qint64>("k");
    QTest::addColumn<qint64>("n");
    QTest::addColumn<int>("expected");
    QTest::newRow("first of 3") << qint64(0) << qint64(3) << 33;
    QTest::newRow("second of 3") << qint64(1) << qint64(3) << 66;
    QTest::newRow("last of 3") << qint64(2) << qint64(3) << 100;
    QTest::newRow("only item") << qint64(0) << qint64(1) << 100;
    QTest::newRow("first of 200") << qint64(0) << qint64(200) << 0;
    QTest::newRow("second of 200") << qint64(1) << qint64(200) << 1;
    QTest::newRow("last of 100000") << qint64(99999) << qint64(100000) << 100;
    // 50000000 * 100 is 5000000000, more than a 32-bit int can hold, hence the qint64 arguments.
    QTest::newRow("no overflow on huge loops") << qint64(49999999) << qint64(100000000) << 50;
    QTest::newRow("past the end stays at 100") << qint64(7) << qint64(3) << 100;
    // With n = 0 there is nothing to divide by, and k itself is the percentage, still capped at
    // 100.
    QTest::newRow("no count: percentages") << qint64(42) << qint64(0) << 42;
    QTest::newRow("no count: clamped") << qint64(250) << qint64(0) << 100;
}

void TestFWait::percent()
{
    QFETCH(qint64, k);
    QFETCH(qint64, n);
    QFETCH(int, expected);
    QCOMPARE(fWait::percent(k, n), expected);
}

void TestFWait::barFollowsTheLoop()
{
    fWait w;
    // An empty caption gives the default title.
    w.start(QString(), 4);
    QVERIFY(w.isVisible());
    QCOMPARE(w.windowTitle(), QStringLiteral("Ожидайте"));
    QCOMPARE(w.bar()->minimum(), 0);
    QCOMPARE(w.bar()->maximum(), 100);
    QCOMPARE(w.position(), 0);
    QList<int> seen;
    for (int k = 0; k < 4; ++k) {
        w.setPosition(k);
        seen << w.position();
    }
    // The parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(seen, QList<int>({25, 50, 75, 100}));
    // a new loop starts from 0 again
    w.start(QStringLiteral("Загрузка"), 2);
    QCOMPARE(w.windowTitle(), QStringLiteral("Загрузка"));
    QCOMPARE(w.position(), 0);
    w.setPosition(0);
    QCOMPARE(w.position(), 50);
    w.hide();
}

void TestFWait::longLoopPaintsOncePerStep()
{
    fWait w;
    PaintCounter counter;
    w.start(QString(), 100000);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Installed after the window has appeared, so its first painting is not counted.
    w.bar()->installEventFilter(&counter);
    // 1000 items make one step. The loop does not run the event loop itself, so paints counted
    // here happen inside setPosition().
    for (int k = 0; k < 100000; ++k) w.setPosition(k);
    QCOMPARE(w.position(), 100);
    // one paint per whole-number step (100 of them), not one per item
    QVERIFY2(counter.paints >= 100, qPrintable(QString::number(counter.paints)));
    // Ten paints are left over for repaints that the window system may ask for.
    QVERIFY2(counter.paints <= 110, qPrintable(QString::number(counter.paints)));
    w.hide();
}

QTEST_MAIN(TestFWait)
#include "test_fwait.moc"
