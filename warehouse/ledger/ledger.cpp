#include "ledger.h"

#include "core/common/money.h"
#include "core/db/session.h"
#include "queries.h"

#include <QDate>


namespace warehouse {

TypeSel TypeOfPosition(int position)
{
    if (position == 4) return {Sale, 1};
    if (position < 0 || position > 4) return {Receipt, 0};
    return {position + 1, 0};
}

QString TypeSelectorCaption(int position)
{
    static const char* const captions[] = {"Поступление", "Списание", "Перемещение", "Продажа", "Возврат от Покупателя"};
    return position >= 0 && position <= 4 ? QString::fromUtf8(captions[position]) : QString();
}

namespace {
// The balance computation's statements for the batches `byBatch` selects
// (" = ?" one batch, " = :b" a variable of a block, " is not null" every
// batch), in order; each takes the batch once per "?" in `byBatch`.
QStringList setOiStatements(const QString& byBatch)
{
    QStringList st;
    // 1. every balance row starts from zero
    st << QStringLiteral("update foi set plus = 0, minus = 0, prod = 0, perem1 = 0, perem2 = 0, oi = 0 "
                          "where idobrt") + byBatch;
    // 3.-5. the lines grouped by the warehouse of the side that counts for their
    // type; a warehouse that is not in the directory counts only in the totals.
    // The lines are picked by batch alone and sorted by type in the CASEs: a
    // test on ttype in the WHERE lets the engine add the index on (ttype, dat)
    // to that of the batch, and then one batch costs as much as every line of
    // that type in the ledger.
    st << QStringLiteral(
               "merge into foi f using ("
               " select m.b, m.w, sum(m.plus) as plus, sum(m.minus) as minus, sum(m.prod) as prod,"
               "  sum(m.perem1) as perem1, sum(m.perem2) as perem2"
               " from ("
               "  select l.idobrt as b, l.idsklad as w,"
               "   case when l.ttype = 1 then l.kolvo else 0 end as plus, 0 as minus, 0 as prod,"
               "   case when l.ttype = 3 then l.kolvo else 0 end as perem1, 0 as perem2"
               "  from obrt2 l where l.idobrt%1"
               "  union all"
               "  select l.idobrt, l.idsklad2,"
               "   0, case when l.ttype = 2 then l.kolvo else 0 end, case when l.ttype = 4 then l.kolvo else 0 end,"
               "   0, case when l.ttype = 3 then l.kolvo else 0 end"
               "  from obrt2 l where l.idobrt%1"
               " ) m join sklad k on k.id = m.w"
               " group by m.b, m.w"
               " having sum(m.plus) <> 0 or sum(m.minus) <> 0 or sum(m.prod) <> 0"
               "  or sum(m.perem1) <> 0 or sum(m.perem2) <> 0"
               ") x on f.idobrt = x.b and f.idsklad = x.w "
               "when matched then update set plus = x.plus, minus = x.minus, prod = x.prod,"
               " perem1 = x.perem1, perem2 = x.perem2, oi = x.plus + x.perem1 - x.minus - x.prod - x.perem2 "
               "when not matched then insert (idobrt, idsklad, plus, minus, prod, perem1, perem2, oi)"
               " values (x.b, x.w, x.plus, x.minus, x.prod, x.perem1, x.perem2,"
               " x.plus + x.perem1 - x.minus - x.prod - x.perem2)")
               .arg(byBatch);
    // 4., 6. the batch totals by type and the warehouse holding the most
    // (the smaller id on a tie); -1 when no warehouse holds a positive remainder
    st << QStringLiteral(
               "update obrt b set"
               " plus = (select coalesce(sum(case when ttype = 1 then kolvo else 0 end), 0) from obrt2"
               "  where idobrt = b.id),"
               " minus = (select coalesce(sum(case when ttype = 2 then kolvo else 0 end), 0) from obrt2"
               "  where idobrt = b.id),"
               " perem1 = (select coalesce(sum(case when ttype = 3 then kolvo else 0 end), 0) from obrt2"
               "  where idobrt = b.id),"
               " oi = (select coalesce(sum(case ttype when 1 then kolvo when 2 then -kolvo when 4 then -kolvo"
               "  else 0 end), 0) from obrt2 where idobrt = b.id),"
               " idsklad1 = coalesce((select first 1 idsklad from foi where idobrt = b.id and oi > 0"
               "  order by oi desc, idsklad), -1),"
               " oi1 = coalesce((select first 1 oi from foi where idobrt = b.id and oi > 0"
               "  order by oi desc, idsklad), -1) "
               "where b.id%1")
               .arg(byBatch);
    return st;
}

// The balance computation for one batch (`one` set) or for every batch at
// once (a freshly loaded ledger); one set of statements serves both.
void setOiFor(db::Session& s, const double* one)
{
    const QStringList st = setOiStatements(one ? QStringLiteral(" = ?") : QStringLiteral(" is not null"));
    const int uses[] = {1, 2, 1};
    for (int i = 0; i < st.size(); ++i) {
        QVariantList p;
        if (one)
            for (int n = 0; n < uses[i]; ++n) p << *one;
        s.exec(st.at(i), p);
    }
}
} // namespace

void RecountBatch(db::Session& s, double b)
{
    setOiFor(s, &b);
}

void SetOi(db::Session& s, double b)
{
    setOiFor(s, &b);
    // Committed at once, whatever window is open, so that other workstations
    // can go on with the batch; the open document writes its header first.
    s.CommitDocument();
}

void SetOiOfOperation(db::Session& s, double idoper)
{
    // one block on the server: the batches of the operation's lines, each
    // recomputed by the statements SetOi runs
    QString block = QStringLiteral("execute block (op numeric(12,2) = ?) as declare variable b numeric(12,2); begin "
                                   "for select distinct idobrt from obrt2 where idoper = :op into :b do begin ");
    for (const QString& st : setOiStatements(QStringLiteral(" = :b"))) block += st + QStringLiteral("; ");
    block += QStringLiteral("end end");
    s.exec(block, {idoper});
    s.CommitDocument();
}

void SetOiAll(db::Session& s)
{
    setOiFor(s, nullptr);
    s.PCommit();
}

double FGetIdSklad2(db::Session& s, int side, double idoper)
{
    const QString col = side == 2 ? QStringLiteral("idsklad2") : QStringLiteral("idsklad");
    // the most lines wins; on equal counts the larger warehouse id
    const QVariant v = s.scalar(QStringLiteral("select first 1 l.%1 from obrt2 l join obrt b on b.id = l.idobrt "
                                               "join tovar t on t.id = b.idtovar "
                                               "where l.idoper = ? and coalesce(t.usl, 0) <> 1 "
                                               "group by l.%1 order by count(*) desc, l.%1 desc")
                                    .arg(col),
                                {idoper});
    return v.isValid() && !v.isNull() ? v.toDouble() : 0;
}

namespace {
QString nameOrNotFound(db::Session& s, const QString& sql, double id)
{
    db::Query q = s.exec(sql, {id});
    QString name;
    int n = 0;
    while (q.next() && n < 2) {
        name = db::Text(q.value(0));
        ++n;
    }
    return n == 1 ? name : QStringLiteral("*не найдено*");
}
} // namespace

QString FGetNameSklad(db::Session& s, double idsklad)
{
    return nameOrNotFound(s, QStringLiteral("select name from sklad where id = ?"), idsklad);
}

QString FGetNameOplata(db::Session& s, double idoplata)
{
    return nameOrNotFound(s, QStringLiteral("select name from oplata where id = ?"), idoplata);
}

QString CheckDeleteOperation(db::Session& s, double idoper)
{
    QStringList refusals;
    const int refs = s.scalar(QStringLiteral("select (select count(*) from (select first 1 1 as x from obrt "
                                             "where idoper = ?)) + (select count(*) from (select first 1 1 as x "
                                             "from obrt2 where idoper = ?)) from rdb$database"),
                              {idoper, idoper})
                         .toInt();
    if (refs > 0) refusals << QStringLiteral("Удаление невозможно, имеются записи внутри операции");
    // its payment records would point at nothing
    db::Query q = s.exec(QStringLiteral("select b.dat, b.summa, (select first 1 op.name from oplata op "
                                        "where op.id = b.oplata) from oboplata b where b.idoper = ? "
                                        "order by b.dat, b.id"),
                         {idoper});
    QStringList payments;
    while (q.next()) {
        const QDate d = q.value(0).toDate();
        const QString kind = db::Text(q.value(2));
        payments << (d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("без даты"))
                        + QStringLiteral("  ") + common::FormatMoney(db::Num(q.value(1))) + QStringLiteral("  ")
                        + (kind.isEmpty() ? QStringLiteral("вид оплаты не указан") : kind);
    }
    if (!payments.isEmpty())
        refusals << QStringLiteral("Удаление невозможно, по операции имеются проводки по оплате:\r")
                        + payments.join(QLatin1Char('\r'))
                        + QStringLiteral("\rСначала удалите их в журнале оплат (кнопка \"Оплата\").");
    return refusals.join(QLatin1Char('\r'));
}

QString DeleteOperation(db::Session& s, double idoper)
{
    // the same rules at the write itself: another workstation may have added
    // lines or payments since the window asked
    const QString refusal = CheckDeleteOperation(s, idoper);
    if (!refusal.isEmpty()) return refusal;
    s.exec(QStringLiteral("delete from obrt2 where idoper = ?"), {idoper});
    s.exec(QStringLiteral("delete from obrt where idoper = ?"), {idoper});
    s.exec(QStringLiteral("delete from oper where id = ?"), {idoper});
    s.PCommit();
    return {};
}

QString CheckDeleteBatch(db::Session& s, double idobrt)
{
    const double idoper = s.scalar(QStringLiteral("select coalesce(idoper, 0) from obrt where id = ?"), {idobrt}).toDouble();
    if (idoper > 0) return QStringLiteral("Удаление невозможно, Товар введен через Журнал поступления");
    if (s.scalar(QStringLiteral("select count(*) from (select first 1 1 as x from obrt2 where idobrt = ?)"), {idobrt})
            .toInt()
        > 0)
        return QStringLiteral("Удаление невозможно, имеются операции с данным товаром");
    return {};
}

void DeleteBatch(db::Session& s, double idobrt)
{
    s.exec(QStringLiteral("delete from foi where idobrt = ?"), {idobrt});
    s.exec(QStringLiteral("delete from obrt where id = ?"), {idobrt});
    s.PCommit();
}

double AddBatch(db::Session& s)
{
    const double id = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into obrt (id, idtovar, ttype, idsklad, idmol, idoper, idpost, idsobstv, dat) "
                          "values (?, 0, 1, 0, 0, 0, 0, 0, current_date)"),
           {id});
    return id;
}

QList<double> ReadOperationIds(db::Session& s, const Query& q)
{
    QList<double> ids;
    db::Query r = s.exec(q.sql, q.params);
    while (r.next()) ids << db::Num(r.value(0));
    return ids;
}

void BindWarehouses(db::Session& s, const QList<double>& idopers, const std::function<void(int)>& progress)
{
    // One statement per chunk of operations: the prevailing warehouse of each
    // side is a correlated sub-select, as FGetIdSklad2 computes it.
    auto prevailing = [](const char* col) {
        return QStringLiteral("coalesce((select first 1 l.%1 from obrt2 l join obrt b on b.id = l.idobrt "
                              "join tovar t on t.id = b.idtovar where l.idoper = o.id and coalesce(t.usl, 0) <> 1 "
                              "group by l.%1 order by count(*) desc, l.%1 desc), 0)")
            .arg(QLatin1String(col));
    };
    constexpr qsizetype kChunk = 200;
    const qsizetype n = idopers.size();
    for (qsizetype from = 0; from < n; from += kChunk) {
        const qsizetype count = qMin(kChunk, n - from);
        QStringList marks;
        QVariantList ids;
        for (qsizetype i = 0; i < count; ++i) {
            marks << QStringLiteral("?");
            ids << idopers.at(from + i);
        }
        s.exec(QStringLiteral("update oper o set idsklad = %1, idsklad2 = %2 where o.id in (%3)")
                   .arg(prevailing("idsklad"), prevailing("idsklad2"), marks.join(QLatin1Char(','))),
               ids);
        if (progress) progress(int(((from + count - 1) * 100 + 100) / n));
    }
    s.PCommit();
}

} // namespace warehouse

namespace warehouse {

double CreateOperation(db::Session& s, int typePosition, double receiptPayKind, double salePayKind)
{
    const TypeSel t = TypeOfPosition(typePosition);
    const double payKind = t.ttype == Receipt ? receiptPayKind : t.ttype == Sale ? salePayKind : 0;
    const double id = s.GenId(QStringLiteral("deti"));
    s.exec(QStringLiteral("insert into oper (id, ttype, ttype2, oplata, idpost, prodavec, oplaceno, dat, idsklad, "
                          "idsklad2, oprix, summa) values (?, ?, ?, ?, 0, 0, 0, current_date, 0, 0, 0, 0)"),
           {id, t.ttype, t.ttype2, payKind});
    s.PCommit();
    return id;
}

QList<NamedId> Warehouses(db::Session& s)
{
    QList<NamedId> out;
    db::Query q = s.exec(QStringLiteral("select id, name from sklad where id <> 0 order by name"));
    while (q.next()) out.append({db::Num(q.value(0)), db::Text(q.value(1))});
    return out;
}

} // namespace warehouse
