/*
 * Builds two patent reports, each in two steps: a work table filled from the database, then a
 * workbook made from that table. The payment control copies one query row by row. The patent table
 * reads the patents first, then the payments of the period, and joins them in memory by patent id
 * before anything is stored. Both share the archive and search conditions. The period functions
 * settle which months are read and which month columns the workbook keeps, so building and
 * exporting need the same filter.
 */
#include "patent_reports.h"

#include "children.h"
#include "core/common/dates.h"
#include "core/db/session.h"

#include <QHash>
#include <QSqlQuery>

namespace personnel::reports {

using reporting::Result;
using reporting::WorkField;
using reporting::WorkTable;

namespace {

// The archive list and the search field, on patent p of employee k.
void PatentConditions(int archive, const QString& search, QString& sql, QVariantList& params)
{
    // A null tclose counts as not archived. Archive 1 matches neither branch and so lists
    // everything.
    if (archive == 0) sql += QStringLiteral(" and coalesce(p.tclose, 0) <> 1");
    else if (archive == 2) sql += QStringLiteral(" and p.tclose = 1");
    if (!search.trimmed().isEmpty()) {
        sql += QStringLiteral(" and k.fio2 like ? escape '\\'");
        params << db::LikeLiteral(search);
    }
}

// Work table dates come back as ISO text; text that is no such date gives an invalid QDate.
QDate Iso(const QVariant& v)
{
    return QDate::fromString(v.toString(), Qt::ISODate);
}

// A date when it is one the lists show, else nothing.
QString Shown(const QDate& d)
{
    return common::IsEmptyDate(d) ? QString() : common::DateText(d);
}

} // namespace

// --- PatentRep ---------------------------------------------------------------------

Result BuildPatentControl(db::Session& s, const PatentControlFilter& f, WorkTable& t)
{
    Result r = t.create({WorkField::text(QStringLiteral("FIO"), 160), WorkField::text(QStringLiteral("SERNUM"), 60),
                         WorkField::date(QStringLiteral("DAT")), WorkField::date(QStringLiteral("DATEND")),
                         WorkField::text(QStringLiteral("STATUS"), 5)});
    if (!r.ok) return r;
    // The always true condition lets each later one begin with "and", whichever of them is
    // present.
    QString sql = QStringLiteral("select k.fam, k.im, k.ot, p.ser, p.num, p.dat, p.datend, p.tclose "
                                 "from patent p join kart k on k.id = p.idkart where 1 = 1");
    QVariantList params;
    // The chosen day is included: a patent paid until 10 March is listed as unpaid for 10 March.
    if (f.unpaidOnly) {
        // a patent never paid has no paid-until date: it is unpaid at any date
        sql += QStringLiteral(" and (p.datend is null or p.datend <= ?)");
        params << f.onDate;
    }
    PatentConditions(f.archive, f.search, sql, params);
    sql += QStringLiteral(" order by k.fam, k.im, k.ot, p.id");
    db::Query q = s.browse(sql, params);
    t.begin();
    reporting::WorkRow row(t);
    while (q.next()) {
        row.set(0, ReportName(db::Text(q.value(0)), db::Text(q.value(1)), db::Text(q.value(2))));
        row.set(1, db::Text(q.value(3)) + QStringLiteral(" № ") + db::Text(q.value(4)));
        row.set(2, q.value(5).toDate());
        row.set(3, q.value(6).toDate());
        row.set(4, db::Num(q.value(7)) == 1 ? QStringLiteral("архив") : QString());
        row.append();
    }
    t.commit();
    return {};
}

Result ExcelPatentControl(WorkTable& t, QString* workFile)
{
    if (!t.isCreated()) return {};
    reporting::ExcelReport x(QStringLiteral("патент.xls"));
    Result r = x.start();
    if (!r.ok) return r;
    x.beginRows(5, 5, 5);
    QSqlQuery q = t.shown();
    while (q.next()) {
        x.clearBuffer();
        x.set(1, q.value(1).toString());
        x.set(2, q.value(2).toString());
        // A date that is not usable leaves its cell unset. The query has one column ahead of the
        // fields, so DAT, field 2, is read at index 3.
        if (Iso(q.value(3)).isValid()) x.set(3, Iso(q.value(3)));
        if (!common::IsEmptyDate(Iso(q.value(4)))) x.set(4, Iso(q.value(4)));
        x.set(5, q.value(5).toString());
        x.writeRow();
    }
    x.drawBorders();
    if (workFile) *workFile = x.workFile();
    return x.finish();
}

// --- RepPat2 -----------------------------------------------------------------------

QDate PatentTableFrom(const PatentTableFilter& f)
{
    // Months outside 1..12 are pulled to the nearest end, 0 to January and 14 to December. The
    // other period functions and the export clamp the same way and must stay in step.
    return QDate(f.year, qBound(1, f.month1, 12), 1);
}

QDate PatentTableTo(const PatentTableFilter& f)
{
    const int m = qBound(1, f.month2, 12);
    // The last day depends on the year as well: February ends on the 28th or the 29th.
    return QDate(f.year, m, common::NDayMes(m, f.year));
}

QList<int> PatentTableMonths(const PatentTableFilter& f)
{
    QList<int> months;
    // Months 2 to 4 give 4, 3, 2. When the first month is after the second the list is empty.
    for (int m = qBound(1, f.month2, 12); m >= qBound(1, f.month1, 12); --m) months << m;
    return months;
}

bool RegistrationEnds(const QDate& srok, const QDate& today)
{
    // Dates already past count too. With today 1 March, 31 March is still near and 1 April is not.
    return !srok.isValid() || srok <= today.addDays(30);
}

Result BuildPatentTable(db::Session& s, const PatentTableFilter& f, WorkTable& t,
                        const std::function<void(int, int)>& progress)
{
    QList<WorkField> fields = {WorkField::text(QStringLiteral("FIO"), 200),     WorkField::text(QStringLiteral("PHONE"), 200),
                               WorkField::date(QStringLiteral("BIRTHDAY")),     WorkField::text(QStringLiteral("PATENT"), 200),
                               WorkField::text(QStringLiteral("GRAJD"), 200),   WorkField::date(QStringLiteral("SROK")),
                               WorkField::text(QStringLiteral("ADRES"), 250),   WorkField::text(QStringLiteral("TCLOSE"), 1)};
    // Adds the fields A_1, B_1, C_1, A_2 and so on after the eight fixed ones; the payment step
    // below computes its positions from this order.
    for (int m = 1; m <= 12; ++m)
        for (const char* p : {"A_", "B_", "C_"}) fields << WorkField::date(QString::fromLatin1(p) + QString::number(m));
    Result r = t.create(fields);
    if (!r.ok) return r;

    QString where;
    QVariantList params;
    // The conditions are kept apart from the statement because both reads use them, so that the
    // payments cover the same patents as the rows.
    PatentConditions(f.archive, f.search, where, params);
    db::Query q = s.browse(QStringLiteral("select p.id, k.fio2, p.tclose, k.adres, k.strana, k.birthday, k.datreg, "
                                          "k.phone, k.phone2, p.ser, p.num, p.dat "
                                          "from patent p join kart k on k.id = p.idkart where 1 = 1")
                               + where + QStringLiteral(" order by k.fam, k.im, k.ot, k.birthday, p.id"),
                           params);
    std::vector<QVariantList> rows;
    QHash<qint64, int> rowOf; // patent id → its row
    while (q.next()) {
        // One value per field, addressed by its position in the field list. Months without a
        // payment keep their invalid values.
        QVariantList v(fields.size());
        v[0] = db::Text(q.value(1));
        // Kept as text because TCLOSE is a one-character field; the export compares it with "1".
        v[7] = QString::number(qint64(db::Num(q.value(2))));
        v[6] = db::Text(q.value(3));
        v[4] = db::Text(q.value(4)).mid(3).trimmed(); // "643 РОССИЯ": the name after the code
        v[2] = q.value(5).toDate();
        v[5] = q.value(6).toDate();
        v[1] = (db::Text(q.value(7)) + QLatin1Char(' ') + db::Text(q.value(8))).trimmed();
        v[3] = db::Text(q.value(9)) + QStringLiteral(" № ") + db::Text(q.value(10)) + QStringLiteral(" выдан ")
               + common::DateText(q.value(11).toDate());
        // Taken before the row is added, so the current size is the index the row is about to get.
        rowOf.insert(qint64(db::Num(q.value(0))), int(rows.size()));
        rows.push_back(std::move(v));
    }

    // every payment of the listed patents in the period in one read; of two
    // starting in one month the later one stays
    const QDate from = PatentTableFrom(f), to = PatentTableTo(f);
    // A first month after the second makes from later than to; the patents are then listed without
    // payments.
    if (from <= to && !rows.empty()) {
        QVariantList pp{from, to};
        // The period comes first because its placeholders stand before those of the shared
        // conditions.
        pp << params;
        db::Query o = s.browse(QStringLiteral("select o.idpat, o.dat, o.datstart, o.datend from patobrt o "
                                              "join patent p on p.id = o.idpat join kart k on k.id = p.idkart "
                                              "where o.datstart between ? and ?")
                                   + where + QStringLiteral(" order by o.datstart, o.id"),
                               pp);
        while (o.next()) {
            const auto it = rowOf.constFind(qint64(db::Num(o.value(0))));
            // The two reads are separate statements, so a payment may belong to a patent that the
            // first one did not return.
            if (it == rowOf.cend()) continue;
            const QDate start = o.value(2).toDate();
            // March gives 8 + 2 * 3 = 14, the place of A_3, with B_3 and C_3 after it. The month
            // alone is enough because the period lies within one year. A payment that covers
            // several months appears only under the month it starts in.
            const int base = 8 + (start.month() - 1) * 3;
            QVariantList& v = rows[size_t(*it)];
            v[base] = o.value(1).toDate();
            v[base + 1] = start;
            v[base + 2] = o.value(3).toDate();
        }
    }

    t.begin();
    const int total = int(rows.size());
    for (int k = 0; k < total; ++k) {
        // Called before the row is stored, so the last call reports total - 1, and with no patents
        // there is no call.
        if (progress) progress(k, total);
        t.appendValues(rows[size_t(k)]);
    }
    t.commit();
    return {};
}

Result ExcelPatentTable(WorkTable& t, const PatentTableFilter& f, QString* workFile)
{
    if (!t.isCreated()) return {};
    reporting::ExcelReport x(QStringLiteral("патент2.xls"));
    Result r = x.start();
    if (!r.ok) return r;
    x.beginRows(5, 5, 16);
    const QChar lf(u'\n');
    QSqlQuery q = t.shown();
    // Looks the field up by name in the row q stands on; the + 1 skips the column ahead of the
    // fields.
    auto field = [&](const char* name) { return q.value(t.fieldIndex(QString::fromLatin1(name)) + 1); };
    while (q.next()) {
        x.clearBuffer();
        x.set(1, field("FIO").toString() + lf + common::DateText(Iso(field("BIRTHDAY"))));
        x.set(2, field("PHONE").toString());
        // The middle line stays empty for a patent that is not archived, so GRAJD is always on the
        // third line.
        x.set(3, field("PATENT").toString() + lf + (field("TCLOSE").toString() == QLatin1String("1") ? QStringLiteral("Архив") : QString())
                     + lf + field("GRAJD").toString());
        x.set(4, Shown(Iso(field("SROK"))) + lf + field("ADRES").toString());
        for (int m = 1; m <= 12; ++m) {
            const QString n = QString::number(m);
            auto d = [&](const QString& prefix) { return Shown(Iso(q.value(t.fieldIndex(prefix + n) + 1))); };
            const QString a = d(QStringLiteral("A_")), b = d(QStringLiteral("B_")), c = d(QStringLiteral("C_"));
            // December goes to column 5 and January to column 16. A missing date keeps its empty
            // line, so the three dates hold their places; a month with none of them gets no text.
            if (!a.isEmpty() || !b.isEmpty() || !c.isEmpty()) x.set(17 - m, a + lf + b + lf + c);
        }
        x.writeRow();
    }
    x.drawBorders();
    // January's column is the rightmost: deleting from it leftwards keeps
    // the places of the columns still to be deleted
    const int m1 = qBound(1, f.month1, 12), m2 = qBound(1, f.month2, 12);
    // For months 3 to 5, columns 16 and 15 go first, then 11 down to 5, which leaves May, April
    // and March. A first month after the second removes all twelve.
    for (int m = 1; m <= 12; ++m)
        if (m < m1 || m > m2) x.sheet().deleteColumns(17 - m, 17 - m);
    if (workFile) *workFile = x.workFile();
    return x.finish();
}

} // namespace personnel::reports
