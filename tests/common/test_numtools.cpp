// Numbers and amounts in words and in figures.

#include "core/common/numtools.h"

#include <QTest>

// Whole numbers go in as strings of digits and amounts as doubles. The word tests cover gender,
// plural form and scale words separately, and the sum tests then check them joined with roubles
// and kopecks.
class TestNumTools : public QObject {
    Q_OBJECT
private slots:
    void numberInWords_data();
    void numberInWords();
    void pluralForm_data();
    void pluralForm();
    void sumPropis_data();
    void sumPropis();
    void sumRubKop_data();
    void sumRubKop();
};

// A plain literal streamed into a row is stored as a QString read from UTF-8, which is why the
// columns are QString and the Cyrillic text needs no wrapper.
void TestNumTools::numberInWords_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "Ноль";
    QTest::newRow("0") << "0" << "Ноль";
    QTest::newRow("000") << "000" << "Ноль";
    QTest::newRow("1") << "1" << "Один";
    QTest::newRow("2") << "2" << "Два";
    QTest::newRow("5") << "5" << "Пять";
    QTest::newRow("10") << "10" << "Десять";
    // 11 to 19 are single words, so the last two digits must be looked at together before tens and
    // units are split.
    QTest::newRow("11") << "11" << "Одиннадцать";
    QTest::newRow("19") << "19" << "Девятнадцать";
    QTest::newRow("20") << "20" << "Двадцать";
    QTest::newRow("21") << "21" << "Двадцать один";
    QTest::newRow("40") << "40" << "Сорок";
    QTest::newRow("99") << "99" << "Девяносто девять";
    QTest::newRow("100") << "100" << "Сто";
    QTest::newRow("112") << "112" << "Сто двенадцать";
    QTest::newRow("999") << "999" << "Девятьсот девяносто девять";
    // The Russian word for thousand is feminine, so 1 and 2 take other forms before it than before
    // a million: "Одна тысяча" but "Один миллион".
    QTest::newRow("1000") << "1000" << "Одна тысяча";
    QTest::newRow("1001") << "1001" << "Одна тысяча один";
    QTest::newRow("2002") << "2002" << "Две тысячи два";
    QTest::newRow("5000") << "5000" << "Пять тысяч";
    QTest::newRow("10000") << "10000" << "Десять тысяч";
    // 11 takes the plural "тысяч" although it ends in 1, whereas 21 in the next row takes the
    // singular "тысяча".
    QTest::newRow("11000") << "11000" << "Одиннадцать тысяч";
    QTest::newRow("21000") << "21000" << "Двадцать одна тысяча";
    QTest::newRow("22000") << "22000" << "Двадцать две тысячи";
    QTest::newRow("100000") << "100000" << "Сто тысяч";
    QTest::newRow("1234") << "1234" << "Одна тысяча двести тридцать четыре";
    QTest::newRow("1000000") << "1000000" << "Один миллион";
    QTest::newRow("2000000") << "2000000" << "Два миллиона";
    QTest::newRow("5000000") << "5000000" << "Пять миллионов";
    // Groups of three zeros are silent. Here the last group adds no word, and in 1000000 the
    // thousands group does not leave a stray "тысяч".
    QTest::newRow("1001000") << "1001000" << "Один миллион одна тысяча";
    QTest::newRow("12000000") << "12000000" << "Двенадцать миллионов";
    QTest::newRow("2000000000") << "2000000000" << "Два миллиарда";
    QTest::newRow("1 trillion") << "1000000000000" << "Один триллион";
    QTest::newRow("3 quadrillion") << "3000000000000000" << "Три квадриллиона";
    QTest::newRow("5 quintillion") << "5000000000000000000" << "Пять квинтиллионов";
    // This no longer fits a 64-bit integer, whose limit is about 9.2e18, so the digits have to be
    // handled as text, three at a time.
    QTest::newRow("1 sextillion") << "1000000000000000000000" << "Один секстиллион";
    QTest::newRow("2 septillion") << "2000000000000000000000000" << "Два септиллиона";
    // beyond septillions the group gets no scale word
    QTest::newRow("28 digits") << "1000000000000000000000000000" << "Один";
    QTest::newRow("leading zeros") << "007" << "Семь";
}

void TestNumTools::numberInWords()
{
    QFETCH(QString, digits);
    QFETCH(QString, expected);
    QCOMPARE(common::NumberInWords(digits), expected);
}

// The last two digits decide first: 11 to 14 take the third form. Otherwise the last digit
// decides: 1 takes the first form, 2 to 4 the second, the rest the third.
void TestNumTools::pluralForm_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << "0" << "рублей";
    QTest::newRow("1") << "1" << "рубль";
    QTest::newRow("2") << "2" << "рубля";
    QTest::newRow("4") << "4" << "рубля";
    QTest::newRow("5") << "5" << "рублей";
    QTest::newRow("11") << "11" << "рублей";
    QTest::newRow("12") << "12" << "рублей";
    QTest::newRow("14") << "14" << "рублей";
    QTest::newRow("21") << "21" << "рубль";
    QTest::newRow("22") << "22" << "рубля";
    QTest::newRow("101") << "101" << "рубль";
    // 111 ends in 11 and so takes "рублей", while 101 above ends in 01 and takes "рубль".
    QTest::newRow("111") << "111" << "рублей";
    QTest::newRow("112") << "112" << "рублей";
    QTest::newRow("1234") << "1234" << "рубля";
    // Two-digit kopecks arrive with a leading zero, which must not change the form.
    QTest::newRow("05") << "05" << "рублей";
    QTest::newRow("01") << "01" << "рубль";
    // Text with no number in it falls back to the third form, the same as zero.
    QTest::newRow("not a number") << "x" << "рублей";
    QTest::newRow("empty") << "" << "рублей";
}

void TestNumTools::pluralForm()
{
    QFETCH(QString, number);
    QFETCH(QString, expected);
    // The forms are passed in the order for 1, for 2 to 4, and for 5 and more; swapping them would
    // still compile.
    QCOMPARE(common::PluralForm(number, QStringLiteral("рубль"), QStringLiteral("рубля"), QStringLiteral("рублей")),
             expected);
}

void TestNumTools::sumPropis_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1234.05") << 1234.05 << "Одна тысяча двести тридцать четыре рубля 05 копеек";
    QTest::newRow("0") << 0.0 << "Ноль рублей 00 копеек";
    QTest::newRow("2.5") << 2.5 << "Два рубля 50 копеек";
    QTest::newRow("11.11") << 11.11 << "Одиннадцать рублей 11 копеек";
    // Kopecks stay in figures, padded to two places, yet their noun still agrees with the number:
    // 01 gives "копейка", 22 gives "копейки".
    QTest::newRow("21.01") << 21.01 << "Двадцать один рубль 01 копейка";
    QTest::newRow("1.22") << 1.22 << "Один рубль 22 копейки";
    QTest::newRow("1000000") << 1000000.0 << "Один миллион рублей 00 копеек";
    QTest::newRow("0.99") << 0.99 << "Ноль рублей 99 копеек";
    // a fraction that rounds to a whole rouble carries over
    QTest::newRow("1.999") << 1.999 << "Два рубля 00 копеек";
    // The minus becomes the first word and takes the capital letter, so the number after it starts
    // in lower case.
    QTest::newRow("negative") << -5.5 << "Минус пять рублей 50 копеек";
}

void TestNumTools::sumPropis()
{
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(common::SumPropis(x), expected);
}

void TestNumTools::sumRubKop_data()
{
    const QChar nb(0x00A0);
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    // The outer QString() fixes the type of the cell. With the fast string operators of Qt
    // switched on, + yields a builder type that would not match the column.
    QTest::newRow("1234.5") << 1234.5 << QString("1" + QString(nb) + "234 руб. 50 коп.");
    QTest::newRow("0") << 0.0 << "0 руб. 00 коп.";
    QTest::newRow("0.05") << 0.05 << "0 руб. 05 коп.";
    QTest::newRow("21.01") << 21.01 << "21 руб. 01 коп.";
    // 2.675 is rounded to 268 kopecks first and split afterwards into 2 and 68, so the two parts
    // cannot disagree.
    QTest::newRow("half kopeck up") << 2.675 << "2 руб. 68 коп.";
    QTest::newRow("millions") << 1234567.89 << QString("1" + QString(nb) + "234" + QString(nb) + "567 руб. 89 коп.");
    QTest::newRow("1.999") << 1.999 << "2 руб. 00 коп.";
    // The sign appears once, on the roubles; the kopecks are printed without it.
    QTest::newRow("negative") << -5.5 << "-5 руб. 50 коп.";
}

void TestNumTools::sumRubKop()
{
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(common::SumRubKop(x), expected);
}

// Only strings and numbers are involved, so the test runs without a display.
QTEST_GUILESS_MAIN(TestNumTools)
#include "test_numtools.moc"
