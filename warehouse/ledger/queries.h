#pragma once
// The list statements of the goods cards and the journal, built from the
// filters with every value bound as a parameter.

#include "goods_filter.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace warehouse {

struct Query {
    QString sql;
    QVariantList params;
};

// The journal's own filters (the goods filter comes on top).
struct JournalFilter {
    int typePosition = 0;        // the type selector, 0..4
    double id = 0;               // ID filter; 0 = none
    QString note;                // "Фильтр по полю Примечание"
    int paid = 0;                // 0 "Все", 1 "Оплачено", 2 "Не оплачено"
    int received = 0;            // receipts only: 0 all, 1 "Не оприходовано", 2 "Оприходовано"
    bool dateOn = false;         // "Фильтр по дате операции"
    QDate dateFrom, dateTo;
    bool sumOn = false;          // "Фильтр по сумме операции"
    double sumFrom = 0, sumTo = 0;
    double idsklad = -1;         // warehouse filter; -1 = none
};

// The journal: operations with counterparty, seller, both warehouses and the
// payment kind name; newest first.
Query ZaprosOper(const JournalFilter& jf, const GoodsFilter& gf);
// The ids of the same operations in the same order (the journal's idoper).
Query ZaprosOperIds(const JournalFilter& jf, const GoodsFilter& gf);
// Whether ZaprosOper's rows carry `itogo`, the total of summa over all its
// rows (the same as ZaprosOperTotal's), so that the page need not run that.
bool JournalCarriesTotal(const GoodsFilter& gf);
// The total of summa over the same conditions.
Query ZaprosOperTotal(const JournalFilter& jf, const GoodsFilter& gf);

enum class CardsOrder { ByDate = 0, ByName = 1, ByGroupName = 2, ByDateDesc = 3 };

struct CardsFilter {
    CardsOrder order = CardsOrder::ByName;
    bool nonZeroOnly = false;  // "Не выводить остаток=0"
    double idsklad = -1;       // warehouse filter; -1 = none
    double idmol = -1;         // person filter; -1 = none
};

// The goods cards: batches of goods (not services) with their names.
Query ZaprosObrt(const CardsFilter& cf, const GoodsFilter& gf);
// The balance rows of one batch with the warehouse names.
Query ZaorosFOi(double idobrt);

} // namespace warehouse
