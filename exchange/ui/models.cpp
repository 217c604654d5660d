/*
 * Turns import and export rows into the text and alignment that two grids display. ImportModel
 * needs bind() first: it fixes the column order that data() switches on, while the base class
 * fetches the values. ExportModel holds its own list, replaced whole by setRows(). Formatting
 * happens only on the way out, so the stored numbers are not altered.
 */
#include "models.h"

#include "core/common/money.h"
#include "exchange/import/goods_import.h"

namespace exchange {

namespace {
// The order must follow the column list in bind(), because data() compares view column numbers
// with these values: cCena is 2, so the price has to be the third entry there.
enum ImportColumn { cStatus, cName, cCena, cKod, cKod5, cKolvo, cAtol };
}

ImportModel::ImportModel(QObject* parent) : reporting::WorkTableModel(parent) {}

void ImportModel::bind(reporting::WorkTable* table)
{
    setTable(table, {{f::OK, QStringLiteral("Статус")},
                     {f::NAME, QStringLiteral("Наименование товара")},
                     {f::CENA, QStringLiteral("Цена реализации")},
                     {f::KOD, QStringLiteral("Код товара")},
                     {f::KOD5, QStringLiteral("Производитель")},
                     {f::KOLVO, QStringLiteral("Остаток")},
                     {f::ATOL, QStringLiteral("Код внешн.")}});
}

QVariant ImportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int c = index.column();
    if (role == Qt::TextAlignmentRole && (c == cCena || c == cKolvo))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return reporting::WorkTableModel::data(index, role);
    const QVariant v = reporting::WorkTableModel::data(index, role);
    switch (c) {
    case cStatus: return StatusText(v.toInt());
    case cCena: return common::FormatMoney(v.toDouble());
    case cKolvo: return common::FormatEdit(v.toDouble());
    default: return v.toString().trimmed();
    }
}

void ExportModel::setRows(const QList<atol::ExportRow>& rows)
{
    // The reset makes attached views drop their indexes into the old rows, which may outnumber the
    // new ones.
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int ExportModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a cell has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(rows_.size());
}

int ExportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 5;
}

QVariant ExportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const atol::ExportRow& r = rows_.at(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == 4) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    // These column numbers, the 5 in columnCount() and the titles in headerData() must change
    // together.
    switch (index.column()) {
    case 0: return r.ok == 1 ? QStringLiteral("выгружено") : QString();
    case 1: return r.atolkod;
    case 2: return r.name;
    case 3: return r.kod;
    case 4: return common::FormatMoney(r.cena);
    }
    return {};
}

QVariant ExportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const titles[] = {"Статус", "Внешн. код", "Наименование товара", "Код товара", "Цена"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
        return QString::fromUtf8(titles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace exchange
