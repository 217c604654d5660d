#pragma once
// The small-directory window (gruppa) as the pickers of this family reach it:
// the catalogue windows register the chooser once; until then the choosers
// that need it stay disabled.

#include <QString>
#include <functional>
#include <optional>

namespace pickers {

struct Choice {
    double id = 0;
    QString name; // trimmed
};

// Opens the small-directory window on `table` ("sklad", "oplata", ...) in
// selection mode, positioned on `currentId`; the chosen row, or nullopt when
// the user cancelled.
using DirectoryChooser = std::function<std::optional<Choice>(const QString& table, double currentId)>;
DirectoryChooser& smallDirectory();

} // namespace pickers
