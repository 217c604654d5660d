#pragma once
// Connects the windows of the families that meet only in the program: the
// catalogue windows get the counterparty directory, the barcode panel and the
// barcode search; the pickers get the small-directory window.

#include <functional>

namespace db { class Session; }
namespace catalogue { struct Windows; }
namespace tools { struct Windows; }
namespace warehouse { struct Pages; }

void WireCatalogue(db::Session& s, const catalogue::Windows& w);
// The journal writes each query it runs into the service window's text box;
// closing the service window reruns the goods cards' query.
void WireService(const tools::Windows& w, const warehouse::Pages& pages);
// The employee card's "Файлы" opens the attachments window on the employee.
void WirePersonnel(const tools::Windows& w);
// After the employer list: the payroll program's division list follows the
// divisions (when a payroll folder is open).
std::function<void()> PayrollDivisionsHook();
