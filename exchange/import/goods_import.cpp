/*
 * Moves goods from a workbook sheet into a work table and from there into the catalogue table
 * tovar. ReadWorkbook fills the table made by CreateWorkTable and notes beside the values the cell
 * they came from. Transfer checks all rows, locks the catalogue, inserts the items it lacks and
 * returns a status per handled row, which ApplyStatuses writes back. Transfer leaves the commit of
 * the catalogue to its caller, while the work table has transactions of its own.
 */
#include "goods_import.h"

#include "core/common/money.h"
#include "core/db/session.h"
#include "reporting/worktable.h"
#include "sheet_reader.h"
#include "warehouse/catalogue/catalogue.h"
#include "warehouse/operations/outcome.h"

#include <QSet>
#include <QSqlQuery>

#include <cmath>

namespace exchange {

using reporting::WorkField;
using reporting::WorkTable;

QString StatusText(int ok)
{
    // NotYet and unknown numbers give an empty text.
    switch (ok) {
    case Transferred: return QStringLiteral("перенесено");
    case AlreadyThere: return QStringLiteral("не перенесено");
    case Skipped: return QStringLiteral("пропущено");
    default: return {};
    }
}

reporting::Result CreateWorkTable(WorkTable& t)
{
    return t.create({WorkField::text(f::NAME, 100), WorkField::num(f::CENA), WorkField::text(f::KOD, 30),
                     WorkField::text(f::KOD5, 30), WorkField::num(f::KOLVO), WorkField::num(f::OK),
                     WorkField::text(f::ATOL, 20), WorkField::date(f::DAT), WorkField::num(f::SRC),
                     WorkField::text(f::LNAME, 20), WorkField::text(f::LKOD, 20), WorkField::text(f::LKOD5, 20),
                     WorkField::text(f::LATOL, 20), WorkField::text(f::LCENA, 20)});
}

QString CheckParams(const ImportParams& p)
{
    if (p.sheet < 1) return QStringLiteral("Номер листа должен быть не меньше 1");
    if (p.firstRow < 1) return QStringLiteral("Номер первой строки должен быть не меньше 1");
    // The name is the one column that must be given; its upper limit is checked with the others in
    // the loop below.
    if (p.name < 1) return QStringLiteral("Столбец наименования товара должен быть указан (от 1 до %1)").arg(kMaxColumn);
    const QPair<int, const char*> cols[] = {{p.name, "наименования товара"}, {p.kod, "кода товара"},
                                            {p.kod5, "производителя"},       {p.cena, "цены реализации"},
                                            {p.kolvo, "остатка"},            {p.atol, "внутреннего кода товара"}};
    for (const auto& [c, what] : cols)
        if (c < 0 || c > kMaxColumn)
            return QStringLiteral("Номер столбца %1 должен быть от 0 до %2").arg(QString::fromUtf8(what)).arg(kMaxColumn);
    return {};
}

QString ImportedText(int rows)
{
    return QStringLiteral("Выполнено\rИмпортировано записей %1\rДалее для переноса в базу данных выполнить Перенос")
        .arg(rows);
}

namespace {

QString Cell(int row, int col)
{
    return reporting::GetAddr(col) + QString::number(row);
}

QString ReadFailure(const char* field, int row, int col)
{
    return QStringLiteral("Ошибка чтения поля %1\r%2").arg(QString::fromUtf8(field), Cell(row, col));
}

} // namespace

// Parameters are checked before the file is opened, and the columns against the sheet before the
// work table is touched. A failure after that point returns r.rows, the number of rows already
// appended.
ReadResult ReadWorkbook(const QString& path, const ImportParams& p, WorkTable& t,
                        const std::function<void(int, int)>& progress)
{
    ReadResult r;
    if (const QString bad = CheckParams(p); !bad.isEmpty()) return {false, QStringLiteral("Ошибка в параметрах\r") + bad, 0};
    const OpenedSheet opened = OpenSheet(path, p.sheet);
    if (!opened.error.isEmpty())
        return {false, QStringLiteral("Не удалось прочитать книгу Excel\r%1\r%2").arg(path, opened.error), 0};
    // No sheet and no error text together mean that the workbook was read but has no sheet of this
    // number.
    if (!opened.sheet)
        return {false, QStringLiteral("В книге нет листа № %1 (листов в книге: %2)").arg(p.sheet).arg(opened.sheetCount), 0};
    const SheetSource& sheet = *opened.sheet;
    const int lastRow = sheet.lastRow(), lastCol = sheet.lastColumn();
    if (lastRow == 0) return {false, QStringLiteral("Лист № %1 пуст").arg(p.sheet), 0};
    // a column beyond every filled cell of the sheet is a slip in the
    // parameters, not a column of empty values
    for (int c : {p.name, p.kod, p.kod5, p.cena, p.kolvo, p.atol})
        if (c > lastCol)
            return {false,
                    QStringLiteral("Ошибка в параметрах\rСтолбец № %1 (%2) за пределами листа: последний заполненный "
                                   "столбец № %3 (%4)")
                        .arg(c)
                        .arg(reporting::GetAddr(c))
                        .arg(lastCol)
                        .arg(reporting::GetAddr(lastCol)),
                    0};

    reporting::WorkRow w(t);
    t.begin();
    // Commits on each way out below, failures included, so the rows read before an unreadable cell
    // stay in the work table.
    struct Commit {
        WorkTable& t;
        ~Commit() { t.commit(); }
    } commit{t};
    // Returns true for a column that is not read (0). On an error cell it fills r with the message
    // and returns false, so the caller just returns r.
    auto readText = [&](int row, int col, const char* field, const QString& name, const QString& where,
                        bool clean) -> bool {
        if (col == 0) return true;
        if (sheet.kind(row, col) == CellKind::Error) {
            r = {false, ReadFailure(field, row, col), r.rows};
            return false;
        }
        // The external code comes in with clean = false and keeps its apostrophes, as in
        // ParseGoodsFile.
        w.set(name, clean ? CleanText(sheet.text(row, col)) : sheet.text(row, col).trimmed());
        w.set(where, QStringLiteral("ячейка ") + Cell(row, col));
        return true;
    };
    auto readNumber = [&](int row, int col, const char* field, const QString& name, bool money) -> bool {
        if (col == 0) return true;
        bool ok = true;
        // A date cell of an .xlsx is a number with a date format, so without this test its day
        // number would be taken as a price or a quantity.
        double v = sheet.kind(row, col) == CellKind::Date ? (ok = false, 0.0) : sheet.number(row, col, &ok);
        if (!ok || !std::isfinite(v)) {
            r = {false, ReadFailure(field, row, col), r.rows};
            return false;
        }
        // Prices are rounded to two decimals; the quantity keeps all of its own.
        if (money) v = common::DRound(common::Decimals(2), v);
        w.set(name, v);
        return true;
    };
    for (int row = p.firstRow; row <= lastRow; ++row) {
        // Has to come before the text is read: an error cell has an empty text and would pass for
        // the end of the list.
        if (sheet.kind(row, p.name) == CellKind::Error) return {false, ReadFailure("НАИМЕНОВАНИЕ", row, p.name), r.rows};
        const QString name = sheet.text(row, p.name);
        // The first blank name ends the list, so totals or notes below a gap are not read. A name
        // made of apostrophes alone passes this test, is stored empty by CleanText and is later
        // skipped by Transfer.
        if (name.trimmed().isEmpty()) break;
        w.set(f::NAME, CleanText(name));
        w.set(f::LNAME, QStringLiteral("ячейка ") + Cell(row, p.name));
        w.set(f::OK, NotYet);
        w.set(f::SRC, row);
        if (!readText(row, p.atol, "ВНУТРЕННИЙ КОД", f::ATOL, f::LATOL, false)) return r;
        if (!readText(row, p.kod, "КОД ТОВАРА", f::KOD, f::LKOD, true)) return r;
        if (!readText(row, p.kod5, "ПРОИЗВОДИТЕЛЬ", f::KOD5, f::LKOD5, true)) return r;
        if (!readNumber(row, p.cena, "ЦЕНА РЕАЛИЗАЦИИ", f::CENA, true)) return r;
        // readNumber keeps no address, so the price's cell is noted here for Transfer's refusal.
        // The quantity needs none, as Transfer does not read it.
        if (p.cena) w.set(f::LCENA, QStringLiteral("ячейка ") + Cell(row, p.cena));
        if (!readNumber(row, p.kolvo, "ОСТАТОК", f::KOLVO, false)) return r;
        w.append();
        ++r.rows;
        if (progress && r.rows % 500 == 0) progress(row, lastRow);
    }
    return r;
}

namespace {

QString Key(const QString& name2, const QString& kod2, const QString& kod52)
{
    // The separator keeps the parts apart: without it name "AB" with code "C" and name "A" with
    // code "BC" would give the same key.
    return name2 + QChar(0x1F) + kod2 + QChar(0x1F) + kod52;
}

// One work row copied into memory, so that writing can wait until all rows are checked. "row" is
// the rowid by which ApplyStatuses finds it again.
struct Pending {
    qint64 row = 0;
    QString name, kod, kod5, atol;
    double cena = 0;
    int ok = 0;
};

QString Refusal(int src, const QString& where, const QString& what)
{
    // The two texts go in by one arg() call, so a "%3" inside a cell's text is not taken for a
    // place mark.
    return QStringLiteral("Запись не может быть перенесена: строка %1, %2\r%3\rПеренос отменен, в базу данных ничего не "
                          "записано")
        .arg(src)
        .arg(where, what);
}

// Checks one value against its column: the width, then the characters.
QString CheckText(const QString& value, int width, const char* what)
{
    // Counts UTF-16 units, so a character outside the basic plane counts as two.
    if (value.size() > width)
        return QStringLiteral("%1 длиннее %2 знаков (%3)").arg(QString::fromUtf8(what)).arg(width).arg(value.size());
    if (const QString bad = db::FirstUnstorable(value); !bad.isEmpty())
        return QStringLiteral("%1 содержит символ «%2», который база данных не хранит").arg(QString::fromUtf8(what), bad);
    return {};
}

// Waits for the catalogue's import lock: the placeholder item (row 0), which
// only the transfer ever locks. Two workstations transferring at once then
// run one after the other, and the second sees what the first committed. A
// conflict reported when the holder commits is retried at once; a lock wait
// that runs out is the busy message.
void LockCatalogue(db::Session& s)
{
    // One try and up to five repeats, six in all; an error that is not a conflict, or a lock wait
    // that ran out, is thrown at once.
    for (int attempt = 0;; ++attempt) {
        try {
            db::Query q = s.exec(QStringLiteral("select id from tovar where id = 0 with lock"), {}, db::Tx::Write);
            // Firebird locks a row as it is fetched, so the result has to be read to its end even
            // though the value is not used. The lock then lasts until the transaction ends.
            while (q.next()) {
            }
            return;
        } catch (const db::Error& e) {
            if (!e.busy() || e.lockTimedOut() || attempt >= 5) throw;
        }
    }
}

} // namespace

// Runs in three steps: copy and check the work rows, lock the catalogue and load its keys, then
// insert. A refusal returns during the first step, before the lock is taken. Database errors come
// out as exceptions, possibly after some inserts, so the caller has to roll back then as well.
TransferResult Transfer(db::Session& s, WorkTable& t, const std::function<void(int, int)>& progress)
{
    TransferResult r;
    if (catalogue::ReadOnlyLevel()) return {false, operations::ReadOnlyText(), 0, 0, {}};

    // every row is checked before anything is written
    QList<Pending> rows;
    {
        QSqlQuery q(t.database());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select rowid, NAME, KOD, KOD5, ATOL, CENA, OK, SRC, LNAME, LKOD, LKOD5, LATOL, LCENA "
                              "from %1 order by rowid")
                   .arg(t.name()));
        while (q.next()) {
            Pending p;
            p.row = q.value(0).toLongLong();
            p.name = q.value(1).toString().trimmed();
            p.kod = q.value(2).toString().trimmed();
            p.kod5 = q.value(3).toString().trimmed();
            p.atol = q.value(4).toString().trimmed();
            p.cena = q.value(5).toDouble();
            p.ok = q.value(6).toInt();
            const int src = q.value(7).toInt();
            // A skipped row is not checked and gets no status, so neither count includes it. Rows
            // marked Transferred earlier are not left out here: they go through the key test again
            // and, once committed, come out as AlreadyThere.
            if (p.ok == Skipped || p.name.isEmpty()) {
                p.ok = Skipped;
                rows << p;
                continue;
            }
            const struct {
                QString value;
                int width;
                const char* what;
                // Index of the value's address in the select above: 8 is LNAME, 9 LKOD, 10 LKOD5
                // and 11 LATOL; the price uses 12, LCENA. A change to the select's column order
                // has to be followed here.
                int where;
            } checks[] = {{p.name, kNameMax, "Наименование товара", 8},
                          {p.kod, kKodMax, "Код товара", 9},
                          {p.kod5, kKod5Max, "Производитель", 10},
                          {p.atol, kAtolMax, "Внутренний код", 11}};
            for (const auto& c : checks)
                if (const QString bad = CheckText(c.value, c.width, c.what); !bad.isEmpty())
                    return {false, Refusal(src, q.value(c.where).toString(), bad), 0, 0, {}};
            qint64 kop = 0;
            // The limit is in kopecks: 9,999,999,999,999 of them are 99,999,999,999.99 roubles.
            // Finiteness and sign are tested before the scaling.
            if (!std::isfinite(p.cena) || p.cena < 0 || !db::ToScaled(p.cena, 2, &kop) || kop > 99'999'999'999'99LL)
                return {false,
                        Refusal(src, q.value(12).toString(),
                                QStringLiteral("Цена реализации %1 вне допустимых пределов").arg(p.cena, 0, 'f', 2)),
                        0, 0, {}};
            rows << p;
        }
    }

    // Must come before the keys are read: read earlier, they would miss the items of a transfer
    // that was still running, and the same goods would be added twice.
    LockCatalogue(s);
    QSet<QString> known;
    {
        // Loads the keys of the whole catalogue once, so the loop below looks them up in memory
        // instead of querying per row.
        db::Query q = s.exec(QStringLiteral("select name2, kod2, kod52 from tovar"), {}, db::Tx::Write);
        while (q.next()) known.insert(Key(db::Text(q.value(0)), db::Text(q.value(1)), db::Text(q.value(2))));
    }
    db::Query insert = s.prepare(QStringLiteral("insert into tovar (id, idgruppa, edizm, usl, price, name, name2, kod, kod2, "
                                                "kod5, kod52, atolkod, cenar) values (gen_id(deti, 1), 0, 'шт.', 0, 0, "
                                                "?, ?, ?, ?, ?, ?, ?, ?)"),
                                 db::Tx::Write);
    int done = 0;
    for (const Pending& p : rows) {
        // Counts skipped rows too, so that progress runs up to rows.size().
        ++done;
        if (progress && done % 200 == 0) progress(done, int(rows.size()));
        if (p.ok == Skipped) continue;
        const QString name2 = db::UpperTwin(p.name), kod2 = db::UpperTwin(p.kod), kod52 = db::UpperTwin(p.kod5);
        const QString key = Key(name2, kod2, kod52);
        // Price and external code are not part of the key: a row that differs from an existing
        // item just in these is not transferred, and the item stays as it is.
        if (known.contains(key)) {
            r.statuses << qMakePair(p.row, int(AlreadyThere));
            ++r.notTransferred;
            continue;
        }
        // The order has to match the "?" marks: name, name2, kod, kod2, kod5, kod52, atolkod,
        // cenar. The column price is not among them and gets 0.
        for (const QVariant& v : {QVariant(p.name), QVariant(name2), QVariant(p.kod), QVariant(kod2), QVariant(p.kod5),
                                  QVariant(kod52), QVariant(p.atol), QVariant(common::DRound(common::Decimals(2), p.cena))})
            insert.addBindValue(v);
        insert.exec();
        // Makes a second row with the same key in this list count as AlreadyThere: of "Bolt" and
        // "BOLT" with equal code and producer just the first is inserted.
        known.insert(key);
        r.statuses << qMakePair(p.row, int(Transferred));
        ++r.transferred;
    }
    r.message = QStringLiteral("Выполнено\rПеренесено товаров: %1\rНе перенесено : %2").arg(r.transferred).arg(r.notTransferred);
    return r;
}

void ApplyStatuses(WorkTable& t, const TransferResult& r)
{
    t.begin();
    // The row ids are those Transfer read, so the work table must not be created anew in between.
    // Rows without a status keep their old OK.
    for (const auto& [row, ok] : r.statuses) t.set(row, {{f::OK, ok}});
    t.commit();
}

} // namespace exchange
