// Transactions, units of work and actions of the database layer, seen from
// two workstations at once (two connections to one database).

#include "core/db/paged_model.h"
#include "core/db/session.h"
#include "tests/support/dbfixture.h"

#include <QElapsedTimer>
#include <QTest>

#include <ibase.h>

using namespace testing;

namespace {

struct Two {
    WorkDir wd;
    db::Session a{QStringLiteral("a")};
    db::Session b{QStringLiteral("b")};
    bool open(const QString& target, int lockTimeout = 10)
    {
        if (!wd.ok()) return false;
        for (db::Session* s : {&a, &b}) {
            db::ConnectParams p;
            p.database = wd.dbFile();
            p.password = serverPassword();
            p.server = target == QLatin1String("server") ? QStringLiteral("127.0.0.1") : QString();
            p.lockTimeoutSec = lockTimeout;
            if (!s->open(p).ok) return false;
        }
        return true;
    }
    double sklad(db::Session& s, const QString& name)
    {
        const double id = s.GenId(QStringLiteral("deti"));
        s.exec(QStringLiteral("insert into sklad (id, name, name2) values (?, ?, ?)"), {id, name, db::UpperTwin(name)});
        return id;
    }
    int count(db::Session& s, const QString& sql, const QVariantList& p = {})
    {
        return s.scalar(sql, p).toInt();
    }
};

// The paged list as a grid uses it; the columns are the statement's.
class Paged : public db::PagedQueryModel {
public:
    using db::PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        return role == Qt::DisplayRole ? field(i.row(), QStringLiteral("id")) : QVariant();
    }
};

} // namespace

class TestUnits : public QObject {
    Q_OBJECT
private slots:
    void browsingSeesOtherWorkstations_data() { addTargetRows(); }
    void browsingSeesOtherWorkstations();
    void transactionsAsTheEngineSeesThem_data() { addTargetRows(); }
    void transactionsAsTheEngineSeesThem();
    void busyRowIsAMessageAndRetryWorks_data() { addTargetRows(); }
    void busyRowIsAMessageAndRetryWorks();
    void nestedUnitsKeepAndUndoTheirOwn();
    void actionUndoesWhatFailed();
    void documentCommitWritesTheHeader();
    void cursorsAndCommits();
    void exactNumbersBothWays();
    void textTheDatabaseCannotHold();
    void engineErrorCodes();
    void reopenConnectsAfresh();
};

void TestUnits::browsingSeesOtherWorkstations()
{
    QFETCH(QString, target);
    Two t;
    QVERIFY(t.open(target));
    const int before = t.count(t.a, QStringLiteral("select count(*) from sklad"));
    t.sklad(t.b, QStringLiteral("Новый"));
    // uncommitted work of another workstation is not seen
    QCOMPARE(t.count(t.a, QStringLiteral("select count(*) from sklad")), before);
    t.b.PCommit();
    // a browsing workstation sees it on its next read without committing anything
    QVERIFY(!t.a.inTransaction());
    QCOMPARE(t.count(t.a, QStringLiteral("select count(*) from sklad")), before + 1);
    // so does one with unsaved work of its own, which it sees too
    t.sklad(t.a, QStringLiteral("Свой"));
    QVERIFY(t.a.inTransaction());
    t.sklad(t.b, QStringLiteral("Еще"));
    t.b.PCommit();
    QCOMPARE(t.count(t.a, QStringLiteral("select count(*) from sklad")), before + 3);
    // while a browse reads committed data only
    QCOMPARE(t.a.scalar(QStringLiteral("select count(*) from sklad"), {}, db::Tx::Read).toInt(), before + 2);
    t.a.Rollback();
    QVERIFY(!t.a.inTransaction());
}

void TestUnits::transactionsAsTheEngineSeesThem()
{
    QFETCH(QString, target);
    Two t;
    QVERIFY(t.open(target, 7));
    const qint64 att = t.a.attachmentId();
    auto rows = [&](db::Session& s) {
        // The engine keeps one snapshot of its monitoring tables per transaction:
        // a fresh write transaction reads a fresh one.
        // MON$ISOLATION_MODE 2 = read committed with record versions
        db::Query q = s.exec(QStringLiteral("select mon$transaction_id, mon$isolation_mode, mon$lock_timeout, "
                                            "mon$read_only from mon$transactions where mon$attachment_id = ? "
                                            "order by mon$transaction_id"),
                             {att}, db::Tx::Write);
        QList<QVariantList> out;
        while (q.next()) out << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
        s.Rollback();
        return out;
    };
    // browsing only: one read-only read-committed transaction, nothing else
    t.a.scalar(QStringLiteral("select count(*) from oper"));
    QList<QVariantList> r = rows(t.b);
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0][1].toInt(), 2);
    QCOMPARE(r[0][3].toInt(), 1);
    // a write opens the write transaction: read committed, with the lock timeout asked for
    t.sklad(t.a, QStringLiteral("Склад"));
    r = rows(t.b);
    QCOMPARE(r.size(), 2);
    const qint64 writeId = t.a.writeTransactionId();
    bool seen = false;
    for (const QVariantList& row : r)
        if (row[0].toLongLong() == writeId) {
            seen = true;
            QCOMPARE(row[1].toInt(), 2);
            QCOMPARE(row[2].toInt(), 7);
            QCOMPARE(row[3].toInt(), 0);
        }
    QVERIFY(seen);
    // and it ends with the commit: browsing holds nothing open
    t.a.PCommit();
    QCOMPARE(rows(t.b).size(), 1);
}

void TestUnits::busyRowIsAMessageAndRetryWorks()
{
    QFETCH(QString, target);
    Two t;
    QVERIFY(t.open(target, 1));
    const double id = t.sklad(t.a, QStringLiteral("Общий"));
    t.a.PCommit();
    t.b.exec(QStringLiteral("update sklad set name = 'Б' where id = ?"), {id});
    // the other workstation waits a bounded time and gets our message, not a hang
    QElapsedTimer clock;
    clock.start();
    const QString failure = db::RunAction([&] { t.a.exec(QStringLiteral("update sklad set name = 'А' where id = ?"), {id}); });
    QCOMPARE(failure, db::BusyMessage());
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    // through the server the wait lasts the lock timeout (in one process the engine answers at once)
    // (the engine counts the timeout in its own ticks: a little under the second is a wait all the same)
    if (target == QLatin1String("server")) QVERIFY2(clock.elapsed() >= 500, qPrintable(QString::number(clock.elapsed())));
    try {
        t.a.exec(QStringLiteral("update sklad set name = 'А' where id = ?"), {id});
        QFAIL("no conflict");
    } catch (const db::Error& e) {
        QVERIFY(e.busy());
    }
    // once the holder is done, the same action goes through without reopening anything
    t.b.PCommit();
    QCOMPARE(db::RunAction([&] { t.a.exec(QStringLiteral("update sklad set name = 'А' where id = ?"), {id}); }),
             QString());
    t.a.PCommit();
    QCOMPARE(db::Text(t.b.scalar(QStringLiteral("select name from sklad where id = ?"), {id})), QStringLiteral("А"));
}

void TestUnits::nestedUnitsKeepAndUndoTheirOwn()
{
    Two t;
    QVERIFY(t.open(QStringLiteral("embedded")));
    db::Session& s = t.a;
    double doc = 0, picked = 0, cancelled = 0;
    {
        db::Unit owner(s);
        QVERIFY(!owner.nested());
        doc = t.sklad(s, QStringLiteral("Документ"));
        {
            db::Unit picker(s);
            QVERIFY(picker.nested());
            picked = t.sklad(s, QStringLiteral("Из справочника"));
            // a picker's commit keeps its work inside the owner's unit: nothing is durable yet
            s.PCommit();
            QVERIFY(s.inTransaction());
            QCOMPARE(t.count(t.b, QStringLiteral("select count(*) from sklad where id in (?, ?)"), {doc, picked}), 0);
            {
                db::Unit inner(s);
                cancelled = t.sklad(s, QStringLiteral("Отменен"));
                s.Rollback(); // its "Отмена" undoes its own work only
            }
            QCOMPARE(t.count(s, QStringLiteral("select count(*) from sklad where id = ?"), {cancelled}), 0);
            s.Rollback(); // after its commit, the picker's "Отмена" keeps what it committed
        }
        QCOMPARE(t.count(s, QStringLiteral("select count(*) from sklad where id in (?, ?)"), {doc, picked}), 2);
        // the owner's "Отмена" undoes all of it
        s.Rollback();
    }
    QVERIFY(!s.inTransaction());
    QCOMPARE(t.count(s, QStringLiteral("select count(*) from sklad where id in (?, ?)"), {doc, picked}), 0);
    {
        db::Unit owner(s);
        doc = t.sklad(s, QStringLiteral("Документ"));
        s.PCommit(); // the owner's "Ok !" commits
    }
    QCOMPARE(t.count(t.b, QStringLiteral("select count(*) from sklad where id = ?"), {doc}), 1);
    // so it does when its window was opened from a button's action
    QCOMPARE(db::RunAction([&] {
                 db::Unit owner(s);
                 doc = t.sklad(s, QStringLiteral("Из журнала"));
                 {
                     db::Unit card(s);
                     t.sklad(s, QStringLiteral("Из карточки"));
                     s.PCommit();
                 }
                 s.PCommit();
             }),
             QString());
    QVERIFY(!s.inTransaction());
    QCOMPARE(t.count(t.b, QStringLiteral("select count(*) from sklad where id = ?"), {doc}), 1);
}

void TestUnits::actionUndoesWhatFailed()
{
    Two t;
    QVERIFY(t.open(QStringLiteral("embedded")));
    db::Session& s = t.a;
    db::Unit owner(s);
    const double kept = t.sklad(s, QStringLiteral("До действия"));
    double half = 0;
    const QString failure = db::RunAction([&] {
        half = t.sklad(s, QStringLiteral("Половина"));
        s.exec(QStringLiteral("update nosuchtable set x = 1"));
    });
    QVERIFY(failure.contains(QStringLiteral("NOSUCHTABLE"), Qt::CaseInsensitive));
    QCOMPARE(t.count(s, QStringLiteral("select count(*) from sklad where id = ?"), {half}), 0);
    QCOMPARE(t.count(s, QStringLiteral("select count(*) from sklad where id = ?"), {kept}), 1);
    // any exception, not only the engine's
    QCOMPARE(db::RunAction([&] {
                 half = t.sklad(s, QStringLiteral("Вторая"));
                 throw std::runtime_error("work table cannot open");
             }),
             QStringLiteral("work table cannot open"));
    QCOMPARE(t.count(s, QStringLiteral("select count(*) from sklad where id = ?"), {half}), 0);
    // an action that commits keeps what it committed when it fails afterwards
    double committed = 0, after = 0;
    QVERIFY(!db::RunAction([&] {
                 committed = t.sklad(s, QStringLiteral("Зафиксирован"));
                 s.PCommit();
                 after = t.sklad(s, QStringLiteral("После"));
                 throw std::bad_alloc();
             })
                 .isEmpty());
    QCOMPARE(t.count(t.b, QStringLiteral("select count(*) from sklad where id in (?, ?)"), {kept, committed}), 2);
    QCOMPARE(t.count(s, QStringLiteral("select count(*) from sklad where id = ?"), {after}), 0);
}

void TestUnits::documentCommitWritesTheHeader()
{
    Two t;
    QVERIFY(t.open(QStringLiteral("embedded")));
    db::Session& s = t.a;
    const double doc = t.sklad(s, QStringLiteral("шапка"));
    s.PCommit();
    QString shown = QStringLiteral("как в окне");
    db::Unit owner(s);
    owner.setHeaderWriter([&] { s.exec(QStringLiteral("update sklad set name = ? where id = ?"), {shown, doc}); });
    {
        db::Unit card(s);
        const double line = t.sklad(s, QStringLiteral("строка"));
        s.CommitDocument(); // the balance commit inside a card commits the document, header first
        QCOMPARE(t.count(t.b, QStringLiteral("select count(*) from sklad where id = ?"), {line}), 1);
    }
    QCOMPARE(db::Text(t.b.scalar(QStringLiteral("select name from sklad where id = ?"), {doc})), shown);
    // a header that cannot be written stops the commit, and the action undoes the rest
    shown = QStringLiteral("é");
    double lost = 0;
    const QString failure = db::RunAction([&] {
        lost = t.sklad(s, QStringLiteral("не дойдет"));
        db::CheckStorable(QStringLiteral("Примечание"), shown);
        s.CommitDocument();
    });
    QVERIFY(failure.contains(QStringLiteral("Примечание")));
    QCOMPARE(t.count(t.b, QStringLiteral("select count(*) from sklad where id = ?"), {lost}), 0);
    QCOMPARE(t.count(s, QStringLiteral("select count(*) from sklad where id = ?"), {lost}), 0);
}

void TestUnits::cursorsAndCommits()
{
    Two t;
    QVERIFY(t.open(QStringLiteral("embedded")));
    db::Session& s = t.a;
    for (int i = 0; i < 1200; ++i) t.sklad(s, QStringLiteral("Склад %1").arg(i, 4, 10, QLatin1Char('0')));
    s.PCommit();
    // a list read while nothing is open survives commits
    db::Query browse = s.exec(QStringLiteral("select id from sklad order by id"));
    QVERIFY(browse.next());
    t.sklad(s, QStringLiteral("между"));
    s.PCommit();
    QVERIFY(browse.next());
    browse.finish();
    // one read in the write transaction ends with it, loudly
    t.sklad(s, QStringLiteral("открыта"));
    db::Query inside = s.exec(QStringLiteral("select id from sklad order by id"));
    QVERIFY(inside.next());
    s.PCommit();
    QVERIFY(inside.closedByTransactionEnd());
    QVERIFY_THROWS_EXCEPTION(db::Error, inside.next());
    // a paged list goes on after the rows it shows, whole and without repeats
    t.sklad(s, QStringLiteral("снова"));
    Paged m(s);
    m.run(QStringLiteral("select id from sklad where id <> 0 order by id"), {});
    QCOMPARE(m.rowCount(), db::PagedQueryModel::kPage);
    s.PCommit();
    m.fetchAll();
    const int total = t.count(s, QStringLiteral("select count(*) from sklad where id <> 0"));
    QCOMPARE(m.rowCount(), total);
    QSet<double> ids;
    for (int r = 0; r < m.rowCount(); ++r) ids.insert(db::Num(m.field(r, QStringLiteral("id"))));
    QCOMPARE(int(ids.size()), total);
    // a failing statement is an error, never an empty list
    QVERIFY_THROWS_EXCEPTION(db::Error, m.run(QStringLiteral("select 1/0 from sklad"), {}));
}

void TestUnits::exactNumbersBothWays()
{
    Two t;
    QVERIFY(t.open(QStringLiteral("embedded")));
    db::Session& s = t.a;
    struct Case {
        QVariant written;
        qint64 kopecks;
    };
    const QList<Case> cases = {{0.57, 57},
                               {0.29, 29},
                               {-0.29, -29},
                               {1.005, 101}, // decided on the decimal text, as money is rounded
                               {-2.675, -268},
                               {1234567.89, 123456789},
                               {99999999.99, 9999999999},
                               {qlonglong(5001), 500100},
                               {QStringLiteral("12,5"), 1250},
                               {QStringLiteral("0.125"), 13}};
    for (const Case& c : cases) {
        s.exec(QStringLiteral("update config set invnum = ?"), {c.written});
        db::Query q = s.exec(QStringLiteral("select invnum from config"));
        QVERIFY(q.next());
        QCOMPARE(q.scaled(0), c.kopecks);
        QCOMPARE(q.value(0).toDouble(), double(c.kopecks) / 100.0);
    }
    // a sum of many amounts comes back as the exact decimal, with no cleaning
    QCOMPARE(s.scalar(QStringLiteral("select cast(0.1 as numeric(12,2)) + cast(0.2 as numeric(12,2)) from rdb$database"))
                 .toDouble(),
             0.3);
    QVERIFY_THROWS_EXCEPTION(db::Error, s.exec(QStringLiteral("update config set invnum = ?"), {QStringLiteral("abc")}));
    s.Rollback();
}

void TestUnits::textTheDatabaseCannotHold()
{
    QCOMPARE(db::FirstUnstorable(QStringLiteral("Чай №5, «зеленый» — 100 г")), QString());
    QCOMPARE(db::FirstUnstorable(QStringLiteral("Cafe é")), QStringLiteral("é"));
    QCOMPARE(db::FirstUnstorable(QStringLiteral("қазақ ә")), QStringLiteral("қ"));
    QCOMPARE(db::FirstUnstorable(QStringLiteral("emoji 😀")), QStringLiteral("😀"));
    try {
        db::CheckStorable(QStringLiteral("Примечание (основание)"), QStringLiteral("abc é"));
        QFAIL("accepted");
    } catch (const db::Error& e) {
        QVERIFY(e.text.contains(QStringLiteral("Примечание (основание)")));
        QVERIFY(e.text.contains(QStringLiteral("é")));
    }
    // the engine refuses it too, as an error of its own kind
    Two t;
    QVERIFY(t.open(QStringLiteral("embedded")));
    try {
        t.sklad(t.a, QStringLiteral("é"));
        QFAIL("stored");
    } catch (const db::Error& e) {
        QVERIFY(e.untranslatable());
        QVERIFY(!e.busy());
    }
}

void TestUnits::engineErrorCodes()
{
    Two t;
    QVERIFY(t.open(QStringLiteral("embedded")));
    try {
        t.a.exec(QStringLiteral("insert into sklad (id, name, name2) values (0, 'x', 'X')"));
        QFAIL("duplicate accepted");
    } catch (const db::Error& e) {
        QVERIFY(e.has(isc_unique_key_violation) || e.has(isc_no_dup));
        QVERIFY(!e.busy());
    }
}

void TestUnits::reopenConnectsAfresh()
{
    WorkDir first;
    QVERIFY(first.ok());
    WorkDir second;
    QVERIFY(second.ok());
    db::Session s(QStringLiteral("t"));
    QVERIFY(openTarget(s, first.dbFile(), QStringLiteral("embedded")).ok);
    const double id = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into sklad (id, name, name2) values (?, 'Только в первой', 'ТОЛЬКО В ПЕРВОЙ')"), {id});
    s.PCommit();
    // a second open goes to what it is asked for, not to the connection already there
    QVERIFY(openTarget(s, second.dbFile(), QStringLiteral("embedded")).ok);
    QCOMPARE(s.scalar(QStringLiteral("select count(*) from sklad where id = ?"), {id}).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestUnits)
#include "test_units.moc"
