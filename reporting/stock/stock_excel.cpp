// The stock reports' workbooks, written from the shown rows of their work tables.

#include "core/common/dates.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "stock.h"
#include "warehouse/ledger/ledger.h"

#include <QSqlQuery>

namespace reporting::stock {

namespace {

// The shown rows of a work table, one field map per row, in the shown order.
class Rows {
public:
    // Runs the table's shown() query once, on construction. The table is held by reference for the
    // field lookups, so it must outlive this object.
    explicit Rows(WorkTable& t) : t_(t), q_(t.shown()) {}
    // A fresh query stands before its first row, so next() has to return true before any field is
    // read.
    bool next() { return q_.next(); }
    // The query's columns sit one to the right of the table's field indexes: the field with index
    // 0 is read from value(1). Without the + 1 every field would show its left neighbour.
    QVariant operator[](const QString& field) const { return q_.value(t_.fieldIndex(field) + 1); }
    double num(const QString& field) const { return (*this)[field].toDouble(); }
    // Trimming lets the callers' isEmpty() tests treat a field of blanks as an empty one.
    QString text(const QString& field) const { return (*this)[field].toString().trimmed(); }
    // Dates are read as ISO text; an empty or malformed one gives an invalid QDate, which the
    // callers test with isValid() before they fill the cell.
    QDate date(const QString& field) const { return QDate::fromString((*this)[field].toString(), Qt::ISODate); }

private:
    WorkTable& t_;
    QSqlQuery q_;
};

// A name with a second line under it, when there is one.
QString TwoLines(const QString& first, const QString& second)
{
    // Only a truly empty second text drops the line break. The callers pass the result of Joined,
    // which is empty when all its parts are blank.
    return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
}

// Words joined by blanks, empty ones left out.
QString Joined(const QStringList& parts)
{
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) kept << p.trimmed();
    return kept.join(QLatin1Char(' '));
}

// Last step of each export. The path is handed out before finish() runs, so the caller has it even
// when finish() reports a failure; the early returns of the exports leave *workFile as it was.
Result Finish(ExcelReport& r, QString* workFile)
{
    if (workFile) *workFile = r.workFile();
    return r.finish();
}

QVariant NonZero(double v)
{
    // An amount that counts as 0 becomes an empty text, so its cell shows nothing instead of 0;
    // other amounts stay numbers.
    return common::IsZeroAmount(v) ? QVariant(QString()) : QVariant(v);
}

} // namespace

Result ExcelVedomOS(WorkTable& t, const VedomInput& in, const VedomTotals& totals, QString* workFile)
{
    // Without a work table no report is started and the caller gets a default Result.
    if (!t.isCreated()) return {};
    ExcelReport rep(QStringLiteral("ведомость_ос"));
    if (Result r = rep.start(); !r.ok) return r;
    rep.cell(QStringLiteral("A1"), QStringLiteral("Движение по складу"));
    rep.cell(QStringLiteral("A2"), QStringLiteral("за период ") + common::DateText(in.from) + QStringLiteral(" - ")
                                       + common::DateText(in.to));
    rep.cell(QStringLiteral("A3"), QStringLiteral("Склад: ") + in.skladName + QLatin1Char(' ') + in.filter.Description());
    // The last argument is the last column the rows use, here 13 for SOI; it has to grow with any
    // column added below.
    rep.beginRows(5, 6, 13);
    Rows row(t);
    while (row.next()) {
        // Columns 8 to 11 are set for some rows only, so the buffer is emptied first; otherwise an
        // item without receipts could show the figures of the item before it.
        rep.clearBuffer();
        rep.set(1, row.text(QStringLiteral("NAMEG")));
        // The codes go under the name: KOD "12" with an empty KOD5 gives the name, a line break
        // and "12"; with both empty there is no second line.
        rep.set(2, TwoLines(row.text(QStringLiteral("NAMET")),
                            Joined({row.text(QStringLiteral("KOD")), row.text(QStringLiteral("KOD5"))})));
        rep.set(4, row.text(QStringLiteral("EDIZM")));
        rep.set(5, row.num(QStringLiteral("CENA")));
        rep.set(6, row.num(QStringLiteral("OW")));
        rep.set(7, row.num(QStringLiteral("SOW")));
        // The quantity decides for both cells: with nothing received the value in column 9 stays
        // blank too. The issued pair below works the same way.
        if (!common::IsZeroAmount(row.num(QStringLiteral("PLUS")))) {
            rep.set(8, row.num(QStringLiteral("PLUS")));
            rep.set(9, row.num(QStringLiteral("SPLUS")));
        }
        if (!common::IsZeroAmount(row.num(QStringLiteral("MINUS")))) {
            rep.set(10, row.num(QStringLiteral("MINUS")));
            rep.set(11, row.num(QStringLiteral("SMINUS")));
        }
        rep.set(12, row.num(QStringLiteral("OI")));
        rep.set(13, row.num(QStringLiteral("SOI")));
        rep.writeRow();
    }
    rep.drawBorders();
    rep.clearBuffer();
    // The totals are those passed in, not sums of the rows written above, so they must come from
    // the same build of the table. Only the value columns get one; quantities of different items
    // are not added up.
    rep.set(7, totals.ow.amount());
    rep.set(9, totals.plus.amount());
    rep.set(11, totals.minus.amount());
    rep.set(13, totals.oi.amount());
    const int tr = rep.writeTotals();
    rep.sheet().setBold(xlsx::Range{tr, 1, tr, 13});
    return Finish(rep, workFile);
}

Result ExcelJurnalOS(WorkTable& t, const QDate& date, const QString& filterText, const QList<Warehouse>& warehouses,
                     QString* workFile)
{
    if (!t.isCreated()) return {};
    ExcelReport rep(QStringLiteral("журнал_ос"));
    if (Result r = rep.start(); !r.ok) return r;
    // The list must be the one the table was built with, in the same order: a warehouse's place in
    // it picks both its sheet column and its JurnalSlot field.
    const int n = int(warehouses.size());
    const int firstW = 4;                         // D
    // With 3 warehouses this is 6 and the total stays in 54. With 50 it is 53, which uses up the
    // spare column, and the total still stays in 54; with 51 it is 54 and the total moves to 55.
    const int lastW = firstW + n - 1;
    // The template's total is BB (54) after 49 warehouse columns and a spare
    // one; more warehouses push it to the column right after them.
    const int totalCol = std::max(54, lastW + 1);
    xlsx::Sheet& sh = rep.sheet();
    // Columns past the template's carry the look of its warehouse columns.
    for (int c = 55; c <= totalCol; ++c) {
        xlsx::StyleChange look;
        look.numberFormat = QStringLiteral("#,##0.##");
        sh.applyColumnStyle(c, look);
        // The width is copied from column D; 10 stands in when the sheet gives no positive width
        // for it.
        sh.setColumnWidth(c, sh.columnWidth(firstW) > 0 ? sh.columnWidth(firstW) : 10);
    }
    rep.cell(QStringLiteral("A3"), QStringLiteral("Остатки на ") + common::DateText(date));
    rep.cell(QStringLiteral("A5"), filterText);
    // the grid's titles, the total under its own title over its own column
    sh.setValue(10, 1, QStringLiteral("Наименование"));
    sh.setValue(10, 2, QStringLiteral("Код / Произв."));
    sh.setValue(10, 3, QStringLiteral("Цена реал."));
    // Uses the same firstW + k as the row loop below, so each title stands over its own balances.
    for (int k = 0; k < n; ++k) sh.setValue(10, firstW + k, warehouses[k].name);
    sh.setValue(10, totalCol, QStringLiteral("Итого"));
    // Columns 55 and up have no heading of the template's, so rows 10 and 11 get its look here,
    // the total's column included.
    if (totalCol > 54) {
        xlsx::StyleChange head;
        head.bold = true;
        head.wrap = true;
        head.hAlign = xlsx::HAlign::Center;
        head.fill = QColor(239, 239, 239);
        sh.applyStyle(xlsx::Range{10, 55, 11, totalCol}, head);
    }
    rep.beginRows(11, 12, totalCol);
    Rows row(t);
    while (row.next()) {
        rep.clearBuffer();
        rep.set(1, row.text(QStringLiteral("NAMET")) + QStringLiteral(", ") + row.text(QStringLiteral("EDIZM"))
                       + QLatin1Char('\n') + row.text(QStringLiteral("NAMEG")));
        rep.set(2, row.text(QStringLiteral("KODT")) + QLatin1Char('\n') + row.text(QStringLiteral("KODT5")));
        rep.set(3, row.num(QStringLiteral("CENAR")));
        // A warehouse without a balance of the item leaves its cell blank, which keeps a wide
        // sheet readable.
        for (int k = 0; k < n; ++k) rep.set(firstW + k, NonZero(row.num(JurnalSlot(k))));
        rep.set(totalCol, row.num(QStringLiteral("ITOGO")));
        rep.writeRow();
    }
    rep.drawBorders();
    // Hides the unused columns between the last warehouse and the total: with 3 warehouses these
    // are 7 to 53. From 50 warehouses on the total follows directly and nothing is hidden.
    for (int c = lastW + 1; c < totalCol; ++c) sh.setColumnHidden(c);
    return Finish(rep, workFile);
}

Result ExcelSkladMol(WorkTable& t, const SkladMolInput& in, QString* workFile)
{
    if (!t.isCreated()) return {};
    ExcelReport rep(QStringLiteral("складмол"));
    if (Result r = rep.start(); !r.ok) return r;
    xlsx::Sheet& sh = rep.sheet();
    rep.cell(QStringLiteral("A1"), QStringLiteral("Остатки на ") + common::DateText(in.date));
    // Only the person-first order writes these two titles; in the other order A3 and B3 stay as
    // the template has them.
    if (in.molFirst) {
        rep.cell(QStringLiteral("A3"), QStringLiteral("МОЛ"));
        rep.cell(QStringLiteral("B3"), QStringLiteral("Склад"));
    }
    rep.beginRows(5, 5, 8);
    const QColor lavender = mainwin::colors::lavender(), yellow = mainwin::colors::yellow();
    // a subtotal line: the name in its column, the sum in F
    auto subtotal = [&](int nameCol, const QString& name, Kopecks sum, bool outer) {
        // Shares the row buffer with the detail rows, so a subtotal has to be written before the
        // next detail row starts filling it.
        rep.clearBuffer();
        rep.set(nameCol, QStringLiteral("Итого по ") + name);
        rep.set(6, sum.amount());
        // writeRow() returns the number of the row it wrote, which the styling needs: subtotals
        // fall at rows known only while writing.
        const int r = rep.writeRow();
        const xlsx::Range line{r, 1, r, 8};
        sh.setItalic(line);
        if (outer) sh.setBold(line);
        sh.setFill(line, outer ? yellow : lavender);
    };
    Rows row(t);
    // False until the first row is read. It keeps that row from closing a group that never opened,
    // and an empty table from getting subtotals after the loop.
    bool have = false;
    QString outerKey, innerKey, outerName, innerName;
    Kopecks outerSum, innerSum, total;
    while (row.next()) {
        const QString sklad = row.text(QStringLiteral("NAMES"));
        const QString mol = row.text(QStringLiteral("NAMEM"));
        // Grouping by id keeps two warehouses of the same name apart. Format 'f' with 0 decimals
        // writes all digits; the default format keeps six, so 1234567 and 1234568 would both
        // become 1.23457e+06. Persons are grouped by their shown name.
        const QString skladKey = QString::number(row.num(QStringLiteral("IDSKLAD")), 'f', 0);
        const QString outerNow = in.molFirst ? mol : skladKey;
        const QString innerNow = in.molFirst ? skladKey : mol;
        // A group closes when its key changes, so the rows must come sorted by the same molFirst
        // as used here. The outer key is tested too, because the same person may end one warehouse
        // and start the next. Example: rows (1, A, 100), (1, B, 50), (2, B, 30): the third first
        // writes 50 for B, then 150 for warehouse 1, and both sums restart.
        if (have && (outerNow != outerKey || innerNow != innerKey)) {
            subtotal(2, innerName, innerSum, false);
            innerSum = Kopecks();
            if (outerNow != outerKey) {
                subtotal(1, outerName, outerSum, true);
                outerSum = Kopecks();
            }
        }
        have = true;
        outerKey = outerNow;
        innerKey = innerNow;
        outerName = in.molFirst ? mol : sklad;
        innerName = in.molFirst ? sklad : mol;
        // Converted once per row; the same value is printed and added to all three sums, so the
        // printed rows, subtotals and total agree.
        const Kopecks sum = Kopecks::of(row.num(QStringLiteral("SUMMA")));
        outerSum += sum;
        innerSum += sum;
        total += sum;
        rep.clearBuffer();
        rep.set(1, outerName);
        rep.set(2, innerName);
        rep.set(3, TwoLines(row.text(QStringLiteral("NAMET")),
                            Joined({row.text(QStringLiteral("NAMEG")), row.text(QStringLiteral("KODT")),
                                    row.text(QStringLiteral("KODT5"))})));
        const double kolvo = row.num(QStringLiteral("KOLVO"));
        // Person first, the quantity is a number in the cell; otherwise it is a text with its
        // unit, which Excel cannot add up.
        if (in.molFirst) rep.set(4, kolvo);
        else rep.set(4, common::FormatEdit(kolvo) + QLatin1Char(' ') + row.text(QStringLiteral("EDIZM")));
        rep.set(5, row.num(QStringLiteral("CENA")));
        rep.set(6, sum.amount());
        const QDate dat = row.date(QStringLiteral("DAT"));
        if (dat.isValid()) rep.set(7, dat);
        QString h = row.text(QStringLiteral("MODEL"));
        if (!row.text(QStringLiteral("SER")).isEmpty()) h += QStringLiteral("\nСер № ") + row.text(QStringLiteral("SER"));
        if (!row.text(QStringLiteral("INV")).isEmpty()) h += QStringLiteral("\nИнв.№ ") + row.text(QStringLiteral("INV"));
        rep.set(8, h);
        rep.writeRow();
    }
    // No key change follows the last row, so its two groups are closed here, the inner one first
    // as in the loop.
    if (have) {
        subtotal(2, innerName, innerSum, false);
        subtotal(1, outerName, outerSum, true);
    }
    rep.drawBorders();
    rep.clearBuffer();
    rep.set(6, total.amount());
    const int tr = rep.writeTotals();
    // Only the sum's cell is styled, with an outline of its own, since the borders of the rows
    // were drawn before this line was written.
    const xlsx::Range cell = xlsx::Range::cell(tr, 6);
    sh.setBold(cell);
    sh.setItalic(cell);
    sh.setFill(cell, yellow);
    sh.setBorders(cell, xlsx::BorderOutline);
    return Finish(rep, workFile);
}

Result ExcelVedVyb(WorkTable& t, const VedVybInput& in, const QString& filterText, QString* workFile)
{
    if (!t.isCreated()) return {};
    ExcelReport rep(QStringLiteral("выбытие_ос"));
    if (Result r = rep.start(); !r.ok) return r;
    // Any type other than Sale gets the write-off title.
    rep.cell(QStringLiteral("A3"), (in.ttype == warehouse::Sale ? QStringLiteral("Ведомость по продажам за ")
                                                                : QStringLiteral("Ведомость по списанию за "))
                                       + QString::number(in.year) + QStringLiteral(" год"));
    rep.cell(QStringLiteral("A5"), QString());
    rep.cell(QStringLiteral("A7"), filterText);
    rep.beginRows(11, 12, 14);
    Rows row(t);
    while (row.next()) {
        rep.clearBuffer();
        // The totals are an ordinary row of the table, told by the negative IDTOVAR, so this
        // export sums nothing and calls no writeTotals().
        const bool totals = row.num(QStringLiteral("IDTOVAR")) < 0;
        rep.set(1, totals ? row.text(QStringLiteral("NAMET"))
                          : TwoLines(row.text(QStringLiteral("NAMET")),
                                     Joined({row.text(QStringLiteral("NAMEG")), row.text(QStringLiteral("KODT")),
                                             row.text(QStringLiteral("KODT5"))})));
        // Month m goes to column 1 + m: MES1 to column 2, MES12 to column 13, with ITOG after them
        // in 14.
        for (int m = 1; m <= 12; ++m) rep.set(1 + m, NonZero(row.num(QStringLiteral("MES%1").arg(m))));
        rep.set(14, row.num(QStringLiteral("ITOG")));
        const int r = rep.writeRow();
        if (totals) rep.sheet().setBold(xlsx::Range{r, 1, r, 14});
    }
    rep.drawBorders();
    return Finish(rep, workFile);
}

Result ExcelRepOprix(WorkTable& t, QString* workFile)
{
    if (!t.isCreated()) return {};
    ExcelReport rep(QStringLiteral("оприход"), QStringLiteral("P"));
    if (Result r = rep.start(); !r.ok) return r;
    xlsx::Sheet& sh = rep.sheet();
    rep.cell(QStringLiteral("A1"), QStringLiteral("Отчет по неоприходованному товару "));
    rep.beginRows(5, 5, 5);
    Rows row(t);
    while (row.next()) {
        rep.clearBuffer();
        const int level = int(row.num(QStringLiteral("UROVEN")));
        rep.set(1, row.text(QStringLiteral("NAMEP")));
        // Item and receipt date exist on the batch rows only; on the other levels columns 2 and 3
        // stay empty, while both quantities are written for every level.
        if (level == 3) {
            QString item = row.text(QStringLiteral("NAMET"));
            if (!row.text(QStringLiteral("KODT")).isEmpty()) item += QStringLiteral(", код: ") + row.text(QStringLiteral("KODT"));
            rep.set(2, item + QLatin1Char('\n') + row.text(QStringLiteral("NAMEG")));
            const QDate d = row.date(QStringLiteral("DAT"));
            if (d.isValid()) rep.set(3, d);
        }
        rep.set(4, row.num(QStringLiteral("KOLVO")));
        rep.set(5, row.num(QStringLiteral("PLUS")));
        const int r = rep.writeRow();
        // Supplier rows (level 1) turn lavender; any level other than 1 and 3 falls through to
        // yellow.
        if (level != 3) {
            const xlsx::Range line{r, 1, r, 5};
            sh.setItalic(line);
            sh.setBold(line);
            sh.setFill(line, level == 1 ? mainwin::colors::lavender() : mainwin::colors::yellow());
        }
    }
    rep.drawBorders();
    return Finish(rep, workFile);
}

Result ExportJournal(db::Session& s, const warehouse::JournalFilter& jf, const warehouse::GoodsFilter& gf,
                     const QString& typeText, QString* workFile)
{
    const warehouse::Query query = warehouse::ZaprosOper(jf, gf);
    db::Query q = s.browse(query.sql, query.params);
    ExcelReport rep(QStringLiteral("списокдокументы"));
    if (Result r = rep.start(); !r.ok) return r;
    const warehouse::TypeSel type = warehouse::TypeOfPosition(jf.typePosition);
    // Depends on the type chosen in the filter, not on the row. In a list not limited to sales, a
    // sale therefore gets neither the second name line, nor the " [-]" mark, nor the fio2 line.
    const bool sales = type.ttype == warehouse::Sale; // sales and returns
    rep.cell(QStringLiteral("A1"), QStringLiteral("Список операций ") + typeText);
    if (type.ttype == warehouse::Sale && type.ttype2 == 0) rep.cell(QStringLiteral("D3"), QStringLiteral("Покупатель"));
    rep.beginRows(4, 5, 6);
    // Captures the query by reference, so it reads from whatever row q stands on and is of use
    // only after next().
    auto dateOf = [&](const char* column) { return q.value(QString::fromLatin1(column)).toDate(); };
    Kopecks total;
    while (q.next()) {
        rep.clearBuffer();
        const int ttype = int(db::Num(q.value(QStringLiteral("ttype"))));
        // Tested before the type: a row with ttype2 = 1 is named a return whatever its ttype, and
        // below it shows its plain document number rather than the invoices.
        const bool isReturn = int(db::Num(q.value(QStringLiteral("ttype2")))) == 1;
        rep.set(1, dateOf("dat"));
        QString name = isReturn ? QStringLiteral("Возврат") : mainwin::OperationName(ttype);
        if (sales) {
            name += QLatin1Char('\n') + db::Text(q.value(QStringLiteral("opname")));
            if (int(db::Num(q.value(QStringLiteral("oplaceno")))) != 1) name += QStringLiteral(" [-]");
        }
        rep.set(2, name);
        const Kopecks sum = Kopecks::of(db::Num(q.value(QStringLiteral("summa"))));
        // Sums are added as they come, with no change of sign for returns or issues.
        total += sum;
        rep.set(3, sum.amount());
        QString party = db::Text(q.value(QStringLiteral("namep")));
        if (sales) party += QLatin1Char('\n') + db::Text(q.value(QStringLiteral("fio2"))).toLower();
        rep.set(4, party);
        QString doc;
        // A sale lists up to two papers, each when its flag is 1: psc gives the "Сч.№" line, pscf
        // the "Сч-ф.№" line. With both flags set they stand on two lines; with neither, numdok is
        // shown instead.
        if (ttype == warehouse::Sale && !isReturn) {
            QStringList parts;
            if (int(db::Num(q.value(QStringLiteral("psc")))) == 1)
                parts << QStringLiteral("Сч.№ ") + db::Text(q.value(QStringLiteral("nsc"))) + QStringLiteral(" от ")
                             + common::DateText(dateOf("dsc"));
            if (int(db::Num(q.value(QStringLiteral("pscf")))) == 1)
                parts << QStringLiteral("Сч-ф.№ ") + db::Text(q.value(QStringLiteral("nscf"))) + QStringLiteral(" от ")
                             + common::DateText(dateOf("dscf"));
            doc = parts.isEmpty() ? db::Text(q.value(QStringLiteral("numdok"))) : parts.join(QLatin1Char('\n'));
        } else {
            doc = db::Text(q.value(QStringLiteral("numdok")));
            // Only receipts carry the date of the document under its number, and only when it is
            // filled.
            if (ttype == warehouse::Receipt && !common::IsEmptyDate(dateOf("datdok")))
                doc += QLatin1Char('\n') + common::DateText(dateOf("datdok"));
        }
        rep.set(5, doc);
        rep.set(6, db::Text(q.value(QStringLiteral("note"))));
        rep.writeRow();
    }
    rep.drawBorders();
    // Column 4 is filled for every row but hidden when the chosen type is write-offs or transfers;
    // a mixed list keeps it.
    if (type.ttype == warehouse::WriteOff || type.ttype == warehouse::Transfer) rep.sheet().setColumnHidden(4);
    rep.clearBuffer();
    rep.set(3, total.amount());
    // The total is written after drawBorders(), and the returned row number places the bold on its
    // cell.
    const int tr = rep.writeTotals();
    rep.sheet().setBold(xlsx::Range::cell(tr, 3));
    return Finish(rep, workFile);
}

} // namespace reporting::stock
