/*
 * Reads a dBase table of countries into code and name pairs, accepting the table as a whole or not
 * at all. FindOksm locates the file, ReadOksmFile loads it within a size limit, and ReadOksm
 * checks the bytes and then each record. Problems are reported in the error text of the returned
 * OksmTable rather than thrown, so a caller must look at it before using the rows.
 */
#include "oksm.h"

#include "core/dbf/memdbf.h"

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

QString tableError(const QString& what)
{
    return QStringLiteral("Таблица стран oksm: %1").arg(what);
}

// The first character a Windows-1251 column cannot hold (decoded DOS text
// can carry a few), empty when all fit.
QString firstUnstorable(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // ASCII, the letters А to я, Ё and ё are known to fit and skip the encoder. A real "?"
        // passes here too, so a "?" coming out of the encoder below can only be a substitute.
        if (u < 0x80 || (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451) continue;
        QStringEncoder e("windows-1251");
        const QByteArray b = e.encode(QString(c));
        if (e.hasError() || b == "?") return QString(c);
    }
    return {};
}

// Closes the handle on every return path of ReadOksm. It must not be copied, as both copies would
// close the same handle.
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
    if (QString e = dbf::CheckHeader(bytes); !e.isEmpty()) {
        t.error = tableError(e);
        return t;
    }
    QString hookError;
    // the library's messages while reading records, too
    const dbf::ErrorCapture capture(&hookError);
    // Declared after hookError and capture, so it is destroyed before them: the table closes while
    // its messages still have somewhere to go.
    Dbf table;
    table.h = dbf::OpenInMemory(&bytes, &hookError);
    if (!table.h) {
        t.error = tableError(QStringLiteral("файл не является таблицей dBase") +
                             (hookError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(hookError)));
        return t;
    }
    const int kod = DBFGetFieldIndex(table.h, "KOD"), naim = DBFGetFieldIndex(table.h, "NAIM");
    if (kod < 0 || naim < 0) {
        t.error = tableError(QStringLiteral("нет поля %1").arg(kod < 0 ? QStringLiteral("KOD") : QStringLiteral("NAIM")));
        return t;
    }
    QStringDecoder decode(dbf::CodecOf(table.h).constData());
    QHash<int, int> seen; // code -> record number
    const int n = DBFGetRecordCount(table.h);
    for (int i = 0; i < n; ++i) {
        // Counted from 1 and including deleted records, so the number in a message is the record's
        // position in the file.
        const int number = i + 1;
        if (DBFIsRecordDeleted(table.h, i)) continue;
        // the library hands back its one work buffer: each value is copied before the next read
        const char* k = DBFReadStringAttribute(table.h, i, kod);
        const QByteArray rawKod = k ? QByteArray(k) : QByteArray();
        const char* rawName = k ? DBFReadStringAttribute(table.h, i, naim) : nullptr;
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
        // The map keeps the record number of each code, so the message can name both places.
        // Deleted records were skipped above and never count as duplicates.
        if (const auto it = seen.constFind(c.kod); it != seen.constEnd()) {
            t.error = tableError(QStringLiteral("код %1 повторяется в записях %2 и %3").arg(c.kod).arg(*it).arg(number));
            break;
        }
        seen.insert(c.kod, number);
        t.rows << c;
    }
    // One bad record discards the rows collected before it, so a caller cannot load part of the
    // table by mistake.
    if (!t.ok()) t.rows.clear();
    return t;
}

QString FindOksm(const QString& folder)
{
    const QDir d(folder);
    const QStringList found = d.entryList(QDir::Files);
    // Names are compared here instead of opening a fixed one, so "OKSM.DBF" is found on a
    // case-sensitive file system too. A folder without a match gives an empty string.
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
    // The size was checked before reading, but the file may grow in between; one extra byte is
    // requested so that the excess shows up in the check below.
    const QByteArray bytes = f.read(kOksmMaxBytes + 1);
    if (bytes.size() > kOksmMaxBytes) {
        t.error = tableError(QStringLiteral("файл %1 слишком велик для таблицы стран").arg(path));
        return t;
    }
    return ReadOksm(bytes);
}

} // namespace tools
