/*
 * Carries employee cards, contracts, divisions and monthly accruals from the main database into
 * the payroll program's dBase tables, and reports where the two sides disagree. A writing
 * operation opens its tables through DbfWork, which locks them, finds its rows by the numbers
 * stored on the main side, edits them in memory and flushes. Where the main database changes too,
 * the order is flush, PCommit, DbfWork::done, so that a failure before the commit still puts the
 * old tables back. Numbers given to new payroll records are stored in kart.nls, dog.nls and
 * tabel.idn1 to idn6, and a later run uses them to update the same records instead of adding more.
 * Tables shared by several operations are opened in one order, kart.dbf first, because each
 * opening takes a lock.
 */
#include "sync.h"

#include "dbf_table.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/access.h"
#include "core/db/session.h"
#include "payroll/timesheet/timesheet.h"
#include "personnel/card/payroll_link.h"
#include "personnel/kladr/kladr.h"
#include "reporting/report.h"

#include <QHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextStream>

#include <array>

namespace payroll::sync {

namespace {

// Spelling in lower case is enough: FolderFile matches names without regard to case, so "kart.DBF"
// on disk is found too.
const QString kKart = QStringLiteral("kart.dbf");
const QString kKart2 = QStringLiteral("kart2.dbf");
const QString kConfig = QStringLiteral("config.dbf");
const QString kConfig2 = QStringLiteral("config2.dbf");
const QString kConfig2010 = QStringLiteral("config2010.dbf");
const QString kStaj = QStringLiteral("staj.dbf");
const QString kFilial = QStringLiteral("filial.dbf");
const QString kLedger = QStringLiteral("obrt1new.dbf");
const QString kNacisl = QStringLiteral("nacisl.dbf");

// Read-only levels change neither database: the payroll tables have no
// session of their own to refuse, so the operations ask the main one first.
void requireWrite(db::Session& s)
{
    if (!db::MayWrite(s)) throw db::Error(db::WriteRefusedText());
}

QString cardsText(const QString& detail)
{
    return personnel::card::CardsNotOpenText() + (detail.isEmpty() ? QString() : QStringLiteral("\r") + detail);
}

struct Employee {
    QString fam, im, ot, fio2;
    QDate birthday;
    double nls = 0;
};

// An id without a row gives a default Employee whose nls is 0, which matchingRow treats as not
// linked, so the callers refuse instead of writing.
Employee readEmployee(db::Session& s, double idkart)
{
    db::Query q = s.exec(QStringLiteral("select fam, im, ot, fio2, birthday, nls from kart where id = ?"), {idkart});
    Employee e;
    if (q.next()) {
        e.fam = db::Text(q.value(0));
        e.im = db::Text(q.value(1));
        e.ot = db::Text(q.value(2));
        e.fio2 = db::Text(q.value(3));
        e.birthday = q.value(4).toDate();
        e.nls = db::Num(q.value(5));
    }
    return e;
}

PayrollPerson personAt(const DbfTable& k, int row)
{
    // need() throws DbfError when a column is missing, so a kart.dbf of another layout stops the
    // operation here rather than giving half-filled people.
    PayrollPerson p;
    p.nls = k.number(row, k.need("NLS"));
    p.fam = k.text(row, k.need("FAM"));
    p.im = k.text(row, k.need("IM"));
    p.ot = k.text(row, k.need("OT"));
    p.birthday = k.date(row, k.need("BIRTHDAY"));
    return p;
}

QString mismatchText(const QString& head, const Employee& e)
{
    // The parts are separated by \r, as in the other message texts here. An invalid birthday
    // leaves nothing after the equals sign.
    return head + QStringLiteral("\r") + e.fio2 + QStringLiteral("\rД.рожд.=") +
           (e.birthday.isValid() ? common::DateText(e.birthday) : QString()) + QStringLiteral("\rСинхронизация прервана.");
}

// The matching card's row in kart.dbf, or -1.
int matchingRow(const DbfTable& k, const Employee& e)
{
    // 0 stands for an employee who has no payroll card yet. The number alone is not enough for a
    // match: names and birthday must agree as well, so that data never lands on a card that now
    // belongs to someone else.
    if (e.nls == 0) return -1;
    const int row = k.find(k.need("NLS"), e.nls);
    if (row < 0) return -1;
    return CardMatches(personAt(k, row), e.fam, e.im, e.ot, e.birthday) ? row : -1;
}

// The cards by number, for checking many employees at once: the last record
// of a number wins, as in DbfTable::find.
QHash<double, int> cardsByNumber(const DbfTable& k)
{
    QHash<double, int> out;
    const int f = k.need("NLS");
    for (int r = 0, n = k.count(); r < n; ++r)
        if (!k.deleted(r)) out.insert(k.number(r, f), r);
    return out;
}

bool cardMatches(const DbfTable& k, const QHash<double, int>& byNumber, const Employee& e)
{
    if (e.nls == 0) return false;
    const auto it = byNumber.constFind(e.nls);
    return it != byNumber.cend() && CardMatches(personAt(k, *it), e.fam, e.im, e.ot, e.birthday);
}

QString place(const QString& tt, const QString& pod)
{
    // Joins type and division name, for example "A" and "B" to "A/B". The slash stays when either
    // part is empty, so a contract without a division gives "/".
    return tt.trimmed() + QLatin1Char('/') + pod.trimmed();
}

// "0.##"
QString shortNumber(double v)
{
    // 160 becomes "160.00" and ends as "160"; 7.5 becomes "7.50" and ends as "7.5"; 7.25 stays.
    // Only zeros after the point are dropped, since the point itself stops the loop, so 100 does
    // not shrink to "1".
    QString t = QString::number(v, 'f', 2);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t;
}

// Did the main database commit these links? Asked of committed data only; the
// statements are the program's own, one per link column.
LinkCheck linkCheck(db::Session& s)
{
    // The lambda holds the session by reference, so the session must outlive the DbfWork that
    // receives it. An empty list answers true, which leaves the written tables as they are.
    return [&s](const QList<DbLink>& links) {
        static const QStringList columns = {QStringLiteral("kart.nls"),   QStringLiteral("dog.nls"),
                                            QStringLiteral("tabel.idn1"), QStringLiteral("tabel.idn2"),
                                            QStringLiteral("tabel.idn3"), QStringLiteral("tabel.idn4"),
                                            QStringLiteral("tabel.idn5"), QStringLiteral("tabel.idn6")};
        for (const DbLink& l : links) {
            const int known = int(columns.indexOf(l.table + QLatin1Char('.') + l.column));
            // A link to a column outside the list cannot be checked, so it counts as committed and
            // does not cause old bytes to be put back. The names placed in the SQL below come from
            // the list, not from the journal's text.
            if (known < 0) return true;
            const QString& c = columns[known];
            const QString table = c.section(QLatin1Char('.'), 0, 0), column = c.section(QLatin1Char('.'), 1);
            const QVariant found = s.scalar(QStringLiteral("select 1 from %1 where id = ? and %2 = ?").arg(table, column),
                                            {l.id, l.value}, db::Tx::Read);
            // No row means that the id is gone or holds another value. One missing link is enough
            // for the whole operation to count as not committed.
            if (!found.isValid()) return false;
        }
        return true;
    };
}

} // namespace

// --- folder --------------------------------------------------------------------------------

QString ReadFolderSetting(const QString& workDir)
{
    QFile f(QDir(workDir).filePath(QStringLiteral("dbdir.txt")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // written by us as UTF-8; a file of the older program is Windows-1251
    const QByteArray raw = f.readLine(4096);
    // Stateless makes an incomplete sequence at the end of the line an error instead of something
    // to be continued by a next call. The Windows-1251 bytes CF EE, for instance, are no valid
    // UTF-8, because EE cannot follow CF, so hasError() turns true and the line is decoded again
    // below.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(raw);
    if (utf8.hasError()) {
        QStringDecoder cp("windows-1251");
        if (cp.isValid()) s = cp.decode(raw);
    }
    // Trimming also removes the line end that readLine leaves in place. An empty result means that
    // no folder is set; OpenPayrollFromSetting then closes the link.
    return s.trimmed();
}

bool WriteFolderSetting(const QString& workDir, const QString& folder)
{
    // QSaveFile writes to a temporary file and replaces dbdir.txt only in commit(), so a failed
    // write keeps the previous setting.
    QSaveFile f(QDir(workDir).filePath(QStringLiteral("dbdir.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    f.write(folder.toUtf8() + "\n");
    return f.commit();
}

bool FolderValid(const QString& folder)
{
    return !FolderFile(folder, kKart).isEmpty();
}

QString NotFoundText(const QString& folder)
{
    return QStringLiteral("По указанному пути база не обнаружена\r") + folder;
}

Folder OpenFolder(const QString& folder)
{
    Folder f;
    f.path = folder;
    // Without kart.dbf none of the other tables is looked for, even if present: the folder counts
    // as no payroll folder at all. The path is filled in all the same.
    if (!FolderValid(folder)) return f;
    auto has = [&](const QString& name) { return !FolderFile(folder, name).isEmpty(); };
    f.kart = true;
    f.kart2 = has(kKart2);
    f.config = has(kConfig);
    f.config2 = has(kConfig2);
    f.config2010 = has(kConfig2010);
    f.staj = has(kStaj);
    return f;
}

int& LockWaitMs()
{
    // Returned by reference, so a caller can change the wait for the DbfWork objects created
    // afterwards. The start value of 10000 ms is 10 seconds.
    static int ms = 10000;
    return ms;
}

// --- cards ---------------------------------------------------------------------------------

bool CardMatches(const PayrollPerson& card, const QString& fam, const QString& im, const QString& ot,
                 const QDate& birthday)
{
    // the card's names exactly as written there: a lower-case card does not match
    return card.fam.trimmed() == db::UpperTwin(fam) && card.im.trimmed() == db::UpperTwin(im) &&
           card.ot.trimmed() == db::UpperTwin(ot) && card.birthday == birthday;
}

QList<PayrollPerson> AllCards(const QString& folder)
{
    DbfWork w(folder, LockWaitMs());
    const DbfTable& k = w.read(kKart);
    QList<PayrollPerson> out;
    for (int r = 0, n = k.count(); r < n; ++r)
        if (!k.deleted(r)) out << personAt(k, r);
    w.done();
    return out;
}

std::optional<PayrollPerson> FindCard(const QString& folder, double nls)
{
    // 0 means no card, so a card in the file that carries no number must not be found by it.
    if (nls == 0) return std::nullopt;
    DbfWork w(folder, LockWaitMs());
    const DbfTable& k = w.read(kKart);
    // The rows were read into memory when the table was opened, and w lives to the end of the
    // function, so the search can follow done().
    w.done();
    const int row = k.find(k.need("NLS"), nls);
    if (row < 0) return std::nullopt;
    return personAt(k, row);
}

std::optional<PayrollPerson> FindPerson(const QString& folder, const QString& fam, const QString& im,
                                        const QString& ot, const QDate& birthday)
{
    std::optional<PayrollPerson> last;
    // No early exit: when several cards describe the same person the last one is taken, in keeping
    // with DbfTable::find, which also prefers the last row.
    for (const PayrollPerson& p : AllCards(folder))
        if (CardMatches(p, fam, im, ot, birthday)) last = p;
    return last;
}

// Adds a kart.dbf row, and a kart2.dbf row where that table exists, then stores the new number in
// the employee's main record and returns it. The number is chosen while kart.dbf is locked for
// writing, so two workstations cannot pick the same one.
double CreateCard(db::Session& s, const QString& folder, const QString& fam, const QString& im, const QString& ot,
                  const QDate& birthday, double idkart, bool commit)
{
    requireWrite(s);
    if (!FolderValid(folder)) throw DbfError(personnel::card::CardsNotOpenText());
    db::Action action(s);
    DbfWork w(folder, LockWaitMs(), linkCheck(s));
    DbfTable& k = w.write(kKart);
    DbfTable* k2 = w.exists(kKart2) ? &w.write(kKart2) : nullptr;
    QString d1c, d1c2, kodtarif;
    // The two codes come from the first live row of config2.dbf. Without the table or without a
    // live row they stay empty, and the card is created all the same.
    if (w.exists(kConfig2)) {
        const DbfTable& c2 = w.read(kConfig2);
        for (int r = 0; r < c2.count(); ++r)
            if (!c2.deleted(r)) {
                d1c = QString::number(qint64(c2.number(r, c2.need("KODUDERJ"))));
                d1c2 = QString::number(qint64(c2.number(r, c2.need("KODUDERJ2"))));
                break;
            }
    }
    if (k2 && w.exists(kConfig2010)) {
        // the tariff code of the current year, else of the first row
        const DbfTable& c = w.read(kConfig2010);
        const int god = c.need("GOD"), kod = c.need("KODTARIF");
        int chosen = -1;
        for (int r = 0; r < c.count(); ++r) {
            if (c.deleted(r)) continue;
            // The first live row is remembered as a fallback. With rows for 2010 and 2011 and a
            // current year of 2011 the second is chosen; in any year that has no row, the first.
            if (chosen < 0) chosen = r;
            if (int(c.number(r, god)) == QDate::currentDate().year()) {
                chosen = r;
                break;
            }
        }
        if (chosen >= 0) kodtarif = c.text(chosen, kod);
    }

    // With 57 as the highest live number the new card gets 58; an empty table gives 1. Rows marked
    // as deleted do not count, so the number of a deleted last card can come up again.
    const double n = k.maxOf(k.need("NLS")) + 1;
    const int row = k.append();
    k.setText(row, k.need("FAM"), fam);
    k.setText(row, k.need("IM"), im);
    k.setText(row, k.need("OT"), ot);
    // append() gives a blank row, so a missing birthday or one before 1901 simply leaves the field
    // empty.
    if (birthday.isValid() && birthday >= QDate(1901, 1, 1)) k.setDate(row, k.need("BIRTHDAY"), birthday);
    k.setNumber(row, k.need("NLS"), n);
    k.setLogical(row, k.need("DAYCAS"), false);
    k.setNumber(row, k.need("PLATVED"), 0);
    k.setText(row, k.need("D1C"), d1c);
    k.setText(row, k.need("D1C2"), d1c2);
    k.setNumber(row, k.need("TABEL"), 1);
    k.setNumber(row, k.need("TABEL2"), 33);
    k.setNumber(row, k.need("NDFL"), 0);
    k.setNumber(row, k.need("VICNAKPLN"), 0);
    k.setText(row, k.need("VIDDOG"), QStringLiteral("Трудовой"));
    // kart2.dbf may still hold a row for this number, for instance from a card deleted only in
    // kart.dbf. That row is kept as it is, because a second one would make the number ambiguous.
    if (k2 && k2->find(k2->need("NLS"), n) < 0) {
        const int r2 = k2->append();
        k2->setNumber(r2, k2->need("NLS"), n);
        k2->setText(r2, k2->need("KODTARIF"), kodtarif);
    }
    s.exec(QStringLiteral("update kart set nls = ? where id = ?"), {n, idkart});
    // Must come before flush(), which stores the links in the journal. After a crash the next
    // writer looks for this kart.nls value to decide between the old and the new table bytes.
    if (commit) w.addLink(QStringLiteral("kart"), idkart, QStringLiteral("nls"), n);
    // If flush() throws, nothing has been committed here; if PCommit() throws, the destructor of w
    // puts the tables back. Calling done() before the commit would give that up.
    w.flush();
    if (commit) s.PCommit();
    w.done();
    action.done();
    return n;
}

// Removes a card only while surname, name and patronymic are all blank, so a card that somebody
// has filled in since is kept. The early returns come before any change, so leaving without done()
// has nothing to put back.
void DropEmptyCard(db::Session& s, const QString& folder, double nls)
{
    requireWrite(s);
    if (nls <= 0) return;
    DbfWork w(folder, LockWaitMs(), linkCheck(s));
    DbfTable& k = w.write(kKart);
    DbfTable* k2 = w.exists(kKart2) ? &w.write(kKart2) : nullptr;
    const int row = k.find(k.need("NLS"), nls);
    if (row < 0) return;
    for (const char* c : {"FAM", "IM", "OT"})
        if (!k.text(row, k.need(c)).trimmed().isEmpty()) return;
    k.markDeleted(row);
    if (k2)
        if (const int r2 = k2->find(k2->need("NLS"), nls); r2 >= 0) k2->markDeleted(r2);
    // The main database is not changed here, so no link is recorded and done() can follow the
    // flush directly.
    w.flush();
    w.done();
}

void WriteNames(db::Session& s, const QString& folder, double nls, const QString& fam, const QString& im,
                const QString& ot, const QDate& birthday)
{
    DbfWork w(folder, LockWaitMs(), linkCheck(s));
    DbfTable& k = w.write(kKart);
    const int row = k.find(k.need("NLS"), nls);
    // A number without a live card is ignored without a message; WriteNames never adds a row.
    if (row < 0) return;
    k.setText(row, k.need("FAM"), fam);
    k.setText(row, k.need("IM"), im);
    k.setText(row, k.need("OT"), ot);
    // An invalid date clears the field, so an old birthday does not survive when the employee no
    // longer has one. 31.12.1900 is also stored as empty, while 01.01.1901 is kept.
    k.setDate(row, k.need("BIRTHDAY"), birthday.isValid() && birthday >= QDate(1901, 1, 1) ? birthday : QDate());
    w.flush();
    w.done();
}

// Returns an empty string on success and otherwise the text for the user. The employee is read
// only after the tables are locked, and nothing is changed until number, names and birthday have
// matched the card.
QString UpdateCard(db::Session& s, const QString& folder, double idkart)
{
    requireWrite(s);
    if (!FolderValid(folder)) return personnel::card::CardsNotOpenText();
    db::Action action(s);
    DbfWork w(folder, LockWaitMs(), linkCheck(s));
    DbfTable& k = w.write(kKart);
    DbfTable* k2 = w.exists(kKart2) ? &w.write(kKart2) : nullptr;
    const Employee e = readEmployee(s, idkart);
    const int row = matchingRow(k, e);
    if (row < 0) {
        w.done();
        action.undo(); // a refusal writes nothing and holds nothing
        return mismatchText(QStringLiteral("Ошибка поиска в основной базе сотрудника"), e);
    }
    db::Query q = s.exec(QStringLiteral("select npfr, inn, koddoc, ser1, pass, vydan, datvyd, datuvoln, pol, phone2, "
                                        "strana, tuvoln, adres, adres2, phone from kart where id = ?"),
                         {idkart});
    if (!q.next()) return mismatchText(QStringLiteral("Ошибка поиска в основной базе сотрудника"), e);
    // The argument is the column's position in the select above, so a column added in the middle
    // shifts the ones after it.
    auto up = [&](int c) { return db::UpperTwin(db::Text(q.value(c))); };
    k.setText(row, k.need("SVPFR"), up(0));
    k.setText(row, k.need("INN"), up(1));
    k.setText(row, k.need("KODDOC"), up(2));
    k.setText(row, k.need("SER1"), up(3));
    k.setText(row, k.need("PASS"), up(4));
    k.setText(row, k.need("VYDAN"), up(5));
    k.setDate(row, k.need("DATVYD"), q.value(6).toDate());
    k.setDate(row, k.need("DATUVOLN"), q.value(7).toDate());
    k.setText(row, k.need("POL"), up(8));
    // PHONE receives phone2; the employee's phone column goes to MOBILN in kart2.dbf further down.
    k.setText(row, k.need("PHONE"), up(9));
    k.setText(row, k.need("STRANA"), up(10).left(3));
    k.setNumber(row, k.need("UVOLN"), db::Num(q.value(11)));
    // The order follows the parts that SplitAddress returns: part i of adres goes to reg[i], and
    // part i of adres2 to res[i]. Reordering one of the arrays would put, say, a street into the
    // house field.
    static const std::array<const char*, 9> reg = {"INDEX", "REGION", "RAYON", "GOROD", "NASPUNKT",
                                                   "ULICA", "DOM",    "KORPUS", "KVART"};
    static const std::array<const char*, 9> res = {"INDEX2", "REGION2", "RAYON2", "GOROD2", "NASPUNKT2",
                                                   "ULICA2", "DOM2",    "KORPUS2", "KVART2"};
    const QStringList a1 = personnel::kladr::SplitAddress(db::Text(q.value(12)));
    const QStringList a2 = personnel::kladr::SplitAddress(db::Text(q.value(13)));
    for (int i = 0; i < 9; ++i) {
        // value(i) gives an empty string past the end of a short list, so parts missing from the
        // new address clear what the card held before.
        k.setText(row, k.need(reg[size_t(i)]), a1.value(i));
        k.setText(row, k.need(res[size_t(i)]), a2.value(i));
    }
    if (k2) {
        const int r2 = k2->find(k2->need("NLS"), e.nls);
        // An employee without a row in kart2.dbf is passed over here; only CreateCard adds rows to
        // that table.
        if (r2 >= 0) k2->setText(r2, k2->need("MOBILN"), db::Text(q.value(14)));
    }
    w.flush();
    s.PCommit();
    w.done();
    action.done();
    return {};
}

// Brings each contract of the employee into staj.dbf as one history record, and the last
// contract's position into kart.dbf. dog.nls holds the record's IDPN3, which makes repeated runs
// update the records instead of adding to them.
QString UpdateContracts(db::Session& s, const QString& folder, double idkart)
{
    struct Contract {
        double id, nls, ttype;
        QDate dat, datend;
        QString num, doljn, pod;
    };
    auto contracts = [&] {
        db::Query q = s.exec(QStringLiteral("select d.id, d.dat, d.datend, d.num, d.doljn, d.ttype, d.nls, t.name, p.name "
                                            "from dog d left join pod p on p.id = d.idpod left join tt t on t.id = p.idtt "
                                            "where d.idkart = ? order by d.dat, d.id"),
                             {idkart});
        QList<Contract> list;
        while (q.next())
            list << Contract{db::Num(q.value(0)), db::Num(q.value(6)), db::Num(q.value(5)), q.value(1).toDate(),
                             q.value(2).toDate(), db::Text(q.value(3)), db::Text(q.value(4)),
                             place(db::Text(q.value(7)), db::Text(q.value(8)))};
        return list;
    };
    // This first look happens without locks, so an employee without contracts succeeds even when
    // the payroll tables are absent or the user may only read.
    if (contracts().isEmpty()) return {};
    requireWrite(s);
    if (!FolderValid(folder) || FolderFile(folder, kStaj).isEmpty()) return personnel::card::ServiceNotOpenText();
    db::Action action(s);
    DbfWork w(folder, LockWaitMs(), linkCheck(s));
    DbfTable& k = w.write(kKart);
    DbfTable& st = w.write(kStaj);
    // read under the tables' locks: another workstation's links committed
    // before we got them are seen, and its history records are not made twice
    const Employee e = readEmployee(s, idkart);
    const QList<Contract> list = contracts();
    if (list.isEmpty()) {
        w.done();
        action.undo(); // a refusal writes nothing and holds nothing
        return {};
    }
    const int row = matchingRow(k, e);
    if (row < 0) {
        w.done();
        action.undo(); // a refusal writes nothing and holds nothing
        return mismatchText(QStringLiteral("Ошибка 2 поиска в основной базе сотрудника"), e);
    }
    const int fId = st.need("IDPN3"), fNls = st.need("NLS"), fN = st.need("N"), fType = st.need("TYPE"),
              fType2 = st.need("TYPE2"), fD1 = st.need("D1"), fD2 = st.need("D2"), fNdog = st.need("NDOG"),
              fDolj = st.need("DOLJNOST"), fPod = st.need("POD");
    // Each new record adds 1 before it uses m, so with a highest IDPN3 of 40 the first new record
    // gets 42 and the next 43.
    double m = st.maxOf(fId) + 1;
    db::Query link = s.prepare(QStringLiteral("update dog set nls = ? where id = ?"));
    for (const Contract& c : list) {
        // A contract counts as new when it was never linked, and also when its record has since
        // been deleted from staj.dbf. In the second case dog.nls is overwritten with the new
        // number.
        int r = c.nls != 0 ? st.find(fId, c.nls) : -1;
        if (r < 0) {
            m += 1;
            r = st.append();
            st.setNumber(r, fNls, e.nls);
            st.setNumber(r, fId, m);
            st.setNumber(r, fN, 1);
            st.setNumber(r, fType, 0);
            st.setNumber(r, fType2, 0);
            link.addBindValue(m);
            link.addBindValue(c.id);
            link.exec();
            // Recorded for new records only: an existing link was there before this run and says
            // nothing about whether this run committed.
            w.addLink(QStringLiteral("dog"), c.id, QStringLiteral("nls"), m);
        }
        // From here on new and existing records are treated alike, so edits made to these fields
        // in the payroll program are replaced. Contract type 1 is stored as TYPE 2, any other as
        // 0.
        st.setNumber(r, fType, c.ttype == 1 ? 2 : 0);
        st.setDate(r, fD1, c.dat);
        st.setDate(r, fD2, c.datend);
        st.setText(r, fNdog, c.num.trimmed());
        st.setText(r, fDolj, c.doljn.trimmed());
        st.setText(r, fPod, c.pod);
    }
    // The query sorts by date and then by id, so last() is the contract with the latest date, and
    // of two on the same day the one with the higher id.
    k.setText(row, k.need("DOLGNOST"), list.last().doljn.trimmed());
    w.flush();
    s.PCommit();
    w.done();
    action.done();
    return {};
}

void DeleteServiceRecord(db::Session& s, const QString& folder, double idpn3)
{
    if (idpn3 == 0) return;
    DbfWork w(folder, LockWaitMs(), linkCheck(s));
    DbfTable& st = w.write(kStaj);
    const int r = st.find(st.need("IDPN3"), idpn3);
    // An unknown number changes nothing; flush() writes only changed tables, so the file then
    // stays untouched.
    if (r >= 0) st.markDeleted(r);
    w.flush();
    w.done();
}

void UpdateDivisions(db::Session& s, const QString& folder)
{
    if (!FolderValid(folder)) return;
    requireWrite(s);
    DbfWork w(folder, LockWaitMs(), linkCheck(s));
    DbfTable& f = w.write(kFilial);
    // The inner joins leave out divisions that have no type or whose type has no organisation.
    // Rows of filial.dbf that match none of the selected divisions are left as they are.
    db::Query q = s.exec(QStringLiteral("select p.id, t.name, p.name from pod p join tt t on t.id = p.idtt "
                                        "join org o on o.id = t.idorg where p.id > 0 order by p.id"));
    const int fKod = f.need("PKOD"), fName = f.need("NAME");
    while (q.next()) {
        const double id = db::Num(q.value(0));
        int r = f.find(fKod, id);
        if (r < 0) {
            r = f.append();
            f.setNumber(r, fKod, id);
        }
        f.setText(r, fName, place(db::Text(q.value(1)), db::Text(q.value(2))));
    }
    w.flush();
    w.done();
}

// --- accruals ------------------------------------------------------------------------------

TransferResult TransferAccruals(db::Session& s, const QString& folder, int month, int year,
                                const std::function<void(int)>& progress)
{
    TransferResult res;
    requireWrite(s);
    if (!FolderValid(folder)) {
        res.message = personnel::card::CardsNotOpenText();
        return res;
    }
    db::Action action(s);
    payroll::LockOpenMonth(s, month, year);
    DbfWork w(folder, LockWaitMs(), linkCheck(s));
    const DbfTable& k = w.read(kKart);
    DbfTable& led = w.write(kLedger);
    const DbfTable& nac = w.read(kNacisl);
    // Only the first six codes belong to timesheet amounts. LoadCodes also returns four more,
    // which this transfer does not use.
    const QList<double> codes = LoadCodes(s).mid(0, 6);
    const int fNacKod = nac.need("KOD");
    for (double code : codes)
        if (nac.find(fNacKod, code) < 0) {
            res.message = QStringLiteral("Не найден код начисления ") + QString::number(qint64(code)) +
                          QStringLiteral(" в справочнике начислений программы ORVEK Заработная плата и Кадры");
            w.done();
            action.undo(); // a refusal writes nothing and holds nothing
            return res;
        }
    if (progress) progress(0);
    db::Query q = s.exec(QStringLiteral("select t.id, t.idn1, t.idn2, t.idn3, t.idn4, t.idn5, t.idn6, t.summa, t.summa2, "
                                        "t.procee, t.sdeln, t.boln, t.otpusk, t.itogo, k.fio2, k.nls, k.fam, k.im, "
                                        "k.ot, k.birthday, tt.name, p.name from tabel t join kart k on k.id = t.idkart "
                                        "left join pod p on p.id = t.idpod left join tt on tt.id = p.idtt "
                                        "where t.mes = ? and t.god = ? order by k.fio2, t.id"),
                         {month, year});
    struct Row {
        double id;
        std::array<double, 6> idn, amount;
        double itogo;
        Employee e;
        QString place;
    };
    QList<Row> rows;
    while (q.next()) {
        Row r;
        r.id = db::Num(q.value(0));
        // Link, amount and code are tied together by position: index 2 means idn3, procee and
        // kod3. The select lists the amounts in the order of the codes for this reason.
        for (int i = 0; i < 6; ++i) {
            r.idn[size_t(i)] = db::Num(q.value(1 + i));
            r.amount[size_t(i)] = db::Num(q.value(7 + i));
        }
        r.itogo = db::Num(q.value(13));
        r.e.fio2 = db::Text(q.value(14));
        r.e.nls = db::Num(q.value(15));
        r.e.fam = db::Text(q.value(16));
        r.e.im = db::Text(q.value(17));
        r.e.ot = db::Text(q.value(18));
        r.e.birthday = q.value(19).toDate();
        r.place = place(db::Text(q.value(20)), db::Text(q.value(21)));
        rows << r;
    }
    // every row is checked before any is written: a month goes across whole or not at all
    const QHash<double, int> cards = cardsByNumber(k);
    for (const Row& r : rows)
        if (!cardMatches(k, cards, r.e)) {
            res.message = mismatchText(QStringLiteral("Ошибка поиска в основной базе сотрудника"), r.e);
            w.done();
            action.undo(); // a refusal writes nothing and holds nothing
            return res;
        }
    const int fId = led.need("ID"), fNls = led.need("NLS"), fWm = led.need("WM"), fWg = led.need("WG"),
              fKod = led.need("KOD"), fKr = led.need("KR"), fNote = led.need("NOTE");
    // the ledger's records by ID, for the lookup of each row's six
    QHash<qint64, int> byId;
    for (int r = 0; r < led.count(); ++r)
        if (!led.deleted(r)) byId.insert(qint64(led.number(r, fId)), r);
    double l = led.maxOf(fId) + 1;
    db::Query link = s.prepare(QStringLiteral("update tabel set idn1 = ?, idn2 = ?, idn3 = ?, idn4 = ?, idn5 = ?, "
                                              "idn6 = ? where id = ?"));
    int done = 0;
    for (Row& r : rows) {
        bool linked = false;
        for (int n = 0; n < 6; ++n) {
            const double code = codes.value(n);
            int rec = -1;
            if (r.idn[size_t(n)] != 0) {
                const auto it = byId.constFind(qint64(r.idn[size_t(n)]));
                // The stored ID alone is not trusted: card, month, year and code must agree too.
                // Otherwise a new record is added and the one found stays untouched, because it
                // may belong to other data.
                if (it != byId.cend() && led.number(*it, fNls) == r.e.nls && int(led.number(*it, fWm)) == month &&
                    int(led.number(*it, fWg)) == year && led.number(*it, fKod) == code)
                    rec = *it;
            }
            if (rec < 0) {
                // As in UpdateContracts the counter starts at the maximum plus 1 and is raised
                // before use: with a highest ID of 500 the first new record gets 502.
                l += 1;
                rec = led.append();
                led.setNumber(rec, fId, l);
                led.setNumber(rec, fNls, r.e.nls);
                led.setNumber(rec, fWm, month);
                led.setNumber(rec, fWg, year);
                led.setNumber(rec, fKod, code);
                byId.insert(qint64(l), rec);
                r.idn[size_t(n)] = l;
                linked = true;
                w.addLink(QStringLiteral("tabel"), r.id, QStringLiteral("idn%1").arg(n + 1), l);
            }
            // Zero amounts are written as well, so an amount that was sent earlier and has since
            // been removed from the timesheet becomes 0 in the ledger.
            led.setNumber(rec, fKr, common::DRound(common::Decimals(2), r.amount[size_t(n)]));
            // The first two codes carry the row's hours: with itogo 160 and place "A/B" the note
            // is "160ч. A/B", for the other four just "A/B". left(25) cuts from the right, so the
            // hours survive a long place name.
            const QString note = (n < 2 ? shortNumber(r.itogo) + QStringLiteral("ч. ") : QString()) + r.place;
            led.setText(rec, fNote, note.left(25));
        }
        // One update stores all six numbers, both kept and new ones. A row whose six records were
        // all found again needs no change in the main database.
        if (linked) {
            for (int n = 0; n < 6; ++n) link.addBindValue(r.idn[size_t(n)]);
            link.addBindValue(r.id);
            link.exec();
        }
        ++done;
        // 1 of 3 rows reports 33. The value 100 is reached before flush() and the commit, so it
        // does not yet mean that the month is stored; res.ok does.
        if (progress) progress(int(double(done) / double(rows.size()) * 100));
    }
    w.flush();
    s.PCommit();
    w.done();
    action.done();
    res.ok = true;
    res.rows = int(rows.size());
    res.message = QStringLiteral("Выполнена синхронизация по начислениям отчетный период ") + common::MonthName(month) +
                  QStringLiteral(" ") + QString::number(year);
    return res;
}

// --- codes ---------------------------------------------------------------------------------

QList<double> LoadCodes(db::Session& s)
{
    db::Query q = s.exec(QStringLiteral("select first 1 kod1, kod2, kod3, kod4, kod5, kod6, vkod1, vkod2, vkod3, vkod4 "
                                        "from config"));
    QList<double> out;
    const bool row = q.next();
    // Ten values come back in any case, zeros when config has no row, so callers can index without
    // checking the size.
    for (int i = 0; i < 10; ++i) out << (row ? db::Num(q.value(i)) : 0.0);
    return out;
}

void SaveCodes(db::Session& s, const QList<double>& codes)
{
    QVariantList p;
    // value(i) supplies 0 for positions that a shorter list lacks, so the statement gets its ten
    // parameters. The update has no where clause and applies to every row of config; with an empty
    // table it stores nothing.
    for (int i = 0; i < 10; ++i) p << common::DRound(common::Decimals(2), codes.value(i));
    s.exec(QStringLiteral("update config set kod1 = ?, kod2 = ?, kod3 = ?, kod4 = ?, kod5 = ?, kod6 = ?, vkod1 = ?, "
                          "vkod2 = ?, vkod3 = ?, vkod4 = ?"),
           p);
}

const QStringList& CodeCaptions()
{
    // The order is that of the columns in LoadCodes and SaveCodes: caption 0 belongs to kod1,
    // caption 6 to vkod1.
    static const QStringList c = {QStringLiteral("По тарифу"),  QStringLiteral("Выслуга"),
                                  QStringLiteral("Прочее"),     QStringLiteral("Сдельные"),
                                  QStringLiteral("Больничные"), QStringLiteral("Отпускные"),
                                  QStringLiteral("Аванс"),      QStringLiteral("ГСМ"),
                                  QStringLiteral("Текущие выплаты"), QStringLiteral("Налог")};
    return c;
}

// --- reconciliation ------------------------------------------------------------------------

QList<ReconRow> Reconcile(db::Session& s, const QString& folder)
{
    QHash<qint64, PayrollPerson> cards;
    // For a repeated number the later card replaces the earlier one, the same choice that the
    // transfers make.
    for (const PayrollPerson& p : AllCards(folder)) cards.insert(qint64(p.nls), p);
    db::Query q = s.exec(QStringLiteral("select fam, im, ot, birthday, nls from kart where id > 0 order by fam, im, ot"));
    QList<ReconRow> out;
    while (q.next()) {
        ReconRow r;
        r.fam = db::Text(q.value(0));
        r.im = db::Text(q.value(1));
        r.ot = db::Text(q.value(2));
        r.birthday = q.value(3).toDate();
        r.nls = db::Num(q.value(4));
        const auto it = cards.constFind(qint64(r.nls));
        if (it != cards.cend()) {
            if (CardMatches(*it, r.fam, r.im, r.ot, r.birthday)) continue;
            r.found = true;
            r.card = *it;
        }
        out << r;
    }
    return out;
}

ReconResult WriteReconciliation(db::Session& s, const QString& folder)
{
    ReconResult res;
    if (!FolderValid(folder)) {
        res.message = personnel::card::CardsNotOpenText();
        return res;
    }
    const QList<ReconRow> rows = Reconcile(s, folder);
    reporting::ExcelReport rep(QStringLiteral("export.xls"), QStringLiteral("J"));
    const reporting::Result started = rep.start();
    if (!started.ok) {
        res.message = started.message;
        return res;
    }
    // Set before the rows are written, so the caller knows the work file even when finish() fails.
    res.workFile = rep.workFile();
    const QStringList head = {QStringLiteral("Фамилия база"),  QStringLiteral("Имя база"),
                              QStringLiteral("Отчество база"), QStringLiteral("Д.рожд. база"),
                              QStringLiteral("Фамилия ORVEK"), QStringLiteral("Имя ORVEK"),
                              QStringLiteral("Отчество ORVEK"), QStringLiteral("Д.рожд. ORVEK"),
                              QStringLiteral("ID kart.NLS"),   QStringLiteral("Примечание")};
    for (int c = 0; c < head.size(); ++c) rep.cell(reporting::GetAddr(c + 1) + QStringLiteral("1"), head[c]);
    rep.beginRows(1, 2, 10);
    auto dateText = [](const QDate& d) { return d.isValid() ? common::DateText(d) : QString(); };
    for (const ReconRow& r : rows) {
        // Columns 5 to 8 are filled only for a card that was found. Without clearing, a row
        // without a card would show the one from the row before it.
        rep.clearBuffer();
        rep.set(1, r.fam);
        rep.set(2, r.im);
        rep.set(3, r.ot);
        rep.set(4, dateText(r.birthday));
        if (r.found) {
            rep.set(5, r.card.fam);
            rep.set(6, r.card.im);
            rep.set(7, r.card.ot);
            rep.set(8, dateText(r.card.birthday));
        }
        rep.set(9, r.nls);
        rep.set(10, r.found ? QStringLiteral("НЕ СОВПАДЕНИЕ ФИО + Д.Рожд.") : QStringLiteral("НЕ НАЙДЕНО ФИО + Д.Рожд."));
        rep.writeRow();
    }
    rep.sheet().autoFitColumns(1, 10);
    const reporting::Result fin = rep.finish();
    if (!fin.ok) {
        res.message = fin.message;
        return res;
    }
    res.ok = true;
    res.message = QStringLiteral("Выполнено !");
    return res;
}

} // namespace payroll::sync
