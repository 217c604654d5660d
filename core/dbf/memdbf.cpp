/*
 * Lets shapelib work on a dBase table held in a QByteArray, through file hooks that read, write
 * and seek in that buffer. OpenInMemory leaves the buffer and its access mode in thread-local
 * variables, memOpen copies them into a MemFile, and from then on the read, write and seek hooks
 * work from that MemFile alone. Library messages take a separate route, through the thread-local
 * pointer that ErrorCapture sets and restores. CheckHeader looks at the raw bytes and needs no
 * handle, so it can run before the open.
 */
#include "memdbf.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dbf {

namespace {

// An open handle as the hooks see it. The buffer is borrowed: memClose frees this struct and
// leaves the bytes to the caller.
struct MemFile {
    QByteArray* data = nullptr;
    bool writable = false;
    qint64 pos = 0;
};
thread_local QByteArray* tSource = nullptr;
thread_local bool tWritable = false;
thread_local QString* tHookError = nullptr;

bool isDbfName(const char* name)
{
    const size_t n = std::strlen(name);
    return n >= 4 && (std::strcmp(name + n - 4, ".dbf") == 0 || std::strcmp(name + n - 4, ".DBF") == 0);
}

SAFile memOpen(const char* name, const char* access)
{
    // the table itself; a code page file (.cpg) beside it is not read
    const bool writing = std::strchr(access, 'w') || std::strchr(access, '+');
    // tSource is null except while OpenInMemory runs, so an open requested at another time fails
    // instead of picking up an old buffer.
    if (!isDbfName(name) || !tSource || (writing && !tWritable)) return nullptr;
    auto* f = new MemFile;
    f->data = tSource;
    f->writable = tWritable;
    return reinterpret_cast<SAFile>(f);
}

SAOffset memRead(void* p, SAOffset size, SAOffset nmemb, SAFile file)
{
    auto* f = reinterpret_cast<MemFile*>(file);
    if (size == 0) return 0;
    const qint64 left = f->data->size() - f->pos;
    if (left <= 0) return 0;
    // Only whole items are delivered, as with fread: with 10 bytes left, size 4 and nmemb 5, two
    // items are copied and pos moves by 8.
    const SAOffset whole = std::min<SAOffset>(nmemb, SAOffset(left) / size);
    std::memcpy(p, f->data->constData() + f->pos, whole * size);
    f->pos += qint64(whole * size);
    return whole;
}

SAOffset memWrite(void* p, SAOffset size, SAOffset nmemb, SAFile file)
{
    auto* f = reinterpret_cast<MemFile*>(file);
    if (!f->writable) return 0;
    const qint64 n = qint64(size * nmemb);
    if (n <= 0) return 0;
    if (f->pos + n > (qint64(1) << 30)) return 0;
    // A write past the end grows the buffer, and a gap left by an earlier seek is filled with
    // spaces.
    if (f->pos + n > f->data->size()) f->data->resize(qsizetype(f->pos + n), ' ');
    std::memcpy(f->data->data() + f->pos, p, size_t(n));
    f->pos += n;
    return nmemb;
}

SAOffset memSeek(SAFile file, SAOffset offset, int whence)
{
    auto* f = reinterpret_cast<MemFile*>(file);
    qint64 base = 0;
    if (whence == SEEK_CUR) base = f->pos;
    else if (whence == SEEK_END) base = f->data->size();
    const qint64 to = base + qint64(offset);
    if (to < 0) return SAOffset(-1);
    f->pos = to;
    return 0;
}

SAOffset memTell(SAFile file) { return SAOffset(reinterpret_cast<MemFile*>(file)->pos); }
int memFlush(SAFile) { return 0; }
int memClose(SAFile file)
{
    delete reinterpret_cast<MemFile*>(file);
    return 0;
}
int memRemove(const char*) { return -1; }
void memError(const char* message)
{
    if (tHookError && tHookError->isEmpty()) *tHookError = QString::fromLocal8Bit(message);
}
double memAtof(const char* s) { return std::strtod(s, nullptr); }

quint32 le32(const QByteArray& b, int at)
{
    const auto* u = reinterpret_cast<const uchar*>(b.constData()) + at;
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}
quint16 le16(const QByteArray& b, int at)
{
    const auto* u = reinterpret_cast<const uchar*>(b.constData()) + at;
    return quint16(u[0] | u[1] << 8);
}

} // namespace

QString CheckHeader(const QByteArray& b)
{
    // The size test comes first because le32 and le16 do no bounds checks of their own.
    if (b.size() < 33) return QStringLiteral("файл пуст или не является таблицей dBase");
    const quint32 records = le32(b, 4);
    const quint16 header = le16(b, 8), record = le16(b, 10);
    if (header < 33 || header > b.size() || record < 2) return QStringLiteral("файл не является таблицей dBase");
    // The division counts the whole records that fit: 165 bytes with a 65-byte header and 20-byte
    // records hold 5, so a header claiming 6 is refused. Extra bytes after the last record are
    // accepted.
    if (qint64(records) > (b.size() - header) / record)
        return QStringLiteral("файл обрезан: в заголовке %1 записей, в файле меньше").arg(records);
    return {};
}

DBFHandle OpenInMemory(QByteArray* bytes, bool writable, QString* error)
{
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = memOpen;
    hooks.FRead = memRead;
    hooks.FWrite = memWrite;
    hooks.FSeek = memSeek;
    hooks.FTell = memTell;
    hooks.FFlush = memFlush;
    hooks.FClose = memClose;
    hooks.Remove = memRemove;
    hooks.Error = memError;
    hooks.Atof = memAtof;
    // Captures messages of the open only; later ones on the handle need an ErrorCapture of the
    // caller's own.
    ErrorCapture capture(error);
    tSource = bytes;
    tWritable = writable;
    DBFHandle h = DBFOpenLL("table.dbf", writable ? "rb+" : "rb", &hooks);
    tSource = nullptr;
    tWritable = false;
    return h;
}

DBFHandle OpenInMemory(const QByteArray* bytes, QString* error)
{
    // opened read-only: no hook ever writes through the pointer
    return OpenInMemory(const_cast<QByteArray*>(bytes), false, error);
}

// Captures nest: each remembers the one before it, so they must end in reverse order of creation.
ErrorCapture::ErrorCapture(QString* into) : previous_(tHookError)
{
    tHookError = into;
}

ErrorCapture::~ErrorCapture()
{
    tHookError = previous_;
}

QByteArray CodecOf(DBFHandle h)
{
    const char* cp = h ? DBFGetCodePage(h) : nullptr;
    const QByteArray page = cp ? QByteArray(cp) : QByteArray();
    return page == "LDID/38" || page == "LDID/101" ? QByteArray("IBM866") : QByteArray("windows-1251");
}

} // namespace dbf
