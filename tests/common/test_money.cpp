// Rounding of money, exact kopecks, and the fixed number forms.

#include <limits>
#include <stdexcept>
#include "core/common/money.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <type_traits>

using common::Decimals;
using common::DRound;

// The number of decimals is a type of its own: the arguments written the
// other way round, or a bare integer for it, do not compile.
static_assert(std::is_invocable_r_v<double, decltype(&DRound), Decimals, double>);
// With the arguments swapped, the double would have to become a Decimals, and that conversion does
// not exist.
static_assert(!std::is_invocable_v<decltype(&DRound), double, Decimals>);
static_assert(!std::is_invocable_v<decltype(&DRound), double, int>);
static_assert(!std::is_invocable_v<decltype(&DRound), int, double>);
// This is what the checks above rest on: an int becomes a Decimals only when the code spells out
// Decimals(n). Making the constructor implicit would let a bare integer through.
static_assert(!std::is_convertible_v<int, Decimals>);

namespace {
const QChar nb(0x00A0);
// The underscore marks where a no-break space belongs, since that character cannot be told from a
// blank in the source: "1_234,56" shows the grouping plainly. The string is taken by value because
// replace changes it in place.
QString grouped(QString s)
{
    return s.replace(QLatin1Char('_'), nb);
}
} // namespace

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void dround_data();
    void dround();
    void droundLeavesNoNegativeZero();
    void droundOfSpecialValues();
    void kopecksAddExactly();
    void mulDivRound_data();
    void mulDivRound();
    void mulDivRoundRefusesWhatDoesNotFit();
    void formatMoney_data();
    void formatMoney();
    void formatEdit_data();
    void formatEdit();
    void parseNumber_data();
    void parseNumber();
    void formsIgnoreTheLocale();
};

void TestMoney::dround_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    // halves stored a little below the half still round up, away from zero
    QTest::newRow("2.675") << 2 << 2.675 << 2.68;
    QTest::newRow("-2.675") << 2 << -2.675 << -2.68;
    // The double for 1.005 lies just under it, and multiplied by 100 it gives 100.49999999999999.
    // Plain rounding of that product would return 1.00.
    QTest::newRow("1.005") << 2 << 1.005 << 1.01;
    // 0.125 is exact in binary, a true half. Rounding halves to even would give 0.12 here.
    QTest::newRow("0.125") << 2 << 0.125 << 0.13;
    QTest::newRow("-0.125") << 2 << -0.125 << -0.13;
    QTest::newRow("0.285") << 2 << 0.285 << 0.29;
    QTest::newRow("8.325") << 2 << 8.325 << 8.33;
    QTest::newRow("1.0005 to 3") << 3 << 1.0005 << 1.001;
    // The sum is 0.30000000000000004 as a double, and rounding must bring back the double written
    // as 0.3.
    QTest::newRow("0.1+0.2") << 2 << 0.1 + 0.2 << 0.3;
    QTest::newRow("third") << 2 << 100.0 / 3 << 33.33;
    QTest::newRow("below half") << 2 << 1.2349999 << 1.23;
    // The counterweight to the halves above: this value is 1e-11 short of the half, so whatever
    // lifts halves stored too low must not reach this far.
    QTest::newRow("just below half, 15 digits") << 2 << 1.23499999999 << 1.23;
    QTest::newRow("negative below half") << 2 << -1.234 << -1.23;
    QTest::newRow("whole stays") << 2 << 17.0 << 17.0;
    QTest::newRow("zero") << 2 << 0.0 << 0.0;
    // 99.99 plus 19.998 is 119.988, which rounds to 119.99.
    QTest::newRow("price with VAT") << 2 << 99.99 + 99.99 * 20 / 100 << 119.99;
    QTest::newRow("large amount") << 2 << 1234567.895 << 1234567.9;
    // n <= 0 rounds to a whole number
    QTest::newRow("(0, 2.5)") << 0 << 2.5 << 3.0;
    QTest::newRow("(0, -2.5)") << 0 << -2.5 << -3.0;
    QTest::newRow("(0, 3.5)") << 0 << 3.5 << 4.0;
    QTest::newRow("(0, 0.49)") << 0 << 0.49 << 0.0;
    QTest::newRow("(0, 99.5)") << 0 << 99.5 << 100.0;
    // A negative count does not mean tens: 2.5 gives 3, where rounding to tens would give 0.
    QTest::newRow("(-1, 2.5)") << -1 << 2.5 << 3.0;
    // Doubles of this size are 1/64 apart, so the half is still exact and must go up.
    QTest::newRow("(0, 1e15 + 0.5)") << 0 << 123456789012345.5 << 123456789012346.0;
}

void TestMoney::dround()
{
    QFETCH(int, n);
    QFETCH(double, x);
    QFETCH(double, expected);
    // The comparison below uses == because QCOMPARE lets doubles differ slightly and would hide an
    // error in the last bits. The message prints 17 significant digits, enough to tell any two
    // doubles apart.
    const double r = DRound(Decimals(n), x);
    // exactly the double nearest to the decimal result, not merely close to it
    QVERIFY2(r == expected, qPrintable(QStringLiteral("DRound(%1, %2) = %3, expected %4")
                                           .arg(n)
                                           .arg(x, 0, 'g', 17)
                                           .arg(r, 0, 'g', 17)
                                           .arg(expected, 0, 'g', 17)));
}

// The sign bit is asked for directly, since -0.0 == 0.0 is true and a comparison would miss it.
// One input is itself a negative zero, so the sign must go even when there is nothing to round.
void TestMoney::droundLeavesNoNegativeZero()
{
    // a negative amount that rounds to nothing must not print as "-0,00"
    for (const auto& [n, x] : {std::pair{2, -0.004}, std::pair{2, -0.0}, std::pair{2, -0.001}, std::pair{0, -0.4999}})
        QVERIFY2(!std::signbit(DRound(Decimals(n), x)), qPrintable(QString::number(x)));
}

void TestMoney::droundOfSpecialValues()
{
    // NaN is unequal even to itself, so it needs isnan.
    QVERIFY(std::isnan(DRound(Decimals(2), std::nan(""))));
    QCOMPARE(DRound(Decimals(2), INFINITY), double(INFINITY));
    // far beyond 15 digits nothing is left to round, and nothing breaks
    QCOMPARE(DRound(Decimals(2), 1e300), 1e300);
}

// Expected values are a * b / den, with halves rounded away from zero: 5 * 1 / 2 is 2.5 and gives
// 3, and -7 * 3 / -2 is 10.5 and gives 11. The qint64 casts are needed because a value's type must
// match its column's.
void TestMoney::mulDivRound_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("den");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("exact") << qint64(1250) << qint64(1250) << qint64(100) << qint64(15625);
    QTest::newRow("half up") << qint64(5) << qint64(1) << qint64(2) << qint64(3);
    QTest::newRow("below half") << qint64(4) << qint64(1) << qint64(10) << qint64(0);
    QTest::newRow("negative half away from zero") << qint64(-5) << qint64(1) << qint64(2) << qint64(-3);
    QTest::newRow("negative den") << qint64(5) << qint64(1) << qint64(-2) << qint64(-3);
    QTest::newRow("both negative") << qint64(-7) << qint64(3) << qint64(-2) << qint64(11);
    QTest::newRow("a third") << qint64(100) << qint64(1) << qint64(3) << qint64(33);
    QTest::newRow("two thirds") << qint64(200) << qint64(1) << qint64(3) << qint64(67);
    // a month's hours at the largest rate a field takes
    QTest::newRow("large") << qint64(999999999) << qint64(74400) << qint64(1) << qint64(74399999925600);
    // a remainder near the largest value: doubling it would overflow
    QTest::newRow("remainder near max") << std::numeric_limits<qint64>::max() << qint64(1)
                                        << std::numeric_limits<qint64>::max() - 1 << qint64(1);
    QTest::newRow("zero") << qint64(0) << std::numeric_limits<qint64>::max() << qint64(7) << qint64(0);
}

void TestMoney::mulDivRound()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, den);
    QFETCH(qint64, expected);
    QCOMPARE(common::MulDivRound(a, b, den), expected);
    // The factors are swapped to show that their order does not matter.
    QCOMPARE(common::MulDivRound(b, a, den), expected);
}

void TestMoney::mulDivRoundRefusesWhatDoesNotFit()
{
    const qint64 max = std::numeric_limits<qint64>::max();
    QVERIFY_THROWS_EXCEPTION(std::range_error, common::MulDivRound(max, 2, 1));
    // The product itself must fit: 2^32 * 2^31 is 2^63, one more than the largest value, and is
    // refused although a third of it would fit.
    QVERIFY_THROWS_EXCEPTION(std::range_error, common::MulDivRound(qint64(1) << 32, qint64(1) << 31, 3));
    // A zero divisor raises the same exception as an overflow, so callers have one kind of failure
    // to catch.
    QVERIFY_THROWS_EXCEPTION(std::range_error, common::MulDivRound(1, 1, 0));
    // The smallest value is refused even with 1 and 1, where the result would fit the type. Its
    // magnitude does not.
    QVERIFY_THROWS_EXCEPTION(std::range_error, common::MulDivRound(std::numeric_limits<qint64>::min(), 1, 1));
    try {
        common::MulDivRound(max, max, 1);
        QFAIL("no refusal");
    } catch (const std::range_error& e) {
        // The text of the exception is checked too. It is UTF-8, so it has to be decoded before
        // comparing.
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Сумма вне допустимого диапазона"));
    }
}

// Each 0.1 becomes 10 whole kopecks before it is added, so a thousand of them make exactly 10000,
// or 100.0 as an amount. The same loop in doubles drifts off.
void TestMoney::kopecksAddExactly()
{
    common::Kopecks sum;
    double naive = 0;
    for (int i = 0; i < 1000; ++i) {
        sum += common::Kopecks::of(0.1);
        naive += 0.1;
    }
    QCOMPARE(sum.value, qint64(10000));
    QCOMPARE(sum.amount(), 100.0);
    QVERIFY(naive != 100.0); // the reason sums are kept in kopecks
    QCOMPARE(common::Kopecks::of(2.675).value, qint64(268));
    QCOMPARE(common::Kopecks::of(-2.675).value, qint64(-268));
    QCOMPARE((common::Kopecks::of(5) - common::Kopecks::of(7.5)).value, qint64(-250));
    // Amounts are compared after rounding: 1.004 and 1.0 are both 100 kopecks, while 1.005 is 101
    // and therefore greater.
    QVERIFY(common::Kopecks::of(1.004) == common::Kopecks::of(1.0));
    QVERIFY(common::Kopecks::of(1.005) > common::Kopecks::of(1.0));
    QVERIFY(common::IsZeroAmount(0.004));
    QVERIFY(common::IsZeroAmount(-0.0049));
    // The boundary: 0.005 rounds to one kopeck, so it no longer counts as zero.
    QVERIFY(!common::IsZeroAmount(0.005));
}

void TestMoney::formatMoney_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    QTest::newRow("thousands") << 1234.56 << grouped("1_234,56");
    QTest::newRow("millions") << 1234567.891 << grouped("1_234_567,89");
    QTest::newRow("exact thousand") << 1000.0 << grouped("1_000,00");
    QTest::newRow("hundred") << 100.0 << QStringLiteral("100,00");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0,00");
    QTest::newRow("tiny negative is zero") << -0.004 << QStringLiteral("0,00");
    QTest::newRow("negative") << -1234.5 << grouped("-1_234,50");
    // The minus must not count as a digit when grouping, or a separator would land between it and
    // the 999.
    QTest::newRow("negative hundreds") << -999.0 << QStringLiteral("-999,00");
    QTest::newRow("rounded like DRound") << 2.675 << QStringLiteral("2,68");
    // Rounding has to come before grouping: 999.995 becomes 1000.00 and only then needs a
    // separator.
    QTest::newRow("rounds into thousands") << 999.995 << grouped("1_000,00");
}

void TestMoney::formatMoney()
{
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(common::FormatMoney(x), expected);
}

void TestMoney::formatEdit_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one decimal") << 2.5 << QStringLiteral("2,5");
    QTest::newRow("whole") << 3.0 << QStringLiteral("3");
    QTest::newRow("two decimals") << 1234.56 << QStringLiteral("1234,56");
    QTest::newRow("rounded half up") << 1.005 << QStringLiteral("1,01");
    // Zeros are trimmed after rounding: 2.999 becomes 3.00 and then "3", with no comma left
    // behind.
    QTest::newRow("rounds to whole") << 2.999 << QStringLiteral("3");
    QTest::newRow("negative") << -0.5 << QStringLiteral("-0,5");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    QTest::newRow("floating tail") << 0.1 + 0.2 << QStringLiteral("0,3");
    // Trimming must stop at the comma. Carried on into the whole part, it would turn 10 into "1".
    QTest::newRow("ten") << 10.0 << QStringLiteral("10");
}

void TestMoney::formatEdit()
{
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(common::FormatEdit(x), expected);
}

void TestMoney::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");
    QTest::newRow("comma") << "2,5" << true << 2.5;
    QTest::newRow("point") << "2.5" << true << 2.5;
    QTest::newRow("grouped with blanks") << " 1 234,56 " << true << 1234.56;
    QTest::newRow("grouped with no-break space") << grouped("1_234.5") << true << 1234.5;
    // Empty text is accepted as 0 and not refused, unlike a sign alone.
    QTest::newRow("empty is zero") << "" << true << 0.0;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("leading separator") << ",5" << true << 0.5;
    QTest::newRow("trailing separator") << "2." << true << 2.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("two separators") << "1,2,3" << false << 0.0;
    QTest::newRow("exponent") << "1e5" << false << 0.0;
    QTest::newRow("sign alone") << "-" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
}

void TestMoney::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, expected);
    const std::optional<double> v = common::ParseNumber(text);
    QCOMPARE(v.has_value(), ok);
    // Refused rows carry 0.0 only to fill the column; it is not compared.
    if (ok) QCOMPARE(*v, expected);
}

void TestMoney::formsIgnoreTheLocale()
{
    // A default-constructed QLocale holds the current default, which is put back after the loop
    // because the setting is shared by the whole process.
    const QLocale saved;
    const QString money = common::FormatMoney(1234567.5);
    const QString edit = common::FormatEdit(-1234.25);
    for (const auto lang : {QLocale::English, QLocale::German, QLocale::Russian, QLocale::French}) {
        QLocale::setDefault(QLocale(lang));
        QCOMPARE(common::FormatMoney(1234567.5), money);
        QCOMPARE(common::FormatEdit(-1234.25), edit);
        // German uses the point to group thousands, so a reader that followed the locale could
        // misread "1.5". A refusal becomes 0 through value_or and fails the comparison.
        QCOMPARE(common::ParseNumber(QStringLiteral("1.5")).value_or(0), 1.5);
        QCOMPARE(common::ParseNumber(QStringLiteral("1,5")).value_or(0), 1.5);
        QVERIFY(DRound(Decimals(2), 2.675) == 2.68);
    }
    QLocale::setDefault(saved);
    // The loop only proves that the forms stay the same under each locale. These two lines prove
    // that they were right to begin with.
    QCOMPARE(money, grouped("1_234_567,50"));
    QCOMPARE(edit, QStringLiteral("-1234,25"));
}

QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
