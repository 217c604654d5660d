#pragma once
// The batch list of the batch picker "Выбор партии товара": every batch of an
// item with each (person, warehouse) pair that its lines name, what came to
// that pair (receipts and transfers in) and what left it (write-offs,
// transfers out, sales), and the remainder.

#include <QList>
#include <QString>

namespace db { class Session; }

namespace pickers {

struct BatchRow {
    double idobrt = 0;
    double idmol = 0;
    double idsklad = 0;
    QString namem;  // surname, first name and patronymic joined by spaces
    QString names;  // warehouse name
    QString namep;  // supplier of the batch
    double plus = 0;
    double minus = 0;
    double oi = 0;  // plus - minus
    double cenap = 0; // batch receipt price
    double stnds = 0; // batch VAT rate
};

// The rows with a remainder (oi <> 0) of the item's batches, in the order of
// each pair's first movement (line date, line id, the [+] side before the [-]
// side); with `idsklad` >= 0 only the rows of that warehouse (-1: every
// warehouse; 0 is the placeholder warehouse, a real filter value). One
// statement, aggregated by the engine.
QList<BatchRow> BatchRows(db::Session& s, double idtovar, double idsklad);

// The sum of the remainders of the rows, rounded to 2 places.
double BatchRowsTotal(const QList<BatchRow>& rows);

// "Цена" of a row: the price, and when the rate is not 0
// " + НДС " + rate + "% = " + the price with VAT.
QString BatchPriceText(double cenap, double stnds);

} // namespace pickers
