// Makes the user manual's PDF from its Markdown chapters and the pictures of
// the windows: the chapters are read in the order of their file names, each
// picture is taken from the pictures folder by its file name and scaled down
// to the page's width, and the pages are numbered at the foot. A picture the
// text names but the folder lacks fails the run.
//   mkmanual <output.pdf> <pictures folder> <chapter.md>...

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <cstdio>

namespace {
// the text width of an A4 page with 2 cm margins, in the document's pixels (96 per inch)
constexpr double kTextWidth = (210.0 - 40.0) / 25.4 * 96.0;
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: mkmanual <output.pdf> <pictures folder> <chapter.md>...\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QDir pictures(QString::fromLocal8Bit(argv[2]));
    QStringList chapters;
    for (int i = 3; i < argc; ++i) chapters << QString::fromLocal8Bit(argv[i]);
    std::sort(chapters.begin(), chapters.end(),
              [](const QString& a, const QString& b) { return QFileInfo(a).fileName() < QFileInfo(b).fileName(); });

    QString markdown;
    for (const QString& c : chapters) {
        QFile f(c);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "mkmanual: cannot read %s\n", qPrintable(c));
            return 1;
        }
        markdown += QString::fromUtf8(f.readAll()) + QStringLiteral("\n\n");
    }

    QTextDocument doc;
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(10);
    doc.setDefaultFont(body);
    doc.setDefaultStyleSheet(QStringLiteral("code { font-family: 'DejaVu Sans Mono'; }"));
    doc.setMarkdown(markdown);

    // every picture from the folder, no wider than the text
    int missing = 0, shown = 0;
    QTextCursor cur(&doc);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.charFormat().isImageFormat()) continue;
            QTextImageFormat fmt = frag.charFormat().toImageFormat();
            const QString name = QFileInfo(fmt.name()).fileName();
            const QImage img(pictures.filePath(name));
            if (img.isNull()) {
                std::fprintf(stderr, "mkmanual: no picture %s in %s\n", qPrintable(name),
                             qPrintable(pictures.absolutePath()));
                ++missing;
                continue;
            }
            const QString key = QStringLiteral("shot:") + name;
            doc.addResource(QTextDocument::ImageResource, QUrl(key), img);
            fmt.setName(key);
            const double w = std::min<double>(img.width(), kTextWidth);
            fmt.setWidth(w);
            fmt.setHeight(w * img.height() / img.width());
            cur.setPosition(frag.position());
            cur.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            cur.setCharFormat(fmt);
            ++shown;
        }
    }
    if (missing) return 1;

    // each numbered chapter on a page of its own; some air around paragraphs
    // and inside table cells
    const QRegularExpression chapter(QStringLiteral("^\\d+\\. "));
    bool first = true;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        if (bf.headingLevel() == 2 && chapter.match(b.text()).hasMatch()) {
            if (!first) bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            first = false;
        }
        if (bf.headingLevel() == 0 && !b.textList()) bf.setBottomMargin(std::max<qreal>(bf.bottomMargin(), 5));
        QTextCursor(b).setBlockFormat(bf);
    }
    for (QTextFrame* f : doc.rootFrame()->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(f)) {
            QTextTableFormat tf = t->format();
            tf.setCellPadding(3);
            tf.setCellSpacing(0);
            tf.setBorderCollapse(false);
            tf.setBorder(0.5);
            tf.setBorderBrush(QColor(0x80, 0x80, 0x80));
            tf.setBottomMargin(6);
            t->setFormat(tf);
        }
    }

    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "mkmanual: cannot write %s\n", qPrintable(output));
        return 1;
    }
    {
        QPdfWriter pdf(&out);
        pdf.setTitle(QStringLiteral("ORVEK Склад. Руководство пользователя"));
        pdf.setCreator(QStringLiteral("tsk_fb"));
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // an unpaginated document is laid out on the writer's pages, with
        // 2 cm margins and the page number at the foot
        doc.print(&pdf);
    }
    if (!out.commit()) {
        std::fprintf(stderr, "mkmanual: cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::fprintf(stderr, "mkmanual: %s, %d pictures\n", qPrintable(output), shown);
    return 0;
}
