#pragma once
// What the sale window asks of other windows, as functions: the program fills
// them from its pickers and dialogs, tests from a script. A picker that is not
// set offers nothing.

#include "sale.h"
#include "reporting/report.h"
#include "warehouse/operations/pickers.h"

#include <functional>
#include <optional>

namespace sales {

// An item chosen in the item picker with stock, with the warehouse filter
// the user left there (-1: none).
struct StockItem {
    operations::PickedItem item;
    double idsklad = -1;
};

// A batch row chosen in the batch picker.
struct BatchPick {
    BatchSide side;
    double oi = 0;
    QString names, namem;
};

struct SalePickers {
    const operations::Pickers* base = nullptr; // catalogue, barcode, directories, counterparty, employee
    // The item picker with stock, its warehouse filter starting on `idsklad` (-1: none).
    std::function<std::optional<StockItem>(double idsklad)> chooseStockItem;
    // The batch picker of an item, filtered on a warehouse (-1: none).
    std::function<std::optional<BatchPick>(double idtovar, const QString& name, double idsklad)> chooseBatch;
    // The rows the batch picker would list, in its order, without showing it.
    std::function<QList<RowStock>(double idtovar, double idsklad)> batchRows;
    // The number-entry dialog: heading, the line under the field, the maximum (-1: none).
    std::function<std::optional<double>(const QString& heading, const QString& nameLine, double maximum)> enterNumber;
    // The sale-line picker of returns; `idsale` ≠ 0 keeps it to that sale.
    std::function<std::optional<double>(double idsale)> chooseSoldLine;
    // The line editors ("Продажа товара", "Продажа Услуга") on a line.
    std::function<void(double idline, bool service)> editLine;
    // The printouts: "Счет", "Счет-фактура", "УПД", "Заказ-наряд".
    std::function<reporting::Result(double idoper, const QString& which)> printDocument;
};

} // namespace sales
