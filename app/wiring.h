#pragma once
// Connects the windows of the families that meet only in the program: the
// catalogue windows get the counterparty directory, the barcode panel and the
// barcode search; the pickers get the small-directory window.

namespace db { class Session; }
namespace catalogue { struct Windows; }

void WireCatalogue(db::Session& s, const catalogue::Windows& w);
