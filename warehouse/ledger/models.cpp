/*
 * Three table models turn rows of paged ledger queries into grid text, alignment and colour. Each
 * cell can have two lines: DisplayRole delivers the upper one and SecondLineRole the lower. Values
 * are fetched with field() by column alias, so the select statement and these models must agree on
 * names such as idoper, namep or names2. In the journal the content of a cell depends on the row's
 * own ttype, while the header depends on the position given to setTypePosition.
 */
#include "models.h"

#include "core/common/money.h"
#include "core/db/session.h"
#include "core/mainwin/shared.h"
#include "ledger.h"

#include <QColor>
#include <QDate>

namespace warehouse {

namespace {
// A value that doesn't convert to a valid date gives an empty string; 5 March 2024 gives
// 05.03.2024.
QString dateText(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Lists treat a date not later than 01.01.2000 as empty.
QString laterDateText(const QVariant& v)
{
    // The comparison is strict: 01.01.2000 itself gives an empty string, 02.01.2000 is printed.
    const QDate d = v.toDate();
    return d.isValid() && d > QDate(2000, 1, 1) ? dateText(v) : QString();
}

// The cast drops any fraction and keeps long numbers readable: QString::number on the double
// 1234567 would give 1.23457e+06.
QString whole(const QVariant& v)
{
    return QString::number(qint64(db::Num(v)));
}

QString qty(const QVariant& v)
{
    return common::FormatEdit(db::Num(v));
}

// Zero leaves the cell empty, unlike qty, which formats it. The sign is a plain prefix chosen by
// the column; the sign of the value itself isn't looked at.
QString signedQty(const char* sign, const QVariant& v)
{
    const double x = db::Num(v);
    return x == 0 ? QString() : QString::fromLatin1(sign) + common::FormatEdit(x);
}

const QColor kRed(255, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);
} // namespace

int JournalModel::columnCount(const QModelIndex& parent) const
{
    // A flat table has no children, so a valid parent must report 0 columns.
    return parent.isValid() ? 0 : ColumnCount;
}

// Reads the alias idoper, which ZaprosOper and ZaprosOperIds both select, so ids from either
// statement can be compared.
double JournalModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("idoper")));
}

QVariant JournalModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const TypeSel t = TypeOfPosition(typePosition_);
    switch (section) {
    case ColDate: return QStringLiteral("Дата");
    case ColType: return QStringLiteral("Операция");
    case ColSum: return QStringLiteral("Сумма");
    // Sales and their returns share the ttype Sale, hence one title for both directions; the
    // remaining types have a supplier here.
    case ColPost: return t.ttype == Sale ? QStringLiteral("Покупатель/Продавец") : QStringLiteral("Поставщик");
    case ColDoc: return QStringLiteral("Документ");
    case ColNote: return QStringLiteral("Примечание");
    case ColSklad: return QStringLiteral("Склад");
    case ColId: return QStringLiteral("ID");
    }
    return {};
}

// Builds either line of a cell; data() calls it for the display, second-line and accessible roles.
// An empty string means that the line has nothing to show for this type of operation.
QString JournalModel::text(int row, int column, bool second) const
{
    auto f = [&](const char* name) { return field(row, QString::fromLatin1(name)); };
    const int ttype = int(db::Num(f("ttype")));
    // A return is a Sale with ttype2 = 1, so every test on Sale below covers returns too.
    const bool isReturn = ttype == Sale && db::Num(f("ttype2")) == 1;
    const bool paid = db::Num(f("oplaceno")) == 1;
    switch (column) {
    case ColDate: return second ? QString() : dateText(f("dat"));
    case ColType:
        if (!second) return isReturn ? QStringLiteral("Возврат") : mainwin::OperationName(ttype);
        // Any oplaceno other than 1 adds the mark " [-]" to the payment name. The red background
        // in data() uses the same test, so change both together.
        if (ttype == Receipt || ttype == Sale) return db::Text(f("opname")) + (paid ? QString() : QStringLiteral(" [-]"));
        return {};
    case ColSum: return second ? QString() : common::FormatMoney(db::Num(f("summa")));
    case ColPost:
        if (!second) return db::Text(f("namep"));
        return ttype == Sale ? db::Text(f("fio2")).toLower() : QString();
    case ColDoc:
        // A sale shows two documents, each only if its flag is 1: psc for the upper line, pscf for
        // the lower. With nsc = 15 and dsc = 5 March 2024 the upper line reads "Сч.№ 15 от
        // 05.03.2024".
        if (ttype == Sale) {
            if (!second)
                return db::Num(f("psc")) == 1 ? QStringLiteral("Сч.№ ") + whole(f("nsc")) + QStringLiteral(" от ")
                                                    + dateText(f("dsc"))
                                              : QString();
            return db::Num(f("pscf")) == 1 ? QStringLiteral("Сч-ф.№ ") + whole(f("nscf")) + QStringLiteral(" от ")
                                                 + dateText(f("dscf"))
                                           : QString();
        }
        if (!second) return db::Text(f("numdok"));
        return ttype == Receipt ? laterDateText(f("datdok")) : QString();
    case ColNote: {
        const QString note = db::Text(f("note"));
        // The note is cut at character 40, not at a word. A note of 60 characters gives lines of
        // 40 and 20; what lies beyond character 140 isn't shown.
        return second ? note.mid(40, 100) : note.left(40);
    }
    case ColSklad:
        // The upper line names the receiving warehouse, which write-offs and sales lack. The lower
        // one names the warehouse the goods left, except for receipts, where that place holds the
        // received state.
        if (!second)
            return ttype == WriteOff || ttype == Sale ? QString() : QStringLiteral("[+] ") + db::Text(f("names"));
        if (ttype == Receipt)
            return db::Num(f("oprix")) == 1 ? QStringLiteral("оприходовано") : QStringLiteral("не оприходовано");
        return QStringLiteral("[-] ") + db::Text(f("names2"));
    case ColId: return second ? QString() : whole(f("idoper"));
    }
    return {};
}

QVariant JournalModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int row = index.row(), col = index.column();
    switch (role) {
    case Qt::DisplayRole: return text(row, col, false);
    case mainwin::SecondLineRole: return text(row, col, true);
    case Qt::TextAlignmentRole:
        return col == ColSum || col == ColId ? int(Qt::AlignRight | Qt::AlignTop) : int(Qt::AlignLeft | Qt::AlignTop);
    // Red goes with the lower-line texts of text(): the " [-]" mark in the type column and "не
    // оприходовано" in the warehouse column.
    case Qt::BackgroundRole: {
        const int ttype = int(db::Num(field(row, QStringLiteral("ttype"))));
        if (col == ColType && (ttype == Receipt || ttype == Sale) && db::Num(field(row, QStringLiteral("oplaceno"))) != 1)
            return kRed;
        if (col == ColSklad && ttype == Receipt && db::Num(field(row, QStringLiteral("oprix"))) != 1) return kRed;
        return {};
    }
    case Qt::AccessibleTextRole: {
        const QString second = text(row, col, true);
        // The newline is added only when there is a lower line, so one-line cells don't end in an
        // empty one.
        return second.isEmpty() ? text(row, col, false) : text(row, col, false) + QLatin1Char('\n') + second;
    }
    }
    return {};
}

int CardsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The id is that of the batch: ZaprosObrt selects b.*, and the joined tables add only renamed
// columns.
double CardsModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QVariant CardsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles are indexed by Column, so their order must follow the enum; the range check below
    // keeps other sections out of the array.
    static const char* const titles[] = {"Дата",         "Наименование", "Код товара", "Поставщик, документ",
                                         "Цена поступ.", "Цена реализ.", "Остат.",     "KOLVO",
                                         "ID"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QVariant CardsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    auto f = [&](const char* name) { return field(index.row(), QString::fromLatin1(name)); };
    const int col = index.column();
    const bool right = col == ColPrice || col == ColSalePrice || col == ColRest || col == ColKolvo || col == ColAmount;
    // a value of the batch, rounded to kopecks
    auto value = [&](const char* quantity) {
        // The product is rounded, not its factors: 0.33 × 10.10 = 3.333 becomes 3.33.
        return common::FormatMoney(common::DRound(common::Decimals(2), db::Num(f(quantity)) * db::Num(f("cena"))));
    };
    switch (role) {
    case Qt::AccessibleTextRole:
        // The amount column alone reads out both lines; the others fall through to their display
        // text.
        if (col == ColAmount) return value("kolvo") + QLatin1Char('\n') + value("oi");
        [[fallthrough]];
    case Qt::DisplayRole:
        switch (col) {
        case ColDate: return dateText(f("dat"));
        case ColName: return db::Text(f("namet"));
        case ColCode: return db::Text(f("kodt"));
        case ColPost: return db::Text(f("namep"));
        case ColPrice: return common::FormatMoney(db::Num(f("cena")));
        case ColSalePrice: return common::FormatMoney(db::Num(f("cenareal")));
        case ColRest: return qty(f("oi"));
        case ColKolvo: return qty(f("kolvo"));
        case ColAmount: return value("kolvo");
        }
        return {};
    case mainwin::SecondLineRole:
        switch (col) {
        case ColName: return db::Text(f("nameg")) + QLatin1Char('/') + db::Text(f("namer"));
        case ColCode: return db::Text(f("kodt5"));
        case ColPost: return db::Text(f("dokum"));
        case ColAmount: return value("oi");
        }
        return {};
    case Qt::TextAlignmentRole: return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    case Qt::ForegroundRole: return col == ColRest ? QVariant(kNavy) : QVariant();
    }
    return {};
}

int FoiModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FoiModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Indexed by Column as well, so a new column needs its title at the same place.
    static const char* const titles[] = {"Склад", "Пост.", "Прод.", "Спис.", "Перем.", "Ост."};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}

QVariant FoiModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    auto f = [&](const char* name) { return field(index.row(), QString::fromLatin1(name)); };
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (col) {
        case ColSklad: return db::Text(f("names"));
        case ColPlus: return signedQty("+", f("plus"));
        case ColProd: return signedQty("-", f("prod"));
        case ColMinus: return signedQty("-", f("minus"));
        case ColPerem: return signedQty("+", f("perem1"));
        case ColRest: return qty(f("oi"));
        }
        return {};
    // A transfer can bring goods in and take them out of the same warehouse: perem1 stands above
    // with a plus, perem2 beneath it with a minus.
    case mainwin::SecondLineRole: return col == ColPerem ? signedQty("-", f("perem2")) : QVariant();
    case Qt::TextAlignmentRole: return int((col == ColSklad ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop);
    // Both arms are QVariant because the conditional needs one type; the empty one sets no colour.
    case Qt::ForegroundRole: return col == ColRest ? QVariant(kBlue) : QVariant();
    }
    return {};
}

} // namespace warehouse
