/*
 * Builds a text table of employee cards from a chosen set of columns, shows it through a table
 * model and writes item models to a workbook. A choice of columns is first reduced to the kart
 * fields it needs; ExportSql selects just those, and BuildEmployeeExport puts each record into an
 * array indexed by Field, from which cellText makes the cells. ExportCellText makes a single cell
 * by the same rules from values the caller supplies. ExportGrid is independent of all this and
 * works on the display texts of whatever model it is given.
 */
#include "employee_export.h"

#include "core/common/dates.h"
#include "core/db/session.h"
#include "personnel/card/card.h"
#include "personnel/employees/employees.h"

#include <QAbstractItemModel>

namespace personnel::reports {

namespace {

// Entry i must describe the ExportColumn with the value i, since the index is cast to that enum
// when the columns are collected.
const ExportColumnInfo kColumns[kExportColumns] = {
    {"ФИО", "FIO2", "ФИО"},
    {"Дата рождения", "BIRTHDAY", "Дата рождения"},
    {"Пол", "POL", "Пол"},
    {"Паспорт", "PASS", "Паспорт"},
    {"Адрес регистрации", "ADRES", "Адрес регистрации"},
    {"Фактический адрес", "ADRES2", "Адрес фактический"},
    {"Срок регистрации", "DATREG", "Срок регистрации"},
    {"ИНН", "INN", "ИНН"},
    {"СНИЛС", "NPFR", "СНИЛС"},
    {"Дата приема", "DATSTAJ", "Дата приема"},
    {"Гражданство", "STRANA", "Гражданство"},
    {"Образование", "OBRAZ", "Образование"},
    {"Телефон", "PHONE", "Телефон"},
    {"E-Mail", "EMAIL", "EMAIL"},
    {"Характеристика", "NOTE", "Характеристрика"},
    {"Дата увольнения", "DATUVOLN", "Дата увольнения"},
    {"Причина увольнения", "PRICINA", "Причина увольнения"},
    {"Приказ увольнение", "NPRIKAZ2", "Приказ увольнение"},
    {"Приказ прием", "NPRIKAZ", "Приказ прием"},
};

// The kart columns the cells are made of.
enum Field {
    // A value of this enum is at once the index into kFieldNames, the index into the value arrays
    // and the rank in the select list. FieldCount sizes the arrays and must stay last.
    Fam, Im, Ot, Birthday, Pol, Koddoc, Ser1, Pass, Datvyd, Vydan, Adres, Adres2, Datreg, Inn, Npfr, Datstaj,
    Strana, Obraz, Phone, Email, Note, Datuvoln, Pricina, Nprikaz2, Dprikaz2, Nprikaz, Dprikaz,
    FieldCount
};
// Same order as Field. A name out of place would raise no error but put one field's value into
// another field's cell.
const char* const kFieldNames[FieldCount] = {
    "fam", "im", "ot", "birthday", "pol", "koddoc", "ser1", "pass", "datvyd", "vydan", "adres", "adres2", "datreg",
    "inn", "npfr", "datstaj", "strana", "obraz", "phone", "email", "note", "datuvoln", "pricina", "nprikaz2",
    "dprikaz2", "nprikaz", "dprikaz"};

// Names the fields that cellText reads for the column, so the two switches must change together: a
// field used there but not listed here is not read and stays an invalid value.
QList<Field> fieldsOf(ExportColumn c)
{
    switch (c) {
    case ExportColumn::Fio: return {Fam, Im, Ot};
    case ExportColumn::Birthday: return {Birthday};
    case ExportColumn::Pol: return {Pol};
    case ExportColumn::Pass: return {Koddoc, Ser1, Pass, Datvyd, Vydan};
    case ExportColumn::Adres: return {Adres};
    case ExportColumn::Adres2: return {Adres2};
    case ExportColumn::Datreg: return {Datreg};
    case ExportColumn::Inn: return {Inn};
    case ExportColumn::Npfr: return {Npfr};
    case ExportColumn::Datstaj: return {Datstaj};
    case ExportColumn::Strana: return {Strana};
    case ExportColumn::Obraz: return {Obraz};
    case ExportColumn::Phone: return {Phone};
    case ExportColumn::Email: return {Email};
    case ExportColumn::Note: return {Note};
    case ExportColumn::Datuvoln: return {Datuvoln};
    case ExportColumn::Pricina: return {Pricina};
    case ExportColumn::Nprikaz2: return {Nprikaz2, Dprikaz2};
    case ExportColumn::Nprikaz: return {Nprikaz, Dprikaz};
    case ExportColumn::Count: break;
    }
    return {};
}

QList<Field> fieldsOf(const ExportChoice& choice)
{
    // The flags remove duplicates and put the fields in enum order, whatever columns asked for
    // them. Choosing the full name and the hiring order gives Fam, Im, Ot, Nprikaz, Dprikaz.
    // ExportSql and BuildEmployeeExport each call this function and rely on getting the same
    // sequence.
    bool used[FieldCount] = {};
    for (int i = 0; i < kExportColumns; ++i)
        if (choice[size_t(i)])
            for (Field f : fieldsOf(static_cast<ExportColumn>(i))) used[f] = true;
    QList<Field> out;
    for (int f = 0; f < FieldCount; ++f)
        if (used[f]) out << static_cast<Field>(f);
    return out;
}

QString dateText(const QVariant& v)
{
    // A null value converts to an invalid date and so gives an empty text.
    const QDate d = v.toDate();
    return d.isValid() ? common::DateText(d) : QString();
}

// Hiring, dismissal and registration dates before 2000 are the program's "no date".
QString laterDateText(const QVariant& v)
{
    const QDate d = v.toDate();
    // The limit itself is still shown: 01.01.2000 gives a text, 31.12.1999 an empty one.
    return d.isValid() && d >= QDate(2000, 1, 1) ? common::DateText(d) : QString();
}

QString orderText(const QVariant& number, const QVariant& date)
{
    const QString n = db::Text(number);
    // Without a number the order's date is not shown either.
    if (n.isEmpty()) return n;
    return n + QStringLiteral(" от ") + dateText(date);
}

// `v` holds a value for every Field (those not read are invalid).
QString cellText(ExportColumn c, const QVariant* v)
{
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // out a new column missing here.
    switch (c) {
    case ExportColumn::Fio: return FullName(db::Text(v[Fam]), db::Text(v[Im]), db::Text(v[Ot]));
    case ExportColumn::Birthday: return dateText(v[Birthday]);
    case ExportColumn::Pol: return db::Text(v[Pol]);
    case ExportColumn::Pass:
        return card::PassportSummary(db::Text(v[Koddoc]), db::Text(v[Ser1]), db::Text(v[Pass]), v[Datvyd].toDate(),
                               db::Text(v[Vydan]));
    case ExportColumn::Adres: return db::Text(v[Adres]);
    case ExportColumn::Adres2: return db::Text(v[Adres2]);
    case ExportColumn::Datreg: return laterDateText(v[Datreg]);
    case ExportColumn::Inn: return db::Text(v[Inn]);
    case ExportColumn::Npfr: return db::Text(v[Npfr]);
    case ExportColumn::Datstaj: return laterDateText(v[Datstaj]);
    case ExportColumn::Strana: return db::Text(v[Strana]);
    case ExportColumn::Obraz: return db::Text(v[Obraz]);
    case ExportColumn::Phone: return db::Text(v[Phone]);
    case ExportColumn::Email: return db::Text(v[Email]);
    case ExportColumn::Note: return db::Text(v[Note]);
    case ExportColumn::Datuvoln: return laterDateText(v[Datuvoln]);
    case ExportColumn::Pricina: return db::Text(v[Pricina]);
    case ExportColumn::Nprikaz2: return orderText(v[Nprikaz2], v[Dprikaz2]);
    case ExportColumn::Nprikaz: return orderText(v[Nprikaz], v[Dprikaz]);
    case ExportColumn::Count: break;
    }
    return {};
}

} // namespace

const ExportColumnInfo& ExportColumnAt(int index)
{
    // The index is not checked; it must be from 0 to kExportColumns - 1.
    return kColumns[index];
}

QString ExportSql(const ExportChoice& choice)
{
    QStringList names;
    for (Field f : fieldsOf(choice)) names << QString::fromLatin1(kFieldNames[f]);
    // An empty select list would not be valid SQL. The id is not read afterwards, as the field
    // list is empty too, and each card becomes a row without cells.
    if (names.isEmpty()) names << QStringLiteral("id"); // no column chosen: still one row per card
    return QStringLiteral("select %1 from kart where id > 0 order by fio2, id").arg(names.join(QStringLiteral(", ")));
}

QString ExportCellText(ExportColumn c, const std::function<QVariant(const char*)>& field)
{
    QVariant v[FieldCount];
    // The callback is asked only for the fields this column needs, by their kart names; the other
    // elements stay invalid and are not looked at by cellText.
    for (Field f : fieldsOf(c)) v[f] = field(kFieldNames[f]);
    return cellText(c, v);
}

EmployeeExport BuildEmployeeExport(db::Session& s, const ExportChoice& choice)
{
    EmployeeExport out;
    for (int i = 0; i < kExportColumns; ++i)
        if (choice[size_t(i)]) {
            // Columns and titles grow together, so position i in one belongs to position i in the
            // other and to cell i of each row.
            out.columns << static_cast<ExportColumn>(i);
            out.titles << QString::fromUtf8(kColumns[i].title);
        }
    const QList<Field> fields = fieldsOf(choice);
    db::Query q = s.browse(ExportSql(choice));
    // The array is reused for all records. Nothing is carried over from one to the next, because
    // the same fields are overwritten each time and the rest are never set.
    QVariant v[FieldCount];
    while (q.next()) {
        // Result column i is fields[i], since ExportSql built its list from the same choice. With
        // name and order chosen, column 3 goes to v[Nprikaz].
        for (int i = 0; i < fields.size(); ++i) v[fields[i]] = q.value(i);
        QStringList row;
        row.reserve(out.columns.size());
        for (ExportColumn c : out.columns) row << cellText(c, v);
        out.rows.push_back(std::move(row));
    }
    return out;
}

void EmployeeExportModel::setExport(EmployeeExport e)
{
    // The swap must happen between the two reset calls, so that attached views drop their indexes
    // into the old rows.
    beginResetModel();
    e_ = std::move(e);
    endResetModel();
}

int EmployeeExportModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat table: Qt asks with a valid parent for the children of a cell, and there
    // are none.
    return parent.isValid() ? 0 : int(e_.rows.size());
}

int EmployeeExportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(e_.titles.size());
}

QVariant EmployeeExportModel::data(const QModelIndex& index, int role) const
{
    // The row is checked here because the row container is indexed directly; the column needs no
    // check, as value() returns an empty string when out of range.
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= int(e_.rows.size())) return {};
    return e_.rows[size_t(index.row())].value(index.column());
}

QVariant EmployeeExportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal captions come from the export; the base class answers the rest, such as row
    // numbers.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return e_.titles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

reporting::Result ExportGrid(const QAbstractItemModel& model, const QList<int>& columns, QString* workFile)
{
    QList<int> shown = columns;
    // An empty list means all columns of the model. Otherwise the given order is the order in the
    // sheet, so a caller can pass the columns as the user arranged them.
    if (shown.isEmpty())
        for (int c = 0; c < model.columnCount(); ++c) shown << c;
    reporting::ExcelReport rep(QStringLiteral("export.xls"));
    const reporting::Result started = rep.start();
    if (!started.ok) return started;
    // Set once the workbook has started, so the path is known even if finish reports a failure.
    if (workFile) *workFile = rep.workFile();
    xlsx::Sheet& sheet = rep.sheet();
    QVariantList line;
    line.reserve(shown.size());
    for (int c : shown) line << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    sheet.setRow(1, 1, line);
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
        line.clear();
        // Cells are written as the trimmed text the grid displays, so dates and numbers arrive as
        // strings too.
        for (int c : shown) line << model.data(model.index(r, c), Qt::DisplayRole).toString().trimmed();
        // Sheet rows count from 1 and the captions take the first, so model row 0 goes to sheet
        // row 2.
        sheet.setRow(r + 2, 1, line);
    }
    sheet.autoFitColumns(1, 30);
    return rep.finish();
}

} // namespace personnel::reports
