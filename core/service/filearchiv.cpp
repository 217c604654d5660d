/*
 * Stores files whole as rows of filearchiv, lists them by owner and writes their content back to
 * disk. On the way in, AddAttachment cuts the path to a bare name, checks name, note and size,
 * then inserts the row. On the way out, the list carries no content: AttachmentData fetches it by
 * id, and WriteInto or WriteChosen saves it through the shared writeFile. Nothing is kept between
 * calls, and the refusals made here are thrown as db::Error.
 */
#include "filearchiv.h"

#include "core/common/money.h"
#include "core/db/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tools {

namespace {

constexpr int kNameWidth = 250; // filename and note columns

// Tests the mode exactly as ownerId does, so the column and the value bound to it belong to the
// same owner; any mode but 2 means idkart.
QString ownerColumn(const AttachmentOwner& o)
{
    return o.mode == 2 ? QStringLiteral("idkand") : QStringLiteral("idkart");
}

double ownerId(const AttachmentOwner& o)
{
    return o.mode == 2 ? o.idkand : o.idkart;
}

} // namespace

QList<Attachment> ListAttachments(db::Session& s, const AttachmentOwner& owner)
{
    QList<Attachment> list;
    // the column is one of two fixed names, chosen by the mode
    db::Query q = s.exec(QStringLiteral("select id, filename, note, fsize from filearchiv where %1 = ? order by id")
                             .arg(ownerColumn(owner)),
                         {ownerId(owner)});
    while (q.next()) {
        Attachment a;
        a.id = db::Num(q.value(0));
        a.filename = db::Text(q.value(1));
        a.note = db::Text(q.value(2));
        a.fsize = db::Text(q.value(3));
        list << a;
    }
    return list;
}

double SizeMb(qint64 bytes)
{
    return common::DRound(common::Decimals(2), double(bytes) / 1048576.0);
}

QString SizeText(double mb)
{
    // QString::number ignores the locale and writes a point, so one replacement is enough: 15.01
    // becomes "15,01".
    return QString::number(mb, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString SizeRefusal(qint64 bytes, const QString& path)
{
    const double mb = SizeMb(bytes);
    // The rounded size is compared, so 15.004 Mb counts as 15.00 and is accepted, while 15.01 is
    // refused.
    if (mb <= kMaxAttachmentMb) return {};
    return QStringLiteral("Размер загружаемого файла ") + SizeText(mb) +
           QStringLiteral(" Мб превышает максимально допустимый размер (15 Мб)") + QLatin1Char('\r') + path;
}

QString StoredName(const QString& path)
{
    // With no separator both searches give -1, and mid(0) keeps the whole text. "C:\docs\a.pdf"
    // gives "a.pdf"; a path ending in a separator gives an empty name, which AddAttachment
    // refuses.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1).trimmed();
}

QString SafeFileName(const QString& stored, double id)
{
    QString name = StoredName(stored);
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"|?*").contains(c)) c = QLatin1Char('_');
    // a name of dots alone is a folder, not a file
    bool dots = true;
    // An empty name also leaves dots true, so it gets the substitute name just as ".." does.
    for (const QChar c : name) dots = dots && c == QLatin1Char('.');
    if (dots) name = QStringLiteral("файл") + QString::number(qint64(std::llround(id)));
    return name;
}

double AddAttachment(db::Session& s, const AttachmentOwner& owner, const QString& path, const QString& note)
{
    const QString name = StoredName(path);
    const QString text = note.trimmed();
    if (name.isEmpty()) throw db::Error(QStringLiteral("Не выбран файл"));
    if (name.size() > kNameWidth) throw db::Error(QStringLiteral("Имя файла длиннее %1 знаков").arg(kNameWidth));
    if (text.size() > kNameWidth) throw db::Error(QStringLiteral("Примечание длиннее %1 знаков").arg(kNameWidth));
    db::CheckStorable(QStringLiteral("Имя файла"), name);
    db::CheckStorable(QStringLiteral("Примечание"), text);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw db::Error(QStringLiteral("Не удалось открыть файл %1\r%2").arg(path, f.errorString()));
    // the size is checked before reading, and again on what was read (the
    // file may have grown since the dialog)
    if (const QString refusal = SizeRefusal(f.size(), path); !refusal.isEmpty()) throw db::Error(refusal);
    // 5243 bytes is just over 0.005 Mb, the point where rounding reaches 15.01. Reading one byte
    // past the limit is therefore enough for the second check to refuse a grown file, without
    // loading the rest of it.
    const qint64 limit = qint64(kMaxAttachmentMb * 1048576.0) + 5243; // 15.00 after rounding
    const QByteArray data = f.read(limit + 1);
    if (f.error() != QFileDevice::NoError) throw db::Error(QStringLiteral("Не удалось прочитать файл %1\r%2").arg(path, f.errorString()));
    if (const QString refusal = SizeRefusal(data.size(), path); !refusal.isEmpty()) throw db::Error(refusal);
    // The id is drawn only after every check has passed, so a refused file uses up no generator
    // value.
    const double id = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into filearchiv (id, idkart, idkand, filename, note, fsize, poletext) "
                          "values (?, ?, ?, ?, ?, ?, ?)"),
           {id, owner.mode == 1 ? owner.idkart : 0.0, owner.mode == 2 ? owner.idkand : 0.0, name, text,
            SizeText(SizeMb(data.size())) + QStringLiteral(" Мб"), data},
           db::Tx::Write);
    return id;
}

void DeleteAttachment(db::Session& s, double id)
{
    s.exec(QStringLiteral("delete from filearchiv where id = ?"), {id}, db::Tx::Write);
}

QByteArray AttachmentData(db::Session& s, double id)
{
    const QVariant v = s.scalar(QStringLiteral("select poletext from filearchiv where id = ?"), {id});
    return v.isNull() ? QByteArray() : v.toByteArray();
}

namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    // QSaveFile replaces the target only in commit(); if opening, writing or committing fails, a
    // file already at that path keeps its old content.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        throw db::Error(QStringLiteral("Не удалось записать файл %1\r%2").arg(path, out.errorString()));
}

} // namespace

QString WriteInto(const QString& folder, const QString& name, const QByteArray& data)
{
    // The id is passed as 0, so a name that is empty or only dots is written as "файл0".
    const QString bare = SafeFileName(name, 0);
    const QDir dir(folder);
    const QString path = dir.absoluteFilePath(bare);
    // a bare name cannot climb out; the check keeps it so whatever the name held
    if (QFileInfo(path).absoluteDir().absolutePath() != QDir(dir.absolutePath()).absolutePath())
        throw db::Error(QStringLiteral("Недопустимое имя файла: %1").arg(name));
    writeFile(path, data);
    return path;
}

void WriteChosen(const QString& path, const QByteArray& data)
{
    writeFile(path, data);
}

} // namespace tools
