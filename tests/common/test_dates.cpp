// Month names, weekdays, month lengths, age and length of service.

#include "core/common/dates.h"

#include <QTest>

// Qt Test runs the private slots in order and calls a slot once per row of the table its _data()
// partner fills.
class TestDates : public QObject {
    Q_OBJECT
private slots:
    void monthNames();
    void nameDay_data();
    void nameDay();
    void nDayMes_data();
    void nDayMes();
    void calculateAge_data();
    void calculateAge();
    void getMonthsCount_data();
    void getMonthsCount();
    void emptyDatesAndText();
};

void TestDates::monthNames()
{
    const QStringList nominative = {"январь", "февраль", "март",     "апрель",  "май",    "июнь",
                                    "июль",   "август",  "сентябрь", "октябрь", "ноябрь", "декабрь"};
    const QStringList genitive = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                  "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    QCOMPARE(common::MonthNames(), nominative);
    QCOMPARE(common::MonthNamesGenitive(), genitive);
    // Months count from 1 and the lists from 0, hence m - 1.
    for (int m = 1; m <= 12; ++m) {
        QCOMPARE(common::MonthName(m), nominative.at(m - 1));
        QCOMPARE(common::MonthNameGenitive(m), genitive.at(m - 1));
    }
    // Numbers outside 1 to 12 must give an empty text, not an index past the list.
    for (int m : {0, 13, -1}) {
        QVERIFY(common::MonthName(m).isEmpty());
        QVERIFY(common::MonthNameGenitive(m).isEmpty());
    }
}

void TestDates::nameDay_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    // 2024-03-04 is a Monday
    const QStringList days = {"пн", "вт", "ср", "чт", "пт", "сб", "вс"};
    // The dates run from 4 March (i = 0, Monday) to 10 March (i = 6, Sunday), so the day number
    // stays inside the month.
    for (int i = 0; i < 7; ++i) QTest::newRow(qPrintable(days.at(i))) << QDate(2024, 3, 4 + i) << days.at(i);
    QTest::newRow("old Sunday") << QDate(1910, 1, 2) << "вс";
    // QString treats null and empty texts as equal, so either result passes.
    QTest::newRow("invalid") << QDate() << "";
}

void TestDates::nameDay()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    QCOMPARE(common::NameDay(date), expected);
}

void TestDates::nDayMes_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("expected");
    QTest::newRow("January") << 1 << 2023 << 31;
    QTest::newRow("February") << 2 << 2023 << 28;
    QTest::newRow("February leap") << 2 << 2024 << 29;
    // 1900 divides by 100 but not by 400 and is a common year; 2000 divides by 400 and is a leap
    // year.
    QTest::newRow("February 1900") << 2 << 1900 << 28;
    QTest::newRow("February 2000") << 2 << 2000 << 29;
    QTest::newRow("April") << 4 << 2023 << 30;
    QTest::newRow("November") << 11 << 2023 << 30;
    QTest::newRow("December") << 12 << 2023 << 31;
    // A month outside 1 to 12 has 0 days instead of an error.
    QTest::newRow("month 0") << 0 << 2023 << 0;
    QTest::newRow("month 13") << 13 << 2023 << 0;
}

void TestDates::nDayMes()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, expected);
    QCOMPARE(common::NDayMes(month, year), expected);
}

void TestDates::calculateAge_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("on");
    QTest::addColumn<int>("expected");
    // In a common year someone born on 29 February turns a year older on 1 March: on 28.02.2021
    // the age is 21 - 1 = 20.
    QTest::newRow("29.02 on 28.02") << QDate(2000, 2, 29) << QDate(2021, 2, 28) << 20;
    QTest::newRow("29.02 on 01.03") << QDate(2000, 2, 29) << QDate(2021, 3, 1) << 21;
    QTest::newRow("birthday") << QDate(1980, 5, 15) << QDate(2020, 5, 15) << 40;
    QTest::newRow("day before") << QDate(1980, 5, 15) << QDate(2020, 5, 14) << 39;
    // Day 30 is past day 15, but April comes before May, so the month has to be compared before
    // the day.
    QTest::newRow("month before") << QDate(1980, 5, 15) << QDate(2020, 4, 30) << 39;
    QTest::newRow("same day") << QDate(2020, 5, 15) << QDate(2020, 5, 15) << 0;
    QTest::newRow("newborn") << QDate(2020, 5, 15) << QDate(2020, 12, 31) << 0;
}

void TestDates::calculateAge()
{
    QFETCH(QDate, birth);
    QFETCH(QDate, on);
    QFETCH(int, expected);
    QCOMPARE(common::CalculateAge(birth, on), expected);
}

void TestDates::getMonthsCount_data()
{
    QTest::addColumn<QDate>("a");
    QTest::addColumn<QDate>("b");
    QTest::addColumn<int>("years");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("days");
    // Two months apart with days 1 - 31 = -30; borrowing January's 31 days leaves 1 month and 1
    // day.
    QTest::newRow("31.01 to 01.03.2020") << QDate(2020, 1, 31) << QDate(2020, 3, 1) << 0 << 1 << 1;
    // The order of the arguments does not matter: the result has no sign.
    QTest::newRow("reversed order") << QDate(2020, 3, 1) << QDate(2020, 1, 31) << 0 << 1 << 1;
    QTest::newRow("same date") << QDate(2020, 3, 1) << QDate(2020, 3, 1) << 0 << 0 << 0;
    QTest::newRow("whole years") << QDate(2015, 6, 10) << QDate(2020, 6, 10) << 5 << 0 << 0;
    QTest::newRow("years months days") << QDate(2015, 6, 10) << QDate(2020, 9, 25) << 5 << 3 << 15;
    // borrowing a month counts the earlier date's month length
    QTest::newRow("borrow April") << QDate(2020, 4, 20) << QDate(2020, 5, 5) << 0 << 0 << 15;
    // The borrowed month is February, with its length taken in the later date's year: 5 - 20 + 29
    // = 14 here, and 5 - 20 + 28 = 13 in the next row.
    QTest::newRow("borrow February, later year leap") << QDate(2019, 2, 20) << QDate(2020, 3, 5) << 1 << 0 << 14;
    QTest::newRow("borrow February, later year common") << QDate(2020, 2, 20) << QDate(2021, 3, 5) << 1 << 0 << 13;
    // Borrowing crosses the year: days 1 - 31 + 31 = 1, months 1 - 12 - 1 = -12, which uses up the
    // one year of difference.
    QTest::newRow("borrow December") << QDate(2019, 12, 31) << QDate(2020, 1, 1) << 0 << 0 << 1;
}

void TestDates::getMonthsCount()
{
    QFETCH(QDate, a);
    QFETCH(QDate, b);
    QFETCH(int, years);
    QFETCH(int, months);
    QFETCH(int, days);
    const common::MonthsCount c = common::GetMonthsCount(a, b);
    QCOMPARE(c.years, years);
    QCOMPARE(c.months, months);
    QCOMPARE(c.days, days);
}

void TestDates::emptyDatesAndText()
{
    QVERIFY(common::IsEmptyDate(QDate()));
    QVERIFY(common::IsEmptyDate(QDate(1899, 12, 30)));
    // 01.01.2000 is a valid QDate and still counts as empty; the day after it does not.
    QVERIFY(common::IsEmptyDate(QDate(2000, 1, 1)));
    QVERIFY(!common::IsEmptyDate(QDate(2000, 1, 2)));
    QCOMPARE(common::DateText(QDate(2021, 3, 1)), QStringLiteral("01.03.2021"));
    QCOMPARE(common::DateText(QDate()), QString());
    QCOMPARE(common::MinEntryDate(), QDate(1910, 1, 1));
}

// No widgets are used, so a main without a GUI application is enough. The class is declared in a
// .cpp file, so its moc output has to be included here as well.
QTEST_GUILESS_MAIN(TestDates)
#include "test_dates.moc"
