// The pocket calculator key by key: chains done left to right, a repeated
// "=", percents, the sign, backspace, the display's limit of digits, exact
// decimals, and division by zero and overflow shown on the display.

#include "core/common/calculator.h"

#include <QTest>

using common::CalcNumber;
using common::Calculator;

namespace {

// The keys as a string: digits , + - * / % = as typed, and
// C clear, < backspace, ~ change of sign.
QString Press(Calculator& c, const QString& keys)
{
    // Each character is one key press. The first one the calculator refuses ends the run, and the
    // "bad key" text returned then differs from any expected display, so the row fails and names
    // the culprit.
    for (const QChar k : keys) {
        if (k == u'C') c.clear();
        else if (k == u'<') c.backspace();
        else if (k == u'~') c.changeSign();
        else if (!c.key(QString(k))) return QStringLiteral("bad key ") + k;
    }
    // Only the display after the last key is seen. To check an intermediate result, a row has to
    // stop there, as "2+3*" does.
    return c.display();
}

} // namespace

// The keys rows go through Press and so test the order of key presses, while the numbers rows use
// CalcNumber directly. When both fail, look at the arithmetic first.
class TestCalculator : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void numbers_data();
    void numbers();
    void errorsAreKeptUntilANewNumber();
    void otherTextIsNoKey();
};

void TestCalculator::keys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    // The two error texts are taken from the class, so rewording them there does not break the
    // rows.
    const QString zeroDiv = Calculator::divisionByZeroText();
    const QString overflow = Calculator::overflowText();
    struct Case {
        const char* name;
        const char* keys;
        QString shown;
    };
    // Operations run as they are keyed: in "2+3*4=" the "*" first completes 2+3 and shows 5, then
    // "=" gives 20. After + or - a percent is taken of the first operand, so "200+10%" shows 20
    // and "=" gives 220; after * or / it is a plain hundredth, so 200/0,1 is 2000. A repeated "="
    // applies the last operation and operand again: "2+3=7=" is 7+3. The zero before the comma
    // counts among the eighteen digits, which leaves seventeen decimals for 1/3. That rounded
    // quotient is what the next operation gets, hence 0,99999999999999999 for "1/3*3=".
    const Case cases[] = {
        {"nothing pressed", "", "0"},
        {"a number typed", "1234", "1234"},
        {"leading zeros dropped", "0007", "7"},
        {"decimals as typed", "12,", "12,"},
        {"a point first", ",5", "0,5"},
        {"a second point ignored", "1,5,5", "1,55"},
        {"a dot is a point", "2.5", "2,5"},
        {"sum", "2+3=", "5"},
        {"left to right, not by precedence", "2+3*4=", "20"},
        {"the running result shown at the next operation", "2+3*", "5"},
        {"a long chain", "2*3-4/2=", "1"},
        {"a chain of sums", "1+2+3+4+5=", "15"},
        {"divisions in a row", "100/4/5=", "5"},
        {"an operation key replaces the one before", "2+*3=", "6"},
        {"repeated = repeats the last operation", "2+3==", "8"},
        {"repeated = of a difference", "10-2==", "6"},
        {"= on a new number repeats the operation", "2+3=7=", "10"},
        {"the first operand again when none follows", "7*=", "49"},
        {"exact decimals", "0,1+0,2=", "0,3"},
        {"an exact product", "1,1*1,1=", "1,21"},
        {"a difference to zero", "0,5-0,5=", "0"},
        {"a negative result", "3-5=", "-2"},
        {"trailing zeros of a result dropped", "1,50*2=", "3"},
        {"a third, to what the display holds", "1/3=", "0,33333333333333333"},
        {"two thirds rounded up", "2/3=", "0,66666666666666667"},
        {"a seventh", "1/7=", "0,14285714285714286"},
        {"a third times three", "1/3*3=", "0,99999999999999999"},
        {"a quotient of many digits", "123456789012345678/100=", "1234567890123456,78"},
        {"a negative quotient", "1~/8=", "-0,125"},
        {"a negative quotient rounded away from zero", "2~/3=", "-0,66666666666666667"},
        {"percent added", "200+10%=", "220"},
        {"percent taken off", "200-10%=", "180"},
        {"percent of a product", "200*10%=", "20"},
        {"percent in a quotient", "200/10%=", "2000"},
        {"percent shown before =", "200+10%", "20"},
        {"percent alone", "50%", "0,5"},
        {"percent of a result", "2+3=%", "0,05"},
        {"sign while typing", "5~", "-5"},
        {"sign before the digits", "~5", "-5"},
        {"sign twice", "5~~", "5"},
        {"a negative operand", "5~+3=", "-2"},
        {"sign of a result", "2+3=~", "-5"},
        {"sign of the second operand", "8-3~=", "11"},
        {"backspace", "123<", "12"},
        {"backspace to zero", "1<<", "0"},
        {"backspace of a point", "1,<", "1"},
        {"backspace of a negative digit", "5~<", "0"},
        {"backspace leaves a result", "2+3=<", "5"},
        {"clear", "12+3C", "0"},
        {"clear forgets the operation", "12+3C4=", "4"},
        {"eighteen digits and no more", "12345678901234567890", "123456789012345678"},
        {"eighteen digits with decimals", "1234567890,1234567890", "1234567890,12345678"},
        {"a small decimal cut at the display", "0,0000000000000000001", "0,00000000000000000"},
        {"the eighteen digits multiplied exactly", "123456789012345678*1=", "123456789012345678"},
        {"a large exact sum", "999999999999999998+1=", "999999999999999999"},
        {"division by zero", "5/0=", zeroDiv},
        {"division by zero in a chain", "5/0+", zeroDiv},
        {"division of zero", "0/5=", "0"},
        {"division by zero point zero", "5/0,0=", zeroDiv},
        {"a new number after the error", "5/0=7+1=", "8"},
        {"clear after the error", "5/0=C", "0"},
        {"backspace clears the error", "5/0=<", "0"},
        {"operations ignored while the error shows", "5/0=+3", "3"},
        {"overflow of a sum", "999999999999999999+1=", overflow},
        {"overflow of a product", "999999999999999999*10=", overflow},
        {"overflow of a repeated product", "1000000000*==", overflow},
    };
    for (const Case& c : cases)
        QTest::newRow(c.name) << QString::fromUtf8(c.keys) << c.shown;
}

void TestCalculator::keys()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    // A new calculator for each row keeps a pending operation or an error from leaking into the
    // next one.
    Calculator c;
    QCOMPARE(Press(c, keys), shown);
}

void TestCalculator::numbers_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("quotient");
    QTest::newRow("whole") << "6" << "4" << "10" << "24" << "1,5";
    QTest::newRow("decimals") << "0,25" << "0,5" << "0,75" << "0,125" << "0,5";
    // A single minus must carry into product and quotient: -7,5 * 2,5 is -18,75 and -7,5 / 2,5 is
    // -3.
    QTest::newRow("signs") << "-7,5" << "2,5" << "-5" << "-18,75" << "-3";
    QTest::newRow("both negative") << "-1,2" << "-0,3" << "-1,5" << "0,36" << "4";
    // The operands are twelve powers of ten apart. The sum must keep both ends, and the quotient
    // 0,000001 / 1000000 needs twelve decimals, still within the eighteen digits.
    QTest::newRow("long decimals") << "0,000001" << "1000000" << "1000000,000001" << "1" << "0,000000000001";
    QTest::newRow("to zero") << "-3" << "3" << "0" << "-9" << "-1";
}

// The numbers themselves, apart from the keys.
void TestCalculator::numbers()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, sum);
    QFETCH(QString, product);
    QFETCH(QString, quotient);
    // The results of parse are dereferenced unchecked, so both operands in a row must be readable
    // numbers.
    const CalcNumber x = *CalcNumber::parse(a), y = *CalcNumber::parse(b);
    QCOMPARE((x + y).text(), sum);
    QCOMPARE((x * y).text(), product);
    // A quotient may have endless decimals, so it is first fitted to the display's digits. No row
    // may have zero for b.
    QCOMPARE(CalcNumber::divide(x, y).fit(Calculator::kDigits)->text(), quotient);
    // Adding and taking away again must give back the very same text, which binary fractions would
    // not guarantee for 0,000001 and 1000000.
    QCOMPARE((x + y - y).text(), x.text());
    QCOMPARE(x.negated().negated(), x);
}

void TestCalculator::errorsAreKeptUntilANewNumber()
{
    Calculator c;
    Press(c, QStringLiteral("5/0="));
    QVERIFY(c.hasError());
    // While the display shows the error text, the numeric value reads as 0.
    QCOMPARE(c.value().text(), QStringLiteral("0"));
    // None of these keys may replace the error or act on the 0 behind it.
    Press(c, QStringLiteral("=%~"));
    QVERIFY(c.hasError());
    QCOMPARE(c.display(), Calculator::divisionByZeroText());
    // A digit starts afresh: the error goes, and no division is left waiting for an operand.
    Press(c, QStringLiteral("2"));
    QVERIFY(!c.hasError());
    QCOMPARE(c.pending(), Calculator::Op::None);
}

void TestCalculator::otherTextIsNoKey()
{
    Calculator c;
    // "12" is refused although both its digits are keys, because key takes one key at a time. A
    // carriage return does not count as "=" either.
    for (const char* t : {"a", "", "12", " ", "\r"}) QVERIFY2(!c.key(QString::fromLatin1(t)), t);
    // Refused text must leave the state alone, so the display is still the initial 0.
    QCOMPARE(c.display(), QStringLiteral("0"));
    QVERIFY(!CalcNumber::parse(QStringLiteral("1,2,3")));
    QVERIFY(!CalcNumber::parse(QStringLiteral("-")));
    QVERIFY(!CalcNumber::parse(QStringLiteral("1e5")));
    QCOMPARE(CalcNumber::parse(QStringLiteral("-0,50"))->text(), QStringLiteral("-0,5"));
    QCOMPARE(CalcNumber::whole(-1234).text(), QStringLiteral("-1234"));
    // The smallest 64-bit value has no positive counterpart in its type, so negating it there
    // would overflow. Its nineteen digits also show that the display's limit does not apply to
    // whole().
    QCOMPARE(CalcNumber::whole(std::numeric_limits<std::int64_t>::min()).text(), QStringLiteral("-9223372036854775808"));
}

// The calculator is tested without any application object, since no test here needs an event loop.
QTEST_APPLESS_MAIN(TestCalculator)
#include "test_calculator.moc"
