#pragma once
// EAN-13 codes of the catalogue: validation, in-store codes, the display form,
// and the 95 modules of the symbol.

#include <QString>
#include <array>
#include <optional>

namespace barcode {

// The check digit of the first twelve digits (weights 1, 3, 1, 3 ...).
int CheckDigit(const QString& twelveDigits);
// True when the text, trimmed and reduced to its digits, holds exactly 13
// digits whose last is the check digit of the first twelve.
bool FValidBarCode(const QString& text);
// A new in-store code of 13 digits: "46", ten random digits 0..8, the check digit.
QString GetBarCode();
// "4 600000 000060" for a valid code; any other text unchanged.
QString FormatBarCode(const QString& text);

// The 95 modules of the symbol (true = a bar), from start guard to end guard;
// nullopt unless the text is exactly 13 digits. The check digit is not
// tested: the symbol shows the code as it is stored.
std::optional<std::array<bool, 95>> Ean13Modules(const QString& code);
// Is module k (0..94) part of a guard (start, centre or end)?
bool IsGuardModule(int k);

} // namespace barcode
