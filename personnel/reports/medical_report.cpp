/*
 * Lists medical documents, or the employees who have none, first into a work table and from there
 * into a workbook. BuildMedical chooses one of two statements by the filter and writes one row per
 * result. ExcelMedical reads those rows back, so it needs a built table and the same filter, which
 * decides again which columns are filled. The work table's field order and the enum of field
 * positions must agree, as both steps address fields by number.
 */
#include "medical_report.h"

#include "children.h"
#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"

#include <QSqlQuery>

namespace personnel::reports {

using reporting::Result;
using reporting::WorkField;
using reporting::WorkTable;

namespace {

// Appends the conditions on employee k to a statement that already has a where clause. Text and
// parameter are added together because the placeholders are matched by position. A choice that is
// not tested here, such as state 2 or ig 0, adds no condition.
void EmployeeConditions(const MedicalFilter& f, QString& sql, QVariantList& params)
{
    // A null tuvoln counts as not dismissed; without coalesce the comparison would give null and
    // the row would drop out.
    if (f.state == 0) sql += QStringLiteral(" and coalesce(k.tuvoln, 0) <> 1");
    else if (f.state == 1) sql += QStringLiteral(" and k.tuvoln = 1");
    if (!f.search.trimmed().isEmpty()) {
        // The SQL receives a single backslash as the escape character, so an escaped % or _ in the
        // pattern stands for itself.
        sql += QStringLiteral(" and k.fio2 like ? escape '\\'");
        params << db::LikeLiteral(f.search);
    }
    if (f.ig == 1) sql += QStringLiteral(" and k.ig = 1");
    else if (f.ig == 2) sql += QStringLiteral(" and coalesce(k.ig, 0) <> 1");
}

QList<WorkField> Fields()
{
    return {WorkField::text(QStringLiteral("FIO"), 160), WorkField::text(QStringLiteral("SERNUM"), 60),
            WorkField::date(QStringLiteral("DAT")),      WorkField::date(QStringLiteral("DATEND")),
            WorkField::text(QStringLiteral("STATUS"), 5), WorkField::text(QStringLiteral("STAJ"), 30),
            WorkField::num(QStringLiteral("SUMMA")),     WorkField::num(QStringLiteral("PROC")),
            WorkField::num(QStringLiteral("SUMVOZM")),   WorkField::text(QStringLiteral("MES"), 3),
            WorkField::date(QStringLiteral("DKOMIS"))};
}

// Positions in the list made by Fields(), in the same order; a field added to one must be added to
// the other at the same place.
enum { F_FIO, F_SERNUM, F_DAT, F_DATEND, F_STATUS, F_STAJ, F_SUMMA, F_PROC, F_SUMVOZM, F_MES, F_DKOMIS };

} // namespace

int NextEndDateSort(int sort)
{
    return sort == MedicalFilter::ByEndAscending ? MedicalFilter::ByEndDescending : MedicalFilter::ByEndAscending;
}

QString ServiceText(const QDate& datstaj, const QDate& today)
{
    if (!datstaj.isValid()) return {};
    const common::MonthsCount c = common::GetMonthsCount(datstaj, today);
    return QString::number(c.years) + QStringLiteral(" лет, ") + QString::number(c.months) + QStringLiteral(" мес");
}

// The range is tested before the name is looked up, and three letters are just what the MES field
// is declared to hold.
QString ActMonthText(int mes)
{
    return mes >= 1 && mes <= 12 ? common::MonthName(mes).left(3) : QString();
}

Result BuildMedical(db::Session& s, const MedicalFilter& f, WorkTable& t)
{
    Result r = t.create(Fields());
    if (!r.ok) return r;
    // A document with no typemed counts as a book, so books and policies together cover every row
    // of med.
    const QString kind = f.policies ? QStringLiteral("m.typemed = 1") : QStringLiteral("coalesce(m.typemed, 0) <> 1");
    QString sql;
    QVariantList params;
    // For employees without any document the archive, date and sort choices play no part. The
    // subselect does not test tclose or datend, so a single archived book is enough to keep its
    // owner off the list.
    const bool none = f.document == MedicalFilter::NoDocumentAtAll;
    if (none) {
        // row 0 of kart is the placeholder "nobody", not an employee
        sql = QStringLiteral("select k.fam, k.im, k.ot, k.datstaj from kart k where k.id <> 0 "
                             "and not exists (select 1 from med m where m.idkart = k.id and ") + kind + QLatin1Char(')');
        EmployeeConditions(f, sql, params);
        sql += QStringLiteral(" order by k.fam, k.im, k.ot, k.id");
    } else {
        sql = QStringLiteral("select k.fam, k.im, k.ot, k.datstaj, m.ser, m.num, m.dat, m.datend, m.tclose, "
                             "m.summa, m.proc, m.mes, m.dkomis from med m join kart k on k.id = m.idkart where ") + kind;
        // The end day itself counts as missing: with onDate 10 March a document ending on 10 March
        // is listed, one ending on 11 March is not. The date is added before the search text
        // because its placeholder comes first.
        if (f.document == MedicalFilter::MissingOnDate) {
            sql += QStringLiteral(" and m.datend <= ?");
            params << f.onDate;
        }
        if (f.archive == 0) sql += QStringLiteral(" and coalesce(m.tclose, 0) <> 1");
        else if (f.archive == 2) sql += QStringLiteral(" and m.tclose = 1");
        EmployeeConditions(f, sql, params);
        if (f.sort == MedicalFilter::ByEndAscending) sql += QStringLiteral(" order by m.datend, k.fam, k.im, k.ot, m.id");
        else if (f.sort == MedicalFilter::ByEndDescending)
            sql += QStringLiteral(" order by m.datend desc, k.fam, k.im, k.ot, m.id");
        else sql += QStringLiteral(" order by k.fam, k.im, k.ot, m.id");
    }
    db::Query q = s.browse(sql, params);
    t.begin();
    reporting::WorkRow row(t);
    while (q.next()) {
        row.set(F_FIO, ReportName(db::Text(q.value(0)), db::Text(q.value(1)), db::Text(q.value(2))));
        row.set(F_STAJ, ServiceText(q.value(3).toDate(), f.today));
        // The statement for employees without documents selects only four columns, so there is
        // nothing to read from index 4 on.
        if (!none) {
            row.set(F_SERNUM, db::Text(q.value(4)) + QStringLiteral(" № ") + db::Text(q.value(5)));
            row.set(F_DAT, q.value(6).toDate());
            row.set(F_DATEND, q.value(7).toDate());
            row.set(F_STATUS, db::Num(q.value(8)) == 1 ? QStringLiteral("архив") : QString());
            const double summa = db::Num(q.value(9));
            const double proc = db::Num(q.value(10));
            row.set(F_SUMMA, summa);
            row.set(F_PROC, proc);
            // The share of the sum given by the percentage, to two decimals: 2500 at 50 percent
            // gives 1250.
            row.set(F_SUMVOZM, common::DRound(common::Decimals(2), summa * proc / 100));
            row.set(F_MES, ActMonthText(int(db::Num(q.value(11)))));
            row.set(F_DKOMIS, q.value(12).toDate());
        }
        row.append();
    }
    t.commit();
    return {};
}

Result ExcelMedical(WorkTable& t, const MedicalFilter& f, QString* workFile)
{
    // Without a table there is nothing to export: the default Result is returned and workFile
    // stays as it was.
    if (!t.isCreated()) return {};
    reporting::ExcelReport x(QStringLiteral("медкнижки.xls"));
    Result r = x.start();
    if (!r.ok) return r;
    x.cell(QStringLiteral("A2"), f.policies ? QStringLiteral("по медицинским полисам") : QStringLiteral("по медицинским книжкам"));
    x.beginRows(5, 5, 11);
    const bool none = f.document == MedicalFilter::NoDocumentAtAll;
    QSqlQuery q = t.shown();
    // Reads the row that q stands on, so it may be called only after next() has succeeded. The
    // query has one column ahead of the fields, hence field + 1, and dates come back as ISO text.
    auto date = [&](int field) { return QDate::fromString(q.value(field + 1).toString(), Qt::ISODate); };
    while (q.next()) {
        x.clearBuffer();
        x.set(1, q.value(F_FIO + 1).toString());
        x.set(6, q.value(F_STAJ + 1).toString());
        if (!none) {
            x.set(2, q.value(F_SERNUM + 1).toString());
            if (date(F_DAT).isValid()) x.set(3, date(F_DAT));
            // the zero date of an unset field is no date for the reader of the sheet
            if (!common::IsEmptyDate(date(F_DATEND))) x.set(4, date(F_DATEND));
            x.set(5, q.value(F_STATUS + 1).toString());
            x.set(7, q.value(F_SUMMA + 1).toDouble());
            x.set(8, common::FormatEdit(q.value(F_PROC + 1).toDouble()) + QLatin1Char('%'));
            x.set(9, q.value(F_SUMVOZM + 1).toDouble());
            x.set(10, q.value(F_MES + 1).toString());
            if (!common::IsEmptyDate(date(F_DKOMIS))) x.set(11, date(F_DKOMIS));
        }
        x.writeRow();
    }
    x.drawBorders();
    // Must follow the last row, since the rows are written by the full column numbers 1 to 11.
    if (f.policies) x.sheet().deleteColumns(6, 11); // F to K: books only
    if (workFile) *workFile = x.workFile();
    return x.finish();
}

} // namespace personnel::reports
