/*
 * Turns the rows of a list query into the табель.xls workbook through one report object. The title
 * and column headings are written straight to the sheet first, then the query is read once in its
 * own order, and each employee goes through the report's row buffer: clear, set, write. Headings
 * are put in whenever the place differs from the previous printed row, so the grouping is only as
 * good as the query's sort. Borders and the finishing step come last, when the rows are in place.
 */
#include "timesheet.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "reporting/xlsx/cellref.h"

namespace payroll {

// A failed start returns before the query is run, with no work file; a failed finish still reports
// the work file and the rows written.
ExportResult ExportTabel(db::Session& s, const Query& list, const ExportOptions& o)
{
    ExportResult r;
    reporting::ExcelReport rep(QStringLiteral("табель.xls"));
    const reporting::Result started = rep.start();
    if (!started.ok) return {false, started.message, {}, 0};
    r.workFile = rep.workFile();
    xlsx::Sheet& sh = rep.sheet();

    const int nday = common::NDayMes(o.month, o.year);
    // the day columns kept: the month's days, or its first half
    const int shownDays = o.firstHalf ? std::min(15, nday) : nday;
    // Four fixed columns come before the days: a 31-day month ends at column 35, a first half at
    // 19.
    const int lastCol = 4 + shownDays;

    rep.cell(QStringLiteral("A2"), QStringLiteral("за ") + common::MonthName(o.month) + u' ' + QString::number(o.year)
                                       + QStringLiteral(" г"));
    rep.cell(QStringLiteral("A3"), o.ttText + u' ' + o.podText);
    const QStringList titles{QStringLiteral("ФИО, должность"), QStringLiteral("Подразделение,"), QStringLiteral("Отраб., дн."),
                             QStringLiteral("Отраб., ч.")};
    for (int c = 0; c < 4; ++c) sh.setValue(5, c + 1, titles.at(c));
    for (int d = 1; d <= shownDays; ++d) {
        sh.setValue(5, 4 + d, QString::number(d) + u'\n' + common::NameDay(QDate(o.year, o.month, d)));
        sh.setColumnWidth(4 + d, 6);
    }
    sh.applyStyle({5, 5, 5, lastCol}, [] {
        xlsx::StyleChange c;
        c.bold = true;
        c.wrap = true;
        c.hAlign = xlsx::HAlign::Center;
        c.vAlign = xlsx::VAlign::Center;
        return c;
    }());

    rep.beginRows(5, 6, lastCol);
    // Takes a row of its own in the same sequence as the employees, but is not counted in r.rows.
    auto heading = [&](const QString& text, quint32 colour) {
        rep.clearBuffer();
        rep.set(2, text);
        const int row = rep.writeRow();
        xlsx::StyleChange c;
        c.bold = true;
        c.italic = true;
        c.fill = mainwin::FromWinColor(colour);
        sh.applyStyle({row, 1, row, lastCol}, c);
    };

    db::Query q = s.exec(list.sql, list.params);
    bool first = true;
    double lastTt = 0, lastPod = 0;
    while (q.next()) {
        auto v = [&](const char* n) { return q.value(QString::fromLatin1(n)); };
        auto t = [&](const char* n) { return db::Text(v(n)); };
        // Skipped before the place is compared, so a place with no printed employees gets no
        // heading.
        if (db::Num(v("tvyvod")) != 1) continue;
        const double tt = db::Num(v("idtt")), pod = db::Num(v("idpod"));
        // `first` forces both headings on the first printed row, even when its ids are 0 like the
        // starting values.
        if (first || tt != lastTt) heading(t("nameorg") + QStringLiteral(" / ") + t("namett"), 16444064);
        if (first || pod != lastPod) heading(t("namepod"), 15724527);
        first = false;
        lastTt = tt;
        lastPod = pod;

        rep.clearBuffer();
        rep.set(1, ShortName(t("fam"), t("im"), t("ot")) + u'\n' + t("doljn"));
        rep.set(2, t("nameorg") + u'\n' + t("namett") + u'/' + t("namepod"));
        // Both pairs are the stored totals, not sums of the day cells written below.
        if (o.firstHalf) {
            rep.set(3, db::Num(v("dayotr1")));
            rep.set(4, db::Num(v("casotr1")));
        } else {
            rep.set(3, db::Num(v("dayotr")));
            rep.set(4, db::Num(v("itogo")));
        }
        for (int d = 1; d <= shownDays; ++d) {
            Day day;
            day.kod = db::Text(q.value(QStringLiteral("kod%1").arg(d))).toUpper();
            day.n = Hours::of(db::Num(q.value(QStringLiteral("n%1").arg(d))));
            day.dkod = db::Text(q.value(QStringLiteral("dkod%1").arg(d))).toUpper();
            day.m = Hours::of(db::Num(q.value(QStringLiteral("m%1").arg(d))));
            // Codes sit above hours: "Я" with 8 and "Н" with 4 give "Я Н" over "8+4". Trimming
            // drops the line break when either part is empty, so an empty day stays blank.
            rep.set(4 + d, (CodesText(day) + u'\n' + HoursText(day)).trimmed());
        }
        rep.writeRow();
        ++r.rows;
    }
    // Without rows there is no range from row 6 down to style.
    if (rep.rowCount() > 0) {
        xlsx::StyleChange days;
        days.hAlign = xlsx::HAlign::Center;
        days.wrap = true;
        sh.applyStyle({6, 5, rep.lastRow(), lastCol}, days);
    }
    rep.drawBorders();
    const reporting::Result done = rep.finish();
    if (!done.ok) return {false, done.message, r.workFile, r.rows};
    return r;
}

} // namespace payroll
