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
#include "personnel/card/payroll_link.h"
#include "personnel/employees/employees.h"
#include "payroll/timesheet/timesheet.h"
#include "sync_fixture.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTest>

#include <thread>

using namespace testing;
using namespace testing::orvek;
namespace ps = ::payroll::sync;

namespace {

// Pairs a folder of payroll tables with an embedded main database, so that a test can compare both
// sides after each operation. The main side gets one organisation, one trade point and two
// divisions, while employees and accruals are added by the tests. The helpers that insert rows do
// not commit, so a test calls PCommit when its data is ready.
struct Fixture {
    WorkDir wd;
    ScriptedPlatform ui;
    db::Session s{QStringLiteral("t")};
    QString folder;
    // Set by the last step of the constructor. A test checks it first, because the ids below stay
    // 0 when the folder or the database could not be prepared.
    bool ok = false;
    double org = 0, tt = 0, pod1 = 0, pod2 = 0;
    // The given rows become the contents of kart.dbf. Without them the table exists but has no
    // cards.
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
        pod1 = division(QStringLiteral("Касса"));
        pod2 = division(QStringLiteral("Склад"));
        // One payroll code for each of the six amounts of an accrual. The transfer writes them as
        // KOD, so amount n, counted from 1, is expected under 100 + n.
        s.exec(QStringLiteral("update config set kod1 = 101, kod2 = 102, kod3 = 103, kod4 = 104, kod5 = 105, kod6 = 106"));
        s.PCommit();
        // The waiting limit is shared by the whole process, and lockedTableIsABoundedWait lowers
        // it to 200, so each fixture sets it again.
        ps::LockWaitMs() = 3000;
        ok = true;
    }
    // Both hooks are shared by the whole process. A failed check leaves its test early, before the
    // test's own clearing, and without this the next tests would run with simulated failures.
    ~Fixture()
    {
        ps::SetWriteFailure(nullptr);
        ps::SetAfterFlush(nullptr);
    }
    // Adds a division under the fixture's trade point. Its name in the payroll tables is expected
    // as both names joined, for example "Магазин 1/Касса".
    double division(const QString& name)
    {
        const double id = s.GenId(QStringLiteral("pod"));
        s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, ?, ?, ?)"),
               {id, tt, name, db::UpperTwin(name)});
        return id;
    }
    // The name parts are stored as given, spaces and case included, so tests can check how the
    // exchange normalises them. The fio2 twin is built from trimmed parts in capitals. An invalid
    // date is stored as null, and nls 0 means the employee is not linked to a payroll card.
    double employee(const QString& fam, const QString& im, const QString& ot, const QDate& b, double nls)
    {
        const double id = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2, birthday, nls) values (?, ?, ?, ?, ?, ?, ?)"),
               {id, fam, im, ot, db::UpperTwin(fam.trimmed() + QLatin1Char(' ') + im.trimmed() + QLatin1Char(' ') + ot.trimmed()),
                b.isValid() ? QVariant(b) : QVariant(), nls});
        return id;
    }
    // amounts needs six values, in the order summa, summa2, procee, sdeln, boln, otpusk. itogo is
    // the number that the transfer puts into the note as hours. The links idn1 to idn6 are not set
    // here, and the tests expect them to read 0 until a transfer stores them.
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

// A row for kart.dbf. The names go in exactly as written, and since the exchange compares them
// with capitals, a card meant to match must be given in capitals.
Row card(double nls, const char* fam, const char* im, const char* ot, const QDate& b)
{
    return {{"NLS", nls}, {"FAM", QString::fromUtf8(fam)}, {"IM", QString::fromUtf8(im)}, {"OT", QString::fromUtf8(ot)},
            {"BIRTHDAY", b}};
}

// Shared by the employee and his card so that the two match. In the warnings it appears as
// 14.03.1985.
const QDate kBirth(1985, 3, 14);

// Every table's bytes, to see that a failed or refused operation left them as they were.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Takes in all the files of the folder and not just the tables, so an undo journal left behind
    // also makes two snapshots differ.
    QMap<QString, QByteArray> m;
    for (const QString& f : QDir(folder).entryList(QDir::Files)) m[f] = bytesOf(QDir(folder).filePath(f));
    return m;
}

} // namespace

class TestPayrollSync : public QObject {
    Q_OBJECT
private slots:
    void folderSetting();
    void createCardWritesCreationValues();
    void oldBirthdayIsNotWritten();
    void updateCardWritesEveryField();
    void cardMatch_data();
    void cardMatch();
    void contractHistory();
    void divisions();
    void transferTwiceGivesSameRecords();
    void transferRefusals();
    void refusedTransferHoldsTheMonth();
    void failureLeavesBothSidesAsBefore_data();
    void failureLeavesBothSidesAsBefore();
    void secondTableFailurePutsTheFirstBack();
    void workstationDiedBeforeItsCommit();
    void workstationDiedAfterItsCommit();
    void tornWriteIsPutRight_data();
    void tornWriteIsPutRight();
    void unreadableTableKeepsItsJournal();
    void everyWriterAsksTheMainDatabase();
    void codePages_data();
    void codePages();
    void cancelledNewEmployeeLeavesNoCard();
    void missingFolderWarns();
    void readOnlyLevelWritesNothing();
    void twoWritersNeverShareAKey();
    void lockedTableIsABoundedWait();
    void reconciliation();
    void linkFollowsTheFolder();
};

// Covers where the folder's path is kept and how it is read back, then what counts as a valid
// payroll folder.
void TestPayrollSync::folderSetting()
{
    Fixture f;
    QVERIFY(f.ok);
    // No setting has been written yet, which must read as an empty path and not as an error.
    QCOMPARE(ps::ReadFolderSetting(f.wd.path()), QString());
    // Spaces around the path are dropped, as the next comparison with the bare path shows.
    QVERIFY(ps::WriteFolderSetting(f.wd.path(), QStringLiteral("  ") + f.folder + QStringLiteral("  ")));
    QCOMPARE(ps::ReadFolderSetting(f.wd.path()), f.folder);
    // a Cyrillic folder: written as UTF-8, and read back from a file of the older
    // program in Windows-1251 as well
    const QString cyrillic = QDir(f.wd.path()).filePath(QStringLiteral("Зарплата"));
    const QString setting = QDir(f.wd.path()).filePath(QStringLiteral("dbdir.txt"));
    QVERIFY(ps::WriteFolderSetting(f.wd.path(), cyrillic));
    QCOMPARE(bytesOf(setting).trimmed(), cyrillic.toUtf8());
    QCOMPARE(ps::ReadFolderSetting(f.wd.path()), cyrillic);
    {
        // Writes the file as the older program left it, with a Windows line end that the reader
        // has to strip. The block closes the file before it is read again.
        QFile old(setting);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QStringEncoder cp("windows-1251");
        old.write(QByteArray(cp(cyrillic)) + "\r\n");
    }
    QCOMPARE(ps::ReadFolderSetting(f.wd.path()), cyrillic);
    QVERIFY(ps::FolderValid(f.folder));
    // The work folder exists but holds no payroll tables, so existence alone does not make a
    // folder valid.
    QVERIFY(!ps::FolderValid(f.wd.path()));
    // One missing table does not spoil the folder: the others still open, and the flag for this
    // one stays off.
    QFile::remove(f.file("staj.dbf"));
    const ps::Folder opened = ps::OpenFolder(f.folder);
    QVERIFY(opened.kart && opened.kart2 && opened.config && opened.config2 && opened.config2010);
    QVERIFY(!opened.staj);
    QVERIFY(!ps::OpenFolder(f.wd.path()).valid());
}

void TestPayrollSync::createCardWritesCreationValues()
{
    // The larger number stands first, so a new card numbered from the last row would get 4. The
    // expected 8 shows that the largest number present is used, plus one.
    Fixture f({card(7, "ПЕТРОВ", "ПЁТР", "", QDate(1970, 1, 1)), card(3, "А", "Б", "В", {})});
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"), kBirth, 0);
    f.s.PCommit();
    // With true as the last argument the call commits its own work. The returned number is also
    // stored as the employee's link, which is checked below.
    const double n = ps::CreateCard(f.s, f.folder, QStringLiteral("ИВАНОВ"), QStringLiteral("ИВАН"),
                                    QStringLiteral("ИВАНОВИЧ"), kBirth, id, true);
    QCOMPARE(n, 8.0);
    QVERIFY(!f.s.inTransaction()); // committed
    QCOMPARE(f.num(QStringLiteral("select nls from kart where id = ?"), {id}), 8.0);
    const Table k = readTable(f.file("kart.dbf"));
    QCOMPARE(k.rows.size(), 3);
    // New cards are appended, so after the two given rows this one has index 2.
    const int r = 2;
    QCOMPARE(k.num(r, "NLS"), 8.0);
    QCOMPARE(k.at(r, "FAM"), QStringLiteral("ИВАНОВ"));
    QCOMPARE(k.at(r, "IM"), QStringLiteral("ИВАН"));
    QCOMPARE(k.at(r, "OT"), QStringLiteral("ИВАНОВИЧ"));
    QCOMPARE(k.at(r, "BIRTHDAY"), QStringLiteral("19850314"));
    QCOMPARE(k.at(r, "DAYCAS"), QStringLiteral("F"));
    QCOMPARE(k.num(r, "PLATVED"), 0.0);
    // Read as text as well, because a blank numeric field would also read as 0. The zero must
    // really be written.
    QCOMPARE(k.at(r, "PLATVED"), QStringLiteral("0"));
    QCOMPARE(k.at(r, "D1C"), QStringLiteral("13"));
    QCOMPARE(k.at(r, "D1C2"), QStringLiteral("14"));
    QCOMPARE(k.at(r, "TABEL"), QStringLiteral("1"));
    QCOMPARE(k.at(r, "TABEL2"), QStringLiteral("33"));
    QCOMPARE(k.at(r, "NDFL"), QStringLiteral("0"));
    QCOMPARE(k.at(r, "VICNAKPLN"), QStringLiteral("0"));
    QCOMPARE(k.at(r, "VIDDOG"), QStringLiteral("Трудовой"));
    // the rows that were there are untouched
    QCOMPARE(k.at(0, "FAM"), QStringLiteral("ПЕТРОВ"));
    QCOMPARE(k.at(0, "IM"), QStringLiteral("ПЁТР"));
    const Table k2 = readTable(f.file("kart2.dbf"));
    QCOMPARE(k2.rows.size(), 1);
    // The second card table gets a row under the same number, which ties the two together.
    QCOMPARE(k2.num(0, "NLS"), 8.0);
    QCOMPARE(k2.at(0, "KODTARIF"), QStringLiteral("B26")); // the current year's row
    // a new employee's empty card comes next
    const double id2 = f.employee({}, {}, {}, {}, 0);
    // With false the link waits in the caller's transaction, but the table rows are already on
    // disk, as the read below shows. A caller that rolls back must therefore remove the card
    // itself.
    QCOMPARE(ps::CreateCard(f.s, f.folder, {}, {}, {}, {}, id2, false), 9.0);
    QVERIFY(f.s.inTransaction()); // left to the caller's unit
    const Table after = readTable(f.file("kart.dbf"));
    QCOMPARE(after.rows.size(), 4);
    QCOMPARE(after.at(3, "FAM"), QString());
    QCOMPARE(after.at(3, "BIRTHDAY"), QString());
}

// A birthday of 31 December 1900 is left blank in the payroll card, while the rest of the card is
// still created. The table was empty, so the first number is 1.
void TestPayrollSync::oldBirthdayIsNotWritten()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Старый"), QStringLiteral("Дед"), {}, QDate(1900, 12, 31), 0);
    ps::CreateCard(f.s, f.folder, QStringLiteral("СТАРЫЙ"), QStringLiteral("ДЕД"), {}, QDate(1900, 12, 31), id, true);
    const Table k = readTable(f.file("kart.dbf"));
    QCOMPARE(k.rows.size(), 1);
    QCOMPARE(k.at(0, "FAM"), QStringLiteral("СТАРЫЙ"));
    QCOMPARE(k.at(0, "BIRTHDAY"), QString());
    QCOMPARE(k.num(0, "NLS"), 1.0);
}

// Fills the employee with a value for each transferred field and checks where each one lands and
// in what form.
void TestPayrollSync::updateCardWritesEveryField()
{
    Fixture f({card(5, "СИДОРОВ", "ОЛЕГ", "ИГОРЕВИЧ", kBirth)});
    QVERIFY(f.ok);
    // Replaces the fixture's second card table with one that has the mobile phone column and
    // already holds a row for card 5. That row must be updated with its tariff code left alone.
    QVERIFY(makeTable(f.file("kart2.dbf"), {{"NLS", 'N', 6}, {"KODTARIF", 'C', 5}, {"MOBILN", 'C', 15}},
                      {{{"NLS", 5}, {"KODTARIF", QStringLiteral("X1")}}}));
    const double id = f.employee(QStringLiteral("Сидоров"), QStringLiteral("Олег"), QStringLiteral("Игоревич"), kBirth, 5);
    // The values are chosen to show the conversions: spaces around npfr are trimmed, vydan and pol
    // turn to capitals, strana keeps just its leading code, phone2 goes to PHONE, and phone goes
    // to the other table as MOBILN.
    f.s.exec(QStringLiteral("update kart set npfr = ' 123-456-789 01 ', inn = '7701', koddoc = '21', ser1 = '45 07', "
                            "pass = '123456', vydan = 'отделом уфмс', datvyd = '2010-05-06', datuvoln = '2023-02-01', "
                            "pol = 'м', phone2 = '+7 495 1', strana = '643   Россия', tuvoln = 3, phone = '+7 916 2', "
                            "adres = '101000,Москва,,Москва,,Тверская,1,2,3', "
                            "adres2 = '141000,Московская обл,Мытищинский,Мытищи,,Мира,10,,15' where id = ?"),
             {id});
    f.s.PCommit();
    // An empty text means success. Otherwise the returned text is the warning to show.
    QCOMPARE(ps::UpdateCard(f.s, f.folder, id), QString());
    QVERIFY(!f.s.inTransaction());
    const Table k = readTable(f.file("kart.dbf"));
    // The addresses are split at the commas by position, so an empty part keeps its place. In
    // adres, "101000,Москва,,Москва,,Тверская,1,2,3" leaves RAYON and NASPUNKT empty, and the
    // street still lands in ULICA.
    const QList<QPair<const char*, QString>> expected = {
        {"SVPFR", "123-456-789 01"}, {"INN", "7701"},        {"KODDOC", "21"},         {"SER1", "45 07"},
        {"PASS", "123456"},          {"VYDAN", "ОТДЕЛОМ УФМС"}, {"DATVYD", "20100506"}, {"DATUVOLN", "20230201"},
        {"POL", "М"},                {"PHONE", "+7 495 1"},    {"STRANA", "643"},       {"UVOLN", "3"},
        {"INDEX", "101000"},         {"REGION", "Москва"},     {"RAYON", ""},           {"GOROD", "Москва"},
        {"NASPUNKT", ""},            {"ULICA", "Тверская"},    {"DOM", "1"},            {"KORPUS", "2"},
        {"KVART", "3"},              {"INDEX2", "141000"},     {"REGION2", "Московская обл"},
        {"RAYON2", "Мытищинский"},   {"GOROD2", "Мытищи"},     {"NASPUNKT2", ""},       {"ULICA2", "Мира"},
        {"DOM2", "10"},              {"KORPUS2", ""},          {"KVART2", "15"}};
    for (const auto& [field, value] : expected) QVERIFY2(k.at(0, field) == value, field);
    QCOMPARE(k.at(0, "FAM"), QStringLiteral("СИДОРОВ"));
    const Table k2 = readTable(f.file("kart2.dbf"));
    QCOMPARE(k2.at(0, "MOBILN"), QStringLiteral("+7 916 2"));
    QCOMPARE(k2.at(0, "KODTARIF"), QStringLiteral("X1"));
}

// One matching row and four that must be refused. The employee on the main side stays the same,
// apart from his link, and the payroll card is what varies.
void TestPayrollSync::cardMatch_data()
{
    QTest::addColumn<QString>("fam");
    QTest::addColumn<QDate>("birthday");
    QTest::addColumn<double>("nls");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same names and date") << QStringLiteral("ЛЕБЕДЕВ") << kBirth << 2.0 << true;
    // Only the main side is turned to capitals before comparing. The payroll card is taken as it
    // stands, so its lower-case name does not match.
    QTest::newRow("lower case in the payroll card") << QStringLiteral("лебедев") << kBirth << 2.0 << false;
    QTest::newRow("other birthday") << QStringLiteral("ЛЕБЕДЕВ") << kBirth.addDays(1) << 2.0 << false;
    QTest::newRow("no card with that number") << QStringLiteral("ЛЕБЕДЕВ") << kBirth << 9.0 << false;
    QTest::newRow("no link") << QStringLiteral("ЛЕБЕДЕВ") << kBirth << 0.0 << false;
}

void TestPayrollSync::cardMatch()
{
    QFETCH(QString, fam);
    QFETCH(QDate, birthday);
    QFETCH(double, nls);
    QFETCH(bool, matches);
    // The card always has number 2. The rows with 9 and 0 thus give the employee a link to a card
    // that is not there and no link at all.
    Fixture f({{{"NLS", 2}, {"FAM", fam}, {"IM", QStringLiteral("ЮРИЙ")}, {"OT", QStringLiteral("")}, {"BIRTHDAY", birthday}}});
    QVERIFY(f.ok);
    // The extra spaces and the lower case must not prevent a match, since the names are trimmed
    // and capitalised before they are compared.
    const double id = f.employee(QStringLiteral(" Лебедев "), QStringLiteral("юрий"), {}, kBirth, nls);
    f.s.exec(QStringLiteral("update kart set inn = '99' where id = ?"), {id});
    f.s.PCommit();
    const QMap<QString, QByteArray> before = snapshot(f.folder);
    const QString m = ps::UpdateCard(f.s, f.folder, id);
    if (matches) {
        QCOMPARE(m, QString());
        QCOMPARE(readTable(f.file("kart.dbf")).at(0, "INN"), QStringLiteral("99"));
    } else {
        // The same warning covers a different name, a different birthday and a missing card. Its
        // lines are separated by a bare carriage return.
        QCOMPARE(m, QStringLiteral("Ошибка поиска в основной базе сотрудника\rЛЕБЕДЕВ ЮРИЙ\rД.рожд.=14.03.1985\r"
                                   "Синхронизация прервана."));
        // A refusal must come before any writing, so all files stay as they were, byte for byte.
        QCOMPARE(snapshot(f.folder), before);
    }
}

// Follows an employee's contracts into staj.dbf: first creation, an update through the stored
// links, a mismatched card, and an employee without contracts.
void TestPayrollSync::contractHistory()
{
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth)});
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Орлов"), QStringLiteral("Илья"), {}, kBirth, 1);
    // Adds a contract with no link to a history record yet, so the first run has to append one for
    // it.
    auto contract = [&](const QDate& d, const QDate& e, const QString& num, const QString& doljn, int ttype, double pod) {
        const double c = f.s.GenId(QStringLiteral("dog"));
        f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, num, doljn, dat, datend, ttype) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {c, id, pod, num, doljn, d, e, ttype});
        return c;
    };
    // The later contract is inserted first. Numbers handed out in the order of insertion would
    // therefore be the reverse of those expected below.
    const double later = contract(QDate(2022, 1, 10), QDate(2022, 12, 31), QStringLiteral(" 17 "), QStringLiteral("Кассир"), 1, f.pod1);
    const double first = contract(QDate(2020, 2, 1), QDate(2021, 12, 31), QStringLiteral("5"), QStringLiteral("Продавец"), 0, f.pod2);
    f.s.PCommit();
    QCOMPARE(ps::UpdateContracts(f.s, f.folder, id), QString());
    QVERIFY(!f.s.inTransaction());
    Table st = readTable(f.file("staj.dbf"));
    // The fixture's own history record plus one for each of the two contracts.
    QCOMPARE(st.rows.size(), 3);
    // largest present (40) + 2 upwards, in the order of the start dates
    QCOMPARE(f.num(QStringLiteral("select nls from dog where id = ?"), {first}), 42.0);
    QCOMPARE(f.num(QStringLiteral("select nls from dog where id = ?"), {later}), 43.0);
    QCOMPARE(st.num(1, "IDPN3"), 42.0);
    QCOMPARE(st.num(1, "NLS"), 1.0);
    QCOMPARE(st.num(1, "N"), 1.0);
    QCOMPARE(st.num(1, "TYPE"), 0.0);
    QCOMPARE(st.num(1, "TYPE2"), 0.0);
    QCOMPARE(st.at(1, "D1"), QStringLiteral("20200201"));
    QCOMPARE(st.at(1, "D2"), QStringLiteral("20211231"));
    QCOMPARE(st.at(1, "NDOG"), QStringLiteral("5"));
    QCOMPARE(st.at(1, "DOLJNOST"), QStringLiteral("Продавец"));
    QCOMPARE(st.at(1, "POD"), QStringLiteral("Магазин 1/Склад"));
    QCOMPARE(st.num(2, "IDPN3"), 43.0);
    QCOMPARE(st.num(2, "TYPE"), 2.0); // a change of tariffs
    QCOMPARE(st.at(2, "NDOG"), QStringLiteral("17"));
    QCOMPARE(st.at(2, "POD"), QStringLiteral("Магазин 1/Касса"));
    // The position on the card comes from the contract that starts last, not from the one that was
    // inserted last.
    QCOMPARE(readTable(f.file("kart.dbf")).at(0, "DOLGNOST"), QStringLiteral("Кассир"));
    // again after a change: the same records are updated
    f.s.exec(QStringLiteral("update dog set doljn = 'Старший кассир' where id = ?"), {later});
    f.s.PCommit();
    // Both contracts now carry the number of their record, so this run finds the records and
    // overwrites them instead of appending two more.
    QCOMPARE(ps::UpdateContracts(f.s, f.folder, id), QString());
    st = readTable(f.file("staj.dbf"));
    QCOMPARE(st.rows.size(), 3);
    QCOMPARE(st.at(2, "DOLJNOST"), QStringLiteral("Старший кассир"));
    QCOMPARE(readTable(f.file("kart.dbf")).at(0, "DOLGNOST"), QStringLiteral("Старший кассир"));
    // a mismatched card stops it with its own text
    f.s.exec(QStringLiteral("update kart set im = 'Иван' where id = ?"), {id});
    f.s.PCommit();
    QVERIFY(ps::UpdateContracts(f.s, f.folder, id).startsWith(QStringLiteral("Ошибка 2 поиска в основной базе сотрудника\r")));
    // without contracts nothing happens, even without the tables
    const double none = f.employee(QStringLiteral("Без"), QStringLiteral("Договоров"), {}, {}, 0);
    // This folder has no payroll tables. With no contracts to send the call succeeds without
    // needing them, while the next call, for an employee who has contracts, reports the missing
    // table.
    QCOMPARE(ps::UpdateContracts(f.s, f.wd.path(), none), QString());
    QCOMPARE(ps::UpdateContracts(f.s, f.wd.path(), id), QStringLiteral("Ошибка синхронизации с основной базой Стаж"));
}

// The first run fills an empty list from the main database. The second must rename the existing
// record in place and append the new division, with PKOD, the division's id, as the link between
// the sides.
void TestPayrollSync::divisions()
{
    Fixture f;
    QVERIFY(f.ok);
    ps::UpdateDivisions(f.s, f.folder);
    Table t = readTable(f.file("filial.dbf"));
    QCOMPARE(t.rows.size(), 2);
    QCOMPARE(t.num(0, "PKOD"), f.pod1);
    QCOMPARE(t.at(0, "NAME"), QStringLiteral("Магазин 1/Касса"));
    QCOMPARE(t.at(1, "NAME"), QStringLiteral("Магазин 1/Склад"));
    const double added = f.division(QStringLiteral("Зал"));
    // Changed together with the addition, so that one run has to handle both an update and an
    // append.
    f.s.exec(QStringLiteral("update pod set name = 'Касса 2' where id = ?"), {f.pod1});
    f.s.PCommit();
    ps::UpdateDivisions(f.s, f.folder);
    t = readTable(f.file("filial.dbf"));
    QCOMPARE(t.rows.size(), 3);
    QCOMPARE(t.at(0, "NAME"), QStringLiteral("Магазин 1/Касса 2"));
    QCOMPARE(t.num(2, "PKOD"), added);
    QCOMPARE(t.at(2, "NAME"), QStringLiteral("Магазин 1/Зал"));
}

// Runs the transfer twice on the same month. The second run must reuse the ledger records made by
// the first, which it finds by the six links stored in each accrual.
void TestPayrollSync::transferTwiceGivesSameRecords()
{
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth), card(2, "ЗАЙЦЕВА", "АННА", "", QDate(1990, 7, 1))});
    QVERIFY(f.ok);
    const double a = f.employee(QStringLiteral("Орлов"), QStringLiteral("Илья"), {}, kBirth, 1);
    const double b = f.employee(QStringLiteral("Зайцева"), QStringLiteral("Анна"), {}, QDate(1990, 7, 1), 2);
    const double ra = f.accrual(a, f.pod1, 3, 2024, {1000, 200, 30, 0, 5.5, 60}, 120.5);
    const double rb = f.accrual(b, f.pod2, 3, 2024, {2000, 0, 0, 400, 0, 0}, 80);
    f.accrual(b, f.pod2, 4, 2024, {9, 9, 9, 9, 9, 9}, 1); // another month stays out
    f.s.PCommit();
    // Collects the percentages reported on the way. The first has to be 0 and the last 100.
    QList<int> progress;
    ps::TransferResult r = ps::TransferAccruals(f.s, f.folder, 3, 2024, [&](int p) { progress << p; });
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.message, QStringLiteral("Выполнена синхронизация по начислениям отчетный период март 2024"));
    QCOMPARE(progress.first(), 0);
    QCOMPARE(progress.last(), 100);
    QVERIFY(!f.s.inTransaction());
    Table led = readTable(f.file("obrt1new.dbf"));
    // One record was there before, and two accruals with six amounts each add twelve.
    QCOMPARE(led.rows.size(), 13);
    // the row of Зайцева comes first (by name): ids 502..507, then Орлов 508..513
    QList<double> idsA, idsB;
    for (int n = 1; n <= 6; ++n) {
        // The column names idn1 to idn6 are built from the loop counter, one link for each amount.
        idsA << f.num(QStringLiteral("select idn%1 from tabel where id = ?").arg(n), {ra});
        idsB << f.num(QStringLiteral("select idn%1 from tabel where id = ?").arg(n), {rb});
    }
    // The ledger's largest id is 500 and numbering starts two above it, at 502. The six amounts of
    // one accrual take consecutive numbers.
    QCOMPARE(idsB, (QList<double>{502, 503, 504, 505, 506, 507}));
    QCOMPARE(idsA, (QList<double>{508, 509, 510, 511, 512, 513}));
    // Finds a record by its id, so the checks do not depend on the order of records in the file.
    // It gives -1 when there is none.
    auto rowOf = [&](const Table& t, double id) {
        for (int i = 0; i < t.rows.size(); ++i)
            if (t.num(i, "ID") == id) return i;
        return -1;
    };
    // The fourth amount is zero and still has to have a record, with KR 0. The second run relies
    // on this when it changes the amount to 10 in place.
    const QList<double> amountsA = {1000, 200, 30, 0, 5.5, 60};
    for (int n = 0; n < 6; ++n) {
        const int i = rowOf(led, idsA[n]);
        QVERIFY(i >= 0);
        QCOMPARE(led.num(i, "NLS"), 1.0);
        QCOMPARE(led.num(i, "WM"), 3.0);
        QCOMPARE(led.num(i, "WG"), 2024.0);
        QCOMPARE(led.num(i, "KOD"), 101.0 + n);
        QCOMPARE(led.num(i, "KR"), amountsA[n]);
        // The hours go into the note of the first two amounts alone, for example "120.5ч. Магазин
        // 1/Касса". The other four carry just the place.
        QCOMPARE(led.at(i, "NOTE"), n < 2 ? QStringLiteral("120.5ч. Магазин 1/Касса") : QStringLiteral("Магазин 1/Касса"));
    }
    // A whole number of hours is written without decimals, so 80 becomes "80ч.".
    QCOMPARE(led.at(rowOf(led, idsB[0]), "NOTE"), QStringLiteral("80ч. Магазин 1/Склад"));
    QCOMPARE(led.num(rowOf(led, idsB[3]), "KR"), 400.0);
    // the second run: the same records with its amounts
    f.s.exec(QStringLiteral("update tabel set summa = 1500, sdeln = 10 where id = ?"), {ra});
    f.s.PCommit();
    r = ps::TransferAccruals(f.s, f.folder, 3, 2024);
    QVERIFY2(r.ok, qPrintable(r.message));
    led = readTable(f.file("obrt1new.dbf"));
    // Still 13: a second run that appended would have left 25 records.
    QCOMPARE(led.rows.size(), 13);
    QCOMPARE(led.num(rowOf(led, idsA[0]), "KR"), 1500.0);
    QCOMPARE(led.num(rowOf(led, idsA[3]), "KR"), 10.0);
    QCOMPARE(led.num(rowOf(led, idsB[0]), "KR"), 2000.0);
    QCOMPARE(f.num(QStringLiteral("select idn1 from tabel where id = ?"), {ra}), 508.0);
    // the record found before the first run is left alone
    QCOMPARE(led.num(0, "ID"), 500.0);
    QCOMPARE(led.num(0, "KR"), 5.0);
}

// One of the two employees matches his card and the other does not, because her card is in lower
// case. The whole month must be refused, not just her part.
void TestPayrollSync::transferRefusals()
{
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth), card(2, "зайцева", "анна", "", QDate(1990, 7, 1))});
    QVERIFY(f.ok);
    const double a = f.employee(QStringLiteral("Орлов"), QStringLiteral("Илья"), {}, kBirth, 1);
    const double b = f.employee(QStringLiteral("Зайцева"), QStringLiteral("Анна"), {}, QDate(1990, 7, 1), 2);
    f.accrual(a, f.pod1, 3, 2024, {1, 2, 3, 4, 5, 6}, 1);
    f.accrual(b, f.pod1, 3, 2024, {1, 2, 3, 4, 5, 6}, 1);
    f.s.PCommit();
    const QMap<QString, QByteArray> before = snapshot(f.folder);
    // a card that does not match stops the month before anything is written
    ps::TransferResult r = ps::TransferAccruals(f.s, f.folder, 3, 2024);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QStringLiteral("Ошибка поиска в основной базе сотрудника\rЗАЙЦЕВА АННА\rД.рожд.=01.07.1990\r"
                                       "Синхронизация прервана."));
    QCOMPARE(snapshot(f.folder), before);
    // Not even the matching employee's accrual was linked, so a refused month leaves nothing half
    // done.
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel where idn1 <> 0")), 0.0);
    // a code the payroll program does not know
    f.s.exec(QStringLiteral("update config set kod4 = 999"));
    f.s.PCommit();
    r = ps::TransferAccruals(f.s, f.folder, 3, 2024);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QStringLiteral("Не найден код начисления 999 в справочнике начислений программы ORVEK "
                                       "Заработная плата и Кадры"));
    QCOMPARE(snapshot(f.folder), before);
}

void TestPayrollSync::refusedTransferHoldsTheMonth()
{
    // a transfer refused (an accrual of an employee without a payroll card)
    // leaves no write transaction behind: another workstation locks and
    // writes the month's timesheet at once
    Fixture f({card(2, "зайцева", "анна", "", QDate(1990, 7, 1))});
    QVERIFY(f.ok);
    const double b = f.employee(QStringLiteral("Зайцева"), QStringLiteral("Анна"), {}, QDate(1990, 7, 1), 2);
    f.accrual(b, f.pod1, 3, 2024, {1, 2, 3, 4, 5, 6}, 1);
    f.s.PCommit();
    const ps::TransferResult r = ps::TransferAccruals(f.s, f.folder, 3, 2024);
    QVERIFY(!r.ok);
    QVERIFY(!r.message.isEmpty());
    QVERIFY(!f.s.inTransaction());
    // A second session, with a connection name of its own, plays the other workstation.
    db::Session other(QStringLiteral("other"));
    QVERIFY(openTarget(other, f.wd.dbFile(), QStringLiteral("embedded")).ok);
    QString err;
    QElapsedTimer t;
    t.start();
    // The error is caught and kept as text, so a failure is reported by the comparison below
    // instead of ending the test as an uncaught exception.
    try {
        payroll::LockOpenMonth(other, 3, 2024);
        other.PCommit();
    } catch (const db::Error& e) {
        err = e.text;
    }
    QCOMPARE(err, QString());
    // Success alone would not be enough: a lock that was obtained after a wait must fail the test
    // as well.
    QVERIFY(t.elapsed() < 2000);
}

// Four ways to break a transfer at different points. The short word in each row picks the branch
// that sets the failure up.
void TestPayrollSync::failureLeavesBothSidesAsBefore_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the ledger cannot be written") << QStringLiteral("dbf");
    QTest::newRow("the main database refuses the link") << QStringLiteral("trigger");
    QTest::newRow("the ledger file is read-only") << QStringLiteral("readonly");
    QTest::newRow("the commit fails after the ledger was written") << QStringLiteral("commit");
}

// Whatever goes wrong, the payroll files must be the same bytes as before and no accrual may stay
// linked to a record.
void TestPayrollSync::failureLeavesBothSidesAsBefore()
{
    QFETCH(QString, how);
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth)});
    QVERIFY(f.ok);
    const double a = f.employee(QStringLiteral("Орлов"), QStringLiteral("Илья"), {}, kBirth, 1);
    f.accrual(a, f.pod1, 3, 2024, {1, 2, 3, 4, 5, 6}, 1);
    f.s.PCommit();
    if (how == QStringLiteral("dbf")) {
        // The hook is asked about a file by its name, and returning true makes the writing of that
        // file fail.
        ps::SetWriteFailure([](const QString& file) { return file == QStringLiteral("obrt1new.dbf"); });
    } else if (how == QStringLiteral("trigger")) {
        f.s.exec(QStringLiteral("create exception e_refused 'refused'"));
        // The exception is committed on its own before the trigger that refers to it is created.
        f.s.PCommit();
        // Fires only when a link changes, so the failure strikes at the moment the transfer stores
        // the new record ids.
        f.s.exec(QStringLiteral("create trigger tabel_refuse for tabel before update as begin "
                                "if (new.idn1 <> old.idn1) then exception e_refused; end"));
        f.s.PCommit();
    } else if (how == QStringLiteral("commit")) {
        f.s.exec(QStringLiteral("create exception e_refused 'refused'"));
        f.s.PCommit();
        // Runs at the commit itself, when the ledger is already on disk, so the tables have to be
        // put back afterwards. No accrual is linked yet, so the commits made during this setup
        // pass.
        f.s.exec(QStringLiteral("create trigger commit_refuse on transaction commit as begin "
                                "if (exists(select 1 from tabel where idn1 <> 0)) then exception e_refused; end"));
        f.s.PCommit();
    } else {
        // The superuser ignores file permissions, so under that account the failure could not be
        // produced and the row is skipped.
        if (geteuid() == 0) QSKIP("the superuser writes read-only files");
        QFile::setPermissions(f.file("obrt1new.dbf"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    }
    // Taken after the failure is set up and just before the transfer, so that any difference comes
    // from the transfer.
    const QMap<QString, QByteArray> before = snapshot(f.folder);
    bool failed = false;
    try {
        const ps::TransferResult r = ps::TransferAccruals(f.s, f.folder, 3, 2024);
        // A failure may come back as a result or as an exception, and either one counts here.
        failed = !r.ok;
    } catch (const db::Error& e) {
        failed = true;
        if (how == QStringLiteral("dbf")) QVERIFY2(e.text.contains(QStringLiteral("obrt1new.dbf")), qPrintable(e.text));
    }
    QVERIFY(failed);
    QCOMPARE(snapshot(f.folder), before);
    // Ends whatever transaction the failed transfer left open, so the count below shows the stored
    // state.
    f.s.Rollback();
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel where idn1 <> 0"), {}), 0.0);
}

// Updating a card writes two tables. When the second cannot be written, the first must get its old
// bytes back, and the same call must succeed once the cause is gone.
void TestPayrollSync::secondTableFailurePutsTheFirstBack()
{
    Fixture f({card(5, "СИДОРОВ", "ОЛЕГ", "", kBirth)});
    QVERIFY(f.ok);
    // Without the mobile phone column and a row for card 5 the update would have nothing to write
    // in the second table, and the simulated failure would not be reached.
    QVERIFY(makeTable(f.file("kart2.dbf"), {{"NLS", 'N', 6}, {"KODTARIF", 'C', 5}, {"MOBILN", 'C', 15}},
                      {{{"NLS", 5}}}));
    const double id = f.employee(QStringLiteral("Сидоров"), QStringLiteral("Олег"), {}, kBirth, 5);
    f.s.exec(QStringLiteral("update kart set inn = '77', phone = '1' where id = ?"), {id});
    f.s.PCommit();
    const QMap<QString, QByteArray> before = snapshot(f.folder);
    // The failure is aimed at kart2.dbf, so kart.dbf has its turn to be changed before the
    // operation breaks.
    ps::SetWriteFailure([](const QString& file) { return file == QStringLiteral("kart2.dbf"); });
    QVERIFY_THROWS_EXCEPTION(db::Error, ps::UpdateCard(f.s, f.folder, id));
    QCOMPARE(snapshot(f.folder), before);
    ps::SetWriteFailure(nullptr);
    QCOMPARE(ps::UpdateCard(f.s, f.folder, id), QString());
    QCOMPARE(readTable(f.file("kart.dbf")).at(0, "INN"), QStringLiteral("77"));
}

void TestPayrollSync::workstationDiedBeforeItsCommit()
{
    // a workstation dies after writing the ledger and a card, before its
    // commit: the next writer of each table puts it back, then does its own work
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth)});
    QVERIFY(f.ok);
    const double a = f.employee(QStringLiteral("Орлов"), QStringLiteral("Илья"), {}, kBirth, 1);
    const double row = f.accrual(a, f.pod1, 3, 2024, {1, 2, 3, 4, 5, 6}, 1);
    const double b = f.employee(QStringLiteral("Новый"), {}, {}, {}, 0);
    f.s.PCommit();
    const QByteArray ledger = bytesOf(f.file("obrt1new.dbf")), cards = bytesOf(f.file("kart.dbf"));
    // Returning true from this hook stops the operation right after the tables are on disk, with
    // no clearing up, much as a crash would. The journals stay behind.
    ps::SetAfterFlush([] { return true; });
    QVERIFY_THROWS_EXCEPTION(db::Error, ps::TransferAccruals(f.s, f.folder, 3, 2024));
    QVERIFY_THROWS_EXCEPTION(db::Error, ps::CreateCard(f.s, f.folder, QStringLiteral("НОВЫЙ"), {}, {}, {}, b, true));
    ps::SetAfterFlush(nullptr);
    f.s.Rollback(); // the server rolls back a dead workstation's transaction
    // The fixture's own record plus the six written by the transfer that died.
    QCOMPARE(readTable(f.file("obrt1new.dbf")).rows.size(), 7); // its records are on disk
    // The journal lies beside its table under the table's name plus ".tsk-undo". It tells the next
    // writer that the last write may have to be undone.
    QVERIFY(QFile::exists(f.file("obrt1new.dbf") + QStringLiteral(".tsk-undo")));
    QCOMPARE(f.num(QStringLiteral("select idn1 from tabel where id = ?"), {row}), 0.0);
    // the next transfer: the dead one's records go, its own six come
    const ps::TransferResult r = ps::TransferAccruals(f.s, f.folder, 3, 2024);
    QVERIFY2(r.ok, qPrintable(r.message));
    const Table led = readTable(f.file("obrt1new.dbf"));
    // Seven and not thirteen: the six orphaned records were removed before the new six were added.
    QCOMPARE(led.rows.size(), 7);
    QCOMPARE(f.num(QStringLiteral("select idn1 from tabel where id = ?"), {row}), led.num(1, "ID"));
    QVERIFY(!QFile::exists(f.file("obrt1new.dbf") + QStringLiteral(".tsk-undo")));
    // the card table is put back by its next writer, before it takes a number
    QCOMPARE(ps::CreateCard(f.s, f.folder, QStringLiteral("НОВЫЙ"), {}, {}, {}, b, true), 2.0);
    const Table k = readTable(f.file("kart.dbf"));
    QCOMPARE(k.rows.size(), 2);
    QVERIFY(bytesOf(f.file("kart.dbf")) != cards);
    // The creation of a card writes the second card table too, so the whole folder is searched for
    // leftover journals.
    QCOMPARE(QDir(f.folder).entryList({QStringLiteral("*.tsk-undo")}, QDir::Files), QStringList());
    Q_UNUSED(ledger);
}

void TestPayrollSync::workstationDiedAfterItsCommit()
{
    // a journal left by a workstation that did commit keeps what it wrote;
    // one whose table the payroll program wrote since leaves that table alone
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth)});
    QVERIFY(f.ok);
    const double a = f.employee(QStringLiteral("Орлов"), QStringLiteral("Илья"), {}, kBirth, 1);
    f.accrual(a, f.pod1, 3, 2024, {1, 2, 3, 4, 5, 6}, 1);
    f.s.PCommit();
    const QString journal = f.file("obrt1new.dbf") + QStringLiteral(".tsk-undo");
    QByteArray kept;
    // Copies the journal during the short time it exists, after the tables are written and before
    // the commit. Returning false lets the transfer carry on normally and remove it.
    ps::SetAfterFlush([&] {
        kept = bytesOf(journal);
        return false;
    });
    QVERIFY(ps::TransferAccruals(f.s, f.folder, 3, 2024).ok);
    ps::SetAfterFlush(nullptr);
    QVERIFY(!kept.isEmpty());
    // Restores the copied journal, which gives the state left by a workstation that stopped
    // between its commit and the removal of its journal.
    auto putBack = [&] {
        QFile j(journal);
        QVERIFY(j.open(QIODevice::WriteOnly));
        j.write(kept);
    };
    putBack();
    f.s.exec(QStringLiteral("update tabel set summa = 50"));
    f.s.PCommit();
    // The links named in the journal are in the main database, so the records are kept and reused:
    // the count stays at 7 and the first amount becomes 50.
    QVERIFY(ps::TransferAccruals(f.s, f.folder, 3, 2024).ok);
    Table led = readTable(f.file("obrt1new.dbf"));
    QCOMPARE(led.rows.size(), 7);
    QCOMPARE(led.num(1, "KR"), 50.0);
    QVERIFY(!QFile::exists(journal));
    // links not committed, but the table changed since: left as it is
    putBack();
    // With the links cleared the journal looks like that of an uncommitted transfer. The table was
    // rewritten by the run in between, though, so it no longer equals the bytes the journal
    // recorded, and undoing it would destroy later work.
    f.s.exec(QStringLiteral("update tabel set idn1 = 0, idn2 = 0, idn3 = 0, idn4 = 0, idn5 = 0, idn6 = 0"));
    f.s.PCommit();
    const QByteArray now = bytesOf(f.file("obrt1new.dbf"));
    QVERIFY(ps::TransferAccruals(f.s, f.folder, 3, 2024).ok);
    led = readTable(f.file("obrt1new.dbf"));
    QCOMPARE(led.rows.size(), 13); // the earlier six stay, six new ones are linked
    Q_UNUSED(now);
}

// Two questions are combined: whether the dead workstation's link reached the main database, and
// whether the journal says that the writing was finished.
void TestPayrollSync::tornWriteIsPutRight_data()
{
    QTest::addColumn<bool>("committed");
    QTest::addColumn<bool>("unfinished"); // the journal still says "writing"
    QTest::newRow("not committed, header of the new bytes on the old rest") << false << false;
    QTest::newRow("committed, header of the new bytes on the old rest") << true << false;
    QTest::newRow("not committed, write unfinished, a readable mix") << false << true;
    QTest::newRow("committed, write unfinished, a readable mix") << true << true;
}

// Builds a half-written table by hand and expects the next creation of a card to repair it from
// the journal before it takes a number.
void TestPayrollSync::tornWriteIsPutRight()
{
    // a workstation dies in the middle of writing kart.dbf: the next writer
    // puts back the old bytes (or the new ones when its links were committed)
    // and only then lets the journal go
    QFETCH(bool, committed);
    QFETCH(bool, unfinished);
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth)});
    QVERIFY(f.ok);
    const double b = f.employee(QStringLiteral("Новый"), {}, {}, {}, 0);
    f.s.PCommit();
    const QString journal = f.file("kart.dbf") + QStringLiteral(".tsk-undo");
    // Kept as the source of the torn contents below, which are pieced together from the old and
    // the new bytes.
    const QByteArray before = bytesOf(f.file("kart.dbf"));
    ps::SetAfterFlush([] { return true; });
    QVERIFY_THROWS_EXCEPTION(db::Error, ps::CreateCard(f.s, f.folder, QStringLiteral("НОВЫЙ"), {}, {}, {}, b, true));
    ps::SetAfterFlush(nullptr);
    f.s.Rollback();
    // the dead workstation's link, as its commit would have stored it
    if (committed) f.s.exec(QStringLiteral("update kart set nls = 2 where id = ?"), {b});
    f.s.PCommit();
    const QByteArray written = bytesOf(f.file("kart.dbf"));
    QVERIFY(written != before);
    QVERIFY(QFile::exists(journal));
    QByteArray torn;
    if (unfinished) {
        // the old bytes with one name half overwritten: a table, matching neither copy
        torn = before;
        const int at = int(torn.indexOf("\xce\xd0")); // "ОР" in Windows-1251
        QVERIFY(at > 0);
        // Turns ОРЛОВ into a damaged name while the table stays readable. Being readable is
        // therefore no proof that a write was completed, and the journal's state has to be heeded.
        torn[at] = 'X';
        QFile j(journal);
        QVERIFY(j.open(QIODevice::ReadOnly));
        QJsonObject o = QJsonDocument::fromJson(j.readAll()).object();
        j.close();
        // Makes sure that the flushed journal really says "complete" before it is changed, so that
        // this row of the test does not pass for the wrong reason.
        QCOMPARE(o.value(QStringLiteral("state")).toString(), QStringLiteral("complete"));
        o[QStringLiteral("state")] = QStringLiteral("writing");
        QVERIFY(j.open(QIODevice::WriteOnly));
        j.write(QJsonDocument(o).toJson());
    } else {
        // The first 32 bytes of a DBF file hold its record count. Here they announce two records
        // while the rest of the file holds one.
        torn = written.left(32) + before.mid(32); // one record more than the file holds
    }
    {
        QFile t(f.file("kart.dbf"));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write(torn);
    }
    const double n = ps::CreateCard(f.s, f.folder, QStringLiteral("НОВЫЙ"), {}, {}, {}, b, true);
    QVERIFY(!QFile::exists(journal));
    const Table k = readTable(f.file("kart.dbf"));
    // Uncommitted, the old table with one card is restored and the new card becomes number 2.
    // Committed, the dead workstation's card 2 is kept and the new one becomes number 3.
    QCOMPARE(k.rows.size(), committed ? 3 : 2);
    QCOMPARE(n, committed ? 3.0 : 2.0);
    // The name damaged above must be whole again, which shows that the bytes came from the journal
    // and not from the torn file.
    QCOMPARE(k.at(0, "FAM"), QStringLiteral("ОРЛОВ"));
}

void TestPayrollSync::unreadableTableKeepsItsJournal()
{
    // nothing to put back from: the journal, the only copy, stays beside the
    // broken table and the writer refuses
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth)});
    QVERIFY(f.ok);
    const double b = f.employee(QStringLiteral("Новый"), {}, {}, {}, 0);
    f.s.PCommit();
    const QString journal = f.file("kart.dbf") + QStringLiteral(".tsk-undo");
    ps::SetAfterFlush([] { return true; });
    QVERIFY_THROWS_EXCEPTION(db::Error, ps::CreateCard(f.s, f.folder, QStringLiteral("НОВЫЙ"), {}, {}, {}, b, true));
    ps::SetAfterFlush(nullptr);
    f.s.Rollback();
    QFile j(journal);
    QVERIFY(j.open(QIODevice::ReadOnly));
    QJsonObject o = QJsonDocument::fromJson(j.readAll()).object();
    j.close();
    // Removes both copies of the table from the journal, so neither the old nor the new state can
    // be rebuilt from it.
    o.remove(QStringLiteral("original"));
    o.remove(QStringLiteral("new"));
    QVERIFY(j.open(QIODevice::WriteOnly));
    j.write(QJsonDocument(o).toJson());
    // Closing writes the data out. The next call opens the file by itself and would otherwise find
    // it incomplete.
    j.close();
    // Forty bytes end inside the table's header, after its fixed 32 bytes, so the file cannot be
    // read as a table.
    const QByteArray broken = bytesOf(f.file("kart.dbf")).left(40);
    {
        QFile t(f.file("kart.dbf"));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write(broken);
    }
    QVERIFY_THROWS_EXCEPTION(db::Error, ps::CreateCard(f.s, f.folder, QStringLiteral("НОВЫЙ"), {}, {}, {}, b, true));
    QVERIFY(QFile::exists(journal));
    // The refusal must not touch the damaged file either, since someone may still recover data
    // from it.
    QCOMPARE(bytesOf(f.file("kart.dbf")), broken);
    // nor is a journal that cannot be read taken as done with
    const QByteArray cut = bytesOf(journal).left(30);
    QVERIFY(j.open(QIODevice::WriteOnly));
    j.write(cut);
    j.close();
    QVERIFY_THROWS_EXCEPTION(db::Error, ps::CreateCard(f.s, f.folder, QStringLiteral("НОВЫЙ"), {}, {}, {}, b, true));
    QCOMPARE(bytesOf(journal), cut);
}

// Pairs the code page mark written into the table with the codec that encodes its text in the
// test.
void TestPayrollSync::codePages_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("codec");
    QTest::newRow("Windows-1251") << QByteArray("LDID/201") << QByteArray("windows-1251");
    QTest::newRow("DOS Russian") << QByteArray("LDID/38") << QByteArray("IBM866");
}

void TestPayrollSync::codePages()
{
    // a table's names read and written in its own code page, or the table
    // refused: never read as empty text
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, codec);
    WorkDir wd;
    const QString path = QDir(wd.path()).filePath(QStringLiteral("t.dbf"));
    // Ё lies apart from the other capital letters in both code pages, so a conversion that only
    // shifts a range of letters would fail on it.
    const QString name = QStringLiteral("ЁЖИКОВА");
    {
        // The table is built with the library's own calls, so the reading code is tested against
        // bytes it did not produce itself.
        DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), page.constData());
        QVERIFY(h);
        QVERIFY(DBFAddNativeFieldType(h, "FAM", 'C', 20, 0) >= 0);
        QStringEncoder e(codec.constData());
        QVERIFY(e.isValid());
        QByteArray b = e(name);
        // Stores the encoded bytes as they are, without any conversion by the library.
        QVERIFY(DBFWriteAttributeDirectly(h, 0, 0, b.data()));
        // The file is complete only after closing, and the next step reads its bytes.
        DBFClose(h);
    }
    ps::DbfTable t(bytesOf(path), QStringLiteral("t.dbf"));
    QCOMPARE(t.text(0, t.need("FAM")), name);
    t.setText(0, t.need("FAM"), QStringLiteral("ЩУКИНА"));
    QCOMPARE(t.text(0, t.need("FAM")), QStringLiteral("ЩУКИНА"));
    // Decoding the raw bytes with the expected codec proves that the new name was stored in the
    // table's own page and not merely read back the way it was written.
    QStringDecoder d(codec.constData());
    QVERIFY(QString(d(t.bytes())).contains(QStringLiteral("ЩУКИНА")));
}

void TestPayrollSync::everyWriterAsksTheMainDatabase()
{
    // a workstation dies after writing staj.dbf, before its commit; the next
    // writers of that table (a deleted contract's record, names of a card)
    // put its records back instead of taking them as committed
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth)});
    QVERIFY(f.ok);
    const double a = f.employee(QStringLiteral("Орлов"), QStringLiteral("Илья"), {}, kBirth, 1);
    const double d = f.s.GenId(QStringLiteral("dog"));
    f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat, num, doljn, ttype, nls) "
                            "values (?, ?, ?, ?, '1', 'Кассир', 0, 0)"),
             {d, a, f.pod1, QDate(2020, 1, 1)});
    f.s.PCommit();
    const QString journal = f.file("staj.dbf") + QStringLiteral(".tsk-undo");
    // Reference for the counts below: one more after the interrupted sync, and back to this number
    // once its record has been removed.
    const int rowsBefore = int(readTable(f.file("staj.dbf")).rows.size());
    ps::SetAfterFlush([] { return true; });
    QVERIFY_THROWS_EXCEPTION(db::Error, ps::UpdateContracts(f.s, f.folder, a));
    ps::SetAfterFlush(nullptr);
    f.s.Rollback();
    QCOMPARE(readTable(f.file("staj.dbf")).rows.size(), rowsBefore + 1);
    QVERIFY(QFile::exists(journal));
    // a writer that cannot ask the main database refuses and leaves the journal
    {
        // Opened on the folder alone, with no access to the main database, so it cannot learn
        // whether the journal's links were committed. Guessing could lose data, so it must throw.
        ps::DbfWork blind(f.folder, 3000);
        QVERIFY_THROWS_EXCEPTION(ps::DbfError, blind.write(QStringLiteral("staj.dbf")));
    }
    QVERIFY(QFile::exists(journal));
    // some other history record goes (id 40 is in the fixture): the dead one's record goes first
    ps::DeleteServiceRecord(f.s, f.folder, 40);
    QVERIFY(!QFile::exists(journal));
    Table st = readTable(f.file("staj.dbf"));
    // The dead workstation's record is gone from the file, whereas the history record deleted here
    // is just marked, so it still counts as a row.
    QCOMPARE(st.rows.size(), rowsBefore);
    // the next contract sync writes the contract's one record
    QCOMPARE(ps::UpdateContracts(f.s, f.folder, a), QString());
    st = readTable(f.file("staj.dbf"));
    // Deleted records stay in the file with a mark, so they are left out when looking for the
    // contract's record. Exactly one must remain, not a second one from the interrupted run.
    int live = 0;
    for (int r = 0; r < st.rows.size(); ++r)
        if (!st.deleted[r] && st.num(r, "NLS") == 1 && st.at(r, "NDOG") == QStringLiteral("1")) ++live;
    QCOMPARE(live, 1);

    // the same for the card names after a dead card creation
    const double b = f.employee(QStringLiteral("Новый"), {}, {}, {}, 0);
    f.s.PCommit();
    ps::SetAfterFlush([] { return true; });
    QVERIFY_THROWS_EXCEPTION(db::Error, ps::CreateCard(f.s, f.folder, QStringLiteral("НОВЫЙ"), {}, {}, {}, b, true));
    ps::SetAfterFlush(nullptr);
    f.s.Rollback();
    QCOMPARE(readTable(f.file("kart.dbf")).rows.size(), 2);
    QVERIFY(QFile::exists(f.file("kart.dbf") + QStringLiteral(".tsk-undo")));
    // A change of names takes no new number, but it writes the same table and so must deal with
    // the journal first.
    ps::WriteNames(f.s, f.folder, 1, QStringLiteral("ОРЛОВ"), QStringLiteral("ИЛЬЯ"), QStringLiteral("ПЕТРОВИЧ"), kBirth);
    QVERIFY(!QFile::exists(f.file("kart.dbf") + QStringLiteral(".tsk-undo")));
    const Table k = readTable(f.file("kart.dbf"));
    // The card of the interrupted creation is removed altogether, and the new patronymic below
    // shows that the writer's own work followed.
    QCOMPARE(k.rows.size(), 1);
    QCOMPARE(k.at(0, "FAM"), QStringLiteral("ОРЛОВ"));
    QCOMPARE(k.at(0, "OT"), QStringLiteral("ПЕТРОВИЧ"));
}

void TestPayrollSync::cancelledNewEmployeeLeavesNoCard()
{
    // the card window's new employee: the row and the payroll card in the
    // card's unit without commit, then "Отмена"
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth)});
    QVERIFY(f.ok);
    // Opens the link that the personnel module's functions work through. It is shared by the
    // process and has to be closed at the end, since linkFollowsTheFolder expects to find it
    // closed.
    QVERIFY(ps::OpenPayroll(f.folder));
    double id = 0;
    {
        db::Unit u(f.s);
        QVERIFY(db::RunAction([&] { id = personnel::AddEmployee(f.s); }).isEmpty());
        // With false the commit is left to the surrounding unit, so the number is visible inside
        // this transaction and disappears with it.
        QCOMPARE(personnel::card::PayrollCreateCard(f.s, id, false), QString());
        QCOMPARE(f.num(QStringLiteral("select nls from kart where id = ?"), {id}), 2.0);
        // Undoes the employee's row and his link, but not the card already written to the payroll
        // tables. That card has to be dropped separately, by its number.
        f.s.Rollback();
    }
    QCOMPARE(f.num(QStringLiteral("select count(*) from kart where id = ?"), {id}), 0.0);
    QCOMPARE(personnel::card::PayrollDropNewCard(f.s, 2), QString());
    Table k = readTable(f.file("kart.dbf"));
    // Dropping marks the card as deleted and leaves it in the file, hence still two rows.
    QCOMPARE(k.rows.size(), 2);
    QVERIFY(!k.deleted[0]);
    QVERIFY(k.deleted[1]);
    const Table k2 = readTable(f.file("kart2.dbf"));
    for (int r = 0; r < k2.rows.size(); ++r)
        if (k2.num(r, "NLS") == 2) QVERIFY(k2.deleted[r]);
    // the next new employee gets a number of his own
    const double b = f.employee(QStringLiteral("Новый"), {}, {}, {}, 0);
    f.s.PCommit();
    // The deleted card still counts when the largest number is looked up, so the next one is 3 and
    // number 2 is not given out again.
    QCOMPARE(ps::CreateCard(f.s, f.folder, QStringLiteral("НОВЫЙ"), {}, {}, {}, b, true), 3.0);
    // a card named meanwhile in the payroll program stays, as does one never there
    QCOMPARE(personnel::card::PayrollDropNewCard(f.s, 3), QString());
    QCOMPARE(personnel::card::PayrollDropNewCard(f.s, 9), QString());
    k = readTable(f.file("kart.dbf"));
    QCOMPARE(k.rows.size(), 3);
    QVERIFY(!k.deleted[0]);
    QVERIFY(!k.deleted[2]);
    ps::ClosePayroll();
}

// Calls each operation with a folder that does not exist. The warning names the card table, and
// nothing may be stored or left open in the main database.
void TestPayrollSync::missingFolderWarns()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Нет"), QStringLiteral("Папки"), {}, {}, 0);
    f.s.PCommit();
    const QString gone = QDir(f.wd.path()).filePath(QStringLiteral("nowhere"));
    // Creating a card returns a number, so it has no room for a warning and throws it. The
    // operations below hand the same text back as a result.
    try {
        ps::CreateCard(f.s, gone, {}, {}, {}, {}, id, true);
        QFAIL("a card was made without a folder");
    } catch (const db::Error& e) {
        QCOMPARE(e.text, QStringLiteral("Ошибка синхронизации с основной базой Картотека сотрудников"));
    }
    QCOMPARE(ps::UpdateCard(f.s, gone, id), QStringLiteral("Ошибка синхронизации с основной базой Картотека сотрудников"));
    QCOMPARE(ps::TransferAccruals(f.s, gone, 3, 2024).message,
             QStringLiteral("Ошибка синхронизации с основной базой Картотека сотрудников"));
    QCOMPARE(ps::WriteReconciliation(f.s, gone).message,
             QStringLiteral("Ошибка синхронизации с основной базой Картотека сотрудников"));
    ps::UpdateDivisions(f.s, gone); // nothing to do, no failure
    QCOMPARE(f.num(QStringLiteral("select nls from kart where id = ?"), {id}), 0.0);
    QVERIFY(!f.s.inTransaction());
}

// Tries each kind of write on a read-only session. All of them must be refused before a payroll
// file is touched, because the files have no such protection of their own.
void TestPayrollSync::readOnlyLevelWritesNothing()
{
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth)});
    QVERIFY(f.ok);
    const double a = f.employee(QStringLiteral("Орлов"), QStringLiteral("Илья"), {}, kBirth, 1);
    const double d = f.s.GenId(QStringLiteral("dog"));
    f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat) values (?, ?, ?, '2020-01-01')"), {d, a, f.pod1});
    f.accrual(a, f.pod1, 3, 2024, {1, 2, 3, 4, 5, 6}, 1);
    f.s.PCommit();
    const QMap<QString, QByteArray> before = snapshot(f.folder);
    db::SetReadOnly(f.s, true);
    // Some of these normally return their warnings as text. In read-only mode the expected outcome
    // is the same exception from each.
    const QList<std::function<void()>> writes = {
        [&] { ps::CreateCard(f.s, f.folder, {}, {}, {}, {}, a, true); },
        [&] { ps::UpdateCard(f.s, f.folder, a); },
        [&] { ps::UpdateContracts(f.s, f.folder, a); },
        [&] { ps::UpdateDivisions(f.s, f.folder); },
        [&] { ps::TransferAccruals(f.s, f.folder, 3, 2024); },
    };
    for (const auto& w : writes) {
        // Declared inside the loop, so one refusal cannot hide a later writer that went through.
        bool refused = false;
        try {
            w();
        } catch (const db::Error& e) {
            refused = e.text == db::WriteRefusedText();
        }
        QVERIFY(refused);
    }
    db::SetReadOnly(f.s, false);
    QCOMPARE(snapshot(f.folder), before);
    QCOMPARE(f.num(QStringLiteral("select count(*) from tabel where idn1 <> 0")), 0.0);
    QCOMPARE(f.num(QStringLiteral("select nls from dog where id = ?"), {d}), 0.0);
}

void TestPayrollSync::twoWritersNeverShareAKey()
{
    // another workstation holds kart.dbf while it appends card 2; ours waits
    // for it and takes the next number
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth)});
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Новый"), {}, {}, {}, 0);
    f.s.PCommit();
    // Tells the main thread that the table is held. Without it our creation might run first and
    // the test would prove nothing.
    std::atomic<bool> holding{false};
    std::thread other([&] {
        ps::DbfWork w(f.folder, 3000);
        ps::DbfTable& k = w.write(QStringLiteral("kart.dbf"));
        holding = true;
        const int r = k.append();
        // Card 1 is the largest, so the other workstation takes number 2. Reading the maximum
        // while holding the table is what keeps two writers from choosing the same number.
        k.setNumber(r, k.need("NLS"), k.maxOf(k.need("NLS")) + 1);
        // Long enough for our writer to run into the lock, and well within its limit of 3000
        // milliseconds.
        QThread::msleep(400);
        w.flush();
        w.done();
    });
    while (!holding) QThread::msleep(5);
    // Waits inside the call until the other thread lets the table go, then reads the table afresh
    // and takes 3.
    const double n = ps::CreateCard(f.s, f.folder, QStringLiteral("НОВЫЙ"), {}, {}, {}, id, true);
    // Joined before the first check, because a failed check returns from the function and
    // destroying a running std::thread ends the whole program.
    other.join();
    QCOMPARE(n, 3.0);
    const Table k = readTable(f.file("kart.dbf"));
    QCOMPARE(k.rows.size(), 3);
    QCOMPARE(k.num(1, "NLS"), 2.0);
    QCOMPARE(k.num(2, "NLS"), 3.0);
    QCOMPARE(k.at(2, "FAM"), QStringLiteral("НОВЫЙ"));
}

void TestPayrollSync::lockedTableIsABoundedWait()
{
    Fixture f;
    QVERIFY(f.ok);
    const double id = f.employee(QStringLiteral("Ждущий"), {}, {}, {}, 0);
    f.s.PCommit();
    // The holder lives in the same process and thread, yet it keeps the creation out, so the lock
    // belongs to the DbfWork object and not to the process.
    ps::DbfWork holder(f.folder);
    holder.write(QStringLiteral("kart.dbf"));
    // Shortens the wait for the call below. The next fixture puts the usual limit back.
    ps::LockWaitMs() = 200;
    QElapsedTimer t;
    t.start();
    try {
        ps::CreateCard(f.s, f.folder, {}, {}, {}, {}, id, true);
        QFAIL("the card was made while the table was held");
    } catch (const db::Error& e) {
        QVERIFY2(e.text.contains(QStringLiteral("занят другим рабочим местом")), qPrintable(e.text));
    }
    // Well above the limit of 200 milliseconds to allow for a slow machine, but enough to catch a
    // wait that ignores the limit.
    QVERIFY(t.elapsed() < 3000);
    QCOMPARE(f.num(QStringLiteral("select nls from kart where id = ?"), {id}), 0.0);
    holder.done();
}

// Two employees agree with their cards, one differs in letter case and one points to a card that
// does not exist. The last two alone must be reported.
void TestPayrollSync::reconciliation()
{
    Fixture f({card(1, "ОРЛОВ", "ИЛЬЯ", "", kBirth), card(2, "ЗАЙЦЕВА", "АННА", "", QDate(1990, 7, 1)),
               card(3, "Котов", "Пётр", "", QDate(1991, 1, 2))});
    QVERIFY(f.ok);
    f.employee(QStringLiteral("Орлов"), QStringLiteral("Илья"), {}, kBirth, 1);
    f.employee(QStringLiteral("Зайцева"), QStringLiteral("Анна"), {}, QDate(1990, 7, 1), 2);
    f.employee(QStringLiteral("Котов"), QStringLiteral("Пётр"), {}, QDate(1991, 1, 2), 3); // lower case there
    f.employee(QStringLiteral("Лисин"), QStringLiteral("Олег"), QStringLiteral("Ильич"), QDate(1980, 5, 6), 77);
    f.s.PCommit();
    const QList<ps::ReconRow> rows = ps::Reconcile(f.s, f.folder);
    QCOMPARE(rows.size(), 2);
    const ps::ReconResult r = ps::WriteReconciliation(f.s, f.folder);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.message, QStringLiteral("Выполнено !"));
    QVERIFY(QFileInfo(r.workFile).fileName().startsWith(QLatin1Char('J')));
    QTemporaryDir tmp;
    QString error;
    bool missing = false;
    // The workbook is converted to text by LibreOffice to compare its cells. Where that is not
    // installed the test is skipped, after the checks that do not need it.
    const auto csv = ConvertToCsv({r.workFile}, tmp.path(), &error, &missing);
    if (missing) QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const auto cells = csv.value(QFileInfo(r.workFile).completeBaseName());
    const QStringList head = {"Фамилия база", "Имя база", "Отчество база", "Д.рожд. база", "Фамилия ORVEK",
                              "Имя ORVEK", "Отчество ORVEK", "Д.рожд. ORVEK", "ID kart.NLS", "Примечание"};
    QCOMPARE(cells.value(0), head);
    // Both sides show the same name. It is reported all the same, because the main side is
    // compared in capitals and the card holds "Котов" in mixed case.
    QCOMPARE(cells.value(1), (QStringList{"Котов", "Пётр", "", "02.01.1991", "Котов", "Пётр", "", "02.01.1991", "3",
                                          "НЕ СОВПАДЕНИЕ ФИО + Д.Рожд."}));
    // There is no card 77, so the payroll columns stay empty, while the number is still given to
    // help trace the link.
    QCOMPARE(cells.value(2), (QStringList{"Лисин", "Олег", "Ильич", "06.05.1980", "", "", "", "", "77",
                                          "НЕ НАЙДЕНО ФИО + Д.Рожд."}));
    QCOMPARE(cells.size(), 3);
}

void TestPayrollSync::linkFollowsTheFolder()
{
    Fixture f({card(4, "ОРЛОВ", "ИЛЬЯ", "", kBirth)});
    QVERIFY(f.ok);
    // No folder has been set yet, so nothing is opened and the link stays closed.
    QVERIFY(!ps::OpenPayrollFromSetting(f.wd.path()));
    QVERIFY(!personnel::card::payrollLink().cardsOpen());
    ps::WriteFolderSetting(f.wd.path(), f.folder);
    QVERIFY(ps::OpenPayrollFromSetting(f.wd.path()));
    personnel::card::PayrollLink& l = personnel::card::payrollLink();
    QVERIFY(l.cardsOpen() && l.serviceOpen());
    QCOMPARE(l.findCard(4)->fam, QStringLiteral("ОРЛОВ"));
    QVERIFY(!l.findCard(5));
    // The search ignores the case of the names it is given: "орлов" finds the card that holds
    // ОРЛОВ.
    QCOMPARE(l.findPerson(QStringLiteral("орлов"), QStringLiteral("Илья"), {}, kBirth)->nls, 4.0);
    // the card follows new names
    l.writeNames(f.s, 4, QStringLiteral("ОРЛОВА"), QStringLiteral("ИЛЬЯ"), {}, kBirth);
    QCOMPARE(readTable(f.file("kart.dbf")).at(0, "FAM"), QStringLiteral("ОРЛОВА"));
    // a new employee through the personnel module's own follow-up
    const double id = f.employee({}, {}, {}, {}, 0);
    QCOMPARE(personnel::card::PayrollCreateCard(f.s, id, true), QString());
    // Card 4 is the largest, so the new employee gets 5.
    QCOMPARE(f.num(QStringLiteral("select nls from kart where id = ?"), {id}), 5.0);
    // an empty card matches the empty employee; once he has a name it no longer
    // does, and the mismatch comes back as the warning
    QCOMPARE(personnel::card::PayrollUpdateCard(f.s, id), QString());
    // Not committed, but the update check below uses the same session and sees the new name.
    f.s.exec(QStringLiteral("update kart set fam = 'Новиков' where id = ?"), {id});
    QVERIFY(personnel::card::PayrollUpdateCard(f.s, id).startsWith(QStringLiteral("Ошибка поиска в основной базе сотрудника")));
    ps::ClosePayroll();
    QVERIFY(!personnel::card::payrollLink().cardsOpen());
}

// No widgets are used here, so the tests run with a plain QCoreApplication and need no display.
QTEST_GUILESS_MAIN(TestPayrollSync)
#include "test_payroll_sync.moc"
