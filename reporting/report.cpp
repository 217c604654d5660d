/*
 * Fills a copy of an Excel template and opens it in the user's spreadsheet program. ExcelReport
 * works in order: start() makes the work file and picks the first sheet, beginRows() sets up the
 * table, set() and writeRow() add its rows, drawBorders() and writeTotals() complete it, and
 * finish() saves and opens the file. The filling methods need a start() that succeeded, since it
 * sets the workbook and sheet they write to. Row numbers are derived from the first data row and
 * the count of rows written.
 */
#include "report.h"

#include "core/login/login.h"
#include "core/platform/platform.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace reporting {

QString GetNameXLS()
{
    // One generator for the run: seeding from the clock for every name would
    // give two reports made within the same tick the same work file.
    QRandomGenerator* g = QRandomGenerator::global();
    QString s;
    // The numbers are not padded: 7, 150 and 42 give "715042012".
    for (int i = 0; i < 3; ++i) s += QString::number(g->bounded(200));
    return s + QStringLiteral("012");
}

QString GetAddr(int column)
{
    // 130 is the last column with the first letter D: 26 single letters and 4 * 26 pairs.
    if (column < 1 || column > 130) return {};
    return xlsx::ColumnName(column);
}

bool FCopyFile(const QString& source, const QString& destination)
{
    if (QFileInfo::exists(destination)) QFile::remove(destination);
    if (QFileInfo::exists(destination)) return false; // held open by the spreadsheet
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QFile out(destination);
    // NewOnly makes the open fail if a file of that name has appeared since the check above,
    // instead of overwriting it.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    char buf[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buf, sizeof buf);
        // A negative n is a read error, and a short write counts as a failure too. The partial
        // copy is removed so that no truncated workbook stays under the destination name.
        if (n < 0 || (n > 0 && out.write(buf, n) != n)) {
            out.close();
            out.remove();
            return false;
        }
        if (n == 0) break;
    }
    // QFile buffers its writes, so a full disk may show only here.
    if (!out.flush()) {
        out.close();
        out.remove();
        return false;
    }
    return true;
}

QStringList FindFile(const QString& folder, const QString& mask)
{
    QStringList names;
    QDirIterator it(folder, QStringList{mask}, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // The folder is dropped, so a name found in two subfolders is listed twice.
        names << it.fileName();
    }
    return names;
}

QString FormExcelDir()
{
    return QDir(login::ShippedDir()).filePath(QStringLiteral("FORM_EXCEL"));
}

QString TmpXlsDir()
{
    return QDir(login::workDir()).filePath(QStringLiteral("TMP_XLS"));
}

QString TemplateFile(const QString& name)
{
    QString base = name;
    if (base.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) base.chop(5);
    else if (base.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) base.chop(4);
    return QDir(FormExcelDir()).filePath(base + QStringLiteral(".xlsx"));
}

// --- ExcelReport --------------------------------------------------------------------

ExcelReport::ExcelReport(const QString& templateName, const QString& prefix)
    : template_(TemplateFile(templateName)), prefix_(prefix)
{
}

ExcelReport::~ExcelReport() = default;

Result ExcelReport::start()
{
    const QString source = template_;
    if (!QFileInfo::exists(source))
        return Result::fail(QStringLiteral("Не найден файл шаблона %1").arg(QDir::toNativeSeparators(source)));
    QDir().mkpath(TmpXlsDir());
    // A name already taken by a workbook of this run is made again rather
    // than written over.
    QString name;
    for (int attempt = 0; attempt < 50; ++attempt) {
        name = QDir(TmpXlsDir()).filePath(prefix_ + GetNameXLS() + QStringLiteral(".xlsx"));
        if (!QFileInfo::exists(name)) break;
    }
    if (!FCopyFile(source, name)) return Result::fail(QString::fromUtf8(kFormOpen));
    workFile_ = name;
    book_ = std::make_unique<xlsx::Workbook>();
    if (!book_->open(workFile_) || !(sheet_ = book_->sheet(1))) {
        // The text is fetched before reset() destroys the workbook. Both pointers end up null, so
        // a later save() reports that the report was not started.
        const QString text = book_->error();
        book_.reset();
        sheet_ = nullptr;
        return Result::fail(text);
    }
    return {};
}

xlsx::Workbook& ExcelReport::workbook()
{
    return *book_;
}

xlsx::Sheet& ExcelReport::sheet()
{
    return *sheet_;
}

void ExcelReport::cell(const QString& address, const QVariant& value)
{
    sheet_->setValue(address, value);
}

bool ExcelReport::useSheet(int number)
{
    // sheet_ changes only when the sheet exists; after false, filling goes on in the previous one.
    // The row count is kept, so a table on the new sheet needs its own beginRows().
    xlsx::Sheet* next = book_ ? book_->sheet(number) : nullptr;
    if (!next) return false;
    sheet_ = next;
    return true;
}

void ExcelReport::beginRows(int headerRow, int firstDataRow, int columns)
{
    headerRow_ = headerRow;
    firstDataRow_ = firstDataRow;
    // At least one column, so that the buffer and the border range are not empty.
    columns_ = std::max(columns, 1);
    rows_ = 0;
    clearBuffer();
}

void ExcelReport::clearBuffer()
{
    buffer_.clear();
    buffer_.reserve(columns_);
    // Brings the buffer back to columns_ elements, even if a caller resized it through buffer().
    for (int i = 0; i < columns_; ++i) buffer_.append(QString());
}

void ExcelReport::set(int column, const QVariant& value)
{
    // A column outside the buffer is ignored without an error.
    if (column >= 1 && column <= buffer_.size()) buffer_[column - 1] = value;
}

int ExcelReport::writeRow()
{
    // With the first data row 5 and 2 rows written, this is row 7. The buffer is not cleared
    // afterwards, so a value that is not set again repeats in the next row unless clearBuffer() is
    // called.
    const int row = firstDataRow_ + rows_;
    sheet_->setRow(row, 1, buffer_);
    ++rows_;
    return row;
}

int ExcelReport::lastRow() const
{
    return rows_ > 0 ? firstDataRow_ + rows_ - 1 : headerRow_;
}

void ExcelReport::drawBorders()
{
    sheet_->setBorders(xlsx::Range{headerRow_, 1, std::max(lastRow(), headerRow_), columns_}, xlsx::BorderAll);
}

int ExcelReport::writeTotals()
{
    // Without data rows the totals go to the first data row, but at least one row below the
    // header. rows_ is not raised, so drawBorders() leaves the totals out whether it runs before
    // or after.
    const int row = rows_ > 0 ? lastRow() + 1 : std::max(firstDataRow_, headerRow_ + 1);
    sheet_->setRow(row, 1, buffer_);
    return row;
}

Result ExcelReport::save()
{
    if (!book_) return Result::fail(QStringLiteral("Отчет не начат"));
    book_->setWindowMaximised();
    if (!book_->save()) return Result::fail(book_->error());
    return {};
}

Result ExcelReport::finish()
{
    Result r = save();
    // The other program reads the file from disk, so it is opened only once the save has
    // succeeded.
    if (!r.ok) return r;
    if (!platform::current().openWithAssociated(workFile_))
        return Result::fail(QStringLiteral("Не удалось открыть файл %1").arg(QDir::toNativeSeparators(workFile_)));
    return {};
}

} // namespace reporting
