// The manual that "Инструкция" opens, as the build made it: a PDF holding
// every chapter of doc/manual and every picture the chapters name, each
// picture a real window (not an empty or tiny image). The PDF's text and
// pictures are read back with poppler's tools.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

namespace {
QString run(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Chapters {
    QStringList headings;  // "## ..." lines of every chapter
    QStringList pictures;  // file names of ![...](name) in every chapter
};

Chapters readChapters()
{
    Chapters c;
    const QDir dir(QStringLiteral(MANUAL_SOURCES));
    const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
    for (const QString& name : dir.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("## "))) c.headings << line.mid(3).trimmed();
            for (auto it = picture.globalMatch(line); it.hasNext();) c.pictures << it.next().captured(1);
        }
    }
    return c;
}

// text of the PDF with its line breaks and runs of blanks made single blanks
QString flat(const QString& s)
{
    return QString(s).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}
} // namespace

class TestManual : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        for (const char* tool : {"pdftotext", "pdfimages", "pdfinfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("poppler-utils are missing (scripts/deps --test installs them)");
        QFile pdf(QStringLiteral(MANUAL_PDF));
        QVERIFY2(pdf.open(QIODevice::ReadOnly), MANUAL_PDF);
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    }

    void everyChapterIsInIt()
    {
        const Chapters c = readChapters();
        QVERIFY(c.headings.size() >= 15);
        const QString text = flat(run(QStringLiteral("pdftotext"), {QStringLiteral(MANUAL_PDF), QStringLiteral("-")}));
        QVERIFY(!text.isEmpty());
        for (const QString& h : c.headings) QVERIFY2(text.contains(flat(h)), qPrintable(h));
        // what the staff need first, and the server guide the login window sends them to
        for (const char* must : {"Первый запуск и вход в программу", "Несколько рабочих мест: сервер Firebird в сети",
                                 "sudo apt-get install firebird3.0-server", "Архив и восстановление базы данных"})
            QVERIFY2(text.contains(QString::fromUtf8(must)), must);
        // one chapter a page at least
        const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral(MANUAL_PDF)});
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY(pages.hasMatch());
        QVERIFY(pages.captured(1).toInt() >= c.headings.size());
    }

    void everyPictureIsAWindowInIt()
    {
        const Chapters c = readChapters();
        QVERIFY(c.pictures.size() >= 20);
        const QDir shots(QStringLiteral(MANUAL_SHOTS));
        for (const QString& name : c.pictures) {
            const QImage img(shots.filePath(name));
            QVERIFY2(!img.isNull(), qPrintable(name));
            QVERIFY2(img.width() >= 300 && img.height() >= 150, qPrintable(name));
            // a window has captions, fields and lines: many colours, not a blank
            QSet<QRgb> colours;
            for (int y = 0; y < img.height(); y += 3)
                for (int x = 0; x < img.width(); x += 3) colours.insert(img.pixel(x, y));
            QVERIFY2(colours.size() > 20, qPrintable(name));
        }
        // pdfimages lists a header of two lines, then one line per picture
        const QStringList list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral(MANUAL_PDF)})
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(list.size() - 2, c.pictures.size());
    }
};

QTEST_MAIN(TestManual)
#include "test_manual.moc"
