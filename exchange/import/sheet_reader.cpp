/*
 * Opens one sheet of an Excel workbook behind the common SheetSource interface. OpenSheet looks at
 * the first bytes: a zip archive is read in this process by the xlsx module, while an older
 * workbook goes to a separate reader program whose output ReadXlsStream turns into cells in
 * memory. The result holds a sheet or an error text; with neither, the workbook has no sheet of
 * that number and sheetCount tells how many there are. Rows and columns count from 1 for the user
 * of a sheet and from 0 in the reader's stream.
 */
#include "sheet_reader.h"

#include "core/common/money.h"
#include "reporting/xlsx/workbook.h"

#include <QDate>
#include <QFile>

#include "exchange/xlsread/xls_stream.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <climits>
#include <cmath>
#include <cstring>

namespace exchange {

namespace {

// How much an outside workbook may unpack to: a goods list is far smaller,
// and a crafted archive must not take the machine's memory.
const xlsx::ReadLimits kLimits{256ull << 20, 512ull << 20};

QString NumberText(double v)
{
    return xlsx::NumberText(v);
}

class XlsxSheet : public SheetSource {
public:
    XlsxSheet(std::unique_ptr<xlsx::Workbook> book, xlsx::Sheet* sheet) : book_(std::move(book)), sheet_(sheet) {}
    int lastRow() const override { return sheet_->lastRow(); }
    int lastColumn() const override { return sheet_->lastColumn(); }
    CellKind kind(int row, int col) const override
    {
        // Dates have no type of their own in .xlsx: a number counts as a date by its cell format.
        // Booleans pass as numbers.
        switch (sheet_->type(row, col)) {
        case xlsx::CellType::Empty: return CellKind::Empty;
        case xlsx::CellType::Error: return CellKind::Error;
        case xlsx::CellType::Text: return CellKind::Text;
        case xlsx::CellType::Bool: return CellKind::Number;
        case xlsx::CellType::Number: return sheet_->format(row, col).isDate ? CellKind::Date : CellKind::Number;
        }
        return CellKind::Empty;
    }
    QString text(int row, int col) const override
    {
        // An error cell looks like an empty one here, so a caller that must tell them apart asks
        // kind() first.
        return sheet_->type(row, col) == xlsx::CellType::Error ? QString() : sheet_->text(row, col);
    }
    double number(int row, int col, bool* ok) const override
    {
        if (sheet_->type(row, col) == xlsx::CellType::Error) {
            *ok = false;
            return 0;
        }
        return sheet_->number(row, col, ok);
    }

private:
    // Owns the workbook that sheet_ points into, so the sheet stays valid as long as this object
    // lives.
    std::unique_ptr<xlsx::Workbook> book_;
    xlsx::Sheet* sheet_;
};

// A legacy sheet is read whole into memory once: freexl hands cells out by
// index, and the import reads each one at most a few times. Only filled
// cells are kept, so a sheet that declares a huge size but holds little
// costs little.
class XlsSheet : public SheetSource {
public:
    struct Cell {
        CellKind kind = CellKind::Empty;
        double num = 0;
        QString text;
    };
    // The size announced by the stream, not the extent of the cells kept, so the last row may well
    // be empty.
    int rows = 0, cols = 0;
    QHash<quint64, Cell> cells;

    int lastRow() const override { return rows; }
    int lastColumn() const override { return cols; }
    // The row fills the upper 32 bits and the column the lower: row 3, column 2 gives
    // 0x0000000300000002, so no two cells share a key.
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    const Cell* at(int row, int col) const
    {
        // Null stands both for a position outside the sheet and for a cell that holds nothing; the
        // callers treat both as empty.
        if (row < 1 || col < 1 || row > rows || col > cols) return nullptr;
        const auto it = cells.constFind(key(row, col));
        return it == cells.cend() ? nullptr : &*it;
    }
    CellKind kind(int row, int col) const override
    {
        const Cell* c = at(row, col);
        return c ? c->kind : CellKind::Empty;
    }
    QString text(int row, int col) const override
    {
        const Cell* c = at(row, col);
        if (!c) return {};
        return c->kind == CellKind::Number ? NumberText(c->num) : c->text;
    }
    double number(int row, int col, bool* ok) const override
    {
        *ok = true;
        const Cell* c = at(row, col);
        // An empty cell is a valid 0, so a blank price does not stop the import. Text is accepted
        // if it parses as a number; dates and error cells end with *ok = false.
        if (!c || c->kind == CellKind::Empty) return 0;
        if (c->kind == CellKind::Number) return c->num;
        if (c->kind == CellKind::Text) {
            const std::optional<double> v = common::ParseNumber(c->text);
            if (v) return *v;
        }
        *ok = false;
        return 0;
    }
};

// freexl's error codes (freexl.h), as the reader process passes them on.
QString ReaderError(int rc)
{
    switch (rc) {
    case -1: return QStringLiteral("файл не найден или не читается"); // FREEXL_FILE_NOT_FOUND
    case -3: return QStringLiteral("недостаточно памяти");            // FREEXL_INSUFFICIENT_MEMORY
    case -23:                                                         // FREEXL_BIFF_OBFUSCATED
    case xlsstream::kPassword: return QStringLiteral("книга защищена паролем");
    default: return QStringLiteral("файл поврежден или не является книгой Excel (код %1)").arg(rc);
    }
}

QString ReaderPath()
{
    // A path from the environment wins and is taken without a look at the file. Next come the
    // program's own folder and, where compiled in, the build path.
    const QString fromEnv = qEnvironmentVariable("TSK_FB_XLSREAD");
    if (!fromEnv.isEmpty()) return fromEnv;
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("tsk_xlsread.exe");
#else
    const QString name = QStringLiteral("tsk_xlsread");
#endif
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo(beside).isExecutable()) return beside;
#ifdef TSK_XLSREAD_BUILD_PATH
    if (QFileInfo(QStringLiteral(TSK_XLSREAD_BUILD_PATH)).isExecutable()) return QStringLiteral(TSK_XLSREAD_BUILD_PATH);
#endif
    // Returned even though nothing runnable was found, so that the start failure names the place
    // where the reader is expected.
    return beside;
}

// What the reader may write at most: far more than 10,000 rows of 130 columns.
constexpr qint64 kMaxStream = 256ll << 20;
// A goods list reads in seconds; a reader that hangs on a crafted file is stopped.
constexpr int kReaderSeconds = 120;

// Runs the reader with the path and sheet number and collects its standard output. A crash of the
// parser on a damaged file thus ends the reader, not this program, and shows as a broken workbook.
OpenedSheet OpenXls(const QString& path, int number)
{
    const QString broken = QStringLiteral("файл поврежден или не является книгой Excel");
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard error is thrown away, so its text cannot get into the binary stream.
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(ReaderPath(), {path, QString::number(number)}, QIODevice::ReadOnly);
    if (!p.waitForStarted(30000))
        return {nullptr, QStringLiteral("не запускается программа чтения книг Excel 97-2003 (%1): %2").arg(ReaderPath(), p.errorString()), 0};
    QByteArray bytes;
    // One limit for the whole reading, not for each wait, so a reader that trickles bytes does not
    // extend it.
    QDeadlineTimer deadline{std::chrono::seconds{kReaderSeconds}};
    bool tooLarge = false;
    while (true) {
        if (p.bytesAvailable() == 0 && p.state() != QProcess::NotRunning) p.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        bytes += p.readAll();
        // Tested after each portion, so a runaway reader is stopped soon after passing the limit
        // and not at its end.
        if (bytes.size() > kMaxStream) {
            tooLarge = true;
            break;
        }
        // Both conditions are needed: the process may have ended while its last output still waits
        // in the buffer.
        if (p.state() == QProcess::NotRunning && p.bytesAvailable() == 0) break;
        if (deadline.hasExpired()) break;
    }
    // Still running here means that the size limit or the deadline ended the loop; tooLarge tells
    // which.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        if (tooLarge) return {nullptr, QStringLiteral("лист слишком велик"), 0};
        return {nullptr, broken + QStringLiteral(" (чтение не закончилось за %1 с)").arg(kReaderSeconds), 0};
    }
    // After a crash or a non-zero exit code the output may be cut short, so it is not parsed at
    // all.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {nullptr, broken, 0};
    return ReadXlsStream(bytes, number);
}

OpenedSheet OpenXlsx(const QString& path, int number)
{
    OpenedSheet r;
    auto book = std::make_unique<xlsx::Workbook>();
    if (!book->open(path, kLimits)) {
        r.error = book->error();
        if (r.error.isEmpty()) r.error = QStringLiteral("файл поврежден");
        return r;
    }
    r.sheetCount = book->sheetCount();
    // Leaves the error empty and the sheet null; sheetCount is already set for the caller's
    // message.
    if (number < 1 || number > r.sheetCount) return r;
    xlsx::Sheet* sheet = book->sheet(number);
    if (!sheet) {
        r.error = book->error();
        if (r.error.isEmpty()) r.error = QStringLiteral("лист не читается");
        return r;
    }
    // Moving the unique_ptr leaves the Workbook where it is in memory, so the sheet pointer taken
    // before stays good.
    r.sheet = std::make_unique<XlsxSheet>(std::move(book), sheet);
    return r;
}

} // namespace

namespace {

// Reads little-endian numbers off the stream; any read past its end fails.
struct Cursor {
    const QByteArray& b;
    qsizetype at = 0;
    // Once false it stays false and further reads give zeros or empty bytes, so a row of reads
    // needs one check at its end.
    bool ok = true;
    template <typename T>
    T le()
    {
        if (!ok || b.size() - at < qsizetype(sizeof(T))) {
            ok = false;
            return T{};
        }
        quint64 u = 0;
        // The lowest byte comes first: 2A 01 00 00 gives 0x2A + (0x01 << 8) = 298.
        for (size_t i = 0; i < sizeof(T); ++i) u |= quint64(quint8(b[at + qsizetype(i)])) << (8 * i);
        at += qsizetype(sizeof(T));
        T v;
        // Copies the bits instead of converting the value, which is what a double or a negative
        // integer needs.
        std::memcpy(&v, &u, sizeof(T));
        return v;
    }
    QByteArray bytes(quint32 n)
    {
        // Compared as 64-bit numbers, so a huge length from a damaged stream fails here and does
        // not turn negative.
        if (!ok || quint64(b.size() - at) < n) {
            ok = false;
            return {};
        }
        const QByteArray r = b.mid(at, qsizetype(n));
        at += qsizetype(n);
        return r;
    }
};

} // namespace

// Expects the magic bytes, then status, sheet count, rows and columns, then cell records up to the
// end mark. A record is row, column, kind, number, text length and text, with the number and
// length present for all kinds.
OpenedSheet ReadXlsStream(const QByteArray& bytes, int number)
{
    const QString broken = QStringLiteral("файл поврежден или не является книгой Excel");
    OpenedSheet r;
    if (!bytes.startsWith(QByteArray(xlsstream::kMagic, sizeof(xlsstream::kMagic)))) return {nullptr, broken, 0};
    Cursor c{bytes, qsizetype(sizeof(xlsstream::kMagic))};
    const qint32 status = c.le<qint32>();
    const qint32 sheets = c.le<qint32>();
    const quint32 rows = c.le<quint32>();
    const quint32 cols = c.le<quint32>();
    if (!c.ok) return {nullptr, broken, 0};
    r.sheetCount = std::max(0, sheets);
    // Handled before the other statuses because its message needs the rows and columns from the
    // head.
    if (status == xlsstream::kTooLarge) {
        r.error = QStringLiteral("лист слишком велик (%1 строк, %2 столбцов)").arg(rows).arg(cols);
        return r;
    }
    if (status != 0) {
        r.error = ReaderError(status);
        return r;
    }
    if (number < 1 || number > r.sheetCount) return r; // no such sheet: the caller tells it by the count
    // Widened before multiplying: 65536 × 65536 would wrap to 0 in 32 bits and pass the limit.
    if (quint64(rows) * cols > xlsstream::kMaxCells || rows > quint32(INT_MAX) || cols > 0xFFFFu)
        return {nullptr, QStringLiteral("лист слишком велик (%1 строк, %2 столбцов)").arg(rows).arg(cols), r.sheetCount};
    auto sheet = std::make_unique<XlsSheet>();
    sheet->rows = int(rows);
    sheet->cols = int(cols);
    while (true) {
        const quint32 row = c.le<quint32>();
        // Checked before the row is used, since a failed read gives 0, a valid row. A stream that
        // stops without its end mark is refused here.
        if (!c.ok) return {nullptr, broken, r.sheetCount};
        if (row == xlsstream::kEnd) break;
        const quint32 col = c.le<quint32>();
        const quint8 kind = c.le<quint8>();
        const double num = c.le<double>();
        const QByteArray text = c.bytes(c.le<quint32>());
        // The stream's positions start at 0: with 10 rows, 0 to 9 are accepted and stored as 1 to
        // 10.
        if (!c.ok || row >= rows || col >= cols) return {nullptr, broken, r.sheetCount};
        XlsSheet::Cell& cell = sheet->cells[XlsSheet::key(int(row) + 1, int(col) + 1)];
        switch (kind) {
        case xlsstream::Int:
            cell.kind = CellKind::Number;
            cell.num = num;
            break;
        case xlsstream::Double:
            // Infinity and NaN become an error cell, so the import names the cell instead of
            // storing the value.
            cell.kind = std::isfinite(num) ? CellKind::Number : CellKind::Error;
            cell.num = cell.kind == CellKind::Number ? num : 0;
            break;
        case xlsstream::Text:
            cell.text = QString::fromUtf8(text);
            cell.kind = cell.text.isEmpty() ? CellKind::Empty : CellKind::Text;
            break;
        case xlsstream::Date: {
            const QString t = QString::fromLatin1(text);
            // The first ten characters are the date, so a time after it is dropped; text that is
            // no date is kept as it came.
            const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
            cell.kind = CellKind::Date;
            cell.text = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : t;
            break;
        }
        case xlsstream::Time:
            // Times share the kind Date, so the import refuses them as numbers just like dates.
            cell.kind = CellKind::Date;
            cell.text = QString::fromLatin1(text);
            break;
        default: return {nullptr, broken, r.sheetCount};
        }
    }
    r.sheet = std::move(sheet);
    return r;
}

// The content decides, not the file name's extension, so a renamed workbook still opens.
OpenedSheet OpenSheet(const QString& path, int number)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {nullptr, QStringLiteral("файл не открывается: ") + f.errorString(), 0};
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith("PK\x03\x04")) return OpenXlsx(path, number);
    // an OLE compound file: a legacy workbook, or an .xlsx that a password
    // has encrypted (Excel wraps those in the same container)
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        if (f.open(QIODevice::ReadOnly)) {
            // Looks for the stream name in the first megabyte, in UTF-16 as the container's
            // directory stores names, two bytes per character. If it is not found there, the file
            // goes to the reader program.
            const QByteArray start = f.read(1 << 20);
            f.close();
            const QString stream = QStringLiteral("EncryptedPackage");
            if (start.contains(QByteArray(reinterpret_cast<const char*>(stream.utf16()), stream.size() * 2)))
                return {nullptr, QStringLiteral("книга защищена паролем"), 0};
        }
        return OpenXls(path, number);
    }
    if (head.isEmpty()) return {nullptr, QStringLiteral("файл пуст"), 0};
    return {nullptr, QStringLiteral("файл не является книгой Excel (.xlsx или .xls)"), 0};
}

} // namespace exchange
