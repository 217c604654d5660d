#pragma once
// Creates the receipt, write-off/transfer and payment windows once and
// connects them to the operations journal ("Добавить операцию"/"Редактировать
// операцию" of receipts, write-offs and transfers, "Оплата") and to the goods cards page ("Редактировать запись").

#include "pickers.h"

class obrt2;
class obrt_edit;
class obrt_oplata;
class oper_oplata;
class oper;
class oper_postupl;
class tskfb;
namespace db { class Session; }
namespace warehouse { struct Pages; }

namespace operations {

struct Installed {
    oper_postupl* receipt = nullptr;
    oper* moves = nullptr; // write-offs and transfers
    obrt_edit* batch = nullptr;
    obrt2* line = nullptr;
    oper_oplata* payments = nullptr;
    obrt_oplata* payment = nullptr;
    Pickers* pickers = nullptr; // filled from the program's directory windows
};

Installed Install(tskfb& main, db::Session& s, const warehouse::Pages& pages);

} // namespace operations
