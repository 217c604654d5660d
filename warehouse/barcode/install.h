#pragma once
// Connects the main window's price-tag button ("Ценники", hidden in this
// edition) to the sheet of price tags.

class tskfb;
namespace db { class Session; }

namespace barcode {
void Install(tskfb& main, db::Session& s);
} // namespace barcode
