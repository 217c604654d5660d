/*
 * Finds employees with first-code hours in more than one row of the list on the same day. build()
 * copies the list into a work table of its own, adds a summary row per employee with a count for
 * each day, marks the employees whose count goes above 1 and narrows the view to them. shownRows()
 * reads that view, so build() has to run first.
 */
#include "timesheet.h"

#include "core/db/session.h"

#include <atomic>

namespace payroll {

namespace {

QString NextName()
{
    // every check gets a table no other window or report uses
    static std::atomic<int> serial{0};
    return QStringLiteral("tmpr55_tabel_%1").arg(++serial);
}

QString DayField(int d)
{
    return QStringLiteral("N%1").arg(d);
}

} // namespace

ControlTable::ControlTable() : table_(std::make_unique<reporting::WorkTable>(NextName())) {}

int ControlTable::build(db::Session& s, const Query& list)
{
    QList<reporting::WorkField> fields{reporting::WorkField::num(QStringLiteral("IDKART")),
                                       reporting::WorkField::num(QStringLiteral("NERR")),
                                       reporting::WorkField::num(QStringLiteral("UROVEN")),
                                       reporting::WorkField::text(QStringLiteral("FIO2"), 75),
                                       reporting::WorkField::text(QStringLiteral("NAMEPOD"), 75)};
    for (int d = 1; d <= kDays; ++d) fields << reporting::WorkField::num(DayField(d));
    const reporting::Result made = table_->create(fields, {QStringLiteral("IDKART"), QStringLiteral("UROVEN")});
    if (!made.ok) throw db::Error(made.message);

    // the division rows, one per row of the list, with the first-code hours
    reporting::WorkTable& t = *table_;
    t.begin();
    db::Query q = s.exec(list.sql, list.params);
    const int cN1 = q.record().indexOf(QStringLiteral("n1"));
    const int cId = q.record().indexOf(QStringLiteral("idkart"));
    const int cFio = q.record().indexOf(QStringLiteral("fio2"));
    const int cTt = q.record().indexOf(QStringLiteral("namett"));
    const int cPod = q.record().indexOf(QStringLiteral("namepod"));
    // indexOf gives -1 for a column the query lacks, and the check means nothing without these
    // three.
    if (cN1 < 0 || cId < 0 || cFio < 0) throw db::Error(QStringLiteral("Список Табеля без часов по дням"));
    QList<int> nCols;
    // Qt compares column names without regard to case, so N1 finds n1.
    for (int d = 1; d <= kDays; ++d) nCols << q.record().indexOf(DayField(d));
    while (q.next()) {
        // The values follow the order of `fields`: here NERR is 0 and UROVEN 2, a division row.
        // The cuts to 75 keep the texts within the widths declared there.
        QVariantList v{db::Num(q.value(cId)), 0, 2, db::Text(q.value(cFio)).left(75),
                       (db::Text(q.value(cTt)) + u'/' + db::Text(q.value(cPod))).left(75)};
        for (int c : nCols) v << Hours::of(db::Num(q.value(c))).hours();
        t.appendValues(v);
    }
    // one summary row per employee: on each day the number of rows with hours
    QStringList sums, names;
    for (int d = 1; d <= kDays; ++d) {
        names << DayField(d);
        sums << QStringLiteral("sum(case when %1 <> 0 then 1 else 0 end)").arg(DayField(d));
    }
    // Eight hours on day 3 in two divisions give N3 = 2 here; day 3 in one and day 4 in the other
    // give 1 and 1, which is no overlap. min() is needed because the grouping is by IDKART alone.
    t.exec(QStringLiteral("insert into %1 (IDKART, NERR, UROVEN, FIO2, NAMEPOD, %2) "
                          "select IDKART, 0, 1, min(FIO2), '', %3 from %1 where UROVEN = 2 group by IDKART")
               .arg(t.name(), names.join(u','), sums.join(u',')));
    QStringList over;
    for (int d = 1; d <= kDays; ++d) over << DayField(d) + QStringLiteral(" > 1");
    // The mark goes on the employee's division rows as well as the summary, so the view lists the
    // summary first and its divisions below it.
    t.exec(QStringLiteral("update %1 set NERR = 1 where IDKART in (select IDKART from %1 where UROVEN = 1 and (%2))")
               .arg(t.name(), over.join(QStringLiteral(" or "))));
    t.commit();
    t.setView(QStringLiteral("NERR = 1"), {}, QStringLiteral("FIO2, IDKART, UROVEN, rowid"));
    int marked = 0;
    QSqlQuery c(t.database());
    // Only summary rows are counted, so the result is a number of employees, not of rows.
    c.exec(QStringLiteral("select count(*) from %1 where UROVEN = 1 and NERR = 1").arg(t.name()));
    if (c.next()) marked = c.value(0).toInt();
    return marked;
}

QList<QVariantMap> ControlTable::shownRows()
{
    QList<QVariantMap> out;
    QSqlQuery q = table_->shown();
    while (q.next()) {
        QVariantMap m;
        // Field i sits at i + 1 because the first column of the shown query is not one of
        // fields().
        for (int i = 0; i < table_->fields().size(); ++i) m.insert(table_->fields().at(i).name, q.value(i + 1));
        out << m;
    }
    return out;
}

} // namespace payroll
