// Read-only users (levels 4 and 5) change nothing: the session refuses every
// write, whichever routine asks, and only the login history gets through.

#include "access_fixture.h"
#include "core/db/access.h"
#include "core/login/levels.h"
#include "core/login/login.h"
#include "core/mainwin/shared.h"
#include "core/service/filearchiv.h"
#include "core/users/users.h"
#include "payroll/orders/orders.h"
#include "payroll/timesheet/timesheet.h"
#include "personnel/card/card.h"
#include "personnel/card/documents.h"
#include "personnel/contracts/contracts.h"
#include "personnel/employees/employees.h"
#include "personnel/vacations/vacations.h"
#include "tests/operations/op_fixture.h"
#include "warehouse/catalogue/catalogue.h"
#include "warehouse/catalogue/directory.h"
#include "warehouse/inventory/inventory.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/batch.h"
#include "warehouse/operations/moves.h"
#include "warehouse/operations/payments.h"
#include "warehouse/operations/receipt.h"
#include "warehouse/partners/partners.h"
#include "warehouse/sales/sale.h"

#include <QFile>
#include <QTest>
#include <functional>

using namespace testing;

namespace {

// The shop every writing routine is tried on: a receipt with a batch whose
// balances are not computed yet, a sale, a write-off, an empty operation and
// an unused section.
struct Scene {
    // Declared first, so the shop and its session f.s exist before the constructor body runs and
    // outlive the other members.
    OpShop f;
    // Row ids, kept as double like the ids the routines take. They stay 0 until the constructor
    // creates the row.
    double pod = 0, worker = 0, tabelRow = 0, contract = 0, tariffChange = 0, vacation = 0, pod2 = 0, order = 0;
    double receipt = 0, batch = 0, sale = 0, writeOff = 0, empty = 0, unusedSection = 0, attachment = 0;
    QString attachmentFile;
    // Becomes true only after the final commit. Any early return leaves it false, and the test
    // stops at its QVERIFY instead of blaming a routine for a half-built scene.
    bool ok = false;
    Scene()
    {
        // Without a working shop there is no database to fill, so the ids stay 0 and ok stays
        // false.
        if (!f.ok) return;
        Shop shop(f.s);
        receipt = shop.oper(warehouse::Receipt, QDate::currentDate(), 0, f.sup);
        batch = shop.batch(f.tea, receipt, 10, 100, QDate::currentDate(), f.sup);
        shop.line(batch, warehouse::Receipt, f.a, 0, 10, receipt, QDate::currentDate());
        sale = shop.oper(warehouse::Sale, QDate::currentDate());
        writeOff = shop.oper(warehouse::WriteOff, QDate::currentDate());
        // Has no batch or line of its own, unlike the receipt above, and serves as the target of
        // the "delete operation" case.
        empty = shop.oper(warehouse::Receipt, QDate::currentDate());
        // Nothing in the scene refers to this section, so the "directory delete" case can remove
        // it.
        unusedSection = shop.razdel(QStringLiteral("Пустой раздел"));
        // a timesheet month: an employee with a row and one with a contract only
        pod = f.s.GenId(QStringLiteral("pod"));
        f.s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, 0, 'Касса', 'КАССА')"), {pod});
        worker = f.s.GenId(QStringLiteral("kart"));
        f.s.exec(QStringLiteral("insert into kart (id, fam, fio2) values (?, 'Табелев', 'ТАБЕЛЕВ')"), {worker});
        // The row is for March 2024. The cases that add timesheet rows use other months, April for
        // a single row and May for the fill from contracts, so they do not meet this one.
        tabelRow = payroll::AddRow(f.s, worker, pod, 3, 2024);
        // Dated inside March 2024, the month that "orders carried" works on, so that case finds an
        // order to carry. "daily order delete" removes this same order.
        order = payroll::AddOrder(f.s, worker, pod, QDate(2024, 3, 1), payroll::Quantity::of(3));
        // A second division, different from the contract's own. Setting the contract to the
        // division it already has would leave the row as it was, and the final check that
        // something changed would fail.
        pod2 = f.s.GenId(QStringLiteral("pod"));
        f.s.exec(QStringLiteral("insert into pod (id, idtt, name, name2) values (?, 0, 'Склад', 'СКЛАД')"), {pod2});
        // Starts in 2020, well before May 2024, so the fill for that month finds a contract for a
        // worker who has no row there yet.
        contract = f.s.GenId(QStringLiteral("dog"));
        f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod, dat, tvyvod) values (?, ?, ?, '2020-01-01', 1)"),
                 {contract, worker, pod});
        // The history row takes its id from the dog generator, and it must follow the contract it
        // points to through iddog.
        tariffChange = f.s.GenId(QStringLiteral("dog"));
        f.s.exec(QStringLiteral("insert into history (id, iddog, dat, tarif, ntarif) values (?, ?, '2021-01-01', 1, 2)"),
                 {tariffChange, contract});
        vacation = personnel::vacations::AddPeriod(f.s, worker, personnel::vacations::Taken);
        // The period gets real dates because the save case moves its end by three days, from 14 to
        // 17 July 2021; it needs a valid date to add to.
        f.s.exec(QStringLiteral("update otpusk set d1 = '2021-07-01', d2 = '2021-07-14' where id = ?"), {vacation});
        // Only the table row is made here, for the "attachment delete" case. The file written
        // below is a separate thing, the source for the "attachment" case.
        attachment = f.s.GenId(QStringLiteral("deti"));
        f.s.exec(QStringLiteral("insert into filearchiv (id, idkart, filename, note) values (?, ?, 'a.txt', 'a')"),
                 {attachment, f.mol});
        attachmentFile = f.wd.file(QStringLiteral("скан.txt"));
        QFile file(attachmentFile);
        // write() returns the number of bytes taken, so anything but 4 means the source file is
        // incomplete and the scene is not usable.
        if (!file.open(QIODevice::WriteOnly) || file.write("scan") != 4) return;
        // Closing flushes the buffered bytes, so a routine that opens the file by name finds its
        // contents.
        file.close();
        // The scene has to be committed: DatabaseState reads committed rows, and the rollback
        // after a refused routine would otherwise take the scene away with it.
        f.s.PCommit();
        ok = true;
    }
};

using Routine = std::function<void(Scene&)>;

// One entry of the table-driven test: the name becomes the tag of the data row, and the routine
// gets a fresh Scene to work on.
struct Case {
    const char* name;
    Routine run;
};

// Each routine with inputs that it accepts from a user who may write.
const QList<Case>& cases()
{
    // Built once, on the first call, and shared after that. The data function hands out positions
    // in this list and the test looks them up again, so both must see the same order; references
    // to its entries also stay valid while a test runs.
    static const QList<Case> list = {
        {"SetOi", [](Scene& c) { warehouse::SetOi(c.f.s, c.batch); }},
        {"new operation", [](Scene& c) { warehouse::CreateOperation(c.f.s, 0, 1947, 1946); }},
        {"delete operation", [](Scene& c) { warehouse::DeleteOperation(c.f.s, c.empty); }},
        {"receipt header",
         [](Scene& c) {
             operations::ReceiptSave r;
             r.id = c.receipt;
             r.dat = QDate::currentDate();
             r.numdok = QStringLiteral("77");
             r.note = QStringLiteral("основание");
             r.idpost = c.f.sup;
             r.oplata = 1947;
             operations::SaveReceipt(c.f.s, r);
         }},
        {"receipt batch",
         [](Scene& c) {
             operations::NewBatch b;
             b.idoper = c.receipt;
             b.idtovar = c.f.cups;
             b.dat = QDate::currentDate();
             b.idpost = c.f.sup;
             double id = 0;
             operations::AddReceiptBatch(c.f.s, b, &id);
         }},
        {"batch card",
         [](Scene& c) {
             operations::BatchSave b;
             b.id = c.batch;
             b.idtovar = c.f.tea;
             b.dat = QDate::currentDate();
             b.kolvo = 10;
             b.cena = 120;
             b.stnds = 20;
             b.idpost = c.f.sup;
             operations::SaveBatch(c.f.s, b);
         }},
        {"batch figures", [](Scene& c) { operations::WriteBatchFigures(c.f.s, c.batch, 10, 130, 20); }},
        {"payment",
         [](Scene& c) {
             double id = 0;
             operations::AddPayment(c.f.s, operations::Incoming, c.f.sup, 1947, &id);
         }},
        {"sale header",
         [](Scene& c) {
             sales::SaleSave h;
             h.id = c.sale;
             h.dat = QDate::currentDate();
             h.note = QStringLiteral("продажа");
             h.oplata = 1946;
             sales::SaveSale(c.f.s, h);
         }},
        {"write-off line",
         [](Scene& c) {
             // The scene leaves the batch's balances uncomputed, so they are set first; the line
             // then takes 1 from a batch that received 10.
             warehouse::SetOi(c.f.s, c.batch);
             operations::NewMoveLine l;
             l.idoper = c.writeOff;
             l.ttype = warehouse::WriteOff;
             l.idobrt = c.batch;
             l.idsklad2 = c.f.a;
             l.kolvo = 1;
             l.dat = QDate::currentDate();
             double id = 0;
             operations::AddMoveLine(c.f.s, l, &id);
         }},
        {"catalogue item",
         [](Scene& c) {
             // The baseline comes from a row read within the same call, so no other change can lie
             // between the read and the save.
             const catalogue::Item item = catalogue::ReadItem(c.f.s, c.f.tea);
             catalogue::ItemInput in;
             in.name = QStringLiteral("Чай черный");
             in.edizm = QStringLiteral("шт.");
             in.cenar = 160;
             in.stnds = 20;
             in.idgruppa = c.f.group;
             catalogue::SaveItem(c.f.s, c.f.tea, in, catalogue::BaselineOf(item));
         }},
        {"new item", [](Scene& c) { catalogue::AddItem(c.f.s, c.f.group, 0); }},
        {"warehouse name",
         [](Scene& c) { catalogue::WriteDirectoryName(c.f.s, catalogue::Directory::sklad, c.f.a, QStringLiteral("Склад В")); }},
        {"directory row", [](Scene& c) { catalogue::AddDirectoryRow(c.f.s, catalogue::Directory::razdel, 0); }},
        {"directory delete",
         [](Scene& c) { catalogue::DeleteDirectoryRow(c.f.s, catalogue::Directory::razdel, c.unusedSection); }},
        {"organisation settings",
         [](Scene& c) {
             partners::OrgSettings o = partners::ReadOrgSettings(c.f.s);
             // Adding to the value just read makes the saved settings differ whatever number the
             // database held; a fixed value might equal the stored one and change nothing.
             o.numscet += 5;
             partners::WriteOrgSettings(c.f.s, o);
         }},
        {"inventory",
         [](Scene& c) {
             double id = 0;
             inventory::CreateInvent(c.f.s, c.f.a, c.f.mol, QDate::currentDate(), &id);
         }},
        {"employee", [](Scene& c) { personnel::AddEmployee(c.f.s); }},
        {"employee card",
         [](Scene& c) {
             personnel::card::KartData k = personnel::card::ReadKart(c.f.s, c.f.mol).value_or(personnel::card::KartData{});
             // Set explicitly because value_or gives an empty KartData when no card is found, and
             // the write still has to name the right employee.
             k.id = c.f.mol;
             k.fam = QStringLiteral("Другой");
             personnel::card::WriteKart(c.f.s, k, {});
         }},
        {"passport",
         [](Scene& c) {
             personnel::card::WritePassport(c.f.s, c.f.mol,
                                            {QStringLiteral("21"), QStringLiteral("4506"), QStringLiteral("123456"),
                                             QStringLiteral("ОВД"), QDate(2005, 1, 2)});
         }},
        {"child",
         [](Scene& c) {
             const double id = personnel::card::AddChild(c.f.s, c.f.mol);
             personnel::card::WriteChild(c.f.s, id, {QStringLiteral("Сын"), QDate(2015, 1, 1)});
         }},
        {"medical record",
         [](Scene& c) {
             personnel::card::Med m;
             m.dat = QDate(2020, 1, 1);
             m.datend = QDate(2030, 1, 1);
             // The inner AddMed is evaluated first and its result is the id that WriteMed fills
             // in, so a refusal thrown while adding means the write is never reached.
             personnel::card::WriteMed(c.f.s, personnel::card::AddMed(c.f.s, c.f.mol, 1), m);
         }},
        {"contract", [](Scene& c) { personnel::card::AddContract(c.f.s, c.f.mol, 0); }},
        {"tariff change", [](Scene& c) { personnel::card::AddTariffChange(c.f.s, c.f.mol, {}); }},
        {"user", [](Scene& c) { users::AddUser(c.f.s); }},
        {"period", [](Scene& c) { mainwin::SavePeriod(c.f.s, {3, 2024}); }},
        {"timesheet row", [](Scene& c) { payroll::AddRow(c.f.s, c.worker, c.pod, 4, 2024); }},
        {"timesheet delete", [](Scene& c) { payroll::DeleteRow(c.f.s, c.tabelRow); }},
        {"timesheet card",
         [](Scene& c) {
             // Read, change one day, save: the rest of the card goes back as it was read, and the
             // changed day is what makes the save a visible write.
             payroll::Card card = payroll::ReadCard(c.f.s, c.tabelRow);
             card.days[2].n = payroll::Hours::of(8);
             payroll::SaveCard(c.f.s, card);
         }},
        {"timesheet fill", [](Scene& c) { payroll::FillFromContracts(c.f.s, 5, 2024); }},
        {"timesheet closing", [](Scene& c) { payroll::TogglePeriod(c.f.s, 3, 2024); }},
        {"accrual row", [](Scene& c) { payroll::AddAccrual(c.f.s, c.f.mol, c.pod, 3, 2024); }},
        {"accrual card",
         [](Scene& c) {
             // The accrual card is read by the id of the timesheet row, so this case and
             // "timesheet card" work on the same scene row.
             payroll::AccrualCard card = payroll::ReadAccrual(c.f.s, c.tabelRow);
             card.a.procee = common::Kopecks::of(500);
             payroll::SaveAccrual(c.f.s, card);
         }},
        {"daily order",
         [](Scene& c) { payroll::AddOrder(c.f.s, c.worker, c.pod, QDate(2024, 3, 2), payroll::Quantity::of(4)); }},
        {"daily order delete", [](Scene& c) { payroll::DeleteOrder(c.f.s, c.order); }},
        {"orders carried", [](Scene& c) { payroll::CarryIntoAccruals(c.f.s, 3, 2024, {}); }},
        {"attachment",
         [](Scene& c) { tools::AddAttachment(c.f.s, {1, c.f.mol, 0}, c.attachmentFile, QStringLiteral("скан")); }},
        {"attachment delete", [](Scene& c) { tools::DeleteAttachment(c.f.s, c.attachment); }},
        {"contract", [](Scene& c) { personnel::contracts::AddDog(c.f.s, c.worker, c.pod); }},
        {"contract save",
         [](Scene& c) {
             personnel::contracts::Contract d = personnel::contracts::ReadDog(c.f.s, c.contract);
             d.tariffs.tarif += 100;
             personnel::contracts::WriteDog(c.f.s, d);
         }},
        {"tariff change", [](Scene& c) { personnel::contracts::AddTariffChange(c.f.s, c.contract); }},
        {"contract division", [](Scene& c) { personnel::contracts::SetDivision(c.f.s, c.contract, c.pod2); }},
        {"tariff history delete", [](Scene& c) { personnel::contracts::DeleteHistory(c.f.s, c.tariffChange); }},
        {"vacation period", [](Scene& c) { personnel::vacations::AddPeriod(c.f.s, c.worker, personnel::vacations::Excluded); }},
        {"vacation period save",
         [](Scene& c) {
             personnel::vacations::Period p = personnel::vacations::ReadPeriod(c.f.s, c.vacation);
             // addDays returns a new date and leaves the old one alone, so the result has to be
             // assigned back.
             p.d2 = p.d2.addDays(3);
             personnel::vacations::WritePeriod(c.f.s, p);
         }},
        {"vacation period delete", [](Scene& c) { personnel::vacations::DeletePeriod(c.f.s, c.vacation); }},
        {"vacation days", [](Scene& c) { personnel::vacations::WriteKartDays(c.f.s, c.worker, 31, 1, 2); }},
    };
    return list;
}

// Runs a routine as a window's action does: a failure rolls back and is caught.
QString attempt(Scene& c, const Routine& r)
{
    // The commit is part of the action, so a routine that leaves its transaction open still has
    // its writes counted. An exception from the routine skips the commit. The returned text is
    // empty on success and the failure's message otherwise, which is what the test compares.
    return db::RunAction([&] {
        r(c);
        c.f.s.PCommit();
    });
}

} // namespace

// Tests the protection from the bottom up: how a stored level is read, how the session itself
// refuses statements, and then every routine of the list above against a whole-database
// comparison.
class TestAccess : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each data row, also when the row fails. The login state
    // outlives a test function, so without the reset a level of 5 left by one row would decide
    // what the next row's routines may do.
    void init() { login::state() = login::LoginState(); }
    void cleanup() { login::state() = login::LoginState(); }
    void levelsFromTheDatabase_data();
    void levelsFromTheDatabase();
    void sessionRefusesWrites();
    void writingRoutinesChangeNothing_data();
    void writingRoutinesChangeNothing();
};

void TestAccess::levelsFromTheDatabase_data()
{
    // A QVariant column, because the rows need a missing value, numbers and a text side by side.
    QTest::addColumn<QVariant>("uroven");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("readOnly");
    // A missing level gives the fewest rights, 5, and not 0, which is the developer's level.
    QTest::newRow("empty") << QVariant() << 5 << true;
    QTest::newRow("negative") << QVariant(-1.0) << 5 << true;
    QTest::newRow("developer") << QVariant(0.0) << 0 << false;
    QTest::newRow("administrator") << QVariant(1.0) << 1 << false;
    // Tells truncation from rounding: 2.7 rounded would be 3.
    QTest::newRow("2.7 is 2") << QVariant(2.7) << 2 << false;
    QTest::newRow("reader") << QVariant(4.0) << 4 << true;
    QTest::newRow("reader without accruals") << QVariant(5.0) << 5 << true;
    // Values above the range are held at 5, so 6 and 1e9 both end up read-only.
    QTest::newRow("six") << QVariant(6.0) << 5 << true;
    QTest::newRow("huge") << QVariant(1e9) << 5 << true;
    QTest::newRow("text") << QVariant(QStringLiteral("abc")) << 5 << true;
}

void TestAccess::levelsFromTheDatabase()
{
    QFETCH(QVariant, uroven);
    QFETCH(int, level);
    QFETCH(bool, readOnly);
    QCOMPARE(login::LevelOf(uroven), level);
    QCOMPARE(login::IsReadOnlyLevel(login::LevelOf(uroven)), readOnly);
    // Only the text row leaves here. The empty row holds an invalid QVariant, whose type is not
    // QString, so it goes on to the database check.
    if (uroven.metaType().id() == QMetaType::QString) return; // the column is numeric
    // and as the login reads the stored row
    OpShop f;
    QVERIFY(f.ok);
    const double id = f.s.GenId(QStringLiteral("deti"));
    f.s.exec(QStringLiteral("insert into userp (id, login, passw, uroven) values (?, 'probe', '', ?)"), {id, uroven});
    // Committed so that the result does not depend on which transaction CheckUser reads in.
    f.s.PCommit();
    const login::UserMatch m = login::CheckUser(f.s, QStringLiteral("probe"), QString());
    // Exactly one match shows that the level compared next belongs to the probe row and not to
    // another user.
    QCOMPARE(m.matches, 1);
    QCOMPARE(m.level, level);
}

// Works on the session directly, without the routines' own checks: plain statements, a generator
// and a prepared query are refused, the login history passes under its permit, and lifting the
// mark lets writes through again. The snapshot taken at the start is compared twice, after the
// refusals and after the login history.
void TestAccess::sessionRefusesWrites()
{
    OpShop f;
    QVERIFY(f.ok);
    const auto before = DatabaseState(f.s);
    db::SetReadOnly(f.s, true);
    QVERIFY(db::IsReadOnly(f.s));
    QVERIFY(!db::MayWrite(f.s));
    // reads go on
    QCOMPARE(f.num(QStringLiteral("select count(*) from sklad where id = ?"), {f.a}), 1.0);
    // a statement that writes, a generator, a procedure-like block: all refused before the engine sees them
    const QStringList writes = {QStringLiteral("update sklad set name = 'x' where id = %1").arg(qint64(f.a)),
                                QStringLiteral("insert into razdel (id, name, name2) values (999001, 'r', 'R')"),
                                QStringLiteral("delete from tovar"),
                                QStringLiteral("execute block as begin update config set mes = 7; end")};
    for (const QString& sql : writes) {
        try {
            f.s.exec(sql);
            // QFAIL records the failure and returns from the test function; it is reached only
            // when exec did not throw.
            QFAIL(qPrintable(QStringLiteral("not refused: ") + sql));
        } catch (const db::Error& e) {
            // Comparing the text separates the session's refusal from an engine error, such as a
            // broken constraint, which would also arrive as db::Error.
            QCOMPARE(e.text, db::WriteRefusedText());
        }
        // A refusal must not leave a transaction open behind it, or the next statement would start
        // inside it.
        QVERIFY(!f.s.inTransaction());
    }
    // Generators stand outside transactions: a rollback does not take back a drawn value. The call
    // therefore has to be refused before it runs, and undoing it later would not help.
    QVERIFY_THROWS_EXCEPTION(db::Error, f.s.GenId(QStringLiteral("deti")));
    // Both prepare and exec are inside the expression, so the refusal may come from either.
    QVERIFY_THROWS_EXCEPTION(db::Error, f.s.prepare(QStringLiteral("delete from post")).exec());
    QVERIFY(Changed(before, DatabaseState(f.s)).isEmpty());

    // the login history goes through, and only inside its permit
    login::RecordLoginStart(f.s, 4242, 1);
    // With no transaction left open, the count that follows sees a finished record.
    QVERIFY(!f.s.inTransaction());
    QCOMPARE(f.num(QStringLiteral("select count(*) from obuser where id = 4242")), 1.0);
    login::RecordLoginEnd(f.s, 4242);
    // A timeend that was never written would come back as an invalid date-time.
    QVERIFY(f.s.scalar(QStringLiteral("select timeend from obuser where id = 4242")).toDateTime().isValid());
    QVERIFY(!db::MayWrite(f.s));
    // The same table the login routines have just written to is still closed to a plain statement:
    // the permit goes by scope and not by table.
    QVERIFY_THROWS_EXCEPTION(db::Error, f.s.exec(QStringLiteral("delete from obuser")));
    {
        // The permit lasts as long as this object, so the braces matter: the check after them has
        // to run once it is destroyed.
        const db::WritePermit permit(f.s);
        QVERIFY(db::MayWrite(f.s));
    }
    QVERIFY(!db::MayWrite(f.s));
    const QStringList changed = Changed(before, DatabaseState(f.s));
    // The table name is in capitals because the system tables store unquoted names that way. Since
    // the list also holds generators, an exact match shows that the login history moved none of
    // them.
    QCOMPARE(changed, QStringList{QStringLiteral("OBUSER")});

    // a level read from the session's mark lifted writes again
    db::SetReadOnly(f.s, false);
    // The update passes if it does not throw; the rollback after it discards the new name.
    f.s.exec(QStringLiteral("update sklad set name = 'Склад Я' where id = ?"), {f.a});
    f.s.Rollback();
}

void TestAccess::writingRoutinesChangeNothing_data()
{
    QTest::addColumn<int>("index");
    // The row carries only the position in cases(), so the column can be a plain int and the
    // routine itself need not pass through Qt's type system.
    for (int i = 0; i < cases().size(); ++i) QTest::newRow(cases().at(i).name) << i;
}

// Each routine is tried at levels 4 and 5, and once with only the session's
// mark (level 1 in the login state, so that the routine's own checks let it
// through to the database): nothing changes. The same call from a user who
// may write does change the database, so the refusals were real writes stopped.
void TestAccess::writingRoutinesChangeNothing()
{
    QFETCH(int, index);
    const Case& c = cases().at(index);
    // Built anew for each data row, because the last step really writes; no routine meets the rows
    // another one has added or deleted.
    Scene scene;
    QVERIFY(scene.ok);
    db::Session& s = scene.f.s;
    // One snapshot serves all four runs: the three refused ones must leave the database equal to
    // it, and the permitted one must not.
    const auto before = DatabaseState(s);

    for (int level : {4, 5, 1}) {
        // At 4 and 5 a routine may stop at its own check, with its own message or none, so only
        // the database state is judged there. Level 1 gets past such checks and leaves the
        // session's mark as the only barrier.
        login::state().level = level;
        db::SetReadOnly(s, true);
        const QString failure = attempt(scene, c.run);
        // Checked before the state is read, with the level as the message, so a failure tells
        // which pass left a transaction open.
        QVERIFY2(!s.inTransaction(), qPrintable(QString::number(level)));
        const QStringList changed = Changed(before, DatabaseState(s));
        QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("level %1: %2").arg(level).arg(changed.join(", "))));
        // at level 1 only the session stood in the way: its refusal, or the routine's own report of it
        if (level == 1 && !failure.isEmpty()) QCOMPARE(failure, db::WriteRefusedText());
        QVERIFY(scene.f.ui.unanswered.isEmpty());
    }

    login::state().level = 1;
    db::SetReadOnly(s, false);
    // The same scene is used again. As the refused runs changed nothing, the inputs still hold:
    // the empty operation, for example, is still there to be deleted.
    const QString failure = attempt(scene, c.run);
    // Comes before the state check so that a routine that failed is reported with its own message
    // and not as one that wrote nothing.
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(!Changed(before, DatabaseState(s)).isEmpty(), "the routine wrote nothing even when it might");
}

// Supplies main(). The moc include after it is needed because the Q_OBJECT class is defined in a
// .cpp file and not in a header.
QTEST_MAIN(TestAccess)
#include "test_access.moc"
