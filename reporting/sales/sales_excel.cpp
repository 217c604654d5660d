// The sales reports' workbooks, written from the rows of their work tables.

#include "core/common/dates.h"
#include "core/mainwin/shared.h"
#include "sales.h"

#include <QSqlQuery>

namespace reporting::sales {

namespace {

// A shown row of a work table by field name.
class Rows {
public:
    // Iterates the table's own shown() query, so whichever rows and order that query yields are
    // the ones exported.
    explicit Rows(WorkTable& t) : t_(t), q_(t.shown()) {}
    // Takes a query that the caller has already executed. Its select must put one column before
    // the table's own fields, because operator[] counts on that offset.
    Rows(WorkTable& t, QSqlQuery q) : t_(t), q_(std::move(q)) {}
    bool next() { return q_.next(); }
    // fieldIndex() numbers the table's fields from zero, while the query has one column ahead of
    // them, as in "select rowid, *". Field 0 is therefore read from query column 1; without the
    // shift each value would come from its left neighbour.
    QVariant operator[](const QString& field) const { return q_.value(t_.fieldIndex(field) + 1); }
    // A null or non-numeric value reads as 0.
    double num(const QString& field) const { return (*this)[field].toDouble(); }
    QString text(const QString& field) const { return (*this)[field].toString().trimmed(); }
    // Empty or malformed text gives an invalid QDate, so callers test isValid() before filling a
    // cell.
    QDate date(const QString& field) const { return QDate::fromString((*this)[field].toString(), Qt::ISODate); }

private:
    WorkTable& t_;
    QSqlQuery q_;
};

// Copies the path out before finish() runs, so the caller has it even when finish() reports a
// failure. A null workFile means the path is not wanted.
Result Finish(ExcelReport& r, QString* workFile)
{
    if (workFile) *workFile = r.workFile();
    return r.finish();
}

QString Title(const ProdajInput& in)
{
    return (in.returns ? QStringLiteral("Отчет по возвратам от Покупателя") : QStringLiteral("Отчет по продажам"))
        + QStringLiteral(" за ") + common::DateText(in.from) + QStringLiteral(" - ") + common::DateText(in.to);
}

QString QtyText(double kolvo)
{
    return common::FormatEdit(kolvo);
}

} // namespace

// UROVEN drives the layout of a row: 0 is yellow and 1 lavender, both bold; 2 is an item, green
// and bold only in the detailed form; 3 is a line under an item with date and parties. Rows come
// out in the order of the table's view.
Result ExcelRepProdaj(WorkTable& t, const ProdajInput& in, const QString& filterText, QString* workFile)
{
    if (!t.isCreated()) return {};
    ExcelReport rep(QStringLiteral("продажа"), QStringLiteral("P"));
    if (Result r = rep.start(); !r.ok) return r;
    xlsx::Sheet& sh = rep.sheet();
    rep.cell(QStringLiteral("A1"), Title(in));
    rep.cell(QStringLiteral("A2"), filterText);
    rep.cell(QStringLiteral("A3"), in.detailed ? QStringLiteral("Группа / Покупатель / Продавец")
                                               : QStringLiteral("Группа товаров / услуг"));
    rep.cell(QStringLiteral("B3"), in.detailed ? QStringLiteral("Наименование товара (услуги) / Склад")
                                               : QStringLiteral("Наименование товара (услуги)"));
    // The last argument matches the highest column filled below, 13, which is also the width of
    // the line range used for formatting.
    rep.beginRows(5, 5, 13);
    Rows row(t);
    while (row.next()) {
        // Several columns are set only for some levels, so the buffer has to be emptied first;
        // otherwise a group row could keep the price of the row before it.
        rep.clearBuffer();
        const int level = int(row.num(QStringLiteral("UROVEN")));
        if (level == 3)
            rep.set(1, row.text(QStringLiteral("NAMEP")) + QLatin1Char('\n') + row.text(QStringLiteral("NAMEK")).toLower());
        else
            rep.set(1, row.text(QStringLiteral("NAMEG")));
        QString b = row.text(QStringLiteral("NAMET"));
        // An item with a code gets a second line in the same cell, holding KODT and KODT5; without
        // KODT the KODT5 value is not shown either.
        if (level == 2 && !row.text(QStringLiteral("KODT")).isEmpty())
            b += QStringLiteral("\n ") + row.text(QStringLiteral("KODT")) + QLatin1Char(' ') + row.text(QStringLiteral("KODT5"));
        rep.set(2, b);
        if (level == 3) {
            const QDate d = row.date(QStringLiteral("DAT"));
            if (d.isValid()) rep.set(3, d);
        }
        rep.set(4, row.text(QStringLiteral("EDIZM")));
        // Quantity and both prices stay blank on levels 0 and 1, which carry only amounts.
        if (level >= 2) rep.set(5, QtyText(row.num(QStringLiteral("KOLVO"))));
        if (level >= 2) rep.set(6, row.num(QStringLiteral("CENA")));
        rep.set(7, row.num(QStringLiteral("S1")));
        rep.set(8, row.num(QStringLiteral("NDS")));
        rep.set(9, row.num(QStringLiteral("S2")));
        if (level >= 2) rep.set(10, row.num(QStringLiteral("CENAP")));
        rep.set(11, row.num(QStringLiteral("SP1")));
        rep.set(12, row.num(QStringLiteral("NDSP")));
        rep.set(13, row.num(QStringLiteral("SP2")));
        // writeRow() gives back the sheet row just written, and the fill and font below must
        // address that same row.
        const int r = rep.writeRow();
        const xlsx::Range line{r, 1, r, 13};
        if (level == 1) {
            sh.setFill(line, mainwin::colors::lavender());
            sh.setBold(line);
        } else if (level == 0) {
            sh.setFill(line, mainwin::colors::yellow());
            sh.setBold(line);
        } else if (level == 2 && in.detailed) {
            sh.setFill(line, mainwin::colors::green());
            sh.setBold(line);
        } else if (level == 3) {
            sh.setItalic({r, 2, r, 2});
        }
    }
    rep.drawBorders();
    // Columns 6 to 9 hold CENA, S1, NDS and S2. They are filled in all cases and only hidden here,
    // so the column numbers stay the same in both forms.
    if (in.purchase == PurchasePrice::Skip)
        for (int c = 6; c <= 9; ++c) sh.setColumnHidden(c);
    // Column 3 is the date, which only level 3 rows fill.
    if (!in.detailed) sh.setColumnHidden(3);
    return Finish(rep, workFile);
}

// Writes a flat list of the level 3 rows, without group or item rows, and adds its own totals line
// at the end.
Result ExcelRepProdajList(WorkTable& t, const ProdajInput& in, const QString& filterText, const QString& wording,
                          QString* workFile)
{
    if (!t.isCreated()) return {};
    ExcelReport rep(QStringLiteral("продажа2"), QStringLiteral("P"));
    if (Result r = rep.start(); !r.ok) return r;
    xlsx::Sheet& sh = rep.sheet();
    rep.cell(QStringLiteral("A1"), Title(in));
    rep.cell(QStringLiteral("A2"), filterText);
    rep.cell(QStringLiteral("A3"), QStringLiteral("Склад"));
    rep.beginRows(5, 5, 15);
    QSqlQuery q(t.database());
    // Reads the table directly instead of through shown(), so the view's filter and order do not
    // apply. The leading rowid supplies the extra column Rows expects, and as last sort key it
    // keeps equal dates and names in insertion order. The table name goes in through arg() because
    // SQL cannot bind an identifier.
    q.prepare(QStringLiteral("select rowid, * from %1 where UROVEN = 3 order by DAT, NAMET5, rowid").arg(t.name()));
    q.exec();
    Rows row(t, q);
    common::Kopecks s1, nds, s2, sp1, ndsp, sp2;
    while (row.next()) {
        rep.clearBuffer();
        rep.set(1, row.text(QStringLiteral("NAMET")));
        // The outer trim removes the joining space when either part is empty: an empty wording
        // with "X" gives "X", not " X".
        rep.set(2, (wording.trimmed() + QLatin1Char(' ') + row.text(QStringLiteral("NAMET5"))).trimmed());
        if (const QDate d = row.date(QStringLiteral("DAT")); d.isValid()) rep.set(3, d);
        rep.set(4, row.text(QStringLiteral("ODOKUM")));
        if (const QDate d = row.date(QStringLiteral("ODAT")); d.isValid()) rep.set(5, d);
        rep.set(6, row.text(QStringLiteral("EDIZM")));
        rep.set(7, QtyText(row.num(QStringLiteral("KOLVO"))));
        rep.set(8, row.num(QStringLiteral("CENA")));
        // Writes one amount and adds it to its column's total in the same step, so a printed
        // column and its sum cannot drift apart. The cell gets the stored value, the total its
        // Kopecks form.
        auto money = [&](int col, const char* field, common::Kopecks& sum) {
            const double v = row.num(QString::fromLatin1(field));
            sum += common::Kopecks::of(v);
            rep.set(col, v);
        };
        money(9, "S1", s1);
        money(10, "NDS", nds);
        money(11, "S2", s2);
        rep.set(12, row.num(QStringLiteral("CENAP")));
        money(13, "SP1", sp1);
        money(14, "NDSP", ndsp);
        money(15, "SP2", sp2);
        rep.writeRow();
    }
    rep.drawBorders();
    // Clears the last line's texts and prices so that they do not reappear in the totals. Columns
    // 7, 8 and 12, the quantity and the two prices, are left without a total.
    rep.clearBuffer();
    rep.set(9, s1.amount());
    rep.set(10, nds.amount());
    rep.set(11, s2.amount());
    rep.set(13, sp1.amount());
    rep.set(14, ndsp.amount());
    rep.set(15, sp2.amount());
    rep.writeTotals();
    sh.setColumnWidth(1, 25);
    return Finish(rep, workFile);
}

} // namespace reporting::sales
