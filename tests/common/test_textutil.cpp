// Full names split into their parts, digits kept from a text.

#include "core/common/textutil.h"

#include <QTest>

// Both pairs are plain text in, text out: getFIO checks how blanks divide a name, digits checks
// two filters side by side on the same input.
class TestTextUtil : public QObject {
    Q_OBJECT
private slots:
    void getFIO_data();
    void getFIO();
    void digits_data();
    void digits();
};

void TestTextUtil::getFIO_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("patronymic");
    QTest::newRow("three words") << "Иванов Иван Иванович" << "Иванов" << "Иван" << "Иванович";
    QTest::newRow("extra blanks") << "  Иванов   Иван  Иванович " << "Иванов" << "Иван" << "Иванович";
    // Carriage returns and line feeds divide words just as blanks do, and a pair of them counts as
    // one gap.
    QTest::newRow("line breaks") << "Иванов\r\nИван\nИванович" << "Иванов" << "Иван" << "Иванович";
    // words after the third stay words of the patronymic
    QTest::newRow("оглы") << "Алиев Рустам Гасан оглы" << "Алиев" << "Рустам" << "Гасан оглы";
    // The blanks inside the third part are reduced as well: three blanks, or a line break with a
    // blank, become one.
    QTest::newRow("кызы, spaced") << "Алиева  Лейла   Гасан\r\n кызы" << "Алиева" << "Лейла" << "Гасан кызы";
    // A part that is not there comes back as an empty string, so callers get three fields whatever
    // the input.
    QTest::newRow("two words") << "Петров Пётр" << "Петров" << "Пётр" << "";
    QTest::newRow("one word") << "Петров" << "Петров" << "" << "";
    QTest::newRow("empty") << "" << "" << "" << "";
    QTest::newRow("blanks only") << "  \r\n " << "" << "" << "";
}

void TestTextUtil::getFIO()
{
    QFETCH(QString, text);
    QFETCH(QString, surname);
    QFETCH(QString, name);
    QFETCH(QString, patronymic);
    const common::Fio f = common::GetFIO(text);
    QCOMPARE(f.surname, surname);
    QCOMPARE(f.name, name);
    QCOMPARE(f.patronymic, patronymic);
}

void TestTextUtil::digits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fac");
    QTest::addColumn<QString>("fac0");
    QTest::newRow("phone") << " +7 (912) 345-67-89 " << "79123456789" << "79123456789";
    // The two functions differ only when no digit is left: FAc gives an empty string, FAc0 gives
    // "0".
    QTest::newRow("no digits") << "нет" << "" << "0";
    QTest::newRow("empty") << "" << "" << "0";
    QTest::newRow("order kept") << "a1b2c3" << "123" << "123";
    // The result is text, not a number, so leading zeros survive.
    QTest::newRow("leading zeros kept") << "007" << "007" << "007";
    // QChar::isDigit is true for these Arabic-Indic digits, so a filter built on it would keep
    // them. The expected result needs a comparison with '0' to '9'.
    QTest::newRow("other digits are not 0..9") << QString::fromUtf8("١٢٣") << "" << "0";
}

void TestTextUtil::digits()
{
    QFETCH(QString, text);
    QFETCH(QString, fac);
    QFETCH(QString, fac0);
    QCOMPARE(common::FAc(text), fac);
    QCOMPARE(common::FAc0(text), fac0);
}

QTEST_GUILESS_MAIN(TestTextUtil)
#include "test_textutil.moc"
