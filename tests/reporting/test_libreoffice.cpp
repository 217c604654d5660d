// A real consumer: LibreOffice opens what the workbook layer writes and gives
// back the values, dates and formats as it shows them.

#include "package_check.h"
#include "reporting/xlsx/workbook.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace xlsx;

class TestLibreOffice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void convertsWhatWeWrite();

private:
    QString office_;
    QTemporaryDir dir_;
    // Converts `path` to CSV with the values as shown; the rows of the first sheet.
    QList<QStringList> convert(const QString& path);
};

void TestLibreOffice::initTestCase()
{
    office_ = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office_.isEmpty()) office_ = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office_.isEmpty()) QSKIP("LibreOffice (soffice) is not installed");
}

QList<QStringList> TestLibreOffice::convert(const QString& path)
{
    const QString out = dir_.filePath(QStringLiteral("csv"));
    const QString home = dir_.filePath(QStringLiteral("home"));
    QDir().mkpath(out);
    QDir().mkpath(home);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home); // a profile of its own, away from the user's
    p.setProcessEnvironment(env);
    // separator ',', quote '"', UTF-8, from line 1, values as shown
    p.start(office_, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                      QStringLiteral("-env:UserInstallation=file://") + home + QStringLiteral("/profile"),
                      QStringLiteral("--convert-to"),
                      QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false"),
                      QStringLiteral("--outdir"), out, path});
    if (!p.waitForFinished(180000)) {
        p.kill();
        return {};
    }
    QFile f(QDir(out).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".csv")));
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning() << p.readAllStandardError() << p.readAllStandardOutput();
        return {};
    }
    return testing::ParseCsv(QString::fromUtf8(f.readAll()));
}

void TestLibreOffice::convertsWhatWeWrite()
{
    // a template with formats of its own, then every operation over it
    const QString path = dir_.filePath(QStringLiteral("report.xlsx"));
    {
        Workbook t;
        t.create();
        Sheet* s = t.sheet(1);
        StyleChange money;
        money.numberFormat = QStringLiteral("#,##0.00");
        s->applyColumnStyle(3, money);
        s->setValue(QStringLiteral("A4"), QStringLiteral("Наименование"));
        s->setValue(QStringLiteral("E9"), QStringLiteral("лишняя строка шаблона"));
        QVERIFY(t.saveAs(path));
    }
    Workbook wb;
    QVERIFY(wb.open(path));
    Sheet* s = wb.sheet(1);
    s->setValue(QStringLiteral("A1"), QStringLiteral("Движение по складу"));
    s->setRow(5, 1, {QStringLiteral("Гвозди\n4600000000000 Завод"), 4600000000000.0, 1234.5, QDate(2023, 2, 15), QString()});
    s->setRow(6, 1, {QStringLiteral("Шурупы & \"винты\""), 12.0, 0.1, QDate(1999, 12, 31), QStringLiteral("примечание")});
    s->setRow(7, 1, {QString(), QString(), 1234.6, QString(), QString()});
    s->setBorders(Range{4, 1, 6, 5});
    s->setBorders(Range::cell(7, 3), BorderOutline);
    s->setBold(Range{4, 1, 4, 5});
    s->setItalic(Range{7, 1, 7, 5});
    s->setFill(Range{7, 1, 7, 5}, QColor(255, 255, 234));
    s->setColumnHidden(5);
    s->setColumnWidth(2, 16);
    s->autoFitColumns(1, 1);
    s->deleteRows(9, 9);
    s->setShowGridLines(false);
    wb.setWindowMaximised();
    QVERIFY(wb.save());
    QVERIFY(testing::CheckPackage(path).isEmpty());

    const QList<QStringList> rows = convert(path);
    QVERIFY2(rows.size() >= 7, qPrintable(QString::number(rows.size())));
    QCOMPARE(rows[0].value(0), QStringLiteral("Движение по складу"));
    QCOMPARE(rows[3].value(0), QStringLiteral("Наименование"));
    QCOMPARE(rows[4].value(0), QStringLiteral("Гвозди\n4600000000000 Завод")); // the line break came through
    QCOMPARE(rows[4].value(1), QStringLiteral("4600000000000"));              // a code, not 4.6E+12
    QCOMPARE(rows[4].value(2), QStringLiteral("1,234.50"));                   // the template's column format
    QCOMPARE(rows[4].value(3), QStringLiteral("15.02.2023"));                 // a real date, shown as a date
    QCOMPARE(rows[5].value(0), QStringLiteral("Шурупы & \"винты\""));
    QCOMPARE(rows[5].value(2), QStringLiteral("0.10"));
    QCOMPARE(rows[5].value(3), QStringLiteral("31.12.1999"));
    QCOMPARE(rows[5].value(4), QStringLiteral("примечание"));                 // hidden, yet there
    QCOMPARE(rows[6].value(2), QStringLiteral("1,234.60"));
    for (const QStringList& r : rows) QVERIFY(!r.join(u' ').contains(QStringLiteral("лишняя"))); // the deleted row

    // LibreOffice's own copy, read back through our reader, keeps values and looks
    const QString out = dir_.filePath(QStringLiteral("lo"));
    QDir().mkpath(out);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
    p.setProcessEnvironment(env);
    p.start(office_, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                      QStringLiteral("-env:UserInstallation=file://") + dir_.filePath(QStringLiteral("home")) + QStringLiteral("/profile"),
                      QStringLiteral("--convert-to"), QStringLiteral("xlsx:Calc MS Excel 2007 XML"), QStringLiteral("--outdir"), out, path});
    QVERIFY(p.waitForFinished(180000));
    Workbook lo;
    QVERIFY2(lo.open(QDir(out).filePath(QStringLiteral("report.xlsx"))), qPrintable(lo.error()));
    Sheet* r = lo.sheet(1);
    QVERIFY(r);
    QCOMPARE(r->text(QStringLiteral("B5")), QStringLiteral("4600000000000"));
    QCOMPARE(r->text(QStringLiteral("D5")), QStringLiteral("15.02.2023"));
    QCOMPARE(r->text(QStringLiteral("A5")), QStringLiteral("Гвозди\n4600000000000 Завод"));
    QVERIFY(r->format(4, 1).bold);
    QVERIFY(r->format(7, 3).italic);
    QCOMPARE(r->format(7, 3).fill, QColor(255, 255, 234));
    QCOMPARE(r->format(5, 1).borders, int(BorderLeft | BorderTop | BorderBottom | BorderRight));
    QCOMPARE(r->format(7, 3).borders, int(BorderLeft | BorderTop | BorderBottom | BorderRight));
    QVERIFY(r->format(5, 1).wrap);
    QVERIFY(r->isColumnHidden(5));
    QVERIFY2(qAbs(r->columnWidth(2) - 16) < 1, qPrintable(QString::number(r->columnWidth(2))));
    QVERIFY2(r->columnWidth(1) > 18, qPrintable(QString::number(r->columnWidth(1)))); // fitted to "4600000000000 Завод"
    // (the view settings, such as the gridlines, are not kept by a headless
    // conversion, which has no view: test_xlsx checks them in our own files)
}

QTEST_GUILESS_MAIN(TestLibreOffice)
#include "test_libreoffice.moc"
