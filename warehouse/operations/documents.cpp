/*
 * Fills Excel templates with cash orders, a cash report, receipt documents and a batch card. A
 * print function gathers its data from the session, gives up when the report cannot start, writes
 * header cells and rows, and leaves saving and opening to FinishReport. The receipt documents
 * share receiptBatches, whose lines carry amounts already calculated per batch, so a printed total
 * is the sum of the printed line amounts. Where a footer follows the lines, its cells can be
 * addressed only with the shift that SpareRows gives.
 */
#include "documents.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/common/numtools.h"
#include "core/db/session.h"
#include "warehouse/ledger/ledger.h"


namespace operations {

using common::Decimals;
using common::DRound;
using common::Kopecks;
using reporting::ExcelReport;
using reporting::Result;

// The field org comes from config, the others from config2, one row of each. Without a config2 row
// those others keep their defaults and no error is raised, so a document still prints. The value
// indices follow the select list: a column inserted in its middle moves the ones after it.
OrgInfo ReadOrg(db::Session& s)
{
    OrgInfo o;
    o.org = db::Text(s.scalar(QStringLiteral("select first 1 org from config")));
    db::Query q = s.exec(QStringLiteral("select first 1 name, inn, kpp, rukovod, doljnruk, glbuh, kassir, adres, phone, "
                                        "ogrn, bank, bik, ksc, rsc from config2"));
    if (q.next()) {
        o.name = db::Text(q.value(0));
        o.inn = db::Text(q.value(1));
        o.kpp = db::Text(q.value(2));
        o.rukovod = db::Text(q.value(3));
        o.doljnruk = db::Text(q.value(4));
        o.glbuh = db::Text(q.value(5));
        o.kassir = db::Text(q.value(6));
        o.adres = db::Text(q.value(7));
        o.phone = db::Text(q.value(8));
        o.ogrn = db::Text(q.value(9));
        o.bank = db::Text(q.value(10));
        o.bik = db::Text(q.value(11));
        o.ksc = db::Text(q.value(12));
        o.rsc = db::Text(q.value(13));
    }
    return o;
}

// An id with no row in post gives a default PartyInfo and no error, so a caller that must have a
// supplier has to check for itself.
PartyInfo ReadParty(db::Session& s, double idpost)
{
    PartyInfo p;
    db::Query q = s.exec(QStringLiteral("select name, inn, kpp, adres, phone, rsc, bank, bik from post where id = ?"),
                         {idpost});
    if (q.next()) {
        p.name = db::Text(q.value(0));
        p.inn = db::Text(q.value(1));
        p.kpp = db::Text(q.value(2));
        p.adres = db::Text(q.value(3));
        p.phone = db::Text(q.value(4));
        p.rsc = db::Text(q.value(5));
        p.bank = db::Text(q.value(6));
        p.bik = db::Text(q.value(7));
    }
    return p;
}

// The account decides: with rsc empty the line is empty even when bank and bik are filled.
// Otherwise the text begins with a space.
QString BankLine(const PartyInfo& p)
{
    if (p.rsc.isEmpty()) return {};
    return QStringLiteral(" р/сч ") + p.rsc + QStringLiteral(" в ") + p.bank + QStringLiteral(" БИК ") + p.bik;
}

namespace {

// The date a cash order carries: its document date, or the payment's date
// when it has none.
QDate orderDate(const PaymentRecord& r)
{
    return common::IsEmptyDate(r.datdoc) ? r.dat : r.datdoc;
}

} // namespace

// Types other than Outgoing share one template. CashOrderCells makes the same split, and the two
// must change together, because its cell addresses fit only the template chosen here.
QString CashOrderTemplate(int ttype)
{
    return ttype == Outgoing ? QStringLiteral("ko2") : QStringLiteral("PrKO");
}

// The sum is rounded once, and the figures, the words and the separate roubles and kopecks are all
// taken from that rounded amount, so they cannot disagree on one order.
CellMap CashOrderCells(const OrgInfo& org, const PaymentRecord& r)
{
    const double amount = DRound(Decimals(2), r.summa);
    const QString words = common::SumPropis(amount);
    // One date serves the whole order. When it is invalid, its text, day, month and year cells are
    // written empty, which is why each part below tests isValid() first.
    const QDate d = orderDate(r);
    if (r.ttype == Outgoing)
        return {{QStringLiteral("A5"), org.name},
                {QStringLiteral("G18"), r.postName},
                {QStringLiteral("O34"), org.doljnruk},
                {QStringLiteral("AD34"), SurnameInitials(org.rukovod)},
                {QStringLiteral("S38"), org.glbuh},
                {QStringLiteral("S58"), org.kassir},
                {QStringLiteral("F25"), words},
                {QStringLiteral("AD12"), r.numdoc},
                {QStringLiteral("AI12"), DocDateText(d)},
                {QStringLiteral("AD16"), amount}};
    const Kopecks k = Kopecks::of(amount);
    // Padded to two digits: 1234.05 is 123405 kopecks, giving 1234 roubles and "05" rather than
    // "5". The remainder of a negative number is negative in C++, so qAbs keeps a minus sign out
    // of this part.
    const QString kop = QStringLiteral("%1").arg(qAbs(k.value) % 100, 2, 10, QLatin1Char('0'));
    return {{QStringLiteral("A7"), org.name},
            {QStringLiteral("BW3"), org.name},
            {QStringLiteral("K21"), r.postName},
            {QStringLiteral("CF12"), r.postName},
            {QStringLiteral("AQ13"), r.numdoc},
            {QStringLiteral("CX9"), r.numdoc},
            {QStringLiteral("BB13"), DocDateText(d)},
            {QStringLiteral("CA10"), d.isValid() ? QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0')) : QString()},
            {QStringLiteral("CG10"), d.isValid() ? common::MonthNameGenitive(d.month()).toLower() : QString()},
            {QStringLiteral("CW10"), d.isValid() ? QString::number(d.year()) : QString()},
            {QStringLiteral("AO19"), amount},
            // the receipt slip's roubles beside its kopecks
            {QStringLiteral("BW19"), double(k.value / 100)},
            {QStringLiteral("CC19"), kop},
            {QStringLiteral("CY19"), kop},
            {QStringLiteral("H25"), words},
            {QStringLiteral("BW21"), words},
            {QStringLiteral("AH32"), SurnameInitials(org.glbuh)},
            {QStringLiteral("CW32"), SurnameInitials(org.glbuh)},
            {QStringLiteral("AH34"), org.kassir},
            {QStringLiteral("CN34"), org.kassir}};
}

Result PrintCashOrder(db::Session& s, const PaymentRecord& r, QString* workFile)
{
    const OrgInfo org = ReadOrg(s);
    ExcelReport rep(CashOrderTemplate(r.ttype), r.ttype == Outgoing ? QStringLiteral("ko2") : QStringLiteral("pko"));
    const Result st = rep.start();
    if (!st.ok) return st;
    PutCells(rep, CashOrderCells(org, r));
    return FinishReport(rep, workFile);
}

Result PrintCashReport(db::Session& s, const PaymentFilter& f, const QString& kindName, QString* workFile)
{
    // The totals come from PaymentTotals and are not added up from the rows below. Both it and
    // PaymentsQuery get the same filter; if one of them came to read the filter differently, the
    // totals would no longer match the printed rows.
    const PaymentFigures fig = PaymentTotals(s, f);
    ExcelReport rep(QStringLiteral("repkassa"), QStringLiteral("kn"));
    const Result st = rep.start();
    if (!st.ok) return st;
    rep.cell(QStringLiteral("A1"), kindName + QStringLiteral(" отчет за период: ") + DocDateText(f.from)
                                       + QStringLiteral(" - ") + DocDateText(f.to));
    // One flag governs both the opening and the closing balance, so they appear together or not at
    // all. A report narrowed to one idpost shows only its payments and their totals.
    const bool balances = f.idpost == 0;
    if (balances) {
        rep.cell(QStringLiteral("E2"), QStringLiteral("Остаток:"));
        rep.cell(QStringLiteral("F2"), fig.opening.amount());
    }
    rep.beginRows(4, 5, 6);
    const warehouse::Query q = PaymentsQuery(f);
    db::Query rows = s.exec(q.sql, q.params);
    // Positions are looked up by name, once before the loop, so PaymentsQuery may reorder its
    // columns freely. Renaming one of these five would break the report, as the lookup would find
    // nothing.
    const int cTtype = rows.record().indexOf(QStringLiteral("TTYPE"));
    const int cDat = rows.record().indexOf(QStringLiteral("DAT"));
    const int cNum = rows.record().indexOf(QStringLiteral("NUMDOC"));
    const int cName = rows.record().indexOf(QStringLiteral("NAMEP"));
    const int cSum = rows.record().indexOf(QStringLiteral("SUMMA"));
    while (rows.next()) {
        // A row sets only one of columns 5 and 6, so the buffer is cleared first; otherwise the
        // sum of an earlier payment could stay in the other column.
        rep.clearBuffer();
        rep.set(1, rows.value(cDat).toDate());
        rep.set(2, db::Text(rows.value(cNum)));
        rep.set(3, db::Text(rows.value(cName)));
        rep.set(int(db::Num(rows.value(cTtype))) == Outgoing ? 6 : 5, db::Num(rows.value(cSum)));
        rep.writeRow();
    }
    rows.finish();
    rep.drawBorders();
    rep.clearBuffer();
    rep.set(5, fig.incoming.amount());
    rep.set(6, fig.outgoing.amount());
    // The closing balance is placed relative to the row returned here: a result of 20 puts it in
    // E23 and F23.
    const int totals = rep.writeTotals();
    if (balances) {
        rep.cell(QStringLiteral("E%1").arg(totals + 3), QStringLiteral("Остаток:"));
        rep.cell(QStringLiteral("F%1").arg(totals + 3), fig.closing.amount());
    }
    return FinishReport(rep, workFile);
}

namespace {

// One batch of a receipt as the printed documents need it. The amounts are worked out while
// reading, so code that changes kolvo, cena or stnds afterwards must calculate them again.
struct BatchLine {
    double id = 0;
    QString sernum, invnum, name, kod, kod5, group, section, sklad, edizm, kac;
    double kolvo = 0, cena = 0, stnds = 0, idmol2 = 0;
    BatchAmounts amounts;
    // name, line break, codes and group, line break, section
    QString description() const
    {
        return name + QLatin1Char('\n') + kod + QLatin1Char(' ') + kod5 + QLatin1Char(' ') + group + QLatin1Char('\n')
            + section;
    }
};

// The item, its group and its section are inner joins: a batch lacking one of them drops out of
// the document and of its total. The warehouse is a left join, so a batch without one is still
// listed. Ordering by id makes the act and the delivery note number the same batches alike.
QList<BatchLine> receiptBatches(db::Session& s, double idoper)
{
    QList<BatchLine> out;
    db::Query q = s.exec(QStringLiteral("select b.id, b.sernum, b.invnum, t.name, t.kod, t.kod5, g.name, r.name, w.name, "
                                        "t.edizm, b.kolvo, b.cena, b.stnds, b.kac, b.idmol2 "
                                        "from obrt b join tovar t on t.id = b.idtovar join gruppat g on g.id = t.idgruppa "
                                        "join razdel r on r.id = g.idrazdel left join sklad w on w.id = b.idsklad2 "
                                        "where b.idoper = ? order by b.id"),
                         {idoper});
    while (q.next()) {
        BatchLine l;
        l.id = db::Num(q.value(0));
        l.sernum = db::Text(q.value(1));
        l.invnum = db::Text(q.value(2));
        l.name = db::Text(q.value(3));
        l.kod = db::Text(q.value(4));
        l.kod5 = db::Text(q.value(5));
        l.group = db::Text(q.value(6));
        l.section = db::Text(q.value(7));
        l.sklad = db::Text(q.value(8));
        l.edizm = db::Text(q.value(9));
        l.kolvo = db::Num(q.value(10));
        l.cena = db::Num(q.value(11));
        l.stnds = db::Num(q.value(12));
        l.kac = db::Text(q.value(13));
        l.idmol2 = db::Num(q.value(14));
        l.amounts = AmountsOf(l.kolvo, l.cena, l.stnds);
        out << l;
    }
    return out;
}

} // namespace

Result PrintReceiptAct(db::Session& s, const ReceiptHeader& h, QString* workFile)
{
    const OrgInfo org = ReadOrg(s);
    const QList<BatchLine> lines = receiptBatches(s, h.id);
    ExcelReport rep(QStringLiteral("оприходывание_ос"));
    const Result st = rep.start();
    if (!st.ok) return st;
    rep.cell(QStringLiteral("A1"), QStringLiteral("Организация: ") + org.org);
    rep.cell(QStringLiteral("A7"), QStringLiteral("Поставщик: ") + h.postName);
    // The two dates follow different rules: the receipt's date prints whenever it is valid, while
    // the supplier document's date is left blank if IsEmptyDate counts it as missing.
    rep.cell(QStringLiteral("A5"), QStringLiteral("Оприходование товаров  от ") + DocDateText(h.dat) + QStringLiteral("г.")
                                       + QStringLiteral(", Документ № ") + h.numdok + QStringLiteral(" от ")
                                       + DocLaterDateText(h.datdok));
    rep.beginRows(10, 11, 9);
    // Row 11 must match the first data row given to beginRows. There are 143 spare rows and the
    // total waits in row 154: 3 lines give shift -140 and put it in I14, just under row 13; 150
    // lines give shift 7 and I161.
    SpareRows spare(rep.sheet(), 11, 153, int(lines.size()));
    Kopecks total;
    int n = 0;
    for (const BatchLine& l : lines) {
        rep.clearBuffer();
        rep.set(1, double(++n));
        rep.set(2, l.sernum);
        rep.set(3, l.invnum);
        rep.set(4, l.description());
        rep.set(5, l.sklad);
        rep.set(6, l.kolvo);
        rep.set(7, l.edizm);
        rep.set(8, l.cena);
        rep.set(9, l.amounts.cost.amount());
        rep.writeRow();
        total += l.amounts.cost;
    }
    rep.drawBorders();
    // the next row's I: the total cost
    rep.cell(QStringLiteral("I%1").arg(154 + spare.finish()), total.amount());
    return FinishReport(rep, workFile);
}

// Takes from the receipt only the batches whose idmol2 is the given person, and numbers them from
// 1 within the note, so a number here may differ from the one in the act. With no match the note
// still prints: all spare rows go and the total lands in G11.
Result PrintReceiptNote(db::Session& s, const ReceiptHeader& h, double idmol, const QString& person, QString* workFile)
{
    const OrgInfo org = ReadOrg(s);
    QList<NoteLine> lines;
    for (const BatchLine& l : receiptBatches(s, h.id))
        if (l.idmol2 == idmol)
            lines << NoteLine{l.description(), l.sklad, l.edizm, l.kac, l.kolvo, l.cena, l.amounts.cost};
    return PrintMolNote(org.org, h.dat, person, lines, workFile);
}

Result PrintDeliveryNote(db::Session& s, const ReceiptHeader& h, QString* workFile)
{
    const OrgInfo org = ReadOrg(s);
    const PartyInfo sup = ReadParty(s, h.idpost);
    const QList<BatchLine> lines = receiptBatches(s, h.id);
    ExcelReport rep(QStringLiteral("накладная"));
    const Result st = rep.start();
    if (!st.ok) return st;
    rep.cell(QStringLiteral("G2"), org.org);
    rep.cell(QStringLiteral("H5"), org.org);
    rep.cell(QStringLiteral("C3"), QStringLiteral("Накладная № ") + h.numdok + QStringLiteral("\nот ") + DocDateText(h.dat)
                                       + QStringLiteral(" г."));
    rep.cell(QStringLiteral("H4"), sup.name);
    rep.cell(QStringLiteral("H6"), sup.inn + QStringLiteral(" / ") + sup.kpp);
    rep.cell(QStringLiteral("H7"), sup.adres);
    rep.cell(QStringLiteral("H9"), sup.phone);
    rep.cell(QStringLiteral("H8"), BankLine(sup));
    rep.cell(QStringLiteral("H10"), h.note);
    // Every amount column adds up to the total printed under it: the amount
    // without VAT, the VAT rate, the VAT sum and the amount with VAT, each
    // rounded per batch as the receipt counts them.
    constexpr int kLastColumn = 41; // AO
    rep.beginRows(13, 14, kLastColumn);
    // The 46 spare rows 14..59 end right above the totals in row 60. The first of them has to
    // agree with the data row given to beginRows.
    SpareRows spare(rep.sheet(), 14, 59, int(lines.size()));
    Kopecks cost, vat, total;
    int n = 0;
    for (const BatchLine& l : lines) {
        rep.clearBuffer();
        rep.set(3, double(++n));
        rep.set(4, l.name);
        rep.set(13, l.kod + QLatin1Char(' ') + l.kod5);
        rep.set(17, l.edizm);
        rep.set(20, l.kolvo);
        rep.set(23, l.cena);
        rep.set(28, l.amounts.cost.amount());                               // AB
        // Written as text with its percent sign, so this column holds no number and gets no total.
        rep.set(32, common::FormatEdit(l.stnds) + QLatin1Char('%'));          // AF
        rep.set(34, l.amounts.vat.amount());                                // AH
        rep.set(38, l.amounts.total.amount());                              // AL
        rep.writeRow();
        cost += l.amounts.cost;
        vat += l.amounts.vat;
        total += l.amounts.total;
    }
    // The table begins in column C, so its frame is set by range, from the row above the data to
    // the last written row.
    rep.sheet().setBorders(xlsx::Range{13, 3, rep.lastRow(), kLastColumn}, xlsx::BorderAll);
    // Kept in a variable because five footer cells depend on it. With 50 lines the shift is 4, so
    // the totals stand in row 64, the sum to pay in AL65 and its words in C67; with 2 lines it is
    // -44, giving rows 16, 17 and 19.
    const int shift = spare.finish();
    // "Итого:" under each amount column, then "Всего к оплате" with VAT
    rep.cell(QStringLiteral("AB%1").arg(60 + shift), cost.amount());
    rep.cell(QStringLiteral("AH%1").arg(60 + shift), vat.amount());
    rep.cell(QStringLiteral("AL%1").arg(60 + shift), total.amount());
    rep.cell(QStringLiteral("AL%1").arg(61 + shift), total.amount());
    rep.cell(QStringLiteral("C%1").arg(63 + shift),
             QStringLiteral("Всего к оплате: ") + common::SumPropis(total.amount()));
    return FinishReport(rep, workFile);
}

// Prints one batch with its receipts on the left and its other movements on the right. The item
// and supplier joins are inner, so a batch missing any of them counts as not found, and the
// refusal comes before a report is started.
Result PrintBatchCard(db::Session& s, double idobrt, QString* workFile)
{
    const OrgInfo org = ReadOrg(s);
    db::Query q = s.exec(QStringLiteral("select t.name, g.name, r.name, b.kolvo, b.cena, b.stnds, b.dat, p.name "
                                        "from obrt b join tovar t on t.id = b.idtovar join gruppat g on g.id = t.idgruppa "
                                        "join razdel r on r.id = g.idrazdel join post p on p.id = b.idpost where b.id = ?"),
                         {idobrt});
    if (!q.next()) return Result::fail(QStringLiteral("Не выбран Товар"));
    const QString item = db::Text(q.value(0)), group = db::Text(q.value(1)), section = db::Text(q.value(2));
    const double kolvo = db::Num(q.value(3)), cena = db::Num(q.value(4)), stnds = db::Num(q.value(5));
    const QDate dat = q.value(6).toDate();
    const QString supplier = db::Text(q.value(7));
    q.finish();

    struct Move {
        QDate dat;
        QString dokum, sklad, note;
        double kolvo;
    };
    QList<Move> in, out;
    // Only types 1 and 2 are read, and whatever is not warehouse::Receipt goes to the outgoing
    // list. A type added to this condition would therefore land there too unless the split below
    // is extended. A line without a warehouse is kept, and lines of one date stay in id order.
    db::Query l = s.exec(QStringLiteral("select l.ttype, l.dat, l.dokum, l.kolvo, l.note, k.name from obrt2 l "
                                        "left join sklad k on k.id = l.idsklad where l.idobrt = ? and l.ttype in (1, 2) "
                                        "order by l.dat, l.id"),
                         {idobrt});
    while (l.next()) {
        // Filled in the order of Move's fields, not of the select: the warehouse name (5) comes
        // before the note (4).
        const Move m{l.value(1).toDate(), db::Text(l.value(2)), db::Text(l.value(5)), db::Text(l.value(4)),
                     db::Num(l.value(3))};
        (int(db::Num(l.value(0))) == warehouse::Receipt ? in : out) << m;
    }
    l.finish();

    ExcelReport rep(QStringLiteral("карточка_ос"));
    const Result st = rep.start();
    if (!st.ok) return st;
    rep.cell(QStringLiteral("B1"), org.org);
    rep.cell(QStringLiteral("F9"), item);
    rep.cell(QStringLiteral("C9"), group);
    rep.cell(QStringLiteral("A9"), section);
    rep.cell(QStringLiteral("B15"), kolvo);
    // Calculated by AmountsOf, as for the receipt documents, so the card shows the same cost for
    // this batch as they do.
    rep.cell(QStringLiteral("C15"), AmountsOf(kolvo, cena, stnds).cost.amount());
    rep.cell(QStringLiteral("D15"), dat);
    rep.cell(QStringLiteral("E15"), supplier);
    // Both lists start in row 15, beside the batch's own figures, and run down independently. A
    // receipt and an outgoing movement on one row share only their position, not a link.
    for (int i = 0; i < in.size(); ++i) {
        const int row = 15 + i;
        rep.cell(QStringLiteral("F%1").arg(row), in[i].dat);
        rep.cell(QStringLiteral("G%1").arg(row), in[i].kolvo);
        rep.cell(QStringLiteral("H%1").arg(row), in[i].sklad);
        rep.cell(QStringLiteral("I%1").arg(row), in[i].note);
    }
    for (int i = 0; i < out.size(); ++i) {
        const int row = 15 + i;
        rep.cell(QStringLiteral("J%1").arg(row), DocDateText(out[i].dat) + QLatin1Char(' ') + out[i].dokum);
        rep.cell(QStringLiteral("K%1").arg(row), out[i].kolvo);
        rep.cell(QStringLiteral("L%1").arg(row), out[i].note);
    }
    // The frame reaches the end of the longer list: 3 receipts and 5 outgoing lines give 15 + 4 =
    // 19. The 0 covers a batch with no movements, where both sizes minus one are -1 and the frame
    // would otherwise stop at 14, above the batch's own row.
    const int last = 15 + std::max<int>({0, int(in.size()) - 1, int(out.size()) - 1});
    rep.sheet().setBorders(xlsx::Range{13, 1, last, 12}, xlsx::BorderAll);
    return FinishReport(rep, workFile);
}

} // namespace operations
