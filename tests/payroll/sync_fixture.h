/*
 * Builds a folder of DBF tables from field lists and rows of name and value pairs, and reads
 * tables back as plain text for comparison. makeFolder calls makeTable once per table; the caller
 * supplies only the rows of kart.dbf, the rest are fixed here. Text is encoded as windows-1251 on
 * writing and decoded the same way on reading, so the two sides must change together. Failures
 * come back as false or an empty result, which the calling test has to check.
 */
#pragma once
// A payroll folder made by the tests: the payroll program's tables with the
// fields and widths the exchange uses, written and read back with shapelib
// directly (not through the program's own table layer).

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVariant>

#include <shapefil.h>

namespace testing::orvek {

// One column of a table. Names must fit the ten characters a DBF header allows, since makeTable
// finds columns by name.
struct F {
    const char* name;
    char type;
    int width;
    int decimals = 0;
};

// The columns of kart.dbf, in the order they are created. A card need not fill them all: makeTable
// leaves the others blank.
inline QList<F> kartFields()
{
    return {{"NLS", 'N', 6},        {"FAM", 'C', 20},      {"IM", 'C', 20},       {"OT", 'C', 20},
            {"BIRTHDAY", 'D', 8},   {"DAYCAS", 'L', 1},    {"PLATVED", 'N', 4},   {"D1C", 'C', 10},
            {"D1C2", 'C', 10},      {"TABEL", 'N', 4},     {"TABEL2", 'N', 4},    {"NDFL", 'N', 4},
            {"VICNAKPLN", 'N', 4},  {"VIDDOG", 'C', 15},   {"SVPFR", 'C', 15},    {"INN", 'C', 20},
            {"KODDOC", 'C', 4},     {"SER1", 'C', 10},     {"PASS", 'C', 10},     {"VYDAN", 'C', 150},
            {"DATVYD", 'D', 8},     {"DATUVOLN", 'D', 8},  {"POL", 'C', 1},       {"PHONE", 'C', 50},
            {"STRANA", 'C', 15},    {"UVOLN", 'N', 4},     {"INDEX", 'C', 10},    {"REGION", 'C', 50},
            {"RAYON", 'C', 50},     {"GOROD", 'C', 50},    {"NASPUNKT", 'C', 50}, {"ULICA", 'C', 50},
            {"DOM", 'C', 5},        {"KORPUS", 'C', 5},    {"KVART", 'C', 5},     {"INDEX2", 'C', 10},
            {"REGION2", 'C', 50},   {"RAYON2", 'C', 50},   {"GOROD2", 'C', 50},   {"NASPUNKT2", 'C', 50},
            {"ULICA2", 'C', 50},    {"DOM2", 'C', 5},      {"KORPUS2", 'C', 5},   {"KVART2", 'C', 5},
            {"DOLGNOST", 'C', 45}};
}

// Values of a row by field name: text, number or date.
using Row = QList<QPair<const char*, QVariant>>;

// Replaces any table at path. Returns false if the file or a column can't be created, or if a row
// names a column that does not exist, so a misspelled name is not silently dropped.
inline bool makeTable(const QString& path, const QList<F>& fields, const QList<Row>& rows)
{
    QFile::remove(path);
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/201");
    if (!h) return false;
    for (const F& f : fields)
        if (DBFAddNativeFieldType(h, f.name, f.type, f.width, f.decimals) < 0) return false;
    int r = 0;
    for (const Row& row : rows) {
        // Blanks the whole record first. This also creates it, so a row without values still
        // counts, and unset columns hold blanks: the staj.dbf row sets 3 of its 10 columns and
        // leaves 7 blank.
        for (int i = 0; i < DBFGetFieldCount(h); ++i) DBFWriteAttributeDirectly(h, r, i, const_cast<char*>(""));
        for (const auto& [name, v] : row) {
            const int f = DBFGetFieldIndex(h, name);
            if (f < 0) return false;
            if (v.typeId() == QMetaType::QDate) {
                // DBF stores a date as eight digits: 2 January 1980 becomes 19800102.
                QByteArray b = v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
                DBFWriteAttributeDirectly(h, r, f, b.data());
            } else if (v.typeId() == QMetaType::QString) {
                // One byte per character in this encoding, so a column's width is also its length
                // in letters.
                QStringEncoder e("windows-1251");
                QByteArray b = e(v.toString());
                DBFWriteAttributeDirectly(h, r, f, b.data());
            } else if (v.typeId() == QMetaType::Bool) {
                DBFWriteLogicalAttribute(h, r, f, v.toBool() ? 'T' : 'F');
            } else {
                // Whole numbers come here too. The column's decimals shape the result: 5.0 in KR
                // (12, 2) is stored as 5.00.
                DBFWriteDoubleAttribute(h, r, f, v.toDouble());
            }
        }
        ++r;
    }
    DBFClose(h);
    return true;
}

// A table read back whole: each row's fields as trimmed text (dates as yyyyMMdd).
struct Table {
    QList<QByteArray> names;
    QList<QStringList> rows;
    QList<bool> deleted;
    // Gives -1 for an unknown name. at() then yields an empty text and num() yields 0, so a
    // misspelled column looks like an empty one.
    int col(const char* n) const { return int(names.indexOf(QByteArray(n))); }
    QString at(int row, const char* n) const { return rows.value(row).value(col(n)); }
    double num(int row, const char* n) const { return at(row, n).toDouble(); }
};

// A file that can't be opened gives a Table without names or rows.
inline Table readTable(const QString& path)
{
    Table t;
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!h) return t;
    for (int i = 0; i < DBFGetFieldCount(h); ++i) {
        char name[20] = {};
        DBFGetFieldInfo(h, i, name, nullptr, nullptr);
        t.names << QByteArray(name);
    }
    QStringDecoder d("windows-1251");
    for (int r = 0; r < DBFGetRecordCount(h); ++r) {
        QStringList row;
        for (int i = 0; i < DBFGetFieldCount(h); ++i) {
            // The pointer leads into a buffer that shapelib reuses on the next read, so the value
            // is copied at once. Null is read as empty text.
            const char* v = DBFReadStringAttribute(h, r, i);
            row << QString(d(QByteArray(v ? v : ""))).trimmed();
        }
        t.rows << row;
        // DBF only marks a record as deleted. Such rows stay in rows, with their flag at the same
        // index here.
        t.deleted << (DBFIsRecordDeleted(h, r) != 0);
    }
    DBFClose(h);
    return t;
}

// An unreadable file and an empty one both give an empty array.
inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The payroll folder `dir` with every table; kart.dbf holds `cards`.
inline bool makeFolder(const QString& dir, const QList<Row>& cards)
{
    QDir().mkpath(dir);
    auto p = [&](const char* n) { return QDir(dir).filePath(QString::fromLatin1(n)); };
    // Taken from the clock so that config2010.dbf has a row for the current year whenever the
    // tests run, beside the one for 2000.
    const int year = QDate::currentDate().year();
    // The chain stops at the first table that fails, and those after it are not written.
    return makeTable(p("kart.dbf"), kartFields(), cards) &&
           makeTable(p("kart2.dbf"), {{"NLS", 'N', 6}, {"KODTARIF", 'C', 5}, {"MOBILN", 'C', 15}}, {}) &&
           makeTable(p("config.dbf"), {{"NAME", 'C', 10}}, {}) &&
           makeTable(p("config2.dbf"), {{"KODUDERJ", 'N', 4}, {"KODUDERJ2", 'N', 4}},
                     {{{"KODUDERJ", 13}, {"KODUDERJ2", 14}}}) &&
           makeTable(p("config2010.dbf"), {{"GOD", 'N', 4}, {"KODTARIF", 'C', 5}},
                     {{{"GOD", 2000}, {"KODTARIF", QStringLiteral("A00")}},
                      {{"GOD", year}, {"KODTARIF", QStringLiteral("B26")}}}) &&
           makeTable(p("staj.dbf"),
                     {{"IDPN3", 'N', 10}, {"NLS", 'N', 6}, {"N", 'N', 4}, {"TYPE", 'N', 4}, {"TYPE2", 'N', 4},
                      {"D1", 'D', 8}, {"D2", 'D', 8}, {"NDOG", 'C', 10}, {"DOLJNOST", 'C', 45}, {"POD", 'C', 35}},
                     {{{"IDPN3", 40}, {"NLS", 1}, {"N", 1}}}) &&
           makeTable(p("filial.dbf"), {{"PKOD", 'N', 10}, {"NAME", 'C', 60}}, {}) &&
           makeTable(p("obrt1new.dbf"),
                     {{"ID", 'N', 10}, {"NLS", 'N', 6}, {"WM", 'N', 2}, {"WG", 'N', 4}, {"KOD", 'N', 4},
                      {"KR", 'N', 12, 2}, {"NOTE", 'C', 25}},
                     {{{"ID", 500}, {"NLS", 1}, {"WM", 1}, {"WG", 2020}, {"KOD", 101}, {"KR", 5.0}}}) &&
           makeTable(p("nacisl.dbf"), {{"KOD", 'N', 4}},
                     {{{"KOD", 101}}, {{"KOD", 102}}, {{"KOD", 103}}, {{"KOD", 104}}, {{"KOD", 105}}, {{"KOD", 106}}});
}

} // namespace testing::orvek
