#pragma once
// The pickers the receipt and payment windows open. Each is a function, so
// that the windows do not depend on how a picker is built: the program fills
// them from its directory windows, tests from a script. A picker that is not
// set offers nothing.

#include "warehouse/pickers/batches.h"

#include <QString>
#include <functional>
#include <optional>

namespace operations {

// A catalogue item as the catalogue window (selection mode) or the barcode
// search returns it.
struct PickedItem {
    double id = 0;
    QString name;
    double stnds = 0;
    QString edizm;
    double cenar = 0;
};

// A row of a directory: its id and trimmed name.
struct Picked {
    double id = 0;
    QString name;
};

// An item as the item picker with stock returns it, with the warehouse filter
// the user left in it (-1: every warehouse).
struct PickedStockItem {
    double id = 0;
    QString name;
    QString edizm;
    double idsklad = -1;
};

struct Pickers {
    // The catalogue window in selection mode; `kind` 0 goods, 1 services.
    std::function<std::optional<PickedItem>(int kind)> chooseItem;
    // The barcode search window in its choose mode.
    std::function<std::optional<PickedItem>()> findByBarcode;
    // The small-directory window on sklad / oplata / sobstv, positioned on the current row.
    std::function<std::optional<Picked>(double currentId)> chooseWarehouse;
    std::function<std::optional<Picked>(double currentId)> choosePayKind;
    std::function<std::optional<Picked>(double currentId)> chooseOwnership;
    // The counterparty directory.
    std::function<std::optional<Picked>(double currentId)> chooseCounterparty;
    // The employee picker of the line card ("МОЛ кому пришло [+]").
    std::function<std::optional<Picked>(double currentId)> choosePerson;
    // The person picker of the receipt note ("Расписка").
    std::function<std::optional<Picked>(double currentId)> chooseMol;
    // The item picker with stock, its warehouse filter starting on `idsklad` (-1: none).
    std::function<std::optional<PickedStockItem>(double idsklad)> chooseStockItem;
    // The batch picker on an item (its name for the caption) and a warehouse filter (-1: none).
    std::function<std::optional<pickers::BatchRow>(double idtovar, const QString& name, double idsklad)> chooseBatch;
    // The number-entry dialog with a maximum: the quantity, or nothing when cancelled.
    std::function<std::optional<double>(const QString& heading, double maximum)> enterQuantity;
    // How a producer code is shown as a barcode ("4 600000 000060").
    std::function<QString(const QString&)> barcodeForm;
};

} // namespace operations
