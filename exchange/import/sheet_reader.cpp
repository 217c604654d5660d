#include "sheet_reader.h"

#include "core/common/money.h"
#include "reporting/xlsx/workbook.h"

#include <QDate>
#include <QFile>

#include <freexl.h>

#include <cmath>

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
    std::unique_ptr<xlsx::Workbook> book_;
    xlsx::Sheet* sheet_;
};

// A legacy sheet is read whole into memory once: freexl hands cells out by
// index, and the import reads each one at most a few times.
class XlsSheet : public SheetSource {
public:
    struct Cell {
        CellKind kind = CellKind::Empty;
        double num = 0;
        QString text;
    };
    int rows = 0, cols = 0;
    std::vector<Cell> cells;

    int lastRow() const override { return rows; }
    int lastColumn() const override { return cols; }
    const Cell* at(int row, int col) const
    {
        if (row < 1 || col < 1 || row > rows || col > cols) return nullptr;
        return &cells[size_t(row - 1) * size_t(cols) + size_t(col - 1)];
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

QString FreexlError(int rc)
{
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("файл не найден или не читается");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("недостаточно памяти");
    case FREEXL_BIFF_OBFUSCATED: return QStringLiteral("книга защищена паролем");
    default: return QStringLiteral("файл поврежден или не является книгой Excel (код %1)").arg(rc);
    }
}

// Cells of a legacy sheet at most: 10,000 rows of 130 columns with room to spare.
constexpr quint64 kMaxXlsCells = 50'000'000ull;

OpenedSheet OpenXls(const QString& path, int number)
{
    OpenedSheet r;
    const void* h = nullptr;
    const QByteArray native = QFile::encodeName(path);
    int rc = freexl_open(native.constData(), &h);
    struct Closer {
        const void* h;
        ~Closer()
        {
            if (h) freexl_close(h);
        }
    } closer{h};
    if (rc != FREEXL_OK) {
        r.error = FreexlError(rc);
        return r;
    }
    unsigned int info = 0;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        r.error = FreexlError(FREEXL_BIFF_OBFUSCATED);
        return r;
    }
    unsigned int count = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) count = 0;
    r.sheetCount = int(count);
    if (number < 1 || unsigned(number) > count) return r;
    if ((rc = freexl_select_active_worksheet(h, (unsigned short)(number - 1))) != FREEXL_OK) {
        r.error = FreexlError(rc);
        return r;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if ((rc = freexl_worksheet_dimensions(h, &rows, &cols)) != FREEXL_OK) {
        r.error = FreexlError(rc);
        return r;
    }
    if (quint64(rows) * cols > kMaxXlsCells) {
        r.error = QStringLiteral("лист слишком велик (%1 строк, %2 столбцов)").arg(rows).arg(cols);
        return r;
    }
    auto sheet = std::make_unique<XlsSheet>();
    sheet->rows = int(rows);
    sheet->cols = int(cols);
    sheet->cells.resize(size_t(rows) * cols);
    for (unsigned int row = 0; row < rows; ++row)
        for (unsigned short col = 0; col < cols; ++col) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, row, col, &v) != FREEXL_OK) continue;
            XlsSheet::Cell& c = sheet->cells[size_t(row) * cols + col];
            switch (v.type) {
            case FREEXL_CELL_INT:
                c.kind = CellKind::Number;
                c.num = v.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                c.kind = std::isfinite(v.value.double_value) ? CellKind::Number : CellKind::Error;
                c.num = c.kind == CellKind::Number ? v.value.double_value : 0;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                c.kind = CellKind::Text;
                c.text = v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
                if (c.text.isEmpty()) c.kind = CellKind::Empty;
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
                const QString t = v.value.text_value ? QString::fromLatin1(v.value.text_value) : QString();
                const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
                c.kind = CellKind::Date;
                c.text = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : t;
                break;
            }
            case FREEXL_CELL_TIME:
                c.kind = CellKind::Date;
                c.text = v.value.text_value ? QString::fromLatin1(v.value.text_value) : QString();
                break;
            default: break;
            }
        }
    r.sheet = std::move(sheet);
    return r;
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
    if (number < 1 || number > r.sheetCount) return r;
    xlsx::Sheet* sheet = book->sheet(number);
    if (!sheet) {
        r.error = book->error();
        if (r.error.isEmpty()) r.error = QStringLiteral("лист не читается");
        return r;
    }
    r.sheet = std::make_unique<XlsxSheet>(std::move(book), sheet);
    return r;
}

} // namespace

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
