// The exchange with the payroll program's tables: the cards it creates and
// updates field by field, the contract history, the division list, the
// accrual ledger run twice, failures on either side leaving both as they
// were, read-only levels, two writers at once, and the reconciliation
// workbook.

#include "core/db/access.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "package_check.h"
#include "payroll/sync/dbf_table.h"
#include "payroll/sync/link.h"
#include "payroll/sync/sync.h"
#include "sync_fixture.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"

#include <QFileInfo>
#include <QTest>

#include <thread>

using namespace testing;
using namespace testing::orvek;
namespace ps = ::payroll::sync;

namespace {

// Prepares a payroll folder with the cards a test asks for and a database with one shop and two
// divisions, but no employees; the tests add those with the helpers and commit them themselves.
// There are no windows: tests call the exchange functions directly with s and folder, then compare
// the dbf files with the database. To imitate a workstation dying, a test sets a hook that stops a
// write partway, and the destructor removes such hooks.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    QString folder;
    bool ok = false;
    double org = 0, tt = 0, pod1 = 0, pod2 = 0;
    explicit Fixture(const QList<Row>& cards = {})
    {
        login::state() = login::LoginState();
        login::state().level = 1;
        folder = QDir(wd.path()).filePath(QStringLiteral("orvek"));
        QDir(wd.path()).mkpath(QStringLiteral("FORM_EXCEL"));
        QDir(wd.path()).mkpath(QStringLiteral("TMP_XLS"));
        QFile::copy(QDir(QStringLiteral(TSK_FORMS_DIR)).filePath(QStringLiteral("export.xlsx")),
                    QDir(wd.path()).filePath(QStringLiteral("FORM_EXCEL/export.xlsx")));
        if (!makeFolder(folder, cards)) return;
        if (!openTarget(s, wd.dbFile(), QStringLiteral("embedded")).ok) return;
        org = s.GenId(QStringLiteral("org"));
        s.exec(QStringLiteral("insert into org (id, name, name2) values (?, 'ООО Ромашка', 'ООО РОМАШКА')"), {org});
        tt = s.GenId(QStringLiteral("tt"));
        s.exec(QStringLiteral("insert into tt (id, idorg, name, name2) values (?, ?, 'Магазин 1', 'МАГАЗИН 1')"), {tt, org});
        // division uses tt as the parent, so the shop has to be inserted before this call.
        pod1 = division(QStringLiteral("Касса"));
        pod2 = division(QStringLiteral("Склад"));
        s.exec(QStringLiteral("update config set kod1 = 101, kod2 = 102, kod3 = 103, kod4 = 104, kod5 = 105, kod6 = 106"));
        s.PCommit();
        // Set through a process-wide reference, in milliseconds, so the value stays in force after
        // this fixture is gone.
        ps::LockWaitMs() = 3000;
        ok = true;
    }
    ~Fixture()
    {
        // A failed check leaves the test at once, possibly between setting a hook and clearing it.
        // Clearing here keeps the next test's writes from being interrupted as well.
        ps::SetWriteFailure(nullptr);
        ps::SetAfterFlush(nullptr);
    }
    double division(const QString& name)
    {
        const double id = s.GenId(QStringLiteral("pod"));
        s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, ?, ?, ?)"),
               {id, tt, name, db::UpperTwin(name)});
        return id;
    }
    // An nls of 0 means the employee has no payroll card yet. An invalid date is stored as null.
    // The row is not committed, so the test has to do that before it provokes a rollback.
    double employee(const QString& fam, const QString& im, const QString& ot, const QDate& b, double nls)
    {
        const double id = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2, birthday, nls) values (?, ?, ?, ?, ?, ?, ?)"),
               {id, fam, im, ot, db::UpperTwin(fam.trimmed() + QLatin1Char(' ') + im.trimmed() + QLatin1Char(' ') + ot.trimmed()),
                b.isValid() ? QVariant(b) : QVariant(), nls});
        return id;
    }
    // The list must hold at least six amounts, since it is read without a length check, in the
    // order summa, summa2, procee, sdeln, boln, otpusk.
    double accrual(double idkart, double idpod, int m, int y, const QList<double>& amounts, double itogo)
    {
        const double id = s.GenId(QStringLiteral("tabel"));
        s.exec(QStringLiteral("insert into tabel (id, idkart, idpod, mes, god, summa, summa2, procee, sdeln, boln, "
                              "otpusk, itogo) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, idkart, idpod, m, y, amounts[0], amounts[1], amounts[2], amounts[3], amounts[4], amounts[5], itogo});
        return id;
    }
    QString file(const char* n) const { return QDir(folder).filePath(QString::fromLatin1(n)); }
    double num(const QString& sql, const QVariantList& p = {}) { return db::Num(s.scalar(sql, p)); }
};

Row card(double nls, const char* fam, const char* im, const char* ot, const QDate& b)
{
    return {{"NLS", nls}, {"FAM", QString::fromUtf8(fam)}, {"IM", QString::fromUtf8(im)}, {"OT", QString::fromUtf8(ot)},
            {"BIRTHDAY", b}};
}

// Shared by the payroll card and the employee in a test, so that both sides carry the same
// birthday.
const QDate kBirth(1985, 3, 14);

// Every table's bytes, to see that a failed or refused operation left them as they were.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> m;
    for (const QString& f : QDir(folder).entryList(QDir::Files)) m[f] = bytesOf(QDir(folder).filePath(f));
    return m;
}

} // namespace


#include "personnel/card/payroll_link.h"
#include "personnel/employees/employees.h"
#include "payroll/timesheet/timesheet.h"
#include <QElapsedTimer>

class TestReview4 : public QObject {
    Q_OBJECT
private slots:
    void tornWriteIsLeftDamaged();
    void journalDroppedByUncheckedWriter();
    void cancelledNewEmployeeLeavesCard();
    void refusedTransferHoldsTheMonth();
    void folderSettingIn1251();
};

// A workstation dies in the middle of writing kart.dbf (only the header of
// the new bytes reached the file): the next writer should put it back.
void TestReview4::tornWriteIsLeftDamaged()
{
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth)});
    QVERIFY(f.ok);
    const double b = f.employee(QStringLiteral("Новый"), {}, {}, {}, 0);
    // Committed so that the rollback after the interrupted write undoes the failed card creation
    // and not the employee.
    f.s.PCommit();
    const QByteArray before = bytesOf(f.file("kart.dbf"));
    // With a hook that returns true, CreateCard throws once the new bytes are in the file, before
    // it can tidy up. That leaves the changed table and its undo file side by side, as a crash
    // would.
    ps::SetAfterFlush([] { return true; });
    QVERIFY_THROWS_EXCEPTION(db::Error, ps::CreateCard(f.s, f.folder, QStringLiteral("НОВЫЙ"), {}, {}, {}, b, true));
    ps::SetAfterFlush(nullptr);
    f.s.Rollback();
    // The first 32 bytes of a dbf file hold its record count. Joined below to the old remainder,
    // they make a table that announces two cards but contains one, with the same length as before.
    const QByteArray written = bytesOf(f.file("kart.dbf"));
    QVERIFY(QFile::exists(f.file("kart.dbf") + QStringLiteral(".tsk-undo")));
    // torn: the new header (one record more) and the old rest
    QByteArray torn = written.left(32) + before.mid(32);
    { QFile t(f.file("kart.dbf")); QVERIFY(t.open(QIODevice::WriteOnly)); t.write(torn); }
    // Stays empty if the second creation succeeds, so it separates that outcome from a refusal.
    QString err;
    try {
        ps::CreateCard(f.s, f.folder, QStringLiteral("НОВЫЙ"), {}, {}, {}, b, true);
    } catch (const db::Error& e) { err = e.text; }
    qWarning() << "second create:" << err;
    qWarning() << "journal still there:" << QFile::exists(f.file("kart.dbf") + QStringLiteral(".tsk-undo"));
    qWarning() << "kart.dbf back to before:" << (bytesOf(f.file("kart.dbf")) == before);
    // Two outcomes are accepted: the table is back to its old bytes, or the second creation went
    // through, in which case the file rightly differs by the new card.
    QVERIFY2(bytesOf(f.file("kart.dbf")) == before || err.isEmpty(), "torn table stays damaged, journal gone");
}

// A workstation dies after writing staj.dbf in UpdateContracts, before its
// commit; the next writer of staj.dbf is a contract deletion (no link check).
void TestReview4::journalDroppedByUncheckedWriter()
{
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth)});
    QVERIFY(f.ok);
    const double a = f.employee(QStringLiteral("Орлов"), QStringLiteral("Илья"), {}, kBirth, 1);
    // The contract starts with nls 0, so the database knows of no history record for it in the
    // payroll program.
    const double d = f.s.GenId(QStringLiteral("dog"));
    f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat, num, doljn, ttype, nls) values (?, ?, ?, ?, '1', 'Кассир', 0, 0)"),
             {d, a, f.pod1, QDate(2020, 1, 1)});
    f.s.PCommit();
    const QByteArray before = bytesOf(f.file("staj.dbf"));
    ps::SetAfterFlush([] { return true; });
    QVERIFY_THROWS_EXCEPTION(db::Error, ps::UpdateContracts(f.s, f.folder, a));
    ps::SetAfterFlush(nullptr);
    // After this the database again has no link to the history record, although staj.dbf already
    // contains it. A later sync that trusted both sides as they stand would add the same contract
    // a second time.
    f.s.Rollback();
    // One record from the fixture folder and one from the interrupted write.
    QCOMPARE(readTable(f.file("staj.dbf")).rows.size(), 2);
    // deleting some other history record (id 40 is in the fixture)
    ps::DeleteServiceRecord(f.folder, 40);
    // the next contract sync
    QCOMPARE(ps::UpdateContracts(f.s, f.folder, a), QString());
    const Table st = readTable(f.file("staj.dbf"));
    int live = 0;
    // Deleting a dbf record just marks it and the row stays in the file, so marked rows are left
    // out of the count. The contract is recognised by card number 1 and contract number 1.
    for (int r = 0; r < st.rows.size(); ++r)
        if (!st.deleted[r] && st.num(r, "NLS") == 1 && st.at(r, "NDOG") == QStringLiteral("1")) ++live;
    qWarning() << "history records of the one contract:" << live << "rows" << st.rows.size();
    QCOMPARE(live, 1);
}

// The card window's new employee: the row and the payroll card in the card's
// unit without commit, then "Отмена".
void TestReview4::cancelledNewEmployeeLeavesCard()
{
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth)});
    QVERIFY(f.ok);
    // PayrollCreateCard is given no folder, so the payroll tables have to be open before it is
    // called.
    QVERIFY(ps::OpenPayroll(f.folder));
    double id = 0;
    {
        db::Unit u(f.s);
        // RunAction hands back the error text, and an empty one means the employee was added.
        QVERIFY(db::RunAction([&] { id = personnel::AddEmployee(f.s); }).isEmpty());
        QCOMPARE(personnel::card::PayrollCreateCard(f.s, id, false), QString());
        // Plays the part of the cancel button: nothing has been committed, so both the new row and
        // the new payroll card have to disappear.
        f.s.Rollback();
    }
    // This fixture's destructor does not close the payroll folder, so the test does it, before
    // reading the table from disk.
    ps::ClosePayroll();
    QCOMPARE(f.num(QStringLiteral("select count(*) from kart where id = ?"), {id}), 0.0);
    const Table k = readTable(f.file("kart.dbf"));
    qWarning() << "cards after a cancelled new employee:" << k.rows.size();
    // The count covers the payroll side: the one card from the start remains and the cancelled one
    // is gone.
    QCOMPARE(k.rows.size(), 1);
}

void TestReview4::refusedTransferHoldsTheMonth()
{
    // The card has the employee's number 2 and birthday, but its name is in small letters. The
    // test expects the transfer to be refused with this card.
    Fixture f({card(2, "зайцева", "анна", "", QDate(1990, 7, 1))});
    QVERIFY(f.ok);
    const double b = f.employee(QStringLiteral("Зайцева"), QStringLiteral("Анна"), {}, QDate(1990, 7, 1), 2);
    f.accrual(b, f.pod1, 3, 2024, {1, 2, 3, 4, 5, 6}, 1);
    f.s.PCommit();
    const ps::TransferResult r = ps::TransferAccruals(f.s, f.folder, 3, 2024);
    // A refusal comes back in the result and not as an exception, so no error handling runs here
    // that would end the transaction.
    QVERIFY(!r.ok);
    qWarning() << "refused transfer left the write transaction open:" << f.s.inTransaction();
    // another workstation writes the month's timesheet meanwhile
    db::Session other(QStringLiteral("other"));
    QVERIFY(openTarget(other, f.wd.dbFile(), QStringLiteral("embedded")).ok);
    QString err;
    // The printed time tells an immediate success from one that had to wait for the lock.
    QElapsedTimer t;
    t.start();
    try {
        // Takes the same month as the refused transfer. If that transfer still held its lock, this
        // would throw and err would be filled.
        payroll::LockOpenMonth(other, 3, 2024);
        other.PCommit();
    } catch (const db::Error& e) { err = e.text; }
    qWarning() << "other workstation:" << (err.isEmpty() ? QStringLiteral("ok") : err) << t.elapsed() << "ms";
    // A refused transfer has to give the month back, or nobody else could enter its timesheet
    // while that session stays open.
    QVERIFY2(err.isEmpty(), "the month stays locked by the refused transfer");
}

void TestReview4::folderSettingIn1251()
{
    WorkDir wd;
    // The Cyrillic name is what makes the encoding matter, since plain Latin letters have the same
    // bytes in windows-1251 and UTF-8. The folder itself is not created, because just the setting
    // is read.
    const QString folder = QDir(wd.path()).filePath(QStringLiteral("Зарплата"));
    QFile f(QDir(wd.path()).filePath(QStringLiteral("dbdir.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QStringEncoder e("windows-1251");
    // The line end is part of the case: the reader has to remove it as well as decode the bytes.
    f.write(QByteArray(e(folder)) + "\r\n");
    // Closing writes out the buffered bytes; before that the reader could find an empty file.
    f.close();
    qWarning() << "read back:" << ps::ReadFolderSetting(wd.path());
    QCOMPARE(ps::ReadFolderSetting(wd.path()), folder);
}

// No widgets are used here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestReview4)
#include "test_review4.moc"
