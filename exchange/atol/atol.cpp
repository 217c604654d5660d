/*
 * Moves goods between the database and the text files of the ATOL registers, in both directions.
 * Incoming bytes are parsed whole and copied line by line into the import's work table. On the way
 * out, an item gets an external code if it has none and becomes an ExportRow; rows are turned into
 * records, the records into one file, and the file is put into the exchange folder. The folder and
 * file name come from the settings, which are checked again before each write.
 */
#include "atol.h"

#include "core/common/money.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "reporting/worktable.h"
#include "warehouse/catalogue/catalogue.h"
#include "warehouse/operations/outcome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace exchange::atol {

ReadResult ReadGoodsFile(const QByteArray& bytes, reporting::WorkTable& t)
{
    // Parsing ends before the first row is added. If it stopped at a bad line, the lines before it
    // are still appended and committed to the work table, and the failure travels in ok and
    // message.
    const GoodsFile file = ParseGoodsFile(bytes);
    ReadResult r;
    reporting::WorkRow w(t);
    t.begin();
    // Gives the text that tells where in the line a value was found, such as "поле 5" for the
    // name, stored beside the value itself.
    auto where = [](int n) { return QStringLiteral("поле %1").arg(n); };
    for (const GoodsLine& g : file.lines) {
        w.set(f::NAME, g.name)
            .set(f::OK, g.name.isEmpty() ? Skipped : NotYet)
            .set(f::ATOL, g.atol)
            .set(f::KOD, g.kod)
            .set(f::KOD5, g.kod5)
            .set(f::CENA, g.cena)
            .set(f::SRC, g.line)
            .set(f::LNAME, where(5))
            .set(f::LATOL, where(2))
            .set(f::LKOD, where(4))
            .set(f::LKOD5, where(6))
            .set(f::LCENA, where(7));
        w.append();
        ++r.rows;
    }
    t.commit();
    r.ok = file.ok;
    r.message = file.message;
    return r;
}

ReadResult ReadGoodsFile(const QString& path, reporting::WorkTable& t)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("Файл не открывается\r%1\r%2").arg(path, f.errorString()), 0};
    // a goods list of the registers is far smaller; a larger file is not one
    if (f.size() > 256ll << 20) return {false, QStringLiteral("Файл слишком велик для файла обмена\r%1").arg(path), 0};
    // Read into memory in one piece, which the limit of 256 MiB above keeps bounded.
    return ReadGoodsFile(f.readAll(), t);
}

QString FileField(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char(';'), QLatin1Char(','));
    // Each character is replaced on its own, so a CR LF inside a name becomes two spaces. The two
    // Unicode line and paragraph separators count as line breaks as well.
    for (QChar& c : v)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QChar(0x2028) ||
            c == QChar(0x2029))
            c = QLatin1Char(' ');
    return v.trimmed();
}

QString ItemRecord(const ExportRow& r, int variant)
{
    const QString name = FileField(r.name);
    // The name fills two fields in a row. The price has two decimals and a point in any locale, so
    // 12.5 is written as 12.50. Text values pass through FileField, since a stray ";" would shift
    // all the fields after it.
    const QString head = FileField(r.atolkod) + QLatin1Char(';') + FileField(r.kod) + QLatin1Char(';') + name +
                         QLatin1Char(';') + name + QLatin1Char(';') +
                         QString::number(common::DRound(common::Decimals(2), r.cena), 'f', 2) + QLatin1Char(';');
    // Any variant other than 2 gets the layout of variant 1, which also names the group.
    if (variant == 2) return head + QStringLiteral("10000;;0,1,1,0,0,0,0,1;;;;;;1;;;1;;;;;;3;;;;;;;;;;");
    return head + QStringLiteral("10000;0;1;0;;0;0;0;1;0;") + kGroupCode + QStringLiteral(";1;3;;");
}

QByteArray ExchangeFile(const QList<ExportRow>& rows, int variant)
{
    // The last head line defines the group kGroupCode, to which the records of variant 1 refer, so
    // it has to come before them.
    QString text = QStringLiteral("##@@&&\r\n#\r\n$$$REPLACEQUANTITYWITHOUTSALE\r\n") + kGroupCode +
                   QStringLiteral(";;Товары импорт из ORVEK Склад;Товары импорт из ORVEK Склад;0;0;0;0;0;;0;0;0;1;0;0;0;1;;\r\n");
    for (const ExportRow& r : rows) text += ItemRecord(r, variant) + QStringLiteral("\r\n");
    return ToCp1251(text);
}

Settings ReadSettings(db::Session& s)
{
    Settings st;
    db::Query q = s.exec(QStringLiteral("select atoldir, atolfname from config2"));
    if (q.next()) {
        st.dir = db::Text(q.value(0));
        st.fileName = db::Text(q.value(1));
    }
    // Each default is applied by itself, so a stored folder is kept when only the file name is
    // empty.
    if (st.dir.isEmpty()) st.dir = QDir::toNativeSeparators(login::workDir());
    if (st.fileName.isEmpty()) st.fileName = kDefaultFileName;
    return st;
}

QString CheckSettings(const Settings& st)
{
    // Checks the trimmed values because SaveSettings and WriteExchangeFile use them trimmed; the
    // three must stay in step.
    const QString dir = st.dir.trimmed(), name = st.fileName.trimmed();
    if (dir.isEmpty()) return QStringLiteral("Не указана папка обмена");
    if (dir.size() > kDirMax) return QStringLiteral("Путь к папке обмена длиннее %1 знаков").arg(kDirMax);
    if (name.isEmpty()) return QStringLiteral("Не указано имя файла для выгрузки");
    if (name.size() > kFileNameMax) return QStringLiteral("Имя файла для выгрузки длиннее %1 знаков").arg(kFileNameMax);
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return QStringLiteral("Имя файла для выгрузки должно быть только именем файла, без папки");
    // These two pass the character test above but name folders.
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("Имя файла для выгрузки должно быть только именем файла, без папки");
    for (const QString& v : {dir, name})
        if (const QString bad = db::FirstUnstorable(v); !bad.isEmpty())
            return QStringLiteral("Символ «%1» не может быть сохранен в настройках").arg(bad);
    return {};
}

bool SaveSettings(db::Session& s, const Settings& st)
{
    if (catalogue::ReadOnlyLevel()) return false;
    // Has no where clause, as ReadSettings takes the first row without one. The values are stored
    // as given, so the caller runs CheckSettings first.
    s.exec(QStringLiteral("update config2 set atoldir = ?, atolfname = ?"), {st.dir.trimmed(), st.fileName.trimmed()});
    return true;
}

WriteResult WriteExchangeFile(const Settings& st, const QList<ExportRow>& rows, int variant)
{
    WriteResult r;
    if (catalogue::ReadOnlyLevel()) {
        r.message = operations::ReadOnlyText();
        return r;
    }
    if (const QString bad = CheckSettings(st); !bad.isEmpty()) {
        r.message = bad;
        return r;
    }
    const QDir dir(QDir::fromNativeSeparators(st.dir.trimmed()));
    r.path = QDir::toNativeSeparators(dir.filePath(st.fileName.trimmed()));
    // A missing folder is reported, not created. path is already set by then, so the caller has it
    // even on failure.
    if (!dir.exists()) {
        r.message = QStringLiteral("Ошибка ввода/вывода: папка обмена не найдена\r%1").arg(QDir::toNativeSeparators(dir.path()));
        return r;
    }
    QSaveFile out(dir.filePath(st.fileName.trimmed()));
    // Without this, QSaveFile might write straight into the old file where no temporary one can be
    // made; now open fails instead.
    out.setDirectWriteFallback(false);
    const QByteArray bytes = ExchangeFile(rows, variant);
    // The old file is replaced only by commit, so a failed open or a short write leaves it as it
    // was.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        r.message = QStringLiteral("Ошибка ввода/вывода при записи файла\r%1\r%2").arg(r.path, out.errorString());
        return r;
    }
    r.ok = true;
    r.message = QStringLiteral("Выгружено в файл %1\rКоличество выгруженных товаров: %2").arg(r.path).arg(rows.size());
    return r;
}

QString GiveExternalCode(db::Session& s, double idtovar)
{
    // Three outcomes: nullopt when the item is gone, an empty string when it has no code,
    // otherwise the code.
    auto current = [&]() -> std::optional<QString> {
        db::Query q = s.exec(QStringLiteral("select atolkod from tovar where id = ?"), {idtovar}, db::Tx::Write);
        if (!q.next()) return std::nullopt;
        return db::Text(q.value(0));
    };
    std::optional<QString> code = current();
    if (!code) return {};
    if (!code->isEmpty() || catalogue::ReadOnlyLevel()) return *code;
    // The number is appended without padding: a generator value of 57 gives 99999957.
    const QString made = kGroupCode + QString::number(qint64(s.GenId(QStringLiteral("atol"))));
    // The condition is tested again by the database at the moment of writing. If no row changes,
    // the new number is dropped and the code is read once more; an item deleted meanwhile gives an
    // empty string.
    db::Query q = s.exec(QStringLiteral("update tovar set atolkod = ? where id = ? and (atolkod is null or trim(atolkod) = '')"),
                         {made, idtovar}, db::Tx::Write);
    if (q.numRowsAffected() > 0) return made;
    // another workstation gave one in the meantime: that one stays
    return current().value_or(QString());
}

std::optional<ExportRow> ExportRowFor(db::Session& s, double idtovar)
{
    // Called before the select, so that the row can already carry a new code.
    const QString code = GiveExternalCode(s, idtovar);
    db::Query q = s.exec(QStringLiteral("select name, kod, atolkod, cenar, stnds from tovar where id = ?"), {idtovar});
    if (!q.next()) return std::nullopt;
    ExportRow r;
    r.id = idtovar;
    r.name = db::Text(q.value(0));
    r.kod = db::Text(q.value(1));
    r.atolkod = db::Text(q.value(2));
    // The select may not show a code written just before it, so the one returned above is used.
    if (r.atolkod.isEmpty()) r.atolkod = code;
    r.cena = catalogue::PriceWithVat(db::Num(q.value(3)), db::Num(q.value(4)));
    return r;
}

} // namespace exchange::atol
