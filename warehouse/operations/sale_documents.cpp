/*
 * Prints a sale as one of four Excel documents: invoice, VAT invoice, UPD or work order. Each
 * printer reads the lines, the organisation and the buyer first, then starts its template, fills
 * the fixed cells, writes one row per line and places the footer using the offset that SpareRows
 * returns. Amounts are rounded per line by AmountsOf and added up by SaleTotals, so the documents
 * of one sale agree with each other. The overloads that take an id load the stored header and hand
 * over to those that take a header.
 */
#include "sale_documents.h"

#include "core/common/dates.h"
#include "core/common/money.h"
#include "core/common/numtools.h"
#include "core/db/session.h"
#include "documents.h"

#include <array>
#include <cmath>

namespace operations {

using common::Decimals;
using common::DRound;
using common::Kopecks;
using reporting::ExcelReport;
using reporting::Result;

std::optional<SaleHeader> ReadSaleHeader(db::Session& s, double idoper)
{
    db::Query q = s.exec(QStringLiteral("select id, dat, idpost, note, nsc, dsc, nscf, dscf from oper where id = ?"),
                         {idoper});
    if (!q.next()) return std::nullopt;
    SaleHeader h;
    h.id = db::Num(q.value(0));
    h.dat = q.value(1).toDate();
    h.idpost = db::Num(q.value(2));
    h.note = db::Text(q.value(3));
    h.nsc = db::Num(q.value(4));
    h.dsc = q.value(5).toDate();
    h.nscf = db::Num(q.value(6));
    h.dscf = q.value(7).toDate();
    return h;
}

// The VAT of one unit is rounded before it is added: 33.33 at 20 gives 6.666, then 6.67, and a
// price of 40.00. This is a unit price for display; line amounts come from AmountsOf, where 3 ×
// 33.33 makes 119.99 and not 3 × 40.00.
double SalePriceWithVat(double cenap, double ndsp)
{
    return DRound(Decimals(2), cenap + DRound(Decimals(2), cenap * ndsp / 100.0));
}

// Takes the lines of type 4 in date order, with the id deciding between lines of one date, so
// repeated prints number them alike. Price and VAT rate come from the line itself, not from its
// batch.
QList<SaleDocLine> ReadSaleDocLines(db::Session& s, double idoper)
{
    // One statement for all lines; a line keeps its place and its amount in
    // the document even if its batch or item row were missing.
    db::Query q = s.exec(QStringLiteral("select t.name, t.kod, t.kod5, t.edizm, t.usl, g.name, b.strana, b.stranakod, "
                                        "b.ntd, l.kolvo, l.cenap, l.ndsp "
                                        "from obrt2 l left join obrt b on b.id = l.idobrt "
                                        "left join tovar t on t.id = b.idtovar left join gruppat g on g.id = t.idgruppa "
                                        "where l.idoper = ? and l.ttype = 4 order by l.dat, l.id"),
                         {idoper});
    QList<SaleDocLine> out;
    while (q.next()) {
        SaleDocLine l;
        l.name = db::Text(q.value(0));
        l.kod = db::Text(q.value(1));
        l.kod5 = db::Text(q.value(2));
        l.edizm = db::Text(q.value(3));
        // Only the value 1 makes a service; a line with another value goes to the goods block of
        // the work order.
        l.service = int(db::Num(q.value(4))) == 1;
        l.group = db::Text(q.value(5));
        l.strana = db::Text(q.value(6));
        l.stranakod = db::Text(q.value(7));
        l.ntd = db::Text(q.value(8));
        l.kolvo = db::Num(q.value(9));
        l.cenap = db::Num(q.value(10));
        l.ndsp = db::Num(q.value(11));
        l.priceWithVat = SalePriceWithVat(l.cenap, l.ndsp);
        l.amounts = AmountsOf(l.kolvo, l.cenap, l.ndsp);
        out << l;
    }
    return out;
}

// Adds the rounded line amounts instead of recomputing from quantities, so the totals row equals
// the sum of the column printed above it.
BatchAmounts SaleTotals(const QList<SaleDocLine>& lines)
{
    BatchAmounts t;
    for (const SaleDocLine& l : lines) {
        t.cost += l.amounts.cost;
        t.vat += l.amounts.vat;
        t.total += l.amounts.total;
    }
    return t;
}

namespace {

// A document number stored as NUMERIC: printed as the whole number it is.
QString numberText(double n)
{
    // Converting the double directly would use six significant digits and turn 1234567 into
    // 1.23457e+06; going through an integer prints all the digits.
    return QString::number(qlonglong(std::llround(n)));
}

// The VAT of a document: "-" where it is none.
QVariant vatCell(Kopecks vat)
{
    // The test is made on the stored kopecks, not on a floating amount, so a VAT of one kopeck
    // still prints as a number.
    return vat.value == 0 ? QVariant(QStringLiteral("-")) : QVariant(vat.amount());
}

QString rateText(double ndsp)
{
    return common::FormatEdit(ndsp) + QLatin1Char('%');
}

// Text, a line break and more text; no break when there is nothing after it.
QString twoLines(const QString& first, const QString& second)
{
    // Trimming matters for callers that join two codes with a blank: when both codes are empty the
    // text is a single space, which must not leave an empty second line in the cell.
    const QString s = second.trimmed();
    return s.isEmpty() ? first : first + QLatin1Char('\n') + s;
}

QString innKpp(const QString& inn, const QString& kpp)
{
    return inn + QStringLiteral(" / ") + kpp;
}

// Writes a value at column letters `col` of row `row`.
void put(ExcelReport& r, const char* col, int row, const QVariant& v)
{
    r.cell(QString::fromLatin1(col) + QString::number(row), v);
}

// The parties of the VAT invoice and the UPD, at the cells `at` in this
// order: the seller, its address, its INN/KPP, the consignor, the consignee,
// the buyer, its address, its INN/KPP, the currency.
void putParties(ExcelReport& r, const std::array<const char*, 9>& at, const OrgInfo& o, const PartyInfo& b)
{
    // The order here is the contract with the cell lists of both callers: values[i] goes to at[i].
    // Adding, removing or moving an entry means changing the array size and both lists as well, or
    // the values after it land in the wrong cells.
    const QVariant values[] = {o.name,
                               o.adres,
                               innKpp(o.inn, o.kpp),
                               QStringLiteral("Он же"),
                               b.name + QStringLiteral(", ") + b.adres,
                               b.name,
                               b.adres,
                               innKpp(b.inn, b.kpp),
                               QStringLiteral("российский рубль, 643")};
    for (size_t i = 0; i < at.size(); ++i) r.cell(QString::fromLatin1(at[i]), values[i]);
}

// The totals row under the lines of the VAT invoice and the UPD: cost, VAT
// ("-" where none), cost with VAT.
void putTotals(ExcelReport& r, int row, const char* cost, const char* vat, const char* total, const BatchAmounts& t)
{
    put(r, cost, row, t.cost.amount());
    put(r, vat, row, vatCell(t.vat));
    put(r, total, row, t.total.amount());
}

// The sale with its lines, organisation and buyer, read before the template
// is touched so that a failed read leaves no work file behind.
struct SaleData {
    SaleHeader h;
    QList<SaleDocLine> lines;
    OrgInfo org;
    PartyInfo buyer;
};

SaleData readSale(db::Session& s, const SaleHeader& h)
{
    SaleData d;
    d.h = h;
    d.lines = ReadSaleDocLines(s, h.id);
    d.org = ReadOrg(s);
    d.buyer = ReadParty(s, h.idpost);
    return d;
}

const char* const kNoSale = "Операция не найдена";

// Loads the header and passes it to the given printer; an id without an oper row becomes a failed
// Result before a report is created. The printer comes in as a lambda because the Print functions
// are overloaded, and a bare name would not tell the compiler which one to deduce.
template <typename Print>
Result printStored(db::Session& s, double idoper, QString* workFile, Print print)
{
    const std::optional<SaleHeader> h = ReadSaleHeader(s, idoper);
    if (!h) return Result::fail(QString::fromUtf8(kNoSale));
    return print(s, *h, workFile);
}

} // namespace

// "Счет": lines from row 22, spare rows down to 33, footer from 35.
Result PrintInvoice(db::Session& s, const SaleHeader& h, QString* workFile)
{
    // Everything is read before the report object exists. The lines are fetched by h.id and the
    // buyer by h.idpost, so the header passed in decides which sale and which buyer are printed.
    const SaleData d = readSale(s, h);
    const OrgInfo& o = d.org;
    const PartyInfo& b = d.buyer;
    ExcelReport rep(QStringLiteral("scet"));
    const Result st = rep.start();
    if (!st.ok) return st;
    rep.cell(QStringLiteral("B13"), QStringLiteral("Счет на оплату № ") + numberText(h.nsc) + QStringLiteral(" от ")
                                        + DocDateText(h.dsc));
    rep.cell(QStringLiteral("B9"), o.name);
    rep.cell(QStringLiteral("D8"), o.inn);
    rep.cell(QStringLiteral("M9"), o.kpp);
    rep.cell(QStringLiteral("B5"), o.bank);
    rep.cell(QStringLiteral("Y5"), o.bik);
    rep.cell(QStringLiteral("Y6"), o.ksc);
    rep.cell(QStringLiteral("Y8"), o.rsc);
    // An empty KPP marks a sole trader, who has no such code and is identified by ОГРНИП; an
    // organisation shows its КПП and ОГРН.
    const QString registration = o.kpp.isEmpty()
        ? QStringLiteral(", ОГРНИП ") + o.ogrn
        : QStringLiteral(", КПП ") + o.kpp + QStringLiteral(", ОГРН ") + o.ogrn;
    rep.cell(QStringLiteral("F17"), o.name + QStringLiteral(" ИНН ") + o.inn + registration + QStringLiteral(", Адрес: ")
                                        + o.adres + QStringLiteral(", Тел. ") + o.phone);
    rep.cell(QStringLiteral("F19"), b.name + QStringLiteral(" ИНН ") + b.inn + QStringLiteral(" Адрес ") + b.adres
                                        + QStringLiteral(" Тел. ") + b.phone + BankLine(b));

    // Rows 22 to 33 give the template 12 line rows. The number of lines is handed over before the
    // first row is written, and the bounds must match the template's layout.
    SpareRows spare(rep.sheet(), 22, 33, int(d.lines.size()));
    int row = 22, n = 0;
    for (const SaleDocLine& l : d.lines) {
        put(rep, "B", row, double(++n));
        put(rep, "D", row, twoLines(l.name, l.kod + QLatin1Char(' ') + l.kod5));
        put(rep, "W", row, l.edizm);
        put(rep, "S", row, l.kolvo);
        put(rep, "Z", row, l.cenap);
        put(rep, "AF", row, l.amounts.cost.amount());
        ++row;
    }
    // Called after the lines are written. Its result shifts each footer row: with an offset of 3
    // the cost moves from AF35 to AF38. A footer cell addressed without it would miss its place as
    // soon as the offset is not 0.
    const int sh = spare.finish();
    const BatchAmounts t = SaleTotals(d.lines);
    put(rep, "AF", 35 + sh, t.cost.amount());
    put(rep, "AF", 36 + sh, vatCell(t.vat));
    put(rep, "AF", 37 + sh, t.total.amount());
    put(rep, "B", 38 + sh, QStringLiteral("Всего наименований ") + QString::number(n) + QStringLiteral(" на сумму ")
                               + common::FormatMoney(t.total.amount()) + QStringLiteral(" руб."));
    QString words = common::SumPropis(t.total.amount());
    // The VAT in words is added only when there is some, in step with the dash that vatCell puts
    // in the VAT cell.
    if (t.vat.value != 0) words += QStringLiteral(" (в т.ч. НДС ") + common::SumPropis(t.vat.amount()) + QLatin1Char(')');
    put(rep, "B", 40 + sh, words);
    put(rep, "B", 43 + sh, QStringLiteral("Руководитель _____________________ ") + o.rukovod);
    put(rep, "B", 44 + sh, QStringLiteral("Главный бухгалтер ____________________ ") + o.glbuh);
    return FinishReport(rep, workFile);
}

// "Счет-фактура": lines from row 25, spare rows down to 47, totals on 48.
Result PrintVatInvoice(db::Session& s, const SaleHeader& h, QString* workFile)
{
    const SaleData d = readSale(s, h);
    const OrgInfo& o = d.org;
    const PartyInfo& b = d.buyer;
    ExcelReport rep(QStringLiteral("scf"));
    const Result st = rep.start();
    if (!st.ok) return st;
    rep.cell(QStringLiteral("AR7"), numberText(h.nscf));
    // Without a valid date the cell is not written and keeps what the template holds. The day is
    // padded to two digits, so 5 March 2024 reads: от "05" марта 2024 г.
    if (h.dscf.isValid())
        rep.cell(QStringLiteral("BI7"), QStringLiteral("от \"%1\" ").arg(h.dscf.day(), 2, 10, QLatin1Char('0'))
                                            + common::MonthNameGenitive(h.dscf.month()).toLower() + QLatin1Char(' ')
                                            + QString::number(h.dscf.year()) + QStringLiteral(" г."));
    // The cells follow the order fixed in putParties, from the seller's name to the currency.
    putParties(rep, {"M10", "I11", "Y12", "AI13", "AH14", "O16", "I17", "AA18", "AG19"}, o, b);

    // Rows 25 to 47 are 23 line rows, and the totals row 48 follows directly, which is why it is
    // addressed as 48 plus the offset.
    SpareRows spare(rep.sheet(), 25, 47, int(d.lines.size()));
    int row = 25;
    for (const SaleDocLine& l : d.lines) {
        put(rep, "A", row, l.kod5.isEmpty() ? l.name : l.name + QLatin1Char(' ') + l.kod5);
        put(rep, "U", row, l.kod);
        put(rep, "AI", row, l.edizm);
        put(rep, "AT", row, l.kolvo);
        put(rep, "BB", row, l.cenap);
        put(rep, "BM", row, l.amounts.cost.amount());
        put(rep, "CB", row, QStringLiteral("Без акциза"));
        put(rep, "CL", row, rateText(l.ndsp));
        put(rep, "CV", row, vatCell(l.amounts.vat));
        put(rep, "DH", row, l.amounts.total.amount());
        // Country code, country and ntd belong to the batch the line was sold from, so two lines
        // of one item can differ here.
        put(rep, "DW", row, l.stranakod);
        put(rep, "EG", row, l.strana);
        put(rep, "ET", row, l.ntd);
        ++row;
    }
    const int sh = spare.finish();
    putTotals(rep, 48 + sh, "BM", "CV", "DH", SaleTotals(d.lines));
    put(rep, "AZ", 51 + sh, o.rukovod);
    put(rep, "EC", 51 + sh, o.glbuh);
    return FinishReport(rep, workFile);
}

// "УПД": lines from row 20, spare rows down to 46, totals on 47.
Result PrintUpd(db::Session& s, const SaleHeader& h, QString* workFile)
{
    const SaleData d = readSale(s, h);
    const OrgInfo& o = d.org;
    const PartyInfo& b = d.buyer;
    ExcelReport rep(QStringLiteral("upd"));
    const Result st = rep.start();
    if (!st.ok) return st;
    rep.cell(QStringLiteral("R2"), numberText(h.nscf));
    // The date is written as a date value, not as text as in the VAT invoice; an invalid one
    // writes an empty value to the cell.
    rep.cell(QStringLiteral("AD2"), h.dscf.isValid() ? QVariant(h.dscf) : QVariant());
    rep.cell(QStringLiteral("E6"), QStringLiteral("1"));
    putParties(rep, {"AB5", "AB6", "AB7", "AB8", "AB9", "AB11", "AB12", "AB13", "AB14"}, o, b);

    SpareRows spare(rep.sheet(), 20, 46, int(d.lines.size()));
    int row = 20, n = 0;
    for (const SaleDocLine& l : d.lines) {
        put(rep, "A", row, double(++n));
        put(rep, "C", row, l.kod);
        put(rep, "I", row, twoLines(l.name, l.kod5));
        put(rep, "AB", row, l.edizm);
        put(rep, "AI", row, l.kolvo);
        put(rep, "AM", row, l.cenap);
        put(rep, "AR", row, l.amounts.cost.amount());
        put(rep, "AY", row, QStringLiteral("Без акциза"));
        put(rep, "BC", row, rateText(l.ndsp));
        put(rep, "BG", row, l.amounts.vat.amount());
        put(rep, "BM", row, l.amounts.total.amount());
        put(rep, "BT", row, l.stranakod);
        put(rep, "BX", row, l.strana);
        put(rep, "CE", row, l.ntd);
        ++row;
    }
    const int sh = spare.finish();
    putTotals(rep, 47 + sh, "AR", "BG", "BM", SaleTotals(d.lines));
    put(rep, "AJ", 49 + sh, o.rukovod);
    put(rep, "BV", 49 + sh, o.glbuh);
    return FinishReport(rep, workFile);
}

namespace {

// One block of the work order: its lines, rows first..lastSpare, the two
// total cells below and the two texts under them.
struct OrderBlock {
    // Row numbers of the template before any shift, both inclusive. The totals row is derived as
    // lastSpare + 1, so the template must keep it directly below the last spare row.
    int first, lastSpare;
    const char *num, *name, *code, *unit, *qty, *price, *amount;
};

void fillOrderBlock(ExcelReport& rep, const OrderBlock& k, const QList<SaleDocLine>& lines)
{
    SpareRows spare(rep.sheet(), k.first, k.lastSpare, int(lines.size()));
    int row = k.first, n = 0;
    for (const SaleDocLine& l : lines) {
        put(rep, k.num, row, double(++n));
        put(rep, k.name, row, l.name);
        put(rep, k.code, row, (l.kod + QLatin1Char(' ') + l.kod5).trimmed());
        put(rep, k.unit, row, l.edizm);
        put(rep, k.qty, row, l.kolvo);
        // Price and amount both include VAT here, unlike the invoice, whose line columns are
        // without it.
        put(rep, k.price, row, l.priceWithVat);
        put(rep, k.amount, row, l.amounts.total.amount());
        ++row;
    }
    const BatchAmounts t = SaleTotals(lines);
    // finish() is called once, after the rows are written, and its offset carries over to
    // everything below. For services without an offset this gives 40 + 1 = 41: totals in rows 41
    // and 42, texts in rows 44 and 45. Goods start from 72 and use 73, 74, 76 and 77.
    const int totals = k.lastSpare + 1 + spare.finish();
    put(rep, k.amount, totals, t.total.amount());
    put(rep, k.amount, totals + 1, t.total.amount());
    put(rep, "C", totals + 3, QStringLiteral("Всего к оплате: ") + common::SumPropis(t.total.amount()));
    put(rep, "C", totals + 4,
        t.vat.value == 0 ? QStringLiteral("НДС не облагается")
                         : QStringLiteral("В т.ч. НДС ") + common::FormatMoney(t.vat.amount()) + QStringLiteral(" (")
                               + common::SumPropis(t.vat.amount()) + QLatin1Char(')'));
}

} // namespace

// "Заказ-наряд": services from row 15 (spare down to 40), goods from row 50
// (spare down to 72), each block with its own totals and texts.
Result PrintWorkOrder(db::Session& s, const SaleHeader& h, QString* workFile)
{
    const SaleData d = readSale(s, h);
    const OrgInfo& o = d.org;
    const PartyInfo& b = d.buyer;
    QList<SaleDocLine> services, goods;
    // The split keeps the document order within each list, and numbering restarts at 1 in each
    // block. Either list may be empty; its block is still filled and gets its own totals.
    for (const SaleDocLine& l : d.lines) (l.service ? services : goods) << l;
    ExcelReport rep(QStringLiteral("заказнаряд"));
    const Result st = rep.start();
    if (!st.ok) return st;
    // The work order carries the number and date of the invoice, nsc and dsc, not the pair nscf
    // and dscf used by the VAT invoice and the UPD.
    rep.cell(QStringLiteral("C4"), QStringLiteral("Заказ-наряд № ") + numberText(h.nsc) + QStringLiteral("\nот ")
                                       + DocDateText(h.dsc));
    rep.cell(QStringLiteral("H2"), o.name);
    rep.cell(QStringLiteral("H3"), innKpp(o.inn, o.kpp));
    rep.cell(QStringLiteral("I5"), b.name);
    rep.cell(QStringLiteral("I6"), innKpp(b.inn, b.kpp));
    rep.cell(QStringLiteral("I7"), b.adres);
    rep.cell(QStringLiteral("I8"), BankLine(b));
    rep.cell(QStringLiteral("I9"), b.phone);
    rep.cell(QStringLiteral("I10"), h.note);
    // the lower block first: the upper one's rows then move it as a whole
    fillOrderBlock(rep, {50, 72, "C", "D", "M", "Q", "T", "W", "Z"}, goods);
    // Filled first with an offset of 5, this block would push the goods area from row 50 to 55,
    // while the goods call still writes from its fixed row 50.
    fillOrderBlock(rep, {15, 40, "C", "D", "K", "N", "O", "Q", "T"}, services);
    return FinishReport(rep, workFile);
}

// Prints the header as stored. The overload taking a SaleHeader prints the number, date and buyer
// its caller supplies, which need not be saved yet, while the lines are read from the database in
// both cases.
Result PrintInvoice(db::Session& s, double idoper, QString* workFile)
{
    return printStored(s, idoper, workFile, [](db::Session& s, const SaleHeader& h, QString* f) { return PrintInvoice(s, h, f); });
}

Result PrintVatInvoice(db::Session& s, double idoper, QString* workFile)
{
    return printStored(s, idoper, workFile, [](db::Session& s, const SaleHeader& h, QString* f) { return PrintVatInvoice(s, h, f); });
}

Result PrintUpd(db::Session& s, double idoper, QString* workFile)
{
    return printStored(s, idoper, workFile, [](db::Session& s, const SaleHeader& h, QString* f) { return PrintUpd(s, h, f); });
}

Result PrintWorkOrder(db::Session& s, double idoper, QString* workFile)
{
    return printStored(s, idoper, workFile, [](db::Session& s, const SaleHeader& h, QString* f) { return PrintWorkOrder(s, h, f); });
}

// Selects the printer by the exact Russian document name, case and hyphen included. An unknown
// name prints nothing and comes back as the text of the failed Result, so a caption changed at the
// caller has to be changed here too.
Result PrintSaleDocument(db::Session& s, double idoper, const QString& which, QString* workFile)
{
    if (which == u"Счет") return PrintInvoice(s, idoper, workFile);
    if (which == u"Счет-фактура") return PrintVatInvoice(s, idoper, workFile);
    if (which == u"УПД") return PrintUpd(s, idoper, workFile);
    if (which == u"Заказ-наряд") return PrintWorkOrder(s, idoper, workFile);
    return Result::fail(which);
}

} // namespace operations
