/*
 * Supplies the accruals grid with its cells, formatted on demand from the fields of the query row.
 * A cell is asked for twice, once by the display role for its upper line and once by
 * SecondLineRole for its lower one, and columns without a lower line answer with an empty value.
 * Seniority is not stored but reckoned from datstaj to stajOn_, so changing that date only needs a
 * repaint.
 */
#include "accruals_model.h"

#include "core/db/session.h"
#include "core/mainwin/shared.h"

namespace payroll {

// The test is made on the kopecks and not on the source number, so the cell is blank exactly when
// there are no kopecks to show.
QString AmountText(common::Kopecks k)
{
    return k.value == 0 ? QString() : common::FormatMoney(k.amount());
}

// A table has no child rows or columns, hence 0 under a valid parent.
int NachModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

void NachModel::setStajOn(const QDate& d)
{
    // An unchanged date emits nothing, which spares the view a repaint.
    if (d == stajOn_) return;
    stajOn_ = d;
    // With no rows, rowCount() - 1 would be -1 and give an invalid index, so nothing is emitted.
    if (rowCount() > 0) emit dataChanged(index(0, ColStaj), index(rowCount() - 1, ColStaj), {Qt::DisplayRole});
}

double NachModel::idAt(int row) const
{
    return db::Num(field(row, QStringLiteral("id")));
}

QVariant NachModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return {};
    // The titles stand in the order of the Column enum; a new column needs its title at the same
    // position, or the later headers shift.
    static const char* const titles[] = {"ФИО, должность", "Подразделение,", "Стаж", "Тариф", "Отраб., дн.", "Отраб., час",
                                         "Тариф", "Выслуга", "Сдельно", "Прочее", "Больничн.", "Отпуск", "Итого начислено"};
    return QString::fromUtf8(titles[section]);
}

QVariant NachModel::data(const QModelIndex& index, int role) const
{
    // An index kept from before a reload may point past the present rows, so it gets an empty
    // value.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int r = index.row(), c = index.column();
    auto txt = [&](const char* n) { return db::Text(field(r, QString::fromLatin1(n))); };
    auto money = [&](const char* n) { return common::Kopecks::of(db::Num(field(r, QString::fromLatin1(n)))); };
    auto hours = [&](const char* n) { return HoursNumber(Hours::of(db::Num(field(r, QString::fromLatin1(n))))); };
    if (role == Qt::DisplayRole) {
        switch (c) {
        case ColFio: return ShortName(txt("fam"), txt("im"), txt("ot"));
        case ColPod: return txt("nameorg");
        case ColStaj: return Seniority(field(r, QStringLiteral("datstaj")).toDate(), stajOn_);
        case ColTarif: return common::FormatMoney(money("tarif").amount()) + QStringLiteral(" руб.");
        case ColDays: return hours("dayotr") + QStringLiteral("д.");
        case ColHours: return hours("itogo") + QStringLiteral("ч.");
        case ColSumma: return AmountText(money("summa"));
        case ColSumma2: return AmountText(money("summa2"));
        case ColSdeln: return AmountText(money("sdeln"));
        case ColProcee: return AmountText(money("procee"));
        case ColBoln: return AmountText(money("boln"));
        case ColOtpusk: return AmountText(money("otpusk"));
        case ColPlus: return AmountText(money("plus"));
        default: return {};
        }
    }
    if (role == mainwin::SecondLineRole) {
        switch (c) {
        case ColFio: return txt("doljn");
        case ColPod: return txt("namett") + u'/' + txt("namepod");
        case ColTarif: return QStringLiteral("/ ") + hours("tarif2") + QStringLiteral(" ч.");
        case ColSdeln:
            // The lower line shows how the amount came about, as rate*quantity, for instance
            // 50*12. It is left out when the upper line is blank.
            if (money("sdeln").value == 0) return {};
            return common::FormatEdit(money("sdelt").amount()) + u'*' + common::FormatEdit(db::Num(field(r, QStringLiteral("sdelk"))));
        default: return {};
        }
    }
    // Relies on the money columns being the last ones in the enum, from ColSumma on.
    if (role == Qt::TextAlignmentRole && c >= ColSumma) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

} // namespace payroll
