/*
 * Lists children with their parent's name, birth date and age, first into a work table and from
 * there into a workbook. BuildChildren turns the filter into a statement, recreates the table and
 * fills it. ExcelChildren does not query the employees again but reads the table back, so it
 * exports what the last build left there.
 */
#include "children.h"

#include "core/common/dates.h"
#include "core/db/session.h"

#include <QSqlQuery>

namespace personnel::reports {

using reporting::Result;
using reporting::WorkField;
using reporting::WorkTable;

QString ReportName(const QString& fam, const QString& im, const QString& ot)
{
    // Empty parts are dropped before the join, so a missing first name does not leave two blanks
    // in a row.
    QStringList parts;
    for (const QString& p : {fam.trimmed(), im.trimmed(), ot.trimmed()})
        if (!p.isEmpty()) parts << p;
    return parts.join(QLatin1Char(' '));
}

// BuildChildren uses the result as an exclusive bound. With today 10.05.2024 and 14 years it is
// 10.05.2010: a child born that day is 14 and left out, one born on 11.05.2010 is still 13 and
// listed.
QDate ChildrenAgeLimitDate(const QDate& today, int years)
{
    const int y = today.year() - years;
    if (today.month() == 2 && today.day() == 29 && !QDate::isLeapYear(y)) return QDate(y, 2, 28);
    return QDate(y, today.month(), today.day());
}

Result BuildChildren(db::Session& s, const ChildrenFilter& f, WorkTable& t)
{
    Result r = t.create({WorkField::text(QStringLiteral("FIO"), 160), WorkField::text(QStringLiteral("NAME"), 150),
                         WorkField::date(QStringLiteral("BIRTHDAY")), WorkField::text(QStringLiteral("AGE"), 10)});
    if (!r.ok) return r;
    QString sql = QStringLiteral("select k.fam, k.im, k.ot, d.name, d.birthday from deti d "
                                 "join kart k on k.id = d.idkart where 1 = 1");
    QVariantList params;
    // A null flag counts as not dismissed; any state other than 0 and 1 adds no condition.
    if (f.state == 0) sql += QStringLiteral(" and coalesce(k.tuvoln, 0) <> 1");
    else if (f.state == 1) sql += QStringLiteral(" and k.tuvoln = 1");
    if (f.onlyYounger) {
        // A null birth date never satisfies this comparison, so such children appear only when the
        // age limit is off.
        sql += QStringLiteral(" and d.birthday > ?");
        params << ChildrenAgeLimitDate(f.today, f.years);
    }
    // the child's own birth date and id only fix the order among one parent's children
    sql += QStringLiteral(" order by k.fam, k.im, k.ot, d.birthday, d.id");
    db::Query q = s.browse(sql, params);
    t.begin();
    reporting::WorkRow row(t);
    while (q.next()) {
        const QDate birthday = q.value(4).toDate();
        row.set(0, ReportName(db::Text(q.value(0)), db::Text(q.value(1)), db::Text(q.value(2))));
        row.set(1, db::Text(q.value(3)));
        row.set(2, birthday);
        row.set(3, birthday.isValid() ? QString::number(common::CalculateAge(birthday, f.today)) : QString());
        row.append();
    }
    t.commit();
    return {};
}

Result ExcelChildren(WorkTable& t, QString* workFile)
{
    // A table that was never created is no error: the result is a plain success and workFile stays
    // untouched.
    if (!t.isCreated()) return {};
    reporting::ExcelReport x(QStringLiteral("дети.xls"));
    Result r = x.start();
    if (!r.ok) return r;
    x.beginRows(5, 5, 4);
    QSqlQuery q = t.shown();
    while (q.next()) {
        // Cell 3 is set only for a valid date, so the buffer is cleared for each child to keep out
        // the previous one's date.
        x.clearBuffer();
        x.set(1, q.value(1));
        x.set(2, q.value(2));
        // The date is parsed from ISO text so that the workbook receives a date and not a string.
        const QDate birthday = QDate::fromString(q.value(3).toString(), Qt::ISODate);
        if (birthday.isValid()) x.set(3, birthday);
        x.set(4, q.value(4).toString()); // the age as text, as the grid shows it
        x.writeRow();
    }
    x.drawBorders();
    if (workFile) *workFile = x.workFile();
    return x.finish();
}

} // namespace personnel::reports
