#pragma once
// The pickers the receipt and payment windows open. Each is a function, so
// that the windows do not depend on how a picker is built: the program fills
// them from its directory windows, tests from a script. A picker that is not
// set offers nothing.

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
    // How a producer code is shown as a barcode ("4 600000 000060").
    std::function<QString(const QString&)> barcodeForm;
};

} // namespace operations
