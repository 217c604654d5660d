/*
 * Builds the queries of the employee lists, edits kart rows, decides whether an employee may be
 * deleted, and shows or exports the list. ZaprosKart returns SQL together with its parameters; the
 * export runs that query itself, while KartModel reads the same field names from the rows it pages
 * through. Both format cells with the same small helpers, so names, places, flags and length of
 * service look alike on screen and in the workbook. Deleting takes two steps: the caller asks
 * CheckDeleteEmployee first, because DeleteEmployee does not look for references.
 */
#include "employees.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"
#include "core/login/login.h"
#include "core/platform/platform.h"
#include "personnel/org/references.h"
#include "reporting/report.h"

#include <QColor>
#include <QDir>
#include <functional>

namespace personnel {

namespace {
using Getter = std::function<QVariant(const char*)>;

// A date before MinEntryDate is shown as blank, just like an invalid one.
QString dateText(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() && d >= common::MinEntryDate() ? common::DateText(d) : QString();
}

// The slash stays when only one name is known, so a division without a trade point name reads
// "/name". Only when both are empty is the cell blank instead of a lone slash.
QString podText(const Getter& f)
{
    const QString tt = db::Text(f("namett")), pod = db::Text(f("namepod"));
    if (tt.isEmpty() && pod.isEmpty()) return {};
    return tt + QStringLiteral("/") + pod;
}

QString flag(const QVariant& v)
{
    return db::Num(v) == 1 ? QStringLiteral("[+]") : QString();
}

bool anyRow(db::Session& s, const char* sql, double id)
{
    db::Query q = s.exec(QString::fromLatin1(sql), {id});
    return q.next();
}
} // namespace

// Each filter appends its SQL text and its parameters in the same step. The placeholders are
// positional, so a new filter must keep the two together or later values bind to the wrong
// conditions.
Query ZaprosKart(const EmployeeFilter& f)
{
    Query q;
    // The left joins keep employees who have no division. The condition on id hides row 0 and also
    // supplies the where that lets each filter below begin with "and".
    q.sql = QStringLiteral("select k.id, k.fam, k.im, k.ot, k.fio2, k.birthday, k.doljnost, k.idpod, k.datstaj, "
                           "k.tuvoln, k.datuvoln, k.kontur, k.vysluga, k.ig, k.sum5, k.sum6, k.nday, "
                           "p.name as namepod, t.name as namett "
                           "from kart k left join pod p on p.id = k.idpod left join tt t on t.id = p.idtt "
                           "where k.id > 0");
    if (!f.fio.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and k.fio2 like ?");
        q.params << db::LikeAnywhere(f.fio);
    }
    // The column name is spliced in because SQL cannot bind an identifier; it comes only from the
    // literals below, never from typed text. An item other than 1 or 2 adds no condition.
    auto choice = [&](const char* column, int item) {
        if (item == 1) q.sql += QStringLiteral(" and k.%1 = 1").arg(QLatin1String(column));
        else if (item == 2) q.sql += QStringLiteral(" and k.%1 <> 1").arg(QLatin1String(column));
    };
    choice("kontur", f.kontur);
    choice("vysluga", f.vysluga);
    choice("ig", f.ig);
    choice("tuvoln", f.uvoln);
    // The position is stored in the case it was typed in, so the column is upper-cased for the
    // comparison; fio2 is already upper case and is compared directly.
    if (!f.doljnost.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and upper(k.doljnost) like ?");
        q.params << db::LikeAnywhere(f.doljnost);
    }
    // The bounds are rounded to two decimals and both are included, so 100 to 200 finds a rate of
    // exactly 200. A lower bound above the upper one finds nobody.
    if (f.tarifOn) {
        q.sql += QStringLiteral(" and k.sum5 between ? and ?");
        q.params << common::DRound(common::Decimals(2), f.tarifFrom) << common::DRound(common::Decimals(2), f.tarifTo);
    }
    // The division outranks the trade point, which is looked at only when idpod is 0. Both tests
    // go by contracts that are not closed, not by the k.idpod whose name the list shows, so a row
    // can display another division than the one filtered on. Using exists instead of a join keeps
    // an employee with several matching contracts to one row.
    if (f.idpod != 0) {
        q.sql += QStringLiteral(" and exists (select 1 from dog d where d.idkart = k.id and d.tclose <> 1 and d.idpod = ?)");
        q.params << f.idpod;
    } else if (f.idtt != 0) {
        q.sql += QStringLiteral(" and exists (select 1 from dog d join pod p2 on p2.id = d.idpod "
                                "where d.idkart = k.id and d.tclose <> 1 and p2.idtt = ?)");
        q.params << f.idtt;
    }
    q.sql += QStringLiteral(" order by k.tuvoln, k.fio2");
    return q;
}

// Unlike ZaprosKart, this list lets the placeholder row 0 through, so the picker can offer it.
Query ZaprosVybKart(const QString& fio)
{
    Query q;
    q.sql = QStringLiteral("select id, fam, im, ot, fio2, doljnost from kart where id >= 0");
    if (!fio.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and fio2 like ?");
        q.params << db::LikeAnywhere(fio);
    }
    q.sql += QStringLiteral(" order by fio2");
    return q;
}

// The outer trim removes the blanks left by missing trailing names: a surname alone comes back
// without the two separators after it.
QString FullName(const QString& fam, const QString& im, const QString& ot)
{
    return (fam.trimmed() + u' ' + im.trimmed() + u' ' + ot.trimmed()).trimmed();
}

// The cut-off is the one dateText uses, so a start date that is shown as blank also gives a blank
// length of service.
QString StajText(const QDate& from, const QDate& on)
{
    if (!from.isValid() || from < common::MinEntryDate()) return {};
    const common::MonthsCount c = common::GetMonthsCount(from, on);
    return QString::number(c.years) + QStringLiteral(" лет, ") + QString::number(c.months) + QStringLiteral(" мес");
}

double AddEmployee(db::Session& s)
{
    // Drawing the id first lets the caller open the new card at once; the names stay unset until
    // WriteShortCard fills them.
    const double id = s.GenId(QStringLiteral("kart"));
    s.exec(QStringLiteral("insert into kart (id, nday) values (?, 28)"), {id});
    return id;
}

QString EmployeeFio2(db::Session& s, double id)
{
    return db::Text(s.scalar(QStringLiteral("select fio2 from kart where id = ?"), {id}));
}

// A missing row yields four empty texts, which the caller cannot tell from a row whose names are
// blank.
ShortCard ReadShortCard(db::Session& s, double id)
{
    ShortCard c;
    db::Query q = s.exec(QStringLiteral("select fam, im, ot, doljnost from kart where id = ?"), {id});
    if (q.next()) {
        c.fam = db::Text(q.value(0));
        c.im = db::Text(q.value(1));
        c.ot = db::Text(q.value(2));
        c.doljnost = db::Text(q.value(3));
    }
    return c;
}

void WriteShortCard(db::Session& s, double id, const ShortCard& c)
{
    const QString fam = c.fam.trimmed(), im = c.im.trimmed(), ot = c.ot.trimmed();
    db::CheckStorable(QStringLiteral("Фамилия"), fam);
    db::CheckStorable(QStringLiteral("Имя"), im);
    db::CheckStorable(QStringLiteral("Отчество"), ot);
    db::CheckStorable(QStringLiteral("Должность"), c.doljnost);
    // fio2 is rebuilt in the same statement as the names. Both lists filter and sort on it, so
    // updating the names alone would leave the employee findable only under the old ones.
    s.exec(QStringLiteral("update kart set fam = ?, im = ?, ot = ?, doljnost = ?, fio2 = ? where id = ?"),
           {fam, im, ot, c.doljnost.trimmed(), db::UpperTwin(fam + u' ' + im + u' ' + ot), id});
}

QString CheckDeleteEmployee(db::Session& s, double id, DeletePlace place)
{
    // Row 0 is handed to DeleteRefusal, and the wording for it comes from there.
    if (id == 0) return DeleteRefusal(s, Referenced::Employee, id);
    const bool page = place == DeletePlace::EmployeesPage;
    // every reference there is, from the one routine that knows them all; the
    // two places keep their own wording and order for the four they always told
    const QList<Reference> refs = AllReferences(s, Referenced::Employee, id);
    // Searches the list fetched above, so the order of the tests can differ by place without
    // further queries.
    auto has = [&](RefKind k) {
        for (const Reference& r : refs)
            if (r.kind == k) return true;
        return false;
    };
    // Kept in a variable because it is returned at two points: early for the picker, late for the
    // page.
    const QString seller = QStringLiteral("У данного сотрудника имеются ссылки продажу товара (Продавец)");
    if (has(RefKind::StockPerson))
        return page ? QStringLiteral("У данного сотрудника имеются ссылки на МОЛ ОС")
                    : QStringLiteral("У данного сотрудника имеются ссылки на МОЛ");
    // The order matters when several references exist. For an employee with both sales and a
    // contract the picker names the sales here, while the page goes on and names the contract.
    if (!page && has(RefKind::Seller)) return seller;
    if (has(RefKind::Timesheet)) return QStringLiteral("У данного сотрудника имеются ссылки в Табеле/Начислениях");
    if (has(RefKind::Contract)) return QStringLiteral("У данного сотрудника имеются ссылки на договоры");
    if (has(RefKind::Seller)) return seller;
    // Reference kinds without wording of their own here use the message that came with them. An
    // empty text means nothing refers to the employee.
    return refs.isEmpty() ? QString() : refs.first().message;
}

void DeleteEmployee(db::Session& s, double id)
{
    // Row 0 and negative ids are ignored silently, without an error to the caller.
    if (id <= 0) return; // the placeholder stays
    s.exec(QStringLiteral("delete from kart where id = ?"), {id});
}

ExportResult ExportEmployees(db::Session& s, const EmployeeFilter& f, const QDate& stajOn)
{
    ExportResult r;
    reporting::ExcelReport rep(QStringLiteral("сотрудники.xls"));
    const reporting::Result started = rep.start();
    // Nothing has been produced yet, so the result carries the message with no work file and zero
    // rows.
    if (!started.ok) return {false, started.message, {}, 0};
    r.workFile = rep.workFile();
    rep.beginRows(4, 5, 12);
    const Query q = ZaprosKart(f);
    db::Query rows = s.exec(q.sql, q.params);
    while (rows.next()) {
        // Reads from whichever row the query stands on, which lets podText serve the export and
        // the grid alike.
        const Getter g = [&](const char* n) { return rows.value(QString::fromLatin1(n)); };
        // Several cells below are set only under a condition. Without clearing, a working employee
        // listed after a dismissed one could inherit the dismissal date.
        rep.clearBuffer();
        rep.set(1, FullName(db::Text(g("fam")), db::Text(g("im")), db::Text(g("ot"))));
        // Passes a real date to the report rather than text, with the same lower limit as
        // dateText.
        auto date = [&](int col, const QVariant& v) {
            const QDate d = v.toDate();
            if (d.isValid() && d >= common::MinEntryDate()) rep.set(col, d);
        };
        date(2, g("birthday"));
        rep.set(3, db::Text(g("doljnost")));
        rep.set(4, podText(g));
        date(5, g("datstaj"));
        // The date counts only while the dismissal flag is 1; a date left over on a working
        // employee is not exported. The grid follows the same rule.
        if (db::Num(g("tuvoln")) == 1) date(6, g("datuvoln"));
        rep.set(7, StajText(g("datstaj").toDate(), stajOn));
        rep.set(8, flag(g("vysluga")));
        rep.set(9, flag(g("kontur")));
        rep.set(10, flag(g("ig")));
        // Amounts of zero or less leave the cell empty here, whereas the grid formats every
        // amount.
        if (db::Num(g("sum5")) > 0) rep.set(11, db::Num(g("sum5")));
        if (db::Num(g("sum6")) > 0) rep.set(12, db::Num(g("sum6")));
        rep.writeRow();
        ++r.rows;
    }
    rep.drawBorders();
    const reporting::Result done = rep.finish();
    // The rows were already written when finishing failed, so the file path and the count are
    // still reported with the error.
    if (!done.ok) return {false, done.message, r.workFile, r.rows};
    return r;
}

bool ReadOnlyLevel()
{
    const int l = login::state().level;
    return l == 4 || l == 5;
}

// --- models ----------------------------------------------------------------------------

int KartModel::columnCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children, as Qt expects.
    return parent.isValid() ? 0 : ColumnCount;
}

double KartModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QVariant KartModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles follow the Column enum position by position, so a new column needs an entry in
    // both. "Выслуга" appears twice: first for the flag, last for the amount in sum6.
    static const char* const titles[] = {"ФИО", "Д. рождения", "Должность", "Подразделение", "Принят", "Уволен",
                                         "Стаж", "Выслуга", "Контур", "ИГ", "Тариф", "Выслуга"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QString KartModel::text(int row, int column) const
{
    const Getter f = [&](const char* n) { return field(row, QString::fromLatin1(n)); };
    switch (column) {
    case ColFio: return FullName(db::Text(f("fam")), db::Text(f("im")), db::Text(f("ot")));
    case ColBirthday: return dateText(f("birthday"));
    case ColDoljnost: return db::Text(f("doljnost"));
    case ColPod: return podText(f);
    case ColPrinyat: return dateText(f("datstaj"));
    case ColUvolen: return db::Num(f("tuvoln")) == 1 ? dateText(f("datuvoln")) : QString();
    // Service is counted up to staj_, which starts as the day the model was created and changes
    // only through setStajDate.
    case ColStaj: return StajText(f("datstaj").toDate(), staj_);
    case ColVysluga: return flag(f("vysluga"));
    case ColKontur: return flag(f("kontur"));
    case ColIg: return flag(f("ig"));
    case ColSum5: return common::FormatMoney(db::Num(f("sum5")));
    case ColSum6: return common::FormatMoney(db::Num(f("sum6")));
    }
    return {};
}

QVariant KartModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return text(index.row(), index.column());
    // The test reads the row's tuvoln, not the cell's own column, so a dismissed employee's whole
    // row turns red.
    if (role == Qt::ForegroundRole && db::Num(field(index.row(), QStringLiteral("tuvoln"))) == 1) return QColor(255, 0, 0);
    if (role == Qt::TextAlignmentRole && (index.column() == ColSum5 || index.column() == ColSum6))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

int VybKartModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

double VybKartModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QVariant VybKartModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("ФИО") : QStringLiteral("Должность");
}

QVariant VybKartModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const int r = index.row();
    // Composed from the three names rather than fio2, so the picker shows them in the case they
    // were typed in.
    if (index.column() == 0)
        return FullName(db::Text(field(r, QStringLiteral("fam"))), db::Text(field(r, QStringLiteral("im"))),
                        db::Text(field(r, QStringLiteral("ot"))));
    return db::Text(field(r, QStringLiteral("doljnost")));
}

} // namespace personnel
