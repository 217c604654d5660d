// The hot paths of the warehouse pages on a large shop, each measured with
// its floor, and the table of both:
//
//   bench_shop [--size=large|huge|small] [--dir=<folder>] [--from=<shipped DB1.FDB>]
//              [--reps=N] [--once] [--rebuild] [--plans] [google benchmark options]
//
// A list case does what its window does (the journal: the total under
// "Итого сумма", then the list and its first page of rows; the goods cards:
// the list and the balance grid of its first row; the catalogue window: the
// group list and the item list; a stock report: its work table built from
// its statement); its floor is the
// same SQL run by a plain forward-only db::Query loop that reads the same rows
// on the same connection. Both run in every iteration, in alternating order,
// and the table shows the medians, so that the ratio holds on a busy machine.
// SetOi is measured on the large ledger against the same batch in a ledger
// of nothing else: there the floor is the empty database. The goods import
// reads a workbook of 10,000 rows against the workbook layer reading the same
// cells, and transfers them into the catalogue against a bare prepared insert.
//
// The databases live in --dir (default: the folder of this program) and are
// built when missing (--rebuild: always): shop_<size>.fdb by the generator,
// shop_empty.fdb as the shipped database plus the two probe batches.
// --reps sets the iterations of a case (default 9), --once runs each case a
// single time without warming up (the CI smoke run), --plans prints every
// statement with the engine's plan instead of running the cases. The exit
// status is 1 when a case failed or read other rows than its floor.

#include "core/db/paged_model.h"
#include "core/db/session.h"
#include "core/service/service.h"
#include "shopgen.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/ledger/models.h"
#include "warehouse/ledger/queries.h"
#include "warehouse/catalogue/catalogue.h"
#include "warehouse/catalogue/models.h"
#include "warehouse/pickers/batches.h"
#include "warehouse/pickers/pickers.h"
#include "warehouse/partners/partners.h"
#include "warehouse/operations/payments.h"
#include "core/schema/upgrade.h"
#include "warehouse/sales/sale.h"
#include "core/common/money.h"
#include "reporting/sales/sales.h"
#include "reporting/stock/stock.h"

#include <QSqlQuery>
#include "warehouse/inventory/inventory.h"
#include "exchange/import/goods_import.h"
#include "reporting/worktable.h"
#include "reporting/xlsx/workbook.h"
#include "core/login/login.h"
#include "payroll/accruals/accruals_model.h"
#include "payroll/orders/orders.h"
#include "payroll/timesheet/timesheet.h"
#include "personnel/reports/birthdays.h"
#include "personnel/reports/employee_export.h"
#include "personnel/reports/dismissed.h"
#include "personnel/reports/order_report.h"
#include "personnel/reports/tariff_journal.h"
#include "personnel/reports/vacation_reports.h"
#include "personnel/reports/children.h"
#include "personnel/reports/medical_report.h"
#include "personnel/reports/patent_reports.h"
#include "payroll/sync/sync.h"
#include "sync_fixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>


#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using warehouse::Query;

// ------------------------------------------------------------------ floors

// The bare statement: prepared, bound, run and read row by row with nothing
// of ours in between. Reads every column of up to `limit` rows; `firstId`
// gets the first column of the first row.
int plainRows(db::Session& s, const Query& q, int limit, double* firstId = nullptr)
{
    db::Query r = s.exec(q.sql, q.params);
    const int columns = r.columnCount();
    int n = 0;
    while (n < limit && r.next()) {
        for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(r.value(c));
        if (n == 0 && firstId) *firstId = r.value(0).toDouble();
        ++n;
    }
    r.finish();
    return n;
}

// The bare statement read whole, counting the runs of equal values in its
// first column: the rows of a report that folds its statement's rows by item.
int plainGroups(db::Session& s, const Query& q)
{
    db::Query r = s.exec(q.sql, q.params);
    const int columns = r.columnCount();
    int n = 0;
    QVariant last;
    while (r.next()) {
        for (int c = 1; c < columns; ++c) benchmark::DoNotOptimize(r.value(c));
        const QVariant key = r.value(0);
        if (n == 0 || key != last) ++n;
        last = key;
    }
    r.finish();
    return n;
}

// The engine's plan of a statement (for --plans).
QString planOf(db::Session& s, const Query& q)
{
    try {
        return s.plan(q.sql);
    } catch (const db::Error& e) {
        return e.text;
    }
}

// --------------------------------------------------------------- the cases

struct Case {
    std::string name;
    std::function<int()> run;   // what the program does; returns the rows it shows
    std::function<int()> floor; // the bare SQL; returns the rows it read
    std::string floorNote;      // what the floor is, when not the bare SQL
    std::vector<Query> sql;     // its statements, for --plans
    int repsFactor = 1;         // short cases whose time swings more run more often
    bool report = false;        // a stock report: its table fill over its statement, not a list
    bool apart = false;         // measured against a floor of its own kind, outside the summary lines
};

struct Result {
    double time = 0, floor = 0; // seconds, medians
    double cpu = 0, floorCpu = 0; // the process's CPU seconds, medians: steadier on a busy machine
    int rows = 0;
    std::string floorNote;
    bool ok = true;
};

std::vector<std::unique_ptr<Case>> g_cases;
std::map<std::string, Result> g_results;
bool g_once = false;

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Wall time of one run; its CPU time goes to *cpu.
template <class F>
double timed(F&& f, int* rows, double* cpu)
{
    const double c0 = cpuNow();
    const auto t0 = std::chrono::steady_clock::now();
    *rows = f();
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    *cpu = cpuNow() - c0;
    return t;
}

void RunCase(benchmark::State& st, const Case* c)
{
    Result r;
    r.floorNote = c->floorNote;
    std::vector<double> times, floors, cpus, floorCpus;
    int rows = 0, floorRows = 0;
    try {
        // the first run of a statement warms the page cache; it is not counted
        if (!g_once) {
            c->run();
            c->floor();
        }
        bool floorFirst = false;
        for (auto _ : st) {
            double t, f, tc, fc;
            if (floorFirst) {
                f = timed(c->floor, &floorRows, &fc);
                t = timed(c->run, &rows, &tc);
            } else {
                t = timed(c->run, &rows, &tc);
                f = timed(c->floor, &floorRows, &fc);
            }
            cpus.push_back(tc);
            floorCpus.push_back(fc);
            floorFirst = !floorFirst;
            st.SetIterationTime(t);
            times.push_back(t);
            floors.push_back(f);
        }
    } catch (const db::Error& e) {
        st.SkipWithError(e.what());
        r.ok = false;
    }
    if (r.ok && rows != floorRows) {
        st.SkipWithError("the case and its floor read different numbers of rows");
        r.ok = false;
    }
    r.time = median(times);
    r.floor = median(floors);
    r.cpu = median(cpus);
    r.floorCpu = median(floorCpus);
    r.rows = rows;
    st.counters["floor_ms"] = r.floor * 1000;
    st.counters["ratio"] = r.floor > 0 ? r.time / r.floor : 0;
    st.counters["rows"] = rows;
    g_results[c->name] = r;
}

void add(std::string name, std::vector<Query> sql, std::function<int()> run, std::function<int()> floor,
         std::string floorNote = {})
{
    g_cases.push_back(std::make_unique<Case>(
        Case{std::move(name), std::move(run), std::move(floor), std::move(floorNote), std::move(sql)}));
}

// ------------------------------------------------------------ the shop

struct Shop {
    db::Session& s;
    db::Session& empty;
    QDate last;    // the last day of the generated years
    double shop;   // a shop warehouse, for the warehouse filters
    double person; // the person answering for it, for the person filter
};

const char* const kTypeNames[] = {"Поступление", "Списание", "Перемещение", "Продажа", "Возврат"};

// The journal as its page runs it: "Итого сумма", then the list with its first page.
void journalCases(Shop& shop)
{
    static std::vector<std::unique_ptr<warehouse::JournalModel>> models;
    for (int pos = 0; pos < 5; ++pos) {
        for (int filter = 0; filter < 3; ++filter) {
            warehouse::JournalFilter jf;
            jf.typePosition = pos;
            warehouse::GoodsFilter gf;
            std::string what;
            if (filter == 1) {
                jf.dateOn = true;
                jf.dateFrom = shop.last.addMonths(-3).addDays(1);
                jf.dateTo = shop.last;
                what = ", за квартал";
            } else if (filter == 2) {
                gf.name = QStringLiteral("молот");
                what = ", товар \"молот\"";
            }
            const Query list = warehouse::ZaprosOper(jf, gf), total = warehouse::ZaprosOperTotal(jf, gf);
            models.push_back(std::make_unique<warehouse::JournalModel>(shop.s));
            warehouse::JournalModel* m = models.back().get();
            m->setTypePosition(pos);
            db::Session* s = &shop.s;
            add(std::string("журнал ") + kTypeNames[pos] + what, {total, list},
                [=] {
                    // as the page does: the list, and the total unless the list carries it
                    m->run(list.sql, list.params);
                    if (!warehouse::JournalCarriesTotal(gf)) s->scalar(total.sql, total.params);
                    return m->rowCount();
                },
                [=] {
                    if (!warehouse::JournalCarriesTotal(gf)) plainRows(*s, total, 1);
                    return plainRows(*s, list, db::PagedQueryModel::kPage);
                });
        }
    }
    for (int pos = 0; pos < 5; ++pos) {
        warehouse::JournalFilter jf;
        jf.typePosition = pos;
        const Query total = warehouse::ZaprosOperTotal(jf, warehouse::GoodsFilter());
        db::Session* s = &shop.s;
        add(std::string("Итого сумма ") + kTypeNames[pos], {total},
            [=] { return s->scalar(total.sql, total.params).isValid() ? 1 : 0; },
            [=] { return plainRows(*s, total, 1); });
    }
}

// The goods cards as their page runs them: the list with its first page and
// the balance grid of the first row.
void cardsCases(Shop& shop)
{
    static std::vector<std::unique_ptr<db::PagedQueryModel>> models;
    enum Filter { None, NonZero, Warehouse, Person, WriteOffs, Name };
    struct Variant {
        const char* name;
        warehouse::CardsOrder order;
        Filter filter;
    };
    const Variant variants[] = {
        {"карточки по дате поступления", warehouse::CardsOrder::ByDate, None},
        {"карточки по наименованию", warehouse::CardsOrder::ByName, None},
        {"карточки по группе, по наименованию", warehouse::CardsOrder::ByGroupName, None},
        {"карточки по дате по убыванию", warehouse::CardsOrder::ByDateDesc, None},
        {"карточки, остаток<>0", warehouse::CardsOrder::ByName, NonZero},
        {"карточки, склад", warehouse::CardsOrder::ByName, Warehouse},
        {"карточки, МОЛ", warehouse::CardsOrder::ByName, Person},
        {"карточки, списание за квартал", warehouse::CardsOrder::ByName, WriteOffs},
        {"карточки по наименованию, товар \"молот\"", warehouse::CardsOrder::ByName, Name},
        {"карточки по группе, товар \"молот\"", warehouse::CardsOrder::ByGroupName, Name},
    };
    for (const Variant& v : variants) {
        warehouse::CardsFilter cf;
        warehouse::GoodsFilter gf;
        cf.order = v.order;
        cf.nonZeroOnly = v.filter == NonZero;
        if (v.filter == Warehouse) cf.idsklad = shop.shop;
        if (v.filter == Person) cf.idmol = shop.person;
        if (v.filter == Name) gf.name = QStringLiteral("молот");
        if (v.filter == WriteOffs) {
            gf.dateOn = true;
            gf.dateKind = warehouse::DateRangeKind::WriteOff;
            gf.dateFrom = shop.last.addMonths(-3).addDays(1);
            gf.dateTo = shop.last;
        }
        const Query list = warehouse::ZaprosObrt(cf, gf);
        models.push_back(std::make_unique<warehouse::CardsModel>(shop.s));
        auto* cards = static_cast<warehouse::CardsModel*>(models.back().get());
        models.push_back(std::make_unique<warehouse::FoiModel>(shop.s));
        auto* foi = static_cast<warehouse::FoiModel*>(models.back().get());
        db::Session* s = &shop.s;
        add(v.name, {list, warehouse::ZaorosFOi(0)},
            [=] {
                cards->run(list.sql, list.params);
                if (cards->rowCount() > 0) {
                    const Query f = warehouse::ZaorosFOi(cards->idAt(0));
                    foi->run(f.sql, f.params);
                }
                return cards->rowCount();
            },
            [=] {
                double first = 0;
                const int n = plainRows(*s, list, db::PagedQueryModel::kPage, &first); // b.id comes first
                if (n > 0) plainRows(*s, warehouse::ZaorosFOi(first), 1000);
                return n;
            });
    }
}

// SetOi of the probe batches, on the large ledger and on the empty one.
void setOiCases(Shop& shop)
{
    for (int lines : {10, 2000}) {
        const QString note = shopgen::ProbeNote(lines);
        auto idIn = [&](db::Session& s) {
            const QVariant v = s.scalar(QStringLiteral("select id from obrt where note = ?"), {note});
            if (!v.isValid()) throw db::Error(QStringLiteral("no probe batch: ") + note);
            return v.toDouble();
        };
        const double large = idIn(shop.s), empty = idIn(shop.empty);
        db::Session *s = &shop.s, *e = &shop.empty;
        // a commit each: the disk's flush makes single runs swing, so more of them
        add("SetOi, партия " + std::to_string(lines) + " строк", {},
            [=] {
                warehouse::SetOi(*s, large);
                return lines;
            },
            [=] {
                warehouse::SetOi(*e, empty);
                return lines;
            },
            "пустая база");
        g_cases.back()->repsFactor = 5;
    }
}

// Opening the catalogue window with a text filter typed: its group list and
// its item list ("Все группы" ticked, as the organisation's setting has it
// by default; sorted by name), each with its first page.
void catalogueCase(Shop& shop)
{
    static catalogue::GroupsModel groups(shop.s);
    static catalogue::ItemsModel items(shop.s);
    catalogue::ListFilter f;
    f.kind = catalogue::Goods;
    f.name = QStringLiteral("молот");
    f.allGroups = true;
    const Query groupList = catalogue::GroupsQuery(catalogue::Goods);
    db::Session* s = &shop.s;
    // the filter typed, and the window as it opens (no filter, every group)
    for (const bool typed : {true, false}) {
        catalogue::ListFilter lf = f;
        if (!typed) lf.name.clear();
        const Query list = catalogue::ItemsQuery(lf);
        add(typed ? "справочник товаров, фильтр \"молот\"" : "справочник товаров, все группы", {groupList, list},
            [=] {
                groups.run(groupList.sql, groupList.params);
                items.run(list.sql, list.params);
                return items.rowCount();
            },
            [=] {
                plainRows(*s, groupList, db::PagedQueryModel::kPage);
                return plainRows(*s, list, db::PagedQueryModel::kPage);
            });
    }
}

// The paged model with nothing of a window's formatting: what every list's model reads.
class ListModel : public db::PagedQueryModel {
public:
    using PagedQueryModel::PagedQueryModel;
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};

// A list of one statement read by a paged model, against the same statement read bare.
template <class Q>
void listCase(Shop& shop, const std::string& name, const Q& q)
{
    const Query list{q.sql, q.params};
    static std::vector<std::unique_ptr<db::PagedQueryModel>> models;
    models.push_back(std::make_unique<ListModel>(shop.s));
    db::PagedQueryModel* m = models.back().get();
    db::Session* s = &shop.s;
    add(name, {list},
        [=] {
            m->run(list.sql, list.params);
            return m->rowCount();
        },
        [=] { return plainRows(*s, list, db::PagedQueryModel::kPage); });
}

// The other lists the pages and the operation windows open: the payments
// journal of the first payment kind (its list and its four figures; on
// opening the date filter holds today, and with it off every record of the
// kind), the counterparty and employee pickers, and the stock picker of the
// write-off and transfer windows (one group, and every group).
void otherListCases(Shop& shop)
{
    db::Session* s = &shop.s;
    const double kind = operations::FirstPayKind(shop.s);
    for (const bool dated : {true, false}) {
        operations::PaymentFilter pf;
        pf.oplata = kind;
        pf.dateOn = dated;
        pf.from = pf.to = shop.last;
        const Query list = operations::PaymentsQuery(pf);
        static std::vector<std::unique_ptr<db::PagedQueryModel>> models;
        models.push_back(std::make_unique<ListModel>(shop.s));
        db::PagedQueryModel* m = models.back().get();
        add(dated ? "оплата, вид оплаты, за день" : "оплата, вид оплаты, все даты", {list},
            [=] {
                m->run(list.sql, list.params);
                const operations::PaymentFigures f = operations::PaymentTotals(*s, pf);
                benchmark::DoNotOptimize(f.closing);
                return m->rowCount();
            },
            [=] {
                const int n = plainRows(*s, list, db::PagedQueryModel::kPage);
                const operations::PaymentFigures f = operations::PaymentTotals(*s, pf);
                benchmark::DoNotOptimize(f.closing);
                return n;
            },
            "тот же список и те же итоги без модели");
    }
    listCase(shop, "контрагенты", partners::ZaprosKagent(QString()));
    listCase(shop, "сотрудники (МОЛ)", pickers::ZaprosMol(QString()));
    pickers::ItemFilter one;
    one.idgruppa = s->scalar(QStringLiteral("select first 1 idgruppa from tovar where id <> 0 and usl <> 1 "
                                            "group by idgruppa order by count(*) desc"))
                       .toDouble();
    listCase(shop, "подбор товара, группа", pickers::ZaprosItems(one));
    pickers::ItemFilter every = one;
    every.allGroups = true;
    listCase(shop, "подбор товара, все группы", pickers::ZaprosItems(every));
}

// The sale window's batch list of the busiest item (the most movement
// lines) and the automatic allocation of half its stock over it; the floor
// is the bare aggregate of the same rows (per batch, warehouse and person,
// the sum of what came in and went out), without names or order.
void saleCase(Shop& shop)
{
    const double item = db::Num(shop.s.scalar(QStringLiteral(
        "select first 1 b.idtovar from obrt2 l join obrt b on b.id = l.idobrt group by b.idtovar order by count(*) desc")));
    const Query bare{QStringLiteral(
                         "select idobrt, m, w, sum(q) from ("
                         " select l.idobrt, l.idmol as m, l.idsklad as w, iif(l.ttype in (1, 3), l.kolvo, 0) as q"
                         " from obrt b join obrt2 l on l.idobrt = b.id + 0 where b.idtovar = ?"
                         " union all"
                         " select l.idobrt, l.idmol2, l.idsklad2, -iif(l.ttype in (2, 3, 4), l.kolvo, 0)"
                         " from obrt b join obrt2 l on l.idobrt = b.id + 0 where b.idtovar = ?)"
                         " group by idobrt, m, w having sum(q) <> 0"),
                     {item, item}};
    db::Session* s = &shop.s;
    add("продажа: партии и распределение, ходовой товар", {bare},
        [=] {
            QList<sales::RowStock> rows;
            for (const pickers::BatchRow& r : pickers::BatchRows(*s, item, -1))
                rows.append({{r.idobrt, r.idsklad, r.idmol}, r.oi});
            double stock = 0;
            for (const sales::RowStock& r : rows)
                if (r.oi > 0) stock += r.oi;
            const sales::Allocation a = sales::Allocate(rows, common::DRound(common::Decimals(0), stock / 2));
            benchmark::DoNotOptimize(a.lines.size());
            return int(rows.size());
        },
        [=] { return plainRows(*s, bare, 1000000); });
}

// The stock reports: each builds its work table from its statement; the
// floor reads the same statement's rows with nothing of ours in between.
// The rows of one level of a work table.
int levelRows(reporting::WorkTable& t, int level)
{
    QSqlQuery q(t.database());
    q.exec(QStringLiteral("select count(*) from %1 where UROVEN = %2").arg(t.name()).arg(level));
    return q.next() ? q.value(0).toInt() : -1;
}

// The sales and counterparty reports against the plain read of their statements.
void salesReportCases(Shop& shop)
{
    using namespace reporting::sales;
    const size_t before = g_cases.size();
    auto* t326 = new reporting::WorkTable(QStringLiteral("tmpr326"));
    auto* t836 = new reporting::WorkTable(QStringLiteral("tmpr836"));
    auto* t857 = new reporting::WorkTable(QStringLiteral("tmpr857"));
    auto* t695 = new reporting::WorkTable(QStringLiteral("tmpr695"));
    auto* t856 = new reporting::WorkTable(QStringLiteral("tmpr856"));
    auto* t145 = new reporting::WorkTable(QStringLiteral("tmpr145"));
    db::Session* s = &shop.s;
    const QDate from = shop.last.addMonths(-3).addDays(1), to = shop.last;

    ProdajInput sales;
    sales.from = from;
    sales.to = to;
    add("отчет по продажам, подробно, квартал", {ProdajQuery(sales)},
        [=] {
            BuildRepProdaj(*s, sales, *t326);
            return levelRows(*t326, 3); // a row per sale line
        },
        [=] { return plainRows(*s, ProdajQuery(sales), 1 << 30); });
    // grouped: the floor sums the same lines per item and price pair on the server
    ProdajInput grouped = sales;
    grouped.detailed = false;
    const Query groupedSql = ProdajQuery(grouped);
    const int fromAt = groupedSql.sql.indexOf(QStringLiteral(" from obrt2 l"));
    const int orderAt = groupedSql.sql.lastIndexOf(QStringLiteral(" order by "));
    const QString rowKey = QStringLiteral("t.idgruppa, g.name, g.name2, t.id, t.name, t.name2, t.kod, t.kod5, t.edizm, "
                                          "b.cena, l.cenap");
    const Query groupedFloor{QStringLiteral("select ") + rowKey
                                 + QStringLiteral(", sum(l.kolvo), sum(round(l.kolvo * b.cena, 2)), "
                                                  "sum(round(l.kolvo * l.cenap, 2))")
                                 + groupedSql.sql.mid(fromAt, orderAt - fromAt) + QStringLiteral(" group by ") + rowKey
                                 + QStringLiteral(" order by g.name2, t.idgruppa, t.name2, t.id"),
                             groupedSql.params};
    add("отчет по продажам, по товарам, квартал", {groupedSql, groupedFloor},
        [=] {
            BuildRepProdaj(*s, grouped, *t326);
            return levelRows(*t326, 2); // a row per item and price pair
        },
        [=] { return plainRows(*s, groupedFloor, 1 << 30); });
    const ProdavecInput sellers{from, to, PaidStatus::All};
    add("отчет по продавцам, квартал", {ProdavecQuery(sellers)},
        [=] {
            BuildRepProdavec(*s, sellers, *t836);
            return t836->count() - 1; // the totals row is the report's own
        },
        [=] { return plainRows(*s, ProdavecQuery(sellers), 1 << 30); });
    for (const bool buyers : {false, true}) {
        PartyGoodsInput in;
        in.buyers = buyers;
        in.from = from;
        in.to = to;
        reporting::WorkTable* t = buyers ? t695 : t857;
        add(buyers ? "отчет по покупателям, квартал" : "отчет по поставщикам, квартал", {PartyGoodsQuery(in)},
            [=] {
                BuildPartyGoods(*s, in, *t);
                return levelRows(*t, 3);
            },
            [=] { return plainRows(*s, PartyGoodsQuery(in), 1 << 30); });
    }
    // settlements, in detail: the floor is one aggregate per counterparty over
    // operations and payments, and the period's operations and payments read bare
    OplataInput settle;
    settle.from = from;
    settle.to = to;
    settle.detailed = true;
    const Query perParty{QStringLiteral(
                             "select idpost, sum(v) from ("
                             " select o.idpost, iif(o.ttype = 1, o.summa, -o.summa) as v from oper o"
                             " where o.idpost <> 0 and o.ttype in (1, 4) and o.dat <= ?"
                             " union all"
                             " select a.idpost, iif(a.ttype = 1, a.summa, -a.summa) from oboplata a"
                             " where a.idpost <> 0 and a.dat <= ?) group by idpost"),
                         {to, to}};
    const Query periodOpers{QStringLiteral("select o.idpost, pt.name, o.note, o.dat, o.ttype, o.ttype2, o.summa "
                                           "from oper o join post pt on pt.id = o.idpost "
                                           "where o.idpost <> 0 and o.ttype in (1, 4) and o.dat >= ? and o.dat <= ?"),
                            {from, to}};
    const Query periodPayments{QStringLiteral("select a.idpost, pt.name, k.name, a.dat, a.ttype, a.summa "
                                              "from oboplata a join post pt on pt.id = a.idpost "
                                              "left join oplata k on k.id = a.oplata "
                                              "where a.idpost <> 0 and a.ttype in (1, 2) and a.dat >= ? and a.dat <= ?"),
                               {from, to}};
    add("расчеты с контрагентами, подробно, квартал", {perParty, periodOpers, periodPayments},
        [=] {
            BuildRepOplata(*s, settle, *t145);
            return levelRows(*t145, 1) + levelRows(*t145, 3);
        },
        [=] {
            return plainRows(*s, perParty, 1 << 30) + plainRows(*s, periodOpers, 1 << 30)
                + plainRows(*s, periodPayments, 1 << 30);
        });
    PraisInput price;
    price.price = 1;
    price.listed = 1;
    add("прайс-лист, все товары", {PraisQuery(price)},
        [=] {
            BuildPrais(*s, price, *t856);
            return levelRows(*t856, 2);
        },
        [=] { return plainRows(*s, PraisQuery(price), 1 << 30); });
    for (size_t i = before; i < g_cases.size(); ++i) g_cases[i]->report = true;
}

void reportCases(Shop& shop)
{
    using namespace reporting::stock;
    const size_t before = g_cases.size();
    // The tables live to the end of the process and are not destroyed: dropping
    // one needs the work database, which is gone once the application is.
    auto* t66 = new reporting::WorkTable(QStringLiteral("tmpr66"));
    auto* t71 = new reporting::WorkTable(QStringLiteral("tmpr71"));
    auto* t75 = new reporting::WorkTable(QStringLiteral("tmpr75"));
    auto* t821 = new reporting::WorkTable(QStringLiteral("tmpr821"));
    auto* t857 = new reporting::WorkTable(QStringLiteral("tmpr857"));
    db::Session* s = &shop.s;
    const QDate from = shop.last.addMonths(-3).addDays(1), to = shop.last;

    const VedomInput ved{shop.shop, QStringLiteral("Магазин"), from, to, {}};
    add("ведомость за период, склад, квартал", {VedomQuery(ved)},
        [=] {
            BuildVedomOS(*s, ved, *t66);
            return t66->count();
        },
        [=] { return plainRows(*s, VedomQuery(ved), 1 << 30); });

    const QList<Warehouse> ws = JurnalWarehouses(shop.s);
    add("остатки на дату", {JurnalQuery(to, {})},
        [=] {
            BuildJurnalOS(*s, to, {}, ws, *t71);
            return t71->count();
        },
        [=] { return plainGroups(*s, JurnalQuery(to, {})); });

    for (const bool one : {false, true}) {
        SkladMolInput in;
        in.date = to;
        in.idsklad = one ? shop.shop : 0;
        add(one ? "остатки Склад/МОЛ, склад" : "остатки Склад/МОЛ", {SkladMolQuery(in)},
            [=] {
                BuildSkladMol(*s, in, *t75);
                return t75->count();
            },
            [=] { return plainRows(*s, SkladMolQuery(in), 1 << 30); });
    }

    for (const int ttype : {int(warehouse::WriteOff), int(warehouse::Sale)}) {
        const VedVybInput in{ttype, to.year(), {}};
        add(ttype == warehouse::Sale ? "ведомость по продажам за год" : "ведомость по списанию за год", {VedVybQuery(in)},
            [=] {
                BuildVedVyb(*s, in, *t821);
                return t821->count() - 1; // the totals row is the report's own
            },
            [=] { return plainGroups(*s, VedVybQuery(in)); });
    }

    add("неоприходованный товар", {RepOprixQuery()},
        [=] {
            BuildRepOprix(*s, *t857);
            QSqlQuery q(t857->database());
            q.exec(QStringLiteral("select count(*) from tmpr857 where UROVEN = 3"));
            return q.next() ? q.value(0).toInt() : -1;
        },
        [=] { return plainRows(*s, RepOprixQuery(), 1 << 30); });
    for (size_t i = before; i < g_cases.size(); ++i) g_cases[i]->report = true;
}

// An inventory of the warehouse with the most movement lines, up to the last
// day: the new inventory and its lines as "Сформировать" makes them (one
// statement inserting the book stock per item and price), counted back, and
// rolled back for the next run. Its floor is the bare aggregate that
// computes the same book stock, read row by row.
void inventoryCase(Shop& shop)
{
    db::Session* s = &shop.s;
    const double sklad = s->scalar(QStringLiteral("select first 1 w from (select idsklad as w from obrt2 union all "
                                                  "select idsklad2 from obrt2) x where w <> 0 group by w "
                                                  "order by count(*) desc"))
                             .toDouble();
    const QDate dat = shop.last;
    const QString name = QStringLiteral("инвентаризация склада %1 (%2 строк движения)")
                             .arg(db::Text(s->scalar(QStringLiteral("select name from sklad where id = ?"), {sklad})))
                             .arg(s->scalar(QStringLiteral("select count(*) from obrt2 where idsklad = ? or idsklad2 = ?"),
                                            {sklad, sklad})
                                      .toLongLong());
    s->PCommit();
    add(name.toStdString(), {inventory::BookStockQuery(sklad, 0, dat)},
        [=] {
            double id = 0;
            if (!inventory::CreateInvent(*s, sklad, 0, dat, &id).ok) throw db::Error(QStringLiteral("inventory refused"));
            int lines = 0;
            if (!inventory::Sformirovat(*s, id, &lines).ok) throw db::Error(QStringLiteral("inventory not counted"));
            const int n = inventory::LineCount(*s, id);
            s->Rollback();
            return n == lines ? n : -1;
        },
        [=] { return int(inventory::BookStock(*s, sklad, 0, dat).size()); });
}

// "Oper Note2=Upper(Note)" over every operation of the shop: the one
// statement, rolled back for the next run, against the same twins written
// row by row (each note read, upper-cased by the twin helper, written back
// by a prepared update), as a loop over the operations would.
void noteTwinsCase(Shop& shop)
{
    db::Session* s = &shop.s;
    const qint64 n = s->scalar(QStringLiteral("select count(*) from oper")).toLongLong();
    add(QStringLiteral("Oper Note2=Upper(Note), %1 операций").arg(n).toStdString(), {},
        [=] {
            const int rows = tools::SetOperNoteTwins(*s, true);
            s->Rollback();
            return rows;
        },
        [=] {
            db::Query put = s->prepare(QStringLiteral("update oper set note2 = ? where id = ?"), db::Tx::Write);
            db::Query q = s->exec(QStringLiteral("select id, note from oper"), {}, db::Tx::Write);
            QList<QPair<double, QString>> rows;
            while (q.next()) rows << qMakePair(db::Num(q.value(0)), db::UpperTwin(db::Text(q.value(1))));
            for (const auto& [id, twin] : rows) {
                put.addBindValue(twin);
                put.addBindValue(id);
                put.exec();
            }
            s->Rollback();
            return int(rows.size());
        },
        "the twins written row by row through a prepared update");
    g_cases.back()->apart = true;
}

// The goods import on a workbook of 10,000 rows in the default layout. The
// reading against the workbook layer reading the same cells itself (open,
// then text and number of each row's five cells up to the first blank name);
// the transfer into the large catalogue against a bare prepared insert of
// the same rows. Both writers roll back after each run.
void importCases(Shop& shop)
{
    static QTemporaryDir dir;
    // lives to the end of the run: its SQLite connection must not outlive the application
    static reporting::WorkTable& table = *new reporting::WorkTable(QStringLiteral("k_1_19"));
    const QString book = dir.filePath(QStringLiteral("goods10000.xlsx"));
    const int rows = 10000;
    {
        xlsx::Workbook wb;
        wb.create();
        xlsx::Sheet* sh = wb.sheet(1);
        for (int i = 0; i < rows; ++i)
            sh->setRow(4 + i, 4,
                       {QStringLiteral("Импортный товар %1 из прайса поставщика").arg(i), QVariant(), double(i % 50),
                        10 + i / 100.0, QStringLiteral("47%1").arg(i, 11, 10, QLatin1Char('0')), QVariant(),
                        QStringLiteral("Завод %1").arg(i % 31)});
        if (!wb.saveAs(book)) throw db::Error(QStringLiteral("the bench workbook was not written"));
    }
    const exchange::ImportParams params;
    add("импорт: чтение книги, 10 000 строк", {},
        [=, &table = table] {
            if (!exchange::CreateWorkTable(table).ok) throw db::Error(QStringLiteral("no work table"));
            const exchange::ReadResult r = exchange::ReadWorkbook(book, params, table);
            if (!r.ok) throw db::Error(r.message);
            return r.rows;
        },
        [=] {
            xlsx::Workbook wb;
            if (!wb.open(book)) throw db::Error(wb.error());
            xlsx::Sheet* sh = wb.sheet(1);
            int n = 0;
            for (int r = params.firstRow; r <= sh->lastRow(); ++r) {
                if (sh->text(r, params.name).trimmed().isEmpty()) break;
                bool ok = false;
                sh->text(r, params.kod);
                sh->text(r, params.kod5);
                sh->number(r, params.cena, &ok);
                sh->number(r, params.kolvo, &ok);
                ++n;
            }
            return n;
        },
        "слой книг читает те же ячейки");
    db::Session* s = &shop.s;
    add("импорт: перенос 10 000 строк в каталог", {},
        [=] {
            const exchange::TransferResult r = exchange::Transfer(*s, table);
            s->Rollback();
            if (!r.ok) throw db::Error(r.message);
            return r.transferred;
        },
        [=] {
            db::Query insert = s->prepare(QStringLiteral("insert into tovar (id, idgruppa, edizm, usl, price, name, name2, kod, "
                                                         "kod2, kod5, kod52, atolkod, cenar) values (gen_id(deti, 1), 0, "
                                                         "'шт.', 0, 0, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                          db::Tx::Write);
            QSqlQuery q(table.database());
            q.exec(QStringLiteral("select NAME, KOD, KOD5, ATOL, CENA from k_1_19 order by rowid"));
            int n = 0;
            while (q.next()) {
                const QString name = q.value(0).toString(), kod = q.value(1).toString(), kod5 = q.value(2).toString();
                for (const QVariant& v : {QVariant(name), QVariant(name.toUpper()), QVariant(kod), QVariant(kod.toUpper()),
                                          QVariant(kod5), QVariant(kod5.toUpper()), q.value(3), q.value(4)})
                    insert.addBindValue(v);
                insert.exec();
                ++n;
            }
            s->Rollback();
            return n;
        },
        "голая подготовленная вставка тех же строк");
    g_cases[g_cases.size() - 2]->apart = true;
    g_cases[g_cases.size() - 1]->apart = true;
}

// The timesheet on the generated personnel: filling the month left empty
// from the contracts (rolled back after each run) against its one inserting
// statement run bare, and the check of two divisions on one day over the
// filled month against the month's list read bare.
void timesheetCases(db::Session& s, const shopgen::PersonnelSize& z)
{
    int fm = 0, fy = 0, cm = 0, cy = 0;
    shopgen::EmptyMonth(z, &fm, &fy);
    shopgen::FilledMonth(z, &cm, &cy);
    const payroll::Query fill = payroll::FillQuery(fm, fy);
    db::Session* ps = &s;
    add("табель: заполнение месяца из договоров", {{fill.sql, fill.params}},
        [=] {
            const payroll::FillResult r = payroll::FillFromContracts(*ps, fm, fy);
            ps->Rollback();
            return r.inserted;
        },
        [=] {
            const int n = ps->exec(fill.sql, fill.params, db::Tx::Write).numRowsAffected();
            ps->Rollback();
            return n;
        },
        "тот же оператор вставки без блокировки месяца");
    g_cases.back()->apart = true;
    payroll::Filter f;
    f.month = cm;
    f.year = cy;
    f.unfiltered = true;
    const payroll::Query list = payroll::ZaprosTab(f);
    add("табель: контроль месяца без фильтров", {{list.sql, list.params}},
        [=] {
            payroll::ControlTable t;
            t.build(*ps, list);
            QSqlQuery q(t.table().database());
            q.exec(QStringLiteral("select count(*) from %1 where UROVEN = 2").arg(t.table().name()));
            return q.next() ? q.value(0).toInt() : -1;
        },
        [=] { return plainRows(*ps, {list.sql, list.params}, 1 << 30); });
    g_cases.back()->report = true;
}

// The accruals on the generated personnel's filled month: the page's list
// (its first page through the grid's model) with the totals under it against
// the same statement read bare and the same totals; the carry of the month's
// daily orders into the accruals (rolled back after each run) against its
// two statements run bare.
void accrualsCases(db::Session& s, const shopgen::PersonnelSize& z)
{
    int cm = 0, cy = 0;
    shopgen::FilledMonth(z, &cm, &cy);
    db::Session* ps = &s;
    payroll::AccrualFilter f;
    f.month = cm;
    f.year = cy;
    const payroll::Query list = payroll::ZaprosNach(f);
    static payroll::NachModel* model = new payroll::NachModel(s);
    add("начисления: список месяца и итоги", {{list.sql, list.params}},
        [=] {
            model->run(list.sql, list.params);
            const payroll::AccrualTotals t = payroll::SumAccruals(*ps, f);
            benchmark::DoNotOptimize(t.summa);
            return model->rowCount();
        },
        [=] {
            const int n = plainRows(*ps, {list.sql, list.params}, db::PagedQueryModel::kPage);
            const payroll::AccrualTotals t = payroll::SumAccruals(*ps, f);
            benchmark::DoNotOptimize(t.summa);
            return n;
        },
        "тот же список без модели и те же итоги");
    f.fio = QStringLiteral("ов");
    const payroll::Query filtered = payroll::ZaprosNach(f);
    add("начисления: список месяца, фильтр по ФИО", {{filtered.sql, filtered.params}},
        [=] {
            model->run(filtered.sql, filtered.params);
            const payroll::AccrualTotals t = payroll::SumAccruals(*ps, f);
            benchmark::DoNotOptimize(t.summa);
            return model->rowCount();
        },
        [=] {
            const int n = plainRows(*ps, {filtered.sql, filtered.params}, db::PagedQueryModel::kPage);
            const payroll::AccrualTotals t = payroll::SumAccruals(*ps, f);
            benchmark::DoNotOptimize(t.summa);
            return n;
        },
        "тот же список без модели и те же итоги");
    const payroll::CarryQueries carry = payroll::CarryQuery(cm, cy, {});
    add("заказы: перенос месяца в начисления", {{carry.add.sql, carry.add.params}, {carry.set.sql, carry.set.params}},
        [=] {
            const payroll::CarryResult r = payroll::CarryIntoAccruals(*ps, cm, cy, {});
            ps->Rollback();
            return r.updated;
        },
        [=] {
            ps->exec(carry.add.sql, carry.add.params, db::Tx::Write);
            const int n = ps->exec(carry.set.sql, carry.set.params, db::Tx::Write).numRowsAffected();
            ps->Rollback();
            return n;
        },
        "те же два оператора без блокировки месяца");
    g_cases.back()->apart = true;
}

// The employee export of every card with all its columns against its one
// statement read bare; the birthday list of a month (into its work table)
// against its statement read bare.
void personnelExportCases(db::Session& s)
{
    db::Session* ps = &s;
    personnel::reports::ExportChoice all;
    all.fill(true);
    add("кадровые отчеты: все карточки, 19 колонок", {{personnel::reports::ExportSql(all), {}}},
        [=] { return int(personnel::reports::BuildEmployeeExport(*ps, all).rows.size()); },
        [=] { return plainRows(*ps, {personnel::reports::ExportSql(all), {}}, 1 << 30); },
        "тот же оператор без ячеек");
    const int year = QDate::currentDate().year();
    personnel::reports::BirthdayInput in;
    in.from = QDate(year, 3, 1);
    in.to = QDate(year, 3, 31);
    const personnel::reports::BirthdayQuery q = personnel::reports::BirthdaySql(in, year);
    static reporting::WorkTable* table = new reporting::WorkTable(QStringLiteral("tmpr54"));
    add("дни рождения: месяц", {{q.sql, q.params}},
        [=] { return personnel::reports::BuildBirthdays(*ps, in, year, *table); },
        [=] { return plainRows(*ps, {q.sql, q.params}, 1 << 30); },
        "тот же оператор без рабочей таблицы");
}

// The dismissed, vacation, tariff and order reports over the generated
// personnel: each report's rows as its window reads them (cells computed,
// the days not used of every employee) against its one statement read bare.
void personnelVacationCases(db::Session& s, const shopgen::PersonnelSize& z)
{
    namespace pr = personnel::reports;
    db::Session* ps = &s;
    const QDate end = z.first.addYears(z.years).addDays(-1), from = end.addYears(-1).addDays(1);
    auto floor = [ps](const personnel::Query& q) { return plainRows(*ps, {q.sql, q.params}, 1 << 30); };
    const size_t before = g_cases.size();

    add("кадры: уволенные за год", {{pr::UvolQuery(from, end).sql, pr::UvolQuery(from, end).params}},
        [=] { return int(pr::ZaprosUvol(*ps, from, end).size()); }, [=] { return floor(pr::UvolQuery(from, end)); });
    add("кадры: остатки отпусков", {{pr::OtpuskQuery().sql, {}}},
        [=] { return int(pr::ZaprosOtpusk(*ps, end).size()); }, [=] { return floor(pr::OtpuskQuery()); });
    add("кадры: отпуска за год", {{pr::Otp2Query(from, end).sql, pr::Otp2Query(from, end).params}},
        [=] { return int(pr::ZaprosOtp2(*ps, from, end).size()); }, [=] { return floor(pr::Otp2Query(from, end)); });
    add("кадры: отпуска за год, фильтр по ФИО",
        {{pr::Otp2Query(from, end, QStringLiteral("ов")).sql, pr::Otp2Query(from, end, QStringLiteral("ов")).params}},
        [=] { return int(pr::ZaprosOtp2(*ps, from, end, QStringLiteral("ов")).size()); },
        [=] { return floor(pr::Otp2Query(from, end, QStringLiteral("ов"))); });
    pr::TariffFilter all;
    all.from = z.first;
    all.to = end;
    add("кадры: журнал тарифов за все годы", {{pr::HistTarifQuery(all).sql, pr::HistTarifQuery(all).params}},
        [=] { return int(pr::ZaprosHistTarif(*ps, all).size()); }, [=] { return floor(pr::HistTarifQuery(all)); });
    pr::TariffFilter one = all;
    one.idtt = s.scalar(QStringLiteral("select min(id) from tt")).toDouble();
    add("кадры: журнал тарифов, торговая точка", {{pr::HistTarifQuery(one).sql, pr::HistTarifQuery(one).params}},
        [=] { return int(pr::ZaprosHistTarif(*ps, one).size()); }, [=] { return floor(pr::HistTarifQuery(one)); });
    add("кадры: приказы за год", {{pr::PrikazQuery(from, end).sql, pr::PrikazQuery(from, end).params}},
        [=] { return int(pr::ZaprosPrikaz(*ps, from, end).size()); }, [=] { return floor(pr::PrikazQuery(from, end)); });
    for (size_t i = before; i < g_cases.size(); ++i) g_cases[i]->report = true;
}

// The children, medical documents and patent reports on the generated
// personnel: each report's build into its work table against the one
// statement that reads the same rows (for the patent table: the patents with
// their period's payments folded into one row each by month).
void personnelMedicalCases(db::Session& s, const shopgen::PersonnelSize& z)
{
    namespace pr = personnel::reports;
    db::Session* ps = &s;
    const QDate last = z.first.addYears(z.years).addDays(-1);
    static reporting::WorkTable& table = *new reporting::WorkTable(QStringLiteral("tmpr_personnel"));
    const size_t before = g_cases.size();

    const QString children = QStringLiteral("select k.fam, k.im, k.ot, d.name, d.birthday from deti d "
                                            "join kart k on k.id = d.idkart where 1 = 1");
    const QString order = QStringLiteral(" order by k.fam, k.im, k.ot, d.birthday, d.id");
    pr::ChildrenFilter cf;
    cf.state = 2;
    cf.today = last;
    add("дети: все сотрудники", {{children + order, {}}},
        [=] {
            pr::BuildChildren(*ps, cf, table);
            return table.count();
        },
        [=] { return plainRows(*ps, {children + order, {}}, 1 << 30); });
    pr::ChildrenFilter young = cf;
    young.state = 0;
    young.onlyYounger = true;
    const Query youngSql{children + QStringLiteral(" and coalesce(k.tuvoln, 0) <> 1 and d.birthday > ?") + order,
                         {pr::ChildrenAgeLimitDate(last, 14)}};
    add("дети: не уволенные, не старше 14", {youngSql},
        [=] {
            pr::BuildChildren(*ps, young, table);
            return table.count();
        },
        [=] { return plainRows(*ps, youngSql, 1 << 30); });

    const QString books = QStringLiteral("select k.fam, k.im, k.ot, k.datstaj, m.ser, m.num, m.dat, m.datend, m.tclose, "
                                         "m.summa, m.proc, m.mes, m.dkomis from med m join kart k on k.id = m.idkart "
                                         "where coalesce(m.typemed, 0) <> 1");
    pr::MedicalFilter mf;
    mf.onDate = last;
    mf.today = last;
    mf.state = 2;
    mf.archive = 1;
    const Query missing{books + QStringLiteral(" and m.datend <= ? order by k.fam, k.im, k.ot, m.id"), {last}};
    add("медкнижки: нет на дату, все", {missing},
        [=] {
            pr::BuildMedical(*ps, mf, table);
            return table.count();
        },
        [=] { return plainRows(*ps, missing, 1 << 30); });
    pr::MedicalFilter byEnd = mf;
    byEnd.document = pr::MedicalFilter::AllDocuments;
    byEnd.archive = 0;
    byEnd.sort = pr::MedicalFilter::ByEndDescending;
    const Query current{books + QStringLiteral(" and coalesce(m.tclose, 0) <> 1 order by m.datend desc, k.fam, k.im, k.ot, m.id"), {}};
    add("медкнижки: все действующие по дате", {current},
        [=] {
            pr::BuildMedical(*ps, byEnd, table);
            return table.count();
        },
        [=] { return plainRows(*ps, current, 1 << 30); });
    pr::MedicalFilter none = mf;
    none.policies = true;
    none.document = pr::MedicalFilter::NoDocumentAtAll;
    const Query noPolicy{QStringLiteral("select k.fam, k.im, k.ot, k.datstaj from kart k where k.id <> 0 and not exists "
                                        "(select 1 from med m where m.idkart = k.id and m.typemed = 1) "
                                        "order by k.fam, k.im, k.ot, k.id"),
                         {}};
    add("медполисы: полиса нет вообще", {noPolicy},
        [=] {
            pr::BuildMedical(*ps, none, table);
            return table.count();
        },
        [=] { return plainRows(*ps, noPolicy, 1 << 30); });

    pr::PatentControlFilter pf;
    pf.onDate = last.addMonths(-6);
    pf.archive = 1;
    const Query unpaid{QStringLiteral("select k.fam, k.im, k.ot, p.ser, p.num, p.dat, p.datend, p.tclose from patent p "
                                      "join kart k on k.id = p.idkart where (p.datend is null or p.datend <= ?) "
                                      "order by k.fam, k.im, k.ot, p.id"),
                       {pf.onDate}};
    add("патенты: без оплаты на дату", {unpaid},
        [=] {
            pr::BuildPatentControl(*ps, pf, table);
            return table.count();
        },
        [=] { return plainRows(*ps, unpaid, 1 << 30); });

    pr::PatentTableFilter tf;
    tf.month1 = 1;
    tf.month2 = 12;
    tf.year = last.year();
    tf.archive = 1;
    QString months;
    for (int m = 1; m <= 12; ++m)
        for (const char* f : {"dat", "datstart", "datend"})
            months += QStringLiteral(", max(case when extract(month from o.datstart) = %1 then o.%2 end)").arg(m).arg(QLatin1String(f));
    const Query year{QStringLiteral("select p.id, k.fio2, p.tclose, k.adres, k.strana, k.birthday, k.datreg, k.phone, k.phone2, "
                                    "p.ser, p.num, p.dat") + months +
                         QStringLiteral(" from patent p join kart k on k.id = p.idkart "
                                        "left join patobrt o on o.idpat = p.id and o.datstart between ? and ? "
                                        "group by p.id, k.fio2, p.tclose, k.adres, k.strana, k.birthday, k.datreg, k.phone, "
                                        "k.phone2, p.ser, p.num, p.dat, k.fam, k.im, k.ot "
                                        "order by k.fam, k.im, k.ot, k.birthday, p.id"),
                     {pr::PatentTableFrom(tf), pr::PatentTableTo(tf)}};
    add("патент таблица: год по месяцам", {year},
        [=] {
            pr::BuildPatentTable(*ps, tf, table);
            return table.count();
        },
        [=] { return plainRows(*ps, year, 1 << 30); });
    for (size_t i = before; i < g_cases.size(); ++i) g_cases[i]->report = true;
}

// The month's transfer into the payroll program's ledger (obrt1new.dbf) on
// the generated personnel's filled month, every employee linked to a card
// of his own: a repeated run (it finds and updates the month's six records
// of each row, reads the cards and writes the ledger back whole) against the
// month's rows with their employees read bare.
void payrollTransferCase(db::Session& s, const shopgen::PersonnelSize& z, const QString& dir)
{
    int cm = 0, cy = 0;
    shopgen::FilledMonth(z, &cm, &cy);
    const QString folder = QDir(dir).filePath(QStringLiteral("orvek-%1").arg(z.name));
    QList<testing::orvek::Row> cards;
    db::Query q = s.exec(QStringLiteral("select id, fam, im, ot, birthday from kart where id > 0 order by id"));
    db::Query link = s.prepare(QStringLiteral("update kart set nls = ? where id = ?"));
    int n = 0;
    while (q.next()) {
        ++n;
        cards << testing::orvek::Row{{"NLS", n},
                                      {"FAM", db::UpperTwin(db::Text(q.value(1)))},
                                      {"IM", db::UpperTwin(db::Text(q.value(2)))},
                                      {"OT", db::UpperTwin(db::Text(q.value(3)))},
                                      {"BIRTHDAY", q.value(4).toDate()}};
        link.addBindValue(n);
        link.addBindValue(q.value(0));
        link.exec();
    }
    s.exec(QStringLiteral("update config set kod1 = 101, kod2 = 102, kod3 = 103, kod4 = 104, kod5 = 105, kod6 = 106"));
    s.PCommit();
    if (!testing::orvek::makeFolder(folder, cards)) throw db::Error(QStringLiteral("payroll folder not made"));
    // the first run makes the month's records; the measured ones update them
    const payroll::sync::TransferResult first = payroll::sync::TransferAccruals(s, folder, cm, cy);
    if (!first.ok) throw db::Error(first.message);
    db::Session* ps = &s;
    const Query rows{QStringLiteral("select t.id, t.idn1, t.idn2, t.idn3, t.idn4, t.idn5, t.idn6, t.summa, t.summa2, "
                                    "t.procee, t.sdeln, t.boln, t.otpusk, t.itogo, k.fio2, k.nls, k.fam, k.im, k.ot, "
                                    "k.birthday, tt.name, p.name from tabel t join kart k on k.id = t.idkart "
                                    "left join pod p on p.id = t.idpod left join tt on tt.id = p.idtt "
                                    "where t.mes = ? and t.god = ?"),
                     {cm, cy}};
    add("зарплата: перенос начислений месяца в ORVEK", {rows},
        [=] {
            const payroll::sync::TransferResult r = payroll::sync::TransferAccruals(*ps, folder, cm, cy);
            if (!r.ok) throw db::Error(r.message);
            return r.rows;
        },
        [=] { return plainRows(*ps, rows, 1 << 30); }, "те же строки месяца без записи в таблицы");
    g_cases.back()->apart = true;
}

// ------------------------------------------------------------- the table

// Reports as the console does and keeps nothing else: the table comes from g_results.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 2);
}

// Pads a UTF-8 text to a width in characters (Cyrillic is two bytes a letter).
std::string pad(const std::string& s, int width)
{
    const int chars = QString::fromStdString(s).size();
    return s + std::string(size_t(std::max(0, width - chars)), ' ');
}

void printTable(const QString& title)
{
    std::printf("\n%s\n", qPrintable(title));
    std::printf("%s %10s %10s %7s %9s %6s\n", pad("case", 44).c_str(), "time, ms", "floor, ms", "ratio", "cpu ratio",
                "rows");
    std::printf("%s\n", std::string(92, '-').c_str());
    bool listsWithin = true;
    double worst = 0, worstAgainstEmpty = 0, worstReport = 0;
    for (const auto& c : g_cases) {
        const auto it = g_results.find(c->name);
        if (it == g_results.end()) continue;
        const Result& r = it->second;
        if (!r.ok) {
            std::printf("%s %s\n", pad(c->name, 44).c_str(), "failed");
            continue;
        }
        const double ratio = r.floor > 0 ? r.time / r.floor : 0;
        const double cpuRatio = r.floorCpu > 0 ? r.cpu / r.floorCpu : 0;
        std::printf("%s %10.2f %10.2f %7.2f %9.2f %6d%s\n", pad(c->name, 44).c_str(), r.time * 1000, r.floor * 1000,
                    ratio, cpuRatio, r.rows, r.floorNote.empty() ? "" : ("   floor: " + r.floorNote).c_str());
        if (c->apart) continue;
        if (c->report) {
            worstReport = std::max(worstReport, ratio);
        } else if (r.floorNote.empty()) {
            worst = std::max(worst, ratio);
            if (ratio > 1.5) listsWithin = false;
        } else {
            worstAgainstEmpty = std::max(worstAgainstEmpty, ratio);
        }
    }
    std::printf("%s\n", std::string(92, '-').c_str());
    std::printf("time and floor: medians of the iterations (cpu ratio: of the process's CPU time); the worst list ratio is %.2f%s;\n"
                "SetOi on this ledger against the empty one: at most %.2f%s;\n"
                "a stock report's build against its statement: at most %.2f\n",
                worst, listsWithin ? "" : " (above 1.5)", worstAgainstEmpty,
                worstAgainstEmpty > 1.2 ? " (above 1.2)" : "", worstReport);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    login::state().level = 1; // an inventory is made by a user who may write
    QString sizeName = QStringLiteral("large");
    QString dir = QCoreApplication::applicationDirPath();
    QString from = QDir(dir).filePath(QStringLiteral("../dist/DB/DB1.FDB"));
    int reps = 9;
    bool rebuild = false, plans = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--size=")))
            sizeName = a.mid(7);
        else if (a.startsWith(QLatin1String("--dir=")))
            dir = a.mid(6);
        else if (a.startsWith(QLatin1String("--from=")))
            from = a.mid(7);
        else if (a.startsWith(QLatin1String("--reps=")))
            reps = std::max(1, a.mid(7).toInt());
        else if (a == QLatin1String("--once"))
            g_once = true;
        else if (a == QLatin1String("--rebuild"))
            rebuild = true;
        else if (a == QLatin1String("--plans"))
            plans = true;
        else
            rest.push_back(argv[i]);
    }
    const shopgen::Size size = shopgen::SizeByName(sizeName);
    if (size.name.isEmpty()) {
        std::fprintf(stderr, "bench_shop: --size is large, huge or small\n");
        return 2;
    }
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 2;

    // the databases, built when missing
    QDir().mkpath(dir);
    const QString shopFile = QDir(dir).absoluteFilePath(QStringLiteral("shop_%1.fdb").arg(size.name));
    const QString emptyFile = QDir(dir).absoluteFilePath(QStringLiteral("shop_empty.fdb"));
    if (rebuild) {
        QFile::remove(shopFile);
        QFile::remove(emptyFile);
    }
    if (!QFileInfo(shopFile).isFile()) {
        std::printf("building %s ...\n", qPrintable(shopFile));
        std::fflush(stdout);
        QElapsedTimer clock;
        clock.start();
        const QString err = shopgen::BuildFile(from, shopFile, [&](db::Session& s) {
            int last = -1;
            shopgen::Generate(s, size, shopgen::kSeed, [&](const QString& phase, int percent) {
                if (percent / 25 == last / 25 && percent != 100) return;
                last = percent;
                std::printf("  %6.1f s  %s %d%%\n", clock.elapsed() / 1000.0, qPrintable(phase), percent);
                std::fflush(stdout);
            });
        });
        if (!err.isEmpty()) {
            std::fprintf(stderr, "bench_shop: %s\n", qPrintable(err));
            return 1;
        }
        std::printf("built in %.1f s\n", clock.elapsed() / 1000.0);
    }
    if (!QFileInfo(emptyFile).isFile()) {
        const QString err = shopgen::BuildFile(from, emptyFile, [](db::Session& s) { shopgen::GenerateEmpty(s); });
        if (!err.isEmpty()) {
            std::fprintf(stderr, "bench_shop: %s\n", qPrintable(err));
            return 1;
        }
    }

    // the personnel of the timesheet cases, in a database of its own
    const shopgen::PersonnelSize personnel = shopgen::PersonnelByName(size.name);
    const QString personnelFile = QDir(dir).absoluteFilePath(QStringLiteral("personnel_%1.fdb").arg(size.name));
    if (rebuild) QFile::remove(personnelFile);
    if (!QFileInfo(personnelFile).isFile()) {
        std::printf("building %s ...\n", qPrintable(personnelFile));
        std::fflush(stdout);
        QElapsedTimer clock;
        clock.start();
        shopgen::PersonnelCounts pc;
        const QString err = shopgen::BuildFile(from, personnelFile, [&](db::Session& s) {
            pc = shopgen::GeneratePersonnel(s, personnel, shopgen::kSeed);
        });
        if (!err.isEmpty()) {
            std::fprintf(stderr, "bench_shop: %s\n", qPrintable(err));
            return 1;
        }
        std::printf("built in %.1f s: %lld employees (%lld dismissed), %lld contracts, %lld divisions, %lld timesheet rows, %lld daily orders\n",
                    clock.elapsed() / 1000.0, pc.employees, pc.dismissed, pc.contracts, pc.divisions, pc.timesheetRows, pc.dailyOrders);
    }

    db::Session s(QStringLiteral("bench_shop")), empty(QStringLiteral("bench_empty")), staff(QStringLiteral("bench_staff"));
    for (auto [session, file] : {std::pair{&s, shopFile}, std::pair{&empty, emptyFile}, std::pair{&staff, personnelFile}}) {
        db::ConnectParams p;
        p.database = file;
        const db::ConnectResult r = session->open(p);
        if (!r.ok) {
            std::fprintf(stderr, "bench_shop: %s: %s\n", qPrintable(file), qPrintable(r.error));
            return 1;
        }
    }

    // A shop generated by an earlier build is brought up to the program's
    // schema, as the login does with a user's database of an older version.
    try {
        for (db::Session* session : {&s, &empty}) {
            QElapsedTimer clock;
            clock.start();
            const int ran = schema::FControlVers(*session, {});
            if (ran == 0) continue;
            schema::ComputeIndexStatistics(*session);
            std::printf("upgraded %s: %d statements in %.1f s\n", qPrintable(session == &s ? shopFile : emptyFile), ran,
                        clock.elapsed() / 1000.0);
            std::fflush(stdout);
        }
    } catch (const db::Error& e) {
        std::fprintf(stderr, "bench_shop: upgrade: %s\n", e.what());
        return 1;
    }

    QString title;
    try {
        Shop shop{s, empty, size.first.addDays(size.days - 1),
                  s.scalar(QStringLiteral("select min(id) from sklad where name starting with ?"),
                           {QStringLiteral("Магазин")})
                      .toDouble(),
                  0};
        shop.person = s.scalar(QStringLiteral("select first 1 idmol2 from obrt2 where idsklad2 = ? and idmol2 <> 0"),
                               {shop.shop})
                          .toDouble();
        journalCases(shop);
        cardsCases(shop);
        setOiCases(shop);
        catalogueCase(shop);
        otherListCases(shop);
        saleCase(shop);
        reportCases(shop);
        salesReportCases(shop);
        inventoryCase(shop);
        importCases(shop);
        noteTwinsCase(shop);
        timesheetCases(staff, personnel);
        accrualsCases(staff, personnel);
        personnelExportCases(staff);
        personnelVacationCases(staff, personnel);
        personnelMedicalCases(staff, personnel);
        payrollTransferCase(staff, personnel, dir);
        const auto count = [&](const char* table) {
            return s.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toLongLong();
        };
        title = QStringLiteral("%1: %2 items, %3 operations, %4 batches, %5 movement lines, %6 payments")
                    .arg(QDir::toNativeSeparators(shopFile))
                    .arg(count("tovar") - 1)
                    .arg(count("oper"))
                    .arg(count("obrt"))
                    .arg(count("obrt2"))
                    .arg(count("oboplata"));
        title += QStringLiteral("\n%1: %2 employees, %3 contracts, %4 timesheet rows")
                     .arg(QDir::toNativeSeparators(personnelFile))
                     .arg(staff.scalar(QStringLiteral("select count(*) from kart where id > 0")).toLongLong())
                     .arg(staff.scalar(QStringLiteral("select count(*) from dog")).toLongLong())
                     .arg(staff.scalar(QStringLiteral("select count(*) from tabel")).toLongLong());
        s.PCommit();
    } catch (const db::Error& e) {
        std::fprintf(stderr, "bench_shop: %s\n", e.what());
        return 1;
    }

    if (plans) {
        for (const auto& c : g_cases)
            for (const Query& q : c->sql)
                std::printf("%s\n  %s\n  %s\n", c->name.c_str(), qPrintable(q.sql),
                            qPrintable(planOf(c->name.rfind("табель", 0) == 0 ? staff : s, q)));
        return 0;
    }
    for (const auto& c : g_cases) {
        auto* b = benchmark::RegisterBenchmark(c->name.c_str(), RunCase, c.get());
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(g_once ? 1 : reps * c->repsFactor);
    }
    const QString loadBefore = loadAverage();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable(title + QStringLiteral("\nload average before %1, after %2").arg(loadBefore, loadAverage()));

    bool failed = false;
    for (const auto& [name, r] : g_results) failed = failed || !r.ok;
    return failed ? 1 : 0;
}
