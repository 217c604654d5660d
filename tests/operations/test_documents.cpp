// The printed documents of receipts and payments: each is made from its
// template, carries the values of its cell map, drops its spare rows, and
// opens in LibreOffice with the same values.

#include "doc_fixture.h"
#include "op_fixture.h"
#include "warehouse/ledger/ledger.h"
#include "warehouse/operations/batch.h"
#include "warehouse/operations/documents.h"

#include <QTest>

using namespace testing;
using namespace operations;

namespace {

// A receipt of 05.03.2024: tea 10 × 100.00 at 20 % (6 into A for the person,
// 4 into B), cups 2 × 80.50 without VAT into A.
struct Receipt {
    // Ids of the operation and its two batches; header is what ReadReceipt returned after saving.
    double op = 0, tea = 0, cups = 0;
    ReceiptHeader header;
};

// Each tuple in lines is warehouse, person, quantity, with person 0 for nobody. The callers keep
// kolvo equal to the sum of the line quantities, as in 10 = 6 + 4 for the tea.
double batchOf(OpShop& f, double op, double item, double kolvo, double cena, double stnds,
               const QList<std::tuple<double, double, double>>& lines)
{
    NewBatch nb;
    nb.idoper = op;
    nb.idtovar = item;
    nb.stnds = stnds;
    nb.dat = QDate(2024, 3, 5);
    nb.idpost = f.sup;
    double b = 0;
    AddReceiptBatch(f.s, nb, &b);
    for (const auto& [sklad, mol, qty] : lines) {
        double l = 0;
        AddReceiptLine(f.s, b, sklad, qty, QDate(2024, 3, 5), &l);
        // AddReceiptLine takes no person, so the new line is read back, given its person and saved
        // again.
        LineCard lc = *ReadLine(f.s, l);
        lc.idmol = mol;
        SaveLine(f.s, lc);
    }
    // Quantity and price enter the batch only here, since NewBatch is given neither.
    BatchSave bs;
    bs.id = b;
    bs.idtovar = item;
    bs.dat = QDate(2024, 3, 5);
    bs.kolvo = kolvo;
    bs.cena = cena;
    bs.stnds = stnds;
    bs.idpost = f.sup;
    SaveBatch(f.s, bs);
    return b;
}

// Builds the batches first, then saves the header and reads it back, so the print functions get a
// header as stored and not one put together by hand.
Receipt makeReceipt(OpShop& f)
{
    Receipt r;
    r.op = f.oper(QDate(2024, 3, 5));
    r.tea = batchOf(f, r.op, f.tea, 10, 100, 20, {{f.a, f.mol, 6}, {f.b, f.mol, 4}});
    r.cups = batchOf(f, r.op, f.cups, 2, 80.5, 0, {{f.a, 0, 2}});
    ReceiptSave rs;
    rs.id = r.op;
    rs.dat = QDate(2024, 3, 5);
    rs.numdok = QStringLiteral("Н-17");
    // One day before the operation date, so a document that prints the wrong one of the two is
    // caught.
    rs.datdok = QDate(2024, 3, 4);
    rs.note = QStringLiteral("по счету 5");
    rs.idsklad = f.a;
    rs.idpost = f.sup;
    rs.oplata = 1947;
    SaveReceipt(f.s, rs);
    r.header = *ReadReceipt(f.s, r.op);
    return r;
}

// Writes the payment row directly, tied to the supplier but to no receipt (idoper 0). kind goes
// into the oplata column, which the cash report filters on.
double payment(OpShop& f, const QDate& d, int ttype, double summa, const QString& num, double kind = 1946)
{
    const double id = f.s.GenId(QStringLiteral("deti"));
    f.s.exec(QStringLiteral("insert into oboplata (id, dat, ttype, summa, idoper, idpost, oplata, numdoc) "
                            "values (?, ?, ?, ?, 0, ?, ?, ?)"),
             {id, d, ttype, summa, f.sup, kind, num});
    f.s.PCommit();
    return id;
}

} // namespace

// Qt Test runs the slots in the order of declaration. The LibreOffice check has to stay last
// because it converts the workbooks the earlier slots kept; run alone it finds none.
class TestDocuments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void receiptAct();
    void receiptNote();
    void receiptNoteSpareRows_data();
    void receiptNoteSpareRows();
    void deliveryNote();
    void batchCard();
    void cashOrders();
    void cashReport_data();
    void cashReport();
    void formInUse();
    void libreOfficeOpensThemAll();

private:
    // keep() adds to the file list on every call, so each kind may be kept once only, or the final
    // count of seven no longer holds.
    KeptWorkbooks kept_;
    // A failed check inside leaves only the helper: it is recorded as a failure, but the calling
    // test goes on.
    void keep(const QString& file, const QString& kind) { kept_.keep(file, kind); }
};

// Without a valid folder for the kept workbooks no later copy could succeed, and a failure here
// stops the whole run.
void TestDocuments::initTestCase()
{
    QVERIFY(kept_.dir.isValid());
}

// Prints the act for the two-batch receipt and reads the cells back, from the heading down to the
// signature.
void TestDocuments::receiptAct()
{
    OpShop f;
    QVERIFY(f.ok);
    const Receipt r = makeReceipt(f);
    QString file;
    const reporting::Result res = PrintReceiptAct(f.s, r.header, &file);
    QVERIFY2(res.ok, qPrintable(res.message));
    // The name prefix, the folder and the single opened file show that the workbook was written to
    // the working folder and handed to the platform exactly once.
    QVERIFY(QFileInfo(file).fileName().startsWith(u'J'));
    QCOMPARE(QFileInfo(file).dir().dirName(), QStringLiteral("TMP_XLS"));
    QCOMPARE(f.ui.opened, QStringList{file});
    Book b;
    QVERIFY(b.open(file));
    QCOMPARE(b.text("A1"), QStringLiteral("Организация: ИП Смирнова"));
    // Both dates appear: the operation's own, then the supplier document's.
    QCOMPARE(b.text("A5"), QStringLiteral("Оприходование товаров  от 05.03.2024г., Документ № Н-17 от 04.03.2024"));
    QCOMPARE(b.text("A7"), QStringLiteral("Поставщик: ООО Ромашка"));
    QCOMPARE(b.number("A11"), 1.0);
    // One cell holds three lines: the name, the two codes with the group, and the section, which
    // is stored in mixed case but printed in capitals.
    QCOMPARE(b.text("D11"), QStringLiteral("Чай зеленый\n4600000000060 4601234567893 Напитки\nПРОДУКТЫ"));
    QCOMPARE(b.text("E11"), QStringLiteral("Склад А"));
    // One row per batch, not per warehouse line: the tea shows its full 10 although 4 of them went
    // into the second warehouse.
    QCOMPARE(b.number("F11"), 10.0);
    QCOMPARE(b.text("G11"), QStringLiteral("шт."));
    QCOMPARE(b.number("H11"), 100.0);
    QCOMPARE(b.number("I11"), 1000.0);
    QCOMPARE(b.number("A12"), 2.0);
    // 2 × 80.50 = 161.00.
    QCOMPARE(b.number("I12"), 161.0);
    // the spare rows went: the total follows the last row
    QCOMPARE(b.text("H13"), QStringLiteral("Итого:"));
    // 1000.00 + 161.00; the 20 % VAT on the tea is not part of the act.
    QCOMPARE(b.number("I13"), 1161.0);
    QCOMPARE(b.text("A16"), QStringLiteral("Сдал: ______________________"));
    // Nothing is left below the signature, so the spare rows were removed and not just blanked.
    QCOMPARE(b.sh->lastRow(), 16);
    // Row 12, column 9 is I12: the last item row keeps its borders after the rows under it are
    // gone.
    QVERIFY(b.sh->format(12, 9).borders != 0);
    keep(file, QStringLiteral("act"));
}

// The same receipt as in the act, but narrowed to one person, whose id selects the batches and
// whose name is printed as passed in.
void TestDocuments::receiptNote()
{
    OpShop f;
    QVERIFY(f.ok);
    const Receipt r = makeReceipt(f);
    QString file;
    const reporting::Result res =
        PrintReceiptNote(f.s, r.header, f.mol, QStringLiteral("ПЕТРОВ ИВАН СЕРГЕЕВИЧ"), &file);
    QVERIFY2(res.ok, qPrintable(res.message));
    Book b;
    QVERIFY(b.open(file));
    QCOMPARE(b.text("A1"), QStringLiteral("Организация: ИП Смирнова"));
    // Row 5, column 3 is C5, a true date cell and not text.
    QCOMPARE(b.sh->date(5, 3), QDate(2024, 3, 5));
    QCOMPARE(b.text("B7"), QStringLiteral("ПЕТРОВ ИВАН СЕРГЕЕВИЧ"));
    // only the person's batch: the tea went to him, the cups to nobody
    QCOMPARE(b.text("B11"), QStringLiteral("Чай зеленый\n4600000000060 4601234567893 Напитки\nПРОДУКТЫ"));
    QCOMPARE(b.text("C11"), QStringLiteral("Склад А"));
    // Both tea lines, 6 and 4, carry this person, hence the full 10.
    QCOMPARE(b.number("D11"), 10.0);
    QCOMPARE(b.text("E11"), QStringLiteral("шт."));
    QCOMPARE(b.number("F11"), 100.0);
    QCOMPARE(b.number("G11"), 1000.0);
    QCOMPARE(b.text("F12"), QStringLiteral("Итого:"));
    // The 161.00 of the cups stays out of the total as well.
    QCOMPARE(b.number("G12"), 1000.0);
    keep(file, QStringLiteral("note"));
}

// The cases sit on the edges of the template's twenty spare rows: none used, one used, all used,
// and two more than there are, so that rows must be added instead of removed.
void TestDocuments::receiptNoteSpareRows_data()
{
    QTest::addColumn<int>("batches");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("all twenty spare rows") << 20;
    QTest::newRow("more than the spare rows") << 22;
}

// Each batch is 1 × 2.00, so the expected total is twice the number of batches, and a lost or
// doubled row shows in the sum.
void TestDocuments::receiptNoteSpareRows()
{
    QFETCH(int, batches);
    OpShop f;
    QVERIFY(f.ok);
    const double op = f.oper(QDate(2024, 3, 5));
    for (int i = 0; i < batches; ++i) batchOf(f, op, f.cups, 1, 2, 0, {{f.a, f.mol, 1}});
    QString file;
    QVERIFY(PrintReceiptNote(f.s, *ReadReceipt(f.s, op), f.mol, QStringLiteral("ПЕТРОВ"), &file).ok);
    Book b;
    QVERIFY(b.open(file));
    // Items start at row 11 and the total follows directly: row 11 for no batches, 31 for twenty,
    // 33 for twenty-two.
    const int total = 11 + batches;
    QCOMPARE(b.text(QStringLiteral("F%1").arg(total)), QStringLiteral("Итого:"));
    QCOMPARE(b.number(QStringLiteral("G%1").arg(total)), 2.0 * batches);
    // The signature keeps its distance of three rows from the total, whether rows were removed or
    // added.
    QCOMPARE(b.text(QStringLiteral("A%1").arg(total + 3)), QStringLiteral("Материально ответственное лицо: ______________________"));
    // The last row's number equals the batch count, so batches of the same item are not merged.
    // With no batches the row above the total is not an item row, so it isn't checked.
    if (batches > 0) QCOMPARE(b.number(QStringLiteral("A%1").arg(total - 1)), double(batches));
}

// Checks the supplier's details, the VAT split of each row and the totals, then prints once more
// after the supplier has lost its account number.
void TestDocuments::deliveryNote()
{
    OpShop f;
    QVERIFY(f.ok);
    const Receipt r = makeReceipt(f);
    QString file;
    const reporting::Result res = PrintDeliveryNote(f.s, r.header, &file);
    QVERIFY2(res.ok, qPrintable(res.message));
    Book b;
    QVERIFY(b.open(file));
    QCOMPARE(b.text("G2"), QStringLiteral("ИП Смирнова"));
    QCOMPARE(b.text("H5"), QStringLiteral("ИП Смирнова"));
    // The date here is the operation's, 05.03, not the supplier document's 04.03.
    QCOMPARE(b.text("C3"), QStringLiteral("Накладная № Н-17\nот 05.03.2024 г."));
    QCOMPARE(b.text("H4"), QStringLiteral("ООО Ромашка"));
    // The two tax numbers are stored in separate columns and joined with a slash.
    QCOMPARE(b.text("H6"), QStringLiteral("7701234567 / 770101001"));
    QCOMPARE(b.text("H7"), QStringLiteral("г. Москва, ул. Лесная, 1"));
    // The leading space is part of the expected text. Account, bank and bank code come from three
    // columns.
    QCOMPARE(b.text("H8"), QStringLiteral(" р/сч 40702810900000000001 в ПАО Банк БИК 044525000"));
    QCOMPARE(b.text("H9"), QStringLiteral("+7 495 000-00-00"));
    QCOMPARE(b.text("H10"), QStringLiteral("по счету 5"));
    QCOMPARE(b.number("C14"), 1.0);
    QCOMPARE(b.text("D14"), QStringLiteral("Чай зеленый"));
    QCOMPARE(b.text("M14"), QStringLiteral("4600000000060 4601234567893"));
    QCOMPARE(b.text("Q14"), QStringLiteral("шт."));
    QCOMPARE(b.number("T14"), 10.0);
    QCOMPARE(b.number("W14"), 100.0);
    // the header names what each amount column holds
    QCOMPARE(b.text("W13"), QStringLiteral("Цена без НДС"));
    QCOMPARE(b.text("AB13"), QStringLiteral("Сумма без НДС"));
    QCOMPARE(b.text("AF13"), QStringLiteral("Ставка НДС"));
    QCOMPARE(b.text("AH13"), QStringLiteral("Сумма НДС"));
    QCOMPARE(b.text("AL13"), QStringLiteral("Сумма с НДС"));
    // tea: 1000.00 + 20 % = 1200.00; cups: 161.00 without VAT
    QCOMPARE(b.number("AB14"), 1000.0);
    // The rate is written as text with its percent sign, unlike the amounts around it.
    QCOMPARE(b.text("AF14"), QStringLiteral("20%"));
    QCOMPARE(b.number("AH14"), 200.0);
    QCOMPARE(b.number("AL14"), 1200.0);
    QCOMPARE(b.number("AB15"), 161.0);
    QCOMPARE(b.text("AF15"), QStringLiteral("0%"));
    QCOMPARE(b.number("AH15"), 0.0);
    QCOMPARE(b.number("AL15"), 161.0);
    // spare rows 16..59 went; each amount column adds up to the total under it
    QCOMPARE(b.text("W16"), QStringLiteral("Итого:"));
    // Checks the sums between cells as printed: 1000 + 161 = 1161, 200 + 0 = 200, 1200 + 161 =
    // 1361.
    for (const char* col : {"AB", "AH", "AL"}) {
        const QString c = QString::fromLatin1(col);
        QCOMPARE(b.number(c + QStringLiteral("14")) + b.number(c + QStringLiteral("15")), b.number(c + QStringLiteral("16")));
    }
    QCOMPARE(b.number("AB16"), 1161.0);
    QCOMPARE(b.number("AH16"), 200.0);
    QCOMPARE(b.number("AL16"), 1361.0);
    // Across the total row: 1161.00 + 200.00 of VAT = 1361.00.
    QCOMPARE(b.number("AB16") + b.number("AH16"), b.number("AL16"));
    // what is to pay: the total with VAT, in figures and in words
    QCOMPARE(b.text("W17"), QStringLiteral("Всего к оплате (с НДС):"));
    QCOMPARE(b.number("AL17"), 1361.0);
    // The amount to pay stands only under the column with VAT.
    QCOMPARE(b.text("AB17"), QString());
    QCOMPARE(b.text("C19"), QStringLiteral("Всего к оплате: Одна тысяча триста шестьдесят один рубль 00 копеек"));
    QCOMPARE(b.text("C22"), QStringLiteral("Отпустил ______________________"));
    // no bank line without an account
    f.s.exec(QStringLiteral("update post set rsc = '' where id = ?"), {f.sup});
    QVERIFY(PrintDeliveryNote(f.s, r.header, &file).ok);
    Book c;
    QVERIFY(c.open(file));
    QCOMPARE(c.text("H8"), QString());
    // file now names the second print, so the workbook kept for LibreOffice is the one without the
    // bank line.
    keep(file, QStringLiteral("invoice"));
}

// Prints one batch with its receipts on the left and its write-offs on the right. The two lists
// start at the same row and fill down independently.
void TestDocuments::batchCard()
{
    OpShop f;
    QVERIFY(f.ok);
    const Receipt r = makeReceipt(f);
    // a write-off of 1 from A on 10.03.2024
    const double w = Shop(f.s).line(r.tea, warehouse::WriteOff, 0, f.a, 1, 0, QDate(2024, 3, 10));
    f.s.exec(QStringLiteral("update obrt2 set dokum = 'А-1', note = 'брак' where id = ?"), {w});
    // The warehouse narrows the update to the receipt line of 4, because the write-off was made
    // from the other warehouse.
    f.s.exec(QStringLiteral("update obrt2 set note = 'на витрину' where idobrt = ? and idsklad = ?"), {r.tea, f.b});
    warehouse::SetOi(f.s, r.tea);
    QString file;
    const reporting::Result res = PrintBatchCard(f.s, r.tea, &file);
    QVERIFY2(res.ok, qPrintable(res.message));
    Book b;
    QVERIFY(b.open(file));
    QCOMPARE(b.text("B1"), QStringLiteral("ИП Смирнова"));
    QCOMPARE(b.text("F9"), QStringLiteral("Чай зеленый"));
    QCOMPARE(b.text("C9"), QStringLiteral("Напитки"));
    QCOMPARE(b.text("A9"), QStringLiteral("ПРОДУКТЫ"));
    // The batch keeps its received quantity and sum, 10 and 1000.00, despite the write-off of 1.
    QCOMPARE(b.number("B15"), 10.0);
    QCOMPARE(b.number("C15"), 1000.0);
    QCOMPARE(b.sh->date(15, 4), QDate(2024, 3, 5));
    QCOMPARE(b.text("E15"), QStringLiteral("ООО Ромашка"));
    QCOMPARE(b.sh->date(15, 6), QDate(2024, 3, 5));
    // The two receipt lines take a row each: 6 in row 15, 4 in row 16.
    QCOMPARE(b.number("G15"), 6.0);
    QCOMPARE(b.text("H15"), QStringLiteral("Склад А"));
    QCOMPARE(b.number("G16"), 4.0);
    QCOMPARE(b.text("H16"), QStringLiteral("Склад Б"));
    QCOMPARE(b.text("I16"), QStringLiteral("на витрину"));
    // Date and document number share one text cell.
    QCOMPARE(b.text("J15"), QStringLiteral("10.03.2024 А-1"));
    QCOMPARE(b.number("K15"), 1.0);
    QCOMPARE(b.text("L15"), QStringLiteral("брак"));
    // There was one write-off only, so the right side of the second row stays empty.
    QCOMPARE(b.text("J16"), QString());
    keep(file, QStringLiteral("card"));
}

// The payment's direction picks the form: Incoming gives a file starting with pko, Outgoing one
// starting with ko2. The pairs of cells below are values that the incoming form shows in two
// places.
void TestDocuments::cashOrders()
{
    OpShop f;
    QVERIFY(f.ok);
    const double in = payment(f, QDate(2024, 3, 7), Incoming, 1234.56, QStringLiteral("15"));
    const double out = payment(f, QDate(2024, 3, 8), Outgoing, 500, QStringLiteral("7"));
    QString file;
    const reporting::Result r1 = PrintCashOrder(f.s, *ReadPayment(f.s, in), &file);
    QVERIFY2(r1.ok, qPrintable(r1.message));
    QVERIFY(QFileInfo(file).fileName().startsWith(QStringLiteral("pko")));
    Book p;
    QVERIFY(p.open(file));
    const QString words = QStringLiteral("Одна тысяча двести тридцать четыре рубля 56 копеек");
    for (const char* a : {"A7", "BW3"}) QCOMPARE(p.text(a), QStringLiteral("ООО Лютик"));
    for (const char* a : {"K21", "CF12"}) QCOMPARE(p.text(a), QStringLiteral("ООО Ромашка"));
    for (const char* a : {"AQ13", "CX9"}) QCOMPARE(p.text(a), QStringLiteral("15"));
    QCOMPARE(p.text("BB13"), QStringLiteral("07.03.2024"));
    // The date is split into three cells here, with the month as a word in the genitive, while
    // BB13 has it whole.
    QCOMPARE(p.text("CA10"), QStringLiteral("07"));
    QCOMPARE(p.text("CG10"), QStringLiteral("марта"));
    QCOMPARE(p.text("CW10"), QStringLiteral("2024"));
    QCOMPARE(p.number("AO19"), 1234.56);
    // Column 41 is AO (26 + 15), the amount cell just read.
    QCOMPARE(p.sh->format(19, 41).numberFormat, QStringLiteral("#,##0.00"));
    // These cells take only the kopecks of 1234.56.
    for (const char* a : {"CC19", "CY19"}) QCOMPARE(p.text(a), QStringLiteral("56"));
    for (const char* a : {"H25", "BW21"}) QCOMPARE(p.text(a), words);
    // The accountant's full name is cut to surname and initials; the cashier's is stored short
    // already and passes unchanged.
    for (const char* a : {"AH32", "CW32"}) QCOMPARE(p.text(a), QStringLiteral("Сидорова А.П."));
    for (const char* a : {"AH34", "CN34"}) QCOMPARE(p.text(a), QStringLiteral("Кузнецова Е.В."));
    keep(file, QStringLiteral("pko"));

    // the amount is rounded to kopecks before it is written
    PaymentRecord odd = *ReadPayment(f.s, out);
    QVERIFY(PrintCashOrder(f.s, odd, &file).ok);
    QVERIFY(QFileInfo(file).fileName().startsWith(QStringLiteral("ko2")));
    Book k;
    QVERIFY(k.open(file));
    QCOMPARE(k.text("A5"), QStringLiteral("ООО Лютик"));
    QCOMPARE(k.text("G18"), QStringLiteral("ООО Ромашка"));
    QCOMPARE(k.text("O34"), QStringLiteral("Директор"));
    // On this form the director's name is shortened, while the accountant's in S38 is printed in
    // full.
    QCOMPARE(k.text("AD34"), QStringLiteral("Смирнов О.И."));
    QCOMPARE(k.text("S38"), QStringLiteral("Сидорова Анна Павловна"));
    QCOMPARE(k.text("S58"), QStringLiteral("Кузнецова Е.В."));
    QCOMPARE(k.text("F25"), QStringLiteral("Пятьсот рублей 00 копеек"));
    QCOMPARE(k.text("AD12"), QStringLiteral("7"));
    // The payment has no document date of its own, so its payment date is used.
    QCOMPARE(k.text("AI12"), QStringLiteral("08.03.2024"));
    QCOMPARE(k.number("AD16"), 500.0);
    keep(file, QStringLiteral("ko2"));
    // a document date of its own is the order's date
    odd.datdoc = QDate(2024, 3, 9);
    odd.summa = 20.005;
    QVERIFY(PrintCashOrder(f.s, odd, &file).ok);
    Book k2;
    QVERIFY(k2.open(file));
    QCOMPARE(k2.text("AI12"), QStringLiteral("09.03.2024"));
    // The half kopeck goes up, 20.005 to 20.01, and the words are built from the same rounded
    // amount. This print is not kept, so ko2 stays the order for 500.
    QCOMPARE(k2.number("AD16"), 20.01);
    QCOMPARE(k2.text("F25"), QStringLiteral("Двадцать рублей 01 копейка"));
}

// Both cases list the same rows, since every payment here belongs to the one supplier; what
// differs is whether the balances are shown.
void TestDocuments::cashReport_data()
{
    QTest::addColumn<bool>("onePartner");
    QTest::newRow("all counterparties") << false;
    QTest::newRow("one counterparty") << true;
}

void TestDocuments::cashReport()
{
    QFETCH(bool, onePartner);
    OpShop f;
    QVERIFY(f.ok);
    // Lies before the period, so it is not listed and only feeds the opening balance of 100.
    payment(f, QDate(2024, 2, 20), Incoming, 100, QStringLiteral("1"));
    payment(f, QDate(2024, 3, 7), Incoming, 1234.56, QStringLiteral("15"));
    payment(f, QDate(2024, 3, 8), Outgoing, 500, QStringLiteral("7"));
    payment(f, QDate(2024, 3, 9), Outgoing, 9, QStringLiteral("8"), 1947); // another kind
    PaymentFilter flt;
    flt.oplata = 1946;
    // An idpost of 0 means all counterparties.
    flt.idpost = onePartner ? f.sup : 0;
    flt.dateOn = true;
    flt.from = QDate(2024, 3, 1);
    flt.to = QDate(2024, 3, 31);
    QString file;
    const reporting::Result res = PrintCashReport(f.s, flt, QStringLiteral("Касса"), &file);
    QVERIFY2(res.ok, qPrintable(res.message));
    QVERIFY(QFileInfo(file).fileName().startsWith(QStringLiteral("kn")));
    Book b;
    QVERIFY(b.open(file));
    QCOMPARE(b.text("A1"), QStringLiteral("Касса отчет за период: 01.03.2024 - 31.03.2024"));
    // With one counterparty chosen, the opening and closing balances are left blank.
    QCOMPARE(b.text("E2"), onePartner ? QString() : QStringLiteral("Остаток:"));
    QCOMPARE(b.text("F2"), onePartner ? QString() : QStringLiteral("100"));
    // The newest payment comes first: 08.03 in row 5, 07.03 in row 6.
    QCOMPARE(b.sh->date(5, 1), QDate(2024, 3, 8));
    QCOMPARE(b.text("B5"), QStringLiteral("7"));
    QCOMPARE(b.text("C5"), QStringLiteral("ООО Ромашка"));
    // Incoming amounts stand in E and outgoing in F; the other cell of the row stays empty.
    QCOMPARE(b.text("E5"), QString());
    QCOMPARE(b.number("F5"), 500.0);
    QCOMPARE(b.sh->date(6, 1), QDate(2024, 3, 7));
    QCOMPARE(b.number("E6"), 1234.56);
    QCOMPARE(b.text("F6"), QString());
    // The totals cover the period only: neither the earlier 100 nor the 9 of another kind is in
    // them.
    QCOMPARE(b.number("E7"), 1234.56);
    QCOMPARE(b.number("F7"), 500.0);
    QCOMPARE(b.text("E10"), onePartner ? QString() : QStringLiteral("Остаток:"));
    // 100 + 1234.56 − 500 = 834.56, the opening balance plus the movement of the period.
    QCOMPARE(b.text("F10"), onePartner ? QString() : QStringLiteral("834.56"));
    QVERIFY(b.sh->format(6, 3).borders != 0);
    // The LibreOffice check reads both balances, so the case that shows them is the one kept.
    if (!onePartner) keep(file, QStringLiteral("kn"));
}

// With the template gone, printing must report failure, name the form in its message and open
// nothing.
void TestDocuments::formInUse()
{
    OpShop f;
    QVERIFY(f.ok);
    QVERIFY(QFile::remove(QDir(f.wd.path()).filePath(QStringLiteral("FORM_EXCEL/накладная.xlsx"))));
    // The template is looked for before the header matters, so an empty one will do; no output
    // path is asked for either.
    const reporting::Result r = PrintDeliveryNote(f.s, ReceiptHeader{}, nullptr);
    QVERIFY(!r.ok);
    QVERIFY(r.message.contains(QStringLiteral("накладная")));
    QVERIFY(f.ui.opened.isEmpty());
}

// Every kind of document opens in LibreOffice and shows what was written.
void TestDocuments::libreOfficeOpensThemAll()
{
    QString error;
    bool missing = false;
    const QMap<QString, QList<QStringList>> csv = ConvertToCsv(kept_.files, kept_.dir.path(), &error, &missing);
    // An absent LibreOffice skips the test and comes before the count, so such a machine reports
    // no failure here.
    if (missing) QSKIP("LibreOffice (soffice) is not installed");
    // Act, note, invoice, card, pko, ko2 and kn. A test that stopped before its keep() makes this
    // fail too.
    QCOMPARE(kept_.files.size(), 7);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The result is keyed by the kind each workbook was kept under; an unknown kind gives an empty
    // table.
    auto rows = [&](const char* kind) { return csv.value(QString::fromLatin1(kind)); };
    const auto act = rows("act");
    QCOMPARE(CsvAt(act, QStringLiteral("A5")), QStringLiteral("Оприходование товаров  от 05.03.2024г., Документ № Н-17 от 04.03.2024"));
    // The CSV holds what a reader sees, so the number format is checked as well: 1000 appears as
    // 1,000.00.
    QCOMPARE(CsvAt(act, QStringLiteral("I11")), QStringLiteral("1,000.00"));
    QCOMPARE(CsvAt(act, QStringLiteral("I13")), QStringLiteral("1,161.00"));
    const auto note = rows("note");
    // A date cell in the workbook, shown here through its format.
    QCOMPARE(CsvAt(note, QStringLiteral("C5")), QStringLiteral("05.03.2024"));
    QCOMPARE(CsvAt(note, QStringLiteral("B7")), QStringLiteral("ПЕТРОВ ИВАН СЕРГЕЕВИЧ"));
    QCOMPARE(CsvAt(note, QStringLiteral("G12")), QStringLiteral("1,000.00"));
    const auto inv = rows("invoice");
    QCOMPARE(CsvAt(inv, QStringLiteral("C3")), QStringLiteral("Накладная № Н-17\nот 05.03.2024 г."));
    QCOMPARE(CsvAt(inv, QStringLiteral("AB14")), QStringLiteral("1,000.00"));
    QCOMPARE(CsvAt(inv, QStringLiteral("AF14")), QStringLiteral("20%"));
    QCOMPARE(CsvAt(inv, QStringLiteral("AH14")), QStringLiteral("200.00"));
    QCOMPARE(CsvAt(inv, QStringLiteral("AL14")), QStringLiteral("1,200.00"));
    QCOMPARE(CsvAt(inv, QStringLiteral("AB16")), QStringLiteral("1,161.00"));
    QCOMPARE(CsvAt(inv, QStringLiteral("AH16")), QStringLiteral("200.00"));
    QCOMPARE(CsvAt(inv, QStringLiteral("AL16")), QStringLiteral("1,361.00"));
    // The totals have to survive the conversion with the same values that deliveryNote read from
    // the cells.
    QCOMPARE(CsvAt(inv, QStringLiteral("AL17")), QStringLiteral("1,361.00"));
    QCOMPARE(CsvAt(inv, QStringLiteral("C19")), QStringLiteral("Всего к оплате: Одна тысяча триста шестьдесят один рубль 00 копеек"));
    const auto card = rows("card");
    QCOMPARE(CsvAt(card, QStringLiteral("F9")), QStringLiteral("Чай зеленый"));
    QCOMPARE(CsvAt(card, QStringLiteral("D15")), QStringLiteral("05.03.2024"));
    QCOMPARE(CsvAt(card, QStringLiteral("J15")), QStringLiteral("10.03.2024 А-1"));
    const auto pko = rows("pko");
    QCOMPARE(CsvAt(pko, QStringLiteral("AO19")), QStringLiteral("1,234.56"));
    QCOMPARE(CsvAt(pko, QStringLiteral("H25")), QStringLiteral("Одна тысяча двести тридцать четыре рубля 56 копеек"));
    QCOMPARE(CsvAt(pko, QStringLiteral("CG10")), QStringLiteral("марта"));
    QCOMPARE(CsvAt(pko, QStringLiteral("CW32")), QStringLiteral("Сидорова А.П."));
    const auto ko2 = rows("ko2");
    QCOMPARE(CsvAt(ko2, QStringLiteral("AD16")), QStringLiteral("500.00"));
    QCOMPARE(CsvAt(ko2, QStringLiteral("F25")), QStringLiteral("Пятьсот рублей 00 копеек"));
    // Still the payment date, because the kept order was printed before the document date was set.
    QCOMPARE(CsvAt(ko2, QStringLiteral("AI12")), QStringLiteral("08.03.2024"));
    const auto kn = rows("kn");
    QCOMPARE(CsvAt(kn, QStringLiteral("A5")), QStringLiteral("08.03.2024"));
    // Read directly from the workbook this cell gave a plain 100; the two decimals come from its
    // format.
    QCOMPARE(CsvAt(kn, QStringLiteral("F2")), QStringLiteral("100.00"));
    QCOMPARE(CsvAt(kn, QStringLiteral("F10")), QStringLiteral("834.56"));
}

// Runs on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestDocuments)
#include "test_documents.moc"
