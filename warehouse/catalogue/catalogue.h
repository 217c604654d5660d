#pragma once
// The catalogue of goods and services: items (tovar), their price history
// (cenar), the service card every service owns, and the statements of the
// catalogue window. No widgets: the windows call these and show the results.
//
// Nothing here commits: the window that owns the unit of work does.

#include "warehouse/ledger/queries.h"

#include <QDate>
#include <QList>
#include <QString>

namespace db { class Session; }

namespace catalogue {

// Catalogue kind, passed to the catalogue window, the small directories, the
// item editor and the goods filter dialog.
enum Kind { Goods = 0, Services = 1, Both = 9 };

// Users of levels 4 and 5 only look: every write below refuses for them.
bool ReadOnlyLevel();

// Widths of the item's text columns.
inline constexpr int kNameWidth = 100;
inline constexpr int kKodWidth = 30;
inline constexpr int kKod5Width = 25;
inline constexpr int kAtolkodWidth = 25;
inline constexpr int kEdizmWidth = 20;

// Sale price with VAT: cenar + cenar * stnds / 100, to the kopeck.
double PriceWithVat(double cenar, double stnds);

struct Item {
    bool found = false;
    double id = 0;
    double idgruppa = 0;
    QString name, kod, kod5, atolkod, edizm, atolok; // trimmed
    double stnds = 0, cenar = 0;
    int price = 0; // 0 "Отображать в прайсе", 1 "Не отображать в прайсе"
    int usl = 0;
    QString groupName;
};
Item ReadItem(db::Session& s, double id);

// A bare new item in a group: unit "шт.", usl = the kind. Returns its id, or 0
// at a read-only level.
double AddItem(db::Session& s, double idgruppa, int kind);

// The name of a copy: the trimmed name followed by "#КОПИЯ", the base
// shortened so that the whole fits the name column.
QString CopyName(const QString& name);
// A copy of an item: group, unit, code, VAT rate, price and price-list flag;
// the name as CopyName gives it. Producer, external code and the change mark
// are not copied. Returns its id, or 0 when the source is gone or at a
// read-only level.
double CopyItem(db::Session& s, double source, int kind);

// The stock-ledger card through which a service is sold (obrt, ttype -1,
// idoper -1). Returns its id, or 0 at a read-only level.
double CreateServiceCard(db::Session& s, double idtovar);

// Removes an item created by AddItem or CopyItem whose editor was cancelled,
// so that no nameless row stays behind. Refuses an item that anything refers to.
bool DiscardNewItem(db::Session& s, double id);

// Deleting from the catalogue: refused while any stock card refers to the item.
// Returns the refusal text, or an empty string.
QString CheckDeleteItem(db::Session& s, double id);
bool DeleteItem(db::Session& s, double id);

// What the item editor has in its fields.
struct ItemInput {
    QString name, kod, kod5, edizm, atolkod;
    double stnds = 0, cenar = 0;
    int price = 0;
    double idgruppa = 0;
};

// What the editor remembered when it loaded the item.
struct Baseline {
    double oldCenar = 0, oldStnds = 0;
    QString name, kod, kod5; // trimmed
    double priceWithVat = 0;
};
Baseline BaselineOf(const Item& item);

// The name as saved: without apostrophes (the field shows it so, untrimmed).
QString WithoutApostrophes(const QString& name);
// A change of price or VAT rate of an item that already had one: recorded in cenar.
bool RecordsPriceChange(const Baseline& b, double cenar, double stnds);
// A change the cash registers must hear of (name, code, producer, price with VAT).
bool MarksChange(const Baseline& b, const ItemInput& in);

struct Duplicate {
    double id = 0;
    QString name, kod, kod5, atolkod;
};
// Other items with the same external code or code (each only when not empty).
QList<Duplicate> FindDuplicates(db::Session& s, double id, const QString& kod, const QString& atolkod);

struct SaveResult {
    bool saved = false;
    bool priceRecorded = false; // a cenar row was written
    bool marked = false;        // atolok set to "1"
    QList<Duplicate> duplicates;
};
// Saves the item editor's fields: the history row, the change mark, the row
// with its search twins, then the duplicate test (the save stands either way).
// Refused (saved = false) at a read-only level or when the row is gone.
SaveResult SaveItem(db::Session& s, double id, const ItemInput& in, const Baseline& b);

// The catalogue window's item list.
enum class Sort { Asc = 0, Desc = 1, Off = 2 };
Sort NextSort(Sort s);

struct ListFilter {
    int kind = Goods;
    QString name, kod, producer, group, section;
    bool allGroups = false;
    bool hasGroup = false; // the group list has a current row
    double idgruppa = 0;
    Sort nameSort = Sort::Asc;
    Sort priceSort = Sort::Asc;
};
warehouse::Query ItemsQuery(const ListFilter& f);
// The groups of the kind (group 0 always), by name.
warehouse::Query GroupsQuery(int kind);

// Price history of one item, in stored order.
warehouse::Query HistoryQuery(double idtovar);
bool DeleteHistoryRow(db::Session& s, double id);
// A price as the history shows it, and its second line ("ндс=18%" or "-").
QString HistoryVatLine(double stnds);

// The revaluation list: every item with its group and section, filtered by
// the shared goods filter, by name.
warehouse::Query RevaluationQuery(const warehouse::GoodsFilter& f);

} // namespace catalogue
