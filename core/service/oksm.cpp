#include "oksm.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <shapefil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tools {

namespace {

// shapelib reads through hooks; these serve the one file from memory, so
// that the table is read once, checked as a whole, and the reader can be fed
// any bytes (the fuzz target does).
struct MemFile {
    const QByteArray* data = nullptr;
    qint64 pos = 0;
};
thread_local const QByteArray* tSource = nullptr;
thread_local QString* tHookError = nullptr;

SAFile memOpen(const char* name, const char* access)
{
    // the table itself; its code page file (.cpg) is not there
    const size_t n = std::strlen(name);
    const bool dbf = n >= 4 && (std::strcmp(name + n - 4, ".dbf") == 0 || std::strcmp(name + n - 4, ".DBF") == 0);
    if (!dbf || !tSource || std::strchr(access, 'w') || std::strchr(access, '+')) return nullptr;
    auto* f = new MemFile;
    f->data = tSource;
    return reinterpret_cast<SAFile>(f);
}

SAOffset memRead(void* p, SAOffset size, SAOffset nmemb, SAFile file)
{
    auto* f = reinterpret_cast<MemFile*>(file);
    if (size == 0) return 0;
    const qint64 left = f->data->size() - f->pos;
    if (left <= 0) return 0;
    const SAOffset whole = std::min<SAOffset>(nmemb, SAOffset(left) / size);
    std::memcpy(p, f->data->constData() + f->pos, whole * size);
    f->pos += qint64(whole * size);
    return whole;
}

SAOffset memWrite(void*, SAOffset, SAOffset, SAFile) { return 0; }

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

QString tableError(const QString& what)
{
    return QStringLiteral("Таблица стран oksm: %1").arg(what);
}

// The header's own figures must fit the file before the library reads it:
// a truncated or foreign file is named as such.
QString checkHeader(const QByteArray& b)
{
    if (b.size() < 33) return tableError(QStringLiteral("файл пуст или не является таблицей dBase"));
    const quint32 records = le32(b, 4);
    const quint16 header = le16(b, 8), record = le16(b, 10);
    if (header < 33 || header > b.size() || record < 2)
        return tableError(QStringLiteral("файл не является таблицей dBase"));
    if (qint64(records) > (b.size() - header) / record)
        return tableError(QStringLiteral("файл обрезан: в заголовке %1 записей, в файле меньше").arg(records));
    return {};
}

// dBase language driver: the DOS Russian code page, or Windows-1251 (the
// program's own text files are Windows-1251, so that is also the default).
QStringDecoder decoderFor(const char* codePage)
{
    const QByteArray cp = codePage ? QByteArray(codePage) : QByteArray();
    if (cp == "LDID/38" || cp == "LDID/101") return QStringDecoder("IBM866");
    return QStringDecoder("windows-1251");
}

// The first character a Windows-1251 column cannot hold (decoded DOS text
// can carry a few), empty when all fit.
QString firstUnstorable(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451) continue;
        QStringEncoder e("windows-1251");
        const QByteArray b = e.encode(QString(c));
        if (e.hasError() || b == "?") return QString(c);
    }
    return {};
}

struct Dbf {
    DBFHandle h = nullptr;
    ~Dbf()
    {
        if (h) DBFClose(h);
    }
};

} // namespace

OksmTable ReadOksm(const QByteArray& bytes)
{
    OksmTable t;
    if (QString e = checkHeader(bytes); !e.isEmpty()) {
        t.error = e;
        return t;
    }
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
    QString hookError;
    tSource = &bytes;
    tHookError = &hookError;
    Dbf dbf;
    dbf.h = DBFOpenLL("oksm.dbf", "rb", &hooks);
    tSource = nullptr;
    if (!dbf.h) {
        tHookError = nullptr;
        t.error = tableError(QStringLiteral("файл не является таблицей dBase") +
                             (hookError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(hookError)));
        return t;
    }
    const int kod = DBFGetFieldIndex(dbf.h, "KOD"), naim = DBFGetFieldIndex(dbf.h, "NAIM");
    if (kod < 0 || naim < 0) {
        tHookError = nullptr;
        t.error = tableError(QStringLiteral("нет поля %1").arg(kod < 0 ? QStringLiteral("KOD") : QStringLiteral("NAIM")));
        return t;
    }
    QStringDecoder decode = decoderFor(DBFGetCodePage(dbf.h));
    QHash<int, int> seen; // code -> record number
    const int n = DBFGetRecordCount(dbf.h);
    for (int i = 0; i < n; ++i) {
        const int number = i + 1;
        if (DBFIsRecordDeleted(dbf.h, i)) continue;
        // the library hands back its one work buffer: each value is copied before the next read
        const char* k = DBFReadStringAttribute(dbf.h, i, kod);
        const QByteArray rawKod = k ? QByteArray(k) : QByteArray();
        const char* rawName = k ? DBFReadStringAttribute(dbf.h, i, naim) : nullptr;
        if (!k || !rawName) {
            t.error = tableError(QStringLiteral("запись %1 не читается").arg(number) +
                                 (hookError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(hookError)));
            break;
        }
        const QString kodText = QString::fromLatin1(rawKod).trimmed();
        bool numeric = false;
        const double value = kodText.toDouble(&numeric);
        if (!numeric || value != double(qint64(value)) || value < 0 || value > 32767) {
            t.error = tableError(QStringLiteral("запись %1: код страны \"%2\" не является целым числом от 0 до 32767")
                                     .arg(number)
                                     .arg(kodText));
            break;
        }
        Country c;
        c.kod = int(value);
        c.name = QString(decode.decode(QByteArray(rawName))).trimmed();
        if (c.name.isEmpty()) {
            t.error = tableError(QStringLiteral("запись %1: нет наименования страны (код %2)").arg(number).arg(c.kod));
            break;
        }
        if (c.name.size() > 100) {
            t.error = tableError(QStringLiteral("запись %1: наименование длиннее 100 знаков").arg(number));
            break;
        }
        if (const QString bad = firstUnstorable(c.name); !bad.isEmpty()) {
            t.error = tableError(QStringLiteral("запись %1: символ \"%2\" не может быть сохранен в базе данных").arg(number).arg(bad));
            break;
        }
        if (const auto it = seen.constFind(c.kod); it != seen.constEnd()) {
            t.error = tableError(QStringLiteral("код %1 повторяется в записях %2 и %3").arg(c.kod).arg(*it).arg(number));
            break;
        }
        seen.insert(c.kod, number);
        t.rows << c;
    }
    tHookError = nullptr;
    if (!t.ok()) t.rows.clear();
    return t;
}

QString FindOksm(const QString& folder)
{
    const QDir d(folder);
    const QStringList found = d.entryList(QDir::Files);
    for (const QString& name : found)
        if (name.compare(QStringLiteral("oksm.dbf"), Qt::CaseInsensitive) == 0) return d.filePath(name);
    return {};
}

OksmTable ReadOksmFile(const QString& path)
{
    OksmTable t;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        t.error = tableError(QStringLiteral("не удалось открыть файл %1 (%2)").arg(path, f.errorString()));
        return t;
    }
    if (f.size() > kOksmMaxBytes) {
        t.error = tableError(QStringLiteral("файл %1 слишком велик для таблицы стран").arg(path));
        return t;
    }
    const QByteArray bytes = f.read(kOksmMaxBytes + 1);
    if (bytes.size() > kOksmMaxBytes) {
        t.error = tableError(QStringLiteral("файл %1 слишком велик для таблицы стран").arg(path));
        return t;
    }
    return ReadOksm(bytes);
}

} // namespace tools
