#pragma once
// The text of the cash registers' files: Windows-1251 bytes, lines of fields
// ending in ";". Pure parsing, no database: the import and the fuzz target
// both use it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace exchange::atol {

// Text to and from Windows-1251 (a character the code page lacks becomes "?").
QByteArray ToCp1251(const QString& text);
QString FromCp1251(const QByteArray& bytes);

// The fields of a line: the pieces before each ";" (the text after the last
// ";" does not count).
QStringList SplitFields(const QString& line);
// A price field: roubles, then "." or "," and kopecks read as decimals
// ("12.5" and "12,5" are 12.50, "12" is 12.00, "" is 0); nullopt for any
// other character, a second separator or more digits than a price has.
std::optional<double> ParsePrice(const QString& text);

// An item line of the registers' goods file: fields 2, 4, 5, 6 and 7.
struct GoodsLine {
    int line = 0; // from 1
    QString atol, kod, name, kod5;
    double cena = 0;
};
struct GoodsFile {
    bool ok = true;
    QString message;        // why the reading stopped
    QList<GoodsLine> lines; // the item lines read (before a failure too)
};
// The file must start with the format's header line "##@@&&"; the header and
// command lines ("#…", "$$$…") and blank lines are not items. Lines end in
// CR LF, LF or CR. A price that is not one stops the reading with a message
// naming the line. Name, code and producer come trimmed and without
// apostrophes, the external code trimmed.
GoodsFile ParseGoodsFile(const QByteArray& bytes);

} // namespace exchange::atol
