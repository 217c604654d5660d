// The printed documents of a sale: the invoice, the VAT invoice, the
// universal transfer document and the work order carry the sale, the
// organisation and the buyer at their cells, count their amounts line by line,
// grow with the lines below their template rows without losing the footer, and
// open in LibreOffice with the same values.

#include "doc_fixture.h"
#include "op_fixture.h"
#include "core/common/numtools.h"
#include "warehouse/operations/sale_documents.h"

#include <QTest>

#include <functional>

using namespace testing;
using namespace operations;

namespace {

// The sale and its batches are dated 5 March, while the invoice is dated 6 March and the VAT
// invoice 7 March. A printout that took the operation's own date instead of the document's would
// therefore fail the header checks.
const QDate kDay(2024, 3, 5);

// The sale shop: the organisation's requisites, the buyer (the fixture's
// counterparty), a batch of tea from China, cups, and a delivery service with
// its service card.
struct SaleShop {
    // The fixture comes first because everything below is created through it: its session f.s, its
    // stock items, its buyer and its warehouse f.a. The tests also reach through it for
    // f.ui.opened, the list of files handed over for opening, and for f.wd, the working folder.
    OpShop f;
    // Row ids are held as double, the type used for ids throughout these tests. tea, cups and card
    // identify rows that a sale line can refer to as its batch; service is the item behind card.
    // They stay 0 if the fixture failed.
    double tea = 0, cups = 0, service = 0, card = 0;
    // Turns true only at the very end of the constructor, so a test has to check it before using
    // any of the ids.
    bool ok = false;

    // The order of steps matters: the tea batch must exist before its origin is updated, and the
    // service item must exist before its card can point at it. The commit comes last, so the whole
    // shop is stored before any sale is added.
    SaleShop()
    {
        if (!f.ok) return;
        f.s.exec(QStringLiteral("update config2 set inn = '7705000001', kpp = '770501001', "
                                "adres = 'г. Москва, ул. Садовая, 5', phone = '+7 495 111-22-33', ogrn = '1027700000001', "
                                "bank = 'АО Первый Банк', bik = '044525001', ksc = '30101810400000000001', "
                                "rsc = '40702810100000000002'"));
        Shop shop(f.s);
        tea = shop.batch(f.tea, 0, 100, 90, kDay, f.sup);
        // Only the tea batch is given an origin here. The VAT invoice and the transfer document
        // must then print 156, Китай and the declaration number on the tea line, while the country
        // code of the delivery line must stay empty.
        f.s.exec(QStringLiteral("update obrt set strana = 'Китай', stranakod = '156', ntd = '10702070/050324/0001234' "
                                "where id = ?"),
                 {tea});
        cups = shop.batch(f.cups, 0, 100, 50, kDay, f.sup);
        service = shop.tovar(QStringLiteral("Доставка"), 1, 0, QStringLiteral("У-01"));
        // The unit is set separately from the item's creation. It differs from the "шт." of the
        // goods, which shows that the unit on a service line comes from the item itself.
        f.s.exec(QStringLiteral("update tovar set edizm = 'усл.' where id = ?"), {service});
        // A service has no delivery of its own, yet a sale line needs an idobrt to refer to. This
        // card is an obrt row with ttype and idoper of -1 that plays the batch's part, so line()
        // handles goods and services alike.
        card = f.s.GenId(QStringLiteral("deti"));
        f.s.exec(QStringLiteral("insert into obrt (id, ttype, idtovar, idoper, dat) values (?, -1, ?, -1, ?)"),
                 {card, service, QDate(1999, 12, 31)});
        f.s.PCommit();
        ok = true;
    }

    // A sale of 05.03.2024 to the buyer: invoice № 17 of 06.03.2024, VAT
    // invoice № 9 of 07.03.2024.
    double sale()
    {
        // Inserts the heading only and commits nothing. summa is stored as 0, so the totals the
        // tests expect, such as 1041.16, can come only from the lines. Documents are numbered
        // apart, 17 for the invoice and 9 for the VAT invoice, so that a mix-up of the two shows.
        const double id = f.s.GenId(QStringLiteral("deti"));
        f.s.exec(QStringLiteral("insert into oper (id, ttype, ttype2, dat, idpost, note, note2, psc, nsc, dsc, pscf, nscf, "
                                "dscf, idsklad, idsklad2, oplata, oplaceno, prodavec, summa) "
                                "values (?, 4, 0, ?, ?, 'по договору 12', 'ПО ДОГОВОРУ 12', 1, 17, ?, 1, 9, ?, 0, ?, 0, 0, 0, 0)"),
                 {id, kDay, f.sup, QDate(2024, 3, 6), QDate(2024, 3, 7), f.a});
        return id;
    }
    // A sale line of a batch (goods from warehouse A, a service from nowhere).
    void line(double op, double batch, double kolvo, double cenap, double ndsp)
    {
        // Each line takes its id just before it is inserted, and the tests expect the printed
        // lines in the order in which they were added.
        const double id = f.s.GenId(QStringLiteral("deti"));
        // Comparing doubles with == is exact here, since the id passed in is a copy of card and
        // not a computed value.
        const double from = batch == card ? 0 : f.a;
        f.s.exec(QStringLiteral("insert into obrt2 (id, idobrt, idoper, ttype, idsklad, idmol, idsklad2, idmol2, kolvo, dat, "
                                "cenap, ndsp) values (?, ?, ?, 4, 0, 0, ?, 0, ?, ?, ?, ?)"),
                 {id, batch, op, from, kolvo, kDay, cenap, ndsp});
    }
    // Tea 2 × 150.00 at 20 %, cups 3 × 0.35 at 10 %, cups 1 × 80.00 without
    // VAT, the delivery 1 × 500.00 at 20 %.
    double mixedSale()
    {
        // The lines add up to 300.00 + 1.05 + 80.00 + 500.00 = 881.05 without VAT and 60.00 + 0.11
        // + 0.00 + 100.00 = 160.11 of VAT, together 1041.16. The document tests look for these
        // three sums. On the work order they split into 600.00 for the service and 441.16 for the
        // goods.
        const double op = sale();
        line(op, tea, 2, 150, 20);
        line(op, cups, 3, 0.35, 10);
        line(op, cups, 1, 80, 0);
        line(op, card, 1, 500, 20);
        f.s.PCommit();
        return op;
    }
};

using Printer = std::function<reporting::Result(db::Session&, double, QString*)>;

// Maps the short document key of a data row to its print function, so that one test body can run
// over several documents. A key other than scet, scf or upd gives the work order, hence a mistyped
// key would print that and not fail here.
Printer printer(const QString& doc)
{
    if (doc == u"scet") return [](db::Session& s, double id, QString* f) { return PrintInvoice(s, id, f); };
    if (doc == u"scf") return [](db::Session& s, double id, QString* f) { return PrintVatInvoice(s, id, f); };
    if (doc == u"upd") return [](db::Session& s, double id, QString* f) { return PrintUpd(s, id, f); };
    return [](db::Session& s, double id, QString* f) { return PrintWorkOrder(s, id, f); };
}

// The thousands separator in the invoice's sum line is a no-break space. Named here, it cannot be
// mistaken for the plain space it looks like in a literal.
const QString kNbsp(QChar(0x00A0));

// Turns column letters into the number that format() takes, by letting the cell parser read them
// as an address in row 1: "AF" becomes "AF1" and gives 26 + 6 = 32. Letters that cannot be parsed
// give 0.
int column(const QString& letters)
{
    xlsx::CellRef r;
    return xlsx::ParseCell(letters + QStringLiteral("1"), &r) ? r.col : 0;
}

} // namespace

// Qt Test runs the slots in the order of their declaration, and a _data slot before the test of
// the same name. The order matters for the last slot: it converts the workbooks that invoice,
// vatInvoice, upd and workOrder have kept, so it must stay after them. Apart from these workbooks
// each test builds its own SaleShop.
class TestSaleDocuments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lineAmounts_data();
    void lineAmounts();
    void invoice();
    void vatInvoice();
    void upd();
    void workOrder();
    void withoutVat_data();
    void withoutVat();
    void growsWithItsLines_data();
    void growsWithItsLines();
    void workOrderBlocksGrow_data();
    void workOrderBlocksGrow();
    void byButtonCaption_data();
    void byButtonCaption();
    void missingSaleOrTemplate();
    void libreOfficeOpensThemAll();

private:
    // The only state the tests share. The kind given to keep() is the key under which the last
    // test finds the converted sheet again.
    KeptWorkbooks kept_;
    void keep(const QString& file, const QString& kind) { kept_.keep(file, kind); }
};

void TestSaleDocuments::initTestCase()
{
    // A failure here stops the whole run, as Qt Test executes no test function after a failed
    // initTestCase. Without the folder there would be nowhere to put the converted files.
    QVERIFY(kept_.dir.isValid());
}

void TestSaleDocuments::lineAmounts_data()
{
    QTest::addColumn<double>("kolvo");
    QTest::addColumn<double>("cenap");
    QTest::addColumn<double>("ndsp");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("vat");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("priceWithVat");
    // Amount 1.05, VAT 0.105 rounded to 0.11, total 1.16. The price with VAT is rounded by itself:
    // 0.385 gives 0.39. Since 3 × 0.39 would be 1.17, this row proves that the total is amount
    // plus VAT and not quantity times the price with VAT.
    QTest::newRow("3 x 0.35 at 10 %") << 3.0 << 0.35 << 10.0 << 1.05 << 0.11 << 1.16 << 0.39;
    QTest::newRow("2 x 150 at 20 %") << 2.0 << 150.0 << 20.0 << 300.0 << 60.0 << 360.0 << 180.0;
    QTest::newRow("without VAT") << 1.0 << 80.0 << 0.0 << 80.0 << 0.0 << 80.0 << 80.0;
    // the VAT is counted on the rounded amount: 0.525 → 0.53, its 18 % 0.0954 → 0.10
    // (0.525 × 18 % would give 0.09)
    QTest::newRow("2.5 x 0.21 at 18 %") << 2.5 << 0.21 << 18.0 << 0.53 << 0.1 << 0.63 << 0.25;
    // A negative quantity turns all three amounts negative, but the price with VAT stays positive,
    // because it is a price for one unit and does not depend on the quantity.
    QTest::newRow("a return line") << -2.0 << 150.0 << 20.0 << -300.0 << -60.0 << -360.0 << 180.0;
}

void TestSaleDocuments::lineAmounts()
{
    QFETCH(double, kolvo);
    QFETCH(double, cenap);
    QFETCH(double, ndsp);
    // A fresh shop for every data row, so the sale holds this row's line and no other.
    SaleShop sh;
    QVERIFY(sh.ok);
    const double op = sh.sale();
    sh.line(op, sh.cups, kolvo, cenap, ndsp);
    // Reads the lines back through the session that wrote them, which is why the test needs no
    // commit.
    const QList<SaleDocLine> lines = ReadSaleDocLines(sh.f.s, op);
    QCOMPARE(lines.size(), 1);
    // QTEST compares with the column of that name in the current data row. For doubles the
    // comparison is fuzzy, so the binary form of a value like 0.53 does not matter.
    QTEST(lines[0].amounts.cost.amount(), "amount");
    QTEST(lines[0].amounts.vat.amount(), "vat");
    QTEST(lines[0].amounts.total.amount(), "total");
    QTEST(lines[0].priceWithVat, "priceWithVat");
    QVERIFY(!lines[0].service);
}

void TestSaleDocuments::invoice()
{
    SaleShop sh;
    QVERIFY(sh.ok);
    const double op = sh.mixedSale();
    QString file;
    const reporting::Result res = PrintInvoice(sh.f.s, op, &file);
    QVERIFY2(res.ok, qPrintable(res.message));
    QVERIFY(QFileInfo(file).fileName().startsWith(u'J'));
    QCOMPARE(QFileInfo(file).dir().dirName(), QStringLiteral("TMP_XLS"));
    // Printing also hands the workbook over for opening. Comparing the whole list shows that this
    // happened exactly once and with the path returned in file.
    QCOMPARE(sh.f.ui.opened, QStringList{file});
    Book b;
    QVERIFY(b.open(file));
    QCOMPARE(b.text("B13"), QStringLiteral("Счет на оплату № 17 от 06.03.2024"));
    QCOMPARE(b.text("B9"), QStringLiteral("ООО Лютик"));
    QCOMPARE(b.text("D8"), QStringLiteral("7705000001"));
    QCOMPARE(b.text("M9"), QStringLiteral("770501001"));
    QCOMPARE(b.text("B5"), QStringLiteral("АО Первый Банк"));
    QCOMPARE(b.text("Y5"), QStringLiteral("044525001"));
    QCOMPARE(b.text("Y6"), QStringLiteral("30101810400000000001"));
    QCOMPARE(b.text("Y8"), QStringLiteral("40702810100000000002"));
    // The seller's details are joined into one cell with their labels. The second printing below
    // shows that the KPP part disappears together with its label and comma when the KPP is empty.
    QCOMPARE(b.text("F17"), QStringLiteral("ООО Лютик ИНН 7705000001, КПП 770501001, ОГРН 1027700000001, "
                                           "Адрес: г. Москва, ул. Садовая, 5, Тел. +7 495 111-22-33"));
    QCOMPARE(b.text("F19"), QStringLiteral("ООО Ромашка ИНН 7701234567 Адрес г. Москва, ул. Лесная, 1 Тел. +7 495 000-00-00 "
                                           "р/сч 40702810900000000001 в ПАО Банк БИК 044525000"));
    // the column captions a reader expects over the lines
    QCOMPARE(b.text("D21"), QStringLiteral("Товары (работы, услуги)"));
    QCOMPARE(b.text("S21"), QStringLiteral("Кол-во"));
    QCOMPARE(b.text("AF21"), QStringLiteral("Сумма"));
    // lines from row 22: number, name and codes, unit, quantity, price and amount without VAT
    QCOMPARE(b.number("B22"), 1.0);
    // Here both codes stand under the name in one cell, split by a line break. The VAT invoice and
    // the transfer document move 4600000000060 to a column of its own and leave only 4601234567893
    // beside the name.
    QCOMPARE(b.text("D22"), QStringLiteral("Чай зеленый\n4600000000060 4601234567893"));
    QCOMPARE(b.text("W22"), QStringLiteral("шт."));
    QCOMPARE(b.number("S22"), 2.0);
    // Prices and amounts on the invoice's lines are without VAT; the tax is added only in the
    // footer. The work order does the opposite and prints 180.00 for the same tea.
    QCOMPARE(b.number("Z22"), 150.0);
    QCOMPARE(b.number("AF22"), 300.0);
    QCOMPARE(b.text("D23"), QStringLiteral("Чашка\n2000000000015"));
    QCOMPARE(b.number("S23"), 3.0);
    QCOMPARE(b.number("Z23"), 0.35);
    QCOMPARE(b.number("AF23"), 1.05);
    QCOMPARE(b.number("AF24"), 80.0);
    QCOMPARE(b.number("B25"), 4.0);
    QCOMPARE(b.text("D25"), QStringLiteral("Доставка\nУ-01"));
    QCOMPARE(b.text("W25"), QStringLiteral("усл."));
    QCOMPARE(b.number("AF25"), 500.0);
    // Column 32 is AF. The last line's amount must still have its frame after the spare rows below
    // it were removed.
    QVERIFY(b.sh->format(25, 32).borders != 0);
    // 8 of the 12 line rows were not needed: the footer rose by 8
    QCOMPARE(b.text("B26"), QString());
    // The template has line rows 22 to 33 and this caption on row 35. Four lines leave 8 rows
    // over, so it lands on 27, the total with VAT moves from 37 to 29 and the director's signature
    // from 43 to 35.
    QCOMPARE(b.text("S27"), QStringLiteral("Итого без НДС:"));
    QCOMPARE(b.number("AF27"), 881.05);
    QCOMPARE(b.number("AF28"), 160.11);
    QCOMPARE(b.number("AF29"), 1041.16);
    // The three printed sums must agree with each other, not just with the expected figures. The
    // fuzzy comparison of doubles absorbs the binary error of the addition.
    QCOMPARE(b.number("AF27") + b.number("AF28"), b.number("AF29"));
    QCOMPARE(b.sh->format(29, 32).numberFormat, QStringLiteral("#,##0.00"));
    // This total is text built by the program, with a no-break space and a decimal comma. The cell
    // AF29 holds the same sum as a number and leaves its look to the number format.
    QCOMPARE(b.text("B30"), QStringLiteral("Всего наименований 4 на сумму 1") + kNbsp + QStringLiteral("041,16 руб."));
    QCOMPARE(b.text("B32"), QStringLiteral("Одна тысяча сорок один рубль 16 копеек (в т.ч. НДС Сто шестьдесят рублей 11 копеек)"));
    QCOMPARE(b.text("B35"), QStringLiteral("Руководитель _____________________ Смирнов Олег Игоревич"));
    QCOMPARE(b.text("B36"), QStringLiteral("Главный бухгалтер ____________________ Сидорова Анна Павловна"));
    // The accountant's signature is the last row, so the removed rows were really taken out and
    // not left blank at the bottom of the sheet.
    QCOMPARE(b.sh->lastRow(), 36);
    // Must come before the second printing, which overwrites file with the path of a workbook that
    // has other details.
    keep(file, QStringLiteral("scet"));

    // an organisation without a KPP is an entrepreneur: its OGRN is an OGRNIP
    sh.f.s.exec(QStringLiteral("update config2 set kpp = '', ogrn = '304770000000001'"));
    // The same sale printed again must show the changed organisation, so its details have to be
    // read at each printing and not remembered from the first.
    QVERIFY(PrintInvoice(sh.f.s, op, &file).ok);
    Book c;
    QVERIFY(c.open(file));
    QCOMPARE(c.text("F17"), QStringLiteral("ООО Лютик ИНН 7705000001, ОГРНИП 304770000000001, Адрес: г. Москва, ул. Садовая, 5, "
                                           "Тел. +7 495 111-22-33"));
}

void TestSaleDocuments::vatInvoice()
{
    SaleShop sh;
    QVERIFY(sh.ok);
    const double op = sh.mixedSale();
    QString file;
    const reporting::Result res = PrintVatInvoice(sh.f.s, op, &file);
    QVERIFY2(res.ok, qPrintable(res.message));
    Book b;
    QVERIFY(b.open(file));
    QCOMPARE(b.text("A7"), QStringLiteral("СЧЕТ-ФАКТУРА №"));
    QCOMPARE(b.text("AR7"), QStringLiteral("9"));
    // Number and date are in separate cells here, and the date is text with the day in quotes and
    // the month in words. The transfer document keeps the same date as a real date cell.
    QCOMPARE(b.text("BI7"), QStringLiteral("от \"07\" марта 2024 г."));
    QCOMPARE(b.text("M10"), QStringLiteral("ООО Лютик"));
    QCOMPARE(b.text("I11"), QStringLiteral("г. Москва, ул. Садовая, 5"));
    QCOMPARE(b.text("Y12"), QStringLiteral("7705000001 / 770501001"));
    // The seller is also the consignor, so the cell refers back to the seller and does not repeat
    // the name. The consignee in the next check is written out as name and address in one cell.
    QCOMPARE(b.text("AI13"), QStringLiteral("Он же"));
    QCOMPARE(b.text("AH14"), QStringLiteral("ООО Ромашка, г. Москва, ул. Лесная, 1"));
    QCOMPARE(b.text("O16"), QStringLiteral("ООО Ромашка"));
    QCOMPARE(b.text("I17"), QStringLiteral("г. Москва, ул. Лесная, 1"));
    QCOMPARE(b.text("AA18"), QStringLiteral("7701234567 / 770101001"));
    QCOMPARE(b.text("AG19"), QStringLiteral("российский рубль, 643"));
    QCOMPARE(b.text("A16"), QStringLiteral("Покупатель:"));
    // lines from row 25
    QCOMPARE(b.text("A25"), QStringLiteral("Чай зеленый 4601234567893"));
    QCOMPARE(b.text("U25"), QStringLiteral("4600000000060"));
    QCOMPARE(b.text("AI25"), QStringLiteral("шт."));
    QCOMPARE(b.number("AT25"), 2.0);
    QCOMPARE(b.number("BB25"), 150.0);
    QCOMPARE(b.number("BM25"), 300.0);
    QCOMPARE(b.text("CB25"), QStringLiteral("Без акциза"));
    // The rate is text with its percent sign, so it is read with text(), while the VAT sum beside
    // it is a number.
    QCOMPARE(b.text("CL25"), QStringLiteral("20%"));
    QCOMPARE(b.number("CV25"), 60.0);
    QCOMPARE(b.number("DH25"), 360.0);
    QCOMPARE(b.text("DW25"), QStringLiteral("156"));
    QCOMPARE(b.text("EG25"), QStringLiteral("Китай"));
    QCOMPARE(b.text("ET25"), QStringLiteral("10702070/050324/0001234"));
    // 3 × 0.35 at 10 %: 1.05, VAT 0.11, 1.16
    QCOMPARE(b.text("A26"), QStringLiteral("Чашка"));
    QCOMPARE(b.text("CL26"), QStringLiteral("10%"));
    QCOMPARE(b.number("BM26"), 1.05);
    QCOMPARE(b.number("CV26"), 0.11);
    QCOMPARE(b.number("DH26"), 1.16);
    // no VAT on a line: "-"
    QCOMPARE(b.text("CL27"), QStringLiteral("0%"));
    // A line without VAT shows a dash as text in the VAT column, so number() would not do here.
    // Its total is still the number 80.00.
    QCOMPARE(b.text("CV27"), QStringLiteral("-"));
    QCOMPARE(b.number("DH27"), 80.0);
    QCOMPARE(b.text("A28"), QStringLiteral("Доставка"));
    // The service card has no country, and the cell must stay empty and not take over the code
    // from a line above.
    QCOMPARE(b.text("DW28"), QString());
    // totals on row 48 less the 19 rows not needed
    QCOMPARE(b.text("A29"), QStringLiteral("Всего к оплате"));
    QCOMPARE(b.number("BM29"), 881.05);
    QCOMPARE(b.number("CV29"), 160.11);
    QCOMPARE(b.number("DH29"), 1041.16);
    QCOMPARE(b.text("AZ32"), QStringLiteral("Смирнов Олег Игоревич"));
    QCOMPARE(b.text("EC32"), QStringLiteral("Сидорова Анна Павловна"));
    keep(file, QStringLiteral("scf"));
}

void TestSaleDocuments::upd()
{
    SaleShop sh;
    QVERIFY(sh.ok);
    const double op = sh.mixedSale();
    QString file;
    const reporting::Result res = PrintUpd(sh.f.s, op, &file);
    QVERIFY2(res.ok, qPrintable(res.message));
    Book b;
    QVERIFY(b.open(file));
    QCOMPARE(b.text("R2"), QStringLiteral("9"));
    // Column 30 is AD. The cell is read as a date and not as text; the LibreOffice test checks how
    // it is displayed.
    QCOMPARE(b.sh->date(2, 30), QDate(2024, 3, 7));
    QCOMPARE(b.text("E6"), QStringLiteral("1"));
    QCOMPARE(b.text("AB5"), QStringLiteral("ООО Лютик"));
    QCOMPARE(b.text("AB6"), QStringLiteral("г. Москва, ул. Садовая, 5"));
    QCOMPARE(b.text("AB7"), QStringLiteral("7705000001 / 770501001"));
    QCOMPARE(b.text("AB8"), QStringLiteral("Он же"));
    QCOMPARE(b.text("AB9"), QStringLiteral("ООО Ромашка, г. Москва, ул. Лесная, 1"));
    QCOMPARE(b.text("AB11"), QStringLiteral("ООО Ромашка"));
    QCOMPARE(b.text("AB12"), QStringLiteral("г. Москва, ул. Лесная, 1"));
    QCOMPARE(b.text("AB13"), QStringLiteral("7701234567 / 770101001"));
    QCOMPARE(b.text("AB14"), QStringLiteral("российский рубль, 643"));
    QCOMPARE(b.text("I11"), QStringLiteral("Покупатель:"));
    QCOMPARE(b.number("A20"), 1.0);
    // The item's code has its own column here, and only the second code stays under the name.
    QCOMPARE(b.text("C20"), QStringLiteral("4600000000060"));
    QCOMPARE(b.text("I20"), QStringLiteral("Чай зеленый\n4601234567893"));
    QCOMPARE(b.text("AB20"), QStringLiteral("шт."));
    QCOMPARE(b.number("AI20"), 2.0);
    QCOMPARE(b.number("AM20"), 150.0);
    QCOMPARE(b.number("AR20"), 300.0);
    QCOMPARE(b.text("AY20"), QStringLiteral("Без акциза"));
    QCOMPARE(b.text("BC20"), QStringLiteral("20%"));
    QCOMPARE(b.number("BG20"), 60.0);
    QCOMPARE(b.number("BM20"), 360.0);
    QCOMPARE(b.text("BT20"), QStringLiteral("156"));
    QCOMPARE(b.text("BX20"), QStringLiteral("Китай"));
    QCOMPARE(b.text("CE20"), QStringLiteral("10702070/050324/0001234"));
    QCOMPARE(b.text("I21"), QStringLiteral("Чашка"));
    QCOMPARE(b.number("AR21"), 1.05);
    QCOMPARE(b.number("BG21"), 0.11);
    QCOMPARE(b.number("BM21"), 1.16);
    QCOMPARE(b.number("A23"), 4.0);
    QCOMPARE(b.number("BM23"), 600.0);
    // totals on row 47 less the 23 rows not needed
    QCOMPARE(b.text("I24"), QStringLiteral("Всего к оплате"));
    // These are the same three sums as on the invoice and the VAT invoice, so the three documents
    // of one sale cannot differ by a kopeck.
    QCOMPARE(b.number("AR24"), 881.05);
    QCOMPARE(b.number("BG24"), 160.11);
    QCOMPARE(b.number("BM24"), 1041.16);
    QCOMPARE(b.text("AJ26"), QStringLiteral("Смирнов Олег Игоревич"));
    QCOMPARE(b.text("BV26"), QStringLiteral("Сидорова Анна Павловна"));
    keep(file, QStringLiteral("upd"));
}

void TestSaleDocuments::workOrder()
{
    SaleShop sh;
    QVERIFY(sh.ok);
    // The delivery is the fourth line of the sale, but the work order splits services from goods.
    // It must appear alone in the first block as number 1, and the three goods lines are numbered
    // from 1 again in the second.
    const double op = sh.mixedSale();
    QString file;
    const reporting::Result res = PrintWorkOrder(sh.f.s, op, &file);
    QVERIFY2(res.ok, qPrintable(res.message));
    Book b;
    QVERIFY(b.open(file));
    QCOMPARE(b.text("C4"), QStringLiteral("Заказ-наряд № 17\nот 06.03.2024"));
    QCOMPARE(b.text("H2"), QStringLiteral("ООО Лютик"));
    QCOMPARE(b.text("H3"), QStringLiteral("7705000001 / 770501001"));
    QCOMPARE(b.text("I5"), QStringLiteral("ООО Ромашка"));
    QCOMPARE(b.text("I6"), QStringLiteral("7701234567 / 770101001"));
    QCOMPARE(b.text("I7"), QStringLiteral("г. Москва, ул. Лесная, 1"));
    QCOMPARE(b.text("I8"), QStringLiteral(" р/сч 40702810900000000001 в ПАО Банк БИК 044525000"));
    QCOMPARE(b.text("I9"), QStringLiteral("+7 495 000-00-00"));
    QCOMPARE(b.text("I10"), QStringLiteral("по договору 12"));
    // the service block: one line from row 15, prices and amounts with VAT
    QCOMPARE(b.text("D14"), QStringLiteral("Наименование работ (услуг)"));
    QCOMPARE(b.number("C15"), 1.0);
    QCOMPARE(b.text("D15"), QStringLiteral("Доставка"));
    QCOMPARE(b.text("K15"), QStringLiteral("У-01"));
    QCOMPARE(b.text("N15"), QStringLiteral("усл."));
    QCOMPARE(b.number("O15"), 1.0);
    // 500.00 at 20 % gives 600.00: unlike the invoice, the work order shows the price itself with
    // VAT.
    QCOMPARE(b.number("Q15"), 600.0);
    QCOMPARE(b.number("T15"), 600.0);
    // its 25 spare rows went: totals on rows 16 and 17, texts on 19 and 20
    QCOMPARE(b.text("O16"), QStringLiteral("Итого:"));
    QCOMPARE(b.number("T16"), 600.0);
    QCOMPARE(b.number("T17"), 600.0);
    QCOMPARE(b.text("C19"), QStringLiteral("Всего к оплате: Шестьсот рублей 00 копеек"));
    QCOMPARE(b.text("C20"), QStringLiteral("В т.ч. НДС 100,00 (Сто рублей 00 копеек)"));
    // the goods block followed them up: three lines from row 25
    QCOMPARE(b.text("C23"), QStringLiteral("Товары (запчасти, материалы)"));
    QCOMPARE(b.text("D24"), QStringLiteral("Наименование товара"));
    // The goods block starts on row 50 of the template and rises by the 25 rows the service block
    // gave up. Its own 20 spare rows go as well, so its totals move from 73 to 73 − 25 − 20 = 28.
    QCOMPARE(b.number("C25"), 1.0);
    QCOMPARE(b.text("D25"), QStringLiteral("Чай зеленый"));
    QCOMPARE(b.text("M25"), QStringLiteral("4600000000060 4601234567893"));
    QCOMPARE(b.text("Q25"), QStringLiteral("шт."));
    QCOMPARE(b.number("T25"), 2.0);
    QCOMPARE(b.number("W25"), 180.0);
    QCOMPARE(b.number("Z25"), 360.0);
    // Quantity 3 times this price would be 1.17, but the amount in the next check is 1.16. The
    // amount comes from the rounded sums of the line, not from the rounded price shown beside it.
    QCOMPARE(b.number("W26"), 0.39);
    QCOMPARE(b.number("Z26"), 1.16);
    QCOMPARE(b.number("C27"), 3.0);
    QCOMPARE(b.number("Z27"), 80.0);
    QCOMPARE(b.text("T28"), QStringLiteral("Итого:"));
    // 360.00 + 1.16 + 80.00. With the 600.00 of the service block this makes the 1041.16 of the
    // other documents. Each block has its own totals and its own words, and no cell checked here
    // holds their sum.
    QCOMPARE(b.number("Z28"), 441.16);
    QCOMPARE(b.number("Z29"), 441.16);
    QCOMPARE(b.text("C31"), QStringLiteral("Всего к оплате: Четыреста сорок один рубль 16 копеек"));
    QCOMPARE(b.text("C32"), QStringLiteral("В т.ч. НДС 60,11 (Шестьдесят рублей 11 копеек)"));
    QCOMPARE(b.text("C36"), QStringLiteral("Исполнитель ______________________"));
    keep(file, QStringLiteral("order"));
}

// A sale without VAT: "-" for the VAT, no VAT in words, "НДС не облагается".
void TestSaleDocuments::withoutVat_data()
{
    QTest::addColumn<QString>("doc");
    // cells and texts run in parallel: the text at one index is expected in the cell at the same
    // index. Numbers are compared as text too, so "80" stands for a numeric 80.
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("texts");
    // one goods line of 80.00 at 0 %: every footer rose by (template rows − 1)
    QTest::newRow("scet") << QStringLiteral("scet") << QStringList{QStringLiteral("AF24"), QStringLiteral("AF25"), QStringLiteral("B29")}
                          << QStringList{QStringLiteral("80"), QStringLiteral("-"), QStringLiteral("Восемьдесят рублей 00 копеек")};
    // The VAT invoice puts a dash both on the line and in the totals. The transfer document in the
    // next row shows 0 on the line and a dash only in its totals.
    QTest::newRow("scf") << QStringLiteral("scf") << QStringList{QStringLiteral("CV25"), QStringLiteral("CV26"), QStringLiteral("DH26")}
                         << QStringList{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("80")};
    QTest::newRow("upd") << QStringLiteral("upd") << QStringList{QStringLiteral("BG20"), QStringLiteral("BG21"), QStringLiteral("BM21")}
                         << QStringList{QStringLiteral("0"), QStringLiteral("-"), QStringLiteral("80")};
    // Both blocks are checked. The service block is empty and loses all 26 rows, which brings its
    // VAT text from 45 to 19. The goods block loses 22 more, so Z25 is its total (73 − 48) and not
    // its line, and C29 is its VAT text (77 − 48).
    QTest::newRow("work order") << QStringLiteral("order")
                                << QStringList{QStringLiteral("C19"), QStringLiteral("Z25"), QStringLiteral("C29")}
                                << QStringList{QStringLiteral("НДС не облагается"), QStringLiteral("80"),
                                               QStringLiteral("НДС не облагается")};
}

void TestSaleDocuments::withoutVat()
{
    QFETCH(QString, doc);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, texts);
    SaleShop sh;
    QVERIFY(sh.ok);
    const double op = sh.sale();
    sh.line(op, sh.cups, 1, 80, 0);
    QString file;
    QVERIFY(printer(doc)(sh.f.s, op, &file).ok);
    Book b;
    QVERIFY(b.open(file));
    for (int i = 0; i < cells.size(); ++i) QCOMPARE(b.text(cells[i]), texts[i]);
}

// More lines than the template has rows: rows are inserted before the footer,
// every line is there and the footer, moved down, keeps its texts and totals.
void TestSaleDocuments::growsWithItsLines_data()
{
    QTest::addColumn<QString>("doc");
    QTest::addColumn<int>("lines");
    // The rows in these columns are those of the untouched template. The test itself adds the
    // shift caused by the number of lines.
    QTest::addColumn<int>("first");    // first line row
    QTest::addColumn<int>("rows");     // line rows of the template
    QTest::addColumn<QString>("nameCol");
    QTest::addColumn<QString>("lineCol");  // the line's amount
    QTest::addColumn<double>("lineAmount");
    QTest::addColumn<QString>("totalCol"); // the document's total with VAT
    QTest::addColumn<int>("totalRow");
    QTest::addColumn<QString>("captionAt"); // a footer caption and its template row
    QTest::addColumn<int>("captionRow");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("signCol"); // the head's signature and its template row
    QTest::addColumn<int>("signRow");
    // Plain values for one document, filled by position, so the order of the members must match
    // the lists in docs. The order of the columns above is a different one, and the loop below
    // translates between the two.
    struct Doc {
        const char *doc, *nameCol, *lineCol;
        double lineAmount;
        const char* totalCol;
        int first, rows, totalRow;
        const char *captionAt;
        int captionRow;
        const char *caption, *signCol;
        int signRow;
    };
    // On the invoice one blank row lies between the last line row, 33, and the caption on 35. On
    // the other two the totals follow the lines at once: 25 + 23 = 48 and 20 + 27 = 47. The test
    // checks for an empty row only where there is one.
    const Doc docs[] = {
        // the invoice's lines are without VAT, its last total with it
        {"scet", "D", "AF", 10, "AF", 22, 12, 37, "S", 35, "Итого без НДС:", "B", 43},
        {"scf", "A", "DH", 12, "DH", 25, 23, 48, "A", 48, "Всего к оплате", "AZ", 51},
        {"upd", "I", "BM", 12, "BM", 20, 27, 47, "I", 47, "Всего к оплате", "AJ", 49},
    };
    // Three sizes for each document: no lines, where all the line rows go; exactly the template's
    // rows, where nothing moves; and 7 more, where rows have to be inserted. For the invoice these
    // are 0, 12 and 19 lines.
    for (const Doc& d : docs)
        for (int n : {0, d.rows, d.rows + 7}) {
            // The name is formatted as by printf, so each document and size is reported as a
            // separate row. The caption is Cyrillic and needs fromUtf8; the keys and column
            // letters are plain ASCII.
            QTest::addRow("%s, %d lines", d.doc, n)
                << QString::fromLatin1(d.doc) << n << d.first << d.rows << QString::fromLatin1(d.nameCol)
                << QString::fromLatin1(d.lineCol) << d.lineAmount << QString::fromLatin1(d.totalCol) << d.totalRow << QString::fromLatin1(d.captionAt) << d.captionRow
                << QString::fromUtf8(d.caption) << QString::fromLatin1(d.signCol) << d.signRow;
        }
}

void TestSaleDocuments::growsWithItsLines()
{
    QFETCH(QString, doc);
    QFETCH(int, lines);
    QFETCH(int, first);
    QFETCH(int, rows);
    QFETCH(QString, nameCol);
    QFETCH(QString, lineCol);
    QFETCH(double, lineAmount);
    QFETCH(QString, totalCol);
    QFETCH(int, totalRow);
    QFETCH(QString, captionAt);
    QFETCH(int, captionRow);
    QFETCH(QString, caption);
    QFETCH(QString, signCol);
    QFETCH(int, signRow);
    SaleShop sh;
    QVERIFY(sh.ok);
    const double op = sh.sale();
    // each line 1 × 10.00 at 20 %: 12.00 with VAT; the last one a service
    for (int i = 0; i < lines; ++i) sh.line(op, i == lines - 1 ? sh.card : sh.cups, 1, 10, 20);
    QString file;
    const reporting::Result res = printer(doc)(sh.f.s, op, &file);
    QVERIFY2(res.ok, qPrintable(res.message));
    Book b;
    QVERIFY(b.open(file));
    // Negative when rows are removed, positive when they are inserted. An invoice of 19 lines
    // gives 7, so its total is looked for on row 37 + 7 = 44; one of no lines gives −12 and row
    // 25.
    const int shift = lines - rows;
    auto cell = [](const QString& col, int row) { return col + QString::number(row); };
    for (int i = 0; i < lines; ++i) {
        // Leaves only the name, since the documents place the codes differently: the first section
        // drops whatever follows a line break, the second a cup code that follows on the same
        // line. Text without either passes unchanged.
        const QString name = b.text(cell(nameCol, first + i)).section(u'\n', 0, 0).section(QStringLiteral(" 2000"), 0, 0);
        QCOMPARE(name, i == lines - 1 ? QStringLiteral("Доставка") : QStringLiteral("Чашка"));
        QCOMPARE(b.number(cell(lineCol, first + i)), lineAmount);
        // the inserted rows are drawn like the template's
        QVERIFY(b.sh->format(first + i, column(nameCol)).borders != 0);
        // Checked on every line, so a row inserted without the template's number format is caught
        // as well as one without its frame.
        QCOMPARE(b.sh->format(first + i, column(lineCol)).numberFormat, QStringLiteral("#,##0.00"));
    }
    QCOMPARE(b.text(cell(captionAt, captionRow + shift)), caption);
    QCOMPARE(b.number(cell(totalCol, totalRow + shift)), 12.0 * lines);
    // The invoice writes a title and a rule before the name in this cell, the other two only the
    // name. The last 21 characters, the length of the name, fit all three.
    QCOMPARE(b.text(cell(signCol, signRow + shift)).right(21), QStringLiteral("Смирнов Олег Игоревич"));
    // nothing between the last line and the footer holds a line
    if (first + lines < captionRow + shift) QCOMPARE(b.text(cell(nameCol, first + lines)), QString());
    // the rows of the footer moved with their look: the total stays bold and bordered
    QVERIFY(b.sh->format(totalRow + shift, column(totalCol)).bold);
    // Formats are checked at the shifted row, because moving only the values would leave the
    // totals with the look of an ordinary line.
    QVERIFY(b.sh->format(totalRow + shift, column(totalCol)).borders != 0);
    QVERIFY(b.sh->format(captionRow + shift, column(captionAt)).bold);
}

void TestSaleDocuments::workOrderBlocksGrow_data()
{
    QTest::addColumn<int>("services");
    QTest::addColumn<int>("goods");
    QTest::newRow("no lines") << 0 << 0;
    // The blocks hold 26 services and 23 goods. These rows take each block empty, exactly full and
    // overfull, also with one growing while the other shrinks, because the place of the goods
    // depends on both.
    QTest::newRow("services only, more than their rows") << 30 << 0;
    QTest::newRow("goods only, more than their rows") << 0 << 25;
    QTest::newRow("both blocks over") << 28 << 24;
    QTest::newRow("both blocks full") << 26 << 23;
}

void TestSaleDocuments::workOrderBlocksGrow()
{
    QFETCH(int, services);
    QFETCH(int, goods);
    SaleShop sh;
    QVERIFY(sh.ok);
    const double op = sh.sale();
    // services 1 × 10.00 at 20 % (12.00), goods 1 × 5.00 without VAT, mixed in the list
    for (int i = 0; i < std::max(services, goods); ++i) {
        // Goods and services alternate until the shorter list runs out. The blocks must therefore
        // pick out their own lines and number them without gaps, even though their neighbours in
        // the sale belong to the other block.
        if (i < goods) sh.line(op, sh.cups, 1, 5, 0);
        if (i < services) sh.line(op, sh.card, 1, 10, 20);
    }
    QString file;
    QVERIFY(PrintWorkOrder(sh.f.s, op, &file).ok);
    Book b;
    QVERIFY(b.open(file));
    // Everything below the service lines moves by s1, and everything below the goods lines by s1 +
    // s2. With 28 services and 24 goods that is 2 and 3: the goods start on row 52 and their total
    // stands on row 76.
    const int s1 = services - 26; // the service block's rows 15..40
    const int s2 = goods - 23;    // the goods block's rows 50..72
    for (int i = 0; i < services; ++i) {
        QCOMPARE(b.number("C", 15 + i), double(i + 1));
        QCOMPARE(b.text("D", 15 + i), QStringLiteral("Доставка"));
        QCOMPARE(b.number("T", 15 + i), 12.0);
    }
    QCOMPARE(b.text("O", 41 + s1), QStringLiteral("Итого:"));
    QCOMPARE(b.number("T", 41 + s1), 12.0 * services);
    QCOMPARE(b.number("T", 42 + s1), 12.0 * services);
    // Only the opening words, 16 characters long, are compared here. The goods block below is
    // compared with its full sum in words.
    QCOMPARE(b.text("C", 44 + s1).left(16), QStringLiteral("Всего к оплате: "));
    // Each service carries 2.00 of VAT, so 30 of them give 60,00. A block with no lines has no VAT
    // and takes the exempt wording. The expected words come from SumPropis itself; workOrder()
    // compares them with written-out text.
    QCOMPARE(b.text("C", 45 + s1), services ? QStringLiteral("В т.ч. НДС %1,00 (").arg(2 * services)
                                                  + common::SumPropis(2.0 * services) + u')'
                                            : QStringLiteral("НДС не облагается"));
    QCOMPARE(b.text("C", 48 + s1), QStringLiteral("Товары (запчасти, материалы)"));
    for (int i = 0; i < goods; ++i) {
        QCOMPARE(b.number("C", 50 + s1 + i), double(i + 1));
        QCOMPARE(b.text("D", 50 + s1 + i), QStringLiteral("Чашка"));
        QCOMPARE(b.number("Z", 50 + s1 + i), 5.0);
    }
    QCOMPARE(b.text("T", 73 + s1 + s2), QStringLiteral("Итого:"));
    QCOMPARE(b.number("Z", 73 + s1 + s2), 5.0 * goods);
    QCOMPARE(b.number("Z", 74 + s1 + s2), 5.0 * goods);
    QCOMPARE(b.text("C", 76 + s1 + s2), QStringLiteral("Всего к оплате: ") + common::SumPropis(5.0 * goods));
    // The goods are sold at 0 %, so this wording is expected whether the block is empty or
    // overfull, and whatever VAT the services carry.
    QCOMPARE(b.text("C", 77 + s1 + s2), QStringLiteral("НДС не облагается"));
    QCOMPARE(b.text("C", 81 + s1 + s2), QStringLiteral("Исполнитель ______________________"));
    // The performer's line ends the sheet at every size, so neither block leaves spare rows behind
    // or cuts the footer short.
    QCOMPARE(b.sh->lastRow(), 81 + s1 + s2);
}

// The sale window names the printout by its button's caption.
void TestSaleDocuments::byButtonCaption_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");
    // The cells chosen for the four documents lie above their line rows, so the number of lines in
    // the sale does not move them.
    QTest::newRow("Счет") << QStringLiteral("Счет") << QStringLiteral("B13") << QStringLiteral("Счет на оплату № 17 от 06.03.2024");
    QTest::newRow("Счет-фактура") << QStringLiteral("Счет-фактура") << QStringLiteral("BI7")
                                  << QStringLiteral("от \"07\" марта 2024 г.");
    QTest::newRow("УПД") << QStringLiteral("УПД") << QStringLiteral("AB14") << QStringLiteral("российский рубль, 643");
    QTest::newRow("Заказ-наряд") << QStringLiteral("Заказ-наряд") << QStringLiteral("C4")
                                 << QStringLiteral("Заказ-наряд № 17\nот 06.03.2024");
}

void TestSaleDocuments::byButtonCaption()
{
    QFETCH(QString, which);
    QFETCH(QString, address);
    SaleShop sh;
    QVERIFY(sh.ok);
    const double op = sh.mixedSale();
    QString file;
    const reporting::Result r = PrintSaleDocument(sh.f.s, op, which, &file);
    QVERIFY2(r.ok, qPrintable(r.message));
    // Going through the caption must open the document once, just as calling its print function
    // directly does.
    QCOMPARE(sh.f.ui.opened, QStringList{file});
    Book b;
    QVERIFY(b.open(file));
    QTEST(b.text(address), "text");
    // The caption has to match exactly: one trailing space is enough for a refusal. The count in
    // the next check shows that the refused call opened nothing.
    QVERIFY(!PrintSaleDocument(sh.f.s, op, which + QStringLiteral(" "), nullptr).ok);
    QCOMPARE(sh.f.ui.opened.size(), 1);
}

void TestSaleDocuments::missingSaleOrTemplate()
{
    SaleShop sh;
    QVERIFY(sh.ok);
    for (const char* doc : {"scet", "scf", "upd", "order"}) {
        // No sale has this id. Each of the four must report failure with a message and accept a
        // null file pointer while doing so.
        const reporting::Result r = printer(QString::fromLatin1(doc))(sh.f.s, 987654321, nullptr);
        QVERIFY(!r.ok);
        QVERIFY(!r.message.isEmpty());
    }
    QVERIFY(sh.f.ui.opened.isEmpty());
    const double op = sh.mixedSale();
    // The sale is valid by now, so the missing template is the only reason left for the printing
    // to fail. The message must name the template, so that the user can tell which one is absent.
    QVERIFY(QFile::remove(QDir(sh.f.wd.path()).filePath(QStringLiteral("FORM_EXCEL/upd.xlsx"))));
    const reporting::Result r = PrintUpd(sh.f.s, op, nullptr);
    QVERIFY(!r.ok);
    QVERIFY(r.message.contains(QStringLiteral("upd")));
    QVERIFY(sh.f.ui.opened.isEmpty());
}

// Every document opens in LibreOffice and shows what was written.
void TestSaleDocuments::libreOfficeOpensThemAll()
{
    QString error;
    bool missing = false;
    const QMap<QString, QList<QStringList>> csv = ConvertToCsv(kept_.files, kept_.dir.path(), &error, &missing);
    // Comes before the other checks, so a machine without LibreOffice skips the test and does not
    // fail it.
    if (missing) QSKIP("LibreOffice (soffice) is not installed");
    // One workbook from each of the four document tests. A smaller number means that one of them
    // stopped before its keep() call.
    QCOMPARE(kept_.files.size(), 4);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A kind that was not converted gives an empty sheet here, so the cell checks on it fail.
    auto rows = [&](const char* kind) { return csv.value(QString::fromLatin1(kind)); };
    const auto scet = rows("scet");
    QCOMPARE(CsvAt(scet, QStringLiteral("B13")), QStringLiteral("Счет на оплату № 17 от 06.03.2024"));
    QCOMPARE(CsvAt(scet, QStringLiteral("D22")), QStringLiteral("Чай зеленый\n4600000000060 4601234567893"));
    QCOMPARE(CsvAt(scet, QStringLiteral("AF23")), QStringLiteral("1.05"));
    QCOMPARE(CsvAt(scet, QStringLiteral("AF27")), QStringLiteral("881.05"));
    QCOMPARE(CsvAt(scet, QStringLiteral("AF28")), QStringLiteral("160.11"));
    // The CSV holds what LibreOffice displays, not the raw value: 1041.16 under the format
    // #,##0.00 appears as 1,041.16. This checks that the formats survive along with the numbers.
    QCOMPARE(CsvAt(scet, QStringLiteral("AF29")), QStringLiteral("1,041.16"));
    QCOMPARE(CsvAt(scet, QStringLiteral("B32")),
             QStringLiteral("Одна тысяча сорок один рубль 16 копеек (в т.ч. НДС Сто шестьдесят рублей 11 копеек)"));
    const auto scf = rows("scf");
    QCOMPARE(CsvAt(scf, QStringLiteral("BI7")), QStringLiteral("от \"07\" марта 2024 г."));
    QCOMPARE(CsvAt(scf, QStringLiteral("BM26")), QStringLiteral("1.05"));
    QCOMPARE(CsvAt(scf, QStringLiteral("CV26")), QStringLiteral("0.11"));
    QCOMPARE(CsvAt(scf, QStringLiteral("DH26")), QStringLiteral("1.16"));
    QCOMPARE(CsvAt(scf, QStringLiteral("CV27")), QStringLiteral("-"));
    QCOMPARE(CsvAt(scf, QStringLiteral("DH29")), QStringLiteral("1,041.16"));
    const auto upd = rows("upd");
    // The date cell must be displayed as a date. A lost date format would show a bare serial
    // number here.
    QCOMPARE(CsvAt(upd, QStringLiteral("AD2")), QStringLiteral("07.03.2024"));
    QCOMPARE(CsvAt(upd, QStringLiteral("BG21")), QStringLiteral("0.11"));
    QCOMPARE(CsvAt(upd, QStringLiteral("BM24")), QStringLiteral("1,041.16"));
    QCOMPARE(CsvAt(upd, QStringLiteral("AJ26")), QStringLiteral("Смирнов Олег Игоревич"));
    const auto order = rows("order");
    QCOMPARE(CsvAt(order, QStringLiteral("C4")), QStringLiteral("Заказ-наряд № 17\nот 06.03.2024"));
    QCOMPARE(CsvAt(order, QStringLiteral("Z26")), QStringLiteral("1.16"));
    QCOMPARE(CsvAt(order, QStringLiteral("Z28")), QStringLiteral("441.16"));
    QCOMPARE(CsvAt(order, QStringLiteral("C32")), QStringLiteral("В т.ч. НДС 60,11 (Шестьдесят рублей 11 копеек)"));
}

// Runs the tests under QCoreApplication, so no display is needed. The moc output is included after
// it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSaleDocuments)
#include "test_sale_documents.moc"
