#pragma once
// The shared goods filter: what the goods filter dialog collected (texts,
// picked ids, a date range) and the one builder that turns it into SQL
// conditions for the journal, the goods cards and the reports.

#include <QDate>
#include <QString>
#include <QVariantList>

namespace warehouse {

enum class DateRangeKind { Receipt = 0, WriteOff = 1, Transfer = 2 };

struct GoodsFilter {
    // text filters, matched as substrings of the upper-case columns
    QString name, group, section, code, producer, counterparty, ownership;
    // picked from the directories; 0 = no condition
    double idpost = 0, idtovar = 0, idgruppa = 0, idrazdel = 0;
    // their names, for the description
    QString postName, tovarName, gruppaName, razdelName;
    // the date block
    bool dateOn = false;
    DateRangeKind dateKind = DateRangeKind::Receipt;
    QDate dateFrom, dateTo;

    // What the dialog offers, set by the window that opens it; a reset shows everything again.
    struct Visible {
        bool counterparty = true; // text, picker and its reset
        bool ownership = true;
        bool dates = true;        // the date-range block
        bool code = true;         // the code filter and "Штрих"
        bool reset = true;        // "Очистить все"
    } visible;
    int kind = 0; // catalogue kind of the dialog's pickers: 0 goods, 1 services, 9 both

    bool hasItemConditions() const;
    // Any condition set at all (texts or picks): adding an operation is refused then.
    bool isSet() const;
    // The one-line description for report headers.
    QString Description() const;
};

// The program's one filter state, written by the goods filter dialog.
GoodsFilter& goodsFilter();
// Clears every condition (texts, picks, names) and the date block's tick.
void SbrosFilter();

// SQL conditions with their bound values, joined by AND.
struct Conditions {
    QStringList where;
    QVariantList params;
    void add(const QString& cond, const QVariantList& values = {});
    QString sql() const; // " and c1 and c2 ..." or ""
};

// The candidates of a name filter from the items' trigrams (tovar_tri): a
// select of `idtovar` of the items whose name2 holds every trigram taken from
// the typed text, so a superset of the items the LIKE on name2 accepts. The
// LIKE must still be applied. Empty when the text cannot be looked up so (it
// is shorter than three letters, or holds a LIKE wildcard).
struct NameLead {
    QString sql;
    QVariantList params;
    bool ok() const { return !sql.isEmpty(); }
};
NameLead NameCandidates(const QString& typed);
// The trigrams that NameCandidates looks up, for the tests.
QStringList NameTrigrams(const QString& typed);

// Conditions on an item, its group and section for a query that has the item
// as `t`, its group as `g` and the group's section as `r`.
void AddItemConditions(Conditions& c, const GoodsFilter& f);
// The same conditions as an EXISTS test over the lines of an operation `o`.
void AddOperationItemConditions(Conditions& c, const GoodsFilter& f);

} // namespace warehouse
