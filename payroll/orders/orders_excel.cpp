/*
 * Writes two workbooks from the same template: the entries of one day, read from the database
 * here, and the month summary, taken ready from memory. Both start the report, fill the heading
 * cells, write the rows through the report's buffer, add a totals line and finish. The day list
 * has three fixed columns, while the summary sets its own width from the days that had entries. A
 * failed start returns no file; a failed finish returns the message with the working file and row
 * count.
 */
#include "orders.h"

#include "core/common/dates.h"
#include "core/db/session.h"

namespace payroll {

namespace {

QString A3(const OrdersExport& o)
{
    QString a3 = o.ttText + u'/' + o.podText;
    // The name goes on a second line between percent signs, as the pattern that was searched for;
    // "Иван" gives "%Иван%".
    if (!o.fio.trimmed().isEmpty()) a3 += QStringLiteral("\n%") + o.fio.trimmed() + u'%';
    return a3;
}

} // namespace

ExportResult ExportDaySdeln(db::Session& s, const QDate& dat, const OrdersFilter& f, const OrdersExport& o)
{
    ExportResult r;
    reporting::ExcelReport rep(QStringLiteral("датасдельно.xls"));
    const reporting::Result started = rep.start();
    if (!started.ok) return {false, started.message, {}, 0};
    r.workFile = rep.workFile();
    rep.cell(QStringLiteral("A2"), QStringLiteral("за ") + dat.toString(QStringLiteral("dd.MM.yyyy")));
    rep.cell(QStringLiteral("A3"), A3(o));
    rep.beginRows(5, 5, 3);
    // The same query as the grid's list, so the sheet has the same rows in the same order.
    const Query list = ZaprosDaySdeln(dat, f);
    db::Query q = s.exec(list.sql, list.params);
    Quantity sum;
    while (q.next()) {
        auto t = [&](const char* n) { return db::Text(q.value(QString::fromLatin1(n))); };
        const Quantity k = Quantity::of(db::Num(q.value(QStringLiteral("kolvo"))));
        sum += k;
        rep.clearBuffer();
        rep.set(1, (t("fam") + u' ' + t("im") + u' ' + t("ot")).simplified() + u'\n' + t("doljnost"));
        rep.set(2, t("nameorg") + u'\n' + t("namett") + u'/' + t("namepod"));
        rep.set(3, k.number());
        rep.writeRow();
        ++r.rows;
    }
    // An empty day still gives a workbook with a total of 0, but there are no rows to frame.
    if (r.rows > 0) rep.drawBorders();
    rep.clearBuffer();
    rep.set(3, sum.number());
    rep.writeTotals();
    const reporting::Result done = rep.finish();
    if (!done.ok) return {false, done.message, r.workFile, r.rows};
    return r;
}

// Days are placed by their position among the kept ones, so every loop goes over the days list: i
// gives the column 3 + i, and days[i] - 1 the index in the summary's arrays.
ExportResult ExportMonthSummary(const MonthSummary& m, const OrdersExport& o)
{
    ExportResult r;
    reporting::ExcelReport rep(QStringLiteral("датасдельно.xls"));
    const reporting::Result started = rep.start();
    if (!started.ok) return {false, started.message, {}, 0};
    r.workFile = rep.workFile();
    xlsx::Sheet& sh = rep.sheet();
    // the columns of days without any entry (and of days the month lacks)
    // are left out, so the kept days close up from column C
    QList<int> days;
    const int nday = common::NDayMes(m.month, m.year);
    for (int d = 1; d <= nday; ++d)
        if (m.hasEntry[d - 1]) days << d;
    // With entries on the 3rd, 10th and 17th, these take columns 3, 4 and 5 and the total takes 6.
    // With no entries the total itself moves to column 3.
    const int totalCol = 3 + int(days.size());
    for (int i = 0; i < days.size(); ++i) {
        sh.setValue(4, 3 + i, QDate(m.year, m.month, days[i]).toString(QStringLiteral("dd.MM.yy")));
        sh.setColumnWidth(3 + i, 8);
    }
    sh.setValue(4, totalCol, QStringLiteral("Итого"));
    rep.cell(QStringLiteral("A2"), QStringLiteral("за ") + common::MonthName(m.month) + u' ' + QString::number(m.year));
    rep.cell(QStringLiteral("A3"), A3(o));
    rep.beginRows(5, 5, totalCol);
    for (const SummaryRow& row : m.rows) {
        rep.clearBuffer();
        rep.set(1, row.fio2 + u'\n' + row.doljnost);
        rep.set(2, row.nameorg + u'\n' + row.namett + u'/' + row.namep);
        for (int i = 0; i < days.size(); ++i) {
            const Quantity k = row.days[days[i] - 1];
            // A day without orders stays blank in the row, while the totals line below writes its
            // zeros.
            if (!k.isZero()) rep.set(3 + i, k.number());
        }
        rep.set(totalCol, row.total.number());
        rep.writeRow();
        ++r.rows;
    }
    if (r.rows > 0) rep.drawBorders();
    rep.clearBuffer();
    for (int i = 0; i < days.size(); ++i) rep.set(3 + i, m.dayTotals[days[i] - 1].number());
    rep.set(totalCol, m.total.number());
    // The row number is needed to end the styled block at the totals line, wherever the list
    // stopped.
    const int totalsRow = rep.writeTotals();
    // the template styles column C only: the other day columns and the total look like it
    xlsx::StyleChange look;
    look.fontName = QStringLiteral("Arial");
    look.fontSize = 8;
    look.hAlign = xlsx::HAlign::Right;
    look.vAlign = xlsx::VAlign::Top;
    sh.applyStyle({5, 3, totalsRow, totalCol}, look);
    // The same style object goes on to the heading row, so font, size and top alignment carry over
    // and only weight and horizontal alignment change.
    look.bold = true;
    look.hAlign = xlsx::HAlign::Center;
    sh.applyStyle({4, 3, 4, totalCol}, look);
    const reporting::Result done = rep.finish();
    if (!done.ok) return {false, done.message, r.workFile, r.rows};
    return r;
}

} // namespace payroll
