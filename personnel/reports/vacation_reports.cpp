#include "vacation_reports.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/db/session.h"
#include "personnel/employees/employees.h"
#include "personnel/vacations/vacations.h"

namespace personnel::reports {

namespace vac = personnel::vacations;

namespace {

QDate DateIn(const QVariant& v)
{
    return v.isNull() ? QDate() : v.toDate();
}

QDate Shown(const QVariant& v)
{
    const QDate d = DateIn(v);
    return d.isValid() && d >= common::MinEntryDate() ? d : QDate();
}

QString DateCell(const QDate& d)
{
    return d.isValid() ? common::DateText(d) : QString();
}

} // namespace

QString DaysText(double days)
{
    return common::FormatMoney(days);
}

Query OtpuskQuery()
{
    return {QStringLiteral("select id, fam, im, ot, datstaj, nday, nday2, nday3, tuvoln, datuvoln "
                           "from kart where id > 0 order by fam, im, ot, id"),
            {}};
}

QList<BalanceRow> ZaprosOtpusk(db::Session& s, const QDate& today)
{
    const Query query = OtpuskQuery();
    db::Query q = s.browse(query.sql, query.params);
    QList<BalanceRow> rows;
    while (q.next()) {
        BalanceRow r;
        r.id = db::Num(q.value(0));
        r.fio = FullName(db::Text(q.value(1)), db::Text(q.value(2)), db::Text(q.value(3)));
        r.datstaj = Shown(q.value(4));
        r.nday = db::Num(q.value(5));
        if (r.nday == 0) r.nday = vac::kDefaultDays;
        r.nday2 = db::Num(q.value(6));
        r.nday3 = db::Num(q.value(7));
        const QDate dismissal = db::Num(q.value(8)) == 1 ? DateIn(q.value(9)) : QDate();
        r.left = vac::FTotals(r.nday, r.datstaj, vac::ReckoningDay(today, dismissal), r.nday2, r.nday3);
        rows << r;
    }
    return rows;
}

QString OtpuskTitle(int column)
{
    static const char* const titles[BalColumns] = {"ФИО Сотрудника", "Стаж с ",      "Дн/год",
                                                   "Исключ. дн.",    "Использ. дн.", "Не использ. дн."};
    return column >= 0 && column < BalColumns ? QString::fromUtf8(titles[column]) : QString();
}

QString OtpuskCell(const BalanceRow& r, int column)
{
    switch (column) {
    case BalFio: return r.fio;
    case BalDatstaj: return DateCell(r.datstaj);
    case BalNday: return common::FormatEdit(r.nday);
    case BalNday2: return common::FormatEdit(r.nday2);
    case BalNday3: return common::FormatEdit(r.nday3);
    case BalLeft: return DaysText(r.left);
    }
    return {};
}

reporting::Result ExcelOtpusk(const QList<BalanceRow>& rows, QString* workFile)
{
    reporting::ExcelReport rep(QStringLiteral("отпуск.xls"), QStringLiteral("J"));
    const reporting::Result started = rep.start();
    if (!started.ok) return started;
    if (workFile) *workFile = rep.workFile();
    rep.beginRows(4, 5, 6);
    for (const BalanceRow& r : rows) {
        rep.clearBuffer();
        rep.set(1, r.fio);
        if (r.datstaj.isValid()) rep.set(2, r.datstaj);
        rep.set(3, r.nday);
        rep.set(4, r.nday2);
        rep.set(5, r.nday3);
        rep.set(6, DaysText(r.left));
        rep.writeRow();
    }
    rep.drawBorders();
    return rep.finish();
}

Query Otp2Query(const QDate& from, const QDate& to, const QString& fio)
{
    QString sql = QStringLiteral("select o.id, k.fam, k.im, k.ot, o.d1, o.d2, o.nprikaz, o.dprikaz, o.summa "
                                 "from otpusk o join kart k on k.id = o.idkart "
                                 "where o.typer = 2 and o.d1 between ? and ?");
    QVariantList params{from, to};
    if (!fio.trimmed().isEmpty()) {
        // contains the typed text as it is: % and _ are letters here, not patterns
        sql += QStringLiteral(" and position(? in k.fio2) > 0");
        params << db::UpperTwin(fio);
    }
    sql += QStringLiteral(" order by k.fam, k.im, k.ot, o.d1, o.id");
    return {sql, params};
}

QList<TakenRow> ZaprosOtp2(db::Session& s, const QDate& from, const QDate& to, const QString& fio)
{
    const Query query = Otp2Query(from, to, fio);
    db::Query q = s.browse(query.sql, query.params);
    QList<TakenRow> rows;
    while (q.next()) {
        TakenRow r;
        r.id = db::Num(q.value(0));
        r.fio = FullName(db::Text(q.value(1)), db::Text(q.value(2)), db::Text(q.value(3)));
        vac::Period p;
        p.d1 = DateIn(q.value(4));
        p.d2 = DateIn(q.value(5));
        r.d1 = p.d1;
        r.d2 = p.d2;
        r.days = vac::DaysOf(p);
        r.nprikaz = db::Text(q.value(6));
        const QDate d = DateIn(q.value(7));
        r.dprikaz = d.isValid() && d > common::MinEntryDate() ? d : QDate();
        r.summa = db::Num(q.value(8));
        rows << r;
    }
    return rows;
}

QString TakenOrderText(const TakenRow& r, bool workbook)
{
    if (r.dprikaz.isValid()) return r.nprikaz + QStringLiteral(" от ") + common::DateText(r.dprikaz);
    return r.nprikaz + (workbook ? QStringLiteral(" от .......") : QStringLiteral(" от ......"));
}

QString Otp2Title(int column)
{
    static const char* const titles[TakColumns] = {"ФИО Сотрудника", "С даты", "По дату",
                                                   "Кол-во дней",    "Приказ", "Сумма"};
    return column >= 0 && column < TakColumns ? QString::fromUtf8(titles[column]) : QString();
}

QString Otp2Cell(const TakenRow& r, int column)
{
    switch (column) {
    case TakFio: return r.fio;
    case TakD1: return DateCell(r.d1);
    case TakD2: return DateCell(r.d2);
    case TakDays: return QString::number(r.days);
    case TakOrder: return TakenOrderText(r);
    case TakSumma: return common::FormatMoney(r.summa);
    }
    return {};
}

reporting::Result ExcelOtp2(const QList<TakenRow>& rows, QString* workFile)
{
    reporting::ExcelReport rep(QStringLiteral("отпуск2.xls"), QStringLiteral("J"));
    const reporting::Result started = rep.start();
    if (!started.ok) return started;
    if (workFile) *workFile = rep.workFile();
    rep.beginRows(4, 5, 6);
    for (const TakenRow& r : rows) {
        rep.clearBuffer();
        rep.set(1, r.fio);
        if (r.d1.isValid()) rep.set(2, r.d1);
        if (r.d2.isValid()) rep.set(3, r.d2);
        rep.set(4, r.days);
        rep.set(5, TakenOrderText(r, true));
        rep.set(6, r.summa);
        rep.writeRow();
    }
    rep.drawBorders();
    return rep.finish();
}

} // namespace personnel::reports
