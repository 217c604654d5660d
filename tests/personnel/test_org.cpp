// The organisation tree: the reference checks before a delete, the pickers'
// lists and paths, the employer list and the employer window with its trade
// points and divisions, the two pickers as windows, and the menu item.

#include "core/common/vvod_tt_rr.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/schema/upgrade.h"
#include "core/ui/grid.h"
#include "core/ui/tskfb.h"
#include "personnel/org/org.h"
#include "personnel/org/references.h"
#include "personnel/ui/employees_tab.h"
#include "personnel/ui/install.h"
#include "personnel/ui/org1.h"
#include "personnel/ui/org_install.h"
#include "personnel/ui/vyborPod.h"
#include "tests/common/typing.h"
#include "tests/support/dbfixture.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/staff_fixture.h"
#include "warehouse/ui/pages.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace personnel;
using namespace testing;
namespace orgtree = personnel::orgtree;

namespace {

// Adds employee cards, counting and query reading to the shared staff fixture, from which the
// tests take the session s, the work directory, the scripted answers and the org, tt and pod
// helpers. Those three return the id of what they make, so calls can be nested to build a branch
// of the tree.
struct Fixture : StaffFixture {
    bool ok = false;
    Fixture()
    {
        // The result is kept because a constructor cannot return it; each test checks ok before it
        // touches the database.
        ok = open();
    }
    // Adds an employee card and returns its id. The row stays in the open transaction of s, so a
    // test in which another session must see it has to commit first. fio2 holds the upper-case
    // twin of the full name; an empty patronymic is allowed.
    double kart(const QString& fam, const QString& im, const QString& ot)
    {
        const double id = s.GenId(QStringLiteral("kart"));
        s.exec(QStringLiteral("insert into kart (id, fam, im, ot, fio2) values (?, ?, ?, ?, ?)"),
               {id, fam, im, ot, db::UpperTwin(fam + u' ' + im + u' ' + ot)});
        return id;
    }
    // Numbers come back as doubles, which is why the tests compare counts with 1.0 and not with 1.
    double count(const QString& sql, const QVariantList& p = {}) { return db::Num(s.scalar(sql, p)); }
    // Runs a picker or list query as built and joins the named fields of each row with bars, for
    // example "Альфа|Север|Касса". The row order is kept, so comparing the whole list also checks
    // the sorting.
    QStringList rows(const orgtree::Query& q, const QStringList& fields)
    {
        QStringList out;
        db::Query r = s.exec(q.sql, q.params);
        while (r.next()) {
            QStringList parts;
            for (const QString& f : fields) parts << db::Text(r.value(f));
            out << parts.join(QLatin1Char('|'));
        }
        return out;
    }
};

// Presses a button only if it is visible and enabled, as a user could. If the button opens a modal
// window, control comes back after that window has closed, so whatever has to happen inside must
// be queued on a timer beforehand.
void press(QWidget* w, const char* name)
{
    QPushButton* b = nullptr;
    for (QPushButton* c : w->findChildren<QPushButton*>(QString::fromLatin1(name)))
        if (c->window() == w) b = c;
    QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Reads the displayed text of a cell. For a row of -1, as when the view has no current row, the
// index is invalid and the text empty, so a comparison fails instead of crashing.
QString cell(QAbstractItemModel* m, int row, int column)
{
    return m->index(row, column).data().toString();
}

} // namespace

class TestOrg : public QObject {
    Q_OBJECT
private slots:
    void employeeReferences_data();
    void employeeReferences();
    void divisionReferences_data();
    void divisionReferences();
    void treeReferences();
    void allReferencesListsEachKindOnce();
    void referenceCommittedAfterTheCheck();
    void twoWorkstationsOnOneTradePoint();
    void checkIndexesExist();
    void pickerLists();
    void paths();
    void employerListAndWindow();
    void employerWithoutOkKeepsAnEmptyName();
    void deleteGuardsInTheWindows();
    void readOnlyLevelWritesNothing_data();
    void readOnlyLevelWritesNothing();
    void divisionPickerWindow();
    void branchPickerWindow();
    void menuItemOpensTheList();
};

// Each table that names an employee keeps the employee; the message says which.
void TestOrg::employeeReferences_data()
{
    // Each statement has two placeholders, filled in this order: the id of the new row, then the
    // employee's id. A new row of data has to keep that shape.
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("message");
    // The stock tables name a person in five columns, and all of them lead to this one message.
    // Each column has its own row so that dropping one from the check is noticed.
    const QString mol = QStringLiteral("У данного сотрудника имеются ссылки на МОЛ ОС");
    QTest::newRow("obrt2.idmol") << "insert into obrt2 (id, idmol) values (?, ?)" << mol;
    QTest::newRow("obrt2.idmol2") << "insert into obrt2 (id, idmol2) values (?, ?)" << mol;
    QTest::newRow("obrt.idmol") << "insert into obrt (id, idmol) values (?, ?)" << mol;
    QTest::newRow("obrt.idmol2") << "insert into obrt (id, idmol2) values (?, ?)" << mol;
    QTest::newRow("invent.idmol") << "insert into invent (id, idmol) values (?, ?)" << mol;
    // Here the employee is the seller of an operation, and the referring column is not called
    // idkart as in the rows below.
    QTest::newRow("oper.prodavec") << "insert into oper (id, prodavec) values (?, ?)"
                                   << "У данного сотрудника имеются ссылки продажу товара (Продавец)";
    QTest::newRow("tabel") << "insert into tabel (id, idkart) values (?, ?)"
                           << "У данного сотрудника имеются ссылки в Табеле/Начислениях";
    QTest::newRow("dog") << "insert into dog (id, idkart) values (?, ?)" << "У данного сотрудника имеются ссылки на договоры";
    QTest::newRow("daysdeln") << "insert into daysdeln (id, idkart) values (?, ?)"
                              << "У данного сотрудника имеются ссылки в ежедневных нарядах";
    QTest::newRow("patent") << "insert into patent (id, idkart) values (?, ?)" << "У данного сотрудника имеются ссылки на патенты";
    QTest::newRow("cenob") << "insert into cenob (id, idkart) values (?, ?)"
                           << "У данного сотрудника имеются ссылки на выданные материальные ценности";
    QTest::newRow("deti") << "insert into deti (id, idkart) values (?, ?)" << "У данного сотрудника имеются записи о детях";
    QTest::newRow("med") << "insert into med (id, idkart) values (?, ?)"
                         << "У данного сотрудника имеются медицинские книжки/полисы";
    QTest::newRow("otpusk") << "insert into otpusk (id, idkart) values (?, ?)"
                            << "У данного сотрудника имеются записи об отпусках";
    QTest::newRow("filearchiv") << "insert into filearchiv (id, idkart) values (?, ?)"
                                << "У данного сотрудника имеются прикрепленные файлы";
}

void TestOrg::employeeReferences()
{
    QFETCH(QString, insert);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.ok);
    // Two employees are made, and only the first is referred to, so a check that ignored the id
    // would fail on the second.
    const double who = f.kart(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
    const double other = f.kart(QStringLiteral("Петров"), QStringLiteral("Пётр"), {});
    // Before the insert nothing refers to the employee; an empty text means that the delete may go
    // ahead.
    QCOMPARE(DeleteRefusal(f.s, Referenced::Employee, who), QString());
    // One generator supplies the id whichever table the row goes to; the test only needs a number
    // for the new row.
    f.s.exec(insert, {f.s.GenId(QStringLiteral("deti")), who});
    QCOMPARE(DeleteRefusal(f.s, Referenced::Employee, who), message);
    // the row names this employee only
    QCOMPARE(DeleteRefusal(f.s, Referenced::Employee, other), QString());
    // nobody (row 0) is never deleted
    QVERIFY(!DeleteRefusal(f.s, Referenced::Employee, 0).isEmpty());
}

// A division is kept by contracts, employee cards, timesheet rows and daily
// orders, and the message names the person of the referring row.
void TestOrg::divisionReferences_data()
{
    // The inserts take the new id, the division and the person; the update takes only the division
    // and the person, and the test tells them apart by the first word.
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("message");
    QTest::newRow("dog") << "insert into dog (id, idpod, idkart) values (?, ?, ?)"
                         << "Имеются ссылки на данное подразделение в договорах";
    QTest::newRow("tabel") << "insert into tabel (id, idpod, idkart) values (?, ?, ?)"
                           << "Имеются ссылки на данное подразделение в Табеле/Начислениях";
    QTest::newRow("daysdeln") << "insert into daysdeln (id, idpod, idkart) values (?, ?, ?)"
                              << "Имеются ссылки на данное подразделение в ежедневных нарядах";
    // An employee card has no separate person column: the card is itself the referring row, so the
    // message names its owner.
    QTest::newRow("kart") << "update kart set idpod = ? where id = ?"
                          << "Имеются ссылки на данное подразделение в карточках сотрудников";
}

void TestOrg::divisionReferences()
{
    QFETCH(QString, insert);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.ok);
    const double p = f.pod(f.tt(f.org(QStringLiteral("ООО Ромашка")), QStringLiteral("Магазин")), QStringLiteral("Касса"));
    // The second division stands in a tree of its own and is referred to by nothing, which proves
    // that the check looks at the id.
    const double p2 = f.pod(f.tt(f.org(QStringLiteral("ООО Лютик")), QStringLiteral("Склад")), QStringLiteral("Зал"));
    const double who = f.kart(QStringLiteral("Сидорова"), QStringLiteral("Анна"), QStringLiteral("Петровна"));
    QCOMPARE(DeleteRefusal(f.s, Referenced::Division, p), QString());
    // The parameter list has to match the statement: two values for the update, three for an
    // insert.
    if (insert.startsWith(QLatin1String("update")))
        f.s.exec(insert, {p, who});
    else
        f.s.exec(insert, {f.s.GenId(QStringLiteral("deti")), p, who});
    // The reason and the person are joined by a carriage return, which is part of the text and has
    // to match exactly.
    QCOMPARE(DeleteRefusal(f.s, Referenced::Division, p), message + QStringLiteral("\rСотрудник: Сидорова Анна Петровна"));
    QCOMPARE(DeleteRefusal(f.s, Referenced::Division, p2), QString());
}

// Works from the top of the tree down: each parent may be deleted until its first child appears.
// The employer is blocked by a trade point even when that has no divisions, and the trade point is
// blocked by a division even when nobody is assigned to it.
void TestOrg::treeReferences()
{
    Fixture f;
    QVERIFY(f.ok);
    const double o = f.org(QStringLiteral("ООО Ромашка"));
    QCOMPARE(DeleteRefusal(f.s, Referenced::Employer, o), QString());
    const double t = f.tt(o, QStringLiteral("Магазин"));
    QCOMPARE(DeleteRefusal(f.s, Referenced::Employer, o), QStringLiteral("В данной организации имеются Торговые точки (филиалы)"));
    QCOMPARE(DeleteRefusal(f.s, Referenced::TradePoint, t), QString());
    f.pod(t, QStringLiteral("Касса"));
    QCOMPARE(DeleteRefusal(f.s, Referenced::TradePoint, t), QStringLiteral("В данной Торговой точке имеются Подразделения"));
}

void TestOrg::allReferencesListsEachKindOnce()
{
    Fixture f;
    QVERIFY(f.ok);
    const double who = f.kart(QStringLiteral("Иванов"), QStringLiteral("Иван"), {});
    // two tables of one kind and two of others
    f.s.exec(QStringLiteral("insert into obrt2 (id, idmol) values (?, ?)"), {f.s.GenId(QStringLiteral("deti")), who});
    f.s.exec(QStringLiteral("insert into invent (id, idmol) values (?, ?)"), {f.s.GenId(QStringLiteral("deti")), who});
    f.s.exec(QStringLiteral("insert into dog (id, idkart) values (?, ?)"), {f.s.GenId(QStringLiteral("dog")), who});
    f.s.exec(QStringLiteral("insert into deti (id, idkart) values (?, ?)"), {f.s.GenId(QStringLiteral("deti")), who});
    // Four referring rows give three entries: the stock card and the inventory are both of the
    // stock person kind, which is reported once.
    const QList<Reference> all = AllReferences(f.s, Referenced::Employee, who);
    QList<RefKind> kinds;
    for (const Reference& r : all) kinds << r.kind;
    QCOMPARE(kinds, (QList<RefKind>{RefKind::StockPerson, RefKind::Contract, RefKind::Child}));
    // The entry for a kind comes from the first table in which it was found, here obrt2, and the
    // inventory adds nothing to it.
    QCOMPARE(all.first().table, QStringLiteral("obrt2"));
    QCOMPARE(all.at(1).idkart, who);
    // The single lookup has to agree with the head of the full list, so a refusal names the same
    // reason that a complete list starts with.
    const ReferenceCheck first = FindReference(f.s, Referenced::Employee, who);
    QVERIFY(first.found);
    QCOMPARE(first.first.kind, RefKind::StockPerson);
}

// Another workstation names the division in a contract while this one asks
// "Удалить запись ?": the delete itself still refuses, and keeps the row.
void TestOrg::referenceCommittedAfterTheCheck()
{
    Fixture f;
    QVERIFY(f.ok);
    const double o = f.org(QStringLiteral("ООО Ромашка"));
    const double t = f.tt(o, QStringLiteral("Магазин"));
    const double p = f.pod(t, QStringLiteral("Касса"));
    const double who = f.kart(QStringLiteral("Иванов"), QStringLiteral("Иван"), {});
    // Committed so that the other session can see the division and the employee and refer to them.
    f.s.PCommit();
    // This is the check made before the question is asked; at this moment nothing refers to the
    // division.
    QCOMPARE(DeleteRefusal(f.s, Referenced::Division, p), QString());
    QCOMPARE(DeleteRefusal(f.s, Referenced::TradePoint, t), QStringLiteral("В данной Торговой точке имеются Подразделения"));

    db::Session other(QStringLiteral("other"));
    // The second session opens the same database file through the same engine and plays the other
    // workstation.
    QVERIFY(openTarget(other, f.wd.dbFile(), serverRunning() ? QStringLiteral("server") : QStringLiteral("embedded")).ok);
    other.exec(QStringLiteral("insert into dog (id, idkart, idpod) values (?, ?, ?)"), {other.GenId(QStringLiteral("dog")), who, p});
    // Only after this commit can the first session see the contract.
    other.PCommit();

    // RunAction turns an error thrown by the action into its text and gives an empty text on
    // success. DeletePod is called directly, without a new DeleteRefusal before it, so the refusal
    // has to come from the delete.
    const QString failure = db::RunAction([&] { orgtree::DeletePod(f.s, p); });
    QCOMPARE(failure, QStringLiteral("Имеются ссылки на данное подразделение в договорах\rСотрудник: Иванов Иван"));
    // The message alone would not prove that the row survived, so it is counted as well.
    QCOMPARE(f.count(QStringLiteral("select count(*) from pod where id = ?"), {p}), 1.0);
    // and a trade point, an employer in the same way
    QVERIFY(!db::RunAction([&] { orgtree::DeleteTt(f.s, t); }).isEmpty());
    // The employer still has its trade point and the trade point its division, so both deletes are
    // refused from the tree itself, with no contract involved.
    QVERIFY(!db::RunAction([&] { orgtree::DeleteOrg(f.s, o); }).isEmpty());
    QCOMPARE(f.count(QStringLiteral("select count(*) from tt where id = ?"), {t}), 1.0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from org where id = ?"), {o}), 1.0);
    other.close();
}

// Two workstations on one trade point: one adds a division while the other
// deletes the trade point. Whoever comes second waits a bounded time, is told
// the row is busy, and on the retry gets the refusal that fits: the tree is
// never left with a division under a deleted trade point.
void TestOrg::twoWorkstationsOnOneTradePoint()
{
    Fixture f;
    QVERIFY(f.ok);
    const double o = f.org(QStringLiteral("ООО Ромашка"));
    const double t = f.tt(o, QStringLiteral("Магазин"));
    // Sessions a and b work with this trade point, so it has to be committed before they look for
    // it.
    f.s.PCommit();
    // Opens a workstation session with a lock wait of one second. Without a bound, a blocked
    // delete would wait for the other transaction, which this same thread is to finish later, and
    // the test would hang. An empty server name selects the embedded engine.
    auto station = [&](db::Session& s) {
        db::ConnectParams p;
        p.database = f.wd.dbFile();
        p.password = serverPassword();
        p.server = serverRunning() ? QStringLiteral("127.0.0.1") : QString();
        p.lockTimeoutSec = 1;
        return s.open(p).ok;
    };
    db::Session a(QStringLiteral("a")), b(QStringLiteral("b"));
    QVERIFY(station(a));
    QVERIFY(station(b));

    // a adds first: b's delete waits, is refused as busy, then by the division
    const double p = orgtree::AddPod(a, t);
    QCOMPARE(DeleteRefusal(b, Referenced::TradePoint, t), QString()); // a's row is not committed yet
    QElapsedTimer clock;
    clock.start();
    // The check just before found no obstacle, since b cannot see uncommitted rows. Only the lock
    // stops this delete, and the failure is therefore the busy message and not the one about
    // divisions.
    QString failure = db::RunAction([&] { orgtree::DeleteTt(b, t); });
    QCOMPARE(failure, db::BusyMessage());
    // The wait is set to one second; five leave room for a slow machine and still catch an endless
    // wait.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // The commit releases the lock and makes the division visible, so the same delete now fails
    // for its real reason.
    a.PCommit();
    failure = db::RunAction([&] { orgtree::DeleteTt(b, t); });
    QCOMPARE(failure, QStringLiteral("В данной Торговой точке имеются Подразделения"));
    // Ends b's transaction after the refusal, so that it holds nothing when a works on the same
    // rows next.
    b.Rollback();
    QCOMPARE(f.count(QStringLiteral("select count(*) from tt where id = ?"), {t}), 1.0);

    // b deletes first (the division gone): a's add waits, then finds the trade point gone
    QVERIFY(db::RunAction([&] { orgtree::DeletePod(a, p); }).isEmpty());
    a.PCommit();
    // This delete succeeds but is left uncommitted, which turns the roles round: now a has to wait
    // for b.
    QVERIFY(db::RunAction([&] { orgtree::DeleteTt(b, t); }).isEmpty());
    failure = db::RunAction([&] { orgtree::AddPod(a, t); });
    QCOMPARE(failure, db::BusyMessage());
    b.PCommit();
    // Once b has committed, the trade point no longer exists, and the retry has to say so instead
    // of adding a division without a parent.
    failure = db::RunAction([&] { orgtree::AddPod(a, t); });
    QCOMPARE(failure, QStringLiteral("Торговая точка (филиал) не найдена: ее удалили на другом рабочем месте"));
    a.Rollback();
    // Neither failed attempt left a division behind.
    QCOMPARE(f.count(QStringLiteral("select count(*) from pod where idtt = ?"), {t}), 0.0);

    // a writer naming a division holds it against a delete in the same way
    const double t2 = orgtree::AddTt(a, o);
    // A fresh trade point and division are committed, because the earlier ones are gone and both
    // sessions have to see these.
    const double p2 = orgtree::AddPod(a, t2);
    a.PCommit();
    // The hold belongs to a's transaction. Until that ends, a delete by b runs into the lock,
    // although no row refers to the division yet.
    QVERIFY(orgtree::HoldDivision(a, p2));
    QCOMPARE(db::RunAction([&] { orgtree::DeletePod(b, p2); }), db::BusyMessage());
    // Ending the transaction gives the division free again.
    a.Rollback();
    // A division that does not exist cannot be held; false tells the writer not to store its id.
    QVERIFY(!orgtree::HoldDivision(a, 999999));
    a.Rollback();
    a.close();
    b.close();
}

// The person checks read the stock cards and inventories by index.
void TestOrg::checkIndexesExist()
{
    Fixture f;
    QVERIFY(f.ok);
    // One index for each person column of the stock tables. If one is missing, its name is shown
    // in the failure message.
    for (const char* ix : {"IX_OBRT_IDMOL", "IX_OBRT_IDMOL2", "IX_INVENT_IDMOL", "IX_OBRT2_IDMOL", "IX_OBRT2_IDMOL2"})
        QVERIFY2(schema::FFindIndex(f.s, QString::fromLatin1(ix)), ix);
    // An index that merely exists is not enough, so the plan is read to see that the query for one
    // person really uses it.
    const QString plan = f.s.plan(QStringLiteral("select first 1 0 from obrt where idmol = 5"));
    QVERIFY2(plan.contains(QStringLiteral("IX_OBRT_IDMOL")), qPrintable(plan));
}

void TestOrg::pickerLists()
{
    Fixture f;
    QVERIFY(f.ok);
    // Бета is added before Альфа on purpose: a list that followed the ids instead of the names
    // would come out in the wrong order.
    const double a = f.org(QStringLiteral("Бета"));
    const double b = f.org(QStringLiteral("Альфа"));
    const double ta = f.tt(a, QStringLiteral("Центр"));
    const double tb = f.tt(b, QStringLiteral("Север"));
    const double tb2 = f.tt(b, QStringLiteral("Запад"));
    const double p1 = f.pod(ta, QStringLiteral("Касса"));
    f.pod(tb, QStringLiteral("Склад"));
    f.pod(tb, QStringLiteral("Касса"));
    const double p4 = f.pod(tb2, QStringLiteral("Офис"));
    f.tt(a, QStringLiteral("Пустая")); // a trade point without divisions
    f.pod(0, QStringLiteral("Ничья")); // a division under no trade point is listed nowhere
    const QStringList fields{QStringLiteral("orgname"), QStringLiteral("ttname"), QStringLiteral("podname")};

    // Both restrictions are 0 here, which means none. The rows are sorted by employer, then trade
    // point, then division; the empty trade point and the division without a parent are missing.
    QCOMPARE(f.rows(orgtree::ZaprosVyborPod({}, 0, 0), fields),
             (QStringList{"Альфа|Запад|Офис", "Альфа|Север|Касса", "Альфа|Север|Склад", "Бета|Центр|Касса"}));
    // mixed case, on any of the three levels
    QCOMPARE(f.rows(orgtree::ZaprosVyborPod(QStringLiteral("кАсС"), 0, 0), fields),
             (QStringList{"Альфа|Север|Касса", "Бета|Центр|Касса"}));
    // Blanks around the search text are ignored. "бет" matches the employer Бета, whose only
    // division is listed; Пустая has none to show.
    QCOMPARE(f.rows(orgtree::ZaprosVyborPod(QStringLiteral(" бет "), 0, 0), fields), (QStringList{"Бета|Центр|Касса"}));
    // A match on the trade point brings all of its divisions, here Касса and Склад.
    QCOMPARE(f.rows(orgtree::ZaprosVyborPod(QStringLiteral("север"), 0, 0), fields).size(), 2);
    // the restrictions
    QCOMPARE(f.rows(orgtree::ZaprosVyborPod({}, tb, 0), fields), (QStringList{"Альфа|Север|Касса", "Альфа|Север|Склад"}));
    // The third argument narrows the list to one division, whatever its trade point.
    QCOMPARE(f.rows(orgtree::ZaprosVyborPod({}, 0, p4), fields), (QStringList{"Альфа|Запад|Офис"}));
    // Both restrictions apply together: p1 belongs to Центр and not to Север, so nothing is left.
    QCOMPARE(f.rows(orgtree::ZaprosVyborPod({}, tb, p1), fields), QStringList());
    // a search text goes in as a value: quotes stay text
    QCOMPARE(f.rows(orgtree::ZaprosVyborPod(QStringLiteral("' or 1=1 --"), 0, 0), fields), QStringList());

    const QStringList two{QStringLiteral("name1"), QStringLiteral("name2")};
    // Unlike the division list, the list of trade points includes Пустая, because a trade point
    // can be chosen before it has any divisions.
    QCOMPARE(f.rows(orgtree::ZaprosVyborTt({}), two),
             (QStringList{"Альфа|Запад", "Альфа|Север", "Бета|Пустая", "Бета|Центр"}));
    QCOMPARE(f.rows(orgtree::ZaprosVyborTt(QStringLiteral("альф")), two), (QStringList{"Альфа|Запад", "Альфа|Север"}));
    QCOMPARE(f.rows(orgtree::ZaprosVyborTtPod(tb, {}), two), (QStringList{"Север|Касса", "Север|Склад"}));
    QCOMPARE(f.rows(orgtree::ZaprosVyborTtPod(tb, QStringLiteral("скл")), two), (QStringList{"Север|Склад"}));
    // The search covers the trade point's name too, so both of its divisions remain although
    // neither is called that.
    QCOMPARE(f.rows(orgtree::ZaprosVyborTtPod(tb, QStringLiteral("север")), two).size(), 2);

    // the employer window's lists: by name, and by id within the parent
    QCOMPARE(f.rows(orgtree::ZaprosOrg(), {QStringLiteral("name")}), (QStringList{"Альфа", "Бета"}));
    // Trade points follow their ids: Север was added before Запад and comes first, although by
    // name it would be second.
    QCOMPARE(f.rows(orgtree::ZaprosTt(b), {QStringLiteral("name")}), (QStringList{"Север", "Запад"}));
}

void TestOrg::paths()
{
    Fixture f;
    QVERIFY(f.ok);
    // The names are stored with blanks around them, so the expected paths show that each part is
    // trimmed before joining.
    const double t = f.tt(f.org(QStringLiteral("ООО Ромашка  ")), QStringLiteral(" Магазин 1"));
    const double p = f.pod(t, QStringLiteral("Касса"));
    QCOMPARE(orgtree::DivisionPath(f.s, p), QStringLiteral("ООО Ромашка/Магазин 1/Касса"));
    QCOMPARE(orgtree::TradePointPath(f.s, t), QStringLiteral("ООО Ромашка/Магазин 1"));
    // An id that is not in the table gives an empty path and no error.
    QCOMPARE(orgtree::DivisionPath(f.s, 999999), QString());
    QCOMPARE(orgtree::JoinPath({QStringLiteral(" a "), QStringLiteral("b ")}), QStringLiteral("a/b"));
}

// Through the real windows: an employer with a trade point and a division,
// every step committed by the list.
void TestOrg::employerListAndWindow()
{
    Fixture f;
    QVERIFY(f.ok);
    org1 list(f.s);
    list.open();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.model()->rowCount(), 0);
    QCOMPARE(list.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Наименование Работодателя"));
    // edit and delete on an empty list do nothing
    press(&list, "edit");
    press(&list, "delete");
    QVERIFY(f.ui.messages.isEmpty());

    // The answer to a question has to be queued before the click that asks it. Here the user
    // declines, and no employer row may be created.
    f.ui.expectQuestion(QStringLiteral("Добавить новую организацию"), false);
    press(&list, "add");
    QCOMPARE(f.count(QStringLiteral("select count(*) from org")), 0.0);

    // The list keeps one employer window and reuses it, so the pointer serves both for adding now
    // and for the edit near the end.
    org* w = list.employer();
    // Queued before the press below, which does not return until the employer window closes.
    // Everything in this lambda runs while that window is open, and its last step closes it.
    QTimer::singleShot(0, &list, [&] {
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(w->nameEdit()->text(), QString());
        // The blanks are typed on purpose; the list and name2 are later expected without them.
        typeText(w->nameEdit(), QStringLiteral("  ООО Ромашка "));
        // a division needs a trade point first
        press(w, "addPod");
        // With no trade point to put it under, the division is refused with one warning and no row
        // is written.
        QCOMPARE(f.ui.texts(QStringLiteral("warning")).size(), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from pod")), 0.0);
        // a trade point, named in the name-entry dialog
        QTimer::singleShot(0, w, [&] {
            QTRY_VERIFY(w->nameEntry()->isVisible());
            QCOMPARE(w->nameEntry()->caption()->text(), QStringLiteral("Наименование Торговой точки (филиала)"));
            typeText(w->nameEntry()->field(), QStringLiteral("Магазин 1"));
            press(w->nameEntry(), "ok");
        });
        press(w, "addTt");
        QCOMPARE(w->ttModel()->rowCount(), 1);
        QCOMPARE(cell(w->ttModel(), 0, 0), QStringLiteral("Магазин 1"));
        // two divisions; the second named and then renamed
        for (const QString& name : {QStringLiteral("Касса"), QStringLiteral("Склад")}) {
            QTimer::singleShot(0, w, [&, name] {
                QTRY_VERIFY(w->nameEntry()->isVisible());
                QCOMPARE(w->nameEntry()->caption()->text(), QStringLiteral("Наименование Подразделения"));
                typeText(w->nameEntry()->field(), name);
                press(w->nameEntry(), "ok");
            });
            press(w, "addPod");
        }
        QCOMPARE(w->podModel()->rowCount(), 2);
        // The row just added becomes the current one, so the edit that follows applies to Склад.
        QCOMPARE(cell(w->podModel(), w->podView()->currentIndex().row(), 0), QStringLiteral("Склад"));
        QTimer::singleShot(0, w, [&] {
            QTRY_VERIFY(w->nameEntry()->isVisible());
            QCOMPARE(w->nameEntry()->field()->text(), QStringLiteral("Склад"));
            // The dialog opens with the present name, so the text is replaced as a whole; typing
            // would have to deal with what is already there.
            w->nameEntry()->field()->setText(QStringLiteral("Склад 2"));
            press(w->nameEntry(), "ok");
        });
        press(w, "editPod");
        QCOMPARE(cell(w->podModel(), 1, 0), QStringLiteral("Склад 2"));
        // a second trade point: its division list is its own
        QTimer::singleShot(0, w, [&] {
            QTRY_VERIFY(w->nameEntry()->isVisible());
            typeText(w->nameEntry()->field(), QStringLiteral("Магазин 2"));
            press(w->nameEntry(), "ok");
        });
        press(w, "addTt");
        // The new trade point becomes current and has no divisions, so the lower list empties.
        // Going back to the first row brings its two divisions back.
        QCOMPARE(w->podModel()->rowCount(), 0);
        w->ttView()->setCurrentIndex(w->ttModel()->index(0, 0));
        QCOMPARE(w->podModel()->rowCount(), 2);
        press(w, "ok");
    });
    f.ui.expectQuestion(QStringLiteral("Добавить новую организацию"), true);
    // Runs the whole sequence queued above and returns after "ok" has closed the employer window;
    // the checks below see what was stored.
    press(&list, "add");
    // True only when every expected question was really asked, so a missing question fails the
    // test too.
    QVERIFY(f.ui.scriptDone());
    QVERIFY(w->saved());
    QVERIFY(!f.s.inTransaction()); // the list committed
    QCOMPARE(list.model()->rowCount(), 1);
    QCOMPARE(cell(list.model(), 0, 0), QStringLiteral("ООО Ромашка"));
    const double id = list.currentId();
    // The upper-case twin is written together with the name, also trimmed; searches without regard
    // to case depend on it.
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select name2 from org where id = ?"), {id})), QStringLiteral("ООО РОМАШКА"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from tt where idorg = ?"), {id}), 2.0);
    // Looks for the renamed division by its twin: the count of 1 shows that renaming updated name2
    // as well as name.
    QCOMPARE(f.count(QStringLiteral("select count(*) from pod p join tt t on t.id = p.idtt where t.idorg = ? "
                                    "and p.name2 = 'СКЛАД 2'"),
                     {id}),
             1.0);

    // a double click edits; the name change is saved by "Ok !"
    QTimer::singleShot(0, &list, [&] {
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(w->nameEdit()->text(), QStringLiteral("ООО Ромашка"));
        QCOMPARE(w->ttModel()->rowCount(), 2);
        w->nameEdit()->setText(QStringLiteral("ООО Ромашка-2"));
        press(w, "ok");
    });
    // The signal is emitted directly instead of simulating two clicks. Like a press, it returns
    // only after the edit window has closed.
    emit list.view()->doubleClicked(list.model()->index(0, 0));
    QCOMPARE(cell(list.model(), 0, 0), QStringLiteral("ООО Ромашка-2"));
    list.accept();
}

void TestOrg::employerWithoutOkKeepsAnEmptyName()
{
    Fixture f;
    QVERIFY(f.ok);
    // This employer exists beforehand so that the second half can edit a row whose name is known.
    const double named = f.org(QStringLiteral("Старое имя"));
    f.s.PCommit();
    org1 list(f.s);
    list.open();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTimer::singleShot(0, &list, [&] {
        QTRY_VERIFY(list.employer()->isVisible());
        typeText(list.employer()->nameEdit(), QStringLiteral("Не сохранено"));
        // Escape closes a dialog as a rejection, so the typed name is dropped.
        QTest::keyClick(list.employer(), Qt::Key_Escape);
    });
    f.ui.expectQuestion(QStringLiteral("Добавить новую организацию"), true);
    press(&list, "add");
    QVERIFY(!list.employer()->saved());
    // The row is created before its window opens and stays when the window is closed without "ok".
    // That is why the list shows two employers, one with an empty name.
    QCOMPARE(list.model()->rowCount(), 2);
    QCOMPARE(f.count(QStringLiteral("select count(*) from org where name = ''")), 1.0);
    // editing and closing without "Ok !" keeps the old name
    list.view()->setCurrentIndex(list.model()->index(list.model()->findRow(QStringLiteral("id"), named), 0));
    QTimer::singleShot(0, &list, [&] {
        QTRY_VERIFY(list.employer()->isVisible());
        list.employer()->nameEdit()->setText(QStringLiteral("Новое имя"));
        // Rejecting has to leave the stored name alone, although the field already shows the new
        // one.
        list.employer()->reject();
    });
    press(&list, "edit");
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select name from org where id = ?"), {named})), QStringLiteral("Старое имя"));
    list.accept();
}

void TestOrg::deleteGuardsInTheWindows()
{
    Fixture f;
    QVERIFY(f.ok);
    const double o = f.org(QStringLiteral("ООО Ромашка"));
    const double t = f.tt(o, QStringLiteral("Магазин"));
    const double p = f.pod(t, QStringLiteral("Касса"));
    const double who = f.kart(QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"));
    const double dog = f.s.GenId(QStringLiteral("dog"));
    // The contract ties the employee to the division, which gives every level of the tree a reason
    // to refuse a delete.
    f.s.exec(QStringLiteral("insert into dog (id, idkart, idpod) values (?, ?, ?)"), {dog, who, p});
    f.s.PCommit();

    org1 list(f.s);
    list.open();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // No answer is queued here: the refusal has to come before the question about deleting.
    press(&list, "delete");
    QCOMPARE(f.ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("В данной организации имеются Торговые точки (филиалы)")});
    // The recorded messages are cleared after each check, so the next one sees only its own.
    f.ui.clear();

    org* w = list.employer();
    QTimer::singleShot(0, &list, [&] {
        QTRY_VERIFY(w->isVisible());
        press(w, "deleteTt");
        QCOMPARE(f.ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("В данной Торговой точке имеются Подразделения")});
        f.ui.clear();
        press(w, "deletePod");
        QCOMPARE(f.ui.texts(QStringLiteral("error")),
                 QStringList{QStringLiteral("Имеются ссылки на данное подразделение в договорах\rСотрудник: Иванов Иван Иванович")});
        f.ui.clear();
        // the contract gone, the division goes after the question
        f.s.exec(QStringLiteral("delete from dog where id = ?"), {dog});
        // Answering "no" has to leave the division in place; the same button with "yes" then
        // removes it.
        f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), false);
        press(w, "deletePod");
        QCOMPARE(w->podModel()->rowCount(), 1);
        f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
        press(w, "deletePod");
        QCOMPARE(w->podModel()->rowCount(), 0);
        // With the last division gone, the trade point that was refused at the start can now be
        // deleted.
        f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
        press(w, "deleteTt");
        QCOMPARE(w->ttModel()->rowCount(), 0);
        // on empty grids the buttons do nothing
        press(w, "deleteTt");
        press(w, "deletePod");
        press(w, "editTt");
        press(w, "editPod");
        press(w, "ok");
    });
    press(&list, "edit");
    QVERIFY(f.ui.scriptDone());
    // The messages were last cleared before the permitted deletes, so an empty list shows that
    // they and the presses on empty grids raised no error.
    QVERIFY(f.ui.texts(QStringLiteral("error")).isEmpty());
    QCOMPARE(f.count(QStringLiteral("select count(*) from tt")), 0.0);
    // The employer has lost its trade point, so the delete refused at the start now reaches the
    // question and goes through.
    f.ui.expectQuestion(QStringLiteral("Удалить запись ?"), true);
    press(&list, "delete");
    QCOMPARE(list.model()->rowCount(), 0);
    // The list commits the delete itself and does not leave it to its caller.
    QVERIFY(!f.s.inTransaction());
    QCOMPARE(f.count(QStringLiteral("select count(*) from org")), 0.0);
    list.accept();
}

void TestOrg::readOnlyLevelWritesNothing_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("4") << 4;
    QTest::newRow("5") << 5;
}

void TestOrg::readOnlyLevelWritesNothing()
{
    QFETCH(int, level);
    Fixture f;
    QVERIFY(f.ok);
    const double o = f.org(QStringLiteral("ООО Ромашка"));
    f.tt(o, QStringLiteral("Магазин"));
    f.s.PCommit();
    // The level is changed after the data is made and before the windows are built, so they are
    // already restricted when they appear.
    login::state().level = level;
    org1 list(f.s);
    list.open();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(!list.findChild<QPushButton*>(QStringLiteral("add"))->isVisible());
    QVERIFY(!list.findChild<QPushButton*>(QStringLiteral("delete"))->isVisible());
    // The methods are called directly because the buttons are hidden. Hiding alone would not be
    // enough: the methods too have to check the level.
    list.add();
    list.remove();
    QTimer::singleShot(0, &list, [&] {
        org* w = list.employer();
        QTRY_VERIFY(w->isVisible());
        // Restricted users still see the data; only changing it is ruled out.
        QCOMPARE(w->ttModel()->rowCount(), 1);
        for (const char* b : {"addTt", "editTt", "deleteTt", "addPod", "editPod", "deletePod"})
            QVERIFY2(!w->findChild<QPushButton*>(QString::fromLatin1(b))->isVisible(), b);
        QVERIFY(w->nameEdit()->isReadOnly());
        w->addTt();
        w->addPod();
        w->deleteTt();
        // A read-only field blocks typing but not setText(), so "ok" really has a different name
        // before it and must not write it.
        w->nameEdit()->setText(QStringLiteral("Другое"));
        press(w, "ok");
    });
    press(&list, "edit");
    // The refusals are silent: no question is asked and no warning shown.
    QVERIFY(f.ui.messages.isEmpty());
    QCOMPARE(db::Text(f.s.scalar(QStringLiteral("select name from org where id = ?"), {o})), QStringLiteral("ООО Ромашка"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from org")), 1.0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from tt")), 1.0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from pod")), 0.0);
    list.accept();
}

void TestOrg::divisionPickerWindow()
{
    Fixture f;
    QVERIFY(f.ok);
    const double t = f.tt(f.org(QStringLiteral("ООО Ромашка")), QStringLiteral("Магазин"));
    const double p1 = f.pod(t, QStringLiteral("Касса"));
    const double p2 = f.pod(t, QStringLiteral("Склад"));
    const double p3 = f.pod(f.tt(f.org(QStringLiteral("ИП Лютик")), QStringLiteral("Киоск")), QStringLiteral("Зал"));
    f.s.PCommit();

    vyborPod w(f.s);
    QCOMPARE(w.windowTitle(), QStringLiteral("Выбор Работодатель/Торговая точка(филиал)/Подразделение"));
    // The input is the division to start on; the list still holds all three, and the current row
    // is the one that was passed in.
    w.setInput(p2);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.model()->rowCount(), 3);
    QCOMPARE(w.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Торговая точка (филиал)"));
    QCOMPARE(cell(w.model(), w.view()->currentIndex().row(), 2), QStringLiteral("Склад"));
    // Return in the list takes the current row just as "ok" does.
    QTest::keyClick(w.view(), Qt::Key_Return);
    QVERIFY(w.chosen());
    QCOMPARE(w.id(), p2);
    QCOMPARE(w.path(), QStringLiteral("ООО Ромашка/Магазин/Склад"));

    // the search runs on the button or Enter, not on each key; the text is cleared on showing
    w.setInput(0);
    w.open();
    typeText(w.searchField(), QStringLiteral("лют"));
    // Three characters have been typed and the list is unchanged; only Return, just below, runs
    // the search.
    QCOMPARE(w.model()->rowCount(), 3);
    QTest::keyClick(w.searchField(), Qt::Key_Return);
    QCOMPARE(w.model()->rowCount(), 1);
    emit w.view()->doubleClicked(w.model()->index(0, 0));
    QCOMPARE(w.id(), p3);
    QCOMPARE(w.path(), QStringLiteral("ИП Лютик/Киоск/Зал"));
    w.open();
    QCOMPARE(w.searchField()->text(), QString());

    // an empty list: "Ok !" does nothing and the flag stays cleared
    typeText(w.searchField(), QStringLiteral("нет такого"));
    press(&w, "find");
    QCOMPARE(w.model()->rowCount(), 0);
    press(&w, "ok");
    QVERIFY(w.isVisible());
    // The earlier choice was successful, so a false value here shows that showing the window
    // cleared the flag.
    QVERIFY(!w.chosen());
    press(&w, "cancel");
    QVERIFY(!w.chosen());

    // restrictions to a trade point and to a division
    w.setInput(0, t);
    w.open();
    QCOMPARE(w.model()->rowCount(), 2);
    w.reject();
    // The third argument limits the list to one division, the second to those of one trade point;
    // 0 leaves a restriction out.
    w.setInput(0, 0, p1);
    w.open();
    QCOMPARE(w.model()->rowCount(), 1);
    w.reject();

    // the one the program shares, through its helper
    QTimer::singleShot(0, &w, [&] {
        QTRY_VERIFY(divisionPicker(f.s).isVisible());
        QCOMPARE(cell(divisionPicker(f.s).model(), divisionPicker(f.s).view()->currentIndex().row(), 2),
                 QStringLiteral("Касса"));
        press(&divisionPicker(f.s), "ok");
    });
    // The division passed in is preselected, so confirming at once gives it back with its full
    // path.
    const PlaceChoice c = PickDivision(f.s, p1);
    QVERIFY(c.accepted);
    QCOMPARE(c.id, p1);
    QCOMPARE(c.path, QStringLiteral("ООО Ромашка/Магазин/Касса"));
    QTimer::singleShot(0, &w, [&] {
        QTRY_VERIFY(divisionPicker(f.s).isVisible());
        press(&divisionPicker(f.s), "cancel");
    });
    // Cancelling is reported through accepted; the caller has to look at it before using the id.
    QVERIFY(!PickDivision(f.s, p1).accepted);
}

void TestOrg::branchPickerWindow()
{
    Fixture f;
    QVERIFY(f.ok);
    const double t = f.tt(f.org(QStringLiteral("ООО Ромашка")), QStringLiteral("Магазин"));
    const double p = f.pod(t, QStringLiteral("Касса"));
    f.tt(f.org(QStringLiteral("ИП Лютик")), QStringLiteral("Киоск"));
    f.s.PCommit();

    // One window serves two tasks, and setInput decides which: choosing among all trade points, or
    // among the divisions of one.
    VyborTt_Pod w(f.s);
    w.setInput(VyborTt_Pod::Branch);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Выбор Торговой точки/филиала"));
    QCOMPARE(w.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Организация"));
    QCOMPARE(w.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Торговая точка/филиал"));
    QCOMPARE(w.model()->rowCount(), 2);
    // The search covers the employer's name as well: the trade point Магазин is found through ООО
    // Ромашка.
    typeText(w.searchField(), QStringLiteral("ромаш"));
    press(&w, "find");
    QCOMPARE(w.model()->rowCount(), 1);
    press(&w, "ok");
    QVERIFY(w.chosen());
    QCOMPARE(w.id(), t);
    QCOMPARE(w.path(), QStringLiteral("ООО Ромашка/Магазин"));

    w.setInput(VyborTt_Pod::Division, t);
    w.open();
    QVERIFY(!w.chosen()); // cleared on showing
    QCOMPARE(w.windowTitle(), QStringLiteral("Выбор Подразделения"));
    // In division mode the two columns move one level down the tree, from employer and trade point
    // to trade point and division.
    QCOMPARE(w.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Торговая точка/филиал"));
    QCOMPARE(w.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Подразделение"));
    QCOMPARE(w.searchField()->text(), QString());
    QCOMPARE(w.model()->rowCount(), 1);
    press(&w, "ok");
    QCOMPARE(w.id(), p);
    // The path has two parts here and leaves out the employer, unlike the three-part path of the
    // full division picker.
    QCOMPARE(w.path(), QStringLiteral("Магазин/Касса"));

    // a trade point without divisions: nothing to choose
    w.setInput(VyborTt_Pod::Division, 999999);
    w.open();
    QCOMPARE(w.model()->rowCount(), 0);
    press(&w, "ok");
    QVERIFY(w.isVisible());
    QVERIFY(!w.chosen());
    press(&w, "cancel");
}

// The menu item stays hidden in this edition; triggered, it opens the list and
// afterwards commits and shows the employees page. The extra filter of that
// page chooses its trade point and division with the branch picker.
void TestOrg::menuItemOpensTheList()
{
    Fixture f;
    QVERIFY(f.ok);
    const double t = f.tt(f.org(QStringLiteral("ООО Ромашка")), QStringLiteral("Магазин"));
    f.pod(t, QStringLiteral("Касса"));
    f.s.PCommit();
    tskfb main(f.s);
    // The warehouse pages come first because the personnel part takes them as an argument.
    const warehouse::Pages pages = warehouse::InstallPages(main, f.s);
    const Installed installed = Install(main, f.s, pages);
    QAction* a = main.findChild<QAction*>(QStringLiteral("mnuOrg"));
    QVERIFY(a);
    QVERIFY(!a->isVisible()); // hidden in this edition, and so not to be chosen by the user
    // Starts on another page, so that the check for the employees page at the end proves a real
    // switch.
    main.showPage(mainwin::PageJournal);
    org1* list = main.findChild<org1*>();
    QVERIFY(list);
    double added = 0;
    QTimer::singleShot(0, &main, [&] {
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->model()->rowCount(), 1);
        // something left in the transaction by the list's window is committed afterwards
        added = f.s.GenId(QStringLiteral("org"));
        // This row is left uncommitted on purpose; only a commit made after the list closes can
        // keep it.
        f.s.exec(QStringLiteral("insert into org (id, name) values (?, 'Второй')"), {added});
        press(list, "exit");
    });
    // The signal is emitted directly because the action is hidden. The call returns after the list
    // has closed and the follow-up work is done.
    emit a->triggered(false);
    QVERIFY(!f.s.inTransaction());
    QCOMPARE(f.count(QStringLiteral("select count(*) from org where id = ?"), {added}), 1.0);
    QCOMPARE(main.currentPage(), int(mainwin::PageEmployees));

    // the employees page's extra filter now picks a trade point, then a division of it
    QVERIFY(chooseTradePoint());
    QTimer::singleShot(0, &main, [&] {
        QTRY_VERIFY(branchPicker(f.s).isVisible());
        QCOMPARE(branchPicker(f.s).mode(), VyborTt_Pod::Branch);
        press(&branchPicker(f.s), "ok");
    });
    // The first pair of parentheses fetches the installed function, the second one runs it and
    // opens the picker.
    const std::optional<Place> tp = chooseTradePoint()();
    QVERIFY(tp);
    QCOMPARE(tp->id, t);
    QCOMPARE(tp->name, QStringLiteral("ООО Ромашка/Магазин"));
    QTimer::singleShot(0, &main, [&] {
        QTRY_VERIFY(branchPicker(f.s).isVisible());
        QCOMPARE(branchPicker(f.s).mode(), VyborTt_Pod::Division);
        press(&branchPicker(f.s), "cancel");
    });
    // The trade point just chosen is passed on, which puts the same picker into division mode.
    // Cancelling gives an empty result.
    QVERIFY(!chooseDivision()(t));
    Q_UNUSED(installed);
}

QTEST_MAIN(TestOrg)
#include "test_org.moc"
