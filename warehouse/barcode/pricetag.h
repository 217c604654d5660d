#pragma once
// Price tags printed through the workbook layer: the template "ценник" copied
// to a work file with the prefix "C", filled, saved and opened.

#include <QString>

namespace barcode {

struct PriceTagData {
    QString name;
    QString code;
    QString edizm;
    double cenar = 0; // sale price without VAT
    double stnds = 0; // VAT rate, percent
};

struct PriceTagResult {
    bool ok = true;
    QString message;  // what to show when !ok
    QString workFile; // the workbook made (also on a failure after the copy)
};

// The price line of a tag: the price with VAT in figures, " / ", the unit
// ("1 250 руб. 05 коп. / шт.").
QString PriceTagPrice(const PriceTagData& d);

// A single tag: A1 name, A2 "код: " + code (empty without a code), A3 the
// price line, and in A4 the barcode picture when the code is a valid EAN-13
// of exactly 13 digits. Saves the workbook and opens it.
PriceTagResult PrintPriceTag(const PriceTagData& d);

// The sheet of four empty tags: the template's tag copied from column A to
// column B, and rows 1..4 onto rows 5..8. Saves and opens it.
PriceTagResult PriceTagSheet();

// Millimetres of one module of the printed barcode.
inline constexpr double kPrintModuleMm = 0.4;

} // namespace barcode
