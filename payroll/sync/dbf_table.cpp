#include "dbf_table.h"

#include "core/dbf/memdbf.h"
#include "core/platform/filelock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <shapefil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace payroll::sync {

namespace {

DBFHandle H(void* h) { return static_cast<DBFHandle>(h); }

std::function<bool()>& afterFlush()
{
    static std::function<bool()> f;
    return f;
}

QString journalPath(const QString& table)
{
    return table + QStringLiteral(".tsk-undo");
}

QByteArray digest(const QByteArray& b)
{
    return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
}

// The journal is a file on a shared folder: only the exchange's own link
// columns are ever looked up from it.
bool allowedLink(const DbLink& l)
{
    if (l.table == QLatin1String("kart") || l.table == QLatin1String("dog")) return l.column == QLatin1String("nls");
    if (l.table != QLatin1String("tabel")) return false;
    for (int n = 1; n <= 6; ++n)
        if (l.column == QStringLiteral("idn%1").arg(n)) return true;
    return false;
}

bool writeJournal(const QString& table, const QJsonObject& journal)
{
    QSaveFile j(journalPath(table));
    return j.open(QIODevice::WriteOnly) && j.write(QJsonDocument(journal).toJson(QJsonDocument::Compact)) >= 0 &&
           j.commit();
}

std::function<bool(const QString&)>& writeFailure()
{
    static std::function<bool(const QString&)> f;
    return f;
}

} // namespace

void SetAfterFlush(std::function<bool()> hook)
{
    afterFlush() = std::move(hook);
}

void SetWriteFailure(std::function<bool(const QString&)> fail)
{
    writeFailure() = std::move(fail);
}

// --- DbfTable --------------------------------------------------------------------------------

DbfTable::DbfTable(const QByteArray& bytes, const QString& label) : label_(label), data_(bytes)
{
    if (const QString e = dbf::CheckHeader(data_); !e.isEmpty()) throw DbfError(QStringLiteral("Таблица %1: %2").arg(label_, e));
    QString hookError;
    handle_ = dbf::OpenInMemory(&data_, true, &hookError);
    if (!handle_)
        throw DbfError(QStringLiteral("Таблица %1: файл не является таблицей dBase").arg(label_) +
                       (hookError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(hookError)));
    // the payroll program's text is Windows-1251 unless the table says DOS Russian
    codec_ = dbf::CodecOf(H(handle_));
    // a Qt without that converter would read every name as empty and write
    // empty names back: the table is refused instead
    if (!QStringDecoder(codec_.constData()).isValid() || !QStringEncoder(codec_.constData()).isValid()) {
        DBFClose(H(handle_));
        handle_ = nullptr;
        throw DbfError(QStringLiteral("Таблица %1: кодировка %2 недоступна").arg(label_, QString::fromLatin1(codec_)));
    }
    // the file's own end marker stays as it was found
    DBFSetWriteEndOfFileChar(H(handle_), data_.endsWith('\x1a') ? 1 : 0);
}

DbfTable::~DbfTable()
{
    if (handle_) {
        // closing writes into the buffer only: the file is written by DbfWork
        DBFClose(H(handle_));
    }
}

int DbfTable::count() const
{
    return DBFGetRecordCount(H(handle_));
}

int DbfTable::fieldCount() const
{
    return DBFGetFieldCount(H(handle_));
}

bool DbfTable::deleted(int row) const
{
    return DBFIsRecordDeleted(H(handle_), row) != 0;
}

int DbfTable::field(const char* name) const
{
    return DBFGetFieldIndex(H(handle_), name);
}

int DbfTable::need(const char* name) const
{
    const int f = field(name);
    if (f < 0) throw DbfError(QStringLiteral("Таблица %1: нет поля %2").arg(label_, QString::fromLatin1(name)));
    return f;
}

DbfField DbfTable::info(int f) const
{
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(H(handle_), f, name, &width, &decimals);
    DbfField d;
    d.name = QByteArray(name).toUpper();
    d.type = DBFGetNativeFieldType(H(handle_), f);
    d.width = width;
    d.decimals = decimals;
    return d;
}

void DbfTable::check(bool ok, int row, int f) const
{
    if (!ok)
        throw DbfError(QStringLiteral("Таблица %1, запись %2: значение поля %3 не записывается")
                           .arg(label_)
                           .arg(row + 1)
                           .arg(QString::fromLatin1(info(f).name)));
}

QString DbfTable::text(int row, int f) const
{
    if (row < 0 || row >= count() || f < 0) return {};
    const char* v = DBFReadStringAttribute(H(handle_), row, f);
    if (!v) return {};
    QStringDecoder decode(codec_.constData());
    return QString(decode(QByteArray(v))).trimmed();
}

double DbfTable::number(int row, int f) const
{
    if (row < 0 || row >= count() || f < 0) return 0;
    return DBFReadDoubleAttribute(H(handle_), row, f);
}

QDate DbfTable::date(int row, int f) const
{
    if (row < 0 || row >= count() || f < 0) return {};
    const char* v = DBFReadStringAttribute(H(handle_), row, f);
    if (!v) return {};
    return QDate::fromString(QString::fromLatin1(v).trimmed(), QStringLiteral("yyyyMMdd"));
}

bool DbfTable::logical(int row, int f) const
{
    if (row < 0 || row >= count() || f < 0) return false;
    const char* v = DBFReadLogicalAttribute(H(handle_), row, f);
    const char c = v ? v[0] : 'F';
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

void DbfTable::setText(int row, int f, const QString& v)
{
    QStringEncoder encode(codec_.constData());
    QByteArray b = encode(v);
    b.truncate(info(f).width);
    check(DBFWriteAttributeDirectly(H(handle_), row, f, b.data()) != 0, row, f);
    changed_ = true;
}

void DbfTable::setNumber(int row, int f, double v)
{
    const DbfField d = info(f);
    if (d.type == 'C') {
        // a code kept as text
        setText(row, f, QString::number(v, 'f', d.decimals));
        return;
    }
    check(DBFWriteDoubleAttribute(H(handle_), row, f, v) != 0, row, f);
    changed_ = true;
}

void DbfTable::setDate(int row, int f, const QDate& v)
{
    QByteArray b = v.isValid() ? v.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray(8, ' ');
    check(DBFWriteAttributeDirectly(H(handle_), row, f, b.data()) != 0, row, f);
    changed_ = true;
}

void DbfTable::setLogical(int row, int f, bool v)
{
    check(DBFWriteLogicalAttribute(H(handle_), row, f, v ? 'T' : 'F') != 0, row, f);
    changed_ = true;
}

void DbfTable::markDeleted(int row)
{
    check(DBFMarkRecordDeleted(H(handle_), row, 1) != 0, row, 0);
    changed_ = true;
}

int DbfTable::append()
{
    const int row = count();
    // a blank record: every field spaces, as dBase appends
    const int fields = DBFGetFieldCount(H(handle_));
    for (int f = 0; f < fields; ++f) {
        QByteArray blank(info(f).width, ' ');
        check(DBFWriteAttributeDirectly(H(handle_), row, f, blank.data()) != 0, row, f);
    }
    if (fields == 0) throw DbfError(QStringLiteral("Таблица %1: нет полей").arg(label_));
    changed_ = true;
    return row;
}

double DbfTable::maxOf(int f) const
{
    // deleted rows count too: their keys may still be known to the payroll program
    double m = 0;
    for (int r = 0, n = count(); r < n; ++r) m = std::max(m, number(r, f));
    return m;
}

int DbfTable::find(int f, double v) const
{
    int found = -1;
    for (int r = 0, n = count(); r < n; ++r)
        if (!deleted(r) && number(r, f) == v) found = r;
    return found;
}

QByteArray DbfTable::bytes()
{
    DBFUpdateHeader(H(handle_));
    return data_;
}

// --- DbfWork ---------------------------------------------------------------------------------

struct DbfWork::Open {
    QString name;
    QString path;
    bool forWrite = false;
    bool written = false;
    bool journaled = false;
    platform::FileLock lock;
    QByteArray original;
    std::unique_ptr<DbfTable> table;
};

QString FolderFile(const QString& folder, const QString& fileName)
{
    if (folder.isEmpty()) return {};
    const QDir dir(folder);
    if (!dir.exists()) return {};
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& f : files)
        if (f.compare(fileName, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return {};
}

DbfWork::DbfWork(const QString& folder, int waitMs, LinkCheck check)
    : folder_(folder), waitMs_(waitMs), check_(std::move(check))
{
}

void DbfWork::addLink(const QString& table, double id, const QString& column, double value)
{
    links_ << DbLink{table, column, id, value};
}

void DbfWork::done()
{
    done_ = true;
    dropJournals();
}

void DbfWork::abandon()
{
    done_ = true;
    for (const auto& t : tables_) t->lock.unlock();
}

void DbfWork::dropJournals()
{
    for (const auto& t : tables_)
        if (t->journaled) QFile::remove(journalPath(t->path));
}

DbfWork::~DbfWork()
{
    if (!done_) undo();
    // locks go in the reverse order of their taking
    while (!tables_.empty()) tables_.pop_back();
}

bool DbfWork::exists(const QString& fileName) const
{
    return !FolderFile(folder_, fileName).isEmpty();
}

DbfTable& DbfWork::write(const QString& fileName)
{
    return openTable(fileName, true);
}

DbfTable& DbfWork::read(const QString& fileName)
{
    return openTable(fileName, false);
}

DbfTable& DbfWork::openTable(const QString& fileName, bool forWrite)
{
    for (const auto& t : tables_)
        if (t->name.compare(fileName, Qt::CaseInsensitive) == 0) {
            if (forWrite && !t->forWrite)
                throw DbfError(QStringLiteral("Таблица %1 открыта только для чтения").arg(fileName));
            return *t->table;
        }
    auto t = std::make_unique<Open>();
    t->name = fileName;
    t->path = FolderFile(folder_, fileName);
    if (t->path.isEmpty())
        throw DbfError(QStringLiteral("Не найден файл %1 в папке %2").arg(fileName, QDir::toNativeSeparators(folder_)));
    t->forWrite = forWrite;
    if (!t->lock.lock(t->path, forWrite ? platform::FileLock::Exclusive : platform::FileLock::Shared, waitMs_))
        throw DbfError(QStringLiteral("Таблица %1: %2").arg(fileName, t->lock.error()));
    if (!t->lock.readAll(&t->original))
        throw DbfError(QStringLiteral("Таблица %1: файл не читается").arg(fileName));
    if (forWrite) recover(*t);
    t->table = std::make_unique<DbfTable>(t->original, fileName);
    tables_.push_back(std::move(t));
    return *tables_.back()->table;
}

void DbfWork::flush()
{
    QJsonArray links;
    for (const DbLink& l : links_)
        links << QJsonObject{{QStringLiteral("table"), l.table}, {QStringLiteral("column"), l.column},
                             {QStringLiteral("id"), l.id}, {QStringLiteral("value"), l.value}};
    for (const auto& t : tables_) {
        if (!t->forWrite || !t->table->changed()) continue;
        const QByteArray b = t->table->bytes();
        // the journal first, marked "writing": a death from here on is undone
        // by the next writer, even when the table holds only part of the new bytes
        QJsonObject journal{{QStringLiteral("original"), QString::fromLatin1(t->original.toBase64())},
                            {QStringLiteral("new"), QString::fromLatin1(b.toBase64())},
                            {QStringLiteral("written"), QString::fromLatin1(digest(b))},
                            {QStringLiteral("links"), links},
                            {QStringLiteral("state"), QStringLiteral("writing")}};
        if (!writeJournal(t->path, journal)) {
            const QString what = QStringLiteral("Ошибка записи в папку %1").arg(QDir::toNativeSeparators(folder_));
            undo();
            throw DbfError(what);
        }
        t->journaled = true;
        t->written = true;
        const bool refused = writeFailure() && writeFailure()(t->name);
        bool whole = !refused && t->lock.writeAll(b);
        if (whole) {
            // the table is on disk (writeAll syncs it): only now is the journal's new copy the table's
            journal[QStringLiteral("state")] = QStringLiteral("complete");
            whole = writeJournal(t->path, journal);
        }
        if (!whole) {
            const QString what = QStringLiteral("Ошибка записи в таблицу %1 (%2)").arg(t->name, QDir::toNativeSeparators(t->path));
            undo();
            throw DbfError(what);
        }
    }
    if (afterFlush() && afterFlush()()) {
        abandon();
        throw DbfError(QStringLiteral("Рабочее место прервано"));
    }
}

void DbfWork::undo()
{
    for (const auto& t : tables_) {
        // best effort: the bytes as they were found, in the same file; a
        // journal stays when they could not be put back, for the next writer
        const bool back = !t->written || t->lock.writeAll(t->original);
        if (back && t->journaled) QFile::remove(journalPath(t->path));
        t->written = false;
        t->journaled = !back && t->journaled;
    }
}

void DbfWork::recover(Open& t)
{
    QFile j(journalPath(t.path));
    if (!j.exists() || !j.open(QIODevice::ReadOnly)) return;
    // both copies of the table, as text: the whole file is read
    QJsonParseError parsed;
    const QJsonDocument doc = QJsonDocument::fromJson(j.readAll(), &parsed);
    j.close();
    // a journal that cannot be read may still be the only copy: it stays, and the table is refused
    if (parsed.error != QJsonParseError::NoError || !doc.isObject())
        throw DbfError(QStringLiteral("Таблица %1: не читается копия прерванной операции %2")
                           .arg(t.name, QDir::toNativeSeparators(j.fileName())));
    const QJsonObject journal = doc.object();
    // a writer that cannot ask the main database leaves another's journal as it is
    if (!check_)
        throw DbfError(QStringLiteral("Таблица %1: не завершена операция другого рабочего места, "
                                      "её нельзя проверить по основной базе").arg(t.name));
    QList<DbLink> links;
    bool known = true;
    for (const QJsonValue& v : journal.value(QStringLiteral("links")).toArray()) {
        const QJsonObject o = v.toObject();
        const DbLink l{o.value(QStringLiteral("table")).toString(), o.value(QStringLiteral("column")).toString(),
                       o.value(QStringLiteral("id")).toDouble(), o.value(QStringLiteral("value")).toDouble()};
        if (!allowedLink(l)) known = false;
        links << l;
    }
    // nothing of it in the main database, or committed there: the table stays
    const bool committed = !known || links.isEmpty() || check_(links);
    const QByteArray original = QByteArray::fromBase64(journal.value(QStringLiteral("original")).toString().toLatin1());
    const QByteArray fresh = QByteArray::fromBase64(journal.value(QStringLiteral("new")).toString().toLatin1());
    const QByteArray written = journal.value(QStringLiteral("written")).toString().toLatin1();
    // journals of before the mark were written only around a whole table write
    const bool complete = journal.value(QStringLiteral("state")).toString() != QLatin1String("writing");
    const bool untouched = digest(t.original) == written;
    const bool asFound = !original.isEmpty() && t.original == original;
    // matching neither copy: the dead writer's table write was cut short when
    // the journal says so or the file is no table any more; otherwise the
    // payroll program has written the table since, and it is left alone
    const bool torn = !untouched && !asFound && (!complete || !dbf::CheckHeader(t.original).isEmpty());
    QByteArray put;
    if (!committed && (untouched || torn)) put = original;
    else if (committed && torn && !fresh.isEmpty() && digest(fresh) == written) put = fresh;
    if (!put.isEmpty() && put != t.original) {
        if (!t.lock.writeAll(put))
            throw DbfError(QStringLiteral("Таблица %1: не удалось вернуть записи прерванной операции").arg(t.name));
        t.original = put;
    }
    // the journal may be the only sound copy left: it goes only with a readable table
    if (const QString e = dbf::CheckHeader(t.original); !e.isEmpty())
        throw DbfError(QStringLiteral("Таблица %1: %2; копия прерванной операции оставлена в %3")
                           .arg(t.name, e, QDir::toNativeSeparators(j.fileName())));
    QFile::remove(j.fileName());
}

} // namespace payroll::sync
