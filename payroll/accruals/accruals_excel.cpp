/*
 * Turns the filtered accrual list into a workbook and returns its path and row count, or a message
 * when it fails. The query runs first, so an empty list ends before a workbook is started. The
 * rows are then read once: each is added to four running sums and written as one line, and a
 * change of group id first writes the subtotal of the group that ended. Subtotals go either by
 * employee or by division and trade point, as the filter says. This needs the rows of a group to
 * arrive together, and the grand total comes last.
 */
#include "accruals.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"

namespace payroll {

using common::Kopecks;

namespace {

// The sheet's columns A..M; the deductions are summed in the row but the
// delivered sheet ends with "Итого начислено".
constexpr int kColumns = 13;

// Running sums of columns F..M, exact.
struct Sums {
    Hours itogo;
    std::array<Kopecks, 7> money{}; // G summa, H summa2, I sdeln, J procee, K boln, L otpusk, M plus
    void add(const Sums& o)
    {
        itogo += o.itogo;
        for (int i = 0; i < 7; ++i) money[i] += o.money[i];
    }
};

// Zero becomes an empty string, so the cell looks blank; other amounts stay numbers and not
// formatted text.
QVariant Amount(Kopecks k)
{
    return k.value == 0 ? QVariant(QString()) : QVariant(k.amount());
}

} // namespace

ExportResult ExportVedomost(db::Session& s, const AccrualFilter& f, const PaySheetOptions& o)
{
    const Query list = ZaprosNach(f);
    db::Query q = s.exec(list.sql, list.params);
    // This next() already stands on the first row, which is why the loop below is a do-while: a
    // plain while would skip that row.
    if (!q.next()) return {false, QStringLiteral("Данные отсутствуют"), {}, 0};

    ExportResult r;
    reporting::ExcelReport rep(QStringLiteral("ведомость.xls"));
    const reporting::Result started = rep.start();
    if (!started.ok) return {false, started.message, {}, 0};
    r.workFile = rep.workFile();
    xlsx::Sheet& sh = rep.sheet();

    rep.cell(QStringLiteral("A2"), QStringLiteral("за ") + common::MonthName(f.month) + u' ' + QString::number(f.year)
                                       + QStringLiteral(" г."));
    QString a3 = o.ttText + u' ' + o.podText;
    if (f.kontur != 0) a3 += QStringLiteral(" Контур: ") + o.konturText;
    if (f.vysluga != 0) a3 += QStringLiteral(" Выслуга: ") + o.vyslugaText;
    if (!f.fio.trimmed().isEmpty()) a3 += QStringLiteral(" ФИО: ") + f.fio;
    rep.cell(QStringLiteral("A3"), a3);
    rep.beginRows(5, 6, kColumns);

    // Writes one subtotal line. Element i of money goes to column 7 + i, so index 0 lands in G and
    // index 6 in M. Zeros are written as 0 here, unlike in the rows of the list.
    auto total = [&](const QString& a, const QString& b, const Sums& sums, quint32 colour) {
        rep.clearBuffer();
        rep.set(1, a);
        rep.set(2, b);
        rep.set(6, sums.itogo.hours());
        for (int i = 0; i < 7; ++i) rep.set(7 + i, sums.money[i].amount());
        // The style needs the number of the row just written, so it is applied after writeRow.
        const int row = rep.writeRow();
        xlsx::StyleChange c;
        c.bold = true;
        c.italic = true;
        c.fill = mainwin::FromWinColor(colour);
        sh.applyStyle({row, 1, row, kColumns}, c);
    };

    Sums pod, tt, kart, grand;
    struct Prev {
        double idkart = 0, idpod = 0, idtt = 0;
        QString fio2, org, tt, pod;
    } prev;
    bool first = true;
    // Writes and resets the sums of the groups that ended. It must run before the new row is
    // added, or that row would count in the old group. With last set, the ids passed in are not
    // compared.
    auto closeGroups = [&](bool last, double idkart, double idpod, double idtt) {
        if (f.byEmployee) {
            if (last || idkart != prev.idkart) {
                total(last ? QStringLiteral("Итого по Сотруднику: ") : QStringLiteral("Итого по сотруднику: "), prev.fio2, kart,
                      15724527);
                kart = {};
            }
            // By employee, the division and trade point sums go on growing but are not printed.
            return;
        }
        // The division closes before its trade point, so the smaller subtotal stands above the
        // larger one.
        if (last || idpod != prev.idpod) {
            total(QStringLiteral("Итого по Подразделению: "), prev.org + QStringLiteral(" / ") + prev.tt + u'\n' + prev.pod, pod,
                  15724527);
            pod = {};
        }
        if (last || idtt != prev.idtt) {
            total(QStringLiteral("Итого по Торговой точке: "), prev.org + QStringLiteral(" / ") + prev.tt, tt, 16444064);
            tt = {};
        }
    };
    do {
        auto v = [&](const char* n) { return q.value(QString::fromLatin1(n)); };
        auto t = [&](const char* n) { return db::Text(v(n)); };
        auto k = [&](const char* n) { return Kopecks::of(db::Num(v(n))); };
        const double idkart = db::Num(v("idkart")), idpod = db::Num(v("idpod")), idtt = db::Num(v("idtt"));
        if (!first) closeGroups(false, idkart, idpod, idtt);
        first = false;

        Accrual a;
        a.summa = k("summa");
        a.summa2 = k("summa2");
        a.procee = k("procee");
        a.boln = k("boln");
        a.otpusk = k("otpusk");
        const Kopecks sdeln = k("sdeln"), plus = k("plus");
        Sums row;
        row.itogo = Hours::of(db::Num(v("itogo")));
        // The order must match columns G..M, because the row, the subtotals and the grand total
        // all address the sums by index.
        row.money = {a.summa, a.summa2, sdeln, a.procee, a.boln, a.otpusk, plus};
        for (Sums* x : {&pod, &tt, &kart, &grand}) x->add(row);

        rep.clearBuffer();
        rep.set(1, t("fio2") + u'\n' + t("doljn"));
        rep.set(2, t("nameorg") + u'\n' + t("namett") + u'/' + t("namepod"));
        rep.set(3, Seniority(v("datstaj").toDate(), o.stajOn));
        rep.set(4, common::FormatMoney(k("tarif").amount()) + QStringLiteral(" руб.\n/")
                       + HoursNumber(Hours::of(db::Num(v("tarif2")))) + QStringLiteral(" ч."));
        const double dayotr = db::Num(v("dayotr"));
        rep.set(5, dayotr == 0 ? QVariant(QString()) : QVariant(dayotr));
        rep.set(6, row.itogo.isZero() ? QVariant(QString()) : QVariant(row.itogo.hours()));
        for (int i = 0; i < 6; ++i) rep.set(7 + i, Amount(row.money[i]));
        rep.set(13, plus.amount()); // always, also when 0
        rep.writeRow();
        // Counts list rows only, not subtotal lines.
        ++r.rows;
        // Keeps the texts as well as the ids: when a group is found to have ended, the query
        // already stands on the next one.
        prev = {idkart, idpod, idtt, t("fio2"), t("nameorg"), t("namett"), t("namepod")};
    } while (q.next());
    closeGroups(true, 0, 0, 0);
    rep.drawBorders();

    // Without clearing, the last line's texts would remain in the columns the grand total does not
    // set.
    rep.clearBuffer();
    rep.set(6, grand.itogo.hours());
    for (int i = 0; i < 7; ++i) rep.set(7 + i, grand.money[i].amount());
    rep.writeTotals();
    const reporting::Result done = rep.finish();
    if (!done.ok) return {false, done.message, r.workFile, r.rows};
    return r;
}

} // namespace payroll
